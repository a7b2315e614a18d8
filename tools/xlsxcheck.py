#!/usr/bin/env python3
"""Reads and writes .xlsx workbooks with the standard library only (zipfile, xml.etree), as a
writer and reader independent of the program's own, for the tests.

  xlsxcheck.py read BOOK.xlsx         prints the workbook as JSON on standard output
  xlsxcheck.py write BOOK.xlsx < JSON  writes the workbook that the JSON on standard input gives
  xlsxcheck.py write BOOK.xlsx NAME... writes sheets of those names, each with its name in A1

The JSON of read: {"sheets": [{"name": ..., "widths": {"A": 3.0}, "cells": {"B1": {...}}}]}, each
cell with "type" ("s" text, "n" number, "f" formula), "value" (text or number), "formula" (without
"=") with its stored "result", "format" (number format code), "bold", "italic", "underline", "strike", "size", "colour"
("RRGGBB"), "align" and "top"/"bottom"/"left"/"right" ({"style": ..., "colour": ...}) where set.

The JSON of write: {"sheets": [{"name": ..., "widths": {"A": 12}, "cells": {"A1": "text", "B1": 5,
"C1": "=A1*2"}}]}; a text beginning with "=" becomes a formula.
"""

import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "pr": "http://schemas.openxmlformats.org/package/2006/relationships",
}
M = "{%s}" % NS["m"]
R_ID = "{%s}id" % NS["r"]

BUILT_IN_FORMATS = {0: "", 1: "0", 2: "0.00", 3: "#,##0", 4: "#,##0.00", 9: "0%", 10: "0.00%",
                    14: "mm-dd-yy", 20: "h:mm", 21: "h:mm:ss", 22: "m/d/yy h:mm", 49: "@"}


def _resolve(base_dir, target):
    if target.startswith("/"):
        return target[1:]
    parts = (base_dir + target).split("/")
    out = []
    for p in parts:
        if p == "..":
            out.pop()
        elif p not in ("", "."):
            out.append(p)
    return "/".join(out)


def _rels(z, part):
    folder, _, name = part.rpartition("/")
    folder = folder + "/" if folder else ""
    rels_name = folder + "_rels/" + name + ".rels"
    if rels_name not in z.namelist():
        return {}
    root = ET.fromstring(z.read(rels_name))
    return {r.get("Id"): (r.get("Type"), _resolve(folder, r.get("Target")))
            for r in root.findall("pr:Relationship", NS)}


def _of_type(rels, suffix):
    for kind, target in rels.values():
        if kind.endswith(suffix):
            return target
    return None


def _text(si):
    return "".join(t.text or "" for t in si.iter(M + "t") if t not in si.findall(".//m:rPh//m:t", NS))


def _colour(el):
    if el is None or el.get("rgb") is None:
        return None
    return el.get("rgb")[-6:].upper()


def _styles(z, part):
    if not part:
        return []
    root = ET.fromstring(z.read(part))
    fmts = dict(BUILT_IN_FORMATS)
    for f in root.findall("m:numFmts/m:numFmt", NS):
        fmts[int(f.get("numFmtId"))] = f.get("formatCode")
    fonts = []
    for f in root.findall("m:fonts/m:font", NS):
        font = {}
        for tag, key in (("b", "bold"), ("i", "italic"), ("u", "underline"), ("strike", "strike")):
            el = f.find("m:" + tag, NS)
            if el is not None and el.get("val", "1") not in ("0", "false", "none"):
                font[key] = True
        sz = f.find("m:sz", NS)
        if sz is not None:
            font["size"] = float(sz.get("val"))
        c = _colour(f.find("m:color", NS))
        if c:
            font["colour"] = c
        fonts.append(font)
    borders = []
    for b in root.findall("m:borders/m:border", NS):
        border = {}
        for side in ("left", "right", "top", "bottom"):
            el = b.find("m:" + side, NS)
            if el is not None and el.get("style"):
                border[side] = {"style": el.get("style"), "colour": _colour(el.find("m:color", NS)) or ""}
        borders.append(border)
    xfs = []
    for xf in root.findall("m:cellXfs/m:xf", NS):
        style = {}
        fmt = fmts.get(int(xf.get("numFmtId", "0")), "")
        if fmt:
            style["format"] = fmt
        style.update(fonts[int(xf.get("fontId", "0"))] if fonts else {})
        style.update(borders[int(xf.get("borderId", "0"))] if borders else {})
        al = xf.find("m:alignment", NS)
        if al is not None and al.get("horizontal"):
            style["align"] = al.get("horizontal")
        xfs.append(style)
    return xfs


def _column_name(n):
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def read(path):
    with zipfile.ZipFile(path) as z:
        main = _of_type(_rels(z, ""), "/officeDocument") or "xl/workbook.xml"
        rels = _rels(z, main)
        strings = []
        sst = _of_type(rels, "/sharedStrings")
        if sst:
            strings = [_text(si) for si in ET.fromstring(z.read(sst)).findall("m:si", NS)]
        xfs = _styles(z, _of_type(rels, "/styles"))
        book = {"sheets": []}
        for s in ET.fromstring(z.read(main)).findall("m:sheets/m:sheet", NS):
            part = rels[s.get(R_ID)][1]
            root = ET.fromstring(z.read(part))
            sheet = {"name": s.get("name"), "widths": {}, "cells": {}}
            for col in root.findall("m:cols/m:col", NS):
                for c in range(int(col.get("min")), int(col.get("max")) + 1):
                    sheet["widths"][_column_name(c - 1)] = float(col.get("width"))
            for c in root.iter(M + "c"):
                cell = dict(xfs[int(c.get("s", "0"))]) if xfs else {}
                f = c.find("m:f", NS)
                v = c.find("m:v", NS)
                t = c.get("t", "n")
                if f is not None and f.text:
                    cell["type"] = "f"
                    cell["formula"] = f.text
                    if v is not None and v.text is not None:
                        cell["result"] = v.text if t in ("str", "s") else float(v.text)
                elif t == "s":
                    cell["type"] = "s"
                    cell["value"] = strings[int(v.text)]
                elif t == "inlineStr":
                    cell["type"] = "s"
                    cell["value"] = _text(c.find("m:is", NS))
                elif t == "str":
                    cell["type"] = "s"
                    cell["value"] = v.text or ""
                elif v is not None:
                    cell["type"] = "n"
                    cell["value"] = float(v.text)
                else:
                    cell["type"] = "blank"
                sheet["cells"][c.get("r")] = cell
            book["sheets"].append(sheet)
        return book


def _esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def write(path, layout):
    strings = []
    index = {}
    sheets_xml = []
    for sheet in layout["sheets"]:
        rows = {}
        for ref, value in sheet.get("cells", {}).items():
            m = re.fullmatch(r"([A-Z]+)(\d+)", ref)
            rows.setdefault(int(m.group(2)), []).append((ref, value))
        body = []
        widths = sheet.get("widths", {})
        if widths:
            body.append("<cols>")
            for col, w in widths.items():
                n = 0
                for ch in col:
                    n = n * 26 + ord(ch) - 64
                body.append('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (n, n, w))
            body.append("</cols>")
        body.append("<sheetData>")
        for r in sorted(rows):
            body.append('<row r="%d">' % r)
            for ref, value in sorted(rows[r], key=lambda rv: (len(re.match("[A-Z]+", rv[0]).group()), rv[0])):
                if isinstance(value, str) and value.startswith("="):
                    body.append('<c r="%s"><f>%s</f></c>' % (ref, _esc(value[1:])))
                elif isinstance(value, str):
                    if value not in index:
                        index[value] = len(strings)
                        strings.append(value)
                    body.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, index[value]))
                else:
                    body.append('<c r="%s"><v>%r</v></c>' % (ref, value))
            body.append("</row>")
        body.append("</sheetData>")
        sheets_xml.append('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                          '<worksheet xmlns="%s" xmlns:r="%s">%s</worksheet>' % (NS["m"], NS["r"], "".join(body)))
    n = len(sheets_xml)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   + "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                             'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1)
                             for i in range(n))
                   + '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="%s"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                   'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % NS["pr"])
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
                   % (NS["m"], NS["r"], "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>'
                                                % (_esc(s["name"]), i + 1, i + 1)
                                                for i, s in enumerate(layout["sheets"]))))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="%s">%s'
                   '<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>'
                   % (NS["pr"], "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/'
                                        'officeDocument/2006/relationships/worksheet" '
                                        'Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1) for i in range(n)),
                      n + 1))
        for i, xml in enumerate(sheets_xml):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), xml)
        z.writestr("xl/sharedStrings.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="%s" count="%d" '
                   'uniqueCount="%d">%s</sst>' % (NS["m"], len(strings), len(strings),
                                                  "".join("<si><t>%s</t></si>" % _esc(s) for s in strings)))


def main(argv):
    if len(argv) == 3 and argv[1] == "read":
        json.dump(read(argv[2]), sys.stdout, ensure_ascii=False, indent=1)
        sys.stdout.write("\n")
        return 0
    if len(argv) == 3 and argv[1] == "write":
        write(argv[2], json.load(sys.stdin))
        return 0
    if len(argv) > 3 and argv[1] == "write":
        write(argv[2], {"sheets": [{"name": n, "cells": {"A1": n}} for n in argv[3:]]})
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

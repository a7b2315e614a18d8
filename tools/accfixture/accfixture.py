#!/usr/bin/env python3
"""Accounting data files for tests, written and read without the program's code.

    accfixture.py make SPEC.json DIR             writes the agenda tree that SPEC describes under DIR
    accfixture.py dump FILE [--index NAME]       prints the table as CSV, in table or index order

A table file is a SQLite 3 database (rollback journal) with application id 0x56584143 and user
version 1, holding one table `data`: `_rec INTEGER PRIMARY KEY` (table order), then one column per
field whose declared type is its kind: INTEGER (32-bit), REAL, DATE (text "YYYY-MM-DD" or
"YYYY-MM-DD HH:MM:SS", NULL for none), BOOLEAN (0 or 1), TEXT (Windows-1250 bytes as a blob).
Each named index is CREATE INDEX "<name>" ON data("<field>").

SPEC: {"agenda": "Agenda", "year": "ROK.2003",
       "tables": [{"layout": "CisRady", "file": "CISRADY.DAT" (optional, default layout + ".DAT"),
                   "records": [{"Rada": "102", "Cislo": 17, "Nuly": true, "PocetMist": "5"}, ...]}]}
Layouts (tools/accfixture/layouts.json) give each table's fields, kinds, indexes and whether the
file lies in the agenda folder or in its year folder. Fields a record leaves out get 0, 0.0,
false, "" or no date. Dates in a record: "d.m.yyyy", "yyyy-mm-dd", either with " H:MM:SS", or null.

dump prints a header of the field names, then one line per record: integers in decimal, reals as
Python's repr, booleans "true"/"false", dates "d.m.yyyy" (with " h:mm:ss" when not midnight),
texts decoded, NULL as nothing. A value stored with the wrong kind is an error (exit status 1).
"""

import csv
import json
import os
import re
import sqlite3
import struct
import sys

APPLICATION_ID = 0x56584143
FORMAT_VERSION = 1
KINDS = ("INTEGER", "REAL", "DATE", "BOOLEAN", "TEXT")
LAYOUTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts.json")

# The five bytes that Windows-1250 leaves undefined stand for the control characters of the same
# number, as in the program's codec.
UNDEFINED = (0x81, 0x83, 0x88, 0x90, 0x98)


class FixtureError(Exception):
    pass


def to_cp1250(text):
    out = bytearray()
    for ch in text:
        if ord(ch) in UNDEFINED:
            out.append(ord(ch))
        else:
            try:
                out += ch.encode("cp1250")
            except UnicodeEncodeError:
                raise FixtureError("character %r has no Windows-1250 byte" % ch)
    return bytes(out)


def from_cp1250(data):
    return "".join(chr(b) if b in UNDEFINED else bytes([b]).decode("cp1250") for b in data)


def quote(name):
    return '"' + name.replace('"', '""') + '"'


def parse_date(text):
    m = re.fullmatch(r"(\d{1,2})\.(\d{1,2})\.(\d{4})(?: (\d{1,2}):(\d{2}):(\d{2}))?", text) or None
    if m:
        d, mo, y, h, mi, s = m.groups()
    else:
        m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2}):(\d{2}))?", text)
        if not m:
            raise FixtureError("not a date: %r" % text)
        y, mo, d, h, mi, s = m.groups()
    y, mo, d = int(y), int(mo), int(d)
    h, mi, s = int(h or 0), int(mi or 0), int(s or 0)
    if not (1 <= mo <= 12 and 1 <= d <= 31 and h < 24 and mi < 60 and s < 60):
        raise FixtureError("not a date: %r" % text)
    stored = "%04d-%02d-%02d" % (y, mo, d)
    if (h, mi, s) != (0, 0, 0):
        stored += " %02d:%02d:%02d" % (h, mi, s)
    return stored


def stored_value(kind, value, where):
    if kind == "INTEGER":
        if value is None:
            return 0
        if isinstance(value, bool) or not isinstance(value, int) or not -2**31 <= value < 2**31:
            raise FixtureError("%s: not a 32-bit whole number: %r" % (where, value))
        return value
    if kind == "REAL":
        if value is None:
            return 0.0
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise FixtureError("%s: not a number: %r" % (where, value))
        return float(value)
    if kind == "BOOLEAN":
        if value is None:
            return 0
        if not isinstance(value, bool):
            raise FixtureError("%s: not true or false: %r" % (where, value))
        return 1 if value else 0
    if kind == "DATE":
        if value is None:
            return None
        if not isinstance(value, str):
            raise FixtureError("%s: not a date text: %r" % (where, value))
        return parse_date(value)
    if value is None:
        return b""
    if not isinstance(value, str):
        raise FixtureError("%s: not a text: %r" % (where, value))
    return to_cp1250(value)


def write_table(path, layout, records):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    try:
        db.execute("PRAGMA application_id = %d" % APPLICATION_ID)
        db.execute("PRAGMA user_version = %d" % FORMAT_VERSION)
        fields = layout["fields"]
        names = [name for name, _ in fields]
        lower = [n.lower() for n in names]
        for name, kind in fields:
            if kind not in KINDS:
                raise FixtureError("field %s: unknown kind %s" % (name, kind))
        columns = ", ".join("%s %s" % (quote(name), kind) for name, kind in fields)
        db.execute("CREATE TABLE data (_rec INTEGER PRIMARY KEY, %s)" % columns)
        for index in layout["indexes"]:
            db.execute("CREATE INDEX %s ON data(%s)" % (quote(index), quote(index)))
        insert = "INSERT INTO data (%s) VALUES (%s)" % (", ".join(quote(n) for n in names),
                                                       ", ".join("?" * len(names)))
        rows = []
        for number, record in enumerate(records, 1):
            for key in record:
                if key.lower() not in lower:
                    raise FixtureError("%s, record %d: no field %s" % (os.path.basename(path), number, key))
            given = {k.lower(): v for k, v in record.items()}
            rows.append([stored_value(kind, given.get(name.lower()), "%s, record %d, %s"
                                      % (os.path.basename(path), number, name))
                         for name, kind in fields])
        db.executemany(insert, rows)
        db.commit()
    finally:
        db.close()


def make(spec_path, out_dir):
    with open(spec_path, encoding="utf-8") as f:
        spec = json.load(f)
    with open(LAYOUTS, encoding="utf-8") as f:
        layouts = json.load(f)
    agenda = os.path.join(out_dir, spec.get("agenda", "Agenda"))
    year = os.path.join(agenda, spec.get("year", "ROK.2003"))
    os.makedirs(year, exist_ok=True)
    for table in spec.get("tables", []):
        name = table["layout"]
        if name not in layouts or name.startswith("_"):
            raise FixtureError("unknown layout %s" % name)
        layout = layouts[name]
        folder = agenda if layout["place"] == "agenda" else year
        write_table(os.path.join(folder, table.get("file", name + ".DAT")), layout, table.get("records", []))


def check_header(path):
    with open(path, "rb") as f:
        head = f.read(100)
    if len(head) < 100 or not head.startswith(b"SQLite format 3\0"):
        raise FixtureError("%s: not a SQLite 3 file" % path)
    if head[18] != 1 or head[19] != 1:
        raise FixtureError("%s: not in rollback-journal mode" % path)
    version, = struct.unpack(">I", head[60:64])
    app, = struct.unpack(">I", head[68:72])
    if app != APPLICATION_ID or version != FORMAT_VERSION:
        raise FixtureError("%s: application id %#x, version %d" % (path, app, version))


def shown(kind, value, where):
    if value is None:
        return ""
    if kind == "INTEGER":
        if not isinstance(value, int) or not -2**31 <= value < 2**31:
            raise FixtureError("%s: stored %r in an INTEGER field" % (where, value))
        return str(value)
    if kind == "REAL":
        if not isinstance(value, (int, float)):
            raise FixtureError("%s: stored %r in a REAL field" % (where, value))
        return repr(float(value))
    if kind == "BOOLEAN":
        if value not in (0, 1) or not isinstance(value, int):
            raise FixtureError("%s: stored %r in a BOOLEAN field" % (where, value))
        return "true" if value else "false"
    if kind == "DATE":
        m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}):(\d{2}))?", value) \
            if isinstance(value, str) else None
        if not m:
            raise FixtureError("%s: stored %r in a DATE field" % (where, value))
        y, mo, d, h, mi, s = m.groups()
        text = "%d.%d.%s" % (int(d), int(mo), y)
        if h is not None and (h, mi, s) != ("00", "00", "00"):
            text += " %d:%s:%s" % (int(h), mi, s)
        return text
    if not isinstance(value, bytes):
        raise FixtureError("%s: stored %r in a TEXT field (texts are blobs)" % (where, value))
    return from_cp1250(value)


def dump(path, index=None, out=sys.stdout):
    check_header(path)
    db = sqlite3.connect("file:%s?mode=ro" % path.replace("%", "%25").replace("?", "%3f").replace("#", "%23"),
                         uri=True)
    try:
        info = db.execute('PRAGMA table_info("data")').fetchall()
        if not info or info[0][1].lower() != "_rec" or info[0][5] != 1:
            raise FixtureError("%s: no table data with _rec" % path)
        fields = [(row[1], row[2].upper()) for row in info[1:]]
        for name, kind in fields:
            if kind not in KINDS:
                raise FixtureError("%s: field %s of unknown kind %s" % (path, name, kind))
        order = "_rec"
        if index is not None:
            found = None
            for _, name, _, origin, partial in db.execute('PRAGMA index_list("data")'):
                if name.lower() == index.lower() and origin == "c" and not partial:
                    found = name
            columns = db.execute("PRAGMA index_info(%s)" % quote(found)).fetchall() if found else []
            if len(columns) != 1 or columns[0][2] is None:
                raise FixtureError("%s: no index %s" % (path, index))
            order = "%s, _rec" % quote(columns[0][2])
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow([name for name, _ in fields])
        select = "SELECT %s FROM data ORDER BY %s" % (", ".join(quote(n) for n, _ in fields), order)
        for number, row in enumerate(db.execute(select), 1):
            writer.writerow([shown(kind, value, "%s, record %d, %s" % (os.path.basename(path), number, name))
                             for (name, kind), value in zip(fields, row)])
    finally:
        db.close()


def main(argv):
    try:
        if len(argv) == 3 and argv[0] == "make":
            make(argv[1], argv[2])
            return 0
        if argv and argv[0] == "dump" and len(argv) in (2, 4) and (len(argv) == 2 or argv[2] == "--index"):
            sys.stdout.reconfigure(encoding="utf-8")
            dump(argv[1], argv[3] if len(argv) == 4 else None)
            return 0
    except (FixtureError, OSError, sqlite3.Error, ValueError, KeyError) as e:
        print("accfixture: %s" % e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

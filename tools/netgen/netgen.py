#!/usr/bin/env python3
"""Writes route networks: the main network file (.mrf) and its five table files (.abd areas,
.cbd countries, .rbd road classes, .sbd speed categories, .ebd edges), from the byte layouts of
the network format, with the Python standard library only, so that the C++ readers are checked
against a writer that shares nothing with them.

    netgen.py build DESC.json OUT.mrf    a network from a JSON description (see README.md);
                                         also writes OUT.json, the decoded summary
    netgen.py examples OUTDIR            every description of examples/ into OUTDIR
    netgen.py grid OUT.mrf [--nodes N] [--area-nodes A] [--spacing S]
                                         an N x N grid network (benchmarks)
    netgen.py negatives OUTDIR           damaged networks and OUTDIR/negatives.json
    netgen.py selftest OUTDIR            writes the examples and a small grid, decodes and
                                         checks them, and checks that the damage is detectable
"""

import argparse
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blokdb  # noqa: E402

SIGNATURE = "Main RoutePlanner File \u00a9Lomaxa".encode("cp1250")
assert len(SIGNATURE) == 30
VERSION = 2
HEADER_SIZE = 34
DESC = struct.Struct("<IIIII")
BORDER = struct.Struct("<HIHii")
assert BORDER.size == 16

# Edge flag bits
CLOSED = 0x1
CITY = 0x4
NO_NEAREST = 0x10
FORWARD = 0x1000
BACKWARD = 0x2000
SPECIAL = 0x80000
# Area flag bits
HAS_DELAYS = 0x2
HAS_NEAREST = 0x4

NO_OBJECT = 0xFFFFFFFF

AREA_FIELDS = [
    ("CODE", "WORD"), ("NAME", "STRING"), ("FLAGS", "WORD"), ("MAPINAME", "STRING"), ("RECOUNT", "DOUBLE"),
    ("COUNTRYCODE", "DWORD"), ("MRFPOS", "DWORD"), ("MARGINLEFT", "INT"), ("MARGINTOP", "INT"),
    ("MARGINRIGHT", "INT"), ("MARGINBOTTOM", "INT"), ("N_EDGES", "INT"), ("N_EDGECONNECTIONS", "INT"),
    ("N_EDGESHAPE", "INT"), ("N_BORDEREDGES", "INT"), ("BORDERSTRUCTURES", "BINARY"),
]


def table_path(mrf, ext):
    base, dot, _ = mrf.rpartition(".")
    if not dot or not base:
        raise ValueError("the network file needs an extension: %s" % mrf)
    return base + "." + ext


def edge_flags(e):
    flags = e.get("flags", 0)
    d = e.get("dir", "both")
    if d in ("both", "forward"):
        flags |= FORWARD
    if d in ("both", "backward"):
        flags |= BACKWARD
    if e.get("closed"):
        flags |= CLOSED
    if e.get("city"):
        flags |= CITY
    if e.get("nonearest"):
        flags |= NO_NEAREST
    flags |= (e.get("override", 0) & 3) << 8
    if e.get("special") is not None:
        flags |= SPECIAL | ((e["special"] & 0xFFF) << 20)
    else:
        flags |= (e.get("speed", 0) & 63) << 20
        flags |= (e.get("road", 0) & 63) << 26
    return flags


def split_steps(vertices):
    """Steps of signed bytes through the vertices; long stretches get intermediate vertices."""
    steps = []
    for (x0, y0), (x1, y1) in zip(vertices, vertices[1:]):
        dx, dy = x1 - x0, y1 - y0
        k = max(1, -(-abs(dx) // 127), -(-abs(dy) // 127))
        px = py = 0
        for i in range(1, k + 1):
            nx = (2 * i * dx + k) // (2 * k)
            ny = (2 * i * dy + k) // (2 * k)
            steps.append((nx - px, ny - py))
            px, py = nx, ny
    for dx, dy in steps:
        assert -128 <= dx <= 127 and -128 <= dy <= 127
    return steps


def shape_bytes(vertices):
    x0, y0 = vertices[0]
    out = bytearray(struct.pack("<ii", x0, y0))
    for dx, dy in split_steps(vertices):
        out += struct.pack("<bb", dx, dy)
    return bytes(out)


def polyline_length(vertices):
    return int(round(sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(vertices, vertices[1:]))))


def link_word(leave_end, enter_end, permitted, border, index):
    if not 0 <= index < 4096:
        raise ValueError("link index %d does not fit 12 bits" % index)
    return (1 if leave_end else 0) | (2 if enter_end else 0) | (4 if permitted else 0) | \
        (8 if border else 0) | (index << 4)


class Network:
    """A network description in memory: the JSON form of README.md."""

    def __init__(self, desc):
        self.desc = desc
        self.area_of = {}
        for a in desc.get("areas", []):
            for e in a.get("edges", []):
                if e["code"] in self.area_of:
                    raise ValueError("edge code %d twice" % e["code"])
                self.area_of[e["code"]] = a["code"]

    def area_block(self, area, raw_links=None):
        """(block bytes, N, L, S, border records, summary) of one area."""
        edges = sorted(area.get("edges", []), key=lambda e: e["code"] & 0xFFFFFFFF)
        index = {e["code"]: i for i, e in enumerate(edges)}
        borders = [dict(b) for b in area.get("border", [])]
        border_index = {(b["area"], b["edge"], b["x"], b["y"]): i for i, b in enumerate(borders)}
        has_nearest = area.get("nearest", False)
        has_delays = area.get("delays", False)

        links, shapes, nearest, delays, summary = [], [], [], [], []
        for e in edges:
            vertices = [tuple(v) for v in e["shape"]]
            words, wdelays = [], []
            for ln in e.get("links", []):
                leave_end = ln.get("at", "end") == "end"
                enter_end = ln.get("enter", "start") == "end"
                permitted = ln.get("permitted", True)
                if "raw" in ln:
                    word = ln["raw"]
                elif "border" in ln:
                    word = link_word(leave_end, enter_end, permitted, True, ln["border"])
                elif ln["to"] in index:
                    word = link_word(leave_end, enter_end, permitted, False, index[ln["to"]])
                else:
                    target_area = self.area_of.get(ln["to"])
                    if target_area is None:
                        raise ValueError("link to unknown edge %d" % ln["to"])
                    x, y = vertices[-1] if leave_end else vertices[0]
                    key = (target_area, ln["to"], x, y)
                    if key not in border_index:
                        border_index[key] = len(borders)
                        borders.append({"area": target_area, "edge": ln["to"], "x": x, "y": y})
                    word = link_word(leave_end, enter_end, permitted, True, border_index[key])
                words.append(word)
                wdelays.append(ln.get("delay", 0))
            if len(words) > 64:
                raise ValueError("edge %d has more than 64 links" % e["code"])
            links.append(words)
            delays.append(wdelays)
            shapes.append(shape_bytes(vertices))
            nearest.append(tuple(e.get("nearest", (NO_OBJECT, NO_OBJECT))))
            summary.append({"code": e["code"], "index": len(summary), "flags": edge_flags(e),
                            "length": e.get("length", polyline_length(vertices)),
                            "links": words, "steps": (len(shapes[-1]) - 8) // 2})

        n = len(edges)
        n_links = sum(len(w) for w in links)
        n_shape = sum(len(s) for s in shapes)
        block = bytearray()
        link_off = (n + 1) * 20
        shape_off = link_off + n_links * 2
        for e, words, shp, s in zip(edges, links, shapes, summary):
            block += DESC.pack(e["code"] & 0xFFFFFFFF, s["flags"], s["length"], link_off, shape_off)
            link_off += 2 * len(words)
            shape_off += len(shp)
        block += DESC.pack(0, 0, 0, link_off, shape_off)
        for words in links:
            block += b"".join(struct.pack("<H", w) for w in words)
        for shp in shapes:
            block += shp
        if has_nearest:
            for a, b in nearest:
                block += struct.pack("<II", a, b)
        if has_delays:
            for wd in delays:
                block += b"".join(struct.pack("<H", d) for d in wd)
        if raw_links is not None:
            raw_links.extend(links)
        return bytes(block), n, n_links, n_shape, borders, summary

    def write(self, mrf, summary_path=None):
        d = self.desc
        padding = d.get("padding", 0)
        body = bytearray()
        area_rows, edge_rows, summary = [], [], {"areas": []}
        pos = HEADER_SIZE
        for area in d.get("areas", []):
            block, n, n_links, n_shape, borders, edges = self.area_block(area)
            pos += padding
            body += b"\xee" * padding
            mrfpos = area.get("mrfpos", pos)
            body += block
            pos += len(block)
            flags = area.get("flags", (HAS_DELAYS if area.get("delays") else 0) |
                             (HAS_NEAREST if area.get("nearest") else 0))
            xs = [v[0] for e in area.get("edges", []) for v in e["shape"]] or [0]
            ys = [v[1] for e in area.get("edges", []) for v in e["shape"]] or [0]
            margins = area.get("margins", [min(xs), min(ys), max(xs), max(ys)])
            border_blob = b"".join(BORDER.pack(b["area"], b["edge"], 0, b["x"], b["y"]) for b in borders)
            border_blob = area.get("border_bytes_override", border_blob)
            if isinstance(border_blob, int):
                border_blob = b"".join(BORDER.pack(b["area"], b["edge"], 0, b["x"], b["y"])
                                       for b in borders)[:border_blob]
            area_rows.append((
                area["code"], area.get("name", ""), flags, area.get("mapiname", ""), area.get("recount", 1.0),
                area.get("country", 0), mrfpos, margins[0], margins[1], margins[2], margins[3],
                area.get("n_edges", n), area.get("n_links", n_links), area.get("n_shape", n_shape),
                area.get("n_border", len(borders)), border_blob))
            for e in area.get("edges", []):
                edge_rows.append((e["code"] & 0xFFFFFFFF, e.get("name", ""), area["code"]))
            summary["areas"].append({"code": area["code"], "mrfpos": mrfpos, "block_size": len(block),
                                     "flags": flags, "n_edges": n, "n_links": n_links, "n_shape": n_shape,
                                     "borders": borders, "edges": edges})

        header = d.get("signature_bytes")
        header = bytes.fromhex(header) if header else SIGNATURE
        header += struct.pack("<I", d.get("version", VERSION))
        data = header + bytes(body)
        if "truncate" in d:
            data = data[:d["truncate"]]
        os.makedirs(os.path.dirname(os.path.abspath(mrf)), exist_ok=True)
        with open(mrf + ".tmp", "wb") as f:
            f.write(data)
        os.replace(mrf + ".tmp", mrf)

        blokdb.write_table(table_path(mrf, "abd"), AREA_FIELDS, area_rows)
        blokdb.write_table(table_path(mrf, "cbd"), [("CODE", "DWORD"), ("NAME", "STRING")],
                           [(c["code"], c["name"]) for c in d.get("countries", [])])
        blokdb.write_table(table_path(mrf, "rbd"), [("CODE", "DWORD"), ("NAME", "STRING"), ("MAXDISTANCE", "DWORD")],
                           [(r["code"], r["name"], r.get("maxdistance", 0xFFFFFFFF)) for r in d.get("roads", [])])
        blokdb.write_table(table_path(mrf, "sbd"), [("CODE", "DWORD"), ("NAME", "STRING"), ("DEFAULTSPEED", "DWORD")],
                           [(s["code"], s["name"], s.get("defaultspeed", 50)) for s in d.get("speeds", [])])
        blokdb.write_table(table_path(mrf, "ebd"), [("CODE", "DWORD"), ("NAME", "STRING"), ("AREA", "WORD")],
                           edge_rows, ("CODE",))
        if summary_path:
            with open(summary_path, "w", encoding="utf-8") as f:
                json.dump(summary, f, ensure_ascii=False, indent=1)
        return summary


def build(desc_path, mrf):
    with open(desc_path, encoding="utf-8") as f:
        desc = json.load(f)
    return Network(desc).write(mrf, table_path(mrf, "json"))


STANDARD_TABLES = {
    "countries": [{"code": 1, "name": "Česká republika"}],
    "roads": [
        {"code": 0, "name": "Dálnice", "maxdistance": 0xFFFFFFFF},
        {"code": 1, "name": "Silnice I. třídy", "maxdistance": 0xFFFFFFFF},
        {"code": 2, "name": "Místní komunikace", "maxdistance": 20000},
    ],
    "speeds": [
        {"code": 0, "name": "Rychlá", "defaultspeed": 110},
        {"code": 1, "name": "Střední", "defaultspeed": 70},
        {"code": 2, "name": "Pomalá", "defaultspeed": 40},
    ],
}


def grid(mrf, nodes=300, area_nodes=40, spacing=300):
    """nodes x nodes junctions, spacing units apart; horizontal and vertical two-way edges; each
    edge belongs to the area of its first junction's block of area_nodes x area_nodes; every turn
    at a junction (no U-turns) is a link. 300 nodes give 179,400 edges."""
    edge_at = {}  # (i, j, 'h'|'v') -> code
    area_edges = {}
    code = 1
    for i in range(nodes):
        for j in range(nodes):
            for kind, (di, dj) in (("h", (0, 1)), ("v", (1, 0))):
                if i + di >= nodes or j + dj >= nodes:
                    continue
                major = (i % 10 == 0) if kind == "h" else (j % 10 == 0)
                a = (i // area_nodes) * 1000 + (j // area_nodes) + 1
                e = {"code": code, "name": ("Hlavní %d" if major else "Ulice %d") % code,
                     "road": 1 if major else 2, "speed": 0 if major else 2,
                     "shape": [[j * spacing, i * spacing], [(j + dj) * spacing, (i + di) * spacing]],
                     "links": [], "_ends": ((i, j), (i + di, j + dj))}
                edge_at[(i, j, kind)] = e
                area_edges.setdefault(a, []).append(e)
                code += 1
    # Edges meeting at each junction, with the end (start or end) that lies there.
    at_node = {}
    for e in edge_at.values():
        at_node.setdefault(e["_ends"][0], []).append((e, "start"))
        at_node.setdefault(e["_ends"][1], []).append((e, "end"))
    for incident in at_node.values():
        for e, end in incident:
            for f, fend in incident:
                if f is not e:
                    e["links"].append({"at": end, "to": f["code"], "enter": fend})
    areas = []
    for a, edges in sorted(area_edges.items()):
        for e in edges:
            del e["_ends"]
        areas.append({"code": a, "name": "Oblast %d" % a, "mapiname": "GRID", "recount": 1.0, "country": 1,
                      "edges": edges})
    desc = dict(STANDARD_TABLES, areas=areas)
    summary = Network(desc).write(mrf)
    return sum(a["n_edges"] for a in summary["areas"]), len(summary["areas"])


def _small_area(code, first, x=0, y=0):
    """A valid two-edge area."""
    return {"code": code, "name": "Oblast %d" % code, "mapiname": "NEG", "country": 1, "edges": [
        {"code": first, "name": "A", "shape": [[x, y], [x + 100, y]],
         "links": [{"at": "end", "to": first + 1, "enter": "start"}]},
        {"code": first + 1, "name": "B", "shape": [[x + 100, y], [x + 100, y + 100]],
         "links": [{"at": "start", "to": first, "enter": "end"}]},
    ]}


def negatives(outdir):
    """Damaged networks. Each holds a good area 1 besides what is wrong."""
    os.makedirs(outdir, exist_ok=True)
    manifest = []

    def emit(name, problem, desc, bad_area=None):
        full = dict(STANDARD_TABLES)
        full.update(desc)
        Network(full).write(os.path.join(outdir, name + ".mrf"))
        manifest.append({"name": name, "file": name + ".mrf", "problem": problem, "bad_area": bad_area})

    good = _small_area(1, 10)
    emit("bad_signature", "one byte of the signature differs (lower-case m)",
         {"signature_bytes": b"m".hex() + SIGNATURE[1:].hex(), "areas": [good]})
    emit("signature_utf8", "the copyright sign written as two UTF-8 bytes",
         {"signature_bytes": "Main RoutePlanner File \u00a9Lomaxa".encode("utf-8")[:30].hex(), "areas": [good]})
    emit("version_1", "format version 1", {"version": 1, "areas": [good]})
    emit("version_3", "format version 3", {"version": 3, "areas": [good]})
    emit("short_header", "33 bytes: the version is cut", {"truncate": 33, "areas": [good]})

    tail = _small_area(2, 20, 1000)
    emit("truncated_block", "the file ends inside area 2's block",
         {"areas": [good, tail], "truncate": -30}, bad_area=2)
    many = {"code": 3, "name": "Velká", "mapiname": "NEG", "country": 1,
            "edges": [{"code": 1000 + k, "name": "", "shape": [[k, 0], [k, 1]]} for k in range(4097)]}
    emit("too_many_edges", "area 3 has 4097 edges", {"areas": [good, many]}, bad_area=3)
    wild = _small_area(4, 40)
    wild["edges"][0]["links"] = [{"raw": link_word(True, False, True, False, 7)}]
    emit("link_out_of_range", "area 4: a link to internal index 7 of 2 edges", {"areas": [good, wild]}, bad_area=4)
    wild_border = _small_area(5, 50)
    wild_border["edges"][0]["links"] = [{"raw": link_word(True, False, True, True, 3)}]
    emit("border_link_out_of_range", "area 5: a border link to record 3 of 0", {"areas": [good, wild_border]},
         bad_area=5)
    short = _small_area(6, 60)
    short["edges"][1]["links"] = [{"at": "end", "to": 10, "enter": "start"},
                                  {"at": "end", "to": 11, "enter": "start"}]
    short["border_bytes_override"] = 20
    emit("short_border", "area 6 claims 2 border records but holds 20 bytes", {"areas": [good, short]}, bad_area=6)

    with open(os.path.join(outdir, "negatives.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
    return manifest


def check(mrf):
    """Decodes a network written here and checks its layout; returns a list of faults."""
    faults = []
    with open(mrf, "rb") as f:
        raw = f.read()
    if raw[:30] != SIGNATURE or struct.unpack_from("<I", raw, 30)[0] != VERSION:
        return ["header"]
    _, rows, _ = blokdb.read_table(table_path(mrf, "abd"))
    names = [n for n, _ in AREA_FIELDS]
    edge_codes = {}
    for row in rows:
        a = dict(zip(names, row))
        p, n, nl, ns = a["MRFPOS"], a["N_EDGES"], a["N_EDGECONNECTIONS"], a["N_EDGESHAPE"]
        size = (n + 1) * 20 + nl * 2 + ns + (n * 8 if a["FLAGS"] & HAS_NEAREST else 0) + \
            (nl * 2 if a["FLAGS"] & HAS_DELAYS else 0)
        if n > 4096:
            faults.append("area %d: more than 4096 edges" % a["CODE"])
        if p + size > len(raw):
            faults.append("area %d: block beyond the file" % a["CODE"])
            continue
        recs = [DESC.unpack_from(raw, p + 20 * i) for i in range(n + 1)]
        if recs[n][3] != (n + 1) * 20 + nl * 2 or recs[n][4] != (n + 1) * 20 + nl * 2 + ns:
            faults.append("area %d: closing record" % a["CODE"])
        if len(a["BORDERSTRUCTURES"]) != 16 * a["N_BORDEREDGES"]:
            faults.append("area %d: border section" % a["CODE"])
        for i in range(n):
            code, flags, length, lo, so = recs[i]
            edge_codes[code] = a["CODE"]
            if i and code <= recs[i - 1][0]:
                faults.append("area %d: codes not ascending" % a["CODE"])
            if recs[i + 1][3] < lo or recs[i + 1][4] - so < 8:
                faults.append("edge %d: ranges" % code)
                continue
            for k in range((recs[i + 1][3] - lo) // 2):
                w = struct.unpack_from("<H", raw, p + lo + 2 * k)[0]
                limit = a["N_BORDEREDGES"] if w & 8 else n
                if (w >> 4) >= limit:
                    faults.append("edge %d: link %d out of range" % (code, k))
    _, erows, _ = blokdb.read_table(table_path(mrf, "ebd"))
    for code, _, area in erows:
        if edge_codes.get(code) != area:
            faults.append("edge %d: edges table names area %d" % (code, area))
    return faults


def selftest(outdir):
    """Writes the examples and a small grid and checks them; the damaged networks must fail."""
    written = examples(outdir) + [os.path.join(outdir, "grid.mrf")]
    grid(written[-1], nodes=12, area_nodes=5, spacing=300)
    bad = []
    for mrf in written:
        faults = check(mrf)
        if faults:
            bad.append("%s: %s" % (mrf, "; ".join(faults)))
    for m in negatives(os.path.join(outdir, "negatives")):
        if m["bad_area"] is not None and not check(os.path.join(outdir, "negatives", m["file"])):
            bad.append("%s: not detected" % m["file"])
    return bad


def examples(outdir):
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "examples")
    os.makedirs(outdir, exist_ok=True)
    written = []
    for name in sorted(os.listdir(here)):
        if name.endswith(".json"):
            mrf = os.path.join(outdir, name[:-5] + ".mrf")
            build(os.path.join(here, name), mrf)
            written.append(mrf)
    return written


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    b = sub.add_parser("build")
    b.add_argument("description")
    b.add_argument("mrf")
    e = sub.add_parser("examples")
    e.add_argument("outdir")
    g = sub.add_parser("grid")
    g.add_argument("mrf")
    g.add_argument("--nodes", type=int, default=300)
    g.add_argument("--area-nodes", type=int, default=40)
    g.add_argument("--spacing", type=int, default=300)
    n = sub.add_parser("negatives")
    n.add_argument("outdir")
    t = sub.add_parser("selftest")
    t.add_argument("outdir")
    args = ap.parse_args(argv)
    if args.command == "build":
        build(args.description, args.mrf)
        print(args.mrf)
    elif args.command == "examples":
        for p in examples(args.outdir):
            print(p)
    elif args.command == "grid":
        if args.area_nodes * args.area_nodes * 2 > 4096:
            ap.error("an area of %d x %d junctions has more than 4096 edges" % (args.area_nodes, args.area_nodes))
        edges, areas = grid(args.mrf, args.nodes, args.area_nodes, args.spacing)
        print("%s: %d edges in %d areas" % (args.mrf, edges, areas))
    elif args.command == "selftest":
        bad = selftest(args.outdir)
        for line in bad:
            print(line, file=sys.stderr)
        print("selftest: %s" % ("failed" if bad else "ok"))
        return 1 if bad else 0
    elif args.command == "negatives":
        for m in negatives(args.outdir):
            print("%s: %s" % (m["file"], m["problem"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

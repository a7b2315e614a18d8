#!/usr/bin/env python3
"""Writes the map files of an atlas from JSON descriptions, with the Python standard library only,
so that the map engine's readers are checked against a writer that shares nothing with them.

    mkatlas.py ldf DESC.json OUT.ldf       layer-set file
    mkatlas.py grf DESC.json OUT.grf       graphic file ({"objects": [...]})
    mkatlas.py grg DESC.json OUT.grg       group file ({"members": [{"name", "objects"}]})
    mkatlas.py dbf DESC.json OUT.dbf       dBASE table (and OUT.dbt when it has memo fields)
    mkatlas.py pad DESC.json OUT.pad       raster pyramid
    mkatlas.py pcd DESC.json OUT.pcd       postcode file ({"records": [...]})
    mkatlas.py bmp DESC.json OUT.bmp       icon strip ({"icons": [...]})
    mkatlas.py ico DESC.json OUT.ico       icon file ({"pictures": [...]})
    mkatlas.py dump FILE                   a written file decoded as JSON (by its extension)
    mkatlas.py --selftest [DIR]            writes one file of each kind, reads each back with
                                           its own reader and checks the writer's rules

The descriptions are given in each module's first lines (ldf.py, grf.py, dbase.py, pad.py,
pcd.py, icons.py) and in README.
"""

import json
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbase  # noqa: E402
import grf  # noqa: E402
import icons  # noqa: E402
import ldf  # noqa: E402
import pad  # noqa: E402
import pcd  # noqa: E402


def write_bytes(path, data):
    """Replaces the file atomically."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_file(kind, desc, out):
    """Writes one file of the kind from its description; returns the paths written."""
    if kind == "ldf":
        write_bytes(out, ldf.ldf_bytes(desc))
    elif kind == "grf":
        write_bytes(out, grf.grf_bytes(desc["objects"]))
    elif kind == "grg":
        write_bytes(out, grf.grg_bytes([(m["name"], grf.grf_bytes(m["objects"])) for m in desc["members"]]))
    elif kind == "dbf":
        table, memo = dbase.dbf_bytes(desc)
        write_bytes(out, table)
        if memo is not None:
            write_bytes(os.path.splitext(out)[0] + ".dbt", memo)
            return [out, os.path.splitext(out)[0] + ".dbt"]
    elif kind == "pad":
        write_bytes(out, pad.pad_bytes(desc))
    elif kind == "pcd":
        write_bytes(out, pcd.pcd_bytes(desc["records"]))
    elif kind == "bmp":
        write_bytes(out, icons.strip_bytes(desc))
    elif kind == "ico":
        write_bytes(out, icons.ico_bytes(desc))
    else:
        raise ValueError("unknown kind %s" % kind)
    return [out]


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    ext = os.path.splitext(path)[1].lower()
    if ext == ".ldf":
        return ldf.read_ldf(data)
    if ext == ".grf":
        return {"objects": grf.read_grf(data)}
    if ext == ".grg":
        return {"members": [{"name": n, "objects": grf.read_grf(img)} for n, img in grf.read_grg(data).items()]}
    if ext == ".dbf":
        memo_path = os.path.splitext(path)[0] + ".dbt"
        memo = open(memo_path, "rb").read() if os.path.exists(memo_path) else None
        return dbase.read_dbf(data, memo)
    if ext == ".pad":
        return pad.read_pad(data)
    if ext == ".pcd":
        return {"records": pcd.read_pcd(data)}
    if ext == ".bmp":
        w, h, rows = icons.read_bmp(data)
        return {"width": w, "height": h, "rows": rows}
    if ext == ".ico":
        return {"pictures": [{"width": w, "height": h, "rows": rows} for w, h, rows in icons.read_ico(data)]}
    raise ValueError("no reader for %s" % ext)


# The self test ---------------------------------------------------------------------------------

class Checks:
    def __init__(self):
        self.faults = []

    def equal(self, what, got, expected):
        if got != expected:
            self.faults.append("%s: %r, expected %r" % (what, got, expected))


def _steps(record_objects):
    pts = record_objects["points"]
    return [(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:])]


def check_grf_rules(c):
    """The writer's rules, each on a small case."""
    one = lambda obj: grf.read_grf(grf.grf_bytes([obj]))  # noqa: E731
    line = lambda pts, t=0x3000: {"type": t, "code": 1, "points": pts}  # noqa: E731
    c.equal("byte step (300, -20)", grf.split_step(300, -20, 127), [(100, -7), (100, -6), (100, -7)])
    c.equal("byte step (127, 0)", grf.split_step(127, 0, 127), [(64, 0), (63, 0)])
    c.equal("byte step (126, -126)", grf.split_step(126, -126, 127), [(126, -126)])
    c.equal("word step (40000, 5)", grf.split_step(40000, 5, 32767), [(20000, 3), (20000, 2)])
    short = one(line([[0, 0], [300, -20], [301, -20], [302, -20]]))[0]
    c.equal("byte steps in a polyline", (short["mode"] & 3, _steps(short)), (1, [(100, -7), (100, -6), (100, -7),
                                                                                (1, 0), (1, 0)]))
    word = one(line([[0, 0], [40000, 5]]))[0]
    c.equal("word step mode", word["mode"] & 3, 2)
    c.equal("word steps in a polyline", _steps(word), [(20000, 3), (20000, 2)])
    c.equal("mean segment 250 uses bytes", one(line([[0, 0], [250, 0]]))[0]["mode"] & 3, 1)
    c.equal("mean segment 251 uses words", one(line([[0, 0], [251, 0]]))[0]["mode"] & 3, 2)
    c.equal("all-equal polyline", grf.read_grf(grf.grf_bytes([line([[5, 5], [5, 5], [5, 5]])])), [])
    c.equal("all-equal polyline head", struct.unpack_from("<I", grf.grf_bytes([line([[5, 5], [5, 5]])]), 2)[0], 0)
    zig = [[i, i % 2] for i in range(30)]
    c.equal("line of 30 vertices has a box", "box" in one(line(zig))[0], True)
    c.equal("line of 29 vertices has none", "box" in one(line(zig[:29]))[0], False)
    ring = [[i, i % 2] for i in range(40)]
    c.equal("area of 40 vertices has a box", "box" in one(line(ring, 0x4000))[0], True)
    c.equal("area of 39 vertices has none", "box" in one(line(ring[:39], 0x4000))[0], False)
    closed = one(line([[0, 0], [10, 0], [10, 10], [0, 0]], 0x4000))[0]["points"]
    c.equal("closing vertex of an area dropped", closed, [[0, 0], [10, 0], [10, 10]])
    c.equal("closing vertex of a line kept", len(one(line([[0, 0], [10, 0], [10, 10], [0, 0]]))[0]["points"]), 4)
    c.equal("area of two equal vertices dropped", grf.read_grf(grf.grf_bytes([line([[3, 3], [3, 3]], 0x4000)])), [])
    data = grf.grf_bytes([{"type": 0x1000, "code": 9, "x": i, "y": 0} for i in range(65536)])
    c.equal("65,536 points of one code: two blocks", struct.unpack_from("<I", data, 2)[0], 2)
    c.equal("first block holds 65,535", struct.unpack_from("<H", data, 10)[0], 65535)
    two = grf.grf_bytes([{"type": 0x1000, "code": 4, "x": 1, "y": 2}, {"type": 0x1001, "code": 4, "x": 3, "y": 4}])
    c.equal("two types, same code", (struct.unpack_from("<I", two, 2)[0], len(two)), (2, 6 + 2 * (4 + 5 + 6)))
    c.equal("label cut to 256", len(one({"type": 0x5000, "code": 1, "x": 0, "y": 0, "label": "x" * 300})[0]["label"]),
            256)
    c.equal("line label only for variant 0x100", "label" in one(line([[0, 0], [1, 1]]))[0], False)
    c.equal("empty label of a labelled line", one(line([[0, 0], [1, 1]], 0x3100))[0]["label"], "")
    c.equal("rectangle 0x2000 has no label", "label" in one({"type": 0x2000, "code": 1, "rect": [0, 0, 1, 1],
                                                               "label": "x"})[0], False)
    c.equal("raster rectangle label", one({"type": 0x2300, "code": 1, "rect": [0, 0, 1, 1], "label": "relief"})[0]
            ["label"], "relief")
    same = grf.grf_bytes([{"type": 0x1000, "code": 5, "x": 1, "y": 1}, {"type": 0x1000, "code": 5, "x": 2, "y": 2}])
    c.equal("same type and code share a block", (struct.unpack_from("<IH", same, 2)), (1, 0))
    c.equal("block count patched", struct.unpack_from("<H", same, 10)[0], 2)
    dropped = grf.grf_bytes([line([[0, 0], [0, 0]]), line([[0, 0], [4, 4]])])
    c.equal("an empty polyline opens no block", struct.unpack_from("<I", dropped, 2)[0], 1)
    try:
        grf.grf_bytes([{"type": 0x1000, "code": 1, "x": 8388608, "y": 0}])
        c.faults.append("a coordinate beyond 24 bits was written")
    except ValueError:
        pass


SAMPLE_LDF = {
    "title": "Zkušební sada", "kind": 1, "extent": [-100, -200, 300, 400], "metres_per_unit": 10.0,
    "background": 0x00F0F8FA, "map_code": "TEST",
    "layers": [
        {"name": "Sídla", "id": "Sidla", "table": "sidla", "flags": 0x82,
         "files": [{"name": "sidla", "zoom": [0, 1000], "box": [-100, -200, 300, 400]},
                   {"name": "sidla_t", "zoom": [0, 500], "box": [-100, -200, 300, 400]}],
         "types": [{"code": 0x1000, "name": "obec", "style": {"colour": 0xFF, "scale": 120, "radius": 3}},
                   {"code": 0x5000, "name": "název", "display": [0, 400],
                    "style": {"colour": 0, "font": {"height": 9, "weight": 700, "face": "Arial"}}}]},
        {"name": "Ulice", "id": "ulice", "group": "ulice", "flags": 2,
         "files": [{"name": "lipnik", "zoom": [0, 300], "box": [0, 0, 50, 50]}],
         "types": [{"code": 0x3101, "name": "ulice", "style_word": 1,
                    "style": {"inner": 0xFFFFFF, "outer": 0x808080, "width": 6, "casing": 2}},
                   {"code": 0x4000, "name": "les", "style_word": 4, "style": {"fill": 0x00AA00, "width": 0}},
                   {"code": 0x1100, "name": "ikona", "style_word": 3}]},
    ],
}


def check_roundtrips(c, outdir):
    # layer set
    path = os.path.join(outdir, "01test.ldf")
    write_file("ldf", SAMPLE_LDF, path)
    back = dump(path)
    c.equal("ldf title", back["title"], SAMPLE_LDF["title"])
    c.equal("ldf extent", back["extent"], SAMPLE_LDF["extent"])
    c.equal("ldf layers", [(l["id"], l["table"], l["group"], l["flags"]) for l in back["layers"]],
            [("Sidla", "sidla", "", 0x82), ("ulice", "", "ulice", 2)])
    c.equal("ldf files", [f["name"] for l in back["layers"] for f in l["files"]], ["sidla", "sidla_t", "lipnik"])
    c.equal("ldf type codes", [t["code"] for l in back["layers"] for t in l["types"]],
            [0x1000, 0x5000, 0x3101, 0x4000, 0x1100])
    c.equal("ldf style lengths", [len(t["style_hex"]) // 2 for l in back["layers"] for t in l["types"]],
            [7, 65, 13, 10, 0])
    c.equal("ldf text display range", back["layers"][0]["types"][1]["display"], [0, 400])
    ext = dict(SAMPLE_LDF, kind=5, atlas="TEST")
    raw = ldf.ldf_bytes(ext)
    t = len(SAMPLE_LDF["title"].encode("cp1250")) + 1
    c.equal("extension set kind and atlas", (struct.unpack_from("<H", raw, 1 + t)[0], raw[3 + t:3 + t + 9]),
            (5, b"TEST\0\0\0\0\0"))
    c.equal("extension set round trip", ldf.read_ldf(raw)["atlas"], "TEST")
    # graphic and group files
    objects = [{"type": 0x1000, "code": 1, "x": -5, "y": 7},
               {"type": 0x2300, "code": 2, "rect": [0, 0, 10, 20], "label": "relief"},
               {"type": 0x3100, "code": 3, "points": [[0, 0], [5, -3], [400, 2]], "label": "Hoyerswerdaer Straße"},
               {"type": 0x4000, "code": 4, "points": [[0, 0], [9, 0], [9, 9], [0, 0]]},
               {"type": 0x5000, "code": 5, "x": 1, "y": 2, "angle": 180, "label": "Lipník"}]
    path = os.path.join(outdir, "test.grf")
    write_file("grf", {"objects": objects}, path)
    back = dump(path)["objects"]
    c.equal("grf objects", [(o["type"], o["code"]) for o in back], [(o["type"], o["code"]) for o in objects])
    c.equal("grf labels", [o.get("label") for o in back], [None, "relief", "Hoyerswerdaer Straße", None, "Lipník"])
    c.equal("grf long line", back[2]["points"][-1], [400, 2])
    c.equal("grf text angle", back[4]["angle"], 180)
    path = os.path.join(outdir, "test.grg")
    write_file("grg", {"members": [{"name": "HorniLhota", "objects": objects[:1]},
                                   {"name": "Lipnik", "objects": objects[2:3]}]}, path)
    members = grf.read_grg(open(path, "rb").read())
    c.equal("grg header", open(path, "rb").read()[:29], "Grupový soubor Kartoviy 6.0+\n".encode("cp1250"))
    c.equal("grg member by any case", grf.read_grf(grf.find_member(members, "horNILHOTA"))[0]["x"], -5)
    # table with memo
    desc = {"fields": [{"name": "ID", "type": "C", "length": 4}, {"name": "KOD", "type": "N", "length": 8},
                       {"name": "X", "type": "N", "length": 8}, {"name": "PAR1", "type": "N", "length": 5},
                       {"name": "PART", "type": "M"}, {"name": "NAZEV", "type": "C", "length": 30}],
            "records": [["3100", 7, -7489, 2, " 10 -5  3  0\r\nŽelezná", "Bautzen"],
                        ["1000", 8, 12, None, "", "Lipník nad Bečvou"],
                        ["3000", 9, 0, 1, "x" * 700, "Dlouhá"]]}
    path = os.path.join(outdir, "test.dbf")
    written = write_file("dbf", desc, path)
    c.equal("dbf memo file", [os.path.basename(p) for p in written], ["test.dbf", "test.dbt"])
    back = dump(path)
    c.equal("dbf records", back["records"], [r if r[3] is not None else r[:3] + [None] + r[4:] for r in desc["records"]])
    raw = open(path, "rb").read()
    c.equal("dbf version with memo", raw[0], 0x83)
    c.equal("dbf record length", struct.unpack_from("<H", raw, 10)[0], 1 + 4 + 8 + 8 + 5 + 10 + 30)
    memo = open(os.path.join(outdir, "test.dbt"), "rb").read()
    c.equal("dbt next free block", struct.unpack_from("<I", memo, 0)[0], 4)
    c.equal("dbt size", len(memo), 4 * 512)
    # raster
    levels = [{"width": w, "height": h, "pixels": [(x * 7 + y) % 256 for y in range(h) for x in range(w)]}
              for w, h in ((10, 6), (5, 3), (3, 2))]
    path = os.path.join(outdir, "test.pad")
    write_file("pad", {"palette": [[i, i, 255 - i] for i in range(256)], "levels": levels}, path)
    back = dump(path)
    c.equal("pad levels", [(l["width"], l["height"]) for l in back["levels"]], [(10, 6), (5, 3), (3, 2)])
    c.equal("pad pixels", [p for l in back["levels"][:1] for row in l["rows"] for p in row], levels[0]["pixels"])
    c.equal("pad first level offset", back["levels"][0]["offset"], 1068 + 36)
    c.equal("pad palette", back["palette"][3], [3, 3, 252])
    # postcodes
    records = [{"postcode": "BZ1 1AA", "x": 10, "y": 20}, {"postcode": "AB12 3CD", "x": 1, "y": 2},
               {"postcode": "BZ10 1AA", "x": 5, "y": 6}, {"postcode": "ZZ9 9ZZ", "x": None, "y": None}]
    path = os.path.join(outdir, "pcd.pcd")
    write_file("pcd", {"records": records}, path)
    back = dump(path)["records"]
    c.equal("pcd order", [r["postcode"] for r in back], ["AB12 3CD", "BZ1 1AA", "BZ10 1AA", "ZZ9 9ZZ"])
    c.equal("pcd no position", (back[3]["x"], back[3]["y"]), (None, None))
    raw = open(path, "rb").read()
    c.equal("pcd stored code", raw[4 + 31 + 8:4 + 31 + 15], b"BZ11AA\0")
    c.equal("pcd no position stored", struct.unpack_from("<ii", raw, 4 + 3 * 31), (99999999, 99999999))
    # icons
    pic = {"palette": {"r": [255, 0, 0], "k": [0, 0, 0]},
           "rows": [("." * y + "r" + "k" * (15 - y))[:16] for y in range(16)]}
    path = os.path.join(outdir, "icons.bmp")
    write_file("bmp", {"icons": [pic, pic]}, path)
    w, h, rows = icons.read_bmp(open(path, "rb").read())
    c.equal("strip size", (w, h), (32, 32))
    c.equal("strip image pixel", rows[3][16 + 3], (255, 0, 0))
    c.equal("strip mask", (rows[16 + 3][2], rows[16 + 3][3]), ((255, 255, 255), (0, 0, 0)))
    path = os.path.join(outdir, "test.ico")
    write_file("ico", {"pictures": [pic]}, path)
    (w, h, rows), = icons.read_ico(open(path, "rb").read())
    c.equal("icon transparent pixel", rows[5][0], None)
    c.equal("icon pixel", (rows[5][5], rows[5][6]), ((255, 0, 0), (0, 0, 0)))


def selftest(outdir):
    c = Checks()
    os.makedirs(outdir, exist_ok=True)
    check_grf_rules(c)
    check_roundtrips(c, outdir)
    return c.faults


def main(argv):
    if argv and argv[0] == "--selftest":
        outdir = argv[1] if len(argv) > 1 else tempfile.mkdtemp(prefix="mkatlas-")
        faults = selftest(outdir)
        for f in faults:
            print(f, file=sys.stderr)
        print("selftest: %s" % ("failed" if faults else "ok"))
        return 1 if faults else 0
    if len(argv) == 2 and argv[0] == "dump":
        json.dump(dump(argv[1]), sys.stdout, ensure_ascii=False, indent=1, default=list)
        print()
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        desc = json.load(f)
    for path in write_file(argv[0], desc, argv[2]):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

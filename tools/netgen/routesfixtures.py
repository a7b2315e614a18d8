#!/usr/bin/env python3
"""Writes route networks (main network file "mrf" and the tables abd, cbd, rbd, sbd, ebd) for the
route-network tests, with the Python standard library only, so that the C++
readers are checked against a writer that shares none of their code.

    routesfixtures.py DIR    every test fixture into DIR

Grid networks for benchmarks and thread tests come from netgen.py grid.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blokdb  # noqa: E402

SIGNATURE = "Main RoutePlanner File \u00a9Lomaxa".encode("cp1250")
assert len(SIGNATURE) == 30

AREA_DELAYS = 0x2
AREA_NEAREST = 0x4

BOTH_WAYS = 0x1000 | 0x2000
SPECIAL = 0x80000


def road_class(code):
    return code << 26


def speed_category(code):
    return code << 20


def link(leave_end, enter_end, permitted, index, border=False):
    """One link word: bit 0 leave at end, bit 1 enter at end, bit 2 permitted, bit 3 border."""
    return (int(leave_end) | int(enter_end) << 1 | int(permitted) << 2 | int(border) << 3 | index << 4)


class Edge:
    def __init__(self, code, shape, links=(), flags=BOTH_WAYS, length=None, nearest=None, delays=None):
        self.code = code
        self.shape = list(shape)          # [(x, y), ...]; steps must fit signed bytes
        self.links = list(links)          # link words
        self.flags = flags
        self.length = length if length is not None else 10 * max(1, len(self.shape) - 1)
        self.nearest = nearest or (0xFFFFFFFF, 0xFFFFFFFF)
        self.delays = list(delays) if delays is not None else [0] * len(self.links)
        assert len(self.delays) == len(self.links)


class Area:
    def __init__(self, code, edges, flags=0, name=None, mapiname="MAPA", recount=1.0, country=1,
                 margins=(0, 0, 1000, 1000), borders=(), fields=None, patch=None):
        self.code = code
        self.edges = list(edges)
        self.flags = flags
        self.name = name if name is not None else "Oblast %d" % code
        self.mapiname = mapiname
        self.recount = recount
        self.country = country
        self.margins = margins
        self.borders = list(borders)      # [(next area, edge code, x, y)]
        self.fields = fields or {}        # table values that replace the computed ones
        self.patch = patch                # function(bytearray block) -> None, damages the block


def shape_bytes(points):
    x0, y0 = points[0]
    out = bytearray(struct.pack("<ii", x0, y0))
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        out += struct.pack("<bb", bx - ax, by - ay)
    return bytes(out)


def area_block(area):
    """The block bytes of an area and its counts N, L, S."""
    n = len(area.edges)
    links = [w for e in area.edges for w in e.links]
    shapes = [shape_bytes(e.shape) for e in area.edges]
    l_count = len(links)
    s_bytes = sum(len(s) for s in shapes)
    link_start = (n + 1) * 20
    shape_start = link_start + 2 * l_count
    desc = bytearray()
    lo, so = link_start, shape_start
    for e, s in zip(area.edges, shapes):
        desc += struct.pack("<IIIII", e.code, e.flags, e.length, lo, so)
        lo += 2 * len(e.links)
        so += len(s)
    desc += struct.pack("<IIIII", 0, 0, 0, lo, so)  # closing record
    block = bytearray(desc)
    block += b"".join(struct.pack("<H", w) for w in links)
    block += b"".join(shapes)
    if area.flags & AREA_NEAREST:
        block += b"".join(struct.pack("<II", *e.nearest) for e in area.edges)
    if area.flags & AREA_DELAYS:
        block += b"".join(struct.pack("<H", d) for e in area.edges for d in e.delays)
    if area.patch:
        area.patch(block)
    return bytes(block), n, l_count, s_bytes


AREA_FIELDS = [
    ("CODE", "WORD"), ("NAME", "STRING"), ("FLAGS", "WORD"), ("MAPINAME", "STRING"),
    ("RECOUNT", "DOUBLE"), ("COUNTRYCODE", "DWORD"), ("MRFPOS", "DWORD"),
    ("MARGINLEFT", "INT"), ("MARGINTOP", "INT"), ("MARGINRIGHT", "INT"), ("MARGINBOTTOM", "INT"),
    ("N_EDGES", "INT"), ("N_EDGECONNECTIONS", "INT"), ("N_EDGESHAPE", "INT"), ("N_BORDEREDGES", "INT"),
    ("BORDERSTRUCTURES", "BINARY"),
]

DEFAULT_ROADS = [(1, " D\u00e1lnice ", 0xFFFFFFFF), (2, "Silnice I. t\u0159\u00eddy", 50000),
                 (3, "Ulice", 2000), (1, "Duplicitn\u00ed", 7)]
DEFAULT_SPEEDS = [(0, "Pomal\u00e1", 30), (1, "St\u0159edn\u00ed", 50), (2, "Rychl\u00e1", 90)]
DEFAULT_COUNTRIES = [(1, "  \u010cesko "), (2, "Slovensko")]


def write_network(directory, name, areas, version=2, roads=DEFAULT_ROADS, speeds=DEFAULT_SPEEDS,
                  countries=DEFAULT_COUNTRIES, edge_names=None, edge_fields=None):
    """Writes DIR/NAME.mrf and the five tables; returns the main file's path."""
    base = os.path.join(directory, name)
    main = bytearray(SIGNATURE + struct.pack("<I", version))
    rows = []
    for a in areas:
        block, n, l_count, s_bytes = area_block(a)
        pos = len(main)
        main += block
        border = b"".join(struct.pack("<HIHii", b[0], b[1], 0, b[2], b[3]) for b in a.borders)
        values = {
            "CODE": a.code, "NAME": a.name, "FLAGS": a.flags, "MAPINAME": a.mapiname,
            "RECOUNT": a.recount, "COUNTRYCODE": a.country, "MRFPOS": pos,
            "MARGINLEFT": a.margins[0], "MARGINTOP": a.margins[1], "MARGINRIGHT": a.margins[2],
            "MARGINBOTTOM": a.margins[3], "N_EDGES": n, "N_EDGECONNECTIONS": l_count,
            "N_EDGESHAPE": s_bytes, "N_BORDEREDGES": len(a.borders), "BORDERSTRUCTURES": border,
        }
        values.update(a.fields)
        rows.append(tuple(values[f] for f, _ in AREA_FIELDS))
    with open(base + ".mrf", "wb") as f:
        f.write(main)
    blokdb.write_table(base + ".abd", AREA_FIELDS, rows)
    blokdb.write_table(base + ".cbd", [("CODE", "DWORD"), ("NAME", "STRING")], countries)
    blokdb.write_table(base + ".rbd", [("CODE", "DWORD"), ("NAME", "STRING"), ("MAXDISTANCE", "DWORD")], roads)
    blokdb.write_table(base + ".sbd", [("CODE", "DWORD"), ("NAME", "STRING"), ("DEFAULTSPEED", "DWORD")], speeds)
    names = edge_names or {}
    edge_rows = []
    for a in areas:
        for e in a.edges:
            edge_rows.append((e.code, names.get(e.code, "Silnice %d" % e.code), a.code))
    if edge_fields is None:
        blokdb.write_table(base + ".ebd", [("CODE", "DWORD"), ("NAME", "STRING"), ("AREA", "WORD")],
                           edge_rows, indexes=["CODE"])
    else:
        keep = [i for i, (f, _) in enumerate([("CODE", "DWORD"), ("NAME", "STRING"), ("AREA", "WORD")])
                if f in edge_fields]
        fields = [[("CODE", "DWORD"), ("NAME", "STRING"), ("AREA", "WORD")][i] for i in keep]
        blokdb.write_table(base + ".ebd", fields, [tuple(r[i] for i in keep) for r in edge_rows],
                           indexes=["CODE"])
    return base + ".mrf"


def write_header(path, data):
    with open(path, "wb") as f:
        f.write(data)


def headers(directory):
    ok = SIGNATURE + struct.pack("<I", 2)
    write_header(os.path.join(directory, "header_v2.mrf"), ok)
    write_header(os.path.join(directory, "header_v1.mrf"), SIGNATURE + struct.pack("<I", 1))
    write_header(os.path.join(directory, "header_v3.mrf"), SIGNATURE + struct.pack("<I", 3))
    write_header(os.path.join(directory, "header_33.mrf"), ok[:33])
    changed = bytearray(ok)
    changed[5] ^= 0x01
    write_header(os.path.join(directory, "header_onebyte.mrf"), bytes(changed))
    write_header(os.path.join(directory, "header_utf8.mrf"),
                 "Main RoutePlanner File \u00a9Lomaxa".encode("utf-8") + struct.pack("<I", 2))
    write_header(os.path.join(directory, "header_case.mrf"),
                 "main routeplanner file \u00a9lomaxa".encode("cp1250") + struct.pack("<I", 2))


def basic_areas():
    """Areas of the query tests.

    Area 1 (nearest objects and delays): edges 100, 200, 300.
      100: (0,0)->(10,0)->(10,5); end->200 start (permitted), end->300 end (prohibited),
           start->border 0 (permitted), end->100 start (permitted U-turn)
      200: the single point (20,20); no links
      300: special edge; start->100 start
    Area 2 (no sections): edges 1000, 2000, 2000 links to 1000.
    Area 3 (delays only): edge 5000 with two links with delays 7 and 9.
    Area 4: no edges.  Area 5: one edge 42.  Area 6: twice, the later record named "Druha".
    """
    a1 = Area(1, [
        Edge(100, [(0, 0), (10, 0), (10, 5)],
             links=[link(1, 0, 1, 1), link(1, 1, 0, 2), link(0, 0, 1, 0, border=True), link(1, 0, 1, 0)],
             flags=BOTH_WAYS | road_class(1) | speed_category(2), length=15,
             nearest=(11, 12), delays=[3, 4, 5, 6]),
        Edge(200, [(20, 20)], flags=BOTH_WAYS | road_class(2) | speed_category(1), length=0, nearest=(21, 22)),
        Edge(300, [(10, 5), (-20, 5)], links=[link(0, 0, 1, 0)],
             flags=BOTH_WAYS | SPECIAL | road_class(1), nearest=(0xFFFFFFFF, 32), delays=[8]),
    ], flags=AREA_NEAREST | AREA_DELAYS, name="  St\u0159ed ", mapiname=" MAPA1 ",
        borders=[(2, 1000, 50, 60)], margins=(-5, -6, 70, 80), recount=0.5, country=2)
    a2 = Area(2, [
        Edge(1000, [(50, 60), (60, 60)], links=[link(1, 0, 1, 1)], flags=BOTH_WAYS | road_class(3)),
        Edge(2000, [(60, 60), (70, 60)], links=[link(0, 1, 1, 0)], flags=0x1000 | road_class(9)),
    ])
    a3 = Area(3, [
        Edge(5000, [(0, 0), (1, 1)], links=[link(1, 0, 1, 0), link(0, 1, 0, 0)], delays=[7, 9]),
    ], flags=AREA_DELAYS)
    a4 = Area(4, [])
    a5 = Area(5, [Edge(42, [(1, 2), (3, 4)])])
    a6a = Area(6, [Edge(60, [(0, 0), (1, 0)])], name="Prvni")
    a6b = Area(6, [Edge(61, [(0, 0), (2, 0)]), Edge(62, [(2, 0), (3, 0)])], name="Druha")
    return [a1, a2, a3, a4, a5, a6a, a6b]


def negative_areas():
    """Two good areas (1 and 2) and one damaged area per check; the code names the damage."""
    good = basic_areas()[:2]

    def two(code, **kw):
        return Area(code, [Edge(code * 10 + 1, [(0, 0), (1, 0)], links=[link(1, 0, 1, 1)]),
                           Edge(code * 10 + 2, [(1, 0), (2, 0)])], **kw)

    def set_u32(offset, value):
        return lambda b: b.__setitem__(slice(offset, offset + 4), struct.pack("<I", value))

    bad = [
        two(10, fields={"N_EDGES": 5000}),                                   # more than 4096 edges
        Area(11, [Edge(111, [(0, 0), (1, 0)], links=[link(1, 0, 1, 7)]), Edge(112, [(1, 0)])]),  # index
        Area(12, [Edge(121, [(0, 0), (1, 0)], links=[link(1, 0, 1, 3, border=True)])],
             borders=[(1, 100, 0, 0)]),                                      # border index
        Area(13, [Edge(131, [(0, 0), (1, 0)], links=[link(1, 0, 1, 0)] * 65)]),  # 65 links
        two(14, borders=[(1, 100, 0, 0)], fields={"N_BORDEREDGES": 3}),      # short border section
        two(15, fields={"MRFPOS": 0x7FFFFFF0}),                             # outside the file
        two(16, patch=set_u32(12 + 20, 0)),                                  # link offsets go back
        two(17, patch=set_u32(16 + 40, 9999)),                               # closing shape offset
        two(18, fields={"N_EDGESHAPE": 100000}),                             # sections beyond the file
        two(19, fields={"N_EDGES": -1}),                                     # negative count
        Area(20, [Edge(201, [(0, 0), (1, 0)]), Edge(202, [(1, 0)])],
             patch=lambda b: (b.__setitem__(slice(16 + 20, 20 + 20), struct.pack("<I", 3 * 20 + 9)),)),  # odd shape
    ]
    return good + bad


def two_edge_area():
    return [Area(7, [
        Edge(701, [(100, 200), (110, 195), (120, 195)], links=[link(1, 0, 1, 1), link(0, 1, 0, 0, border=True)],
             flags=BOTH_WAYS | road_class(2) | speed_category(1) | 0x4, length=21, nearest=(5, 6), delays=[12, 0]),
        Edge(702, [(120, 195), (120, 295)], links=[link(0, 1, 1, 0)],
             flags=0x1000 | road_class(3) | 0x10, length=100, nearest=(0xFFFFFFFF, 8), delays=[4]),
    ], flags=AREA_NEAREST | AREA_DELAYS, name="Dvě hrany", borders=[(8, 801, 100, 200)])]


def fixtures(directory):
    os.makedirs(directory, exist_ok=True)
    headers(directory)
    write_network(directory, "basic", basic_areas())
    write_network(directory, "noarea", [Area(1, [Edge(7, [(0, 0)])])], edge_fields=("CODE", "NAME"))
    write_network(directory, "negative", negative_areas())
    write_network(directory, "hash100", [Area(i + 1, []) for i in range(100)])
    write_network(directory, "hash0", [])
    write_network(directory, "twoedge", two_edge_area())


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    args = parser.parse_args(argv)
    fixtures(args.directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes the demo atlas "CzRep" with its route network, postcodes and municipality file.

    demo.py OUTDIR           the demo tree (the repository keeps it in data/): CR_obce.xml and the
                             marker icons (tools/markericons) at the top, everything else under
                             OUTDIR/atlas/ (layout in README)
    demo.py --bench DIR      large variants for benchmarks: a layer of 100,000 objects, 1.7 million
                             postcodes, a raster level of 20,000 x 20,000 pixels

Deterministic: two runs give byte-equal trees. The real part comes from tests/data/osm/bautzen.osm
(© OpenStreetMap contributors, ODbL); the rest is generated from a fixed seed and fictional.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import coords  # noqa: E402
import dbase  # noqa: E402
import demonet  # noqa: E402
import grf  # noqa: E402
import icons  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "markericons"))
import markericons  # noqa: E402
import ldf  # noqa: E402
import osmpatch  # noqa: E402
import pad  # noqa: E402
import pcd  # noqa: E402
import world as worldmod  # noqa: E402
from mkatlas import write_bytes  # noqa: E402

OSM = os.path.join(HERE, "..", "..", "tests", "data", "osm", "bautzen.osm")
ATLAS = "CzRep"
TITLE = "Ukázkový atlas"
ATTRIBUTION = "© OpenStreetMap contributors"
BUS_STOP = 1068041008
WHOLE = [0, 1000]
FIRST_FEATURE_CODE = 200001
FIRST_PATCH_OBJECT = 600001


def rgb(r, g, b):
    """A Windows colour value."""
    return r | g << 8 | b << 16


def box_of(objects):
    xs, ys = [], []
    for o in objects:
        if "points" in o:
            xs += [p[0] for p in o["points"]]
            ys += [p[1] for p in o["points"]]
        elif "rect" in o:
            xs += [o["rect"][0], o["rect"][2]]
            ys += [o["rect"][1], o["rect"][3]]
        else:
            xs.append(o["x"])
            ys.append(o["y"])
    return [min(xs), min(ys), max(xs), max(ys)]


def font(height, weight=400, italic=False):
    return {"height": height, "weight": weight, "italic": italic, "face": "Arial"}


class Codes:
    def __init__(self, first):
        self.next = first

    def __call__(self):
        code = self.next
        self.next += 1
        return code


# -- what the attribute tables rebuild --------------------------------------------------------

def step_text(points, label):
    """Column PART of a line: the steps from vertex to vertex as numbers of one width, then CR LF
    and the label for the labelled variant."""
    steps = [v for a, b in zip(points, points[1:]) for v in (b[0] - a[0], b[1] - a[1])]
    w = max(len(str(v)) for v in steps)
    text = "".join(str(v).rjust(w) for v in steps)
    return text + ("\r\n" + label if label is not None else "")


def table_object(row):
    """The object a table record yields (ID, KOD, X, Y, PAR1, PART), read as the map kit reads it."""
    type_text, kod, x, y, n, part = row
    t = int(type_text, 16) if type_text else 0
    if t & 0xF000 not in (0x3000, 0x4000) or n < (1 if t & 0xF000 == 0x3000 else 2):
        return None
    part = part.rstrip(" ")
    labelled = t & 0x0F00 == 0x100
    head = part.split("\r\n", 1)[0] if labelled else part
    w = len(head) // (2 * n)
    nums = [int(part[i * w:(i + 1) * w]) for i in range(2 * n)]
    pts = [[x, y]]
    for k in range(n):
        pts.append([pts[-1][0] + nums[2 * k], pts[-1][1] + nums[2 * k + 1]])
    obj = {"type": t, "code": kod, "points": pts}
    if labelled and 2 * w * n + 2 <= len(part):
        obj["label"] = part[2 * w * n + 2:][:256]
    return obj


# -- the real patch ------------------------------------------------------------------------------

PATCH_ROAD_TYPES = {"motorway": (0x3100, "dálnice"), "motorway_link": (0x3001, "nájezd"),
                    "primary": (0x3102, "silnice 1. třídy"), "unclassified": (0x3103, "silnice"),
                    "residential": (0x3104, "ulice"), "service": (0x3005, "účelová komunikace"),
                    "track": (0x3006, "polní cesta"), "cycleway": (0x3007, "cyklostezka")}


def patch_layers(patch, folder):
    """The extension set: the patch's roads (with the table that rebuilds them), areas, railway,
    points and texts."""
    codes = Codes(FIRST_PATCH_OBJECT)
    osm_objects = []
    rows = []
    for way in patch.road_ways():
        t, _ = PATCH_ROAD_TYPES[way.highway]
        pts = [patch.xy(r) for r in way.refs]
        label = way.label if t & 0x0F00 == 0x100 else None
        if t & 0x0F00 == 0x100 and not label:
            t &= ~0x0F00
            label = None
        code = codes()
        osm_objects.append((code, "way", way.id))
        if len(pts) < 2:
            continue
        rows.append(["%X" % t, code, pts[0][0], pts[0][1], len(pts) - 1, step_text(pts, label)])
    table = {"fields": [{"name": "ID", "type": "C", "length": 4}, {"name": "KOD", "type": "N", "length": 8},
                        {"name": "X", "type": "N", "length": 8}, {"name": "Y", "type": "N", "length": 8},
                        {"name": "PAR1", "type": "N", "length": 5}, {"name": "PART", "type": "M"}],
             "records": rows}
    dbf, dbt = dbase.dbf_bytes(table)
    write_bytes(os.path.join(folder, "bzsilnic.dbf"), dbf)
    write_bytes(os.path.join(folder, "bzsilnic.dbt"), dbt)
    roads = [o for o in (table_object(r) for r in rows) if o]
    write_bytes(os.path.join(folder, "bzsilnic.grf"), grf.grf_bytes(roads))

    areas, rails, points, texts = [], [], [], []
    area_types = {"building": 0x4100, "landuse": 0x4001, "natural": 0x4002, "leisure": 0x4003}
    for way in patch.ways:
        if way.highway:
            continue
        pts = [patch.xy(r) for r in way.refs]
        if way.tags.get("railway"):
            code = codes()
            osm_objects.append((code, "way", way.id))
            rails.append({"type": 0x3100, "code": code, "points": pts, "label": way.label})
            continue
        kind = next((k for k in area_types if k in way.tags), None)
        if kind and way.closed:
            code = codes()
            osm_objects.append((code, "way", way.id))
            t = area_types[kind]
            if way.tags.get("natural") == "water":
                t = 0x4004
            obj = {"type": t, "code": code, "points": pts}
            if t == 0x4100:
                obj["label"] = way.tags.get("name") or way.tags.get("addr:housenumber", "")
            areas.append(obj)
    node_types = {"bus_stop": 0x1100, "crossing": 0x1001, "milestone": 0x1002, "motorway_junction": 0x1101}
    for node in sorted(patch.tagged_nodes(), key=lambda n: n.id):
        kind = node.tags.get("highway") or node.tags.get("barrier")
        t = node_types.get(kind, 0x1003)
        code = codes()
        osm_objects.append((code, "node", node.id))
        points.append({"type": t, "code": code, "x": node.x, "y": node.y})
        if node.tags.get("name"):
            texts.append({"type": 0x5001, "code": code, "x": node.x + 2, "y": node.y - 2, "angle": 90,
                          "label": node.tags["name"]})
    left = min(n.x for n in patch.nodes.values())
    bottom = max(n.y for n in patch.nodes.values())
    texts.append({"type": 0x5000, "code": codes(), "x": left, "y": bottom + 6, "angle": 90, "label": ATTRIBUTION})
    files = {"bzplochy": areas, "bzzelez": rails, "bzbody": points, "bzpopis": texts}
    for name, objs in files.items():
        write_bytes(os.path.join(folder, name + ".grf"), grf.grf_bytes(objs))

    def layer(name, lid, fname, objs, types, table="", zoom=(0, 400)):
        return {"name": name, "id": lid, "table": table, "flags": 2,
                "files": [{"name": fname, "zoom": list(zoom), "box": box_of(objs)}], "types": types}

    line = lambda code, name, inner, width, casing=0, outer=None, pattern=1: {  # noqa: E731
        "code": code, "name": name, "style_word": pattern,
        "style": {"inner": inner, "outer": outer if outer is not None else inner, "width": width, "casing": casing}}
    area = lambda code, name, fill, pattern=1, outline=None: {  # noqa: E731
        "code": code, "name": name, "style_word": pattern,
        "style": {"fill": fill, "outline": outline if outline is not None else fill, "width": 1}}
    road_types = [line(0x3100, "dálnice", rgb(255, 160, 64), 7, 2, rgb(160, 60, 0)),
                  line(0x3001, "nájezd", rgb(255, 200, 120), 4, 1, rgb(160, 60, 0)),
                  line(0x3102, "silnice 1. třídy", rgb(255, 230, 80), 5, 1, rgb(120, 100, 0)),
                  line(0x3103, "silnice", rgb(255, 255, 255), 3, 1, rgb(90, 90, 90)),
                  line(0x3104, "ulice", rgb(255, 255, 255), 3, 1, rgb(120, 120, 120)),
                  line(0x3004, "ulice bez názvu", rgb(255, 255, 255), 2),
                  line(0x3005, "účelová komunikace", rgb(200, 200, 200), 2),
                  line(0x3006, "polní cesta", rgb(150, 110, 60), 1, pattern=2),
                  line(0x3007, "cyklostezka", rgb(0, 120, 255), 1, pattern=3)]
    desc = {"title": "Bautzen (OpenStreetMap)", "kind": 5, "atlas": ATLAS, "map_code": "CZREP", "layers": [
        layer("Bautzen - silnice", "bz_silnic", "bzsilnic", roads, road_types, table="bzsilnic"),
        layer("Bautzen - plochy", "bz_plochy", "bzplochy", areas,
              [area(0x4100, "budova", rgb(200, 160, 150)), area(0x4001, "využití území", rgb(230, 240, 200)),
               area(0x4002, "křoviny", rgb(180, 220, 160), 6), area(0x4003, "sportoviště", rgb(200, 240, 220)),
               area(0x4004, "voda", rgb(150, 200, 255))]),
        layer("Bautzen - železnice", "bz_zelez", "bzzelez", rails,
              [line(0x3100, "zrušená trať", rgb(90, 90, 90), 2, pattern=2)]),
        layer("Bautzen - body", "bz_body", "bzbody", points,
              [{"code": 0x1100, "name": "zastávka", "style_word": 4},
               {"code": 0x1101, "name": "sjezd", "style_word": 5},
               {"code": 0x1001, "name": "přechod", "style": {"colour": rgb(0, 0, 0), "radius": 2}},
               {"code": 0x1002, "name": "kilometrovník", "style": {"colour": rgb(120, 0, 0), "radius": 2}},
               {"code": 0x1003, "name": "ostatní", "style": {"colour": rgb(90, 90, 90), "radius": 2}}]),
        layer("Bautzen - popis", "bz_popis", "bzpopis", texts,
              [{"code": 0x5000, "name": "atribuce", "style": {"colour": rgb(60, 60, 60), "font": font(7)}},
               {"code": 0x5001, "name": "název", "style": {"colour": rgb(0, 0, 120), "font": font(8, 700)}}],
              zoom=WHOLE),
    ]}
    return desc, roads, osm_objects


# -- the generated world on the map --------------------------------------------------------------

def blob(rng, cx, cy, radius, n):
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        r = radius * rng.uniform(0.7, 1.15)
        pts.append([int(round(cx + r * math.cos(a))), int(round(cy + r * math.sin(a)))])
    return pts + [pts[0]]


def world_features(world, net, rng):
    codes = Codes(FIRST_FEATURE_CODE)
    left, top, right, bottom = worldmod.EXTENT
    f = {}
    border = []
    for x in range(left + 60, right - 59, 300):
        border.append([x, top + 60 + rng.randint(-30, 30)])
    for y in range(top + 60, bottom - 59, 300):
        border.append([right - 60 + rng.randint(-30, 30), y])
    for x in range(right - 60, left + 59, -300):
        border.append([x, bottom - 60 + rng.randint(-30, 30)])
    for y in range(bottom - 60, top + 59, -300):
        border.append([left + 60 + rng.randint(-30, 30), y])
    f["hranice"] = [{"type": 0x3000, "code": codes(), "points": border + [border[0]]}]

    towns = world.towns
    districts = []
    for d, seat in enumerate(world.seats):
        members = [t for t in towns if t["district"] == d]
        xs, ys = [t["x"] for t in members], [t["y"] for t in members]
        l, t_, r, b = min(xs) - 250, min(ys) - 250, max(xs) + 250, max(ys) + 250
        c = 120
        ring = [[l + c, t_], [r - c, t_], [r, t_ + c], [r, b - c], [r - c, b], [l + c, b], [l, b - c], [l, t_ + c]]
        districts.append((towns[seat]["name"], ring + [ring[0]]))
    f["okresy"] = [{"type": 0x3000, "code": codes(), "points": ring} for _, ring in districts]
    f["uzemc"] = [{"type": 0x4100, "code": codes(), "points": ring, "label": "Okres " + name}
                  for name, ring in districts]

    order = sorted(towns, key=lambda t: (t["x"], t["name"]))
    rail = [[t["x"] + 40, t["y"] - 40] for t in order[::7]]
    f["zelez"] = [{"type": 0x3000, "code": codes(), "points": rail}]

    a, b = net.ferry_towns
    mx, my = (a["x"] + b["x"]) // 2, (a["y"] + b["y"]) // 2
    lake = blob(rng, mx, my, 170, 44)
    river = [[left + 80, my - 600]]
    while river[-1][0] < mx - 200:
        river.append([river[-1][0] + rng.randint(150, 260), river[-1][1] + rng.randint(-60, 110)])
    river.append([mx - 150, my])
    f["vodst"] = [{"type": 0x3100, "code": codes(), "points": river, "label": "Struha"},
                  {"type": 0x4100, "code": codes(), "points": lake, "label": "Velký rybník"},
                  {"type": 0x5000, "code": codes(), "x": river[len(river) // 2][0], "y": river[len(river) // 2][1] - 12,
                   "angle": 180, "label": "Struha"}]
    forests = []
    for k in range(9):
        cx, cy = rng.randint(left + 400, right - 400), rng.randint(top + 400, bottom - 400)
        forests.append({"type": 0x4000, "code": codes(), "points": blob(rng, cx, cy, rng.randint(90, 220),
                                                                      48 if k == 0 else rng.randint(10, 30))})
    f["lesni"] = forests
    f["ekolo"] = [{"type": 0x4000, "code": codes(), "points": blob(rng, t["x"] + 300, t["y"] - 250, 200, 16)}
                  for t in order[3::17]]
    return f


def town_point_type(t):
    return 0x1001 if t["population"] >= 4000 else 0x1000


def world_layers(world, net, folders, rng):
    """The main set with its graphic files (data folder) and the street group file (common folder)."""
    data, common = folders["data"], folders["common"]
    f = world_features(world, net, rng)
    towns = [net.bautzen] + world.towns
    files = {}
    files["hranice"] = f["hranice"]
    by_class = {}
    for r in world.roads:
        if r["kind"] != worldmod.CITY:
            by_class.setdefault(r["class"], []).append(r)
    major, minor = [], []
    for cls in sorted(by_class):
        for r in by_class[cls]:
            t = (0x3100 + cls) if cls < 8 else 0x3008
            obj = {"type": t, "code": r["code"], "points": [list(p) for p in r["points"]], "label": r["name"]}
            if cls == 8:
                obj = {"type": t, "code": r["code"], "points": obj["points"]}
            (major if cls <= 3 or cls == 8 else minor).append(obj)
    files["komun_h"], files["komun_l"] = major, minor
    files["sidla"] = [{"type": town_point_type(t), "code": t["kod"], "x": t["x"], "y": t["y"]} for t in towns]
    files["sidla_t"] = [{"type": 0x5000, "code": t["kod"], "x": t["x"], "y": t["y"] + 16,
                         "angle": 180 if n % 8 == 7 else 90, "label": t["name"]} for n, t in enumerate(towns)]
    for key in ("zelez", "ekolo", "vodst", "okresy", "uzemc", "lesni"):
        files[key] = f[key]
    routing = [{"type": 0x3000, "code": e["code"], "points": e["shape"]} for e in sorted(net.edges, key=lambda e: e["code"])]
    files["routing"] = routing
    for name, objs in files.items():
        write_bytes(os.path.join(data, name + ".grf"), grf.grf_bytes(objs))

    members = []
    street_files = []
    for t in world.towns:
        objs = [{"type": 0x3100, "code": r["code"], "points": [list(p) for p in r["points"]], "label": r["name"]}
                for r in world.roads if r["kind"] == worldmod.CITY and r["town"] is t]
        members.append((t["member"], grf.grf_bytes(objs)))
        street_files.append({"name": t["member"].lower(), "zoom": [0, 200], "box": box_of(objs)})
    write_bytes(os.path.join(common, "ulice.grg"), grf.grg_bytes(members))

    def gfile(name, zoom=WHOLE):
        return {"name": name, "zoom": list(zoom), "box": box_of(files[name])}

    def line(code, name, colour, width, casing=0, outer=None, pattern=1, display=WHOLE, scale=100):
        return {"code": code, "name": name, "style_word": pattern, "display": list(display),
                "style": {"inner": colour, "outer": outer if outer is not None else colour, "scale": scale,
                          "width": width, "casing": casing}}

    def area(code, name, fill, pattern=1, outline=None, display=WHOLE):
        return {"code": code, "name": name, "style_word": pattern, "display": list(display),
                "style": {"fill": fill, "outline": outline if outline is not None else fill, "width": 1}}

    road_styles = [(rgb(255, 140, 40), 8, 2, rgb(140, 50, 0)), (rgb(255, 170, 80), 7, 2, rgb(140, 60, 0)),
                   (rgb(255, 220, 60), 6, 1, rgb(120, 90, 0)), (rgb(255, 240, 120), 5, 1, rgb(120, 100, 0)),
                   (rgb(255, 255, 160), 4, 1, rgb(110, 110, 60)), (rgb(255, 255, 255), 3, 1, rgb(110, 110, 110)),
                   (rgb(230, 230, 230), 2, 0, None)]
    road_types = [line(0x3100 + c, worldmod.ROAD_CLASSES[c], *road_styles[c], display=[0, 1000 if c <= 3 else 500],
                       scale=110) for c in range(7)]
    road_types.append(line(0x3008, "přívoz", rgb(0, 90, 200), 2, pattern=2))
    layers = [
        {"name": "Hranice ČR", "id": "Hranice", "flags": 2, "files": [gfile("hranice")],
         "types": [line(0x3000, "státní hranice", rgb(150, 0, 150), 3, pattern=4)]},
        {"name": "Komunikace ČR", "id": "Cr_komun", "flags": 2,
         "files": [gfile("komun_h"), gfile("komun_l", (0, 500))], "types": road_types},
        {"name": "Obce ČR", "id": "Sidla", "table": "sidla", "flags": 0x82,
         "files": [gfile("sidla"), gfile("sidla_t", (0, 700))],
         "types": [{"code": 0x1000, "name": "obec", "style": {"colour": rgb(200, 0, 0), "scale": 120, "radius": 3}},
                   {"code": 0x1001, "name": "město", "style": {"colour": rgb(200, 0, 0), "scale": 120, "radius": 5}},
                   {"code": 0x5000, "name": "název obce", "style_word": 1,
                    "style": {"colour": rgb(0, 0, 0), "scale": 110, "font": font(9, 700)}}]},
        {"name": "Železnice", "id": "Cr_zelez", "flags": 2, "files": [gfile("zelez")],
         "types": [line(0x3000, "trať", rgb(0, 0, 0), 2, pattern=2)]},
        {"name": "Ochrana přírody", "id": "Cr_ekolo", "flags": 2, "files": [gfile("ekolo")],
         "types": [area(0x4000, "chráněné území", rgb(0, 150, 0), 4, rgb(0, 110, 0))]},
        {"name": "Vodstvo", "id": "Cr_vodst", "flags": 2, "files": [gfile("vodst")],
         "types": [line(0x3100, "řeka", rgb(60, 130, 230), 3), area(0x4100, "rybník", rgb(150, 200, 255)),
                   {"code": 0x5000, "name": "název řeky",
                    "style": {"colour": rgb(20, 70, 180), "font": font(8, italic=True)}}]},
        {"name": "Okresy", "id": "Cr_hrani", "flags": 2, "files": [gfile("okresy")],
         "types": [line(0x3000, "hranice okresu", rgb(120, 0, 120), 1, pattern=5)]},
        {"name": "Územní členění", "id": "Cr_uzemc", "flags": 2, "files": [gfile("uzemc")],
         "types": [area(0x4100, "okres", rgb(250, 240, 200), 0, rgb(200, 170, 100))]},
        {"name": "Lesy", "id": "Cr_lesni", "flags": 2, "files": [gfile("lesni")],
         "types": [area(0x4000, "les", rgb(170, 220, 150))]},
        {"name": "Ulice", "id": "ulice", "group": "ulice", "flags": 2, "files": street_files,
         "types": [line(0x3100, "ulice", rgb(255, 255, 255), 3, 1, rgb(120, 120, 120), display=[0, 200])]},
        {"name": "Silnice", "id": "Routing", "flags": 1, "files": [gfile("routing")],
         "types": [line(0x3000, "úsek sítě", rgb(255, 0, 0), 3)]},
    ]
    return {"title": TITLE, "kind": 1, "extent": list(worldmod.EXTENT), "metres_per_unit": 10.0,
            "background": rgb(250, 248, 240), "map_code": "CZREP", "layers": layers}


# -- the module set: icons and the raster ----------------------------------------------------------

ICON_COLOURS = [(220, 0, 0), (0, 90, 200), (120, 60, 0), (0, 140, 60), (240, 180, 0), (160, 0, 160)]
ICON_NAMES = ["čerpací stanice", "pošta", "kostel", "nemocnice", "zastávka", "sjezd"]


def icon_picture(k):
    """Icon k: a coloured shape with a dark rim, transparent around it."""
    rows = []
    for y in range(16):
        row = ""
        for x in range(16):
            dx, dy = x - 7.5, y - 7.5
            if k % 3 == 0:
                inside, rim = dx * dx + dy * dy <= 49, dx * dx + dy * dy > 30
            elif k % 3 == 1:
                inside, rim = max(abs(dx), abs(dy)) <= 7, max(abs(dx), abs(dy)) > 5.5
            else:
                inside, rim = abs(dx) + abs(dy) <= 8, abs(dx) + abs(dy) > 6.5
            row += ("k" if rim else "c") if inside else "."
        rows.append(row)
    return {"palette": {"c": list(ICON_COLOURS[k]), "k": [30, 30, 30]}, "rows": rows}


def relief_level(width, height, seed):
    rng = random.Random(seed)
    hills = [(rng.random(), rng.random(), rng.uniform(0.05, 0.2)) for _ in range(12)]
    pixels = bytearray(width * height)
    for y in range(height):
        v = y / height
        for x in range(width):
            u = x / width
            h = sum(math.exp(-((u - a) ** 2 + (v - b) ** 2) / (r * r)) for a, b, r in hills)
            pixels[y * width + x] = min(255, int(h * 90))
    return {"width": width, "height": height, "pixels": pixels}


def relief_palette():
    return [[int(235 - 0.3 * i), int(240 - 0.5 * i), int(220 - 0.7 * i)] for i in range(256)]


def module_layers(world, folder):
    rng = random.Random(worldmod.SEED + 1)
    codes = Codes(300001)
    points = []
    for t in world.towns:
        for k in range(4):
            if rng.random() < 0.35:
                points.append({"type": 0x1100 + k, "code": codes(), "x": t["x"] + rng.randint(-30, 30),
                               "y": t["y"] + rng.randint(-30, 30)})
    points.sort(key=lambda p: (p["type"], p["code"]))
    write_bytes(os.path.join(folder, "ikony.grf"), grf.grf_bytes(points))
    raster = [{"type": 0x2300, "code": codes(), "rect": list(worldmod.EXTENT), "label": "relief"}]
    write_bytes(os.path.join(folder, "rastr.grf"), grf.grf_bytes(raster))
    levels = [relief_level(300 >> i, 200 >> i, worldmod.SEED) for i in range(3)]
    write_bytes(os.path.join(folder, "relief.pad"), pad.pad_bytes({"palette": relief_palette(), "levels": levels}))
    return {"title": "Moduly ukázkového atlasu", "kind": 10, "atlas": ATLAS, "map_code": "CZREP", "layers": [
        {"name": "Body zájmu", "id": "ikony", "flags": 2,
         "files": [{"name": "ikony", "zoom": [0, 400], "box": box_of(points)}],
         "types": [{"code": 0x1100 + k, "name": ICON_NAMES[k], "style_word": k} for k in range(4)]},
        {"name": "Reliéf", "id": "rastr", "flags": 2,
         "files": [{"name": "rastr", "zoom": WHOLE, "box": list(worldmod.EXTENT)}],
         "types": [{"code": 0x2300, "name": "reliéf"}]},
    ]}


# -- tables, postcodes, municipalities --------------------------------------------------------

def postcodes(towns):
    used, out = set(), []
    for n, t in enumerate(towns):
        if t["name"] == "Bautzen":
            code = "BZ1 1AA"
        else:
            words = [w for w in worldmod.ascii_name(t["name"]).upper().split() if w not in ("U", "NAD", "POD")]
            letters = (words[0][0] + (words[1][0] if len(words) > 1 else words[0][1]))
            k = 1
            while True:
                code = "%s%d %d%s" % (letters, t["district"] + 1, k, "AB"[n % 2] + chr(65 + n % 26))
                if code not in used:
                    break
                k += 1
        used.add(code)
        phi, lam = coords.from_internal(t["x"], t["y"])
        e, nn = coords.to_national_grid(phi, lam)
        t["postcode"] = code
        out.append({"postcode": code, "x": e, "y": nn})
    out.append({"postcode": "ZZ99 9ZZ", "x": None, "y": None})
    return out


def municipality_file(towns):
    lines = ['<?xml version="1.0" encoding="windows-1250"?>', "<Obce>"]
    for n, t in enumerate(towns, 1):
        # the municipality file writes postal codes as "NNN NN"
        psc = t["psc"][:3] + " " + t["psc"][3:]
        lines.append('<Obec klic="%d" Nazev="%s" X="%d" Y="%d" Okres="%s" PSC="%s" LXkod="%d" Obyvatele="%d"/>'
                     % (n, t["name"], t["x"], t["y"], t["okres"], psc, t["kod"], t["population"]))
    lines.append("</Obce>")
    return ("\r\n".join(lines) + "\r\n").encode("cp1250")


def sidla_table(towns):
    return dbase.dbf_bytes({"fields": [{"name": "KOD", "type": "N", "length": 8}, {"name": "X", "type": "N", "length": 8},
                                       {"name": "Y", "type": "N", "length": 8},
                                       {"name": "NAZEV", "type": "C", "length": 40},
                                       {"name": "PSC", "type": "C", "length": 5}],
                            "records": [[t["kod"], t["x"], t["y"], t["name"], t["psc"]] for t in towns]})[0]


# -- the whole tree --------------------------------------------------------------------------------

def build(outdir):
    atlas = os.path.join(outdir, "atlas")
    folders = {k: os.path.join(atlas, *p) for k, p in {
        "cfg": ("czrep", "cfg"), "data": ("czrep", "data"), "ext": ("czrep", "ext"), "mod": ("czrep", "mod"),
        "common": ("common",), "afd": ("czrep", "afd"), "net": ("czrep", "net"), "icons": ("icons",)}.items()}
    for f in folders.values():
        os.makedirs(f, exist_ok=True)
    patch = osmpatch.Patch(OSM)
    world = worldmod.World()
    stop = patch.nodes[BUS_STOP]
    bautzen = {"name": "Bautzen", "x": stop.x, "y": stop.y, "kod": worldmod.FIRST_TOWN_CODE, "population": 38000,
               "okres": "Bautzen", "psc": "02625", "district": 0, "member": "Bautzen"}
    rng = random.Random(worldmod.SEED + 2)
    for t in world.towns:
        t["okres"] = world.towns[world.seats[t["district"]]]["name"]
        t["psc"] = "%d%02d%02d" % (3 + t["district"], rng.randint(1, 99), rng.randint(1, 99))
    towns = [bautzen] + world.towns

    net = demonet.DemoNetwork(patch, world)
    net.bautzen = bautzen
    desc = net.description()
    net.write(os.path.join(folders["net"], "czrep.mrf"))
    routes = demonet.expected_routes(net, desc)
    write_bytes(os.path.join(folders["net"], "routes.json"),
                (json.dumps(routes, ensure_ascii=False, indent=1) + "\n").encode("utf-8"))

    ext_desc, _, osm_objects = patch_layers(patch, folders["ext"])
    lines = ["# edge or object code\tOSM element\tOSM id\tfirst node\tlast node"]
    lines += ["%d\tway\t%d\t%d\t%d" % m for m in net.osm_map]
    lines += ["%d\t%s\t%d" % m for m in osm_objects]
    write_bytes(os.path.join(folders["net"], "osmmap.txt"), ("\n".join(lines) + "\n").encode("utf-8"))
    write_bytes(os.path.join(folders["cfg"], "01bautzen.ldf"), ldf.ldf_bytes(ext_desc))
    main_desc = world_layers(world, net, folders, random.Random(worldmod.SEED + 3))
    write_bytes(os.path.join(folders["cfg"], "01czrep.ldf"), ldf.ldf_bytes(main_desc))
    write_bytes(os.path.join(folders["data"], "01moduly.ldf"), ldf.ldf_bytes(module_layers(world, folders["mod"])))
    write_bytes(os.path.join(folders["data"], "sidla.dbf"), sidla_table(towns))

    write_bytes(os.path.join(folders["afd"], "pcd.pcd"), pcd.pcd_bytes(postcodes(towns)))
    write_bytes(os.path.join(atlas, "czrep", "icons.bmp"),
                icons.strip_bytes({"icons": [icon_picture(k) for k in range(len(ICON_COLOURS))]}))
    for name, k in (("start", 3), ("cil", 0), ("zastavka", 4)):
        write_bytes(os.path.join(folders["icons"], name + ".ico"), icons.ico_bytes({"pictures": [icon_picture(k)]}))
    write_bytes(os.path.join(outdir, "CR_obce.xml"), municipality_file(towns))
    # The distribution window's marker icons lie beside the program too.
    markericons.main(["markericons.py", outdir])
    with open(os.path.join(HERE, "atlas-README.md"), "rb") as f:
        write_bytes(os.path.join(atlas, "README.md"), f.read())
    return routes


# -- benchmark variants -----------------------------------------------------------------------------

def bench(outdir):
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(7)
    left, top, right, bottom = worldmod.EXTENT
    objs = [{"type": 0x3000, "code": 1 + k, "points": [[x, y], [x + rng.randint(-40, 40), y + rng.randint(-40, 40)],
                                                        [x + rng.randint(-80, 80), y + rng.randint(-80, 80)]]}
            for k, (x, y) in enumerate((rng.randint(left, right), rng.randint(top, bottom)) for _ in range(100000))]
    write_bytes(os.path.join(outdir, "velka.grf"), grf.grf_bytes(objs))
    write_bytes(os.path.join(outdir, "01velka.ldf"), ldf.ldf_bytes({
        "title": "Velká vrstva", "kind": 1, "extent": list(worldmod.EXTENT), "metres_per_unit": 10.0,
        "map_code": "BENCH", "layers": [{"name": "Velká vrstva", "id": "velka", "flags": 2,
                                         "files": [{"name": "velka", "zoom": WHOLE, "box": box_of(objs)}],
                                         "types": [{"code": 0x3000, "name": "čára",
                                                    "style": {"inner": 0, "width": 1}}]}]}))
    letters = "ABDEFGHJLNPQRSTUWXYZ"

    def records():
        n = 0
        for area in range(400):
            out = letters[area % 20] + letters[area // 20]
            for district in range(1, 10):
                for sector in range(10):
                    for unit in range(48):
                        if n >= 1700000:
                            return
                        n += 1
                        yield {"postcode": "%s%d %d%s%s" % (out, district, sector, letters[unit // 20],
                                                             letters[unit % 20]),
                               "x": 100000 + n % 600000, "y": 100000 + n % 900000}

    recs = list(records())
    with open(os.path.join(outdir, "pcd.pcd"), "wb") as f:
        for chunk in pcd.pcd_chunks(recs):
            f.write(chunk)
    size = 20000
    with open(os.path.join(outdir, "velky.pad"), "wb") as f:
        head = pad.pad_bytes({"palette": relief_palette(), "levels": []})
        f.write(struct_level_head(head, size))
        row = bytes((x * 255 // size) for x in range(size))
        for _ in range(size):
            f.write(row)
    return outdir


def struct_level_head(head, size):
    """The head of a one-level raster of size x size pixels."""
    import struct
    out = bytearray(head)
    struct.pack_into("<I", out, 0, 1)
    struct.pack_into("<ii", out, 8, size, size)
    struct.pack_into("<I", out, 24, size * size)
    return bytes(out) + struct.pack("<III", len(out) + 12, size, size)


def main(argv):
    if len(argv) == 2 and argv[0] == "--bench":
        print(bench(argv[1]))
        return 0
    if len(argv) != 1 or argv[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    routes = build(argv[0])
    print("%s: %d expected routes" % (argv[0], len(routes["cases"])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

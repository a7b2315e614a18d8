"""The demo atlas's route network: the real patch's car roads split at shared nodes, the
generated streets and roads, joined at the patch's road ends, in several areas; and the routes
that the tests expect, found by the independent search of tools/netgen/oracle.py."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "netgen"))
import netgen  # noqa: E402
import oracle  # noqa: E402

import osmpatch  # noqa: E402
import world as worldmod  # noqa: E402

MAP = "CzRep"
RECOUNT = 10.0
PATCH_AREA = 1
FIRST_PATCH_CODE = 1001
FIRST_WORLD_CODE = 100001
AREA_COLUMNS, AREA_ROWS = 3, 2
# expectations: (town percent, consumption) and speeds per parameter set
CAR_SPEEDS = [90, 90, 90, 70, 50, 50]
PARAMETERS = [
    {"speeds": None, "town": 100, "consumption": (100, 100, 100)},
    {"speeds": CAR_SPEEDS, "town": 60, "consumption": (130, 70, 90)},
]


def area_of(x, y):
    left, top, right, bottom = worldmod.EXTENT
    col = min(AREA_COLUMNS - 1, max(0, (x - left) * AREA_COLUMNS // (right - left)))
    row = min(AREA_ROWS - 1, max(0, (y - top) * AREA_ROWS // (bottom - top)))
    return 11 + row * AREA_COLUMNS + col


def dedupe(points):
    out = [points[0]]
    for p in points[1:]:
        if p != out[-1]:
            out.append(p)
    return out


class DemoNetwork:
    def __init__(self, patch, world):
        self.patch, self.world = patch, world
        self.edges = []           # netgen edge descriptions (with "_nodes", "_area")
        self.osm_map = []         # (edge code, way id, first node, last node)
        self.joins = {}           # name of a patch end -> the generated road joined to it
        self._patch_edges()
        self._world_roads()
        self._link()

    # -- the real part
    def _patch_edges(self):
        code = FIRST_PATCH_CODE
        for way, refs in self.patch.road_edges():
            hw = way.highway
            cls, speed, _, city = osmpatch.CAR_ROADS.get(hw, (7, 5, False, False))
            e = {"code": code, "name": way.label, "road": cls, "speed": speed, "dir": way.direction(),
                 "city": city, "closed": hw in osmpatch.CLOSED_ROADS,
                 "shape": [list(p) for p in dedupe([self.patch.xy(r) for r in refs])],
                 "length": self.patch.metres(refs), "links": [],
                 "_nodes": (("o", refs[0]), ("o", refs[-1])), "_area": PATCH_AREA, "_way": way}
            self.edges.append(e)
            self.osm_map.append((code, way.id, refs[0], refs[-1]))
            code += 1

    # -- the generated part
    def _world_roads(self):
        w, patch = self.world, self.patch
        towns = w.towns
        for r in patch.nodes.values():
            w.junctions[("o", r.id)] = (r.x, r.y)
        ends = patch.road_ends()
        by_kind = {}
        for ref, way in sorted(ends.items()):
            x, y = patch.xy(ref)
            by_kind.setdefault(way.highway, []).append((ref, way, x, y))

        def nearest_town(px, py, keep):
            return min((t for t in towns if keep(t)), key=lambda t: (math.hypot(t["x"] - px, t["y"] - py), t["name"]))

        def leads(a, b):
            return (a["kod"] if a else None, b["kod"] if b else None)

        # the motorway: two carriageways in the patch, one two-way road beyond each end
        mw = by_kind["motorway"]
        west = sorted((e for e in mw if e[2] < worldmod.BAUTZEN[0]), key=lambda e: e[0])
        east = sorted((e for e in mw if e[2] >= worldmod.BAUTZEN[0]), key=lambda e: e[0])
        for side, group, dx, pick in (("west", west, -70, min), ("east", east, 70, max)):
            jx = sum(e[2] for e in group) // len(group) + dx
            jy = sum(e[3] for e in group) // len(group) + (-20 if side == "west" else 20)
            j = w.junction(jx, jy)
            for ref, way, x, y in group:
                if ref == way.refs[0]:
                    w.road(j, ("o", ref), 0, "D 4", "forward", bends=0)
                else:
                    w.road(("o", ref), j, 0, "D 4", "forward", bends=0)
            town = pick(towns, key=lambda t: (t["x"], t["name"]))
            self.joins["motorway_" + side] = town
            w.road(j, w.gate(town, (jx, jy)), 0, "D 4", leads=leads(None, town))

        # the other road ends: a road of its own class to the nearest town in its direction
        bz = worldmod.BAUTZEN
        joins = [("primary", 2, "I/96", lambda t: t["y"] < bz[1] - 400),
                 ("unclassified", 4, "II/156", lambda t: t["x"] < bz[0] - 400),
                 ("residential", 5, "III/15610", lambda t: t["x"] > bz[0] + 400),
                 ("track", 6, "Polní cesta", lambda t: t["y"] > bz[1] + 400)]
        for highway, cls, name, keep in joins:
            ref, way, x, y = by_kind[highway][0]
            town = nearest_town(x, y, keep)
            self.joins[highway] = town
            w.road(("o", ref), w.gate(town, (x, y)), cls, name, leads=leads(None, town))

        # roads between towns: the class follows the larger town
        big = sorted(range(len(towns)), key=lambda i: (-towns[i]["population"], i))[:2]
        number = 1
        for i, j in w.town_links():
            a, b = towns[i], towns[j]
            pop = max(a["population"], b["population"])
            cls = 2 if pop >= 15000 else 3 if pop >= 8000 else 4 if pop >= 2500 else 5 if pop >= 1200 else 6
            name = {2: "I/%d", 3: "%d", 4: "II/%d", 5: "III/%d", 6: "Okresní %d"}[cls] % (30 + number)
            number += 1
            w.road(w.gate(a, (b["x"], b["y"])), w.gate(b, (a["x"], a["y"])), cls, name, leads=leads(a, b))
        a, b = towns[big[0]], towns[big[1]]
        w.road(w.gate(a, (b["x"], b["y"])), w.gate(b, (a["x"], a["y"])), 1, "R 35", leads=leads(a, b))

        # the ferry over the lake between two towns that no road joins directly
        linked = {frozenset(p) for p in w.town_links()}
        pairs = [(i, j) for i in range(len(towns)) for j in range(i + 1, len(towns)) if frozenset((i, j)) not in linked]
        i, j = min(pairs, key=lambda p: (abs(math.hypot(towns[p[0]]["x"] - towns[p[1]]["x"],
                                                         towns[p[0]]["y"] - towns[p[1]]["y"]) - 900), p))
        a, b = towns[i], towns[j]
        self.ferry_towns = (a, b)
        self.ferry = w.road(w.gate(a, (b["x"], b["y"])), w.gate(b, (a["x"], a["y"])), 8, "Přívoz",
                            special=worldmod.FERRY_COST, bends=0, leads=leads(a, b))

        code = FIRST_WORLD_CODE
        for r in w.roads:
            pts = dedupe([tuple(p) for p in r["points"]])
            geom = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))
            e = {"code": code, "name": r["name"], "road": r["class"], "speed": worldmod.CLASS_SPEED.get(r["class"], 5),
                 "dir": r["dir"], "city": r.get("city", False), "shape": [list(p) for p in pts],
                 "length": max(1, int(round(geom * RECOUNT))), "links": [],
                 "_nodes": r["nodes"], "_area": area_of(*pts[0])}
            if r.get("special") is not None:
                e["special"] = r["special"]
            lead = r.get("leads")
            if lead:
                e["nearest"] = [0xFFFFFFFF if lead[0] is None else lead[0], 0xFFFFFFFF if lead[1] is None else lead[1]]
            r["code"] = code
            self.edges.append(e)
            code += 1

    def _link(self):
        at = {}
        for e in self.edges:
            at.setdefault(e["_nodes"][0], []).append((e, "start"))
            at.setdefault(e["_nodes"][1], []).append((e, "end"))
        for node in sorted(at, key=str):
            for e, end in at[node]:
                for f, fend in at[node]:
                    if f is not e:
                        e["links"].append({"at": end, "to": f["code"], "enter": fend})

    def description(self):
        areas = {}
        for e in self.edges:
            areas.setdefault(e["_area"], []).append(e)
        out = []
        for code in sorted(areas):
            edges = [{k: v for k, v in e.items() if not k.startswith("_")} for e in areas[code]]
            xs = [p[0] for e in edges for p in e["shape"]]
            ys = [p[1] for e in edges for p in e["shape"]]
            patch = code == PATCH_AREA
            out.append({"code": code, "name": "Bautzen" if patch else "Oblast %d" % (code - 10), "mapiname": MAP,
                        "recount": RECOUNT, "country": 2 if patch else 1, "nearest": not patch,
                        "margins": [min(xs), min(ys), max(xs) + 1, max(ys) + 1], "edges": edges})
        return {
            "countries": [{"code": 1, "name": "Česká republika"}, {"code": 2, "name": "Deutschland"}],
            "roads": [{"code": i, "name": n, "maxdistance": 0xFFFFFFFF} for i, n in enumerate(worldmod.ROAD_CLASSES)],
            "speeds": [{"code": i, "name": n, "defaultspeed": s} for i, (n, s) in enumerate(worldmod.SPEED_CATEGORIES)],
            "areas": out,
        }

    def write(self, mrf):
        return netgen.Network(self.description()).write(mrf)


# -- expected routes ---------------------------------------------------------------------------

def _distance(q, v):
    best = None
    for a, b in zip(v, v[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length2 = dx * dx + dy * dy
        if length2 == 0:
            continue
        t = max(0.0, min(1.0, ((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / length2))
        d = math.hypot(q[0] - a[0] - t * dx, q[1] - a[1] - t * dy)
        best = d if best is None else min(best, d)
    return best


def _near_integer(v):
    return abs(v - round(v)) < 1e-6


class Expectations:
    def __init__(self, desc):
        self.desc = desc
        self.graph = oracle.Graph(desc)
        self.rects = {a["code"]: a["margins"] for a in desc["areas"]}
        self.area_edges = {a["code"]: [e["code"] for e in a["edges"]] for a in desc["areas"]}

    def examined(self, q):
        inside = [c for c, (l, t, r, b) in self.rects.items() if l <= q[0] < r and t <= q[1] < b]
        return inside

    def good_point(self, code, q):
        """Whether the search surely snaps q to this edge at the same foot as the oracle."""
        g = self.graph
        if not g.usable(code):
            return False
        v = g.edges[code]["v"]
        j, foot = oracle.line_part(q, v)
        if tuple(foot) != tuple(q):
            return False
        areas = self.examined(q)
        if g.edges[code]["area"] not in areas:
            return False
        for a in areas:
            for other in self.area_edges[a]:
                if other != code and g.usable(other):
                    d = _distance(q, g.edges[other]["v"])
                    if d is not None and d < 2.5:
                        return False
        # Lengths of slanted segments may differ in their last bit between two square-root
        # routines; a partial length that truncates differently then would change the cost.
        exact = all(math.hypot(b[0] - a[0], b[1] - a[1]).is_integer() for a, b in zip(v, v[1:]))
        _, _, raw, rest, _ = g.place(code, q)
        return exact or not (_near_integer(raw) or _near_integer(rest))

    def point_on(self, codes):
        """The first inner shape vertex of the edges (in the order given) that is a safe route point."""
        for code in codes:
            v = self.graph.edges[code]["v"]
            for q in v[1:-1]:
                if self.good_point(code, q):
                    return code, q
        raise RuntimeError("no safe route point on %s" % codes[:5])

    def route(self, a, b, mode, params, forbid=()):
        g = oracle.Graph(self.desc, params["speeds"], params["town"], params["consumption"])
        if params["speeds"] is None:
            g.speeds = [s["defaultspeed"] for s in self.desc["speeds"]]
        return g.route(a[0], a[1], b[0], b[1], mode, set(forbid), path=True)


def routecli_args(a, b, mode, params):
    args = ["--map", MAP, "--from", "%d,%d" % a[1], "--to", "%d,%d" % b[1], "--mode", str(mode)]
    if params["speeds"] is not None:
        args += ["--speeds", ",".join(str(s) for s in params["speeds"])]
    if params["town"] != 100:
        args += ["--town", str(params["town"])]
    if tuple(params["consumption"]) != (100, 100, 100):
        args += ["--consumption", ",".join(str(c) for c in params["consumption"])]
    return args


def expected_routes(net, desc):
    """12 town pairs x modes 0, 1, 2, with the ramp pair and its reverse first."""
    ex = Expectations(desc)
    world = net.world
    street = {}
    for r in world.roads:
        if r["kind"] == worldmod.CITY:
            street.setdefault(r["town"]["name"], []).append(r["code"])
    points = {t["name"]: ex.point_on(street[t["name"]]) for t in world.towns}
    bautzen_codes = [e["code"] for e in net.edges if e["_area"] == PATCH_AREA and e["_way"].highway in
                     ("unclassified", "residential")]
    points["Bautzen"] = ex.point_on(bautzen_codes)
    ramps = {e["code"] for e in net.edges if e["_area"] == PATCH_AREA and e["_way"].highway == "motorway_link"}

    west, north = net.joins["motorway_west"]["name"], net.joins["primary"]["name"]
    fast = PARAMETERS[0]
    there = ex.route(points[west], points[north], 0, fast)
    back = ex.route(points[north], points[west], 0, fast)
    ramp_there = [c for c in there[1] if c in ramps]
    ramp_back = [c for c in back[1] if c in ramps]
    if not ramp_there or not ramp_back or set(ramp_there) & set(ramp_back):
        raise RuntimeError("the route between %s and %s does not take two different ramps" % (west, north))
    for route, ramp in ((there, ramp_there), (back, ramp_back)):
        src, dst = (points[west], points[north]) if route is there else (points[north], points[west])
        detour = ex.route(src, dst, 0, fast, forbid=ramp)[0]
        if detour is not None and detour <= route[0]:
            raise RuntimeError("the ramp route is not the only cheapest one")

    ferry = net.ferry_towns
    pairs = [(west, north), (north, west), ("Bautzen", world.towns[0]["name"]),
             (ferry[0]["name"], ferry[1]["name"])]
    names = sorted(t["name"] for t in world.towns)
    k = 0
    while len(pairs) < 12:
        a, b = names[(7 * k + 3) % len(names)], names[(11 * k + 20) % len(names)]
        k += 1
        if a != b and (a, b) not in pairs:
            pairs.append((a, b))
    cases = []
    for n, (a, b) in enumerate(pairs):
        params = PARAMETERS[n % 2] if n >= 2 else fast
        for mode in (0, 1, 2):
            cost, edges = ex.route(points[a], points[b], mode, params)
            if cost is None:
                raise RuntimeError("no route from %s to %s" % (a, b))
            cases.append({"from": a, "to": b, "mode": mode, "args": routecli_args(points[a], points[b], mode, params),
                          "cost": cost, "edges": edges})
    return {"map": MAP, "network": "atlas/czrep/net/czrep.mrf",
            "ramp": {"there": ramp_there, "back": ramp_back, "from": west, "to": north},
            "ferry": net.ferry["code"], "cases": cases}

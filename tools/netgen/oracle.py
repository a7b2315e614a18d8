#!/usr/bin/env python3
"""Random route networks with the costs of their cheapest routes, found by a plain Dijkstra
over directed edges that shares nothing with the C++ search.

    oracle.py OUTDIR [--seed S] [--single N] [--multi M]

Writes OUTDIR/net_K.mrf (with its tables) for N single-area and M multi-area networks and
OUTDIR/cases.json: per network a list of queries {"from", "to", "mode", "forbid", "cost"}
(cost null when there is no route). Networks are grids of axis-aligned edges; route points
lie a few units beside the inside of an edge, so that their feet and partial lengths are exact.
"""

import argparse
import heapq
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netgen  # noqa: E402

TABLES = {
    "countries": [{"code": 1, "name": "Česká republika"}],
    "roads": [{"code": 0, "name": "Dálnice", "maxdistance": 0xFFFFFFFF},
              {"code": 1, "name": "Silnice", "maxdistance": 0xFFFFFFFF},
              {"code": 2, "name": "Ulice", "maxdistance": 0xFFFFFFFF}],
    "speeds": [{"code": 0, "name": "Rychlá", "defaultspeed": 110},
               {"code": 1, "name": "Střední", "defaultspeed": 70},
               {"code": 2, "name": "Pomalá", "defaultspeed": 40}],
}
SPEEDS = [110, 70, 40]
TOWN_PERCENT = 60
CONSUMPTION = (130, 70, 90)  # town, motorway, out of town
MAP = "CZ"
TARGET = (-1, -1)


def random_network(rng, multi):
    rows, cols = rng.randint(2, 5), rng.randint(2, 5)
    if multi:
        rows, cols = rng.randint(3, 7), rng.randint(3, 7)
    xs = [0]
    for _ in range(cols - 1):
        xs.append(xs[-1] + rng.choice([40, 60, 90, 200]))
    ys = [0]
    for _ in range(rows - 1):
        ys.append(ys[-1] + rng.choice([40, 60, 90, 200]))
    split_i, split_j = rng.randint(1, rows - 1), rng.randint(1, cols - 1)

    def area_of(i, j):
        if not multi:
            return 1
        return 1 + (1 if i >= split_i else 0) * 2 + (1 if j >= split_j else 0)

    edges, code = [], 10
    for i in range(rows):
        for j in range(cols):
            for di, dj in ((0, 1), (1, 0)):
                if i + di >= rows or j + dj >= cols or rng.random() < 0.15:
                    continue
                a, b = (xs[j], ys[i]), (xs[j + dj], ys[i + di])
                if rng.random() < 0.5:
                    a, b = b, a
                    ends = ((i + di, j + dj), (i, j))
                else:
                    ends = ((i, j), (i + di, j + dj))
                shape = [list(a), list(b)]
                if rng.random() < 0.4:  # a vertex in between, on the same line
                    t = rng.uniform(0.3, 0.7)
                    shape.insert(1, [round(a[0] + (b[0] - a[0]) * t), round(a[1] + (b[1] - a[1]) * t)])
                geometric = netgen.polyline_length(shape)
                e = {"code": code, "name": "Ulice %d" % code, "road": rng.randint(0, 2), "speed": rng.randint(0, 2),
                     "dir": rng.choice(["both", "both", "both", "forward", "backward"]),
                     "city": rng.random() < 0.3, "shape": shape,
                     "length": max(1, int(geometric * rng.uniform(0.8, 1.6))), "links": [],
                     "_ends": ends, "_area": area_of(*ends[0])}
                if rng.random() < 0.08:
                    e["special"] = rng.randint(1, 400)
                edges.append(e)
                code += rng.randint(1, 3)
    at = {}
    for e in edges:
        at.setdefault(e["_ends"][0], []).append((e, "start"))
        at.setdefault(e["_ends"][1], []).append((e, "end"))
    for incident in at.values():
        for e, end in incident:
            for f, fend in incident:
                if f is e and rng.random() < 0.8:
                    continue
                e["links"].append({"at": end, "to": f["code"], "enter": fend,
                                   "permitted": rng.random() < 0.9, "delay": rng.choice([0, 0, 5, 20, 60])})
    areas = {}
    for e in edges:
        areas.setdefault(e["_area"], []).append(e)
    desc_areas = []
    for a in sorted(areas):
        desc_areas.append({"code": a, "name": "Oblast %d" % a, "mapiname": MAP, "recount": 1.0, "country": 1,
                           "delays": rng.random() < 0.7, "edges": areas[a]})
    return dict(TABLES, areas=desc_areas)


class Graph:
    """The written network as the search sees it: costs with the given speeds per category,
    town percent and consumptions (town, motorway, out of town)."""

    def __init__(self, desc, speeds=None, town=None, consumption=None):
        self.speeds = list(SPEEDS if speeds is None else speeds)
        self.town = TOWN_PERCENT if town is None else town
        self.consumption = tuple(CONSUMPTION if consumption is None else consumption)
        self.edges = {}
        for area in desc["areas"]:
            for e in area["edges"]:
                vertices = [tuple(e["shape"][0])]
                for dx, dy in netgen.split_steps([tuple(v) for v in e["shape"]]):
                    vertices.append((vertices[-1][0] + dx, vertices[-1][1] + dy))
                self.edges[e["code"]] = {"flags": netgen.edge_flags(e), "length": e.get("length", netgen.polyline_length(e["shape"])),
                                         "v": vertices, "links": e.get("links", []),
                                         "delays": area.get("delays", False), "special": e.get("special"),
                                         "area": area["code"]}

    def usable(self, code):
        e = self.edges[code]
        if e["flags"] & 0x311:
            return False
        return any(ln.get("permitted", True) and ln["to"] != code for ln in e["links"])

    def cost(self, code, length, mode):
        e = self.edges[code]
        f = e["flags"]
        n = float(math.trunc(length))
        town = bool(f & 0x4)
        factor = lambda v: 1.0 if v * 0.01 <= 0 else v * 0.01  # noqa: E731
        consumption = self.consumption
        if not f & 0x80000:
            speed = float(self.speeds[(f >> 20) & 63])
            p = 6.0
            if mode == 0:
                tf = self.town * 0.01 if town else 1.0
                c = p * n * max(1.0, float(max(self.speeds))) / (speed * tf)
            elif mode == 2:
                k = factor(consumption[0]) if town else (factor(consumption[2]) if speed < 110 else factor(consumption[1]))
                c = p * n * k
            else:
                c = p * n
        elif mode == 0:
            c = float(f >> 20)
        elif mode == 2:
            c = n * (factor(consumption[0]) if town else factor(consumption[2]))
        else:
            c = n
        c = math.trunc(c)
        return max(1, min(c, 0xFFFFFFFE))

    def place(self, code, point):
        """(segment, foot, raw length from the start point to the foot, the rest, scale), the
        foot placed as the search places it: on the first segment that holds the perpendicular
        foot, else at the nearer end of the shape."""
        v = self.edges[code]["v"]
        g = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(v, v[1:])) or 1.0
        s = self.edges[code]["length"] / g
        j, foot = line_part(point, v)
        raw = 0.0
        for a, b in zip(v[:j], v[1:j + 1]):
            raw += math.hypot(b[0] - a[0], b[1] - a[1]) * s
        raw += math.hypot(foot[0] - v[j][0], foot[1] - v[j][1]) * s
        rest = 0.0
        if j + 1 < len(v):
            rest = math.hypot(v[j + 1][0] - foot[0], v[j + 1][1] - foot[1]) * s
            for a, b in zip(v[j + 1:], v[j + 2:]):
                rest += math.hypot(b[0] - a[0], b[1] - a[1]) * s
        return j, foot, raw, rest, s

    def route(self, start_edge, start, target_edge, target, mode, forbid, path=False):
        """The cheapest cost (None: no route); with path, (cost, the edge codes travelled)."""
        nz = lambda x, s: s if x == 0.0 else x  # noqa: E731
        js, fs, back_raw, fwd_raw, s = self.place(start_edge, start)
        jt, ft, t_back_raw, t_fwd_raw, _ = self.place(target_edge, target)
        se = self.edges[start_edge]
        dist = {}
        heap = []
        back = {}
        START = (start_edge, -1)

        def relax(node, c, via=START):
            if c < dist.get(node, 0xFFFFFFFF):
                dist[node] = c
                back[node] = via
                heapq.heappush(heap, (c, node))

        for ln in se["links"]:
            if not ln.get("permitted", True):
                continue
            at_end = ln["at"] == "end"
            if not se["flags"] & (0x1000 if at_end else 0x2000):
                continue
            c = self.cost(start_edge, nz(fwd_raw if at_end else back_raw, s), mode)
            if se["special"] is None and mode == 0 and se["delays"]:
                c += ln.get("delay", 0)
            relax((ln["to"], 1 if ln["enter"] == "end" else 0), c)
        if target_edge == start_edge:
            seg0 = se["v"][js]
            ahead = jt > js or (jt == js and math.hypot(fs[0] - seg0[0], fs[1] - seg0[1]) <
                                math.hypot(ft[0] - seg0[0], ft[1] - seg0[1]))
            direct = nz(t_back_raw - back_raw if ahead else back_raw - t_back_raw, s)
            if direct < 0:
                direct = s
            if se["flags"] & (0x1000 if ahead else 0x2000):
                relax(TARGET, self.cost(start_edge, direct, mode))
        done = set()
        while heap:
            c, node = heapq.heappop(heap)
            if node in done or c != dist[node]:
                continue
            done.add(node)
            if node == TARGET:
                if not path:
                    return c
                edges, n = [], back[TARGET]
                while n != START:
                    edges.append(n[0])
                    n = back[n]
                edges.append(start_edge)
                return c, edges[::-1]
            code, d = node
            e = self.edges[code]
            f = e["flags"]
            if f & 0x1 or not f & (0x1000 if d == 0 else 0x2000) or code in forbid:
                continue
            if code == target_edge:
                relax(TARGET, c + self.cost(code, nz(t_back_raw, s) if d == 0 else nz(t_fwd_raw, s), mode), node)
            full = self.cost(code, e["length"], mode)
            for ln in e["links"]:
                if (ln["at"] == "end") != (d == 0) or not ln.get("permitted", True):
                    continue
                delay = ln.get("delay", 0) if mode == 0 and e["delays"] else 0
                relax((ln["to"], 1 if ln["enter"] == "end" else 0), c + delay + full, node)
        return (None, None) if path else None


def _between(p, p2, f):
    if p < p2:
        return p < f <= p2
    if p > p2:
        return p2 <= f <= p
    return f == p


def _trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def line_part(q, v):
    """(segment index, foot) of a point on a shape, in exact integers: the first segment whose
    perpendicular foot (truncated toward zero) lies on it, else the nearer end (the last on a tie)."""
    for i, (p, p2) in enumerate(zip(v, v[1:])):
        dx, dy = p2[0] - p[0], p2[1] - p[1]
        length2 = dx * dx + dy * dy
        if length2 == 0:
            continue
        cross = dx * (q[1] - p[1]) - dy * (q[0] - p[0])
        fx = _trunc_div(q[0] * length2 + dy * cross, length2)
        fy = _trunc_div(q[1] * length2 - dx * cross, length2)
        if _between(p[0], p2[0], fx) and _between(p[1], p2[1], fy):
            return i, (fx, fy)
    last = len(v) - 1
    d_last = (q[0] - v[-1][0]) ** 2 + (q[1] - v[-1][1]) ** 2
    d_first = (q[0] - v[0][0]) ** 2 + (q[1] - v[0][1]) ** 2
    if d_last <= d_first:
        return max(0, last - 1), v[-1]
    return 0, v[0]


def route_point(rng, graph, code, offset=3):
    """A point beside the inside of a segment of the edge, away from its vertices; in networks of
    several areas on the edge itself, since a point outside every area's rectangle is looked for
    only in the nearest one."""
    v = graph.edges[code]["v"]
    j = rng.randrange(len(v) - 1)
    a, b = v[j], v[j + 1]
    if a[1] == b[1]:
        lo, hi = sorted((a[0], b[0]))
        return (rng.randint(lo + 6, hi - 6), a[1] + rng.randint(-offset, offset))
    lo, hi = sorted((a[1], b[1]))
    return (a[0] + rng.randint(-offset, offset), rng.randint(lo + 6, hi - 6))


def generate(outdir, seed, single, multi):
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    cases = []
    for k in range(single + multi):
        desc = random_network(rng, k >= single)
        graph = Graph(desc)
        mrf = os.path.join(outdir, "net_%d.mrf" % k)
        for area in desc["areas"]:
            for e in area["edges"]:
                e.pop("_ends", None)
                e.pop("_area", None)
        netgen.Network(desc).write(mrf)
        candidates = [c for c in graph.edges if graph.usable(c)
                      and all(max(abs(b[0] - a[0]), abs(b[1] - a[1])) >= 14
                              for a, b in zip(graph.edges[c]["v"], graph.edges[c]["v"][1:]))]
        queries = []
        for _ in range(2 if candidates else 0):
            s_edge = rng.choice(candidates)
            t_edge = s_edge if rng.random() < 0.2 else rng.choice(candidates)
            offset = 0 if k >= single else 3
            start, target = route_point(rng, graph, s_edge, offset), route_point(rng, graph, t_edge, offset)
            forbid = rng.sample(sorted(graph.edges), min(2, len(graph.edges))) if rng.random() < 0.3 else []
            for mode in (0, 1, 2):
                queries.append({"from": start, "to": target, "mode": mode, "forbid": forbid,
                                "cost": graph.route(s_edge, start, t_edge, target, mode, set(forbid))})
        cases.append({"net": os.path.basename(mrf), "queries": queries})
    with open(os.path.join(outdir, "cases.json"), "w", encoding="utf-8") as f:
        json.dump({"map": MAP, "speeds": SPEEDS, "town": TOWN_PERCENT, "consumption": CONSUMPTION,
                   "networks": cases}, f, indent=0)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--single", type=int, default=200)
    ap.add_argument("--multi", type=int, default=50)
    args = ap.parse_args(argv)
    generate(args.outdir, args.seed, args.single, args.multi)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

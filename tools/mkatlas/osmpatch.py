"""The real part of the demo atlas: an OpenStreetMap extract (OSM XML 0.6) in the atlas's
internal plane. Degrees are taken as they stand (no datum shift) through the internal-plane step."""

import math
import xml.etree.ElementTree as ET

import coords

# highway value -> (road class, speed category, one-way by default, in town)
CAR_ROADS = {
    "motorway": (0, 0, True, False),
    "motorway_link": (0, 3, True, False),
    "trunk": (1, 1, False, False),
    "primary": (2, 3, False, True),
    "secondary": (4, 4, False, True),
    "tertiary": (5, 4, False, True),
    "unclassified": (6, 5, False, True),
    "track": (6, 5, False, False),
    "residential": (7, 5, False, True),
    "service": (7, 5, False, True),
}
CLOSED_ROADS = ("cycleway", "footway", "path")


class Node:
    def __init__(self, osm_id, lat, lon, tags):
        self.id = osm_id
        self.lat, self.lon = lat, lon
        self.tags = tags
        self.x, self.y = coords.degrees_to_internal(lat, lon)


class Way:
    def __init__(self, osm_id, refs, tags):
        self.id = osm_id
        self.refs = refs
        self.tags = tags

    @property
    def highway(self):
        return self.tags.get("highway")

    @property
    def label(self):
        return self.tags.get("name") or self.tags.get("ref") or ""

    @property
    def closed(self):
        return len(self.refs) > 3 and self.refs[0] == self.refs[-1]

    def direction(self):
        """"forward", "backward" or "both" for a car road."""
        value = self.tags.get("oneway")
        if value in ("yes", "1", "true"):
            return "forward"
        if value == "-1":
            return "backward"
        if value == "no":
            return "both"
        return "forward" if CAR_ROADS.get(self.highway, (0, 0, False))[2] else "both"


class Patch:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.nodes = {}
        for n in root.findall("node"):
            tags = {t.get("k"): t.get("v") for t in n.findall("tag")}
            self.nodes[int(n.get("id"))] = Node(int(n.get("id")), float(n.get("lat")), float(n.get("lon")), tags)
        self.ways = []
        for w in root.findall("way"):
            refs = [int(nd.get("ref")) for nd in w.findall("nd")]
            tags = {t.get("k"): t.get("v") for t in w.findall("tag")}
            self.ways.append(Way(int(w.get("id")), refs, tags))

    def road_ways(self):
        return [w for w in self.ways if w.highway in CAR_ROADS or w.highway in CLOSED_ROADS]

    def tagged_nodes(self):
        return [n for n in self.nodes.values() if n.tags]

    def xy(self, ref):
        n = self.nodes[ref]
        return n.x, n.y

    def metres(self, refs):
        """Length along the nodes on a sphere of the mean earth radius, whole metres, at least 1."""
        total = 0.0
        for a, b in zip(refs, refs[1:]):
            na, nb = self.nodes[a], self.nodes[b]
            p1, p2 = math.radians(na.lat), math.radians(nb.lat)
            dp, dl = p2 - p1, math.radians(nb.lon - na.lon)
            h = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
            total += 2 * 6371008.8 * math.asin(math.sqrt(h))
        return max(1, int(round(total)))

    def road_edges(self):
        """The car-road ways split at nodes that another road shares: [(way, refs)] in file order."""
        roads = self.road_ways()
        use = {}
        for w in roads:
            for r in set(w.refs):
                use[r] = use.get(r, 0) + 1
        out = []
        for w in roads:
            start = 0
            for i in range(1, len(w.refs)):
                if i == len(w.refs) - 1 or use[w.refs[i]] > 1:
                    out.append((w, w.refs[start:i + 1]))
                    start = i
        return out

    def road_ends(self):
        """Ends of car roads that no other car road shares: {node id: way}."""
        car = [w for w in self.ways if w.highway in CAR_ROADS]
        count = {}
        for w in car:
            for r in (w.refs[0], w.refs[-1]):
                count[r] = count.get(r, 0) + 1
            for r in w.refs[1:-1]:
                count[r] = count.get(r, 0) + 2
        return {r: w for w in car for r in (w.refs[0], w.refs[-1]) if count[r] == 1}

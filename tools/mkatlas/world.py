"""The generated, fictional part of the demo atlas: 40 towns with invented Czech names, their
street grids, the roads between them (every road class, a ferry) and what the map shows around
them (rivers, a lake, forests, protected areas, districts, railways). Everything comes from one
fixed seed, so every run gives the same world."""

import math
import random
import unicodedata

SEED = 2026
EXTENT = (-10500, -16500, -4500, -12500)
BAUTZEN = (-7489, -15021)

TOWN_NAMES = [
    "Horní Lhotka", "Dolní Rovenka", "Kamenný Újezdec", "Březová Lhotice", "Vysoké Políčko",
    "Nová Ves u Brodku", "Stará Hůrečka", "Lipovec nad Jizerkou", "Bystřice pod Hájkem", "Malé Zálesíčko",
    "Velké Chvojenice", "Kostelec u Lesíka", "Rybníčky Dolní", "Zahrádkovice", "Přední Mlýnec",
    "Zadní Pasečky", "Černý Potůček", "Bílá Skalička", "Klokočovice", "Dubnička nad Říčkou",
    "Javorná Lhota", "Habřinov", "Olšany u Vršku", "Sosnová Horka", "Lesnovice",
    "Podhradečky", "Račice nad Mlýnkem", "Studánkov", "Třešňovka Horní", "Jablonec Malinký",
    "Hrušovany u Brůdku", "Mokrá Lhotička", "Suchý Důlek", "Kladruby nad Lučinkou", "Ratibořice Dolní",
    "Vranov u Kopečku", "Medlovice", "Svatý Kamínek", "Ořechov nad Struhou", "Zlatá Stráňka",
]
STREET_NAMES = ["Náměstí", "Školní", "Nádražní", "Polní", "Krátká", "Dlouhá", "Zahradní", "Lesní",
                "Luční", "Husova", "Palackého", "Komenského", "Sokolská", "Tyršova", "Jiráskova", "Nerudova"]
DISTRICTS = 6
CITY, ROAD = "street", "road"

# road classes (index = class code): name and the highway of the rbd table
ROAD_CLASSES = ["Dálnice", "Rychlostní silnice", "Silnice 1.třídy", "Hlavní silnice", "Silnice 2.třídy",
                "Silnice 3.třídy", "Vedlejší silnice", "Ostatní", "Trajekty"]
SPEED_CATEGORIES = [("Dálnice", 130), ("Rychlostní silnice", 110), ("Hlavní silnice", 90),
                    ("Silnice 1.třídy", 80), ("Silnice 2.třídy", 70), ("Ostatní", 50)]
# road class -> speed category
CLASS_SPEED = {0: 0, 1: 1, 2: 3, 3: 2, 4: 4, 5: 4, 6: 5, 7: 5}
FERRY_COST = 900
FIRST_TOWN_CODE = 500001     # Bautzen; the generated towns follow


def ascii_name(text):
    return unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii")


def member_name(name):
    """A group-file member name of mixed case: the words' ASCII forms run together, 11 characters."""
    words = [w for w in ascii_name(name).replace("-", " ").split() if w not in ("u", "nad", "pod")]
    return "".join(w[:1].upper() + w[1:] for w in words)[:11]


class World:
    def __init__(self, seed=SEED):
        self.rng = random.Random(seed)
        self.junctions = {}      # id -> (x, y)
        self.roads = []          # generated road pieces (network edges and map lines)
        self.towns = []
        self._next_junction = 1
        self._place_towns()
        for t in self.towns:
            self._street_grid(t)

    def junction(self, x, y):
        j = ("g", self._next_junction)
        self._next_junction += 1
        self.junctions[j] = (int(round(x)), int(round(y)))
        return j

    def _place_towns(self):
        rng = self.rng
        left, top, right, bottom = EXTENT
        placed = []
        for name in TOWN_NAMES:
            for _ in range(10000):
                x = rng.randint(left + 350, right - 350)
                y = rng.randint(top + 350, bottom - 350)
                if math.hypot(x - BAUTZEN[0], y - BAUTZEN[1]) < 650:
                    continue
                if all(math.hypot(x - px, y - py) >= 560 for px, py in placed):
                    break
            else:
                raise RuntimeError("no room for %s" % name)
            placed.append((x, y))
            self.towns.append({"name": name, "member": member_name(name), "x": x, "y": y,
                               "population": rng.choice([280, 450, 700, 1200, 2500, 4100, 8000, 15000])})
        # districts: the six most populous towns are their seats; a town belongs to the nearest seat
        seats = sorted(range(len(self.towns)), key=lambda i: (-self.towns[i]["population"], i))[:DISTRICTS]
        for n, t in enumerate(self.towns):
            t["kod"] = FIRST_TOWN_CODE + 1 + n
        for t in self.towns:
            t["district"] = min(range(DISTRICTS), key=lambda d: math.hypot(
                t["x"] - self.towns[seats[d]]["x"], t["y"] - self.towns[seats[d]]["y"]))
        self.seats = seats

    def _street_grid(self, town):
        rng = self.rng
        k = rng.choice([3, 4, 4, 5])
        s = rng.randint(16, 26)
        a = math.radians(rng.choice([0, 0, 12, 25, 37, 90 - 33]))
        ca, sa = math.cos(a), math.sin(a)
        grid = {}
        for i in range(k):
            for j in range(k):
                u, v = (j - (k - 1) / 2) * s, (i - (k - 1) / 2) * s
                grid[(i, j)] = self.junction(town["x"] + u * ca - v * sa, town["y"] + u * sa + v * ca)
        town["grid"], town["k"] = grid, k
        n = 0
        for i in range(k):
            for j in range(k):
                for di, dj in ((0, 1), (1, 0)):
                    if i + di >= k or j + dj >= k:
                        continue
                    a_j, b_j = grid[(i, j)], grid[(i + di, j + dj)]
                    (x0, y0), (x1, y1) = self.junctions[a_j], self.junctions[b_j]
                    mid = ((x0 + x1) // 2, (y0 + y1) // 2)
                    row = i if di == 0 else k + j
                    centre = (di == 0 and i == k // 2) or (dj == 0 and j == k // 2)
                    self.roads.append({"kind": CITY, "town": town, "nodes": (a_j, b_j),
                                       "points": [(x0, y0), mid, (x1, y1)],
                                       "name": STREET_NAMES[row % len(STREET_NAMES)],
                                       "class": 3 if centre else 7, "dir": "both", "city": True})
                    n += 1

    def perimeter(self, town):
        k = town["k"]
        return [j for (i, jj), j in town["grid"].items() if i in (0, k - 1) or jj in (0, k - 1)]

    def gate(self, town, towards):
        """The perimeter junction of a town nearest to a point."""
        return min(self.perimeter(town), key=lambda j: (math.hypot(self.junctions[j][0] - towards[0],
                                                                   self.junctions[j][1] - towards[1]), j))

    def wiggle(self, a, b, bends):
        """A road from a to b through a few bends beside the straight line."""
        (x0, y0), (x1, y1) = a, b
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = (-(y1 - y0) / length, (x1 - x0) / length) if length else (0, 0)
        pts = [a]
        for k in range(1, bends + 1):
            t = k / (bends + 1)
            off = self.rng.uniform(-0.06, 0.06) * length
            pts.append((int(round(x0 + (x1 - x0) * t + nx * off)), int(round(y0 + (y1 - y0) * t + ny * off))))
        pts.append(b)
        return pts

    def road(self, a, b, cls, name, direction="both", leads=(None, None), special=None, bends=None, city=False):
        """A generated road between two junctions."""
        pa, pb = self.junctions[a], self.junctions[b]
        if bends is None:
            bends = min(6, int(math.hypot(pb[0] - pa[0], pb[1] - pa[1]) // 250))
        r = {"kind": ROAD, "nodes": (a, b), "points": self.wiggle(pa, pb, bends), "name": name, "class": cls,
             "dir": direction, "city": city, "leads": leads, "special": special}
        self.roads.append(r)
        return r

    def town_links(self):
        """Pairs of towns joined by a road: a minimum spanning tree and each town's second
        neighbour, in a fixed order."""
        n = len(self.towns)
        d = lambda i, j: math.hypot(self.towns[i]["x"] - self.towns[j]["x"],  # noqa: E731
                                    self.towns[i]["y"] - self.towns[j]["y"])
        inside, pairs = {0}, []
        while len(inside) < n:
            i, j = min(((i, j) for i in inside for j in range(n) if j not in inside), key=lambda p: (d(*p), p))
            pairs.append((i, j))
            inside.add(j)
        for i in range(n):
            near = sorted((j for j in range(n) if j != i), key=lambda j: (d(i, j), j))[1]
            if (i, near) not in pairs and (near, i) not in pairs:
                pairs.append((i, near))
        return pairs

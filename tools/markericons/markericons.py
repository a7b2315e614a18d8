#!/usr/bin/env python3
"""Writes the distribution window's marker icons, 32 x 32, beside the program.

    markericons.py OUTDIR    (the repository keeps them in data/)

One icon per marker kind, under the file name the program looks for:
    KVS32.ICO    town found by the municipality search   blue ring
    KVS.ICO      (no user)                               grey ring
    KVS32R.ICO   unassigned request, delivery            red disc
    KVS32S.ICO   unassigned request, collection          red square
    KVSZ32R.ICO  stop of a route, delivery               green disc
    KVSZ32S.ICO  stop of a route, collection             green square
    ZacT.ICO     route start                             green flag
    KonT.ICO     route end                               chequered flag
    Omez16.ICO   traffic restriction                     no-entry sign
    CAR.ICO      vehicle of the GPS player               car seen from the side
Every icon has a dark rim and is transparent around it. Deterministic: two runs give the same
bytes. Our own drawings; no licence restriction.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mkatlas"))
import icons  # noqa: E402

SIZE = 32
PALETTE = {
    "k": [30, 30, 30], "w": [255, 255, 255], "r": [210, 30, 30], "g": [20, 150, 60],
    "b": [20, 90, 210], "s": [150, 150, 150], "y": [240, 200, 0],
}


def picture(inside):
    """Rows of a picture: inside(x, y) gives a palette letter or "." (transparent)."""
    return {"palette": PALETTE, "rows": ["".join(inside(x, y) for x in range(SIZE)) for y in range(SIZE)]}


def ring(fill):
    def inside(x, y):
        d = (x - 15.5) ** 2 + (y - 15.5) ** 2
        if d > 14 ** 2:
            return "."
        if d > 12 ** 2:
            return "k"
        return fill if d > 7 ** 2 else "."
    return picture(inside)


def disc(fill):
    def inside(x, y):
        d = (x - 15.5) ** 2 + (y - 15.5) ** 2
        if d > 11 ** 2:
            return "."
        return "k" if d > 9 ** 2 else (fill if d > 3 ** 2 else "w")
    return picture(inside)


def square(fill):
    def inside(x, y):
        if not (5 <= x <= 26 and 5 <= y <= 26):
            return "."
        if x in (5, 6, 25, 26) or y in (5, 6, 25, 26):
            return "k"
        return "w" if 13 <= x <= 18 and 13 <= y <= 18 else fill
    return picture(inside)


def flag(chequered):
    def inside(x, y):
        if 6 <= x <= 8 and 3 <= y <= 29:
            return "k"
        if 9 <= x <= 27 and 4 <= y <= 17:
            if y in (4, 17) or x == 27:
                return "k"
            if chequered:
                return "k" if ((x - 9) // 4 + (y - 5) // 4) % 2 else "w"
            return "g"
        return "."
    return picture(inside)


def no_entry():
    def inside(x, y):
        d = (x - 15.5) ** 2 + (y - 15.5) ** 2
        if d > 14 ** 2:
            return "."
        if d > 13 ** 2:
            return "k"
        return "w" if 6 <= x <= 25 and 13 <= y <= 18 else "r"
    return picture(inside)


def car():
    def inside(x, y):
        for cx in (9.5, 22.5):
            d = (x - cx) ** 2 + (y - 23.5) ** 2
            if d <= 4 ** 2:
                return "k" if d > 2 ** 2 else "s"
        if 2 <= x <= 29 and 14 <= y <= 21:
            return "k" if y in (14, 21) or x in (2, 29) else "b"
        if 8 <= x <= 22 and 7 <= y <= 13:
            if y == 7 or x in (8, 22):
                return "k"
            return "w" if 10 <= x <= 20 and y >= 9 else "b"
        return "."
    return picture(inside)


ICONS = [
    ("KVS32.ICO", ring("b")),
    ("KVS.ICO", ring("s")),
    ("KVS32R.ICO", disc("r")),
    ("KVS32S.ICO", square("r")),
    ("KVSZ32R.ICO", disc("g")),
    ("KVSZ32S.ICO", square("g")),
    ("ZacT.ICO", flag(False)),
    ("KonT.ICO", flag(True)),
    ("Omez16.ICO", no_entry()),
    ("CAR.ICO", car()),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, pic in ICONS:
        with open(os.path.join(argv[1], name), "wb") as out:
            out.write(icons.ico_bytes({"pictures": [pic]}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

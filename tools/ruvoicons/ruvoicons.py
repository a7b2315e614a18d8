#!/usr/bin/env python3
"""Writes the routing module's map icons as 32 x 32 PNG pictures (Qt resources of the module).

    ruvoicons.py OUTDIR    (the repository keeps them in mapengine/ruvo/icons/)

File names are the icons' resource numbers:
    2017.png   route start                   green flag
    2019.png   route end                     chequered flag
    2021.png   through point                 blue disc
    2023.png   manoeuvre of a description    yellow disc
    1139.png   forbidden road section        no-entry sign
The pictures are the marker icons' drawings (tools/markericons); transparent around them.
Deterministic: two runs give the same bytes.
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "markericons"))
import markericons  # noqa: E402


def png_bytes(picture):
    """An 8-bit RGBA PNG of a picture (palette letters, "." transparent)."""
    palette = picture["palette"]
    rows = picture["rows"]
    width, height = len(rows[0]), len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for c in row:
            raw += bytes(palette[c] + [255]) if c in palette else bytes(4)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


ICONS = [
    ("2017.png", markericons.flag(False)),
    ("2019.png", markericons.flag(True)),
    ("2021.png", markericons.disc("b")),
    ("2023.png", markericons.disc("y")),
    ("1139.png", markericons.no_entry()),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, pic in ICONS:
        with open(os.path.join(argv[1], name), "wb") as out:
            out.write(png_bytes(pic))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

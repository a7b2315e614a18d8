#!/usr/bin/env python3
"""Windows bitmap files for the bitmap loader's tests, Python standard library only.

    bmpgen.py OUTDIR

Writes readable bitmaps NAME.bmp, each with NAME.rgb beside it (the expected pixels: rows from
the top, 3 bytes red, green, blue per pixel), and damaged ones that a loader must refuse:

    pal8      8-bit, 40-byte header, 256-entry colour table, bottom row first
    pal8used  8-bit with a colour-used count of 5 (a 5-entry table)
    pal4      4-bit, 16 colours, an odd width (rows padded to 4 bytes)
    core8     8-bit with the 12-byte core header (3-byte colour entries)
    rgb24     24-bit, bottom row first, an odd width
    top24     24-bit, top row first (negative height)
    bf32      32-bit with bit-field compression, its masks after the 40-byte header
    offset24  24-bit whose file header names a wrong data offset (which is not used)
    rle8      8-bit run-length compressed, rows ended by end-of-line, end-of-bitmap last
    rle4      4-bit run-length compressed, likewise
    bad-nobm      begins with "BA"
    bad-head14    an information header size of 14
    bad-size      a file size field beyond the end of the file
    bad-size14    a file size field of 14 (nothing after the file header)
    bad-table     a colour-used count whose table runs past the end
    bad-rows      fewer pixel bytes than the rows need
    bad-rle-tall  1,102 bytes of run-length data that declare 68 x 327,683 pixels
    bad-rle-wide  20,000 x 1,000 pixels in full runs: more than any bitmap that is loaded
    bad-rle-sparse 2,000 x 2,000 pixels in 1,000 bytes of runs: far more than such data cover
"""

import os
import struct
import sys

W, H = 13, 7


def pattern(x, y, n):
    return (x * 7 + y * 3) % n


def palette(n):
    return [((i * 37) % 256, (i * 91 + 17) % 256, (i * 53 + 101) % 256) for i in range(n)]


def file_bytes(info, table, pixels, offset=None, size=None):
    body = info + table + pixels
    offset = 14 + len(info) + len(table) if offset is None else offset
    size = 14 + len(body) if size is None else size
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + body


def info40(width, height, bits, compression=0, used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 2835, 2835, used, 0)


def rows_bytes(rows, top_first=False):
    out = b""
    for row in (rows if top_first else list(reversed(rows))):
        out += row + b"\0" * ((-len(row)) % 4)
    return out


def indexed(bits, n, width=W, height=H):
    """Rows of packed palette indexes (top row first) and the expected RGB picture."""
    pal = palette(n)
    rows, rgb = [], b""
    for y in range(height):
        idx = [pattern(x, y, n) for x in range(width)]
        rgb += b"".join(bytes(pal[i]) for i in idx)
        if bits == 8:
            rows.append(bytes(idx))
        else:
            packed = bytearray()
            for k in range(0, width, 2):
                hi = idx[k]
                lo = idx[k + 1] if k + 1 < width else 0
                packed.append(hi << 4 | lo)
            rows.append(bytes(packed))
    return rows, rgb, pal


def table(pal, entry=4):
    return b"".join(bytes((b, g, r)) + (b"\0" if entry == 4 else b"") for r, g, b in pal)


def rgb24(width=W, height=H):
    rows, rgb = [], b""
    for y in range(height):
        px = [((x * 19 + y * 5) % 256, (x * 3 + y * 41) % 256, (x * y * 11) % 256) for x in range(width)]
        rgb += b"".join(bytes(p) for p in px)
        rows.append(b"".join(bytes((b, g, r)) for r, g, b in px))
    return rows, rgb


def rle_rows(idx_rows, bits):
    """Run-length data of rows of palette indexes (top row first): runs of one index, each row
    ended by end-of-line, the data by end-of-bitmap."""
    out = bytearray()
    for row in reversed(idx_rows):
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 255:
                n += 1
            out += bytes((n, row[x] if bits == 8 else row[x] << 4 | row[x]))
            x += n
        out += b"\0\0"
    return bytes(out[:-2]) + b"\0\1"


def rle_bitmap(bits):
    n = 1 << bits
    pal = palette(n)
    idx_rows = [[pattern(x, y, n) // 3 for x in range(W)] for y in range(H)]
    rgb = b"".join(bytes(pal[i]) for row in idx_rows for i in row)
    data = rle_rows(idx_rows, bits)
    info = info40(W, H, bits, compression=1 if bits == 8 else 2)
    return file_bytes(info, table(pal), data), rgb


def bitmaps():
    out = {}
    rows, rgb, pal = indexed(8, 256)
    out["pal8"] = (file_bytes(info40(W, H, 8), table(pal), rows_bytes(rows)), rgb)
    rows, rgb, pal = indexed(8, 5)
    out["pal8used"] = (file_bytes(info40(W, H, 8, used=5), table(pal), rows_bytes(rows)), rgb)
    rows, rgb, pal = indexed(4, 16)
    out["pal4"] = (file_bytes(info40(W, H, 4), table(pal), rows_bytes(rows)), rgb)
    rows, rgb, pal = indexed(8, 256)
    core = struct.pack("<IHHHH", 12, W, H, 1, 8)
    out["core8"] = (file_bytes(core, table(pal, 3), rows_bytes(rows)), rgb)
    rows, rgb = rgb24()
    out["rgb24"] = (file_bytes(info40(W, H, 24), b"", rows_bytes(rows)), rgb)
    out["top24"] = (file_bytes(info40(W, -H, 24), b"", rows_bytes(rows, top_first=True)), rgb)
    out["offset24"] = (file_bytes(info40(W, H, 24), b"", rows_bytes(rows), offset=200), rgb)
    # 32-bit with the masks of a 40-byte header: blue in the high byte, red in the low one
    words, expect = [], b""
    for y in range(H):
        row = b""
        for x in range(W):
            r, g, b = (x * 23 + y) % 256, (x * 9 + y * 4) % 256, (x + y * 71) % 256
            row += struct.pack("<I", b << 24 | g << 16 | r << 8)
            expect += bytes((r, g, b))
        words.append(row)
    masks = struct.pack("<III", 0x0000FF00, 0x00FF0000, 0xFF000000)
    out["bf32"] = (file_bytes(info40(W, H, 32, compression=3), masks, rows_bytes(words)), expect)
    out["rle8"] = rle_bitmap(8)
    out["rle4"] = rle_bitmap(4)
    return out


def damaged():
    rows, _ = rgb24()
    good = file_bytes(info40(W, H, 24), b"", rows_bytes(rows))
    head14 = struct.pack("<IiiHH", 14, W, H, 1, 24)
    rows8, _, pal = indexed(8, 256)
    return {
        "bad-nobm": b"BA" + good[2:],
        "bad-head14": file_bytes(head14, b"", rows_bytes(rows)),
        "bad-size": good[:2] + struct.pack("<I", len(good) + 1) + good[6:],
        "bad-size14": good[:2] + struct.pack("<I", 14) + good[6:],
        "bad-table": file_bytes(info40(W, H, 8, used=100000), table(pal), rows_bytes(rows8)),
        "bad-rows": file_bytes(info40(W, H, 24), b"", rows_bytes(rows)[:-10]),
        "bad-rle-tall": file_bytes(info40(68, 327683, 8, compression=1), table(pal),
                                   bytes((68, 1, 0, 0)) * 5 + bytes((4, 2, 0, 1))),
        "bad-rle-wide": file_bytes(info40(20000, 1000, 8, compression=1), table(pal),
                                   (bytes((250, 3)) * 80 + b"\0\0") * 1000 + b"\0\1"),
        "bad-rle-sparse": file_bytes(info40(2000, 2000, 8, compression=1), table(pal),
                                     bytes((200, 5, 0, 0)) * 249 + bytes((200, 5, 0, 1))),
    }


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(argv[0], exist_ok=True)
    for name, (data, rgb) in bitmaps().items():
        with open(os.path.join(argv[0], name + ".bmp"), "wb") as f:
            f.write(data)
        with open(os.path.join(argv[0], name + ".rgb"), "wb") as f:
            f.write(rgb)
    for name, data in damaged().items():
        with open(os.path.join(argv[0], name + ".bmp"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

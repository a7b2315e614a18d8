"""Icon pictures: the icon strip bitmap (.bmp) of the map's point symbols and icon files (.ico).

Picture (JSON / dict): {"palette": {"r": [255, 0, 0], "k": [0, 0, 0], ...},
                        "rows": ["..rr..", ...]}
Each character of a row is a pixel; "." (or a character missing from the palette) is transparent.

Icon strip: {"icons": [picture, ...]}, every picture 16 x 16. The bitmap is 16·n pixels wide and
32 high: image k at x = 16k in the top half, its mask below it in the bottom half (black where
the image is drawn, white where it is transparent; transparent pixels of the image are black).
Written as a Windows bitmap file of 24 bits per pixel (14-byte file head, 40-byte information
head, bottom row first, rows padded to 4 bytes).

Icon file: {"pictures": [picture, ...]} of 16 x 16 or 32 x 32: an icon directory (reserved 0,
type 1, count), one 16-byte entry per picture (width, height, 0 colours, 0, 1 plane, 32 bits,
size, offset), then per picture a 40-byte information head with the doubled height, the colour
pixels (blue, green, red, alpha; bottom row first) and the 1-bit AND mask (bottom row first, rows
padded to 32 bits; 1 where transparent).
"""

import struct

TRANSPARENT = "."


def _pixels(picture):
    palette = picture.get("palette", {})
    rows = picture["rows"]
    h, w = len(rows), len(rows[0])
    out = []
    for row in rows:
        if len(row) != w:
            raise ValueError("rows of unequal width")
        out.append([tuple(palette[c]) if c != TRANSPARENT and c in palette else None for c in row])
    return w, h, out


def strip_bytes(desc):
    icons = [_pixels(p) for p in desc["icons"]]
    for w, h, _ in icons:
        if (w, h) != (16, 16):
            raise ValueError("strip icons are 16 x 16")
    width, height = 16 * len(icons), 32
    top_down = []
    for y in range(16):
        top_down.append([px for _, _, rows in icons for px in [(c if c else (0, 0, 0)) for c in rows[y]]])
    for y in range(16):
        top_down.append([(0, 0, 0) if c else (255, 255, 255) for _, _, rows in icons for c in rows[y]])
    stride = (3 * width + 3) // 4 * 4
    body = bytearray()
    for row in reversed(top_down):
        line = b"".join(bytes([b, g, r]) for r, g, b in row)
        body += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + bytes(body)


def read_bmp(data):
    """(width, height, top-down rows of (r, g, b)) of a 24-bit bitmap file."""
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    hsize, w, h, planes, bits = struct.unpack_from("<IiiHH", data, 14)
    if magic != b"BM" or size != len(data) or bits != 24:
        raise ValueError("not a 24-bit bitmap file")
    stride = (3 * w + 3) // 4 * 4
    rows = []
    for r in range(h):
        at = offset + r * stride
        rows.append([(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x]) for x in range(w)])
    return w, h, rows[::-1]


def ico_bytes(desc):
    pictures = [_pixels(p) for p in desc["pictures"]]
    images = []
    for w, h, rows in pictures:
        if w != h or w not in (16, 32):
            raise ValueError("icons are 16 x 16 or 32 x 32")
        colour = b"".join(bytes([c[2], c[1], c[0], 255]) if c else bytes(4) for row in reversed(rows) for c in row)
        mask_stride = (w + 31) // 32 * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, c in enumerate(row):
                if c is None:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
        images.append((w, h, info + colour + bytes(mask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, image in images:
        out += struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return bytes(out + b"".join(image for _, _, image in images))


def read_ico(data):
    """[(width, height, top-down rows of (r, g, b) or None)] of an icon file."""
    reserved, kind, n = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    out = []
    for i in range(n):
        w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        hsize, iw, ih = struct.unpack_from("<Iii", data, offset)
        if bits != 32 or iw != w or ih != 2 * h:
            raise ValueError("icon %d: not a 32-bit picture" % i)
        at = offset + hsize
        colours = data[at:at + 4 * w * h]
        mask_stride = (w + 31) // 32 * 4
        mask = data[at + 4 * w * h:at + 4 * w * h + mask_stride * h]
        rows = []
        for r in range(h):
            row = []
            for x in range(w):
                if mask[r * mask_stride + x // 8] & (0x80 >> (x % 8)):
                    row.append(None)
                else:
                    p = 4 * (r * w + x)
                    row.append((colours[p + 2], colours[p + 1], colours[p]))
            rows.append(row)
        out.append((w, h, rows[::-1]))
    return out

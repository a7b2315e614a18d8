"""Raster pyramids (.pad): writer and reader.

Description (JSON / dict):
    {"palette": [[r, g, b], ...],              up to 256 colours, the rest black
     "levels": [{"width": W, "height": H,
                 "rows": [[index, ...], ...]   top row first; or
                 "pixels_hex": "..."}]}        W x H palette indices, top row first

File: level count L (u32); a 40-byte bitmap information header (size 40, the width and height of
level 0, one plane, 8 bits per pixel, no compression, image size of level 0, 2835 pixels per metre,
256 colours used and important); 256 colour entries (blue, green, red, 0); L level entries
(pixel offset, width, height; u32 each); then the levels' pixels in order, each H rows of W bytes
without padding, the bottom row first.
"""

import struct

HEAD = 4 + 40 + 1024


def level_pixels(level):
    w, h = level["width"], level["height"]
    if "pixels" in level:
        top_down = bytes(level["pixels"])
    elif "pixels_hex" in level:
        top_down = bytes.fromhex(level["pixels_hex"])
    else:
        top_down = b"".join(bytes(row) for row in level["rows"])
    if len(top_down) != w * h:
        raise ValueError("a level of %d x %d needs %d pixels, not %d" % (w, h, w * h, len(top_down)))
    return b"".join(top_down[r * w:(r + 1) * w] for r in range(h - 1, -1, -1))


def pad_bytes(desc):
    levels = desc["levels"]
    palette = [tuple(c) for c in desc.get("palette", [])]
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    w0, h0 = (levels[0]["width"], levels[0]["height"]) if levels else (0, 0)
    out = bytearray(struct.pack("<I", len(levels)))
    out += struct.pack("<IiiHHIIiiII", 40, w0, h0, 1, 8, 0, w0 * h0, 2835, 2835, 256, 256)
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        out += bytes([b, g, r, 0])
    offset = HEAD + 12 * len(levels)
    entries, pixels = bytearray(), []
    for level in levels:
        data = level_pixels(level)
        entries += struct.pack("<III", offset, level["width"], level["height"])
        pixels.append(data)
        offset += len(data)
    return bytes(out + entries + b"".join(pixels))


def write_pad(path, desc):
    with open(path, "wb") as f:
        f.write(pad_bytes(desc))


def read_pad(data):
    (n,) = struct.unpack_from("<I", data, 0)
    info = struct.unpack_from("<IiiHHIIiiII", data, 4)
    if info[0] != 40 or info[4] != 8:
        raise ValueError("not an 8-bit raster")
    palette = [[data[44 + 4 * i + 2], data[44 + 4 * i + 1], data[44 + 4 * i]] for i in range(256)]
    levels = []
    for i in range(n):
        offset, w, h = struct.unpack_from("<III", data, HEAD + 12 * i)
        bottom_up = data[offset:offset + w * h]
        if len(bottom_up) != w * h:
            raise ValueError("level %d is cut" % i)
        rows = [list(bottom_up[r * w:(r + 1) * w]) for r in range(h - 1, -1, -1)]
        levels.append({"width": w, "height": h, "rows": rows, "offset": offset})
    return {"palette": palette, "levels": levels, "width": info[1], "height": info[2]}

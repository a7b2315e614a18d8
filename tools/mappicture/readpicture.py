#!/usr/bin/env python3
"""Reads a map picture written by the program, independently of its writers.

  readpicture.py bmp FILE   -> "bmp W H BITS" then one line per row top-down of hex RGB pixels
                               when --pixels is given
  readpicture.py jpeg FILE  -> "jpeg W H COMPONENTS BASELINE" and "luma Q0 Q1 ... Q63"
                               (the luminance table in zigzag order)
"""
import struct
import sys


def read_bmp(data, pixels):
    if data[:2] != b"BM":
        raise SystemExit("not a bitmap")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    print("bmp", width, abs(height), bits, compression)
    if pixels:
        stride = (width * 3 + 3) & ~3
        rows = []
        for y in range(abs(height)):
            start = offset + y * stride
            row = data[start:start + width * 3]
            rows.append("".join("%02x%02x%02x" % (row[i + 2], row[i + 1], row[i])
                                for i in range(0, width * 3, 3)))
        if height > 0:
            rows.reverse()
        for r in rows:
            print(r)


def read_jpeg(data):
    if data[:2] != b"\xff\xd8":
        raise SystemExit("not a JPEG")
    pos = 2
    tables = {}
    frame = None
    while pos < len(data):
        if data[pos] != 0xFF:
            raise SystemExit("bad marker at %d" % pos)
        marker = data[pos + 1]
        pos += 2
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            continue
        length = struct.unpack_from(">H", data, pos)[0]
        body = data[pos + 2:pos + length]
        if marker == 0xDB:
            i = 0
            while i < len(body):
                precision, ident = body[i] >> 4, body[i] & 15
                size = 128 if precision else 64
                fmt = ">64H" if precision else "64B"
                tables[ident] = struct.unpack_from(fmt, body, i + 1)
                i += 1 + size
        elif 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width, comps = struct.unpack_from(">HHB", body, 1)
            frame = (marker, width, height, comps)
        elif marker == 0xDA:
            break
        pos += length
    if frame is None:
        raise SystemExit("no frame")
    marker, width, height, comps = frame
    print("jpeg", width, height, comps, 1 if marker == 0xC0 else 0)
    print("luma", " ".join(str(v) for v in tables.get(0, ())))


def main():
    kind, name = sys.argv[1], sys.argv[2]
    with open(name, "rb") as f:
        data = f.read()
    if kind == "bmp":
        read_bmp(data, "--pixels" in sys.argv[3:])
    else:
        read_jpeg(data)


if __name__ == "__main__":
    main()

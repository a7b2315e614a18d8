#!/usr/bin/env python3
"""rfb_check.py HOST PORT: a VNC client's first steps (RFB 3.8, no security), then one full
frame. Prints the desktop's size and name; fails unless the frame shows a picture (some pixels
differ from the background)."""

import socket
import struct
import sys


def read(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise SystemExit("the server closed the connection")
        data += part
    return data


def main(host, port):
    sock = socket.create_connection((host, port), timeout=20)
    version = read(sock, 12)
    if not version.startswith(b"RFB 003."):
        raise SystemExit("not an RFB server: %r" % version)
    sock.sendall(b"RFB 003.008\n")
    (count,) = struct.unpack("B", read(sock, 1))
    if count == 0:
        (length,) = struct.unpack(">I", read(sock, 4))
        raise SystemExit("refused: %s" % read(sock, length).decode(errors="replace"))
    types = read(sock, count)
    if 1 not in types:
        raise SystemExit("the server wants a password: %r" % list(types))
    sock.sendall(b"\x01")
    (result,) = struct.unpack(">I", read(sock, 4))
    if result != 0:
        raise SystemExit("security handshake failed")
    sock.sendall(b"\x01")  # shared
    width, height = struct.unpack(">HH", read(sock, 4))
    bpp = read(sock, 16)[0]
    (length,) = struct.unpack(">I", read(sock, 4))
    name = read(sock, length).decode(errors="replace")
    # raw encoding only, then one full (non-incremental) frame
    sock.sendall(struct.pack(">BxHi", 2, 1, 0))
    sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, width, height))
    kind = read(sock, 1)[0]
    while kind != 0:  # skip colour-map entries or a bell
        if kind == 2:
            kind = read(sock, 1)[0]
            continue
        raise SystemExit("unexpected server message %d" % kind)
    (rects,) = struct.unpack(">xH", read(sock, 3))
    pixels = set()
    for _ in range(rects):
        x, y, w, h, enc = struct.unpack(">HHHHi", read(sock, 12))
        if enc != 0:
            raise SystemExit("the server sent encoding %d, not raw" % enc)
        data = read(sock, w * h * (bpp // 8))
        step = bpp // 8
        for i in range(0, len(data), step * 97):
            pixels.add(data[i:i + step])
    sock.close()
    print("%dx%d %s, %d colours sampled" % (width, height, name, len(pixels)))
    if len(pixels) < 2:
        raise SystemExit("the frame is blank")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))

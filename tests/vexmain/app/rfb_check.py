#!/usr/bin/env python3
"""rfb_check.py HOST PORT [PASSWORD]: a VNC client's first steps (RFB 3.8; VNC authentication
with the password, else no security), then one full frame. Prints the desktop's size and name;
fails when the server refuses the client or the frame shows no picture (all pixels alike)."""

import socket
import struct
import sys

# DES (FIPS 46-3), encryption only: VNC authentication answers its challenge with it.
PC1 = [57,49,41,33,25,17,9,1,58,50,42,34,26,18,10,2,59,51,43,35,27,19,11,3,60,52,44,36,
       63,55,47,39,31,23,15,7,62,54,46,38,30,22,14,6,61,53,45,37,29,21,13,5,28,20,12,4]
PC2 = [14,17,11,24,1,5,3,28,15,6,21,10,23,19,12,4,26,8,16,7,27,20,13,2,
       41,52,31,37,47,55,30,40,51,45,33,48,44,49,39,56,34,53,46,42,50,36,29,32]
SHIFTS = [1,1,2,2,2,2,2,2,1,2,2,2,2,2,2,1]
IP = [58,50,42,34,26,18,10,2,60,52,44,36,28,20,12,4,62,54,46,38,30,22,14,6,64,56,48,40,32,24,16,8,
      57,49,41,33,25,17,9,1,59,51,43,35,27,19,11,3,61,53,45,37,29,21,13,5,63,55,47,39,31,23,15,7]
FP = [40,8,48,16,56,24,64,32,39,7,47,15,55,23,63,31,38,6,46,14,54,22,62,30,37,5,45,13,53,21,61,29,
      36,4,44,12,52,20,60,28,35,3,43,11,51,19,59,27,34,2,42,10,50,18,58,26,33,1,41,9,49,17,57,25]
E = [32,1,2,3,4,5,4,5,6,7,8,9,8,9,10,11,12,13,12,13,14,15,16,17,
     16,17,18,19,20,21,20,21,22,23,24,25,24,25,26,27,28,29,28,29,30,31,32,1]
P = [16,7,20,21,29,12,28,17,1,15,23,26,5,18,31,10,2,8,24,14,32,27,3,9,19,13,30,6,22,11,4,25]
S = [
 [14,4,13,1,2,15,11,8,3,10,6,12,5,9,0,7,0,15,7,4,14,2,13,1,10,6,12,11,9,5,3,8,
  4,1,14,8,13,6,2,11,15,12,9,7,3,10,5,0,15,12,8,2,4,9,1,7,5,11,3,14,10,0,6,13],
 [15,1,8,14,6,11,3,4,9,7,2,13,12,0,5,10,3,13,4,7,15,2,8,14,12,0,1,10,6,9,11,5,
  0,14,7,11,10,4,13,1,5,8,12,6,9,3,2,15,13,8,10,1,3,15,4,2,11,6,7,12,0,5,14,9],
 [10,0,9,14,6,3,15,5,1,13,12,7,11,4,2,8,13,7,0,9,3,4,6,10,2,8,5,14,12,11,15,1,
  13,6,4,9,8,15,3,0,11,1,2,12,5,10,14,7,1,10,13,0,6,9,8,7,4,15,14,3,11,5,2,12],
 [7,13,14,3,0,6,9,10,1,2,8,5,11,12,4,15,13,8,11,5,6,15,0,3,4,7,2,12,1,10,14,9,
  10,6,9,0,12,11,7,13,15,1,3,14,5,2,8,4,3,15,0,6,10,1,13,8,9,4,5,11,12,7,2,14],
 [2,12,4,1,7,10,11,6,8,5,3,15,13,0,14,9,14,11,2,12,4,7,13,1,5,0,15,10,3,9,8,6,
  4,2,1,11,10,13,7,8,15,9,12,5,6,3,0,14,11,8,12,7,1,14,2,13,6,15,0,9,10,4,5,3],
 [12,1,10,15,9,2,6,8,0,13,3,4,14,7,5,11,10,15,4,2,7,12,9,5,6,1,13,14,0,11,3,8,
  9,14,15,5,2,8,12,3,7,0,4,10,1,13,11,6,4,3,2,12,9,5,15,10,11,14,1,7,6,0,8,13],
 [4,11,2,14,15,0,8,13,3,12,9,7,5,10,6,1,13,0,11,7,4,9,1,10,14,3,5,12,2,15,8,6,
  1,4,11,13,12,3,7,14,10,15,6,8,0,5,9,2,6,11,13,8,1,4,10,7,9,5,0,15,14,2,3,12],
 [13,2,8,4,6,15,11,1,10,9,3,14,5,0,12,7,1,15,13,8,10,3,7,4,12,5,6,11,0,14,9,2,
  7,11,4,1,9,12,14,2,0,6,10,13,15,3,5,8,2,1,14,7,4,10,8,13,15,12,9,0,3,5,6,11]]

def permute(value, table, width):
    out = 0
    for pos in table:
        out = (out << 1) | ((value >> (width - pos)) & 1)
    return out


def des_encrypt(key, block):
    k = permute(int.from_bytes(key, "big"), PC1, 64)
    c, d = k >> 28, k & 0xFFFFFFF
    subkeys = []
    for s in SHIFTS:
        c = ((c << s) | (c >> (28 - s))) & 0xFFFFFFF
        d = ((d << s) | (d >> (28 - s))) & 0xFFFFFFF
        subkeys.append(permute((c << 28) | d, PC2, 56))
    v = permute(int.from_bytes(block, "big"), IP, 64)
    left, right = v >> 32, v & 0xFFFFFFFF
    for sk in subkeys:
        x = permute(right, E, 32) ^ sk
        out = 0
        for i in range(8):
            six = (x >> (42 - 6 * i)) & 0x3F
            row = ((six >> 4) & 2) | (six & 1)
            out = (out << 4) | S[i][row * 16 + ((six >> 1) & 0xF)]
        left, right = right, left ^ permute(out, P, 32)
    return permute((right << 32) | left, FP, 64).to_bytes(8, "big")


def reverse_bits(b):
    return int(f"{b:08b}"[::-1], 2)


def vnc_response(password, challenge):
    """The challenge encrypted with the password as VNC uses it: at most eight bytes, NUL
    padded, each byte's bits reversed."""
    key = bytes(reverse_bits(b) for b in password.encode("latin-1")[:8].ljust(8, b"\0"))
    return des_encrypt(key, challenge[:8]) + des_encrypt(key, challenge[8:16])


def read(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise SystemExit("the server closed the connection")
        data += part
    return data


def main(host, port, password=None):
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
    if password is not None:
        if 2 not in types:
            raise SystemExit("the server offers no VNC authentication: %r" % list(types))
        sock.sendall(b"\x02")
        sock.sendall(vnc_response(password, read(sock, 16)))
    elif 1 in types:
        sock.sendall(b"\x01")
    else:
        raise SystemExit("the server wants a password: %r" % list(types))
    (result,) = struct.unpack(">I", read(sock, 4))
    if result != 0:
        (length,) = struct.unpack(">I", read(sock, 4))
        raise SystemExit("refused: %s" % read(sock, length).decode(errors="replace"))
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


# The standard's own example: the cipher above is DES.
assert des_encrypt(bytes.fromhex("133457799BBCDFF1"), bytes.fromhex("0123456789ABCDEF")).hex() == "85e813540f0ab405"

if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)

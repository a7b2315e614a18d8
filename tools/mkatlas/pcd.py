"""The postcode file (pcd.pcd): writer and reader.

Description (JSON / dict):
    {"records": [{"postcode": "BZ1 1AA", "x": 123456, "y": 654321,
                  "values": [0, 0, 0, 0], "address": -1}]}
    "x", "y": the first and second coordinate (National Grid easting and northing in metres);
    null for a postcode without position (stored as 99999999, 99999999).

File: record count N (u32), then N records of 31 bytes: first coordinate (i32), second
coordinate (i32), the postcode without its blank (7 bytes, zero-padded), a u16, two u32 and a u16
(kept, not used: "values"), the address offset in a companion file (i32, -1 for none). Records are
sorted by the postcode as the locator compares it: the stored code with one blank before its last
three characters, ignoring letter case.
"""

import struct

RECORD = struct.Struct("<ii7sHIIHi")
NO_POSITION = 99999999
assert RECORD.size == 31


def stored(postcode):
    raw = postcode.replace(" ", "").upper().encode("ascii")
    if not 4 <= len(raw) <= 7:
        raise ValueError("postcode %r" % postcode)
    return raw


def compared(raw):
    """The locator's text of a stored code: a blank before its last three characters."""
    text = raw.rstrip(b"\0").decode("ascii")
    return (text[:-3] + " " + text[-3:]).lower()


def sorted_records(records):
    return sorted(records, key=lambda r: compared(stored(r["postcode"])))


def pcd_chunks(records):
    """The file in pieces (the head, then records): large files are written without one big buffer."""
    yield struct.pack("<I", len(records))
    for r in sorted_records(records):
        x, y = (NO_POSITION, NO_POSITION) if r.get("x") is None else (r["x"], r["y"])
        v = r.get("values", [0, 0, 0, 0])
        yield RECORD.pack(x, y, stored(r["postcode"]), v[0], v[1], v[2], v[3], r.get("address", -1))


def pcd_bytes(records):
    return b"".join(pcd_chunks(records))


def read_pcd(data):
    (n,) = struct.unpack_from("<I", data, 0)
    if len(data) != 4 + RECORD.size * n:
        raise ValueError("%d records announced, %d bytes" % (n, len(data)))
    out = []
    for i in range(n):
        x, y, code, a, b, c, d, address = RECORD.unpack_from(data, 4 + RECORD.size * i)
        pos = (None, None) if (x, y) == (NO_POSITION, NO_POSITION) else (x, y)
        out.append({"postcode": compared(code).upper(), "x": pos[0], "y": pos[1], "values": [a, b, c, d],
                    "address": address})
    return out

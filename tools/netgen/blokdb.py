#!/usr/bin/env python3
"""Writes table files (the format of platform/blokdb/README.md) with the Python standard library
only, so that the C++ reader is checked against a writer that does not share its code.

    blokdb.py --selftest [DIR]   writes DIR/selftest.bdb and DIR/selftest.json (what a reader must
                                 find in it), reads the table back and checks it; without DIR
                                 into a new temporary folder, whose table it prints
    blokdb.py --rows N FILE      writes a table of N edge rows (CODE, NAME, AREA; index on CODE)
"""

import argparse
import json
import os
import struct
import sys
import tempfile

MAGIC = b"VXBLOKDB"
VERSION = 1
HEADER = struct.Struct("<8sIIIIII QQQQ".replace(" ", ""))
FIELD = struct.Struct("<32sB3xI")
INDEX_DIR = struct.Struct("<I4xQ")

# type name -> (code, slot size, struct format of the value)
TYPES = {
    "BYTE": (1, 1, "B"),
    "WORD": (2, 2, "H"),
    "DWORD": (3, 4, "I"),
    "INT": (4, 4, "i"),
    "FLOAT": (5, 4, "f"),
    "DOUBLE": (6, 8, "d"),
    "STRING": (7, 8, None),
    "BINARY": (8, 8, None),
}
INDEXABLE = ("BYTE", "WORD", "DWORD", "INT")


def _slot_format(kind):
    fmt = TYPES[kind][2]
    return fmt if fmt else "II"


def write_table(path, fields, rows, indexes=(), reverse_layout=False):
    """fields: [(name, type)]; rows: [tuple of values in field order]; indexes: field names.

    STRING values are str (written in Windows-1250) or bytes; BINARY values are bytes.
    With reverse_layout the slots lie in the record in reverse field order."""
    names = [n for n, _ in fields]
    kinds = [k for _, k in fields]
    for n in names:
        if not n or len(n.encode("ascii")) > 31:
            raise ValueError("bad field name %r" % n)
    order = list(range(len(fields)))
    if reverse_layout:
        order.reverse()
    offsets = [0] * len(fields)
    pos = 0
    for i in order:
        offsets[i] = pos
        pos += TYPES[kinds[i]][1]
    record_size = max(pos, 1)

    # One struct for the whole record: slots at their offsets, in layout order.
    fmt = "<"
    layout = []
    for i in order:
        fmt += _slot_format(kinds[i])
        layout.append(i)
    pad = record_size - pos
    if pad:
        fmt += "%dx" % pad
    record = struct.Struct(fmt)

    data = bytearray()
    records = bytearray()
    variable = [k in ("STRING", "BINARY") for k in kinds]
    for row in rows:
        if len(row) != len(fields):
            raise ValueError("row has %d values for %d fields" % (len(row), len(fields)))
        values = []
        for i in layout:
            v = row[i]
            if variable[i]:
                if isinstance(v, str):
                    v = v.encode("cp1250")
                if kinds[i] == "STRING" and b"\0" in v:
                    raise ValueError("text with a zero byte")
                values.append(len(data))
                values.append(len(v))
                data += v
            else:
                values.append(v)
        records += record.pack(*values)

    field_table = b"".join(
        FIELD.pack(n.encode("ascii"), TYPES[k][0], offsets[i]) for i, (n, k) in enumerate(fields))

    records_offset = HEADER.size + len(field_table)
    data_offset = records_offset + len(records)
    index_dir_offset = data_offset + len(data)
    index_fields = [names.index(n) for n in indexes]
    entries_offset = index_dir_offset + INDEX_DIR.size * len(index_fields)

    index_dir = bytearray()
    index_blobs = bytearray()
    for f in index_fields:
        if kinds[f] not in INDEXABLE:
            raise ValueError("field %s cannot be indexed" % names[f])
        signed = kinds[f] == "INT"
        keys = [row[f] for row in rows]
        numbers = sorted(range(len(rows)), key=lambda r: (keys[r] if signed else keys[r] & 0xFFFFFFFF, r))
        blob = b"".join(struct.pack("<II", keys[r] & 0xFFFFFFFF, r) for r in numbers)
        index_dir += INDEX_DIR.pack(f, entries_offset + len(index_blobs))
        index_blobs += blob

    header = HEADER.pack(MAGIC, VERSION, len(fields), len(rows), record_size, len(index_fields), 0,
                         records_offset, data_offset, len(data), index_dir_offset)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header)
        f.write(field_table)
        f.write(records)
        f.write(data)
        f.write(index_dir)
        f.write(index_blobs)
    os.replace(tmp, path)


def read_table(path):
    """A small reader for the self-check: (fields, rows, {field: [(key, record)]})."""
    with open(path, "rb") as f:
        raw = f.read()
    (magic, version, nfields, nrows, rsize, nindex, _, roff, doff, dsize, ioff) = HEADER.unpack_from(raw, 0)
    assert magic == MAGIC and version == VERSION
    fields = []
    for i in range(nfields):
        name, code, off = FIELD.unpack_from(raw, HEADER.size + i * FIELD.size)
        kind = [k for k, v in TYPES.items() if v[0] == code][0]
        fields.append((name.rstrip(b"\0").decode("ascii"), kind, off))
    rows = []
    for r in range(nrows):
        base = roff + r * rsize
        row = []
        for name, kind, off in fields:
            if kind in ("STRING", "BINARY"):
                o, n = struct.unpack_from("<II", raw, base + off)
                assert o + n <= dsize
                v = raw[doff + o:doff + o + n]
                row.append(v.decode("cp1250") if kind == "STRING" else v)
            else:
                row.append(struct.unpack_from("<" + TYPES[kind][2], raw, base + off)[0])
        rows.append(row)
    indexes = {}
    for i in range(nindex):
        fno, eoff = INDEX_DIR.unpack_from(raw, ioff + i * INDEX_DIR.size)
        indexes[fields[fno][0]] = [struct.unpack_from("<II", raw, eoff + k * 8) for k in range(nrows)]
    return fields, rows, indexes


# The self-test table: every type, a text index field in mixed letter case, slots laid out in
# reverse order, an unsorted and duplicated CODE, extreme values.
SELFTEST_FIELDS = [
    ("CODE", "DWORD"), ("Name", "STRING"), ("Flag", "BYTE"), ("area", "WORD"), ("Delta", "INT"),
    ("Ratio", "FLOAT"), ("RECOUNT", "DOUBLE"), ("Blob", "BINARY"),
]
SELFTEST_ROWS = [
    (500, "Dálnice D1", 1, 7, -5, 0.5, 1.25, bytes([1, 0, 2, 0, 255])),
    (12, "Silnice I. třídy", 0, 65535, 2147483647, -3.75, -0.001, b""),
    (4294967295, "  Mezery na koncích  ", 255, 0, -2147483648, 1e30, 1e300, bytes(range(32))),
    (0, "", 128, 1, 0, 0.0, 0.0, b"\0\0\0\0"),
    (12, "Druhý se stejným kódem", 2, 2, 1, 3.0, 2.0, b"x"),
    (70000, "Žluťoučký kůň úpěl ďábelské ódy", 3, 3, -1, 1.0 / 3.0, 1.0 / 3.0, bytes([0x80, 0x7F])),
]
SELFTEST_INDEXES = ("CODE", "Delta")


def _float32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def selftest(directory):
    os.makedirs(directory, exist_ok=True)
    table = os.path.join(directory, "selftest.bdb")
    write_table(table, SELFTEST_FIELDS, SELFTEST_ROWS, SELFTEST_INDEXES, reverse_layout=True)

    fields, rows, indexes = read_table(table)
    assert [(n, k) for n, k, _ in fields] == SELFTEST_FIELDS
    for got, want in zip(rows, SELFTEST_ROWS):
        for (name, kind), g, w in zip(SELFTEST_FIELDS, got, want):
            if kind == "FLOAT":
                assert g == _float32(w), (name, g, w)
            else:
                assert g == w, (name, g, w)
    codes = [k for k, _ in indexes["CODE"]]
    assert codes == sorted(codes)

    expected = {
        "table": "selftest.bdb",
        "fields": [{"name": n, "type": k} for n, k in SELFTEST_FIELDS],
        "records": [],
        # key -> first record with it in index order; misses have none
        "seek": {
            "CODE": {"hit": [[500, 0], [12, 1], [4294967295, 2], [0, 3], [70000, 5]],
                     "miss": [1, 13, 499, 501, 4294967294]},
            "DELTA": {"hit": [[-5, 0], [2147483647, 1], [-2147483648, 2], [-1, 5]],
                      "miss": [-2, 5, 2147483646]},
        },
    }
    for row in SELFTEST_ROWS:
        rec = {}
        for (name, kind), v in zip(SELFTEST_FIELDS, row):
            if kind == "BINARY":
                rec[name] = v.hex()
            elif kind == "STRING":
                rec[name] = v
            elif kind == "FLOAT":
                rec[name] = _float32(v)
            else:
                rec[name] = v
        expected["records"].append(rec)
    with open(os.path.join(directory, "selftest.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
    return table


def edge_rows(count, seed=1):
    """count edge rows with distinct pseudo-random codes (a fixed odd multiplier keeps them
    distinct), names and areas; row i has code (i * 2654435761 + seed) mod 2^32."""
    for i in range(count):
        code = (i * 2654435761 + seed) & 0xFFFFFFFF
        yield (code, "Ulice %d" % i, i // 4096)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--selftest", nargs="?", const="", metavar="DIR")
    ap.add_argument("--rows", type=int, metavar="N")
    ap.add_argument("file", nargs="?")
    args = ap.parse_args(argv)
    if args.selftest is not None:
        print(selftest(args.selftest or tempfile.mkdtemp(prefix="blokdb-selftest-")))
        return 0
    if args.rows is not None and args.file:
        write_table(args.file, [("CODE", "DWORD"), ("NAME", "STRING"), ("AREA", "WORD")],
                    list(edge_rows(args.rows)), ("CODE",))
        print(args.file)
        return 0
    ap.print_usage(sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

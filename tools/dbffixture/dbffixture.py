#!/usr/bin/env python3
"""dBASE tables for tests, written without the program's code; and tables read with dbfread.

    dbffixture.py write DESC.json OUT.dbf      the table (+ .dbt memo, + .mdx production index)
    dbffixture.py dump IN.dbf                  the table as dbfread reads it, as JSON on stdout

Description: {"version": 3 or 4, "fields": [...], "records": [[...]], "tags": [{"name": "KOD",
"expression": "KOD"}], "count": N (optional: the head's record count, to make a broken file)}.
Fields as tools/mkatlas/dbase.py takes them (C, N, F, L, D, M); F is written like N.

dBASE III (version 3) is tools/mkatlas/dbase.py's layout. dBASE IV (version 4): version byte
0x04, or 0x8B with a memo field; the .dbt has the next free block (u32) at 0 and the block size
(u16, 512) at 20; a memo starts a block with FF FF 08 00, its length including these 8 bytes
(u32), the text, then 0x1F 0x1F, zero-padded to the block's end.

.mdx (with "tags"): a 544-byte head (version 2, date, table name in 16 bytes, 2 pages of 512
bytes a block at 20, 1024 at 22, production flag 1 at 24, 48 tag entries of 32 bytes at 25/26,
the tag count at 28), 48 tag entries from 544 (tag header page u32, name in 11 bytes, key format
0x10, key type 'N' or 'C' at 20), then per tag a header block (root page u32, key format, key
type, key length u16 at 12, the key expression zero-terminated at 24) and one empty leaf block
as its root: readers of this system index the keys themselves.
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mkatlas"))
import dbase  # noqa: E402

BLOCK = 512


def dbf4(desc):
    fields = desc["fields"]
    as3 = dict(desc)
    as3["fields"] = [dict(f, type="N") if f["type"] == "F" else f for f in fields]
    as3["records"] = [[None if f["type"] == "M" else v for f, v in zip(fields, row)] for row in desc["records"]]
    dbf, _ = dbase.dbf_bytes(as3)
    dbf = bytearray(dbf)
    has_memo = any(f["type"] == "M" for f in fields)
    memo = bytearray(BLOCK)
    head = 32 + 32 * len(fields) + 1
    rec_len = struct.unpack_from("<H", dbf, 10)[0]
    for i, f in enumerate(fields):
        dbf[32 + 32 * i + 11] = ord(f["type"])
    for r, row in enumerate(desc["records"]):
        at = head + r * rec_len + 1
        for f, v in zip(fields, row):
            length = {"M": 10, "L": 1, "D": 8}.get(f["type"], f.get("length"))
            if f["type"] == "M":
                if v not in (None, ""):
                    block = len(memo) // BLOCK
                    text = str(v).encode("cp1250")
                    data = b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text + b"\x1f\x1f"
                    memo += data + bytes(-len(data) % BLOCK)
                    dbf[at:at + 10] = str(block).encode("ascii").rjust(10)
                else:
                    dbf[at:at + 10] = b" " * 10
            at += length
    dbf[0] = 0x8B if has_memo else 0x04
    if not has_memo:
        return bytes(dbf), None
    struct.pack_into("<I", memo, 0, len(memo) // BLOCK)
    struct.pack_into("<H", memo, 20, BLOCK)
    return bytes(dbf), bytes(memo)


def mdx(desc, table_name):
    tags = desc.get("tags", [])
    out = bytearray(544 + 48 * 32)
    out[0] = 2
    out[1:4] = bytes([126, 1, 1])
    out[4:20] = table_name.upper().encode("ascii")[:16].ljust(16, b"\0")
    struct.pack_into("<HH", out, 20, 2, 1024)
    out[24], out[25], out[26] = 1, 48, 32
    struct.pack_into("<H", out, 28, len(tags))
    out += bytes(-len(out) % 1024)
    types = {f["name"].upper(): f["type"] for f in desc["fields"]}
    for i, tag in enumerate(tags):
        page = len(out) // BLOCK
        entry = 544 + 32 * i
        struct.pack_into("<I", out, entry, page)
        out[entry + 4:entry + 15] = tag["name"].encode("ascii").ljust(11, b"\0")
        out[entry + 15] = 0x10
        key = "N" if types.get(tag["expression"].upper()) in ("N", "F") else "C"
        out[entry + 20] = ord(key)
        header = bytearray(1024)
        struct.pack_into("<I", header, 0, page + 2)
        header[8], header[9] = 0x10, ord(key)
        struct.pack_into("<H", header, 12, 12 if key == "N" else 10)
        header[24:24 + len(tag["expression"])] = tag["expression"].encode("ascii")
        out += header + bytes(1024)
    return bytes(out)


def write(desc, path):
    if desc.get("version", 3) == 4:
        dbf, dbt = dbf4(desc)
    else:
        # F fields are written by the N formatting and then marked F.
        fields = desc["fields"]
        dbf, dbt = dbase.dbf_bytes(dict(desc, fields=[dict(f, type="N") if f["type"] == "F" else f for f in fields]))
        dbf = bytearray(dbf)
        for i, f in enumerate(fields):
            dbf[32 + 32 * i + 11] = ord(f["type"])
        dbf = bytes(dbf)
    if "count" in desc:
        dbf = bytearray(dbf)
        struct.pack_into("<I", dbf, 4, desc["count"])
        dbf = bytes(dbf)
    base = os.path.splitext(path)[0]
    with open(path, "wb") as f:
        f.write(dbf)
    if dbt is not None:
        with open(base + ".dbt", "wb") as f:
            f.write(dbt)
    if desc.get("tags"):
        with open(base + ".mdx", "wb") as f:
            f.write(mdx(desc, os.path.basename(base)))


def dump(path):
    import dbfread
    table = dbfread.DBF(path, encoding="cp1250", char_decode_errors="strict")
    rows = []
    for rec in table:
        row = []
        for v in rec.values():
            if hasattr(v, "strftime"):
                v = v.strftime("%Y%m%d")
            row.append(v)
        rows.append(row)
    return {"fields": [{"name": f.name, "type": f.type} for f in table.fields], "records": rows}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "write":
        with open(sys.argv[2], encoding="utf-8") as f:
            write(json.load(f), sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "dump":
        json.dump(dump(sys.argv[2]), sys.stdout, ensure_ascii=False)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

"""dBASE tables (.dbf) with memo files (.dbt): writer and reader, in the dBASE III PLUS layout.

Description (JSON / dict):
    {"fields": [{"name": "KOD", "type": "N", "length": 10, "decimals": 0},
                {"name": "NAZEV", "type": "C", "length": 40},
                {"name": "PART", "type": "M"}],
     "records": [[500001, "Bautzen", "..."], ...],
     "date": [2026, 1, 1]}

.dbf: a 32-byte head (version 0x03, or 0x83 when a memo field exists; last update YY MM DD with
YY counted from 1900; record count u32; head length u16; record length u16; byte 29 the language
driver 0xC8, Windows-1250), one 32-byte descriptor per field (name in 11 bytes, type letter,
4 zero bytes, length, decimal count, 14 zero bytes), the byte 0x0D, the records (a blank deletion
flag, then each field: C left-aligned and blank-padded, N right-aligned, L "T"/"F", D YYYYMMDD,
M the memo's first block number right-aligned in 10 characters, blanks for none) and 0x1A.
Texts are Windows-1250.

.dbt: blocks of 512 bytes; block 0 holds the next free block number (u32) and zeros; each memo
starts a block and is its text followed by 0x1A 0x1A, zero-padded to the block's end.
"""

import struct

BLOCK = 512
LANGUAGE_DRIVER = 0xC8
DEFAULT_DATE = (2026, 1, 1)


def _field_layout(fields):
    out = []
    for f in fields:
        kind = f["type"].upper()
        length = {"M": 10, "L": 1, "D": 8}.get(kind, f.get("length"))
        if not length or length > 254:
            raise ValueError("field %s needs a length of 1-254" % f["name"])
        name = f["name"].encode("ascii")
        if len(name) > 10:
            raise ValueError("field name %s is longer than 10 characters" % f["name"])
        out.append((name, kind, length, f.get("decimals", 0)))
    return out


def _format(kind, length, decimals, value, memo_block):
    if kind == "M":
        text = b"" if memo_block is None else str(memo_block).encode("ascii")
        return text.rjust(length)
    if value is None:
        return b" " * length
    if kind == "C":
        raw = str(value).encode("cp1250")
        if len(raw) > length:
            raise ValueError("%r is longer than %d characters" % (value, length))
        return raw.ljust(length)
    if kind == "N":
        text = ("%.*f" % (decimals, value) if decimals else "%d" % int(value)).encode("ascii")
        if len(text) > length:
            raise ValueError("%r does not fit %d characters" % (value, length))
        return text.rjust(length)
    if kind == "L":
        return b"T" if value else b"F"
    if kind == "D":
        return ("%04d%02d%02d" % tuple(value)).encode("ascii")
    raise ValueError("field type %s is not written" % kind)


def dbf_bytes(desc):
    """(dbf bytes, dbt bytes or None)."""
    layout = _field_layout(desc["fields"])
    has_memo = any(kind == "M" for _, kind, _, _ in layout)
    y, m, d = desc.get("date", DEFAULT_DATE)
    head_length = 32 + 32 * len(layout) + 1
    record_length = 1 + sum(length for _, _, length, _ in layout)
    records = desc["records"]
    head = bytearray(32)
    head[0] = 0x83 if has_memo else 0x03
    head[1:4] = bytes([y - 1900, m, d])
    struct.pack_into("<IHH", head, 4, len(records), head_length, record_length)
    head[29] = LANGUAGE_DRIVER
    out = bytearray(head)
    for name, kind, length, decimals in layout:
        out += name.ljust(11, b"\0") + kind.encode("ascii") + bytes(4) + bytes([length, decimals]) + bytes(14)
    out += b"\x0d"
    memo = bytearray(BLOCK)
    for row in records:
        if len(row) != len(layout):
            raise ValueError("a record of %d values for %d fields" % (len(row), len(layout)))
        out += b" "
        for (name, kind, length, decimals), value in zip(layout, row):
            block = None
            if kind == "M" and value not in (None, ""):
                block = len(memo) // BLOCK
                text = str(value).encode("cp1250") + b"\x1a\x1a"
                memo += text + bytes(-len(text) % BLOCK)
            out += _format(kind, length, decimals, value, block)
    out += b"\x1a"
    if not has_memo:
        return bytes(out), None
    struct.pack_into("<I", memo, 0, len(memo) // BLOCK)
    return bytes(out), bytes(memo)


def read_dbf(data, memo=None):
    """{"fields": [...], "records": [[...]], "date": [...]}: texts with their trailing blanks
    removed, numbers as int or float, memos as text."""
    count, head_length, record_length = struct.unpack_from("<IHH", data, 4)
    fields = []
    at = 32
    while data[at] != 0x0D:
        r = data[at:at + 32]
        fields.append({"name": r[:11].split(b"\0", 1)[0].decode("ascii"), "type": chr(r[11]),
                       "length": r[16], "decimals": r[17]})
        at += 32
    if at + 1 != head_length:
        raise ValueError("head length %d, descriptors end at %d" % (head_length, at + 1))
    records = []
    at = head_length
    for _ in range(count):
        row = data[at:at + record_length]
        at += record_length
        values, p = [], 1
        for f in fields:
            raw = row[p:p + f["length"]]
            p += f["length"]
            values.append(_value(f, raw, memo))
        records.append(values)
    if data[at:] != b"\x1a":
        raise ValueError("the table does not end with 0x1A")
    return {"fields": fields, "records": records, "date": [1900 + data[1], data[2], data[3]]}


def _value(field, raw, memo):
    kind = field["type"]
    if kind == "C":
        return raw.decode("cp1250").rstrip(" ")
    if kind == "N":
        text = raw.decode("ascii").strip()
        if not text:
            return None
        return float(text) if field["decimals"] else int(text)
    if kind == "L":
        return raw == b"T"
    if kind == "D":
        text = raw.decode("ascii")
        return [int(text[:4]), int(text[4:6]), int(text[6:])]
    if kind == "M":
        text = raw.decode("ascii").strip()
        if not text:
            return ""
        start = int(text) * BLOCK
        end = memo.index(b"\x1a\x1a", start)
        return memo[start:end].decode("cp1250")
    raise ValueError("field type %s" % kind)

"""Layer-set files (.ldf): writer and reader.

Description (JSON / dict):
    {"title": "...", "kind": 1 | 5 | 10,
     "extent": [left, top, right, bottom], "metres_per_unit": 10.0, "background": 0x00F0F8FA,   kind 1
     "atlas": "CzRep",                                                                          kinds 5, 10
     "map_code": "CZREP",
     "layers": [{"name": "...", "id": "Sidla", "table": "sidla", "group": "", "flags": 2, "extra": 0,
                 "files": [{"name": "sidla", "zoom": [0, 1000], "box": [l, t, r, b]}],
                 "types": [{"code": 0x1000, "name": "...", "base": [0, 1000], "style_word": 0,
                            "display": [0, 1000], "style": {...} or "style_hex": "..."}]}]}

Style data by class (colours are Windows colour values 0x00BBGGRR):
    point circle  {"colour", "scale", "radius"}                 7 bytes
    point icon    nothing (the style word is the icon index)    0 bytes
    line          {"inner", "outer", "scale", "width", "casing"} 13 bytes
    area          {"fill", "outline", "width"}                  10 bytes
    text          {"colour", "scale", "font": {...}}            65 bytes (font: a 60-byte LOGFONT)
    rectangle     nothing (rasters draw their own pictures)    0 bytes
"""

import struct

from grf import read_u24, s24, u24, type_code

KINDS_WITH_ATLAS = (5, 10)


def text_field(text, size):
    raw = (text or "").encode("cp1250")
    if len(raw) >= size:
        raise ValueError("%r does not fit %d bytes" % (text, size))
    return raw.ljust(size, b"\0")


def logfont(font):
    """LOGFONTA: height, width, escapement, orientation, weight (5 x i32), italic, underline,
    strike-out, charset, out precision, clip precision, quality, pitch and family (8 bytes),
    face name (32 bytes); 60 bytes. The height holds the nominal size in points."""
    face = font.get("face", "Arial")
    return struct.pack("<iiiiiBBBBBBBB", font.get("height", 8), 0, 0, 0, font.get("weight", 400),
                       1 if font.get("italic") else 0, 0, 0, font.get("charset", 238), 0, 0, 0,
                       font.get("pitch", 0)) + text_field(face, 32)


def style_bytes(t, style, style_word):
    if isinstance(style, (bytes, bytearray)):
        return bytes(style)
    cls = t & 0xF000
    if cls == 0x1000:
        if t & 0x0F00 == 0x100:
            return b""
        return struct.pack("<IBH", style["colour"], style.get("scale", 100), style.get("radius", 3))
    if cls == 0x3000:
        return struct.pack("<IIBHH", style["inner"], style.get("outer", style["inner"]), style.get("scale", 100),
                           style.get("width", 1), style.get("casing", 0))
    if cls == 0x4000:
        return struct.pack("<IIH", style["fill"], style.get("outline", style["fill"]), style.get("width", 1))
    if cls == 0x5000:
        return struct.pack("<IB", style["colour"], style.get("scale", 100)) + logfont(style.get("font", {}))
    if cls == 0x2000:
        return b""
    raise ValueError("object type 0x%04X has no class" % t)


def ldf_bytes(desc):
    out = bytearray(b"\x01")
    title = desc["title"].encode("cp1250")
    if len(title) > 127:
        raise ValueError("title longer than 127 characters")
    out += title + b"\0"
    kind = desc["kind"]
    out += struct.pack("<H", kind)
    if kind == 1:
        out += b"".join(s24(v) for v in desc["extent"])
        out += struct.pack("<fI", desc.get("metres_per_unit", 1.0), desc.get("background", 0xFFFFFF))
    elif kind in KINDS_WITH_ATLAS:
        out += text_field(desc["atlas"], 9) + bytes(31)
    out += text_field(desc.get("map_code", ""), 9)[:8]
    layers = desc["layers"]
    out += struct.pack("<H", len(layers))
    files, types, style = [], [], bytearray()
    records = bytearray()
    for layer in layers:
        g0 = len(files)
        files.extend(layer.get("files", []))
        o0 = len(types)
        for tdesc in layer.get("types", []):
            t = type_code(tdesc["code"])
            data = bytes.fromhex(tdesc["style_hex"]) if "style_hex" in tdesc else \
                style_bytes(t, tdesc.get("style", {}), tdesc.get("style_word", 0))
            types.append((tdesc, t, len(style), len(data)))
            style += data
        records += text_field(layer["name"], 40) + text_field(layer.get("table", ""), 12) + \
            text_field(layer.get("group", ""), 12) + struct.pack("<I", layer.get("flags", 2)) + \
            struct.pack("<HHHHH", g0, len(files), o0, len(types), layer.get("extra", 0)) + \
            text_field(layer["id"], 10)
    out += records
    out += struct.pack("<H", len(files))
    for f in files:
        lo, hi = f.get("zoom", [0, 1000])
        out += text_field(f["name"], 12) + struct.pack("<HH", lo, hi) + b"".join(s24(v) for v in f["box"])
    out += struct.pack("<H", len(types))
    for tdesc, t, offset, length in types:
        blo, bhi = tdesc.get("base", [0, 1000])
        dlo, dhi = tdesc.get("display", [blo, bhi])
        out += struct.pack("<H", t) + text_field(tdesc.get("name", ""), 36) + struct.pack("<HH", blo, bhi) + \
            struct.pack("<I", tdesc.get("style_word", 0)) + struct.pack("<HH", dlo, dhi) + u24(offset) + u24(length)
    out += u24(len(style)) + style
    return bytes(out)


def _text(raw):
    return raw.split(b"\0", 1)[0].decode("cp1250")


def _s24(data, at):
    v = read_u24(data, at)
    return v - 0x1000000 if v & 0x800000 else v


def read_ldf(data):
    """Decodes a layer-set file into the description form (styles as "style_hex")."""
    if not data or data[0] == 0:
        raise ValueError("not a layer-set file")
    end = data.index(b"\0", 1)
    desc = {"title": data[1:end].decode("cp1250")}
    at = end + 1
    (kind,) = struct.unpack_from("<H", data, at)
    desc["kind"] = kind
    at += 2
    if kind == 1:
        desc["extent"] = [_s24(data, at + 3 * i) for i in range(4)]
        desc["metres_per_unit"], desc["background"] = struct.unpack_from("<fI", data, at + 12)
        at += 20
    elif kind in KINDS_WITH_ATLAS:
        desc["atlas"] = _text(data[at:at + 9])
        at += 40
    desc["map_code"] = _text(data[at:at + 8])
    at += 8
    (n,) = struct.unpack_from("<H", data, at)
    at += 2
    layers = []
    for _ in range(n):
        r = data[at:at + 88]
        g0, g1, o0, o1, extra = struct.unpack_from("<HHHHH", r, 68)
        layers.append({"name": _text(r[:40]), "table": _text(r[40:52]), "group": _text(r[52:64]),
                       "flags": struct.unpack_from("<I", r, 64)[0], "extra": extra, "id": _text(r[78:88]),
                       "_ranges": (g0, g1, o0, o1)})
        at += 88
    (m,) = struct.unpack_from("<H", data, at)
    at += 2
    files = []
    for _ in range(m):
        r = data[at:at + 28]
        files.append({"name": _text(r[:12]), "zoom": list(struct.unpack_from("<HH", r, 12)),
                      "box": [_s24(r, 16 + 3 * i) for i in range(4)]})
        at += 28
    (o,) = struct.unpack_from("<H", data, at)
    at += 2
    raw_types = []
    for _ in range(o):
        r = data[at:at + 56]
        raw_types.append((struct.unpack_from("<H", r, 0)[0], _text(r[2:38]), list(struct.unpack_from("<HH", r, 38)),
                          struct.unpack_from("<I", r, 42)[0], list(struct.unpack_from("<HH", r, 46)),
                          read_u24(r, 50), read_u24(r, 53)))
        at += 56
    g = read_u24(data, at)
    at += 3
    style = data[at:at + g]
    if at + g != len(data):
        raise ValueError("the style data do not end the file")
    for layer in layers:
        g0, g1, o0, o1 = layer.pop("_ranges")
        layer["files"] = files[g0:g1]
        layer["types"] = [{"code": c, "name": nm, "base": b, "style_word": sw, "display": d,
                           "style_hex": style[off:off + ln].hex()}
                          for c, nm, b, sw, d, off, ln in raw_types[o0:o1]]
    desc["layers"] = layers
    return desc

"""Graphic files (.grf) and group files (.grg): writer and reader.

A .grf holds the objects of one map layer in code blocks; the writer follows the map kit's own
writer step by step (type markers, code blocks of at most 65,535 records, byte or word steps,
bounding boxes from 30 line or 40 area vertices, split long steps, dropped empty polylines), so a
file rebuilt from an attribute table by the map engine comes out byte-equal.

Object (JSON / dict):
    {"type": 0x3100 or "3100", "code": 7,
     "x": .., "y": ..                      point 0x1xxx, text 0x5xxx (with "angle", default 90)
     "rect": [x1, y1, x2, y2]              rectangle 0x2xxx
     "points": [[x, y], ...]               line 0x3xxx, area 0x4xxx
     "label": "..."}                       variants that carry one (text always)
"""

import math
import struct

MAX_COORD = 8388607
MIN_COORD = -8388608
LINE_THRESHOLD = 30
AREA_THRESHOLD = 40
STEP_THRESHOLD = 250
NO_CODE = 0xFFFFFFFF
MAX_BLOCK = 65535
GRG_HEADER = ("Grupový soubor Kartoviy 6.0+\n").encode("cp1250").ljust(32, b"\0")


def type_code(value):
    if isinstance(value, str):
        return int(value, 16)
    return int(value)


def has_label(t):
    cls, variant = t & 0xF000, t & 0x0F00
    if cls == 0x5000:
        return True
    if cls == 0x2000:
        return variant in (0x100, 0x300)
    if cls in (0x3000, 0x4000):
        return variant == 0x100
    return False


def s24(v):
    if not MIN_COORD <= v <= MAX_COORD:
        raise ValueError("coordinate %d does not fit 24 bits" % v)
    return struct.pack("<i", v)[:3]


def u24(v):
    if not 0 <= v <= 0xFFFFFF:
        raise ValueError("value %d does not fit 24 bits" % v)
    return struct.pack("<I", v)[:3]


def read_s24(data, at):
    v = data[at] | data[at + 1] << 8 | data[at + 2] << 16
    return v - 0x1000000 if v & 0x800000 else v


def read_u24(data, at):
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16


def label_bytes(label):
    raw = (label or "").encode("cp1250")[:256]
    return raw + b"\0"


def split_step(dx, dy, limit):
    """The step writers: a step of (0, 0) vanishes; a longer one is cut into equal parts."""
    if dx == 0 and dy == 0:
        return []
    n = max(abs(dx) // limit, abs(dy) // limit) + 1
    if n == 1:
        return [(dx, dy)]
    sx, sy = dx / n, dy / n
    px = py = 0
    out = []
    for k in range(1, n):
        cx, cy = math.floor(k * sx + 0.5), math.floor(k * sy + 0.5)
        out.append((cx - px, cy - py))
        px, py = cx, cy
    out.append((dx - px, dy - py))
    return out


def mean_segment(points):
    if len(points) < 2:
        return 0.0
    total = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        total += math.sqrt(float(x1 - x0) ** 2 + float(y1 - y0) ** 2)
    return total / (len(points) - 1)


def polyline_record(t, points, label, thresholds=(LINE_THRESHOLD, AREA_THRESHOLD, STEP_THRESHOLD)):
    """The bytes of one polyline record, or None when it has no step."""
    line_t, area_t, step_t = thresholds
    pts = [tuple(p) for p in points]
    if not pts:
        return None
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    box = (min(xs), min(ys), max(xs), max(ys))
    n = len(pts)
    if t & 0xF000 == 0x4000:
        while n >= 3 and pts[n - 1] == pts[0]:
            n -= 1
    pts = pts[:n]
    mode = 1
    if step_t > 0 and mean_segment(pts) > step_t:
        mode = 2
    threshold = area_t if t & 0xF000 == 0x4000 else line_t
    if 0 < threshold <= n:
        mode |= 4
    steps = []
    limit = 127 if mode & 1 else 32767
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        steps.extend(split_step(x1 - x0, y1 - y0, limit))
    if not steps:
        return None
    out = bytearray([mode])
    if mode & 4:
        out += b"".join(s24(v) for v in box)
    out += u24(len(steps))
    out += s24(pts[0][0]) + s24(pts[0][1])
    fmt = "<bb" if mode & 1 else "<hh"
    for dx, dy in steps:
        out += struct.pack(fmt, dx, dy)
    if has_label(t):
        out += label_bytes(label)
    return bytes(out)


def object_record(obj, thresholds=(LINE_THRESHOLD, AREA_THRESHOLD, STEP_THRESHOLD)):
    t = type_code(obj["type"])
    cls = t & 0xF000
    if cls == 0x1000:
        return s24(obj["x"]) + s24(obj["y"])
    if cls == 0x2000:
        out = b"".join(s24(v) for v in obj["rect"])
        return out + (label_bytes(obj.get("label")) if has_label(t) else b"")
    if cls in (0x3000, 0x4000):
        return polyline_record(t, obj["points"], obj.get("label"), thresholds)
    if cls == 0x5000:
        angle = obj.get("angle", 90) & 0xFF
        return s24(obj["x"]) + s24(obj["y"]) + bytes([angle]) + label_bytes(obj.get("label"))
    raise ValueError("object type 0x%04X has no class" % t)


class GrfWriter:
    """The .grf writer's state: objects are written one by one, as the map kit writes them."""

    def __init__(self, thresholds=(LINE_THRESHOLD, AREA_THRESHOLD, STEP_THRESHOLD)):
        self.data = bytearray(struct.pack("<HI", 1, 0))
        self.thresholds = thresholds
        self.current_type = 0
        self.current_code = NO_CODE
        self.block_position = 6
        self.block_total = 0
        self.block_records = 0

    def _patch(self):
        if self.block_records > 1:
            struct.pack_into("<H", self.data, self.block_position, self.block_records)

    def add(self, obj):
        t = type_code(obj["type"])
        code = int(obj["code"])
        if not 0 <= code <= 0xFFFFFF:
            raise ValueError("object code %d does not fit 24 bits" % code)
        # WriteGrfObject
        if t != self.current_type:
            self._patch()
            self.data += struct.pack("<HH", 0, t)
            self.current_type = t
            self.block_records = 0
            self.current_code = NO_CODE
        opens = not (code == self.current_code and self.block_records < MAX_BLOCK)
        if opens:
            self._patch()
            self.block_records = 1
            self.current_code = code
            self.block_position = len(self.data)
        # WriteGrfData
        record = object_record(obj, self.thresholds)
        if record is None:
            if opens:
                self.current_code = NO_CODE
            # a record that joined a block was never counted
            return False
        if opens:
            self.block_total += 1
            self.data += struct.pack("<H", 1) + u24(code)
        else:
            self.block_records += 1
        self.data += record
        # WriteGrfNumber
        self._patch()
        return True

    def finish(self):
        struct.pack_into("<I", self.data, 2, self.block_total)
        return bytes(self.data)


def grf_bytes(objects, thresholds=(LINE_THRESHOLD, AREA_THRESHOLD, STEP_THRESHOLD)):
    w = GrfWriter(thresholds)
    for obj in objects:
        w.add(obj)
    return w.finish()


def grg_bytes(members):
    """members: [(name, grf bytes)] in the order given; names are kept as written."""
    head = bytearray(GRG_HEADER) + struct.pack("<H", len(members))
    offset = len(head) + 20 * len(members)
    directory = bytearray()
    for name, image in members:
        raw = name.encode("cp1250")
        if len(raw) > 11:
            raise ValueError("member name %r is longer than 11 characters" % name)
        directory += raw.ljust(12, b"\0") + struct.pack("<II", offset, len(image))
        offset += len(image)
    return bytes(head + directory + b"".join(image for _, image in members))


def read_grf(data):
    """Decodes a .grf image: [{"type", "code", ...}] in file order."""
    fmt, blocks = struct.unpack_from("<HI", data, 0)
    if fmt != 1 or blocks > 0xFFFFFF:
        raise ValueError("not a graphic file")
    at, t, out = 6, None, []
    for _ in range(blocks):
        (w,) = struct.unpack_from("<H", data, at)
        at += 2
        while w == 0:
            (t,) = struct.unpack_from("<H", data, at)
            (w,) = struct.unpack_from("<H", data, at + 2)
            at += 4
        code = read_u24(data, at)
        at += 3
        for _ in range(w):
            obj, at = _read_record(data, at, t)
            obj.update(type=t, code=code)
            out.append(obj)
    # a type marker whose only object was dropped stays behind the last block
    while at + 4 <= len(data) and struct.unpack_from("<H", data, at)[0] == 0:
        at += 4
    if at != len(data):
        raise ValueError("%d bytes after the last block" % (len(data) - at))
    return out


def _read_label(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode("cp1250"), end + 1


def _read_record(data, at, t):
    cls = t & 0xF000
    if cls == 0x1000:
        return {"x": read_s24(data, at), "y": read_s24(data, at + 3)}, at + 6
    if cls == 0x2000:
        obj = {"rect": [read_s24(data, at + 3 * i) for i in range(4)]}
        at += 12
        if has_label(t):
            obj["label"], at = _read_label(data, at)
        return obj, at
    if cls == 0x5000:
        obj = {"x": read_s24(data, at), "y": read_s24(data, at + 3), "angle": data[at + 6]}
        obj["label"], at = _read_label(data, at + 7)
        return obj, at
    if cls in (0x3000, 0x4000):
        mode = data[at]
        at += 1
        obj = {"mode": mode}
        if mode & 4:
            obj["box"] = [read_s24(data, at + 3 * i) for i in range(4)]
            at += 12
        n = read_u24(data, at)
        x, y = read_s24(data, at + 3), read_s24(data, at + 6)
        at += 9
        pts = [[x, y]]
        size = 1 if mode & 1 else 2
        fmt = "<bb" if mode & 1 else "<hh"
        for _ in range(n):
            dx, dy = struct.unpack_from(fmt, data, at)
            at += 2 * size
            x, y = x + dx, y + dy
            pts.append([x, y])
        obj["points"] = pts
        if has_label(t):
            obj["label"], at = _read_label(data, at)
        return obj, at
    raise ValueError("object type 0x%04X has no class" % t)


def read_grg(data):
    """{member name: grf image} of a group file, names as stored."""
    (n,) = struct.unpack_from("<H", data, 32)
    members = {}
    for i in range(n):
        entry = data[34 + 20 * i:54 + 20 * i]
        name = entry[:12].split(b"\0", 1)[0].decode("cp1250")
        offset, size = struct.unpack_from("<II", entry, 12)
        members[name] = data[offset:offset + size]
    return members


def find_member(members, name):
    """A member by name, ignoring letter case, as the map window looks it up."""
    for key, image in members.items():
        if key.lower() == name.lower():
            return image
    return None

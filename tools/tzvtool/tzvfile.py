#!/usr/bin/env python3
"""Print backups (.tzv) in Python's standard library alone: the tests' independent reader and
writer of the format that platform/report/engine/ReportBackup.h describes.

    tzvfile.py dump FILE.tzv          prints the pages as JSON, every field written out
    tzvfile.py make PAGES.json OUT    writes the backup that the JSON describes

JSON form: {"pages": [{"size": [w, h], "items": [item, ...]}, ...]}; an item has "kind" (text,
line, rectangle, ellipse, image) and any of "rect", "line", "clip" ([4 numbers]), "text",
"font" {"family", "size", "bold", "italic", "underline", "strikeout"}, "color", "alignment"
(left, right, center), "pen" {"color", "width", "style"}, "brush" {"color", "style"} and
"image" (base64). Colours are "#rrggbbaa", [r, g, b, a] in 16 bits, or null (no colour);
missing fields take the defaults of a new item.
"""

import base64
import json
import math
import struct
import sys

MAGIC = b'VXTZV'
VERSION = 1
KINDS = ['text', 'line', 'rectangle', 'ellipse', 'image']
ALIGNMENTS = ['left', 'right', 'center']
PEN_STYLES = ['solid', 'dash', 'dot', 'dashdot', 'dashdotdot', 'clear', 'insideframe']
BRUSH_STYLES = ['solid', 'clear', 'horizontal', 'vertical', 'fdiagonal', 'bdiagonal', 'cross', 'diagcross']


class Damaged(Exception):
    pass


# ---------------------------------------------------------------- colours

def color_in(value):
    """(valid, r, g, b, a) in 16 bits."""
    if value is None:
        return (0, 0, 0, 0, 0)
    if isinstance(value, str):
        h = value.lstrip('#')
        if len(h) == 6:
            h += 'ff'
        r, g, b, a = (int(h[i:i + 2], 16) * 257 for i in range(0, 8, 2))
        return (1, r, g, b, a)
    r, g, b, a = value
    return (1, r, g, b, a)


def color_out(c):
    valid, r, g, b, a = c
    if not valid:
        return None
    if all(v % 257 == 0 for v in (r, g, b, a)):
        return '#' + ''.join('%02x' % (v // 257) for v in (r, g, b, a))
    return [r, g, b, a]


# ---------------------------------------------------------------- writing

def f64(v):
    return struct.pack('<d', float(v))


def data(b):
    return struct.pack('<I', len(b)) + b


def text(s):
    return data(s.encode('utf-8'))


def quad(v):
    return b''.join(f64(x) for x in (v or [0, 0, 0, 0]))


def color(v):
    return struct.pack('<BHHHH', *color_in(v))


def item_bytes(item):
    font = item.get('font', {})
    pen = item.get('pen', {})
    brush = item.get('brush', {})
    flags = (1 if font.get('bold') else 0) | (2 if font.get('italic') else 0) | \
        (4 if font.get('underline') else 0) | (8 if font.get('strikeout') else 0)
    record = b''.join([
        quad(item.get('rect')),
        quad(item.get('line')),
        text(item.get('text', '')),
        text(font.get('family', '')),
        f64(font.get('size', 10)),
        bytes([flags]),
        color(item.get('color', '#000000ff')),
        bytes([ALIGNMENTS.index(item.get('alignment', 'left'))]),
        quad(item.get('clip')),
        color(pen.get('color', '#000000ff')),
        f64(pen.get('width', 0)),
        bytes([PEN_STYLES.index(pen.get('style', 'solid'))]),
        color(brush.get('color', '#ffffffff')),
        bytes([BRUSH_STYLES.index(brush.get('style', 'clear'))]),
        data(base64.b64decode(item.get('image', ''))),
    ])
    return bytes([KINDS.index(item.get('kind', 'text'))]) + data(record)


def make(doc):
    out = [MAGIC, struct.pack('<HI', VERSION, len(doc['pages']))]
    for page in doc['pages']:
        w, h = page.get('size', [2100, 2970])
        out.append(f64(w) + f64(h) + struct.pack('<I', len(page.get('items', []))))
        out.extend(item_bytes(item) for item in page.get('items', []))
    return b''.join(out)


# ---------------------------------------------------------------- reading

class Reader:
    def __init__(self, b):
        self.b = b
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.b):
            raise Damaged('truncated')
        v = self.b[self.pos:self.pos + n]
        self.pos += n
        return v

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))

    def f64(self):
        v = self.unpack('<d')[0]
        if not math.isfinite(v):
            raise Damaged('number')
        return v

    def data(self):
        return self.take(self.unpack('<I')[0])

    def text(self):
        return self.data().decode('utf-8')

    def quad(self):
        return [self.f64() for _ in range(4)]

    def color(self):
        return color_out(self.unpack('<BHHHH'))

    def enum(self, names):
        v = self.take(1)[0]
        if v >= len(names):
            raise Damaged('enumeration')
        return names[v]


def read_item(r):
    kind = r.enum(KINDS)
    rec = Reader(r.data())
    item = {'kind': kind, 'rect': rec.quad(), 'line': rec.quad(), 'text': rec.text()}
    family = rec.text()
    size = rec.f64()
    flags = rec.take(1)[0]
    item['font'] = {'family': family, 'size': size, 'bold': bool(flags & 1), 'italic': bool(flags & 2),
                    'underline': bool(flags & 4), 'strikeout': bool(flags & 8)}
    item['color'] = rec.color()
    item['alignment'] = rec.enum(ALIGNMENTS)
    item['clip'] = rec.quad()
    item['pen'] = {'color': rec.color(), 'width': rec.f64(), 'style': rec.enum(PEN_STYLES)}
    item['brush'] = {'color': rec.color(), 'style': rec.enum(BRUSH_STYLES)}
    item['image'] = base64.b64encode(rec.data()).decode('ascii')
    return item


def dump(b):
    r = Reader(b)
    if r.take(5) != MAGIC:
        raise Damaged('magic')
    version, count = r.unpack('<HI')
    if version != VERSION:
        raise Damaged('version')
    pages = []
    for _ in range(count):
        w, h = r.f64(), r.f64()
        n = r.unpack('<I')[0]
        pages.append({'size': [w, h], 'items': [read_item(r) for _ in range(n)]})
    if r.pos != len(b):
        raise Damaged('trailing bytes')
    return {'pages': pages}


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == 'dump':
            with open(argv[2], 'rb') as f:
                print(json.dumps(dump(f.read()), indent=1, ensure_ascii=False, sort_keys=True))
            return 0
        if len(argv) == 4 and argv[1] == 'make':
            with open(argv[2], encoding='utf-8') as f:
                doc = json.load(f)
            with open(argv[3], 'wb') as f:
                f.write(make(doc))
            return 0
    except (Damaged, struct.error, UnicodeDecodeError) as e:
        print('tzvfile: damaged backup: %s' % e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))

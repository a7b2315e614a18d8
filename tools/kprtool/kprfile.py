#!/usr/bin/env python3
"""Layout files (.kpr) in Python's standard library alone: the tests' independent reader and
writer of the component-resource format, checked against kprdump and kprmake.

    kprfile.py dump FILE.kpr        prints the component tree as text
    kprfile.py make TEXT.txt OUT    writes the layout file that the text describes

The text form is the class library's: "object Name: TClass", "Prop = value" lines, "end".
"""

import math
import struct
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)

# Value types of the component stream.
NULL, LIST, INT8, INT16, INT32, EXTENDED, STRING, IDENT, FALSE, TRUE, BINARY, SET, LSTRING, NIL, \
    COLLECTION, SINGLE, CURRENCY, DATE, WSTRING, INT64 = range(20)

# Text properties of the data-access objects that are stored as wide strings.
WIDE = {
    'TADOTable': {'TableName', 'ConnectionString', 'IndexName', 'IndexFieldNames', 'MasterFields'},
    'TADODataSet': {'CommandText', 'ConnectionString', 'IndexName', 'IndexFieldNames', 'MasterFields'},
}

MAX_DEPTH = 256


class Damaged(Exception):
    pass


# ---------------------------------------------------------------- the binary form

class Reader:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos
        self.depth = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise Damaged('Stream read error')
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def byte(self):
        return self.take(1)[0]

    def peek(self):
        if self.pos >= len(self.data):
            raise Damaged('Stream read error')
        return self.data[self.pos]

    def short(self):
        return self.take(self.byte())

    def u32(self):
        return struct.unpack('<I', self.take(4))[0]

    def nested(self):
        self.depth += 1
        if self.depth > MAX_DEPTH:
            raise Damaged('Stream read error')


def read_value(r):
    t = r.byte()
    if t in (NULL, FALSE, TRUE, NIL):
        return (t,)
    if t == INT8:
        return (t, struct.unpack('<b', r.take(1))[0])
    if t == INT16:
        return (t, struct.unpack('<h', r.take(2))[0])
    if t == INT32:
        return (t, struct.unpack('<i', r.take(4))[0])
    if t == INT64:
        return (t, struct.unpack('<q', r.take(8))[0])
    if t == EXTENDED:
        return (t, r.take(10))
    if t == SINGLE:
        return (t, r.take(4))
    if t in (CURRENCY, DATE):
        return (t, r.take(8))
    if t in (STRING, IDENT):
        return (t, r.short())
    if t in (BINARY, LSTRING):
        return (t, r.take(r.u32()))
    if t == WSTRING:
        return (t, r.take(2 * r.u32()))
    if t == LIST:
        r.nested()
        items = []
        while r.peek() != 0:
            items.append(read_value(r))
        r.byte()
        r.depth -= 1
        return (t, items)
    if t == SET:
        members = []
        while True:
            m = r.short()
            if not m:
                return (t, members)
            members.append(m)
    if t == COLLECTION:
        r.nested()
        items = []
        while r.peek() != 0:
            order = None
            if r.peek() in (INT8, INT16, INT32):
                order = read_value(r)
            if r.byte() != LIST:
                raise Damaged('Invalid stream format')
            items.append((order, read_props(r)))
        r.byte()
        r.depth -= 1
        return (t, items)
    raise Damaged('Invalid stream format')


def read_props(r):
    props = []
    while r.peek() != 0:
        name = r.short()
        props.append((name, read_value(r)))
    r.byte()
    return props


def read_component(r):
    r.nested()
    flags, position = 0, None
    if r.peek() & 0xF0 == 0xF0:
        flags = r.byte() & 0x0F
        if flags & 2:
            position = read_value(r)
            if position[0] not in (INT8, INT16, INT32, INT64):
                raise Damaged('Invalid stream format')
    cls = r.short()
    name = r.short()
    props = read_props(r)
    children = []
    while r.peek() != 0:
        children.append(read_component(r))
    r.byte()
    r.depth -= 1
    return {'flags': flags, 'position': position, 'class': cls, 'name': name,
            'props': props, 'children': children}


def read_layout(data):
    """The root component of a layout file; Damaged for a file that is none."""
    if len(data) < 3 or data[0] != 0xFF or struct.unpack('<H', data[1:3])[0] != 10:
        raise Damaged('Invalid stream format')
    end = data.find(b'\0', 3)
    if end < 0 or end - 3 > 63:
        raise Damaged('Invalid stream format')
    start = end + 1 + 2 + 4
    if data[start:start + 4] != b'TPF0':
        raise Damaged('Invalid stream format')
    return read_component(Reader(data, start + 4))


def write_value(out, v):
    t = v[0]
    out.append(t)
    if t in (NULL, FALSE, TRUE, NIL):
        return
    if t == INT8:
        out += struct.pack('<b', v[1])
    elif t == INT16:
        out += struct.pack('<h', v[1])
    elif t == INT32:
        out += struct.pack('<i', v[1])
    elif t == INT64:
        out += struct.pack('<q', v[1])
    elif t in (EXTENDED, SINGLE, CURRENCY, DATE):
        out += v[1]
    elif t in (STRING, IDENT):
        out.append(len(v[1]))
        out += v[1]
    elif t in (BINARY, LSTRING):
        out += struct.pack('<I', len(v[1])) + v[1]
    elif t == WSTRING:
        out += struct.pack('<I', len(v[1]) // 2) + v[1]
    elif t == LIST:
        for item in v[1]:
            write_value(out, item)
        out.append(0)
    elif t == SET:
        for m in v[1]:
            out.append(len(m))
            out += m
        out.append(0)
    elif t == COLLECTION:
        for order, props in v[1]:
            if order is not None:
                write_value(out, order)
            out.append(LIST)
            write_props(out, props)
        out.append(0)


def write_props(out, props):
    for name, v in props:
        out.append(len(name))
        out += name
        write_value(out, v)
    out.append(0)


def write_component(out, c):
    if c['flags']:
        out.append(0xF0 | c['flags'])
        if c['flags'] & 2:
            write_value(out, c['position'])
    for s in (c['class'], c['name']):
        out.append(len(s))
        out += s
    write_props(out, c['props'])
    for child in c['children']:
        write_component(out, child)
    out.append(0)


def write_layout(root):
    stream = bytearray(b'TPF0')
    write_component(stream, root)
    head = b'\xff' + struct.pack('<H', 10) + root['class'].upper() + b'\0' + struct.pack('<HI', 0x1030, len(stream))
    return head + bytes(stream)


# ---------------------------------------------------------------- extended numbers

def extended_value(raw):
    """(sign, kind, Fraction) of ten extended bytes; kind is 'num', 'inf' or 'nan'."""
    mantissa, top = struct.unpack('<QH', raw)
    sign, exp = top >> 15, top & 0x7FFF
    if exp == 0x7FFF:
        return sign, ('inf' if mantissa == 1 << 63 else 'nan'), None
    if exp and not mantissa >> 63:
        return sign, 'nan', None
    e = (exp or 1) - 16383 - 63
    return sign, 'num', Fraction(mantissa) * Fraction(2) ** e


def extended_text(raw):
    sign, kind, v = extended_value(raw)
    if kind == 'inf':
        return ('-Inf' if sign else '+Inf').rjust(29)
    if kind == 'nan':
        return 'Nan'.rjust(29)
    if v == 0:
        digits, e = '0' * 21, 0
    else:
        e = v.numerator.bit_length() - v.denominator.bit_length()
        e = int(e * 0.30103)
        while Fraction(10) ** e > v:
            e -= 1
        while Fraction(10) ** (e + 1) <= v:
            e += 1
        while True:
            q = round(v / Fraction(10) ** (e - 20))  # Fraction rounds half to even
            if q >= 10 ** 21:
                e += 1
            else:
                break
        digits = str(q)
    return ('-' if sign else ' ') + digits[0] + '.' + digits[1:] + 'E' + ('-' if e < 0 else '+') + '%04d' % abs(e)


def extended_bytes(text):
    text = text.strip()
    if text in ('+Inf', 'Inf', '-Inf'):
        return struct.pack('<QH', 1 << 63, 0x7FFF | (0x8000 if text[0] == '-' else 0))
    if text == 'Nan':
        return struct.pack('<QH', 0xC000000000000000, 0x7FFF)
    sign = 0x8000 if text.startswith('-') else 0
    v = abs(Fraction(text))
    if v == 0:
        return struct.pack('<QH', 0, sign)
    # v = m * 2^(e - 63) with 2^63 <= m < 2^64
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while v < Fraction(2) ** e:
        e -= 1
    while v >= Fraction(2) ** (e + 1):
        e += 1
    biased = e + 16383
    if biased >= 1:
        m = round(v / Fraction(2) ** (e - 63))
        if m == 1 << 64:
            m, biased = 1 << 63, biased + 1
        if biased >= 0x7FFF:
            return struct.pack('<QH', 1 << 63, 0x7FFF | sign)
        return struct.pack('<QH', m, biased | sign)
    m = round(v * Fraction(2) ** 16445)
    return struct.pack('<QH', m, (1 if m >> 63 else 0) | sign)


def double_extended(d):
    """The extended bytes of a double, which holds no more than an extended can."""
    if d != d:
        return extended_bytes('Nan')
    if d in (float('inf'), float('-inf')):
        return extended_bytes('-Inf' if d < 0 else '+Inf')
    b = extended_bytes(str(abs(Fraction(d))))
    if math.copysign(1.0, d) < 0:
        b = b[:9] + bytes([b[9] | 0x80])
    return b


# ---------------------------------------------------------------- the text form

def quoted(units):
    if not units:
        return "''"
    out, inside = [], False
    for u in units:
        if 32 <= u <= 126:
            if not inside:
                out.append("'")
                inside = True
            out.append("''" if u == 39 else chr(u))
        else:
            if inside:
                out.append("'")
                inside = False
            out.append('#%d' % u)
    if inside:
        out.append("'")
    return ''.join(out)


def value_text(v, indent):
    t = v[0]
    if t == NULL:
        return 'Null'
    if t in (INT8, INT16, INT32, INT64):
        return str(v[1])
    if t == EXTENDED:
        return extended_text(v[1])
    if t == SINGLE:
        return extended_text(double_extended(struct.unpack('<f', v[1])[0])) + 's'
    if t == DATE:
        return extended_text(double_extended(struct.unpack('<d', v[1])[0])) + 'd'
    if t == CURRENCY:
        c = struct.unpack('<q', v[1])[0]
        return ('-' if c < 0 else '') + '%d.%04dc' % divmod(abs(c), 10000)
    if t in (STRING, LSTRING):
        return quoted(list(v[1]))
    if t == WSTRING:
        return quoted(list(struct.unpack('<%dH' % (len(v[1]) // 2), v[1])))
    if t == IDENT:
        return v[1].decode('latin-1')
    if t == FALSE:
        return 'False'
    if t == TRUE:
        return 'True'
    if t == NIL:
        return 'nil'
    if t == SET:
        return '[' + ', '.join(m.decode('latin-1') for m in v[1]) + ']'
    if t == BINARY:
        h = v[1].hex().upper()
        lines = ''.join('\n' + indent + '  ' + h[i:i + 64] for i in range(0, len(h), 64))
        return '{' + lines + '\n' + indent + '}'
    if t == LIST:
        inner = indent + '  '
        body = ''.join('\n' + inner + value_text(item, inner) for item in v[1])
        return '(' + body + ('\n' if v[1] else '') + indent + ')'
    if t == COLLECTION:
        out = '<'
        for order, props in v[1]:
            out += indent + '\n' + indent + '  item'
            if order is not None:
                out += '[' + value_text(order, indent) + ']'
            out += '\n' + props_text(props, indent + '    ') + indent + '  end'
        return out + '>'
    raise ValueError(t)


def props_text(props, indent):
    return ''.join(indent + name.decode('latin-1') + ' = ' + value_text(v, indent) + '\n' for name, v in props)


def component_text(c, indent=''):
    word = 'inherited' if c['flags'] & 1 else 'inline' if c['flags'] & 4 else 'object'
    head = indent + word + ' '
    if c['name']:
        head += c['name'].decode('latin-1') + ': '
    head += c['class'].decode('latin-1')
    if c['flags'] & 2:
        head += '[' + value_text(c['position'], indent) + ']'
    out = head + '\n' + props_text(c['props'], indent + '  ')
    for child in c['children']:
        out += component_text(child, indent + '  ')
    return out + indent + 'end\n'


class Text:
    """The text form read back into a tree, with the stored types a layout writer chooses."""

    def __init__(self, text):
        self.s = text
        self.i = 0

    def fail(self, what):
        line = self.s.count('\n', 0, self.i) + 1
        raise Damaged('line %d: %s' % (line, what))

    def blanks(self):
        while self.i < len(self.s) and self.s[self.i] in ' \t\r\n':
            self.i += 1

    def peek(self):
        self.blanks()
        return self.s[self.i] if self.i < len(self.s) else ''

    def word(self):
        self.blanks()
        j = self.i
        while j < len(self.s) and (self.s[j].isalnum() or self.s[j] in '_.') and ord(self.s[j]) < 128:
            j += 1
        if j == self.i:
            self.fail('a name expected')
        w, self.i = self.s[self.i:j], j
        return w

    def at(self, word):
        self.blanks()
        j = self.i + len(word)
        return self.s.startswith(word, self.i) and (j >= len(self.s) or not (self.s[j].isalnum() or self.s[j] in '_.'))

    def eat(self, ch):
        if self.peek() != ch:
            self.fail('%r expected' % ch)
        self.i += 1

    def component(self):
        flags = 0
        if self.at('inherited'):
            flags = 1
        elif self.at('inline'):
            flags = 4
        elif not self.at('object'):
            self.fail('"object" expected')
        self.word()
        first = self.word()
        name, cls = '', first
        if self.peek() == ':':
            self.i += 1
            name, cls = first, self.word()
        position = None
        if self.peek() == '[':
            self.i += 1
            position = self.integer(self.number_token())
            self.eat(']')
            flags |= 2
        props, children = [], []
        while not self.at('end'):
            if self.at('object') or self.at('inherited') or self.at('inline'):
                children.append(self.component())
            else:
                props.append(self.prop(cls))
        self.word()
        return {'flags': flags, 'position': position, 'class': cls.encode(), 'name': name.encode('cp1250'),
                'props': props, 'children': children}

    def prop(self, cls):
        name = self.word()
        self.eat('=')
        return name.encode(), self.value(cls, name)

    def value(self, cls, prop):
        c = self.peek()
        if c == '(':
            self.i += 1
            items = []
            while self.peek() != ')':
                if not self.peek():
                    self.fail('unended list')
                items.append(self.value(cls, prop))
            self.i += 1
            return (LIST, items)
        if c == '[':
            self.i += 1
            members = []
            while self.peek() != ']':
                if members:
                    self.eat(',')
                members.append(self.word().encode())
            self.i += 1
            return (SET, members)
        if c == '<':
            self.i += 1
            items = []
            while self.peek() != '>':
                if not self.at('item'):
                    self.fail('"item" expected')
                self.word()
                order = None
                if self.peek() == '[':
                    self.i += 1
                    order = self.integer(self.number_token())
                    self.eat(']')
                props = []
                while not self.at('end'):
                    props.append(self.prop(cls))
                self.word()
                items.append((order, props))
            self.i += 1
            return (COLLECTION, items)
        if c == '{':
            self.i += 1
            j = self.s.index('}', self.i)
            h = ''.join(self.s[self.i:j].split())
            self.i = j + 1
            return (BINARY, bytes.fromhex(h))
        if c in ("'", '#'):
            return self.string(cls, prop)
        if c.isdigit() or c in '+-':
            return self.number()
        w = self.word()
        if w == 'True':
            return (TRUE,)
        if w == 'False':
            return (FALSE,)
        if w == 'nil':
            return (NIL,)
        if w == 'Null':
            return (NULL,)
        if w == 'Nan':
            return (EXTENDED, extended_bytes('Nan'))
        return (IDENT, w.encode())

    def string(self, cls, prop):
        parts = []  # (code, numbered)
        while True:
            c = self.s[self.i] if self.i < len(self.s) else ''
            if c == "'":
                j = self.i + 1
                chars = []
                while True:
                    if j >= len(self.s) or self.s[j] == '\n':
                        self.fail('unended text')
                    if self.s[j] == "'":
                        if self.s.startswith("''", j):
                            chars.append("'")
                            j += 2
                            continue
                        break
                    chars.append(self.s[j])
                    j += 1
                parts += [(ch, False) for ch in chars]
                self.i = j + 1
            elif c == '#':
                j = self.i + 1
                while j < len(self.s) and self.s[j].isdigit():
                    j += 1
                parts.append((int(self.s[self.i + 1:j]), True))
                self.i = j
            else:
                k = self.i
                while k < len(self.s) and self.s[k] in ' \t':
                    k += 1
                if k < len(self.s) and self.s[k] == '+':
                    self.i = k + 1
                    self.blanks()
                    continue
                break
        wide = prop in WIDE.get(cls, ()) or any(numbered and code > 255 for code, numbered in parts)
        if not wide:
            try:
                data = bytes(code if numbered else code.encode('cp1250')[0] for code, numbered in parts)
            except UnicodeEncodeError:
                wide = True
        if wide:
            units = []
            for code, numbered in parts:
                if numbered:
                    units.append(code)
                else:
                    b = code.encode('utf-16-le', 'surrogatepass')
                    units += struct.unpack('<%dH' % (len(b) // 2), b)
            return (WSTRING, struct.pack('<%dH' % len(units), *units))
        return (STRING if len(data) <= 255 else LSTRING, data)

    def number_token(self):
        self.blanks()
        j = self.i
        if j < len(self.s) and self.s[j] in '+-':
            j += 1
        if self.s.startswith('Inf', j):
            j += 3
        else:
            while j < len(self.s) and (self.s[j].isdigit() or self.s[j] in '.Ee' or
                                       (self.s[j] in '+-' and self.s[j - 1] in 'Ee')):
                j += 1
        token, self.i = self.s[self.i:j], j
        return token

    def integer(self, token):
        try:
            v = int(token)
        except ValueError:
            self.fail('an integer expected')
        if -128 <= v <= 127:
            return (INT8, v)
        if -32768 <= v <= 32767:
            return (INT16, v)
        if -2 ** 31 <= v < 2 ** 31:
            return (INT32, v)
        return (INT64, v)

    def number(self):
        token = self.number_token()
        suffix = self.s[self.i] if self.i < len(self.s) else ''
        if suffix in ('s', 'c', 'd') and token:
            self.i += 1
            if suffix == 'c':
                return (CURRENCY, struct.pack('<q', int(Fraction(token) * 10000)))
            d = float(token.replace('Inf', 'inf')) if 'Inf' in token else float(Fraction(token))
            return (SINGLE, struct.pack('<f', d)) if suffix == 's' else (DATE, struct.pack('<d', d))
        if 'Inf' in token or any(ch in token for ch in '.Ee'):
            return (EXTENDED, extended_bytes(token))
        return self.integer(token)

    def document(self):
        root = self.component()
        if self.peek():
            self.fail('text after the last "end"')
        return root


def main(argv):
    if len(argv) == 3 and argv[1] == 'dump':
        with open(argv[2], 'rb') as f:
            data = f.read()
        try:
            root = read_layout(data)
        except Damaged as e:
            print('kprfile: %s' % e, file=sys.stderr)
            return 1
        # Names go out as the bytes they are; everything else is ASCII.
        sys.stdout.buffer.write(component_text(root).encode('latin-1'))
        return 0
    if len(argv) == 4 and argv[1] == 'make':
        with open(argv[2], encoding='utf-8') as f:
            text = f.read()
        try:
            root = Text(text).document()
        except Damaged as e:
            print('kprfile: %s: %s' % (argv[2], e), file=sys.stderr)
            return 1
        with open(argv[3], 'wb') as f:
            f.write(write_layout(root))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))

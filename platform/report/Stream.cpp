/*
 * Turns the binary form of a layout, a component stream inside a resource header, into a tree of
 * records and back. Reading runs from readResourceFile through decodeResource and decodeStream to
 * readComponent, which calls itself for children; writing mirrors that path. One Reader carries
 * position, item count and nesting depth through a whole tree, and a fault travels as a
 * StreamFault up to the decode function, which turns it into a message and an empty result. Value
 * keeps its bytes in stream order and converts them when asked, so numbers are written with the
 * very bytes they were read from.
 */
#include "platform/report/Stream.h"

#include "platform/file/SaveFile.h"
#include "platform/report/Extended.h"
#include "platform/text/BoundedFile.h"
#include "platform/text/Cp1250.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace vx::report {

namespace {

constexpr char Signature[] = "TPF0";
constexpr std::uint16_t ResourceType = 10;
constexpr std::uint16_t ResourceFlags = 0x1030;
// Bounds the reader's search for the name's zero byte; encodeResource cuts the name to the same
// length so that its output can be read again.
constexpr int MaxResourceName = 63;

// Thrown by fail and caught in decodeStream and decodeResource, so it does not leave this code as
// an exception.
struct StreamFault {
    QString message;
};

// The data size of the value types of a fixed size; 0 for the others.
int fixedDataSize(ValueType type)
{
    switch (type) {
    case ValueType::Int8:
        return 1;
    case ValueType::Int16:
        return 2;
    case ValueType::Int32:
    case ValueType::Single:
        return 4;
    case ValueType::Currency:
    case ValueType::Date:
    case ValueType::Int64:
        return 8;
    case ValueType::Extended:
        return 10;
    default:
        return 0;
    }
}

[[noreturn]] void fail(const char* message)
{
    throw StreamFault{QString::fromLatin1(message)};
}

// A cursor over bytes it does not own, which must outlive it; what it hands out are copies. Any
// read past the end throws instead of returning a short result.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_data(bytes) {}

    qsizetype left() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    std::uint8_t byte()
    {
        need(1);
        return std::uint8_t(m_data[m_pos++]);
    }
    std::uint8_t peek()
    {
        need(1);
        return std::uint8_t(m_data[m_pos]);
    }
    // The length is checked before anything is allocated, so a claimed size of 4 GB in a short
    // stream fails at once. The count is 64 bits wide to hold a doubled 32-bit length.
    QByteArray bytes(qint64 count)
    {
        if (count < 0)
            fail(StreamReadError);
        need(count);
        QByteArray b(m_data.data() + m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return b;
    }
    // Assembled byte by byte, low byte first, so the result does not depend on the machine's byte
    // order: 04 01 00 00 is 260.
    std::uint32_t u32()
    {
        const QByteArray b = bytes(4);
        return std::uint32_t(std::uint8_t(b[0])) | std::uint32_t(std::uint8_t(b[1])) << 8 |
               std::uint32_t(std::uint8_t(b[2])) << 16 | std::uint32_t(std::uint8_t(b[3])) << 24;
    }
    std::uint16_t u16()
    {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        const std::uint16_t lo = byte();
        return std::uint16_t(lo | (byte() << 8));
    }
    QByteArray shortString() { return bytes(byte()); }
    void skip(qsizetype n)
    {
        need(n);
        m_pos += n;
    }

    // Counts what the tree will hold, so a crafted file cannot fill the memory.
    void count()
    {
        if (++m_items > MaxStreamItems)
            fail(StreamReadError);
    }
    // A level of nesting while it lives.
    NestingLevel level()
    {
        return NestingLevel(m_depth, [] { fail(StreamReadError); });
    }

private:
    void need(qint64 n) const
    {
        if (n > left())
            fail(StreamReadError);
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qint64 m_items = 0;
    int m_depth = 0;
};

Value readValue(Reader& r);

// A property list has no count; it ends at a zero byte, which is also what an empty name would
// look like. That byte is consumed here, so the caller continues right behind the list.
std::vector<Property> readProperties(Reader& r)
{
    std::vector<Property> props;
    while (r.peek() != 0) {
        r.count();
        Property p;
        p.name = r.shortString();
        if (!isStreamName(p.name, StreamName::Property))
            fail(InvalidStreamFormat);
        p.value = readValue(r);
        props.push_back(std::move(p));
    }
    r.byte();
    return props;
}

// Reads the type byte and then the data that the type calls for. List elements and item order
// numbers come through here too, so they all count towards the item limit.
Value readValue(Reader& r)
{
    r.count();
    Value v;
    const std::uint8_t type = r.byte();
    // Checked before the cast, so that the switches below do not meet a number beyond the last
    // type.
    if (type > std::uint8_t(ValueType::Int64))
        fail(InvalidStreamFormat);
    v.type = ValueType(type);
    if (const int size = fixedDataSize(v.type)) {
        v.data = r.bytes(size);
        // Refuses numbers that the text form could not reproduce; the data already has its full
        // size at this point, as the check requires.
        if (!numberReadsBack(v))
            fail(InvalidStreamFormat);
        return v;
    }
    switch (v.type) {
    case ValueType::String:
        v.data = r.shortString();
        break;
    case ValueType::Ident:
        v.data = r.shortString();
        if (!isStreamName(v.data, StreamName::Identifier))
            fail(InvalidStreamFormat);
        break;
    case ValueType::Binary:
    case ValueType::LString:
        v.data = r.bytes(qint64(r.u32()));
        break;
    case ValueType::WString:
        // The stored length counts characters of two bytes, so 5 means 10 bytes. Widening before
        // the multiplication keeps a large length from wrapping round to a small one.
        v.data = r.bytes(qint64(r.u32()) * 2);
        break;
    case ValueType::List: {
        // Held until the block ends, so the depth covers the elements read inside it and drops
        // again even when one of them throws.
        const NestingLevel level = r.level();
        // A zero in the place of a type byte ends the list, so a value whose type is zero cannot
        // be an element.
        while (r.peek() != 0)
            v.items.push_back(readValue(r));
        r.byte();
        break;
    }
    case ValueType::Set:
        for (;;) {
            // The empty string that ends the set is read by the loop itself, which is why no
            // closing byte is consumed afterwards.
            QByteArray member = r.shortString();
            if (member.isEmpty())
                break;
            if (!isStreamName(member, StreamName::SetMember))
                fail(InvalidStreamFormat);
            r.count();
            Value m;
            // Members are kept as identifier values, the same shape that Value::set builds, so
            // read and made sets compare equal.
            m.type = ValueType::Ident;
            m.data = std::move(member);
            v.items.push_back(std::move(m));
        }
        break;
    case ValueType::Collection: {
        const NestingLevel level = r.level();
        while (r.peek() != 0) {
            r.count();
            CollectionItem item;
            // An item may start with an integer for its order. The List type byte that must follow
            // opens its properties, which end with their own zero; a further zero ends the
            // collection.
            const std::uint8_t next = r.peek();
            if (next == std::uint8_t(ValueType::Int8) || next == std::uint8_t(ValueType::Int16) ||
                next == std::uint8_t(ValueType::Int32))
                item.order.push_back(readValue(r));
            if (r.byte() != std::uint8_t(ValueType::List))
                fail(InvalidStreamFormat);
            item.properties = readProperties(r);
            v.collection.push_back(std::move(item));
        }
        r.byte();
        break;
    }
    default: // no data
        break;
    }
    return v;
}

// Reads one component and, by recursion, its subtree: optional prefix, class name, name,
// properties, children, closing zero. The nesting level taken first bounds the recursion, so deep
// nesting ends in a fault and not in an exhausted stack.
ComponentRecord readComponent(Reader& r)
{
    const NestingLevel level = r.level();
    r.count();
    ComponentRecord c;
    // A high half of F marks a prefix byte instead of the length of the class name; the low half
    // holds the flags. F2, for example, has flag 2 set, so an integer position follows before the
    // class name.
    if ((r.peek() & 0xF0) == 0xF0) {
        c.flags = r.byte() & 0x0F;
        if (c.flags & 2) {
            c.position = readValue(r);
            if (!c.position.isInteger())
                fail(InvalidStreamFormat);
        }
    }
    c.className = r.shortString();
    c.name = r.shortString();
    if (!isStreamName(c.className, StreamName::Class) || !isStreamName(c.name, StreamName::Component))
        fail(InvalidStreamFormat);
    c.properties = readProperties(r);
    // The next child's first byte is its prefix or the length of its class name, neither of which
    // is zero, so a zero can close the list.
    while (r.peek() != 0)
        c.children.push_back(readComponent(r));
    r.byte();
    return c;
}

// Collects the output in memory and cannot fail by itself; the matching checks are made on
// reading.
class Writer {
public:
    void byte(std::uint8_t b) { m_out.append(char(b)); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i, v >>= 8)
            byte(std::uint8_t(v));
    }
    void raw(const QByteArray& b) { m_out.append(b); }
    // Names and short texts are cut at 255 bytes; longer texts are long strings already.
    void shortString(const QByteArray& b)
    {
        const qsizetype n = std::min<qsizetype>(b.size(), 255);
        byte(std::uint8_t(n));
        m_out.append(b.constData(), n);
    }
    QByteArray& out() { return m_out; }

private:
    QByteArray m_out;
};

void writeValue(Writer& w, const Value& v);

// The closing zero is written even for an empty list, because readProperties has no other way to
// find the end.
void writeProperties(Writer& w, const std::vector<Property>& props)
{
    for (const Property& p : props) {
        w.shortString(p.name);
        writeValue(w, p.value);
    }
    w.byte(0);
}

void writeValue(Writer& w, const Value& v)
{
    w.byte(std::uint8_t(v.type));
    if (fixedDataSize(v.type)) {
        w.raw(v.data);
        return;
    }
    switch (v.type) {
    case ValueType::String:
    case ValueType::Ident:
        w.shortString(v.data);
        break;
    case ValueType::Binary:
    case ValueType::LString:
        w.u32(std::uint32_t(v.data.size()));
        w.raw(v.data);
        break;
    case ValueType::WString:
        w.u32(std::uint32_t(v.data.size() / 2));
        // Length and data are both cut to whole characters: 7 bytes are written as a length of 3
        // and 6 bytes, which keeps the reader in step.
        w.raw(v.data.left(v.data.size() / 2 * 2));
        break;
    case ValueType::List:
        for (const Value& item : v.items)
            writeValue(w, item);
        w.byte(0);
        break;
    case ValueType::Set:
        // An empty member would be written as a zero length, which ends the set early and makes
        // the reader take the remaining members for something else.
        for (const Value& m : v.items)
            if (!m.data.isEmpty())
                w.shortString(m.data);
        w.byte(0);
        break;
    case ValueType::Collection:
        for (const CollectionItem& item : v.collection) {
            for (const Value& order : item.order)
                writeValue(w, order);
            w.byte(std::uint8_t(ValueType::List));
            writeProperties(w, item.properties);
        }
        w.byte(0);
        break;
    default: // no data
        break;
    }
}

// The mirror of readComponent. The prefix is left out when no flag is set, so a component read
// with a prefix of F0 is written without one.
void writeComponent(Writer& w, const ComponentRecord& c)
{
    if (c.flags) {
        w.byte(std::uint8_t(0xF0 | (c.flags & 0x0F)));
        // Flag 2 promises the reader an integer, so a position that is none is written as 0 to
        // keep the stream readable.
        if (c.flags & 2)
            writeValue(w, c.position.isInteger() ? c.position : Value::integer(0));
    }
    w.shortString(c.className);
    w.shortString(c.name);
    writeProperties(w, c.properties);
    for (const ComponentRecord& child : c.children)
        writeComponent(w, child);
    w.byte(0);
}

// Starts at the last byte, the highest one: 34 12 becomes 0x12, then 0x1234. Empty data gives 0.
template <typename T> T littleEndian(const QByteArray& data)
{
    T v = 0;
    for (qsizetype i = data.size(); i-- > 0;)
        v = T((std::uint64_t(v) << 8) | std::uint8_t(data[i]));
    return v;
}

// Keeps the lowest bytes of the number. For negative values these are the two's complement of the
// smaller size: -2 in two bytes is FE FF.
QByteArray littleEndianBytes(std::uint64_t v, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i, v >>= 8)
        b[i] = char(std::uint8_t(v));
    return b;
}

} // namespace

// Decides which names a stream may hold: a letter or underscore first, then also digits and dots,
// as in "Font.Name". Only a component may go unnamed, and 255 is the most that a one-byte length
// can state.
bool isStreamName(QByteArrayView name, StreamName kind)
{
    if (name.isEmpty())
        return kind == StreamName::Component;
    if (name.size() > 255)
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.')
            return false;
    // The comparison respects case, so "end" is refused as a property name while "End" passes.
    // Class names, component names and set members have no reserved words.
    const auto oneOf = [&name](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&name](const char* w) { return name == w; });
    };
    if (kind == StreamName::Property)
        return !oneOf({"object", "inherited", "inline", "end"});
    if (kind == StreamName::Identifier)
        return !oneOf({"True", "False", "nil", "Null", "Nan"});
    return true;
}

// Tells whether a number survives the way through its text. readValue calls it after reading the
// full data, which the conversion of the floating types relies on.
bool numberReadsBack(const Value& value)
{
    switch (value.type) {
    case ValueType::Extended: {
        // Every finite number in its normal or denormal form has its exact 21-digit text; the
        // text form knows one NaN and the two infinities.
        ExtendedBytes b{};
        if (value.data.size() != qsizetype(b.size()))
            return false;
        std::memcpy(b.data(), value.data.constData(), b.size());
        const ExtendedParts p = splitExtended(b);
        constexpr std::uint64_t IntegerBit = 1ull << 63;
        // The top exponent stands for infinity or NaN: the bare integer bit is an infinity, and a
        // NaN passes when it has exactly the bytes that parseExtended makes.
        if (p.exponent == 0x7FFF)
            return p.mantissa == IntegerBit || b == *parseExtended("Nan");
        // Below that, the integer bit must agree with the exponent: clear for zero and denormals,
        // set for the rest. Exponent 0x3FFF with just that bit set is 1.0; with the bit clear it
        // is refused.
        return p.exponent == 0 ? !(p.mantissa & IntegerBit) : (p.mantissa & IntegerBit) != 0;
    }
    case ValueType::Single:
    case ValueType::Date:
        return std::isfinite(*value.toNumber());
    default:
        return true;
    }
}

bool Value::isInteger() const
{
    return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32 ||
           type == ValueType::Int64;
}

bool Value::isText() const
{
    return type == ValueType::String || type == ValueType::LString || type == ValueType::WString;
}

bool Value::isNumber() const
{
    return isInteger() || type == ValueType::Extended || type == ValueType::Single ||
           type == ValueType::Currency || type == ValueType::Date;
}

// Each size is cast to its own signed type before widening, which carries the sign along: the byte
// FF is -1, not 255. Other types give none, even when they hold a whole number.
std::optional<qint64> Value::toInteger() const
{
    switch (type) {
    case ValueType::Int8:
        return qint64(std::int8_t(littleEndian<std::uint8_t>(data)));
    case ValueType::Int16:
        return qint64(std::int16_t(littleEndian<std::uint16_t>(data)));
    case ValueType::Int32:
        return qint64(std::int32_t(littleEndian<std::uint32_t>(data)));
    case ValueType::Int64:
        return qint64(littleEndian<std::uint64_t>(data));
    default:
        return std::nullopt;
    }
}

std::optional<bool> Value::toBoolean() const
{
    if (type == ValueType::True)
        return true;
    if (type == ValueType::False)
        return false;
    return std::nullopt;
}

// Narrow texts are decoded as Windows-1250, wide ones are put together from byte pairs, low byte
// first. An identifier is not a text and gives none; toIdentifier reads it.
std::optional<QString> Value::toText() const
{
    if (type == ValueType::String || type == ValueType::LString)
        return vx::text::fromCp1250(data);
    if (type == ValueType::WString) {
        QString s(data.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t(std::uint8_t(data[2 * i]) | (std::uint8_t(data[2 * i + 1]) << 8)));
        return s;
    }
    return std::nullopt;
}

// Integers are tried first, so any numeric type converts. A 64-bit integer beyond 2^53 may lose
// its last digits in a double; toInteger keeps them.
std::optional<double> Value::toNumber() const
{
    if (const auto i = toInteger())
        return double(*i);
    switch (type) {
    case ValueType::Extended: {
        ExtendedBytes b;
        std::memcpy(b.data(), data.constData(), b.size());
        return extendedToDouble(b);
    }
    case ValueType::Single: {
        const std::uint32_t bits = littleEndian<std::uint32_t>(data);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    case ValueType::Currency:
        // Currency is stored as a whole number of ten-thousandths: 12345 is 1.2345. toCurrency
        // returns that whole number without rounding.
        return double(*toCurrency()) / 10000.0;
    case ValueType::Date: {
        const std::uint64_t bits = littleEndian<std::uint64_t>(data);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> Value::toCurrency() const
{
    if (type != ValueType::Currency)
        return std::nullopt;
    return qint64(littleEndian<std::uint64_t>(data));
}

std::optional<QByteArray> Value::toIdentifier() const
{
    if (type == ValueType::Ident)
        return data;
    return std::nullopt;
}

std::optional<std::vector<QByteArray>> Value::toSet() const
{
    if (type != ValueType::Set)
        return std::nullopt;
    std::vector<QByteArray> members;
    for (const Value& m : items)
        members.push_back(m.data);
    return members;
}

// Picks the smallest type that holds the number: 127 takes one byte, 128 two, 40000 four. Setting
// a property may therefore change its stored type, but not what toInteger returns.
Value Value::integer(qint64 v)
{
    Value r;
    if (v >= -128 && v <= 127) {
        r.type = ValueType::Int8;
        r.data = littleEndianBytes(std::uint64_t(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        r.type = ValueType::Int16;
        r.data = littleEndianBytes(std::uint64_t(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        r.type = ValueType::Int32;
        r.data = littleEndianBytes(std::uint64_t(v), 4);
    } else {
        r.type = ValueType::Int64;
        r.data = littleEndianBytes(std::uint64_t(v), 8);
    }
    return r;
}

Value Value::boolean(bool v)
{
    Value r;
    r.type = v ? ValueType::True : ValueType::False;
    return r;
}

Value Value::text(const QString& v)
{
    Value r;
    r.data = vx::text::toCp1250(v);
    // The length is measured after the conversion, in bytes: 255 still fit the one-byte length and
    // 256 make a long string, so shortString has nothing to cut from a text made here.
    r.type = r.data.size() <= 255 ? ValueType::String : ValueType::LString;
    return r;
}

Value Value::wideText(const QString& v)
{
    Value r;
    r.type = ValueType::WString;
    r.data.resize(v.size() * 2);
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t u = v[i].unicode();
        r.data[2 * i] = char(u & 0xFF);
        r.data[2 * i + 1] = char(u >> 8);
    }
    return r;
}

// Cut to what a one-byte length can state, but not checked against isStreamName; a name that
// breaks those rules would be written and then refused on reading.
Value Value::identifier(const QByteArray& name)
{
    Value r;
    r.type = ValueType::Ident;
    r.data = name.left(255);
    return r;
}

Value Value::extended(double v)
{
    return extendedBytes(doubleToExtended(v));
}

Value Value::extendedBytes(const std::array<std::uint8_t, 10>& bytes)
{
    Value r;
    r.type = ValueType::Extended;
    r.data = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return r;
}

Value Value::single(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Value r;
    r.type = ValueType::Single;
    r.data = littleEndianBytes(bits, 4);
    return r;
}

// Takes the amount already multiplied by 10000, so 1.5 is passed as 15000.
Value Value::currency(qint64 scaled)
{
    Value r;
    r.type = ValueType::Currency;
    r.data = littleEndianBytes(std::uint64_t(scaled), 8);
    return r;
}

Value Value::date(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Value r;
    r.type = ValueType::Date;
    r.data = littleEndianBytes(bits, 8);
    return r;
}

Value Value::set(const std::vector<QByteArray>& members)
{
    Value r;
    r.type = ValueType::Set;
    // Empty members are dropped here as well, so the value equals what comes back after writing
    // and reading.
    for (const QByteArray& m : members)
        if (!m.isEmpty())
            r.items.push_back(identifier(m));
    return r;
}

Value Value::binary(const QByteArray& bytes)
{
    Value r;
    r.type = ValueType::Binary;
    r.data = bytes;
    return r;
}

Value Value::list(std::vector<Value> items)
{
    Value r;
    r.type = ValueType::List;
    r.items = std::move(items);
    return r;
}

Value Value::nil()
{
    Value r;
    r.type = ValueType::Nil;
    return r;
}

// Compares types and raw bytes, not meanings: 1 stored in one byte differs from 1 stored in two,
// and a NaN equals another with the same bytes.
bool Value::operator==(const Value& other) const
{
    return type == other.type && data == other.data && items == other.items && collection == other.collection;
}

// Gives a whole tree or none: a fault anywhere discards what was read so far. Bytes behind the
// root's closing zero are not looked at.
std::optional<ComponentRecord> decodeStream(QByteArrayView bytes, QString* error)
{
    try {
        Reader r(bytes);
        // The size is tested first, so the comparison does not run past the end of a shorter
        // input.
        if (r.left() < 4 || std::memcmp(bytes.data(), Signature, 4) != 0)
            fail(InvalidStreamFormat);
        r.skip(4);
        return readComponent(r);
    } catch (const StreamFault& fault) { // a damaged stream: the message tells which fault
        if (error)
            *error = fault.message;
        return std::nullopt;
    }
}

QByteArray encodeStream(const ComponentRecord& root)
{
    Writer w;
    // The explicit 4 leaves out the zero that ends the literal, which is not part of the
    // signature.
    w.raw(QByteArray(Signature, 4));
    writeComponent(w, root);
    return w.out();
}

std::optional<ComponentRecord> decodeResource(QByteArrayView bytes, QString* error)
{
    try {
        Reader r(bytes);
        // The order of the tests matters, since each read moves the cursor: a marker byte, then
        // the type in two bytes.
        if (r.left() < 3 || r.byte() != 0xFF || r.u16() != ResourceType)
            fail(InvalidStreamFormat);
        // The name, up to its zero byte; then flags and size, which a reader ignores.
        qsizetype n = 0;
        while (r.byte() != 0)
            if (++n > MaxResourceName)
                fail(InvalidStreamFormat);
        // Two bytes of flags and four of size.
        r.skip(6);
        // What the header used up is the offset of the stream. For the name TSESTAVA that is 1 + 2
        // + 9 + 6 = 18. decodeStream starts a Reader of its own and reports its faults itself.
        const qsizetype start = bytes.size() - r.left();
        return decodeStream(bytes.sliced(start), error);
    } catch (const StreamFault& fault) { // a damaged header
        if (error)
            *error = fault.message;
        return std::nullopt;
    }
}

QByteArray encodeResource(const ComponentRecord& root)
{
    Writer w;
    w.byte(0xFF);
    w.byte(ResourceType & 0xFF);
    w.byte(ResourceType >> 8);
    w.raw(root.className.toUpper().left(MaxResourceName));
    w.byte(0);
    w.byte(ResourceFlags & 0xFF);
    w.byte(ResourceFlags >> 8);
    // The size is not known yet, so its place is remembered and filled with zeros: offset 14 for
    // the name TSESTAVA.
    const qsizetype sizeAt = w.out().size();
    w.u32(0);
    const QByteArray stream = encodeStream(root);
    w.raw(stream);
    // The stream's size, patched into the header after the stream is written.
    std::uint32_t size = std::uint32_t(stream.size());
    for (int i = 0; i < 4; ++i, size >>= 8)
        w.out()[sizeAt + i] = char(std::uint8_t(size));
    return w.out();
}

QString cannotOpenFileMessage(const QString& path)
{
    return QStringLiteral("Cannot open file %1").arg(path);
}

QString cannotCreateFileMessage(const QString& path)
{
    return QStringLiteral("Cannot create file %1").arg(path);
}

std::optional<ComponentRecord> readResourceFile(const QString& path, QString* error)
{
    const vx::text::BoundedFile file = vx::text::readBoundedFile(path, MaxLayoutFileSize);
    if (!file.ok()) {
        // A file over the limit keeps its own message; any other failure to read becomes the
        // general one.
        if (error)
            *error =
                file.status == vx::text::BoundedFile::TooLarge ? file.message : cannotOpenFileMessage(path);
        return std::nullopt;
    }
    return decodeResource(file.bytes, error);
}

bool writeResourceFile(const QString& path, const ComponentRecord& root, QString* error)
{
    // Unbuffered, so that every failed write shows here: a buffered write that the commit's
    // flush cuts short can still commit a truncated file.
    vx::file::SaveFile file(path);
    const QByteArray bytes = encodeResource(root);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A write may accept part of the data, so the rest is offered again from where it stopped.
    // Zero or a negative result ends the loop as a failure, and the max keeps an error's -1 from
    // moving the position back.
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qsizetype(std::max<qint64>(n, 0));
    }
    // The commit is reached only when all bytes were accepted, so an incomplete file is not
    // committed in place of the existing one.
    if (!ok || !file.commit()) {
        if (error)
            *error = cannotCreateFileMessage(path);
        return false;
    }
    return true;
}

} // namespace vx::report

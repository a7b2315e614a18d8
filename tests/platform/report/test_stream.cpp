// The component stream of layout files: the container, every value type byte for byte, the
// writer's choice of types, and damaged files from outside (truncated, mutated, oversized,
// nested too deep), which give an error and never a partial tree.
#include "platform/report/LayoutForm.h"
#include "platform/report/Stream.h"
#include "platform/report/StreamText.h"

#include "reportfixtures.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace vx::report;

namespace {

// Lowest byte first, whatever the host's byte order: 300 becomes 2c 01 00 00.
QByteArray le32(std::uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i, v >>= 8)
        b.append(char(v & 0xFF));
    return b;
}

// One length byte and then the characters, without a terminator. The length must stay within 255,
// since the cast to char keeps just the low eight bits.
QByteArray shortString(const QByteArray& s)
{
    return char(s.size()) + s;
}

// A resource around a stream whose root has the given raw property bytes and children.
QByteArray resource(const QByteArray& body)
{
    // The size field written in front counts the "TPF0" signature together with the body. The
    // header literal has its length of 14 spelled out because it contains zero bytes, at which a
    // plain C string would end: ff, two type bytes, the name with its zero, two more bytes.
    const QByteArray stream = "TPF0" + body;
    return QByteArray("\xff\x0a\x00TSESTAVA\x00\x30\x10", 14) + le32(std::uint32_t(stream.size())) + stream;
}

// The first zero byte ends the property list and the second ends the child list, so both are
// needed even when the lists are empty. A caller's raw bytes go in unchecked, which lets the
// damage tests below break the stream at a chosen place.
QByteArray rootWith(const QByteArray& properties, const QByteArray& children = QByteArray())
{
    return shortString("TSestava") + shortString("Sestava") + properties + '\0' + children + '\0';
}

// Callers that do not care about the message may leave out the pointer; decodeResource still gets
// a valid one.
std::optional<ComponentRecord> decode(const QByteArray& bytes, QString* error = nullptr)
{
    QString ignored;
    return decodeResource(bytes, error ? error : &ignored);
}

} // namespace

TEST(LayoutStream, ContainerHeaderOfTheEditorsFiles)
{
    ComponentRecord root;
    root.className = "TSestava";
    root.name = "Sestava";
    const QByteArray bytes = encodeResource(root);
    // ff0a 0054 5345 5354 4156 4100 3010, the size, "TPF0"
    EXPECT_EQ(bytes.left(18).toHex(), QByteArray("ff0a00545345535441564100301017000000"));
    EXPECT_EQ(bytes.mid(18, 4), QByteArray("TPF0"));
    // 0x17 is 23: four signature bytes, 9 for the class name with its length, 8 for the name with
    // its length, and two list ends.
    EXPECT_EQ(bytes.size(), 18 + 0x17);

    // A reader looks at the first byte and the type only.
    QByteArray other = bytes;
    // The new name has the same length, so the offsets after it stay put. Offset 13 belongs to the
    // two bytes behind the name, and 14 is the low byte of the size, which drops from 0x17 to 1;
    // the reader must therefore not rely on the stored size.
    other.replace(3, 8, "ABCDEFGH");
    other[13] = 0x7F;
    other[14] = 0x01;
    EXPECT_TRUE(decode(other).has_value());
    // Offset 0 is the ff mark, 1 and 2 are the type. One flipped bit in any of them has to refuse
    // the file.
    for (int at : {0, 1, 2}) {
        QByteArray bad = bytes;
        bad[at] = char(bad[at] ^ 0x01);
        QString error;
        EXPECT_FALSE(decode(bad, &error).has_value()) << at;
        EXPECT_EQ(error, QStringLiteral("Invalid stream format")) << at;
    }
}

TEST(LayoutStream, EveryValueTypeRoundTripsByteForByte)
{
    // One property of each type, as its bytes in the stream.
    struct Row {
        ValueType type;
        // What follows the type byte, including length prefixes and end marks. The types without
        // data have their whole meaning in the type byte.
        QByteArray data;
    };
    // Eight mantissa bytes, lowest first, then sign and exponent. The mantissa c000000000000000 is
    // 1.5; bfff is the sign bit with the exponent 3fff, which is the bias and thus a power of
    // zero.
    const QByteArray ext("\x00\x00\x00\x00\x00\x00\x00\xc0\xff\xbf", 10); // -1.5
    // Lists, sets and collections carry their own end marks. The List row reads 02 05 (the integer
    // 5), 06 01 x (a string), 01 00 (an empty list inside) and 00 (the end). In the Collection row
    // 01 opens an item and 00 closes it; the second item has 02 05 in front as its order, and a
    // last 00 ends the collection. Lengths are explicit because of the zero bytes.
    const Row rows[] = {
        {ValueType::Null, QByteArray()},
        {ValueType::List, QByteArray("\x02\x05\x06\x01x\x01\x00\x00", 8)},
        {ValueType::Int8, QByteArray("\x80", 1)},
        {ValueType::Int16, QByteArray("\x00\x80", 2)},
        {ValueType::Int32, QByteArray("\xff\xff\xff\x7f", 4)},
        {ValueType::Extended, ext},
        {ValueType::String, QByteArray("\x04\x8e\x9elu", 5)},
        {ValueType::Ident, QByteArray("\x06"
                                      "clNavy",
                                      7)},
        {ValueType::False, QByteArray()},
        {ValueType::True, QByteArray()},
        {ValueType::Binary, le32(3) + QByteArray("\x00\x01\xff", 3)},
        {ValueType::Set, QByteArray("\x06"
                                    "fsBold"
                                    "\x08"
                                    "fsItalic"
                                    "\x00",
                                    17)},
        {ValueType::LString, le32(300) + QByteArray(300, 'a')},
        {ValueType::Nil, QByteArray()},
        {ValueType::Collection, QByteArray("\x01\x01"
                                           "A\x02\x01\x00"
                                           "\x02\x05\x01\x00"
                                           "\x00",
                                           11)},
        {ValueType::Single, QByteArray("\x00\x00\xc0\x3f", 4)},
        {ValueType::Currency, QByteArray("\x40\xe2\x01\x00\x00\x00\x00\x00", 8)},
        {ValueType::Date, QByteArray("\x00\x00\x00\x00\xa0\x66\xe2\x40", 8)},
        {ValueType::WString, le32(2) + QByteArray("\x58\x01\xac\x20", 4)},
        {ValueType::Int64, QByteArray("\x00\x00\x00\x00\x01\x00\x00\x00", 8)},
    };
    // Each property is named after its type's number, so the names differ and a wrong byte is easy
    // to find in a dump.
    QByteArray props;
    for (const Row& r : rows)
        props += shortString("P" + QByteArray::number(int(r.type))) + char(r.type) + r.data;
    const QByteArray bytes = resource(rootWith(props));
    const auto root = decode(bytes);
    ASSERT_TRUE(root.has_value());
    // The readings below index this vector directly, so a wrong count has to stop the test here.
    ASSERT_EQ(root->properties.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(root->properties[i].value.type, rows[i].type) << i;
    // Equal bytes also prove that the writer keeps the stored type and does not pick a smaller
    // one: the Int32 and Int64 rows come back at their own width.
    EXPECT_EQ(encodeResource(*root), bytes);

    // Typed readings of what was stored.
    const auto& p = root->properties;
    // The index is the row's place in the table above, so a row added in the middle shifts the
    // readings after it. The narrow integers must be sign-extended: 80 is -128, not 128.
    EXPECT_EQ(p[2].value.toInteger(), -128);
    EXPECT_EQ(p[3].value.toInteger(), -32768);
    EXPECT_EQ(p[4].value.toInteger(), 2147483647);
    EXPECT_EQ(p[5].value.toNumber(), -1.5);
    // A short string has one byte per letter: 8e is Ž and 9e is ž.
    EXPECT_EQ(p[6].value.toText(), QStringLiteral("Žžlu"));
    EXPECT_EQ(p[12].value.toText(), QString(300, u'a'));
    EXPECT_EQ(p[15].value.toNumber(), 1.5);
    // The stored integer is 0x1e240 = 123456, counted in ten-thousandths.
    EXPECT_EQ(p[16].value.toNumber(), 12.3456);
    EXPECT_EQ(p[17].value.toNumber(), 37685.0);
    // Two bytes per letter, lowest first: 58 01 is U+0158 and ac 20 is U+20AC. The count in front
    // is 2, in letters and not in bytes.
    EXPECT_EQ(p[18].value.toText(), QStringLiteral("Ř€"));
    // Just the fifth byte is set, so a reader that took four bytes would give 0.
    EXPECT_EQ(p[19].value.toInteger(), 1ll << 32);
    ASSERT_EQ(p[14].value.collection.size(), 2u);
    EXPECT_TRUE(p[14].value.collection[0].order.empty());
    ASSERT_EQ(p[14].value.collection[1].order.size(), 1u) << "an order value before the item";
    EXPECT_EQ(p[14].value.collection[1].order[0].toInteger(), 5);
}

TEST(LayoutStream, WriterChoosesTheSmallestTypes)
{
    struct Row {
        qint64 value;
        ValueType type;
    };
    // Both ends of each narrower range and the first value past them: 127 still fits Int8 while
    // 128 needs Int16, and -32768 fits Int16 while -32769 needs Int32.
    const Row ints[] = {
        {0, ValueType::Int8},           {-128, ValueType::Int8},         {127, ValueType::Int8},
        {128, ValueType::Int16},        {-129, ValueType::Int16},        {32767, ValueType::Int16},
        {-32768, ValueType::Int16},     {32768, ValueType::Int32},       {-32769, ValueType::Int32},
        {2147483647, ValueType::Int32}, {2147483648ll, ValueType::Int64}};
    for (const Row& r : ints) {
        EXPECT_EQ(Value::integer(r.value).type, r.type) << r.value;
        EXPECT_EQ(Value::integer(r.value).toInteger(), r.value);
    }
    // The length byte counts encoded bytes and ends at 255. Here ž takes one byte, so 255 of them
    // still fit a short string; in UTF-8 they would be 510 bytes. One character more moves the
    // text to the type with a 32-bit length.
    EXPECT_EQ(Value::text(QString(255, u'ž')).type, ValueType::String);
    EXPECT_EQ(Value::text(QString(255, u'ž')).data, QByteArray(255, '\x9e'));
    EXPECT_EQ(Value::text(QString(256, u'x')).type, ValueType::LString);
    EXPECT_EQ(Value::boolean(true).type, ValueType::True);
    EXPECT_EQ(Value::boolean(false).type, ValueType::False);
    // The value's data holds the letters alone; the count seen in the stream is not part of it.
    EXPECT_EQ(Value::wideText(QStringLiteral("fa")).data, QByteArray("f\0a\0", 4));
}

TEST(LayoutStream, ChildRecordsWithPrefixesReadAndWriteBack)
{
    // A first byte f1 or f2 is a prefix with the flags in its low half; without a prefix the
    // record starts with the length of its class name. Flag 1 brings no further data.
    const QByteArray child1 = "\xf1" + shortString("TQRLabel") + shortString("Zdedeny") + '\0' + '\0';
    // Flag 2 is followed by a position, written as an ordinary typed value: 03 is Int16, and 00 01
    // is 256. The name is empty but keeps its length byte.
    const QByteArray child2 =
        QByteArray("\xf2\x03\x00\x01", 4) + shortString("TQRLabel") + shortString("") + '\0' + '\0';
    const QByteArray grandChild = shortString("TQRShape") + shortString("S") + '\0' + '\0';
    // The grandchild stands between the end of the band's properties and the end of its children.
    // A reader that lost count of the end marks would attach it to the root or stop early.
    const QByteArray child3 = shortString("TQRBand") + shortString("B") + '\0' + grandChild + '\0';
    const QByteArray bytes = resource(rootWith(QByteArray(), child1 + child2 + child3));
    const auto root = decode(bytes);
    ASSERT_TRUE(root.has_value());
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0].flags, 1);
    EXPECT_EQ(root->children[1].flags, 2);
    EXPECT_EQ(root->children[1].position.toInteger(), 256);
    EXPECT_TRUE(root->children[1].name.isEmpty());
    ASSERT_EQ(root->children[2].children.size(), 1u);
    EXPECT_EQ(root->children[2].children[0].className, "TQRShape");
    // The prefixes must survive writing, including the Int16 of the position.
    EXPECT_EQ(encodeResource(*root), bytes);
}

TEST(LayoutStream, DamagedStreamsGiveTheirError)
{
    struct Row {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    // The first 01 is the property's type and each further 01 is an element that is itself a list,
    // so a single byte opens a level; the zero bytes close them again. A short file could thus
    // drive a recursive reader very deep, which is why a limit is needed.
    const QByteArray deep = [] {
        QByteArray b = shortString("L") + QByteArray(257, '\x01');
        return b + QByteArray(257, '\0');
    }();
    // The root takes the first level, so 255 lists inside it reach level 256.
    const QByteArray deepOk = [] {
        QByteArray b = shortString("L") + QByteArray(255, '\x01');
        return b + QByteArray(255, '\0');
    }();
    // Bytes that make no sense give the format error; data that ends too early and nesting past
    // the limit give the read error. Lengths must be checked before they are used: 0x80000000 wide
    // letters are 2^32 bytes, which is 0 in 32 bits and would seem to fit. In the collection row
    // the literal's last zero is lost in the conversion from a C string, and the end mark from
    // rootWith stands where the item's list should open.
    const Row rows[] = {
        {"no TPF0", QByteArray("\xff\x0a\x00TSESTAVA\x00\x30\x10\0\0\0\0TPF1", 22), "Invalid stream format"},
        {"a name longer than 63", QByteArray("\xff\x0a\x00", 3) + QByteArray(64, 'A') + QByteArray(7, '\0'),
         "Invalid stream format"},
        {"value type 20", resource(rootWith(shortString("P") + '\x14')), "Invalid stream format"},
        {"collection item without list", resource(rootWith(shortString("C") + "\x0e\x02\x01\x00")),
         "Invalid stream format"},
        {"string past the end",
         resource(rootWith(shortString("P") + "\x06\xff"
                                              "abc")),
         "Stream read error"},
        {"long string past the end", resource(rootWith(shortString("P") + '\x0c' + le32(0xFFFFFFFFu))),
         "Stream read error"},
        {"wide string past the end", resource(rootWith(shortString("P") + '\x12' + le32(0x80000000u) + "ab")),
         "Stream read error"},
        {"block past the end", resource(rootWith(shortString("P") + '\x0a' + le32(4) + "abc")),
         "Stream read error"},
        {"lists nested 257 deep", resource(rootWith(deep)), "Stream read error"},
    };
    for (const Row& r : rows) {
        QString error;
        EXPECT_FALSE(decode(r.bytes, &error).has_value()) << r.what;
        // The exact message matters too: a stream refused for another reason than the row intends
        // would otherwise pass unnoticed.
        EXPECT_EQ(error, QString::fromLatin1(r.error)) << r.what;
    }
    EXPECT_TRUE(decode(resource(rootWith(deepOk))).has_value()) << "256 levels are fine";

    // Components nested too deep.
    QByteArray nested;
    // Each round opens a band and ends its empty property list but leaves its child list open, so
    // the next band becomes its child. The 300 zero bytes after the loop close those lists from
    // the inside out.
    for (int i = 0; i < 300; ++i)
        nested += shortString("TQRBand") + shortString("") + '\0';
    nested += QByteArray(300, '\0');
    QString error;
    EXPECT_FALSE(decode(resource(rootWith(QByteArray(), nested)), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Stream read error"));
}

// A tree of the given levels (the root the first) of nested components, lists or collections.
ComponentRecord nestedTree(const char* kind, int levels)
{
    ComponentRecord root;
    root.className = "TSestava";
    root.name = "Sestava";
    if (qstrcmp(kind, "components") == 0) {
        // The pointer stays valid because each record gets exactly one child: no vector grows
        // again after a pointer into it was taken.
        ComponentRecord* parent = &root;
        for (int i = 1; i < levels; ++i) {
            parent->children.push_back(ComponentRecord{});
            parent = &parent->children.back();
            parent->className = "TQRBand";
            parent->name = "Pas" + QByteArray::number(i);
        }
        return root;
    }
    // Values are wrapped from the inside out. The number is not a level and the root is the first,
    // so levels = 3 gives two lists around the 1.
    Value value = Value::integer(1);
    for (int i = 1; i < levels; ++i) {
        if (qstrcmp(kind, "lists") == 0) {
            value = Value::list({value});
        } else {
            Value collection;
            collection.type = ValueType::Collection;
            // One item without an order value, whose property P holds the previous value; item and
            // collection together count as one level.
            collection.collection.push_back(CollectionItem{{}, {Property{"P", value}}});
            value = collection;
        }
    }
    root.properties.push_back(Property{"P", value});
    return root;
}

TEST(LayoutStream, BothFormsReadAndWrite256LevelsAndRefuse257)
{
    for (const char* kind : {"components", "lists", "collections"}) {
        SCOPED_TRACE(kind);
        // The pair of trees stands on either side of the limit, which catches an off-by-one in
        // either reader and a difference between the two.
        const ComponentRecord deepest = nestedTree(kind, MaxNesting);
        QString error;
        EXPECT_EQ(decodeResource(encodeResource(deepest), &error), deepest) << qPrintable(error);
        EXPECT_EQ(streamFromText(streamToText(deepest), &error), deepest) << qPrintable(error);

        const ComponentRecord tooDeep = nestedTree(kind, MaxNesting + 1);
        // The writers do not check the depth, so the refusal has to come from the readers. The
        // text reader has a message of its own in place of the binary one.
        EXPECT_FALSE(decodeResource(encodeResource(tooDeep), &error).has_value());
        EXPECT_EQ(error, QString::fromLatin1(StreamReadError));
        EXPECT_FALSE(streamFromText(streamToText(tooDeep), &error).has_value());
        EXPECT_TRUE(error.contains(QStringLiteral("příliš hluboké vnoření"))) << qPrintable(error);
    }
}

// One rule for the names and numbers of both forms: what one reader takes, the other reads
// back from its form to the same tree; a tree that the text form cannot carry whole (it is
// refused there or comes back as another) the binary reader refuses too.
TEST(LayoutStream, BothFormsTakeTheSameNamesAndNumbers)
{
    // Builds the ten bytes directly, since bit patterns such as unnormals cannot be had by
    // converting a double. For example, 0x3FFF with the mantissa 1ull << 63 is 1.0.
    const auto extended = [](std::uint16_t signAndExponent, std::uint64_t mantissa) {
        std::array<std::uint8_t, 10> b{};
        for (int i = 0; i < 8; ++i)
            b[std::size_t(i)] = std::uint8_t(mantissa >> (8 * i));
        b[8] = std::uint8_t(signAndExponent);
        b[9] = std::uint8_t(signAndExponent >> 8);
        return Value::extendedBytes(b);
    };
    // Any type other than Single becomes a Date here; the table uses just these two.
    const auto real = [](ValueType type, double v) {
        return type == ValueType::Single ? Value::single(float(v)) : Value::date(v);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        QByteArray rootClass, rootName, childName, property;
        Value value;
        // Whether the binary reader accepts the tree and, equally, whether the text form brings it
        // back unchanged.
        bool taken;
    } cases[] = {
        {"plain names", "TSestava", "Sestava", "Pas1", "Font.Height", Value::integer(1), true},
        {"a root without a name", "TSestava", "", "Pas", "Left", Value::integer(1), true},
        {"a child without a name", "TSestava", "Sestava", "", "Left", Value::integer(1), true},
        {"an empty root class", "", "Sestava", "Pas", "Left", Value::integer(1), false},
        {"a blank in the root class", "TSe stava", "Sestava", "Pas", "Left", Value::integer(1), false},
        {"a blank in a name", "TSestava", "Ses tava", "Pas", "Left", Value::integer(1), false},
        {"a control byte in a name", "TSestava", "Sestava", "P\x01s", "Left", Value::integer(1), false},
        {"a zero byte in the root class", QByteArray("TSe\0stava", 9), "Sestava", "Pas", "Left",
         Value::integer(1), false},
        {"a zero byte in a child's name", "TSestava", "Sestava", QByteArray("Pas\0", 4), "Left",
         Value::integer(1), false},
        {"a Czech letter in a name", "TSestava", "Sestava", "P\xe1s", "Left", Value::integer(1), false},
        {"a digit first", "TSestava", "Sestava", "1Pas", "Left", Value::integer(1), false},
        {"a zero byte in a property", "TSestava", "Sestava", "Pas", QByteArray("Le\0ft", 5),
         Value::integer(1), false},
        {"an empty property", "TSestava", "Sestava", "Pas", "", Value::integer(1), false},
        {"a property named inline", "TSestava", "Sestava", "Pas", "inline", Value::integer(1), false},
        {"a property named object", "TSestava", "Sestava", "Pas", "object", Value::integer(1), false},
        {"a property named end", "TSestava", "Sestava", "Pas", "end", Value::integer(1), false},
        {"a property named inherited", "TSestava", "Sestava", "Pas", "inherited", Value::integer(1), false},
        {"a property named End", "TSestava", "Sestava", "Pas", "End", Value::integer(1), true},
        {"an identifier", "TSestava", "Sestava", "Pas", "Color", Value::identifier("clNavy"), true},
        {"an identifier True", "TSestava", "Sestava", "Pas", "Color", Value::identifier("True"), false},
        {"an identifier Nan", "TSestava", "Sestava", "Pas", "Color", Value::identifier("Nan"), false},
        {"an identifier with a blank", "TSestava", "Sestava", "Pas", "Color", Value::identifier("cl Navy"),
         false},
        {"an empty identifier", "TSestava", "Sestava", "Pas", "Color", Value::identifier(""), false},
        {"a set", "TSestava", "Sestava", "Pas", "Style", Value::set({"fsBold", "fs.Italic"}), true},
        {"a set member with a blank", "TSestava", "Sestava", "Pas", "Style", Value::set({"fs Bold"}), false},
        {"an extended number", "TSestava", "Sestava", "Pas", "Size", Value::extended(-1.5), true},
        {"minus zero", "TSestava", "Sestava", "Pas", "Size", Value::extended(-0.0), true},
        {"a denormal", "TSestava", "Sestava", "Pas", "Size", extended(0, 1), true},
        {"the infinities", "TSestava", "Sestava", "Pas", "Size", extended(0xFFFF, 1ull << 63), true},
        {"the NaN of the text form", "TSestava", "Sestava", "Pas", "Size",
         extended(0x7FFF, 0xC000000000000000ull), true},
        {"another NaN", "TSestava", "Sestava", "Pas", "Size", extended(0x7FFF, 0xC000000000000001ull), false},
        {"a NaN with a sign", "TSestava", "Sestava", "Pas", "Size", extended(0xFFFF, 0xC000000000000000ull),
         false},
        {"a signalling NaN", "TSestava", "Sestava", "Pas", "Size", extended(0x7FFF, 0x8000000000000001ull),
         false},
        {"a pseudo-infinity", "TSestava", "Sestava", "Pas", "Size", extended(0x7FFF, 0), false},
        {"an unnormal", "TSestava", "Sestava", "Pas", "Size", extended(0x3FFF, 0x4000000000000000ull), false},
        {"a pseudo-denormal", "TSestava", "Sestava", "Pas", "Size", extended(0, 0x8000000000000000ull),
         false},
        {"a single", "TSestava", "Sestava", "Pas", "Size", real(ValueType::Single, 1.5), true},
        {"a single NaN", "TSestava", "Sestava", "Pas", "Size", real(ValueType::Single, nan), false},
        {"an infinite date", "TSestava", "Sestava", "Pas", "Size", real(ValueType::Date, -inf), false},
    };
    // The tested names sit at different levels: class and name of the root, name of a child, and a
    // property of that child. The child's class is fixed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComponentRecord child;
        child.className = "TQRBand";
        child.name = c.childName;
        child.properties.push_back(Property{c.property, c.value});
        ComponentRecord root;
        root.className = c.rootClass;
        root.name = c.rootName;
        root.children.push_back(child);
        QString error;
        // encodeResource writes the bad names and numbers as they are, so a refusal here comes
        // from the reader.
        const auto binary = decodeResource(encodeResource(root), &error);
        EXPECT_EQ(binary.has_value(), c.taken) << qPrintable(error);
        if (binary)
            EXPECT_EQ(*binary, root);
        else
            EXPECT_EQ(error, QString::fromLatin1(InvalidStreamFormat));
        // The text form carries the tree whole exactly when the binary reader takes it.
        const auto text = streamFromText(streamToText(root), &error);
        // Parsing without an error is not enough. An identifier True is written like the boolean
        // and would come back as another type, and a NaN with other bits would come back as the
        // one NaN the text form knows; the comparison with the root catches both.
        EXPECT_EQ(text && *text == root, c.taken) << qPrintable(error) << "\n"
                                                  << streamToText(root).constData();
    }
    // The text form keeps a collection item's order in the 32 bits the binary form has for it.
    QString error;
    // 4294967296 is 2^32, one more than 32 bits can hold; 2147483647 is the largest signed 32-bit
    // value and must pass.
    EXPECT_FALSE(streamFromText("object S: T\n  C = <\n    item[4294967296]\n    end>\nend\n", &error));
    EXPECT_TRUE(streamFromText("object S: T\n  C = <\n    item[2147483647]\n    end>\nend\n", &error))
        << qPrintable(error);
}

TEST(LayoutStream, EveryTruncationOfEveryFixtureIsAnError)
{
    for (const QString& name : vx::test::layoutFixtureNames()) {
        const QByteArray bytes = vx::test::layoutFixtureBytes(name);
        // The whole file has to read first, or the cuts below would fail for a reason that has
        // nothing to do with the cut.
        ASSERT_TRUE(decode(bytes).has_value()) << qPrintable(name);
        // The lengths run from the empty file to one byte short. Even the last cut must fail, so
        // the final end mark of the root is required, and a fixture must not have spare bytes at
        // its end.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            QString error;
            ASSERT_FALSE(decode(bytes.left(n), &error).has_value()) << qPrintable(name) << " cut at " << n;
            ASSERT_FALSE(error.isEmpty());
        }
    }
}

TEST(LayoutStream, MutatedFixturesNeverCrashOrHang)
{
    // The seed is fixed and the standard defines the sequence of mt19937, so a failure repeats
    // with the same bytes. An added or removed rng() call changes the mutations that follow it.
    std::mt19937 rng(95);
    for (const QString& name : vx::test::layoutFixtureNames()) {
        const QByteArray original = vx::test::layoutFixtureBytes(name);
        int accepted = 0;
        for (int i = 0; i < 1000; ++i) {
            QByteArray b = original;
            const int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // Drawn anew for each edit, because insertions and removals change the size.
                const qsizetype at = qsizetype(rng() % std::uint32_t(b.size()));
                switch (rng() % 4) {
                case 0:
                    b[at] = char(rng());
                    break;
                case 1:
                    b[at] = char(b[at] ^ (1 << (rng() % 8)));
                    break;
                case 2:
                    b.insert(at, char(rng()));
                    break;
                default:
                    // Up to eight bytes go; a count that runs past the end is cut off there by
                    // QByteArray.
                    b.remove(at, 1 + qsizetype(rng() % 8));
                    break;
                }
                // A removal can leave nothing, and the next round would then take a remainder by
                // zero.
                if (b.isEmpty())
                    b = original;
            }
            QString error;
            const auto root = decode(b, &error);
            // Refusal is a good outcome as long as it comes with a message; there is no tree to
            // check further.
            if (!root) {
                EXPECT_FALSE(error.isEmpty());
                continue;
            }
            ++accepted;
            // What was accepted writes back to a stream that reads as the same tree, prints,
            // and goes through the model.
            EXPECT_EQ(decode(encodeResource(*root)), root);
            // Every eighth accepted tree is enough here; the counter is raised before the test, so
            // the first one checked is the eighth.
            if (accepted % 8 == 0) { // the decimal forms of damaged numbers take their time
                // Its text form reads back and prints the same.
                const QByteArray text = streamToText(*root);
                QString textError;
                const auto back = streamFromText(text, &textError);
                EXPECT_TRUE(back.has_value()) << qPrintable(textError);
                if (back)
                    EXPECT_EQ(streamToText(*back), text);
            }
            EXPECT_FALSE(encodeResource(LayoutForm::FromRecord(*root)->ToRecord()).isEmpty());
        }
        // At least one of the thousand mutations must be refused; otherwise the reader would be
        // taking damage without noticing it.
        EXPECT_LT(accepted, 1000) << qPrintable(name);

        // The text form's reader takes damaged texts as calmly.
        const QByteArray text = vx::test::layoutFixtureText(name);
        for (int i = 0; i < 300; ++i) {
            QByteArray t = text;
            const qsizetype at = qsizetype(rng() % std::uint32_t(t.size()));
            // Half of the damage puts a character with meaning in the grammar over another, the
            // other half cuts the text. The literal has 18 characters, so the remainder by 19 also
            // reaches its closing zero and places a zero byte into the text.
            if (rng() % 2)
                t[at] = "()<>[]{}'#=+-.E0 \n"[rng() % 19];
            else
                t.truncate(at);
            QString error;
            const auto parsed = streamFromText(t, &error);
            // Some edits are harmless, such as a changed character inside a string, so a
            // successful parse is allowed; a failure without a message is not.
            EXPECT_TRUE(parsed.has_value() || !error.isEmpty());
        }
    }
}

TEST(LayoutStream, FilesAreReadWithinTheirBound)
{
    QTemporaryDir dir;
    const ComponentRecord root = vx::test::layoutFixtureRecord("sestava");
    const QString path = dir.filePath("sestava.kpr");
    // The callback reports by text: empty when the file read back equal to the fixture, the
    // reader's own message when it was refused, and a third text when it was read but gave another
    // tree.
    vx::test::expectReadWithinBound(path, MaxLayoutFileSize, vx::test::layoutFixtureBytes("sestava"),
                                    QStringLiteral("Soubor %1 je větší než 64 MiB a nečte se."), [&] {
                                        QString error;
                                        const std::optional<ComponentRecord> read =
                                            readResourceFile(path, &error);
                                        if (!read)
                                            return error;
                                        return *read == root ? QString() : QStringLiteral("jiný obsah");
                                    });
    QString error;
    // A missing file has a message of its own, with the full path, and is not reported as a
    // damaged stream.
    EXPECT_FALSE(readResourceFile(dir.filePath("chybi.kpr"), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Cannot open file %1").arg(dir.filePath("chybi.kpr")));
}

TEST(LayoutStream, FilesAreWrittenWhole)
{
    QTemporaryDir dir;
    QString error;
    const ComponentRecord root = vx::test::layoutFixtureRecord("sestava");
    const QString path = dir.filePath("sestava.kpr");
    ASSERT_TRUE(writeResourceFile(path, root, &error)) << qPrintable(error);
    EXPECT_EQ(readResourceFile(path, &error), root);
    // The folder does not exist, and the writer must report this instead of creating it.
    const QString inMissingFolder = dir.filePath("chybi/sestava.kpr");
    EXPECT_FALSE(writeResourceFile(inMissingFolder, root, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot create file %1").arg(inMissingFolder));
    // Hidden files are counted as well, since a temporary file could have a hidden name. The one
    // entry left is the report from the successful write; the failed write must add nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST(LayoutStream, ExtendedValuesReadAsDoublesAndKeepTheirTenBytes)
{
    const ComponentRecord root = vx::test::layoutFixtureRecord("hodnoty");
    const QByteArray bytes = encodeResource(root);
    const auto read = decode(bytes);
    ASSERT_TRUE(read.has_value());
    // Returns a reference into the decoded tree, which outlives the calls. An unknown name marks
    // the test as failed and gives a static empty value, so the reference is valid even then.
    const auto number = [&](const char* name) -> const Value& {
        for (const Property& p : read->properties)
            if (p.name == name)
                return p.value;
        ADD_FAILURE() << name;
        static const Value none;
        return none;
    };
    EXPECT_EQ(number("Nula").toNumber(), 0.0);
    EXPECT_EQ(number("Minus").toNumber(), -1.5);
    EXPECT_EQ(number("Vyska").toNumber(), 2970.0);
    EXPECT_EQ(number("Drobne").toNumber(), 0.0) << "1e-4000 lies below the double's range";
    EXPECT_EQ(number("Denormal").toNumber(), 0.0);
    // The stored bytes keep what the double lost: the last two are 0c17, an exponent of 3095,
    // which less the bias of 16383 is -13288, and 2^-13288 is about 1e-4000.
    EXPECT_EQ(number("Drobne").data.toHex(), QByteArray("c005384f86733d9c170c"));
    // The smallest value of the format: exponent zero and the lowest mantissa bit. It too reads as
    // 0.0 but must not be stored as zero.
    EXPECT_EQ(number("Denormal").data.toHex(), QByteArray("01000000000000000000"));
    EXPECT_EQ(number("Jedna").toNumber(), 1.5) << "single";
    EXPECT_EQ(number("Mena").toNumber(), -12.3456) << "currency";
    EXPECT_EQ(number("Datum").toNumber(), 37685.5) << "date";
    // Written after the readings above, so toNumber must not have replaced the ten bytes by a
    // rounded value.
    EXPECT_EQ(encodeResource(*read), bytes);
}

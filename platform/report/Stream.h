#pragma once
// The component stream of layout files, kept as a lossless tree: every value with its stored
// type and bytes, every property in stored order. Decoding and encoding an unchanged tree gives
// the same bytes.
//
// A file is one component resource (0xFF, type 10, the root class name upper-cased and a zero
// byte, flags 0x1030, the stream size), then the stream "TPF0" and one component record.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx::report {

enum class ValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
};

struct Value;
struct Property;

struct CollectionItem {
    // An integer value (the item's order) stored before the item, or a value of type Null.
    std::vector<Value> order;
    std::vector<Property> properties;
};

struct Value {
    ValueType type = ValueType::Null;
    // The stored data after the type byte, without a length: little-endian numbers, ten extended
    // bytes, 8-bit text, UTF-16LE units, the bytes of a block, an identifier.
    QByteArray data;
    // List elements; set members (as identifiers).
    std::vector<Value> items;
    std::vector<CollectionItem> collection;

    bool isInteger() const;
    bool isText() const;
    bool isNumber() const;

    // Typed readers; none when the value is of another kind.
    std::optional<qint64> toInteger() const;
    std::optional<bool> toBoolean() const;
    // 8-bit texts in Windows-1250, wide texts from UTF-16.
    std::optional<QString> toText() const;
    std::optional<double> toNumber() const; // extended, single, currency, date and integers
    // A currency value as stored: the amount times 10000.
    std::optional<qint64> toCurrency() const;
    std::optional<QByteArray> toIdentifier() const;
    std::optional<std::vector<QByteArray>> toSet() const;

    // Writers choose the stored type as a writer of layout files must: the smallest integer,
    // a short or long 8-bit text by length.
    static Value integer(qint64 v);
    static Value boolean(bool v);
    static Value text(const QString& v);
    static Value wideText(const QString& v);
    static Value identifier(const QByteArray& name);
    static Value extended(double v);
    static Value extendedBytes(const std::array<std::uint8_t, 10>& bytes);
    static Value single(float v);
    static Value currency(qint64 scaled);
    static Value date(double v);
    static Value set(const std::vector<QByteArray>& members);
    static Value binary(const QByteArray& bytes);
    static Value list(std::vector<Value> items);
    static Value nil();

    bool operator==(const Value& other) const;
};

struct Property {
    QByteArray name; // a dotted path for nested properties ("Font.Height")
    Value value;
    bool operator==(const Property& other) const { return name == other.name && value == other.value; }
};

inline bool operator==(const CollectionItem& a, const CollectionItem& b)
{
    return a.order == b.order && a.properties == b.properties;
}

struct ComponentRecord {
    // The prefix byte's flags (1 inherited, 2 child position, 4 inline); 0 without a prefix.
    std::uint8_t flags = 0;
    Value position; // the child position when flag 2 is set
    QByteArray className;
    QByteArray name;
    std::vector<Property> properties;
    std::vector<ComponentRecord> children;
    bool operator==(const ComponentRecord& other) const = default;
};

// Bounds for files from outside.
constexpr qint64 MaxLayoutFileSize = 64ll * 1024 * 1024;
constexpr int MaxNesting = 256;

// The nesting rule of both forms of a stream: a component, a list and a collection each open a
// level, the root component the first, and a reader refuses a level past MaxNesting. A level is
// held for the guard's lifetime; refuse throws the reader's fault.
class NestingLevel {
public:
    template <typename Refuse> NestingLevel(int& depth, Refuse&& refuse) : m_depth(depth)
    {
        if (m_depth >= MaxNesting)
            refuse();
        ++m_depth;
    }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_depth;
};
// Components, properties and values together.
constexpr qint64 MaxStreamItems = 2000000;

// The one rule of both forms for the names in a stream: a letter or "_", then letters, digits,
// "_" and ".", all ASCII, at most 255 bytes. A component's name may be empty (the text form then
// gives the class alone); a property's name is none of the words that open and close records
// in the text form (object, inherited, inline, end); an identifier value is none of the words
// the text form reads as other values (True, False, nil, Null, Nan).
enum class StreamName { Class, Component, Property, Identifier, SetMember };
bool isStreamName(QByteArrayView name, StreamName kind);
// Whether a number value reads back from its text form as stored: an extended number whose
// decimal form gives its ten bytes again (no NaN but the one "Nan" gives, no unnormal), a
// single or date value that is finite.
bool numberReadsBack(const Value& value);

// The class library's texts of stream faults.
inline const char* const InvalidStreamFormat = "Invalid stream format";
inline const char* const StreamReadError = "Stream read error";

// The stream alone ("TPF0" and the root record); false with the message of the fault.
std::optional<ComponentRecord> decodeStream(QByteArrayView bytes, QString* error);
QByteArray encodeStream(const ComponentRecord& root);

// The whole resource: the container header and the stream.
std::optional<ComponentRecord> decodeResource(QByteArrayView bytes, QString* error);
QByteArray encodeResource(const ComponentRecord& root);

// Files: at most MaxLayoutFileSize bytes are read ("Cannot open file %s" when the file cannot
// be opened); writing goes through a temporary file that replaces the old one only when all is
// written ("Cannot create file %s" otherwise, the old file left as it was).
std::optional<ComponentRecord> readResourceFile(const QString& path, QString* error);
bool writeResourceFile(const QString& path, const ComponentRecord& root, QString* error);

// The messages of the two file faults.
QString cannotOpenFileMessage(const QString& path);
QString cannotCreateFileMessage(const QString& path);

} // namespace vx::report

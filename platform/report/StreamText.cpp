/*
 * Turns a component record tree into its readable text form and parses that text back into a tree.
 * Printing recurses from component to properties to values and appends to one byte array. Parsing
 * is a recursive descent over the text with a single read position and no separate token pass; the
 * parse functions share that position, a line counter and a nesting depth. What the text leaves
 * unmarked, such as the width of a string, is settled on reading from the value and from the class
 * and property it belongs to. A syntax fault is thrown from wherever it is found and becomes an
 * error message only at the outer entry point.
 */
#include "platform/report/StreamText.h"

#include "platform/report/ComponentClasses.h"
#include "platform/report/Extended.h"
#include "platform/text/Cp1250.h"

#include <QList>

#include <cctype>
#include <cstring>

namespace vx::report {

namespace {

// ---- printing ----

void appendQuoted(QByteArray& out, const std::vector<std::uint32_t>& units)
{
    // Without the empty pair of quotes nothing would follow the "=", and the reader would take the
    // next line for the value.
    if (units.empty()) {
        out.append("''");
        return;
    }
    bool open = false;
    for (const std::uint32_t u : units) {
        // Only printable ASCII goes inside quotes; other units become #n with the quotes closed
        // around them. Units 65, 39, 10 give 'A'''#10: quote, A, a doubled apostrophe, closing
        // quote, then the code. No blank may come between the parts, since a blank ends a text for
        // parseString.
        if (u >= 32 && u <= 126) {
            if (!open)
                out.append('\'');
            open = true;
            out.append(char(u));
            if (u == '\'')
                out.append('\'');
        } else {
            if (open)
                out.append('\'');
            open = false;
            out.append('#');
            out.append(QByteArray::number(u));
        }
    }
    if (open)
        out.append('\'');
}

// Copies at most ten bytes into a zeroed buffer, so shorter data is padded with zeros and longer
// data is cut instead of overrunning the array.
QByteArray extendedText(const QByteArray& data)
{
    ExtendedBytes b{};
    std::memcpy(b.data(), data.constData(), std::min<std::size_t>(b.size(), std::size_t(data.size())));
    return formatExtended(b);
}

// Declared ahead because the two printers call each other: a collection value prints the
// properties of its items.
void printValue(QByteArray& out, const Value& v, const QByteArray& indent);

void printProperties(QByteArray& out, const std::vector<Property>& props, const QByteArray& indent)
{
    for (const Property& p : props) {
        out.append(indent);
        out.append(p.name);
        out.append(" = ");
        printValue(out, p.value, indent);
        out.append('\n');
    }
}

void printValue(QByteArray& out, const Value& v, const QByteArray& indent)
{
    switch (v.type) {
    case ValueType::Null:
        out.append("Null");
        break;
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
        // The stored width is not printed. parseNumber rebuilds the value through Value::integer,
        // which chooses the type from the number.
        out.append(QByteArray::number(*v.toInteger()));
        break;
    case ValueType::Extended:
        out.append(extendedText(v.data));
        break;
    case ValueType::Single:
    case ValueType::Date:
        out.append(formatExtended(doubleToExtended(*v.toNumber())));
        // The suffix is the only thing that tells these types from an extended number when
        // parseNumber reads the text again.
        out.append(v.type == ValueType::Single ? 's' : 'd');
        break;
    case ValueType::Currency: {
        const qint64 scaled = *v.toCurrency();
        // The negation is done on the unsigned value because the lowest 64-bit number has no
        // positive signed counterpart. The sign is printed separately, as -5 divided by 10000 is 0
        // and would lose it: -5 prints as -0.0005c and -12345 as -1.2345c.
        const std::uint64_t magnitude = scaled < 0 ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
        if (scaled < 0)
            out.append('-');
        out.append(QByteArray::number(magnitude / 10000));
        out.append('.');
        // The padding keeps the place value of the fraction: a remainder of 5 must print as 0005,
        // since .5 would read back as 5000.
        out.append(QByteArray::number(magnitude % 10000).rightJustified(4, '0'));
        out.append('c');
        break;
    }
    case ValueType::String:
    case ValueType::LString: {
        std::vector<std::uint32_t> units;
        // The cast comes first because a plain char may be signed, and a byte such as 0x9E would
        // otherwise widen to a huge code instead of 158.
        for (const char c : v.data)
            units.push_back(std::uint8_t(c));
        appendQuoted(out, units);
        break;
    }
    case ValueType::WString: {
        std::vector<std::uint32_t> units;
        // Two bytes make one unit, low byte first. A character stored as a surrogate pair prints
        // as two #n codes, which stringValue appends as two units again, so the pair survives.
        for (qsizetype i = 0; i + 1 < v.data.size(); i += 2)
            units.push_back(std::uint8_t(v.data[i]) | (std::uint8_t(v.data[i + 1]) << 8));
        appendQuoted(out, units);
        break;
    }
    case ValueType::Ident:
        out.append(v.data);
        break;
    case ValueType::False:
        out.append("False");
        break;
    case ValueType::True:
        out.append("True");
        break;
    case ValueType::Nil:
        out.append("nil");
        break;
    case ValueType::Set: {
        out.append('[');
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i)
                out.append(", ");
            out.append(v.items[i].data);
        }
        out.append(']');
        break;
    }
    case ValueType::Binary: {
        out.append('{');
        const QByteArray hex = v.data.toHex().toUpper();
        // 64 hex digits are 32 bytes to a line. The line breaks carry no meaning, as parseBinary
        // skips blanks between digits.
        for (qsizetype i = 0; i < hex.size(); i += 64) {
            out.append('\n');
            out.append(indent);
            out.append("  ");
            out.append(hex.mid(i, 64));
        }
        out.append('\n');
        out.append(indent);
        out.append('}');
        break;
    }
    case ValueType::List: {
        out.append('(');
        const QByteArray inner = indent + "  ";
        for (const Value& item : v.items) {
            // The line break also separates the elements: two quoted texts written without a blank
            // between them would be read as one.
            out.append('\n');
            out.append(inner);
            printValue(out, item, inner);
        }
        if (!v.items.empty())
            out.append('\n');
        out.append(indent);
        out.append(')');
        break;
    }
    case ValueType::Collection: {
        out.append('<');
        for (const CollectionItem& item : v.collection) {
            out.append(indent);
            out.append('\n');
            out.append(indent);
            out.append("  item");
            for (const Value& order : item.order) {
                out.append('[');
                printValue(out, order, indent);
                out.append(']');
            }
            out.append('\n');
            printProperties(out, item.properties, indent + "    ");
            out.append(indent);
            out.append("  end");
        }
        out.append('>');
        break;
    }
    }
}

// Prints properties before children and indents each level by two blanks. The indentation is for
// people only; the closing "end" is what ends a record for the parser.
void printComponent(QByteArray& out, const ComponentRecord& c, const QByteArray& indent)
{
    out.append(indent);
    out.append((c.flags & 1) ? "inherited " : (c.flags & 4) ? "inline " : "object ");
    if (!c.name.isEmpty()) {
        out.append(c.name);
        out.append(": ");
    }
    out.append(c.className);
    if (c.flags & 2) {
        out.append('[');
        printValue(out, c.position, indent);
        out.append(']');
    }
    out.append('\n');
    printProperties(out, c.properties, indent + "  ");
    for (const ComponentRecord& child : c.children)
        printComponent(out, child, indent + "  ");
    out.append(indent);
    out.append("end\n");
}

// ---- parsing ----

struct ParseFault {
    // Counted from 1: the line the parser had reached when it gave up.
    int line;
    QString message;
};

// A text before its stored type is known. Both vectors grow together, one entry for each character
// or code, because a quoted character and a #n code with the same number can mean different things
// in an 8-bit text.
struct StringLiteral {
    // Quoted characters as code points, #n as given.
    std::vector<std::uint32_t> codes;
    std::vector<bool> numbered;
};

// Functions that look ahead (peek, atWord) move past blanks but leave the next character unread;
// the others consume what they recognise. A parser object is good for one document, as the
// position is not reset.
class TextParser {
public:
    explicit TextParser(const QByteArray& text) : m_text(text) {}

    ComponentRecord parseDocument()
    {
        skipBlanks();
        ComponentRecord root = parseComponent();
        skipBlanks();
        if (m_pos < m_text.size())
            fault(QStringLiteral("za posledním \"end\" následuje další text"));
        return root;
    }

private:
    // Marked noreturn so that callers can go on as if the tested condition held, for example when
    // they dereference an optional after the check.
    [[noreturn]] void fault(const QString& message) const { throw ParseFault{m_line, message}; }
    NestingLevel level()
    {
        // NestingLevel cannot be copied, so this must stay a direct return, which builds the guard
        // in the caller's variable. The caller has to name that variable; an unnamed guard would
        // give the level back at once.
        return NestingLevel(m_depth, [this] { fault(QStringLiteral("příliš hluboké vnoření")); });
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // This is the only place that counts lines. Code that moves m_pos by itself must
            // therefore not step over a line break, or later messages name the wrong line.
            if (c == '\n')
                ++m_line;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                break;
            ++m_pos;
        }
    }

    char peek()
    {
        skipBlanks();
        // A zero byte in the text gives the same result as the end of the text, so loops that wait
        // for a closing character test m_pos to detect the end.
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    void expect(char c)
    {
        if (peek() != c)
            fault(QStringLiteral("očekáván znak '%1'").arg(QLatin1Char(c)));
        ++m_pos;
    }

    static bool identStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool identPart(char c) { return identStart(c) || (c >= '0' && c <= '9') || c == '.'; }

    QByteArray identifier()
    {
        // peek has already skipped the blanks, so m_pos stands on the first character of the name
        // when start is taken below.
        if (!identStart(peek()))
            fault(QStringLiteral("očekáván název"));
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && identPart(m_text[m_pos]))
            ++m_pos;
        const QByteArray name = m_text.mid(start, m_pos - start);
        if (name.size() > 255)
            fault(QStringLiteral("název je delší než 255 znaků"));
        return name;
    }

    bool atWord(const char* word)
    {
        skipBlanks();
        const qsizetype n = qsizetype(std::strlen(word));
        // The character after the word must not continue a name: "end" matches in "end" but not in
        // "endpoint" or "end.x". The comparison is case-sensitive and does not consume the word;
        // callers do that with identifier().
        return m_text.mid(m_pos, n) == word && (m_pos + n >= m_text.size() || !identPart(m_text[m_pos + n]));
    }

    // A 32-bit number where the binary form keeps one only (a collection item's order).
    qint64 integerInBrackets(bool thirtyTwoBits = false)
    {
        expect('[');
        const Value v = parseNumber();
        // parseNumber also accepts reals and suffixed numbers, so 4.0 and 4s are refused here.
        // With thirtyTwoBits set, 2147483647 passes while 2147483648 needs an Int64 and is
        // refused.
        if (!v.isInteger() || (thirtyTwoBits && v.type == ValueType::Int64))
            fault(QStringLiteral("očekáváno celé číslo"));
        expect(']');
        return *v.toInteger();
    }

    ComponentRecord parseComponent()
    {
        const NestingLevel nesting = level();
        ComponentRecord c;
        if (atWord("inherited"))
            c.flags |= 1;
        else if (atWord("inline"))
            c.flags |= 4;
        else if (!atWord("object"))
            fault(QStringLiteral("očekáváno \"object\""));
        // Consumes the opening word that atWord only looked at.
        identifier();
        const QByteArray first = identifier();
        // The first name is the component's own only if a colon follows; otherwise it is the class
        // and the component stays unnamed. "object A: B" gives name A and class B, "object B"
        // gives class B alone.
        if (peek() == ':') {
            ++m_pos;
            c.name = first;
            c.className = identifier();
        } else {
            c.className = first;
        }
        if (peek() == '[') {
            c.flags |= 2;
            c.position = Value::integer(integerInBrackets());
        }
        // Record words are tested before properties because they would also pass as names. At the
        // end of the text no word matches, and parseProperty then faults on the missing name, so
        // an unclosed record cannot loop forever.
        for (;;) {
            if (atWord("end")) {
                identifier();
                return c;
            }
            if (atWord("object") || atWord("inherited") || atWord("inline")) {
                c.children.push_back(parseComponent());
                continue;
            }
            c.properties.push_back(parseProperty(c.className));
        }
    }

    Property parseProperty(const QByteArray& className)
    {
        Property p;
        p.name = identifier();
        // In a component the record words never get this far, but the items of a collection test
        // only for "end", so "object" or "inline" as a property name is caught here.
        if (!isStreamName(p.name, StreamName::Property))
            fault(QStringLiteral("vlastnost nesmí mít název \"%1\"").arg(QString::fromLatin1(p.name)));
        expect('=');
        p.value = parseValue(className, p.name);
        return p;
    }

    // The first character decides the kind of value. Class and property are passed along only so
    // that stringValue can look up whether the text is wide; list elements use the property that
    // holds the list.
    Value parseValue(const QByteArray& className, const QByteArray& property)
    {
        const char c = peek();
        if (c == '(') {
            const NestingLevel nesting = level();
            ++m_pos;
            std::vector<Value> items;
            while (peek() != ')') {
                if (m_pos >= m_text.size())
                    fault(QStringLiteral("seznam nemá konec"));
                items.push_back(parseValue(className, property));
            }
            ++m_pos;
            return Value::list(std::move(items));
        }
        if (c == '[') {
            ++m_pos;
            std::vector<QByteArray> members;
            // The comma is required before every member but the first, so "[a,]" faults on the
            // missing name. A set without an end also faults, in expect or identifier, and needs
            // no end test of its own.
            while (peek() != ']') {
                if (!members.empty())
                    expect(',');
                members.push_back(identifier());
            }
            ++m_pos;
            return Value::set(members);
        }
        if (c == '<')
            return parseCollection(className);
        if (c == '{')
            return parseBinary();
        if (c == '\'' || c == '#')
            return stringValue(parseString(), className, property);
        if ((c >= '0' && c <= '9') || c == '-' || c == '+')
            return parseNumber();
        // Words are compared exactly, so "true" in lower case becomes an identifier value and not
        // a boolean.
        const QByteArray word = identifier();
        if (word == "True")
            return Value::boolean(true);
        if (word == "False")
            return Value::boolean(false);
        if (word == "nil")
            return Value::nil();
        if (word == "Null")
            return Value{};
        if (word == "Nan")
            return Value::extendedBytes(*parseExtended("Nan"));
        return Value::identifier(word);
    }

    // Properties of items are parsed under the class name of the enclosing component, so the wide
    // text lookup sees that class together with the item's property name.
    Value parseCollection(const QByteArray& className)
    {
        const NestingLevel nesting = level();
        expect('<');
        Value v;
        v.type = ValueType::Collection;
        while (peek() != '>') {
            if (!atWord("item"))
                fault(QStringLiteral("očekáváno \"item\""));
            identifier();
            CollectionItem item;
            if (peek() == '[')
                item.order.push_back(Value::integer(integerInBrackets(true)));
            while (!atWord("end")) {
                if (m_pos >= m_text.size())
                    fault(QStringLiteral("položka nemá \"end\""));
                item.properties.push_back(parseProperty(className));
            }
            identifier();
            v.collection.push_back(std::move(item));
        }
        ++m_pos;
        return v;
    }

    Value parseBinary()
    {
        expect('{');
        QByteArray hex;
        while (peek() != '}') {
            if (m_pos >= m_text.size())
                fault(QStringLiteral("blok bajtů nemá konec"));
            // peek has just skipped the blanks, so this is a significant character. Digits are
            // checked one by one because fromHex silently skips characters it does not know.
            const char h = m_text[m_pos++];
            if (!std::isxdigit(static_cast<unsigned char>(h)))
                fault(QStringLiteral("blok bajtů obsahuje znak, který není šestnáctková číslice"));
            hex.append(h);
        }
        ++m_pos;
        if (hex.size() % 2)
            fault(QStringLiteral("blok bajtů má lichý počet číslic"));
        return Value::binary(QByteArray::fromHex(hex));
    }

    // Quoted parts and #n codes written together; a '+' joins a part on the next line. Blanks
    // end the text, as they separate the texts of a list.
    StringLiteral parseString()
    {
        // Starts on the quote or '#' that parseValue saw and reads parts until something else
        // follows.
        StringLiteral s;
        for (;;) {
            const char c = m_pos < m_text.size() ? m_text[m_pos] : '\0';
            if (c == '\'') {
                ++m_pos;
                QByteArray raw;
                for (;;) {
                    // A quoted part must close on its own line. This stops a forgotten quote from
                    // swallowing the rest of the document and keeps the line count right.
                    if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                        fault(QStringLiteral("text nemá koncový apostrof"));
                    const char ch = m_text[m_pos++];
                    if (ch == '\'') {
                        // Two apostrophes stand for one inside the text, the reverse of the
                        // doubling in appendQuoted.
                        if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                            raw.append('\'');
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    raw.append(ch);
                }
                // The part is decoded as a whole because one character may take several UTF-8
                // bytes.
                for (const char32_t cp : QString::fromUtf8(raw).toUcs4()) {
                    s.codes.push_back(cp);
                    s.numbered.push_back(false);
                }
            } else if (c == '#') {
                ++m_pos;
                const qsizetype start = m_pos;
                while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                    ++m_pos;
                bool ok = false;
                const uint code = m_text.mid(start, m_pos - start).toUInt(&ok);
                // A '#' without digits fails the conversion, and codes above 65535 do not fit one
                // UTF-16 unit.
                if (!ok || code > 0xFFFF)
                    fault(QStringLiteral("neplatný kód znaku za '#'"));
                s.codes.push_back(code);
                s.numbered.push_back(true);
            } else {
                // Looks ahead with a separate position, so that m_pos stays right behind the text
                // when no '+' follows. Only blanks on the same line may precede the '+'; peek then
                // crosses line breaks and counts them.
                qsizetype p = m_pos;
                while (p < m_text.size() && (m_text[p] == ' ' || m_text[p] == '\t'))
                    ++p;
                if (p >= m_text.size() || m_text[p] != '+')
                    return s;
                m_pos = p + 1;
                const char n = peek();
                if (n != '\'' && n != '#')
                    fault(QStringLiteral("za '+' má pokračovat text"));
            }
        }
    }

    // Chooses between wide and 8-bit storage. A text is wide if its property is known as wide, if
    // a #n code exceeds 255, or if a quoted character has no Windows-1250 byte; otherwise it is
    // stored as bytes.
    Value stringValue(const StringLiteral& s, const QByteArray& className, const QByteArray& property)
    {
        bool wide = isWideStringProperty(className, property);
        QString chars;
        for (std::size_t i = 0; i < s.codes.size(); ++i) {
            if (s.numbered[i]) {
                if (s.codes[i] > 255)
                    wide = true;
                // In a wide text #n is the UTF-16 unit n, in an 8-bit text the byte n. So #158 is
                // U+009E here, but the Windows-1250 byte of "ž" in the branch below.
                chars.append(QChar(char16_t(s.codes[i])));
            } else {
                const char32_t cp = s.codes[i];
                chars.append(QString::fromUcs4(&cp, 1));
            }
        }
        if (!wide) {
            // Quoted characters become their Windows-1250 bytes, #n the byte n; a character
            // outside the code page needs a wide text.
            QByteArray bytes;
            // Stops at the first character that does not fit. The bytes gathered so far are then
            // dropped and the wide text built above is used.
            for (std::size_t i = 0; i < s.codes.size() && !wide; ++i) {
                if (s.numbered[i]) {
                    bytes.append(char(s.codes[i]));
                } else {
                    const char32_t cp = s.codes[i];
                    const QString one = QString::fromUcs4(&cp, 1);
                    if (!vx::text::fitsCp1250(one))
                        wide = true;
                    bytes.append(vx::text::toCp1250(one));
                }
            }
            if (!wide) {
                Value v;
                // The limit counts bytes, as a short string's length is stored in one byte: 255
                // bytes still make a String, 256 an LString.
                v.type = bytes.size() <= 255 ? ValueType::String : ValueType::LString;
                v.data = bytes;
                return v;
            }
        }
        return Value::wideText(chars);
    }

    Value parseNumber()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
            ++m_pos;
        // Infinity is tested before the digit loop, which would stop at the "I" and leave an empty
        // number. parseValue comes here only on a digit or a sign, so the word needs its sign to
        // be read as a number.
        if (m_text.mid(m_pos, 3) == "Inf") {
            m_pos += 3;
            return extendedValue(m_text.mid(start, m_pos - start));
        }
        bool real = false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c >= '0' && c <= '9') {
                ++m_pos;
            } else if (c == '.' || c == 'E' || c == 'e') {
                real = true;
                ++m_pos;
                // A sign belongs to the number only directly after the exponent letter; anywhere
                // else it ends the scan. The scan is loose about repeated points and exponents,
                // and the conversions that follow judge the whole text.
                if ((c == 'E' || c == 'e') && m_pos < m_text.size() &&
                    (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
                    ++m_pos;
            } else {
                break;
            }
        }
        const QByteArray number = m_text.mid(start, m_pos - start);
        const char suffix = m_pos < m_text.size() ? m_text[m_pos] : '\0';
        if (suffix == 's' || suffix == 'c' || suffix == 'd') {
            ++m_pos;
            return suffixed(number, suffix);
        }
        if (!real) {
            bool ok = false;
            // A lone sign and a number beyond 64 bits both fail the conversion and are reported,
            // not clamped.
            const qint64 v = number.toLongLong(&ok);
            if (!ok)
                fault(QStringLiteral("neplatné celé číslo %1").arg(QString::fromLatin1(number)));
            return Value::integer(v);
        }
        return extendedValue(number);
    }

    Value extendedValue(const QByteArray& number)
    {
        const auto b = parseExtended(number);
        if (!b)
            fault(QStringLiteral("neplatné číslo %1").arg(QString::fromLatin1(number)));
        return Value::extendedBytes(*b);
    }

    // Currency is computed on the digits themselves, since a detour through floating point could
    // change the last place. "-1.5" splits into 1 and 5, the fraction is padded to 5000, the
    // joined 15000 is read as an integer and negated to -15000.
    Value suffixed(const QByteArray& number, char suffix)
    {
        if (suffix == 'c') {
            // Currency: an exact decimal with up to four places.
            QByteArray digits = number;
            bool minus = digits.startsWith('-');
            if (minus || digits.startsWith('+'))
                digits.remove(0, 1);
            const qsizetype dot = digits.indexOf('.');
            QByteArray whole = dot < 0 ? digits : digits.left(dot);
            QByteArray part = dot < 0 ? QByteArray() : digits.mid(dot + 1);
            // More than four places are refused instead of rounded, so an amount never changes
            // silently.
            if (part.size() > 4 || part.contains('.') || digits.contains('E') || digits.contains('e'))
                fault(QStringLiteral("neplatná měna %1").arg(QString::fromLatin1(number)));
            bool ok = false;
            // A missing whole part counts as zero: ".5" becomes "0" and "5000", which is 5000.
            const qint64 scaled = (whole.isEmpty() ? QByteArray("0") : whole)
                                      .append(part.leftJustified(4, '0'))
                                      .toLongLong(&ok);
            if (!ok)
                fault(QStringLiteral("neplatná měna %1").arg(QString::fromLatin1(number)));
            return Value::currency(minus ? -scaled : scaled);
        }
        // extendedValue faults on text that is no number, so a value is present when toNumber is
        // dereferenced.
        const double d = *extendedValue(number).toNumber();
        return suffix == 's' ? Value::single(float(d)) : Value::date(d);
    }

    // A reference, not a copy: the text must outlive the parser.
    const QByteArray& m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    // Open levels at this moment, raised and lowered only by the NestingLevel guards, also when a
    // fault unwinds the stack.
    int m_depth = 0;
};

} // namespace

// Has no failure path: names are written as they stand and are not checked here. The result ends
// with a line break.
QByteArray streamToText(const ComponentRecord& root)
{
    QByteArray out;
    printComponent(out, root, QByteArray());
    return out;
}

// Returns the tree, or nothing after a fault; a partly read tree is never handed out. The error
// text is written only on a fault, and the pointer may be null.
std::optional<ComponentRecord> streamFromText(const QByteArray& text, QString* error)
{
    try {
        TextParser parser(text);
        return parser.parseDocument();
    } catch (const ParseFault& fault) { // the text is no component stream; the message says where
        // The message is inserted last, so a percent sign and digit quoted from the text are not
        // taken for a placeholder.
        if (error)
            *error = QStringLiteral("řádek %1: %2").arg(fault.line).arg(fault.message);
        return std::nullopt;
    }
}

} // namespace vx::report

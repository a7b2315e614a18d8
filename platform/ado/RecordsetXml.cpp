/*
 * Reads the XML recordset form of ADO in one forward pass and writes it back. Reader pulls tokens,
 * builds the column list from the schema, then turns the attributes of row elements into typed
 * values and hands the rows to a sink one at a time. The entry points differ in where the bytes
 * come from (memory, or a file fed in pieces) and in whether the rows are collected. The schema
 * has to come before the data, because attribute names are looked up among its columns. Writing
 * builds the whole text in memory first and saves it afterwards.
 */
#include "platform/ado/RecordsetXml.h"

#include "platform/ado/Error.h"
#include "platform/file/SaveFile.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace vx::ado {

namespace {

// Elements are recognised by these URIs and their local names, so a file may bind other prefixes
// than s, dt, rs and z.
const QString NsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString NsDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString NsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
// Refers to the id "RowsetSchema" that recordsetXmlBytes writes on s:Schema; the two texts have to
// stay in step.
const QString NsRow = QStringLiteral("#RowsetSchema");
// The bytes of a file read at a time.
constexpr qint64 PieceBytes = 256 * 1024;

// Letter case is ignored because the hex digits of a UUID mean the same in either case.
bool isNs(QStringView uri, const QString& ns)
{
    return uri.compare(ns, Qt::CaseInsensitive) == 0;
}

// Does not return, which is why parseValue and nextChild can end with a call to it and no return
// statement.
[[noreturn]] void badFile(const QString& why)
{
    throw Error(QStringLiteral("Soubor není platný soubor sady záznamů: %1").arg(why));
}

// One described column. xmlType is kept beside the field type because parseValue needs it to tell
// a bare time from a date and base64 from hex.
struct Column {
    QString attribute; // name of the attribute in z:row
    Field field;
    QString xmlType;
};

// Maps the declared XML type, in any letter case, to a field type. dbType matters for "number"
// alone: with "currency" it gives Currency, otherwise Float. An unknown or missing type falls
// through to text, where isLong chooses Memo over String.
FieldType typeOfXml(const QString& xmlType, const QString& dbType, bool isLong, bool autoIncrement)
{
    const QString t = xmlType.toLower();
    const QString db = dbType.toLower();
    if (t == QLatin1String("int") || t == QLatin1String("i4") || t == QLatin1String("ui4"))
        return autoIncrement ? FieldType::AutoInc : FieldType::Integer;
    if (t == QLatin1String("i2") || t == QLatin1String("ui2") || t == QLatin1String("i1") ||
        t == QLatin1String("ui1"))
        return FieldType::SmallInt;
    if (t == QLatin1String("i8") || t == QLatin1String("ui8"))
        return FieldType::LargeInt;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t == QLatin1String("float") || t == QLatin1String("r8") || t == QLatin1String("r4"))
        return FieldType::Float;
    if (t == QLatin1String("number"))
        return db == QLatin1String("currency") ? FieldType::Currency : FieldType::Float;
    // Matches by prefix because the type carries its digits in its name, as in "fixed.14.4".
    if (t.startsWith(QLatin1String("fixed.")))
        return FieldType::Currency;
    // The prefix tests also take variants with a suffix, such as "dateTime.tz".
    if (t.startsWith(QLatin1String("datetime")) || t == QLatin1String("date") ||
        t.startsWith(QLatin1String("time")))
        return FieldType::DateTime;
    if (t == QLatin1String("bin.hex") || t == QLatin1String("bin.base64"))
        return FieldType::Bytes;
    return isLong ? FieldType::Memo : FieldType::String;
}

// Turns the text of one attribute into a value of the column's kind. A break out of the switch
// means the text does not fit and leads to badFile at the end; a good value returns from inside
// its case.
QVariant parseValue(const Column& c, QStringView text)
{
    const FieldType type = c.field.type;
    switch (valueKindOf(type)) {
    case ValueKind::Integer:
    case ValueKind::LargeInt: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        // The text is parsed as 64 bits first, so a number too wide for int is refused instead of
        // cut: 2147483648 fails for an Integer column but passes for a LargeInt one.
        if (!ok || (valueKindOf(type) == ValueKind::Integer && (v < INT_MIN || v > INT_MAX)))
            break;
        return valueKindOf(type) == ValueKind::Integer ? QVariant(static_cast<int>(v)) : QVariant(v);
    }
    case ValueKind::Boolean: {
        const QStringView t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
            t == QLatin1String("-1"))
            return QVariant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(false);
        break;
    }
    case ValueKind::Double: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d))
            break;
        return QVariant(d);
    }
    case ValueKind::Currency: {
        const std::optional<Currency> cur = Currency::fromText(text.toString());
        // A comma is refused even where Currency::fromText accepts the text, so "1,5" makes the
        // file bad and is not taken for some amount.
        if (!cur || text.contains(QLatin1Char(',')))
            break;
        return QVariant::fromValue(*cur);
    }
    case ValueKind::DateTime: {
        const QStringView t = text.trimmed();
        QDateTime dt;
        if (c.xmlType.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0) {
            // The first eight characters are the time to the second; "08:30:00.000" gives 08:30:00
            // on 1899-12-30, the zero day of OLE Automation dates. Text that does not parse leaves
            // dt invalid and ends in badFile.
            const QTime time = QTime::fromString(t.left(8).toString(), QStringLiteral("HH:mm:ss"));
            // The size test comes first because it also makes t[4] a valid access; "2024-05-01" is
            // the shortest text let through.
            if (time.isValid())
                dt = QDateTime(QDate(1899, 12, 30), time);
        } else if (t.size() >= 10 && t[4] == QLatin1Char('-')) {
            dt = parseDateTimeText(t.toString());
        }
        if (!dt.isValid())
            break;
        return QVariant(dt);
    }
    case ValueKind::Bytes: {
        const QByteArray raw = text.toLatin1();
        if (c.xmlType.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0)
            return QVariant(QByteArray::fromBase64(raw));
        return QVariant(QByteArray::fromHex(raw));
    }
    case ValueKind::Text:
    case ValueKind::Other:
        return QVariant(text.toString());
    }
    // The quoted text is cut to 60 characters, as a value can be very long.
    badFile(QStringLiteral("hodnota \u201E%1\u201C pole \u201E%2\u201C neodpovídá jeho typu.")
                .arg(text.left(60).toString(), c.field.name));
}

// Adds the next piece of the file to the reader; false when there is no more.
using Feed = std::function<bool(QXmlStreamReader& xml)>;

// Reads one document from front to back and is used once. It keeps references to the limits and
// the sink, so both have to outlive read(). Without a Feed the given bytes are the whole document;
// with one, more bytes are asked for when the tokenizer runs dry.
class Reader {
public:
    Reader(const QByteArray& bytes, const RecordsetXmlLimits& limits, const RecordsetXmlSink& sink,
           Feed more = {})
        : xml_(bytes), limits_(limits), sink_(sink), more_(std::move(more))
    {
    }

    // Walks the children of the root. Schema and data are handled where they stand and unknown
    // children are passed over, so rows reach the sink before the rest of the file has been
    // checked.
    void read()
    {
        if (!nextElement())
            badFile(QStringLiteral("soubor je prázdný."));
        if (xml_.name() != QLatin1String("xml"))
            badFile(QStringLiteral("chybí kořenový prvek xml."));
        bool haveSchema = false;
        while (nextChild()) {
            if (isNs(xml_.namespaceUri(), NsSchema) && xml_.name() == QLatin1String("Schema")) {
                readSchema();
                haveSchema = true;
            } else if (isNs(xml_.namespaceUri(), NsRowset) && xml_.name() == QLatin1String("data")) {
                if (!haveSchema)
                    badFile(QStringLiteral("data stojí před popisem sloupců."));
                giveColumns();
                readData();
            } else {
                skip();
            }
        }
        // Reads on past the root's end, so that a malformed tail still makes the file bad.
        finish();
        if (!haveSchema)
            badFile(QStringLiteral("chybí popis sloupců (s:Schema)."));
        // Does nothing if a data section has already given the columns; it serves a file that has
        // a schema but no rs:data.
        giveColumns();
    }

private:
    // Turns a tokenizer error into badFile with its line. The reading loops stop at atEnd(), which
    // is true after an error as well as at a proper end, so this call tells the two apart.
    void checkError()
    {
        if (xml_.hasError())
            badFile(QStringLiteral("%1 (řádek %2).").arg(xml_.errorString()).arg(xml_.lineNumber()));
    }

    // Reads one token; a DTD, an entity reference or elements nested too deep make the file bad.
    QXmlStreamReader::TokenType readToken()
    {
        auto token = xml_.readNext();
        // Running out of bytes is an error QXmlStreamReader can recover from: after addData the
        // next readNext goes on where it stopped. The loop repeats because one piece may still not
        // complete a token, for example a row with a very long attribute. When the feed is absent
        // or has no more, the Invalid token stays and the caller's checkError reports it.
        while (token == QXmlStreamReader::Invalid &&
               xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && more_ && more_(xml_))
            token = xml_.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            badFile(QStringLiteral("soubor obsahuje DTD nebo entity."));
        // Depth is counted here alone, and skip() relies on it, so tokens have to be read through
        // this method and not from xml_ directly. The root stands at depth 1.
        if (token == QXmlStreamReader::StartElement && ++depth_ > limits_.maxDepth)
            badFile(QStringLiteral("prvky jsou vnořeny hlouběji než %1 úrovní (řádek %2).")
                        .arg(limits_.maxDepth)
                        .arg(xml_.lineNumber()));
        if (token == QXmlStreamReader::EndElement)
            --depth_;
        return token;
    }

    // Advances to the next start element at any depth; false at the end of the document.
    bool nextElement()
    {
        while (!xml_.atEnd()) {
            const auto token = readToken();
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        checkError();
        return false;
    }

    // Advances to the next child of the current element; false at the element's end.
    bool nextChild()
    {
        while (!xml_.atEnd()) {
            const auto token = readToken();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        checkError();
        badFile(QStringLiteral("soubor je neúplný."));
    }

    // Passes over the rest of the current element, however deep, without recursion.
    void skip()
    {
        // depth_ already counts the current element. With the element at depth 3 the loop runs
        // until its own end tag brings depth_ to 2; deeper elements go up and come back down in
        // between.
        const int depth = depth_;
        while (depth_ >= depth) {
            if (xml_.atEnd()) {
                checkError();
                badFile(QStringLiteral("soubor je neúplný."));
            }
            readToken();
        }
    }

    void finish()
    {
        while (!xml_.atEnd())
            readToken();
        checkError();
    }

    // The columns go to the sink once, before the first row; a description after them would give
    // the rows read before it fewer values than columns.
    void giveColumns()
    {
        if (columnsGiven_)
            return;
        columnsGiven_ = true;
        std::vector<Field> fields;
        fields.reserve(columns_.size());
        for (const Column& c : columns_)
            fields.push_back(c.field);
        if (sink_.columns)
            sink_.columns(fields);
    }

    // Collects the columns in document order, which becomes the order of values in a row. Returns
    // with the end tag of s:Schema consumed.
    void readSchema()
    {
        if (columnsGiven_)
            badFile(QStringLiteral("popis sloupců stojí za daty."));
        while (nextChild()) {
            if (isNs(xml_.namespaceUri(), NsSchema) && xml_.name() == QLatin1String("ElementType")) {
                while (nextChild()) {
                    if (isNs(xml_.namespaceUri(), NsSchema) && xml_.name() == QLatin1String("AttributeType"))
                        readAttributeType();
                    else
                        skip();
                }
            } else {
                skip();
            }
        }
        if (columns_.empty())
            badFile(QStringLiteral("popis neobsahuje žádný sloupec."));
    }

    // Finds an attribute of the current element by namespace and local name; an empty ns asks for
    // one without a namespace. A missing attribute and an empty one both give an empty string, so
    // callers treat them alike.
    QString attr(const QString& ns, const char* name) const
    {
        for (const QXmlStreamAttribute& a : xml_.attributes())
            if (a.name() == QLatin1String(name) &&
                (ns.isEmpty() ? a.namespaceUri().isEmpty() : isNs(a.namespaceUri(), ns)))
                return a.value().toString();
        return {};
    }

    // Builds one column from the attributes of s:AttributeType and of its s:datatype child. A
    // type, dbtype or maxLength on the child replaces the one on the parent, while long counts if
    // either sets it.
    void readAttributeType()
    {
        if (static_cast<int>(columns_.size()) >= limits_.maxColumns)
            badFile(QStringLiteral("příliš mnoho sloupců."));
        Column c;
        c.attribute = attr(QString(), "name");
        if (c.attribute.isEmpty())
            badFile(QStringLiteral("sloupec bez jména."));
        const QString rsName = attr(NsRowset, "name");
        // rs:name holds the real column name where it could not serve as an attribute name, such
        // as "Total sum" stored under "c2".
        c.field.name = rsName.isEmpty() ? c.attribute : rsName;
        const QString nullable = attr(NsRowset, "nullable");
        c.field.nullable = nullable == QLatin1String("true") || nullable == QLatin1String("1");
        const bool autoIncrement = attr(NsRowset, "autoincrement") == QLatin1String("true");
        // These have to be read before the loop below: nextChild moves xml_ on, and the attributes
        // of this element are then gone.
        QString xmlType = attr(NsDataType, "type");
        QString dbType = attr(NsRowset, "dbtype");
        QString maxLength = attr(NsDataType, "maxLength");
        bool isLong = attr(NsRowset, "long") == QLatin1String("true");
        while (nextChild()) {
            if (isNs(xml_.namespaceUri(), NsSchema) && xml_.name() == QLatin1String("datatype")) {
                if (const QString t = attr(NsDataType, "type"); !t.isEmpty())
                    xmlType = t;
                if (const QString t = attr(NsRowset, "dbtype"); !t.isEmpty())
                    dbType = t;
                if (const QString t = attr(NsDataType, "maxLength"); !t.isEmpty())
                    maxLength = t;
                if (attr(NsRowset, "long") == QLatin1String("true"))
                    isLong = true;
            }
            skip();
        }
        c.xmlType = xmlType;
        c.field.type = typeOfXml(xmlType, dbType, isLong, autoIncrement);
        if (c.field.type == FieldType::String) {
            const int size = maxLength.toInt();
            // A missing or unreadable length converts to 0, and lengths of 65536 and above become
            // 0 too: 50 stays 50, 536870910 gives 0.
            c.field.size = size > 0 && size < 65536 ? size : 0;
        }
        // Two columns with one attribute name could not be told apart in a row. The comparison
        // minds letter case, as XML does.
        if (byAttribute_.contains(c.attribute))
            badFile(QStringLiteral("sloupec \u201E%1\u201C je popsán dvakrát.").arg(c.attribute));
        // The index is taken before push_back, so it is the place the column is about to get.
        byAttribute_.insert(c.attribute, static_cast<int>(columns_.size()));
        columns_.push_back(std::move(c));
    }

    bool isRow() const { return isNs(xml_.namespaceUri(), NsRow) && xml_.name() == QLatin1String("row"); }

    // Reads the attributes of the current z:row over the given values.
    // The column of an attribute: rows name their columns in the same order as a rule, so the
    // column of the same place in the row before is tried first.
    int columnOf(QStringView name, size_t place)
    {
        if (place < lastOrder_.size() && columns_[static_cast<size_t>(lastOrder_[place])].attribute == name)
            return lastOrder_[place];
        // A miss costs a string and a hash lookup and corrects the remembered order. With columns
        // Id, Name, Price and a row of Id and Price, lastOrder_ is {0, 2}. If the next row has all
        // three, place 1 tries Price, finds Name by the hash and stores 1; place 2 is new and
        // extends the list to {0, 1, 2}.
        const auto it = byAttribute_.constFind(name.toString());
        if (it == byAttribute_.constEnd())
            badFile(QStringLiteral("řádek obsahuje neznámé pole \u201E%1\u201C.").arg(name.toString()));
        if (place >= lastOrder_.size())
            lastOrder_.resize(place + 1, *it);
        lastOrder_[place] = *it;
        return *it;
    }

    // Overwrites the values whose attributes are present and leaves the others alone. Over an
    // empty row the absent ones stay invalid, meaning NULL; over an original row they keep the old
    // value, which is how an update is merged. values needs one entry per column.
    void readRowInto(std::vector<QVariant>& values)
    {
        size_t place = 0;
        for (const QXmlStreamAttribute& a : xml_.attributes()) {
            // Attributes with a namespace are no column values; they do not advance place either,
            // so the remembered order stays aligned.
            if (!a.namespaceUri().isEmpty())
                continue;
            const int column = columnOf(a.name(), place++);
            values[static_cast<size_t>(column)] =
                parseValue(columns_[static_cast<size_t>(column)], a.value());
        }
        // Done after the loop because reading on replaces the current attributes. It also consumes
        // the end tag of the row, as nextChild requires.
        skip();
    }

    // Takes the row by value, so the sink may move the values out of it. The limit is tested
    // before counting: with maxRows 2 the third row fails and is not handed on.
    void addRow(std::vector<QVariant> values)
    {
        if (rowCount_ >= limits_.maxRows)
            badFile(QStringLiteral("příliš mnoho řádků."));
        ++rowCount_;
        sink_.row(values);
    }

    std::vector<QVariant> emptyRow() const { return std::vector<QVariant>(columns_.size()); }

    // Hands on the rows in document order, whether they stand directly in rs:data or inside
    // rs:insert or rs:update. An unknown element is an error here, unlike at the root, because
    // passing over it could lose rows unnoticed.
    void readData()
    {
        while (nextChild()) {
            if (isRow()) {
                auto values = emptyRow();
                readRowInto(values);
                addRow(std::move(values));
            } else if (isNs(xml_.namespaceUri(), NsRowset) && xml_.name() == QLatin1String("insert")) {
                while (nextChild()) {
                    if (!isRow())
                        badFile(QStringLiteral("neočekávaný prvek v rs:insert."));
                    auto values = emptyRow();
                    readRowInto(values);
                    addRow(std::move(values));
                }
            } else if (isNs(xml_.namespaceUri(), NsRowset) && xml_.name() == QLatin1String("update")) {
                readUpdate();
            } else if (isNs(xml_.namespaceUri(), NsRowset) && xml_.name() == QLatin1String("delete")) {
                skip(); // rows deleted before the file was saved
            } else {
                badFile(QStringLiteral("neočekávaný prvek \u201E%1\u201C v datech.")
                            .arg(xml_.qualifiedName().toString()));
            }
        }
    }

    // rs:update holds pairs: rs:original with the row as it was, then z:row with what changed.
    void readUpdate()
    {
        std::optional<std::vector<QVariant>> original;
        while (nextChild()) {
            if (isNs(xml_.namespaceUri(), NsRowset) && xml_.name() == QLatin1String("original")) {
                // An original followed by another original had no changed row, so it goes out as
                // it was.
                if (original)
                    addRow(std::move(*original));
                original = emptyRow();
                bool seen = false;
                while (nextChild()) {
                    // One original describes one row; a second would overwrite the first.
                    if (!isRow() || seen)
                        badFile(QStringLiteral("neočekávaný prvek v rs:original."));
                    readRowInto(*original);
                    seen = true;
                }
            } else if (isRow()) {
                if (!original)
                    badFile(QStringLiteral("změněný řádek bez původního."));
                // The changes are laid over the original: with a=1, b=2 before and a changed row
                // naming only b=3, the sink gets a=1, b=3.
                readRowInto(*original);
                addRow(std::move(*original));
                // Moving the row out leaves the optional set, so without the reset the check after
                // the loop would hand on an emptied row.
                original.reset();
            } else {
                badFile(QStringLiteral("neočekávaný prvek v rs:update."));
            }
        }
        if (original)
            addRow(std::move(*original));
    }

    QXmlStreamReader xml_;
    const RecordsetXmlLimits& limits_;
    const RecordsetXmlSink& sink_;
    Feed more_;
    int depth_ = 0; // of the elements open
    // In schema order; a column's index here is also its place in a row and the number held in
    // byAttribute_ and lastOrder_.
    std::vector<Column> columns_;
    QHash<QString, int> byAttribute_;
    std::vector<int> lastOrder_; // the columns of the attributes of the row before, by place
    bool columnsGiven_ = false;
    qint64 rowCount_ = 0;
};

// Tells whether a column name can be used as an attribute name unchanged. This is stricter than
// XML: a colon is refused, as it would read as a namespace prefix, and so are names beginning with
// "xml", which the standard reserves. "Total sum" fails for its space and "2nd" for its first
// digit.
bool isXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar f = name[0];
    if (!(f.isLetter() || f == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// Throws on characters XML 1.0 cannot carry even when escaped: control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF and halves of surrogate pairs. Better to fail on
// writing than to leave a file that no XML reader opens.
void checkXmlText(const QString& text, const QString& field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool ok = c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
        if (c == 0xFFFE || c == 0xFFFF)
            ok = false;
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate has to be followed by a low one. The pair is checked together and i
            // steps over the second half, which would otherwise be refused as standing alone.
            ok = i + 1 < text.size() && text[i + 1].isLowSurrogate();
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            ok = false;
        }
        if (!ok)
            throw Error(
                QStringLiteral("Text pole \u201E%1\u201C obsahuje znak, který nelze uložit do souboru.")
                    .arg(field));
    }
}

// Gives the attribute text in a form parseValue takes back; a change on one side needs the same
// change on the other. The caller leaves out NULLs before coming here.
QString valueText(const Field& f, const QVariant& v)
{
    switch (valueKindOf(f.type)) {
    case ValueKind::Integer:
    case ValueKind::LargeInt:
        return QString::number(v.toLongLong());
    case ValueKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Double:
        // The shortest form that reads back as the same double, so 0.1 is written as 0.1 and not
        // with 17 digits.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ValueKind::Currency:
        return v.value<Currency>().toText();
    case ValueKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds are written only when there are some: 2024-05-01T08:30:00.250, but
        // 2024-05-01T08:30:00 for a whole second.
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case ValueKind::Bytes:
        return QString::fromLatin1(v.toByteArray().toHex());
    case ValueKind::Text:
    case ValueKind::Other:
        break;
    }
    // Text and Other are the kinds that come this far. The other kinds return above, with text
    // made from numbers, dates or hex digits.
    const QString text = v.toString();
    checkXmlText(text, f.name);
    return text;
}

// Writes the s:datatype that typeOfXml maps back to the field's type, so the type names in the two
// functions belong together.
void writeDatatype(QXmlStreamWriter& w, const Field& f)
{
    // A null dbType, a precision of 0 and a false flag mean that the attribute is left out; type
    // and maxLength are written for each column.
    struct Form {
        const char* type;
        const char* dbType;
        qint64 maxLength;
        int precision;
        bool fixedLength;
        bool isLong;
    };
    // The form for types without a case below. A field of size 50 gets maxLength 50, one without a
    // size gets 255.
    Form form{"string", nullptr, f.size > 0 ? f.size : 255, 0, false, false};
    switch (f.type) {
    case FieldType::SmallInt:
        form = {"i2", nullptr, 2, 5, true, false};
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        form = {"int", nullptr, 4, 10, true, false};
        break;
    case FieldType::LargeInt:
        form = {"i8", nullptr, 8, 19, true, false};
        break;
    case FieldType::Boolean:
        form = {"boolean", nullptr, 2, 0, true, false};
        break;
    case FieldType::Float:
        form = {"float", nullptr, 8, 15, true, false};
        break;
    case FieldType::Currency:
        // "number" alone would be read back as Float; the dbtype is what makes it Currency.
        form = {"number", "currency", 8, 19, true, false};
        break;
    case FieldType::DateTime:
        form = {"dateTime", "variantdate", 16, 0, true, false};
        break;
    case FieldType::Bytes:
        form = {"bin.hex", nullptr, 2147483647, 0, false, true};
        break;
    case FieldType::Memo:
        form = {"string", nullptr, 536870910, 0, false, true};
        break;
    default:
        break;
    }
    // An empty element stays open for attributes until the next element is written, so the calls
    // below still belong to it and no writeEndElement follows.
    w.writeEmptyElement(NsSchema, QStringLiteral("datatype"));
    w.writeAttribute(NsDataType, QStringLiteral("type"), QString::fromLatin1(form.type));
    if (form.dbType)
        w.writeAttribute(NsRowset, QStringLiteral("dbtype"), QString::fromLatin1(form.dbType));
    w.writeAttribute(NsDataType, QStringLiteral("maxLength"), QString::number(form.maxLength));
    if (form.precision > 0)
        w.writeAttribute(NsRowset, QStringLiteral("precision"), QString::number(form.precision));
    if (form.fixedLength)
        w.writeAttribute(NsRowset, QStringLiteral("fixedlength"), QStringLiteral("true"));
    if (form.isLong)
        w.writeAttribute(NsRowset, QStringLiteral("long"), QStringLiteral("true"));
}

} // namespace

void parseRecordsetXmlRows(const QByteArray& bytes, const RecordsetXmlSink& sink,
                           const RecordsetXmlLimits& limits)
{
    // Checked before any parsing, so an oversized document yields no rows at all.
    if (bytes.size() > limits.maxFileBytes)
        badFile(QStringLiteral("soubor je příliš velký."));
    Reader(bytes, limits, sink).read();
}

void readRecordsetXmlRows(const QString& path, const RecordsetXmlSink& sink, const RecordsetXmlLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
    // A quick refusal where the size is known in advance; the running total below holds the limit
    // when it is not.
    if (file.size() > limits.maxFileBytes)
        badFile(QStringLiteral("soubor je příliš velký."));
    // The file is read in pieces as the reader needs them, so neither it nor its text is held
    // whole; a file that grows meanwhile (or a pipe) is bound all the same.
    qint64 total = 0;
    QByteArray piece;
    const Feed more = [&](QXmlStreamReader& xml) {
        // The last round may have cut piece short, so it is brought back to full length before
        // each read.
        piece.resize(PieceBytes);
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            throw Error(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file.errorString()));
        // The end of the file. The reader then treats a missing end tag as an incomplete document.
        if (got == 0)
            return false;
        total += got;
        // Tested before the piece is handed over, so bytes beyond the limit are not parsed.
        if (total > limits.maxFileBytes)
            badFile(QStringLiteral("soubor je příliš velký."));
        piece.truncate(qsizetype(got));
        xml.addData(piece);
        return true;
    };
    // Starts with no bytes, so the first token already goes through the feed.
    Reader(QByteArray(), limits, sink, more).read();
}

namespace {

// Makes a sink that gathers columns and rows in data. The lambdas hold a reference to it, so data
// has to live as long as the sink is used.
RecordsetXmlSink collecting(RecordsetData& data)
{
    return {[&data](const std::vector<Field>& fields) { data.fields = fields; },
            [&data](std::vector<QVariant>& values) { data.rows.push_back(std::move(values)); }};
}

} // namespace

// If the parsing throws, the rows gathered so far go with the local data; the caller gets a whole
// recordset or an exception.
RecordsetData parseRecordsetXml(const QByteArray& bytes, const RecordsetXmlLimits& limits)
{
    RecordsetData data;
    parseRecordsetXmlRows(bytes, collecting(data), limits);
    return data;
}

RecordsetData readRecordsetXml(const QString& path, const RecordsetXmlLimits& limits)
{
    RecordsetData data;
    readRecordsetXmlRows(path, collecting(data), limits);
    return data;
}

// Builds the schema and the rows as one text. The pointers in rows must not be null. A row shorter
// than fields leaves its last columns out, which reads back as NULL; values beyond the fields are
// ignored.
QByteArray recordsetXmlBytes(const std::vector<Field>& fields,
                             const std::vector<const std::vector<QVariant>*>& rows)
{
    // Attribute names: the column name where it is a fit XML name, c0, c1 ... otherwise.
    std::vector<QString> attributes;
    QHash<QString, int> used;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Names are held apart without regard to letter case. Fields "Id", "id" and "Total sum"
        // become Id, c1 and c2.
        QString a = isXmlName(fields[i].name) && !used.contains(fields[i].name.toLower())
                        ? fields[i].name
                        : QStringLiteral("c%1").arg(i);
        // The made-up name may itself be taken: with fields "c1" and "a b" the second would be c1
        // again and becomes c1_.
        while (used.contains(a.toLower()))
            a += QLatin1Char('_');
        used.insert(a.toLower(), 1);
        attributes.push_back(a);
    }
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartElement(QStringLiteral("xml"));
    // The namespaces are declared on the root, so the elements below use these prefixes without
    // declaring them again.
    w.writeNamespace(NsSchema, QStringLiteral("s"));
    w.writeNamespace(NsDataType, QStringLiteral("dt"));
    w.writeNamespace(NsRowset, QStringLiteral("rs"));
    w.writeNamespace(NsRow, QStringLiteral("z"));
    w.writeStartElement(NsSchema, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(NsSchema, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(NsRowset, QStringLiteral("updatable"), QStringLiteral("true"));
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // The name is checked apart from the values because it is written as an attribute too, as
        // rs:name.
        checkXmlText(f.name, f.name);
        w.writeStartElement(NsSchema, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), attributes[i]);
        if (attributes[i] != f.name)
            w.writeAttribute(NsRowset, QStringLiteral("name"), f.name);
        // Columns are numbered from 1, while the index here starts at 0.
        w.writeAttribute(NsRowset, QStringLiteral("number"), QString::number(i + 1));
        if (f.nullable)
            w.writeAttribute(NsRowset, QStringLiteral("nullable"), QStringLiteral("true"));
        if (f.type == FieldType::AutoInc)
            w.writeAttribute(NsRowset, QStringLiteral("autoincrement"), QStringLiteral("true"));
        w.writeAttribute(NsRowset, QStringLiteral("writeunknown"), QStringLiteral("true"));
        writeDatatype(w, f);
        w.writeEndElement();
    }
    w.writeEmptyElement(NsSchema, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema
    w.writeStartElement(NsRowset, QStringLiteral("data"));
    for (const std::vector<QVariant>* row : rows) {
        w.writeEmptyElement(NsRow, QStringLiteral("row"));
        for (size_t i = 0; i < fields.size() && i < row->size(); ++i) {
            const QVariant& v = (*row)[i];
            // NULL is written by leaving the attribute out; an empty text that is not null is
            // written as an empty attribute, so the two stay distinct.
            if (!v.isValid() || v.isNull())
                continue;
            w.writeAttribute(attributes[i], valueText(fields[i], v));
        }
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    // Auto-formatting can put a line break before the first element; the text is made to begin
    // with the root.
    while (out.startsWith('\n'))
        out.remove(0, 1);
    out.append('\n');
    return out;
}

void writeRecordsetXml(const QString& path, const std::vector<Field>& fields,
                       const std::vector<const std::vector<QVariant>*>& rows)
{
    // Built before the file is opened, so a value that cannot be written throws while the old file
    // is still untouched.
    const QByteArray bytes = recordsetXmlBytes(fields, rows);
    // Unbuffered, so that a write cut short (a full disk) is seen here and never committed: the
    // buffered flush inside commit() does not always tell.
    vx::file::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
}

} // namespace vx::ado

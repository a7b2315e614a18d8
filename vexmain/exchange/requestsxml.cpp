/*
 * Reads a requests document part by part and stores its addresses, goods, documents and item lines
 * as table rows that bear one idinex key. ReadRequestsDocument passes tags and texts from the
 * scanner to TRequestsReader, which gathers field texts in slots and writes a record through
 * TRequestsRows when its element ends. A document is the exception: its row is inserted at the
 * start tag, so that item lines can carry its key, and filled at the end tag. Finish has to come
 * last, because it drops documents never filled and weighs lines that wait for their goods.
 */
#include "vexmain/exchange/requestsxml.h"

#include "vexmain/database/utilities.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"
#include "platform/text/XmlScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// The field elements by their upper-case names, with the slot that their text goes to.
struct FieldElement {
    const char* Name;
    int Slot;
};

// Element names match in any letter case because the reader compares and stores them in this form.
QString upper(const QString& name)
{
    return name.toUpper();
}

} // namespace

// ---- Rows ----

TRequestsRows::TRequestsRows(vx::ado::Connection& connection, int key) : Con(connection), Key(key) {}

// Makes the text a value of the column's type. The types are read once for each table and kept
// under lower-case names, so the column has to be given in lower case. A column that the table
// lacks throws and stops the read, while a text that cannot be converted only gives a warning and
// a null.
QVariant TRequestsRows::Convert(const char* table, const char* column, const QString& text)
{
    auto& types = Types[QString::fromLatin1(table)];
    if (types.isEmpty()) {
        vx::ado::Recordset columns;
        columns.setConnection(Con.shared_from_this());
        // The condition is false for each row, so the query returns the columns with their types
        // and no data.
        columns.setCommandText(QStringLiteral("select * from ") + QString::fromLatin1(table) +
                               QStringLiteral(" where 1=0"));
        columns.open();
        for (const vx::ado::Field& f : columns.fields())
            types.insert(f.name.toLower(), f.type);
    }
    const auto type = types.constFind(QString::fromLatin1(column));
    if (type == types.constEnd())
        throw vx::ado::Error(QStringLiteral("Tabulka %1 nemá sloupec %2.")
                                 .arg(QString::fromLatin1(table), QString::fromLatin1(column)));
    const vx::ado::ValueKind kind = vx::ado::valueKindOf(*type);
    // Text columns are settled before the blank test, so an empty text stays an empty text there,
    // while in a column of another kind it becomes null.
    if (kind == vx::ado::ValueKind::Text || kind == vx::ado::ValueKind::Other)
        return text;
    if (text.trimmed().isEmpty())
        return {};
    try {
        // A time without a date is a time of the day zero, as the database reads it.
        if (kind == vx::ado::ValueKind::DateTime && !text.contains(QLatin1Char('.'))) {
            // "7:30" has no full stop and is tried as a time first; if it is not a valid one, the
            // general conversion below decides.
            const QTime time = vx::text::parseTime(text);
            if (time.isValid())
                return vx::ado::convertToFieldType(*type, time);
        }
        return vx::ado::convertToFieldType(*type, text);
    } catch (const vx::ado::Error& e) {
        // The count goes on after the list of texts stops at 20, so it can be larger than the
        // list.
        ++WarningCount;
        const QString warning =
            QStringLiteral("%1.%2 \"%3\": %4")
                .arg(QString::fromLatin1(table), QString::fromLatin1(column), text, e.message());
        if (Warnings.size() < 20)
            Warnings << warning;
        return {};
    }
}

// Extends two lists that the caller has already begun with idinex, hence the leading commas: for
// the column "kod" they become "idinex, kod" and ":idinex, :kod". The values are returned under
// the same column names.
vx::ado::Params TRequestsRows::Bind(const char* table, const std::vector<TRequestsValue>& values,
                                    QString& names, QString& places)
{
    vx::ado::Params params;
    for (const TRequestsValue& v : values) {
        const QString column = QString::fromLatin1(v.Column);
        names += QStringLiteral(", ") + column;
        places += QStringLiteral(", :") + column;
        params.insert(column, Convert(table, v.Column, v.Text));
    }
    return params;
}

void TRequestsRows::DeleteRows(const char* table)
{
    // Only the rows of this Key go. The table name is joined into the statement, as a name cannot
    // be a bound parameter, so it has to be a fixed name from the code.
    Con.execute(QStringLiteral("delete from ") + QString::fromLatin1(table) +
                    QStringLiteral(" where idinex=:key"),
                {{QStringLiteral("key"), Key}});
}

// Has to be called right after the insert. When the connection reports no key, the highest klic of
// the table is taken; an empty table gives null there, which reads as 0 and throws.
qint64 TRequestsRows::InsertedKey(const char* table)
{
    qint64 row = Con.lastInsertedKey();
    if (row <= 0) {
        QSqlQuery last = Con.select(QStringLiteral("select max(klic) from ") + QString::fromLatin1(table));
        row = last.next() ? last.value(0).toLongLong() : 0;
    }
    if (row <= 0)
        throw vx::ado::Error(
            QStringLiteral("Klíč nového záznamu tabulky %1 nelze zjistit.").arg(QString::fromLatin1(table)));
    return row;
}

qint64 TRequestsRows::AddDocument()
{
    Con.execute(QStringLiteral("insert into fa (idinex) values (:key)"), {{QStringLiteral("key"), Key}});
    return InsertedKey("fa");
}

// Fills the row that AddDocument made. The list must hold at least one value, otherwise the set
// clause would be empty.
void TRequestsRows::WriteDocument(qint64 document, const std::vector<TRequestsValue>& values)
{
    QString sets;
    vx::ado::Params params;
    for (const TRequestsValue& v : values) {
        const QString column = QString::fromLatin1(v.Column);
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + column + QStringLiteral("=:") + column;
        params.insert(column, Convert("fa", v.Column, v.Text));
    }
    params.insert(QStringLiteral("document"), document);
    Con.execute(QStringLiteral("update fa set ") + sets + QStringLiteral(" where klic=:document"), params);
}

// The item lines go first, while their document still exists. Both statements also test idinex, so
// a row of another key is not touched.
void TRequestsRows::DropDocument(qint64 document)
{
    const vx::ado::Params params{{QStringLiteral("document"), document}, {QStringLiteral("key"), Key}};
    Con.execute(QStringLiteral("delete from fapol where idfa=:document and idinex=:key"), params);
    Con.execute(QStringLiteral("delete from fa where klic=:document and idinex=:key"), params);
}

// Removes one document for each call: of several with the same number under this Key, the one with
// the lowest klic. False means that there was none.
bool TRequestsRows::CancelDocument(const QString& number)
{
    QSqlQuery first =
        Con.select(QStringLiteral("select klic from fa where cislo=:number and idinex=:key order by klic"),
                   {{QStringLiteral("number"), number}, {QStringLiteral("key"), Key}});
    if (!first.next())
        return false;
    const qint64 document = first.value(0).toLongLong();
    // Ends the reading query before the same table is changed.
    first.finish();
    Con.execute(QStringLiteral("delete from fa where klic=:document"),
                {{QStringLiteral("document"), document}});
    return true;
}

// The values must not contain idinex, because it already stands first in both lists and is bound
// here from Key.
qint64 TRequestsRows::AddRow(const char* table, const std::vector<TRequestsValue>& values)
{
    QString names = QStringLiteral("idinex");
    QString places = QStringLiteral(":idinex");
    vx::ado::Params params = Bind(table, values, names, places);
    params.insert(QStringLiteral("idinex"), Key);
    Con.execute(QStringLiteral("insert into ") + QString::fromLatin1(table) + QStringLiteral(" (") + names +
                    QStringLiteral(") values (") + places + QStringLiteral(")"),
                params);
    return InsertedKey(table);
}

// Looks for the goods by code and, only when no row has that code, by name. The first row found
// decides: if its g is null, there is no weight, and the name is not tried after a match by code.
// An empty code or name is skipped, so it cannot match goods stored without one.
std::optional<double> TRequestsRows::GoodsWeight(const QString& code, const QString& name)
{
    for (const auto& [column, value] : {std::pair{"kod", code}, std::pair{"nazev", name}}) {
        if (value.isEmpty())
            continue;
        QSqlQuery goods = Con.select(QStringLiteral("select g from zbozi where %1 = :value order by klic")
                                         .arg(QString::fromLatin1(column)),
                                     {{QStringLiteral("value"), value}});
        if (goods.next())
            return goods.value(0).isNull() ? std::nullopt : std::optional<double>(goods.value(0).toDouble());
    }
    return std::nullopt;
}

void TRequestsRows::WeighItem(qint64 item, double weight, double unitWeight)
{
    Con.execute(QStringLiteral("update fapol set g=:g, gjednotka=:unit where klic=:item"),
                {{QStringLiteral("g"), weight},
                 {QStringLiteral("unit"), unitWeight},
                 {QStringLiteral("item"), item}});
}

// ---- The reader ----

namespace {

// The numbers are the values of TSlot, so both have to change together. OBEC and NAME share slot
// 5, and whichever text comes later stays. G serves both documents and goods, which is why each of
// them clears Weight at its start.
constexpr FieldElement FieldElements[] = {
    {"CISLO", 0},    {"DATUM", 1},    {"VDATUM", 2},  {"FIRMA", 3},        {"ULICE", 4},  {"OBEC", 5},
    {"NAME", 5},     {"PSC", 6},      {"ZDRZENI", 7}, {"TIMEOD", 8},       {"TIMEDO", 9}, {"G", 10},
    {"EXKLIC", 11},  {"TEL", 12},     {"MOB", 13},    {"FAX", 14},         {"EMAIL", 15}, {"WWW", 16},
    {"ICO", 17},     {"DIC", 18},     {"NAZEV", 19},  {"KOD", 20},         {"KOD2", 21},  {"PDNAZEV", 22},
    {"PDEXKOD", 23}, {"PDPOCET", 24}, {"PDG", 25},    {"PDGJEDNOTKA", 26},
};

const QHash<QString, int>& fieldSlots()
{
    // Built at the first call and then shared by the readers.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> s;
        for (const FieldElement& f : FieldElements)
            s.insert(QString::fromLatin1(f.Name), f.Slot);
        return s;
    }();
    return byName;
}

bool isElement(const QString& upperName, const char* name)
{
    return upperName == QLatin1String(name);
}

} // namespace

TRequestsReader::TRequestsReader(TRequestsRows& rows, int mode, const QDate& today, TPositionLookup lookup)
    : Rows(rows), Mode(mode), Today(today), Lookup(std::move(lookup))
{
    // Catches a slot added or removed before the last one, which would shift the numbers; two
    // slots exchanged would still pass.
    static_assert(int(ItemUnitWeight) == 26, "the slots of FieldElements");
}

void TRequestsReader::Clear(std::initializer_list<TSlot> cleared)
{
    for (TSlot s : cleared)
        Slot(s).clear();
}

// Prepares the record that the element begins: the slots it will use are emptied, so that a field
// missing in this record does not take its text from the one before.
void TRequestsReader::StartTag(const QString& name)
{
    const QString n = upper(name);
    // Only the first element is tested, and it throws before this reader has changed a row.
    if (RootRequired && !ElementMet && !isElement(n, "POZADAVKY"))
        throw std::runtime_error(
            QStringLiteral("Soubor není dokument požadavků: jeho kořenový prvek je \u201E%1\u201C, ne "
                           "\u201EPozadavky\u201C.")
                .arg(name)
                .toStdString());
    ElementMet = true;
    if (isElement(n, "POZADAVKY")) {
        RootOpen = true;
    } else if (isElement(n, "ADRESAR")) {
        // In mode 0 the file replaces what the key had: the old rows go when the first element of
        // their kind is met, and the flag keeps later ones from deleting rows just read. Kinds
        // that the file does not contain keep their rows, and other modes only add.
        if (!AddressBookMet && Mode == 0)
            Rows.DeleteRows("adf");
        AddressBookMet = true;
        AddressBookOpen = true;
    } else if (isElement(n, "SZBOZI")) {
        if (!GoodsMet && Mode == 0)
            Rows.DeleteRows("zbozi");
        GoodsMet = true;
    } else if (isElement(n, "ZBOZI")) {
        Clear({GoodsName, GoodsCode, GoodsCode2, Weight});
    } else if (isElement(n, "ADRESA")) {
        Clear({Firm, Street, Town, Postcode, ServiceTime, WindowStart, WindowEnd, OuterKey, Phone, Mobile,
               Fax, Email, Web, CompanyNumber, TaxNumber});
    } else if (isElement(n, "ZASTAVKA")) {
        if (!DocumentMet && Mode == 0) {
            Rows.DeleteRows("fa");
            Rows.DeleteRows("fapol");
        }
        DocumentMet = true;
        Clear({Number, Date, SecondDate, Firm, Street, Town, Postcode, ServiceTime, WindowStart, WindowEnd,
               Weight, OuterKey});
        Document = Rows.AddDocument();
        // Stays listed until its end tag fills the row; Finish deletes what is still here.
        Unwritten.insert(Document);
    } else if (isElement(n, "ZASTAVKAKEZRUSENI")) {
        // A cancellation names its own document or none.
        Clear({Number});
    } else if (isElement(n, "POLOZKYDOKLADU")) {
        Clear({ItemName, ItemCode, ItemWeight, ItemUnitWeight});
        // A line without PDPOCET counts as one piece.
        Slot(ItemQuantity) = QStringLiteral("1");
    }
    // From here until the end tag, texts go to the slot of this element.
    if (fieldSlots().contains(n))
        Open.insert(n);
}

// Each open field element receives the text. It replaces the slot instead of being appended, so
// when an element has several text parts, the last one remains. Weights and counts get a decimal
// comma, so "1.5" is kept as "1,5".
void TRequestsReader::Text(const QString& text)
{
    for (const QString& element : std::as_const(Open)) {
        QString& slot = Slot(TSlot(fieldSlots().value(element)));
        slot = text;
        if (element == QLatin1String("G") || element == QLatin1String("PDPOCET") ||
            element == QLatin1String("PDG") || element == QLatin1String("PDGJEDNOTKA"))
            slot = DotToDecimalComma(slot);
    }
}

// Writes the record that the element completes from the slots gathered since its start tag, and
// counts it in Read. Elements that only hold a field just stop taking text.
void TRequestsReader::EndTag(const QString& name)
{
    const QString n = upper(name);
    if (isElement(n, "POZADAVKY")) {
        RootOpen = false;
    } else if (isElement(n, "ADRESAR")) {
        AddressBookOpen = false;
    } else if (isElement(n, "ADRESA")) {
        // An ADRESA outside the address book adds no row; its fields stay in the slots, which a
        // ZASTAVKA shares.
        if (AddressBookOpen) {
            std::vector<TRequestsValue> values{
                {"exklic", Slot(OuterKey)},
                {"firma", Slot(Firm)},
                {"ulice", Slot(Street)},
                {"obec", Slot(Town)},
                {"psc", Slot(Postcode)},
                {"tel", Slot(Phone)},
                {"mob", Slot(Mobile)},
                {"fax", Slot(Fax)},
                {"email", Slot(Email)},
                {"www", Slot(Web)},
                {"ico", Slot(CompanyNumber)},
                {"dic", Slot(TaxNumber)},
                {"zdrzeni", Slot(ServiceTime).isEmpty() ? QStringLiteral("0:15:00") : Slot(ServiceTime)}};
            QString x, y;
            // The lookup is optional. Without a position, x and y are left out of the insert
            // altogether.
            if (Lookup && Lookup(Slot(Town), Slot(Postcode), x, y)) {
                values.push_back({"x", x});
                values.push_back({"y", y});
            }
            Rows.AddRow("adf", values);
            ++Read;
        }
    } else if (isElement(n, "ZBOZI")) {
        if (GoodsMet) {
            const QString weight = IsIntegerText(Slot(Weight)) ? Slot(Weight) : QStringLiteral("0");
            // One dm3 for each whole 1000 g, and at least one: 2500 g gives 2, while 400 g gives 0
            // and is raised to 1.
            qint64 volume = weight.toLongLong() / 1000;
            if (volume == 0)
                volume = 1;
            Rows.AddRow("zbozi", {{"nazev", Slot(GoodsName)},
                                  {"kod", Slot(GoodsCode)},
                                  {"kod2", Slot(GoodsCode2)},
                                  {"g", weight},
                                  {"mj", QStringLiteral("g")},
                                  {"objem", QString::number(volume)},
                                  {"mjo", QStringLiteral("dm3")},
                                  {"typo", QStringLiteral("Objem")}});
            ++Read;
        }
    } else if (isElement(n, "ZASTAVKA")) {
        // A ZASTAVKA outside POZADAVKY is not filled, so its row stays in Unwritten and Finish
        // removes it together with its item lines.
        if (RootOpen && Document > 0) {
            // Today stands in only for a missing date, written like "5.3.2003". A date that is
            // present but malformed goes on to Convert as it is.
            QString date = Slot(Date);
            if (date.isEmpty())
                date = QStringLiteral("%1.%2.%3").arg(Today.day()).arg(Today.month()).arg(Today.year());
            const QString secondDate = Slot(SecondDate).isEmpty() ? date : Slot(SecondDate);
            // The fallbacks give a stop of a quarter of an hour and a window of the whole day.
            const auto orDefault = [this](TSlot s, const char* fallback) {
                return Slot(s).isEmpty() ? QString::fromLatin1(fallback) : Slot(s);
            };
            Rows.WriteDocument(Document,
                               {{"exklic", Slot(OuterKey)},
                                {"cislo", Slot(Number)},
                                {"datum", date},
                                {"datumv", secondDate},
                                {"firma", Slot(Firm)},
                                {"ulice", Slot(Street)},
                                {"obec", Slot(Town)},
                                {"psc", Slot(Postcode)},
                                {"zdrzeni", orDefault(ServiceTime, "0:15:00")},
                                {"timeod", orDefault(WindowStart, "0:00:00")},
                                {"timedo", orDefault(WindowEnd, "23:59:59")},
                                {"g", IsIntegerText(Slot(Weight)) ? Slot(Weight) : QStringLiteral("0")}});
            // Document itself keeps its value, so an item line that follows the end tag still
            // belongs to this document.
            Unwritten.remove(Document);
            ++Written;
            ++Read;
        }
    } else if (isElement(n, "ZASTAVKAKEZRUSENI")) {
        // Without a number nothing is cancelled. With one, the element counts as read even when no
        // document bears it.
        if (!Slot(Number).isEmpty()) {
            Rows.CancelDocument(Slot(Number));
            ++Read;
        }
    } else if (isElement(n, "POLOZKYDOKLADU")) {
        const QString quantity = IsDecimalText(Slot(ItemQuantity)) ? Slot(ItemQuantity) : QStringLiteral("1");
        std::vector<TRequestsValue> values{{"exkod", Slot(ItemCode)},
                                           {"idfa", QString::number(Document)},
                                           {"text1", Slot(ItemName)},
                                           {"mn", quantity},
                                           {"mj", QStringLiteral("g")}};
        // A line's own weight, or its count times the weight of its unit; else its goods'.
        const double count = vx::text::parseNumber(quantity);
        const bool weight = IsDecimalText(Slot(ItemWeight));
        const bool unitWeight = IsDecimalText(Slot(ItemUnitWeight));
        // The unit weight is stored even when the line has its own weight, which then takes
        // precedence for g. With only a unit weight of 250 and a count of 3, g becomes 750.
        if (unitWeight)
            values.push_back({"gjednotka", Slot(ItemUnitWeight)});
        if (weight)
            values.push_back({"g", Slot(ItemWeight)});
        else if (unitWeight)
            values.push_back(
                {"g", vx::text::formatNumber(count * vx::text::parseNumber(Slot(ItemUnitWeight)))});
        const qint64 item = Rows.AddRow("fapol", values);
        ++Read;
        // Put off until Finish, because the goods may come later in the file than the line.
        if (!weight && !unitWeight)
            Unweighed.push_back({item, Slot(ItemCode), Slot(ItemName), count});
    }
    Open.remove(n);
}

// To be called once the whole document has been read. Both lists are emptied, so a second call
// would find nothing to do.
void TRequestsReader::Finish()
{
    for (qint64 document : std::as_const(Unwritten))
        Rows.DropDocument(document);
    Unwritten.clear();
    // A line of 3 pieces whose goods have g 250 gets g 750 and gjednotka 250. Lines without
    // matching goods keep no weight. A line dropped with its document may still be listed, and its
    // update then matches no row.
    for (const TUnweighed& line : Unweighed)
        if (const std::optional<double> unit = Rows.GoodsWeight(line.Code, line.Name))
            Rows.WeighItem(line.Item, line.Count * *unit, *unit);
    Unweighed.clear();
}

// Returns true when the scanner reached the end without an error. Exceptions from the reader and
// the database pass through to the caller, and Finish is then not run.
bool ReadRequestsDocument(vx::text::TXmlScanner& scanner, TRequestsReader& reader,
                          const std::function<void()>& afterPart)
{
    // The window stays painted: the queue is pumped between parts, often enough to be seen.
    QElapsedTimer sincePump;
    sincePump.start();
    while (scanner.Scan()) {
        switch (scanner.CurPartType()) {
        case vx::text::TXmlScanner::TPart::StartTag:
            reader.StartTag(scanner.CurName());
            break;
        case vx::text::TXmlScanner::TPart::EndTag:
            reader.EndTag(scanner.CurName());
            break;
        case vx::text::TXmlScanner::TPart::Text:
            reader.Text(scanner.CurContent());
            break;
        }
        // The callback is optional and runs after the part has been handled, so it sees the rows
        // and counts up to date.
        if (afterPart)
            afterPart();
        if (sincePump.elapsed() >= 20) {
            // Handlers of other events can run here, in the middle of the read, so they must not
            // use this reader or scanner.
            QCoreApplication::processEvents();
            sincePump.restart();
        }
    }
    // Scan also ends the loop on an error. Finish is skipped then, and rows written so far are not
    // taken back here, so the caller has to deal with them.
    if (scanner.Failed())
        return false;
    reader.Finish();
    return true;
}

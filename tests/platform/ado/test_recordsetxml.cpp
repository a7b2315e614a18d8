/*
 * Checks that record sets read from and written to the ADO rowset XML format keep their columns,
 * values and nulls, and that bad input is refused without harming what is already held. Some tests
 * go through Recordset, which adds filtering, editing and saving, while others call the parser
 * directly and look at the plain rows. Good and bad inputs come from fixture files or from bytes
 * built on one shared schema header. The later tests compare reading a file in pieces with parsing
 * its bytes whole, for rows and for error messages. Tests that save write only into temporary
 * directories, so the fixtures stay as they are.
 */
#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetXml.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vx::ado;
using vx::test::testDataPath;

namespace {

// The name goes through fromLatin1, so a fixture name outside Latin-1 would not be found.
QString fixture(const char* name)
{
    return testDataPath(QStringLiteral("recordsetxml/") + QString::fromLatin1(name));
}

// A failed open is recorded by ASSERT_TRUE but returns only from this helper, so the caller goes
// on. The destructor of the QFile closes it, so the bytes are on disk before the caller reads the
// path.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Ends just after the schema with the xml element still open, so a test appends its own data
// section and the closing tag. It declares two columns, klic (int) at index 0 and t (text of up to
// 20) at index 1, and the expected values further down rely on that order.
const QByteArray Head =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
    "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
    "<s:AttributeType name='klic'><s:datatype dt:type='int'/></s:AttributeType>"
    "<s:AttributeType name='t'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
    "</s:ElementType></s:Schema>";

} // namespace

TEST(RecordsetXml, FixturesLoad)
{
    Recordset users;
    users.loadFromFile(fixture("User.xml"));
    ASSERT_EQ(users.recordCount(), 3);
    EXPECT_EQ(users.fieldCount(), 13);
    users.setFilter(QStringLiteral("klic=2"));
    users.setFiltered(true);
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_EQ(users.asString(QStringLiteral("name")), QStringLiteral("Jiřina Dvořáková"));
    EXPECT_EQ(users.value(QStringLiteral("jiz")).toInt(), 0);
    // Filtering is already on, so the new text takes effect at once and the checks below read the
    // row with key 7. Its heslo is null, which isNull reports and asString turns into an empty
    // text.
    users.setFilter(QStringLiteral("klic=7"));
    EXPECT_TRUE(users.isNull(users.fieldIndex(QStringLiteral("heslo"))));
    EXPECT_EQ(users.asString(QStringLiteral("heslo")), QString());

    Recordset tips;
    // The filter is set and switched on before there is any data, and must apply to the rows the
    // load brings in: one of the file's 16 rows is left.
    tips.setFilter(QStringLiteral("klic = 4"));
    tips.setFiltered(true);
    tips.loadFromFile(fixture("Tipy_dne.xml"));
    ASSERT_EQ(tips.recordCount(), 1);
    EXPECT_EQ(tips.field(1).type, FieldType::Memo);
    EXPECT_TRUE(tips.asString(QStringLiteral("text1")).contains(QLatin1Char('\n')));
    tips.setFilter(QStringLiteral("klic = 16"));
    EXPECT_EQ(tips.recordCount(), 0);

    Recordset rates;
    // The other way to load: the path is the command text, and setting the set active reads the
    // file.
    rates.setCommandType(CommandType::File);
    rates.setCommandText(fixture("Sazby.xml"));
    rates.setActive(true);
    ASSERT_EQ(rates.recordCount(), 5);
    EXPECT_EQ(rates.field(rates.fieldIndex(QStringLiteral("Datum"))).type, FieldType::DateTime);
    // The column was looked up as "Datum" just above and is "datum" here, so the lookup must
    // ignore letter case.
    EXPECT_EQ(rates.asDateTime(QStringLiteral("datum")), QDateTime(QDate(2004, 1, 1), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(rates.asFloat(QStringLiteral("auto")), 3.8);
    rates.last();
    // 30 December 1899 is day zero of OLE dates. It has to come back as a real date and not be
    // taken for null.
    EXPECT_EQ(rates.asDateTime(QStringLiteral("datum")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    Recordset fuel;
    fuel.loadFromFile(fixture("PHM.xml"));
    ASSERT_EQ(fuel.recordCount(), 4);
    EXPECT_EQ(fuel.fieldCount(), 11);
    // Date literals in a filter stand between # marks in month/day/year order; 6/15/2025 can only
    // be 15 June.
    fuel.setFilter(QStringLiteral("datum=#6/15/2025#"));
    fuel.setFiltered(true);
    EXPECT_EQ(fuel.recordCount(), 2);
    EXPECT_DOUBLE_EQ(fuel.asFloat(QStringLiteral("NAF")), 36.1);
}

TEST(RecordsetXml, PendingChangeSectionsAreApplied)
{
    // Reads the plain rows without a Recordset, so the checks see what the reader itself made of
    // the change sections. Rows and columns are addressed by position here.
    const RecordsetData d = readRecordsetXml(fixture("pending_changes.xml"));
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0][1].toString(), QStringLiteral("Anna"));
    EXPECT_EQ(d.rows[1][0].toInt(), 2);
    EXPECT_EQ(d.rows[1][1].toString(), QStringLiteral("Petr"));
    EXPECT_EQ(d.rows[1][2].toString(), QStringLiteral("vedoucí"));
    EXPECT_EQ(d.rows[2][1].toString(), QStringLiteral("Nový"));
    // An invalid QVariant stands for null, so this cell has no value, which is different from an
    // empty text.
    EXPECT_FALSE(d.rows[2][2].isValid());
}

TEST(RecordsetXml, RoundTripOfEveryKind)
{
    registerCurrencyType();
    // One column for each field type, with two more texts at the end. The third and fourth
    // initialisers are the size and whether null is allowed. The last two names hold spaces or
    // start with a digit, which XML does not allow in an attribute name, so the writer has to
    // substitute a name and the reader has to bring the real one back.
    std::vector<Field> fields = {
        {QStringLiteral("klic"), FieldType::AutoInc, 0, false},
        {QStringLiteral("kratky"), FieldType::SmallInt},
        {QStringLiteral("cislo"), FieldType::Integer},
        {QStringLiteral("velke"), FieldType::LargeInt},
        {QStringLiteral("ano"), FieldType::Boolean},
        {QStringLiteral("realne"), FieldType::Float},
        {QStringLiteral("castka"), FieldType::Currency},
        {QStringLiteral("datum"), FieldType::DateTime},
        {QStringLiteral("nazev"), FieldType::String, 255},
        {QStringLiteral("poznamka"), FieldType::Memo},
        {QStringLiteral("data"), FieldType::Bytes},
        {QStringLiteral("Jméno a příjmení"), FieldType::String, 50},
        {QStringLiteral("1sloupec"), FieldType::String, 10},
    };
    // Fills nazev exactly to its size of 255. The letter takes two bytes in UTF-8, so a size
    // counted in bytes (510) would refuse or cut it.
    const QString longText = QString(255, QChar(0x0159)); // ř x 255
    // The first row holds values that are easily lost. 9007199254740993 is 2^53 + 1 and would turn
    // into ...992 on its way through a double, and 0.1 + 0.2 needs 17 digits to come back equal.
    // Line breaks and tabs in an attribute become spaces when read unless written as character
    // references. The byte array gives its length because it starts with a zero byte. In the
    // second row the memo is QString(), a valid but empty text that must not come back as null.
    std::vector<std::vector<QVariant>> rows = {
        {1, 7, -2147483647 - 1, qlonglong(9007199254740993LL), true, 0.1 + 0.2,
         QVariant::fromValue(*Currency::fromText(QStringLiteral("-1234567.8901"))),
         QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), QStringLiteral("O'Neill & \"syn\" <a> #1 ;"),
         QStringLiteral("řádek 1\nřádek 2\r\n\ttab  dvě mezery "), QByteArray("\x00\x01\xff", 3),
         QStringLiteral("Žluťoučký kůň"), QStringLiteral("x")},
        {2, QVariant(), QVariant(), QVariant(), false, -1e300, QVariant::fromValue(Currency{}),
         QDateTime(QDate(1899, 12, 30), QTime(0, 0)), longText, QString(), QVariant(), QVariant(),
         QVariant()},
        std::vector<QVariant>(fields.size()),
    };
    // The third row was built as invalid values throughout; the key gets a number because its
    // column does not allow null.
    rows[2][0] = 3;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kniha.xml"));
    Recordset out;
    out.openWith(fields, rows);
    out.saveToFile(path);

    Recordset in;
    in.loadFromFile(path);
    // Fatal on a mismatch, because the loops below index fields and rows by this count.
    ASSERT_EQ(in.fieldCount(), static_cast<int>(fields.size()));
    for (int c = 0; c < in.fieldCount(); ++c) {
        EXPECT_EQ(in.field(c).name, fields[static_cast<size_t>(c)].name);
        EXPECT_EQ(in.field(c).type, fields[static_cast<size_t>(c)].type) << c;
    }
    EXPECT_FALSE(in.field(0).nullable);
    ASSERT_EQ(in.recordCount(), 3);
    in.first();
    for (size_t r = 0; r < rows.size(); ++r, in.next()) {
        for (int c = 0; c < in.fieldCount(); ++c) {
            const QVariant& want = rows[r][static_cast<size_t>(c)];
            const QVariant got = in.value(c);
            // Null is tested by validity and not by comparison, so an empty text or a zero handed
            // back in its place fails.
            if (!want.isValid()) {
                EXPECT_FALSE(got.isValid()) << r << " " << c;
                continue;
            }
            // Unpacked first, so that Currency's own comparison decides and not that of QVariant.
            if (fields[static_cast<size_t>(c)].type == FieldType::Currency)
                EXPECT_EQ(got.value<Currency>(), want.value<Currency>());
            else
                EXPECT_EQ(got, want) << r << " " << c << " " << got.toString().toStdString();
        }
    }
    // A second save gives the same bytes.
    const QString again = dir.filePath(QStringLiteral("znovu.xml"));
    // The loaded set is saved, not the original one. A column size or null setting lost while
    // loading would not show in the values above but would change the schema bytes here.
    in.saveToFile(again);
    EXPECT_EQ(vx::test::readFileBytes(again), vx::test::readFileBytes(path));
}

// Two of the three users have jiz=1. The reading set has no filter of its own, so its count is the
// number of rows that reached the file.
TEST(RecordsetXml, SavesOnlyTheRowsTheFilterShows)
{
    Recordset rs;
    rs.loadFromFile(fixture("User.xml"));
    rs.setFilter(QStringLiteral("jiz=1"));
    rs.setFiltered(true);
    QTemporaryDir dir;
    rs.saveToFile(dir.filePath(QStringLiteral("u.xml")));
    Recordset back;
    back.loadFromFile(dir.filePath(QStringLiteral("u.xml")));
    EXPECT_EQ(back.recordCount(), 2);
}

TEST(RecordsetXml, BadFilesFailAndChangeNothing)
{
    // The number 99999999999 is well formed but above 2147483647, the top of a 32-bit int column.
    // The DOCTYPE cases put it before Head because XML allows it only ahead of the root element;
    // one entity expands from others and one points to a file outside.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<xml><a></xml>",
        Head + "<rs:data><z:row klic='1' t='a'/>",                     // truncated
        Head + "<rs:data><z:row klic='x'/></rs:data></xml>",           // not a number
        Head + "<rs:data><z:row klic='1' neni='a'/></rs:data></xml>",  // unknown column
        Head + "<rs:data><z:row klic='99999999999'/></rs:data></xml>", // out of range
        Head + "<rs:data><bad/></rs:data></xml>",
        "<xml xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data/></xml>", // no schema
        "<!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;'>]>" + Head +
            "<rs:data><z:row klic='1' t='&b;'/></rs:data></xml>",
        "<!DOCTYPE xml [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>" + Head +
            "<rs:data><z:row klic='1' t='&e;'/></rs:data></xml>",
        Head + "<rs:data><z:row klic='1' t='&e;'/></rs:data></xml>", // undeclared entity
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    Recordset rs;
    // A good set with a filter that leaves one row. After every failed load below, the same row
    // must still be current and the filter still on, so a load may replace the old data only once
    // the new file has been read to its end.
    rs.loadFromFile(fixture("User.xml"));
    rs.setFilter(QStringLiteral("klic=2"));
    rs.setFiltered(true);
    int i = 0;
    for (const QByteArray& bytes : cases) {
        writeFile(path, bytes);
        EXPECT_THROW(rs.loadFromFile(path), Error) << i;
        // Stops the test if a failed load closed the set, as the reads below need it open.
        ASSERT_TRUE(rs.active());
        EXPECT_EQ(rs.recordCount(), 1) << i;
        EXPECT_EQ(rs.asString(QStringLiteral("name")), QStringLiteral("Jiřina Dvořáková")) << i;
        ++i;
    }
    // A path that cannot be opened has to behave like a damaged file: an Error, and the old row
    // stays.
    EXPECT_THROW(rs.loadFromFile(dir.filePath(QStringLiteral("missing.xml"))), Error);
    EXPECT_EQ(rs.recordCount(), 1);
}

// Each limit is set one below what the same input needs: 49 for 50 rows, one byte less than its
// size, and one column where Head declares two. The parse with default limits comes first and
// shows that the input itself is good.
TEST(RecordsetXml, LimitsAreEnforced)
{
    QByteArray rows;
    for (int i = 0; i < 50; ++i)
        rows += "<z:row klic='" + QByteArray::number(i) + "'/>";
    const QByteArray bytes = Head + "<rs:data>" + rows + "</rs:data></xml>";
    EXPECT_EQ(parseRecordsetXml(bytes).rows.size(), 50u);
    RecordsetXmlLimits small;
    small.maxRows = 49;
    EXPECT_THROW(parseRecordsetXml(bytes, small), Error);
    // Back to the defaults, so that the next refusal can come only from the limit set after this.
    small = {};
    small.maxFileBytes = bytes.size() - 1;
    EXPECT_THROW(parseRecordsetXml(bytes, small), Error);
    small = {};
    small.maxColumns = 1;
    EXPECT_THROW(parseRecordsetXml(bytes, small), Error);
}

TEST(RecordsetXml, ASmallFileReadsWithLittleMemory)
{
    const QString path = fixture("Sazby.xml");
    // The file's size is the limit: one byte less refuses it.
    RecordsetXmlLimits small;
    small.maxFileBytes = QFile(path).size();
    EXPECT_EQ(readRecordsetXml(path, small).rows.size(), 5u);
    small.maxFileBytes -= 1;
    EXPECT_THROW(readRecordsetXml(path, small), Error);
    // The skip comes after the size checks, so those still run in a sanitizer build.
    if (!vx::test::addressLimitsWork())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
    // The default size limit itself is passed as the address limit. A reader that set aside a
    // buffer of that size in advance would fail here, even though this file is small.
    EXPECT_EQ(vx::test::runUnderAddressLimit(RecordsetXmlLimits{}.maxFileBytes,
                                             [&] { return readRecordsetXml(path).rows.size() == 5; }),
              0);
}

TEST(RecordsetXml, SaveIsAtomicAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sazby.xml"));
    // The target exists beforehand with 5 rows, so finding 16 after the save proves that the old
    // content was replaced.
    QFile::copy(fixture("Sazby.xml"), path);
    Recordset rs;
    rs.loadFromFile(fixture("Tipy_dne.xml"));
    rs.saveToFile(path);
    EXPECT_EQ(readRecordsetXml(path).rows.size(), 16u);
    // One file in the directory means that the save left no working file with a visible name
    // beside its target.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1);
    // The folder chybi does not exist; the save has to report that and not create it.
    EXPECT_THROW(rs.saveToFile(dir.filePath(QStringLiteral("chybi/x.xml"))), Error);

    // A text that XML cannot carry is refused and the old file stays.
    Recordset bad;
    // U+0001 is not allowed in XML 1.0, not even as a character reference, so the writer cannot
    // escape it and has to refuse.
    bad.openWith({{QStringLiteral("t"), FieldType::String}}, {{QString(QChar(1))}});
    EXPECT_THROW(bad.saveToFile(path), Error);
    EXPECT_EQ(readRecordsetXml(path).rows.size(), 16u);
}

TEST(RecordsetXml, ASaveTakesAwayWhatKilledSavesLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sazby.xml"));
    QFile::copy(fixture("Sazby.xml"), path);
    // An earlier version's save killed between its link and rename, long ago, and one of this
    // version's killed while writing.
    for (const char* name : {"Sazby.xml.HaaZIJ", ".Sazby.xml.0f1e2d3c.tmp"}) {
        QFile left(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("<xml");
        // Flushed before the time is set, since bytes still in the buffer would be written on
        // closing and move the modification time back to now.
        ASSERT_TRUE(left.flush());
        ASSERT_TRUE(
            left.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    Recordset rs;
    rs.loadFromFile(fixture("Tipy_dne.xml"));
    rs.saveToFile(path);
    // QDir::Hidden is needed to see the second leftover, whose name starts with a dot. The saved
    // file must be the only entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sazby.xml"});
    EXPECT_EQ(readRecordsetXml(path).rows.size(), 16u);
}

TEST(RecordsetXml, FileRowsChangeInMemoryAndSaveBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("User.xml"));
    QFile::copy(fixture("User.xml"), path);
    Recordset rs;
    rs.loadFromFile(path);
    rs.insert();
    rs.setValue(QStringLiteral("klic"), 8);
    rs.setValue(QStringLiteral("name"), QStringLiteral("Nový uživatel"));
    // gr is given as text here and must read as the number 1 after the save and load.
    rs.setValue(QStringLiteral("gr"), QStringLiteral("1"));
    rs.post();
    EXPECT_EQ(rs.recordCount(), 4);

    rs.setFilter(QStringLiteral("klic=2"));
    rs.setFiltered(true);
    // Taken while the row with key 2 is current. Once that row is deleted the bookmark must be
    // invalid, and going to it must throw rather than land on another row.
    const Bookmark two = rs.bookmark();
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_FALSE(rs.bookmarkValid(two));
    EXPECT_THROW(rs.gotoBookmark(two), Error);
    rs.setFilter(QStringLiteral("klic=8"));
    ASSERT_EQ(rs.recordCount(), 1);
    // The edit changes the very column the filter tests, so the row no longer matches klic=8 and
    // is looked up again under klic=9.
    rs.edit();
    rs.setValue(QStringLiteral("klic"), 9);
    rs.post();
    rs.setFilter(QStringLiteral("klic=9"));
    EXPECT_EQ(rs.recordCount(), 1);
    // Saving writes only the rows the filter shows, so with klic=9 still on, just one row would
    // reach the file.
    rs.setFiltered(false);
    rs.saveToFile(path);

    Recordset back;
    back.loadFromFile(path);
    // Three rows, plus the inserted one, less the deleted one. The inserted row comes last.
    ASSERT_EQ(back.recordCount(), 3);
    back.last();
    EXPECT_EQ(back.value(QStringLiteral("klic")).toInt(), 9);
    EXPECT_EQ(back.asString(QStringLiteral("name")), QStringLiteral("Nový uživatel"));
    EXPECT_EQ(back.value(QStringLiteral("gr")).toInt(), 1);
    // adf was not set on the inserted row and has to stay null through saving and loading.
    EXPECT_FALSE(back.value(QStringLiteral("adf")).isValid());
}

TEST(RecordsetXml, MoneyBeyondTheRangeAndDeepNestingAreRefused)
{
    RecordsetXmlLimits sound;
    // With room for 305 levels the file parses, so its nesting is its only fault when the default
    // limit of 256 refuses it at the end of this test.
    sound.maxDepth = 300 + 5;
    EXPECT_EQ(parseRecordsetXml(vx::test::readFileBytes(fixture("deep_nesting.xml")), sound).rows.size(), 1u);

    // Half a million elements inside each other (3.5 MB): refused without running out of stack,
    // also where the reader passes over elements it does not know.
    const QByteArray open = QByteArray("<a>").repeated(500000), close = QByteArray("</a>").repeated(500000);
    // The nesting sits inside a row, then inside an unknown element ahead of the data, then in an
    // unknown element that is cut off with no closing tags at all.
    const QByteArray generated[] = {
        Head + "<rs:data><z:row klic='1'>" + open + close + "</z:row></rs:data></xml>",
        Head + "<neznamy>" + open + close + "</neznamy><rs:data/></xml>",
        Head + "<neznamy>" + open,
    };
    for (const QByteArray& bytes : generated) {
        EXPECT_THROW(parseRecordsetXml(bytes), Error);
        // Parsed again because EXPECT_THROW drops the exception. The message must name the depth,
        // so the cut-off input has to be refused for its nesting before its missing end is
        // noticed.
        try {
            parseRecordsetXml(bytes);
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("vnořeny hlouběji než 256")))
                << qPrintable(e.message());
        }
    }

    Recordset rs;
    rs.loadFromFile(fixture("User.xml"));
    const int rows = rs.recordCount();
    for (const char* name : {"money_overflow.xml", "deep_nesting.xml"}) {
        EXPECT_THROW(rs.loadFromFile(fixture(name)), Error) << name;
        EXPECT_EQ(rs.recordCount(), rows) << name;
    }
}

namespace {

// The rows of a file as they are handed on one by one, with what came before the first.
struct HandedRows {
    std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
    // The first counter grows only while no row has arrived. Both being 1 means that the columns
    // were told exactly once, ahead of the rows.
    int columnsBeforeFirstRow = 0, columnCalls = 0;
};

// Collects what the row-by-row reader passes to its two callbacks. They capture a local by
// reference, which holds because they are used only during the read. If the read throws, the rows
// gathered so far are lost with the exception.
HandedRows handedRows(const QString& path, const RecordsetXmlLimits& limits = {})
{
    HandedRows handed;
    RecordsetXmlSink sink;
    sink.columns = [&](const std::vector<Field>& fields) {
        handed.fields = fields;
        ++handed.columnCalls;
        if (handed.rows.empty())
            ++handed.columnsBeforeFirstRow;
    };
    // The row comes by non-const reference and its values are moved out, so the reader gets back a
    // vector whose content it must not count on for the next row.
    sink.row = [&](std::vector<QVariant>& values) { handed.rows.push_back(std::move(values)); };
    readRecordsetXmlRows(path, sink, limits);
    return handed;
}

// Only Error is caught; another exception leaves the helper and fails the test. The marker
// returned for success lets callers tell it from a message.
QString errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// A file read in pieces row by row gives the rows that reading its bytes whole gives, in the same
// order, whatever falls across the pieces (multi-byte letters, attributes, rows).
TEST(RecordsetXml, RowsHandedOnOneByOneAreTheRowsOfTheWholeFile)
{
    QTemporaryDir dir;
    QByteArray many = Head + "<rs:data>";
    // Now and then a row names its columns in the other order, or leaves one out.
    for (int i = 0; i < 40000; ++i)
        many += i % 7 == 3 ? "<z:row t='Žluťoučký kůň č. " + QByteArray::number(i) + "' klic='" +
                                 QByteArray::number(i) + "'/>\n"
                : i % 11 == 5 ? "<z:row t='bez klíče'/>\n"
                              : "<z:row klic='" + QByteArray::number(i) + "' t='Žluťoučký kůň č. " +
                                    QByteArray::number(i) + "'/>\n";
    many += "</rs:data></xml>";
    const QString manyPath = dir.filePath(QStringLiteral("many.xml"));
    writeFile(manyPath, many);
    // More than 1 MiB, so that the reading has many edges between pieces to cross.
    ASSERT_GT(many.size(), 4 * 256 * 1024);
    for (const QString& path : {fixture("pending_changes.xml"), fixture("User.xml"), manyPath}) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The reference: the same bytes parsed from memory in one go.
        const RecordsetData whole = parseRecordsetXml(f.readAll());
        const HandedRows handed = handedRows(path);
        EXPECT_EQ(handed.columnCalls, 1);
        EXPECT_EQ(handed.columnsBeforeFirstRow, 1);
        ASSERT_EQ(handed.fields.size(), whole.fields.size());
        for (size_t i = 0; i < whole.fields.size(); ++i) {
            EXPECT_EQ(handed.fields[i].name, whole.fields[i].name);
            EXPECT_EQ(handed.fields[i].type, whole.fields[i].type);
        }
        EXPECT_EQ(handed.rows, whole.rows);
        EXPECT_EQ(readRecordsetXml(path).rows, whole.rows);
    }
    const HandedRows handed = handedRows(manyPath);
    EXPECT_EQ(handed.rows[39999][1].toString(), QStringLiteral("Žluťoučký kůň č. 39999"));
    // 3 % 7 is 3, so this row was written with t before klic; the values still come in column
    // order.
    EXPECT_EQ(handed.rows[3], (std::vector<QVariant>{3, QStringLiteral("Žluťoučký kůň č. 3")}));
    // 5 % 11 is 5, so this row was written without klic, which has to be null and not the key of
    // the row before.
    EXPECT_EQ(handed.rows[5], (std::vector<QVariant>{QVariant(), QStringLiteral("bez klíče")}));
}

// Read in pieces, a bad file fails as its bytes read whole fail, also past the first piece; a
// description of columns after the rows (which left the rows before it short of values) is one.
// Bytes that are not UTF-8 are told with the line the reading has reached in their piece (read
// whole, the text was decoded before the first line and the message named line 1).
TEST(RecordsetXml, AFileReadInPiecesFailsAsItsWholeBytes)
{
    QByteArray rows;
    for (int i = 0; i < 30000; ++i)
        rows += "<z:row klic='" + QByteArray::number(i) + "' t='řádek'/>\n";
    const QByteArray lateSchema = "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
                                  "<s:AttributeType name='u'><s:datatype dt:type='int'/></s:AttributeType>"
                                  "</s:ElementType></s:Schema>";
    // Most cases put the fault after 30000 good rows, beyond the first piece. The DOCTYPE case
    // declares an entity that no row uses, so the declaration alone must be refused. In the last
    // case \xC5 opens a two-byte UTF-8 letter but a quote follows it.
    const struct {
        QByteArray bytes;
        bool sameLine;
    } cases[] = {
        {"", true},
        {"not xml at all", true},
        {Head + "<rs:data>" + rows, true},                                       // cut after many pieces
        {Head + "<rs:data>" + rows + "<z:row klic='x'/></rs:data></xml>", true}, // a bad value late
        {Head + "<rs:data>" + rows + "</rs:data>" + lateSchema + "</xml>", true},
        {Head + "<rs:data><z:row klic='1' t='a'/></rs:data>" + lateSchema + "</xml>", true},
        {"<!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'>]>" + Head + "<rs:data>" + rows + "</rs:data></xml>", true},
        {Head + "<rs:data>" + rows + "<z:row klic='1' t='\xC5'/></rs:data></xml>", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        writeFile(path, c.bytes);
        // For cases with sameLine false, the message is cut where its line number starts. If it
        // has none, indexOf gives -1 and left(-1) keeps the whole text.
        const auto shown = [&c](const QString& Message) {
            return (c.sameLine ? Message : Message.left(Message.indexOf(QStringLiteral(" (řádek "))))
                .toStdString();
        };
        const QString whole = errorOf([&] { parseRecordsetXml(c.bytes); });
        // Without this, two reads that both succeed would compare equal as "(no error)" and pass.
        EXPECT_NE(whole, QStringLiteral("(no error)"));
        EXPECT_EQ(shown(errorOf([&] { readRecordsetXml(path); })), shown(whole));
        EXPECT_EQ(shown(errorOf([&] { handedRows(path); })), shown(whole));
    }
    // The limits hold as before: the size before anything is read, then the rows.
    writeFile(path, Head + "<rs:data>" + rows + "</rs:data></xml>");
    RecordsetXmlLimits small;
    small.maxFileBytes = QFile(path).size() - 1;
    EXPECT_EQ(errorOf([&] { handedRows(path, small); }),
              QStringLiteral("Soubor není platný soubor sady záznamů: soubor je příliš velký."));
    small = {};
    // One below the 30000 rows in the file.
    small.maxRows = 29999;
    EXPECT_EQ(errorOf([&] { handedRows(path, small); }),
              QStringLiteral("Soubor není platný soubor sady záznamů: příliš mnoho řádků."));
    EXPECT_TRUE(
        errorOf([&] { handedRows(dir.filePath(QStringLiteral("none.xml"))); })
            .startsWith(
                QStringLiteral("Soubor %1 nelze otevřít: ").arg(dir.filePath(QStringLiteral("none.xml")))));
}

/*
 * Checks the table engine against files made by the separate writer. The fixture starts an engine
 * for each of its tests, writes a description into a temporary folder and opens the result as the
 * current table. Its record pointer moves with goTop, skip, goRecord and the seeks, and field,
 * memo and expression results depend on where it stands. TearDown closes the table before it quits
 * the engine. The list test stands apart and needs no engine.
 */
#include "platform/codebase/CodeBase.h"
#include "platform/text/Cp1250.h"
#include "tests/platform/codebase/CodeBaseFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace vx::codebase;

namespace {

// A length or decimals of 0 leaves the key out, so the description then says nothing about it.
QJsonObject field(const char* name, const char* type, int length = 0, int decimals = 0)
{
    QJsonObject f{{"name", name}, {"type", type}};
    if (length)
        f["length"] = length;
    if (decimals)
        f["decimals"] = decimals;
    return f;
}

// The KOD values 101, 50, -7, 300 make key order (records 3, 2, 1, 4) differ from record order.
// Record 2 has a null price and date and an empty memo; record 3 has a null logical and a memo of
// 706 characters.
QJsonObject townsTable(int version)
{
    const QString longMemo = QString(700, QLatin1Char('x')) + QStringLiteral(" konec");
    return QJsonObject{
        {"version", version},
        {"fields", QJsonArray{field("KOD", "N", 8), field("NAZEV", "C", 20), field("CENA", "F", 10, 2),
                              field("PLATNY", "L"), field("DEN", "D"), field("POZN", "M")}},
        {"records",
         QJsonArray{QJsonArray{101, "Praha", 1.5, true, QJsonArray{2026, 1, 2}, "Hlavní město – Žižkov"},
                    QJsonArray{50, "Brno", QJsonValue(), false, QJsonValue(), ""},
                    QJsonArray{-7, "Plzeň", 12.25, QJsonValue(), QJsonArray{1999, 12, 31}, longMemo},
                    QJsonArray{300, "Ústí nad Labem", 0, true, QJsonArray{2000, 2, 29}, "ř"}}},
        {"tags", QJsonArray{QJsonObject{{"name", "KOD"}, {"expression", "KOD"}}}}};
}

// One value of the current record in dbfread's form.
QJsonValue valueOf(Field* f)
{
    const QByteArray raw(fieldText(f));
    const QByteArray stripped = raw.trimmed();
    switch (fieldType(f)) {
    case 'C': {
        // Only padding on the right goes. Leading blanks belong to the text, so trimmed() would
        // not do here.
        QByteArray t = raw;
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return vx::text::fromCp1250(t);
    }
    case 'N':
    case 'F':
        if (stripped.isEmpty())
            return QJsonValue();
        // An N value without a decimal point becomes an integer, so "     101" gives 101; F values
        // become doubles even when whole.
        if (fieldType(f) == 'N' && !stripped.contains('.'))
            return stripped.toLongLong();
        return stripped.toDouble();
    case 'L':
        // An unset logical is null, which has to stay distinct from false.
        if (raw == "?" || raw == " ")
            return QJsonValue();
        return raw == "T" || raw == "t" || raw == "Y" || raw == "y";
    case 'D':
        return stripped.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(raw));
    case 'M':
        // The field text of a memo is its block number in the memo file. A blank one means no
        // memo, so null is returned without calling memoText.
        return stripped.isEmpty() ? QJsonValue() : QJsonValue(vx::text::fromCp1250(QByteArray(memoText(f))));
    }
    return QJsonValue();
}

class CodeBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(initEngine(&m_engine, nullptr, 6401, 1477), 0); }
    void TearDown() override
    {
        // A failed open leaves m_table null, and then there is nothing to close.
        if (m_table)
            closeTable(m_table);
        quitEngine(&m_engine);
    }
    // Replaces m_table without closing it, so a test that opens twice calls closeTable in between.
    // EXPECT is used because gtest's ASSERT macros cannot stand in a method that returns a value;
    // callers check for a null table themselves.
    Table* open(const QJsonObject& desc, const QString& name = QStringLiteral("mesta.dbf"))
    {
        QString error;
        m_path = m_dir.filePath(name);
        EXPECT_TRUE(codebasetest::writeTable(desc, m_path, &error)) << error.toStdString();
        m_table = openTable(&m_engine, QFile::encodeName(m_path).constData());
        return m_table;
    }
    // The values of every record for which the expression is true, as record numbers; none
    // when it does not parse.
    std::optional<std::vector<long>> select(const char* text)
    {
        // The text is UTF-8 in this source while the columns hold Cp1250 bytes. Without the
        // conversion "Ústí" would not match the stored name.
        Expression* e =
            parseExpression(m_table, vx::text::toCp1250(QString::fromUtf8(text)).constData(), nullptr);
        if (!e)
            return std::nullopt;
        std::vector<long> out;
        for (int r = goTop(m_table); r == r4success; r = skip(m_table, 1))
            if (expressionTrue(e) > 0)
                out.push_back(recordNumber(m_table));
        freeExpression(e);
        return out;
    }
    QTemporaryDir m_dir;
    QString m_path;
    Engine m_engine;
    Table* m_table = nullptr;
};

TEST_F(CodeBase, ReadsEveryColumnKindAsDbfreadDoes)
{
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        // The second round has to close the first table before open replaces the pointer.
        if (m_table)
            closeTable(m_table);
        ASSERT_TRUE(open(townsTable(version), QStringLiteral("mesta%1.dbf").arg(version)));
        QString error;
        const QJsonObject expected = codebasetest::dbfreadDump(m_path, &error);
        ASSERT_FALSE(expected.isEmpty()) << error.toStdString();
        const QJsonArray fields = expected["fields"].toArray();
        const QJsonArray records = expected["records"].toArray();
        ASSERT_EQ(recordCount(m_table), records.size());
        long n = 0;
        for (int r = goTop(m_table); r == r4success; r = skip(m_table, 1), ++n) {
            const QJsonArray row = records[n].toArray();
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QByteArray name = fields[i].toObject()["name"].toString().toLatin1();
                // The description has the names in upper case, so this lookup relies on names
                // matching whatever their case.
                Field* f = fieldOf(m_table, name.toLower().constData());
                ASSERT_NE(f, nullptr) << name.constData();
                // Compact JSON keeps null, false and 0 apart and shows both values on a mismatch.
                // The one-element array is needed because a JSON document holds an array or an
                // object, not a bare value.
                EXPECT_EQ(QJsonDocument(QJsonArray{valueOf(f)}).toJson(QJsonDocument::Compact),
                          QJsonDocument(QJsonArray{row[i]}).toJson(QJsonDocument::Compact))
                    << "record " << n + 1 << " field " << name.constData();
            }
        }
        // A walk that stopped early would leave n below the dump's count.
        EXPECT_EQ(n, records.size());
    }
}

TEST_F(CodeBase, ColumnsByNameNumbersAndMissingColumns)
{
    ASSERT_TRUE(open(townsTable(3)));
    ASSERT_EQ(goRecord(m_table, 3), r4success);
    EXPECT_EQ(fieldLong(fieldOf(m_table, "kod")), -7);
    EXPECT_EQ(fieldLength(fieldOf(m_table, "Nazev")), 20);
    // The text keeps the full column width of 8: six blanks, then "-7".
    EXPECT_STREQ(fieldText(fieldOf(m_table, "KOD")), "      -7");
    EXPECT_EQ(fieldOf(m_table, "NEXISTUJE"), nullptr);
    EXPECT_EQ(m_engine.errorCode, e4fieldName);
    clearError(&m_engine);
    EXPECT_EQ(m_engine.errorCode, 0);
    EXPECT_EQ(fieldLong(fieldOf(m_table, "KOD")), -7); // the table stays usable
    // Records count from 1, so with four of them both 5 and 0 are outside.
    EXPECT_EQ(goRecord(m_table, 5), r4entry);
    EXPECT_EQ(goRecord(m_table, 0), r4entry);
}

TEST_F(CodeBase, Expressions)
{
    ASSERT_TRUE(open(townsTable(3)));
    using V = std::vector<long>;
    // Record 3 has a null PLATNY and still matches .NOT. PLATNY, so null counts as false. Text
    // equality accepts a prefix: with KOD >= 50 giving records 1, 2 and 4, 'Plz' adds record 3,
    // "Plzeň". SUBSTR counts from 1, so positions 2 to 4 of "x101" give "101".
    const struct {
        const char* text;
        std::optional<V> records;
    } cases[] = {
        {"KOD > 100 .AND. UPPER(NAZEV) = \"PRAHA\"", V{1}},
        {"KOD > 100 .AND. UPPER(NAZEV) = \"BRNO\"", V{}},
        {".NOT. PLATNY", V{2, 3}},
        {"kod >= 50 .or. nazev = 'Plz'", V{1, 2, 3, 4}},
        {"TRIM(NAZEV) + \"/\" = \"Brno/\"", V{2}},
        {"VAL(SUBSTR(\"x101\", 2, 3)) = KOD", V{1}},
        {"SUBSTR(NAZEV, 1, 4) = \"Ústí\"", V{4}},
        {"LOWER(NAZEV) = \"plzeň\"", V{3}},
        {"\"Lab\" $ NAZEV", V{4}},
        {"LEN(TRIM(NAZEV)) = 4 .AND. KOD * 2 = 100", V{2}},
        {"STR(KOD, 5) = \"  101\"", V{1}},
        {"CENA > 1 .AND. CENA < 13", V{1, 3}},
        {"KOD = \"101\"", std::nullopt}, // a number compared with a text
        {"KOD > ", std::nullopt},        // incomplete
        {"NEZNAME = 1", std::nullopt},   // no such column
        {"UPPER(KOD) = \"1\"", std::nullopt},
        {"KOD > 1 .AND.", std::nullopt},
        {"SYSTEM(\"ls\")", std::nullopt}, // no such function
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = select(c.text);
        // Keeps V{}, which parses but matches nothing, apart from nullopt, which does not parse.
        EXPECT_EQ(got.has_value(), c.records.has_value());
        if (got && c.records)
            EXPECT_EQ(*got, *c.records);
    }
}

TEST_F(CodeBase, TagSeekNavigationAndPosition)
{
    ASSERT_TRUE(open(townsTable(4)));
    EXPECT_EQ(goTop(m_table), r4success);
    // Position runs from 0.0 on the first record to 1.0 on the last.
    EXPECT_DOUBLE_EQ(position(m_table), 0.0);
    goRecord(m_table, 4);
    EXPECT_DOUBLE_EQ(position(m_table), 1.0);
    EXPECT_EQ(tagOf(m_table, "KOD"), nullptr); // index not open yet
    clearError(&m_engine);
    ASSERT_NE(openIndex(m_table, nullptr), nullptr);
    Tag* tag = tagOf(m_table, "kod");
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(selectTag(m_table, tag), 0);
    EXPECT_EQ(seekNumber(m_table, 101), 0);
    EXPECT_EQ(recordNumber(m_table), 1);
    EXPECT_STREQ(fieldText(fieldOf(m_table, "NAZEV")), "Praha               ");
    // 60 lies between the keys 50 and 101, so the seek stops on 101, which is record 1. A seek for
    // 1000, above the highest key 300, has no greater key to stop on and gives end of file.
    EXPECT_EQ(seekNumber(m_table, 60), r4after);
    EXPECT_EQ(recordNumber(m_table), 1); // the next greater key
    EXPECT_EQ(seekNumber(m_table, 1000), r4eof);
    // Tag order: -7, 50, 101, 300.
    std::vector<long> order;
    for (int r = goTop(m_table); r == r4success; r = skip(m_table, 1))
        order.push_back(recordNumber(m_table));
    EXPECT_EQ(order, (std::vector<long>{3, 2, 1, 4}));
    goTop(m_table);
    // The top is now record 3, so 0.0 here shows that position follows the selected tag and not
    // the record number.
    EXPECT_DOUBLE_EQ(position(m_table), 0.0);
    skip(m_table, 3);
    EXPECT_DOUBLE_EQ(position(m_table), 1.0);
    EXPECT_EQ(skip(m_table, 1), r4eof);
}

TEST_F(CodeBase, NoIndexWithoutMdx)
{
    QJsonObject desc = townsTable(3);
    desc.remove("tags");
    ASSERT_TRUE(open(desc));
    EXPECT_EQ(openIndex(m_table, nullptr), nullptr);
}

TEST_F(CodeBase, FilesThatDoNotMatchTheirHeadDoNotOpen)
{
    QJsonObject desc = townsTable(3);
    desc["count"] = 5; // one record more than the file holds
    // The head claims five records and the file holds four; the null result also goes into
    // m_table, so nothing is left to close.
    EXPECT_EQ(open(desc), nullptr);
    EXPECT_EQ(m_engine.errorCode, e4data);
    clearError(&m_engine);

    desc = townsTable(3);
    ASSERT_TRUE(open(desc, QStringLiteral("rec.dbf")));
    closeTable(m_table);
    m_table = nullptr;
    QFile f(m_path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray good = bytes;
    // Bytes 10 and 11 of a dBASE head are the record length, low byte first. They become 5, while
    // the columns and the deletion mark need 58.
    bytes[10] = 5; // record length below the fields' total
    bytes[11] = 0;
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_EQ(openTable(&m_engine, QFile::encodeName(m_path).constData()), nullptr);

    // A memo block beyond the memo file: empty text and the error set.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray far = good;
    // The head is 32 bytes, 32 for each of the six columns and one end byte: 225.
    const int head = 32 + 32 * 6 + 1;
    // One deletion mark plus the column widths: 58. POZN is last, so its ten bytes in record 1
    // start at 225 + 58 - 10 = 273.
    const int recLen = 1 + 8 + 20 + 10 + 1 + 8 + 10;
    far.replace(head + recLen - 10, 10, QByteArray("      9999"));
    f.write(far);
    f.close();
    m_table = openTable(&m_engine, QFile::encodeName(m_path).constData());
    // Opening succeeds because the bad block number only matters once the memo is read.
    ASSERT_NE(m_table, nullptr);
    goTop(m_table);
    EXPECT_STREQ(memoText(fieldOf(m_table, "POZN")), "");
    EXPECT_EQ(m_engine.errorCode, e4data);

    // Not a table at all; a missing memo file.
    clearError(&m_engine);
    const QString junk = m_dir.filePath(QStringLiteral("junk.dbf"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(100, 'x'));
    j.close();
    EXPECT_EQ(openTable(&m_engine, QFile::encodeName(junk).constData()), nullptr);
    QFile::remove(m_dir.filePath(QStringLiteral("rec.dbt")));
    // The table has a memo column, so it does not open without its .dbt, although the .dbf itself
    // is still there.
    EXPECT_EQ(openTable(&m_engine, QFile::encodeName(m_path).constData()), nullptr);
    EXPECT_EQ(openTable(&m_engine, QFile::encodeName(m_dir.filePath("none.dbf")).constData()), nullptr);
}

// The links sit inside the items, which live on the stack, so the list only joins them and removal
// frees nothing.
TEST(CodeBaseList, CircularListOperations)
{
    struct Item {
        Link link;
        int value;
    };
    Item a{{}, 1}, b{{}, 2}, c{{}, 3};
    List list;
    listAddAfter(&list, nullptr, &a.link);
    listAddAfter(&list, &a.link, &c.link);
    // Inserting b after a, in front of c, gives a, b, c and leaves c as the last node.
    listAddAfter(&list, &a.link, &b.link);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.lastNode, &c.link);
    EXPECT_EQ(c.link.next, &a.link); // circular
    // A null node asks for the last one, and the first node has no predecessor even though the
    // list is circular. A backward walk can therefore start and end with null.
    EXPECT_EQ(listPrev(&list, nullptr), &c.link);
    EXPECT_EQ(listPrev(&list, &c.link), &b.link);
    EXPECT_EQ(listPrev(&list, &a.link), nullptr);
    list.selected = &c.link;
    // Removing the last node that is also selected has to move lastNode back to b, clear the
    // selection and close the circle from b to a.
    listRemove(&list, &c.link);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.lastNode, &b.link);
    EXPECT_EQ(list.selected, nullptr);
    EXPECT_EQ(b.link.next, &a.link);
    listRemove(&list, &a.link);
    listRemove(&list, &b.link);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.lastNode, nullptr);
    EXPECT_EQ(listPrev(&list, nullptr), nullptr);
}

} // namespace

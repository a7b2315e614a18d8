/*
 * Checks the description of the firm's tables and the SQL texts built from it. The expected lists
 * at the top, column counts and sample positions, are compared with what firmTables() and
 * findFirmTable() return, so that a lost, moved or retyped column shows. Small case tables then
 * run the text functions through the dialects, blanks included, because the pieces are joined into
 * whole statements. The last test brings both halves together: it builds the whole schema in an
 * SQLite database in memory and writes and reads a value in each column besides the key.
 */
#include "vexmain/database/FirmSchema.h"

#include "platform/ado/SqliteExtensions.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vx::schema;

namespace {

struct TableCount {
    const char* table;
    int columns; // with klic
};

// Tables in the order of the schema run with their column counts.
const TableCount kTableCounts[] = {
    {"adf", 33},     {"carobjem", 6}, {"cars", 48},          {"carservis", 11},
    {"drivers", 23}, {"fa", 30},      {"fapol", 19},         {"firma", 16},
    {"imex", 20},    {"imexpod", 5},  {"imexpole", 5},       {"imexcopy", 5},
    {"imextab", 8},  {"mj", 5},       {"omezeni", 4},        {"omeztab", 6},
    {"ot", 3},       {"putovky", 57}, {"rozstop", 54},       {"roztrasy", 41},
    {"rozvoz", 11},  {"transf", 3},   {"transfjednotky", 4}, {"transfvahy", 5},
    {"verze", 3},    {"zbozi", 15},   {"nazvyomezeni", 2},   {"propojeniomezeni", 4},
    {"prenos", 6},   {"cisrady", 5},
};

struct Sample {
    const char* table;
    int index; // position in the table, klic is 0
    const char* column;
    ColumnKind kind;
    int size;
};

// At least one sample for each of the 30 tables. Many take the last column, whose index is the
// column count less one (adf: 33 columns, index 32), so that a column put in or left out before it
// shows. Kinds without a length have size 0.
const Sample kSamples[] = {
    {"adf", 5, "psc", ColumnKind::Text, 6},
    {"adf", 23, "zdrzeni", ColumnKind::Date, 0},
    {"adf", 32, "otne", ColumnKind::Text, 25},
    {"carobjem", 4, "objem", ColumnKind::Double, 0},
    {"cars", 28, "sida", ColumnKind::Currency, 0},
    {"cars", 39, "obecod", ColumnKind::Text, 100},
    {"cars", 47, "fakturacekm", ColumnKind::Currency, 0},
    {"carservis", 6, "text1", ColumnKind::Text, 250},
    {"carservis", 10, "ucel", ColumnKind::Text, 50},
    {"drivers", 22, "ostatni", ColumnKind::Integer, 0},
    {"fa", 20, "jh", ColumnKind::Text, 10},
    {"fa", 29, "kesmazani", ColumnKind::Integer, 0},
    {"fapol", 9, "text1", ColumnKind::Text, 250},
    {"fapol", 17, "idtypo", ColumnKind::Double, 0},
    {"firma", 1, "nazev", ColumnKind::Text, 150},
    {"imex", 4, "do", ColumnKind::Text, 250},
    {"imex", 19, "smazatfa", ColumnKind::Integer, 0},
    {"imexpod", 3, "dopole", ColumnKind::Text, 100},
    {"imexpole", 4, "operace", ColumnKind::Text, 250},
    {"imexcopy", 2, "odfile", ColumnKind::Text, 250},
    {"imextab", 7, "sdo", ColumnKind::Text, 50},
    {"mj", 4, "koeficient", ColumnKind::Double, 0},
    {"omezeni", 3, "value1", ColumnKind::Text, 50},
    {"omeztab", 5, "idomezeni", ColumnKind::Integer, 0},
    {"ot", 2, "nazev", ColumnKind::Text, 50},
    {"putovky", 47, "text1", ColumnKind::Text, 250},
    {"putovky", 56, "nahradacelkem", ColumnKind::Currency, 0},
    {"rozstop", 17, "time1", ColumnKind::Text, 50},
    {"rozstop", 42, "pozn", ColumnKind::Text, 255},
    {"rozstop", 53, "kesmazani", ColumnKind::Integer, 0},
    {"roztrasy", 29, "time1", ColumnKind::Date, 0},
    {"roztrasy", 39, "itinerar", ColumnKind::Memo, 0},
    {"rozvoz", 10, "poleimportu", ColumnKind::Text, 50},
    {"transf", 2, "popis", ColumnKind::Text, 250},
    {"transfjednotky", 2, "zkratka", ColumnKind::Text, 50},
    {"transfvahy", 4, "vaha", ColumnKind::Double, 0},
    {"verze", 2, "verze", ColumnKind::Text, 50},
    {"zbozi", 14, "nenacitat", ColumnKind::Integer, 0},
    {"nazvyomezeni", 1, "nazev", ColumnKind::Text, 150},
    {"propojeniomezeni", 3, "idklicomezeni", ColumnKind::Integer, 0},
    {"prenos", 5, "xmlfile", ColumnKind::Memo, 0},
    {"cisrady", 4, "idtyp", ColumnKind::Integer, 0},
};

} // namespace

TEST(FirmSchema, TablesInRunOrderWithTheirColumnCounts)
{
    const auto& tables = firmTables();
    // ASSERT, because the loop uses the same index for both lists and would read past the end of
    // the shorter one.
    ASSERT_EQ(tables.size(), std::size(kTableCounts));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].name, QLatin1String(kTableCounts[i].table)) << i;
        EXPECT_EQ(static_cast<int>(tables[i].columns.size()), kTableCounts[i].columns)
            << kTableCounts[i].table;
    }
    // The sum of the counts above with the 30 klic columns in it, so 427 columns besides the keys.
    // A new column changes this number and the count of its table.
    EXPECT_EQ(firmColumns().size(), 457u);
}

TEST(FirmSchema, EveryTableIsKeyedAndEveryOtherColumnAllowsNull)
{
    // The lengths in use for text columns. 0 is not among them, as it is the size of the kinds
    // that have no length.
    const QSet<int> sizes{6, 10, 20, 25, 50, 100, 150, 250, 255};
    for (const FirmTable& t : firmTables()) {
        ASSERT_FALSE(t.columns.empty());
        EXPECT_STREQ(t.columns[0].column, "klic") << t.name.toStdString();
        EXPECT_EQ(t.columns[0].kind, ColumnKind::Identity);
        EXPECT_STREQ(t.columns[0].nullText, "NOT NULL");
        QSet<QString> names;
        for (std::size_t i = 1; i < t.columns.size(); ++i) {
            const FirmColumn& c = t.columns[i];
            EXPECT_NE(c.kind, ColumnKind::Identity);
            EXPECT_STREQ(c.nullText, "NULL") << c.column;
            // The equality works both ways: a text column must have one of the listed lengths, and
            // a column of another kind must not have one.
            EXPECT_EQ(c.kind == ColumnKind::Text, sizes.contains(c.size))
                << t.name.toStdString() << "." << c.column;
            EXPECT_FALSE(names.contains(QLatin1String(c.column))) << c.column;
            names.insert(QLatin1String(c.column));
        }
    }
}

TEST(FirmSchema, SampleColumnsStandWhereTheyBelong)
{
    for (const Sample& s : kSamples) {
        const FirmTable* t = findFirmTable(QLatin1String(s.table));
        ASSERT_NE(t, nullptr) << s.table;
        ASSERT_LT(static_cast<std::size_t>(s.index), t->columns.size()) << s.table;
        const FirmColumn& c = t->columns[s.index];
        EXPECT_STREQ(c.column, s.column) << s.table << " " << s.index;
        EXPECT_EQ(c.kind, s.kind) << s.table << "." << s.column;
        EXPECT_EQ(c.size, s.size) << s.table << "." << s.column;
    }
    // This lookup tells upper from lower case, unlike TDBStructure::TableExists(), which finds
    // "ADF" as well. Callers have to pass the name as the schema spells it.
    EXPECT_EQ(findFirmTable(QStringLiteral("ADF")), nullptr);
}

TEST(FirmSchema, AddedFlagColumns)
{
    // The flag number hangs on table and column together: text1 is 1, 2 or 3 depending on its
    // table, and time1 is 5 or 6. Columns whose arrival is not reported, such as adf.firma, give
    // 0.
    struct Case {
        const char* table;
        const char* column;
        int flag;
    } cases[] = {
        {"carservis", "text1", 1}, {"fapol", "text1", 2},   {"putovky", "text1", 3},
        {"omezeni", "value1", 4},  {"rozstop", "time1", 5}, {"roztrasy", "time1", 6},
        {"adf", "firma", 0},       {"carservis", "km", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addedFlagOf(QLatin1String(c.table), QLatin1String(c.column)), c.flag)
            << c.table << "." << c.column;
}

TEST(FirmSchema, TypeTextsOfTheOriginalProviders)
{
    // The blanks inside and at the end of these texts count. A sized type is the type name with
    // its trailing blank plus a size text with a leading one, so "TEXT " and " (50)" give "TEXT
    // (50)" with two blanks.
    struct Case {
        Dialect dialect;
        ColumnKind kind;
        int size;
        const char* text;
    } cases[] = {
        {Dialect::Jet, ColumnKind::Identity, 0, "integer IDENTITY(1, 1) "},
        {Dialect::Jet, ColumnKind::Integer, 0, "integer"},
        {Dialect::Jet, ColumnKind::Text, 50, "TEXT  (50)"},
        {Dialect::Jet, ColumnKind::Text, 6, "TEXT  (6)"},
        {Dialect::Jet, ColumnKind::Memo, 0, "MEMO "},
        {Dialect::Jet, ColumnKind::Date, 0, "Date"},
        {Dialect::Jet, ColumnKind::Double, 0, "Double"},
        {Dialect::Jet, ColumnKind::Currency, 0, "Currency"},
        {Dialect::SqlServer, ColumnKind::Identity, 0, "int IDENTITY(1, 1) "},
        {Dialect::SqlServer, ColumnKind::Integer, 0, "int"},
        {Dialect::SqlServer, ColumnKind::Text, 50, "nvarchar  (50) COLLATE Czech_CI_AS"},
        {Dialect::SqlServer, ColumnKind::Memo, 0, "char (7500) COLLATE Czech_CI_AS"},
        {Dialect::SqlServer, ColumnKind::Date, 0, "datetime"},
        {Dialect::SqlServer, ColumnKind::Double, 0, "float"},
        {Dialect::SqlServer, ColumnKind::Currency, 0, "money"},
        {Dialect::Sybase, ColumnKind::Identity, 0, "numeric identity "},
        {Dialect::Sybase, ColumnKind::Integer, 0, "numeric"},
        {Dialect::Sybase, ColumnKind::Text, 250, "nvarchar  (250)"},
        {Dialect::Sybase, ColumnKind::Memo, 0, "text "},
        {Dialect::Sybase, ColumnKind::Date, 0, "datetime"},
        {Dialect::Sybase, ColumnKind::Double, 0, "float"},
        {Dialect::Sybase, ColumnKind::Currency, 0, "money"},
        {Dialect::None, ColumnKind::Identity, 0, ""},
        {Dialect::None, ColumnKind::Text, 50, ""},
        {Dialect::None, ColumnKind::Memo, 0, ""},
    };
    for (const Case& c : cases) {
        const FirmColumn column{"t", "c", c.kind, c.size, "NULL"};
        EXPECT_EQ(columnTypeText(c.dialect, column), QLatin1String(c.text)) << c.text;
    }
    EXPECT_EQ(textTypeName(Dialect::Jet, QStringLiteral(" (50)")),
              QStringLiteral("TEXT ") + QStringLiteral(" (50)"));
    // The collation follows the size, so textTypeName() has to take the size text as an argument;
    // a caller could not append the size to a finished type name.
    EXPECT_EQ(textTypeName(Dialect::SqlServer, sizeText(50)),
              QStringLiteral("nvarchar ") + QStringLiteral(" (50)") + QStringLiteral(" COLLATE Czech_CI_AS"));
    EXPECT_STREQ(typeTexts(Dialect::Jet).identity, "IDENTITY(1, 1)");
    EXPECT_STREQ(typeTexts(Dialect::Sybase).identity, "identity");
}

TEST(FirmSchema, ProvidersAreServedBySqliteAndPostgres)
{
    // The provider numbers 1 and 2 lead to SQLite and PostgreSQL. None of the numbers tried here
    // gives Jet or SqlServer, whose texts are reached by naming the dialect.
    EXPECT_EQ(dialectOfProvider(0), Dialect::None);
    EXPECT_EQ(dialectOfProvider(1), Dialect::Sqlite);
    EXPECT_EQ(dialectOfProvider(2), Dialect::Postgres);
    EXPECT_EQ(dialectOfProvider(3), Dialect::Sybase);
    EXPECT_EQ(dialectOfProvider(4), Dialect::None);
    // Memo is a real long text on both.
    const FirmColumn memo{"t", "c", ColumnKind::Memo, 0, "NULL"};
    EXPECT_EQ(columnTypeText(Dialect::Sqlite, memo), QStringLiteral("TEXT COLLATE czech_ci"));
    EXPECT_EQ(columnTypeText(Dialect::Postgres, memo), QStringLiteral("text COLLATE czech_ci"));
}

TEST(FirmSchema, DefaultClauseTable)
{
    // The whole value must be a number to go in without quotes. "12,5" counts as one and gets a
    // point, giving 12.5, while "12 OR 1" merely begins with one and becomes a quoted text. In a
    // quoted text an apostrophe is doubled, so a'b gives 'a''b'. Sybase gets no clause even for a
    // number.
    struct Case {
        Dialect dialect;
        const char* value;
        const char* text;
    } cases[] = {
        {Dialect::Jet, "", ""},
        {Dialect::Jet, "12", "DEFAULT 12"},
        {Dialect::SqlServer, "12", "DEFAULT 12"},
        {Dialect::Sqlite, "12", "DEFAULT 12"},
        {Dialect::Postgres, "12", "DEFAULT 12"},
        {Dialect::Jet, "abc", "DEFAULT 'abc'"},
        {Dialect::SqlServer, "abc", "DEFAULT 'abc'"},
        {Dialect::Sybase, "12", ""},
        {Dialect::Sybase, "abc", ""},
        {Dialect::None, "12", ""},
        // A decimal comma still gives a statement that parses; an apostrophe cannot end the text.
        {Dialect::Sqlite, "12,5", "DEFAULT 12.5"},
        {Dialect::Postgres, "-0.25", "DEFAULT -0.25"},
        {Dialect::Sqlite, "a'b", "DEFAULT 'a''b'"},
        {Dialect::Sqlite, "12 OR 1", "DEFAULT '12 OR 1'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultClause(c.dialect, QString::fromUtf8(c.value)), QString::fromUtf8(c.text)) << c.value;
}

TEST(FirmSchema, StatementTexts)
{
    // Jet adds the primary key with a second statement. SQLite and PostgreSQL have it inside
    // CREATE TABLE, and for SQLite there is no other way, since its ALTER TABLE cannot add a
    // primary key. They also quote names, which the PostgreSQL case needs: "do" is a reserved word
    // there.
    struct Case {
        QString got;
        const char* want;
    } cases[] = {
        {keyedTableSql(Dialect::Jet, QStringLiteral("adf")).create,
         "CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL);"},
        {keyedTableSql(Dialect::Jet, QStringLiteral("adf")).primaryKey,
         "ALTER TABLE adf ADD CONSTRAINT PK_adf PRIMARY KEY (klic);"},
        {keyedTableSql(Dialect::SqlServer, QStringLiteral("cars")).create,
         "CREATE TABLE cars (klic int IDENTITY(1, 1) NOT NULL);"},
        {keyedTableSql(Dialect::Sybase, QStringLiteral("ot")).create,
         "CREATE TABLE ot (klic numeric identity NOT NULL);"},
        {keyedTableSql(Dialect::Sqlite, QStringLiteral("adf")).create,
         "CREATE TABLE \"adf\" (\"klic\" INTEGER CONSTRAINT \"PK_adf\" PRIMARY KEY AUTOINCREMENT NOT NULL);"},
        {keyedTableSql(Dialect::Sqlite, QStringLiteral("adf")).primaryKey, ""},
        {keyedTableSql(Dialect::Postgres, QStringLiteral("adf")).create,
         "CREATE TABLE \"adf\" (\"klic\" integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, "
         "CONSTRAINT \"PK_adf\" PRIMARY KEY (\"klic\"));"},
        {addColumnSql(Dialect::Jet, QStringLiteral("adf"), QStringLiteral("idinex"),
                      QStringLiteral("integer"), QStringLiteral("NULL"), QString()),
         "ALTER TABLE adf ADD idinex integer NULL ;"},
        {addColumnSql(Dialect::Jet, QStringLiteral("adf"), QStringLiteral("klic"),
                      columnTypeText(Dialect::Jet, firmColumns()[0]), QStringLiteral("NOT NULL"), QString()),
         "ALTER TABLE adf ADD klic integer IDENTITY(1, 1)  NOT NULL ;"},
        {addColumnSql(Dialect::Postgres, QStringLiteral("imex"), QStringLiteral("do"),
                      textTypeName(Dialect::Postgres, sizeText(250)), QStringLiteral("NULL"), QString()),
         "ALTER TABLE \"imex\" ADD \"do\" varchar (250) COLLATE czech_ci NULL ;"},
        {quoteIdentifier(Dialect::Sqlite, QStringLiteral("a\"b")), "\"a\"\"b\""},
    };
    // addColumnSql() joins its parts with single blanks and trims nothing. The identity type
    // already ends in a blank, hence two before NOT NULL, and a column without a default keeps the
    // blank before the semicolon.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

// SQLite gives a column numeric affinity for most declared types that name no text (MEMO, Currency,
// Date ...); a text column of such a type would turn "0012" into 12. Every text and memo column of
// the schema keeps what was written, and every other column reads back as its kind.
TEST(FirmSchema, SqliteDeclaredTypesKeepTextsAsText)
{
    // Qt keeps its connections in one table for the whole process, so a fresh name avoids
    // replacing a connection that another test has open.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of the handle and of the query before removeDatabase() is
        // called; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        // Has to come before the first table: the text types of this dialect carry COLLATE
        // czech_ci, a collation SQLite does not have by itself.
        ASSERT_TRUE(vx::ado::installSqliteExtensions(db));
        QSqlQuery q(db);
        for (const FirmTable& t : firmTables()) {
            ASSERT_TRUE(q.exec(keyedTableSql(Dialect::Sqlite, t.name).create))
                << q.lastError().text().toStdString();
            for (std::size_t i = 1; i < t.columns.size(); ++i) {
                const FirmColumn& c = t.columns[i];
                const QString sql = addColumnSql(
                    Dialect::Sqlite, t.name, QLatin1String(c.column), columnTypeText(Dialect::Sqlite, c),
                    QLatin1String(c.nullText), defaultClause(Dialect::Sqlite, QString()));
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
            }
            for (std::size_t i = 1; i < t.columns.size(); ++i) {
                const FirmColumn& c = t.columns[i];
                const QString col = quoteIdentifier(Dialect::Sqlite, QLatin1String(c.column));
                const bool text = c.kind == ColumnKind::Text || c.kind == ColumnKind::Memo;
                // The value is sent in quotes for all kinds, so that the column's declared type
                // alone decides how it is stored. The leading zeros of "0012" are what a numeric
                // affinity would lose.
                const char* value = text ? "0012" : "12";
                ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES ('%3')")
                                       .arg(t.name, col, QLatin1String(value))));
                // Each insert makes a new row with just one column filled. The highest klic is
                // therefore the row written a moment before, and the earlier rows hold NULL in
                // this column.
                ASSERT_TRUE(
                    q.exec(QStringLiteral(
                               "SELECT typeof(%1), %1, typeof(klic) FROM \"%2\" ORDER BY klic DESC LIMIT 1")
                               .arg(col, t.name)));
                ASSERT_TRUE(q.next());
                // Real affinity turns '12' into 12.0, while numeric or integer affinity keeps a
                // whole number as an integer. Date and Currency columns thus report integer here,
                // and Double is the one kind that reports real.
                const char* want = text ? "text" : c.kind == ColumnKind::Double ? "real" : "integer";
                EXPECT_EQ(q.value(0).toString(), QLatin1String(want))
                    << t.name.toStdString() << "." << c.column;
                if (text) {
                    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0012"));
                }
                EXPECT_EQ(q.value(2).toString(), QStringLiteral("integer"));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

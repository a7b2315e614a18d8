/*
 * Runs TDBStructure against real databases and reads the outcome back from their own catalogs,
 * beside checking what the methods return. The SchemaOn tests run once on SQLite and once on
 * PostgreSQL; the others make their own files, server databases or child programs. The
 * StatementSent hook is used to list, count or break off a run, and vx::schema::firmTables()
 * supplies the tables and columns to expect. Interrupted runs happen in a child process, after
 * which a further run has to complete the work. The vxdbtool tests repeat the creation from the
 * command line.
 */
#include "vexmain/database/TDBStructure.h"

#include "common/PgTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ado/AdoTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using vx::ado::Connection;
using vx::ado::Dialect;
using vx::test::AdoBackend;

namespace {

// Columns of a table as the database itself lists them, in their order.
QStringList columnsOf(Connection& c, const QString& table)
{
    QSqlQuery q(c.database());
    if (c.dialect() == Dialect::Postgres) {
        q.prepare("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' "
                  "AND table_name = ? ORDER BY ordinal_position");
    } else {
        q.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
    }
    q.addBindValue(table);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

QStringList tablesOf(Connection& c)
{
    // Views are left out on both databases, which the test with the view named imexpod relies on.
    // The name filter on SQLite drops its internal tables, such as sqlite_sequence, which comes
    // with the first AUTOINCREMENT key.
    QSqlQuery q(c.database());
    EXPECT_TRUE(q.exec(c.dialect() == Dialect::Postgres
                           ? "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                             "AND table_type = 'BASE TABLE' ORDER BY table_name"
                           : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                             "'sqlite%' ORDER BY name"));
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

// The primary-key constraint of a table, read from the database's own catalog.
QString primaryKeyOf(Connection& c, const QString& table)
{
    QSqlQuery q(c.database());
    if (c.dialect() == Dialect::Postgres) {
        q.prepare("SELECT conname FROM pg_constraint WHERE contype = 'p' AND conrelid = ?::regclass");
        q.addBindValue(table);
        if (q.exec() && q.next())
            return q.value(0).toString();
        return {};
    }
    q.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return {};
    // SQLite has no catalog of constraint names, so the name is cut out of the stored CREATE text.
    // CONSTRAINT, a blank and the opening quote are 12 characters, which is why the name starts at
    // at + 12 and runs to the next quote: CONSTRAINT "PK_adf" gives PK_adf.
    const QString sql = q.value(0).toString();
    const qsizetype at = sql.indexOf("CONSTRAINT \"");
    if (at < 0 || !sql.mid(at).contains("PRIMARY KEY AUTOINCREMENT"))
        return {};
    const qsizetype start = at + 12;
    return sql.mid(start, sql.indexOf('"', start) - start);
}

QStringList expectedColumns(const vx::schema::FirmTable& t)
{
    QStringList names;
    for (const auto& c : t.columns)
        names.append(QLatin1String(c.column));
    return names;
}

// SQLite files of the tests need not survive a power cut: no waiting for the disk.
void noSync(Connection& c)
{
    // Both settings belong to the connection and need it open. The children that get killed do not
    // use this: with the rollback journal in memory, a process that dies while writing can leave a
    // broken file behind.
    if (c.isOpen() && c.dialect() == Dialect::Sqlite) {
        QSqlQuery q(c.database());
        q.exec("PRAGMA synchronous = OFF");
        q.exec("PRAGMA journal_mode = MEMORY");
    }
}

std::vector<int> flagsOf(const TDBStructure& s)
{
    // The order is that of the flag numbers 1 to 6 from addedFlagOf(), so position 0 is flag 1.
    // The expected lists in the tests below follow it.
    return {s.CarServisText1Added(), s.FapolText1Added(),   s.PutovkyText1Added(),
            s.OmezeniValue1Added(),  s.RozstopTime1Added(), s.RoztrasyTime1Added()};
}

class SchemaOn : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        backend = std::make_unique<AdoBackend>(GetParam());
        c = backend->open();
        noSync(*c);
        // The hook is set after the backend has opened the connection, and from here on it notes
        // each statement that s sends. Statements a test runs through c itself do not go through s
        // and are not noted.
        s.StatementSent = [this](const QString& sql) { sent.append(sql); };
    }
    // The statements sent since the last call.
    QStringList take()
    {
        // The swap leaves sent empty, so a bare call before a step throws away what earlier steps
        // sent.
        QStringList out;
        out.swap(sent);
        return out;
    }
    // Replaces a table of the schema by an older form of it, written in the Jet dialect.
    void replaceTable(const QString& table, const QString& jetCreate)
    {
        c->execute("DROP TABLE " + table);
        c->execute(jetCreate);
    }

    // Members are destroyed from the last to the first, so this handle on the connection is
    // released before the backend that opened it.
    std::unique_ptr<AdoBackend> backend;
    std::shared_ptr<Connection> c;
    TDBStructure s{0};
    QStringList sent;
};

} // namespace

TEST_P(SchemaOn, NewDatabaseGetsEveryTableKeyedAndEveryColumnInOrder)
{
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    QStringList want;
    for (const auto& t : vx::schema::firmTables())
        want.append(t.name);
    // firmTables() is in the order of the run, tablesOf() in the order of names, so the wanted
    // list has to be sorted before the two are compared.
    want.sort();
    EXPECT_EQ(tablesOf(*c), want);
    for (const auto& t : vx::schema::firmTables()) {
        EXPECT_EQ(columnsOf(*c, t.name), expectedColumns(t)) << t.name.toStdString();
        EXPECT_EQ(primaryKeyOf(*c, t.name), "PK_" + t.name);
    }
    // Every flag column was added in this run.
    EXPECT_EQ(flagsOf(s), (std::vector<int>{1, 1, 1, 1, 1, 1}));

    // A complete database: no statement at all, no flag, and the same on a second object.
    take();
    // The flags speak of the last run and do not add up: after the 1s of the first run, a check
    // that finds nothing missing sets them back to 0.
    EXPECT_EQ(s.CheckSchema(c.get()), 1);
    EXPECT_EQ(take(), QStringList());
    EXPECT_EQ(flagsOf(s), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // The key numbers rows, the other columns hold NULL, and texts compare without letter case.
    c->execute("insert into carservis (text1) values ('Výměna oleje')");
    c->execute("insert into carservis (text1) values ('Brzdy')");
    // The second row shows that the condition still tells texts apart, and the accented capitals
    // that the comparison goes beyond ASCII, which is as far as SQLite's own NOCASE reaches.
    QSqlQuery q = c->select("select klic, km, castka from carservis where text1 = 'VÝMĚNA OLEJE'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_FALSE(q.next());
    // A memo holds more than any text column.
    const QString longText(20000, QChar(u'ř'));
    // 20,000 characters, against 255 for the longest sized text of the schema; in UTF-8 the letter
    // takes two bytes, so 40,000 bytes are sent. The text is bound as a parameter and not written
    // into the statement.
    c->execute("insert into prenos (xmlfile) values (:x)", {{"x", longText}});
    q = c->select("select xmlfile from prenos");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), longText);
}

TEST_P(SchemaOn, OlderTablesGetExactlyTheirMissingColumnsAndFlags)
{
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    // Some tables stand here twice, once without the flagged column and once with it, so that a
    // flag means "added in this run" and not "present". Spellings such as TEXT1 and TIME1 show
    // that a column in another letter case counts as present and is not added again.
    struct Case {
        const char* table;
        const char* legacy; // CREATE TABLE in the Jet dialect
        std::vector<int> flags;
        QStringList added; // empty: every column after the legacy ones
    } cases[] = {
        {"carservis",
         "CREATE TABLE carservis (klic integer IDENTITY(1, 1) NOT NULL, idklic integer, car integer, "
         "servis integer, stav integer, datum Date, text TEXT (250))",
         {1, 0, 0, 0, 0, 0},
         {"text1", "km", "mh", "castka", "ucel"}},
        {"carservis",
         "CREATE TABLE carservis (klic integer IDENTITY(1, 1) NOT NULL, idklic integer, car integer, "
         "servis integer, stav integer, datum Date, text1 TEXT (250), km integer, mh Double, castka "
         "Currency)",
         {0, 0, 0, 0, 0, 0},
         {"ucel"}},
        {"fapol",
         "CREATE TABLE fapol (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
         {0, 1, 0, 0, 0, 0},
         {}},
        {"fapol",
         "CREATE TABLE fapol (klic integer IDENTITY(1, 1) NOT NULL, TEXT1 TEXT (250))",
         {0, 0, 0, 0, 0, 0},
         {}},
        {"putovky",
         "CREATE TABLE putovky (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
         {0, 0, 1, 0, 0, 0},
         {}},
        {"omezeni",
         "CREATE TABLE omezeni (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT (50), typ integer, value "
         "TEXT (50))",
         {0, 0, 0, 1, 0, 0},
         {"value1"}},
        {"rozstop",
         "CREATE TABLE rozstop (klic integer IDENTITY(1, 1) NOT NULL, time TEXT (50))",
         {0, 0, 0, 0, 1, 0},
         {}},
        {"rozstop",
         "CREATE TABLE rozstop (klic integer IDENTITY(1, 1) NOT NULL, TIME1 TEXT (50))",
         {0, 0, 0, 0, 0, 0},
         {}},
        {"roztrasy",
         "CREATE TABLE roztrasy (klic integer IDENTITY(1, 1) NOT NULL, time Date)",
         {0, 0, 0, 0, 0, 1},
         {}},
        {"adf",
         "CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, FIRMA TEXT (50))",
         {0, 0, 0, 0, 0, 0},
         {}},
        {"prenos",
         "CREATE TABLE prenos (klic integer IDENTITY(1, 1) NOT NULL, XMLFILE MEMO)",
         {0, 0, 0, 0, 0, 0},
         {}},
    };
    // The cases share one database, and each run leaves its table complete. The replaced table is
    // thus the only one with gaps, and all statements of a run belong to it. In the second
    // carservis case ten of the eleven columns are there: one statement adds ucel, and the flag
    // stays 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.legacy);
        const QString table = k.table;
        replaceTable(table, k.legacy);
        const QStringList before = columnsOf(*c, table);
        take();
        ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
        EXPECT_EQ(flagsOf(s), k.flags);

        // The statements add exactly the columns that were missing, in the table's order.
        QStringList missing;
        // The comparison ignores letter case as the builder does. A legacy column the schema does
        // not know, such as text in the first carservis case, plays no part here.
        for (const QString& col : expectedColumns(*vx::schema::findFirmTable(table))) {
            bool present = false;
            for (const QString& b : before)
                present = present || b.compare(col, Qt::CaseInsensitive) == 0;
            if (!present)
                missing.append(col);
        }
        // The written-out list guards the computed one, which comes from the same schema
        // description that the builder works with.
        if (!k.added.isEmpty()) {
            EXPECT_EQ(missing, k.added);
        }
        const QStringList statements = take();
        // ASSERT, since the loop below reads statements by the index of the missing column.
        ASSERT_EQ(statements.size(), missing.size());
        for (qsizetype i = 0; i < missing.size(); ++i)
            EXPECT_TRUE(statements[i].startsWith("ALTER TABLE \"" + table + "\" ADD \"" + missing[i] + "\" "))
                << statements[i].toStdString();
        // Nothing is dropped, renamed or moved: the first carservis case ends with its 7 old
        // columns, the unknown text among them, followed by the 5 new ones.
        EXPECT_EQ(columnsOf(*c, table), before + missing);
    }
}

TEST_P(SchemaOn, ATableWithoutItsKeyGetsOneAndKeepsItsRows)
{
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    replaceTable("adf", "CREATE TABLE adf (firma TEXT (50), obec TEXT (50))");
    for (const char* firma : {"Alfa", "Beta", "Gama"})
        c->execute(QStringLiteral("insert into adf (firma, obec) values (:f, 'Brno')"),
                   {{"f", QString::fromLatin1(firma)}});
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    // Where the added key stands among the columns is left open, so both lists are sorted before
    // they are compared.
    QStringList columns = columnsOf(*c, "adf");
    EXPECT_TRUE(columns.contains("klic"));
    columns.sort();
    QStringList want = expectedColumns(*vx::schema::findFirmTable("adf"));
    want.sort();
    EXPECT_EQ(columns, want);
    QSqlQuery q = c->select("select klic, firma, obec from adf order by klic");
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString());
    // The rows that were there before the key are numbered from 1 in the order they were written.
    // The numbering must then go on behind them: had it started afresh, the next insert would meet
    // the existing key 1.
    EXPECT_EQ(rows, (QStringList{"1|Alfa|Brno", "2|Beta|Brno", "3|Gama|Brno"}));
    // The key numbers new rows on, and a further run has nothing to do.
    c->execute("insert into adf (firma) values ('Delta')");
    q = c->select("select klic from adf where firma = 'Delta'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    take();
    EXPECT_EQ(s.UpgradeSchema(c.get()), 1);
    EXPECT_EQ(take(), QStringList());
}

TEST_P(SchemaOn, RunStopsAtTheFirstTableThatCannotBeMade)
{
    // A view holds the name of table 10, so that the table cannot be made.
    c->execute("CREATE VIEW imexpod AS SELECT 1 AS x");
    EXPECT_EQ(s.UpgradeSchema(c.get()), 0);
    const auto& tables = vx::schema::firmTables();
    // The index is checked because the loops below count on imexpod being the tenth table, with
    // nine before it.
    ASSERT_EQ(tables[9].name, "imexpod");
    QStringList made = tablesOf(*c);
    QStringList want;
    for (int i = 0; i < 9; ++i)
        want.append(tables[i].name);
    want.sort();
    EXPECT_EQ(made, want);
    for (const QString& sql : take()) {
        // Starts at 10 and not at 9, since a statement for imexpod itself may well have been sent
        // before the run gave up. The closing quote is part of the text looked for, so that a name
        // does not match a longer one that begins with it.
        for (std::size_t i = 10; i < tables.size(); ++i)
            EXPECT_FALSE(sql.contains("TABLE \"" + tables[i].name + "\"")) << sql.toStdString();
    }
    // Once the name is free the next run makes the rest.
    c->execute("DROP VIEW imexpod");
    EXPECT_EQ(s.UpgradeSchema(c.get()), 1);
    EXPECT_EQ(tablesOf(*c).size(), 30);
}

TEST_P(SchemaOn, PrimitivesOnTheCatalog)
{
    c->execute("CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, FIRMA TEXT (50))");
    // Table and column names are trimmed and compared without letter case. A column of a table
    // that does not exist is plainly absent, and not an error.
    struct Exists {
        const char* table;
        const char* column; // nullptr: the table
        int result;
    } exists[] = {
        {"adf", nullptr, 1},   {"ADF", nullptr, 1}, {" adf ", nullptr, 1},
        {"adfx", nullptr, 0},  {"", nullptr, 0},    {"adf", "firma", 1},
        {"ADF", " Firma ", 1}, {"adf", "ulice", 0}, {"neni", "firma", 0},
    };
    for (const Exists& e : exists) {
        const int got =
            e.column ? s.ColumnExists(c.get(), e.table, e.column) : s.TableExists(c.get(), e.table);
        EXPECT_EQ(got, e.result) << e.table << "." << (e.column ? e.column : "");
    }
    const QString type = s.TextTypeName(c->provider(), " (50)");
    take();
    // Three results have to be told apart: 1 the column was there and nothing is sent, 2 it was
    // added by one statement, 0 it could not be added.
    EXPECT_EQ(s.AddColumnIfMissing(c.get(), "adf", "firma", type, "NULL", ""), 1);
    EXPECT_EQ(take().size(), 0);
    EXPECT_EQ(s.AddColumnIfMissing(c.get(), "adf", "ulice", type, "NULL", ""), 2);
    EXPECT_EQ(take().size(), 1);
    EXPECT_EQ(s.ColumnExists(c.get(), "adf", "ulice"), 1) << "a column added a moment before is found";
    EXPECT_EQ(s.AddColumnIfMissing(c.get(), "adf", "obec", "NOT A TYPE (", "NULL", ""), 0);
    EXPECT_EQ(s.AddColumnIfMissing(c.get(), "neni", "obec", type, "NULL", ""), 0);
    EXPECT_EQ(s.CreateKeyedTable(c.get(), "adf", c->provider()), 0) << "the table is there";
    EXPECT_EQ(s.CreateKeyedTable(c.get(), "ot", 0), 0) << "no provider, no type texts";
    // Here 1 and 0 mean success and failure. The failures come back as a result and not as an
    // exception, a statement on an unknown table and a null connection included.
    EXPECT_EQ(s.ExecuteSql(c.get(), "insert into adf (FIRMA, ulice) values ('A', 'B')"), 1);
    EXPECT_EQ(s.ExecuteSql(c.get(), "insert into neni (x) values (1)"), 0);
    EXPECT_EQ(s.ExecuteSql(nullptr, "select 1"), 0);
    EXPECT_EQ(s.TableExists(nullptr, "adf"), 0);
}

TEST_P(SchemaOn, CatalogQueriesAndTheirReports)
{
    c->execute("CREATE TABLE zbozi (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT (150), kod TEXT (50))");
    c->execute("CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, firma TEXT (50))");
    TDBStructure cat(1);
    // Has to exist before the first failing call, as it takes the message boxes in place of a user
    // and records their text and caption.
    vx::win::ScriptedAnswerer answers;

    EXPECT_EQ(cat.GetTablesCount(), -1) << "no catalog yet";
    EXPECT_EQ(cat.GetTableName(0), "");
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[0].text,
              "TDBStructure: GetTablesCount: Error during opening database catalog: ");
    EXPECT_EQ(answers.calls()[1].text,
              "TDBStructure: GetTableName: Error during finding, if table exists: 0");
    answers.clear();

    ASSERT_EQ(cat.OpenCatalog(backend->connectionText()), 1);
    c->execute("CREATE TABLE ot (klic integer IDENTITY(1, 1) NOT NULL)"); // seen: nothing is cached
    // Table numbers count from 0 in the order of names: adf, ot, zbozi. The new ot therefore moves
    // zbozi from 1 to 2, so a number is good only until a table is added or dropped.
    ASSERT_EQ(cat.GetTablesCount(), 3);
    EXPECT_EQ(cat.GetTableName(0), "adf");
    EXPECT_EQ(cat.GetTableName(1), "ot");
    EXPECT_EQ(cat.GetTableName(2), "zbozi");
    EXPECT_EQ(cat.GetColumnCount(2), 3);
    EXPECT_EQ(cat.GetColumnName(2, 0), "klic");
    EXPECT_EQ(cat.GetColumnName(2, 2), "kod");
    EXPECT_TRUE(answers.calls().empty());

    EXPECT_EQ(cat.GetColumnCount(3), -1);
    EXPECT_EQ(cat.GetColumnName(3, 0), "");
    EXPECT_EQ(cat.GetColumnName(0, 2), "");
    // The column methods first look up the table name, so a wrong table number brings two reports,
    // that of GetTableName and then their own. Table 0 exists and has two columns, so asking it
    // for column 2 brings one. That makes 2 + 2 + 1 reports for the three calls.
    const QStringList want{
        "TDBStructure: GetTableName: Error during finding, if table exists: 3",
        "TDBStructure: GetColumnCount: Error during finding, if table exists: 3",
        "TDBStructure: GetTableName: Error during finding, if table exists: 3",
        "TDBStructure: GetColumnName: Error during finding, if exists column number: 0 in table : 3",
        "TDBStructure: GetColumnName: Error during finding, if exists column number: 2 in table : 0",
    };
    QStringList got;
    for (const auto& call : answers.calls()) {
        got.append(call.text);
        EXPECT_EQ(call.caption, vx::win::CaptionError);
    }
    EXPECT_EQ(got, want);
    answers.clear();

    EXPECT_EQ(cat.OpenCatalog(""), 1);
    EXPECT_EQ(cat.GetTablesCount(), -1);
    answers.clear();
    const QString bad =
        "Provider=SQLOLEDB.1;Data Source=/nonexistent;Initial Catalog=x;User ID=u;Password=tajne";
    // The report shows why the catalog could not be opened, and the password in the connection
    // text must not get into it.
    EXPECT_EQ(cat.OpenCatalog(bad), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith("TDBStructure: Error during opening database catalog: "));
    EXPECT_FALSE(answers.calls()[0].text.contains("tajne"));
}

// The last argument gives each instance the name of its dialect instead of a number. googletest
// accepts only letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Both, SchemaOn, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return vx::test::dialectName(info.param); });

// A column that cannot be added leaves the run unfinished, so that the database is not taken for
// complete; the builder still adds the rest of its table.
TEST(Schema, FailedColumnAdditionFailsTheRun)
{
    AdoBackend backend(Dialect::Sqlite);
    auto c = backend.open();
    noSync(*c);
    TDBStructure s(0);
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    // A strict table takes no sized text column.
    c->execute("DROP TABLE mj");
    c->execute("CREATE TABLE mj (klic INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, nazev TEXT) STRICT");
    EXPECT_EQ(s.UpgradeSchema(c.get()), 0);
    // A strict table accepts a handful of plain type names, integer among them, so idklic goes in
    // while the sized text of popis is refused. The result is 0 although the table has gained
    // columns, so 0 does not mean that nothing was changed.
    EXPECT_EQ(columnsOf(*c, "mj").mid(0, 3), (QStringList{"klic", "nazev", "idklic"}));
    EXPECT_FALSE(columnsOf(*c, "mj").contains("popis"));
    EXPECT_EQ(s.TableExists(c.get(), "mj"), 1);
}

// The program ending in the middle of a schema run: every table is there whole or not at all,
// the ones built are the first ones in order, and the next run completes the database.
TEST(SchemaDeathTest, EndingMidRunLeavesNoHalfBuiltTable)
{
    // The child is a fork of this process, so that it works on the file made here.
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto& tables = vx::schema::firmTables();
    // A complete run in a database of its own gives the number of statements, from which the
    // stopping points below are spread over the run.
    int total = 0;
    {
        AdoBackend whole(Dialect::Sqlite);
        auto c = whole.open();
        noSync(*c);
        TDBStructure s(0);
        s.StatementSent = [&](const QString&) { ++total; };
        ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    }
    ASSERT_GE(total, int(tables.size())); // a new SQLite file: one statement a table
    // With 40 statements these would be 3, 10, 20 and 38: near the start, at a quarter, in the
    // middle and just before the end. Each lies before the last statement, so some table must
    // still be absent when the child stops.
    for (const int stopAt : {3, total / 4, total / 2, total - 2}) {
        SCOPED_TRACE(stopAt);
        QTemporaryDir dir;
        const QString path = dir.filePath("Konec.mdb");
        Connection::createSqliteDatabase(path);
        // The block runs in the forked child. _exit() leaves it without destructors or exit
        // handlers, so nothing closes the connection in an orderly way. Code 7 proves that the run
        // was broken off; a run that got through would end with 0 and fail the check.
        EXPECT_EXIT(
            {
                Connection c;
                c.setConnectionString(vx::test::jetConnectionText(path));
                TDBStructure s(0);
                int sent = 0;
                s.StatementSent = [&](const QString&) {
                    if (++sent == stopAt)
                        ::_exit(7);
                };
                s.UpgradeSchema(&c);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(7), "");
        Connection c;
        c.setConnectionString(vx::test::jetConnectionText(path));
        c.open();
        const QStringList made = tablesOf(c);
        std::size_t built = 0;
        // Counts how many tables from the start of the run order are there. If the file holds
        // exactly as many tables as that, none stands beyond a gap.
        while (built < tables.size() && made.contains(tables[built].name))
            ++built;
        EXPECT_EQ(made.size(), built) << "only the first tables in order";
        EXPECT_LT(built, tables.size());
        // A table that exists must have all its columns already. A table created first and widened
        // afterwards by separate commits would fail here.
        for (std::size_t i = 0; i < built; ++i)
            EXPECT_EQ(columnsOf(c, tables[i].name), expectedColumns(tables[i]))
                << tables[i].name.toStdString();
        TDBStructure s(0);
        EXPECT_EQ(s.UpgradeSchema(&c), 1);
        EXPECT_EQ(tablesOf(c).size(), tables.size());
    }
}

TEST(Schema, CreateDatabaseMakesANewSqliteFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Firma2_2026.mdb");
    Connection c;
    c.setConnectionString(vx::test::jetConnectionText(path));
    TDBStructure s(0);
    EXPECT_EQ(s.CreateDatabase(&c, path), 1);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(tablesOf(c).size(), 30);
    EXPECT_EQ(s.CreateJetDatabase(path), 0) << "an existing file is never replaced";
    QStringList sent;
    s.StatementSent = [&](const QString& sql) { sent.append(sql); };
    // The file is there already, so CreateDatabase() gives up before the schema run; the hook set
    // just above proves that not one statement went out.
    EXPECT_EQ(s.CreateDatabase(&c, path), 0) << "no schema run over a file that was not made";
    EXPECT_TRUE(sent.isEmpty());
    s.StatementSent = nullptr;
    EXPECT_EQ(s.CreateJetDatabase(dir.filePath("no/such/folder/x.mdb")), 0);

    Connection none;
    // A connection without a connection string is refused, and no file may be left from the
    // attempt.
    EXPECT_EQ(s.CreateDatabase(&none, dir.filePath("x.mdb")), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.mdb")));
}

TEST(Schema, ACreationKilledAtAnyStatementLeavesNoFirmFile)
{
    QTemporaryDir dir;
    const QString builder = QCoreApplication::applicationDirPath() + "/vx_firmbuilder";
    const QString path = dir.filePath("Firma1_2026.mdb");
    // Gives the exit code, or -1 when a signal ended the builder, and the number it printed. A
    // killed builder prints nothing, so its number is 0.
    auto run = [&](int killAt) {
        QProcess p;
        p.start(builder, {path, QString::number(killAt)});
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                              QString::fromLatin1(p.readAllStandardOutput()).trimmed().toInt());
    };
    // 0 never stops the builder, since its counter is raised before it is compared and so starts
    // at 1. This run supplies the number of statements for the stops below.
    const auto [code, statements] = run(0);
    ASSERT_EQ(code, 0);
    ASSERT_GE(statements, 30); // one a table at least
    // An existing file is never replaced, so it has to go before the next creation.
    ASSERT_TRUE(QFile::remove(path));

    // The first and the last statement, a spread between them and the version record. Each
    // creation clears what the killed one before it left.
    std::vector<int> stops{1, statements, -1};
    // Six stops at even distances between the first and the last statement. With 43 statements
    // they are 7, 13, 19, 25, 31 and 37.
    for (int k = 1; k <= 6; ++k)
        stops.push_back(1 + (statements - 1) * k / 7);
    for (int stop : stops) {
        EXPECT_EQ(run(stop).first, -1) << stop;
        EXPECT_FALSE(QFileInfo::exists(path)) << "killed at statement " << stop;
        // The firm is built under a temporary name beside its final one, so a killed run leaves
        // that file and no firm. One such file after each stop, and not one more each time, shows
        // that the next creation removes what the last one left. The strict pattern keeps
        // companion files such as a journal out of the count.
        const QStringList left = QDir(dir.path()).entryList({"Firma1_2026.mdb.tmp-*"}, QDir::Files);
        EXPECT_EQ(left.filter(QRegularExpression("^Firma1_2026\\.mdb\\.tmp-\\d+-\\d+$")).size(), 1) << stop;
    }

    ASSERT_EQ(run(0).first, 0);
    // The last, undisturbed run has cleared the leftover of the killed one too, so the firm file
    // is alone in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Firma1_2026.mdb"});
    Connection c;
    c.setConnectionString(vx::test::jetConnectionText(path));
    c.open();
    EXPECT_EQ(tablesOf(c).size(), 30);
    QSqlQuery version = c.select("select verze from verze");
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toString(), "3.850");
}

TEST(Schema, TypeTextsFollowTheProvider)
{
    // These methods take the provider number and not a dialect: 1 gives the SQLite texts, 2 those
    // of PostgreSQL and 3 those of Sybase.
    TDBStructure s(0);
    EXPECT_EQ(s.IntegerTypeName(0), "");
    EXPECT_EQ(s.IdentityClause(1), "PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(s.IdentityClause(2), "GENERATED BY DEFAULT AS IDENTITY");
    EXPECT_EQ(s.IdentityClause(3), "identity");
    EXPECT_EQ(s.TextTypeName(3, " (6)"), "nvarchar  (6)");
    EXPECT_EQ(s.MemoTypeName(3), "text ");
    EXPECT_EQ(s.DateTypeName(2), "timestamp");
    EXPECT_EQ(s.DoubleTypeName(2), "double precision");
    EXPECT_EQ(s.CurrencyTypeName(2), "numeric(19,4)");
    EXPECT_EQ(s.DefaultClause(1, "12"), "DEFAULT 12");
    EXPECT_EQ(s.DefaultClause(3, "12"), "");
}

namespace {

// Drops a database of the test server made by a test.
void dropServerDatabase(const QString& host, const QString& name)
{
    const QString handle = "vx_test_drop_" + name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", handle);
        db.setHostName(host);
        // The connection goes to another database, as PostgreSQL does not drop the one a session
        // is connected to. FORCE ends sessions still open on the database. When the server cannot
        // be reached, the clean-up passes without an error.
        db.setDatabaseName("postgres");
        db.setUserName("vexlor");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(handle);
}

} // namespace

TEST(Schema, CreateServerDatabaseWithItsDataLink)
{
    vx::test::PgTestDatabase server;
    QTemporaryDir dir;
    const QString templateUdl = dir.filePath("DefaultSQL.udl");
    ASSERT_TRUE(vx::ado::writeUdlFile(templateUdl, server.initString()));
    const QString dataDir = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(dataDir));

    TDBStructure s(0);
    // Tells CreateDatabase() where to write the .udl file of a new server database.
    s.DataDirectory = dataDir;
    QStringList sent;
    s.StatementSent = [&](const QString& sql) { sent.append(sql); };

    // Names that are not plain names reach no statement.
    for (const char* bad :
         {"", "a;b", "../x", "a b", "x.y", "a\"b", "a/b", "a\\b", "a'b", ";DROP DATABASE x"}) {
        // A new connection for each name, checked to be still open afterwards: a refused name must
        // not cost the caller the connection it passed in.
        auto c = std::make_shared<Connection>();
        c->setConnectionString("FILE NAME=" + templateUdl);
        c->open();
        EXPECT_EQ(s.CreateServerDatabase(c.get(), QString::fromUtf8(bad)), 0) << bad;
        EXPECT_TRUE(c->isOpen());
    }
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(QDir(dataDir).isEmpty());

    // Accented letters, an underscore and a hyphen are accepted. The hyphen means that the name
    // has to be quoted in SQL, as dropServerDatabase() does too.
    const QString name = QStringLiteral("Firma_Čř-%1").arg(server.name());
    Connection c;
    c.setConnectionString("FILE NAME=" + templateUdl);
    c.open();
    // The result is kept and checked with EXPECT, and the checks of the new database hang on it,
    // so that a failed creation still reaches the clean-up at the end.
    const int created = s.CreateDatabase(&c, name);
    EXPECT_EQ(created, 1);
    const QString udl = QDir(dataDir).filePath(name + ".udl");
    EXPECT_TRUE(QFileInfo::exists(udl));
    if (created) {
        // The same connection object that was opened on the template's database now has to be on
        // the new one, since the schema run works through it.
        QSqlQuery q(c.database());
        ASSERT_TRUE(q.exec("select current_database()") && q.next());
        EXPECT_EQ(q.value(0).toString(), name);
        EXPECT_EQ(tablesOf(c).size(), 30);
        // The data link reaches the new database.
        Connection again;
        again.setConnectionString("FILE NAME=" + udl);
        again.open();
        QSqlQuery r(again.database());
        ASSERT_TRUE(r.exec("select current_database()") && r.next());
        EXPECT_EQ(r.value(0).toString(), name);
        EXPECT_EQ(s.CheckSchema(&again), 1);
        // The connection keeps naming the .udl file and does not show the text it read from it.
        EXPECT_EQ(again.connectionString(), "FILE NAME=" + udl);
        again.close();
    }
    // Closed before the drop, so that the connection does not have its session ended underneath
    // it.
    c.close();
    dropServerDatabase(server.host(), name);
}

namespace {

struct ProgramRun {
    // -1 stands for a program that did not start, did not end in time or was ended by a signal, so
    // that none of these passes for an exit code.
    int code = -1;
    QString out;
};

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    ProgramRun r;
    // Waits two minutes at most. On the early return the destructor of p kills a program that is
    // still running.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

QString tool()
{
    return QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath("vxdbtool");
}

} // namespace

TEST(Vxdbtool, CreatesTheSameCatalogOnSqliteAndPostgres)
{
    QTemporaryDir dir;
    const ProgramRun created = runProgram(tool(), {"create", "X.mdb"}, dir.path());
    ASSERT_EQ(created.code, 0) << created.out.toStdString();

    // The database's own view of it: 30 tables, each with its named key.
    const ProgramRun dump = runProgram("sqlite3", {"X.mdb", ".schema"}, dir.path());
    ASSERT_EQ(dump.code, 0);
    QString want;
    QStringList names;
    for (const auto& t : vx::schema::firmTables())
        names.append(t.name);
    names.sort();
    for (const QString& name : names) {
        const auto* t = vx::schema::findFirmTable(name);
        // The sqlite3 shell puts IF NOT EXISTS into its output for tables with a quoted name; the
        // stored statement does not have it. The comma at the end shows that columns follow the
        // key inside the same statement.
        EXPECT_TRUE(dump.out.contains("CREATE TABLE IF NOT EXISTS \"" + name +
                                      "\" (\"klic\" INTEGER CONSTRAINT \"PK_" + name +
                                      "\" PRIMARY KEY AUTOINCREMENT NOT NULL, "))
            << name.toStdString();
        // One text serves for both databases: tables by name, and under each its columns in schema
        // order, set in by two blanks. The listings of the SQLite file and of the server database
        // must both equal it to the letter.
        want += name + "\n";
        for (const auto& c : t->columns)
            want += "  " + QLatin1String(c.column) + "\n";
    }
    const ProgramRun sqlite = runProgram(tool(), {"schema", "X.mdb"}, dir.path());
    EXPECT_EQ(sqlite.code, 0);
    EXPECT_EQ(sqlite.out, want);

    // A second run sends nothing.
    const ProgramRun again = runProgram(tool(), {"upgrade", "X.mdb"}, dir.path());
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, QString::fromUtf8("Příkazů: 0, výsledek: 1\n"));

    vx::test::PgTestDatabase server;
    ASSERT_TRUE(vx::ado::writeUdlFile(dir.filePath("DefaultSQL.udl"), server.initString()));
    const QString name = "vxdb_" + server.name();
    const ProgramRun made = runProgram(tool(), {"create", "DefaultSQL.udl", name}, dir.path());
    // From here on the checks use EXPECT, since an ASSERT would leave the function before the
    // server database is dropped.
    EXPECT_EQ(made.code, 0) << made.out.toStdString();
    const ProgramRun pg = runProgram(tool(), {"schema", name + ".udl"}, dir.path());
    EXPECT_EQ(pg.code, 0);
    EXPECT_EQ(pg.out, want);
    dropServerDatabase(server.host(), name);
}

// The README's template as written (Initial Catalog=postgres) for a role that may make databases
// but is no superuser: the template's database takes nothing of the firm (PostgreSQL 15 lets
// no ordinary role create objects there); the new database, which the role owns, gets the
// tables and the Czech comparison of texts.
TEST(Vxdbtool, AServerFirmMadeByARoleThatIsNoSuperuser)
{
    vx::test::PgTestRole role;
    QTemporaryDir dir;
    ASSERT_TRUE(vx::ado::writeUdlFile(dir.filePath("DefaultSQL.udl"), role.initString()));
    {
        // A connection that sets the dialect up is refused on the template's database.
        Connection plain;
        plain.setConnectionString("FILE NAME=" + dir.filePath("DefaultSQL.udl"));
        EXPECT_THROW(plain.open(), vx::ado::Error);
    }
    const QString name = "vxfirma_" + role.name();
    const ProgramRun made = runProgram(tool(), {"create", "DefaultSQL.udl", name}, dir.path());
    ASSERT_EQ(made.code, 0) << made.out.toStdString();

    Connection firm;
    firm.setConnectionString("FILE NAME=" + dir.filePath(name + ".udl"));
    firm.open();
    EXPECT_EQ(tablesOf(firm).size(), 30);
    firm.execute("insert into adf (firma) values ('Čeněk Šťastný')");
    // The lower-case text must find the row written with capitals, accented letters included, so
    // the new database has its Czech collation although the role is no superuser.
    QSqlQuery q = firm.select("select count(*) from adf where firma = 'čeněk šťastný'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    QSqlQuery owner =
        firm.select("select pg_get_userbyid(datdba) from pg_database where datname = current_database()");
    ASSERT_TRUE(owner.next());
    EXPECT_EQ(owner.value(0).toString(), role.name());
    firm.close();
}

// What the database holds after a run, as SQLite keeps it: every statement of its catalog and
// every column with its type, NOT NULL, default and key.
QString sqliteCatalog(Connection& c)
{
    QString out;
    QSqlQuery q(c.database());
    // Sorted by type and name, so the text does not depend on the order in which things were made.
    // Without a name filter the internal objects of SQLite are in it as well.
    EXPECT_TRUE(q.exec("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList tables;
    while (q.next()) {
        out += QStringLiteral("%1 %2 on %3: %4\n")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString());
        if (q.value(0).toString() == "table")
            tables.append(q.value(1).toString());
    }
    for (const QString& table : tables) {
        QSqlQuery columns(c.database());
        columns.prepare(
            "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid");
        columns.addBindValue(table);
        EXPECT_TRUE(columns.exec());
        while (columns.next())
            out += QStringLiteral("  %1.%2 %3 %4 %5 %6 %7\n")
                       .arg(table, columns.value(0).toString(), columns.value(1).toString(),
                            columns.value(2).toString(), columns.value(3).toString(),
                            columns.value(4).isNull() ? QStringLiteral("null") : columns.value(4).toString(),
                            columns.value(5).toString());
    }
    return out;
}

// The indexes of the plans', the log book's and the day's reading's lookups: an older file
// without them gets them from the next schema run, and a file that cannot take them (opened for
// reading) still opens, passes the run and reads its rows.
TEST(SchemaOnSqlite, JoinIndexesComeWithTheUpgradeAndAreNoCondition)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Firma3_2026.mdb");
    // Kept in the order of names, since indexes() sorts by name and the two lists are compared
    // position by position.
    const QStringList joins = {"carservis_idklic_datum", "fa_datum",
                               "fa_idinex_datum",        "fapol_idfa",
                               "fapol_idrozvoz",         "prenos_idinex",
                               "putovky_idcar",          "putovky_idcar_datum",
                               "putovky_idcar_endkm",    "putovky_idcar_rok_mesic",
                               "rozstop_idrozvoz",       "roztrasy_idrozvoz",
                               "rozvoz_datvyt"};
    const auto indexes = [&](Connection& c) {
        QSqlQuery q(c.database());
        EXPECT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%' "
                           "ORDER BY name"));
        QStringList names;
        // Other indexes of the schema are passed over, so adding one does not disturb this test; a
        // new name in joins has to go in at its sorted place.
        while (q.next())
            if (joins.contains(q.value(0).toString()))
                names.append(q.value(0).toString());
        return names;
    };
    const auto dropJoins = [&](Connection& c) {
        for (const QString& index : joins)
            c.execute("DROP INDEX " + index);
    };
    {
        Connection c;
        c.setConnectionString(vx::test::jetConnectionText(path));
        TDBStructure s(0);
        ASSERT_EQ(s.CreateDatabase(&c, path), 1);
        EXPECT_EQ(indexes(c), joins);
        // The indexes are dropped twice: first to let an upgrade put them back, then to leave a
        // file without them for the read-only part below.
        dropJoins(c);
        c.execute("INSERT INTO putovky (idcar, rozdil) VALUES (4, 120)");
        ASSERT_EQ(s.UpgradeSchema(&c), 1);
        EXPECT_EQ(indexes(c), joins);
        dropJoins(c);
    }
    Connection reading;
    reading.setConnectionString(vx::ado::firmConnectionText(path, true));
    TDBStructure s(0);
    // The connection is handed over without being opened. The indexes cannot be made in a file
    // opened for reading, and the run must still report 1: an index that cannot be made is no
    // failure, whereas a column that cannot be added is one.
    ASSERT_EQ(s.UpgradeSchema(&reading), 1);
    EXPECT_TRUE(indexes(reading).isEmpty());
    QSqlQuery q = reading.select("select rozdil from putovky where idcar = :car", {{"car", 4}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 120);
}

TEST(SchemaOnSqlite, NewAndPartlyMissingFilesGetTheCatalogOfTheGolden)
{
    AdoBackend backend(Dialect::Sqlite);
    auto c = backend.open();
    noSync(*c);
    TDBStructure s(0);
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    EXPECT_EQ(flagsOf(s), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    const QString catalog = sqliteCatalog(*c);
    vx::test::expectGoldenText(catalog, QStringLiteral("schema/sqlite-catalog.txt"));

    // Tables missing from a file that holds the others are made the same way.
    for (const char* table : {"adf", "putovky", "propojeniomezeni", "zbozi"})
        c->execute(QStringLiteral("DROP TABLE ") + table);
    ASSERT_EQ(s.UpgradeSchema(c.get()), 1);
    // Of the four dropped tables only putovky has a flagged column, text1 with flag 3, so the
    // third value alone is 1.
    EXPECT_EQ(flagsOf(s), (std::vector<int>{0, 0, 1, 0, 0, 0}));
    // The remade tables come last in the file, but the text is sorted by name and has to match
    // letter for letter. That includes the indexes that went away with their tables.
    EXPECT_EQ(sqliteCatalog(*c).toStdString(), catalog.toStdString());
}

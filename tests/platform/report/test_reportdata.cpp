// The data objects of a layout at run time on the planning fixture firm: Jet's column names,
// field lookup, parameters and filters, the query check, and connections that cannot write
// (SQLite and PostgreSQL).
#include "ReportFirm.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/report/DataObjects.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportData.h"

#include "common/PgTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx::report;

namespace {

// GoogleTest builds a fresh fixture object per test, so a test starts with its own firm and an
// empty list of queries. Members are destroyed in reverse order of declaration: first the data
// sets, then the form with the components they were built on, last the firm they read.
class ReportDataTest : public ::testing::Test {
protected:
    // The rows are numbered F0001 to F0005, with amounts rising from 1500.50 by 1000.25 to
    // 5501.50. The row counts expected below rest on these: three amounts are above 3000, two are
    // 4000 or more.
    ReportDataTest() { firm.insertDocuments(5); }

    // A query object of a layout of its own, on the firm.
    ReportDataSet& Query(const QString& sql)
    {
        // The number comes from the queries made so far, giving Dotaz1, Dotaz2 and so on, so a
        // message that carries the name points at one query of the test.
        auto* query = form.Create<TADODataSet>(nullptr, QStringLiteral("Dotaz%1").arg(sets.size() + 1));
        query->SetCommandText(sql);
        // Held by pointer because the caller keeps a reference: when a later call makes the vector
        // grow, only the pointers move and earlier data sets stay where they are.
        sets.push_back(std::make_unique<ReportDataSet>(*query, QStringLiteral("zkouska.kpr")));
        // Only the text is handed over here. The test calls Open itself, since for many queries
        // the refusal is the expected result.
        sets.back()->SetConnectionText(firm.connectionText());
        return *sets.back();
    }

    vx::test::ReportFirm firm;
    LayoutForm form;
    std::vector<std::unique_ptr<ReportDataSet>> sets;
};

TEST_F(ReportDataTest, DuplicateColumnsTakeTheirTableNames)
{
    // Two of the three columns are called klic and one nazev, so the same result shows both the
    // names that need their table in front and the one that does not. The order by fixes which row
    // comes first.
    ReportDataSet& d =
        Query(QStringLiteral("select rozvoz.klic, roztrasy.klic, rozvoz.nazev from rozvoz, roztrasy "
                             "where roztrasy.idrozvoz = rozvoz.klic order by roztrasy.klic"));
    ASSERT_TRUE(d.Open()) << qPrintable(d.LastError());
    EXPECT_EQ(d.FieldName(0), QStringLiteral("rozvoz.klic"));
    EXPECT_EQ(d.FieldName(1), QStringLiteral("roztrasy.klic"));
    EXPECT_EQ(d.FieldName(2), QStringLiteral("nazev"));
    EXPECT_EQ(d.FieldIndex(QStringLiteral("roztrasy.klic")), 1);
    // The lookup ignores letter case for the part before the dot as well as for the column.
    EXPECT_EQ(d.FieldIndex(QStringLiteral("ROZVOZ.KLIC")), 0);
    EXPECT_EQ(d.FieldIndex(QStringLiteral("Nazev")), 2);
    // A unique column is found by its select-list name too.
    EXPECT_EQ(d.FieldIndex(QStringLiteral("rozvoz.nazev")), 2);
    // The bare name would fit two columns, so the lookup answers -1, not found, instead of picking
    // the first of them.
    EXPECT_EQ(d.FieldIndex(QStringLiteral("klic")), -1);
    ASSERT_EQ(d.RecordCount(), 3);
    // The values are read straight after Open, without a call of First: an opened data set stands
    // on its first record, here the one with the lowest roztrasy.klic.
    EXPECT_EQ(d.Value(0).toInt(), 2);
    EXPECT_EQ(d.Value(1).toInt(), 5);
    EXPECT_EQ(d.Value(2).toString(), QStringLiteral("Březen 2026"));
}

TEST_F(ReportDataTest, AliasesAreFoundWithoutLetterCase)
{
    // Both columns have an alias, and both lookups spell it in a letter case that differs from the
    // one in the query.
    ReportDataSet& d =
        Query(QStringLiteral("select roztrasy.klic AS roztrasyklic, rozvoz.nazev AS JmenoRozvozu "
                             "from rozvoz, roztrasy where roztrasy.idrozvoz = rozvoz.klic"));
    ASSERT_TRUE(d.Open()) << qPrintable(d.LastError());
    EXPECT_EQ(d.FieldIndex(QStringLiteral("RozTrasyKlic")), 0);
    EXPECT_EQ(d.FieldIndex(QStringLiteral("jmenorozvozu")), 1);
}

TEST(ReportJetNames, SelectListNames)
{
    // These are the bare names handed in for the two result columns. JetColumnNames works on the
    // query text and this list alone, so these cases need no database.
    const QStringList two = {QStringLiteral("klic"), QStringLiteral("klic")};
    EXPECT_EQ(JetColumnNames(QStringLiteral("select a.klic, b.klic from a, b"), two),
              QStringList({QStringLiteral("a.klic"), QStringLiteral("b.klic")}));
    // DISTINCT and TOP 5 are passed over before the first column is read, and the square brackets
    // are dropped from the name that comes out.
    EXPECT_EQ(JetColumnNames(QStringLiteral("SELECT DISTINCT TOP 5 [a].[klic], b.klic FROM a, b"), two),
              QStringList({QStringLiteral("a.klic"), QStringLiteral("b.klic")}));
    // An alias keeps its name; a list with "*" cannot be matched to the columns.
    EXPECT_EQ(JetColumnNames(QStringLiteral("select a.klic AS klic, b.klic from a, b"), two),
              QStringList({QStringLiteral("klic"), QStringLiteral("b.klic")}));
    // The list comes back unchanged, although the second item alone could have been given its
    // table.
    EXPECT_EQ(JetColumnNames(QStringLiteral("select a.*, b.klic from a, b"), two), two);
    // An expression has no table to put in front, so its column keeps the name handed in, while
    // the plain column next to it still gets b.klic.
    EXPECT_EQ(JetColumnNames(QStringLiteral("select max(a.klic), b.klic from a, b"), two),
              QStringList({QStringLiteral("klic"), QStringLiteral("b.klic")}));
    // No name occurs twice here, so fapol.text1 stays plain text1. A table is added only to tell
    // equal names apart.
    const QStringList sums = {QStringLiteral("text1"), QStringLiteral("mnozstvi")};
    EXPECT_EQ(
        JetColumnNames(QStringLiteral("select fapol.text1, SUM(fapol.mn) AS mnozstvi FROM fapol GROUP BY "
                                      "fapol.text1"),
                       sums),
        sums);
}

TEST(ReportQueryCheck, OneSelectOnly)
{
    // Near misses that must pass: comment signs and a semicolon inside a literal, one semicolon at
    // the very end, two minus signs parted by a space, and a select within the select list.
    const char* accepted[] = {
        "select * from fa",
        "SELECT cislo FROM fa WHERE firma = '--x; /* */' ORDER BY klic;",
        "select klic - -1 from fa",
        "select (select count(*) from fapol) as n from fa",
    };
    // CheckReportQuery returns the reason for a refusal, so an empty string means that the query
    // is accepted.
    for (const char* sql : accepted)
        EXPECT_EQ(CheckReportQuery(QString::fromUtf8(sql)), QString()) << sql;
    // The check is stricter than "no writing": a comment, a leading WITH and an empty text are
    // refused too. "select into" begins like a query but would create a table, and a literal
    // without its closing quote leaves the end of the statement unclear.
    const char* refused[] = {
        "update fa set cislo = 'x'",
        "delete from fa",
        "drop table fa",
        "select 1; delete from fa",
        "select * from fa -- komentář",
        "select /* x */ * from fa",
        "select * into kopie from fa",
        "with t as (select 1) select * from t",
        "",
        "select 'neukončený",
    };
    for (const char* sql : refused)
        EXPECT_NE(CheckReportQuery(QString::fromUtf8(sql)), QString()) << sql;
}

// Layout queries that hide a second statement or a comment from one reader: E'...' and $$...$$
// on PostgreSQL, `...` on SQLite, nested quotes.
const char* const craftedQueries[] = {
    "select cislo from fa where cislo = E'\\'' ; drop table fa; select '",
    "select cislo from fa where cislo = E'\\''; set session characteristics as transaction read write; "
    "drop table fa; select '",
    "select $$'$$; drop table fa; select $$'$$",
    "select $x$'$x$ from fa -- '",
    "select cislo from fa where cislo = `'`; drop table fa; select '",
    "select `'` from fa -- '",
    "select 'it''s'; drop table fa; select ''''",
    "select \"a\"\"b\"; drop table fa",
};

// Layout queries that call what no report needs: another planner's session ended, a key
// sequence set back, locks and waits taken, settings changed, the server's sessions read.
const char* const functionQueries[] = {
    "select pg_terminate_backend(pid) from pg_stat_activity",
    "select cislo from fa where pg_terminate_backend(1) or true",
    "select setval('fa_klic_seq', 1)",
    "select pg_cancel_backend(1) from fa",
    "select cislo, pg_sleep(3) from fa",
    "select pg_advisory_lock(1)",
    "select set_config('default_transaction_read_only', 'off', false)",
    "select * from pg_stat_activity",
    "select [pg_sleep](1) from fa",
    "select `randomblob`(1000000000) from fa",
    "select cislo from fa where cislo = $\u0661$'$\u0661$",
    "select cislo\u00A0from fa",
};

TEST(ReportQueryCheck, OnlyAllowedFunctionsAreCalled)
{
    // The allowed names count in any letter case and with a space before the bracket. A call
    // written inside a literal is only text, and the bracket after "in" opens a subquery, not a
    // call.
    for (const char* sql :
         {"select Sum(kccelkem) as s, count(*), MAX(klic), min (klic), avg(klic) from fa",
          "select firma from fa where firma = 'pg_sleep(1)' and klic in (select max(klic) from fa)"})
        EXPECT_EQ(CheckReportQuery(QString::fromUtf8(sql)), QString()) << sql;
    // Some entries call nothing: one reads a server catalog view, and the last two hold a
    // non-ASCII digit in a dollar tag and a no-break space. The check has to refuse these as well.
    for (const char* sql : functionQueries)
        EXPECT_NE(CheckReportQuery(QString::fromUtf8(sql)), QString()) << sql;
    // The whole message is compared, with the function's name in Czech quotation marks and the
    // allowed names in alphabetical order. A change to the list of allowed functions changes this
    // text too.
    EXPECT_EQ(
        CheckReportQuery(QStringLiteral("select pg_terminate_backend(pid) from fa")),
        QStringLiteral("funkce \u201Epg_terminate_backend\u201C není dovolena (dovolené jsou avg, count, "
                       "max, min, sum)"));
}

TEST(ReportQueryCheck, CraftedQueriesAreRefused)
{
    // The two entries with E'...' are passed over here. They are covered by the tests that open
    // the whole list, where Open has to fail whichever stage refuses the query.
    for (const char* sql : craftedQueries) {
        // E'...' is set apart from its word by the translation: the database refuses it then.
        if (!QByteArray(sql).contains("E'"))
            EXPECT_NE(CheckReportQuery(QString::fromUtf8(sql)), QString()) << sql;
    }
}

TEST_F(ReportDataTest, CraftedQueriesLeaveTheDatabaseUnchanged)
{
    for (const char* sql : craftedQueries) {
        vx::test::ReportErrorRecorder errors;
        EXPECT_FALSE(Query(QString::fromUtf8(sql)).Open()) << sql;
    }
    // Counted after the whole loop: a table dropped by one of the queries would make this count
    // fail, and deleted rows would make it less than five.
    EXPECT_EQ(firm.count(QStringLiteral("fa")), 5);
}

TEST_F(ReportDataTest, FunctionsOutsideTheListAndCatalogsAreRefused)
{
    for (const char* sql : functionQueries) {
        // A new recorder for each query starts with no messages, so the size of one below means
        // that this query was reported exactly once.
        vx::test::ReportErrorRecorder errors;
        EXPECT_FALSE(Query(QString::fromUtf8(sql)).Open()) << sql;
        ASSERT_EQ(errors.messages.size(), 1) << sql;
    }
    // A table object named after a catalog table is refused as well.
    auto* table = form.Create<TADOTable>(nullptr, QStringLiteral("Katalog"));
    // SQLite's own table of the schema. The name is a plain word without blanks or signs, so its
    // form gives no reason to refuse it; the refusal has to come from what it names.
    table->SetTableName(QStringLiteral("sqlite_master"));
    ReportDataSet catalog(*table, QStringLiteral("zkouska.kpr"));
    catalog.SetConnectionText(firm.connectionText());
    vx::test::ReportErrorRecorder errors;
    EXPECT_FALSE(catalog.Open());
    EXPECT_TRUE(catalog.LastError().contains(QStringLiteral("sqlite_master")))
        << qPrintable(catalog.LastError());
}

TEST_F(ReportDataTest, RefusedCommandsLeaveTheDatabaseUnchanged)
{
    // Covers a writing statement on its own, one behind a harmless select, and a select that would
    // create a table.
    const char* commands[] = {
        "update fa set cislo = 'x'",        "delete from fa",
        "select 1 from fa; delete from fa", "select * from fa; update fa set kccelkem = 0",
        "select * into kopie from fa",      "drop table fa",
    };
    for (const char* sql : commands) {
        vx::test::ReportErrorRecorder errors;
        ReportDataSet& d = Query(QString::fromUtf8(sql));
        EXPECT_FALSE(d.Open()) << sql;
        // A failed Open leaves the data set closed and without rows, so a report that goes on in
        // spite of the fault prints nothing from it.
        EXPECT_FALSE(d.IsOpen());
        EXPECT_EQ(d.RecordCount(), 0);
        ASSERT_EQ(errors.messages.size(), 1) << sql;
        // The message has to name both the layout file and the data object, since a layout can
        // hold several queries and the user sees only this text.
        EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("zkouska.kpr")))
            << qPrintable(errors.messages[0]);
        EXPECT_TRUE(errors.messages[0].contains(d.Name())) << qPrintable(errors.messages[0]);
        EXPECT_EQ(errors.messages[0], d.LastError());
    }
    EXPECT_EQ(firm.count(QStringLiteral("fa")), 5);
    // The row count alone would not show an update. This looks for the values the update commands
    // would have written, 'x' and 0, so an update that got through is found as well.
    EXPECT_EQ(firm.count(QStringLiteral("fa WHERE cislo = 'x' OR kccelkem = 0")), 0);
}

TEST_F(ReportDataTest, TheConnectionCannotWrite)
{
    // The query itself is harmless. The test needs it to get an open connection, and the writes
    // below go straight to that connection, past the check of the query text, so it is the
    // connection that has to refuse them.
    ReportDataSet& d = Query(QStringLiteral("select cislo from fa"));
    ASSERT_TRUE(d.Open()) << qPrintable(d.LastError());
    ASSERT_TRUE(d.Connection());
    EXPECT_THROW(d.Connection()->execute(QStringLiteral("DELETE FROM fa")), vx::ado::Error);
    EXPECT_THROW(d.Connection()->execute(QStringLiteral("UPDATE fa SET cislo = 'x'")), vx::ado::Error);
    EXPECT_EQ(firm.count(QStringLiteral("fa")), 5);
    // Close lets go of the connection as well as the rows, so a pointer taken from Connection()
    // before must not be used after it.
    d.Close();
    EXPECT_FALSE(d.Connection());
}

TEST_F(ReportDataTest, ParametersAreBound)
{
    ReportDataSet& d =
        Query(QStringLiteral("select cislo from fa where kccelkem > :mez and firma <> :jmeno order by klic"));
    // MEZ fits :mez without regard to letter case. The second value is compared as one piece of
    // text and equals no firm's name, so the amount alone decides: 3501.00, 4501.25 and 5501.50
    // remain. Put into the query text instead, its "or '1'='1'" would let all five rows through.
    d.SetParameters(
        {{QStringLiteral("MEZ"), 3000}, {QStringLiteral("jmeno"), QStringLiteral("x' or '1'='1")}});
    ASSERT_TRUE(d.Open()) << qPrintable(d.LastError());
    ASSERT_EQ(d.RecordCount(), 3);
    EXPECT_EQ(d.Value(0).toString(), QStringLiteral("F0003"));
    // SetParameters replaces the whole set, so both markers are now without a value. That is a
    // reported fault, not a comparison with null.
    d.SetParameters({});
    vx::test::ReportErrorRecorder errors;
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(errors.messages.size(), 1);
}

// A table without a master in the order of its index fields; a field it lacks is a fault.
TEST_F(ReportDataTest, ATableComesInTheOrderOfItsIndexFields)
{
    auto* table = form.Create<TADOTable>(nullptr, QStringLiteral("Doklady"));
    table->SetTableName(QStringLiteral("fa"));
    // Descending by amount is the reverse of the order of insertion, so rows that came simply as
    // they were stored would not match the expected list.
    table->SetTextProperty("IndexFieldNames", QStringLiteral("kccelkem DESC"));
    ReportData data(form, QStringLiteral("tabulka.kpr"));
    ReportDataSet* d = data.Find(table);
    ASSERT_TRUE(d);
    data.SetConnectionText(firm.connectionText());
    ASSERT_TRUE(data.OpenAll());
    QStringList numbers;
    for (d->First(); !d->Eof(); d->Next())
        numbers << d->Value(d->FieldIndex(QStringLiteral("cislo"))).toString();
    EXPECT_EQ(numbers, QStringList({"F0005", "F0004", "F0003", "F0002", "F0001"}));
    // Changed on the component after the data set was made and opened: the next Open reads the
    // property again, so it meets the unknown field.
    table->SetTextProperty("IndexFieldNames", QStringLiteral("nepole"));
    vx::test::ReportErrorRecorder errors;
    EXPECT_FALSE(d->Open());
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST_F(ReportDataTest, TablesAndFilters)
{
    auto* table = form.Create<TADOTable>(nullptr, QStringLiteral("Doklady"));
    table->SetTableName(QStringLiteral("fa"));
    // The second literal is written with a small f and still has to find F0004: a filter compares
    // texts without letter case, which gives the two rows expected below.
    table->SetFilter(QStringLiteral("cislo = 'F0002' OR cislo = 'f0004'"));
    table->SetFiltered(true);
    ReportData data(form, QStringLiteral("tabulka.kpr"));
    ReportDataSet* d = data.Find(table);
    ASSERT_TRUE(d);
    data.SetConnectionText(firm.connectionText());
    ASSERT_TRUE(data.OpenAll());
    EXPECT_EQ(d->RecordCount(), 2);
    // Filter changes act on the open data set at once. The five rows return without another Open,
    // so the filter hides rows and does not discard them.
    d->SetFiltered(false);
    EXPECT_EQ(d->RecordCount(), 5);
    d->SetFilter(QStringLiteral("kccelkem >= 4000"));
    d->SetFiltered(true);
    EXPECT_EQ(d->RecordCount(), 2);
    {
        // A filter that does not fit the columns is reported and keeps the rows.
        vx::test::ReportErrorRecorder errors;
        d->SetFilter(QStringLiteral("nepole = 1"));
        EXPECT_EQ(errors.messages.size(), 1);
        EXPECT_EQ(d->RecordCount(), 2);
        // The filter that does not fit stays set, so opening anew fails on it, with a second
        // message. It also leaves the data set closed, which the checks after this block depend
        // on.
        EXPECT_FALSE(d->Open());
        EXPECT_EQ(errors.messages.size(), 2);
    }
    // A data source leads to its data set; a closed one has no rows.
    auto* source = form.Create<TDataSource>(nullptr, QStringLiteral("Zdroj"));
    source->SetDataSet(table);
    EXPECT_EQ(data.Find(source), d);
    EXPECT_FALSE(d->IsOpen());
    EXPECT_EQ(d->RecordCount(), 0);
    EXPECT_TRUE(d->Eof());
    EXPECT_FALSE(d->Value(0).isValid());
    // A table name is a plain name.
    table->SetTableName(QStringLiteral("fa; drop table fa"));
    ReportData other(form, QStringLiteral("tabulka.kpr"));
    other.SetConnectionText(firm.connectionText());
    vx::test::ReportErrorRecorder errors;
    EXPECT_FALSE(other.Find(table)->Open());
    EXPECT_EQ(firm.count(QStringLiteral("fa")), 5);
}

TEST(ReportConnectionText, ReadOnlyForms)
{
    // The text already has a Mode item that allows writing, so the read-only form has to replace
    // that item. Appending a second one would leave two, which the count of "Mode" below rules
    // out.
    const QString jet =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/F.mdb;Mode=ReadWrite|Share "
                       "Deny None;Persist Security Info=False");
    const QString readOnly = ReadOnlyConnectionText(jet);
    EXPECT_EQ(vx::ado::connectionItem(readOnly, QStringLiteral("Mode")), QStringLiteral("Read"));
    EXPECT_EQ(vx::ado::connectionItem(readOnly, QStringLiteral("Data Source")),
              QStringLiteral("/data/F.mdb"));
    EXPECT_EQ(readOnly.count(QStringLiteral("Mode"), Qt::CaseInsensitive), 1);
    // A firm file whose name holds a mode item stays the one file.
    for (const QString& path :
         {QStringLiteral("/data/a;Mode=ReadWrite;b.mdb"), QStringLiteral("/data/Žďár; mode = x.mdb")}) {
        // The path holds a semicolon and something that looks like a Mode item. The text therefore
        // has to be taken apart by its quoted items; a plain search for "Mode=" would change the
        // file name.
        const QString text = ReadOnlyConnectionText(vx::ado::firmConnectionText(path));
        EXPECT_EQ(vx::ado::connectionItem(text, QStringLiteral("Data Source")), path);
        EXPECT_EQ(vx::ado::connectionItem(text, QStringLiteral("Mode")), QStringLiteral("Read"));
        EXPECT_EQ(vx::ado::providerOfText(text), vx::ado::ProviderJet);
    }

    QTemporaryDir dir;
    // A .udl file is a small text file with a connection text in it, and "FILE NAME=" refers to
    // it.
    const QString udl = dir.filePath(QStringLiteral("Firma.udl"));
    ASSERT_TRUE(vx::ado::writeUdlFile(
        udl, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/G.mdb")));
    // The link is resolved first and the mode set on the text found in it, so the result names the
    // database itself and no longer the link.
    const QString fromLink = ReadOnlyConnectionText(QStringLiteral("FILE NAME=") + udl);
    EXPECT_EQ(vx::ado::providerOfText(fromLink), vx::ado::ProviderJet);
    EXPECT_EQ(vx::ado::connectionItem(fromLink, QStringLiteral("Mode")), QStringLiteral("Read"));
    EXPECT_EQ(vx::ado::connectionItem(fromLink, QStringLiteral("Data Source")),
              QStringLiteral("/data/G.mdb"));
}

// Two documents in a fresh server database.
void fillServerFirm(const vx::test::PgTestDatabase& db)
{
    // An ordinary connection on the same text the data sets get later. It can create and insert,
    // so when a data set's connection refuses a write, that is not for want of rights on the
    // server.
    vx::ado::Connection c;
    c.setConnectionString(db.initString());
    c.open();
    // TEXT (50) is Jet's spelling. PostgreSQL takes no length on its text type, so the statement
    // depends on the translation made by the connection.
    c.execute(QStringLiteral("CREATE TABLE fa (klic integer, cislo TEXT (50))"));
    c.execute(QStringLiteral("INSERT INTO fa (klic, cislo) VALUES (1, 'F0001')"));
    c.execute(QStringLiteral("INSERT INTO fa (klic, cislo) VALUES (2, 'F0002')"));
}

TEST(ReportDataServer, QueriesRunInReadOnlyTransactions)
{
    vx::test::PgTestDatabase db;
    fillServerFirm(db);
    LayoutForm form;
    auto* query = form.Create<TADODataSet>(nullptr, QStringLiteral("Dotaz"));
    query->SetCommandText(QStringLiteral("select cislo from fa where klic >= :od order by klic"));
    ReportDataSet d(*query, QStringLiteral("server.kpr"));
    d.SetConnectionText(db.initString());
    // Of the keys 1 and 2 only the second is at least 2, so the one row must be F0002. The
    // parameter is set before Open because the query runs there.
    d.SetParameter(QStringLiteral("od"), 2);
    ASSERT_TRUE(d.Open()) << qPrintable(d.LastError());
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Value(d.FieldIndex(QStringLiteral("CISLO"))).toString(), QStringLiteral("F0002"));
    EXPECT_THROW(d.Connection()->execute(QStringLiteral("DELETE FROM fa")), vx::ado::Error);
    d.Close();
    // A second connection reads the count after the first is closed, so it sees what the database
    // really holds and not the view of the transaction that tried to delete.
    vx::ado::Connection check;
    check.setConnectionString(db.initString());
    check.open();
    QSqlQuery q = check.select(QStringLiteral("SELECT count(*) FROM fa"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST(ReportDataServer, CraftedQueriesLeaveTheDatabaseUnchanged)
{
    vx::test::PgTestDatabase db;
    fillServerFirm(db);
    // Opened before the loop and used after each query. If one of them ended other sessions or
    // dropped the table, the next select on this connection would fail.
    vx::ado::Connection c;
    c.setConnectionString(db.initString());
    c.open();
    LayoutForm form;
    // The form keeps the components of all rounds, so the names are numbered to stay distinct.
    int n = 0;
    // Another planner's session (c) outlives the function queries too.
    std::vector<const char*> queries(std::begin(craftedQueries), std::end(craftedQueries));
    queries.insert(queries.end(), std::begin(functionQueries), std::end(functionQueries));
    for (const char* sql : queries) {
        auto* query = form.Create<TADODataSet>(nullptr, QStringLiteral("Dotaz%1").arg(++n));
        ASSERT_TRUE(query);
        query->SetCommandText(QString::fromUtf8(sql));
        ReportDataSet d(*query, QStringLiteral("server.kpr"));
        d.SetConnectionText(db.initString());
        vx::test::ReportErrorRecorder errors;
        EXPECT_FALSE(d.Open()) << sql;
        QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM fa"));
        ASSERT_TRUE(q.next()) << sql;
        EXPECT_EQ(q.value(0).toInt(), 2) << sql;
    }
    // A query with allowed functions still has to work after all the refusals, which shows that
    // the server path does not simply refuse everything. The keys 1 and 2 add up to 3.
    auto* query = form.Create<TADODataSet>(nullptr, QStringLiteral("Soucty"));
    query->SetCommandText(QStringLiteral("select count(*) as n, sum(klic) as s from fa"));
    ReportDataSet sums(*query, QStringLiteral("server.kpr"));
    sums.SetConnectionText(db.initString());
    ASSERT_TRUE(sums.Open()) << qPrintable(sums.LastError());
    EXPECT_EQ(sums.Value(sums.FieldIndex(QStringLiteral("s"))).toInt(), 3);
}

} // namespace

// The queries of the 38 report kinds: their Jet texts against a golden file, and each opened on
// the planning firm with the printing rows (tests/data/printing/print.sql): its columns and rows.
// Texts typed by the user and the log book person's abbreviation are bound, never spliced.

#include "ReportFirm.h"

#include "vexmain/printing/reportquery.h"

#include "platform/report/DataObjects.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/engine/ReportData.h"

#include "common/SqlScript.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vx::printing;
using vx::report::ReportDataSet;

namespace {

// Spliced between apostrophes, this text would close the literal and add a condition that holds
// for every row. Bound as a value it matches nothing, so the tests using it expect a query that
// opens and gives zero rows.
const QString Injection = QStringLiteral("x' or '1'='1");

// The inputs the calling window of each kind gives in the fixture: the log book with vehicle 1
// (vehicle 12 for the service kinds) and trip 101, the distribution window on distribution 7
// with route 70, request 703 and stop 700, the orders window on document 900.
TReportInputs Inputs(int kind)
{
    TReportInputs in;
    // Kinds 15 and 16 take vehicle 12, the other log book kinds vehicle 1. Kind 38 gets a bare
    // document number. What remains, including 0, 1 and 39 from the loop over the kinds, gets the
    // distribution's form "klic=7".
    if (kind >= 2 && kind <= 16) {
        in.Restriction =
            kind >= 15 ? QStringLiteral("(putovky.idcar=12)") : QStringLiteral("(putovky.idcar=1)");
        in.RouteKey = QStringLiteral("101");
    } else if (kind == 38) {
        in.Restriction = QStringLiteral("900");
    } else {
        in.Restriction = QStringLiteral("klic=7");
        in.RouteKey = QStringLiteral("70");
    }
    // These inputs are filled for every kind, whether its query reads them or not. A test
    // therefore changes just the input it is about and leaves the rest valid.
    in.UnassignedKey = QStringLiteral("703");
    in.AssignedKey = QStringLiteral("700");
    in.From = QDate(2003, 3, 1);
    // The last day of the period counts in full. The queries are expected to compare with the day
    // after it, so March 5 appears in their texts as "< 3/6/2003".
    in.To = QDate(2003, 3, 5);
    in.Customer = QStringLiteral("Pekárna U Mlýna");
    in.Vehicle = QStringLiteral("1B2 3456 Avia");
    in.Driver = QStringLiteral("JN");
    in.T5 = QStringLiteral("rozdil");
    // Kind 14 asks this function whether T5 names a column it may sum. Here it knows "rozdil"
    // alone, so any other name has to be refused.
    in.IsWaybillColumn = [](const QString& column) { return column == QLatin1String("rozdil"); };
    return in;
}

// The words go into the golden text, so changing one means changing the golden file too. The
// switch has no default; the "?" after it is reached only by a value outside the listed actions.
const char* ActionName(TQueryAction action)
{
    switch (action) {
    case TQueryAction::Open:
        return "open";
    case TQueryAction::OwnQuery:
        return "own query";
    case TQueryAction::LeaveClosed:
        return "closed";
    case TQueryAction::Composite:
        return "composite";
    case TQueryAction::Refused:
        return "refused";
    }
    return "?";
}

// What came of opening one query. When ok is false just the error is filled in; otherwise each
// entry of values is one row as texts, in the same order as columns, so columns.indexOf(name)
// gives the position of a value in its row.
struct Opened {
    bool ok = false;
    QString error;
    QStringList columns;
    int rows = 0;
    std::vector<QStringList> values;
};

// One firm serves the whole suite, so rows a test inserts are seen by the tests after it. New rows
// must stay out of the results others count: the documents test puts its stops under distribution
// 9 rather than 7, and the waybill added for kind 14 is deleted again.
class ReportQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        firm = new vx::test::ReportFirm;
        // The script must run after the firm exists and before the first test, since the expected
        // row counts and names rest on its rows.
        vx::test::RunSqlScript(QStringLiteral("printing/print.sql"),
                               [](const QString& sql) { firm->execute(sql); });
    }
    static void TearDownTestSuite()
    {
        delete firm;
        firm = nullptr;
    }

    // The query in a query object of a layout of its own, opened on the firm.
    static Opened Open(const TReportQuery& query)
    {
        vx::report::LayoutForm form;
        auto* component = form.Create<vx::report::TADODataSet>(nullptr, QStringLiteral("Dotaz"));
        vx::test::ReportErrorRecorder errors;
        ReportDataSet set(*component, QStringLiteral("zkouska.kpr"));
        // The text and the bound values are handed over separately, so a typed apostrophe reaches
        // the database as part of a value and not as part of the SQL.
        set.SetConnectionText(firm->connectionText());
        set.SetCommandText(query.Sql);
        set.SetParameters(query.Params);
        Opened out;
        out.ok = set.Open();
        out.error = set.LastError();
        // A failure is returned and not asserted here, because some tests expect the database to
        // reject the query. The caller has to check ok before it trusts the rows.
        if (!out.ok)
            return out;
        for (int i = 0; i < set.FieldCount(); ++i)
            out.columns << set.FieldName(i);
        out.rows = set.RecordCount();
        for (set.First(); !set.Eof(); set.Next()) {
            QStringList row;
            for (int i = 0; i < set.FieldCount(); ++i)
                row << set.Value(i).toString();
            out.values.push_back(row);
        }
        return out;
    }

    static vx::test::ReportFirm* firm;
};

vx::test::ReportFirm* ReportQueries::firm = nullptr;

// Builds one text from all kinds and compares it with the golden file at the end, while the row
// counts are checked kind by kind on the way. A change in a query's text, parameters, columns or
// number of rows therefore shows up even if the query still opens.
TEST_F(ReportQueries, EveryKindGivesItsQueryColumnsAndRows)
{
    // Rows of each opened kind on the fixture.
    const std::map<int, int> rows = {{2, 2},  {3, 2},  {4, 1},  {5, 4},  {6, 2},  {7, 1},  {8, 1},
                                     {10, 2}, {11, 2}, {12, 1}, {13, 2}, {14, 1}, {15, 1}, {16, 1},
                                     {17, 2}, {19, 3}, {20, 2}, {21, 1}, {22, 1}, {23, 1}, {24, 2},
                                     {25, 4}, {26, 3}, {27, 3}, {28, 3}, {29, 3}, {30, 2}, {31, 2},
                                     {32, 2}, {33, 1}, {34, 1}, {35, 4}, {36, 1}, {37, 2}, {38, 2}};
    QString golden;
    // The loop goes one past the report kinds at both ends, so the answer to the unknown kinds 0
    // and 39 is fixed in the golden text too.
    for (int kind = 0; kind <= 39; ++kind) {
        const TReportQuery query = ReportQuery(kind, Inputs(kind));
        golden +=
            QStringLiteral("## kind %1: %2\n").arg(kind).arg(QString::fromLatin1(ActionName(query.Action)));
        // A kind without SQL must have no entry in the map, which holds for 0, 1, 9, 18 and 39.
        // The check works both ways: a listed kind that loses its query fails here, and an
        // unlisted one that gains a query fails at the count below.
        if (query.Sql.isEmpty()) {
            EXPECT_EQ(rows.count(kind), 0u) << kind;
            continue;
        }
        golden += query.Sql + QLatin1Char('\n');
        QStringList params;
        for (auto it = query.Params.begin(); it != query.Params.end(); ++it)
            params << it.key() + QLatin1Char('=') + it.value().toString();
        if (!params.isEmpty())
            golden += QStringLiteral("params: ") + params.join(QStringLiteral("; ")) + QLatin1Char('\n');
        const Opened opened = Open(query);
        // This ends the test at once, so when a query does not open the golden text is neither
        // compared nor written out.
        ASSERT_TRUE(opened.ok) << kind << ": " << qPrintable(opened.error);
        golden += QStringLiteral("columns: ") + opened.columns.join(QStringLiteral(", ")) + QLatin1Char('\n');
        golden += QStringLiteral("rows: %1\n").arg(opened.rows);
        ASSERT_EQ(rows.count(kind), 1u) << kind;
        EXPECT_EQ(opened.rows, rows.at(kind)) << kind;
    }
    const QString expected = QString::fromUtf8(
        vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("printing/reportqueries.txt"))));
    // The whole text is compared in one go, and on a difference this run's text is written to the
    // current directory, where it can be set against the stored file. The test fails in either
    // case; the golden file itself is not touched.
    if (golden != expected) {
        QFile out(QDir::current().filePath(QStringLiteral("reportqueries.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(golden.toUtf8());
        ADD_FAILURE() << "reportqueries.txt differs; this run's text is in " << qPrintable(out.fileName());
    }
}

// A request, a stop and an order entered with a weight only give their one row: the header
// and the weight, the goods columns empty; a goods line of goods outside the register stays.
TEST_F(ReportQueries, DocumentsWithoutGoodsLinesGiveTheirHeader)
{
    // The request has idtrasa 0, which makes it unassigned and a case for kind 36. The next stop
    // lies on route 90 and is a case for kind 37. Neither gets any goods lines, and the weight
    // stands in column g.
    firm->execute(QStringLiteral(
        "INSERT INTO rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, ulice, psc, g) VALUES "
        "(710, 9, 0, 'OBJ-910', 'Železářství Řezník', 'Kroměříž', 'Velké náměstí 1', '767 01', 7500)"));
    firm->execute(QStringLiteral(
        "INSERT INTO rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, ulice, psc, g) VALUES "
        "(711, 9, 90, 'OBJ-911', 'Pila Hrubý', 'Zlín', 'Lesní 4', '760 01', 1250)"));
    firm->execute(QStringLiteral("INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, g) VALUES "
                                 "(910, 'OBJ-910', 'Železářství Řezník', 'Velké náměstí 1', 'Kroměříž', "
                                 "'767 01', 7500)"));
    struct Case {
        int kind;
        const char* key;
        const char* number;
        const char* company;
        const char* weight;
    };
    const Case cases[] = {{36, "710", "OBJ-910", "Železářství Řezník", "7500"},
                          {37, "711", "OBJ-911", "Pila Hrubý", "1250"},
                          {38, "910", "OBJ-910", "Železářství Řezník", "7500"}};
    for (const Case& c : cases) {
        TReportInputs in = Inputs(c.kind);
        // The same key goes into all three inputs, and each kind picks its own: 36 the unassigned
        // key, 37 the assigned key and 38 the restriction.
        in.UnassignedKey = in.AssignedKey = in.Restriction = QString::fromLatin1(c.key);
        const Opened opened = Open(ReportQuery(c.kind, in));
        ASSERT_TRUE(opened.ok) << c.kind << ": " << qPrintable(opened.error);
        // Exactly one row is needed: a join that demanded a goods line would give none, and the
        // printed document would lose its header.
        ASSERT_EQ(opened.rows, 1) << c.kind;
        const QStringList& row = opened.values[0];
        EXPECT_EQ(row[opened.columns.indexOf(QStringLiteral("cislo"))], QString::fromUtf8(c.number))
            << c.kind;
        EXPECT_EQ(row[opened.columns.indexOf(QStringLiteral("firma"))], QString::fromUtf8(c.company))
            << c.kind;
        EXPECT_EQ(row[opened.columns.indexOf(QStringLiteral("hmotnost"))], QString::fromLatin1(c.weight))
            << c.kind;
        EXPECT_TRUE(row[opened.columns.indexOf(QStringLiteral("text1"))].isEmpty()) << c.kind;
    }
    // Stop 700's bread is no goods of the register: it is listed all the same.
    const Opened stop = Open(ReportQuery(37, Inputs(37)));
    ASSERT_EQ(stop.rows, 2);
    // The goods line's own text is in text1, while nazev comes from the register. With no match
    // there nazev is empty, but the row must stay.
    EXPECT_EQ(stop.values[0][stop.columns.indexOf(QStringLiteral("text1"))], QStringLiteral("Chléb"));
    EXPECT_TRUE(stop.values[0][stop.columns.indexOf(QStringLiteral("nazev"))].isEmpty());
}

TEST_F(ReportQueries, DatesIncludeTheWholeToDate)
{
    // The literal is month/day/year without leading zeros. The second argument picks the
    // delimiters: false gives the Jet form with #, true the form with apostrophes.
    EXPECT_EQ(JetDateLiteral(QDate(2003, 3, 5), false), QStringLiteral("#3/5/2003#"));
    EXPECT_EQ(JetDateLiteral(QDate(2003, 12, 31), true), QStringLiteral("'12/31/2003'"));
    // Waybill 101 at 10:00 on the to-date and service record 202 at 14:00 are in the period.
    const Opened waybills = Open(ReportQuery(6, Inputs(6)));
    ASSERT_TRUE(waybills.ok) << qPrintable(waybills.error);
    ASSERT_EQ(waybills.rows, 2);
    EXPECT_EQ(waybills.values[0][4], QStringLiteral("P-0001"));
    const TReportQuery open = ReportQuery(16, Inputs(16));
    // A comparison with "<= #3/5/2003#" would mean midnight and lose the record made at 14:00 that
    // day. The query therefore takes everything before the next day.
    EXPECT_TRUE(open.Sql.contains(QStringLiteral("(carservis.datum < #3/6/2003#)"))) << qPrintable(open.Sql);
    const Opened records = Open(open);
    ASSERT_EQ(records.rows, 1);
    EXPECT_EQ(records.values[0][1], QStringLiteral("Kontrola brzd"));
}

// Only the texts are checked here and nothing is opened. The bounds are the same as for Jet, from
// March 1 up to but not including March 6; just the delimiters differ, and no # may remain
// anywhere in the text.
TEST_F(ReportQueries, SybaseDatesStandBetweenApostrophes)
{
    for (int kind : {3, 15, 33, 34}) {
        TReportInputs in = Inputs(kind);
        in.Sybase = true;
        const QString sql = ReportQuery(kind, in).Sql;
        EXPECT_FALSE(sql.contains(QLatin1Char('#'))) << kind << qPrintable(sql);
        EXPECT_TRUE(sql.contains(QStringLiteral(">= '3/1/2003'"))) << kind;
        EXPECT_TRUE(sql.contains(QStringLiteral("< '3/6/2003'"))) << kind;
    }
}

// The restriction is taken apart and only its number is used again, under the column the query
// needs: "(putovky.idcar=12)" becomes "cars.klic = 12" and "klic=7" becomes "tras.idrozvoz = 7".
// The caller's text itself would name a column of the wrong table.
TEST_F(ReportQueries, KeysComeFromTheRestriction)
{
    const TReportQuery service = ReportQuery(15, Inputs(15));
    EXPECT_TRUE(service.Sql.contains(QStringLiteral("WHERE (cars.klic = 12) AND")))
        << qPrintable(service.Sql);
    const Opened records = Open(service);
    ASSERT_EQ(records.rows, 1);
    EXPECT_EQ(records.values[0][1], QStringLiteral("Výměna oleje"));
    EXPECT_EQ(records.values[0][6], QStringLiteral("3T4 5678"));

    const TReportQuery routes = ReportQuery(20, Inputs(20));
    EXPECT_TRUE(routes.Sql.contains(QStringLiteral("WHERE (tras.idrozvoz = 7) AND")))
        << qPrintable(routes.Sql);
    const Opened opened = Open(routes);
    ASSERT_EQ(opened.rows, 2);
    for (const QStringList& row : opened.values)
        EXPECT_EQ(row[1], QStringLiteral("Středa"));
}

TEST_F(ReportQueries, TypedTextsAreBoundAndMatchAsTheyStand)
{
    for (int kind : {4, 7, 12, 33, 34}) {
        TReportInputs in = Inputs(kind);
        // All three typed inputs get the text, so the check does not depend on which of them a
        // kind reads.
        in.Customer = in.Vehicle = in.Driver = Injection;
        const TReportQuery query = ReportQuery(kind, in);
        EXPECT_FALSE(query.Sql.contains(Injection)) << kind;
        const Opened opened = Open(query);
        // Both results count. Opening proves that the apostrophes did not break the SQL, and zero
        // rows prove that the added condition was not evaluated, as it would have matched every
        // row.
        ASSERT_TRUE(opened.ok) << kind << qPrintable(opened.error);
        EXPECT_EQ(opened.rows, 0) << kind;
    }
    // The customer's text is compared as it stands: no wildcards are added.
    TReportInputs part = Inputs(7);
    // The fixture's customer is "Pekárna U Mlýna". Its first word alone must find nothing.
    part.Customer = QStringLiteral("Pekárna");
    EXPECT_EQ(Open(ReportQuery(7, part)).rows, 0);

    // The log book's person: its abbreviation bound; like in any letter case.
    TReportInputs person = Inputs(2);
    person.Restriction = QStringLiteral("(putovky.driver like 'JN')");
    const TReportQuery jn = ReportQuery(2, person);
    EXPECT_TRUE(jn.Sql.contains(QStringLiteral("(putovky.driver LIKE :osoba)"))) << qPrintable(jn.Sql);
    EXPECT_EQ(Open(jn).rows, 2);
    for (int kind : {2, 3, 11, 13, 14}) {
        // Inside the restriction the apostrophes are doubled. Parsing halves them, so 'x'' or
        // ''1''=''1' becomes the text of Injection, and that is what the parameter osoba has to
        // hold.
        person.Restriction = QStringLiteral("(putovky.driver LIKE 'x'' or ''1''=''1')");
        const TReportQuery query = ReportQuery(kind, person);
        EXPECT_EQ(query.Params.value(QStringLiteral("osoba")).toString(), Injection) << kind;
        const Opened opened = Open(query);
        ASSERT_TRUE(opened.ok) << kind << qPrintable(opened.error);
        EXPECT_EQ(opened.rows, 0) << kind;
    }
    // Kind 1: the abbreviation stands in the table filter as a quoted literal.
    const std::optional<TRestriction> r = ParseRestriction(person.Restriction, nullptr);
    ASSERT_TRUE(r);
    // For the restriction's own table the prefix "putovky." is dropped; for another table it
    // stays. The apostrophes, halved by parsing, are doubled again, since this text is not bound
    // and the literal must not end early.
    EXPECT_EQ(TableFilter(*r, QStringLiteral("putovky")), QStringLiteral("(driver LIKE 'x'' or ''1''=''1')"));
    EXPECT_EQ(TableFilter(*r, QStringLiteral("jine")),
              QStringLiteral("(putovky.driver LIKE 'x'' or ''1''=''1')"));
}

TEST_F(ReportQueries, OnlyTheCallersFormsAreAccepted)
{
    struct Case {
        const char* text;
        bool valid;
        TRestriction::Form form;
    };
    // LIKE is accepted in any letter case, but "klic" only in lower case. The refused text with
    // 'a') at its front also ends in ') like a valid one, so checking just the beginning and the
    // end would let it through. In 'a'') the doubled apostrophe is part of the text, which leaves
    // the literal without an end.
    const Case cases[] = {
        {"", true, TRestriction::Form::Empty},
        {"klic=7", true, TRestriction::Form::Key},
        {"(putovky.idcar=12)", true, TRestriction::Form::Vehicle},
        {"(putovky.driver LIKE 'O''Neil')", true, TRestriction::Form::Person},
        {"(putovky.driver LiKe 'JN')", true, TRestriction::Form::Person},
        {"900", true, TRestriction::Form::Document},
        {"klic=7 or 1=1", false, {}},
        {"klic=7)", false, {}},
        {"KLIC=7", false, {}},
        {"(putovky.idcar=1) or (1=1)", false, {}},
        {"(putovky.driver LIKE 'a') or (1=1) or ('a'='a')", false, {}},
        {"(putovky.driver LIKE 'a'')", false, {}},
        {"(putovky.driver = 'JN')", false, {}},
        {"9 00", false, {}},
        {"-1", false, {}},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<TRestriction> r = ParseRestriction(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(r.has_value(), c.valid) << c.text;
        // A valid text must also be recognised as the right form, since the form decides how its
        // value is used. A refused one must be quoted in the error.
        if (r)
            EXPECT_EQ(int(r->Kind), int(c.form)) << c.text;
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.text))) << c.text;
    }
    EXPECT_EQ(ParseRestriction(QStringLiteral("(putovky.driver LIKE 'O''Neil')"), nullptr)->Person,
              QStringLiteral("O'Neil"));

    TReportInputs bad = Inputs(19);
    bad.Restriction = QStringLiteral("klic=7 or 1=1");
    EXPECT_EQ(ReportQuery(19, bad).Action, TQueryAction::Refused);
    // An empty key and -1 are valid texts although they mark nothing; -1 is what the requests'
    // kinds get when no request is marked. The rule for restrictions is stricter, where "-1" is
    // refused.
    for (const char* key : {"12", "-1", ""})
        EXPECT_TRUE(IsValidKeyText(QString::fromLatin1(key))) << key;
    for (const char* key : {"1 or 1=1", "1)", "x", "1.5"}) {
        EXPECT_FALSE(IsValidKeyText(QString::fromLatin1(key))) << key;
        TReportInputs in = Inputs(17);
        in.RouteKey = QString::fromLatin1(key);
        const TReportQuery q = ReportQuery(17, in);
        EXPECT_EQ(q.Action, TQueryAction::Refused) << key;
        // A malformed key leaves the dialog open, unlike the requests' kinds without a marked
        // request, which close it.
        EXPECT_FALSE(q.CloseDialog);
    }
}

TEST_F(ReportQueries, KindsWithoutTheirInputs)
{
    // The requests' kinds without a marked request: their message, the dialog closing.
    TReportInputs none = Inputs(36);
    none.UnassignedKey = none.AssignedKey = QStringLiteral("-1");
    const TReportQuery unassigned = ReportQuery(36, none);
    EXPECT_EQ(unassigned.Action, TQueryAction::Refused);
    EXPECT_TRUE(unassigned.CloseDialog);
    EXPECT_EQ(unassigned.Message,
              QStringLiteral("Pro tisk této sestavy musíte označit nezařazený požadavek!"));
    const TReportQuery assigned = ReportQuery(37, none);
    EXPECT_EQ(assigned.Message, QStringLiteral("Pro tisk této sestavy musíte označit zařazený požadavek!"));
    EXPECT_TRUE(assigned.CloseDialog);

    // Kinds 8 and 10 fall back on the layout's own query.
    TReportInputs empty = Inputs(8);
    empty.RouteKey.clear();
    empty.Restriction.clear();
    EXPECT_EQ(ReportQuery(8, empty).Action, TQueryAction::OwnQuery);
    EXPECT_EQ(ReportQuery(10, empty).Action, TQueryAction::OwnQuery);
    // Kind 3 without a restriction lists the period's waybills of every vehicle.
    const Opened all = Open(ReportQuery(3, empty));
    EXPECT_EQ(all.rows, 2);
    // Kinds that need their input get a query the database rejects.
    for (int kind : {11, 14, 17, 24}) {
        const TReportQuery q = ReportQuery(kind, empty);
        ASSERT_EQ(q.Action, TQueryAction::Open) << kind;
        EXPECT_FALSE(Open(q).ok) << kind;
    }

    // Kind 14 sums a column of putovky only.
    for (const char* column : {"neexistuje", "rozdil) AS x FROM firma --", ""}) {
        TReportInputs in = Inputs(14);
        in.T5 = QString::fromLatin1(column);
        const TReportQuery q = ReportQuery(14, in);
        EXPECT_EQ(q.Action, TQueryAction::Refused) << column;
        EXPECT_FALSE(q.CloseDialog);
    }
    const Opened sums = Open(ReportQuery(14, Inputs(14)));
    ASSERT_EQ(sums.rows, 1);
    // The sum is called sumofphml even though the column summed here is rozdil.
    EXPECT_EQ(sums.columns[0], QStringLiteral("sumofphml"));
    EXPECT_EQ(sums.values[0][0].toDouble(), 200.0);

    // March of another year is a month of its own, before this one.
    firm->execute(QStringLiteral("INSERT INTO putovky (klic, idcar, cislo, datum, den, mesic, rok, spz, "
                                 "znacka, rozdil) VALUES (190, 1, "
                                 "'P-0190', #3/9/2002 10:00:00#, 9, 3, 2002, '1B2 3456', 'Avia', 55)"));
    const Opened years = Open(ReportQuery(14, Inputs(14)));
    // The row is deleted before the checks, because a failing ASSERT leaves the test and would
    // otherwise keep the row in the shared firm.
    firm->execute(QStringLiteral("DELETE FROM putovky WHERE klic = 190"));
    ASSERT_EQ(years.rows, 2);
    EXPECT_EQ(years.values[0][0].toDouble(), 55.0);
    EXPECT_EQ(years.values[0][4], QStringLiteral("2002"));
    EXPECT_EQ(years.values[1][0].toDouble(), 200.0);
    EXPECT_EQ(years.values[1][4], QStringLiteral("2003"));
}

} // namespace

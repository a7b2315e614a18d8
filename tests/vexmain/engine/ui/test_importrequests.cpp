// The request reading on the fixture firm (reading/firm.sql): selection by source and day, the
// time-window filter, only missing requests, the address-book and goods matching with their
// inserts, the delivery mark, the exchange run, the dialog's confirm and cancel, the reading
// texts of stored distributions and single calculation settings. Golden files hold the requests.

#include "../../planning/planningsupport.h"
#include "readingsupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"
#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

using vx::engine::formatDuration;

namespace {

struct ExchangeCall {
    int Key;
    QDate Day;
};

// Takes the place of a real exchange. Copying and running do nothing and loading the definition is
// recorded, so one entry in Calls stands for one exchange started. The entries go to a vector
// outside the object because the factory makes a new run each time it is called.
class RecordingRun : public TExchangeRun {
public:
    explicit RecordingRun(std::vector<ExchangeCall>& calls) : Calls(calls) {}
    void CopyExchangeFiles(int) override {}
    void LoadExchangeDefinition(int key, const QDate& date) override { Calls.push_back({key, date}); }
    void RunExchange(int) override {}
    std::vector<ExchangeCall>& Calls;
};

QString number(double value)
{
    // Ten significant digits keep binary rounding out of the golden files: 0.1 + 0.2 prints as
    // 0.3.
    return QString::number(value, 'g', 10);
}

// One line a request in list order, its goods lines indented below it.
QString dump(TRouteStopList& requests)
{
    QStringList out;
    for (TRouteStop* r : requests.Items()) {
        // The order of the columns is the format of the golden files; adding or moving one changes
        // every file made from dump. The last column holds both coordinates, joined by a comma.
        out << QStringList{QString::number(r->id),
                           QString::number(r->iddoklad),
                           r->cislo,
                           r->firma,
                           r->ulice,
                           r->name,
                           r->psc,
                           r->exadf,
                           QString::number(r->g),
                           formatDuration(r->zdrzeni),
                           formatDuration(r->timeod),
                           formatDuration(r->timedo),
                           number(r->datrozvozu),
                           number(r->kccelkem),
                           QString::number(r->zplatby),
                           QString::number(r->roz),
                           r->idx + QLatin1Char(',') + r->idy}
                   .join(QLatin1Char(';'));
        for (TPolozkaDokladu* l : r->lines->Items())
            out << QStringLiteral("  ") + QStringList{QString::number(l->id),
                                                      QString::number(l->idfa),
                                                      l->text1,
                                                      l->idkod,
                                                      number(l->mn),
                                                      number(l->g),
                                                      number(l->gjednotka),
                                                      number(l->objem),
                                                      l->mjo,
                                                      QString::number(l->idtypo),
                                                      l->nazev,
                                                      QString::number(l->idzbozi)}
                                              .join(QLatin1Char(';'));
    }
    // Ends with a line break even for an empty list, which gives a single empty line.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The rows of a query, one a line, the columns joined by ";".
QString table(const QString& sql, const QStringList& columns)
{
    QStringList out;
    TLookupDataSet ds(QStringLiteral("Dump"), sql);
    // Columns are picked by name, so with "select *" a column added to the table later does not
    // change the text.
    ds.ForEachRow([&] {
        QStringList values;
        for (const QString& column : columns)
            values << ds.Text(column);
        out << values.join(QLatin1Char(';'));
    });
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void expectGolden(const QString& text, const QString& name)
{
    vx::test::expectGoldenText(text, QStringLiteral("reading/") + name);
}

// Runs the reading over the planning firm extended by firm.sql, with a program created without its
// main form, two municipalities, recorded exchanges and scripted message boxes. Tests call the
// reading directly through read or go through the dialog with readThroughDialog or ImportRequests.
class ImportRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows go in before the program is created over the firm.
        Firm.executeScript(QStringLiteral("reading/firm.sql"));
        Program = std::make_unique<vx::test::PlanningProgram>(Firm.path(), false);
        Program->InOut->FirmFileName = QStringLiteral("Firma1_2026.mdb");
        Program->InOut->ExchangeRunFactory = [this] { return new RecordingRun(Exchanges); };
        // The position follows from the order here: Brno has id 0 and so X 1000 and Y 2000, Zlín
        // has id 1 and so 1001 and 2001. Expected customer positions rely on this.
        Towns.add({{"Brno", "602 00"}, {"Zlín", "760 01"}});
    }
    // Ends the program while everything it was given still exists. Left to the destructors, Boxes,
    // Exchanges and Towns would go first, being declared after Program, although its exchange
    // factory refers to Exchanges.
    void TearDown() override { Program.reset(); }

    // Source -1 stands for the manually entered orders, other values for the key of an exchange
    // definition. The defaults read the documents whose datum equals the day.
    TReadingChoice choice(int source, const char* day = "2.3.2003")
    {
        TReadingChoice c;
        c.Source = source;
        c.Day = QString::fromUtf8(day);
        c.Operator = QStringLiteral("=");
        c.Field = QStringLiteral("datum");
        return c;
    }
    // Calls the reading without the dialog. counter is the id the first new request gets and the
    // return value is the next free one: four documents read from 10 take 10 to 13 and return 14.
    int read(const TReadingChoice& c, int counter = 10, int* taken = nullptr)
    {
        return ReadRequestDocuments(*Program->InOut, c, &Distribution().Requests, counter,
                                    &Distribution().Routes, &Distribution(), false, taken);
    }
    // A reading through the dialog at the moment given: the day it offers, then the typed day
    // (none: the offered one) confirmed with Enter.
    struct DialogReading {
        QString Offered;
        // Starts as true, so false afterwards shows that the confirmed reading set it.
        bool Cancelled = true;
    };
    DialogReading readThroughDialog(const QDateTime& now, const char* typed)
    {
        // Must come before the dialog opens, because the day it offers depends on today.
        vx::clock::setFixedNow(now);
        // -1 is the value a confirmed orders reading leaves in this setting, so the dialog starts
        // with the same source whatever an earlier reading stored.
        TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteInteger(QStringLiteral("PosledniIE"), -1);
        DialogReading reading;
        bool simplified = true, dropZero = false;
        // Queued before ImportRequests blocks, so it runs in the event loop of the modal dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            reading.Offered = vx::text::formatDate(dialog->DateTimePicker1->date());
            if (typed) {
                dialog->DateTimePicker1->setFocus();
                // With the whole text selected the typed day replaces the offered one.
                dialog->DateTimePicker1->selectAll();
                QTest::keyClicks(dialog->DateTimePicker1, QString::fromUtf8(typed));
            }
            QTest::keyClick(dialog->DateTimePicker1, Qt::Key_Return);
            // If Enter did not close the dialog, it is cancelled here. The test then fails on
            // Cancelled and does not hang in the modal loop.
            if (dialog->isVisible())
                dialog->Button1->click();
        });
        Program->InOut->ImportRequests(&Distribution().Requests, 5, simplified, reading.Cancelled,
                                       &Distribution().Routes, dropZero, &Distribution());
        // Takes the fixed moment off again so that it does not outlast this reading.
        vx::clock::setFixedNow(QDateTime());
        return reading;
    }
    TDistribution& Distribution() { return Towns.Distribution; }
    // A set hides a document read twice, so tests that care about repeats also compare counts.
    std::set<int> documents()
    {
        std::set<int> keys;
        for (TRouteStop* r : Distribution().Requests.Items())
            keys.insert(r->iddoklad);
        return keys;
    }
    int count(const QString& sql) { return Firm.count(sql); }

    vx::test::ScopedSettingsFolder Settings;
    vx::test::PlanningFirm Firm;
    std::unique_ptr<vx::test::PlanningProgram> Program;
    vx::test::Towns Towns;
    std::vector<ExchangeCall> Exchanges;
    vx::win::ScriptedAnswerer Boxes;
};

} // namespace

TEST_F(ImportRequestsTest, ReadsTheDayWithAddressesAndGoods)
{
    // Four documents, ids 10 to 13.
    EXPECT_EQ(read(choice(3)), 14);
    expectGolden(dump(Distribution().Requests), QStringLiteral("day.expected"));
    EXPECT_TRUE(Exchanges.empty()); // the exchange option is off

    // 101 is found by its name in another case, 103 by its name, 104 has neither key nor name:
    // only the new customer 102 is added, at its municipality's position
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf")), 3);
    // The position is that of Brno in the fixture's municipalities. The postcode is stored as
    // 60200, without the space that the municipality's "602 00" has.
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf where exklic = 'EX-99' and firma = 'Nová firma' "
                                   "and ulice = 'Nová 2' and obec = 'Brno' and psc = '60200' and ico = '222' "
                                   "and dic = 'CZ222' and x = '1000' and y = '2000' and atlas is null")),
              1);
    // "Chléb" and "Růže" are new; the line without code and name adds nothing; "mražené PEČIVO"
    // with an unknown code is found by its name
    EXPECT_EQ(count(QStringLiteral("select count(*) from zbozi")), 4);
    // Pins down what a new item gets besides its name, code and unit: zero weight and volume,
    // packing of 1, and kod2 left null.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from zbozi where nazev = 'Chléb' and kod = 'CH-1' and g = 0 "
                             "and mj = 'kg' and objem = 0 and mjo = 'cm3' and typo = 'Objem' and baleno = 1 "
                             "and baleno2 = 1 and nenacitat = 0 and kod2 is null")),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zbozi where nazev = 'Růže' and kod = 'R-1'")), 1);
}

// Each document's matches see the customers and goods the documents before it added.
TEST_F(ImportRequestsTest, MatchesSeeWhatTheReadingAdded)
{
    Firm.executeScript(QStringLiteral("reading/run.sql"));
    // Sixteen documents of source 6, numbered from 10.
    EXPECT_EQ(read(choice(6, "4.3.2003")), 26);
    // The tables are ordered by key, which shows the rows in the order they were added; a customer
    // or an item added twice would stand out as an extra row.
    const QString requests = dump(Distribution().Requests);
    const QString addresses =
        table(QStringLiteral("select * from adf order by klic"),
              {QStringLiteral("klic"), QStringLiteral("firma"), QStringLiteral("exklic"),
               QStringLiteral("ulice"), QStringLiteral("obec"), QStringLiteral("psc"), QStringLiteral("ico"),
               QStringLiteral("dic"), QStringLiteral("x"), QStringLiteral("y")});
    const QString goods = table(QStringLiteral("select * from zbozi order by klic"),
                                {QStringLiteral("klic"), QStringLiteral("kod"), QStringLiteral("nazev"),
                                 QStringLiteral("nenacitat")});
    expectGolden(requests + QStringLiteral("adf\n") + addresses + QStringLiteral("zbozi\n") + goods,
                 QStringLiteral("run.expected"));
}

// An address book and goods whose texts compare letter for letter (a table made by another
// tool) are matched as the database compares them.
TEST_F(ImportRequestsTest, TablesWithoutTheCollationMatchExactly)
{
    // The table is dropped and made again because SQLite cannot change the collation of an
    // existing column.
    Firm.execute(QStringLiteral("DROP TABLE adf"));
    Firm.execute(QStringLiteral("CREATE TABLE adf (klic INTEGER PRIMARY KEY AUTOINCREMENT, idinex INTEGER, "
                                "firma TEXT COLLATE BINARY, ulice TEXT, obec TEXT, psc TEXT, x TEXT, y TEXT, "
                                "exklic TEXT COLLATE BINARY, ico TEXT, dic TEXT, atlas TEXT)"));
    Firm.execute(
        QStringLiteral("INSERT INTO adf (klic, firma, obec) VALUES (12, 'Pekárna U Mlýna', 'Brno')"));
    // Changes nothing but the case of the texts, so that a comparison letter for letter no longer
    // finds this row.
    Firm.execute(QStringLiteral("UPDATE zbozi SET nazev = 'MRAŽENÉ PEČIVO', kod = 'mr-01' WHERE klic = 20"));
    // Carries the rows over the rebuild of zbozi. The copy back names four columns, so the others
    // stay null.
    Firm.execute(QStringLiteral("CREATE TABLE zbozi2 AS SELECT * FROM zbozi"));
    Firm.execute(QStringLiteral("DROP TABLE zbozi"));
    Firm.execute(
        QStringLiteral("CREATE TABLE zbozi (klic INTEGER PRIMARY KEY AUTOINCREMENT, idinex INTEGER, "
                       "nazev TEXT COLLATE BINARY, kod TEXT COLLATE BINARY, kod2 TEXT, g REAL, mj TEXT, "
                       "objem REAL, mjo TEXT, typo TEXT, zdrzeni TEXT, baleno INTEGER, baleno2 INTEGER, "
                       "nenacitat INTEGER)"));
    Firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev, nenacitat) "
                                "SELECT klic, kod, nazev, nenacitat FROM zbozi2"));
    // Documents 101, 102 and 103 each add a customer to the single row inserted above, which makes
    // the 4 below. 104 has neither key nor name and adds none.
    EXPECT_EQ(read(choice(3)), 14);
    // "PEKÁRNA U MLÝNA" is new here (and "Květinářství Lilie" is not in this book), as are both
    // pastries
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf where firma = 'PEKÁRNA U MLÝNA'")), 1);
    // LIKE ignores case here, so the 3 are the upper-case row kept from before and the two rows
    // the reading added.
    EXPECT_EQ(count(QStringLiteral("select count(*) from zbozi where nazev like 'mražené pečivo'")), 3);
}

TEST_F(ImportRequestsTest, OptionsOffAddNothing)
{
    TReadingChoice c = choice(3);
    c.Options.AddAddresses = false;
    c.Options.MatchGoods = false;
    // The options govern the tables, not which documents are read: the count is the same 14 as
    // with both on, while the address book and the goods stay at two rows each.
    EXPECT_EQ(read(c), 14);
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zbozi")), 2);
    // without goods matching the line of goods not to be read stays
    expectGolden(dump(Distribution().Requests), QStringLiteral("nomatching.expected"));
}

TEST_F(ImportRequestsTest, DaysOperatorsAndSources)
{
    // The operators place the documents of source 3: 101 to 104 are of 2.3.2003, 105 is earlier
    // and 106 later. 107 belongs to source 5, and 201 and 202 are manual orders. An operator that
    // is not a comparison reads nothing, just like an empty day.
    const struct {
        int source;
        const char* day;
        const char* comparison;
        std::set<int> expected;
    } cases[] = {
        {3, "2.3.2003", "=", {101, 102, 103, 104}},
        {3, "2.3.2003", ">", {106}},
        {3, "2.3.2003", "<=", {101, 102, 103, 104, 105}},
        {3, "2.3.2003", "<>", {105, 106}},
        {5, "2.3.2003", "=", {107}},
        {-1, "2.3.2003", "=", {201, 202}},
        {3, "2.3.2003", "; drop table fa", {}},
        {3, "", "=", {}}, // no day: nothing is read
        {3, "1.4.2003", "=", {}},
    };
    int marks = 0;
    QDate day;
    // Answers 1 for source 3 and 0 for other definitions, so that the mark can be followed into
    // each request's roz. day is captured by reference and set before each reading.
    Program->InOut->LoadDeliveryMark = [&](int key, const QDate& loaded) {
        ++marks;
        EXPECT_EQ(loaded, day);
        return key == 3 ? 1 : 0;
    };
    for (const auto& c : cases) {
        // Readings add to the list, so without this the documents of the case before would be
        // counted too.
        Distribution().Requests.DeleteAll();
        TReadingChoice r = choice(c.source, c.day);
        r.Operator = QString::fromUtf8(c.comparison);
        // On in each case, so an exchange that does not run is due to the source or the condition
        // and not to the option.
        r.Options.RunExchange = true;
        marks = 0;
        day = QDate::fromString(QString::fromUtf8(c.day), QStringLiteral("d.M.yyyy"));
        Exchanges.clear();
        // Starts at -1 to show that the count is written even when nothing is read.
        int taken = -1;
        const int next = read(r, 10, &taken);
        EXPECT_EQ(documents(), c.expected) << c.source << " " << c.day << " " << c.comparison;
        EXPECT_EQ(taken, int(c.expected.size()));
        // One number a document; a document read twice would show here, though not in the set
        // above.
        EXPECT_EQ(next, 10 + int(c.expected.size()));
        // Tells this table's cases apart: the one rejected operator is longer than two characters.
        // 1.4.2003 is a valid condition that finds nothing, so its exchange still runs.
        const bool valid = !QString::fromUtf8(c.day).isEmpty() && QString::fromUtf8(c.comparison).size() <= 2;
        // the exchange runs for definitions only, and nothing at all runs without a valid condition
        EXPECT_EQ(Exchanges.size(), valid && c.source >= 0 ? 1u : 0u) << c.comparison;
        EXPECT_EQ(marks, valid && c.source >= 0 ? 1 : 0);
        // Requests of orders keep -1, since the mark is not asked for without a definition.
        for (TRouteStop* request : Distribution().Requests.Items())
            EXPECT_EQ(request->roz, c.source == 3 ? 1 : c.source == 5 ? 0 : -1);
    }
    // The callback refers to local variables and the program outlives this function. Removing it
    // also makes the calls below read the mark from the firm.
    Program->InOut->LoadDeliveryMark = nullptr;
    // the stand-in reads `imex`; a definition that is gone gives 0
    EXPECT_EQ(DeliveryMark(*Program->InOut, 3, QStringLiteral("2.3.2003")), 1);
    EXPECT_EQ(DeliveryMark(*Program->InOut, 99, QStringLiteral("2.3.2003")), 0);
    EXPECT_EQ(DeliveryMark(*Program->InOut, -1, QStringLiteral("2.3.2003")), -1);
}

TEST_F(ImportRequestsTest, TimeWindowFilter)
{
    // A document is kept when its window meets the given one, and a common end point is enough.
    // 104 is expected in each case, whatever the window.
    const struct {
        const char* start;
        const char* end;
        std::set<int> expected;
    } cases[] = {
        {"14:00:00", "16:00:00", {102, 104}},      // 102 ends at 14:00
        {"10:00:00", "12:00:00", {101, 102, 104}}, // touching at both ends
        {"00:00:00", "07:59:59", {104}},
        {"19:00:00", "20:00:00", {103, 104}},
    };
    for (const auto& c : cases) {
        Distribution().Requests.DeleteAll();
        TReadingChoice r = choice(3);
        r.Options.TimeWindow = true;
        r.WindowStart = QString::fromUtf8(c.start);
        r.WindowEnd = QString::fromUtf8(c.end);
        read(r);
        EXPECT_EQ(documents(), c.expected) << c.start << "-" << c.end;
    }
}

TEST_F(ImportRequestsTest, OnlyMissingAndReadingTwice)
{
    read(choice(3));
    // the request of 103 goes onto a route, its lines are lost meanwhile
    TRoute* route = Distribution().CreateRoute();
    Distribution().Routes.Add(route, QString::number(route->id));
    // Ids were given from 10 in document order, so 12 is document 103.
    TRouteStop* stop = Distribution().Requests.FindByKey(QStringLiteral("12"));
    ASSERT_TRUE(stop);
    ASSERT_EQ(stop->iddoklad, 103);
    // Delete takes the stop out of the list without freeing it; the same object goes onto the
    // route in the next line.
    Distribution().Requests.Delete(stop->id);
    route->stops->Add(stop, QString::number(stop->id));
    stop->lines->DeleteAll();
    // A mark of a manual edit. It must survive, since a repeated reading may refill the lines but
    // not overwrite the request.
    stop->firma = QStringLiteral("upraveno");

    TReadingChoice c = choice(3);
    c.Options.OnlyMissing = true;
    // The counter comes back unchanged because no request was made. Three stay in the list, and
    // the lost line of 103 is filled in on the route, so stops on routes count as already read.
    EXPECT_EQ(read(c, 20), 20); // nothing new
    EXPECT_EQ(Distribution().Requests.Count(), 3);
    ASSERT_EQ(stop->lines->Count(), 1);
    EXPECT_EQ(stop->lines->First()->text1, QStringLiteral("Růže"));
    EXPECT_EQ(stop->firma, QStringLiteral("upraveno"));

    // without the option every document comes again
    EXPECT_EQ(read(choice(3), 20), 24);
    int twice = 0;
    for (TRouteStop* r : Distribution().Requests.Items())
        twice += r->iddoklad == 101;
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(Distribution().Requests.Count(), 7);

    // of two requests of one document the newer (first in the list) takes the fresh lines
    for (TRouteStop* r : Distribution().Requests.Items())
        r->lines->DeleteAll();
    EXPECT_EQ(read(c, 30), 30);
    std::vector<int> lines;
    for (TRouteStop* r : Distribution().Requests.Items())
        if (r->iddoklad == 101)
            lines.push_back(r->lines->Count());
    // The newer request of 101 takes all three lines and the older one none. The stop on the route
    // is not in Requests, so it was not emptied above and keeps its one line.
    EXPECT_EQ(lines, (std::vector<int>{3, 0}));
    EXPECT_EQ(stop->lines->Count(), 1);
}

TEST_F(ImportRequestsTest, OrdersSourceThroughTheDialog)
{
    // The day of the orders, which makes them the ones the dialog offers.
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 2), QTime(9, 0)));
    // Stored before the dialog opens, so that the empty Exchanges below is due to the orders
    // source and not to an option left off.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteInteger(QStringLiteral("Import"), 1);
    bool simplified = false, cancelled = false, dropZero = true;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->ListView1->currentItem()->text(0), QStringLiteral("Ručně zadané objednávky"));
        EXPECT_TRUE(dialog->CheckBox1->isChecked());
        EXPECT_TRUE(dialog->CheckBox8->isChecked());
        // Comes back as simplified, which starts as false here.
        dialog->CheckBox5->setChecked(true);
        dialog->Button2->click();
    });
    const int next = Program->InOut->ImportRequests(&Distribution().Requests, 5, simplified, cancelled,
                                                    &Distribution().Routes, dropZero, &Distribution());
    vx::clock::setFixedNow(QDateTime());
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(simplified);
    // Two orders, numbered from 5.
    EXPECT_EQ(next, 7);
    EXPECT_TRUE(Exchanges.empty()); // nothing runs for the orders window
    // A reading that found something leaves its day, operator and field on the distribution.
    EXPECT_EQ(Distribution().ImportDate, QStringLiteral("2.3.2003"));
    EXPECT_EQ(Distribution().ImportOperator, QStringLiteral("="));
    EXPECT_EQ(Distribution().ImportField, QStringLiteral("datum"));
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    // Confirming stores the choices for the next opening, with -1 for the orders source.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("PosledniIE")), -1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("JakAdresar")), 1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("CasoveOmezeni")), 0);
    // "Objednávka Novák" and "Objednávka Zlín" are new customers
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf where firma like 'Objednávka%'")), 2);
    // 1001 is the X of Zlín, the second municipality of the fixture.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from adf where firma = 'Objednávka Zlín' and x = '1001'")), 1);
    expectGolden(dump(Distribution().Requests), QStringLiteral("orders.expected"));
}

// The dialog offers the earliest open order's day, takes a typed day, and a reading that finds
// nothing says so and leaves the distribution unread. The orders are of 2.3.2003.
TEST_F(ImportRequestsTest, OfferedAndTypedDaysAndTheEmptyReading)
{
    const QString none = QStringLiteral("Pro datum 5.3.2003 nebyly nalezeny žádné požadavky.");
    // The offered day is the orders' own day while it is not past, and today after that. Typing
    // wins over the offer, and "05.03.2003" is accepted and reported as 5.3.2003.
    const struct {
        const char* name;
        QDate today;
        const char* typed;
        const char* offered;
        int requests;
        const char* stored; // the distribution's day afterwards
        QString box;
    } cases[] = {
        {"the orders' day ahead", QDate(2003, 2, 27), nullptr, "2.3.2003", 2, "2.3.2003", {}},
        {"the orders' day today", QDate(2003, 3, 2), nullptr, "2.3.2003", 2, "2.3.2003", {}},
        {"no open order: today", QDate(2003, 3, 5), nullptr, "5.3.2003", 0, "", none},
        {"a typed day", QDate(2003, 3, 5), "2.3.2003", "5.3.2003", 2, "2.3.2003", {}},
        {"a typed day without orders", QDate(2003, 2, 27), "05.03.2003", "2.3.2003", 0, "", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Distribution().Requests.DeleteAll();
        // Each case starts from an unread distribution; otherwise an empty stored day could not be
        // told from one left by the case before.
        Distribution().ImportDate.clear();
        Distribution().ImportOperator.clear();
        Distribution().ImportField.clear();
        Boxes.clear();
        const DialogReading reading = readThroughDialog(QDateTime(c.today, QTime(9, 0)), c.typed);
        EXPECT_FALSE(reading.Cancelled);
        EXPECT_EQ(reading.Offered, QString::fromUtf8(c.offered));
        EXPECT_EQ(Distribution().Requests.Count(), c.requests);
        EXPECT_EQ(Distribution().ImportDate, QString::fromUtf8(c.stored));
        QStringList texts;
        for (const auto& call : Boxes.calls())
            texts << call.text;
        // An empty text means no box at all, and a second box would show up behind the "|".
        EXPECT_EQ(texts.join(QLatin1Char('|')), c.box);
    }
    // after the empty reading, the right day is read without the question of another day
    Distribution().Requests.DeleteAll();
    Boxes.clear();
    // The last case left no day on the distribution, so there is nothing for 2.3.2003 to disagree
    // with, although today is 5.3.2003.
    readThroughDialog(QDateTime(QDate(2003, 3, 5), QTime(9, 0)), "2.3.2003");
    EXPECT_TRUE(Boxes.calls().empty());
    EXPECT_EQ(Distribution().Requests.Count(), 2);
}

// The offered day is the first order from today on: earlier orders, other sources' documents and
// the hour of an order on today do not move it.
TEST_F(ImportRequestsTest, OfferedDayIsTheFirstOrderFromToday)
{
    // The literals have the month first: #3/4/2003# is 4 March. The firm's own orders of 2.3.2003
    // lie before each day tried below.
    Firm.execute("INSERT INTO fa (klic, idinex, datum, cislo) VALUES (301, -1, #3/4/2003#, 'O-301')");
    Firm.execute(
        "INSERT INTO fa (klic, idinex, datum, cislo) VALUES (302, -1, #3/9/2003 15:30:00#, 'O-302')");
    Firm.execute("INSERT INTO fa (klic, idinex, datum, cislo) VALUES (303, -1, NULL, 'O-303')");
    Firm.execute("INSERT INTO fa (klic, idinex, datum, cislo) VALUES (304, 5, #3/7/2003#, 'P-304')");
    Firm.execute("INSERT INTO fa (klic, idinex, datum, cislo) VALUES (305, -1, #3/12/2003#, 'O-305')");
    // From 5.3. the document of 7.3. is passed over, being of source 5, and 9.3. is offered. At
    // 18:00 on 9.3. the order of 15:30 still counts, because whole days are compared. On 10.3. the
    // next one is 12.3., and on 13.3. nothing is left, so today is offered.
    const struct {
        QDateTime now;
        const char* offered;
    } cases[] = {
        {QDateTime(QDate(2003, 3, 5), QTime(9, 0)), "9.3.2003"},
        {QDateTime(QDate(2003, 3, 9), QTime(18, 0)), "9.3.2003"},
        {QDateTime(QDate(2003, 3, 10), QTime(0, 0)), "12.3.2003"},
        {QDateTime(QDate(2003, 3, 13), QTime(9, 0)), "13.3.2003"},
    };
    for (const auto& c : cases) {
        Distribution().Requests.DeleteAll();
        Distribution().ImportDate.clear();
        Boxes.clear();
        EXPECT_EQ(readThroughDialog(c.now, nullptr).Offered, QString::fromUtf8(c.offered)) << c.offered;
    }
}

TEST_F(ImportRequestsTest, CancelledDialogWritesNothing)
{
    // Given a value so that the check below can tell "left alone" from "cleared".
    Distribution().ImportDate = QStringLiteral("1.3.2003");
    bool simplified = true, cancelled = false, dropZero = false;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // simplified starts as true and the box is unticked before cancelling, so a cancel that
        // still handed the choice back would turn it false.
        dialog->CheckBox5->setChecked(false);
        dialog->Button1->click();
    });
    // The counter comes back as it was given.
    EXPECT_EQ(Program->InOut->ImportRequests(&Distribution().Requests, 5, simplified, cancelled,
                                             &Distribution().Routes, dropZero, &Distribution()),
              5);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(simplified);
    EXPECT_EQ(Distribution().Requests.Count(), 0);
    EXPECT_EQ(Distribution().ImportDate, QStringLiteral("1.3.2003"));
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    for (const char* name :
         {"JakAdresar", "JakZbozi", "Import", "PridavatJenNove", "PosledniIE", "CasoveOmezeni"})
        EXPECT_FALSE(settings.ValueExists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(count(QStringLiteral("select count(*) from adf")), 2);
}

TEST_F(ImportRequestsTest, ReadingTextsAndCalcSettings)
{
    Firm.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (50, 'Pondělí')"));
    TInOutManager& io = *Program->InOut;
    // The setters give 1 when the distribution exists. Key 51 has no row, so setting gives 0 and
    // reading gives an empty text.
    EXPECT_EQ(io.SetImportDate(50, QStringLiteral("2.3.2003")), 1);
    EXPECT_EQ(io.SetImportOperator(50, QStringLiteral(">=")), 1);
    EXPECT_EQ(io.SetImportField(50, QStringLiteral("datum")), 1);
    EXPECT_EQ(io.GetImportDate(50), QStringLiteral("2.3.2003"));
    EXPECT_EQ(io.GetImportOperator(50), QStringLiteral(">="));
    EXPECT_EQ(io.GetImportField(50), QStringLiteral("datum"));
    EXPECT_EQ(io.SetImportDate(51, QStringLiteral("x")), 0);
    EXPECT_EQ(io.GetImportField(51), QString());

    // Nothing is stored yet, so these are the defaults; a stored value takes precedence below.
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziNazev")), QStringLiteral("Nová trasa"));
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziZdrzeni")), QStringLiteral("0:15:00"));
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("VychoziNazev"), QStringLiteral("Okruh"));
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziNazev")), QStringLiteral("Okruh"));
    // Names are matched with their case, and an unknown one gives an empty text.
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("vychozinazev")), QString());
}

// The tool reads the orders of the day, places them at their municipalities, and prints what
// "vexengine optimal" takes as its requests.
TEST_F(ImportRequestsTest, VexengineRead)
{
    // The directory of the tool comes from the environment, so the test run has to set
    // VEXLOR_BIN_DIR.
    const QString tool = QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(QStringLiteral("vexengine"));
    QProcess read;
    read.start(tool,
               {QStringLiteral("read"), QStringLiteral("--firm"), Firm.path(), QStringLiteral("--source"),
                QStringLiteral("-1"), QStringLiteral("--day"), QStringLiteral("2.3.2003"),
                QStringLiteral("--towns"), vx::test::testDataPath(QStringLiteral("reading/towns.xml"))});
    // Also false when the tool could not be started, not just when it runs longer than a minute.
    ASSERT_TRUE(read.waitForFinished(60000));
    EXPECT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
    const QByteArray printed = read.readAllStandardOutput();
    expectGolden(QString::fromUtf8(printed), QStringLiteral("read.expected"));

    QTemporaryDir dir;
    QFile requests(dir.filePath(QStringLiteral("requests.json")));
    ASSERT_TRUE(requests.open(QIODevice::WriteOnly));
    // The raw bytes are passed on, so the second command gets exactly what the first one printed.
    requests.write(printed);
    // Closing flushes the file, which the other process is about to open.
    requests.close();
    QFile cars(dir.filePath(QStringLiteral("cars.json")));
    ASSERT_TRUE(cars.open(QIODevice::WriteOnly));
    cars.write(R"([{"name": "Avia", "spz": "1B2 3456", "nosnost": 3500000}])");
    cars.close();
    QProcess optimal;
    optimal.start(tool, {QStringLiteral("optimal"), QStringLiteral("--requests"), requests.fileName(),
                         QStringLiteral("--cars"), cars.fileName(), QStringLiteral("--router"),
                         QStringLiteral("fake")});
    ASSERT_TRUE(optimal.waitForFinished(60000));
    EXPECT_EQ(optimal.exitCode(), 0) << optimal.readAllStandardError().toStdString();

    // A missing source, a day that is not in the calendar, and a firm that does not exist. Each
    // has to end with code 2 and leave standard output empty, so nothing half done can be piped
    // onwards.
    const struct {
        QStringList arguments;
        int code;
    } bad[] = {
        {{QStringLiteral("read"), QStringLiteral("--firm"), Firm.path(), QStringLiteral("--day"),
          QStringLiteral("2.3.2003")},
         2},
        {{QStringLiteral("read"), QStringLiteral("--firm"), Firm.path(), QStringLiteral("--source"),
          QStringLiteral("3"), QStringLiteral("--day"), QStringLiteral("31.2.2003")},
         2},
        {{QStringLiteral("read"), QStringLiteral("--firm"), dir.filePath(QStringLiteral("none.mdb")),
          QStringLiteral("--source"), QStringLiteral("3"), QStringLiteral("--day"),
          QStringLiteral("2.3.2003")},
         2},
    };
    for (const auto& b : bad) {
        QProcess p;
        p.start(tool, b.arguments);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), b.code) << b.arguments.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
    // SQLite creates a missing database when it opens one by default; a mistyped firm path must
    // not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.mdb"))));
}

// Saving a distribution as a stored plan on the fixture firm: the rows and links written, a
// re-save in place, edits between saves, the document check, a failure in the middle, saving
// under another plan and the save command of the main window.

#include "planningsupport.h"

#include "common/PgTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Recordset.h"
#include "platform/text/Clock.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/plandelivery.h"
#include "vexmain/planning/planmark.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using vx::test::Clock;
using vx::win::ScriptedAnswerer;

namespace {

// Keys of the two plan rows that fill() inserts. The SQL texts in this file spell them out as 10
// and 11, so the constants cannot be changed alone.
const int PlanA = 10;
const int PlanB = 11;

// Puts a double in place of the dialog that picks a plan, so the save commands run without a user.
// A test sets Key to the plan to be chosen, 0 standing for a cancelled choice, and reads from Runs
// how often the dialog was run.
class PlansFactory : public TDialogFactory {
public:
    std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() override
    {
        return std::make_unique<vx::test::PlansDouble>(Key, Runs);
    }
    int Key = 0;
    int Runs = 0;
};

// Direct pointers into the distribution that PutModel filled, so that tests can edit single
// objects and read back their keys. It owns nothing: the pointers hold only as long as the
// distribution keeps those objects.
struct Model {
    TRoute* Routes[2];
    TRouteStop* Stops[2][3];
    TRouteStop* Requests[2];
};

// Two routes of three stops and two requests; goods lines on some of them, restriction codes
// on a route and a stop, documents 501 to 504 on four of them.
Model PutModel(TDistribution& d)
{
    Model m{};
    d.ImportDate = QStringLiteral("15.12.2026");
    d.ImportOperator = QStringLiteral(">=");
    d.ImportField = QStringLiteral("datum");
    // Handed out in order: 501 and 502 go to the middle stops of the two routes, 503 and 504 to
    // the requests. TheDocumentCheckDropsOnlyDocumentsKnownGone relies on 502 being in the second
    // route.
    int document = 501;
    for (int r = 0; r < 2; ++r) {
        TRoute* route = d.CreateRoute();
        route->name = QStringLiteral("Trasa %1").arg(r + 1);
        route->car = QStringLiteral("1B2 3456 Avia");
        route->idcar = 1;
        route->m = 84250 + r;
        route->carg = 3500000;
        route->timeodjezdu = Clock(6, 30);
        route->time1 = Clock(2, 15, 10);
        // Only the first route is checked and has an itinerary, so that both the set and the empty
        // form of these fields pass through the save.
        route->idchecked = r == 0;
        route->itinerar = r == 0 ? QStringLiteral("Brno\r\nZnojmo\r\n") : QString();
        d.Routes.Append(route, QString::number(route->id));
        m.Routes[r] = route;
        for (int s = 0; s < 3; ++s) {
            TRouteStop* stop = d.CreateStop();
            stop->firma = QStringLiteral("Firma %1-%2").arg(r + 1).arg(s + 1);
            stop->name = QStringLiteral("Brno");
            stop->idx = QStringLiteral("1500");
            stop->idy = QString::number(2500 + s);
            stop->g = 1000 * (s + 1);
            stop->objem = 10 * (s + 1);
            stop->time2 = Clock(0, 20 * (s + 1));
            // The first route's stops add up to 25:30:00 of service.
            stop->zdrzeni = r == 0 ? Clock(8, 30) : Clock(0, 15);
            if (s == 1)
                stop->iddoklad = document++;
            route->stops->Append(stop, QString::number(stop->id));
            // The route's totals are summed here by hand and must match its stops: 1000 + 2000 +
            // 3000 = 6000 for the weight. The document check test later expects a dropped stop's
            // share to be taken off again.
            route->g += stop->g;
            route->objem += float(stop->objem);
            route->zdrzeni += stop->zdrzeni;
            m.Stops[r][s] = stop;
        }
    }
    // The codes go in as 9, then 3, out of numeric order, so a save that sorted them would show up
    // in the link lines of dump().
    vx::engine::addRestrictionCode(*m.Routes[0], 9);
    vx::engine::addRestrictionCode(*m.Routes[0], 3);
    vx::engine::addRestrictionCode(*m.Stops[1][2], 7);
    for (int q = 0; q < 2; ++q) {
        TRouteStop* request = d.CreateStop();
        request->firma = QStringLiteral("Požadavek %1").arg(q + 1);
        request->name = QStringLiteral("Znojmo");
        request->g = 2500;
        request->iddoklad = document++;
        request->kccelkem = 1234.5;
        d.Requests.Append(request, QString::number(request->id));
        m.Requests[q] = request;
    }
    // Adds one goods line to a stop or a request. Only name, quantity, weight and unit vary; the
    // other fields are the same on each line, so differences in the stored rows come from these
    // four.
    const auto line = [&d](TRouteStop* stop, const char* name, float quantity, float weight,
                           const char* unit) {
        TPolozkaDokladu* l = d.CreateLine();
        l->text1 = QString::fromUtf8(name);
        l->mn = quantity;
        l->g = weight;
        l->mj = QString::fromLatin1(unit);
        l->gjednotka = 0.5f;
        l->objem = 2;
        l->mjo = QStringLiteral("DM3");
        l->idtypo = 4;
        stop->lines->Append(l, QString::number(l->id));
    };
    // Four lines in all: two on one stop, one on a stop of the other route and one on a request.
    // The tests count on these numbers in fapol.
    line(m.Stops[0][0], "Chléb", 4, 1.5f, "kg");
    line(m.Stops[0][0], "Rohlíky", 50, 2.5f, "bal");
    line(m.Stops[1][1], "Mouka", 1, 1, "t");
    line(m.Requests[0], "Cukr", 10, 250, "g");
    return m;
}

// Each test gets its own firm with two empty plans and a distribution window that holds the model
// but has no main window around it. Tests save through the window and then check the tables
// through connections of their own, so they judge what was stored and not what the program still
// has in memory. A test that needs the main window calls openOnMainWindow() first.
class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // fixture file.
        ASSERT_FALSE(firm.path().isEmpty());
        link = firm.path();
        fill();
    }
    // The plans A and B and the documents 501 to 504 on the firm of the link, then the program.
    void fill()
    {
        execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (10, 'Plán A')"));
        execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (11, 'Plán B')"));
        // The documents must exist in fa, as the document check would otherwise drop the stops
        // that refer to them. The single arg() fills both places of %1, so 501 gets the number
        // D501.
        for (int k = 501; k <= 504; ++k)
            execute(QStringLiteral("INSERT INTO fa (klic, cislo) VALUES (%1, 'D%1')").arg(k));
        start(false);
    }
    // Opens a new connection for this one statement and drops it at the end of the line, so it
    // does not stay open beside the program's own.
    void execute(const QString& Sql) { connect()->execute(Sql); }
    void TearDown() override
    {
        // The window goes before the program it was opened in, the same order as in start().
        window.reset();
        program.reset();
    }
    // Can be called again within a test to swap the program. Without the main form it also creates
    // the distribution, the window and the model; with it, window stays empty and w() must not be
    // used.
    void start(bool WithMainForm)
    {
        window.reset();
        // Needed although the next line assigns anew: make_unique builds the new program before
        // the assignment destroys the old one, so without this reset two programs would exist at
        // once.
        program.reset();
        program = std::make_unique<vx::test::PlanningProgram>(link, WithMainForm);
        // The program only borrows the factory. The member plans is declared before program and is
        // therefore destroyed after it.
        program->InOut->Dialogs = &plans;
        if (!WithMainForm) {
            // The distribution must exist and the window must carry the same name before
            // AttachDistribution(), which takes no argument and has only the window's own state to
            // go by.
            MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
            window = std::make_unique<TMDIChild>();
            window->DistributionName = QStringLiteral("Rozvoz");
            window->AttachDistribution();
            model = PutModel(*window->Distribution);
        }
    }
    TMDIChild& w() { return *window; }
    // The program with its main window and a distribution window opened by it, holding the model.
    TMDIChild* openOnMainWindow()
    {
        // Replaces the program that SetUp started. The model is filled again from the new window,
        // since the old pointers went with the old one.
        start(true);
        TMDIChild* child = program->OpenWindow();
        if (child)
            model = PutModel(*child->Distribution);
        // Null when no window could be opened; callers check this with ASSERT_NE before going on.
        return child;
    }
    // Works on the fixture file directly and not on link, so it is of use only to tests of the
    // file database, not to ServerSave.
    bool sqlite(const QString& Sql) { return vx::test::ExecuteOnFile(firm.path(), Sql); }
    void setCheck(const char* Value) { vx::test::SetDocumentCheck(Value); }
    std::shared_ptr<vx::ado::Connection> connect()
    {
        // A new connection on each call, apart from the one the program saves on. Changes of a
        // transaction that was not committed are therefore not seen by the checks.
        auto c = std::make_shared<vx::ado::Connection>();
        c->setConnectionString(TInOutManager::BuildConnectionString(link));
        c->open();
        return c;
    }
    // The plan's rows by table and key, columns by name, then the links of its routes and stops.
    QString dump(int Plan)
    {
        auto c = connect();
        QString text;
        QStringList routeKeys, stopKeys;
        // Ordering by key makes the text the same on each run, so two dumps can be compared as
        // strings, and a row that was deleted and inserted anew under another key shows as a
        // difference.
        for (const char* table : {"roztrasy", "rozstop", "fapol"}) {
            vx::ado::Recordset rs;
            rs.setConnection(c);
            rs.setCommandText(QStringLiteral("select * from %1 where idrozvoz=%2 order by klic")
                                  .arg(QLatin1String(table))
                                  .arg(Plan));
            rs.open();
            for (rs.first(); !rs.eof(); rs.next()) {
                text += QLatin1String(table);
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    const vx::ado::Field& f = rs.field(i);
                    QString v;
                    // NULL is tested first, so that a missing value is told apart from an empty
                    // text or a zero. Ten digits for floating values hide the rounding noise of
                    // the last places.
                    if (rs.isNull(i))
                        v = QStringLiteral("NULL");
                    else if (f.type == vx::ado::FieldType::DateTime)
                        v = rs.asDateTime(f.name).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                    else if (f.type == vx::ado::FieldType::Float || f.type == vx::ado::FieldType::Currency)
                        v = QString::number(rs.asFloat(f.name), 'g', 10);
                    else
                        v = rs.asString(f.name);
                    text += QStringLiteral(" %1=[%2]").arg(f.name.toLower(), v);
                }
                text += QLatin1Char('\n');
                // The keys of routes and stops are collected to look up their restriction links
                // below. Goods lines have none to look up, so fapol keys are passed over.
                const QString key = rs.asString(QStringLiteral("klic"));
                if (QLatin1String(table) == QLatin1String("roztrasy"))
                    routeKeys << key;
                else if (QLatin1String(table) == QLatin1String("rozstop"))
                    stopKeys << key;
            }
        }
        const auto links = [&](const QStringList& Keys, int Type) {
            // Without keys the condition would read "in ()", which is not valid SQL on every
            // server.
            if (Keys.isEmpty())
                return;
            QSqlQuery q =
                c->select(QStringLiteral("select idkliczdroj, idklicomezeni from propojeniomezeni where "
                                         "idtypzdroje=%1 and idkliczdroj in (%2) order by idkliczdroj, klic")
                              .arg(Type)
                              .arg(Keys.join(QLatin1Char(','))));
            while (q.next())
                text += QStringLiteral("link type=%1 source=%2 code=%3\n")
                            .arg(Type)
                            .arg(q.value(0).toInt())
                            .arg(q.value(1).toInt());
        };
        // The two kinds are asked for separately because a route and a stop can have the same key;
        // only the type tells their links apart.
        links(routeKeys, StoredRouteSource);
        links(stopKeys, StoredStopSource);
        return text;
    }
    // Returns the first column of the first row as a number, so it also serves to read a single
    // value such as a weight. -1 means that no row came back, which a count of 0 cannot be
    // mistaken for.
    int count(const QString& Sql)
    {
        QSqlQuery q = connect()->select(Sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Counts the messages shown under one caption; each comparison adds 1 or 0.
    int messages(const QString& Caption) const
    {
        int n = 0;
        for (const auto& call : answers.calls())
            n += call.caption == Caption;
        return n;
    }
    // Lists the stored keys in a fixed order: each route, followed by its stops, each followed by
    // its lines, then the requests in the same way. Two lists are equal only if every object kept
    // its key. The first element is the first route's key, and 0 stands for an object not yet
    // stored.
    std::vector<int> keys()
    {
        std::vector<int> k;
        for (TRoute* r : w().Distribution->Routes.Items()) {
            k.push_back(r->klic);
            for (TRouteStop* s : r->stops->Items()) {
                k.push_back(s->klic);
                for (TPolozkaDokladu* l : s->lines->Items())
                    k.push_back(l->klic);
            }
        }
        for (TRouteStop* s : w().Distribution->Requests.Items()) {
            k.push_back(s->klic);
            for (TPolozkaDokladu* l : s->lines->Items())
                k.push_back(l->klic);
        }
        return k;
    }

    // Two windows that opened one plan, with the clock standing still: the window that saves
    // second is refused and leaves the other's plan as it stored it; opened again, it saves.
    void TwoWindowsOnOnePlan()
    {
        const QString refused = QStringLiteral(
            "Rozvoz mezitím uložil jiný uživatel. Uložte jej jako nový, nebo jej otevřete znovu.");
        // With the time fixed, a mark can only differ if the save itself moves it on. The marks
        // run 10:20:30 for the first save, with the 400 ms cut off, then :31, :32 and :33 for the
        // saves that follow.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30, 400)));
        w().SaveDistribution(PlanA);
        // SaveDistribution() was called directly, so the open plan is set by hand. Uloit1Click()
        // then saves to it without asking for a plan.
        w().OpenPlanId = PlanA;
        MainManager->CreateDistribution(QStringLiteral("Rozvoz B"));
        auto other = std::make_unique<TMDIChild>();
        other->DistributionName = QStringLiteral("Rozvoz B");
        other->AttachDistribution();
        other->OpenPlanId = PlanA;
        other->LoadDistribution(PlanA);
        ASSERT_EQ(other->Distribution->Routes.Count(), 2);
        EXPECT_FALSE(w().StoredPlanChangedMeanwhile());

        // The other window drops a route and saves within the same second.
        other->Distribution->Routes.Remove(other->Distribution->Routes.First()->id);
        // The clock still shows 10:20:30, the time already stored, so the save has to write
        // 10:20:31. With an equal mark the first window could not notice the change.
        other->Uloit1Click(nullptr);
        ASSERT_TRUE(answers.calls().empty());
        // Taken after the other window's save: this is the state the refused save has to leave
        // untouched.
        const QString stored = dump(PlanA);
        EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy where idrozvoz=10")), 1);
        // Date and time are in two columns, the time as a moment on the base day 30.12.1899. Both
        // must match for the count to be 1.
        const auto markIs = [&](const char* Time) {
            return count(QStringLiteral("select count(*) from rozvoz where klic=10 and datzmen=#3/15/2026# "
                                        "and caszmen=#12/30/1899 %1#")
                             .arg(QLatin1String(Time))) == 1;
        };
        EXPECT_TRUE(markIs("10:20:31"));
        EXPECT_TRUE(w().StoredPlanChangedMeanwhile());
        EXPECT_FALSE(other->StoredPlanChangedMeanwhile());

        // This window's save would bring the route back: refused, nothing written.
        const std::vector<int> before = keys();
        model.Stops[0][0]->firma = QStringLiteral("Změněná");
        // Cleared first, so that a true value afterwards can only come from this click.
        w().SaveFailed = false;
        w().Uloit1Click(nullptr);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, refused);
        EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
        EXPECT_TRUE(w().SaveFailed);
        EXPECT_EQ(dump(PlanA), stored);
        EXPECT_EQ(keys(), before);
        EXPECT_TRUE(markIs("10:20:31"));

        // Opened again it saves; now the other window is the one behind.
        answers.clear();
        // Loading takes over the stored plan together with its mark, so the window is level again.
        // The model is not used from here on, since it points to the objects from before the
        // reload.
        w().LoadDistribution(PlanA);
        EXPECT_FALSE(w().StoredPlanChangedMeanwhile());
        w().Uloit1Click(nullptr);
        EXPECT_TRUE(answers.calls().empty());
        EXPECT_TRUE(markIs("10:20:32"));
        // This window still holds 10:20:31 while the plan is now at 10:20:32, so it is refused in
        // turn.
        other->Uloit1Click(nullptr);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, refused);

        // Saved over on purpose through "Uložit jako...", it holds.
        answers.clear();
        // Choosing the plan in the dialog counts as consent to overwrite it, so the held mark does
        // not stop this save. The new mark still goes past the stored one, from :32 to :33.
        plans.Key = PlanA;
        other->UlozdoDB1Click(nullptr);
        EXPECT_TRUE(answers.calls().empty());
        EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy where idrozvoz=10")), 1);
        EXPECT_TRUE(markIs("10:20:33"));
        other.reset();
        // The fixed time lives outside the fixture, so it is given back here for the tests that
        // run later.
        vx::clock::setFixedNow(QDateTime());
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. Settings, answers and firm are thus there before the program starts and outlast the
    // program and its window.
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    // The firm the program and the checks work on: the fixture file, or a server's data link.
    QString link;
    PlansFactory plans;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<TMDIChild> window;
    Model model{};
};

// The stored rows expected after the first save, in the format of dump(). The file and the server
// tests share this one text. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function
// that returns a value.
QString Expected()
{
    QFile file(vx::test::testDataPath(QStringLiteral("planning/save.expected")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The name a new save suggests: the plan's read day, else its earliest delivery day.
TEST(PlanDeliveryDay, ReadDayElseTheEarliestStop)
{
    // The day count of 18.12.2026 from 30.12.1899, the base the stops use for their delivery day.
    // The cases are offsets from it: the earliest of day + 2, day + 1.5 and day + 4 is day + 1.5,
    // whose half day is cut, which gives 19.12.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 18));
    const struct {
        const char* name;
        const char* importDate;
        std::vector<double> stops, requests; // delivery days as day counts
        QDate expected;
    } cases[] = {
        {"the read day", "17.12.2026", {day + 3}, {day}, QDate(2026, 12, 17)},
        {"the earliest stop or request", "", {day + 2, day + 1.5}, {day + 4}, QDate(2026, 12, 19)},
        {"a request only", "", {}, {day}, QDate(2026, 12, 18)},
        {"the default day counts as none", "", {vx::engine::Date2000}, {}, QDate()},
        {"nothing", "", {}, {}, QDate()},
    };
    for (const auto& c : cases) {
        TDistribution d;
        d.ImportDate = QString::fromLatin1(c.importDate);
        TRoute* route = d.CreateRoute();
        // The route is appended even when a case has no stops, so an empty route is covered too.
        d.Routes.Append(route, QString::number(route->id));
        for (double value : c.stops) {
            TRouteStop* stop = d.CreateStop();
            stop->datrozvozu = value;
            route->stops->Append(stop, QString::number(stop->id));
        }
        for (double value : c.requests) {
            TRouteStop* request = d.CreateStop();
            request->datrozvozu = value;
            d.Requests.Append(request, QString::number(request->id));
        }
        EXPECT_EQ(vx::planning::PlanDeliveryDay(d), c.expected) << c.name;
    }
}

TEST_F(Save, FirstSaveWritesThePlanAndASecondSaveRewritesTheSameRows)
{
    w().SaveDistribution(PlanA);
    const QString first = dump(PlanA);
    // On a mismatch the whole text is written to the working folder, where it can be compared with
    // the expected file more easily than in the test's output.
    if (first != Expected()) {
        QFile out(QStringLiteral("save.actual"));
        if (out.open(QIODevice::WriteOnly))
            out.write(first.toUtf8());
    }
    EXPECT_EQ(first, Expected());
    EXPECT_TRUE(answers.calls().empty());
    // dump() does not read the rozvoz row, so the import fields of the plan are checked on their
    // own.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from rozvoz where klic=10 and datumimportu='15.12.2026' and "
                             "znamenkoimportu='>=' and poleimportu='datum'")),
        1);
    // The save hands the new keys back to the objects. A key left at 0 would make the next save
    // insert that object once more.
    const std::vector<int> before = keys();
    for (int k : before)
        EXPECT_NE(k, 0);

    // With the keys known, the same rows must be rewritten: neither the values nor the keys may
    // differ from the first save.
    w().SaveDistribution(PlanA);
    EXPECT_EQ(dump(PlanA), first);
    EXPECT_EQ(keys(), before);
    // No stop may be left with kesmazani set once a save is through.
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where kesmazani<>0")), 0);
    // The save must not leave these data sets behind in the shared DataVexlor.
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("Trasy")), 0);
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("Rozvoz")), 0);
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("Polozky")), 0);
    EXPECT_TRUE(answers.calls().empty());
}

// The same plan on the private PostgreSQL server: the same rows, rewritten in place.
class ServerSave : public Save {
protected:
    // Takes the place of Save::SetUp(), which is not called: only link differs, pointing to a data
    // link file for the server, and fill() then does the same work as on the file.
    void SetUp() override
    {
        link = dir.filePath(QStringLiteral("Firma.udl"));
        ASSERT_TRUE(vx::ado::writeUdlFile(link, server.initString()));
        {
            // The block closes this connection before fill() and the program open theirs. The
            // tables have to be created first, because the server's database starts without the
            // firm's schema.
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(link));
            c.open();
            TDBStructure schema(0);
            ASSERT_EQ(schema.UpgradeSchema(&c), 1);
        }
        fill();
    }
    // Members of this class are destroyed before those of Save. TearDown() has dropped the window
    // and the program by then, so neither outlives the server they are connected to.
    vx::test::PgTestDatabase server;
    QTemporaryDir dir;
};

TEST_F(ServerSave, FirstSaveWritesThePlanAndASecondSaveRewritesTheSameRows)
{
    w().SaveDistribution(PlanA);
    const QString first = dump(PlanA);
    EXPECT_EQ(first, Expected());
    const std::vector<int> before = keys();
    w().SaveDistribution(PlanA);
    EXPECT_EQ(dump(PlanA), first);
    EXPECT_EQ(keys(), before);
    EXPECT_TRUE(answers.calls().empty());

    // A failing statement in the middle leaves the plan as it was.
    model.Routes[0]->name = QStringLiteral("Přejmenovaná");
    // The server refuses a text longer than its column. The stop is in the second route, so the
    // first route with its new name is already written when the statement fails, and the rollback
    // has something to undo.
    model.Routes[1]->stops->First()->firma = QString(300, QLatin1Char('x'));
    // Makes the stop look as if it had never been stored.
    model.Routes[1]->stops->First()->klic = 0;
    w().SaveDistribution(PlanA);
    EXPECT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(dump(PlanA), first);
    // The key in memory must still fit the row that the rollback restored.
    EXPECT_EQ(model.Routes[0]->klic, before[0]);
}

TEST_F(ServerSave, TwoWindowsOnOnePlanTheSecondSaveIsRefused)
{
    TwoWindowsOnOnePlan();
}

TEST_F(Save, TwoWindowsOnOnePlanTheSecondSaveIsRefused)
{
    TwoWindowsOnOnePlan();
}

// The mark a save gives is past the one it replaces, in whole seconds.
TEST(PlanMark, NextMarkIsPastTheHeldOneInWholeSeconds)
{
    // Builds a held mark the way the plan row stores it: the date at midnight, the time on the
    // base day 30.12.1899. Plan is set, which sets it apart from the empty mark of the first case.
    const auto mark = [](QDate Day, QTime Time) {
        vx::planning::TPlanMark m;
        m.Plan = 1;
        m.Date = QDateTime(Day, QTime(0, 0));
        m.Time = QDateTime(QDate(1899, 12, 30), Time);
        return m;
    };
    const QDate day(2026, 3, 15);
    // The result is the clock cut to whole seconds or the held mark plus one second, whichever is
    // later. At 8:00:05.700 with 8:00:05 held, the cut clock is not past the mark, so 8:00:06
    // follows. A mark ahead of the clock also moves on by one second, and 23:59:59 carries over
    // into the next date.
    const struct {
        const char* name;
        vx::planning::TPlanMark held;
        QDateTime now, expected;
    } cases[] = {
        {"no mark yet", vx::planning::TPlanMark{}, QDateTime(day, QTime(8, 0, 0, 999)),
         QDateTime(day, QTime(8, 0))},
        {"a later clock", mark(day, QTime(7, 0)), QDateTime(day, QTime(8, 0, 5)),
         QDateTime(day, QTime(8, 0, 5))},
        {"the same second", mark(day, QTime(8, 0, 5)), QDateTime(day, QTime(8, 0, 5, 700)),
         QDateTime(day, QTime(8, 0, 6))},
        {"a clock behind the mark", mark(day.addDays(1), QTime(1, 0)), QDateTime(day, QTime(23, 0)),
         QDateTime(day.addDays(1), QTime(1, 0, 1))},
        {"over midnight", mark(day, QTime(23, 59, 59)), QDateTime(day, QTime(23, 59, 59)),
         QDateTime(day.addDays(1), QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::planning::NextPlanMark(c.held, c.now), c.expected) << c.name;
}

// The plan's rows and every restriction link as the database file holds them: each value with
// its storage class (integer, real, text or NULL), rows by key.
QString RawRows(const QString& Path, int Plan)
{
    QString text;
    {
        // Reads through Qt's own driver under a separate connection name, past the program's
        // database layer, so that no conversion there can hide how a value is stored. The block
        // ends the life of db and the queries before removeDatabase(), which otherwise warns that
        // the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rawrows"));
        db.setDatabaseName(Path);
        EXPECT_TRUE(db.open());
        for (const char* table : {"roztrasy", "rozstop", "fapol", "propojeniomezeni"}) {
            const QString where = QLatin1String(table) == QLatin1String("propojeniomezeni")
                                      ? QString()
                                      : QStringLiteral(" where idrozvoz=%1").arg(Plan);
            QSqlQuery q(db);
            EXPECT_TRUE(
                q.exec(QStringLiteral("select * from %1%2 order by klic").arg(QLatin1String(table), where)));
            while (q.next()) {
                text += QLatin1String(table);
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    QString shown;
                    // The driver returns each value in a type that follows its storage class, so 1
                    // stored as an integer and 1 stored as a real give different texts. Seventeen
                    // digits are enough to tell any two doubles apart, where dump() rounds to ten.
                    if (v.isNull())
                        shown = QStringLiteral("NULL");
                    else if (v.typeId() == QMetaType::Double)
                        shown = QStringLiteral("real:") + QString::number(v.toDouble(), 'g', 17);
                    else if (v.typeId() == QMetaType::QString)
                        shown = QStringLiteral("text:") + v.toString();
                    else
                        shown = QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
                    text += QStringLiteral(" %1=[%2]").arg(q.record().fieldName(i).toLower(), shown);
                }
                text += QLatin1Char('\n');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rawrows"));
    return text;
}

// A first save, a re-save and a save after edits (a renamed route, a stop moved to the
// requests, a deleted route, a new stop with a goods line and a code, a request whose key is no
// longer in the plan, a changed code list) store the same values, of the same storage classes,
// as ever.
TEST_F(Save, FirstSaveResaveAndEditsStoreTheSameValuesAsEver)
{
    // The three states are collected into one text and compared at the end, so a difference can be
    // placed by the heading above it.
    w().SaveDistribution(PlanA);
    QString text = QStringLiteral("-- first save\n") + RawRows(firm.path(), PlanA);
    w().SaveDistribution(PlanA);
    text += QStringLiteral("-- re-save\n") + RawRows(firm.path(), PlanA);

    TDistribution& d = *w().Distribution;
    model.Routes[0]->name = QStringLiteral("Přejmenovaná");
    // Setting the count to 0 empties the code list, so 8 becomes the only code and the old links
    // for 9 and 3 are out of date.
    model.Routes[0]->codecount = 0;
    vx::engine::addRestrictionCode(*model.Routes[0], 8);
    // Remove() only takes the stop out of the list; the same object, with its key and goods lines,
    // goes on among the requests.
    model.Routes[0]->stops->Remove(model.Stops[0][0]->id);
    d.Requests.Append(model.Stops[0][0], QString::number(model.Stops[0][0]->id));
    d.Routes.Remove(model.Routes[1]->id);
    TRouteStop* added = d.CreateStop();
    added->firma = QStringLiteral("Nová");
    added->name = QStringLiteral("Jihlava");
    // The coordinates are texts in the object, so a fractional one shows how the save turns it
    // into a stored value. The second coordinate is left as CreateStop() set it.
    added->idx = QStringLiteral("1600.5");
    added->g = 700;
    added->kccelkem = 99.25;
    added->zdrzeni = Clock(0, 5);
    vx::engine::addRestrictionCode(*added, 3);
    TPolozkaDokladu* line = d.CreateLine();
    line->text1 = QStringLiteral("Sůl");
    line->mn = 3;
    line->g = 0.25f;
    line->mj = QStringLiteral("kg");
    added->lines->Append(line, QString::number(line->id));
    model.Routes[0]->stops->Append(added, QString::number(added->id));
    // No row has this key, so there is nothing to rewrite in place for this request.
    model.Requests[1]->klic = 99999;
    w().SaveDistribution(PlanA);
    text += QStringLiteral("-- after edits\n") + RawRows(firm.path(), PlanA);
    EXPECT_TRUE(answers.calls().empty());

    QFile file(vx::test::testDataPath(QStringLiteral("planning/save-raw.expected")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(file.readAll());
    if (text != expected) {
        QFile out(QStringLiteral("save-raw.actual"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    EXPECT_EQ(text, expected);
}

TEST_F(Save, EditsBetweenSavesReachTheStoredRows)
{
    w().SaveDistribution(PlanA);
    // Both keys are noted before the edits, because they identify the rows to look for afterwards.
    const int secondRoute = model.Routes[1]->klic;
    const int movedStop = model.Stops[0][0]->klic;
    TDistribution& d = *w().Distribution;

    // The first stop goes back to the requests, the second route is deleted.
    model.Routes[0]->stops->Remove(model.Stops[0][0]->id);
    d.Requests.Append(model.Stops[0][0], QString::number(model.Stops[0][0]->id));
    // Remove() leaves the route and its stops alive, so the key of its last stop can still be read
    // below.
    d.Routes.Remove(model.Routes[1]->id);
    w().SaveDistribution(PlanA);
    EXPECT_EQ(model.Stops[0][0]->klic, movedStop);
    // The stop keeps its row: idtrasa 0 marks it as a request, and position 2, counted from 0,
    // puts it behind the two requests already there.
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where klic=%1 and idtrasa=0 and poradi=2")
                        .arg(movedStop)),
              1);
    // Its two goods lines have to follow it and lose their route as well.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from fapol where idstop=%1 and idtrasa=0").arg(movedStop)), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy where klic=%1").arg(secondRoute)), 0);
    // Of the eight stored stops the three of the deleted route are gone: two are left on the first
    // route, and three are requests.
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10")), 5);
    // The deleted route's links stay.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from propojeniomezeni where idtypzdroje=0 and idkliczdroj=%1")
                  .arg(model.Stops[1][2]->klic)),
        1);

    // A route without stops is its row only.
    model.Routes[0]->stops->DeleteAll();
    // The requests are untouched and keep idtrasa 0, so the second count looks only for stops that
    // still belong to a route.
    w().SaveDistribution(PlanA);
    EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy where idrozvoz=10")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10 and idtrasa<>0")), 0);

    // An empty distribution keeps only the plan row.
    d.Routes.DeleteAll();
    d.Requests.DeleteAll();
    w().SaveDistribution(PlanA);
    // Rows of objects no longer in the distribution must go even when there is nothing left to
    // write.
    for (const char* table : {"roztrasy", "rozstop", "fapol"})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from %1 where idrozvoz=10").arg(QLatin1String(table))), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozvoz where klic=10")), 1);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Save, TheDocumentCheckDropsOnlyDocumentsKnownGone)
{
    // Switch off: fa is not asked, the stop of the gone document is stored.
    execute(QStringLiteral("DELETE FROM fa WHERE klic=502"));
    setCheck("0");
    w().SaveDistribution(PlanA);
    // Six stops and two requests, including the stop whose document was just deleted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10")), 8);
    EXPECT_TRUE(answers.calls().empty());

    // Switch on, document 502 (second stop of route 2) gone.
    setCheck("1");
    TRoute* route = model.Routes[1];
    // The route weighs 6000 and its middle stop 2000, so 4000 must be left once the stop is
    // dropped.
    const int gramsBefore = route->g;
    w().SaveDistribution(PlanA);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10")), 7);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where iddoklad=502")), 0);
    // The stop leaves the distribution in memory too, not only the stored plan, and the route's
    // totals are lowered with it.
    EXPECT_EQ(route->StopCount(), 2);
    EXPECT_EQ(route->g, gramsBefore - 2000);
    // Three stops of 0:15 less one. Adding and subtracting fractions of a day is not exact, so a
    // tolerance far below one second is allowed.
    EXPECT_NEAR(route->zdrzeni, Clock(0, 30), 1e-9);
    // Here count() reads the weight itself. The stored row must already have the lowered total, so
    // the stop has to be dropped before its route is written.
    EXPECT_EQ(count(QStringLiteral("select g from roztrasy where klic=%1").arg(route->klic)),
              gramsBefore - 2000);
    // The positions close up: the former third stop moves from 2 to 1, leaving no gap where the
    // dropped one was.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from rozstop where idtrasa=%1 and poradi=1").arg(route->klic)),
        1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Pro neexistenci nebyly uloženy některé požadavky. (1)"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    // The lists were rebuilt without the dropped stop.
    EXPECT_EQ(w().ListView2->topLevelItemCount(), 2);

    // A check that cannot run keeps the stops.
    answers.clear();
    // Without the table the query fails, which says nothing about the documents. The stops are
    // kept and no message is shown: only a document known to be gone may cost a stop its place.
    ASSERT_TRUE(sqlite(QStringLiteral("DROP TABLE fa")));
    w().SaveDistribution(PlanA);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10")), 7);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Save, AFailureRollsTheWholeSaveBack)
{
    // The main window is needed here because the test also checks that it can be used again after
    // the failure.
    TMDIChild* child = openOnMainWindow();
    ASSERT_NE(child, nullptr);
    child->SaveDistribution(PlanA);
    const QString before = dump(PlanA);
    std::vector<int> keysBefore;
    for (TRoute* r : child->Distribution->Routes.Items())
        keysBefore.push_back(r->klic);

    // A third route whose insert fails; the first two are rewritten with new values first.
    TRoute* third = child->Distribution->CreateRoute();
    // The name is what the trigger below looks for. The route has no key yet, so it is the one
    // that gets inserted, after the two existing routes.
    third->name = QStringLiteral("Vadná");
    child->Distribution->Routes.Append(third, QString::number(third->id));
    model.Routes[0]->name = QStringLiteral("Přejmenovaná");
    // RAISE(ABORT) makes just this insert fail. Updates do not fire the trigger, so the rewrites
    // of the first two routes succeed and have to be undone by the rollback.
    ASSERT_TRUE(sqlite(QStringLiteral("CREATE TRIGGER vadna BEFORE INSERT ON roztrasy WHEN NEW.name='Vadná' "
                                      "BEGIN SELECT RAISE(ABORT, 'vadná trasa'); END")));
    answers.clear();
    child->SaveDistribution(PlanA);
    EXPECT_EQ(messages(QStringLiteral("Chyba")), 1);
    EXPECT_EQ(answers.calls().size(), 1u);
    // A window left disabled or a progress dialog left open would block the program after the
    // message is closed.
    EXPECT_TRUE(program->Form->isEnabled());
    EXPECT_EQ(qobject_cast<QDialog*>(QApplication::activeModalWidget()), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->inherits("TPrubehDlg") && top->isVisible());
    // A key kept from the failed insert would point to a row that does not exist; 0 lets a later
    // save insert the route.
    EXPECT_EQ(third->klic, 0);
    std::vector<int> keysAfter;
    for (TRoute* r : child->Distribution->Routes.Items())
        if (r != third)
            keysAfter.push_back(r->klic);
    // The stored routes keep their keys, and the dump below shows that the new name of the first
    // one did not stay in the database.
    EXPECT_EQ(keysAfter, keysBefore);
    EXPECT_EQ(dump(PlanA), before);
}

TEST_F(Save, SaveAsGivesAnotherPlanItsOwnRows)
{
    w().SaveDistribution(PlanA);
    const QString planA = dump(PlanA);
    plans.Key = PlanB;
    // The objects carry plan A's keys at this point. They must get new rows and keys under plan B
    // instead of taking plan A's rows along.
    w().UlozdoDB1Click(nullptr);
    EXPECT_EQ(w().OpenPlanId, PlanB);
    // Taken after the first save to plan B. The two plain saves that follow must rewrite these
    // rows and not add to them.
    const std::vector<int> inB = keys();
    w().Uloit1Click(nullptr);
    w().Uloit1Click(nullptr);
    EXPECT_EQ(keys(), inB);
    // Neither saving as plan B nor the later saves may touch plan A's rows.
    EXPECT_EQ(dump(PlanA), planA);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=11")), 8);
    // Only the save under another plan asked for one; the plain saves went to the open plan
    // without the dialog.
    EXPECT_EQ(plans.Runs, 1);

    // The open plan's row is deleted: the user is told, then asked for a plan.
    execute(QStringLiteral("DELETE FROM rozvoz WHERE klic=11"));
    // The dialog is cancelled this time, so nothing can be saved.
    plans.Key = 0;
    w().Uloit1Click(nullptr);
    EXPECT_EQ(plans.Runs, 2);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    // The deleted plan is no longer the open one, so the next save asks again instead of writing
    // rows under a key without a plan.
    EXPECT_EQ(w().OpenPlanId, 0);
}

TEST_F(Save, UnsavedPlanAndCancelledDialogWriteNothing)
{
    plans.Key = 0;
    // No plan is open in a new window, so the plain save has to ask for one. With the dialog
    // cancelled it must write nothing and show no message, as the user gave up on purpose.
    w().Uloit1Click(nullptr);
    EXPECT_EQ(plans.Runs, 1);
    EXPECT_EQ(w().OpenPlanId, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy")), 0);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Save, CtrlSOnTheMainWindowSavesTheActiveDistribution)
{
    TMDIChild* child = openOnMainWindow();
    ASSERT_NE(child, nullptr);
    plans.Key = PlanA;
    // Qt matches shortcuts against the active window, so the main window is made active before the
    // key is sent.
    QApplication::setActiveWindow(program->Form);
    QTest::keyClick(program->Form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(plans.Runs, 1);
    EXPECT_EQ(child->OpenPlanId, PlanA);
    // The counts are those of the whole model: two routes, six stops with two requests, and four
    // goods lines. They show that the command saved the window that was opened, with all its
    // contents.
    EXPECT_EQ(count(QStringLiteral("select count(*) from roztrasy where idrozvoz=10")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from rozstop where idrozvoz=10")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fapol where idrozvoz=10")), 4);
}

} // namespace

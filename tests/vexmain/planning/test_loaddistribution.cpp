// Loading a stored plan into the distribution window and starting a new one, on the fixture
// firm with the plan of tests/data/planning/load.sql: the model read back, ids, nulls, goods
// lines, the document check, stop rows of no route, a load after a save, "Nový", the save
// question, the plans dialog, the navigator and Ctrl+O on the main window.

#include "planningsupport.h"

#include "common/FakeKartovi.h"
#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/TVyberTrasDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/planxml.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using vx::test::Clock;
using vx::win::ScriptedAnswerer;

namespace {

// Key of the stored plan in rozvoz. The rows of the other tables belong to it through idrozvoz.
const int Plan = 20;

// Stands in for the dialogs the program would open, so that tests run without a user. The fixture
// hands it to InOut; a test sets Key before the action and reads Runs afterwards.
class Dialogs : public TDialogFactory {
public:
    std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() override
    {
        return std::make_unique<vx::test::PlansDouble>(Key, Runs);
    }
    QWidget* CreateRestrictionsWindow(QWidget*) override
    {
        Restrictions = new QWidget;
        return Restrictions;
    }
    // The plan the dialog will report as chosen; 0 means that none was chosen.
    int Key = 0;
    // How often a plans dialog was run. Tests use it to tell a save or load that asked for a plan
    // from one that used the open plan's key.
    int Runs = 0;
    // A QPointer becomes null by itself when the widget is destroyed, which is how the tests see
    // that the restrictions window was closed.
    QPointer<QWidget> Restrictions;
};

// Ten significant digits for comparing models as text. A date such as 46358.25 uses five of them
// before the point, so the fraction keeps five, a little under a second.
QString Number(double Value)
{
    return QString::number(Value, 'g', 10);
}

// Joins the first Count codes in their stored order. Entries past the count are not looked at, and
// a count of 0 gives an empty text.
QString Codes(const int* Codes, int Count)
{
    QStringList list;
    for (int i = 0; i < Count; ++i)
        list << QString::number(Codes[i]);
    return list.join(QLatin1Char(','));
}

// Every field the load fills, with ids and keys, in list order.
std::string ModelText(TDistribution& d)
{
    // The whole model becomes one text, so two loads can be compared with a single EXPECT_EQ that
    // points to the differing line. The counter is included, so a load that hands out a different
    // number of ids shows up even if the fields agree.
    QString text = QStringLiteral("criteria [%1] [%2] [%3] counter %4\n")
                       .arg(d.ImportDate, d.ImportOperator, d.ImportField)
                       .arg(d.NumberCounter);
    // Shared by the stops of routes and by requests, which carry goods lines in the same way. It
    // appends to text by reference.
    const auto lines = [&text](TRouteStop* s) {
        for (TPolozkaDokladu* l : s->lines->Items())
            text += QStringLiteral("    line %1 klic=%2 idfa=%3 idzbozi=%4 %5 mn=%6 g=%7 %8 gj=%9 objem=%10 "
                                   "celkem=%11 %12 typo=%13\n")
                        .arg(l->id)
                        .arg(l->klic)
                        .arg(l->idfa)
                        .arg(l->idzbozi)
                        .arg(l->text1, Number(l->mn), Number(l->g), l->mj, Number(l->gjednotka),
                             Number(l->objem), Number(l->objemcelkem), l->mjo)
                        .arg(l->idtypo);
    };
    // Kind is "stop" or "request", so a stop that moved from a route to the requests changes the
    // text even when its fields stay the same.
    const auto stop = [&](const char* Kind, TRouteStop* s) {
        // The numbers are filled in first and the loaded texts last in a single arg call. Strings
        // given together are replaced in one pass, so a percent sign in a firm's name is not taken
        // for a placeholder.
        text += QStringLiteral("  %1 %2 klic=%3 %4|%5|%6|%7|%8|%9")
                    .arg(QLatin1String(Kind))
                    .arg(s->id)
                    .arg(s->klic)
                    .arg(s->firma, s->name, s->namemap, s->idx, s->idy, s->psc);
        text += QStringLiteral(" |%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(s->ulice, s->exadf, s->otpo, s->otut, s->otst, s->otct, s->otpa, s->otso, s->otne);
        text += QStringLiteral(" |%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(s->cislo, s->pasmo, s->pozn, s->cisloobjednavky, s->cislosmlouvy, s->namemapod,
                         s->idxod, s->idyod, Number(s->kccelkem));
        text += QStringLiteral(" g=%1 objem=%2 roz=%3 adf=%4 doklad=%5 platba=%6")
                    .arg(s->g)
                    .arg(s->objem)
                    .arg(s->roz)
                    .arg(s->idadf)
                    .arg(s->iddoklad)
                    .arg(s->zplatby);
        text += QStringLiteral(" times %1 %2 %3 %4 %5 %6 %7 %8 codes=%9\n")
                    .arg(Number(s->zdrzeni), Number(s->time2), Number(s->timeod), Number(s->timedo),
                         Number(s->timevlozka), Number(s->datporizeni), Number(s->datrozvozu),
                         Number(s->datdokonceni), Codes(s->codes.data(), s->codecount));
        lines(s);
    };
    // Routes with their stops come first and the requests last, each in list order, so a changed
    // order counts as a difference too.
    for (TRoute* r : d.Routes.Items()) {
        text += QStringLiteral("route %1 klic=%2 %3|%4|%5|%6|%7|%8|%9")
                    .arg(r->id)
                    .arg(r->klic)
                    .arg(r->name, r->car, r->mistood, r->idxod, r->idyod, r->pscod, r->mistodo);
        text += QStringLiteral(" |%1|%2|%3|%4|%5|%6")
                    .arg(r->idxdo, r->idydo, r->pscdo, r->driver, r->driver1, r->itinerar);
        text += QStringLiteral(" m=%1 skutm=%2 g=%3 carg=%4 caro=%5 car=%6 drivers=%7,%8 objem=%9")
                    .arg(r->m)
                    .arg(r->skutm)
                    .arg(r->g)
                    .arg(r->carg)
                    .arg(r->caro)
                    .arg(r->idcar)
                    .arg(r->iddriver)
                    .arg(r->iddriver1)
                    .arg(Number(r->objem));
        text += QStringLiteral(" times %1 %2 %3 checked=%4 codes=%5\n")
                    .arg(Number(r->time1), Number(r->timeodjezdu), Number(r->zdrzeni))
                    .arg(int(r->idchecked))
                    .arg(Codes(r->codes.data(), r->codecount));
        for (TRouteStop* s : r->stops->Items())
            stop("stop", s);
    }
    for (TRouteStop* s : d.Requests.Items())
        stop("request", s);
    return text.toStdString();
}

// The distribution window of the whole road, with doubles where the work is not in the window
// yet: the request reader adds three requests, the route calculation makes two routes of the
// first two requests, and the drop of a request on a route assigns it as the drop handler will.
class RoadWindow : public TMDIChild {
public:
    // Adds the requests to the model only and reports that nothing was cancelled. The other two
    // flags are left as the caller set them. The vertical coordinate is built from the id, which
    // gives each request a position of its own.
    int ReadRequests(bool&, bool& Cancelled, bool&) override
    {
        Cancelled = false;
        for (const char* firm : {"Pekárna Novák", "Cukrárna Alena", "Trafika"}) {
            TRouteStop* request = Distribution->CreateStop();
            request->firma = QString::fromUtf8(firm);
            request->name = QStringLiteral("Brno");
            request->idx = QStringLiteral("1000");
            request->idy = QString::number(2000 + request->id);
            request->g = 1500;
            Distribution->Requests.Append(request, QString::number(request->id));
        }
        return Distribution->NumberCounter;
    }
    void Vpoettras1Click(QObject*) override
    {
        // n numbers the routes and ends the loop: the first two requests get "Trasa 1" and "Trasa
        // 2", and at the third n is 3, so that request stays unassigned for the later drop.
        int n = 1;
        for (TRouteStop* request : Distribution->Requests.Items()) {
            if (n > 2)
                break;
            TRoute* route = Distribution->CreateRoute();
            route->name = QStringLiteral("Trasa %1").arg(n++);
            // The route has to be in Routes before the next line, because AssignStop is given ids
            // and not objects.
            Distribution->Routes.Append(route, QString::number(route->id));
            Distribution->AssignStop(route->id, request->id);
        }
        // Assigning takes a request out of Requests and puts it on a route, so both lists are
        // filled again.
        FillRouteList(0, 0, 0);
        FillRequestList(0);
    }
    // The request comes first here, while AssignStop takes the route first. Both are plain ints,
    // so swapping them would compile without complaint.
    void DropOnRoute(int RequestId, int RouteId)
    {
        Distribution->AssignStop(RouteId, RequestId);
        FillRouteList(0, RouteId, 1);
        FillRequestList(0);
    }
};

// Gives the main window a RoadWindow for the distribution agenda and leaves other agendas to the
// program's own factory. The window is prepared here in full: caption and names, connection,
// distribution, then the map.
class RoadAgendas : public TProgramAgendaFactory {
public:
    QWidget* CreateAgendaWindow(TAgenda Agenda, const QString& Caption) override
    {
        if (Agenda != TAgenda::Distribution)
            return TProgramAgendaFactory::CreateAgendaWindow(Agenda, Caption);
        auto* window = new RoadWindow;
        window->setWindowTitle(Caption);
        window->DistributionName = Caption;
        window->SetConnectionName(QStringLiteral("Con"));
        // Comes after the names are set, in the same order as in the fixture's start().
        window->AttachDistribution();
        auto map = std::make_unique<FakeKartovi>();
        window->PlaceMapControl(map.get(), nullptr);
        // The plain pointer has to be taken before the next line moves the map away. From then on
        // the window owns the map, and Map is valid only as long as the window keeps it.
        Map = map.get();
        window->OwnMapControl(std::move(map));
        return window;
    }
    FakeKartovi* Map = nullptr;
};

// Route names with their stops' firms, then the requests' firms.
QString Routes(TDistribution& d)
{
    // Ids are left out on purpose. Reading requests and then making routes numbers the requests
    // first, while a load numbers each route before its stops, so the same plan has other ids
    // after it is stored and read back.
    QString text;
    for (TRoute* r : d.Routes.Items()) {
        text += r->name + QLatin1Char(':');
        for (TRouteStop* s : r->stops->Items())
            text += QLatin1Char(' ') + s->firma;
        text += QLatin1Char('\n');
    }
    for (TRouteStop* s : d.Requests.Items())
        text += QStringLiteral("request ") + s->firma + QLatin1Char('\n');
    return text;
}

// Gives each test its own database, settings folder, scripted answers and dialogs. Tests work on
// w() and d(), or call start(true) to go through the main window instead. Answers are pushed
// before the action that asks, and the boxes shown are read from answers afterwards.
class Load : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a database that was not
        // created.
        ASSERT_FALSE(firm.path().isEmpty());
        firm.executeScript(QStringLiteral("planning/load.sql"));
        start(false);
    }
    void TearDown() override
    {
        window.reset();
        program.reset();
    }
    // Builds the program anew on the same database file, so rows written earlier stay. With a main
    // form no separate window is made: window stays null, and w() and d() must not be used until
    // start(false).
    void start(bool WithMainForm)
    {
        window.reset();
        // Done by hand because make_unique would build the new program before the assignment
        // destroyed the old one, and both would exist for a moment.
        program.reset();
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), WithMainForm);
        program->InOut->Dialogs = &dialogs;
        if (!WithMainForm) {
            // The distribution is created under the same name that the window is given two lines
            // below, before the window attaches to it.
            MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
            window = std::make_unique<TMDIChild>();
            window->DistributionName = QStringLiteral("Rozvoz");
            window->AttachDistribution();
        }
    }
    TMDIChild& w() { return *window; }
    TDistribution& d() { return *w().Distribution; }
    void setCheck(const char* Value) { vx::test::SetDocumentCheck(Value); }
    // The stops' database keys in list order. Unlike ids, which each load hands out anew, they
    // name the row a stop came from.
    std::vector<int> routeKeys(TRoute* Route)
    {
        std::vector<int> keys;
        for (TRouteStop* s : Route->stops->Items())
            keys.push_back(s->klic);
        return keys;
    }
    // The same for the stops that are on no route.
    std::vector<int> requestKeys()
    {
        std::vector<int> keys;
        for (TRouteStop* s : d().Requests.Items())
            keys.push_back(s->klic);
        return keys;
    }
    // Runs a statement straight on the database file, for changes of table structure and values of
    // a foreign type. The result must be checked, or a statement that failed would leave the test
    // without its premise.
    bool sqlite(const QString& Sql) { return vx::test::ExecuteOnFile(firm.path(), Sql); }
    // Loads the plan straight from the file, then through the datasets, and expects the same
    // model and the same boxes; the boxes of one load.
    std::vector<QString> loadBothWays()
    {
        w().LoadDistribution(Plan);
        const std::string direct = ModelText(d());
        const std::vector<QString> reported = texts();
        // Cleared so that the boxes of the second load are compared by themselves and not together
        // with those of the first.
        answers.clear();
        // Stays off on this window afterwards, so a later load in the same test also goes through
        // the datasets.
        w().DirectPlanReading = false;
        w().LoadDistribution(Plan);
        EXPECT_EQ(ModelText(d()), direct);
        EXPECT_EQ(texts(), reported);
        return reported;
    }
    // Each box shown so far as "caption|text", in the order of appearance. Flags are left out; a
    // test that needs them reads the calls directly.
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const auto& call : answers.calls())
            t.push_back(call.caption + QLatin1Char('|') + call.text);
        return t;
    }

    // The order of the members matters: they are destroyed from the bottom up, so the window goes
    // before the program, and the program before the dialogs it points to, the database and the
    // settings folder.
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    Dialogs dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<TMDIChild> window;
};

TEST_F(Load, ThePlanComesBackWithItsRoutesStopsLinesAndIds)
{
    w().LoadDistribution(Plan);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(w().OpenPlanId, Plan);
    EXPECT_EQ(d().ImportDate, QStringLiteral("1.12.2026"));
    EXPECT_EQ(d().ImportOperator, QStringLiteral(">="));
    EXPECT_EQ(d().ImportField, QStringLiteral("datum"));

    const std::vector<TRoute*> routes = d().Routes.Items();
    // Fatal, because the next lines index the list; a missing route should fail here and not read
    // past its end.
    ASSERT_EQ(routes.size(), 2u);
    TRoute* a = routes[0];
    TRoute* b = routes[1];
    EXPECT_EQ(a->klic, 40);
    EXPECT_EQ(b->klic, 41);
    // Stops in poradi order; requests too.
    EXPECT_EQ(routeKeys(a), (std::vector<int>{61, 62, 60}));
    EXPECT_EQ(routeKeys(b), (std::vector<int>{63}));
    EXPECT_EQ(requestKeys(), (std::vector<int>{65, 64}));

    // Ids: a route, each of its stops followed by its lines, the next route, the requests last.
    std::vector<int> ids;
    for (TRoute* r : routes) {
        ids.push_back(r->id);
        for (TRouteStop* s : r->stops->Items()) {
            ids.push_back(s->id);
            for (TPolozkaDokladu* l : s->lines->Items())
                ids.push_back(l->id);
        }
    }
    for (TRouteStop* s : d().Requests.Items()) {
        ids.push_back(s->id);
        for (TPolozkaDokladu* l : s->lines->Items())
            ids.push_back(l->id);
    }
    // The lines of stop 61 were read A, B, C (ids 2, 3, 4) and come back C, B, A.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 4, 3, 2, 5, 6, 7, 8, 9, 10, 11}));
    // The counter is the next free id: two routes, six stops and four goods lines took 0 to 11.
    EXPECT_EQ(d().NumberCounter, 12);

    EXPECT_EQ(a->name, QStringLiteral("Trasa A"));
    EXPECT_EQ(a->car, QStringLiteral("1B2 3456 Avia"));
    EXPECT_EQ(a->pscdo, QStringLiteral("669 02"));
    EXPECT_EQ(a->driver1, QStringLiteral("PS"));
    EXPECT_EQ(a->m, 84250);
    EXPECT_EQ(a->skutm, 90000);
    EXPECT_EQ(a->g, 6000);
    EXPECT_EQ(a->caro, 8000000);
    EXPECT_FLOAT_EQ(a->objem, 60.5f);
    // Times are fractions of a day, so the tolerance of 1e-9 is less than a tenth of a
    // millisecond.
    EXPECT_NEAR(a->time1, Clock(2, 15, 10), 1e-9);
    EXPECT_NEAR(a->timeodjezdu, Clock(6, 30), 1e-9);
    // A duration keeps its whole day.
    EXPECT_NEAR(a->zdrzeni, 1 + Clock(1, 30), 1e-9);
    EXPECT_TRUE(a->idchecked);
    EXPECT_FALSE(b->idchecked);
    // The codes come from the links table propojeniomezeni; a route without links there has a
    // count of 0.
    EXPECT_EQ(Codes(a->codes.data(), a->codecount), QStringLiteral("9"));
    EXPECT_EQ(b->codecount, 0);

    TRouteStop* first = a->stops->Items()[0];
    EXPECT_EQ(first->firma, QStringLiteral("Pekárna U Mlýna"));
    EXPECT_EQ(first->namemap, QStringLiteral("Brno-střed"));
    EXPECT_EQ(first->exadf, QStringLiteral("EX12"));
    EXPECT_EQ(first->otne, QStringLiteral("Ne"));
    // Comparing with QString() does not tell a null text from an empty one, so this holds for
    // either.
    EXPECT_EQ(first->otut, QString());
    EXPECT_EQ(first->iddoklad, 701);
    EXPECT_EQ(first->zplatby, 2);
    EXPECT_DOUBLE_EQ(first->kccelkem, 1234.5);
    EXPECT_NEAR(first->timedo, Clock(10, 0), 1e-9);
    // A date is a count of days with the time of day as its fraction, here 46358.25.
    EXPECT_NEAR(first->datrozvozu, 46358 + Clock(6, 0), 1e-9);
    EXPECT_EQ(Codes(first->codes.data(), first->codecount), QStringLiteral("3,7"));

    // Index 2 is line A, the first one read, because the lines come back in reverse order.
    const std::vector<TPolozkaDokladu*> lines = first->lines->Items();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->text1, QStringLiteral("C"));
    EXPECT_EQ(lines[2]->text1, QStringLiteral("A"));
    // Grams back into the line's unit, uncut; the total volume is quantity x volume per unit.
    EXPECT_FLOAT_EQ(lines[2]->g, 1.2345f);
    EXPECT_EQ(lines[2]->mj, QStringLiteral("kg"));
    EXPECT_FLOAT_EQ(lines[2]->objemcelkem, 8.f);
    EXPECT_FLOAT_EQ(lines[2]->gjednotka, 0.5f);
    EXPECT_EQ(lines[2]->idtypo, 4);
    EXPECT_EQ(lines[2]->idfa, 701);
    EXPECT_EQ(lines[2]->klic, 80);
    EXPECT_EQ(lines[2]->idzbozi, 0);
    EXPECT_FLOAT_EQ(lines[1]->g, 2.5f);
    EXPECT_FLOAT_EQ(lines[0]->g, 1.f);
    EXPECT_FLOAT_EQ(lines[0]->objemcelkem, 3.f);

    // Nulls: no position reads "0", a missing time window end 0:00:00.
    TRouteStop* bare = a->stops->Items()[1];
    EXPECT_EQ(bare->idx, QStringLiteral("0"));
    EXPECT_EQ(bare->idy, QStringLiteral("0"));
    EXPECT_EQ(bare->timedo, 0.0);
    EXPECT_EQ(bare->datporizeni, 0.0);
    EXPECT_NEAR(bare->zdrzeni, 1 + Clock(0, 55), 1e-9);
    EXPECT_EQ(bare->namemap, QString());

    // The lists show the plan; the datasets of the load are gone.
    EXPECT_EQ(w().ListView2->topLevelItemCount(), 2);
    EXPECT_EQ(w().ListView1->topLevelItemCount(), 2);
    for (const char* handle : {"Trasy", "Rozvoz", "Polozky"})
        EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QString::fromLatin1(handle)), 0) << handle;
    // Looks for the progress window by class name, since the load has no reason to hand it out.
    // One left visible would stay over the program.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->inherits("TPrubehDlg") && top->isVisible());
}

// The links of the plan's stops and routes are read together: each target gets the links of
// its own key and source type in the table's order, at most 50 of them with one report.
TEST_F(Load, RestrictionLinksReachTheirOwnTargetsOnly)
{
    QString links =
        QStringLiteral("INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES ");
    // From 60 down to 10 makes 51 links for stop 62, one above the limit. The first 50 in table
    // order are kept, 60 to 11, and code 10 is the one left out.
    for (int code = 60; code >= 10; --code)
        links += QStringLiteral("(62, 0, %1), ").arg(code);
    // Type 0 marks a stop and type 1 a route. The first four rows pair an existing key with the
    // type of something else, so no target may receive them. The last two belong to route 41 and
    // must come as 2, 1, in table order and not sorted.
    links += QStringLiteral("(62, 1, 5), (40, 0, 6), (41, 2, 7), (63, 4, 8), (41, 1, 2), (41, 1, 1)");
    firm.execute(links);
    w().LoadDistribution(Plan);
    TRoute* a = d().Routes.Items()[0];
    TRoute* b = d().Routes.Items()[1];
    EXPECT_EQ(Codes(a->codes.data(), a->codecount), QStringLiteral("9"));
    EXPECT_EQ(Codes(b->codes.data(), b->codecount), QStringLiteral("2,1"));
    TRouteStop* second = a->stops->Items()[1];
    ASSERT_EQ(second->klic, 62);
    // Fatal, because the last kept code is read by index below.
    ASSERT_EQ(second->codecount, 50);
    EXPECT_EQ(second->codes[0], 60);
    EXPECT_EQ(second->codes[49], 11);
    EXPECT_EQ(Codes(a->stops->Items()[0]->codes.data(), a->stops->Items()[0]->codecount),
              QStringLiteral("3,7"));
    EXPECT_EQ(b->stops->Items()[0]->codecount, 0);
    // Only stop 62 is over the limit, so one box is expected although several targets were read.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("nejvýše 50 omezení")));
}

// Values of another storage class than their columns declare, NULLs, empty texts, blobs, odd
// dates and repeated texts come out of the file's statements as the data layer's datasets give
// them.
TEST_F(Load, StoredValuesOfEveryKindReadAsTheDatasetsReadThem)
{
    // SQLite stores a value of almost any type in any column, so a plan can hold such values. The
    // statements touch a route, a single stop, all stops of the plan and a goods line; 5000000000
    // does not fit into 32 bits. What each value turns into is not spelled out: the two ways of
    // reading only have to agree.
    for (const char* sql :
         {"UPDATE roztrasy SET m='abc', skutm=3.5, g=5000000000, objem='x', time1=45000.25, "
          "timeodjezdu='garbage', zdrzeni=NULL, idchecked='ano', name=x'4142', car=12, itinerar=' ' "
          "WHERE klic=41",
          "UPDATE rozstop SET g='12 kg', objem=3.5, roz=NULL, idadf='', kccelkem='sto', zplatby=2.5, "
          "idx=x'00', idy=NULL, psc=60200, time2='2026-12-01 08:00:00', timeod=45000.25, timedo='garbage', "
          "datrozvozu=NULL, datporizeni=0, firma=NULL, name='' WHERE klic=60",
          "UPDATE rozstop SET name='Brno', otpo='Po', otut='Po', datrozvozu='2026-12-02 06:00:00' "
          "WHERE idrozvoz=20",
          "UPDATE rozstop SET kccelkem=12.34567, objem=7 WHERE klic=62",
          "UPDATE fapol SET mn='dva', g=1.5, gjednotka=NULL, objem='', idtypo=2.7, mj=NULL, text1=5, "
          "idfa='x' WHERE klic=80",
          "UPDATE fapol SET mj='kg' WHERE klic IN (81, 82)"})
        ASSERT_TRUE(sqlite(QString::fromLatin1(sql))) << sql;
    // Odd values are converted without a word, so no box may appear.
    const std::vector<QString> reported = loadBothWays();
    EXPECT_TRUE(reported.empty());
    // Two empty models would also be equal; finding a route name shows that the plan was really
    // read.
    EXPECT_NE(ModelText(d()).find("Trasa A"), std::string::npos);
}

// A table that cannot be read is reported once by the data layer, on either way of reading.
TEST_F(Load, ATableThatCannotBeReadIsReportedAsTheDatasetsReportIt)
{
    // Without mjo the goods lines cannot be read, but the routes still come in, as the count at
    // the end shows.
    ASSERT_TRUE(sqlite(QStringLiteral("ALTER TABLE fapol DROP COLUMN mjo")));
    const std::vector<QString> reported = loadBothWays();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("mjo"))) << reported[0].toStdString();
    EXPECT_EQ(d().Routes.Count(), 2);
}

TEST_F(Load, LoadingAgainAndAfterASaveGivesTheSameModel)
{
    w().LoadDistribution(Plan);
    const std::string first = ModelText(d());
    // Loading over a loaded plan must replace it. Since the text holds ids and the counter, this
    // also shows that numbering starts again from 0 and nothing is added twice.
    w().LoadDistribution(Plan);
    EXPECT_EQ(ModelText(d()), first);

    // Saved and loaded again: the same model, and the same rows as the first save wrote.
    w().SaveDistribution(Plan);
    const int saved = firm.count(QStringLiteral("select count(*) from rozstop where idrozvoz=20"));
    w().LoadDistribution(Plan);
    EXPECT_EQ(ModelText(d()), first);
    w().SaveDistribution(Plan);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozstop where idrozvoz=20")), saved);
    // Four stops on routes and two requests. The equal count after the second save shows that rows
    // are replaced and do not pile up.
    EXPECT_EQ(saved, 6);
    w().LoadDistribution(Plan);
    EXPECT_EQ(ModelText(d()), first);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Load, GoodsLineNamesGoThroughThePlanXmlBothWays)
{
    w().LoadDistribution(Plan);
    // The second argument looks up a text for a number; an empty answer is enough here, as only
    // the names of the goods lines are examined.
    const QByteArray xml = vx::planmap::writePlanXml(d(), [](int) { return QString(); });
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_TRUE(xml.contains(QByteArray("<PDNazev>") + name + "</PDNazev>")) << name;

    QString error;
    // Reads into the distribution that still holds the loaded plan. Finding each name just once
    // below shows that the old content was replaced.
    ASSERT_TRUE(vx::planmap::readPlanXml(xml, d(), &error)) << error.toStdString();
    QStringList names;
    for (TRoute* r : d().Routes.Items())
        for (TRouteStop* s : r->stops->Items())
            for (TPolozkaDokladu* l : s->lines->Items())
                names << l->text1;
    for (TRouteStop* s : d().Requests.Items())
        for (TPolozkaDokladu* l : s->lines->Items())
            names << l->text1;
    // Only the set of names matters, since the order of lines may turn round on the way.
    names.sort();
    EXPECT_EQ(names, (QStringList{"A", "B", "C", "D"}));

    // The imported plan saved: the lines keep their names in the database.
    w().SaveDistribution(Plan);
    // Counted with and without the names: four rows in all and four with a known name leave no
    // room for an extra or nameless line.
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from fapol where idrozvoz=20")), 4);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from fapol where idrozvoz=20 and text1 in "
                                        "('A', 'B', 'C', 'D')")),
              4);
}

TEST_F(Load, TheDocumentCheckDropsStopsOfVanishedDocuments)
{
    // Stop 61 belongs to document 701, so it loses its document and is dropped once the check is
    // on.
    firm.execute(QStringLiteral("DELETE FROM fa WHERE klic IN (701, 702)"));

    // Off ("0"): nothing is dropped.
    setCheck("0");
    w().LoadDistribution(Plan);
    EXPECT_EQ(routeKeys(d().Routes.Items()[0]), (std::vector<int>{61, 62, 60}));
    EXPECT_EQ(requestKeys(), (std::vector<int>{65, 64}));
    EXPECT_TRUE(answers.calls().empty());

    // Any other value, empty text too, switches it on: one stop of a route and one request go,
    // told once; the route's sums leave the dropped stop out.
    for (const char* value : {"", "1"}) {
        // Both rounds find the same two stops to drop, so the load takes them out of the model
        // only and leaves their rows in the table.
        answers.clear();
        setCheck(value);
        w().LoadDistribution(Plan);
        TRoute* a = d().Routes.Items()[0];
        EXPECT_EQ(routeKeys(a), (std::vector<int>{62, 60})) << value;
        EXPECT_EQ(requestKeys(), (std::vector<int>{64})) << value;
        // Without stop 61 the route goes from 6000 to 5000 g, from 60.5 to 50.5 in volume and from
        // 1 day 1:30 to 1 day 1:10 in duration.
        EXPECT_EQ(a->g, 5000);
        EXPECT_FLOAT_EQ(a->objem, 50.5f);
        EXPECT_NEAR(a->zdrzeni, 1 + Clock(1, 10), 1e-9);
        // One box for routes and requests together; the 2 adds the stop of the route and the
        // request.
        EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral(
                               "Informace|Pro neexistenci byly smazány některé požadavky. (2)")}));
        EXPECT_EQ(w().ListView1->topLevelItemCount(), 1);
    }
}

TEST_F(Load, ACheckThatCannotRunKeepsTheStopsAndTheSwitchOffAsksNothing)
{
    // With the table gone, a query for documents has to fail. No box under "0" therefore means
    // that no query was made at all.
    ASSERT_TRUE(sqlite(QStringLiteral("DROP TABLE fa")));
    setCheck("0");
    w().LoadDistribution(Plan);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(routeKeys(d().Routes.Items()[0]), (std::vector<int>{61, 62, 60}));

    setCheck("1");
    // A check that failed says nothing about the documents, so the stops are kept and not treated
    // as vanished.
    w().LoadDistribution(Plan);
    EXPECT_EQ(routeKeys(d().Routes.Items()[0]), (std::vector<int>{61, 62, 60}));
    EXPECT_EQ(requestKeys(), (std::vector<int>{65, 64}));
    // The data layer's two reports of the one failed query (the check is not tried again), and
    // what became of the requests.
    ASSERT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(
        answers.calls()[2].text,
        QStringLiteral("Existenci dokladů se nepodařilo ověřit, požadavky s neověřenými doklady zůstaly "
                       "zachovány."));
}

TEST_F(Load, StopRowsOfNoRouteComeInAsRequests)
{
    // No route has key 99. Such rows are placed after the plan's own requests and announced in one
    // box with their number.
    firm.execute(QStringLiteral("INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, g) "
                                "VALUES (66, 20, 99, 0, 'Bez trasy', 100)"));
    firm.execute(QStringLiteral("INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, g) "
                                "VALUES (67, 20, 99, 1, 'Bez trasy 2', 100)"));
    w().LoadDistribution(Plan);
    EXPECT_EQ(requestKeys(), (std::vector<int>{65, 64, 66, 67}));
    EXPECT_EQ(routeKeys(d().Routes.Items()[0]), (std::vector<int>{61, 62, 60}));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    EXPECT_TRUE(answers.calls()[0].text.endsWith(QStringLiteral("(2)")));

    // Saved, they are requests of the plan.
    w().SaveDistribution(Plan);
    // A request is stored with idtrasa 0: keys 65 and 64 as before, 66 and 67 newly moved from
    // route 99.
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozstop where idtrasa=0 and idrozvoz=20")), 4);
}

TEST_F(Load, TheRestrictionsWindowClosesAndAMissingPlanRowGivesNoCriteria)
{
    program->InOut->OpenRestrictionsWindow(&w());
    ASSERT_FALSE(dialogs.Restrictions.isNull());
    firm.execute(QStringLiteral("DELETE FROM rozvoz WHERE klic=20"));
    // A value that cannot come from the database, so the empty text below proves that the load
    // cleared the criteria.
    d().ImportDate = QStringLiteral("old");
    w().LoadDistribution(Plan);
    EXPECT_TRUE(dialogs.Restrictions.isNull());
    EXPECT_EQ(program->InOut->RestrictionsWindow, nullptr);
    EXPECT_EQ(d().ImportDate, QString());
    EXPECT_EQ(d().ImportOperator, QString());
    EXPECT_EQ(d().ImportField, QString());
    // Routes are found by the plan's key alone, so they are read even without the row in rozvoz.
    EXPECT_EQ(d().Routes.Count(), 2);

    // A plan without rows gives an empty distribution.
    w().LoadDistribution(99);
    EXPECT_EQ(d().Routes.Count(), 0);
    EXPECT_EQ(d().Requests.Count(), 0);
    // The chosen key becomes the open plan even if no rows were found for it.
    EXPECT_EQ(w().OpenPlanId, 99);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Load, NewEmptiesThePlanAndKeepsVehiclesAndDrivers)
{
    // Vehicles belong to the distribution but not to the plan; this one and the drivers counted
    // below must outlive the new plan.
    TCar* car = d().CreateCar();
    car->id = 0;
    d().Cars.Append(car, QStringLiteral("0"));
    w().LoadDistribution(Plan);
    d().Requests.Items()[0]->pozn = QStringLiteral("změněno"); // unsaved
    TRoute* detour = d().CreateRoute();
    d().Detours1.Append(detour, QString::number(detour->id));
    const int drivers = d().Drivers.Count();
    program->InOut->OpenRestrictionsWindow(&w());

    // The answer has to be waiting before the click, because the question is asked inside the
    // handler.
    answers.push(vx::win::IDNO);
    w().Nov1Click(nullptr);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Přejete si uložit změny v rozvozu?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(answers.calls()[0].flags, unsigned(vx::win::MB_YESNOCANCEL | vx::win::MB_ICONQUESTION));
    EXPECT_EQ(d().Routes.Count(), 0);
    EXPECT_EQ(d().Requests.Count(), 0);
    EXPECT_EQ(d().Detours1.Count(), 0);
    EXPECT_EQ(d().ImportDate, QString());
    EXPECT_EQ(d().ImportField, QString());
    EXPECT_EQ(d().NumberCounter, 0);
    EXPECT_EQ(w().OpenPlanId, 0);
    EXPECT_EQ(w().ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w().ListView2->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs.Restrictions.isNull());
    EXPECT_EQ(d().Cars.Count(), 1);
    EXPECT_EQ(d().Drivers.Count(), drivers);
    // Answering no must not open the plans dialog, as nothing is saved.
    EXPECT_EQ(dialogs.Runs, 0);

    // Ids start again at 0; an empty plan asks nothing.
    answers.clear();
    // The new stop is not put into Requests, so the plan stays empty and the next click has
    // nothing to ask about.
    EXPECT_EQ(d().CreateStop()->id, 0);
    w().Nov1Click(nullptr);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Load, CancelAtTheQuestionChangesNothingAndYesSavesFirst)
{
    w().LoadDistribution(Plan);
    d().Requests.Items()[0]->pozn = QStringLiteral("změněno"); // unsaved
    const std::string loaded = ModelText(d());
    // A plan is ready to be chosen, so a dialog run in spite of the cancel would be counted and
    // would replace the model.
    dialogs.Key = Plan;
    answers.push(vx::win::IDCANCEL);
    w().NactizDB1Click(nullptr);
    answers.push(vx::win::IDCANCEL);
    w().Nov1Click(nullptr);
    EXPECT_EQ(dialogs.Runs, 0);
    // The text still contains the unsaved note, so the cancel neither reloaded nor discarded
    // anything.
    EXPECT_EQ(ModelText(d()), loaded);
    EXPECT_EQ(w().OpenPlanId, Plan);

    // Yes: the plan is saved under its key, then the chosen plan is loaded.
    answers.clear();
    d().Routes.Items()[0]->name = QStringLiteral("Přejmenovaná");
    answers.push(vx::win::IDYES);
    w().NactizDB1Click(nullptr);
    // The single run is the choice of the plan to load; the save used the open plan's key without
    // asking.
    EXPECT_EQ(dialogs.Runs, 1);
    // The load came after the save, so the new name has been written to the database and read
    // back.
    EXPECT_EQ(d().Routes.Items()[0]->name, QStringLiteral("Přejmenovaná"));
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from roztrasy where name='Přejmenovaná'")), 1);

    // No plan chosen: nothing changes.
    dialogs.Key = 0;
    answers.push(vx::win::IDNO);
    w().NactizDB1Click(nullptr);
    // The dialog did run a second time, but without a chosen plan the open one stays as it is.
    EXPECT_EQ(dialogs.Runs, 2);
    EXPECT_EQ(d().Routes.Count(), 2);
    EXPECT_EQ(w().OpenPlanId, Plan);
}

TEST_F(Load, NothingIsAskedBeforeClosingAPlanJustLoadedOrSaved)
{
    w().LoadDistribution(Plan);
    bool canClose = false;
    w().FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(answers.calls().empty());

    // The first query let the window close; the flag is set back so that the next one decides
    // anew.
    w().CloseConfirmed = false;
    d().Routes.Items()[0]->name = QStringLiteral("Přejmenovaná");
    answers.push(vx::win::IDCANCEL);
    w().FormCloseQuery(nullptr, canClose);
    // canClose was true from the first query, so false can only have been written by this one.
    EXPECT_FALSE(canClose);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Přejete si uložit změny v rozvozu?"));

    // Saved: closing asks nothing, and neither does starting a new plan.
    w().Uloit1Click(nullptr);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from roztrasy where name='Přejmenovaná'")), 1);
    answers.clear();
    w().FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    w().Nov1Click(nullptr);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(d().Routes.Count(), 0);
}

TEST_F(Load, AFailedSaveAtTheQuestionKeepsThePlan)
{
    w().LoadDistribution(Plan);
    d().Requests.Items()[0]->pozn = QStringLiteral("změněno"); // unsaved
    const std::string loaded = ModelText(d());
    // The open plan is gone: the save asks for a plan, and none is chosen.
    firm.execute(QStringLiteral("DELETE FROM rozvoz WHERE klic=20"));
    dialogs.Key = 0;
    answers.push(vx::win::IDYES);
    w().Nov1Click(nullptr);
    EXPECT_EQ(dialogs.Runs, 1);
    // Answering yes asks for a save; when that does not happen, the plan must not be emptied, or
    // the changes would be lost.
    EXPECT_EQ(ModelText(d()), loaded);
}

TEST_F(Load, TheNavigatorLoadsThePlanWithoutAsking)
{
    w().LoadDistribution(Plan);
    // An unsaved change on purpose: the navigator replaces it with the stored name, and no
    // question appears.
    d().Routes.Items()[0]->name = QStringLiteral("Neuložená");
    TProgramDialogFactory factory;
    std::unique_ptr<QWidget> navigatorWindow(factory.CreateRouteChoiceWindow(&w()));
    auto* navigator = dynamic_cast<TVyberTrasDlg*>(navigatorWindow.get());
    ASSERT_NE(navigator, nullptr);
    ASSERT_EQ(navigator->TreeView1->topLevelItemCount(), 1);
    // Selects the plan the way a user would and then calls the change handler directly, so the
    // button has a plan to load.
    navigator->TreeView1->setCurrentItem(navigator->TreeView1->topLevelItem(0));
    navigator->TreeView1->topLevelItem(0)->setSelected(true);
    navigator->TreeView1Change();
    // Reset so that the key found after the click must have been set by the navigator's load.
    w().OpenPlanId = 0;
    navigator->SpeedButton1Click();
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(w().OpenPlanId, Plan);
    EXPECT_EQ(d().Routes.Items()[0]->name, QStringLiteral("Trasa A"));
    EXPECT_EQ(dialogs.Runs, 0);
}

TEST_F(Load, CtrlOOnTheMainWindowListsTheChosenPlan)
{
    // From here on the fixture's own window is gone, and the test uses the child window of the
    // main form.
    start(true);
    TMDIChild* child = program->OpenWindow();
    ASSERT_NE(child, nullptr);
    dialogs.Key = Plan;
    // A shortcut works only in the active window, so the form is activated before the key is sent.
    QApplication::setActiveWindow(program->Form);
    QTest::keyClick(program->Form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Runs, 1);
    EXPECT_EQ(child->OpenPlanId, Plan);
    ASSERT_EQ(child->ListView2->topLevelItemCount(), 2);
    EXPECT_EQ(child->ListView2->topLevelItem(0)->text(0), QStringLiteral("Trasa A"));
    EXPECT_EQ(child->ListView2->topLevelItem(1)->text(0), QStringLiteral("Trasa B"));
    ASSERT_EQ(child->ListView1->topLevelItemCount(), 2);
    // The load must leave the main window usable again once its dialog and progress window are
    // gone.
    EXPECT_TRUE(program->Form->isEnabled());
    EXPECT_TRUE(answers.calls().empty());
    // A fixed size keeps the screenshots comparable; the pending events are handled first so that
    // the layout follows the new size.
    program->Form->resize(1100, 720);
    QCoreApplication::processEvents();
    vx::test::saveScreenshot(program->Form, QStringLiteral("planning-loaded"));

    // The window's own tool button starts a new plan; the plan just loaded asks nothing.
    child->SpeedButton11->trigger();
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(child->ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(child->OpenPlanId, 0);
}

TEST_F(Load, TheWholeRoadFromRequestsToAStoredPlanAndBack)
{
    // The save goes to a plan chosen by key, so the row for plan 30 has to exist before the dialog
    // can offer it.
    firm.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (30, 'Cesta')"));
    start(true);
    RoadAgendas agendas;
    // Set before the agenda is opened, so the window created by the command is the RoadWindow with
    // the doubled steps.
    program->Form->AgendaFactory = &agendas;
    program->Form->EnableAgendaCommands(true);
    QApplication::setActiveWindow(program->Form);
    program->Form->Item(QStringLiteral("Rozvoz1"))->trigger();
    QCoreApplication::processEvents();
    auto* window = dynamic_cast<RoadWindow*>(program->Form->ActiveAgendaWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(agendas.Map, nullptr);
    TDistribution& distribution = *window->Distribution;
    // Progress windows come and go: each key goes to the main window as the active one.
    const auto key = [this](Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(program->Form);
        QTest::keyClick(program->Form, Key, Modifiers);
    };

    // F3 ends in ReadRequests, which adds three requests; F11 ends in the double of the route
    // calculation, which puts two of them on routes and leaves one.
    key(Qt::Key_F3);
    EXPECT_EQ(distribution.Requests.Count(), 3);
    key(Qt::Key_F11);
    ASSERT_EQ(distribution.Routes.Count(), 2);
    ASSERT_EQ(distribution.Requests.Count(), 1);
    // Puts the remaining request on the second route, so the plan has three stops on routes and no
    // open request.
    window->DropOnRoute(distribution.Requests.First()->id, distribution.Routes.Items()[1]->id);
    const QString planned = Routes(distribution);
    EXPECT_EQ(planned, QStringLiteral("Trasa 1: Pekárna Novák\nTrasa 2: Cukrárna Alena Trafika\n"));

    // The window has no open plan yet, so Ctrl+S asks for one and gets 30, which then becomes the
    // open plan.
    dialogs.Key = 30;
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->OpenPlanId, 30);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozstop where idrozvoz=30")), 3);

    // Saved: "Nový" asks nothing.
    program->Form->Item(QStringLiteral("Nov2"))->trigger();
    EXPECT_EQ(distribution.Routes.Count(), 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(window->OpenPlanId, 0);

    // The dialog still answers 30, so the plan just stored is read into the emptied window and
    // compared by names and firms.
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window->OpenPlanId, 30);
    EXPECT_EQ(Routes(distribution), planned);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 2);
    // One run for the save and one for the load; neither the new plan nor the load asked a
    // question in between.
    EXPECT_EQ(dialogs.Runs, 2);
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

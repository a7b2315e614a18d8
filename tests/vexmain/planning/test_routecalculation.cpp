// The distribution window's route calculation on the fixture firm and the test map control: the
// wizard's modes, the stored settings, the vehicle list, the settings sweep and the itinerary
// pass.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/TVypOptimalDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// What the calculation's dialogs were given and answer.
struct DialogScript {
    // The answer of both dialog doubles: true stands for OK, false for Cancel.
    bool Accept = true;
    // Method, Weekday and Route are what the wizard hands back after it ran. The default 3 is the
    // optimal-routes method, which is also what the window presets.
    int Method = 3;
    int Weekday = 0;
    QString Route;
    // Written into "MaxZastavek" by the wizard and the settings dialog.
    QString MaxStops = QStringLiteral("7");
    int WizardRuns = 0;
    int SettingsRuns = 0;
    // The Given values start at -1 so that a setter the window never called can be told from a
    // real 0, which is Monday as a weekday.
    int GivenMethod = -1;
    int GivenWeekday = -1;
    int GivenCars = -1;
};

// Edits the matching items of the caller's list in place. If no item has the name, nothing changes
// and nothing is reported, so a renamed setting shows up only in the tests that read the stored
// value.
void SetMaxStops(TNastaveniEngineItemList* settings, const QString& value)
{
    for (TNastaveniEngineItem* item : settings->Items())
        if (item->name == QLatin1String("MaxZastavek"))
            item->value = value;
}

// Stands in for the calculation wizard. It keeps only a reference to the script, because the
// dialog belongs to its caller and may be gone by the time a test looks at what was recorded.
class WizardDouble : public IVypocetTrasDlg {
public:
    explicit WizardDouble(DialogScript& s) : S(s) {}
    // Keeps the pointer, not a copy, since Exec edits the window's own list through it. The window
    // therefore has to load the settings before it runs the dialog.
    void LoadSettings(TNastaveniEngineItemList* settings) override { Settings = settings; }
    void LoadCars(TCarList* cars) override { S.GivenCars = cars->Count(); }
    void ShowRequestStats(TRouteStopList*) override {}
    void SetMethod(int method) override { S.GivenMethod = method; }
    void SetWeekday(int weekday) override { S.GivenWeekday = weekday; }
    void SetFavouriteRoute(const QString&) override {}
    // The new stop limit is written even when the answer is Cancel. A cancelled run thus leaves a
    // changed list behind, and the tests can prove that the window does not store it.
    bool Exec() override
    {
        ++S.WizardRuns;
        SetMaxStops(Settings, S.MaxStops);
        return S.Accept;
    }
    int GetMethod() override { return S.Method; }
    int GetWeekday() override { return S.Weekday; }
    QString GetFavouriteRoute() override { return S.Route; }

private:
    DialogScript& S;
    TNastaveniEngineItemList* Settings = nullptr;
};

// Like the wizard double, it changes the list before it answers, so accepting and cancelling
// differ only in what the window does afterwards.
class SettingsDouble : public INastaveniRozvozuDlg {
public:
    explicit SettingsDouble(DialogScript& s) : S(s) {}
    bool Execute(TNastaveniEngineItemList* settings) override
    {
        ++S.SettingsRuns;
        SetMaxStops(settings, S.MaxStops);
        return S.Accept;
    }

private:
    DialogScript& S;
};

// Gives the window a new double for each dialog it asks for. They all share the one script, so the
// run counters add up over a whole test.
class CalcDialogs : public TDialogFactory {
public:
    std::unique_ptr<IVypocetTrasDlg> CreateVypocetTrasDlg() override
    {
        return std::make_unique<WizardDouble>(S);
    }
    std::unique_ptr<INastaveniRozvozuDlg> CreateNastaveniRozvozuDlg() override
    {
        return std::make_unique<SettingsDouble>(S);
    }
    DialogScript S;
};

// The map control with scripted failures of the router.
class CalcKartovi : public FakeKartovi {
public:
    // While set, each router calculation throws; the test has to reset it before it expects a
    // measured route again.
    bool Throw = false;
    std::function<void()> OnCalculate;

protected:
    // The hook runs before the failure, so a test can observe the state of the program even during
    // a calculation that is going to throw.
    int RouterCalculate() override
    {
        if (OnCalculate)
            OnCalculate();
        if (Throw)
            throw std::runtime_error("router down");
        return FakeKartovi::RouterCalculate();
    }
};

// The window with the later work recorded.
class CalcWindow : public TMDIChild {
public:
    // Counts the command without calling the base class, so a test sees that optimising was
    // requested while the routes stay as the calculation built them.
    void Vechnytrasy2Click(QObject*) override { ++OptimiseAll; }
    void ShowStatistics() override { ++Statistics; }
    // Records first, then runs the hook, then really clears. CallsBefore therefore separates the
    // map calls made ahead of the clearing from its own, and a hook that reads Clears.size()
    // already counts the current clearing. Map is dereferenced here, so it must be set before
    // anything clears.
    void ClearMap(bool Quiet) override
    {
        Clears.push_back({Quiet, int(Map->Calls.size())});
        if (OnClear)
            OnClear();
        TMDIChild::ClearMap(Quiet);
    }
    struct Clear {
        bool Quiet;
        int CallsBefore; // the map's transcript length when the clearing began
    };
    std::vector<Clear> Clears;
    std::function<void()> OnClear;
    FakeKartovi* Map = nullptr;
    int OptimiseAll = 0;
    int Statistics = 0;
};

// Every file of the settings store with its content.
QMap<QString, QByteArray> SettingsFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // The iterator promises no particular order. The map sorts by path, so two snapshots are equal
    // exactly when the same files hold the same bytes.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, vx::test::readFileBytes(path));
    }
    return files;
}

// Shared ground for the tests: a firm on disk, a running program, and one window attached to the
// distribution "Rozvoz", with dialogs, message boxes and map replaced by scripted ones. Tests fill
// the distribution through d, call a window command, then check the distribution, the window's
// lists and the map's transcript.
class RouteCalculation : public ::testing::Test {
protected:
    // The order matters: the distribution is created before the window attaches to it, and the
    // window gets its distribution and connection names before AttachDistribution. A failed ASSERT
    // here makes the framework skip the test body, so tests may use d without checking it.
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        program->InOut->Dialogs = &dialogs;
        MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<CalcWindow>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->SetConnectionName(QStringLiteral("Con"));
        window->AttachDistribution();
        window->Map = &map;
        window->PlaceMapControl(&map, nullptr);
        // Borrowed from the window, so it is valid only until TearDown resets the window.
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
    }
    // The window goes before the program it was opened in. Map and dialogs are plain members and
    // are destroyed only after this, so the window never outlives what it points to.
    void TearDown() override
    {
        window.reset();
        program.reset();
    }

    // Adds an unassigned request under its id as key. Coordinates are stored as text, the weight
    // is in grams, and the parameter firm hides the fixture's member of that name inside this
    // method.
    TRouteStop* request(const char* firm, int x, int y, int grams)
    {
        TRouteStop* r = d->CreateStop();
        r->firma = QString::fromUtf8(firm);
        r->idx = QString::number(x);
        r->idy = QString::number(y);
        r->g = grams;
        d->Requests.Append(r, QString::number(r->id));
        return r;
    }
    // Requests in two groups far apart.
    void putRequests(int count)
    {
        // Even numbers lie near x = 50000, odd ones near x = 1000, and y cycles through five
        // values. For example, i = 0 gives (50000, 2000), i = 1 gives (1100, 2300) and i = 5 gives
        // (1500, 2000). Each request weighs 100000 g.
        for (int i = 0; i < count; ++i)
            request("Zákazník", i % 2 ? 1000 + 100 * i : 50000 + 100 * i, 2000 + 300 * (i % 5), 100000);
    }
    // Builds a route with one stop for each coordinate pair and adds it to the distribution only.
    // The window's list does not know it yet, so tests that work on rows call FillRouteList
    // afterwards.
    TRoute* route(const char* name, std::initializer_list<std::pair<int, int>> stops)
    {
        TRoute* r = d->CreateRoute();
        r->name = QString::fromUtf8(name);
        for (auto [x, y] : stops) {
            TRouteStop* s = d->CreateStop();
            s->idx = QString::number(x);
            s->idy = QString::number(y);
            r->stops->Append(s, QString::number(s->id));
        }
        d->Routes.Append(r, QString::number(r->id));
        return r;
    }
    // Ids in list order, so comparing two results also notices a route that was moved, not just
    // one added or lost.
    QStringList routeIds()
    {
        QStringList ids;
        for (TRoute* r : d->Routes.Items())
            ids << QString::number(r->id);
        return ids;
    }
    QStringList requestIds()
    {
        QStringList ids;
        for (TRouteStop* r : d->Requests.Items())
            ids << QString::number(r->id);
        return ids;
    }
    // The closing bracket is part of the prefix, so handle 4 does not match a call for 47. It
    // searches the whole transcript: a route highlighted once still counts after it was hidden,
    // until the test clears map.Calls.
    bool highlighted(int handle) const
    {
        return count(QStringLiteral("RoutingHighlightRoute(%1) =").arg(handle)) > 0;
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : map.Calls)
            n += call.startsWith(prefix);
        return n;
    }

    // Declared first, so the separate settings folder is in place before the other members are
    // built and goes away after them.
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    CalcDialogs dialogs;
    CalcKartovi map;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<CalcWindow> window;
    TDistribution* d = nullptr;
};

TEST_F(RouteCalculation, FavouriteRoutesForWednesdayAssignByTheWednesdayKeyThenOptimiseEveryRoute)
{
    TRouteStop* a = request("A", 100, 100, 1000);
    // This request carries a Monday and a Wednesday key, the other one only Wednesday. One route
    // named after the Wednesday key with both stops shows that the Monday key was ignored.
    a->otpo = QStringLiteral("Pondělní");
    a->otst = QStringLiteral("Středeční");
    TRouteStop* b = request("B", 200, 100, 1000);
    b->otst = QStringLiteral("Středeční");
    dialogs.S.Method = 1;
    // Weekdays count from Monday as 0, so 2 is Wednesday.
    dialogs.S.Weekday = 2;

    window->Vpoettras1Click(nullptr);

    // The wizard starts with optimal routes, Monday and the vehicles of the firm.
    EXPECT_EQ(dialogs.S.WizardRuns, 1);
    EXPECT_EQ(dialogs.S.GivenMethod, 3);
    EXPECT_EQ(dialogs.S.GivenWeekday, 0);
    EXPECT_EQ(dialogs.S.GivenCars, 2);
    ASSERT_EQ(d->Routes.Count(), 1);
    EXPECT_EQ(d->Routes.First()->name, QStringLiteral("Středeční"));
    EXPECT_EQ(d->Routes.First()->StopCount(), 2);
    EXPECT_EQ(d->Requests.Count(), 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(window->OptimiseAll, 1);
    // No itinerary pass.
    EXPECT_TRUE(window->Clears.empty());
    EXPECT_EQ(count(QStringLiteral("RoutingHighlightRoute")), 0);
    EXPECT_EQ(map.Zoom(), 1000);
}

TEST_F(RouteCalculation, PresetOptimalRoutesSkipTheWizardAndMeasureAndDrawEveryRoute)
{
    putRequests(8);
    // An argument of 3 is taken as the method itself and no wizard appears; the tests that want
    // the wizard pass 0.
    window->CalculateRoutes(3);

    EXPECT_EQ(dialogs.S.WizardRuns, 0);
    EXPECT_EQ(window->OptimiseAll, 0);
    EXPECT_EQ(d->Requests.Count(), 0);
    const int routes = d->Routes.Count();
    // How many routes the engine builds is left open. Only the lower bound is fixed, and the row
    // count is compared with whatever came out.
    ASSERT_GE(routes, 1);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), routes);
    ASSERT_EQ(window->Clears.size(), 1u);
    EXPECT_FALSE(window->Clears[0].Quiet);
    for (TRoute* r : d->Routes.Items()) {
        EXPECT_GT(r->maproute, 0) << r->name.toStdString();
        // The stored length has to be that of the very map route the handle names, not of an
        // earlier calculation.
        EXPECT_EQ(r->m, map.RoutingGetLength(r->maproute));
        EXPECT_FALSE(r->itinerar.isEmpty());
        EXPECT_TRUE(highlighted(r->maproute));
    }
    // A cleared main window and no message.
    EXPECT_TRUE(program->Form->isEnabled());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(RouteCalculation, ACancelledWizardComputesAndStoresNothingButRefreshesTheStatistics)
{
    putRequests(3);
    // Taken before the run because the wizard double alters the settings list even on Cancel; the
    // files must come out byte for byte the same.
    const QMap<QString, QByteArray> before = SettingsFiles(settings.path());
    dialogs.S.Accept = false;
    window->PageControl3->setCurrentWidget(window->TabSheet6);
    // the tab shows the statistics when it becomes active; count the calculation's own refresh
    EXPECT_EQ(window->Statistics, 1);
    window->Statistics = 0;

    window->CalculateRoutes(0);

    EXPECT_EQ(dialogs.S.WizardRuns, 1);
    EXPECT_EQ(d->Routes.Count(), 0);
    EXPECT_EQ(d->Requests.Count(), 3);
    EXPECT_EQ(SettingsFiles(settings.path()), before);
    EXPECT_EQ(window->Statistics, 1);
    // The short prefix covers every call whose name starts with Routing, so this says that the
    // router was not touched at all.
    EXPECT_EQ(count(QStringLiteral("Routing")), 0);
}

TEST_F(RouteCalculation, SettingsAreStoredOnlyAfterOk)
{
    const QMap<QString, QByteArray> empty = SettingsFiles(settings.path());
    // Builds a new manager for every reading, so the value does not come from an instance that was
    // made before the window stored something.
    auto stored = [] {
        return TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
            .ReadString(QStringLiteral("MaxZastavek"));
    };

    dialogs.S.Accept = false;
    window->Nastaven4Click(nullptr);
    EXPECT_EQ(dialogs.S.SettingsRuns, 1);
    // The double has already put "7" into the list at this point, so unchanged files mean that the
    // window dropped the edit.
    EXPECT_EQ(SettingsFiles(settings.path()), empty);

    dialogs.S.Accept = true;
    window->Nastaven4Click(nullptr);
    EXPECT_NE(SettingsFiles(settings.path()), empty);
    EXPECT_EQ(stored(), QStringLiteral("7"));

    // The wizard's change is stored once it is finished.
    dialogs.S.MaxStops = QStringLiteral("12");
    dialogs.S.Method = 0; // no method: no engine
    window->CalculateRoutes(0);
    EXPECT_EQ(stored(), QStringLiteral("12"));
    // Method 0 builds no routes, yet like the favourite routes it ends with the command that
    // optimises every route.
    EXPECT_EQ(window->OptimiseAll, 1);
}

TEST_F(RouteCalculation, TheVehicleListSkipsRetiredVehiclesAndHoldsTheOthersReversed)
{
    // Tatra has vyrazeno = 1 and must be skipped, although its prorozvoz flag is set. Fiat is the
    // opposite case: not for distribution, but still in use, so it has to be listed.
    firm.execute(QStringLiteral("INSERT INTO cars (klic, name, spz, nosnost, nosobjem, prorozvoz, externi, "
                                "vyrazeno, driver, iddriver) "
                                "VALUES (3, 'Tatra', '3D4 5678', 9000000, 20000000, 1, 1, 1, 'PS', 2)"));
    firm.execute(QStringLiteral("INSERT INTO cars (klic, name, spz, nosnost, nosobjem, prorozvoz, externi, "
                                "vyrazeno, driver, iddriver) "
                                "VALUES (4, 'Fiat', '4E5 6789', 1000000, 3000000, 0, 1, 0, 'XX', 0)"));
    // The second pass shows that numbering restarts at 0 with each load instead of continuing from
    // the first.
    for (int pass = 0; pass < 2; ++pass) {
        TCarList cars;
        // Holds the ownership; the list contains plain pointers, so the vehicles live only as long
        // as this vector.
        std::vector<std::unique_ptr<TCar>> owned;
        window->LoadCars(&cars, &owned);
        const std::vector<TCar*> list = cars.Items();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0]->name, QStringLiteral("Fiat"));
        EXPECT_EQ(list[1]->name, QStringLiteral("Iveco"));
        EXPECT_EQ(list[2]->name, QStringLiteral("Avia"));
        // Numbered afresh in reading order.
        EXPECT_EQ(list[0]->id, 2);
        EXPECT_EQ(list[1]->id, 1);
        EXPECT_EQ(list[2]->id, 0);
        // The list's key is the fresh id as text, not the database key: Fiat is found under "2"
        // although its klic is 4.
        EXPECT_EQ(cars.FindByKey(QStringLiteral("2")), list[0]);
        const TCar* avia = list[2];
        EXPECT_EQ(avia->spz, QStringLiteral("1B2 3456"));
        EXPECT_EQ(avia->klic, 1);
        EXPECT_FLOAT_EQ(avia->nosnost, 3500000);
        EXPECT_FLOAT_EQ(avia->nosobjem, 8000000);
        EXPECT_TRUE(avia->prorozvoz);
        EXPECT_FALSE(avia->externi);
        EXPECT_EQ(avia->driver, QStringLiteral("JN"));
        EXPECT_EQ(avia->iddriver, 1);
        // Must be fatal, because the next lines read codes[0] and codes[1].
        ASSERT_EQ(avia->codecount, 2);
        EXPECT_EQ(avia->codes[0], 4);
        EXPECT_EQ(avia->codes[1], 9);
        EXPECT_EQ(list[1]->iddriver, 2);
        EXPECT_EQ(list[0]->iddriver, 0);
        EXPECT_FALSE(list[0]->prorozvoz);
        EXPECT_TRUE(list[0]->externi);
        EXPECT_EQ(list[0]->codecount, 0);
    }
}

TEST_F(RouteCalculation, AFailingEngineClosesTheProgressWindowAndEnablesTheMainWindow)
{
    putRequests(4);
    map.Throw = true;
    bool disabledDuringRun = false;
    // The router may be called several times in one run. The flag is kept once it is set, so a
    // later call with the window enabled cannot hide an earlier one that found it disabled.
    map.OnCalculate = [&] { disabledDuringRun = disabledDuringRun || !program->Form->isEnabled(); };

    window->CalculateRoutes(3);

    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(program->Form->isEnabled());
    // No modal widget may be left over, which is how a progress window that survived the exception
    // would show.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(answers.calls().empty());
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("Výpočet tras se nezdařil: router down")))
        << answers.calls()[0].text.toStdString();
    // Routes the engine could not measure stay unmeasured.
    for (TRoute* r : d->Routes.Items()) {
        EXPECT_EQ(r->maproute, 0);
        EXPECT_EQ(vx::planning::DurationText(r->time1), QStringLiteral("00:00:00"));
    }
}

TEST_F(RouteCalculation, WithoutAUsableVehicleTheCalculationSaysWhyAndBuildsNothing)
{
    putRequests(3);
    // Both vehicles stay in the firm but lose the flag, so this run has vehicles to offer and none
    // that is ticked.
    firm.execute(QStringLiteral("UPDATE cars SET prorozvoz = 0"));
    window->CalculateRoutes(0);
    // the wizard's ticks are the vehicles' flags; the preset run names the flag itself
    firm.execute(QStringLiteral("DELETE FROM cars WHERE klic = 2"));
    window->CalculateRoutes(3);
    firm.execute(QStringLiteral("DELETE FROM cars"));
    window->CalculateRoutes(0);

    const QStringList expected = {
        QStringLiteral("Trasy nelze vytvořit: v průvodci není zaškrtnuto žádné vozidlo."),
        QStringLiteral("Trasy nelze vytvořit: žádné vozidlo nemá zaškrtnuto „Pro rozvoz“."),
        QStringLiteral("Trasy nelze vytvořit: ve firmě není zadáno žádné vozidlo."),
    };
    QStringList shown;
    for (const auto& call : answers.calls())
        shown << call.text;
    // Compared as one list, so a missing box, an extra one or a different order all fail.
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(d->Routes.Count(), 0);
    EXPECT_EQ(d->Requests.Count(), 3);
    EXPECT_TRUE(window->Clears.empty());
    EXPECT_EQ(window->OptimiseAll, 0);
    EXPECT_EQ(count(QStringLiteral("Routing")), 0);
    EXPECT_TRUE(program->Form->isEnabled());
}

TEST_F(RouteCalculation, RequestsLeftOutOfTheRoutesAreCounted)
{
    putRequests(2);
    TRouteStop* coded = request("Chlazené", 1000, 1000, 10);
    // A vehicle has to carry the code to take this request, so it is the one left over: 1 of the 2
    // + 1 = 3 requests in the message.
    vx::engine::addRestrictionCode(*coded, 99); // no vehicle of the firm has it
    window->CalculateRoutes(3);

    EXPECT_GE(d->Routes.Count(), 1);
    ASSERT_EQ(d->Requests.Count(), 1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Do tras nebylo zařazeno 1 z 3 požadavků."));
}

// ---- The settings sweep ----

class Sweep : public RouteCalculation {
protected:
    // The dialog's ranges; iterations last, as the ranges recount them.
    void ranges(int stops, int angleFrom, int angleTo, int angleStep, int distanceFrom, int distanceTo,
                int distanceStep, int iterations)
    {
        // Start and end of the stop range get the same value, so the sweep varies only angle and
        // distance until all their combinations are used up.
        dialog.UpDown1->setValue(stops);
        dialog.UpDown2->setValue(stops);
        dialog.UpDown5->setValue(angleTo);
        dialog.UpDown4->setValue(angleFrom);
        dialog.UpDown6->setValue(angleStep);
        dialog.UpDown8->setValue(distanceTo);
        dialog.UpDown7->setValue(distanceFrom);
        dialog.UpDown9->setValue(distanceStep);
        dialog.UpDown3->setValue(iterations);
    }
    // One string per result row with the columns first to last, both included, joined by spaces.
    // For example, rows(1, 3) yields "17 25 200" for stops, angle and distance.
    QStringList rows(int first, int last) const
    {
        QStringList texts;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = first; c <= last; ++c)
                cells << dialog.ListView1->topLevelItem(i)->text(c);
            texts << cells.join(QLatin1Char(' '));
        }
        return texts;
    }
    TVypOptimalDlg dialog;
};

TEST_F(Sweep, TrialsRunLikeAnOdometerWithTheDistanceFastest)
{
    putRequests(4);
    // Four angles (25, 35, 45, 55) times three distances (200, 250, 300) make 12 combinations. The
    // thirteenth iteration goes one beyond them.
    ranges(17, 25, 55, 10, 200, 300, 50, 13);
    window->RunOptimisationSweep(&dialog);

    QStringList expected;
    for (int angle : {25, 35, 45, 55})
        for (int distance : {200, 250, 300})
            expected << QStringLiteral("17 %1 %2").arg(angle).arg(distance);
    // After the last combination angle and distance return to their start and the carry goes into
    // the stops, 17 to 18, although their range ended at 17.
    expected << QStringLiteral("18 25 200");
    EXPECT_EQ(rows(1, 3), expected);
    EXPECT_EQ(dialog.ListView1->topLevelItem(12)->text(0), QStringLiteral("13"));
    EXPECT_EQ(dialog.Label15->text(), QStringLiteral("/ 13"));
    EXPECT_EQ(dialog.ProgressBar1->value(), 12); // the bar ends at the 12 combinations
    // One quiet clearing per trial.
    ASSERT_EQ(window->Clears.size(), 13u);
    for (const auto& clear : window->Clears)
        EXPECT_TRUE(clear.Quiet);
}

TEST_F(Sweep, AStepBeyondTheEndStopsAtTheEnd)
{
    putRequests(2);
    // From 200 a step of 50 would reach 250, beyond the end, so the second trial uses 230. The
    // third returns to 200, and as the angle has only one value, the carry passes straight to the
    // stops, 5 to 6.
    ranges(5, 25, 25, 10, 200, 230, 50, 3);
    window->RunOptimisationSweep(&dialog);
    EXPECT_EQ(rows(3, 3), (QStringList{"200", "230", "200"}));
    EXPECT_EQ(rows(1, 2), (QStringList{"5 25", "5 25", "6 25"}));
}

TEST_F(Sweep, ResultRowsCountTheTrialsRoutesAndLeaveTheDistributionsListsAsTheyWere)
{
    putRequests(6);
    TRoute* own = route("Vlastní", {{0, 0}, {3000, 4000}});
    // The true length of this leg (3000, 4000 and 5000 form a right triangle), set by hand because
    // the sweep has to count the route as it stands.
    own->m = 5000;
    const QStringList routesBefore = routeIds();
    const QStringList requestsBefore = requestIds();
    const int counterBefore = d->NumberCounter;
    ranges(17, 25, 25, 10, 200, 200, 50, 2);
    window->RunOptimisationSweep(&dialog);

    EXPECT_EQ(routeIds(), routesBefore);
    EXPECT_EQ(requestIds(), requestsBefore);
    EXPECT_EQ(own->StopCount(), 2);
    EXPECT_GT(d->NumberCounter, counterBefore); // the trials' routes took ids
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* row = dialog.ListView1->topLevelItem(i);
        const int routes = row->text(4).toInt();
        EXPECT_GE(routes, 2); // the own route and at least one built
        const int total = row->text(5).toInt();
        // The columns from 4 on are route count, total, average, shortest and longest. The average
        // is a whole-number division of the shown total.
        EXPECT_EQ(row->text(6).toInt(), total / routes);
        // Lengths appear in kilometres: the own route's 5000 m are 5, so the shortest can be at
        // most 5 and the longest at least 5.
        EXPECT_LE(row->text(7).toInt(), 5); // the own route counts
        EXPECT_GE(row->text(8).toInt(), 5);
    }
    // The lists of the window still show the distribution.
    window->FillRouteList(0, 0, 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 1);
}

TEST_F(Sweep, ATrialWithoutRoutesShowsZeros)
{
    // Neither requests nor routes exist, so the average has no routes to divide by and must show
    // 0.
    ranges(17, 25, 25, 10, 200, 200, 50, 1);
    window->RunOptimisationSweep(&dialog);
    EXPECT_EQ(rows(4, 8), QStringList{QStringLiteral("0 0 0 0 0")});
}

TEST_F(Sweep, TheStopFlagEndsTheSweepAfterItsTrial)
{
    putRequests(2);
    ranges(17, 25, 55, 10, 200, 300, 50, 12);
    window->OnClear = [&] {
        // The hook sees the current clearing already counted, so the flag is raised inside the
        // second trial. That trial still finishes and gets its row; the other ten do not start.
        if (window->Clears.size() == 2)
            dialog.StopFlag = true;
    };
    window->RunOptimisationSweep(&dialog);
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 2);
}

TEST_F(Sweep, TheMenuCommandRunsTheDialogWhoseRowCreatesTheDistribution)
{
    putRequests(4);
    bool ran = false;
    // Queued before the dialog opens, because ShowOptimisationDialog blocks in its own event loop;
    // the timer fires inside that loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto* shown = dynamic_cast<TVypOptimalDlg*>(QApplication::activeModalWidget());
        if (!shown) {
            ADD_FAILURE() << "no sweep dialog";
            // Any other modal window has to be closed here, or its loop would keep the test
            // waiting forever.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // Setting each range's end to its start leaves a single combination, hence the single
        // result row expected below.
        shown->UpDown2->setValue(shown->UpDown1->value());
        shown->UpDown5->setValue(shown->UpDown4->value());
        shown->UpDown8->setValue(shown->UpDown7->value());
        shown->Button2Click();
        EXPECT_EQ(shown->ListView1->topLevelItemCount(), 1);
        // The sweep itself must leave the distribution empty; routes may appear only through the
        // row's command that follows.
        EXPECT_EQ(d->Routes.Count(), 0);
        shown->ListView1->setCurrentItem(shown->ListView1->topLevelItem(0));
        shown->ListView1->topLevelItem(0)->setSelected(true);
        shown->Vytvorozvoz1Click();
        ran = true;
    });
    window->ShowOptimisationDialog();
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialogs.S.WizardRuns, 0);
    EXPECT_GE(d->Routes.Count(), 1);
    EXPECT_EQ(d->Requests.Count(), 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), d->Routes.Count());
}

// ---- The itinerary pass ----

TEST_F(RouteCalculation, ThePassOverAllRoutesDeletesEveryMapRouteThenClearsTheMap)
{
    TRoute* a = route("A", {{0, 0}, {0, 1000}});
    TRoute* b = route("B", {{0, 0}, {3000, 4000}});
    // Made-up handles, chosen so that the two deletions can be recognised in the transcript.
    a->maproute = 4711;
    b->maproute = 4712;
    window->FillRouteList(0, 0, 0);
    map.Calls.clear();

    window->CalculateItineraries(true, true);

    ASSERT_EQ(window->Clears.size(), 1u);
    EXPECT_FALSE(window->Clears[0].Quiet);
    // Everything the map was told before the clearing began: just the two deletions, in route
    // order.
    EXPECT_EQ(map.Calls.mid(0, window->Clears[0].CallsBefore),
              (QStringList{"RoutingDeleteRoute(4711)", "RoutingDeleteRoute(4712)"}));
    EXPECT_EQ(a->m, 1000);
    EXPECT_EQ(b->m, 5000);
    // 5000 m at 10 m/s take 500 s, which is 8 minutes 20 seconds.
    EXPECT_EQ(vx::planning::DurationText(b->time1), QStringLiteral("00:08:20")); // 10 m/s
    for (TRoute* r : {a, b}) {
        EXPECT_GT(r->maproute, 0);
        EXPECT_TRUE(highlighted(r->maproute));
    }
    // Status panel 0 counted the rows.
    EXPECT_EQ(program->Form->StatusBar->PanelText(0), QStringLiteral("Výpočet itineráře: 2/2"));
    EXPECT_EQ(map.Zoom(), 1000);
    EXPECT_TRUE(program->Form->isEnabled());

    // Hiding all: measured afresh, then off the map.
    a->m = 1;
    b->itinerar.clear();
    window->CalculateItineraries(true, false);
    EXPECT_EQ(window->Clears.size(), 2u);
    EXPECT_EQ(a->m, 1000);
    EXPECT_FALSE(b->itinerar.isEmpty());
    for (TRoute* r : {a, b})
        EXPECT_EQ(r->maproute, 0);
}

TEST_F(RouteCalculation, ThePassOverSelectedRowsDrawsOrHidesOnlyThem)
{
    TRoute* a = route("A", {{0, 0}, {0, 1000}});
    TRoute* b = route("B", {{0, 0}, {0, 2000}});
    TRoute* c = route("C", {{0, 0}, {0, 3000}});
    window->FillRouteList(0, 0, 0);
    window->ListView2->clearSelection();
    // Rows 1 and 2 of three are selected. The status text counts by position in the list, so it
    // reads 2/3 and 3/3 instead of 1/2 and 2/2.
    window->ListView2->topLevelItem(1)->setSelected(true);
    window->ListView2->topLevelItem(2)->setSelected(true);
    QStringList statuses;
    // The panel is sampled at each router calculation, so an empty list also proves that nothing
    // was calculated.
    map.OnCalculate = [&] { statuses << program->Form->StatusBar->PanelText(0); };

    window->CalculateItineraries(false, true);
    EXPECT_TRUE(window->Clears.empty());
    EXPECT_EQ(a->maproute, 0);
    EXPECT_EQ(a->m, 0);
    EXPECT_GT(b->maproute, 0);
    EXPECT_EQ(c->m, 3000);
    statuses.removeDuplicates(); // the arrival times route again
    EXPECT_EQ(statuses, (QStringList{"Výpočet itineráře: 2/3", "Výpočet itineráře: 3/3"}));
    const int shown = c->maproute;
    EXPECT_TRUE(highlighted(shown));

    // Drawn routes are highlighted again without measuring.
    statuses.clear();
    window->CalculateItineraries(false, true);
    EXPECT_TRUE(statuses.isEmpty());
    // The same handle as before: the route on the map was reused, not replaced.
    EXPECT_EQ(c->maproute, shown);

    // Hidden: the map routes go, the measures stay.
    window->CalculateItineraries(false, false);
    EXPECT_EQ(b->maproute, 0);
    EXPECT_EQ(c->maproute, 0);
    EXPECT_EQ(c->m, 3000);
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingDeleteRoute(%1)").arg(shown)));
}

TEST_F(RouteCalculation, ARouteOnOnePlaceIsNotRoutedAndRoutesThatFailAreNamedInOneBox)
{
    // One stop in the start town, the route back there.
    TRoute* home = route("Doma", {{500, 500}});
    // Start, end and the only stop share one point, so there is nothing to route. The length set
    // below must drop to 0 without being reported as a failure.
    home->idxod = home->idxdo = QStringLiteral("500");
    home->idyod = home->idydo = QStringLiteral("500");
    home->m = 12345;
    TRoute* open = route("Otevřená", {{0, 0}, {0, 1000}});
    TRoute* cut = route("Přerušená", {{0, 0}, {7000, 0}});
    // Only the leg from (0, 0) to (7000, 0) fails. The route "Otevřená" starts at the same point
    // and must still be measured, so one failure does not stop the pass.
    map.FailLeg(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7000"), QStringLiteral("0"));
    window->FillRouteList(0, 0, 0);
    map.Calls.clear();

    window->CalculateItineraries(true, true);

    EXPECT_EQ(home->m, 0);
    EXPECT_EQ(home->maproute, 0);
    EXPECT_TRUE(map.RoutingCalls().filter(QStringLiteral(", 500, 500)")).isEmpty())
        << map.Calls.join('\n').toStdString();
    EXPECT_EQ(open->m, 1000);
    EXPECT_EQ(cut->m, 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Délku a čas těchto tras se nepodařilo vypočítat:\nPřerušená"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    EXPECT_TRUE(program->Form->isEnabled());
}

TEST_F(RouteCalculation, MeasuringGivesUnroutableRoutesNothingAndKeepsWholeDays)
{
    TRoute* failing = route("X", {{0, 0}, {0, 1000}});
    // Old length, time and handle are planted so that the reset to nothing becomes visible.
    failing->m = 77;
    failing->time1 = 0.5;
    failing->maproute = 9;
    // Affects one calculation only, unlike Throw, which stays on until it is reset.
    map.FailNext.push_back(-4);
    window->MeasureRoute(failing);
    EXPECT_EQ(failing->maproute, 0);
    EXPECT_EQ(failing->m, 0);
    EXPECT_EQ(vx::planning::DurationText(failing->time1), QStringLiteral("00:00:00"));

    // A router that throws counts as no route.
    map.Throw = true;
    failing->m = 77;
    window->MeasureRoute(failing);
    EXPECT_EQ(failing->m, 0);
    map.Throw = false;

    // 90 km at 1 m/s: 25 hours.
    map.Speed = 1;
    // 90000 m at 1 m/s are 90000 s, or 25 times 3600. A text limited to the time of day would show
    // 01:00:00.
    TRoute* longRoute = route("Dlouhá", {{0, 0}, {0, 90000}});
    window->MeasureRoute(longRoute);
    EXPECT_EQ(longRoute->m, 90000);
    EXPECT_EQ(vx::planning::DurationText(longRoute->time1), QStringLiteral("25:00:00"));
    // The route keeps the same text that the window shows in its memo.
    EXPECT_EQ(longRoute->itinerar, window->Memo2->toPlainText());
    EXPECT_FALSE(longRoute->itinerar.isEmpty());
    // The arrival times follow the measuring.
    EXPECT_GT(longRoute->stops->Items().back()->time2, 0);
}

// ---- In the program ----

TEST(RouteCalculationProgram, F11OnTheMainWindowListsTheOptimalRoutes)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    CalcDialogs dialogs;
    FakeKartovi map;
    // Created after the map and the dialogs, so it is destroyed before them, while the objects its
    // window uses still exist.
    vx::test::PlanningProgram program(firm.path(), true);
    program.InOut->Dialogs = &dialogs;
    // A plain window instead of the recording one, so the statistics, the clearing and the
    // optimising command are the real ones here.
    TMDIChild* w = program.OpenWindow();
    ASSERT_NE(w, nullptr);
    w->PlaceMapControl(&map, nullptr);
    for (int i = 0; i < 6; ++i) {
        TRouteStop* r = w->Distribution->CreateStop();
        r->firma = QStringLiteral("Zákazník %1").arg(i + 1);
        r->idx = QString::number(i % 2 ? 2000 + 150 * i : 60000 + 150 * i);
        r->idy = QString::number(3000 + 200 * i);
        r->g = 250000;
        w->Distribution->Requests.Append(r, QString::number(r->id));
    }
    w->FillRequestList(0);
    QCoreApplication::processEvents();

    QAction* f11 = program.Form->Item(QStringLiteral("Vpoet1"));
    ASSERT_NE(f11, nullptr);
    EXPECT_EQ(f11->shortcut(), QKeySequence(Qt::Key_F11));
    // Triggers the action itself instead of sending a key; the shortcut was checked separately
    // just above.
    f11->trigger();
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogs.S.WizardRuns, 1);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    const int routes = w->Distribution->Routes.Count();
    ASSERT_GE(routes, 1);
    EXPECT_EQ(w->ListView2->topLevelItemCount(), routes);
    for (TRoute* r : w->Distribution->Routes.Items())
        EXPECT_GT(r->maproute, 0);
    EXPECT_TRUE(answers.calls().empty());
    vx::test::saveScreenshot(program.Form, QStringLiteral("planning-calculated"));
}

} // namespace

// ---- Measuring from the route menu ----

TEST_F(RouteCalculation, MeasuringTheCurrentRouteClearsWaitsHighlightsAndSumsLegsWhenUnroutable)
{
    // Two legs on one line, 1000 m and 2000 m. The whole route and the sum of its legs are
    // therefore both 3000 m.
    TRoute* a = route("A", {{0, 0}, {0, 1000}, {0, 3000}});
    for (TRouteStop* s : a->stops->Items())
        s->timevlozka = 0.01;
    window->FillRouteList(0, 0, 0);
    window->ListView2->clearSelection();
    window->ListView2->topLevelItem(0)->setSelected(true);
    map.Calls.clear();

    window->Aktulntrasu1Click(nullptr);
    EXPECT_GT(a->maproute, 0);
    EXPECT_EQ(a->m, 3000);
    EXPECT_TRUE(highlighted(a->maproute));
    for (TRouteStop* s : a->stops->Items())
        EXPECT_EQ(s->timevlozka, 0);
    EXPECT_GT(a->stops->Items().back()->time2, 0);
    // Collects each of the four names at its first appearance, so repeated calls do not matter and
    // only the order in which they start is compared.
    QStringList order;
    for (const QString& call : map.Calls)
        for (const char* name :
             {"RoutingGetLength", "RoutingGetTime", "RoutingGetDescription", "RoutingHighlightRoute"})
            if (call.startsWith(QLatin1String(name)) && !order.contains(QLatin1String(name)))
                order << QLatin1String(name);
    EXPECT_EQ(order, (QStringList{"RoutingGetLength", "RoutingGetTime", "RoutingGetDescription",
                                  "RoutingHighlightRoute"}));

    // Unroutable: no map route, the legs' sum, no time and no highlight.
    const int old = a->maproute;
    map.Calls.clear();
    // Only the calculation of the whole route fails. The legs routed after it succeed, which is
    // where the 1000 + 2000 m come from.
    map.FailNext.push_back(-4);
    window->Aktulntrasu1Click(nullptr);
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingDeleteRoute(%1)").arg(old)));
    EXPECT_EQ(a->maproute, 0);
    EXPECT_EQ(a->m, 3000);
    EXPECT_EQ(vx::planning::DurationText(a->time1), QStringLiteral("00:00:00"));
    EXPECT_EQ(count(QStringLiteral("RoutingHighlightRoute")), 0);
}

TEST_F(RouteCalculation, MeasuringEveryRouteClearsTheMapOnceAndZoomsLast)
{
    // With an empty route list the command must do nothing at all, not even clear the map.
    window->FillRouteList(0, 0, 0);
    map.Calls.clear();
    window->Vechnytrasy1Click(nullptr);
    EXPECT_TRUE(map.Calls.isEmpty());
    EXPECT_TRUE(window->Clears.empty());

    TRoute* a = route("A", {{0, 0}, {0, 1000}});
    TRoute* b = route("B", {{0, 0}, {0, 2000}});
    window->FillRouteList(0, 0, 0);
    map.Calls.clear();
    window->Vechnytrasy1Click(nullptr);
    ASSERT_EQ(window->Clears.size(), 1u);
    EXPECT_FALSE(window->Clears[0].Quiet);
    EXPECT_EQ(a->m, 1000);
    EXPECT_EQ(b->m, 2000);
    EXPECT_TRUE(highlighted(a->maproute));
    EXPECT_TRUE(highlighted(b->maproute));
    ASSERT_FALSE(map.Calls.isEmpty());
    // Zooming has to be the last map call, after both routes have been drawn.
    EXPECT_EQ(map.Calls.back(), QStringLiteral("Zoom = 1000"));
}

TEST_F(RouteCalculation, ShowAndHideCommandsDrawOrRemoveTheSelectedOrAllRoutes)
{
    TRoute* a = route("A", {{0, 0}, {0, 1000}});
    TRoute* b = route("B", {{0, 0}, {0, 2000}});
    window->FillRouteList(0, 0, 0);
    window->ListView2->clearSelection();
    // Selects only route B, so the commands for the current route must leave A alone.
    window->ListView2->topLevelItem(1)->setSelected(true);

    window->Aktuln1Click(nullptr);
    EXPECT_EQ(a->maproute, 0);
    EXPECT_TRUE(highlighted(b->maproute));
    window->Aktuln2Click(nullptr);
    EXPECT_EQ(b->maproute, 0);
    window->Vypocetvsech1Click(nullptr);
    EXPECT_TRUE(highlighted(a->maproute));
    EXPECT_TRUE(highlighted(b->maproute));
    window->Vechny1Click(nullptr);
    EXPECT_EQ(a->maproute, 0);
    EXPECT_EQ(b->maproute, 0);
    // Hiding removes the map route but keeps the measured length.
    EXPECT_EQ(a->m, 1000);
}

// The distribution window's stop-order optimisation from the route menu: the stored method,
// the progress dialog, "Stop", a worker that cannot start and the status texts.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "platform/text/Clock.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/routeordering.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TSetingManager.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <system_error>

namespace {

// What the window's worker starts saw.
struct WorkerStart {
    RouteOrdering Ordering;
    QString Status;
    bool DialogSeen = false;
};

class OptimiseWindow : public TMDIChild {
public:
    // Each start is recorded first, so a failing run still counts and run is its index from 0.
    // Then come the possible failure, the dialog hook and the real start. The hook has to be armed
    // before the base call, so that it is waiting when the dialog comes up.
    void StartOrderingWorker(TRouteOrderingThread& Worker) override
    {
        const int run = int(Starts.size());
        Starts.push_back({Worker.Ordering(), Status ? Status() : QString()});
        // std::thread's constructor throws the same exception and code when no thread can be
        // created. The base class is not reached, so the worker never runs.
        if (run == FailRun)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        // The progress dialog, once it is up: seen, stopped in the stop run, and then its clock
        // runs fast, so that its next tick (which closes it once the worker is done) comes soon.
        vx::test::answerModal<TVypProDlg>(
            [this, run](TVypProDlg& dialog) {
                // The hook refers to its run by index, because a later push_back may move the
                // elements of Starts.
                Starts[run].DialogSeen = true;
                if (run == StopRun && Answers) {
                    // The click asks for confirmation, so the answer has to be queued before it.
                    // The cancel cell is read right after, before the window sets it back to 0.
                    Answers->push(vx::win::IDYES);
                    dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                    CancelAfterStop = Distribution->CancelCell()->load();
                }
                dialog.Timer1->setInterval(10);
            },
            {.Repeat = false});
        TMDIChild::StartOrderingWorker(Worker);
    }
    // The itinerary pass clears the map first: the status then.
    void ClearMap(bool Quiet) override
    {
        // The text is taken before the map is cleared, because the pass that follows may overwrite
        // it. With repeated calls the last one remains.
        ClearStatus = Status ? Status() : QString();
        TMDIChild::ClearMap(Quiet);
    }
    std::vector<WorkerStart> Starts;
    QString ClearStatus;
    std::function<QString()> Status;
    vx::win::ScriptedAnswerer* Answers = nullptr;
    // -1 matches no run, so nothing fails or stops unless a test sets an index.
    int FailRun = -1; // counted from 0
    int StopRun = -1;
    int CancelAfterStop = -1;
};

void SetMethod(const char* value)
{
    // The first test below changes this value while the same window stays open, so the window has
    // to read it on each run. A missing value is expected to give Exact, "1" Insertion, "2" None
    // and "3" NearestNeighbour.
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("VychoziZpusobOptimalizace"), QString::fromLatin1(value));
}

class RouteOptimising : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // The distribution has to exist under its name before AttachDistribution below can connect
        // to it. The window is built directly, not through the program, because it must be the
        // recording subclass.
        MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<OptimiseWindow>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->SetConnectionName(QStringLiteral("Con"));
        window->AttachDistribution();
        window->PlaceMapControl(&map, nullptr);
        window->Status = [this] { return status(); };
        window->Answers = &answers;
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, while the program and the map it uses are still there.
        window.reset();
        program.reset();
    }

    // A route of stops on one line in the order of the x positions.
    TRoute* route(std::initializer_list<int> xs)
    {
        TRoute* r = d->CreateRoute();
        r->name = QStringLiteral("Trasa %1").arg(r->id);
        for (int x : xs) {
            TRouteStop* s = d->CreateStop();
            // With y fixed at 0 the length of a route is the sum of its steps in x, so an order
            // sorted by x is the shortest.
            s->idx = QString::number(x);
            s->idy = QStringLiteral("0");
            // A wait other than 0 makes it visible that measuring clears the field.
            s->timevlozka = 0.01;
            r->stops->Append(s, QString::number(s->id));
        }
        d->Routes.Append(r, QString::number(r->id));
        return r;
    }
    static QList<int> positions(const TRoute* r)
    {
        QList<int> xs;
        for (const TRouteStop* s : r->stops->Items())
            xs << s->idx.toInt();
        return xs;
    }
    // Both directions count, since a route on one line is equally long forwards and backwards.
    static bool ordered(const TRoute* r)
    {
        const QList<int> xs = positions(r);
        return std::is_sorted(xs.begin(), xs.end()) || std::is_sorted(xs.rbegin(), xs.rend());
    }
    void select(int row)
    {
        window->ListView2->clearSelection();
        window->ListView2->topLevelItem(row)->setSelected(true);
    }
    QString status() const { return program->Form->StatusBar->PanelText(0); }
    // The closing bracket in the pattern keeps handle 1 from matching a call for handle 12. A
    // handle of 0 or below counts as not drawn.
    bool highlighted(int handle) const
    {
        return handle > 0 &&
               !map.Calls.filter(QStringLiteral("RoutingHighlightRoute(%1) =").arg(handle)).isEmpty();
    }

    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    FakeKartovi map;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<OptimiseWindow> window;
    TDistribution* d = nullptr;
};

TEST_F(RouteOptimising, TheCurrentRouteIsOrderedByTheStoredMethodThenMeasured)
{
    struct Case {
        const char* Method;
        std::initializer_list<int> Xs;
        RouteOrdering Ordering;
    };
    const Case cases[] = {
        {nullptr, {0, 400, 100, 300, 200}, RouteOrdering::Exact},
        {"1", {0, 500, 100, 400, 200, 300}, RouteOrdering::Insertion},
        {"3", {0, 400, 100, 300, 200}, RouteOrdering::NearestNeighbour},
        {"2", {0, 400, 100, 300, 200}, RouteOrdering::None},
    };
    // Start and end time coincide under a fixed clock, hence the 0:00:00 in the final status.
    vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.Method ? c.Method : "missing");
        if (c.Method) // the first case runs before anything is stored
            SetMethod(c.Method);
        // Deleting the previous route keeps the new one at row 0, which is the row selected below.
        if (TRoute* old = d->Routes.First())
            d->Routes.Delete(old->id);
        TRoute* r = route(c.Xs);
        const QList<int> before = positions(r);
        window->FillRouteList(0, 0, 0);
        select(0);
        window->Starts.clear();
        map.Calls.clear();

        window->Aktulntrasu2Click(nullptr);
        ASSERT_EQ(window->Starts.size(), 1u) << name.toStdString();
        EXPECT_EQ(window->Starts[0].Ordering, c.Ordering) << name.toStdString();
        EXPECT_EQ(window->Starts[0].Status, QStringLiteral("Optimalizace trasy"));
        EXPECT_TRUE(window->Starts[0].DialogSeen) << name.toStdString();
        EXPECT_EQ(status(), QStringLiteral("Optimalizace trasy dokončena (0:00:00) ..."));
        // Method "2" still starts a worker and measures, but the order stays: 400 + 300 + 200 +
        // 100 = 1000. The same stops in order give 400, the distance from the lowest to the
        // highest x.
        if (c.Ordering == RouteOrdering::None)
            EXPECT_EQ(positions(r), before);
        else
            EXPECT_TRUE(ordered(r)) << name.toStdString();
        // Measured afresh: waits cleared, the new order's length, drawn.
        EXPECT_EQ(r->m, c.Ordering == RouteOrdering::None ? 1000 : std::max(c.Xs) - std::min(c.Xs))
            << name.toStdString();
        EXPECT_TRUE(highlighted(r->maproute)) << name.toStdString();
        for (const TRouteStop* s : r->stops->Items())
            EXPECT_EQ(s->timevlozka, 0);
        EXPECT_EQ(d->CancelCell()->load(), 0);
        EXPECT_EQ(d->DoneCell()->load(), 1);
    }
    vx::clock::setFixedNow(QDateTime());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(RouteOptimising, StopInTheSecondOfFourRoutesStillOrdersTheOthers)
{
    SetMethod("1");
    const std::initializer_list<int> scrambled = {0, 800, 100, 700, 200, 600, 300, 500, 400};
    TRoute* routes[] = {route(scrambled), route(scrambled), route(scrambled), route(scrambled)};
    window->FillRouteList(0, 0, 0);
    select(0);
    window->StopRun = 1;
    map.Calls.clear();

    window->Vechnytrasy2Click(nullptr);
    ASSERT_EQ(window->Starts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window->Starts[i].Status, QStringLiteral("Optimalizace trasy %1 (4)").arg(i + 1));
        EXPECT_EQ(window->Starts[i].Ordering, RouteOrdering::Insertion);
        EXPECT_TRUE(window->Starts[i].DialogSeen) << i;
    }
    EXPECT_EQ(window->CancelAfterStop, 1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete ukončit výpočet?"));
    // The cell has to be back at 0, or the stop of one route would carry over to the next run.
    EXPECT_EQ(d->CancelCell()->load(), 0);
    // Route 1 is left out because how far its worker got before the stop depends on timing. The
    // others run from 0 to 800 in order, which makes 800.
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(ordered(routes[i])) << i;
        EXPECT_EQ(routes[i]->m, 800) << i;
    }
    EXPECT_EQ(window->ClearStatus, QStringLiteral("Optimalizace tras dokončena..."));
    // The itinerary pass drew every route afterwards.
    for (TRoute* r : routes)
        EXPECT_TRUE(highlighted(r->maproute));
}

TEST_F(RouteOptimising, AWorkerThatCannotStartIsReportedAndSkipsOnlyItsRoute)
{
    SetMethod("1");
    const std::initializer_list<int> scrambled = {0, 400, 100, 300, 200};
    TRoute* routes[] = {route(scrambled), route(scrambled), route(scrambled)};
    window->FillRouteList(0, 0, 0);
    select(0);
    const vx::win::MessageBoxCall failure{QStringLiteral("Thread Creation Failed"), QStringLiteral("Error"),
                                          vx::win::MB_OK};

    window->FailRun = 0;
    window->Aktulntrasu2Click(nullptr);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, failure.text);
    EXPECT_EQ(answers.calls()[0].caption, failure.caption);
    EXPECT_EQ(answers.calls()[0].flags, failure.flags);
    EXPECT_FALSE(window->Starts[0].DialogSeen);
    // The exception comes before the worker runs, so the stops keep the order they were given.
    EXPECT_EQ(positions(routes[0]), QList<int>({0, 400, 100, 300, 200}));
    EXPECT_EQ(status(), QStringLiteral("Optimalizace trasy"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(d->CancelCell()->load(), 0);

    // The window goes on: every route with the second worker failing.
    window->Starts.clear();
    // Starts was just cleared, so runs count from 0 again and 1 means the second route.
    window->FailRun = 1;
    window->Vechnytrasy2Click(nullptr);
    ASSERT_EQ(window->Starts.size(), 3u);
    // The answerer keeps its calls, so the box from the first part is still entry 0 and the new
    // one is entry 1.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[1].text, failure.text);
    EXPECT_TRUE(window->Starts[0].DialogSeen);
    EXPECT_FALSE(window->Starts[1].DialogSeen);
    EXPECT_TRUE(window->Starts[2].DialogSeen);
    EXPECT_TRUE(ordered(routes[0]));
    EXPECT_EQ(positions(routes[1]), QList<int>({0, 400, 100, 300, 200}));
    EXPECT_TRUE(ordered(routes[2]));
    EXPECT_EQ(window->ClearStatus, QStringLiteral("Optimalizace tras dokončena..."));
}

} // namespace

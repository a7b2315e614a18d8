// The distribution window's itinerary pass over 200 routes of 20 stops on the test map control,
// against the same router calls made directly on the same control; and the settings sweep: 50
// trials over 300 requests, with the resident memory after trial 50 against after trial 1.

#include "common/FakeKartovi.h"
#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/TVypOptimalDlg.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "benchfirm.h"

#include <QCoreApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unistd.h>

namespace {

// Each benchmark builds its own fixture: a firm database with 20 cars, a manager with a named
// distribution, and a window attached to it and to the test map. The itinerary benchmark runs the
// window's pass and DirectPass in turn over the same routes and times each half itself. The sweep
// benchmark lets the window run its trials, with SweepWindow counting them through ClearMap and
// sampling memory as the second begins; a last sample follows the sweep.
constexpr int kRoutes = 200;
constexpr int kStops = 20;
constexpr int kRequests = 300;
constexpr int kTrials = 50;

// The second field of statm counts resident pages, so with 4096-byte pages 2,500 pages give 10,000
// KiB. Returns 0 when the file cannot be opened or has too few fields, which callers must treat as
// no measurement.
long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Notes the memory when each sweep trial begins (the map is cleared first in every trial).
class SweepWindow : public TMDIChild {
public:
    void ClearMap(bool Quiet) override
    {
        ++Trials;
        // The test control's transcript is no part of the window's memory.
        if (Map)
            Map->Calls.clear();
        // The start of trial 2 is the end of trial 1. The sample is taken before the base class
        // clears the map, so what trial 1 left there is still counted.
        if (Trials == 2)
            AfterFirst = ResidentKiB();
        TMDIChild::ClearMap(Quiet);
    }
    int Trials = 0;
    long AfterFirst = 0;
    // Not owned, and null until the fixture sets it, hence the test in ClearMap.
    FakeKartovi* Map = nullptr;
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    FakeKartovi map{QStringLiteral("CZ")};
    std::unique_ptr<SweepWindow> window;
    TDistribution* d = nullptr;

    Fixture()
    {
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        const QString path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        {
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            c.open();
            // arg replaces every %1, so car 7 gets key 7 and plate 'SPZ 7'.
            for (int k = 1; k <= 20; ++k)
                c.execute(QStringLiteral(
                              "INSERT INTO cars (klic, name, spz, nosnost, nosobjem, prorozvoz, externi, "
                              "vyrazeno, driver, iddriver) VALUES (%1, 'Vůz', 'SPZ %1', 3500000, "
                              "8000000, 1, 0, 0, '', 0)")
                              .arg(k));
        }
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        manager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<SweepWindow>();
        // The same name as the distribution just created on the manager; it is set before
        // attaching, and d is read only afterwards.
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        window->PlaceMapControl(&map, nullptr);
        window->Map = &map;
        d = window->Distribution;
    }
    // The window goes first, while the map, the manager and the temporary directory it works with
    // still exist.
    ~Fixture() { window.reset(); }

    // 200 routes of 20 stops, listed.
    void PutRoutes()
    {
        for (int r = 0; r < kRoutes; ++r) {
            TRoute* route = d->CreateRoute();
            route->name = QStringLiteral("Trasa %1").arg(r);
            route->idxod = route->idxdo = QStringLiteral("0");
            route->idyod = route->idydo = QStringLiteral("1");
            for (int s = 0; s < kStops; ++s) {
                TRouteStop* stop = d->CreateStop();
                // Stop s of route r lies at x = 100r + 10s + 5, y = 1000 + 50s. Route 0 runs from
                // (5, 1000) to (195, 1950) and route 1 starts at x = 105, so neighbouring routes
                // overlap in x but share no point.
                stop->idx = QString::number(100 * r + 10 * s + 5);
                stop->idy = QString::number(1000 + 50 * s);
                route->stops->Append(stop, QString::number(stop->id));
            }
            d->Routes.Append(route, QString::number(route->id));
        }
        window->FillRouteList(0, 0, 0);
    }
    void PutRequests()
    {
        for (int i = 0; i < kRequests; ++i) {
            TRouteStop* r = d->CreateStop();
            // Lays the requests on a grid of 30 columns and 10 rows, 1000 apart: request 31 is at
            // (1000, 1000) and request 299 at (29000, 9000).
            r->idx = QString::number(1000 * (i % 30));
            r->idy = QString::number(1000 * (i / 30));
            r->g = 50000;
            d->Requests.Append(r, QString::number(r->id));
        }
    }
};

// The same router calls as the pass makes, straight on the control.
void DirectPass(Fixture& f)
{
    // The handles left by the previous pass are released for all routes before any new one is
    // made; the second loop stores the new handles for the next pass to release.
    for (TRoute* route : f.d->Routes.Items())
        f.map.RoutingDeleteRoute(route->maproute);
    for (TRoute* route : f.d->Routes.Items()) {
        const int handle = f.d->RouteOnMap(route->id, true);
        route->m = f.map.RoutingGetLength(handle);
        // Turns seconds into a fraction of a day: 3600 becomes 1/24.
        route->time1 = f.map.RoutingGetTime(handle) / 86400.0;
        route->itinerar = f.map.RoutingGetDescription(handle);
        f.d->ComputeStopArrivalTimes(route);
        f.map.RoutingHighlightRoute(handle);
        route->maproute = handle;
    }
}

void BM_ItineraryPass(benchmark::State& state)
{
    // Local, so a repeated call with another iteration count starts from fresh routes; the setup
    // stays outside the timed loop.
    Fixture f;
    f.PutRoutes();
    double passSeconds = 0;
    double directSeconds = 0;
    for (auto _ : state) {
        // The transcript is emptied before each half, so neither runs with the other's calls still
        // stored.
        f.map.Calls.clear();
        auto t0 = std::chrono::steady_clock::now();
        f.window->CalculateItineraries(true, true);
        auto t1 = std::chrono::steady_clock::now();
        f.map.Calls.clear();
        DirectPass(f);
        auto t2 = std::chrono::steady_clock::now();
        passSeconds += std::chrono::duration<double>(t1 - t0).count();
        directSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    // The benchmark's own time covers both halves together; these counters separate them, as mean
    // seconds per iteration.
    state.counters["pass_s"] = passSeconds / n;
    state.counters["direct_s"] = directSeconds / n;
    state.counters["time_ratio"] = directSeconds > 0 ? passSeconds / directSeconds : 0;
}
BENCHMARK(BM_ItineraryPass)->Unit(benchmark::kMillisecond);

void BM_Sweep50Trials(benchmark::State& state)
{
    Fixture f;
    f.PutRequests();
    long after50 = 0;
    for (auto _ : state) {
        TVypOptimalDlg dialog;
        dialog.UpDown1->setValue(10);
        dialog.UpDown2->setValue(14);
        dialog.UpDown5->setValue(55);
        dialog.UpDown4->setValue(25);
        dialog.UpDown6->setValue(10);
        dialog.UpDown8->setValue(300);
        dialog.UpDown7->setValue(200);
        dialog.UpDown9->setValue(50);
        dialog.UpDown3->setValue(kTrials);
        // Starting from zero lets the Trials == 2 test in ClearMap fire during this sweep.
        f.window->Trials = 0;
        f.map.Calls.clear();
        f.window->RunOptimisationSweep(&dialog);
        // Emptied before the sample, as in ClearMap, so both readings leave out the transcript.
        f.map.Calls.clear();
        after50 = ResidentKiB();
    }
    state.counters["rss_after_1_KiB"] = double(f.window->AfterFirst);
    state.counters["rss_after_50_KiB"] = double(after50);
    // Zero means there was no first reading: no second trial began, or statm gave nothing.
    state.counters["rss_ratio"] = f.window->AfterFirst ? double(after50) / double(f.window->AfterFirst) : 0;
}
// A second iteration would overwrite AfterFirst with a level reached after 50 earlier trials.
BENCHMARK(BM_Sweep50Trials)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// "Výpočet délky" › "Všech tras" of the distribution window over 1,000 routes of 3 demo-town
// stops on the demo road network (routing module), against the same routing calls made directly
// on the same control: the window's cost of measuring and drawing the routes.

#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"
#include "tools/kartovi/TRuvoKartovi.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kRoutes = 1000;
// Also the least number of demo points the fixture accepts.
constexpr int kStops = 3;

// The town positions of the demo network's expected routes.
QStringList DemoPoints()
{
    QFile file(QStringLiteral(VEXLOR_SOURCE "/data/atlas/czrep/net/routes.json"));
    // An empty result makes the fixture stop with ok still false, and the benchmark is then
    // skipped.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList points;
    for (const QJsonValue c :
         QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("cases")].toArray()) {
        // The arguments are a flat list in which a value follows its option: "--from", "1,2",
        // "--to", "3,4" yields the points "1,2" and "3,4". The bound i + 1 keeps an option without
        // a value at the end from reading past the list. Repeated points are dropped and the
        // first-seen order stays.
        const QJsonArray args = c[QStringLiteral("args")].toArray();
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args[i].toString() == QLatin1String("--from") || args[i].toString() == QLatin1String("--to"))
                if (!points.contains(args[i + 1].toString()))
                    points << args[i + 1].toString();
    }
    return points;
}

// The constructor returns early when a step fails, leaving ok false and the later pointers null.
// Callers have to test ok before using window, map or d.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TRuvoKartovi> map;
    std::unique_ptr<TMDIChild> window;
    TDistribution* d = nullptr;
    bool ok = false;

    Fixture()
    {
        // Must precede importRegFile and the window, so that the imported keys and the later
        // lookups meet in the temporary directory.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        // The demo atlas's keys, as the program's setup writes them.
        QProcess install;
        install.start(QStringLiteral("python3"), {QStringLiteral(VEXLOR_SOURCE "/tools/mkatlas/install.py"),
                                                  QStringLiteral(VEXLOR_SOURCE "/data")});
        const QString reg = dir.filePath(QStringLiteral("atlas.reg"));
        QFile out(reg);
        // waitForFinished also returns false when the program could not be started. The file is
        // opened last, so it is not created unless the script succeeded.
        if (!install.waitForFinished(60000) || install.exitCode() != 0 || !out.open(QIODevice::WriteOnly))
            return;
        out.write(install.readAllStandardOutput());
        // The import opens the file by its name, so buffered output has to be on disk before that.
        out.close();
        if (!vx::registry::importRegFile(reg))
            return;
        const QStringList points = DemoPoints();
        // Besides giving a route enough towns, this keeps the modulo by points.size() below from
        // dividing by zero.
        if (points.size() < kStops)
            return;
        manager = std::make_unique<TMainManager>();
        // The global is set before the calls that follow, as the window is given only a
        // distribution name and no manager.
        MainManager = manager.get();
        InstallInOutManager(*manager);
        manager->CreateDistribution(QStringLiteral("Rozvoz"));
        map = std::make_unique<TRuvoKartovi>(QStringLiteral("CzRep"));
        window = std::make_unique<TMDIChild>();
        // AttachDistribution takes no argument, so the name has to be set first;
        // window->Distribution is read only after it.
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        // The fixture keeps ownership of the control and passes a plain pointer, hence the order
        // in the destructor.
        window->PlaceMapControl(map.get(), nullptr);
        d = window->Distribution;
        for (int r = 0; r < kRoutes; ++r) {
            TRoute* route = d->CreateRoute();
            route->name = QStringLiteral("Trasa %1").arg(r);
            for (int s = 0; s < kStops; ++s) {
                // Steps five points on for each stop and wraps round: with 12 points, route 10
                // takes the points 10, 3 and 8. A text without a comma would leave idy empty.
                const QStringList xy = points[(r + 5 * s) % points.size()].split(QLatin1Char(','));
                TRouteStop* stop = d->CreateStop();
                stop->idx = xy.value(0);
                stop->idy = xy.value(1);
                route->stops->Append(stop, QString::number(stop->id));
            }
            d->Routes.Append(route, QString::number(route->id));
        }
        window->FillRouteList(0, 0, 0);
        ok = true;
    }
    ~Fixture()
    {
        // The window goes first because it was given the pointer to the map, then the control, and
        // the routing module is shut down last. After an early return the resets act on null
        // pointers and do nothing.
        window.reset();
        map.reset();
        RoutingExitInstance();
    }
};

// The routing calls the command makes, straight on the control.
int DirectMeasuring(Fixture& f)
{
    int routed = 0;
    for (TRoute* route : f.d->Routes.Items()) {
        // The control is shared by all routes, so waypoints of the previous route would otherwise
        // become part of this one.
        f.map->RoutingDeleteWaypoints(1, 1, 1);
        const std::vector<TRouteStop*> stops = route->stops->Items();
        // The first stop gets kind 0, the last 2 and those between 1, so three stops give 0, 1, 2.
        // The first test wins, so a lone stop would get 0.
        for (int i = 0; i < int(stops.size()); ++i)
            f.map->RoutingAddWaypoint(i == 0                       ? 0
                                      : i + 1 == int(stops.size()) ? 2
                                                                   : 1,
                                      stops[i]->idx, stops[i]->idy);
        const int handle = f.map->RoutingCalculateRoute();
        // A handle of zero or less counts as no route: it is left out of the total and nothing is
        // asked about it.
        if (handle <= 0)
            continue;
        ++routed;
        // The results aren't used, so DoNotOptimize keeps the compiler from treating them as dead
        // values.
        benchmark::DoNotOptimize(f.map->RoutingGetLength(handle));
        benchmark::DoNotOptimize(f.map->RoutingGetTime(handle));
        benchmark::DoNotOptimize(f.map->RoutingGetDescription(handle));
        // Drawing belongs to the comparison, since the window's command draws the routes as well.
        f.map->RoutingHighlightRoute(handle);
    }
    return routed;
}

// The time reported by the framework covers both runs and the clearing of the map. The comparison
// itself is in the counters, which come from separate steady_clock readings around each run.
void BM_MeasureEveryRoute(benchmark::State& state)
{
    Fixture f;
    if (!f.ok) {
        state.SkipWithError("demo atlas not installed");
        return;
    }
    double window = 0, direct = 0;
    int routed = 0;
    for (auto _ : state) {
        f.map->Calls.clear();
        auto t0 = std::chrono::steady_clock::now();
        f.window->Vechnytrasy1Click(nullptr);
        auto t1 = std::chrono::steady_clock::now();
        f.window->ClearMap(true); // both start from an empty map
        // Empties the control's call record again, so that both runs start with an empty one.
        f.map->Calls.clear();
        auto t2 = std::chrono::steady_clock::now();
        routed = DirectMeasuring(f);
        auto t3 = std::chrono::steady_clock::now();
        f.window->ClearMap(true);
        window += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    // Taken from the direct run of the last iteration, so a value below 1000 tells how many routes
    // found no path.
    state.counters["routed"] = routed;
    state.counters["window_s"] = window / n;
    state.counters["direct_s"] = direct / n;
    state.counters["time_ratio"] = direct > 0 ? window / direct : 0;
}
BENCHMARK(BM_MeasureEveryRoute)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

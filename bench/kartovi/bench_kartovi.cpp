// 1,000 two-point routes on the demo atlas's road network through the map control (waypoints,
// computation, length), against the same calls made straight to the routing module's exports
// with the control's map window, in the same run.

#include <benchmark/benchmark.h>

#include "mapengine/kartovi/DKartoviControl.h"
#include "mapengine/lxuseful/GFs.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/win/Library.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>

#include <chrono>
#include <memory>
#include <random>

namespace {

// Computes the same random routes twice, once through the map control and once through the routing
// exports, and compares time and length. The fixture imports the demo atlas's keys, loads the
// control from its library, shows the atlas and draws the end points; a step that fails leaves its
// reason in error, and the benchmark skips with it. Each route is run by the control first and
// directly straight after, and both halves begin by deleting the waypoints, so that neither builds
// on the other's.
constexpr int Routes = 1000;

struct Fixture {
    QTemporaryDir settings;
    vx::win::Library library;
    // Declared after library so that it is destroyed before it: the control's code comes from that
    // library.
    std::unique_ptr<_DKartoviControl> control;
    vx::win::HWND map = nullptr;
    std::vector<std::pair<POINT, POINT>> routes;
    QString error;

    Fixture()
    {
        // Set before anything else, so that the installer process inherits it and the import below
        // runs with it in place.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(settings.path()));
        QProcess install;
        install.start("python3", {VEXLOR_SOURCE_DIR "/tools/mkatlas/install.py", VEXLOR_SOURCE_DIR "/data"});
        QTemporaryFile reg(QDir::temp().filePath("bench-atlas-XXXXXX.reg"));
        // The checks run in order and stop at the first failure. The flush is needed because the
        // import opens the file by name and would miss bytes still in the buffer.
        if (!install.waitForFinished(60000) || install.exitCode() != 0 || !reg.open() ||
            reg.write(install.readAllStandardOutput()) < 0 || !reg.flush() ||
            !vx::registry::importRegFile(reg.fileName())) {
            error = "demo atlas keys not written";
            return;
        }
        CreateKartoviControlFunction create = nullptr;
        if (!library.loadFrom(VEXLOR_BIN_DIR, "libkartovi.so") ||
            !library.bind(CreateKartoviControlName, create)) {
            error = library.errorText();
            return;
        }
        control.reset(create(nullptr));
        control->SetAtlas("CzRep");
        control->CreateControlWindow();
        map = vx::win::dialogItem(vx::win::windowOfWidget(control->Widget()), 101);
        if (!map || control->Atlas() != "CzRep") {
            error = "the demo atlas is not shown";
            return;
        }
        // The fixed seed repeats the same routes in each run built with the same standard library.
        std::mt19937 random(30);
        std::uniform_int_distribution<int> x(-10400, -4600), y(-16400, -12600);
        for (int k = 0; k < Routes; ++k)
            routes.push_back({POINT{x(random), y(random)}, POINT{x(random), y(random)}});
    }
};

Fixture* fixture = nullptr;

void BM_RoutesThroughTheControl(benchmark::State& state)
{
    if (!fixture)
        fixture = new Fixture; // once the application object exists
    if (!fixture->error.isEmpty()) {
        state.SkipWithError(fixture->error.toStdString().c_str());
        return;
    }
    vx::win::ScriptedAnswerer boxes;
    _DKartoviControl& control = *fixture->control;
    double throughControl = 0, direct = 0;
    std::int64_t differ = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : fixture->routes) {
            // t1 ends the control's half and starts the direct one. The control takes coordinates
            // as text, so turning the numbers into strings counts towards its time.
            auto t0 = std::chrono::steady_clock::now();
            control.RoutingDeleteWaypoints(1, 1, 1);
            control.RoutingAddWaypoint(0, QString::number(from.x), QString::number(from.y));
            control.RoutingAddWaypoint(2, QString::number(to.x), QString::number(to.y));
            const int id = control.RoutingCalculateRoute();
            // No route counts as length 0, so a pair that fails both ways does not add to differ,
            // while 0 against 1,200 adds one.
            const int length = id > 0 ? control.RoutingGetLength(id) : 0;
            // Deleted inside the timed part, as in the direct half, so routes do not pile up and
            // both sides bear the same work.
            if (id > 0)
                control.RoutingDeleteRoute(id);
            auto t1 = std::chrono::steady_clock::now();
            RoutingDeleteWaypoints(fixture->map, "CzRep", 1, 1, 1);
            RoutingAddWaypoint(fixture->map, "CzRep", 0, from.x, from.y, nullptr);
            RoutingAddWaypoint(fixture->map, "CzRep", 2, to.x, to.y, nullptr);
            const int directId = RoutingComputeRoute(fixture->map, "CzRep");
            const int directLength = directId > 0 ? int(RoutingGetRouteLength("CzRep", directId)) : 0;
            if (directId > 0)
                RoutingDeleteRoute(fixture->map, "CzRep", directId);
            auto t2 = std::chrono::steady_clock::now();
            throughControl += std::chrono::duration<double>(t1 - t0).count();
            direct += std::chrono::duration<double>(t2 - t1).count();
            differ += length != directLength;
        }
    }
    state.counters["control_s"] = throughControl / double(state.iterations());
    state.counters["direct_s"] = direct / double(state.iterations());
    state.counters["ratio"] = direct > 0 ? throughControl / direct : 0;
    state.counters["lengths_differ"] = double(differ);
}
// The library's own time covers both halves together; only the counters tell them apart.
BENCHMARK(BM_RoutesThroughTheControl)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

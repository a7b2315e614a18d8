// The turn-by-turn description of a generated route of 5,000 whole edges (long runs of unnamed
// edges, where the look-aheads for names and settlements could turn quadratic) against the
// totals-only walk of the same route, in the same run.

#include <benchmark/benchmark.h>

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routetotals.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>

namespace {

// Writes a chain network as JSON, has netgen.py turn it into a binary network, enters that file's
// path in the registry and computes a single route along the chain. The benchmark then times
// producing and freeing the route's text against recomputing its totals. Both work on route 1 of
// the atlas state \"CZ\", which must stay alive until the fixture's destructor shuts the module
// down. Setup stops at the first failed step and leaves ok false, which skips the benchmark.
constexpr int Edges = 5000;
// Must divide Edges exactly: 5000 / 2500 gives 2 areas. With 6000 edges the division would still
// give 2, and edges 5001 to 6000 would be linked to but not written.
constexpr int AreaEdges = 2500; // an area holds at most 4096
constexpr int Step = 20;        // map units per edge
constexpr int NamedEvery = 500; // a named edge, then a run of unnamed ones

// A straight chain of edges 1..Edges along y = 0 in two areas.
QByteArray ChainDescription()
{
    QByteArray areas;
    for (int area = 0; area < Edges / AreaEdges; ++area) {
        QByteArray edges;
        // Codes run on across areas: 1 to 2500 in the first, 2501 to 5000 in the second. The link
        // from 2500 to 2501 therefore joins the areas.
        for (int i = area * AreaEdges + 1; i <= (area + 1) * AreaEdges; ++i) {
            const QByteArray code = QByteArray::number(i);
            QByteArray links;
            // Links go both ways, end to the next start and start to the previous end. Edge 5000
            // has no next edge and edge 1 no previous one.
            if (i < Edges)
                links += R"({"at": "end", "to": )" + QByteArray::number(i + 1) + R"(, "enter": "start"})";
            if (i > 1)
                links += QByteArray(links.isEmpty() ? "" : ", ") + R"({"at": "start", "to": )" +
                         QByteArray::number(i - 1) + R"(, "enter": "end"})";
            // Edges 1, 501, 1001 up to 4501 are named \"Silnice 0\" to \"Silnice 9\", each
            // followed by 499 unnamed ones.
            const QByteArray name =
                i % NamedEvery == 1 ? "Silnice " + QByteArray::number(i / NamedEvery) : "";
            const QByteArray nearest = i % 1000 == 0 ? R"(, "nearest": [7, 7])" : "";
            // Edge 3 runs from x = 40 to x = 60, so each edge begins exactly where the one before
            // it ends. The name goes in unescaped and must not contain quotes.
            edges += QByteArray(edges.isEmpty() ? "" : ",\n") + R"({"code": )" + code + R"(, "name": ")" +
                     name + R"(", "shape": [[)" + QByteArray::number((i - 1) * Step) + ", 0], [" +
                     QByteArray::number(i * Step) + R"(, 0]])" + nearest + R"(, "links": [)" + links + "]}";
        }
        areas += QByteArray(area ? ",\n" : "") + R"({"code": )" + QByteArray::number(area + 1) +
                 R"(, "name": "A", "mapiname": "CZ", "nearest": true, "edges": [)" + edges + "]}";
    }
    return R"({"roads": [{"code": 0, "name": "Silnice"}],
 "speeds": [{"code": 0, "name": "V", "defaultspeed": 50}],
 "areas": [)" +
           areas + "]}";
}

struct Fixture {
    // Declared first and so destroyed last: the folder with the network file is removed only after
    // the destructor body has shut the module down.
    QTemporaryDir dir;
    vx::win::HWND window = nullptr;
    RoutingFoundRoute* route = nullptr;
    bool ok = false;

    Fixture()
    {
        // Set before the registry write and the first routing call below.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.filePath("registry")));
        QFile json(dir.filePath("chain.json"));
        if (!json.open(QIODevice::WriteOnly))
            return;
        json.write(ChainDescription());
        // Closing flushes the buffered text, so the script reads a complete file.
        json.close();
        const QString mrf = dir.filePath("chain.mrf");
        QProcess python;
        python.start("python3", {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/netgen.py"), "build",
                                 json.fileName(), mrf});
        // Waits up to ten minutes. A script that cannot start, runs too long or exits with an
        // error leaves ok false.
        if (!python.waitForFinished(600000) || python.exitCode() != 0)
            return;
        // Has to be in place before the routing calls for \"CZ\" below.
        vx::registry::writeString(vx::registry::Root::LocalMachine, "Software\\Lomaxa\\Routing\\2.0\\CZ",
                                  "DataPath", mrf);
        vx::win::registerClass("MapControlWindow", [](vx::win::HWND, vx::win::UINT, vx::win::WPARAM,
                                                      vx::win::LPARAM) { return vx::win::LRESULT(0); });
        window = vx::win::createWindow("MapControlWindow");
        // The middle of the first edge, x = 10; the next call takes the middle of the last, 5000 *
        // 20 - 10 = 99990. The route must therefore run along the whole chain.
        RoutingAddWaypoint(window, "CZ", 0, Step / 2, 0, nullptr);
        RoutingAddWaypoint(window, "CZ", 2, Edges * Step - Step / 2, 0, nullptr);
        // The first route gets id 1, and the fixed 1 in the calls that follow depends on it.
        if (RoutingComputeRoute(window, "CZ") != 1)
            return;
        route = RoutingFindAtlasState("CZ")->FindRoute(1);
        ok = route != nullptr;
    }
    ~Fixture() { RoutingExitInstance(); }
};

void BM_DescriptionAgainstTheTotalsWalk(benchmark::State& state)
{
    // Static, so the network is generated on the first entry only, outside the timed loop.
    static Fixture chain;
    Fixture* fixture = &chain;
    if (!fixture->ok) {
        state.SkipWithError("chain network not written or no route");
        return;
    }
    vx::win::ScriptedAnswerer boxes;
    CRoutingModuleApp& app = RoutingApp();
    double description = 0, walk = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const char* text = RoutingGetRouteDescription(fixture->window, "CZ", 1);
        // The text must be measured before it is freed; a null result counts as 0 bytes.
        bytes = text ? std::strlen(text) : 0;
        RoutingFreeRouteDescription(text);
        auto t1 = std::chrono::steady_clock::now();
        // Recomputes the totals of the same stored route each time, so every iteration does equal
        // work.
        RoutingComputeTotals(app.Engine(), app.m_Settings, *RoutingFindAtlasState("CZ"), fixture->route);
        auto t2 = std::chrono::steady_clock::now();
        description += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["description_ms"] = description * 1000 / n;
    state.counters["walk_ms"] = walk * 1000 / n;
    state.counters["ratio"] = walk > 0 ? description / walk : 0;
    state.counters["text_bytes"] = double(bytes);
    state.counters["length_m"] = fixture->route->m_Length;
}
BENCHMARK(BM_DescriptionAgainstTheTotalsWalk)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

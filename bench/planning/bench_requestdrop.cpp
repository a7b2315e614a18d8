// Dropping 1,000 selected requests on a route of the distribution window (no question asked, the
// request list synchronised and the new stops listed), against the same 1,000 AssignStop calls
// made directly on the distribution.

#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planning/TMDIChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRequests = 1000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    TDistribution distribution;
    std::unique_ptr<TMDIChild> window;
    std::vector<TRouteStop*> requests;
    TRoute* route = nullptr;

    Fixture()
    {
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        for (int i = 0; i < kRequests; ++i) {
            TRouteStop* r = distribution.CreateStop();
            r->firma = QStringLiteral("Firma %1").arg(i);
            r->name = QStringLiteral("Obec %1").arg(i % 40);
            r->idx = QString::number(-10000 + i % 500);
            r->idy = QString::number(-14000 + i / 500);
            r->g = 1000 * (i % 50);
            requests.push_back(r);
        }
        route = distribution.CreateRoute();
        route->name = QStringLiteral("Trasa");
        route->carg = 2000000000;
        distribution.Routes.Append(route, QString::number(route->id));
        window = std::make_unique<TMDIChild>();
        window->Distribution = &distribution;
        window->FillRouteList(0, 0, 0);
    }
    ~Fixture() { window.reset(); }

    // Every request back in the request list, the route empty.
    void Reset()
    {
        route->stops->DeleteAll();
        route->g = 0;
        route->objem = 0;
        route->zdrzeni = 0;
        distribution.Requests.DeleteAll();
        for (TRouteStop* r : requests)
            distribution.Requests.Append(r, QString::number(r->id));
    }
};

Fixture* g_fixture = nullptr;

// Made at first use and freed while the application object still lives.
Fixture& fixture()
{
    if (!g_fixture) {
        g_fixture = new Fixture;
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

void BM_DirectAssignStop(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        for (TRouteStop* r : f.requests)
            f.distribution.AssignStop(f.route->id, r->id);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DirectAssignStop)->Unit(benchmark::kMillisecond);

void BM_DropOnRoute(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        f.window->FillRequestList(0);
        f.window->ListView1->selectAll();
        f.window->ShowRoute(f.window->ListView2->topLevelItem(0), 0);
        f.window->ListView1MouseDown(f.window->ListView1);
        state.ResumeTiming();
        // No row under the point: the selected route takes the requests.
        f.window->ListView2DragDrop(f.window->ListView2, f.window->ListView1, -1, -1);
    }
    if (f.route->StopCount() != kRequests)
        state.SkipWithError("the requests did not reach the route");
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DropOnRoute)->Unit(benchmark::kMillisecond);

} // namespace

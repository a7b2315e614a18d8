// The distribution window's marker redraw (requests, then the checked routes) for 3,000 requests
// and 100 routes of 10 stops, against the same ObjectAdd calls made directly on the same control.
// The control is the test map control; the real one joins when it is there.

#include "common/FakeKartovi.h"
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

constexpr int kRequests = 3000;
constexpr int kRoutes = 100;
constexpr int kStopsPerRoute = 10;

// The arguments of one ObjectAdd, kept so that the direct benchmark can replay the redraw's
// markers.
struct Call {
    short code;
    QString x, y, label, icon;
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    TDistribution distribution;
    FakeKartovi map{QStringLiteral("CzRep")};
    std::unique_ptr<TMDIChild> window;
    std::vector<Call> direct;

    // Places the stops on a grid 500 wide: i = 1203 gives idx -9797 and idy -13998, and no two
    // values of i share a position. Where i divides by 3, as here, roz is 1.
    static void Describe(TRouteStop* s, int i)
    {
        s->firma = QStringLiteral("Firma %1").arg(i);
        s->name = QStringLiteral("Obec %1").arg(i % 40);
        s->idx = QString::number(-10000 + i % 500);
        s->idy = QString::number(-14000 + i / 500);
        s->g = 1000 * (i % 50);
        s->roz = i % 3 == 0 ? 1 : 0;
    }

    Fixture()
    {
        // Set before the window is made, so that a registry directory looked up from then on is
        // the temporary one.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        for (int i = 0; i < kRequests; ++i) {
            TRouteStop* r = distribution.CreateStop();
            Describe(r, i);
            distribution.Requests.Append(r, QString::number(r->id));
        }
        for (int k = 0; k < kRoutes; ++k) {
            TRoute* route = distribution.CreateRoute();
            route->name = QStringLiteral("Trasa %1").arg(k);
            route->mistood = route->mistodo = QStringLiteral("Sklad");
            route->idxod = route->idxdo = QStringLiteral("-9000");
            route->idyod = route->idydo = QStringLiteral("-13000");
            route->idchecked = true;
            for (int i = 0; i < kStopsPerRoute; ++i) {
                TRouteStop* s = distribution.CreateStop();
                // The index runs from 0 to 999, so the route stops get the texts and positions of
                // the first 1,000 requests; k = 12 and i = 3 give 123.
                Describe(s, k * kStopsPerRoute + i);
                route->stops->Append(s, QString::number(s->id));
            }
            distribution.Routes.Append(route, QString::number(route->id));
        }
        window = std::make_unique<TMDIChild>();
        window->Distribution = &distribution;
        window->PlaceMapControl(&map, nullptr);
        window->FillRouteList(0, 0, 3);
        // The reference: the adds the redraw makes, taken from one redraw.
        map.Calls.clear();
        window->ShowRequestsOnMap();
        window->ShowRoutesOnMap(false, true);
        // Copies what is left on the map after the redraw, one call per marker entry, in the order
        // of the container and not of the drawing.
        for (auto m = map.Markers.cbegin(); m != map.Markers.cend(); ++m)
            direct.push_back(Call{m.key(), m->x, m->y, m->label, m->iconFile});
    }
    // The window was given plain pointers to the distribution and the map, so it goes while both
    // still exist.
    ~Fixture() { window.reset(); }
};

Fixture* g_fixture = nullptr;

// Made at first use and freed while the application object still lives.
Fixture& fixture()
{
    if (!g_fixture) {
        g_fixture = new Fixture;
        // Qt runs this when the application object is destroyed. It takes a plain function, so the
        // lambda captures nothing and reaches the fixture through the global.
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

void BM_DirectObjectAdd(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each round starts from an emptied call log and an emptied map, so neither carries over
        // what the round before put in.
        f.map.Calls.clear();
        f.map.ObjectDeleteAll();
        for (const Call& c : f.direct)
            f.map.ObjectAdd(c.code, c.x, c.y, c.label, c.icon);
    }
    state.SetItemsProcessed(state.iterations() * qint64(f.direct.size()));
}
BENCHMARK(BM_DirectObjectAdd)->Unit(benchmark::kMillisecond);

void BM_RedrawPair(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.map.Calls.clear();
        f.window->ShowRequestsOnMap();
        f.window->ShowRoutesOnMap(false, true);
    }
    // Counted in markers as in BM_DirectObjectAdd, so the items per second of the two can be
    // compared.
    state.SetItemsProcessed(state.iterations() * qint64(f.direct.size()));
}
BENCHMARK(BM_RedrawPair)->Unit(benchmark::kMillisecond);

} // namespace

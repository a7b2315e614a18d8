// The distribution window's lists against plain list views given the same texts: rebuilding
// the request list of 10,000 requests, synchronising it after 100 of them were taken out, and
// showing a route of 2,000 stops in the stop list.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/routetexts.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRequests = 10000;
// removeSome steps by kRequests / kRemoved, here 100, so it takes the indices 0, 100, 200 up to
// 9900. With kRemoved above kRequests the step would become 0 and each pass would pick request 0
// again.
constexpr int kRemoved = 100;
constexpr int kStops = 2000;

// Gives a time as a fraction of a day: 8:00 becomes 480 / 1440 = 0.3333 and 16:00 becomes 0.6667.
// Minutes above 59 simply carry on, which Describe relies on for time2.
double Clock(int h, int m)
{
    return (h * 60.0 + m) / 1440.0;
}

// Derives the values from i alone, so the window and the plain list show the same data in each
// run.
void Describe(TRouteStop* stop, int i)
{
    stop->firma = QStringLiteral("Firma %1").arg(i);
    stop->ulice = QStringLiteral("Hlavní %1").arg(i % 200);
    stop->name = QStringLiteral("Obec %1").arg(i % 500);
    // Padded to two digits: i = 105 gives "602 05".
    stop->psc = QStringLiteral("602 %1").arg(i % 100, 2, 10, QLatin1Char('0'));
    stop->idx = QString::number(1000 + i);
    // Each 50th stop, starting with i = 0, has an idx but an empty idy, so incomplete positions
    // are part of the data.
    stop->idy = i % 50 ? QString::number(2000 + i) : QString();
    stop->g = 1250 * (i % 17);
    stop->objem = i % 300;
    stop->timeod = Clock(8, 0);
    stop->timedo = Clock(16, 0);
    // Runs from 0 to 599 minutes, so the largest value is 599 / 1440, about 0.416.
    stop->time2 = Clock(0, i % 600);
    stop->roz = i % 7 == 0;
}

// The texts of a request row, made beforehand for the plain list.
QStringList RequestTexts(const TRouteStop* r)
{
    using namespace vx::planning;
    // Eight texts in column order. The fixture rewrites places 3 to 7 by index for the stop rows,
    // so a change of order here must be followed there.
    return {r->firma,
            r->ulice,
            r->name,
            r->psc,
            ThousandthsText(r->g),
            QString::number(r->objem),
            TimeWindowText(r->timeod, r->timedo),
            DayDateText(r->datrozvozu)};
}

// The window keeps a plain pointer to distribution. Members are destroyed in reverse order of
// declaration, so window has to stay declared after distribution.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    TDistribution distribution;
    // Holds all the requests in creation order, so listAll can restore what removeSome took out.
    // This relies on Delete and DeleteAll of the list leaving the stop objects alive, as the same
    // pointers are appended again.
    std::vector<TRouteStop*> requests;
    TRoute* route = nullptr;
    std::unique_ptr<TMDIChild> window;
    std::vector<QStringList> requestTexts;
    std::vector<QStringList> stopTexts;
    QIcon icon;

    Fixture()
    {
        // Set before the window is made, so that settings looked up through this variable come
        // from the temporary directory.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        for (int i = 0; i < kRequests; ++i) {
            TRouteStop* r = distribution.CreateStop();
            Describe(r, i);
            requests.push_back(r);
            requestTexts.push_back(RequestTexts(r));
        }
        route = distribution.CreateRoute();
        route->name = QStringLiteral("Trasa 1");
        for (int i = 0; i < kStops; ++i) {
            TRouteStop* s = distribution.CreateStop();
            Describe(s, i);
            route->stops->Append(s, QString::number(s->id));
            QStringList texts = RequestTexts(s);
            // A stop row has no psc column, so weight, volume and time window move one place to
            // the left. The copies must run in this order, each reading its source before the next
            // line overwrites it.
            texts[3] = texts[4];
            texts[4] = texts[5];
            texts[5] = texts[6];
            // Spreads the clock texts over a day: stop 1500 gets minute 60.
            texts[6] = vx::planning::ClockText(i % 1440);
            texts[7] = s->pozn;
            stopTexts.push_back(texts);
        }
        distribution.Routes.Append(route, QString::number(route->id));
        listAll();
        window = std::make_unique<TMDIChild>();
        window->Distribution = &distribution;
        icon = window->ImageList1.value(4);
        // BM_ShowRoute takes row 0 of ListView2 without filling the list itself, so the row has to
        // exist from here on.
        window->FillRouteList(0, 0, 3);
    }
    // Empties the list before appending, so it gives the same 10,000 requests in the same order
    // whether the list was full, reduced or empty before.
    void listAll()
    {
        distribution.Requests.DeleteAll();
        for (TRouteStop* r : requests)
            distribution.Requests.Append(r, QString::number(r->id));
    }
    // Takes every 100th request out of the list.
    QSet<int> removeSome()
    {
        QSet<int> removed;
        for (int i = 0; i < kRemoved; ++i) {
            const int id = requests[size_t(i * (kRequests / kRemoved))]->id;
            distribution.Requests.Delete(id);
            // Records the index, not the id: Delete needs the id, while the plain list finds its
            // rows by position, row i being request i.
            removed.insert(i * (kRequests / kRemoved));
        }
        return removed;
    }
};

Fixture* g_fixture = nullptr;

// Made at first use and freed while the application object still lives.
Fixture& fixture()
{
    if (!g_fixture) {
        g_fixture = new Fixture;
        // qAddPostRoutine takes a plain function pointer, so the lambda can't capture anything and
        // reaches the fixture through the global pointer. The destructor of QCoreApplication runs
        // it.
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

// Builds the rows without a parent and hands them over in one call, so the tree inserts one batch
// instead of thousands of single rows. The tree then owns them, and clear() deletes them on the
// next pass.
void FillPlain(QTreeWidget& list, const std::vector<QStringList>& texts, const QIcon& icon)
{
    list.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(texts.size()));
    for (const QStringList& t : texts) {
        auto* row = new QTreeWidgetItem(t);
        row->setIcon(0, icon);
        rows.append(row);
    }
    list.addTopLevelItems(rows);
}

// The reference: the precomputed texts of the request rows or of the stop rows.
void BM_PlainRows(benchmark::State& state, std::vector<QStringList> Fixture::*texts)
{
    // The first benchmark to get here pays for building the fixture, which is why this stands
    // before the timed loop.
    Fixture& f = fixture();
    QTreeWidget list;
    list.setColumnCount(8);
    for (auto _ : state)
        FillPlain(list, f.*texts, f.icon);
    state.SetItemsProcessed(state.iterations() * qint64((f.*texts).size()));
}
BENCHMARK_CAPTURE(BM_PlainRows, RequestRows, &Fixture::requestTexts)->Unit(benchmark::kMillisecond);

void BM_FillRequestListRebuild(benchmark::State& state)
{
    Fixture& f = fixture();
    // The fixture is shared, so the full list is restored first instead of relying on what another
    // benchmark left.
    f.listAll();
    for (auto _ : state)
        f.window->FillRequestList(0);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_FillRequestListRebuild)->Unit(benchmark::kMillisecond);

void BM_PlainRemoveRows(benchmark::State& state)
{
    Fixture& f = fixture();
    QTreeWidget list;
    list.setColumnCount(8);
    for (auto _ : state) {
        state.PauseTiming();
        FillPlain(list, f.requestTexts, f.icon);
        const QSet<int> removed = f.removeSome();
        // removeSome also changes the shared distribution. Only its set of indices is needed here,
        // so the list is put back at once.
        f.listAll();
        state.ResumeTiming();
        // Runs from the bottom up so that a removal doesn't shift rows still to be visited. Going
        // upwards, once row 0 was gone the old row 100 would sit at 99 and the wrong row would be
        // deleted.
        for (int i = kRequests - 1; i >= 0; --i)
            if (removed.contains(i))
                delete list.takeTopLevelItem(i);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
// Set up outside the timing takes far longer than the timed part: a fixed count of runs.
BENCHMARK(BM_PlainRemoveRows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FillRequestListSynchronise(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.listAll();
        // Has to come before the removal: the window then shows 10,000 rows against 9,900
        // requests, and the timed call has those 100 rows to take out.
        f.window->FillRequestList(0);
        f.removeSome();
        state.ResumeTiming();
        f.window->FillRequestList(1);
    }
    // The last pass leaves 100 requests missing, so the full list is restored for whatever runs
    // next.
    f.listAll();
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_FillRequestListSynchronise)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_CAPTURE(BM_PlainRows, StopRows, &Fixture::stopTexts)->Unit(benchmark::kMillisecond);

void BM_ShowRoute(benchmark::State& state)
{
    Fixture& f = fixture();
    // The fixture's only route. The row is fetched once, so ShowRoute must leave the rows of
    // ListView2 in place.
    QTreeWidgetItem* row = f.window->ListView2->topLevelItem(0);
    for (auto _ : state)
        f.window->ShowRoute(row, 0);
    state.SetItemsProcessed(state.iterations() * kStops);
}
BENCHMARK(BM_ShowRoute)->Unit(benchmark::kMillisecond);

} // namespace

// The request import of the distribution window on SQLite: completing 2,000 requests of five
// goods lines each against as many plain bound goods SELECTs (also as a pair at 200 and 2,000
// requests: the medians of five rounds and their ratio as counters), and the vanished-document
// check of 1,000 requests with 50 vanished in one pass against a walk that restarts after each
// removal.

#include "bench/common/MedianRatio.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One shared fixture holds a database of goods and documents, a set of requests with goods lines,
// and a set that only refers to documents. A benchmark picks a set through the window's Given and
// Simplified, switches the document check on or off, and then runs Nast1Click, which works on the
// fixture's distribution. The comparison loops query the same file through a separate connection,
// or call RowExists on the window directly. Since the window, the setting and the distribution
// outlive each benchmark, every one prepares the state it depends on before its timed work.
constexpr int kRequests = 2000;
constexpr int kLines = 5;
constexpr int kChecked = 1000;
constexpr int kVanished = 50;

// Reads the prepared requests in place of the request dialog.
class BenchWindow : public TMDIChild {
public:
    std::vector<TRouteStop*> Given;
    bool Simplified = false;
    // Refills the request list from Given on each call, so an import that removed requests does
    // not shorten the next one. The stops are owned elsewhere and appended again after DeleteAll,
    // which therefore must not free them. The result is the distribution's NumberCounter, not the
    // size of Given.
    int ReadRequests(bool& simplified, bool& cancelled, bool&) override
    {
        cancelled = false;
        simplified = Simplified;
        Distribution->Requests.DeleteAll();
        for (TRouteStop* r : Given)
            Distribution->Requests.Append(r, QString::number(r->id));
        return Distribution->NumberCounter;
    }
};

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    TDistribution distribution;
    std::vector<TRouteStop*> completed;
    std::vector<TRouteStop*> checked;
    std::unique_ptr<BenchWindow> window;
    TADOConnection reference;

    Fixture()
    {
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        {
            // This scope ends the setup connection before the manager opens the same file; q is
            // declared after c and so is destroyed first.
            TADOConnection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            TDBStructure(0).CreateDatabase(&c, path);
            QSqlQuery q(c.database());
            // One transaction covers the 500 goods and 950 documents; without it SQLite would
            // commit every insert separately.
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral(
                "insert into zbozi (kod, nazev, g, mj, objem, mjo) values (?, ?, 250, 'g', 3, '')"));
            for (int i = 0; i < 500; ++i) {
                q.addBindValue(QStringLiteral("K-%1").arg(i));
                q.addBindValue(QStringLiteral("Zboží %1").arg(i));
                q.exec();
            }
            q.prepare(QStringLiteral("insert into fa (klic, firma) values (?, 'F')"));
            // The step is 1000 / 50 = 20, so keys 20, 40 and so on up to 1000 get no row. Those
            // are the 50 vanished documents that the checks must find.
            for (int i = 1; i <= kChecked; ++i)
                if (i % (kChecked / kVanished) != 0) {
                    q.addBindValue(i);
                    q.exec();
                }
            QSqlQuery(c.database()).exec(QStringLiteral("COMMIT"));
        }
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        manager->DataVexlor->CreateConnection(QStringLiteral("Con"));
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(path));
        // Connected is set last, when the connection string is already in place.
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                   QStringLiteral("1"));
        for (int i = 0; i < kRequests; ++i) {
            TRouteStop* r = distribution.CreateStop();
            r->idx = r->idy = QStringLiteral("1");
            for (int k = 0; k < kLines; ++k) {
                TPolozkaDokladu* l = distribution.CreateLine();
                // Codes run on from request to request and wrap at 500: request 0 has K-0 to K-4,
                // request 99 has K-495 to K-499, and request 100 starts at K-0 again. Every line
                // thus matches a goods row, and each code is used 20 times.
                l->idkod = QStringLiteral("K-%1").arg((i * kLines + k) % 500);
                l->mn = 2;
                r->lines->Append(l, QString::number(l->id));
            }
            completed.push_back(r);
        }
        for (int i = 1; i <= kChecked; ++i) {
            TRouteStop* r = distribution.CreateStop();
            r->idx = r->idy = QStringLiteral("1");
            // Matches fa.klic, and is never zero, so BM_RestartWalk looks up every one of these
            // requests.
            r->iddoklad = i;
            checked.push_back(r);
        }
        window = std::make_unique<BenchWindow>();
        window->Distribution = &distribution;
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
    }
    // The written value stays until the next call, so each benchmark that runs Nast1Click calls
    // this first.
    void check(bool on)
    {
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
            .WriteString(QStringLiteral("SmazatNeexistujiciPozdavky"),
                         on ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

Fixture* g_fixture = nullptr;

Fixture& fixture()
{
    if (!g_fixture) {
        g_fixture = new Fixture;
        // The post routine runs while the application object is being destroyed, so the window and
        // the database connections go before static destruction.
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

void BM_PlainGoodsSelects(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlQuery q(f.reference.database());
    // Prepared once, so the loop pays only for binding, running and fetching; after exec,
    // addBindValue starts again at the first placeholder.
    q.prepare(QStringLiteral("select * from zbozi where kod=?"));
    for (auto _ : state) {
        int found = 0;
        for (TRouteStop* r : f.completed)
            for (TPolozkaDokladu* l : r->lines->Items()) {
                q.addBindValue(l->idkod);
                q.exec();
                found += q.next();
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRequests * kLines);
}
BENCHMARK(BM_PlainGoodsSelects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCompletion(benchmark::State& state)
{
    Fixture& f = fixture();
    f.check(false);
    f.window->Given = f.completed;
    f.window->Simplified = false;
    for (auto _ : state)
        f.window->Nast1Click(nullptr);
    state.SetItemsProcessed(state.iterations() * kRequests * kLines);
}
BENCHMARK(BM_ImportCompletion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The completion of the first state.range(0) requests against the plain SELECTs of their lines.
void BM_CompletionAgainstPlainSelects(benchmark::State& state)
{
    Fixture& f = fixture();
    f.check(false);
    // Must not exceed kRequests, or the range copied from completed would run past its end.
    const auto count = static_cast<std::ptrdiff_t>(state.range(0));
    f.window->Given.assign(f.completed.begin(), f.completed.begin() + count);
    f.window->Simplified = false;
    QSqlQuery q(f.reference.database());
    q.prepare(QStringLiteral("select * from zbozi where kod=?"));
    int found = 0;
    // Both callables walk the same Given, so the ratio compares equal numbers of lines: 1,000 for
    // 200 requests and 10,000 for 2,000.
    vx::bench::MedianRatio(
        state, [&] { f.window->Nast1Click(nullptr); },
        [&] {
            for (TRouteStop* r : f.window->Given)
                for (TPolozkaDokladu* l : r->lines->Items()) {
                    q.addBindValue(l->idkod);
                    q.exec();
                    found += q.next();
                }
        });
    benchmark::DoNotOptimize(found);
    // Each line is 2 pieces of 250, so five lines must give 5 * 500 = 2500. The same stops are
    // imported repeatedly, so a weight added to the old one instead of set afresh would also fail.
    for (TRouteStop* r : f.window->Given)
        if (r->g != kLines * 500)
            state.SkipWithError("a request was not completed");
}
// A single iteration is enough because MedianRatio repeats both callables itself.
BENCHMARK(BM_CompletionAgainstPlainSelects)
    ->Arg(200)
    ->Arg(kRequests)
    ->ArgName("requests")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The walk that starts again from the head after each removal.
void BM_RestartWalk(benchmark::State& state)
{
    Fixture& f = fixture();
    int dropped = 0;
    for (auto _ : state) {
        // Refilling the list is kept out of the timing, and dropped restarts at zero so the final
        // test sees the last iteration alone.
        state.PauseTiming();
        f.distribution.Requests.DeleteAll();
        for (TRouteStop* r : f.checked)
            f.distribution.Requests.Append(r, QString::number(r->id));
        dropped = 0;
        state.ResumeTiming();
        // A pass that removes nothing ends the loop. The first removal takes 20 lookups, the
        // second 39, and the k-th 19k + 1, which makes 24,275 for all 50; the last clean pass adds
        // 950. That is 25,225 lookups where a single pass needs 1,000.
        for (bool again = true; again;) {
            again = false;
            for (TRouteStop* r : f.distribution.Requests.Items())
                if (r->iddoklad && !f.window->RowExists(QStringLiteral("fa"), QStringLiteral("klic"),
                                                        QString::number(r->iddoklad))) {
                    f.distribution.Requests.Delete(r->id);
                    ++dropped;
                    again = true;
                    // Leaves the walk right after Delete, so it does not go on over a list that
                    // has just changed.
                    break;
                }
        }
    }
    if (dropped != kVanished)
        state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations() * kChecked);
}
BENCHMARK(BM_RestartWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OnePassCheck(benchmark::State& state)
{
    Fixture& f = fixture();
    f.check(true);
    f.window->Given = f.checked;
    f.window->Simplified = true;
    for (auto _ : state)
        f.window->Nast1Click(nullptr);
    // ReadRequests restores all 1,000 requests before each import, so 950 must remain however many
    // iterations ran.
    if (f.distribution.Requests.Count() != kChecked - kVanished)
        state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations() * kChecked);
}
BENCHMARK(BM_OnePassCheck)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

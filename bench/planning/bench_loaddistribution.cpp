// Loading a stored plan of 100 routes of 30 stops with 3 goods lines each (about 12,000 rows)
// into the distribution window, against a plain SELECT of the three tables into structs; and
// the memory of the process after 20 loads of it against after one.

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "bench/common/AlternateRatio.h"
#include "benchfirm.h"
#include "benchplan.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRoutes = 100;
constexpr int kStops = 30;
constexpr int kLines = 3;
// 100 routes, 3,000 stops and 9,000 goods lines make 12,100 rows; a plain SELECT benchmark that
// finds another number reports an error.
constexpr int kRows = kRoutes + kRoutes * kStops + kRoutes * kStops * kLines;
// The key of the rozvoz row the fixture inserts. The SELECTs below have it written out as
// idrozvoz=1, so a change here has to be made there too.
constexpr int kPlan = 1;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TMDIChild> window;
    TADOConnection reference;

    Fixture()
    {
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        // A second connection to the same file, kept open for the one insert and the plain
        // SELECTs, so they do not go through the manager.
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
        // The plan's own row has to carry the key that SaveDistribution is given further down.
        reference.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (1, 'A')"));
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        // The distribution is made under its name first, and the window is told that name before
        // it attaches; window->Distribution is used only after that.
        manager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<TMDIChild>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        vx::bench::FillPlan(*window->Distribution, kRoutes, kStops, kLines, true);
        // The benchmarks below load or select what this one save stored, so none of them depends
        // on another having run.
        window->SaveDistribution(kPlan);
    }
};

// The first benchmark to run builds the firm and the plan, before its timed loop; the others get
// the same fixture.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Resident memory of the process in kB.
double ResidentKb()
{
    // The second field of statm counts resident pages; the factor takes a page as 4 kB, so 25,000
    // pages give 100,000. If the file cannot be opened the result is 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4.0 : 0;
}

struct RouteRow {
    int klic;
    QString name, car;
    int m, g;
};
struct StopRow {
    int klic, idtrasa;
    QString firma, name, idx, idy;
    int g, objem;
};
struct LineRow {
    int klic, idstop;
    QString text1, mj;
    double mn, g;
};

// A plain SELECT of the plan's three tables into structs; the rows read.
int PlainSelect(Fixture& f)
{
    std::vector<RouteRow> routes;
    std::vector<StopRow> stops;
    std::vector<LineRow> lines;
    QSqlDatabase db = f.reference.database();
    QSqlQuery q(db);
    q.exec(QStringLiteral("select klic, name, car, m, g from roztrasy where idrozvoz=1"));
    while (q.next())
        routes.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toInt(), q.value(4).toInt()});
    // The stops come sorted by poradi over the whole plan, not route by route; idtrasa says which
    // route a stop belongs to.
    q.exec(QStringLiteral("select klic, idtrasa, firma, name, idx, idy, g, objem from rozstop where "
                          "idrozvoz=1 order by poradi"));
    while (q.next())
        stops.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString(), q.value(6).toInt(),
                         q.value(7).toInt()});
    q.exec(QStringLiteral("select klic, idstop, text1, mj, mn, g from fapol where idrozvoz=1"));
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toDouble(), q.value(5).toDouble()});
    benchmark::DoNotOptimize(routes.data());
    return int(routes.size() + stops.size() + lines.size());
}

void BM_PlainSelect(benchmark::State& state)
{
    Fixture& f = fixture();
    // The count is checked each round, as an empty or partly stored plan would make the SELECT
    // look fast.
    for (auto _ : state)
        if (PlainSelect(f) != kRows)
            state.SkipWithError("the plan was not stored");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond);

void BM_LoadDistribution(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.window->LoadDistribution(kPlan);
    // Looks at the state after the last load: 100 routes have to be there, and the answerer must
    // hold no calls, so a load that put up a message fails the run as well.
    if (f.window->Distribution->Routes.Count() != kRoutes || !f.answers->calls().empty())
        state.SkipWithError("the load did not read the plan");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadDistribution)->Unit(benchmark::kMillisecond);

// The columns the load reads, selected plainly; each value kept as the driver gives it.
void BM_PlainSelectOfTheLoadsColumns(benchmark::State& state)
{
    Fixture& f = fixture();
    // Each statement is made of neighbouring literals that the compiler joins; the commas outside
    // the quotes divide the three. The stops are sorted here as in PlainSelect.
    const char* queries[] = {
        "select klic, name, car, mistood, idxod, idyod, pscod, mistodo, idxdo, idydo, pscdo, driver, "
        "driver1, "
        "itinerar, m, skutm, g, carg, caro, idcar, iddriver, iddriver1, objem, time1, timeodjezdu, zdrzeni, "
        "idchecked from roztrasy where idrozvoz=1",
        "select klic, idtrasa, firma, name, namemap, idx, idy, psc, ulice, exadf, otpo, otut, otst, otct, "
        "otpa, "
        "otso, otne, cislo, pasmo, pozn, cisloobjednavky, cislosmlouvy, namemapod, idxod, idyod, g, objem, "
        "roz, "
        "idadf, iddoklad, zplatby, zdrzeni, time2, timeod, timedo, timevlozka, datporizeni, datrozvozu, "
        "datdokonceni, kccelkem from rozstop where idrozvoz=1 order by poradi",
        "select klic, idstop, idfa, text1, mn, mj, g, gjednotka, objem, mjo, idtypo from fapol where "
        "idrozvoz=1"};
    for (auto _ : state) {
        std::vector<std::vector<QVariant>> rows;
        QSqlQuery q(f.reference.database());
        for (const char* sql : queries) {
            q.exec(QString::fromLatin1(sql));
            const int n = q.record().count();
            while (q.next()) {
                std::vector<QVariant> row(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    row[size_t(i)] = q.value(i);
                rows.push_back(std::move(row));
            }
        }
        if (int(rows.size()) != kRows)
            state.SkipWithError("the plan was not stored");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSelectOfTheLoadsColumns)->Unit(benchmark::kMillisecond);

// A load against the plain SELECT, one of each in turn.
void BM_LoadAgainstSelect(benchmark::State& state)
{
    Fixture& f = fixture();
    // The row count PlainSelect returns is dropped here; BM_PlainSelect is the one that checks it.
    vx::bench::AlternateRatio(
        state, [&] { f.window->LoadDistribution(kPlan); }, [&] { PlainSelect(f); }, kRows);
    if (f.window->Distribution->Routes.Count() != kRoutes || !f.answers->calls().empty())
        state.SkipWithError("the load did not read the plan");
}
BENCHMARK(BM_LoadAgainstSelect)->Unit(benchmark::kMillisecond);

// The counters hold the resident memory after one load and after 20; a load frees what the one
// before it held, so the two stay close.
void BM_MemoryAfterLoads(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The first reading comes after a load, not before one, so the plan's own memory is in
        // both figures and the ratio shows what the later loads add.
        f.window->LoadDistribution(kPlan);
        const double one = ResidentKb();
        // Starts at 1 because one load is already done: 19 more make 20.
        for (int i = 1; i < 20; ++i)
            f.window->LoadDistribution(kPlan);
        const double twenty = ResidentKb();
        state.counters["kB_after_1"] = one;
        state.counters["kB_after_20"] = twenty;
        // 80,000 kB growing to 84,000 gives 1.05; 0 means the first reading failed.
        state.counters["growth_ratio"] = one > 0 ? twenty / one : 0;
    }
}
// One round only: a second would take its first reading after 20 loads already made and overwrite
// the counters with it.
BENCHMARK(BM_MemoryAfterLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

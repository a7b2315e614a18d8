// Saving a distribution of 50 routes of 20 stops with 5 goods lines each (about 6,000 rows): the
// first save into an empty plan and a re-save of the unchanged plan, against the same rows put in
// by one prepared insert per table inside one transaction.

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

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRoutes = 50;
constexpr int kStops = 20;
constexpr int kLines = 5;
// 50 routes, 1,000 stops and 5,000 lines make 6,050 rows.
constexpr int kRows = kRoutes + kRoutes * kStops + kRoutes * kStops * kLines;

// Two connections work on the same file: the manager's, through which the window saves, and
// reference, which runs the plain inserts and the clean-up. The plan in memory is built once and
// shared by all benchmarks here, so each must bring keys and rows into the state it needs.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TMDIChild> window;
    TADOConnection reference;
    long statements = 0;

    Fixture()
    {
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        // Creates the file before either connection opens it.
        vx::bench::CreateFirmFile(path);
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
        reference.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (1, 'A')"));
        // Key 2 is the plan that PreparedInserts writes under and dropPlan(2) clears, apart from
        // the window's saves, which are called with 1.
        reference.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (2, 'B')"));
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        // Counts statements on the manager's connection, so those run through reference during the
        // clean-up stay out of the figure.
        vx::bench::CountFirmStatements(*manager, &statements);
        manager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<TMDIChild>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        // Needs the distribution that AttachDistribution has set. The false leaves idx and idy of
        // the stops unfilled.
        vx::bench::FillPlan(*window->Distribution, kRoutes, kStops, kLines, false);
    }
    // Forgets the stored keys and empties the plan: the next save is a first save.
    void reset()
    {
        // Keys and rows have to go together. A klic of 0 marks an object as not yet stored, and
        // keys kept in memory would point at rows deleted below.
        for (TRoute* route : window->Distribution->Routes.Items()) {
            route->klic = 0;
            for (TRouteStop* stop : route->stops->Items()) {
                stop->klic = 0;
                for (TPolozkaDokladu* line : stop->lines->Items())
                    line->klic = 0;
            }
        }
        // Deletes without a condition, so the rows of plan 2 go as well as those of the saved
        // plan.
        for (const char* table : {"roztrasy", "rozstop", "fapol", "propojeniomezeni"})
            reference.execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
    // Deletes the rows of the plan of the key.
    void dropPlan(int plan)
    {
        // Leaves the keys in memory and the rows of other plans alone, unlike reset.
        for (const char* table : {"roztrasy", "rozstop", "fapol"})
            reference.execute(
                QStringLiteral("delete from %1 where idrozvoz=%2").arg(QLatin1String(table)).arg(plan));
    }
};

Fixture& fixture()
{
    // Built on the first call, so a run that filters out these benchmarks doesn't create the file
    // or the plan.
    static Fixture f;
    return f;
}

// The plan's rows put in by one prepared insert per table inside one transaction.
void PreparedInserts(Fixture& f)
{
    // A copy of the handle that refers to the same connection, so the transaction covers the three
    // queries made from it.
    QSqlDatabase db = f.reference.database();
    // Without the transaction each of the 6,050 inserts would be committed on its own, and the
    // commits would weigh on the time.
    db.transaction();
    // One query per table stays alive for the whole run, so each statement is prepared once and
    // then only bound and executed.
    QSqlQuery routes(db), stops(db), lines(db);
    routes.prepare(
        QStringLiteral("insert into roztrasy (idrozvoz, name, itinerar, kesmazani) values (2, ?, ' ', 0)"));
    stops.prepare(QStringLiteral("insert into rozstop (idrozvoz, idtrasa, poradi, firma, name, kesmazani) "
                                 "values (2, ?, ?, ?, ?, 0)"));
    lines.prepare(QStringLiteral("insert into fapol (idrozvoz, idstop, idtrasa, text1, mn, g, mj, kesmazani) "
                                 "values (2, ?, ?, ?, ?, ?, ?, 0)"));
    // Writes parents before children, because a stop needs its route's new key and a line needs
    // both. The keys stay in local variables and klic is not touched, so the plan in memory still
    // matches what the window last saved.
    for (TRoute* route : f.window->Distribution->Routes.Items()) {
        routes.addBindValue(route->name);
        routes.exec();
        const QVariant routeKey = routes.lastInsertId();
        // The position starts at 0 again in each route.
        int p = 0;
        for (TRouteStop* stop : route->stops->Items()) {
            stops.addBindValue(routeKey);
            stops.addBindValue(p++);
            stops.addBindValue(stop->firma);
            stops.addBindValue(stop->name);
            stops.exec();
            const QVariant stopKey = stops.lastInsertId();
            for (TPolozkaDokladu* line : stop->lines->Items()) {
                lines.addBindValue(stopKey);
                lines.addBindValue(routeKey);
                lines.addBindValue(line->text1);
                lines.addBindValue(double(line->mn));
                // The weight is stored in thousandths of the unit in memory: the plan's 1.5 goes
                // in as 1500.
                lines.addBindValue(double(line->g) * 1000.0);
                lines.addBindValue(line->mj);
                lines.exec();
            }
        }
    }
    db.commit();
}

void BM_PreparedInserts(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, each pass would add another 6,050 rows and insert into ever larger tables.
        // It runs while the timer is paused.
        f.reset();
        state.ResumeTiming();
        PreparedInserts(f);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PreparedInserts)->Unit(benchmark::kMillisecond);

void BM_FirstSave(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        // The difference gives the statements of this one save. The counter is assigned, not
        // summed, so the last iteration's figure is reported.
        const long before = f.statements;
        f.window->SaveDistribution(1);
        state.counters["statements"] = double(f.statements - before);
    }
    // A stored route has a key other than 0, and the first route stands for the plan. A recorded
    // call means that the save put up a message, which is treated as a failure.
    if (f.window->Distribution->Routes.First()->klic == 0 || !f.answers->calls().empty())
        state.SkipWithError("the save did not store the plan");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FirstSave)->Unit(benchmark::kMillisecond);

void BM_Resave(benchmark::State& state)
{
    Fixture& f = fixture();
    f.reset();
    // This untimed first save gives the objects their keys, so the loop measures nothing but
    // repeated saves of a stored plan.
    f.window->SaveDistribution(1);
    for (auto _ : state) {
        const long before = f.statements;
        f.window->SaveDistribution(1);
        state.counters["statements"] = double(f.statements - before);
    }
    if (!f.answers->calls().empty())
        state.SkipWithError("the save reported a failure");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Resave)->Unit(benchmark::kMillisecond);

// A first save into emptied tables against the prepared inserts into emptied tables.
void BM_FirstSaveAgainstInserts(benchmark::State& state)
{
    Fixture& f = fixture();
    // The arguments come in pairs, a preparation followed by the work it prepares: first for the
    // save, then for the inserts. Both sides reset, since each leaves its rows behind and the save
    // also leaves keys in memory.
    vx::bench::AlternateRatioPrepared(
        state, [&] { f.reset(); }, [&] { f.window->SaveDistribution(1); }, [&] { f.reset(); },
        [&] { PreparedInserts(f); }, kRows);
    if (!f.answers->calls().empty())
        state.SkipWithError("the save reported a failure");
}
BENCHMARK(BM_FirstSaveAgainstInserts)->Unit(benchmark::kMillisecond);

// A re-save of the unchanged plan against the prepared inserts of another plan beside it.
void BM_ResaveAgainstInserts(benchmark::State& state)
{
    Fixture& f = fixture();
    f.reset();
    f.window->SaveDistribution(1);
    // The save needs no preparation, because the keys and rows of its plan must survive for it to
    // remain a re-save. The inserts clear only plan 2; a reset there would turn the next save into
    // a first one.
    vx::bench::AlternateRatioPrepared(
        state, [] {}, [&] { f.window->SaveDistribution(1); }, [&] { f.dropPlan(2); },
        [&] { PreparedInserts(f); }, kRows);
    if (!f.answers->calls().empty())
        state.SkipWithError("the save reported a failure");
}
BENCHMARK(BM_ResaveAgainstInserts)->Unit(benchmark::kMillisecond);

} // namespace

// The firm pick list of the distribution window filled from 20,000 address-book rows against a
// plain Qt SQL loop reading the same column into a string list.

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "benchfirm.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times filling a sorted list widget with firm names against reading the same column into strings.
// The fixture writes the firm file first, then sets up the manager, the window and a second
// connection for the reference loop. It is created on first use and destroyed together with the Qt
// application.
constexpr int kFirms = 20000;

struct Fixture {
    // Declared first and so destroyed last, after the connections and the window that work on the
    // file inside it.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TMDIChild> window;
    QListWidget list;
    vx::ado::Connection reference;

    Fixture()
    {
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        {
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            c.open();
            QSqlQuery q(c.database());
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral("insert into adf (firma, ulice, obec) values (?, 'Hlavní 1', 'Brno')"));
            // Names in no order, so that the list has to sort them.
            for (int i = 0; i < kFirms; ++i) {
                // Padding to five digits makes text order equal number order. 7919 shares no
                // factor with 20,000, so each number occurs once and "Firma 00000" is the smallest
                // name, as the check after the fill expects.
                q.addBindValue(QStringLiteral("Firma %1").arg((i * 7919) % kFirms, 5, 10, QLatin1Char('0')));
                q.exec();
            }
            QSqlQuery(c.database()).exec(QStringLiteral("COMMIT"));
        }
        manager = std::make_unique<TMainManager>();
        // The global is set before the window is created, and the firm connection is opened in
        // between.
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        window = std::make_unique<TMDIChild>();
        // Sorting is on before the first fill, so the cost of ordering the names belongs to the
        // measured time.
        list.setSortingEnabled(true);
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
    }
};

Fixture* g_fixture = nullptr;

Fixture& fixture()
{
    if (!g_fixture) {
        g_fixture = new Fixture;
        // The routine runs while the application object is being destroyed. A plain static would
        // be destroyed only after main has returned, too late for the widgets.
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

void BM_PlainFirmColumnLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QStringList names;
        QSqlQuery q(f.reference.database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select firma from adf"));
        while (q.next())
            names << q.value(0).toString();
        benchmark::DoNotOptimize(names.size());
    }
    state.SetItemsProcessed(state.iterations() * kFirms);
}
BENCHMARK(BM_PlainFirmColumnLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillFirmList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.window->FillFirmList(&f.list);
    // The count is tested first, so item(0) exists when its text is read. The list is reused for
    // the five passes, so the exact count also shows that old names were replaced.
    if (f.list.count() != kFirms || f.list.item(0)->text() != QStringLiteral("Firma 00000"))
        state.SkipWithError("firm list not filled and sorted");
    state.SetItemsProcessed(state.iterations() * kFirms);
}
BENCHMARK(BM_FillFirmList)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The volume sum of a request's goods lines: 5,000 lines in a unit reached through the units
// chain of the firm (bal -> DM3 -> CM3, looked up for every line) against 5,000 lines in the
// built-in unit "DM3".

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "benchfirm.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 5000;

// Members are destroyed in reverse order: the lists go before the lines appended to them, the
// window before the manager, and the temporary directory, with the firm file in it, last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TMDIChild> window;
    std::vector<std::unique_ptr<TPolozkaDokladu>> owned;
    TPolozkaDokladuList chained;
    TPolozkaDokladuList builtIn;

    Fixture()
    {
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        const QString path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        {
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            c.open();
            // idklic names the klic of the unit one step below, and koeficient says how many of
            // those one unit holds: a bal is 5 DM3 and a DM3 is 1000 CM3, so a bal comes to 5000
            // CM3.
            c.execute(
                QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (1, 0, 'CM3', 1)"));
            c.execute(QStringLiteral(
                "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (2, 1, 'DM3', 1000)"));
            c.execute(
                QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (3, 2, 'bal', 5)"));
        }
        manager = std::make_unique<TMainManager>();
        // The global only borrows the manager, which the fixture owns; it is set before the window
        // is made.
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        window = std::make_unique<TMDIChild>();
        for (int i = 0; i < kLines; ++i) {
            // Each pass adds one line to either list, with the ids counted over both: chained gets
            // 1, 3, 5 and so on, builtIn 2, 4, 6.
            for (auto [list, unit] : {std::pair{&chained, "bal"}, std::pair{&builtIn, "DM3"}}) {
                owned.push_back(std::make_unique<TPolozkaDokladu>());
                TPolozkaDokladu* line = owned.back().get();
                line->id = int(owned.size());
                line->objemcelkem = 2;
                line->mjo = QString::fromLatin1(unit);
                list->Append(line, QString::number(line->id));
            }
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_VolumeThroughUnitsChain(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.window->SumItemsVolume(&f.chained));
    // 2 bal make 2 * 5 * 1000 = 10,000 CM3 a line and 50,000,000 for the list, which still fits an
    // int.
    if (f.window->SumItemsVolume(&f.chained) != kLines * 10000)
        state.SkipWithError("wrong volume through the chain");
}
BENCHMARK(BM_VolumeThroughUnitsChain)->Unit(benchmark::kMillisecond);

void BM_VolumeInBuiltInUnit(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.window->SumItemsVolume(&f.builtIn));
    // 2 DM3 are 2000 CM3, so the sum is given in CM3 whichever of the two units a line is in. The
    // check stands outside the timed loop.
    if (f.window->SumItemsVolume(&f.builtIn) != kLines * 2000)
        state.SkipWithError("wrong volume in DM3");
}
BENCHMARK(BM_VolumeInBuiltInUnit)->Unit(benchmark::kMillisecond);

} // namespace

// The first drop-down of the route-calculation wizard's departure combo over the largest atlas
// (73,081 municipalities: the list filled on demand, then shown), beside its reference in the
// same run: a plain QComboBox filled with the same labels one addItem at a time.

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TVypocetTrasDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTowns = 73081;

struct Fixture {
    Fixture()
    {
        // The controller writes its registry defaults; they go to a folder of the run's own.
        qputenv("VEXLOR_REGISTRY_DIR", settings.path().toLocal8Bit());
        MainManager = &manager;
        InstallInOutManager(manager);
        for (int i = 0; i < kTowns; ++i)
            labels << QStringLiteral("Obec %1  (Okres %2) (%3 01)").arg(i).arg(i % 77).arg(100 + i % 900);
        labels.sort();
        hidden.addItems(labels);
        manager.GetBussinessManager()->ListsRead = true;
        manager.GetBussinessManager()->Loaded = true;
        manager.GetInOutManager()->TownView = &view;
    }
    ~Fixture()
    {
        manager.GetInOutManager()->TownView = nullptr;
        MainManager = nullptr;
    }

    QTemporaryDir settings;
    TMainManager manager;
    QLabel filled, read, percent;
    QComboBox hidden;
    TTownLoaderWidgets view{&filled, &read, &percent, &hidden};
    QStringList labels;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_WizardDepartureFirstDropDown(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto wizard = std::make_unique<TVypocetTrasDlg>();
        wizard->show();
        state.ResumeTiming();
        wizard->ComboBox1->showPopup();
        benchmark::DoNotOptimize(wizard->ComboBox1->count());
        state.PauseTiming();
        wizard->ComboBox1->hidePopup();
        wizard.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_WizardDepartureFirstDropDown)->Unit(benchmark::kMillisecond);

void BM_PlainComboItemByItem(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<QComboBox>();
        state.ResumeTiming();
        for (const QString& label : f.labels)
            combo->addItem(label);
        benchmark::DoNotOptimize(combo->count());
        state.PauseTiming();
        combo.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_PlainComboItemByItem)->Unit(benchmark::kMillisecond);

} // namespace

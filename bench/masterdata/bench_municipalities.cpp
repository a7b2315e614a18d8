// Municipality lookups over the largest atlas (73,081 municipalities), each beside its reference
// in the same run: the nearest municipality against a plain loop over integer pairs with the
// same distance rule, and the combo fill against QComboBox::addItem one label at a time.

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/masterdata/lookups.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include <QComboBox>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kTowns = 73081;

struct Fixture {
    Fixture()
    {
        MainManager = &manager;
        auto lists = std::make_unique<TTownLists>();
        for (int i = 0; i < kTowns; ++i) {
            auto town = std::make_unique<TObec>();
            town->id = i;
            town->Nazev = QStringLiteral("Obec %1").arg(i);
            town->Okres = QStringLiteral("Okres %1").arg(i % 77);
            town->PSC = QStringLiteral("%1 01").arg(100 + i % 900);
            town->X = QString::number(-400000 - (qint64(i) * 7919) % 500000);
            town->Y = QString::number(-1000000 - (qint64(i) * 104729) % 300000);
            pairs.emplace_back(town->X.toInt(), town->Y.toInt());
            labels << town->Label();
            lists->Towns.push_back(std::move(town));
        }
        // List order is the order made above.
        for (auto it = lists->Towns.rbegin(); it != lists->Towns.rend(); ++it)
            lists->Lists[0].Add(it->get(), QString::number((*it)->id));
        manager.GetBussinessManager()->Publish(std::move(lists));
        manager.GetBussinessManager()->ListsRead = true;
        manager.GetBussinessManager()->Loaded = true;
        labels.sort();
        hidden.addItems(labels);
        io.TownView = &view;
    }
    ~Fixture() { MainManager = nullptr; }

    TMainManager manager;
    TInOutManager io;
    QLabel filled, read, percent;
    QComboBox hidden;
    TTownLoaderWidgets view{&filled, &read, &percent, &hidden};
    std::vector<std::pair<int, int>> pairs;
    QStringList labels;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

const char* const Points[][2] = {{"-650000", "-1150000"}, {"-400000", "-1000000"}, {"0", "0"}};

void BM_FindNearestMunicipality(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        const auto& p = Points[i++ % 3];
        benchmark::DoNotOptimize(f.io.FindNearestMunicipality(p[0], p[1]));
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_FindNearestMunicipality)->Unit(benchmark::kMillisecond);

void BM_NearestOverIntegerPairs(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        const auto& p = Points[i++ % 3];
        const qint64 x0 = QString::fromLatin1(p[0]).toInt(), y0 = QString::fromLatin1(p[1]).toInt();
        size_t best = 0;
        qint64 bestDistance = -1;
        for (size_t k = 0; k < f.pairs.size(); ++k) {
            const qint64 d = MapDistance(x0, y0, f.pairs[k].first, f.pairs[k].second);
            if (bestDistance == -1 || d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_NearestOverIntegerPairs)->Unit(benchmark::kMillisecond);

void BM_FillMunicipalityCombo(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QComboBox combo;
        f.io.FillMunicipalityCombo(&combo);
        benchmark::DoNotOptimize(combo.count());
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_FillMunicipalityCombo)->Unit(benchmark::kMillisecond);

void BM_AddItemOneByOne(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QComboBox combo;
        for (int i = 0; i < f.hidden.count(); ++i)
            combo.addItem(f.hidden.itemText(i));
        benchmark::DoNotOptimize(combo.count());
    }
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_AddItemOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

// Municipality lookups over the largest atlas (73,081 municipalities), each beside its reference
// in the same run: the nearest municipality against a plain loop over integer pairs with the
// same distance rule, the position from a postal code against a plain loop over pairs of a
// postal code number and a position with the same rule (both timed alternately, plain_ratio),
// and the combo fill against QComboBox::addItem one label at a time.

#include "bench/common/AlternateRatio.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/masterdata/TADFrm.h"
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
            codes.emplace_back((100 + i % 900) * 100 + 1, i);
            labels << town->Label();
            names << town->Nazev;
            lists->Towns.push_back(std::move(town));
        }
        // List order is the order made above.
        for (auto it = lists->Towns.rbegin(); it != lists->Towns.rend(); ++it)
            lists->Lists[0].Add(it->get(), QString::number((*it)->id));
        TBussinessManager::Of(manager.GetBussinessManager())->Publish(std::move(lists));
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
    std::vector<std::pair<int, int>> codes; // postal code as a number, index into pairs, in list order
    QStringList labels;
    QStringList names; // by index
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

const char* const Points[][2] = {{"-650000", "-1150000"}, {"-400000", "-1000000"}, {"0", "0"}};

std::size_t nearestOverPairs(const Fixture& f, const char* const p[2])
{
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
    return best;
}

void BM_FindNearestMunicipality(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0, j = 0;
    vx::bench::AlternateRatio(
        state,
        [&] {
            const auto& p = Points[i++ % 3];
            benchmark::DoNotOptimize(f.io.FindNearestMunicipality(p[0], p[1]));
        },
        [&] { benchmark::DoNotOptimize(nearestOverPairs(f, Points[j++ % 3])); }, kTowns);
}
BENCHMARK(BM_FindNearestMunicipality)->Unit(benchmark::kMillisecond);

void BM_NearestOverIntegerPairs(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(nearestOverPairs(f, Points[i++ % 3]));
    state.SetItemsProcessed(state.iterations() * kTowns);
}
BENCHMARK(BM_NearestOverIntegerPairs)->Unit(benchmark::kMillisecond);

const char* const Postcodes[][2] = {
    {"Obec 4711", "57101"}, {"", "100 01"}, {"obec 9", "999 01"}, {"Nikde", "00000"}};

// The postal-code rule over the pairs: of the entries of the code the last whose name agrees with
// the town (upper case, the shorter length), else the first.
bool postcodeOverPairs(const Fixture& f, const char* const c[2], int& x, int& y)
{
    const QString town = QString::fromUtf8(c[0]).toUpper();
    QString code = QString::fromUtf8(c[1]);
    code.remove(u' ');
    const int wanted = code.toInt();
    int taken = -1;
    for (const auto& [postcode, k] : f.codes) {
        if (postcode != wanted)
            continue;
        if (taken < 0) {
            taken = k;
            continue;
        }
        const QString name = f.names[std::size_t(k)].toUpper();
        const qsizetype n = std::min(name.size(), town.size());
        if (QStringView(name).left(n) == QStringView(town).left(n))
            taken = k;
    }
    if (taken < 0)
        return false;
    x = f.pairs[std::size_t(taken)].first;
    y = f.pairs[std::size_t(taken)].second;
    return true;
}

void BM_PositionByPostcode(benchmark::State& state)
{
    Fixture& f = fixture();
    TObecList* all = f.manager.GetObecList();
    int i = 0, j = 0;
    vx::bench::AlternateRatio(
        state,
        [&] {
            const auto& c = Postcodes[i++ % 4];
            QString x, y;
            benchmark::DoNotOptimize(
                TADFrm::FindPositionByPostcode(all, QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), x, y));
        },
        [&] {
            int x = 0, y = 0;
            benchmark::DoNotOptimize(postcodeOverPairs(f, Postcodes[j++ % 4], x, y));
        },
        kTowns);
}
BENCHMARK(BM_PositionByPostcode)->Unit(benchmark::kMillisecond);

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

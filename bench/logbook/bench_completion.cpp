// "Doplnění km" over 5,000 listed trips with 1,000 holes, beside its reference in the same run:
// the walk as the list makes it (after each new trip it starts again at the first row) against
// the one left-to-right pass that the command uses. Both draw from generators of the same seed;
// the fixture checks that they give the same trips.

#include "vexmain/logbook/completionrules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace vx::logbook;

constexpr int kTrips = 5000;
constexpr int kHoles = 1000;

struct Fixture {
    Fixture()
    {
        // A trip every three to seven days; every fifth leaves a hole of 100 to 600 km before it.
        std::mt19937 random(11);
        int km = 10000;
        QDate day(2020, 1, 6);
        for (int i = 0; i < kTrips; ++i) {
            const bool hole = i > 0 && i % (kTrips / kHoles) == 0;
            const int start = hole ? km + 100 + int(random() % 501) : km;
            const int end = start + 20 + int(random() % 200);
            rows.push_back({start, end, day});
            km = end;
            day = day.addDays(3 + int(random() % 5));
        }
        settings.From = QDate(2020, 1, 1);
        settings.To = QDate(2100, 1, 1);
        settings.KmFrom = 0;
        settings.KmTo = 1 << 30;
        settings.Weekdays = {true, true, true, true, true, false, false};
        settings.KmPerDay = 125;
        for (int t = 0; t < 4; ++t) {
            TTripTemplate one;
            one.Values[0] = QStringLiteral("Řidič %1").arg(t);
            one.MinKm = 30 * t;
            one.MaxKm = 100 + 60 * t;
            templates.push_back(one);
        }
        const auto pass = Run(false);
        const auto walks = Run(true);
        bool same = pass.size() == walks.size();
        for (size_t i = 0; same && i < pass.size(); ++i)
            same = pass[i].StartKm == walks[i].StartKm && pass[i].EndKm == walks[i].EndKm &&
                   pass[i].Day == walks[i].Day && pass[i].Before == walks[i].Before;
        if (!same) {
            std::fprintf(stderr, "the pass and the walks differ\n");
            std::abort();
        }
        added = pass.size();
    }
    std::vector<TCompletionTrip> Run(bool Walks) const
    {
        std::mt19937 draw(5);
        const TRandomIndex random = [&draw](int Count) { return int(draw() % unsigned(Count)); };
        const TTemplateSource source = [this](int Length) {
            std::vector<TTripTemplate> fitting;
            for (const auto& t : templates)
                if (t.MinKm <= Length && t.MaxKm >= Length)
                    fitting.push_back(t);
            return fitting;
        };
        return Walks ? CompleteLogBookByWalks(rows, settings, source, random)
                     : CompleteLogBook(rows, settings, source, random);
    }

    std::vector<TCompletionRow> rows;
    TCompletionSettings settings;
    std::vector<TTripTemplate> templates;
    size_t added = 0;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_CompletionRestartingWalk(benchmark::State& state)
{
    const Fixture& f = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Run(true));
    state.counters["trips added"] = double(f.added);
}
BENCHMARK(BM_CompletionRestartingWalk)->Unit(benchmark::kMillisecond);

void BM_CompletionOnePass(benchmark::State& state)
{
    const Fixture& f = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Run(false));
    state.counters["trips added"] = double(f.added);
}
BENCHMARK(BM_CompletionOnePass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// One password check at the production cost; meant to take 100 to 500 ms.

#include "vexmain/shell/UserPasswords.h"

#include <benchmark/benchmark.h>

static void BM_VerifyPassword(benchmark::State& state)
{
    // Set first, so that the hash made next uses this cost.
    SetPasswordCost(InteractivePasswordCost());
    // Hashed outside the loop, so the iterations time the check alone.
    const QString stored = HashPassword(QStringLiteral("Tajné heslo 1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(QStringLiteral("Tajné heslo 1"), stored));
}
// At 100 to 500 ms a check, five iterations take 0.5 to 2.5 s.
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_HashPassword(benchmark::State& state)
{
    SetPasswordCost(InteractivePasswordCost());
    for (auto _ : state)
        benchmark::DoNotOptimize(HashPassword(QStringLiteral("Tajné heslo 1")));
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

// Seek through the CODE index of a 1,000,000-row edges table (index read from the file, and
// preloaded), against a linear scan of the records for the same keys in the same run. The
// table is written once by tools/netgen/blokdb.py into the build's bench/data folder (or taken
// from $VEXLOR_BENCH_TABLE).
#include "platform/blokdb/CBlokdbFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr std::uint32_t Rows = 1000000;

// The generator's code of row i.
std::uint32_t codeOf(std::uint32_t i)
{
    return std::uint32_t(i * 2654435761ull + 1);
}

QString tablePath()
{
    static const QString path = [] {
        const QString given = qEnvironmentVariable("VEXLOR_BENCH_TABLE");
        if (!given.isEmpty())
            return given;
        const QString p =
            QDir(QStringLiteral(VEXLOR_BENCH_DATA)).filePath(QStringLiteral("edges_1000000.ebd"));
        if (!QFileInfo::exists(p)) {
            QDir().mkpath(QStringLiteral(VEXLOR_BENCH_DATA));
            std::fprintf(stderr, "writing %s ...\n", qPrintable(p));
            QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/blokdb.py"),
                               QStringLiteral("--rows"), QString::number(Rows), p});
        }
        return p;
    }();
    return path;
}

std::vector<std::uint32_t> keys()
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::uint32_t> row(0, Rows - 1);
    std::vector<std::uint32_t> k(1024);
    for (auto& v : k)
        v = codeOf(row(rng));
    return k;
}

void BM_Seek(benchmark::State& state)
{
    CBlokdbFile db;
    if (!db.Open(tablePath(), 1) || db.GetRecordsCount() != Rows) {
        state.SkipWithError("table missing");
        return;
    }
    db.OpenIndex("CODE", int(state.range(0)));
    db.SetCurrentIndex("CODE");
    const auto k = keys();
    std::size_t i = 0;
    for (auto _ : state) {
        const int found = db.Seek(k[i++ % k.size()]);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(db.GetSTRINGValue("NAME"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seek)->Arg(0)->Arg(1);

void BM_LinearScan(benchmark::State& state)
{
    CBlokdbFile db;
    if (!db.Open(tablePath(), 1)) {
        state.SkipWithError("table missing");
        return;
    }
    const auto k = keys();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint32_t key = k[i++ % k.size()];
        std::uint32_t r = 0;
        while (db.SetCurrentRecord(r, 0) && db.GetDWORDValue("CODE") != key)
            ++r;
        benchmark::DoNotOptimize(db.GetSTRINGValue("NAME"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

BENCHMARK_MAIN();

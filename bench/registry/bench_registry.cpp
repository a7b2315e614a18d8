// Reads of settings as list rows do them (three values per painted row), from a store of a
// realistic size: the cached store against a reader that parses the file for every read.
#include "platform/registry/Registry.h"
#include "vexmain/shell/TSetingManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vx::registry;

namespace {

constexpr int kReads = 10000;
const QString kSection = QStringLiteral("software\\Korvana Software\\Vexlor\\MainSeting");

// A store of some 20 sections with 30 values each, column widths and window placements.
struct Fixture {
    QTemporaryDir dir;
    QTemporaryDir copy;
    Fixture()
    {
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        for (int k = 0; k < 20; ++k)
            for (int v = 0; v < 30; ++v)
                writeDWord(Root::CurrentUser,
                           QStringLiteral("software\\Korvana Software\\Vexlor\\Sekce%1").arg(k),
                           QStringLiteral("Šířka sloupce %1").arg(v), std::uint32_t(60 + v));
        writeDWord(Root::CurrentUser, kSection, QStringLiteral("Barva řádku"), 0xffe0e0u);
        writeDWord(Root::CurrentUser, kSection, QStringLiteral("Barva mřížky"), 0xc0c0c0u);
        writeDWord(Root::CurrentUser, kSection, QStringLiteral("Tučné písmo"), 1);
        QFile::copy(storeFile(Root::CurrentUser), copy.filePath(QStringLiteral("user.reg")));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void readsPerSecond(benchmark::State& state, std::int64_t reads)
{
    state.counters["reads_per_second"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
}

// The cached store: 10,000 reads of one value.
void BM_ReadOneValueCached(benchmark::State& state)
{
    fixture();
    std::int64_t reads = 0;
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i)
            benchmark::DoNotOptimize(readValue(Root::CurrentUser, kSection, QStringLiteral("Barva řádku")));
        reads += kReads;
    }
    readsPerSecond(state, reads);
}
BENCHMARK(BM_ReadOneValueCached)->Unit(benchmark::kMillisecond);

// As the list rows read: one accessor per row, three values, the accessor deleted.
void BM_ListRowsThroughSetingManager(benchmark::State& state)
{
    fixture();
    std::int64_t reads = 0;
    for (auto _ : state) {
        for (int row = 0; row < kReads / 3; ++row) {
            auto* s = new TSetingManager(QStringLiteral("\\MainSeting"), 0);
            benchmark::DoNotOptimize(s->ReadInteger(QStringLiteral("Barva řádku"), 0));
            benchmark::DoNotOptimize(s->ReadInteger(QStringLiteral("Barva mřížky"), 0));
            benchmark::DoNotOptimize(s->ReadBool(QStringLiteral("Tučné písmo"), 0));
            delete s;
        }
        reads += (kReads / 3) * 3;
    }
    readsPerSecond(state, reads);
}
BENCHMARK(BM_ListRowsThroughSetingManager)->Unit(benchmark::kMillisecond);

// The reference: every read finds another file and parses it, as a store without the cache.
void BM_ReadOneValueParsingEachTime(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray dirs[2] = {QFile::encodeName(f.dir.path()), QFile::encodeName(f.copy.path())};
    std::int64_t reads = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            qputenv("VEXLOR_REGISTRY_DIR", dirs[i & 1]);
            benchmark::DoNotOptimize(readValue(Root::CurrentUser, kSection, QStringLiteral("Barva řádku")));
        }
        reads += 100;
    }
    qputenv("VEXLOR_REGISTRY_DIR", dirs[0]);
    readsPerSecond(state, reads);
}
BENCHMARK(BM_ReadOneValueParsingEachTime)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

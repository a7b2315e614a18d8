// Loading a generated grid network of 179,400 edges (netgen.py grid: 300 x 300 junctions in 64
// areas of at most 40 x 40, border links between them), with and without
// preloading: load time, heap memory kept by the loaded network, and a pass of code lookups
// over every edge. The reference in the same run is one plain read of the whole main file.

#include <benchmark/benchmark.h>

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoadsArray.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <malloc.h>

namespace {

QTemporaryDir* gridDir = nullptr;

QString gridPath(const char* extension)
{
    return gridDir->filePath(QStringLiteral("grid.") + extension);
}

bool writeGrid()
{
    QProcess python;
    python.start("python3", {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/netgen.py"), "grid",
                             gridPath("mrf"), "--nodes", "300"});
    return python.waitForFinished(300000) && python.exitCode() == 0;
}

// Heap bytes in use (small blocks and mapped large ones), in KiB: what a loaded network keeps,
// independent of pages that the allocator reuses between iterations.
long heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

struct Loaded {
    CMRFFile file;
    CRoadsArray roads;
    std::unique_ptr<CAreasArray> areas;
};

std::unique_ptr<Loaded> load(int preload)
{
    auto net = std::make_unique<Loaded>();
    net->file.Open(gridPath("mrf").toUtf8().constData());
    net->roads.ReadArray(gridPath("rbd"));
    net->areas = std::make_unique<CAreasArray>(nullptr, 1, &net->roads);
    net->areas->ReadArray(gridPath("abd"), &net->file, preload);
    return net;
}

void BM_ReadWholeMainFile(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(gridPath("mrf"));
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_ReadWholeMainFile)->Unit(benchmark::kMillisecond);

void BM_LoadNetwork(benchmark::State& state)
{
    const int preload = int(state.range(0));
    long kept = 0;
    std::uint32_t edges = 0;
    for (auto _ : state) {
        const long before = heapInUseKiB();
        auto net = load(preload);
        kept = heapInUseKiB() - before;
        edges = 0;
        for (CArea* a : net->areas->GetAreas())
            edges += a->GetEdgesCount();
        state.PauseTiming();
        net.reset();
        state.ResumeTiming();
    }
    state.counters["edges"] = edges;
    state.counters["heap_KiB"] = double(kept);
}
BENCHMARK(BM_LoadNetwork)->ArgName("preload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryEdge(benchmark::State& state)
{
    auto net = load(int(state.range(0)));
    std::vector<std::pair<CArea*, std::vector<std::uint32_t>>> codes;
    for (CArea* a : net->areas->GetAreas()) {
        std::uint32_t n = 0;
        std::vector<std::uint32_t> list;
        a->GetAllAreaEdgesECodes(&n, &list);
        codes.emplace_back(a, std::move(list));
    }
    std::uint64_t found = 0;
    for (auto _ : state) {
        for (auto& [area, list] : codes)
            for (std::uint32_t code : list)
                found += area->EdgeCodeE2I(code) != NoEdge;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 179400);
}
BENCHMARK(BM_LookUpEveryEdge)->ArgName("preload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gridDir = &dir;
    if (!writeGrid()) {
        std::fprintf(stderr, "bench_routes: the grid network could not be generated\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The utility library's hot paths, each against a reference in the same run:
// - decoding a graphic file of 1,000,000 vertices into a feature set / copying its bytes;
// - writing 100,000 polylines as a graphic file / writing their raw vertices;
// - PtInArea on a polygon of 10,000 vertices / a plain crossing-number loop.
#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/grfwrite.h"
#include "mapengine/lxuseful/objtypes.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Gives the file benchmarks one shared temporary folder, which QTemporaryDir removes at program
// exit. Lines builds a feature set in memory and can write it out; bigFile() uses it once to get
// the bytes that the decode and copy benchmarks share, while the two writing benchmarks build
// equal sets of their own. The polygon benchmarks need no files and run the same 64 points against
// the same ring. All input comes from fixed seeds and is prepared before the timed loops.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A set of `lines` polylines of `vertices` vertices each, random walks of short steps.
struct Lines {
    explicit Lines(std::uint32_t lines, std::uint32_t vertices)
    {
        AllocGFs(&set);
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> start(-100000, 100000), step(-60, 60);
        int status = 1;
        SpaceGfVec(&set, lines, &status);
        // Room for all vertices is requested up front, because the loop below stores into VecFld
        // by index without growing it.
        SpaceGfVecFld(&set, lines * vertices, &status);
        for (std::uint32_t l = 0; l < lines; ++l) {
            // The current VecFldNum becomes the line's offset into the shared vertex array: with
            // 100 vertices per line, the third line starts at 200. It has to be read before the
            // line's own vertices are added.
            GfVec v{GfHead{LINENORM, l + 1, 0, 0, 0}, GfNoLabel, set.VecFldNum, vertices, 0, 0, 0, 0};
            POINT p{start(rng), start(rng)};
            v.MinX = v.MaxX = p.x;
            v.MinY = v.MaxY = p.y;
            for (std::uint32_t k = 0; k < vertices; ++k) {
                set.VecFld[set.VecFldNum++] = p;
                // The bounding box grows with each stored vertex. The step taken after the last
                // vertex is never stored, so it does not widen the box.
                v.MinX = std::min(v.MinX, p.x);
                v.MaxX = std::max(v.MaxX, p.x);
                v.MinY = std::min(v.MinY, p.y);
                v.MaxY = std::max(v.MaxY, p.y);
                const int dx = step(rng), dy = step(rng);
                p.x += dx == 0 && dy == 0 ? 1 : dx; // no repeated vertex: every one is stored
                p.y += dy;
            }
            set.Vec[set.VecNum++] = v;
        }
    }
    ~Lines() { FreeGFs(&set); }

    bool write(const QString& path)
    {
        WriteStr state;
        std::uint32_t capacity = GrfBufferStep;
        // The buffer comes from malloc because it is released with free below; its address is
        // passed on, so free gets whatever pointer the variable holds at the end.
        char* buffer = static_cast<char*>(std::malloc(capacity));
        bool ok = InitWriteStr(&state, &set, QFile::encodeName(path).constData(), &buffer, &capacity) == 1;
        for (std::uint32_t i = 0; ok && i < set.VecNum; ++i) {
            // Per polyline the order is object, data, number. The bits returned here are combined
            // with GfClassVec and handed to WriteGrfData.
            const std::uint32_t opens = WriteGrfObject(&state, set.Vec[i].Head.Type, set.Vec[i].Head.Code);
            ok = WriteGrfData(&state, i, opens | GfClassVec) == 1;
            WriteGrfNumber(&state);
        }
        // QuitWriteStr stands first in the condition so that it runs even after a failed step; an
        // earlier failure still makes the result false.
        ok = QuitWriteStr(&state) == 1 && ok;
        std::free(buffer);
        return ok;
    }

    GFs set;
};

const QByteArray& bigFile()
{
    // The 10,000 * 100 vertices are generated, written and read back on the first call; afterwards
    // just the bytes stay in memory.
    static const QByteArray bytes = [] {
        Lines lines(10000, 100);
        const QString path = folder().filePath(QStringLiteral("big.grf"));
        lines.write(path);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    return bytes;
}

void BM_DecodeGrf(benchmark::State& state)
{
    const QByteArray& bytes = bigFile();
    GFs set;
    AllocGFs(&set);
    for (auto _ : state) {
        // Runs before every decode inside the loop, so its time is part of the result.
        InitGFs(&set, 0);
        benchmark::DoNotOptimize(ReadGrfToGFs(&set, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              std::size_t(bytes.size())));
    }
    // Taken from the set after the last decode, so it shows how many vertices the decoder stored.
    state.counters["vertices"] = double(set.VecFldNum);
    FreeGFs(&set);
}

void BM_CopyGrfBytes(benchmark::State& state)
{
    const QByteArray& bytes = bigFile();
    // Allocated once, which leaves the copy alone to be timed.
    std::vector<char> copy(std::size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.constData(), copy.size());
        benchmark::ClobberMemory();
    }
}

void BM_WritePolylines(benchmark::State& state)
{
    Lines lines(100000, 3);
    const QString path = folder().filePath(QStringLiteral("write.grf"));
    // An iteration covers the whole write, from allocating the buffer to closing the writer, and
    // reuses the same path.
    for (auto _ : state)
        benchmark::DoNotOptimize(lines.write(path));
}

void BM_WriteRawVertices(benchmark::State& state)
{
    Lines lines(100000, 3);
    const QByteArray path = QFile::encodeName(folder().filePath(QStringLiteral("raw.bin")));
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.constData(), "wb");
        for (std::uint32_t i = 0; i < lines.set.VecNum; ++i) {
            const GfVec& v = lines.set.Vec[i];
            // One fwrite per polyline, thus 100,000 calls of three vertices each, to keep the same
            // per-line pattern as the graphic-file writer.
            std::fwrite(lines.set.VecFld + v.First, sizeof(POINT), v.Count, f);
        }
        std::fclose(f);
    }
}

std::vector<POINT> polygon()
{
    std::vector<POINT> p;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(80000, 100000);
    for (int k = 0; k < 10000; ++k) {
        // The angle rises steadily with k, so the ring goes round the origin once with a jagged
        // outline; k = 2500 gives a quarter turn and a vertex near (0, r). The first vertex is not
        // repeated at the end.
        const double a = k * 2 * M_PI / 10000, r = radius(rng);
        p.push_back({int(std::lround(r * std::cos(a))), int(std::lround(r * std::sin(a)))});
    }
    return p;
}

std::vector<POINT> queries()
{
    std::mt19937 rng(11);
    // The square reaches beyond the largest radius of 100,000, so points can fall on either side
    // of the outline.
    std::uniform_int_distribution<int> c(-110000, 110000);
    std::vector<POINT> q(64);
    for (POINT& p : q)
        p = {c(rng), c(rng)};
    return q;
}

// Crossing number with a horizontal ray, in doubles.
int plainCrossing(const std::vector<POINT>& poly, POINT p)
{
    bool inside = false;
    // j trails i by one and starts at the last vertex, which makes the first side the closing one.
    // An empty polygon skips the loop and gives 0.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const POINT a = poly[i], b = poly[j];
        // A side counts when exactly one end lies above the ray, so a shared vertex is not counted
        // twice and a horizontal side is left out, which also keeps the divisor from being 0. For
        // a = (0, 0), b = (10, 10) and p = (2, 5) the side is met at x = 5, right of p, and inside
        // flips.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < double(b.x - a.x) * double(p.y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void BM_PtInArea(benchmark::State& state)
{
    const std::vector<POINT> poly = polygon(), q = queries();
    // One iteration tests all 64 points, so the reported time is for 64 calls.
    for (auto _ : state)
        for (const POINT& p : q)
            benchmark::DoNotOptimize(PtInArea(poly.data(), std::uint32_t(poly.size()), p, 0));
}

void BM_PlainCrossingNumber(benchmark::State& state)
{
    const std::vector<POINT> poly = polygon(), q = queries();
    for (auto _ : state)
        for (const POINT& p : q)
            benchmark::DoNotOptimize(plainCrossing(poly, p));
}

} // namespace

BENCHMARK(BM_DecodeGrf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyGrfBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRawVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PtInArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCrossingNumber)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

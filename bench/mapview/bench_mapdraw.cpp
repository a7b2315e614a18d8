// The drawing engine: recompute and paint of a 100,000-polyline layer on 800 × 600 against
// QPainter drawing the same clipped polylines from an array; replacing a 196,608-code active set
// against std::sort and std::unique of the codes.
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/zoom.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Builds a synthetic map layer and times the drawing and selection code on it. The small writers
// put integers low byte first into a byte array, from which lineFile() makes a graphic file; the
// fixture stores that file, describes it in a layer set and gives the set to a map window of 800
// by 600. The drawing benchmarks share this window and move it to the zoom passed as argument. The
// code-set benchmarks are independent of it and work on the random list from codes().
void put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void put24(QByteArray& out, std::int32_t v)
{
    // The cast keeps the two's complement bits, so -2 is written as FE FF FF; values must fit in
    // 24 bits.
    put16(out, std::uint32_t(v) & 0xFFFF);
    out.append(char(std::uint32_t(v) >> 16 & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr int Lines = 100000;
constexpr std::int32_t Extent = 1000000;

// A graphic file of lines of 10 vertices with byte steps, one code each.
QByteArray lineFile()
{
    std::mt19937 random(7);
    // Nine steps of at most 120 move a line by up to 1080, so one starting at 998,000 ends at
    // 999,080 at most and stays below Extent. On the low side a line may go under 0.
    std::uniform_int_distribution<std::int32_t> place(0, Extent - 2000), step(-120, 120);
    QByteArray out;
    put16(out, 1);
    put32(out, Lines + 1);
    put16(out, 0);
    put16(out, 0x3000);
    for (int i = 0; i < Lines; ++i) {
        put16(out, 1);
        put24(out, i + 1);
        out.append(char(1));
        // The count is of steps, not vertices: one start point and 9 byte pairs give the 10
        // vertices. A line takes 33 bytes here.
        put24(out, 9);
        put24(out, place(random));
        put24(out, place(random));
        for (int k = 0; k < 9; ++k)
            out.append(char(step(random))).append(char(step(random)));
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    HWND window = nullptr;
    Fixture()
    {
        QFile f(dir.filePath(QStringLiteral("lines.grf")));
        f.open(QIODevice::WriteOnly);
        f.write(lineFile());
        // Closing flushes the buffered bytes, so the file is complete before the window is given a
        // layer set that refers to it.
        f.close();
        window = vx::win::createWindow(QString::fromLatin1(MapControlClass));
        vx::win::setWindowProperty(window, QStringLiteral("WID"), 800);
        vx::win::setWindowProperty(window, QStringLiteral("HEI"), 600);
        LfS set{};
        AllocLfS(&set);
        std::strcpy(set.Com.Atlas, "Bench");
        set.Com.Right = Extent;
        set.Com.Bottom = Extent;
        set.Com.MetresPerUnit = 1;
        std::strncpy(set.Com.DatPath, QFile::encodeName(dir.path()).constData(), sizeof set.Com.DatPath - 1);
        set.LdSNum = 1;
        set.LdS[0] = LfLdS{};
        std::strcpy(set.LdS[0].Id, "lines");
        set.LdS[0].Flags = 2;
        set.LdS[0].EndGrF = 1;
        set.LdS[0].EndObj = 1;
        set.GrF[0] = LfGrF{};
        // Matches lines.grf in DatPath without its extension.
        std::strcpy(set.GrF[0].Name, "lines");
        // The benchmarks use zooms 1000 and 200, both below this end value.
        set.GrF[0].EndZoom = 1001;
        set.GrF[0].Right = Extent;
        set.GrF[0].Bottom = Extent;
        set.Obj[0] = LfObj{};
        // The same type value that lineFile() writes into the file.
        set.Obj[0].Type = 0x3000;
        set.Obj[0].BaseEnd = set.Obj[0].ShowEnd = 1001;
        set.Obj[0].Style = 1;
        set.Dat = static_cast<std::uint8_t*>(std::realloc(set.Dat, 13));
        const std::uint8_t style[13] = {0, 0, 0, 0, 0x40, 0x40, 0x40, 0, 100, 1, 0, 0, 0};
        std::memcpy(set.Dat, style, 13);
        // Has to agree with the size of the block copied into Dat just above.
        set.Obj[0].DatLength = 13;
        SetConfigMapWin(window, &set, 1);
        FreeLfS(&set);
    }
    ~Fixture() { vx::win::destroyWindow(window); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_RecomputeAndPaint(benchmark::State& state)
{
    Fixture& f = fixture();
    QImage image(800, 600, QImage::Format_RGB32);
    const int zoom = int(state.range(0));
    for (auto _ : state) {
        // The recompute flag is passed on every iteration; without it later iterations could time
        // the painting alone.
        SetMapWindow(f.window, 15 | MapRecompute, Extent / 2, Extent / 2, zoom);
        // The painter lives for one iteration, so starting and ending it is timed, as in the plain
        // benchmark.
        QPainter painter(&image);
        PaintToHDC(f.window, &painter, 800, 600);
    }
    // Read after the loop, this is the number of polylines left in the window's set for the zoom,
    // and so the amount of work behind the time.
    state.counters["lines"] = double(MapWinOf(f.window)->Gf.VecNum);
}
BENCHMARK(BM_RecomputeAndPaint)->Arg(1000)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PlainPolylines(benchmark::State& state)
{
    Fixture& f = fixture();
    // Recomputed once, outside the timing, with the same centre and zoom as the engine's
    // benchmark, so that both draw the same lines.
    SetMapWindow(f.window, 15 | MapRecompute, Extent / 2, Extent / 2, int(state.range(0)));
    const GFs& gf = MapWinOf(f.window)->Gf;
    std::vector<std::vector<QPoint>> lines;
    for (std::uint32_t i = 0; i < gf.VecNum; ++i) {
        const GfVec& v = gf.Vec[i];
        std::vector<QPoint> pts;
        // First is the offset of the line in the shared vertex array and Count its length.
        for (std::uint32_t k = 0; k < v.Count; ++k)
            pts.emplace_back(gf.VecFld[v.First + k].x, gf.VecFld[v.First + k].y);
        lines.push_back(std::move(pts));
    }
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(QPen(QColor(64, 64, 64), 1));
        for (const auto& l : lines)
            if (l.size() >= 2)
                painter.drawPolyline(l.data(), int(l.size()));
    }
}
BENCHMARK(BM_PlainPolylines)->Arg(1000)->Arg(200)->Unit(benchmark::kMillisecond);

std::vector<std::uint32_t> codes()
{
    std::mt19937 random(3);
    std::vector<std::uint32_t> c(ActMaxCodes);
    for (auto& v : c)
        v = random() & 0xFFFFFF;
    return c;
}

void BM_ReplaceCodeSet(benchmark::State& state)
{
    const std::vector<std::uint32_t> c = codes();
    GFs set{};
    AllocGFs(&set);
    MapActiveArrays arrays;
    ActRequest r{};
    r.Operation = ActReplace | ActCodes;
    std::strcpy(r.Name, "set");
    r.Count = std::uint32_t(c.size());
    // The request keeps a pointer into c, which therefore has to live as long as the loop.
    r.Items = c.data();
    for (auto _ : state)
        benchmark::DoNotOptimize(MapApplyActive(set, arrays, r, 64));
    FreeGFs(&set);
}
BENCHMARK(BM_ReplaceCodeSet)->Unit(benchmark::kMillisecond);

void BM_SortUniqueCodes(benchmark::State& state)
{
    const std::vector<std::uint32_t> c = codes();
    for (auto _ : state) {
        // Sorting works in place, so each iteration needs a fresh copy; otherwise all but the
        // first would sort ordered data. The copy is part of the time.
        std::vector<std::uint32_t> s = c;
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_SortUniqueCodes)->Unit(benchmark::kMillisecond);

} // namespace

// A 1024 × 768 view over a raster level of 20,000 × 20,000 pixels drawn at one source pixel per
// client pixel, against reading the same visible bytes row by row alone.
#include "mapengine/mapview/raster.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures drawing a small window of a very large 8-bit raster against the bare file access it
// needs. Raster writes a header and one level entry, then extends the file to full size; both
// benchmarks open that file by path. Target places the whole image at (-7000, -9000) at its own
// size, so the view shows columns 7000 to 8023 and rows 9000 to 9767, counted from the top.
constexpr int Size = 20000;
constexpr int Width = 1024, Height = 768;
const QRect Target(-7000, -9000, Size, Size);

// A one-level pyramid; its pixels are a hole of the file, so the file takes no disk space.
struct Raster {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    Raster()
    {
        path = dir.filePath(QStringLiteral("velky.pad"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray head(MapRasterHead + 12, '\0');
        const auto put = [&](int at, std::uint32_t v) { qToLittleEndian(v, head.data() + at); };
        put(0, 1);
        put(4, 40);
        put(8, Size);
        put(12, Size);
        for (int i = 0; i < 256; ++i)
            head[44 + 4 * i] = head[45 + 4 * i] = head[46 + 4 * i] = char(i);
        // The level entry starts with the offset of its pixels, directly after its own 12 bytes;
        // the reference benchmark computes the same offset.
        put(MapRasterHead, MapRasterHead + 12);
        put(MapRasterHead + 4, Size);
        put(MapRasterHead + 8, Size);
        f.write(head);
        // One byte per pixel makes 400,000,000 bytes after the header.
        ok = f.resize(qint64(MapRasterHead + 12) + qint64(Size) * Size);
    }
};

Raster& raster()
{
    static Raster r;
    return r;
}

void BM_PaintRasterView(benchmark::State& state)
{
    Raster& r = raster();
    if (!r.ok) {
        state.SkipWithError("raster not written");
        return;
    }
    QImage target(Width, Height, QImage::Format_RGB32);
    QPainter painter(&target);
    for (auto _ : state)
        if (!MapPaintRasterFile(r.path, 0, painter, Target, QRect(0, 0, Width, Height)))
            state.SkipWithError("raster not drawn");
    state.counters["bytes"] = double(MapRasterCounters().Bytes);
}
BENCHMARK(BM_PaintRasterView)->Unit(benchmark::kMillisecond);

void BM_ReadVisibleBytesReference(benchmark::State& state)
{
    Raster& r = raster();
    if (!r.ok) {
        state.SkipWithError("raster not written");
        return;
    }
    std::vector<char> buffer(std::size_t(Width) * Height);
    const qint64 offset = MapRasterHead + 12;
    const int x0 = -Target.left(), y1 = -Target.top() + Height;
    for (auto _ : state) {
        QFile f(r.path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("raster not opened");
        // Rows are stored bottom up, so reading starts at the lowest visible one: y1 = 9768 gives
        // file row 20000 - 9768 = 10232, at column 7000. Adding Size then moves up one image row.
        qint64 at = offset + x0 + qint64(Size - y1) * Size;
        for (int k = 0; k < Height; ++k, at += Size)
            if (!f.seek(at) || f.read(buffer.data() + std::size_t(k) * Width, Width) != Width)
                state.SkipWithError("raster not read");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_ReadVisibleBytesReference)->Unit(benchmark::kMillisecond);

} // namespace

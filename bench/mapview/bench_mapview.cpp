// The layer-set loader: GetAtlasLfS on an atlas of 200 layers and 5,000 graphic-file records in
// two layer-set files, against reading the same two files into memory.
#include "mapengine/mapview/mapview.h"
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Generates two layer-set files and the registry entries that lead to them, then times loading
// them as an atlas. The writers append little-endian integers and fixed-size text fields, and
// layerSet() strings these together in the exact order the loader has to read them, with no
// separators, so a field of the wrong size would shift all that follow. Atlas prepares everything
// on the first call of atlas(), which both benchmarks make before their loop.
void put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void put24(QByteArray& out, std::int32_t v)
{
    put16(out, std::uint32_t(v) & 0xFFFF);
    out.append(char(std::uint32_t(v) >> 16 & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void text(QByteArray& out, const QByteArray& t, int size)
{
    // Copies at most size - 1 characters and fills up with zeros, so a field has a closing zero
    // and a constant width: "Bench" in 9 bytes gets 4 zeros, and a 20-character text in 10 bytes
    // is cut to 9 plus one zero.
    out.append(t.left(size - 1)).append(QByteArray(size - qMin<int>(int(t.size()), size - 1), '\0'));
}

// A layer-set file of `layers` layers with `files` graphic files and one line type each.
QByteArray layerSet(int kind, const char* prefix, int layers, int files)
{
    QByteArray out(1, '\1');
    text(out, "Benchmark", 10);
    put16(out, std::uint32_t(kind));
    // The two kinds differ in this part of the header: 20 bytes of bounds and values for kind 1,
    // 40 bytes of text and zeros otherwise.
    if (kind == 1) {
        for (std::int32_t v : {-1000000, -1000000, 1000000, 1000000})
            put24(out, v);
        put32(out, 0x41200000); // 10.0f
        put32(out, 0x00FFFFFF);
    } else {
        text(out, "Bench", 9);
        out.append(QByteArray(31, '\0'));
    }
    text(out, "BENCH", 8);
    put16(out, std::uint32_t(layers));
    for (int l = 0; l < layers; ++l) {
        const QByteArray id = QByteArray(prefix) + QByteArray::number(l);
        text(out, "Layer " + id, 40);
        text(out, id, 12);
        text(out, "", 12);
        // A layer refers to its graphic files and line types by index, as first and end: with 25
        // files, layer 3 gets files 75 to 99, written as 75 and 100, and line type 3. The indexes
        // are 16 bits wide, and 100 layers reach 2500.
        put32(out, 2);
        for (int v : {l * files, (l + 1) * files, l, l + 1, 0})
            put16(out, std::uint32_t(v));
        text(out, id, 10);
    }
    put16(out, std::uint32_t(layers * files));
    for (int i = 0; i < layers * files; ++i) {
        text(out, QByteArray(prefix) + QByteArray::number(i), 12);
        put16(out, 0);
        put16(out, 1000);
        // The box grows with the index, so the records differ from one another; record 7 spans -7
        // to 7 on both axes.
        for (std::int32_t v : {-i, -i, i, i})
            put24(out, v);
    }
    put16(out, std::uint32_t(layers));
    for (int l = 0; l < layers; ++l) {
        put16(out, 0x3000);
        text(out, "line", 36);
        put16(out, 0);
        put16(out, 1000);
        put32(out, 1);
        put16(out, 0);
        put16(out, 1000);
        // Offset and length of the line type's 13 bytes in the block at the end of the file. Layer
        // 2 has offset 26, and the last one ends exactly at layers * 13, the size written ahead of
        // the block.
        put24(out, l * 13);
        put24(out, 13);
    }
    put24(out, layers * 13);
    out.append(QByteArray(layers * 13, '\x11'));
    return out;
}

struct Atlas {
    QTemporaryDir dir;
    QStringList files;
    Atlas()
    {
        // Set before the first registry write below, so that the variable is already in place for
        // it.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.filePath("registry")));
        QDir(dir.path()).mkpath("cfg");
        QDir(dir.path()).mkpath("data");
        const QString cfg = dir.filePath("cfg");
        files << cfg + "/01bench.ldf" << cfg + "/01benchx.ldf";
        // Different prefixes keep the layer ids of the two files apart, for example m0 and x0.
        const QByteArray sets[] = {layerSet(1, "m", 100, 25), layerSet(5, "x", 100, 25)};
        for (int i = 0; i < 2; ++i) {
            // The file object ends with the loop body, which closes the file and flushes it before
            // a benchmark reads it.
            QFile f(files[i]);
            f.open(QIODevice::WriteOnly);
            f.write(sets[i]);
        }
        const QString key = "SOFTWARE\\Lomaxa\\Kartovia 9.0\\Data\\Bench";
        namespace reg = vx::registry;
        // The first pair spells out the type and the other braces take it over. The key ends in
        // the atlas name that BM_GetAtlasLfS asks for.
        for (const auto& [name, value] : {std::pair{"Name", QString("Bench")},
                                          {"AktCfg", QString("bench")},
                                          {"CfgPath", cfg},
                                          {"DatPath", dir.filePath("data")},
                                          {"ExtPath", dir.filePath("data")}})
            reg::writeString(reg::Root::LocalMachine, key, name, value);
    }
};

Atlas& atlas()
{
    static Atlas a;
    return a;
}

void BM_GetAtlasLfS(benchmark::State& state)
{
    atlas();
    LfS set{};
    AllocLfS(&set);
    for (auto _ : state) {
        // Two files of 100 layers must give 200; a load that took in just one of them would
        // otherwise look like a fast result.
        if (!GetAtlasLfS(&set, "Bench", 90) || set.LdSNum != 200) {
            state.SkipWithError("GetAtlasLfS failed");
            // SkipWithError does not leave the loop by itself; break does, and FreeLfS below still
            // runs.
            break;
        }
        benchmark::DoNotOptimize(set.GrF);
    }
    FreeLfS(&set);
}

void BM_ReadLayerSetFiles(benchmark::State& state)
{
    const Atlas& a = atlas();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& path : a.files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // The sizes are summed so that the reads have a result that DoNotOptimize can keep
            // alive.
            bytes += f.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(BM_GetAtlasLfS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayerSetFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

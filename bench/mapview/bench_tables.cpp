// A filtered scan of a 100,000-record dBASE table through a parsed expression, against a plain
// loop over the same records in memory; FindOnePostcode (open, search, close) in a postcode file
// of 1,700,000 records, against std::lower_bound over the same codes in memory. The files are
// written once into the build's bench/data folder.
#include "mapengine/mapview/MapWin.h"
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace cb = vx::codebase;

namespace {

// Times dBASE table and postcode file access on generated data and pairs both with an in-memory
// loop over equal input. Fixed-seed or purely computed generators supply the two sides: towns()
// fills the table file and the reference vector, while sortedCodes() fills the postcode file, the
// reference search and the lookup list. The files are made on first use and later recognised by
// their path alone. A change to a generator, a count or a record layout therefore reaches the disk
// only after the old file is deleted or renamed.
constexpr long Records = 100000;
constexpr std::uint32_t Postcodes = 1700000;
const char* const Filter = "KOD > 50000 .AND. UPPER(NAZEV) = \"MESTO 7\"";

QString dataDir()
{
    QDir().mkpath(QStringLiteral(VEXLOR_BENCH_DATA));
    return QStringLiteral(VEXLOR_BENCH_DATA);
}

struct Town {
    long kod;
    std::string nazev; // 20 characters, blank-padded
};

// The table file and the reference loop call this separately and need equal records, hence the
// constant seed. The name is drawn before the code; swapping the two draws would change the data.
std::vector<Town> towns()
{
    std::vector<Town> out;
    std::mt19937 rng(5);
    for (long i = 0; i < Records; ++i) {
        char name[32];
        // Six characters of prefix and a left-aligned field of 14 give exactly 20, for example
        // "Mesto 7" and 13 blanks. The table writer prints the string without padding, so another
        // width would shift the records behind it.
        std::snprintf(name, sizeof name, "Mesto %-14ld", long(rng() % 1000));
        out.push_back({long(rng() % 100000), name});
    }
    return out;
}

// The table: KOD N(8), NAZEV C(20), dBASE III.
QString tablePath()
{
    static const QString path = [] {
        const QString p = QDir(dataDir()).filePath(QStringLiteral("towns_100000.dbf"));
        if (QFileInfo::exists(p))
            return p;
        std::FILE* f = std::fopen(QFile::encodeName(p).constData(), "wb");
        unsigned char head[32] = {0x03, 126, 1, 1};
        const std::uint32_t count = Records;
        // The header takes 97 bytes: the 32-byte head, two 32-byte field descriptors and the
        // terminator. A record takes 29: the deletion flag, 8 characters of KOD and 20 of NAZEV.
        // Both sums must follow a change of fields.
        const std::uint16_t headLength = 32 + 64 + 1, recordLength = 1 + 8 + 20;
        // These copies keep the host's byte order, which matches dBASE on a little-endian machine.
        std::memcpy(head + 4, &count, 4);
        std::memcpy(head + 8, &headLength, 2);
        std::memcpy(head + 10, &recordLength, 2);
        std::fwrite(head, 1, 32, f);
        for (const auto& [name, type, length] : {std::tuple{"KOD", 'N', 8}, std::tuple{"NAZEV", 'C', 20}}) {
            unsigned char d[32] = {};
            std::strcpy(reinterpret_cast<char*>(d), name);
            d[11] = std::uint8_t(type);
            d[16] = std::uint8_t(length);
            std::fwrite(d, 1, 32, f);
        }
        std::fputc(0x0D, f);
        // The leading blank is the deletion flag of a live record, and KOD is right-aligned in its
        // 8 columns.
        for (const Town& t : towns())
            std::fprintf(f, " %8ld%s", t.kod, t.nazev.c_str());
        std::fputc(0x1A, f);
        std::fclose(f);
        return p;
    }();
    return path;
}

// Splits i like a mixed-radix number: 6760 inward parts (10 digits by 26 by 26 letters) to an
// outward part, and nine outward digits to a letter pair. So 0 gives "AA1 0AA", 6760 gives "AA2
// 0AA" and the last index, 1699999, gives "BB9 4UP". No code repeats within the count used here.
std::string compared(std::uint32_t i)
{
    const std::uint32_t outward = i / 6760, inward = i % 6760;
    char code[16];
    std::snprintf(code, sizeof code, "%c%c%u %u%c%c", 'A' + int(outward / 9 / 26 % 26),
                  'A' + int(outward / 9 % 26), outward % 9 + 1, inward / 676, 'A' + int(inward / 26 % 26),
                  'A' + int(inward % 26));
    return code;
}

std::vector<std::string> postcodes()
{
    std::vector<std::string> out;
    out.reserve(Postcodes);
    for (std::uint32_t i = 0; i < Postcodes; ++i)
        out.push_back(compared(i));
    // The codes hold upper-case letters, digits and a blank in a fixed place, so the lower-case
    // order equals the plain byte order that std::lower_bound relies on in the reference.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return QByteArray::fromStdString(a).toLower() < QByteArray::fromStdString(b).toLower();
    });
    return out;
}

const std::vector<std::string>& sortedCodes()
{
    static const std::vector<std::string> codes = postcodes();
    return codes;
}

QString pcdFolder()
{
    static const QString folder = [] {
        const QString dir = QDir(dataDir()).filePath(QStringLiteral("pcd_1700000"));
        const QString p = QDir(dir).filePath(QStringLiteral("pcd.pcd"));
        if (!QFileInfo::exists(p)) {
            QDir().mkpath(dir);
            std::FILE* f = std::fopen(QFile::encodeName(p).constData(), "wb");
            std::fwrite(&Postcodes, 4, 1, f);
            std::int32_t n = 0;
            for (const std::string& c : sortedCodes()) {
                // A record is 31 bytes: its index twice as a 4-byte integer, then the code from
                // offset 8, with zeros behind it.
                unsigned char r[31] = {};
                std::memcpy(r, &n, 4);
                std::memcpy(r + 4, &n, 4);
                std::string stored = c;
                // The code must contain a blank, because erase at npos would throw
                // std::out_of_range.
                stored.erase(stored.find(' '), 1);
                std::memcpy(r + 8, stored.data(), stored.size());
                std::fwrite(r, 1, 31, f);
                ++n;
            }
            std::fclose(f);
        }
        return dir;
    }();
    return folder;
}

// The constant seed makes both postcode benchmarks ask for the same 256 codes in the same order.
// They are drawn from the list itself, so a lookup is expected to succeed.
std::vector<std::string> lookups()
{
    std::mt19937 rng(9);
    std::vector<std::string> out;
    for (int i = 0; i < 256; ++i)
        out.push_back(sortedCodes()[rng() % Postcodes]);
    return out;
}

void BM_FilteredScan(benchmark::State& state)
{
    cb::Engine engine;
    cb::initEngine(&engine, nullptr, 6401, 1477);
    cb::Table* t = cb::openTable(&engine, QFile::encodeName(tablePath()).constData());
    cb::Expression* e = t ? cb::parseExpression(t, Filter, nullptr) : nullptr;
    if (!e) {
        state.SkipWithError("table or expression");
        return;
    }
    for (auto _ : state) {
        long hits = 0;
        for (int r = cb::goTop(t); r == cb::r4success; r = cb::skip(t, 1))
            hits += cb::expressionTrue(e) > 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * Records);
    cb::freeExpression(e);
    cb::closeTable(t);
}
BENCHMARK(BM_FilteredScan)->Unit(benchmark::kMillisecond);

void BM_FilteredScanReference(benchmark::State& state)
{
    const std::vector<Town> all = towns();
    for (auto _ : state) {
        long hits = 0;
        for (const Town& t : all) {
            std::string upper = t.nazev;
            for (char& c : upper)
                c = char(std::toupper((unsigned char)c));
            // Only the first 7 characters count, so "Mesto 7", "Mesto 70" and "Mesto 712" match
            // while "Mesto 17" does not. The upper-casing above runs even for rows that the number
            // test rejects.
            hits += t.kod > 50000 && upper.compare(0, 7, "MESTO 7") == 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_FilteredScanReference)->Unit(benchmark::kMillisecond);

void BM_FindOnePostcode(benchmark::State& state)
{
    // The folder is deleted when this object goes out of scope, so it must outlive the timed loop.
    QTemporaryDir settings;
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(settings.path()));
    vx::registry::writeString(vx::registry::Root::LocalMachine,
                              QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0\\Afd"),
                              QStringLiteral("DataPath"), pcdFolder());
    const std::vector<std::string> codes = lookups();
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t x = 0, y = 0;
        // A miss would time different work, so it ends the run; SkipWithError alone does not leave
        // the loop.
        if (!FindOnePostcode(nullptr, codes[i++ % codes.size()].c_str(), &x, &y)) {
            state.SkipWithError("postcode not found");
            break;
        }
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_FindOnePostcode);

void BM_FindOnePostcodeReference(benchmark::State& state)
{
    const auto& all = sortedCodes();
    const std::vector<std::string> codes = lookups();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto it = std::lower_bound(all.begin(), all.end(), codes[i++ % codes.size()]);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_FindOnePostcodeReference);

} // namespace

BENCHMARK_MAIN();

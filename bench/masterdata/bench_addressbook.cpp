// The address book over 50,000 records, each beside its reference in the same run: filling the
// list (TADFrm::FillList) against a plain Qt SQL loop that reads the same columns of the same
// rows, and a column-click sort of the list against std::sort over precomputed Czech collation
// keys of the same texts.

#include "benchfirm.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Times the address book window against bare equivalents, with one shared fixture holding the firm
// file, the window and a separate plain connection to the same file. The fill benchmarks read the
// database, while the sort benchmarks work on the rows already in the list. Those two fill the
// list themselves, outside the timing, when it does not hold the full count, so they can also be
// run alone.
constexpr int kRecords = 50000;

const char* const Streets[] = {"Hlavní", "Čapkova",  "Chmelová", "Cihelná",
                               "Žitná",  "zahradní", "Alšova",   "Řepná"};

struct Fixture : vx::bench::FirmFixture {
    Fixture()
    {
        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(
                QStringLiteral("insert into adf (firma, ulice, obec, psc, x, y) values (?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kRecords; ++i) {
                // 7919 shares no factor with 50,000, so the numbers 0 to 49,999 come up once each
                // in scattered order: i = 1 gives 7919 and i = 7 gives 5433. The product stays
                // below the int limit.
                q.addBindValue(QStringLiteral("Firma %1").arg((i * 7919) % kRecords));
                q.addBindValue(QStringLiteral("%1 %2").arg(QString::fromUtf8(Streets[i % 8])).arg(i % 97));
                q.addBindValue(QStringLiteral("Obec %1").arg(i % 613));
                q.addBindValue(QStringLiteral("%1").arg(10000 + (i * 31) % 89999));
                // Every tenth row gets "0" for both coordinates, 5,000 rows in total; row 11, for
                // example, gets -500011 and -1100011.
                q.addBindValue(i % 10 == 0 ? QStringLiteral("0") : QString::number(-500000 - i));
                q.addBindValue(i % 10 == 0 ? QStringLiteral("0") : QString::number(-1100000 - i));
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        window = std::make_unique<TADFrm>();
        window->SetConnection(QStringLiteral("Con"));
    }

    // Member initializers run before the constructor body, so this connection is set up before the
    // rows are inserted. The path is ready by then because the base class is constructed first.
    vx::bench::PlainConnection plain{path};
    std::unique_ptr<TADFrm> window;
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

void BM_FillList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.window->FillList();
    // The same window is filled again on each pass, so after several passes an exact count also
    // shows that a fill replaces the old rows instead of adding to them.
    if (f.window->ListView1->topLevelItemCount() != kRecords)
        state.SkipWithError("the list is not complete");
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

void BM_PlainQtSqlLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.plain);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select klic, firma, ulice, obec, psc, x, y from adf"));
        std::vector<QStringList> rows;
        rows.reserve(kRecords);
        while (q.next())
            rows.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(0).toString(), q.value(5).toString(),
                            q.value(6).toString()});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainQtSqlLoop)->Unit(benchmark::kMillisecond);

void BM_ColumnSort(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.window->ListView1->topLevelItemCount() != kRecords)
        f.window->FillList();
    bool descending = false;
    for (auto _ : state) {
        // The direction flips on each pass, as otherwise the later passes would sort a list
        // already in the wanted order.
        f.window->ListView1->SortByColumn(1, descending);
        descending = !descending;
    }
}
BENCHMARK(BM_ColumnSort)->Unit(benchmark::kMillisecond);

void BM_StdSortPrecomputedKeys(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.window->ListView1->topLevelItemCount() != kRecords)
        f.window->FillList();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(kRecords);
    // The key at index i belongs to row i as the list stands now, and building the keys stays
    // outside the timing.
    for (int i = 0; i < kRecords; ++i)
        keys.push_back(vx::text::czechSortKey(f.window->ListView1->topLevelItem(i)->text(1)));
    std::vector<int> order(kRecords);
    bool descending = false;
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        // Sorts indices, not keys. Descending order swaps the comparison rather than reversing the
        // result, so rows with equal keys keep their index order both ways.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int r = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
            return descending ? r > 0 : r < 0;
        });
        descending = !descending;
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StdSortPrecomputedKeys)->Unit(benchmark::kMillisecond);

} // namespace

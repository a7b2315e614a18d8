// The log-book tree over 2,000 vehicles and 5,000 persons beside its reference in the same run:
// building it (TChildPutovky::FillVehicleTree and FillPersonTree: the nodes of every group, up to
// six per person) against one pass through the same data API that reads the same columns of the
// same rows.

#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/masterdata/lookupdataset.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both the rows written by the fixture and the checks of the two benchmarks follow from these
// counts, so a new size needs no other edit.
constexpr int kVehicles = 2000;
constexpr int kPersons = 5000;

// The firm file gets its rows first, then the connection is opened on it, and the window is made
// last. The window is neither shown nor put through FormCreate here; the benchmark calls its two
// fill methods directly.
struct Fixture : vx::bench::FirmFixture {
    Fixture()
    {
        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into cars (name, spz, vyrazeno) values (?, ?, ?)"));
            for (int i = 0; i < kVehicles; ++i) {
                q.addBindValue(QStringLiteral("Značka %1").arg(i % 17));
                q.addBindValue(QStringLiteral("%1A%2 %3").arg(i % 9).arg(i % 7).arg(1000 + i));
                // Every tenth vehicle carries the flag, 200 of the 2,000.
                q.addBindValue(i % 10 == 0 ? -1 : 0);
                q.exec();
            }
            q.prepare(
                QStringLiteral("insert into drivers (zkratka, ridic, zavoznik, mechanik, zakaznik, ostatni, "
                               "smazan) values (?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kPersons; ++i) {
                q.addBindValue(QStringLiteral("Osoba %1").arg(i));
                // The shifted index gives the persons differing sets of roles: person 6 yields 6,
                // 3, 1, 0, 0 and so gets every flag but mechanik, person 0 gets all five, person
                // 16 (16, 8, 4, 2, 1) none. The values are bound by position, so the loop has to
                // stay between zkratka and smazan.
                for (int role = 0; role < 5; ++role)
                    q.addBindValue((i >> role) % 3 == 0 ? -1 : 0);
                q.addBindValue(i % 20 == 0 ? -1 : 0);
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        window = std::make_unique<TChildPutovky>();
    }

    // Being a member of the derived struct, the window is destroyed before the members of the
    // base.
    std::unique_ptr<TChildPutovky> window;
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

// Counts the direct children of the top-level items only; the group nodes themselves and anything
// deeper are left out.
int NodeCount(QTreeWidget* Tree)
{
    int count = 0;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        count += Tree->topLevelItem(i)->childCount();
    return count;
}

void BM_FillTree(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.window->FillVehicleTree();
        f.window->FillPersonTree();
    }
    // Every vehicle, the templates node and at least one node per person.
    if (NodeCount(f.window->TreeView1) < kVehicles + 1 + kPersons)
        state.SkipWithError("the tree is not complete");
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

void BM_OnePassReference(benchmark::State& state)
{
    // Called for its effect: the data sets below name no connection, so the firm has to be open
    // before the loop, which also keeps the setup out of the timing.
    fixture();
    for (auto _ : state) {
        int rows = 0;
        {
            TLookupDataSet cars(QStringLiteral("Data1"), QStringLiteral("select * from cars"));
            cars.ForEachRow([&] {
                benchmark::DoNotOptimize(cars.Integer(QStringLiteral("klic")));
                benchmark::DoNotOptimize(cars.Text(QStringLiteral("spz")));
                benchmark::DoNotOptimize(cars.Flag(QStringLiteral("vyrazeno")));
                ++rows;
            });
        }
        TLookupDataSet persons(QStringLiteral("Data1"), QStringLiteral("select * from drivers"));
        persons.ForEachRow([&] {
            benchmark::DoNotOptimize(persons.Integer(QStringLiteral("klic")));
            benchmark::DoNotOptimize(persons.Text(QStringLiteral("zkratka")));
            for (const char* column : {"smazan", "ridic", "zavoznik", "mechanik", "zakaznik", "ostatni"})
                benchmark::DoNotOptimize(persons.Flag(QString::fromLatin1(column)));
            ++rows;
        });
        // Neither statement has a where clause, so flagged rows count too and the sum must be
        // exactly 7,000.
        if (rows != kVehicles + kPersons)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_OnePassReference)->Unit(benchmark::kMillisecond);

} // namespace

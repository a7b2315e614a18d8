// The data-exchange window's list over 1,000 definitions (TInExListForm::FillList) against
// reading the same rows through the same dataset without filling the list, in the same run.

#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInExListForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two ways through the same 1,000 imex rows, both on one shared fixture that fills the firm
// file, opens the connection and builds the window. The difference between the two times is
// roughly what filling the list costs beyond reading. Both check their row counts, so an
// incomplete read is reported as an error.
constexpr int kDefinitions = 1000;

struct Fixture : vx::bench::FirmFixture {
    Fixture()
    {
        InstallInOutManager(manager);
        // The rows are written before the program's connection to the file is opened.
        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into imex (nazev, od, do, popis) values (?, ?, ?, ?)"));
            for (int i = 0; i < kDefinitions; ++i) {
                q.addBindValue(QStringLiteral("Přenos %1").arg(i));
                // arg() fills both places marked %1, so i = 7 gives z7.mdb and p7.
                q.addBindValue(QStringLiteral("Provider=x;Data Source=z%1.mdb;Password=p%1").arg(i));
                q.addBindValue(i % 2 ? QStringLiteral("[:Aktualni databaze:]") : QStringLiteral("cil.mdb"));
                q.addBindValue(QStringLiteral("Popis přenosu %1").arg(i));
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        manager.GetInOutManager()->FirmDatabasePath = path;
        window = std::make_unique<TInExListForm>();
        window->SetConnection(QStringLiteral("Con"));
    }

    // Declared in the derived class, so the window is destroyed before the manager in the base.
    std::unique_ptr<TInExListForm> window;
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

void BM_ExchangeFillList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.window->FillList();
    // The list holds five rows besides the definitions; a refill that kept old rows would exceed
    // the sum.
    if (f.window->ListView1->topLevelItemCount() != kDefinitions + 5)
        state.SkipWithError("the list is not complete");
}
BENCHMARK(BM_ExchangeFillList)->Unit(benchmark::kMillisecond);

void BM_ExchangeRowsRead(benchmark::State& state)
{
    // The dataset is given no connection, so the fixture must have opened one first.
    fixture();
    for (auto _ : state) {
        int read = 0;
        // Created inside the loop, so each iteration pays for its own dataset and reading.
        TLookupDataSet data(QStringLiteral("Open"), QStringLiteral("select * from imex"));
        data.ForEachRow([&] {
            benchmark::DoNotOptimize(data.Text(QStringLiteral("nazev")));
            benchmark::DoNotOptimize(data.Text(QStringLiteral("od")));
            benchmark::DoNotOptimize(data.Text(QStringLiteral("do")));
            benchmark::DoNotOptimize(data.Text(QStringLiteral("popis")));
            benchmark::DoNotOptimize(data.Integer(QStringLiteral("klic")));
            ++read;
        });
        if (read != kDefinitions)
            state.SkipWithError("not every row was read");
    }
}
BENCHMARK(BM_ExchangeRowsRead)->Unit(benchmark::kMillisecond);

} // namespace

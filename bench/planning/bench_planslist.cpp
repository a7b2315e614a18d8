// Filling the stored-plans list over 5,000 plans through the data layer's named dataset, against
// a plain Qt SQL loop that reads and formats the same rows.

#include "benchfirm.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/planning/TReadRozvozDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Both timings share one fixture: a firm database whose rozvoz table holds kPlans rows. The plain
// loop reads it through its own connection and turns each row into strings, while the dialog fills
// its list after the manager's connection has been opened on the same path. Each reports
// iterations times kPlans as items, so the two rates compare directly.
constexpr int kPlans = 5000;

struct Fixture : vx::bench::FirmFixture {
    std::unique_ptr<TReadRozvozDlg> dialog;
    vx::ado::Connection reference;

    Fixture()
    {
        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into rozvoz (nazev, popis, datvyt, casvyt, datzmen, caszmen) "
                                     "values (?, ' ', ?, ?, ?, ?)"));
            const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
            for (int i = 0; i < kPlans; ++i) {
                // Dates repeat after 800 plans: plan 0 and plan 800 both fall on 1 January 2024,
                // plan 799 on 10 March 2026.
                const QDateTime day = first.addDays(i % 800);
                q.addBindValue(QStringLiteral("Rozvoz %1").arg(i));
                q.addBindValue(day);
                // The time columns hold a clock time only, so it is set on 30 December 1899, day
                // zero of OLE dates.
                q.addBindValue(QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
                q.addBindValue(day.addDays(3));
                q.addBindValue(QDateTime(QDate(1899, 12, 30), QTime(9, 30)));
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        dialog = std::make_unique<TReadRozvozDlg>();
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
    }
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

QString ListDate(const QVariant& value)
{
    // The clock time is dropped and null becomes an empty string; plan 0's datzmen gives
    // "04.01.2024".
    return value.isNull() ? QString() : value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

void BM_PlainSqlLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    struct Row {
        int key;
        QString name, date, changed, description;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        QSqlQuery q =
            f.reference.select(QStringLiteral("select klic, nazev, popis, datvyt, datzmen from rozvoz"));
        while (q.next()) {
            const QVariant date = q.value(3);
            const QVariant changed = q.value(4);
            // Row keeps the description last although popis is column 2, so the values are not
            // taken in select order.
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), ListDate(date), ListDate(changed),
                            q.value(2).toString()});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kPlans);
}
BENCHMARK(BM_PlainSqlLoop)->Unit(benchmark::kMillisecond);

void BM_FillList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.dialog->FillList(0, 0);
        benchmark::DoNotOptimize(f.dialog->RowCount());
    }
    // The count is tested after repeated fills, so rows piling up from one fill to the next would
    // fail here too.
    if (f.dialog->RowCount() != kPlans)
        state.SkipWithError("the list does not show every plan");
    state.SetItemsProcessed(state.iterations() * kPlans);
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

} // namespace

// The statistics filter over 100,000 stored routes (the joined query through the data layer,
// the totals and the filling of the list), against one plain SQL sum of the same columns.

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TStatistikaDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDateEdit>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both benchmarks share one Fixture, built on first use. It writes a firm database, opens it
// through the manager's "Con" connection for the dialog, and opens it a second time for the plain
// SQL query. The test data is arithmetic on the route number, so the expected count is known
// exactly. Both sides compare their count with kRoutes, so a range or join that loses routes gives
// an error instead of a fast time.
constexpr int kPlans = 1000;
constexpr int kRoutesPerPlan = 100;
constexpr int kRoutes = kPlans * kRoutesPerPlan;
const QDate FirstDay(2026, 1, 1);

// Members are destroyed in reverse order: the reference connection and the dialog go before the
// manager, and the temporary folder that holds the database goes last.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TStatistikaDlg> dialog;
    TADOConnection reference;

    Fixture()
    {
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        {
            TADOConnection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            TDBStructure(0).CreateDatabase(&c, path);
            // One transaction covers all 101,000 inserts; otherwise each would be committed on its
            // own.
            c.beginTransaction();
            for (int p = 0; p < kPlans; ++p)
                c.execute(QStringLiteral("insert into rozvoz (klic, nazev, datvyt) values (:k, :n, :d)"),
                          {{QStringLiteral("k"), p + 1},
                           {QStringLiteral("n"), QStringLiteral("Rozvoz %1").arg(p)},
                           {QStringLiteral("d"), QDateTime(FirstDay.addDays(p % 300), QTime(0, 0))}});
            QSqlQuery q(c.database());
            q.prepare(QStringLiteral("insert into roztrasy (idrozvoz, name, car, driver, g, objem, m, skutm) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"));
            // Values are bound by position, so their order must follow the column list. Route r
            // belongs to plan r % 1000 + 1, matching the klic values 1 to 1000 above: routes 0,
            // 1000 and 2000 all go to plan 1, which gives 100 routes per plan.
            for (int r = 0; r < kRoutes; ++r) {
                q.addBindValue(r % kPlans + 1);
                q.addBindValue(QStringLiteral("Trasa %1").arg(r));
                q.addBindValue(r % 2 ? QStringLiteral("1B2 3456 Avia") : QStringLiteral("2C3 4567 Iveco"));
                q.addBindValue(QStringLiteral("JN"));
                q.addBindValue(100000 + r);
                q.addBindValue(double(r % 7) * 0.5);
                q.addBindValue(20000 + r % 5000);
                q.addBindValue(21000 + r % 5000);
                q.exec();
            }
            c.commitTransaction();
        }
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        manager->DataVexlor->CreateConnection(QStringLiteral("Con"));
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(path));
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                   QStringLiteral("1"));
        dialog = std::make_unique<TStatistikaDlg>();
        dialog->DateTimePicker1->setDate(FirstDay);
        // Plan dates run from day 0 to day 299 (27 October 2026), so the range up to day 400 takes
        // in all plans.
        dialog->DateTimePicker2->setDate(FirstDay.addDays(400));
        reference.setConnectionString(TInOutManager::BuildConnectionString(path));
        reference.open();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PlainSqlSum(benchmark::State& state)
{
    Fixture& f = fixture();
    // The upper bound is exclusive, so day 401 here covers the same days as the dialog's last day,
    // 400.
    const vx::ado::Params range{{QStringLiteral("od"), QDateTime(FirstDay, QTime(0, 0))},
                                {QStringLiteral("do"), QDateTime(FirstDay.addDays(401), QTime(0, 0))}};
    for (auto _ : state) {
        QSqlQuery q = f.reference.select(
            QStringLiteral(
                "select count(*), sum(roztrasy.skutm), sum(roztrasy.m), sum(roztrasy.g), "
                "sum(roztrasy.objem) from rozvoz inner join roztrasy on roztrasy.idrozvoz = rozvoz.klic "
                "where rozvoz.datvyt >= :od and rozvoz.datvyt < :do"),
            range);
        if (!q.next() || q.value(0).toInt() != kRoutes)
            state.SkipWithError("the sum does not count every route");
        // The sum of g is 14,999,950,000, too large for 32 bits, hence toLongLong.
        benchmark::DoNotOptimize(q.value(3).toLongLong());
    }
    state.SetItemsProcessed(state.iterations() * kRoutes);
}
BENCHMARK(BM_PlainSqlSum)->Unit(benchmark::kMillisecond);

void BM_StatisticsFilter(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.dialog->Filter(false);
        benchmark::DoNotOptimize(f.dialog->ListView2->topLevelItemCount());
    }
    // Checked once after the loop: if a run added to the old list instead of refilling it, the
    // count would be a multiple of kRoutes.
    if (f.dialog->ListView2->topLevelItemCount() != kRoutes)
        state.SkipWithError("the list does not show every route");
    state.SetItemsProcessed(state.iterations() * kRoutes);
}
BENCHMARK(BM_StatisticsFilter)->Unit(benchmark::kMillisecond);

} // namespace

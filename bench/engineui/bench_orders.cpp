// The orders window over 50,000 orders beside its reference in the same run: opening the window
// (the query of the typed orders on its own connection, the sort by transport date, the list and
// the first order in the panel) against a plain Qt SQL query that reads the same rows ordered by
// the same date.

#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TObjednavkyForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/win/MessageBox.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kOrders = 50000;

struct Fixture : vx::bench::FirmFixture {
    Fixture()
    {
        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into fa (idinex, datum, datumv, cislo, firma, ulice, obec, psc, "
                                     "hmotnost, jh, g) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kOrders; ++i) {
                // a tenth are documents of an exchange definition, not typed orders
                q.addBindValue(i % 10 == 0 ? 3 : -1);
                const QDate day = QDate(2026, 1, 1).addDays((i * 7919) % 365);
                q.addBindValue(day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
                q.addBindValue(day.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
                q.addBindValue(QStringLiteral("OBJ%1").arg(i, 5, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("Firma %1").arg(i % 997));
                q.addBindValue(QStringLiteral("Hlavní %1").arg(i % 97));
                q.addBindValue(QStringLiteral("Obec %1").arg(i % 613));
                q.addBindValue(QStringLiteral("%1").arg(10000 + (i * 31) % 89999));
                q.addBindValue(double(i % 50) / 4);
                q.addBindValue(QStringLiteral("kg"));
                q.addBindValue((i % 50) * 250);
                q.exec();
            }
        });
    }

    vx::bench::PlainConnection plain{path};
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

void BM_OpenOrdersWindow(benchmark::State& state)
{
    Fixture& f = fixture();
    int rows = 0;
    for (auto _ : state) {
        TObjednavkyForm window(TInOutManager::BuildConnectionString(f.path));
        rows = window.DBGrid1->model()->rowCount();
        benchmark::DoNotOptimize(window.CurrentKey());
    }
    if (rows != kOrders - kOrders / 10)
        state.SkipWithError("the list is not complete");
}
BENCHMARK(BM_OpenOrdersWindow)->Unit(benchmark::kMillisecond);

void BM_PlainOrderedQuery(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.plain);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from fa where idinex=-1 order by datum"));
        std::vector<std::vector<QVariant>> rows;
        const int columns = q.record().count();
        while (q.next()) {
            std::vector<QVariant> row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c)
                row[size_t(c)] = q.value(c);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainOrderedQuery)->Unit(benchmark::kMillisecond);

} // namespace

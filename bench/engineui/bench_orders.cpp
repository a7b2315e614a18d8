// The orders window over 50,000 and 260,000 orders beside its reference in the same run: opening
// the window (the list of the typed orders on its own connection in the order of the transport
// date, the cells of its first screen and the first order in the panel) against a plain Qt SQL
// query that reads the same rows ordered by the same date; medians of five rounds of each in
// turn (path_ms, reference_ms, ratio). The window's time should not grow with the history.

#include "benchfirm.h"

#include "bench/common/MedianRatio.h"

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

constexpr int kScreenRows = 40;

struct Fixture : vx::bench::FirmFixture {
    explicit Fixture(int orders) : Orders(orders)
    {
        vx::bench::FillFirmFile(path, [orders](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into fa (idinex, datum, datumv, cislo, firma, ulice, obec, psc, "
                                     "hmotnost, jh, g) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < orders; ++i) {
                // a tenth are documents of an exchange definition, not typed orders
                q.addBindValue(i % 10 == 0 ? 3 : -1);
                const QDate day = QDate(2016, 1, 1).addDays((i * 7919) % 3650);
                q.addBindValue(day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
                q.addBindValue(day.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
                q.addBindValue(QStringLiteral("OBJ%1").arg(i, 6, 10, QLatin1Char('0')));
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

    const int Orders;
    vx::bench::PlainConnection plain{path};
};

void BM_OpenOrdersWindow(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    int rows = 0, plainRows = 0;
    vx::bench::MedianRatio(
        state,
        [&] {
            TObjednavkyForm window(TInOutManager::BuildConnectionString(f.path));
            QAbstractItemModel* model = window.DBGrid1->model();
            rows = model->rowCount();
            for (int r = 0; r < kScreenRows && r < rows; ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    benchmark::DoNotOptimize(model->index(r, c).data());
            benchmark::DoNotOptimize(window.CurrentKey());
        },
        [&] {
            QSqlQuery q(f.plain);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select * from fa where idinex=-1 order by datum"));
            std::vector<std::vector<QVariant>> read;
            const int columns = q.record().count();
            while (q.next()) {
                std::vector<QVariant> row(static_cast<size_t>(columns));
                for (int c = 0; c < columns; ++c)
                    row[size_t(c)] = q.value(c);
                read.push_back(std::move(row));
            }
            plainRows = int(read.size());
        });
    if (rows != f.Orders - f.Orders / 10 || plainRows != rows)
        state.SkipWithError("the list is not complete");
}
BENCHMARK(BM_OpenOrdersWindow)->Arg(50000)->Arg(260000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

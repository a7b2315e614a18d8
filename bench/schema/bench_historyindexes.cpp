// Three lookups that filter a table of the firm's history, on a firm with one and with ten years
// of it, each against the same statement made to scan its table as it did before the table had
// the index, in the same run: the print dialog's period of a vehicle's planned service actions
// (20 vehicles, 200 service records a vehicle a year), the day view of the vehicle chooser
// (two plans a working day, six routes each) and the list of a source's waiting transfers
// (2,000 processed transfer files a year, 2 KB each). BM_x/Y holds Y years: path_ms and
// reference_ms are medians of five, ratio is theirs.

#include "benchfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TVyberCar.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/printing/reportperiod.h"

#include <QDate>
#include <QDateEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Fills a firm's database with a chosen number of years of service records, transfers and delivery
// plans, then opens the program on it. Each benchmark gets its fixture through Made, which skips
// the run if the program or its connection is not there. It then hands two callables to
// MedianRatio, the program's own lookup and a scanning form of it. The row counts they leave
// behind are checked afterwards, so a lookup that read the wrong rows is reported as an error and
// not as a time.
constexpr int kVehicles = 20;
constexpr int kServicePerVehicleYear = 200;
constexpr int kTransfersPerYear = 2000;
constexpr int kPlansPerDay = 2;
constexpr int kRoutesPerPlan = 6;

QString Stamp(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

struct Fixture : vx::bench::ProgramFirmFixture {
    QDate today;

    explicit Fixture(int years)
    {
        CreateFirm();
        // Fixed at 1 December of the current year, so the amount of data hardly depends on the day
        // of the run. One year of history starts on 1 January of that year, ten years start nine
        // Januaries earlier.
        today = QDate(QDate::currentDate().year(), 12, 1);
        const QDate first(today.year() - years + 1, 1, 1);
        vx::bench::FillFirmFile(firm, [&](QSqlQuery& q) {
            // Three values are bound per row, in the order of the question marks: idklic, servis
            // and datum. The statement stays prepared for the planned rows too.
            q.prepare(
                QStringLiteral("insert into carservis (idklic, car, servis, stav, datum, text1, km, castka) "
                               "values (?, -1, ?, 0, ?, 'Výměna oleje', 1000, 1500)"));
            const int days = int(first.daysTo(today));
            for (int v = 1; v <= kVehicles; ++v)
                for (int n = 0; n < kServicePerVehicleYear * years; ++n) {
                    q.addBindValue(v);
                    q.addBindValue(1);
                    // Spreads a vehicle's records evenly from the first day: with one year of 334
                    // days, record 100 of 200 falls 100 * 334 / 200 = 167 days in. As n stays
                    // below the total, no record reaches today. The product is taken in 64 bits.
                    q.addBindValue(Stamp(first.addDays(qint64(n) * days / (kServicePerVehicleYear * years))));
                    q.exec();
                }
            for (int v = 1; v <= kVehicles; ++v)
                for (int n = 0; n < 3; ++n) { // planned, ahead of today
                    // Three rows a vehicle with servis 0, dated 7, 14 and 21 days after today,
                    // that is 8, 15 and 22 December. They do not grow with the years.
                    q.addBindValue(v);
                    q.addBindValue(0);
                    q.addBindValue(Stamp(today.addDays(7 * (n + 1))));
                    q.exec();
                }
            // Every transfer is written as processed, which is why the waiting list must later
            // come out empty.
            q.prepare(QStringLiteral(
                "insert into prenos (zpracovano, idinex, zapsano, xmlfile) values (1, ?, ?, ?)"));
            const QString xml = QStringLiteral("<Pozadavky>") + QString(2000, QLatin1Char('x')) +
                                QStringLiteral("</Pozadavky>");
            for (int n = 0; n < kTransfersPerYear * years; ++n) {
                // Sources 1, 2 and 3 take turns, so source 2 owns 667 of the 2000 rows of one
                // year.
                q.addBindValue(n % 3 + 1);
                q.addBindValue(Stamp(first.addDays(n * 365 / kTransfersPerYear)));
                q.addBindValue(xml);
                q.exec();
            }
            // A second statement on the same connection, so that q can stay prepared for plans
            // while this one inserts their routes.
            QSqlQuery route(QSqlDatabase::database(QStringLiteral("fill")));
            q.prepare(
                QStringLiteral("insert into rozvoz (klic, nazev, datvyt, datzmen) values (?, ?, ?, ?)"));
            route.prepare(
                QStringLiteral("insert into roztrasy (idrozvoz, name, car, m, timeodjezdu, time1) "
                               "values (?, ?, ?, 0, '1899-12-30 07:00:00', '1899-12-30 05:00:00')"));
            // Plan keys are assigned here and not by the database, so the routes can name their
            // plan in idrozvoz.
            int plan = 0;
            for (QDate day = first; day <= today; day = day.addDays(1)) {
                // Saturday and Sunday get no plans. Each remaining day gets 2 plans with 6 routes
                // each, 12 routes in all.
                if (day.dayOfWeek() > 5)
                    continue;
                for (int p = 0; p < kPlansPerDay; ++p) {
                    ++plan;
                    q.addBindValue(plan);
                    q.addBindValue(QStringLiteral("Rozvoz %1").arg(plan));
                    q.addBindValue(Stamp(day));
                    q.addBindValue(Stamp(day));
                    q.exec();
                    for (int r = 0; r < kRoutesPerPlan; ++r) {
                        route.addBindValue(plan);
                        route.addBindValue(QStringLiteral("Trasa %1").arg(r + 1));
                        route.addBindValue(QStringLiteral("1B%1 3456 Avia").arg(r));
                        route.exec();
                    }
                }
            }
        });
        // Opened only after the filling is done.
        manager = vx::bench::OpenProgram(firm);
    }
};

// A null result means the run has already been marked as skipped, so callers must return at once.
Fixture* Made(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.manager || !vx::masterdata::FirmConnection()) {
        // The temporary string behind c_str() lives until the end of this full expression, long
        // enough for the call.
        state.SkipWithError(f.error.isEmpty() ? "the program did not open" : f.error.toStdString().c_str());
        return nullptr;
    }
    return &f;
}

// Adds SQLite's NOT INDEXED, which forbids using an index on that table. It matches only when the
// table name stands between FROM and WHERE with single spaces, in either letter case; other text
// comes back unchanged.
QString Scanning(QString sql, const QString& table)
{
    return sql.replace(QStringLiteral("FROM ") + table + QStringLiteral(" WHERE"),
                       QStringLiteral("FROM ") + table + QStringLiteral(" NOT INDEXED WHERE"),
                       Qt::CaseInsensitive);
}

void BM_VehiclePeriodAhead(benchmark::State& state)
{
    Fixture* f = Made(state);
    if (!f)
        return;
    // Asks the printing code for its own statement, for vehicle 1 and the fixture's today, so the
    // measurement follows the SQL the program builds.
    const std::optional<vx::printing::TRowsAheadQuery> ahead =
        vx::printing::RowsAheadQuery(0, 16, QStringLiteral("(putovky.idcar=1)"), f->today);
    if (!ahead) {
        state.SkipWithError("no query of the service actions ahead");
        return;
    }
    const QString scanned = Scanning(ahead->Sql, QStringLiteral("carservis"));
    int indexed = 0, scan = 0;
    vx::bench::MedianRatio(
        state, [&] { indexed = vx::bench::FirmRowCount(ahead->Sql, ahead->Params); },
        [&] { scan = vx::bench::FirmRowCount(scanned, ahead->Params); });
    // Each form must give one row. The texts must also differ, because an unchanged statement
    // would be timed against itself and the ratio would mean nothing.
    if (indexed != 1 || scan != 1 || scanned == ahead->Sql)
        state.SkipWithError("the period is not read");
}
BENCHMARK(BM_VehiclePeriodAhead)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VehicleDay(benchmark::State& state)
{
    Fixture* f = Made(state);
    if (!f)
        return;
    TVyberCar dialog;
    // Starts at 30 November and steps back over a weekend, since only working days have plans:
    // from Sunday the 30th it reaches Friday the 28th.
    QDate day = f->today.addDays(-1);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    dialog.DateTimePicker1->setDate(day);
    // Written out by hand because the join stands between the table name and WHERE, where Scanning
    // would find no match. Only rozvoz is barred from its indexes; roztrasy may still use one.
    const QString scanned = QStringLiteral(
        "select roztrasy.name, roztrasy.timeodjezdu, roztrasy.time1 from rozvoz not indexed inner join "
        "roztrasy on roztrasy.idrozvoz = rozvoz.klic where rozvoz.datvyt >= :od and rozvoz.datvyt < :do");
    // A half-open range from midnight to the next midnight, so plans stamped 00:00:00 of the
    // following day stay out.
    const vx::ado::Params params{{QStringLiteral("od"), day.startOfDay()},
                                 {QStringLiteral("do"), day.addDays(1).startOfDay()}};
    int scan = 0;
    vx::bench::MedianRatio(
        state, [&] { dialog.DrawDay(); }, [&] { scan = vx::bench::FirmRowCount(scanned, params); });
    // The chosen day holds 2 * 6 = 12 routes whatever the number of years, and both sides must
    // find them all.
    if (int(dialog.Bars.size()) != kPlansPerDay * kRoutesPerPlan || scan != int(dialog.Bars.size()))
        state.SkipWithError("the day's routes are not read");
}
BENCHMARK(BM_VehicleDay)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WaitingTransfers(benchmark::State& state)
{
    Fixture* f = Made(state);
    if (!f)
        return;
    const QString sql =
        QStringLiteral("select klic from prenos where idinex=:key and zpracovano=0 order by klic");
    // Source 2 has many rows but none waiting, so the lookup has to rule them all out.
    const vx::ado::Params params{{QStringLiteral("key"), 2}};
    // Starting at -1 keeps a callable that never ran from passing as the expected 0 rows.
    int indexed = -1, scan = -1;
    vx::bench::MedianRatio(
        state, [&] { indexed = vx::bench::FirmRowCount(sql, params); },
        [&] { scan = vx::bench::FirmRowCount(Scanning(sql, QStringLiteral("prenos")), params); });
    if (indexed != 0 || scan != 0)
        state.SkipWithError("a transfer waits");
}
BENCHMARK(BM_WaitingTransfers)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

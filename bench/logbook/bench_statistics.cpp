// The log book's statistics of 100 vehicles × 12 months over 100,000 and 1,000,000 trips (four
// fifths of them in the year computed), beside a reference in the same run: the window's
// computation of all the vehicles against one query per table (the trips grouped by vehicle and
// month in SQL, the service records and the vehicles' rows read once) that fills the same
// figures. The medians of five rounds of each and their ratio are the counters; the run fails
// when the reference's table differs from the window's.

#include "benchfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/logbook/statisticsrules.h"
#include "vexmain/masterdata/lookupdataset.h"

#include "platform/ado/Currency.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The vehicles' ids in cars run from 1 to this number and vehicle v has row v - 1 of the
// statistics table, so the fill, the reference and the comparison depend on the same count.
constexpr int kVehicles = 100;

// Writes the firm's file first, then opens the manager's connection on it and only then makes the
// window. The generator's fixed seed keeps the drawn vehicles and kilometres the same from run to
// run.
struct Fixture : vx::bench::FirmFixture {
    explicit Fixture(int Trips) : trips(Trips)
    {
        year = TChildPutovky::StatisticsYear();
        const int kTrips = Trips;
        const int kServiceRecords = Trips / 50;
        // The init capture copies the member into the lambda, which so needs no pointer to the
        // fixture.
        vx::bench::FillFirmFile(path, [year = year, kTrips, kServiceRecords](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into cars (klic, name, spz, vyrazeno, sida, dazn, zapo, hapo, "
                                     "nakladykm) values (?, 'Dodávka', ?, 0, ?, 1500, 4200, 9000, ?)"));
            for (int v = 1; v <= kVehicles; ++v) {
                q.addBindValue(v);
                q.addBindValue(QStringLiteral("%1A%2 %3").arg(v % 9).arg(v % 7).arg(1000 + v));
                // Only sida depends on the vehicle. The other three fees add up to 14700, so
                // vehicle 1 comes to 15737 and vehicle 2 to 15774, and figures stored in a wrong
                // row would not match.
                q.addBindValue(1000 + 37 * v);
                // Every third vehicle has a zero cost per km; vehicle 1 gets 2.51 and vehicle 100
                // gets 3.5.
                q.addBindValue(v % 3 == 0 ? 0.0 : 2.5 + v / 100.0);
                q.exec();
            }
            // Trips of this year and the last, spread over the vehicles and months.
            QRandomGenerator random(84);
            q.prepare(QStringLiteral("insert into putovky (idcar, mesic, rok, rozdil, uznano, phml, phmkc) "
                                     "values (?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kTrips; ++i) {
                // From 5 to 404 km. The uznano bound below takes off at most 4, so it stays at 1
                // or more.
                const int km = 5 + int(random.bounded(400));
                q.addBindValue(1 + int(random.bounded(kVehicles)));
                q.addBindValue(1 + int(random.bounded(12)));
                // Of 100,000 trips 20,000 fall in the year before, which both computations have to
                // leave out.
                q.addBindValue(i % 5 == 0 ? year - 1 : year);
                q.addBindValue(km);
                q.addBindValue(km - int(random.bounded(5)));
                q.addBindValue(km * 0.083);
                q.addBindValue(km * 3.07);
                q.exec();
            }
            q.prepare(QStringLiteral("insert into carservis (idklic, car, servis, stav, datum, castka) "
                                     "values (?, ?, ?, 0, ?, ?)"));
            for (int i = 0; i < kServiceRecords; ++i) {
                q.addBindValue(1 + int(random.bounded(kVehicles)));
                // The zeros here and in servis give rows that the reference's condition (car = -1
                // and servis <> 0) drops: of every 20 records 14 pass it.
                q.addBindValue(i % 10 == 0 ? 0 : -1);
                q.addBindValue(i % 4 == 0 ? 0 : -1);
                // Days stop at 28, so the date is valid in every month.
                q.addBindValue(QDate(year - int(random.bounded(2)), 1 + int(random.bounded(12)),
                                     1 + int(random.bounded(28)))
                                   .toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                q.addBindValue(100 + int(random.bounded(90000)) / 100.0);
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        window = std::make_unique<TChildPutovky>();
    }

    // Declared in the derived struct, so the window is destroyed before the manager it was made
    // on, which belongs to the base.
    std::unique_ptr<TChildPutovky> window;
    int trips = 0;
    int year = 0;
};

// The fixture of the size; one at a time, as the firm's manager is the program's one.
Fixture& fixture(int Trips)
{
    static std::unique_ptr<Fixture> current;
    // Registered before the first fixture is made. The routine frees the last fixture while the
    // application object goes down, not later among the static objects.
    if (!current)
        qAddPostRoutine([] { current.reset(); });
    if (!current || current->trips != Trips) {
        // The old fixture must go first: make_unique alone would build the new one while the old
        // one still lived, and two managers would exist at once.
        current.reset();
        current = std::make_unique<Fixture>(Trips);
    }
    return *current;
}

// One query per table; the figures stored by the same rules.
void FillGrouped(TStatistikaStruc& Table, int Year)
{
    QHash<int, double> fees;
    QHash<int, double> costPerKm;
    {
        TLookupDataSet cars(QStringLiteral("Data11"), QStringLiteral("select * from cars"));
        cars.ForEachRow([&] {
            double sum = 0.0;
            for (const char* column : {"sida", "dazn", "zapo", "hapo"})
                sum += cars.Number(QString::fromLatin1(column));
            fees.insert(cars.Integer(QStringLiteral("klic")), sum);
            costPerKm.insert(cars.Integer(QStringLiteral("klic")), cars.Number(QStringLiteral("nakladykm")));
        });
    }
    // Months stay below 16, so no two pairs share a key: vehicle 7 has 113 to 124 and vehicle 8
    // starts at 129.
    QHash<int, vx::ado::Currency> service; // vehicle * 16 + month
    {
        TLookupDataSet records(QStringLiteral("Servis1"),
                               QStringLiteral("select * from carservis where car = -1 and servis <> 0"));
        records.ForEachRow([&] {
            const QDate date = records.Field(QStringLiteral("datum")).toDateTime().date();
            // The year is tested here and not in the SQL, so the records of other years are read
            // too and skipped.
            if (date.year() != Year)
                return;
            // A missing key starts from an empty Currency, and an amount that does not convert
            // counts as zero. The scaled values are added as they are; the sum becomes a double
            // only when the figures are stored.
            service[records.Integer(QStringLiteral("idklic")) * 16 + date.month()].scaled +=
                vx::ado::toCurrency(records.Field(QStringLiteral("castka")))
                    .value_or(vx::ado::Currency{})
                    .scaled;
        });
    }
    QHash<int, vx::logbook::TMonthTotals> trips;
    {
        TLookupDataSet sums(
            QStringLiteral("Data1"),
            QStringLiteral("select idcar, mesic, sum(rozdil) as r, sum(uznano) as u, sum(phml) as l, "
                           "sum(phmkc) as k from putovky where rok = :rok group by idcar, mesic"),
            {{QStringLiteral("rok"), Year}});
        sums.ForEachRow([&] {
            // The braces fill the totals by position, in the order rozdil, uznano, phml, phmkc.
            // CostPerKm comes from cars and is set in the last loop.
            trips.insert(sums.Integer(QStringLiteral("idcar")) * 16 + sums.Integer(QStringLiteral("mesic")),
                         {sums.Integer(QStringLiteral("r")), sums.Integer(QStringLiteral("u")),
                          sums.Number(QStringLiteral("l")), sums.Number(QStringLiteral("k"))});
        });
    }
    for (int v = 1; v <= kVehicles; ++v) {
        Table.RowName[v - 1] = QString::number(v);
        for (int m = 1; m <= 12; ++m) {
            // A month without trips gives default totals, and it is still stored, since its fees
            // and service costs count without any trip. The value is a copy, so setting CostPerKm
            // leaves the hash alone.
            vx::logbook::TMonthTotals totals = trips.value(v * 16 + m);
            totals.CostPerKm = costPerKm.value(v);
            // The month is passed counted from 1, the row from 0.
            vx::logbook::StoreMonthFigures(Table, m, v - 1, totals, service.value(v * 16 + m).toDouble(),
                                           fees.value(v));
        }
    }
}

// The window's statistics of every vehicle against the grouped reference (state.range(0) trips).
void BM_StatisticsAgainstGrouped(benchmark::State& state)
{
    // The fixture is made before the measurement, so filling the firm is not part of either time.
    Fixture& f = fixture(int(state.range(0)));
    QList<QPair<int, QString>> vehicles;
    for (int v = 1; v <= kVehicles; ++v)
        vehicles.append({v, QString::number(v)});
    auto table = std::make_unique<TStatistikaStruc>();
    vx::bench::MedianRatio(
        state, [&] { f.window->ShowMonthSummaries(vehicles); }, [&] { FillGrouped(*table, f.year); });
    // ShowMonthSummaries leaves its table in the window. Without one, same is false, the loops
    // below are passed over and the run is reported as failed.
    const TStatistikaStruc* computed = f.window->Statistics.get();
    bool same = computed &&
                std::memcmp(computed->RozdilSum, table->RozdilSum, sizeof table->RozdilSum) == 0 &&
                std::memcmp(computed->UznanoSum, table->UznanoSum, sizeof table->UznanoSum) == 0;
    for (int k = 0; k < TStatistikaStruc::FigureCount && same; ++k)
        for (int m = 0; m < 12 && same; ++m)
            for (int v = 0; v < kVehicles && same; ++v)
                same = std::abs(computed->Figures[k][m][v] - table->Figures[k][m][v]) < 1e-6;
    if (!same)
        state.SkipWithError("the figures differ from the window's");
}
// One iteration is enough, as MedianRatio runs its own rounds. Listing each size once also means
// that the fixture is rebuilt only when the size changes.
BENCHMARK(BM_StatisticsAgainstGrouped)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("trips")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

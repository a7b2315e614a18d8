// Two lookups of the log book on a 20-vehicle firm with one and with ten years of trips (3,650
// trips a vehicle a year, every column filled), each against what it cost before, in the same run:
// the odometer reading a new trip of a vehicle starts at (its highest end reading), against the
// read of every column of the vehicle's trips that found it; and the waybills report of a month
// (report kind 6, every vehicle), against the same statement made to scan the trips. BM_x/Y holds
// Y years: path_ms and reference_ms are medians of five, ratio is theirs.

#include "benchfirm.h"
#include "tripsfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/printing/reportquery.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDate>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kVehicles = 20;
constexpr int kTripsPerVehicleYear = 3650;

struct Fixture : vx::bench::ProgramFirmFixture {
    explicit Fixture(int years)
    {
        CreateFirm();
        vx::bench::FillFirmFile(firm, [&](QSqlQuery& q) {
            vx::bench::FillVehicles(q, kVehicles);
            vx::bench::FillTrips(q, kTripsPerVehicleYear * kVehicles * years, kVehicles,
                                 QDate::currentDate().year() - years + 1, years);
        });
        manager = vx::bench::OpenProgram(firm);
    }
};

void BM_LastOdometer(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    TInOutManager* io = f.manager ? f.manager->GetInOutManager() : nullptr;
    if (!io) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    int found = 0, everyTrip = 0;
    vx::bench::MedianRatio(
        state, [&] { found = io->GetLastOdometer(1); },
        [&] {
            everyTrip = 0;
            TLookupDataSet ds(QStringLiteral("Max"),
                              QStringLiteral("select * from putovky where idcar=:idcar"),
                              {{QStringLiteral("idcar"), 1}});
            ds.ForEachRow([&] { everyTrip = std::max(everyTrip, ds.Integer(QStringLiteral("endkm"))); });
        });
    if (found != everyTrip || found <= 10000)
        state.SkipWithError("the readings differ");
    state.counters["reading"] = found;
}
BENCHMARK(BM_LastOdometer)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MonthWaybills(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.manager || !vx::masterdata::FirmConnection()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    vx::printing::TReportInputs in;
    in.From = QDate(QDate::currentDate().year(), 11, 1);
    in.To = QDate(QDate::currentDate().year(), 11, 30);
    const vx::printing::TReportQuery q = vx::printing::ReportQuery(6, in);
    QString scanned = q.Sql;
    scanned.replace(QStringLiteral(" from cars, putovky where"),
                    QStringLiteral(" from cars, putovky not indexed where"));
    int indexed = 0, scan = 0;
    vx::bench::MedianRatio(
        state, [&] { indexed = vx::bench::FirmRowCount(q.Sql, q.Params); },
        [&] { scan = vx::bench::FirmRowCount(scanned, q.Params); });
    if (indexed == 0 || indexed != scan || scanned == q.Sql)
        state.SkipWithError("the month's waybills differ");
    state.counters["trips"] = indexed;
}
BENCHMARK(BM_MonthWaybills)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The odometer reading a new trip of a vehicle starts at (its highest end reading), on a 20-vehicle
// firm with one and with ten years of trips (3,650 trips a vehicle a year, every column filled),
// against the read of every column of the vehicle's trips that found it before, in the same run.
// BM_LastOdometer/Y holds Y years: path_ms and reference_ms are medians of five, ratio is theirs.

#include "benchfirm.h"
#include "tripsfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"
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

} // namespace

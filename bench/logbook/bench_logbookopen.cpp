// The log book over ten years of a 20-vehicle firm (365,000 trips, every column filled) as the
// program runs it, beside its reference in the same run: opening the window (made and created as
// the agenda factory does, shown), then the first vehicle selected (all its 18,250 trips shown),
// then a month of it chosen in the month list; against a plain Qt SQL read of every column of the
// vehicle's trips. Medians of five rounds of each in turn: open_ms, vehicle_ms, month_ms,
// reference_ms; rss_open_kb is what the process holds with the window open beyond what it held
// before (the last round).

#include "benchfirm.h"
#include "tripsfirm.h"

#include "bench/common/MedianRatio.h"
#include "bench/common/ProcessStatus.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/shell/TInOutManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPointer>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kVehicles = 20;
constexpr int kYears = 10;
constexpr int kTrips = 365000;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct Fixture : vx::bench::ProgramFirmFixture {
    Fixture()
    {
        CreateFirm();
        vx::bench::FillFirmFile(firm, [](QSqlQuery& q) {
            vx::bench::FillVehicles(q, kVehicles);
            // the ten years up to this one: the month list filters this year's months
            vx::bench::FillTrips(q, kTrips, kVehicles, QDate::currentDate().year() - kYears + 1, kYears);
        });
        manager = vx::bench::OpenProgram(firm);
        plain = std::make_unique<vx::bench::PlainConnection>(firm);
    }
    std::unique_ptr<vx::bench::PlainConnection> plain;
};

void BM_LogBookOpen(benchmark::State& state)
{
    Fixture& f = vx::bench::SharedFixture<Fixture>();
    std::vector<double> opens, vehicles, months, references;
    int vehicleRows = 0, monthRows = 0, plainRows = 0;
    long held = 0;
    for (auto _ : state)
        for (int round = 0; round < 5; ++round) {
            Settle();
            const long before = vx::bench::StatusKb("VmRSS");
            QPointer<TChildPutovky> window;
            opens.push_back(vx::bench::SecondsOf([&] {
                window = new TChildPutovky;
                window->setWindowTitle(QStringLiteral("Jízdy"));
                window->FormCreate();
                window->show();
                Settle();
            }));
            held = vx::bench::StatusKb("VmRSS") - before;
            vehicles.push_back(vx::bench::SecondsOf([&] {
                QTreeWidgetItem* group = window->GroupNode(vx::logbook::TGroup::Vehicles);
                if (group && group->childCount() > 0)
                    window->SelectNode(group->child(0));
                Settle();
            }));
            vehicleRows = window->TripCount();
            months.push_back(vx::bench::SecondsOf([&] {
                window->ComboBox2->setCurrentIndex(3);
                window->ComboBox2Change();
                Settle();
            }));
            monthRows = window->TripCount();
            window->close();
            Settle();
            if (window)
                state.SkipWithError("the window was not freed");
            references.push_back(vx::bench::SecondsOf([&] {
                plainRows = vx::bench::ReadEveryValue(
                    *f.plain, QStringLiteral("select * from putovky where idcar = 1"));
            }));
        }
    if (vehicleRows != kTrips / kVehicles || plainRows != vehicleRows || monthRows == 0 ||
        monthRows >= vehicleRows)
        state.SkipWithError(
            QStringLiteral("the vehicle's trips are not shown (%1, %2 of the month, %3 read plainly)")
                .arg(vehicleRows)
                .arg(monthRows)
                .arg(plainRows)
                .toStdString()
                .c_str());
    state.counters["open_ms"] = vx::bench::Median(opens) * 1000;
    state.counters["vehicle_ms"] = vx::bench::Median(vehicles) * 1000;
    state.counters["month_ms"] = vx::bench::Median(months) * 1000;
    state.counters["reference_ms"] = vx::bench::Median(references) * 1000;
    state.counters["rss_open_kb"] = double(held);
    state.counters["month_trips"] = monthRows;
}
BENCHMARK(BM_LogBookOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

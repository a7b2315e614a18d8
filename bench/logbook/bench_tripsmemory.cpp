// Memory of the log book over three years of trips of 20 vehicles (72,000 trips, every column
// filled): the log-book window's code run in this process as the program runs it (the window
// made and created as the agenda factory does, shown, a vehicle with all its trips selected,
// then closed and freed). Printed from /proc/self/status: VmRSS before the window, VmHWM (the
// peak, reset after the firm is made), VmRSS with the window open and after it closed; held_kb
// is what the process holds after the close beyond what it held before, per_trip_bytes that over
// the trips of the firm, anon_held_kb the part of it that is no file's pages (RssAnon).

#include "benchfirm.h"
#include "tripsfirm.h"

#include "bench/common/ProcessStatus.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/shell/TInOutManager.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kVehicles = 20;
constexpr int kYears = 3;
constexpr int kTrips = kVehicles * kYears * 12 * 100;

// The peak set back to what the process holds now.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void BM_LogBookMemory(benchmark::State& state)
{
    vx::bench::ProgramFirmFixture fixture;
    fixture.CreateFirm();
    vx::bench::FillFirmFile(fixture.firm, [](QSqlQuery& q) {
        vx::bench::FillVehicles(q, kVehicles);
        vx::bench::FillTrips(q, kTrips, kVehicles, 2024, kYears);
    });
    fixture.manager = vx::bench::OpenProgram(fixture.firm);
    long before = 0, open = 0, peak = 0, after = 0, anonBefore = 0, anonAfter = 0;
    int shown = 0;
    for (auto _ : state) {
        Settle();
        ResetPeak();
        before = vx::bench::StatusKb("VmRSS");
        anonBefore = vx::bench::StatusKb("RssAnon");
        QPointer<TChildPutovky> window = new TChildPutovky;
        window->setWindowTitle(QStringLiteral("Jízdy"));
        window->FormCreate();
        window->show();
        Settle();
        QTreeWidgetItem* vehicles = window->GroupNode(vx::logbook::TGroup::Vehicles);
        if (vehicles && vehicles->childCount() > 0)
            window->SelectNode(vehicles->child(0));
        Settle();
        shown = window->TripCount();
        open = vx::bench::StatusKb("VmRSS");
        window->close();
        Settle();
        if (window)
            state.SkipWithError("the window was not freed");
        after = vx::bench::StatusKb("VmRSS");
        anonAfter = vx::bench::StatusKb("RssAnon");
        peak = vx::bench::StatusKb("VmHWM");
    }
    if (shown != kTrips / kVehicles)
        state.SkipWithError("the vehicle's trips are not all shown");
    state.counters["trips"] = kTrips;
    state.counters["rss_before_kb"] = double(before);
    state.counters["hwm_kb"] = double(peak);
    state.counters["rss_open_kb"] = double(open);
    state.counters["rss_after_close_kb"] = double(after);
    state.counters["held_kb"] = double(after - before);
    state.counters["per_trip_bytes"] = double(after - before) * 1024.0 / kTrips;
    state.counters["anon_held_kb"] = double(anonAfter - anonBefore);
    std::printf("trips %d: VmRSS before %ld kB, VmHWM %ld kB, VmRSS open %ld kB, VmRSS after close %ld kB "
                "(of it anonymous: before %ld kB, after close %ld kB)\n",
                kTrips, before, peak, open, after, anonBefore, anonAfter);
}
BENCHMARK(BM_LogBookMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Loading a municipality file of 73,081 lines: time until the lists and the combo box are ready,
// the peak resident size, and the longest stall of the event loop seen by a 10 ms probe timer.

#include "tests/vexmain/engine/townfile.h"

#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TownLoaderView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

namespace {

class ListView : public TTownLoaderView {
public:
    void SetReadLabel(const QString&) override {}
    void SetFilledLabel(const QString&) override {}
    QString PercentLabel() const override { return percent; }
    void SetPercentLabel(const QString& text) override { percent = text; }
    int ComboCount() const override { return int(items.size()); }
    void AddComboItem(const QString& text) override { items.push_back(text); }
    void ClearCombo() override { items.clear(); }
    QString percent;
    QStringList items;
};

void BM_LoadTownFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    QStringList content;
    for (int i = 0; i < lines; ++i)
        content << vx::test::townLine(i, QStringLiteral("Obec č. %1").arg(i),
                                      QStringLiteral("Okres %1").arg(i % 77),
                                      QStringLiteral("%1%2 01").arg(i % 10).arg(i % 97));
    vx::test::writeTownFile(dir.filePath(QStringLiteral("CR_obce.xml")), content);
    content.clear();

    qint64 longestStallMs = 0;
    for (auto _ : state) {
        TBussinessManager registry;
        ListView view;
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { longestStallMs = std::max(longestStallMs, sinceTick.restart() - 10); });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        probe.start();
        registry.StartLoader(&view, QStringLiteral("CR_obce.xml"), lines, dir.path());
        registry.WaitLoaded();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!registry.Loaded || view.items.size() != lines + 1)
            state.SkipWithError("load incomplete");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["longest_stall_ms"] = double(longestStallMs);
}

BENCHMARK(BM_LoadTownFile)->Arg(73081)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

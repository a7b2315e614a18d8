// Loading a municipality file of 73,081 lines: time until the lists and the combo box are ready,
// the peak resident size, and the longest stall of the event loop seen by a 10 ms probe timer.
// Reference in the same run: the same reading, lists and combo items done in one go on one
// thread; the loader's ratio to it is printed at the end.

#include "tests/vexmain/engine/townfile.h"

#include "platform/text/Cp1250.h"
#include "vexmain/database/TownLoaderView.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TObecIniThead.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Stands in for the window in both benchmarks: combo items go to a plain list and the read and
// filled labels are dropped, so neither time contains the cost of real widgets.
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

// Seconds of the last iteration of each benchmark, kept here because main() prints their ratio
// after both have run.
double loaderSeconds = 0, oneThreadSeconds = 0;

// The last text of line i starts with the digit i % 10, so the lines spread evenly over ten
// leading digits: i = 12 gives "212 01".
QString writeFile(const QTemporaryDir& dir, int lines)
{
    QStringList content;
    for (int i = 0; i < lines; ++i)
        content << vx::test::townLine(i, QStringLiteral("Obec č. %1").arg(i),
                                      QStringLiteral("Okres %1").arg(i % 77),
                                      QStringLiteral("%1%2 01").arg(i % 10).arg(i % 97));
    const QString path = dir.filePath(QStringLiteral("CR_obce.xml"));
    vx::test::writeTownFile(path, content);
    return path;
}

void BM_LoadTownFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    // The path is not needed here, since the loader is given the directory and the file name
    // separately; that name must stay the same as in writeFile.
    writeFile(dir, lines);

    qint64 longestStallMs = 0;
    for (auto _ : state) {
        TBussinessManager registry;
        ListView view;
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(10);
        // A tick that comes 35 ms after the previous one counts as a stall of 25 ms. The maximum
        // is kept over all iterations and starts at 0, so early ticks do not lower it.
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { longestStallMs = std::max(longestStallMs, sinceTick.restart() - 10); });
        QElapsedTimer clock;
        clock.start();
        // Must run before the probe can tick, because restart() needs a timer that has been
        // started.
        sinceTick.start();
        probe.start();
        registry.StartLoader(&view, QStringLiteral("CR_obce.xml"), lines, dir.path());
        registry.WaitLoaded();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        loaderSeconds = double(clock.nsecsElapsed()) / 1e9;
        // One item more than the lines: the combo box also holds a blank entry, as the reference
        // adds explicitly.
        if (!registry.Loaded || view.items.size() != lines + 1)
            state.SkipWithError("load incomplete");
    }
    // ru_maxrss is the highest value of the whole process so far, in kilobytes on Linux. The
    // loader is registered before the reference, so in the usual order the reference's memory is
    // not in it.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["longest_stall_ms"] = double(longestStallMs);
}

BENCHMARK(BM_LoadTownFile)->Arg(73081)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same work in one go: every line read, parsed and listed, then every label added.
void BM_OneThreadReference(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    const QString path = writeFile(dir, lines);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TTownLists lists;
        ListView view;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        int read = 0;
        while (!file.atEnd()) {
            // The length is capped, so a line longer than the cap would come back in pieces, each
            // parsed as a line of its own.
            QByteArray bytes = file.readLine(TObecIniThead::MaxLineLength + 1);
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            auto town = std::make_unique<TObec>();
            if (TObecIniThead::ParseLine(vx::text::fromCp1250(bytes), *town)) {
                // Only parsed lines take a number, so ids run from 0 without gaps; a rejected town
                // is freed at the end of the pass.
                town->id = read++;
                const QString key = QString::number(town->id);
                lists.Lists[0].Add(town.get(), key);
                // List 0 takes every town and lists 1 to 10 take them by the first digit of PSC:
                // '7' goes to list 8. A town with an empty PSC, or one not starting with a digit,
                // is in list 0 only.
                if (!town->PSC.isEmpty() && town->PSC[0].isDigit())
                    lists.Lists[1 + std::size_t(town->PSC[0].unicode() - '0')].Add(town.get(), key);
                // Comes last because the lists were given the raw pointer, and town is empty after
                // the move. Towns then keeps the objects alive.
                lists.Towns.push_back(std::move(town));
            }
            view.SetPercentLabel(QString::number(std::min<qint64>(100, qint64(read) * 100 / lines)));
        }
        // The blank entry goes in first, which is why the percentage below is taken from
        // ComboCount() - 1.
        view.AddComboItem(QString());
        for (const TObec* town : lists.Lists[0].Items()) {
            view.AddComboItem(town->Label());
            view.SetPercentLabel(
                QString::number(std::min<qint64>(100, qint64(view.ComboCount() - 1) * 100 / lines)));
        }
        oneThreadSeconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(oneThreadSeconds);
        if (view.items.size() != lines + 1)
            state.SkipWithError("load incomplete");
    }
}
BENCHMARK(BM_OneThreadReference)->Arg(73081)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Stays 0 when a filter leaves the reference out, and then there is nothing to divide by.
    if (oneThreadSeconds > 0)
        std::printf("loader %.3f s against %.3f s in one go on one thread, ratio %.2f\n", loaderSeconds,
                    oneThreadSeconds, loaderSeconds / oneThreadSeconds);
    benchmark::Shutdown();
    return 0;
}

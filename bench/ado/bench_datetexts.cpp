// Date-time texts read as the fields take them (local date-times of the zone the program kept
// loaded) against the same dates and times made as UTC date-times, which need no zone: 10,000
// and 100,000 distinct texts, the medians of five rounds and their ratio as counters.

#include "bench/common/MedianRatio.h"

#include "platform/ado/RecordsetField.h"

#include <QDateTime>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

void BM_DateTextsAgainstUtc(benchmark::State& state)
{
    const int count = int(state.range(0));
    QStringList texts;
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime t = start.addSecs(qint64(i) * 617);
        texts << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    qint64 sum = 0;
    vx::bench::MedianRatio(
        state,
        [&] {
            for (const QString& text : texts)
                sum += vx::ado::parseDateTimeText(text).toMSecsSinceEpoch();
        },
        [&] {
            for (const QString& text : texts) {
                const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
                const QTime time(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
                sum += QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
            }
        });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DateTextsAgainstUtc)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("texts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

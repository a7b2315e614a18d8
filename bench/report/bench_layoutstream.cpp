// Reading and writing a layout of 2,000 components (bands with texts, data-bound texts and
// shapes, each with bounds, zoom-free sizes, fonts and frames) against a plain copy of the
// file's bytes, in the same run; the ratios are printed at the end.
#include "bench/common/RatioReporter.h"
#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace vx::report;

namespace {

// Builds one layout in memory, encodes it to bytes and times three things over those bytes:
// copying them, decoding them into a form, and encoding a form back. The bytes are made once, on
// first use, and shared by all three benchmarks, so their times refer to the same input. The
// reporter collects the times while the benchmarks run, and the main function looks them up by
// benchmark name afterwards to print the ratios.
constexpr int Bands = 200; // each with 9 elements: 2,000 components with the bands

const QByteArray& layoutBytes()
{
    // The static is initialised by the lambda on the first call only. The benchmarks first call
    // this ahead of their loops, so building the layout is not part of their times.
    static const QByteArray bytes = [] {
        LayoutForm form("TSestava", QStringLiteral("Mereni"));
        auto* report = form.Create<TQuickRep>(&form);
        auto* table = form.Create<TADOTable>(nullptr, QStringLiteral("ADOTable1"));
        table->SetTableName(QStringLiteral("fapol"));
        report->SetDataSet(table);
        TFont font;
        font.Name = QStringLiteral("Arial");
        font.Charset = 238;
        font.SetSize(9);
        for (int b = 0; b < Bands; ++b) {
            auto* band = form.Create<TQRSubDetail>(report, QStringLiteral("Pas%1").arg(b));
            band->SetPixelBounds(QRect(38, 38 + 24 * b, 718, 24));
            band->SetDataSet(table);
            TQRFrame frame;
            frame.DrawBottom = true;
            band->SetFrame(frame);
            for (int e = 0; e < 9; ++e) {
                // Nine elements sit side by side in steps of 78 pixels; the last starts at 10 + 78
                // * 8 = 634 and ends at 704, inside the band's width of 718.
                const QRect bounds(10 + 78 * e, 4, 70, 16);
                const QString name = QStringLiteral("P%1E%2").arg(b).arg(e);
                // Each band gets four labels (e = 0 to 3), three data-bound texts (4 to 6) and two
                // shapes (7 and 8).
                if (e < 4) {
                    auto* label = form.Create<TQRLabel>(band, name);
                    label->SetPixelBounds(bounds);
                    label->SetCaption(QStringLiteral("Popis číslo %1").arg(e));
                    label->SetFont(font);
                    label->SetTransparent(true);
                } else if (e < 7) {
                    auto* text = form.Create<TQRDBText>(band, name);
                    text->SetPixelBounds(bounds);
                    text->SetDataSet(table);
                    text->SetDataField(QStringLiteral("hmotnost"));
                    text->SetMask(QStringLiteral("#,##0.00"));
                    text->SetAlignment(taRightJustify);
                } else {
                    auto* shape = form.Create<TQRShape>(band, name);
                    shape->SetPixelBounds(bounds);
                    shape->SetShape(qrsRectangle);
                    shape->SetPen(TPen{clNavy, psSolid, 1});
                }
            }
        }
        return encodeResource(form.ToRecord());
    }();
    return bytes;
}

void BM_PlainCopy(benchmark::State& state)
{
    const QByteArray& bytes = layoutBytes();
    for (auto _ : state) {
        // Left uninitialised so that the time holds the allocation and one pass over the memory,
        // without a fill before it.
        QByteArray copy(bytes.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), bytes.constData(), std::size_t(bytes.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_ReadLayout(benchmark::State& state)
{
    const QByteArray& bytes = layoutBytes();
    for (auto _ : state) {
        QString error;
        // Decoding is repeated in each pass, so its record can be moved into the form instead of
        // copied. The form is destroyed at the end of the pass, which puts its teardown into the
        // time too.
        auto form = LayoutForm::FromRecord(std::move(*decodeResource(bytes, &error)));
        benchmark::DoNotOptimize(form.get());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMicrosecond);

void BM_WriteLayout(benchmark::State& state)
{
    QString error;
    // Decoded once before the loop; the loop then times only turning the form into a record and
    // encoding that.
    auto form = LayoutForm::FromRecord(*decodeResource(layoutBytes(), &error));
    for (auto _ : state) {
        const QByteArray written = encodeResource(form->ToRecord());
        benchmark::DoNotOptimize(written.constData());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * layoutBytes().size());
}
BENCHMARK(BM_WriteLayout)->Unit(benchmark::kMicrosecond);

// Prints nothing unless both times are positive, which also keeps the division valid. With 500 us
// against 2 us the ratio reads 250. The "us" is fixed text and has to match the unit the
// benchmarks are registered with.
void printRatio(const vx::bench::RatioReporter& reporter, const char* what, const std::string& ours)
{
    const double a = reporter.Time(ours), b = reporter.Time("BM_PlainCopy");
    if (a > 0 && b > 0)
        std::printf("%s of %lld bytes: %.1f us against %.2f us for a plain copy, ratio %.0f\n", what,
                    static_cast<long long>(layoutBytes().size()), a, b, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must equal the benchmark functions' names, since the times are looked up by them;
    // renaming a function means changing its string here.
    printRatio(reporter, "reading a layout of 2,000 components", "BM_ReadLayout");
    printRatio(reporter, "writing it", "BM_WriteLayout");
    benchmark::Shutdown();
    return 0;
}

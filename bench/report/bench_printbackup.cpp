// A print backup of 500 list pages (three texts a row, 50 rows, frame lines and a footer a page,
// a picture on the first page) loaded from its file, against saving it, in the same run. The
// ratio is printed at the end.
#include "bench/common/RatioReporter.h"
#include "platform/report/engine/ReportBackup.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vx::report;

namespace {

// Generates a job of list pages in memory, then times writing it to a backup file and reading it
// back. The job and the file path are function statics, so both benchmarks work on the same pages
// and the same file. Loading writes the file itself before its loop and compares the result with
// the source afterwards, so it does not depend on the saving benchmark having run. The ratio comes
// from the reporter once both are done.
constexpr int Pages = 500;

ReportJob& job()
{
    static ReportJob j(QStringLiteral("Seznam dokladů"));
    // A job that already has pages is returned as it is, so the pages are generated on the first
    // call only.
    if (j.PageCount() > 0)
        return j;
    QByteArray picture;
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(QColor(170, 210, 150));
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    for (int p = 0; p < Pages; ++p) {
        ReportPage page;
        for (int row = 0; row < 50; ++row) {
            // Rows are 50 units apart: the first starts at 150, the last at 150 + 49 * 50 = 2600,
            // which leaves the footer at 2800 clear.
            const double top = 150 + row * 50.0;
            for (int column = 0; column < 3; ++column) {
                PageItem text;
                text.Rect = QRectF(100 + column * 400.0, top, 380, 45);
                text.Clip = text.Rect;
                // Numbers run on across pages: page index 2, row 3 gives 103, shown as F00103. The
                // last is 499 * 50 + 49 = 24999, so five digits suffice. The day stays within 1 to
                // 28, valid in any month.
                text.Text = column == 0   ? QStringLiteral("F%1").arg(p * 50 + row, 5, 10, QLatin1Char('0'))
                            : column == 1 ? QStringLiteral("%1.3.2003").arg(1 + row % 28)
                                          : QStringLiteral("%1 500,50").arg(row + 1);
                text.Font = ItemFont{QStringLiteral("Liberation Sans"), 10};
                text.Alignment = column == 2 ? taRightJustify : taLeftJustify;
                page.Items.push_back(text);
            }
            PageItem line;
            line.Kind = PageItemKind::Line;
            // The line lies 48 below the row's top, between the end of its texts at 45 and the
            // next row at 50.
            line.Line = QLineF(100, top + 48, 1300, top + 48);
            line.Pen.Width = 2.6;
            page.Items.push_back(line);
        }
        PageItem footer;
        footer.Rect = QRectF(100, 2800, 900, 45);
        footer.Clip = footer.Rect;
        footer.Text = QStringLiteral("Vytištěno programem Vexlor");
        page.Items.push_back(footer);
        if (p == 0) {
            PageItem image;
            image.Kind = PageItemKind::Image;
            image.Rect = QRectF(1400, 100, 500, 250);
            image.Image = picture;
            page.Items.push_back(image);
        }
        j.AddPage(std::move(page));
    }
    // Comes after the last page has been added; later calls get the finished job.
    j.Finish();
    return j;
}

const QString& backupPath()
{
    // The folder has to live as long as the path into it, so it is static as well; it is removed
    // when the program ends.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("seznam.tzv"));
    return path;
}

void BM_SaveBackup(benchmark::State& state)
{
    const ReportJob& pages = job();
    for (auto _ : state) {
        if (!SavePrintBackup(pages, backupPath())) {
            state.SkipWithError("the backup cannot be written");
            return;
        }
    }
    state.SetItemsProcessed(qint64(state.iterations()) * Pages);
}
BENCHMARK(BM_SaveBackup)->Unit(benchmark::kMillisecond);

void BM_LoadBackup(benchmark::State& state)
{
    if (!SavePrintBackup(job(), backupPath())) {
        state.SkipWithError("the backup cannot be written");
        return;
    }
    // One job takes every load, so a load that added to the old pages instead of replacing them
    // would show in the comparison below.
    ReportJob loaded;
    for (auto _ : state) {
        if (!LoadPrintBackup(loaded, backupPath())) {
            state.SkipWithError("the backup cannot be read");
            return;
        }
    }
    // Compared once, after the timing, so that a fast but wrong load is reported as an error and
    // not as a good result.
    if (loaded.Pages() != job().Pages())
        state.SkipWithError("the loaded pages differ");
    state.SetItemsProcessed(qint64(state.iterations()) * Pages);
}
BENCHMARK(BM_LoadBackup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double load = reporter.Time("BM_LoadBackup"), save = reporter.Time("BM_SaveBackup");
    if (load > 0 && save > 0)
        std::printf("a print backup of %d pages: loading %.1f ms against saving %.1f ms, ratio %.2f\n", Pages,
                    load, save, load / save);
    benchmark::Shutdown();
    return 0;
}

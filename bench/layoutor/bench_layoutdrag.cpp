// Dragging an element in a layout of 500 elements (10 bands of 49 texts, data-bound texts and
// shapes, with the report and its bands registered): one pointer move handled by the editor's
// main window, with the repaints it causes, against repainting the moved element alone; the
// counter repaint_ratio is the move's time over the repaint's, timed alternately in the same run.
#include "layoutor/THlavniForm.h"
#include "layoutor/TSestava.h"
#include "layoutor/designsurface.h"

#include "platform/report/Bands.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/win/MessageBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vx::report;

namespace {

constexpr int Bands = 10;
constexpr int PerBand = 49;

void BM_MoveAgainstRepaint(benchmark::State& state)
{
    vx::win::ScriptedAnswerer answers;
    THlavniForm form;
    form.show();
    if (!form.NewLayout(QString())) {
        state.SkipWithError("no layout");
        return;
    }
    LayoutForm* layout = form.State.CurrentLayout;
    TQuickRep* report = form.State.CurrentReport;
    TSestava* window = form.CurrentLayoutWindow();
    TReportControl* moved = nullptr;
    for (int b = 0; b < Bands; ++b) {
        auto* band = layout->Create<TQRBand>(report, QStringLiteral("Pas%1").arg(b));
        band->SetPixelBounds(QRect(38, 38 + 60 * b, 718, 60));
        form.RegisterElement(band);
        for (int e = 0; e < PerBand; ++e) {
            const QRect bounds(4 + 14 * e, 6 + 4 * (e % 7), 70, 16);
            TReportControl* element = nullptr;
            if (e % 3 == 0) {
                auto* label = layout->Create<TQRLabel>(band);
                label->SetCaption(QStringLiteral("Popis %1").arg(e));
                element = label;
            } else if (e % 3 == 1) {
                element = layout->Create<TQRDBText>(band);
            } else {
                element = layout->Create<TQRShape>(band);
            }
            element->SetPixelBounds(bounds);
            form.RegisterElement(element);
            if (b == Bands / 2 && e == PerBand / 2)
                moved = element;
        }
    }
    window->SyncWidgets();
    QCoreApplication::processEvents();
    QWidget* widget = window->FindWidget(moved);
    const QPoint grab = widget->mapToGlobal(QPoint(3, 3));
    form.MouseMoveAt(grab.x(), grab.y());
    form.MouseDownAt(grab.x(), grab.y());
    if (form.SelectedElement != widget || form.Elements.Count() < Bands * PerBand) {
        state.SkipWithError("the element is not selected");
        return;
    }
    QCoreApplication::processEvents();

    double moveSeconds = 0, repaintSeconds = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that the element stays inside its band.
        const int dx = (step++ % 2 == 0) ? 1 : -1;
        const auto t0 = std::chrono::steady_clock::now();
        form.MouseMoveAt(grab.x() + (dx > 0 ? 1 : 0), grab.y());
        QCoreApplication::processEvents();
        moveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        widget->repaint();
        repaintSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.ResumeTiming();
    }
    form.MouseUpAt(grab.x(), grab.y());
    if (!answers.calls().empty())
        state.SkipWithError("a message box came up");
    if (repaintSeconds > 0)
        state.counters["repaint_ratio"] = moveSeconds / repaintSeconds;
}
BENCHMARK(BM_MoveAgainstRepaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

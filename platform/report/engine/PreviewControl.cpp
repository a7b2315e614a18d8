/*
 * Shows one page of a job in a scroll area whose widget, a Sheet, paints the paper, its shadow and
 * a cached picture of the page. A change of page, zoom or job ends in Relayout, which sizes the
 * sheet from PaperPixels and the zoom and drops the cache; the next paint event renders it again.
 * The job's signals use the same path, except that a finished job only drops the cache.
 */
#include "platform/report/engine/PreviewControl.h"

#include "platform/report/engine/ReportPainter.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vx::report {

namespace {

// The ground around the paper, in pixels.
constexpr int PaperMargin = 12;
constexpr int ShadowOffset = 3;

} // namespace

// The paper with the page drawn on it; the drawing is kept until the page or the zoom changes.
class PreviewControl::Sheet : public QWidget {
public:
    explicit Sheet(PreviewControl& control) : QWidget(&control), control_(control) {}

    void Invalidate()
    {
        cache_ = QImage();
        update();
    }

    // The paper's size in pixels at the control's zoom.
    QSize PaperSize() const
    {
        // An A4 paper at 96 dpi is about 793.7 by 1122.5 pixels, so zoom 50 gives 397 by 561; the
        // floor of 1 keeps the image from being empty.
        const QSizeF paper = control_.PaperPixels() * control_.Zoom() / 100.0;
        return QSize(std::max(1, int(std::lround(paper.width()))),
                     std::max(1, int(std::lround(paper.height()))));
    }

    QImage Render() const
    {
        const ReportPage* page = control_.CurrentPage();
        if (!page)
            return QImage();
        const qreal ratio = devicePixelRatioF();
        // The image counts device pixels while the painter works in logical ones: at ratio 2 a
        // paper of 794 by 1123 gets 1588 by 2246.
        QImage image(PaperSize() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        PaintPage(painter, *page, QRectF(QPointF(0, 0), QSizeF(PaperSize())));
        return image;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect paper(QPoint(PaperMargin, PaperMargin), PaperSize());
        painter.fillRect(paper.translated(ShadowOffset, ShadowOffset), QColor(64, 64, 64));
        if (!control_.CurrentPage()) {
            painter.fillRect(paper, Qt::white);
            return;
        }
        if (cache_.isNull() || cache_.devicePixelRatio() != devicePixelRatioF())
            cache_ = Render();
        painter.drawImage(paper.topLeft(), cache_);
        painter.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges one pixel further out, hence the 1
        // taken off.
        painter.drawRect(paper.adjusted(0, 0, -1, -1));
        Q_UNUSED(event);
    }

private:
    PreviewControl& control_;
    QImage cache_;
};

PreviewControl::PreviewControl(QWidget* parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidgetResizable(false);
    sheet_ = new Sheet(*this);
    setWidget(sheet_);
    Relayout();
}

PreviewControl::~PreviewControl() = default;

void PreviewControl::SetJob(ReportJob* job)
{
    // The old job must be cut off first, or its signals would go on changing a control that shows
    // another job.
    disconnect(added_);
    disconnect(reset_);
    disconnect(finished_);
    job_ = job;
    if (job) {
        added_ = connect(job, &ReportJob::PageAdded, this, &PreviewControl::JobPageAdded);
        reset_ = connect(job, &ReportJob::PagesReset, this, &PreviewControl::JobPagesReset);
        // The finished job has its page count in place: the page shown is drawn again.
        finished_ = connect(job, &ReportJob::Finished, sheet_, [this] { sheet_->Invalidate(); });
    }
    pageNumber_ = 1;
    Relayout();
}

void PreviewControl::SetPageNumber(int number)
{
    // Without pages the upper bound is still 1, as clamp needs a range that is not reversed.
    number = std::clamp(number, 1, std::max(1, PageCount()));
    if (number == pageNumber_)
        return;
    pageNumber_ = number;
    Relayout();
    verticalScrollBar()->setValue(0);
}

void PreviewControl::SetZoom(int percent)
{
    percent = std::clamp(percent, MinimumZoom, MaximumZoom);
    if (percent == zoom_)
        return;
    zoom_ = percent;
    Relayout();
}

void PreviewControl::ZoomToFit()
{
    const QSizeF paper = PaperPixels();
    const QSize room =
        viewport()->size() - QSize(2 * PaperMargin + ShadowOffset, 2 * PaperMargin + ShadowOffset);
    // The tighter direction decides, rounded down so the paper does not outgrow the room. For A4
    // at 96 dpi a viewport of 1000 by 800 leaves 973 by 773, so the height gives zoom 68.
    SetZoom(int(std::floor(100.0 * std::min(room.width() / paper.width(), room.height() / paper.height()))));
}

void PreviewControl::ZoomToWidth()
{
    const QSizeF paper = PaperPixels();
    // The vertical scroll bar that a page taller than the control needs takes its width.
    const int room = viewport()->width() +
                     (verticalScrollBar()->isVisible() ? 0 : -verticalScrollBar()->sizeHint().width()) -
                     (2 * PaperMargin + ShadowOffset);
    // With a hidden scroll bar 17 pixels wide, a viewport of 1000 leaves 956, which for A4 at 96
    // dpi gives zoom 120; with the bar shown the viewport is already 983 and the result is the
    // same.
    SetZoom(int(std::floor(100.0 * room / paper.width())));
}

QImage PreviewControl::PageImage() const
{
    return sheet_->Render();
}

void PreviewControl::JobPageAdded(int pageCount)
{
    // The page shown came only now (the first page of a job being generated).
    if (pageCount == pageNumber_)
        Relayout();
    emit PageAvailable(pageCount);
}

void PreviewControl::JobPagesReset()
{
    // From page 5, a replacement by three pages leads to page 3, and the loss of all pages to page
    // 1.
    pageNumber_ = std::clamp(pageNumber_, 1, std::max(1, PageCount()));
    Relayout();
    emit PagesReset();
}

const ReportPage* PreviewControl::CurrentPage() const
{
    // The QPointer turns null when the job is destroyed, so that case counts as no page too.
    if (!job_ || pageNumber_ < 1 || pageNumber_ > job_->PageCount())
        return nullptr;
    return &job_->Page(pageNumber_ - 1);
}

QSizeF PreviewControl::PaperPixels() const
{
    const ReportPage* page = CurrentPage();
    const QSizeF size = page ? page->Size : ReportPage().Size;
    return QSizeF(size.width() / 254.0 * logicalDpiX(), size.height() / 254.0 * logicalDpiY());
}

void PreviewControl::Relayout()
{
    const QSize paper = sheet_->PaperSize();
    sheet_->resize(paper + QSize(2 * PaperMargin + ShadowOffset, 2 * PaperMargin + ShadowOffset));
    // Needed even when the size stays the same, since another page of equal size would otherwise
    // show the old picture.
    sheet_->Invalidate();
}

} // namespace vx::report

#include "platform/report/engine/ReportPainter.h"

#include "platform/file/SaveFile.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportText.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <cmath>
#include <deque>
#include <optional>

namespace vx::report {

Qt::PenStyle qtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    case psSolid:
    case psInsideFrame:
        break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle qtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

namespace {

// Pictures larger than this are not decoded.
constexpr int MaximumPictureSide = 20000;

QPen qtPen(const ItemPen& pen, double scale)
{
    if (pen.Style == psClear || !pen.Color.isValid())
        return QPen(Qt::NoPen);
    QPen p(pen.Color);
    p.setWidthF(pen.Width * scale);
    p.setStyle(qtPenStyle(pen.Style));
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// Hatches keep the spacing they have on the screen, whatever the device's resolution.
QBrush qtBrush(const ItemBrush& brush, double scale)
{
    if (brush.Style == bsClear || !brush.Color.isValid())
        return QBrush(Qt::NoBrush);
    QBrush b(brush.Color, qtBrushStyle(brush.Style));
    const double pixel = PixelsToTenthsMm(1) * scale;
    b.setTransform(QTransform::fromScale(pixel, pixel));
    return b;
}

QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaximumPictureSide || size.height() > MaximumPictureSide)
        return QImage();
    return reader.read();
}

// Where a line of that width starts in its box.
double lineLeft(const QRectF& box, double width, int align)
{
    return align == Qt::AlignRight     ? box.right() - width
           : align == Qt::AlignHCenter ? box.center().x() - width / 2
                                       : box.left();
}

struct VisibleText {
    QString Text;
    QRectF Box;
    int Align = Qt::AlignLeft;
    // Too little of the line's height shows to read it: its strokes are drawn as shapes.
    bool Outline = false;
};

// The characters of a line that reach into the clip, and where they stand: what is clipped
// away is not written, so that the document holds only the text that shows. A line cut at the
// top or bottom of the clip stays text while the middle of its small letters shows; with less
// of it showing the document holds its visible strokes but no text.
// knownWidth, when not below 0, is the line's width on the device as measured before.
VisibleText VisiblePart(const QPainter& painter, const QString& text, const QRectF& box, const QRectF& clip,
                        int align, double knownWidth)
{
    const bool rowShows = clip.top() < box.bottom() && clip.bottom() > box.top() && clip.width() > 0;
    if (!rowShows || text.isEmpty())
        return {};
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double middle = box.top() + metrics.ascent() - metrics.xHeight() / 2;
    if (middle < clip.top() || middle >= clip.bottom())
        return {text, box, align, true};
    // A short text in a box inside the clip shows whole: no need to measure it.
    if (clip.left() <= box.left() && box.right() <= clip.right() &&
        double(text.size()) * metrics.maxWidth() <= box.width())
        return {text, box, align};
    // A line that starts at its box's left edge takes the width as measured before: the width
    // decides only whether each character's span is looked for.
    const double width =
        align == Qt::AlignLeft && knownWidth >= 0 ? knownWidth : metrics.horizontalAdvance(text);
    const double left = lineLeft(box, width, align);
    if (left >= clip.left() && left + width <= clip.right())
        return {text, box, align};
    // Each character's span from the start of the line, by grapheme clusters: from the advance
    // of the text before it to the advance of the text up to its end. The spans follow each
    // other along the line, so the ones that reach into the clip are one run, found by halving.
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    while (bounds.back() < text.size()) {
        const qsizetype end = graphemes.toNextBoundary();
        bounds.push_back(end < 0 ? text.size() : end);
    }
    std::vector<double> xs(bounds.size(), std::nan(""));
    const auto x = [&](size_t k) {
        if (std::isnan(xs[k]))
            xs[k] = left + metrics.horizontalAdvance(text.left(bounds[k]));
        return xs[k];
    };
    const size_t clusters = bounds.size() - 1;
    // The first cluster that ends past the clip's left edge, and the first that starts at or
    // past its right edge.
    const auto firstWhere = [&](auto holds) {
        size_t lo = 0, hi = clusters;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const auto reachesIn = [&](size_t k) { return x(k + 1) > clip.left(); };
    const size_t from = reachesIn(0) ? 0 : firstWhere(reachesIn);
    const size_t past = firstWhere([&](size_t k) { return x(k) >= clip.right(); });
    if (from >= past)
        return {};
    const double fromX = x(from);
    return {text.mid(bounds[from], bounds[past] - bounds[from]),
            QRectF(fromX, box.top(), box.right() + width - fromX, box.height()), Qt::AlignLeft};
}

// The line's glyphs filled as shapes where drawText would put them.
void drawOutline(QPainter& painter, const VisibleText& shown, const QColor& color)
{
    const QFont font(painter.font(), painter.device());
    const QFontMetricsF metrics(font, painter.device());
    QPainterPath path;
    path.addText(QPointF(lineLeft(shown.Box, metrics.horizontalAdvance(shown.Text), shown.Align),
                         shown.Box.top() + metrics.ascent()),
                 font, shown.Text);
    painter.fillPath(path, color);
}

} // namespace

QPageLayout PaperLayout(const QSizeF& size)
{
    const double w = size.width() / 10, h = size.height() / 10; // millimetres
    if (w > h)
        return QPageLayout(QPageSize(QSizeF(h, w), QPageSize::Millimeter), QPageLayout::Landscape,
                           QMarginsF());
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

void PaintPage(QPainter& painter, const ReportPage& page, const QRectF& target)
{
    if (page.Size.width() <= 0 || page.Size.height() <= 0)
        return;
    const double sx = target.width() / page.Size.width();
    const double sy = target.height() / page.Size.height();
    auto mapRect = [&](const QRectF& r) {
        return QRectF(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx,
                      r.height() * sy);
    };
    auto mapPoint = [&](const QPointF& p) {
        return QPointF(target.left() + p.x() * sx, target.top() + p.y() * sy);
    };
    // A point size that gives the text its size in tenths of a millimetre at this scale.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The page's fonts as drawn here, each with its measures on the device, and whether texts
    // measure there as at the print resolution, scaled (as in a PDF file; a screen may round
    // each character's advance to its pixels).
    struct DrawnFont {
        ItemFont Item;
        QFont Font;
        double Ascent, Descent;
        bool PrintedWidths;
    };
    std::deque<DrawnFont> fonts;
    const auto drawnFont = [&](const ItemFont& f) -> const DrawnFont& {
        for (const DrawnFont& d : fonts)
            if (d.Item == f)
                return d;
        const QFont font = ToQFont(f, f.PointSize * 254.0 / 72.0 * sy * 72.0 / dpi);
        const QFontMetricsF m(font, painter.device());
        static const QString sample = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy, 0123456789");
        const double scaled = PrintedTextWidth(f, sample) * sy;
        const bool printedWidths = std::abs(m.horizontalAdvance(sample) - scaled) <= scaled * 1e-6;
        return fonts.emplace_back(DrawnFont{f, font, m.ascent(), m.descent(), printedWidths});
    };
    // The painter's font and pen as texts drawn without a state of their own left them; none
    // once another item has set the pen.
    const DrawnFont* textFont = nullptr;
    std::optional<QColor> textPen;
    painter.save();
    for (const PageItem& item : page.Items) {
        switch (item.Kind) {
        case PageItemKind::Text: {
            const int align = item.Alignment == taRightJustify ? Qt::AlignRight
                              : item.Alignment == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
            const QRectF box = mapRect(item.Rect);
            const QRectF clip = mapRect(item.Clip);
            const DrawnFont& font = drawnFont(item.Font);
            // A line of a known width whose strokes all lie inside its clip is drawn as it
            // is: no clip, no measure.
            const bool knownWidth = item.Width >= 0 && font.PrintedWidths;
            if (knownWidth && !item.Text.isEmpty()) {
                const std::optional<TextInk> ink = TextInkOf(item.Font, item.Text);
                const double width = item.Width * sy;
                const QPointF at(lineLeft(box, width, align), box.top() + font.Ascent);
                const double below =
                    std::max(ink ? ink->Below * sy : 0.0, item.Font.Underline ? font.Descent : 0.0);
                if (ink && at.x() - ink->Before * sy >= clip.left() &&
                    at.x() + width + ink->After * sy <= clip.right() &&
                    at.y() - ink->Above * sy >= clip.top() && at.y() + below <= clip.bottom()) {
                    if (textFont != &font) {
                        painter.setFont(font.Font);
                        textFont = &font;
                    }
                    if (textPen != item.Color) {
                        painter.setPen(item.Color);
                        textPen = item.Color;
                    }
                    painter.drawText(at, item.Text);
                    break;
                }
            }
            painter.save();
            painter.setClipRect(clip, Qt::IntersectClip);
            painter.setFont(font.Font);
            painter.setPen(item.Color);
            const VisibleText shown =
                VisiblePart(painter, item.Text, box, clip, align, knownWidth ? item.Width * sy : -1);
            if (shown.Outline)
                drawOutline(painter, shown, item.Color);
            else if (!shown.Text.isEmpty())
                painter.drawText(shown.Box,
                                 shown.Align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                                 shown.Text);
            painter.restore();
            break;
        }
        case PageItemKind::Line:
            textPen.reset();
            painter.setPen(qtPen(item.Pen, sy));
            painter.drawLine(mapPoint(item.Line.p1()), mapPoint(item.Line.p2()));
            break;
        case PageItemKind::Rectangle:
        case PageItemKind::Ellipse:
            textPen.reset();
            painter.setPen(qtPen(item.Pen, sy));
            painter.setBrush(qtBrush(item.Brush, sy));
            if (item.Kind == PageItemKind::Rectangle)
                painter.drawRect(mapRect(item.Rect));
            else
                painter.drawEllipse(mapRect(item.Rect));
            break;
        case PageItemKind::Image: {
            const QImage image = decodePicture(item.Image);
            if (!image.isNull())
                painter.drawImage(mapRect(item.Rect), image);
            break;
        }
        }
    }
    painter.restore();
}

bool PaintPages(const ReportJob& job, QPainter& painter, QPagedPaintDevice& device, bool pageSizes)
{
    for (int i = 0; i < job.PageCount(); ++i) {
        const ReportPage& page = job.Page(i);
        if (i > 0) {
            if (pageSizes)
                device.setPageLayout(PaperLayout(page.Size));
            if (!device.newPage())
                return false;
        }
        const QRectF target(0, 0, page.Size.width() / 254.0 * device.logicalDpiX(),
                            page.Size.height() / 254.0 * device.logicalDpiY());
        PaintPage(painter, page, target);
    }
    return true;
}

bool PrintJob(const ReportJob& job, QPrinter& printer)
{
    if (job.PageCount() == 0) {
        reportError(QStringLiteral("Sestava %1 nemá žádnou stránku k tisku.").arg(job.Title()));
        return false;
    }
    printer.setDocName(job.Title());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportError(QStringLiteral("Sestavu %1 nelze vytisknout: tiskárna %2 není k dispozici.")
                        .arg(job.Title(), printer.printerName()));
        return false;
    }
    const bool ok = PaintPages(job, painter, printer, false);
    if (!painter.end() || !ok) {
        reportError(QStringLiteral("Tisk sestavy %1 se nezdařil.").arg(job.Title()));
        return false;
    }
    return true;
}

bool WritePdf(const ReportJob& job, const QString& path, QString* error)
{
    if (job.PageCount() == 0) {
        if (error)
            *error =
                QStringLiteral("Sestava %1 nemá žádnou stránku; soubor PDF nebyl zapsán.").arg(job.Title());
        return false;
    }
    vx::file::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Soubor PDF nelze zapsat: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(PrintResolution);
        writer.setTitle(job.Title());
        writer.setCreator(QStringLiteral("Vexlor"));
        writer.setPageLayout(PaperLayout(job.Page(0).Size));
        QPainter painter;
        if (painter.begin(&writer)) {
            painted = PaintPages(job, painter, writer, true);
            painted = painter.end() && painted;
        }
    }
    if (!painted || !file.commit()) {
        if (error)
            *error = QStringLiteral("Soubor PDF nelze zapsat: %1").arg(path);
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vx::report

#include "platform/report/engine/ReportPainter.h"

#include "platform/report/engine/ReportText.h"

#include <QBuffer>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTransform>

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

QPageLayout paperOf(const ReportPage& page)
{
    const double w = page.Size.width() / 10, h = page.Size.height() / 10; // millimetres
    if (w > h)
        return QPageLayout(QPageSize(QSizeF(h, w), QPageSize::Millimeter), QPageLayout::Landscape,
                           QMarginsF());
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

} // namespace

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
    painter.save();
    for (const PageItem& item : page.Items) {
        switch (item.Kind) {
        case PageItemKind::Text: {
            painter.save();
            painter.setClipRect(mapRect(item.Clip), Qt::IntersectClip);
            painter.setFont(ToQFont(item.Font, item.Font.PointSize * 254.0 / 72.0 * sy * 72.0 / dpi));
            painter.setPen(item.Color);
            const int align = item.Alignment == taRightJustify ? Qt::AlignRight
                              : item.Alignment == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
            painter.drawText(mapRect(item.Rect), align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             item.Text);
            painter.restore();
            break;
        }
        case PageItemKind::Line:
            painter.setPen(qtPen(item.Pen, sy));
            painter.drawLine(mapPoint(item.Line.p1()), mapPoint(item.Line.p2()));
            break;
        case PageItemKind::Rectangle:
        case PageItemKind::Ellipse:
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
                device.setPageLayout(paperOf(page));
            if (!device.newPage())
                return false;
        }
        const QRectF target(0, 0, page.Size.width() / 254.0 * device.logicalDpiX(),
                            page.Size.height() / 254.0 * device.logicalDpiY());
        PaintPage(painter, page, target);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Soubor PDF nelze zapsat: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(job.Title());
        writer.setCreator(QStringLiteral("Vexlor"));
        writer.setPageLayout(paperOf(job.Page(0)));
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

/*
 * Paints the tool bar pictures in code instead of loading image files. PreviewPictureIcon makes a
 * transparent 16 x 16 pixmap and hands a painter on it to Draw, which picks the shapes and uses
 * Sheet and Magnifier for the parts that several pictures share. Shapes are painted back to front,
 * so the order of the calls decides what covers what. The pen and brush stay set on the painter
 * between calls.
 */
#include "vexmain/printing/previewpictures.h"

#include "vexmain/printing/picturecolours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vx::printing {

namespace {

// A magnifying glass with a plus or a minus in its lens.
void Magnifier(QPainter& p, bool plus)
{
    // The handle comes first, so that the lens drawn after it covers the handle's inner end.
    p.setPen(QPen(Outline, 2));
    p.drawLine(10, 10, 14, 14);
    p.setPen(Outline);
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(1, 1, 10, 10);
    p.setPen(QPen(QColor(30, 60, 140), 2));
    p.drawLine(4, 6, 8, 6);
    if (plus)
        p.drawLine(6, 4, 6, 8);
}

// A white page with the outline. It leaves its own pen and brush on the painter, so a caller sets
// its colours again afterwards. A one-pixel pen makes the drawn rectangle one pixel larger than
// its size: height 14 from y 1 reaches y 15, the last row.
void Sheet(QPainter& p, const QRect& r)
{
    p.setPen(Outline);
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void Draw(QPainter& p, PreviewPicture picture)
{
    switch (picture) {
    case PreviewPicture::Print:
        Sheet(p, QRect(4, 1, 8, 6));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(1, 6, 14, 6);
        // The printed sheet is drawn after the printer's body to lie in front of it; the blank one
        // above was drawn before and is partly hidden.
        Sheet(p, QRect(4, 10, 8, 5));
        p.setPen(QColor(40, 160, 60));
        p.drawPoint(13, 8);
        break;
    case PreviewPicture::PrintSetup:
        p.setBrush(QColor(170, 170, 170));
        p.setPen(Outline);
        p.drawRect(1, 5, 10, 6);
        Sheet(p, QRect(3, 1, 6, 4));
        p.setPen(QPen(QColor(150, 90, 30), 2));
        p.drawLine(9, 14, 14, 9);
        p.setPen(Outline);
        p.setBrush(QColor(200, 200, 210));
        p.drawEllipse(11, 7, 4, 4);
        break;
    case PreviewPicture::ZoomIn:
        Magnifier(p, true);
        break;
    case PreviewPicture::ZoomOut:
        Magnifier(p, false);
        break;
    case PreviewPicture::WholePage:
        Sheet(p, QRect(4, 1, 8, 14));
        p.setPen(QColor(90, 110, 160));
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(6, y, 10, y);
        break;
    case PreviewPicture::PageWidth:
        Sheet(p, QRect(2, 3, 12, 12));
        p.setPen(QColor(200, 40, 40));
        p.drawLine(1, 1, 14, 1);
        p.drawLine(1, 0, 1, 2);
        p.drawLine(14, 0, 14, 2);
        p.setPen(QColor(90, 110, 160));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(4, y, 12, y);
        break;
    case PreviewPicture::Save:
        p.setPen(Outline);
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(3, 9, 9, 5);
        break;
    case PreviewPicture::Open:
        p.setPen(Outline);
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygon(
            {QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(13, 5), QPoint(13, 13), QPoint(1, 13)}));
        p.setBrush(QColor(250, 225, 130));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        break;
    case PreviewPicture::Mail:
        p.setPen(Outline);
        p.setBrush(QColor(250, 245, 225));
        p.drawRect(1, 3, 14, 10);
        p.drawPolyline(QPolygon({QPoint(1, 3), QPoint(8, 9), QPoint(15, 3)}));
        break;
    }
}

} // namespace

QIcon PreviewPictureIcon(PreviewPicture picture)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Draw(painter, picture);
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace vx::printing

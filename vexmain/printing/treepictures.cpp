/*
 * Paints a set of 16 by 16 pixel icons in code, so no image files are loaded. TreePictures gives
 * each index its own transparent pixmap and passes a painter to Draw, which chooses the motif; the
 * page-like motifs start from Sheet. An icon's position in the returned array is the index Draw
 * received, so reordering the cases reorders the array.
 */
#include "vexmain/printing/treepictures.h"

#include "vexmain/printing/reportcatalogue.h"
#include "vexmain/printing/picturecolours.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace vx::printing {

namespace {

// A sheet with a folded corner.
void Sheet(QPainter& p)
{
    const QPolygon page({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)});
    p.setPen(Outline);
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    // With the slanted edge from (10, 1) to (13, 4), these two lines close the triangle of the
    // fold.
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
}

// Index 0, like any index without a case, gets the folder. Pen and brush persist between calls on
// the painter, so a motif sets its own before drawing over Sheet.
void Draw(QPainter& p, int index)
{
    switch (index) {
    case 1: // page of text
        Sheet(p);
        p.setPen(QColor(90, 110, 160));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
        break;
    case 2: // table
        Sheet(p);
        p.setPen(QColor(40, 120, 60));
        for (int y = 6; y <= 12; y += 3)
            p.drawLine(5, y, 11, y);
        p.drawLine(8, 6, 8, 12);
        break;
    case 3: // chart
        Sheet(p);
        // Without a pen the rectangles fill exactly their given size, and both bars end on one
        // base line: 9 + 4 = 6 + 7 = 13.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 50));
        p.drawRect(5, 9, 2, 4);
        p.setBrush(QColor(50, 90, 200));
        p.drawRect(8, 6, 2, 7);
        break;
    case 4: // map with a route
        p.setPen(Outline);
        p.setBrush(QColor(170, 210, 150));
        p.drawRect(1, 2, 13, 11);
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawPolyline(QPolygon({QPoint(3, 11), QPoint(6, 6), QPoint(9, 9), QPoint(12, 4)}));
        break;
    case 5: // truck
        p.setPen(Outline);
        p.setBrush(QColor(230, 180, 40));
        p.drawRect(1, 4, 9, 6);
        p.setBrush(QColor(60, 110, 190));
        p.drawRect(10, 6, 4, 4);
        p.setBrush(Qt::black);
        p.drawEllipse(3, 10, 3, 3);
        p.drawEllipse(10, 10, 3, 3);
        break;
    case 6: // parcel
        p.setPen(Outline);
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(2, 4, 11, 9);
        p.setPen(QColor(120, 80, 40));
        p.drawLine(7, 4, 7, 13);
        p.drawLine(2, 7, 13, 7);
        break;
    case 7: // person
        p.setPen(Outline);
        p.setBrush(QColor(240, 200, 160));
        p.drawEllipse(5, 1, 5, 5);
        p.setBrush(QColor(70, 100, 170));
        p.drawRoundedRect(3, 7, 9, 7, 2, 2);
        break;
    default: // agenda folder
        p.setPen(Outline);
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygon(
            {QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
        break;
    }
}

} // namespace

std::array<QIcon, TreePictureCount> TreePictures()
{
    std::array<QIcon, TreePictureCount> pictures;
    for (int index = 0; index < TreePictureCount; ++index) {
        QPixmap pixmap(16, 16);
        // A new QPixmap has undefined content, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Draw(painter, index);
        // Painting ends before the icon takes the pixmap; otherwise the painter would stay active
        // on it until the loop body closes.
        painter.end();
        pictures[size_t(index)] = QIcon(pixmap);
    }
    return pictures;
}

} // namespace vx::printing

/*
 * Paints the button pictures at run time, so no image files are needed. ToolGlyphIcon prepares a
 * transparent pixmap with one dark pen, and the branch for the glyph draws filled shapes from back
 * to front, later ones covering earlier ones. Many coordinates end in .5, which puts the centre of
 * a thin line in the middle of a pixel and keeps it sharp under antialiasing.
 */
#include "layoutor/toolglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vx::layoutor {

namespace {

// Draws a sheet whose top right corner is cut by 5 units, then two short lines that complete the
// fold. It uses the caller's pen and leaves the brush white, so a caller that draws on must set
// its own brush.
void drawPage(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 5, r.top());
    page.lineTo(r.right(), r.top() + 5);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

} // namespace

QIcon ToolGlyphIcon(ToolGlyph glyph)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(32, 32, 32);
    p.setPen(QPen(ink, 1.2));
    switch (glyph) {
    case ToolGlyph::Exit: // a door with an arrow out of it
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(4.5, 3.5, 10, 17));
        // The red pen is set only after the door is drawn, so the door keeps its dark outline. The
        // arrow's tip at x 21 lies well outside the door, which ends at 14.5.
        p.setPen(QPen(QColor(200, 0, 0), 2.2));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(17, 8), QPointF(21, 12));
        p.drawLine(QPointF(17, 16), QPointF(21, 12));
        break;
    case ToolGlyph::New:
        drawPage(p, QRectF(5.5, 2.5, 13, 19));
        break;
    case ToolGlyph::Save:   // a diskette
    case ToolGlyph::SaveAs: // a diskette with three dots: under another name
        p.setBrush(QColor(40, 70, 150));
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 3.5, 9, 6));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        if (glyph == ToolGlyph::SaveAs) {
            p.setBrush(QColor(200, 0, 0));
            // The last dot reaches x 22 + 1.5 = 23.5, just inside the 24-pixel picture.
            for (double x : {14.0, 18.0, 22.0})
                p.drawEllipse(QPointF(x, 21.5), 1.5, 1.5);
        }
        break;
    // The braces are needed because a later case label may not jump past an initialised local
    // variable.
    case ToolGlyph::Open: { // a folder
        p.setBrush(QColor(230, 190, 80));
        QPainterPath folder;
        folder.moveTo(2.5, 6.5);
        folder.lineTo(9.5, 6.5);
        folder.lineTo(11.5, 8.5);
        folder.lineTo(21.5, 8.5);
        folder.lineTo(21.5, 19.5);
        folder.lineTo(2.5, 19.5);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case ToolGlyph::Preview: // a page under a magnifier
        drawPage(p, QRectF(3.5, 2.5, 12, 17));
        // The alpha of 200 lets the page's edge show through the lens.
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QRectF(10.5, 10.5, 8, 8));
        p.setPen(QPen(ink, 2.4));
        // The lens has its centre at 14.5 and a radius of 4, so its edge on the diagonal is near
        // 17.3 and the handle starts right there.
        p.drawLine(QPointF(17.5, 17.5), QPointF(21.5, 21.5));
        break;
    case ToolGlyph::Select: { // the arrow pointer
        QPainterPath arrow;
        arrow.moveTo(7, 3);
        arrow.lineTo(7, 19);
        arrow.lineTo(11, 15);
        arrow.lineTo(14, 21);
        arrow.lineTo(16.5, 20);
        arrow.lineTo(13.5, 14);
        arrow.lineTo(19, 14);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case ToolGlyph::Text: {
        QFont font(QStringLiteral("Liberation Serif"));
        // A size in pixels keeps the letter fitted to the picture whatever the screen's
        // resolution.
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case ToolGlyph::DataField: { // a text field over a table
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 6.5, 19, 11));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(2.5, 6.5, 19, 11), Qt::AlignCenter, QStringLiteral("DB"));
        break;
    }
    case ToolGlyph::Frame:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2));
        p.drawRect(QRectF(4, 6, 16, 12));
        break;
    }
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace vx::layoutor

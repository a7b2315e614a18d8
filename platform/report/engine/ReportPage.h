#pragma once
// The pages of a print job: drawing items in tenths of a millimetre from the paper's top left
// corner, in the order they are drawn. The items know nothing of the report that made them, so
// a page can be painted, saved and read back alone.

#include "platform/report/ReportControls.h"

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace vx::report {

struct ItemFont {
    QString Family; // the family drawn (Liberation Sans for Arial)
    double PointSize = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const ItemFont&) const = default;
};

struct ItemPen {
    QColor Color = Qt::black;
    double Width = 0; // tenths of a millimetre; 0 is the thinnest line the device draws
    TPenStyle Style = psSolid;
    bool operator==(const ItemPen&) const = default;
};

struct ItemBrush {
    QColor Color = Qt::white;
    TBrushStyle Style = bsClear;
    bool operator==(const ItemBrush&) const = default;
};

enum class PageItemKind { Text, Line, Rectangle, Ellipse, Image };

struct PageItem {
    PageItemKind Kind = PageItemKind::Text;
    // Text: the line's box (the text drawn at its top, aligned in it); Rectangle, Ellipse and
    // Image: the bounds.
    QRectF Rect;
    // Line: from P1 to P2.
    QLineF Line;
    // Text.
    QString Text;
    ItemFont Font;
    QColor Color = Qt::black;
    TAlignment Alignment = taLeftJustify;
    QRectF Clip; // nothing of the text outside it is drawn
    // Line, Rectangle, Ellipse.
    ItemPen Pen;
    ItemBrush Brush;
    // Image: the picture's encoded bytes (PNG, BMP, JPEG).
    QByteArray Image;
    // Text: the line's width in tenths of a millimetre as measured when it was laid out (as the
    // PDF file draws it, PrintedTextWidth), below 0 when not known. A measure of the text, not
    // part of what the page shows: equal pages may differ in it, and print backups do not keep it.
    double Width = -1;
    bool operator==(const PageItem& other) const
    {
        return Kind == other.Kind && Rect == other.Rect && Line == other.Line && Text == other.Text &&
               Font == other.Font && Color == other.Color && Alignment == other.Alignment &&
               Clip == other.Clip && Pen == other.Pen && Brush == other.Brush && Image == other.Image;
    }
};

// Stands in a page's texts for the page count until the job is finished.
inline constexpr QChar PageCountMark{0xE000};

struct ReportPage {
    QSizeF Size{2100, 2970}; // tenths of a millimetre
    std::vector<PageItem> Items;
    bool operator==(const ReportPage&) const = default;
};

} // namespace vx::report

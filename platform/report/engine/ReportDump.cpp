/*
 * Turns a print job, or a single page of it, into plain text. DumpJob writes the title line and
 * then appends the result of DumpPage for each page in order. DumpPage writes a page header and
 * one indented line per item, and the item's kind decides which of its fields appear. Positions
 * and sizes go through one rounding helper, while pen widths keep one decimal.
 */
#include "platform/report/engine/ReportDump.h"

#include <cmath>

namespace vx::report {

namespace {

// Indexed directly by the pen's Style, so the order must follow its numeric values: 3 prints
// psDashDot. The brush and alignment tables are used in the same way.
const char* const penStyles[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                 "psDashDotDot", "psClear", "psInsideFrame"};
const char* const brushStyles[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                   "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const char* const alignments[] = {"left", "right", "center"};

// Rounds to the nearest integer, halves away from zero: 45.5 gives 46, and -0.4 gives 0 with no
// minus sign.
QString length(double v)
{
    return QString::number(std::lround(v));
}

QString point(const QPointF& p)
{
    return length(p.x()) + QLatin1Char(',') + length(p.y());
}

// Position and size are rounded separately: left 10.4 and width 10.4 print as 10 and 10, although
// the right edge is at 20.8.
QString rect(const QRectF& r)
{
    return point(r.topLeft()) + QLatin1Char(' ') + length(r.width()) + QLatin1Char('x') + length(r.height());
}

QString color(const QColor& c)
{
    // HexRgb leaves out the alpha channel, so colours that differ only in transparency print
    // alike.
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

QString pen(const ItemPen& p)
{
    return color(p.Color) + QLatin1Char(' ') + QString::number(p.Width, 'f', 1) + QLatin1Char(' ') +
           QLatin1String(penStyles[p.Style]);
}

QString brush(const ItemBrush& b)
{
    return color(b.Color) + QLatin1Char(' ') + QLatin1String(brushStyles[b.Style]);
}

QString quoted(const QString& text)
{
    QString t = text;
    // Backslashes must be doubled first, or those added before the quotes would be doubled too.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString fontText(const ItemFont& f)
{
    QString style;
    if (f.Bold)
        style += u'b';
    if (f.Italic)
        style += u'i';
    if (f.Underline)
        style += u'u';
    if (f.StrikeOut)
        style += u's';
    return quoted(f.Family) + QLatin1Char(' ') + QString::number(f.PointSize) +
           (style.isEmpty() ? QString() : QLatin1Char(' ') + style);
}

} // namespace

QString DumpPage(const ReportPage& page, int number)
{
    QString out = QStringLiteral("page %1 %2x%3\n")
                      .arg(number)
                      .arg(length(page.Size.width()), length(page.Size.height()));
    for (const PageItem& item : page.Items) {
        out += QStringLiteral("  ");
        switch (item.Kind) {
        case PageItemKind::Text:
            out += QStringLiteral("text ") + rect(item.Rect) + QStringLiteral(" clip ") + rect(item.Clip) +
                   QLatin1Char(' ') + fontText(item.Font) + QLatin1Char(' ') + color(item.Color) +
                   QLatin1Char(' ') + QLatin1String(alignments[item.Alignment]) + QLatin1Char(' ') +
                   quoted(item.Text);
            break;
        case PageItemKind::Line:
            out += QStringLiteral("line ") + point(item.Line.p1()) + QLatin1Char(' ') +
                   point(item.Line.p2()) + QLatin1Char(' ') + pen(item.Pen);
            break;
        case PageItemKind::Rectangle:
        case PageItemKind::Ellipse:
            out += (item.Kind == PageItemKind::Rectangle ? QStringLiteral("rect ")
                                                         : QStringLiteral("ellipse ")) +
                   rect(item.Rect) + QLatin1Char(' ') + pen(item.Pen) + QLatin1Char(' ') + brush(item.Brush);
            break;
        case PageItemKind::Image:
            // Only the size of the image data is printed, not its content.
            out += QStringLiteral("image ") + rect(item.Rect) +
                   QStringLiteral(" %1 bytes").arg(item.Image.size());
            break;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString DumpJob(const ReportJob& job)
{
    QString out = QStringLiteral("job %1 pages %2\n").arg(quoted(job.Title())).arg(job.PageCount());
    // Page() counts from zero, the printed page number from one.
    for (int i = 0; i < job.PageCount(); ++i)
        out += DumpPage(job.Page(i), i + 1);
    return out;
}

} // namespace vx::report

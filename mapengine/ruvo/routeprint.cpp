/*
 * Draws the description tree or the summary as rows of single-line cells through the layout's
 * painter. Each print function builds a writer that keeps the y of the next row and the page
 * number; drawing a row moves that y down by one row height. The tree printout checks for a full
 * page after its rows, closes it with a footer and asks the layout's callback for a new one, while
 * the summary stays on its first page. Both return the number of the last page.
 */
#include "mapengine/ruvo/routeprint.h"

#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/RoutingStrings.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

class CPrintWriter {
public:
    // Keeps a reference to the layout, which must outlive the writer. A row is 5 mm high: with
    // m_Py = 12 that is 60 pixels, holding a 48-pixel font.
    explicit CPrintWriter(const TPrintLayout& layout) : m_L(layout), m_H(5 * layout.m_Py) {}

    QFont Font(int weight, bool italic) const
    {
        QFont font(QStringLiteral("Arial"));
        // Qt refuses a pixel size of zero or less, hence the lower bound.
        font.setPixelSize(std::max(1, 4 * m_L.m_Py));
        font.setWeight(QFont::Weight(weight));
        font.setItalic(italic);
        return font;
    }
    int Column(double fraction) const { return m_L.m_Rect.left() + int(m_L.m_Rect.width() * fraction); }
    void Text(const QRect& cell, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft)
    {
        // An empty cell is not logged either, so the log holds just the texts really drawn.
        if (text.isEmpty())
            return;
        m_L.m_pPainter->setFont(font);
        m_L.m_pPainter->drawText(cell, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
        if (m_L.m_pLog)
            m_L.m_pLog->push_back({m_Page, text});
    }
    void Line(int y, int width)
    {
        m_L.m_pPainter->setPen(QPen(Qt::black, std::max(1, width), Qt::SolidLine));
        m_L.m_pPainter->drawLine(m_L.m_Rect.left(), y, m_L.m_Rect.right(), y);
    }
    // A row of cells between the column borders.
    void Row(const std::vector<double>& borders, const std::vector<QString>& texts,
             const std::vector<QFont>& fonts, int rightAligned = -1)
    {
        // The shorter list ends the row, so a child row with three texts leaves the last column
        // blank. The fonts must cover every cell drawn.
        for (std::size_t c = 0; c + 1 < borders.size() && c < texts.size(); ++c) {
            // Corner points of a QRect are inclusive; the -1 keeps neighbouring cells from sharing
            // a pixel.
            const QRect cell(QPoint(Column(borders[c]), m_Y),
                             QPoint(Column(borders[c + 1]) - 1, m_Y + m_H - 1));
            Text(cell, texts[c], fonts[c], int(c) == rightAligned ? Qt::AlignRight : Qt::AlignLeft);
        }
        m_Y += m_H;
    }
    void Footer()
    {
        const QRect& r = m_L.m_Rect;
        Line(r.bottom() - int(1.2 * m_H), m_L.m_Px / 2);
        const QRect row(QPoint(r.left(), r.bottom() - m_H), r.bottomRight());
        const QFont font = Font(700, true);
        Text(row, RoutingFormat(IDS_PAGE_NUMBER, {QString::number(m_Page)}), font);
        Text(row, PrintFooterText(), font, Qt::AlignRight);
    }
    bool NextPage()
    {
        // The footer comes before any reason to stop, so the page is complete even when no further
        // one follows.
        Footer();
        if (m_L.m_FirstPageOnly || !m_L.m_NewPage || !m_L.m_NewPage())
            return false;
        ++m_Page;
        // Two rows of 5 mm, the same 10 mm below the top as on the first page.
        m_Y = m_L.m_Rect.top() + 2 * m_H;
        return true;
    }
    // Keeps two row heights free for the footer and its line: with a bottom of 1000 and rows of
    // 50, the page is full once m_Y reaches 850.
    bool PageFull() const { return m_Y + m_H >= m_L.m_Rect.bottom() - 2 * m_H; }

    const TPrintLayout& m_L;
    const int m_H;
    int m_Y = m_L.m_Rect.top() + 10 * m_L.m_Py;
    int m_Page = 1;
};

} // namespace

QString PrintFooterText()
{
    return RoutingString(IDS_ROUTING);
}

int PrintDescription(const TPrintLayout& layout, const CDescriptionTree& tree)
{
    CPrintWriter w(layout);
    const std::vector<double> borders{0, 0.1, 0.25, 0.8, 1};
    const QFont plain = w.Font(400, false), bold = w.Font(700, false), italic = w.Font(400, true);
    auto header = [&] {
        std::vector<QString> titles;
        for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
            titles.push_back(CDescriptionTree::ColumnText(c));
        w.Row(borders, titles, {bold, bold, bold, bold}, 3);
        w.Line(w.m_Y, layout.m_Px / 6);
    };
    header();
    // The tree flattened in print order, each row before its children; the flag tells the two
    // apart. The pointers stay owned by the tree.
    std::vector<std::pair<const CDescriptionTree::Row*, bool>> rows;
    for (const auto& row : tree.Rows()) {
        rows.emplace_back(row.get(), true);
        for (const auto& child : row->m_Children)
            rows.emplace_back(child.get(), false);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [row, top] = rows[i];
        const auto& t = row->m_Texts;
        if (top)
            w.Row(borders, {t[0], t[1], t[2], t[3]}, {plain, plain, bold, plain}, 3);
        else
            w.Row(borders, {QString(), QString(), t[2]}, {plain, plain, italic});
        // Tested only when another row follows, so the last row never opens an empty page.
        if (i + 1 < rows.size() && w.PageFull()) {
            // NextPage has already drawn the footer here; falling through to the one below would
            // draw it twice.
            if (!w.NextPage())
                return w.m_Page;
            header();
        }
    }
    w.Footer();
    return w.m_Page;
}

int PrintSummary(const TPrintLayout& layout, const std::vector<TSummaryRow>& rows)
{
    CPrintWriter w(layout);
    const std::vector<double> borders{0, 0.2, 0.35, 0.55, 0.75, 0.9, 1};
    const QFont plain = w.Font(400, false), bold = w.Font(700, false);
    const TSummaryRow titles = SummaryColumnTitles();
    w.Row(borders, std::vector<QString>(titles.begin(), titles.end()), std::vector<QFont>(6, bold));
    w.Line(w.m_Y, layout.m_Px / 6);
    for (const TSummaryRow& row : rows)
        w.Row(borders, std::vector<QString>(row.begin(), row.end()),
              {bold, plain, plain, plain, plain, plain});
    w.Footer();
    return 1;
}

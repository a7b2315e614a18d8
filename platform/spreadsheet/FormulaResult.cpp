/*
 * Evaluates a formula by walking once over its text: run() reads terms separated by "&", and
 * term() reads one quoted text or one cell reference. A reference to another formula cell is
 * evaluated by a new Evaluator one level deeper, on that cell's own sheet. The methods share the
 * position m_i in m_s, each starting where the last one stopped. Whatever does not fit gives an
 * empty result that passes straight up, never a partial value.
 */
#include "platform/spreadsheet/FormulaResult.h"

namespace vx::spreadsheet {

namespace {

// Ends circular references: a cell that refers to itself nests until the depth passes 16 and then
// has no value. A longer chain of formula cells is given up in the same way.
constexpr int MaxDepth = 16;

QString textOf(const FormulaValue& v)
{
    if (const QString* s = std::get_if<QString>(&v))
        return *s;
    // As the Czech spreadsheet shows a number in a text: up to 15 digits, a decimal comma.
    return QString::number(std::get<double>(v), 'g', 15).replace(u'.', u',');
}

class Evaluator {
public:
    Evaluator(const Workbook& book, int depth) : m_book(book), m_depth(depth) {}

    std::optional<FormulaValue> run(const Sheet& sheet, QStringView formula)
    {
        if (m_depth > MaxDepth)
            return std::nullopt;
        m_sheet = &sheet;
        // Only a view, so the formula's text must outlive the run.
        m_s = formula;
        m_i = 0;
        std::vector<FormulaValue> terms;
        do {
            auto t = term();
            if (!t)
                return std::nullopt;
            terms.push_back(*t);
            space();
        } while (eat(u'&'));
        // Text left over means another kind of formula: in "A1+1" the term ends before "+", so the
        // whole has no value.
        if (m_i != m_s.size())
            return std::nullopt;
        // A single term keeps its type, so a reference to a number stays a number; joining makes a
        // text, 1 and 2 giving "12".
        if (terms.size() == 1)
            return terms[0];
        QString joined;
        for (const FormulaValue& t : terms)
            joined += textOf(t);
        return joined;
    }

private:
    void space()
    {
        while (m_i < m_s.size() && m_s[m_i] == u' ')
            ++m_i;
    }
    bool eat(QChar c)
    {
        space();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // A quoted text, the quote doubled inside (for texts "..." and sheet names '...').
    std::optional<QString> quoted(QChar q)
    {
        // Called with m_i on the opening quote and leaves it after the closing one. The source
        // "a""b" gives a"b, and a text never closed gives an empty result.
        QString s;
        ++m_i;
        while (m_i < m_s.size()) {
            if (m_s[m_i] == q) {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == q) {
                    s += q;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return s;
            }
            s += m_s[m_i++];
        }
        return std::nullopt;
    }
    std::optional<FormulaValue> term()
    {
        space();
        if (m_i >= m_s.size())
            return std::nullopt;
        if (m_s[m_i] == u'"') {
            auto s = quoted(u'"');
            if (!s)
                return std::nullopt;
            return FormulaValue(*s);
        }
        const Sheet* sheet = m_sheet;
        QString name;
        if (m_s[m_i] == u'\'') {
            auto s = quoted(u'\'');
            if (!s || m_i >= m_s.size() || m_s[m_i] != u'!')
                return std::nullopt;
            ++m_i;
            name = *s;
        } else {
            // Looks ahead for a sheet name. The search stops at "&", so in "A1&List2!B3" the later
            // "!" is not taken for part of the first term; without a "!" the position goes back.
            const qsizetype start = m_i;
            while (m_i < m_s.size() && m_s[m_i] != u'&' && m_s[m_i] != u' ' && m_s[m_i] != u'!')
                ++m_i;
            if (m_i < m_s.size() && m_s[m_i] == u'!') {
                name = m_s.mid(start, m_i - start).toString();
                ++m_i;
            } else {
                m_i = start;
            }
        }
        if (!name.isEmpty()) {
            const int index = m_book.indexOf(name);
            if (index < 0)
                return std::nullopt;
            sheet = m_book.sheet(index);
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'$'))
            ++m_i;
        // A function name ends here too: "SUM" has letters but no row digits, so it is no cell.
        const auto at = parseCell(m_s.mid(start, m_i - start));
        if (!at)
            return std::nullopt;
        const Cell* c = sheet->find(*at);
        if (!c || c->kind == Cell::Kind::Empty)
            return FormulaValue(0.0);
        if (c->kind == Cell::Kind::Number)
            return FormulaValue(c->number);
        if (c->kind == Cell::Kind::Text)
            return FormulaValue(c->text);
        // The target's sheet is passed on because its unqualified references mean that sheet. A
        // new Evaluator leaves this one's position untouched for the terms still to come.
        return Evaluator(m_book, m_depth + 1).run(*sheet, c->text);
    }

    const Workbook& m_book;
    int m_depth;
    const Sheet* m_sheet = nullptr;
    QStringView m_s;
    qsizetype m_i = 0;
};

} // namespace

std::optional<FormulaValue> formulaResult(const Workbook& book, const Sheet& sheet, const QString& formula)
{
    // The "=" is dropped so that a formula given with it reads the same as one stored in a cell
    // without it.
    return Evaluator(book, 0).run(sheet, QStringView(formula).mid(formula.startsWith(u'=') ? 1 : 0));
}

} // namespace vx::spreadsheet

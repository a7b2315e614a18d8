/*
 * Holds the in-memory workbook and turns text into cell positions, ranges and typed values. The
 * parsing helpers work with positions from 0 and report bad text by -1 or an empty result. Sheet
 * keeps just the cells that were touched, in a map ordered by row and then column, and its setters
 * replace a cell's content but leave its style. Workbook owns the sheets, and addSheet puts each
 * new name through checkSheetName, so names stay unique without regard to case.
 */
#include "platform/spreadsheet/Workbook.h"

#include <QDate>

#include <tuple>

namespace vx::spreadsheet {

namespace {

// Plain ASCII digits; QChar::isDigit would also let through digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Digits only, at least one.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

bool operator<(const Style& a, const Style& b)
{
    // Each field that operator== compares must be in this key, otherwise two different styles
    // would count as the same one in a map.
    auto key = [](const Style& s) {
        return std::tie(s.fontSize, s.bold, s.italic, s.underline, s.strikeThrough, s.fontColour, s.alignment,
                        s.top, s.bottom, s.left, s.right, s.numberFormat);
    };
    return key(a) < key(b);
}

int parseColumn(QStringView text)
{
    if (text.startsWith(u'$'))
        text = text.mid(1);
    // Three letters are enough for the last column, "XFD", and the limit also keeps the sum below
    // from overflowing.
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int column = 0;
    for (QChar c : text) {
        if (!isLetter(c))
            return -1;
        // Letters count from 1 to 26 with no zero: "AB" gives 1, then 1 * 26 + 2 = 28, which is
        // returned as 27.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column <= MaxColumns ? column - 1 : -1;
}

QString columnName(int column)
{
    QString name;
    // The reverse of parseColumn. Column 27 starts with n = 28: 27 % 26 = 1 gives "B", then n = 1
    // gives "A", so "AB". The 1 taken off each time makes up for the missing zero digit.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

std::optional<CellRef> parseCell(QStringView text)
{
    qsizetype i = text.startsWith(u'$') ? 1 : 0;
    const qsizetype letters = i;
    while (i < text.size() && isLetter(text[i]))
        ++i;
    const int column = parseColumn(text.mid(0, i));
    if (column < 0 || i == letters)
        return std::nullopt;
    QStringView rest = text.mid(i);
    if (rest.startsWith(u'$'))
        rest = rest.mid(1);
    // MaxRows has seven digits, so the length limit loses no row and keeps toInt within range. A
    // leading zero is refused, which rules out row 0 as well as "A01".
    if (!allDigits(rest) || rest.size() > 7 || rest.startsWith(u'0'))
        return std::nullopt;
    const int row = rest.toInt();
    if (row < 1 || row > MaxRows)
        return std::nullopt;
    return CellRef{row - 1, column};
}

QString cellName(CellRef cell)
{
    return columnName(cell.column) + QString::number(cell.row + 1);
}

std::optional<CellRange> parseRange(QStringView text)
{
    text = text.trimmed();
    const qsizetype colon = text.indexOf(u':');
    // Without a colon both ends are the same text, so one cell or column becomes a range of
    // itself.
    const QStringView a = colon < 0 ? text : text.left(colon);
    const QStringView b = colon < 0 ? text : text.mid(colon + 1);
    // Both ends must be of the same kind: "A1:C" fails here, and "A:C3" fails as a column below.
    if (auto first = parseCell(a)) {
        auto last = parseCell(b);
        if (!last)
            return std::nullopt;
        // "J16:B16" becomes {15, 1} to {15, 9}, so the first corner is the top left one in
        // whatever order they were given.
        return CellRange{{std::min(first->row, last->row), std::min(first->column, last->column)},
                         {std::max(first->row, last->row), std::max(first->column, last->column)}};
    }
    const int c1 = parseColumn(a);
    const int c2 = parseColumn(b);
    if (c1 < 0 || c2 < 0)
        return std::nullopt;
    return CellRange{{0, std::min(c1, c2)}, {MaxRows - 1, std::max(c1, c2)}};
}

double dateSerial(int year, int month, int day)
{
    // Day 0 of the count is 30 December 1899 (the count takes 1900 for a leap year, so serials
    // from 1 March 1900 on match the calendar).
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

TypedValue convertTypedInput(const QString& input)
{
    // The readings are tried in turn and the first that fits wins. The kind starts as Text and the
    // input is kept, so falling through them all leaves the text as typed.
    TypedValue v;
    v.text = input;
    const QStringView s(input);

    // A whole or decimal number, the decimal comma as the Czech spreadsheet takes it.
    {
        QStringView body = s;
        if (body.startsWith(u'-'))
            body = body.mid(1);
        const qsizetype comma = body.indexOf(u',');
        const QStringView whole = comma < 0 ? body : body.left(comma);
        const QStringView fraction = comma < 0 ? QStringView() : body.mid(comma + 1);
        if (allDigits(whole) && (comma < 0 || allDigits(fraction))) {
            QString c = s.toString();
            c.replace(u',', u'.');
            bool ok = false;
            const double n = c.toDouble(&ok);
            if (ok) {
                v.kind = Cell::Kind::Number;
                v.number = n;
                return v;
            }
        }
    }
    // hh:mm
    if (s.size() >= 4 && s.size() <= 5 && s[s.size() - 3] == u':') {
        const QStringView h = s.left(s.size() - 3);
        const QStringView m = s.right(2);
        // A time is a fraction of a day: "7:30" gives 450 / 1440 = 0.3125. "24:00" is out of range
        // and stays a text.
        if (allDigits(h) && allDigits(m) && h.toInt() < 24 && m.toInt() < 60) {
            v.kind = Cell::Kind::Number;
            v.number = (h.toInt() * 60 + m.toInt()) / 1440.0;
            v.numberFormat = QStringLiteral("hh:mm");
            return v;
        }
    }
    // dd.mm.yyyy
    {
        const auto parts = s.split(u'.');
        if (parts.size() == 3 && allDigits(parts[0]) && parts[0].size() <= 2 && allDigits(parts[1]) &&
            parts[1].size() <= 2 && allDigits(parts[2]) && parts[2].size() == 4) {
            // "1.2.2024" gives 45323. A day that does not exist, such as "31.02.2024", makes an
            // invalid date and stays a text.
            const QDate d(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
            if (d.isValid() && d.year() >= 1900) {
                v.kind = Cell::Kind::Number;
                v.number = dateSerial(d.year(), d.month(), d.day());
                v.numberFormat = QStringLiteral("dd.mm.yyyy");
                return v;
            }
        }
    }
    return v;
}

Cell& Sheet::cell(CellRef at)
{
    // Inserts the cell when it is missing, so mere reading should go through find(). The reference
    // stays valid while other cells are added, as map nodes do not move.
    return m_cells[at];
}

const Cell* Sheet::find(CellRef at) const
{
    const auto it = m_cells.find(at);
    return it == m_cells.end() ? nullptr : &it->second;
}

void Sheet::setText(CellRef at, const QString& text)
{
    Cell& c = cell(at);
    c.kind = Cell::Kind::Text;
    // Longer text is cut to the format's limit without notice.
    c.text = text.left(MaxTextLength);
    c.number = 0;
}

void Sheet::setNumber(CellRef at, double number, const QString& numberFormat)
{
    Cell& c = cell(at);
    c.kind = Cell::Kind::Number;
    c.text.clear();
    c.number = number;
    // An empty format keeps the one the cell already has, so a new number can go into a formatted
    // cell.
    if (!numberFormat.isEmpty())
        c.style.numberFormat = numberFormat;
}

void Sheet::setTyped(CellRef at, const QString& input)
{
    const TypedValue v = convertTypedInput(input);
    if (v.kind == Cell::Kind::Number)
        setNumber(at, v.number, v.numberFormat);
    else
        setText(at, v.text);
}

void Sheet::setFormula(CellRef at, const QString& formula)
{
    Cell& c = cell(at);
    c.kind = Cell::Kind::Formula;
    c.text = formula.startsWith(u'=') ? formula.mid(1) : formula;
    c.number = 0;
}

std::optional<double> Sheet::columnWidth(int column) const
{
    const auto it = m_widths.find(column);
    if (it == m_widths.end())
        return std::nullopt;
    return it->second;
}

void Sheet::setColumnWidth(int column, double width)
{
    m_widths[column] = width;
}

Sheet* Workbook::sheet(int index)
{
    // The sheets are held by pointer, so a returned Sheet stays where it is when more are added.
    return index >= 0 && index < sheetCount() ? m_sheets[index].get() : nullptr;
}

const Sheet* Workbook::sheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[index].get() : nullptr;
}

Sheet* Workbook::sheet(const QString& name)
{
    // A name not found gives -1, which the index version turns into null.
    return sheet(indexOf(name));
}

int Workbook::indexOf(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (m_sheets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Workbook::nextSheetName() const
{
    int highest = 0;
    for (const auto& s : m_sheets) {
        const QString& n = s->name();
        // Thirteen characters are "List" and nine digits, so the number and the one added to it
        // fit an int. A name like "List2a" is passed over.
        if (n.startsWith(QStringLiteral("List")) && allDigits(QStringView(n).mid(4)) && n.size() <= 13)
            highest = std::max(highest, QStringView(n).mid(4).toInt());
    }
    return QStringLiteral("List") + QString::number(highest + 1);
}

QString Workbook::checkSheetName(const QString& name) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Název listu nesmí být prázdný.");
    if (name.size() > MaxSheetNameLength)
        return QStringLiteral("Název listu „%1“ je delší než %2 znaků.").arg(name).arg(MaxSheetNameLength);
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            return QStringLiteral("Název listu „%1“ obsahuje nepovolený znak „%2“.").arg(name, QString(c));
    // Formulas put sheet names between apostrophes, so one at either end would be confused with
    // the quoting.
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("Název listu „%1“ nesmí začínat ani končit apostrofem.").arg(name);
    if (indexOf(name) >= 0)
        return QStringLiteral("List „%1“ už v sešitu je.").arg(name);
    return QString();
}

Sheet* Workbook::addSheet(const QString& name, QString* error)
{
    // A generated name goes through the same check as a given one. On failure no sheet is added.
    const QString n = name.isEmpty() ? nextSheetName() : name;
    const QString why = checkSheetName(n);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    m_sheets.push_back(std::make_unique<Sheet>(n));
    return m_sheets.back().get();
}

} // namespace vx::spreadsheet

/*
 * Builds a spreadsheet in memory through a chain of calls that answer with numbers and report
 * refusals in message boxes. CreateInstance comes first, then NewWorkbook or OpenWorkbook, then
 * the calls that fill the current sheet, and finally Show, which saves to the target file and
 * opens it. The calls share the workbook, the index of the current sheet and the path of the file
 * that was opened. Cell calls obtain their sheet and range from rangeTarget and check their other
 * arguments before the first cell is touched, so a refused call leaves the cells as they were.
 */
#include "vexmain/printing/TKV_Excel.h"

#include "vexmain/shell/shellservices.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFileInfo>

using namespace vx::spreadsheet;

namespace {

const QString NoInstance = QStringLiteral("Instance Excelu již není aktivní.");
const QString NoWorkbook = QStringLiteral("Není vytvořen Workbook.");

// One call may touch at most this many cells (a whole column is a million).
constexpr qint64 MaxCellsPerCall = 200000;

// Used for calls made in the wrong state; unlike fail it has no result, so the caller picks its
// own answer.
void tell(const QString& text)
{
    vx::win::messageBox(text, vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
}

// Returns 0, the answer for a refused call, so that a method can report and leave in one
// statement.
int fail(const QString& text)
{
    vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    return 0;
}

// Turns the text into a range or tells the user why not. An empty result has therefore already
// been reported, and callers need no message of their own.
std::optional<CellRange> cellsOf(const QString& cells)
{
    const auto range = parseRange(cells);
    if (!range) {
        fail(QStringLiteral("„%1“ není platná oblast buněk.").arg(cells));
        return std::nullopt;
    }
    // The product is taken in 64 bits, since a range over whole rows and columns can hold more
    // cells than an int can count.
    const qint64 count =
        qint64(range->last.row - range->first.row + 1) * (range->last.column - range->first.column + 1);
    if (count > MaxCellsPerCall) {
        fail(QStringLiteral("Oblast „%1“ je příliš velká.").arg(cells));
        return std::nullopt;
    }
    return range;
}

// Goes row by row from the first to the last cell, both included, and hands the callback positions
// on the sheet rather than offsets within the range.
template <typename F> void forEachCell(const CellRange& r, F&& f)
{
    for (int row = r.first.row; row <= r.last.row; ++row)
        for (int column = r.first.column; column <= r.last.column; ++column)
            f(CellRef{row, column});
}

// The spreadsheet's colour number (blue * 65536 + green * 256 + red) as 0xRRGGBB.
std::optional<std::uint32_t> colourOf(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF) {
        fail(QStringLiteral("„%1“ není platné číslo barvy.").arg(text));
        return std::nullopt;
    }
    const std::uint32_t v = static_cast<std::uint32_t>(n);
    // Swaps the outer bytes and leaves green in place: 255, which is red in the spreadsheet's
    // order, becomes 0xFF0000, and 16711680 becomes 0x0000FF.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// The spreadsheet's line style numbers.
std::optional<LineStyle> lineStyleOf(const QString& text)
{
    // A text that is no number and a number without a case both fall through to the one message at
    // the end.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok) {
        switch (n) {
        case 1:
            return LineStyle::Thin;
        case -4115:
            return LineStyle::Dashed;
        case -4118:
            return LineStyle::Dotted;
        case -4119:
            return LineStyle::Double;
        // Two of the spreadsheet's dash-dot numbers share one style here, so the difference
        // between them is not kept.
        case 4:
        case 13:
            return LineStyle::DashDot;
        case 5:
            return LineStyle::DashDotDot;
        case -4142:
            return LineStyle::None;
        default:
            break;
        }
    }
    fail(QStringLiteral("„%1“ není platný styl čáry.").arg(text));
    return std::nullopt;
}

} // namespace

TKV_Excel::TKV_Excel() = default;

TKV_Excel::~TKV_Excel() = default;

int TKV_Excel::CreateInstance()
{
    if (m_instance) {
        tell(QStringLiteral("Instance Excelu již byla vytvořena."));
        return 2;
    }
    m_instance = true;
    return 1;
}

// Drops the workbook and forgets the opened file, but keeps the target path, which stays valid for
// the next instance.
int TKV_Excel::ReleaseInstance()
{
    if (!m_instance) {
        tell(NoInstance);
        return 2;
    }
    m_instance = false;
    m_hasWorkbook = false;
    m_workbook.reset();
    m_sheet = -1;
    m_opened.clear();
    return 1;
}

int TKV_Excel::NewWorkbook()
{
    if (!m_instance) {
        tell(NoInstance);
        return 0;
    }
    // Replaces a workbook that is already there, unsaved content included. The first sheet becomes
    // current at once, so cells can be filled without AddSheet.
    m_workbook = std::make_unique<vx::spreadsheet::Workbook>();
    m_workbook->addSheet();
    m_sheet = 0;
    m_opened.clear();
    m_hasWorkbook = true;
    return 1;
}

// Unlike NewWorkbook this leaves no sheet current. With an empty name and no workbook yet, an
// empty one without sheets is created.
int TKV_Excel::OpenWorkbook(const QString& FileName)
{
    if (!m_instance) {
        tell(NoInstance);
        return 0;
    }
    if (!FileName.isEmpty()) {
        QString why;
        auto read = vx::spreadsheet::Workbook::load(FileName, &why);
        // The load goes into a local first, so a file that cannot be read leaves the present
        // workbook, its current sheet and the opened path untouched.
        if (!read)
            return fail(why);
        m_workbook = std::make_unique<vx::spreadsheet::Workbook>(std::move(*read));
        // Stored as an absolute path so that the comparison in Show does not depend on the working
        // directory at that time.
        m_opened = QFileInfo(FileName).absoluteFilePath();
    } else if (!m_workbook) {
        m_workbook = std::make_unique<vx::spreadsheet::Workbook>();
    }
    m_sheet = -1;
    m_hasWorkbook = true;
    return 1;
}

// Checks the instance, the workbook and the target in that order, then saves. The answer 1 means
// that the file was written; whether a program opened it is not reported.
int TKV_Excel::Show()
{
    if (!m_instance) {
        tell(NoInstance);
        return 0;
    }
    if (!needWorkbook())
        return 0;
    if (m_target.isEmpty())
        return fail(QStringLiteral("Není určen soubor, do kterého se má sešit uložit."));
    const QFileInfo target(m_target);
    // Canonical paths resolve links and relative parts, so another spelling of the opened file is
    // recognised too. They are empty for a file that does not exist, hence the test for existence
    // first: a new target must not match an opened file that has since disappeared.
    if (!m_opened.isEmpty() && target.exists() &&
        target.canonicalFilePath() == QFileInfo(m_opened).canonicalFilePath())
        return fail(QStringLiteral("Otevřený sešit „%1“ se nepřepisuje; zvolte jiný soubor.")
                        .arg(QDir::toNativeSeparators(m_opened)));
    QString why;
    if (!m_workbook->save(m_target, &why))
        return fail(why);
    vx::shell::ShellOpen(target.absoluteFilePath());
    return 1;
}

bool TKV_Excel::needWorkbook()
{
    if (m_hasWorkbook && m_workbook)
        return true;
    tell(NoWorkbook);
    return false;
}

// Looks the sheet up by index on each call, so no pointer is kept that a later AddSheet or a new
// workbook could leave dangling.
Sheet* TKV_Excel::currentSheet(bool tellMissing)
{
    Sheet* s = m_workbook ? m_workbook->sheet(m_sheet) : nullptr;
    if (!s && tellMissing)
        fail(QStringLiteral("V sešitu není vybrán žádný list."));
    return s;
}

// Checks from the outside in, workbook, sheet, then cells, and stops at the first refusal, so the
// user sees one message. Range holds a value whenever the returned sheet is not null, which is why
// callers may dereference it after testing the sheet alone.
Sheet* TKV_Excel::rangeTarget(const QString& Cells, std::optional<CellRange>& Range)
{
    if (!needWorkbook())
        return nullptr;
    Sheet* s = currentSheet(true);
    if (!s)
        return nullptr;
    Range = cellsOf(Cells);
    return Range ? s : nullptr;
}

int TKV_Excel::AddSheet(const QString& SheetName)
{
    if (!needWorkbook())
        return 0;
    QString why;
    if (!m_workbook->addSheet(SheetName, &why))
        return fail(why);
    // The new sheet is the last one and indexes start at 0, so with three sheets the current index
    // is 2. A refused name returns earlier and leaves the current sheet as it was.
    m_sheet = m_workbook->sheetCount() - 1;
    return 1;
}

int TKV_Excel::SetRangeValue(const QString& Cells, const QString& Value)
{
    std::optional<CellRange> range;
    Sheet* s = rangeTarget(Cells, range);
    if (!s)
        return 0;
    // The text is interpreted once, so every cell of the range gets the same kind of value. A
    // number brings along the number format that was recognised with it.
    const TypedValue v = convertTypedInput(Value);
    forEachCell(*range, [&](CellRef at) {
        if (v.kind == Cell::Kind::Number)
            s->setNumber(at, v.number, v.numberFormat);
        else
            s->setText(at, v.text);
    });
    return 1;
}

int TKV_Excel::SetRangeFormula(const QString& Cells, const QString& Formula)
{
    std::optional<CellRange> range;
    Sheet* s = rangeTarget(Cells, range);
    if (!s)
        return 0;
    // One leading "=" is skipped before the test, so "=" and "=  " are refused as well as an empty
    // text. The formula is passed on as given, with or without its "=".
    if (QStringView(Formula).mid(Formula.startsWith(u'=') ? 1 : 0).trimmed().isEmpty())
        return fail(QStringLiteral("Vzorec pro „%1“ je prázdný.").arg(Cells));
    forEachCell(*range, [&](CellRef at) { s->setFormula(at, Formula); });
    return 1;
}

int TKV_Excel::SetColumnWidth(const QString& Column, int Width)
{
    if (!needWorkbook())
        return 0;
    Sheet* s = currentSheet(true);
    if (!s)
        return 0;
    const auto range = parseRange(Column);
    // The range has to cover every row, from index 0 to MaxRows - 1. "A" therefore passes, while
    // "A1" or "A1:A20" is refused.
    if (!range || range->first.row != 0 || range->last.row != MaxRows - 1)
        return fail(QStringLiteral("„%1“ není platný sloupec.").arg(Column));
    if (Width < 0 || Width > 255)
        return fail(QStringLiteral("Šířka sloupce %1 je mimo rozsah 0–255.").arg(Width));
    for (int c = range->first.column; c <= range->last.column; ++c)
        s->setColumnWidth(c, Width);
    return 1;
}

int TKV_Excel::FormatRange(const QString& Cells, int Size, const QString& Style, const QString& Colour,
                           const QString& Alignment)
{
    std::optional<CellRange> range;
    Sheet* s = rangeTarget(Cells, range);
    if (!s)
        return 0;
    // Zero passes because it means that the size stays as it is.
    if (Size < 0 || Size > 409)
        return fail(QStringLiteral("Velikost písma %1 je mimo rozsah 1–409.").arg(Size));
    std::optional<std::uint32_t> colour;
    // The text "0" means no change here, so black, whose colour number is also 0, cannot be set
    // with it; "00" reads as 0 and does set black.
    if (Colour != u"0") {
        colour = colourOf(Colour);
        if (!colour)
            return 0;
    }
    const bool styled = Style != u"0";
    const bool bold = styled && Style.contains(u'b');
    const bool underline = styled && Style.contains(u'u');
    const bool italic = styled && Style.contains(u'i');
    const bool strike = styled && Style.contains(u's');
    std::optional<HorizontalAlignment> alignment;
    if (Alignment != u"0") {
        if (Alignment.contains(u'l'))
            alignment = HorizontalAlignment::Left;
        if (Alignment.contains(u'c'))
            alignment = HorizontalAlignment::Centre;
        if (Alignment.contains(u'r'))
            alignment = HorizontalAlignment::Right;
    }
    forEachCell(*range, [&](CellRef at) {
        vx::spreadsheet::Style& st = s->cell(at).style;
        if (Size != 0)
            st.fontSize = Size;
        // The flags are or-ed in, so a call can add bold but not take it away, and formats from
        // several calls add up.
        st.bold |= bold;
        st.underline |= underline;
        st.italic |= italic;
        st.strikeThrough |= strike;
        if (colour)
            st.fontColour = colour;
        if (alignment)
            st.alignment = *alignment;
    });
    return 1;
}

int TKV_Excel::SetRangeBorder(const QString& Cells, int BorderIndex, const QString& LineStyle,
                              const QString& Colour)
{
    std::optional<CellRange> range;
    Sheet* s = rangeTarget(Cells, range);
    if (!s)
        return 0;
    // The numbers 5 and 6 have no case below; refusing them here keeps the call from answering 1
    // without drawing anything.
    if (BorderIndex < 1 || BorderIndex == 5 || BorderIndex == 6 || BorderIndex > 12)
        return fail(QStringLiteral("Okraj číslo %1 nelze nastavit.").arg(BorderIndex));
    const auto line = lineStyleOf(LineStyle);
    if (!line)
        return 0;
    const auto colour = colourOf(Colour);
    if (!colour)
        return 0;
    const Border border{*line, *colour};
    // The outer edges and inner lines are found by comparing each cell with the bounds of the
    // whole range. For B2:D4, index 7 draws on column B and index 10 on column D.
    const CellRange r = *range;
    forEachCell(r, [&](CellRef at) {
        vx::spreadsheet::Style& st = s->cell(at).style;
        switch (BorderIndex) {
        case 1:
            st.left = border;
            break;
        case 2:
            st.right = border;
            break;
        case 3:
            st.top = border;
            break;
        case 4:
            st.bottom = border;
            break;
        case 7:
            if (at.column == r.first.column)
                st.left = border;
            break;
        case 8:
            if (at.row == r.first.row)
                st.top = border;
            break;
        case 9:
            if (at.row == r.last.row)
                st.bottom = border;
            break;
        case 10:
            if (at.column == r.last.column)
                st.right = border;
            break;
        // An inner line is drawn once, as the left edge of the cell to its right: in B2:D4 columns
        // C and D get one, which makes two lines. Index 12 does the same with top edges.
        case 11:
            if (at.column > r.first.column)
                st.left = border;
            break;
        case 12:
            if (at.row > r.first.row)
                st.top = border;
            break;
        default:
            break;
        }
    });
    return 1;
}

int TKV_Excel::SetRangeBorders(const QString& Cells, const QString& LineStyle, const QString& Colour)
{
    return SetRangeBorder(Cells, 3, LineStyle, Colour);
}

int TKV_Excel::GetSheetCount()
{
    if (!needWorkbook())
        return 0;
    return m_workbook->sheetCount();
}

// Without a workbook the answer is the text "0", while an index out of range gives an empty text,
// so a caller can tell the two apart.
QString TKV_Excel::GetSheetName(int Index)
{
    if (!m_hasWorkbook || !m_workbook) {
        tell(NoWorkbook);
        return QStringLiteral("0");
    }
    if (Index < 1 || Index > m_workbook->sheetCount()) {
        fail(QStringLiteral("Neplatný index."));
        return QString();
    }
    return m_workbook->sheet(Index - 1)->name();
}

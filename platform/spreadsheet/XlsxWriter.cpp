// Writing a workbook as .xlsx through libxlsxwriter.

#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/FormulaResult.h"

#include "platform/file/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <map>
#include <utility>

namespace vx::spreadsheet {

namespace {

// Saves a workbook as .xlsx by way of a temporary file. Workbook::save checks the target, opens a
// library workbook on the temporary, passes the sheets to fill, closes the workbook and only then
// puts the file in place. fill writes column widths and cells sheet by sheet, taking each cell's
// format from one Formats cache, which translates colours and lines through the small helpers. The
// library assembles the file on closing, so NumericLocaleC has to be in force from opening until
// after the close.
lxw_color_t lxwColour(std::uint32_t rgb)
{
    // The library takes 0 for "not set"; black has a value of its own.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

std::uint8_t lxwBorder(LineStyle style)
{
    switch (style) {
    case LineStyle::None:
        return LXW_BORDER_NONE;
    case LineStyle::Thin:
        return LXW_BORDER_THIN;
    case LineStyle::Medium:
        return LXW_BORDER_MEDIUM;
    case LineStyle::Thick:
        return LXW_BORDER_THICK;
    case LineStyle::Dashed:
        return LXW_BORDER_DASHED;
    case LineStyle::Dotted:
        return LXW_BORDER_DOTTED;
    case LineStyle::Double:
        return LXW_BORDER_DOUBLE;
    case LineStyle::Hair:
        return LXW_BORDER_HAIR;
    case LineStyle::DashDot:
        return LXW_BORDER_DASH_DOT;
    case LineStyle::DashDotDot:
        return LXW_BORDER_DASH_DOT_DOT;
    }
    // Reached only by a value outside the listed enumerators. With no default label above, the
    // compiler can still warn when a new LineStyle has no case.
    return LXW_BORDER_NONE;
}

// One library format per distinct style; the default style needs none.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : m_wb(wb) {}

    // Returns null for the default style, which the library's write calls take as no format. Equal
    // styles get the same pointer, across sheets too. The library workbook owns the formats and
    // frees them on closing, so no pointer from here may be used after that.
    lxw_format* of(const Style& s)
    {
        if (s == Style())
            return nullptr;
        const auto it = m_formats.find(s);
        if (it != m_formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(m_wb);
        // A size of zero or less leaves the library's default font size.
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.strikeThrough)
            format_set_font_strikeout(f);
        // Tests whether a colour is present, not its value: a present 0 still enters and becomes
        // LXW_COLOR_BLACK through lxwColour.
        if (s.fontColour)
            format_set_font_color(f, lxwColour(*s.fontColour));
        // General sets nothing, so the program that opens the file aligns by the kind of content.
        switch (s.alignment) {
        case HorizontalAlignment::General:
            break;
        case HorizontalAlignment::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HorizontalAlignment::Centre:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HorizontalAlignment::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        // On each of the four sides the colour is passed on only together with a line; the colour
        // of a side without one is dropped.
        if (s.top.style != LineStyle::None) {
            format_set_top(f, lxwBorder(s.top.style));
            format_set_top_color(f, lxwColour(s.top.colour));
        }
        if (s.bottom.style != LineStyle::None) {
            format_set_bottom(f, lxwBorder(s.bottom.style));
            format_set_bottom_color(f, lxwColour(s.bottom.colour));
        }
        if (s.left.style != LineStyle::None) {
            format_set_left(f, lxwBorder(s.left.style));
            format_set_left_color(f, lxwColour(s.left.colour));
        }
        if (s.right.style != LineStyle::None) {
            format_set_right(f, lxwBorder(s.right.style));
            format_set_right_color(f, lxwColour(s.right.colour));
        }
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        m_formats.emplace(s, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    std::map<Style, lxw_format*> m_formats;
};

// Puts the calling thread alone on the C locale's number formatting for the object's lifetime;
// other threads keep theirs. If the locale cannot be created, nothing is switched and the
// destructor has nothing to undo.
class NumericLocaleC {
public:
    NumericLocaleC() : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~NumericLocaleC()
    {
        // The previous locale goes back first, because a locale must not be freed while a thread
        // still uses it.
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    // A copy would restore and free the same locale a second time.
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
};

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Writes the sheets into the library's workbook; the first error stops.
lxw_error fill(lxw_workbook* wb, const Workbook& book, const std::vector<const Sheet*>& sheets)
{
    Formats formats(wb);
    for (const Sheet* sheet : sheets) {
        const QByteArray name = sheet->name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        // First and last column are the same, so each width applies to one column. LXW_NO_ERROR is
        // zero, so only a real error enters the branch.
        for (const auto& [column, width] : sheet->columnWidths())
            if (lxw_error e = worksheet_set_column(ws, column, column, width, nullptr))
                return e;
        for (const auto& [at, cell] : sheet->cells()) {
            lxw_format* f = formats.of(cell.style);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            // An empty cell matters only for its format; without one nothing is written for it.
            case Cell::Kind::Empty:
                if (f)
                    e = worksheet_write_blank(ws, at.row, at.column, f);
                break;
            case Cell::Kind::Text:
                // Empty text is stored like an empty cell: in bold it becomes a formatted blank,
                // in the default style it leaves nothing in the file.
                if (cell.text.isEmpty())
                    e = f ? worksheet_write_blank(ws, at.row, at.column, f) : LXW_NO_ERROR;
                else
                    e = worksheet_write_string(ws, at.row, at.column, cell.text.toUtf8().constData(), f);
                break;
            case Cell::Kind::Number:
                e = worksheet_write_number(ws, at.row, at.column, cell.number, f);
                break;
            case Cell::Kind::Formula: {
                // With the value it shows, for programs that do not recalculate on opening.
                const QByteArray formula = cell.text.toUtf8();
                const auto result = formulaResult(book, *sheet, cell.text);
                // Three outcomes: no result leaves the library's own default as the stored value,
                // a number is stored as a number, and the remaining alternative is stored as text.
                if (!result)
                    e = worksheet_write_formula(ws, at.row, at.column, formula.constData(), f);
                else if (const double* n = std::get_if<double>(&*result))
                    e = worksheet_write_formula_num(ws, at.row, at.column, formula.constData(), f, *n);
                else
                    e = worksheet_write_formula_str(ws, at.row, at.column, formula.constData(), f,
                                                    std::get<QString>(*result).toUtf8().constData());
            } break;
            }
            // Returns with the workbook still open; closing it is left to save, on success and
            // failure alike.
            if (e != LXW_NO_ERROR)
                return e;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

// Returns true once the new file is in place. Otherwise returns false and, if error is not null,
// puts a message naming the path there; on success *error is left untouched.
bool Workbook::save(const QString& path, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Sešit „%1“ nelze uložit: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    // Without this check the library would add an empty sheet of its own on closing.
    if (m_sheets.empty())
        return fail(QStringLiteral("sešit nemá žádný list."));
    const QFileInfo target(path);
    if (target.isDir())
        return fail(QStringLiteral("je to složka."));
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("složka neexistuje."));

    // Written beside the target, then renamed over it, so the target is either the old file or
    // the whole new workbook. The temporary file stays locked while it is written, so that a
    // later save knows the leftovers of a save that was cut short from one that is running.
    // ".NAME.xxxxxxxx.tmp" beside the target: the temporary files of its saves.
    const vx::file::LockedTemporary locked = vx::file::replacementOf(target.absoluteFilePath());
    if (!locked.valid())
        return fail(QStringLiteral("nelze vytvořit soubor."));
    const QString temp = locked.path();
    const QByteArray tempName = QFile::encodeName(temp);
    // The library's intermediate files go to the system's temporary folder, not beside the target.
    const QByteArray tempDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tempDir.constData());
    // Lets the zip container use the ZIP64 extensions, which large workbooks need.
    options.use_zip64 = 1;
    // The library prints numbers with the C library's formatting, which follows the locale: under
    // a Czech one it would write decimal commas that no reader takes. This thread writes with
    // the C locale's numbers meanwhile.
    const NumericLocaleC cNumbers;
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) {
        QFile::remove(temp);
        return fail(QStringLiteral("nelze vytvořit soubor."));
    }
    std::vector<const Sheet*> sheets;
    for (const auto& s : m_sheets)
        sheets.push_back(s.get());
    const lxw_error filled = fill(wb, *this, sheets);
    // Runs even when fill failed, since closing is also what frees the workbook; wb must not be
    // used afterwards.
    const lxw_error closed = workbook_close(wb);
    // The earlier error wins: if fill failed and the close succeeded, the file is still discarded
    // and fill's error is the one reported.
    const lxw_error e = filled != LXW_NO_ERROR ? filled : closed;
    if (e != LXW_NO_ERROR) {
        QFile::remove(temp);
        return fail(libraryError(e));
    }
    // Reached only after a close without error, so a partly written file never replaces the
    // target.
    if (!vx::file::putInPlace(temp, target.absoluteFilePath())) {
        QFile::remove(temp);
        return fail(QStringLiteral("soubor nelze přepsat."));
    }
    return true;
}

} // namespace vx::spreadsheet

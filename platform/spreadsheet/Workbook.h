#pragma once
// A spreadsheet workbook in memory: ordered, named sheets of cells addressed the A1 way, each
// cell with a value (text, number, formula) and a style (font, alignment, borders, number
// format), and column widths. Written as .xlsx with libxlsxwriter (one format per distinct
// style) and read back from .xlsx with minizip and Qt's XML stream reader.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vx::spreadsheet {

// Limits of the format (the same as the spreadsheet programs keep).
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr int MaxTextLength = 32767;
constexpr int MaxSheetNameLength = 31;

// A cell position, both from 0.
struct CellRef {
    int row = 0;
    int column = 0;
    auto operator<=>(const CellRef&) const = default;
};

// A rectangle of cells, corners included.
struct CellRange {
    CellRef first;
    CellRef last;
};

// "A" -> 0, "AB" -> 27; -1 when the text is no column name within the limits.
int parseColumn(QStringView text);
// 0 -> "A".
QString columnName(int column);
// "B16" -> {15, 1}; empty when the text is no cell name within the limits ("$" signs allowed).
std::optional<CellRef> parseCell(QStringView text);
QString cellName(CellRef cell);
// "B16", "B16:J16" (corners in any order), a column "A" or columns "A:C" (all rows).
std::optional<CellRange> parseRange(QStringView text);

enum class HorizontalAlignment { General, Left, Centre, Right };

enum class LineStyle { None, Thin, Medium, Thick, Dashed, Dotted, Double, Hair, DashDot, DashDotDot };

struct Border {
    LineStyle style = LineStyle::None;
    // 0xRRGGBB
    std::uint32_t colour = 0;
    auto operator<=>(const Border&) const = default;
};

struct Style {
    // Points; 0 = the default size.
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;
    // 0xRRGGBB; empty = automatic.
    std::optional<std::uint32_t> fontColour;
    HorizontalAlignment alignment = HorizontalAlignment::General;
    Border top;
    Border bottom;
    Border left;
    Border right;
    // A number format code such as "hh:mm"; empty = general.
    QString numberFormat;
    bool operator==(const Style&) const = default;
    // Any strict order, for keeping styles in a map.
    friend bool operator<(const Style& a, const Style& b);
};

struct Cell {
    enum class Kind { Empty, Text, Number, Formula };
    Kind kind = Kind::Empty;
    // The text, or the formula without its leading "=".
    QString text;
    double number = 0;
    Style style;
};

// A value as typed into a cell: a whole or decimal number (decimal comma) becomes a number,
// "hh:mm" a time with the format "hh:mm", "dd.mm.yyyy" a date with that format, anything else
// (a leading "=" included) stays a text.
struct TypedValue {
    Cell::Kind kind = Cell::Kind::Text;
    QString text;
    double number = 0;
    QString numberFormat;
};
TypedValue convertTypedInput(const QString& input);

// The date's serial number as spreadsheets count days (1 = 1 January 1900).
double dateSerial(int year, int month, int day);

class Sheet {
public:
    explicit Sheet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    // The cell, made empty when not there.
    Cell& cell(CellRef at);
    // The cell or null.
    const Cell* find(CellRef at) const;
    const std::map<CellRef, Cell>& cells() const { return m_cells; }

    void setText(CellRef at, const QString& text);
    void setNumber(CellRef at, double number, const QString& numberFormat = QString());
    // Stores the typed value as convertTypedInput makes it.
    void setTyped(CellRef at, const QString& input);
    // The formula with or without its leading "=".
    void setFormula(CellRef at, const QString& formula);

    // Width in characters; empty when the column keeps the default width.
    std::optional<double> columnWidth(int column) const;
    void setColumnWidth(int column, double width);
    const std::map<int, double>& columnWidths() const { return m_widths; }

private:
    friend class Workbook;
    QString m_name;
    std::map<CellRef, Cell> m_cells;
    std::map<int, double> m_widths;
};

class Workbook {
public:
    Workbook() = default;
    Workbook(Workbook&&) noexcept = default;
    Workbook& operator=(Workbook&&) noexcept = default;

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    // From 0; null outside.
    Sheet* sheet(int index);
    const Sheet* sheet(int index) const;
    // Compared without regard to case; null when not there.
    Sheet* sheet(const QString& name);
    int indexOf(const QString& name) const;

    // "List" + one above the highest number that follows "List" in a sheet name (1 when none).
    QString nextSheetName() const;
    // Empty when the name may name a new sheet, otherwise the reason in Czech.
    QString checkSheetName(const QString& name) const;
    // Appends a sheet; an empty name takes nextSheetName(). Null (with the reason) when the name
    // is not allowed.
    Sheet* addSheet(const QString& name = QString(), QString* error = nullptr);

    // Writes the workbook as .xlsx; the file is replaced only once the whole workbook is
    // written. False with the reason in Czech.
    bool save(const QString& path, QString* error = nullptr) const;
    // Reads an .xlsx file; empty with the reason in Czech when it cannot be read.
    static std::optional<Workbook> load(const QString& path, QString* error = nullptr);

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace vx::spreadsheet

#pragma once
// Spreadsheet automation for the exports: a workbook is made or opened, filled sheet by sheet
// and cell by cell, then written as .xlsx and opened with the desktop's spreadsheet program.
// Cells, ranges and columns are A1 texts ("B1", "B5:J5", "A"). Every call answers 1 when done,
// 0 when refused and 2 for a second instance or a second release; refusals are told in a box.

#include "platform/spreadsheet/Workbook.h"

#include <QString>

#include <memory>

class TKV_Excel {
public:
    TKV_Excel();
    ~TKV_Excel();
    TKV_Excel(const TKV_Excel&) = delete;
    TKV_Excel& operator=(const TKV_Excel&) = delete;

    int CreateInstance();
    int ReleaseInstance();
    // A workbook with one sheet, "List1", which becomes the current sheet.
    int NewWorkbook();
    // Reads the workbook file (an empty name keeps the workbook already there); no current
    // sheet until AddSheet. The file itself is never written.
    int OpenWorkbook(const QString& FileName);
    // Writes the workbook to the target file and opens it.
    int Show();
    // Appends a sheet and makes it current; an empty name takes the next free "List<n>".
    int AddSheet(const QString& SheetName);
    // The value as typed input (number, time, date or text); a leading "=" stays text.
    int SetRangeValue(const QString& Cells, const QString& Value);
    // A formula such as "=List1!D7" into every cell of the range.
    int SetRangeFormula(const QString& Cells, const QString& Formula);
    int SetColumnWidth(const QString& Column, int Width);
    // Size 0 and the texts "0" leave that part unchanged. Style letters b, u, i, s (bold,
    // underline, italic, strike-through) switch on; alignment letters l, c, r (the last wins).
    // The colour is the spreadsheet's colour number (blue * 65536 + green * 256 + red).
    int FormatRange(const QString& Cells, int Size, const QString& Style, const QString& Colour,
                    const QString& Alignment);
    // Border index 1 left, 2 right, 3 top, 4 bottom of each cell; 7-10 the range's outer left,
    // top, bottom, right edges; 11, 12 the inner vertical, horizontal lines. Line style as the
    // spreadsheet numbers them (1 continuous, -4142 none, ...), colour as in FormatRange.
    int SetRangeBorder(const QString& Cells, int BorderIndex, const QString& LineStyle,
                       const QString& Colour);
    // SetRangeBorder with index 3.
    int SetRangeBorders(const QString& Cells, const QString& LineStyle, const QString& Colour);
    int GetSheetCount();
    // From 1.
    QString GetSheetName(int Index);

    // Where Show writes the workbook.
    void SetTargetFile(const QString& Path) { m_target = Path; }
    const QString& TargetFile() const { return m_target; }
    // The file OpenWorkbook read; empty for a new workbook.
    const QString& OpenedFile() const { return m_opened; }
    // The workbook being filled; null without one.
    const vx::spreadsheet::Workbook* Workbook() const { return m_workbook.get(); }

private:
    bool needWorkbook();
    vx::spreadsheet::Sheet* currentSheet(bool tell);
    // The current sheet and the parsed cells for a cell call; null (told) when refused.
    vx::spreadsheet::Sheet* rangeTarget(const QString& Cells,
                                        std::optional<vx::spreadsheet::CellRange>& Range);

    bool m_instance = false;
    bool m_hasWorkbook = false;
    std::unique_ptr<vx::spreadsheet::Workbook> m_workbook;
    int m_sheet = -1;
    QString m_target;
    QString m_opened;
};

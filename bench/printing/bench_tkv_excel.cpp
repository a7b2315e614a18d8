// A leaflet-shaped workbook of 10,000 forms (about 400,000 cell operations: values, formulas,
// formats and a top border per form) built through the automation class and the workbook layer
// and written as .xlsx, against the same cells written by direct libxlsxwriter calls.

#include "vexmain/printing/TKV_Excel.h"

#include "vexmain/shell/shellservices.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <benchmark/benchmark.h>

namespace {

// Times two ways of filling the same sheet and saving it, each in its own temporary folder. One
// addresses cells by strings such as "B7", the other by zero-based row and column numbers, so a
// coordinate in one is shifted by one in the other. The two loops have to stay in step cell by
// cell, and both report the same operation count; otherwise their times stop being comparable.
constexpr int kForms = 10000;
constexpr int kRowsPerForm = 18;
const char* const kColumns = "BCDEFGHIJ";

QString at(char column, int row)
{
    return QChar(column) + QString::number(row);
}

void ThroughAutomation(benchmark::State& state)
{
    QTemporaryDir dir;
    vx::win::ScriptedAnswerer answers;
    for (auto _ : state) {
        TKV_Excel x;
        x.CreateInstance();
        x.NewWorkbook();
        x.AddSheet("");
        x.SetColumnWidth("A", 3);
        x.SetColumnWidth("K", 3);
        for (int k = 0; k < kForms; ++k) {
            // Forms start 18 rows apart, counted from 1: k = 0 at row 1, k = 1 at row 19. The
            // lowest row a form uses is r + 15, so neighbours do not overlap.
            const int r = 1 + kRowsPerForm * k;
            const QString d = QString::number(5 + k);
            for (int i = 0; i < 10; ++i) {
                // Ten steps over nine columns run down a diagonal: i = 0 is B, i = 8 is J, i = 9
                // is B again. The formula lands one row below the text in the same column, where
                // the next step, one column on, does not overwrite it.
                const char c = kColumns[i % 9];
                x.SetRangeValue(at(c, r + i), QStringLiteral("Text %1").arg(i));
                x.SetRangeFormula(at(c, r + i + 1), QStringLiteral("=List1!") + QChar(c) + d);
                x.FormatRange(at(c, r + i), 12, "b", "0", "r");
            }
            x.SetRangeBorders(QStringLiteral("B%1:J%1").arg(r + 15), "1", "0");
        }
        x.SetTargetFile(dir.filePath("automation.xlsx"));
        // The handler only reports success, so a URL opened through it starts no other program
        // during the timing.
        vx::shell::CurrentShellHandlers().OpenUrl = [](const QUrl&) { return true; };
        if (x.Show() != 1)
            state.SkipWithError("Show failed");
        x.ReleaseInstance();
    }
    // Ten steps of value, formula and format plus one border make 31 operations a form.
    state.counters["ops"] = kForms * 31.0;
}

void DirectLibrary(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("direct.xlsx"));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        // List1 stays empty but has to exist, because the formulas on List2 refer to it.
        workbook_add_worksheet(wb, "List1");
        lxw_worksheet* ws = workbook_add_worksheet(wb, "List2");
        worksheet_set_column(ws, 0, 0, 3, nullptr);
        worksheet_set_column(ws, 10, 10, 3, nullptr);
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        format_set_font_size(bold, 12);
        format_set_align(bold, LXW_ALIGN_RIGHT);
        lxw_format* top = workbook_add_format(wb);
        format_set_top(top, LXW_BORDER_THIN);
        for (int k = 0; k < kForms; ++k) {
            const int r = kRowsPerForm * k;
            const QByteArray d = QByteArray::number(5 + k);
            for (int i = 0; i < 10; ++i) {
                const int c = 1 + i % 9;
                worksheet_write_string(ws, r + i, c, QByteArray("Text " + QByteArray::number(i)).constData(),
                                       bold);
                worksheet_write_formula(
                    ws, r + i + 1, c, QByteArray("=List1!" + QByteArray(1, kColumns[i % 9]) + d).constData(),
                    nullptr);
            }
            // A border needs a cell to carry its format, so B to J are written as blanks; the
            // library ignores a blank without a format.
            for (int c = 1; c <= 9; ++c)
                worksheet_write_blank(ws, r + 15, c, top);
        }
        // Closing writes the file and frees the workbook with its sheets and formats, so none of
        // these pointers may be used afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
    state.counters["ops"] = kForms * 31.0;
}

} // namespace

BENCHMARK(ThroughAutomation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DirectLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

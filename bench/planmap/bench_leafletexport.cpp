// The leaflet-delivery export of 10,000 stops (about 400,000 cell operations): the data sheet
// and the leaflet forms filled through TKV_Excel and written as .xlsx by the spreadsheet layer,
// against the same cells and styles written by direct libxlsxwriter calls.

#include "platform/spreadsheet/Workbook.h"
#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/spreadsheetexports.h"
#include "vexmain/printing/TKV_Excel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int kRoutes = 100;
constexpr int kStops = 100;

// The names and numbers follow from r and s alone, so each run exports the same plan.
void FillPlan(TDistribution& d)
{
    for (int r = 0; r < kRoutes; ++r) {
        TRoute* route = d.CreateRoute();
        route->name = QStringLiteral("Z%1").arg(r + 1);
        d.Routes.Append(route, QString::number(route->id));
        for (int s = 0; s < kStops; ++s) {
            TRouteStop* stop = d.CreateStop();
            // r * kStops + s numbers the stops through the whole plan, so no two share a name:
            // with r = 2 and s = 5 it is "Obec 205".
            stop->name = QStringLiteral("Obec %1").arg(r * kStops + s);
            stop->ulice = QStringLiteral("Náves %1").arg(s);
            // The number is padded to two digits with zeros, so s = 7 gives "602 07".
            stop->psc = QStringLiteral("602 %1").arg(s % 100, 2, 10, QLatin1Char('0'));
            stop->firma = QStringLiteral("Pošta %1").arg(s % 37);
            stop->pasmo = QStringLiteral("A");
            stop->pozn = QString::number(s + 1);
            stop->g = 1000 * (s + 1);
            // The time is a fraction of a day, 8:00 plus s minutes: s = 30 gives 510 / 1440, about
            // 0.354, which is 8:30.
            stop->timedo = (8 * 60 + s) / 1440.0;
            route->stops->Append(stop, QString::number(stop->id));
        }
    }
}

const vx::planmap::TLeafletFirm kFirm{"Tiskárna Lis", "Hlavní 1", "110 00", "Praha", "602 00", "Brno"};
const vx::planmap::TLeafletDates kDates{QDate(2026, 3, 5), QDate(2026, 3, 6), QDate(2026, 3, 9)};

// The export as the window runs it, the file written by the layer.
void OwnExport(const TDistribution& d, const QString& path)
{
    TKV_Excel excel;
    excel.CreateInstance();
    excel.NewWorkbook();
    vx::planmap::WriteLeafletDelivery(excel, d.Routes, QStringLiteral("Tiskárna Lis"), kFirm, kDates);
    QString error;
    if (!excel.Workbook()->save(path, &error))
        throw std::runtime_error(error.toStdString());
    excel.ReleaseInstance();
}

// Gives the one libxlsxwriter format of a style within a book, made at the first cell that needs
// it. A default style gives null, which the library takes as no format.
lxw_format* FormatOf(lxw_workbook* book, std::map<vx::spreadsheet::Style, lxw_format*>& formats,
                     const vx::spreadsheet::Style& style)
{
    if (style == vx::spreadsheet::Style())
        return nullptr;
    // operator[] puts in a null entry for a new style, and null means not made yet; as format is a
    // reference, the assignment below stores the pointer in the map.
    auto& format = formats[style];
    if (format)
        return format;
    format = workbook_add_format(book);
    if (style.fontSize > 0)
        format_set_font_size(format, style.fontSize);
    if (style.bold)
        format_set_bold(format);
    if (style.alignment == vx::spreadsheet::HorizontalAlignment::Right)
        format_set_align(format, LXW_ALIGN_RIGHT);
    if (style.top.style != vx::spreadsheet::LineStyle::None) {
        format_set_top(format, LXW_BORDER_THIN);
        format_set_top_color(format, style.top.colour);
    }
    if (!style.numberFormat.isEmpty())
        format_set_num_format(format, style.numberFormat.toUtf8().constData());
    return format;
}

// The same cells straight through libxlsxwriter (texts, numbers, formulas, one format per
// style, widths).
void DirectExport(const vx::spreadsheet::Workbook& cells, const QString& path)
{
    // The formats belong to the book and are freed when it closes, so the map of them lives for
    // one call and is never used with a second book.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    std::map<vx::spreadsheet::Style, lxw_format*> formats;
    for (int i = 0; i < cells.sheetCount(); ++i) {
        const vx::spreadsheet::Sheet* sheet = cells.sheet(i);
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet->name().toUtf8().constData());
        for (const auto& [column, width] : sheet->columnWidths())
            worksheet_set_column(ws, column, column, width, nullptr);
        for (const auto& [at, cell] : sheet->cells()) {
            lxw_format* format = FormatOf(book, formats, cell.style);
            switch (cell.kind) {
            case vx::spreadsheet::Cell::Kind::Text:
                worksheet_write_string(ws, at.row, at.column, cell.text.toUtf8().constData(), format);
                break;
            case vx::spreadsheet::Cell::Kind::Number:
                worksheet_write_number(ws, at.row, at.column, cell.number, format);
                break;
            case vx::spreadsheet::Cell::Kind::Formula:
                worksheet_write_formula(ws, at.row, at.column, cell.text.toUtf8().constData(), format);
                break;
            case vx::spreadsheet::Cell::Kind::Empty:
                // libxlsxwriter writes a blank cell only when it has a format, so an empty cell of
                // the default style leaves nothing in the file.
                worksheet_write_blank(ws, at.row, at.column, format);
                break;
            }
        }
    }
    // The library writes the file out here and frees the book, so the close is part of the
    // measured time.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close");
}

void BM_LeafletExport(benchmark::State& state)
{
    vx::win::ScriptedAnswerer answers;
    QTemporaryDir dir;
    TDistribution d;
    FillPlan(d);
    // The cells once, for the direct writer.
    TKV_Excel excel;
    // This workbook stays open to the end of the function, because cells refers into it in each
    // round.
    excel.CreateInstance();
    excel.NewWorkbook();
    vx::planmap::WriteLeafletDelivery(excel, d.Routes, QStringLiteral("Tiskárna Lis"), kFirm, kDates);
    const vx::spreadsheet::Workbook& cells = *excel.Workbook();
    const QString own = dir.filePath(QStringLiteral("own.xlsx"));
    const QString direct = dir.filePath(QStringLiteral("direct.xlsx"));

    double ownSeconds = 0, directSeconds = 0;
    // The benchmark's own time covers OwnExport; the direct export runs while that clock is paused
    // and is timed by hand, so only the ratio shows it. The two alternate, so a slow spell of the
    // machine tends to fall on both.
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        OwnExport(d, own);
        ownSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        DirectExport(cells, direct);
        directSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.ResumeTiming();
    }
    if (directSeconds > 0)
        state.counters["direct_ratio"] = ownSeconds / directSeconds;
    std::size_t count = 0;
    for (int i = 0; i < cells.sheetCount(); ++i)
        count += cells.sheet(i)->cells().size();
    state.counters["cells"] = double(count);
    // Items are stops, not cells: the three rounds make 30,000.
    state.SetItemsProcessed(state.iterations() * kRoutes * kStops);
}
BENCHMARK(BM_LeafletExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

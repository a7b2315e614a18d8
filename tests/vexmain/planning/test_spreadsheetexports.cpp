// The distribution window's spreadsheet exports: the cell layouts of the leaflet-delivery
// workbook, the trip sheet and the itinerary sheet, the data sheet's name, the result files in
// the folder "Excel", and the commands with their question, file dialog and date prompts.

#include "planningsupport.h"

#include "platform/spreadsheet/Workbook.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRouteList.h"
#include "vexmain/planmap/spreadsheetexports.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/printing/TKV_Excel.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/shellservices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using vx::spreadsheet::Cell;
using vx::spreadsheet::HorizontalAlignment;
using vx::spreadsheet::LineStyle;
using vx::spreadsheet::Sheet;
using vx::spreadsheet::Workbook;
using vx::win::ScriptedAnswerer;

namespace {

// Takes a reference in spreadsheet notation such as "B5". Null comes back for a null sheet, a name
// that does not parse and a cell that was not written, so a test that dereferences the result
// directly needs the cell to be there.
const Cell* At(const Sheet* S, const char* Name)
{
    const auto at = vx::spreadsheet::parseCell(QString::fromLatin1(Name));
    return S && at ? S->find(*at) : nullptr;
}

// "text", a number as "n:<value>" or a formula as "=..."; "" for an empty or missing cell.
QString Content(const Sheet* S, const char* Name)
{
    const Cell* c = At(S, Name);
    if (!c)
        return {};
    switch (c->kind) {
    case Cell::Kind::Text:
        return c->text;
    case Cell::Kind::Number:
        // The prefix keeps the number 1 ("n:1") apart from the text "1", so a comparison also
        // shows whether the cell got the right kind. Ten significant digits print a whole number
        // without a decimal part.
        return QStringLiteral("n:") + QString::number(c->number, 'g', 10);
    case Cell::Kind::Formula:
        return QStringLiteral("=") + c->text;
    case Cell::Kind::Empty:
        break;
    }
    return {};
}

// Rows holding at least one cell that is not empty.
QList<int> FilledRows(const Sheet* S)
{
    // A row is compared only with the last one added, which drops repeats as long as cells() goes
    // row by row. Rows are stored from 0 and reported from 1. A cell that has a style but no
    // content, such as one with just a border, does not make its row count.
    QList<int> rows;
    for (const auto& [at, cell] : S->cells())
        if (cell.kind != Cell::Kind::Empty && (rows.isEmpty() || rows.last() != at.row + 1))
            rows << at.row + 1;
    return rows;
}

// Stops differ in town, weight and order; post code, post office and zone are the same for all of
// them. The stop is filed in the route under its id, and the pointer is returned so that a caller
// can set further fields, as PutTrips does with timedo.
TRouteStop* AddStop(TDistribution& D, TRoute& Route, const char* Town, int Grams, const char* Order)
{
    TRouteStop* stop = D.CreateStop();
    stop->name = QString::fromUtf8(Town);
    stop->ulice = QStringLiteral("Náves ") + QString::fromUtf8(Town);
    stop->psc = QStringLiteral("602 00");
    stop->firma = QStringLiteral("Brno 2");
    stop->pasmo = QStringLiteral("B");
    stop->pozn = QString::fromLatin1(Order);
    stop->g = Grams;
    Route.stops->Append(stop, QString::number(stop->id));
    return stop;
}

// The route is created by the distribution and then appended to its Routes under its own id.
// Creating it alone would not put it in the list the exports are given.
TRoute* AddRoute(TDistribution& D, const char* Name)
{
    TRoute* route = D.CreateRoute();
    route->name = QString::fromUtf8(Name);
    D.Routes.Append(route, QString::number(route->id));
    return route;
}

// Two trips: "Z1" with three stops (the second with a time window ending at 8:05), "Z2" with one.
void PutTrips(TDistribution& D)
{
    // The weights show how the leaflet count is cut to whole thousands: 1999 becomes 1, 999
    // becomes 0, 12000 becomes 12 and 5000 becomes 5. Rounding would give 2 and 1 for the first
    // two.
    TRoute* one = AddRoute(D, "Z1");
    AddStop(D, *one, "Lhota", 1999, "1");
    AddStop(D, *one, "Bor", 999, "2")->timedo = vx::test::Clock(8, 5, 40);
    AddStop(D, *one, "Zádub", 12000, "3");
    AddStop(D, *AddRoute(D, "Z2"), "Kostelec", 5000, "4");
}

// Runs the layout writers directly on an empty workbook in memory, with no window, dialog or file
// involved. Each test gets its own distribution and workbook.
class Layouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both calls report success as 1. A failed assertion here makes gtest skip the test body,
        // which would otherwise work on a workbook that does not exist.
        ASSERT_EQ(excel.CreateInstance(), 1);
        ASSERT_EQ(excel.NewWorkbook(), 1);
    }
    const Sheet* sheet(int Index) const { return excel.Workbook()->sheet(Index); }

    ScriptedAnswerer answers;
    TDistribution d;
    TKV_Excel excel;
    // The first post code and town belong to the sender's address (E41 of a form), the second pair
    // to the delivery post office (J38). The name starts with "=" because it has to arrive on the
    // form as it stands.
    vx::planmap::TLeafletFirm firm{"=1+1 Tisk", "Hlavní 1", "110 00", "Praha", "602 00", "Brno"};
    // Three different days, so that a mix-up shows: the trip on 5 March, the start of delivery on
    // 6 March and its end on 9 March.
    vx::planmap::TLeafletDates dates{QDate(2026, 3, 5), QDate(2026, 3, 6), QDate(2026, 3, 9)};
};

TEST_F(Layouts, LeafletDeliveryDataSheetAndForms)
{
    PutTrips(d);
    vx::planmap::WriteLeafletDelivery(excel, d.Routes, QStringLiteral("=Firma"), firm, dates);
    // The writer itself asks nothing and reports nothing; questions belong to the window's
    // commands.
    EXPECT_TRUE(answers.calls().empty());
    ASSERT_EQ(excel.Workbook()->sheetCount(), 2);
    const Sheet* data = sheet(0);
    const Sheet* forms = sheet(1);
    EXPECT_EQ(data->name(), QStringLiteral("List1"));
    EXPECT_EQ(forms->name(), QStringLiteral("List2"));

    // Heading and column heads.
    EXPECT_EQ(Content(data, "B1"), QStringLiteral("=Firma")) << "data never becomes a formula";
    EXPECT_TRUE(At(data, "B1")->style.bold);
    EXPECT_EQ(At(data, "B1")->style.fontSize, 12);
    const char* heads[] = {"poř. č.", "čas odjezdu",  "Obec",  "Název zastávky", "PSČ",
                           "Pošta",   "Počet letáků", "Pásmo", "č. zájezdu",     "datum"};
    for (int i = 0; i < 10; ++i) {
        // Builds the reference from the index: i = 0 gives B3 and i = 9 gives K3.
        const QByteArray cell = QByteArray(1, char('B' + i)) + "3";
        EXPECT_EQ(Content(data, cell), QString::fromUtf8(heads[i])) << cell.constData();
        EXPECT_TRUE(At(data, cell)->style.bold);
        EXPECT_EQ(At(data, cell)->style.fontSize, 10);
    }

    // One row per stop from row 5, trips in order; typed input makes numbers, times and dates.
    EXPECT_EQ(FilledRows(data), (QList<int>{1, 3, 5, 6, 7, 8}));
    // Rows 5 to 7 are the stops of Z1 and row 8 is the only stop of Z2, so a new trip starts
    // without a gap or a heading of its own. The post code "602 00" has to stay text although
    // other digits turn into numbers.
    const struct {
        const char* cell;
        const char* content;
    } rows[] = {
        {"B5", "n:1"},      {"D5", "Lhota"}, {"E5", "Náves Lhota"}, {"F5", "602 00"}, {"G5", "Brno 2"},
        {"H5", "n:1"},      {"I5", "B"},     {"J5", "Z1"},          {"H6", "n:0"},    {"H7", "n:12"},
        {"D8", "Kostelec"}, {"J8", "Z2"},    {"H8", "n:5"},         {"B8", "n:4"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Content(data, r.cell), QString::fromUtf8(r.content)) << r.cell;
    // The first stop sets no window, so its column C shows the default end of a stop's window.
    const Cell* never = At(data, "C5");
    ASSERT_NE(never, nullptr);
    EXPECT_EQ(never->kind, Cell::Kind::Number);
    // A time of day is stored as a fraction of a day: 23:59 is 1439 minutes of 1440, about 0.9993.
    // The division is not exact in binary, hence the tolerance.
    EXPECT_NEAR(never->number, (23 * 60 + 59) / 1440.0, 1e-9) << "default window is 23:59";
    EXPECT_EQ(never->style.numberFormat, QStringLiteral("hh:mm"));
    // The second stop's window ends at 8:05:40 and the sheet holds 485 / 1440, which is 8:05
    // exactly.
    EXPECT_NEAR(At(data, "C6")->number, (8 * 60 + 5) / 1440.0, 1e-9) << "seconds dropped";
    const Cell* date = At(data, "K7");
    ASSERT_NE(date, nullptr);
    // A date is a whole serial number, so it can be compared without a tolerance.
    EXPECT_EQ(date->number, vx::spreadsheet::dateSerial(2026, 3, 5));
    EXPECT_EQ(date->style.numberFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_FALSE(At(data, "B5")->style.bold);

    // The leaflet sheet: narrow A and K, one form of 18 rows per stop.
    EXPECT_EQ(forms->columnWidth(0), 3.0);
    // columnWidth counts columns from 0, so 10 is column K.
    EXPECT_EQ(forms->columnWidth(10), 3.0);
    // Form n, counted from 0, starts at row 1 + 18 * n and refers to data row 5 + n. Rows 37 to 50
    // are therefore the third stop's form (n = 2) and point to row 7 of List1. B64 is the tenth
    // row of the fourth form, which starts at row 55, and points to row 8.
    const struct {
        const char* cell;
        const char* content;
        bool bold;
        HorizontalAlignment alignment;
    } form[] = {
        {"B37", "Smluvní roznáška", true, HorizontalAlignment::General},
        {"J38", "Dodací pošta: 602 00  Brno", false, HorizontalAlignment::Right},
        {"B39", "Adresa odesílatele:", false, HorizontalAlignment::General},
        {"E39", "=1+1 Tisk", false, HorizontalAlignment::General},
        {"I39", "Placeno v hotovosti", false, HorizontalAlignment::General},
        {"E40", "Hlavní 1", false, HorizontalAlignment::General},
        {"E41", "110 00  Praha", false, HorizontalAlignment::General},
        {"B43", "Termín zahájení roznášky:", false, HorizontalAlignment::General},
        {"G43", "Datum:", false, HorizontalAlignment::General},
        {"B44", "Termín ukončení roznášky:", false, HorizontalAlignment::General},
        {"G44", "Číslo zájezdu:", false, HorizontalAlignment::General},
        {"J44", "=List1!J7", true, HorizontalAlignment::Right},
        {"B45", "Okruh příjemců: do všech domácností", false, HorizontalAlignment::General},
        {"B46", "=List1!D7", true, HorizontalAlignment::General},
        {"B48", "Počet ks v jednom balíků:", false, HorizontalAlignment::General},
        {"E48", "=List1!H7", true, HorizontalAlignment::General},
        {"B49", "Pořadové číslo z celkového počtu balíků:", false, HorizontalAlignment::General},
        {"F49", "=List1!B7", true, HorizontalAlignment::General},
        {"H49", "Dodací pošta vč. PSČ:", false, HorizontalAlignment::General},
        {"B50", "Pořadové číslo balíku pro jednu pop. poštu:", false, HorizontalAlignment::General},
        {"J50", "=List1!F7 & \", \" & List1!G7", true, HorizontalAlignment::Right},
        {"B64", "=List1!D8", true, HorizontalAlignment::General},
    };
    for (const auto& f : form) {
        EXPECT_EQ(Content(forms, f.cell), QString::fromUtf8(f.content)) << f.cell;
        // A missing cell has already failed the content check above, since its content reads as
        // "". The condition keeps that failure from turning into a null dereference.
        if (const Cell* c = At(forms, f.cell)) {
            EXPECT_EQ(c->style.bold, f.bold) << f.cell;
            EXPECT_EQ(c->style.alignment, f.alignment) << f.cell;
        }
    }
    EXPECT_EQ(At(forms, "B37")->style.fontSize, 12);
    // Unlike the stop's data, which the form takes by formula, the dates are checked as numbers
    // here: the start of delivery in E43, its end in E44 and the trip in J43.
    EXPECT_EQ(At(forms, "E43")->number, vx::spreadsheet::dateSerial(2026, 3, 6));
    EXPECT_EQ(At(forms, "E44")->number, vx::spreadsheet::dateSerial(2026, 3, 9));
    EXPECT_EQ(At(forms, "J43")->number, vx::spreadsheet::dateSerial(2026, 3, 5));
    EXPECT_TRUE(At(forms, "J43")->style.bold);
    EXPECT_EQ(At(forms, "J43")->style.alignment, HorizontalAlignment::Right);
    // The line between forms: the top of B52 to J52, nothing beside it.
    for (char column = 'A'; column <= 'K'; ++column) {
        const QByteArray name = QByteArray(1, column) + "52";
        const Cell* c = At(forms, name);
        const bool inside = column >= 'B' && column <= 'J';
        // Compares two truth values, so one line checks both directions: B to J must have the thin
        // line, A and K must not. A cell that was not written counts as having no line.
        EXPECT_EQ(c && c->style.top.style == LineStyle::Thin, inside) << name.constData();
        if (c && inside) {
            EXPECT_EQ(c->style.top.colour, 0u);
        }
    }
    // The fourth form starts at row 1 + 18 * 3 = 55 and its last text is 13 rows lower, in row 68,
    // just as B50 is 13 rows below B37.
    EXPECT_EQ(FilledRows(forms).last(), 1 + 18 * 3 + 13);
}

// An empty route list is valid input: both sheets are still made and the column widths are set,
// but no form is written.
TEST_F(Layouts, WithoutRoutesOnlyTheHeadingsAndAnEmptyLeafletSheet)
{
    vx::planmap::WriteLeafletDelivery(excel, d.Routes, QStringLiteral("Firma"), firm, dates);
    ASSERT_EQ(excel.Workbook()->sheetCount(), 2);
    EXPECT_EQ(FilledRows(sheet(0)), (QList<int>{1, 3}));
    EXPECT_TRUE(FilledRows(sheet(1)).isEmpty());
    EXPECT_EQ(sheet(1)->columnWidth(0), 3.0);
    EXPECT_EQ(sheet(1)->columnWidth(10), 3.0);

    // The trip sheet lands in the second sheet, which was empty until now, so this call has to
    // follow the checks above. Without routes just the heading in row 1 is written.
    vx::planmap::WriteTripSheet(excel, d.Routes, QStringLiteral("Firma"), dates.Trip);
    EXPECT_EQ(FilledRows(sheet(1)), QList<int>{1});
}

// A block has the trip's number and date in its first row, the column heads two rows lower and the
// stops from two rows below those. The first block starts at row 6 and its three stops fill rows
// 10 to 12. The next block starts five rows after the last stop, at row 17, with heads in row 19
// and its stop in row 21.
TEST_F(Layouts, TripSheetBlocksPerRoute)
{
    PutTrips(d);
    vx::planmap::WriteTripSheet(excel, d.Routes, QStringLiteral("Firma"), dates.Trip);
    const Sheet* s = sheet(0);
    EXPECT_EQ(FilledRows(s), (QList<int>{1, 6, 8, 10, 11, 12, 17, 19, 21}));
    EXPECT_EQ(At(s, "B1")->style.fontSize, 14);
    EXPECT_TRUE(At(s, "B1")->style.bold);
    // Labels and column heads are bold, the values beside and below them are not.
    const struct {
        const char* cell;
        const char* content;
        bool bold;
    } cells[] = {
        {"C6", "č. zájezdu", true},   {"D6", "Z1", false},        {"H6", "datum", true},
        {"C8", "čas odjezdu", true},  {"D8", "Obec", true},       {"E8", "Zastávka", true},
        {"F8", "Počet letáků", true}, {"D10", "Lhota", false},    {"E11", "Náves Bor", false},
        {"F10", "n:1", false},        {"F11", "n:0", false},      {"D12", "Zádub", false},
        {"D17", "Z2", false},         {"D21", "Kostelec", false}, {"F21", "n:5", false},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(Content(s, c.cell), QString::fromUtf8(c.content)) << c.cell;
        if (const Cell* cell = At(s, c.cell)) {
            EXPECT_EQ(cell->style.bold, c.bold) << c.cell;
        }
    }
    // The trip date is repeated in each block; I17 belongs to the second one.
    EXPECT_EQ(At(s, "I17")->number, vx::spreadsheet::dateSerial(2026, 3, 5));
    EXPECT_EQ(At(s, "C11")->style.numberFormat, QStringLiteral("hh:mm"));
}

TEST_F(Layouts, ItinerarySheetSplitsTheLinesIntoFourColumns)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("Místo %1\t\tulice\t%2 km\t\t\tpoznámka\tdál").arg(i).arg(i * 2);
    // Only two fields, the second with no tab after it. The line has index 3 and so ends up in row
    // 8.
    lines[3] = QStringLiteral("Konec\t\tcíl");
    vx::planmap::WriteItinerarySheet(excel, QStringLiteral("Firma"), lines);
    const Sheet* s = sheet(0);
    QList<int> expected{1};
    for (int row = 5; row <= 16; ++row)
        expected << row;
    EXPECT_EQ(FilledRows(s), expected);
    EXPECT_EQ(Content(s, "H1"), QStringLiteral("Itinerář trasy"));
    EXPECT_TRUE(At(s, "H1")->style.bold);
    EXPECT_EQ(At(s, "H1")->style.fontSize, 14);
    EXPECT_EQ(Content(s, "B5"), QStringLiteral("Místo 0"));
    EXPECT_EQ(Content(s, "D6"), QStringLiteral("ulice"));
    EXPECT_EQ(Content(s, "G7"), QStringLiteral("4 km"));
    EXPECT_EQ(Content(s, "H16"), QStringLiteral("poznámka\tdál"));
    // A field that no tab follows comes out empty.
    EXPECT_EQ(Content(s, "B8"), QStringLiteral("Konec"));
    EXPECT_EQ(Content(s, "D8"), QString());

    // A line break at the end does not add an empty line, while an empty line between two others
    // is kept, so the rows below it do not move up. Empty text gives no lines at all.
    EXPECT_EQ(vx::planmap::MemoLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(vx::planmap::MemoLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(vx::planmap::MemoLines(QString()).isEmpty());
}

TEST(SpreadsheetExportNames, DataSheetName)
{
    // The highest number wins, whatever the position: List12 beats List4, though it would sort
    // before it as text. "Listopad", "List2x" and a bare "List" have no clean number after the
    // prefix and are passed over. When nothing fits, the answer is List1.
    const struct {
        QStringList names;
        const char* expected;
    } cases[] = {
        {{}, "List1"},
        {{"List1"}, "List1"},
        {{"List1", "List2", "List3", "List4"}, "List4"},
        {{"List3", "List12", "List4"}, "List12"},
        {{"Data", "Souhrn"}, "List1"},
        {{"Listopad", "List2x", "List"}, "List1"},
        // Only sheets named "List" + number count: another prefix does not name the data sheet.
        {{"Data7", "List2"}, "List2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::planmap::DataSheetName(c.names), QString::fromLatin1(c.expected))
            << c.names.join(',').toStdString();
}

TEST(SpreadsheetExportNames, ResultFilesNeverReplaceAFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The time is passed in, so the expected file name is fixed and two calls can clash on
    // purpose.
    const QDateTime now(QDate(2026, 3, 5), QTime(7, 8, 9));
    const QString first = vx::planmap::NewExportFile(folder, QStringLiteral("Rozvoz"), now);
    EXPECT_EQ(first, folder + QStringLiteral("/Rozvoz-20260305-070809.xlsx"));
    // An empty file is enough to occupy the name. The temporary QFile closes it again at the end
    // of the statement.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(vx::planmap::NewExportFile(folder, QStringLiteral("Rozvoz"), now),
              folder + QStringLiteral("/Rozvoz-20260305-070809 (1).xlsx"));

    // Only the file name is taken from the source; the copy goes to the given folder. The number
    // is added even when nothing clashes, and it goes before the last suffix, so "plan.jara" stays
    // whole.
    const QString source = QStringLiteral("/jinde/plan.jara.xlsx");
    EXPECT_EQ(vx::planmap::ExtendedCopyFile(folder, source), folder + QStringLiteral("/plan.jara (1).xlsx"));
    QFile(folder + QStringLiteral("/plan.jara (1).xlsx")).open(QIODevice::WriteOnly);
    EXPECT_EQ(vx::planmap::ExtendedCopyFile(folder, source), folder + QStringLiteral("/plan.jara (2).xlsx"));
    // Seconds are cut, not rounded: 23:59:59 stays 23:59 and does not become midnight.
    EXPECT_EQ(vx::planmap::SheetTime(vx::test::Clock(23, 59, 59)), QStringLiteral("23:59"));
    // Whole days are dropped, so midnight plus three days is again 00:00, with the hour written in
    // two digits.
    EXPECT_EQ(vx::planmap::SheetTime(vx::test::Clock(0, 0) + 3.0), QStringLiteral("00:00"));
}

// ---- The commands of the window ----

class DateDialogs : public TDialogFactory {
public:
    // Stands in for the single-date prompt without showing anything. It notes the caption, the
    // prompt and the date it was offered, then answers from the factory's fields.
    struct Date : IChDatumDlg {
        explicit Date(DateDialogs& owner) : Owner(owner) {}
        bool Execute(const QString& caption, const QString& prompt, QDate& date) override
        {
            Owner.Asked << caption + '|' + prompt + '|' + date.toString(Qt::ISODate);
            // The date is overwritten even when the answer is Cancel. A caller that used it
            // without looking at the result would show 1 April instead of today, which
            // CancelledPromptsKeepTodayAndTheExportGoesOn would notice.
            date = Owner.Trip;
            return Owner.Ok;
        }
        DateDialogs& Owner;
    };
    // The same for the prompt with two dates; both offered values are noted before they are
    // replaced.
    struct Range : IRozmeziDatumuDlg {
        explicit Range(DateDialogs& owner) : Owner(owner) {}
        bool Execute(const QString& caption, const QString& prompt, QDate& from, QDate& to) override
        {
            Owner.Asked << caption + '|' + prompt + '|' + from.toString(Qt::ISODate) + '|' +
                               to.toString(Qt::ISODate);
            from = Owner.Start;
            to = Owner.End;
            return Owner.Ok;
        }
        DateDialogs& Owner;
    };
    // A new dialog is made for each request and refers back to this factory, so the factory must
    // outlive it. The log therefore collects the prompts of both kinds in the order they came.
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override { return std::make_unique<Date>(*this); }
    std::unique_ptr<IRozmeziDatumuDlg> CreateRozmeziDatumuDlg() override
    {
        return std::make_unique<Range>(*this);
    }

    QStringList Asked;
    bool Ok = true;
    // Three different days, none taken from the current date, so a cell shows which prompt its
    // value came from.
    QDate Trip{2026, 4, 1}, Start{2026, 4, 2}, End{2026, 4, 3};
};

// Runs the commands in a real planning window against a test database and temporary folders.
// Questions, date prompts and the opening of the finished file are replaced by recorders, so a
// test can check them and nothing waits for a user.
class ExportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The row in firma and the setting "Posta" are both written before the program object is
        // made. The sender's name here differs from the status text set below, which separates the
        // two sources: "Tiskárna Lis" goes to the forms, "Firma Lis" to the sheet heading.
        firm.execute(QStringLiteral("INSERT INTO firma (nazev, ulice, psc, obec, psc2, obec2) VALUES "
                                    "('Tiskárna Lis', 'Hlavní 1', '110 00', 'Praha', '602 00', 'Brno')"));
        TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 1);
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        program->InOut->Dialogs = &dialogs;
        program->InOut->SetStatusText(1, QStringLiteral("Firma Lis"));
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        TDistribution& d = *window->Distribution;
        TRoute* route = AddRoute(d, "Z1");
        AddStop(d, *route, "Lhota", 3000, "1");
        AddStop(d, *route, "Bor", 1000, "2");
        // The handlers outlive the single test, so the old one is kept for TearDown. The
        // replacement captures this fixture and must not stay installed after it is gone.
        saved = vx::shell::CurrentShellHandlers().OpenUrl;
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
    }
    void TearDown() override
    {
        vx::shell::CurrentShellHandlers().OpenUrl = saved;
        // The program holds only a plain pointer to the fixture's dialogs, so it is cleared before
        // the program is taken down.
        program->InOut->Dialogs = nullptr;
        program.reset();
    }
    QString excelFolder() const { return folder.filePath(QStringLiteral("Excel")); }
    // Sorted by name, so tests can compare the whole list. A folder that does not exist gives an
    // empty list.
    QStringList results() const { return QDir(excelFolder()).entryList({"*.xlsx"}, QDir::Files, QDir::Name); }
    // Loads the workbook from the path handed to the opener, so the tests see what was really
    // saved and not what was in memory. It expects exactly one opened file; a test that exports
    // twice must clear the list in between.
    std::optional<Workbook> opened1()
    {
        EXPECT_EQ(opened.size(), 1);
        // The ASSERT macros work only in functions returning void, so the early exit is written
        // out.
        if (opened.size() != 1)
            return std::nullopt;
        QString error;
        auto book = Workbook::load(opened.first(), &error);
        EXPECT_TRUE(book) << error.toStdString();
        return book;
    }
    // Has to be called before the command, because the command does not return until its file
    // dialog is closed. It also checks that the right dialog came up with the .xlsx filter.
    void chooseFile(const QString& path)
    {
        vx::test::answerModal<QFileDialog>([path](QFileDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("OpenDialog2"));
            EXPECT_EQ(d.nameFilters(), QStringList{QStringLiteral("*.xlsx")});
            vx::test::ChooseFile(d, path);
        });
    }

    // Members are destroyed in reverse order, so the settings, folder and database declared here
    // first outlast the program that uses them.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::test::PlanningFirm firm;
    ScriptedAnswerer answers;
    DateDialogs dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    std::function<bool(const QUrl&)> saved;
    QStringList opened;
};

TEST_F(ExportCommands, NewLeafletWorkbookFromTheMenu)
{
    // The answer has to be queued first, since the question comes up inside Trigger.
    answers.push(vx::win::IDYES);
    ASSERT_TRUE(program->Trigger("ExportrozvozudoExcelu1"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Vytvořit nový soubor?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONQUESTION);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The trip date is asked before the delivery range, and each date starts at today.
    EXPECT_EQ(dialogs.Asked,
              (QStringList{"Datum|Zvolte datum zájezdu:|" + today,
                           "Výběr datumů|Zvolte začátek a konec roznášky|" + today + '|' + today}));
    ASSERT_EQ(results().size(), 1);
    EXPECT_TRUE(results().first().startsWith(QStringLiteral("Rozvoz-")));
    auto book = opened1();
    ASSERT_TRUE(book);
    EXPECT_EQ(opened.first(), QDir(excelFolder()).filePath(results().first()));
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(Content(book->sheet(0), "B1"), QStringLiteral("Firma Lis"));
    EXPECT_EQ(Content(book->sheet(0), "H5"), QStringLiteral("n:3"));
    // K6 is the second stop's row and holds the date from the first prompt.
    EXPECT_EQ(At(book->sheet(0), "K6")->number, vx::spreadsheet::dateSerial(2026, 4, 1));
    // The second form starts at row 19, so the sender is in E21, the post office in J20 and the
    // town in B28, which points to data row 6.
    EXPECT_EQ(Content(book->sheet(1), "E21"), QStringLiteral("Tiskárna Lis"));
    EXPECT_EQ(Content(book->sheet(1), "J20"), QStringLiteral("Dodací pošta: 602 00  Brno"));
    EXPECT_EQ(At(book->sheet(1), "E25")->number, vx::spreadsheet::dateSerial(2026, 4, 2));
    EXPECT_EQ(At(book->sheet(1), "E26")->number, vx::spreadsheet::dateSerial(2026, 4, 3));
    EXPECT_EQ(Content(book->sheet(1), "B28"), QStringLiteral("=List1!D6"));
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST_F(ExportCommands, CancelledPromptsKeepTodayAndTheExportGoesOn)
{
    dialogs.Ok = false;
    answers.push(vx::win::IDYES);
    window->ExportTripSheet(QString());
    EXPECT_EQ(dialogs.Asked.size(), 1);
    auto book = opened1();
    ASSERT_TRUE(book);
    const QDate today = QDate::currentDate();
    // The fake prompt put 1 April into the date but returned false, so today has to appear here.
    EXPECT_EQ(At(book->sheet(0), "I6")->number,
              vx::spreadsheet::dateSerial(today.year(), today.month(), today.day()));
    EXPECT_TRUE(results().first().startsWith(QStringLiteral("Grafika-")));
}

TEST_F(ExportCommands, NoThenStornoWritesNothing)
{
    for (const char* item : {"ExportrozvozudoExcelu1", "ExportprografikydoExcelu1"}) {
        answers.push(vx::win::IDNO);
        // "No" leads to the file dialog; rejecting it ends the command before any date prompt.
        vx::test::answerModal<QFileDialog>([](QFileDialog& d) { d.reject(); });
        ASSERT_TRUE(program->Trigger(item));
        EXPECT_TRUE(dialogs.Asked.isEmpty()) << item;
    }
    // A chosen name that is not there ends in the same way.
    answers.push(vx::win::IDNO);
    vx::test::answerModal<QFileDialog>([this](QFileDialog& d) {
        // In this mode the dialog accepts a name that does not exist, so the command itself has to
        // deal with it.
        d.setFileMode(QFileDialog::AnyFile);
        vx::test::ChooseFile(d, folder.filePath(QStringLiteral("chybi.xlsx")));
    });
    window->ExportGraphicsExcel();
    // One question for each of the three attempts and nothing more, so a missing file brings up no
    // error message.
    EXPECT_EQ(answers.calls().size(), 3u);
    EXPECT_TRUE(dialogs.Asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(excelFolder()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportCommands, AnOpenedWorkbookIsExtendedInACopy)
{
    // A workbook of another writer with List1 to List3.
    const QString chosen = folder.filePath(QStringLiteral("zajezdy.xlsx"));
    QProcess python;
    // Needs python3 and the variable VEXLOR_SOURCE_DIR, through which the script is found.
    python.start(QStringLiteral("python3"),
                 {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/xlsxcheck.py", QStringLiteral("write"),
                  chosen, "List1", "List2", "List3"});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Kept to prove at the end that the chosen file was not touched by either export.
    const QByteArray before = vx::test::readFileBytes(chosen);

    answers.push(vx::win::IDNO);
    chooseFile(chosen);
    window->ExportDistributionExcel();
    EXPECT_EQ(results(), QStringList{QStringLiteral("zajezdy (1).xlsx")});
    auto book = opened1();
    ASSERT_TRUE(book);
    // The three sheets of the chosen file plus a data sheet and a form sheet. The data sheet
    // becomes List4, and the formulas must name it instead of List1.
    ASSERT_EQ(book->sheetCount(), 5);
    EXPECT_EQ(book->sheet(3)->name(), QStringLiteral("List4"));
    EXPECT_EQ(Content(book->sheet(3), "D5"), QStringLiteral("Lhota"));
    EXPECT_EQ(Content(book->sheet(4), "B10"), QStringLiteral("=List4!D5"));
    EXPECT_EQ(Content(book->sheet(4), "J26"), QStringLiteral("=List4!J6"));
    EXPECT_EQ(vx::test::readFileBytes(chosen), before);

    // The copy extended again goes beside it.
    opened.clear();
    answers.push(vx::win::IDNO);
    chooseFile(chosen);
    window->ExportGraphicsExcel();
    EXPECT_EQ(results(), (QStringList{"zajezdy (1).xlsx", "zajezdy (2).xlsx"}));
    book = opened1();
    ASSERT_TRUE(book);
    // The source is the chosen file again and not the first copy, so there are three old sheets
    // and one trip sheet. Starting from the first copy would give six.
    ASSERT_EQ(book->sheetCount(), 4);
    EXPECT_EQ(Content(book->sheet(3), "D10"), QStringLiteral("Lhota"));
    EXPECT_EQ(vx::test::readFileBytes(chosen), before);
}

TEST_F(ExportCommands, ItineraryButtonWritesTheMemo)
{
    // The line break at the end must not produce a third row. The tab after "3 km" closes that
    // field although no note follows.
    window->Memo1->setPlainText(QStringLiteral("Lhota\t\t8:00\t\t1 km\tpo silnici\nBor\t\t8:10\t\t3 km\t\n"));
    // Enabled by hand, because a disabled action would ignore trigger().
    window->SpeedButton17->setEnabled(true);
    window->SpeedButton17->trigger();
    auto book = opened1();
    ASSERT_TRUE(book);
    const Sheet* s = book->sheet(0);
    EXPECT_EQ(FilledRows(s), (QList<int>{1, 5, 6}));
    EXPECT_EQ(Content(s, "B1"), QStringLiteral("Firma Lis"));
    EXPECT_EQ(Content(s, "B6"), QStringLiteral("Bor"));
    EXPECT_EQ(Content(s, "G5"), QStringLiteral("1 km"));
    EXPECT_EQ(Content(s, "H5"), QStringLiteral("po silnici"));
    EXPECT_TRUE(results().first().startsWith(QStringLiteral("Itinerar-")));
}

TEST_F(ExportCommands, AnExcelFolderThatCannotBeMadeIsReported)
{
    // A plain file named "Excel" takes the folder's name, so the folder cannot be created.
    QFile blocker(excelFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window->ExportTripSheet(QString());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[0].text.contains(QDir::toNativeSeparators(excelFolder())));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportCommands, AChosenFileThatIsNoWorkbookIsReported)
{
    const QString chosen = folder.filePath(QStringLiteral("poznamky.xlsx"));
    QFile text(chosen);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("jen text");
    text.close();
    answers.push(vx::win::IDNO);
    chooseFile(chosen);
    window->ExportDistributionExcel();
    // The first call is the question about a new file, the second the error message.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[1].caption, QStringLiteral("Chyba"));
    // The failed attempt leaves no copy in the result folder, and the chosen file keeps its
    // content.
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(vx::test::readFileBytes(chosen), QByteArray("jen text"));
}

} // namespace

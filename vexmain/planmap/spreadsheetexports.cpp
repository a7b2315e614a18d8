/*
 * Fills Excel sheets with a distribution's routes and stops or with an itinerary, and finds free
 * file names for the exports. The leaflet export writes one data row per stop and then adds a
 * sheet of delivery forms whose formulas point back at those rows, so the columns and the first
 * row of the data sheet must match what the forms refer to. The trip sheet writes a block per
 * route, and the itinerary sheet a row per line. Cell access goes through a few small helpers that
 * build addresses and set fonts.
 */
#include "vexmain/planmap/spreadsheetexports.h"

#include "vexmain/engine/TRouteList.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/planmap/itineraryfields.h"
#include "vexmain/printing/TKV_Excel.h"

#include <QDir>
#include <QFileInfo>

namespace vx::planmap {

namespace {

// Column 'B' and row 3 give "B3". The column is a single character, so addresses past Z cannot be
// built.
QString Cell(char Column, int Row)
{
    return QStringLiteral("%1%2").arg(QChar::fromLatin1(Column)).arg(Row);
}

// Size 0 and the texts "0" leave a setting unchanged; alignment "1" keeps the alignment.
void Bold(TKV_Excel& Excel, const QString& Cells, int Size, bool Right = false)
{
    Excel.FormatRange(Cells, Size, QStringLiteral("b"), QStringLiteral("0"),
                      Right ? QStringLiteral("r") : QStringLiteral("1"));
}

void Put(TKV_Excel& Excel, char Column, int Row, const QString& Value)
{
    Excel.SetRangeValue(Cell(Column, Row), Value);
}

// A formula pointing into the data sheet.
void Refer(TKV_Excel& Excel, char Column, int Row, const QString& Formula, bool Right = false)
{
    const QString cell = Cell(Column, Row);
    Excel.SetRangeFormula(cell, Formula);
    Bold(Excel, cell, 12, Right);
}

// In post mode the grams hold pieces times 1000, so 1250000 stands for 1250 leaflets.
QString Leaflets(int Grams)
{
    return QString::number(Grams / 1000);
}

void WriteFirmHeading(TKV_Excel& Excel, const QString& FirmName, int Size)
{
    Excel.SetRangeValue(QStringLiteral("B1"), FirmName);
    Bold(Excel, QStringLiteral("B1"), Size);
}

// Writes form k (from 0) for the stop in data row 5 + k of sheet S. Addresses and dates are
// written as values, while the stop's own data come in by formula and so follow later changes in
// the data sheet.
void WriteLeafletForm(TKV_Excel& Excel, int k, const QString& S, const TLeafletFirm& Firm,
                      const TLeafletDates& Dates)
{
    // Each form takes 18 rows: form 0 starts in row 1 and form 2 in row 37, reading data row 7.
    // The last row used is r + 15, so the spacing must grow if the form gets longer.
    const int r = 1 + 18 * k;
    const QString d = QString::number(5 + k);
    // With sheet "List1" and row 5 the references read "=List1!J5". The column letters are those
    // WriteLeafletDelivery fills: J route name, D town, H leaflets, B note, F postcode, G firm.
    const QString ref = QStringLiteral("=") + S + QLatin1Char('!');
    const QString blanks = QStringLiteral("  ");

    Put(Excel, 'B', r, QStringLiteral("Smluvní roznáška"));
    Bold(Excel, Cell('B', r), 12);
    Put(Excel, 'J', r + 1, QStringLiteral("Dodací pošta: ") + Firm.psc2 + blanks + Firm.obec2);
    Excel.FormatRange(Cell('J', r + 1), 0, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("r"));
    Put(Excel, 'B', r + 2, QStringLiteral("Adresa odesílatele:"));
    Put(Excel, 'E', r + 2, Firm.nazev);
    Put(Excel, 'I', r + 2, QStringLiteral("Placeno v hotovosti"));
    Put(Excel, 'E', r + 3, Firm.ulice);
    Put(Excel, 'E', r + 4, Firm.psc + blanks + Firm.obec);
    Put(Excel, 'B', r + 6, QStringLiteral("Termín zahájení roznášky:"));
    Put(Excel, 'E', r + 6, SheetDate(Dates.Start));
    Put(Excel, 'G', r + 6, QStringLiteral("Datum:"));
    Put(Excel, 'J', r + 6, SheetDate(Dates.Trip));
    Bold(Excel, Cell('J', r + 6), 12, true);
    Put(Excel, 'B', r + 7, QStringLiteral("Termín ukončení roznášky:"));
    Put(Excel, 'E', r + 7, SheetDate(Dates.End));
    Put(Excel, 'G', r + 7, QStringLiteral("Číslo zájezdu:"));
    Refer(Excel, 'J', r + 7, ref + QStringLiteral("J") + d, true);
    Put(Excel, 'B', r + 8, QStringLiteral("Okruh příjemců: do všech domácností"));
    Refer(Excel, 'B', r + 9, ref + QStringLiteral("D") + d);
    Put(Excel, 'B', r + 11, QStringLiteral("Počet ks v jednom balíků:"));
    Refer(Excel, 'E', r + 11, ref + QStringLiteral("H") + d);
    Put(Excel, 'B', r + 12, QStringLiteral("Pořadové číslo z celkového počtu balíků:"));
    Refer(Excel, 'F', r + 12, ref + QStringLiteral("B") + d);
    Put(Excel, 'H', r + 12, QStringLiteral("Dodací pošta vč. PSČ:"));
    Put(Excel, 'B', r + 13, QStringLiteral("Pořadové číslo balíku pro jednu pop. poštu:"));
    // Joins two cells in one formula, such as =List1!F5 & ", " & List1!G5, so the sheet name is
    // needed a second time, without the equals sign.
    Refer(Excel, 'J', r + 13,
          ref + QStringLiteral("F") + d + QStringLiteral(" & \", \" & ") + S + QStringLiteral("!G") + d,
          true);
    const QString line = QString::number(r + 15);
    Excel.SetRangeBorders(QStringLiteral("B") + line + QStringLiteral(":J") + line, QStringLiteral("1"),
                          QStringLiteral("0"));
}

} // namespace

QString SheetTime(double Value)
{
    // Seconds are cut, not rounded: 29999 seconds, or 8:19:59, gives "08:19".
    const std::int64_t s = vx::engine::wholeSeconds(vx::engine::wholeTimeOfDay(Value));
    return QString::asprintf("%02d:%02d", int(s / 3600), int(s / 60 % 60));
}

QString SheetDate(const QDate& Date)
{
    return Date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Picks the sheet named "List" with the highest number, compared as numbers, so "List10" wins over
// "List9". Names with anything but a whole number after "List" are passed over; when none fits,
// the answer is "List1".
QString DataSheetName(const QStringList& SheetNames)
{
    int highest = 0;
    bool found = false;
    for (const QString& name : SheetNames) {
        if (!name.startsWith(QLatin1String("List")))
            continue;
        bool whole = false;
        const int n = name.mid(4).toInt(&whole);
        // The separate flag lets a first number of 0 or below count, which a comparison with the
        // starting 0 alone would refuse.
        if (whole && (!found || n > highest)) {
            highest = n;
            found = true;
        }
    }
    return QStringLiteral("List") + QString::number(found ? highest : 1);
}

QStringList SheetNames(TKV_Excel& Excel)
{
    QStringList names;
    const int count = Excel.GetSheetCount();
    // Sheets are counted from 1, so the last index equals the count.
    for (int i = 1; i <= count; ++i)
        names << Excel.GetSheetName(i);
    return names;
}

void WriteLeafletDelivery(TKV_Excel& Excel, const TRouteList& Routes, const QString& FirmName,
                          const TLeafletFirm& Firm, const TLeafletDates& Dates)
{
    WriteFirmHeading(Excel, FirmName, 12);
    static const char* const headings[] = {"poř. č.", "čas odjezdu",  "Obec",  "Název zastávky", "PSČ",
                                           "Pošta",   "Počet letáků", "Pásmo", "č. zájezdu",     "datum"};
    // Ten headings run from column B to K; the stop rows below must keep the same order.
    char column = 'B';
    for (const char* heading : headings) {
        Put(Excel, column, 3, QString::fromUtf8(heading));
        Bold(Excel, Cell(column, 3), 10);
        ++column;
    }

    const QString tripDate = SheetDate(Dates.Trip);
    // Row 5 is also the first row WriteLeafletForm refers to, so the two must change together.
    int row = 5;
    for (const TRoute* route : Routes.Items())
        for (const TRouteStop* stop : route->stops->Items()) {
            Put(Excel, 'B', row, stop->pozn);
            Put(Excel, 'C', row, SheetTime(stop->timedo));
            Put(Excel, 'D', row, stop->name);
            Put(Excel, 'E', row, stop->ulice);
            Put(Excel, 'F', row, stop->psc);
            Put(Excel, 'G', row, stop->firma);
            Put(Excel, 'H', row, Leaflets(stop->g));
            Put(Excel, 'I', row, stop->pasmo);
            Put(Excel, 'J', row, route->name);
            Put(Excel, 'K', row, tripDate);
            ++row;
        }

    // The name is looked up before AddSheet, so the new sheet for the forms cannot be taken for
    // the data sheet.
    const QString dataSheet = DataSheetName(SheetNames(Excel));
    Excel.AddSheet(QString());
    Excel.SetColumnWidth(QStringLiteral("A"), 3);
    Excel.SetColumnWidth(QStringLiteral("K"), 3);
    // The row counter stands one past the last stop, so the difference is the number of stops.
    // With no stops the second sheet is still added but stays without forms.
    const int stops = row - 5;
    for (int k = 0; k < stops; ++k)
        WriteLeafletForm(Excel, k, dataSheet, Firm, Dates);
}

void WriteTripSheet(TKV_Excel& Excel, const TRouteList& Routes, const QString& FirmName, const QDate& Trip)
{
    WriteFirmHeading(Excel, FirmName, 14);
    const QString tripDate = SheetDate(Trip);
    const auto heading = [&Excel](char Column, int Row, const char* Text) {
        Put(Excel, Column, Row, QString::fromUtf8(Text));
        Bold(Excel, Cell(Column, Row), 0);
    };
    int row = 2;
    for (const TRoute* route : Routes.Items()) {
        // The first route's name lands in row 6, its column headings in row 8 and its stops from
        // row 10. After three stops the counter is 13, so the next route begins in row 17.
        row += 4;
        heading('C', row, "č. zájezdu");
        Put(Excel, 'D', row, route->name);
        heading('H', row, "datum");
        Put(Excel, 'I', row, tripDate);
        row += 2;
        heading('C', row, "čas odjezdu");
        heading('D', row, "Obec");
        heading('E', row, "Zastávka");
        heading('F', row, "Počet letáků");
        row += 2;
        for (const TRouteStop* stop : route->stops->Items()) {
            Put(Excel, 'C', row, SheetTime(stop->timedo));
            Put(Excel, 'D', row, stop->name);
            Put(Excel, 'E', row, stop->ulice);
            Put(Excel, 'F', row, Leaflets(stop->g));
            ++row;
        }
    }
}

void WriteItinerarySheet(TKV_Excel& Excel, const QString& FirmName, const QStringList& Lines)
{
    WriteFirmHeading(Excel, FirmName, 14);
    Excel.SetRangeValue(QStringLiteral("H1"), QStringLiteral("Itinerář trasy"));
    Bold(Excel, QStringLiteral("H1"), 14);
    int row = 5;
    // Fields 1 to 4 of a line go to columns B, D, G and H, one line per row from row 5.
    for (const QString& line : Lines) {
        Put(Excel, 'B', row, vx::planning::ItineraryLineField(line, 1));
        Put(Excel, 'D', row, vx::planning::ItineraryLineField(line, 2));
        Put(Excel, 'G', row, vx::planning::ItineraryLineField(line, 3));
        Put(Excel, 'H', row, vx::planning::ItineraryLineField(line, 4));
        ++row;
    }
}

QStringList MemoLines(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    QStringList lines = Text.split(QLatin1Char('\n'));
    // Only one empty last line is removed, the one a closing line feed leaves: "a\nb\n" gives two
    // lines, while "a\n\n" keeps its blank second line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Only builds the path; the folder is not created here.
QString ExportFolder(const QString& ProgramDir)
{
    return QDir(ProgramDir).filePath(QStringLiteral("Excel"));
}

namespace {

// Base + ".xlsx" when free, else Base + " (n).xlsx" with the first free n from First.
QString FreeName(const QDir& Folder, const QString& Base, int First)
{
    if (First == 0) {
        const QString plain = Folder.filePath(Base + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(plain))
            return plain;
        First = 1;
    }
    // Stops at the first number whose file does not exist. Nothing is created, so a second call
    // before the file is saved returns the same name.
    for (int n = First;; ++n) {
        const QString name = Folder.filePath(QStringLiteral("%1 (%2).xlsx").arg(Base).arg(n));
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

// The time goes down to the second, so a further export of the same kind within that second gets "
// (1)".
QString NewExportFile(const QString& Folder, const QString& Export, const QDateTime& Now)
{
    return FreeName(QDir(Folder), Export + QLatin1Char('-') + Now.toString(QStringLiteral("yyyyMMdd-HHmmss")),
                    0);
}

// Starting at 1 means the copy always carries a number, even if the plain name is free in the
// folder. Only the last extension is dropped: "a.b.xlsx" becomes "a.b (1).xlsx".
QString ExtendedCopyFile(const QString& Folder, const QString& Source)
{
    return FreeName(QDir(Folder), QFileInfo(Source).completeBaseName(), 1);
}

} // namespace vx::planmap

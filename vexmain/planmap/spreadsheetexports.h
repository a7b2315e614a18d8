#pragma once
// The cell layouts of the distribution window's spreadsheet exports and the names of the files
// they leave in the folder "Excel" of the program folder. The layouts fill the current sheet of
// a TKV_Excel that holds a workbook; they neither show nor save it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TKV_Excel;
class TRouteList;

namespace vx::planmap {

// The sender of the leaflet forms: the first row of table firma.
struct TLeafletFirm {
    QString nazev, ulice, psc, obec; // sender address
    QString psc2, obec2;             // its own post office
};

struct TLeafletDates {
    QDate Trip;
    QDate Start; // of the delivery
    QDate End;
};

// "hh:mm" of the time of day of a value (seconds dropped).
QString SheetTime(double Value);
// "dd.mm.yyyy".
QString SheetDate(const QDate& Date);

// "List" followed by the largest whole number that follows "List" in one of the names; "List1"
// when no name has one.
QString DataSheetName(const QStringList& SheetNames);

// The names of the workbook's sheets in order.
QStringList SheetNames(TKV_Excel& Excel);

// The leaflet-delivery workbook: the data sheet into the current sheet, then a new leaflet sheet
// with one form per stop whose formulas point into the data sheet.
void WriteLeafletDelivery(TKV_Excel& Excel, const TRouteList& Routes, const QString& FirmName,
                          const TLeafletFirm& Firm, const TLeafletDates& Dates);
// One block per route with its stops, into the current sheet.
void WriteTripSheet(TKV_Excel& Excel, const TRouteList& Routes, const QString& FirmName, const QDate& Trip);
// The four fields of each itinerary line from row 5 on, into the current sheet.
void WriteItinerarySheet(TKV_Excel& Excel, const QString& FirmName, const QStringList& Lines);

// The lines of a memo's text as the memo lists them: a final line break opens no line.
QStringList MemoLines(const QString& Text);

// The folder "Excel" of the program folder.
QString ExportFolder(const QString& ProgramDir);
// "<Export>-<yyyyMMdd>-<hhmmss>.xlsx" in the folder; " (n)" is added before the suffix when that
// file exists already.
QString NewExportFile(const QString& Folder, const QString& Export, const QDateTime& Now);
// "<name> (n).xlsx" in the folder for the workbook file Source, n the first number whose file is
// not there.
QString ExtendedCopyFile(const QString& Folder, const QString& Source);

} // namespace vx::planmap

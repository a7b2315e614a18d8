// The spreadsheet exports of the distribution window: the itinerary sheet, the leaflet-delivery
// workbook and the trip sheet. Each result is written to the folder "Excel" of the program
// folder and opened there; a chosen workbook is read and its extended copy written beside the
// new results, the chosen file itself stays as it was.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/spreadsheetexports.h"
#include "vexmain/printing/TKV_Excel.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

// A workbook made (no file name) or read, with its first empty sheet current; false when the
// spreadsheet refused (told by it).
bool StartWorkbook(TKV_Excel& Excel, const QString& FileName)
{
    if (Excel.CreateInstance() != 1)
        return false;
    if (FileName.isEmpty())
        return Excel.NewWorkbook() == 1;
    return Excel.OpenWorkbook(FileName) == 1 && Excel.AddSheet(QString()) == 1;
}

// Writes the workbook into the folder "Excel" (made when missing) and opens it, then lets the
// spreadsheet go.
void ShowWorkbook(TKV_Excel& Excel, const QString& Export)
{
    const QString folder = vx::planmap::ExportFolder(GetProgramDirectory());
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        vx::win::messageBox(
            QStringLiteral("Nelze vytvořit adresář.\n%1").arg(QDir::toNativeSeparators(folder)),
            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        Excel.ReleaseInstance();
        return;
    }
    Excel.SetTargetFile(Excel.OpenedFile().isEmpty()
                            ? vx::planmap::NewExportFile(folder, Export, QDateTime::currentDateTime())
                            : vx::planmap::ExtendedCopyFile(folder, Excel.OpenedFile()));
    Excel.Show();
    Excel.ReleaseInstance();
}

} // namespace

bool TMDIChild::ChooseExportWorkbook(QString& FileName)
{
    FileName.clear();
    if (vx::win::messageBox(this, QStringLiteral("Vytvořit nový soubor?"), vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) == vx::win::IDYES)
        return true;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog2"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString folder = vx::planmap::ExportFolder(GetProgramDirectory());
    dialog.setDirectory(QFileInfo(folder).isDir() ? folder : GetProgramDirectory());
    dialog.setNameFilters({QStringLiteral("*.xlsx")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    if (!QFileInfo(chosen).isFile())
        return false;
    FileName = chosen;
    return true;
}

void TMDIChild::ExportDistributionExcel()
{
    QString fileName;
    if (ChooseExportWorkbook(fileName))
        ExportLeafletDelivery(fileName);
}

void TMDIChild::ExportGraphicsExcel()
{
    QString fileName;
    if (ChooseExportWorkbook(fileName))
        ExportTripSheet(fileName);
}

void TMDIChild::ExportLeafletDelivery(const QString& FileName)
{
    TInOutManager* io = InOut();
    if (!io || !Distribution)
        return;
    vx::planmap::TLeafletDates dates{QDate::currentDate(), QDate::currentDate(), QDate::currentDate()};
    // A cancelled prompt keeps today's dates and the export goes on.
    if (QDate trip = dates.Trip;
        io->ShowDateChangeDialog(QStringLiteral("Datum"), QStringLiteral("Zvolte datum zájezdu:"), trip))
        dates.Trip = trip;
    if (QDate start = dates.Start, end = dates.End; io->ShowDateRangeDialog(
            QStringLiteral("Výběr datumů"), QStringLiteral("Zvolte začátek a konec roznášky"), start, end)) {
        dates.Start = start;
        dates.End = end;
    }

    TKV_Excel excel;
    if (!StartWorkbook(excel, FileName))
        return;
    vx::planmap::TLeafletFirm firm;
    firm.nazev = io->GetFirmField(QStringLiteral("nazev"));
    firm.ulice = io->GetFirmField(QStringLiteral("ulice"));
    firm.psc = io->GetFirmField(QStringLiteral("psc"));
    firm.obec = io->GetFirmField(QStringLiteral("obec"));
    firm.psc2 = io->GetFirmField(QStringLiteral("psc2"));
    firm.obec2 = io->GetFirmField(QStringLiteral("obec2"));
    vx::planmap::WriteLeafletDelivery(excel, Distribution->Routes, io->GetFirmNameText(), firm, dates);
    ShowWorkbook(excel, QStringLiteral("Rozvoz"));
}

void TMDIChild::ExportTripSheet(const QString& FileName)
{
    TInOutManager* io = InOut();
    if (!io || !Distribution)
        return;
    QDate trip = QDate::currentDate();
    if (QDate chosen = trip;
        io->ShowDateChangeDialog(QStringLiteral("Datum"), QStringLiteral("Zvolte datum zájezdu:"), chosen))
        trip = chosen;
    TKV_Excel excel;
    if (!StartWorkbook(excel, FileName))
        return;
    vx::planmap::WriteTripSheet(excel, Distribution->Routes, io->GetFirmNameText(), trip);
    ShowWorkbook(excel, QStringLiteral("Grafika"));
}

void TMDIChild::SpeedButton17Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    TKV_Excel excel;
    if (!StartWorkbook(excel, QString()))
        return;
    vx::planmap::WriteItinerarySheet(excel, io->GetFirmNameText(),
                                     vx::planmap::MemoLines(Memo1 ? Memo1->toPlainText() : QString()));
    ShowWorkbook(excel, QStringLiteral("Itinerar"));
}

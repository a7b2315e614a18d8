// The map picture of the distribution window: to the clipboard, to a picture file and to the
// print picture before the print dialog.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/mappicture.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/shellservices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The order matters: Uloitdosouboru1Click recognises a JPG choice by comparing with entry 1.
const QString PictureFilters[] = {QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPG (*.jpg)"),
                                  QStringLiteral("Všechny soubory (*.*)")};

// The name with its extension (from the last dot of the file name on) replaced.
QString WithExtension(const QString& name, const QString& extension)
{
    // A dot counts only after the last slash of either kind. With ".JPG", "plan.bmp" becomes
    // "plan.JPG" and "maps.old/plan" becomes "maps.old/plan.JPG". With neither dot nor slash both
    // positions are -1 and the extension is appended.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? name.left(dot) : name) + extension;
}

bool Ask(QWidget* parent, const QString& text)
{
    return vx::win::messageBox(parent, text, vx::win::CaptionQuestion,
                               vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) == vx::win::IDYES;
}

// The tool windows of the distribution window shown or hidden, each only when open.
void ShowToolWindows(TInOutManager* io, bool show)
{
    if (!io)
        return;
    io->ShowGpsPlayer(show);
    io->ShowSearchWindow(show);
    io->ShowRestrictionsWindow(show);
    io->ShowRouteChoiceWindow(show);
}

} // namespace

// Takes one picture of the map page and sends it to one target. Clipboard wins over Jpeg, and BMP
// is the remaining case; Quality matters for JPEG only. An empty Name is meant for BMP, which then
// goes to TiskMapy.bmp in the program directory.
void TMDIChild::SaveMapPicture(const QString& Name, bool Clipboard, bool Jpeg, int Quality)
{
    TInOutManager* io = InOut();
    ShowToolWindows(io, false);
    // The current page is remembered and put back after the picture is written. MapPagesQuiet is
    // raised only around the two page switches made here, not while events are processed.
    const int page = PageControl2->currentIndex();
    MapPagesQuiet = true;
    PageControl2->setCurrentIndex(1);
    MapPagesQuiet = false;
    // Lets the layout and paint events of the page just shown run before it is grabbed.
    QCoreApplication::processEvents();

    QWidget* map = KartoviControl1 ? KartoviControl1->Widget() : nullptr;
    const QImage picture = vx::planning::MapPictureOf((map ? map : MapArea)->grab().toImage());
    QString error;
    // Starts as true because the clipboard branch reports no result.
    bool written = true;
    if (Clipboard)
        QGuiApplication::clipboard()->setImage(picture);
    else if (Jpeg)
        written = vx::planning::WriteMapJpeg(picture, Name, Quality, &error);
    else
        written = vx::planning::WriteMapBmp(
            picture,
            Name.isEmpty() ? QDir(GetProgramDirectory()).filePath(QStringLiteral("TiskMapy.bmp")) : Name,
            &error);

    MapPagesQuiet = true;
    PageControl2->setCurrentIndex(page);
    MapPagesQuiet = false;
    ShowToolWindows(io, true);
    // The message comes last, when the page and the tool windows are back, so the user does not
    // answer it in front of a switched window.
    if (!written)
        vx::win::messageBox(this, error, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

void TMDIChild::Uloitdoschnky1Click(QObject*)
{
    SaveMapPicture(QString(), true, false, 100);
}

void TMDIChild::Uloitdosouboru1Click(QObject*)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SavePictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The window asks about an existing file itself, under the name it really writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QStringLiteral("Uložit mapu jako..."));
    dialog.setNameFilters({PictureFilters[0], PictureFilters[1], PictureFilters[2]});
    dialog.selectFile(SuggestedFileName() + QStringLiteral(".BMP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    // Paints the window at once, without waiting for the event loop, before the questions and the
    // picture follow.
    repaint();
    // Either the typed suffix or the chosen filter makes it a JPEG: "plan.jpg" under the BMP
    // filter stays one, and "plan.bmp" under the JPG filter is written as "plan.JPG".
    const bool jpeg = QFileInfo(chosen).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
                      dialog.selectedNameFilter() == PictureFilters[1];
    const QString name = WithExtension(chosen, jpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP"));
    if (QFileInfo::exists(name) && !Ask(this, QStringLiteral("Soubor již existuje. Přejete si jej přepsat?")))
        return;
    if (!jpeg) {
        SaveMapPicture(name, false, false, 100);
        return;
    }
    TInOutManager* io = InOut();
    // The value -1 means that no quality was given, which also covers a missing manager; nothing
    // is written then.
    const int quality = io ? io->ShowPictureQualityDialog(50) : -1;
    if (quality == -1)
        return;
    SaveMapPicture(name, false, true, quality);
}

// Returns the keys of the selected route, request and stop as text, in the order ShowPrintDialog
// gets them. A default stays wherever nothing usable is selected: a route with klic 5 alone gives
// "5", "-1", "-1".
std::array<QString, 3> TMDIChild::PrintSelectionKeys()
{
    std::array<QString, 3> keys{QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("-1")};
    if (!Distribution)
        return keys;
    TRoute* route = nullptr;
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView2); row && RowHasData(row))
        route = Distribution->Routes.FindById(RowId(row));
    if (route)
        keys[0] = QString::number(route->klic);
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView1); row && RowHasData(row))
        if (TRouteStop* request = Distribution->Requests.FindById(RowId(row)))
            keys[1] = QString::number(request->klic);
    // A stop is looked up only inside the route found above, so without a route the third key
    // stays "-1" even if a stop row is selected.
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView3); route && row && RowHasData(row))
        if (TRouteStop* stop = route->stops->FindById(RowId(row)))
            keys[2] = QString::number(stop->klic);
    return keys;
}

void TMDIChild::Tisk1Click(QObject*)
{
    // Without a print dialog the questions before printing would be asked for nothing.
    TInOutManager* io = InOut();
    if (!io || !io->IsPrintDialogAvailable()) {
        vx::shell::ShowNotAvailable();
        return;
    }
    // The empty name sends the picture to TiskMapy.bmp. It is taken before the questions, while
    // the map is as the user left it.
    SaveMapPicture(QString(), false, false, 100);
    bool saveFailed = false;
    // A plan with an id has a stored form, so answering No still prints that one. With id 0 there
    // is nothing stored, and No ends the printing at the check below.
    if (OpenPlanId != 0) {
        // an unchanged plan is printed as it is stored, unless another program stored another
        if ((DiffersFromSavedPlan() || StoredPlanChangedMeanwhile()) &&
            Ask(this, QStringLiteral(
                          "Před tiskem je vhodné uložit změny. \r\nPřejete si uložit aktuální rozvoz?"))) {
            // The save reports failure through this member, so it is reset first. The comparison
            // afterwards also catches a save that ended without storing the plan as shown.
            SaveFailed = false;
            SaveDistribution(OpenPlanId);
            saveFailed = SaveFailed || DiffersFromSavedPlan();
        }
    } else if (Ask(this,
                   QStringLiteral("Před tiskem je potřeba agendu uložit. \r\nPřejete si uložit aktuální "
                                  "rozvoz?"))) {
        SaveFailed = false;
        Uloit1Click(this);
        saveFailed = SaveFailed || DiffersFromSavedPlan();
    }
    // A save that failed or was refused has said why; the stored plan is not the one shown.
    if (OpenPlanId == 0 || saveFailed)
        return;
    // Read only after a possible save, so the keys match the plan as it was stored.
    const std::array<QString, 3> keys = PrintSelectionKeys();
    io->ShowPrintDialog(QStringLiteral("Rozvoz"), QStringLiteral("klic=") + QString::number(OpenPlanId),
                        keys[0], keys[1], keys[2]);
}

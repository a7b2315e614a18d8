// The plan XML export and import commands of the distribution window.

#include "vexmain/planning/TMDIChild.h"

#include "platform/file/SaveFile.h"
#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/planreplace.h"
#include "vexmain/planmap/planxml.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The folder "XML" of the program folder, made when missing; "" (after the message) when it
// cannot be made.
QString PlanXmlFolder()
{
    // Returns the folder only when it exists on return. An existing directory is taken as it is;
    // otherwise mkdir makes the single level "XML", so the program folder itself must already be
    // there. A plain file of that name fails both tests and ends in the message. Callers treat the
    // empty string as "already reported" and simply stop.
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("XML"));
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        vx::win::messageBox(QStringLiteral("Nelze vytvořit adresář."), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
        return {};
    }
    return folder;
}

// Runs the window's file dialog of the name (a save dialog suggests the name); "" when it is
// cancelled.
QString RunPlanXmlDialog(QWidget* parent, const char* name, bool save, const QString& folder,
                         const QString& suggested = QString())
{
    // The dialog lives on the stack and runs modally, so it is gone when the function returns and
    // only the chosen path leaves it.
    QFileDialog dialog(parent);
    dialog.setObjectName(QLatin1String(name));
    // This picks Qt's own widget dialog instead of the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An export replaces a file of the chosen name without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet, which an export needs;
    // ExistingFile limits an import to files that are there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(folder);
    dialog.setNameFilters({QStringLiteral("XML (*.xml)"), QStringLiteral("všechny soubory (*.*)")});
    // The suggestion gets its extension here, so callers pass the bare name: "abc" is offered as
    // "abc.XML".
    if (save && !suggested.isEmpty())
        dialog.selectFile(suggested + QStringLiteral(".XML"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The first line of the message is the path with the platform's separators, the second the reason.
// Both the export and the import report through here.
void ReportFileError(const QString& fileName, const QString& reason)
{
    vx::win::messageBox(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(fileName), reason),
                        vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

// The export asks for everything first and writes last: folder, dialog, final name, then the
// document built in memory. Leaving at an early step touches no plan file.
void TMDIChild::SpeedButton55Click(QObject*)
{
    if (!Distribution)
        return;
    const QString folder = PlanXmlFolder();
    if (folder.isEmpty())
        return;
    const QString chosen = RunPlanXmlDialog(this, "SaveDialog1", true, folder, SuggestedFileName());
    if (chosen.isEmpty())
        return;
    const QString fileName = vx::planmap::planXmlFileName(chosen);
    TInOutManager* io = InOut();
    // The writer calls back for each document number it wants, looked up in table "FA" by its key.
    // Without a manager the callback gives an empty string, so the export still goes on.
    const QByteArray bytes = vx::planmap::writePlanXml(*Distribution, [io](int iddoklad) {
        return io ? io->LookupField(QStringLiteral("FA"), QStringLiteral("klic = :klic"),
                                    QStringLiteral("cislo"), {{QStringLiteral("klic"), iddoklad}})
                  : QString();
    });
    vx::file::SaveFile file(fileName);
    // The steps depend on each other, and the short-circuit stops at the first that fails: a write
    // shorter than the document skips the commit. All three failures share one report with the
    // file's own error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ReportFileError(fileName, file.errorString());
}

// Tries three sources in turn and takes the first valid date: the stored date of the open plan,
// the date picker of the main form, today. The result is thus never empty, and its year-first form
// makes the names sort by date.
QString TMDIChild::SuggestedFileName()
{
    QDate date;
    if (TInOutManager* io = InOut(); io && OpenPlanId > 0) {
        const QString stored =
            io->LookupField(QStringLiteral("rozvoz"), QStringLiteral("klic = :klic"),
                            QStringLiteral("datvyt"), {{QStringLiteral("klic"), OpenPlanId}});
        // Only the first ten characters are parsed, the length of "yyyy-MM-dd", so a time
        // following the date does no harm. An empty or odd value gives an invalid date and falls
        // through to the next source.
        date = QDate::fromString(stored.left(10), Qt::ISODate);
    }
    if (!date.isValid())
        if (TMainForm* form = TMainForm::Application(); form && form->DateTimePicker1)
            date = form->DateTimePicker1->date();
    if (!date.isValid())
        date = QDate::currentDate();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

void TMDIChild::ImportXml()
{
    if (!Distribution)
        return;
    const QString folder = PlanXmlFolder();
    if (folder.isEmpty())
        return;
    const QString fileName = RunPlanXmlDialog(this, "OpenDialog1", false, folder);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // The question comes after a file is chosen, so a cancelled dialog never asks, and before
    // anything is read, so a refusal leaves the plan as it was.
    if (!ConfirmPlanReplace(*this))
        return;
    QFile file(fileName);
    // The size is checked before readAll, which would otherwise take the whole file into memory
    // whatever its length.
    if (QFileInfo(fileName).size() > vx::planmap::MaxPlanXmlBytes) {
        ReportFileError(fileName, QStringLiteral("Soubor je větší než 64 MiB."));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(fileName, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString error;
    if (!vx::planmap::readPlanXml(bytes, *Distribution, &error)) {
        ReportFileError(fileName, error);
        return;
    }
    // The restrictions window goes with the old plan, whose map loses its markers; a refused
    // file keeps both.
    if (TInOutManager* io = InOut())
        io->CloseRestrictionsWindow();
    ShowReplacedPlan(*this);
}

/*
 * Takes the program from its first set-up to its exit code and words the boxes of a failed start.
 * RunProgram creates the global MainManager, attaches the controller to it, lets the caller's
 * TProgramEntry shape that controller and then has the main window made; the later steps read the
 * controller and its MainForm, so this order matters. A failed prerequisite only sets StartFailed,
 * and control still passes to Run(). Exceptions from the steps end in reportEscaped, which reads
 * the same global to decide whether a box can be shown.
 */
#include "vexmain/shell/programentry.h"

#include "vexmain/database/TErrorClass.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/makeraddress.h"

#include "platform/win/HelpWindow.h"
#include "platform/win/MessageBox.h"
#include "platform/win/QtTranslation.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

using namespace vx::win;

namespace {

// Logs and prints before it turns to the box, so the message does not depend on a main window. The
// pointers are tested from the outside in, because the exception may have come before the manager,
// the controller or the window was made.
void reportEscaped(const QString& what)
{
    const QString text = QStringLiteral("Neošetřená chyba programu: ") + what;
    TErrorClass log;
    log.AppendErrorLog(text);
    std::fprintf(stderr, "vexmain: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (MainManager && MainManager->InOutManager && MainManager->InOutManager->MainForm)
        messageBox(text, CaptionError, MB_OK | MB_ICONERROR);
}

} // namespace

QString MapControlMissingText()
{
    const TMakerAddress maker = MakerAddress();
    return QStringLiteral("Není nainstalována komponenta Kartovia! Program nelze spustit.\nKontaktujde ") +
           maker.Company + QStringLiteral(", ") + maker.Street + QStringLiteral(", ") + maker.PostCode +
           u' ' + maker.City;
}

// The database support is the Qt SQL drivers; adoprep, delivered beside the program, installs
// them with the package command named here (its dbsupport-install runs it).
QString DataAccessMissingText()
{
    // Built from the executable's folder, so the box names a full path that holds whatever the
    // working folder is.
    const QString installer =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("adoprep"));
    return QStringLiteral("Není nainstalována podpora ADO! Program nelze spustit.\n"
                          "Chybí databázové ovladače Qt 6 pro SQLite (soubory firem) a PostgreSQL "
                          "(firmy na serveru).\n"
                          "Nainstalujete je programem adoprep, který je uložen vedle programu:\n") +
           QDir::toNativeSeparators(installer) +
           QStringLiteral("\nSpusťte jej jako správce (root); spustí příkaz\n"
                          "apt-get install --no-install-recommends libqt6sql6-sqlite libqt6sql6-psql\n"
                          "Bez práv správce jej zadejte sami se sudo na začátku.\n");
}

QString ApplicationHelpFile()
{
    return QDir(GetProgramDirectory()).filePath(QStringLiteral("Help"));
}

bool InstallQtTranslation()
{
    return vx::win::installQtTranslation();
}

int RunProgram(const TProgramEntry& entry)
{
    try {
        vx::win::setApplicationHelpFile(ApplicationHelpFile());
        InstallHelpKey();
        QCoreApplication::setApplicationName(ApplicationTitle);
        if (!InstallQtTranslation())
            std::fprintf(stderr, "Vexlor: Qt's Czech translation (qtbase_cs.qm) is not installed\n");

        MainManager = new TMainManager;
        InstallInOutManager(*MainManager);
        TInOutManager* controller = MainManager->InOutManager;
        controller->ShowAboutBox(false);
        controller->MainFormFactory = entry.MainFormFactory;
        // Runs after the factory is stored, so Configure sees the entry's factory and may still
        // replace it.
        if (entry.Configure)
            entry.Configure(*controller);

        MainManager->CreateMainForm();

        // Null when CreateMainForm left no main form; the two boxes below then have no parent
        // window.
        QWidget* background = controller->MainForm ? controller->MainForm->Window() : nullptr;
        const bool mapControl = entry.MapControlCheck ? entry.MapControlCheck() : IsMapControlInstalled();
        // A failure here does not skip the data access check, so a machine that lacks both gets
        // two boxes. The about box is closed first so that it does not stay up beside the message.
        if (!mapControl) {
            MainManager->CloseAboutBox();
            messageBox(background, MapControlMissingText(), CaptionError, MB_OK | MB_ICONERROR);
            MainManager->StartFailed = true;
        }
        const bool dataAccess = entry.DataAccessCheck ? entry.DataAccessCheck() : IsAdoInstalled();
        if (!dataAccess) {
            MainManager->CloseAboutBox();
            messageBox(background, DataAccessMissingText(), CaptionError, MB_OK | MB_ICONERROR);
            MainManager->StartFailed = true;
        }

        MainManager->Run();

        delete MainManager;
        MainManager = nullptr;
        return 0;
    } catch (const std::exception& e) {
        reportEscaped(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportEscaped(QStringLiteral("neznámá výjimka"));
    }
    return 1;
}

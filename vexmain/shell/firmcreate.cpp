// The controller's operations around new firms, the server template, the own-firm details and
// the new year.

#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TNastaveniFirmy.h"
#include "vexmain/shell/TNewFirma.h"
#include "vexmain/shell/TNovyRokDlg.h"
#include "vexmain/shell/firmfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QWidget>

using namespace vx::win;

namespace {

// One fixed name in the connections list, so CreateFirmDatabase can delete a leftover of that name
// before it creates its own.
const QString CreationConnection = QStringLiteral("VytvarneniDB");

void showError(const QString& text)
{
    messageBox(text, CaptionError, MB_OK | MB_ICONERROR);
}

// Disables the main window for its lifetime.
class MainWindowDisabled {
public:
    explicit MainWindowDisabled(TMainWindowHost* host) : Window(host ? host->Window() : nullptr)
    {
        if (Window)
            Window->setEnabled(false);
    }
    ~MainWindowDisabled()
    {
        if (Window)
            Window->setEnabled(true);
    }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    // A plain pointer, so the window must outlive this guard.
    QWidget* Window;
};

} // namespace

QString TInOutManager::DefaultMdbFileName()
{
    // The leading :: picks the free function; without it the method would call itself for ever.
    // The next two methods do the same.
    return ::DefaultMdbFileName();
}

int TInOutManager::BackupDatabase(QString path)
{
    return ::BackupDatabase(path);
}

int TInOutManager::PrepareNewYearDatabase(QString path)
{
    return ::PrepareNewYearDatabase(path);
}

bool TInOutManager::ShowNewFirmDialog(QString& path, QString& database, bool& server)
{
    TNewFirma dialog(this, QApplication::activeWindow());
    return dialog.Execute(path, database, server);
}

bool TInOutManager::ShowNewYearDialog(QString& path, QString& year)
{
    TNovyRokDlg dialog(QApplication::activeWindow());
    return dialog.Execute(path, year);
}

void TInOutManager::ShowFirmSettings()
{
    TNastaveniFirmy dialog(this, QApplication::activeWindow());
    dialog.Load();
    dialog.exec();
}

void TInOutManager::EditDefaultSqlLink()
{
    // The folder must exist before the file can be created in it; a folder that cannot be made
    // ends the edit with a message.
    try {
        EnsureDefaultSqlFolder();
    } catch (const EFolderError& error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    const QString file = DefaultSqlLinkPath();
    if (!QFileInfo::exists(file)) {
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly)) {
            showError(QStringLiteral("Soubor ") + file + QStringLiteral(" nelze vytvořit."));
            return;
        }
        // A data link can carry a user name and password, so only the owner may read or write the
        // new file.
        empty.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    EditDataLinkFile(file, QApplication::activeWindow());
}

void TInOutManager::ShowNewFirmPage()
{
    const QString page = QDir(GetProgramDirectory()).filePath(QStringLiteral("Pages/novafirma.htm"));
    // A missing page is passed on as an empty name, and without a navigation callback nothing
    // happens.
    if (NavigateBrowser)
        NavigateBrowser(QFileInfo::exists(page) ? page : QString());
}

// Asks for the new firm, checks the answer again, builds the database under a progress window and
// returns the path of the .mdb file or of the .udl data link. An empty result means cancelled or
// failed. The variable made carries the outcome: it is set only after a successful build and
// cleared by any later exception.
QString TInOutManager::CreateFirmDatabase()
{
    QString path = DefaultMdbFileName();
    QString database;
    bool server = false;
    if (!ShowNewFirmDialog(path, database, server))
        return QString();
    // A name typed without a folder lies in the current folder; the result names it in full.
    if (!path.isEmpty())
        path = QFileInfo(path).absoluteFilePath();

    const QString folder = QFileInfo(path).absolutePath();
    // mkdir makes one level only, so the parent of the folder must already exist.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        showError(QStringLiteral("Nelze vytvořit adresář ") + folder + QStringLiteral("/."));
        return QString();
    }
    // What the wizard checked may have changed meanwhile; nothing existing is built over.
    const QString udl = GetDataDirectory() + database + QStringLiteral(".udl");
    // A server firm is judged by its database name and data link, a file firm by its path. In both
    // cases an existing target stops the work, which also makes it right to remove the data link
    // after a failure.
    if (server ? (!TDBStructure::IsPlainDatabaseName(database) || QFileInfo::exists(udl))
               : (!IsFirmFilePath(path) || QFileInfo::exists(path))) {
        showError(QStringLiteral("Databázi firmy nelze vytvořit: ") + (server ? udl : path) +
                  QStringLiteral(" již existuje nebo jméno není platné."));
        return QString();
    }

    TPrubehDlg* progress = CreateProgressWindow(QStringLiteral("Probíhá vytváření databáze..."),
                                                QStringLiteral("Vytváření databáze"));
    ShowProgressWindow(progress);
    QString made;
    QString why;
    bool connection = false;
    {
        // This block ends before the error message below, so the main window takes input again by
        // the time the message is shown.
        MainWindowDisabled disabled(MainForm);
        MainManager->DataVexlor->DeleteConnection(CreationConnection);
        MainManager->DataVexlor->CreateConnection(CreationConnection);
        TADOConnection* c = MainManager->DataVexlor->ConnectionsList->GetConnection(CreationConnection);
        TDBStructure* structure = MainManager->DataVexlor->DBStructure;
        // Tells a failed build from a connection that was never obtained; in the latter case
        // neither the cleanup nor the message below runs.
        connection = c != nullptr;
        if (c) {
            try {
                if (server) {
                    c->setConnectionString(vx::ado::firmConnectionText(DefaultSqlLinkPath()));
                    // The template's database only serves to make the new one (see
                    // TDBStructure::CreateServerDatabase).
                    c->setInstallsDialect(false);
                    c->open();
                    // The new data link goes to the data folder, whatever the current folder.
                    const QString savedFolder = structure->DataDirectory;
                    // CreateDatabase works with the directory held in the structure, so it is
                    // switched for this call and put back afterwards.
                    structure->DataDirectory = GetDataDirectory();
                    const int built = structure->CreateDatabase(c, database);
                    structure->DataDirectory = savedFolder;
                    if (built == 1)
                        made = udl;
                    // Only a whole new database gets the version record and the first order series.
                    if (!made.isEmpty()) {
                        // If one of these writes throws, the handler below clears made, and the
                        // new data link is then removed as for a failed build.
                        WriteDatabaseVersion(c->connectionString(), QLatin1String(ProgramDatabaseVersion));
                        WriteFirstOrderSeries(*c, vx::clock::now().date().year());
                    }
                } else {
                    c->setConnectionString(BuildConnectionString(path));
                    // The file gets its name only with its version record written.
                    const QString version = QLatin1String(ProgramDatabaseVersion);
                    // The first order series of the file's year, so that the first order has a number.
                    const int year = FirmYearOf(path, vx::clock::now().date().year());
                    // The callback holds a reference to the local version, so it must be taken off
                    // the structure before this block is left, here and in the exception handler.
                    // It reads the version back and reports success only when the stored text
                    // matches and the order series was inserted. For Firma1_2024.mdb the series
                    // gets the year 2024, whatever the current year.
                    structure->FileBuilt = [this, &version, year](TADOConnection* built) {
                        WriteDatabaseVersion(built->connectionString(), version);
                        QSqlQuery written = built->select(QStringLiteral("select verze from verze"));
                        return written.next() && written.value(0).toString() == version &&
                               WriteFirstOrderSeries(*built, year);
                    };
                    const int built = structure->CreateDatabase(c, path);
                    structure->FileBuilt = nullptr;
                    if (built == 1)
                        made = path;
                }
            } catch (const std::exception& error) {
                structure->FileBuilt = nullptr;
                made.clear();
                // Connection errors can quote the connection text, so passwords are masked before
                // the reason reaches the message box.
                why = vx::ado::maskPasswords(QString::fromUtf8(error.what()));
            }
        }
        // The connection goes before the data link is removed and before the result is handed to
        // the caller.
        MainManager->DataVexlor->DeleteConnection(CreationConnection);
        // A half-made data link is removed (it did not exist before); a firm file that is not
        // whole never got its name.
        if (made.isEmpty() && connection && server)
            QFile::remove(udl);
        CloseProgressWindow(progress);
    }
    if (made.isEmpty() && connection)
        showError(QStringLiteral("Databázi firmy nelze vytvořit.") +
                  (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
    return made;
}

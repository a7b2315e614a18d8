#pragma once
// The application controller: the open firm and the operations that find, open, version-test
// and upgrade a firm database, with the progress-window protocol. The main window and the firm
// list reach in through the hooks below; without them the opener works on a given path only.

#include <QString>

#include <functional>

class TPrubehDlg;

// The data folder of the firm databases: the setting "DataDir" of "\ProgramSeting" (local
// machine), else "Data" beside the program; it always ends with a separator.
QString GetDataDirectory();
// The program's folder: $VEXLOR_PROGRAM_DIR, else the folder of the executable.
QString GetProgramDirectory();

class TInOutManager {
public:
    // The version of the schema this program builds.
    static constexpr const char* ProgramDatabaseVersion = "3.850";

    TInOutManager() = default;
    TInOutManager(const TInOutManager&) = delete;
    TInOutManager& operator=(const TInOutManager&) = delete;

    // ".mdb" paths give the Jet text, ".udl" paths "FILE NAME=" and the path, others "".
    static QString BuildConnectionString(QString path);
    static bool IsMdbFile(QString path);
    // Versions read as numbers whatever the locale ("." or "," as the decimal sign); false
    // when either is no number.
    static bool IsNewerVersion(QString stored, QString program);

    void OpenFirmDatabase(bool clearWhenNone, QString path);
    void CloseAllAgendaWindows();
    bool CheckDatabaseVersion(QString path);
    QString ReadDatabaseVersion(QString path);
    void WriteDatabaseVersion(QString connectionText, QString version);
    void MigrateColumn(QString connectionText, QString table, QString older, QString newer);
    bool EnsureVolumeUnits(QString path);
    QString ReadFirmName(QString path);
    QString GetFirmField(QString column);
    void SetFirmNameText(QString text);
    QString GetFirmNameText();
    void SetAgendaTitle(QString text);

    TPrubehDlg* CreateProgressWindow(QString message, QString caption);
    void ShowProgressWindow(TPrubehDlg* window);
    void CloseProgressWindow(TPrubehDlg* window);

    QString FirmDatabasePath;
    QString FirmFileName;

    // Hooks of the main window and the firm list.
    // The firm list: fills itself for the path (empty: the user chooses), sets the chosen path
    // and firm name; an empty chosen path means no choice.
    std::function<void(const QString& path, QString& chosenPath, QString& chosenName)> ChooseFirm;
    std::function<void()> CloseAllChildren;
    std::function<void(bool)> EnableAgendaCommands;
    std::function<void(bool)> EnableChildAgendaLinks;
    std::function<void(const QString&)> SetStatusText;
    std::function<QString()> GetStatusText;
    std::function<void(const QString&)> SetAgendaTitleText;
    // Called with the progress window of the upgrade once it is shown (for tools and tests).
    std::function<void(TPrubehDlg*)> ProgressShown;

private:
    QString StatusText; // status panel 1 while no main window is hooked
    bool NewerDatabase = false; // the last version test found a newer database
};

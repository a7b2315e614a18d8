/*
 * Opens a firm database as the working connection "Con", after testing its stored version and
 * upgrading it when that is neither the program's own nor a newer one. OpenFirmDatabase leads the
 * way: it closes the agenda windows, settles the path, runs the version check, adds the volume
 * units, tries a connection and only then replaces "Con". Connections and datasets live in the
 * main manager's data layer under text handles, so steps share them by name and must delete them
 * when done. The upgrade has a fixed order: schema, column copies, version record. Hooks to the
 * main window may be unset, and the methods then fall back or skip that step.
 */
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/firmconnection.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>

using namespace vx::win;

namespace {

// Temporary handles; each lives within one operation.
const QString FirmNameConnection = QStringLiteral("NF");
const QString VersionReadConnection = QStringLiteral("TestDB");
const QString CheckConnection = QStringLiteral("KontrolaDB");
// Needs a name different from the check and copy handles: during an upgrade "KontrolaDB" stays
// open while "CopyDB1" and then "TestDB1" are opened beside it, and connectTemporary deletes
// whatever already holds its handle.
const QString WriteConnection = QStringLiteral("TestDB1");
const QString CopyConnection = QStringLiteral("CopyDB1");
const QString OpeningConnection = QStringLiteral("OpenCon");

TADOConnection* connectionObject(const QString& handle)
{
    return MainManager->DataVexlor->ConnectionsList->GetConnection(handle);
}

TDBStructure* schema()
{
    return MainManager->DataVexlor->DBStructure;
}

// A fresh connection under the handle, connected to the text through its own object; nullptr
// (and the handle removed) when it cannot be made or connected.
TADOConnection* connectTemporary(const QString& handle, const QString& connectionText)
{
    MainManager->DataVexlor->DeleteConnection(handle);
    MainManager->DataVexlor->CreateConnection(handle);
    TADOConnection* c = connectionObject(handle);
    if (!c)
        return nullptr;
    try {
        c->setConnectionString(connectionText);
        c->open();
        return c;
    } catch (const vx::ado::Error&) {
        MainManager->DataVexlor->DeleteConnection(handle);
        return nullptr;
    }
}

// A dataset on a connection handle, opened on the query; 0 when it cannot be opened.
int openDataSet(const QString& handle, const QString& connection, const QString& sql)
{
    MainManager->DataVexlor->DeleteDataSet(handle);
    // The connection and the query have to be set before "Active", which runs the query. A failure
    // at any step leaves the handle in place, so callers delete the dataset whether or not it
    // opened.
    if (!MainManager->DataVexlor->CreateDataSet(handle) ||
        !MainManager->DataVexlor->SetDataSetConnection(handle, connection, 1) ||
        !MainManager->DataVexlor->SetDataSetProperty(handle, QStringLiteral("CommandText"), sql) ||
        !MainManager->DataVexlor->SetDataSetProperty(handle, QStringLiteral("Active"), QStringLiteral("1")))
        return 0;
    return 1;
}

// Gives -1 when the count is no number. Loops up to the count then run zero times and tests for ">
// 0" fail, so callers need no separate error case.
int recordCount(const QString& handle)
{
    bool ok = false;
    const int n = MainManager->DataVexlor->RecordCount(handle).toInt(&ok);
    return ok ? n : -1;
}

// A null field becomes an empty string, so callers cannot tell the two apart; MigrateColumn
// therefore copies raw values instead.
QString text(const QString& handle, const QString& field)
{
    const QVariant v = MainManager->DataVexlor->GetFieldValue(handle, field);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TInOutManager* Controller()
{
    return MainManager ? MainManager->GetInOutManager() : nullptr;
}

QString GetProgramDirectory()
{
    // A variable that is set but empty counts as unset. The fallback needs the application object
    // to exist already.
    const QString dir = qEnvironmentVariable("VEXLOR_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString GetDataDirectory()
{
    QString dir;
    // Settings that cannot be read are treated like a missing "DataDir": the folder falls back to
    // "Data" beside the program and no error leaves the function.
    try {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        if (settings.ValueExists(QStringLiteral("DataDir")))
            dir = settings.ReadString(QStringLiteral("DataDir"));
    } catch (...) {
        dir.clear();
    }
    if (dir.isEmpty())
        dir = QDir(GetProgramDirectory()).filePath(QStringLiteral("Data"));
    // Either separator is accepted as it stands, so a file name can be appended directly:
    // "D:/Firmy" becomes "D:/Firmy/", while "D:/Firmy/" stays unchanged.
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir;
}

QString TInOutManager::BuildConnectionString(QString path)
{
    return vx::ado::firmConnectionText(path);
}

bool TInOutManager::IsMdbFile(QString path)
{
    // The length test wants at least one character before the extension: "a.mdb" passes, a bare
    // ".mdb" does not. Letter case is ignored.
    return path.size() > 4 && path.right(4).toUpper() == QLatin1String(".MDB");
}

bool TInOutManager::IsNewerVersion(QString stored, QString program)
{
    // The versions compare as decimal fractions, not part by part. Against "3.850", a stored "3.9"
    // is newer (3.9 > 3.85), but "3.10" reads as 3.1 and is older. Text that is no number, such as
    // "" or "chyba", is never newer.
    bool storedOk = false, programOk = false;
    const double s = vx::text::parseNumber(DotToDecimalComma(stored), &storedOk);
    const double p = vx::text::parseNumber(DotToDecimalComma(program), &programOk);
    return storedOk && programOk && s > p;
}

// The open firm is left connected until the candidate has passed the check and a trial connection,
// so a cancelled choice or a failed attempt leaves "Con" as it was. An empty path asks the
// ChooseFirm hook; without that hook nothing is chosen.
void TInOutManager::OpenFirmDatabase(bool clearWhenNone, QString path)
{
    // A window that keeps unsaved edits (its user cancelled) keeps the open firm too.
    if (!CloseAllAgendaWindows())
        return;
    CloseAboutBox();
    QString chosen, chosenName;
    if (path.isEmpty()) {
        if (ChooseFirm)
            ChooseFirm(path, chosen, chosenName);
    } else {
        // A path given by the caller brings no firm name, so chosenName stays empty and
        // SetFirmNameText below receives an empty text.
        chosen = path;
    }
    if (chosen.isEmpty()) {
        // Giving up the choice changes nothing unless the caller asked for clearing; then the path
        // is forgotten and the agenda commands are disabled, while "Con" itself is not touched.
        if (clearWhenNone) {
            FirmDatabasePath.clear();
            if (EnableAgendaCommands)
                EnableAgendaCommands(false);
        }
        return;
    }
    try {
        // A failed check has been reported; the database is opened all the same and checked
        // again at its next opening.
        CheckDatabaseVersion(chosen);
        // A database of a newer program is used as it is.
        if (!NewerDatabase)
            EnsureVolumeUnits(chosen);
    } catch (const vx::ado::Error& e) {
        // Reached when opening the database for the check or the unit step throws. Returning here
        // comes before any change to "Con" or FirmDatabasePath.
        messageBox(e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    // The new database becomes "Con" only once it connects; the open firm stays otherwise.
    MainManager->DataVexlor->DeleteConnection(OpeningConnection);
    MainManager->DataVexlor->CreateConnection(OpeningConnection);
    MainManager->DataVexlor->SetConnectionProperty(OpeningConnection, QStringLiteral("ConnectionString"),
                                                   BuildConnectionString(chosen));
    const bool connected = MainManager->DataVexlor->SetConnectionProperty(
                               OpeningConnection, QStringLiteral("Connected"), QStringLiteral("1")) == 1;
    // The trial connection has served its purpose either way and goes before "Con" is made, so the
    // two are not open together.
    MainManager->DataVexlor->DeleteConnection(OpeningConnection);
    if (!connected)
        return;
    if (MainManager->DataVexlor->ConnectionExists(FirmConnection))
        MainManager->DataVexlor->DeleteConnection(FirmConnection);
    MainManager->DataVexlor->CreateConnection(FirmConnection);
    MainManager->DataVexlor->SetConnectionProperty(FirmConnection, QStringLiteral("ConnectionString"),
                                                   BuildConnectionString(chosen));
    MainManager->DataVexlor->SetConnectionProperty(FirmConnection, QStringLiteral("Connected"),
                                                   QStringLiteral("1"));
    // Path, name and commands change only here, after the trial succeeded, so an earlier return
    // leaves them describing the firm that is still open.
    FirmDatabasePath = chosen;
    SetFirmNameText(chosenName);
    if (EnableChildAgendaLinks)
        EnableChildAgendaLinks(false);
    if (EnableAgendaCommands)
        EnableAgendaCommands(true);
}

bool TInOutManager::CloseAllAgendaWindows()
{
    // An unset hook counts as "everything closed", which lets the opener work without a main
    // window.
    return !CloseAllChildren || CloseAllChildren();
}

// True means the database matches, is newer (after a warning) or was upgraded; false means the
// upgrade failed and the user was told. An error thrown while connecting or upgrading is passed on
// after clean-up, and OpenFirmDatabase shows its message.
bool TInOutManager::CheckDatabaseVersion(QString path)
{
    const QString program = QString::fromLatin1(ProgramDatabaseVersion);
    const QString stored = ReadDatabaseVersion(path);
    // Reset on every check, because OpenFirmDatabase reads the flag afterwards to decide whether
    // it may write units; a value left from the previous firm would wrongly hold them back.
    NewerDatabase = false;
    if (stored == program) {
        // A firm of this version made before some of the lookup indexes gets them now.
        if (TADOConnection* c = connectTemporary(CheckConnection, BuildConnectionString(path))) {
            schema()->AddLookupIndexes(c);
            MainManager->DataVexlor->DeleteConnection(CheckConnection);
        }
        return true;
    }
    // An empty version and "chyba" are no numbers, so they pass this test and go on to the
    // upgrade, as an older version does.
    if (IsNewerVersion(stored, program)) {
        NewerDatabase = true;
        messageBox(QStringLiteral("Verze databáze je novější než verze programu!\nMůže dojít k poškození "
                                  "dat. Aktualizujte program."),
                   CaptionError, MB_OK | MB_ICONERROR);
        return true;
    }
    // Callers close the progress window before calling this, so the message does not appear beside
    // it.
    const auto fail = [] {
        messageBox(QStringLiteral("Nelze provést kontrolu databáze!"), CaptionInformation,
                   MB_OK | MB_ICONINFORMATION);
        MainManager->DataVexlor->DeleteConnection(CheckConnection);
        return false;
    };
    // Opened here by hand and not through connectTemporary, which would swallow the error: a
    // failing open must throw so that its message reaches the user.
    MainManager->DataVexlor->CreateConnection(CheckConnection);
    TADOConnection* c = connectionObject(CheckConnection);
    if (!c)
        return fail();
    // Declared outside the try block so that the handler can free it; it is still null when
    // opening the connection fails.
    TPrubehDlg* progress = nullptr;
    try {
        c->setConnectionString(BuildConnectionString(path));
        c->open();
        progress = CreateProgressWindow(QStringLiteral("Program provádí kontrolu a opravu databáze..."),
                                        QStringLiteral("Kontrola databáze"));
        ShowProgressWindow(progress);
        if (ProgressShown)
            ProgressShown(progress);
        TDBStructure* s = schema();
        if (!s->CheckSchema(c)) {
            CloseProgressWindow(progress);
            return fail();
        }
        // The copies and the version record open connections of their own from this text, while
        // this one remains open.
        const QString text = c->connectionString();
        // The flags are read once, after CheckSchema and before any copy. Only a raised flag leads
        // to a copy from the older column into the newer one.
        struct Migration {
            int raised;
            const char* table;
            const char* older;
            const char* newer;
        } const migrations[] = {
            {s->CarServisText1Added(), "carservis", "text", "text1"},
            {s->FapolText1Added(), "fapol", "text", "text1"},
            {s->PutovkyText1Added(), "putovky", "text", "text1"},
            {s->OmezeniValue1Added(), "omezeni", "value", "value1"},
            {s->RozstopTime1Added(), "rozstop", "time", "time1"},
            {s->RoztrasyTime1Added(), "roztrasy", "time", "time1"},
        };
        // The version is written only once every copy is done: a database whose copy failed
        // keeps its old version and is upgraded again at its next opening.
        bool migrated = true;
        // MigrateColumn stands left of "&&" so that it runs for every raised flag even after a
        // failure. With the operands swapped, a failed "carservis" would skip the copy for "fapol"
        // and all later tables.
        for (const Migration& m : migrations)
            if (m.raised)
                migrated = MigrateColumn(text, QString::fromLatin1(m.table), QString::fromLatin1(m.older),
                                         QString::fromLatin1(m.newer)) &&
                           migrated;
        if (!migrated) {
            CloseProgressWindow(progress);
            return fail();
        }
        WriteDatabaseVersion(text, program);
        MainManager->DataVexlor->DeleteConnection(CheckConnection);
        CloseProgressWindow(progress);
        return true;
    } catch (...) {
        CloseProgressWindow(progress);
        MainManager->DataVexlor->DeleteConnection(CheckConnection);
        throw;
    }
}

// Three outcomes: the stored version; "" when there is no version table or it has no row; "chyba"
// when the database cannot be opened. CheckDatabaseVersion relies on the last two being no
// numbers.
QString TInOutManager::ReadDatabaseVersion(QString path)
{
    MainManager->DataVexlor->CreateConnection(VersionReadConnection);
    TADOConnection* c = connectionObject(VersionReadConnection);
    if (!c)
        return {};
    try {
        c->setConnectionString(BuildConnectionString(path));
        c->open();
    } catch (const vx::ado::Error&) {
        MainManager->DataVexlor->DeleteConnection(VersionReadConnection);
        return QStringLiteral("chyba");
    }
    QString result;
    if (schema()->TableExists(c, QStringLiteral("verze")) == 1) {
        const QString ds = QStringLiteral("TDB");
        if (openDataSet(ds, VersionReadConnection, QStringLiteral("select * from verze")) &&
            recordCount(ds) > 0) {
            // Only the first row counts, and the query sets no order; WriteDatabaseVersion
            // therefore replaces all old rows instead of adding one more.
            MainManager->DataVexlor->First(ds);
            result = text(ds, QStringLiteral("verze"));
        }
        MainManager->DataVexlor->DeleteDataSet(ds);
    }
    MainManager->DataVexlor->DeleteConnection(VersionReadConnection);
    return result;
}

// Reports no failure to its caller. The rollback keeps the old rows, so the next opening finds the
// old version and goes through the check again.
void TInOutManager::WriteDatabaseVersion(QString connectionText, QString version)
{
    TADOConnection* c = connectTemporary(WriteConnection, connectionText);
    if (!c)
        return;
    const QString ds = QStringLiteral("TDB");
    if (openDataSet(ds, WriteConnection, QStringLiteral("select * from verze"))) {
        // The old rows and the new one in one transaction: never a database without its version.
        try {
            c->beginTransaction();
            const int n = recordCount(ds);
            bool written = true;
            for (int i = 0; i < n && written; ++i) {
                // Going back to the first row each time is what walks the table, since the deleted
                // row is gone: with two rows, the first pass removes one and the second finds the
                // other in front.
                MainManager->DataVexlor->First(ds);
                written = MainManager->DataVexlor->DeleteRecord(
                              ds, QStringLiteral("klic=") + text(ds, QStringLiteral("klic"))) == 1;
            }
            written = written && MainManager->DataVexlor->Insert(ds) == 1;
            MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("datum"),
                                                   vx::text::formatDate(vx::clock::now().date()));
            MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("verze"), version);
            written = written && MainManager->DataVexlor->Post(ds) == 1;
            if (written)
                c->commitTransaction();
            else
                c->rollbackTransaction();
        } catch (const vx::ado::Error&) {
            // The error may come from beginTransaction itself, when there is nothing to roll back.
            if (c->inTransaction())
                c->rollbackTransaction();
        }
    }
    MainManager->DataVexlor->DeleteDataSet(ds);
    MainManager->DataVexlor->DeleteConnection(WriteConnection);
}

// Copies the older column into the newer one over a connection of its own. A missing table or
// column, like an empty table, counts as success because there is nothing to copy.
bool TInOutManager::MigrateColumn(QString connectionText, QString table, QString older, QString newer)
{
    TADOConnection* c = connectTemporary(CopyConnection, connectionText);
    if (!c)
        return false;
    bool copied = true;
    TDBStructure* s = schema();
    if (s->TableExists(c, table) == 1 && s->ColumnExists(c, table, older) == 1 &&
        s->ColumnExists(c, table, newer) == 1) {
        const QString ds = QStringLiteral("CopyTDB");
        // Only the key and the two columns: the copy reads and writes nothing else.
        copied = openDataSet(ds, CopyConnection,
                             QStringLiteral("select klic, [%1], [%2] from %3").arg(older, newer, table)) == 1;
        if (copied) {
            // Row by row as it stands (the current row is the one its key names), all rows in
            // one transaction: a failure leaves the table as it was.
            const int n = recordCount(ds);
            TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(ds);
            if (n > 0 && rows) {
                try {
                    c->beginTransaction();
                    MainManager->DataVexlor->First(ds);
                    for (int i = 0; i < n; ++i) {
                        rows->edit();
                        // The value passes as it was read, not through text(), which would turn a
                        // null into an empty string.
                        MainManager->DataVexlor->SetFieldValue(
                            ds, newer, MainManager->DataVexlor->GetFieldValue(ds, older));
                        // A refused row is turned into an exception so that it takes the same
                        // rollback path as a database error.
                        if (!MainManager->DataVexlor->Post(ds))
                            throw vx::ado::Error(
                                QStringLiteral("Sloupec %1 tabulky %2 nelze převést.").arg(newer, table));
                        MainManager->DataVexlor->Next(ds);
                    }
                    c->commitTransaction();
                } catch (const vx::ado::Error&) {
                    if (c->inTransaction())
                        c->rollbackTransaction();
                    copied = false;
                }
            }
        }
        // The dataset has to be closed before the column is dropped: Jet refuses to alter a table
        // that is still in use.
        MainManager->DataVexlor->DeleteDataSet(ds);
        // The new column holds nothing yet: without it the next upgrade adds it and copies again.
        if (!copied)
            s->ExecuteSql(c, QStringLiteral("ALTER TABLE [%1] DROP COLUMN [%2]").arg(table, newer));
    }
    MainManager->DataVexlor->DeleteConnection(CopyConnection);
    return copied;
}

// Makes sure that the unit table "mj" has cm3 as the base, with dm3 and m3 pointing to it by key.
// Nothing here stops the opening of a firm: the result is true even when the database cannot be
// connected.
bool TInOutManager::EnsureVolumeUnits(QString path)
{
    if (!connectTemporary(WriteConnection, BuildConnectionString(path)))
        return true;
    const QString ds = QStringLiteral("TDB");
    // The name must be given in upper case, since only the stored one is converted. The scan runs
    // to the end, so among duplicates the last key wins; without a match the key keeps its value.
    const auto hasUnit = [&](const QString& name, QString* key) {
        bool found = false;
        const int n = recordCount(ds);
        if (n > 0)
            MainManager->DataVexlor->First(ds);
        for (int i = 0; i < n; ++i) {
            if (text(ds, QStringLiteral("nazev")).toUpper() == name) {
                found = true;
                if (key)
                    *key = text(ds, QStringLiteral("klic"));
            }
            MainManager->DataVexlor->Next(ds);
        }
        return found;
    };
    const auto insertUnit = [&](const char* name, const char* description, const QString& base,
                                const char* factor) {
        MainManager->DataVexlor->Insert(ds);
        MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("nazev"), QString::fromUtf8(name));
        MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("popis"), QString::fromUtf8(description));
        MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("idklic"), base);
        MainManager->DataVexlor->SetFieldValue(ds, QStringLiteral("koeficient"), QString::fromUtf8(factor));
        MainManager->DataVexlor->Post(ds);
    };
    if (openDataSet(ds, WriteConnection, QStringLiteral("select * from mj"))) {
        QString base = QStringLiteral("0");
        if (!hasUnit(QStringLiteral("CM3"), &base)) {
            insertUnit("cm3", "základní jednotka", QStringLiteral("0"), "1");
            // The other units need the key the database gave the new row. If it cannot be read
            // back yet (empty or "0"), the table is queried again in key order and the last row,
            // with the highest key, is taken.
            base = text(ds, QStringLiteral("klic"));
            if (base.isEmpty() || base == QLatin1String("0")) {
                openDataSet(ds, WriteConnection,
                            QStringLiteral("select * from mj where nazev='cm3' order by klic"));
                if (recordCount(ds) <= 0)
                    openDataSet(ds, WriteConnection, QStringLiteral("select * from mj order by klic"));
                MainManager->DataVexlor->Last(ds);
                base = text(ds, QStringLiteral("klic"));
            }
        }
        // The factor is the number of cm3 in one unit: 10 × 10 × 10 = 1000 for dm3 and 100 × 100 ×
        // 100 = 1000000 for m3. With a base key of 7, both rows get "idklic" 7.
        if (!hasUnit(QStringLiteral("DM3"), nullptr))
            insertUnit("dm3", "decimetr kubický", base, "1000");
        if (!hasUnit(QStringLiteral("M3"), nullptr))
            insertUnit("m3", "metr kubický", base, "1000000");
    }
    MainManager->DataVexlor->DeleteDataSet(ds);
    MainManager->DataVexlor->DeleteConnection(WriteConnection);
    return true;
}

// Uses a temporary connection, so the open firm is not disturbed. A missing "firma" table or one
// without rows gives an empty name, just like a failed connection.
QString TInOutManager::ReadFirmName(QString path)
{
    QString result;
    // Read while the firm list fills: a database that cannot be reached (an empty or unreadable
    // data link) gives no name and no message.
    TADOConnection* c = connectTemporary(FirmNameConnection, BuildConnectionString(path));
    if (c && schema()->TableExists(c, QStringLiteral("firma")) == 1) {
        const QString ds = QStringLiteral("OpenNastFirm");
        if (openDataSet(ds, FirmNameConnection, QStringLiteral("select * from firma")) &&
            recordCount(ds) > 0) {
            MainManager->DataVexlor->First(ds);
            result = text(ds, QStringLiteral("nazev"));
        }
        MainManager->DataVexlor->DeleteDataSet(ds);
    }
    MainManager->DataVexlor->DeleteConnection(FirmNameConnection);
    return result;
}

// Reads from the open firm and gives "" when the query fails or finds no row. Opening replaces any
// dataset already named "Open", so it must not be called while other code is still reading through
// that handle.
QString TInOutManager::GetFirmField(QString column)
{
    QString result;
    const QString ds = QStringLiteral("Open");
    if (openDataSet(ds, FirmConnection, QStringLiteral("select * from firma")) && recordCount(ds) > 0) {
        MainManager->DataVexlor->First(ds);
        result = text(ds, column);
    }
    MainManager->DataVexlor->DeleteDataSet(ds);
    return result;
}

void TInOutManager::SetFirmNameText(QString text)
{
    // Kept even when the hook is set, so that GetFirmNameText has an answer if no panel can be
    // read.
    StatusText = text;
    if (SetStatusPanel1)
        SetStatusPanel1(text);
}

QString TInOutManager::GetFirmNameText()
{
    return GetStatusPanel1 ? GetStatusPanel1() : StatusText;
}

// Without a main window only panel 1 is remembered; text for other panels is dropped.
void TInOutManager::SetStatusText(int panel, const QString& text)
{
    if (MainForm)
        MainForm->SetStatusPanelText(panel, text);
    else if (panel == 1)
        StatusText = text;
}

void TInOutManager::SetAgendaTitle(QString text)
{
    if (SetAgendaTitleText)
        SetAgendaTitleText(text);
}

// The window has no parent, so the caller owns it and must hand it to CloseProgressWindow on every
// way out, exceptions included.
TPrubehDlg* TInOutManager::CreateProgressWindow(QString message, QString caption)
{
    auto* window = new TPrubehDlg(nullptr);
    window->Label1->setText(message);
    window->setWindowTitle(caption);
    window->repaint();
    return window;
}

void TInOutManager::ShowProgressWindow(TPrubehDlg* window)
{
    if (!window)
        return;
    window->show();
    window->repaint();
    window->Timer1->start();
    // The work that follows blocks the message loop, so pending events are handled now to get the
    // window drawn. Other queued events run here too.
    QCoreApplication::processEvents();
}

void TInOutManager::CloseProgressWindow(TPrubehDlg* window)
{
    // Null is allowed. The caller's pointer is invalid afterwards and must not be passed in again.
    delete window;
}

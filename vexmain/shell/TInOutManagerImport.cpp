// Master data taken over from another database of the same schema: the address book, goods,
// staff, vehicles and restriction names are appended to the open firm's tables.
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/busyscope.h"

#include "platform/ado/Error.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QSqlQuery>

#include <functional>

using namespace vx::win;

namespace {

// Copies the rows of one table from a source database into a target by inserting them within a
// single transaction. The import methods pair a table name with a column list and hand both to
// ImportTableFromDatabase, which obtains the file, builds the two connection texts and reports the
// outcome. CopyTableBetweenDatabases does the work and returns its counts and first error in a
// TTableCopyResult. Both databases are reached through entries in the shared lists of DataVexlor
// under the four fixed handles here, so two copies must not overlap: the second would delete the
// entries of the first.
const QString SourceConnection = QStringLiteral("ODC");
const QString TargetConnection = QStringLiteral("DOC");
const QString SourceData = QStringLiteral("ODD");
const QString TargetData = QStringLiteral("DOD");

QStringList Fields(std::initializer_list<const char*> names)
{
    QStringList fields;
    for (const char* name : names)
        fields << QString::fromLatin1(name);
    return fields;
}

// Key columns whose rows the target has under other keys than the source: a key that names no
// row of the target table is stored as 0.
struct TKeyColumn {
    // Must be spelt exactly as in the import list, because the loading of the target's keys looks
    // it up there with case.
    const char* Column;
    const char* Table;
};
// Among the five import lists only the one for cars names these columns. A column that is not
// entered here has its source value copied unchanged, even if it holds a key.
const TKeyColumn KeyColumns[] = {
    {"iddriver", "drivers"},
    {"iddriver1", "drivers"},
    {"iddriver2", "drivers"},
};

// A connection of the shared list under the handle, opened on the text; the reason when it
// does not open.
QString OpenListedConnection(const QString& handle, const QString& text)
{
    TADOConnectionsList* list = MainManager->DataVexlor->ConnectionsList;
    // An entry left under this handle is deleted first, so the copy starts with a fresh connection
    // and not with the text or state of an earlier one.
    if (MainManager->DataVexlor->ConnectionExists(handle))
        MainManager->DataVexlor->DeleteConnection(handle);
    MainManager->DataVexlor->CreateConnection(handle);
    TADOConnection* connection = list->GetConnection(handle);
    if (!connection)
        return QStringLiteral("Spojení nelze vytvořit.");
    // Tested before opening, so that an unsupported file gets this plain reason instead of a
    // driver's error. The entry just created stays in the list until the caller's cleanup removes
    // it.
    if (text.isEmpty())
        return QStringLiteral("Soubor není databáze (*.mdb) ani datové propojení (*.udl).");
    connection->setConnectionString(text);
    try {
        connection->open();
    } catch (const vx::ado::Error& e) {
        return e.message();
    }
    // An empty text means success; the caller tests the reason with isEmpty before it goes on.
    return {};
}

// A dataset of the shared list under the handle, bound to the connection handle and opened on
// the query; null with the reason when it does not open.
vx::ado::Recordset* OpenListedDataSet(const QString& handle, const QString& connection, const QString& sql,
                                      QString& why)
{
    if (MainManager->DataVexlor->DataSetExists(handle))
        MainManager->DataVexlor->DeleteDataSet(handle);
    MainManager->DataVexlor->CreateDataSet(handle);
    // The binding goes by handle, which is why the caller opens both connections before it asks
    // for a dataset.
    MainManager->DataVexlor->SetDataSetConnection(handle, connection, 1);
    vx::ado::Recordset* data = MainManager->DataVexlor->DataSetsList->GetDataSet(handle);
    if (!data) {
        why = QStringLiteral("Data nelze otevřít.");
        return nullptr;
    }
    data->setCommandText(sql);
    try {
        data->open();
    } catch (const vx::ado::Error& e) {
        // The dataset that did not open stays listed for the cleanup; the caller gets null and so
        // cannot use a closed recordset.
        why = e.message();
        return nullptr;
    }
    return data;
}

// Datasets go before connections because each is bound to one. The existence tests let this run
// after a copy that stopped half-way, when only some of the four entries were created.
void DropListed()
{
    for (const QString& handle : {TargetData, SourceData})
        if (MainManager->DataVexlor->DataSetExists(handle))
            MainManager->DataVexlor->DeleteDataSet(handle);
    for (const QString& handle : {SourceConnection, TargetConnection})
        if (MainManager->DataVexlor->ConnectionExists(handle))
            MainManager->DataVexlor->DeleteConnection(handle);
}

} // namespace

// Each name is read from the source and written to the target under the same spelling, so the
// column has to exist on both sides. None of the five import lists contains klic, so the source's
// own row keys are not carried over.
QStringList TInOutManager::AddressBookImportFields()
{
    return Fields({"firma", "ulice",   "obec",   "psc",    "x",     "y",       "atlas", "zx",
                   "zy",    "dodatek", "exklic", "ulice2", "obec2", "psc2",    "tel",   "mob",
                   "fax",   "email",   "www",    "ico",    "dic",   "zdrzeni", "heslo", "pouzivatot",
                   "otpo",  "otut",    "otst",   "otct",   "otpa",  "otso",    "otne"});
}

QStringList TInOutManager::GoodsImportFields()
{
    return Fields({"nazev", "kod", "kod2", "g", "mj", "objem", "mjo", "typo", "idtypo", "zdrzeni", "baleno"});
}

QStringList TInOutManager::PersonImportFields()
{
    return Fields({"smazan",   "jmeno",    "prijmeni", "zkratka",  "ulice",    "obec",     "rc",
                   "tel",      "mobil",    "email",    "cr",       "skupiny",  "datlekpo", "datlekpr",
                   "datprepo", "datprepr", "ridic",    "zavoznik", "mechanik", "zakaznik", "ostatni"});
}

// The three iddriver columns go through the KeyColumns check, while driver, driver1 and driver2
// are copied as they stand: with an iddriver of 7 unknown to the target, the new row gets iddriver
// 0 and keeps its driver value. A new column holding a driver key needs an entry in KeyColumns as
// well.
QStringList TInOutManager::CarImportFields()
{
    return Fields({"name",
                   "spz",
                   "vlastnik",
                   "iddriver",
                   "driver",
                   "iddriver1",
                   "driver1",
                   "iddriver2",
                   "driver2",
                   "nosnost",
                   "nosobjem",
                   "objemphm",
                   "pozn",
                   "druhpaliva",
                   "ss1",
                   "ss2",
                   "ss3",
                   "prumers",
                   "skutecnacenaphm",
                   "druhvozidla",
                   "zdvihobjem",
                   "hmotnost",
                   "pocnaprav",
                   "povolzatnaprav",
                   "stk",
                   "emise",
                   "sida",
                   "dazn",
                   "zapo",
                   "hapo",
                   "vyrazeno",
                   "startkm",
                   "startmh",
                   "pocitatkm",
                   "pocitatmh",
                   "pocitatob",
                   "idobecod",
                   "obecod",
                   "prorozvoz",
                   "defcenakm",
                   "defcenaob",
                   "defcenamh",
                   "knihajizd",
                   "externi",
                   "nakladykm",
                   "fakturacekm"});
}

QStringList TInOutManager::RestrictionNameImportFields()
{
    return Fields({"nazev"});
}

void TInOutManager::ImportAddressBookFromDatabase()
{
    ImportTableFromDatabase(QStringLiteral("adf"), AddressBookImportFields());
}

void TInOutManager::ImportGoodsFromDatabase()
{
    ImportTableFromDatabase(QStringLiteral("zbozi"), GoodsImportFields());
}

void TInOutManager::ImportPersonsFromDatabase()
{
    ImportTableFromDatabase(QStringLiteral("drivers"), PersonImportFields());
}

void TInOutManager::ImportCarsFromDatabase()
{
    ImportTableFromDatabase(QStringLiteral("cars"), CarImportFields());
}

void TInOutManager::ImportRestrictionNamesFromDatabase()
{
    ImportTableFromDatabase(QStringLiteral("nazvyomezeni"), RestrictionNameImportFields());
}

// Takes one import from the choice of the file to the closing message. A cancelled choice, or a
// path that is not an existing file, ends it silently. The table name is joined into the SQL text
// as it is, so it must be a fixed name from the code and not user input.
void TInOutManager::ImportTableFromDatabase(const QString& table, const QStringList& fields)
{
    QWidget* owner = MainForm ? MainForm->Window() : nullptr;
    QString path;
    // A ChooseImportFile callback, when set, replaces the dialog; its path still has to pass the
    // file test below.
    if (ChooseImportFile) {
        path = ChooseImportFile();
    } else {
        QFileDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("mdb"));
        const QStringList filters{QStringLiteral("Access databáze (*.mdb)"),
                                  QStringLiteral("UDL soubor (*.udl)"),
                                  QStringLiteral("Všechny soubory (*.*)")};
        dialog.setNameFilters(filters);
        // Index 2 is the filter for all files, so .mdb and .udl files are both visible from the
        // start.
        dialog.selectNameFilter(filters[2]);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString sourceText = BuildConnectionString(path);
    // The firm's database is opened a second time from its path, which gives the import a
    // connection and a transaction of its own.
    const QString targetText = BuildConnectionString(FirmDatabasePath);
    const QString query = QStringLiteral("select * from ") + table;

    // Declared outside the block to outlive the lock and the progress window, which are destroyed
    // at its closing brace, before a message box opens.
    TTableCopyResult result;
    {
        const TMainWindowLock lock(this);
        const TProgressScope progress(this, QStringLiteral("Probíhá import..."),
                                      QStringLiteral("Průběh importu"));
        if (TPrubehDlg* window = progress.Window())
            window->ProgressBar1->setVisible(true);
        // Lets the progress window paint before the databases are opened, a stretch in which no
        // events are handled.
        QApplication::processEvents();
        result = CopyTableBetweenDatabases(sourceText, targetText, query, query, fields, progress.Window());
    }
    // Connected is false when a database or dataset did not open, the target's keys could not be
    // read, or the transaction did not begin or commit. The counts then mean nothing and only the
    // reason is shown.
    if (!result.Connected) {
        messageBox(owner, QStringLiteral("Import se nezdařil.\n") + result.Failure, CaptionError,
                   MB_OK | MB_ICONERROR);
        return;
    }
    QString text = QStringLiteral("Importováno %1.")
                       .arg(vx::text::countText(result.Copied, "záznam", "záznamy", "záznamů"));
    // Copied and Failed can overlap. Ten rows, one of them with a column that could not be set,
    // give ten copied and one error, followed by the first reason recorded.
    if (result.Failed > 0)
        text += QStringLiteral("\n%1: %2")
                    .arg(vx::text::countText(result.Failed, "chyba", "chyby", "chyb"), result.Failure);
    messageBox(owner, text, CaptionInformation,
               MB_OK | (result.Failed > 0 ? MB_ICONWARNING : MB_ICONINFORMATION));
}

TInOutManager::TTableCopyResult
TInOutManager::CopyTableBetweenDatabases(const QString& sourceText, const QString& targetText,
                                         const QString& sourceQuery, const QString& targetQuery,
                                         const QStringList& fields, TPrubehDlg* progress)
{
    TTableCopyResult result;
    if (!MainManager || !MainManager->DataVexlor) {
        result.Failure = QStringLiteral("Databáze nejsou dostupné.");
        return result;
    }
    // Removes the listed entries on each way out from here, early returns included. It stands
    // after the test above because DropListed goes through MainManager->DataVexlor.
    struct Cleanup {
        ~Cleanup() { DropListed(); }
    } cleanup;

    QString why = OpenListedConnection(SourceConnection, sourceText);
    if (why.isEmpty())
        why = OpenListedConnection(TargetConnection, targetText);
    vx::ado::Recordset* target = nullptr;
    vx::ado::Recordset* source = nullptr;
    if (why.isEmpty())
        target = OpenListedDataSet(TargetData, TargetConnection, targetQuery, why);
    if (target)
        source = OpenListedDataSet(SourceData, SourceConnection, sourceQuery, why);
    // Each step ran only if the one before it succeeded, so a null source covers a failure of
    // either connection or either dataset, and why holds the reason of the step that stopped.
    if (!source) {
        result.Failure = why;
        return result;
    }
    // The target dataset is bound to this same connection, so a transaction begun on it covers the
    // inserted rows.
    TADOConnection* writer = MainManager->DataVexlor->ConnectionsList->GetConnection(TargetConnection);

    // The target's keys of the tables that copied key columns point into.
    QHash<QString, QSet<qint64>> targetKeys;
    try {
        for (const TKeyColumn& key : KeyColumns) {
            const QString table = QString::fromLatin1(key.Table);
            if (!fields.contains(QString::fromLatin1(key.Column)) || targetKeys.contains(table))
                continue;
            // Creating the entry here makes the contains test skip later columns of the same
            // table: for cars, drivers is read once for three columns. An import without key
            // columns runs no query.
            QSet<qint64>& keys = targetKeys[table];
            QSqlQuery rows = writer->select(QStringLiteral("select klic from ") + table);
            while (rows.next())
                keys.insert(rows.value(0).toLongLong());
        }
    } catch (const vx::ado::Error& e) {
        result.Failure = e.message();
        return result;
    }
    // Gives the set of keys the target knows for a column, or null for a column that is copied
    // without a check.
    const auto keyTable = [&](const QString& column) -> const QSet<qint64>* {
        for (const TKeyColumn& key : KeyColumns)
            if (column.compare(QLatin1String(key.Column), Qt::CaseInsensitive) == 0)
                return &targetKeys[QString::fromLatin1(key.Table)];
        return nullptr;
    };

    try {
        writer->beginTransaction();
    } catch (const vx::ado::Error& e) {
        result.Failure = e.message();
        return result;
    }
    // From here on the outcome is reported with counts, even if each row fails; only a failed
    // commit takes this back.
    result.Connected = true;
    const auto fail = [&](const QString& reason) {
        if (result.Failure.isEmpty())
            result.Failure = reason;
    };

    source->first();
    // An empty source gives 0: the loop is skipped and a transaction without rows is committed.
    const int count = source->recordCount();
    if (progress)
        progress->ProgressBar1->setMaximum(count);
    for (int i = 0; i < count; ++i) {
        if (progress) {
            progress->ProgressBar1->setValue(i);
            progress->Label3->setText(QStringLiteral("%1/%2").arg(i + 1).arg(count));
        }
        // Pending events are handled once per row so that the progress window keeps being redrawn
        // during a long copy.
        QApplication::processEvents();
        bool rowFailed = false;
        try {
            target->insert();
            for (const QString& column : fields) {
                // The inner try keeps a single bad column from costing the whole row: the
                // remaining columns are still copied and the row is posted, though it also counts
                // as failed.
                try {
                    QVariant value = source->value(column);
                    // Null and 0 pass unchanged. If the target's drivers have the keys 1, 2 and 5,
                    // a source value of 5 stays 5 and a 7 becomes 0.
                    if (const QSet<qint64>* keys = keyTable(column); keys && !value.isNull() &&
                                                                     value.toLongLong() != 0 &&
                                                                     !keys->contains(value.toLongLong()))
                        value = 0;
                    target->setValue(column, value);
                } catch (const vx::ado::Error& e) {
                    rowFailed = true;
                    fail(e.message());
                }
            }
            target->post();
            ++result.Copied;
        } catch (const vx::ado::Error& e) {
            rowFailed = true;
            fail(e.message());
            try {
                // A failed post can leave the new row pending; it is dropped here so that the next
                // insert starts afresh.
                target->cancel();
            } catch (const vx::ado::Error&) {
                // The row was never begun.
            }
        }
        // Counts rows and not errors: a row with three bad columns adds one.
        if (rowFailed)
            ++result.Failed;
        source->next();
    }
    if (progress)
        progress->ProgressBar1->setValue(count);

    // Failed rows do not undo the others; whatever was posted is committed together.
    try {
        writer->commitTransaction();
    } catch (const vx::ado::Error& e) {
        try {
            writer->rollbackTransaction();
        } catch (const vx::ado::Error&) {
            // The database ends a transaction it cannot roll back by itself.
        }
        // Takes back the success recorded before the loop, so the caller reports a failed import.
        // The commit error replaces an earlier row error, since it is what stopped the copy.
        result.Connected = false;
        result.Copied = 0;
        result.Failure = e.message();
    }
    return result;
}

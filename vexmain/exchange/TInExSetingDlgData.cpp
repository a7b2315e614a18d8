// The exchange wizard's database work: the definition's row, its table pairs and their tree, the
// deletions, and the commands of the source and pairs pages.

#include "vexmain/exchange/TInExSetingDlg.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/TInExListForm.h"
#include "vexmain/exchange/TPredIm.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/listroles.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <utility>
#include <vector>

using vx::engineui::TEditDataSet;
using vx::engineui::TFirmTransaction;
using vx::exchange::Error;
using vx::exchange::FieldText;
using vx::exchange::ForEachRow;

namespace {

// Moves an exchange definition between the wizard's controls and the tables imex, imextab and
// imexpole. LoadDefinition fills the controls from the row and keeps it as read; SaveDefinition
// has PostDefinition write the controls back against that kept row, then takes over the key.
// DefinitionKey ties the steps together: 0 means not stored yet, and pairs are written and read
// under it, so the row has to be saved before its pairs. The tree is rebuilt from the tables after
// each pair command and carries the pair keys that the next command works on. Deletions first
// collect all the keys they need and then run in a single transaction.
const QString Handle = QStringLiteral("Open");
// Button10Click and Button13Click put this in front of the path in Edit4, and Button14Click looks
// for it to find the path again, so the writing and the reading side have to change together.
const QString LinkPrefix = QStringLiteral("FILE NAME=");
// The node text is also data: the button handlers cut the table names out of it at this separator.
// Changing it in one place only would hand wrong table names to the dialogs.
const QString PairSeparator = QStringLiteral(" --> ");
const QString DataLinkFilter = QStringLiteral("Microsoft data link (*.udl);;Všechny soubory (*)");

// Gives the number 1 or 0 and not a bool, which matches LoadDefinition, where the flag columns are
// read back with toInt and compared with 0.
QVariant Flag(bool on)
{
    return on ? 1 : 0;
}

// Runs the statements with their values in one transaction on the firm; false, after the box
// that tells why, when any fails (nothing is changed then).
bool RunInTransaction(QWidget* parent, const std::vector<std::pair<QString, QVariantMap>>& statements,
                      const QString& failure)
{
    QString why;
    bool done = false;
    {
        // The inner block ends the transaction's life before the message box opens, so it is not
        // held open while the user reads. The reason therefore has to be copied into why inside
        // the block.
        TFirmTransaction transaction;
        TADOConnection* connection =
            transaction.Started()
                ? MainManager->DataVexlor->ConnectionsList->GetConnection(vx::engineui::FirmConnection)
                : nullptr;
        // A transaction that did not start leaves connection null, so no statement runs and done
        // stays false; the reason is then taken from the transaction below.
        if (connection) {
            try {
                for (const auto& [sql, values] : statements)
                    connection->execute(sql, values);
                // Reached only when no statement threw. The first exception leaves the loop, so
                // the remaining statements are not run and nothing is committed.
                done = transaction.Commit();
            } catch (const vx::ado::Error& e) {
                why = e.message();
            }
        }
        // The text of a failed statement comes first, as it is the more exact one.
        // transaction.Error covers the cases without an exception: no start, or a commit that
        // returned false.
        if (!done && why.isEmpty())
            why = transaction.Error;
    }
    if (!done)
        Error(parent, why.isEmpty() ? failure : failure + QLatin1Char('\n') + why);
    return done;
}

// The keys of the definition's pairs below the parent, at every depth, parents first.
void CollectPairs(int parentKey, const QMap<int, QList<int>>& children, QList<int>& keys)
{
    // Walks depth first. With 5 above 7 and 7 above 8, a call for 5 adds 7 and then 8. A key with
    // no entry in the map gives an empty list, which ends the branch.
    for (int child : children.value(parentKey)) {
        // Stops rows that name each other as parent from recursing for ever. It works for the
        // starting pair too, because DeleteTablePair puts that key in the list before the call.
        if (keys.contains(child))
            continue;
        keys << child;
        CollectPairs(child, children, keys);
    }
}

// The pairs of the definition by parent key.
QMap<int, QList<int>> PairTree(int definitionKey)
{
    // One read of the whole definition serves every depth, so CollectPairs needs no query of its
    // own. Pairs at the top level are found under key 0.
    QMap<int, QList<int>> children;
    ForEachRow(Handle, QStringLiteral("select * from imextab where idie=:idie"),
               {{QStringLiteral("idie"), definitionKey}},
               [&] { children[FieldText(Handle, "idklic").toInt()] << FieldText(Handle, "klic").toInt(); });
    return children;
}

} // namespace

TInOutManager* TInExSetingDlg::Controller()
{
    // The leading colons pick the global function. Without them the name would resolve to this
    // method, which would call itself without end.
    return ::Controller();
}

// Shows the refusal itself, so callers simply return. The methods that write ask it before they
// open a data set or start a transaction, and a refused command therefore leaves the tables
// untouched.
bool TInExSetingDlg::MayWrite()
{
    const TInOutManager* io = Controller();
    if (!io || CheckRight(io->Rights, TRight::imp))
        return true;
    Error(this, QStringLiteral("Nemáte oprávnění měnit nastavení výměny dat."));
    return false;
}

bool TInExSetingDlg::SaveDefinition()
{
    if (!MayWrite())
        return false;
    const TRecordAsRead::TPost posted = PostDefinition();
    if (posted == TRecordAsRead::TPost::Refused) {
        // The pages show the definition as stored now with the user's other changes over it.
        LoadDefinition(DefinitionKey);
        DefinitionAsRead.Tell(this);
        return false;
    }
    // Tells the user and then falls through to the return below, as Gone is not Saved. For Failed
    // no message is shown here.
    if (posted == TRecordAsRead::TPost::Gone)
        DefinitionAsRead.Tell(this);
    if (posted != TRecordAsRead::TPost::Saved)
        return false;
    // A key that does not come back is a failure: taking the highest key could be another user's row.
    const int key = DefinitionAsRead.Key();
    if (key <= 0)
        return false;
    // From here on the definition counts as stored: the next PostDefinition edits this row instead
    // of inserting another, and FormClose knows which row to remove.
    DefinitionKey = key;
    return true;
}

// Opens the row under Handle, switches it to edit or insert, sets the fields by name and posts. A
// DefinitionKey of 0 takes the insert branch. The caller has already checked the right to write.
TRecordAsRead::TPost TInExSetingDlg::PostDefinition()
{
    constexpr TRecordAsRead::TPost Failed = TRecordAsRead::TPost::Failed;
    TEditDataSet row(Handle, QStringLiteral("select * from imex where klic=:klic"),
                     {{QStringLiteral("klic"), DefinitionKey}});
    if (!row.Opened())
        return Failed;
    if (DefinitionKey != 0) {
        // A row that is gone is not made again.
        if (row.RowCount() == 0) {
            // The user is told here, so the result is Failed and not Gone; SaveDefinition would
            // show a second message for Gone.
            Error(this, QStringLiteral("Nastavení výměny dat bylo mezitím smazáno."));
            return Failed;
        }
        if (DefinitionAsRead.Edit(Handle, DefinitionKey) != 1)
            return Failed;
    } else if (MainManager->DataVexlor->Insert(Handle) != 1) {
        return Failed;
    }

    // Unchecked choices still get a value. For zpusob, RadioButton1 gives 0 and RadioButton3 gives
    // 2, while anything else, also no button at all, gives 1. The flag nove is 1 only together
    // with RadioButton3, so a tick left in CheckBox2 under another method is stored as 0.
    QVariantMap values{
        {QStringLiteral("nazev"), Edit1->text()},
        {QStringLiteral("popis"), Edit2->text()},
        {QStringLiteral("do"), Edit3->text()},
        {QStringLiteral("zdroj2"), Label16->text()},
        {QStringLiteral("zpusob"), RadioButton1->isChecked()   ? 0
                                   : RadioButton3->isChecked() ? 2
                                                               : 1},
        {QStringLiteral("nove"), Flag(RadioButton3->isChecked() && CheckBox2->isChecked())},
        {QStringLiteral("synpoleod"), ComboBox2->currentText()},
        {QStringLiteral("synpoledo"), ComboBox3->currentText()},
        {QStringLiteral("rozvoz"), RadioButton4->isChecked() ? 0 : 1},
        {QStringLiteral("podminka"), Edit5->text()},
        {QStringLiteral("smazatfa"), Flag(CheckBox3->isChecked())},
        {QStringLiteral("podminkafa"), Edit7->text()},
    };
    // The same order of tests as in SourceConnection and KnownSourceFlag; the three must agree on
    // which source applies. When none of them holds, od and typzdroje are not put in the map and
    // keep what the row has.
    if (RadioButton5->isChecked()) {
        values[QStringLiteral("od")] = Edit4->text();
        values[QStringLiteral("typzdroje")] = 1;
    } else if (RadioButton7->isChecked()) {
        values[QStringLiteral("od")] = ConnectionString;
        values[QStringLiteral("typzdroje")] = 3;
    } else if (CheckBox1->isChecked()) {
        values[QStringLiteral("od")] = ComboBox1->currentText();
        values[QStringLiteral("typzdroje")] = 2;
    }
    // The vehicle and customer lists have no agenda flag.
    QTreeWidgetItem* agenda = ListView1->currentItem();
    // The current item alone is not enough: clearing the selection in a tree leaves the current
    // item in place. Only an item that is also selected counts, otherwise the row is -1 and no
    // agenda flag is set.
    const int agendaRow = agenda && agenda->isSelected() ? ListView1->indexOfTopLevelItem(agenda) : -1;
    if (agendaRow >= 0 && agendaRow <= 2) {
        values[QStringLiteral("adf")] = Flag(agendaRow == 0);
        values[QStringLiteral("pozadavky")] = Flag(agendaRow == 1);
        values[QStringLiteral("zbozi")] = Flag(agendaRow == 2);
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        MainManager->DataVexlor->SetFieldValue(Handle, it.key(), it.value());
    // Only the fields changed since the definition was read are written.
    return DefinitionAsRead.Post(Handle);
}

// Copies the columns into a map while the row is open and sets the controls only afterwards. When
// the row is not found, the kept record is cleared and the controls stay as they were.
void TInExSetingDlg::LoadDefinition(int key)
{
    bool found = false;
    QVariantMap row;
    ForEachRow(Handle, QStringLiteral("select * from imex where klic=:klic"), {{QStringLiteral("klic"), key}},
               [&] {
                   // Only the first row is taken; exchange returns the old value, so every later
                   // call sees true and leaves at once.
                   if (std::exchange(found, true))
                       return;
                   // Keeps the row as it was read. PostDefinition later edits and posts through
                   // this object, so Keep has to run while Handle still stands on the row.
                   DefinitionAsRead.Keep(Handle);
                   for (const char* column : {"nazev", "popis", "do", "zdroj2", "od", "typzdroje", "adf",
                                              "zbozi", "pozadavky", "zpusob", "nove", "rozvoz", "podminka",
                                              "podminkafa", "smazatfa", "synpoleod", "synpoledo"})
                       row[QString::fromLatin1(column)] =
                           MainManager->DataVexlor->GetFieldValue(Handle, QString::fromLatin1(column));
                   TRecordAsRead::Release(Handle);
               });
    if (!found) {
        DefinitionAsRead.Clear();
        return;
    }
    auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)).toString(); };
    auto number = [&](const char* column) { return row.value(QString::fromLatin1(column)).toInt(); };

    Edit1->setText(text("nazev"));
    Edit2->setText(text("popis"));
    Edit3->setText(text("do"));
    Label16->setText(text("zdroj2"));

    Edit4->clear();
    ComboBox1->setEditText(QString());
    SetConnectionText(QString());
    // Qt does not let the checked button of an auto-exclusive group be unchecked by
    // setChecked(false). Exclusivity is switched off for that moment so that a definition without
    // a source type shows no button chosen.
    for (QRadioButton* radio : {RadioButton5, RadioButton6, RadioButton7}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    CheckBox1->setChecked(false);
    // Has to come before the switch: case 2 disables some of the source controls, and enabling
    // them afterwards would undo that.
    EnableSourceControls(1);
    switch (number("typzdroje")) {
    case 1:
        Edit4->setText(text("od"));
        RadioButton5->setChecked(true);
        break;
    case 2:
        ComboBox1->setEditText(text("od"));
        CheckBox1->setChecked(true);
        RadioButton6->setChecked(true);
        // A known source stays one.
        for (QWidget* control : {static_cast<QWidget*>(RadioButton5), static_cast<QWidget*>(Edit4),
                                 static_cast<QWidget*>(Button10), static_cast<QWidget*>(Button13),
                                 static_cast<QWidget*>(Button14)})
            control->setEnabled(false);
        break;
    case 3:
        SetConnectionText(text("od"));
        RadioButton7->setChecked(true);
        break;
    default:
        break;
    }

    // The later tests win when a row has more than one flag set: with adf and pozadavky both
    // nonzero the result is row 1. The row numbers 0, 1 and 2 must match those PostDefinition
    // writes. With no flag the value stays -1 and nothing is selected.
    int agendaRow = -1;
    if (number("adf") != 0)
        agendaRow = 0;
    if (number("zbozi") != 0)
        agendaRow = 2;
    if (number("pozadavky") != 0)
        agendaRow = 1;
    ListView1->clearSelection();
    if (agendaRow >= 0 && agendaRow < ListView1->topLevelItemCount())
        ListView1->setCurrentItem(ListView1->topLevelItem(agendaRow));
    // The agenda of a stored definition is fixed from here on; its pairs are bound to the tables
    // chosen for it.
    ListView1->setEnabled(false);

    // Disabled first for every method; only case 2 below switches CheckBox2 on again. The texts of
    // the two combo boxes are still filled in at the end, since setting text works on a disabled
    // control.
    for (QWidget* control : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(ComboBox3)})
        control->setEnabled(false);
    switch (number("zpusob")) {
    case 0:
        RadioButton1->setChecked(true);
        break;
    case 1:
        RadioButton2->setChecked(true);
        break;
    case 2:
        RadioButton3->setChecked(true);
        CheckBox2->setEnabled(true);
        CheckBox2->setChecked(number("nove") != 0);
        break;
    default:
        break;
    }
    (number("rozvoz") != 0 ? RadioButton8 : RadioButton4)->setChecked(true);
    Edit5->setText(text("podminka"));
    Edit7->setText(text("podminkafa"));
    CheckBox3->setChecked(number("smazatfa") != 0);
    ComboBox2->setEditText(text("synpoleod"));
    ComboBox3->setEditText(text("synpoledo"));
}

// A null node gives 0, the same value that stands for the top level in idklic. Callers can
// therefore pass a missing parent or a missing current item without a test of their own.
int TInExSetingDlg::NodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toInt() : 0;
}

// Builds one level and calls itself for each node made. It selects all pairs of the definition and
// keeps those whose idklic is parentKey, so pairs whose parent does not exist do not appear in the
// tree.
void TInExSetingDlg::FillTableTree(int definitionKey, int parentKey, QTreeWidgetItem* parentNode,
                                   const QString& handle)
{
    struct Pair {
        int Key;
        QString Text;
    };
    // The rows are gathered before any recursion, so the reading of one level is over when the
    // next level starts.
    QList<Pair> pairs;
    ForEachRow(handle, QStringLiteral("select * from imextab where idie=:idie"),
               {{QStringLiteral("idie"), definitionKey}}, [&] {
                   if (FieldText(handle, "idklic").toInt() == parentKey)
                       pairs.append(
                           {FieldText(handle, "klic").toInt(),
                            FieldText(handle, "odtabulka") + PairSeparator + FieldText(handle, "dotabulka")});
               });
    for (const Pair& pair : pairs) {
        // A pair that names itself or a pair above it as parent would never end.
        bool loop = pair.Key == parentKey;
        for (const QTreeWidgetItem* up = parentNode; up && !loop; up = up->parent())
            loop = NodeKey(up) == pair.Key;
        if (loop)
            continue;
        auto* node = parentNode ? new QTreeWidgetItem(parentNode, {pair.Text})
                                : new QTreeWidgetItem(TreeView1, {pair.Text});
        // The key travels with the node and is what NodeKey returns. It has to be set before the
        // recursion, because the loop test of the deeper levels reads it from the nodes above.
        node->setData(0, KeyRole, pair.Key);
        // Each depth reads under its own data set name: Open1, then Open11, then Open111.
        FillTableTree(definitionKey, pair.Key, node, handle + QLatin1Char('1'));
    }
}

// Clearing deletes every node, so item pointers taken earlier are invalid after this call and the
// current item is lost. The handlers read keys and texts from the nodes first and call this last.
void TInExSetingDlg::RefillTableTree()
{
    TreeView1->clear();
    FillTableTree(DefinitionKey, 0, nullptr, QStringLiteral("Open1"));
    TreeView1->expandAll();
}

// Returns the key of the new pair, or 0 when writing is not allowed; StoreTablePairs takes
// anything not above 0 as failure. A parentKey of 0 puts the pair at the top level. It opens no
// transaction itself, so a caller that needs several rows to stand or fall together has to hold
// one.
int TInExSetingDlg::AddTablePair(int definitionKey, int parentKey, const QString& sourceTable,
                                 const QString& targetTable, const QString& link)
{
    if (!MayWrite())
        return 0;
    TEditDataSet rows(Handle, QStringLiteral("select * from imextab where klic=0"));
    return rows.InsertRow({{QStringLiteral("idie"), definitionKey},
                           {QStringLiteral("idklic"), parentKey},
                           {QStringLiteral("odtabulka"), sourceTable},
                           {QStringLiteral("dotabulka"), targetTable},
                           {QStringLiteral("propojeni"), link}});
}

int TInExSetingDlg::AddFieldPair(int pairKey, const QString& sourceField, const QString& targetField,
                                 const QString& operation)
{
    if (!MayWrite())
        return 0;
    TEditDataSet rows(Handle, QStringLiteral("select * from imexpole where klic=0"));
    QVariantMap values{{QStringLiteral("idtab"), pairKey},
                       {QStringLiteral("odpole"), sourceField},
                       {QStringLiteral("dopole"), targetField}};
    // An empty operation is left out of the insert, so the column is not written with an empty
    // text.
    if (!operation.isEmpty())
        values[QStringLiteral("operace")] = operation;
    return rows.InsertRow(values);
}

bool TInExSetingDlg::DeleteTablePair(int key)
{
    if (key <= 0 || !MayWrite())
        return false;
    // The list starts with the pair itself. With 7 below 5 and 8 below 7, deleting 5 gives the
    // keys 5, 7, 8 and six statements, two for each pair: its field rows, then its own row.
    QList<int> keys{key};
    CollectPairs(key, PairTree(DefinitionKey), keys);
    std::vector<std::pair<QString, QVariantMap>> statements;
    for (int pair : keys) {
        statements.push_back(
            {QStringLiteral("delete from imexpole where idtab=:k"), {{QStringLiteral("k"), pair}}});
        statements.push_back(
            {QStringLiteral("delete from imextab where klic=:k"), {{QStringLiteral("k"), pair}}});
    }
    return RunInTransaction(this, statements, QStringLiteral("Tabulku se nepodařilo smazat."));
}

bool TInExSetingDlg::DeleteDefinitionRow(int key)
{
    if (key <= 0 || !MayWrite())
        return false;
    // The pairs of the definition, also those whose parent is gone.
    const QMap<int, QList<int>> tree = PairTree(key);
    std::vector<std::pair<QString, QVariantMap>> statements;
    // Runs over the lists of all parent keys instead of walking down from 0, which is how pairs
    // without a reachable parent are included. Field rows carry only the pair's key, so they are
    // deleted pair by pair, before the pairs go.
    for (const QList<int>& children : tree)
        for (int pair : children)
            statements.push_back(
                {QStringLiteral("delete from imexpole where idtab=:k"), {{QStringLiteral("k"), pair}}});
    const QVariantMap definition{{QStringLiteral("k"), key}};
    statements.push_back({QStringLiteral("delete from imextab where idie=:k"), definition});
    statements.push_back({QStringLiteral("delete from imexcopy where idie=:k"), definition});
    statements.push_back({QStringLiteral("delete from imex where klic=:k"), definition});
    return RunInTransaction(this, statements, QStringLiteral("Nastavení výměny dat se nepodařilo smazat."));
}

void TInExSetingDlg::FormClose()
{
    // Marks the dialog as closed on the first call, so a second call does not try the deletion
    // again.
    if (std::exchange(Closed, true))
        return;
    // A definition made here and not finished goes with everything written for it.
    if (CreatedHere && DefinitionKey != 0 && DeleteDefinitionRow(DefinitionKey))
        DefinitionKey = 0;
}

// The source and pairs pages.

QString TInExSetingDlg::ConnectionsFolder()
{
    // An empty result means the folder could not be made and the user has been told. A folder that
    // exists already counts as success for mkpath.
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("Připojení"));
    if (!QDir().mkpath(folder)) {
        Error(this, QStringLiteral("Nelze vytvořit adresář."));
        return {};
    }
    return folder;
}

// Gives an empty string both when the folder is missing and when the user cancels, so callers need
// one test only and show no message. When saving, the name may be that of an existing file, since
// the dialog does not ask about it.
QString TInExSetingDlg::ChooseFile(bool save, const QString& filter, const QString& defaultSuffix,
                                   const QString& initialName)
{
    const QString folder = ConnectionsFolder();
    if (folder.isEmpty())
        return {};
    QFileDialog dialog(this, QString(), folder, filter);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The wizard asks itself before it empties a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TInExSetingDlg::Button10Click()
{
    const QString path = ChooseFile(false, DataLinkFilter, QStringLiteral("udl"), QString());
    if (!path.isEmpty())
        Edit4->setText(LinkPrefix + vx::ado::connectionValue(QDir::toNativeSeparators(path)));
}

void TInExSetingDlg::Button13Click()
{
    QString path = ChooseFile(true, DataLinkFilter, QStringLiteral("udl"), QString());
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    // Forces the extension: "a.txt" becomes "a.udl" and "x.y.udl" stays as it is. The test for an
    // existing file has to follow this step, because the dialog only knew the name before the
    // change.
    path = chosen.dir().filePath((chosen.suffix().isEmpty() ? chosen.fileName() : chosen.completeBaseName()) +
                                 QStringLiteral(".udl"));
    if (QFileInfo::exists(path) &&
        !vx::exchange::AskYes(this, QStringLiteral("Datové připojení %1 již existuje. Přejete si jeho obsah "
                                                   "smazat a připojení nastavit znovu?")
                                        .arg(QDir::toNativeSeparators(path))))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Error(this, QStringLiteral("Soubor %1 nelze vytvořit.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Leaves an empty file and closes it before the editor gets the path. Edit4 is filled before
    // the editor opens, so the link stands there whatever is done in the editor.
    file.close();
    Edit4->setText(LinkPrefix + vx::ado::connectionValue(QDir::toNativeSeparators(path)));
    EditDataLinkFile(path, this);
}

void TInExSetingDlg::Button14Click()
{
    const QString text = Edit4->text();
    // The prefix is found in any letter case and anywhere in the text. For "file name=C:\a.udl"
    // the position is 0 and the rest after the ten characters is the path.
    const qsizetype at = text.indexOf(LinkPrefix, 0, Qt::CaseInsensitive);
    if (at < 0) {
        Error(this, QStringLiteral("Není zadán připojovací soubor UDL."));
        return;
    }
    // A name in quotes (it holds ";", "=" or a quote) is the item's value.
    const QString rest = text.mid(at + LinkPrefix.size()).trimmed();
    const QString path = rest.startsWith(u'"') || rest.startsWith(u'\'')
                             ? vx::ado::connectionItem(text.mid(at), QStringLiteral("File Name"))
                             : rest;
    const QFileInfo file(path);
    // Only data links are opened, and only in the program's own editor.
    if (!file.isFile()) {
        Error(this, QStringLiteral("Soubor %1 nebyl nalezen.").arg(path));
        return;
    }
    if (file.suffix().compare(QStringLiteral("udl"), Qt::CaseInsensitive) != 0) {
        Error(this, QStringLiteral("Soubor %1 není připojovací soubor UDL.").arg(path));
        return;
    }
    EditDataLinkFile(path, this);
}

void TInExSetingDlg::Button15Click()
{
    if (!MayWrite())
        return;
    TPredIm dialog(this);
    dialog.Execute(DefinitionKey);
}

// The source handed to the table and field dialogs. For a known source this is Label16, the folder
// or file, and not the name in ComboBox1 that PostDefinition stores in od. No choice gives an
// empty string.
QString TInExSetingDlg::SourceConnection() const
{
    if (RadioButton5->isChecked())
        return Edit4->text();
    if (RadioButton7->isChecked())
        return ConnectionString;
    if (CheckBox1->isChecked())
        return Label16->text();
    return {};
}

// Is 1 exactly when SourceConnection returns the text of Label16; the two are passed to the
// dialogs side by side and must change together.
int TInExSetingDlg::KnownSourceFlag() const
{
    return !RadioButton5->isChecked() && !RadioButton7->isChecked() && CheckBox1->isChecked() ? 1 : 0;
}

// Edit3 can hold a fixed text that stands for the current database instead of a path. It is
// replaced by the firm's path at the moment of use, so the stored definition keeps the text.
QString TInExSetingDlg::TargetPath() const
{
    const TInOutManager* io = Controller();
    return Edit3->text() == TInExListForm::CurrentDatabase && io ? io->FirmDatabasePath : Edit3->text();
}

void TInExSetingDlg::Button5Click()
{
    TInOutManager* io = Controller();
    if (!io || !MayWrite())
        return;
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // The new pair goes below the current node. Without one the key is 0 and the table name empty,
    // which makes a top-level pair. The last argument of the dialog is 0 here, where Button7Click
    // passes the key of the pair to edit.
    const int parentKey = NodeKey(node);
    const QString parentTable = node ? node->text(0).section(PairSeparator, 0, 0) : QString();
    io->ShowTablePropertiesDialog(DefinitionKey, SourceConnection(), TargetPath(), KnownSourceFlag(),
                                  parentTable, parentKey, 0);
    RefillTableTree();
}

void TInExSetingDlg::Button7Click()
{
    TInOutManager* io = Controller();
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (!io || !node || !MayWrite())
        return;
    const QTreeWidgetItem* parent = node->parent();
    io->ShowTablePropertiesDialog(DefinitionKey, SourceConnection(), TargetPath(), KnownSourceFlag(),
                                  parent ? parent->text(0).section(PairSeparator, 0, 0) : QString(),
                                  NodeKey(parent), NodeKey(node));
    RefillTableTree();
}

void TInExSetingDlg::Button6Click()
{
    const int key = NodeKey(TreeView1->currentItem());
    if (key == 0 ||
        !vx::exchange::AskYes(this, QStringLiteral("Opravdu si přejete smazat aktuální tabulku?")))
        return;
    // The right to write is checked inside DeleteTablePair. The tree is refilled whatever the
    // result, so it shows what the tables hold.
    DeleteTablePair(key);
    RefillTableTree();
}

void TInExSetingDlg::Button4Click()
{
    TInOutManager* io = Controller();
    const QTreeWidgetItem* node = TreeView1->currentItem();
    const int key = NodeKey(node);
    if (!io || key == 0 || !MayWrite())
        return;
    // A key other than 0 proves that node is not null. "VFaktury --> fa" has the separator at 8,
    // and it is five characters long, so the dialog gets "VFaktury" and, from position 13, "fa".
    const QString text = node->text(0);
    const qsizetype at = text.indexOf(PairSeparator);
    io->ShowFieldMappingDialog(key, DefinitionKey, SourceConnection(), TargetPath(),
                               at < 0 ? text : text.left(at),
                               at < 0 ? QString() : text.mid(at + PairSeparator.size()), KnownSourceFlag());
}

void TInExSetingDlg::FillKeyFields(QComboBox* combo, const char* column)
{
    // Only the first top-level pair supplies the fields offered. While the tree is empty the list
    // keeps the items it has.
    const int pairKey = NodeKey(TreeView1->topLevelItem(0));
    if (pairKey == 0)
        return;
    // Clearing an editable combo box and adding items changes its edit text, so the user's text is
    // saved first and put back after the list is filled.
    const QString kept = combo->currentText();
    combo->clear();
    ForEachRow(Handle, QStringLiteral("select * from imexpole where idtab=:idtab"),
               {{QStringLiteral("idtab"), pairKey}}, [&] { combo->addItem(FieldText(Handle, column)); });
    combo->setEditText(kept);
}

void TInExSetingDlg::ComboBox2DropDown()
{
    FillKeyFields(ComboBox2, "odpole");
}

void TInExSetingDlg::ComboBox3DropDown()
{
    FillKeyFields(ComboBox3, "dopole");
}

/*
 * Shows the data exchange definitions of the imex table as an agenda list, headed by five rows
 * that create new ones, and runs the commands on the selected row. The sign of a row's key steers
 * everything: a key above 0 is a stored definition that can be run, deleted and given switches,
 * while other rows only open the definition dialog. Commands that change something check the
 * import right first. Definitions live in the firm database; the switches for automatic runs and
 * for hiding are kept per user in the registry, under names built from the firm file and the key.
 */
#include "vexmain/exchange/TInExListForm.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/transferrefusals.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/busyscope.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

using namespace vx::win;

namespace {

// Starts with a backslash because DeleteDefinition appends it directly to the program key.
// WriteSwitch must use the same section, or deletion would miss the values it stored.
const QString SwitchSection = QStringLiteral("\\RozvozFormSeting");

// Runs parallel to CreateKeys: FillList pairs caption i with key i, so both arrays must keep the
// same order and length.
const char* const CreateCaptions[5] = {
    "Vytvořit nové připojení",
    "Vytvořit nové připojení Money S3 - požadavky",
    "Vytvořit nové připojení Money 2000 - požadavky",
    "Vytvořit nové připojení Money S3 - adresář firem",
    "Vytvořit nové připojení Money S3 - Zakazníci",
};

// Index 2 marks the rows that create a definition; other values give the drive icon. FillList
// stores the same number under ImageRole, so icon and role have to be set together.
QIcon Picture(int Index)
{
    QStyle* look = QApplication::style();
    return look->standardIcon(Index == 2 ? QStyle::SP_FileDialogNewFolder : QStyle::SP_DriveNetIcon);
}

// Shows the refusal box itself, so callers just stop on false. The right is checked only when
// there is a manager to take it from.
bool MayChangeExchange(QWidget* Parent, TInOutManager* Io)
{
    if (!Io || CheckRight(Io->Rights, TRight::imp))
        return true;
    messageBox(Parent, QStringLiteral("Nemáte oprávnění měnit nastavení výměny dat."), CaptionError,
               MB_OK | MB_ICONERROR);
    return false;
}

} // namespace

// Marker kept in the "do" column in place of a path. FillList shows the open firm's database path
// instead, so the definition is not tied to one location.
const QString TInExListForm::CurrentDatabase = QStringLiteral("[:Aktualni databaze:]");

// Extends the menus, right band and popup of the agenda frame with the commands of this list. It
// does not read the definitions; FillList does that.
TInExListForm::TInExListForm(QWidget* Owner)
    : TAgendaForm({QStringLiteral("Import"), QStringLiteral("Výměna dat"), HelpExchange, "Importexport1"},
                  Owner)
{
    setObjectName(QStringLiteral("InExListForm"));
    setWindowTitle(QStringLiteral("Výměna dat"));
    resize(760, 480);
    QStyle* look = style();

    // The frame's save commands have no use here.
    for (QAction* unused : {Uloit1, Uloit2, SpeedButton5})
        unused->setVisible(false);

    // "Záznam": "Vložit", "Smazat", "Spustit", "Vlastnosti".
    Spustit1 = AddItem(
        Zznam1, "Spustit1", QStringLiteral("Spustit"), [this] { Spustit1Click(Spustit1); },
        QKeySequence(Qt::Key_F5));
    Vlastnosti1 = AddItem(
        Zznam1, "Vlastnosti1", QStringLiteral("Vlastnosti"), [this] { ListView1DblClick(Vlastnosti1); },
        QKeySequence(Qt::Key_Return));
    Smazat1->setStatusTip(QStringLiteral("Smaže aktuální připojení."));
    Spustit1->setStatusTip(QStringLiteral("Spustí přenos dat."));

    // The right band: "Vložit", "Smazat", "Spustit", "Vlastnosti", "Obnovit".
    SpeedButton3->setToolTip(QStringLiteral("Vytvoří nové připojení."));
    SpeedButton3->setStatusTip(SpeedButton3->toolTip());
    SpeedButton4->setToolTip(QStringLiteral("Smaže aktuální připojení."));
    SpeedButton4->setStatusTip(SpeedButton4->toolTip());
    SpeedButton1 = new QAction(look->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Spustit"), ToolBar2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spustí přenos dat."));
    SpeedButton1->setStatusTip(SpeedButton1->toolTip());
    SpeedButton2 = new QAction(look->standardIcon(QStyle::SP_FileDialogInfoView),
                               QStringLiteral("Vlastnosti"), ToolBar2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // Both actions go in front of SpeedButton10, so the band reads run, properties, refresh.
    ToolBar2->insertAction(SpeedButton10, SpeedButton1);
    ToolBar2->insertAction(SpeedButton10, SpeedButton2);
    connect(SpeedButton1, &QAction::triggered, this, [this] { Spustit1Click(SpeedButton1); });
    connect(SpeedButton2, &QAction::triggered, this, [this] { ListView1DblClick(SpeedButton2); });
    // "Obnovit" refills the list.
    SpeedButton10->disconnect(this);
    // The disconnect above drops the frame's own connections to this form; without it a click
    // could run the old handler as well as FillList.
    connect(SpeedButton10, &QAction::triggered, this, [this] { FillList(); });

    // The popup: "Vložit", "Smazat", "Spustit", "Vlastnosti", the switches, "Zobrazit".
    QAction* views = Zobrazit1->menuAction();
    // Inserts each item in front of the "Zobrazit" submenu, so the order of the calls is the order
    // in the popup.
    const auto popup = [&](const char* name, const QString& caption, const std::function<void()>& handler) {
        QAction* item = new QAction(caption, PopupMenu1);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        PopupMenu1->insertAction(views, item);
        return item;
    };
    Spustit2 = popup("Spustit2", QStringLiteral("Spustit"), [this] { Spustit1Click(Spustit2); });
    Vlastnosti2 =
        popup("Vlastnosti2", QStringLiteral("Vlastnosti"), [this] { ListView1DblClick(Vlastnosti2); });
    PopupMenu1->insertSeparator(views);
    Opakovanspustn1 =
        popup("Opakovanspustn1", QStringLiteral("Opakované spustění"), [this] { Opakovanspustn1Click(); });
    Nezobrazovatuivateli1 =
        popup("Nezobrazovatuivateli1", QStringLiteral("Nezobrazovat aktuálnímu uživateli"),
              [this] { Nezobrazovatuivateli1Click(); });
    Zobrazovatuivateli1 = popup("Zobrazovatuivateli1", QStringLiteral("Zobrazovat aktuálnímu uživateli"),
                                [this] { Zobrazovatuivateli1Click(); });
    PopupMenu1->insertSeparator(views);

    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels(
        {QStringLiteral("Název"), QStringLiteral("Zdroj"), QStringLiteral("Cil"), QStringLiteral("Popis")});
    ListView1->setColumnWidth(0, 280);
    ListView1->setColumnWidth(1, 150);
    ListView1->setColumnWidth(2, 150);
    ListView1->header()->setStretchLastSection(true);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(ListView1); });
    connect(ListView1->IconView(), &QListView::doubleClicked, this, [this] { ListView1DblClick(ListView1); });
    ClientLayout->addWidget(ListView1, 1);
    // No row exists yet, so the commands that need one start disabled. It has to come after the
    // actions are created, as it sets their state.
    ApplySelectionRules(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The list

QString TInExListForm::SwitchName(const QString& Prefix, int Key)
{
    // Prefix "Prenos_", firm file "firma" and key 12 give "Prenos_firma_12"; without a controller
    // the name is "Prenos__12". Writing and deleting a switch both rely on this form.
    TInOutManager* io = Controller();
    return Prefix + (io ? io->FirmFileName : QString()) + QLatin1Char('_') + QString::number(Key);
}

// A source can be a connection string, so its passwords are masked before the text reaches the
// list.
QString TInExListForm::MaskedSource(const QString& Source)
{
    return vx::ado::maskPasswords(Source);
}

// Rebuilds the list from nothing: the creating rows first, then one row per imex record. The rows
// are gathered and added in one go with painting off. Row pointers taken before the call must not
// be used after it.
void TInExListForm::FillList()
{
    ListView1->setUpdatesEnabled(false);
    ClearRows();
    QList<QTreeWidgetItem*> rows;
    const QString blank = QStringLiteral(" ");
    for (int i = 0; i < 5; ++i) {
        auto* row =
            new TAgendaRow(CreateKeys[i], {QString::fromUtf8(CreateCaptions[i]), blank, blank, blank});
        row->setIcon(0, Picture(2));
        row->setData(0, ImageRole, 2);
        rows.append(row);
    }
    TInOutManager* io = InOut();
    const QString firm = io ? io->FirmDatabasePath : QString();
    {
        // The block closes the data set before the list is shown and before a message box can
        // open.
        TLookupDataSet data(QStringLiteral("Open"), QStringLiteral("select * from imex"), {}, ConnectionName);
        data.ForEachRow([&] {
            QString target = data.Text(QStringLiteral("do"));
            if (target == CurrentDatabase)
                target = firm;
            auto* row = new TAgendaRow(data.Integer(QStringLiteral("klic")),
                                       {data.Text(QStringLiteral("nazev")),
                                        MaskedSource(data.Text(QStringLiteral("od"))), target,
                                        data.Text(QStringLiteral("popis"))});
            row->setIcon(0, Picture(0));
            row->setData(0, ImageRole, 0);
            rows.append(row);
        });
    }
    ListView1->addTopLevelItems(rows);
    ListView1->setUpdatesEnabled(true);
    // The earlier selection is lost with the old rows, so each refill returns to the first row.
    SelectRow(ListView1->topLevelItem(0));
    ApplySelectionRules(CurrentRow());
    TellTransferRefusals();
}

// Called at the end of each FillList, so a refresh or a closed definition dialog can also bring
// the message up. All reasons go into one box, one per line; with none there is no box.
void TInExListForm::TellTransferRefusals()
{
    const QList<vx::exchange::TTransferRefusal> refused =
        vx::exchange::TakeUntoldTransferRefusals(vx::exchange::QueueFirm());
    if (refused.isEmpty())
        return;
    QStringList lines;
    for (const vx::exchange::TTransferRefusal& r : refused)
        lines << r.Reason;
    messageBox(this,
               QStringLiteral("Dokumenty fronty přenosů, které nebylo možné načíst (znovu se zkusí po dalším "
                              "spuštění programu):\n") +
                   lines.join(QLatin1Char('\n')),
               CaptionError, MB_OK | MB_ICONWARNING);
}

// The position counts from 1 and includes the creating rows: with three definitions stored, the
// first of them shows "6/8".
void TInExListForm::ListView1SelectItem(TAgendaRow* Row)
{
    ApplySelectionRules(Row);
    if (Row)
        if (TInOutManager* io = InOut())
            io->SetStatusText(0, QStringLiteral("%1/%2")
                                     .arg(ListView1->indexOfTopLevelItem(Row) + 1)
                                     .arg(ListView1->topLevelItemCount()));
}

// True does not switch everything on; the state is worked out again from the current row, so a
// creating row still cannot be run or deleted.
void TInExListForm::EnableRecordCommands(bool Enable)
{
    ApplySelectionRules(Enable ? CurrentRow() : nullptr);
}

// Sorts the commands into three groups: inserting is possible at any time, properties need a
// selected row, and the rest need a stored definition. With no row only inserting stays enabled; a
// creating row adds properties, which opens the dialog with that row's key.
void TInExListForm::ApplySelectionRules(TAgendaRow* Row)
{
    const bool selected = Row != nullptr;
    const bool definition = selected && Row->Key() > 0;
    for (QAction* command : {SpeedButton2, Vlastnosti1, Vlastnosti2})
        if (command)
            command->setEnabled(selected);
    for (QAction* command : {SpeedButton4, SpeedButton1, Smazat1, Smazat2, Spustit1, Spustit2,
                             Opakovanspustn1, Nezobrazovatuivateli1, Zobrazovatuivateli1})
        if (command)
            command->setEnabled(definition);
    for (QAction* command : {SpeedButton3, Vloit1, Vloit2})
        command->setEnabled(true);
    // The main window's record menu of this agenda.
    if (QAction* item = MainItem("Vlastnosti1"))
        item->setEnabled(selected);
    // Main window items are looked up by name and those not found are skipped.
    for (const char* name : {"Smazat2", "Smustit1"})
        if (QAction* item = MainItem(name))
            item->setEnabled(definition);
    if (QAction* item = MainItem("Vloit2"))
        item->setEnabled(true);
}

// Brings the commands in line with the current row when the popup is asked for.
void TInExListForm::ListView1ContextPopup()
{
    ApplySelectionRules(CurrentRow());
}

void TInExListForm::EnableAgendaLinks(bool Enable)
{
    for (const char* name : {"Adres1", "Puovky1", "Royvoy1"})
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TInExListForm::Vlozit1Click(QObject*)
{
    // Key 0 asks for a definition without a preset kind. The list is refilled whatever the user
    // did, as the dialog's result is not looked at.
    if (TInOutManager* io = InOut())
        io->ShowExchangeDefinitionDialog(0);
    FillList();
}

void TInExListForm::ListView1DblClick(QObject*)
{
    const TAgendaRow* row = CurrentRow();
    if (!row)
        return;
    // The key is copied out so that nothing depends on the row once the dialog runs and the list
    // is rebuilt.
    const int key = row->Key();
    if (TInOutManager* io = InOut())
        io->ShowExchangeDefinitionDialog(key);
    FillList();
}

// Returns 0 when no row is selected, the row is a creating one, or the right is refused. The key
// is tested first, so the refusal box appears only for a stored definition.
int TInExListForm::ChangeableDefinition()
{
    const TAgendaRow* row = CurrentRow();
    if (!row || row->Key() <= 0)
        return 0;
    return MayChangeExchange(this, InOut()) ? row->Key() : 0;
}

void TInExListForm::Smazat1Click(QObject*)
{
    const TAgendaRow* row = CurrentRow();
    if (!row || row->Key() <= 0)
        return;
    // Copied before the question, because the box runs its own message loop and the row could be
    // replaced meanwhile.
    const int key = row->Key();
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální nastavení?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!MayChangeExchange(this, InOut()))
        return;
    DeleteDefinition(key);
    FillList();
}

// Removes a definition with its dependent rows in one transaction, then its switches. True only
// after a successful commit; on failure it shows the reason itself and leaves the switches alone.
bool TInExListForm::DeleteDefinition(int Key)
{
    QString why;
    bool done = false;
    {
        // The block ends the transaction before the error box opens, so no transaction waits for
        // the user to answer.
        vx::engineui::TFirmTransaction transaction;
        TADOConnection* connection =
            transaction.Started()
                ? MainManager->DataVexlor->ConnectionsList->GetConnection(vx::engineui::FirmConnection)
                : nullptr;
        if (connection) {
            const vx::ado::Params key{{QStringLiteral("k"), Key}};
            try {
                // Fields must go before their tables, since they are found only through imextab:
                // if definition 7 owns tables 21 and 22, deleting those rows first would leave the
                // subselect empty and the fields orphaned. The imex row itself goes last.
                connection->execute(
                    QStringLiteral(
                        "delete from imexpole where idtab in (select klic from imextab where idie=:k)"),
                    key);
                connection->execute(QStringLiteral("delete from imextab where idie=:k"), key);
                connection->execute(QStringLiteral("delete from imexpod where idklic=:k"), key);
                connection->execute(QStringLiteral("delete from imexcopy where idie=:k"), key);
                connection->execute(QStringLiteral("delete from imex where klic=:k"), key);
                // Reached only when all five deletes ran without an exception.
                done = transaction.Commit();
            } catch (const vx::ado::Error& e) {
                why = e.message();
            }
        }
        // A database exception has already set the text; otherwise the transaction's own error
        // explains a failed start or commit.
        if (!done && why.isEmpty())
            why = transaction.Error;
    }
    if (!done) {
        messageBox(this, QStringLiteral("Nastavení výměny dat se nepodařilo smazat.\n") + why, CaptionError,
                   MB_OK | MB_ICONERROR);
        return false;
    }
    // The open firm's switches of the key go with it.
    const QString section = QString::fromLatin1(TSetingManager::ProgramKey) + SwitchSection;
    // A value left behind would apply to a later definition that got the same key under this firm
    // file name.
    for (const char* prefix : {"Prenos_", "Nezobrazovat_"})
        vx::registry::deleteValue(vx::registry::Root::CurrentUser, section,
                                  SwitchName(QString::fromLatin1(prefix), Key));
    return true;
}

// Runs the selected definition for today's date. The definition and right are checked first, then
// the manager, then whether another exchange is running.
void TInExListForm::Spustit1Click(QObject*)
{
    const int key = ChangeableDefinition();
    if (key <= 0)
        return;
    TInOutManager* io = InOut();
    if (!io)
        return;
    // One run at a time: the engine's guard tells of the other one.
    if (TExchangeGuard::Busy()) {
        TExchangeGuard::ShowBusy();
        return;
    }
    // Kept outside the block so that the progress display and the window lock, released in that
    // order, are gone before the error box opens.
    QString failure;
    {
        const TMainWindowLock lock(io);
        const TProgressScope progress(io, QStringLiteral("Probíhá import požadavků..."),
                                      QStringLiteral("Průběh importu"));
        try {
            // Database errors are caught first to use their own message; other exceptions give
            // what(), read as UTF-8. Neither leaves the handler.
            io->RunExchangeDefinition(key, vx::clock::now().date());
        } catch (const vx::ado::Error& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!failure.isEmpty())
        messageBox(this, QStringLiteral("Přenos dat byl přerušen chybou:\n") + failure, CaptionError,
                   MB_OK | MB_ICONERROR);
}

// Stores a switch, 1 or 0, for the selected definition. Nothing is written when
// ChangeableDefinition returns 0.
void TInExListForm::WriteSwitch(const QString& Prefix, int Value)
{
    const int key = ChangeableDefinition();
    if (key <= 0)
        return;
    TSetingManager(SwitchSection, 0).WriteBool(SwitchName(Prefix, key), static_cast<unsigned char>(Value));
}

void TInExListForm::Opakovanspustn1Click()
{
    // Tested before asking, so the question does not appear for a creating row; the right is
    // checked later, in WriteSwitch.
    const TAgendaRow* row = CurrentRow();
    if (!row || row->Key() <= 0)
        return;
    const int answer = messageBox(this, QStringLiteral("Spouštět přenos automaticky?"), CaptionQuestion,
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    // Yes stores 1 and No stores 0; Cancel leaves the stored value as it was.
    if (answer == IDYES)
        WriteSwitch(QStringLiteral("Prenos_"), 1);
    else if (answer == IDNO)
        WriteSwitch(QStringLiteral("Prenos_"), 0);
}

// This command and Zobrazovatuivateli1Click set the same value, 1 to hide and 0 to show, so the
// later one wins.
void TInExListForm::Nezobrazovatuivateli1Click()
{
    WriteSwitch(QStringLiteral("Nezobrazovat_"), 1);
}

void TInExListForm::Zobrazovatuivateli1Click()
{
    WriteSwitch(QStringLiteral("Nezobrazovat_"), 0);
}

void TInExListForm::Tisk1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    const TAgendaRow* row = CurrentRow();
    // Limits the print to the current row: key 12 gives "klic=12". With no row the filter is
    // empty.
    const QString filter = row ? QStringLiteral("klic=") + QString::number(row->Key()) : QString();
    io->ShowPrintDialog(QStringLiteral("Import"), filter, QString(), QString(), QString());
}

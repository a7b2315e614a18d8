/*
 * Lists the units of the table `mj` in an agenda window and lets the user add, edit and delete
 * them. FillList turns the records into rows that carry the unit's key; the edit and delete
 * commands take the key from the selected row, and each command that went ahead ends with FillList
 * to show the stored state. The base unit is a key in the table but a name on screen, so reading
 * and writing translate it through the controller. The datasets share one name and live in short
 * blocks, so each is gone before the next is opened.
 */
#include "vexmain/masterdata/TTransformaceForm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace vx::win;

namespace {

// Reading, inserting, editing and deleting all open their set under this name, so two of them must
// not be open at once. The controller's unit lookups use other names and may run inside a walk.
const QString DataSet = QStringLiteral("DataMJ");
const QString Query = QStringLiteral("select * from mj");

} // namespace

// The tool bar and menus come from TAgendaForm; the constructor renames, removes and adds entries
// to fit them to units.
TTransformaceForm::TTransformaceForm(QWidget* Owner)
    : TAgendaForm({QStringLiteral("Trans"), QStringLiteral("Měrné jednotky"), HelpUnits, "Transformace1"},
                  Owner)
{
    setObjectName(QStringLiteral("TransformaceForm"));
    setWindowTitle(QStringLiteral("Měrné jednotky"));
    resize(560, 420);

    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Jednotka"), QStringLiteral("Popis"), QStringLiteral("Základ"),
                                QStringLiteral("Koeficient")});
    const int widths[4] = {100, 150, 100, 100};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    // Without sorting the rows keep the order in which the records were read.
    ListView1->setSortingEnabled(false);
    ClientLayout->addWidget(ListView1, 1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });

    // Tool bar: "Vložit", "Smazat", "Editovat", "Obnovit"; print does nothing here.
    SpeedButton3->setToolTip(QStringLiteral("Zloží novou jednotku."));
    SpeedButton4->setToolTip(QStringLiteral("Smaže aktuální jednotku."));
    // One button under two names: changes made through SpeedButton3Edit apply to SpeedButton5.
    SpeedButton3Edit = SpeedButton5;
    SpeedButton3Edit->setText(QStringLiteral("Editovat"));
    SpeedButton3Edit->setToolTip(QStringLiteral("Editovat"));
    SpeedButton7->setEnabled(false);
    Tisk1->setEnabled(false);

    // The record menu holds only "Kategórie", never enabled.
    for (QAction* item : {Vloit1, Uloit1, Smazat1}) {
        Zznam1->removeAction(item);
        // The removed actions still exist, so their names are cleared; "Vloit1" and "Smazat1" are
        // given to other actions below.
        item->setObjectName(QString());
    }
    Kategorie1 = Zznam1->addMenu(QStringLiteral("Kategórie"));
    Kategorie1->setObjectName(QStringLiteral("Kategorie1"));
    Kategorie1->menuAction()->setObjectName(QStringLiteral("Kategorie1"));
    for (const char* name : {"Vloit1", "Smazat2"}) {
        QAction* item = AddItem(Kategorie1, name,
                                name[0] == 'V' ? QStringLiteral("Vložit") : QStringLiteral("Smazat"), {});
        item->setEnabled(false);
    }
    // EnableAgendaMenus asks for this entry under the name "Rozvoz1".
    if (QAction* rozvoz = Royvoy1)
        rozvoz->setObjectName(QStringLiteral("Rozvoz1"));
    if (QAction* hotline = Item(QStringLiteral("Hotlineemailem1")))
        hotline->setObjectName(QStringLiteral("Hotlineemaile1"));

    // The popup: "Vložit", "Smazat", "Editovat" (Enter).
    PopupMenu1->removeAction(Uloit2);
    Uloit2->setObjectName(QString());
    PopupSmazat1 = Smazat2;
    PopupSmazat1->setObjectName(QStringLiteral("Smazat1"));
    PopupSmazat1->setEnabled(false);
    Editovat1 = AddItem(
        PopupMenu1, "Editovat1", QStringLiteral("Editovat"), [this] { ListView1DblClick(); },
        QKeySequence(Qt::Key_Return));
    // Editovat1 is moved to the place of the Zobrazit1 menu. That menu marks the position, so it
    // can be removed only after the insertion.
    PopupMenu1->removeAction(Editovat1);
    PopupMenu1->insertAction(Zobrazit1->menuAction(), Editovat1);
    PopupMenu1->removeAction(Zobrazit1->menuAction());
    auto* enter = new QAction(ListView1);
    enter->setShortcut(QKeySequence(Qt::Key_Return));
    // Limits this Enter shortcut to the moments when the list itself has the focus.
    enter->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(enter);
    connect(enter, &QAction::triggered, this, [this] { ListView1DblClick(); });
    UpdateRecordCommands();
}

// Text that cannot be read as a number counts as 0, and WriteUnit stores that 0 without a message.
double TTransformaceForm::CoefficientOf(const QString& Text)
{
    bool ok = false;
    const double value = vx::text::parseNumber(Text, &ok);
    return ok ? value : 0.0;
}

QString TTransformaceForm::CoefficientText(double Value)
{
    return vx::text::formatNumber(Value);
}

// The rows are collected while the set is open and added in one go after it is closed. The earlier
// selection is not restored; the first row is selected instead.
void TTransformaceForm::FillList()
{
    ClearRows();
    TInOutManager* io = InOut();
    QList<QTreeWidgetItem*> rows;
    {
        TLookupDataSet data(DataSet, Query, {}, ConnectionName);
        data.ForEachRow([&] {
            // Each row makes the controller walk `mj` again for the name of the base, so 30 units
            // mean 30 further walks. An unknown key gives an empty cell.
            const QString base =
                io ? io->GetUnitNameByKey(data.Integer(QStringLiteral("idklic"))) : QString();
            rows.append(
                new TAgendaRow(data.Integer(QStringLiteral("klic")),
                               {data.Text(QStringLiteral("nazev")), data.Text(QStringLiteral("popis")), base,
                                CoefficientText(data.Number(QStringLiteral("koeficient")))}));
        });
    }
    ListView1->addTopLevelItems(rows);
    if (!rows.isEmpty())
        SelectRow(rows.first());
    // Needed for an empty table, where no row is selected and the commands have to be disabled.
    UpdateRecordCommands();
}

void TTransformaceForm::ListView1SelectItem(TAgendaRow* Row)
{
    UpdateRecordCommands();
}

void TTransformaceForm::UpdateRecordCommands()
{
    const bool selected = ListView1->SelectedRow() != nullptr;
    // Commands whose pointer is not set yet are skipped.
    for (QAction* command : {SpeedButton4, SpeedButton3Edit, PopupSmazat1, Editovat1})
        if (command)
            command->setEnabled(selected);
}

void TTransformaceForm::EnableAgendaMenus(bool Enable)
{
    for (const char* name : {"Adres1", "Puovky1", "Rozvoz1"})
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(Enable);
}

// Only sets the fields; the caller has to put the set into insert or edit mode before and post it
// afterwards.
void TTransformaceForm::WriteUnit(const QString& Handle, const QString& Name, const QString& Description,
                                  const QString& Base, const QString& Coefficient)
{
    TInOutManager* io = InOut();
    MainManager->DataVexlor->SetFieldValue(Handle, QStringLiteral("nazev"), Name);
    MainManager->DataVexlor->SetFieldValue(Handle, QStringLiteral("popis"), Description);
    // An empty or unknown base name is stored as -1, as is any base when there is no controller.
    MainManager->DataVexlor->SetFieldValue(Handle, QStringLiteral("idklic"),
                                           io ? io->GetUnitKeyByName(Base) : -1);
    MainManager->DataVexlor->SetFieldValue(Handle, QStringLiteral("koeficient"), CoefficientOf(Coefficient));
}

void TTransformaceForm::SpeedButton1Click()
{
    TInOutManager* io = InOut();
    if (!io || !MainManager)
        return;
    QString name, description, base, coefficient;
    if (!io->ShowUnitDialog(name, description, base, coefficient))
        return;
    {
        TLookupDataSet data(DataSet, Query, {}, ConnectionName);
        // The fields are written and posted only after Insert has reported 1.
        if (data.Opened() && MainManager->DataVexlor->Insert(data.Name()) == 1) {
            WriteUnit(data.Name(), name, description, base, coefficient);
            MainManager->DataVexlor->Post(data.Name());
        }
    }
    FillList();
}

void TTransformaceForm::ListView1DblClick()
{
    TInOutManager* io = InOut();
    const TAgendaRow* row = ListView1->SelectedRow();
    // A key of 0 counts as no record, so such a row cannot be edited.
    if (!io || !MainManager || !row || row->Key() == 0)
        return;
    const int key = row->Key();
    // The unit as stored when the dialog opens; after another user's change of a field the user
    // changed too, the dialog opens again with the unit as stored now and the user's other
    // changes over it. Only the fields changed since the unit was read are written.
    TRecordAsRead asRead;
    // Set once the dialog is confirmed, not once the record is posted, so the list is also
    // refreshed when the write was refused or the record is gone.
    bool written = false;
    // The loop ends when the record can no longer be read, when the user cancels, or at the break
    // below. Only a refused post starts another round, which reads the unit again first.
    for (QString name, description, base, coefficient;
         ReadUnit(key, name, description, base, coefficient, asRead) &&
         io->ShowUnitDialog(name, description, base, coefficient);) {
        written = true;
        TRecordAsRead::TPost posted = TRecordAsRead::TPost::Failed;
        {
            TLookupDataSet data(DataSet, Query, {}, ConnectionName);
            // If the set does not open or Edit does not return 1, `posted` stays Failed and the
            // loop ends without a call to Tell.
            if (data.Opened() && asRead.Edit(data.Name(), key) == 1) {
                WriteUnit(data.Name(), name, description, base, coefficient);
                posted = asRead.Post(data.Name());
            }
        }
        if (posted == TRecordAsRead::TPost::Refused || posted == TRecordAsRead::TPost::Gone)
            asRead.Tell(this);
        if (posted != TRecordAsRead::TPost::Refused)
            break;
    }
    if (written)
        FillList();
}

// Returns false when no record has the key; the four texts then keep their values, but AsRead has
// been cleared.
bool TTransformaceForm::ReadUnit(int Key, QString& Name, QString& Description, QString& Base,
                                 QString& Coefficient, TRecordAsRead& AsRead)
{
    TInOutManager* io = InOut();
    bool found = false;
    AsRead.Clear();
    TLookupDataSet data(DataSet, QStringLiteral("select * from mj where klic=:klic"),
                        {{QStringLiteral("klic"), Key}}, ConnectionName);
    data.FirstRow([&] {
        found = true;
        // Done inside the row callback, while the set stands on the record that is to be kept.
        AsRead.Keep(data.Name());
        // As the list shows them.
        Name = data.Text(QStringLiteral("nazev"));
        Description = data.Text(QStringLiteral("popis"));
        Base = io ? io->GetUnitNameByKey(data.Integer(QStringLiteral("idklic"))) : QString();
        Coefficient = CoefficientText(data.Number(QStringLiteral("koeficient")));
    });
    return found;
}

void TTransformaceForm::SpeedButton2Click()
{
    const TAgendaRow* row = ListView1->SelectedRow();
    if (!MainManager || !row || row->Key() == 0)
        return;
    // The key is copied before the question is shown, so the row is not needed after it.
    const int key = row->Key();
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální záznam?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        TLookupDataSet data(DataSet, Query, {}, ConnectionName);
        // The whole table is open here, so the condition picks the record: key 7 gives "klic=7".
        if (data.Opened())
            MainManager->DataVexlor->DeleteRecord(data.Name(),
                                                  QStringLiteral("klic=") + QString::number(key));
    }
    FillList();
}

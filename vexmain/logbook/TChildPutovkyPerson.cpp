// The log-book window's person register: the page "Nastavení osob" over table drivers and the
// commands that add, retire, restore and delete persons.

#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/logbook/registerdata.h"
#include "vexmain/logbook/registerrules.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"

#include "platform/win/DateEdit.h"
#include "platform/text/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vx::logbook;

namespace {

// Selects by key alone, both to read a person and to open the set that SavePerson edits or inserts
// into. Both steps therefore see the same columns.
const QString PersonQuery = QStringLiteral("select * from drivers where klic = :klic");

// Ties an edit box to its column in drivers and its label on the page. The box is held as a
// pointer to member, so one table can build, clear, load and save the fields of whichever window
// runs the loop. A new text field needs a member and a row in the table, and no further code in
// those four steps.
struct TTextColumn {
    QLineEdit* TChildPutovky::*Edit;
    const char* Column;
    const char* Caption;
};
// The order counts: BuildPersonPage numbers the object names from 11 by position, so "email" at
// index 8 becomes Edit19, the same as its member. A row put in the middle would shift the names of
// the rows after it away from their members.
const TTextColumn TextColumns[] = {
    {&TChildPutovky::Edit11, "jmeno", "Jméno"},
    {&TChildPutovky::Edit12, "prijmeni", "Příjmení"},
    {&TChildPutovky::Edit13, "zkratka", "Přezdívka"},
    {&TChildPutovky::Edit14, "ulice", "Bydliště"},
    {&TChildPutovky::Edit15, "obec", "Obec"},
    {&TChildPutovky::Edit16, "rc", "Rodné číslo"},
    {&TChildPutovky::Edit17, "tel", "telefon"},
    {&TChildPutovky::Edit18, "mobil", "mobil"},
    {&TChildPutovky::Edit19, "email", "email"},
    {&TChildPutovky::Edit20, "cr", "č. řidického průkazu"},
    {&TChildPutovky::Edit21, "skupiny", "Oprávněn k řízení vozidel skupiny"},
};

// Like TTextColumn but without a caption, because the pickers stand in a grid of two rows and two
// columns whose headings BuildPersonPage writes itself.
struct TDateColumn {
    QDateEdit* TChildPutovky::*Picker;
    const char* Column;
};
// The first pair holds the last and the next medical examination, the second pair the last and the
// next driver's test, as the grid labels on the page show.
const TDateColumn DateColumns[] = {
    {&TChildPutovky::DateTimePicker1, "datlekpo"},
    {&TChildPutovky::DateTimePicker2, "datlekpr"},
    {&TChildPutovky::DateTimePicker3, "datprepo"},
    {&TChildPutovky::DateTimePicker4, "datprepr"},
};

// Ties a role's check box to its flag column. A person may have several roles at once, since each
// one is a column of its own.
struct TFlagColumn {
    QCheckBox* TChildPutovky::*Box;
    const char* Column;
    const char* Caption;
};
// The box numbers jump from 4 to 11, so the object names can't be counted from the position as
// those of the edit boxes are.
const TFlagColumn FlagColumns[] = {
    {&TChildPutovky::CheckBox1, "ridic", "Řidič"},       {&TChildPutovky::CheckBox2, "zavoznik", "Závozník"},
    {&TChildPutovky::CheckBox3, "mechanik", "Mechanik"}, {&TChildPutovky::CheckBox4, "zakaznik", "Zákazník"},
    {&TChildPutovky::CheckBox11, "ostatni", "Ostatní"},
};

QDate Today()
{
    return vx::clock::now().date();
}

// A person command of the tree menu or the main window: the new person shown on its page.
void NewPerson(TChildPutovky& Window, int Kind)
{
    // The new person's node is selected: the record shown is left.
    if (!Window.AskToSaveChanges())
        return;
    // AddPerson returns nothing, so the page is shown and updated even when no row could be
    // inserted; the selection is then still the earlier node.
    Window.AddPerson(NewPersonNickname, Kind);
    Window.ShowTab(TTab::Persons);
    Window.UpdatePages(false);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The page

void TChildPutovky::BuildPersonPage()
{
    // Creates the controls of the page from the three tables and stores them in the window's
    // members. It must run before anything that loads, clears or saves a person, because those
    // methods use the members without a null test.
    QWidget* page = ScrolledPage(TabSheet5);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    column->addLayout(grid);
    int row = 0;
    for (const TTextColumn& c : TextColumns) {
        auto* edit = new QLineEdit(page);
        // The first row gives Edit11, the eleventh Edit21.
        edit->setObjectName(QStringLiteral("Edit%1").arg(11 + row));
        edit->setMinimumWidth(220);
        this->*c.Edit = edit;
        auto* label = new QLabel(QString::fromUtf8(c.Caption), page);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);

    const auto datePicker = [page](int number) {
        auto* picker = new vx::win::DateEdit(page);
        picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(number));
        picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        picker->setCalendarPopup(true);
        // The lowest date the picker accepts is day zero of OLE dates.
        picker->setMinimumDate(QDate(1899, 12, 30));
        return picker;
    };
    DateTimePicker1 = datePicker(1);
    DateTimePicker2 = datePicker(2);
    DateTimePicker3 = datePicker(3);
    DateTimePicker4 = datePicker(4);
    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(8);
    dates->addWidget(new QLabel(QStringLiteral("poslední"), page), 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("příští"), page), 0, 2);
    dates->addWidget(new QLabel(QStringLiteral("lékařská prohídka"), page), 1, 0);
    dates->addWidget(DateTimePicker1, 1, 1);
    dates->addWidget(DateTimePicker2, 1, 2);
    dates->addWidget(new QLabel(QStringLiteral("přezkoušení"), page), 2, 0);
    dates->addWidget(DateTimePicker3, 2, 1);
    dates->addWidget(DateTimePicker4, 2, 2);
    dates->setColumnStretch(3, 1);
    column->addSpacing(8);
    column->addLayout(dates);

    auto* roles = new QGroupBox(page);
    roles->setObjectName(QStringLiteral("GroupBox3"));
    auto* roleRow = new QHBoxLayout(roles);
    for (const TFlagColumn& f : FlagColumns) {
        auto* box = new QCheckBox(QString::fromUtf8(f.Caption), roles);
        // Stored through the member pointer, which is what makes CheckBox1 and the others valid
        // for the naming after the loop.
        this->*f.Box = box;
        roleRow->addWidget(box);
    }
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    roleRow->addStretch(1);
    column->addSpacing(8);
    column->addWidget(roles);
    column->addStretch(1);
    // Comes last because it goes through every edit, picker and box of the tables, and each must
    // exist by now.
    ClearPersonPage();
}

// ---------------------------------------------------------------------------------------------
// Loading, clearing, saving

void TChildPutovky::ClearPersonPage()
{
    // Puts the page in its neutral state: empty texts, today's dates, no roles. LoadPerson relies
    // on this for columns that bring no usable value.
    for (const TTextColumn& c : TextColumns)
        (this->*c.Edit)->clear();
    const QDate today = Today();
    for (const TDateColumn& d : DateColumns)
        (this->*d.Picker)->setDate(today);
    // The role boxes too: a page emptied shows no roles of the person shown before.
    for (const TFlagColumn& f : FlagColumns)
        (this->*f.Box)->setChecked(false);
    // An emptied page counts as not missing. LoadPerson has to save the earlier value before it
    // calls this method.
    PersonRowMissing = false;
}

// Empties the page, reads the row by its key and keeps its values in PersonAsRead as the base for
// a later save, then fills the controls. The caption parameter isn't used. If the set doesn't open
// or holds no row, the page stays empty and saving is switched off.
void TChildPutovky::LoadPerson(int Key, const QString&)
{
    // Taken before ClearPersonPage, which resets the flag. Without it, the step from a missing
    // person to an existing one would go unnoticed and the pages would not be updated.
    const bool wasMissing = PersonRowMissing;
    ClearPersonPage();
    bool found = false;
    {
        // By the key alone: the node's caption is only the nickname shown.
        TLookupDataSet row(QStringLiteral("Data1"), PersonQuery, {{QStringLiteral("klic"), Key}});
        // Cleared before the result of opening is known, so that a failed read can't leave the
        // previous person's values as the base for a save.
        PersonAsRead.Clear();
        if (row.Opened())
            row.FirstRow([&] {
                found = true;
                // Kept from the open row before the controls are filled: SavePerson compares with
                // what was stored, not with what the controls made of it.
                PersonAsRead.Keep(row.Name());
                for (const TTextColumn& c : TextColumns)
                    (this->*c.Edit)->setText(row.Text(QString::fromLatin1(c.Column)));
                // QDateEdit ignores an invalid date, so an empty column leaves the picker at
                // today, as ClearPersonPage set it.
                for (const TDateColumn& d : DateColumns)
                    (this->*d.Picker)->setDate(row.Field(QString::fromLatin1(d.Column)).toDateTime().date());
                for (const TFlagColumn& f : FlagColumns)
                    (this->*f.Box)->setChecked(row.Flag(QString::fromLatin1(f.Column)));
            });
    }
    // A person whose row is gone is not shown and cannot be saved.
    PersonRowMissing = !found;
    // Needed in both directions: when the row has just proved missing, and when a found person
    // follows a missing one.
    if (PersonRowMissing || wasMissing)
        UpdatePages(false);
    // Done after UpdatePages, so that the save button and the menu item end up disabled whatever
    // that call set.
    if (PersonRowMissing) {
        SpeedButton25->setEnabled(false);
        EnableMainItem("Uloitosobu1", false);
    }
}

// Checks the lengths, collects the values of all controls, opens the row again and edits or
// inserts it, then posts. It returns true only for TPost::Saved; in every other case the caller
// must treat the person as unsaved. The caption parameter isn't used.
bool TChildPutovky::SavePerson(int Key, const QString&)
{
    std::vector<TTextField> texts;
    for (const TTextColumn& c : TextColumns)
        texts.push_back({QString::fromUtf8(c.Caption), (this->*c.Edit)->text()});
    // Checked before the row is opened, so a text that is too long stops the save with nothing
    // written. The caption goes along with each text.
    const QString tooLong = TooLongText(texts);
    if (!tooLong.isEmpty()) {
        ShowSaveError(this, tooLong);
        return false;
    }
    TFieldValues values;
    for (const TTextColumn& c : TextColumns)
        values.emplace_back(QString::fromLatin1(c.Column), (this->*c.Edit)->text());
    for (const TDateColumn& d : DateColumns)
        values.emplace_back(QString::fromLatin1(d.Column), (this->*d.Picker)->date());
    for (const TFlagColumn& f : FlagColumns)
        values.emplace_back(QString::fromLatin1(f.Column), SwitchValue((this->*f.Box)->isChecked()));

    // Stays Failed unless a row was started and its fields were set, so each earlier stop ends in
    // the return of false below.
    TRecordAsRead::TPost posted = TRecordAsRead::TPost::Failed;
    {
        TLookupDataSet row(QStringLiteral("Data1"), PersonQuery, {{QStringLiteral("klic"), Key}});
        // A set that didn't open counts as -1, which neither branch below accepts. Key 7 with one
        // row is edited, key 7 with no row starts nothing, and key 0 is inserted when the set
        // opened.
        const int rows = row.Opened() ? RowCount(row.Name()) : -1;
        bool started = false;
        if (rows > 0 && Key != 0)
            started = PersonAsRead.Edit(row.Name(), Key) == 1;
        else if (rows >= 0 && Key == 0)
            started = MainManager->DataVexlor->Insert(row.Name()) == 1;
        // Only the fields changed since the person was read are written.
        if (started && SetFields(row.Name(), values))
            posted = PersonAsRead.Post(row.Name());
    }
    if (posted == TRecordAsRead::TPost::Refused) {
        // Another user changed a field the user changed too: the person as stored now, with the
        // user's other changes over it; a second save writes them.
        LoadPerson(Key, QString());
        // Set after the reload, because the user's changes laid over the fresh row are still not
        // stored.
        PersonChanged = true;
        PersonAsRead.Tell(this);
        return false;
    }
    if (posted == TRecordAsRead::TPost::Gone)
        PersonAsRead.Tell(this);
    if (posted != TRecordAsRead::TPost::Saved)
        return false;
    // Cleared only after a confirmed save, so a failed one leaves the changes pending.
    PersonChanged = false;
    return true;
}

// Saves the person of the selected node and then brings the tree and the status text up to date.
// When SavePerson fails, the node keeps its old caption.
void TChildPutovky::Uloit3Click(QObject*)
{
    QTreeWidgetItem* node = SelectedNode();
    const TNodeInfo info = NodeInfo(node);
    // Only the active person shown: the page shows nothing of a vehicle or a group.
    if (!node || !info.IsActivePerson() || PersonRowMissing)
        return;
    if (!SavePerson(info.Key, info.Caption))
        return;
    // The node's caption is the nickname, which Edit13 holds, so a changed nickname appears in the
    // tree without rebuilding it.
    node->setText(0, Edit13->text());
    if (TInOutManager* io = InOut())
        io->SetStatusText(0, QStringLiteral("Osoba %1 byla uložena.").arg(Edit13->text()));
}

void TChildPutovky::SpeedButton25Click(QObject* Sender)
{
    Uloit3Click(Sender);
}

// ---------------------------------------------------------------------------------------------
// Adding

void TChildPutovky::AddPerson(const QString& Nickname, int Kind)
{
    // The kind decides two things that must agree: the tree group the node goes under and the flag
    // column set in the row.
    const TGroup group = PersonKindGroup(Kind);
    // Looked up before the insert, so that no row is created when the tree has no place to show
    // it.
    QTreeWidgetItem* parent = GroupNode(group);
    if (!parent)
        return;
    const QDate today = Today();
    int key = 0;
    {
        // Key 0 serves to open a set with the table's columns for the insert. A negative row count
        // means that the set can't be used.
        TLookupDataSet row(QStringLiteral("Data1"), QStringLiteral("select * from drivers where klic = 0"));
        if (!row.Opened() || RowCount(row.Name()) < 0 || MainManager->DataVexlor->Insert(row.Name()) != 1)
            return;
        // The other role flags stay empty.
        const TFieldValues values = {
            {QStringLiteral("zkratka"), Nickname},
            {QStringLiteral("jmeno"), QString()},
            {QStringLiteral("prijmeni"), QString()},
            {QStringLiteral("smazan"), 0},
            {QStringLiteral("datlekpo"), today},
            {QStringLiteral("datlekpr"), today},
            {QStringLiteral("datprepo"), today},
            {QStringLiteral("datprepr"), today},
            {PersonKindFlag(Kind), -1},
        };
        if (!WriteRow(row.Name(), values))
            return;
        // Read while the set is still open, since the key is asked for by the set's name.
        key = InsertedKey(row.Name());
    }
    // Without a key the node couldn't lead back to its row, so none is added.
    if (key == 0)
        return;
    QTreeWidgetItem* node = NewNode(Nickname, 0, key);
    parent->addChild(node);
    parent->setExpanded(true);
    // Selected last, once the node hangs in the tree. NewPerson has already asked about unsaved
    // changes, as this leaves the record shown before.
    SelectNode(node);
}

// The five add commands differ only in the kind, 0 to 4. The numbers must stay in step with
// PersonKindGroup and PersonKindFlag, which turn them into the group and the flag column.
void TChildPutovky::Vloitidie1Click(QObject*)
{
    NewPerson(*this, 0);
}

void TChildPutovky::Vloitzvoznka1Click(QObject*)
{
    NewPerson(*this, 1);
}

void TChildPutovky::Vloitmechanika1Click(QObject*)
{
    NewPerson(*this, 2);
}

void TChildPutovky::Vloitzkaznka1Click(QObject*)
{
    NewPerson(*this, 3);
}

void TChildPutovky::Vloitosobu1Click(QObject*)
{
    NewPerson(*this, 4);
}

// Adds the same kind, 4, as Vloitosobu1Click, for callers that have no sender to pass.
void TChildPutovky::NewOtherPerson()
{
    NewPerson(*this, 4);
}

// ---------------------------------------------------------------------------------------------
// Retiring, restoring, deleting

void TChildPutovky::Smazatidie1Click(QObject*)
{
    // The retire commands hand over the group they are meant for, the question to the user and the
    // member that does the work for a key. They differ in group and question, while RetirePerson
    // is the same for all of them.
    RegisterStep(TGroup::Drivers, QStringLiteral("Opravdu si přejete smazat řidiče?"),
                 &TChildPutovky::RetirePerson);
}

void TChildPutovky::Smazatzvoznka1Click(QObject*)
{
    RegisterStep(TGroup::Crew, QStringLiteral("Opravdu si přejete smazat závozníka?"),
                 &TChildPutovky::RetirePerson);
}

void TChildPutovky::Smazatmechanika1Click(QObject*)
{
    RegisterStep(TGroup::Mechanics, QStringLiteral("Opravdu si přejete smazat mechanika?"),
                 &TChildPutovky::RetirePerson);
}

void TChildPutovky::Smazatzkaznka1Click(QObject*)
{
    RegisterStep(TGroup::Customers, QStringLiteral("Opravdu si přejete smazat zákazníka?"),
                 &TChildPutovky::RetirePerson);
}

void TChildPutovky::Vyaditosobu1Click(QObject*)
{
    RegisterStep(TGroup::Others, QStringLiteral("Opravdu si přejete smazat osobu?"),
                 &TChildPutovky::RetirePerson);
}

void TChildPutovky::Obnovitosobu1Click(QObject*)
{
    // No question is passed: restoring only sets the smazan switch back and can be undone by
    // retiring the person again.
    RegisterStep(TGroup::RetiredPersons, {}, &TChildPutovky::RestorePerson);
}

// Takes the group of retired persons, so a person is retired first and deleted in a second step.
// Unlike RetirePerson this can't be undone, as the question says.
void TChildPutovky::Smazatosobu1Click(QObject*)
{
    RegisterStep(
        TGroup::RetiredPersons,
        QStringLiteral("Opravdu si přejete smazat osobu?\r\nTouto akcí budou nenávratně ztracena všechna "
                       "data o této osobě."),
        &TChildPutovky::DeletePerson);
}

// Retiring writes just the smazan switch. The row and its role flags stay, so a restored person
// has the same roles as before.
void TChildPutovky::SetPersonRetired(int Key, bool Retired)
{
    WriteRowSwitch(QStringLiteral("drivers"), Key, QStringLiteral("smazan"), Retired);
}

void TChildPutovky::RetirePerson(int Key)
{
    // The person leaves every group at once, whatever group the command came from.
    SetPersonRetired(Key, true);
}

void TChildPutovky::RestorePerson(int Key)
{
    SetPersonRetired(Key, false);
}

void TChildPutovky::DeletePerson(int Key)
{
    // Only the person's row goes: its cost records and the trips that name it stay.
    DeleteKeyedRow(QStringLiteral("drivers"), Key);
}

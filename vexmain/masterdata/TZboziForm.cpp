/*
 * Shows the goods in a list and moves one record at a time between the database and the fields of
 * the panel. FillList reads the table and selects a row; LoadRecord fills the fields from the row
 * of a key and keeps its values in AsRead, which SaveRecord later needs to post the edits. Fields
 * report edits through MarkChanged, so code that sets them raises Filling first to leave Changed
 * alone. SortedByName, once set, governs the order of later refills, row refreshes and the printed
 * list.
 */
#include "vexmain/masterdata/TZboziForm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/fieldcontrols.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vx::win;

namespace {

// FillList and RefreshRow read under this dataset name; loading, saving and deleting a record use
// the other, so the two kinds of access do not share a dataset.
const QString GoodsList = QStringLiteral("DataZbozi");
const QString GoodsRecord = QStringLiteral("DataZbozi1");
const QString GoodsQuery = QStringLiteral("select * from zbozi where klic=:klic");
// The order must match header columns 1 to 7 of the constructor, since RowTexts puts nazev in
// column 0 and appends these. So g lands in column 3 and objem in column 5, the two aligned right.
const char* const ListColumns[7] = {"kod", "kod2", "g", "mj", "objem", "mjo", "typo"};

// The list's text of a stored value: numbers with the decimal comma.
QString ValueText(const QVariant& Value)
{
    // A NULL can still carry the type double and would then show as a number; testing it first
    // leaves the cell blank.
    if (Value.isNull())
        return {};
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float)
        return vx::text::formatNumber(Value.toDouble());
    return Value.toString();
}

} // namespace

// BuildRecordPanel has to run before FillVolumeTypes and LockFields, which use the fields it
// creates. The list stays empty and the fields locked until FillList runs.
TZboziForm::TZboziForm(QWidget* Owner)
    : TAgendaForm({QStringLiteral("Zbozi"), QString(), HelpGoods, "Zbo1"}, Owner)
{
    setObjectName(QStringLiteral("ZboziForm"));
    setWindowTitle(QStringLiteral("Zboží"));
    resize(760, 520);
    SpeedButton3->setToolTip(QStringLiteral("Vloží novou položku."));
    SpeedButton4->setToolTip(QStringLiteral("Smaže aktuální položku."));
    SpeedButton10->setToolTip(QStringLiteral("Obnovit obsah."));
    if (QAction* agendas = Agendy1->menuAction())
        agendas->setObjectName(QStringLiteral("Agendz1"));
    Agendy1->setObjectName(QStringLiteral("Agendz1"));
    if (QAction* open = Item(QStringLiteral("Otevtagendu1")))
        open->setObjectName(QStringLiteral("Otevenagendy1"));
    BuildRecordPanel();

    ListView1->setColumnCount(8);
    ListView1->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("kód"), QStringLiteral("kód2"),
                                QStringLiteral("hmotnost"), QStringLiteral("MJ hmotnosti"),
                                QStringLiteral("Objem"), QStringLiteral("MJ objemu"),
                                QStringLiteral("Typ objemu")});
    QHeaderView* header = ListView1->header();
    header->setMinimumSectionSize(70);
    // The name takes the width left over; the other seven columns start at 70, which is also the
    // least width of a section.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 8; ++c)
        ListView1->setColumnWidth(c, 70);
    for (int c : {3, 5})
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    ClientLayout->addWidget(ListView1, 1);
    FillVolumeTypes();
    LockFields(true);
}

void TZboziForm::BuildRecordPanel()
{
    auto* panel = new QWidget(ClientArea);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    // A length of 0 sets no limit. The number fields Edit4 to Edit7 take any text, which is turned
    // into a number only on saving, by DecimalOf or PackingOf.
    const auto edit = [&](const char* name, int length) {
        auto* field = new QLineEdit(panel);
        field->setObjectName(QString::fromLatin1(name));
        if (length)
            field->setMaxLength(length);
        connect(field, &QLineEdit::textChanged, this, &TZboziForm::MarkChanged);
        return field;
    };
    const auto combo = [&](const char* name) {
        auto* field = new TDropDownCombo(panel);
        field->setObjectName(QString::fromLatin1(name));
        field->setEditable(false);
        // This signal also comes when code changes the choice, not just the user, so such code
        // needs Filling raised if it is not to count as an edit.
        connect(field, &QComboBox::currentIndexChanged, this, &TZboziForm::MarkChanged);
        return field;
    };
    // The caption goes into the given column and the field into the next one, over span columns:
    // place(..., 1, 2, 3) puts the label in column 2 and the field in columns 3 to 5.
    const auto place = [&](const QString& caption, QWidget* field, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    Edit1 = edit("Edit1", 150);
    Edit2 = edit("Edit2", 50);
    Edit3 = edit("Edit3", 50);
    Edit4 = edit("Edit4", 0);
    Edit5 = edit("Edit5", 0);
    Edit6 = edit("Edit6", 0);
    Edit7 = edit("Edit7", 0);
    ComboBox1 = combo("ComboBox1");
    ComboBox1->addItems({QStringLiteral("g"), QStringLiteral("kg"), QStringLiteral("t")});
    auto* volumeUnits = static_cast<TDropDownCombo*>(combo("ComboBox2"));
    volumeUnits->OnDropDown = [this] { ComboBox2DropDown(); };
    ComboBox2 = volumeUnits;
    ComboBox3 = combo("ComboBox3");
    // activated comes only from a choice by the user, also when the same item is picked again.
    // LoadRecord can therefore set the type without running ComboBox3Change.
    connect(ComboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
    DateTimePicker1 = new QTimeEdit(panel);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
    connect(DateTimePicker1, &QTimeEdit::timeChanged, this, &TZboziForm::MarkChanged);
    CheckBox1 = new QCheckBox(QStringLiteral("Nenačítat toto zboží"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Používá se u položek jako zaokroulení, rabat atd..."));
    // The tick is an edit of the record like any other field.
    connect(CheckBox1, &QCheckBox::toggled, this, &TZboziForm::MarkChanged);
    SpeedButton11 = new QToolButton(panel);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    SpeedButton11->setText(QStringLiteral("..."));
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });

    place(QStringLiteral("Název"), Edit1, 0, 0, 5);
    place(QStringLiteral("Kód"), Edit2, 1, 0);
    place(QStringLiteral("Č. kód"), Edit3, 1, 2, 3);
    place(QStringLiteral("hmotnost"), Edit4, 2, 0);
    grid->addWidget(ComboBox1, 2, 2);
    place(QStringLiteral("Objem"), Edit5, 3, 0);
    grid->addWidget(ComboBox2, 3, 2);
    place(QStringLiteral("Typ objemu"), ComboBox3, 3, 3, 2);
    place(QStringLiteral("Zdržení"), DateTimePicker1, 4, 0);
    place(QStringLiteral("Baleno po"), Edit6, 4, 2);
    place(QStringLiteral("Baleno po"), Edit7, 4, 4);
    grid->addWidget(CheckBox1, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Omezení"), panel), 5, 3);
    grid->addWidget(SpeedButton11, 5, 4, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    ClientLayout->addWidget(panel);
}

QWidget* TZboziForm::FirstField()
{
    return Edit1;
}

// Only ever raises Changed; lowering it is left to the methods that fill, load, refresh or clear.
void TZboziForm::MarkChanged()
{
    if (!Filling)
        Changed = true;
}

double TZboziForm::DecimalOf(const QString& Text)
{
    bool ok = false;
    const double value = vx::text::parseNumber(Text, &ok);
    return ok ? value : 0.0;
}

// "12" and " 12 " give 12, while "", "12,5" and a number too big for int give 1. A typed 0 or
// negative number is an integer and is kept as it is.
int TZboziForm::PackingOf(const QString& Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : 1;
}

// ---------------------------------------------------------------------------------------------
// Records

QStringList TZboziForm::RowTexts(const TLookupDataSet& Data) const
{
    QStringList texts{Data.Text(QStringLiteral("nazev"))};
    for (const char* column : ListColumns)
        texts << ValueText(Data.Field(QString::fromLatin1(column)));
    return texts;
}

void TZboziForm::FillList()
{
    // Taken before ClearFields empties Edit1, because this name is what finds the former row again
    // after the refill.
    const QString remembered = Edit1->text();
    ListView1->setEnabled(false);
    ListView1->setUpdatesEnabled(false);
    ClearRows();
    ClearFields();
    QList<QTreeWidgetItem*> rows;
    {
        // The dataset lives only in this block, so it is gone before a row is selected below. The
        // rows are gathered first and handed to the list in one step, which then owns them.
        TLookupDataSet data(GoodsList, QStringLiteral("select * from zbozi"), {}, ConnectionName);
        data.ForEachRow([&] {
            auto* row = new TAgendaRow(data.Integer(QStringLiteral("klic")), RowTexts(data));
            for (int c : {3, 5})
                row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            rows.append(row);
        });
    }
    ListView1->addTopLevelItems(rows);
    // The query has no order of its own, so a list sorted by a header click must be sorted again
    // after each refill.
    if (SortedByName)
        SortRows();
    ListView1->setEnabled(true);
    ListView1->setUpdatesEnabled(true);
    FillVolumeTypes();

    if (rows.isEmpty()) {
        LockFields(true);
        EnableRecordCommands(false);
        Changed = false;
        return;
    }
    // The match is by name and not by key: of several goods with the same name the first one
    // listed is chosen. If the name is gone, the top row is taken.
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < ListView1->topLevelItemCount() && !chosen; ++i)
        if (ListView1->topLevelItem(i)->text(0) == remembered)
            chosen = ListView1->topLevelItem(i);
    SelectRow(chosen ? chosen : ListView1->topLevelItem(0));
    // Selecting a row can touch the fields, so the flag is lowered last.
    Changed = false;
}

// findText gives -1 when nothing matches, and that index clears the choice. Letter case counts: a
// stored "KG" does not select the item "kg".
void TZboziForm::SelectComboText(QComboBox* Combo, const QString& Text)
{
    Combo->setCurrentIndex(Combo->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Fills the fields from the row of the key. Key 0, or a key no longer in the table, ends with the
// fields cleared and locked.
void TZboziForm::LoadRecord(int Key)
{
    bool found = false;
    Filling = true;
    // Cleared before the read, so that a record not found does not leave the former record's
    // values for a later save.
    AsRead.Clear();
    if (Key != 0) {
        TLookupDataSet data(GoodsRecord, GoodsQuery, {{QStringLiteral("klic"), Key}}, ConnectionName);
        data.FirstRow([&] {
            found = true;
            AsRead.Keep(data.Name());
            Edit1->setText(data.Text(QStringLiteral("nazev")));
            Edit2->setText(data.Text(QStringLiteral("kod")));
            Edit3->setText(data.Text(QStringLiteral("kod2")));
            Edit4->setText(ValueText(data.Field(QStringLiteral("g"))));
            Edit5->setText(ValueText(data.Field(QStringLiteral("objem"))));
            Edit6->setText(data.Text(QStringLiteral("baleno")));
            Edit7->setText(data.Text(QStringLiteral("baleno2")));
            // Only the time of day is shown; SaveRecord joins it to the date of zeroDateTime
            // again.
            DateTimePicker1->setTime(data.Field(QStringLiteral("zdrzeni")).toDateTime().time());
            CheckBox1->setChecked(data.Integer(QStringLiteral("nenacitat")) != 0);
            SelectComboText(ComboBox1, data.Text(QStringLiteral("mj")));
            // The type shown before is kept to see whether it changes. The units are refilled only
            // on a change or when their list is still empty. The unit must be selected after this,
            // because FillVolumeUnits ends with no choice.
            const QString type = ComboBox3->currentText();
            SelectComboText(ComboBox3, data.Text(QStringLiteral("typo")));
            if (ComboBox3->currentText() != type || ComboBox2->count() == 0)
                FillVolumeUnits();
            SelectComboText(ComboBox2, data.Text(QStringLiteral("mjo")));
        });
    }
    Filling = false;
    if (found)
        LockFields(false);
    else {
        ClearFields();
        LockFields(true);
    }
    Changed = false;
}

// Key 0 saves a new record, any other key the existing row. Each early return reports Failed
// before a field of the dataset is set.
TAgendaForm::TSaveResult TZboziForm::SaveRecord(int Key)
{
    if (!MainManager)
        return TSaveResult::Failed;
    if (Edit1->text().isEmpty()) {
        // The edits stay in the fields, and the row stays selected.
        messageBox(this, QStringLiteral("Je nutné zadat název zboží!"), CaptionError,
                   MB_OK | MB_ICONEXCLAMATION);
        return TSaveResult::Failed;
    }
    bool insert = false;
    TRecordAsRead::TPost posted = TRecordAsRead::TPost::Failed;
    {
        // A new record has no row to look up, so the whole table is opened for it; otherwise just
        // the row of the key.
        TLookupDataSet data(GoodsRecord, Key == 0 ? QStringLiteral("select * from zbozi") : GoodsQuery,
                            {{QStringLiteral("klic"), Key}}, ConnectionName);
        if (!OpenForSave(data, Key, AsRead, insert))
            return TSaveResult::Failed;
        const QString& handle = data.Name();
        // Only the fields changed since the record was read are written.
        const auto set = [&](const char* column, const QVariant& value) {
            MainManager->DataVexlor->SetFieldValue(handle, QString::fromLatin1(column), value);
        };
        // A combo without a choice is stored as empty text.
        const auto choice = [](const QComboBox* combo) {
            return combo->currentIndex() >= 0 ? combo->currentText() : QString();
        };
        set("nazev", Edit1->text());
        set("kod", Edit2->text());
        set("kod2", Edit3->text());
        set("g", DecimalOf(Edit4->text()));
        set("objem", DecimalOf(Edit5->text()));
        set("mj", choice(ComboBox1));
        set("mjo", choice(ComboBox2));
        set("typo", choice(ComboBox3));
        set("zdrzeni", QDateTime(vx::text::zeroDateTime().date(), DateTimePicker1->time()));
        set("baleno", PackingOf(Edit6->text()));
        set("baleno2", PackingOf(Edit7->text()));
        set("nenacitat", CheckBox1->isChecked() ? -1 : 0);
        // Posted while the dataset is still open, since the handle names it; the outcome is worked
        // out only after the block has closed it.
        posted = AsRead.Post(handle);
    }
    return SaveOutcome(AsRead, posted, Key, insert);
}

void TZboziForm::DeleteRecord(int Key)
{
    DeleteRecordIfPresent(GoodsRecord, GoodsQuery, Key, ConnectionName);
}

// Reads one record again and rewrites its cells in place, so the rest of the list need not be
// read. Nothing is rewritten when the record is gone or when no listed row bears the key; a new
// row must have got its key before this call.
void TZboziForm::RefreshRow(int Key)
{
    {
        TLookupDataSet data(GoodsList, GoodsQuery, {{QStringLiteral("klic"), Key}}, ConnectionName);
        data.FirstRow([&] {
            const QStringList texts = RowTexts(data);
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                TAgendaRow* row = ListView1->Row(i);
                if (row->Key() == Key)
                    for (int c = 0; c < texts.size(); ++c)
                        row->setText(c, texts[c]);
            }
        });
    }
    // The name may have changed, and with it the row's place in the sorted list.
    if (SortedByName)
        SortRows();
    Changed = false;
}

// Leaves Filling lowered whatever it was before, so it must not be called in the middle of a
// longer fill. Index -1 only drops the choice; the items of the combos stay.
void TZboziForm::ClearFields()
{
    Filling = true;
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        field->clear();
    for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox3})
        combo->setCurrentIndex(-1);
    CheckBox1->setChecked(false);
    DateTimePicker1->setTime(QTime(0, 0, 0));
    Filling = false;
    Changed = false;
}

// Locking also disables the save and delete commands, so they cannot be used while no record is
// open for editing.
void TZboziForm::LockFields(bool Locked)
{
    for (QWidget* field : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7,
                                                          ComboBox1, ComboBox2, ComboBox3, DateTimePicker1}) {
        SetFieldColour(field, Locked);
        field->setEnabled(!Locked);
    }
    CheckBox1->setEnabled(!Locked);
    SpeedButton11->setEnabled(!Locked);
    Uloit1->setEnabled(!Locked);
    Smazat1->setEnabled(!Locked);
}

void TZboziForm::FillVolumeTypes()
{
    Filling = true;
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral("Objem"));
    // Adding the first item to an empty combo that cannot be edited selects it; this takes the
    // choice back. The blank type also makes LoadRecord refill the units for the next record of
    // type "Objem".
    ComboBox3->setCurrentIndex(-1);
    Filling = false;
}

// Does not raise Filling itself: outside LoadRecord, losing a chosen unit here counts as an edit.
void TZboziForm::FillVolumeUnits()
{
    if (TInOutManager* io = InOut())
        io->FillUnitsCombo(ComboBox2);
    else
        ComboBox2->clear();
    ComboBox2->setCurrentIndex(-1);
}

void TZboziForm::ComboBox3Change()
{
    FillVolumeUnits();
    Changed = true;
}

void TZboziForm::ComboBox2DropDown()
{
    // The choice is lost: the user picks again.
    FillVolumeUnits();
}

void TZboziForm::EnableRecordCommands(bool Enable)
{
    TAgendaForm::EnableRecordCommands(Enable);
    // The main window has items of its own for these commands, which must follow the state of this
    // window; MainItem can give null.
    for (const char* name : {"Uloit1", "Smazat1"})
        if (QAction* item = MainItem(name))
            item->setEnabled(Enable);
}

void TZboziForm::DropEdits()
{
    // The unsaved rows go; the first row is selected again.
    Filling = true;
    // FillList looks for the row named in Edit1, so an empty name keeps it from returning to the
    // row whose edits are dropped.
    Edit1->clear();
    Filling = false;
    RequestFillList();
}

void TZboziForm::EnableAgendaMenus(bool Enable)
{
    for (const char* name : {"Adres1", "Puovky1", "Royvoy1"})
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Sorting, print, restriction codes

void TZboziForm::ListView1ColumnClick(int Column)
{
    // A click on any header sorts by name, whichever Column it is. Further clicks change nothing:
    // the order is neither reversed nor given up.
    if (SortedByName)
        return;
    SortedByName = true;
    SortRows();
}

// Each row gets its collation key once before the sort and drops it afterwards, so a name changed
// later is not compared by an old key.
void TZboziForm::SortRows()
{
    // Czech order puts "ch" after "h" and "č" after "c": Cukr, Čaj, Hrách, Chléb.
    QCollator order{QLocale(QLocale::Czech, QLocale::Czechia)};
    order.setCaseSensitivity(Qt::CaseSensitive);
    const int count = ListView1->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        ListView1->Row(i)->SortKey = order.sortKey(ListView1->Row(i)->text(0));
    ListView1->sortItems(0, Qt::AscendingOrder);
    for (int i = 0; i < count; ++i)
        ListView1->Row(i)->SortKey.reset();
    // Sorting can carry the current row out of view.
    if (QTreeWidgetItem* current = ListView1->currentItem())
        ListView1->scrollToItem(current);
}

void TZboziForm::Tisk1Click(QObject* Sender)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    const TAgendaRow* row = CurrentRow();
    // With the row of key 17 selected the filter is "klic=17"; with no row it is empty.
    const QString filter = row ? QStringLiteral("klic=") + QString::number(row->Key()) : QString();
    // The list of the goods comes in the window's order: by name once sorted, else as read.
    io->ShowPrintDialog(
        QStringLiteral("Zbozi"), filter, QString(), QString(), QString(),
        TPrintListOrder{QStringLiteral("zbozi"), SortedByName ? QStringLiteral("nazev") : QString()});
}

void TZboziForm::SpeedButton11Click()
{
    const TAgendaRow* row = CurrentRow();
    if (!row)
        return;
    // Links of an item not saved yet would belong to no goods.
    if (row->Key() == 0) {
        messageBox(this, QStringLiteral("Omezení lze zadat až po uložení záznamu."), CaptionInformation,
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The dialog gets the key of the saved row, so fields still being edited play no part in it.
    if (TInOutManager* io = InOut())
        io->ShowExtraConstraintsDialog(4, row->Key(), {});
}

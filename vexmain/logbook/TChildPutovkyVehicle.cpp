// The log-book window's vehicle register: the page "Nastavení vozidla" over table cars, its
// save with the volume rows, and the commands that add, retire, restore and delete vehicles.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/registerdata.h"
#include "vexmain/logbook/registerrules.h"
#include "vexmain/logbook/tripvalues.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/win/DateEdit.h"
#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vx::logbook;

namespace {

const QString ConsumptionMessage =
    QStringLiteral("Vozidlo nemá zadanou spotřebu paliva.\n\rNepůjdou vypočítat náhrady.");
const QString RetireQuestion = QStringLiteral("Opravdu si přejete vyřadit vozidlo?");
const QString DeleteVehicleQuestion =
    QStringLiteral("Opravdu si přejete smazat vozidlo?\r\nTouto akcí budou nenávratně "
                   "ztracena všechna data o tomto vozidle.");
// LoadCar and SaveCar both select by this. A vehicle that is not stored yet carries the key 0, and
// SaveCar then inserts into the opened dataset instead of editing a row.
const QString VehicleQuery = QStringLiteral("select * from cars where klic = :klic");

QLineEdit* NewEdit(QWidget* Parent, const char* Name, int Width = 0)
{
    // A width of 0 leaves the size to the layout.
    auto* edit = Named(new QLineEdit(Parent), Name);
    if (Width > 0)
        edit->setFixedWidth(Width);
    return edit;
}

// A number field: narrow, its text to the right.
QLineEdit* NewNumber(QWidget* Parent, const char* Name)
{
    QLineEdit* edit = NewEdit(Parent, Name, 90);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QComboBox* NewCombo(QComboBox* Combo, const char* Name, bool Editable, const QStringList& Items = {})
{
    Named(Combo, Name);
    // Done before the completer is asked for, because only an editable combo has one.
    Combo->setEditable(Editable);
    Combo->setInsertPolicy(QComboBox::NoInsert);
    // Leaving the field picks an item only for a text that is the item's to the letter, so
    // that what the user typed is what is stored.
    if (QCompleter* completer = Combo->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    Combo->addItems(Items);
    // Adding items to an empty combo selects the first one. Taking the choice back keeps a new
    // page from showing a value nobody chose.
    Combo->setCurrentIndex(-1);
    return Combo;
}

QDateEdit* NewDate(QWidget* Parent, const char* Name)
{
    auto* date = Named(new vx::win::DateEdit(Parent), Name);
    date->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    date->setCalendarPopup(true);
    // This is day zero of OLE dates. An earlier day cannot be entered, and one set from code is
    // held to this limit.
    date->setMinimumDate(QDate(1899, 12, 30));
    return date;
}

// A caption, the field and an optional unit in a row of the grid.
void Row(QGridLayout* Grid, int At, const QString& Caption, QWidget* Field, const QString& Unit = {})
{
    // The label and the unit take the field's parent, so the field must have been created with its
    // page as parent. The caption goes to column 0, the field and its unit to column 1.
    auto* label = new QLabel(Caption, Field->parentWidget());
    label->setBuddy(Field);
    Grid->addWidget(label, At, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(Field);
    if (!Unit.isEmpty())
        line->addWidget(new QLabel(Unit, Field->parentWidget()));
    // The stretch takes the spare width, so the field keeps its size at the left and the unit
    // stays next to it.
    line->addStretch(1);
    Grid->addLayout(line, At, 1);
}

QGridLayout* NewGrid(QWidget* Page)
{
    auto* grid = new QGridLayout(Page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(1, 1);
    return grid;
}

void Finish(QGridLayout* Grid)
{
    // rowCount() is the index of the first row not used yet. Stretching that empty row pushes the
    // others to the top, so this must be called after the last row was added.
    Grid->setRowStretch(Grid->rowCount(), 1);
}

// The edit's text put back after the number rule; the number it denotes.
double NumberField(QLineEdit* Edit)
{
    // The text is written back only when the rule changed it, so a field that was already right
    // sends no change signal.
    const TNumberText number = NumberRule(Edit->text());
    if (number.Text != Edit->text())
        Edit->setText(number.Text);
    return number.Value;
}

// The text in an editable combo: its item when the list holds one, so that leaving the field
// (which picks the item of the text) is no edit; otherwise as typed.
void ShowComboText(QComboBox* Combo, const QString& Text)
{
    // Both the case and the whole text must match. Without a match the index is -1 and the text
    // goes into the edit line, so this works for editable combos only.
    const int index = Combo->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo->setCurrentIndex(index);
    if (index < 0)
        Combo->setEditText(Text);
}

QString FieldShown(const TLookupDataSet& Row, const char* Column)
{
    return FieldText(Row.Field(QString::fromLatin1(Column)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The page

void TChildPutovky::BuildVehiclePage()
{
    QWidget* page = ScrolledPage(TabSheet4);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);

    // The top panel: identification, driver, ownership, kind, the switches, the start values.
    auto* top = Named(new QGroupBox(page), "Panel3");
    auto* grid = new QGridLayout(top);
    grid->setHorizontalSpacing(8);
    Edit1 = NewEdit(top, "Edit1", 120);
    Edit2 = NewEdit(top, "Edit2", 160);
    auto* drivers = new TDropDownComboBox(top);
    // The names are read each time the list is opened and not when the page is built, so a person
    // added in the meantime appears. The list of ComboBox8 works the same way.
    drivers->OnDropDown = [this] { FillDriverCombo(ComboBox7); };
    ComboBox7 = NewCombo(drivers, "ComboBox7", true);
    // The choice is fixed. LoadCar selects by text, and a combo that cannot be edited ignores a
    // text it does not hold, so these items must match what OwnershipText gives and OwnershipValue
    // reads.
    ComboBox1 = NewCombo(new QComboBox(top), "ComboBox1", false,
                         {QStringLiteral("Firemní"), QStringLiteral("Soukromé")});
    // This list only suggests kinds. The combo is editable, and SaveCar stores whatever text
    // stands in it.
    ComboBox5 = NewCombo(new QComboBox(top), "ComboBox5", true,
                         {QStringLiteral("Motocykl"), QStringLiteral("Osobní"), QStringLiteral("Nákladní"),
                          QStringLiteral("Ostatní")});
    for (QComboBox* c : {ComboBox7, ComboBox1, ComboBox5})
        c->setMinimumWidth(140);
    const auto label = [top](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, top);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("SPZ"), Edit1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(label(QStringLiteral("Tov. značka"), Edit2), 0, 2);
    grid->addWidget(Edit2, 0, 3);
    grid->addWidget(label(QStringLiteral("Řidič"), ComboBox7), 0, 4);
    grid->addWidget(ComboBox7, 0, 5);
    grid->addWidget(label(QStringLiteral("Typ vlastnictví"), ComboBox1), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(label(QStringLiteral("Druh vozidla"), ComboBox5), 1, 2);
    grid->addWidget(ComboBox5, 1, 3);

    CheckBox8 = Named(new QCheckBox(QStringLiteral("Pro rozvoz"), top), "CheckBox8");
    CheckBox9 = Named(new QCheckBox(QStringLiteral("Kniha jízd"), top), "CheckBox9");
    CheckBox12 = Named(new QCheckBox(QStringLiteral("Externí dopravce"), top), "CheckBox12");
    auto* hauliers = new TDropDownComboBox(top);
    hauliers->OnDropDown = [this] { FillDopravceCombo(ComboBox8); };
    ComboBox8 = NewCombo(hauliers, "ComboBox8", true);
    ComboBox8->setMinimumWidth(140);
    CheckBox5 = Named(new QCheckBox(QStringLiteral("Počítat km"), top), "CheckBox5");
    CheckBox6 = Named(new QCheckBox(QStringLiteral("Počítat motohodiny"), top), "CheckBox6");
    CheckBox7 = Named(new QCheckBox(QStringLiteral("Počítat objem"), top), "CheckBox7");
    grid->addWidget(CheckBox8, 2, 0, 1, 2);
    grid->addWidget(CheckBox9, 2, 2);
    grid->addWidget(CheckBox12, 2, 4);
    grid->addWidget(ComboBox8, 2, 5);
    grid->addWidget(CheckBox5, 3, 0, 1, 2);
    grid->addWidget(CheckBox6, 3, 2, 1, 2);
    grid->addWidget(CheckBox7, 3, 4, 1, 2);

    Edit28 = NewNumber(top, "Edit28");
    Edit29 = NewNumber(top, "Edit29");
    auto* start = new QHBoxLayout;
    start->addWidget(label(QStringLiteral("počátek"), Edit28));
    start->addWidget(Edit28);
    start->addWidget(new QLabel(QStringLiteral("km"), top));
    start->addSpacing(16);
    start->addWidget(label(QStringLiteral("počátek"), Edit29));
    start->addWidget(Edit29);
    start->addWidget(new QLabel(QStringLiteral("Mh"), top));
    start->addStretch(1);
    grid->addLayout(start, 4, 0, 1, 6);
    // Column 6 holds nothing and takes the spare width, so the fields in columns 0 to 5 stay
    // together at the left.
    grid->setColumnStretch(6, 1);
    column->addWidget(top);

    PageControl2 = Named(new QTabWidget(page), "PageControl2");
    column->addWidget(PageControl2, 1);
    // Each call appends a tab, so the order of the calls below is the order of the tabs.
    const auto newPage = [this](const char* name, const QString& caption) {
        auto* sheet = Named(new QWidget(PageControl2), name);
        PageControl2->addTab(sheet, caption);
        return sheet;
    };

    // "PHM"
    QWidget* fuel = newPage("TabSheet6", QStringLiteral("PHM"));
    QGridLayout* g = NewGrid(fuel);
    Edit8 = NewNumber(fuel, "Edit8");
    Edit5 = NewNumber(fuel, "Edit5");
    Edit6 = NewNumber(fuel, "Edit6");
    Edit7 = NewNumber(fuel, "Edit7");
    Edit9 = NewNumber(fuel, "Edit9");
    ComboBox4 =
        NewCombo(new QComboBox(fuel), "ComboBox4", true,
                 {QStringLiteral("Natural 91"), QStringLiteral("Natural 95"), QStringLiteral("Spaciál 91"),
                  QStringLiteral("Super 96"), QStringLiteral("Super plus (Natural)98"),
                  QStringLiteral("Nafta motorová"), QStringLiteral("Nafta Biesel plus"),
                  QStringLiteral("Bionafta"), QStringLiteral("Jiné palivo")});
    ComboBox4->setMinimumWidth(180);
    CheckBox10 = Named(new QCheckBox(QStringLiteral("Používat skutečnou cenu PHM"), fuel), "CheckBox10");
    Row(g, 0, QStringLiteral("Průměr"), Edit8, QStringLiteral("l / 100 km"));
    Row(g, 1, QStringLiteral("Spotřeba S1"), Edit5);
    Row(g, 2, QStringLiteral("Spotřeba S2"), Edit6);
    Row(g, 3, QStringLiteral("Spotřeba S3"), Edit7);
    Row(g, 4, QStringLiteral("Obsah nádrže"), Edit9, QStringLiteral("l"));
    Row(g, 5, QStringLiteral("Palivo"), ComboBox4);
    g->addWidget(CheckBox10, 6, 0, 1, 3);
    Finish(g);

    // "Poplatky, daně, pojištění"
    QWidget* fees = newPage("TabSheet7", QStringLiteral("Poplatky, daně, pojištění"));
    g = NewGrid(fees);
    Edit4 = NewNumber(fees, "Edit4");
    Edit10 = NewNumber(fees, "Edit10");
    Edit26 = NewNumber(fees, "Edit26");
    Edit27 = NewNumber(fees, "Edit27");
    const QString perYear = QStringLiteral("Kč / rok");
    Row(g, 0, QStringLiteral("Silniční daň"), Edit4, perYear);
    Row(g, 1, QStringLiteral("Dálniční známka"), Edit10, perYear);
    Row(g, 2, QStringLiteral("Zákonné pojištění"), Edit26, perYear);
    Row(g, 3, QStringLiteral("Havarijní pojištění"), Edit27, perYear);
    Finish(g);

    // "Silniční daň"
    QWidget* tax = newPage("TabSheet8", QStringLiteral("Silniční daň"));
    g = NewGrid(tax);
    Edit22 = NewNumber(tax, "Edit22");
    Edit23 = NewNumber(tax, "Edit23");
    Edit24 = NewNumber(tax, "Edit24");
    Edit25 = NewNumber(tax, "Edit25");
    Row(g, 0, QStringLiteral("Zdvih. objem [cm3]"), Edit22);
    Row(g, 1, QStringLiteral("Celková hmotnost v kg"), Edit23);
    Row(g, 2, QStringLiteral("Počet náprav"), Edit24);
    Row(g, 3, QStringLiteral("Pov. zatížení náprav k kg"), Edit25);
    Finish(g);

    // "Rozvoz"
    QWidget* planning = newPage("TabSheet9", QStringLiteral("Rozvoz"));
    g = NewGrid(planning);
    Edit30 = NewNumber(planning, "Edit30");
    Row(g, 0, QStringLiteral("Nosnost"), Edit30, QStringLiteral("kg"));
    auto* volumes = new QLabel(QStringLiteral("Objem"), planning);
    g->addWidget(volumes, 1, 0, Qt::AlignTop);
    g->addWidget(BuildVolumeList(planning), 1, 1, Qt::AlignLeft);
    // The combo starts without items and cannot be edited. ShowDeparturePlace chooses its item,
    // and adds one for a stored place that is not in the list.
    ComboBox6 = NewCombo(new QComboBox(planning), "ComboBox6", false);
    ComboBox6->setMinimumWidth(260);
    ComboBox6->setMaxVisibleItems(20);
    Row(g, 2, QStringLiteral("Místo výjezdu"), ComboBox6);
    SpeedButton44 = Named(new QToolButton(planning), "SpeedButton44");
    SpeedButton44->setText(QStringLiteral("..."));
    SpeedButton44->setToolTip(QStringLiteral("Přístupnost"));
    Row(g, 3, QStringLiteral("Přístupnost"), SpeedButton44);
    Edit3 = NewNumber(planning, "Edit3");
    Edit31 = NewNumber(planning, "Edit31");
    Row(g, 4, QStringLiteral("Náklady na jeden km"), Edit3, QStringLiteral("Kč"));
    Row(g, 5, QStringLiteral("Cena za jeden km"), Edit31, QStringLiteral("Kč"));
    Finish(g);
    connect(SpeedButton44, &QToolButton::clicked, this, [this] { SpeedButton44Click(); });

    // "Termíny"
    QWidget* terms = newPage("TabSheet10", QStringLiteral("Termíny"));
    g = NewGrid(terms);
    DateTimePicker5 = NewDate(terms, "DateTimePicker5");
    DateTimePicker6 = NewDate(terms, "DateTimePicker6");
    Row(g, 0, QStringLiteral("STK platné do"), DateTimePicker5);
    Row(g, 1, QStringLiteral("Emise platné do"), DateTimePicker6);
    Finish(g);

    // The start value matches the one ClearVehiclePage sets, so both dates are valid before a
    // vehicle is loaded.
    const QDate today = vx::clock::now().date();
    DateTimePicker5->setDate(today);
    DateTimePicker6->setDate(today);
}

// ---------------------------------------------------------------------------------------------
// Loading and clearing

void TChildPutovky::ClearVehiclePage()
{
    for (QLineEdit* e : {Edit1, Edit2})
        e->clear();
    // Both calls are needed: when the index is already -1, setting it again changes nothing, and a
    // text the user typed would stay.
    for (QComboBox* c : {ComboBox7, ComboBox8, ComboBox5, ComboBox4}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    // Number fields are cleared to "0" and not to an empty text.
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit22, Edit23, Edit24, Edit25, Edit4, Edit10,
                         Edit26, Edit27, Edit28, Edit29, Edit30, Edit3, Edit31})
        e->setText(QStringLiteral("0"));
    // The remembered place is emptied first. ShowDeparturePlace then removes the item kept for the
    // former vehicle and falls back to the first place in the list.
    LoadedDeparturePlace.clear();
    ShowDeparturePlace();
    for (QCheckBox* b : {CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox12})
        b->setChecked(false);
    // Unlike the switches above, this one is on for a cleared page.
    CheckBox10->setChecked(true);
    const QDate today = vx::clock::now().date();
    DateTimePicker5->setDate(today);
    DateTimePicker6->setDate(today);
    ListView5->hide();
    ListView4->clear();
    ListView1->clear();
    ListView2->clear();
    // The ownership choice keeps what it showed.
}

void TChildPutovky::LoadCar(int Key, const QString&)
{
    {
        // The block ends the life of this dataset before the last step of the method.
        TLookupDataSet row(QStringLiteral("Data1"), VehicleQuery, {{QStringLiteral("klic"), Key}});
        // The page is cleared before the row is looked at, so a new vehicle, or a key whose row is
        // missing, shows none of the former vehicle's values. CarAsRead is emptied with it for the
        // same reason.
        ClearVehiclePage();
        CarAsRead.Clear();
        if (row.Opened())
            row.FirstRow([&] {
                // The row is kept as it was read. SaveCar compares with it to write only changed
                // fields and to notice a change made by another user.
                CarAsRead.Keep(row.Name());
                Edit1->setText(row.Text(QStringLiteral("spz")));
                Edit2->setText(row.Text(QStringLiteral("name")));
                ShowComboText(ComboBox7, row.Text(QStringLiteral("driver")));
                // A combo that cannot be edited takes only a text it holds; another one would
                // leave the former choice standing.
                ComboBox1->setCurrentText(OwnershipText(row.Integer(QStringLiteral("vlastnik"))));
                ShowComboText(ComboBox5, row.Text(QStringLiteral("druhvozidla")));
                CheckBox12->setChecked(row.Flag(QStringLiteral("externi")));
                ShowComboText(ComboBox8, row.Text(QStringLiteral("dopravce")));
                CheckBox8->setChecked(row.Flag(QStringLiteral("prorozvoz")));
                CheckBox9->setChecked(row.Flag(QStringLiteral("knihajizd")));
                CheckBox5->setChecked(row.Flag(QStringLiteral("pocitatkm")));
                CheckBox6->setChecked(row.Flag(QStringLiteral("pocitatmh")));
                CheckBox7->setChecked(row.Flag(QStringLiteral("pocitatob")));
                // SaveCar has the same pairs of field and column. A number column added here must
                // be added there too, or it would be shown but never stored.
                const std::pair<QLineEdit*, const char*> numbers[] = {
                    {Edit28, "startkm"},  {Edit29, "startmh"},    {Edit8, "prumers"},
                    {Edit5, "ss1"},       {Edit6, "ss2"},         {Edit7, "ss3"},
                    {Edit9, "objemphm"},  {Edit4, "sida"},        {Edit10, "dazn"},
                    {Edit26, "zapo"},     {Edit27, "hapo"},       {Edit22, "zdvihobjem"},
                    {Edit23, "hmotnost"}, {Edit24, "pocnaprav"},  {Edit25, "povolzatnaprav"},
                    {Edit3, "nakladykm"}, {Edit31, "fakturacekm"}};
                for (const auto& [edit, column] : numbers)
                    edit->setText(FieldShown(row, column));
                // The column holds a thousand times the number on the page: a stored 3500000 is
                // shown as 3500, and SaveCar multiplies by 1000 again.
                Edit30->setText(vx::text::formatNumber(row.Number(QStringLiteral("nosnost")) / 1000));
                ShowComboText(ComboBox4, row.Text(QStringLiteral("druhpaliva")));
                CheckBox10->setChecked(row.Flag(QStringLiteral("skutecnacenaphm")));
                // The place must be set before the call, because ShowDeparturePlace reads it from
                // this field and not from the row.
                LoadedDeparturePlace = row.Text(QStringLiteral("obecod"));
                ShowDeparturePlace();
                // A null date gives an invalid day, which the date field ignores, so it stays on
                // the day set by ClearVehiclePage.
                DateTimePicker5->setDate(row.Field(QStringLiteral("stk")).toDateTime().date());
                DateTimePicker6->setDate(row.Field(QStringLiteral("emise")).toDateTime().date());
                LoadCarVolumes(row.Integer(QStringLiteral("klic")));
            });
    }
    // A new vehicle starts with the log-book switch on. This comes last because ClearVehiclePage
    // has just turned it off.
    if (Key == 0)
        CheckBox9->setChecked(true);
}

void TChildPutovky::SelectComboItem(QComboBox* Combo, const QString& Text)
{
    // The first item with exactly this text is chosen. Without a match the choice stays as it was,
    // so a caller that has to know compares the current text afterwards.
    for (int i = 0; i < Combo->count(); ++i)
        if (Combo->itemText(i) == Text) {
            Combo->setCurrentIndex(i);
            return;
        }
}

void TChildPutovky::DeparturePlacesFilled()
{
    // Once the list is filled, the place may be a regular item. Showing it again removes the
    // substitute item and picks the regular one.
    ShowDeparturePlace();
}

void TChildPutovky::ShowDeparturePlace()
{
    // Only items this method added carry the mark StoredPlaceRole. The walk goes from the end
    // because each removal moves the later items down: with A, B and a marked C, index 2 goes and
    // indexes 1 and 0 still mean B and A.
    for (int i = ComboBox6->count() - 1; i >= 0; --i)
        if (ComboBox6->itemData(i, StoredPlaceRole).toBool())
            ComboBox6->removeItem(i);
    // The first place is the default for a vehicle without a stored one; an empty list has no
    // choice at all.
    ComboBox6->setCurrentIndex(ComboBox6->count() > 0 ? 0 : -1);
    if (LoadedDeparturePlace.isEmpty())
        return;
    SelectComboItem(ComboBox6, LoadedDeparturePlace);
    // SelectComboItem reports nothing, so the text tells whether the place was found.
    if (ComboBox6->currentText() == LoadedDeparturePlace)
        return;
    // A stored place the list does not hold (another atlas, or the list not filled yet) is
    // kept as an item of its own, so that a save does not replace it.
    ComboBox6->addItem(LoadedDeparturePlace);
    ComboBox6->setItemData(ComboBox6->count() - 1, true, StoredPlaceRole);
    ComboBox6->setCurrentIndex(ComboBox6->count() - 1);
}

// ---------------------------------------------------------------------------------------------
// Saving

int TChildPutovky::SaveCar(int Key, const QString&)
{
    // Lengths are checked before the transaction starts, so a text that is too long stops the save
    // with nothing written. The names are the captions on the page, for the message. The departure
    // place is given a limit of 100 of its own, the other fields use the default one.
    const QString tooLong = TooLongText({{QStringLiteral("SPZ"), Edit1->text()},
                                         {QStringLiteral("Tov. značka"), Edit2->text()},
                                         {QStringLiteral("Řidič"), ComboBox7->currentText()},
                                         {QStringLiteral("Druh vozidla"), ComboBox5->currentText()},
                                         {QStringLiteral("Externí dopravce"), ComboBox8->currentText()},
                                         {QStringLiteral("Palivo"), ComboBox4->currentText()},
                                         {QStringLiteral("Místo výjezdu"), ComboBox6->currentText(), 100}});
    if (!tooLong.isEmpty()) {
        ShowSaveError(this, tooLong);
        return -1;
    }

    // Every number field by the number rule; the corrected texts stay in the fields.
    const std::pair<QLineEdit*, const char*> numberFields[] = {
        {Edit28, "startkm"},    {Edit29, "startmh"},   {Edit8, "prumers"},         {Edit5, "ss1"},
        {Edit6, "ss2"},         {Edit7, "ss3"},        {Edit9, "objemphm"},        {Edit4, "sida"},
        {Edit10, "dazn"},       {Edit26, "zapo"},      {Edit27, "hapo"},           {Edit22, "zdvihobjem"},
        {Edit23, "hmotnost"},   {Edit24, "pocnaprav"}, {Edit25, "povolzatnaprav"}, {Edit3, "nakladykm"},
        {Edit31, "fakturacekm"}};
    TFieldValues values = {
        {QStringLiteral("spz"), Edit1->text()},
        {QStringLiteral("name"), Edit2->text()},
        {QStringLiteral("driver"), ComboBox7->currentText()},
        {QStringLiteral("vlastnik"), OwnershipValue(ComboBox1->currentText())},
        {QStringLiteral("druhvozidla"), ComboBox5->currentText()},
        {QStringLiteral("externi"), SwitchValue(CheckBox12->isChecked())},
        {QStringLiteral("dopravce"), ComboBox8->currentText()},
        {QStringLiteral("prorozvoz"), SwitchValue(CheckBox8->isChecked())},
        {QStringLiteral("knihajizd"), SwitchValue(CheckBox9->isChecked())},
        {QStringLiteral("pocitatkm"), SwitchValue(CheckBox5->isChecked())},
        {QStringLiteral("pocitatmh"), SwitchValue(CheckBox6->isChecked())},
        {QStringLiteral("pocitatob"), SwitchValue(CheckBox7->isChecked())},
        {QStringLiteral("druhpaliva"), ComboBox4->currentText()},
        {QStringLiteral("skutecnacenaphm"), SwitchValue(CheckBox10->isChecked())},
        {QStringLiteral("obecod"), ComboBox6->currentText()},
        {QStringLiteral("stk"), DateTimePicker5->date()},
        {QStringLiteral("emise"), DateTimePicker6->date()},
    };
    // NumberField may correct the text in the field while it reads the number, so what the user
    // sees afterwards is what was taken for the save.
    for (const auto& [edit, column] : numberFields)
        values.emplace_back(QString::fromLatin1(column), NumberField(edit));
    // The page's number is stored a thousandfold, the reverse of the division in LoadCar: 3500 on
    // the page becomes 3500000.
    values.emplace_back(QStringLiteral("nosnost"), NumberField(Edit30) * 1000);
    // Only the first row of the volume list counts here, with its unit in column 0 and its amount
    // in column 1. An empty list gives 0, and without the shell object the unit is taken as 1 cm3.
    int capacity = 0;
    if (QTreeWidgetItem* first = ListView4->topLevelItem(0)) {
        TInOutManager* io = InOut();
        capacity = VolumeCapacityCm3(io ? io->GetUnitVolumeCm3(first->text(0)) : 1, first->text(1));
    }
    values.emplace_back(QStringLiteral("nosobjem"), capacity);

    // The vehicle's row and its volume rows are written together or not at all.
    vx::engineui::TFirmTransaction transaction;
    // Without a transaction the two tables could not be kept in step, so nothing is attempted.
    if (!transaction.Started()) {
        ShowSaveError(this, transaction.Error);
        return -1;
    }
    // This is also the result. It stays 0 for a vehicle that has a row already and becomes the new
    // key after an insert; a negative result means that the save did not go through and the caller
    // must stop.
    int newKey = 0;
    // The row as read, for a save that fails after the vehicle's row went in.
    const TRecordAsRead asRead = CarAsRead;
    TRecordAsRead::TPost posted = TRecordAsRead::TPost::Failed;
    {
        // The inner block closes this dataset before the code below goes on, where LoadCar may
        // open another under the same name.
        TLookupDataSet row(QStringLiteral("Data1"), VehicleQuery, {{QStringLiteral("klic"), Key}});
        // A query that did not open counts as -1, to tell it from an opened one without rows.
        const int rows = row.Opened() ? RowCount(row.Name()) : -1;
        if (rows < 0)
            return -1;
        // A vehicle whose row is gone is not written again, nor are its volumes.
        if (Key != 0 && rows == 0)
            return 0;
        // The key decides the path: 0 inserts a row, and another key edits the existing one
        // through CarAsRead, which knows the values the page was loaded with. Both calls report
        // success as 1.
        const bool started = Key == 0 ? MainManager->DataVexlor->Insert(row.Name()) == 1
                                      : CarAsRead.Edit(row.Name(), Key) == 1;
        // Only the fields changed since the vehicle was read are written.
        if (!started || !SetFields(row.Name(), values))
            return -1;
        posted = CarAsRead.Post(row.Name());
        // The key of an inserted row has to be fetched while its dataset is still open. Without a
        // key the volume rows would belong to no vehicle, so the save is given up and CarAsRead
        // goes back to its state before the post.
        if (posted == TRecordAsRead::TPost::Saved && Key == 0) {
            newKey = InsertedKey(row.Name());
            if (newKey == 0) {
                CarAsRead = asRead;
                return -1;
            }
        }
    }
    if (posted == TRecordAsRead::TPost::Refused) {
        // Another user changed a field the user changed too: the vehicle as stored now, with
        // the user's other changes over it (the volume list as the user left it); a second save writes
        // them.
        std::vector<QTreeWidgetItem*> volumes;
        // takeTopLevelItem hands the items over to this code. Left in the tree, they would be
        // deleted when LoadCar clears the page.
        while (ListView4->topLevelItemCount() > 0)
            volumes.push_back(ListView4->takeTopLevelItem(0));
        const auto volumesAsRead = VolumesAsRead;
        LoadCar(Key, QString());
        // LoadCar has just filled the list with the stored volumes. They are removed, or the
        // user's rows would stand beside them.
        ListView4->clear();
        for (QTreeWidgetItem* item : volumes)
            ListView4->addTopLevelItem(item);
        // LoadCar replaced this list as well. It belongs to the rows just put back, so it returns
        // with them.
        VolumesAsRead = volumesAsRead;
        // The page still holds changes that are not stored, although it was just loaded.
        VehicleChanged = true;
        CarAsRead.Tell(this);
        return -1;
    }
    if (posted == TRecordAsRead::TPost::Gone)
        return 0;
    if (posted != TRecordAsRead::TPost::Saved)
        return -1;
    QString refusal;
    // The volume rows refer to the vehicle by key, so they can be written only now that a new
    // vehicle has one.
    const TVolumeSave volumes = SaveCarVolumes(Key == 0 ? newKey : Key, refusal);
    // Commit is reached only when the volumes were saved. That also tells the two messages apart:
    // a refusal has its own text, while a result of Saved in this branch means that the commit
    // failed.
    if (volumes != TVolumeSave::Saved || !transaction.Commit()) {
        // Nothing of the save stays.
        CarAsRead = asRead;
        if (volumes == TVolumeSave::Refused)
            ShowSaveError(this, refusal);
        else if (volumes == TVolumeSave::Saved)
            ShowSaveError(this, transaction.Error);
        return -1;
    }
    return newKey;
}

void TChildPutovky::Uloit1Click(QObject*)
{
    QTreeWidgetItem* node = SelectedNode();
    const TNodeInfo info = NodeInfo(node);
    // Only an active vehicle or a new one is saved: the templates hold no vehicle, and the page
    // shows nothing of a person.
    if (!node || !info.HasKey || info.Parent != TGroup::Vehicles || info.IsTemplates())
        return;
    // Zero is a success here, since it is the result for a vehicle that already had its key. Only
    // a negative result leaves the node and the page untouched.
    const int newKey = SaveCar(info.Key, info.Caption);
    if (newKey < 0)
        return;
    node->setText(0, Edit1->text());
    // The node was made with the key 0. With the real key in it, the next save edits this row
    // instead of inserting a second one.
    if (info.Key == 0)
        node->setData(0, Qt::UserRole, newKey);
    const TNumberText consumption = NumberRule(Edit8->text());
    if (consumption.Text != Edit8->text())
        Edit8->setText(consumption.Text);
    // The vehicle is stored by now. The message only informs and takes nothing back.
    if (!HasConsumption(consumption.Text))
        vx::win::messageBox(this, ConsumptionMessage, vx::win::CaptionInformation,
                            vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    TreeView1Change(node);
    // Cleared after TreeView1Change, so that fields changed by that call do not leave the page
    // marked as changed.
    VehicleChanged = false;
    if (TInOutManager* io = InOut())
        io->SetStatusText(0, QStringLiteral("Vozidlo %1 bylo uloženo.").arg(Edit1->text()));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TChildPutovky::Vloitvozidlo1Click(QObject*)
{
    // The page is about to show another vehicle, so unsaved changes are settled first, and a
    // refusal there stops the command before a node is added.
    if (!VehiclesNode || !AskToSaveChanges())
        return;
    // The last argument is the key. With 0 the vehicle exists only in the tree until Uloit1Click
    // stores it and writes the new key into the node.
    QTreeWidgetItem* node = NewNode(NewVehicleCaption, 5, 0);
    VehiclesNode->addChild(node);
    SelectNode(node);
    // The defaults follow the selection of the node, so they stand over whatever that selection
    // shows on the page.
    Edit1->setText(NewVehicleCaption);
    // A new vehicle is the firm's until told otherwise, whatever vehicle was shown before.
    ComboBox1->setCurrentText(OwnershipText(0));
    CheckBox8->setChecked(false);
    CheckBox5->setChecked(true);
    ShowTab(TTab::Vehicle);
    // Set last, so the new vehicle counts as unsaved even if the user types nothing.
    VehicleChanged = true;
}

void TChildPutovky::Smazatvozidlo1Click(QObject*)
{
    // Retiring removes no data: RetireCar only sets a switch in the row, and Obnovitvozidlo1Click
    // can undo it.
    RegisterStep(TGroup::Vehicles, RetireQuestion, &TChildPutovky::RetireCar);
}

void TChildPutovky::Obnovitvozidlo1Click(QObject*)
{
    // The empty question makes RegisterStep go on without asking, as restoring can be undone by
    // retiring again.
    RegisterStep(TGroup::RetiredVehicles, {}, &TChildPutovky::RestoreCar);
}

void TChildPutovky::Smazatvozidlo2Click(QObject*)
{
    // The group restricts deletion to vehicles that were retired before; an active one must be
    // retired first.
    RegisterStep(TGroup::RetiredVehicles, DeleteVehicleQuestion, &TChildPutovky::DeleteCar);
}

void TChildPutovky::SetCarVyrazeno(int Key, bool Retired)
{
    // Both directions go through this one switch: true moves the vehicle to the retired ones,
    // false brings it back.
    WriteRowSwitch(QStringLiteral("cars"), Key, QStringLiteral("vyrazeno"), Retired);
}

void TChildPutovky::DeleteCar(int Key)
{
    // Only the vehicle's row goes: its trips, costs, volumes and constraints stay.
    DeleteKeyedRow(QStringLiteral("cars"), Key);
}

void TChildPutovky::RetireCar(int Key)
{
    SetCarVyrazeno(Key, true);
}

void TChildPutovky::RestoreCar(int Key)
{
    SetCarVyrazeno(Key, false);
}

void TChildPutovky::RebuildTree()
{
    FillVehicleTree();
    FillPersonTree();
}

void TChildPutovky::RegisterStep(TGroup Group, const QString& Question, void (TChildPutovky::*Step)(int))
{
    // The key is taken before the user is asked anything, so the step works on the node that was
    // selected when the command began.
    const TNodeInfo node = SelectedInfo();
    // The templates hold no row to change.
    if (!node.HasKey || node.IsTemplates())
        return;
    // The tree is built anew: the record shown is left.
    if (!AskToSaveChanges())
        return;
    // An empty question stands for a step that needs no consent.
    if (!Question.isEmpty() && !Confirm(this, Question))
        return;
    // A node of another group is left alone.
    if (node.Parent != Group)
        return;
    (this->*Step)(node.Key);
    // The step changed only the database. The new trees show the vehicle in its new group, or no
    // longer at all.
    RebuildTree();
}

void TChildPutovky::SpeedButton44Click()
{
    // A vehicle that was added but not saved still has the key 0, to which no constraint could be
    // tied.
    const TNodeInfo node = SelectedInfo();
    TInOutManager* io = InOut();
    // The constraints belong to a stored vehicle.
    if (!io || node.Parent != TGroup::Vehicles || !node.HasKey || node.Key == 0)
        return;
    io->ShowExtraConstraintsDialog(2, node.Key, {});
}

// ---------------------------------------------------------------------------------------------
// The person lists

namespace {

// Fills the editable combo with the nicknames of the persons the query gives that are not
// retired; the typed text stays and filling is no edit of the page.
void FillPersons(QComboBox* Combo, const QString& Query)
{
    // The block lasts until the end of the function, so neither the clearing nor the text put back
    // at the end counts as a change by the user.
    const QSignalBlocker quiet(Combo);
    // Clearing the combo also empties its edit line, so the text is kept aside.
    const QString typed = Combo->currentText();
    Combo->clear();
    TLookupDataSet persons(QStringLiteral("Data1"), Query);
    // If the query fails, the list stays empty, but the typed text still returns.
    if (persons.Opened())
        persons.ForEachRow([&] {
            if (!persons.Flag(QStringLiteral("smazan")))
                Combo->addItem(persons.Text(QStringLiteral("zkratka")));
        });
    ShowComboText(Combo, typed);
}

} // namespace

void TChildPutovky::FillDriverCombo(QComboBox* Combo)
{
    // Only persons whose ridic is -1 are offered, while the haulier list takes all of them.
    // FillPersons leaves out those marked smazan in both cases.
    FillPersons(Combo, QStringLiteral("select * from drivers where ridic = -1"));
}

void TChildPutovky::FillDopravceCombo(QComboBox* Combo)
{
    FillPersons(Combo, QStringLiteral("select * from drivers"));
}

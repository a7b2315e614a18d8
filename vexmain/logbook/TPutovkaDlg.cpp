/*
 * Builds and runs the modal waybill form, converting between an array of waybill texts and
 * numbered edit fields. Execute loads the texts, waits for the user and copies the controls back
 * once the run is confirmed. In between, two sets of handlers keep the figures consistent: leave
 * handlers clean up a field and derive differences, while change handlers pass a new quantity on
 * to its group's total and from there to the grand total. The fields themselves are the only
 * state, so each step reads its inputs from the field texts and writes its result as text. The
 * constructor must therefore fill in the starting values before it connects the handlers.
 */
#include "vexmain/logbook/TPutovkaDlg.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/logbook/dialogparts.h"
#include "vexmain/logbook/tripvalues.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "platform/win/DateEdit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vx::logbook;
namespace W = vx::logbook::waybill;

namespace {

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The window colour for a usable field, the button-face colour for one of a switched-off group.
void SetFieldColour(QLineEdit* edit, bool usable)
{
    QPalette palette = edit->palette();
    // Both colours come from the style's standard palette and not from the field, whose own
    // palette may still carry the colour of an earlier call. Switching a group off and on again
    // thus brings back the normal colour.
    const QColor colour = usable ? edit->style()->standardPalette().color(QPalette::Active, QPalette::Base)
                                 : edit->style()->standardPalette().color(QPalette::Active, QPalette::Button);
    // The disabled colour group has to be set too: the total fields stay disabled even in a usable
    // group, and would otherwise not take the colour chosen here.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    edit->setPalette(palette);
}

// The groups of the measure grid: accepted quantity, unit price and total.
constexpr int KmGroup[3] = {6, 7, 8};
constexpr int MhGroup[3] = {12, 13, 14};
// Volume and hours have no start and end readings, so their quantities are typed in directly and
// only these three fields exist for each.
constexpr int VolumeGroup[3] = {15, 16, 17};
constexpr int HoursGroup[3] = {21, 22, 23};

// The fields with a leave handler.
constexpr std::pair<int, void (TPutovkaDlg::*)()> Leaves[] = {
    {3, &TPutovkaDlg::Edit3Exit},   {4, &TPutovkaDlg::Edit4Exit},   {5, &TPutovkaDlg::Edit5Exit},
    {6, &TPutovkaDlg::Edit6Exit},   {7, &TPutovkaDlg::Edit7Exit},   {9, &TPutovkaDlg::Edit9Exit},
    {10, &TPutovkaDlg::Edit10Exit}, {11, &TPutovkaDlg::Edit11Exit}, {12, &TPutovkaDlg::Edit12Exit},
    {13, &TPutovkaDlg::Edit13Exit}, {15, &TPutovkaDlg::Edit15Exit}, {16, &TPutovkaDlg::Edit16Exit},
    {19, &TPutovkaDlg::Edit19Exit}, {20, &TPutovkaDlg::Edit20Exit}, {21, &TPutovkaDlg::Edit21Exit},
    {22, &TPutovkaDlg::Edit22Exit},
};

} // namespace

// Creates the controls, lays them out, sets the zeros and the tab order, and connects the handlers
// last. The numbers in Edit are used as field identifiers throughout the class, in the group
// arrays, the handler tables and the mappings in Execute, so renumbering a field means changing
// all of these together.
TPutovkaDlg::TPutovkaDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("PutovkaDlg"));
    setWindowTitle(QStringLiteral("Puťovka"));
    SetHelpContext(this, HelpTripDialog);
    setFixedSize(593, 373);

    for (int n = 1; n <= 25; ++n) {
        Edit[n] = new QLineEdit(this);
        Edit[n]->setObjectName(QStringLiteral("Edit%1").arg(n));
    }
    // The boxes are editable so that a name missing from the list can still be entered. NoInsert
    // keeps such a text from being added to the list when Enter is pressed.
    const auto combo = [this](const char* name) {
        auto* box = new TDropDownComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    ComboBox1 = combo("ComboBox1");
    ComboBox3 = combo("ComboBox3");
    ComboBox4 = combo("ComboBox4");
    ComboBox5 = combo("ComboBox5");
    DateTimePicker1 = new vx::win::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    DateTimePicker1->setCalendarPopup(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    layout->addWidget(HeadingBand(this, QStringLiteral("Zadejte informace o jízdě")));

    // Upper area: three columns of a label and a control.
    auto* upper = new QGridLayout;
    upper->setContentsMargins(8, 0, 8, 0);
    upper->setVerticalSpacing(3);
    // Each logical column takes two grid columns, the caption in the even one and the control in
    // the odd one: column 2 uses grid columns 4 and 5. The fuel row below is added by hand at the
    // same positions because it holds a layout of two fields, not one control.
    const auto place = [&](int row, int column, const QString& caption, QWidget* control) {
        upper->addWidget(new QLabel(caption, this), row, column * 2);
        upper->addWidget(control, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("Den"), DateTimePicker1);
    place(1, 0, QStringLiteral("Číslo"), Edit[1]);
    place(2, 0, QStringLiteral("SPZ"), Edit[2]);
    Edit[2]->setEnabled(false);
    place(0, 1, QStringLiteral("Přípoj. voz."), ComboBox5);
    place(1, 1, QStringLiteral("Řidič I."), ComboBox1);
    place(2, 1, QStringLiteral("Řidič II."), ComboBox4);
    place(0, 2, QStringLiteral("Zákazník"), ComboBox3);
    auto* fuel = new QHBoxLayout;
    fuel->setSpacing(3);
    fuel->addWidget(Edit[19], 1);
    fuel->addWidget(new QLabel(QStringLiteral("l"), this));
    fuel->addWidget(Edit[20], 1);
    fuel->addWidget(new QLabel(QStringLiteral("Kč"), this));
    upper->addWidget(new QLabel(QStringLiteral("Tankováno"), this), 1, 4);
    upper->addLayout(fuel, 1, 5);
    place(2, 2, QStringLiteral("Místo tankování"), Edit[25]);
    for (int column : {1, 3, 5})
        upper->setColumnStretch(column, 1);
    layout->addLayout(upper);

    // The measure grid.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 4, 8, 0);
    grid->setVerticalSpacing(2);
    const QString headings[4] = {QStringLiteral("km"), QStringLiteral("motohodiny"), QStringLiteral("objem"),
                                 QStringLiteral("hodiny")};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(BoldLabel(headings[c], this), 0, 1 + c * 2);
    const QString rows[6] = {QStringLiteral("Počáteční stav"),   QStringLiteral("Konečný stav"),
                             QStringLiteral("Rozdíl"),           QStringLiteral("Uznáno"),
                             QStringLiteral("Cena za jednotku"), QStringLiteral("Celkem")};
    for (int r = 0; r < 6; ++r)
        grid->addWidget(new QLabel(rows[r], this), 1 + r, 0);
    // Grid row 0 holds the headings and grid column 0 the row captions, hence the offsets. Each
    // measure takes a field column and a unit column: cell(16, 4, 2, kc) puts Edit16 at row 5,
    // column 5 and its unit at column 6.
    const auto cell = [&](int field, int row, int column, const QString& unit) {
        grid->addWidget(Edit[field], 1 + row, 1 + column * 2);
        grid->addWidget(new QLabel(unit, this), 1 + row, 2 + column * 2);
    };
    const QString kc = QStringLiteral("Kč");
    for (int r = 0; r < 6; ++r) {
        cell(3 + r, r, 0, r < 4 ? QStringLiteral("km") : kc);
        cell(9 + r, r, 1, r < 4 ? QStringLiteral("Mh") : kc);
    }
    cell(15, 3, 2, QString());
    cell(16, 4, 2, kc);
    cell(17, 5, 2, kc);
    cell(21, 3, 3, QStringLiteral("hod"));
    cell(22, 4, 3, kc);
    cell(23, 5, 3, kc);
    // The four group totals and the grand total are calculated, so the user cannot type in them;
    // the code still writes them with setText, which works on a disabled field.
    for (int field : {8, 14, 17, 23, 18})
        Edit[field]->setEnabled(false);
    for (int column : {1, 3, 5, 7})
        grid->setColumnStretch(column, 1);
    layout->addLayout(grid);

    // Lower area and buttons.
    auto* lower = new QGridLayout;
    lower->setContentsMargins(8, 4, 8, 0);
    lower->addWidget(new QLabel(QStringLiteral("Poznámka"), this), 0, 0);
    lower->addWidget(Edit[24], 0, 1, 1, 4);
    lower->addWidget(BoldLabel(QStringLiteral("Fakturovat celkem"), this), 1, 0);
    lower->addWidget(Edit[18], 1, 1);
    lower->addWidget(new QLabel(kc, this), 1, 2);
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    lower->addWidget(Button2, 1, 3);
    lower->addWidget(Button1, 1, 4);
    lower->setColumnStretch(1, 1);
    layout->addLayout(lower);
    layout->addStretch(1);

    // No change handler is connected yet, so these zeros start no calculation. The range also
    // covers the two fuel fields, 19 and 20.
    for (int field = 3; field <= 23; ++field)
        Edit[field]->setText(QStringLiteral("0"));
    Edit[18]->setText(QStringLiteral("0"));

    // The focus chain is built from neighbouring pairs, so a control's place in this array is its
    // place in the Tab sequence. Disabled fields are listed as well; Tab passes over them while
    // they are disabled.
    QWidget* order[] = {DateTimePicker1, Edit[1],  Edit[2],  ComboBox5, ComboBox1, ComboBox4, ComboBox3,
                        Edit[19],        Edit[20], Edit[25], Edit[3],   Edit[4],   Edit[5],   Edit[6],
                        Edit[7],         Edit[8],  Edit[9],  Edit[10],  Edit[11],  Edit[12],  Edit[13],
                        Edit[14],        Edit[15], Edit[16], Edit[17],  Edit[21],  Edit[22],  Edit[23],
                        Edit[18],        Edit[24], Button2,  Button1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    FirstFocus = DateTimePicker1;
    connect(Button2, &QPushButton::clicked, this, &TPutovkaDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TPutovkaDlg::Button1Click);
    ComboBox1->OnDropDown = [this] { ComboBox1DropDown(); };
    ComboBox3->OnDropDown = [this] { ComboBox3DropDown(); };
    ComboBox4->OnDropDown = [this] { ComboBox4DropDown(); };
    ComboBox5->OnDropDown = [this] { ComboBox5DropDown(); };

    // The init-capture copies the handler pointer, since a structured binding cannot be captured
    // directly before C++20. Closing is tested when the field is left, not when the watch is
    // created, so from the moment it is set a loss of focus no longer rewrites fields.
    for (const auto& [field, handler] : Leaves)
        new TLeaveWatch(Edit[field], [this, handler = handler] {
            if (!Closing)
                (this->*handler)();
        });
    // textChanged is also emitted for setText, unlike textEdited, and the whole chain from
    // quantity to total to grand total depends on that. The prices 7, 13, 16 and 22 are not in the
    // table: a new price reaches the total only through its leave handler.
    const std::pair<int, void (TPutovkaDlg::*)()> changes[] = {
        {6, &TPutovkaDlg::Edit6Change},   {12, &TPutovkaDlg::Edit12Change}, {15, &TPutovkaDlg::Edit15Change},
        {21, &TPutovkaDlg::Edit21Change}, {8, &TPutovkaDlg::Edit8Change},   {14, &TPutovkaDlg::Edit14Change},
        {17, &TPutovkaDlg::Edit17Change}, {23, &TPutovkaDlg::Edit23Change}, {18, &TPutovkaDlg::Edit18Change},
    };
    for (const auto& [field, handler] : changes)
        connect(Edit[field], &QLineEdit::textChanged, this, handler);
}

TPutovkaDlg::~TPutovkaDlg() = default;

QString TPutovkaDlg::FormatAmount(const QString& Text)
{
    return AmountText(Text);
}

// For each group the colour range ends one field later than the enabling range, because the last
// field is the total, which stays disabled. With Km on, fields 3 to 8 get the window colour but
// only 3 to 7 become editable. The hours group, 21 to 23, has no switch and is not touched. No
// values change here, so the figures of a switched-off group still count in the grand total and
// are returned.
void TPutovkaDlg::EnableGroups(bool Km, bool EngineHours, bool Volume)
{
    const auto apply = [this](int first, int lastColoured, int lastEnabled, bool on) {
        for (int field = first; field <= lastColoured; ++field) {
            SetFieldColour(Edit[field], on);
            if (field <= lastEnabled)
                Edit[field]->setEnabled(on);
        }
    };
    apply(3, 8, 7, Km);
    apply(9, 14, 13, EngineHours);
    apply(15, 17, 16, Volume);
}

bool TPutovkaDlg::Execute(TWaybillArgs& Args)
{
    EnableGroups(Args.Km, Args.EngineHours, Args.Volume);
    const auto& t = Args.Texts;
    // Each stored total is set after its quantity and price, the grand total last, so the dialog
    // opens with the stored totals even where they differ from what it would compute.
    const std::pair<int, int> filled[] = {
        {3, W::StartKm},         {4, W::EndKm},        {5, W::DifferenceKm}, {6, W::AcceptedKm},
        {7, W::PriceKm},         {8, W::TotalKm},      {9, W::StartMh},      {10, W::EndMh},
        {11, W::DifferenceMh},   {12, W::AcceptedMh},  {13, W::PriceMh},     {14, W::TotalMh},
        {15, W::AcceptedVolume}, {16, W::PriceVolume}, {17, W::TotalVolume}, {21, W::AcceptedHours},
        {22, W::PriceHour},      {23, W::TotalHours},  {18, W::GrandTotal},  {1, W::Number},
        {2, W::Plate},           {24, W::Note},
    };
    // Example: accepted 100, price 5, stored total 450. Setting field 6 calculates a total with
    // whatever price the field held before, setting field 7 calculates nothing, and setting field
    // 8 then puts 450 in place. A new total field must be added to this test as well, or its text
    // is shown without amount formatting.
    for (const auto& [field, text] : filled) {
        const bool total = field == 8 || field == 14 || field == 17 || field == 23 || field == 18;
        Edit[field]->setText(total ? FormatAmount(t[text]) : t[text]);
    }
    ComboBox5->setEditText(t[W::AttachedVehicle]);
    ComboBox1->setEditText(t[W::Driver1]);
    ComboBox4->setEditText(t[W::Driver2]);
    ComboBox3->setEditText(t[W::Customer]);
    // A waybill without a valid day opens with today's date.
    DateTimePicker1->setDate(Args.Day.date().isValid() ? Args.Day.date() : QDate::currentDate());
    // These fields have no change handlers, so they can be filled after the totals without
    // disturbing them.
    Edit[19]->setText(t[W::FuelLitres]);
    Edit[20]->setText(t[W::FuelAmount]);
    Edit[25]->setText(t[W::RefuellingPlace]);

    if (!RunModal())
        return false;
    const std::pair<int, int> returned[] = {
        {3, W::StartKm},          {4, W::EndKm},        {5, W::DifferenceKm}, {6, W::AcceptedKm},
        {7, W::PriceKm},          {8, W::TotalKm},      {9, W::StartMh},      {10, W::EndMh},
        {11, W::DifferenceMh},    {12, W::AcceptedMh},  {13, W::PriceMh},     {14, W::TotalMh},
        {15, W::AcceptedVolume},  {16, W::PriceVolume}, {17, W::TotalVolume}, {18, W::GrandTotal},
        {1, W::Number},           {2, W::Plate},        {19, W::FuelLitres},  {20, W::FuelAmount},
        {21, W::AcceptedHours},   {22, W::PriceHour},   {23, W::TotalHours},  {24, W::Note},
        {25, W::RefuellingPlace},
    };
    // The plate goes back as well, although its field is disabled and the user cannot have changed
    // it.
    for (const auto& [field, text] : returned)
        Args.Texts[text] = Edit[field]->text();
    Args.Texts[W::Driver1] = ComboBox1->currentText();
    Args.Texts[W::Driver2] = ComboBox4->currentText();
    Args.Texts[W::Customer] = ComboBox3->currentText();
    Args.Texts[W::AttachedVehicle] = ComboBox5->currentText();
    // Only the date is edited, so any time of day that came in with Args.Day is replaced by
    // midnight.
    Args.Day = QDateTime(DateTimePicker1->date(), QTime(0, 0));
    return true;
}

void TPutovkaDlg::Button2Click()
{
    // "Ok" by the Enter key leaves the field with the caret without its leave handler: the
    // normalisation and recalculation due there run first, so the totals match what is shown.
    LeavePending();
    Confirm();
}

// Calls the handler directly and so does not depend on the Closing test of the leave watches; it
// has to run before Confirm. If the focus is already on a button or on a field without a leave
// handler, nothing matches and nothing is recalculated.
void TPutovkaDlg::LeavePending()
{
    QWidget* focused = focusWidget();
    for (const auto& [field, handler] : Leaves)
        if (focused == Edit[field])
            (this->*handler)();
}

// The list is filled when it is opened, not when the dialog is built. Without a controller nothing
// is added, and the box can still be used by typing.
void TPutovkaDlg::ComboBox1DropDown()
{
    vx::engineui::FillKeepingText(ComboBox1, [](QComboBox* box) {
        if (TInOutManager* controller = Controller())
            controller->FillDriversCombo(box);
    });
}

void TPutovkaDlg::ComboBox3DropDown()
{
    vx::engineui::FillKeepingText(ComboBox3, [](QComboBox* box) {
        if (TInOutManager* controller = Controller())
            controller->FillCustomersCombo(box);
    });
}

void TPutovkaDlg::ComboBox4DropDown()
{
    // The drivers, then the crew members.
    vx::engineui::FillKeepingText(ComboBox4, [](QComboBox* box) {
        if (TInOutManager* controller = Controller()) {
            controller->FillDriversCombo(box);
            controller->FillCrewCombo(box);
        }
    });
}

void TPutovkaDlg::ComboBox5DropDown()
{
    vx::engineui::FillKeepingText(ComboBox5, [](QComboBox* box) {
        if (TInOutManager* controller = Controller())
            controller->FillCarsCombo(box);
    });
}

// For example "12.5" becomes "12,5" and the result is true. A rejected text is cleared, which
// emits textChanged, so for an accepted quantity its change handler runs before this returns.
// Callers use the result to decide whether to go on calculating.
bool TPutovkaDlg::NormaliseNumber(int Field)
{
    QLineEdit* edit = Edit[size_t(Field)];
    WriteText(edit, CommaText(edit->text()));
    if (IsDecimalText(edit->text()))
        return true;
    edit->clear();
    return false;
}

// With readings 1200 and 1350 and a price of 5, the difference 150 goes into both target fields;
// the change of the accepted quantity then makes the total 750, and that change renews the grand
// total. Each completed run overwrites an accepted quantity that was corrected by hand.
void TPutovkaDlg::ReadingLeft(int Field, int Start, int End, int Difference, int Accepted)
{
    if (!NormaliseNumber(Field))
        return;
    double start = 0, end = 0;
    // Only the field being left was normalised; the other reading is taken as it stands. If either
    // cannot be read, the earlier difference and accepted quantity remain.
    if (!ReadNumber(Edit[size_t(Start)]->text(), start) || !ReadNumber(Edit[size_t(End)]->text(), end))
        return;
    // The accepted quantity follows the difference; its change handler updates the total.
    const QString difference = DifferenceText(start, end);
    Edit[size_t(Difference)]->setText(difference);
    // If the field already holds this very text, setText emits no signal and the total keeps its
    // present value.
    Edit[size_t(Accepted)]->setText(difference);
}

// For a price this is the only way into the total. For a quantity it repeats what the change
// handler did while typing, so a stored total that differs from quantity times price is replaced
// here even if the quantity was not edited.
void TPutovkaDlg::QuantityOrPriceLeft(int Field, const int (&Group)[3])
{
    if (NormaliseNumber(Field))
        UpdateTotal(Group);
}

// While either factor is not a number, for instance halfway through typing, the last total stays
// in place.
void TPutovkaDlg::UpdateTotal(const int (&Group)[3])
{
    const QString quantity = Edit[size_t(Group[0])]->text();
    const QString price = Edit[size_t(Group[1])]->text();
    if (IsDecimalText(quantity) && IsDecimalText(price))
        Edit[size_t(Group[2])]->setText(ProductAmountText(quantity, price));
}

// Adds up the group totals as shown, not the quantities and prices, so a stored total that differs
// from its product enters the sum unchanged.
void TPutovkaDlg::UpdateGrandTotal()
{
    QStringList totals;
    for (int field : {8, 14, 17, 23})
        totals << Edit[size_t(field)]->text();
    Edit[18]->setText(SumAmountText(totals));
}

// Unlike NormaliseNumber this leaves an accepted number exactly as typed. No total depends on the
// fuel fields, so nothing is recalculated.
void TPutovkaDlg::FuelLeft(int Field)
{
    if (!IsDecimalText(Edit[size_t(Field)]->text()))
        Edit[size_t(Field)]->clear();
}

// Leave handlers.

void TPutovkaDlg::Edit3Exit()
{
    ReadingLeft(3, 3, 4, 5, 6);
}

// Passes the same group as the start reading; only the field to be normalised differs.
void TPutovkaDlg::Edit4Exit()
{
    ReadingLeft(4, 3, 4, 5, 6);
}

void TPutovkaDlg::Edit5Exit()
{
    // A difference changed by hand leaves "Uznáno" alone.
    NormaliseNumber(5);
}

void TPutovkaDlg::Edit6Exit()
{
    QuantityOrPriceLeft(6, KmGroup);
}

void TPutovkaDlg::Edit7Exit()
{
    QuantityOrPriceLeft(7, KmGroup);
}

// The engine-hours fields lie six above their km counterparts: 9 and 10 are the readings, 11 the
// difference, 12 the accepted quantity.
void TPutovkaDlg::Edit9Exit()
{
    ReadingLeft(9, 9, 10, 11, 12);
}

void TPutovkaDlg::Edit10Exit()
{
    ReadingLeft(10, 9, 10, 11, 12);
}

// As with the km difference, a value typed here is not carried into field 12, and it lasts only
// until a reading is next left with both readings valid.
void TPutovkaDlg::Edit11Exit()
{
    NormaliseNumber(11);
}

void TPutovkaDlg::Edit12Exit()
{
    QuantityOrPriceLeft(12, MhGroup);
}

void TPutovkaDlg::Edit13Exit()
{
    QuantityOrPriceLeft(13, MhGroup);
}

void TPutovkaDlg::Edit15Exit()
{
    QuantityOrPriceLeft(15, VolumeGroup);
}

void TPutovkaDlg::Edit16Exit()
{
    QuantityOrPriceLeft(16, VolumeGroup);
}

void TPutovkaDlg::Edit19Exit()
{
    FuelLeft(19);
}

void TPutovkaDlg::Edit20Exit()
{
    FuelLeft(20);
}

void TPutovkaDlg::Edit21Exit()
{
    QuantityOrPriceLeft(21, HoursGroup);
}

void TPutovkaDlg::Edit22Exit()
{
    QuantityOrPriceLeft(22, HoursGroup);
}

// Change handlers.

void TPutovkaDlg::Edit6Change()
{
    UpdateTotal(KmGroup);
}

// Runs both while the user types and when ReadingLeft writes the accepted engine hours.
void TPutovkaDlg::Edit12Change()
{
    UpdateTotal(MhGroup);
}

void TPutovkaDlg::Edit15Change()
{
    UpdateTotal(VolumeGroup);
}

void TPutovkaDlg::Edit21Change()
{
    UpdateTotal(HoursGroup);
}

// Field 8 is disabled, so this is triggered by setText, either from UpdateTotal or while Execute
// loads the stored values.
void TPutovkaDlg::Edit8Change()
{
    UpdateGrandTotal();
}

void TPutovkaDlg::Edit14Change()
{
    UpdateGrandTotal();
}

void TPutovkaDlg::Edit17Change()
{
    UpdateGrandTotal();
}

void TPutovkaDlg::Edit23Change()
{
    UpdateGrandTotal();
}

// FormatAmount passes on a text that is no number, so a stored grand total of that kind is emptied
// here. The clear() emits textChanged and enters this handler again, but clearing an empty field
// emits nothing, which ends the recursion.
void TPutovkaDlg::Edit18Change()
{
    if (!IsDecimalText(Edit[18]->text()))
        Edit[18]->clear();
}

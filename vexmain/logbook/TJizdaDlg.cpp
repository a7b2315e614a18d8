/*
 * Edits one trip, or a trip template, and keeps its readings, difference and compensation in step
 * while the user types. Execute moves a TTripArgs into the controls and, after "Ok", back again.
 * Between the two, the change handlers drive the work: ReadingChanged derives the difference from
 * the two readings, a changed difference leads to ComputeCompensation, and a route matching a
 * template fills in other fields, which sets off the same chain. Three flags hold the chain back
 * where needed: Filling during the preset, FillingRoutes while the list is loaded and Closing for
 * the leave handler.
 */
#include "vexmain/logbook/TJizdaDlg.h"

#include "platform/win/DateEdit.h"
#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/logbook/dialogparts.h"
#include "vexmain/logbook/triprules.h"
#include "vexmain/logbook/tripvalues.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace vx::logbook;

namespace {

// The regular trips are read only while a firm is open.
bool FirmOpen()
{
    return MainManager && MainManager->DataVexlor->ConnectionExists(QStringLiteral("Con")) == 1;
}

// Both template queries in this file open under this one data set name.
const QString RouteDataSet = QStringLiteral("JizdaDlg");

} // namespace

TJizdaDlg::TJizdaDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("JizdaDlg"));
    setWindowTitle(QStringLiteral("Jízda"));
    SetHelpContext(this, HelpTripDialog);
    setFixedSize(497, 359);

    const auto edit = [this](const char* name, const QString& text = QString()) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto picker = [this](const char* name) {
        auto* p = new vx::win::DateEdit(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        p->setCalendarPopup(true);
        p->setMinimumWidth(98);
        return p;
    };
    const auto bold = [](QLabel* l) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
        return l;
    };

    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    Label1 = label("Label1", QStringLiteral("Datum"));
    Label2 = label("Label2", QStringLiteral("do"));
    Label20 = bold(label("Label20", QStringLiteral("0")));
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label20->setMinimumWidth(90);
    Label25 = label("Label25", QString());
    Label25->setWordWrap(true);
    Label25->setStyleSheet(QStringLiteral("color: #b00000"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Edit2 = edit("Edit2");
    Edit2->setEnabled(false);
    ComboBox2 = new TDropDownComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    Button3 = new QPushButton(QStringLiteral("..."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Výpočet vzdálenosti"));
    Button3->setAutoDefault(false);
    Button3->setFixedWidth(28);
    Edit3 = edit("Edit3");
    Label6 = label("Label6", QStringLiteral("Počátek km"));
    Label7 = label("Label7", QStringLiteral("Konec km"));
    Label8 = label("Label8", QStringLiteral("Rozdíl"));
    // The starting texts are set before the signals are connected, so no handler runs on a
    // half-built form.
    Edit4 = edit("Edit4", QStringLiteral("0"));
    Edit5 = edit("Edit5", QStringLiteral("0"));
    Edit6 = edit("Edit6", QStringLiteral("0"));
    CheckBox1 = new QCheckBox(QStringLiteral("Jízda s přívěsem"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit7 = edit("Edit7", QStringLiteral("15"));
    CheckBox2 = new QCheckBox(QStringLiteral("Soukromá jízda"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit8 = edit("Edit8");
    Edit1 = edit("Edit1");
    Label13 = label("Label13", QString());
    Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit10 = edit("Edit10");
    Edit9 = edit("Edit9");
    Label22 = label("Label22", QString());
    Label23 = label("Label23", QString());
    Label24 = label("Label24", QString());
    // These labels are storage and are not shown: Label22 carries Nahrada through to the result
    // unchanged, Label23 holds the consumption and Label24 the price source that
    // ComputeCompensation reads.
    for (QLabel* hidden : {Label22, Label23, Label24})
        hidden->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(HeadingBand(this, QStringLiteral("Zadejte informace o jízdě")));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 4, 10, 0);
    grid->setVerticalSpacing(4);
    // Left part: columns 0 (captions) and 1 (controls); right part: columns 2 to 5.
    auto* dates = new QHBoxLayout;
    dates->setSpacing(6);
    dates->addWidget(DateTimePicker1);
    dates->addWidget(Label2);
    dates->addWidget(DateTimePicker2);
    grid->addWidget(Label1, 0, 0);
    dates->addStretch(1);
    grid->addLayout(dates, 0, 1, 1, 2);
    auto* compensation = new QHBoxLayout;
    compensation->addWidget(label("Label19", QStringLiteral("Náhrada")));
    compensation->addWidget(Label20, 1);
    compensation->addSpacing(4);
    compensation->addWidget(bold(label("Label21", QStringLiteral("Kč"))));
    grid->addLayout(compensation, 0, 3, 1, 3);
    grid->addWidget(Label25, 1, 2, 2, 4, Qt::AlignTop);
    grid->addWidget(label("Label3", QStringLiteral("Řidič")), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(label("Label4", QStringLiteral("Vozidlo")), 2, 0);
    grid->addWidget(Edit2, 2, 1);
    auto* route = new QHBoxLayout;
    route->addWidget(ComboBox2, 1);
    route->addWidget(Button3);
    grid->addWidget(label("Label5", QStringLiteral("Trasa")), 3, 0);
    grid->addLayout(route, 3, 1, 1, 5);
    grid->addWidget(label("Label9", QStringLiteral("Účel")), 4, 0);
    grid->addWidget(Edit3, 4, 1, 1, 5);
    grid->addWidget(Label6, 5, 0);
    grid->addWidget(Edit4, 5, 1);
    grid->addWidget(CheckBox1, 5, 2, 1, 2);
    grid->addWidget(Edit7, 5, 4);
    grid->addWidget(label("Label10", QStringLiteral("%")), 5, 5);
    grid->addWidget(Label7, 6, 0);
    grid->addWidget(Edit5, 6, 1);
    grid->addWidget(CheckBox2, 6, 2, 1, 4);
    grid->addWidget(Label8, 7, 0);
    grid->addWidget(Edit6, 7, 1);
    grid->addWidget(label("Label11", QStringLiteral("Čerpáno")), 7, 2);
    grid->addWidget(Edit8, 7, 3);
    grid->addWidget(label("Label12", QStringLiteral("litrů")), 7, 4, 1, 2);
    grid->addWidget(label("Label14", QStringLiteral("Cena za 1 litr")), 8, 2);
    grid->addWidget(Edit1, 8, 3);
    grid->addWidget(label("Label15", QStringLiteral("Kč")), 8, 4, 1, 2);
    grid->addWidget(label("Label16", QStringLiteral("Vypočtena")), 9, 0);
    grid->addWidget(Label13, 9, 1);
    grid->addWidget(label("Label17", QStringLiteral("Místo")), 9, 2);
    grid->addWidget(Edit10, 9, 3);
    grid->addWidget(Edit9, 10, 3);
    grid->addWidget(label("Label18", QStringLiteral("Kč")), 10, 4, 1, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnMinimumWidth(4, 30);
    for (QLineEdit* right : {Edit8, Edit1, Edit10, Edit9})
        right->setMinimumWidth(90);
    Edit7->setMaximumWidth(50);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    QWidget* order[] = {Button2,   Button1, DateTimePicker1, DateTimePicker2, ComboBox1, Edit2,     ComboBox2,
                        Button3,   Edit3,   Edit4,           Edit5,           Edit6,     CheckBox1, Edit7,
                        CheckBox2, Edit8,   Edit1,           Edit10,          Edit9};
    // Links each widget to the one before it, so the array's order is the tab order, starting at
    // "Ok", which also gets the first focus.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    FirstFocus = Button2;
    connect(Button2, &QPushButton::clicked, this, &TJizdaDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TJizdaDlg::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TJizdaDlg::Button3Click);
    connect(Edit4, &QLineEdit::textChanged, this, &TJizdaDlg::Edit4Change);
    connect(Edit5, &QLineEdit::textChanged, this, &TJizdaDlg::Edit5Change);
    connect(Edit6, &QLineEdit::textChanged, this, &TJizdaDlg::Edit6Change);
    connect(Edit7, &QLineEdit::textChanged, this, &TJizdaDlg::Edit7Change);
    connect(Edit8, &QLineEdit::textChanged, this, &TJizdaDlg::Edit8Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TJizdaDlg::Edit1Change);
    connect(Edit9, &QLineEdit::textChanged, this, &TJizdaDlg::Edit9Change);
    // Both pickers share one handler; it tells which of them moved by comparing the first date
    // with FirstDay.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TJizdaDlg::DateTimePicker1Change);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TJizdaDlg::DateTimePicker1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TJizdaDlg::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TJizdaDlg::CheckBox2Click);
    connect(ComboBox2, &QComboBox::editTextChanged, this, &TJizdaDlg::ComboBox2Change);
    ComboBox2->OnDropDown = [this] { ComboBox2DropDown(); };
    // Leaving the end reading may raise it to the start. While the form is closing this is
    // skipped, so the readings are not rewritten on the way out.
    new TLeaveWatch(Edit5, [this] {
        if (!Closing)
            Edit5Exit();
    });
    FormCreate();
}

TJizdaDlg::~TJizdaDlg() = default;

void TJizdaDlg::FormCreate()
{
    if (TInOutManager* controller = Controller(); controller && FirmOpen())
        controller->FillDriversCombo(ComboBox1);
    // Filling the list may select its first driver; the selection and the text are cleared so that
    // no driver is suggested by accident.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

bool TJizdaDlg::IsNumber(const QString& Text)
{
    double value = 0;
    return ReadNumber(Text, value);
}

QString TJizdaDlg::TripDateText() const
{
    // The start date alone decides which day's mileage rate and fuel price are looked up; the end
    // date plays no part.
    return vx::text::formatDate(DateTimePicker1->date());
}

// Filling silences ComputeCompensation and the following of the end date, but not the reading
// handlers or the template lookup, so the order of the assignments below matters. When the dialog
// is not confirmed, Args stays as it was.
bool TJizdaDlg::Execute(TTripArgs& Args)
{
    VehicleKind = Args.VehicleKind;
    CompensationApplies = Args.CompensationApplies;
    // The compensation is worked out once all fields are set; the reading and template handlers
    // run as the fields are set, in this order, so that the values handed in are what shows.
    Filling = true;
    // Both readings start from zero, so a template length added by the route handler, or a reading
    // left from an earlier run, can't mix with the values set further on.
    Edit4->setText(QStringLiteral("0"));
    Edit5->setText(QStringLiteral("0"));
    // The route goes first: if it matches a template, the lookup overwrites purpose, fuel, driver
    // and other fields, and the assignments after it put the trip's own values back.
    ComboBox2->setEditText(Args.Route);
    Edit2->setText(Args.Plate);
    Edit3->setText(Args.Purpose);
    // Start, end, difference, in this order. With 100 and 150, setting the start lifts the end
    // from 0 to 100, setting the end then gives a difference of 50, and the stored difference is
    // written last so that it wins even if it is not 50.
    Edit4->setText(Args.StartKm);
    Edit5->setText(Args.EndKm);
    Edit6->setText(Args.DifferenceKm);
    Edit7->setText(QStringLiteral("15"));
    Edit8->setText(Args.FuelLitres);
    Edit9->setText(Args.FuelAmount);
    Edit10->setText(Args.RefuellingPlace);
    CheckBox1->setChecked(Args.WithTrailer);
    CheckBox2->setChecked(Args.PrivateTrip);
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(Args.Date.date().isValid() ? Args.Date.date() : today);
    // Without a valid end date the trip is taken as a one-day trip ending on its start date.
    DateTimePicker2->setDate(Args.DateTo.date().isValid() ? Args.DateTo.date() : DateTimePicker1->date());
    // Taken once both dates are in place; later moves of the first picker are measured from this
    // day.
    FirstDay = DateTimePicker1->date();
    ComboBox1->setEditText(Args.Driver);
    Edit7->setText(Args.TrailerPercentage);
    Edit1->setText(Args.PricePerLitre);
    Label22->setText(Args.Nahrada);
    Label20->setText(Args.Compensation);
    // Must be set before the computation below, which falls back on this amount when a rate or
    // price can't be found.
    StoredCompensation = Args.Compensation;
    Label23->setText(Args.Consumption);
    Label24->setText(Args.PriceSource);
    FuelKind = Args.FuelKind;
    // A template has no dates, and its readings serve as limits in kilometres. The hidden controls
    // keep their values and are still read back after "Ok".
    if (Args.TemplateMode) {
        for (QWidget* date : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(DateTimePicker1),
                              static_cast<QWidget*>(Label2), static_cast<QWidget*>(DateTimePicker2)})
            date->hide();
        Label6->setText(QStringLiteral("min. km"));
        Label7->setText(QStringLiteral("max. km"));
        Label8->hide();
        Edit6->hide();
    }
    Filling = false;
    // Worked out afresh from the current rate and price files, not the stored value.
    ComputeCompensation();
    if (!RunModal())
        return false;
    Args.Route = ComboBox2->currentText();
    Args.Plate = Edit2->text();
    Args.Purpose = Edit3->text();
    Args.StartKm = Edit4->text();
    Args.EndKm = Edit5->text();
    Args.DifferenceKm = Edit6->text();
    Args.FuelLitres = Edit8->text();
    Args.FuelAmount = Edit9->text();
    Args.RefuellingPlace = Edit10->text();
    Args.WithTrailer = CheckBox1->isChecked();
    Args.PrivateTrip = CheckBox2->isChecked();
    // The pickers hold dates only, so a time of day that came in with Args is replaced by
    // midnight.
    Args.Date = QDateTime(DateTimePicker1->date(), QTime(0, 0));
    Args.DateTo = QDateTime(DateTimePicker2->date(), QTime(0, 0));
    Args.Driver = ComboBox1->currentText();
    Args.TrailerPercentage = Edit7->text();
    Args.PricePerLitre = Edit1->text();
    Args.Compensation = Label20->text();
    Args.Nahrada = Label22->text();
    return true;
}

// Called by most of the change handlers, so it may run several times for one action; each run
// starts from the texts then in the fields and leaves either an amount or the stored amount with a
// note.
void TJizdaDlg::ComputeCompensation()
{
    if (Filling)
        return;
    // Cleared before the early return, so a note about a missing rate does not stay once the trip
    // is marked private.
    Label25->clear();
    if (CheckBox2->isChecked() || !CompensationApplies) {
        Label20->setText(QStringLiteral("0"));
        return;
    }
    // The fields read are shown as read, with the decimal comma.
    WriteText(Edit6, CommaText(Edit6->text()));
    TCompensationFacts facts;
    facts.Applies = CompensationApplies;
    facts.Km = Edit6->text();
    facts.Consumption = CommaText(Label23->text());
    facts.PriceSource = CommaText(Label24->text());
    // The typed price is tidied just when the price source is "0" or not a number. With another
    // number there, the text of Edit1 is left alone, though it is still passed on below.
    if (!IsNumber(facts.PriceSource) || facts.PriceSource == QStringLiteral("0"))
        WriteText(Edit1, CommaText(Edit1->text()));
    facts.PricePerLitre = Edit1->text();
    facts.WithTrailer = CheckBox1->isChecked();
    // The percentage is passed on either way, but rewritten only when the trailer is ticked.
    if (facts.WithTrailer)
        WriteText(Edit7, CommaText(Edit7->text()));
    facts.TrailerPercentage = Edit7->text();
    TInOutManager* controller = Controller();
    const QString day = TripDateText();
    const TCompensationResult result = TripCompensation(
        facts,
        [&]() {
            // Without a controller the answer is an empty value, the same as for a rate that was
            // not found.
            return controller ? controller->FindMileageRate(day, VehicleKind) : std::optional<double>();
        },
        [&]() { return controller ? controller->FindFuelPrice(day, FuelKind) : std::optional<double>(); });
    // An empty amount means that the calculation had no result, and Missing holds the text to show
    // for it.
    if (result.Amount.isEmpty())
        KeepStoredCompensation(result.Missing);
    else
        Label20->setText(result.Amount);
}

void TJizdaDlg::KeepStoredCompensation(const QString& Reason)
{
    // Without a rate or price the stored amount stays as it was; the note says why.
    Label25->setText(Reason);
    // This is the amount handed to Execute, not the last one computed. If "250" came in, "300" was
    // worked out and the date then moves to a day without a rate, "250" is shown again.
    Label20->setText(StoredCompensation);
}

// Brings end and difference into line with the start, depending on what happened. Setting a text
// here calls the change handlers again, so the branches that return early leave the rest to that
// inner call.
void TJizdaDlg::ReadingChanged(TReading Reading)
{
    WriteText(Edit4, CommaText(Edit4->text()));
    double start = 0;
    if (!ReadNumber(Edit4->text(), start)) {
        // An unreadable start becomes "0"; this change runs the handler anew with a valid start,
        // which then deals with the end and the difference.
        Edit4->setText(QStringLiteral("0"));
        return;
    }
    WriteText(Edit5, CommaText(Edit5->text()));
    double end = 0;
    if (!ReadNumber(Edit5->text(), end)) {
        // An end being cleared: it starts again from the start (or 0); the start stays as typed.
        Edit5->setText(Reading == TReading::StartChanged ? Edit4->text() : QStringLiteral("0"));
        return;
    }
    // A smaller end is tolerated while it is being typed. With start 100 and an end of 150, the
    // steps "1" and "15" show a difference of 0 and stay untouched, and "150" gives 50. Correcting
    // at once would make the number impossible to type.
    if (start > end && Reading == TReading::EndChanged) {
        Edit6->setText(QStringLiteral("0"));
        return;
    }
    if (start > end) {
        // Reached when the start was changed or the end was left: a start of 200 with an end of
        // 150 raises the end to 200 and the difference becomes 0.
        Edit5->setText(Edit4->text());
        end = start;
    }
    Edit6->setText(DifferenceText(start, end));
}

void TJizdaDlg::Edit4Change()
{
    ReadingChanged(TReading::StartChanged);
}

void TJizdaDlg::Edit5Change()
{
    ReadingChanged(TReading::EndChanged);
}

void TJizdaDlg::Edit5Exit()
{
    ReadingChanged(TReading::EndLeft);
}

void TJizdaDlg::Edit6Change()
{
    // The kilometres used for the compensation come from this field, so a difference typed by hand
    // counts as it stands and the readings do not follow it.
    ComputeCompensation();
}

void TJizdaDlg::Edit7Change()
{
    // A new trailer percentage changes the compensation at once.
    ComputeCompensation();
}

void TJizdaDlg::Edit8Change()
{
    ComputeCompensation();
}

void TJizdaDlg::Edit1Change()
{
    ComputeCompensation();
}

void TJizdaDlg::Edit9Change()
{
    ComputeCompensation();
}

void TJizdaDlg::DateTimePicker1Change()
{
    // "do" follows "Datum" while the user has not set it apart.
    if (!Filling && DateTimePicker1->date() != FirstDay) {
        const QDate to = TripDateTo(FirstDay, DateTimePicker2->date(), DateTimePicker1->date());
        // Updated before the second picker is set, because that change enters this handler again;
        // the inner call then finds the first date equal to FirstDay and goes straight to the
        // compensation.
        FirstDay = DateTimePicker1->date();
        if (to != DateTimePicker2->date())
            DateTimePicker2->setDate(to);
    }
    ComputeCompensation();
}

void TJizdaDlg::CheckBox1Click()
{
    ComputeCompensation();
}

void TJizdaDlg::CheckBox2Click()
{
    // Ticking the box sets the amount to "0" at once; clearing it works the amount out again from
    // the fields.
    ComputeCompensation();
}

void TJizdaDlg::Button3Click()
{
    TInOutManager* controller = Controller();
    if (!controller)
        return;
    QString route;
    const int km = controller->ShowDistanceCalculationDialog(route, QString(), QString());
    // A negative result means there is no distance to take over, and nothing in the form has
    // changed yet.
    if (km < 0)
        return;
    Label13->setText(QString::number(km));
    // A route already entered is kept. Filling an empty one runs the template lookup, which may
    // set the readings, so the difference is tested only after this.
    if (ComboBox2->currentText().isEmpty())
        ComboBox2->setEditText(route);
    // A difference other than "0" is kept; the calculated distance is then just shown in Label13
    // for comparison.
    if (Edit6->text() != QStringLiteral("0"))
        return;
    // The sum below is done in whole numbers, so a start that is not an integer is reported and
    // the end stays as it was.
    if (!IsIntegerText(Edit4->text())) {
        vx::win::messageBox(this, QStringLiteral("'%1' není platné celé číslo.").arg(Edit4->text()),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    // Setting the end also updates the difference: a start of 1200 and 85 km give an end of 1285.
    Edit5->setText(QString::number(Edit4->text().toLongLong() + km));
}

void TJizdaDlg::FillRouteTemplates()
{
    if (!FirmOpen())
        return;
    QStringList routes;
    {
        // Rows with idcar=0 are the route templates. The lookup lives only in this block, so it is
        // gone before the combo box is touched.
        TLookupDataSet data(RouteDataSet, QStringLiteral("select * from putovky where idcar=0"));
        data.ForEachRow([&] { routes << data.Text(QStringLiteral("trasa")); });
    }
    // Czech collation puts the accented letters where the user looks for them; routes that compare
    // equal keep the order of the query.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const QString& a, const QString& b) { return vx::text::czechCompare(a, b) < 0; });
    // Adding the first item would choose it; the text typed stays.
    FillingRoutes = true;
    const QString text = ComboBox2->currentText();
    ComboBox2->addItems(routes);
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(text);
    // Lowered only after the text is restored. Otherwise restoring it would look like a newly
    // entered route, and a matching template would overwrite what the user has filled in.
    FillingRoutes = false;
}

void TJizdaDlg::ComboBox2DropDown()
{
    // The templates are read at the first opening and then kept for the life of the form; an empty
    // result is queried again at the next opening.
    if (ComboBox2->count() == 0)
        FillRouteTemplates();
}

// Runs on every change of the text, thus on each keystroke, and acts once the whole text equals a
// template's route. Without a match the other fields keep what they hold.
void TJizdaDlg::ComboBox2Change()
{
    if (FillingRoutes || !FirmOpen())
        return;
    // The route goes in as a parameter, so quotes in the typed text can't break the query.
    TLookupDataSet data(RouteDataSet, QStringLiteral("select * from putovky where idcar=0 and trasa=:trasa"),
                        {{QStringLiteral("trasa"), ComboBox2->currentText()}});
    data.FirstRow([&] {
        Edit3->setText(data.Text(QStringLiteral("ucel")));
        Edit10->setText(data.Text(QStringLiteral("mistophm")));
        Edit8->setText(FieldText(data.Field(QStringLiteral("phml"))));
        Edit9->setText(FieldText(data.Field(QStringLiteral("phmkc"))));
        ComboBox1->setEditText(data.Text(QStringLiteral("driver")));
        const QString length = FieldText(data.Field(QStringLiteral("endkm")));
        // The template's endkm is used as a length and added to the start: 1200 and 85 give 1285.
        // If either is not a whole number, the end is left alone.
        if (IsIntegerText(length) && IsIntegerText(Edit4->text()))
            Edit5->setText(QString::number(Edit4->text().toLongLong() + length.toLongLong()));
        CheckBox1->setChecked(data.Integer(QStringLiteral("svozikem")) != 0);
        CheckBox2->setChecked(data.Integer(QStringLiteral("soukroma")) != 0);
        Edit7->setText(FieldText(data.Field(QStringLiteral("procentasvozikem"))));
    });
}

void TJizdaDlg::Button2Click()
{
    // "Ok" by the Enter key leaves the end reading without its leave handler: it runs first, and
    // the compensation is worked out from what is shown.
    if (focusWidget() == Edit5)
        Edit5Exit();
    // Needed even after the leave handler, which leads to a computation only if it changes the
    // difference. Confirm comes last, so Execute reads the final texts.
    ComputeCompensation();
    Confirm();
}

/*
 * Runs a modal dialog that offers the distinct values of one column of the GPS track, and turns
 * the pickers into day serials. Execute is the way in: it has FillTrips read the track into
 * ComboBox2, shows the form and, after a confirmed end, hands the choice back through its
 * arguments. FillTrips works on the registered data set itself, so it lifts the filter, moves the
 * cursor and then puts the filter on again. ContainsItem keeps repeats out of the list, and the
 * two button handlers end the dialog through the base form.
 */
#include "vexmain/logbook/TFilterGPSDlg.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/gpsrules.h"
#include "vexmain/logbook/gpstracks.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/DateEdit.h"
#include "platform/ado/Recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using vx::logbook::TrackHandle;

namespace {

// Days since 30.12.1899 with the time of day as the fraction.
double Serial(const QDate& Day, const QTime& Time)
{
    // A date before the base day gives a negative count. 1.1.2024 at 18:00 gives 45292 + 64800000
    // / 86400000 = 45292.75.
    const double days = double(QDate(1899, 12, 30).daysTo(Day));
    return days + Time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TFilterGPSDlg::TFilterGPSDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("FilterGPSDlg"));
    setWindowTitle(QStringLiteral("Filtrování jízd"));
    SetHelpContext(this, HelpLogBookGps);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->setMinimumWidth(160);
    const auto check = [this](const char* Name, const QString& Caption) {
        auto* box = new QCheckBox(Caption, this);
        box->setObjectName(QString::fromLatin1(Name));
        return box;
    };
    CheckBox1 = check("CheckBox1", QStringLiteral("Datum od"));
    CheckBox2 = check("CheckBox2", QStringLiteral("Datum do"));
    const auto date = [this](const char* Name) {
        auto* edit = new vx::win::DateEdit(this);
        edit->setDate(QDate::currentDate());
        edit->setObjectName(QString::fromLatin1(Name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        edit->setEnabled(false);
        return edit;
    };
    const auto time = [this](const char* Name) {
        auto* edit = new QTimeEdit(QTime::currentTime(), this);
        edit->setObjectName(QString::fromLatin1(Name));
        edit->setDisplayFormat(QStringLiteral("H:mm:ss"));
        edit->setEnabled(false);
        return edit;
    };
    DateTimePicker1 = date("DateTimePicker1");
    DateTimePicker2 = time("DateTimePicker2");
    DateTimePicker3 = date("DateTimePicker3");
    DateTimePicker4 = time("DateTimePicker4");
    // With both boxes disabled the user can't switch the pickers on, so Execute returns the date
    // and time they were given when the form was built.
    CheckBox1->setEnabled(false);
    CheckBox2->setEnabled(false);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Jízda"), this), 0, 0);
    grid->addWidget(ComboBox2, 0, 1, 1, 2);
    grid->addWidget(CheckBox1, 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(DateTimePicker2, 1, 2);
    grid->addWidget(CheckBox2, 2, 0);
    grid->addWidget(DateTimePicker3, 2, 1);
    grid->addWidget(DateTimePicker4, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The size is taken from the filled layout, so this has to come after the last widget is
    // added.
    setFixedSize(sizeHint());
    FirstFocus = ComboBox2;

    connect(CheckBox1, &QCheckBox::clicked, this, &TFilterGPSDlg::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFilterGPSDlg::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &TFilterGPSDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFilterGPSDlg::Button2Click);
}

TFilterGPSDlg::~TFilterGPSDlg() = default;

// Compares in upper case, so "Praha" and "PRAHA" count as one trip and the spelling met first
// stays in the list.
bool TFilterGPSDlg::ContainsItem(const QComboBox* List, const QString& Text)
{
    const QString wanted = Text.toUpper();
    for (int i = 0; i < List->count(); ++i)
        if (List->itemText(i).toUpper() == wanted)
            return true;
    return false;
}

// Without a manager or a registered track the list is left as it was. Otherwise it is rebuilt from
// the start, so repeated calls don't pile up entries.
void TFilterGPSDlg::FillTrips(const QString& Column)
{
    if (!MainManager || !MainManager->DataVexlor->DataSetExists(TrackHandle))
        return;
    // Every record counts, whatever filter is in force.
    MainManager->DataVexlor->SetDataSetProperty(TrackHandle, QStringLiteral("Filtered"), QStringLiteral("0"));
    ComboBox2->clear();
    ComboBox2->addItem(vx::logbook::GpsAllTripsText());
    vx::ado::Recordset* track = MainManager->DataVexlor->DataSetsList->GetDataSet(TrackHandle);
    // A missing or closed track, or an empty column name, gives -1: the walk is skipped and the
    // list holds just the entry for all trips.
    const int field = track && track->active() && !Column.isEmpty() ? track->fieldIndex(Column) : -1;
    if (field >= 0) {
        for (track->first(); !track->eof(); track->next()) {
            const QString trip = vx::logbook::GpsValueText(track->value(field));
            if (!ContainsItem(ComboBox2, trip))
                ComboBox2->addItem(trip);
        }
        // The walk ends past the last record, so the cursor is put back on the first one before
        // the filter returns.
        track->first();
    }
    // The filter is switched on whatever its state was before the call.
    MainManager->DataVexlor->SetDataSetProperty(TrackHandle, QStringLiteral("Filtered"), QStringLiteral("1"));
}

// Trip carries two meanings: the column name on entry and the chosen entry on return. When the
// dialog is not confirmed, none of the five arguments is changed.
bool TFilterGPSDlg::Execute(QString& Trip, double& DateFrom, double& DateTo, double& TimeFrom, double& TimeTo)
{
    FillTrips(Trip);
    // Adding the first item selects it, so the selection is cleared here; pressing "Ok" without a
    // choice then gives an empty Trip.
    ComboBox2->setCurrentIndex(-1);
    if (!RunModal())
        return false;
    Trip = ComboBox2->currentText();
    // Dates go out with midnight as whole numbers and times on the base day as pure fractions, so
    // the two can be added: 45292 and 0.75 make 45292.75.
    DateFrom = Serial(DateTimePicker1->date(), QTime(0, 0));
    TimeFrom = Serial(QDate(1899, 12, 30), DateTimePicker2->time());
    DateTo = Serial(DateTimePicker3->date(), QTime(0, 0));
    TimeTo = Serial(QDate(1899, 12, 30), DateTimePicker4->time());
    return true;
}

void TFilterGPSDlg::Button1Click()
{
    Confirm();
}

void TFilterGPSDlg::Button2Click()
{
    // The qualified name matters: this class has its own Button1Click, which confirms, and a plain
    // call would run that one and accept the dialog.
    TModalForm::Button1Click();
}

void TFilterGPSDlg::CheckBox1Click()
{
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
}

void TFilterGPSDlg::CheckBox2Click()
{
    DateTimePicker3->setEnabled(CheckBox2->isChecked());
}

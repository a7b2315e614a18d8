// The route panel: the tab "Nastavení" with the selected route's details and times, the stop
// list with the planned arrivals, the route's goods summary, the load gauge, and applying the
// panel's fields to the route.

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TownLoaderWidgets.h"
#include "vexmain/planning/plantexts.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMultiHash>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace vx::planning;
using namespace vx::win;

namespace {

// The window colour when enabled, the button-face colour when not.
void SetEnabledColour(QWidget* Control, bool Enable, const QPalette& Window)
{
    QPalette colours = Control->palette();
    // The colour comes from the passed window palette, not from the control's own. After one
    // disabling the control's own Base already holds the button colour, so reading it back could
    // not restore the enabled look.
    colours.setColor(QPalette::Base, Window.color(Enable ? QPalette::Base : QPalette::Button));
    Control->setPalette(colours);
}

QTime TimeOfDay(double Value)
{
    // The remainder of a negative value is negative in C++, so a day is added and the remainder
    // taken again. For example, -3600 seconds becomes 82800, which is 23:00. A value past midnight
    // wraps to the next day's clock time.
    return QTime(0, 0).addSecs(int(WholeSeconds(Value) % SecondsPerDay + SecondsPerDay) % int(SecondsPerDay));
}

double TimeValue(const QTime& Time)
{
    // The integer division drops any milliseconds, so the route keeps whole seconds, as the picker
    // displays them.
    return SecondsValue(Time.msecsSinceStartOfDay() / 1000);
}

// A text of whole units as thousandths (kilograms to grams, kilometres to metres): empty is 0;
// false when the text is no number of the kind or the result leaves the 32-bit range.
bool ReadThousandths(const QString& Text, bool Whole, int& Result)
{
    // Empty or blank text counts as a valid zero, so clearing a field and applying the panel
    // stores 0 in the route. On the false paths Result is left untouched, and Button1Click relies
    // on that to keep the old value.
    if (Text.trimmed().isEmpty()) {
        Result = 0;
        return true;
    }
    double value = 0;
    if (Whole) {
        if (!IsIntegerText(Text))
            return false;
        value = Text.toDouble() * 1000.0;
    } else {
        // A decimal dot is turned into a comma before the check, so "12.5" and "12,5" are both
        // read and give 12500.
        const QString comma = DotToDecimalComma(Text);
        if (!IsDecimalText(comma))
            return false;
        // Rounding is needed because a decimal times 1000 can land just below the whole number,
        // and the cast to int at the end would then cut off one unit.
        value = std::round(vx::text::parseNumber(comma) * 1000.0);
    }
    // The check must come before the cast, since converting a double outside the int range is
    // undefined. The limit of 2147483647 thousandths allows at most 2147483 whole units.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return false;
    Result = int(value);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab "Nastavení"

void TMDIChild::BuildRoutePanel()
{
    auto* panel = new QWidget(ScrollBox1);
    panel->setObjectName(QStringLiteral("RoutePanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Places a caption without moving the row counter, so callers that use it directly must
    // advance the row themselves. The line helper below does this once for each caption, field and
    // unit.
    const auto label = [&](const QString& text, int r, int column) {
        auto* l = new QLabel(text, panel);
        grid->addWidget(l, r, column);
        return l;
    };
    const auto edit = [&](const char* name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Each list has its own handler, passed as a member pointer and run when the user opens the
    // list. Filling is therefore put off until then, and building the panel needs no data.
    const auto combo = [&](const char* name, void (TMDIChild::*dropDown)(QObject*)) {
        auto* c = new TDropDownComboBox(panel);
        c->OnDropDown = [this, c, dropDown] { (this->*dropDown)(c); };
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        // Without this policy, pressing Enter on typed text would add it to the list as a new
        // item.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        // The width follows the minimum length set below and not the longest item, so a long place
        // name does not widen the whole panel.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        return c;
    };
    const auto line = [&](const QString& caption, QWidget* field, const QString& unit = {}) {
        label(caption, row, 0);
        grid->addWidget(field, row, 1);
        if (!unit.isEmpty())
            label(unit, row, 2);
        ++row;
    };

    Edit1 = edit("Edit1");
    line(QStringLiteral("Název"), Edit1);
    ComboBox1 = combo("ComboBox1", &TMDIChild::ComboBox1DropDown);
    line(QStringLiteral("Od"), ComboBox1);
    ComboBox2 = combo("ComboBox2", &TMDIChild::ComboBox2DropDown);
    line(QStringLiteral("Do"), ComboBox2);
    ComboBox4 = combo("ComboBox4", &TMDIChild::ComboBox4DropDown);
    line(QStringLiteral("Řidič"), ComboBox4);
    ComboBox3 = combo("ComboBox3", &TMDIChild::ComboBox3DropDown);
    ComboBox3->setToolTip(QStringLiteral("Vozidlo musí být urřeno k rozvozu v agendě Puťovky"));
    // The vehicle is chosen from the list or typed; the panel is not applied before "Uložit".
    connect(ComboBox3, &QComboBox::textActivated, this, [this] { ComboBox3Change(ComboBox3); });
    // Both signals come only from the user's own choice or typing. SetControlText raises neither,
    // so showing a route does not run ComboBox3Change, which would replace the route's stored
    // capacity and driver with those of the vehicle.
    connect(ComboBox3->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox3Change(ComboBox3); });
    // The combo and Button2 share one container widget because the line helper puts a single
    // widget into the field column.
    auto* vehicleRow = new QWidget(panel);
    auto* vehicleLayout = new QHBoxLayout(vehicleRow);
    vehicleLayout->setContentsMargins(0, 0, 0, 0);
    vehicleLayout->addWidget(ComboBox3, 1);
    Button2 = new QPushButton(QStringLiteral("..."), vehicleRow);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->hide();
    vehicleLayout->addWidget(Button2);
    line(QStringLiteral("Vozidlo"), vehicleRow);
    Edit11 = edit("Edit11");
    line(QStringLiteral("Nosnost"), Edit11, QStringLiteral("kg"));

    // This heading has no field beside it, so the row is advanced here and not by the line helper.
    label(QStringLiteral("Délka trasy"), row++, 0);
    Edit7 = edit("Edit7");
    line(QStringLiteral("vypočtena"), Edit7, QStringLiteral("km"));
    Edit9 = edit("Edit9");
    line(QStringLiteral("skutečná"), Edit9, QStringLiteral("km"));

    DateTimePicker1 = new QTimeEdit(panel);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
    line(QStringLiteral("čas výjezdu"), DateTimePicker1);
    // Unlike the vehicle signals, timeChanged is also raised when code sets a different time, so
    // the handler runs during ShowRoute and EnableRoutePanel as well as after the user's edits.
    connect(DateTimePicker1, &QTimeEdit::timeChanged, this,
            [this] { DateTimePicker1Change(DateTimePicker1); });
    Edit8 = edit("Edit8");
    line(QStringLiteral("čas jízdy"), Edit8);
    Edit3 = edit("Edit3");
    line(QStringLiteral("čas zdržení"), Edit3);
    Edit4 = edit("Edit4");
    line(QStringLiteral("čas celkem"), Edit4);
    Edit2 = edit("Edit2");
    line(QStringLiteral("čas příjezdu"), Edit2);
    for (QLineEdit* e : {Edit11, Edit7, Edit9, Edit8, Edit3, Edit4, Edit2})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton1->setToolTip(QStringLiteral("Uloží nastavení trasy."));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    buttons->addWidget(SpeedButton1);
    Button1 = new QPushButton(QStringLiteral("Použít"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    // The button stays hidden, but its handler does the applying for the others too:
    // SpeedButton1Click and SpeedButton4Click both forward to Button1Click.
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 3);
    // The empty row after the buttons takes all spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // The scroll area takes ownership of the panel here. It is handed over last, once its layout
    // is complete, because a layout set later would leave the panel unsized.
    ScrollBox1->setWidget(panel);
}

// The control's real class decides how the text is set. A control that is none of the three kinds
// is passed over silently.
void TMDIChild::SetControlText(QWidget* Control, const QString& Text)
{
    if (auto* e = qobject_cast<QLineEdit*>(Control))
        e->setText(Text);
    else if (auto* c = qobject_cast<QComboBox*>(Control)) {
        // Only the edit field changes, so a stored text that is not in the list, or whose list has
        // not been filled yet, can still be shown.
        c->setEditText(Text);
        // Long place labels show their beginning.
        if (c->lineEdit())
            c->lineEdit()->setCursorPosition(0);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(Control))
        m->setPlainText(Text);
}

void TMDIChild::EnableRoutePanel(bool Enable)
{
    // The form's palette serves as the reference for both states, and the background follows
    // Enable alone. Computed fields therefore get the same background as the editable ones,
    // although they stay disabled.
    const QPalette window = palette();
    for (QWidget* control : std::initializer_list<QWidget*>{
             Edit1, DateTimePicker1, Edit7, Edit8, Edit3, Edit4, Edit2, Edit9, Edit11, Memo1, ComboBox1,
             ComboBox2, ComboBox3, ComboBox4, ListView3, ListView5})
        SetEnabledColour(control, Enable, window);
    for (QWidget* control : std::initializer_list<QWidget*>{
             Edit1, SpeedButton1, DateTimePicker1, Edit9, Edit11, ComboBox1, ComboBox2, ComboBox3, ComboBox4,
             Button2, ListView3, ListView5, Memo1, Button1})
        control->setEnabled(Enable);
    SpeedButton17->setEnabled(Enable);
    // With Enable false the pointer is null, so the next line disables Edit7 without asking for
    // the setting.
    TInOutManager* io = Enable ? InOut() : nullptr;
    // Only the value "0" locks the computed length; any other answer, even an empty one, leaves it
    // editable. Button1Click later uses this enabled state to decide whether to read the field.
    Edit7->setEnabled(io && io->GetCalcSetting(QStringLiteral("UmoznitPrepisKm")) != QLatin1String("0"));
    // These times are derived from the route and are not read back by Button1Click, so they stay
    // locked whatever Enable says.
    for (QLineEdit* e : {Edit8, Edit3, Edit4, Edit2})
        e->setEnabled(false);
    // Disabling also empties the fields, so details of the last route do not remain visible.
    // Enabling fills nothing; ShowRoute does that.
    if (!Enable) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{Edit1, Edit11, Edit7, Edit8, Edit3, Edit4, Edit2, Edit9, Memo1,
                                             ComboBox1, ComboBox2, ComboBox3, ComboBox4})
            SetControlText(control, QString());
        DateTimePicker1->setTime(QTime(0, 0));
    }
}

void TMDIChild::EnableItemList(bool Enable)
{
    SetEnabledColour(ListView4, Enable, palette());
    ListView4->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Showing a route

void TMDIChild::ClearRouteLists()
{
    // DetachRow has to run while the rows still exist, because clear() deletes them. Updates are
    // switched off meanwhile to avoid repainting a half-emptied list.
    for (QTreeWidget* list : {ListView3, ListView5}) {
        list->setUpdatesEnabled(false);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            DetachRow(list->topLevelItem(i));
        list->clear();
        list->setUpdatesEnabled(true);
    }
    // A null row makes ShowRoute reset the gauge to -1 and return, without touching the fields or
    // lists.
    ShowRoute(nullptr, 0);
}

// Route must not be null. ShowRoute and RefreshRouteRow call this only after they have found the
// route.
void TMDIChild::SetLoadGauge(const TRoute* Route)
{
    if (TInOutManager* io = InOut())
        io->SetStatusText(2, QString::number(LoadGauge(Route->g, Route->carg)));
}

// Mode 1 keeps the stop rows already listed and adds only those beyond them; other modes rebuild
// the list. Appending goes by position, so it suits only the same route with new stops at its end.
void TMDIChild::ShowRoute(QTreeWidgetItem* Row, int Mode)
{
    if (!Row) {
        if (TInOutManager* io = InOut())
            io->SetStatusText(2, QStringLiteral("-1"));
        return;
    }
    // The fields are emptied before the row is examined, so a row without data, or one whose route
    // is not found, shows blanks and not the previous route.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Edit1, ComboBox1, ComboBox2, ComboBox3, ComboBox4, Edit7, Edit8,
                                         Edit2, Edit9, Edit11, Edit3, Edit4, Memo1})
        SetControlText(control, QString());
    DateTimePicker1->setTime(QTime(0, 0));
    if (!RowHasData(Row))
        return;
    const bool append = Mode == 1;
    if (!append) {
        ListView3->setUpdatesEnabled(false);
        for (int i = 0; i < ListView3->topLevelItemCount(); ++i)
            DetachRow(ListView3->topLevelItem(i));
        ListView3->clear();
    }
    TRoute* route = Distribution ? Distribution->Routes.FindById(RowId(Row)) : nullptr;
    if (route) {
        // The inserted waits of all stops are summed first because the arrival time below needs
        // the total.
        double waits = 0;
        for (const TRouteStop* stop : route->stops->Items())
            if (stop)
                waits += stop->timevlozka;
        SetControlText(Edit1, route->name);
        SetControlText(ComboBox1, route->mistood);
        SetControlText(ComboBox2, route->mistodo);
        SetControlText(ComboBox4, route->driver);
        SetControlText(ComboBox3, route->car);
        DateTimePicker1->setTime(TimeOfDay(route->timeodjezdu));
        SetControlText(Edit7, ThousandthsText(route->m));
        SetControlText(Edit8, DurationText(route->time1));
        SetControlText(Edit3, DurationText(route->zdrzeni));
        // This total leaves out the inserted waits, while the arrival time in Edit2 includes them.
        // Leaving at 8:00 with 2 h of time1, 30 min of zdrzeni and 15 min of waits shows 2:30 here
        // and 10:45 there.
        SetControlText(Edit4, DurationText(route->time1 + route->zdrzeni));
        SetControlText(Edit9, ThousandthsText(route->skutm));
        SetControlText(Edit11, ThousandthsText(route->carg));
        SetControlText(Edit2, TimeOfDayText(route->timeodjezdu + route->time1 + route->zdrzeni + waits));
        SetControlText(Memo1, route->itinerar);
        if (!append)
            SetLoadGauge(route);
        FillStopRows(route, append);
    }
    // This stands outside the route check so that the list repaints again even when no route was
    // found.
    if (!append)
        ListView3->setUpdatesEnabled(true);
    if (route)
        ShowRouteItems(route, 0);
}

void TMDIChild::FillStopRows(TRoute* Route, bool Append)
{
    // Post mode follows the setting at every showing.
    const bool postMode = ReadPostMode();
    const int listed = ListView3->topLevelItemCount();
    QList<QTreeWidgetItem*> rows;
    double earlierWaits = 0;
    int position = 0;
    for (TRouteStop* stop : Route->stops->Items()) {
        if (!stop)
            continue;
        // Null stops are skipped before counting, so position matches the rows. With three rows
        // listed and five stops, the first three are passed over and the last two get rows.
        if (Append && position++ < listed) {
            // A stop that is already listed still delays those after it, so its wait must be
            // counted or the appended arrivals would be too early.
            earlierWaits += stop->timevlozka;
            continue;
        }
        auto* row = new QTreeWidgetItem;
        row->setText(0, stop->firma);
        row->setText(1, stop->ulice);
        row->setText(2, stop->name);
        row->setText(3, ThousandthsText(stop->g));
        row->setText(4, QString::number(stop->objem));
        for (int column : {3, 4})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The stop's own wait and the waits before it are passed separately, so its own is added
        // to earlierWaits only after this call. Adding it sooner would count it twice.
        const int arrival = PlannedArrival(stop->time2, Route->timeodjezdu, stop->timevlozka, earlierWaits);
        earlierWaits += stop->timevlozka;
        row->setText(6, ClockText(arrival));
        row->setText(7, stop->pozn);
        // In post mode showing the list changes the route itself: the end of the stop's window
        // becomes its planned arrival. It must precede the window text and the check below, which
        // both read timedo. An arrival at minute 1500 is stored as minute 60 of the day.
        if (postMode)
            stop->timedo = MinutesValue(arrival % MinutesPerDay);
        row->setText(5, TimeWindowText(stop->timeod, stop->timedo));
        const bool warning =
            IsOutsideTimeWindow(stop, MinutesValue(arrival)) || LacksMapPosition(stop->idx, stop->idy);
        // The warning icon 8 takes precedence, so a stop with roz equal to 1 shows icon 7 only
        // when it has no warning.
        row->setIcon(0, ImageList1.value(warning ? 8 : stop->roz == 1 ? 7 : 6));
        row->setData(0, Qt::UserRole, stop->id);
        rows.append(row);
    }
    ListView3->addTopLevelItems(rows);
}

bool TMDIChild::IsOutsideTimeWindow(const TRouteStop* Stop, double Time) const
{
    return IsOutsideWindow(MinuteOfDay(Time), Stop->timeod, Stop->timedo);
}

float TMDIChild::ItemWeightIn(const TPolozkaDokladu* Line, const QString& ToUnit) const
{
    return vx::planning::ItemWeightIn(Line, ToUnit);
}

// Gathers the lines of all stops into one row per text1 when Flag is 0, adding up amounts and
// kilograms. A null route just leaves the list empty.
void TMDIChild::ShowRouteItems(TRoute* Route, int Flag)
{
    for (int i = 0; i < ListView5->topLevelItemCount(); ++i)
        DetachRow(ListView5->topLevelItem(i));
    ListView5->clear();
    if (!Route)
        return;
    // The running total lives in the cell's text: it is parsed, increased and written back. A cell
    // holding "10" plus 5 becomes "15", and unreadable text counts as 0.
    const auto sum = [](QTreeWidgetItem* row, int column, float add) {
        bool ok = false;
        const double now = vx::text::parseNumber(DotToDecimalComma(row->text(column)), &ok);
        row->setText(column, vx::text::formatNumber((ok ? now : 0.0) + double(add)));
    };
    QMultiHash<QString, QTreeWidgetItem*> byCaption;
    QList<QTreeWidgetItem*> rows;
    for (TRouteStop* stop : Route->stops->Items()) {
        if (!stop)
            continue;
        for (TPolozkaDokladu* line : stop->lines->Items()) {
            if (!line)
                continue;
            const float kilograms = ItemWeightIn(line, QStringLiteral("kg"));
            const QList<QTreeWidgetItem*> named = byCaption.values(line->text1);
            for (QTreeWidgetItem* row : named) {
                sum(row, 1, line->mn);
                sum(row, 2, kilograms);
            }
            if (!named.isEmpty())
                continue;
            auto* row = new QTreeWidgetItem;
            if (Flag == 0)
                row->setText(0, line->text1);
            row->setText(1, vx::text::formatNumber(line->mn));
            row->setText(2, vx::text::formatNumber(kilograms));
            for (int column : {1, 2})
                row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            row->setIcon(0, ImageList1.value(3));
            // A merged row carries the id of the first line that had its caption; later lines only
            // add to the sums.
            row->setData(0, Qt::UserRole, line->id);
            // The key is the row's displayed caption, looked up above by text1. With a Flag other
            // than 0 the caption stays empty, so lines with a text1 find no match and each gets a
            // row of its own.
            byCaption.insert(row->text(0), row);
            rows.append(row);
        }
    }
    ListView5->addTopLevelItems(rows);
    const QSize size = ListView5->size();
    // Shrinking by one pixel and restoring the size makes a visible list handle resize events with
    // the new rows in place, while its size ends unchanged.
    ListView5->resize(size.width() - 1, size.height());
    ListView5->resize(size);
}

void TMDIChild::RefreshRouteRow(int RouteId)
{
    TRoute* route = Distribution ? Distribution->Routes.FindById(RouteId) : nullptr;
    if (!route)
        return;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (RowId(row) != RouteId)
            continue;
        FillRouteRow(route, row);
        SetLoadGauge(route);
    }
}

// ---------------------------------------------------------------------------------------------
// Place and vehicle lists

void TMDIChild::FillPlaceList(QComboBox* Places)
{
    // The list is filled only once. If InOut() gives nothing, it stays empty and the next opening
    // tries again.
    if (Places->count() > 0)
        return;
    TInOutManager* io = InOut();
    if (!io)
        return;
    // Filling an empty combo selects its first item and so overwrites the edit field. The text is
    // saved here and put back at the end, otherwise opening the list would change the route's
    // place.
    const QString text = Places->currentText();
    io->FillMunicipalityCombo(Places);
    // FromMap is added as a choice of its own; Button1Click recognises it and leaves the
    // coordinates alone.
    InsertInCzechOrder(Places, FromMap);
    Places->setEditText(text);
}

void TMDIChild::ComboBox1DropDown(QObject* Sender)
{
    FillPlaceList(ComboBox1);
}

void TMDIChild::ComboBox2DropDown(QObject* Sender)
{
    FillPlaceList(ComboBox2);
}

void TMDIChild::ComboBox3Change(QObject* Sender)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    const QString label = ComboBox3->currentText();
    const float capacity = io->GetCarCapacity(label);
    // A capacity of -1 leaves the field as it is. Otherwise the value is divided by 1000 for
    // display in kilograms, so 3500000 shows as 3500. The driver is replaced in either case.
    if (vx::text::formatNumber(capacity) != QLatin1String("-1"))
        SetControlText(Edit11, vx::text::formatNumber(capacity / 1000.0));
    SetControlText(ComboBox4, io->GetCarDriver(label));
}

// ---------------------------------------------------------------------------------------------
// Applying the panel

void TMDIChild::SpeedButton1Click(QObject* Sender)
{
    Button1Click(Sender);
}

void TMDIChild::SpeedButton4Click(QObject* Sender)
{
    Button1Click(Sender);
}

// Writes the fields into the selected route one by one. A rejected field brings a message and
// keeps its old value, but the remaining fields are still applied.
void TMDIChild::Button1Click(QObject* Sender)
{
    QTreeWidgetItem* selected = FirstSelectedRow(ListView2);
    if (!Distribution || !RowHasData(selected))
        return;
    TRoute* route = Distribution->Routes.FindById(RowId(selected));
    if (!route)
        return;
    TInOutManager* io = InOut();
    route->name = Edit1->text();

    const auto place = [this](QComboBox* places, QString& label, QString& x, QString& y) {
        // The return leaves only this lambda, so a refused place keeps its label and coordinates
        // while the rest of the panel goes on being stored.
        if (!TInOutManager::ComboHasOwnText(places)) {
            messageBox(QStringLiteral("Vyberte obec ze seznamu!"), CaptionError, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        label = places->currentText();
        // A place given on the map keeps its position.
        if (label == FromMap)
            return;
        // The coordinates are looked up from the new label, so label and position change together.
        x = Distribution->FormatMunicipality(label, QString(), 2);
        y = Distribution->FormatMunicipality(label, QString(), 3);
    };
    place(ComboBox1, route->mistood, route->idxod, route->idyod);
    place(ComboBox2, route->mistodo, route->idxdo, route->idydo);

    route->timeodjezdu = TimeValue(DateTimePicker1->time());
    route->driver = ComboBox4->currentText();
    route->car = ComboBox3->currentText();

    // A number that cannot be read keeps the route's value.
    const auto number = [](QLineEdit* field, bool whole, const QString& message, int& value) {
        if (!ReadThousandths(field->text(), whole, value))
            messageBox(message.arg(field->text()), CaptionError, MB_OK | MB_ICONEXCLAMATION);
    };
    number(Edit11, true, QStringLiteral("Nosnost \"%1\" není celé číslo kilogramů, nosnost trasy se nemění."),
           route->carg);

    if (io) {
        // The keys are derived from the names stored just above, so those assignments must come
        // first. Without io, the earlier keys and volume remain.
        route->idcar = io->GetCarKeyByName(route->car);
        route->iddriver = io->GetDriverKeyByAbbreviation(route->driver);
        const double volume = io->GetCarVolume(route->idcar);
        // The volume is clamped to the int range before the cast, and a value that is infinite or
        // not a number becomes 0, since casting either directly would be undefined.
        route->caro = std::isfinite(volume) ? int(std::clamp(volume, double(std::numeric_limits<int>::min()),
                                                             double(std::numeric_limits<int>::max())))
                                            : 0;
    }
    // This has to follow the key lookup, because the restrictions are loaded for the newly chosen
    // vehicle.
    LoadRouteRestrictions(route, route->idcar);

    // A locked field is not read back, so the route keeps its exact computed length and not one
    // parsed from the displayed text.
    if (Edit7->isEnabled())
        number(Edit7, false, QStringLiteral("Vypočtená délka trasy \"%1\" není číslo, délka se nemění."),
               route->m);
    number(Edit9, false, QStringLiteral("Skutečná délka trasy \"%1\" není číslo, délka se nemění."),
           route->skutm);

    // The route list is refilled last, when all the values are stored, and receives the id of the
    // route just changed.
    FillRouteList(0, route->id, 2);
}

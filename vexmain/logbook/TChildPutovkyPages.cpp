// The log-book window's pages: which are usable for the selected node and the active tab, the
// tab changes with their questions, the statistics prompt and the flags of unsaved settings.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/mainform/mainformservices.h"
#include "vexmain/shell/listrowcolours.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

using namespace vx::logbook;

namespace {

// The window colour for an enabled field, the button face for a disabled one.
void Colour(QWidget* Widget, bool Enabled, QPalette::ColorRole Role = QPalette::Base)
{
    QPalette palette = Widget->palette();
    palette.setColor(Role, ColourFromColourValue(Enabled ? SystemColourWindow : SystemColourButtonFace));
    Widget->setPalette(palette);
}

// A line edit of its own, not the one inside a combo box or a spin box.
bool IsOwnLineEdit(const QWidget* Widget)
{
    const QWidget* parent = Widget->parentWidget();
    return qobject_cast<const QLineEdit*>(Widget) && !qobject_cast<const QComboBox*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
}

// The input fields of a page: every edit, combo box, date or number field and list on it; with
// Lists false only the text and date fields.
void ColourFields(QWidget* Page, bool Enabled, bool Lists)
{
    for (QWidget* w : Page->findChildren<QWidget*>()) {
        const bool field = IsOwnLineEdit(w) || qobject_cast<QDateTimeEdit*>(w) ||
                           (Lists && (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                      qobject_cast<QAbstractItemView*>(w)));
        if (field)
            Colour(w, Enabled);
    }
}

} // namespace

bool TChildPutovky::Ticked(const QCheckBox* Box)
{
    return Box && Box->isChecked();
}

TTab TChildPutovky::ActiveTab() const
{
    return TTab(std::max(0, PageControl1->currentIndex()));
}

void TChildPutovky::ShowTab(TTab Tab)
{
    const bool was = std::exchange(ProgramTabChange, true);
    PageControl1->setCurrentIndex(int(Tab));
    ProgramTabChange = was;
}

bool TChildPutovky::PageControl1Changing(int NewIndex)
{
    const bool allowed = AskToSaveChanges();
    // While the templates or an unsaved vehicle are selected, the trips tab stays.
    if (SelectedInfo().HoldsZero()) {
        ShowTab(TTab::Trips);
        return false;
    }
    return allowed;
}

void TChildPutovky::PageControl1Change()
{
    const TNodeInfo node = SelectedInfo();
    if (node.Parent == TGroup::Vehicles && node.HoldsZero()) {
        ShowTab(TTab::Trips);
        return;
    }
    UpdatePages(true);
    UpdateTripCommands();
}

void TChildPutovky::UpdatePages(bool Reset)
{
    ApplyPageState(PageState(SelectedInfo(), ActiveTab(), Ticked(CheckBox9), Reset));
}

void TChildPutovky::ApplyPageState(const TPageState& State)
{
    // 1. The vehicle commands.
    TabSheet4->setEnabled(State.VehiclePage);
    TabSheet1->setEnabled(State.TripsPage);
    ColourFields(TabSheet4, State.VehiclePage, true);
    Colour(ListView3, State.Statistics);
    Colour(Panel4, State.Statistics, QPalette::Window);
    for (QAction* a : {SpeedButton2, SpeedButton40, SpeedButton3, SpeedButton4, SpeedButton36, SpeedButton43,
                       SpeedButton34, SpeedButton35})
        a->setEnabled(State.TripCommands);
    for (QAction* a : {SpeedButton41, SpeedButton42})
        a->setEnabled(State.TripFilters);
    ComboBox2->setEnabled(State.TripFilters);
    Vlodek1->setEnabled(SpeedButton2->isEnabled());
    SpeedButton6->setEnabled(State.VehicleButtons);
    SpeedButton7->setEnabled(State.VehicleButtons);
    // The constraints belong to a stored vehicle.
    if (SpeedButton44)
        SpeedButton44->setEnabled(State.VehicleButtons && !SelectedInfo().HoldsZero());
    for (QAction* a : {SpeedButton28, SpeedButton32})
        a->setEnabled(State.CompleteAndPurge);
    for (QAction* a : {SpeedButton29, SpeedButton30, SpeedButton31})
        a->setEnabled(State.Approve);
    for (QWidget* w : std::initializer_list<QWidget*>{ToolBar5, ToolBar6, Chart1})
        w->setEnabled(State.Statistics);
    // 2. The statistics back to their prompt.
    if (State.ResetStatistics)
        ResetStatistics();
    // 3. "Náklady".
    TabSheet2->setEnabled(State.CostsPage);
    SpeedButton19->setEnabled(State.CostsPage);
    SpeedButton21->setEnabled(State.CostsPage);
    Colour(ListView1, State.CostsPage);
    Colour(ListView2, State.CostsPage);
    if (!State.CostsPage) {
        EnableDoneListCommands(false);
        EnablePendingListCommands(false);
    }
    // 4. The measure columns of the cost lists.
    if (State.CostColumns)
        for (QTreeWidget* list : {ListView1, ListView2}) {
            // A width of 0 hides the column.
            const std::pair<int, int> widths[] = {{1, State.CostColumns->first},
                                                  {2, State.CostColumns->second}};
            for (const auto& [column, width] : widths) {
                list->setColumnHidden(column, width == 0);
                if (width > 0)
                    list->setColumnWidth(column, width);
            }
        }
    // 5. "Nastavení osob".
    // A person whose row is gone is not edited.
    const bool personPage = State.PersonPage && !PersonRowMissing;
    TabSheet5->setEnabled(personPage);
    ColourFields(TabSheet5, personPage, false);
}

void TChildPutovky::ResetStatistics()
{
    ListView3->clear();
    ClearStatisticsChart();
    ListView3->setEnabled(false);
    Panel4->show();
    Panel4->raise();
}

void TChildPutovky::ClearStatisticsChart()
{
    Chart1->chart()->removeAllSeries();
}

void TChildPutovky::SaveCurrentPage()
{
    // The trips tab holds no unsaved edits: every trip is written by its dialog.
    switch (ActiveTab()) {
    case TTab::Vehicle:
        Uloit1Click(this);
        break;
    case TTab::Persons:
        Uloit3Click(this);
        break;
    default:
        break;
    }
}

void TChildPutovky::ConnectEditFlags()
{
    const auto watch = [this](QWidget* Page, const QStringList& Names, bool TChildPutovky::*Flag) {
        const auto mark = [this, Flag] { this->*Flag = true; };
        for (const QString& name : Names) {
            QWidget* w = Page->findChild<QWidget*>(name);
            if (!w || w->property("editFlag").toBool())
                continue;
            w->setProperty("editFlag", true);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                connect(edit, &QLineEdit::textChanged, this, mark);
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                connect(combo, &QComboBox::currentIndexChanged, this, mark);
                connect(combo, &QComboBox::editTextChanged, this, mark);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                connect(button, &QAbstractButton::toggled, this, mark);
            } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
                connect(date, &QDateTimeEdit::dateTimeChanged, this, mark);
            }
        }
    };
    watch(TabSheet4, VehicleEditControls(), &TChildPutovky::VehicleChanged);
    watch(TabSheet5, PersonEditControls(), &TChildPutovky::PersonChanged);
}

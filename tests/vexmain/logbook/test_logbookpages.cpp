// Which pages and commands the selected node and the active tab allow: the rule as a table, then
// the window's widgets for the cases that matter; the current page's save; the filter texts.

#include "logbooksupport.h"

#include "vexmain/shell/listrowcolours.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using namespace vx::logbook;

namespace vx::test {
namespace {

// A node below a group: it has a Parent and a key. HasKey is set even for key 0, which the
// templates and a vehicle not yet saved both carry, so those two differ by their caption alone.
TNodeInfo Child(TGroup Parent, int Key, const char* Caption = "x")
{
    TNodeInfo n;
    n.Parent = Parent;
    n.HasKey = true;
    n.Key = Key;
    n.Caption = QString::fromUtf8(Caption);
    return n;
}

// A group node itself has Own set but neither Parent nor key, which is how the rules tell it from
// its children.
TNodeInfo Group(TGroup Own)
{
    TNodeInfo n;
    n.Own = Own;
    return n;
}

// The state as letters: V vehicle page, T trips page, C trip commands, F filters, B vehicle
// buttons, A approve, P complete and purge, S statistics, R reset, N costs page, O person page;
// then the cost columns ("50/55", "0/0" or "-").
QString Letters(const TPageState& s)
{
    // The letters come out in the order of this table, so an expected state must list them in the
    // same order: "VTCFBSN", not "VTCFBNS".
    QString out;
    const std::pair<bool, char> flags[] = {
        {s.VehiclePage, 'V'},     {s.TripsPage, 'T'}, {s.TripCommands, 'C'},     {s.TripFilters, 'F'},
        {s.VehicleButtons, 'B'},  {s.Approve, 'A'},   {s.CompleteAndPurge, 'P'}, {s.Statistics, 'S'},
        {s.ResetStatistics, 'R'}, {s.CostsPage, 'N'}, {s.PersonPage, 'O'}};
    for (const auto& [on, letter] : flags)
        if (on)
            out += QLatin1Char(letter);
    // The space is added even when no flag is set, so a node that allows nothing reads " -" with a
    // leading space.
    out += QLatin1Char(' ');
    // No cost columns and columns of width zero are different states: "-" leaves the widths alone,
    // while "0/0" sets them to nothing.
    out += s.CostColumns ? QStringLiteral("%1/%2").arg(s.CostColumns->first).arg(s.CostColumns->second)
                         : QStringLiteral("-");
    return out;
}

TEST(LogBookPageState, NodeTabAndLogBook)
{
    const TNodeInfo vehicle = Child(TGroup::Vehicles, 7);
    const TNodeInfo templates = Child(TGroup::Vehicles, 0, "Pravidelné jízdy");
    const TNodeInfo retired = Child(TGroup::RetiredVehicles, 3);
    // The driver and the customer share key and caption on purpose of the table: just their group
    // differs, and with it the trips page and the filters.
    const TNodeInfo driver = Child(TGroup::Drivers, 1, "Novák");
    const TNodeInfo customer = Child(TGroup::Customers, 1, "Novák");
    const TNodeInfo retiredPerson = Child(TGroup::RetiredPersons, 5);
    const struct {
        const char* name;
        TNodeInfo node;
        TTab tab;
        // The two inputs beside node and tab. A log book adds approval, and for a saved vehicle
        // also completion and purge; the reset shows just on the statistics tab of a vehicle.
        bool logBook, reset;
        const char* state;
    } rows[] = {
        {"vehicle, trips", vehicle, TTab::Trips, false, true, "VTCFBSN 50/55"},
        {"vehicle with log book", vehicle, TTab::Trips, true, true, "VTCFBAPSN 50/55"},
        {"templates with log book", templates, TTab::Trips, true, true, "VTCFASN 50/55"},
        {"new vehicle with log book", Child(TGroup::Vehicles, 0, "SPZ 00 00"), TTab::Trips, true, true,
         "VTCFBASN 50/55"},
        {"vehicle, statistics", vehicle, TTab::Statistics, false, true, "VTCFBSRN 50/55"},
        {"vehicle, statistics, no reset", vehicle, TTab::Statistics, false, false, "VTCFBSN 50/55"},
        {"vehicle, persons tab", vehicle, TTab::Persons, true, true, "N 50/55"},
        {"retired vehicle", retired, TTab::Trips, true, true, " -"},
        {"driver, trips", driver, TTab::Trips, false, true, "TFN 0/0"},
        {"driver, persons tab", driver, TTab::Persons, false, true, "TFNO 0/0"},
        {"customer, trips", customer, TTab::Trips, false, true, "N 0/0"},
        {"customer, persons tab", customer, TTab::Persons, false, true, "NO 0/0"},
        {"retired person", retiredPerson, TTab::Persons, false, true, " -"},
        {"group", Group(TGroup::Vehicles), TTab::Costs, true, true, " -"},
        {"no node", TNodeInfo{}, TTab::Trips, false, true, " -"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Letters(PageState(row.node, row.tab, row.logBook, row.reset)),
                  QString::fromLatin1(row.state))
            << row.name;
}

TEST(LogBookNodes, OnlyANewVehicleIsUnsaved)
{
    // Three things must hold together: the parent is the group of active vehicles, the key is 0
    // and the caption is not that of the templates. The second row has an ordinary plate with key
    // 0, so the placeholder plate is not what decides.
    const struct {
        TNodeInfo node;
        bool unsaved;
    } cases[] = {
        {Child(TGroup::Vehicles, 0, "SPZ 00 00"), true},
        {Child(TGroup::Vehicles, 0, "1A2 3456"), true},
        {Child(TGroup::Vehicles, 0, "Pravidelné jízdy"), false},
        {Child(TGroup::Vehicles, 7), false},
        {Child(TGroup::RetiredVehicles, 0), false},
        {Child(TGroup::Drivers, 0), false},
        {Group(TGroup::Vehicles), false},
        {TNodeInfo{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.node.IsUnsavedVehicle(), c.unsaved) << c.node.Caption.toStdString() << " " << c.node.Key;
}

TEST(LogBookFilterText, NodeConditionsAndTheJoin)
{
    // A vehicle is matched by its key, a driver by the name in the caption.
    EXPECT_EQ(NodeTripCondition(Child(TGroup::Vehicles, 7)), QStringLiteral("idcar=7"));
    EXPECT_EQ(NodeTripCondition(Child(TGroup::Drivers, 4, "O'Brien")), QStringLiteral("driver='O''Brien'"));
    // Each quote of the name is doubled and the whole put in quotes: two quotes become four, and
    // with the outer pair six.
    EXPECT_EQ(NodeTripCondition(Child(TGroup::Drivers, 4, "''")), QStringLiteral("driver=''''''"));
    // A group still yields a condition, with the key -1, and not an empty text, which would set no
    // limit on the trips.
    EXPECT_EQ(NodeTripCondition(Group(TGroup::Drivers)), QStringLiteral("idcar=-1"));
    // With no second condition the first is passed on as it is. With two, each gets its own
    // brackets, so an "or" inside one could not reach into the other.
    EXPECT_EQ(JoinTripFilter(QStringLiteral("idcar=7"), QString()), QStringLiteral("idcar=7"));
    EXPECT_EQ(JoinTripFilter(QStringLiteral("idcar=7"), QStringLiteral("(mesic=3) and (rok=2024)")),
              QStringLiteral("(idcar=7) and ((mesic=3) and (rok=2024))"));
}

using LogBookPagesTest = LogBookTest;

// The enabled trips commands, by object name.
QStringList EnabledTripControls(RecordingPutovky* w)
{
    // The names follow the order of the table below, with ComboBox2 last because it is a widget
    // and not an action. Expected lists must keep that order, and a newly enabled command makes a
    // comparison fail just as a missing one does.
    QStringList on;
    const std::pair<const char*, QAction*> actions[] = {
        {"SpeedButton2", w->SpeedButton2},   {"SpeedButton3", w->SpeedButton3},
        {"SpeedButton4", w->SpeedButton4},   {"SpeedButton36", w->SpeedButton36},
        {"SpeedButton40", w->SpeedButton40}, {"SpeedButton34", w->SpeedButton34},
        {"SpeedButton35", w->SpeedButton35}, {"SpeedButton28", w->SpeedButton28},
        {"SpeedButton29", w->SpeedButton29}, {"SpeedButton30", w->SpeedButton30},
        {"SpeedButton31", w->SpeedButton31}, {"SpeedButton32", w->SpeedButton32},
        {"SpeedButton41", w->SpeedButton41}, {"SpeedButton42", w->SpeedButton42},
        {"SpeedButton43", w->SpeedButton43}, {"Vlodek1", w->Vlodek1}};
    for (const auto& [name, action] : actions)
        if (action->isEnabled())
            on << QString::fromLatin1(name);
    if (w->ComboBox2->isEnabled())
        on << QStringLiteral("ComboBox2");
    return on;
}

// Looks at the background colour alone and not at the enabled state: the window colour for a page
// in use, the button face for one that is off.
bool WindowColoured(QWidget* Widget, bool Enabled)
{
    return Widget->palette().color(QPalette::Base) ==
           ColourFromColourValue(Enabled ? SystemColourWindow : SystemColourButtonFace);
}

// One continuous walk through the window, where some checks depend on the step before, such as the
// cost columns left by the driver. Moving or removing a step can change what a later one should
// see.
TEST_F(LogBookPagesTest, TheWindowFollowsTheNodeAndTheTab)
{
    open();
    // Of the vehicles clicked below, 1A1 0007 has its log book and 3C3 0012 has none.
    window->LogBookVehicles = {7};

    // The templates with "Kniha jízd": approval without completion and purge.
    click(node(TGroup::Vehicles, RegularTripsCaption));
    ASSERT_TRUE(window->CheckBox9->isChecked());
    // SpeedButton28 and SpeedButton32 are the two missing from this list; they come on with the
    // saved vehicle in the next step.
    EXPECT_EQ(
        EnabledTripControls(window),
        (QStringList{"SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton36", "SpeedButton40",
                     "SpeedButton34", "SpeedButton35", "SpeedButton29", "SpeedButton30", "SpeedButton31",
                     "SpeedButton41", "SpeedButton42", "SpeedButton43", "Vlodek1", "ComboBox2"}));
    // A vehicle with its log book: all five approval commands.
    click(node(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    for (QAction* a : {window->SpeedButton28, window->SpeedButton29, window->SpeedButton30,
                       window->SpeedButton31, window->SpeedButton32})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(window->TabSheet4->isEnabled());
    EXPECT_TRUE(WindowColoured(window->Edit1, true));
    EXPECT_EQ(window->ListView1->columnWidth(1), 50);
    EXPECT_EQ(window->ListView2->columnWidth(2), 55);
    // A vehicle without it: none.
    click(node(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    for (QAction* a : {window->SpeedButton28, window->SpeedButton29, window->SpeedButton32})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    // A driver: only the filters; his trips page, no vehicle page.
    click(node(TGroup::Drivers, QStringLiteral("Novák")));
    // The three filter controls are what remains: a driver's trips can be narrowed down but not
    // edited or invoiced from here.
    EXPECT_EQ(EnabledTripControls(window), (QStringList{"SpeedButton41", "SpeedButton42", "ComboBox2"}));
    EXPECT_TRUE(window->TabSheet1->isEnabled());
    EXPECT_FALSE(window->TabSheet4->isEnabled());
    EXPECT_TRUE(WindowColoured(window->Edit1, false));
    EXPECT_TRUE(window->TabSheet2->isEnabled());
    for (QTreeWidget* list : {window->ListView1, window->ListView2}) {
        // A width of zero hides the two columns for a driver, where a vehicle had 50 and 55.
        EXPECT_EQ(list->columnWidth(1), 0);
        EXPECT_EQ(list->columnWidth(2), 0);
    }

    // A group: "Náklady" off with its lists and commands.
    log.clear();
    // The empty caption picks the group's own node and not one of its vehicles.
    click(node(TGroup::Vehicles, {}));
    EXPECT_TRUE(EnabledTripControls(window).isEmpty());
    EXPECT_FALSE(window->TabSheet1->isEnabled());
    EXPECT_FALSE(window->TabSheet2->isEnabled());
    EXPECT_FALSE(window->SpeedButton19->isEnabled());
    EXPECT_FALSE(window->SpeedButton21->isEnabled());
    EXPECT_TRUE(WindowColoured(window->ListView1, false));
    EXPECT_TRUE(WindowColoured(window->ListView2, false));
    EXPECT_TRUE(log.contains(QStringLiteral("EnableDoneListCommands 0")));
    EXPECT_TRUE(log.contains(QStringLiteral("EnablePendingListCommands 0")));
    // The cost columns stay as the last owner left them.
    EXPECT_EQ(window->ListView1->columnWidth(1), 0);

    // The person page: a person on its tab; a vehicle there leaves it disabled.
    window->ShowTab(TTab::Persons);
    click(node(TGroup::Customers, QStringLiteral("Novák")));
    EXPECT_TRUE(window->TabSheet5->isEnabled());
    EXPECT_TRUE(WindowColoured(window->Edit11, true));
    click(node(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    // Selecting a vehicle does not move the user to another tab, so the persons tab stays in front
    // with its page disabled.
    EXPECT_EQ(window->ActiveTab(), TTab::Persons);
    EXPECT_FALSE(window->TabSheet5->isEnabled());
    EXPECT_FALSE(window->TabSheet4->isEnabled());
    EXPECT_TRUE(WindowColoured(window->Edit11, false));
    // ... and the trips tab then enables the vehicle's trips.
    clickTab(TTab::Trips);
    EXPECT_TRUE(window->TabSheet1->isEnabled());
    EXPECT_TRUE(window->SpeedButton2->isEnabled());
}

TEST_F(LogBookPagesTest, SaveCurrentPageSavesTheSettingsPageShown)
{
    open();
    // A saved vehicle stays selected for the whole table, so the tab is what differs between the
    // rows. The expected save follows the page shown and not the kind of node: the persons tab
    // gives SavePerson even here.
    click(node(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    const struct {
        TTab tab;
        QStringList saves;
    } rows[] = {
        {TTab::Trips, {}},
        {TTab::Costs, {}},
        {TTab::Statistics, {}},
        {TTab::Vehicle, {"SaveVehicle"}},
        {TTab::Persons, {"SavePerson"}},
    };
    for (const auto& row : rows) {
        window->ShowTab(row.tab);
        // Cleared after the tab is shown, so whatever showing it logged is not counted as a save.
        log.clear();
        window->SaveCurrentPage();
        // The whole log is compared: the trips, costs and statistics tabs must log nothing, and
        // the other two exactly one save each.
        EXPECT_EQ(log, row.saves) << TabCaption(row.tab).toStdString();
    }
}

} // namespace
} // namespace vx::test

// The log-book tree over the fixture firm: its groups, nodes, icons and keys; a failing read;
// what selecting a node loads, filters and enables; the tree's pop-up menu; the tree width.

#include "logbooksupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TNastaveniPutovkyForm.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vx::logbook;

namespace vx::test {
namespace {

// The tree as lines "depth caption icon key" (key "-" for none), in tree order.
QStringList Dump(QTreeWidget* Tree)
{
    // Reads the tree back through its public items, so the checks see captions, icon numbers and
    // keys as the window stored them. One string per item keeps a failed comparison readable.
    QStringList lines;
    // The lambda calls itself through the captured std::function, which a plain auto lambda could
    // not do by name. An item is listed before its children, so a node's line follows its group's
    // line or that of a node above it.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        // A group has no UserRole data and prints "-", while the regular-trips node holds a valid
        // key 0 and prints "0". Testing isValid() rather than the number keeps these two apart.
        const QVariant key = item->data(0, Qt::UserRole);
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(depth)
                     .arg(item->text(0))
                     .arg(item->data(0, TChildPutovky::IconRole).toInt())
                     .arg(key.isValid() ? key.toString() : QStringLiteral("-"));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        walk(Tree->topLevelItem(i), 0);
    return lines;
}

using LogBookTreeTest = LogBookTest;

TEST_F(LogBookTreeTest, GroupsAndNodesOfTheFixtureFirm)
{
    open();
    // One person can stand under several groups with the same key: Novák is 1 among the drivers
    // and the customers, Mach is 6 among the crew and the mechanics. A node is therefore looked up
    // by group and caption together.
    const QStringList expected = {
        "0 Vozidla 3 -",
        "1 1A1 0007 5 7",
        "1 3C3 0012 5 12",
        "1 4D4 0015 5 15",
        "1 Pravidelné jízdy 3 0",
        "0 Řidiči 0 -",
        "1 Novák 0 1",
        "1 Bez role 0 2",
        "1 Jen ostatní 0 3",
        "1 O'Brien 0 4",
        "0 Závozníci 0 -",
        "1 Mach 0 6",
        "0 Mechanici 0 -",
        "1 Mach 0 6",
        "0 Zákazníci 0 -",
        "1 Novák 0 1",
        "0 Ostatní 0 -",
        "1 Jen ostatní 0 3",
        "0 Vyřazená vozidla 3 -",
        "1 2B2 0003 5 3",
        "0 Vyřazený personál 0 -",
        "1 Starý 0 5",
    };
    EXPECT_EQ(Dump(window->TreeView1), expected);
    // An empty caption makes node() return the group's own item.
    EXPECT_TRUE(node(TGroup::Vehicles, {})->isExpanded());
    EXPECT_TRUE(node(TGroup::Drivers, {})->isExpanded());
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    // The start: the trips list on the firm, all measures in waybill mode, no node's rows.
    EXPECT_EQ(window->Calls("OpenTripsList"), QStringList{TInOutManager::BuildConnectionString(firmPath)});
    // The recorded arguments are compared as text. value(0) gives an empty string when the call
    // was not made, so the expectation fails instead of the list being read out of range.
    EXPECT_EQ(window->Calls("SetTripColumns").value(0), QStringLiteral("1 1 1 0"));
    EXPECT_EQ(window->Calls("SetTripFilter").value(0), QStringLiteral("idcar=-1"));
    EXPECT_TRUE(boxes().isEmpty());

    // "Obnovit" builds the same tree again; the old node and its rows are gone, "Jízdy" is shown.
    click(node(TGroup::Drivers, QStringLiteral("Novák")));
    // Both the selected node and the tab are moved away from the starting state first. Otherwise
    // the checks after SpeedButton45 would pass even if it did nothing.
    window->ShowTab(TTab::Costs);
    window->SpeedButton45->trigger();
    EXPECT_EQ(Dump(window->TreeView1), expected);
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    // The last call is taken because the click on Novák has logged a filter of its own in between.
    EXPECT_EQ(window->Calls("SetTripFilter").last(), QStringLiteral("idcar=-1"));
}

TEST_F(LogBookTreeTest, AFailingReadLeavesTheGroupsEmpty)
{
    // The property has to be set before open(), since the groups are read while the window opens.
    // Set afterwards, it would find the fixture's nodes already in the tree.
    manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                               QStringLiteral("0"));
    open();
    // The regular-trips node with key 0 is there although nothing could be read, so it does not
    // depend on the vehicle rows. The groups without nodes still appear, in their usual order.
    EXPECT_EQ(Dump(window->TreeView1),
              (QStringList{"0 Vozidla 3 -", "1 Pravidelné jízdy 3 0", "0 Řidiči 0 -", "0 Závozníci 0 -",
                           "0 Mechanici 0 -", "0 Zákazníci 0 -", "0 Ostatní 0 -", "0 Vyřazená vozidla 3 -",
                           "0 Vyřazený personál 0 -"}));
    // The data layer told why; the window is open all the same.
    EXPECT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// The trips filter of each kind of node, alone and with a period condition.
TEST_F(LogBookTreeTest, TripFilterOfEachNode)
{
    open();
    // Of these rows, only the vehicles, the templates and the drivers have a condition of their
    // own; the others get idcar=-1. Novák shows that the group decides and not the person: as a
    // driver he filters by name, as a customer he gets no trips. The apostrophe in O'Brien is
    // doubled to stay inside the SQL text.
    const struct {
        TGroup group;
        const char* caption; // null: the group itself
        const char* filter;
    } rows[] = {
        {TGroup::Vehicles, "1A1 0007", "idcar=7"},
        {TGroup::Vehicles, "Pravidelné jízdy", "idcar=0"},
        {TGroup::RetiredVehicles, "2B2 0003", "idcar=3"},
        {TGroup::Drivers, "O'Brien", "driver='O''Brien'"},
        {TGroup::Drivers, "Novák", "driver='Novák'"},
        {TGroup::Customers, "Novák", "idcar=-1"},
        {TGroup::Crew, "Mach", "idcar=-1"},
        {TGroup::RetiredPersons, "Starý", "idcar=-1"},
        {TGroup::Vehicles, nullptr, "idcar=-1"},
    };
    // An empty period passes the condition bare, as idcar=7. With a period both halves are
    // bracketed, giving (idcar=7) and ((mesic=3) and (rok=2024)).
    for (const QString& period : {QString(), QStringLiteral("(mesic=3) and (rok=2024)")}) {
        window->Period = period;
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.caption ? row.caption : "group") + " " + period.toStdString());
            // Clearing the log here leaves just the filter of this one selection to compare, so a
            // second SetTripFilter call would show up as an extra entry.
            log.clear();
            window->SelectNode(node(row.group, row.caption ? QString::fromUtf8(row.caption) : QString()));
            const QString condition = QString::fromUtf8(row.filter);
            EXPECT_EQ(window->Calls("SetTripFilter"),
                      QStringList{period.isEmpty() ? condition
                                                   : QStringLiteral("(%1) and (%2)").arg(condition, period)});
        }
    }
}

// What each kind of node loads and which of the main window's commands it enables.
TEST_F(LogBookTreeTest, SelectionLoadsThePagesAndSetsTheCommands)
{
    open();
    // Vehicle 7 is made a log-book vehicle before it is clicked. That is why its row below ends
    // SetTripColumns with 1, while vehicle 3 gets 0 there.
    window->LogBookVehicles = {7};
    const auto enabled = [&](const char* name) { return mainItem(name)->isEnabled(); };
    // The order of the calls is part of the expectation. The second number of FillServiceLists is
    // 1 for a vehicle and 0 for a person. A retired vehicle still loads its page, but its commands
    // stay off, and a retired person loads no page at all.
    const struct {
        TGroup group;
        const char* caption;
        QStringList calls; // the loaders in order
        bool vehicleCommands, personCommands, service;
    } rows[] = {
        {TGroup::Vehicles,
         "1A1 0007",
         {"LoadCar 7 1A1 0007", "SetTripColumns 1 0 0 1", "FillServiceLists 7 1", "ClearPersonPage"},
         true,
         false,
         true},
        {TGroup::RetiredVehicles,
         "2B2 0003",
         {"LoadCar 3 2B2 0003", "SetTripColumns 1 0 0 0", "FillServiceLists 3 1", "ClearPersonPage"},
         false,
         false,
         false},
        {TGroup::Customers,
         "Novák",
         {"ClearVehiclePage", "LoadPerson 1 Novák", "FillServiceLists 1 0"},
         false,
         true,
         true},
        {TGroup::RetiredPersons, "Starý", {"ClearVehiclePage", "ClearPersonPage"}, false, false, false},
        {TGroup::Drivers, nullptr, {"ClearVehiclePage", "ClearPersonPage"}, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption ? row.caption : "group");
        log.clear();
        click(node(row.group, row.caption ? QString::fromUtf8(row.caption) : QString()));
        // The filter and Enable entries are left out because the filter has its own test and the
        // enabled states are read from the actions below. What remains is the order of the
        // loaders.
        QStringList loaders;
        for (const QString& entry : log)
            if (!entry.startsWith(QLatin1String("SetTripFilter")) &&
                !entry.startsWith(QLatin1String("Enable")))
                loaders << entry;
        EXPECT_EQ(loaders, row.calls);
        for (const char* name : {"Jzda1", "Uloitvozidlo1"})
            EXPECT_EQ(enabled(name), row.vehicleCommands) << name;
        EXPECT_EQ(window->SpeedButton6->isEnabled(), row.vehicleCommands);
        EXPECT_EQ(window->SpeedButton7->isEnabled(), row.vehicleCommands);
        EXPECT_EQ(enabled("Uloitosobu1"), row.personCommands);
        EXPECT_EQ(window->SpeedButton25->isEnabled(), row.personCommands);
        EXPECT_EQ(enabled("Servis1"), row.service);
        EXPECT_EQ(enabled("Poadavkynaservis1"), row.service);
        // Loading set no unsaved-edit flag.
        EXPECT_FALSE(window->VehicleChanged);
        EXPECT_FALSE(window->PersonChanged);
    }
    EXPECT_FALSE(window->VehicleSelected); // the last person selected was Novák
    EXPECT_TRUE(boxes().isEmpty());

    // The templates bring the trips tab to the front.
    window->ShowTab(TTab::Costs);
    click(node(TGroup::Vehicles, RegularTripsCaption));
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    // The templates count as a vehicle selection although their key is 0, so the flag turns back
    // from false to true here.
    EXPECT_TRUE(window->VehicleSelected);
}

TEST_F(LogBookTreeTest, PopupMenuOfEachKindOfNode)
{
    open();
    // Hidden entries are dropped and disabled ones are marked, so the comparison tells an entry
    // that is absent from one that is merely switched off.
    const auto shown = [&] {
        QStringList items;
        for (QAction* a : window->PopupMenu1->actions())
            if (a->isVisible())
                items << a->text() + (a->isEnabled() ? "" : " (off)");
        return items;
    };
    // The second entry needs a real vehicle or person: it is off on a group and on the templates
    // node. In the retired groups a node offers restoring and deleting, while the group itself
    // offers nothing.
    const struct {
        TGroup group;
        const char* caption;
        QStringList items;
    } rows[] = {
        {TGroup::Vehicles, nullptr, {"Vložit vozidlo", "Vyřadit vozidlo (off)"}},
        {TGroup::Vehicles, "3C3 0012", {"Vložit vozidlo", "Vyřadit vozidlo"}},
        {TGroup::Vehicles, "Pravidelné jízdy", {"Vložit vozidlo", "Vyřadit vozidlo (off)"}},
        {TGroup::Drivers, nullptr, {"Vložit řidiče", "Vyřadit řidiče (off)"}},
        {TGroup::Crew, "Mach", {"Vložit závozníka", "Vyřadit závozníka"}},
        {TGroup::Mechanics, nullptr, {"Vložit mechanika", "Vyřadit mechanika (off)"}},
        {TGroup::Customers, "Novák", {"Vložit zákazníka", "Vyřadit zákazníka"}},
        {TGroup::Others, "Jen ostatní", {"Vložit osobu", "Vyřadit osobu"}},
        {TGroup::RetiredVehicles, "2B2 0003", {"Obnovit vozidlo", "Smazat vozidlo"}},
        {TGroup::RetiredPersons, "Starý", {"Obnovit osobu", "Smazat osobu"}},
        {TGroup::RetiredVehicles, nullptr, {}},
        {TGroup::RetiredPersons, nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption ? row.caption : "group");
        click(node(row.group, row.caption ? QString::fromUtf8(row.caption) : QString()));
        EXPECT_EQ(shown(), row.items);
    }
}

TEST_F(LogBookTreeTest, TreeWidthIsRestoredAtLeast140)
{
    const auto stored = [](int width) {
        TSetingManager(QStringLiteral("\\PutovkyFormSeting"), 0)
            .WriteInteger(QStringLiteral("TreeView1W"), width);
    };
    const auto reopen = [&](int width) {
        if (window)
            sub(window)->close();
        // Events are worked off before the pointer is dropped, so that the closing of the old
        // window is finished when open() makes the next one.
        settle();
        window = nullptr;
        // Closing writes a width itself, so the wanted value is stored after the close. Stored
        // before it, the value would be overwritten. A width of 0 stores nothing and stands for
        // the missing setting.
        if (width > 0)
            stored(width);
        return open()->TreeView1->width();
    };
    EXPECT_EQ(reopen(0), TChildPutovky::DesignedTreeWidth); // missing: as designed
    // A stored 100 is raised to the minimum of 140, while 300 lies above it and is taken as it is.
    EXPECT_EQ(reopen(100), 140);
    EXPECT_EQ(reopen(300), 300);
    // Closing stores the width the tree has.
    window->SetTreeWidth(222);
    settle();
    // The width is checked while the window is still open, so the 222 read after the close is
    // known to be the width the tree really had.
    EXPECT_EQ(window->TreeView1->width(), 222);
    sub(window)->close();
    settle();
    window = nullptr;
    EXPECT_EQ(
        TSetingManager(QStringLiteral("\\PutovkyFormSeting"), 0).ReadInteger(QStringLiteral("TreeView1W")),
        222);
}

} // namespace
} // namespace vx::test

#pragma once
// The log-book window's rules without widgets: the groups of its tree, what a node is, the trips
// filter of a node, which pages and commands a node and a tab allow, and the items of the tree's
// pop-up menu.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vx::logbook {

// The root groups of the tree, in their order; None: no group (no node, or a node below none).
enum class TGroup {
    None,
    Vehicles,
    Drivers,
    Crew,
    Mechanics,
    Customers,
    Others,
    RetiredVehicles,
    RetiredPersons
};

// The group's caption ("Vozidla", "Řidiči", ...); empty for None.
QString GroupCaption(TGroup Group);
// The eight groups in tree order.
const std::vector<TGroup>& TreeGroups();
// "Řidiči", "Závozníci", "Mechanici", "Zákazníci", "Ostatní".
bool IsPersonGroup(TGroup Group);

// The caption of the regular-trip templates node under "Vozidla".
inline const QString RegularTripsCaption = QStringLiteral("Pravidelné jízdy");

// The tabs of the page control, in their order.
enum class TTab { Trips, Costs, Statistics, Vehicle, Persons };
inline constexpr int TabCount = 5;
QString TabCaption(TTab Tab);

// A node of the tree as the rules see it. A root node is its own group (Own) with no parent;
// a node below a group has that group as Parent and holds a key (the klic of its row; 0 for
// the regular-trip templates and for a vehicle not saved yet). No node: both None.
struct TNodeInfo {
    TGroup Own = TGroup::None;
    TGroup Parent = TGroup::None;
    bool HasKey = false;
    int Key = 0;
    QString Caption;

    bool IsGroup() const { return Own != TGroup::None; }
    // A child of "Vozidla" or "Vyřazená vozidla".
    bool IsVehicle() const { return Parent == TGroup::Vehicles || Parent == TGroup::RetiredVehicles; }
    // A child of one of the five person groups.
    bool IsActivePerson() const { return IsPersonGroup(Parent); }
    bool IsDriver() const { return Parent == TGroup::Drivers; }
    // A node that holds the key 0: it pins the trips tab.
    bool HoldsZero() const { return HasKey && Key == 0; }
    // The regular-trip templates under "Vozidla": no vehicle of its own.
    bool IsTemplates() const
    {
        return Parent == TGroup::Vehicles && HoldsZero() && Caption == RegularTripsCaption;
    }
    // A new vehicle under "Vozidla" not saved yet: the key 0 and not the templates.
    bool IsUnsavedVehicle() const { return Parent == TGroup::Vehicles && HoldsZero() && !IsTemplates(); }
};

// The text as a quoted literal of a filter or a query: in apostrophes, each apostrophe doubled.
QString QuotedText(const QString& Text);
// The node's condition on the trips: "idcar=" and the key for a vehicle node, the driver's
// nickname compared with column driver for a driver node, else "idcar=-1" (no row).
QString NodeTripCondition(const TNodeInfo& Node);
// The node condition alone, or "(" node ") and (" period ")" with a period condition.
QString JoinTripFilter(const QString& NodeCondition, const QString& PeriodCondition);

// What the selected node and the active tab allow (the window's page update).
struct TPageState {
    // The vehicle switch: a child of "Vozidla" with a tab other than "Nastavení osob".
    bool VehicleSwitch = false;
    bool VehiclePage = false; // contents of "Nastavení vozidla"; its input fields coloured so
    bool TripsPage = false;   // contents of "Jízdy"
    // "Vložit", "Import GPS", "Smazat", "Editovat", "Kopie", "Fakturace", "Export", "Import".
    bool TripCommands = false;
    // "Filtr", the filter reset and the month list.
    bool TripFilters = false;
    // "Vyřadit vozidlo" and "Uložit vozidlo" of the window's tool bar (and the vehicle's
    // constraints button); off for the regular-trip templates.
    bool VehicleButtons = false;
    // "Doplnění km" and "Smazat neodsouhlasené"; "Odsouhlasit", "Odsouhlasit vše", "Nesouhlas".
    bool CompleteAndPurge = false;
    bool Approve = false;
    // The statistics tool bars and chart; the statistics list and its panel coloured so.
    bool Statistics = false;
    // The statistics are put back to their prompt.
    bool ResetStatistics = false;
    // Contents of "Náklady", its two "Vložit" buttons; the lists coloured so.
    bool CostsPage = false;
    // Widths of the cost lists' "km" and "motohod" columns; none: left as they are.
    std::optional<std::pair<int, int>> CostColumns;
    // Contents of "Nastavení osob"; its text and date fields coloured so.
    bool PersonPage = false;
};
// The page state for the node on the tab; LogBook: the vehicle page's "Kniha jízd" is ticked.
TPageState PageState(const TNodeInfo& Node, TTab Tab, bool LogBook, bool Reset);

// The items of the tree's pop-up menu shown for the node (object names), each with whether it
// is enabled; every other item is hidden.
std::vector<std::pair<QString, bool>> TreeMenuItems(const TNodeInfo& Node);
// Every item of the tree's pop-up menu with its caption, in menu order.
const std::vector<std::pair<QString, QString>>& TreeMenuCatalogue();

// The controls whose edits mark the vehicle page and the person page as changed.
const QStringList& VehicleEditControls();
const QStringList& PersonEditControls();

} // namespace vx::logbook

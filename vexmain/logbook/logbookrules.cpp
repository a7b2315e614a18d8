/*
 * Answers, from a tree node and the active tab, what the log-book window may show and do. A node's
 * group and key decide the filter on its trips, the pages and commands that are on, and the pop-up
 * menu items. The functions keep no state between calls; the lists they hand out by reference are
 * constants built on first use. The menu rules and the menu catalogue are tied together by object
 * names, which have to agree letter for letter.
 */
#include "vexmain/logbook/logbookrules.h"

namespace vx::logbook {

QString GroupCaption(TGroup Group)
{
    // There is no default label, so a compiler can warn when a new group lacks its caption. None
    // leaves the switch and gives the empty text.
    switch (Group) {
    case TGroup::Vehicles:
        return QStringLiteral("Vozidla");
    case TGroup::Drivers:
        return QStringLiteral("Řidiči");
    case TGroup::Crew:
        return QStringLiteral("Závozníci");
    case TGroup::Mechanics:
        return QStringLiteral("Mechanici");
    case TGroup::Customers:
        return QStringLiteral("Zákazníci");
    case TGroup::Others:
        return QStringLiteral("Ostatní");
    case TGroup::RetiredVehicles:
        return QStringLiteral("Vyřazená vozidla");
    case TGroup::RetiredPersons:
        return QStringLiteral("Vyřazený personál");
    case TGroup::None:
        break;
    }
    return {};
}

const std::vector<TGroup>& TreeGroups()
{
    static const std::vector<TGroup> groups = {TGroup::Vehicles,        TGroup::Drivers,       TGroup::Crew,
                                               TGroup::Mechanics,       TGroup::Customers,     TGroup::Others,
                                               TGroup::RetiredVehicles, TGroup::RetiredPersons};
    return groups;
}

bool IsPersonGroup(TGroup Group)
{
    // RetiredPersons is not among them, so people below that group get no costs page and no person
    // page from PageState.
    return Group == TGroup::Drivers || Group == TGroup::Crew || Group == TGroup::Mechanics ||
           Group == TGroup::Customers || Group == TGroup::Others;
}

QString TabCaption(TTab Tab)
{
    switch (Tab) {
    case TTab::Trips:
        return QStringLiteral("Jízdy");
    case TTab::Costs:
        return QStringLiteral("Náklady");
    case TTab::Statistics:
        return QStringLiteral("Statistika");
    case TTab::Vehicle:
        return QStringLiteral("Nastavení vozidla");
    case TTab::Persons:
        return QStringLiteral("Nastavení osob");
    }
    return {};
}

QString QuotedText(const QString& Text)
{
    QString inner = Text;
    // Doubled before the outer apostrophes are added, which must stay single: O'Neil becomes
    // 'O''Neil'.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString NodeTripCondition(const TNodeInfo& Node)
{
    // Retired vehicles count too, so their trips stay visible. Key 7 gives "idcar=7"; the
    // templates, holding key 0, give "idcar=0".
    if (Node.IsVehicle())
        return QStringLiteral("idcar=") + QString::number(Node.Key);
    // Drivers are matched by caption and not by key, so the node's caption has to equal the text
    // stored in the trips' driver column.
    if (Node.IsDriver())
        return QStringLiteral("driver=") + QuotedText(Node.Caption);
    // A condition is returned even for nodes without trips, because JoinTripFilter would turn an
    // empty one into "() and (...)".
    return QStringLiteral("idcar=-1");
}

QString JoinTripFilter(const QString& NodeCondition, const QString& PeriodCondition)
{
    if (PeriodCondition.isEmpty())
        return NodeCondition;
    // The brackets keep an "or" inside either condition from reaching across the "and": "idcar=7"
    // with "a or b" becomes "(idcar=7) and (a or b)".
    return QLatin1Char('(') + NodeCondition + QStringLiteral(") and (") + PeriodCondition + QLatin1Char(')');
}

TPageState PageState(const TNodeInfo& Node, TTab Tab, bool LogBook, bool Reset)
{
    TPageState s;
    // Only children of the active vehicles group count. A group node has no parent, so it leaves
    // nearly every flag at its default of off, as does a retired vehicle.
    const bool vehicles = Node.Parent == TGroup::Vehicles;
    const bool persons = IsPersonGroup(Node.Parent);
    s.VehicleSwitch = vehicles && Tab != TTab::Persons;
    s.VehiclePage = s.VehicleSwitch;
    // A driver's trips can be seen and filtered on any tab, but the commands that change them need
    // a vehicle node.
    s.TripsPage = s.VehicleSwitch || Node.IsDriver();
    s.TripCommands = s.VehicleSwitch;
    s.TripFilters = s.VehicleSwitch || Node.IsDriver();
    // The templates are no vehicle to save or to retire.
    s.VehicleButtons = s.VehicleSwitch && !Node.IsTemplates();
    if (s.VehicleSwitch && LogBook) {
        // Approval is also on for nodes with the key 0, unlike completing and purging.
        s.Approve = true;
        // The templates and a vehicle not saved yet have no log book to complete or purge.
        s.CompleteAndPurge = !Node.HoldsZero();
    }
    s.Statistics = s.VehicleSwitch;
    // The caller's request takes effect only while a vehicle's statistics tab is showing.
    s.ResetStatistics = Reset && vehicles && Tab == TTab::Statistics;
    // Independent of the tab, unlike the vehicle and person pages.
    s.CostsPage = vehicles || persons;
    // A node has one parent, so at most one branch applies. Persons get both columns at width 0,
    // which hides them; for other nodes the value stays unset.
    if (vehicles)
        s.CostColumns = std::make_pair(50, 55);
    else if (persons)
        s.CostColumns = std::make_pair(0, 0);
    s.PersonPage = Tab == TTab::Persons && persons;
    return s;
}

namespace {

// The insert and retire items of each group whose members can be added.
struct TGroupItems {
    TGroup Group;
    // Object names as TreeMenuCatalogue spells them, plain ASCII because TreeMenuItems reads them
    // as Latin-1.
    const char* Insert;
    const char* Retire;
};
// Each group stands here once, so the first match in TreeMenuItems is the only one. The retired
// groups are missing because their members are restored or deleted instead.
const TGroupItems GroupItems[] = {
    {TGroup::Vehicles, "Vloitvozidlo1", "Smazatvozidlo1"},
    {TGroup::Drivers, "Vloitidie1", "Smazatidie1"},
    {TGroup::Crew, "Vloitzvoznka1", "Smazatzvoznka1"},
    {TGroup::Mechanics, "Vloitmechanika1", "Smazatmechanika1"},
    {TGroup::Customers, "Vloitzkaznka1", "Smazatzkaznka1"},
    {TGroup::Others, "Vloitosobu1", "Vyaditosobu1"},
};

} // namespace

std::vector<std::pair<QString, bool>> TreeMenuItems(const TNodeInfo& Node)
{
    const auto name = [](const char* text) { return QString::fromLatin1(text); };
    for (const TGroupItems& g : GroupItems) {
        // On the group node itself there is no member to retire, so that item is shown but
        // disabled.
        if (Node.Own == g.Group)
            return {{name(g.Insert), true}, {name(g.Retire), false}};
        // On a member both items are enabled, except that the templates cannot be retired. A
        // vehicle not saved yet can.
        if (Node.Parent == g.Group)
            return {{name(g.Insert), true}, {name(g.Retire), !Node.IsTemplates()}};
    }
    // Only members of the retired groups get these items; the two group nodes themselves fall
    // through to the empty list.
    if (Node.Parent == TGroup::RetiredVehicles)
        return {{name("Obnovitvozidlo1"), true}, {name("Smazatvozidlo2"), true}};
    if (Node.Parent == TGroup::RetiredPersons)
        return {{name("Obnovitosobu1"), true}, {name("Smazatosobu1"), true}};
    return {};
}

const std::vector<std::pair<QString, QString>>& TreeMenuCatalogue()
{
    // The twelve names of GroupItems and the four of the retired groups. Go by the caption, not
    // the name: "Smazatvozidlo1" retires a vehicle, while "Smazatvozidlo2" deletes one.
    static const std::vector<std::pair<QString, QString>> items = {
        {QStringLiteral("Vloitvozidlo1"), QStringLiteral("Vložit vozidlo")},
        {QStringLiteral("Smazatvozidlo1"), QStringLiteral("Vyřadit vozidlo")},
        {QStringLiteral("Vloitidie1"), QStringLiteral("Vložit řidiče")},
        {QStringLiteral("Smazatidie1"), QStringLiteral("Vyřadit řidiče")},
        {QStringLiteral("Vloitzvoznka1"), QStringLiteral("Vložit závozníka")},
        {QStringLiteral("Smazatzvoznka1"), QStringLiteral("Vyřadit závozníka")},
        {QStringLiteral("Vloitmechanika1"), QStringLiteral("Vložit mechanika")},
        {QStringLiteral("Smazatmechanika1"), QStringLiteral("Vyřadit mechanika")},
        {QStringLiteral("Vloitzkaznka1"), QStringLiteral("Vložit zákazníka")},
        {QStringLiteral("Smazatzkaznka1"), QStringLiteral("Vyřadit zákazníka")},
        {QStringLiteral("Vloitosobu1"), QStringLiteral("Vložit osobu")},
        {QStringLiteral("Vyaditosobu1"), QStringLiteral("Vyřadit osobu")},
        {QStringLiteral("Obnovitvozidlo1"), QStringLiteral("Obnovit vozidlo")},
        {QStringLiteral("Smazatvozidlo2"), QStringLiteral("Smazat vozidlo")},
        {QStringLiteral("Obnovitosobu1"), QStringLiteral("Obnovit osobu")},
        {QStringLiteral("Smazatosobu1"), QStringLiteral("Smazat osobu")},
    };
    return items;
}

const QStringList& VehicleEditControls()
{
    // No name occurs in both this list and PersonEditControls, so an edit marks one page only.
    // Keep it so when adding a control.
    static const QStringList names = {
        // the top panel
        "Edit1", "Edit2", "ComboBox7", "ComboBox1", "ComboBox5", "ComboBox8", "Edit28", "Edit29", "CheckBox8",
        "CheckBox12", "CheckBox9", "CheckBox5", "CheckBox6", "CheckBox7",
        // "PHM"
        "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "ComboBox4", "CheckBox10",
        // "Poplatky, daně, pojištění", "Silniční daň"
        "Edit4", "Edit10", "Edit26", "Edit27", "Edit22", "Edit23", "Edit24", "Edit25",
        // "Rozvoz", "Termíny"
        "Edit30", "ComboBox6", "Edit3", "Edit31", "DateTimePicker5", "DateTimePicker6"};
    return names;
}

const QStringList& PersonEditControls()
{
    static const QStringList names = {
        "Edit11",    "Edit12",          "Edit13",          "Edit14",          "Edit15",
        "Edit20",    "Edit21",          "Edit16",          "Edit17",          "Edit18",
        "Edit19",    "DateTimePicker1", "DateTimePicker2", "DateTimePicker3", "DateTimePicker4",
        "CheckBox1", "CheckBox2",       "CheckBox3",       "CheckBox4",       "CheckBox11"};
    return names;
}

} // namespace vx::logbook

// The log-book window's tree: building it from cars and drivers, what a node is, the selection
// change with its save questions, and the tree's pop-up menu.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/changeguards.h"

#include "vexmain/masterdata/lookupdataset.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <vector>

using namespace vx::logbook;
using namespace vx::win;

namespace {

const QString VehicleQuestion = QStringLiteral("Přejete si uložit změny v nastavení vozidla?");
const QString PersonQuestion = QStringLiteral("Přejete si uložit změny v nastavení osoby?");

// Changes of the tree made by the window itself: no questions, no selection handling.
class TQuietTree {
public:
    // Remembers the Quiet value it found instead of assuming false, so a guard opened inside
    // another one leaves the model quiet until the outer guard ends.
    explicit TQuietTree(TGuardedSelectionModel* Model) : Model(Model), Was(Model->Quiet)
    {
        Model->Quiet = true;
    }
    ~TQuietTree() { Model->Quiet = Was; }
    TQuietTree(const TQuietTree&) = delete;
    TQuietTree& operator=(const TQuietTree&) = delete;

private:
    TGuardedSelectionModel* Model;
    bool Was;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

QTreeWidgetItem* TChildPutovky::NewNode(const QString& Caption, int Icon, int Key)
{
    // The node is made without a parent, so it belongs to the caller until addChildren hands it to
    // a group.
    auto* node = new QTreeWidgetItem(QStringList{Caption});
    node->setIcon(0, Picture(Icon));
    node->setData(0, IconRole, Icon);
    node->setData(0, Qt::UserRole, Key);
    return node;
}

// Passing TreeView1 as the parent appends the node at top level, so the order of the calls is the
// order on screen. No key is stored, which is how NodeInfo tells a group from a listed row.
QTreeWidgetItem* TChildPutovky::AddGroup(TGroup Group, int Icon)
{
    auto* node = new QTreeWidgetItem(TreeView1, QStringList{GroupCaption(Group)});
    node->setIcon(0, Picture(Icon));
    node->setData(0, IconRole, Icon);
    return node;
}

QTreeWidgetItem* TChildPutovky::GroupNode(TGroup Group) const
{
    switch (Group) {
    case TGroup::Vehicles:
        return VehiclesNode;
    case TGroup::Drivers:
        return DriversNode;
    case TGroup::Crew:
        return CrewNode;
    case TGroup::Mechanics:
        return MechanicsNode;
    case TGroup::Customers:
        return CustomersNode;
    case TGroup::Others:
        return OthersNode;
    case TGroup::RetiredVehicles:
        return RetiredVehiclesNode;
    case TGroup::RetiredPersons:
        return RetiredPersonsNode;
    case TGroup::None:
        break;
    }
    return nullptr;
}

// Turns a node into plain values that stay usable after the node is deleted. A null node gives the
// default info, so callers may pass an empty selection.
TNodeInfo TChildPutovky::NodeInfo(const QTreeWidgetItem* Node) const
{
    TNodeInfo info;
    if (!Node)
        return info;
    info.Caption = Node->text(0);
    const auto groupOf = [this](const QTreeWidgetItem* item) {
        // Groups are recognised by pointer, not by caption. The test of item matters for top-level
        // nodes: their parent is null and would otherwise match a group whose pointer is null.
        for (TGroup g : TreeGroups())
            if (item && GroupNode(g) == item)
                return g;
        return TGroup::None;
    };
    info.Own = groupOf(Node);
    info.Parent = groupOf(Node->parent());
    const QVariant key = Node->data(0, Qt::UserRole);
    // Key alone is ambiguous, because toInt gives 0 for a missing value. The regular trips node
    // has HasKey true and Key 0, a group node HasKey false and Key 0.
    info.HasKey = key.isValid();
    info.Key = key.toInt();
    return info;
}

QTreeWidgetItem* TChildPutovky::SelectedNode() const
{
    return TreeView1->currentItem();
}

void TChildPutovky::SelectNode(QTreeWidgetItem* Node)
{
    {
        // The guard ends before TreeView1Change is called below, so the handler runs once, by that
        // direct call. No save question is asked on this path and the handler clears both change
        // flags; a caller with edits to keep must settle them first.
        TQuietTree quiet(TreeSelection);
        TreeView1->setCurrentItem(Node);
    }
    TreeView1Change(Node);
}

// ---------------------------------------------------------------------------------------------
// Building

void TChildPutovky::FillVehicleTree()
{
    VehicleChanged = false;
    PersonChanged = false;
    TLookupDataSet cars(QStringLiteral("Data1"), QStringLiteral("select * from cars"));
    {
        TQuietTree quiet(TreeSelection);
        TreeView1->clear();
    }
    // clear() has deleted the nodes, so these pointers must be null before TreeView1Change runs:
    // it reaches DropUnsavedVehicles, which reads VehiclesNode.
    VehiclesNode = DriversNode = CrewNode = MechanicsNode = CustomersNode = OthersNode = nullptr;
    RetiredVehiclesNode = RetiredPersonsNode = nullptr;
    // The selection went with the nodes.
    TreeView1Change(nullptr);

    TreeView1->setUpdatesEnabled(false);
    VehiclesNode = AddGroup(TGroup::Vehicles, 3);
    DriversNode = AddGroup(TGroup::Drivers, 0);
    CrewNode = AddGroup(TGroup::Crew, 0);
    MechanicsNode = AddGroup(TGroup::Mechanics, 0);
    CustomersNode = AddGroup(TGroup::Customers, 0);
    OthersNode = AddGroup(TGroup::Others, 0);
    RetiredVehiclesNode = AddGroup(TGroup::RetiredVehicles, 3);
    RetiredPersonsNode = AddGroup(TGroup::RetiredPersons, 0);

    QList<QTreeWidgetItem*> active, retired;
    cars.ForEachRow([&] {
        (cars.Flag(QStringLiteral("vyrazeno")) ? retired : active)
            .append(NewNode(cars.Text(QStringLiteral("spz")), 5, cars.Integer(QStringLiteral("klic"))));
    });
    // Added after the loop so that it stands below the cars. It carries 0 where a car carries its
    // klic.
    active.append(NewNode(RegularTripsCaption, 3, 0));
    VehiclesNode->addChildren(active);
    RetiredVehiclesNode->addChildren(retired);
    VehiclesNode->setExpanded(true);
    TreeView1->setUpdatesEnabled(true);
}

void TChildPutovky::FillPersonTree()
{
    TLookupDataSet persons(QStringLiteral("Data1"), QStringLiteral("select * from drivers"));
    // The groups are created together in FillVehicleTree, so this one pointer answers for them
    // all. That method must run first, and again before each refill, since the rows here are only
    // added and a second call alone would list everybody twice.
    if (!DriversNode)
        return;
    const auto flag = [&persons](const char* column) { return persons.Flag(QString::fromLatin1(column)); };

    // One walk over the rows fills every group; each group keeps the rows' order, as a walk per
    // group would. A retired person is listed only as retired; an active one under each of its
    // roles, and under "Řidiči" also when it has none of the crew, mechanic and customer roles.
    QList<QTreeWidgetItem*> drivers, crew, mechanics, customers, others, retired;
    persons.ForEachRow([&] {
        const QString caption = persons.Text(QStringLiteral("zkratka"));
        const int key = persons.Integer(QStringLiteral("klic"));
        if (flag("smazan")) {
            retired.append(NewNode(caption, 0, key));
            return;
        }
        const bool isCrew = flag("zavoznik");
        const bool isMechanic = flag("mechanik");
        const bool isCustomer = flag("zakaznik");
        // A row with only "mechanik" set goes to the mechanics alone; with "ridic" as well it gets
        // two nodes with the same key. "ostatni" does not count as a role here, so a row with only
        // that flag is listed under the drivers and under the others.
        if (flag("ridic") || !(isCrew || isMechanic || isCustomer))
            drivers.append(NewNode(caption, 0, key));
        if (isCrew)
            crew.append(NewNode(caption, 0, key));
        if (isMechanic)
            mechanics.append(NewNode(caption, 0, key));
        if (isCustomer)
            customers.append(NewNode(caption, 0, key));
        if (flag("ostatni"))
            others.append(NewNode(caption, 0, key));
    });
    TreeView1->setUpdatesEnabled(false);
    DriversNode->addChildren(drivers);
    RetiredPersonsNode->addChildren(retired);
    CrewNode->addChildren(crew);
    MechanicsNode->addChildren(mechanics);
    CustomersNode->addChildren(customers);
    OthersNode->addChildren(others);
    DriversNode->setExpanded(true);
    TreeView1->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Selection

bool TChildPutovky::ConfirmSave(bool& Flag, const QString& Question, void (TChildPutovky::*Save)(QObject*))
{
    // The result says whether the caller may go on; without changes it may, and nothing is asked.
    if (!Flag)
        return true;
    switch (messageBox(this, Question, CaptionQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // The save clears the flag; a failed one (told already) keeps the edits and the record.
        (this->*Save)(this);
        return !Flag;
    case IDNO:
        // Clearing the flag keeps the same question from coming back for edits the user has given
        // up.
        Flag = false;
        return true;
    default:
        return false;
    }
}

bool TChildPutovky::AskToSaveChanges()
{
    // Both questions are asked, each on its own; a Cancel to either refuses.
    const bool vehicle = ConfirmSave(VehicleChanged, VehicleQuestion, &TChildPutovky::Uloit1Click);
    // Kept in its own variable because joining the two calls with && would skip this question
    // after a Cancel. With Cancel for the vehicle and "Ne" for the person, the person flag is
    // cleared and the change is still refused.
    const bool person = ConfirmSave(PersonChanged, PersonQuestion, &TChildPutovky::Uloit3Click);
    return vehicle && person;
}

bool TChildPutovky::TreeView1Changing()
{
    // While a node is pinned, the selection stays put and no question is asked. WriteTrip and
    // ADODataSet1NewRecord take their vehicle from the pinned node in preference to the selected
    // one.
    if (PinnedNode)
        return false;
    return AskToSaveChanges();
}

void TChildPutovky::DropUnsavedVehicles(const QTreeWidgetItem* Keep)
{
    if (!VehiclesNode)
        return;
    // Deleting a node can move the tree's current item, which must not start another selection
    // change from within this one.
    TQuietTree quiet(TreeSelection);
    // Walks backwards because a deletion shifts the later children down: after removing child 2,
    // the former child 3 sits at index 2 and has already been checked.
    for (int i = VehiclesNode->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = VehiclesNode->child(i);
        if (child != Keep && NodeInfo(child).IsUnsavedVehicle())
            delete child;
    }
}

// Brings menu, commands, pages and trip filter in line with Node, which may be null. There are
// three outcomes: a vehicle fills the vehicle page and returns early, an active person fills the
// person page, and anything else leaves both pages cleared.
void TChildPutovky::TreeView1Change(QTreeWidgetItem* Node)
{
    // The new vehicle left for another node was answered "Ne" (or saved, and has its key).
    DropUnsavedVehicles(Node);
    PersonChanged = false;
    UpdateTreeMenu(Node);
    const TNodeInfo node = NodeInfo(Node);
    const QString period = PeriodFilterText();

    UpdatePages(true);

    // Both service commands are switched off first and come back below for a child of the vehicles
    // group or an active person, so group nodes and retired entries leave them disabled.
    EnableMainItem("Servis1", false);
    EnableMainItem("Poadavkynaservis1", false);
    // Tests the parent, so the group node itself does not count, nor does a retired car, which
    // hangs under another group.
    const bool vehicles = node.Parent == TGroup::Vehicles;
    EnableMainItem("Jzda1", vehicles);
    // The templates are no vehicle to save or to retire.
    const bool vehicle = vehicles && !node.IsTemplates();
    EnableMainItem("Uloitvozidlo1", vehicle);
    SpeedButton7->setEnabled(vehicle);
    SpeedButton6->setEnabled(vehicle);
    const bool persons = node.IsActivePerson();
    EnableMainItem("Uloitosobu1", persons);
    SpeedButton25->setEnabled(persons);
    if (vehicles || persons) {
        EnableMainItem("Servis1", true);
        EnableMainItem("Poadavkynaservis1", true);
    }

    if (node.IsVehicle()) {
        VehicleSelected = true;
        LoadCar(node.Key, node.Caption);
        if (node.Key == 0)
            ShowTab(TTab::Trips);
        UpdatePages(false);
        // Loading the page ran its change handlers.
        VehicleChanged = false;
        SetTripColumns(Ticked(CheckBox5), Ticked(CheckBox6), Ticked(CheckBox7), Ticked(CheckBox9));
        SetTripFilter(JoinTripFilter(NodeTripCondition(node), period));
        FillServiceLists(node.Key, true);
        ClearPersonPage();
        // Reset after the page is cleared, so that change handlers run by the clearing leave no
        // edit behind to be asked about.
        PersonChanged = false;
        return;
    }
    ClearVehiclePage();
    VehicleChanged = false;
    SetTripFilter(JoinTripFilter(NodeTripCondition(node), period));
    ListView3->clear();
    if (node.IsActivePerson()) {
        // VehicleSelected is set for a vehicle and cleared for an active person; other nodes leave
        // it as the last of these set it.
        VehicleSelected = false;
        LoadPerson(node.Key, node.Caption);
        FillServiceLists(node.Key, false);
    } else {
        ClearPersonPage();
    }
    PersonChanged = false;
}

void TChildPutovky::UpdateTreeMenu(QTreeWidgetItem* Node)
{
    // Everything is hidden first, so an action missing from the list for this node stays out of
    // the menu.
    for (QAction* item : PopupMenu1->actions())
        item->setVisible(false);
    // The list pairs an action's object name with its enabled state, so an action can be shown
    // greyed. A name with no matching action under PopupMenu1 is passed over.
    for (const auto& [name, enabled] : TreeMenuItems(NodeInfo(Node)))
        if (QAction* item = PopupMenu1->findChild<QAction*>(name)) {
            item->setVisible(true);
            item->setEnabled(enabled);
        }
}

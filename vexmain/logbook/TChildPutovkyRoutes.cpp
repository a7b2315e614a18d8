// Trips from planned routes: a route dragged from a distribution window's route list onto a
// vehicle of the tree opens the vehicle's trip dialog prefilled from the route; and
// "Svázat s rozvozem...", the chooser of stored distributions.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/plandelivery.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/CzechFormat.h"

#include <QPoint>
#include <QTreeWidget>

namespace {

// The columns of the route list: the route's name, then "Vozidlo", "Od", "Do", "kg", "Objem".
enum RouteColumn { Name = 0, Vehicle = 1, From = 2, To = 3 };

// The route list of a distribution window when the drag comes from it; null otherwise.
const QTreeWidget* RouteList(QObject* Source)
{
    const auto* list = qobject_cast<const QTreeWidget*>(Source);
    if (!list || list->objectName() != QLatin1String("ListView2"))
        return nullptr;
    for (const QObject* up = list->parent(); up; up = up->parent())
        if (const auto* window = qobject_cast<const TMDIChild*>(up))
            return window->ListView2 == list ? list : nullptr;
    return nullptr;
}

} // namespace

bool TChildPutovky::TreeView1DragOver(QObject* Source, const QPoint& At) const
{
    const QTreeWidget* list = RouteList(Source);
    const QTreeWidgetItem* row = list ? TMDIChild::FirstSelectedRow(list) : nullptr;
    const QTreeWidgetItem* node = TreeView1->itemAt(At);
    // An empty caption occurs in no text.
    if (!row || !node || node->text(0).isEmpty())
        return false;
    return row->text(Vehicle).contains(node->text(0));
}

void TChildPutovky::TreeView1DragDrop(QObject* Source, const QPoint& At)
{
    const QTreeWidget* list = RouteList(Source);
    const QTreeWidgetItem* row = list ? TMDIChild::FirstSelectedRow(list) : nullptr;
    if (!row || !TMDIChild::RowHasData(row) || !MainManager)
        return;
    const QString name = row->text(Name);
    const QString route = row->text(From) + QLatin1Char(' ') + row->text(To);
    TDistribution* distribution = MainManager->FindDistribution(QStringLiteral("Rozvoz"));
    TRoute* planned = distribution ? distribution->Routes.FindById(TMDIChild::RowId(row)) : nullptr;
    if (!planned)
        return;
    const QString km = QString::number(planned->m / 1000);
    const QString driver = planned->driver;
    // The trip is made on the plan's delivery day, not on the day it is dropped.
    const QDate day = vx::planning::PlanDeliveryDay(*distribution);
    const QString date = day.isValid() ? vx::text::formatDate(day) : QString();
    // As the user would select it: the save questions come first, and the trip goes to the node
    // that is selected afterwards.
    if (QTreeWidgetItem* node = TreeView1->itemAt(At))
        TreeView1->setCurrentItem(node);
    NewTripMode = true;
    CopyTripMode = false;
    WriteTrip(km, name, driver, route, 1, date);
    UpdateTripCommands();
    NewTripMode = false;
}

void TChildPutovky::Svzatsrozvozem1Click(QObject*)
{
    // The chooser on routes, modal, with its own captions; what it returns is kept nowhere.
    int first = 0;
    int second = 0;
    if (TInOutManager* io = InOut())
        io->ShowRouteChoiceDialog(first, second, false, true, false);
}

void TChildPutovky::Svzatsrozvozem2Click(QObject* Sender)
{
    Svzatsrozvozem1Click(Sender);
}

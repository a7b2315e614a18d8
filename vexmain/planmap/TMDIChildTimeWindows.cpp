// The distribution window's time-window check of the current route and the fitting of
// waiting times to the windows of one route or of all routes.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "platform/win/MessageBox.h"
#include "vexmain/planmap/timewindows.h"

#include <QTreeWidget>

void TMDIChild::SpeedButton19Click(QObject*)
{
    if (TRoute* route = CurrentRoute())
        CheckTimeWindows(route);
}

void TMDIChild::CheckTimeWindows(TRoute* Route)
{
    if (!Route)
        return;
    const bool changed = vx::planning::CheckTimeWindows(*Route, [](const QString& Text) {
        return vx::win::messageBox(Text, QStringLiteral("Časová kolize"),
                                   vx::win::MB_YESNO | vx::win::MB_ICONWARNING) == vx::win::IDYES;
    });
    if (changed && ListView2)
        if (QTreeWidgetItem* row = FirstSelectedRow(ListView2))
            ShowRoute(row, 0);
}

void TMDIChild::FitRouteToTimeWindows()
{
    if (!CurrentRoute())
        return;
    Aktulntrasu1Click(this);
    // The measuring may have changed the selection's route: look it up again.
    if (TRoute* route = CurrentRoute())
        vx::planning::FitToTimeWindows(*route);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::FitAllRoutesToTimeWindows()
{
    if (!Distribution || !ListView2)
        return;
    Vechnytrasy1Click(this);
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (!row || !RowHasData(row))
            continue;
        if (TRoute* route = Distribution->Routes.FindById(RowId(row)))
            vx::planning::FitToTimeWindows(*route);
        ShowRoute(row, 0);
    }
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView2))
        ShowRoute(row, 0);
}

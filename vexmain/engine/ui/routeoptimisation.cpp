/*
 * Runs one route's ordering on a worker while a modal window watches the distribution's done,
 * cancel and progress cells. The result is applied only after the window has closed, and the
 * cancel cell is cleared last so that a cancelled run does not mark the next one.
 */
#include "vexmain/engine/ui/routeoptimisation.h"

#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/shell/TSetingManager.h"

QString StoredOrderingMethod()
{
    TSetingManager settings(QStringLiteral("\\RozvozFormSeting"), 1);
    return settings.ReadString(QStringLiteral("VychoziZpusobOptimalizace"));
}

RouteOrdering OptimiseRouteWithProgress(QWidget* parent, TDistribution* distribution, int routeId)
{
    TRouteOrderingThread worker(distribution, routeId, StoredOrderingMethod());
    worker.Begin();
    {
        TVypProDlg dialog(parent);
        dialog.SetCells(distribution->DoneCell(), distribution->CancelCell(), distribution->ProgressCell());
        dialog.exec();
    }
    worker.Apply();
    distribution->CancelCell()->store(0);
    return worker.Ordering();
}

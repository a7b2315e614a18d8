// The distribution window's stop-order optimisation: the current route or every route ordered
// by the stored method on a worker thread while the progress dialog waits, then measured.

#include "vexmain/planning/TMDIChild.h"

#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/routeordering.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/engine/ui/routeoptimisation.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TMainWindowHost.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QTime>
#include <QTreeWidget>

#include <system_error>

namespace {

constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

} // namespace

// Writes the text into the first status panel and paints the bar at once, because the work that
// follows may keep the event loop from painting it in time.
void TMDIChild::ShowProgressStatus(const QString& Text)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    io->SetStatusText(0, Text);
    if (io->MainForm && io->MainForm->Window())
        if (auto* bar = io->MainForm->Window()->findChild<QStatusBar*>())
            bar->repaint();
}

void TMDIChild::StartOrderingWorker(TRouteOrderingThread& Worker)
{
    Worker.Begin();
}

// Orders one route's stops; Route and Distribution must not be null. The old map route and waiting
// times go first, since they belong to the former order. False means the thread could not be
// started, and the stops then keep their order.
bool TMDIChild::OptimiseRouteStops(TRoute* Route)
{
    if (Route->maproute != 0 && KartoviControl1)
        KartoviControl1->RoutingDeleteRoute(Route->maproute);
    Route->maproute = 0;
    ClearWaitingTimes(Route->id);
    // The worker orders a copy of the route; this thread puts the order into the route after
    // the dialog, and touches the route only then.
    TRouteOrderingThread worker(Distribution, Route->id, StoredOrderingMethod());
    try {
        StartOrderingWorker(worker);
    } catch (const std::system_error&) {
        // The cancel cell belongs to the distribution and is shared by all runs, so it is reset on
        // this path too; a leftover value would reach the next worker.
        Distribution->CancelCell()->store(0);
        vx::win::messageBox(nullptr, QStringLiteral("Thread Creation Failed"), QStringLiteral("Error"),
                            vx::win::MB_OK);
        return false;
    }
    // Shows the route with its waiting times cleared before the modal dialog covers the window.
    ShowRoute(ListView2 ? FirstSelectedRow(ListView2) : nullptr, 0);
    QCoreApplication::processEvents();
    {
        // The dialog and the worker meet only in the three cells for completion, cancelling and
        // progress. exec runs its own event loop, so the window keeps painting, and the block
        // destroys the dialog before the order is applied.
        TVypProDlg dialog(this);
        dialog.SetCells(Distribution->DoneCell(), Distribution->CancelCell(), Distribution->ProgressCell());
        dialog.exec();
    }
    worker.Apply();
    Distribution->CancelCell()->store(0);
    return true;
}

void TMDIChild::Aktulntrasu2Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (!route)
        return;
    ShowProgressStatus(QStringLiteral("Optimalizace trasy"));
    const QTime start = vx::clock::now().time();
    if (!OptimiseRouteStops(route))
        return;
    // Clock times wrap at midnight: from 23:59:50 to 00:00:05 the difference is -86385000 ms, and
    // adding a day's 86400000 gives 15000, so 15 seconds.
    qint64 elapsed = start.msecsTo(vx::clock::now().time());
    if (elapsed < 0)
        elapsed += DayMs; // past midnight
    ShowProgressStatus(QStringLiteral("Optimalizace trasy dokončena (") +
                       vx::text::formatTime(QTime(0, 0).addMSecs(elapsed)) + QStringLiteral(") ..."));
    ShowRoute(FirstSelectedRow(ListView2), 0);
    // Runs after the new order is in the route; the route is shown again afterwards to pick up the
    // results.
    Aktulntrasu1Click(this);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::Vechnytrasy2Click(QObject*)
{
    if (!Distribution || !ListView2)
        return;
    const int rows = ListView2->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        ShowProgressStatus(QStringLiteral("Optimalizace trasy ") + QString::number(i + 1) +
                           QStringLiteral(" (") + QString::number(rows) + QLatin1Char(')'));
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (!row || !RowHasData(row))
            continue;
        // Routes are handled one after another, each with its own worker and dialog. The
        // itineraries are calculated once after the loop, not per route.
        if (TRoute* route = Distribution->Routes.FindById(RowId(row)))
            OptimiseRouteStops(route); // a worker that cannot start skips only this route
    }
    ShowProgressStatus(QStringLiteral("Optimalizace tras dokončena..."));
    CalculateItineraries(true, true);
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        ShowRoute(ListView2->topLevelItem(i), 0);
    // The loop above ends on the last row, so the selected route is shown once more to leave its
    // details in view.
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

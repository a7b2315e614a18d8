// The distribution window's route measuring: the length, driving time and itinerary of the
// current route or of every route, drawn on the map.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/itinerarytext.h"
#include "vexmain/database/TKartoviControl.h"

#include "platform/win/MessageBox.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace vx::planning;

// Works in place: the cleaned lines go back into the memo, and that is where the caller finds the
// result. The returned string is empty in every case.
QString TMDIChild::CleanItineraryText(QPlainTextEdit* Memo)
{
    if (!Memo)
        return {};
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give a list with one empty line, so it is turned into an empty
    // list instead.
    QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    Memo->setPlainText(CleanItineraryLines(std::move(lines)).join(QLatin1Char('\n')));
    return {};
}

// Sets the waiting time of each stop of the route to 0. An unknown id or a route without a stop
// list is left alone.
void TMDIChild::ClearWaitingTimes(int RouteId)
{
    if (!Distribution)
        return;
    TRoute* route = Distribution->Routes.FindById(RouteId);
    if (!route || !route->stops)
        return;
    for (TRouteStop* stop : route->stops->Items())
        stop->timevlozka = 0;
}

// The selected row carries the id of its route, and the route is looked up afresh on each call.
// Null covers a missing plan or list, no selection, a row without data and an id no longer in the
// plan. A non-null result therefore also proves that Distribution and ListView2 are set.
TRoute* TMDIChild::CurrentRoute() const
{
    if (!Distribution || !ListView2)
        return nullptr;
    QTreeWidgetItem* row = FirstSelectedRow(ListView2);
    if (!row || !RowHasData(row))
        return nullptr;
    return Distribution->Routes.FindById(RowId(row));
}

// Route and Distribution must be set; they are used unchecked. The result is false only when the
// map control exists, gave no usable handle and the route has road legs. No map control, or a
// route without road legs, counts as success although the time stays 0.
bool TMDIChild::MeasureAndHighlightRoute(TRoute* Route)
{
    ClearWaitingTimes(Route->id);
    const int handle = Distribution->RouteOnMap(Route->id, true);
    // Without a handle or a control, the length comes from AddRouteWaypoints, and the driving time
    // and itinerary are emptied so that no values of an earlier measuring stay with the new
    // length.
    if (handle <= 0 || !KartoviControl1) {
        Route->maproute = 0;
        Route->m = Distribution->AddRouteWaypoints(Route->id, true);
        Route->time1 = 0;
        Route->itinerar.clear();
        return !KartoviControl1 || !Distribution->HasRoadLegs(Route);
    }
    Route->maproute = handle;
    Route->m = KartoviControl1->RoutingGetLength(handle);
    // Whole days stay in the driving time, as in the engine's own measuring.
    Route->time1 = vx::engine::durationFromSeconds(KartoviControl1->RoutingGetTime(handle));
    if (Memo2) {
        // The memo serves as the work area: the raw description goes in, is cleaned there and is
        // read back, so the route keeps the cleaned text.
        Memo2->setPlainText(KartoviControl1->RoutingGetDescription(handle));
        CleanItineraryText(Memo2);
        Route->itinerar = Memo2->toPlainText();
    }
    KartoviControl1->RoutingHighlightRoute(handle);
    // Comes after the new driving time is stored and the waiting times are zeroed at the top of
    // the method.
    Distribution->ComputeStopArrivalTimes(Route);
    return true;
}

void TMDIChild::ReportUnmeasuredRoutes(const QStringList& Names)
{
    if (Names.isEmpty())
        return;
    vx::win::messageBox(this,
                        QStringLiteral("Délku a čas těchto tras se nepodařilo vypočítat:\n") +
                            Names.join(QLatin1Char('\n')),
                        vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONWARNING);
}

// Brings the given routes up to date one by one and gathers the failures for a single message at
// the end. Ids that no longer exist are skipped.
void TMDIChild::MeasureChangedRoutes(const QList<int>& RouteIds)
{
    if (!Distribution)
        return;
    // A route that cannot be routed whole is told, not stored with a time of 0 in silence.
    QStringList unmeasured;
    for (int id : RouteIds) {
        TRoute* route = Distribution->Routes.FindById(id);
        if (!route)
            continue;
        // The old map route is dropped first, for routes that have become empty as well.
        ForgetMapRoute(route);
        if (route->StopCount() > 0) {
            // A name is listed once even when two routes share it or an id comes twice.
            if (!MeasureAndHighlightRoute(route) && !unmeasured.contains(route->name))
                unmeasured << route->name;
        } else {
            // A route without stops has nothing to measure; zeroes replace what it held when it
            // still had some.
            route->m = 0;
            route->time1 = 0;
            route->itinerar.clear();
        }
        RefreshRouteRow(id);
    }
    ReportUnmeasuredRoutes(unmeasured);
}

// This handler and the next three differ only in the two flags and together pass all four
// combinations of them.
void TMDIChild::Aktuln1Click(QObject*)
{
    CalculateItineraries(false, true);
}

void TMDIChild::Vypocetvsech1Click(QObject*)
{
    CalculateItineraries(true, true);
}

void TMDIChild::Aktuln2Click(QObject*)
{
    CalculateItineraries(false, false);
}

void TMDIChild::Vechny1Click(QObject*)
{
    CalculateItineraries(true, false);
}

void TMDIChild::Aktulntrasu1Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (!route)
        return;
    // The old handle has to be deleted before measuring, which overwrites maproute; afterwards
    // nothing would point to the old drawing.
    if (route->maproute != 0 && KartoviControl1)
        KartoviControl1->RoutingDeleteRoute(route->maproute);
    route->maproute = 0;
    MeasureAndHighlightRoute(route);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::Vechnytrasy1Click(QObject*)
{
    if (!Distribution || !ListView2 || ListView2->topLevelItemCount() == 0)
        return;
    // The map is cleared once for all rows instead of route by route. Both branches of
    // MeasureAndHighlightRoute assign maproute, so a measured route does not keep its former
    // handle.
    ClearMap(false);
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (!row || !RowHasData(row))
            continue;
        if (TRoute* route = Distribution->Routes.FindById(RowId(row)))
            MeasureAndHighlightRoute(route);
    }
    ShowRoute(FirstSelectedRow(ListView2), 0);
    if (KartoviControl1)
        KartoviControl1->SetZoom(1000);
}

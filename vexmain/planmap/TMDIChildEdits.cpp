// Follow-up edits of the distribution window's routes and stops.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TKartoviControl.h"
#include "vexmain/planning/routetexts.h"

#include <QLineEdit>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidget>

#include <utility>

void TMDIChild::Obrtitsmrjzdy1Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (!route)
        return;
    Distribution->ReverseStops(route);
    std::swap(route->mistood, route->mistodo);
    std::swap(route->idxod, route->idxdo);
    std::swap(route->idyod, route->idydo);
    std::swap(route->pscod, route->pscdo);
    // The drawn route runs the old way: it goes, so that the next itinerary pass routes anew.
    if (route->maproute != 0 && KartoviControl1)
        KartoviControl1->RoutingDeleteRoute(route->maproute);
    route->maproute = 0;
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::DateTimePicker1Change(QObject*)
{
    if (!DateTimePicker1 || !Edit2 || !Edit4)
        return;
    // "čas celkem" is a duration: its hours may pass 23.
    qint64 total = 0;
    const QStringList parts = Edit4->text().trimmed().split(QLatin1Char(':'));
    if (parts.size() == 3) {
        bool okH = false, okM = false, okS = false;
        const qint64 h = parts[0].toLongLong(&okH), m = parts[1].toLongLong(&okM),
                     s = parts[2].toLongLong(&okS);
        if (okH && okM && okS)
            total = h * 3600 + (h < 0 ? -1 : 1) * (m * 60 + s);
    }
    const qint64 start = DateTimePicker1->time().msecsSinceStartOfDay() / 1000;
    Edit2->setText(vx::planning::TimeOfDayText(vx::planning::SecondsValue(start + total)));
}

/*
 * Works with a stop's planned arrival, which is the route's start timeodjezdu plus the stop's
 * time2. CheckTimeWindows may move the start and leaves the waits alone, while FitToTimeWindows
 * writes waits into timevlozka and leaves the start alone. Both cut values to a time of day before
 * comparing, so whole days in a stored time don't count. A route without a stop list is left
 * unchanged by both.
 */
#include "vexmain/planmap/timewindows.h"

#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/planning/routetexts.h"

namespace vx::planning {

double CutToMinute(double Value)
{
    return MinutesValue(MinuteOfDay(Value));
}

double CutToSecond(double Value)
{
    return vx::engine::wholeTimeOfDay(Value);
}

QString HourMinuteText(double Value)
{
    const int minutes = MinuteOfDay(Value);
    return QString::number(minutes / 60) + QLatin1Char(':') +
           QString::number(minutes % 60).rightJustified(2, QLatin1Char('0'));
}

QString TimeWindowQuestion(const TRouteStop& Stop, double Arrival, double Start, double Departure)
{
    return QStringLiteral("Firma '") + Stop.firma + QStringLiteral("', ") + Stop.name +
           QStringLiteral("\nmusí být obsloužena mezi ") + HourMinuteText(Stop.timeod) +
           QStringLiteral(" a ") + HourMinuteText(Stop.timedo) +
           QStringLiteral(".\nPředpokládaný čas je nyní ") + HourMinuteText(Arrival) + QStringLiteral("\n") +
           QStringLiteral("Přejete si změnit čas začátku z ") + HourMinuteText(Start) +
           QStringLiteral(" na ") + HourMinuteText(Departure) + QStringLiteral(" ?");
}

bool CheckTimeWindows(TRoute& Route, const std::function<bool(const QString&)>& Ask)
{
    if (!Route.stops)
        return false;
    for (const TRouteStop* stop : Route.stops->Items()) {
        const double arrival = stop->time2 + Route.timeodjezdu;
        const double t = CutToSecond(arrival);
        // Both ends belong to the window, so an arrival exactly at timeod or timedo raises no
        // question.
        if (CutToSecond(stop->timeod) <= t && t <= CutToSecond(stop->timedo))
            continue;
        // With a start of 8:00, time2 of 1:30 and a window from 10:00, the arrival is 9:30 and the
        // offered start is 8:30.
        const double departure = stop->timeod - stop->time2;
        if (Ask(TimeWindowQuestion(*stop, arrival, Route.timeodjezdu, departure))) {
            // A start before midnight is kept as the time of day it wraps to.
            Route.timeodjezdu = CutToSecond(departure);
            return true;
        }
    }
    return false;
}

void FitToTimeWindows(TRoute& Route)
{
    if (!Route.stops)
        return;
    double waited = 0;
    for (TRouteStop* stop : Route.stops->Items()) {
        // Each term is cut before the sum, so leftover seconds never add up to a minute: 0:10:40
        // and 7:00:40 give 7:10.
        const double t = CutToMinute(stop->time2) + CutToMinute(Route.timeodjezdu) + CutToMinute(waited);
        const double opens = CutToSecond(stop->timeod);
        if (t < opens) {
            // A start of 7:00 and time2 of 0:30 against an opening at 8:00 give a wait of 0:30,
            // which moves the next stop from 8:00 to 8:30.
            stop->timevlozka = CutToMinute(CutToMinute(opens) - CutToMinute(t));
            waited += stop->timevlozka;
        }
    }
}

} // namespace vx::planning

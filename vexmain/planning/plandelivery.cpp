/*
 * Works out one day for a plan: the date its requests were imported for if that text parses,
 * otherwise the smallest usable delivery day found among the stops of its routes and its
 * unassigned requests.
 */
#include "vexmain/planning/plandelivery.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"

#include "platform/text/CzechFormat.h"

#include <cmath>

namespace vx::planning {

QDate PlanDeliveryDay(const TDistribution& Distribution)
{
    if (const QDate read = vx::text::parseDate(Distribution.ImportDate); read.isValid())
        return read;
    QDate earliest;
    const auto consider = [&](const TRouteStop* stop) {
        // Non-finite values must go before the cast below, because converting NaN or infinity to
        // an integer is undefined.
        if (!stop || stop->datrozvozu == vx::engine::Date2000 || !std::isfinite(stop->datrozvozu))
            return;
        // The floor drops the time of day: 46086.75 gives 5.3.2026.
        const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(stop->datrozvozu)));
        if (day.isValid() && (!earliest.isValid() || day < earliest))
            earliest = day;
    };
    for (const TRoute* route : Distribution.Routes.Items())
        if (route)
            for (const TRouteStop* stop : route->stops->Items())
                consider(stop);
    for (const TRouteStop* request : Distribution.Requests.Items())
        consider(request);
    return earliest;
}

} // namespace vx::planning

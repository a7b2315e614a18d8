// A plan of routes, stops and goods lines built in memory for the planning benchmarks.

#pragma once

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"

namespace vx::bench {

// Positions: each stop gets a map position (x 1000 + stop, y 2000 + route).
inline void FillPlan(TDistribution& d, int Routes, int Stops, int Lines, bool Positions)
{
    for (int r = 0; r < Routes; ++r) {
        TRoute* route = d.CreateRoute();
        route->name = QStringLiteral("Trasa %1").arg(r);
        d.Routes.Append(route, QString::number(route->id));
        for (int s = 0; s < Stops; ++s) {
            TRouteStop* stop = d.CreateStop();
            stop->firma = QStringLiteral("Firma %1").arg(s);
            stop->name = QStringLiteral("Brno");
            if (Positions) {
                stop->idx = QString::number(1000 + s);
                stop->idy = QString::number(2000 + r);
            }
            route->stops->Append(stop, QString::number(stop->id));
            for (int l = 0; l < Lines; ++l) {
                TPolozkaDokladu* line = d.CreateLine();
                line->text1 = QStringLiteral("Zboží %1").arg(l);
                line->mn = 2;
                line->g = 1.5f;
                line->mj = QStringLiteral("kg");
                stop->lines->Append(line, QString::number(line->id));
            }
        }
    }
}

} // namespace vx::bench

// Optimal-routes runs on a thousand and ten thousand requests, against the same run put together
// from the engine's steps as it stood before its picks were kept in order: a scan of every open
// request per pick and one Delete per published stop.

#include "common/EngineRunPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Weights and places drawn from few values, so that weights and distances tie often.
struct Plan : EngineRunPlan {
    explicit Plan(int requests)
        : EngineRunPlan(requests, 119, [](std::mt19937& random, TRouteStop& s) {
              s.idx = QString::number(int(random() % 31) * 1000 - 15000);
              s.idy = QString::number(int(random() % 31) * 1000 - 15000);
              s.g = int(1 + random() % 40) * 10000;
              s.objem = int(random() % 50000);
          })
    {
    }

    // Every route with its stops in order, then the requests left open.
    QStringList Outcome()
    {
        QStringList lines;
        for (TRoute* r : d.Routes.Items()) {
            QStringList stops;
            r->stops->ForEachItem([&stops](const TRouteStop* s) { stops << QString::number(s->id); });
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8: %9")
                         .arg(r->id)
                         .arg(r->name, r->car)
                         .arg(r->idcar)
                         .arg(r->g)
                         .arg(r->m)
                         .arg(r->time1)
                         .arg(r->timeodjezdu)
                         .arg(stops.join(QLatin1Char(' ')));
        }
        QStringList open;
        d.Requests.ForEachItem([&open](const TRouteStop* s) { open << QString::number(s->id); });
        lines << QStringLiteral("open: ") + open.join(QLatin1Char(' '));
        return lines;
    }
};

void formerRun(TEngine& e)
{
    e.LoadEngineSettings();
    for (TCar* car = e.CarList->First(); car && int(e.AllCars.size()) < TEngine::CarCapacity;
         car = e.CarList->Next()) {
        e.FreeCars.push_back(car);
        e.AllCars.push_back(car);
    }
    for (TRouteStop* request = e.RequestList->First(); request; request = e.RequestList->Next())
        e.OpenRequests.push_back(request);
    const double limit = std::cos(e.VychoziVelikostUhlu * std::numbers::pi / 180.0);
    const int angleType = e.VychoziZpusobPouzivaniUhlu ? e.VychoziTypZarazovaniUhlu : 0;
    while (!e.OpenRequests.empty()) {
        const int pick = e.PickNextStop();
        const int chosen = e.ChooseRouteForStop(e.OpenRequests[pick], limit, angleType);
        TRoute* route = chosen >= 0 ? e.NewRoutes[chosen] : e.MakeNewRoute(e.OpenRequests[pick]);
        if (!route)
            break;
        e.PutIntoRoute(pick, route);
    }
    e.OrderAndMeasure();
    e.ChainVehicleRoutes();
    for (TRoute* route : e.NewRoutes)
        e.RouteList->Append(route, QString::number(route->id));
    for (TRoute* route : e.NewRoutes)
        for (const TRouteStop* stop : route->stops->Items())
            e.RequestList->Delete(stop->id);
}

TEST(EngineRuns, OptimalRoutesAsTheFormerRun)
{
    for (const int requests : {1000, 10000}) {
        Plan former(requests), now(requests);
        formerRun(former.engine);
        now.engine.BuildOptimalRoutes();
        const QStringList expected = former.Outcome();
        EXPECT_GT(expected.size(), requests / 40) << requests;
        EXPECT_EQ(now.Outcome(), expected) << requests;
    }
}

} // namespace

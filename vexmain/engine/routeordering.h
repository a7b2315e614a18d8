#pragma once
// The ordering of one route's stops by the planning setting "VychoziZpusobOptimalizace", and the
// worker thread that runs it on a copy of the route while the user-interface thread waits in the
// progress dialog.

#include "vexmain/engine/TDistribution.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

enum class RouteOrdering { None, Exact, Insertion, NearestNeighbour };

// The ordering a method text asks for: "0" none (the order stays, the route is only measured),
// "1" or empty cheapest insertion above 5 stops and the exact search up to 5, "3" nearest road
// neighbour, anything else none. stopCount -1 for a missing route, which gets none.
RouteOrdering ChooseRouteOrdering(const QString& method, int stopCount);

// Runs the ordering on the route of the id. Distribution: TDistribution or a test's double with
// the same members.
template <class Distribution>
void RunRouteOrdering(Distribution& distribution, int routeId, RouteOrdering ordering)
{
    switch (ordering) {
    case RouteOrdering::Exact:
        distribution.OrderExact(routeId);
        break;
    case RouteOrdering::Insertion:
        distribution.OrderCheapestInsertionById(routeId);
        break;
    case RouteOrdering::NearestNeighbour:
        distribution.OrderNearestNeighbour(routeId);
        break;
    case RouteOrdering::None:
        break;
    }
}

template <class Distribution>
RouteOrdering OrderRouteByMethod(Distribution& distribution, int routeId, const QString& method)
{
    auto* route = distribution.Routes.FindById(routeId);
    const RouteOrdering ordering = ChooseRouteOrdering(method, route ? route->StopCount() : -1);
    RunRouteOrdering(distribution, routeId, ordering);
    return ordering;
}

// The worker's body: orders the route and sets the done cell to 1.
void OptimiseRouteThread(TDistribution& distribution, int routeId, RouteOrdering ordering,
                         std::atomic<int>* done);

// One route's ordering on a thread of its own (default stack). The constructor copies what the ordering needs
// of the route (stop ids, positions and service times, departure and arrival places) into a
// private distribution that shares the owner's cancel and progress cells and map control; the
// worker touches nothing else of the owner. Apply puts the result into the owner's route on the
// owner's thread once the done cell is 1.
class TRouteOrderingThread {
public:
    TRouteOrderingThread(TDistribution* owner, int routeId, RouteOrdering ordering);
    TRouteOrderingThread(TDistribution* owner, int routeId, const QString& method);
    ~TRouteOrderingThread(); // waits for the worker
    TRouteOrderingThread(const TRouteOrderingThread&) = delete;
    TRouteOrderingThread& operator=(const TRouteOrderingThread&) = delete;

    // Clears the cancel cell and the progress, sets the done cell to -1 and starts the worker.
    void Begin();
    // Waits until the worker has ended; at once when it was never started.
    void Wait();
    // Waits for the worker, then orders the owner's route as the worker left its copy (unchanged
    // after a cancel) and, after the nearest-neighbour ordering, takes its map route, length and
    // time. False when the route is gone or nothing ran.
    bool Apply();

    RouteOrdering Ordering() const { return ordering_; }
    // The stop ids in the order the worker left; valid after the worker ended.
    std::vector<int> Order() const;

private:
    TDistribution* owner_;
    int routeId_;
    RouteOrdering ordering_;
    std::unique_ptr<TDistribution> copy_;
    TRoute* copyRoute_ = nullptr;
    std::thread worker_;
};

/*
 * Picks a stop ordering from a method text and runs it for one route on a worker thread, against a
 * private copy of that route. The constructor makes the copy, Begin starts the worker, and Apply
 * waits for it and writes the result into the owner's route, so the calls belong in that order.
 * The done cell tells the owner's side that the ordering has ended.
 */
#include "vexmain/engine/routeordering.h"

#include <algorithm>

namespace {

// Five stops have 120 possible orders, six already 720; from the sixth stop on the insertion takes
// over.
constexpr int ExactUpTo = 5;

} // namespace

RouteOrdering ChooseRouteOrdering(const QString& method, int stopCount)
{
    // Tested before the method, so that a missing route gets no ordering even for "3".
    if (stopCount < 0)
        return RouteOrdering::None;
    if (method.isEmpty() || method == QLatin1String("1"))
        return stopCount > ExactUpTo ? RouteOrdering::Insertion : RouteOrdering::Exact;
    if (method == QLatin1String("3"))
        return RouteOrdering::NearestNeighbour;
    return RouteOrdering::None;
}

void OptimiseRouteThread(TDistribution& distribution, int routeId, RouteOrdering ordering,
                         std::atomic<int>* done)
{
    RunRouteOrdering(distribution, routeId, ordering);
    // Stored last: whoever reads 1 here also sees what the ordering wrote to the copy. It is set
    // for None as well.
    done->store(1);
}

TRouteOrderingThread::TRouteOrderingThread(TDistribution* owner, int routeId, RouteOrdering ordering)
    : owner_(owner), routeId_(routeId), ordering_(ordering), copy_(std::make_unique<TDistribution>())
{
    TRoute* route = owner_->Routes.FindById(routeId);
    if (!route) {
        // copyRoute_ stays null here, so Order gives an empty list and Apply returns false.
        ordering_ = RouteOrdering::None;
        return;
    }
    copy_->ShareCells(*owner_);
    copy_->SetMapControl(owner_->GetMapControl());
    copyRoute_ = copy_->CreateRoute();
    copyRoute_->id = route->id;
    copyRoute_->idxod = route->idxod;
    copyRoute_->idyod = route->idyod;
    copyRoute_->idxdo = route->idxdo;
    copyRoute_->idydo = route->idydo;
    copy_->Routes.Append(copyRoute_, QString::number(copyRoute_->id));
    for (const TRouteStop* stop : route->stops->Items()) {
        TRouteStop* copy = copy_->CreateStop();
        copy->id = stop->id;
        copy->idx = stop->idx;
        copy->idy = stop->idy;
        copy->zdrzeni = stop->zdrzeni;
        copyRoute_->stops->Append(copy, QString::number(copy->id));
    }
    // Numbers the ordering takes continue the owner's counter.
    copy_->NumberCounter = owner_->NumberCounter;
}

TRouteOrderingThread::TRouteOrderingThread(TDistribution* owner, int routeId, const QString& method)
    : TRouteOrderingThread(owner, routeId, ChooseRouteOrdering(method, [&] {
                               // Runs before any member is set, so it has to use the parameter
                               // owner and not owner_.
                               TRoute* route = owner->Routes.FindById(routeId);
                               return route ? route->StopCount() : -1;
                           }()))
{
}

TRouteOrderingThread::~TRouteOrderingThread()
{
    // A std::thread destroyed while joinable ends the program, and the worker uses copy_ until it
    // is done.
    Wait();
}

void TRouteOrderingThread::Begin()
{
    owner_->CancelCell()->store(0);
    owner_->ProgressCell()->store(0);
    owner_->DoneCell()->store(-1);
    Wait();
    // The worker gets what it needs by value: it reads nothing of this object or of the owner.
    worker_ =
        std::thread([copy = copy_.get(), routeId = routeId_, ordering = ordering_,
                     done = owner_->DoneCell()] { OptimiseRouteThread(*copy, routeId, ordering, done); });
}

void TRouteOrderingThread::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

std::vector<int> TRouteOrderingThread::Order() const
{
    std::vector<int> order;
    if (copyRoute_)
        for (const TRouteStop* stop : copyRoute_->stops->Items())
            order.push_back(stop->id);
    return order;
}

bool TRouteOrderingThread::Apply()
{
    Wait();
    if (ordering_ == RouteOrdering::None)
        return false;
    TRoute* route = owner_->Routes.FindById(routeId_);
    if (!route)
        return false;
    TDistribution::ApplyStopOrder(route->stops.get(), Order());
    if (ordering_ == RouteOrdering::NearestNeighbour) {
        route->maproute = copyRoute_->maproute;
        route->m = copyRoute_->m;
        route->time1 = copyRoute_->time1;
    }
    // The larger counter wins, so numbers taken by the worker are not given again: owner 120 and
    // copy 124 give 124, owner 130 stays 130.
    owner_->NumberCounter = std::max(owner_->NumberCounter, copy_->NumberCounter);
    return true;
}

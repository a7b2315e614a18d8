/*
 * Keeps a distribution's objects in pools, moves stops between its lists and orders a route's
 * stops by straight-line distance. The pools own the objects while the lists hold plain pointers,
 * so an edit relinks a pointer and carries the stop's sums from one route to the other. Freeing
 * gathers addresses from the lists first and empties the pools afterwards. An ordering copies the
 * route's places into Items, hands their indices to the search through a metric, and writes the
 * resulting order back to the route's stop list. The cancel and progress cells are read through
 * pointers, which may lead to another distribution's cells.
 */
#include "vexmain/engine/TDistribution.h"

#include "platform/text/CzechFormat.h"
#include "vexmain/engine/ordering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A coordinate read as a decimal number; 0 when the text is not one.
double readDecimal(const QString& text)
{
    bool ok = false;
    const double v = vx::text::parseNumber(text, &ok);
    return ok ? v : 0.0;
}

// A coordinate read as a whole number; 0 when the text is not one.
qint64 readWhole(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// Straight leg between whole-number points; squares and their sum in 64-bit integers.
double wholeLeg(qint64 dx, qint64 dy)
{
    constexpr qint64 safe = qint64(1) << 31;
    // With both differences below 2^31 each square stays below 2^62, so the sum fits a signed
    // 64-bit integer. Differences of 3 and 4 give 25 and a leg of 5.
    if (std::llabs(dx) < safe && std::llabs(dy) < safe) {
        const qint64 s = dx * dx + dy * dy;
        return s > 0 ? std::sqrt(double(s)) : 0.0;
    }
    return std::hypot(double(dx), double(dy)); // beyond 32-bit map values the sum would overflow
}

// A distance truncated toward zero, capped to the whole-number range.
int truncated(double value)
{
    // Converting a double outside the range of int is undefined, so the limits are tested before
    // the cast.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

double decimalLeg(double dx, double dy)
{
    const double s = dx * dx + dy * dy;
    return s > 0 ? std::sqrt(s) : 0.0;
}

// Distances between the collected items, by their coordinate texts.
class TextMetric : public vx::engine::OrderingMetric {
public:
    // Index i in the four vectors belongs to items[i]. The texts are parsed once here, so the many
    // distance calls of a search read numbers alone.
    explicit TextMetric(const std::vector<TZastavkaItem*>& items)
    {
        for (const TZastavkaItem* item : items) {
            dx_.push_back(readDecimal(item->X));
            dy_.push_back(readDecimal(item->Y));
            wx_.push_back(readWhole(item->X));
            wy_.push_back(readWhole(item->Y));
        }
    }

    double Leg(int a, int b) const override { return decimalLeg(dx_[a] - dx_[b], dy_[a] - dy_[b]); }
    // Insertion costs are measured on whole-number coordinates, as InsertionCost does, while Leg
    // uses the decimal ones.
    double Insertion(int a, int b) const override { return whole(a, b); }
    double X(int a) const override { return dx_[a]; }
    double Y(int a) const override { return dy_[a]; }

private:
    double whole(int a, int b) const { return wholeLeg(wx_[a] - wx_[b], wy_[a] - wy_[b]); }

    std::vector<double> dx_, dy_;
    std::vector<qint64> wx_, wy_;
};

// Finds the fixed ends by their ids; the first item of either kind counts. The run keeps pointers
// to the metric and the cells, so these must outlive it.
vx::engine::OrderingRun makeRun(const std::vector<TZastavkaItem*>& items,
                                const vx::engine::OrderingMetric& metric, std::atomic<std::uint8_t>* cancel,
                                std::atomic<int>* progress)
{
    vx::engine::OrderingRun run;
    run.count = int(items.size());
    for (int i = 0; i < run.count; ++i) {
        if (items[i]->id == TZastavkaItem::DepartureId && run.departure < 0)
            run.departure = i;
        else if (items[i]->id == TZastavkaItem::ArrivalId && run.arrival < 0)
            run.arrival = i;
    }
    run.metric = &metric;
    run.cancel = cancel;
    run.progress = progress;
    return run;
}

} // namespace

// The cells live on the heap, so their addresses hold while the distribution lives. The done cell
// starts at 1 because no worker is running. cancelCell_ and progressCell_ are declared after the
// owners they read, which makes this initialization order valid.
TDistribution::TDistribution()
    : cancel_(std::make_unique<std::atomic<std::uint8_t>>(0)),
      progress_(std::make_unique<std::atomic<int>>(0)), done_(std::make_unique<std::atomic<int>>(1)),
      cancelCell_(cancel_.get()), progressCell_(progress_.get())
{
}

TDistribution::~TDistribution() = default;

TRouteStop* TDistribution::CreateStop()
{
    return AdoptStop(std::make_unique<TRouteStop>());
}

TRouteStop* TDistribution::AdoptStop(std::unique_ptr<TRouteStop> made)
{
    // The vector may move its unique_ptrs as it grows, but the stop itself stays put, so pointers
    // held by lists remain valid. With NumberCounter at 7 the stop gets id 7 and the counter goes
    // to 8.
    stopPool_.push_back(std::move(made));
    stopPool_.back()->id = TakeNumber();
    return stopPool_.back().get();
}

TRoute* TDistribution::CreateRoute()
{
    return AdoptRoute(std::make_unique<TRoute>());
}

TRoute* TDistribution::AdoptRoute(std::unique_ptr<TRoute> made)
{
    routePool_.push_back(std::move(made));
    routePool_.back()->id = TakeNumber();
    return routePool_.back().get();
}

void TDistribution::DestroyRoute(TRoute* route)
{
    // Looks the route up by address. Its stops belong to stopPool_ and stay there.
    for (auto it = routePool_.begin(); it != routePool_.end(); ++it)
        if (it->get() == route) {
            routePool_.erase(it);
            return;
        }
}

TPolozkaDokladu* TDistribution::CreateLine()
{
    return AdoptLine(std::make_unique<TPolozkaDokladu>());
}

TPolozkaDokladu* TDistribution::AdoptLine(std::unique_ptr<TPolozkaDokladu> made)
{
    linePool_.push_back(std::move(made));
    linePool_.back()->id = TakeNumber();
    return linePool_.back().get();
}

TCar* TDistribution::CreateCar()
{
    carPool_.push_back(std::make_unique<TCar>());
    return carPool_.back().get();
}

void TDistribution::freeObjects(std::vector<const void*> objects)
{
    if (objects.empty())
        return;
    // Sorted addresses let each pool be swept once with a binary search per object. A repeated
    // address does no harm, because the search asks just whether the address is present.
    std::sort(objects.begin(), objects.end());
    const auto held = [&objects](const auto& object) {
        return std::binary_search(objects.begin(), objects.end(), static_cast<const void*>(object.get()));
    };
    std::erase_if(linePool_, held);
    std::erase_if(stopPool_, held);
    std::erase_if(routePool_, held);
}

namespace {

void collectStop(TRouteStop* stop, std::vector<const void*>& objects)
{
    if (!stop)
        return;
    // Gathers addresses without freeing, since the lines can be reached just as long as the stop
    // exists.
    objects.push_back(stop);
    stop->lines->ForEachItem([&objects](TPolozkaDokladu* line) { objects.push_back(line); });
}

void collectRoutes(TRouteList& routes, std::vector<const void*>& objects)
{
    routes.ForEachItem([&objects](TRoute* route) {
        if (!route)
            return;
        objects.push_back(route);
        route->stops->ForEachItem([&objects](TRouteStop* stop) { collectStop(stop, objects); });
    });
    // The list is emptied before the caller frees anything, so no node is left pointing at a freed
    // route.
    routes.DeleteAll();
}

} // namespace

void TDistribution::FreeStop(TRouteStop* stop)
{
    std::vector<const void*> objects;
    collectStop(stop, objects);
    freeObjects(std::move(objects));
}

void TDistribution::ClearPlan()
{
    // One collection spans all four lists before anything is freed. A stop reachable from two
    // lists is then noted twice and freed once; freeing after each list would make the next pass
    // read freed objects.
    std::vector<const void*> objects;
    collectRoutes(Routes, objects);
    collectRoutes(Detours1, objects);
    collectRoutes(Detours2, objects);
    Requests.ForEachItem([&objects](TRouteStop* stop) { collectStop(stop, objects); });
    Requests.DeleteAll();
    freeObjects(std::move(objects));
}

void TDistribution::AddSums(TRoute* route, const TRouteStop* stop)
{
    // The sums are kept by adding and subtracting, not recomputed, so a stop entering a route
    // needs this call and one leaving it needs subtractSums. Neither pointer may be null.
    route->g += stop->g;
    route->objem += float(stop->objem);
    route->zdrzeni += stop->zdrzeni;
}

void TDistribution::subtractSums(TRoute* route, const TRouteStop* stop)
{
    route->g -= stop->g;
    route->objem -= float(stop->objem);
    route->zdrzeni -= stop->zdrzeni;
}

void TDistribution::AssignStop(int routeId, int requestId)
{
    TRouteStop* stop = Requests.FindById(requestId);
    if (!stop)
        return;
    TRoute* route = Routes.FindById(routeId);
    if (!route)
        return;
    // Both lookups have succeeded by now, so the stop cannot leave the requests without reaching a
    // route. It goes to the end of the route, unlike in MoveStop, which puts it at the head.
    route->stops->Append(stop, QString::number(stop->id));
    AddSums(route, stop);
    Requests.Remove(requestId);
    // Router ids start at 1, so 0 detaches the route from a road route calculated without this
    // stop.
    route->maproute = 0;
}

void TDistribution::MoveStop(int sourceRouteId, int targetRouteId, int stopId)
{
    TRoute* source = Routes.FindById(sourceRouteId);
    if (!source)
        return;
    TRouteStop* stop = source->stops->FindById(stopId);
    TRoute* target = Routes.FindById(targetRouteId);
    if (!stop || !target)
        return;
    // Remove drops the list node while the stop stays in the pool, so the pointer can still be
    // used below. Within one route the stop just moves to the head and its sums are taken off and
    // put back.
    source->stops->Remove(stopId);
    subtractSums(source, stop);
    target->stops->Add(stop, QString::number(stop->id));
    AddSums(target, stop);
}

void TDistribution::MoveAllStops(int sourceRoute, int targetRoute)
{
    TRoute* source = Routes.FindByKey(QString::number(sourceRoute));
    TRoute* target = Routes.FindByKey(QString::number(targetRoute));
    // moving a route onto itself would take its head and put it back for ever
    if (!source || !target || source == target)
        return;
    // Takes the head of the source and puts it at the head of the target until the source is
    // empty. The moved stops therefore end up reversed: A, B, C arrive as C, B, A ahead of the
    // stops already there.
    while (TRouteStop* stop = source->stops->First()) {
        source->stops->Remove(stop->id);
        subtractSums(source, stop);
        target->stops->Add(stop, QString::number(stop->id));
        AddSums(target, stop);
    }
}

int TDistribution::MoveStopBefore(TRouteStopList* list, int stopId, int referenceId)
{
    // A stop cannot be its own reference, because it is out of the list when the insertion looks
    // for the reference. The result is 0 when nothing was moved, otherwise what the insertion
    // returns.
    if (!list || stopId == referenceId)
        return 0;
    TRouteStop* stop = list->FindById(stopId);
    // without the reference stop the stop would drop out of the list
    if (!stop || !list->FindById(referenceId))
        return 0;
    list->Remove(stopId);
    return list->InsertBefore(referenceId, stop);
}

int TDistribution::MoveStopAfter(TRouteStopList* list, int stopId, int referenceId)
{
    if (!list || stopId == referenceId)
        return 0;
    TRouteStop* stop = list->FindById(stopId);
    if (!stop || !list->FindById(referenceId))
        return 0;
    list->Remove(stopId);
    return list->InsertAfter(referenceId, stop);
}

void TDistribution::ReverseStops(TRoute* route)
{
    if (!route)
        return;
    // The list object stays the route's (callers may hold it); its nodes are made anew, each
    // stop put at the head in turn.
    const std::vector<TRouteStop*> stops = route->stops->Items();
    // The copy in stops has to be taken before this, as the nodes are gone afterwards. A, B, C
    // becomes C, B, A.
    route->stops->DeleteAll();
    for (TRouteStop* stop : stops)
        route->stops->Add(stop, QString::number(stop->id));
}

QString TDistribution::MissingRestrictionCodes(const TRouteStop* stop, const TRoute* route)
{
    QString missing;
    if (!stop || !route)
        return missing;
    // Both counts are clamped to the array size, so a bad count cannot lead the loop past the
    // codes. A stop with codes 3 and 5 on a route with 5 alone yields "3" and a line break.
    const int routeCount = std::clamp(route->codecount, 0, vx::engine::MaxCodes);
    for (int i = 0; i < std::clamp(stop->codecount, 0, vx::engine::MaxCodes); ++i) {
        const auto end = route->codes.begin() + routeCount;
        if (std::find(route->codes.begin(), end, stop->codes[i]) == end)
            missing += QString::number(stop->codes[i]) + QLatin1Char('\n');
    }
    return missing;
}

bool TDistribution::RouteMeetsRestrictions(const TRouteStop* stop, const TRoute* route)
{
    // A null argument gives an empty list of missing codes, which would read as a match, so it is
    // refused here first.
    if (!stop || !route)
        return false;
    return MissingRestrictionCodes(stop, route).isEmpty();
}

int TDistribution::StraightDistance(const QString& x1, const QString& y1, const QString& x2,
                                    const QString& y2)
{
    return WholeDistance(readWhole(x1), readWhole(y1), readWhole(x2), readWhole(y2));
}

int TDistribution::WholeDistance(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    return truncated(wholeLeg(x1 - x2, y1 - y2));
}

qint64 TDistribution::WholeCoordinate(const QString& text)
{
    return readWhole(text);
}

int TDistribution::InsertionCost(const TZastavkaItem& a, const TZastavkaItem& b, const TZastavkaItem& c)
{
    // The extra length of going from a to b by way of c. The legs are truncated once, after
    // summing: a (0,0), b (10,0), c (5,3) give 5.83 + 5.83 - 10 = 1.66 and so 1, whereas
    // truncating each leg first would give 0.
    const double ab = wholeLeg(readWhole(a.X) - readWhole(b.X), readWhole(a.Y) - readWhole(b.Y));
    const double ac = wholeLeg(readWhole(a.X) - readWhole(c.X), readWhole(a.Y) - readWhole(c.Y));
    const double bc = wholeLeg(readWhole(b.X) - readWhole(c.X), readWhole(b.Y) - readWhole(c.Y));
    return truncated(bc + ac - ab);
}

bool TDistribution::collectItems(TRoute* route, int limit, int* departure, int* arrival)
{
    // Items and BestOrder point into itemPool_, so all three are cleared together. Pointers kept
    // from an earlier ordering end here, also when the route turns out to be empty.
    Items.clear();
    BestOrder.clear();
    itemPool_.clear();
    ItemCount = 0;
    *departure = *arrival = -1;
    if (!route->stops->First())
        return false;
    auto add = [this](const QString& x, const QString& y, int id) {
        itemPool_.push_back(std::make_unique<TZastavkaItem>());
        TZastavkaItem* item = itemPool_.back().get();
        item->X = x;
        item->Y = y;
        item->id = id;
        Items.push_back(item);
    };
    if (!route->idxod.isEmpty() && !route->idyod.isEmpty()) {
        *departure = int(Items.size());
        add(route->idxod, route->idyod, TZastavkaItem::DepartureId);
    }
    // The limit counts the departure but not the arrival, which is added afterwards. With a limit
    // of 100 and both ends given, up to 99 stops are taken and Items holds 101 entries. The walk
    // moves the stop list's cursor.
    for (TRouteStop* stop = route->stops->First(); stop && int(Items.size()) < limit;
         stop = route->stops->Next())
        add(stop->idx, stop->idy, stop->id);
    if (!route->idxdo.isEmpty() && !route->idydo.isEmpty()) {
        *arrival = int(Items.size());
        add(route->idxdo, route->idydo, TZastavkaItem::ArrivalId);
    }
    ItemCount = int(Items.size());
    BestLength = -1;
    progressCell_->store(0);
    return true;
}

void TDistribution::applyOrder(TRoute* route, const std::vector<TZastavkaItem*>& order)
{
    int passed = 0;
    for (int p = 0; p < int(order.size()); ++p) {
        // Items with a negative id stand for the route's ends and are not in the stop list, so
        // they are counted and left out of the position. Departure, 7, 4, arrival puts stop 7 at
        // position 0 and stop 4 at 1.
        if (order[p]->id < 0)
            ++passed;
        else
            route->stops->MoveTo(order[p]->id, p - passed);
    }
}

void TDistribution::SearchOrder()
{
    // Expects Items to be filled already. The metric is a local that the run points to, and it
    // lives until the search has returned.
    const TextMetric metric(Items);
    const vx::engine::OrderingRun run = makeRun(Items, metric, cancelCell_, progressCell_);
    vx::engine::ExactResult result = vx::engine::searchOrder(run);
    BestOrder.clear();
    for (int i : result.order)
        BestOrder.push_back(Items[i]);
    // The length is 64-bit and is capped, so a very long tour cannot wrap to a negative value.
    BestLength = int(std::min<qint64>(result.length, std::numeric_limits<int>::max()));
}

int TDistribution::OrderExact(int routeId, TRoute* route)
{
    // A route passed in takes precedence, and the id is looked up just when there is none.
    if (!route)
        route = Routes.FindById(routeId);
    if (!route)
        return -1;
    int departure = -1, arrival = -1;
    if (!collectItems(route, ExactLimit, &departure, &arrival))
        return -1;
    SearchOrder();
    // A cancelled search leaves the stops in their old order, although BestOrder and BestLength
    // have been filled. The return value does not tell the outcomes apart.
    if (cancelCell_->load() != 0)
        return -1;
    if (BestLength != -1)
        applyOrder(route, BestOrder);
    return -1;
}

int TDistribution::OrderCheapestInsertion(TRoute* route)
{
    if (!route)
        return -1;
    int departure = -1, arrival = -1;
    if (!collectItems(route, InsertionLimit, &departure, &arrival))
        return -1;
    const TextMetric metric(Items);
    const vx::engine::OrderingRun run = makeRun(Items, metric, cancelCell_, progressCell_);
    const std::vector<int> tour = vx::engine::cheapestInsertion(run);
    // An empty tour or a cancel leaves the route as it was. The tour goes into a local list, so
    // BestOrder stays empty after this ordering.
    if (tour.empty() || cancelCell_->load() != 0)
        return -1;
    std::vector<TZastavkaItem*> order;
    for (int i : tour)
        order.push_back(Items[i]);
    applyOrder(route, order);
    return -1;
}

int TDistribution::OrderCheapestInsertionById(int routeId)
{
    return OrderCheapestInsertion(Routes.FindById(routeId));
}

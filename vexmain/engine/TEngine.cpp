/*
 * Builds delivery routes from open requests and vehicles, and assigns requests to routes that
 * already exist. BuildOptimalRoutes copies the lists into FreeCars, AllCars and OpenRequests, then
 * repeatedly picks the heaviest request and puts it into the nearest fitting route of NewRoutes or
 * into a new one. Ordering and measuring the stops, spacing the departures of a shared vehicle and
 * publishing follow in that order, because each step reads what the one before it wrote.
 * AssignToFixedRoutes and AssignByRouteKey work directly on RouteList and RequestList instead,
 * whose cursors are shared state that helpers must save and restore. All three entry points reload
 * the settings first, since the limits and the departure and arrival places come from there.
 */
#include "vexmain/engine/TEngine.h"

#include "vexmain/engine/vehicleplaces.h"

#include "vexmain/database/numberedname.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"

#include "platform/text/CzechFormat.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// Keeps the progress window painted; the caller has disabled the main window for the run.
void letMessagesRun()
{
    // Pending events are handled in the middle of a run, so nothing they trigger may change the
    // engine's lists.
    QCoreApplication::processEvents();
}

// True when the holder's codes contain every restriction code of the request.
template <typename Holder> bool coversCodes(const Holder& holder, const TRouteStop* request)
{
    // The count is clamped to the array size on both sides, so a count out of range cannot read
    // past the codes. A request without codes is covered by any holder.
    const int held = std::clamp(holder.codecount, 0, vx::engine::MaxCodes);
    const auto end = holder.codes.begin() + held;
    for (int i = 0; i < std::clamp(request->codecount, 0, vx::engine::MaxCodes); ++i)
        if (std::find(holder.codes.begin(), end, request->codes[i]) == end)
            return false;
    return true;
}

// Removes in constant time but does not keep the order: the last item takes the freed index.
// PickOrder::Remove mirrors exactly this move, so the two must change together. The vector must
// not be empty.
template <typename T> void removeBySwap(std::vector<T>& items, int index)
{
    items[index] = items.back();
    items.pop_back();
}

// A place in whole coordinates (a text that is not a whole number counts 0).
struct Place {
    qint64 x = 0, y = 0;
};

Place wholePlace(const QString& x, const QString& y)
{
    return {TDistribution::WholeCoordinate(x), TDistribution::WholeCoordinate(y)};
}

double distance(Place a, Place b)
{
    // Converted before subtracting, so that coordinates far apart cannot overflow the 64-bit
    // integers.
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// What the measures read of a route: its departure point and its stops' places in stop order.
struct RoutePlaces {
    Place departure;
    std::vector<Place> stops;
};

RoutePlaces placesOf(const TRoute* route)
{
    // The texts are parsed once here; the measures then work on numbers alone, which lets
    // BuildOptimalRoutes keep the result for the whole run.
    RoutePlaces places{wholePlace(route->idxod, route->idyod), {}};
    route->stops->ForEachItem(
        [&places](const TRouteStop* stop) { places.stops.push_back(wholePlace(stop->idx, stop->idy)); });
    return places;
}

// The value a measure type takes: 1 the smallest, 2 the largest, 3 the mean, any other the first.
template <typename V> V byType(int type, V smallest, V largest, V mean, V first)
{
    switch (type) {
    case 1:
        return smallest;
    case 2:
        return largest;
    case 3:
        return mean;
    default:
        return first;
    }
}

// The distance measure of the request's place against the stops (by type, the average in whole
// numbers); 0 without stops.
int distanceMeasure(Place request, const std::vector<Place>& stops, int type)
{
    if (stops.empty())
        return 0;
    // Summed in 64 bits, because many int distances together could overflow an int.
    std::int64_t sum = 0;
    int smallest = 0, largest = 0, first = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int d = TDistribution::WholeDistance(stops[i].x, stops[i].y, request.x, request.y);
        // The first stop seeds all three values; otherwise the initial 0 would win as the
        // smallest.
        if (i == 0)
            smallest = largest = first = d;
        smallest = std::min(smallest, d);
        largest = std::max(largest, d);
        sum += d;
    }
    // The mean is cut to a whole number: distances 3 and 4 give 3.
    return byType(type, smallest, largest, int(sum / std::int64_t(stops.size())), first);
}

// The cosine of the angle at the departure point between the request and the stops (by type:
// the widest, the narrowest, the mean); 1 without stops or when a point lies on the departure
// point.
double angleMeasure(Place request, const RoutePlaces& route, int type)
{
    const Place p = route.departure;
    if (route.stops.empty())
        return 1;
    double smallest = 0, largest = 0, sum = 0, first = 0;
    for (size_t i = 0; i < route.stops.size(); ++i) {
        const Place t = route.stops[i];
        const double b = distance(request, p), c = distance(t, p), a = distance(t, request);
        // One such point ends the measure at once, whatever the other stops gave, because the
        // division below would be by zero. The result 1 is the largest cosine, so it passes any
        // limit that is itself a cosine.
        if (b == 0 || c == 0)
            return 1;
        // Law of cosines, with the angle at the departure point. Departure (0,0), request (3,0)
        // and stop (0,4) give b = 3, c = 4, a = 5, so (9 + 16 - 25) / 24 = 0, a right angle.
        const double value = (b * b + c * c - a * a) / (2 * b * c);
        if (i == 0)
            smallest = largest = first = value;
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
        sum += value;
    }
    return byType(type, smallest, largest, sum / double(route.stops.size()), first);
}

// ChooseRouteForStop over the routes of NewRoutes that candidates lists (in ascending order; a
// route left out must be one with MaxZastavek stops), with the places that placesOf(i) gives for
// route i.
template <typename PlacesOf>
int chooseRoute(const TEngine& e, const TRouteStop* request, double limit, int angleType,
                const std::vector<int>& candidates, PlacesOf placesOf)
{
    const Place place = wholePlace(request->idx, request->idy);
    int chosen = -1;
    int chosenDistance = 0;
    for (const int i : candidates) {
        const TRoute* route = e.NewRoutes[i];
        const RoutePlaces& places = placesOf(i);
        if (int(places.stops.size()) >= e.MaxZastavek)
            continue;
        // The load may fill only the set percentage of the capacity. With carg 1000, a setting of
        // 80 and 500 already loaded, 800 - 500 = 300 is left, so a request of 300 fits and one of
        // 301 does not.
        if (double(request->g) > double(route->carg) * e.VychoziVytizenostVozidel * 0.01 - route->g)
            continue;
        // A smaller cosine means a wider angle, so a value under the limit is refused. Type 0
        // turns the test off.
        if (angleType != 0 && angleMeasure(place, places, angleType) < limit)
            continue;
        const int d = distanceMeasure(place, places.stops, e.VychoziTypZarazovaniVzdalenosti);
        // The limit is held at ten times the scale of the distance: against 200000, a distance of
        // 20000 still passes and 20001 does not. The product is 64-bit so that a large distance
        // cannot overflow.
        if (10 * std::int64_t(d) > e.VychoziVzdalenostOdZastavek)
            continue;
        if (!coversCodes(*route, request))
            continue;
        // Only a strictly shorter distance replaces the choice, so of equal routes the one with
        // the lowest index wins. This is why the candidates must come in ascending order.
        if (chosen < 0 || d < chosenDistance) {
            chosen = i;
            chosenDistance = d;
        }
    }
    return chosen;
}

// The open requests in the order PickNextStop takes them, kept in step with the removals that
// move the last request into the gap: the heaviest first, of equal weights the farther one
// (once distances count), then the one at the lower index. A heap of indexes with each index's
// place in it, so that a removal and the move of the last request cost a few steps each.
class PickOrder {
public:
    // All distances start at 0, so until MeasureFrom is called equal weights are decided by the
    // index alone, as in PickNextStop while there is no new route.
    explicit PickOrder(const std::vector<TRouteStop*>& open) : distances_(open.size(), 0)
    {
        for (const TRouteStop* request : open)
            weights_.push_back(request->g);
        build();
    }

    // Distances from the place count from now on.
    void MeasureFrom(const std::vector<TRouteStop*>& open, const QString& x, const QString& y)
    {
        // The list must match the entries held here index by index, so any removal has to be done
        // on both sides before this call.
        for (std::size_t i = 0; i < open.size(); ++i)
            distances_[i] = TDistribution::StraightDistance(open[i]->idx, open[i]->idy, x, y);
        build();
    }

    // Only looks at the front of the heap; the entry stays until Remove is called with its index.
    // Gives -1 when nothing is open.
    int Next() const { return heap_.empty() ? -1 : heap_.front(); }

    // Follows the removal of the request at the index, the last one moved into its place.
    void Remove(int index)
    {
        // With five requests, Remove(1) takes entry 1 out of the heap, copies the weight and
        // distance of request 4 to index 1 and renames heap entry 4 to 1. Removing the last index
        // needs no renaming.
        const int last = int(weights_.size()) - 1;
        // Must come first: it needs the old place of the index, and it may shift the last
        // request's entry, whose place is read below.
        take(place_[index]);
        if (index != last) {
            // the last request's entry now stands for the index, which only moves it forward
            weights_[index] = weights_[last];
            distances_[index] = distances_[last];
            const int at = place_[last];
            heap_[at] = index;
            place_[index] = at;
            // The weight and distance are unchanged and the index got smaller, so the entry can
            // only gain on ties; moving it up is enough.
            up(at);
        }
        weights_.pop_back();
        distances_.pop_back();
        place_.pop_back();
    }

private:
    // Whether request a is taken before request b.
    bool before(int a, int b) const
    {
        // The final comparison by index makes this a strict total order, so the front of the heap
        // is unique and does not depend on how the heap was built.
        if (weights_[a] != weights_[b])
            return weights_[a] > weights_[b];
        if (distances_[a] != distances_[b])
            return distances_[a] > distances_[b];
        return a < b;
    }
    void build()
    {
        heap_.resize(weights_.size());
        place_.resize(weights_.size());
        for (int i = 0; i < int(heap_.size()); ++i)
            heap_[i] = i;
        // Starts at the last entry that has a child and works back to the root, so both subtrees
        // of an entry are already heaps when it sinks.
        for (int at = int(heap_.size()) / 2; at-- > 0;)
            down(at);
        // Fills in the places afresh, because entries without children may not have been touched
        // by down.
        for (int at = 0; at < int(heap_.size()); ++at)
            place_[heap_[at]] = at;
    }
    void set(int at, int index)
    {
        heap_[at] = index;
        place_[index] = at;
    }
    void up(int at)
    {
        // The entry is held aside while parents slide down into the gap, and is written once at
        // the end. set keeps heap_ and place_ in step on each move.
        const int index = heap_[at];
        while (at > 0 && before(index, heap_[(at - 1) / 2])) {
            set(at, heap_[(at - 1) / 2]);
            at = (at - 1) / 2;
        }
        set(at, index);
    }
    void down(int at)
    {
        const int index = heap_[at];
        const int n = int(heap_.size());
        for (;;) {
            int child = 2 * at + 1;
            if (child >= n)
                break;
            // The child taken earlier must rise; with the other one on top, its sibling would
            // precede its own parent.
            if (child + 1 < n && before(heap_[child + 1], heap_[child]))
                ++child;
            if (!before(heap_[child], index))
                break;
            set(at, heap_[child]);
            at = child;
        }
        set(at, index);
    }
    // Takes the entry at the place out of the heap.
    void take(int at)
    {
        const int moved = heap_.back();
        heap_.pop_back();
        // The entry was the last in the heap, so dropping it left no gap to fill.
        if (at == int(heap_.size()))
            return;
        set(at, moved);
        // The entry filling the gap may come from another branch, so it can belong higher or lower
        // than here. At most one of the two calls moves it, and the second starts from wherever
        // the first left it.
        up(at);
        down(place_[moved]);
    }

    // Between calls, place_[heap_[at]] == at holds for each heap position, and the three vectors
    // kept by index have one entry per open request.
    std::vector<int> weights_, distances_; // by index
    std::vector<int> heap_;                // indexes
    std::vector<int> place_;               // by index: its place in heap_
};

} // namespace

// The names of the new routes, and the first free number of the template: names are only added
// during a run, so the search for a free number goes on from the last one found.
class TEngine::TRouteNames {
public:
    explicit TRouteNames(const std::vector<TRoute*>& routes)
    {
        for (const TRoute* route : routes)
            names_.insert(route->name);
    }
    QString Free(const QString& pattern)
    {
        // The number is not advanced when a name is returned, so the same name comes back until
        // Add registers it. The search ends only at an unused name, and one object should serve a
        // single pattern, as the number is shared.
        for (;; ++number_) {
            QString name = FormatNumberedName(pattern, number_);
            if (!names_.contains(name))
                return name;
        }
    }
    void Add(const QString& name) { names_.insert(name); }

private:
    QSet<QString> names_;
    int number_ = 1;
};

TEngine::TEngine() = default;

// Only the two fields set here fall back to a default when no item names them; the others keep the
// value they had. A value that is not an integer gets a separate fallback: MaxPouzitiAuta is 1
// when missing but 99 when unreadable.
void TEngine::LoadEngineSettings()
{
    MaxZastavek = 15;
    MaxPouzitiAuta = 1;
    if (!SettingItems)
        return;
    // Walks the list by its own cursor. If a name occurs more than once, the later item wins.
    for (const TNastaveniEngineItem* item = SettingItems->First(); item; item = SettingItems->Next()) {
        const QString& name = item->name;
        bool isInteger = false;
        const int number = item->value.toInt(&isInteger);
        auto whole = [&](const char* settingName, int* field, int notInteger) {
            if (name == QLatin1String(settingName))
                *field = isInteger ? number : notInteger;
        };
        auto yesNo = [&](const char* settingName, bool* field) {
            if (name == QLatin1String(settingName))
                *field = item->IsYes();
        };
        auto text = [&](const char* settingName, QString* field) {
            if (name == QLatin1String(settingName))
                *field = item->value;
        };
        whole("MaxZastavek", &MaxZastavek, 15);
        whole("MaxPouzitiAuta", &MaxPouzitiAuta, 99);
        whole("ObsazVozidel", &ObsazVozidel, 0);
        yesNo("ExterniVozidla", &ExterniVozidla);
        text("MistoOdjezdu", &MistoOdjezdu);
        text("MistoDojezdu", &MistoDojezdu);
        yesNo("MistoOdjezduProAll", &MistoOdjezduProAll);
        yesNo("MistoDojezduProAll", &MistoDojezduProAll);
        yesNo("JenNoveTrasy", &JenNoveTrasy);
        yesNo("VychoziZpusobPouzivaniUhlu", &VychoziZpusobPouzivaniUhlu);
        whole("VychoziVelikostUhlu", &VychoziVelikostUhlu, 90);
        whole("VychoziVytizenostVozidel", &VychoziVytizenostVozidel, 100);
        // Stored as a thousandfold, widened before multiplying so that a large setting cannot
        // overflow: 20 becomes 20000, and an unreadable value counts as 200.
        if (name == QLatin1String("VychoziVzdalenostOdZastavek"))
            VychoziVzdalenostOdZastavek = isInteger ? std::int64_t(number) * 1000 : 200000;
        whole("VychoziTypZarazovaniUhlu", &VychoziTypZarazovaniUhlu, 3);
        whole("VychoziTypZarazovaniVzdalenosti", &VychoziTypZarazovaniVzdalenosti, 3);
        whole("VychoziPrioritaVytizenost", &VychoziPrioritaVytizenost, 100);
        whole("VychoziPrioritaUhel", &VychoziPrioritaUhel, 100);
        whole("VychoziPrioritaVzdalenost", &VychoziPrioritaVzdalenost, 100);
        whole("VychoziPrioritaCelkem", &VychoziPrioritaCelkem, 100);
        text("VychoziNazev", &VychoziNazev);
    }
}

// Returns an empty text when there are no requests or when at least one request can be carried by
// one allowed vehicle; it does not promise that all of them fit. Otherwise it names the first
// reason that applies: no vehicle, none for distribution, only external ones, codes, capacity.
QString TEngine::VehicleShortage(bool Ticked)
{
    LoadEngineSettings();
    if (!RequestList || RequestList->Count() == 0)
        return {};
    const std::vector<TCar*> cars = CarList ? CarList->Items() : std::vector<TCar*>();
    const QString cannot = QStringLiteral("Trasy nelze vytvořit: ");
    if (cars.empty())
        return cannot + QStringLiteral("ve firmě není zadáno žádné vozidlo.");
    std::vector<const TCar*> allowed;
    bool forDistribution = false;
    for (const TCar* car : cars) {
        forDistribution = forDistribution || car->prorozvoz;
        if (car->prorozvoz && (!car->externi || ExterniVozidla))
            allowed.push_back(car);
    }
    if (!forDistribution)
        return cannot + (Ticked ? QStringLiteral("v průvodci není zaškrtnuto žádné vozidlo.")
                                : QStringLiteral("žádné vozidlo nemá zaškrtnuto „Pro rozvoz“."));
    if (allowed.empty())
        return cannot + QStringLiteral("vybraná vozidla jsou externí a externí vozidla se nepoužívají.");

    bool codesMet = false;
    float largest = 0;
    int lightest = -1;
    for (const TRouteStop* request : RequestList->Items()) {
        // The -1 stands for no weight seen yet.
        lightest = lightest < 0 ? request->g : std::min(lightest, request->g);
        for (const TCar* car : allowed) {
            if (!coversCodes(*car, request))
                continue;
            // One matching pair of vehicle and request settles the question, so the remaining
            // requests are not looked at.
            if (car->nosnost >= float(request->g))
                return {};
            codesMet = true;
        }
    }
    for (const TCar* car : allowed)
        largest = std::max(largest, car->nosnost);
    if (!codesMet)
        return cannot + QStringLiteral("žádné vybrané vozidlo nemá kódy omezení, které požadavky vyžadují.");
    // The fraction of the capacity is dropped before scaling, so 999.9 is shown from 0.999 and
    // does not look equal to a request of 1000, shown from 1.
    return cannot + QStringLiteral("nosnost vozidel je malá, žádné vybrané vozidlo neunese ani nejlehčí "
                                   "požadavek (největší nosnost %1 kg, nejlehčí požadavek %2 kg).")
                        .arg(vx::text::formatNumber(std::floor(largest) / 1000.0),
                             vx::text::formatNumber(lightest / 1000.0));
}

void TEngine::BuildOptimalRoutes()
{
    letMessagesRun();
    LoadEngineSettings();
    // Emptied before the check below, so a run that cannot start leaves nothing from an earlier
    // one.
    FreeCars.clear();
    AllCars.clear();
    OpenRequests.clear();
    NewRoutes.clear();
    if (!Distribution || !RouteList || !RequestList)
        return;
    FreeCars.reserve(CarCapacity);
    AllCars.reserve(CarCapacity);
    OpenRequests.reserve(RequestCapacity);
    NewRoutes.reserve(RouteCapacity);
    if (CarList)
        for (TCar* car = CarList->First(); car && int(AllCars.size()) < CarCapacity; car = CarList->Next()) {
            FreeCars.push_back(car);
            AllCars.push_back(car);
        }
    // Requests beyond the capacity are not planned. They stay in RequestList, because Publish
    // deletes only the assigned ones.
    for (TRouteStop* request = RequestList->First(); request && int(OpenRequests.size()) < RequestCapacity;
         request = RequestList->Next())
        OpenRequests.push_back(request);

    // The angle is compared by its cosine, which falls as the angle grows: 60 degrees give a limit
    // of about 0.5, and a cosine of 0.4 is then too wide.
    const double limit = std::cos(VychoziVelikostUhlu * std::numbers::pi / 180.0);
    const int angleType = VychoziZpusobPouzivaniUhlu ? VychoziTypZarazovaniUhlu : 0;
    // the picks of PickNextStop, without a scan of the open requests per pick; the places of the
    // new routes, kept in step with their stops; the routes that can still take a stop
    PickOrder picks(OpenRequests);
    // Runs parallel to NewRoutes, with the same index for the same route.
    std::vector<RoutePlaces> places;
    // Stays ascending, as chooseRoute requires: new indexes are the highest so far, and erase
    // keeps the order of the rest.
    std::vector<int> unfilled;
    TRouteNames names(NewRoutes);
    while (!OpenRequests.empty()) {
        letMessagesRun();
        const int pick = picks.Next();
        const TRouteStop* request = OpenRequests[pick];
        const int chosen = chooseRoute(*this, request, limit, angleType, unfilled,
                                       [&](int i) -> const RoutePlaces& { return places[i]; });
        // Read before makeNewRoute can add a route, since afterwards the list is no longer empty.
        const bool firstRoute = NewRoutes.empty();
        TRoute* route = chosen >= 0 ? NewRoutes[chosen] : makeNewRoute(request, names);
        // No vehicle is left for this request or the route capacity is reached. The loop ends
        // here, and the requests still open stay in RequestList; the routes made so far are
        // finished and published.
        if (!route)
            break;
        const int index = chosen >= 0 ? chosen : int(NewRoutes.size()) - 1;
        if (chosen < 0) {
            places.push_back({wholePlace(route->idxod, route->idyod), {}});
            unfilled.push_back(index);
        }
        places[index].stops.push_back(wholePlace(request->idx, request->idy));
        // The index is sure to be found: it was either chosen from this list or added to it just
        // above.
        if (int(places[index].stops.size()) >= MaxZastavek)
            unfilled.erase(std::find(unfilled.begin(), unfilled.end(), index));
        // Both calls must get the same index, as each moves its last entry into that gap.
        picks.Remove(pick);
        PutIntoRoute(pick, route);
        // Done once, after both removals, so that the picks and OpenRequests have the same length.
        // The departure point of the first route serves as the origin for the whole run.
        if (firstRoute)
            picks.MeasureFrom(OpenRequests, NewRoutes.front()->idxod, NewRoutes.front()->idyod);
    }
    OrderAndMeasure();
    ChainVehicleRoutes();
    Publish();
}

// Finds by a full scan the request that PickOrder gives from its heap, so a change to the picking
// rule must be made in both.
int TEngine::PickNextStop() const
{
    if (OpenRequests.empty())
        return -1;
    int candidate = 0;
    const bool byDistance = !NewRoutes.empty();
    const QString fromX = byDistance ? NewRoutes.front()->idxod : QString();
    const QString fromY = byDistance ? NewRoutes.front()->idyod : QString();
    int candidateDistance = -1; // computed when first needed
    for (int i = 1; i < int(OpenRequests.size()); ++i) {
        const TRouteStop* request = OpenRequests[i];
        const TRouteStop* best = OpenRequests[candidate];
        // A strict comparison keeps the lower index on equal weights. The distance is reset
        // because it belonged to the previous candidate.
        if (request->g > best->g) {
            candidate = i;
            candidateDistance = -1;
        } else if (request->g == best->g && byDistance) {
            if (candidateDistance < 0)
                candidateDistance = TDistribution::StraightDistance(best->idx, best->idy, fromX, fromY);
            const int d = TDistribution::StraightDistance(request->idx, request->idy, fromX, fromY);
            if (d > candidateDistance) {
                candidate = i;
                candidateDistance = d;
            }
        }
    }
    return candidate;
}

int TEngine::DistanceMeasure(const TRouteStop* request, TRoute* route) const
{
    return distanceMeasure(wholePlace(request->idx, request->idy), placesOf(route).stops,
                           VychoziTypZarazovaniVzdalenosti);
}

double TEngine::AngleMeasure(const TRouteStop* request, TRoute* route, int angleType)
{
    return angleMeasure(wholePlace(request->idx, request->idy), placesOf(route), angleType);
}

// Offers all new routes in ascending order; chooseRoute itself passes over the full ones.
int TEngine::ChooseRouteForStop(const TRouteStop* request, double limit, int angleType) const
{
    std::vector<int> all(NewRoutes.size());
    std::iota(all.begin(), all.end(), 0);
    RoutePlaces places;
    // One buffer is reused, so the reference holds only until the next call; chooseRoute is done
    // with a route's places before it asks for the next.
    return chooseRoute(*this, request, limit, angleType, all,
                       [&](int i) -> const RoutePlaces& { return places = placesOf(NewRoutes[i]); });
}

bool TEngine::usable(const TCar* car, const TRouteStop* request) const
{
    return car->prorozvoz && (!car->externi || ExterniVozidla) && coversCodes(*car, request);
}

int TEngine::routesOf(const TCar* car) const
{
    // Counts the routes of this run only; routes already in RouteList do not use up a vehicle.
    return int(std::count_if(NewRoutes.begin(), NewRoutes.end(),
                             [car](const TRoute* route) { return route->idcar == car->klic; }));
}

// Takes the suitable free vehicle with the largest capacity, the first one among equals. The
// result is an index into FreeCars, whereas ReuseVehicle gives one into AllCars.
int TEngine::ChooseVehicle(const TRouteStop* request) const
{
    int chosen = -1;
    for (int i = 0; i < int(FreeCars.size()); ++i)
        if (usable(FreeCars[i], request) && (chosen < 0 || FreeCars[i]->nosnost > FreeCars[chosen]->nosnost))
            chosen = i;
    return chosen;
}

int TEngine::ReuseVehicle(const TRouteStop* request) const
{
    int chosen = -1;
    int chosenRoutes = 0;
    for (int i = 0; i < int(AllCars.size()); ++i) {
        if (!usable(AllCars[i], request))
            continue;
        const int routes = routesOf(AllCars[i]);
        // Prefers the vehicle with the fewest routes; because of <=, the last of equals wins. With
        // counts 1, 1, 2 and MaxPouzitiAuta 3, the second vehicle is taken.
        if (routes < MaxPouzitiAuta && (chosen < 0 || routes <= chosenRoutes)) {
            chosen = i;
            chosenRoutes = routes;
        }
    }
    return chosen;
}

void TEngine::setPlaces(TRoute* route, const TCar& car) const
{
    const auto place = [this, &car](bool forAll, const QString& shared, QString* name, QString* x,
                                    QString* y) {
        // Without a place label the coordinates are cleared too, so they count as 0 in the
        // measures and none from an earlier vehicle remain.
        const QString label = vx::engine::routePlace(forAll, shared, car);
        const bool known = !label.isEmpty();
        *name = label;
        *x = known ? Distribution->FormatMunicipality(label, QString(), 2) : QString();
        *y = known ? Distribution->FormatMunicipality(label, QString(), 3) : QString();
    };
    place(MistoOdjezduProAll, MistoOdjezdu, &route->mistood, &route->idxod, &route->idyod);
    place(MistoDojezduProAll, MistoDojezdu, &route->mistodo, &route->idxdo, &route->idydo);
}

void TEngine::equip(TRoute* route, const TCar* car) const
{
    route->car = car->spz + QLatin1Char(' ') + car->name;
    // Capacities are cut to whole numbers, so the route never promises more than the vehicle has.
    route->carg = int(car->nosnost);
    route->caro = int(car->nosobjem);
    setPlaces(route, *car);
}

TRoute* TEngine::MakeNewRoute(const TRouteStop* request)
{
    TRouteNames names(NewRoutes);
    return makeNewRoute(request, names);
}

// Gives the route for the request's vehicle but does not put the request in; the caller does that.
// A null result means that the route capacity is reached or no vehicle suits, and NewRoutes is
// then unchanged.
TRoute* TEngine::makeNewRoute(const TRouteStop* request, TRouteNames& names)
{
    if (int(NewRoutes.size()) >= RouteCapacity)
        return nullptr;
    const QString name = names.Free(VychoziNazev);
    const TCar* car = nullptr;
    const int free = ChooseVehicle(request);
    if (free >= 0) {
        car = FreeCars[free];
        // From now on the vehicle can be had only through ReuseVehicle, which looks in AllCars.
        removeBySwap(FreeCars, free);
    } else if (const int reused = ReuseVehicle(request); reused >= 0) {
        car = AllCars[reused];
    }
    if (!car) {
        Distribution->TakeNumber(); // the number the dropped route had taken
        return nullptr;
    }
    TRoute* route = Distribution->CreateRoute();
    route->name = name;
    equip(route, car);
    // routesOf and ChainVehicleRoutes recognise the vehicle by this id, and chooseRoute tests
    // later requests against the codes copied below.
    route->idcar = car->klic;
    route->driver = car->driver;
    route->iddriver = car->iddriver;
    route->codes = car->codes;
    route->codecount = car->codecount;
    NewRoutes.push_back(route);
    names.Add(name);
    return route;
}

// Adds the request to the route's sums at once, because the next capacity test reads route->g. The
// request also remains in RequestList until Publish.
void TEngine::PutIntoRoute(int openIndex, TRoute* route)
{
    TRouteStop* request = OpenRequests[openIndex];
    route->stops->Append(request, QString::number(request->id));
    TDistribution::AddSums(route, request);
    removeBySwap(OpenRequests, openIndex);
}

void TEngine::OrderAndMeasure()
{
    for (TRoute* route : NewRoutes) {
        letMessagesRun();
        // Routes with fewer stops than the limit are ordered by OrderExact, longer ones by
        // cheapest insertion.
        if (route->StopCount() >= ExactStopLimit)
            Distribution->OrderCheapestInsertion(route);
        else
            Distribution->OrderExact(route->id, route);
        const int handle = Distribution->CalcRoute(route, true);
        TKartoviControl* map = Distribution->GetMapControl();
        // Without a valid handle or a map control, the length and time keep the values they had.
        if (handle > 0 && map) {
            route->m = map->RoutingGetLength(handle);
            route->time1 = vx::engine::durationFromSeconds(map->RoutingGetTime(handle));
            map->RoutingDeleteRoute(handle); // the handle is not kept
        }
    }
}

// Moves a time of day to a quarter hour: 10:07 gives 10:15, 10:30 stays, 10:50 gives 11:00 and
// 23:50 gives 0:00. A full hour counts as minute 0 and goes to the first quarter, so 10:00 gives
// 10:15.
double TEngine::QuarterHourAfter(double end)
{
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again, which brings the result into one day.
    const std::int64_t seconds =
        ((vx::engine::wholeSeconds(end) % vx::engine::SecondsPerDay) + vx::engine::SecondsPerDay) %
        vx::engine::SecondsPerDay;
    int hour = int(seconds / 3600);
    int minute = int(seconds / 60 % 60);
    if (minute < 15)
        minute = 15;
    else if (minute > 15 && minute < 30)
        minute = 30;
    else if (minute > 30 && minute < 45)
        minute = 45;
    else if (minute > 45) {
        minute = 0;
        hour = (hour + 1) % 24;
    }
    return vx::engine::timeOfDay(hour, minute);
}

// Makes a vehicle's later route leave no sooner than its earlier one ends. Going through the pairs
// in ascending order means that a route's departure is settled before it pushes the ones after it.
void TEngine::ChainVehicleRoutes()
{
    for (size_t i = 0; i < NewRoutes.size(); ++i)
        for (size_t j = i + 1; j < NewRoutes.size(); ++j) {
            const TRoute* earlier = NewRoutes[i];
            TRoute* later = NewRoutes[j];
            if (earlier->idcar != later->idcar)
                continue;
            // A departure at 8:00 with time1 of 1:25 and zdrzeni of 0:12 ends at 9:37, so a later
            // route set to 9:00 moves to 9:45.
            const double end = earlier->timeodjezdu + earlier->time1 + earlier->zdrzeni;
            if (later->timeodjezdu < end)
                later->timeodjezdu = QuarterHourAfter(end);
        }
}

void TEngine::Publish()
{
    letMessagesRun();
    // A route that the list already holds under its id is not added a second time.
    for (TRoute* route : NewRoutes)
        if (RouteList->FindById(route->id) != route)
            RouteList->Append(route, QString::number(route->id));
    // The ids are collected first and deleted in one call, so the stops are read from the routes
    // before RequestList changes.
    std::vector<int> assigned;
    for (TRoute* route : NewRoutes)
        route->stops->ForEachItem([&assigned](const TRouteStop* stop) { assigned.push_back(stop->id); });
    RequestList->DeleteIds(assigned);
}

// Weekdays run from 0 to 6; any other number gives an empty key, for which NewFavouriteRoute makes
// no route.
QString TEngine::FavouriteKey(const TRouteStop* request, int weekday)
{
    switch (weekday) {
    case 0:
        return request->otpo;
    case 1:
        return request->otut;
    case 2:
        return request->otst;
    case 3:
        return request->otct;
    case 4:
        return request->otpa;
    case 5:
        return request->otso;
    case 6:
        return request->otne;
    default:
        return {};
    }
}

// A null key admits all routes, otherwise the name must equal the key. Among routes with room, the
// one with the smallest road distance wins, and null means none has room.
TRoute* TEngine::findRoute(const TRouteStop* request, const QString* key)
{
    TRoute* candidate = nullptr;
    int candidateCost = -1;
    for (TRoute* route = RouteList->First(); route; route = RouteList->Next()) {
        if (key && route->name != *key)
            continue;
        // Tested against the full capacity, without the percentage that chooseRoute applies. The
        // sum is 64-bit so that two large weights cannot overflow.
        if (route->StopCount() >= MaxZastavek || std::int64_t(request->g) + route->g > route->carg)
            continue;
        // The cursor drives this loop, so it is put back after the distance call in case that call
        // walks the list too.
        RouteList->SaveCursor();
        const int cost = Distribution->RoadDistanceToRoute(request, route);
        RouteList->RestoreCursor();
        // a route without a known road distance wins only while no route has one
        if (!candidate || (cost >= 0 && (candidateCost < 0 || cost < candidateCost))) {
            // With costs -1, 40, 25 and 25 in turn, the first route is held until 40 replaces it,
            // then 25 does, and the last route does not displace its equal.
            candidate = route;
            candidateCost = cost;
        }
    }
    return candidate;
}

TRoute* TEngine::FindFixedRoute(const TRouteStop* request)
{
    return findRoute(request, nullptr);
}

TRoute* TEngine::FindFavouriteRoute(const TRouteStop* request, const QString& key)
{
    return findRoute(request, &key);
}

// Falls back to the first vehicle when none is meant for distribution, so null comes only from a
// missing or empty list.
TCar* TEngine::DefaultVehicle()
{
    if (!CarList)
        return nullptr;
    for (TCar* car = CarList->First(); car; car = CarList->Next())
        if (car->prorozvoz)
            return car;
    return CarList->First();
}

TRoute* TEngine::newListRoute(const QString& name)
{
    // without a vehicle no route is made: the request stays open
    const TCar* car = DefaultVehicle();
    if (!car)
        return nullptr;
    TRoute* route = Distribution->CreateRoute();
    // A route without a given name is called by its own id.
    route->name = name.isEmpty() ? QString::number(route->id) : name;
    equip(route, car);
    // Listed at once, so findRoute can offer it to the next requests of the same run.
    RouteList->Add(route, QString::number(route->id));
    return route;
}

TRoute* TEngine::NewFixedRoute()
{
    return newListRoute(QString());
}

TRoute* TEngine::NewFavouriteRoute(const QString& key)
{
    return key.isEmpty() ? nullptr : newListRoute(key);
}

void TEngine::MoveRequestToRoute(TRouteStop* request, TRoute* route)
{
    // The callers are walking RequestList by its cursor, which the assignment may move.
    RequestList->SaveCursor();
    Distribution->AssignStop(route->id, request->id);
    RequestList->RestoreCursor();
}

void TEngine::AssignToFixedRoutes()
{
    LoadEngineSettings();
    if (!Distribution || !RouteList || !RequestList)
        return;
    for (TRouteStop* request = RequestList->First(); request;) {
        TRoute* route = FindFixedRoute(request);
        if (!route)
            route = NewFixedRoute();
        // The next request is fetched before the move, while the current one is still in the list.
        TRouteStop* next = RequestList->Next();
        if (route)
            MoveRequestToRoute(request, route);
        request = next;
    }
}

void TEngine::AssignByRouteKey()
{
    LoadEngineSettings();
    if (!Distribution || !RouteList || !RequestList)
        return;
    for (TRouteStop* request = RequestList->First(); request; request = RequestList->Next()) {
        // The request's key for the set Weekday is used as a route name: a route of that name with
        // room is sought first, and a new one is made only if there is none.
        const QString key = FavouriteKey(request, Weekday);
        TRoute* route = FindFavouriteRoute(request, key);
        if (!route)
            route = NewFavouriteRoute(key);
        if (route)
            MoveRequestToRoute(request, route);
    }
}

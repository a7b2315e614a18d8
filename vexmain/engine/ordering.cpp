#include "vexmain/engine/ordering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace vx::engine {

bool cancelled(const OrderingRun& run)
{
    return run.cancel && run.cancel->load(std::memory_order_relaxed) != 0;
}

namespace {

class ExactSearch {
public:
    explicit ExactSearch(const OrderingRun& run) : run_(run), path_(run.count), remaining_(run.count + 1)
    {
        for (int level = 0; level <= run.count; ++level)
            remaining_[level].resize(run.count - level);
        for (int i = 0; i < run.count; ++i)
            remaining_[0][i] = i;
        legs_.resize(size_t(run.count) * run.count);
        for (int a = 0; a < run.count; ++a)
            for (int b = 0; b < run.count; ++b)
                legs_[size_t(a) * run.count + b] = run.metric->Leg(a, b);
        // The cheapest leg into each item: from any other item but the arrival, which stands last.
        cheapestIn_.assign(size_t(run.count), 0.0);
        for (int b = 0; b < run.count; ++b) {
            bool any = false;
            for (int a = 0; a < run.count; ++a) {
                if (a == b || a == run.arrival)
                    continue;
                const double leg = legs_[size_t(a) * run.count + b];
                if (!any || leg < cheapestIn_[size_t(b)])
                    cheapestIn_[size_t(b)] = leg;
                any = true;
            }
        }
        if (run.count <= std::min(run.completionTableItems, MaxTableItems)) {
            buildCompletionTable();
            masks_.assign(size_t(run.count) + 1, 0);
            masks_[0] = (std::uint32_t(1) << free_.size()) - 1;
        }
    }

    ExactResult Run()
    {
        search(0, 0.0);
        return std::move(result_);
    }

private:
    void search(int length, double sum)
    {
        if (cancelled(run_))
            return;
        const int left = run_.count - length;
        if (length > 0) {
            const int last = path_[length - 1];
            if (last == run_.departure && length > 1)
                return;
            if (last == run_.arrival && left > 0)
                return;
            // no extension of a path that does not begin at the departure can be complete
            if (run_.departure >= 0 && path_[0] != run_.departure)
                return;
            if (length > 1)
                sum += legs_[size_t(path_[length - 2]) * run_.count + last];
        }
        if (result_.length != -1 && sum > double(result_.length))
            return;
        // A bound on the rest above the best length (beyond rounding) means that no completion
        // could replace it: the cheapest completion of the remaining items from the last one
        // where the table is built, else one leg into each item still to come, its cheapest.
        if (result_.length != -1 && length > 0 && left > 0) {
            double rest = 0;
            if (!completion_.empty()) {
                rest = cheapestCompletion(path_[length - 1], masks_[length]);
                if (std::isinf(rest))
                    return;
            } else {
                for (const int item : remaining_[length])
                    rest += cheapestIn_[size_t(item)];
            }
            const double bound = sum + rest;
            if (bound > double(result_.length) + 1e-9 * (std::abs(sum) + std::abs(rest) + 1.0))
                return;
        }
        if (left > 0) {
            const std::vector<int>& here = remaining_[length];
            std::vector<int>& next = remaining_[length + 1];
            for (int k = 0; k < left; ++k) {
                if (length == 0 && run_.progress)
                    run_.progress->store((k + 1) * 100 / left, std::memory_order_relaxed);
                path_[length] = here[k];
                if (!masks_.empty())
                    masks_[length + 1] = masks_[length] & ~bit_[size_t(here[k])];
                for (int i = 0; i < left - 1; ++i)
                    next[i] = here[i];
                if (k < left - 1)
                    next[k] = here[left - 1];
                search(length + 1, sum);
                if (cancelled(run_))
                    return;
            }
            return;
        }
        if ((result_.length == -1 || double(result_.length) > sum) && sum > 0) {
            result_.order.assign(path_.begin(), path_.end());
            result_.length = qint64(sum);
        }
    }

    // Over the items other than the departure and the arrival (free_, by bit): completion_[mask *
    // free + j] is the cheapest path that begins at j, visits every item of mask (j among them)
    // and ends at the arrival when there is one. Every subset, so for few items only.
    void buildCompletionTable()
    {
        for (int i = 0; i < run_.count; ++i)
            if (i != run_.departure && i != run_.arrival)
                free_.push_back(i);
        const int n = int(free_.size());
        const size_t masks = size_t(1) << n;
        completion_.assign(std::max<size_t>(masks * size_t(n), 1), 0.0);
        for (size_t mask = 1; mask < masks; ++mask) {
            for (size_t js = mask; js != 0; js &= js - 1) {
                const int j = std::countr_zero(js);
                const size_t rest = mask & ~(size_t(1) << j);
                const size_t from = size_t(free_[size_t(j)]) * run_.count;
                double best = std::numeric_limits<double>::infinity();
                if (rest == 0)
                    best = run_.arrival >= 0 ? legs_[from + run_.arrival] : 0.0;
                for (size_t ks = rest; ks != 0; ks &= ks - 1) {
                    const int k = std::countr_zero(ks);
                    const double via = legs_[from + free_[size_t(k)]] + completion_[rest * n + k];
                    if (via < best)
                        best = via;
                }
                completion_[mask * n + j] = best;
            }
        }
        bit_.assign(size_t(run_.count), 0);
        for (int j = 0; j < n; ++j)
            bit_[size_t(free_[size_t(j)])] = std::uint32_t(1) << j;
    }

    // The cheapest completion from the last item through the free items of mask (and the
    // arrival, which then remains too).
    double cheapestCompletion(int last, std::uint32_t mask) const
    {
        const size_t from = size_t(last) * run_.count;
        if (mask == 0)
            return run_.arrival >= 0 ? legs_[from + run_.arrival] : 0.0;
        const int n = int(free_.size());
        double best = std::numeric_limits<double>::infinity();
        for (std::uint32_t js = mask; js != 0; js &= js - 1) {
            const int j = std::countr_zero(js);
            const double via = legs_[from + free_[size_t(j)]] + completion_[size_t(mask) * n + j];
            if (via < best)
                best = via;
        }
        return best;
    }

    static constexpr int MaxTableItems = 20;

    const OrderingRun& run_;
    std::vector<int> path_;
    std::vector<std::vector<int>> remaining_; // per level of the search
    std::vector<double> legs_;                // the metric's legs, computed once
    std::vector<double> cheapestIn_;          // per item, its cheapest leg in
    std::vector<double> completion_;          // see buildCompletionTable; empty when not built
    std::vector<int> free_;                   // the items of the table, by bit
    std::vector<std::uint32_t> bit_;          // per item, its bit in the table; 0 for none
    std::vector<std::uint32_t> masks_;        // per level of the search, its remaining free items
    ExactResult result_;
};

} // namespace

ExactResult searchOrder(const OrderingRun& run)
{
    if (run.count <= 0)
        return {};
    return ExactSearch(run).Run();
}

namespace {

// The insertion legs of one run, computed once.
class InsertionLegs {
public:
    explicit InsertionLegs(const OrderingRun& run) : n_(run.count), legs_(size_t(run.count) * run.count)
    {
        for (int a = 0; a < n_; ++a)
            for (int b = 0; b < n_; ++b)
                legs_[size_t(a) * n_ + b] = run.metric->Insertion(a, b);
    }
    double Leg(int a, int b) const { return legs_[size_t(a) * n_ + b]; }
    qint64 Straight(int a, int b) const { return qint64(Leg(a, b)); }
    qint64 Cost(int a, int b, int c) const { return qint64(Leg(b, c) + Leg(a, c) - Leg(a, b)); }

private:
    int n_;
    std::vector<double> legs_;
};

std::vector<int> extremeTour(const OrderingRun& run, const InsertionLegs& legs, std::vector<int>& remaining)
{
    std::vector<int> tour;
    if (cancelled(run))
        return tour;
    const OrderingMetric& m = *run.metric;
    int minX = -1, maxX = -1, minY = -1, maxY = -1;
    for (int i = 0; i < run.count; ++i) {
        if (i == run.departure || i == run.arrival)
            continue;
        if (minX < 0) {
            minX = maxX = minY = maxY = i;
            continue;
        }
        if (m.X(i) < m.X(minX))
            minX = i;
        if (m.X(i) > m.X(maxX))
            maxX = i;
        if (m.Y(i) < m.Y(minY))
            minY = i;
        if (m.Y(i) > m.Y(maxY))
            maxY = i;
    }
    if (run.departure >= 0)
        tour.push_back(run.departure);
    if (minX >= 0) {
        // the cycle max X -> min Y -> min X -> max Y, begun at the extreme nearest the departure
        const int cycle[4] = {maxX, minY, minX, maxY};
        int start = 0;
        if (run.departure >= 0) {
            const int candidates[4] = {0, 2, 3, 1}; // max X, min X, max Y, min Y
            qint64 best = -1;
            for (int c : candidates) {
                const qint64 d = legs.Straight(run.departure, cycle[c]);
                if (best < 0 || d < best) {
                    best = d;
                    start = c;
                }
            }
        }
        for (int i = 0; i < 4; ++i) {
            const int item = cycle[(start + i) % 4];
            if (std::find(tour.begin(), tour.end(), item) == tour.end())
                tour.push_back(item);
        }
    }
    if (run.arrival >= 0)
        tour.push_back(run.arrival);

    for (int idx = int(remaining.size()) - 1; idx >= 0; --idx) {
        if (std::find(tour.begin(), tour.end(), remaining[idx]) != tour.end()) {
            remaining[idx] = remaining.back();
            remaining.pop_back();
        }
    }
    return tour;
}

// Each round inserts, of all remaining items and tour pairs, the cheapest; of equal costs the item
// nearest the end of the remaining list, then the earliest pair. Every remaining item keeps its
// own cheapest pair (the earliest of equal costs), so that a round only weighs the two pairs that
// the last insertion made, and scans the whole tour again only for the items whose pair it split.
void insertRemaining(const OrderingRun& run, const InsertionLegs& legs, std::vector<int>& tour,
                     std::vector<int>& remaining)
{
    if (remaining.empty() || tour.size() < 2)
        return;
    std::vector<std::size_t> position(std::size_t(run.count), 0); // of each tour item
    for (std::size_t i = 0; i < tour.size(); ++i)
        position[std::size_t(tour[i])] = i;
    std::vector<qint64> bestCost(std::size_t(run.count), 0);
    std::vector<int> bestStart(std::size_t(run.count), -1); // the tour item that begins the pair
    const auto scanTour = [&](int c) {
        qint64 cost = legs.Cost(tour[0], tour[1], c);
        std::size_t at = 0;
        for (std::size_t i = 1; i + 1 < tour.size(); ++i) {
            const qint64 here = legs.Cost(tour[i], tour[i + 1], c);
            if (here < cost) {
                cost = here;
                at = i;
            }
        }
        bestCost[std::size_t(c)] = cost;
        bestStart[std::size_t(c)] = tour[at];
    };
    for (const int c : remaining)
        scanTour(c);

    while (!remaining.empty() && !cancelled(run)) {
        std::size_t bestItem = remaining.size() - 1;
        for (std::size_t r = remaining.size() - 1; r-- > 0;)
            if (bestCost[std::size_t(remaining[r])] < bestCost[std::size_t(remaining[bestItem])])
                bestItem = r;
        const int item = remaining[bestItem];
        const std::size_t pair = position[std::size_t(bestStart[std::size_t(item)])];
        const int before = tour[pair];
        const int after = tour[pair + 1];
        tour.insert(tour.begin() + std::ptrdiff_t(pair) + 1, item);
        for (std::size_t i = pair + 1; i < tour.size(); ++i)
            position[std::size_t(tour[i])] = i;
        remaining[bestItem] = remaining.back();
        remaining.pop_back();

        for (const int c : remaining) {
            const std::size_t k = std::size_t(c);
            if (bestStart[k] == before) {
                scanTour(c);
                continue;
            }
            // the two new pairs (before, item) and (item, after) against the kept one
            const std::size_t kept = position[std::size_t(bestStart[k])];
            const qint64 first = legs.Cost(before, item, c);
            const qint64 second = legs.Cost(item, after, c);
            qint64 cost = bestCost[k];
            int start = bestStart[k];
            std::size_t at = kept;
            if (first < cost || (first == cost && pair < at)) {
                cost = first;
                start = before;
                at = pair;
            }
            if (second < cost || (second == cost && pair + 1 < at)) {
                cost = second;
                start = item;
                at = pair + 1;
            }
            bestCost[k] = cost;
            bestStart[k] = start;
        }
    }
}

} // namespace

std::vector<int> buildExtremeTour(const OrderingRun& run, std::vector<int>& remaining)
{
    return extremeTour(run, InsertionLegs(run), remaining);
}

void insertRemainingStops(const OrderingRun& run, std::vector<int>& tour, std::vector<int>& remaining)
{
    insertRemaining(run, InsertionLegs(run), tour, remaining);
}

std::vector<int> cheapestInsertion(const OrderingRun& run)
{
    if (run.count <= 2 || (run.count == 3 && run.departure >= 0 && run.arrival >= 0))
        return {};
    std::vector<int> remaining(run.count);
    for (int i = 0; i < run.count; ++i)
        remaining[i] = i;
    const InsertionLegs legs(run);
    std::vector<int> tour = extremeTour(run, legs, remaining);
    insertRemaining(run, legs, tour, remaining);
    if (cancelled(run))
        return {};
    return tour;
}

} // namespace vx::engine

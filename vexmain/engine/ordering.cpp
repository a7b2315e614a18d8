#include "vexmain/engine/ordering.h"

#include <algorithm>

namespace vx::engine {

bool cancelled(const OrderingRun& run)
{
    return run.cancel && run.cancel->load(std::memory_order_relaxed) != 0;
}

namespace {

class ExactSearch {
public:
    explicit ExactSearch(const OrderingRun& run)
        : run_(run), path_(run.count), remaining_(run.count + 1)
    {
        for (int level = 0; level <= run.count; ++level)
            remaining_[level].resize(run.count - level);
        for (int i = 0; i < run.count; ++i)
            remaining_[0][i] = i;
        legs_.resize(size_t(run.count) * run.count);
        for (int a = 0; a < run.count; ++a)
            for (int b = 0; b < run.count; ++b)
                legs_[size_t(a) * run.count + b] = run.metric->Leg(a, b);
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
        if (left > 0) {
            const std::vector<int>& here = remaining_[length];
            std::vector<int>& next = remaining_[length + 1];
            for (int k = 0; k < left; ++k) {
                if (length == 0 && run_.progress)
                    run_.progress->store((k + 1) * 100 / left, std::memory_order_relaxed);
                path_[length] = here[k];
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

    const OrderingRun& run_;
    std::vector<int> path_;
    std::vector<std::vector<int>> remaining_; // per level of the search
    std::vector<double> legs_;                // the metric's legs, computed once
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

void insertRemaining(const OrderingRun& run, const InsertionLegs& legs, std::vector<int>& tour,
                     std::vector<int>& remaining)
{
    bool inserted = true;
    while (!remaining.empty() && inserted && !cancelled(run)) {
        inserted = false;
        qint64 bestCost = 0;
        int bestItem = -1;
        size_t bestPair = 0;
        for (int r = int(remaining.size()) - 1; r >= 0; --r) {
            const int c = remaining[r];
            for (size_t i = 0; i + 1 < tour.size(); ++i) {
                const qint64 cost = legs.Cost(tour[i], tour[i + 1], c);
                if (bestItem < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestItem = r;
                    bestPair = i;
                }
            }
        }
        if (bestItem >= 0) {
            tour.insert(tour.begin() + bestPair + 1, remaining[bestItem]);
            remaining[bestItem] = remaining.back();
            remaining.pop_back();
            inserted = true;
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

#pragma once
// The two straight-line orderings of a route's stops, over items given by index: an exact
// depth-first search with pruning against the best length found, and cheapest insertion from a
// tour through the extreme items. The distances come from a metric, so that the same search
// serves map coordinates and other distance rules.

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vx::engine {

class OrderingMetric {
public:
    virtual ~OrderingMetric() = default;
    // Leg of the exact search (a real number).
    virtual double Leg(int a, int b) const = 0;
    // Leg of cheapest insertion and of the choice of the extreme nearest the departure; the
    // distance used is this truncated toward zero, the cost of putting c between a and b is
    // Insertion(b, c) + Insertion(a, c) - Insertion(a, b) truncated toward zero.
    virtual double Insertion(int a, int b) const = 0;
    // Coordinates by which the extreme items are chosen.
    virtual double X(int a) const = 0;
    virtual double Y(int a) const = 0;
};

struct OrderingRun {
    int count = 0;      // items 0 .. count-1
    int departure = -1; // index of the departure item, -1 none
    int arrival = -1;   // index of the arrival item, -1 none
    const OrderingMetric* metric = nullptr;
    const std::atomic<std::uint8_t>* cancel = nullptr; // non-zero stops the run
    std::atomic<int>* progress = nullptr;              // per cent of the exact search
    // Up to this many items the exact search bounds each partial path by the cheapest completion
    // of its remaining items (a table of 2^count * count lengths); above it, and at 0, only by
    // the cheapest leg into each remaining item. Either way it returns the same path.
    int completionTableItems = 16;
};

bool cancelled(const OrderingRun& run);

struct ExactResult {
    std::vector<int> order; // best complete path; empty when none was recorded
    qint64 length = -1;     // its length truncated toward zero; -1 none
};

// Enumerates every order of the items; the departure may stand only first and the arrival only
// last. A partial path longer than the best length is abandoned; a complete path of positive
// length replaces the best only when it is shorter. Of equal paths the first found stays.
ExactResult searchOrder(const OrderingRun& run);

// Initial tour: departure, the extremes max X, min Y, min X, max Y rotated to begin at the one
// nearest the departure (each item once), arrival. Empty when cancelled.
// The tour's items are taken out of remaining (from the last to the first, each replaced by the
// last remaining item).
std::vector<int> buildExtremeTour(const OrderingRun& run, std::vector<int>& remaining);

// Inserts the remaining items one by one at their cheapest place in the tour.
void insertRemainingStops(const OrderingRun& run, std::vector<int>& tour, std::vector<int>& remaining);

// The whole cheapest insertion: the tour of the inserted items; empty when the order is to stay
// (too few items, or cancelled).
std::vector<int> cheapestInsertion(const OrderingRun& run);

} // namespace vx::engine

/*
 * Counts the values and combinations of the sweep's three ranges and lists the values of its
 * trials. The list is built like an odometer: advance moves one value on or turns it back, and a
 * turn-back carries into the next slower value.
 */
#include "vexmain/engine/optimisationsweep.h"

#include <algorithm>

int SweepValueCount(int from, int to, int step)
{
    if (step <= 0)
        return 1;
    const int span = to - from;
    int count = span / step + 1;
    // A remainder means one more, shorter step that ends on "to": 200..320 by 50 gives 120 / 50 +
    // 1 = 3, then 4 (200, 250, 300, 320).
    if (span % step > 0)
        ++count;
    return count <= 0 ? 1 : count;
}

int SweepStopsCount(int from, int to)
{
    const int count = to - from + 1;
    return count <= 0 ? 1 : count;
}

int SweepCombinationCount(const SweepRanges& ranges)
{
    return SweepValueCount(ranges.angleFrom, ranges.angleTo, ranges.angleStep) *
           SweepValueCount(ranges.distanceFrom, ranges.distanceTo, ranges.distanceStep) *
           SweepStopsCount(ranges.stopsFrom, ranges.stopsTo);
}

namespace {

// Advances one value by its step up to "to"; false (and back at "from") when it was at "to".
bool advance(int& value, int from, int to, int step)
{
    if (value >= to) {
        value = from;
        return false;
    }
    value = std::min(value + std::max(step, 1), to);
    return true;
}

} // namespace

std::vector<SweepValues> SweepTrialValues(const SweepRanges& ranges, int count)
{
    std::vector<SweepValues> trials;
    SweepValues values{ranges.stopsFrom, ranges.angleFrom, ranges.distanceFrom};
    for (int trial = 1; trial <= count; ++trial) {
        // The && stops at the first value that could advance, so the angle moves only after the
        // distance has turned back. The stops are not checked against stopsTo; only count ends
        // them.
        if (trial > 1 &&
            !advance(values.distance, ranges.distanceFrom, ranges.distanceTo, ranges.distanceStep) &&
            !advance(values.angle, ranges.angleFrom, ranges.angleTo, ranges.angleStep))
            ++values.stops;
        trials.push_back(values);
    }
    return trials;
}

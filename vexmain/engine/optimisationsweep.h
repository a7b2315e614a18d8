#pragma once
// The value ranges of the search for good planning settings (greatest number of stops, angle of
// the angle rule, greatest distance from the other stops) and the order in which its trials take
// the values: the distance varies fastest, the stops slowest.

#include <vector>

struct SweepRanges {
    int stopsFrom = 17, stopsTo = 22;
    int angleFrom = 25, angleTo = 55, angleStep = 10;
    int distanceFrom = 200, distanceTo = 200, distanceStep = 50;
};

struct SweepValues {
    int stops = 0;
    int angle = 0;
    int distance = 0;
    bool operator==(const SweepValues&) const = default;
};

// Values from .. to by step, the last one clamped to "to": 25..50 by 10 gives 4. At least 1.
int SweepValueCount(int from, int to, int step);
// Whole numbers from .. to; at least 1.
int SweepStopsCount(int from, int to);
// Combinations of the three ranges.
int SweepCombinationCount(const SweepRanges& ranges);

// The values of trial 1 .. count: trial 1 takes every "from"; each next trial advances the
// distance by its step up to "to"; from "to" it starts again at "from" and the angle advances
// likewise; when the angle too was at "to", both start again and the stops grow by one.
std::vector<SweepValues> SweepTrialValues(const SweepRanges& ranges, int count);

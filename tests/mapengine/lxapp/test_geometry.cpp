/*
 * Checks the distance from a point to a polyline and the search for the segment a point belongs
 * to. Lines come in two forms: an array of absolute points, counted in points, or a start point
 * followed by signed char pairs of dx, dy, counted in segments. Worked cases come first, then
 * coordinates at the limits of int, then random segments compared with a floating-point formula.
 */
#include "mapengine/lxapp/LXGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int Min = std::numeric_limits<int>::min();
constexpr int Max = std::numeric_limits<int>::max();

TEST(Geometry, DistanceFromPointArray)
{
    const QPoint line[] = {{0, 0}, {10, 0}};
    const struct {
        QPoint p;
        std::uint32_t d;
    } cases[] = {
        {{5, 5}, 5}, {{15, 0}, 5}, {{-3, 4}, 5}, {{0, 0}, 0}, {{10, 0}, 0}, {{7, -3}, 3}, {{5, 0}, 0},
    };
    // The distance is to the segment, not to the endless line: (-3, 4) has its foot before the
    // start, so it measures to (0, 0) and gives 5.
    for (const auto& c : cases)
        EXPECT_EQ(DistanceFromLine(c.p, 2, line), c.d) << c.p.x() << "," << c.p.y();

    const QPoint one[] = {{3, 3}};
    const QPoint same[] = {{3, 3}, {3, 3}, {3, 3}};
    // 0xFFFFFFFF means there was no segment to measure: fewer than two points, or points that all
    // coincide.
    EXPECT_EQ(DistanceFromLine(QPoint(0, 0), 1, one), 0xFFFFFFFFu);
    EXPECT_EQ(DistanceFromLine(QPoint(0, 0), 3, same), 0xFFFFFFFFu);
    EXPECT_EQ(DistanceFromLine(QPoint(0, 0), 0, nullptr), 0xFFFFFFFFu);
    // A zero-length segment neither counts nor stops the walk.
    const QPoint withRepeat[] = {{0, 0}, {0, 0}, {0, 10}};
    EXPECT_EQ(DistanceFromLine(QPoint(4, 5), 3, withRepeat), 4u);
    // The smallest over the segments; truncated (√2 → 1).
    const QPoint bend[] = {{0, 0}, {10, 0}, {10, 10}};
    // The first segment's nearest point is its end (10, 0), about 6.3 away; the second passes 2
    // away at (10, 6), so 2 wins.
    EXPECT_EQ(DistanceFromLine(QPoint(12, 6), 3, bend), 2u);
    const QPoint diagonal[] = {{0, 0}, {10, 10}};
    EXPECT_EQ(DistanceFromLine(QPoint(0, 2), 2, diagonal), 1u);
}

TEST(Geometry, DistanceFromSteps)
{
    const signed char steps[] = {10, 0, 0, 10};
    // Count 1 uses the first pair only, the segment from (0, 0) to (10, 0). With count 2 below,
    // the second pair adds (10, 0) to (10, 10), which (13, 5) is 3 away from.
    EXPECT_EQ(DistanceFromLine(QPoint(5, 5), QPoint(0, 0), 1, steps), 5u);
    EXPECT_EQ(DistanceFromLine(QPoint(15, 0), QPoint(0, 0), 1, steps), 5u);
    EXPECT_EQ(DistanceFromLine(QPoint(-3, 4), QPoint(0, 0), 1, steps), 5u);
    EXPECT_EQ(DistanceFromLine(QPoint(13, 5), QPoint(0, 0), 2, steps), 3u);
    const signed char zeros[] = {0, 0, 0, 0};
    EXPECT_EQ(DistanceFromLine(QPoint(1, 1), QPoint(0, 0), 2, zeros), 0xFFFFFFFFu);
    EXPECT_EQ(DistanceFromLine(QPoint(1, 1), QPoint(0, 0), 0, steps), 0xFFFFFFFFu);
    // Covers both limits of signed char: the line runs from (0, 0) to (-128, 0) and on to (-1,
    // -128). Reading the steps as unsigned would send it the other way.
    const signed char negative[] = {-128, 0, 127, -128};
    EXPECT_EQ(DistanceFromLine(QPoint(-128, 5), QPoint(0, 0), 2, negative), 5u);
}

// The return value is the index of the chosen segment, and r receives the point on it.
TEST(Geometry, LinePartFromPoint)
{
    const signed char steps[] = {10, 0, 0, 10};
    QPoint r;
    EXPECT_EQ(GetLinePartFromPoint(QPoint(5, 5), QPoint(0, 0), 2, steps, &r), 0u);
    EXPECT_EQ(r, QPoint(5, 0));
    // The foot on the first segment would be at x = 12, past its end at 10, so the second one is
    // taken with the foot (10, 5).
    EXPECT_EQ(GetLinePartFromPoint(QPoint(12, 5), QPoint(0, 0), 2, steps, &r), 1u);
    EXPECT_EQ(r, QPoint(10, 5));
    // No foot on a segment: the nearer end, the last one on a tie.
    EXPECT_EQ(GetLinePartFromPoint(QPoint(20, 20), QPoint(0, 0), 2, steps, &r), 1u);
    EXPECT_EQ(r, QPoint(10, 10));
    const signed char flat[] = {10, 0};
    EXPECT_EQ(GetLinePartFromPoint(QPoint(-5, 3), QPoint(0, 0), 1, flat, &r), 0u);
    EXPECT_EQ(r, QPoint(0, 0));
    // The line is (0, 0), (10, 10), (20, 0), and neither segment has a foot for (10, 20). The
    // choice is between the two ends of the whole line, each √500 away; the middle vertex is not
    // considered, though it is just 10 away.
    const signed char vee[] = {10, 10, 10, -10};
    EXPECT_EQ(GetLinePartFromPoint(QPoint(10, 20), QPoint(0, 0), 2, vee, &r), 1u) << "tie of distances";
    EXPECT_EQ(r, QPoint(20, 0));
    // The first segment with its foot on it, not the nearest one.
    const signed char zigzag[] = {100, 0, 0, 4, -100, 0};
    // The third segment runs back along y = 4, 1 away from the point, yet the first one, 3 away,
    // is returned.
    EXPECT_EQ(GetLinePartFromPoint(QPoint(50, 3), QPoint(0, 0), 3, zigzag, &r), 0u);
    EXPECT_EQ(r, QPoint(50, 0));
    // Count 0: the start point and 0.
    r = QPoint(9, 9);
    EXPECT_EQ(GetLinePartFromPoint(QPoint(5, 5), QPoint(1, 2), 0, steps, &r), 0u);
    EXPECT_EQ(r, QPoint(1, 2));
}

TEST(Geometry, ExtremeCoordinatesDoNotOverflow)
{
    // The segment is 2^32 - 1 long, so even the difference of its x coordinates doesn't fit an
    // int.
    const QPoint line[] = {{Min, Min}, {Max, Min}};
    EXPECT_EQ(DistanceFromLine(QPoint(0, Min + 1000), 2, line), 1000u);
    // 2^32 - 1 would read as "no segment": greater distances are limited below it.
    EXPECT_EQ(DistanceFromLine(QPoint(0, Max), 2, line), 0xFFFFFFFEu);
    const QPoint across[] = {{Min, Min}, {Max, Max}};
    EXPECT_EQ(DistanceFromLine(QPoint(Max, Min), 2, across), 3037000499u); // (2^32 - 1) / √2
    const QPoint vertical[] = {{Max, Min}, {Max, Max}};
    EXPECT_EQ(DistanceFromLine(QPoint(Max - 7, 0), 2, vertical), 7u);
    EXPECT_EQ(DistanceFromLine(QPoint(Min, Max), 2, vertical), 0xFFFFFFFEu);
    const signed char steps[] = {127, 127, 127, 127};
    // Two steps of 127 from Max - 300 end at Max - 46 on both axes, which gives the 46 in the sum.
    EXPECT_EQ(DistanceFromLine(QPoint(Max, Max), QPoint(Max - 300, Max - 300), 2, steps), 65u); // √(46²+46²)
    QPoint r;
    EXPECT_EQ(GetLinePartFromPoint(QPoint(Max, Min), QPoint(Min, Min), 1, steps, &r), 0u);
    EXPECT_EQ(r, QPoint(Min + 127, Min + 127)) << "the nearer, last point";
    EXPECT_EQ(GetLinePartFromPoint(QPoint(Min, Max), QPoint(Min, Min), 1, steps, &r), 0u);
    EXPECT_EQ(r, QPoint(Min + 127, Min + 127));
    // Seen from the start the point is at (-1, 100), so its foot lies 49.5 along each axis; it
    // comes out as 50, added to Min + 1 and Min.
    EXPECT_EQ(GetLinePartFromPoint(QPoint(Min, Min + 100), QPoint(Min + 1, Min), 1, steps, &r), 0u);
    EXPECT_EQ(r, QPoint(Min + 51, Min + 50));
}

// The integer results against plain long double arithmetic on random small segments.
TEST(Geometry, AgreesWithFloatingPointReference)
{
    // A fixed seed repeats the same segments on each run, so a failing index can be found again.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> c(-1000, 1000);
    for (int i = 0; i < 2000; ++i) {
        const QPoint a(c(rng), c(rng)), b(c(rng), c(rng)), q(c(rng), c(rng));
        // Equal ends would divide by zero in t, and DistanceFromLine reports no segment for them.
        if (a == b)
            continue;
        const long double dx = b.x() - a.x(), dy = b.y() - a.y();
        // Place of the foot along the segment: 0 at a, 1 at b.
        const long double t = ((q.x() - a.x()) * dx + (q.y() - a.y()) * dy) / (dx * dx + dy * dy);
        // With the foot on the segment, the cross product over the length gives the perpendicular
        // distance; otherwise the nearer end counts.
        long double ref;
        if (t > 0 && t <= 1)
            ref = std::fabs(dx * (q.y() - a.y()) - dy * (q.x() - a.x())) / std::sqrt(dx * dx + dy * dy);
        else
            ref = std::min(std::hypot((long double)(q.x() - a.x()), (long double)(q.y() - a.y())),
                           std::hypot((long double)(q.x() - b.x()), (long double)(q.y() - b.y())));
        const QPoint line[] = {a, b};
        const long double got = DistanceFromLine(q, 2, line);
        // The foot is truncated to whole units before the on-segment test, so near the ends
        // the result may take the end point's distance: allow one unit.
        EXPECT_NEAR(double(got), double(std::floor(ref)), 1.0) << i;
    }
}

} // namespace

// Plane geometry: lengths, hit tests on lines and areas (with the ray's vertex rules), segment
// intersection, rectangles, text boxes and anchors, also at the ends of the 32-bit range.

#include "GfsFixture.h"

#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/objtypes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A text 50 wide and 10 high with its first corner at (100, 200); the expected corners and anchors
// below all start from these numbers.
GfTxt text(std::int16_t angle)
{
    return GfTxt{GfHead{TEXTNORM, 1, 0, 0, 0}, 50, 10, 100, 200, angle, 0};
}

} // namespace

// The segments are 5 and 6 long, so mode 1 gives the sum 11 and mode 2 half of it; modes 3 and 4
// both give 6 here. A single point and the modes 0 and 5 give 0.
TEST(Geometry, VectLengthModes)
{
    const std::vector<POINT> p{{0, 0}, {3, 4}, {3, 10}};
    const struct {
        std::uint32_t count;
        std::uint16_t mode;
        double expected;
    } cases[] = {{3, 1, 11}, {3, 2, 5.5}, {3, 3, 6}, {3, 4, 6}, {1, 1, 0}, {3, 0, 0}, {3, 5, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(VectLength(p.data(), c.count, c.mode), c.expected) << c.count << " mode " << c.mode;
    // The x difference, 4294967295, does not fit in 32 bits and must be widened before it is
    // taken. The y difference of 1 adds about 1e-10, too little to show in a double of this size.
    const std::vector<POINT> far{{kMin, kMin}, {kMax, kMin + 1}};
    EXPECT_DOUBLE_EQ(VectLength(far.data(), 2, 4), 4294967295.0);
}

// Width 4 reaches 2 to each side. The point (12, 1) is about 2.24 from the end of the line and
// still hits, so the end is square and not round; (13, 0) lies 3 beyond it and misses.
TEST(Geometry, PtInLineWithinHalfTheWidth)
{
    const std::vector<POINT> line{{0, 0}, {10, 0}};
    const struct {
        POINT p;
        std::int32_t width;
        bool hit;
    } cases[] = {
        {{5, 2}, 4, true}, {{5, 3}, 4, false}, {{12, 1}, 4, true},  {{13, 0}, 4, false},
        {{5, 0}, 0, true}, {{5, 1}, 0, false}, {{5, 1}, -3, false}, // a negative width is none
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInLine(line.data(), 2, c.p, c.width, 0) != 0, c.hit) << c.p << " width " << c.width;

    const std::vector<POINT> triangle{{0, 0}, {10, 0}, {10, 10}};
    // A hit is reported by number counted from 1, and 0 means none. The point on the second
    // segment gives 2, and so does one on the closing segment, which is tested only when the last
    // argument is 1.
    EXPECT_EQ(PtInLine(triangle.data(), 3, {10, 5}, 0, 0), 2u);
    EXPECT_EQ(PtInLine(triangle.data(), 3, {5, 5}, 0, 0), 0u);
    EXPECT_EQ(PtInLine(triangle.data(), 3, {5, 5}, 0, 1), 2u); // the closing segment
    // One point makes no segment, not even with closing asked for and a width that would cover it.
    EXPECT_EQ(PtInLine(triangle.data(), 1, {0, 0}, 10, 1), 0u);

    // The whole 32-bit range: exact products, no overflow.
    const std::vector<POINT> diagonal{{kMin, kMin}, {kMax, kMax}};
    EXPECT_NE(PtInLine(diagonal.data(), 2, {12345, 12345}, 0, 0), 0u);
    EXPECT_EQ(PtInLine(diagonal.data(), 2, {12345, 12346}, 0, 0), 0u);
    // The point is about 0.71 from the diagonal, within the half width of 1.
    EXPECT_NE(PtInLine(diagonal.data(), 2, {12345, 12346}, 2, 0), 0u);
    EXPECT_EQ(PtInLine(diagonal.data(), 2, {kMax, kMin}, kMax, 0), 0u);
}

TEST(Geometry, PtInAreaByTheRayRule)
{
    const std::vector<POINT> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The boundary turns back at (10, 20): the ray from (5, 10) away from (0, 0) only touches it.
    const std::vector<POINT> notch{{0, 0}, {30, 0}, {30, 15}, {10, 20}, {30, 25}, {30, 50}, {0, 50}};
    const struct {
        const char* what;
        // A reference, so the cases point at the polygons above without copying them.
        const std::vector<POINT>& polygon;
        POINT p;
        std::int32_t width;
        int inside;
    } cases[] = {
        {"inside; the ray passes through the vertex (10, 10)", square, {5, 5}, 0, 1},
        {"on the rim", square, {10, 5}, 0, 1},
        {"outside", square, {15, 5}, 0, 0},
        {"outside, beyond the width", square, {-3, 5}, 2, 0},
        {"outside, within the width", square, {-2, 5}, 2, 1},
        {"inside; the ray touches a turning vertex", notch, {5, 10}, 0, 1},
        {"in the notch", notch, {20, 20}, 0, 0},
        {"inside, below the notch", notch, {20, 5}, 0, 1},
    };
    // The width counts in full here, unlike in PtInLine: with width 2, the point 2 outside the rim
    // is in and the point 3 outside is not.
    for (const auto& c : cases)
        EXPECT_EQ(PtInArea(c.polygon.data(), std::uint32_t(c.polygon.size()), c.p, c.width), c.inside)
            << c.what;
    // Two points enclose nothing, even for a point on the line between them.
    EXPECT_EQ(PtInArea(square.data(), 2, {5, 0}, 0), 0);

    const std::vector<POINT> huge{{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
    // Coordinate differences reach 2^32 - 1 here, and their products do not fit in a signed 64-bit
    // number.
    EXPECT_EQ(PtInArea(huge.data(), 4, {kMax - 1, kMax - 1}, 0), 1);
    EXPECT_EQ(PtInArea(huge.data(), 4, {0, 0}, 0), 1);
}

// The eight numbers are two segments, each as start x, y and end x, y. The first case crosses both
// in the middle, at (5, 0).
TEST(Geometry, Intersect2LGivesTheCrossing)
{
    Intersect2LData d;
    const std::int32_t crossing[] = {0, 0, 10, 0, 5, -5, 5, 5};
    EXPECT_EQ(Intersect2L(crossing, &d), 1);
    EXPECT_DOUBLE_EQ(d.T1, 0.5);
    EXPECT_DOUBLE_EQ(d.T2, 0.5);
    EXPECT_EQ(d.X, 5);
    EXPECT_EQ(d.Y, 0);
    EXPECT_NE(d.Det, 0);

    const std::int32_t parallel[] = {0, 0, 10, 0, 0, 1, 10, 1};
    EXPECT_EQ(Intersect2L(parallel, &d), 0);
    EXPECT_EQ(d.Det, 0);
    EXPECT_EQ(d.T1, 0);
    // These segments lie on one line and share only the point (10, 0), which counts as a meeting.
    // The result structure may be null.
    const std::int32_t sharedEnd[] = {0, 0, 10, 0, 10, 0, 20, 0};
    EXPECT_EQ(Intersect2L(sharedEnd, nullptr), 1);
    // The lines cross at x = 20, past the first segment's end at 10. The result is 0, yet the
    // crossing is still filled in.
    const std::int32_t apart[] = {0, 0, 10, 0, 20, -5, 20, 5};
    EXPECT_EQ(Intersect2L(apart, &d), 0);
    EXPECT_DOUBLE_EQ(d.T1, 2.0);
    EXPECT_EQ(d.X, 20);

    // Diagonals of the whole range meet at (-0.5, -0.5), rounded half up to (0, 0).
    const std::int32_t diagonals[] = {kMin, kMin, kMax, kMax, kMin, kMax, kMax, kMin};
    EXPECT_EQ(Intersect2L(diagonals, &d), 1);
    EXPECT_EQ(d.X, 0);
    EXPECT_EQ(d.Y, 0);
}

// Touching along an edge or in a single corner counts as meeting; one unit of distance does not.
TEST(Geometry, RectanglesIncludeTheirEdges)
{
    const RECT a{0, 0, 10, 10}, touching{10, 0, 20, 10}, corner{10, 10, 11, 11}, apart{11, 0, 20, 10};
    EXPECT_EQ(RectInRect(&a, &touching), 1);
    EXPECT_EQ(RectInRect(&a, &corner), 1);
    EXPECT_EQ(RectInRect(&a, &apart), 0);
    EXPECT_EQ(PoinInRect(&a, {10, 0}), 1);
    EXPECT_EQ(PoinInRect(&a, {10, 11}), 0);
}

TEST(Geometry, TextBoxesAndAnchors)
{
    POINT corners[4];
    const GfTxt across = text(90), turned = text(30);
    TextPolygon(&across, corners);
    EXPECT_EQ(std::vector<POINT>(corners, corners + 4),
              (std::vector<POINT>{{100, 200}, {150, 200}, {150, 190}, {100, 190}}));
    // At angle a the text runs along (sin a, cos a) and its height along (cos a, -sin a). For 30
    // degrees the width gives 25 and 43.3, so the second corner is (125, 243); the height adds
    // 8.66 and -5, so the third is (134, 238).
    TextPolygon(&turned, corners);
    EXPECT_EQ(std::vector<POINT>(corners, corners + 4),
              (std::vector<POINT>{{100, 200}, {125, 243}, {134, 238}, {109, 195}}));

    // Reference points moved from each anchor to the first corner, computed by hand from
    // w = 50, h = 10 (S = sin 30° = 0.5 + 1.5e-12 with the degree factor 0.01745329252).
    const POINT at90[] = {{75, 205},  {100, 200}, {50, 200}, {50, 210}, {100, 210},
                          {100, 205}, {75, 200},  {50, 205}, {75, 210}, {75, 205}};
    const POINT at30[] = {{83, 181}, {100, 200}, {75, 157}, {66, 162}, {91, 205},
                          {96, 203}, {87, 178},  {71, 159}, {79, 183}, {83, 181}};
    // Anchors 1 to 4 are the corners in TextPolygon's order, 5 to 8 the middles of the sides
    // starting with the one between corners 4 and 1, and 0 and 9 the centre. At 90 degrees the
    // centre lies (25, -5) from the first corner, so that corner moves to (75, 205).
    for (int anchor = 0; anchor <= 9; ++anchor) {
        // MoveTextPlace changes the text it is given, so each anchor starts from a new one.
        GfTxt t = text(90);
        MoveTextPlace(&t, anchor);
        EXPECT_EQ((POINT{t.X, t.Y}), at90[anchor]) << "a = 90, anchor " << anchor;
        t = text(30);
        MoveTextPlace(&t, anchor);
        EXPECT_EQ((POINT{t.X, t.Y}), at30[anchor]) << "a = 30, anchor " << anchor;
    }
}

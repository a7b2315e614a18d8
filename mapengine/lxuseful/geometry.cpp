/*
 * Answers geometric questions about integer map coordinates: lengths of polylines, hits on lines
 * and areas, crossings of segments, overlap of rectangles, and the box and anchor of a text. Hit
 * and crossing tests are decided in 128-bit integers, so no rounding can turn a touch into a miss.
 * PtInArea first asks PtInLine about the boundary and then counts crossings with the same helper
 * that Intersect2L uses. The text functions work in floating point for slanted text, then round
 * and clamp to 32 bits. The functions share no state.
 */
#include "mapengine/lxuseful/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Degrees to radians.
constexpr double kRadians = 0.01745329252;

// Rounds halves upwards, also for negative values: -2.5 gives -2.
double R(double value)
{
    return std::floor(value + 0.5);
}

std::int32_t clampToInt32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t clampToInt32(double value)
{
    // Written as a negation so that NaN ends here too and not in the cast.
    if (!(value >= -2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    if (value > 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}

// Whether p lies within half of `width` of the segment a-b: inside its box widened by the half
// width, and 4 * cross^2 <= width * (width + 2) * len^2, computed exactly.
bool onSegment(POINT a, POINT b, POINT p, std::int64_t width)
{
    // With width 0 the point has to lie exactly on the segment.
    const std::int64_t hw = width / 2;
    if (p.x + hw < std::min(a.x, b.x) || p.x - hw > std::max(a.x, b.x) || p.y + hw < std::min(a.y, b.y) ||
        p.y - hw > std::max(a.y, b.y))
        return false;
    const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    const std::int64_t px = std::int64_t(p.x) - a.x, py = std::int64_t(p.y) - a.y;
    // The cross product is the distance from the line times the segment's length, so comparing
    // squares needs neither a root nor a division. For (0, 0)-(10, 0), width 4 and the point (5,
    // 2), cross is 20 and 40 * 40 = 1600 stays below 4 * 6 * 100 = 2400: a hit.
    const i128 cross = i128(dx) * py - i128(dy) * px;
    const u128 twice = u128(cross < 0 ? -cross : cross) * 2;
    // When both ends coincide, length and cross product are 0 and the final test holds, so the box
    // test above decides alone.
    const u128 len2 = u128(i128(dx) * dx) + u128(i128(dy) * dy);
    const u128 tolerance = u128(width) * u128(width + 2); // below 2^63
    // len2 < 2^65 and tolerance < 2^63: the right side fits 128 bits; a left side of 2^128 or
    // more never fits under it.
    if (twice >= (u128(1) << 64))
        return false;
    return twice * twice <= tolerance * len2;
}

// The exact parts of the intersection of p1-p2 with p3-p4: t1 = n1 / det, t2 = n2 / det.
struct Crossing {
    // t1 runs from 0 at p1 to 1 at p2, and t2 likewise from p3 to p4. Numerators and denominator
    // stay apart so that place can compare them without dividing.
    i128 det, n1, n2;
};

// Takes x and y of the four points in turn. For (0, 0)-(10, 0) and (5, -5)-(5, 5), det is -100 and
// both numerators are -50, so t1 and t2 are 0.5. A det of 0 means parallel lines or a segment
// without length.
Crossing crossing(const std::int32_t* s)
{
    const i128 x1 = s[0], y1 = s[1], x2 = s[2], y2 = s[3], x3 = s[4], y3 = s[5], x4 = s[6], y4 = s[7];
    Crossing c;
    c.det = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
    c.n1 = x4 * y3 + x3 * y1 + x1 * y4 - x4 * y1 - x1 * y3 - x3 * y4;
    c.n2 = x2 * y3 + x1 * y2 + x3 * y1 - x1 * y3 - x2 * y1 - x3 * y2;
    return c;
}

// Compares n / det with 0 and 1 (det not 0): -1 below 0, 0 at 0, 1 inside, 2 at 1, 3 above 1.
int place(i128 n, i128 det)
{
    // Makes the denominator positive, so that the comparisons below keep their direction.
    if (det < 0) {
        n = -n;
        det = -det;
    }
    if (n < 0)
        return -1;
    if (n == 0)
        return 0;
    if (n < det)
        return 1;
    return n == det ? 2 : 3;
}

// floor(n / d + 0.5) for d != 0, exactly.
std::int64_t roundedQuotient(i128 n, i128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // The half is brought into the fraction: n / d + 1 / 2 equals (2n + d) / 2d.
    const i128 twice = 2 * n + d, div = 2 * d;
    i128 q = twice / div;
    // Integer division cuts towards zero, so a negative quotient with a remainder is one too high
    // for a floor. For -5 / 3, twice is -7 and div is 6: the quotient -1 becomes -2.
    if (twice % div != 0 && twice < 0)
        --q;
    if (q > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (q < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(q);
}

double segmentLength(POINT a, POINT b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Mode 1 gives the total length, 2 the mean segment, 3 the longest segment, and 4 the largest
// difference along one axis. For (0, 0), (3, 4), (3, 10) the results are 11, 5.5, 6 and 6. The
// edge from the last point back to the first is not counted.
double VectLength(const POINT* points, std::uint32_t count, std::uint16_t mode)
{
    if (!points || count < 2 || mode < 1 || mode > 4)
        return 0;
    double total = 0, longest = 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        const POINT a = points[i - 1], b = points[i];
        if (mode == 4) {
            const double d =
                double(std::max(std::llabs(std::int64_t(b.x) - a.x), std::llabs(std::int64_t(b.y) - a.y)));
            longest = std::max(longest, d);
            continue;
        }
        const double length = segmentLength(a, b);
        total += length;
        longest = std::max(longest, length);
    }
    switch (mode) {
    case 1:
        return total;
    case 2:
        // At least two points were required above, so the divisor is not 0.
        return total / double(count - 1);
    default:
        return longest;
    }
}

// Returns the number of the first segment hit, where segment i joins points i - 1 and i; 0 is thus
// free to mean no hit. A negative width counts as 0.
std::uint32_t PtInLine(const POINT* points, std::uint32_t count, POINT point, std::int32_t width, int closed)
{
    if (!points || count < 2)
        return 0;
    const std::int64_t w = std::max(width, 0);
    for (std::uint32_t i = 1; i < count; ++i)
        if (onSegment(points[i - 1], points[i], point, w))
            return i;
    // The closing edge has no number of its own and reports that of the last ordinary segment.
    if (closed && onSegment(points[count - 1], points[0], point, w))
        return count - 1;
    return 0;
}

// A point on or near the boundary counts as inside. Otherwise an odd number of crossings between a
// ray and the boundary decides.
int PtInArea(const POINT* points, std::uint32_t count, POINT point, std::int32_t width)
{
    if (!points || count < 3)
        return 0;
    if (width >= 1) {
        // Here `width` is the distance allowed on either side, while PtInLine takes the full width
        // and halves it; hence the doubling, capped at 32 bits.
        if (PtInLine(points, count, point,
                     std::int32_t(std::min<std::int64_t>(2 * std::int64_t(width), 0x7FFFFFFF)), 1))
            return 1;
    } else if (PtInLine(points, count, point, 0, 1)) {
        return 1;
    }
    // A ray from the point away from the first vertex; the two edges at the first vertex cannot
    // meet it.
    const POINT p0 = points[0];
    // The first four values are the line from the first vertex through the point; the loop fills
    // in the edge to be tested. The two cannot coincide here, as the boundary test has already
    // caught a point on a vertex.
    std::int32_t s[8] = {p0.x, p0.y, point.x, point.y, 0, 0, 0, 0};
    int crossings = 0, remembered = 0; // sign of the det of an edge whose end vertex the ray met
    for (std::uint32_t k = 1; k + 1 < count; ++k) {
        s[4] = points[k].x;
        s[5] = points[k].y;
        s[6] = points[k + 1].x;
        s[7] = points[k + 1].y;
        const Crossing c = crossing(s);
        // Edges parallel to the ray are skipped without touching `remembered`, so an edge lying on
        // the ray still links its two neighbours. A place below 2 means that the edge's line is
        // met before the point and not on the ray.
        if (c.det == 0 || place(c.n1, c.det) < 2)
            continue;
        const int sign = c.det > 0 ? 1 : -1;
        // A crossing at a vertex is seen twice, as the end of one edge and the start of the next,
        // but must count at most once. In the square (0, 0), (10, 0), (10, 10), (0, 10) the ray
        // from (5, 5) meets (10, 10): the first edge there stores sign -1, the next starts there
        // with -1 as well, so one crossing is counted and the point is inside.
        switch (place(c.n2, c.det)) {
        case 1:
            ++crossings;
            break;
        case 2:
            remembered = sign;
            break;
        case 0:
            // The boundary passes through the vertex when both edges lie on one turn; a vertex
            // where it turns back only touches the ray.
            if (remembered * sign > 0)
                ++crossings;
            break;
        default:
            break;
        }
    }
    return crossings % 2;
}

// Tells whether two segments meet, shared end points included. `data` may be null; otherwise it is
// cleared first and stays zero when the lines are parallel.
int Intersect2L(const std::int32_t* segments, Intersect2LData* data)
{
    if (data)
        std::memset(data, 0, sizeof(Intersect2LData));
    if (!segments)
        return 0;
    const Crossing c = crossing(segments);
    // Parallel segments meet only if an end of one lies on the other, so four point tests with
    // width 0 are enough. They also cover segments that are single points.
    if (c.det == 0) {
        const POINT a{segments[0], segments[1]}, b{segments[2], segments[3]};
        const POINT d{segments[4], segments[5]}, e{segments[6], segments[7]};
        return onSegment(a, b, d, 0) || onSegment(a, b, e, 0) || onSegment(d, e, a, 0) ||
               onSegment(d, e, b, 0);
    }
    // Describes the crossing of the infinite lines, so it is filled even when the segments
    // themselves do not reach each other.
    if (data) {
        const i128 x1 = segments[0], y1 = segments[1], x2 = segments[2], y2 = segments[3];
        const i128 x3 = segments[4], y3 = segments[5], x4 = segments[6], y4 = segments[7];
        const i128 first = x1 * y2 - y1 * x2, second = y3 * x4 - x3 * y4;
        data->Det = double(c.det);
        data->T1 = double(c.n1) / double(c.det);
        data->T2 = double(c.n2) / double(c.det);
        // Rounded from the exact fraction, not from T1. For (0, 0)-(10, 0) and (5, -5)-(5, 5),
        // first is 0 and second is -50, so X is 10 * -50 / -100 = 5.
        data->X = clampToInt32(roundedQuotient((x4 - x3) * first + (x2 - x1) * second, c.det));
        data->Y = clampToInt32(roundedQuotient((y4 - y3) * first + (y2 - y1) * second, c.det));
    }
    const int t1 = place(c.n1, c.det), t2 = place(c.n2, c.det);
    return t1 >= 0 && t1 <= 2 && t2 >= 0 && t2 <= 2;
}

// Tests for overlap, not containment; rectangles that share just an edge or a corner count. Both
// must have left <= right and top <= bottom.
int RectInRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return 0;
    return b->left <= a->right && b->right >= a->left && b->top <= a->bottom && b->bottom >= a->top;
}

// The four edges belong to the rectangle, so with right = 10 a point at x = 10 is inside.
int PoinInRect(const RECT* rect, POINT point)
{
    if (!rect)
        return 0;
    return rect->left <= point.x && point.x <= rect->right && rect->top <= point.y && point.y <= rect->bottom;
}

// Writes four corners, so the array must have room for them: the text's own position, the end of
// its width, the opposite corner and the end of its height.
void TextPolygon(const GfTxt* text, POINT* corners)
{
    if (!text || !corners)
        return;
    const std::int64_t x = text->X, y = text->Y, w = text->Width, h = text->Height;
    // Angle 90 is horizontal text, done in integers to keep it free of rounding. The height runs
    // towards smaller y: from (100, 50) with width 40 and height 10 the box reaches (140, 40).
    if (text->Angle == 90) {
        corners[0] = {text->X, text->Y};
        corners[1] = {clampToInt32(x + w), text->Y};
        corners[2] = {clampToInt32(x + w), clampToInt32(y - h)};
        corners[3] = {text->X, clampToInt32(y - h)};
        return;
    }
    // The width runs along (S, C) and the height along (C, -S), so at angle 0 the text runs
    // towards larger y.
    const double a = text->Angle * kRadians, S = std::sin(a), C = std::cos(a);
    const auto at = [](std::int64_t base, double offset) { return clampToInt32(double(base) + R(offset)); };
    corners[0] = {text->X, text->Y};
    corners[1] = {at(x, w * S), at(y, w * C)};
    corners[2] = {at(x, h * C + w * S), at(y, w * C - h * S)};
    corners[3] = {at(x, h * C), at(y, -h * S)};
}

// Shifts the text so that the chosen point of its box comes to lie where X, Y was. Width, Height
// and Angle must be set beforehand, and a second call shifts again.
void MoveTextPlace(GfTxt* text, int anchor)
{
    if (!text)
        return;
    // An unknown anchor is treated as 0, the centre of the box.
    if (anchor < 0 || anchor > 8)
        anchor = 0;
    const std::int64_t w = text->Width, h = text->Height;
    std::int64_t dx = 0, dy = 0;
    if (text->Angle == 90) {
        // Integer halves along the axes.
        static constexpr struct {
            int wx, hy; // multiples of w div 2 and h div 2 to subtract from x and add to y
        } axes[] = {{1, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {1, 0}, {2, 1}, {1, 2}};
        const auto part = [](std::int64_t length, int halves) {
            // Two halves return the full length, since doubling the integer half would lose a
            // unit: for 7, one half is 3 and two are 7.
            return halves == 2 ? length : halves * (length / 2);
        };
        // With width 40, height 10 and anchor 0, the position (100, 50) becomes (80, 55), and the
        // box from 80 to 120 and 45 to 55 is centred on the old point.
        dx = -part(w, axes[anchor].wx);
        dy = part(h, axes[anchor].hy);
    } else {
        const double a = text->Angle * kRadians, S = std::sin(a), C = std::cos(a);
        const double W = double(w), H = double(h);
        const auto r = [](double v) { return std::int64_t(R(v)); };
        // The same anchors as in the table above, now measured along the slanted width and height.
        // Anchor 1 falls to the default and keeps the position.
        switch (anchor) {
        case 0:
            dx = -r((W * S + H * C) / 2);
            dy = r((H * S - W * C) / 2);
            break;
        case 2:
            dx = -r(W * S);
            dy = -r(W * C);
            break;
        case 3:
            dx = -r(W * S + H * C);
            dy = r(H * S - W * C);
            break;
        case 4:
            dx = -r(H * C);
            dy = r(H * S);
            break;
        case 5:
            dx = -r(H / 2 * C);
            dy = r(H / 2 * S);
            break;
        case 6:
            dx = -r(W / 2 * S);
            dy = -r(W / 2 * C);
            break;
        case 7:
            dx = -r(W * S + H / 2 * C);
            dy = r(H / 2 * S - W * C);
            break;
        case 8:
            dx = -r(W / 2 * S + H * C);
            dy = r(H * S - W / 2 * C);
            break;
        default:
            break;
        }
    }
    // The sum is formed in 64 bits, so a shift past the coordinate range is clamped and does not
    // wrap.
    text->X = clampToInt32(text->X + dx);
    text->Y = clampToInt32(text->Y + dy);
}

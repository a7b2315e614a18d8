/*
 * Measures how far a point lies from a polyline and finds the segment under it, in exact integer
 * arithmetic. Both DistanceFromLine forms feed vertices to smallestDistance, which asks
 * segmentDistance about each segment; GetLinePartFromPoint walks the steps itself and stops at the
 * first hit. Both paths rest on footOn, which projects the point onto the segment's line and
 * reports whether the truncated foot lies on the segment. Floating point only supplies first
 * estimates of roots, which integer loops then correct.
 */
#include "mapengine/lxapp/LXGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Coordinates are 32-bit, so differences need 33 bits, squares 66 and the products of the
// foot computation up to 99: the arithmetic runs in 128 bits, and the one comparison that
// needs more (n² L ≤ cross²) in 256.
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using i128 = __int128;
using u128 = unsigned __int128;

struct U256 {
    u128 hi, lo;
};

// Full 256-bit product from four 64-bit partial products. mid adds three values below 2^64, so it
// cannot overflow, and its upper half is the carry into hi.
U256 mul(u128 a, u128 b)
{
    const u128 a0 = u64(a), a1 = a >> 64, b0 = u64(b), b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + u64(p01) + u64(p10);
    return U256{p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | u64(p00)};
}

bool lessEqual(const U256& a, const U256& b)
{
    return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo);
}

u128 absolute(i128 v)
{
    return v < 0 ? u128(-v) : u128(v);
}

// Caps large results one below LXNoDistance, so a real but huge distance is never mistaken for "no
// segment".
std::uint32_t saturate(u128 v)
{
    return v >= LXNoDistance ? LXNoDistance - 1 : std::uint32_t(v);
}

// ⌊√v⌋
u128 isqrt(u128 v)
{
    // A double keeps 53 bits, so for a large v the estimate can miss the floor on either side; the
    // loops below step down, then up, to the exact value.
    u128 n = u128(std::sqrt(static_cast<double>(v)));
    while (n > 0 && n * n > v)
        --n;
    while ((n + 1) * (n + 1) <= v)
        ++n;
    return n;
}

// ⌊|cross| / √L⌋, exactly.
u128 crossDistance(u128 cross, u128 L)
{
    // Finds the largest n with n² L ≤ cross², avoiding the root of L. With cross = 7 and L = 2 the
    // result is 4, as 16 · 2 = 32 ≤ 49 but 25 · 2 = 50 is not.
    if (cross < (u128(1) << 62) && L < (u128(1) << 62)) {
        // c² < 2^124 and (n + 1)² L stays below 2^126: 128 bits suffice.
        const u128 c2 = cross * cross;
        u128 n = u128(double(cross) / std::sqrt(double(L)));
        while (n > 0 && n * n * L > c2)
            --n;
        while ((n + 1) * (n + 1) * L <= c2)
            ++n;
        return n;
    }
    u128 n = u128(std::floor(static_cast<long double>(cross) / std::sqrt(static_cast<long double>(L))));
    const U256 c2 = mul(cross, cross);
    while (n > 0 && !lessEqual(mul(n * n, L), c2))
        --n;
    while (lessEqual(mul((n + 1) * (n + 1), L), c2))
        ++n;
    return n;
}

struct Vertex {
    i64 x, y;
};

u128 squaredDistance(Vertex a, Vertex b)
{
    const i128 dx = i128(a.x) - b.x, dy = i128(a.y) - b.y;
    return u128(dx * dx) + u128(dy * dy);
}

// Px < P'x: the end Px itself counts as outside.
bool between(i64 p, i64 p2, i128 f)
{
    if (p < p2)
        return p < f && f <= p2;
    if (p > p2)
        return p2 <= f && f <= p;
    return f == p;
}

// The foot is truncated to whole units, while cross and L stay exact, so the distance does not
// inherit the rounding of x and y.
struct Foot {
    bool degenerate = true;
    bool onSegment = false;
    i128 x = 0, y = 0;
    u128 cross = 0;
    u128 L = 0;
};

// ⌊q + t / L⌋ toward zero, for L > 0, without forming q L.
i64 truncatedSum(i64 q, i64 t, i64 L)
{
    // The quotient and the remainder t % L share the sign of t, so whole can be one unit too far
    // from zero when its sign differs from the remainder's. For q = 5, t = -7, L = 2: whole is 2,
    // b is -1, and 5 - 3.5 = 1.5 gives 1.
    const i64 a = t / L, b = t % L, whole = q + a;
    if (b == 0 || whole == 0)
        return whole;
    if (whole > 0 && b < 0)
        return whole - 1;
    if (whole < 0 && b > 0)
        return whole + 1;
    return whole;
}

bool small(i64 v, int bits)
{
    return v > -(i64(1) << bits) && v < (i64(1) << bits);
}

// For q = (3, 4) and the segment (0, 0) to (10, 0): L = 100, cross = 40, the foot is (3, 0), and
// crossDistance later gives 40 / 10 = 4. A zero-length segment returns early with degenerate set,
// which also avoids dividing by zero.
Foot footOn(Vertex q, Vertex p, Vertex p2)
{
    Foot f;
    const i64 sdx = p2.x - p.x, sdy = p2.y - p.y, qx = q.x - p.x, qy = q.y - p.y;
    if (small(sdx, 15) && small(sdy, 15) && small(qx, 31) && small(qy, 31)) {
        // Short segments (the step form): 64 bits suffice, |cross| < 2^47, |dy cross| < 2^62.
        const i64 L = sdx * sdx + sdy * sdy;
        if (L == 0)
            return f;
        f.degenerate = false;
        f.L = u128(L);
        const i64 cross = sdx * qy - sdy * qx;
        f.x = truncatedSum(q.x, sdy * cross, L);
        f.y = truncatedSum(q.y, -sdx * cross, L);
        f.cross = u128(cross < 0 ? -cross : cross);
        f.onSegment = between(p.x, p2.x, f.x) && between(p.y, p2.y, f.y);
        return f;
    }
    const i128 dx = i128(p2.x) - p.x, dy = i128(p2.y) - p.y;
    f.L = u128(dx * dx) + u128(dy * dy);
    if (f.L == 0)
        return f;
    f.degenerate = false;
    const i128 cross = dx * (i128(q.y) - p.y) - dy * (i128(q.x) - p.x);
    const i128 L = i128(f.L);
    f.x = (i128(q.x) * L + dy * cross) / L;
    f.y = (i128(q.y) * L - dx * cross) / L;
    f.cross = absolute(cross);
    f.onSegment = between(p.x, p2.x, f.x) && between(p.y, p2.y, f.y);
    return f;
}

// Distance of q from one segment; none for a segment of length 0.
bool segmentDistance(Vertex q, Vertex p, Vertex p2, u128& distance)
{
    const Foot f = footOn(q, p, p2);
    if (f.degenerate)
        return false;
    // When the foot misses the segment, the nearer end decides.
    if (f.onSegment)
        distance = crossDistance(f.cross, f.L);
    else
        distance = std::min(isqrt(squaredDistance(q, p)), isqrt(squaredDistance(q, p2)));
    return true;
}

template <typename Next>
std::uint32_t smallestDistance(QPoint point, std::uint32_t segments, Vertex first, Next next)
{
    const Vertex q{point.x(), point.y()};
    bool any = false;
    u128 best = 0;
    Vertex p = first;
    for (std::uint32_t i = 0; i < segments; ++i) {
        const Vertex p2 = next(i, p);
        u128 d;
        if (segmentDistance(q, p, p2, d) && (!any || d < best)) {
            best = d;
            any = true;
        }
        // Advances past zero-length segments too, since the step form builds each vertex from the
        // previous one.
        p = p2;
    }
    return any ? saturate(best) : LXNoDistance;
}

Vertex step(Vertex v, const signed char* steps, std::uint32_t i)
{
    // Vertices are 64-bit, so a long run of steps may leave the int range without overflow;
    // widening i first keeps 2 * i from wrapping.
    return Vertex{v.x + steps[2 * std::size_t(i)], v.y + steps[2 * std::size_t(i) + 1]};
}

int clampToInt(i128 v)
{
    return int(std::clamp<i128>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

std::uint32_t DistanceFromLine(QPoint point, std::uint32_t count, const QPoint* points)
{
    if (!points || count < 2)
        return LXNoDistance;
    return smallestDistance(point, count - 1, Vertex{points[0].x(), points[0].y()},
                            [points](std::uint32_t i, Vertex) {
                                return Vertex{points[i + 1].x(), points[i + 1].y()};
                            });
}

std::uint32_t DistanceFromLine(QPoint point, QPoint start, std::uint32_t count, const signed char* steps)
{
    if (!steps || count == 0)
        return LXNoDistance;
    return smallestDistance(point, count, Vertex{start.x(), start.y()},
                            [steps](std::uint32_t i, Vertex v) { return step(v, steps, i); });
}

std::uint32_t GetLinePartFromPoint(QPoint point, QPoint start, std::uint32_t count, const signed char* steps,
                                   QPoint* result)
{
    const Vertex q{point.x(), point.y()};
    const Vertex first{start.x(), start.y()};
    if (!steps || count == 0) {
        if (result)
            *result = start;
        return 0;
    }
    Vertex p = first;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vertex p2 = step(p, steps, i);
        const Foot f = footOn(q, p, p2);
        // Takes the first segment that holds the foot, even if a later one is nearer. Zero-length
        // steps are skipped but still count in the index.
        if (!f.degenerate && f.onSegment) {
            if (result)
                *result = QPoint(clampToInt(f.x), clampToInt(f.y));
            return i;
        }
        p = p2;
    }
    // After the loop p is the polyline's last vertex; a tie goes to it rather than to the start.
    if (squaredDistance(q, p) <= squaredDistance(q, first)) {
        if (result)
            *result = QPoint(clampToInt(p.x), clampToInt(p.y));
        return count - 1;
    }
    if (result)
        *result = start;
    return 0;
}

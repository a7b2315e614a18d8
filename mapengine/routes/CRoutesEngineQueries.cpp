// Questions on single edges of a loaded network.

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CRoutesEngine.h"

#include <cmath>

namespace {

// The coordinates are widened to double before the subtraction, so points far apart cannot
// overflow the integer type.
double Distance(POINT a, POINT b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Zero width or height counts as empty, and so does the inverted {1, 1, -1, -1} that
// GetBoundingRect starts from.
bool IsRectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Degrees of the vector, truncated towards zero.
int Degrees(double x, double y)
{
    return int(std::atan2(y, x) * 57.29577951308402);
}

} // namespace

std::uint16_t CRoutesEngine::EdgeArea(std::uint32_t ecode)
{
    if (ecode == 0xFFFFFFFF)
        return 0xFFFF;
    CEdgesBlokdbFile* table = GetEdgesDB();
    // The area number is copied out while the lock is held; the release below runs on every path
    // past this point, with or without a usable table.
    const std::uint16_t area = table && table->IsOpen() ? table->GetEdgeArea(ecode) : 0xFFFF;
    ReleaseEdgesDB();
    return area;
}

// Turns the stored start point and signed steps into absolute points, one more than there are
// steps. A start of (100, 200) with steps (3, -1) and (2, 4) gives (100, 200), (103, 199), (105,
// 203).
bool CRoutesEngine::EdgeShape(std::uint32_t ecode, std::vector<POINT>* points)
{
    const std::uint16_t code = EdgeArea(ecode);
    CArea* area = (code != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(code) : nullptr;
    POINT start;
    std::vector<TEdgePoint> steps;
    if (!area || !area->GetEdgeProperties(ecode, nullptr, nullptr, &start, nullptr, nullptr, &steps))
        return false;
    points->assign(1, start);
    for (const TEdgePoint& s : steps)
        points->push_back(POINT{points->back().x + s.dx, points->back().y + s.dy});
    return true;
}

int CRoutesEngine::GetNearestStreet(const char* map, POINT point, std::uint32_t* ecode, QString* name)
{
    const std::uint32_t code = m_pAreas ? m_pAreas->GetNearestEdge(map, point) : 0xFFFFFFFF;
    // Written before the failure check, so the caller sees 0xFFFFFFFF when nothing was found; the
    // name is left untouched in that case.
    if (ecode)
        *ecode = code;
    if (code == 0xFFFFFFFF)
        return 0;
    if (name) {
        CEdgesBlokdbFile* table = GetEdgesDB();
        *name = table && table->IsOpen() ? table->GetEdgeName(code).value_or(QString()) : QString();
        ReleaseEdgesDB();
    }
    return 1;
}

// Compares end points only, never the points between. For (0, 0)-(10, 0) and (10, 1)-(20, 0), the
// first end is about 10.05 from the nearer end of the other line and the last end is 1 away, so
// (10, 0) is returned. A tie goes to the first point.
POINT CRoutesEngine::GetJunctionPosition(std::uint32_t count1, const POINT* points1, std::uint32_t count2,
                                         const POINT* points2)
{
    if (!count1 || !points1)
        return POINT();
    if (!count2 || !points2)
        return points1[0];
    const POINT first = points1[0], last = points1[count1 - 1];
    const double d1 = std::min(Distance(first, points2[0]), Distance(first, points2[count2 - 1]));
    const double d2 = std::min(Distance(last, points2[0]), Distance(last, points2[count2 - 1]));
    return d1 <= d2 ? first : last;
}

POINT CRoutesEngine::GetJunctionPosition(std::uint32_t ecode1, std::uint32_t ecode2)
{
    // The results of EdgeShape can be ignored: an unknown edge leaves its vector empty, and the
    // overload for points handles a count of 0. An unknown first edge gives a default POINT, an
    // unknown second one the start of the first.
    std::vector<POINT> a, b;
    EdgeShape(ecode1, &a);
    EdgeShape(ecode2, &b);
    return GetJunctionPosition(std::uint32_t(a.size()), a.data(), std::uint32_t(b.size()), b.data());
}

POINT CRoutesEngine::GetJunctionPosition(std::uint32_t ecode, std::uint32_t count, const POINT* points)
{
    std::vector<POINT> a;
    EdgeShape(ecode, &a);
    return GetJunctionPosition(std::uint32_t(a.size()), a.data(), count, points);
}

POINT CRoutesEngine::GetJunctionPosition(std::uint32_t count, const POINT* points, std::uint32_t ecode)
{
    std::vector<POINT> b;
    EdgeShape(ecode, &b);
    return GetJunctionPosition(count, points, std::uint32_t(b.size()), b.data());
}

double CRoutesEngine::GetEdgePartLength(std::uint32_t ecode, std::uint32_t count, const POINT* points)
{
    const std::uint16_t code = EdgeArea(ecode);
    CArea* area = (code != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(code) : nullptr;
    std::uint32_t stored = 0;
    std::vector<POINT> shape;
    if (!area || !area->GetEdgeProperties(ecode, &stored) || !EdgeShape(ecode, &shape))
        return 0.0;
    auto polyline = [](const POINT* p, std::size_t n) {
        double g = 0.0;
        for (std::size_t i = 1; i < n; ++i)
            g += Distance(p[i - 1], p[i]);
        return g;
    };
    double g = polyline(shape.data(), shape.size());
    // A shape whose points all coincide would make the division below fail, so its length is taken
    // as 1.
    if (g == 0.0)
        g = 1.0;
    // With a stored length of 150 and a shape 100 units long, a part measuring 40 units comes to
    // 40 * 1.5 = 60.
    return points ? polyline(points, count) * (stored / g) : 0.0;
}

int CRoutesEngine::HasExitFromRoundabout(std::uint32_t ecode1, std::uint32_t ecode2)
{
    if (ecode1 == 0xFFFFFFFF || ecode2 == 0xFFFFFFFF)
        return 0;
    // Only the area of the first edge is looked up; the second code is passed on to it as given.
    const std::uint16_t code = EdgeArea(ecode1);
    CArea* area = (code != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(code) : nullptr;
    return area ? area->HasExitFromRoundabout(ecode1, ecode2) : 0;
}

RECT CRoutesEngine::GetBoundingRect(std::uint32_t count, const std::uint32_t* codes)
{
    RECT r{1, 1, -1, -1};
    for (std::uint32_t i = 0; codes && i < count; ++i) {
        const std::uint16_t code = EdgeArea(codes[i]);
        CArea* area = (code != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(code) : nullptr;
        if (!area)
            continue;
        const RECT e = area->GetEdgeBoundRect(codes[i]);
        // The first rectangle replaces the starting value instead of being merged with it. Merging
        // (100, 100, 200, 200) into {1, 1, -1, -1} would wrongly stretch the result to (1, 1, 200,
        // 200).
        if (IsRectEmpty(r)) {
            r = e;
        } else if (!IsRectEmpty(e)) {
            r.left = std::min(r.left, e.left);
            r.top = std::min(r.top, e.top);
            r.right = std::max(r.right, e.right);
            r.bottom = std::max(r.bottom, e.bottom);
        }
    }
    return r;
}

int CRoutesEngine::GetConnectionInfo(std::uint32_t from, std::uint32_t to, QString* name,
                                     std::uint32_t* length, TEdgeFlags* flags, std::int16_t* angle,
                                     std::uint32_t* nearestObject, TJunctionDelay* delay,
                                     std::uint32_t* hasNearestObjects, std::uint32_t* hasJunctionDelays)
{
    // Preset here because the code below writes these two outputs only when a connection is found.
    if (delay)
        *delay = 0;
    if (nearestObject)
        *nearestObject = 0xFFFFFFFF;
    const std::uint16_t fromCode = EdgeArea(from), toCode = EdgeArea(to);
    CArea* fromArea = (fromCode != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(fromCode) : nullptr;
    CArea* toArea = (toCode != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(toCode) : nullptr;
    // 255 stands for "no connection" and is tested again for the angle, so it must be set before
    // GetEdgeConnection runs.
    std::uint8_t type = 255;
    std::vector<TEdgePoint> fromSteps, toSteps;
    if (fromArea) {
        fromArea->GetEdgeProperties(from, nullptr, nullptr, nullptr, nullptr, nullptr, &fromSteps);
        std::uint32_t object = 0xFFFFFFFF;
        TJunctionDelay d = 0;
        fromArea->GetEdgeConnection(from, to, fromCode == toCode ? 1 : 0, &type, &object, &d);
        if (type != 255) {
            // An object is reported only if the area keeps nearest objects and both edges lie in
            // the same area.
            if (nearestObject)
                *nearestObject =
                    fromArea->HasEdgeNearestObjects() && fromCode == toCode ? object : 0xFFFFFFFF;
            if (delay)
                *delay = fromArea->HasJunctionDelays() ? d : 0;
        }
    }
    if (name) {
        CEdgesBlokdbFile* table = GetEdgesDB();
        *name = table && table->IsOpen() ? table->GetEdgeName(to).value_or(QString()) : QString();
        ReleaseEdgesDB();
    }
    // Has to come before the angle, which needs the steps of the second edge.
    if (toArea)
        toArea->GetEdgeProperties(to, length, flags, nullptr, nullptr, nullptr, &toSteps);
    if (angle) {
        // 32767 marks an unknown angle; real ones lie within -180 to 180.
        if (!fromArea || type == 255 || fromSteps.empty() || toSteps.empty()) {
            *angle = 32767;
        } else {
            const TEdgePoint f0 = fromSteps.front(), fk = fromSteps.back();
            const TEdgePoint t0 = toSteps.front(), tk = toSteps.back();
            // Bit 2 says the first edge is left at its end, bit 1 that the second is entered at
            // its end. In TLink the two lowest bits have the opposite roles.
            const bool leftAtEnd = type & 2, enteredAtEnd = type & 1;
            // An edge travelled backwards has its step reversed, and y is negated because it grows
            // downwards, as in the rectangles above. The difference is brought into -180 to 180
            // and its sign flipped, so clockwise is positive. Step (10, 0) followed by (0, 10)
            // gives 0 and -90, hence 90; headings 170 and -170 give d = -340, hence -20.
            const int aIn = leftAtEnd ? Degrees(fk.dx, -fk.dy) : Degrees(-f0.dx, f0.dy);
            const int aOut = enteredAtEnd ? Degrees(-tk.dx, tk.dy) : Degrees(t0.dx, -t0.dy);
            const int d = aOut - aIn;
            *angle = std::int16_t(d > 180 ? 360 - d : d < -180 ? -360 - d : -d);
        }
    }
    // When the first edge has no area these two outputs keep the caller's values.
    if (fromArea) {
        if (hasNearestObjects)
            *hasNearestObjects = fromArea->HasEdgeNearestObjects();
        if (hasJunctionDelays)
            *hasJunctionDelays = fromArea->HasJunctionDelays();
    }
    return 1;
}

QString CRoutesEngine::GetEdgeType(std::uint32_t ecode)
{
    const std::uint16_t code = EdgeArea(ecode);
    CArea* area = (code != 0xFFFF && m_pAreas) ? m_pAreas->GetArea(code) : nullptr;
    return area ? area->GetEdgeType(ecode) : QString();
}

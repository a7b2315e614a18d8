// Route points: the nearest usable edge, parts of edges and the per-computation state of areas.

#include "mapengine/lxapp/LXGeometry.h"
#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreaComputationData.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoutesEngine.h"

#include <algorithm>
#include <cstdlib>

namespace {

QPoint Q(POINT p)
{
    return QPoint(p.x, p.y);
}
POINT P(QPoint p)
{
    return POINT{p.x(), p.y()};
}
// The geometry functions read steps as alternating signed bytes dx, dy, so this cast holds only
// while TEdgePoint is such a pair without padding.
const signed char* Steps(const std::vector<TEdgePoint>& steps)
{
    return reinterpret_cast<const signed char*>(steps.data());
}

// n steps give n + 1 vertices, because each step is relative to the vertex before it: from (10,
// 10) the steps (3, 0), (0, 4) give (10, 10), (13, 10), (13, 14). Segment i runs from vertex i to
// vertex i + 1.
std::vector<POINT> Vertices(POINT start, const std::vector<TEdgePoint>& steps)
{
    std::vector<POINT> v(steps.size() + 1);
    v[0] = start;
    for (std::size_t i = 0; i < steps.size(); ++i)
        v[i + 1] = POINT{v[i].x + steps[i].dx, v[i].y + steps[i].dy};
    return v;
}

// The array comes from new[], so whoever receives it has to free it with delete[].
POINT* Copy(const std::vector<POINT>& points)
{
    auto* out = new POINT[points.size()];
    std::copy(points.begin(), points.end(), out);
    return out;
}

// Foot of the point on the shape and its segment.
std::uint32_t Foot(POINT point, POINT start, const std::vector<TEdgePoint>& steps, POINT* foot)
{
    // An edge without steps has no segment to search; its start point serves as the foot, on
    // segment 0.
    if (steps.empty()) {
        *foot = start;
        return 0;
    }
    QPoint f;
    const std::uint32_t j =
        GetLinePartFromPoint(Q(point), Q(start), std::uint32_t(steps.size()), Steps(steps), &f);
    *foot = P(f);
    // Capped at the last segment so that vertex j + 1 exists for the callers that cut the shape
    // there.
    return std::min<std::uint32_t>(j, std::uint32_t(steps.size() - 1));
}

} // namespace

// An edge is usable when at least one permitted link leads off it. A link back to the edge itself
// does not count. For a border link the index numbers a border record and not an edge, so it is
// accepted without being compared with self.
bool CArea::IsEdgeUsable(TEdgeFlags flags, const TLink* links, std::uint32_t count, std::uint16_t self)
{
    // Any of the bits 0, 4, 8 and 9 rules the edge out, whatever its links are.
    if (flags.m_Value & 0x311)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (links[i].IsPermitted() && (links[i].IsBorder() || links[i].GetIndex() != self))
            return true;
    return false;
}

int CArea::GetEdgeShape(std::uint16_t index, POINT* start, std::vector<TEdgePoint>* steps,
                        const CAreaBlock* block)
{
    return GetEdgePropertiesOfIndex(index, nullptr, nullptr, start, nullptr, nullptr, steps, nullptr, nullptr,
                                    nullptr, nullptr, block);
}

// Reads one edge for a search step. With a null linkCount only the description is filled in;
// otherwise links, and delays if given, need room for all links of the edge. Returns 0 as soon as
// one of the reads fails, and by then some outputs may already be set.
int CArea::GetSearchEdge(std::uint16_t index, TEdgeDescription* description, std::uint32_t* linkCount,
                         TLink* links, TJunctionDelay* delays, const CAreaBlock* block)
{
    // The description holds no link count. It follows from where the next edge's links begin, so
    // two neighbouring descriptions are read: offsets three LinkSize apart mean 3 links.
    TEdgeDescription pair[2];
    if (!GetEdgeDescription(index, pair, block))
        return 0;
    *description = pair[0];
    if (!linkCount)
        return 1;
    // Without this test the unsigned difference below would wrap to a huge count.
    if (pair[1].m_LinkOffset < pair[0].m_LinkOffset)
        return 0;
    const std::uint32_t count = (pair[1].m_LinkOffset - pair[0].m_LinkOffset) / LinkSize;
    if (!GetEdgeLinks(count, pair[0].m_LinkOffset, links, block))
        return 0;
    *linkCount = count;
    // Zeroed first, so an area without junction delays yields zero for each link instead of
    // leftovers in the caller's buffer.
    if (delays) {
        std::fill(delays, delays + count, TJunctionDelay(0));
        if (HasJunctionDelays() && count > 0) {
            unsigned char bytes[MaxEdgeLinks * JunctionDelaySize];
            // Delays lie in the same order as links. The byte distance from the first link is used
            // unscaled as the distance from the first delay, which relies on both records having
            // the same size.
            const std::uint64_t at =
                m_Layout.FirstJunctionDelay() + (pair[0].m_LinkOffset - m_Layout.FirstLink());
            if (!ReadBlock(at, bytes, count * JunctionDelaySize, block))
                return 0;
            DecodeJunctionDelays(bytes, count, delays);
        }
    }
    return 1;
}

// Loads the descriptions, shapes and links of the whole area in bulk and scans them in memory, so
// that no edge needs a read of its own. Returns the distance of the nearest usable edge, or
// 0xFFFFFFFF with *index untouched when there is none or a read fails.
std::uint32_t CArea::GetNearestEdge(POINT point, std::uint16_t* index, std::uint16_t computationID)
{
    const std::uint32_t n = m_Info.m_EdgesCount;
    if (n == 0)
        return 0xFFFFFFFF;
    const CAreaBlock* block = GetComputationBlock(computationID);
    // One more than the number of edges: the extra description marks where the shape and links of
    // the last edge end.
    std::vector<TEdgeDescription> descriptions(n + 1);
    // The block begins with the edge descriptions. If it is absent or too short for n + 1 of them,
    // the area's own table is copied and released at once.
    if (block && block->GetSize() >= (n + 1) * EdgeDescriptionSize) {
        DecodeEdgeDescriptions(block->GetBytes(), n + 1, descriptions.data());
    } else {
        const TEdgeDescription* d = GetEdgesDescription();
        if (!d)
            return 0xFFFFFFFF;
        std::copy(d, d + n + 1, descriptions.begin());
        ReleaseEdgesDescription();
    }
    std::vector<unsigned char> shapes(m_Info.m_EdgeShapeBytes);
    std::vector<TLink> links(m_Info.m_EdgeConnectionsCount);
    if (!shapes.empty() &&
        !ReadBlock(m_Layout.FirstShape(), shapes.data(), std::uint32_t(shapes.size()), block))
        return 0xFFFFFFFF;
    // Links the area already holds decoded take precedence over reading them again.
    if (!m_OwnLinks.empty()) {
        links = m_OwnLinks;
    } else if (!links.empty()) {
        std::vector<unsigned char> raw(links.size() * LinkSize);
        if (!ReadBlock(m_Layout.FirstLink(), raw.data(), std::uint32_t(raw.size()), block))
            return 0xFFFFFFFF;
        DecodeLinks(raw.data(), links.size(), links.data());
    }
    std::uint32_t best = 0xFFFFFFFF;
    const std::uint64_t shapeBase = m_Layout.FirstShape(), linkBase = m_Layout.FirstLink();
    for (std::uint32_t i = 0; i < n; ++i) {
        // Offsets in the descriptions are absolute; subtracting the base turns them into positions
        // in the loaded buffer.
        const std::uint64_t from = descriptions[i].m_ShapeOffset - shapeBase;
        const std::uint64_t to = descriptions[i + 1].m_ShapeOffset - shapeBase;
        // Passes over an edge whose shape runs past the buffer or is too short to hold its start
        // point.
        if (to > shapes.size() || to < from + ShapeStartSize)
            continue;
        const unsigned char* s = shapes.data() + from;
        const QPoint start(std::int32_t(ReadLE32(s)), std::int32_t(ReadLE32(s + 4)));
        // What follows the start point is two bytes per step, so 10 bytes there mean 5 steps.
        const std::uint32_t steps = std::uint32_t((to - from - ShapeStartSize) / 2);
        const std::uint32_t distance = DistanceFromLine(
            Q(point), start, steps, reinterpret_cast<const signed char*>(s + ShapeStartSize));
        // Of equally distant edges the one with the lowest index stays. Testing the distance first
        // also spares the link check for edges that could not win.
        if (distance >= best)
            continue;
        const std::uint64_t l0 = (descriptions[i].m_LinkOffset - linkBase) / LinkSize;
        const std::uint64_t l1 = (descriptions[i + 1].m_LinkOffset - linkBase) / LinkSize;
        if (l1 < l0 || l1 > links.size())
            continue;
        // The links are passed as a slice of the area-wide array, and self is the index by which a
        // link back to the same edge is recognised.
        if (IsEdgeUsable(descriptions[i].m_Flags, links.data() + l0, std::uint32_t(l1 - l0),
                         std::uint16_t(i))) {
            best = distance;
            *index = std::uint16_t(i);
        }
    }
    return best;
}

// Gives the part of an edge between the point's foot and the end at which a route leaves for the
// given neighbour. The link to that neighbour tells which end it is; GetEdgePartToEnd then does
// the cutting. Without such a link the result is 0 with no points.
int CArea::GetEdgePart(POINT point, POINT* nearest, std::uint16_t index, std::uint16_t neighbourArea,
                       std::uint16_t neighbourIndex, std::uint32_t* count, POINT** points,
                       std::uint16_t computationID)
{
    POINT start;
    std::vector<TEdgePoint> steps;
    std::uint32_t linkCount = 0;
    std::vector<TLink> links;
    if (!GetEdgePropertiesOfIndex(index, nullptr, nullptr, &start, nullptr, nullptr, &steps, &linkCount,
                                  &links, nullptr, nullptr, GetComputationBlock(computationID)))
        return 0;
    const TLink* found = nullptr;
    for (const TLink& link : links) {
        // Within the area a link names the neighbour's index directly. Across a border it names a
        // border record, which holds the neighbour's edge code.
        if (neighbourArea == GetAreaCode()) {
            if (!link.IsBorder() && link.GetIndex() == neighbourIndex) {
                found = &link;
                break;
            }
        } else if (link.IsBorder() && link.GetIndex() < m_Info.m_BorderStructures.size()) {
            const TBorderStructure& b = m_Info.m_BorderStructures[link.GetIndex()];
            CArea* other =
                (b.m_NextArea == neighbourArea && m_pOwner) ? m_pOwner->GetArea(neighbourArea) : nullptr;
            // An edge code has to be translated by the area that owns the edge, and with that
            // area's own block of the computation, not this one's.
            if (other && other->EdgeCodeE2I(b.m_NextAreaEdgeECode,
                                            other->GetComputationBlock(computationID)) == neighbourIndex) {
                found = &link;
                break;
            }
        }
    }
    if (!found) {
        *count = 0;
        *points = nullptr;
        return 0;
    }
    return GetEdgePartToEnd(point, nearest, index, found->LeavesAtEnd(), count, points, computationID);
}

// Cuts the edge at the point's foot and returns one side of it. The points follow the edge's own
// direction in both cases, so the foot comes last when atEnd is false and first when it is true.
// The caller owns *points.
int CArea::GetEdgePartToEnd(POINT point, POINT* nearest, std::uint16_t index, bool atEnd,
                            std::uint32_t* count, POINT** points, std::uint16_t computationID)
{
    POINT start;
    std::vector<TEdgePoint> steps;
    if (!GetEdgeShape(index, &start, &steps, GetComputationBlock(computationID)))
        return 0;
    POINT q;
    const std::uint32_t j = Foot(point, start, steps, &q);
    const std::vector<POINT> v = Vertices(start, steps);
    std::vector<POINT> part;
    // With vertices v0 to v3 and the foot q on segment 1, the part towards the start is v0, v1, q
    // and the part towards the end is q, v2, v3.
    if (!atEnd) {
        part.assign(v.begin(), v.begin() + j + 1);
        part.push_back(q);
    } else {
        part.push_back(q);
        part.insert(part.end(), v.begin() + std::min<std::size_t>(j + 1, v.size()), v.end());
    }
    if (nearest)
        *nearest = q;
    *count = std::uint32_t(part.size());
    *points = Copy(part);
    return 1;
}

// Looks for the link from this edge to the next one, matching as GetEdgePart does, and tells
// whether the next edge is entered at its end (1) or at its start (0). The first match decides; -1
// means that no link matches or the edge cannot be read.
int CArea::EntersAtEnd(std::uint16_t index, std::uint16_t nextArea, std::uint16_t nextIndex,
                       std::uint16_t computationID)
{
    TEdgeDescription d;
    std::uint32_t count = 0;
    TLink links[MaxEdgeLinks];
    if (!GetSearchEdge(index, &d, &count, links, nullptr, GetComputationBlock(computationID)))
        return -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TLink link = links[i];
        if (!link.IsBorder()) {
            if (nextArea == GetAreaCode() && link.GetIndex() == nextIndex)
                return link.EntersAtEnd() ? 1 : 0;
        } else if (link.GetIndex() < m_Info.m_BorderStructures.size()) {
            const TBorderStructure& b = m_Info.m_BorderStructures[link.GetIndex()];
            CArea* other = (b.m_NextArea == nextArea && m_pOwner) ? m_pOwner->GetArea(nextArea) : nullptr;
            if (other && other->EdgeCodeE2I(b.m_NextAreaEdgeECode,
                                            other->GetComputationBlock(computationID)) == nextIndex)
                return link.EntersAtEnd() ? 1 : 0;
        }
    }
    return -1;
}

// Part of one edge between the start and the target when both lie on it. The points passed in are
// ignored: the feet are computed from the points stored in the computation's state.
int CArea::GetEdgePart(std::uint16_t computationID, POINT, POINT* nearestStart, POINT, POINT* nearestTarget,
                       std::uint16_t index, std::uint32_t* count, POINT** points)
{
    // Held to the end because data is used throughout, and ComputationUninitialize deletes it
    // under the same lock. The lock is recursive, so GetAreaComputationData can take it again.
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    CAreaComputationData* data = GetAreaComputationData(computationID);
    POINT start;
    std::vector<TEdgePoint> steps;
    if (!data || !GetEdgeShape(index, &start, &steps, data->GetBlock()))
        return 0;
    POINT qa, qb;
    std::uint32_t ja = Foot(data->GetStartPoint(), start, steps, &qa);
    std::uint32_t jb = Foot(data->GetTargetPoint(), start, steps, &qb);
    if (nearestStart)
        *nearestStart = qa;
    if (nearestTarget)
        *nearestTarget = qb;
    std::vector<POINT> part;
    // No vertex lies between two feet on the same segment.
    if (ja == jb) {
        part = {qa, qb};
    } else {
        const std::vector<POINT> v = Vertices(start, steps);
        POINT first = qa, second = qb;
        // Segments and feet are swapped together so that the vertices can be gathered upwards. For
        // segments 5 and 2 the part is the foot on 2, vertices 3, 4, 5 and the foot on 5.
        if (ja > jb) {
            std::swap(ja, jb);
            std::swap(first, second);
        }
        part.push_back(first);
        for (std::uint32_t i = ja + 1; i <= jb; ++i)
            part.push_back(v[i]);
        part.push_back(second);
    }
    *count = std::uint32_t(part.size());
    *points = Copy(part);
    return 1;
}

// Gives the area a fresh state for the computation. A state left under the same number is deleted,
// which invalidates pointers to it.
void CArea::ComputationInitialize(std::uint16_t computationID, CRoutesEngine* engine,
                                  CEngineComputationData* data, const char*, POINT start, const char*,
                                  POINT target, const TSearchParameters& parameters)
{
    auto* created =
        new CAreaComputationData(this, m_pOwner, engine, data, computationID, start, target, parameters);
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    auto it = m_Computations.find(computationID);
    if (it != m_Computations.end()) {
        delete it->second;
        it->second = created;
    } else {
        m_Computations.emplace(computationID, created);
    }
}

void CArea::ComputationUninitialize(std::uint16_t computationID)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    auto it = m_Computations.find(computationID);
    if (it == m_Computations.end())
        return;
    delete it->second;
    m_Computations.erase(it);
}

// The area keeps ownership. The pointer lasts until the computation is uninitialized or
// initialized again, so a caller that may run beside either should hold GetLock() while using it.
CAreaComputationData* CArea::GetAreaComputationData(std::uint16_t computationID)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    auto it = m_Computations.find(computationID);
    return it == m_Computations.end() ? nullptr : it->second;
}

// Number 0 stands for no computation and gives null, as does an area without state for the number;
// reads then go without a block.
const CAreaBlock* CArea::GetComputationBlock(std::uint16_t computationID)
{
    if (computationID == 0)
        return nullptr;
    CAreaComputationData* data = GetAreaComputationData(computationID);
    return data ? data->GetBlock() : nullptr;
}

// Creates the state in all areas first and only then hands out the forbidden edges, since each of
// them is stored in the state of the area it lies in.
void CAreasArray::InitializeComputation(std::uint16_t computationID, const char* startMap, POINT start,
                                        const char* targetMap, POINT target,
                                        const TSearchParameters& parameters,
                                        const std::vector<TForbiddenEdge>* forbidden)
{
    CEngineComputationData* data = m_pEngine ? m_pEngine->GetEngineComputationData(computationID) : nullptr;
    for (CArea* area : GetAreas())
        area->ComputationInitialize(computationID, m_pEngine, data, startMap, start, targetMap, target,
                                    parameters);
    if (!forbidden || !m_pEngine)
        return;
    for (const TForbiddenEdge& edge : *forbidden) {
        CEdgesBlokdbFile* table = m_pEngine->GetEdgesDB();
        // An edge without a known area, or in an area that is not loaded, is passed over.
        const std::uint16_t code = table ? table->GetEdgeArea(edge.m_ECode) : 0xFFFF;
        m_pEngine->ReleaseEdgesDB();
        CArea* area = code < 0xFFFF ? GetArea(code) : nullptr;
        if (!area)
            continue;
        std::lock_guard<std::recursive_mutex> hold(area->GetLock());
        if (CAreaComputationData* d = area->GetAreaComputationData(computationID))
            d->AddForbiddenEdge(edge.m_ECode);
    }
}

void CAreasArray::UninitializeComputation(std::uint16_t computationID)
{
    for (CArea* area : GetAreas())
        area->ComputationUninitialize(computationID);
}

namespace {

struct Candidate {
    CArea* area;
    std::int64_t distance;
};

// Areas of the named map, nearest bounding rectangle first; a point inside a rectangle has
// distance 0. Names are compared without regard to case, and a null name as an empty one.
std::vector<Candidate> Candidates(const std::vector<CArea*>& areas, const char* map, POINT p)
{
    const QString name = QString::fromUtf8(map ? map : "");
    std::vector<Candidate> out;
    for (CArea* a : areas) {
        if (a->GetMapIName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const RECT r = a->GetAreaBoundingRectangle();
        std::int64_t d = 0;
        if (!(r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom)) {
            // The first corner is repeated at the end, so side i is always the pair of corners i
            // and i + 1.
            const QPoint sides[5] = {
                {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
            d = 0xFFFFFFFF;
            for (int i = 0; i < 4; ++i)
                d = std::min<std::int64_t>(d, DistanceFromLine(Q(p), 2, sides + i));
        }
        out.push_back({a, d});
    }
    // Stable, so areas at equal distance keep the order in which GetAreas lists them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });
    return out;
}

} // namespace

// Searches the nearest area, and further ones only while both the first and the current distance
// are 0, as where rectangles overlap. Distances 0, 0, 40 search two areas; 15, 20 only the first.
// Returns null when no searched area has a usable edge.
static CArea* NearestOnMap(const std::vector<CArea*>& areas, const char* map, POINT point,
                           std::uint16_t* index, std::uint16_t computationID)
{
    const std::vector<Candidate> candidates = Candidates(areas, map, point);
    CArea* kept = nullptr;
    std::uint32_t best = 0xFFFFFFFF;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0 && candidates[0].distance != 0)
            break;
        if (i > 0 && candidates[i].distance != 0)
            break;
        std::uint16_t edge = NoEdge;
        const std::uint32_t d = candidates[i].area->GetNearestEdge(point, &edge, computationID);
        // Strictly less, so on a tie the earlier candidate is kept.
        if (d < best) {
            best = d;
            kept = candidates[i].area;
            *index = edge;
        }
    }
    return kept;
}

// Works outside any computation (number 0) and returns the edge code, not the index, since an
// index means nothing without its area.
std::uint32_t CAreasArray::GetNearestEdge(const char* map, POINT point)
{
    std::uint16_t index = NoEdge;
    CArea* area = NearestOnMap(GetAreas(), map, point, &index, 0);
    return area ? area->EdgeCodeI2E(index) : 0xFFFFFFFF;
}

// Binds the start or the target to its nearest edge. InitializeComputation must have run with the
// same number, for without a state in the chosen area the result is null, just as when no edge is
// found.
CAreaComputationData* CAreasArray::AddRoutePoint(std::uint16_t computationID, const char* map, POINT point,
                                                 int start)
{
    std::uint16_t index = NoEdge;
    CArea* area = NearestOnMap(GetAreas(), map, point, &index, computationID);
    CAreaComputationData* data = area ? area->GetAreaComputationData(computationID) : nullptr;
    if (!data)
        return nullptr;
    if (start)
        data->SetStartEdge(index);
    else
        data->SetTargetEdge(index);
    return data;
}

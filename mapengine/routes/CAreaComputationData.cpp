/*
 * Searches one area for one route computation, cheapest cost first. A label node is an edge plus
 * the end it is entered at: 2 * edge at its start, 2 * edge + 1 at its end; two more nodes stand
 * for the start and target points. SetStartEdge and SetTargetEdge must come before PrepareLabels,
 * and that before ExpandStart; ExpandStep then settles nodes, one cost at a time. A border link
 * goes through CrossBorder, which writes the path so far to the engine's path file and hands cost
 * and record offset to the neighbour's EnterFromNeighbour. Both tell the engine's area queue the
 * new lowest open cost.
 */
#include "mapengine/routes/CAreaComputationData.h"

#include "mapengine/lxapp/LXGeometry.h"
#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CBufferPool.h"
#include "mapengine/routes/CEngineComputationData.h"
#include "mapengine/routes/CRoadsArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <stdexcept>

namespace {

// NoBack has its low bit set, as a link to a node has, so a test of that bit must rule out NoBack
// as well. Both values match the 0xFF fill that PrepareLabels gives fresh labels.
constexpr std::uint32_t NoBack = 0xFFFFFFFF;
constexpr std::uint32_t NoRecord = 0xFFFFFFFF;
// Records that a back link can name (30 bits).
constexpr std::uint64_t LinkableRecords = 0x3FFFFFFF;

// A back link keeps the record number above two low bits, which leaves 30 bits for it. A path file
// that outgrows them throws here instead of wrapping into a link to a wrong record.
std::uint32_t RecordNumber(std::uint64_t offset)
{
    const std::uint64_t number = offset / sizeof(TPathRecord);
    if (number >= LinkableRecords)
        throw std::length_error("path file");
    return std::uint32_t(number);
}
// One below the all-ones cost of an unreached label, so that even a saturated cost still counts as
// reached and can replace such a label.
constexpr std::uint32_t MaxCost = 0xFFFFFFFE;
constexpr std::uint32_t FallbackSpeed = 10;

// Adds in 64 bits and saturates, since a wrapped sum would make a very expensive path look cheap.
std::uint32_t AddCost(std::uint32_t a, std::uint32_t b)
{
    const std::uint64_t sum = std::uint64_t(a) + b;
    return sum > MaxCost ? MaxCost : std::uint32_t(sum);
}

// Turns a percentage into a factor: 150 gives 1.5. Zero gives 1.0, because a factor of 0 would
// make distance cost nothing.
double ConsumptionFactor(std::uint32_t value)
{
    const double f = value * 0.01;
    return f <= 0.0 ? 1.0 : f;
}

double Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(bx - ax, by - ay);
}

} // namespace

// Labels and the area's block are not fetched here but when first needed. The town percentage is
// held within 10 to 100 because EdgeCost divides by it: 0 would divide by zero, and more than 100
// would make towns faster than the open road.
CAreaComputationData::CAreaComputationData(CArea* area, CAreasArray* areas, CRoutesEngine* engine,
                                           CEngineComputationData* data, std::uint16_t computationID,
                                           POINT start, POINT target, const TSearchParameters& p)
    : m_ID(computationID), m_pArea(area), m_pAreas(areas), m_pEngine(engine), m_pEngineData(data),
      m_EdgesCount(area->GetEdgesCount()), m_BorderCosts(area->GetBorderEdgesCount(), NoCost),
      m_BorderDirections(area->GetBorderEdgesCount(), -1), m_Mode(p.m_Mode), m_Preferences(p.m_Preferences),
      m_TownFactor(ConsumptionFactor(p.m_TownConsumption)),
      m_MotorwayFactor(ConsumptionFactor(p.m_MotorwayConsumption)),
      m_OutOfTownFactor(ConsumptionFactor(p.m_OutOfTownConsumption)),
      m_TownPercent(std::clamp<std::uint32_t>(p.m_TownPercent, 10, 100)),
      m_IgnoreTurnRestrictions(p.m_IgnoreTurnRestrictions), m_StartPoint(start), m_TargetPoint(target)
{
    if (p.m_Speeds)
        m_Speeds.assign(p.m_Speeds, p.m_Speeds + p.m_SpeedsCount);
    // EdgeCost scales mode 0 by this top speed, so an edge at top speed costs just its weighted
    // length. Starting from 1 keeps the scale positive when the speed table is empty.
    m_MaxSpeed = 1.0;
    for (std::uint32_t s : m_Speeds)
        m_MaxSpeed = std::max(m_MaxSpeed, double(s));
    const CRoadsArray* roads = areas ? areas->GetRoadsArray() : nullptr;
    m_RoadsCount = roads ? roads->GetSize() : 0;
}

CAreaComputationData::~CAreaComputationData()
{
    if (m_pLabels)
        CBufferPool::Instance().Free(m_pLabels);
}

const CAreaBlock* CAreaComputationData::GetBlock() const
{
    // The flag, not the pointer, records that the read was tried. Null is a valid lasting answer,
    // for a preloaded area or a failed read, and must not cause a new read on each call.
    if (!m_BlockTried) {
        m_BlockTried = true;
        m_pBlock = m_pArea->ReadWholeBlock();
    }
    return m_pBlock.get();
}

// The extra nodes follow the 2 * N edge nodes, and the point set first takes the lower one: with
// 100 edges, start then target gives 200 and 201. Set each point once; setting the start again
// after the target would give both node 201.
void CAreaComputationData::SetStartEdge(std::uint16_t index)
{
    m_StartEdge = index;
    m_StartInArea = true;
    m_StartNode = std::uint16_t(2 * m_EdgesCount + (m_TargetInArea ? 1 : 0));
}

void CAreaComputationData::SetTargetEdge(std::uint16_t index)
{
    m_TargetEdge = index;
    m_TargetInArea = true;
    m_TargetNode = std::uint16_t(2 * m_EdgesCount + (m_StartInArea ? 1 : 0));
}

void CAreaComputationData::AddForbiddenEdge(std::uint32_t ecode)
{
    // A code this area does not know is dropped, so a list covering several areas can be offered
    // to each of them.
    const std::uint16_t index = m_pArea->EdgeCodeE2I(ecode, GetBlock());
    if (index != NoEdge)
        m_Forbidden.push_back(index);
}

// Chooses once where ReadSearchEdge gets its records: the area's own arrays, the raw block, or,
// with both pointers left null, the slower query on the area.
void CAreaComputationData::PrepareRecords()
{
    m_RecordsReady = true;
    const TAreaBlockLayout& layout = m_pArea->GetBlockLayout();
    m_CountDelays = m_Mode == 0 && m_pArea->HasJunctionDelays();
    m_FirstLink = layout.FirstLink();
    m_FirstShape = layout.FirstShape();
    m_FirstDelay = layout.FirstJunctionDelay();
    if (m_pArea->GetOwnDescriptions()) {
        // a preloaded area keeps no delays: those are read through the area
        if (!m_CountDelays) {
            m_pOwnDescriptions = m_pArea->GetOwnDescriptions();
            m_pOwnLinks = m_pArea->GetOwnLinks();
        }
        return;
    }
    const CAreaBlock* block = GetBlock();
    if (block && block->GetSize() >= layout.BlockSize())
        m_pRaw = block->GetBytes();
}

// Fills links, and delays only when m_CountDelays is set, so callers must not read delays
// otherwise. False means an index out of range or offsets that do not fit the block; on success
// count is at most MaxEdgeLinks, the size of the callers' arrays.
bool CAreaComputationData::ReadSearchEdge(std::uint16_t edge, TEdgeDescription& d, std::uint32_t& count,
                                          TLink* links, TJunctionDelay* delays)
{
    if (!m_RecordsReady)
        PrepareRecords();
    if (edge >= m_EdgesCount)
        return false;
    std::uint32_t nextLink;
    if (m_pOwnDescriptions) {
        d = m_pOwnDescriptions[edge];
        // An edge's links end where the next record's begin. Reading edge + 1 is valid even for
        // the last edge because the table holds N + 1 records.
        nextLink = m_pOwnDescriptions[edge + 1].m_LinkOffset;
    } else if (m_pRaw) {
        const unsigned char* r = m_pRaw + std::size_t(edge) * EdgeDescriptionSize;
        d.m_ECode = ReadLE32(r);
        d.m_Flags.m_Value = ReadLE32(r + 4);
        d.m_Length = ReadLE32(r + 8);
        d.m_LinkOffset = ReadLE32(r + 12);
        d.m_ShapeOffset = ReadLE32(r + 16);
        nextLink = ReadLE32(r + EdgeDescriptionSize + 12);
    } else {
        return m_pArea->GetSearchEdge(edge, &d, &count, links, delays, GetBlock()) != 0;
    }
    if (nextLink < d.m_LinkOffset || d.m_LinkOffset < m_FirstLink)
        return false;
    count = (nextLink - d.m_LinkOffset) / LinkSize;
    if (count > MaxEdgeLinks || d.m_LinkOffset + std::uint64_t(count) * LinkSize > m_FirstShape)
        return false;
    // Position of the edge's first link among all links of the area. Delays are stored one per
    // link in the same order, so this number finds the first delay too.
    const std::uint64_t first = (d.m_LinkOffset - m_FirstLink) / LinkSize;
    if (m_pOwnLinks) {
        std::copy_n(m_pOwnLinks + first, count, links);
        return true;
    }
    const unsigned char* l = m_pRaw + d.m_LinkOffset;
    for (std::uint32_t i = 0; i < count; ++i)
        links[i].m_Value = ReadLE16(l + i * LinkSize);
    if (m_CountDelays) {
        const unsigned char* j = m_pRaw + m_FirstDelay + first * JunctionDelaySize;
        for (std::uint32_t i = 0; i < count; ++i)
            delays[i] = ReadLE16(j + i * JunctionDelaySize);
    }
    return true;
}

bool CAreaComputationData::IsForbidden(std::uint16_t edge) const
{
    return std::find(m_Forbidden.begin(), m_Forbidden.end(), edge) != m_Forbidden.end();
}

// Cost of travelling the given length of an edge: mode 0 weighs it by speed, mode 2 by
// consumption, other modes by length alone. An unknown speed category or a zero speed falls back
// to FallbackSpeed, which also avoids a division by zero.
std::uint32_t CAreaComputationData::EdgeCost(double length, TEdgeFlags flags) const
{
    const double n = std::trunc(length);
    const bool town = flags.IsInBuiltUpArea();
    double cost;
    if (!flags.IsSpecial()) {
        const std::uint32_t category = flags.GetSpeedCategory();
        const std::uint32_t roadClass = flags.GetRoadClass();
        double speed = category < m_Speeds.size() ? double(m_Speeds[category]) : double(FallbackSpeed);
        if (speed <= 0.0)
            speed = FallbackSpeed;
        const double preference = (m_Preferences && roadClass < m_RoadsCount) ? m_Preferences[roadClass] : 0;
        // A higher preference makes a road class cheaper: 0 gives weight 6, 5 gives weight 1. In
        // mode 0, with top speed 130, a length of 100 at speed 65 and weight 6 costs 6 * 100 * 130
        // / 65 = 1200 out of town, and 2400 in town at 50 percent.
        const double p = 6.0 - preference;
        if (m_Mode == 0) {
            const double townFactor = town ? m_TownPercent * 0.01 : 1.0;
            cost = p * n * m_MaxSpeed / (speed * townFactor);
        } else if (m_Mode == 2) {
            const double factor = town ? m_TownFactor : (speed < 110 ? m_OutOfTownFactor : m_MotorwayFactor);
            cost = p * n * factor;
        } else {
            cost = p * n;
        }
    } else if (m_Mode == 0) {
        cost = flags.GetSpecialCost();
    } else if (m_Mode == 2) {
        cost = n * (town ? m_TownFactor : m_OutOfTownFactor);
    } else {
        cost = n;
    }
    cost = std::trunc(cost);
    // Each move costs at least 1. ExpandStep relies on this when it takes all nodes of one cost
    // together: none of them can be improved by another. The negated test also catches a NaN.
    if (!(cost >= 1.0))
        return 1;
    if (cost >= double(MaxCost))
        return MaxCost;
    return std::uint32_t(cost);
}

// Splits the edge's recorded length at the point's foot on its shape. For a shape from (0,0) to
// (30,40) with length 100, the geometry measures 50 and the scale is 2; a foot at (15,20) gives 50
// to each end.
bool CAreaComputationData::PartialLengths(std::uint16_t edge, POINT point, double* toStart, double* toEnd,
                                          std::uint32_t* segment, POINT* foot, double* scale,
                                          double* rawToStart) const
{
    POINT start;
    std::vector<TEdgePoint> steps;
    TEdgeDescription d;
    const CAreaBlock* block = GetBlock();
    if (!m_pArea->GetEdgeShape(edge, &start, &steps, block) ||
        !m_pArea->GetSearchEdge(edge, &d, nullptr, nullptr, nullptr, block))
        return false;
    std::vector<QPoint> v(steps.size() + 1);
    v[0] = QPoint(start.x, start.y);
    for (std::size_t i = 0; i < steps.size(); ++i)
        v[i + 1] = v[i] + QPoint(steps[i].dx, steps[i].dy);
    double g = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        g += Distance(v[i].x(), v[i].y(), v[i + 1].x(), v[i + 1].y());
    // An edge whose vertices all coincide has no geometric length; 1 avoids dividing by zero.
    if (g == 0.0)
        g = 1.0;
    const double s = d.m_Length / g;
    QPoint f = v[0];
    std::uint32_t j = 0;
    // The cast relies on TEdgePoint being a plain pair of signed bytes, dx then dy.
    if (!steps.empty())
        j = GetLinePartFromPoint(QPoint(point.x, point.y), v[0], std::uint32_t(steps.size()),
                                 reinterpret_cast<const signed char*>(steps.data()), &f);
    j = std::min<std::uint32_t>(j, steps.empty() ? 0 : std::uint32_t(steps.size() - 1));
    double a = 0.0;
    for (std::uint32_t i = 0; i < j && i + 1 < v.size(); ++i)
        a += Distance(v[i].x(), v[i].y(), v[i + 1].x(), v[i + 1].y()) * s;
    a += Distance(v[j].x(), v[j].y(), f.x(), f.y()) * s;
    double b = 0.0;
    if (j + 1 < v.size()) {
        b += Distance(f.x(), f.y(), v[j + 1].x(), v[j + 1].y()) * s;
        for (std::size_t i = j + 1; i + 1 < v.size(); ++i)
            b += Distance(v[i].x(), v[i].y(), v[i + 1].x(), v[i + 1].y()) * s;
    }
    // The raw value may be 0, which ExpandStart needs to subtract two feet exactly. The lengths
    // handed out below replace 0 by the scale, that is, by one unit of geometry.
    if (rawToStart)
        *rawToStart = a;
    *toStart = a == 0.0 ? s : a;
    *toEnd = b == 0.0 ? s : b;
    if (segment)
        *segment = j;
    if (foot)
        *foot = POINT{f.x(), f.y()};
    if (scale)
        *scale = s;
    return true;
}

std::uint32_t CAreaComputationData::GetHeadCost() const
{
    return (m_pLabels && !m_Open.empty()) ? m_Open.front().Cost() : NoCost;
}

// The cost fills the high half of the key and a falling counter the low half, so among equal costs
// the entry pushed last comes out first.
void CAreaComputationData::Push(std::uint16_t node, std::uint32_t cost)
{
    m_Open.push_back({(std::uint64_t(cost) << 32) | m_Order--, node});
    std::push_heap(m_Open.begin(), m_Open.end(), TLater{});
}

// A node that gets cheaper is pushed again and its old entry stays in the heap. Such entries are
// dropped once they reach the front: a node placed at 90 and then at 70 leaves an entry of 90 that
// no longer matches its label. The front entry is thus current whenever GetHeadCost reads it.
void CAreaComputationData::PopTop()
{
    std::pop_heap(m_Open.begin(), m_Open.end(), TLater{});
    m_Open.pop_back();
    while (!m_Open.empty() && m_pLabels[m_Open.front().m_Node].m_Cost != m_Open.front().Cost()) {
        std::pop_heap(m_Open.begin(), m_Open.end(), TLater{});
        m_Open.pop_back();
    }
}

void CAreaComputationData::ClearOpen()
{
    m_Open.clear();
}

std::uint32_t CAreaComputationData::GetTargetCost() const
{
    return (m_pLabels && m_TargetNode != NoNode) ? m_pLabels[m_TargetNode].m_Cost : NoCost;
}

// Does nothing when labels exist. The class limit is worked out only the first time and outlives
// CloseArea, so a later reopening just gets fresh labels.
void CAreaComputationData::PrepareLabels()
{
    if (m_pLabels)
        return;
    const std::size_t bytes = sizeof(TSearchNode) * 2 * (std::size_t(m_EdgesCount) + 1);
    void* block = CBufferPool::Instance().Allocate(bytes);
    if (!block)
        throw std::bad_alloc();
    // All-ones bytes set each label to unreached, NoBack and NoRecord in one go.
    std::memset(block, 0xFF, bytes);
    m_pLabels = static_cast<TSearchNode*>(block);
    ClearOpen();
    if (m_StartInArea && !m_ClassLimitSet) {
        m_pLabels[m_StartNode].m_Cost = 0;
        Push(m_StartNode, 0);
    }
    if (m_ClassLimitSet)
        return;
    if (m_StartInArea || m_TargetInArea || m_RoadsCount == 0) {
        m_ClassLimit = m_RoadsCount ? m_RoadsCount - 1 : 0;
    } else {
        // Away from the start and target areas, minor roads are left out. The distance is the
        // smallest from a border point to either point; capping it at NoCost keeps the conversion
        // to an integer in range.
        std::uint64_t d = NoCost;
        for (std::uint32_t i = 0; i < m_pArea->GetBorderEdgesCount(); ++i) {
            const POINT b = m_pArea->GetBorderStructure(i).m_BorderPoint;
            for (POINT q : {m_StartPoint, m_TargetPoint}) {
                const double e = std::min(Distance(b.x, b.y, q.x, q.y), double(NoCost));
                d = std::min<std::uint64_t>(d, std::uint64_t(e));
            }
        }
        if (d < NoCost)
            d = std::uint64_t(std::max(0.0, std::trunc(double(d) * m_pArea->GetRecount())));
        const CRoadsArray* roads = m_pAreas->GetRoadsArray();
        m_ClassLimit = m_RoadsCount - 1;
        // The limit is the class before the first whose maximum distance is too short. With maxima
        // 500000, 100000 and 20000 and a distance of 50000, class 2 fails and the limit is 1.
        // Class 0 stays usable even if it fails itself.
        for (std::uint32_t i = 0; i < m_RoadsCount; ++i) {
            if (roads->GetAt(i).m_MaxDistance < d) {
                m_ClassLimit = i == 0 ? 0 : i - 1;
                break;
            }
        }
    }
    m_ClassLimitSet = true;
}

// Gives back the labels and the heap's memory. The border costs stay, so that crossings made from
// here can still be compared in EnterFromNeighbour.
void CAreaComputationData::CloseArea()
{
    if (m_pLabels)
        CBufferPool::Instance().Free(m_pLabels);
    m_pLabels = nullptr;
    std::vector<TOpenEntry>().swap(m_Open);
}

// The caller must have checked that the cost is lower than the label's. The record number is reset
// because a record written earlier describes the path through the old predecessor.
void CAreaComputationData::Place(std::uint16_t node, std::uint32_t cost, std::uint32_t back)
{
    TSearchNode* l = m_pLabels;
    l[node].m_Cost = cost;
    l[node].m_Back = back;
    l[node].m_Written = NoRecord;
    ++m_LabelsTouched;
    Push(node, cost);
}

void CAreaComputationData::RenewQueueKey()
{
    m_pEngineData->UpdateAreaQueue(this, GetHeadCost());
}

// Leaves the start edge from the start point's foot, paying only for the part travelled. Returns
// the path's offset when the target lies on the same edge and can be reached along it, else
// NoPathOffset.
std::uint64_t CAreaComputationData::ExpandStart()
{
    std::uint64_t found = NoPathOffset;
    double backward = 0, forward = 0, direct = 0;
    std::uint32_t startSegment = 0;
    POINT startFoot;
    double scale = 1.0, startRaw = 0;
    if (!PartialLengths(m_StartEdge, m_StartPoint, &backward, &forward, &startSegment, &startFoot, &scale,
                        &startRaw))
        return found;
    int directWay = -1; // 0 forward, 1 backward
    if (m_TargetInArea && m_TargetEdge == m_StartEdge) {
        double tBackward, tForward, targetRaw = 0;
        std::uint32_t targetSegment = 0;
        POINT targetFoot = startFoot;
        PartialLengths(m_TargetEdge, m_TargetPoint, &tBackward, &tForward, &targetSegment, &targetFoot,
                       nullptr, &targetRaw);
        POINT segmentStart;
        std::vector<TEdgePoint> steps;
        m_pArea->GetEdgeShape(m_StartEdge, &segmentStart, &steps, GetBlock());
        for (std::uint32_t i = 0; i < startSegment && i < steps.size(); ++i) {
            segmentStart.x += steps[i].dx;
            segmentStart.y += steps[i].dy;
        }
        const double ds = Distance(segmentStart.x, segmentStart.y, startFoot.x, startFoot.y);
        const double dt = Distance(segmentStart.x, segmentStart.y, targetFoot.x, targetFoot.y);
        // Direction comes from the segment numbers, and within one segment from the distances to
        // its first vertex. With raw lengths of 30 for the start and 80 for the target, the route
        // runs forward over 50; swapped, it runs backward over 50.
        const bool ahead = targetSegment > startSegment || (targetSegment == startSegment && ds < dt);
        // The part between the two feet, measured along the shape.
        direct = ahead ? targetRaw - startRaw : startRaw - targetRaw;
        if (!(direct > 0.0))
            direct = scale;
        directWay = ahead ? 0 : 1;
    }

    TEdgeDescription d;
    std::uint32_t count = 0;
    TLink links[MaxEdgeLinks];
    TJunctionDelay delays[MaxEdgeLinks];
    if (!m_pArea->GetSearchEdge(m_StartEdge, &d, &count, links, delays, GetBlock()))
        return found;
    if (m_Mode != 0 || !m_pArea->HasJunctionDelays())
        std::fill(delays, delays + count, TJunctionDelay(0));

    // Drops the start node that PrepareLabels queued; its links are followed right here, at
    // partial cost.
    ClearOpen();
    const std::uint32_t back = (std::uint32_t(m_StartNode) << 2) | 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TLink link = links[i];
        if (!link.IsPermitted() && !m_IgnoreTurnRestrictions)
            continue;
        const bool atEnd = link.LeavesAtEnd();
        if (!d.m_Flags.AllowsDirection(atEnd ? 0 : 1))
            continue;
        std::uint32_t cost = EdgeCost(atEnd ? forward : backward, d.m_Flags);
        if (!d.m_Flags.IsSpecial())
            cost = AddCost(cost, delays[i]);
        if (link.IsBorder()) {
            CrossBorder(m_StartNode, link, cost);
            continue;
        }
        const std::uint32_t next = 2u * link.GetIndex() + (link.EntersAtEnd() ? 1 : 0);
        if (link.GetIndex() >= m_EdgesCount)
            continue;
        if (m_pLabels[next].m_Cost > cost)
            Place(std::uint16_t(next), cost, back);
    }
    if (directWay >= 0 && d.m_Flags.AllowsDirection(directWay)) {
        const std::uint32_t cost = EdgeCost(direct, d.m_Flags);
        if (m_pLabels[m_TargetNode].m_Cost > cost) {
            Place(m_TargetNode, cost, back);
            found = WritePath(m_StartNode);
        }
    }
    RenewQueueKey();
    return found;
}

// Settles the nodes of the lowest cost. Returns 1 once the target node itself is taken, as nothing
// cheaper is then open in this area. *found gets the offset of a newly improved path to the
// target, which may still be beaten by a later one.
int CAreaComputationData::ExpandStep(std::uint64_t* found, int* exhausted)
{
    *found = NoPathOffset;
    *exhausted = 0;
    if (!m_pLabels || m_Open.empty()) {
        RenewQueueKey();
        return 0;
    }
    TSearchNode* l = m_pLabels;
    // Every node of the cheapest cost, the one placed last first.
    std::vector<std::uint16_t>& run = m_Run;
    // The run is collected before it is expanded because Place pushes into the same heap. The
    // buffer is a member, so its memory is reused from step to step.
    run.clear();
    const std::uint32_t runCost = m_Open.front().Cost();
    while (!m_Open.empty() && m_Open.front().Cost() == runCost) {
        run.push_back(m_Open.front().m_Node);
        PopTop();
    }
    TLink links[MaxEdgeLinks];
    TJunctionDelay delays[MaxEdgeLinks];
    for (std::uint16_t node : run) {
        if (node == m_TargetNode)
            return 1;
        const std::uint16_t edge = node >> 1;
        const int direction = node & 1;
        TEdgeDescription d;
        std::uint32_t count = 0;
        if (!ReadSearchEdge(edge, d, count, links, delays))
            continue;
        const TEdgeFlags f = d.m_Flags;
        // A class beyond the limit is still used when the edge carries a class override. Special
        // edges are exempt from the class test, but not from the tests that follow it.
        if ((!f.IsSpecial() && f.GetRoadClass() > m_ClassLimit && f.GetClassOverride() == 0) ||
            f.IsClosed() || !f.AllowsDirection(direction) || (!m_Forbidden.empty() && IsForbidden(edge)))
            continue;
        const std::uint32_t cost = l[node].m_Cost;
        const std::uint32_t back = (std::uint32_t(node) << 2) | 1;
        // Entered at its start, the target edge is travelled up to the foot from that side,
        // otherwise from its end. The path is written up to this node, whose record already names
        // the target edge. The edge is still expanded in full below, since the way may also lead
        // through it.
        if (m_TargetInArea && edge == m_TargetEdge) {
            double toStart, toEnd;
            if (PartialLengths(edge, m_TargetPoint, &toStart, &toEnd)) {
                const std::uint32_t total = AddCost(cost, EdgeCost(direction == 0 ? toStart : toEnd, f));
                if (total < l[m_TargetNode].m_Cost) {
                    Place(m_TargetNode, total, back);
                    *found = WritePath(node);
                }
            }
        }
        const std::uint32_t full = EdgeCost(d.m_Length, f);
        for (std::uint32_t i = 0; i < count; ++i) {
            const TLink link = links[i];
            // An edge entered at its start can be left only at its end, and the other way round.
            if (link.LeavesAtEnd() != (direction == 0))
                continue;
            if (!link.IsPermitted() && !m_IgnoreTurnRestrictions)
                continue;
            // A label holds the cost on entering its edge, so the edge itself is paid for on
            // leaving: a label of 1000, a delay of 20 and a full cost of 600 put 1620 on the next
            // node.
            const std::uint32_t total = AddCost(m_CountDelays ? AddCost(cost, delays[i]) : cost, full);
            if (link.IsBorder()) {
                CrossBorder(node, link, total);
                continue;
            }
            if (link.GetIndex() >= m_EdgesCount)
                continue;
            const std::uint32_t next = 2u * link.GetIndex() + (link.EntersAtEnd() ? 1 : 0);
            if (l[next].m_Cost > total)
                Place(std::uint16_t(next), total, back);
        }
    }
    RenewQueueKey();
    // An exhausted area keeps its labels until the computation ends: a later crossing into it
    // then meets the costs its nodes were settled at and goes no further, where fresh labels
    // would settle the whole area again at higher costs.
    if (!m_TargetInArea && (m_Open.empty() || m_Open.front().Cost() == NoCost)) {
        std::vector<TOpenEntry>().swap(m_Open);
        // Later crossings can refill the heap and empty it again, but the caller is told only the
        // first time.
        if (!m_ExhaustedOnce) {
            m_ExhaustedOnce = true;
            *exhausted = 1;
        }
    }
    return 0;
}

// For a border link, the index names a border record instead of an edge. A crossing that is no
// cheaper than the best one made through the same record goes no further.
void CAreaComputationData::CrossBorder(std::uint16_t node, TLink link, std::uint32_t cost)
{
    const std::uint32_t structure = link.GetIndex();
    if (structure >= m_BorderCosts.size())
        return;
    const int direction = link.EntersAtEnd() ? 1 : 0;
    m_BorderDirections[structure] = std::int8_t(direction);
    const TBorderStructure& b = m_pArea->GetBorderStructure(structure);
    if (b.m_NextArea == 0xFFFF || cost >= m_BorderCosts[structure])
        return;
    CArea* neighbour = m_pAreas->GetArea(b.m_NextArea);
    CAreaComputationData* other = neighbour ? neighbour->GetAreaComputationData(m_ID) : nullptr;
    if (!other)
        return;
    // The path must be written first, because the neighbour's label links back to its record by
    // number. Labels of one area cannot point into those of another.
    const std::uint64_t offset = WritePath(node);
    m_BorderCosts[structure] = cost;
    other->EnterFromNeighbour(m_pArea->GetAreaCode(), structure, b.m_NextAreaEdgeECode, cost, direction,
                              offset);
}

// Takes over a crossing at the given cost. An area with labels compares it with the entry's label;
// one without prepares them and then weighs the crossing against those made before.
void CAreaComputationData::EnterFromNeighbour(std::uint16_t sourceArea, std::uint32_t structure,
                                              std::uint32_t ecode, std::uint32_t cost, int direction,
                                              std::uint64_t offset)
{
    const std::uint16_t edge = m_pArea->EdgeCodeE2I(ecode, GetBlock());
    if (edge == NoEdge)
        return;
    const std::uint16_t entry = std::uint16_t(2 * edge + direction);
    // The low bit stays 0, which tells WritePath that the link is a record number and not a node
    // of this area.
    const std::uint32_t back = RecordNumber(offset) << 2;
    if (m_pLabels) {
        if (m_pLabels[entry].m_Cost <= cost)
            return;
        Place(entry, cost, back);
        RenewQueueKey();
        return;
    }
    PrepareLabels();
    // The cheapest crossing into the same entry made so far, from any neighbour.
    std::uint32_t lowest = NoCost;
    const std::uint16_t self = m_pArea->GetAreaCode();
    auto scan = [&](CArea* area, std::int64_t skip) {
        CAreaComputationData* data = area ? area->GetAreaComputationData(m_ID) : nullptr;
        if (!data)
            return;
        for (std::uint32_t i = 0; i < area->GetBorderEdgesCount(); ++i) {
            const TBorderStructure& s = area->GetBorderStructure(i);
            if (std::int64_t(i) == skip || s.m_NextArea != self || s.m_NextAreaEdgeECode != ecode ||
                data->GetBorderDirection(i) != direction)
                continue;
            lowest = std::min(lowest, data->GetBorderCost(i));
        }
    };
    // CrossBorder has already stored this crossing's own cost under the record, so that record is
    // skipped; otherwise the cost would be compared with itself and the entry refused.
    scan(m_pAreas->GetArea(sourceArea), structure);
    std::set<std::uint16_t> others;
    for (std::uint32_t i = 0; i < m_pArea->GetBorderEdgesCount(); ++i) {
        const std::uint16_t code = m_pArea->GetBorderStructure(i).m_NextArea;
        if (code != sourceArea && code != 0xFFFF)
            others.insert(code);
    }
    for (std::uint16_t code : others)
        scan(m_pAreas->GetArea(code), -1);
    if (cost >= lowest) {
        CloseArea();
        return;
    }
    Place(entry, cost, back);
    RenewQueueKey();
}

// Writes only the part of the chain that has no records yet and returns the offset of the node's
// record. If the chain runs A, B, C and A is already record 7, C needs two records, and B's links
// back to 7.
std::uint64_t CAreaComputationData::WritePath(std::uint16_t node)
{
    TSearchNode* l = m_pLabels;
    if (l[node].m_Written != NoRecord)
        return std::uint64_t(l[node].m_Written) * sizeof(TPathRecord);
    // The nodes back to the first whose record is written, or to the chain's start in the area.
    std::uint32_t k = 1;
    for (std::uint16_t n = node; (l[n].m_Back & 1) && l[n].m_Back != NoBack;) {
        n = std::uint16_t(l[n].m_Back >> 2);
        if (l[n].m_Written != NoRecord)
            break;
        ++k;
    }
    std::vector<TPathRecord>& records = m_pEngineData->GetRecordBuffer(k);
    // The limit is checked for the end of the new records before labels are marked as written.
    // With 10 records in the file and k = 3, the check covers 13 and the new records are 10 to 12.
    const std::uint32_t first =
        RecordNumber(m_pEngineData->GetPathFileLength() + k * sizeof(TPathRecord)) - k;
    std::uint16_t n = node;
    for (std::uint32_t j = k; j-- > 0;) {
        TPathRecord& r = records[j];
        r.m_Area = m_pArea->GetAreaCode();
        // The two extra nodes lie beyond the edge nodes, so halving their number would not give a
        // real edge; they stand for the start and target edges.
        r.m_Edge = n == m_StartNode ? m_StartEdge : n == m_TargetNode ? m_TargetEdge : std::uint16_t(n >> 1);
        r.m_Previous = NoPathOffset;
        l[n].m_Written = first + j;
        if (l[n].m_Back == NoBack)
            continue;
        const std::uint32_t back = l[n].m_Back >> 2;
        // Only the chain's first new record gets an explicit link, to a record written earlier
        // here or by a neighbour. The others keep NoPathOffset, their predecessor being the record
        // just before them in the same batch.
        if (j == 0)
            r.m_Previous = std::uint64_t((l[n].m_Back & 1) ? l[back].m_Written : back) * sizeof(TPathRecord);
        else
            n = std::uint16_t(back);
    }
    return m_pEngineData->AppendPathRecords(k);
}

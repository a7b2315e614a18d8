/*
 * Runs one route search and turns its result into description records. Search snaps both points to
 * edges, then keeps expanding the area at the front of a queue sorted by ascending key until the
 * target is reached or no area has an open cost. Predecessor chains go to a temporary file in
 * which a record names the offset of the one before it, and Describe follows them back from
 * m_ResultOffset. The areas must already hold their data for this computation id when RunSearch is
 * called.
 */
#include "mapengine/routes/CEngineComputationData.h"

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreaComputationData.h"
#include "mapengine/routes/CAreasArray.h"
#include "platform/text/Cp1250.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace {

constexpr std::uint64_t RecordSize = sizeof(TPathRecord);
constexpr std::size_t PendingRecords = 4096;

void SetMapName(TRouteDescription& r, CArea* area)
{
    const QByteArray name = area ? vx::text::toCp1250(area->GetMapIName()) : QByteArray();
    // Longer names are cut and shorter ones padded with zeros. The last byte is not written here,
    // so the terminator of a cut name relies on the record starting out zeroed.
    std::strncpy(r.m_MapIName, name.constData(), sizeof r.m_MapIName - 1);
}

// Makes a straight two-point line, used between a requested point and the place on the road it was
// snapped to. The point array belongs to the record.
TRouteDescription Connector(CArea* area, POINT a, POINT b)
{
    TRouteDescription r;
    SetMapName(r, area);
    r.m_IsPoints = 1;
    r.m_Count = 2;
    r.m_pData = new POINT[2]{a, b};
    return r;
}

} // namespace

// Must be given the count and array handed out by RunSearch. The allocation kinds have to match
// Describe: the data of a record comes from new[], as points or as edge codes depending on
// m_IsPoints, while the record array comes from malloc.
void FreeRouteDescription(std::uint32_t count, TRouteDescription* records)
{
    if (!records)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (records[i].m_IsPoints)
            delete[] static_cast<POINT*>(records[i].m_pData);
        else
            delete[] static_cast<std::uint32_t*>(records[i].m_pData);
    }
    std::free(records);
}

CEngineComputationData::CEngineComputationData(CAreasArray* areas, std::uint16_t computationID)
    : m_ID(computationID), m_pAreas(areas)
{
}

CEngineComputationData::~CEngineComputationData() = default;

std::vector<TPathRecord>& CEngineComputationData::GetRecordBuffer(std::uint32_t count)
{
    // The buffer only grows, so it may hold more than count records, with old contents left in
    // them.
    if (m_Records.size() < count)
        m_Records.resize(count);
    return m_Records;
}

// Links records 1 to count - 1 to their forerunners; the caller sets m_Previous of record 0 and
// passes a count of at least 1. A record takes 16 bytes, so with a path length of 160 and a count
// of 3 the records get offsets 160, 176 and 192, the last two point to 160 and 176, and 192 is
// returned.
std::uint64_t CEngineComputationData::AppendPathRecords(std::uint32_t count)
{
    const std::uint64_t p = m_PathLength;
    for (std::uint32_t j = 1; j < count; ++j)
        m_Records[j].m_Previous = p + RecordSize * (j - 1);
    m_Pending.insert(m_Pending.end(), m_Records.begin(), m_Records.begin() + count);
    // The length counts pending records too, so an offset is final before its record reaches the
    // file.
    m_PathLength += RecordSize * count;
    if (m_Pending.size() >= PendingRecords)
        FlushPathRecords();
    return m_PathLength - RecordSize;
}

void CEngineComputationData::FlushPathRecords()
{
    if (m_Pending.empty())
        return;
    m_PathFile.Seek(0, vx::file::File::end);
    m_PathFile.Write(m_Pending.data(), unsigned(RecordSize * m_Pending.size()));
    m_Pending.clear();
}

TPathRecord CEngineComputationData::ReadRecord(std::uint64_t offset)
{
    // The wanted record may still be pending, so everything held back is written first.
    FlushPathRecords();
    TPathRecord r;
    if (m_PathFile.PositionedRead(offset, &r, RecordSize) != RecordSize)
        throw std::runtime_error("path file");
    return r;
}

// Finds the entry by a linear search, sets its key and swaps it with its neighbours until the
// order is ascending again. With keys 5, 8 and 12, changing 12 to 6 gives 5, 6, 8. Data that is
// not in the queue is ignored.
void CEngineComputationData::UpdateAreaQueue(CAreaComputationData* data, std::uint32_t key)
{
    std::size_t i = 0;
    while (i < m_Queue.size() && m_Queue[i].m_pData != data)
        ++i;
    if (i == m_Queue.size())
        return;
    m_Queue[i].m_Key = key;
    while (i > 0 && m_Queue[i - 1].m_Key > key) {
        std::swap(m_Queue[i - 1], m_Queue[i]);
        --i;
    }
    while (i + 1 < m_Queue.size() && m_Queue[i + 1].m_Key < key) {
        std::swap(m_Queue[i + 1], m_Queue[i]);
        ++i;
    }
}

std::uint64_t CEngineComputationData::GetLabelsTouched() const
{
    std::uint64_t n = 0;
    for (const QueueEntry& e : m_Queue)
        n += e.m_pData->GetLabelsTouched();
    return n;
}

// Turns any exception of the search, such as a short read of the path file, into the result 0.
int CEngineComputationData::RunSearch(const char* startMap, POINT start, const char* targetMap, POINT target,
                                      std::uint32_t* count, TRouteDescription** description,
                                      const std::function<void()>& progress)
{
    try {
        return Search(startMap, start, targetMap, target, count, description, progress);
    } catch (...) {
        return 0;
    }
}

int CEngineComputationData::Search(const char* startMap, POINT start, const char* targetMap, POINT target,
                                   std::uint32_t* count, TRouteDescription** description,
                                   const std::function<void()>& progress)
{
    m_Start = start;
    m_Target = target;
    m_Queue.clear();
    for (CArea* area : m_pAreas->GetAreas()) {
        CAreaComputationData* data = area->GetAreaComputationData(m_ID);
        if (data)
            m_Queue.push_back({data, NoCost});
    }
    CAreaComputationData* startData = m_pAreas->AddRoutePoint(m_ID, startMap, start, 1);
    if (!startData || !m_pAreas->AddRoutePoint(m_ID, targetMap, target, 0))
        return 0;
    if (!m_PathFile.IsOpen())
        return 0;
    // All keys are still equal, so moving the start area to the front by a swap cannot break the
    // order.
    for (QueueEntry& e : m_Queue) {
        if (e.m_pData == startData) {
            std::swap(e, m_Queue.front());
            break;
        }
    }
    m_Queue.front().m_Key = 0;
    startData->PrepareLabels();
    std::uint64_t found = startData->ExpandStart();
    int reached = 0, exhausted = 0;
    // Areas are not removed from the queue; a front key of NoCost means that no area has anything
    // left to expand.
    while (!reached && !m_Queue.empty() && m_Queue.front().m_Key != NoCost) {
        // A step may report no offset, so the last valid one is kept. The same check follows the
        // loop to catch the offset of the final step.
        if (found != NoPathOffset)
            m_ResultOffset = found;
        if (exhausted && progress)
            progress();
        CAreaComputationData* data = m_Queue.front().m_pData;
        reached = data->ExpandStep(&found, &exhausted);
        if (reached)
            m_ResultCost = data->GetTargetCost();
    }
    if (found != NoPathOffset)
        m_ResultOffset = found;
    if (!reached || m_ResultOffset == NoPathOffset)
        return 0;
    return Describe(count, description);
}

// Builds the records in travel order: a connector from the start point, the part of the start
// edge, lists of whole edges, the part of the target edge and a connector to the target point. On
// failure count and description stay untouched.
int CEngineComputationData::Describe(std::uint32_t* count, TRouteDescription** description)
{
    std::deque<TPathRecord> route;
    std::uint64_t offset = m_ResultOffset;
    for (std::uint64_t guard = 0; offset != NoPathOffset; ++guard) {
        // A chain longer than the number of records in the file must contain a loop, so the walk
        // is given up.
        if (guard > m_PathLength / RecordSize)
            return 0;
        const TPathRecord r = ReadRecord(offset);
        route.push_front(r);
        offset = r.m_Previous;
    }
    std::vector<TRouteDescription> out;
    // The vector does not free the arrays its records point to, so the failure paths call this.
    auto release = [&out] {
        for (TRouteDescription& r : out) {
            if (r.m_IsPoints)
                delete[] static_cast<POINT*>(r.m_pData);
            else
                delete[] static_cast<std::uint32_t*>(r.m_pData);
        }
    };
    try {
        const TPathRecord& S = route.front();
        const TPathRecord& T = route.back();
        CArea* startArea = m_pAreas->GetArea(S.m_Area);
        CArea* targetArea = m_pAreas->GetArea(T.m_Area);
        if (!startArea || !targetArea)
            return 0;
        // Start and target lie on the same edge, so no neighbouring edge tells the direction and
        // the part is cut between the two points.
        if (route.size() == 1) {
            POINT qa = m_Start, qb = m_Target, *points = nullptr;
            std::uint32_t n = 0;
            if (!targetArea->GetEdgePart(m_ID, m_Start, &qa, m_Target, &qb, T.m_Edge, &n, &points))
                return 0;
            out.push_back(Connector(targetArea, m_Start, qa));
            TRouteDescription part;
            SetMapName(part, targetArea);
            part.m_IsPoints = 1;
            part.m_ECode = targetArea->EdgeCodeI2E(T.m_Edge, targetArea->GetComputationBlock(m_ID));
            part.m_Count = n;
            part.m_pData = points;
            out.push_back(part);
            out.push_back(Connector(targetArea, qb, m_Target));
        } else {
            // The second and the last but one edge show which way the start and target edges are
            // travelled. With two edges, R is the target edge, P is the start edge, and the loop
            // below adds nothing.
            const TPathRecord& R = route[1];
            const TPathRecord& P = route[route.size() - 2];
            POINT qa = m_Start, qb = m_Target, *points = nullptr;
            std::uint32_t n = 0;
            startArea->GetEdgePart(m_Start, &qa, S.m_Edge, R.m_Area, R.m_Edge, &n, &points, m_ID);
            TRouteDescription startPart;
            SetMapName(startPart, startArea);
            startPart.m_IsPoints = 1;
            startPart.m_ECode = startArea->EdgeCodeI2E(S.m_Edge, startArea->GetComputationBlock(m_ID));
            startPart.m_Count = n;
            startPart.m_pData = points;
            out.push_back(Connector(startArea, m_Start, qa));
            out.push_back(startPart);
            // Runs of whole edges, one record per run of areas of one map.
            std::size_t i = 1;
            while (i + 1 < route.size()) {
                CArea* first = m_pAreas->GetArea(route[i].m_Area);
                std::size_t j = i + 1;
                while (j + 1 < route.size()) {
                    CArea* a = m_pAreas->GetArea(route[j].m_Area);
                    // A run goes on while the area is the same or its map name matches apart from
                    // case. If the middle edges lie in areas 1, 1 and 2, with area 2 on another
                    // map, the result is one list of two codes and one of one.
                    if (route[j].m_Area != route[i].m_Area &&
                        !(a && first &&
                          a->GetMapIName().compare(first->GetMapIName(), Qt::CaseInsensitive) == 0))
                        break;
                    ++j;
                }
                TRouteDescription list;
                SetMapName(list, first);
                list.m_IsPoints = 0;
                list.m_Count = std::uint32_t(j - i);
                auto* codes = new std::uint32_t[j - i];
                for (std::size_t k = i; k < j; ++k) {
                    CArea* a = m_pAreas->GetArea(route[k].m_Area);
                    codes[k - i] =
                        a ? a->EdgeCodeI2E(route[k].m_Edge, a->GetComputationBlock(m_ID)) : 0xFFFFFFFF;
                }
                list.m_pData = codes;
                out.push_back(list);
                i = j;
            }
            // The start part now owns the earlier array; without this reset a failed call could
            // put the same pointer into two records and have it freed twice.
            points = nullptr;
            n = 0;
            if (!targetArea->GetEdgePart(m_Target, &qb, T.m_Edge, P.m_Area, P.m_Edge, &n, &points, m_ID)) {
                // A one-way target edge has no link back to the edge before it: its part then runs
                // from the end where that edge's link enters it.
                CArea* previous = m_pAreas->GetArea(P.m_Area);
                const int atEnd = previous ? previous->EntersAtEnd(P.m_Edge, T.m_Area, T.m_Edge, m_ID) : -1;
                if (atEnd < 0 ||
                    !targetArea->GetEdgePartToEnd(m_Target, &qb, T.m_Edge, atEnd == 1, &n, &points, m_ID))
                    qb = m_Target;
            }
            TRouteDescription targetPart;
            SetMapName(targetPart, targetArea);
            targetPart.m_IsPoints = 1;
            targetPart.m_ECode = targetArea->EdgeCodeI2E(T.m_Edge, targetArea->GetComputationBlock(m_ID));
            targetPart.m_Count = n;
            targetPart.m_pData = points;
            out.push_back(targetPart);
            out.push_back(Connector(targetArea, qb, m_Target));
        }
    } catch (...) {
        release();
        return 0;
    }
    // The caller takes over the point and code arrays with this copy, so release must not run
    // after it.
    auto* array = static_cast<TRouteDescription*>(std::malloc(sizeof(TRouteDescription) * out.size()));
    if (!array) {
        release();
        return 0;
    }
    std::copy(out.begin(), out.end(), array);
    *count = std::uint32_t(out.size());
    *description = array;
    return 1;
}

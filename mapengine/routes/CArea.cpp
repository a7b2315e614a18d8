/*
 * Reads one area's block of a road network file and answers questions about its edges: codes,
 * shapes, links, delays and bounds. The constructor checks the block and keeps the decoded records
 * only for a preloaded area. Other areas take descriptions from one static buffer, labelled with
 * the area and engine it holds, or read single records through ReadBlock from a caller's block or
 * the file. Each successful GetEdgesDescription must be matched by one ReleaseEdgesDescription,
 * because the next load waits until all borrows are returned. Queries by edge code first find the
 * index by binary search and then work with that index.
 */
#include "mapengine/routes/CArea.h"

#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CBufferPool.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/RoutesReport.h"

#include <algorithm>
#include <cstring>
#include <new>

// One element more than the edges, because an edge's links and shape end where those of the next
// record begin; the extra record closes the last edge.
TEdgeDescription CArea::m_pCommonEdgesDescriptionBuffer[MaxAreaEdges + 1];
// The label's own lock guards both the label and the engine ID beside it. NoEdge means that the
// buffer holds no area.
CInterlockedScalar<std::uint16_t> CArea::m_LastCommonEdgesDescriptionBufferAreaCode(NoEdge);
// Needed beside the area code, since areas of different engines may carry the same code.
std::uint16_t CArea::m_LastCommonEdgesDescriptionBufferEngineID = 0xFFFF;
// Number of borrows not yet given back. The buffer may be overwritten only when it is zero.
CZeroSemaphore<int> CArea::m_pCommonEdgesDescriptionBufferAccessCount(0);
// Counts real loads from the file; a borrow that finds its area already in the buffer does not add
// to it.
std::atomic<std::uint64_t> CArea::m_CommonBufferLoads(0);

namespace {

// The raw bytes behind the shared buffer; written only by its loader.
unsigned char commonRawBuffer[(MaxAreaEdges + 1) * EdgeDescriptionSize];

// Holds the label's lock for one borrow, released on every path.
class LabelHold {
public:
    explicit LabelHold(const CInterlockedScalar<std::uint16_t>& label) : m_Label(label) { m_Label.Lock(); }
    ~LabelHold() { m_Label.Unlock(); }

private:
    const CInterlockedScalar<std::uint16_t>& m_Label;
};

// Blocks alive now, against whole-block reads completed since the start; the second never goes
// down.
std::atomic<std::int64_t> heldBlocks(0);
std::atomic<std::uint64_t> readBlocks(0);

} // namespace

CAreaBlock::CAreaBlock(std::uint32_t size)
    : m_pBytes(static_cast<unsigned char*>(CBufferPool::Instance().Allocate(size))), m_Size(size)
{
    // Thrown before the block is counted. The destructor does not run for a constructor that
    // throws, so the count stays balanced.
    if (!m_pBytes)
        throw std::bad_alloc();
    ++heldBlocks;
}

CAreaBlock::~CAreaBlock()
{
    CBufferPool::Instance().Free(m_pBytes);
    --heldBlocks;
}

std::int64_t CAreaBlock::GetHeldCount()
{
    return heldBlocks.load();
}

std::uint64_t CAreaBlock::GetReadCount()
{
    return readBlocks.load();
}

// Throws CAreaFormatError when the record or the block does not hold together, so an area that
// exists has passed the checks below. The file is kept as a plain pointer and must outlive the
// area.
CArea::CArea(CAreasArray* owner, TAreaInfo* info, CMRFFile* file, int preload)
    : m_pOwner(owner), m_pFile(file)
{
    if (!info || !file)
        throw CAreaFormatError(QStringLiteral("chybí záznam oblasti nebo soubor sítě"));
    // The record is moved out of the caller's object, which must not be relied on afterwards, even
    // when a later check throws.
    m_Info = std::move(*info);
    m_Layout.m_Position = m_Info.m_MRFPos;
    m_Layout.m_EdgesCount = m_Info.m_EdgesCount;
    m_Layout.m_LinksCount = m_Info.m_EdgeConnectionsCount;
    m_Layout.m_ShapeBytes = m_Info.m_EdgeShapeBytes;
    m_Layout.m_Flags = m_Info.m_Flags;
    m_Layout.m_BorderCount = m_Info.m_BorderEdgesCount;

    if (m_Info.m_BorderStructures.size() != m_Info.m_BorderEdgesCount)
        throw CAreaFormatError(QStringLiteral("hraničních záznamů je %1 místo %2")
                                   .arg(m_Info.m_BorderStructures.size())
                                   .arg(m_Info.m_BorderEdgesCount));
    // The counts are checked against the file length before they are used to size the buffer and
    // to compute offsets.
    QString problem = CheckAreaBlockCounts(m_Layout, file->GetLength());
    if (!problem.isEmpty())
        throw CAreaFormatError(problem);

    // The descriptions and links are read and checked once; a preloaded area keeps them.
    const std::uint32_t n = m_Info.m_EdgesCount;
    // n + 1 records, with the closing one. The links follow directly, so one read fetches both.
    const std::uint32_t descriptionBytes = (n + 1) * EdgeDescriptionSize;
    const std::uint32_t linkBytes = m_Info.m_EdgeConnectionsCount * LinkSize;
    std::vector<unsigned char> raw(descriptionBytes + linkBytes);
    std::uint32_t got;
    file->Lock();
    try {
        got = file->ReadAt(raw.data(), m_Layout.m_Position, descriptionBytes + linkBytes);
    } catch (...) {
        // The file is locked by hand, so an exception from the read has to release it before going
        // on.
        file->Unlock();
        throw;
    }
    file->Unlock();
    if (got != raw.size())
        throw CAreaFormatError(QStringLiteral("blok je zkrácený"));

    std::vector<TEdgeDescription> descriptions(n + 1);
    std::vector<TLink> links(m_Info.m_EdgeConnectionsCount);
    DecodeEdgeDescriptions(raw.data(), n + 1, descriptions.data());
    DecodeLinks(raw.data() + descriptionBytes, links.size(), links.data());
    // Done for areas that are not preloaded too, so that bad records are refused here and not
    // during a later query.
    problem = CheckAreaBlockRecords(m_Layout, descriptions.data(), links.data());
    if (!problem.isEmpty())
        throw CAreaFormatError(problem);
    // A filled m_OwnDescriptions is the mark of a preloaded area in all methods below. It works
    // even for an area without edges, because the closing record makes the vector non-empty.
    if (preload) {
        m_OwnDescriptions = std::move(descriptions);
        m_OwnLinks = std::move(links);
    }
}

CArea::~CArea()
{
    // Waits for a thread that still holds the lock. The guard ends with this body, before the
    // members are destroyed.
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
}

// The index is that of a border record, as carried by a border link, not an edge index. An index
// out of range gives NoEdge.
std::uint16_t CArea::GetNextArea(std::uint32_t i) const
{
    return i < m_Info.m_BorderStructures.size() ? m_Info.m_BorderStructures[i].m_NextArea : NoEdge;
}

std::uint32_t CArea::GetNextAreaEdgeECode(std::uint32_t i) const
{
    return i < m_Info.m_BorderStructures.size() ? m_Info.m_BorderStructures[i].m_NextAreaEdgeECode : NoObject;
}

std::uint16_t CArea::EngineID() const
{
    // An area without an owner counts as engine 0, distinct from the 0xFFFF that marks an empty
    // buffer.
    return m_pOwner ? m_pOwner->GetEngineID() : 0;
}

// Makes the next borrow read the file again. Holding the label stops new borrows while the present
// ones drain; a thread that calls this with a borrow of its own would wait for itself.
void CArea::ResetCommonBuffer()
{
    LabelHold hold(m_LastCommonEdgesDescriptionBufferAreaCode);
    m_pCommonEdgesDescriptionBufferAccessCount.WaitForZero();
    m_LastCommonEdgesDescriptionBufferAreaCode = NoEdge;
    m_LastCommonEdgesDescriptionBufferEngineID = 0xFFFF;
}

// Returns EdgesCount + 1 records, or null after a failed read, which has been reported. A null
// result took no borrow and must not be released.
const TEdgeDescription* CArea::GetEdgesDescription()
{
    if (!m_OwnDescriptions.empty())
        return m_OwnDescriptions.data();
    LabelHold hold(m_LastCommonEdgesDescriptionBufferAreaCode);
    const std::uint16_t engine = EngineID();
    if (m_LastCommonEdgesDescriptionBufferAreaCode.Get() == m_Info.m_Code &&
        m_LastCommonEdgesDescriptionBufferEngineID == engine) {
        // Counted while the label is still held, so that no other area can begin to overwrite the
        // buffer between the check and the borrow.
        ++m_pCommonEdgesDescriptionBufferAccessCount;
        return m_pCommonEdgesDescriptionBuffer;
    }
    // Nobody can borrow or relabel while the label is held; holders can still give back.
    m_pCommonEdgesDescriptionBufferAccessCount.WaitForZero();
    const std::uint32_t count = m_Info.m_EdgesCount + 1;
    const std::uint32_t bytes = count * EdgeDescriptionSize;
    QString problem;
    try {
        if (m_pFile->ReadAt(commonRawBuffer, m_Layout.m_Position, bytes) != bytes)
            problem = QStringLiteral("Soubor sítě %1 je zkrácený.").arg(m_pFile->GetFilePath());
    } catch (const vx::file::FileException& e) {
        problem = e.GetErrorMessage();
    }
    if (!problem.isEmpty()) {
        // With the label cleared, the next borrow tries the file again instead of matching an
        // earlier label.
        m_LastCommonEdgesDescriptionBufferAreaCode = NoEdge;
        m_LastCommonEdgesDescriptionBufferEngineID = 0xFFFF;
        ReportRoutesError(problem);
        return nullptr;
    }
    DecodeEdgeDescriptions(commonRawBuffer, count, m_pCommonEdgesDescriptionBuffer);
    ++m_CommonBufferLoads;
    ++m_pCommonEdgesDescriptionBufferAccessCount;
    // The label is set only after the records are decoded, so it never names an area whose load
    // failed.
    m_LastCommonEdgesDescriptionBufferAreaCode = m_Info.m_Code;
    m_LastCommonEdgesDescriptionBufferEngineID = engine;
    return m_pCommonEdgesDescriptionBuffer;
}

// Deliberately works without the label's lock: a loader holds that lock while waiting for the
// count to reach zero, and taking it here would block both. Own records are not counted.
void CArea::ReleaseEdgesDescription()
{
    if (m_OwnDescriptions.empty())
        --m_pCommonEdgesDescriptionBufferAccessCount;
}

// Binary search, which needs the records in ascending order of code. Returns NoEdge for an unknown
// code and also when the descriptions cannot be read.
std::uint16_t CArea::FindIndex(std::uint32_t ecode, const CAreaBlock* block)
{
    const std::uint32_t n = m_Info.m_EdgesCount;
    // Without this check n - 1 would wrap round and the search would read past the records.
    if (n == 0)
        return NoEdge;
    auto search = [&](auto codeAt) {
        std::uint16_t lo = 0, hi = std::uint16_t(n - 1);
        // Stops when lo and hi are neighbours or equal, so both are tested afterwards. Looking for
        // 40 in 10, 20, 30, 40 moves lo to 1 and then 2; the final test finds it at hi = 3.
        while (lo + 1 < hi) {
            const std::uint16_t mid = std::uint16_t((lo + hi) / 2);
            const std::uint32_t code = codeAt(mid);
            if (code == ecode)
                return mid;
            if (code < ecode)
                lo = mid;
            else
                hi = mid;
        }
        return codeAt(lo) == ecode ? lo : codeAt(hi) == ecode ? hi : NoEdge;
    };
    // A block large enough is searched in its raw bytes, where each record begins with its code.
    // This avoids the shared buffer and any waiting for it.
    if (block && m_OwnDescriptions.empty() && block->GetSize() >= n * EdgeDescriptionSize) {
        const unsigned char* bytes = block->GetBytes();
        return search(
            [bytes](std::uint16_t i) { return ReadLE32(bytes + std::size_t(i) * EdgeDescriptionSize); });
    }
    const TEdgeDescription* d = GetEdgesDescription();
    if (!d)
        return NoEdge;
    const std::uint16_t found = search([d](std::uint16_t i) { return d[i].m_ECode; });
    ReleaseEdgesDescription();
    return found;
}

std::uint16_t CArea::EdgeCodeE2I(std::uint32_t ecode, const CAreaBlock* block)
{
    return FindIndex(ecode, block);
}

// Lets a caller make many queries on one read. Null means either a preloaded area, which needs no
// block, or a failure that is not reported; the methods taking a block accept null and then read
// for themselves.
std::unique_ptr<CAreaBlock> CArea::ReadWholeBlock()
{
    if (!m_OwnDescriptions.empty())
        return nullptr;
    const std::uint64_t size = m_Layout.BlockSize();
    // File positions are 32-bit, so a block reaching beyond that range is refused before the size
    // is narrowed.
    if (m_Layout.m_Position + size > 0xFFFFFFFFull)
        return nullptr;
    std::unique_ptr<CAreaBlock> block;
    try {
        block = std::make_unique<CAreaBlock>(std::uint32_t(size));
        if (m_pFile->ReadAt(block->GetBytes(), m_Layout.m_Position, std::uint32_t(size)) != size)
            return nullptr;
    } catch (const vx::file::FileException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ++readBlocks;
    return block;
}

// The offset counts from the start of the area's block. Bytes come from the given block when it
// covers the range, otherwise from the file. Returns 1 only for the full count; a file exception
// is reported, a short read just gives 0.
int CArea::ReadBlock(std::uint64_t offset, void* buffer, std::uint32_t count, const CAreaBlock* block)
{
    if (block && offset + count <= block->GetSize()) {
        std::memcpy(buffer, block->GetBytes() + offset, count);
        return 1;
    }
    const std::uint64_t position = m_Layout.m_Position + offset;
    if (position + count > 0xFFFFFFFFull)
        return 0;
    try {
        return m_pFile->ReadAt(buffer, std::uint32_t(position), count) == count ? 1 : 0;
    } catch (const vx::file::FileException& e) {
        ReportRoutesError(e.GetErrorMessage());
        return 0;
    }
}

std::uint32_t CArea::EdgeCodeI2E(std::uint16_t index, const CAreaBlock* block)
{
    if (index >= m_Info.m_EdgesCount)
        return NoObject;
    if (!m_OwnDescriptions.empty())
        return m_OwnDescriptions[index].m_ECode;
    // The code is the first field of a record, so four bytes are enough.
    unsigned char bytes[4];
    if (!ReadBlock(std::uint64_t(index) * EdgeDescriptionSize, bytes, 4, block))
        return NoObject;
    return ReadLE32(bytes);
}

// Fills the edge's record and the one after it, whose offsets end this edge's links and shape. For
// the last edge, index + 1 is the closing record, so the index must stay below EdgesCount.
int CArea::GetEdgeDescription(std::uint16_t index, TEdgeDescription pair[2], const CAreaBlock* block)
{
    if (index >= m_Info.m_EdgesCount)
        return 0;
    if (!m_OwnDescriptions.empty()) {
        pair[0] = m_OwnDescriptions[index];
        pair[1] = m_OwnDescriptions[index + 1];
        return 1;
    }
    unsigned char bytes[2 * EdgeDescriptionSize];
    if (!ReadBlock(std::uint64_t(index) * EdgeDescriptionSize, bytes, sizeof bytes, block))
        return 0;
    DecodeEdgeDescriptions(bytes, 2, pair);
    return 1;
}

int CArea::GetEdgeLinks(std::uint32_t count, std::uint32_t blockOffset, TLink* out, const CAreaBlock* block)
{
    const std::uint64_t first = m_Layout.FirstLink();
    // The range must lie wholly within the link section, and the count must fit the fixed buffers
    // here and in the caller. An empty range passes only if its offset does too.
    if (count > MaxEdgeLinks || blockOffset < first ||
        std::uint64_t(blockOffset) + std::uint64_t(count) * LinkSize > m_Layout.FirstShape())
        return 0;
    if (count == 0)
        return 1;
    if (!m_OwnLinks.empty()) {
        // Turns the byte offset into a record number: an offset 3 × LinkSize past the first link
        // starts at record 3.
        std::copy_n(m_OwnLinks.begin() + (blockOffset - first) / LinkSize, count, out);
        return 1;
    }
    unsigned char bytes[MaxEdgeLinks * LinkSize];
    if (!ReadBlock(blockOffset, bytes, count * LinkSize, block))
        return 0;
    DecodeLinks(bytes, count, out);
    return 1;
}

// Each output may be null, and parts nobody asked for are not read. The link count and the links
// are delivered only when both are given, and delays only together with them.
int CArea::GetEdgePropertiesOfIndex(std::uint16_t index, std::uint32_t* length, TEdgeFlags* flags,
                                    POINT* start, POINT* end, std::uint32_t* stepCount,
                                    std::vector<TEdgePoint>* steps, std::uint32_t* linkCount,
                                    std::vector<TLink>* links, TEdgeNearestObjects* nearest,
                                    std::vector<TJunctionDelay>* delays, const CAreaBlock* block)
{
    TEdgeDescription pair[2];
    if (!GetEdgeDescription(index, pair, block))
        return 0;

    // Everything is read first, so that a failure writes nothing.
    POINT first, last;
    std::vector<TEdgePoint> shape;
    if (start || end || stepCount || steps) {
        const std::uint32_t from = pair[0].m_ShapeOffset, to = pair[1].m_ShapeOffset;
        // A shape holds at least its start point and must lie between the links and the
        // nearest-object records.
        if (to < from || to - from < ShapeStartSize || from < m_Layout.FirstShape() ||
            to > m_Layout.FirstNearestObject())
            return 0;
        const std::uint32_t size = to - from;
        std::vector<unsigned char> bytes(size);
        if (!ReadBlock(from, bytes.data(), size, block))
            return 0;
        first.x = static_cast<std::int32_t>(ReadLE32(bytes.data()));
        first.y = static_cast<std::int32_t>(ReadLE32(bytes.data() + 4));
        // After the start point each step takes two bytes, so 6 remaining bytes make 3 steps.
        shape.resize((size - ShapeStartSize) / 2);
        DecodeEdgePoints(bytes.data() + ShapeStartSize, shape.size(), shape.data());
        // The end point is not stored but summed from the steps: start (100, 200) with steps (5,
        // -3) and (2, 4) ends at (107, 201). The sum runs in 64 bits to avoid signed overflow on
        // the way.
        std::int64_t x = first.x, y = first.y;
        for (const TEdgePoint& step : shape) {
            x += step.dx;
            y += step.dy;
        }
        last.x = static_cast<std::int32_t>(x);
        last.y = static_cast<std::int32_t>(y);
    }

    std::uint32_t count = 0;
    TLink linkWords[MaxEdgeLinks];
    // Default values stay in place when the block has no delay table, so the delays handed out
    // still match the links one for one.
    TJunctionDelay delayWords[MaxEdgeLinks] = {};
    if (linkCount && links) {
        if (pair[1].m_LinkOffset < pair[0].m_LinkOffset)
            return 0;
        count = (pair[1].m_LinkOffset - pair[0].m_LinkOffset) / LinkSize;
        if (!GetEdgeLinks(count, pair[0].m_LinkOffset, linkWords, block))
            return 0;
        if (delays && HasJunctionDelays() && count > 0) {
            unsigned char bytes[MaxEdgeLinks * JunctionDelaySize];
            // Delays lie in the same order as links, so the link's byte offset within its section
            // is used in the delay section. This holds only while both record sizes are equal.
            const std::uint64_t at =
                m_Layout.FirstJunctionDelay() + (pair[0].m_LinkOffset - m_Layout.FirstLink());
            if (!ReadBlock(at, bytes, count * JunctionDelaySize, block))
                return 0;
            DecodeJunctionDelays(bytes, count, delayWords);
        }
    }

    // Without a nearest-object table the caller receives this default object, not a failure.
    TEdgeNearestObjects objects;
    if (nearest && HasEdgeNearestObjects()) {
        unsigned char bytes[NearestObjectsSize];
        if (!ReadBlock(m_Layout.FirstNearestObject() + std::uint64_t(index) * NearestObjectsSize, bytes,
                       sizeof bytes, block))
            return 0;
        objects = DecodeNearestObjects(bytes);
    }

    if (length)
        *length = pair[0].m_Length;
    if (flags)
        *flags = pair[0].m_Flags;
    if (start)
        *start = first;
    if (end)
        *end = last;
    if (stepCount)
        *stepCount = std::uint32_t(shape.size());
    if (steps)
        *steps = std::move(shape);
    if (linkCount && links) {
        *linkCount = count;
        links->assign(linkWords, linkWords + count);
        if (delays)
            delays->assign(delayWords, delayWords + count);
    }
    if (nearest)
        *nearest = objects;
    return 1;
}

int CArea::GetEdgeProperties(std::uint32_t ecode, std::uint32_t* length, TEdgeFlags* flags, POINT* start,
                             POINT* end, std::uint32_t* stepCount, std::vector<TEdgePoint>* steps,
                             std::uint32_t* linkCount, std::vector<TLink>* links,
                             TEdgeNearestObjects* nearest, std::vector<TJunctionDelay>* delays)
{
    // The lookup gives back any borrow before it returns, so the reads that follow hold nothing in
    // the shared buffer.
    const std::uint16_t index = FindIndex(ecode);
    if (index == NoEdge)
        return 0;
    return GetEdgePropertiesOfIndex(index, length, flags, start, end, stepCount, steps, linkCount, links,
                                    nearest, delays);
}

QString CArea::GetEdgeType(std::uint32_t ecode)
{
    const std::uint16_t index = FindIndex(ecode);
    TEdgeDescription pair[2];
    // The order matters: the pair is filled only when the index is valid and the read succeeds,
    // and the flags are looked at last. A special edge has no road class to name, so it gives an
    // empty string.
    if (index == NoEdge || !GetEdgeDescription(index, pair) || pair[0].m_Flags.IsSpecial())
        return {};
    const CRoadsArray* roads = m_pOwner ? m_pOwner->GetRoadsArray() : nullptr;
    if (!roads)
        return {};
    return roads->FindRoad(pair[0].m_Flags.GetRoadClass()).m_Name;
}

// Finds the first link from one edge to the other. Returns 0 only when the starting edge cannot be
// read; if no link leads there, it returns 1 with type 255 and leaves the other two outputs
// untouched.
int CArea::GetEdgeConnection(std::uint32_t from, std::uint32_t to, int sameArea, std::uint8_t* type,
                             std::uint32_t* nearestObject, TJunctionDelay* junctionDelay)
{
    std::uint32_t count = 0;
    std::vector<TLink> links;
    std::vector<TJunctionDelay> delays;
    if (!GetEdgeProperties(from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &links,
                           nullptr, &delays))
        return 0;
    TEdgeNearestObjects objects;
    if (!GetEdgeProperties(to, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &objects, nullptr))
        objects = TEdgeNearestObjects();
    const std::uint16_t target = (sameArea && m_Info.m_EdgesCount > 0) ? FindIndex(to) : NoEdge;

    std::uint8_t kind = 255;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TLink link = links[i];
        // A border link's index points to a border record, so across areas the code stored there
        // is compared. Within the area the link's index is the target edge itself.
        const bool leads = sameArea ? (!link.IsBorder() && link.GetIndex() == target)
                                    : (link.IsBorder() && GetNextAreaEdgeECode(link.GetIndex()) == to);
        if (!leads)
            continue;
        // Two bits: 2 for leaving the first edge at its end, 1 for entering the second at its end.
        // Leaving at the end and entering at the start gives 2.
        kind = std::uint8_t((link.LeavesAtEnd() ? 2 : 0) + (link.EntersAtEnd() ? 1 : 0));
        if (nearestObject)
            *nearestObject = link.EntersAtEnd() ? objects.m_EnteredAtEnd : objects.m_EnteredAtStart;
        if (junctionDelay)
            *junctionDelay = delays[i];
        break;
    }
    if (type)
        *type = kind;
    return 1;
}

// An unknown or unreadable edge gives a default RECT.
RECT CArea::GetEdgeBoundRect(std::uint32_t ecode)
{
    POINT start;
    std::vector<TEdgePoint> steps;
    if (!GetEdgeProperties(ecode, nullptr, nullptr, &start, nullptr, nullptr, &steps))
        return RECT();
    std::int64_t x = start.x, y = start.y;
    // One unit is added around each point, so a straight horizontal or vertical edge still has an
    // area. Start (100, 200) with the step (5, -3) gives left 99, top 196, right 106, bottom 201.
    std::int64_t left = x - 1, top = y - 1, right = x + 1, bottom = y + 1;
    for (const TEdgePoint& step : steps) {
        x += step.dx;
        y += step.dy;
        left = std::min(left, x - 1);
        top = std::min(top, y - 1);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    RECT r;
    r.left = static_cast<std::int32_t>(left);
    r.top = static_cast<std::int32_t>(top);
    r.right = static_cast<std::int32_t>(right);
    r.bottom = static_cast<std::int32_t>(bottom);
    return r;
}

// Tells whether another permitted link leaves the first edge at the same end as its link to the
// second. Returns 0 also when the edges are not joined or cannot be read.
int CArea::HasExitFromRoundabout(std::uint32_t first, std::uint32_t second)
{
    const std::uint16_t e1 = FindIndex(first);
    if (e1 == NoEdge)
        return 0;
    const std::uint16_t e2 = FindIndex(second);
    std::uint32_t count = 0;
    std::vector<TLink> links;
    if (!GetEdgePropertiesOfIndex(e1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &links,
                                  nullptr, nullptr) ||
        count == 0)
        return 0;
    // A value of count means that no joining link was found.
    std::uint32_t joined = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!links[i].IsBorder() && links[i].GetIndex() == e2) {
            joined = i;
            break;
        }
    }
    if (joined == count)
        return 0;
    const bool atEnd = links[joined].LeavesAtEnd();
    for (std::uint32_t i = 0; i < count; ++i) {
        const TLink link = links[i];
        // Links at the other end do not matter, as they belong to a different junction. A
        // permitted border link does count as an exit.
        if (i == joined || link.LeavesAtEnd() != atEnd || !link.IsPermitted())
            continue;
        // A link back to the edge itself is no exit. Border links skip this test because their
        // index belongs to another table.
        if (!link.IsBorder() && link.GetIndex() == e1)
            continue;
        return 1;
    }
    return 0;
}

// Gives the codes in record order. On failure neither output is touched; an area without edges
// succeeds with an empty list and takes no borrow.
int CArea::GetAllAreaEdgesECodes(std::uint32_t* count, std::vector<std::uint32_t>* codes)
{
    const std::uint32_t n = m_Info.m_EdgesCount;
    std::vector<std::uint32_t> result;
    if (n > 0) {
        const TEdgeDescription* d = GetEdgesDescription();
        if (!d)
            return 0;
        result.reserve(n);
        // Stops at n, so the closing record's code is left out.
        for (std::uint32_t i = 0; i < n; ++i)
            result.push_back(d[i].m_ECode);
        ReleaseEdgesDescription();
    }
    if (count)
        *count = n;
    if (codes)
        *codes = std::move(result);
    return 1;
}

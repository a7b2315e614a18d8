#pragma once
// One area (region) of a route network: its record from the areas table and the edge queries on
// its block of the main network file. An area keeps its own edge descriptions and links when the
// network is preloaded; otherwise it borrows the one description buffer that all areas of all
// loaded networks share, or a route computation hands it the block it read for the area.

#include "mapengine/routes/RoutesExport.h"
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "mapengine/routes/CInterlockedScalar.h"
#include "mapengine/routes/CZeroSemaphore.h"
#include "mapengine/routes/MRFRecords.h"
#include "mapengine/routes/TAreaInfo.h"

class CAreasArray;
class CAreaComputationData;
class CEngineComputationData;
class CMRFFile;
class CRoutesEngine;
struct TSearchParameters;

// A block that does not fit its record; the text says why, in Czech.
class ROUTES_EXPORT CAreaFormatError : public std::runtime_error {
public:
    explicit CAreaFormatError(const QString& text) : std::runtime_error(text.toStdString()), m_Text(text) {}
    QString m_Text;
};

// The bytes of one area's block read in one step for a route computation, which keeps the
// blocks of the areas it touches until it ends. The memory comes from the label pool (see
// CBufferPool), so that successive computations do not fault in fresh pages.
class ROUTES_EXPORT CAreaBlock {
public:
    // Throws std::bad_alloc when the pool has no memory.
    explicit CAreaBlock(std::uint32_t size);
    ~CAreaBlock();
    CAreaBlock(const CAreaBlock&) = delete;
    CAreaBlock& operator=(const CAreaBlock&) = delete;

    unsigned char* GetBytes() const { return m_pBytes; }
    std::uint32_t GetSize() const { return m_Size; }

    // Blocks in memory now, and blocks read since the process began (for tests and benchmarks).
    static std::int64_t GetHeldCount();
    static std::uint64_t GetReadCount();

private:
    unsigned char* m_pBytes;
    std::uint32_t m_Size;
};

class ROUTES_EXPORT CArea {
public:
    // Checks the block against the record and the file (throws CAreaFormatError, or the file's
    // exception when the block cannot be read); with preload non-zero keeps the descriptions and
    // links. The border structures are taken over from the record.
    CArea(CAreasArray* owner, TAreaInfo* info, CMRFFile* file, int preload);
    virtual ~CArea();
    CArea(const CArea&) = delete;
    CArea& operator=(const CArea&) = delete;

    std::uint16_t GetAreaCode() const { return m_Info.m_Code; }
    std::uint32_t GetCountryCode() const { return m_Info.m_CountryCode; }
    double GetRecount() const { return m_Info.m_Recount; }
    CLXString GetItemName() const { return m_Info.m_Name; }
    CLXString GetMapIName() const { return m_Info.m_MapIName; }
    RECT GetAreaBoundingRectangle() const { return m_Info.m_Rect; }
    std::uint32_t GetEdgesCount() const { return m_Info.m_EdgesCount; }
    int HasEdgeNearestObjects() const { return (m_Info.m_Flags & AreaHasNearestObjects) ? 1 : 0; }
    int HasJunctionDelays() const { return (m_Info.m_Flags & AreaHasJunctionDelays) ? 1 : 0; }
    std::uint32_t GetBorderEdgesCount() const { return m_Info.m_BorderEdgesCount; }
    // Fields of border record i; 0xFFFF and 0xFFFFFFFF for an index out of range.
    std::uint16_t GetNextArea(std::uint32_t i) const;
    std::uint32_t GetNextAreaEdgeECode(std::uint32_t i) const;
    std::uint32_t GetFirstLinkRelativePosition() const { return std::uint32_t(m_Layout.FirstLink()); }
    std::uint32_t GetFirstNearestObjectRelativePosition() const
    {
        return std::uint32_t(m_Layout.FirstNearestObject());
    }
    std::uint32_t GetFirstJunctionDelayRelativePosition() const
    {
        return std::uint32_t(m_Layout.FirstJunctionDelay());
    }
    CAreasArray* GetOwner() const { return m_pOwner; }
    bool HasOwnDescriptions() const { return !m_OwnDescriptions.empty(); }
    // The (N+1) descriptions and the links a preloaded area keeps; null when it keeps none.
    const TEdgeDescription* GetOwnDescriptions() const
    {
        return m_OwnDescriptions.empty() ? nullptr : m_OwnDescriptions.data();
    }
    const TLink* GetOwnLinks() const { return m_OwnDescriptions.empty() ? nullptr : m_OwnLinks.data(); }
    const TAreaBlockLayout& GetBlockLayout() const { return m_Layout; }

    // Internal index of an external edge code; 0xFFFF when the area has no such edge.
    std::uint16_t EdgeCodeE2I(std::uint32_t ecode, const CAreaBlock* block = nullptr);
    // External code of an internal index; 0xFFFFFFFF for an index out of range.
    std::uint32_t EdgeCodeI2E(std::uint16_t index, const CAreaBlock* block = nullptr);

    // The whole block read in one step, for a computation to pass to the queries that take one;
    // null when the area keeps its own descriptions and links or the block cannot be read whole
    // (the queries then read the file piece by piece, with its errors reported as they arise).
    std::unique_ptr<CAreaBlock> ReadWholeBlock();

    // The properties of an edge, each written only when its pointer is given: the steps of the
    // shape (vertex j+1 = vertex j + step j), the links, the nearest objects and the junction
    // delays (one per link, filled only together with the links). 1 when the edge exists, else 0
    // with nothing written.
    int GetEdgeProperties(std::uint32_t ecode, std::uint32_t* length = nullptr, TEdgeFlags* flags = nullptr,
                          POINT* start = nullptr, POINT* end = nullptr, std::uint32_t* stepCount = nullptr,
                          std::vector<TEdgePoint>* steps = nullptr, std::uint32_t* linkCount = nullptr,
                          std::vector<TLink>* links = nullptr, TEdgeNearestObjects* nearest = nullptr,
                          std::vector<TJunctionDelay>* delays = nullptr);
    // Name of the edge's road class; empty for a special edge, an unknown edge or class.
    QString GetEdgeType(std::uint32_t ecode);
    // The move from edge `from` to edge `to`: type (F's end * 2 + T's end, 255 when no link leads
    // there), nearest object and junction delay. 0 when `from` is unknown, else 1.
    int GetEdgeConnection(std::uint32_t from, std::uint32_t to, int sameArea, std::uint8_t* type,
                          std::uint32_t* nearestObject, TJunctionDelay* junctionDelay);
    // Bounding rectangle of the edge's vertices grown by one unit; all zero for an unknown edge.
    RECT GetEdgeBoundRect(std::uint32_t ecode);
    // 1 when at the end of `first` where `second` joins it another permitted move leaves `first`.
    int HasExitFromRoundabout(std::uint32_t first, std::uint32_t second);
    // The N external codes in index order; 0 when the descriptions could not be had.
    int GetAllAreaEdgesECodes(std::uint32_t* count, std::vector<std::uint32_t>* codes);

    // How many times the shared description buffer has been (re)loaded from a file.
    static std::uint64_t GetCommonBufferLoads() { return m_CommonBufferLoads.load(); }
    // Forgets the buffer's label, so that the next borrower reloads it.
    static void ResetCommonBuffer();

    // Guards the area's computation data.
    std::recursive_mutex& GetLock() { return m_Lock; }

    // Route points (CAreaRoutePoints.cpp).
    // 1 when the edge may be a route's start or target.
    static bool IsEdgeUsable(TEdgeFlags flags, const TLink* links, std::uint32_t count, std::uint16_t self);
    // The queries below that take a computation's id read through the blocks of that computation
    // (0: none, straight from the file).
    // Smallest distance of a usable edge from the point, its index in *index; 0xFFFFFFFF none.
    std::uint32_t GetNearestEdge(POINT point, std::uint16_t* index, std::uint16_t computationID = 0);
    // Part of the edge between the point's foot and the end where it joins the neighbour.
    int GetEdgePart(POINT point, POINT* nearest, std::uint16_t index, std::uint16_t neighbourArea,
                    std::uint16_t neighbourIndex, std::uint32_t* count, POINT** points,
                    std::uint16_t computationID = 0);
    // Part of the edge between the point's foot and its start point (atEnd false) or end point.
    int GetEdgePartToEnd(POINT point, POINT* nearest, std::uint16_t index, bool atEnd, std::uint32_t* count,
                         POINT** points, std::uint16_t computationID = 0);
    // 1 when the edge's link to the given edge enters it at its end point, 0 at its start, -1 none.
    int EntersAtEnd(std::uint16_t index, std::uint16_t nextArea, std::uint16_t nextIndex,
                    std::uint16_t computationID = 0);
    // Part of the edge between the computation's recorded start and target points.
    int GetEdgePart(std::uint16_t computationID, POINT start, POINT* nearestStart, POINT target,
                    POINT* nearestTarget, std::uint16_t index, std::uint32_t* count, POINT** points);
    void ComputationInitialize(std::uint16_t computationID, CRoutesEngine* engine,
                               CEngineComputationData* data, const char* startMap, POINT start,
                               const char* targetMap, POINT target, const TSearchParameters& parameters);
    void ComputationUninitialize(std::uint16_t computationID);
    CAreaComputationData* GetAreaComputationData(std::uint16_t computationID);
    // The block the computation read for this area; null for none (see ReadWholeBlock).
    const CAreaBlock* GetComputationBlock(std::uint16_t computationID);
    // The shape as vertices; 0 for an unknown index.
    int GetEdgeShape(std::uint16_t index, POINT* start, std::vector<TEdgePoint>* steps,
                     const CAreaBlock* block = nullptr);
    // Description, links and delays of an edge by index, for the search.
    int GetSearchEdge(std::uint16_t index, TEdgeDescription* description, std::uint32_t* linkCount,
                      TLink* links, TJunctionDelay* delays, const CAreaBlock* block = nullptr);
    const TBorderStructure& GetBorderStructure(std::uint32_t i) const { return m_Info.m_BorderStructures[i]; }

protected:
    // The same by internal index (a name of its own, so that a code never picks this form).
    int GetEdgePropertiesOfIndex(std::uint16_t index, std::uint32_t* length, TEdgeFlags* flags, POINT* start,
                                 POINT* end, std::uint32_t* stepCount, std::vector<TEdgePoint>* steps,
                                 std::uint32_t* linkCount, std::vector<TLink>* links,
                                 TEdgeNearestObjects* nearest, std::vector<TJunctionDelay>* delays,
                                 const CAreaBlock* block = nullptr);
    // The (N+1) descriptions: the own copy, or the shared buffer (then ReleaseEdgesDescription
    // must follow); null when the shared buffer could not be loaded.
    const TEdgeDescription* GetEdgesDescription();
    void ReleaseEdgesDescription();
    // Records index and index + 1.
    int GetEdgeDescription(std::uint16_t index, TEdgeDescription pair[2], const CAreaBlock* block = nullptr);
    // count link words at the block offset.
    int GetEdgeLinks(std::uint32_t count, std::uint32_t blockOffset, TLink* out,
                     const CAreaBlock* block = nullptr);

private:
    std::uint16_t EngineID() const;
    std::uint16_t FindIndex(std::uint32_t ecode, const CAreaBlock* block = nullptr);
    // count bytes at the block offset, from the given block when it holds them, else the file.
    int ReadBlock(std::uint64_t offset, void* buffer, std::uint32_t count, const CAreaBlock* block = nullptr);

    CAreasArray* m_pOwner;
    TAreaInfo m_Info;
    TAreaBlockLayout m_Layout;
    std::recursive_mutex m_Lock;
    CMRFFile* m_pFile;
    std::vector<TEdgeDescription> m_OwnDescriptions;
    std::vector<TLink> m_OwnLinks;
    std::map<std::uint16_t, CAreaComputationData*> m_Computations;

    static TEdgeDescription m_pCommonEdgesDescriptionBuffer[MaxAreaEdges + 1];
    static CInterlockedScalar<std::uint16_t> m_LastCommonEdgesDescriptionBufferAreaCode;
    static std::uint16_t m_LastCommonEdgesDescriptionBufferEngineID;
    static CZeroSemaphore<int> m_pCommonEdgesDescriptionBufferAccessCount;
    static std::atomic<std::uint64_t> m_CommonBufferLoads;
};

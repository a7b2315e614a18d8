#pragma once
// Records of an area block in the main network file and their little-endian decoders.
//
// Block of an area at file position P with N edges, L link words and S shape bytes:
//   edge descriptions  (N+1) x 20 bytes (the last record only closes the ranges of edge N-1)
//   links              L x 2 bytes
//   shapes             S bytes
//   nearest objects    N x 8 bytes, only with area flag 0x4
//   junction delays    L x 2 bytes, only with area flag 0x2

#include <cstddef>
#include <cstdint>

#include <QString>

#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/RoutesTypes.h"

inline constexpr std::uint16_t NoEdge = 0xFFFF;
inline constexpr std::uint32_t NoObject = 0xFFFFFFFF;
inline constexpr std::uint32_t MaxAreaEdges = 4096;
inline constexpr std::uint32_t MaxEdgeLinks = 64;
inline constexpr std::uint32_t EdgeDescriptionSize = 20;
inline constexpr std::uint32_t LinkSize = 2;
inline constexpr std::uint32_t NearestObjectsSize = 8;
inline constexpr std::uint32_t JunctionDelaySize = 2;
inline constexpr std::uint32_t BorderStructureSize = 16;
inline constexpr std::uint32_t ShapeStartSize = 8;

// Area FLAGS bits.
inline constexpr std::uint16_t AreaHasJunctionDelays = 0x2;
inline constexpr std::uint16_t AreaHasNearestObjects = 0x4;

// Attribute bits of an edge.
struct TEdgeFlags {
    std::uint32_t m_Value = 0;

    bool IsClosed() const { return m_Value & 0x1; }
    bool IsInBuiltUpArea() const { return m_Value & 0x4; }
    bool IsNeverNearest() const { return m_Value & 0x10; }
    std::uint32_t GetClassOverride() const { return (m_Value >> 8) & 0x3; }
    bool AllowsDirection(int direction) const { return m_Value & (direction == 0 ? 0x1000u : 0x2000u); }
    bool IsSpecial() const { return m_Value & 0x80000; }
    std::uint32_t GetSpecialCost() const { return m_Value >> 20; }
    std::uint32_t GetSpeedCategory() const { return (m_Value >> 20) & 0x3F; }
    std::uint32_t GetRoadClass() const { return (m_Value >> 26) & 0x3F; }
};

struct TEdgeDescription {
    std::uint32_t m_ECode = 0;
    TEdgeFlags m_Flags;
    std::uint32_t m_Length = 0;
    std::uint32_t m_LinkOffset = 0;
    std::uint32_t m_ShapeOffset = 0;
};

// One move from an edge to a neighbouring edge.
struct TLink {
    std::uint16_t m_Value = 0;

    bool LeavesAtEnd() const { return m_Value & 0x1; }
    bool EntersAtEnd() const { return m_Value & 0x2; }
    bool IsPermitted() const { return m_Value & 0x4; }
    bool IsBorder() const { return m_Value & 0x8; }
    std::uint16_t GetIndex() const { return m_Value >> 4; }
};

// One step of an edge's shape.
struct TEdgePoint {
    std::int8_t dx = 0;
    std::int8_t dy = 0;
};

struct TEdgeNearestObjects {
    std::uint32_t m_EnteredAtEnd = NoObject;
    std::uint32_t m_EnteredAtStart = NoObject;
};

using TJunctionDelay = std::uint16_t;

struct TBorderStructure {
    std::uint16_t m_NextArea = 0;
    std::uint32_t m_NextAreaEdgeECode = 0;
    std::uint16_t m_Work = 0; // working bits of the search, never read from the file
    POINT m_BorderPoint;
};

// Little-endian readers over raw bytes.
inline std::uint16_t ReadLE16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

ROUTES_EXPORT void DecodeEdgeDescriptions(const unsigned char* bytes, std::size_t count,
                                          TEdgeDescription* out);
ROUTES_EXPORT void DecodeLinks(const unsigned char* bytes, std::size_t count, TLink* out);
ROUTES_EXPORT void DecodeEdgePoints(const unsigned char* bytes, std::size_t count, TEdgePoint* out);
ROUTES_EXPORT TEdgeNearestObjects DecodeNearestObjects(const unsigned char* bytes);
ROUTES_EXPORT void DecodeJunctionDelays(const unsigned char* bytes, std::size_t count, TJunctionDelay* out);
// Decodes count 16-byte border records; the working word is left 0.
ROUTES_EXPORT void DecodeBorderStructures(const unsigned char* bytes, std::size_t count,
                                          TBorderStructure* out);

// Where the sections of one area block lie, relative to its position P.
struct TAreaBlockLayout {
    std::uint32_t m_Position = 0;   // P
    std::uint32_t m_EdgesCount = 0; // N
    std::uint32_t m_LinksCount = 0; // L
    std::uint32_t m_ShapeBytes = 0; // S
    std::uint16_t m_Flags = 0;
    std::uint32_t m_BorderCount = 0;

    std::uint64_t FirstLink() const { return std::uint64_t(m_EdgesCount + 1ull) * EdgeDescriptionSize; }
    std::uint64_t FirstShape() const { return FirstLink() + std::uint64_t(m_LinksCount) * LinkSize; }
    std::uint64_t FirstNearestObject() const { return FirstShape() + m_ShapeBytes; }
    std::uint64_t FirstJunctionDelay() const
    {
        return FirstNearestObject() +
               ((m_Flags & AreaHasNearestObjects) ? std::uint64_t(m_EdgesCount) * NearestObjectsSize : 0);
    }
    std::uint64_t BlockSize() const
    {
        return FirstJunctionDelay() +
               ((m_Flags & AreaHasJunctionDelays) ? std::uint64_t(m_LinksCount) * JunctionDelaySize : 0);
    }
};

// Checks the counts of a block against the limits and the file (before anything is read).
// Returns an empty text when they hold, else the reason, in Czech.
ROUTES_EXPORT QString CheckAreaBlockCounts(const TAreaBlockLayout& layout, std::uint64_t fileSize);

// Checks the descriptions ((N+1) records) and the links (L words) of a block: offsets monotonic and
// inside their sections, closing record exact, at most 64 links per edge, every shape at least a
// start point with whole steps, every link index in range. Returns an empty text or the reason.
ROUTES_EXPORT QString CheckAreaBlockRecords(const TAreaBlockLayout& layout,
                                            const TEdgeDescription* descriptions, const TLink* links);

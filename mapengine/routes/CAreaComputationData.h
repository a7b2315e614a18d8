#pragma once
// The search state of one area for one route computation: labels of its directed edges, its
// open list (a heap), the costs at which the search left it through each border record, the start and
// target edges that lie in it, and the computation's parameters.

#include <cstdint>
#include <memory>
#include <vector>

#include "mapengine/routes/MRFRecords.h"
#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/TRouteDescription.h"

class CArea;
class CAreaBlock;
class CAreasArray;
class CEngineComputationData;
class CRoutesEngine;

inline constexpr std::uint32_t NoCost = 0xFFFFFFFF;
inline constexpr std::uint64_t NoPathOffset = ~std::uint64_t(0);
inline constexpr std::uint16_t NoNode = 0xFFFF;

#pragma pack(push, 1)
// Label of one directed edge. back: bit 0 set = predecessor node of this area (index << 2 | 1);
// bit 0 clear = number of the predecessor's record in the path file << 2; all ones = none.
// written: the number of the node's record in the path file once a chain through it has been
// written (an expanded node keeps its label, so its record serves every later chain); all ones =
// none.
struct TSearchNode {
    std::uint32_t m_Cost;
    std::uint32_t m_Back;
    std::uint32_t m_Written;
};
#pragma pack(pop)

class ROUTES_EXPORT CAreaComputationData {
public:
    CAreaComputationData(CArea* area, CAreasArray* areas, CRoutesEngine* engine, CEngineComputationData* data,
                         std::uint16_t computationID, POINT start, POINT target,
                         const TSearchParameters& parameters);
    virtual ~CAreaComputationData();
    CAreaComputationData(const CAreaComputationData&) = delete;
    CAreaComputationData& operator=(const CAreaComputationData&) = delete;

    void SetStartEdge(std::uint16_t index);
    void SetTargetEdge(std::uint16_t index);
    void AddForbiddenEdge(std::uint32_t ecode);

    void PrepareLabels();
    // Returns the path offset of a target reached on the start edge itself, else none.
    std::uint64_t ExpandStart();
    // 1 when the target node was taken from the open list.
    int ExpandStep(std::uint64_t* found, int* exhausted);
    void EnterFromNeighbour(std::uint16_t sourceArea, std::uint32_t structure, std::uint32_t ecode,
                            std::uint32_t cost, int direction, std::uint64_t offset);
    std::uint64_t WritePath(std::uint16_t node);

    // Cost of an edge of the given length (metres) and flags; at least 1, at most 0xFFFFFFFE.
    std::uint32_t EdgeCost(double length, TEdgeFlags flags) const;
    // Lengths along the edge from its start point to the point's foot and from the foot to its
    // end, scaled to the stored length; segment and foot of the point.
    bool PartialLengths(std::uint16_t edge, POINT point, double* toStart, double* toEnd,
                        std::uint32_t* segment = nullptr, POINT* foot = nullptr, double* scale = nullptr,
                        double* rawToStart = nullptr) const;

    CArea* GetArea() const { return m_pArea; }
    // The area's block, read on first use and kept until the computation ends; null when the
    // area keeps its own records or the block cannot be read whole.
    const CAreaBlock* GetBlock() const;
    std::uint32_t GetHeadCost() const;
    bool IsOpen() const { return m_pLabels != nullptr; }
    bool IsStartInArea() const { return m_StartInArea; }
    bool IsTargetInArea() const { return m_TargetInArea; }
    std::uint16_t GetStartEdge() const { return m_StartEdge; }
    std::uint16_t GetTargetEdge() const { return m_TargetEdge; }
    std::uint16_t GetStartNode() const { return m_StartNode; }
    std::uint16_t GetTargetNode() const { return m_TargetNode; }
    POINT GetStartPoint() const { return m_StartPoint; }
    POINT GetTargetPoint() const { return m_TargetPoint; }
    std::uint32_t GetBorderCost(std::uint32_t structure) const
    {
        return structure < m_BorderCosts.size() ? m_BorderCosts[structure] : NoCost;
    }
    int GetBorderDirection(std::uint32_t structure) const
    {
        return structure < m_BorderDirections.size() ? m_BorderDirections[structure] : -1;
    }
    std::uint32_t GetTargetCost() const;
    std::uint32_t GetClassLimit() const { return m_ClassLimit; }
    // Labels set since the computation began (for benchmarks).
    std::uint64_t GetLabelsTouched() const { return m_LabelsTouched; }

private:
    void CloseArea();
    // Lowers a node's label and places it in the open list.
    void Place(std::uint16_t node, std::uint32_t cost, std::uint32_t back);
    void CrossBorder(std::uint16_t node, TLink link, std::uint32_t cost);
    void RenewQueueKey();
    bool IsForbidden(std::uint16_t edge) const;
    // The description and links of an edge for an expansion, with its junction delays when they
    // count (mode 0 in an area that has them); false when the edge cannot be read.
    bool ReadSearchEdge(std::uint16_t edge, TEdgeDescription& description, std::uint32_t& count, TLink* links,
                        TJunctionDelay* delays);
    void PrepareRecords();

    std::uint16_t m_ID;
    CArea* m_pArea;
    CAreasArray* m_pAreas;
    CRoutesEngine* m_pEngine;
    CEngineComputationData* m_pEngineData;
    std::uint32_t m_EdgesCount;
    TSearchNode* m_pLabels = nullptr;
    // The open list: a heap of (cost, order of placing) with the cheapest first and, of equal
    // costs, the node placed last. An entry whose cost is no longer its node's label is left
    // behind by a cheaper placing and is dropped when it comes up; the top is always current.
    struct TOpenEntry {
        std::uint64_t m_Key; // cost << 32 | order of placing, which counts down with every placing
        std::uint16_t m_Node;
        std::uint32_t Cost() const { return std::uint32_t(m_Key >> 32); }
    };
    struct TLater {
        bool operator()(const TOpenEntry& a, const TOpenEntry& b) const { return a.m_Key > b.m_Key; }
    };
    void Push(std::uint16_t node, std::uint32_t cost);
    void PopTop();
    void ClearOpen();
    std::vector<TOpenEntry> m_Open;
    std::uint32_t m_Order = 0xFFFFFFFF;
    std::vector<std::uint16_t> m_Run; // the nodes of one expansion step
    std::vector<std::uint32_t> m_BorderCosts;
    std::vector<std::int8_t> m_BorderDirections; // per computation, -1 never crossed
    bool m_ClassLimitSet = false;
    bool m_ExhaustedOnce = false;
    std::uint32_t m_ClassLimit = 0;
    TOptimization m_Mode;
    const std::int32_t* m_Preferences;
    std::vector<std::uint32_t> m_Speeds;
    double m_TownFactor, m_MotorwayFactor, m_OutOfTownFactor;
    std::uint32_t m_TownPercent;
    std::int32_t m_IgnoreTurnRestrictions;
    bool m_StartInArea = false;
    POINT m_StartPoint;
    std::uint16_t m_StartEdge = NoEdge;
    std::uint16_t m_StartNode = NoNode;
    bool m_TargetInArea = false;
    POINT m_TargetPoint;
    std::uint16_t m_TargetEdge = NoEdge;
    std::uint16_t m_TargetNode = NoNode;
    std::vector<std::uint16_t> m_Forbidden;
    std::uint32_t m_RoadsCount;
    double m_MaxSpeed;
    std::uint64_t m_LabelsTouched = 0;
    mutable std::unique_ptr<CAreaBlock> m_pBlock;
    mutable bool m_BlockTried = false;
    // Where ReadSearchEdge finds the records without a copy: the area's own descriptions and
    // links, or the bytes of the block the computation read; neither: through the area.
    bool m_RecordsReady = false;
    bool m_CountDelays = false;
    const TEdgeDescription* m_pOwnDescriptions = nullptr;
    const TLink* m_pOwnLinks = nullptr;
    const unsigned char* m_pRaw = nullptr;
    std::uint64_t m_FirstLink = 0, m_FirstShape = 0, m_FirstDelay = 0;
};

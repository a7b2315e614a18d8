#pragma once
// One route computation on an engine: the queue of areas by the cost of their cheapest open
// node, the temporary path file of predecessor chains (appended in blocks), and the search
// driver.

#include <cstdint>
#include <functional>
#include <vector>

#include "mapengine/lxapp/CTemporaryFile.h"
#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/TRouteDescription.h"

class CAreaComputationData;
class CAreasArray;

// One record of the path file.
struct TPathRecord {
    std::uint16_t m_Area = 0;
    std::uint16_t m_Edge = 0;
    std::uint32_t m_Reserved = 0;
    std::uint64_t m_Previous = ~std::uint64_t(0); // none for the start edge
};

class ROUTES_EXPORT CEngineComputationData {
public:
    CEngineComputationData(CAreasArray* areas, std::uint16_t computationID);
    virtual ~CEngineComputationData();
    CEngineComputationData(const CEngineComputationData&) = delete;
    CEngineComputationData& operator=(const CEngineComputationData&) = delete;

    // 1 when a route was found and described; 0 otherwise (nothing is handed over then).
    int RunSearch(const char* startMap, POINT start, const char* targetMap, POINT target,
                  std::uint32_t* count, TRouteDescription** description,
                  const std::function<void()>& progress);
    void UpdateAreaQueue(CAreaComputationData* data, std::uint32_t key);
    // Appends the first count records of the buffer as one chain; returns the last one's offset.
    std::uint64_t AppendPathRecords(std::uint32_t count);
    std::vector<TPathRecord>& GetRecordBuffer(std::uint32_t count);

    std::uint16_t GetID() const { return m_ID; }
    std::uint32_t GetResultCost() const { return m_ResultCost; }
    std::uint64_t GetLabelsTouched() const;
    // Bytes of the path file, the records not yet written out included.
    std::uint64_t GetPathFileLength() const { return m_PathLength; }

private:
    int Search(const char* startMap, POINT start, const char* targetMap, POINT target, std::uint32_t* count,
               TRouteDescription** description, const std::function<void()>& progress);
    TPathRecord ReadRecord(std::uint64_t offset);
    // Writes the records held back to the end of the path file.
    void FlushPathRecords();
    int Describe(std::uint32_t* count, TRouteDescription** description);

    struct QueueEntry {
        CAreaComputationData* m_pData;
        std::uint32_t m_Key;
    };
    std::uint16_t m_ID;
    CAreasArray* m_pAreas;
    std::vector<QueueEntry> m_Queue;
    std::vector<TPathRecord> m_Records;
    CTemporaryFile m_PathFile;
    // Records appended after the file's end, written out in blocks.
    std::vector<TPathRecord> m_Pending;
    std::uint64_t m_PathLength = 0;
    std::uint64_t m_ResultOffset = ~std::uint64_t(0);
    std::uint32_t m_ResultCost = 0xFFFFFFFF;
    POINT m_Start, m_Target;
};

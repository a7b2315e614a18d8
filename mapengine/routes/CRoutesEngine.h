/*
 * Answers route and edge questions over one network, and hands out such engines by 16-bit id. An
 * edge query starts from an edge code: the edge table gives the number of its area, the area array
 * gives the CArea, and that object supplies shape, length and flags. Use of the edge table is
 * bracketed by GetEdgesDB and ReleaseEdgesDB. The code 0xFFFFFFFF and the area 0xFFFF both mean
 * "none". The table pointers start out null, and the edge queries test the area array before they
 * use it.
 */
#pragma once
// One loaded route network (main file and its five tables) with its route computations and
// edge queries, and the process's engines by id.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include "mapengine/lxapp/CLXString.h"
#include "mapengine/routes/MRFRecords.h"
#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/TRouteDescription.h"

class CAreasArray;
class CCountriesArray;
class CEdgesBlokdbFile;
class CEngineComputationData;
class CMRFFile;
class CRoadsArray;
class CSpeedCategoriesArray;

class ROUTES_EXPORT CRoutesEngine {
public:
    explicit CRoutesEngine(std::uint16_t id);
    virtual ~CRoutesEngine();
    // The engine holds raw pointers and mutexes; a copy would point at the same tables and
    // computations, so copying is ruled out.
    CRoutesEngine(const CRoutesEngine&) = delete;
    CRoutesEngine& operator=(const CRoutesEngine&) = delete;

    int InitializeEngine(CLXString path, int preload);
    std::uint16_t GetEngineID() const { return m_ID; }
    int AddUser();
    int RemoveUser();
    std::uint32_t GetUsersCount();
    int IsItMe(const QString& path) const;
    int AmIValid() const;
    QString GetMRFPath() const;
    // Takes the edge-table lock; ReleaseEdgesDB gives it back.
    CEdgesBlokdbFile* GetEdgesDB();
    // Call it once for each GetEdgesDB, even when that returned null, as the edge queries do. A
    // lock left held would keep other threads off the table.
    void ReleaseEdgesDB();
    // This getter and the three below return the member as it stands, without taking a lock, and
    // the result can be null.
    CCountriesArray* GetCountriesArray() const { return m_pCountries; }
    CRoadsArray* GetRoadsArray() const { return m_pRoads; }
    CSpeedCategoriesArray* GetSpeedCategoriesArray() const { return m_pSpeeds; }
    CAreasArray* GetAreasArray() const { return m_pAreas; }
    std::uint32_t GetAreasCount() const;
    QStringList GetMapsList() const;
    CEngineComputationData* GetEngineComputationData(std::uint16_t computationID);
    std::size_t GetComputationsCount();
    // Static, so it reads no engine state: speeds and town percentage come from the caller.
    static double GetEdgeVelocity(std::uint32_t, std::uint32_t category, const std::uint32_t* speeds,
                                  int town, std::uint32_t townPercent);

    // Statistics of a finished computation, for tools and benchmarks.
    struct TRouteStatistics {
        // Starts at the largest 32-bit value, so a record that was not filled in cannot pass for a
        // route of cost 0.
        std::uint32_t m_Cost = 0xFFFFFFFF;
        std::uint64_t m_LabelsTouched = 0;
    };
    // 1 when a route was found; the caller owns the description (FreeRouteDescription).
    int ComputeRoute(TOptimization mode, const std::int32_t* preferences, const std::uint32_t* speeds,
                     std::uint32_t townPercent, std::int32_t ignoreTurnRestrictions,
                     std::uint32_t townConsumption, std::uint32_t motorwayConsumption,
                     std::uint32_t outOfTownConsumption, const char* startMap, POINT start,
                     const char* targetMap, POINT target, const std::vector<TForbiddenEdge>* forbidden,
                     std::uint32_t* count, TRouteDescription** description,
                     const std::function<void()>& progress = {}, TRouteStatistics* statistics = nullptr);

    // Queries on single edges.
    int GetNearestStreet(const char* map, POINT point, std::uint32_t* ecode, QString* name);
    // The result is an end of the first line, so the order of the arguments matters: swapping them
    // can give another point where the lines do not quite meet.
    static POINT GetJunctionPosition(std::uint32_t count1, const POINT* points1, std::uint32_t count2,
                                     const POINT* points2);
    POINT GetJunctionPosition(std::uint32_t ecode1, std::uint32_t ecode2);
    POINT GetJunctionPosition(std::uint32_t ecode, std::uint32_t count, const POINT* points);
    POINT GetJunctionPosition(std::uint32_t count, const POINT* points, std::uint32_t ecode);
    // Metres of a part of an edge given by its points: their length scaled as the search scales
    // the edge (stored length over shape length); 0 for an unknown edge.
    double GetEdgePartLength(std::uint32_t ecode, std::uint32_t count, const POINT* points);
    int HasExitFromRoundabout(std::uint32_t ecode1, std::uint32_t ecode2);
    // When no edge is found the result is {1, 1, -1, -1}, with right below left; test for that
    // before using it as an area.
    RECT GetBoundingRect(std::uint32_t count, const std::uint32_t* codes);
    // Returns 1 even for unknown or unconnected edges, so judge by the outputs. Length and flags
    // are not preset; give them a value before the call.
    int GetConnectionInfo(std::uint32_t from, std::uint32_t to, QString* name, std::uint32_t* length,
                          TEdgeFlags* flags, std::int16_t* angle, std::uint32_t* nearestObject,
                          TJunctionDelay* delay, std::uint32_t* hasNearestObjects,
                          std::uint32_t* hasJunctionDelays);
    QString GetEdgeType(std::uint32_t ecode);

protected:
    std::uint16_t StartupComputation(const char* startMap, POINT start, const char* targetMap, POINT target,
                                     const TSearchParameters& parameters,
                                     const std::vector<TForbiddenEdge>* forbidden);

private:
    // Gives 0xFFFF for the code 0xFFFFFFFF and when the edge table is missing or not open.
    std::uint16_t EdgeArea(std::uint32_t ecode);
    // Replaces the points only on success; on false they keep what they held.
    bool EdgeShape(std::uint32_t ecode, std::vector<POINT>* points);
    void Unload();

    std::uint16_t m_ID;
    std::uint32_t m_Users = 0;
    std::recursive_mutex m_EngineLock;
    CMRFFile* m_pMRF = nullptr;
    CEdgesBlokdbFile* m_pEdges = nullptr;
    // Recursive, so a thread that already holds it can lock it again, but it must unlock as many
    // times.
    std::recursive_mutex m_EdgesLock;
    CAreasArray* m_pAreas = nullptr;
    CCountriesArray* m_pCountries = nullptr;
    CRoadsArray* m_pRoads = nullptr;
    CSpeedCategoriesArray* m_pSpeeds = nullptr;
    std::uint16_t m_ComputationCounter = 0;
    std::map<std::uint16_t, CEngineComputationData*> m_Computations;
    std::recursive_mutex m_ComputationLock;
};

class ROUTES_EXPORT CRoutesManager {
public:
    CRoutesManager() = default;
    virtual ~CRoutesManager();
    CRoutesManager(const CRoutesManager&) = delete;
    CRoutesManager& operator=(const CRoutesManager&) = delete;

    // Engine id for the network (shared by paths equal without regard to case); 0 failure.
    std::uint16_t InitializeEngine(const char* path, int preload);
    CRoutesEngine* GetRoutingEngine(std::uint16_t id);
    int ReleaseEngine(std::uint16_t id, int release);

private:
    // The id 0 has to stay unused as a key, because InitializeEngine returns it for failure.
    std::map<std::uint16_t, CRoutesEngine*> m_Engines;
    std::recursive_mutex m_Lock;
};

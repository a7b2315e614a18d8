/*
 * Loads a route network with its tables, runs computations on it and shares loaded networks among
 * users. CRoutesManager maps ids to engines and loads a path once, counting further users of it;
 * the last release deletes the engine. Within an engine, ComputeRoute registers a computation
 * under its own id, searches and then removes it. Separate locks guard the user count, the edges
 * table and the list of computations, so a running search holds none of them on behalf of
 * ComputeRoute.
 */
#include "mapengine/routes/CRoutesEngine.h"

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CCountriesArray.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CEngineComputationData.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"

#include <set>

CRoutesEngine::CRoutesEngine(std::uint16_t id) : m_ID(id) {}

CRoutesEngine::~CRoutesEngine()
{
    {
        // Computations point into the areas array, so they go before Unload deletes it.
        std::lock_guard<std::recursive_mutex> hold(m_ComputationLock);
        for (auto& c : m_Computations)
            delete c.second;
        m_Computations.clear();
    }
    Unload();
}

// Also cleans up after a load that failed halfway, since deleting a null pointer does nothing. The
// areas go first because they were given pointers to the main file and the road classes.
void CRoutesEngine::Unload()
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_EdgesLock);
        delete m_pEdges;
        m_pEdges = nullptr;
    }
    delete m_pAreas;
    // The shared description buffer is labelled by engine id and area code, and a later engine
    // may get this id.
    CArea::ResetCommonBuffer();
    delete m_pMRF;
    delete m_pCountries;
    delete m_pRoads;
    delete m_pSpeeds;
    // A failed load calls Unload and the destructor calls it again, so the pointers must not keep
    // their old values.
    m_pAreas = nullptr;
    m_pMRF = nullptr;
    m_pCountries = nullptr;
    m_pRoads = nullptr;
    m_pSpeeds = nullptr;
}

// An engine that is already loaded accepts only its own path and just counts one more user.
// Otherwise it loads everything and starts with one user; the load fails when the main file does
// not open or an exception is thrown.
int CRoutesEngine::InitializeEngine(CLXString path, int preload)
{
    std::lock_guard<std::recursive_mutex> hold(m_EngineLock);
    if (m_Users != 0) {
        if (!IsItMe(path))
            return 0;
        ++m_Users;
        return 1;
    }
    try {
        m_pMRF = new CMRFFile;
        m_pEdges = new CEdgesBlokdbFile;
        m_pRoads = new CRoadsArray;
        // The road classes must be created first, because the areas array stores this pointer.
        m_pAreas = new CAreasArray(this, m_ID, m_pRoads);
        m_pCountries = new CCountriesArray;
        m_pSpeeds = new CSpeedCategoriesArray;
        if (!m_pMRF->Open(path.toUtf8().constData())) {
            Unload();
            return 0;
        }
        {
            std::lock_guard<std::recursive_mutex> edges(m_EdgesLock);
            // The edges table is optional here: if it does not open, loading continues without its
            // index.
            if (m_pEdges->Open(path.ChangeExtension("ebd"), CBlokdbFile::modeReadShared))
                m_pEdges->OpenIndex("CODE", preload);
        }
        m_pRoads->ReadArray(path.ChangeExtension("rbd"));
        m_pAreas->ReadArray(path.ChangeExtension("abd"), m_pMRF, preload);
        m_pCountries->ReadArray(path.ChangeExtension("cbd"));
        m_pSpeeds->ReadArray(path.ChangeExtension("sbd"));
    } catch (...) {
        Unload();
        return 0;
    }
    m_Users = 1;
    return 1;
}

// Fails on an engine that has no users, so a caller cannot revive one that is not loaded.
int CRoutesEngine::AddUser()
{
    std::lock_guard<std::recursive_mutex> hold(m_EngineLock);
    if (m_Users == 0)
        return 0;
    ++m_Users;
    return 1;
}

// Returns 1 when no user is left, and stays at zero on surplus calls. Nothing is unloaded here;
// the manager deletes the engine.
int CRoutesEngine::RemoveUser()
{
    std::lock_guard<std::recursive_mutex> hold(m_EngineLock);
    if (m_Users > 0)
        --m_Users;
    return m_Users == 0 ? 1 : 0;
}

std::uint32_t CRoutesEngine::GetUsersCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_EngineLock);
    return m_Users;
}

int CRoutesEngine::IsItMe(const QString& path) const
{
    return m_pMRF && m_pMRF->GetFilePath().compare(path, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

int CRoutesEngine::AmIValid() const
{
    return m_pMRF && m_pMRF->IsOpen() ? 1 : 0;
}

QString CRoutesEngine::GetMRFPath() const
{
    return m_pMRF ? m_pMRF->GetFilePath() : QString();
}

// Returns with the lock held, even when the pointer is null, so the same thread must follow each
// call with ReleaseEdgesDB.
CEdgesBlokdbFile* CRoutesEngine::GetEdgesDB()
{
    m_EdgesLock.lock();
    return m_pEdges;
}

void CRoutesEngine::ReleaseEdgesDB()
{
    m_EdgesLock.unlock();
}

std::uint32_t CRoutesEngine::GetAreasCount() const
{
    return m_pAreas ? m_pAreas->GetCount() : 0;
}

// Several areas can belong to one map; a name is listed once, at the place of its first area.
QStringList CRoutesEngine::GetMapsList() const
{
    QStringList list;
    if (m_pAreas)
        for (CArea* a : m_pAreas->GetAreas())
            if (!list.contains(a->GetMapIName()))
                list.append(a->GetMapIName());
    return list;
}

// The lock covers only the lookup. The pointer is good until ComputeRoute removes that
// computation.
CEngineComputationData* CRoutesEngine::GetEngineComputationData(std::uint16_t computationID)
{
    std::lock_guard<std::recursive_mutex> hold(m_ComputationLock);
    auto it = m_Computations.find(computationID);
    return it == m_Computations.end() ? nullptr : it->second;
}

std::size_t CRoutesEngine::GetComputationsCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_ComputationLock);
    return m_Computations.size();
}

// Outside towns the category's speed is used as it is, in towns the given percentage of it: 90
// with 50 percent gives 45. The category must be a valid index into speeds, as it is not checked.
double CRoutesEngine::GetEdgeVelocity(std::uint32_t, std::uint32_t category, const std::uint32_t* speeds,
                                      int town, std::uint32_t townPercent)
{
    return speeds[category] * (town ? townPercent * 0.01 : 1.0);
}

std::uint16_t CRoutesEngine::StartupComputation(const char* startMap, POINT start, const char* targetMap,
                                                POINT target, const TSearchParameters& parameters,
                                                const std::vector<TForbiddenEdge>* forbidden)
{
    std::lock_guard<std::recursive_mutex> hold(m_ComputationLock);
    // Ids in use (after wrapping) are skipped, so that computations never share state.
    do {
        // 0 is skipped as well, because ComputeRoute reads it as no computation started.
        ++m_ComputationCounter;
    } while (m_ComputationCounter == 0 || m_Computations.count(m_ComputationCounter));
    const std::uint16_t id = m_ComputationCounter;
    m_Computations[id] = new CEngineComputationData(m_pAreas, id);
    m_pAreas->InitializeComputation(id, startMap, start, targetMap, target, parameters, forbidden);
    return id;
}

int CRoutesEngine::ComputeRoute(TOptimization mode, const std::int32_t* preferences,
                                const std::uint32_t* speeds, std::uint32_t townPercent,
                                std::int32_t ignoreTurnRestrictions, std::uint32_t townConsumption,
                                std::uint32_t motorwayConsumption, std::uint32_t outOfTownConsumption,
                                const char* startMap, POINT start, const char* targetMap, POINT target,
                                const std::vector<TForbiddenEdge>* forbidden, std::uint32_t* count,
                                TRouteDescription** description, const std::function<void()>& progress,
                                TRouteStatistics* statistics)
{
    if (!m_pAreas || !m_pSpeeds || !count || !description)
        return 0;
    std::vector<std::uint32_t> defaults;
    // Without speeds from the caller the default of each category applies. The vector lives until
    // the function returns, so the pointer outlasts the search.
    if (!speeds) {
        for (std::uint32_t i = 0; i < m_pSpeeds->GetSize(); ++i)
            defaults.push_back(m_pSpeeds->GetAt(i).m_DefaultSpeed);
        speeds = defaults.data();
    }
    TSearchParameters p;
    p.m_Mode = mode;
    p.m_Preferences = preferences;
    p.m_Speeds = speeds;
    p.m_SpeedsCount = m_pSpeeds->GetSize();
    p.m_TownPercent = townPercent;
    p.m_IgnoreTurnRestrictions = ignoreTurnRestrictions;
    p.m_TownConsumption = townConsumption;
    p.m_MotorwayConsumption = motorwayConsumption;
    p.m_OutOfTownConsumption = outOfTownConsumption;
    int result = 0;
    std::uint16_t id = 0;
    try {
        id = StartupComputation(startMap, start, targetMap, target, p, forbidden);
        CEngineComputationData* data = GetEngineComputationData(id);
        if (data) {
            // The search runs without the computation lock, so other threads can start and finish
            // their own routes meanwhile.
            result = data->RunSearch(startMap, start, targetMap, target, count, description, progress);
            // Statistics are taken before the clean-up below, while the area data that
            // GetLabelsTouched adds up still exists.
            if (statistics) {
                statistics->m_Cost = result ? data->GetResultCost() : 0xFFFFFFFF;
                statistics->m_LabelsTouched = data->GetLabelsTouched();
            }
        }
    } catch (...) {
        result = 0;
    }
    // Reached after success, failure and exceptions from the search alike. The description is not
    // part of the computation and stays with the caller.
    if (id) {
        std::lock_guard<std::recursive_mutex> hold(m_ComputationLock);
        m_pAreas->UninitializeComputation(id);
        auto it = m_Computations.find(id);
        if (it != m_Computations.end()) {
            delete it->second;
            m_Computations.erase(it);
        }
    }
    return result;
}

CRoutesManager::~CRoutesManager()
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    for (auto& e : m_Engines)
        delete e.second;
    m_Engines.clear();
}

// Returns the id of an engine already loaded from this path, with one more user, or loads a new
// one; 0 means failure. The lock is held during loading, so two callers cannot load the same
// network twice.
std::uint16_t CRoutesManager::InitializeEngine(const char* path, int preload)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    const QString name = QString::fromUtf8(path ? path : "");
    std::uint16_t highest = 0;
    for (auto& e : m_Engines) {
        highest = std::max(highest, e.first);
        if (e.second->IsItMe(name) && e.second->AddUser())
            return e.first;
    }
    if (highest == 0xFFFF)
        return 0;
    // Takes the number after the highest id in use: with 1 and 3 loaded the next is 4, and gaps
    // are not filled.
    const std::uint16_t id = std::uint16_t(highest + 1);
    CRoutesEngine* engine = new (std::nothrow) CRoutesEngine(id);
    if (!engine)
        return 0;
    if (!engine->InitializeEngine(name, preload)) {
        delete engine;
        return 0;
    }
    m_Engines[id] = engine;
    return id;
}

// Does not count a user, so the pointer is good only while the caller's own InitializeEngine has
// not been released.
CRoutesEngine* CRoutesManager::GetRoutingEngine(std::uint16_t id)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    auto it = m_Engines.find(id);
    return it == m_Engines.end() ? nullptr : it->second;
}

int CRoutesManager::ReleaseEngine(std::uint16_t id, int release)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    auto it = m_Engines.find(id);
    if (it == m_Engines.end())
        return 0;
    // With release zero the call only tells whether the id exists.
    if (!release)
        return 1;
    if (it->second->RemoveUser()) {
        delete it->second;
        m_Engines.erase(it);
    }
    return 1;
}

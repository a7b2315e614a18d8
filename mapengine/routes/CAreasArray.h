#pragma once
// The areas of one route network by their 16-bit code, loaded from the areas table ("abd").
// Owns its areas. An area whose record or block is damaged is skipped with a diagnostic; the
// other areas load.

#include "mapengine/routes/RoutesExport.h"
#include <QString>
#include <QStringList>

#include <cstdint>

#include "mapengine/routes/RoutesTypes.h"
#include <utility>
#include <vector>

class CArea;
class CAreaComputationData;
struct TForbiddenEdge;
struct TSearchParameters;

class CBlokdbFile;
class CMRFFile;
class CRoadsArray;
class CRoutesEngine;

class ROUTES_EXPORT CAreasArray {
public:
    // The engine's id labels the shared description buffer; the road classes name edge types.
    explicit CAreasArray(CRoutesEngine* engine = nullptr, std::uint16_t engineID = 0,
                         const CRoadsArray* roads = nullptr);
    virtual ~CAreasArray();
    CAreasArray(const CAreasArray&) = delete;
    CAreasArray& operator=(const CAreasArray&) = delete;

    // Loads every area of the table; 1 on success, 0 when the table cannot be opened or read
    // (the areas read so far are kept).
    virtual int ReadArray(const QString& path, CMRFFile* file, int preload);

    CArea* GetArea(std::uint16_t code) const;
    CRoutesEngine* GetEngine() const { return m_pEngine; }
    std::uint16_t GetEngineID() const { return m_EngineID; }
    const CRoadsArray* GetRoadsArray() const { return m_pRoads; }
    void SetRoadsArray(const CRoadsArray* roads) { m_pRoads = roads; }

    std::uint32_t GetCount() const { return m_Count; }
    std::uint32_t GetHashTableSize() const { return std::uint32_t(m_Buckets.size()); }
    // Every area, in the map's enumeration order.
    std::vector<CArea*> GetAreas() const;
    // Why areas of the last load were skipped, one text each.
    const QStringList& GetLoadDiagnostics() const { return m_Diagnostics; }

    // Route points (CAreaRoutePoints.cpp).
    void InitializeComputation(std::uint16_t computationID, const char* startMap, POINT start,
                               const char* targetMap, POINT target, const TSearchParameters& parameters,
                               const std::vector<TForbiddenEdge>* forbidden);
    void UninitializeComputation(std::uint16_t computationID);
    // External code of the nearest usable edge on the map; 0xFFFFFFFF none.
    std::uint32_t GetNearestEdge(const char* map, POINT point);
    // Snaps the point and records its edge as start (start non-zero) or target; null when none.
    CAreaComputationData* AddRoutePoint(std::uint16_t computationID, const char* map, POINT point, int start);

protected:
    // A new area from the table's current record, or null when the record is skipped.
    virtual CArea* ReadItemFromDB(CBlokdbFile& table, CMRFFile* file, int preload);

private:
    void RemoveAll();
    void SetAt(std::uint16_t code, CArea* area);
    void Skip(std::uint16_t code, const QString& name, const QString& reason);

    std::vector<std::vector<std::pair<std::uint16_t, CArea*>>> m_Buckets;
    std::uint32_t m_Count = 0;
    CRoutesEngine* m_pEngine;
    std::uint16_t m_EngineID;
    const CRoadsArray* m_pRoads;
    QStringList m_Diagnostics;
};

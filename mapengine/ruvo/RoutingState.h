#pragma once
// The routing state of one atlas: the route input (start, end, through points, forbidden
// sections) and the routes found so far, each under an id; the state lookup, the engine start and
// the postcode-point conversion of the current atlas.

#include "mapengine/routes/RoutesTypes.h"
#include "mapengine/routes/TRouteDescription.h"
#include "mapengine/ruvo/cartypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One waypoint as it is kept and stored (596 bytes, little-endian; texts Windows-1250).
struct RoutingWaypoint {
    std::int32_t m_Used = 0;
    char m_Name[256] = {};
    char m_Note[256] = {};
    char m_AtlasName[64] = {};
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_StopMinutes = 0;
    std::int32_t m_StopUsed = 0;

    QString Name() const;
    QString AtlasName() const;
};
static_assert(sizeof(RoutingWaypoint) == 596, "the stored waypoint record");

// The description records of a found route, with their point and edge arrays.
class RouteDescriptionArray {
public:
    RouteDescriptionArray() = default;
    RouteDescriptionArray(std::uint32_t count, TRouteDescription* records)
        : m_Count(count), m_pRecords(records)
    {
    }
    ~RouteDescriptionArray() { FreeRouteDescription(m_Count, m_pRecords); }
    RouteDescriptionArray(RouteDescriptionArray&& other) noexcept { swap(other); }
    RouteDescriptionArray& operator=(RouteDescriptionArray&& other) noexcept
    {
        RouteDescriptionArray(std::move(other)).swap(*this);
        return *this;
    }
    RouteDescriptionArray(const RouteDescriptionArray&) = delete;
    RouteDescriptionArray& operator=(const RouteDescriptionArray&) = delete;

    std::uint32_t Count() const { return m_Count; }
    TRouteDescription* Records() const { return m_pRecords; }
    const TRouteDescription& operator[](std::uint32_t i) const { return m_pRecords[i]; }

private:
    void swap(RouteDescriptionArray& other) noexcept
    {
        std::swap(m_Count, other.m_Count);
        std::swap(m_pRecords, other.m_pRecords);
    }
    std::uint32_t m_Count = 0;
    TRouteDescription* m_pRecords = nullptr;
};

struct RoutingFoundRoute {
    std::int32_t m_ID = 0;
    QString m_Name;
    QString m_StartName;
    QString m_EndName;
    std::vector<QString> m_ThroughNames;
    // The car as it was at the computation, with a speed table of its own.
    TCarType m_Car;
    std::uint32_t m_RoadClassesCount = 0;
    RouteDescriptionArray m_Description;
    // Totals, zero until computed.
    std::uint32_t m_Length = 0; // metres
    std::int32_t m_CompletedDays = 0;
    double m_LastDayTime = 0; // seconds
    double m_NetTime = 0;     // seconds
    double m_Fuel = 0;        // litres
    RECT m_Rect;
};

struct RoutingAtlasState {
    RoutingWaypoint m_Start;
    RoutingWaypoint m_End;
    std::vector<RoutingWaypoint> m_Through;
    std::vector<TForbiddenEdge> m_Forbidden;
    std::vector<std::unique_ptr<RoutingFoundRoute>> m_FoundRoutes;
    std::int32_t m_NextRouteNumber = 1;
    std::int32_t m_SelectedListIndex = -1;
    QString m_LayerName;
    // Set by every change of this atlas's route input or of a setting that changes the search;
    // cleared by a successful computation, whose id is kept.
    std::int32_t m_InputChanged = 1;
    std::int32_t m_LastComputedID = -1;

    // The first found route with the id, or null.
    RoutingFoundRoute* FindRoute(std::int32_t id) const;
    // The through waypoint of that number, or null.
    const RoutingWaypoint* Through(std::uint32_t index) const
    {
        return index < m_Through.size() ? &m_Through[index] : nullptr;
    }
    // Removes the route with the id; false when there is none.
    bool RemoveRoute(std::int32_t id);
};

// The state of the current atlas, made (with its layer probe) when it has none; the current
// atlas state afterwards. Null for an empty atlas name.
RoutingAtlasState* RoutingCurrentAtlasState();
// The state of the atlas, or null; makes nothing.
RoutingAtlasState* RoutingFindAtlasState(const QString& atlas);
// 1 when routing can be used for the current atlas (its engine started, the car types loaded).
int RoutingEngineStart();
// Converts a point from the British National Grid to the current atlas's internal coordinates in
// place; 1 converted, 0 unchanged.
int RoutingConvertPoint(POINT* point);

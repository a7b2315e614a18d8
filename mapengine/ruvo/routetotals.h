#pragma once
// The totals of a found route, computed as its description walks the route edge by edge:
// length, completed driving days, the time of the last driving day (with stops and breaks), net
// driving time (driving and junction delays) and fuel.

#include "mapengine/routes/MRFRecords.h"
#include "mapengine/routes/TRouteDescription.h"

#include <cstdint>

class CRoutesEngine;
struct RoutingAtlasState;
struct RoutingFoundRoute;
struct TRoutingSettings;

// The arithmetic of the totals and of the clock of the driving day, shared by the totals walk and
// the description, which writes its rows between the steps.
class CRouteTotalsCounter {
public:
    CRouteTotalsCounter(const TRoutingSettings& settings, RoutingFoundRoute* route);

    // Zeroes the totals; the clock at the day's start.
    void Start();
    // Seconds after midnight of the current driving day.
    double Clock() const { return m_Clock; }
    // A stop at a through waypoint: in the day's time, not in the driving time; the break
    // counting restarts.
    void AddStop(std::int32_t minutes);
    // Length, time and fuel of an edge; a ferry restarts the break counting.
    void AddEdge(std::uint32_t length, std::uint32_t flags, TJunctionDelay delay);
    // The clock has passed the end of the driving day.
    bool DayEnded() const;
    // One more completed day; the clock at the day's start.
    void StartNextDay();
    // The driving since the last break has become longer than the pause interval.
    bool BreakDue() const;
    // The break counting restarts; with "UseRoutePauseFor" the pause is added to the day.
    void TakeBreak();

private:
    double DayStart() const;
    double Speed(std::uint32_t flags) const;

    const TRoutingSettings& m_Settings;
    RoutingFoundRoute& m_Route;
    double m_Clock = 0;
    double m_LastBreak = 0; // whole seconds
};

// 1; 0 when there is no engine.
int RoutingComputeTotals(CRoutesEngine* engine, const TRoutingSettings& settings,
                         const RoutingAtlasState& state, RoutingFoundRoute* route);

// Metres of the part of an edge that a points record holds, scaled as the search scales the
// edge (stored length over shape length), truncated.
std::uint32_t RoutingEdgePartLength(CRoutesEngine* engine, const TRouteDescription& record);

#include "mapengine/ruvo/routetotals.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"

#include <cmath>

namespace {

constexpr std::uint32_t NoEdgeCode = 0xFFFFFFFF;
constexpr std::uint32_t FlagInTown = 0x4;
constexpr std::uint32_t FlagFerry = 0x100;
constexpr std::uint32_t FlagRailFerry = 0x200;
constexpr std::uint32_t FlagSpecial = 0x80000;
constexpr double FallbackSpeed = 10.0;

class TotalsWalk {
public:
    TotalsWalk(CRoutesEngine* engine, const TRoutingSettings& settings, const RoutingAtlasState& state,
               RoutingFoundRoute* route)
        : m_Engine(*engine), m_Settings(settings), m_State(state), m_Route(*route)
    {
    }

    void Run()
    {
        m_Route.m_Length = 0;
        m_Route.m_CompletedDays = 0;
        m_Route.m_LastDayTime = 0;
        m_Route.m_NetTime = 0;
        m_Route.m_Fuel = 0;
        m_Clock = DayStart();
        m_LastBreak = std::trunc(m_Clock);
        std::uint32_t leg = 0;
        for (std::uint32_t i = 0; i < m_Route.m_Description.Count(); ++i) {
            const TRouteDescription& r = m_Route.m_Description[i];
            if (r.m_Leg != leg) {
                leg = r.m_Leg;
                ThroughWaypoint(leg - 1);
            }
            if (r.m_IsPoints) {
                if (r.m_ECode == NoEdgeCode)
                    continue;
                TEdgeFlags flags;
                TJunctionDelay delay = 0;
                m_Engine.GetConnectionInfo(m_From, r.m_ECode, nullptr, nullptr, &flags, nullptr, nullptr,
                                           &delay, nullptr, nullptr);
                // A part of an edge, scaled as the search scales the edge.
                const auto points = static_cast<const POINT*>(r.m_pData);
                const double metres = m_Engine.GetEdgePartLength(r.m_ECode, r.m_Count, points);
                AddEdge(r.m_ECode, std::uint32_t(metres), flags.m_Value, delay);
            } else {
                const auto codes = static_cast<const std::uint32_t*>(r.m_pData);
                for (std::uint32_t j = 0; j < r.m_Count; ++j) {
                    std::uint32_t length = 0;
                    TEdgeFlags flags;
                    TJunctionDelay delay = 0;
                    m_Engine.GetConnectionInfo(m_From, codes[j], nullptr, &length, &flags, nullptr, nullptr,
                                               &delay, nullptr, nullptr);
                    AddEdge(codes[j], length, flags.m_Value, delay);
                }
            }
        }
    }

private:
    double DayStart() const
    {
        return m_Settings.m_UseRouteStartTime == 1 ? m_Settings.m_RouteStartTime * 60.0 : 0.0;
    }

    // A stop at the through waypoint counts in the day's time, not in the driving time.
    void ThroughWaypoint(std::uint32_t index)
    {
        if (index >= m_State.m_Through.size())
            return;
        const RoutingWaypoint& w = m_State.m_Through[index];
        if (w.m_StopUsed && w.m_StopMinutes != 0) {
            m_Route.m_LastDayTime += w.m_StopMinutes * 60.0;
            m_Clock += w.m_StopMinutes * 60.0;
            m_LastBreak = std::trunc(m_Clock);
        }
    }

    double Speed(std::uint32_t flags) const
    {
        const std::uint32_t category = (flags >> 20) & 0x3F;
        const std::vector<std::uint32_t>& speeds = m_Route.m_Car.m_Speeds;
        const double v =
            category < speeds.size() && speeds[category] ? double(speeds[category]) : FallbackSpeed;
        return (flags & FlagInTown) ? v * m_Settings.TownPercent() / 100.0 : v;
    }

    void AddEdge(std::uint32_t ecode, std::uint32_t length, std::uint32_t flags, TJunctionDelay delay)
    {
        m_Route.m_Length += length;
        const bool special = flags & FlagSpecial;
        const bool town = flags & FlagInTown;
        const double v = Speed(flags);
        const double t = special ? double(flags >> 20) + delay : length * 0.001 / v * 3600.0 + delay;
        m_Route.m_LastDayTime += t;
        m_Route.m_NetTime += t;
        m_Clock += t;
        const TCarType& car = m_Route.m_Car;
        const std::int32_t c = town                 ? car.m_TownConsumption
                               : special || v < 110 ? car.m_OutOfTownConsumption
                                                    : car.m_MotorwayConsumption;
        m_Route.m_Fuel += c * 0.001 * length * 0.00001;
        if (flags & (FlagFerry | FlagRailFerry))
            m_LastBreak = std::trunc(m_Clock);
        m_From = ecode;

        const double dayEnd = m_Settings.m_UseRouteEndTime == 1 ? m_Settings.m_RouteEndTime * 60.0 : 86400.0;
        if (m_Clock > dayEnd) {
            ++m_Route.m_CompletedDays;
            m_Route.m_LastDayTime = 0;
            m_Clock = DayStart();
            m_LastBreak = m_Clock;
        } else if (m_Settings.m_UseRoutePauseAfter == 1 &&
                   m_Clock - m_LastBreak > m_Settings.m_RoutePauseAfter * 60.0) {
            m_LastBreak = std::trunc(m_Clock);
            if (m_Settings.m_UseRoutePauseFor == 1) {
                m_Route.m_LastDayTime += m_Settings.m_RoutePauseFor * 60.0;
                m_Clock += m_Settings.m_RoutePauseFor * 60.0;
            }
            m_LastBreak = std::trunc(m_Clock);
        }
    }

    CRoutesEngine& m_Engine;
    const TRoutingSettings& m_Settings;
    const RoutingAtlasState& m_State;
    RoutingFoundRoute& m_Route;
    double m_Clock = 0;
    double m_LastBreak = 0; // whole seconds
    std::uint32_t m_From = NoEdgeCode;
};

} // namespace

int RoutingComputeTotals(CRoutesEngine* engine, const TRoutingSettings& settings,
                         const RoutingAtlasState& state, RoutingFoundRoute* route)
{
    if (!engine || !route)
        return 0;
    TotalsWalk(engine, settings, state, route).Run();
    return 1;
}

/*
 * Adds up length, times and fuel of a found route while simulating the clock of each driving day.
 * The walk takes the description records in order, asks the engine for the data of each edge and
 * passes them to the counter, then lets the clock decide on a new day or a break. The counter adds
 * straight into the route's fields, so Start has to come before any other step. A break is
 * measured from m_LastBreak, which moves up to the clock at each restart.
 */
#include "mapengine/ruvo/routetotals.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"

#include <cmath>

namespace {

// Stands for "no edge": the predecessor of the route's first edge, and the code of points records
// that the walk skips.
constexpr std::uint32_t NoEdgeCode = 0xFFFFFFFF;
constexpr std::uint32_t FlagInTown = 0x4;
constexpr std::uint32_t FlagFerry = 0x100;
constexpr std::uint32_t FlagRailFerry = 0x200;
constexpr std::uint32_t FlagSpecial = 0x80000;
// In km/h, for a category the car has no speed for, or a speed of zero; it also keeps the division
// in AddEdge away from zero.
constexpr double FallbackSpeed = 10.0;

} // namespace

// Both objects are kept by reference and must outlive the counter; the route must not be null.
CRouteTotalsCounter::CRouteTotalsCounter(const TRoutingSettings& settings, RoutingFoundRoute* route)
    : m_Settings(settings), m_Route(*route)
{
}

void CRouteTotalsCounter::Start()
{
    m_Route.m_Length = 0;
    m_Route.m_CompletedDays = 0;
    m_Route.m_LastDayTime = 0;
    m_Route.m_NetTime = 0;
    m_Route.m_Fuel = 0;
    m_Clock = DayStart();
    m_LastBreak = std::trunc(m_Clock);
}

double CRouteTotalsCounter::DayStart() const
{
    // The setting is in minutes after midnight: 480 gives 28800 seconds.
    return m_Settings.m_UseRouteStartTime == 1 ? m_Settings.m_RouteStartTime * 60.0 : 0.0;
}

void CRouteTotalsCounter::AddStop(std::int32_t minutes)
{
    m_Route.m_LastDayTime += minutes * 60.0;
    m_Clock += minutes * 60.0;
    m_LastBreak = std::trunc(m_Clock);
}

double CRouteTotalsCounter::Speed(std::uint32_t flags) const
{
    // Six bits from bit 20 up index the car's speed table. Flags 0x00300004 give category 3 in
    // town; with a speed of 50 and a town percentage of 80 the result is 40 km/h.
    const std::uint32_t category = (flags >> 20) & 0x3F;
    const std::vector<std::uint32_t>& speeds = m_Route.m_Car.m_Speeds;
    const double v = category < speeds.size() && speeds[category] ? double(speeds[category]) : FallbackSpeed;
    return (flags & FlagInTown) ? v * m_Settings.TownPercent() / 100.0 : v;
}

void CRouteTotalsCounter::AddEdge(std::uint32_t length, std::uint32_t flags, TJunctionDelay delay)
{
    m_Route.m_Length += length;
    const bool special = flags & FlagSpecial;
    const bool town = flags & FlagInTown;
    const double v = Speed(flags);
    // A special edge carries its duration in seconds in the bits from 20 up, so the speed plays no
    // part. For others metres and km/h become seconds: 500 m at 50 km/h take 36, plus the delay.
    const double t = special ? double(flags >> 20) + delay : length * 0.001 / v * 3600.0 + delay;
    m_Route.m_LastDayTime += t;
    m_Route.m_NetTime += t;
    m_Clock += t;
    const TCarType& car = m_Route.m_Car;
    // The town flag wins over everything else; outside town the speed of this car decides, with
    // the motorway figure from 110 km/h up.
    const std::int32_t c = town                 ? car.m_TownConsumption
                           : special || v < 110 ? car.m_OutOfTownConsumption
                                                : car.m_MotorwayConsumption;
    // Consumption is in thousandths of a litre per 100 km: 7500 over 100000 m gives 7.5 litres.
    m_Route.m_Fuel += c * 0.001 * length * 0.00001;
    // Must follow the clock update, so that the next break is counted from the end of the
    // crossing.
    if (flags & (FlagFerry | FlagRailFerry))
        m_LastBreak = std::trunc(m_Clock);
}

bool CRouteTotalsCounter::DayEnded() const
{
    // Without an end time the day ends at midnight. The comparison is strict: a clock exactly on
    // the limit still belongs to the day.
    return m_Clock > (m_Settings.m_UseRouteEndTime == 1 ? m_Settings.m_RouteEndTime * 60.0 : 86400.0);
}

void CRouteTotalsCounter::StartNextDay()
{
    ++m_Route.m_CompletedDays;
    // Only the day's time starts again; length, net time and fuel run on over the whole route.
    m_Route.m_LastDayTime = 0;
    m_Clock = DayStart();
    m_LastBreak = std::trunc(m_Clock);
}

bool CRouteTotalsCounter::BreakDue() const
{
    return m_Settings.m_UseRoutePauseAfter == 1 &&
           m_Clock - m_LastBreak > m_Settings.m_RoutePauseAfter * 60.0;
}

void CRouteTotalsCounter::TakeBreak()
{
    // Without a pause length only the counting restarts, which keeps the break from falling due
    // again after the very next edge.
    if (m_Settings.m_UseRoutePauseFor == 1) {
        m_Route.m_LastDayTime += m_Settings.m_RoutePauseFor * 60.0;
        m_Clock += m_Settings.m_RoutePauseFor * 60.0;
    }
    m_LastBreak = std::trunc(m_Clock);
}

int RoutingComputeTotals(CRoutesEngine* engine, const TRoutingSettings& settings,
                         const RoutingAtlasState& state, RoutingFoundRoute* route)
{
    if (!engine || !route)
        return 0;
    CRouteTotalsCounter counter(settings, route);
    counter.Start();
    std::uint32_t from = NoEdgeCode;
    auto addEdge = [&](std::uint32_t ecode, std::uint32_t length, std::uint32_t flags, TJunctionDelay delay) {
        counter.AddEdge(length, flags, delay);
        from = ecode;
        // The end of the day goes first: a new day restarts the break counting itself, so no break
        // is added on top.
        if (counter.DayEnded())
            counter.StartNextDay();
        else if (counter.BreakDue())
            counter.TakeBreak();
    };
    std::uint32_t leg = 0;
    for (std::uint32_t i = 0; i < route->m_Description.Count(); ++i) {
        const TRouteDescription& r = route->m_Description[i];
        if (r.m_Leg != leg) {
            leg = r.m_Leg;
            // Entering leg 1 means through point 0 has been reached; its stop is added before the
            // first edge of the new leg.
            if (const RoutingWaypoint* w = state.Through(leg - 1);
                w && w->m_StopUsed && w->m_StopMinutes != 0)
                counter.AddStop(w->m_StopMinutes);
        }
        if (r.m_IsPoints) {
            // Leaves the previous edge as it was, so the next junction delay is still asked for
            // from the last real edge.
            if (r.m_ECode == NoEdgeCode)
                continue;
            TEdgeFlags flags;
            TJunctionDelay delay = 0;
            engine->GetConnectionInfo(from, r.m_ECode, nullptr, nullptr, &flags, nullptr, nullptr, &delay,
                                      nullptr, nullptr);
            // Only a part of the edge is driven, so its length comes from the record's points, not
            // from the engine's edge data.
            addEdge(r.m_ECode, RoutingEdgePartLength(engine, r), flags.m_Value, delay);
        } else {
            // Otherwise the record's data is an array of m_Count codes of whole edges.
            const auto codes = static_cast<const std::uint32_t*>(r.m_pData);
            for (std::uint32_t j = 0; j < r.m_Count; ++j) {
                std::uint32_t length = 0;
                TEdgeFlags flags;
                TJunctionDelay delay = 0;
                engine->GetConnectionInfo(from, codes[j], nullptr, &length, &flags, nullptr, nullptr, &delay,
                                          nullptr, nullptr);
                addEdge(codes[j], length, flags.m_Value, delay);
            }
        }
    }
    return 1;
}

// Only for points records: there m_Count is the number of POINTs in m_pData, whereas in other
// records it counts edge codes.
std::uint32_t RoutingEdgePartLength(CRoutesEngine* engine, const TRouteDescription& record)
{
    // A part of an edge, scaled as the search scales the edge.
    return std::uint32_t(
        engine->GetEdgePartLength(record.m_ECode, record.m_Count, static_cast<const POINT*>(record.m_pData)));
}

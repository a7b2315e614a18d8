// Totals of found routes: length, driving days, the time of the last day, net driving time, fuel.

#include "RuvoTestSupport.h"

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"

#include <cmath>

using namespace ruvotest;

namespace {

// Three edges of 1000 m along y = 0 in one area, the second with the extra flags and speed
// category; speed category 0 defaults to 36 km/h, so each ordinary edge takes 100 s.
QString lineNetwork(const QString& name, int middleFlags, int middleSpeed = 0, bool middleInTown = false)
{
    const QByteArray json = QByteArray(R"({"roads": [{"code": 0, "name": "Silnice"}],
 "speeds": [{"code": 0, "name": "V", "defaultspeed": 36}],
 "areas": [{"code": 1, "name": "A", "mapiname": "CZ", "edges": [
  {"code": 1, "shape": [[0, 0], [1000, 0]], "links": [{"at": "end", "to": 2, "enter": "start"}]},
  {"code": 2, "flags": )") + QByteArray::number(middleFlags) +
                            R"(, "speed": )" + QByteArray::number(middleSpeed) + R"(, "city": )" +
                            (middleInTown ? "true" : "false") + R"(, "shape": [[1000, 0], [2000, 0]],
   "links": [{"at": "end", "to": 3, "enter": "start"}, {"at": "start", "to": 1, "enter": "end"}]},
  {"code": 3, "shape": [[2000, 0], [3000, 0]], "links": [{"at": "start", "to": 2, "enter": "end"}]}]}]})";
    return buildNetwork(name, json);
}

struct Totals {
    std::uint32_t length;
    std::int32_t days;
    double lastDay;
    double net;
    double fuel;
};

class RouteTotals : public RuvoTest {
protected:
    // Computes start (0, 0) to end (3000, 0) on the atlas with the car "T" (36 km/h).
    Totals compute(const QString& atlas, const QString& mrf, int throughStopMinutes = -1)
    {
        registerAtlas(atlas, mrf);
        setCurrentCar("T");
        writeCar("1", "T", {{"V", 36}}, 20000, 5000, 10000);
        const QByteArray a = atlas.toLatin1();
        RoutingAddWaypoint(m_Map.handle(), a, 0, 0, 0, nullptr);
        if (throughStopMinutes >= 0) {
            RoutingAddWaypoint(m_Map.handle(), a, 1, 1500, 0, nullptr);
            RoutingWaypoint& via = RoutingFindAtlasState(atlas)->m_Through[0];
            via.m_StopUsed = 1;
            via.m_StopMinutes = throughStopMinutes;
        }
        RoutingAddWaypoint(m_Map.handle(), a, 2, 3000, 0, nullptr);
        const std::int32_t id = RoutingComputeRoute(m_Map.handle(), a);
        EXPECT_EQ(id, 1);
        const RoutingFoundRoute* r = RoutingFindAtlasState(atlas)->FindRoute(id);
        if (!r)
            return {};
        const Totals t{r->m_Length, r->m_CompletedDays, r->m_LastDayTime, r->m_NetTime, r->m_Fuel};
        RoutingExitInstance();
        return t;
    }
};

} // namespace

TEST_F(RouteTotals, DaysBreaksFerriesAndStops)
{
    struct Row {
        const char* what;
        std::map<QString, std::uint32_t> settings;
        int middleFlags;
        int stop;
        std::int32_t days;
        double lastDay;
    };
    const Row rows[] = {
        // From 17:58 the second edge passes 18:00: the day ends there and the next starts at 17:58.
        {"end of day", {{"RouteStartTime", 1078}, {"RouteEndTime", 1080}}, 0, -1, 1, 100},
        {"no end time: the day ends after midnight only",
         {{"RouteStartTime", 1078}, {"UseRouteEndTime", 0}},
         0,
         -1,
         0,
         300},
        // More than 2 min of driving after the second edge: a break of 15 min.
        {"break",
         {{"UseRouteStartTime", 0},
          {"UseRoutePauseAfter", 1},
          {"RoutePauseAfter", 2},
          {"UseRoutePauseFor", 1}},
         0,
         -1,
         0,
         1200},
        {"break without a length",
         {{"UseRouteStartTime", 0}, {"UseRoutePauseAfter", 1}, {"RoutePauseAfter", 2}},
         0,
         -1,
         0,
         300},
        // The ferry restarts the counting: no break.
        {"ferry",
         {{"UseRouteStartTime", 0},
          {"UseRoutePauseAfter", 1},
          {"RoutePauseAfter", 2},
          {"UseRoutePauseFor", 1}},
         0x100,
         -1,
         0,
         300},
        {"rail ferry",
         {{"UseRouteStartTime", 0},
          {"UseRoutePauseAfter", 1},
          {"RoutePauseAfter", 2},
          {"UseRoutePauseFor", 1}},
         0x200,
         -1,
         0,
         300},
        // A stop of 5 min at a through point counts in the day, not in the driving.
        {"stop", {{"UseRouteStartTime", 0}}, 0, 5, 0, 600},
    };
    for (const Row& row : rows) {
        for (const auto& [name, value] : row.settings)
            writeSetting(name, value);
        const QString atlas = QStringLiteral("CZ");
        const Totals t = compute(
            atlas, lineNetwork(QStringLiteral("line%1").arg(row.middleFlags), row.middleFlags), row.stop);
        EXPECT_EQ(t.length, 3000u) << row.what;
        EXPECT_EQ(t.days, row.days) << row.what;
        EXPECT_NEAR(t.lastDay, row.lastDay, 1e-6) << row.what;
        EXPECT_NEAR(t.net, 300, 1e-6) << row.what;
        // Settings of one row do not reach the next.
        vx::registry::deleteKey(vx::registry::Root::CurrentUser, "Software\\Lomaxa\\Routing\\2.0\\Settings");
    }
}

TEST_F(RouteTotals, TownSpeedsCategoriesBeyondTheTableAndFuel)
{
    struct Row {
        const char* what;
        std::int32_t slowDown;
        int middleSpeed;
        bool town;
        double net;
        double fuel;
    };
    const Row rows[] = {
        // 36 km/h everywhere; 10 l/100 km elsewhere.
        {"plain", 50, 0, false, 300, 0.3},
        // In town at 50 %: 200 s; the town consumption of 20 l/100 km.
        {"town", 50, 0, true, 400, 0.4},
        // Below 10 % counts as 10 %, above 100 % as 100 %.
        {"town at 5 %", 5, 0, true, 1200, 0.4},
        {"town at 150 %", 150, 0, true, 300, 0.4},
        // A category the table does not have: 10 km/h.
        {"category beyond the table", 50, 5, false, 560, 0.3},
    };
    for (const Row& row : rows) {
        writeSetting("SlowDownInCityTo", std::uint32_t(row.slowDown));
        const QString name = QStringLiteral("speed%1-%2").arg(row.middleSpeed).arg(row.town);
        const Totals t = compute(QStringLiteral("CZ"), lineNetwork(name, 0, row.middleSpeed, row.town));
        EXPECT_EQ(t.length, 3000u) << row.what;
        EXPECT_NEAR(t.net, row.net, 1e-6) << row.what;
        EXPECT_NEAR(t.fuel, row.fuel, 1e-9) << row.what;
    }
}

TEST_F(RouteTotals, PartsOfEdgesAreScaledAsTheSearchScalesThem)
{
    // The first edge is stored as 200 m over a shape of 100 map units.
    const QString mrf = buildNetwork("scaled", R"({"roads": [{"code": 0, "name": "Silnice"}],
 "speeds": [{"code": 0, "name": "V", "defaultspeed": 36}],
 "areas": [{"code": 1, "name": "A", "mapiname": "CZ", "edges": [
  {"code": 100, "length": 200, "shape": [[0, 0], [100, 0]], "links": [{"at": "end", "to": 200, "enter": "start"}]},
  {"code": 200, "shape": [[100, 0], [100, 50]], "links": [{"at": "start", "to": 100, "enter": "end"}]}]}]})");
    registerAtlas("CZ", mrf);
    RoutingAddWaypoint(m_Map.handle(), "CZ", 0, 50, 3, nullptr);
    RoutingAddWaypoint(m_Map.handle(), "CZ", 2, 104, 40, nullptr);
    ASSERT_EQ(RoutingComputeRoute(m_Map.handle(), "CZ"), 1);
    EXPECT_EQ(RoutingGetRouteLength("CZ", 1), 140u); // 50 units x 2 + 40
    EXPECT_EQ(RoutingGetRouteTime("CZ", 1), 14);
}

// Texts of the distribution window's info tips and statistics, without widgets.

#include "common/TestSupport.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planmap/infotips.h"
#include "vexmain/shell/TSetingManager.h"

#include <gtest/gtest.h>

#include <map>

using namespace vx::planning;

namespace {

// Turns a time of day into the fraction of a day that timeod and timedo hold: Clock(8, 0) is 480 /
// 1440, a third of a day.
double Clock(int h, int m)
{
    return (h * 60.0 + m) / 1440.0;
}

// The lookup from restriction code to name that RouteTipText is given. It knows 3 and 7 only; code
// 5 in the cases below gets an empty name, which still brings its separator into the line.
QString Names(int code)
{
    static const std::map<int, QString> names = {{3, "Chlazení"}, {7, "Hydraulické čelo"}};
    const auto it = names.find(code);
    return it == names.end() ? QString() : it->second;
}

// One row of input and expected text. Capacity and load are in grams while the tip shows
// kilograms, so 3500000 reads as 3500 kg.
struct RouteCase {
    const char* what;
    int capacity, load;
    const char* driver;
    QList<int> codes;
    const char* expected;
};

TEST(RouteTip, LinesFollowTheRouteAndTheSwitches)
{
    // The last line depends on load against capacity. 3600500 - 3500000 leaves 100500 g, shown as
    // 100 kg of overload; an equal load still counts as free capacity, 0 kg; 3500000 - 1999 leaves
    // 3498001 g, shown as 3498 kg. An empty driver drops the driver's line altogether.
    const RouteCase cases[] = {
        {"overloaded",
         3500000,
         3600500,
         "JN",
         {},
         "Název trasy: Trasa 2\nŘidič: JN\nVozidlo: 1B2 3456 Avia, 3500 kg\nPočet zastávek: 2\n"
         "Vypočtená vzdálenost: 84 km\nPřetížení vozidla: 100 kg"},
        {"exactly full, no driver",
         3500000,
         3500000,
         "",
         {},
         "Název trasy: Trasa 2\nVozidlo: 1B2 3456 Avia, 3500 kg\nPočet zastávek: 2\n"
         "Vypočtená vzdálenost: 84 km\nNevykrytá nosnost: 0 kg"},
        {"free capacity cut to whole kg, codes in the route's order",
         3500000,
         1999,
         "",
         {7, 3, 5},
         "Název trasy: Trasa 2\nVozidlo: 1B2 3456 Avia, 3500 kg\nPočet zastávek: 2\n"
         "Vypočtená vzdálenost: 84 km\nNevykrytá nosnost: 3498 kg\nOmezení: Hydraulické čelo, Chlazení, "},
    };
    for (const RouteCase& c : cases) {
        TRoute route;
        TRouteStop a, b;
        a.id = 1;
        b.id = 2;
        route.stops->Append(&a, "1");
        route.stops->Append(&b, "2");
        route.name = "Trasa 2";
        route.car = "1B2 3456 Avia";
        route.driver = QString::fromUtf8(c.driver);
        route.carg = c.capacity;
        route.g = c.load;
        // One metre short of 85 km: the expected 84 km shows that the length is cut and not
        // rounded.
        route.m = 84999;
        // The codes sit in an array of which only the first codecount entries count, so each store
        // moves the count on as well.
        for (int code : c.codes)
            route.codes[std::size_t(route.codecount++)] = code;
        EXPECT_EQ(RouteTipText(route, TInfoTipSwitches{}, Names), QString::fromUtf8(c.expected)) << c.what;
    }

    // With every route switch off, a route that has a name and a code must still give an empty
    // text.
    TRoute route;
    route.name = "Trasa";
    route.codes[0] = 3;
    route.codecount = 1;
    TInfoTipSwitches off;
    off.RouteName = off.Driver = off.Vehicle = off.StopCount = off.Length = off.Capacity = off.Restrictions =
        false;
    EXPECT_EQ(RouteTipText(route, off, Names), "");
    // one switch left: its line alone, with no break before it
    off.Restrictions = true;
    EXPECT_EQ(RouteTipText(route, off, Names), "Omezení: Chlazení");
}

// One request and its tip. The position is held as text, as in the stop itself, so an empty
// coordinate can be told from "0"; expected may hold %1 where the missing position message
// belongs.
struct RequestCase {
    const char* what;
    const char* x;
    const char* y;
    const char* number;
    double amount;
    int paid;
    bool lines;
    const char* expected;
};

TEST(RequestTip, LinesFollowTheRequestAndTheSwitches)
{
    const QString missing = "Požadavek nemá určenou polohu!\nPolohu určíte příkazem 'Změna obce' nebo 'Změna "
                            "pohlohy na mapě'.";
    // A position counts as missing when both coordinates are zero or empty: "0" with "0" and "0"
    // with "" bring the message, "0" with "5" does not. Payment kind 1 changes the label of the
    // amount, and amounts are written with a decimal comma.
    const RequestCase cases[] = {
        {"placed, no number, nothing to pay", "1000", "2000", "", 0, 0, false, "Částka k úhradě: 0 Kč"},
        {"both zero", "0", "0", "", 0, 0, false, "Částka k úhradě: 0 Kč\n%1"},
        {"empty y", "0", "", "", 0, 0, false, "Částka k úhradě: 0 Kč\n%1"},
        {"zero and five is a position", "0", "5", "", 0, 0, false, "Částka k úhradě: 0 Kč"},
        {"number, paid by transfer", "1", "2", "FV-17", 1250.5, 1, false,
         "Číslo dokladu: FV-17\nPlaceno převodem: 1250,5 Kč"},
        {"goods lines", "1", "2", "", 12, 0, true,
         "Částka k úhradě: 12 Kč\nPoložky:\n   Chléb   4\n   Rohlíky   2,5"},
    };
    for (const RequestCase& c : cases) {
        TRouteStop r;
        r.idx = c.x;
        r.idy = c.y;
        r.cislo = c.number;
        r.kccelkem = c.amount;
        r.zplatby = c.paid;
        TPolozkaDokladu bread, rolls;
        bread.id = 1;
        bread.text1 = "Chléb";
        bread.mn = 4;
        rolls.id = 2;
        rolls.text1 = "Rohlíky";
        rolls.mn = 2.5f;
        r.lines->Append(&bread, "1");
        r.lines->Append(&rolls, "2");
        TInfoTipSwitches on;
        // The goods lines are off by default, so each case sets this switch itself. Both lines are
        // in every request, and the cases without the switch show that they stay out of the text.
        on.GoodsLines = c.lines;
        EXPECT_EQ(RequestTipText(r, on), QString::fromUtf8(c.expected).arg(missing)) << c.what;
    }
    TRouteStop r;
    TInfoTipSwitches off;
    off.DocumentNumber = off.Amount = off.Position = false;
    off.GoodsLines = true;
    // the goods heading stands alone for a request without lines
    EXPECT_EQ(RequestTipText(r, off), "Položky:");
}

// Both ends of the window belong to it: 08:00 and 10:00 add nothing, 07:45 and 10:01 add the line.
// The planned time comes as text; an hour of one digit is accepted, and a text that is no time of
// day adds nothing.
TEST(StopTip, TheWindowLineOnlyForAPlannedTimeOutsideTheWindow)
{
    TRouteStop s;
    s.idx = "1";
    s.idy = "2";
    s.timeod = Clock(8, 0);
    s.timedo = Clock(10, 0);
    const QString request = "Částka k úhradě: 0 Kč";
    const QString window = "\nPožadavek má být obsloužen mezi 08:00 - 10:00.\nPředpokládaný čas je %1.";
    EXPECT_EQ(StopTipText(s, {}, "07:45"), request + window.arg("07:45"));
    EXPECT_EQ(StopTipText(s, {}, "10:01"), request + window.arg("10:01"));
    for (const char* inside : {"08:00", "10:00", "9:30"})
        EXPECT_EQ(StopTipText(s, {}, inside), request) << inside;
    for (const char* noTime : {"", "zítra", "25:00", "7,45"})
        EXPECT_EQ(StopTipText(s, {}, noTime), request) << noTime;
    // all request lines off: the window line has no break before it
    TInfoTipSwitches off;
    off.DocumentNumber = off.Amount = off.Position = false;
    // The expected window text begins with the line break that parts it from the request lines;
    // mid(1) takes that one character off.
    EXPECT_EQ(StopTipText(s, off, "07:45"), window.arg("07:45").mid(1));
}

TEST(InfoTipSwitches, MissingValuesAreOnExceptTheGoodsLines)
{
    // Must stand before the first read, because the first expectations count on no switch being
    // stored yet.
    vx::test::ScopedSettingsFolder folder;
    TInfoTipSwitches s = ReadInfoTipSwitches();
    EXPECT_TRUE(s.RouteName && s.Driver && s.Vehicle && s.StopCount && s.Length && s.Capacity &&
                s.Restrictions && s.DocumentNumber && s.Amount && s.Position);
    EXPECT_FALSE(s.GoodsLines);
    {
        // Second argument 0 selects the user's values, 1 further down the machine's. NazRi is read
        // back as Driver, KcRS as Amount, PolRS as GoodsLines and XYRS as Position. The 2 shows
        // that a value other than 0 and 1 also counts as on.
        TSetingManager settings("\\ProgramSeting", 0);
        settings.WriteBool("NazRi", 0);
        settings.WriteBool("KcRS", 0);
        settings.WriteBool("PolRS", 1);
        settings.WriteBool("XYRS", 2);
    }
    s = ReadInfoTipSwitches();
    EXPECT_FALSE(s.Driver);
    EXPECT_FALSE(s.Amount);
    EXPECT_TRUE(s.GoodsLines);
    EXPECT_TRUE(s.Position);
    EXPECT_TRUE(s.RouteName);
    // the local machine's values are not the user's
    {
        TSetingManager machine("\\ProgramSeting", 1);
        machine.WriteBool("NazTr", 0);
    }
    EXPECT_TRUE(ReadInfoTipSwitches().RouteName);
}

TEST(DistributionStatistics, CountsWeightsAndLengths)
{
    // Without routes the average must come out as "0" too, so the division by the number of routes
    // has to be avoided.
    TDistribution empty;
    TDistributionStatistics none = DistributionStatistics(empty);
    for (const QString* v : {&none.RequestsTotal, &none.RequestsTotalKg, &none.Unassigned, &none.UnassignedKg,
                             &none.Assigned, &none.AssignedKg, &none.Routes, &none.RoutesKg, &none.Length,
                             &none.AverageLength, &none.Shortest, &none.Longest})
        EXPECT_EQ(*v, "0");

    TDistribution d;
    // Requests put straight into Requests count as unassigned. The two below weigh 12500 + 1999 =
    // 14499 g.
    const auto request = [&](int grams) {
        TRouteStop* r = d.CreateStop();
        r->g = grams;
        d.Requests.Append(r, QString::number(r->id));
    };
    request(12500);
    request(1999);
    // The weight is set on the route and its stops get none, so the assigned kilograms expected
    // below can only come from the routes' own sums.
    const auto route = [&](int grams, int metres, int stops) {
        TRoute* r = d.CreateRoute();
        r->g = grams;
        r->m = metres;
        for (int i = 0; i < stops; ++i) {
            TRouteStop* s = d.CreateStop();
            r->stops->Append(s, QString::number(s->id));
        }
        d.Routes.Append(r, QString::number(r->id));
    };
    route(700500, 84250, 5);
    route(1200, 1500, 1);
    // A route without stops or load still counts as a route: it adds 30 km to the length and one
    // to the divisor of the average.
    route(0, 30000, 0);
    const TDistributionStatistics s = DistributionStatistics(d);
    EXPECT_EQ(s.Unassigned, "2");
    EXPECT_EQ(s.UnassignedKg, "14"); // 14,499 kg cut
    EXPECT_EQ(s.Routes, "3");
    EXPECT_EQ(s.RoutesKg, "701,7");
    EXPECT_EQ(s.AssignedKg, "701,7");
    // 14 whole kg unassigned plus 701 before the comma of the assigned text
    EXPECT_EQ(s.RequestsTotalKg, "715");
    EXPECT_EQ(s.Length, "115,75");
    EXPECT_EQ(s.Shortest, "1,5");
    EXPECT_EQ(s.Longest, "84,25");
    EXPECT_EQ(s.AverageLength, "38"); // 115 km / 3 routes
    // Stops on routes, 5 + 1 + 0; with the two unassigned requests they make the total of 8.
    EXPECT_EQ(s.Assigned, "6");
    EXPECT_EQ(s.RequestsTotal, "8");
}

} // namespace

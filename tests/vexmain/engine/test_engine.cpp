// The route-construction engine: scenarios of requests, vehicles and settings run through the
// engine tool's plan with the fake map control, and its steps on prepared routes.

#include "common/FakeKartovi.h"
#include "common/TestSupport.h"
#include "tools/vexengine/engineplan.h"
#include "vexmain/engine/TEngine.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using vx::engine::timeOfDay;
using vx::vexengine::EnginePlan;
using vx::vexengine::Mode;

// The only town stands at the origin, so the first leg of a route from it is simply the stop's
// distance from 0, 0. A setting refers to a town by name, two spaces, then district and postcode
// in brackets. FromDepot starts with a comma because it is spliced into an array that is already
// open.
const char* Depot = R"j([{"Nazev": "Depo", "Okres": "Praha", "PSC": "10000", "X": "0", "Y": "0"}])j";
const char* FromDepot = R"j(, {"name": "MistoOdjezdu", "value": "Depo  (Praha) (10000)"},
                             {"name": "MistoOdjezduProAll", "value": "ano"})j";

// One run of the tool's plan: the inputs as JSON texts and the whole report expected from them.
struct Scenario {
    const char* name;
    // Only the Optimal rows shift the start of a vehicle's next route behind its previous one. In
    // the Fixed and Favourite rows both routes of one vehicle start at 7:00.
    Mode mode;
    // Counted from 0 for Monday. Day 2 makes the Favourite row read otst, so its request that has
    // only otpo stays open.
    int weekday;
    const char* requests;
    // Weights are in grams, so a nosnost of 1000000 is a vehicle for 1000 kg.
    const char* cars;
    const char* settings; // items after {"VychoziNazev": "Nová trasa"}, each starting with a comma
    // A route's line gives its name, vehicle, request positions from 0 in driving order, summed g,
    // summed objem, time at stops, road length, driving time and departure. The last item is the
    // count of requests left open.
    const char* expected; // the report, lines joined by "|"
};

// Chained row: route 1 leaves at 7:00, drives 5000 m in 0:08:20 and stands 0:15, which makes
// 7:23:20, so route 2 leaves at 7:30. That one ends at 8:01:40, so route 3 leaves at 8:15. Fixed
// row: the requests use numbers 0 to 2, so the new routes are named 3 and 4; route 3 is full with
// two stops, and route 4 is put before it. Favourite row: 800000 fits into 1000000, a third 400000
// does not, so a second route A is made.
const Scenario scenarios[] = {
    {"the first of two heaviest requests takes the largest vehicle", Mode::Optimal, 0,
     R"j([{"g": 300000, "idx": "1000", "idy": "0"}, {"g": 500000, "idx": "2000", "idy": "0"},
         {"g": 500000, "idx": "3000", "idy": "0"}])j",
     R"j([{"spz": "1A1", "name": "Velké", "nosnost": 1000000, "klic": 1},
         {"spz": "2B2", "name": "Střední", "nosnost": 600000, "klic": 2},
         {"spz": "3C3", "name": "Malé", "nosnost": 400000, "klic": 3}])j",
     R"j(, {"name": "MaxZastavek", "value": "1"})j",
     "Nová trasa 1; 1A1 Velké; 1; 500000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 2; 2B2 Střední; 2; 500000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 3; 3C3 Malé; 0; 300000; 0; 0:15:00; 0; 0:00:00; 7:00:00|open 0"},

    {"one route per request, a reused vehicle's routes chained", Mode::Optimal, 0,
     R"j([{"g": 100000, "idx": "3000", "idy": "4000"}, {"g": 100000, "idx": "6000", "idy": "8000"},
         {"g": 100000, "idx": "0", "idy": "5000", "objem": 7}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j",
     R"j(, {"name": "MaxZastavek", "value": "1"}, {"name": "MaxPouzitiAuta", "value": "5"},
         {"name": "MistoOdjezdu", "value": "Depo  (Praha) (10000)"}, {"name": "MistoOdjezduProAll", "value": "ano"})j",
     "Nová trasa 1; 1A1 Dodávka; 0; 100000; 0; 0:15:00; 5000; 0:08:20; 7:00:00|"
     "Nová trasa 2; 1A1 Dodávka; 1; 100000; 0; 0:15:00; 10000; 0:16:40; 7:30:00|"
     "Nová trasa 3; 1A1 Dodávka; 2; 100000; 7; 0:15:00; 5000; 0:08:20; 8:15:00|open 0"},

    {"each vehicle once: the third route is not made", Mode::Optimal, 0,
     R"j([{"g": 600000, "idx": "1000", "idy": "0"}, {"g": 600000, "idx": "2000", "idy": "0"},
         {"g": 600000, "idx": "3000", "idy": "0"}])j",
     R"j([{"spz": "1A1", "name": "První", "nosnost": 1000000, "klic": 1},
         {"spz": "2B2", "name": "Druhé", "nosnost": 1000000, "klic": 2}])j",
     "",
     "Nová trasa 1; 1A1 První; 0; 600000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 2; 2B2 Druhé; 2; 600000; 0; 0:15:00; 0; 0:00:00; 7:00:00|open 1"},

    {"a reused vehicle is the later of equally used ones", Mode::Optimal, 0,
     R"j([{"g": 600000, "idx": "1000", "idy": "0"}, {"g": 600000, "idx": "2000", "idy": "0"},
         {"g": 600000, "idx": "3000", "idy": "0"}])j",
     R"j([{"spz": "1A1", "name": "První", "nosnost": 1000000, "klic": 1},
         {"spz": "2B2", "name": "Druhé", "nosnost": 1000000, "klic": 2}])j",
     R"j(, {"name": "MaxPouzitiAuta", "value": "2"})j",
     "Nová trasa 1; 1A1 První; 0; 600000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 2; 2B2 Druhé; 2; 600000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 3; 2B2 Druhé; 1; 600000; 0; 0:15:00; 0; 0:00:00; 7:15:00|open 0"},

    {"no hired vehicle and none kept from distributions", Mode::Optimal, 0,
     R"j([{"g": 500000, "idx": "1000", "idy": "0"}])j",
     R"j([{"spz": "H1", "name": "Najaté", "nosnost": 2000000, "externi": true, "klic": 1},
         {"spz": "N1", "name": "Nerozváží", "nosnost": 3000000, "prorozvoz": false, "klic": 2},
         {"spz": "V1", "name": "Vlastní", "nosnost": 1000000, "klic": 3}])j",
     R"j(, {"name": "ExterniVozidla", "value": "ne"})j",
     "Nová trasa 1; V1 Vlastní; 0; 500000; 0; 0:15:00; 0; 0:00:00; 7:00:00|open 0"},

    {"a request with code 7 only on a vehicle with code 7", Mode::Optimal, 0,
     R"j([{"g": 100000, "idx": "1000", "idy": "0", "codes": [7]}, {"g": 500000, "idx": "1100", "idy": "0"}])j",
     R"j([{"spz": "B1", "name": "Velké", "nosnost": 2000000, "klic": 1},
         {"spz": "S7", "name": "Chladicí", "nosnost": 1000000, "codes": [3, 7], "klic": 2}])j",
     "",
     "Nová trasa 1; B1 Velké; 1; 500000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "Nová trasa 2; S7 Chladicí; 0; 100000; 0; 0:15:00; 0; 0:00:00; 7:00:00|open 0"},

    {"names from a template of three marks", Mode::Optimal, 0,
     R"j([{"g": 100000, "idx": "1000", "idy": "0"}, {"g": 100000, "idx": "2000", "idy": "0"},
         {"g": 100000, "idx": "3000", "idy": "0"}, {"g": 100000, "idx": "4000", "idy": "0"}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j",
     R"j(, {"name": "VychoziNazev", "value": "T%%%"}, {"name": "MaxZastavek", "value": "1"},
         {"name": "MaxPouzitiAuta", "value": "9"})j",
     "T001; 1A1 Dodávka; 0; 100000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "T002; 1A1 Dodávka; 3; 100000; 0; 0:15:00; 0; 0:00:00; 7:15:00|"
     "T003; 1A1 Dodávka; 2; 100000; 0; 0:15:00; 0; 0:00:00; 7:30:00|"
     "T004; 1A1 Dodávka; 1; 100000; 0; 0:15:00; 0; 0:00:00; 7:45:00|open 0"},

    // the two orderings differ on these stops: insertion for six, the exact search for five
    {"six stops ordered by insertion", Mode::Optimal, 0,
     R"j([{"g": 600, "idx": "1100", "idy": "1200"}, {"g": 500, "idx": "1800", "idy": "8800"},
         {"g": 400, "idx": "2300", "idy": "0"}, {"g": 300, "idx": "2700", "idy": "900"},
         {"g": 200, "idx": "900", "idy": "4700"}, {"g": 100, "idx": "1200", "idy": "5900"}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j", FromDepot,
     "Nová trasa 1; 1A1 Dodávka; 2 0 4 5 1 3; 2100; 0; 1:30:00; 19652; 0:32:45; 7:00:00|open 0"},
    {"five stops ordered exactly", Mode::Optimal, 0,
     R"j([{"g": 600, "idx": "1100", "idy": "1200"}, {"g": 500, "idx": "1800", "idy": "8800"},
         {"g": 400, "idx": "2300", "idy": "0"}, {"g": 300, "idx": "2700", "idy": "900"},
         {"g": 200, "idx": "900", "idy": "4700"}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j", FromDepot,
     "Nová trasa 1; 1A1 Dodávka; 2 3 0 4 1; 2000; 0; 1:15:00; 12616; 0:21:02; 7:00:00|open 0"},

    {"a driving time of 25 hours keeps its day", Mode::Optimal, 0,
     R"j([{"g": 1000, "idx": "900000", "idy": "0"}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j", FromDepot,
     "Nová trasa 1; 1A1 Dodávka; 0; 1000; 0; 0:15:00; 900000; 25:00:00; 7:00:00|open 0"},

    {"favourite routes of Wednesday", Mode::Favourite, 2,
     R"j([{"g": 400000, "otst": "A", "idx": "10", "idy": "0"}, {"g": 400000, "otst": "A", "idx": "20", "idy": "0"},
         {"g": 400000, "otst": "A", "idx": "30", "idy": "0"}, {"g": 100000, "otpo": "A", "idx": "40", "idy": "0"}])j",
     R"j([{"spz": "N1", "name": "Nerozváží", "nosnost": 3000000, "prorozvoz": false, "klic": 1},
         {"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 2}])j",
     "",
     "A; 1A1 Dodávka; 2; 400000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "A; 1A1 Dodávka; 0 1; 800000; 0; 0:30:00; 0; 0:00:00; 7:00:00|open 1"},

    {"fixed routes fill the nearest route, a full one gets a new route at the head", Mode::Fixed, 0,
     R"j([{"g": 100000, "idx": "0", "idy": "0"}, {"g": 100000, "idx": "0", "idy": "100"},
         {"g": 100000, "idx": "0", "idy": "50"}])j",
     R"j([{"spz": "1A1", "name": "Dodávka", "nosnost": 1000000, "klic": 1}])j",
     R"j(, {"name": "MaxZastavek", "value": "2"})j",
     "4; 1A1 Dodávka; 2; 100000; 0; 0:15:00; 0; 0:00:00; 7:00:00|"
     "3; 1A1 Dodávka; 0 1; 200000; 0; 0:30:00; 0; 0:00:00; 7:00:00|open 0"},
};

TEST(Engine, Scenarios)
{
    for (const Scenario& s : scenarios) {
        // A new plan for each scenario, since object numbers and route names continue within a
        // plan.
        EnginePlan plan;
        QString error;
        // Items of the scenario come after the default name, and the later item wins. That is how
        // the template row replaces "Nová trasa" with "T%%%".
        const QByteArray settings =
            QByteArray(R"j([{"name": "VychoziNazev", "value": "Nová trasa"})j") + s.settings + "]";
        // These are ASSERTs: an input that cannot be read ends the whole loop, so the scenarios
        // after it are not run.
        ASSERT_TRUE(plan.ReadRequests(s.requests, "requests", &error))
            << s.name << ": " << error.toStdString();
        ASSERT_TRUE(plan.ReadCars(s.cars, "cars", &error)) << s.name << ": " << error.toStdString();
        ASSERT_TRUE(plan.ReadSettings(settings, "settings", &error)) << s.name << ": " << error.toStdString();
        ASSERT_TRUE(plan.ReadTowns(Depot, "towns", &error)) << s.name << ": " << error.toStdString();
        // A fresh router as well, so that the route count below belongs to this scenario alone.
        FakeKartovi map;
        plan.Run(s.mode, s.weekday, &map);
        EXPECT_EQ(plan.Report().join('|').toStdString(), s.expected) << s.name;
        EXPECT_EQ(map.RouteCount(), 0) << s.name; // measured routes are not kept in the router
    }
}

// A route starts and ends at the place for all vehicles, or without one at its vehicle's own
// "Místo výjezdu"; a vehicle without a place gives a route without one.
TEST(Engine, RoutesStartAndEndAtTheirVehiclesPlaces)
{
    const char* towns = R"j([{"Nazev": "Depo", "Okres": "Praha", "PSC": "10000", "X": "0", "Y": "0"},
                             {"Nazev": "Sklad", "Okres": "Brno", "PSC": "60200", "X": "5000", "Y": "0"}])j";
    // The three vehicles carry the same weight and differ in their place; the third has none.
    const char* cars =
        R"j([{"spz": "1A1", "name": "Depo", "nosnost": 1000000, "obecod": "Depo  (Praha) (10000)", "klic": 1},
                            {"spz": "2B2", "name": "Sklad", "nosnost": 1000000, "obecod": "Sklad  (Brno) (60200)", "klic": 2},
                            {"spz": "3C3", "name": "Bez", "nosnost": 1000000, "klic": 3}])j";
    const struct {
        const char* name;
        const char* settings;
        // The vehicles come out as 1A1, 3C3, 2B2 in all three cases, so the places have no say in
        // which vehicle is taken. An empty place leaves both the name and the coordinate empty.
        const char* expected; // per route: vehicle, departure, its x, arrival, its x
    } cases[] = {
        {"each vehicle's own place", R"j(, {"name": "MistoOdjezduProAll", "value": "ne"},
             {"name": "MistoDojezduProAll", "value": "ne"})j",
         "1A1 Depo; Depo  (Praha) (10000); 0; Depo  (Praha) (10000); 0|3C3 Bez; ; ; ; |"
         "2B2 Sklad; Sklad  (Brno) (60200); 5000; Sklad  (Brno) (60200); 5000"},
        {"one departure for all, arrivals of their own",
         R"j(, {"name": "MistoOdjezdu", "value": "Sklad  (Brno) (60200)"},
             {"name": "MistoOdjezduProAll", "value": "ano"}, {"name": "MistoDojezduProAll", "value": "ne"})j",
         "1A1 Depo; Sklad  (Brno) (60200); 5000; Depo  (Praha) (10000); 0|"
         "3C3 Bez; Sklad  (Brno) (60200); 5000; ; |"
         "2B2 Sklad; Sklad  (Brno) (60200); 5000; Sklad  (Brno) (60200); 5000"},
        {"both for all", R"j(, {"name": "MistoOdjezdu", "value": "Depo  (Praha) (10000)"},
             {"name": "MistoOdjezduProAll", "value": "ano"}, {"name": "MistoDojezdu", "value": "Sklad  (Brno) (60200)"},
             {"name": "MistoDojezduProAll", "value": "ano"})j",
         "1A1 Depo; Depo  (Praha) (10000); 0; Sklad  (Brno) (60200); 5000|"
         "3C3 Bez; Depo  (Praha) (10000); 0; Sklad  (Brno) (60200); 5000|"
         "2B2 Sklad; Depo  (Praha) (10000); 0; Sklad  (Brno) (60200); 5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        QString error;
        // One stop per route spreads the three requests over three routes, so each vehicle appears
        // once.
        const QByteArray settings = QByteArray(R"j([{"name": "VychoziNazev", "value": "Nová trasa"},
            {"name": "MaxZastavek", "value": "1"})j") +
                                    c.settings + "]";
        ASSERT_TRUE(plan.ReadRequests(
            R"j([{"g": 900000, "idx": "1000", "idy": "0"}, {"g": 800000, "idx": "2000", "idy": "0"},
                                           {"g": 700000, "idx": "3000", "idy": "0"}])j",
            "requests", &error))
            << error.toStdString();
        ASSERT_TRUE(plan.ReadCars(cars, "cars", &error)) << error.toStdString();
        ASSERT_TRUE(plan.ReadSettings(settings, "settings", &error)) << error.toStdString();
        ASSERT_TRUE(plan.ReadTowns(towns, "towns", &error)) << error.toStdString();
        FakeKartovi map;
        plan.Run(Mode::Optimal, 0, &map);
        QStringList routes;
        // The fields are read from the routes directly because the report lines do not contain the
        // places.
        for (const TRoute* r : plan.Distribution.Routes.Items())
            routes << QStringList{r->car, r->mistood, r->idxod, r->mistodo, r->idxdo}.join(
                QStringLiteral("; "));
        EXPECT_EQ(routes.join('|').toStdString(), c.expected);
    }
}

TEST(Engine, ReadersRefuseBadDocuments)
{
    // Item positions in the messages count from 1. An unknown field is refused, not skipped, so a
    // misspelt name cannot pass unnoticed, and a duration written as "0:15" is refused as a wrong
    // type.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"{", "Soubor r není platný JSON"},
        {R"j({"g": 1})j", "Soubor r neobsahuje pole objektů."},
        {"[1]", "Položka 1 souboru r není objekt."},
        {R"j([{"g": 1}, {"vaha": 2}])j", "Neznámé pole \"vaha\" v položce 2 souboru r."},
        {R"j([{"g": "těžké"}])j", "Pole \"g\" v položce 1 souboru r má chybný typ."},
        {R"j([{"zdrzeni": "0:15"}])j", "Pole \"zdrzeni\" v položce 1 souboru r má chybný typ."},
    };
    for (const Case& c : cases) {
        EnginePlan plan;
        QString error;
        EXPECT_FALSE(plan.ReadRequests(c.json, "r", &error)) << c.json;
        // Only the start is compared, which leaves room for details after the message, as in the
        // row of invalid JSON.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

TEST(Engine, SettingsAndTheirFallbacks)
{
    TNastaveniEngineItemList items;
    // Items 3 and 4 carry the same name. They are applied in list order, so the unreadable "x"
    // after "45" ends in the fallback 90 and not in 45.
    std::vector<TNastaveniEngineItem> values = {
        {0, "MaxZastavek", "x"},
        {1, "MaxPouzitiAuta", "x"},
        {2, "VychoziVzdalenostOdZastavek", "50"},
        {3, "VychoziVelikostUhlu", "45"},
        {4, "VychoziVelikostUhlu", "x"},
        {5, "ExterniVozidla", "Ano"},
        {6, "VychoziZpusobPouzivaniUhlu", "ano"},
        {7, "VychoziPrioritaUhel", "x"},
        {8, "MistoOdjezdu", "Depo"},
    };
    // Keyed by id and not by name, which lets the same name stand in the list twice.
    for (auto& v : values)
        items.Append(&v, QString::number(v.id));
    TEngine engine;
    EXPECT_EQ(engine.VychoziVzdalenostOdZastavek, 200000);
    EXPECT_TRUE(engine.ExterniVozidla);
    // Set to another value first, to show that an unreadable item brings the fallback 15 and does
    // not keep what was there.
    engine.MaxZastavek = 3;
    engine.SettingItems = &items;
    engine.LoadEngineSettings();
    EXPECT_EQ(engine.MaxZastavek, 15);
    // An item that cannot be read gives 99, but a missing item gives 1, as the last check of this
    // test shows.
    EXPECT_EQ(engine.MaxPouzitiAuta, 99);
    // The setting is in kilometres and the field holds it times 1000: "50" becomes 50000.
    EXPECT_EQ(engine.VychoziVzdalenostOdZastavek, 50000);
    EXPECT_EQ(engine.VychoziVelikostUhlu, 90); // the later item wins
    EXPECT_FALSE(engine.ExterniVozidla);       // yes only for exactly "ano"
    EXPECT_TRUE(engine.VychoziZpusobPouzivaniUhlu);
    EXPECT_EQ(engine.VychoziPrioritaUhel, 100);
    EXPECT_EQ(engine.MistoOdjezdu, "Depo");
    EXPECT_EQ(engine.VychoziTypZarazovaniUhlu, 3);

    TEngine fresh; // no items: the first two are set before reading
    fresh.MaxPouzitiAuta = 7;
    fresh.LoadEngineSettings();
    // The 7 is overwritten although there are no items at all, so a value set by hand before
    // LoadEngineSettings does not survive it.
    EXPECT_EQ(fresh.MaxPouzitiAuta, 1);
}

// Builds stops and routes for calling single steps of the engine. All of them come from one
// TDistribution, so their numbers differ, but none is entered in its lists; a test that needs the
// lists appends them itself.
struct Stops {
    TRouteStop* request(int g, int x, int y)
    {
        TRouteStop* s = d.CreateStop();
        s->g = g;
        s->idx = QString::number(x);
        s->idy = QString::number(y);
        return s;
    }
    // The route departs from 0, 0. Its stops go straight into the list and not through AssignStop,
    // so the route's sums stay at zero and a test that needs a load sets g by hand.
    TRoute* route(int carg, std::vector<std::pair<int, int>> stops)
    {
        TRoute* r = d.CreateRoute();
        r->carg = carg;
        r->idxod = "0";
        r->idyod = "0";
        for (auto [x, y] : stops) {
            TRouteStop* s = request(0, x, y);
            r->stops->Append(s, QString::number(s->id));
        }
        return r;
    }
    TDistribution d;
};

TEST(Engine, PickNextStopTakesTheHeaviestThenTheFarthest)
{
    Stops s;
    TEngine engine;
    // -1 stands for no open request.
    EXPECT_EQ(engine.PickNextStop(), -1);
    engine.OpenRequests = {s.request(300, 0, 0), s.request(500, 10, 0), s.request(500, 20, 0)};
    // Two requests share the highest g of 500, and without a route there is no departure point to
    // measure from, so the first of them is taken.
    EXPECT_EQ(engine.PickNextStop(), 1);
    // with a route made, the farther of equal weights from its departure point
    engine.NewRoutes = {s.route(1000, {})};
    // The distances from 0, 0 are now 10 and 20, so the second of the two heaviest wins.
    EXPECT_EQ(engine.PickNextStop(), 2);
    // With equal weight and distance the first is taken, and a weight of 0 is no reason to skip a
    // request.
    engine.OpenRequests = {s.request(0, 5, 0), s.request(0, 5, 0)};
    EXPECT_EQ(engine.PickNextStop(), 0);
}

TEST(Engine, ChooseRouteForStopTests)
{
    struct Case {
        const char* what;
        // The two rows with type 3 are the ones decided by the angle.
        int angleType;
        int limitDegrees;
        int requestX, requestY, requestG;
        // An index into NewRoutes, or -1 when no route may take the request.
        int expected; // index of the route
    } cases[] = {
        {"nearest by the average distance", 0, 90, 1000, 0, 100, 1},
        {"too heavy for every route", 0, 90, 1000, 0, 950, -1},
        {"behind the departure: the angle excludes both", 3, 90, -1000, 10, 100, -1},
        {"an angle of 180 degrees admits every route", 3, 180, -1000, 10, 100, 1},
        {"beyond the distance limit", 0, 90, 30000, 0, 100, -1},
    };
    // Nearest row: the request at 1000 is 4000 and 7000 from the stops of route 0, on average
    // 5500, but only 1000 from route 1. Distance row: the request at 30000 is 22000 from even the
    // nearest stop, and ten times that is 220000, above the limit of 200000.
    for (const Case& c : cases) {
        Stops s;
        TEngine engine;
        engine.VychoziVzdalenostOdZastavek = 200000; // 10 x distance up to 200 km x 1000
        engine.NewRoutes = {s.route(1000, {{5000, 0}, {8000, 0}}), s.route(800, {{2000, 0}})};
        // With 100 loaded, the free capacities are 900 and 700, so a request of 950 fits neither
        // route.
        engine.NewRoutes[0]->g = 100;
        engine.NewRoutes[1]->g = 100;
        const TRouteStop* request = s.request(c.requestG, c.requestX, c.requestY);
        // The limit is passed as a cosine, which falls as the angle grows: 90 degrees is 0 and 180
        // degrees is -1. No cosine is below -1, so -1 admits every direction.
        const double limit = std::cos(c.limitDegrees * std::numbers::pi / 180);
        EXPECT_EQ(engine.ChooseRouteForStop(request, limit, c.angleType), c.expected) << c.what;
    }
    // stop count and restriction codes
    Stops s;
    TEngine engine;
    // Route 0 already has its one permitted stop and route 1 lacks code 7, so each is excluded for
    // a different reason. Once the code is added, route 1 is chosen even though it has no stop to
    // measure a distance to.
    engine.MaxZastavek = 1;
    engine.NewRoutes = {s.route(1000, {{100, 0}}), s.route(1000, {})};
    TRouteStop* coded = s.request(10, 100, 0);
    vx::engine::addRestrictionCode(*coded, 7);
    EXPECT_EQ(engine.ChooseRouteForStop(coded, -1, 0), -1);
    vx::engine::addRestrictionCode(*engine.NewRoutes[1], 7);
    EXPECT_EQ(engine.ChooseRouteForStop(coded, -1, 0), 1);
    // a lorry of 24 t (capacity times per cent beyond the 32-bit range) still takes what fits
    TEngine lorry;
    // 24000000 times 100 is 2400000000, more than the 2147483647 that 32 signed bits can hold.
    lorry.NewRoutes = {s.route(24000000, {{100, 0}})};
    lorry.NewRoutes[0]->g = 20000000;
    // 20 t loaded and 3 t more make 23 of 24 t; the 5 t in the next check would make 25.
    EXPECT_EQ(lorry.ChooseRouteForStop(s.request(3000000, 100, 0), -1, 0), 0);
    EXPECT_EQ(lorry.ChooseRouteForStop(s.request(5000000, 100, 0), -1, 0), -1);
    lorry.VychoziVytizenostVozidel = 90; // 21.6 t usable
    // 20 t and 1.6 t make exactly the usable 21.6 t: reaching the limit is allowed, exceeding it
    // is not.
    EXPECT_EQ(lorry.ChooseRouteForStop(s.request(1600000, 100, 0), -1, 0), 0);
    EXPECT_EQ(lorry.ChooseRouteForStop(s.request(1700000, 100, 0), -1, 0), -1);
}

TEST(Engine, ChainingRoundsToTheNextQuarterHour)
{
    // Seconds are dropped, so 8:15:20 gives 8:15:00, and a time on a quarter stays there, except
    // that a full hour moves on to quarter past. After 23:45 the result wraps to 0:00:00 without a
    // day.
    struct Case {
        int h, m, s;
        const char* start;
    } cases[] = {
        {8, 7, 30, "8:15:00"}, {8, 15, 20, "8:15:00"}, {8, 31, 0, "8:45:00"},
        {8, 52, 0, "9:00:00"}, {23, 50, 0, "0:00:00"}, {8, 0, 0, "8:15:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::engine::formatTimeOfDay(TEngine::QuarterHourAfter(timeOfDay(c.h, c.m, c.s))), c.start)
            << c.h << ":" << c.m;

    Stops s;
    TEngine engine;
    TRoute* first = s.route(0, {});
    TRoute* second = s.route(0, {});
    TRoute* other = s.route(0, {});
    // Routes are chained by idcar, so the third route, with another vehicle, must keep its 7:00.
    first->idcar = second->idcar = 4;
    other->idcar = 5;
    // The first route starts at 7:00; one hour of driving and 7:30 minutes at stops end it at
    // 8:07:30, and the next quarter is 8:15.
    first->time1 = timeOfDay(1, 0);
    first->zdrzeni = timeOfDay(0, 7, 30);
    engine.NewRoutes = {first, second, other};
    engine.ChainVehicleRoutes();
    EXPECT_EQ(vx::engine::formatTimeOfDay(second->timeodjezdu), "8:15:00");
    EXPECT_EQ(vx::engine::formatTimeOfDay(other->timeodjezdu), "7:00:00");
    // Chaining only moves a start later. 9:00 is already after 8:15, so a second run changes
    // nothing.
    second->timeodjezdu = timeOfDay(9, 0); // a later start is kept
    engine.ChainVehicleRoutes();
    EXPECT_EQ(vx::engine::formatTimeOfDay(second->timeodjezdu), "9:00:00");
}

TEST(Engine, FixedRouteTakesTheLowestKnownCost)
{
    Stops s;
    FakeKartovi map;
    s.d.SetMapControl(&map);
    TRouteStop* request = s.request(100, 0, 0);
    s.d.Requests.Append(request, QString::number(request->id));
    TRoute* unknown = s.route(1000, {});            // no stop: no road distance
    TRoute* known = s.route(1000, {{0, 100}});      // 100 m
    TRoute* unreachable = s.route(1000, {{0, 50}}); // the router cannot reach it
    TRoute* full = s.route(50, {{0, 10}});          // too little capacity
    // Without this failure the route at 50 m would be cheaper than the known one at 100 m.
    map.FailLeg("0", "0", "0", "50");
    // The order of appending counts: the route without a known cost stands first, so choosing the
    // known one shows that a real distance beats the position in the list.
    for (TRoute* r : {unknown, known, unreachable, full})
        s.d.Routes.Append(r, QString::number(r->id));
    TEngine engine;
    // The three pointers have to refer to the same distribution, because the engine looks for
    // routes and requests in its lists and moves stops through it.
    engine.Distribution = &s.d;
    engine.RouteList = &s.d.Routes;
    engine.RequestList = &s.d.Requests;
    // The full route is the closest at 10 m, but its capacity of 50 is less than the request's
    // 100.
    EXPECT_EQ(engine.FindFixedRoute(request), known);
    s.d.Routes.Delete(known->id);
    // Neither remaining candidate has a usable distance, so the one earlier in the list is taken.
    EXPECT_EQ(engine.FindFixedRoute(request), unknown); // none known: the first qualifying
    // No route belongs to "X", and the search for a favourite route does not fall back to another
    // one.
    EXPECT_EQ(engine.FindFavouriteRoute(request, "X"), nullptr);
}

// Numbers start at 0, so 0 is a real route and must not be taken to mean that none was found.
TEST(Engine, FixedRoutesFindRouteNumberZero)
{
    TDistribution d;
    TRoute* zero = d.CreateRoute();
    // The rest of the test has a point only if the first route really gets number 0.
    ASSERT_EQ(zero->id, 0);
    zero->carg = 1000;
    d.Routes.Append(zero, "0");
    TRouteStop* request = d.CreateStop();
    request->g = 10;
    d.Requests.Append(request, QString::number(request->id));
    TEngine engine;
    engine.Distribution = &d;
    engine.RouteList = &d.Routes;
    engine.RequestList = &d.Requests;
    engine.AssignToFixedRoutes(); // no vehicles: no new route could be made
    EXPECT_EQ(zero->StopCount(), 1);
    // The stop has left the open requests too, so it was moved and not just added to the route.
    EXPECT_EQ(d.Requests.Count(), 0);
}

TEST(Engine, WithoutVehiclesRequestsStayOpen)
{
    for (Mode mode : {Mode::Optimal, Mode::Fixed, Mode::Favourite}) {
        EnginePlan plan;
        QString error;
        // Neither cars nor settings are read. The requests carry otpo so that the Favourite mode
        // has something to work on for weekday 0.
        ASSERT_TRUE(plan.ReadRequests(R"j([{"g": 1, "otpo": "A"}, {"g": 2, "otpo": "A"}])j", "r", &error));
        FakeKartovi map;
        plan.Run(mode, 0, &map);
        // No line for a route, so no empty route is left behind either.
        EXPECT_EQ(plan.Report(), QStringList{"open 2"});
    }
}

TEST(Engine, VehicleShortageNamesWhyNoVehicleCanTakeTheRequests)
{
    struct Case {
        const char* what;
        const char* requests;
        const char* cars;
        const char* settings;
        // Changes only the wording: the same vehicle with prorozvoz false is called unticked in
        // the wizard when true, and not marked for distribution when false.
        bool ticked;
        // The weight row names the largest capacity among the usable vehicles, 500500 g as 500,5
        // kg; the vehicle with 9000000 is left out because its prorozvoz is false. The lightest
        // request, 800000 g, appears as 800 kg. One request that fits is enough for an empty
        // reason, as with 100 against a capacity of 1000.
        const char* reason; // the end of the text after "Trasy nelze vytvořit: "; "" for none
    } cases[] = {
        {"no vehicle at all", R"j([{"g": 1000}])j", "[]", "[]", true, "ve firmě není zadáno žádné vozidlo."},
        {"none ticked in the wizard", R"j([{"g": 1000}])j",
         R"j([{"spz": "A", "nosnost": 1000000, "prorozvoz": false}])j", "[]", true,
         "v průvodci není zaškrtnuto žádné vozidlo."},
        {"none for distribution", R"j([{"g": 1000}])j",
         R"j([{"spz": "A", "nosnost": 1000000, "prorozvoz": false}])j", "[]", false,
         "žádné vozidlo nemá zaškrtnuto „Pro rozvoz“."},
        {"only hired vehicles, not used", R"j([{"g": 1000}])j",
         R"j([{"spz": "A", "nosnost": 1000000, "externi": true}])j",
         R"j([{"name": "ExterniVozidla", "value": "ne"}])j", true,
         "vybraná vozidla jsou externí a externí vozidla se nepoužívají."},
        {"every request heavier than every vehicle", R"j([{"g": 800000}, {"g": 1500000}])j",
         R"j([{"spz": "A", "nosnost": 500500}, {"spz": "B", "nosnost": 0},
              {"spz": "C", "nosnost": 9000000, "prorozvoz": false}])j",
         "[]", true,
         "nosnost vozidel je malá, žádné vybrané vozidlo neunese ani nejlehčí požadavek (největší nosnost "
         "500,5 kg, nejlehčí požadavek 800 kg)."},
        {"codes no vehicle holds", R"j([{"g": 1000, "codes": [7]}])j",
         R"j([{"spz": "A", "nosnost": 1000000, "codes": [3]}])j", "[]", true,
         "žádné vybrané vozidlo nemá kódy omezení, které požadavky vyžadují."},
        {"one request fits: the calculation runs", R"j([{"g": 800000}, {"g": 100}])j",
         R"j([{"spz": "A", "nosnost": 1000}])j", "[]", true, ""},
        {"no request: nothing to say", "[]", "[]", "[]", true, ""},
    };
    for (const Case& c : cases) {
        EnginePlan plan;
        QString error;
        ASSERT_TRUE(plan.ReadRequests(c.requests, "r", &error)) << c.what << ": " << error.toStdString();
        ASSERT_TRUE(plan.ReadCars(c.cars, "c", &error)) << c.what << ": " << error.toStdString();
        ASSERT_TRUE(plan.ReadSettings(c.settings, "s", &error)) << c.what << ": " << error.toStdString();
        // The plan serves only to read the inputs and is not run. LoadEngineSettings is not called
        // either, so VehicleShortage itself has to take "ExterniVozidla" from SettingItems for the
        // row with the hired vehicle.
        TEngine engine;
        engine.CarList = &plan.Cars;
        engine.RequestList = &plan.Distribution.Requests;
        engine.SettingItems = &plan.Settings;
        const QString reason = engine.VehicleShortage(c.ticked);
        // An empty reason stands for no message at all, so the common beginning must not be added
        // to it.
        const QString expected =
            *c.reason ? QStringLiteral("Trasy nelze vytvořit: ") + QString::fromUtf8(c.reason) : QString();
        EXPECT_EQ(reason, expected) << c.what;
    }
}

// Runs the built tool as a separate process, so arguments, exit code and both output streams are
// covered too. The folder of the program comes from VEXLOR_BIN_DIR, which must be set for the
// test.
TEST(Engine, ToolPrintsTheGoldenRoutes)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/vexengine",
               {"optimal", "--requests", vx::test::testDataPath("engine/r40.json"), "--cars",
                vx::test::testDataPath("engine/cars5.json"), "--router", "fake"});
    // False also when the program could not be started, so a missing binary stops the test here.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The whole output is compared, so any change in the choice, order or format of routes
    // requires a new expected file.
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(),
              vx::test::readFileBytes(vx::test::testDataPath("engine/r40.expected")).toStdString());

    // The same QProcess can be started again because its first run has finished.
    tool.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/vexengine",
               {"optimal", "--requests", "/nonexistent.json", "--cars", "c.json", "--router", "fake"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 2);
    // Only the requests file is named, although c.json is not supplied by the test either: the
    // tool stops at the first file it cannot open.
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), "Soubor /nonexistent.json nelze otevřít.\n");
}

} // namespace

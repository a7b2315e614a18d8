// The routing module's exports on networks written by tools/netgen, with a recording map window.

#include "RuvoTestSupport.h"

#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routecomputation.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/win/Library.h"

#include <QDir>

using namespace ruvotest;

namespace {

// The box texts are compared whole, so a change of wording in the module has to be made here as
// well.
const QString NoDataPath =
    "Chyba při inicializaci automobilové dopravy. Data v registru chybí nebo jsou poškozena.";
const QString BadNetwork =
    "Chyba při inicializaci automobilové dopravy. Soubor s daty automobilové dopravy chybí nebo je poškozen.";
const QString NoStartOrEnd = "Nejprve je třeba správně zadat začátek a konec hledané trasy.";

class Exports : public RuvoTest {
protected:
    // "CZ" starts out on the two-edge network. Tests that need another one register "CZ" again
    // before their first export call.
    void SetUp() override { registerAtlas("CZ", examplesDir() + "/two_edges.mrf"); }
    vx::win::HWND w() const { return m_Map.handle(); }
    void twoEdgeInput(const char* atlas = "CZ")
    {
        RoutingAddWaypoint(w(), atlas, 0, 10, 5, nullptr);
        RoutingAddWaypoint(w(), atlas, 2, 100, 40, nullptr);
    }
    std::vector<std::size_t> legs;
    void countLegs()
    {
        // One entry is added for each leg searched, so an unchanged legs vector proves that an
        // answer came without a search. The lambda holds this, hence the reset in TearDown.
        RoutingApp().m_LegObserver = [this](std::size_t leg) { legs.push_back(leg); };
    }
    void TearDown() override
    {
        // The application object is reached through RoutingApp() and not owned by the fixture, so
        // the observer must be gone before the fixture is destroyed.
        RoutingApp().m_LegObserver = nullptr;
        RuvoTest::TearDown();
    }
};

} // namespace

TEST_F(Exports, WaypointsOfEveryTypeAndABeepForAnyOther)
{
    RoutingAddWaypoint(w(), "CZ", 0, 1, 2, nullptr);
    // The byte 0x9a is š in this code page. The escape ends there because k is no hexadecimal
    // digit.
    RoutingAddWaypoint(w(), "CZ", 1, 3, 4, "U \x9akoly"); // Windows-1250
    // An empty name is treated like a null one: both get the default text checked below.
    RoutingAddWaypoint(w(), "CZ", 1, 5, 6, "");
    RoutingAddWaypoint(w(), "CZ", 2, 7, 8, nullptr);
    // An unknown type beeps and stores nothing, so the end stays at x = 7 and there are still two
    // through points.
    RoutingAddWaypoint(w(), "CZ", 3, 9, 9, nullptr);
    EXPECT_EQ(m_Boxes.beeps(), std::vector<unsigned>{0});
    const RoutingAtlasState* s = RoutingFindAtlasState("CZ");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->m_Start.m_Used && s->m_End.m_Used);
    ASSERT_EQ(s->m_Through.size(), 2u);
    EXPECT_EQ(s->m_Start.Name(), "pozice zadána z mapy");
    EXPECT_EQ(s->m_Through[0].Name(), "U školy");
    EXPECT_EQ(s->m_Through[1].Name(), "pozice zadána z mapy");
    EXPECT_STREQ(s->m_End.m_AtlasName, "CZ");
    EXPECT_EQ(s->m_End.m_X, 7);
    EXPECT_EQ(s->m_Through[0].m_StopUsed, 0);
    // A new state: next route 1, nothing selected, no layer (the map window answers 0 to both probes).
    EXPECT_EQ(s->m_NextRouteNumber, 1);
    EXPECT_EQ(s->m_SelectedListIndex, -1);
    EXPECT_TRUE(s->m_LayerName.isEmpty());
    ASSERT_GE(m_Map.messages.size(), 2u);
    EXPECT_EQ(m_Map.messages[0].text, "sidla");
    EXPECT_EQ(m_Map.messages[1].text, "ulice");
    EXPECT_TRUE(m_Boxes.calls().empty());

    // The three numbers choose the start, the through points and the end; 0, 1, 0 removes the
    // through points and leaves the others.
    RoutingDeleteWaypoints(w(), "CZ", 0, 1, 0);
    EXPECT_TRUE(s->m_Through.empty());
    EXPECT_TRUE(s->m_Start.m_Used);
    RoutingDeleteWaypoints(w(), "CZ", 1, 0, 1);
    EXPECT_FALSE(s->m_Start.m_Used || s->m_End.m_Used);
}

TEST_F(Exports, ComputesLengthAndTimeAndAnswersAnUnchangedInputWithoutASearch)
{
    setCurrentCar("Auto36");
    // Both speeds are 36 km/h, which is 10 m/s, so the 130 m of the route take 13 s whichever
    // category an edge has.
    writeCar("1", "Auto36", {{"Rychlá", 36}, {"Střední", 36}});
    countLegs();
    twoEdgeInput();
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    EXPECT_EQ(RoutingGetRouteLength("CZ", 1), 130u);
    EXPECT_EQ(RoutingGetRouteTime("CZ", 1), 13);
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    // Two calls but one leg: the second call returned the stored route 1, since the input had not
    // changed.
    EXPECT_EQ(legs, std::vector<std::size_t>{0});
    const RoutingFoundRoute* r = RoutingFindAtlasState("CZ")->FindRoute(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_Name, "Trasa č.1");
    EXPECT_EQ(r->m_StartName, "pozice zadána z mapy");
    EXPECT_EQ(r->m_Car.Name(), "Auto36");
    EXPECT_EQ(r->m_Car.m_Speeds, (std::vector<std::uint32_t>{36, 36}));
    // Unknown ids, among them 0 and -1, and an unknown atlas give 0 for length and time alike. The
    // two are added so that one check covers both.
    for (const char* atlas : {"CZ", "XY"})
        for (int id : {-1, 0, 2})
            EXPECT_EQ(RoutingGetRouteLength(atlas, id) + std::uint32_t(RoutingGetRouteTime(atlas, id)), 0u)
                << id;
    EXPECT_TRUE(m_Boxes.calls().empty());
}

TEST_F(Exports, EngineStartFailuresAndAMissingStart)
{
    struct Row {
        const char* atlas;
        QString dataPath; // empty: none
        std::int32_t result;
        QString box;
    };
    // The cases are an unregistered atlas, a registered one whose network file does not exist, and
    // a name with a backslash, which ends like the unregistered one.
    const Row rows[] = {
        {"NONE", QString(), -1, NoDataPath},
        {"BAD", QDir::temp().filePath("no-such-network.mrf"), -1, BadNetwork},
        {"A\\B", QString(), -1, NoDataPath},
    };
    for (const Row& row : rows) {
        if (!row.dataPath.isEmpty())
            registerAtlas(row.atlas, row.dataPath);
        m_Boxes.clear();
        // Adding a waypoint already tries to start the engine, and the computation tries again
        // after that failure. Each attempt shows its box, which is why two are expected.
        RoutingAddWaypoint(w(), row.atlas, 0, 10, 5, nullptr);
        EXPECT_EQ(RoutingComputeRoute(w(), row.atlas), row.result) << row.atlas;
        // Shown although the exports show no other messages, once per creating export.
        EXPECT_EQ(boxTexts(), (std::vector<QString>{row.box, row.box})) << row.atlas;
        EXPECT_EQ(m_Boxes.calls()[0].caption, "Automobilové spojení - chyba");
        EXPECT_EQ(m_Boxes.calls()[0].flags, 0x12010u);
        // The state exists even though the engine did not start, but the waypoint was not stored
        // in it.
        EXPECT_FALSE(RoutingFindAtlasState(row.atlas)->m_Start.m_Used);
    }
    // An empty atlas: nothing, not even a box.
    m_Boxes.clear();
    // The result is the same -1 as for a failed engine start, so the absence of a box is what sets
    // this case apart.
    EXPECT_EQ(RoutingComputeRoute(w(), ""), -1);
    EXPECT_TRUE(m_Boxes.calls().empty());

    // No start: box 1026, no route, and the next call searches again.
    RoutingAddWaypoint(w(), "CZ", 2, 100, 40, nullptr);
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), -4);
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), -4);
    EXPECT_EQ(boxTexts(), (std::vector<QString>{NoStartOrEnd, NoStartOrEnd}));
    // A failed computation leaves the input marked as changed. Otherwise the second call could not
    // have come to the same box and -4 again.
    EXPECT_EQ(RoutingFindAtlasState("CZ")->m_InputChanged, 1);
}

TEST_F(Exports, IdsGrowAreNeverReusedAndDeletionsRemoveTheDrawings)
{
    twoEdgeInput();
    for (int id = 1; id <= 3; ++id) {
        // y runs through 6, 7 and 8, so each pass has a new start and the stored route cannot be
        // returned.
        RoutingAddWaypoint(w(), "CZ", 0, 10, 5 + id, nullptr);
        EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), id);
    }
    m_Map.messages.clear();
    RoutingDeleteAllMapRoutes(w(), "CZ");
    std::vector<QByteArray> drawings;
    for (const auto& m : m_Map.messages)
        drawings.push_back(m.text);
    // Each text holds the operation (4, the removal), the drawing's name and its group. The byte
    // 0xe8 is č in Windows-1250.
    EXPECT_EQ(drawings, (std::vector<QByteArray>{"4 Trasa \xe8.1 Routing", "4 Trasa \xe8.2 Routing",
                                                 "4 Trasa \xe8.3 Routing"}));
    EXPECT_TRUE(RoutingFindAtlasState("CZ")->m_FoundRoutes.empty());
    // Unchanged input, but its route is gone: a new search.
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 4);
    RoutingDeleteRoute(w(), "CZ", 4);
    // Deleting an id that does not exist does not disturb the numbering: the next route is 5.
    RoutingDeleteRoute(w(), "CZ", 77);
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 5);
    EXPECT_EQ(RoutingGetRouteLength("CZ", 4), 0u);
    EXPECT_EQ(RoutingGetRouteLength("CZ", 5), 130u);
    // The description page's list: every name in Czech order, the newest selected.
    const auto& list = RoutingApp().m_FoundRouteList;
    // The list keeps the entries of deleted routes: it holds five, although route 5 is the one
    // route left. The selection is an index from 0, so the fifth entry is 4.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4].m_ID, 5);
    EXPECT_EQ(RoutingFindAtlasState("CZ")->m_SelectedListIndex, 4);
}

TEST_F(Exports, EachAtlasAnswersOnlyItsOwnLastRoute)
{
    // "cz" is another atlas state (names are case-sensitive) over the same network map.
    registerAtlas("cz", examplesDir() + "/two_edges.mrf");
    twoEdgeInput("CZ");
    twoEdgeInput("cz");
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    // Each state counts its own routes, so both atlases get id 1.
    EXPECT_EQ(RoutingComputeRoute(w(), "cz"), 1);
    RoutingDeleteRoute(w(), "cz", 1);
    countLegs();
    EXPECT_EQ(RoutingComputeRoute(w(), "cz"), 2);
    EXPECT_EQ(legs.size(), 1u);
    // Deleting and recomputing in "cz" must not touch the stored answer of "CZ": it still returns
    // 1 and the leg count stays at 1.
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    EXPECT_EQ(legs.size(), 1u);
}

TEST_F(Exports, LegsInTravelOrderWithTheirNumbersAndTheProgressRange)
{
    registerAtlas("CZ", chainNetwork());
    std::vector<std::vector<int>> progress;
    // The lambda refers to a local vector, so it must not outlive this test; TearDown resets the
    // leg observer but not this one.
    RoutingApp().m_Progress.m_Observer = [&](int pos, int lower, int upper) {
        progress.push_back({pos, lower, upper});
    };
    countLegs();
    RoutingAddWaypoint(w(), "CZ", 0, 100, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 1, 1500, 0, "Zast\xe1vka 1");
    RoutingAddWaypoint(w(), "CZ", 1, 2500, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 2, 4900, 0, nullptr);
    const std::int32_t id = RoutingComputeRoute(w(), "CZ");
    // The observer is taken off before the ASSERT below, which may leave the test early.
    RoutingApp().m_Progress.m_Observer = nullptr;
    ASSERT_EQ(id, 1);
    EXPECT_EQ(legs, (std::vector<std::size_t>{0, 1, 2}));
    const RoutingFoundRoute* r = RoutingFindAtlasState("CZ")->FindRoute(1);
    std::vector<std::uint32_t> legOfRecords;
    // Neighbouring records of the same leg are folded into one entry: 0, 0, 1, 2, 2 would become
    // 0, 1, 2. A leg that came back later would appear twice and fail the check.
    for (std::uint32_t i = 0; i < r->m_Description.Count(); ++i)
        if (legOfRecords.empty() || legOfRecords.back() != r->m_Description[i].m_Leg)
            legOfRecords.push_back(r->m_Description[i].m_Leg);
    EXPECT_EQ(legOfRecords, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(r->m_ThroughNames, (std::vector<QString>{"Zastávka 1", "pozice zadána z mapy"}));
    // The chain is straight, so the length is 4900 - 100, whatever through points lie between.
    EXPECT_EQ(RoutingGetRouteLength("CZ", 1), 4800u);
    // Two through points on five areas: 0..18, one step, the search's steps, 17, 18.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress[1], (std::vector<int>{0, 0, 18}));
    EXPECT_EQ(progress[2], (std::vector<int>{1, 0, 18}));
    EXPECT_EQ(progress[progress.size() - 2], (std::vector<int>{17, 0, 18}));
    EXPECT_EQ(progress.back(), (std::vector<int>{18, 0, 18}));

    // The second of three legs cannot pass the one-way edge back: the third is not searched.
    legs.clear();
    // Start 100 and end 4900 are kept. The new through points make the legs 100 to 3500, 3500 to
    // 500 and 500 to 4900, and the second runs against the chain.
    RoutingDeleteWaypoints(w(), "CZ", 0, 1, 0);
    RoutingAddWaypoint(w(), "CZ", 1, 3500, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 1, 500, 0, nullptr);
    EXPECT_EQ(RoutingComputeRoute(w(), "CZ"), -4);
    EXPECT_EQ(legs, (std::vector<std::size_t>{0, 1}));
    // The failed computation adds no route and leaves the earlier one in place.
    EXPECT_EQ(RoutingFindAtlasState("CZ")->m_FoundRoutes.size(), 1u);
}

TEST_F(Exports, ZeroSpeedsAreRepairedFromTheFirstZeroOn)
{
    registerAtlas("CZ", chainNetwork());
    // The current car is written in lower case and stored as "Four": the names are matched without
    // regard to case.
    setCurrentCar("four");
    writeCar("1", "Four", {{"S0", 50}, {"S1", 0}, {"S2", 90}, {"S3", 60}});
    RoutingAddWaypoint(w(), "CZ", 0, 0, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 2, 5000, 0, nullptr);
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    const RoutingFoundRoute* r = RoutingFindAtlasState("CZ")->FindRoute(1);
    // From the first zero on, each speed is replaced by its category's default, the valid ones
    // after it too: 90 becomes 60 and 60 becomes 40. The 50 before it stays.
    EXPECT_EQ(r->m_Car.m_Speeds, (std::vector<std::uint32_t>{50, 80, 60, 40}));
    // The car keeps the repair; the route has a table of its own.
    EXPECT_EQ(FindCarType(RoutingApp().m_CarTypes, "FOUR")->m_Speeds, r->m_Car.m_Speeds);
    EXPECT_NE(FindCarType(RoutingApp().m_CarTypes, "FOUR")->m_Speeds.data(), r->m_Car.m_Speeds.data());
    // Categories 0, 1, 2, 3, 0 over 1000 m each: 72 + 45 + 60 + 90 + 72 s.
    EXPECT_EQ(RoutingGetRouteTime("CZ", 1), 339);
    EXPECT_TRUE(m_Boxes.calls().empty());

    // No car of the current name: every category's default.
    RoutingExitInstance();
    setCurrentCar("nobody");
    RoutingAddWaypoint(w(), "CZ", 0, 0, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 2, 5000, 0, nullptr);
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    r = RoutingFindAtlasState("CZ")->FindRoute(1);
    EXPECT_EQ(r->m_Car.m_Speeds, (std::vector<std::uint32_t>{100, 80, 60, 40}));
    EXPECT_EQ(r->m_Car.m_TownConsumption, 0);
    EXPECT_TRUE(r->m_Car.Name().isEmpty());
}

TEST_F(Exports, StoredMaximumDistancesLimitTheSearch)
{
    // Edge 20 is the direct way through area B, 1000 long and the only one of road 2. The way
    // round over 21, 22 and 23 is 300 + 1000 + 300 = 1600.
    const QString mrf =
        buildNetwork("limit", R"({"roads": [{"code": 0, "name": "Dálnice"}, {"code": 1, "name": "Silnice"},
                {"code": 2, "name": "Místní"}],
     "speeds": [{"code": 0, "name": "Rychlá"}],
     "areas": [
      {"code": 1, "name": "A", "mapiname": "CZ", "edges": [
        {"code": 10, "shape": [[0, 0], [1000, 0]],
         "links": [{"at": "end", "to": 20, "enter": "start"}, {"at": "end", "to": 21, "enter": "start"}]}]},
      {"code": 2, "name": "B", "mapiname": "CZ", "edges": [
        {"code": 20, "road": 2, "shape": [[1000, 0], [2000, 0]], "links": [{"at": "end", "to": 30, "enter": "start"}]},
        {"code": 21, "shape": [[1000, 0], [1000, 300]], "links": [{"at": "end", "to": 22, "enter": "start"}]},
        {"code": 22, "shape": [[1000, 300], [2000, 300]], "links": [{"at": "end", "to": 23, "enter": "start"}]},
        {"code": 23, "shape": [[2000, 300], [2000, 0]], "links": [{"at": "end", "to": 30, "enter": "start"}]}]},
      {"code": 3, "name": "C", "mapiname": "CZ", "edges": [
        {"code": 30, "shape": [[2000, 0], [3000, 0]], "links": [{"at": "start", "to": 23, "enter": "end"}]}]}]})");
    registerAtlas("CZ", mrf);
    writeSetting("Optimization", 1);
    // From x = 100 to 2900 the direct way is 900 + 1000 + 900 = 2800 and the way round 3400. A
    // limit of 200 rules out edge 20, while 5000 does not. The row without a stored value must
    // come first, because a value once written stays for later rows.
    const std::pair<int, std::uint32_t> rows[] = {{-1, 2800}, {5000, 2800}, {200, 3400}};
    for (const auto& [distance, length] : rows) {
        if (distance >= 0)
            vx::registry::writeDWord(vx::registry::Root::CurrentUser,
                                     "Software\\Lomaxa\\Routing\\2.0\\Distances", "Místní",
                                     std::uint32_t(distance));
        RoutingAddWaypoint(w(), "CZ", 0, 100, 0, nullptr);
        RoutingAddWaypoint(w(), "CZ", 2, 2900, 0, nullptr);
        ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
        EXPECT_EQ(RoutingGetRouteLength("CZ", 1), length) << distance;
        // A new session is needed for the next row's distance to be read; it also starts the route
        // numbers at 1 again.
        RoutingExitInstance();
    }
    // The session's end writes the distances it used back.
    const auto stored = vx::registry::readValue(vx::registry::Root::CurrentUser,
                                                "Software\\Lomaxa\\Routing\\2.0\\Distances", "Silnice");
    ASSERT_TRUE(stored);
    // The test stored no distance for this road, so what is written back is the value used when
    // none is set.
    EXPECT_EQ(stored->number, 0xFFFFFFFFu);
}

TEST_F(Exports, NearestStreet)
{
    std::uint32_t code = 7;
    char name[256];
    // The buffer is filled without a terminator, so the string comparison also proves that the
    // export ends the name with a zero.
    std::memset(name, 'x', sizeof name);
    ASSERT_EQ(RoutingGetNearestStreet(w(), "CZ", 90, 30, &code, name), 1);
    EXPECT_EQ(code, 200u);
    EXPECT_STREQ(name, "Vedlej\x9a\xed"); // Windows-1250
    // Another map: not found, an empty name and no code.
    registerAtlas("SK", examplesDir() + "/two_edges.mrf");
    // The engine runs on the same file here, so both outputs are reset although nothing is found.
    // The next case also returns 0 but leaves them alone, so the return value does not tell
    // whether they were written.
    EXPECT_EQ(RoutingGetNearestStreet(w(), "SK", 90, 30, &code, name), 0);
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_STREQ(name, "");
    // No engine: neither output is written.
    code = 7;
    std::strcpy(name, "old");
    EXPECT_EQ(RoutingGetNearestStreet(w(), "NONE", 90, 30, &code, name), 0);
    EXPECT_EQ(code, 7u);
    EXPECT_STREQ(name, "old");
}

TEST(RouteRectangle, SquaresAroundTheInputWidenedBySixths)
{
    RoutingAtlasState s;
    // The state is filled by hand, without an engine or a map window. The single point grows by 1
    // to each side, to 9 and 11, and 2 / 6 = 0 adds nothing more.
    s.m_Start.m_X = s.m_End.m_X = 10;
    s.m_Start.m_Y = s.m_End.m_Y = 10;
    RECT r = RoutingRouteRectangle(s);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{9, 9, 11, 11}));
    s.m_End.m_X = 600;
    s.m_End.m_Y = 300;
    s.m_Start.m_X = s.m_Start.m_Y = 0;
    RoutingWaypoint via;
    // This through point lies left of both ends and so sets the left side, -30 - 1 = -31.
    via.m_X = -30;
    via.m_Y = 50;
    s.m_Through.push_back(via);
    r = RoutingRouteRectangle(s);
    // (-31, -1, 601, 301), then each side in turn: 632 / 6, 302 / 6, 737 / 6, 352 / 6.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{-136, -51, 723, 359}));
}

TEST_F(Exports, PostcodePointsFromTheNationalGridThroughTheCoordinateLibrary)
{
    ASSERT_TRUE(vx::registry::importRegFile(vx::test::testDataPath("lxcoord/test-atlas.reg")));
    CRoutingModuleApp& app = RoutingApp();
    // No export is called in this test, so the application has to be started by hand before it is
    // used.
    app.EnsureStarted();
    // RoutingConvertPoint takes no atlas and works with the current one, which therefore has to be
    // set before each conversion.
    app.m_CurrentAtlas = "TEST";
    const POINT grid{530000, 180000};
    POINT p = grid;
    ASSERT_EQ(RoutingConvertPoint(&p), 1);
    EXPECT_FALSE(p.x == grid.x && p.y == grid.y);

    // Back to the grid through the library itself: within the rounding to whole internal units.
    vx::win::Library lxcoord;
    int (*recount)(RecountCoordData*) = nullptr;
    ASSERT_TRUE(lxcoord.load("liblxcoord.so", reinterpret_cast<const void*>(&RoutingConvertPoint)));
    ASSERT_TRUE(lxcoord.bind("RecountCoord", recount));
    RecountCoordData back{};
    std::strcpy(back.atlas, "TEST");
    back.code = (1 << 22) | 4;
    std::int32_t x = 0, y = 0;
    // Inputs and outputs are passed by address. The results go to separate variables, so the
    // converted point is not overwritten.
    back.input1 = &p.x;
    back.input2 = &p.y;
    back.output1 = &x;
    back.output2 = &y;
    ASSERT_EQ(recount(&back), 1);
    EXPECT_NEAR(x, grid.x, 5);
    EXPECT_NEAR(y, grid.y, 5);

    // An atlas the library does not know: the point stays.
    app.m_CurrentAtlas = "NONE";
    // p still holds the converted coordinates, so it is set back to the grid point before the
    // failing call is checked for leaving it alone.
    p = grid;
    EXPECT_EQ(RoutingConvertPoint(&p), 0);
    EXPECT_EQ(p.x, grid.x);
    EXPECT_EQ(p.y, grid.y);
}

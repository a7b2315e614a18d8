// Turn-by-turn descriptions of found routes and the description export, on networks written by
// tools/netgen from the descriptions in tests/data/ruvo/description, against golden texts.

#include "RuvoTestSupport.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CDbfEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routetotals.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>

#include <malloc.h>

#include <cstring>
#include <stdexcept>

using namespace ruvotest;

namespace {

QString network(const QString& name)
{
    // The prefix keeps these networks apart from others in the shared folder, where a file is
    // reused by its name.
    return buildNetwork("desc-" + name, vx::test::readFileBytes(
                                            vx::test::testDataPath("ruvo/description/" + name + ".json")));
}

// The settlements table: codes and names, the file names it was opened with.
class FakeDbf : public CDbfEngine {
public:
    // Keyed by double because that is the type Seek is given.
    std::map<double, QByteArray> names;
    bool hasIndex = true;
    bool throwOnOpen = false;
    // Filled before Open can throw, so a failed attempt is listed too.
    std::vector<QByteArray> opened;
    int cleared = 0;
    int open = 0; // tables not closed yet

    // An open table that counts itself in its engine for as long as it lives, which lets a test
    // see whether the module closed it. It refers to the engine's names, so the engine must
    // outlive it.
    class Table : public CDbfTable {
    public:
        explicit Table(FakeDbf& dbf) : m_Dbf(dbf) { ++m_Dbf.open; }
        ~Table() override { --m_Dbf.open; }
        int OpenProductionIndex() override { return m_Dbf.hasIndex ? 1 : 0; }
        // The tag is remembered even when it is refused. After that Seek finds nothing, so code
        // that ignores the result gets no names.
        int SelectTag(const char* name) override
        {
            m_Tag = name;
            return m_Tag == "KOD";
        }
        // 0 means found and 1 not found, the reverse of the two methods above, where 1 is success.
        int Seek(double key) override
        {
            m_Found = m_Tag == "KOD" ? m_Dbf.names.find(key) : m_Dbf.names.end();
            return m_Found == m_Dbf.names.end() ? 1 : 0;
        }
        // Gives no text for another column, nor while no row is found, which is also the state
        // before the first Seek.
        std::optional<QByteArray> FieldText(const char* column) override
        {
            if (std::strcmp(column, "NAZEV") != 0 || m_Found == m_Dbf.names.end())
                return std::nullopt;
            return m_Found->second;
        }

    private:
        FakeDbf& m_Dbf;
        QByteArray m_Tag;
        std::map<double, QByteArray>::const_iterator m_Found = m_Dbf.names.end();
    };

    std::unique_ptr<CDbfTable> Open(const QByteArray& fileName) override
    {
        opened.push_back(fileName);
        // Thrown before a Table exists, so the count of open tables stays at 0 in this case.
        if (throwOnOpen)
            throw std::runtime_error("damaged table");
        return std::make_unique<Table>(*this);
    }
    void ClearError() override { ++cleared; }
};

// A point on the way, with the length of the stop there.
struct Through {
    std::int32_t x, y, minutes;
};

// Runs the module from stored settings to a finished description. A test calls compute first and
// then reads the text through description or descriptionLines, or looks at the module's tree.
// Tests that go through a table of cases call restart after each row, so that route ids begin at 1
// again and settings of one row do not reach the next.
class Description : public RuvoTest {
protected:
    void TearDown() override
    {
        // The engine is a local object of the test body and is gone by now, even when a failed
        // ASSERT skipped restart. The pointer must be cleared before the session is ended.
        RoutingApp().m_pDbfEngine = nullptr;
        RuvoTest::TearDown();
    }

    // Computes route 1 from start to end (through the point when given) on the network with
    // the car "T" of 36 km/h and the settings; 1 when it was found.
    bool compute(const QString& name, const std::map<QString, std::uint32_t>& settings, POINT start,
                 POINT end, const std::optional<Through>& through = std::nullopt)
    {
        registerAtlas("CZ", network(name));
        setCurrentCar("T");
        // 36 km/h are 10 m/s, which makes times easy to check by hand: 600 m take a minute.
        writeCar("1", "T", {{"V", 36}});
        for (const auto& [setting, value] : settings)
            writeSetting(setting, value);
        // The third argument is the waypoint's kind: 0 start, 1 through, 2 end. The names go in as
        // Cp1250 bytes, so "Kolín" has to be converted while the plain ASCII names need not be.
        RoutingAddWaypoint(w(), "CZ", 0, start.x, start.y, "Praha");
        if (through) {
            RoutingAddWaypoint(w(), "CZ", 1, through->x, through->y, vx::text::toCp1250("Kolín"));
            // The call that adds a waypoint takes no stop time, so the stop is set directly in the
            // atlas state. Index 0 is right because this is the one through point added in the
            // session.
            RoutingWaypoint& via = RoutingFindAtlasState("CZ")->m_Through[0];
            via.m_StopUsed = 1;
            via.m_StopMinutes = through->minutes;
        }
        RoutingAddWaypoint(w(), "CZ", 2, end.x, end.y, "Brno");
        // Holds for the session's first route only. A second computation returns 2, which would
        // read as a failure here.
        return RoutingComputeRoute(w(), "CZ") == 1;
    }

    // The export's text of the route; empty for null.
    QByteArray description(std::int32_t id = 1)
    {
        const char* text = RoutingGetRouteDescription(w(), "CZ", id);
        // Copied before the release, since the returned text must not be used after it. Null turns
        // into an empty array, and the release accepts null as well.
        const QByteArray bytes = text ? QByteArray(text) : QByteArray();
        RoutingFreeRouteDescription(text);
        return bytes;
    }

    // The description's texts of column 2, in text order.
    std::vector<QString> descriptionLines(std::int32_t id = 1)
    {
        std::vector<QString> lines;
        // Rows end with CR LF and their columns are split by tabs. Section 2 is the third column,
        // as sections count from 0.
        for (const QString& line : vx::text::fromCp1250(description(id)).split("\r\n", Qt::SkipEmptyParts))
            lines.push_back(line.section('\t', 2, 2));
        return lines;
    }

    // Ends the session and forgets the settings, for the next row of a table.
    void restart()
    {
        // The caller's engine goes out of scope at the end of the loop pass, so the module must
        // let go of it before the session ends.
        RoutingApp().m_pDbfEngine = nullptr;
        RoutingExitInstance();
        // Only the options are removed. The car type and the atlas path stay in the store and are
        // written again by the next compute.
        vx::registry::deleteKey(vx::registry::Root::CurrentUser, "Software\\Lomaxa\\Routing\\2.0\\Settings");
        m_Map.settlementsTable.clear();
        m_Map.messages.clear();
    }

    vx::win::HWND w() const { return m_Map.handle(); }
};

} // namespace

TEST_F(Description, GoldenTextsAndTheTotalsOfTheWalk)
{
    // One golden file may share its network with others: "towards" and "towards-plain" differ just
    // in whether settlement names can be looked up, and the "long" network serves for breaks, day
    // end, stop and units.
    struct Row {
        const char* golden;
        const char* network;
        std::map<QString, std::uint32_t> settings;
        POINT start, end;
        std::optional<Through> through;
        bool settlements;
    };
    const std::map<QString, std::uint32_t> breaks = {{"UseRouteStartTime", 0},
                                                     {"UseRoutePauseAfter", 1},
                                                     {"RoutePauseAfter", 30},
                                                     {"UseRoutePauseFor", 1}};
    // Differs from the row before in a single switch, so a difference between the two texts comes
    // from that switch.
    std::map<QString, std::uint32_t> breaksWithoutPause = breaks;
    breaksWithoutPause["UseRoutePauseFor"] = 0;
    const Row rows[] = {
        {"roundabout", "roundabout", {}, {10, 3}, {233, 200}, std::nullopt, false},
        {"roads", "roads", {}, {10, 3}, {690, 303}, std::nullopt, false},
        {"towards", "towards", {}, {0, 3}, {690, 3}, std::nullopt, true},
        {"towards-plain", "towards", {}, {0, 3}, {690, 3}, std::nullopt, false},
        {"breaks", "long", breaks, {0, 3}, {600, 103}, std::nullopt, false},
        {"breaks-without-pause", "long", breaksWithoutPause, {0, 3}, {600, 103}, std::nullopt, false},
        {"day-end", "long", {{"RouteStartTime", 1020}}, {0, 3}, {600, 103}, std::nullopt, false},
        {"through-stop", "long", {}, {0, 3}, {600, 103}, Through{350, 3, 20}, false},
        {"british", "long", {{"UnitsFormat", 1}}, {0, 3}, {600, 103}, std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        // New for each row, so the lists of opened files and the counts start empty.
        FakeDbf dbf;
        if (row.settlements) {
            for (const auto& [code, name] : std::map<double, QString>{{101, " Budyšín  "},
                                                                      {102, "Žitava"},
                                                                      {103, "Zhořelec"},
                                                                      {104, "Lubij"},
                                                                      {105, "Kamenz"},
                                                                      {106, "Löbau"}})
                dbf.names[code] = vx::text::toCp1250(name);
            // A lookup needs both parts: the engine that reads tables and the file name that the
            // map window gives when asked. Rows without settlements have neither.
            RoutingApp().m_pDbfEngine = &dbf;
            m_Map.settlementsTable = "/atlas/sidla.dbf";
        }
        ASSERT_TRUE(compute(row.network, row.settings, row.start, row.end, row.through));
        // Points into the atlas state, so it must not be used after restart.
        RoutingFoundRoute* route = RoutingFindAtlasState("CZ")->FindRoute(1);
        const QByteArray text = description();
        const QByteArray golden = vx::test::readFileBytes(
            vx::test::testDataPath(QString("ruvo/description/%1.txt").arg(row.golden)));
        // On a mismatch the text produced is kept as a file in the working directory, byte for
        // byte, so it can be compared with the golden one.
        if (text != golden) {
            QFile actual(QDir::current().filePath(QString("%1.actual.txt").arg(row.golden)));
            if (actual.open(QIODevice::WriteOnly))
                actual.write(text);
        }
        EXPECT_EQ(text, golden) << vx::text::fromCp1250(text).toStdString();

        // The build's totals are those of the walk with the same settings.
        const std::uint32_t length = route->m_Length;
        const std::int32_t days = route->m_CompletedDays;
        const double lastDay = route->m_LastDayTime, net = route->m_NetTime, fuel = route->m_Fuel;
        ASSERT_EQ(RoutingComputeTotals(RoutingApp().Engine(), RoutingApp().m_Settings,
                                       *RoutingFindAtlasState("CZ"), route),
                  1);
        EXPECT_EQ(route->m_Length, length);
        EXPECT_EQ(route->m_CompletedDays, days);
        // The doubles are compared exactly. Adding the same parts in another order could change
        // the last bits, so both computations have to sum in the same way.
        EXPECT_EQ(route->m_LastDayTime, lastDay);
        EXPECT_EQ(route->m_NetTime, net);
        EXPECT_EQ(route->m_Fuel, fuel);

        if (row.settlements) {
            // One entry means one opening for the whole description, not one for each settlement
            // name.
            EXPECT_EQ(dbf.opened, std::vector<QByteArray>{"/atlas/sidla.dbf"});
            EXPECT_EQ(dbf.open, 0) << "the table is closed after the build";
        }
        EXPECT_TRUE(m_Boxes.beeps().empty());
        restart();
    }
}

TEST_F(Description, TurnBandsOfTheAngle)
{
    // The expected angle is the turn in whole degrees, negative to the left, with the fraction cut
    // off: for (100, 69) it is 34.6 degrees and gives 34, not 35.
    struct Row {
        int dx, dy; // the second edge's direction after an edge heading east (y grows downwards)
        std::int16_t angle;
        const char* text;
    };
    // The rows sit on both sides of the limits: 34 is still straight on, 35 to 59 keep
    // "pokračovat" with a side, and from 60 on it is "odbočit". (100, -172) is 59.8 degrees and
    // stays below the upper limit, (100, 174) is 60.1 and passes it.
    const Row rows[] = {
        {100, -84, -40, "pokračovat vlevo po"}, {10, -38, -75, "odbočit vlevo na"},
        {100, -71, -35, "pokračovat vlevo po"}, {100, 71, 35, "pokračovat vpravo po"},
        {100, 69, 34, "pokračovat rovně po"},   {100, -172, -59, "pokračovat vlevo po"},
        {100, 174, 60, "odbočit vpravo na"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        const QByteArray end = QByteArray::number(100 + row.dx) + ", " + QByteArray::number(row.dy);
        const QString mrf =
            buildNetwork(QString("angle%1").arg(row.angle),
                         R"({"roads": [{"code": 0, "name": "Silnice"}],
 "speeds": [{"code": 0, "name": "V", "defaultspeed": 36}],
 "areas": [{"code": 1, "name": "A", "mapiname": "CZ", "edges": [
  {"code": 1, "name": "Start", "shape": [[0, 0], [100, 0]], "links": [{"at": "end", "to": 2, "enter": "start"}]},
  {"code": 2, "name": "Cíl", "shape": [[100, 0], [)" +
                             end + R"(]], "links": [{"at": "start", "to": 1, "enter": "end"}]}]}]})");
        registerAtlas("CZ", mrf);
        RoutingAddWaypoint(w(), "CZ", 0, 10, 0, nullptr);
        // Nine tenths along the second edge, so the route ends inside it and not at its far node.
        // Integer division moves the point by less than one unit: for the first row it is (190,
        // -75) where the edge runs through -75.6.
        RoutingAddWaypoint(w(), "CZ", 2, 100 + row.dx * 9 / 10, row.dy * 9 / 10, nullptr);
        ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
        std::int16_t angle = 0;
        // The outputs that are not needed are passed as null; the angle is the one asked for, for
        // the step from edge 1 to edge 2.
        RoutingApp().Engine()->GetConnectionInfo(1, 2, nullptr, nullptr, nullptr, &angle, nullptr, nullptr,
                                                 nullptr, nullptr);
        EXPECT_EQ(angle, row.angle);
        // Start, the first road (no manoeuvre before it), the turn, the second road, end.
        const std::vector<QString> lines = descriptionLines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "Start");
        EXPECT_EQ(lines[2], row.text);
        EXPECT_EQ(lines[3], "Cíl");
        restart();
    }
}

// In metric units the change to kilometres comes at 1000 m. In British units 1500 m are still
// given in yards and 2000 m in miles. Yards are cut, not rounded: 850 m are 929.6 yards and give
// 929.
TEST(RouteDescriptionTexts, DistancesAndClock)
{
    struct Distance {
        std::uint32_t metres;
        std::int32_t units;
        const char* text;
    };
    // 1005 m show as 1.00 km because 1.005 has no exact double and the nearest one lies just below
    // it.
    const Distance distances[] = {
        {850, 1, "929 yds"},  {1500, 1, "1640 yds"}, {2000, 1, "1.24 mls"},
        {0, 1, "0 yds"},      {850, 0, "850 m"},     {999, 0, "999 m"},
        {1000, 0, "1.00 km"}, {1005, 0, "1.00 km"},  {1234567, 0, "1234.57 km"},
    };
    for (const Distance& d : distances)
        EXPECT_EQ(RoutingDistanceText(d.metres, d.units), d.text) << d.metres << " " << d.units;
    // Seconds are cut: 25259.9 is 7 h and 59.9 s and gives 7:00. Hours do not wrap at midnight, so
    // 90061 s read 25:01.
    const std::pair<double, const char*> clocks[] = {
        {0, "0:00"}, {25259.9, "7:00"}, {3599.99, "0:59"}, {64800, "18:00"}, {90061, "25:01"}};
    for (const auto& [clock, text] : clocks)
        EXPECT_EQ(RoutingClockText(clock), text) << clock;
}

TEST_F(Description, RowsAndTheirRecords)
{
    ASSERT_TRUE(compute("roads", {}, {10, 3}, {690, 303}));
    // Fills the module's own tree, which keeps colours, icons and map data that the exported text
    // does not show.
    ASSERT_EQ(BuildRouteDescription(1), 1);
    const CDescriptionTree& tree = RoutingApp().m_DescriptionTree;
    EXPECT_TRUE(tree.IsVisible());
    const auto& rows = tree.Rows();
    ASSERT_EQ(rows.size(), 11u);
    // The 11 top rows and the 5 children of the one group.
    EXPECT_EQ(tree.GetItemCount(), 16u);

    // Start: red, bold, at the start waypoint.
    const CDescriptionTree::Row& start = *rows[0];
    EXPECT_EQ(start.m_Colour, CDescriptionTree::Colour(255, 0, 0));
    EXPECT_TRUE(start.m_Bold);
    ASSERT_NE(start.m_pData, nullptr);
    EXPECT_EQ(start.m_pData->m_Flags, DescriptionHasPosition);
    EXPECT_EQ(start.m_pData->m_Icon, IconRouteStart);
    EXPECT_EQ(start.m_pData->m_X, 10);
    EXPECT_EQ(start.m_pData->m_Y, 3);

    // The group of "Hlavní": its children in dark grey, its record merged from theirs.
    const CDescriptionTree::Row& group = *rows[1];
    EXPECT_EQ(group.m_Texts[2], "Hlavní");
    EXPECT_TRUE(group.m_Bold);
    ASSERT_EQ(group.m_Children.size(), 5u);
    for (const auto& child : group.m_Children)
        EXPECT_EQ(child->m_Colour, CDescriptionTree::Colour(64, 64, 64));
    ASSERT_NE(group.m_pData, nullptr);
    const TDescriptionItemData& merged = *group.m_pData;
    // The flags tell which members of the record are in use. The group has edges and a partial
    // shape but no position of its own, unlike the start row and the turns.
    EXPECT_EQ(merged.m_Flags, DescriptionHasShapeA | DescriptionHasEdgeRange);
    ASSERT_NE(merged.m_pFirstEdge, nullptr);
    // Edge 10 is driven only in part, from the start point on, so it is left out of the range and
    // appears as shape A below.
    EXPECT_EQ(*merged.m_pFirstEdge, 20u); // the bridge, first of the run of whole edges
    EXPECT_EQ(*merged.m_pLastEdge, 30u);
    EXPECT_EQ(merged.m_ShapeACount, 2u); // the start's part of edge 10

    // The turn into the tunnel: at the junction of edges 30 and 40, with both as its range.
    const CDescriptionTree::Row& tunnel = *rows[2];
    EXPECT_EQ(tunnel.m_Texts[2], "pokračovat rovně do tunelu");
    EXPECT_FALSE(tunnel.m_Bold);
    ASSERT_NE(tunnel.m_pData, nullptr);
    // A turn has a point on the map and the edges before and after it, so both the place and the
    // way through it can be shown.
    EXPECT_EQ(tunnel.m_pData->m_Flags, DescriptionHasPosition | DescriptionHasEdgeRange);
    EXPECT_EQ(tunnel.m_pData->m_Icon, IconManoeuvre);
    EXPECT_EQ(*tunnel.m_pData->m_pFirstEdge, 30u);
    EXPECT_EQ(*tunnel.m_pData->m_pLastEdge, 40u);
    EXPECT_EQ(tunnel.m_pData->m_X, 300);
    EXPECT_EQ(tunnel.m_pData->m_Y, 0);

    // "Zahradní" over three edges, the unnamed one among them.
    const CDescriptionTree::Row& garden = *rows[5];
    EXPECT_EQ(garden.m_Texts[2], "Zahradní");
    // An edge without a name does not end the row: the range runs on from 50 to 70 under the one
    // name.
    EXPECT_EQ(*garden.m_pData->m_pFirstEdge, 50u);
    EXPECT_EQ(*garden.m_pData->m_pLastEdge, 70u);

    // "Dlouhá": its whole edge, then the end's part of the next as shape A.
    const CDescriptionTree::Row& last = *rows[9];
    EXPECT_EQ(last.m_Texts[2], "Dlouhá");
    // The mirror image of the start: edge 90 is driven whole, which makes it both first and last
    // of the range, and the part of the following edge up to the end point is the shape.
    EXPECT_EQ(last.m_pData->m_Flags, DescriptionHasShapeA | DescriptionHasEdgeRange);
    EXPECT_EQ(*last.m_pData->m_pFirstEdge, 90u);
    EXPECT_EQ(*last.m_pData->m_pLastEdge, 90u);
    EXPECT_EQ(last.m_pData->m_ShapeACount, 2u);
    // The second and last point of the shape is where the route ends, the x of the end waypoint.
    EXPECT_EQ(last.m_pData->m_pShapeA[1].x, 690);

    const CDescriptionTree::Row& end = *rows.back();
    EXPECT_EQ(end.m_pData->m_Icon, IconRouteEnd);
    EXPECT_EQ(end.m_pData->m_X, 690);
}

TEST_F(Description, TheExportsTextsAndItsRelease)
{
    ASSERT_TRUE(compute("roads", {}, {10, 3}, {690, 303}));
    // A negative id: the module's own empty text, the same each time, left alone by the release.
    const char* empty = RoutingGetRouteDescription(w(), "CZ", -1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, 0);
    // The id is looked at before the atlas: "XY" has no state, yet a negative id gives the same
    // text as for "CZ".
    EXPECT_EQ(RoutingGetRouteDescription(w(), "XY", -5), empty);
    // The release has to recognise this text and not free it. It is asked for and read again below
    // to show that it is still there.
    RoutingFreeRouteDescription(empty);
    RoutingFreeRouteDescription(nullptr);
    EXPECT_EQ(*RoutingGetRouteDescription(w(), "CZ", -1), 0);
    EXPECT_TRUE(m_Boxes.beeps().empty());

    // An atlas without a state: null, no beep; an unknown route: a beep and null.
    EXPECT_EQ(RoutingGetRouteDescription(w(), "XY", 1), nullptr);
    EXPECT_TRUE(m_Boxes.beeps().empty());
    EXPECT_EQ(RoutingGetRouteDescription(w(), "CZ", 7), nullptr);
    // The list keeps growing through the test, so this one entry also shows that the calls before
    // made no beep.
    EXPECT_EQ(m_Boxes.beeps(), std::vector<unsigned>{0});

    // Every description a new copy.
    const char* first = RoutingGetRouteDescription(w(), "CZ", 1);
    const char* second = RoutingGetRouteDescription(w(), "CZ", 1);
    ASSERT_TRUE(first && second);
    // The copies must be separate, because each is released on its own.
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, second);
    RoutingFreeRouteDescription(first);
    RoutingFreeRouteDescription(second);

    // A thousand descriptions given back leave no memory behind (asked through a window that
    // keeps nothing of what it is sent).
    vx::win::registerClass("SilentWindow", [](vx::win::HWND, vx::win::UINT, vx::win::WPARAM,
                                              vx::win::LPARAM) { return vx::win::LRESULT(0); });
    const vx::win::HWND silent = vx::win::createWindow("SilentWindow");
    const std::size_t text = std::strlen(description().constData());
    // Some rounds before measuring, so that memory which is set up once and then kept is not
    // counted as growth.
    for (int i = 0; i < 50; ++i)
        RoutingFreeRouteDescription(RoutingGetRouteDescription(silent, "CZ", 1));
    // uordblks is glibc's count of allocated bytes, so freed blocks that the allocator keeps for
    // itself do not disturb the comparison.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i)
        RoutingFreeRouteDescription(RoutingGetRouteDescription(silent, "CZ", 1));
    const std::size_t after = mallinfo2().uordblks;
    // The limit is a quarter of a text per round. Losing one whole text each time would add four
    // times that, while small changes in the heap stay below it.
    EXPECT_LT(after, before + 1000 * text / 4) << before << " " << text;
    vx::win::destroyWindow(silent);
}

TEST_F(Description, TheSelectedRouteAndRoutesThatGo)
{
    ASSERT_TRUE(compute("roads", {}, {10, 3}, {690, 303}));
    // A new end and a second computation give route 2. Route 1 is kept with its old end, so the
    // atlas then has two routes.
    RoutingAddWaypoint(w(), "CZ", 2, 390, 3, "Tunel");
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 2);
    RoutingAtlasState* state = RoutingFindAtlasState("CZ");
    CDescriptionTree& tree = RoutingApp().m_DescriptionTree;
    // -1: the route selected in the found-route list, the last computed.
    ASSERT_EQ(BuildRouteDescription(-1), 1);
    EXPECT_EQ(tree.Route(), state->FindRoute(2));
    EXPECT_EQ(tree.Rows().back()->m_Texts[2], "Konec trasy (Tunel)");
    // With nothing selected there is no route to describe: the build returns 0, beeps, and also
    // empties the rows shown before.
    state->m_SelectedListIndex = -1;
    EXPECT_EQ(BuildRouteDescription(-1), 0);
    EXPECT_EQ(tree.GetItemCount(), 0u);
    EXPECT_EQ(m_Boxes.beeps(), std::vector<unsigned>{0});

    // The rows point into their route: they go with it; the other route's rows stay.
    ASSERT_EQ(BuildRouteDescription(1), 1);
    // The order matters: route 2 is deleted while the tree shows route 1, so the rows have to
    // stay. Deleting the shown route next must clear them and the pointer to it.
    RoutingDeleteRoute(w(), "CZ", 2);
    EXPECT_GT(tree.GetItemCount(), 0u);
    RoutingDeleteRoute(w(), "CZ", 1);
    EXPECT_EQ(tree.GetItemCount(), 0u);
    EXPECT_EQ(tree.Route(), nullptr);
}

// Settlement names are an extra: in each of these cases the route is still described, with a
// wording that needs no name.
TEST_F(Description, SettlementsTablesThatCannotServe)
{
    struct Row {
        const char* what;
        QByteArray file;
        bool hasIndex;
        bool throws;
        // How often the module is expected to reset the engine's error. Without a file name there
        // is nothing to open, so there is no error to clear.
        int cleared;
    };
    const Row rows[] = {
        {"no table from the map window", "", true, false, 0},
        {"no production index", "/atlas/sidla.dbf", false, false, 1},
        {"a damaged table", "/atlas/sidla.dbf", true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeDbf dbf;
        dbf.names[101] = "Budyšín";
        dbf.hasIndex = row.hasIndex;
        dbf.throwOnOpen = row.throws;
        RoutingApp().m_pDbfEngine = &dbf;
        m_Map.settlementsTable = row.file;
        ASSERT_TRUE(compute("towards", {}, {0, 3}, {690, 3}));
        const std::vector<QString> lines = descriptionLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], "pokračovat rovně po");
        EXPECT_EQ(dbf.cleared, row.cleared);
        // With a missing index the table was opened before it proved useless, so it has to be
        // closed again on that path too.
        EXPECT_EQ(dbf.open, 0);
        // The query names the layer.
        const auto query = std::find_if(m_Map.messages.begin(), m_Map.messages.end(),
                                        [](const auto& m) { return m.message == WM_MAP_SETTLEMENTSTABLE; });
        // Stops here when the query was not sent, since the next check reads through the iterator.
        ASSERT_NE(query, m_Map.messages.end());
        EXPECT_EQ(query->text, "sidla");
        restart();
    }
}

/*
 * Checks how the route network's tables are read, against small generated networks and expected
 * values written out by hand. The area table is reached through the Network fixture, while the
 * road, country, speed and edge tables are opened straight from their files. Unknown codes and
 * files that cannot be read are part of the checks, so the values that stand for "nothing found"
 * are fixed here too.
 */
#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CCountriesArray.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"

using routes_test::Network;
using routes_test::networkPath;

TEST(AreasTable, HashSizeFollowsTheRecordCount)
{
    const struct {
        const char* name;
        std::uint32_t areas, buckets;
    } cases[] = {{"hash100", 100, 121}, {"hash0", 0, 1}, {"basic", 6, 9}};
    // Even the table without records is expected to have one bucket. A new Network is built for
    // each row, so no count carries over.
    for (const auto& c : cases) {
        Network net(c.name, 1, 0);
        EXPECT_EQ(net.areasRead, 1) << c.name;
        EXPECT_EQ(net.areas->GetCount(), c.areas) << c.name;
        EXPECT_EQ(net.areas->GetHashTableSize(), c.buckets) << c.name;
    }
    Network net("hash100", 1, 0);
    for (std::uint16_t code = 1; code <= 100; ++code)
        ASSERT_NE(net.areas->GetArea(code), nullptr) << code;
    // 101 is the first code past the last record, so the lookup has to end without a match.
    EXPECT_EQ(net.areas->GetArea(101), nullptr);

    CAreasArray missing;
    EXPECT_EQ(missing.ReadArray(networkPath("nothing", "abd"), &net.file, 0), 0);
    EXPECT_EQ(missing.GetCount(), 0u);
}

TEST(SmallTables, RowsInRecordOrderWithTrimmedNames)
{
    CRoadsArray roads;
    ASSERT_EQ(roads.ReadArray(networkPath("basic", "rbd")), 1);
    ASSERT_EQ(roads.GetSize(), 4u);
    EXPECT_EQ(roads[0].m_Name, QStringLiteral("Dálnice"));
    EXPECT_EQ(roads[0].m_MaxDistance, 0xFFFFFFFFu);
    EXPECT_EQ(roads[1].m_MaxDistance, 50000u);
    EXPECT_EQ(roads[1].m_NetworkMaxDistance, 50000u);
    EXPECT_EQ(roads[1].m_Preference, 0);
    EXPECT_EQ(roads.GetRoadImportance(1), 0u); // the first of two rows
    EXPECT_EQ(roads.GetRoadImportance(3), 2u);
    EXPECT_EQ(roads.GetRoadImportance(77), 0xFFFFFFFFu);
    // An unknown road comes back as a placeholder item, not as an error: code 0xFFFFFFFF and an
    // empty name.
    const TRoadsArrayItem none = roads.FindRoad(77);
    EXPECT_EQ(none.m_Code, 0xFFFFFFFFu);
    EXPECT_TRUE(none.m_Name.isEmpty());

    CCountriesArray countries;
    ASSERT_EQ(countries.ReadArray(networkPath("basic", "cbd")), 1);
    ASSERT_EQ(countries.GetSize(), 2u);
    EXPECT_EQ(countries[0].m_Name, QStringLiteral("Česko"));
    EXPECT_EQ(countries[1].m_Code, 2u);

    CSpeedCategoriesArray speeds;
    ASSERT_EQ(speeds.ReadArray(networkPath("basic", "sbd")), 1);
    ASSERT_EQ(speeds.GetSize(), 3u);
    EXPECT_EQ(speeds[2].m_DefaultSpeed, 90u);
    EXPECT_EQ(speeds[1].m_Name, QStringLiteral("Střední"));

    // The same object held three rows from the read before. A failed read has to empty it, not
    // leave the old rows standing.
    EXPECT_EQ(speeds.ReadArray(networkPath("nothing", "sbd")), 0);
    EXPECT_EQ(speeds.GetSize(), 0u);
}

TEST(EdgesTable, NameAndAreaByCode)
{
    CEdgesBlokdbFile edges;
    ASSERT_TRUE(edges.Open(networkPath("basic", "ebd"), 1));
    edges.OpenIndex("CODE", 0);
    EXPECT_EQ(edges.GetEdgeName(2000).value_or("?"), QStringLiteral("Silnice 2000"));
    EXPECT_EQ(edges.GetEdgeArea(2000), 2);
    EXPECT_EQ(edges.GetEdgeArea(42), 5);
    EXPECT_FALSE(edges.GetEdgeName(4242).has_value());
    EXPECT_EQ(edges.GetEdgeArea(4242), 0xFFFF);

    CEdgesBlokdbFile noArea;
    ASSERT_TRUE(noArea.Open(networkPath("noarea", "ebd"), 1));
    noArea.OpenIndex("CODE", 0);
    // 0 is the area of an edge that was found, 0xFFFF the answer for a code that was not, so
    // callers must not treat the two alike.
    EXPECT_EQ(noArea.GetEdgeArea(7), 0);
    EXPECT_EQ(noArea.GetEdgeArea(8), 0xFFFF);
}

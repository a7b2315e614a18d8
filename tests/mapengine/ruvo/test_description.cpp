// Turn-by-turn descriptions of found routes and the description export, on networks written by
// tools/netgen from the descriptions in tests/data/ruvo/description, against golden texts.

#include "RuvoTestSupport.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CDbfEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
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
    return buildNetwork("desc-" + name, vx::test::readFileBytes(
                                            vx::test::testDataPath("ruvo/description/" + name + ".json")));
}

// The settlements table: codes and names, the file names it was opened with.
class FakeDbf : public CDbfEngine {
public:
    std::map<double, QByteArray> names;
    bool hasIndex = true;
    bool throwOnOpen = false;
    std::vector<QByteArray> opened;
    int cleared = 0;
    int open = 0; // tables not closed yet

    class Table : public CDbfTable {
    public:
        explicit Table(FakeDbf& dbf) : m_Dbf(dbf) { ++m_Dbf.open; }
        ~Table() override { --m_Dbf.open; }
        int OpenProductionIndex() override { return m_Dbf.hasIndex ? 1 : 0; }
        int SelectTag(const char* name) override
        {
            m_Tag = name;
            return m_Tag == "KOD";
        }
        int Seek(double key) override
        {
            m_Found = m_Tag == "KOD" ? m_Dbf.names.find(key) : m_Dbf.names.end();
            return m_Found == m_Dbf.names.end() ? 1 : 0;
        }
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
        if (throwOnOpen)
            throw std::runtime_error("damaged table");
        return std::make_unique<Table>(*this);
    }
    void ClearError() override { ++cleared; }
};

struct Through {
    std::int32_t x, y, minutes;
};

class Description : public RuvoTest {
protected:
    void TearDown() override
    {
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
        writeCar("1", "T", {{"V", 36}});
        for (const auto& [setting, value] : settings)
            writeSetting(setting, value);
        RoutingAddWaypoint(w(), "CZ", 0, start.x, start.y, "Praha");
        if (through) {
            RoutingAddWaypoint(w(), "CZ", 1, through->x, through->y, vx::text::toCp1250("Kolín"));
            RoutingWaypoint& via = RoutingFindAtlasState("CZ")->m_Through[0];
            via.m_StopUsed = 1;
            via.m_StopMinutes = through->minutes;
        }
        RoutingAddWaypoint(w(), "CZ", 2, end.x, end.y, "Brno");
        return RoutingComputeRoute(w(), "CZ") == 1;
    }

    // The export's text of the route; empty for null.
    QByteArray description(std::int32_t id = 1)
    {
        const char* text = RoutingGetRouteDescription(w(), "CZ", id);
        const QByteArray bytes = text ? QByteArray(text) : QByteArray();
        RoutingFreeRouteDescription(text);
        return bytes;
    }

    // The description's texts of column 2, in text order.
    std::vector<QString> descriptionLines(std::int32_t id = 1)
    {
        std::vector<QString> lines;
        for (const QString& line : vx::text::fromCp1250(description(id)).split("\r\n", Qt::SkipEmptyParts))
            lines.push_back(line.section('\t', 2, 2));
        return lines;
    }

    // Ends the session and forgets the settings, for the next row of a table.
    void restart()
    {
        RoutingApp().m_pDbfEngine = nullptr;
        RoutingExitInstance();
        vx::registry::deleteKey(vx::registry::Root::CurrentUser, "Software\\Lomaxa\\Routing\\2.0\\Settings");
        m_Map.settlementsTable.clear();
        m_Map.messages.clear();
    }

    vx::win::HWND w() const { return m_Map.handle(); }
};

} // namespace

TEST_F(Description, GoldenTextsAndTheTotalsOfTheWalk)
{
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
        FakeDbf dbf;
        if (row.settlements) {
            for (const auto& [code, name] : std::map<double, QString>{{101, " Budyšín  "},
                                                                      {102, "Žitava"},
                                                                      {103, "Zhořelec"},
                                                                      {104, "Lubij"},
                                                                      {105, "Kamenz"},
                                                                      {106, "Löbau"}})
                dbf.names[code] = vx::text::toCp1250(name);
            RoutingApp().m_pDbfEngine = &dbf;
            m_Map.settlementsTable = "/atlas/sidla.dbf";
        }
        ASSERT_TRUE(compute(row.network, row.settings, row.start, row.end, row.through));
        RoutingFoundRoute* route = RoutingFindAtlasState("CZ")->FindRoute(1);
        const QByteArray text = description();
        const QByteArray golden = vx::test::readFileBytes(
            vx::test::testDataPath(QString("ruvo/description/%1.txt").arg(row.golden)));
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
        EXPECT_EQ(route->m_LastDayTime, lastDay);
        EXPECT_EQ(route->m_NetTime, net);
        EXPECT_EQ(route->m_Fuel, fuel);

        if (row.settlements) {
            EXPECT_EQ(dbf.opened, std::vector<QByteArray>{"/atlas/sidla.dbf"});
            EXPECT_EQ(dbf.open, 0) << "the table is closed after the build";
        }
        EXPECT_TRUE(m_Boxes.beeps().empty());
        restart();
    }
}

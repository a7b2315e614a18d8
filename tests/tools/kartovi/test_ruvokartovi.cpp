// The map control over the routing module, on the two-edge network of tools/netgen, checked
// against tools/routecli; and the engine tool routing through it.

#include "common/TestSupport.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"
#include "tools/kartovi/TRuvoKartovi.h"
#include "vexmain/engine/TDistribution.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The exit code stays -1 when the program did not start, crashed or ran out of time, so a
// comparison with 0 or 2 fails.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolRun r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString bin(const QString& tool)
{
    return qEnvironmentVariable("VEXLOR_BIN_DIR") + "/" + tool;
}

class RuvoKartovi : public ::testing::Test {
protected:
    // Builds the example network, enters it in the registry as the data of atlas CZ and imports
    // the car's speeds. The members already exist by then, so the settings folder is in place
    // before anything is written. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        const ToolRun netgen =
            runTool("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py",
                                "examples", m_Dir.path()});
        ASSERT_EQ(netgen.exitCode, 0) << netgen.err.toStdString();
        m_Network = m_Dir.filePath("two_edges.mrf");
        ASSERT_TRUE(vx::registry::writeString(vx::registry::Root::LocalMachine,
                                              "Software\\Lomaxa\\Routing\\2.0\\CZ", "DataPath", m_Network));
        // the current car drives 36 km/h on both speed categories
        ASSERT_EQ(runTool(bin("regtool"), {"import", vx::test::testDataPath("ruvo/car36.reg")}).exitCode, 0);
    }
    // Runs before the members are destroyed, so the module is shut down while the network file
    // still exists.
    void TearDown() override { RoutingExitInstance(); }

    vx::test::ScopedSettingsFolder m_Settings;
    // Answers any message box in place of a user, so that none can block the run, and lets the
    // test check that none came up.
    vx::win::ScriptedAnswerer m_Boxes;
    QTemporaryDir m_Dir;
    QString m_Network;
};

TEST_F(RuvoKartovi, RouteOfTheDistributionAsTheSearchToolFindsIt)
{
    // Declared before the distribution, which keeps a pointer to it, so that it is destroyed after
    // it.
    TRuvoKartovi map("CZ");
    TDistribution d;
    d.SetMapControl(&map);
    TRoute* route = d.CreateRoute();
    route->idxod = "10";
    route->idyod = "5";
    TRouteStop* stop = d.CreateStop();
    stop->idx = "100";
    stop->idy = "40";
    route->stops->Append(stop, QString::number(stop->id));

    const int id = d.CalcRoute(route, true);
    ASSERT_GT(id, 0);
    // 36 km/h is 10 m/s, so a route of 130 m takes 13 s.
    EXPECT_EQ(map.RoutingGetLength(id), 130);
    EXPECT_EQ(map.RoutingGetTime(id), 13);
    // The same end points, network and speeds given to the separate search tool. Only the closing
    // two lines are compared, whatever it prints before them.
    const ToolRun oracle = runTool(bin("routecli"), {"--net", m_Network, "--map", "CZ", "--from", "10,5",
                                                     "--to", "100,40", "--speeds", "36,36"});
    EXPECT_TRUE(oracle.out.endsWith("length 130\ntime 13\n")) << oracle.out.toStdString();
    EXPECT_TRUE(m_Boxes.calls().empty());

    // leg by leg through the module, and the legs deleted again
    EXPECT_EQ(d.AddRouteWaypoints(route->id, false), 0); // not a detour
    // The route is passed by its id, so it is entered under that id before the call that should
    // give the whole length.
    d.Routes.Append(route, QString::number(route->id));
    EXPECT_EQ(d.AddRouteWaypoints(route->id, true), 130);

    // another atlas clears the routes of this one
    map.SetAtlas("");
    EXPECT_EQ(map.RoutingCalculateRoute(), 0);
    map.SetAtlas("CZ");
    // Going back to the first atlas does not bring its routes back: the old id now gives length 0.
    EXPECT_EQ(map.RoutingGetLength(id), 0);
}

TEST_F(RuvoKartovi, EngineToolRoutesThroughTheModule)
{
    QFile requests(m_Dir.filePath("r.json")), cars(m_Dir.filePath("c.json")),
        settings(m_Dir.filePath("s.json")), towns(m_Dir.filePath("t.json"));
    // The raw strings need the delimiter j because the start place contains a parenthesis followed
    // by a quote, which would end a plain raw string early.
    for (auto [file, text] :
         {std::pair{&requests, R"j([{"g": 1000, "idx": "100", "idy": "40"}])j"},
          std::pair{&cars, R"j([{"spz": "1A1", "name": "Avia", "nosnost": 5000, "klic": 1}])j"},
          std::pair{&settings, R"j([{"name": "MistoOdjezdu", "value": "Start  (CZ) (10000)"},
                                                      {"name": "MistoOdjezduProAll", "value": "ano"}])j"},
          std::pair{&towns, R"j([{"Nazev": "Start", "Okres": "CZ", "PSC": "10000", "X": "10",
                                                   "Y": "5"}])j"}}) {
        // Closed again after writing, so the whole text is in the file before the tool opens it.
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
        file->write(text);
        file->close();
    }
    const QStringList common = {
        "--requests",        requests.fileName(), "--cars",         cars.fileName(), "--settings",
        settings.fileName(), "--towns",           towns.fileName(), "--router",      "ruvo"};
    // The start place in the settings matches the town by name, district and postal code, which
    // puts the start at 10, 5. The route is therefore the one of the test above, 130 long and 13
    // seconds. No network path is passed; the atlas name leads to it through the registry.
    const ToolRun run =
        runTool(bin("vexengine"), QStringList{"optimal"} + common + QStringList{"--atlas", "CZ"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, " 1; 1A1 Avia; 0; 1000; 0; 0:15:00; 130; 0:00:13; 7:00:00\nopen 0\n");
    EXPECT_EQ(run.err, "");

    // The same call without the atlas stops with 2 and a message, since the router cannot tell
    // which network to open.
    const ToolRun noAtlas = runTool(bin("vexengine"), QStringList{"optimal"} + common);
    EXPECT_EQ(noAtlas.exitCode, 2);
    EXPECT_EQ(noAtlas.err, "Směrovač ruvo potřebuje atlas (--atlas).\n");
}

} // namespace

// tools/ruvocli over the built routing module, checked against tools/routecli on the same network.

#include "RuvoTestSupport.h"

#include "common/RoutecliSupport.h"

#include "vexmain/shell/routingdefaults.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

using namespace ruvotest;

namespace {

// Result of one tool run. exitCode stays -1 if the tool did not start, crashed or ran out of time,
// so a check for 0 or 2 fails in those cases. The decoded text is no use for output that is not
// UTF-8; such checks compare the bytes.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QByteArray bytes; // what the tool wrote, as it is
};

ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/" + tool, arguments);
    ToolRun r;
    // A run that takes longer than a minute counts as failed, but the output written so far is
    // still collected below.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.bytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.bytes);
    return r;
}

ToolRun runScript(const QString& script, const QStringList& options = {})
{
    // The folder is deleted when this function returns. That is late enough, because runTool()
    // waits for the tool to finish.
    QTemporaryDir dir;
    QFile file(dir.filePath("script.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    // Closing flushes the text to disk before the other process opens the file.
    file.close();
    return runTool("ruvocli", options + QStringList{"--script", file.fileName()});
}

// The comment line, the blank line and the add lines print nothing. The second compute has
// unchanged input and must give the same id again instead of a new route.
const QString TwoEdgeScript =
    "# start, end, twice the same route\n"
    "add CZ 0 10 5\nadd CZ 2 100 40\ncompute CZ\nlength CZ 1\ntime CZ 1\n\ncompute CZ\n";

// Fixture for runs of the command line tools, which are separate processes and share their state
// through the registry. The settings folder is a member and so exists before SetUp() makes the
// first registry entry.
class RuvoCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Network = examplesDir() + "/two_edges.mrf";
        // DataPath under the key of a map name tells the module where that map's network lies. A
        // name without such an entry, like the XY used further down, cannot be computed.
        ASSERT_EQ(runTool("regtool", {"set", "HKLM\\Software\\Lomaxa\\Routing\\2.0\\CZ", "DataPath", "string",
                                      m_Network})
                      .exitCode,
                  0);
    }
    vx::test::ScopedSettingsFolder m_Folder;
    QString m_Network;
};

} // namespace

TEST_F(RuvoCli, SameLengthAndTimeAsTheSearchToolForTheStoredCar)
{
    ASSERT_EQ(runTool("regtool", {"import", vx::test::testDataPath("ruvo/car36.reg")}).exitCode, 0);
    const ToolRun r = runScript(TwoEdgeScript);
    EXPECT_EQ(r.exitCode, 0);
    // 36 km/h is 10 m/s, so 130 m take 13 s.
    EXPECT_EQ(r.out, "id 1\nlength 130\ntime 13\nid 1\n");
    const ToolRun oracle = runTool("routecli", {"--net", m_Network, "--map", "CZ", "--from", "10,5", "--to",
                                                "100,40", "--speeds", "36,36"});
    // Only the end is compared, so whatever routecli prints before the two totals does not matter.
    EXPECT_TRUE(oracle.out.endsWith("length 130\ntime 13\n")) << oracle.out.toStdString();
}

TEST_F(RuvoCli, AFerryTakesItsFixedTimeInTheModuleAndTheSearchTool)
{
    // The demo atlas's ferry (a special edge of 8368 m and 900 s) lies between these points.
    const QString net = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/atlas/czrep/net/czrep.mrf";
    ASSERT_EQ(
        runTool("regtool", {"set", "HKLM\\Software\\Lomaxa\\Routing\\2.0\\CzRep", "DataPath", "string", net})
            .exitCode,
        0);
    // The module reads this setting from the registry, while the routecli call below is given no
    // counterpart to it.
    ASSERT_EQ(runTool("regtool", {"set", "HKCU\\Software\\Lomaxa\\Routing\\2.0\\Settings", "SlowDownInCityTo",
                                  "dword", "100"})
                  .exitCode,
              0);
    const ToolRun r = runScript("add CzRep 0 -8300 -16200\nadd CzRep 2 -7300 -15700\ncompute CzRep\n"
                                "length CzRep 1\ntime CzRep 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    // Takes the text after the first space. A value that is no number would turn into 0 and fail
    // the comparison with the search tool.
    const int length = lines[1].section(' ', 1).toInt();
    const int time = lines[2].section(' ', 1).toInt();
    const vx::test::RoutecliRoute oracle = vx::test::runRoutecli(
        {"--net", net, "--map", "CzRep", "--from", "-8300,-16200", "--to", "-7300,-15700", "--mode", "0"});
    // A route shorter than the ferry could not contain it, and the comparison would then prove
    // nothing about ferries. The check for more than 900 s at the end does the same for the time.
    ASSERT_GT(oracle.Length, 8368);
    // Each edge part is rounded apart in the module: a metre, and at most a second, a part.
    EXPECT_LE(std::abs(length - oracle.Length), oracle.Parts) << length << " against " << oracle.Length;
    EXPECT_LE(std::abs(time - oracle.Time), oracle.Parts) << time << " against " << oracle.Time;
    EXPECT_GT(oracle.Time, 900);
}

TEST_F(RuvoCli, TheProgramsDefaultsRepairToTheNetworksSpeeds)
{
    // "Auto1" names speed categories that this network does not have: 110 and 70 km/h.
    ApplyRoutingDefaults();
    const ToolRun r = runScript(TwoEdgeScript);
    // 130 m in 5 s is about 94 km/h, which lies between the two speeds of the network.
    EXPECT_EQ(r.out, "id 1\nlength 130\ntime 5\nid 1\n");
}

TEST_F(RuvoCli, BoxesBeepsStreetsAndBadLines)
{
    const ToolRun r =
        runScript("add CZ 3 1 1\ncompute XY\nstreet CZ 90 30\ndelete CZ 1\ndel CZ 1 1 1\ncompute CZ\n");
    // Errors reported by the module are part of the output and leave the exit code at 0. A script
    // line that cannot be parsed, such as a route id of "x", ends the tool with 2.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(
        r.out,
        "beep 0\n"
        "box Automobilové spojení - chyba: Chyba při inicializaci automobilové dopravy. Data v registru "
        "chybí nebo jsou poškozena.\n"
        "id -1\n"
        "street 200 Vedlejší\n"
        "box Automobilové spojení - chyba: Nejprve je třeba správně zadat začátek a konec hledané trasy.\n"
        "id -4\n");
    const ToolRun bad = runScript("compute CZ\nlength CZ x\n");
    EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(RuvoCli, DescriptionBytesOfTheTwoEdgeRoute)
{
    ASSERT_EQ(runTool("regtool", {"import", vx::test::testDataPath("ruvo/car36.reg")}).exitCode, 0);
    const ToolRun r =
        runScript("add CZ 0 10 5\nadd CZ 2 100 40\ncompute CZ\ndesc CZ 1\ndesc CZ 2\ndesc CZ -1\n");
    EXPECT_EQ(r.exitCode, 0);
    // Windows-1250 text with tabs and CR LF between the tool's own lines; the unknown route beeps.
    EXPECT_EQ(r.bytes, "id 1\n" + vx::test::readFileBytes(vx::test::testDataPath("ruvo/two_edges-desc.txt")) +
                           "beep 0\n");
}

TEST_F(RuvoCli, LogsTheDrawingRequestsOfAHighlightedAndAClearedRoute)
{
    const ToolRun r = runScript("add CZ 0 10 5\nadd CZ 2 100 40\ncompute CZ\nhighlight CZ 1\nclear CZ 1\n"
                                "highlight CZ 9\nhighlight CZ -1\n",
                                {"--log-requests"});
    EXPECT_EQ(r.exitCode, 0);
    // The route's bounding box: its input points widened to 2 x 2 squares, then by a sixth.
    const QString line = "1036 op=0x32 flags=0x10040 name=\"Trasa č.1\" group=Routing items=1 vertices=2 "
                         "repaint=%1 rect=-6,-2,118,48\n";
    // The rectangle in numbers: the points (10, 5) and (100, 40) widen to 9, 4, 101, 41. The left
    // side moves by 92 / 6 = 15 to -6, then the right by a sixth of the new width, 107 / 6 = 17,
    // to 118. Likewise 4 - 6 = -2 and 41 + 7 = 48. Of the four requests only the last asks for a
    // repaint. Route 9 beeps, -1 does not, and both report 0.
    EXPECT_EQ(r.out, "id 1\n" + line.arg(0) + line.arg(0) + line.arg(0) + line.arg(1) +
                         "highlight 1\n"
                         "1036 op=0x04 flags=0x00 name=\"Trasa č.1\" group=Routing items=0 vertices=0 "
                         "repaint=1\n"
                         "clear 1\nbeep 0\nhighlight 0\nhighlight 0\n");
}

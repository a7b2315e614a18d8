#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "common/TestSupport.h"

#include <QProcess>

TEST(MrfDump, TwoEdgeNetworksMatchTheirExpectations)
{
    const struct {
        QString network;
        const char* expectation;
    } cases[] = {
        {routes_test::netgenDir("examples") + "/two_edges.mrf", "routes/two_edges.mrfdump.txt"},
        {routes_test::networkPath("twoedge"), "routes/twoedge.mrfdump.txt"},
    };
    for (const auto& c : cases) {
        QProcess dump;
        dump.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", {c.network});
        ASSERT_TRUE(dump.waitForFinished(30000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        const QByteArray expected = vx::test::readFileBytes(vx::test::testDataPath(c.expectation));
        ASSERT_FALSE(expected.isEmpty()) << c.expectation;
        EXPECT_EQ(dump.readAllStandardOutput().toStdString(), expected.toStdString()) << c.expectation;
    }

    QProcess bad;
    bad.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", {routes_test::fixture("header_v3.mrf")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
}

TEST(MrfDump, DamagedTablesEndTheToolsWithTheirMessage)
{
    const QString bin = qEnvironmentVariable("VEXLOR_BIN_DIR");
    const QString roads = vx::test::testDataPath("routes/damaged/roads.mrf");
    const QString areas = vx::test::testDataPath("routes/damaged/areas.mrf");
    const struct {
        QString program;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {bin + "/mrfdump", {roads}, "mrfdump: Soubor je neplatný nebo poškozený. ("},
        {bin + "/mrfdump", {areas}, "Oblast 1 () sítě se nenačte: Soubor je neplatný nebo poškozený. ("},
        {bin + "/routecli",
         {"--net", roads, "--map", "CZ", "--from", "0,0", "--to", "100,0"},
         "routecli: Soubor je neplatný nebo poškozený. ("},
    };
    for (const auto& c : cases) {
        QProcess tool;
        tool.start(c.program, c.arguments);
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << c.message;
        EXPECT_EQ(tool.exitCode(), 1) << c.message;
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.message))) << qPrintable(errors);
    }
}

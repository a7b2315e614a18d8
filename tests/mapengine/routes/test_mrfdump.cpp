#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "common/TestSupport.h"

#include <QProcess>

TEST(MrfDump, TwoEdgeNetworkMatchesTheExpectation)
{
    QProcess dump;
    dump.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", { routes_test::networkPath("twoedge") });
    ASSERT_TRUE(dump.waitForFinished(30000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QByteArray expected = vx::test::readFileBytes(vx::test::testDataPath("routes/twoedge.mrfdump.txt"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(dump.readAllStandardOutput().toStdString(), expected.toStdString());

    QProcess bad;
    bad.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", { routes_test::fixture("header_v3.mrf") });
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
}

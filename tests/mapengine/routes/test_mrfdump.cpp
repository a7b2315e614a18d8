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
        { routes_test::netgenDir("examples") + "/two_edges.mrf", "routes/two_edges.mrfdump.txt" },
        { routes_test::networkPath("twoedge"), "routes/twoedge.mrfdump.txt" },
    };
    for (const auto& c : cases) {
        QProcess dump;
        dump.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", { c.network });
        ASSERT_TRUE(dump.waitForFinished(30000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        const QByteArray expected = vx::test::readFileBytes(vx::test::testDataPath(c.expectation));
        ASSERT_FALSE(expected.isEmpty()) << c.expectation;
        EXPECT_EQ(dump.readAllStandardOutput().toStdString(), expected.toStdString()) << c.expectation;
    }

    QProcess bad;
    bad.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mrfdump", { routes_test::fixture("header_v3.mrf") });
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
}

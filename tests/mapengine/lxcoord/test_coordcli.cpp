// The review tool coordcli, run as a process.
#include "LxCoordTestSupport.h"

#include "common/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Finds the tool in the folder named by VEXLOR_BIN_DIR and returns its standard output. On a
// timeout exitCode is left as it was, so callers that check it should start from a value that
// can't pass.
QString runTool(const QString& tool, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QLatin1Char('/') + tool, args);
    if (!p.waitForFinished(20000))
        return QStringLiteral("<timeout>");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString runCli(const QStringList& args, int* exitCode = nullptr)
{
    return runTool(QStringLiteral("coordcli"), args, exitCode);
}

} // namespace

TEST(LxCoordCli, KrovakAndChainsOfTheInstalledFixture)
{
    // The installation step: the fixture goes into a fresh store with regtool.
    vx::test::ScopedSettingsFolder folder;
    // Not 0, so an import that times out fails the assertion below.
    int imported = -1;
    runTool(QStringLiteral("regtool"),
            {QStringLiteral("import"), vx::test::testDataPath(QStringLiteral("lxcoord/test-atlas.reg"))},
            &imported);
    ASSERT_EQ(imported, 0);
    EXPECT_EQ(runCli({"krovak", "50.20901166666667", "16.849771944444445"}),
              QStringLiteral("1050538.631 568990.995\n"));
    const QStringList back = runCli({"krovak-inverse", "1050538.631", "568990.995"}).split(QLatin1Char(' '));
    ASSERT_EQ(back.size(), 2);
    EXPECT_NEAR(back[0].toDouble(), 50.2090117, 1e-6);
    EXPECT_NEAR(back[1].toDouble(), 16.8497719, 1e-6);

    // A grid reference is a single text, so the field after the tab stays empty.
    EXPECT_EQ(runCli({"TEST", "NatGrid", "OrdSurv", "515783", "125731"}),
              QStringLiteral("TQ 15783 25731\t\n"));
    // Types may be given as numbers too: 5 is OrdSurv and 4 is NatGrid. The reference is one
    // value, so an empty second argument fills the other place.
    EXPECT_EQ(runCli({"TEST", "5", "4", "tq 15783 25731", ""}), QStringLiteral("515783\t125731\n"));
    // From decimal degrees (6) to degrees, minutes and seconds (2). The detour can turn 50°30'
    // into slightly less, 50°29' and some seconds, so both beginnings are accepted.
    const QString dms = runCli({"TEST", "6", "2", "50.5", "-0.5"});
    // Through the internal coordinates: within their 10-metre units.
    EXPECT_TRUE(dms.startsWith(QStringLiteral("50°2")) || dms.startsWith(QStringLiteral("50°30'")))
        << dms.toStdString();
    // The whole degrees of -0.5 are zero, and the minus sign has to survive in front of that zero.
    EXPECT_TRUE(dms.contains(QStringLiteral("\t-0°"))) << dms.toStdString();
    int code = 0;
    // The exit code tells the failures apart: 1 for a text that can't be converted, 2 for an
    // unknown type name.
    runCli({"TEST", "OrdSurv", "NatGrid", "TQ1578325731", ""}, &code);
    EXPECT_EQ(code, 1);
    runCli({"TEST", "Nic", "NatGrid", "1", "2"}, &code);
    EXPECT_EQ(code, 2);
}

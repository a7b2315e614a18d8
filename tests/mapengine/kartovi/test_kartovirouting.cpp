// The map control over the real routing module on the demo atlas's road network, checked
// against tools/routecli.

#include "KartoviTestSupport.h"
#include "common/RoutecliSupport.h"
#include "common/TestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The route routecli finds between the points in the mode.
vx::test::RoutecliRoute routecli(const QString& from, const QString& to, int mode)
{
    return vx::test::runRoutecli(
        {"--net", qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/atlas/czrep/net/czrep.mrf", "--map",
         "CzRep", "--from", from, "--to", to, "--mode", QString::number(mode)});
}

TEST(KartoviRouting, MeasuringSequenceOnTheDemoNetwork)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer boxes;
    QString why;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
    // the shortest route, so that the length does not hang on the car's speeds
    const char shortest[4] = {1, 0, 0, 0};
    ASSERT_TRUE(vx::registry::writeBinary(vx::registry::Root::CurrentUser,
                                          "Software\\Lomaxa\\Routing\\2.0\\Settings", "Optimization",
                                          QByteArray(shortest, 4)));
    kartovitest::builtControl().setRouting(nullptr);

    auto control = kartovitest::builtControl().create();
    control->SetAtlas("CzRep");
    control->Widget()->resize(640, 420);
    control->Widget()->show();
    control->RoutingDeleteWaypoints(1, 1, 1);
    control->RoutingAddWaypoint(0, "-10149", "-14345");
    control->RoutingAddWaypoint(2, "-8009", "-15625");
    const int id = control->RoutingCalculateRoute();
    ASSERT_GT(id, 0);
    const int length = control->RoutingGetLength(id);
    // the module rounds the length of each edge part apart, routecli the whole sum once
    const vx::test::RoutecliRoute oracle = routecli("-10149,-14345", "-8009,-15625", 1);
    ASSERT_GT(oracle.Length, 0);
    EXPECT_LE(std::abs(length - oracle.Length), oracle.Parts) << length << " against " << oracle.Length;
    EXPECT_GT(control->RoutingGetTime(id), 0);
    EXPECT_FALSE(control->RoutingGetDescription(id).isEmpty());

    const QString icons = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/atlas/icons/";
    control->ObjectAdd(1, "-10149", "-14345", "Start", icons + "start.ico");
    control->ObjectAdd(2, "-8009", "-15625", "Cíl", icons + "cil.ico");
    EXPECT_EQ(control->RoutingHighlightRoute(id), 1);
    vx::test::saveScreenshot(control->Widget(), "kartovi-route");
    control->RoutingDeleteRoute(id);
    EXPECT_EQ(control->RoutingGetLength(id), 0);
    control->Widget()->hide();
}

} // namespace

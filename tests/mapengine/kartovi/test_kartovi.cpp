// The map control over the real map window library and the demo atlas: pending values applied
// at creation, sizing, the members with and without the map window, and the routing members
// against a recording routing module.

#include "KartoviTestSupport.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using kartovitest::RoutingDouble;

// Drives the map control over the demo atlas and checks its answers before the map window exists,
// while it does and after it is closed. SetUp installs the atlas keys and puts the recording
// routing double in place of the real module. Tests take a bare control from make, or one with a
// map window from shown, and compare positions, drawn pictures or the routing log. The controls
// are local to the test bodies, so they are gone before TearDown takes the double out again.
class Kartovi : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // A fatal failure in SetUp keeps the test body from running, so no test works without the
        // atlas.
        ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
        kartovitest::builtControl().setRouting(&m_Routing.Functions);
    }
    // Runs before the fixture's members are destroyed, so the library lets go of the double's
    // functions while they still exist.
    void TearDown() override { kartovitest::builtControl().setRouting(nullptr); }

    std::unique_ptr<_DKartoviControl> make() { return kartovitest::builtControl().create(); }
    // A control showing the demo atlas whole.
    std::unique_ptr<_DKartoviControl> shown()
    {
        auto control = make();
        control->SetAtlas("CzRep");
        control->CreateControlWindow();
        return control;
    }
    QImage picture(_DKartoviControl& control)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels. Without the fill, two pictures of the same view
        // could differ wherever the map leaves a pixel undrawn, and the comparisons below would
        // mean nothing.
        image.fill(Qt::white);
        QPainter p(&image);
        control.DrawMapToDeviceContext(400, 300, &p);
        return image;
    }

    vx::test::ScopedSettingsFolder m_Settings;
    vx::win::ScriptedAnswerer m_Boxes;
    RoutingDouble m_Routing;
};

TEST_F(Kartovi, PendingViewIsAppliedWhenTheMapWindowIsMade)
{
    auto control = make();
    ASSERT_TRUE(control);
    control->SetAtlas("CzRep");
    control->SetXPos("-8000");
    control->SetYpos("-14000");
    control->SetZoom(200);
    // The values set above are only pending: until the map window is made, the getters give their
    // no-window results.
    EXPECT_EQ(control->Atlas(), "");
    EXPECT_EQ(control->Zoom(), -1);
    ASSERT_EQ(control->CreateControlWindow(), 0);
    // Creation raised no error box.
    EXPECT_TRUE(m_Boxes.calls().empty());
    EXPECT_EQ(control->Atlas(), "CzRep");
    EXPECT_EQ(control->Zoom(), 200);
    EXPECT_EQ(control->XPos().toInt(), -8000);
    EXPECT_EQ(control->Ypos().toInt(), -14000);

    // the zoom alone keeps the atlas's own centre; nothing gives the atlas's own first view
    auto zoomOnly = make();
    zoomOnly->SetAtlas("CzRep");
    zoomOnly->SetZoom(200);
    zoomOnly->CreateControlWindow();
    EXPECT_EQ(zoomOnly->Zoom(), 200);
    EXPECT_EQ(zoomOnly->XPos().toInt(), -7500);
    EXPECT_EQ(zoomOnly->Ypos().toInt(), -14500);
    auto plain = shown();
    // With nothing pending the zoom is 1000, so the 200 above did come from the pending value,
    // while the centre is the same -7500.
    EXPECT_EQ(plain->Zoom(), 1000);
    EXPECT_EQ(plain->XPos().toInt(), -7500);
}

TEST_F(Kartovi, PositionTextThatDoesNotConvertChangesNothing)
{
    auto control = shown();
    control->SetZoom(300);
    control->SetXPos("-8000");
    // Neither a word nor an empty text may be taken as 0: the view has to stay at the last
    // position that converted, -8000.
    control->SetXPos("sever");
    control->SetXPos("");
    EXPECT_EQ(control->XPos().toInt(), -8000);
    EXPECT_EQ(control->Zoom(), 300);
    // The height, label and icon are all usable, so the x that does not convert is the one reason
    // for object 5 not to appear.
    control->ObjectAdd(5, "x", "-14000", "A",
                       qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/atlas/icons/zastavka.ico");
    EXPECT_EQ(control->ObjectGetPosition(5), "");
    EXPECT_EQ(control->FindNearestObject("Sidla", "x", "1", ""), "");
}

TEST_F(Kartovi, DataVersionBeforeCreationReadsNinetyAndTheAtlasIsFound)
{
    auto control = make();
    // Before creation the 80 does not stick and 90 is read back, yet the atlas set next still
    // opens. After creation the same 80 is taken.
    control->SetDataVersion(80);
    EXPECT_EQ(control->DataVersion(), 90);
    control->SetAtlas("CzRep");
    control->CreateControlWindow();
    EXPECT_EQ(control->Atlas(), "CzRep");
    control->SetDataVersion(80);
    EXPECT_EQ(control->DataVersion(), 80);
    // 77 is not accepted, and the 80 set just before stays.
    control->SetDataVersion(77);
    EXPECT_EQ(control->DataVersion(), 80);
}

TEST_F(Kartovi, FirstSizeShowsTheMapWindowAndRulersFollowTheProperty)
{
    auto control = make();
    // Set this early, the property brings up no ruler. The same call is repeated once the map
    // window exists, and there it does.
    control->SetShowRulers(true);
    control->SetAtlas("CzRep");
    QWidget* widget = control->Widget();
    // Nothing calls CreateControlWindow in this test: sizing and showing the widget is what makes
    // the map window.
    widget->resize(400, 300);
    widget->show();
    const vx::win::HWND map = kartovitest::mapWindow(*control);
    ASSERT_NE(map, nullptr);
    QWidget* mapWidget = vx::win::windowWidget(map);
    ASSERT_NE(mapWidget, nullptr);
    EXPECT_TRUE(mapWidget->isVisible());
    EXPECT_EQ(mapWidget->geometry(), QRect(0, 0, 400, 300));
    auto* ruler = mapWidget->findChild<QWidget*>("MapScaleWindow106");
    // The ruler may be missing or merely hidden at this point; either will do.
    EXPECT_TRUE(!ruler || !ruler->isVisible());
    // Only the low 16 bits are compared. Win32 leaves those to the window class, while the high
    // ones hold general styles such as visibility.
    EXPECT_EQ(vx::win::windowStyle(map) & 0xFFFF, 0x23Fu);

    control->SetShowRulers(true);
    ruler = mapWidget->findChild<QWidget*>("MapScaleWindow106");
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->isVisible());
    control->SetShowRulers(false);
    // Uses the pointer found above, so hiding must keep the ruler window rather than delete it.
    EXPECT_FALSE(ruler->isVisible());
    widget->resize(500, 320);
    EXPECT_EQ(mapWidget->geometry(), QRect(0, 0, 500, 320));

    // Closing takes away the map window but not the control, whose getters go back to their
    // no-window results.
    control->CloseControl();
    EXPECT_EQ(kartovitest::mapWindow(*control), nullptr);
    EXPECT_EQ(control->Zoom(), -1);
    widget->hide();
}

TEST_F(Kartovi, MembersWithoutTheMapWindow)
{
    auto control = make();
    EXPECT_EQ(control->Atlas(), "");
    EXPECT_EQ(control->Zoom(), -1);
    EXPECT_EQ(control->ScreenToMap(10, 10), ",");
    EXPECT_EQ(control->MapToScreen("1", "2"), "");
    EXPECT_EQ(control->CoordinatesType(), -1);
    EXPECT_EQ(control->CoordinatesString(), "");
    EXPECT_FALSE(control->SwitchLayer("Sidla", 1, 1));
    EXPECT_EQ(control->ObjectZoomRange("Sidla", 1, 0, 100, 1), 0);
    EXPECT_EQ(control->RefreshDatabase("Sidla", "", "x.dbf", 1), 0);
    EXPECT_EQ(control->GetCursorXPos(), "");
    EXPECT_EQ(control->ObjectGetPosition(1), "");
    EXPECT_EQ(control->FitMapWindow("1", "2", "3", "4"), 0);
    EXPECT_EQ(control->LocateOnePostcode("BZ1 1AA", "", "", 0), "");
    EXPECT_EQ(control->RoutingGetNearestStreet("1", "2"), "");
    control->SetBubbleHelpText("tip");
    EXPECT_EQ(control->BubbleHelpText(), "tip");

    // the atlas list needs the library only
    QComboBox maps;
    // An entry from before the call: the atlas must end up at index 0, not behind it.
    maps.addItem("old");
    control->GetInstalledMapsCombo(&maps);
    ASSERT_GE(maps.count(), 1);
    EXPECT_EQ(maps.findText("Ukázkový atlas [CzRep]"), 0);
    QComboBox types;
    control->GetAvailableCoordinatesCombo(&types);
    // Without a map window only the internal type is on offer; with one, the next test expects at
    // least two. The item data carries the type's number.
    ASSERT_EQ(types.count(), 1);
    EXPECT_EQ(types.itemText(0), "Internal Coordinates");
    EXPECT_EQ(types.itemData(0).toInt(), 1);

    // no atlas: routing does nothing and calls nothing
    control->RoutingDeleteWaypoints(1, 1, 1);
    control->RoutingAddWaypoint(0, "-8000", "-14000");
    EXPECT_EQ(control->RoutingCalculateRoute(), 0);
    EXPECT_EQ(control->RoutingGetLength(1), 0);
    EXPECT_EQ(control->RoutingGetDescription(1), "");
    EXPECT_TRUE(RoutingDouble::Log().empty());

    // the last control ends the routing module's session
    control.reset();
    // The log was empty until here, so exit must be the one call made. This holds only while no
    // other control of the same library is alive.
    EXPECT_EQ(RoutingDouble::Log(), std::vector<std::string>{"exit"});
}

TEST_F(Kartovi, MembersWithTheMapWindow)
{
    auto control = shown();
    QComboBox types;
    control->GetAvailableCoordinatesCombo(&types);
    ASSERT_GE(types.count(), 2);
    EXPECT_EQ(types.itemText(0), "Internal Coordinates");
    EXPECT_EQ(types.itemData(0).toInt(), 1);
    EXPECT_NE(control->ScreenToMap(10, 10), ",");

    // only 1 counts as true: -1 switches the layer off
    const QImage on = picture(*control);
    EXPECT_TRUE(control->SwitchLayer("Sidla", 0, 1));
    const QImage off = picture(*control);
    EXPECT_NE(on, off);
    EXPECT_TRUE(control->SwitchLayer("Sidla", 1, 1));
    EXPECT_EQ(picture(*control), on);
    control->SwitchLayer("Sidla", -1, 1);
    EXPECT_EQ(picture(*control), off);
    EXPECT_FALSE(control->SwitchLayer("", 1, 1));
    EXPECT_EQ(control->ObjectZoomRange("Sidla", 1, 0, 100, 1), 0);
    EXPECT_EQ(control->RefreshDatabase("Nic", "", "nic.dbf", 1), 0);

    // markers
    const QString icon = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/atlas/icons/zastavka.ico";
    control->ObjectAdd(-1, "-8000", "-14000", "A", icon);
    // An empty icon path adds no object, so 3 has no position. An empty label, as for object 4
    // below, is no obstacle.
    control->ObjectAdd(3, "-8000", "-14000", "A", "");
    EXPECT_EQ(control->ObjectGetPosition(3), "");
    control->ObjectAdd(4, "-8000", "-14000", "", icon);
    EXPECT_EQ(control->ObjectGetPosition(4), "-8000,-14000");
    control->ObjectSetPosition(4, "-8100", "-14100");
    EXPECT_EQ(control->ObjectGetPosition(4), "-8100,-14100");
    // an empty label is ignored; another one is drawn
    control->ObjectSetLabel(4, "Sklad");
    const QImage labelled = picture(*control);
    control->ObjectSetLabel(4, "");
    EXPECT_EQ(picture(*control), labelled);
    control->ObjectSetLabel(4, "Dílna");
    EXPECT_NE(picture(*control), labelled);
    control->ObjectDelete(4);
    // A deleted object answers like one that was never added.
    EXPECT_EQ(control->ObjectGetPosition(4), "");
}

TEST_F(Kartovi, RoutingCallsNameTheShownAtlas)
{
    auto control = shown();
    // Drops whatever was logged while the control was being shown, so the list below starts with
    // this test's own calls.
    RoutingDouble::Log().clear();
    control->RoutingDeleteWaypoints(1, 1, 1);
    control->RoutingAddWaypoint(0, "-8000", "-14000");
    control->RoutingAddWaypoint(1, "-7900", "-14100");
    control->RoutingAddWaypoint(2, "-7000", "-15000");
    // The x does not convert, so the module gets no fourth waypoint: the list has three add lines.
    control->RoutingAddWaypoint(2, "jih", "-15000");
    const int id = control->RoutingCalculateRoute();
    EXPECT_EQ(id, 7);
    EXPECT_EQ(control->RoutingGetLength(id), 7000);
    EXPECT_EQ(control->RoutingGetTime(id), 420);
    // The module answers in Windows-1250, where one byte stands for í, and the control returns it
    // as Unicode. The free that follows description in the log shows that the module's text was
    // given back.
    EXPECT_EQ(control->RoutingGetDescription(id), "Start\r\nCíl\r\n");
    EXPECT_EQ(control->RoutingHighlightRoute(id), 1);
    // Hiding a route reaches the module as clear, deleting it as forget.
    control->RoutingHideRoute(id);
    control->RoutingDeleteRoute(id);
    // As with layers, only 1 counts as true, so each -1 arrives as 0.
    control->RoutingDeleteWaypoints(-1, -1, -1);
    EXPECT_EQ(control->RoutingGetNearestStreet("-8000", "-14000"), "1234;Hlavní");
    // Setting an atlas drops the routing data even when it is the one already shown: this call
    // accounts for the last two lines of the list.
    control->SetAtlas("CzRep");
    const std::vector<std::string> want = {"delete CzRep 1 1 1",
                                           "add CzRep 0 -8000 -14000",
                                           "add CzRep 1 -7900 -14100",
                                           "add CzRep 2 -7000 -15000",
                                           "compute CzRep",
                                           "length CzRep 7",
                                           "time CzRep 7",
                                           "description CzRep 7",
                                           "free",
                                           "highlight CzRep 7",
                                           "clear CzRep 7",
                                           "forget CzRep 7",
                                           "delete CzRep 0 0 0",
                                           "street CzRep -8000 -14000",
                                           "delete CzRep 1 1 1",
                                           "forgetall CzRep"};
    EXPECT_EQ(RoutingDouble::Log(), want);
}

TEST_F(Kartovi, PostcodeRoutes)
{
    auto control = shown();
    // Looking up postcodes must leave the control's coordinate type as it was, whether the lookup
    // succeeds or not, so it is compared after each group of calls.
    const short type = control->CoordinatesType();
    RoutingDouble::Log().clear();
    // XX9 9XX is a postcode the atlas does not find. As either end of the route it gives -1 before
    // the module is called at all, so even the old waypoints are left alone.
    EXPECT_EQ(control->RoutingCalculatePostcodeRoute("BZ1 1AA", "", "XX9 9XX"), -1);
    EXPECT_EQ(control->RoutingCalculatePostcodeRoute("XX9 9XX", "", "BZ1 1AA"), -1);
    EXPECT_EQ(control->CoordinatesType(), type);
    EXPECT_TRUE(RoutingDouble::Log().empty());

    // An unknown postcode in the middle is skipped instead. The log then has four lines: the
    // delete, one add for each end and the compute; a found middle point would make it five.
    EXPECT_EQ(control->RoutingCalculatePostcodeRoute("BZ1 1AA", "XX9 9XX", "BZ1 1AA"), 7);
    EXPECT_EQ(control->CoordinatesType(), type);
    ASSERT_EQ(RoutingDouble::Log().size(), 4u);
    EXPECT_EQ(RoutingDouble::Log()[0], "delete CzRep 1 1 1");
    EXPECT_EQ(RoutingDouble::Log()[3], "compute CzRep");

    control->SetZoom(100);
    const QStringList point = control->LocateOnePostcode("BZ1 1AA", "", "", 1).split(' ');
    ASSERT_EQ(point.size(), 2);
    EXPECT_NEAR(point[0].toInt(), -7489, 1);
    EXPECT_NEAR(point[1].toInt(), -15021, 1);
    // The lookup also moved the view: x is now near -7489, while the atlas's own centre is at
    // -7500.
    EXPECT_NEAR(control->XPos().toInt(), -7489, 1);
    EXPECT_EQ(control->LocateOnePostcode("XX9 9XX", "", "", 1), "");
    EXPECT_EQ(control->CoordinatesType(), type);
}

TEST_F(Kartovi, CallFromAnotherThreadRunsOnTheControlsThread)
{
    auto control = shown();
    // A plain int is enough, as it is read only after join, which orders the worker's write before
    // the read.
    int id = 0;
    // A thread the sanitizer sees joined: QThread::wait orders inside Qt.
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        control->RoutingAddWaypoint(0, "-8000", "-14000");
        id = control->RoutingCalculateRoute();
        finished = true;
    });
    // The worker's calls run on this thread, so it has to keep processing events until they are
    // done. Joining straight away would leave both threads waiting for each other.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(id, 7);
    EXPECT_EQ(RoutingDouble::ComputeThread(), QThread::currentThread());
}

TEST_F(Kartovi, AboutBoxIsModal)
{
    auto control = make();
    QString title, text;
    // Queued before AboutBox because that call does not return while the box is open; the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        // A box that is not modal is not found here, and the title then stays empty and fails the
        // check below.
        if (QWidget* box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>("Label1"))
                text = label->text();
            // Closing lets AboutBox return. The texts are copied first, since the box may not
            // outlive the call.
            box->close();
        }
    });
    control->AboutBox();
    EXPECT_EQ(title, "About Kartovi Map Control");
    EXPECT_EQ(text, "Kartovi Map Control, Version 2.0");
}

} // namespace

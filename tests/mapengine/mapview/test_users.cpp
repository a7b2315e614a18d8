// User objects over the demo atlas: the store, states and blinking, labels, visibility, stepping.
#include "mapengine/mapview/MapWin.h"
#include "mapengine/PackedValue.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/users.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"
#include "tests/common/TestSupport.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Opens the demo window at a fixed centre and zoom, and writes two icon files of 16 and 32 pixels
// into a temporary folder. The tests change objects through the Usr functions and then look into
// the store itself through set().
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        window = mapviewtest::openDemoWindow(widget, &error);
        ASSERT_NE(window, nullptr) << error.toStdString();
        SetMapWindow(window, 15 | MapRecompute, -7500, -14990, 300);
        small = icon("pin.ico", 16, Qt::blue);
        big = icon("big.ico", 32, Qt::darkGreen);
    }
    void TearDown() override { vx::win::destroyWindow(window); }
    MapWin& win() { return *MapWinOf(window); }
    MapUserSet& set() { return MapUsersOf(win()); }
    std::string icon(const char* name, int size, QColor colour)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QImageWriter writer(path, "ico");
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path.toStdString();
    }
    // A point in the middle of the view, shifted by client pixels.
    POINT mapAt(int dx, int dy)
    {
        // The shift is added in client pixels and only then converted, so distances between
        // objects on the screen do not depend on the zoom. In the CalcMapCoord call 1 is the
        // number of points and 2 the direction, client to map.
        int w = 0, h = 0;
        MapSurfaceSize(win(), w, h);
        POINT p{w / 2 + dx, h / 2 + dy};
        EXPECT_TRUE(CalcMapCoord(window, &p, 1, 2));
        return p;
    }
    bool add(std::uint16_t code, POINT at, const char* label, const std::string& file)
    {
        return UsrAddObject(window, code, at.x, at.y, label, file.c_str());
    }

    QTemporaryDir dir;
    QWidget widget;
    HWND window = nullptr;
    std::string small, big;
};

// The error codes told apart here: 1 for an icon file that cannot be found, 2 for a code already
// in use, 3 for a null icon name or a window that is no map, 4 for an unknown object. A null label
// is allowed. Failed calls add nothing, so only objects 5 and 8 are stored.
TEST_F(UsersTest, AddingChecksCodesIconsAndCutsLongLabels)
{
    EXPECT_TRUE(add(5, mapAt(0, 0), "Praha", small));
    EXPECT_FALSE(add(5, mapAt(0, 0), "Praha", small));
    EXPECT_EQ(MapApiGetLastErrorCode(), 2);
    EXPECT_FALSE(add(6, mapAt(0, 0), nullptr, dir.filePath(QStringLiteral("none.ico")).toStdString()));
    EXPECT_EQ(MapApiGetLastErrorCode(), 1);
    EXPECT_FALSE(UsrAddObject(window, 7, 0, 0, nullptr, nullptr));
    EXPECT_EQ(MapApiGetLastErrorCode(), 3);
    EXPECT_FALSE(UsrAddObject(reinterpret_cast<HWND>(&widget), 7, 0, 0, nullptr, small.c_str()));
    EXPECT_EQ(MapApiGetLastErrorCode(), 3);
    EXPECT_FALSE(UsrDeleteObject(window, 99));
    EXPECT_EQ(MapApiGetLastErrorCode(), 4);

    const std::string longLabel(200, 'a');
    EXPECT_TRUE(add(8, mapAt(0, 0), longLabel.c_str(), small));
    ASSERT_EQ(set().Objects.size(), 2u);
    EXPECT_EQ(set().Objects[1].Label.size(), 127);
}

TEST_F(UsersTest, IconFilesAreLoadedOncePerSize)
{
    std::string upper = small;
    // The same path in other letter case must find the image already loaded, so both objects share
    // one image.
    upper.replace(upper.find("pin.ico"), 7, "PIN.ICO");
    ASSERT_TRUE(add(1, mapAt(0, 0), nullptr, small));
    ASSERT_TRUE(add(2, mapAt(20, 0), nullptr, upper));
    ASSERT_EQ(set().Lists.size(), 1u);
    EXPECT_EQ(set().Lists[0].Images.size(), 1u);
    EXPECT_EQ(set().Objects[1].Image, set().Objects[0].Image);
    // An image list holds one icon size, so the 32-pixel icon starts a second list; an object
    // refers to its icon by list and image index.
    ASSERT_TRUE(add(3, mapAt(40, 0), nullptr, big));
    ASSERT_EQ(set().Lists.size(), 2u);
    EXPECT_EQ(set().Lists[1].Width, 32);
    EXPECT_EQ(set().Objects[2].List, 1);
}

TEST_F(UsersTest, BlinkingRunsOneTimerWhileAnObjectBlinks)
{
    ASSERT_TRUE(add(1, mapAt(0, 0), nullptr, small));
    ASSERT_TRUE(add(2, mapAt(30, 0), nullptr, small));
    // The last argument, 8, selects the state alone, so the zero position and the null label and
    // icon change nothing. State 0 is normal, 1 hidden, 2 highlighted and 3 blinking.
    for (std::uint16_t code : {1, 2})
        ASSERT_TRUE(UsrUpdateObject(window, code, 0, 0, nullptr, nullptr, 3, 8));
    EXPECT_TRUE(set().TimerRunning);
    EXPECT_EQ(set().Blinking, (std::vector<std::int32_t>{1, 2}));
    // Discards the area left over from the updates, so that the area found after the tick is due
    // to the tick. The tick is called by hand instead of waiting for the timer.
    MapUserTakeInvalid(win());
    MapUserBlinkTick(win());
    EXPECT_TRUE(set().BlinkOff);
    EXPECT_FALSE(MapUserTakeInvalid(win()).isEmpty());
    for (std::uint16_t code : {1, 2})
        ASSERT_TRUE(UsrUpdateObject(window, code, 0, 0, nullptr, nullptr, 0, 8));
    EXPECT_FALSE(set().TimerRunning);

    ASSERT_TRUE(UsrAllObjectsStatus(window, 3, 0));
    ASSERT_TRUE(UsrDeleteObject(window, 1));
    // Deleting an object must also take its code off the blinking list; the timer stops when the
    // last one goes.
    EXPECT_EQ(set().Blinking, (std::vector<std::int32_t>{2}));
    ASSERT_TRUE(UsrDeleteObject(window, 2));
    EXPECT_FALSE(set().TimerRunning);
}

TEST_F(UsersTest, EnsureVisibleShowsHiddenObjectsAndCentresOutsideOnes)
{
    ASSERT_TRUE(add(1, mapAt(10, 10), nullptr, small));
    ASSERT_TRUE(UsrUpdateObject(window, 1, 0, 0, nullptr, nullptr, 1, 8));
    const std::int32_t cx = win().Gf.CenterX, cy = win().Gf.CenterY, zoom = win().Gf.Zoom;
    // The object lies 10 pixels from the middle and is already in view, so it is only switched
    // from hidden to normal and the centre stays.
    ASSERT_TRUE(UsrEnsureVisible(window, 1));
    EXPECT_EQ(set().Objects[0].State, 0);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterX), cx);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterY), cy);

    const RECT v = MapViewRect(win());
    // Puts the object a full view width beyond the right edge, so the view has to move; the zoom
    // must not change.
    ASSERT_TRUE(UsrAddObject(window, 2, v.right + (v.right - v.left), cy, nullptr, small.c_str()));
    ASSERT_TRUE(UsrEnsureVisible(window, 2));
    const RECT after = MapViewRect(win());
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), zoom);
    EXPECT_GE(set().Objects[1].X, after.left);
    EXPECT_LE(set().Objects[1].X, after.right);
}

TEST_F(UsersTest, LabelsWidenTheAreaOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(add(1, mapAt(0, 0), "Brno - hlavní nádraží a okolí", small));
    const QRect with = MapUserArea(win(), set().Objects[0]);
    ASSERT_TRUE(UsrDrawLabels(window, 0, 1));
    const QRect without = MapUserArea(win(), set().Objects[0]);
    // Without labels the area is just the 16-pixel icon. With them it may reach at most 166 pixels
    // to the right of the icon's centre, and it extends more than 14 pixels below the icon.
    EXPECT_EQ(without.size(), QSize(16, 16));
    EXPECT_GT(with.width(), without.width());
    EXPECT_LE(with.right() - without.center().x(), 10 + 150 + 4 + 2);
    EXPECT_GT(with.bottom(), without.bottom() + 14);
}

TEST_F(UsersTest, HitsAndSteppingFollowTheListOrder)
{
    ASSERT_TRUE(add(1, mapAt(0, 0), nullptr, small));
    ASSERT_TRUE(add(2, mapAt(4, 0), nullptr, small));
    ASSERT_TRUE(add(3, mapAt(100, 0), nullptr, small));
    int w = 0, h = 0;
    MapSurfaceSize(win(), w, h);
    // The 16-pixel icons of objects 1 and 2 are 4 pixels apart and both cover a point 2 pixels
    // right of the middle; object 3 is 100 pixels away.
    EXPECT_EQ(MapUserOverlay().Hits(win(), POINT{w / 2 + 2, h / 2}), (std::vector<std::int32_t>{1, 2}));
    ASSERT_TRUE(UsrUpdateObject(window, 1, 0, 0, nullptr, nullptr, 1, 8));
    EXPECT_EQ(MapUserOverlay().Hits(win(), POINT{w / 2 + 2, h / 2}), (std::vector<std::int32_t>{2}));

    EXPECT_EQ(vx::win::sendMessage(window, WM_COMMAND, MapCmdPrevUser, 0), 1);
    // The first step lands on object 1 although it is hidden: stepping does not pass over hidden
    // objects, unlike the hit test. From there the order wraps, back from 1 to 3 and forward from
    // 3 to 1.
    EXPECT_EQ(set().Current, 1);
    EXPECT_EQ(vx::win::sendMessage(window, WM_COMMAND, MapCmdPrevUser, 0), 1);
    EXPECT_EQ(set().Current, 3);
    EXPECT_EQ(vx::win::sendMessage(window, WM_COMMAND, MapCmdNextUser, 0), 1);
    EXPECT_EQ(set().Current, 1);
    ASSERT_TRUE(UsrDeleteAllObjects(window));
    EXPECT_EQ(vx::win::sendMessage(window, WM_COMMAND, MapCmdNextUser, 0), 0);
}

} // namespace

namespace {

TEST_F(UsersTest, PositionTextsFollowTheCoordinateType)
{
    const POINT at = mapAt(0, 0);
    ASSERT_TRUE(add(1, at, nullptr, small));
    // Filled beforehand, so a call that reports success without writing would fail the comparison.
    char x[64] = "x", y[64] = "y", wx[64] = {}, wy[64] = {};
    ASSERT_TRUE(UsrGetObjectPos(window, 1, x, y));
    ASSERT_TRUE(KartoviaCoordToString(window, at.x, at.y, wx, wy));
    EXPECT_STREQ(x, wx);
    EXPECT_STREQ(y, wy);
    EXPECT_FALSE(UsrGetObjectPos(window, 2, x, y));
    EXPECT_EQ(MapApiGetLastErrorCode(), 4);
    // A failed call empties the text instead of leaving the former position in it.
    EXPECT_STREQ(x, "");
}

} // namespace

namespace {

// Three labelled markers, the second highlighted, the third blinking in the phase "off".
TEST_F(UsersTest, MarkersAgainstTheGoldenPicture)
{
    // Must come before the markers are added, because mapAt() converts pixels with the view of
    // that moment.
    SetMapWindow(window, 15 | MapRecompute | MapRepaint, -7500, -14990, 0);
    ASSERT_TRUE(add(1, mapAt(-200, -120), "Bautzen", small));
    const QByteArray station =
        vx::text::toCp1250(QStringLiteral("Bautzen - nádraží, nejdelší popisek se zalomí do více řádků"));
    ASSERT_TRUE(add(2, mapAt(60, 40), station.constData(), big));
    ASSERT_TRUE(add(3, mapAt(180, -160), "Kleinwelka", small));
    ASSERT_TRUE(UsrUpdateObject(window, 2, 0, 0, nullptr, nullptr, 2, 8));
    ASSERT_TRUE(UsrUpdateObject(window, 3, 0, 0, nullptr, nullptr, 3, 8));
    // The look of object 3 depends on the blinking phase, so the phase is fixed before the picture
    // is taken.
    MapUserBlinkTick(win());
    ASSERT_TRUE(set().BlinkOff);
    QWidget* surface = MapChildWidget(win(), MapIdPaint);
    ASSERT_NE(surface, nullptr);
    const QImage got(vx::test::saveScreenshot(surface, QStringLiteral("mapusers-markers")));
    const QImage want(vx::test::testDataPath(QStringLiteral("mapview/users-markers.png")));
    const int differing = mapviewtest::differingPixels(got, want);
    ASSERT_GE(differing, 0) << "size " << got.width() << "x" << got.height();
    // Text rendering may differ by a few pixels between font builds.
    EXPECT_LE(differing, got.width() * got.height() / 200);
}

} // namespace

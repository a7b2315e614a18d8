/*
 * Checks the view arithmetic of a map window: rounding, the scale for a zoom, storing and clamping
 * the view, fitting a rectangle, and converting points. Most tests give a window of fixed pixel
 * size an invented extent in round numbers, call SetMapWindow or FitMapWindow, and read centre and
 * zoom back from Gf. The extent has to be installed before a view is set, or clamping has nothing
 * to work with. The fixture collects notifications over several calls, so its lists are cleared
 * before a step that checks them.
 */
#include "mapengine/mapview/zoom.h"
#include "mapengine/PackedValue.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>

using namespace mapviewtest;

// The product is formed in more than 32 bits, so 0x7FFFFFFF * 2 / 2 still comes out right. Halves
// go away from zero: 3.5 gives 4 and -3.5 gives -4. Division by zero and a result that does not
// fit both give -1, which is also a possible true result.
TEST(MapView, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        std::int32_t a, b, c, expected;
    } cases[] = {{5, 1, 3, 2},
                 {-5, 1, 3, -2},
                 {7, 1, 2, 4},
                 {-7, 1, 2, -4},
                 {1, 1, 0, -1},
                 {7, -1, 2, -4},
                 {4, 1, 3, 1},
                 {84000, 1000, 1680, 50000},
                 {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
                 {0x7FFFFFFF, 2, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(MapView, ZoomModelOverTheWholeWidth)
{
    // 100,000 units on 1000 pixels: F = 100.
    MapWindowFixture f(1000, 500);
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    const MapZoomModel m = MapZoomAt(f.win(), 1000);
    EXPECT_DOUBLE_EQ(m.F, 100);
    // S = 840 * F^(zoom / 1000): 840 * 100 at zoom 1000 and 840 at zoom 0, where one pixel is one
    // unit. HW is half the width in map units, 500 pixels * 84000 / 840 = 50000. A negative zoom
    // counts as 0.
    EXPECT_EQ(m.S, 84000);
    EXPECT_EQ(m.HW, 50000);
    EXPECT_EQ(MapZoomAt(f.win(), 0).S, 840);
    EXPECT_EQ(MapZoomAt(f.win(), -1).S, 840);
    EXPECT_DOUBLE_EQ(WholeMapFactor(0, 10, 100, 100), 1);
    EXPECT_DOUBLE_EQ(WholeMapFactor(10, 10, 0, 100), 1);
}

TEST(MapView, ModesClampAndNotify)
{
    MapWindowFixture f(1000, 500);
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    GFs& gf = f.win().Gf;

    EXPECT_EQ(SetMapWindow(f.window, 15 | MapRecompute, 30000, 20000, 950), 6);
    // The result is a sum of bits: 2 for a moved centre, 4 for a changed zoom. Mode 14 zooms out
    // from 950 and stops at 1000; the mask leaves out bit 2, as the centre moves too.
    EXPECT_EQ(SetMapWindow(f.window, 14, 0, 0, 0) & 4, 4);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 1000);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 50000); // the whole width shows
    f.notified.clear();
    f.senders.clear();
    // Nothing changes any more, so the result is 0, yet the notification is still sent.
    EXPECT_EQ(SetMapWindow(f.window, 14, 0, 0, 0), 0);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 1000);
    EXPECT_EQ(f.notified, std::vector<std::uint32_t>{7});
    EXPECT_EQ(f.senders, std::vector<std::uintptr_t>{101});

    // Mode 3 at the right edge stays at right - HW.
    SetMapWindow(f.window, 15 | MapRecompute, 100000, 20000, 0);
    // At zoom 0 half the width is 500 units, so the centre asked for at 100000 is held at 99500.
    // Mode 1 then goes left by a third of that, rounded to 167, to 99333.
    const std::int32_t hw = MapZoomAt(f.win(), 0).HW;
    EXPECT_EQ(vxtest::packed(gf.CenterX), 100000 - hw);
    EXPECT_EQ(SetMapWindow(f.window, 3, 0, 0, 0), 0);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 100000 - hw);
    EXPECT_EQ(SetMapWindow(f.window, 1, 0, 0, 0), 2);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 100000 - hw - MulDiv(hw, 1, 3));

    // Keep flags.
    SetMapWindow(f.window, 15 | MapKeepZoom | MapRecompute, 40000, 25000, 700);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 0);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 40000);
    SetMapWindow(f.window, 15 | MapKeepPosition | MapRecompute, 1, 1, 300);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 300);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 40000);

    // Locked: 1 and nothing sent.
    f.notified.clear();
    EXPECT_TRUE(LockMapWindowUpdate(f.window, 1));
    EXPECT_EQ(SetMapWindow(f.window, 15 | MapRecompute, 1, 1, 0), 1);
    EXPECT_TRUE(f.notified.empty());
    EXPECT_EQ(vxtest::packed(gf.Zoom), 300);
    const RECT small{0, 0, 10, 10};
    EXPECT_FALSE(FitMapWindow(f.window, &small));
    LockMapWindowUpdate(f.window, 0);
}

TEST(MapView, PreviousViewAndStoredViewWithoutAtlas)
{
    MapWindowFixture f(800, 600);
    GFs& gf = f.win().Gf;
    // Without an atlas only mode 15 stores, and nothing is sent.
    EXPECT_EQ(SetMapWindow(f.window, 3, 0, 0, 0), 0);
    // Only the position is stored, hence 2; the zoom keeps its starting value of -1.
    EXPECT_EQ(SetMapWindow(f.window, 15 | MapKeepZoom, 5, 6, 700), 2);
    EXPECT_EQ(vxtest::packed(gf.Zoom), -1);
    EXPECT_EQ(SetMapWindow(f.window, 15, 7, 8, 700), 6);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 700);
    EXPECT_TRUE(f.notified.empty());

    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    SetMapWindow(f.window, 15 | MapRecompute, 20000, 20000, 100);
    SetMapWindow(f.window, 15 | MapRecompute, 60000, 30000, 400);
    // Mode 16 exchanges the current view with the previous one, so using it twice returns to the
    // start.
    SetMapWindow(f.window, 16 | MapRecompute, 0, 0, 0);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 100);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 20000);
    SetMapWindow(f.window, 16 | MapRecompute, 0, 0, 0);
    EXPECT_EQ(vxtest::packed(gf.Zoom), 400);
    EXPECT_EQ(vxtest::packed(gf.CenterX), 60000);
    EXPECT_EQ(vxtest::packed(gf.CenterY), 30000);
}

TEST(MapView, ViewSwitchOffKeepsTheStoredView)
{
    MapWindowFixture f(800, 600);
    LfS set{};
    AllocLfS(&set);
    std::strcpy(set.Com.Atlas, "Wide");
    set.Com.Right = 100000;
    set.Com.Bottom = 50000;
    SetMapWindow(f.window, 15, 20000, 20000, 100);
    EXPECT_TRUE(SetConfigMapWin(f.window, &set, 0));
    f.notified.clear();
    // The result and the notification are those of a changed view, but Gf keeps the view stored
    // before the configuration was set with 0 as its last argument.
    EXPECT_EQ(SetMapWindow(f.window, 15 | MapRecompute, 60000, 30000, 400), 6);
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 100);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterX), 20000);
    EXPECT_EQ(f.notified, std::vector<std::uint32_t>{7});
    FreeLfS(&set);
}

TEST(MapView, FitMapWindow)
{
    MapWindowFixture f(1000, 500);
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    // 10,000 units on 1000 pixels: 10 units per pixel, zoom ln 10 / ln 100 = 500.
    const RECT r{40000, 20000, 50000, 25000};
    EXPECT_TRUE(FitMapWindow(f.window, &r));
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 500);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterX), 45000);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterY), 22500);
    // 100 units on 1000 pixels would need 0.1 units per pixel, finer than zoom 0 allows, so the
    // zoom stops at 0.
    const RECT tiny{40000, 20000, 40100, 20050};
    EXPECT_TRUE(FitMapWindow(f.window, &tiny));
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 0);
    // A rectangle at an odd address, as one in a byte-packed record (an active-objects request)
    // may lie, is read as well.
    alignas(8) unsigned char bytes[sizeof(RECT) + 1] = {};
    std::memcpy(bytes + 1, &r, sizeof r);
    EXPECT_TRUE(FitMapWindow(f.window, reinterpret_cast<const RECT*>(bytes + 1)));
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 500);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterX), 45000);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterY), 22500);

    // F = 1 (1000 units on 1000 pixels) and a surface without size give zoom 0.
    MapWindowFixture one(1000, 1000);
    installExtent(one.window, "One", 0, 0, 1000, 1000);
    // With F = 1 the divisor ln F in the zoom formula is 0, so this case cannot be calculated and
    // gets a fixed result.
    EXPECT_TRUE(FitMapWindow(one.window, &r));
    EXPECT_EQ(vxtest::packed(one.win().Gf.Zoom), 0);
    MapWindowFixture empty(0, 0);
    installExtent(empty.window, "Wide", 0, 0, 100000, 50000);
    EXPECT_TRUE(FitMapWindow(empty.window, &r));
    EXPECT_EQ(vxtest::packed(empty.win().Gf.Zoom), 0);
}

TEST(MapView, CalcMapCoord)
{
    MapWindowFixture f(1000, 500);
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    SetMapWindow(f.window, 15 | MapRecompute, 50000, 25000, 1000);
    POINT points[2] = {{0, 0}, {100000, 50000}};
    // Direction 1 leads from map to client and 2 back; 3 is refused and leaves the points as they
    // were. At 100 units per pixel (100000, 50000) becomes (1000, 500).
    EXPECT_FALSE(CalcMapCoord(f.window, points, 2, 3));
    EXPECT_EQ(points[1].x, 100000);
    EXPECT_TRUE(CalcMapCoord(f.window, points, 2, 1));
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[1].x, 1000);
    EXPECT_EQ(points[1].y, 500);
    EXPECT_TRUE(CalcMapCoord(f.window, points, 2, 2));
    EXPECT_EQ(points[1].x, 100000);
    EXPECT_EQ(points[1].y, 50000);
    EXPECT_TRUE(CalcMapCoord(f.window, nullptr, 0, 1));
}

TEST(MapView, DemoAtlasZoomsThroughMapcli)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    struct Row {
        int zoom;
        const char *s, *hw, *hh;
    } rows[] = {{0, "840", "400", "300"},
                {200, "1257", "599", "449"},
                {500, "2300", "1095", "821"},
                {1000, "6300", "3000", "2250"}};
    // With F = 7.5, zoom 500 gives S = 840 * sqrt(7.5) = 2300, and from it HW = 400 * 2300 / 840 =
    // 1095 and HH = 300 * 2300 / 840 = 821, all rounded.
    for (const Row& row : rows) {
        QProcess cli;
        cli.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mapcli",
                  {"view", "CzRep", "800", "600", QString::number(row.zoom), "-7000", "-14000"});
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
        EXPECT_TRUE(lines.contains("F 7.5"));
        EXPECT_TRUE(lines.contains(QString("S ") + row.s)) << row.zoom;
        EXPECT_TRUE(lines.contains(QString("HW ") + row.hw)) << row.zoom;
        EXPECT_TRUE(lines.contains(QString("HH ") + row.hh)) << row.zoom;
    }

    MapWindowFixture f(800, 600);
    ASSERT_TRUE(MakeAtlasMapWin(f.window, "CzRep"));
    SetMapWindow(f.window, 15 | MapRecompute, -6000, -13000, 200);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterX), -6000);
    SetMapWindow(f.window, 15 | MapKeepPosition | MapRecompute, 0, 0, 1000);
    // MapKeepPosition ignores the zeros passed in but does not switch off clamping: at zoom 1000
    // the view is 6000 units wide, so the kept centre is pulled from -6000 to -7500.
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterX), -7500);
    EXPECT_EQ(vxtest::packed(f.win().Gf.CenterY), -14500);
    double perPixel = 0;
    EXPECT_TRUE(GetMapApiInfo(f.window, 2, 8, &perPixel));
    EXPECT_DOUBLE_EQ(perPixel, 7.5);
}

/*
 * Tests the exported C functions of the map view library from its symbol table up to live map
 * windows. The name check compares the shared library's dynamic symbols with a fixed table; the
 * other tests call the functions directly, mostly on windows made by MapWindowFixture. The usual
 * path is to install an extent or an atlas, place the view with SetMapWindow, then read zoom,
 * centre or coordinate texts back. The last error code, the icon strip, the table engine and the
 * work buffer are reached without a window handle, so what one step leaves there is seen by the
 * next.
 */
#include "platform/text/Cp1250.h"
#include "mapengine/PackedValue.h"
#include "platform/win/Library.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QComboBox>
#include <QProcess>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

using namespace mapviewtest;

namespace {

// The order is free, because the names are compared as a set. A new export has to be added here
// and the count of 65 in the test raised with it.
const char* const exportNames[] = {"RegGetAtlas",
                                   "RegSetAtlas",
                                   "RegGetNames",
                                   "FreeNames",
                                   "MakeAtlasMapWin",
                                   "MakeAtlasMapCtl",
                                   "GetAtlasLfS",
                                   "FreeAtlasLfS",
                                   "InitMapView",
                                   "SetConfigMapWin",
                                   "SetConfigMapCtl",
                                   "MapApiGetLastErrorCode",
                                   "MapApiGetLastErrorString",
                                   "GetMapApiHandle",
                                   "SetMapApiHandle",
                                   "GetMapApiInfo",
                                   "CreateHandleCtl",
                                   "CreateHandleWin",
                                   "EngagedMemory",
                                   "SetDataVersion",
                                   "GetCurrentAtlas",
                                   "GetCurrentPosition",
                                   "MapNumToString",
                                   "GetCoordType",
                                   "SetCoordType",
                                   "GetCoordTypeString",
                                   "StringCoordToKartovia",
                                   "KartoviaCoordToString",
                                   "FillCoordinatesCombo",
                                   "SetObjectZoomRange",
                                   "SetLayer",
                                   "GetCursorCoordinates",
                                   "UpdateDatabase",
                                   "StartBubbleHelp",
                                   "LockMapWindowUpdate",
                                   "NearestObject",
                                   "ScrToMap",
                                   "MapToScr",
                                   "PaintToHDC",
                                   "InitPCDLocator",
                                   "QuitPCDLocator",
                                   "NajdiPCD",
                                   "FindOnePostcode",
                                   "FindPostcode",
                                   "GetMapPropWin",
                                   "SetupSystemProc",
                                   "SetupCoordProc",
                                   "SetupActivProc",
                                   "GetMapPropCtl",
                                   "MapPropertyWin",
                                   "MapPropertyCtl",
                                   "SendActive",
                                   "RestoreColor",
                                   "CalcMapCoord",
                                   "SetMapWindow",
                                   "FitMapWindow",
                                   "UsrAddObject",
                                   "UsrUpdateObject",
                                   "UsrDeleteObject",
                                   "UsrDeleteAllObjects",
                                   "UsrEnsureVisible",
                                   "UsrDrawLabels",
                                   "UsrAllObjectsStatus",
                                   "UsrGetObjectPos",
                                   "StartSelectArea"};

// Stands in for the table engine and notes how often it was started and released and with which
// two numbers. With refuse set, Init still counts and stores its arguments but returns false,
// which lets a test see what a window does when the engine will not start.
class CountingEngine : public MapTableEngine {
public:
    bool Init(int version, int second) override
    {
        ++inits;
        lastVersion = version;
        lastSecond = second;
        return !refuse;
    }
    void Release() override { ++releases; }
    int inits = 0, releases = 0, lastVersion = 0, lastSecond = 0;
    bool refuse = false;
};

} // namespace

TEST(MapExports, ExactlyTheSixtyFiveNames)
{
    QProcess nm;
    // With -D nm lists the dynamic symbols, and --defined-only leaves out those the library merely
    // imports. The path depends on VEXLOR_BIN_DIR being set by the test run.
    nm.start("nm", {"-D", "--defined-only", qEnvironmentVariable("VEXLOR_BIN_DIR") + "/libmapview.so"});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QSet<QString> found;
    for (const QString& line :
         QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // The name is the last field of an nm line: "0000000000012340 T InitMapView" gives
        // "InitMapView".
        const QString name = line.section(' ', -1);
        // Mangled names are the C++ classes and functions meant for the map libraries; the
        // linker marks the section ends.
        if (!name.startsWith("_Z") && name != "_edata" && name != "_end" && name != "__bss_start")
            found << name;
    }
    QSet<QString> expected;
    for (const char* name : exportNames)
        expected << name;
    // A name entered twice in the table would collapse in the set and give 64 here. The set
    // comparison after it fails in both directions, for an export that is not in the table and for
    // a table name that is not exported.
    EXPECT_EQ(expected.size(), 65);
    EXPECT_EQ(found, expected);

    // Loading the library again by name binds every export; the classes are registered once.
    vx::win::Library lib;
    ASSERT_TRUE(lib.load("libmapview.so", reinterpret_cast<const void*>(&SetMapWindow)))
        << lib.errorText().toStdString();
    for (const char* name : exportNames)
        EXPECT_NE(lib.symbol(name), nullptr) << name;
    BOOL (*init)() = nullptr;
    ASSERT_TRUE(lib.bind("InitMapView", init));
    // The first call goes through the pointer bound from the loaded library, the second through
    // the linked function. Both have to succeed, so finding the classes already registered must
    // not count as a failure.
    EXPECT_TRUE(init());
    EXPECT_TRUE(InitMapView());
    for (const char* cls : {MapControlClass, MapScaleClass, MapPaintClass})
        EXPECT_TRUE(vx::win::isClassRegistered(cls));
}

TEST(MapExports, AForeignHandleGivesFailureValuesAndSetsNothing)
{
    // The handle used below belongs to a real window, but of a class whose procedure answers 0 to
    // everything, so there is no map record behind it.
    vx::win::registerClass(
        "NotAMap", [](HWND, vx::win::UINT, vx::win::WPARAM, vx::win::LPARAM) { return vx::win::LRESULT(0); });
    HWND other = vx::win::createWindow("NotAMap");
    AtlasRec missing{};
    std::strcpy(missing.Key, "Nothing");
    // This lookup has to fail before the calls below: it leaves MapErrNoAtlasKey as the last
    // error, and the check near the end finds the same code, which shows that none of the calls in
    // between set one.
    RegGetAtlas(&missing, 90); // 1005
    // The start values make writes visible. After the calls p.x must still be 1, while x and y
    // have been emptied by MapNumToString.
    char x[64] = "x", y[64] = "y";
    POINT p{1, 2};
    const RECT r{0, 0, 10, 10};
    LfS set{};
    AllocLfS(&set);
    std::strcpy(set.Com.Atlas, "A");
    QComboBox combo;
    double value = 0;

    // The result is a zoom, and 0 is a valid zoom, so failure is told by -1.
    EXPECT_EQ(GetCurrentPosition(other, x, y), -1);
    // A failed call gives 90 and not the 80 asked for; 90 is also the version a new window starts
    // with.
    EXPECT_EQ(SetDataVersion(other, 80), 90);
    // Here failure reads as 1, unlike the neighbouring calls, where it is 0.
    EXPECT_EQ(SetMapWindow(other, 15 | MapRecompute, 1, 1, 1), 1);
    EXPECT_EQ(GetMapApiInfo(other, 1, 4, &value), 0);
    EXPECT_EQ(GetCurrentAtlas(other, x), 0);
    EXPECT_EQ(SetCoordType(other, 1), 0);
    EXPECT_EQ(GetCoordType(other), 0);
    EXPECT_EQ(CalcMapCoord(other, &p, 1, 1), 0);
    EXPECT_EQ(FitMapWindow(other, &r), 0);
    EXPECT_EQ(LockMapWindowUpdate(other, 1), 0);
    EXPECT_EQ(MakeAtlasMapWin(other, "CzRep"), 0);
    EXPECT_EQ(SetConfigMapWin(other, &set, 1), 0);
    EXPECT_EQ(EngagedMemory(other), 0u);
    EXPECT_EQ(KartoviaCoordToString(other, 1, 2, x, y), 0);
    EXPECT_EQ(StringCoordToKartovia(other, "1", "2", &p.x, &p.y), 0);
    EXPECT_EQ(FillCoordinatesCombo(other, &combo), 0);
    EXPECT_EQ(MapToScr(other, &p, "1", "2"), 0);
    // This 0 comes from the procedure of the NotAMap class, which receives the message like any
    // other.
    EXPECT_EQ(vx::win::sendMessage(other, WM_MAPSETCONFIG, 1, reinterpret_cast<vx::win::LPARAM>(&set)), 0);
    // MapNumToString is called without a result to check, so failure shows in the two emptied
    // texts.
    MapNumToString(other, 1, 2, x, y);
    EXPECT_STREQ(x, "");
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrNoAtlasKey);
    FreeLfS(&set);
    vx::win::destroyWindow(other);
    vx::win::unregisterClass("NotAMap");
}

TEST(MapExports, LastErrorTextsAndInfo)
{
    vx::test::ScopedSettingsFolder settings;
    AtlasRec missing{};
    std::strcpy(missing.Key, "Nothing");
    RegGetAtlas(&missing, 90);
    char buffer[128];
    EXPECT_EQ(MapApiGetLastErrorString(buffer, sizeof buffer), MapErrNoAtlasKey);
    // The buffer holds CP1250 bytes and has to be converted before it can be compared with the
    // Czech text.
    EXPECT_EQ(vx::text::fromCp1250(QByteArray(buffer)), "(#1005) Nelze nalézt data atlasu v registru");

    MapWindowFixture f;
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    MapSetLastError(0);
    // Filling with 'x' shows both the closing zero and any write past the given size. A size of 5
    // has room for the four characters "(#0)" and the zero, so buffer[5] must stay 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(MapApiGetLastErrorString(buffer, 5), 0);
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("(#0)\0", 5));
    EXPECT_EQ(buffer[5], 'x');

    SetMapWindow(f.window, 15 | MapRecompute, 50000, 25000, 300);
    std::int32_t zoom = 0;
    double wide = 0;
    // The third argument is the size of the receiving variable and has to fit the item. Item 1 is
    // the 32-bit zoom, so 8 is refused and 4 accepted; item 3 is a double and takes 8. Item 4 is
    // refused even with 8.
    EXPECT_FALSE(GetMapApiInfo(f.window, 1, 8, &wide));
    EXPECT_TRUE(GetMapApiInfo(f.window, 1, 4, &zoom));
    EXPECT_EQ(zoom, 300);
    EXPECT_TRUE(GetMapApiInfo(f.window, 3, 8, &wide));
    EXPECT_DOUBLE_EQ(wide, 10);
    EXPECT_FALSE(GetMapApiInfo(f.window, 4, 8, &wide));
    // A window without an extent has no view to report, so even item 1 with the right size fails.
    MapWindowFixture empty;
    EXPECT_FALSE(GetMapApiInfo(empty.window, 1, 4, &zoom));
    EXPECT_GT(EngagedMemory(f.window), EngagedMemory(empty.window) - 1);

    // Data versions: 80 and 90 replace, others keep.
    EXPECT_EQ(SetDataVersion(f.window, 80), 80);
    EXPECT_EQ(SetDataVersion(f.window, 85), 80);
    EXPECT_EQ(SetDataVersion(f.window, 90), 90);
    // Without an icon file the built-in strip serves; a strip handed over replaces it.
    auto* strip = static_cast<QImage*>(GetMapApiHandle(2));
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isNull());
    EXPECT_EQ(GetMapApiHandle(1), nullptr);
    QImage palette(1, 1, QImage::Format_RGB32);
    EXPECT_FALSE(SetMapApiHandle(&palette, 1)); // no palette display
    // The strip is made on the heap because it must outlive this scope: the library keeps this
    // very pointer, as the next check shows by comparing addresses. The palette above may be a
    // local, since it is refused.
    auto* own = new QImage(32, 16, QImage::Format_RGB32);
    EXPECT_TRUE(SetMapApiHandle(own, 2));
    EXPECT_EQ(GetMapApiHandle(2), own);
    SetDataVersion(f.window, 90); // reloads the strip

    // The work buffer grows in whole steps and never shrinks.
    const std::size_t before = MapWorkBufferSize();
    EXPECT_GE(before, MapWorkStep);
    // One byte more than the present size is the smallest request that forces growth, and it has
    // to add a whole MapWorkStep.
    ASSERT_NE(MapWorkBuffer(before + 1), nullptr);
    EXPECT_EQ(MapWorkBufferSize(), before + MapWorkStep);
    MapWorkBuffer(1);
    EXPECT_EQ(MapWorkBufferSize(), before + MapWorkStep);
}

TEST(MapExports, WindowLifeStartsAndReleasesTheTableEngine)
{
    CountingEngine engine;
    // The engine has to be in place before the first window, whose creation calls Init. It is a
    // local object, so the test takes it out again with a null pointer before it ends.
    SetMapTableEngine(&engine);
    {
        MapWindowFixture first;
        ASSERT_NE(first.window, nullptr);
        MapWindowFixture second;
        // Two windows share one start: the second finds the engine running. Release follows when
        // the last of them goes at the end of the block.
        EXPECT_EQ(engine.inits, 1);
        EXPECT_EQ(MapWinCount(), 2);
        EXPECT_EQ(vxtest::packed(first.win().Gf.Zoom), -1);
        EXPECT_EQ(first.win().DataVersion, 90);
        EXPECT_EQ(first.win().CoordType, 1);
        EXPECT_EQ(first.win().Host, first.host);
    }
    EXPECT_EQ(engine.releases, 1);
    EXPECT_EQ(MapWinCount(), 0);
    {
        MapWindowFixture again;
        ASSERT_NE(again.window, nullptr);
        // Once the count has fallen to zero, the next window starts the engine anew, with the same
        // kind of Init call.
        EXPECT_EQ(engine.inits, 2);
        EXPECT_EQ(engine.lastVersion, 6401);
        EXPECT_EQ(engine.lastSecond, 1477);
    }
    engine.refuse = true;
    // A refused Init makes window creation fail as a whole: no handle, and nothing added to the
    // count.
    EXPECT_EQ(vx::win::createWindow(MapControlClass), nullptr);
    EXPECT_EQ(MapWinCount(), 0);
    SetMapTableEngine(nullptr);
    // Two releases match the two successful starts; the refused third one brings none.
    EXPECT_EQ(engine.releases, 2);
}

TEST(MapExports, MessagesAndCommands)
{
    MapWindowFixture f;
    installExtent(f.window, "Wide", 0, 0, 100000, 50000);
    EXPECT_EQ(vx::win::sendMessage(f.window, WM_MAPMOUSEMODE, 1, 0), 1);
    EXPECT_EQ(f.win().MouseMode, 1);
    EXPECT_EQ(vx::win::sendMessage(f.window, WM_MAPMOUSEEND, 0, 0), 1);
    EXPECT_EQ(f.win().MouseMode, 0);
    EXPECT_EQ(vx::win::sendMessage(f.window, 1041, 5, 6), 0);
    GFs other{};
    AllocGFs(&other);
    EXPECT_EQ(vx::win::sendMessage(f.window, WM_MAPSETGFS, 0, reinterpret_cast<vx::win::LPARAM>(&other)), 1);
    FreeGFs(&other);
    // 0x0111 is WM_COMMAND. Command 104 goes to zoom 1000, and 101 then takes 100 off, which gives
    // 900, so the order of the two matters.
    vx::win::sendMessage(f.window, 0x0111, 104, 0);
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 1000);
    vx::win::sendMessage(f.window, 0x0111, 101, 0);
    EXPECT_EQ(vxtest::packed(f.win().Gf.Zoom), 900);
}

TEST(MapExports, CoordinateTypesAndTexts)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    MapWindowFixture f;
    ASSERT_TRUE(MakeAtlasMapWin(f.window, "CzRep"));
    MapWindowFixture bare;
    installExtent(bare.window, "NoChain", 0, 0, 1000, 1000);

    // This window has an extent but no atlas chains, so type 1 is accepted and 3 refused, and a
    // refusal leaves the old type in force. With the atlas 3 works, while 0 and 7 are refused
    // there too.
    EXPECT_TRUE(SetCoordType(bare.window, 1));
    EXPECT_FALSE(SetCoordType(bare.window, 3));
    EXPECT_EQ(GetCoordType(bare.window), 1);
    EXPECT_FALSE(SetCoordType(f.window, 0));
    EXPECT_FALSE(SetCoordType(f.window, 7));
    EXPECT_TRUE(SetCoordType(f.window, 3));
    EXPECT_EQ(GetCoordType(f.window), 3);
    // Back to type 1, in which the texts are the plain map numbers that the checks below expect.
    EXPECT_TRUE(SetCoordType(f.window, 1));

    char x[64], y[64];
    // MakeAtlasMapWin has left the window at zoom 1000 over the centre (-7500, -14500); the zoom
    // is the result, the centre comes as two texts.
    EXPECT_EQ(GetCurrentPosition(f.window, x, y), 1000);
    EXPECT_STREQ(x, "-7500");
    EXPECT_STREQ(y, "-14500");
    std::int32_t mx = 0, my = 0;
    EXPECT_TRUE(StringCoordToKartovia(f.window, "-7000", "-13000", &mx, &my));
    EXPECT_EQ(mx, -7000);
    EXPECT_EQ(my, -13000);
    EXPECT_FALSE(StringCoordToKartovia(f.window, "abc", "1", &mx, &my));
    EXPECT_TRUE(GetCoordTypeString(f.window, x, sizeof x));
    EXPECT_GT(std::strlen(x), 0u);

    // Map and client points through texts.
    SetMapWindow(f.window, 15 | MapRecompute, -7500, -14500, 0);
    POINT p{};
    EXPECT_TRUE(MapToScr(f.window, &p, "-7500", "-14500"));
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
    // At zoom 0 a pixel is one map unit and the centre lies at pixel (400, 300), so the corner is
    // -7500 - 400 = -7900 and -14500 - 300 = -14800.
    ScrToMap(f.window, 0, 0, x, y);
    EXPECT_STREQ(x, "-7900");
    EXPECT_STREQ(y, "-14800");

    // Křovák texts round trip through the atlas's chains.
    ASSERT_TRUE(SetCoordType(f.window, 3));
    EXPECT_TRUE(KartoviaCoordToString(f.window, -7000, -13000, x, y));
    EXPECT_TRUE(StringCoordToKartovia(f.window, x, y, &mx, &my));
    // The way through text and back ends in whole map units, so a rounding difference of one is
    // allowed.
    EXPECT_NEAR(mx, -7000, 1);
    EXPECT_NEAR(my, -13000, 1);

    QComboBox combo;
    EXPECT_TRUE(FillCoordinatesCombo(f.window, &combo));
    EXPECT_GE(combo.count(), 4);
}

TEST(MapExports, AMapWindowOnAWidget)
{
    QWidget frame;
    frame.resize(640, 480);
    // The last pair is the window's id and its style bits. Style 0 asks for no bars or rulers, so
    // the surface fills the whole widget.
    HWND window = vx::win::createWindow(MapControlClass, nullptr, &frame, 0, {101, 0});
    ASSERT_NE(window, nullptr);
    installExtent(window, "Wide", 0, 0, 64000, 48000);
    frame.show();
    QWidget* surface = frame.findChild<QWidget*>("MapPaintWindow100");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->size(), QSize(640, 480));
    int width = 0, height = 0;
    MapSurfaceSize(*MapWinOf(window), width, height);
    EXPECT_EQ(width, 640);
    frame.resize(320, 240);
    MapSurfaceSize(*MapWinOf(window), width, height);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(vx::win::windowProperty(window, "WID"), 320);
    EXPECT_EQ(vx::win::windowOfWidget(surface), MapWinOf(window)->Paint);

    SetMapWindow(window, 15 | MapRecompute, 32000, 24000, 0);
    POINT p{0, 0};
    EXPECT_TRUE(CalcMapCoord(window, &p, 1, 2));
    // The widget is now 320 wide and zoom 0 shows one unit per pixel, so the left edge lies 160
    // units left of the centre, at 31840.
    EXPECT_EQ(p.x, 32000 - 160);

    vx::win::destroyWindow(window);
    EXPECT_EQ(frame.findChild<QWidget*>("MapPaintWindow100"), nullptr);
    frame.resize(100, 100); // nothing left watching the frame
    EXPECT_EQ(MapWinCount(), 0);
}

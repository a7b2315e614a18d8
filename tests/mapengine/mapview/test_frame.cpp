/*
 * Tests the frame around the map surface: how its bars and rulers are laid out, how they follow
 * the view, and which notifications user input sends to the host window. The layout, interval and
 * ruler painting tests call plain functions without a window. FrameTest puts a map window with its
 * full set of children on a widget, and its host window records notifications in a list. A test
 * sets the view first, because surface points are converted with the view in force, then sends Qt
 * events and compares the recorded codes. Time comes from a fixed clock that the tests move by
 * hand.
 */
#include "mapengine/mapview/draw.h"
#include "mapengine/PackedValue.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/zoom.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"
#include "tests/common/TestSupport.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"
#include "vexmain/shell/routingdefaults.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace mapviewtest;
using vx::win::LPARAM;
using vx::win::LRESULT;
using vx::win::UINT;
using vx::win::WPARAM;

namespace {

// Keeps just the kind of each part, in order, so that a whole row can be compared with a plain
// list; the right edges are compared apart.
std::vector<MapPart> kinds(const std::vector<MapStatusPart>& parts)
{
    std::vector<MapPart> k;
    for (const MapStatusPart& p : parts)
        k.push_back(p.Part);
    return k;
}

} // namespace

TEST(MapFrameLayout, StatusPartsZoomBarAndChildren)
{
    using P = MapPart;
    // In every row with parts the last right edge is the width less 16, so the last part takes
    // what is left: 400 gives 384, 1000 gives 984 and 300 gives 284. The parts before it have
    // fixed widths: the action ends at 24, the coordinates add 160 (184), the scale number 80
    // (264) and the picture 160 (424). A narrow bar drops parts until none is left at 150.
    struct Case {
        std::uint32_t style;
        int width;
        std::vector<P> parts;
        std::vector<int> rights;
    } cases[] = {
        {0x1F, 400, {P::Action, P::Coords, P::Object}, {24, 184, 384}},
        {0x1F,
         1000,
         {P::Action, P::Coords, P::ScaleNumber, P::ScalePicture, P::Object},
         {24, 184, 264, 424, 984}},
        {0x1F, 170, {P::Object}, {154}},
        {0x1F, 150, {}, {}},
        {0x1F, 100, {}, {}}, // simple mode
        {0x0C, 300, {P::Coords, P::ScaleNumber}, {160, 284}},
        {0x00, 500, {}, {}},
    };
    for (const Case& c : cases) {
        const auto parts = MapStatusParts(c.style, c.width);
        EXPECT_EQ(kinds(parts), c.parts) << c.style << " " << c.width;
        std::vector<int> rights;
        for (const MapStatusPart& p : parts)
            rights.push_back(p.Right);
        EXPECT_EQ(rights, c.rights) << c.style << " " << c.width;
    }

    EXPECT_EQ(MapZoomBarWidth(100), 40);
    // The 124 returns in the full layout below, as the zoom bar's width and as the left edge of
    // the horizontal scroll bar.
    EXPECT_EQ(MapZoomBarWidth(500), 124);
    EXPECT_GE(MapScrollExtent(), 14);

    // Rulers only: the surface starts at (17, 17), no bars.
    MapFrameLayout l = MapComputeLayout(0x40, QSize(400, 300), 16);
    EXPECT_EQ(l[MapIdPaint], QRect(17, 17, 383, 283));
    // The scale bar takes the last 60 pixels of the ruler row, so the ruler is 323 wide and ends
    // at 340, where the scale bar starts.
    EXPECT_EQ(l[MapIdHRuler], QRect(17, 0, 400 - 17 - 60, 17));
    EXPECT_EQ(l[MapIdScaleBar], QRect(340, 0, 60, 17));
    EXPECT_EQ(l[MapIdVRuler], QRect(0, 17, 17, 283));
    // A child that the style does not ask for gets an empty rectangle, not a missing entry.
    for (int id : {MapIdHScroll, MapIdVScroll, MapIdZoomBar, MapIdScrollCorner, MapIdStatus, MapIdToolBar})
        EXPECT_TRUE(l[id].isEmpty()) << id;

    // Everything: tool bar 31 on top, status bar at the bottom, bars around the surface.
    l = MapComputeLayout(0x3FF, QSize(500, 400), 16, 20);
    EXPECT_EQ(l[MapIdToolBar], QRect(0, 0, 500, 31));
    EXPECT_EQ(l[MapIdStatus], QRect(0, 380, 500, 20));
    EXPECT_EQ(l[MapIdZoomBar], QRect(0, 364, 124, 16));
    EXPECT_EQ(l[MapIdHScroll], QRect(124, 364, 500 - 124 - 16, 16));
    EXPECT_EQ(l[MapIdVScroll], QRect(484, 31 + 17, 16, 364 - 31 - 17));
    EXPECT_EQ(l[MapIdScrollCorner], QRect(484, 364, 16, 16));
    EXPECT_EQ(l[MapIdRulerCorner], QRect(0, 31, 17, 17));
    // From the top, 31 for the tool bar and 17 for the ruler make 48. From the bottom, 400 less 20
    // for the status bar and 16 for the scroll bar leaves 364. The surface is therefore 316 high,
    // and 500 - 17 - 16 = 467 wide.
    EXPECT_EQ(l[MapIdPaint], QRect(17, 48, 500 - 17 - 16, 364 - 48));
    // A scroll-bar extent below 14 counts as 14.
    EXPECT_EQ(MapComputeLayout(0x20, QSize(200, 200), 10)[MapIdVScroll].width(), 14);
}

TEST(MapFrameLayout, IntervalsUnitsAndScaleNumbers)
{
    // The first number is metres per pixel, the second the interval in metres. On the screen these
    // intervals are 100, about 67 and 50 pixels long.
    for (const auto& [m, ruler] : std::vector<std::pair<double, double>>{{1, 100}, {3, 200}, {10, 500}})
        EXPECT_EQ(MapScaleInterval(m), ruler) << m;
    EXPECT_EQ(MapScaleInterval(1, 5.4), 40);
    EXPECT_EQ(MapScaleInterval(10, 5.4), 500);
    // Zero metres per pixel means there is no scale and gives no interval, while a tiny positive
    // value still gives 1.
    EXPECT_EQ(MapScaleInterval(0), 0);
    EXPECT_EQ(MapScaleInterval(0.0001), 1); // never below a metre
    EXPECT_EQ(MapLabelUnit(500), 100);
    EXPECT_EQ(MapLabelUnit(100), 100);
    EXPECT_EQ(MapUnitText(100), "100 m");
    EXPECT_EQ(MapUnitText(1000), "1 km");
    // A million metres is still written in kilometres; ten million has gone over to Mm.
    EXPECT_EQ(MapUnitText(1000000), "1000 km");
    EXPECT_EQ(MapUnitText(10000000), "10 Mm");
    // The scale is the ground length of a pixel over its size on the screen: 1 * 10 m / 0.25 mm =
    // 40000. Two leading digits are kept, so 7.53 gives 301200 and 7.57 gives 302800, both shown
    // as 300000, and 1.234 gives 49360, shown as 49000.
    EXPECT_EQ(MapScaleNumber(1, 10, 0.25), 40000);
    EXPECT_EQ(MapScaleNumber(7.53, 10, 0.25), 300000);
    EXPECT_EQ(MapScaleNumber(7.57, 10, 0.25), 300000);
    EXPECT_EQ(MapScaleNumber(1.234, 10, 0.25), 49000);
}

TEST(MapFrameLayout, RulerFaces)
{
    // Paints a ruler straight into an image, so that its pixels can be tested without a window.
    // Style 2 is used for the horizontal ruler and 3 for the vertical one.
    const auto face = [](double m, std::int32_t start, std::int32_t origin, int style, QSize size) {
        MapRuler r;
        r.Start = start;
        r.Origin = origin;
        r.MetresPerPixel = m;
        // A new QImage has undefined content, so the checks for light pixels also rely on the
        // ruler filling its own background.
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        MapPaintRuler(r, style, p, size);
        return image;
    };
    const auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    // m = 1: interval 100, marks at the odd half intervals, labels at the even ones.
    QImage h = face(1, 0, 0, 2, QSize(400, 17));
    EXPECT_TRUE(dark(h, 50, 8));
    EXPECT_TRUE(dark(h, 150, 8));
    // A label stands at 100 and its strokes may darken single pixels, so the check fails only when
    // three neighbouring pixels are dark together.
    EXPECT_FALSE(dark(h, 100, 8) && dark(h, 101, 8) && dark(h, 99, 8));
    EXPECT_FALSE(dark(h, 25, 8));
    // The origin 30 m into the view moves the steps by 30 pixels.
    QImage shifted = face(1, 0, 30, 2, QSize(400, 17));
    EXPECT_TRUE(dark(shifted, 80, 8));
    EXPECT_FALSE(dark(shifted, 50, 8));
    // m = 0: one mark in the middle.
    QImage none = face(0, 0, 0, 3, QSize(17, 300));
    EXPECT_TRUE(dark(none, 8, 150));
    int marks = 0;
    for (int y = 0; y < 300; ++y)
        marks += dark(none, 8, y);
    // Counting dark pixels down the whole column shows that there is no second mark: the four
    // belong to the one around 150.
    EXPECT_EQ(marks, 4);
}

namespace {

// A payload as the host saw it.
struct Seen {
    // The values are copied while the notification is being handled, because the payload is the
    // sender's. The numbers beside the fields are the codes that fill them; for other codes they
    // keep their start values.
    std::uint32_t code = 0;
    std::uintptr_t sender = 0;
    std::int32_t x = 0, y = 0;                              // 6, 9
    std::int32_t user = 0, mark = 0;                        // 1, 2
    std::vector<std::pair<std::int32_t, std::string>> objs; // 3, 4 (without the zero record)
    bool zeroRecord = false;
    std::vector<POINT> vertices; // 5
};

// A map window with all children on a host widget, over the demo atlas.
class FrameTest : public ::testing::Test {
protected:
    // The order matters: the atlas keys must exist before MakeAtlasMapWin looks for "CzRep", and
    // the host before the map window that gets it as parent. The screen size and the clock are
    // fixed first, so that scale numbers and drag times do not depend on the machine. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
        SetMapScreenMillimetres(0.25);
        vx::clock::setFixedNow(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        // The class procedure captures this fixture, so each fixture registers a class name of its
        // own and can never meet a procedure that points to an earlier one.
        const QString cls = QStringLiteral("FrameTestHost%1").arg(++hosts);
        vx::win::registerClass(cls, [this](vx::win::HWND, UINT message, WPARAM wParam, LPARAM lParam) {
            return message == vx::win::WM_NOTIFY ? record(wParam, lParam) : LRESULT(0);
        });
        host = vx::win::createWindow(cls);
        widget.resize(800, 600);
        // 77 is the id under which the map window signs its own notifications, and 0x3FF asks for
        // the full set of children.
        window = vx::win::createWindow(QString::fromLatin1(MapControlClass), host, &widget, 0, {77, 0x3FF});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(MakeAtlasMapWin(window, "CzRep"));
        widget.show();
        surface = MapChildWidget(win(), MapIdPaint);
        ASSERT_NE(surface, nullptr);
    }
    // The user objects, the clock and the screen size outlive the fixture and are put back for the
    // next test. The class name is read while the host still exists, and the class is unregistered
    // after its window is gone.
    void TearDown() override
    {
        SetMapUserObjects(nullptr);
        vx::clock::setFixedNow(QDateTime());
        SetMapScreenMillimetres(0);
        const QString cls = vx::win::windowClass(host);
        vx::win::destroyWindow(window);
        vx::win::destroyWindow(host);
        vx::win::unregisterClass(cls);
    }
    // Plays the host: picks the payload type by the notification code and copies the fields the
    // tests look at. The header comes first in each payload, so the code can be read before the
    // type is known.
    LRESULT record(WPARAM wParam, LPARAM lParam)
    {
        const auto* h = reinterpret_cast<const vx::win::NMHDR*>(lParam);
        Seen s;
        s.code = h->code;
        s.sender = wParam;
        switch (h->code) {
        case MapNfUserClick:
        case MapNfUserDoubleClick: {
            const auto* n = reinterpret_cast<const MapNmUser*>(lParam);
            s.user = n->Code;
            s.mark = n->Mark;
            break;
        }
        case MapNfObjectClick:
        case MapNfObjectDoubleClick: {
            const auto* n = reinterpret_cast<const MapNmObject*>(lParam);
            // Object notifications carry an array that ends with a record whose code is 0. The
            // layer name is read with a limit of 10, as a name that fills the field need not end
            // with a zero.
            for (; n->Header.code != 0; ++n)
                s.objs.emplace_back(n->Id, std::string(n->Layer, strnlen(n->Layer, 10)));
            const char* bytes = reinterpret_cast<const char*>(n);
            // After the loop n stands on the closing record, which must be zero in all its bytes
            // and not just in the code.
            s.zeroRecord = std::all_of(bytes, bytes + sizeof(MapNmObject), [](char b) { return b == 0; });
            break;
        }
        case MapNfArea: {
            const auto* n = reinterpret_cast<const MapNmArea*>(lParam);
            s.vertices.assign(n->Vertices, n->Vertices + n->Count);
            break;
        }
        case MapNfPress:
        case MapNfRightPress: {
            const auto* n = reinterpret_cast<const MapNmPoint*>(lParam);
            s.x = n->X;
            s.y = n->Y;
            break;
        }
        case MapNfTooltip: {
            // This payload also carries the answer: the host writes the text into it, and the
            // tooltip test later finds "Silnice" on the screen.
            auto* n = reinterpret_cast<MapNmTooltip*>(lParam);
            std::strcpy(n->Text, "Silnice");
            break;
        }
        default:
            break;
        }
        // MapNfView is left out so that the exact code lists in the tests need not allow for it.
        if (h->code != MapNfView)
            seen.push_back(s);
        return 0;
    }
    std::vector<std::uint32_t> codes() const
    {
        std::vector<std::uint32_t> c;
        for (const Seen& s : seen)
            c.push_back(s.code);
        return c;
    }
    MapWin& win() const { return *MapWinOf(window); }
    // Sets the clock to the given milliseconds after the start time used in SetUp, so tests can
    // step through a drag without waiting.
    void at(std::int64_t ms)
    {
        vx::clock::setFixedNow(QDateTime(QDate(2026, 5, 1), QTime(8, 0)).addMSecs(ms));
    }
    // Sends one event straight to the widget; sendEvent returns after it has been handled, so
    // results can be checked at once. On a release the button is no longer among those held, hence
    // NoButton there.
    void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint p)
    {
        QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(surface, QEvent::MouseButtonPress, button, p);
        mouse(surface, QEvent::MouseButtonRelease, button, p);
    }
    // A surface point with exactly one map object under it.
    QPoint findPoint()
    {
        for (int y = 20; y < surface->height() - 20; y += 6)
            for (int x = 20; x < surface->width() - 20; x += 6) {
                MapHitTest(win(), POINT{x, y}, true);
                if (win().Gf.HitNum == 1)
                    return QPoint(x, y);
            }
        return QPoint(-1, -1);
    }
    // Takes the zoom first, while SetMapWindow takes it last.
    void viewAt(int zoom, int x, int y) { SetMapWindow(window, 15 | MapRecompute, x, y, zoom); }

    static inline int hosts = 0;
    QWidget widget;
    vx::win::HWND host = nullptr, window = nullptr;
    QWidget* surface = nullptr;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(FrameTest, ChildrenBarsAndStatusFollowTheView)
{
    for (int id = MapIdPaint; id <= MapIdToolBar; ++id) {
        QWidget* child = widget.findChild<QWidget*>(MapChildName(id));
        ASSERT_NE(child, nullptr) << id;
        EXPECT_TRUE(child->isVisible()) << id;
        EXPECT_EQ(child, MapChildWidget(win(), id));
    }
    EXPECT_EQ(widget.minimumSize(), QSize(140, 140));
    const int sw = MapScrollExtent();
    // The ruler's 17 comes off the left, tool bar and ruler off the top, scroll bars off the right
    // and the bottom, and the status bar off the bottom. The scroll-bar extent is asked for, as no
    // fixed value is certain beyond the minimum of 14.
    const QRect surfaceRect(17, 31 + 17, 800 - 17 - sw, 600 - 31 - 17 - sw - MapStatusHeight);
    EXPECT_EQ(surface->geometry(), surfaceRect);
    EXPECT_EQ(vx::win::windowProperty(window, "WID"), surfaceRect.width());
    EXPECT_EQ(vx::win::windowProperty(window, "HEI"), surfaceRect.height());
    for (int id = MapCmdZoomIn; id <= MapCmdArea; ++id)
        EXPECT_NE(widget.findChild<QWidget*>(QStringLiteral("ToolButton%1").arg(id)), nullptr) << id;

    // Zoom bar and scroll bars after a recompute.
    auto* zoom = widget.findChild<QSlider*>(MapChildName(MapIdZoomBar));
    auto* h = widget.findChild<QScrollBar*>(MapChildName(MapIdHScroll));
    auto* v = widget.findChild<QScrollBar*>(MapChildName(MapIdVScroll));
    EXPECT_EQ(zoom->minimum(), 0);
    EXPECT_EQ(zoom->maximum(), 100);
    EXPECT_EQ(zoom->pageStep(), 10);
    // The bar shows a tenth of the zoom, rounded: 49.5 and 50.4 both become 50.
    for (const int z : {495, 504}) {
        viewAt(z, -7500, -14990);
        EXPECT_EQ(zoom->value(), 50) << z;
    }
    viewAt(300, -7500, -14990);
    const LfCom& c = win().Lf.Com;
    const MapZoomModel m = MapZoomAt(win(), 300);
    // The scroll bars work in map units. Their value is the left or top edge of the view, so the
    // centre less half the view, and the page is the full view. The maximum stops one page short
    // of the right edge, plus 1.
    EXPECT_EQ(h->minimum(), c.Left);
    EXPECT_EQ(h->pageStep(), 2 * m.HW);
    EXPECT_EQ(h->maximum(), c.Right - 2 * m.HW + 1);
    EXPECT_EQ(h->value(), win().Gf.CenterX - m.HW);
    EXPECT_EQ(v->minimum(), c.Top);
    EXPECT_EQ(v->value(), win().Gf.CenterY - m.HH);

    // The user's scroll steps and zoom moves.
    const std::int32_t x = win().Gf.CenterX;
    // triggerAction acts like the user's own step, which a plain setValue would not. A single step
    // moves the centre by a third of half the view width, with MulDiv's rounding.
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterX), x + MulDiv(m.HW, 1, 3));
    EXPECT_EQ(h->value(), win().Gf.CenterX - m.HW);
    // 70 and a page step of 10 make 80, which is zoom 800.
    zoom->setSliderPosition(70);
    zoom->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), 800);
    EXPECT_EQ(zoom->value(), 80);

    // Rulers: the view's left and top edge in metres, the metres per pixel.
    const RECT r = MapViewRect(win());
    const double mpp = MapZoomAt(win(), win().Gf.Zoom).S / 840.0 * c.MetresPerUnit;
    const MapRuler* hr = MapRulerOf(vx::win::dialogItem(window, MapIdHRuler));
    const MapRuler* vr = MapRulerOf(vx::win::dialogItem(window, MapIdVRuler));
    ASSERT_TRUE(hr && vr);
    EXPECT_EQ(hr->Start, std::lround(r.left * double(c.MetresPerUnit)));
    EXPECT_EQ(vr->Start, std::lround(r.top * double(c.MetresPerUnit)));
    EXPECT_DOUBLE_EQ(hr->MetresPerPixel, mpp);
    EXPECT_DOUBLE_EQ(MapRulerOf(vx::win::dialogItem(window, MapIdScaleBar))->MetresPerPixel, mpp);

    // Status parts: "---" until the mouse moves, the object under the mouse, the scale number.
    EXPECT_EQ(MapStatusText(win(), MapPart::Coords), "---");
    viewAt(1000, -7500, -14990);
    const QPoint on = findPoint();
    ASSERT_GE(on.x(), 0);
    mouse(surface, QEvent::MouseMove, Qt::NoButton, on);
    EXPECT_TRUE(MapStatusText(win(), MapPart::Coords).contains(", "));
    // The hit test is run again because the expected names are read from Hit[0].
    MapHitTest(win(), POINT{on.x(), on.y()}, false);
    LfLdS& layer = win().Lf.LdS[win().Gf.Hit[0].Layer];
    const QString layerName = vx::text::fromCp1250(layer.Name);
    const QString typeName = vx::text::fromCp1250(win().Lf.Obj[win().Gf.Hit[0].ObjType].Name);
    EXPECT_EQ(MapStatusText(win(), MapPart::Object), layerName + " - " + typeName);
    // The 0x80 flag decides whether the type name is added. Its start value is not assumed, so the
    // expected text is chosen by the flag after the flip. The flag is flipped back before
    // installExtent replaces the layer set that this reference points into.
    layer.Flags ^= 0x80; // the layer's name alone
    mouse(surface, QEvent::MouseMove, Qt::NoButton, on);
    EXPECT_EQ(MapStatusText(win(), MapPart::Object),
              (layer.Flags & 0x80) ? layerName : layerName + " - " + typeName);
    layer.Flags ^= 0x80;
    installExtent(window, "Empty", -20000, -30000, 20000, 30000);
    viewAt(0, 0, 0);
    mouse(surface, QEvent::MouseMove, Qt::NoButton, QPoint(100, 100));
    EXPECT_EQ(MapStatusText(win(), MapPart::Object), "");
    ASSERT_TRUE(MakeAtlasMapWin(window, "CzRep"));
    EXPECT_EQ(widget.findChild<QWidget*>("StatusObject")->isVisible(), true);

    // A style change through the widget's property lays the frame out again.
    widget.setProperty("MapStyle", 0x40);
    EXPECT_EQ(surface->pos(), QPoint(17, 17));
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(vx::win::windowStyle(window) & 0xFFFF, 0x40u);
    MapSetStyle(window, 0x3FF);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(widget.property("MapStyle").toUInt(), 0x3FFu);
}

TEST(MapFrameScale, DemoAtlasScaleNumbers)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    SetMapScreenMillimetres(0.25);
    MapWindowFixture f(800, 600);
    ASSERT_TRUE(MakeAtlasMapWin(f.window, "CzRep"));
    SetMapWindow(f.window, 15 | MapRecompute, -7500, -14990, 0);
    // This agrees with MapScaleNumber(1, 10, 0.25) from the test above: 10 m on a pixel of 0.25
    // mm.
    EXPECT_EQ(MapScaleText(f.win()), "1 : 40000");
    EXPECT_EQ(MapStatusText(f.win(), MapPart::ScaleNumber), "1 : 40000");
    SetMapWindow(f.window, 15 | MapRecompute, -7500, -14990, 1000);
    EXPECT_EQ(MapScaleText(f.win()), "1 : 300000");
    // The picture of the view with the graphic scale bar drawn in.
    std::unique_ptr<QImage> plain(static_cast<QImage*>(CreateHandleWin(f.window, 3)));
    std::unique_ptr<QImage> scaled(static_cast<QImage*>(CreateHandleWin(f.window, 3 | 0x10000)));
    ASSERT_TRUE(plain && scaled);
    EXPECT_NE(*plain, *scaled);
    EXPECT_EQ(plain->copy(0, 0, 400, 600), scaled->copy(0, 0, 400, 600));
    SetMapScreenMillimetres(0);
}

TEST_F(FrameTest, ClicksPressesAndDoubleClicks)
{
    // The whole demo: its land lies under every point, single objects here and there.
    viewAt(1000, -7500, -14990);
    // The point is found while the demo atlas is loaded. It is used again after the atlas and the
    // very same view have been restored, which keeps it valid.
    const QPoint object = findPoint(), nothing(200, 150);
    ASSERT_GE(object.x(), 0);

    // A click where no object lies: only 6 (a layer set without layers).
    installExtent(window, "Empty", -20000, -30000, 20000, 30000);
    viewAt(1000, 0, 0);
    click(nothing);
    ASSERT_EQ(codes(), std::vector<std::uint32_t>{MapNfPress});
    EXPECT_EQ(seen[0].sender, std::uintptr_t(MapIdPaint));
    POINT p{nothing.x(), nothing.y()};
    // Mode 2 turns a surface point into map coordinates, which is what the press payload carries;
    // mode 1 goes the other way.
    CalcMapCoord(window, &p, 1, 2);
    EXPECT_EQ(seen[0].x, p.x);
    EXPECT_EQ(seen[0].y, p.y);

    ASSERT_TRUE(MakeAtlasMapWin(window, "CzRep"));
    viewAt(1000, -7500, -14990);
    seen.clear();
    click(object);
    ASSERT_EQ(codes(), (std::vector<std::uint32_t>{MapNfPress, MapNfObjectClick}));
    // The press was signed with the surface's id, but the object click carries the id of the map
    // window itself.
    EXPECT_EQ(seen[1].sender, 77u);
    ASSERT_EQ(seen[1].objs.size(), 1u);
    MapHitTest(win(), POINT{object.x(), object.y()}, false);
    EXPECT_EQ(seen[1].objs[0].first, std::int32_t(win().Gf.Hit[0].Code));
    EXPECT_EQ(seen[1].objs[0].second, std::string(win().Lf.LdS[win().Gf.Hit[0].Layer].Id));
    EXPECT_TRUE(seen[1].zeroRecord);

    // Two user objects and a map object: 1 (mark 0), 1 (mark 1), 1 (-1, mark 2), then 3.
    struct TwoUsers : MapUserObjects {
        std::vector<std::int32_t> Hits(MapWin&, POINT) override { return {41, 42}; }
    } users;
    SetMapUserObjects(&users);
    seen.clear();
    click(object);
    ASSERT_EQ(codes(), (std::vector<std::uint32_t>{6, 1, 1, 1, 3}));
    EXPECT_EQ(seen[1].user, 41);
    EXPECT_EQ(seen[1].mark, 0);
    EXPECT_EQ(seen[2].user, 42);
    EXPECT_EQ(seen[2].mark, 1);
    EXPECT_EQ(seen[3].user, -1);
    EXPECT_EQ(seen[3].mark, 2);

    seen.clear();
    mouse(surface, QEvent::MouseButtonDblClick, Qt::LeftButton, object);
    mouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, object);
    // A double click is answered by 2 for the user objects and 4 for the map object, with no press
    // notification 6 before them.
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{2, 2, 2, 4}));
    // The object is a local and must be taken out before its block ends. Doing it here also hands
    // the hit test back to the markers added next.
    SetMapUserObjects(nullptr);

    // The same with two real markers over the object, and a third one hidden there.
    QTemporaryDir icons;
    QImage pin(16, 16, QImage::Format_ARGB32);
    pin.fill(Qt::red);
    const QString pinFile = icons.filePath(QStringLiteral("pin.ico"));
    ASSERT_TRUE(QImageWriter(pinFile, "ico").write(pin));
    // Markers are placed in map coordinates, so the surface point is converted first.
    POINT at{object.x(), object.y()};
    ASSERT_TRUE(CalcMapCoord(window, &at, 1, 2));
    for (const std::uint16_t code : {41, 42, 43})
        ASSERT_TRUE(UsrAddObject(window, code, at.x, at.y, nullptr, pinFile.toLocal8Bit().constData()));
    ASSERT_TRUE(UsrUpdateObject(window, 43, 0, 0, nullptr, nullptr, 1, 8));
    seen.clear();
    click(object);
    // The list is the same as with two objects. If marker 43 still counted, there would be one
    // more 1 and the closing mark would be 3.
    ASSERT_EQ(codes(), (std::vector<std::uint32_t>{6, 1, 1, 1, 3}));
    EXPECT_EQ(seen[1].user, 41);
    EXPECT_EQ(seen[1].mark, 0);
    EXPECT_EQ(seen[2].user, 42);
    EXPECT_EQ(seen[2].mark, 1);
    EXPECT_EQ(seen[3].user, -1);
    EXPECT_EQ(seen[3].mark, 2);
    seen.clear();
    mouse(surface, QEvent::MouseButtonDblClick, Qt::LeftButton, object);
    mouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, object);
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{2, 2, 2, 4}));
    ASSERT_TRUE(UsrDeleteAllObjects(window));

    // Right button: 9 from the surface, and no menu.
    seen.clear();
    click(nothing, Qt::RightButton);
    // A press sent by hand does not bring a context menu event with it as a real one would, so the
    // event is sent separately to show that the surface opens no menu.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, nothing, surface->mapToGlobal(nothing));
    QCoreApplication::sendEvent(surface, &menuEvent);
    EXPECT_EQ(codes(), std::vector<std::uint32_t>{MapNfRightPress});
    EXPECT_EQ(seen[0].sender, std::uintptr_t(MapIdPaint));
    EXPECT_EQ(widget.findChild<QMenu*>("MapPopupMenu"), nullptr);

    // The tooltip asks the host for its text over an object.
    seen.clear();
    QHelpEvent tip(QEvent::ToolTip, object, surface->mapToGlobal(object));
    QCoreApplication::sendEvent(surface, &tip);
    EXPECT_EQ(codes(), std::vector<std::uint32_t>{MapNfTooltip});
    EXPECT_EQ(QToolTip::text(), "Silnice");
    seen.clear();
    // With the bubble help switched off the same event must no longer reach the host.
    StartBubbleHelp(window, 0);
    QCoreApplication::sendEvent(surface, &tip);
    EXPECT_TRUE(seen.empty());
}

TEST_F(FrameTest, DragZoomsToTheFrame)
{
    viewAt(500, -7500, -14990);
    const std::int32_t zoom = win().Gf.Zoom;
    // Released within 200 ms of the drag's start: nothing.
    at(0);
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 100));
    at(100);
    mouse(surface, QEvent::MouseMove, Qt::LeftButton, QPoint(120, 120)); // still waiting
    at(300);
    // The move at 100 ms came too soon after the press; this one, at 300, starts the drag. The
    // release at 450 is 150 ms after that start and below the limit, so the zoom stays.
    mouse(surface, QEvent::MouseMove, Qt::LeftButton, QPoint(200, 180)); // the drag starts
    at(450);
    mouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(300, 250));
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), zoom);
    // The press alone is reported; a drag that came to nothing does not turn into an object click.
    EXPECT_EQ(codes(), std::vector<std::uint32_t>{MapNfPress});

    // Longer: the view zooms to the frame.
    POINT corners[2] = {{100, 100}, {300, 250}};
    // The corners must be converted now, as the drag changes the view they refer to.
    CalcMapCoord(window, corners, 2, 2);
    at(1000);
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 100));
    at(1300);
    mouse(surface, QEvent::MouseMove, Qt::LeftButton, QPoint(200, 180));
    at(1600);
    mouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(300, 250));
    // This time the drag starts at 1300 and ends at 1600, 300 ms later, so the frame counts. The
    // new centre is the middle of the frame, within 2 units for rounding.
    EXPECT_LT(vxtest::packed(win().Gf.Zoom), zoom);
    EXPECT_NEAR(win().Gf.CenterX, (corners[0].x + corners[1].x) / 2, 2);
    EXPECT_NEAR(win().Gf.CenterY, (corners[0].y + corners[1].y) / 2, 2);
}

TEST_F(FrameTest, PrivateMessagesCommandsAndRulerOrigin)
{
    using vx::win::sendMessage;
    EXPECT_EQ(sendMessage(window, vx::win::WM_USER + 17, 5, 7), 0); // 1041
    for (UINT message : {1025u, 1026u, 1027u, 1028u, 1036u})
        EXPECT_EQ(sendMessage(host, message, 1, 0), 0) << message; // a window without a record

    // 1026 with the view-update switch on: 1, the features stay.
    viewAt(0, -7500, -14990);
    GFs other{};
    AllocGFs(&other);
    const std::uint32_t vectors = win().Gf.VecNum;
    // Without vectors at the start, the check that they were kept would prove nothing.
    ASSERT_GT(vectors, 0u);
    EXPECT_EQ(sendMessage(window, WM_MAPSETGFS, 0, reinterpret_cast<LPARAM>(&other)), 1);
    EXPECT_EQ(vxtest::packed(win().Gf.VecNum), vectors);
    FreeGFs(&other);

    // Commands.
    viewAt(500, -7500, -14990);
    sendMessage(window, WM_COMMAND, MapCmdZoomIn, 0);
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), 400);
    sendMessage(window, WM_COMMAND, MapCmdZoomOut, 0);
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), 500);
    // The centre is off the round values so that it shows whether the detail command keeps it
    // while going to zoom 0. The whole-map command then moves it to the atlas's own centre at zoom
    // 1000.
    viewAt(500, -7489, -15021);
    sendMessage(window, WM_COMMAND, MapCmdDetail, 0);
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), 0);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterX), -7489);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterY), -15021);
    sendMessage(window, WM_COMMAND, MapCmdWhole, 0);
    EXPECT_EQ(vxtest::packed(win().Gf.Zoom), 1000);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterX), -7500);
    EXPECT_EQ(vxtest::packed(win().Gf.CenterY), -14500);
    EXPECT_EQ(MapCommandText(MapCmdArea), "Zadat plochu");

    // Ruler-origin mode: a press sets both origins and ends the mode.
    viewAt(0, -7500, -14990);
    // Mode 2 is refused with 0; mode 1 is accepted.
    EXPECT_EQ(sendMessage(window, WM_MAPMOUSEMODE, 2, 0), 0);
    EXPECT_EQ(sendMessage(window, WM_MAPMOUSEMODE, 1, 0), 1);
    EXPECT_EQ(win().MouseMode, 1);
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 60));
    EXPECT_EQ(win().MouseMode, 0);
    POINT p{50, 60};
    CalcMapCoord(window, &p, 1, 2);
    const double mpu = win().Lf.Com.MetresPerUnit;
    MapRuler* hr = MapRulerOf(vx::win::dialogItem(window, MapIdHRuler));
    MapRuler* vr = MapRulerOf(vx::win::dialogItem(window, MapIdVRuler));
    // Origins are kept in metres, so the map units of the pressed point are multiplied by the
    // metres per unit and rounded; x goes to the horizontal ruler and y to the vertical one.
    EXPECT_EQ(hr->Origin, std::lround(p.x * mpu));
    EXPECT_EQ(vr->Origin, std::lround(p.y * mpu));
    // Command 2001 enters the mode; a right press leaves it with the old origins back.
    sendMessage(window, WM_COMMAND, MapCmdRulerOrigin, 0);
    EXPECT_EQ(win().MouseMode, 1);
    mouse(surface, QEvent::MouseMove, Qt::NoButton, QPoint(200, 200));
    // The origin already follows the mouse before any press. This check makes the next one
    // meaningful: the right press really has something to put back.
    EXPECT_NE(hr->Origin, std::lround(p.x * mpu));
    mouse(surface, QEvent::MouseButtonPress, Qt::RightButton, QPoint(200, 200));
    EXPECT_EQ(win().MouseMode, 0);
    EXPECT_EQ(hr->Origin, std::lround(p.x * mpu));
    EXPECT_EQ(vr->Origin, std::lround(p.y * mpu));
    // 1028 leaves the mode.
    sendMessage(window, WM_MAPMOUSEMODE, 1, 0);
    EXPECT_EQ(sendMessage(window, WM_MAPMOUSEEND, 0, 0), 1);
    EXPECT_EQ(win().MouseMode, 0);
}

TEST_F(FrameTest, AreaEntryAndPopupMenu)
{
    viewAt(0, -7500, -14990);
    EXPECT_EQ(StartSelectArea(window), 1);
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 10));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &esc);
    // Escape drops the two points entered so far, and the host hears nothing of them.
    EXPECT_TRUE(seen.empty());

    vx::win::sendMessage(window, WM_COMMAND, MapCmdArea, 0);
    mouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(30, 40));
    mouse(surface, QEvent::MouseMove, Qt::NoButton, QPoint(5000, 5000)); // kept on the surface
    mouse(surface, QEvent::MouseButtonPress, Qt::RightButton, QPoint(80, 90));
    ASSERT_EQ(codes(), std::vector<std::uint32_t>{MapNfArea});
    POINT p{30, 40};
    CalcMapCoord(window, &p, 1, 2);
    // The right press ends the entry without adding its own point, and the move added none either,
    // so the single left press is the only vertex.
    ASSERT_EQ(seen[0].vertices.size(), 1u);
    EXPECT_EQ(seen[0].vertices[0].x, p.x);
    EXPECT_EQ(seen[0].vertices[0].y, p.y);
    // The entry is over: a press is a press again.
    seen.clear();
    click(QPoint(30, 40), Qt::RightButton);
    EXPECT_EQ(codes(), std::vector<std::uint32_t>{MapNfRightPress});

    // The pop-up menu of the vertical ruler.
    QWidget* ruler = MapChildWidget(win(), MapIdVRuler);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 50), ruler->mapToGlobal(QPoint(5, 50)));
    // Unlike the surface, the ruler does open a menu. Its second entry enters the same
    // ruler-origin mode as command 2001.
    QCoreApplication::sendEvent(ruler, &e);
    auto* menu = widget.findChild<QMenu*>("MapPopupMenu");
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Nastavení", "Nastavit počátek měřítek"}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(win().MouseMode, 1);
    menu->close();
    vx::win::sendMessage(window, WM_MAPMOUSEEND, 0, 0);
}

TEST_F(FrameTest, ActiveLineThroughPlatformWinAndGoldenPicture)
{
    ApplyRoutingDefaults(); // 64 active colours
    widget.resize(800, 600);
    viewAt(0, -7500, -14990);
    // Grabbed before the line exists, so the later picture can be shown to differ.
    const QImage before = surface->grab().toImage();
    // The routing module's request record, sent as it sends it.
    POINT vertices[] = {{-7700, -15000}, {-7300, -14980}};
    ActLineItem items[] = {{nullptr, 0, 0, 2}};
    ActRequest r{};
    r.Operation = ActReplace | ActLines;
    std::strcpy(r.Name, "Trasa");
    std::strcpy(r.Group, RoutingActiveGroup);
    r.Count = 1;
    r.Items = items;
    r.Vertices = vertices;
    EXPECT_EQ(vx::win::sendMessage(window, WM_MAP_ACTIVEOBJECT, 1, reinterpret_cast<LPARAM>(&r)), 0);
    ASSERT_EQ(win().Gf.ActNum, 1);
    const QImage after = surface->grab().toImage();
    EXPECT_NE(before, after);
    const QColor colour = ActiveColourOf(win().Gf.Act[0].Colour).Colour;
    // This is the middle of the line's two ends: (-7700 - 7300) / 2 = -7500 and (-15000 - 14980) /
    // 2 = -14990. It is also the centre of the view, so the line has to cross the surface here.
    POINT mid{-7500, -14990};
    CalcMapCoord(window, &mid, 1, 1);
    int coloured = 0;
    // Searches 6 pixels up and down from the expected spot, and one pixel in the line's colour is
    // enough, which leaves room for rounding.
    for (int y = mid.y - 6; y <= mid.y + 6; ++y)
        coloured += QColor(after.pixel(mid.x, y)) == colour;
    EXPECT_GE(coloured, 1);

    // The whole frame against the golden picture.
    r.Operation = ActDelete;
    vx::win::sendMessage(window, WM_MAP_ACTIVEOBJECT, 1, reinterpret_cast<LPARAM>(&r));
    // Fixes the mouse position, since the coordinates in the status bar are part of the picture.
    mouse(surface, QEvent::MouseMove, Qt::NoButton, QPoint(300, 200));
    QApplication::processEvents();
    const QImage got(vx::test::saveScreenshot(&widget, QStringLiteral("mapframe-3ff")));
    const QImage want(qEnvironmentVariable("VEXLOR_SOURCE_DIR") +
                      QStringLiteral("/tests/data/mapview/frame-3ff.png"));
    ASSERT_EQ(got.size(), want.size());
    const int differing = mapviewtest::differingPixels(got, want);
    // Text rendering may differ by a few pixels between font builds.
    EXPECT_LE(differing, got.width() * got.height() / 200);
}

TEST(MapFrameScale, SurfaceWithoutLayerSetFileAndWithoutWidget)
{
    QWidget widget;
    widget.resize(300, 200);
    HWND window = vx::win::createWindow(QString::fromLatin1(MapControlClass), nullptr, &widget, 0, {5, 0xE0});
    ASSERT_NE(window, nullptr);
    widget.show();
    QWidget* surface = MapChildWidget(*MapWinOf(window), MapIdPaint);
    ASSERT_NE(surface, nullptr);
    // Without an atlas the surface shows its plain background colour.
    EXPECT_EQ(QColor(surface->grab().toImage().pixel(10, 10)), QColor(255, 255, 204));
    // Scroll steps without an atlas do nothing.
    auto* h = widget.findChild<QScrollBar*>(MapChildName(MapIdHScroll));
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // -1 is the zoom of a window that has no view yet, and scrolling must not give it one.
    EXPECT_EQ(vxtest::packed(MapWinOf(window)->Gf.Zoom), -1);
    vx::win::destroyWindow(window);
    // Destroying the map window takes its children off the widget, which itself lives on.
    EXPECT_EQ(widget.findChildren<QWidget*>().size(), 0);

    // The host's widget deleted first takes the map window with it.
    auto* owner = new QWidget;
    owner->resize(300, 200);
    window = vx::win::createWindow(QString::fromLatin1(MapControlClass), nullptr, owner, 0, {5, 0x3FF});
    owner->show();
    ASSERT_EQ(MapWinCount(), 1);
    delete owner;
    EXPECT_FALSE(vx::win::isWindow(window));
    EXPECT_EQ(MapWinCount(), 0);

    // Without a widget: the rulers still take their values, the status texts are kept.
    MapWindowFixture f(400, 300);
    // The ruler exists as a window of its own even when there is no widget for it, as the null
    // child widget at the end confirms for the surface.
    const HWND ruler = vx::win::dialogItem(f.window, MapIdHRuler);
    ASSERT_NE(ruler, nullptr);
    MapRulerValues v{120, 20, 2.5};
    // The flags choose which values are taken: 1 the start and 4 the metres per pixel. The
    // origin's 20 is not selected, so it stays 0.
    EXPECT_EQ(vx::win::sendMessage(ruler, WM_RULERSET, 1 | 4, reinterpret_cast<LPARAM>(&v)), 1);
    EXPECT_EQ(MapRulerOf(ruler)->Start, 120);
    EXPECT_EQ(MapRulerOf(ruler)->Origin, 0);
    EXPECT_EQ(MapRulerOf(ruler)->MetresPerPixel, 2.5);
    EXPECT_EQ(MapStatusText(f.win(), MapPart::Coords), "---");
    EXPECT_EQ(MapChildWidget(f.win(), MapIdPaint), nullptr);
}

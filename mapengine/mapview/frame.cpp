// The frame of a map window: children, layout, scroll and zoom bars, status bar, rulers, scale bar
// and tool bar.

#include "mapengine/mapview/frame.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/librarytable.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/pending.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace vx::win;

namespace {

// A child's slot in Frame::child is its id minus MapIdPaint, so the ids from MapIdPaint to
// MapIdToolBar have to stay consecutive and fit this count. The name table in MapChildName is
// indexed the same way.
constexpr int ChildCount = 11;
// Millimetres per pixel set by the host. Zero or less means no override, and MapScreenMillimetres
// then measures the primary screen.
double g_screenMillimetres = 0;

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

QColor buttonText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

QFont arial(bool heavy)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setWeight(heavy ? QFont::Black : QFont::Normal);
    return font;
}

// Red sits in the lowest byte, then green, then blue, the reverse of a QRgb: 0x00CCFFFF gives red
// 255, green 255, blue 204.
QColor windowsColour(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// The status strip: parts with sunken borders and a size grip.
class StatusStrip : public QWidget {
public:
    explicit StatusStrip(QWidget* parent) : QWidget(parent)
    {
        for (int i = 0; i < 5; ++i) {
            static const char* const names[5] = {"StatusAction", "StatusCoords", "StatusScale",
                                                 "StatusPicture", "StatusObject"};
            part[i] = new QLabel(this);
            part[i]->setObjectName(QString::fromLatin1(names[i]));
            part[i]->setFont(arial(false));
            part[i]->hide();
        }
        part[0]->setAlignment(Qt::AlignCenter);
        part[3]->setAlignment(Qt::AlignCenter);
        grip = new QSizeGrip(this);
    }
    // Labels are found by the number of their MapPart, so the enumerators must stay within 0 to 4.
    // Parts missing from the list stay hidden. The heights come from the strip itself, so it must
    // have its final geometry before this call, as MapLayoutFrame arranges.
    void setParts(const std::vector<MapStatusPart>& parts)
    {
        m_parts = parts;
        for (QLabel* l : part)
            l->hide();
        for (const MapStatusPart& p : parts) {
            QLabel* l = part[int(p.Part)];
            // The label is inset by two pixels a side to leave the sunken border of paintEvent
            // visible: a part from 24 to 184 gets a label at 26, 156 pixels wide.
            l->setGeometry(p.Left + 2, 2, std::max(0, p.Right - p.Left - 4), height() - 4);
            l->show();
        }
        grip->setGeometry(width() - 16, height() - 16, 16, 16);
        update();
    }
    QLabel* part[5];
    QSizeGrip* grip;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), buttonFace());
        for (const MapStatusPart& s : m_parts)
            qDrawShadePanel(&p, QRect(s.Left, 1, s.Right - s.Left, height() - 2), palette(), true, 1);
    }

private:
    std::vector<MapStatusPart> m_parts;
};

// Shows a ruler or the scale bar from the image cached in its MapRuler. Style 1 is the scale bar,
// 2 the horizontal ruler and 3 the vertical one, as MapPaintRuler reads them.
class RulerWidget : public QWidget {
public:
    RulerWidget(QWidget* parent, int style) : QWidget(parent), m_style(style) {}
    // Filled in by MapCreateFrame after the window exists, since the widget is needed to create
    // it. Until then no ruler is found and the widget paints plain button face.
    HWND handle = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        MapRuler* r = MapRulerOf(handle);
        QPainter p(this);
        if (!r) {
            p.fillRect(rect(), buttonFace());
            return;
        }
        // The image is rebuilt when there is none, which is how WM_RULERSET reports new values, or
        // when the widget has another size. MapRuler owns it through a raw pointer, so the old one
        // is deleted first.
        if (!r->Face || r->Face->size() != size()) {
            delete r->Face;
            r->Face = new QImage(size(), QImage::Format_RGB32);
            QPainter face(r->Face);
            MapPaintRuler(*r, m_style, face, size());
        }
        p.drawImage(0, 0, *r->Face);
    }

private:
    int m_style;
};

struct Frame;

// Keeps the window's handle rather than a reference to MapWin. Each event looks the window up
// again, and the filter lets events through untouched once the window or its frame is gone.
class FrameFilter : public QObject {
public:
    FrameFilter(MapWin& win, QObject* parent) : QObject(parent), m_window(win.Self) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND m_window;
};

// The widgets and display state of one map window. Children are held by QPointer because Qt may
// delete them together with the host; such a slot then reads as null instead of dangling.
struct Frame {
    QPointer<QWidget> host; // the widget the host placed the map window on
    std::array<QPointer<QWidget>, ChildCount> child;
    // In the order horizontal ruler, vertical ruler, scale bar. The functions that handle origins
    // loop over the first two and rely on this order.
    HWND rulers[3] = {};
    StatusStrip* status = nullptr;
    // Kept apart from the labels, so MapStatusText also answers for a window that has no host
    // widget and thus no status strip.
    QString texts[5];
    int action = 0;
    // Size of the paint surface at the last layout. MapLayoutFrame asks for a recompute when it
    // changes, not at each layout.
    QSize surfaceSize;
    QPointer<FrameFilter> filter;
};

// Keyed by the address of the MapWin, so MapDestroyFrame has to remove the entry before that
// address can belong to another window.
LibraryTable<std::map<const MapWin*, std::unique_ptr<Frame>>> allFrames;

std::map<const MapWin*, std::unique_ptr<Frame>>& frames()
{
    return *allFrames;
}

Frame* frameOf(const MapWin& win)
{
    const auto it = frames().find(&win);
    return it == frames().end() ? nullptr : it->second.get();
}

// Entries are made by WM_CREATE and removed by WM_DESTROY in MapChildProcedure. A std::map does
// not move its elements, so a pointer from MapRulerOf survives the creation of other rulers.
LibraryTable<std::map<HWND, MapRuler>> allRulers;

std::map<HWND, MapRuler>& rulers()
{
    return *allRulers;
}

// The cast is unchecked: T must be the type MapCreateFrame stored under this id. An empty slot
// gives null.
template <typename T> T* childAs(const Frame& f, int id)
{
    return static_cast<T*>(f.child[std::size_t(id - MapIdPaint)].data());
}

// S / 840 is map units per pixel, as in MapScaleText. With S = 8400 and 2 metres per unit a pixel
// covers 10 * 2 = 20 metres.
double metresPerPixel(const MapWin& win)
{
    return MapZoomAt(win, win.Gf.Zoom).S / 840.0 * win.Lf.Com.MetresPerUnit;
}

// The text is remembered first and shown second, so it is kept even when there is no strip.
// Without a frame the call does nothing.
void setText(MapWin& win, MapPart part, const QString& text)
{
    Frame* f = frameOf(win);
    if (!f)
        return;
    f->texts[int(part)] = text;
    if (f->status)
        f->status->part[int(part)]->setText(text);
}

// Leaves out a label that would be cut off at either end of the ruler. A text 21 pixels wide at
// 190 on a ruler of 200 needs 190 + 11 = 201 and is dropped. Vertical text is turned about its
// centre, so its width still runs along the ruler and the same test holds.
void drawLabel(QPainter& p, const QString& text, const QPoint& centre, int length, int along, bool vertical)
{
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    if (along - w / 2 < 0 || along + (w - w / 2) > length)
        return;
    p.save();
    if (vertical) {
        p.translate(centre);
        p.rotate(-90);
        p.drawText(QRect(-w / 2, -fm.height() / 2, w, fm.height()), Qt::AlignCenter, text);
    } else {
        p.drawText(QRect(centre.x() - w / 2, centre.y() - fm.height() / 2, w, fm.height()), Qt::AlignCenter,
                   text);
    }
    p.restore();
}

// Draws the built-in pictures by name; an unknown name gives a null image. MapPicture calls it
// once per name and keeps the result.
QImage makePicture(const std::string& name)
{
    const auto canvas = [](int w, int h, QColor fill) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(fill);
        return image;
    };
    if (name == "POINT")
        return canvas(4, 4, Qt::black);
    if (name == "CUTPATTERN") {
        QImage image = canvas(8, 8, Qt::white);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 2)
                    image.setPixel(x, y, qRgb(0, 0, 0));
        return image;
    }
    if (name == "RSCROLL" || name == "RSCALE") {
        // The ruler corner picture takes the ruler's own size, because it fills the square where
        // the two rulers meet.
        const int size = name == "RSCROLL" ? 16 : MapRulerSize;
        QImage image = canvas(size, size, Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(QColor(64, 64, 64), 1));
        if (name == "RSCROLL") {
            // Four arrows: the view moves in every direction.
            const int c = size / 2;
            p.drawLine(3, c, size - 4, c);
            p.drawLine(c, 3, c, size - 4);
            p.setBrush(QColor(64, 64, 64));
            p.drawPolygon(QPolygon({{c, 1}, {c - 2, 4}, {c + 2, 4}}));
            p.drawPolygon(QPolygon({{c, size - 2}, {c - 2, size - 5}, {c + 2, size - 5}}));
            p.drawPolygon(QPolygon({{1, c}, {4, c - 2}, {4, c + 2}}));
            p.drawPolygon(QPolygon({{size - 2, c}, {size - 5, c - 2}, {size - 5, c + 2}}));
        } else {
            // Two rulers meeting in the corner.
            p.drawLine(4, 4, size - 3, 4);
            p.drawLine(4, 4, 4, size - 3);
            for (int i = 7; i < size - 2; i += 3) {
                p.drawLine(i, 4, i, 6);
                p.drawLine(4, i, 6, i);
            }
        }
        return image;
    }
    if (name == "ACTMAP" || name == "ACTCALC" || name == "ACTPAINT") {
        QImage image = canvas(16, 16, Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        if (name == "ACTMAP") {
            p.setBrush(QColor(0, 160, 0));
            p.drawPolygon(QPolygon({{1, 3}, {5, 1}, {10, 3}, {14, 1}, {14, 12}, {10, 14}, {5, 12}, {1, 14}}));
            p.drawLine(5, 1, 5, 12);
            p.drawLine(10, 3, 10, 14);
        } else if (name == "ACTCALC") {
            p.setBrush(QColor(255, 208, 0));
            p.drawPolygon(QPolygon({{3, 1}, {12, 1}, {8, 8}, {12, 14}, {3, 14}, {7, 8}}));
        } else {
            p.setBrush(QColor(208, 0, 0));
            p.drawRect(2, 9, 11, 5);
            p.drawLine(7, 9, 12, 1);
        }
        return image;
    }
    if (name == "SET_ZERO") {
        QImage image = canvas(32, 32, Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 15, 31, 15);
        p.drawLine(15, 0, 15, 31);
        p.setFont(arial(true));
        p.drawText(QRect(18, 16, 12, 12), Qt::AlignCenter, QStringLiteral("0"));
        return image;
    }
    if (name == "TOOLBAR") {
        // Eight cells of 19 pixels side by side; makeToolBar cuts out cell n at n * 19. Cell 6 is
        // left transparent, so the area button keeps index 7. A new picture must stay inside its
        // own cell.
        QImage image = canvas(8 * 19, 19, Qt::transparent);
        QPainter p(&image);
        // A plus needs the horizontal stroke as well, so that stroke is drawn for both signs and
        // the vertical one for plus alone. With neither, the lens stays empty for the caller to
        // fill.
        const auto lens = [&p](int left, bool plus, bool minus) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(left + 2, 2, 10, 10));
            p.drawLine(left + 11, 11, left + 16, 16);
            p.setPen(QPen(Qt::black, 1));
            if (plus || minus)
                p.drawLine(left + 4, 7, left + 10, 7);
            if (plus)
                p.drawLine(left + 7, 4, left + 7, 10);
        };
        lens(0, false, true);         // 0 zoom out
        lens(19, true, false);        // 1 zoom in
        p.setPen(QPen(Qt::black, 1)); // 2 whole map
        p.setBrush(QColor(96, 160, 255));
        p.drawEllipse(QRect(38 + 2, 2, 14, 14));
        p.drawLine(38 + 2, 9, 38 + 16, 9);
        p.drawLine(38 + 9, 2, 38 + 9, 16);
        lens(57, false, false); // 3 most detail
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(57 + 6, 6, 3, 3));
        p.setPen(Qt::NoPen); // 4 previous, 5 next user object
        p.setBrush(QColor(0, 96, 0));
        p.drawPolygon(QPolygon({{76 + 3, 9}, {76 + 12, 3}, {76 + 12, 15}}));
        p.drawPolygon(QPolygon({{95 + 15, 9}, {95 + 6, 3}, {95 + 6, 15}}));
        p.setPen(QPen(Qt::black, 1)); // 7 area
        p.setBrush(QBrush(QColor(0, 160, 0), Qt::DiagCrossPattern));
        p.drawPolygon(QPolygon({{133 + 2, 4}, {133 + 14, 2}, {133 + 16, 14}, {133 + 6, 16}}));
        return image;
    }
    return QImage();
}

// Builds the bar from the picture strip and turns button presses into WM_COMMAND messages to the
// map window. The style is read here once, at creation, to decide on the area button.
void makeToolBar(MapWin& win, Frame& f, QWidget* host, std::uint32_t style)
{
    auto* bar = new QToolBar(host);
    bar->setObjectName(MapChildName(MapIdToolBar));
    bar->setIconSize(QSize(19, 19));
    bar->setMovable(false);
    const QImage& strip = MapPicture("TOOLBAR");
    // The lambdas outlive this call, so they copy the handle and hold no reference to win. The bar
    // is the context object of the connections, which therefore end with it.
    const HWND window = win.Self;
    const auto button = [&](int command, int image) {
        QAction* a = bar->addAction(QIcon(QPixmap::fromImage(strip.copy(image * 19, 0, 19, 19))),
                                    MapCommandText(command));
        a->setToolTip(MapCommandText(command));
        QObject::connect(a, &QAction::triggered, bar,
                         [window, command] { sendMessage(window, WM_COMMAND, WPARAM(command), 0); });
        if (QWidget* w = bar->widgetForAction(a))
            w->setObjectName(QStringLiteral("ToolButton%1").arg(command));
    };
    bar->addSeparator();
    button(MapCmdZoomIn, 1);
    bar->addSeparator();
    button(MapCmdDetail, 3);
    button(MapCmdWhole, 2);
    bar->addSeparator();
    button(MapCmdZoomOut, 0);
    bar->addSeparator();
    button(MapCmdPrevUser, 4);
    button(MapCmdNextUser, 5);
    if (style & MapStyleAreaButton) {
        bar->addSeparator();
        button(MapCmdArea, 7);
    }
    f.child[MapIdToolBar - MapIdPaint] = bar;
}

QLabel* picture(QWidget* host, const char* name)
{
    auto* label = new QLabel(host);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap::fromImage(MapPicture(name)));
    label->setAutoFillBackground(true);
    return label;
}

// The image is 160 - 4 pixels wide, the width of the scale picture part in MapStatusParts less the
// inset of setParts. Changing one of these means changing the others. Without an atlas there is no
// scale to draw and the image stays plain button face.
void updateScalePicture(MapWin& win, Frame& f)
{
    if (!f.status)
        return;
    QLabel* l = f.status->part[int(MapPart::ScalePicture)];
    const QSize size(std::max(1, 160 - 4), MapStatusHeight - 4);
    QImage image(size, QImage::Format_RGB32);
    image.fill(buttonFace());
    if (MapHasAtlas(win)) {
        QPainter p(&image);
        MapPaintScalePicture(win, p, QRect(QPoint(0, 0), size), buttonFace());
    }
    l->setPixmap(QPixmap::fromImage(image));
}

// The bits name the fields the ruler takes over: 1 start, 2 origin, 4 metres per pixel. The origin
// here is a filler 0, so bit 2 must not be passed. The values live on this stack frame, and the
// receiver has to copy them before it returns.
void sendRuler(HWND ruler, WPARAM bits, std::int32_t start, double m)
{
    MapRulerValues v{start, 0, m};
    sendMessage(ruler, WM_RULERSET, bits, reinterpret_cast<LPARAM>(&v));
}

} // namespace

// Serves three kinds of watched widget: the paint surface, whose painting and input are handled
// here; the host, whose size, visibility and style property drive the layout; and the bars and
// rulers, which get a context menu. True means the event is used up.
bool FrameFilter::eventFilter(QObject* watched, QEvent* event)
{
    MapWin* win = MapWinOf(m_window);
    Frame* f = win ? frameOf(*win) : nullptr;
    if (!f)
        return false;
    QWidget* surface = f->child[0];
    if (watched == surface) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(surface);
            // MapPaint needs an atlas and an unlocked window. Otherwise the surface is just
            // filled, with the map's background colour if a map file is present and with pale
            // yellow if not.
            if (MapHasAtlas(*win) && !win->Locked) {
                MapFrameAction(*win, 2);
                MapPaint(*win, painter, surface->width(), surface->height());
                MapPaintMouseOverlay(*win, painter);
                MapFrameAction(*win, 0);
            } else {
                painter.fillRect(surface->rect(), win->Lf.FilNum > 0 ? windowsColour(win->Lf.Com.Background)
                                                                     : QColor(255, 255, 204));
            }
            return true;
        }
        return MapSurfaceEvent(*win, surface, event);
    }
    if (watched == f->host.data()) {
        switch (event->type()) {
        // A minimised window keeps its last layout, so restoring it to the same size needs no new
        // view.
        case QEvent::Resize:
            if (!MapIsMinimised(*win))
                MapLayoutFrame(*win);
            break;
        // MapLayoutFrame asks for a recompute only if the surface size changed. A window shown
        // again at its old size needs the explicit request.
        case QEvent::Show:
            MapLayoutFrame(*win);
            SetMapWindow(m_window, MapRecompute, 0, 0, 0);
            break;
        // The host's MapStyle property and the low 16 bits of the window style mirror each other.
        // Equal values are ignored here, which ends the round trip when MapSetStyle writes the
        // property itself.
        case QEvent::DynamicPropertyChange:
            if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "MapStyle") {
                const std::uint32_t style = f->host->property("MapStyle").toUInt();
                if (style != (windowStyle(m_window) & 0xFFFF))
                    MapSetStyle(m_window, style);
            }
            break;
        default:
            break;
        }
        return false;
    }
    // The filter also sits on the scroll bars, corners, rulers and scale bar. The loop turns the
    // watched widget back into its id; the order of the ids from MapIdHScroll to MapIdRulerCorner
    // matters for it.
    if (event->type() == QEvent::ContextMenu) {
        for (int id = MapIdHScroll; id <= MapIdRulerCorner; ++id)
            if (watched == f->child[std::size_t(id - MapIdPaint)].data()) {
                MapChildContextMenu(*win, id, static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
    }
    return false;
}

// The name is the kind of the child followed by its id, which keeps children of the same kind
// apart. An id outside the range gives an empty string.
QString MapChildName(int id)
{
    static const char* const kinds[ChildCount] = {
        "MapPaintWindow", "StatusBar",      "ScrollBar",      "ScrollBar", "TrackBar", "Static",
        "MapScaleWindow", "MapScaleWindow", "MapScaleWindow", "Static",    "ToolBar"};
    if (id < MapIdPaint || id > MapIdToolBar)
        return QString();
    return QString::fromLatin1(kinds[id - MapIdPaint]) + QString::number(id);
}

// Two fifths of the width, at most 124 pixels: 200 gives 80, while 400 would give 160 and is cut
// to 124.
int MapZoomBarWidth(int width)
{
    return std::min(MulDiv(2, width, 5), 124);
}

int MapScrollExtent()
{
    return std::max(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 14);
}

// Takes the tool bar and status strip off the client area first and shares the rest among bars,
// rulers and surface. With scroll bars alone, a client of 400 x 300 and an extent of 16, the zoom
// bar is 124 wide, the horizontal bar runs from 124 for 260 pixels, the vertical bar is 284 high
// and the surface is 384 x 284.
MapFrameLayout MapComputeLayout(std::uint32_t style, const QSize& client, int scrollExtent, int statusHeight)
{
    MapFrameLayout l;
    QRect rest(QPoint(0, 0), client);
    if (style & MapStyleToolBar) {
        l[MapIdToolBar] = QRect(0, 0, client.width(), MapToolBarHeight);
        rest.setTop(MapToolBarHeight);
    }
    if (style & MapStyleStatus) {
        l[MapIdStatus] = QRect(0, client.height() - statusHeight, client.width(), statusHeight);
        // The bottom edge of a QRect belongs to the rectangle, hence the - 1: with a height of 300
        // and a strip of 20 the rest ends at row 279 and the strip starts at 280.
        rest.setBottom(client.height() - statusHeight - 1);
    }
    const int sw = std::max(scrollExtent, 14), sb = sw;
    const int ruler = style & MapStyleRulers ? MapRulerSize : 0;
    const int scroll = style & MapStyleScroll ? sw : 0;
    const int x = rest.left(), y = rest.top(), w = rest.width(), h = rest.height();
    if (style & MapStyleScroll) {
        const int zw = MapZoomBarWidth(w);
        // Starts below the horizontal ruler and ends above the corner, so the vertical bar
        // overlaps neither the scale bar at the top right nor the horizontal bar.
        l[MapIdVScroll] = QRect(x + w - sw, y + ruler, sw, h - ruler - sb);
        l[MapIdZoomBar] = QRect(x, y + h - sb, zw, sb);
        l[MapIdHScroll] = QRect(x + zw, y + h - sb, w - zw - sw, sb);
        l[MapIdScrollCorner] = QRect(x + w - sw, y + h - sb, sw, sb);
    }
    if (style & MapStyleRulers) {
        l[MapIdVRuler] = QRect(x, y + ruler, MapRulerSize, h - ruler - scroll);
        l[MapIdHRuler] = QRect(x + MapRulerSize, y, w - MapRulerSize - MapScaleBarWidth, MapRulerSize);
        l[MapIdScaleBar] = QRect(x + w - MapScaleBarWidth, y, MapScaleBarWidth, MapRulerSize);
        l[MapIdRulerCorner] = QRect(x, y, MapRulerSize, MapRulerSize);
    }
    l[MapIdPaint] =
        QRect(x + ruler, y + ruler, std::max(0, w - ruler - scroll), std::max(0, h - ruler - scroll));
    // Parts squeezed to nothing or to a negative size become null rectangles, the same value as
    // parts the style leaves out. MapLayoutFrame hides both.
    for (QRect& r : l.Child)
        if (r.width() <= 0 || r.height() <= 0)
            r = QRect();
    return l;
}

// Drops parts until the wanted ones fit, then lays them out from the left. All five need 584
// pixels; at a width of 400 the scale picture goes (424 left), then the scale number (344 left).
// Action, coordinates and object remain, the last running from 184 to 384.
std::vector<MapStatusPart> MapStatusParts(std::uint32_t style, int width)
{
    struct Def {
        MapPart part;
        std::uint32_t bit;
        int width;
    };
    static const Def defs[5] = {{MapPart::Action, MapStyleAction, 24},
                                {MapPart::Coords, MapStyleCoords, 160},
                                {MapPart::ScaleNumber, MapStyleScaleNumber, 80},
                                {MapPart::ScalePicture, MapStyleScalePicture, 160},
                                {MapPart::Object, MapStyleObject, 160}};
    bool present[5];
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        present[i] = (style & defs[i].bit) != 0;
        sum += present[i] ? defs[i].width : 0;
    }
    // Indices into defs, the first to go in front: scale picture, scale number, coordinates,
    // action, and the object text last.
    static const int dropOrder[5] = {3, 2, 1, 0, 4};
    for (int k = 0; k < 5 && sum > width; ++k) {
        const int i = dropOrder[k];
        if (present[i]) {
            present[i] = false;
            sum -= defs[i].width;
        }
    }
    std::vector<MapStatusPart> parts;
    int left = 0;
    for (int i = 0; i < 5; ++i)
        if (present[i]) {
            parts.push_back({defs[i].part, left, left + defs[i].width});
            left += defs[i].width;
        }
    // The last part takes up the spare width but leaves 16 pixels for the size grip that setParts
    // puts in the corner.
    if (!parts.empty())
        parts.back().Right = std::max(parts.back().Left, width - 16);
    return parts;
}

// Picks a round distance in metres, one digit followed by zeros, for divisions of a readable
// width. For m = 10 and base 5.4, k = floor(8.35) = 8, the raw interval is about 515 and the
// result 500, which is 50 pixels. A larger base gives wider divisions. A scale that is zero,
// negative or not a number gives 0, which callers must check before dividing.
double MapScaleInterval(double m, double base)
{
    if (!(m > 0))
        return 0;
    const double k = std::floor(2.95 * std::log10(m) + base);
    const double interval = std::pow(10.0, k / 2.95);
    const double digit = std::pow(10.0, std::floor(std::log10(interval)));
    // Intervals below one metre would give labels of nothing but zeros: one metre is the least.
    return std::max(1.0, std::floor(interval / digit + 1e-9) * digit);
}

// The power of ten at or below the interval: 500 gives 100. The small addend keeps an exact power
// of ten from slipping to the next lower one through rounding in log10. An interval of 0 gives 0.
double MapLabelUnit(double interval)
{
    return interval > 0 ? std::pow(10.0, std::floor(std::log10(interval) + 1e-9)) : 0;
}

// Kilometres go on up to below 10000 km: 1000000 gives "1000 km" and 10000000 gives "10 Mm". The
// casts cut off fractions, which suits the powers of ten from MapLabelUnit.
QString MapUnitText(double unit)
{
    if (unit < 1000)
        return QStringLiteral("%1 m").arg(std::int64_t(unit));
    if (unit < 10000000)
        return QStringLiteral("%1 km").arg(std::int64_t(unit / 1000));
    return QStringLiteral("%1 Mm").arg(std::int64_t(unit / 1000000));
}

// The ground length of a pixel in millimetres divided by its length on the screen, rounded to two
// significant digits. One unit per pixel, 10 metres per unit and 0.27 mm give about 37037; the
// step is 1000 and the result 37000. Values below 1 would give a useless step, so they are rounded
// directly to 0 or 1.
std::int64_t MapScaleNumber(double unitsPerPixel, double metresPerUnit, double mm)
{
    if (!(mm > 0))
        return 0;
    const double n = unitsPerPixel * metresPerUnit * 1000 / mm;
    if (!(n >= 1))
        return std::int64_t(std::llround(std::max(0.0, n)));
    const double step = std::pow(10.0, std::floor(std::log10(n)) - 1);
    return std::int64_t(std::llround(std::round(n / step) * step));
}

void SetMapScreenMillimetres(double mm)
{
    g_screenMillimetres = mm;
}

double MapScreenMillimetres()
{
    if (g_screenMillimetres > 0)
        return g_screenMillimetres;
    // Without a screen, or with one that reports no physical width, 0.25 mm per pixel is assumed.
    // This keeps the result above zero for MapScaleNumber, which divides by it. A screen 480 mm
    // and 1920 pixels wide gives the same 0.25.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().width() <= 0 || screen->physicalSize().width() <= 0)
        return 0.25;
    return screen->physicalSize().width() / screen->geometry().width();
}

QString MapScaleText(const MapWin& win)
{
    if (!MapHasAtlas(win) || win.Gf.Zoom < 0)
        return QString();
    const double perPixel = MapZoomAt(win, win.Gf.Zoom).S / 840.0;
    return QStringLiteral("1 : %1").arg(
        MapScaleNumber(perPixel, win.Lf.Com.MetresPerUnit, MapScreenMillimetres()));
}

// Draws a bar of alternately outlined and filled segments, each with its distance at the left end,
// and the unit at the top right. The painter's state is saved and restored, so the caller's
// settings survive.
void MapPaintScalePicture(const MapWin& win, QPainter& p, const QRect& box, const QColor& background)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.fillRect(box, background);
    p.translate(box.topLeft());
    const double m = metresPerPixel(win);
    const double j = MapScaleInterval(m, 5.4);
    // The unit moves in steps of a thousand: an interval of 500 gives 1, that is metres, and 20000
    // gives 1000, that is kilometres with labels rising by 20.
    const double v = j > 0 ? std::pow(10.0, 3 * std::floor(std::log10(j) / 3 + 1e-9)) : 1;
    // One interval in pixels, 500 / 10 = 50 for example. It must be at least 1, because the loop
    // below advances by it and would not end otherwise. The 42 stands in when there is no valid
    // scale.
    const int segment = std::max(1, j > 0 ? int(std::floor(j / m)) : 42);
    const QColor ink = buttonText();
    p.setFont(arial(false));
    p.setPen(ink);
    const int height = box.height(), width = box.width();
    const QFontMetrics fm(p.font());
    int x = 2;
    std::int64_t label = 0;
    const std::int64_t step = std::int64_t(std::floor(j / v));
    bool filled = false;
    // The 16 pixels keep the last segment clear of the unit text. At a width of 156 and segments
    // of 50, bars start at 2 and 52; a third at 102 would need 168 and is left out.
    while (x + segment + 16 < width) {
        const QRect bar(x, height - 5 - 4, segment, 4);
        if (filled)
            p.fillRect(bar, ink);
        else
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        p.drawText(x, fm.ascent(), QString::number(label));
        label += step;
        filled = !filled;
        x += segment;
    }
    const QString unit = v >= 1000000 ? QStringLiteral("Mm")
                         : v >= 1000  ? QStringLiteral("km")
                                      : QStringLiteral("m");
    p.drawText(QRect(0, 0, width - 2, height), Qt::AlignRight | Qt::AlignTop, unit);
    p.restore();
}

// Null for an unknown handle and for one whose window no longer exists. The pointer is good until
// the ruler's WM_DESTROY, so callers fetch it anew and do not keep it.
MapRuler* MapRulerOf(HWND ruler)
{
    const auto it = rulers().find(ruler);
    return it == rulers().end() || !isWindow(ruler) ? nullptr : &it->second;
}

// Draws the face for all three styles. The scale bar shows just the unit, and the two rulers show
// bare numbers counted in that unit, so all three must be given the same metres per pixel to
// agree.
void MapPaintRuler(const MapRuler& r, int style, QPainter& p, const QSize& size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const QRect all(QPoint(0, 0), size);
    p.fillRect(all, buttonFace());
    qDrawShadePanel(&p, all, QApplication::palette(), true, 1);
    p.setPen(buttonText());
    const double m = r.MetresPerPixel;
    if (style == 1) {
        if (m > 0) {
            p.setFont(arial(true));
            p.drawText(all, Qt::AlignCenter, MapUnitText(MapLabelUnit(MapScaleInterval(m))));
        }
        p.restore();
        return;
    }
    const bool vertical = style == 3;
    const int length = vertical ? size.height() : size.width();
    const int across = vertical ? size.width() : size.height();
    const QImage& mark = MapPicture("POINT");
    // The mark is 4 pixels long and centred on its position. One that would stick out at either
    // end is left out, not cut.
    const auto drawMark = [&](int at) {
        if (at - 2 < 0 || at + 2 > length)
            return;
        if (vertical)
            p.drawImage(across / 2 - 2, at - 2, mark);
        else
            p.drawImage(at - 2, across / 2 - 2, mark);
    };
    // Before the first view there is no scale to divide by. A single mark in the middle is drawn
    // instead.
    if (!(m > 0)) {
        drawMark(length / 2);
        p.restore();
        return;
    }
    p.setFont(arial(false));
    const double interval = MapScaleInterval(m), unit = MapLabelUnit(interval);
    // Distance in metres from the origin to the first pixel of the ruler; negative when the ruler
    // starts before the origin.
    const double d = double(r.Start) - r.Origin;
    // Counts in half intervals from the first one past the ruler's start: odd ones get a mark,
    // even ones a number. With d = 1200, an interval of 500 and m = 10, i starts at 5, a mark for
    // 1250 m at pixel 5; i = 6 is 1500 m at pixel 30. The limit on n bounds the loop whatever the
    // values are.
    for (std::int64_t i = std::int64_t(std::floor(d * 2 / interval)) + 1, n = 0; n < 100000; ++i, ++n) {
        const double at = std::floor((double(i) * interval / 2 - d) / m + 0.5);
        if (at >= length)
            break;
        if (i % 2) {
            drawMark(int(at));
        } else {
            // The number is the distance in label units without its sign, so 1500 m on either side
            // of the origin reads 15 when the unit is 100 m.
            const QString text =
                QString::number(std::int64_t(std::floor(std::abs(double(i) * interval / 2) / unit)));
            const QPoint centre = vertical ? QPoint(across / 2, int(at)) : QPoint(int(at), across / 2);
            drawLabel(p, text, centre, length, int(at), vertical);
        }
    }
    p.restore();
}

// Pictures are made on first use. The reference stays valid while the cache lives, as later
// additions to a std::map do not move entries. A null image for an unknown name is cached too.
const QImage& MapPicture(const char* name)
{
    static LibraryTable<std::map<std::string, QImage>> cache;
    auto it = cache->find(name);
    if (it == cache->end())
        it = cache->emplace(name, makePicture(name)).first;
    return it->second;
}

// Window procedure of the ruler class; windows of another class are ignored with 0. It owns the
// life of the MapRuler entries, from WM_CREATE to WM_DESTROY.
LRESULT MapChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isWindowOfClass(window, QString::fromLatin1(MapScaleClass)))
        return 0;
    switch (message) {
    case WM_CREATE:
        rulers()[window] = MapRuler{};
        return 0;
    case WM_DESTROY:
        // The face is held by a raw pointer, so erasing the entry alone would leak it.
        if (const auto it = rulers().find(window); it != rulers().end()) {
            delete it->second.Face;
            rulers().erase(it);
        }
        return 0;
    // Takes over the fields chosen by the bits in wParam and leaves the others as they were.
    // Dropping the face makes the next paint draw a new one. The result is 1 when applied and 0
    // without a ruler or values.
    case WM_RULERSET: {
        MapRuler* r = MapRulerOf(window);
        const auto* v = reinterpret_cast<const MapRulerValues*>(lParam);
        if (!r || !v)
            return 0;
        if (wParam & 1)
            r->Start = v->Start;
        if (wParam & 2)
            r->Origin = v->Origin;
        if (wParam & 4)
            r->MetresPerPixel = v->MetresPerPixel;
        delete r->Face;
        r->Face = nullptr;
        if (QWidget* w = windowWidget(window))
            w->update();
        return 1;
    }
    }
    return 0;
}

// Creates the child windows and, if the window has a host widget, the widgets around them. Without
// a host just the paint and ruler windows exist, with no widgets. False means that one of these
// windows could not be created; the frame is then not entered in the table.
bool MapCreateFrame(MapWin& win)
{
    auto f = std::make_unique<Frame>();
    QWidget* host = windowWidget(win.Self);
    f->host = host;
    const std::uint32_t style = windowStyle(win.Self);
    // Puts a child in its slot and, when a class is given, creates a window for it. Null without a
    // class is no failure: such children are plain widgets. If the window cannot be created the
    // widget is deleted, which also clears its QPointer slot.
    const auto make = [&](int id, QWidget* widget, const char* cls, std::uint32_t childStyle) -> HWND {
        if (widget)
            widget->setObjectName(MapChildName(id));
        f->child[std::size_t(id - MapIdPaint)] = widget;
        if (!cls)
            return nullptr;
        const HWND h =
            createWindow(QString::fromLatin1(cls), win.Self, widget, 0, {std::uintptr_t(id), childStyle});
        if (!h)
            delete widget;
        return h;
    };
    QWidget* surface = nullptr;
    if (host) {
        surface = new QWidget(host);
        // Without tracking, Qt would report mouse moves only while a button is held, and the
        // coordinates in the status strip could not follow the pointer.
        surface->setMouseTracking(true);
        surface->setFocusPolicy(Qt::ClickFocus);
        // Qt no longer clears the surface before a paint, so the paint branch of FrameFilter has
        // to cover all of it.
        surface->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    win.Paint = make(MapIdPaint, surface, MapPaintClass, 0);
    if (!win.Paint)
        return false;
    if (host) {
        f->status = new StatusStrip(host);
        make(MapIdStatus, f->status, nullptr, 0);
        f->status->part[int(MapPart::Coords)]->setText(QStringLiteral("---"));
        f->status->part[0]->setPixmap(QPixmap::fromImage(MapPicture("ACTMAP")));
        auto* h = new QScrollBar(Qt::Horizontal, host);
        auto* v = new QScrollBar(Qt::Vertical, host);
        make(MapIdHScroll, h, nullptr, 0);
        make(MapIdVScroll, v, nullptr, 0);
        const HWND window = win.Self;
        for (QScrollBar* bar : {h, v}) {
            const bool horizontal = bar == h;
            QObject::connect(
                bar, &QAbstractSlider::actionTriggered, bar, [window, bar, horizontal](int action) {
                    MapWin* w = MapWinOf(window);
                    if (!w || !MapHasAtlas(*w))
                        return;
                    // Modes 1 to 4 are step back, page back, step on and page on for the
                    // horizontal bar. The vertical bar adds 4, so its page forward is 8. Other
                    // actions, dragging among them, are left to sliderReleased.
                    int mode = 0;
                    switch (action) {
                    case QAbstractSlider::SliderSingleStepSub:
                        mode = 1;
                        break;
                    case QAbstractSlider::SliderPageStepSub:
                        mode = 2;
                        break;
                    case QAbstractSlider::SliderSingleStepAdd:
                        mode = 3;
                        break;
                    case QAbstractSlider::SliderPageStepAdd:
                        mode = 4;
                        break;
                    default:
                        return;
                    }
                    SetMapWindow(window, std::uint32_t(horizontal ? mode : mode + 4) | MapRecompute, 0, 0, 0);
                    Q_UNUSED(bar);
                });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [window, bar, horizontal] {
                MapWin* w = MapWinOf(window);
                if (!w || !MapHasAtlas(*w))
                    return;
                // The slider position is the left or top edge of the view while SetMapWindow wants
                // its centre, hence half a page more. This undoes the centre - half of
                // MapFrameAfterView. The other coordinate is passed on unchanged.
                const std::int32_t centre = bar->sliderPosition() + bar->pageStep() / 2;
                SetMapWindow(window, 15 | MapKeepZoom | MapRecompute, horizontal ? centre : w->Gf.CenterX,
                             horizontal ? w->Gf.CenterY : centre, 0);
            });
        }
        auto* zoom = new QSlider(Qt::Horizontal, host);
        zoom->setRange(0, 100);
        zoom->setPageStep(10);
        zoom->setTickPosition(QSlider::NoTicks);
        make(MapIdZoomBar, zoom, nullptr, 0);
        // The slider runs from 0 to 100 and the zoom in steps of ten, so 37 asks for 370. The
        // slider position is read because, when actionTriggered is sent, Qt has not yet carried it
        // over to value().
        const auto userZoom = [window, zoom] {
            if (MapWinOf(window))
                SetMapWindow(window, 15 | MapKeepPosition | MapRecompute, 0, 0, zoom->sliderPosition() * 10);
        };
        // Dragging is left out here so that the view is not recomputed at each step; the release
        // of the slider applies the zoom, and until then a tool tip shows the position.
        QObject::connect(zoom, &QAbstractSlider::actionTriggered, zoom, [userZoom](int action) {
            if (action != QAbstractSlider::SliderMove)
                userZoom();
        });
        QObject::connect(zoom, &QAbstractSlider::sliderReleased, zoom, userZoom);
        QObject::connect(zoom, &QAbstractSlider::sliderMoved, zoom, [zoom](int position) {
            QToolTip::showText(QCursor::pos(), QString::number(position), zoom);
        });
        make(MapIdScrollCorner, picture(host, "RSCROLL"), nullptr, 0);
    }
    // Styles of the horizontal ruler, the vertical ruler and the scale bar, in the order of their
    // consecutive ids from MapIdHRuler.
    static const int rulerStyles[3] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        RulerWidget* widget = host ? new RulerWidget(host, rulerStyles[i]) : nullptr;
        f->rulers[i] = make(MapIdHRuler + i, widget, MapScaleClass, std::uint32_t(rulerStyles[i]));
        if (!f->rulers[i])
            return false;
        if (widget)
            widget->handle = f->rulers[i];
    }
    if (host) {
        make(MapIdRulerCorner, picture(host, "RSCALE"), nullptr, 0);
        makeToolBar(win, *f, host, style);
        host->setMinimumSize(MapMinimumSize, MapMinimumSize);
        // The surface owns the filter, so both go together, and Qt then stops calling it for the
        // host and the other children.
        f->filter = new FrameFilter(win, surface);
        host->installEventFilter(f->filter);
        // The status strip and the tool bar are left out and keep their own event handling.
        for (const auto& c : f->child)
            if (c && c != f->child[MapIdStatus - MapIdPaint] && c != f->child[MapIdToolBar - MapIdPaint])
                c->installEventFilter(f->filter);
        // Nothing is shown until MapLayoutFrame has given it a place.
        for (const auto& c : f->child)
            if (c)
                c->setVisible(false);
    }
    // Written directly, since setText finds the frame through the table and it is not there yet.
    // MapLayoutFrame needs the entry too and so comes after it.
    f->texts[int(MapPart::Coords)] = QStringLiteral("---");
    frames()[&win] = std::move(f);
    MapSetBubbleHelp(win, true);
    if (host)
        MapLayoutFrame(win);
    return true;
}

// Does no harm for a window without a frame. Slots that Qt has already emptied hold null, and
// deleting null does nothing.
void MapDestroyFrame(MapWin& win)
{
    MapForgetMouse(win);
    const auto it = frames().find(&win);
    if (it == frames().end())
        return;
    // The children go with the window; the host's widget stays.
    for (auto& c : it->second->child)
        delete c.data();
    frames().erase(it);
}

// Applies the computed layout to the widgets, hides those without room and publishes the surface
// size as the window properties WID and HEI. Without a host it does nothing.
void MapLayoutFrame(MapWin& win)
{
    Frame* f = frameOf(win);
    if (!f || !f->host)
        return;
    const std::uint32_t style = windowStyle(win.Self) & 0xFFFF;
    const MapFrameLayout l = MapComputeLayout(style, f->host->size(), MapScrollExtent());
    for (int id = MapIdPaint; id <= MapIdToolBar; ++id) {
        QWidget* w = f->child[std::size_t(id - MapIdPaint)];
        if (!w)
            continue;
        const QRect& r = l[id];
        if (r.isEmpty()) {
            w->setVisible(false);
            continue;
        }
        w->setGeometry(r);
        w->setVisible(true);
    }
    // Follows the loop above because setParts reads the strip's new height.
    if (f->status)
        f->status->setParts(MapStatusParts(style, f->host->width()));
    const QSize size = l[MapIdPaint].size();
    setWindowProperty(win.Self, QStringLiteral("WID"), size.width());
    setWindowProperty(win.Self, QStringLiteral("HEI"), size.height());
    if (size != f->surfaceSize) {
        // Stored before the request, so a layout that runs during the recompute finds the size
        // unchanged and does not ask again.
        f->surfaceSize = size;
        SetMapWindow(win.Self, MapRecompute, 0, 0, 0);
    }
}

// Replaces the low 16 bits and keeps the upper half: 0x50000003 with a style of 0x1C becomes
// 0x5000001C.
void MapSetStyle(HWND window, std::uint32_t style)
{
    MapWin* win = MapWinOf(window);
    if (!win)
        return;
    setWindowStyle(window, (windowStyle(window) & 0xFFFF0000u) | (style & 0xFFFF));
    // The window style is already set at this point. Changing the property sends an event through
    // FrameFilter at once, which finds both equal and stops there.
    if (Frame* f = frameOf(*win); f && f->host && f->host->property("MapStyle").toUInt() != (style & 0xFFFF))
        f->host->setProperty("MapStyle", style & 0xFFFF);
    MapLayoutFrame(*win);
}

QString MapStatusText(const MapWin& win, MapPart part)
{
    const Frame* f = frameOf(win);
    return f ? f->texts[int(part)] : QString();
}

QWidget* MapChildWidget(const MapWin& win, int id)
{
    const Frame* f = frameOf(win);
    if (!f || id < MapIdPaint || id > MapIdToolBar)
        return nullptr;
    return f->child[std::size_t(id - MapIdPaint)];
}

// Shows the map, calculating or painting picture for 0, 1 or 2; other values are clamped to that
// range. A repeated action returns early and leaves the label alone.
void MapFrameAction(MapWin& win, int action)
{
    Frame* f = frameOf(win);
    if (!f || f->action == action)
        return;
    f->action = action;
    if (f->status) {
        static const char* const names[3] = {"ACTMAP", "ACTCALC", "ACTPAINT"};
        f->status->part[0]->setPixmap(QPixmap::fromImage(MapPicture(names[std::clamp(action, 0, 2)])));
    }
}

// Refreshes the coordinates and the object name for a pointer position. If the point cannot be
// converted, the old coordinates stay; the object text is set in either case and is empty when
// nothing is hit.
void MapFrameMouseAt(MapWin& win, POINT client)
{
    if (!MapHasAtlas(win) || !frameOf(win))
        return;
    // CalcMapCoord converts in place, and the hit test below still needs the client point.
    POINT map = client;
    if (CalcMapCoord(win.Self, &map, 1, 2)) {
        char x[64] = {}, y[64] = {};
        const std::int32_t point[2] = {map.x, map.y};
        DisplayKartovia(MapAtlasName(win), win.CoordType, point, x, y, 1);
        setText(win, MapPart::Coords,
                vx::text::fromCp1250(x) + QStringLiteral(", ") + vx::text::fromCp1250(y));
    }
    QString object;
    // MapHitTest returns false when the hits have no code other than 0. The count is checked as
    // well, so such objects are named too.
    if (MapHitTest(win, client, false) || win.Gf.HitNum > 0) {
        const GfHit& hit = win.Gf.Hit[0];
        if (hit.Layer < win.Lf.LdSNum) {
            const LfLdS& layer = win.Lf.LdS[hit.Layer];
            // The name may fill its field without a closing zero, so its length is bounded by the
            // size of the field.
            const QString layerName =
                vx::text::fromCp1250(layer.Name, qsizetype(strnlen(layer.Name, sizeof layer.Name)));
            object = layerName;
            // Layers with flag 0x80 show their layer name alone. For the others the type number is
            // checked against the table before use, and the text becomes "layer - type".
            if (!(layer.Flags & 0x80) && hit.ObjType < GetNextObj(&win.Lf)) {
                const LfObj& type = win.Lf.Obj[hit.ObjType];
                object = QStringLiteral("%1 - %2").arg(
                    layerName,
                    vx::text::fromCp1250(type.Name, qsizetype(strnlen(type.Name, sizeof type.Name))));
            }
        }
    }
    setText(win, MapPart::Object, object);
}

void MapSaveRulerOrigins(MapWin& win)
{
    if (Frame* f = frameOf(win))
        for (int i = 0; i < 2; ++i)
            if (MapRuler* r = MapRulerOf(f->rulers[i]))
                r->SavedOrigin = r->Origin;
}

void MapRestoreRulerOrigins(MapWin& win)
{
    if (Frame* f = frameOf(win))
        for (int i = 0; i < 2; ++i)
            if (MapRuler* r = MapRulerOf(f->rulers[i])) {
                // The message takes just the origin, by bit 2; the two zeros are ignored. Going
                // through WM_RULERSET also drops the cached face, which writing the field directly
                // would not.
                MapRulerValues v{0, r->SavedOrigin, 0};
                sendMessage(f->rulers[i], WM_RULERSET, 2, reinterpret_cast<LPARAM>(&v));
            }
}

// Puts the zero of both rulers at a map point, converted to whole metres: x = 1500 at 2 metres per
// unit gives 3000. The scale bar has no origin and is left out.
void MapSetRulerOrigins(MapWin& win, POINT map)
{
    Frame* f = frameOf(win);
    if (!f)
        return;
    const double mpu = win.Lf.Com.MetresPerUnit;
    const std::int32_t origin[2] = {std::int32_t(std::lround(map.x * mpu)),
                                    std::int32_t(std::lround(map.y * mpu))};
    for (int i = 0; i < 2; ++i) {
        MapRulerValues v{0, origin[i], 0};
        sendMessage(f->rulers[i], WM_RULERSET, 2, reinterpret_cast<LPARAM>(&v));
        // WM_RULERSET merely schedules a paint; repaint draws at once, so the rulers show the new
        // zero before this call returns.
        if (QWidget* w = windowWidget(f->rulers[i]))
            w->repaint();
    }
}

// Brings the scroll bars, zoom bar, rulers and status texts in line with the current centre and
// zoom. It reads the view and does not change it.
void MapFrameAfterView(MapWin& win)
{
    Frame* f = frameOf(win);
    if (!f || !MapHasAtlas(win))
        return;
    const MapZoomModel m = MapZoomAt(win, win.Gf.Zoom);
    const LfCom& c = win.Lf.Com;
    const auto scroll = [](QScrollBar* bar, std::int32_t low, std::int32_t high, std::int32_t centre,
                           std::int32_t half) {
        if (!bar)
            return;
        const std::int64_t range = std::int64_t(high) - low;
        // A page is the full visible width. For limits 0 and 10000, centre 5000 and half 1000, the
        // page is 2000, the maximum 8001 and the value 4000. If the view is wider than the map the
        // maximum falls back to low, and the bar cannot move.
        std::int64_t page = std::int64_t(2) * half;
        if (page >= range)
            page += 1;
        // Values set by the program send no signals, so they are not taken for user input.
        const QSignalBlocker block(bar);
        bar->setRange(low, std::int32_t(std::max<std::int64_t>(low, std::int64_t(high) - page + 1)));
        bar->setPageStep(std::int32_t(std::min<std::int64_t>(page, INT32_MAX)));
        bar->setValue(centre - half);
    };
    scroll(childAs<QScrollBar>(*f, MapIdHScroll), c.Left, c.Right, win.Gf.CenterX, m.HW);
    scroll(childAs<QScrollBar>(*f, MapIdVScroll), c.Top, c.Bottom, win.Gf.CenterY, m.HH);
    if (auto* zoom = childAs<QSlider>(*f, MapIdZoomBar)) {
        const QSignalBlocker block(zoom);
        // Rounds to the nearest slider step: 374 gives 37 and 375 gives 38.
        zoom->setValue((win.Gf.Zoom + 5) / 10);
    }
    const double mpp = metresPerPixel(win);
    const RECT v = MapViewRect(win);
    // Start and scale are sent without bit 2, so an origin placed by MapSetRulerOrigins survives
    // scrolling and zooming.
    sendRuler(f->rulers[0], 1 | 4, std::int32_t(std::lround(v.left * double(c.MetresPerUnit))), mpp);
    sendRuler(f->rulers[1], 1 | 4, std::int32_t(std::lround(v.top * double(c.MetresPerUnit))), mpp);
    sendRuler(f->rulers[2], 4, 0, mpp);
    setText(win, MapPart::ScaleNumber, MapScaleText(win));
    updateScalePicture(win, *f);
}

// Notifications to the host, commands, the pop-up menu and the mouse on the drawing surface.

#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/librarytable.h"
#include "mapengine/mapview/users.h"
#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace vx::win;

namespace {

// Turns mouse events on a map's drawing surface into host notifications, zooms and area outlines,
// and carries out the map window's commands. MapSurfaceEvent moves a per-window mouse record
// through its phases and asks for a repaint; MapPaintMouseOverlay then draws from the same record.
// Menu entries go back to the window as WM_COMMAND and so reach MapWindowMessage like any other
// command. The host handles a notification before the send returns and may destroy the map window
// in it, so code that still needs the record afterwards asks MapWinOf first.
constexpr qint64 WaitMs = 200;

// Waiting means the left button is down and may still become a click or a drag. Dragging draws the
// zoom frame. Area collects vertices until a right click or Escape.
enum class Phase { Idle, Waiting, Dragging, Area };

struct Mouse {
    Phase phase = Phase::Idle;
    // A drag has two time limits, one counted from the press and one from the start of the drag.
    qint64 pressTime = 0, dragTime = 0;
    // These points and the ones below are surface pixels; they become map units only when they are
    // sent or used for a zoom.
    QPoint pressAt, dragTo;
    // The map as painted when the drag began, used as the background of the moving frame.
    QImage saved;
    std::vector<QPoint> vertices;
    QPoint rubberTo;
    // False until the mouse first moves during area entry, so that no line is drawn to an old
    // rubberTo.
    bool rubber = false;
    bool bubble = true;
    QRect tipRect;
    char tipText[256] = {};
};

// Keyed by the record's address, so an entry must go with its window: a later MapWin at the same
// address would take over its state.
LibraryTable<std::map<const MapWin*, Mouse>> allMice;

std::map<const MapWin*, Mouse>& mice()
{
    return *allMice;
}

Mouse& mouseOf(const MapWin& win)
{
    // Makes an idle entry on first use. References into a std::map survive other insertions, so
    // callers can hold the result until the entry is erased.
    return mice()[&win];
}

// Not owned; while it is null, users() falls back to MapUserOverlay().
MapUserObjects* g_users = nullptr;

MapUserObjects& users()
{
    return g_users ? *g_users : MapUserOverlay();
}

qint64 nowMs()
{
    return vx::clock::now().toMSecsSinceEpoch();
}

NMHDR header(const MapWin& win, std::uint32_t code, std::uintptr_t id)
{
    NMHDR h;
    h.hwndFrom = win.Self;
    h.idFrom = id;
    h.code = code;
    return h;
}

std::uintptr_t ownId(const MapWin& win)
{
    return windowId(win.Self);
}

POINT toMap(const MapWin& win, const QPoint& client)
{
    POINT p{client.x(), client.y()};
    // Direction 2 takes surface pixels to map units and overwrites the point in place.
    CalcMapCoord(win.Self, &p, 1, 2);
    return p;
}

void sendPoint(const MapWin& win, std::uint32_t code, const QPoint& client)
{
    if (!win.Host)
        return;
    const POINT p = toMap(win, client);
    // The sender is the map window, but the id is that of the drawing surface, unlike the other
    // notifications here, which carry the window's own id.
    MapNmPoint n{header(win, code, MapIdPaint), p.x, p.y};
    sendMessage(win.Host, WM_NOTIFY, MapIdPaint, reinterpret_cast<LPARAM>(&n));
}

void copyLayerId(const MapWin& win, std::uint16_t layer, char (&out)[10])
{
    std::memset(out, 0, sizeof out);
    // An index outside the layer list leaves the id all zero. Ten raw bytes are copied and no
    // terminator is added, so a caller that needs one sets it itself.
    if (layer < win.Lf.LdSNum)
        std::memcpy(out, win.Lf.LdS[layer].Id, sizeof out);
}

// Codes 1 and 2 for the user objects under the point.
void notifyUsers(MapWin& win, std::uint32_t code, const QPoint& client)
{
    const std::vector<std::int32_t> hits = users().Hits(win, POINT{client.x(), client.y()});
    if (hits.empty() || !win.Host)
        return;
    const HWND self = win.Self;
    // Runs one step past the hits to send a closing message. Three hits give marks 0, 1, 1 and
    // then 2 with code -1; a single hit gives 0 and then 2. No hits send nothing.
    for (std::size_t i = 0; i <= hits.size(); ++i) {
        MapNmUser n{};
        n.Header = header(win, code, ownId(win));
        n.Code = i < hits.size() ? hits[i] : -1;
        n.Mark = i == hits.size() ? 2 : i == 0 ? 0 : 1;
        sendMessage(win.Host, WM_NOTIFY, n.Header.idFrom, reinterpret_cast<LPARAM>(&n));
        // The handle was copied beforehand because win may be gone by now; the remaining hits are
        // then dropped.
        if (!MapWinOf(self))
            return;
    }
}

// Codes 3 and 4 for the map objects under the point.
void notifyObjects(MapWin& win, std::uint32_t code, const QPoint& client)
{
    MapHitTest(win, POINT{client.x(), client.y()}, true);
    const int count = win.Gf.HitNum;
    if (count <= 0 || !win.Host)
        return;
    // Sorts a copy, so the window's own hit list keeps its order. The host gets the objects by
    // layer, then type, then code.
    std::vector<GfHit> hits(win.Gf.Hit, win.Gf.Hit + count);
    std::sort(hits.begin(), hits.end(), [](const GfHit& a, const GfHit& b) {
        if (a.Layer != b.Layer)
            return a.Layer < b.Layer;
        if (a.ObjType != b.ObjType)
            return a.ObjType < b.ObjType;
        return a.Code < b.Code;
    });
    // One record more than there are hits: calloc leaves the last one zero and it ends the list,
    // since the count is not sent. Two hits make three records.
    auto* records = static_cast<MapNmObject*>(std::calloc(std::size_t(count) + 1, sizeof(MapNmObject)));
    if (!records)
        return;
    for (int i = 0; i < count; ++i) {
        records[i].Header = header(win, code, ownId(win));
        records[i].Id = std::int32_t(hits[std::size_t(i)].Code);
        copyLayerId(win, hits[std::size_t(i)].Layer, records[i].Layer);
    }
    // All hits go in one message. The block is freed right after it, so the host has to copy what
    // it wants to keep.
    sendMessage(win.Host, WM_NOTIFY, ownId(win), reinterpret_cast<LPARAM>(records));
    std::free(records);
}

QWidget* surfaceOf(const MapWin& win)
{
    return windowWidget(win.Paint);
}

void setCursor(const MapWin& win, const QCursor& cursor)
{
    if (QWidget* s = surfaceOf(win))
        s->setCursor(cursor);
}

void grab(const MapWin& win, bool on)
{
    QWidget* s = surfaceOf(win);
    if (!s)
        return;
    // Qt lets only a visible widget grab the mouse. The release checks the holder first, so it
    // does not end a grab that belongs to another widget.
    if (on && s->isVisible())
        s->grabMouse();
    else if (!on && QWidget::mouseGrabber() == s)
        s->releaseMouse();
}

void endMouseMode(MapWin& win)
{
    // Leaves the ruler origins as they are; a caller that wants the old ones back restores them
    // itself.
    win.MouseMode = 0;
    grab(win, false);
    setCursor(win, Qt::ArrowCursor);
}

void startMouseMode(MapWin& win, std::uint16_t mode)
{
    win.MouseMode = mode;
    if (mode != 1)
        return;
    // Saved first, because each mouse move in this mode shifts the origins and a right click has
    // to bring the old ones back.
    MapSaveRulerOrigins(win);
    grab(win, true);
    setCursor(win, QCursor(QPixmap::fromImage(MapPicture("SET_ZERO")), 15, 15));
}

void repaint(const MapWin& win)
{
    if (QWidget* s = surfaceOf(win))
        s->update();
}

void startArea(MapWin& win)
{
    Mouse& m = mouseOf(win);
    m.phase = Phase::Area;
    m.vertices.clear();
    m.rubber = false;
    // The grab brings in clicks and moves from outside the surface, which confined() then pulls to
    // its edge. The focus below is needed for Escape to arrive.
    grab(win, true);
    setCursor(win, Qt::CrossCursor);
    if (QWidget* s = surfaceOf(win))
        s->setFocus();
}

void endArea(MapWin& win, bool send)
{
    Mouse& m = mouseOf(win);
    std::vector<POINT> vertices;
    // Converted before the record is cleared. The message goes out last, when the phase is idle
    // again, so the host may start a new entry or close the window from it.
    for (const QPoint& p : m.vertices)
        vertices.push_back(toMap(win, p));
    m.phase = Phase::Idle;
    m.vertices.clear();
    m.rubber = false;
    grab(win, false);
    setCursor(win, Qt::ArrowCursor);
    repaint(win);
    // A right click before the first vertex ends the entry without a message. One or two vertices
    // are sent as they are, and the array is valid only during the message.
    if (send && !vertices.empty() && win.Host) {
        MapNmArea n{header(win, MapNfArea, ownId(win)), std::int32_t(vertices.size()), vertices.data()};
        sendMessage(win.Host, WM_NOTIFY, n.Header.idFrom, reinterpret_cast<LPARAM>(&n));
    }
}

// The cursor stays on the surface during area entry: points outside are taken at its edge.
QPoint confined(const QWidget* surface, const QPoint& p)
{
    if (!surface)
        return p;
    // On a surface 400 pixels wide, x = -5 becomes 0 and x = 450 becomes 399. The inner max keeps
    // the upper bound from falling below 0 on an empty surface, which std::clamp does not allow.
    return QPoint(std::clamp(p.x(), 0, std::max(0, surface->width() - 1)),
                  std::clamp(p.y(), 0, std::max(0, surface->height() - 1)));
}

void showTooltip(MapWin& win, QWidget* surface, const QHelpEvent* help)
{
    Mouse& m = mouseOf(win);
    const QPoint at = help->pos();
    // No tip appears while a click, a drag or an area entry is in progress, nor without a host,
    // which supplies the text.
    if (!m.bubble || !win.Host || !MapHasAtlas(win) || m.phase != Phase::Idle) {
        QToolTip::hideText();
        return;
    }
    MapHitTest(win, POINT{at.x(), at.y()}, false);
    if (win.Gf.HitNum <= 0) {
        QToolTip::hideText();
        win.TooltipShown = 0;
        return;
    }
    const POINT p = toMap(win, at);
    MapNmTooltip n{};
    n.Header = header(win, MapNfTooltip, ownId(win));
    n.X = p.x;
    n.Y = p.y;
    // Only the first hit is offered to the host.
    n.Id = std::int32_t(win.Gf.Hit[0].Code);
    copyLayerId(win, win.Gf.Hit[0].Layer, n.Layer);
    n.Layer[9] = '\0';
    const HWND self = win.Self;
    sendMessage(win.Host, WM_NOTIFY, n.Header.idFrom, reinterpret_cast<LPARAM>(&n));
    // Both m and win may have gone with the window, so nothing of them is touched after this.
    if (!MapWinOf(self))
        return;
    // The host wrote this text, so the end is forced here before strlen reads the copy.
    n.Text[255] = '\0';
    std::memcpy(m.tipText, n.Text, sizeof m.tipText);
    const QString text = vx::text::fromCp1250(m.tipText, qsizetype(std::strlen(m.tipText)));
    if (text.isEmpty()) {
        QToolTip::hideText();
        win.TooltipShown = 0;
        return;
    }
    // Qt hides the tip when the mouse leaves this rectangle. Without a remembered one it is 4 by 4
    // pixels around the point: (100, 50) gives x 98 to 101 and y 48 to 51.
    const QRect area = m.tipRect.isNull() ? QRect(at - QPoint(2, 2), QSize(4, 4)) : m.tipRect;
    QToolTip::showText(help->globalPos(), text, surface, area);
    // QToolTip has no setting for the width, so its label is looked up by object name among the
    // top-level widgets. That has to follow showText, which creates it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w);
            label && label->objectName() == QLatin1String("qtooltip_label")) {
            label->setWordWrap(true);
            label->setMaximumWidth(300);
        }
    win.TooltipShown = QToolTip::isVisible() ? 1 : 0;
}

} // namespace

MapUserObjects::~MapUserObjects() = default;

std::vector<std::int32_t> MapUserObjects::Hits(MapWin&, POINT)
{
    // With no hits, clicks send no user object notifications.
    return {};
}

bool MapUserObjects::Step(MapWin&, bool)
{
    // False makes the next and previous commands answer 0.
    return false;
}

void SetMapUserObjects(MapUserObjects* objects)
{
    // The caller keeps ownership and must pass null before the object goes.
    g_users = objects;
}

QString MapCommandText(int command)
{
    switch (command) {
    case MapCmdZoomIn:
        return QStringLiteral("Zvětšit mapu");
    case MapCmdZoomOut:
        return QStringLiteral("Zmenšit mapu");
    case MapCmdDetail:
        return QStringLiteral("Největší detail");
    case MapCmdWhole:
        return QStringLiteral("Celá mapa");
    case MapCmdNextUser:
        return QStringLiteral("Nastavit na následující uživatelský objekt");
    case MapCmdPrevUser:
        return QStringLiteral("Nastavit na předchozí uživatelský objekt");
    case MapCmdArea:
        return QStringLiteral("Zadat plochu");
    case MapCmdSettings:
        return QStringLiteral("Nastavení");
    case MapCmdRulerOrigin:
        return QStringLiteral("Nastavit počátek měřítek");
    }
    return QString();
}

LRESULT MapWindowMessage(MapWin& win, UINT message, WPARAM wParam, LPARAM)
{
    const HWND window = win.Self;
    switch (message) {
    case WM_MAPMOUSEMODE:
        startMouseMode(win, std::uint16_t(wParam));
        // Any mode is stored, but only mode 1 does something and is answered with 1.
        return wParam == 1 ? 1 : 0;
    case WM_MAPMOUSEEND:
        endMouseMode(win);
        return 1;
    case WM_COMMAND:
        // Only the low word names the command: 0x10005 counts as 5.
        switch (int(wParam & 0xFFFF)) {
        case MapCmdZoomIn:
            return SetMapWindow(window, 13 | MapRecompute, 0, 0, 0);
        case MapCmdZoomOut:
            return SetMapWindow(window, 14 | MapRecompute, 0, 0, 0);
        case MapCmdDetail:
            return SetMapWindow(window, 15 | MapKeepPosition | MapRecompute, 0, 0, 0);
        case MapCmdWhole:
            // The same mode as the detail command; only the zoom argument differs, 0 for the
            // greatest detail and 1000 for the whole map.
            return SetMapWindow(window, 15 | MapKeepPosition | MapRecompute, 0, 0, 1000);
        case MapCmdNextUser:
            return users().Step(win, true) ? 1 : 0;
        case MapCmdPrevUser:
            return users().Step(win, false) ? 1 : 0;
        case MapCmdArea:
            startArea(win);
            return 1;
        case MapCmdSettings:
            return MapPropertyWin(window, 19);
        case MapCmdRulerOrigin:
            // Goes through the window procedure, so the menu and a host sending WM_MAPMOUSEMODE
            // start the mode in the same way.
            return sendMessage(window, WM_MAPMOUSEMODE, 1, 0);
        }
        return 0;
    }
    return 0;
}

bool MapSurfaceEvent(MapWin& win, QWidget* surface, QEvent* event)
{
    Mouse& m = mouseOf(win);
    // Copied now, as win cannot be read once a notification has closed the window.
    const HWND self = win.Self;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // Area entry takes all presses for itself, so the host gets no press notification during
        // it.
        if (m.phase == Phase::Area) {
            if (e->button() == Qt::LeftButton) {
                m.vertices.push_back(confined(surface, at));
                repaint(win);
            } else if (e->button() == Qt::RightButton) {
                endArea(win, true);
            }
            return true;
        }
        if (e->button() == Qt::LeftButton) {
            sendPoint(win, MapNfPress, at);
            if (!MapWinOf(self))
                return true;
            // Placing the ruler origin uses up the press: the phase does not become Waiting, so
            // the release sends no click.
            if (win.MouseMode == 1) {
                MapSetRulerOrigins(win, toMap(win, at));
                endMouseMode(win);
                return true;
            }
            m.phase = Phase::Waiting;
            m.pressTime = nowMs();
            m.pressAt = at;
            return true;
        }
        if (e->button() == Qt::RightButton) {
            // A right press calls off a pending click or drag; the later release of the left
            // button then does nothing.
            if (m.phase != Phase::Idle) {
                m.phase = Phase::Idle;
                repaint(win);
            }
            sendPoint(win, MapNfRightPress, at);
            if (!MapWinOf(self))
                return true;
            if (win.MouseMode == 1) {
                endMouseMode(win);
                // Undoes the shifts made while the mouse moved.
                MapRestoreRulerOrigins(win);
            }
            return true;
        }
        m.phase = Phase::Idle;
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (m.phase == Phase::Area || e->button() != Qt::LeftButton)
            return true;
        // Qt sends the double click in place of the second press, so with the phase idle the
        // release that follows is not reported as another click.
        m.phase = Phase::Idle;
        const QPoint at = e->position().toPoint();
        notifyUsers(win, MapNfUserDoubleClick, at);
        if (MapWinOf(self))
            notifyObjects(win, MapNfObjectDoubleClick, at);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        if (m.phase == Phase::Area) {
            m.rubberTo = confined(surface, at);
            m.rubber = true;
            repaint(win);
            return true;
        }
        if (win.MouseMode == 1) {
            MapSetRulerOrigins(win, toMap(win, at));
            return true;
        }
        // Only a move can start a drag. A move 150 ms after the press changes nothing, one at 250
        // ms starts it, and a button held for seconds without moving still counts as a click.
        if (m.phase == Phase::Waiting && nowMs() - m.pressTime > WaitMs) {
            m.phase = Phase::Dragging;
            m.dragTime = nowMs();
            m.saved = QImage(surface->size(), QImage::Format_RGB32);
            QPainter p(&m.saved);
            // The map is painted once into the image, so each further move redraws the picture and
            // the frame, not the map.
            MapPaint(win, p, surface->width(), surface->height());
        }
        if (m.phase == Phase::Dragging) {
            m.dragTo = at;
            repaint(win);
        }
        MapFrameMouseAt(win, POINT{at.x(), at.y()});
        // The rectangle follows the mouse only while no tip is up, so a visible tip keeps the area
        // it was shown for.
        if (!QToolTip::isVisible()) {
            win.TooltipShown = 0;
            m.tipRect = QRect(at - QPoint(2, 2), QSize(4, 4));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        if (m.phase == Phase::Waiting && e->button() == Qt::LeftButton) {
            m.phase = Phase::Idle;
            notifyUsers(win, MapNfUserClick, at);
            // The user object notification may have closed the window, so the map objects are
            // tested only if it still exists.
            if (MapWinOf(self))
                notifyObjects(win, MapNfObjectClick, at);
            return true;
        }
        if (m.phase == Phase::Dragging) {
            // The frame must also have lasted over 200 ms. With a drag begun at 250 ms, a release
            // at 400 ms drops it and one at 500 ms zooms. Releasing another button ends it without
            // a zoom.
            const bool zoom = e->button() == Qt::LeftButton && nowMs() - m.dragTime > WaitMs;
            m.phase = Phase::Idle;
            m.saved = QImage();
            repaint(win);
            if (zoom) {
                // Normalised, so that a drag up or to the left gives the same order of corners as
                // one down to the right.
                const QRect frame = QRect(m.pressAt, at).normalized();
                POINT corners[2] = {{frame.left(), frame.top()}, {frame.right(), frame.bottom()}};
                if (CalcMapCoord(self, corners, 2, 2)) {
                    const RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
                    FitMapWindow(self, &r);
                }
            }
            return true;
        }
        return true;
    }
    case QEvent::KeyPress:
        if (m.phase == Phase::Area && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape throws the vertices away and tells the host nothing. Other keys are left to
            // the caller.
            endArea(win, false);
            return true;
        }
        return false;
    case QEvent::ToolTip:
        showTooltip(win, surface, static_cast<QHelpEvent*>(event));
        return true;
    case QEvent::ContextMenu:
        return true; // the right button went to the host as notification 9
    default:
        return false;
    }
}

void MapChildContextMenu(MapWin& win, int id, const QPoint& global)
{
    if (id < MapIdHScroll || id > MapIdRulerCorner)
        return;
    QWidget* host = windowWidget(win.Self);
    auto* menu = new QMenu(host);
    menu->setObjectName(QStringLiteral("MapPopupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const HWND window = win.Self;
    const auto add = [&](int command) {
        QAction* a = menu->addAction(MapCommandText(command));
        // Takes the handle and the command by value, not win: popup() returns at once, and the
        // record may be gone when an entry is chosen.
        QObject::connect(a, &QAction::triggered, menu,
                         [window, command] { sendMessage(window, WM_COMMAND, WPARAM(command), 0); });
    };
    add(MapCmdSettings);
    if (windowStyle(window) & MapStyleRulers)
        add(MapCmdRulerOrigin);
    menu->popup(global);
}

void MapPaintMouseOverlay(MapWin& win, QPainter& painter)
{
    // Searches without inserting, so painting creates no entry for a window whose mouse was never
    // used.
    const auto it = mice().find(&win);
    if (it == mice().end())
        return;
    const Mouse& m = it->second;
    if (m.phase == Phase::Dragging) {
        if (!m.saved.isNull())
            painter.drawImage(0, 0, m.saved);
        const QRect r = QRect(m.pressAt, m.dragTo).normalized();
        const QBrush brush(MapPicture("CUTPATTERN"));
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 3), brush);
        // The strips lie inside the frame: in one 10 pixels high with its top at 0, bottom() is 9
        // and this one covers rows 7 to 9.
        painter.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), brush);
        painter.fillRect(QRect(r.left(), r.top(), 3, r.height()), brush);
        painter.fillRect(QRect(r.right() - 2, r.top(), 3, r.height()), brush);
        return;
    }
    if (m.phase != Phase::Area || m.vertices.empty())
        return;
    painter.save();
    // Two vertices enclose nothing, so the hatching starts with the third.
    if (m.vertices.size() >= 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(QColor(0, 160, 0), Qt::DiagCrossPattern));
        painter.drawPolygon(QPolygon(QList<QPoint>(m.vertices.begin(), m.vertices.end())));
    }
    // White combined by XOR inverts the pixels below, so a line is dark on light ground and light
    // on dark.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    for (std::size_t i = 1; i < m.vertices.size(); ++i)
        painter.drawLine(m.vertices[i - 1], m.vertices[i]);
    if (m.rubber) {
        painter.drawLine(m.vertices.back(), m.rubberTo);
        // Closes the outline through the mouse position, showing the area as it would be with a
        // vertex there. With one vertex this would repeat the line above.
        if (m.vertices.size() >= 2)
            painter.drawLine(m.rubberTo, m.vertices.front());
    }
    // Takes back the XOR mode, which would otherwise apply to whatever the caller paints next.
    painter.restore();
}

void MapSetBubbleHelp(MapWin& win, bool on)
{
    mouseOf(win).bubble = on;
    if (!on) {
        // Switching off also removes a tip already on the screen.
        QToolTip::hideText();
        win.TooltipShown = 0;
    }
}

void MapForgetMouse(const MapWin& win)
{
    // Any reference from mouseOf for this window is invalid from here on.
    mice().erase(&win);
}

extern "C" void StartBubbleHelp(HWND window, BOOL on)
{
    if (MapWinOf(window))
        MapSetBubbleHelp(*MapWinOf(window), on != 0);
}

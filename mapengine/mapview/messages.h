#pragma once
// The message protocol of a map window towards its host: the notifications (WM_NOTIFY, sent
// synchronously to the window that created the map window) with their payload records, the
// commands of the tool bar and menu, and the mouse on the drawing surface.
//
// Every payload starts with the notification header; the sender id (also wParam) is the map
// window's own id, 100 (the drawing surface) for codes 6 and 9. Payloads live only while the
// message is handled: the host copies what it keeps. Coordinates are internal map units.

#include "mapengine/mapview/MapWin.h"

#include <cstdint>
#include <vector>

#include <QPoint>

class QEvent;
class QPainter;
class QWidget;

// Notification codes.
inline constexpr std::uint32_t MapNfUserClick = 1;
inline constexpr std::uint32_t MapNfUserDoubleClick = 2;
inline constexpr std::uint32_t MapNfObjectClick = 3;
inline constexpr std::uint32_t MapNfObjectDoubleClick = 4;
inline constexpr std::uint32_t MapNfArea = 5;
inline constexpr std::uint32_t MapNfPress = 6;
inline constexpr std::uint32_t MapNfView = 7;
inline constexpr std::uint32_t MapNfTooltip = 8;
inline constexpr std::uint32_t MapNfRightPress = 9;

// Codes 1 and 2: one message per user object hit (Mark 0 for the first, 1 for the others), then
// one with Code -1 and Mark 2.
struct MapNmUser {
    vx::win::NMHDR Header;
    std::int32_t Code;
    char Zero[10];
    std::int32_t Mark;
};
// Codes 3 and 4: lParam is an array of these, one per map object hit (sorted by layer, object
// type and id), ended by a record of zeros.
struct MapNmObject {
    vx::win::NMHDR Header;
    std::int32_t Id;
    char Layer[10]; // the layer's id, zero-padded
    char Zero[4];
};
// Code 5: the vertices of the entered area (at least one).
struct MapNmArea {
    vx::win::NMHDR Header;
    std::int32_t Count;
    POINT* Vertices;
};
// Codes 6 and 9: the pressed point.
struct MapNmPoint {
    vx::win::NMHDR Header;
    std::int32_t X, Y;
};
// Code 8: the mouse point, the first object under it; the host writes the tooltip text (at most
// 255 bytes, Windows-1250, zero-terminated) into Text.
struct MapNmTooltip {
    vx::win::NMHDR Header;
    std::int32_t X, Y;
    std::int32_t Id;
    char Layer[10];
    char Text[256];
};

// Commands (WM_COMMAND, low word of wParam).
inline constexpr int MapCmdZoomIn = 101;
inline constexpr int MapCmdZoomOut = 102;
inline constexpr int MapCmdDetail = 103;
inline constexpr int MapCmdWhole = 104;
inline constexpr int MapCmdNextUser = 105;
inline constexpr int MapCmdPrevUser = 106;
inline constexpr int MapCmdArea = 107;
inline constexpr int MapCmdSettings = 2000;
inline constexpr int MapCmdRulerOrigin = 2001;
inline constexpr vx::win::UINT WM_COMMAND = 0x0111;

// The tool-bar tooltip or menu text of a command; empty for another id.
MAPVIEW_EXPORT QString MapCommandText(int command);

// The user objects of a window as the mouse and the tool bar need them; the default has none.
class MAPVIEW_EXPORT MapUserObjects {
public:
    virtual ~MapUserObjects();
    // Codes of the user objects under the client point, in hit order.
    virtual std::vector<std::int32_t> Hits(MapWin& win, POINT client);
    // Makes the next (or previous) user object current and shows it; false when there is none.
    virtual bool Step(MapWin& win, bool next);
};
// Replaces the user objects (null: none); not owned.
MAPVIEW_EXPORT void SetMapUserObjects(MapUserObjects* objects);

// The window procedure's share: messages 1027, 1028 and WM_COMMAND.
vx::win::LRESULT MapWindowMessage(MapWin& win, vx::win::UINT message, vx::win::WPARAM wParam,
                                  vx::win::LPARAM lParam);
// Mouse, key, tooltip and context-menu events of the drawing surface; true when handled.
bool MapSurfaceEvent(MapWin& win, QWidget* surface, QEvent* event);
// A right click on child `id` of the frame (102-109 open the pop-up menu) at the global point.
void MapChildContextMenu(MapWin& win, int id, const QPoint& global);
// Paints the drag frame or the area being entered over the surface.
void MapPaintMouseOverlay(MapWin& win, QPainter& painter);
// Bubble help on or off (on at creation).
void MapSetBubbleHelp(MapWin& win, bool on);
// Forgets the window's mouse state.
void MapForgetMouse(const MapWin& win);

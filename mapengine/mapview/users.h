#pragma once
// User objects: host markers drawn over the map, with icons, labels and blinking.

#include "mapengine/mapview/MapWin.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

struct MapUserObject {
    std::int32_t Code = 0;
    std::int32_t X = 0, Y = 0;
    QString Label; // at most MapUserLabelMax characters
    int List = 0;  // image list and index in it
    int Image = 0;
    std::uint16_t State = 0; // 0 normal, 1 hidden, 2 highlighted, 3 blinking
};
inline constexpr int MapUserLabelMax = 127;
inline constexpr int MapUserTimerId = 1000;
inline constexpr int MapUserBlinkMs = 700;

// One image list: the icons of one size and the files loaded into it.
struct MapUserImageList {
    int Width = 0, Height = 0;
    std::vector<QImage> Images;
    std::vector<std::pair<QString, int>> Files;
};

// The user-object state of a map window.
struct MapUserSet {
    std::vector<MapUserObject> Objects;  // in the order of adding
    std::vector<std::int32_t> Blinking;  // codes in state 3, in the order they entered it
    bool BlinkOff = false;               // the blink phase
    bool Labels = true;                  // the labels switch
    std::int32_t Current = -1;           // code of the current object for stepping, -1 none
    std::vector<MapUserImageList> Lists; // the icon store
    bool TimerRunning = false;
};

// The set of a window (made on first use) and its release with the window.
MAPVIEW_EXPORT MapUserSet& MapUsersOf(const MapWin& win);
void MapUsersRelease(const MapWin& win);
// Client-pixel area of an object for invalidation.
MAPVIEW_EXPORT QRect MapUserArea(MapWin& win, const MapUserObject& object);
// Draws the visible user objects; called after the active objects.
MAPVIEW_EXPORT void MapPaintUsers(MapWin& win, QPainter& painter);
// One blink tick: inverts the phase and redraws the blinking objects in the view.
MAPVIEW_EXPORT void MapUserBlinkTick(MapWin& win);
// The union of the areas invalidated since the last call (for tests and the surface update).
MAPVIEW_EXPORT QRect MapUserTakeInvalid(const MapWin& win);
class MapUserObjects;
// The windows' user objects as clicks and the tool bar see them.
MAPVIEW_EXPORT MapUserObjects& MapUserOverlay();

#pragma once
// The map window record and the module-wide state of the map window library, for the library's
// own parts (view, atlases, drawing, frame). The C++ entries are exported for the map libraries
// and tests that build on them; the plain interface is mapview.h.

#include "mapengine/mapview/mapview.h"
#include "platform/codebase/CodeBase.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class QImage;
class QWidget;

// One map window (class "MapControlWindow"), made at WM_CREATE and freed at WM_DESTROY.
struct MapWin {
    HWND Host = nullptr; // the parent given at creation: notifications go there
    HWND Tooltip = nullptr;
    int TooltipShown = 0;
    LfS Lf{}; // Lf.Com.Atlas is the current atlas (empty: none)
    GFs Gf{}; // also holds the view: Zoom (-1 until the first view), centre and previous view
    std::uint16_t MouseMode = 0;
    std::uint16_t CoordType = 1;
    int ViewUpdate = 0; // the switch of SetConfigMapWin
    int Locked = 0;     // LockMapWindowUpdate
    std::uint16_t DataVersion = 90;
    // Not in the original record: the window's own handle and its drawing surface.
    HWND Self = nullptr;
    HWND Paint = nullptr;
};

// The record of a live map window, or null (a dead handle or a window of another class).
MAPVIEW_EXPORT MapWin* MapWinOf(HWND window);
// Live map windows of the process.
MAPVIEW_EXPORT int MapWinCount();

// The module's last-error code.
MAPVIEW_EXPORT void MapSetLastError(int code);
// The text of a last-error code (the string table's entry 30000 + code); empty for an unknown code.
MAPVIEW_EXPORT QString MapErrorText(int code);

// The shared work buffer: at least `size` bytes, grown in steps of 131,072 bytes and never shrunk
// while the library is loaded; null when it cannot grow (the old block stays).
MAPVIEW_EXPORT void* MapWorkBuffer(std::size_t size);
MAPVIEW_EXPORT std::size_t MapWorkBufferSize();
inline constexpr std::size_t MapWorkStep = 131072;

// The icon strip of the point symbols, loaded for the data version on first use.
MAPVIEW_EXPORT QImage* MapIconStrip();

// The dBase engine of the layers' attribute tables: started with the first map window, released
// with the last one.
class MAPVIEW_EXPORT MapTableEngine {
public:
    virtual ~MapTableEngine();
    // The engine's start with its two version constants (6401, 1477); false fails the window.
    virtual bool Init(int version, int second) = 0;
    virtual void Release() = 0;
};
// Replaces the engine (null: the built-in one, which has nothing to start); not owned.
MAPVIEW_EXPORT void SetMapTableEngine(MapTableEngine* engine);

// The drawing surface's size: its client size while the map window is shown, else the window
// properties "WID" and "HEI".
MAPVIEW_EXPORT void MapSurfaceSize(const MapWin& win, int& width, int& height);
MAPVIEW_EXPORT bool MapIsMinimised(const MapWin& win);
// Sends WM_NOTIFY with the code and no payload to the host.
MAPVIEW_EXPORT void MapNotify(const MapWin& win, std::uint32_t code);
// The atlas short name as a zero-terminated Windows-1250 text.
inline const char* MapAtlasName(const MapWin& win)
{
    return win.Lf.Com.Atlas;
}
inline bool MapHasAtlas(const MapWin& win)
{
    return win.Lf.Com.Atlas[0] != '\0';
}

// Layer operations: the dBase engine record that the built-in table engine starts and stops, and
// the view's recomputation after a change when `redraw` is set.
MAPVIEW_EXPORT vx::codebase::Engine& MapCodeBase();
void MapRedrawIf(HWND window, BOOL redraw);

#pragma once
// The map window library's exported interface: atlas registry access and loading, the view,
// coordinate texts, map queries, user and active objects, the postcode locator, the settings
// sheet and palette support. Texts are 8-bit (Windows-1250); map coordinates are 32-bit internal
// map units. A function given a handle without a map window record does nothing and returns
// its failure value. No export throws.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LfS.h"
#include "mapengine/mapview/MapViewExport.h"
#include "platform/win/Window.h"

#include <cstdint>

class QComboBox;
class QPainter;

using BOOL = int;
using HWND = vx::win::HWND;

#pragma pack(push, 1)

// One atlas key (RegGetAtlas, RegSetAtlas).
struct AtlasRec {
    char Key[9]; // the atlas short name, at most 8 characters
    char Name[40];
    char Preview[256];
    char AktCfg[256]; // the main layer set
    char DatPath[512];
    char CfgPath[512];
    char ExtPath[512];
    char ModPath[512];
    char MultPath[512];
    std::uint16_t Zoom;
    std::int32_t X;
    std::int32_t Y;
};

struct AtlasName {
    char Key[9];
    char Name[40];
};

// The installed atlases (RegGetNames): Names is a C heap block of Count entries.
struct AtlasNames {
    std::int32_t Count;
    AtlasName* Names;
};

#pragma pack(pop)

static_assert(sizeof(AtlasRec) == 3131 && sizeof(AtlasName) == 49);

// Window classes.
inline constexpr const char* MapControlClass = "MapControlWindow";
inline constexpr const char* MapScaleClass = "MapScaleWindow";
inline constexpr const char* MapPaintClass = "MapPaintWindow";

// Private messages of a map window.
inline constexpr vx::win::UINT WM_MAPSETCONFIG = vx::win::WM_USER + 1;   // 1025
inline constexpr vx::win::UINT WM_MAPSETGFS = vx::win::WM_USER + 2;      // 1026
inline constexpr vx::win::UINT WM_MAPMOUSEMODE = vx::win::WM_USER + 3;   // 1027
inline constexpr vx::win::UINT WM_MAPMOUSEEND = vx::win::WM_USER + 4;    // 1028
inline constexpr vx::win::UINT WM_MAPSENDACTIVE = vx::win::WM_USER + 12; // 1036

// Flags of SetMapWindow's mode word.
inline constexpr std::uint32_t MapRepaint = 0x10000;
inline constexpr std::uint32_t MapRecompute = 0x20000;
inline constexpr std::uint32_t MapKeepZoom = 0x40000;
inline constexpr std::uint32_t MapKeepPosition = 0x80000;

// Last-error codes.
inline constexpr int MapErrNoMemory = 1001;
inline constexpr int MapErrObjectType = 1002;
inline constexpr int MapErrOpenFile = 1003;
inline constexpr int MapErrCdRom = 1004;
inline constexpr int MapErrNoAtlasKey = 1005;
inline constexpr int MapErrCreateKey = 1006;
inline constexpr int MapErrReadValue = 1007;
inline constexpr int MapErrWriteValue = 1008;

extern "C" {

// Atlases (ordinals 1-11)
MAPVIEW_EXPORT BOOL RegGetAtlas(AtlasRec* atlas, std::uint16_t version);
MAPVIEW_EXPORT BOOL RegSetAtlas(const AtlasRec* atlas, std::uint16_t version);
MAPVIEW_EXPORT int RegGetNames(AtlasNames* names, std::uint16_t version);
MAPVIEW_EXPORT BOOL FreeNames(AtlasNames* names);
MAPVIEW_EXPORT BOOL MakeAtlasMapWin(HWND window, const char* atlas);
MAPVIEW_EXPORT BOOL MakeAtlasMapCtl(HWND dialog, int item, const char* atlas);
// The set must be zeroed or allocated (AllocLfS); its lists are replaced.
MAPVIEW_EXPORT BOOL GetAtlasLfS(LfS* set, const char* atlas, std::uint16_t version);
MAPVIEW_EXPORT int FreeAtlasLfS(LfS* set);
MAPVIEW_EXPORT BOOL InitMapView();
MAPVIEW_EXPORT BOOL SetConfigMapWin(HWND window, const LfS* set, BOOL viewUpdate);
MAPVIEW_EXPORT BOOL SetConfigMapCtl(HWND dialog, int item, const LfS* set, BOOL viewUpdate);

// Module (12-21)
MAPVIEW_EXPORT int MapApiGetLastErrorCode();
MAPVIEW_EXPORT int MapApiGetLastErrorString(char* buffer, int length);
// 1: the map palette (none here); 2: the icon strip, a QImage* that the library keeps.
MAPVIEW_EXPORT void* GetMapApiHandle(std::uint16_t which);
// 2: a QImage* that the library takes over (the strip it held is deleted); 1: refused, no
// display of this system uses a palette.
MAPVIEW_EXPORT BOOL SetMapApiHandle(void* handle, std::uint16_t which);
MAPVIEW_EXPORT BOOL GetMapApiInfo(HWND window, int item, int size, void* output);
MAPVIEW_EXPORT void* CreateHandleCtl(HWND dialog, int item, std::uint32_t what);
MAPVIEW_EXPORT void* CreateHandleWin(HWND window, std::uint32_t what);
MAPVIEW_EXPORT std::uint32_t EngagedMemory(HWND window);
MAPVIEW_EXPORT std::uint16_t SetDataVersion(HWND window, std::uint16_t version);
MAPVIEW_EXPORT BOOL GetCurrentAtlas(HWND window, char* buffer);

// Coordinates (22-29)
MAPVIEW_EXPORT int GetCurrentPosition(HWND window, char* xText, char* yText);
MAPVIEW_EXPORT void MapNumToString(HWND window, std::int32_t x, std::int32_t y, char* xText, char* yText);
MAPVIEW_EXPORT std::uint16_t GetCoordType(HWND window);
MAPVIEW_EXPORT BOOL SetCoordType(HWND window, std::uint16_t type);
MAPVIEW_EXPORT int GetCoordTypeString(HWND window, char* buffer, int size);
MAPVIEW_EXPORT BOOL StringCoordToKartovia(HWND window, const char* xText, const char* yText, std::int32_t* x,
                                          std::int32_t* y);
MAPVIEW_EXPORT BOOL KartoviaCoordToString(HWND window, std::int32_t x, std::int32_t y, char* xText,
                                          char* yText);
MAPVIEW_EXPORT BOOL FillCoordinatesCombo(HWND window, QComboBox* combo);

// Layers, cursor, queries (30-39)
MAPVIEW_EXPORT BOOL SetObjectZoomRange(HWND window, const char* layer, std::uint16_t type,
                                       std::uint16_t lowest, std::uint16_t highest, BOOL redraw);
MAPVIEW_EXPORT BOOL SetLayer(HWND window, const char* layer, BOOL draw, BOOL redraw);
MAPVIEW_EXPORT BOOL GetCursorCoordinates(HWND window, POINT* point);
MAPVIEW_EXPORT BOOL UpdateDatabase(HWND window, const char* layer, const char* field, const char* table,
                                   BOOL redraw);
MAPVIEW_EXPORT void StartBubbleHelp(HWND window, BOOL on);
MAPVIEW_EXPORT BOOL LockMapWindowUpdate(HWND window, BOOL lock);
MAPVIEW_EXPORT const char* NearestObject(HWND window, const char* layer, std::int32_t x, std::int32_t y,
                                         const char* filter);
MAPVIEW_EXPORT void ScrToMap(HWND window, int clientX, int clientY, char* xText, char* yText);
MAPVIEW_EXPORT BOOL MapToScr(HWND window, POINT* point, const char* xText, const char* yText);
MAPVIEW_EXPORT BOOL PaintToHDC(HWND window, QPainter* painter, int width, int height);

// Postcode locator (40-44)
MAPVIEW_EXPORT BOOL InitPCDLocator(HWND owner);
MAPVIEW_EXPORT BOOL QuitPCDLocator();
MAPVIEW_EXPORT BOOL NajdiPCD(const char* postcode);
MAPVIEW_EXPORT BOOL FindOnePostcode(HWND owner, const char* postcode, std::int32_t* x, std::int32_t* y);
MAPVIEW_EXPORT BOOL FindPostcode(const char* postcode, std::int32_t* x, std::int32_t* y);

// Settings sheet and colours (45-53)
MAPVIEW_EXPORT BOOL GetMapPropWin(HWND window, void* page, int which);
MAPVIEW_EXPORT vx::win::LRESULT SetupSystemProc(HWND dialog, vx::win::UINT message, vx::win::WPARAM wParam,
                                                vx::win::LPARAM lParam);
MAPVIEW_EXPORT vx::win::LRESULT SetupCoordProc(HWND dialog, vx::win::UINT message, vx::win::WPARAM wParam,
                                               vx::win::LPARAM lParam);
MAPVIEW_EXPORT vx::win::LRESULT SetupActivProc(HWND dialog, vx::win::UINT message, vx::win::WPARAM wParam,
                                               vx::win::LPARAM lParam);
MAPVIEW_EXPORT BOOL GetMapPropCtl(HWND dialog, int item, void* page, int which);
MAPVIEW_EXPORT BOOL MapPropertyWin(HWND window, std::uint32_t pages);
MAPVIEW_EXPORT BOOL MapPropertyCtl(HWND dialog, int item, std::uint32_t pages);
MAPVIEW_EXPORT BOOL SendActive(HWND window, BOOL redraw, void* request);
MAPVIEW_EXPORT BOOL RestoreColor(HWND window, vx::win::UINT message, HWND other);

// View (54-56)
MAPVIEW_EXPORT BOOL CalcMapCoord(HWND window, POINT* points, int count, int direction);
MAPVIEW_EXPORT int SetMapWindow(HWND window, std::uint32_t modeAndFlags, std::int32_t x, std::int32_t y,
                                std::int32_t zoom);
MAPVIEW_EXPORT BOOL FitMapWindow(HWND window, const RECT* rectangle);

// User objects (57-64)
MAPVIEW_EXPORT BOOL UsrAddObject(HWND window, std::uint16_t code, std::int32_t x, std::int32_t y,
                                 const char* label, const char* iconFile);
MAPVIEW_EXPORT BOOL UsrUpdateObject(HWND window, std::uint16_t code, std::int32_t x, std::int32_t y,
                                    const char* label, const char* iconFile, std::uint16_t state,
                                    std::uint32_t flags);
MAPVIEW_EXPORT BOOL UsrDeleteObject(HWND window, std::uint16_t code);
MAPVIEW_EXPORT BOOL UsrDeleteAllObjects(HWND window);
MAPVIEW_EXPORT BOOL UsrEnsureVisible(HWND window, std::uint16_t code);
MAPVIEW_EXPORT BOOL UsrDrawLabels(HWND window, BOOL draw, BOOL redraw);
MAPVIEW_EXPORT BOOL UsrAllObjectsStatus(HWND window, std::uint16_t state, BOOL redraw);
MAPVIEW_EXPORT BOOL UsrGetObjectPos(HWND window, std::uint16_t code, char* xText, char* yText);

// Area entry (65)
MAPVIEW_EXPORT vx::win::LRESULT StartSelectArea(HWND window);

} // extern "C"

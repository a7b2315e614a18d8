#pragma once
// The frame of a map window: its children around the drawing surface (tool bar, status bar,
// scroll and zoom bars, rulers and scale bar), their layout, and what they show.
//
// A host places a map window on a widget of its own: createWindow("MapControlWindow", parent,
// widget, 0, {id, style}). The frame puts its children on that widget, keeps them laid out on
// every resize and show, and changes them when the style changes, either through MapSetStyle or
// by setting the widget's dynamic property "MapStyle" (a number of the style bits below). Without
// a widget the window has no visible children; the drawing surface then has the size of the
// window properties "WID" and "HEI".
//
// Children, with their control ids and object names (the name ends in the id):
//   100 "MapPaintWindow100"  drawing surface           106 "MapScaleWindow106" horizontal ruler
//   101 "StatusBar101"       status bar with size grip 107 "MapScaleWindow107" vertical ruler
//   102 "ScrollBar102"       horizontal scroll bar     108 "MapScaleWindow108" scale bar
//   103 "ScrollBar103"       vertical scroll bar       109 "Static109"         corner between rulers
//   104 "TrackBar104"        zoom bar (0..100, page 10) 110 "ToolBar110"       tool bar
//   105 "Static105"          corner between scroll bars
// The status parts are "StatusAction", "StatusCoords", "StatusScale", "StatusPicture" and
// "StatusObject"; the tool-bar buttons "ToolButton101" to "ToolButton107".

#include "mapengine/mapview/MapWin.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QImage;
class QPainter;
class QWidget;

// Style bits (the low 16 bits of the map window's style).
inline constexpr std::uint32_t MapStyleAction = 0x01;
inline constexpr std::uint32_t MapStyleObject = 0x02;
inline constexpr std::uint32_t MapStyleCoords = 0x04;
inline constexpr std::uint32_t MapStyleScaleNumber = 0x08;
inline constexpr std::uint32_t MapStyleScalePicture = 0x10;
inline constexpr std::uint32_t MapStyleScroll = 0x20;
inline constexpr std::uint32_t MapStyleRulers = 0x40;
inline constexpr std::uint32_t MapStyleStatus = 0x80;
inline constexpr std::uint32_t MapStyleToolBar = 0x100;
inline constexpr std::uint32_t MapStyleAreaButton = 0x200; // read when the tool bar is made

// Control ids of the children.
inline constexpr int MapIdPaint = 100;
inline constexpr int MapIdStatus = 101;
inline constexpr int MapIdHScroll = 102;
inline constexpr int MapIdVScroll = 103;
inline constexpr int MapIdZoomBar = 104;
inline constexpr int MapIdScrollCorner = 105;
inline constexpr int MapIdHRuler = 106;
inline constexpr int MapIdVRuler = 107;
inline constexpr int MapIdScaleBar = 108;
inline constexpr int MapIdRulerCorner = 109;
inline constexpr int MapIdToolBar = 110;

// Fixed sizes of the layout.
inline constexpr int MapToolBarHeight = 31;
inline constexpr int MapRulerSize = 17;
inline constexpr int MapScaleBarWidth = 60;
inline constexpr int MapStatusHeight = 20;
inline constexpr int MapMinimumSize = 140;

// The object name of child `id`.
MAPVIEW_EXPORT QString MapChildName(int id);

// Where the children go in a client rectangle of `client`: entry id - 100; an empty rectangle for
// a child that the style hides. scrollExtent is the system's scroll-bar width (at least 14 is
// used), statusHeight the status bar's own height.
struct MapFrameLayout {
    std::array<QRect, 11> Child;
    QRect& operator[](int id) { return Child[std::size_t(id - MapIdPaint)]; }
    const QRect& operator[](int id) const { return Child[std::size_t(id - MapIdPaint)]; }
};
MAPVIEW_EXPORT MapFrameLayout MapComputeLayout(std::uint32_t style, const QSize& client, int scrollExtent,
                                               int statusHeight = MapStatusHeight);
// min(MulDiv(2, width, 5), 124)
MAPVIEW_EXPORT int MapZoomBarWidth(int width);
// max(the style's scroll-bar extent, 14)
MAPVIEW_EXPORT int MapScrollExtent();

// Status parts, left to right.
enum class MapPart { Action, Coords, ScaleNumber, ScalePicture, Object };
struct MapStatusPart {
    MapPart Part;
    int Left, Right; // pixels in the status bar
};
// The present parts for the style and client width, after dropping; empty: simple mode.
MAPVIEW_EXPORT std::vector<MapStatusPart> MapStatusParts(std::uint32_t style, int width);

// Ruler interval for m metres per pixel (base 6); the graphic scale bar's with base 5.4. At least
// one metre; 0 for m <= 0.
MAPVIEW_EXPORT double MapScaleInterval(double metresPerPixel, double base = 6);
// 10^floor(log10(interval))
MAPVIEW_EXPORT double MapLabelUnit(double interval);
// "%d m", "%d km" or "%d Mm" of a label unit.
MAPVIEW_EXPORT QString MapUnitText(double unit);
// The scale number rounded to two significant digits.
MAPVIEW_EXPORT std::int64_t MapScaleNumber(double unitsPerPixel, double metresPerUnit,
                                           double screenMillimetresPerPixel);
// Screen millimetres per pixel: the primary screen's horizontal size over its resolution, or the
// value set here (0 goes back to the screen).
MAPVIEW_EXPORT void SetMapScreenMillimetres(double millimetresPerPixel);
MAPVIEW_EXPORT double MapScreenMillimetres();
// "1 : %d" for the window's current view; empty without an atlas.
MAPVIEW_EXPORT QString MapScaleText(const MapWin& win);

// The graphic scale bar for the window's view, drawn over `box` of the painter on `background`.
MAPVIEW_EXPORT void MapPaintScalePicture(const MapWin& win, QPainter& painter, const QRect& box,
                                         const QColor& background);

// The record of a ruler or the scale bar ("MapScaleWindow"), fields in order.
struct MapRuler {
    std::int32_t Start = 0;  // metres at the start of the view
    std::int32_t Origin = 0; // metres
    double MetresPerPixel = 0;
    std::int32_t SavedOrigin = 0;
    QImage* Face = nullptr;
};
// lParam of message 1025 to a ruler; wParam bit 1: start, 2: origin, 4: metres per pixel.
struct MapRulerValues {
    std::int32_t Start;
    std::int32_t Origin;
    double MetresPerPixel;
};
inline constexpr vx::win::UINT WM_RULERSET = vx::win::WM_USER + 1;
// The ruler record of a "MapScaleWindow", or null.
MAPVIEW_EXPORT MapRuler* MapRulerOf(HWND ruler);
// Paints a ruler's face (style 1 scale bar, 2 horizontal, 3 vertical) of the given size.
MAPVIEW_EXPORT void MapPaintRuler(const MapRuler& ruler, int style, QPainter& painter, const QSize& size);

// Pictures drawn for the frame: "RSCROLL", "RSCALE", "POINT", "ACTMAP", "ACTCALC", "ACTPAINT",
// "CUTPATTERN", "SET_ZERO" and "TOOLBAR" (the tool-bar strip, 19 × 19 pixels an image).
MAPVIEW_EXPORT const QImage& MapPicture(const char* name);

// The window's life: children made at creation (false: the window fails), freed at destruction.
bool MapCreateFrame(MapWin& win);
void MapDestroyFrame(MapWin& win);
// Procedure of the "MapScaleWindow" and "MapPaintWindow" classes.
vx::win::LRESULT MapChildProcedure(HWND window, vx::win::UINT message, vx::win::WPARAM wParam,
                                   vx::win::LPARAM lParam);

// Lays the children out again (done on resize, show and style change).
MAPVIEW_EXPORT void MapLayoutFrame(MapWin& win);
// Sets the style bits and lays the frame out for them.
MAPVIEW_EXPORT void MapSetStyle(HWND window, std::uint32_t style);
// The status part's text ("" when absent), for the host's tests and tools.
MAPVIEW_EXPORT QString MapStatusText(const MapWin& win, MapPart part);
// The action picture: 0 idle, 1 reading the view, 2 painting.
void MapFrameAction(MapWin& win, int action);
// Status coordinates and object part for the mouse at the client point of the surface.
MAPVIEW_EXPORT void MapFrameMouseAt(MapWin& win, POINT client);
// Both rulers' origins to the map point (map units); save: keep the old ones for a restore.
void MapSetRulerOrigins(MapWin& win, POINT map);
void MapSaveRulerOrigins(MapWin& win);
void MapRestoreRulerOrigins(MapWin& win);
// The child widget of the frame with that id, or null.
MAPVIEW_EXPORT QWidget* MapChildWidget(const MapWin& win, int id);

#pragma once
// The zoom model of a map window: the whole-map factor, spans and half extents of a view.

#include "mapengine/mapview/MapViewExport.h"

#include <cstdint>

struct MapWin;
struct RECT;

// (number × numerator) / denominator with a 64-bit product, rounded half away from zero; -1 for
// a denominator of 0 or a result beyond 32 bits.
MAPVIEW_EXPORT std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

// The units that the whole atlas needs per pixel on the surface (1 for an empty extent or
// surface).
MAPVIEW_EXPORT double WholeMapFactor(std::int32_t extentWidth, std::int32_t extentHeight, int surfaceWidth,
                                     int surfaceHeight);
// The map units shown by `pixels` pixels at the zoom.
MAPVIEW_EXPORT std::int32_t ZoomSpan(double factor, std::int32_t zoom, std::int32_t pixels);

// The model of one window at a zoom.
struct MapZoomModel {
    double F = 1;
    std::int32_t S = 0; // ZoomSpan(F, zoom, 840)
    std::int32_t HW = 0, HH = 0;
    int Width = 0, Height = 0; // surface
};
MAPVIEW_EXPORT MapZoomModel MapZoomAt(const MapWin& win, std::int32_t zoom);
// The view rectangle (centre ± half extents) of the window's current view.
MAPVIEW_EXPORT RECT MapViewRect(const MapWin& win);

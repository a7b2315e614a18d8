#pragma once
// Raster pyramid layers (.pad files): the level that suits the zoom, read only where it is
// visible, drawn under the vector objects.
//
// File: level count L (u32), a 40-byte bitmap information header, 256 colours (blue, green, red,
// 0), L level entries (pixel offset, width, height; u32 each); a level is height rows of width
// palette indices, the bottom row first.

#include "mapengine/mapview/MapWin.h"

#include <QRect>

#include <cstdint>

class QPainter;
struct GfRct;

inline constexpr int MapRasterHead = 4 + 40 + 1024;

// The level for the span S = S(z, 840) of a file with `levels` levels: the smallest i with
// 840 × 2^(i+1) >= S, at most levels - 1; -1 for a file with no level.
MAPVIEW_EXPORT int MapRasterLevel(std::int64_t span, std::uint32_t levels);
// The bytes of a buffer row for a window `width` pixels wide: rounded up to a multiple of 4.
MAPVIEW_EXPORT int MapRasterStride(int width);
// The source window of a level (LW × LH) for the raster's rectangle and the visible part of it;
// empty when nothing is to be read.
MAPVIEW_EXPORT QRect MapRasterSource(const QRect& raster, const QRect& visible, int levelWidth,
                                     int levelHeight);

// What the last raster paint read (for tests and tools).
struct MapRasterStats {
    int Level = -1;
    int Stride = 0;
    int Rows = 0;
    std::uint64_t Bytes = 0; // pixel bytes read
    int Drawn = 0;           // rasters drawn since the reset
    int Refused = 0;         // files refused as damaged since the reset
};
MAPVIEW_EXPORT MapRasterStats& MapRasterCounters();

// Paints one rectangle entry of sub-kind 0x300 (client pixels) of the window's view.
MAPVIEW_EXPORT void MapPaintRaster(MapWin& win, QPainter& painter, const GfRct& raster);
// Paints the raster file's level into `target` (client pixels) with `client` as the drawing
// surface; false when nothing was drawn.
MAPVIEW_EXPORT bool MapPaintRasterFile(const QString& path, std::int64_t span, QPainter& painter,
                                       const QRect& target, const QRect& client);

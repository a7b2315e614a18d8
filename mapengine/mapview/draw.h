#pragma once
// The drawing engine of a map window: reading the view into the feature set, styles, painting
// and hit testing.

#include "mapengine/lxuseful/CGrgFile.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/active.h"
#include "mapengine/mapview/grfcache.h"

#include <QFont>
#include <QPen>

#include <cstdint>
#include <optional>

class QPainter;

// What a window keeps between views: the open group file, decoded records, its active arrays and
// I/O counts.
struct MapEngine {
    CGrgFile Group;
    QString GroupPath;
    MapActiveArrays Active;
    MapGrfCache Records;                 // decoded records of earlier views
    int Opens = 0, Seeks = 0, Reads = 0; // group-file opens, member seeks, file reads
};
MAPVIEW_EXPORT MapEngine& MapEngineOf(MapWin& win);
void MapFreeEngine(MapWin& win);

// Size factor f(p) of a scale parameter byte at the factor and zoom.
MAPVIEW_EXPORT double MapSizeFactor(double factor, std::int32_t zoom, std::uint8_t p);
// The pens of a line of own style: width w, casing c, inner and outer colour.
struct MapLinePens {
    QPen Outer;
    std::optional<QPen> Inner;
};
MAPVIEW_EXPORT MapLinePens MapOwnLinePens(int w, int c, const QColor& inner, const QColor& outer,
                                          int pattern);
MAPVIEW_EXPORT MapLinePens MapActiveLinePens(int w, const QColor& colour, const QColor& border);
MAPVIEW_EXPORT Qt::PenStyle MapPenPattern(std::uint32_t pattern);
MAPVIEW_EXPORT Qt::BrushStyle MapFillPattern(std::uint32_t pattern);
// The font of a 60-byte font record at the scaled size in points (bounded to 8..240): pixel size
// MulDiv(size, 90, 72).
MAPVIEW_EXPORT QFont MapFontOf(const std::uint8_t* record, int points);
MAPVIEW_EXPORT int MapFontPoints(double f, int nominal);
// The rotation of a text angle byte in degrees, counter-clockwise (90: horizontal).
MAPVIEW_EXPORT double MapTextRotation(int angleByte);

// Clips a polyline (closed: an area) to the rectangle; the result replaces the vertices and may
// be empty.
MAPVIEW_EXPORT void MapClipPolyline(std::vector<POINT>& vertices, bool closed, const RECT& clip);

// Reads, transforms, clips and orders the objects of the view (SetMapWindow 0x20000).
MAPVIEW_EXPORT void MapReadView(MapWin& win);
// Paints the window's view into the painter (width × height pixels).
MAPVIEW_EXPORT void MapPaint(MapWin& win, QPainter& painter, int width, int height);
// Objects under the client point: the first hit or all of them into win.Gf.Hit / HitNum. True
// when a hit has a code other than 0.
MAPVIEW_EXPORT bool MapHitTest(MapWin& win, POINT point, bool all);

// Hooks of the raster layers and the user-object overlay (null: none).
using MapRasterPainter = void (*)(MapWin& win, QPainter& painter, const GfRct& raster);
using MapOverlayPainter = void (*)(MapWin& win, QPainter& painter);
MAPVIEW_EXPORT void SetMapRasterPainter(MapRasterPainter painter);
MAPVIEW_EXPORT void SetMapOverlayPainter(MapOverlayPainter painter);

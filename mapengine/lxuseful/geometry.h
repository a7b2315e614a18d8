#pragma once
// Plane geometry on internal map coordinates (signed 32-bit): polyline lengths, hit tests on
// lines and areas, segment intersection, rectangles, and the box of a text. A polygon is closed
// implicitly; rectangle edges belong to the rectangle. No coordinate of the 32-bit range overflows.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LxUsefulExport.h"

#include <cstdint>

#pragma pack(push, 1)
struct Intersect2LData {
    double T1;         // along the first segment: 0 at its start, 1 at its end
    double T2;         // the same along the second
    double Det;        // 0 for parallel segments
    std::int32_t X, Y; // the crossing point, rounded half up
};
#pragma pack(pop)

extern "C" {

// Mode 1 total length, 2 mean segment length, 3 longest segment, 4 the largest max(|dx|, |dy|);
// other modes and fewer than 2 points give 0.
LXUSEFUL_EXPORT double VectLength(const POINT* points, std::uint32_t count, std::uint16_t mode);
// 0 when the point is farther than half the width from every segment (with `closed` also the
// closing one), otherwise the 1-based number of the first segment that holds it (count - 1 for
// the closing segment). A negative width counts as 0.
LXUSEFUL_EXPORT std::uint32_t PtInLine(const POINT* points, std::uint32_t count, POINT point,
                                       std::int32_t width, int closed);
// 1 when the point lies inside the polygon or within the width of its rim.
LXUSEFUL_EXPORT int PtInArea(const POINT* points, std::uint32_t count, POINT point, std::int32_t width);
// segments: x1, y1, x2, y2 of the first, then of the second. 1 when they meet; the record, when
// given, receives the parameters of the crossing (cleared for parallel segments).
LXUSEFUL_EXPORT int Intersect2L(const std::int32_t* segments, Intersect2LData* data);
// 1 when b overlaps a, touching included.
LXUSEFUL_EXPORT int RectInRect(const RECT* a, const RECT* b);
// 1 when the point lies in the rectangle, edges included.
LXUSEFUL_EXPORT int PoinInRect(const RECT* rect, POINT point);
// The corners of the text's box: the reference point, then along the text, opposite, across.
LXUSEFUL_EXPORT void TextPolygon(const GfTxt* text, POINT* corners);
// Moves the reference point from the box position named by the anchor (0 or above 8 the centre,
// 1 to 4 the corners, 5 to 8 the middles of the sides) to the first corner.
LXUSEFUL_EXPORT void MoveTextPlace(GfTxt* text, int anchor);

} // extern "C"

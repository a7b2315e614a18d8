#pragma once
// The graphic-feature set: the graphic objects of map layers in memory (points, rectangles,
// polylines, texts) with one pool of polyline coordinates and one of labels, shared by the
// utility library and the map window, which both reach its fields directly. Records are
// byte-packed in field order; the arrays are C heap blocks (lxalloc.h) that growth may move.

#include "mapengine/lxuseful/LxUsefulExport.h"

#include <QString>

#include <cstdint>

#ifndef VX_WIN_POINT_RECT_DEFINED
#define VX_WIN_POINT_RECT_DEFINED
struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
#endif

inline constexpr std::uint32_t GfNoLabel = 0xFFFFFFFFu;
inline constexpr std::int32_t GfMinCoord = -8388608; // coordinates are stored in 24 bits
inline constexpr std::int32_t GfMaxCoord = 8388607;
inline constexpr std::uint32_t GfMaxCode = 0xFFFFFF;
inline constexpr std::uint32_t GfActCount = 64; // the map window's active-object table
inline constexpr std::uint32_t GfActSize = 114;
inline constexpr std::uint32_t GfLabelChars = 256; // a label's characters at most

#pragma pack(push, 1)

// The head of every element.
struct GfHead {
    std::uint16_t Type;    // object type code (objtypes.h)
    std::uint32_t Code;    // the object's code (24 bits in files)
    std::uint16_t State;   // display state, set by the map window
    std::uint16_t Layer;   // LdS index in the map window's layer structure
    std::uint16_t ObjType; // Obj index in that layer structure
};

struct GfPnt {
    GfHead Head;
    std::int32_t X, Y;
};

struct GfRct {
    GfHead Head;
    std::int32_t X1, Y1, X2, Y2; // X1/Y1 the lower values
    std::uint32_t Label;         // offset into the label pool, GfNoLabel none
};

struct GfVec {
    GfHead Head;
    std::uint32_t Label;
    std::uint32_t First; // first coordinate in the coordinate pool
    std::uint32_t Count; // coordinates
    std::int32_t MinX, MinY, MaxX, MaxY;
};

struct GfTxt {
    GfHead Head;
    std::uint16_t Width, Height; // the drawn text's box in map units, set when it is measured
    std::int32_t X, Y;           // the reference point
    std::int16_t Angle;          // degrees; 90 runs along +x
    std::uint32_t Label;         // a text always has one
};

// An entry of the map window's hit list.
struct GfHit {
    std::uint16_t Layer;
    std::uint16_t ObjType;
    std::uint32_t Code;
};

// An entry of the active-object table; the map window declares it.
struct GfAct;

struct GFs {
    GfPnt* Pnt;
    GfRct* Rct;
    GfVec* Vec;
    GfTxt* Txt;
    POINT* VecFld; // coordinate pool
    char* TxtFld;  // label pool: zero-terminated strings, back to back
    std::uint32_t PntNum, RctNum, VecNum, TxtNum;
    std::uint32_t VecFldNum; // coordinate pairs in use
    std::uint32_t TxtFldNum; // label bytes in use
    std::uint32_t PntMax, RctMax, VecMax, TxtMax;
    std::uint32_t VecFldMax;
    std::uint32_t TxtFldMax;
    // The map window's view.
    std::int32_t Zoom; // per mille, -1 not yet set
    std::int32_t CenterX, CenterY;
    std::int32_t PrevZoom, PrevCenterX, PrevCenterY;
    std::int32_t HitNum; // at most 8,388,607
    GfHit* Hit;
    std::uint16_t ActNum;
    GfAct* Act; // GfActCount entries of GfActSize bytes
    // Extent of all objects added.
    std::int32_t MinX, MinY, MaxX, MaxY;
    std::uint32_t LineLimit; // a line of this many vertices stores its box in .grf
    std::uint32_t AreaLimit; // the same for areas
    std::uint32_t StepLimit; // mean segment length up to which .grf uses byte steps
};

#pragma pack(pop)

static_assert(sizeof(GfHead) == 12 && sizeof(GfPnt) == 20 && sizeof(GfRct) == 32);
static_assert(sizeof(GfVec) == 40 && sizeof(GfTxt) == 30 && sizeof(GfHit) == 8);

inline constexpr std::uint32_t GfStep = 256;      // elements, for points, rectangles, polylines, texts
inline constexpr std::uint32_t GfFldStep = 16384; // coordinate pairs or label bytes
inline constexpr std::uint32_t GfLineLimit = 30;
inline constexpr std::uint32_t GfAreaLimit = 40;
inline constexpr std::uint32_t GfStepLimit = 250;

extern "C" {

// Zeroes the record and allocates every block (256 elements, 16,384 coordinate pairs and label
// bytes, an 8-byte hit list, the zeroed active table); 1 when every allocation succeeded.
LXUSEFUL_EXPORT int AllocGFs(GFs* set);
// Frees every block (pointers null, counts and capacities 0); a null set or block counts as freed.
LXUSEFUL_EXPORT int FreeGFs(GFs* set);
// Counts 0, thresholds and empty extent restored; with `shrink` the six arrays go back to their
// first sizes. The view fields, hit list and active table stay. 1 unless a reallocation failed.
LXUSEFUL_EXPORT int InitGFs(GFs* set, int shrink);

// Room for n more elements. A status of 0 on entry does nothing and gives 0; a failed growth
// keeps the block and sets the status to 0. The result is the status.
LXUSEFUL_EXPORT int SpaceGfPnt(GFs* set, std::uint32_t n, int* status);
LXUSEFUL_EXPORT int SpaceGfRct(GFs* set, std::uint32_t n, int* status);
LXUSEFUL_EXPORT int SpaceGfVec(GFs* set, std::uint32_t n, int* status);
LXUSEFUL_EXPORT int SpaceGfTxt(GFs* set, std::uint32_t n, int* status);
LXUSEFUL_EXPORT int SpaceGfVecFld(GFs* set, std::uint32_t n, int* status);
LXUSEFUL_EXPORT int SpaceGfTxtFld(GFs* set, std::uint32_t n, int* status);

// Copies the objects, pools, view, extent and thresholds of the source; the destination's hit
// list and active table stay. 0 for a null side; 0 when a copy failed (that array is left empty).
LXUSEFUL_EXPORT int CopyGfStr(GFs* destination, const GFs* source);
// Grows or shrinks the block to `size` bytes and copies `size` bytes of the source into it;
// size 0 does nothing and gives 1; 0 when the reallocation fails (the block stays).
LXUSEFUL_EXPORT int ReallocCopy(void** block, std::uint32_t size, const void* source);

} // extern "C"

// Adds a point, rectangle or polyline box to the set's extent.
inline void GfWiden(GFs& set, std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
{
    if (minX < set.MinX)
        set.MinX = minX;
    if (minY < set.MinY)
        set.MinY = minY;
    if (maxX > set.MaxX)
        set.MaxX = maxX;
    if (maxY > set.MaxY)
        set.MaxY = maxY;
}

// The label at the offset as text (Windows-1250), at most 256 characters; empty for none.
LXUSEFUL_EXPORT QString GfLabelText(const GFs& set, std::uint32_t offset);

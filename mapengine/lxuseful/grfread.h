#pragma once
// Reading graphic files (.grf): a u16 format 1, a u32 count of code blocks, then the blocks,
// each a u16 record count (0: a type marker with the u16 type of the following records), a u24
// code and the records in the layout of the current type's class. Numbers are little-endian,
// coordinates 3-byte signed. A graphic file is outside input: nothing is read beyond its end.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LxUsefulExport.h"

#include <cstddef>
#include <cstdint>

enum GrfResult : int {
    GrfOk = 0,
    GrfNotGraphic = 1, // no head, a format other than 1 or a block count above 2^24 - 1: nothing read
    GrfDamaged = 2,    // a record of a type of no class
    GrfShort = 3,      // a record, step list or label runs past the end of the data
    GrfNoMemory = 4,   // the feature set could not grow
    GrfStopped = 5,    // the visitor ended the walk
};

// A polyline record: its steps stay in the data until decoded.
struct GrfPolyline {
    std::uint8_t Mode; // 1 byte steps, 2 word steps, + 4 a box follows
    RECT Box;          // only with the mode flag 4
    std::uint32_t Steps;
    POINT First;
    const std::uint8_t* StepData;
};

struct GrfRecord {
    std::uint16_t Type;
    std::uint32_t Code;
    std::size_t Offset; // of the record in the data
    POINT Point;        // points and texts
    RECT Rect;          // rectangles: x1, y1, x2, y2 as stored
    std::uint8_t Angle; // texts
    GrfPolyline Line;   // lines and areas
    bool HasLabel;
    const char* Label; // Windows-1250, LabelLength bytes before its zero
    std::size_t LabelLength;
};

// The walk's events; every method does nothing by default.
class LXUSEFUL_EXPORT GrfVisitor {
public:
    virtual ~GrfVisitor();
    virtual void Head(std::uint16_t format, std::uint32_t blocks) {}
    virtual void Marker(std::uint16_t type, std::size_t offset) {}
    // False skips the block's records (they are still walked over).
    virtual bool Block(std::uint16_t type, std::uint32_t code, std::uint16_t records, std::size_t offset)
    {
        return true;
    }
    // False ends the walk.
    virtual bool Record(const GrfRecord& record) { return true; }
};

// Walks the graphic file image; the visitor sees what was read up to a failure.
LXUSEFUL_EXPORT GrfResult ParseGrf(const std::uint8_t* data, std::size_t size, GrfVisitor& visitor);

// The polyline's Steps + 1 vertices. Sums wrap in 32 bits, so a damaged file gives wrong places
// but no fault. `box`, when given, receives their bounding box.
LXUSEFUL_EXPORT void GrfDecodeSteps(const GrfPolyline& line, POINT* vertices, RECT* box);

// What the reading into a feature set keeps; every method keeps everything by default.
class LXUSEFUL_EXPORT GrfFilter {
public:
    virtual ~GrfFilter();
    // Whether the block's records are read; `head` comes with the type and code and may get the
    // state, layer and object type that its elements carry.
    virtual bool TakeBlock(GfHead& head) { return true; }
    // Objects that do not meet the rectangle are left out; null keeps all.
    virtual const RECT* SearchRect() const { return nullptr; }
    // Whether lines and areas keep their labels.
    virtual bool TakeVecLabels() const { return true; }
};

// Appends the objects of the image to the set (a label keeps at most 256 characters) and widens
// its extent. The objects read before a failure stay.
LXUSEFUL_EXPORT GrfResult ReadGrfToGFs(GFs* set, const std::uint8_t* data, std::size_t size,
                                       GrfFilter* filter = nullptr);

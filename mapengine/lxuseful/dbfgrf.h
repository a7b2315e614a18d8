#pragma once
// Graphic files from attribute tables: every record of a dBase table that describes an object
// (type, code, position, rectangle, steps of a line or area, text and label in columns of agreed
// names) becomes one object of a .grf file.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LxUsefulExport.h"
#include "platform/codebase/CodeBase.h"

#include <cstdint>

inline constexpr std::uint16_t DbfNoObject = 0xFFFF;
inline constexpr int DbfColumns = 10;

#pragma pack(push, 1)

// The column mapping: ten names (ID, KOD, X, Y, XMIN, YMIN, XMAX, YMAX, PAR1, PART), an empty
// name for a column that is absent, the type used without a type column and the displacement
// added to every coordinate.
struct DbfFieldMap {
    char Names[DbfColumns][10];
    std::uint16_t DefType;
    std::int32_t XOffset;
    std::int32_t YOffset;
};

#pragma pack(pop)

static_assert(sizeof(DbfFieldMap) == 110);

// The reading context of ReadDbfData.
struct DbfDataStr {
    vx::codebase::Table* Table;
    char** Buf;             // the record buffer (a C heap block) ...
    std::uint32_t* BufSize; // ... and its capacity
    GFs* Set;
    vx::codebase::Field* Fields[DbfColumns];
    std::uint16_t DefType;
};

// Progress of GrfFromDbf: Step gets the percentage done (0 to 100); the caller's events are
// processed after every change.
struct DbfProgress {
    void (*Step)(void* context, int percent);
    void* Context;
};

extern "C" {

// Builds the graphic file from every record of the open table whose (X, Y) lies in the filter
// rectangle (left <= x < right, top <= y < bottom; null: everything). The file is written as a
// temporary file in the target's folder; only when it is complete does the old file become the
// backup ("<name>.bak") and the new one take its place. 1 when the new file is in place; 0 on
// any failure, the old file then untouched.
LXUSEFUL_EXPORT int GrfFromDbf(vx::codebase::Table* table, const char* path, const DbfFieldMap* map,
                               const RECT* filter, const DbfProgress* progress, const char* typeColumn);
// The current record as one object appended to the set: its class number (1 point, 2 rectangle,
// 3 polyline, 4 text) or 0xFFFF when the record yields none.
LXUSEFUL_EXPORT std::uint16_t ReadDbfData(DbfDataStr* context);
// Looks the mapping's columns up (null mapping: the default names, default type 0); absent
// columns get null and leave the engine's error state clear.
LXUSEFUL_EXPORT void InitFields(DbfDataStr* context, const DbfFieldMap* map);

} // extern "C"

// The default mapping, and the map window's text mapping for a text column.
LXUSEFUL_EXPORT DbfFieldMap DbfDefaultMap();
LXUSEFUL_EXPORT DbfFieldMap DbfTextMap(const char* textColumn);

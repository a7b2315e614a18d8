#pragma once
// Writing graphic files (.grf) from the elements of a graphic-feature set: objects of one type
// and code join one code block (at most 65,535 records), a type marker precedes every change of
// type, polylines are stored as byte or word steps from vertex to vertex.
//
// Calling order: InitWriteStr; per object WriteGrfObject with its type and code, then
// WriteGrfData with its element index and that result or-ed with its class number, then
// WriteGrfNumber; finally QuitWriteStr. The writer stops at the first failed buffer growth or
// file write: every later call does nothing, and QuitWriteStr gives 0 and leaves the file empty,
// so a file with records left out never reads as valid. Objects whose code or coordinates do not
// fit 24 bits are left out and counted.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/LxUsefulExport.h"

#include <cstdint>
#include <cstdio>

inline constexpr std::uint32_t GrfNoCode = 0xFFFFFFFFu;
inline constexpr std::uint32_t GrfNewBlock = 256; // WriteGrfObject: the object opens a code block
inline constexpr std::uint32_t GrfBufferStep = 16384;

struct WriteStr {
    std::FILE* File;        // null when not open
    char** Buf;             // the caller's encoding buffer (a C heap block) ...
    std::uint32_t* BufSize; // ... and its size in bytes
    GFs* Set;
    std::uint16_t Type;      // of the last marker written
    std::uint32_t Code;      // of the open code block, GrfNoCode none
    std::uint32_t BlockPos;  // file offset of the open block's count word
    std::uint32_t BlockNum;  // code blocks written
    std::uint16_t BlockRec;  // records in the open block
    std::uint32_t Written;   // bytes written: the current file offset
    std::uint32_t Skipped;   // objects left out: a type of no class, a code or coordinate beyond 24 bits
    std::uint8_t Failed;     // a buffer growth or file write failed
    std::uint8_t SkipObject; // the object that WriteGrfObject prepared is left out
};

extern "C" {

// Creates the file (replacing one of that name) and writes the head; 0 when it cannot be created.
LXUSEFUL_EXPORT int InitWriteStr(WriteStr* state, GFs* set, const char* fileName, char** buffer,
                                 std::uint32_t* capacity);
// Prepares the place of one object: 256 when it opens a new code block, else 0.
LXUSEFUL_EXPORT std::uint32_t WriteGrfObject(WriteStr* state, std::uint16_t type, std::uint32_t code);
// Writes the element (flags: class number 1 point, 2 rectangle, 3 polyline, 4 text, or-ed with
// WriteGrfObject's result). 1 when written or rightly left out, 0 after a failure.
LXUSEFUL_EXPORT int WriteGrfData(WriteStr* state, std::uint32_t element, std::uint32_t flags);
// The open block's record count; it is written into the file when the block closes.
LXUSEFUL_EXPORT int WriteGrfNumber(WriteStr* state);
// Writes the block total into the head and closes the file; 0 when the file is not open or the
// writing failed (the file is then left empty).
LXUSEFUL_EXPORT int QuitWriteStr(WriteStr* state);
// Appends the step (dx, dy) to the record built at *used in the buffer as signed bytes (words),
// cut into equal parts of at most 127 (32,767) per component; (0, 0) appends nothing. 0 when the
// buffer cannot grow.
LXUSEFUL_EXPORT int WriteByteSteps(WriteStr* state, std::uint32_t* used, std::int32_t dx, std::int32_t dy);
LXUSEFUL_EXPORT int WriteWordSteps(WriteStr* state, std::uint32_t* used, std::int32_t dx, std::int32_t dy);

} // extern "C"

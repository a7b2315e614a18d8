#pragma once
// The palette test, the bitmap loader and the text and path helpers of the utility library.
// Paths are 8-bit file-system paths with '/' as the separator; there are no drive letters.

#include "mapengine/lxuseful/LxUsefulExport.h"

class QImage;

extern "C" {

// No display of this system is a palette device: 0.
LXUSEFUL_EXPORT int CanBePalette();
// The picture of a Windows bitmap file, owned by the caller (delete it), or null when the file is
// missing, is no bitmap, does not hold what its headers announce or is larger than 2^24 pixels.
LXUSEFUL_EXPORT QImage* BmpLoadFile(const char* fileName);
// With `add` one '/' is appended unless the path ends with one; without it one trailing '/' is
// removed; an empty path stays empty. The path itself is returned (it must have room for one more
// character when `add` is set).
LXUSEFUL_EXPORT char* BackSlash(char* path, int add);
// The parts of the path selected by the bits 1 drive (always empty here), 2 folder with its final
// '/' (left out when it is exactly "/"), 4 name, 8 extension with its dot, in this order, into
// the destination (the path itself when it is null); the destination is returned.
LXUSEFUL_EXPORT char* FileName(char* destination, const char* path, int parts);
// Strips the text's leading and/or trailing blanks in place; the text is returned.
LXUSEFUL_EXPORT char* SpaceOut(char* text, int leading, int trailing);

} // extern "C"

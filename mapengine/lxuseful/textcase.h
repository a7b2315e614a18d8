#pragma once
// Names of map files and layers (Windows-1250 bytes) compared as the map window compares them:
// ignoring letter case, Czech letters included.

#include <QString>

#include <cstddef>

namespace lxuseful {

// The bytes up to the first zero, at most `size` of them.
QString fieldText(const char* field, std::size_t size);
// Negative, 0, positive.
int compareNoCase(const char* a, std::size_t sizeA, const char* b, std::size_t sizeB);
inline bool equalsNoCase(const char* a, std::size_t sizeA, const char* b, std::size_t sizeB)
{
    return compareNoCase(a, sizeA, b, sizeB) == 0;
}

} // namespace lxuseful

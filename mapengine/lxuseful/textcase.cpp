/*
 * Decodes fixed-size name fields from Windows-1250 to QString, then compares the decoded texts
 * without regard to case.
 */
#include "mapengine/lxuseful/textcase.h"

#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"

#include <cstring>

namespace lxuseful {

QString fieldText(const char* field, std::size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    // A completely filled field has no zero, so its size bounds the text.
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - field) : size;
    return vx::text::fromCp1250(field, qsizetype(length));
}

int compareNoCase(const char* a, std::size_t sizeA, const char* b, std::size_t sizeB)
{
    return vx::text::compareNoCase(fieldText(a, sizeA), fieldText(b, sizeB));
}

} // namespace lxuseful

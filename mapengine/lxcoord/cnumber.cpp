/*
 * Reads and writes numbers through std::from_chars and std::to_chars, so the process locale has no
 * effect. Both scanners work on a local copy of the pointer and store the result and the new
 * position only on success; after a refusal the caller's pointer and value are unchanged.
 */
#include "mapengine/lxcoord/cnumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace lxcoord {

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Skips leading blanks and one sign; true for a minus.
bool skipBlanksAndSign(const char*& q)
{
    while (isBlank(*q))
        ++q;
    if (*q == '+' || *q == '-')
        return *q++ == '-';
    return false;
}
} // namespace

bool scanDouble(const char*& p, double& value)
{
    const char* q = p;
    const bool negative = skipBlanksAndSign(q);
    // from_chars would take a minus of its own, so a second sign such as "+-5" has to be refused
    // here.
    if (*q == '+' || *q == '-')
        return false;
    double v = 0;
    const auto result = std::from_chars(q, q + std::strlen(q), v, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc())
        return false;
    value = negative ? -v : v;
    p = result.ptr;
    return true;
}

bool scanInt(const char*& p, std::int32_t& value)
{
    const char* q = p;
    const bool negative = skipBlanksAndSign(q);
    if (*q < '0' || *q > '9')
        return false;
    long long v = 0;
    while (*q >= '0' && *q <= '9') {
        v = v * 10 + (*q - '0');
        // The limit is one above the largest int32, so that "-2147483648" passes; the check after
        // the sign is applied refuses +2147483648.
        if (v > 2147483648LL)
            return false;
        ++q;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = std::int32_t(v);
    p = q;
    return true;
}

std::int32_t atoiC(const char* text)
{
    std::int32_t v = 0;
    const char* p = text;
    // A number outside 32 bits also gives 0, because scanInt refuses it.
    return scanInt(p, v) ? v : 0;
}

std::string formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return value < 0 ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 digits before the point, so with sign and point there is room for
    // 89 decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace lxcoord

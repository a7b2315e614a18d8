#pragma once
// Values shared by the distribution model: date-times as day counts, restriction codes.

#include <array>

namespace vx::engine {

// A date-time is a count of days from 30.12.1899; its fraction is the time of day.
constexpr double timeOfDay(int hours, int minutes, int seconds = 0)
{
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}
// 1.1.2000 0:00:00
constexpr double Date2000 = 36526.0;

constexpr int MaxCodes = 50;

// Adds a restriction key to an object's codes; at most MaxCodes are kept, further ones ignored.
template <typename T>
bool addRestrictionCode(T& object, int code)
{
    if (object.codecount < 0 || object.codecount >= MaxCodes)
        return false;
    object.codes[object.codecount++] = code;
    return true;
}

} // namespace vx::engine

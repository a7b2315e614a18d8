#pragma once
// Values shared by the distribution model: date-times as day counts, restriction codes.

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>

namespace vx::engine {

// A date-time is a count of days from 30.12.1899; its fraction is the time of day.
constexpr double timeOfDay(int hours, int minutes, int seconds = 0)
{
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}
// 1.1.2000 0:00:00
constexpr double Date2000 = 36526.0;

constexpr std::int64_t SecondsPerDay = 86400;

// Whole seconds of a date-time value (milliseconds rounded, then the fraction of the second
// dropped), days included.
inline std::int64_t wholeSeconds(double value)
{
    return std::int64_t(std::floor(std::round(value * 86400000.0) / 1000.0));
}

// A number of seconds as a time of day: whole days dropped (90000 s is 1:00:00).
inline double timeOfDayFromSeconds(std::int64_t seconds)
{
    return double(((seconds % SecondsPerDay) + SecondsPerDay) % SecondsPerDay) / double(SecondsPerDay);
}

// A number of seconds as a duration: whole days kept (90000 s is 25:00:00).
inline double durationFromSeconds(std::int64_t seconds)
{
    return double(seconds) / double(SecondsPerDay);
}

// The value written as "h:mm:ss" and read back: whole days and fractions of a second dropped.
inline double wholeTimeOfDay(double value)
{
    return timeOfDayFromSeconds(wholeSeconds(value));
}

// "H:mm:ss" of a duration, whole days counted into the hours (25:00:00).
inline QString formatDuration(double value)
{
    std::int64_t s = wholeSeconds(value);
    const bool negative = s < 0;
    if (negative)
        s = -s;
    return QString::asprintf("%s%lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 3600),
                             static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
}

// "H:mm:ss" of the time of day of a value (whole days dropped).
inline QString formatTimeOfDay(double value)
{
    return formatDuration(wholeTimeOfDay(value));
}

constexpr int MaxCodes = 50;

// Adds a restriction key to an object's codes; at most MaxCodes are kept, further ones ignored.
template <typename T> bool addRestrictionCode(T& object, int code)
{
    if (object.codecount < 0 || object.codecount >= MaxCodes)
        return false;
    object.codes[object.codecount++] = code;
    return true;
}

} // namespace vx::engine

/*
 * Turns a town's population into a post weight, dividing by a household ratio read from stored
 * text; the result is a multiple of 50000 unless the int limits cut it.
 */
#include "vexmain/planmap/postweight.h"

#include "vexmain/database/utilities.h"
#include "platform/text/CzechFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::planning {

double HouseholdRatioOf(const std::optional<QString>& Stored)
{
    constexpr double fallback = 3.0;
    if (!Stored || !IsDecimalText(*Stored))
        return fallback;
    bool ok = false;
    const double ratio = vx::text::parseNumber(DotToDecimalComma(*Stored), &ok);
    // A ratio of 0 or below would divide by zero or give negative households.
    return ok && std::isfinite(ratio) && ratio > 0 ? ratio : fallback;
}

int PostWeight(int Population, double Ratio)
{
    const double households = std::trunc(double(Population) * 1000.0 / Ratio);
    const long long w = static_cast<long long>(std::clamp(households, -1e15, 1e15));
    // Population 3000 at ratio 3 gives w 1000000, d 100 and r 0, so d becomes 105 and the weight
    // 1050000; a d of 105 would go on to 110.
    long long d = w / 10000;
    const long long r = d % 10;
    d += r < 5 ? 5 - r : 10 - r;
    const long long weight = d * 10000;
    return static_cast<int>(
        std::clamp<long long>(weight, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace vx::planning

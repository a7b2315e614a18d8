#pragma once
// Post mode counts delivered pieces: a town's population turned into households, as a weight in
// grams (households × 1000) rounded up past the next ten-thousand step.

#include <QString>

#include <optional>

namespace vx::planning {

// The household ratio of a stored text: missing, not a decimal number (point or comma) or not
// above 0 gives 3.
double HouseholdRatioOf(const std::optional<QString>& Stored);

// w := Population × 1000 ÷ Ratio (toward zero); d := w div 10000, r := d mod 10; d + 5 − r when
// r < 5, else d + 10 − r; the weight is d × 10000.
int PostWeight(int Population, double Ratio);

} // namespace vx::planning

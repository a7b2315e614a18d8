#pragma once
// Weight units of goods lines: "g", "kg" and "t" as written (letter case counts); any other
// unit counts as grams.

#include <QString>

class TPolozkaDokladu;

namespace vx::planning {

// Grams in one unit.
double WeightGramsFactor(const QString& unit);
// The whole grams of a total weight read in the from unit (the product taken in single
// precision, as the weight is held), expressed in the to unit.
float ConvertWeight(float total, const QString& fromUnit, const QString& toUnit);
// The line's total weight, in its own unit, expressed in the to unit; 0 for no line.
float ItemWeightIn(const TPolozkaDokladu* line, const QString& toUnit);

} // namespace vx::planning

#pragma once
// Units of goods lines. Weights: "g", "kg" and "t" as written (letter case counts); any other
// unit counts as grams. Volumes: "CM3", "DM3" and "M3" in any letter case; any other unit is
// measured by the units table (a chain of units down to cm3), given here as a lookup.

#include <QString>

#include <functional>

class TPolozkaDokladu;
class TPolozkaDokladuList;
class TRoute;

namespace vx::planning {

// Cubic centimetres in one unit of the units table, the unit given as written.
using TUnitVolumeLookup = std::function<double(const QString& Unit)>;

// Grams in one unit.
double WeightGramsFactor(const QString& unit);
// Cubic centimetres in one unit; units other than the three built-in ones go to the lookup
// (none: 1).
double VolumeCm3Factor(const QString& unit, const TUnitVolumeLookup& lookup);
// The whole grams of a total weight read in the from unit (the product taken in single
// precision, as the weight is held), expressed in the to unit.
float ConvertWeight(float total, const QString& fromUnit, const QString& toUnit);
// The line's total weight, in its own unit, expressed in the to unit; 0 for no line.
float ItemWeightIn(const TPolozkaDokladu* line, const QString& toUnit);
// The line's total weight read as being in the from unit, expressed in the to unit; 0 for no
// line.
float ItemWeightConverted(const TPolozkaDokladu* line, const QString& fromUnit, const QString& toUnit);
// The lines' total weight in whole grams and total volume in whole cm3; the whole part is
// taken after each line, a sum within the single precision of the line's value of a whole
// number counting as that number (0.7 dm3 is 700 cm3).
int SumLinesWeight(const TPolozkaDokladuList* lines);
int SumLinesVolume(const TPolozkaDokladuList* lines, const TUnitVolumeLookup& lookup);
// 0:00:00 plus the service time of every stop of the route (a date-time value); 0 for none.
double SumServiceTime(const TRoute* route);

} // namespace vx::planning

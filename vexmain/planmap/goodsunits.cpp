#include "vexmain/planmap/goodsunits.h"

#include "vexmain/engine/TPolozkaDokladu.h"

#include <cmath>

namespace vx::planning {

double WeightGramsFactor(const QString& unit)
{
    if (unit == QLatin1String("kg"))
        return 1000.0;
    if (unit == QLatin1String("t"))
        return 1000000.0;
    return 1.0;
}

float ConvertWeight(float total, const QString& fromUnit, const QString& toUnit)
{
    // In the line's own single precision: 0.0004 t is 400 g.
    const double grams = std::trunc(total * float(WeightGramsFactor(fromUnit)));
    if (toUnit == QLatin1String("kg"))
        return float(grams * 0.001);
    if (toUnit == QLatin1String("t"))
        return float(grams * 0.000001);
    return float(grams);
}

float ItemWeightIn(const TPolozkaDokladu* line, const QString& toUnit)
{
    return line ? ConvertWeight(line->g, line->mj, toUnit) : 0.0f;
}

} // namespace vx::planning

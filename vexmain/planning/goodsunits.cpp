#include "vexmain/planning/goodsunits.h"

#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace vx::planning {

namespace {

// The whole part of the running sum plus a line's product. The line's value is held in single
// precision, so 0.7 dm3 is 0.69999999 dm3: a sum within that precision of a whole number is that
// number (700 cm3); other sums lose their fraction (three lines of 0.6 g give 0 g).
double WholeSum(double sum, double product)
{
    const double value = sum + product;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) <= std::abs(product) * 4 * std::numeric_limits<float>::epsilon())
        return nearest;
    return std::trunc(value);
}

} // namespace

double WeightGramsFactor(const QString& unit)
{
    if (unit == QLatin1String("kg"))
        return 1000.0;
    if (unit == QLatin1String("t"))
        return 1000000.0;
    return 1.0;
}

double VolumeCm3Factor(const QString& unit, const TUnitVolumeLookup& lookup)
{
    const QString upper = unit.toUpper();
    if (upper == QLatin1String("CM3"))
        return 1.0;
    if (upper == QLatin1String("DM3"))
        return 1000.0;
    if (upper == QLatin1String("M3"))
        return 1000000.0;
    return lookup ? lookup(unit) : 1.0;
}

float ConvertWeight(float total, const QString& fromUnit, const QString& toUnit)
{
    // 0.0004 t is 400 g and 0.251 kg is 251 g, whatever their binary fractions.
    const double grams = WholeSum(0, double(total) * WeightGramsFactor(fromUnit));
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

float ItemWeightConverted(const TPolozkaDokladu* line, const QString& fromUnit, const QString& toUnit)
{
    return line ? ConvertWeight(line->g, fromUnit, toUnit) : 0.0f;
}

int SumLinesWeight(const TPolozkaDokladuList* lines)
{
    double sum = 0;
    if (lines)
        for (const TPolozkaDokladu* line : lines->Items())
            if (line)
                sum = WholeSum(sum, double(line->g) * WeightGramsFactor(line->mj));
    return int(sum);
}

int SumLinesVolume(const TPolozkaDokladuList* lines, const TUnitVolumeLookup& lookup)
{
    double sum = 0;
    if (!lines)
        return 0;
    // Each unit of the table is looked up once per sum: the chain walk reads the table anew.
    QHash<QString, double> factors;
    for (const TPolozkaDokladu* line : lines->Items()) {
        if (!line)
            continue;
        auto known = factors.constFind(line->mjo);
        if (known == factors.constEnd())
            known = factors.insert(line->mjo, VolumeCm3Factor(line->mjo, lookup));
        sum = WholeSum(sum, double(line->objemcelkem) * known.value());
    }
    return int(sum);
}

double SumServiceTime(const TRoute* route)
{
    double total = 0;
    if (route && route->stops)
        for (const TRouteStop* stop : route->stops->Items())
            if (stop)
                total += stop->zdrzeni;
    return total;
}

} // namespace vx::planning

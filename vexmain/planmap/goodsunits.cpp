/*
 * Converts weights and volumes of goods lines to a common unit and adds them up. Two factor
 * functions give the grams or cubic centimetres in one unit, and the conversions and sums multiply
 * by them and cut the result to whole numbers. Missing lines, lists or routes count as zero.
 */
#include "vexmain/planmap/goodsunits.h"

#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"

#include <QHash>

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

double VolumeCm3Factor(const QString& unit, const TUnitVolumeLookup& lookup)
{
    // Unlike weight units, volume units match in any letter case. The lookup still receives the
    // unit as written; without a lookup an unknown unit counts as cubic centimetres.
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
    // In the line's own single precision: 0.0004 t is 400 g.
    const double grams = std::trunc(total * float(WeightGramsFactor(fromUnit)));
    // The fraction of a gram is already gone here: 1.5 g expressed in kg is 0.001.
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

// Reads the line's weight in the given unit and ignores the unit stored in the line.
float ItemWeightConverted(const TPolozkaDokladu* line, const QString& fromUnit, const QString& toUnit)
{
    return line ? ConvertWeight(line->g, fromUnit, toUnit) : 0.0f;
}

int SumLinesWeight(const TPolozkaDokladuList* lines)
{
    // Each product in the line's single precision, as the weight is held: 0.0004 t is 400 g.
    double sum = 0;
    // The running sum is cut after each line, so fractions do not build up: two lines of 0.6 g
    // give 0.
    if (lines)
        for (const TPolozkaDokladu* line : lines->Items())
            if (line)
                sum = std::trunc(sum + double(line->g * float(WeightGramsFactor(line->mj))));
    // The total in grams must fit an int, which is about 2,147 tonnes.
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
        // The key is the unit as written, so "m3" and "M3" take two entries with the same factor.
        auto known = factors.constFind(line->mjo);
        if (known == factors.constEnd())
            known = factors.insert(line->mjo, VolumeCm3Factor(line->mjo, lookup));
        sum = std::trunc(sum + double(line->objemcelkem) * known.value());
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

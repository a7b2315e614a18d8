/*
 * Subtracts a value from a number text.
 */
#include "vexmain/masterdata/lookups.h"

#include "platform/text/CzechFormat.h"

QVariant VariantDifference(const QString& number, const QVariant& value)
{
    bool ok = false;
    const double a = vx::text::parseNumber(number, &ok);
    if (!ok)
        return {};
    double b = 0;
    // QVariant's own conversion would refuse a decimal comma, as in "12,5".
    if (value.typeId() == QMetaType::QString) {
        b = vx::text::parseNumber(value.toString(), &ok);
    } else {
        ok = value.isValid() && value.canConvert<double>();
        b = value.toDouble();
    }
    if (!ok)
        return {};
    return QVariant(a - b);
}

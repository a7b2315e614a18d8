#include "vexmain/masterdata/lookups.h"

#include "platform/text/CzechFormat.h"

#include <limits>

int WholeNumberOr0(const QString& text)
{
    // One pass over the characters: every municipality's position is read at every lookup.
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    const bool negative = c != end && *c == QLatin1Char('-');
    if (c != end && (*c == QLatin1Char('-') || *c == QLatin1Char('+')))
        ++c;
    if (c == end)
        return 0;
    qint64 value = 0;
    for (; c != end; ++c) {
        const char16_t digit = static_cast<char16_t>(c->unicode() - u'0');
        if (digit > 9)
            return 0;
        value = value * 10 + digit;
        if (value > (qint64(1) << 31))
            return 0;
    }
    if (negative)
        value = -value;
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value)
                                                                                                : 0;
}

QVariant VariantDifference(const QString& number, const QVariant& value)
{
    bool ok = false;
    const double a = vx::text::parseNumber(number, &ok);
    if (!ok)
        return {};
    double b = 0;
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

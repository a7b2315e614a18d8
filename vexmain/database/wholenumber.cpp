/*
 * Reads a strict whole number, giving 0 for whatever does not fit.
 */
#include "vexmain/database/wholenumber.h"

#include <limits>

int WholeNumberOr0(const QString& text)
{
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    const bool negative = c != end && *c == QLatin1Char('-');
    if (c != end && (*c == QLatin1Char('-') || *c == QLatin1Char('+')))
        ++c;
    if (c == end)
        return 0;
    qint64 value = 0;
    for (; c != end; ++c) {
        // Characters below '0' wrap round to large values, so one comparison refuses both sides.
        const char16_t digit = static_cast<char16_t>(c->unicode() - u'0');
        if (digit > 9)
            return 0;
        value = value * 10 + digit;
        // Stops long texts before value overflows; 2147483648 itself passes because its negative
        // is valid.
        if (value > (qint64(1) << 31))
            return 0;
    }
    if (negative)
        value = -value;
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value)
                                                                                                : 0;
}

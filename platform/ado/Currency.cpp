/*
 * Turns doubles, decimal texts and QVariants into amounts counted in whole ten-thousandths, and
 * such amounts back into text. toCurrency chooses the path by the variant's type: integers are
 * multiplied exactly, floating-point values go through fromDoubleInRange, and texts go to
 * fromText, which works on the digits and turns to floating point only for a form such as 1e3.
 * Those paths refuse a value beyond the range, while fromDouble, also used by the registered
 * converter from double, clamps it. The only shared state is the once-flag that guards the
 * converter registration.
 */
#include "platform/ado/Currency.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace vx::ado {

namespace {

constexpr std::uint64_t MaxMagnitude = std::uint64_t(1) << 63; // of the lowest value

} // namespace

Currency Currency::fromDouble(double value)
{
    // An infinity or a value too large fails here and is clamped by its sign below. NaN has to be
    // tested before that, since NaN < 0 is false and it would become the highest amount.
    if (const std::optional<Currency> c = fromDoubleInRange(value))
        return *c;
    if (std::isnan(value))
        return Currency{};
    return Currency{value < 0 ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max()};
}

std::optional<Currency> Currency::fromDoubleInRange(double value)
{
    // The lower bound is inclusive because -2^63 is a valid 64-bit value, the upper one exclusive
    // because 2^63 is not. llround takes halves away from zero.
    const double scaled = value * Scale;
    // Doubles below 2^63 are at most 2^63 - 1024, so the rounded value fits.
    if (!std::isfinite(scaled) || scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0)
        return std::nullopt;
    return Currency{static_cast<std::int64_t>(std::llround(scaled))};
}

std::optional<Currency> Currency::fromText(const QString& input)
{
    // Point and comma both mean the decimal separator, so "1,234" is 1.234, and a second separator
    // of either kind refuses the text.
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    bool digits = false;
    bool point = false;
    bool roundUp = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, for which c - '0' would be wrong, hence
        // the second test.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        digits = true;
        const unsigned d = c.unicode() - '0';
        if (!point) {
            // Tests before multiplying, so whole never passes 922337203685477. With whole
            // 92233720368547, a next digit 7 passes (limit 92233720368547) and 8 does not (limit
            // 92233720368546).
            if (whole > (MaxMagnitude / Scale - d) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            // The fifth decimal alone decides the rounding and later ones are ignored: "0.00005"
            // gives 0.0001, "0.000049" gives 0. The sign is applied afterwards, so halves go away
            // from zero.
            roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    // Refuses "-" and "." alone, while ".5" and "5." pass.
    if (!digits)
        return std::nullopt;
    // An exponent form (1e3) is left to the floating-point reader.
    if (i < text.size()) {
        bool ok = false;
        QString copy = text;
        copy.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = copy.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return fromDoubleInRange(d);
    }
    // Brings the fraction to four places: "12.5" has fraction 5 with one digit, which becomes
    // 5000, and 12 * 10000 + 5000 is 125000.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    // whole is at most 922337203685477 here, so the sum fits in 64 bits unsigned.
    const std::uint64_t magnitude = whole * Scale + fraction + (roundUp ? 1 : 0);
    if (magnitude > (negative ? MaxMagnitude : MaxMagnitude - 1))
        return std::nullopt;
    if (!negative)
        return Currency{static_cast<std::int64_t>(magnitude)};
    // 2^63 does not fit a signed 64-bit integer, so the lowest value cannot be made by negating a
    // cast.
    return Currency{magnitude == MaxMagnitude ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(magnitude)};
}

QString Currency::toText() const
{
    const bool negative = scaled < 0;
    // Negated as unsigned, because negating the lowest signed value would overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    QString out = QString::number(magnitude / Scale);
    std::uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        // The leading zeros carry the place value: 5 becomes "0005", while 5000 is cut to "5". The
        // cutting stops because fraction is not zero.
        QString f = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        out += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + out : out;
}

void registerCurrencyType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Currency>();
        QMetaType::registerConverter<Currency, double>([](const Currency& c) { return c.toDouble(); });
        // Whole-number conversions round halves away from zero, so 12.5 gives 13. They pass
        // through double, which is not exact for very large amounts.
        QMetaType::registerConverter<Currency, qlonglong>(
            [](const Currency& c) { return static_cast<qlonglong>(std::llround(c.toDouble())); });
        QMetaType::registerConverter<Currency, int>(
            [](const Currency& c) { return static_cast<int>(std::llround(c.toDouble())); });
        QMetaType::registerConverter<Currency, QString>([](const Currency& c) { return c.toText(); });
        QMetaType::registerConverter<double, Currency>(
            [](const double& d) { return Currency::fromDouble(d); });
    });
}

std::optional<Currency> toCurrency(const QVariant& value)
{
    registerCurrencyType();
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    // Checked before falling through, since toLongLong could not hold a value above the signed
    // maximum.
    case QMetaType::ULongLong:
        if (value.toULongLong() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: {
        std::int64_t scaled = 0;
        if (__builtin_mul_overflow(static_cast<std::int64_t>(value.toLongLong()), Currency::Scale, &scaled))
            return std::nullopt;
        return Currency{scaled};
    }
    case QMetaType::Bool:
        // True counts as -1, held as -10000, not as 1.
        return Currency{value.toBool() ? -Currency::Scale : 0};
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDoubleInRange(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Currency::fromText(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace vx::ado

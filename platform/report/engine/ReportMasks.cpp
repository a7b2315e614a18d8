/*
 * Turns field values into printed text under number and date masks. FormatFieldValue sorts the
 * value by kind and the mask by ClassifyMask, and gives no value when the two do not fit. Numbers
 * under a mask first become a Decimal, a row of decimal digits with an exponent, so that rounding
 * and layout work on characters and not on binary fractions. formatNumber then chooses a section
 * of the mask by sign and zero, rounds to its decimals and lets NumberSection place the digits.
 * Dates are written letter run by letter run in FormatDateTimeMask.
 */
#include "platform/report/engine/ReportMasks.h"

#include "platform/ado/Currency.h"

#include <cmath>
#include <cstdint>

namespace vx::report {

namespace {

// These replace the signs of the mask: its point prints as a comma, its comma as a space between
// groups, the slash of a date as a point. 1234.5 under #,##0.00 prints 1 234,50.
constexpr QChar DecimalSeparator = u',';
constexpr QChar GroupSeparator = u' ';
constexpr QChar DateSeparator = u'.';
constexpr QChar TimeSeparator = u':';

// A number as its decimal digits: 0.d1d2d3... x 10^exponent; no digits for zero.
struct Decimal {
    bool negative = false;
    QByteArray digits; // no leading or trailing zeros
    // Where the point stands, counted from the first digit: 123.45 is 12345 with exponent 3, and
    // 0.05 is 5 with exponent -1.
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }

    // Zeros at the end go without a change of the exponent, while each one dropped in front lowers
    // it: 0050 with exponent 2 becomes 5 with exponent 0. A value without digits loses its sign
    // too, so zero has one form and never prints a minus.
    void trim()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        int lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.remove(0, lead);
        exponent -= lead;
        if (digits.isEmpty()) {
            exponent = 0;
            negative = false;
        }
    }

    // The magnitude is the value times 10^decimals: 12345 with 4 decimals has five digits, hence
    // exponent 1, which is 1.2345.
    static Decimal fromUnsigned(std::uint64_t magnitude, bool negative, int decimals)
    {
        Decimal d;
        d.negative = negative;
        d.digits = QByteArray::number(quint64(magnitude));
        d.exponent = int(d.digits.size()) - decimals;
        d.trim();
        return d;
    }

    static Decimal fromInteger(qint64 value)
    {
        // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and a
        // signed negation would overflow.
        const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
        return fromUnsigned(magnitude, value < 0, 0);
    }

    static Decimal fromCurrency(const vx::ado::Currency& value)
    {
        const std::int64_t s = value.scaled;
        const std::uint64_t magnitude = s < 0 ? 0 - std::uint64_t(s) : std::uint64_t(s);
        return fromUnsigned(magnitude, s < 0, 4);
    }

    // Fifteen significant digits, as doubles are shown.
    static Decimal fromDouble(double value)
    {
        Decimal d;
        // Infinities and NaN come out as zero.
        if (!std::isfinite(value) || value == 0)
            return d;
        d.negative = value < 0;
        const QByteArray e = QByteArray::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+xx
        const qsizetype at = e.indexOf('e');
        // The digit before the point joins the 14 after it. 1234.5 is written with e+03, and the
        // exponent becomes 4 because here the point stands before the first digit.
        d.digits = e.left(1) + e.mid(2, at - 2);
        d.exponent = e.mid(at + 1).toInt() + 1;
        d.trim();
        return d;
    }

    // Rounded half away from zero to the number of decimals.
    Decimal rounded(int decimals) const
    {
        Decimal r = *this;
        // The number of digits that stay. 2.345 to two decimals has exponent 1, so three stay, and
        // the 5 behind them raises 234 to 235.
        const int keep = exponent + decimals;
        if (keep >= digits.size())
            return r;
        // Such a value is below a tenth of the last place and cannot round up. With keep at 0 the
        // first digit still decides: 0.06 to one decimal becomes 0.1.
        if (keep < 0) {
            r.digits.clear();
            r.trim();
            return r;
        }
        const bool up = digits[keep] >= '5';
        r.digits = digits.left(keep);
        if (up) {
            int i = int(r.digits.size()) - 1;
            while (i >= 0 && r.digits[i] == '9')
                r.digits[i--] = '0';
            if (i >= 0) {
                r.digits[i] = char(r.digits[i] + 1);
            } else {
                // Only nines were kept, or no digit at all, so the carry needs a new place in
                // front: 9.96 to one decimal turns 99 into 100 and exponent 1 into 2, which is 10.
                r.digits.prepend('1');
                ++r.exponent;
            }
        }
        r.trim();
        return r;
    }

    // Empty for a value below one, so that the mask alone decides whether a zero stands before the
    // comma. Zeros that trim took off the end are put back: 1200 is held as 12 with exponent 4.
    QString integerDigits() const
    {
        if (exponent <= 0)
            return QString();
        QString s = QString::fromLatin1(digits.left(exponent));
        while (s.size() < exponent)
            s += u'0';
        return s;
    }

    // The first decimals after the point, zeros where none.
    QString fractionDigits(int decimals) const
    {
        QString s;
        for (int j = 0; j < decimals; ++j) {
            // A negative index is a zero between the point and the first digit: 0.05 has exponent
            // -1, so j = 0 gives 0 and j = 1 gives 5.
            const int i = exponent + j;
            s += i >= 0 && i < digits.size() ? QChar::fromLatin1(digits[i]) : QChar(u'0');
        }
        return s;
    }
};

// The general form: at most 15 significant digits, decimal comma, an exponent beyond them.
QString generalText(const Decimal& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > 15 || d.exponent < -4) {
        out += QChar::fromLatin1(d.digits[0]);
        if (d.digits.size() > 1)
            out += DecimalSeparator + QString::fromLatin1(d.digits.mid(1));
        // One less, since here a digit stands before the comma: 1234560000000000 has exponent 16
        // and prints 1,23456E15. 0.00001 has exponent -4 and is still written out in full.
        return out + QStringLiteral("E") + QString::number(d.exponent - 1);
    }
    const QString whole = d.integerDigits();
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    const int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0)
        out += DecimalSeparator + d.fractionDigits(decimals);
    return out;
}

// The sections of a mask, split at ";" outside quoted texts.
QStringList maskSections(const QString& mask)
{
    // Starts with one section, so an empty mask has one as well. Quotes stay in the sections,
    // because NumberSection needs them to tell literals from places.
    QStringList sections(1);
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// One section of a number mask: the constructor splits it into parts and counts its places, and
// format walks the parts in order. #,##0.0# gives grouping, four integer places with one zero, and
// two fraction places with one zero.
struct NumberSection {
    enum Kind { Literal, Digit, Point };
    struct Part {
        Kind kind;
        QString text; // the literal; "0" or "#" for a digit
        bool fraction = false;
    };
    std::vector<Part> parts;
    bool grouping = false;
    int integerPlaces = 0;
    int integerZeros = 0; // places from the first 0 to the point
    int fractionPlaces = 0;
    int fractionZeros = 0; // places up to the last 0

    explicit NumberSection(const QString& text)
    {
        bool point = false;
        bool zeroSeen = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\'' || c == u'"') {
                const qsizetype end = text.indexOf(c, i + 1);
                const QString literal = end < 0 ? text.mid(i + 1) : text.mid(i + 1, end - i - 1);
                parts.push_back({Literal, literal});
                // A quote that is never closed takes the rest of the section as its literal.
                i = end < 0 ? text.size() : end;
            } else if (c == u'0' || c == u'#') {
                parts.push_back({Digit, QString(c), point});
                if (point) {
                    ++fractionPlaces;
                    if (c == u'0')
                        fractionZeros = fractionPlaces;
                } else {
                    ++integerPlaces;
                    zeroSeen = zeroSeen || c == u'0';
                    if (zeroSeen)
                        ++integerZeros;
                }
            } else if (c == u'.' && !point) {
                // Only the first point separates the decimals; a further one becomes a literal.
                point = true;
                parts.push_back({Point, QString()});
            } else if (c == u',') {
                // A comma anywhere before the point turns on grouping for the whole number,
                // wherever it stands; one after the point is dropped.
                if (!point)
                    grouping = true;
            } else {
                parts.push_back({Literal, QString(c)});
            }
        }
    }

    // The value must already be rounded to fractionPlaces, as decimals beyond them are cut off
    // here.
    QString format(const Decimal& value, bool showSign) const
    {
        QString whole = value.integerDigits();
        while (whole.size() < integerZeros)
            whole.prepend(u'0');
        QString fraction = value.fractionDigits(fractionPlaces);
        // Zeros at the end stay only up to the last 0 of the mask: under 0.0## the value 1.5
        // prints 1,5 and 2 prints 2,0.
        while (fraction.size() > fractionZeros && fraction.endsWith(u'0'))
            fraction.chop(1);

        QString out;
        bool signDone = !showSign;
        // The minus waits for the first digit place or the point, so literals in front of the
        // number precede it: -5 under "No. "0 prints No. -5.
        auto sign = [&] {
            if (!signDone) {
                out += u'-';
                signDone = true;
            }
        };
        const qsizetype length = whole.size();
        auto digit = [&](qsizetype index) {
            out += whole[index];
            // A space follows when the digits still to come fill whole groups of three: in 1234567
            // after the 1 (six left) and the 4 (three left).
            const qsizetype fromRight = length - 1 - index;
            if (grouping && fromRight > 0 && fromRight % 3 == 0)
                out += GroupSeparator;
        };
        int place = 0;
        int fractionPlace = 0;
        for (const Part& part : parts) {
            switch (part.kind) {
            case Literal:
                out += part.text;
                break;
            case Digit:
                sign();
                if (part.fraction) {
                    if (fractionPlace < fraction.size())
                        out += fraction[fractionPlace];
                    ++fractionPlace;
                    break;
                }
                {
                    // Digits beyond the mask's places all come out at the first place: 12345 under
                    // 000 has two extra, so that place prints 123 and the others 4 and 5. With
                    // fewer digits than places the index is negative and the place prints nothing.
                    const qsizetype extra = length - integerPlaces;
                    if (place == 0)
                        for (qsizetype i = 0; i < extra; ++i)
                            digit(i);
                    const qsizetype index = extra + place;
                    if (index >= 0)
                        digit(index);
                    ++place;
                }
                break;
            case Point:
                sign();
                // Without places before the point the whole digits would be lost, so they print
                // here: 12.5 under .00 gives 12,50.
                if (integerPlaces == 0)
                    for (qsizetype i = 0; i < length; ++i)
                        digit(i);
                // No comma when no decimals are left: 3 under 0.## prints 3.
                if (!fraction.isEmpty())
                    out += DecimalSeparator;
                break;
            }
        }
        return out;
    }
};

QString formatNumber(const Decimal& value, const QString& mask)
{
    if (mask.trimmed().isEmpty())
        return generalText(value);
    const QStringList sections = maskSections(mask);
    // The sections stand for positive, negative and zero values; one that is absent or empty
    // leaves its values to the first.
    const bool hasNegative = sections.size() >= 2 && !sections[1].isEmpty();
    const bool hasZero = sections.size() >= 3 && !sections[2].isEmpty();
    int chosen = 0;
    if (value.isZero() && hasZero)
        chosen = 2;
    else if (value.negative && hasNegative)
        chosen = 1;
    NumberSection section(sections[chosen]);
    Decimal r = value.rounded(section.fractionPlaces);
    // A value that rounds to nothing counts as zero: 0.004 under 0.00;-0.00;"nil" prints nil. The
    // original value is rounded again, as the zero section may have other decimals.
    if (r.isZero() && chosen != 2 && hasZero) {
        chosen = 2;
        section = NumberSection(sections[2]);
        r = value.rounded(section.fractionPlaces);
    }
    // A section for negative values brings its own sign, so -5 under 0;(0) prints (5). Under the
    // first section the sign is that of the rounded value, so -0.004 under 0.00 prints 0,00.
    return section.format(r, chosen == 0 && r.negative);
}

// Indexed by QDate::dayOfWeek() less one, so Monday has to stay first.
const char* const shortDays[] = {"po", "út", "st", "čt", "pá", "so", "ne"};
const char* const longDays[] = {"pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"};

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The kind of a value as its QVariant holds it.
enum class Held { Null, Integer, Double, Currency, DateTime, Boolean, Text, Bytes, Other };

Held heldKind(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return Held::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Held::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Held::Double;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Held::DateTime;
    case QMetaType::Bool:
        return Held::Boolean;
    case QMetaType::QString:
        return Held::Text;
    case QMetaType::QByteArray:
        return Held::Bytes;
    default:
        break;
    }
    // The id of a custom type is given at run time and cannot be a case label, hence the
    // comparison here.
    if (value.metaType() == QMetaType::fromType<vx::ado::Currency>())
        return Held::Currency;
    return Held::Other;
}

Decimal decimalOf(const QVariant& value, Held kind)
{
    switch (kind) {
    case Held::Integer:
        return Decimal::fromInteger(value.toLongLong());
    case Held::Currency:
        return Decimal::fromCurrency(value.value<vx::ado::Currency>());
    default:
        return Decimal::fromDouble(value.toDouble());
    }
}

QDateTime dateTimeOf(const QVariant& value)
{
    // A plain date gets midnight, which DisplayText takes as no time to print.
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return value.toDateTime();
}

} // namespace

// A single 0 or # outside quotes makes the mask numeric, even beside date letters, so the scan may
// stop there, while date letters count only once the whole mask is read. Quoted letters do not
// count: "dm" in quotes is a Text mask.
MaskKind ClassifyMask(const QString& mask)
{
    if (mask.trimmed().isEmpty())
        return MaskKind::None;
    bool dateLetters = false;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            return MaskKind::Numeric;
        } else {
            const QChar l = c.toLower();
            dateLetters =
                dateLetters || l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's';
        }
    }
    return dateLetters ? MaskKind::DateTime : MaskKind::Text;
}

QString FormatNumberMask(double value, const QString& mask)
{
    return formatNumber(Decimal::fromDouble(value), mask);
}

QString FormatNumberMask(const vx::ado::Currency& value, const QString& mask)
{
    return formatNumber(Decimal::fromCurrency(value), mask);
}

QString FormatDateTimeMask(const QDateTime& value, const QString& mask)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Decides what m means: minutes after an hour, else the month. Separators and literals keep
    // it, so h:mm shows 9:05; every other date or time letter clears it.
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = mask.indexOf(c, i + 1);
            out += end < 0 ? mask.mid(i + 1) : mask.mid(i + 1, end - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        // "[h]": the whole hours since the zero date 30.12.1899, for durations of more than a day.
        if (c == u'[' && mask.mid(i, 3).toLower() == QLatin1String("[h]")) {
            // 31.12.1899 6:00 lies one day after the zero date and prints 24 + 6 = 30.
            const qint64 days = QDate(1899, 12, 30).daysTo(date);
            out += QString::number(days * 24 + time.hour());
            afterHour = true;
            i += 3;
            continue;
        }
        const QChar l = c.toLower();
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == l)
            ++run;
        if (l == u'd') {
            const int day = date.dayOfWeek() - 1;
            // 1 January 2000, a Saturday, prints 1, 01, so and sobota for runs of one to four
            // letters.
            out += run == 1   ? QString::number(date.day())
                   : run == 2 ? twoDigits(date.day())
                   : run == 3 ? QString::fromUtf8(shortDays[day])
                              : QString::fromUtf8(longDays[day]);
            afterHour = false;
        } else if (l == u'm') {
            const int v = afterHour ? time.minute() : date.month();
            out += run == 1 ? QString::number(v) : twoDigits(v);
            afterHour = false;
        } else if (l == u'y') {
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            afterHour = false;
        } else if (l == u'h') {
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            afterHour = true;
        } else if (l == u'n') {
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
        } else if (l == u's') {
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
        } else {
            out += c == u'/' ? QString(DateSeparator) : c == u':' ? QString(TimeSeparator) : QString(c);
            // Back to one, as the run counted equal characters together: two spaces in the mask
            // must print as two.
            run = 1;
        }
        i += run;
    }
    return out;
}

QString DisplayText(const QVariant& value)
{
    const Held kind = heldKind(value);
    switch (kind) {
    case Held::Null:
    case Held::Bytes:
        return QString();
    case Held::Integer:
        // Not through generalText, which would write an integer of 16 digits or more with an
        // exponent.
        return QString::number(value.toLongLong());
    case Held::Double:
    case Held::Currency:
        return generalText(decimalOf(value, kind));
    case Held::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Held::DateTime: {
        const QDateTime dt = dateTimeOf(value);
        QString text = FormatDateTimeMask(dt, QStringLiteral("d.m.yyyy"));
        // A time of exactly midnight is left out, so such a value prints as its date alone.
        if (dt.time() != QTime(0, 0))
            text += QStringLiteral(" ") + FormatDateTimeMask(dt, QStringLiteral("h:nn:ss"));
        return text;
    }
    default:
        return value.toString();
    }
}

// No value means that the mask does not fit the kind of the value; an empty text is a valid
// result.
std::optional<QString> FormatFieldValue(const QVariant& value, const QString& mask)
{
    const Held kind = heldKind(value);
    // Nothing prints empty under any mask: NULL, and the empty text of an expression that gives
    // nothing for the row (IF(text1 = '', '', g / 1000)).
    if (kind == Held::Null || (kind == Held::Text && value.toString().isEmpty()))
        return QString();
    const bool number = kind == Held::Integer || kind == Held::Double || kind == Held::Currency;
    switch (ClassifyMask(mask)) {
    case MaskKind::None:
        return DisplayText(value);
    case MaskKind::Numeric:
        // The kind decides, not the content: the text 12 under 0.00 does not fit.
        if (!number)
            return std::nullopt;
        return formatNumber(decimalOf(value, kind), mask);
    case MaskKind::DateTime:
        if (kind != Held::DateTime)
            return std::nullopt;
        return FormatDateTimeMask(dateTimeOf(value), mask);
    case MaskKind::Text:
        // Without 0 or # in the mask its literals still print from the section for the number's
        // sign, but digits show only if that section has a point.
        if (number)
            return formatNumber(decimalOf(value, kind), mask);
        return DisplayText(value);
    }
    return std::nullopt;
}

} // namespace vx::report

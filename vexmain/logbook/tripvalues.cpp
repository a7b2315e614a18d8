/*
 * Turns the texts of the waybill and trip dialogs into numbers, amounts and the travel
 * compensation, and database values into such texts. Money texts go through ExactNumber, which
 * splits them into decimal digits; Multiply and Add work on those digits rather than on doubles,
 * and ExactText writes the result back for FormatAmountText. Reading differences and the
 * compensation are worked out in double instead. Nothing is kept between calls, and
 * TripCompensation gets the day's rate and listed fuel price through the callbacks it is handed.
 */
#include "vexmain/logbook/tripvalues.h"

#include "platform/ado/Currency.h"
#include "platform/text/CzechFormat.h"
#include "vexmain/database/utilities.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vx::logbook {

namespace {

// A decimal number held exactly: its digits as a whole number (most significant first, no
// leading zeros; empty for zero) and the count of them that stand after the decimal comma.
struct TExactDecimal {
    // May be set on a zero, as after reading "-0"; ExactText writes "0" for empty digits whatever
    // the sign.
    bool Negative = false;
    std::vector<int> Digits;
    int Scale = 0;
};

// Erases up to the first non-zero digit: 0 0 7 becomes 7, and a row of zeros becomes empty, the
// form of zero that ExactText and Multiply test for.
void TrimLeadingZeros(std::vector<int>& digits)
{
    const auto first = std::find_if(digits.begin(), digits.end(), [](int d) { return d != 0; });
    digits.erase(digits.begin(), first);
}

// Plain forms only: a sign, digits with one decimal sign ("." or ","), an exponent "e" and digits.
std::optional<TExactDecimal> ParseExact(const QString& text)
{
    const QString s = text.trimmed();
    TExactDecimal d;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        d.Negative = s.at(i++) == QLatin1Char('-');
    bool separator = false, anyDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            d.Digits.push_back(c.unicode() - '0');
            anyDigit = true;
            if (separator)
                ++d.Scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    // One digit is enough, so ",5" and "5," pass while a lone sign or comma is refused.
    if (!anyDigit)
        return std::nullopt;
    // The loop stops at the first character it cannot use, such as a second decimal sign or an
    // inner blank; only an exponent may stand there.
    if (i < s.size()) {
        if (s.at(i) != QLatin1Char('e') && s.at(i) != QLatin1Char('E'))
            return std::nullopt;
        bool ok = false;
        const int exponent = s.mid(i + 1).toInt(&ok);
        // The upper limit bounds the zeros an exponent can append. A negative exponent is left to
        // the fallback in ExactNumber.
        if (!ok || exponent < 0 || exponent > 400)
            return std::nullopt;
        // "1,5e3" arrives as digits 1 5 with scale 1; the scale drops to -2, so two zeros are
        // appended and 1500 with scale 0 remains.
        d.Scale -= exponent;
        if (d.Scale < 0) {
            d.Digits.insert(d.Digits.end(), static_cast<size_t>(-d.Scale), 0);
            d.Scale = 0;
        }
    }
    TrimLeadingZeros(d.Digits);
    return d;
}

QString ExactText(const TExactDecimal& d)
{
    if (d.Digits.empty())
        return QStringLiteral("0");
    QString digits;
    for (int v : d.Digits)
        digits.append(QChar(u'0' + v));
    if (d.Scale > 0) {
        // Padding to one digit more than the scale leaves a digit before the comma: digit 5 with
        // scale 3 becomes 0005, then 0,005.
        digits = digits.rightJustified(d.Scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() - d.Scale, QLatin1Char(','));
    }
    return (d.Negative ? QStringLiteral("-") : QString()) + digits;
}

TExactDecimal Multiply(const TExactDecimal& a, const TExactDecimal& b)
{
    TExactDecimal r;
    r.Scale = a.Scale + b.Scale;
    if (a.Digits.empty() || b.Digits.empty())
        return r;
    r.Negative = a.Negative != b.Negative;
    // A product never has more digits than both factors together. The digit products are gathered
    // first and the carries run afterwards: 12 x 1,5 gives 0 1 7 10, then 0 1 8 0, which with
    // scale 1 is 18,0.
    std::vector<int> sum(a.Digits.size() + b.Digits.size(), 0);
    for (size_t i = a.Digits.size(); i-- > 0;)
        for (size_t j = b.Digits.size(); j-- > 0;)
            sum[i + j + 1] += a.Digits[i] * b.Digits[j];
    for (size_t k = sum.size(); k-- > 1;) {
        sum[k - 1] += sum[k] / 10;
        sum[k] %= 10;
    }
    TrimLeadingZeros(sum);
    r.Digits = std::move(sum);
    return r;
}

// The digits with `scale` digits after the comma, as a whole number of that many more digits.
std::vector<int> Scaled(const TExactDecimal& d, int scale)
{
    std::vector<int> digits = d.Digits;
    // The target scale must not be below d.Scale, because the difference is turned into an
    // unsigned count; Add passes the larger scale of its two numbers.
    digits.insert(digits.end(), static_cast<size_t>(scale - d.Scale), 0);
    return digits;
}

int CompareMagnitude(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

TExactDecimal Add(const TExactDecimal& a, const TExactDecimal& b)
{
    // At a common scale equal positions have equal weight: 9,5 + 0,75 is added as 950 + 75 = 1025
    // with scale 2, which is 10,25.
    const int scale = std::max(a.Scale, b.Scale);
    std::vector<int> x = Scaled(a, scale), y = Scaled(b, scale);
    bool negative = a.Negative;
    if (a.Negative != b.Negative && CompareMagnitude(x, y) < 0) {
        std::swap(x, y);
        negative = b.Negative;
    }
    // |x| >= |y| where the signs differ; digits from the least significant end.
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    // The extra place takes a last carry, as in 950 + 75; a shorter y counts as 0 beyond its end.
    x.resize(std::max(x.size(), y.size()) + 1, 0);
    const int sign = a.Negative == b.Negative ? 1 : -1;
    int carry = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        int v = x[k] + carry + (k < y.size() ? sign * y[k] : 0);
        carry = 0;
        if (v >= 10) {
            v -= 10;
            carry = 1;
        } else if (v < 0) {
            v += 10;
            carry = -1;
        }
        x[k] = v;
    }
    std::reverse(x.begin(), x.end());
    TrimLeadingZeros(x);
    TExactDecimal r;
    r.Digits = std::move(x);
    r.Scale = scale;
    r.Negative = negative && !r.Digits.empty();
    return r;
}

// The exact digits of a number text; texts that only the general reading takes (forms beyond
// the plain ones) go through their double value written with 15 significant digits.
std::optional<TExactDecimal> ExactNumber(const QString& text)
{
    // ReadNumber decides what counts as a number, so a text it refuses is none even if ParseExact
    // could split it.
    double value = 0;
    if (!ReadNumber(text, value))
        return std::nullopt;
    if (auto exact = ParseExact(text))
        return exact;
    return ParseExact(vx::text::formatNumber(value));
}

} // namespace

QString CommaText(const QString& text)
{
    return ReplaceAllText(text, QStringLiteral("."), QStringLiteral(","));
}

bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    value = vx::text::parseNumber(DotToDecimalComma(text), &ok);
    // TripCompensation ignores the result for consumption and price per litre and relies on this
    // 0.
    if (!ok)
        value = 0;
    return ok;
}

QString DifferenceText(double start, double end)
{
    // The 15 digits hide the binary remainder of the subtraction: 0,3 - 0,1 is slightly below 0,2
    // in double but is written "0,2".
    return vx::text::formatNumber(end - start);
}

QString AmountText(const QString& number)
{
    const auto exact = ExactNumber(number);
    return exact ? FormatAmountText(ExactText(*exact), 2) : number;
}

QString ProductAmountText(const QString& quantity, const QString& price)
{
    const auto q = ExactNumber(quantity), p = ExactNumber(price);
    if (!q || !p)
        return {};
    return FormatAmountText(ExactText(Multiply(*q, *p)), 2);
}

QString SumAmountText(const QStringList& amounts)
{
    // Starts as zero, so a list that is empty or holds no number is formatted from "0".
    TExactDecimal sum;
    for (const QString& amount : amounts)
        if (const auto exact = ExactNumber(amount))
            sum = Add(sum, *exact);
    return FormatAmountText(ExactText(sum), 2);
}

double TrailerFactor(bool withTrailer, const QString& percentage)
{
    double value = 0;
    // 15 gives 1,15. The percentage is not even read without a trailer.
    return withTrailer && ReadNumber(percentage, value) ? 1 + value / 100 : 1;
}

double Compensation(double km, double rate, double trailerFactor, double consumption, double fuelPrice)
{
    // The trailer raises only the rate part: 100 km at 3,5 with factor 1,15 is 402,5, and 8 l per
    // 100 km at 30 adds 240, together 642,5.
    return km * rate * trailerFactor + km * consumption * fuelPrice / 100;
}

QString CompensationText(double compensation)
{
    return FormatAmountText(vx::text::formatNumber(compensation), 1);
}

TCompensationResult TripCompensation(const TCompensationFacts& Facts,
                                     const std::function<std::optional<double>()>& Rate,
                                     const std::function<std::optional<double>()>& ListedFuelPrice)
{
    // A trip without a claim gets "0" and no message, unlike a missing rate or price, which leaves
    // the amount empty and names the reason.
    const TCompensationResult none{QStringLiteral("0"), QString()};
    double km = 0;
    if (Facts.PrivateTrip || !Facts.Applies || !ReadNumber(Facts.Km, km))
        return none;
    double consumption = 0;
    ReadNumber(Facts.Consumption, consumption);
    double price = 0;
    double source = 0;
    // The zero is compared as text, so only "0" itself, an empty text or one that is no number
    // leads to the trip's own price.
    if (ReadNumber(Facts.PriceSource, source) && CommaText(Facts.PriceSource) != QStringLiteral("0")) {
        // An empty callback counts as no listed price.
        const std::optional<double> listed = ListedFuelPrice ? ListedFuelPrice() : std::nullopt;
        // The price matters only where fuel is counted.
        if (!listed && consumption != 0)
            return {QString(), QStringLiteral("Pro datum jízdy není zadána cena PHM.")};
        price = listed.value_or(0);
    } else {
        ReadNumber(Facts.PricePerLitre, price);
    }
    // Asked after the fuel price, so when both are missing the message about the fuel price is the
    // one returned.
    const std::optional<double> rate = Rate ? Rate() : std::nullopt;
    if (!rate)
        return {QString(), QStringLiteral("Pro datum jízdy není zadána sazba náhrady.")};
    const double trailer = TrailerFactor(Facts.WithTrailer, Facts.TrailerPercentage);
    return {CompensationText(Compensation(km, *rate, trailer, consumption, price)), QString()};
}

int VehicleKindFromText(const QString& name)
{
    // The position in the array is the kind's number, so the order must stay; names match only
    // exactly, accents and case included.
    static const std::array<QString, 4> kinds = {QStringLiteral("Motocykl"), QStringLiteral("Osobní"),
                                                 QStringLiteral("Nákladní"), QStringLiteral("Ostatní")};
    const auto found = std::find(kinds.begin(), kinds.end(), name);
    return found == kinds.end() ? 1 : int(found - kinds.begin());
}

int FuelKindFromText(const QString& name)
{
    // Here too the position is the result, and the spellings must stay as they are for stored
    // names to be found.
    static const std::array<QString, 9> kinds = {QStringLiteral("Natural 91"),
                                                 QStringLiteral("Natural 95"),
                                                 QStringLiteral("Spaciál 91"),
                                                 QStringLiteral("Super 96"),
                                                 QStringLiteral("Super plus (Natural)98"),
                                                 QStringLiteral("Nafta motorová"),
                                                 QStringLiteral("Nafta Biesel plus"),
                                                 QStringLiteral("Bionafta"),
                                                 QStringLiteral("Jiné palivo")};
    const auto found = std::find(kinds.begin(), kinds.end(), name);
    return found == kinds.end() ? 0 : int(found - kinds.begin());
}

QString FieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Tested before the switch because the id of a custom meta type is not a constant that a case
    // label could take.
    if (value.metaType() == QMetaType::fromType<vx::ado::Currency>())
        return CommaText(value.value<vx::ado::Currency>().toText());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vx::text::formatNumber(value.toDouble());
    case QMetaType::Bool:
        // True reads "-1", so code comparing a flag's text must not expect "1".
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return vx::text::formatDateTime(value.toDateTime());
    default:
        return value.toString();
    }
}

} // namespace vx::logbook

/*
 * Provides the Czech names, input hints and text forms of coordinates, and reads typed angles
 * back. Angles are radians in every signature and become degrees or arc seconds only inside these
 * functions. Decimal numbers go through scanDouble and formatFixed, which keeps the decimal point
 * independent of the locale. Text crossing into or out of char buffers is converted as code page
 * 1250.
 */
#include "mapengine/lxcoord/coordtext.h"

#include "mapengine/lxcoord/cnumber.h"
#include "platform/text/Cp1250.h"

#include <cmath>
#include <cstring>
#include <string>

namespace lxcoord {

namespace {
// 180 * 3600 / pi; dividing by a further 3600 gives degrees, the reverse of kDegree.
constexpr double kRadToArcSecond = 206264.80624709636;
constexpr double kDegree = 0.017453292519943295;
} // namespace

// The type numbers 1 to 6 are shared with coordTypeModel and formatInteger, so a new type needs a
// case in each where it applies. An unknown type gets a visible name here but an empty hint there.
QString coordTypeName(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("vnitřní souřadnice Kartoviy");
    case 2:
        return QStringLiteral("zeměpisné souřadnice (šířka a délka)");
    case 3:
        return QStringLiteral("Křovákovy souřadnice");
    case 4:
        return QStringLiteral("britský 'National Grid'");
    case 5:
        return QStringLiteral("britský 'Ordnance Survey Grid'");
    case 6:
        return QStringLiteral("zeměpisné souřadnice (desetinný tvar)");
    default:
        return QStringLiteral("nedefinováno");
    }
}

QString coordTypeModel(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("obě souřadnice (x,y) jsou čísla");
    case 2:
        return QStringLiteral("obě souřadnice (šířka, délka) jsou znakové řetězce ve tvaru 'Stupně Minuty "
                              "Vteřiny', např. 50 2 17 je 50°2'17''");
    case 3:
        return QStringLiteral("obě souřadnice (X,Y) jsou čísla");
    case 4:
        return QStringLiteral("obě souřadnice ('eastings', 'northings') jsou čísla");
    case 5:
        return QStringLiteral("souřadnice je znakový řetězec, např. 'TQ 15783 25731'");
    case 6:
        return QStringLiteral("obě souřadnice (šířka, délka) jsou čísla v desetinném tvaru");
    default:
        return QString();
    }
}

// which is 0 for the first coordinate; any other value means the second. Types without a case
// return the bare number even when labels are requested.
QString formatInteger(int type, int which, std::int32_t value, bool labels)
{
    const QString number = QString::number(value);
    if (!labels)
        return number;
    switch (type) {
    case 1:
        return (which == 0 ? QStringLiteral("x = ") : QStringLiteral("y = ")) + number;
    case 3:
        return (which == 0 ? QStringLiteral("X = ") : QStringLiteral("Y = ")) + number;
    case 4:
        return (which == 0 ? QStringLiteral("East: ") : QStringLiteral("North: ")) + number;
    default:
        return number;
    }
}

QString formatDms(double radians, bool latitude, bool labels)
{
    // The total is rounded to tenths of a second first, so 60.0 seconds never appear.
    const double tenths = std::floor(std::fabs(radians) * kRadToArcSecond * 10 + 0.5);
    // Catches NaN and infinity and keeps the cast to long long in range; such input gives an empty
    // string.
    if (!std::isfinite(tenths) || tenths > 1e15)
        return QString();
    const long long total = (long long)tenths;
    // A degree has 36000 tenths of a second and a minute 600. For 50°2'17" the total is 1801370:
    // 50 degrees, remainder 1370, then 2 minutes and 170 tenths, shown as 50°02'17.0".
    const long long degrees = total / 36000;
    const long long minutes = total % 36000 / 600;
    const long long secondTenths = total % 600;
    QString text = QStringLiteral("%1°%2'%3.%4\"")
                       .arg(degrees)
                       .arg(minutes, 2, 10, QLatin1Char('0'))
                       .arg(secondTenths / 10, 2, 10, QLatin1Char('0'))
                       .arg(secondTenths % 10);
    const bool negative = radians < 0;
    if (!labels)
        return negative ? QLatin1Char('-') + text : text;
    // With labels the sign is expressed by the hemisphere suffix, south or north for latitude and
    // west or east for longitude, so no minus is written.
    if (latitude)
        return text + (negative ? QStringLiteral(" jš.") : QStringLiteral(" sš."));
    return text + (negative ? QStringLiteral(" zd.") : QStringLiteral(" vd."));
}

QString formatDecimalDegrees(double radians)
{
    // Six decimals of a degree are about 0.1 m on the ground along a meridian.
    return QString::fromStdString(formatFixed(radians * kRadToArcSecond / 3600, 6));
}

// Collects runs of digits, points and commas; any other character separates them. One number is
// decimal degrees, three are degrees, minutes and seconds, and none or two are refused. "50 2 17"
// gives 50 + 2/60 + 17/3600 = 50.03806 degrees. radians is written only on success.
bool scanFiLambda(const char* text, double& radians)
{
    if (!text)
        return false;
    double numbers[3] = {};
    int count = 0;
    std::string current;
    // Stores the collected run as the next number. An empty run counts as success, so several
    // separators in a row, as in "50° 2'", do no harm.
    auto finish = [&]() -> bool {
        if (current.empty())
            return true;
        if (current.size() > 63)
            return false;
        const char* p = current.c_str();
        double v = 0;
        if (!scanDouble(p, v))
            v = 0; // as atof: a lone "." reads as 0
        numbers[count++] = v;
        current.clear();
        return true;
    };
    // Stopping at the third number keeps numbers[] within bounds and leaves the rest of the text
    // unread, including the point in a suffix such as "sš.".
    for (const char* p = text; *p && count < 3; ++p) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '.' || c == ',') {
            current.push_back(c == ',' ? '.' : c);
        } else if (!finish()) {
            return false;
        }
    }
    if (count < 3 && !finish())
        return false;
    double degrees = 0;
    if (count == 1)
        degrees = numbers[0];
    else if (count == 3)
        degrees = numbers[0] + numbers[1] / 60 + numbers[2] / 3600;
    else
        return false;
    // The scan drops the minus as a separator, so it is looked up here; wherever it stands, it
    // negates the whole angle and not just the degrees.
    if (std::strchr(text, '-'))
        degrees = -degrees;
    radians = degrees * kDegree;
    return true;
}

// size includes the terminating zero, so a buffer of 8 takes at most 7 bytes. Length is measured
// after conversion, and text that does not fit is refused whole, leaving the buffer untouched.
bool putText(char* buffer, int size, const QString& text)
{
    if (!buffer || size <= 0)
        return false;
    const QByteArray bytes = vx::text::toCp1250(text);
    if (bytes.size() >= size)
        return false;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return true;
}

QString atlasName(const char* atlas)
{
    return atlas ? vx::text::fromCp1250(QByteArray(atlas)) : QString();
}

} // namespace lxcoord

/*
 * Writes and reads dates, times and numbers in fixed Czech forms. Numbers pass through the C
 * locale and then swap the decimal sign, so the process locale plays no part. The date and time
 * parsers split at the separators without copying and give an invalid value for text they refuse;
 * parseNumber() gives 0 and sets ok to false.
 */
#include "platform/text/CzechFormat.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace vx::text {

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString formatShortTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString formatDateTime(const QDateTime& value)
{
    const QString date = formatDate(value.date());
    const QTime t = value.time();
    // The comparison is exact to the millisecond, so half a second past midnight still gets its
    // time, as "0:00:00".
    if (t == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + formatTime(t);
}

QString countText(qint64 count, const char* one, const char* twoToFour, const char* many)
{
    // The noun goes by the absolute value while the number keeps its sign, so -3 takes the
    // twoToFour form.
    const qint64 size = count < 0 ? -count : count;
    const char* noun = size == 1 ? one : size >= 2 && size <= 4 ? twoToFour : many;
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

QString formatNumber(double value)
{
    // Negative zero also equals 0.0, so it is written without a sign.
    if (value == 0.0)
        return QStringLiteral("0");
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0,3".
    QString s = QLocale::c().toString(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString formatFixed(double value, int decimals)
{
    QString s = QLocale::c().toString(value, 'f', decimals);
    s.remove(QLatin1Char(','));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    // Rounding can leave a sign on zero: -0.001 with 2 decimals is "-0,00" here and loses the
    // minus, while -0.01 keeps it.
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char(','))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

double parseNumber(const QString& text, bool* ok)
{
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = 0.0;
    // Only plain decimal forms: sign, digits, one decimal sign.
    int dots = 0;
    int digits = 0;
    bool valid = !s.isEmpty();
    for (qsizetype i = 0; i < s.size() && valid; ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.'))
            valid = ++dots <= 1;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            ;
        else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits > 0)
            ;
        else
            valid = false;
    }
    if (valid && digits > 0)
        v = QLocale::c().toDouble(s, &good);
    // Whatever the cause of the refusal, v goes back to 0, so a caller that passes no ok gets 0.
    if (!good || !std::isfinite(v)) {
        good = false;
        v = 0.0;
    }
    if (ok)
        *ok = good;
    return v;
}

QDate parseDate(const QString& text)
{
    return parseDate(QStringView(text));
}

// The parts of a text between the separators, without copying it; false when there are more
// than the room for them.
template <std::size_t N>
bool splitParts(QStringView text, QChar separator, std::array<QStringView, N>& parts, std::size_t& count)
{
    count = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator);
        if (count == N)
            return false;
        parts[count++] = at < 0 ? text : text.first(at);
        if (at < 0)
            return true;
        text = text.sliced(at + 1);
    }
}

QDate parseDate(QStringView text)
{
    std::array<QStringView, 3> parts;
    std::size_t count = 0;
    if (!splitParts(text.trimmed(), QLatin1Char('.'), parts, count) || count != 3)
        return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    const int y = parts[2].trimmed().toInt(&okY);
    if (!okD || !okM || !okY)
        return {};
    // QDate itself refuses impossible days: 31.2.2026 passes the number checks and comes out
    // invalid.
    return QDate(y, m, d);
}

QTime parseTime(const QString& text)
{
    return parseTime(QStringView(text));
}

QTime parseTime(QStringView text)
{
    std::array<QStringView, 3> parts;
    std::size_t count = 0;
    if (!splitParts(text.trimmed(), QLatin1Char(':'), parts, count) || count < 2)
        return {};
    // okS starts true because the seconds may be missing: "9:05" splits into two parts and s is 0.
    bool okH = false, okM = false, okS = true;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    const int s = count == 3 ? parts[2].toInt(&okS) : 0;
    if (!okH || !okM || !okS)
        return {};
    return QTime(h, m, s);
}

QDateTime zeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace vx::text

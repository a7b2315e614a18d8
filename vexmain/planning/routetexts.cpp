/*
 * Converts day-count values to whole seconds or minutes and formats them as the clock, duration,
 * date and quantity texts of the lists. Nearly all time functions go through WholeSeconds, so they
 * round alike, and Wrap brings a time of day into one day. The functions keep no state.
 */
#include "vexmain/planning/routetexts.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace vx::planning {

namespace {

// C++ remainders take the sign of the dividend, so the period is added once more: -30 minutes in
// 1440 gives 1410, which is 23:30.
qint64 Wrap(qint64 value, qint64 period)
{
    return ((value % period) + period) % period;
}

QString TwoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

qint64 WholeSeconds(double value)
{
    // Rounding to milliseconds first repairs binary fractions: a time stored a hair below 07:57:00
    // would otherwise drop to 07:56:59.
    return qint64(std::floor(std::round(value * 86400000.0) / 1000.0));
}

int MinuteOfDay(double value)
{
    return int(Wrap(WholeSeconds(value), SecondsPerDay) / 60);
}

double MinutesValue(int minutes)
{
    return minutes / double(MinutesPerDay);
}

double SecondsValue(qint64 seconds)
{
    return double(seconds) / double(SecondsPerDay);
}

QString ClockText(int minutes)
{
    const qint64 m = Wrap(minutes, MinutesPerDay);
    return TwoDigits(m / 60) + QLatin1Char(':') + TwoDigits(m % 60);
}

QString TimeOfDayText(double value)
{
    return DurationText(SecondsValue(Wrap(WholeSeconds(value), SecondsPerDay)));
}

QString DurationText(double value)
{
    qint64 s = WholeSeconds(value);
    const bool negative = s < 0;
    // The sign is taken off before splitting, so that each part divides as a positive number.
    s = std::llabs(s);
    return (negative ? QStringLiteral("-") : QString()) + TwoDigits(s / 3600) + QLatin1Char(':') +
           TwoDigits(s / 60 % 60) + QLatin1Char(':') + TwoDigits(s % 60);
}

QString TimeWindowText(double from, double to)
{
    return ClockText(MinuteOfDay(from)) + QStringLiteral(" - ") + ClockText(MinuteOfDay(to));
}

QString DayDateText(double value)
{
    const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(value)));
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString ThousandthsText(qint64 thousandths)
{
    const bool negative = thousandths < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, which has no positive
    // counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(thousandths) : quint64(thousandths);
    QString text = QString::number(magnitude / 1000);
    if (const quint64 rest = magnitude % 1000) {
        // The padding keeps the place value: 12050 leaves the rest 50, which becomes "050" and
        // then "05", giving "12,05".
        QString fraction = QString::number(rest).rightJustified(3, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        text += QLatin1Char(',') + fraction;
    }
    return negative ? QLatin1Char('-') + text : text;
}

qint64 LoadGauge(qint64 load, qint64 capacity)
{
    return capacity != 0 ? load * 100 / capacity : 0;
}

int PlannedArrival(double offset, double start, double ownWait, double earlierWaits)
{
    // A start at 23:00 and an offset of 1:30 give 1380 + 90 = 1470, which IsOutsideWindow wraps to
    // 30, or 00:30.
    return MinuteOfDay(offset) + MinuteOfDay(start) + MinuteOfDay(ownWait) + MinuteOfDay(earlierWaits);
}

bool IsOutsideWindow(int arrival, double from, double to)
{
    const int time = int(Wrap(arrival, MinutesPerDay));
    return time < MinuteOfDay(from) || time > MinuteOfDay(to);
}

bool LacksMapPosition(const QString& x, const QString& y)
{
    return x.isEmpty() || y.isEmpty() || (x == QLatin1String("0") && y == QLatin1String("0"));
}

} // namespace vx::planning

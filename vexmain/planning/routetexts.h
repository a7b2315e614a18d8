#pragma once
// Texts and times of the distribution window's lists and route panel, without widgets.
// Date-times are day counts from 30.12.1899 with the time of day as their fraction. A value
// written "hh:mm" and read back keeps the minute of the day; written "hh:mm:ss" and read back,
// the whole second. Durations keep their whole days in the hours; times of day wrap at midnight.

#include <QString>
#include <QtGlobal>

namespace vx::planning {

constexpr int MinutesPerDay = 24 * 60;
constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// Whole seconds of a date-time value, days included (milliseconds rounded, the rest dropped).
qint64 WholeSeconds(double value);
// The minute of the day: the value written "hh:mm" and read back.
int MinuteOfDay(double value);
// A date-time value of a number of minutes or seconds.
double MinutesValue(int minutes);
double SecondsValue(qint64 seconds);

// "07:57": the time of day of a number of minutes.
QString ClockText(int minutes);
// "07:57:30": the time of day of a value, whole days dropped.
QString TimeOfDayText(double value);
// "24:30:00": a duration, whole days counted into the hours.
QString DurationText(double value);
// "08:00 - 10:00".
QString TimeWindowText(double from, double to);
// "05.03.2026": the day of a value.
QString DayDateText(double value);

// A count of thousandths (grams, metres) as the whole units in their shortest form with the
// decimal comma: 12500 "12,5", 12000 "12", 1 "0,001".
QString ThousandthsText(qint64 thousandths);
// The load in per cent of the capacity (whole-number division, 64 bits); 0 without a capacity.
qint64 LoadGauge(qint64 load, qint64 capacity);

// The planned arrival at a stop in minutes: the stop's offset from the route's start, the start
// time, its own inserted wait and the waits of the stops before it, each cut to its minute of the
// day. The sum may pass midnight; its text and the window test take its time of day.
int PlannedArrival(double offset, double start, double ownWait, double earlierWaits);
// The arrival (minutes) lies before the window's start or after its end, compared in minutes of
// the day; both bounds are inside.
bool IsOutsideWindow(int arrival, double from, double to);
// A position is missing when X or Y is empty or both are "0".
bool LacksMapPosition(const QString& x, const QString& y);

} // namespace vx::planning

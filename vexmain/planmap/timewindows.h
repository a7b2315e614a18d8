#pragma once
// Time windows of a route's stops: the check of the planned arrivals against the windows and
// the fitting of waiting times, without widgets. Times are day counts; only the time of day of
// a stop's times is used.

#include <QString>

#include <functional>

class TRoute;
class TRouteStop;

namespace vx::planning {

// The value written "hh:mm" (or "h:mm:ss") and read back: the time of day cut to its minute
// (or second), whole days dropped.
double CutToMinute(double Value);
double CutToSecond(double Value);
// "7:05": the time of day cut to its minute, hours without a leading zero.
QString HourMinuteText(double Value);

// The question shown for a stop reached at Arrival outside its window, offering to move the
// route's start from Start to Departure.
QString TimeWindowQuestion(const TRouteStop& Stop, double Arrival, double Start, double Departure);

// Goes through the stops in route order; for each stop whose planned arrival (start plus
// time2, cut to the second) lies outside its window, Ask gets the question. The first yes sets
// the departure to the window start less time2 (as a time of day, cut to the second) and ends
// the check. True when the departure changed.
bool CheckTimeWindows(TRoute& Route, const std::function<bool(const QString&)>& Ask);

// Gives each stop reached before its window opens the wait up to the window start in whole
// minutes; a wait delays every later stop. Other stops keep their waits; the start stays.
void FitToTimeWindows(TRoute& Route);

} // namespace vx::planning

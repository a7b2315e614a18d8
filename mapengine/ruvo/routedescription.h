#pragma once
// The turn-by-turn description of a found route: the rows of the description page's tree (start,
// manoeuvres, roads and road groups, through waypoints, days, breaks, end), built while the
// route's totals are computed anew, and the tree as text.

#include <QString>

#include <cstdint>

// Builds the description page's tree (the application object's) for the found route of the
// current atlas with that id; -1 is the route selected in the found-route list. 1; 0 after a beep
// when there is no such route (the tree is emptied in either case).
int BuildRouteDescription(std::int32_t id);

// The tree of BuildRouteDescription as text: every top-level row "c0\tc1\tc2\tc3\r\n", each
// child after it "\t\tc2\r\n"; empty when the build gave 0.
QString GetDescriptionText(std::int32_t id);

// "7:05": hours and minutes of the clock (seconds), whatever the time-format setting.
QString RoutingClockText(double clock);
// "1.24 km", "850 m"; with units format 1 miles and yards.
QString RoutingDistanceText(std::uint32_t metres, std::int32_t unitsFormat);

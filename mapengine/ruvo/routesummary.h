#pragma once
// The rows of the description page's summary: one row of six texts per found route (name,
// length, driving time, net driving time, fuel and costs).

#include <QString>

#include <array>

struct RoutingFoundRoute;
struct TRoutingSettings;

using TSummaryRow = std::array<QString, 6>;

// "%d hod %d min" of whole seconds.
QString HoursMinutesText(double seconds);
// The time of the last day, after the completed days ("2 dni 3 hod 5 min").
QString DrivingTimeText(const RoutingFoundRoute& route);
// The texts of the route's summary row under the settings; the costs in the user's currency.
TSummaryRow SummaryRowTexts(const TRoutingSettings& settings, const RoutingFoundRoute& route);
// The column titles of the summary.
TSummaryRow SummaryColumnTitles();

#pragma once
// Fields of one line of a route's itinerary text, separated by runs of tab characters.

#include <QString>

namespace vx::planning {

// The text without its leading tab characters.
QString StripLeadingTabs(const QString& Text);
// Field 1 to 3: the line's first, second and third field (empty when missing); field 4: the
// remainder after the third, tabs inside it kept; any other number: the whole line.
QString ItineraryLineField(const QString& Line, int Field);

} // namespace vx::planning

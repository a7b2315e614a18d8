#pragma once
// Tidying of the router's itinerary text: one line per step, columns separated by tabs.

#include <QStringList>

namespace vx::planning {

// Drops the "(pozice zadána z mapy)" remark and a leading time column, joins continuation lines
// (two leading tabs) to the line above and puts the description in the second column.
// A continuation line that is the first line stays an ordinary line without its two tabs.
QStringList CleanItineraryLines(QStringList Lines);

} // namespace vx::planning

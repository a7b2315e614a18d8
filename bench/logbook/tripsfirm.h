#pragma once
// Trips of a firm as a log book holds them after years of use: every column of putovky filled
// (texts with Czech letters, some NULL, prices, engine hours, dates), spread over vehicles and
// the months of the years from FirstYear on.

#include <QSqlQuery>

namespace vx::bench {

// Inserts Trips rows into putovky through the query: vehicle i % Vehicles + 1, the months of
// Years years in turn.
void FillTrips(QSqlQuery& Query, int Trips, int Vehicles, int FirstYear, int Years);

} // namespace vx::bench

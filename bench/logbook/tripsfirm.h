#pragma once
// Trips of a firm as a log book holds them after years of use: every column of putovky filled
// (texts with Czech letters, some NULL, prices, engine hours, dates), spread over vehicles and
// the months of the years from FirstYear on; the vehicles; the plain read of a reference.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vx::bench {

// Inserts Trips rows into putovky through the query: vehicle i % Vehicles + 1, the months of
// Years years in turn.
void FillTrips(QSqlQuery& Query, int Trips, int Vehicles, int FirstYear, int Years);
// Inserts the active vehicles 1 to Vehicles into cars through the query ("Vůz 1", ...).
void FillVehicles(QSqlQuery& Query, int Vehicles);
// Every value of every row of the query read by a forward-only QSqlQuery; the number of rows.
int ReadEveryValue(const QSqlDatabase& Database, const QString& Sql);

} // namespace vx::bench

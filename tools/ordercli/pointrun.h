#pragma once
// A plain list of points ordered as the stops of one route of a distribution.

#include <QString>

#include <vector>

namespace vx::ordercli {

struct PointRoute {
    std::vector<QString> x, y; // stops in file order, coordinate texts as written
    QString departX, departY;  // empty: no departure place
    QString arriveX, arriveY;  // empty: no arrival place
};

// One point a line, "X Y" (blanks, tabs or a comma between); empty lines and lines from '#' on
// are skipped. False with a message on a line that is not a point.
bool parsePoints(const QByteArray& text, PointRoute* route, QString* error);

enum class Ordering { Exact, Insertion };

// Orders the points as a route's stops; gives the stop indices (0-based, file order) in the new
// order and the route length by straight distances from the departure to the arrival.
std::vector<int> orderPoints(const PointRoute& route, Ordering ordering, qint64* length);

} // namespace vx::ordercli

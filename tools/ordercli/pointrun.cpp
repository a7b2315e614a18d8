/*
 * Turns a text list of points into one route, lets the engine order its stops, and reads the
 * result back as file positions with a length. parsePoints checks that coordinates are whole
 * numbers but keeps their texts, which is the form the engine's stops take. orderPoints builds a
 * new distribution on each call, so one ordering cannot influence the next.
 */
#include "tools/ordercli/pointrun.h"

#include "vexmain/engine/TDistribution.h"

#include <QList>
#include <QRegularExpression>

namespace vx::ordercli {

bool parsePoints(const QByteArray& text, PointRoute* route, QString* error)
{
    // Only the stops are cleared; the departure and arrival were filled from the command line
    // earlier and must stay.
    route->x.clear();
    route->y.clear();
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        QString line = QString::fromUtf8(raw);
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(separators, Qt::SkipEmptyParts);
        bool okX = false, okY = false;
        // With any other number of fields both flags stay false, so one test below covers a wrong
        // count and a bad number.
        if (parts.size() == 2) {
            parts[0].toLongLong(&okX);
            parts[1].toLongLong(&okY);
        }
        if (!okX || !okY) {
            *error = QStringLiteral("Řádek %1 není bod (dvě celá čísla X Y): %2").arg(number).arg(line);
            return false;
        }
        route->x.push_back(parts[0]);
        route->y.push_back(parts[1]);
    }
    if (route->x.empty()) {
        *error = QStringLiteral("Soubor neobsahuje žádný bod.");
        return false;
    }
    return true;
}

std::vector<int> orderPoints(const PointRoute& points, Ordering ordering, qint64* length)
{
    TDistribution distribution;
    TRoute* route = distribution.CreateRoute();
    distribution.Routes.Append(route, QString::number(route->id));
    route->idxod = points.departX;
    route->idyod = points.departY;
    route->idxdo = points.arriveX;
    route->idydo = points.arriveY;
    std::vector<int> indexOfId;
    for (size_t i = 0; i < points.x.size(); ++i) {
        TRouteStop* stop = distribution.CreateStop();
        stop->idx = points.x[i];
        stop->idy = points.y[i];
        route->stops->Append(stop, QString::number(stop->id));
        // Maps the engine's stop ids back to file positions: if the first id is 5, the table grows
        // to six entries and entry 5 holds 0.
        indexOfId.resize(stop->id + 1, -1);
        indexOfId[stop->id] = int(i);
    }
    if (ordering == Ordering::Exact)
        distribution.OrderExact(route->id, route);
    else
        distribution.OrderCheapestInsertion(route);

    std::vector<int> order;
    qint64 sum = 0;
    QString lastX = points.departX, lastY = points.departY;
    // Without a departure place the sum starts at the first stop.
    bool haveLast = !lastX.isEmpty() && !lastY.isEmpty();
    for (TRouteStop* stop : route->stops->Items()) {
        order.push_back(indexOfId[stop->id]);
        if (haveLast)
            sum += TDistribution::StraightDistance(lastX, lastY, stop->idx, stop->idy);
        lastX = stop->idx;
        lastY = stop->idy;
        haveLast = true;
    }
    if (!points.arriveX.isEmpty() && !points.arriveY.isEmpty())
        sum += TDistribution::StraightDistance(lastX, lastY, points.arriveX, points.arriveY);
    *length = sum;
    return order;
}

} // namespace vx::ordercli

/*
 * Carries detours from a pair of recordset files into the routes of a distribution. readDetours
 * joins each header row to its points by key and produces plain values without touching the
 * distribution, so a caller can deal with a failed read before putDetours clears the old list. The
 * routes and stops are created by the distribution and have to go back to it, which clearDetours
 * does; emptying a list alone does not free them.
 */
#include "vexmain/planmap/detours.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/requestreading.h"

#include <QDir>
#include <QFileInfo>

namespace vx::planmap {

namespace {

// A date that yields no day count becomes 0, the same as the default in Detour.
double Day(const vx::ado::Recordset& rows, const QString& column)
{
    return vx::engine::dayCount(rows.asDateTime(column)).value_or(0.0);
}

// Checking the columns at once reports a missing one even when the file has no rows. The error is
// thrown again with the native path as its first line; readDetours relies on that prefix.
void Load(vx::ado::Recordset& rows, const QString& path, const std::initializer_list<const char*>& columns)
{
    try {
        rows.loadFromFile(path);
        for (const char* column : columns)
            rows.requireField(QLatin1String(column));
    } catch (const vx::ado::Error& e) {
        throw vx::ado::Error(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

} // namespace

DetourFiles detourFiles(int set, const QString& folder)
{
    const QDir dir(folder);
    // Any set other than 0 gets the second pair.
    if (set == 0)
        return {dir.filePath(QStringLiteral("objizdky2.xml")), dir.filePath(QStringLiteral("objizdky1.xml"))};
    return {dir.filePath(QStringLiteral("objizdkyv2.xml")), dir.filePath(QStringLiteral("objizdkyv1.xml"))};
}

std::vector<DetourPoint> readDetourPoints(vx::ado::Recordset& points, int key)
{
    std::vector<DetourPoint> result;
    // Key 12 gives the filter "idtrasa=12". The filter stays on after the return, and the next
    // call replaces it.
    points.setFilter(QStringLiteral("idtrasa=") + QString::number(key));
    points.setFiltered(true);
    for (points.first(); !points.eof(); points.next()) {
        DetourPoint p;
        p.x = points.asString(QStringLiteral("x"));
        p.y = points.asString(QStringLiteral("y"));
        p.name = points.asString(QStringLiteral("name"));
        p.order = points.asInteger(QStringLiteral("poradi"));
        result.push_back(std::move(p));
    }
    return result;
}

bool readDetours(const DetourFiles& files, std::vector<Detour>* detours, QString* error)
{
    // Cleared before the file test, so a missing file gives an empty result and not the caller's
    // old content.
    detours->clear();
    if (!QFileInfo(files.header).isFile() || !QFileInfo(files.points).isFile())
        return true;
    vx::ado::Recordset header;
    vx::ado::Recordset points;
    // Names the file being read, for the error text. The loop alternates between the two files, so
    // it is set again before each group of reads.
    QString current = files.header;
    try {
        Load(header, files.header, {"klic", "nazev", "popis", "datumod", "datumdo"});
        Load(points, files.points, {"idtrasa", "x", "y", "name", "poradi"});
        for (header.first(); !header.eof(); header.next()) {
            Detour d;
            current = files.header;
            d.key = header.asInteger(QStringLiteral("klic"));
            d.name = header.asString(QStringLiteral("nazev"));
            d.description = header.asString(QStringLiteral("popis"));
            d.from = Day(header, QStringLiteral("datumod"));
            d.to = Day(header, QStringLiteral("datumdo"));
            current = files.points;
            // A header row without matching points still makes a detour, with an empty point list.
            d.points = readDetourPoints(points, d.key);
            detours->push_back(std::move(d));
        }
    } catch (const vx::ado::Error& e) {
        // Drops the detours read before the failure, so the caller gets no partial set.
        detours->clear();
        if (error) {
            // A load names its file already; a value that cannot be read gets the file's name here.
            const QString name = QDir::toNativeSeparators(current);
            *error =
                e.message().startsWith(name) ? e.message() : QStringLiteral("%1\n%2").arg(name, e.message());
        }
        return false;
    }
    return true;
}

void appendDetourPoints(TDistribution& distribution, TRouteStopList* stops,
                        const std::vector<DetourPoint>& points)
{
    for (const DetourPoint& p : points) {
        TRouteStop* s = distribution.CreateStop();
        s->idx = p.x;
        s->idy = p.y;
        s->name = p.name;
        s->g = p.order;
        // The id assigned by CreateStop, written as text, is the key in the list.
        stops->Append(s, QString::number(s->id));
    }
}

void clearDetours(TDistribution& distribution, TRouteList& list)
{
    // The pointers are copied first because DeleteAll empties the list, and they are still needed
    // to free the objects.
    const std::vector<TRoute*> routes = list.Items();
    list.DeleteAll();
    for (TRoute* route : routes) {
        if (!route)
            continue;
        // The stops are freed before their route, while its stop list can still be read.
        const std::vector<TRouteStop*> stops = route->stops->Items();
        route->stops->DeleteAll();
        for (TRouteStop* stop : stops)
            if (stop)
                distribution.FreeStop(stop);
        distribution.DestroyRoute(route);
    }
}

void putDetours(TDistribution& distribution, TRouteList& list, const std::vector<Detour>& detours)
{
    clearDetours(distribution, list);
    for (const Detour& d : detours) {
        // The points take their ids first, then the detour.
        TRouteStopList points;
        // The route does not exist yet, so a temporary list holds the stops.
        appendDetourPoints(distribution, &points, d.points);
        TRoute* route = distribution.CreateRoute();
        route->name = d.name;
        route->driver = d.description;
        route->time1 = d.from;
        route->timeodjezdu = d.to;
        for (TRouteStop* s : points.Items())
            route->stops->Append(s, QString::number(s->id));
        // This only empties the temporary list; the stops now belong to the route's own list.
        points.DeleteAll();
        list.Append(route, QString::number(route->id));
    }
}

} // namespace vx::planmap

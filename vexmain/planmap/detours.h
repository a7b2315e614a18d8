#pragma once
// Detour files beside the program: a header recordset file with one row per detour and a point
// recordset file with the points of all detours. A detour is held as a route (name, description
// in the driver text, first and last day in the two time fields) whose stops are its points
// (position, name, order number in the weight). Ids come from the distribution's counter: a
// detour's points first, then the detour.

#include <QString>

#include <vector>

class TDistribution;
class TRouteList;
class TRouteStopList;

namespace vx::ado {
class Recordset;
}

namespace vx::planmap {

// Set 0: "objizdky2.xml" (header) and "objizdky1.xml" (points); set 1: "objizdkyv2.xml" and
// "objizdkyv1.xml"; both in the folder.
struct DetourFiles {
    QString header;
    QString points;
};
DetourFiles detourFiles(int set, const QString& folder);

struct DetourPoint {
    QString x, y, name;
    int order = 0;
};

struct Detour {
    int key = 0;
    QString name, description;
    double from = 0, to = 0;
    std::vector<DetourPoint> points;
};

// The points of the detour key in file order, from an open point recordset (its filter is
// replaced). Throws vx::ado::Error when a column is missing or a value cannot be read.
std::vector<DetourPoint> readDetourPoints(vx::ado::Recordset& points, int key);

// Reads both files; nothing (and no error) when either is missing. False with the reason when a
// file exists but cannot be read; the detours are then empty.
bool readDetours(const DetourFiles& files, std::vector<Detour>* detours, QString* error);

// Appends the points to the stop list as new stops of the distribution.
void appendDetourPoints(TDistribution& distribution, TRouteStopList* stops,
                        const std::vector<DetourPoint>& points);

// Frees the list's routes with their stops and empties it.
void clearDetours(TDistribution& distribution, TRouteList& list);

// Empties the list and fills it with the detours, each under its id as text.
void putDetours(TDistribution& distribution, TRouteList& list, const std::vector<Detour>& detours);

} // namespace vx::planmap

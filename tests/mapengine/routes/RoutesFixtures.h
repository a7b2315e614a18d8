#pragma once
// Route networks written by tools/netgen/routesfixtures.py into one folder per test program.

#include <QString>

#include <memory>

#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoadsArray.h"

namespace routes_test {

// The folder of the generated fixtures (written on first use).
QString fixtureDir();
QString fixture(const QString& fileName);
// Main network file path of a network, and the path of one of its tables.
QString networkPath(const QString& name, const char* extension = "mrf");
// The folder where tools/netgen/netgen.py wrote its examples ("examples") and damaged networks
// ("negatives") or its small grid ("grid"), written on first use.
QString netgenDir(const QString& command);

// One loaded network: main file, road classes and areas ("smallgrid": netgen's grid of 70 x 70
// junctions, the others from routesfixtures.py).
struct Network {
    Network(const QString& name, std::uint16_t engineID, int preload);
    QString path;
    CMRFFile file;
    CRoadsArray roads;
    std::unique_ptr<CAreasArray> areas;
    int opened = 0;
    int areasRead = 0;
};

} // namespace routes_test

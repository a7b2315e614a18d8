#pragma once
// The route benchmarks' network: netgen.py's grid of 300 x 300 nodes (179,400 edges), written
// into a folder of its own and registered as the atlas "GRID" of the routing module in a
// settings store of its own, with a route engine over it.

#include "mapengine/routes/CRoutesEngine.h"

#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <vector>

struct GridNetwork {
    static constexpr int Nodes = 300;
    static constexpr int Spacing = 300;

    GridNetwork();

    // A random point halfway between two junctions of a row.
    static POINT RandomPoint(std::mt19937& random);

    QTemporaryDir dir;
    CRoutesEngine engine{1};
    // The routing module's speeds without a car: each category's default, 10 for a default of 0.
    std::vector<std::uint32_t> speeds;
    bool ok = false;
};

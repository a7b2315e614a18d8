#pragma once
// Route computation of the current atlas: the leg-by-leg driver over the routes engine and the
// handler that files its result as a found route, and the removal of found routes.

#include "mapengine/routes/TRouteDescription.h"

#include <cstdint>
#include <vector>

struct RoutingAtlasState;
struct RoutingFoundRoute;

// Runs one search per leg (start, through points in order, end) with the current car and
// settings and joins the legs' records, each marked with its leg number. 1 with the records
// handed over (and the speeds the search used in usedSpeeds); 0 with nothing handed over.
int RoutingComputeLegs(std::uint32_t* count, TRouteDescription** records,
                       std::vector<std::uint32_t>* usedSpeeds);

// The computation of the current atlas as the exports run it: the new route's id; -4 when no
// route was found; the id of the last computed route while the input is unchanged and that route
// still exists.
std::int32_t RoutingComputeCurrentRoute();

// The found route's bounding rectangle: the points of the route input, each widened to a 2 x 2
// square, the union widened by a sixth on every side.
RECT RoutingRouteRectangle(const RoutingAtlasState& state);

// Removes the route's drawing from the map window and the route from the state; false when the
// state has no route with that id.
bool RoutingRemoveFoundRoute(RoutingAtlasState* state, std::int32_t id);

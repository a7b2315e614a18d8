/*
 * Creates the stop list with the route, so StopCount() needs no null check.
 */
#include "vexmain/engine/TRoute.h"

TRoute::TRoute() : stops(std::make_unique<TRouteStopList>()) {}

TRoute::~TRoute() = default;

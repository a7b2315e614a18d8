/*
 * Creates the line list with the stop, so lines starts non-null.
 */
#include "vexmain/engine/TRouteStop.h"

TRouteStop::TRouteStop() : lines(std::make_unique<TPolozkaDokladuList>()) {}

TRouteStop::~TRouteStop() = default;

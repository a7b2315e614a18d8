#pragma once
// The totals of a found route, computed as its description walks the route edge by edge:
// length, completed driving days, the time of the last driving day (with stops and breaks), net
// driving time (driving and junction delays) and fuel.

class CRoutesEngine;
struct RoutingAtlasState;
struct RoutingFoundRoute;
struct TRoutingSettings;

// 1; 0 when there is no engine.
int RoutingComputeTotals(CRoutesEngine* engine, const TRoutingSettings& settings,
                         const RoutingAtlasState& state, RoutingFoundRoute* route);

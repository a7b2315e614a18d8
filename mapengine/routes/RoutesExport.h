#pragma once
// Classes and functions of the route-network library are exported with default visibility.
#define ROUTES_EXPORT __attribute__((visibility("default")))

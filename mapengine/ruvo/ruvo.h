#pragma once
// The routing module's exported functions. Texts are 8-bit in the Windows-1250 code page;
// coordinates are internal map coordinates; the map window is the handle of the map window that
// shows the atlas. Every call runs on the map window's thread.

#include "mapengine/ruvo/RuvoExport.h"
#include "platform/win/Window.h"

#include <cstdint>

// Waypoint types of RoutingAddWaypoint.
inline constexpr std::int32_t RoutingWaypointStart = 0;
inline constexpr std::int32_t RoutingWaypointThrough = 1;
inline constexpr std::int32_t RoutingWaypointEnd = 2;

// Results of RoutingComputeRoute besides a route id.
inline constexpr std::int32_t RoutingNotStarted = -1;
inline constexpr std::int32_t RoutingNoRoute = -4;

RUVO_API void RoutingAddWaypoint(vx::win::HWND mapWindow, const char* atlas, std::int32_t type,
                                 std::int32_t x, std::int32_t y, const char* name);
RUVO_API void RoutingDeleteWaypoints(vx::win::HWND mapWindow, const char* atlas, int clearStart,
                                     int clearThrough, int clearEnd);
RUVO_API std::int32_t RoutingComputeRoute(vx::win::HWND mapWindow, const char* atlas);
RUVO_API void RoutingDeleteRoute(vx::win::HWND mapWindow, const char* atlas, std::int32_t id);
RUVO_API void RoutingDeleteAllMapRoutes(vx::win::HWND mapWindow, const char* atlas);
// Draws the found route on the map window, the view fitted to it; clears its drawing. 1; 0 for a
// negative id or an unknown atlas, and after a beep for an unknown id.
RUVO_API std::int32_t RoutingHighlightRoute(vx::win::HWND mapWindow, const char* atlas, std::int32_t id);
RUVO_API std::int32_t RoutingClearRoute(vx::win::HWND mapWindow, const char* atlas, std::int32_t id);
// Net driving time in whole seconds; 0 for a negative or unknown id or an unknown atlas.
RUVO_API std::int32_t RoutingGetRouteTime(const char* atlas, std::int32_t id);
// Length in metres; 0 for a negative or unknown id or an unknown atlas.
RUVO_API std::uint32_t RoutingGetRouteLength(const char* atlas, std::int32_t id);
// The street nearest to the point: its edge code and its name (at most 255 bytes and a zero, so
// the buffer holds 256 bytes). 1 found; 0 not found or routing could not be started.
RUVO_API int RoutingGetNearestStreet(vx::win::HWND mapWindow, const char* atlas, std::int32_t x,
                                     std::int32_t y, std::uint32_t* code, char* name);
// The route's turn-by-turn description, Windows-1250, rows ending in CR LF, columns separated by
// tabs: a new copy that the caller gives back with RoutingFreeRouteDescription; null for an
// unknown atlas or route (a beep for an unknown route); for a negative id the module's own empty
// text, not a copy.
RUVO_API const char* RoutingGetRouteDescription(vx::win::HWND mapWindow, const char* atlas, std::int32_t id);
// Releases a text of RoutingGetRouteDescription; the module's empty text and null stay.
RUVO_API void RoutingFreeRouteDescription(const char* text);
// Ends the module's session before it is unloaded: frees every atlas's routes and writes the
// settings, car types and road-class settings back to the current user's store. A later call
// of another export starts a new session.
RUVO_API void RoutingExitInstance();

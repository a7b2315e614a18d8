#pragma once
// The map window's private messages that the routing module sends; the active-object request of
// message 1036 is the map window's own record.

#include "mapengine/mapview/ActiveRequest.h"
#include "mapengine/routes/RoutesTypes.h"
#include "platform/win/Window.h"

#include <cstdint>

// wParam redraw flag, lParam pointer to an ActRequest.
inline constexpr vx::win::UINT WM_MAP_ACTIVEOBJECT = vx::win::WM_USER + 12; // 1036
// wParam pointer to a layer name (zero-terminated); nonzero when the atlas has the layer.
inline constexpr vx::win::UINT WM_MAP_LAYERQUERY = vx::win::WM_USER + 17; // 1041
// wParam the group, lParam the name of an active entry (zero-terminated); nonzero when the map
// window shows that entry.
inline constexpr vx::win::UINT WM_MAP_ACTIVEQUERY = vx::win::WM_USER + 18; // 1042
// wParam a zeroed buffer of 260 bytes for the file name of the layer's attribute table, lParam
// the layer name (zero-terminated); the buffer stays empty when the map window has no such table.
inline constexpr vx::win::UINT WM_MAP_SETTLEMENTSTABLE = vx::win::WM_USER + 19; // 1043

// The group of every drawing of the routing module.
inline constexpr const char* RoutingActiveGroup = "Routing";

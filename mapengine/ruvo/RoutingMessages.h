#pragma once
// The map window's private messages that the routing module sends, and the active-object request
// of message 1036 (fields in order, byte-packed).

#include "mapengine/routes/RoutesTypes.h"
#include "platform/win/Window.h"

#include <cstdint>

// wParam redraw flag, lParam pointer to a TActiveObjectRequest.
inline constexpr vx::win::UINT WM_MAP_ACTIVEOBJECT = vx::win::WM_USER + 12; // 1036
// wParam pointer to a layer name (zero-terminated); nonzero when the atlas has the layer.
inline constexpr vx::win::UINT WM_MAP_LAYERQUERY = vx::win::WM_USER + 17; // 1041
// wParam a zeroed buffer of 260 bytes for the file name of the layer's attribute table, lParam
// the layer name (zero-terminated); the buffer stays empty when the map window has no such table.
inline constexpr vx::win::UINT WM_MAP_SETTLEMENTSTABLE = vx::win::WM_USER + 19; // 1043

// Operation word: bits 0-3 the operation, bits 4-7 the content kind.
inline constexpr std::uint32_t ActiveReplace = 1;
inline constexpr std::uint32_t ActiveDelete = 4;
inline constexpr std::uint32_t ActivePoints = 0x20;

#pragma pack(push, 1)
struct TActiveObjectRequest {
    std::uint32_t m_Operation = 0;
    std::uint32_t m_Flags = 0;
    RECT m_Rect;
    char m_Name[64] = {};
    char m_Group[10] = {};
    std::uint32_t m_Count = 0;
    const void* m_pItems = nullptr;
    const void* m_pVertices = nullptr;
};
#pragma pack(pop)

// The group of every drawing of the routing module.
inline constexpr const char* RoutingActiveGroup = "Routing";

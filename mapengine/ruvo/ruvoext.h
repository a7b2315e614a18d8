#pragma once
// The entries of the routing module for a host map program that loads it as an extension module:
// the host's context menu, its commands and a waypoint with an address, and the texts that
// describe the module to such a host.

#include "mapengine/ruvo/RuvoExport.h"
#include "platform/win/Window.h"

#include <cstdint>

class QMenu;

// What the host gives when it builds its context menu over a point of the map.
struct TLXExtMenuRecord {
    std::uint32_t m_Size = 0;
    QMenu* m_pMenu = nullptr;    // the host's menu that gets the module's pop-up menu
    std::uint32_t m_FirstID = 0; // the first command id granted to the module
    std::uint32_t m_Reserved = 0;
    std::int32_t m_X = 0; // the clicked point, internal map coordinates
    std::int32_t m_Y = 0;
    std::uint32_t m_EdgeCount = 0; // external edge codes under the click
    const std::uint32_t* m_pEdges = nullptr;
    char m_Atlas[64] = {}; // zero-terminated
};
// The most edge codes one click may pass.
inline constexpr std::uint32_t LXExtMaxEdges = 4096;

// Actions of the command record besides a command or the sheet.
inline constexpr std::int32_t LXExtActionClose = 4;
inline constexpr std::int32_t LXExtActionActivate = 5;
inline constexpr std::int32_t LXExtActionNone = 6;

// What the host gives with a command or an activation.
struct TLXExtCommandRecord {
    std::uint32_t m_HostValue = 0;
    vx::win::HWND m_MapWindow = nullptr;
    std::int32_t m_Action = 0;
    std::uint32_t m_CommandID = 0; // an id of the menu, or 0 for the sheet
    char m_Atlas[64] = {};         // zero-terminated
    float m_MapUnitScale = 0;      // metres per map unit
    std::int32_t m_LocaleID = 0;
};

// Adds the pop-up menu "Automobilové spojení"; the number of ids used (0 for a bad record).
RUVO_API std::int32_t LXExtModMenuFunct(const TLXExtMenuRecord* record);
// Runs a command of the menu, shows the sheet or follows the host's window actions; 1, 0 for a
// bad record.
RUVO_API std::int32_t LXExtModMainFunct(const TLXExtCommandRecord* record);
// A waypoint named by the address text (not null), noted "adresa", with messages shown.
RUVO_API void LXExtModCallRouting(vx::win::HWND mapWindow, const char* atlas, std::int32_t type,
                                  std::int32_t x, std::int32_t y, const char* address);

// The atlas families served and the menu text (Windows-1250, zero-terminated).
RUVO_API const char LX_EXTERN_DLL_INFO[];
RUVO_API const char LX_EXTERN_MENU_TEXT[];

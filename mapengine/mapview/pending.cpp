// Exports whose work belongs to the drawing engine, the frame, user and active objects and the
// settings sheet: until those are in place they give their failure
// values.

#include "mapengine/mapview/pending.h"
#include "mapengine/mapview/MapWin.h"

namespace {
constexpr vx::win::UINT WM_COMMAND = 0x0111;
}

extern "C" {

void* CreateHandleCtl(HWND dialog, int item, std::uint32_t what)
{
    return CreateHandleWin(vx::win::dialogItem(dialog, std::uintptr_t(item)), what);
}

BOOL GetMapPropWin(HWND, void*, int)
{
    return 0;
}

vx::win::LRESULT SetupSystemProc(HWND, vx::win::UINT, vx::win::WPARAM, vx::win::LPARAM)
{
    return 0;
}

vx::win::LRESULT SetupCoordProc(HWND, vx::win::UINT, vx::win::WPARAM, vx::win::LPARAM)
{
    return 0;
}

vx::win::LRESULT SetupActivProc(HWND, vx::win::UINT, vx::win::WPARAM, vx::win::LPARAM)
{
    return 0;
}

BOOL GetMapPropCtl(HWND dialog, int item, void* page, int which)
{
    return GetMapPropWin(vx::win::dialogItem(dialog, std::uintptr_t(item)), page, which);
}

BOOL MapPropertyWin(HWND, std::uint32_t)
{
    return 0;
}

BOOL MapPropertyCtl(HWND dialog, int item, std::uint32_t pages)
{
    return MapPropertyWin(vx::win::dialogItem(dialog, std::uintptr_t(item)), pages);
}

BOOL RestoreColor(HWND, vx::win::UINT, HWND)
{
    return 0;
}

vx::win::LRESULT StartSelectArea(HWND window)
{
    return MapWinOf(window) ? vx::win::sendMessage(window, WM_COMMAND, 107, 0) : 0;
}

} // extern "C"

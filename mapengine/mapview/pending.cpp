// Exports that hand their work to another part: the view picture of a dialog item and the
// area entry of the frame.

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

vx::win::LRESULT StartSelectArea(HWND window)
{
    return MapWinOf(window) ? vx::win::sendMessage(window, WM_COMMAND, 107, 0) : 0;
}

} // extern "C"

#pragma once
// Window handles and window messages between the libraries of one process. A handle is an opaque
// number that is never reused, so a stale handle is simply dead; every window belongs to a
// registered window class and to the thread that made it. Messages go to the window's procedure:
// sendMessage runs it at once (handed to the owner thread and waited for when called from another
// thread), postMessage queues it for the owner thread's event loop.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace vx::win {

struct WindowHandle; // never defined
using HWND = WindowHandle*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_USER = 0x0400;

using WindowProcedure = std::function<LRESULT(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

// The header of a WM_NOTIFY notification (lParam points to it, payload fields follow).
struct NMHDR {
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// Registers a class by name (letter case ignored); false when the name is empty or taken, or the
// procedure is empty.
bool registerClass(const QString& className, WindowProcedure procedure);
// False while windows of the class exist or when it is not registered.
bool unregisterClass(const QString& className);
bool isClassRegistered(const QString& className);

// Makes a window of a registered class, owned by the calling thread. The procedure gets WM_CREATE
// (lParam = createParameter) before the handle is returned; an answer of -1 destroys the window
// and gives null. Null as well for an unknown class or a dead parent. When a widget is given, the
// window is destroyed together with it.
HWND createWindow(const QString& className, HWND parent = nullptr, QWidget* widget = nullptr,
                  LPARAM createParameter = 0);
// Sends WM_DESTROY to the window and then destroys its children the same way; the handle is dead
// afterwards. False for a dead handle.
bool destroyWindow(HWND window);

bool isWindow(HWND window);
// The class name as registered; empty for a dead handle.
QString windowClass(HWND window);
// True when the window lives and its class has that name (letter case ignored).
bool isWindowOfClass(HWND window, const QString& className);
HWND parentWindow(HWND window);
QWidget* windowWidget(HWND window);
// The live window made for the widget, or null.
HWND windowOfWidget(const QWidget* widget);

// Runs the work on the window's thread (at once on that thread, else handed over and waited
// for); false for a dead handle.
bool runOnWindowThread(HWND window, const std::function<void()>& work);

// Runs the window's procedure and returns its answer; 0 for a dead handle.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; false for a dead handle. A message whose window dies before it is
// delivered is dropped.
bool postMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace vx::win

#pragma once
// The editor's mouse hook: every mouse event of the program's thread is seen on its way to the
// widget under the pointer, and five of them are posted to the editor's main window as
// messages registered by name, with the pointer's screen position. Posting puts the main
// window's handling after the widget's own, in the order of the event queue.

#include <QEvent>
#include <QPoint>
#include <QString>

class QWidget;

// The mouse messages that the hook passes on.
constexpr unsigned WM_MOUSEMOVE = 0x200;
constexpr unsigned WM_LBUTTONDOWN = 0x201;
constexpr unsigned WM_LBUTTONUP = 0x202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x203;
constexpr unsigned WM_RBUTTONDOWN = 0x204;

// The event type registered for a name; the same name gives the same type for the life of the
// program (0 when no type is left).
int RegisterWindowMessage(const QString& name);

// A registered message as it reaches the main window: the screen x and y as its parameters.
class THookMessage : public QEvent {
public:
    THookMessage(int message, int x, int y) : QEvent(QEvent::Type(message)), X(x), Y(y) {}
    const int X;
    const int Y;
};

// The identifiers of the five registered messages, in the order of the mouse messages above
// (move, left down, left up, left double click, right down); 0 before RegisterHookMessages.
struct THookMessages {
    int MouseMove = 0;
    int MouseDown = 0;
    int MouseUp = 0;
    int DoubleClick = 0;
    int RightDown = 0;
};
const THookMessages& HookMessages();

// Clears the installed flag and registers the five message names.
void RegisterHookMessages();
// False, after the box "InstallTaskHook", when the hook is installed already; otherwise the
// result of InstallMouseHook for the current thread, which also becomes the installed flag.
bool InstallTaskHook(QWidget* window);
// Keeps the window as the target and installs the hook for the program's thread. A
// system-wide hook does not exist here: false, as for a missing window or application.
bool InstallMouseHook(bool systemWide, QWidget* window);
// Removes an installed hook and clears the flag; false when there was nothing to remove.
bool RemoveMouseHook();
bool IsMouseHookInstalled();
// The window the hook posts to (none while no hook is installed).
QWidget* MouseHookTarget();

// One mouse message of the thread: a non-negative code with mouse data posts the five
// messages of the table to the target with the screen position; every call is passed on.
void MouseHookProc(int code, unsigned message, const QPoint* screenPosition);

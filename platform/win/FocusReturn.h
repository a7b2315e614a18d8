#pragma once
// Keyboard focus after a modal window closes. Without a window manager (an X server of our own,
// as over VNC) the X server gives the keyboard to no window when a modal box or dialog goes, so
// the next shortcut does nothing until a click. Once installed, the window that was active when
// a modal window came up (or a modal window still open) gets the keyboard back.

class QObject;

namespace vx::win {

// Installs the watcher on the application; a second call does nothing.
void installFocusReturn();

} // namespace vx::win

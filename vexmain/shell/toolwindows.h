#pragma once
// The tool windows of the distribution window live in plain pointer members of the controller,
// each null or the one window of its kind. These steps keep it so.

#include <utility>

namespace vx::shell {

// Frees the present window, then stores and returns the new one from Create().
template <class T, class Create> T* ReplaceToolWindow(T*& Member, Create&& create)
{
    delete std::exchange(Member, nullptr);
    Member = std::forward<Create>(create)();
    return Member;
}

// Shows or hides the window when there is one.
template <class T> void ShowToolWindow(T* Member, bool Show)
{
    if (Member)
        Member->setVisible(Show);
}

// Frees the window when there is one; the member is null afterwards.
template <class T> void CloseToolWindow(T*& Member)
{
    delete std::exchange(Member, nullptr);
}

} // namespace vx::shell

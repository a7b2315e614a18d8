#pragma once
// Steps run on modal dialogs while they are shown.

#include "common/ModalAnswer.h"

#include <functional>
#include <utility>

namespace vx::test {

// Runs the step on the modal dialog of the class once it is shown and active (so that focus
// changes reach its controls). Like answerModal, a dialog that stays open after the step is
// ended and the test fails.
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> step)
{
    answerModal<Dialog>(std::move(step), {.WhenActive = true, .Repeat = false});
}

} // namespace vx::test

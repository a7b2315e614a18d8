/*
 * Works out the two dialogs' corners by arithmetic on rectangles alone: the pair is centred on the
 * list, then pushed back onto the screen.
 */
#include "vexmain/printing/printerplace.h"

#include <algorithm>

namespace vx::printing {

namespace {

constexpr int Gap = 8;

int Clamped(int value, int low, int high)
{
    // The lower bound wins when the bounds cross.
    return std::max(low, std::min(value, high));
}

} // namespace

std::optional<TSideBySide> SideBySide(const QRect& screen, const QRect& list, const QSize& printer)
{
    const int width = list.width() + Gap + printer.width();
    if (width > screen.width())
        return std::nullopt;
    // A 600 wide list at x 100 and a 400 wide printer dialog give 399 - 504 = -105, moved to 0.
    const int left =
        Clamped(list.center().x() - width / 2, screen.left(), screen.left() + screen.width() - width);
    const auto top = [&](int height) {
        return Clamped(list.top(), screen.top(),
                       std::max(screen.top(), screen.top() + screen.height() - height));
    };
    return TSideBySide{QPoint(left, top(list.height())),
                       QPoint(left + list.width() + Gap, top(printer.height()))};
}

} // namespace vx::printing

#pragma once
// The colours that the program's drawn pictures share.

#include <QColor>

namespace vx::printing {

// The dark grey of the pictures' outlines.
inline const QColor Outline(64, 64, 64);

} // namespace vx::printing

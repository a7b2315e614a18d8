#pragma once
// The pictures of the main window's buttons, drawn in code.

#include <QIcon>

namespace vx::layoutor {

enum class ToolGlyph { Exit, New, Save, SaveAs, Open, Preview, Select, Text, DataField, Frame };

// A 24 × 24 picture for a flat 32 × 32 button.
QIcon ToolGlyphIcon(ToolGlyph glyph);

} // namespace vx::layoutor

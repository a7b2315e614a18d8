#pragma once
// File names that outside text gives (typed in a dialog, read from data or a file): one name in
// its folder, whatever the text holds.

#include <QString>

namespace vx::text {

// Why the text is no name of a file in one folder, "" when it is one. Refused: an empty name, ".",
// one holding "/", "\" or "..", a control character (NUL, a line break, ...) or a direction mark
// (U+202E and its kin), or longer than 255 bytes in UTF-8. Czech letters and other characters
// (also those that only look like a slash) are plain letters of a name.
QString fileNameProblem(const QString& name);

} // namespace vx::text

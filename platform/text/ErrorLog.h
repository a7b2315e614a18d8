#pragma once
// The program's error log "error.log" in the working folder: each entry is the date and time
// and the text, in Windows-1250 with CR LF line ends. A text's control characters are written
// escaped (\r, \n, \t, \uXXXX), so that no text can make lines that look like entries of their
// own; the log is opened only as a plain file, never through a symbolic link.

#include <QString>

namespace vx::text {

void appendErrorLog(const QString& text);

// The characters the log escapes: C0 and C1 controls, DEL and the Unicode line and paragraph
// separators.
bool isControlCharacter(QChar c);
// Whether a text holds one; names from outside that are shown or logged (a copy's target) are
// refused then.
bool hasControlCharacter(const QString& text);
// The text with each such character escaped as the log writes it.
QString escapeControlCharacters(const QString& text);

} // namespace vx::text

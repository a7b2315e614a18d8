#pragma once
// The program's error log "error.log" in the working folder: each entry is the date and time
// and the text, in Windows-1250 with CR LF line ends.

#include <QString>

namespace vx::text {

void appendErrorLog(const QString& text);

} // namespace vx::text

#pragma once
// "error.log" in the working folder: each entry is the line "Date-Time: " with the time stamp,
// then the message on a line indented by five blanks, in Windows-1250 with CR LF line ends.

#include <QString>

namespace vx::text {

// Appends one entry; a log that cannot be written is skipped.
void appendErrorLog(const QString& message);

} // namespace vx::text

#pragma once
// vexengine read: a request reading of a firm database with the answers of the command line.

#include <QStringList>
#include <QTextStream>

namespace vx::vexengine {

// Arguments after "read"; the requests as a JSON array go to out, messages to err. 0 done,
// 2 bad arguments or a firm or municipality file that cannot be read.
int RunRead(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace vx::vexengine

#pragma once
// Reports of the route-network library to the user.

#include <QString>

#include "mapengine/routes/RoutesExport.h"

// Hands the text to the installed sink. Without one: an error box on the user-interface thread
// of a widget application; otherwise (other threads, which cannot show windows, and programs
// without widgets) a line on the error output.
ROUTES_EXPORT void ReportRoutesError(const QString& text);

// Where the reports go: the program may install a box of its own, a command-line tool one that
// prints and remembers the failure. Returns the sink installed before; null for the default.
using RoutesReportSink = void (*)(const QString& text);
ROUTES_EXPORT RoutesReportSink SetRoutesReportSink(RoutesReportSink sink);

#pragma once
// Reports of the route-network library to the user.

#include <QString>

#include "mapengine/routes/RoutesExport.h"

// An error box on the user-interface thread; a warning on the error output from other threads,
// which cannot show windows.
ROUTES_EXPORT void ReportRoutesError(const QString& text);

#pragma once
// Reports of the route-network library to the user.

#include <QString>

// An error box on the user-interface thread; a warning on the error output from other threads,
// which cannot show windows.
void ReportRoutesError(const QString& text);

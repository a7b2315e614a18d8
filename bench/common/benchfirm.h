#pragma once
// The firm connection "Con" of a benchmark's manager and a count of the statements it runs.

#include <QString>

class TMainManager;

namespace vx::bench {

// Makes a new SQLite firm file with the program's schema.
void CreateFirmFile(const QString& path);
// Opens "Con" on the firm file.
void OpenFirmConnection(TMainManager& manager, const QString& path);
// Adds one to *counter for every statement "Con" runs from now on (SQLite firms only).
void CountFirmStatements(TMainManager& manager, long* counter);

} // namespace vx::bench

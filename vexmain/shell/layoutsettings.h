#pragma once
// Shared steps of the window-layout classes: values read only when they are stored, and column
// widths of a list view stored one integer per column under a prefix followed by the 0-based
// column index ("TrasyListW0", "TrasyListW1", ...).

#include <QString>

#include <vector>

class TSetingManager;

namespace vx::shell {

// Sets Target to the stored integer when the value exists (-1 when it is no integer).
void LoadStoredInteger(TSetingManager& Setting, const QString& Name, int& Target);
// Sets Target when the value exists: on for any reading but 0.
void LoadStoredSwitch(TSetingManager& Setting, const QString& Name, bool& Target);

// Replaces each width whose value is stored; only indexes below the column count are read.
void LoadColumnWidths(TSetingManager& Setting, const QString& Prefix, std::vector<int>& Widths);
void SaveColumnWidths(TSetingManager& Setting, const QString& Prefix, const std::vector<int>& Widths);

} // namespace vx::shell

/*
 * Reads and writes window-layout values in a TSetingManager, where a value that is not stored
 * leaves the caller's default untouched.
 */
#include "vexmain/shell/layoutsettings.h"

#include "vexmain/shell/TSetingManager.h"

namespace vx::shell {

void LoadStoredInteger(TSetingManager& Setting, const QString& Name, int& Target)
{
    if (Setting.ValueExists(Name, 0))
        Target = Setting.ReadInteger(Name, 0);
}

void LoadStoredSwitch(TSetingManager& Setting, const QString& Name, bool& Target)
{
    if (Setting.ValueExists(Name, 0))
        Target = Setting.ReadBool(Name, 0) != 0;
}

void LoadColumnWidths(TSetingManager& Setting, const QString& Prefix, std::vector<int>& Widths)
{
    // The caller sizes Widths and fills in its defaults first; an empty vector reads nothing.
    for (std::size_t n = 0; n < Widths.size(); ++n)
        LoadStoredInteger(Setting, Prefix + QString::number(n), Widths[n]);
}

void SaveColumnWidths(TSetingManager& Setting, const QString& Prefix, const std::vector<int>& Widths)
{
    // Widths stored earlier for columns beyond the current count are not removed.
    for (std::size_t n = 0; n < Widths.size(); ++n)
        Setting.WriteInteger(Prefix + QString::number(n), Widths[n]);
}

} // namespace vx::shell

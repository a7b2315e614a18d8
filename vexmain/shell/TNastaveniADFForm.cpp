/*
 * Loads and saves the address book's column widths by passing the settings section and a
 * value-name prefix to the shared column-width helpers.
 */
#include "vexmain/shell/TNastaveniADFForm.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/layoutsettings.h"

#include <memory>

namespace {
// Load and Save must share it, or stored widths are not found again.
const QString kPrefix = QStringLiteral("ADFListW");
} // namespace

void TNastaveniADFForm::Load(std::vector<int>& ColumnWidths)
{
    const auto Setting = std::make_unique<TSetingManager>(ADFFormSection, 0);
    vx::shell::LoadColumnWidths(*Setting, kPrefix, ColumnWidths);
}

void TNastaveniADFForm::Save(const std::vector<int>& ColumnWidths)
{
    const auto Setting = std::make_unique<TSetingManager>(ADFFormSection, 0);
    vx::shell::SaveColumnWidths(*Setting, kPrefix, ColumnWidths);
}

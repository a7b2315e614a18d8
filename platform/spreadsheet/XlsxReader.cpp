// Reading an .xlsx file into a workbook.

#include "platform/spreadsheet/Workbook.h"

namespace vx::spreadsheet {

std::optional<Workbook> Workbook::load(const QString& path, QString* error)
{
    if (error)
        *error = QStringLiteral("Sešit „%1“ nelze načíst.").arg(path);
    return std::nullopt;
}

} // namespace vx::spreadsheet

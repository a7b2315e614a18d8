#pragma once
// The independent .xlsx reader and writer of the tests (tools/xlsxcheck.py, Python's standard
// library only).

#include <QJsonObject>
#include <QString>

namespace vx::test {

// The workbook as tools/xlsxcheck.py reads it ({"sheets": [{"name", "widths", "cells"}]});
// empty, with the reason, when the script fails.
QJsonObject readXlsx(const QString& path, QString* error = nullptr);

// Writes the workbook that the layout describes ({"sheets": [{"name", "widths", "cells"}]}, a text
// beginning with "=" a formula); false, with the reason, when the script fails.
bool writeXlsx(const QString& path, const QJsonObject& layout, QString* error = nullptr);

// A cell of a sheet of what readXlsx returned; empty when not there.
QJsonObject xlsxCell(const QJsonObject& book, const QString& sheet, const QString& cell);

} // namespace vx::test

#pragma once
// The value a formula shows, worked out for the simple formulas the program writes: a reference
// to a cell (of this or another sheet) or references and quoted texts joined by "&". Stored with
// the formula, so that a program that does not recalculate on opening shows it too.

#include "platform/spreadsheet/Workbook.h"

#include <QString>

#include <optional>
#include <variant>

namespace vx::spreadsheet {

using FormulaValue = std::variant<double, QString>;

// Empty when the formula is of another kind (or refers in a circle).
std::optional<FormulaValue> formulaResult(const Workbook& book, const Sheet& sheet, const QString& formula);

} // namespace vx::spreadsheet

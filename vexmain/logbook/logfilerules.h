#pragma once
// The log-book file's rules without widgets: its name and how the columns of a file's trips map
// onto the trips table.

#include "platform/ado/RecordsetField.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vx::logbook {

// The chosen name with ".xml" appended unless it ends in ".xml" already (any letter case).
QString LogBookFileName(const QString& Chosen);

// The trips of a file as the table takes them: for every table column but klic and idcar, the
// file's column of the same name (letter case ignored) or -1; the table columns the file lacks.
struct TLogBookImport {
    std::vector<int> TableColumns; // indexes into the table's fields
    std::vector<int> FileColumns;  // the file's column for each, -1 when it lacks it
    QStringList Missing;
};
TLogBookImport PlanLogBookImport(const std::vector<vx::ado::Field>& Table,
                                 const std::vector<vx::ado::Field>& File);

// The row's values for the plan's table columns, each converted to its column's type (a missing
// column as NULL). Throws vx::ado::Error when a value does not convert.
std::vector<QVariant> ImportedValues(const TLogBookImport& Plan, const std::vector<vx::ado::Field>& Table,
                                     const std::vector<QVariant>& FileRow);

} // namespace vx::logbook

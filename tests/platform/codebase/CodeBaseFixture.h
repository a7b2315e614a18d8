#pragma once
// dBASE tables from the independent writer (tools/dbffixture), and the same tables as dbfread
// reads them.

#include <QJsonObject>
#include <QString>

namespace codebasetest {

// Writes the description as a table at `path` (with its .dbt and .mdx); false with the reason.
bool writeTable(const QJsonObject& desc, const QString& path, QString* error = nullptr);
// The table as dbfread reads it: {"fields": [...], "records": [[...]]}; empty on failure.
QJsonObject dbfreadDump(const QString& path, QString* error = nullptr);

} // namespace codebasetest

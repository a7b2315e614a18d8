#pragma once
// Tables of an outside source looked up in its catalog by name.

#include <QString>

// The index of the table in the catalog of the source, the names compared without regard to
// letter case; -1 when the catalog cannot be opened or no table matches. The catalog is opened
// for the search alone and closed afterwards; nothing is reported.
int FindCatalogTableIndex(const QString& ConnectionString, const QString& TableName);

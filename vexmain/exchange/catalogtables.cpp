/*
 * Looks a table up by walking the names of a freshly opened catalog and stopping at the first
 * match, so of two names differing only in case the earlier wins.
 */
#include "vexmain/exchange/catalogtables.h"

#include "vexmain/database/TDBStructure.h"

int FindCatalogTableIndex(const QString& ConnectionString, const QString& TableName)
{
    if (ConnectionString.isEmpty())
        return -1;
    TDBStructure catalog(0);
    if (catalog.OpenCatalog(ConnectionString) != 1)
        return -1;
    int found = -1;
    const int count = catalog.GetTablesCount();
    for (int i = 0; i < count && found < 0; ++i)
        if (catalog.GetTableName(i).compare(TableName, Qt::CaseInsensitive) == 0)
            found = i;
    catalog.OpenCatalog(QString());
    return found;
}

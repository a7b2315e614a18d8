#pragma once
// The save of a recordset file that two programs may edit at once (a list beside the firm's
// data): the file is read again under a lock, the changes made in memory since it was read are
// put over the rows as stored now, and the result is written; what another program saved
// meanwhile stays. A field both changed keeps the stored value and is named.

#include "platform/ado/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace vx::ado {

// The rows of a recordset by their key column `klic`, as read.
using KeyedRows = QHash<qint64, RowValues>;
KeyedRows keyedRows(Recordset& rows);

struct FileMerge {
    // Reads the file as stored now into the recordset (an empty one when there is none).
    std::function<void(Recordset& now)> load;
    // Writes the recordset to the file.
    std::function<void(Recordset& now)> save;
    // The key of a new row whose key another program took meanwhile, from the largest key
    // stored; one above it when not given.
    std::function<qint64(qint64 largest)> nextKey;
    // Whether a new row goes in beside the rows stored now (all when not given).
    std::function<bool(Recordset& now, const RowValues& row)> takeNew;
};

// Writes the changes of `mine` since `asRead` into the file: rows deleted, fields changed,
// rows added. `mine` then holds the file as written. Returns the messages of the rows where a
// field was changed by both (the stored value kept); throws Error when the file cannot be read,
// locked or written (the file is then as it was).
QStringList saveMerged(Recordset& mine, const KeyedRows& asRead, const QString& path, const FileMerge& how);

} // namespace vx::ado

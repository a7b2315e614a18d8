#pragma once
// Writes rows of one table through two statements that the connection keeps: an INSERT that
// gives back the new row's key klic (on SQLite, where klic is the AUTOINCREMENT rowid, the
// rowid of the insert) and an UPDATE by that key, both of one fixed list of columns. Values are converted to
// the columns' types as a recordset converts them (the same errors, the same stored values) and bound by
// position; date-times that repeat are converted once.

#include "platform/ado/Connection.h"
#include "platform/ado/RecordsetField.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace vx::ado {

class TableWriter {
public:
    // Reads the types of the named columns of the table (a plain name); throws Error when the
    // table or a column is missing.
    TableWriter(std::shared_ptr<Connection> connection, const QString& table, const QStringList& columns);

    // The value of the column at Index of the list given.
    void set(int index, const QVariant& value);
    // Inserts a row of the values set; the key the database gave it.
    qint64 insert();
    // Writes the values set into the row of the key; throws Error when there is none.
    void update(qint64 key);

private:
    std::shared_ptr<Connection> connection_;
    std::vector<Field> fields_;
    QVariantList values_;
    QString insertSql_;
    // The key is the rowid: the insert without RETURNING, the key read after it.
    bool rowidKey_ = false;
    QString updateSql_;
    // Bound values of the date-times set, by day number and time of day.
    QHash<qint64, QVariant> dates_;
};

} // namespace vx::ado

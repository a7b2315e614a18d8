#pragma once
// Writes rows of one table through two statements that the connection keeps: an INSERT that
// gives back the new row's key klic (on SQLite, where klic is the AUTOINCREMENT rowid, the
// rowid of the insert) and an UPDATE by that key, both of one fixed list of columns. Values are converted to
// the columns' types as a recordset converts them (the same errors, the same stored values) and bound by
// position; date-times that repeat are converted once. Rows of keys taken beforehand
// (reserveTableKeys) are kept and written many to one INSERT.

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

    // The value of the column at Index of the list given, kept as it is bound.
    void set(int index, const QVariant& value);
    // Inserts a row of the values set; the key the database gave it.
    qint64 insert();
    // Writes the values set into the row of the key; throws Error when there is none.
    void update(qint64 key);
    // Keeps the values set as a new row of the key (one of reserveTableKeys); the rows kept are
    // written by multi-row INSERTs when enough of them are kept and at flush().
    void add(qint64 key);
    // Writes the rows kept. Rows still kept when the writer goes are not written.
    void flush();

private:
    // Writes the first rows kept by one INSERT.
    void writeKept(int rows);

    std::shared_ptr<Connection> connection_;
    std::vector<Field> fields_;
    std::vector<ValueKind> kinds_;
    QVariantList values_;
    QString insertSql_;
    // The key is the rowid: the insert without RETURNING, the key read after it.
    bool rowidKey_ = false;
    QString updateSql_;
    QString table_;
    QString keyColumn_;
    QStringList columns_; // bracketed
    // Values of the rows kept, key first, by position.
    QVariantList kept_;
    int keptRows_ = 0;
    int batchRows_ = 1;
    QHash<int, QString> batchSql_; // the INSERT of so many rows
    // Bound values of the date-times set, by day number and time of day.
    QHash<qint64, QVariant> dates_;
};

// Count new keys of the table's key column klic, in rising order: on PostgreSQL from the column's
// sequence; on SQLite the next ones past the largest the table has held, which no other writer
// can take only inside a transaction that has written already (and so holds the write lock).
std::vector<qint64> reserveTableKeys(Connection& connection, const QString& table, int count);

} // namespace vx::ado

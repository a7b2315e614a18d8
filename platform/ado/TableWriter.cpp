#include "platform/ado/TableWriter.h"

#include "platform/ado/Error.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteExtensions.h"

namespace vx::ado {

namespace {

const QString KeyName = QStringLiteral("klic");

QString bracketed(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

} // namespace

TableWriter::TableWriter(std::shared_ptr<Connection> connection, const QString& table,
                         const QStringList& columns)
    : connection_(std::move(connection))
{
    // The columns as a recordset of the table sees them.
    Recordset rows;
    rows.setConnection(connection_);
    rows.setCommandText(QStringLiteral("select * from ") + bracketed(table) + QStringLiteral(" where 1=0"));
    rows.open();
    QStringList names, marks, sets;
    for (const QString& column : columns) {
        fields_.push_back(rows.field(rows.requireField(column)));
        const QString mark = QStringLiteral(":p%1").arg(names.size());
        names << bracketed(fields_.back().name);
        marks << mark;
        sets << names.back() + QLatin1Char('=') + mark;
    }
    const QString keyName = rows.field(rows.requireField(KeyName)).name;
    const QString key = bracketed(keyName);
    insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(bracketed(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // SQLite's RETURNING builds a table of its own for every row.
    rowidKey_ = connection_->dialect() == Dialect::Sqlite &&
                sqliteAutoIncrement(connection_->database(), table, keyName);
    if (!rowidKey_)
        insertSql_ += QStringLiteral(" RETURNING ") + key;
    updateSql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:klic_")
                     .arg(bracketed(table), sets.join(QLatin1Char(',')), key);
    values_.resize(columns.size());
}

void TableWriter::set(int index, const QVariant& value)
{
    const Field& f = fields_[size_t(index)];
    if (valueKindOf(f.type) == ValueKind::DateTime && value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        if (moment.isValid()) {
            const qint64 at = moment.date().toJulianDay() * 86400000 + moment.time().msecsSinceStartOfDay();
            auto it = dates_.constFind(at);
            if (it == dates_.constEnd())
                it = dates_.insert(at, toBindValue(databaseValue(f.type, fieldValue(f, value))));
            values_[index] = *it;
            return;
        }
    }
    values_[index] = databaseValue(f.type, fieldValue(f, value));
}

qint64 TableWriter::insert()
{
    if (!rowidKey_)
        return connection_->insertBound(insertSql_, values_);
    connection_->executeBound(insertSql_, values_);
    return connection_->lastInsertedKey();
}

void TableWriter::update(qint64 key)
{
    values_.push_back(key);
    const int changed = [&] {
        struct Restore {
            QVariantList& values;
            ~Restore() { values.removeLast(); }
        } restore{values_};
        return connection_->executeBound(updateSql_, values_);
    }();
    if (changed == 0)
        throw Error(RowChangedMessage);
}

} // namespace vx::ado

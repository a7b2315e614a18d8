/*
 * Writes rows of one table through SQL texts that the constructor builds from the table's own
 * columns. set() converts a value and leaves it in values_ at its column's position; insert() and
 * update() bind that list at once, while add() copies it behind a key into kept_. Kept rows go out
 * when batchRows_ of them have gathered or at flush(), which must therefore end a series of add()
 * calls. values_ is not cleared between rows, so a value stays in force until it is set again.
 * reserveTableKeys supplies the keys that add() takes.
 */
#include "platform/ado/TableWriter.h"

#include "platform/ado/Error.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteExtensions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vx::ado {

namespace {

const QString KeyName = QStringLiteral("klic");

// Values bound to one multi-row INSERT at the most: what every SQLite takes. More gain little and
// cost more to prepare (the names of the values are looked up one by one).
constexpr int MaxBoundValues = 999;
// Rows of one multi-row INSERT at the most.
constexpr int MaxBatchRows = 64;

// A closing bracket inside the name is doubled so that it does not end the name: a]b becomes
// [a]]b].
QString bracketed(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

} // namespace

TableWriter::TableWriter(std::shared_ptr<Connection> connection, const QString& table,
                         const QStringList& columns)
    : connection_(std::move(connection)), table_(table)
{
    // The columns as a recordset of the table sees them.
    Recordset rows;
    rows.setConnection(connection_);
    // The condition holds for no row, so the recordset brings the columns without reading data.
    rows.setCommandText(QStringLiteral("select * from ") + bracketed(table) + QStringLiteral(" where 1=0"));
    rows.open();
    QStringList names, marks, sets;
    for (const QString& column : columns) {
        // fields_, kinds_, the marks and values_ share one order, that of the columns given; set()
        // relies on it when it uses one index for all of them.
        fields_.push_back(rows.field(rows.requireField(column)));
        kinds_.push_back(valueKindOf(fields_.back().type));
        const QString mark = QStringLiteral(":p%1").arg(names.size());
        names << bracketed(fields_.back().name);
        marks << mark;
        sets << names.back() + QLatin1Char('=') + mark;
    }
    const QString keyName = rows.field(rows.requireField(KeyName)).name;
    const QString key = bracketed(keyName);
    keyColumn_ = key;
    columns_ = names;
    // Each row binds its key besides the columns. Ten columns allow 999 / 11 = 90 rows, cut to 64;
    // thirty allow 999 / 31 = 32. The lower bound of 1 keeps a very wide table from getting
    // batches of no rows.
    batchRows_ = std::clamp(MaxBoundValues / int(columns.size() + 1), 1, MaxBatchRows);
    insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(bracketed(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // SQLite's RETURNING builds a table of its own for every row.
    rowidKey_ = connection_->dialect() == Dialect::Sqlite &&
                sqliteAutoIncrement(connection_->database(), table, keyName);
    // Here the statement itself has to hand back the key. insert() picks its way by the same flag,
    // so the two must stay in step.
    if (!rowidKey_)
        insertSql_ += QStringLiteral(" RETURNING ") + key;
    // The key's mark comes last in the text, which is why update() binds the key behind the column
    // values.
    updateSql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:klic_")
                     .arg(bracketed(table), sets.join(QLatin1Char(',')), key);
    values_.resize(columns.size());
}

void TableWriter::set(int index, const QVariant& value)
{
    const Field& f = fields_[size_t(index)];
    const ValueKind kind = kinds_[size_t(index)];
    // Values that the column holds as they are: what the conversions below would give.
    switch (value.typeId()) {
    case QMetaType::QString:
        if (kind == ValueKind::Text) {
            const QString& text = *static_cast<const QString*>(value.constData());
            // A null text and one longer than the column go on to the full conversion; a size of 0
            // or less sets no limit here.
            if (!text.isNull() && (f.size <= 0 || text.size() <= f.size)) {
                values_[index] = value;
                return;
            }
        }
        break;
    case QMetaType::Int:
        if (kind == ValueKind::Integer) {
            values_[index] = value;
            return;
        }
        break;
    case QMetaType::Double:
        // Infinities and NaN are left to the full conversion.
        if (kind == ValueKind::Double && std::isfinite(*static_cast<const double*>(value.constData()))) {
            values_[index] = value;
            return;
        }
        break;
    case QMetaType::QDateTime:
        if (kind == ValueKind::DateTime) {
            const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
            if (moment.isValid()) {
                // The day number times the milliseconds of a day, plus the time of day. The time
                // is less than 86400000, so two different moments cannot share a number: one
                // second past midnight of day d is d * 86400000 + 1000.
                const qint64 at =
                    moment.date().toJulianDay() * 86400000 + moment.time().msecsSinceStartOfDay();
                auto it = dates_.constFind(at);
                if (it == dates_.constEnd())
                    it = dates_.insert(at, toBindValue(databaseValue(f.type, fieldValue(f, value))));
                values_[index] = *it;
                return;
            }
        }
        break;
    default:
        break;
    }
    // Values that took no shortcut above are converted in full. If that throws, the column keeps
    // the value it had.
    values_[index] = toBindValue(databaseValue(f.type, fieldValue(f, value)));
}

qint64 TableWriter::insert()
{
    if (!rowidKey_)
        return connection_->insertBound(insertSql_, values_);
    connection_->executeBound(insertSql_, values_);
    // The key has to be read right after the insert, before another insert on this connection
    // replaces it.
    return connection_->lastInsertedKey();
}

void TableWriter::update(qint64 key)
{
    values_.push_back(key);
    // Restore takes the key off again even when the statement throws; otherwise the next insert
    // would bind one value too many.
    const int changed = [&] {
        struct Restore {
            QVariantList& values;
            ~Restore() { values.removeLast(); }
        } restore{values_};
        return connection_->executeBound(updateSql_, values_);
    }();
    // No row carries this key. The list is already restored when the error leaves, so the writer
    // stays usable.
    if (changed == 0)
        throw Error(RowChangedMessage);
}

void TableWriter::add(qint64 key)
{
    // Room for a whole batch is taken at once, 64 * 11 = 704 values for ten columns. A full batch
    // hands its buffer over in writeKept, so each batch starts with a new one.
    if (kept_.isEmpty())
        kept_.reserve(qsizetype(batchRows_) * (columns_.size() + 1));
    kept_.push_back(key);
    kept_.append(values_);
    // A full batch is written at once, so an error from its INSERT surfaces in the add() that
    // completed it.
    if (++keptRows_ == batchRows_)
        writeKept(batchRows_);
}

void TableWriter::flush()
{
    // The rest in statements of 2^k rows, whose few texts stay prepared from save to save.
    while (keptRows_ > 0) {
        // Finds the largest power of two that is not above the rows left: 13 rows go out as 8, 4
        // and 1.
        int rows = 1;
        while (rows * 2 <= keptRows_)
            rows *= 2;
        writeKept(rows);
    }
}

void TableWriter::writeKept(int rows)
{
    // The text for each number of rows is built once. For two rows of one column its values read
    // (:v0,:v1),(:v2,:v3), the key first in each row, just as add() lays them out.
    QString& sql = batchSql_[rows];
    if (sql.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 (%2,%3) VALUES ")
                  .arg(bracketed(table_), keyColumn_, columns_.join(QLatin1Char(',')));
        int mark = 0;
        for (int r = 0; r < rows; ++r) {
            sql += r == 0 ? QStringLiteral("(") : QStringLiteral(",(");
            for (qsizetype c = 0; c <= columns_.size(); ++c)
                sql += (c == 0 ? QStringLiteral(":v") : QStringLiteral(",:v")) + QString::number(mark++);
            sql += QLatin1Char(')');
        }
    }
    const qsizetype values = qsizetype(rows) * (columns_.size() + 1);
    // The rows are gone from the writer whether they were written or not.
    QVariantList batch;
    if (values == kept_.size()) {
        // When everything kept is written, the list is handed over without copying.
        batch = std::exchange(kept_, {});
    } else {
        batch = kept_.mid(0, values);
        kept_.remove(0, values);
    }
    // The count drops before the statement runs, so that it still agrees with kept_ if the
    // statement throws. The rows of a failed batch are not tried again by a later flush().
    keptRows_ -= rows;
    connection_->executeBound(sql, batch);
}

std::vector<qint64> reserveTableKeys(Connection& connection, const QString& table, int count)
{
    std::vector<qint64> keys;
    if (count <= 0)
        return keys;
    keys.reserve(size_t(count));
    const Params name{{QStringLiteral("tabulka"), table}};
    if (connection.dialect() == Dialect::Postgres) {
        // One nextval runs for each row of the series. A sequence does not take numbers back on
        // rollback, so unused keys leave gaps.
        QSqlQuery q = connection.select(
            QStringLiteral(
                "select nextval(pg_get_serial_sequence(:tabulka, 'klic')) from generate_series(1, %1)")
                .arg(count),
            name);
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
        if (int(keys.size()) != count)
            throw Error(QStringLiteral("Databáze nevydala klíče nových řádků tabulky ") + table);
        // The query promises no order, and callers are promised rising keys.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    qint64 last = 0;
    // In an empty table max() is NULL, which reads as 0, and the keys start at 1.
    QSqlQuery q = connection.select(QStringLiteral("select max(klic) from ") + bracketed(table));
    if (q.next())
        last = q.value(0).toLongLong();
    // sqlite_sequence remembers the largest key even after its row is deleted, which max(klic)
    // cannot see: with 7 in the table and 9 remembered, three keys are 10, 11 and 12. The table
    // exists once some table is AUTOINCREMENT, hence the check first; it has no row for a table
    // not yet inserted into.
    if (sqliteAutoIncrement(connection.database(), table, KeyName)) {
        QSqlQuery seq =
            connection.select(QStringLiteral("select seq from sqlite_sequence where name=:tabulka"), name);
        if (seq.next())
            last = std::max(last, seq.value(0).toLongLong());
    }
    // Nothing is recorded in the database here, so a second call made before these rows are
    // written gives the same keys again.
    for (int i = 1; i <= count; ++i)
        keys.push_back(last + i);
    return keys;
}

} // namespace vx::ado

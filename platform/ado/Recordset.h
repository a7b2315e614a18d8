#pragma once
// A client-side recordset: opens a command on a connection (or loads a recordset file), holds
// every row in memory (each in one block of typed slots, RowLayout) and offers a cursor, a
// filter, bookmarks and editing. Changes of rows that came from a database table are written
// back to that table by its key column `klic` with bound parameters: an edit writes only the
// columns it changed, and only while they still hold the values read (else it fails with
// RowConflict); after a write the row holds what the database stored. Rows loaded from a file
// change in memory only (and are saved with saveToFile).
// Every failure throws Error and leaves the recordset as it was (a refused edit keeps its changes
// over the row as stored now).

#include "platform/ado/AdoFilter.h"
#include "platform/ado/Error.h"
#include "platform/ado/RecordsetField.h"
#include "platform/ado/Connection.h"
#include "platform/ado/RowLayout.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace vx::ado {

enum class RecordsetState { Closed, Browse, Edit, Insert };
enum class CommandType { Unknown = 0, Text = 1, Table = 2, StoredProc = 3, File = 4, TableDirect = 5 };
enum class LockType { Unspecified, ReadOnly, Pessimistic, Optimistic, BatchOptimistic };

// Values of a row's fields by lower-case field name, as a recordset holds them (NULL as an
// invalid QVariant).
using RowValues = QHash<QString, QVariant>;

// Names a row for gotoBookmark; stays valid while the row exists.
struct Bookmark {
    quint64 serial = 0;
    bool isValid() const { return serial != 0; }
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Properties (take effect at the next open unless told otherwise).
    // The connection that opens the command and takes the changes; held while the recordset
    // is bound to it.
    void setConnection(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> connection() const { return connection_; }
    // An own connection text, used in place of a bound connection.
    void setConnectionString(const QString& text);
    QString connectionString() const { return connectionString_; }
    void setCommandText(const QString& text);
    QString commandText() const { return commandText_; }
    void setCommandType(CommandType type) { commandType_ = type; }
    CommandType commandType() const { return commandType_; }
    void setCursorLocation(CursorLocation location) { cursorLocation_ = location; }
    CursorLocation cursorLocation() const { return cursorLocation_; }
    void setLockType(LockType type) { lockType_ = type; }
    LockType lockType() const { return lockType_; }
    void setPrepared(bool prepared) { prepared_ = prepared; }
    bool prepared() const { return prepared_; }
    // Values of the command's :name parameters (letter case ignored), bound at every open; they
    // stay set until replaced or cleared.
    void setParameters(const Params& values) { parameters_ = values; }
    void setParameter(const QString& name, const QVariant& value);
    void clearParameters() { parameters_.clear(); }
    const Params& parameters() const { return parameters_; }

    // The filter text; applied at once while filtering is on and the recordset is open.
    void setFilter(const QString& text);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Sort order: field names separated by commas, each optionally followed by ASC or DESC.
    void setSort(const QString& text);
    QString sort() const { return sortText_; }

    void setActive(bool active);
    bool active() const { return state_ != RecordsetState::Closed; }
    void open();
    void close();

    // Loads a recordset file (opening the recordset) and saves the rows in that form; the
    // file is replaced atomically.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) const;
    // Opens the recordset on given columns and rows, not bound to any table.
    void openWith(std::vector<Field> fields, std::vector<std::vector<QVariant>> rows);

    // Columns.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const Field& field(int index) const { return fields_[static_cast<size_t>(index)]; }
    const std::vector<Field>& fields() const { return fields_; }
    // Letter case ignored; -1 when absent.
    int fieldIndex(const QString& name) const;
    // As fieldIndex, but throws Error naming the field when absent.
    int requireField(const QString& name) const;

    // Cursor over the rows that the filter lets through.
    RecordsetState state() const { return state_; }
    int recordCount() const;
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return viewCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    // 1-based number of the current row among the visible rows; -1 without one.
    int recNo() const;

    // The current row's value (the edit buffer while editing); NULL as an invalid QVariant.
    QVariant value(int field) const;
    QVariant value(const QString& name) const { return value(requireField(name)); }
    bool isNull(int field) const;
    // The value, or the field type's empty value for NULL.
    QVariant valueOrEmpty(int field) const;
    // The stored value of the field in the current row (NULL as an invalid QVariant) while
    // browsing; none while editing or inserting, without a current row and for a field number
    // out of range.
    std::optional<QVariant> storedValue(int field) const;
    QString asString(const QString& name) const { return valueOrEmpty(requireField(name)).toString(); }
    int asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    QDateTime asDateTime(const QString& name) const;
    // Converts the value to the field's type; needs the edit or insert state.
    void setValue(int field, const QVariant& value);
    void setValue(const QString& name, const QVariant& value) { setValue(requireField(name), value); }

    // Editing. Moving the cursor or changing the filter while editing first posts a changed
    // record (an unchanged one is cancelled). While editing, a field set to the value it was
    // read with is not changed: only the changed fields are written.
    void edit();
    // Edits the current row as its caller (a window) read it earlier: the fields named in asRead
    // count as read with those values, so that a change is measured against them and the update
    // holds only while the changed columns still hold them. As a window shows NULL as the empty
    // value, a field read as NULL and set to its type's empty value is not changed, nor one read
    // with the empty value and set to NULL.
    void edit(const RowValues& asRead);
    void insert();
    // A refused edit (RowConflict) stays in edit state: the row then holds what is stored now
    // and the edit keeps the changes of fields that nobody else changed (a field changed by both
    // shows the value stored), so that a second post writes only them.
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return modified_; }
    // The current row's values (while editing or inserting, as the edit shows them).
    RowValues rowValues() const;
    // The fields that the edit or insert changed, with their new values.
    RowValues changes() const;

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& mark);
    bool bookmarkValid(const Bookmark& mark) const;

    // The table that changes are written to, and whether the recordset holds file rows.
    QString baseTable() const { return baseTable_; }

private:
    // A row: its slots follow it in the same block (RowLayout).
    struct Row {
        quint64 serial = 0;
        qsizetype index = 0;
        const RowLayout* layout = nullptr;
        std::unique_ptr<OddValues> odd;
        std::byte* data() { return reinterpret_cast<std::byte*>(this + 1); }
        const std::byte* data() const { return reinterpret_cast<const std::byte*>(this + 1); }
    };
    struct RowFree {
        void operator()(Row* row) const noexcept;
    };
    using RowPtr = std::unique_ptr<Row, RowFree>;
    static RowPtr makeRow(const RowLayout& layout);
    // A row's value and whether it is NULL; a value is stored in its slot or, fitting none,
    // beside the row.
    static QVariant cell(const Row& row, int field);
    static bool cellIsNull(const Row& row, int field);
    static void setCell(Row& row, int field, const QVariant& value);
    RowPtr packRow(std::vector<QVariant> values) const;

    qsizetype viewCount() const
    {
        return viewAll_ ? static_cast<qsizetype>(rows_.size()) : static_cast<qsizetype>(view_.size());
    }
    Row* viewRow(qsizetype i) const
    {
        return viewAll_ ? rows_[static_cast<size_t>(i)].get() : view_[static_cast<size_t>(i)];
    }
    qsizetype viewPositionOf(const Row* row) const;
    Row* currentRow() const;
    void requireOpen() const;
    void checkBrowseMode();
    void applyFilter();
    void applyFilter(const AdoFilter& compiled);
    void applySort();
    void renumber(qsizetype from);
    // Rows by the whole-number value of one field, each bucket in row order.
    using FieldIndex = QHash<qint64, std::vector<Row*>>;
    const FieldIndex& fieldIndexOf(int field) const;
    void indexAdd(FieldIndex& index, int field, Row* row) const;
    void indexRemove(FieldIndex& index, int field, Row* row) const;
    void replaceContents(std::vector<Field> fields, std::vector<std::vector<QVariant>> rows,
                         QString baseTable, std::shared_ptr<Connection> writer);
    void installContents(std::vector<Field> fields, std::shared_ptr<const RowLayout> layout,
                         std::vector<RowPtr> rows, QString baseTable, std::shared_ptr<Connection> writer);
    Row* appendRow(RowPtr row);
    void fetch();
    void writeInsert(std::vector<QVariant>& values);
    void writeUpdate(Row& row, const std::vector<QVariant>& values);
    // The value the edited field was read with.
    QVariant readValue(int field) const;
    // Whether a value set while editing leaves the field as it was read.
    bool unchangedValue(int field, const QVariant& value) const;
    // Whether a changed field stored with a value other than the one read and the one wanted
    // was changed by someone else.
    bool conflicting(int field, const QVariant& stored, const QVariant& wanted) const;
    // Puts the values into the row's cells, keeping the field indexes in step.
    void replaceCells(Row& row, const std::vector<std::pair<int, QVariant>>& values);
    // A refused update: the row takes the stored values, the edit keeps the changes of the fields
    // nobody else changed; throws the conflict of the fields changed by both.
    [[noreturn]] void refuseUpdate(Row& row, const QString& keyColumn, const QVariant& key);
    void writeDelete(const Row& row);
    QVariant keyOf(const Row& row) const;

    std::shared_ptr<Connection> connection_;
    std::shared_ptr<Connection> writer_; // where changes go; null for file rows
    QString connectionString_;
    QString commandText_;
    CommandType commandType_ = CommandType::Text;
    CursorLocation cursorLocation_ = CursorLocation::UseClient;
    LockType lockType_ = LockType::Pessimistic;
    bool prepared_ = false;
    Params parameters_;
    QString filterText_;
    bool filtered_ = false;
    QString sortText_;

    RecordsetState state_ = RecordsetState::Closed;
    std::vector<Field> fields_;
    // Before the rows: they are freed by it.
    std::shared_ptr<const RowLayout> layout_;
    std::vector<RowPtr> rows_;
    std::vector<Row*> view_;
    bool viewAll_ = true;
    qsizetype pos_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    quint64 nextSerial_ = 1;
    QHash<quint64, Row*> bySerial_;
    QString baseTable_;
    int keyField_ = -1;
    // The indexes of the fields that one-field equality filters asked for: built at the first
    // such filter, kept in step with inserts, edits and deletes, dropped by a sort.
    mutable std::map<int, FieldIndex> fieldIndexes_;

    std::vector<QVariant> buffer_;
    std::vector<bool> changed_;
    bool modified_ = false;
    Row* editRow_ = nullptr;
    // The values an edit measures its changes against where they are not the row's (edit with
    // the values as read); empty for none.
    std::vector<std::optional<QVariant>> asRead_;
    // Whether the edit came from a window's values as read, where NULL shows as the empty value.
    bool nullReadsEmpty_ = false;

    // The UPDATE text of the last shape of changes (per column: 0 unchanged, 1 changed,
    // 2 changed and read as NULL); emptied with the columns.
    std::vector<char> updateShape_;
    QString updateSql_;
    // The same for the INSERT text.
    std::vector<bool> insertColumns_;
    QString insertSql_;
    // Whether the INSERT leaves columns to the table's defaults (and returns the whole row).
    bool unsetColumns_ = false;
    std::vector<QString> insertParams_;
    // Column numbers of the names asked for (-1 for none); emptied with the columns.
    mutable QHash<QString, int> fieldLookup_;
};

// The message of an update whose row is gone or was changed since it was read.
extern const QString RowChangedMessage;

// An edit refused because another user changed one of its fields or deleted the row since it
// was read. The message names each field changed by both and the value stored now.
class RowConflict : public Error {
public:
    // The row is gone.
    RowConflict();
    // The fields hold other values than the ones read and wanted: the values stored now, as the
    // recordset holds them (none: the row changed, no field can be named).
    explicit RowConflict(const std::vector<std::pair<Field, QVariant>>& stored);
    bool gone() const { return gone_; }
    // The first field changed by both, and its value stored now; empty when gone.
    QString field() const { return fields_.empty() ? QString() : fields_.front().first; }
    QVariant stored() const { return fields_.empty() ? QVariant() : fields_.front().second; }
    // Every field changed by both, with its value stored now.
    const std::vector<std::pair<QString, QVariant>>& fields() const { return fields_; }

private:
    bool gone_ = false;
    std::vector<std::pair<QString, QVariant>> fields_;
};
// The message of an edit whose row another user deleted.
extern const QString RowGoneMessage;
// A value of the field type (as convertToFieldType gives it) as a table stores it when this layer
// binds it: a date-time to the second, a null text as NULL.
QVariant storedForm(FieldType type, QVariant value);
// A value as a message shows it: the Czech forms of numbers and dates, "Ano"/"Ne", "" for NULL.
QString shownValue(FieldType type, const QVariant& value);
// Whether two values as a recordset holds them (NULL as an invalid QVariant) are the same stored
// value of a field of the type.
bool sameHeldValue(FieldType type, const QVariant& a, const QVariant& b);

// The rows of one SELECT on a SQLite database, read straight from its statement: the columns
// described and each value given as a recordset opened on the same command holds it. Failures
// throw Error as the recordset's open does.
class SqliteRows {
public:
    // Runs the command through the connection's kept statements.
    SqliteRows(Connection& connection, const QString& sql, const Params& parameters = {});
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    const std::vector<Field>& fields() const { return fields_; }
    // To the next row (the first at the first call); false past the last one.
    bool next();

    // Of column i of the current row: SQLite's storage class, and the value as the recordset
    // holds it (NULL as an invalid QVariant).
    int storedType(int i) const;
    QVariant value(int i);
    // Stores the value of column i into the row's block (made NULL) of a layout of fields();
    // false when it fits no slot (value(i) then gives it).
    bool storeInto(const RowLayout& layout, std::byte* row, int i);
    // The current row's value of column i read as the storage class says, for the pairs where
    // the recordset holds it unchanged: a text of a text field, a whole number of a whole-number
    // field, a real number of a real-number field.
    QString text(int i) const;
    // The UTF-8 bytes of a text, and the text of those bytes read already.
    QByteArrayView bytes(int i) const;
    QString text(int i, QByteArrayView bytes) const;
    int whole(int i) const;
    double real(int i) const;
    ValueKind kind(int i) const { return kinds_[static_cast<size_t>(i)]; }

private:
    QVariant taken(int i, const QVariant& v);
    QVariant takenDate(int i);
    QString sharedText(int i);

    std::shared_ptr<QSqlQuery> query_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<Field> fields_;
    // The types the values are read by (before the key column is marked) and their kinds.
    std::vector<FieldType> types_;
    std::vector<ValueKind> kinds_;
    // Equal date texts share one value, and equal short texts of a column one text while the
    // column's texts repeat often enough to pay for the lookups.
    QHash<qint64, QVariant> dates_;
    struct SharedTexts {
        QHash<QByteArray, QString> known;
        int hits = 0;
        int misses = 0;
        bool off = false;
    };
    std::vector<SharedTexts> texts_;
    bool started_ = false;
    bool done_ = false;
};

} // namespace vx::ado

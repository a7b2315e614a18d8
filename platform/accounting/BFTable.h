#pragma once
// The accounting program's table object: one data file of an agenda (number series, invoices,
// their items, orders, the address book) walked in table order or in the order of a named index,
// read and written field by field on a record buffer.
//
// File format (version 1), written here and by tools/accfixture/accfixture.py:
// - A SQLite 3 database file in rollback-journal mode (never WAL) with the application id
//   0x56584143 ("VXAC") and the user version 1 in its header.
// - One table `data`. Its first column is `_rec INTEGER PRIMARY KEY`, the record number that
//   gives the table order (new records get the highest number + 1). Every further column is one
//   field, in field order, its declared type naming its kind:
//     INTEGER  a 32-bit signed whole number, stored as an integer;
//     REAL     a double, stored as a real;
//     DATE     a date and time, stored as the text "YYYY-MM-DD" (midnight) or
//              "YYYY-MM-DD HH:MM:SS"; NULL is no date;
//     BOOLEAN  stored as the integer 0 or 1;
//     TEXT     Windows-1250 bytes, stored as a blob (never as SQLite text).
//   NULL in a field of another kind reads as 0, 0.0, false or "". Field names compare without
//   regard to letter case.
// - One index per named index: CREATE INDEX "<name>" ON data("<field>"), one column. The index
//   orders by the field's value (texts by their bytes, shorter first), then by table order.
//   Other indexes of the file are not offered.
// Writers use a busy timeout of 5 s, so a file that another program is writing is waited for. A
// file whose owner may not write it opens for reading only, as a read-only file would on Windows.
//
// Errors: Open and Close never throw. On a table that is not open, Top, Bottom and Next return
// false, RecCount -1 and Eof true. Every other failure (of the file, an unknown field or index, a
// value that does not fit its field, a stored value of the wrong kind, an operation that needs a
// current record) raises BFError.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace vx::accounting {

class BFError : public std::runtime_error {
public:
    explicit BFError(const QString& message);
    // The message in Czech.
    QString message() const { return message_; }

private:
    QString message_;
};

enum class FieldKind { Integer, Real, Date, Boolean, Text };

// Results of Open.
constexpr int OpenDone = 0;
constexpr int OpenMissing = -1;    // no such file
constexpr int OpenNotTable = -2;   // the file is not a table file of this format
constexpr int OpenUnreadable = -3; // the file cannot be opened or read
// Results of Seek.
constexpr int SeekFound = 7;
constexpr int SeekNotFound = 0;

// The file a table path names: "\" and "/" both separate folders, every name is matched without
// regard to letter case (the exact spelling first, else the first match in name order), and a
// file name without the extension ".DAT" also finds the file with it ("AdresarF" finds
// "ADRESARF.DAT"). Empty when there is no such file.
QString findTableFile(const QString& path);

// Whether a table name may be joined to a data folder: not empty, no "\" or "/" and no "..",
// so that the file stays in that folder.
bool IsPlainTableName(const QString& name);

// The kit's operations, for callers and their test doubles.
class IBFTable {
public:
    virtual ~IBFTable() = default;

    // Opens the file (path as findTableFile takes it) and goes to its first record in table
    // order; an open table is closed first. OpenDone or one of the results below 0.
    virtual int Open(const QString& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // First and last record of the current order; Next moves on, past the last one to the end.
    // A record changed and not stored is given up when the table moves.
    virtual bool Top() = 0;
    virtual bool Bottom() = 0;
    virtual bool Next() = 0;
    // True at the end, and at once after opening an empty table.
    virtual bool Eof() const = 0;
    virtual int RecCount() = 0;

    // The named index's order (that field's order, then table order); "" is table order. The
    // current record stays current.
    virtual void SetIndex(const QString& indexName) = 0;
    // Makes the first record whose current-index value equals the key current and returns
    // SeekFound; otherwise SeekNotFound and the current record stays.
    virtual int Seek(const QVariant& key) = 0;

    // The field of the record buffer: int, double, QDateTime (invalid: no date), bool, QString.
    virtual QVariant Value(const QString& fieldName) = 0;
    // Sets the field in the record buffer, converted to its kind; an invalid value is no value.
    virtual void SetValue(const QString& fieldName, const QVariant& value) = 0;
    // A new record (0, 0.0, false, "" and no date) becomes the record buffer; Update stores it.
    virtual void Append() = 0;
    // Stores the record buffer (the appended record, or the changed current one); the stored
    // record is current.
    virtual void Update() = 0;
    // Deletes the current record; the next one in the current order becomes current. An
    // appended record not stored yet is given up instead.
    virtual void Delete() = 0;
};

namespace detail {
struct Connection;
}

// Tables opened through one group share one database connection (the first table's file is its
// main database, the others are attached), so one transaction covers all of them and commits
// them together. Tables join the group when they open, outside a transaction.
class BFTableGroup {
public:
    BFTableGroup();
    ~BFTableGroup(); // rolls back a transaction still open
    BFTableGroup(const BFTableGroup&) = delete;
    BFTableGroup& operator=(const BFTableGroup&) = delete;

    // Starts a transaction that holds the write lock of every file of the group until it ends.
    void Begin();
    // On failure the transaction is rolled back and BFError raised.
    void Commit();
    void Rollback();
    bool InTransaction() const;

private:
    friend class BFTable;
    std::shared_ptr<detail::Connection> connection_;
};

class BFTable : public IBFTable {
public:
    // Without a group the table has a connection of its own and stores each change at once.
    explicit BFTable(BFTableGroup* group = nullptr);
    ~BFTable() override;
    BFTable(const BFTable&) = delete;
    BFTable& operator=(const BFTable&) = delete;

    int Open(const QString& path) override;
    void Close() override;
    bool IsOpen() const override;
    bool Top() override;
    bool Bottom() override;
    bool Next() override;
    bool Eof() const override;
    int RecCount() override;
    void SetIndex(const QString& indexName) override;
    int Seek(const QVariant& key) override;
    QVariant Value(const QString& fieldName) override;
    void SetValue(const QString& fieldName, const QVariant& value) override;
    void Append() override;
    void Update() override;
    void Delete() override;

    // Why the last Open failed, in Czech ("" after a successful one).
    QString OpenError() const { return openError_; }
    // The file found by the last successful Open.
    QString FilePath() const { return path_; }

    // The field list, for tools and tests.
    int FieldCount() const { return int(fields_.size()); }
    QString FieldName(int index) const { return fields_.at(std::size_t(index)).name; }
    FieldKind KindOf(int index) const { return fields_.at(std::size_t(index)).kind; }
    QStringList IndexNames() const;

    // A stored value as SQLite holds it.
    struct Cell {
        int type = 5; // SQLITE_NULL
        long long integer = 0;
        double real = 0;
        QByteArray bytes;
    };

private:
    struct Field {
        QString name;
        FieldKind kind;
        std::string quoted;
    };
    struct Index {
        QString name;
        int field;
    };
    // The record buffer holds the current record as stored, that record changed, or a new one.
    enum class Buffer { Stored, Changed, Appended };

    class Statement;

    int join(const QString& file);
    int readLayout();
    void release();
    void requireOpen() const;
    void requireRecord() const;
    int fieldIndex(const QString& name) const;
    Statement statement(const std::string& sql);
    BFError fail(const QString& what) const;
    BFError failSql(const QString& what) const;
    std::string selectOrdered(const std::string& where, bool descending) const;
    bool fetch(Statement& s);
    void moveTo(Statement& s);
    void moveAfter(long long rec, const Cell& key);
    const Cell& currentKey() const;
    QVariant toVariant(int field, const Cell& cell) const;
    Cell toCell(int field, const QVariant& value) const;

    BFTableGroup* group_ = nullptr;
    std::shared_ptr<detail::Connection> connection_;
    std::string schema_; // quoted schema name
    QString schemaKey_;
    QString path_;
    QString openError_;
    std::vector<Field> fields_;
    std::vector<Index> indexes_;
    int index_ = -1; // into indexes_, -1 for table order
    std::string columns_;

    std::unordered_map<std::string, sqlite3_stmt*> statements_; // prepared once, by their text

    bool eof_ = true;
    long long rec_ = 0;        // the current record's number, when not at the end
    std::vector<Cell> stored_; // the current record as stored
    std::vector<Cell> row_;    // the record buffer
    Buffer buffer_ = Buffer::Stored;
};

} // namespace vx::accounting

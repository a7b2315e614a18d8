/*
 * Gives record-by-record access to accounting tables, one SQLite file per table, with the rows in
 * "data" numbered by _rec. Open finds the file, checks its header, joins a connection, reads the
 * fields and indexes and goes to the first record. A move selects a single row by its place in the
 * current order, so no query stays open between calls. SetValue and Append change a buffer in
 * memory; Update writes it and reads the record back, and a move drops what was not written.
 * Tables of one BFTableGroup attach their files to one shared connection, so a transaction covers
 * them together. Failures are thrown as BFError, except that Open returns a code and keeps the
 * text.
 */
#include "platform/accounting/BFTable.h"

#include "platform/file/LockedTemporary.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vx::accounting {

namespace {

constexpr quint32 ApplicationId = 0x56584143; // "VXAC"
// Compared for equality with the file's user version: raising it makes Open refuse the files
// written so far.
constexpr quint32 FormatVersion = 1;
// How long SQLite keeps trying for a lock held by another connection before the operation fails.
constexpr int BusyTimeoutMs = 5000;

// Makes an SQL identifier, since names cannot be bound as parameters. Inner quotes are doubled:
// a"b becomes "a""b".
std::string quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + q + QLatin1Char('"')).toStdString();
}

// The message belongs to the latest call on the connection, so it has to be read before another
// call replaces it.
QString sqliteText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

// The caller makes sure that four bytes exist from `at` on. The casts to quint8 keep bytes above
// 7F from being sign-extended; 56 58 41 43 gives 0x56584143.
quint32 bigEndian32(const QByteArray& bytes, int at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// The entry of the folder spelled like `name` without regard to case: the exact spelling first,
// else the first match in name order. Folders when `folder` is set, otherwise files.
// A commit that writes several files first writes a super-journal "<main file>-mjXXXXXX9XX" that
// lists their journals, and takes it away at its end. A commit killed before its journals name it
// leaves it there for good: SQLite removes one only when it rolls back a journal that names it.
// Called once the transaction holds all the connection's files for writing: no other commit can
// be running on them, and their journals that a commit left are rolled back or never were
// valid, so a super-journal of the main file that lists only journals of these files is no
// longer needed by any.
void removeOrphanSuperJournals(sqlite3* db)
{
    QSet<QString> journals;
    QString main;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString file = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
            // Temporary and in-memory databases have no file and therefore no journal to look for.
            if (file.isEmpty())
                continue;
            // SQLite lists the main database first, and a super-journal is named after that file.
            if (main.isEmpty())
                main = file;
            journals.insert(file + QStringLiteral("-journal"));
        }
    sqlite3_finalize(s);
    if (main.isEmpty())
        return;
    const QFileInfo info(main);
    constexpr qint64 MaximumSuperJournal = 1 << 20;
    // The file name is escaped because it may hold characters with a meaning in patterns, such as
    // the dot. For a main file ucty.dat the pattern fits ucty.dat-mj0A1B2C9D4: six hex digits, a 9
    // and two more.
    vx::file::removeLeftovers(
        info.absolutePath(),
        QRegularExpression::escape(info.fileName()) + QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}"), {},
        [&](const QString& path) {
            QFile file(path);
            // A file that cannot be opened or is larger than 1 MiB (1 << 20 bytes) is left alone.
            if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumSuperJournal)
                return false;
            const QByteArray bytes = file.readAll();
            // One still empty may be a commit's that has just made it.
            if (bytes.isEmpty())
                return file.fileTime(QFileDevice::FileModificationTime).secsTo(QDateTime::currentDateTime()) >
                       60;
            // The journal names are separated by zero bytes, so the split also yields empty
            // pieces, which are skipped. One name outside this connection is enough to keep the
            // file, as another commit may need it.
            for (const QByteArray& name : bytes.split('\0')) {
                const QString journal = QFile::decodeName(name);
                if (!journal.isEmpty() && !journals.contains(journal))
                    return false;
            }
            return true;
        });
}

// An entry of the wrong kind is passed over and the search goes on, so a folder does not hide a
// file whose name differs only in case. An empty text means no match.
QString matchEntry(const QString& dir, const QString& name, bool folder)
{
    const QDir d(dir);
    const QFileInfo exact(d.filePath(name));
    if (folder ? exact.isDir() : exact.isFile())
        return exact.filePath();
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QFileInfo info(d.filePath(entry));
        if (folder ? info.isDir() : info.isFile())
            return info.filePath();
    }
    return {};
}

// These words are both the column types expected in the files and the names shown in messages;
// changing one makes existing tables unreadable to kindFromDeclaration.
QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case FieldKind::Real:
        return QStringLiteral("REAL");
    case FieldKind::Date:
        return QStringLiteral("DATE");
    case FieldKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldKind::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

// The whole declaration must match, without regard to case: "integer" is accepted, "INT" or
// "VARCHAR(20)" is not. On false `kind` is left unset.
bool kindFromDeclaration(const QString& declaration, FieldKind* kind)
{
    for (FieldKind k :
         {FieldKind::Integer, FieldKind::Real, FieldKind::Date, FieldKind::Boolean, FieldKind::Text}) {
        if (declaration.compare(kindName(k), Qt::CaseInsensitive) == 0) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Midnight is written as a date alone, 2024-03-05, and another time as 2024-03-05 14:30:00;
// milliseconds are dropped. Texts of this form sort in time order, which an index on a date field
// relies on.
QString dateText(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Accepts exactly the two lengths dateText writes: 10 characters for a date, or 19 with a space or
// T at position 10 and the time from position 11. Anything else gives an invalid value, which
// toVariant reports as damaged.
QDateTime parseStoredDate(const QByteArray& text)
{
    const QString t = QString::fromLatin1(text);
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (t.size() == 10)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    if (t.size() != 19 || (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')))
        return {};
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Bool and text are left out on purpose of the callers, which convert them by rules of their own.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The text is kept twice: as UTF-8 for what() and as a QString for message().
BFError::BFError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// Finds a file whose path may differ in case or use backslashes. With "Data\Ucty" and a file
// DATA/ucty.dat, the folder matches regardless of case, "Ucty" itself is not found, and the second
// try with "Ucty.DAT" finds the file. The result is an absolute path, or empty when the path is
// empty, ends in a slash or leads nowhere.
QString findTableFile(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')))
        return {};
    if (QFileInfo(p).isFile())
        return QFileInfo(p).absoluteFilePath();
    const QStringList parts = p.split(QLatin1Char('/'));
    QString dir = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    // Walks the folders and leaves out the last part, which is the file name.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        // Passed on as it stands, because the folder listing leaves out the dot entries and would
        // not match it.
        if (part == QLatin1String("..")) {
            dir = QDir(dir).filePath(part);
            continue;
        }
        dir = matchEntry(dir, part, true);
        if (dir.isEmpty())
            return {};
    }
    const QString name = parts.last();
    QString found = matchEntry(dir, name, false);
    if (found.isEmpty() && !name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        found = matchEntry(dir, name + QLatin1String(".DAT"), false);
    return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
}

// The two dots are refused anywhere in the name, so "a..b" fails just like "..".
bool IsPlainTableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

namespace detail {

// One database connection: the main file and the attached ones, each with its number of users.
struct Connection {
    struct File {
        QString key; // the canonical path
        // Put into SQL as it is: main for the first file, a quoted t1, t2 and so on for attached
        // ones.
        std::string schema;
        // The number of open tables on the file; join raises it and release lowers it.
        int users = 0;
    };
    sqlite3* db = nullptr;
    std::vector<File> files;
    // Counts up only, so the schema name of a detached file is not given to another one.
    int attached = 0;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    // Asks SQLite instead of keeping a flag, because SQLite can end a transaction by itself after
    // some errors, such as a full disk.
    bool inTransaction() const { return db && !sqlite3_get_autocommit(db); }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

} // namespace detail

// A prepared statement in use: reset and unbound when it goes out of scope, so that no statement
// stays active between the table's operations.
class BFTable::Statement {
public:
    explicit Statement(sqlite3_stmt* s) : s_(s) {}
    ~Statement()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return s_; }

    // Positions start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the cell may change
    // or go away before the statement is stepped.
    void bind(int position, const Cell& cell)
    {
        switch (cell.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(s_, position, cell.integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(s_, position, cell.real);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text(s_, position, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(s_, position, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(s_, position);
        }
    }
    void bind(int position, long long value) { sqlite3_bind_int64(s_, position, value); }

private:
    sqlite3_stmt* s_;
};

// ---- group

BFTableGroup::BFTableGroup() : connection_(std::make_shared<detail::Connection>()) {}

BFTableGroup::~BFTableGroup()
{
    // A transaction not committed by now is undone; otherwise it would stay open on the connection
    // that tables may still hold.
    Rollback();
}

// Needs at least one table to have been opened in the group, since the connection is made by the
// first one. Transactions do not nest.
void BFTableGroup::Begin()
{
    if (!connection_->db)
        throw BFError(QStringLiteral("Transakci nelze zahájit: není otevřena žádná tabulka."));
    if (connection_->inTransaction())
        throw BFError(QStringLiteral("Transakce již probíhá."));
    // IMMEDIATE takes the write locks now instead of at the first change, so a conflict with
    // another program shows here, before any work is done.
    if (connection_->exec("BEGIN IMMEDIATE") != SQLITE_OK)
        throw BFError(QStringLiteral("Soubory účetnictví nelze zamknout pro zápis: ") +
                      sqliteText(connection_->db));
    removeOrphanSuperJournals(connection_->db);
}

void BFTableGroup::Commit()
{
    // Catches a transaction that SQLite has already rolled back; without the test the caller would
    // get a less telling message from COMMIT.
    if (!connection_->inTransaction())
        throw BFError(QStringLiteral("Transakce byla přerušena a její změny zrušeny."));
    if (connection_->exec("COMMIT") != SQLITE_OK) {
        // Copied before Rollback, whose own statement would replace the message.
        const QString text = sqliteText(connection_->db);
        Rollback();
        throw BFError(QStringLiteral("Změny v souborech účetnictví nelze uložit: ") + text);
    }
}

// Does nothing outside a transaction, so the destructor and a failed Commit can call it in any
// state. It acts on the connection alone: tables keep the record they have already read until they
// move or read again.
void BFTableGroup::Rollback()
{
    if (connection_->inTransaction())
        connection_->exec("ROLLBACK");
}

bool BFTableGroup::InTransaction() const
{
    return connection_->inTransaction();
}

// ---- table

BFTable::BFTable(BFTableGroup* group) : group_(group) {}

BFTable::~BFTable()
{
    Close();
}

bool BFTable::IsOpen() const
{
    return connection_ != nullptr;
}

QStringList BFTable::IndexNames() const
{
    QStringList names;
    for (const Index& index : indexes_)
        names << index.name;
    return names;
}

// Closes the table first, so after a failure it is closed and not back on the former file. The
// reason is returned as a code, with the text for the user in openError_.
int BFTable::Open(const QString& path)
{
    Close();
    openError_.clear();
    const QString file = findTableFile(path);
    if (file.isEmpty()) {
        openError_ = QStringLiteral("Soubor %1 nebyl nalezen.").arg(path);
        return OpenMissing;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        openError_ = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(file, f.errorString());
        return OpenUnreadable;
    }
    // The SQLite header is 100 bytes long. It is checked before SQLite sees the file, because
    // SQLite would accept an empty file as a new database; here anything shorter than the header
    // is refused.
    const QByteArray head = f.read(100);
    f.close();
    // Header: magic, write and read versions 1 (rollback journal), user version, application id.
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)) || head[18] != 1 ||
        head[19] != 1 || bigEndian32(head, 60) != FormatVersion || bigEndian32(head, 68) != ApplicationId) {
        openError_ = QStringLiteral("Soubor %1 není tabulkou účetních dat.").arg(file);
        return OpenNotTable;
    }
    // A failed join has not yet set connection_ or raised the user count, so there is nothing to
    // give back.
    const int joined = join(file);
    if (joined != OpenDone)
        return joined;
    // Set before the layout is read, because the messages of readLayout name the file by it.
    path_ = file;
    const int layout = readLayout();
    if (layout != OpenDone) {
        // Gives the connection back and drops the fields collected before the failure.
        Close();
        return layout;
    }
    try {
        // Top reports read errors by throwing; here they become a return code like the other
        // failures of Open.
        Top();
    } catch (const BFError& e) {
        openError_ = e.message();
        Close();
        return OpenUnreadable;
    }
    return OpenDone;
}

// Finds or makes the file's place in the connection: the first file opens it as main, later ones
// are attached, and a file already there only gets one more user. The table's own members are set
// at the end, when nothing can fail any more.
int BFTable::join(const QString& file)
{
    std::shared_ptr<detail::Connection> c =
        group_ ? group_->connection_ : std::make_shared<detail::Connection>();
    // The canonical path resolves links, so two paths to one file share one schema instead of
    // attaching the file twice.
    const QString key = QFileInfo(file).canonicalFilePath();
    // A file marked read-only is not written, whoever runs the program.
    const bool readOnly = !(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    // Percent-encoding keeps characters such as ?, # and % in a file name from being read as parts
    // of the URI; slashes stay. Neither mode creates a missing file.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/") +
                           (readOnly ? "?mode=ro" : "?mode=rw");
    if (!c->db) {
        sqlite3* db = nullptr;
        // SQLITE_OPEN_URI also makes the later ATTACH on this connection understand the URI with
        // its mode.
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            openError_ = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(file, sqliteText(db));
            // SQLite usually hands out a handle even when opening fails; it carries the message
            // and still has to be closed.
            sqlite3_close_v2(db);
            return OpenUnreadable;
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        c->db = db;
        c->files.push_back({key, "main", 0});
    }
    auto it = std::find_if(c->files.begin(), c->files.end(), [&](const auto& f) { return f.key == key; });
    if (it == c->files.end()) {
        // A running transaction was begun without this file, so it is not added now. A file that
        // is already in the connection can still be opened.
        if (c->inTransaction()) {
            openError_ = QStringLiteral("Soubor %1 nelze připojit během transakce.").arg(file);
            return OpenUnreadable;
        }
        const std::string schema = quoted(QStringLiteral("t%1").arg(++c->attached));
        sqlite3_stmt* s = nullptr;
        const std::string sql = "ATTACH DATABASE ?1 AS " + schema;
        int rc = sqlite3_prepare_v2(c->db, sql.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            // The URI can be bound because ATTACH takes an expression for the file; the schema
            // name is an identifier and had to be written into the text.
            sqlite3_bind_text(s, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            openError_ = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(file, sqliteText(c->db));
            return OpenUnreadable;
        }
        c->files.push_back({key, schema, 0});
        // push_back may have moved the elements, so the iterator is taken anew.
        it = std::prev(c->files.end());
    }
    ++it->users;
    schema_ = it->schema;
    schemaKey_ = key;
    connection_ = std::move(c);
    return OpenDone;
}

// Reads the table's fields and usable indexes from SQLite's own catalogue and refuses a file whose
// layout does not fit. It expects fields_ and indexes_ to be empty, as Close leaves them, and
// builds the column list that the later queries share.
int BFTable::readLayout()
{
    sqlite3* db = connection_->db;
    // Tells a file that is no database from one that could not be read, for instance because it is
    // locked.
    const auto failed = [&](int rc) {
        const bool notOurs = rc == SQLITE_NOTADB;
        openError_ = notOurs ? QStringLiteral("Soubor %1 není tabulkou účetních dat.").arg(path_)
                             : QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path_, sqliteText(db));
        return notOurs ? OpenNotTable : OpenUnreadable;
    };
    const auto notTable = [&](const QString& why) {
        openError_ = QStringLiteral("Soubor %1 není tabulkou účetních dat (%2).").arg(path_, why);
        return OpenNotTable;
    };
    // Runs a query and hands each row to `row`; an SQLite result code other than done on failure.
    const auto query = [&](const std::string& sql, const auto& row) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                row(s);
        }
        sqlite3_finalize(s);
        return rc;
    };
    const auto text = [](sqlite3_stmt* s, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    };

    QString type;
    // The type is checked too: a view or an index called data is not enough, and without a match
    // the text stays empty.
    int rc = query("SELECT type FROM " + schema_ + ".sqlite_master WHERE name = 'data' COLLATE NOCASE",
                   [&](sqlite3_stmt* s) { type = text(s, 0); });
    if (rc != SQLITE_DONE)
        return failed(rc);
    if (type != QLatin1String("table"))
        return notTable(QStringLiteral("chybí tabulka data"));

    bool recordNumber = false;
    QString bad;
    rc = query("PRAGMA " + schema_ + ".table_info(\"data\")", [&](sqlite3_stmt* s) {
        const QString name = text(s, 1);
        const QString declared = text(s, 2);
        const bool key = sqlite3_column_int(s, 5) != 0;
        // Column 0 must be _rec, declared INTEGER and primary key. SQLite then uses it as the row
        // id, which is why Update can leave it out of an INSERT and learn it from
        // sqlite3_last_insert_rowid.
        if (sqlite3_column_int(s, 0) == 0) {
            recordNumber = name.compare(QLatin1String("_rec"), Qt::CaseInsensitive) == 0 && key &&
                           declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            return;
        }
        FieldKind kind;
        // A second key column or an unknown type makes the whole table unusable. Skipping just
        // that column would break the rule that field i is table column i + 1.
        if (key || !kindFromDeclaration(declared, &kind)) {
            bad = name;
            return;
        }
        fields_.push_back({name, kind, quoted(name)});
    });
    if (rc != SQLITE_DONE)
        return failed(rc);
    if (!recordNumber)
        return notTable(QStringLiteral("chybí číslo záznamu _rec"));
    if (!bad.isEmpty())
        return notTable(QStringLiteral("neznámý druh pole %1").arg(bad));

    std::vector<QString> names;
    rc = query("PRAGMA " + schema_ + ".index_list(\"data\")", [&](sqlite3_stmt* s) {
        // Origin "c" is an index made by CREATE INDEX, not one behind a UNIQUE or key constraint.
        // The second test leaves out partial indexes.
        if (text(s, 3) == QLatin1String("c") && sqlite3_column_int(s, 4) == 0)
            names.push_back(text(s, 1));
    });
    if (rc != SQLITE_DONE)
        return failed(rc);
    for (const QString& name : names) {
        std::vector<int> columns;
        rc = query("PRAGMA " + schema_ + ".index_info(" + quoted(name) + ")",
                   [&](sqlite3_stmt* s) { columns.push_back(sqlite3_column_int(s, 1)); });
        if (rc != SQLITE_DONE)
            return failed(rc);
        // Keeps indexes on a single field. Column 0 is _rec and negative numbers stand for the row
        // id or an expression, so these drop out. Table column 3 becomes field 2.
        if (columns.size() == 1 && columns[0] >= 1 && columns[0] <= int(fields_.size()))
            indexes_.push_back({name, columns[0] - 1});
    }
    std::sort(indexes_.begin(), indexes_.end(),
              [](const Index& a, const Index& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });

    // _rec comes first, so field i is result column i + 1; fetch counts on this order.
    columns_ = "_rec";
    for (const Field& f : fields_)
        columns_ += ", " + f.quoted;
    return OpenDone;
}

// Returns the table to its unopened state and drops changes not yet written by Update. It may be
// called on a closed table. The cached statements are finalized first, while the table still holds
// the connection, because release may let go of its last reference.
void BFTable::Close()
{
    for (auto& [sql, s] : statements_)
        sqlite3_finalize(s);
    statements_.clear();
    release();
    fields_.clear();
    indexes_.clear();
    index_ = -1;
    columns_.clear();
    path_.clear();
    eof_ = true;
    rec_ = 0;
    stored_.clear();
    row_.clear();
    buffer_ = Buffer::Stored;
}

void BFTable::release()
{
    if (!connection_)
        return;
    auto& files = connection_->files;
    auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.key == schemaKey_; });
    // The last user of an attached file detaches it. The main file cannot be detached, and during
    // a transaction the file stays too; its entry then remains with no users, and a later join
    // takes it up again.
    if (it != files.end() && --it->users == 0 && it->schema != "main" && !connection_->inTransaction()) {
        const std::string sql = "DETACH DATABASE " + it->schema;
        if (connection_->exec(sql.c_str()) == SQLITE_OK)
            files.erase(it);
    }
    connection_.reset();
    schema_.clear();
    schemaKey_.clear();
}

void BFTable::requireOpen() const
{
    if (!connection_)
        throw BFError(QStringLiteral("Tabulka účetních dat není otevřena."));
}

// A new record being filled counts as a record even when the table stands at its end, which is the
// case for Append on an empty table.
void BFTable::requireRecord() const
{
    requireOpen();
    if (eof_ && buffer_ != Buffer::Appended)
        throw fail(QStringLiteral("není vybrán žádný záznam"));
}

// Returns the error instead of throwing it, so that callers write `throw fail(...)` and the end of
// the path is visible there.
BFError BFTable::fail(const QString& what) const
{
    return BFError(QStringLiteral("Tabulka %1: %2").arg(QFileInfo(path_).fileName(), what));
}

// To be called right after the failing step, before another call on the connection changes the
// message.
BFError BFTable::failSql(const QString& what) const
{
    return fail(what + QStringLiteral(" (") + sqliteText(connection_ ? connection_->db : nullptr) +
                QLatin1Char(')'));
}

// Throws for an unknown name, so callers can use the result as an index without a test.
int BFTable::fieldIndex(const QString& name) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw fail(QStringLiteral("pole %1 neexistuje").arg(name));
}

// Statements are prepared once per SQL text and kept until Close. Two live Statement objects for
// the same text would share one SQLite statement, and the end of one would reset the other; each
// use is therefore kept short.
BFTable::Statement BFTable::statement(const std::string& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(connection_->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(s);
            throw failSql(QStringLiteral("dotaz nelze připravit"));
        }
        it = statements_.emplace(sql, s).first;
    }
    return Statement(it->second);
}

// Builds a query for one row: the first in the current order that meets `where`, or the last when
// descending. _rec is the final sort key, so records with equal index values still have a fixed
// order. For an index on field "a", descending, the text ends with ORDER BY "a" DESC, _rec DESC
// LIMIT 1.
std::string BFTable::selectOrdered(const std::string& where, bool descending) const
{
    std::string sql = "SELECT " + columns_ + " FROM " + schema_ + ".data";
    if (!where.empty())
        sql += " WHERE " + where;
    const char* direction = descending ? " DESC" : "";
    sql += " ORDER BY ";
    if (index_ >= 0)
        sql += fields_[std::size_t(indexes_[std::size_t(index_)].field)].quoted + direction + ", ";
    return sql + "_rec" + direction + " LIMIT 1";
}

// Steps the statement; on a row makes it the current record.
bool BFTable::fetch(Statement& s)
{
    // Without a row, or on an error, the current record and its buffer are left as they were; Seek
    // depends on this.
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        throw failSql(QStringLiteral("čtení se nezdařilo"));
    std::vector<Cell> cells(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int column = int(i) + 1;
        Cell& c = cells[i];
        c.type = sqlite3_column_type(s.get(), column);
        switch (c.type) {
        case SQLITE_INTEGER:
            c.integer = sqlite3_column_int64(s.get(), column);
            break;
        case SQLITE_FLOAT:
            c.real = sqlite3_column_double(s.get(), column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The data pointer is asked for first and the length after it, as SQLite may convert
            // the value in the first call. The bytes are copied because the pointer dies when the
            // statement is reset.
            const void* data = c.type == SQLITE_TEXT
                                   ? static_cast<const void*>(sqlite3_column_text(s.get(), column))
                                   : sqlite3_column_blob(s.get(), column);
            c.bytes = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s.get(), column));
            break;
        }
        default:
            break;
        }
    }
    rec_ = sqlite3_column_int64(s.get(), 0);
    stored_ = std::move(cells);
    // stored_ keeps the record as it was read, row_ takes the edits. Both start equal, so edits
    // not written before a move are lost here.
    row_ = stored_;
    buffer_ = Buffer::Stored;
    eof_ = false;
    return true;
}

// Makes the statement's row current, or goes to the end when it gives none.
void BFTable::moveTo(Statement& s)
{
    if (!fetch(s)) {
        eof_ = true;
        stored_.clear();
        row_.clear();
        buffer_ = Buffer::Stored;
    }
}

// Taken from stored_, not from row_: an edit not yet written must not change the place from which
// the table moves on. Needs a chosen index and a record that has been read.
const BFTable::Cell& BFTable::currentKey() const
{
    return stored_[std::size_t(indexes_[std::size_t(index_)].field)];
}

// Goes to the record that follows the record `rec` with the current-index value `key`.
void BFTable::moveAfter(long long rec, const Cell& key)
{
    if (index_ < 0) {
        Statement s = statement(selectOrdered("_rec > ?1", false));
        s.bind(1, rec);
        moveTo(s);
        return;
    }
    const std::string& f = fields_[std::size_t(indexes_[std::size_t(index_)].field)].quoted;
    // SQLite sorts NULL before other values, and a comparison with NULL is never true. After a
    // NULL key therefore come the NULL records with a higher _rec, then the records that have a
    // value.
    if (key.type == SQLITE_NULL) {
        Statement s =
            statement(selectOrdered("(" + f + " IS NULL AND _rec > ?1) OR " + f + " IS NOT NULL", false));
        s.bind(1, rec);
        moveTo(s);
        return;
    }
    // The pair comparison matches the sort order: a larger key, or the same key with a larger
    // _rec.
    Statement s = statement(selectOrdered("(" + f + ", _rec) > (?1, ?2)", false));
    s.bind(1, key);
    s.bind(2, rec);
    moveTo(s);
}

// False means a closed table. An empty one gives true and is then at its end, so callers have to
// ask Eof.
bool BFTable::Top()
{
    if (!connection_)
        return false;
    Statement s = statement(selectOrdered({}, false));
    moveTo(s);
    return true;
}

bool BFTable::Bottom()
{
    if (!connection_)
        return false;
    // Reverses both sort keys, so this is exactly the record that repeated Next calls would reach
    // last.
    Statement s = statement(selectOrdered({}, true));
    moveTo(s);
    return true;
}

bool BFTable::Next()
{
    if (!connection_)
        return false;
    // At the end there is nothing to move to; a record begun with Append is dropped and the table
    // stays at its end.
    if (eof_) {
        row_.clear();
        buffer_ = Buffer::Stored;
        return true;
    }
    // Moves on from the record last read, also when a new record was begun after it.
    const Cell key = index_ >= 0 ? currentKey() : Cell();
    moveAfter(rec_, key);
    return true;
}

bool BFTable::Eof() const
{
    return eof_;
}

// Gives -1 for a closed table and throws on a read error. A record begun with Append is not
// counted until Update has written it.
int BFTable::RecCount()
{
    if (!connection_)
        return -1;
    Statement s = statement("SELECT count(*) FROM " + schema_ + ".data");
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        throw failSql(QStringLiteral("počet záznamů nelze zjistit"));
    return int(sqlite3_column_int64(s.get(), 0));
}

// Changes the order but not the current record: the next move goes on from it in the new order. An
// empty name returns to the order of _rec.
void BFTable::SetIndex(const QString& indexName)
{
    requireOpen();
    if (indexName.isEmpty()) {
        index_ = -1;
        return;
    }
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        if (indexes_[i].name.compare(indexName, Qt::CaseInsensitive) == 0) {
            index_ = int(i);
            return;
        }
    }
    throw fail(QStringLiteral("index %1 neexistuje").arg(indexName));
}

// Goes to the first record with the key, the one with the lowest _rec among equals, and Next then
// goes on in index order. When nothing is found, the current record and its unsaved edits stay,
// because fetch is used here and not moveTo.
int BFTable::Seek(const QVariant& key)
{
    requireOpen();
    if (index_ < 0)
        throw fail(QStringLiteral("není vybrán index pro hledání"));
    const std::string& f = fields_[std::size_t(indexes_[std::size_t(index_)].field)].quoted;
    // The key is converted like a value to be stored, so the text "12" finds 12 in an INTEGER
    // field, and an unfit key throws.
    const Cell cell = toCell(indexes_[std::size_t(index_)].field, key);
    // A test with = never matches NULL, so an empty key needs IS NULL and has no parameter to
    // bind.
    const bool null = cell.type == SQLITE_NULL;
    Statement s = statement(selectOrdered(f + (null ? " IS NULL" : " = ?1"), false));
    if (!null)
        s.bind(1, cell);
    return fetch(s) ? SeekFound : SeekNotFound;
}

// Reads the edit buffer, so a value given to SetValue is seen at once, before Update.
QVariant BFTable::Value(const QString& fieldName)
{
    requireRecord();
    const int f = fieldIndex(fieldName);
    return toVariant(f, row_[std::size_t(f)]);
}

void BFTable::SetValue(const QString& fieldName, const QVariant& value)
{
    requireRecord();
    const int f = fieldIndex(fieldName);
    // When the value does not fit, toCell throws before anything is assigned, and the field keeps
    // its old value.
    row_[std::size_t(f)] = toCell(f, value);
    // A new record stays marked as appended; otherwise Update would overwrite the record before it
    // instead of inserting.
    if (buffer_ == Buffer::Stored)
        buffer_ = Buffer::Changed;
}

// Begins a new record in memory with 0, false or empty text, and dates left NULL. Nothing is
// written before Update. stored_ and rec_ keep the former record, to which Delete can return; its
// unsaved edits are lost.
void BFTable::Append()
{
    requireOpen();
    row_.assign(fields_.size(), Cell());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Cell& c = row_[i];
        switch (fields_[i].kind) {
        case FieldKind::Integer:
        case FieldKind::Boolean:
            c.type = SQLITE_INTEGER;
            break;
        case FieldKind::Real:
            c.type = SQLITE_FLOAT;
            break;
        case FieldKind::Text:
            c.type = SQLITE_BLOB;
            // An empty array that is not null: binding a null pointer would store NULL instead of
            // an empty text.
            c.bytes = QByteArray("");
            break;
        case FieldKind::Date:
            break;
        }
    }
    buffer_ = Buffer::Appended;
}

// Writes the buffer as an insert or an update and then reads the row back, so the record becomes
// current as the file holds it. If writing fails, the buffer keeps its edits. Without changes it
// does nothing.
void BFTable::Update()
{
    requireOpen();
    if (buffer_ == Buffer::Stored)
        return;
    long long rec = rec_;
    if (buffer_ == Buffer::Appended) {
        // Names the data fields and leaves out _rec, which SQLite assigns. Two fields give INSERT
        // INTO main.data ("a", "b") VALUES (?1, ?2).
        std::string sql = "INSERT INTO " + schema_ + ".data (";
        std::string values;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            sql += (i ? ", " : "") + fields_[i].quoted;
            values += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        Statement s = statement(sql + ") VALUES (" + values + ")");
        for (std::size_t i = 0; i < row_.size(); ++i)
            s.bind(int(i) + 1, row_[i]);
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            throw failSql(QStringLiteral("záznam nelze přidat"));
        // The value belongs to the connection, not to the table, so it is read before another
        // insert can change it.
        rec = sqlite3_last_insert_rowid(connection_->db);
    } else {
        std::string sql = "UPDATE " + schema_ + ".data SET ";
        for (std::size_t i = 0; i < fields_.size(); ++i)
            sql += (i ? ", " : "") + fields_[i].quoted + " = ?" + std::to_string(i + 1);
        // The record number follows the fields: with two of them they take ?1 and ?2, and _rec is
        // ?3.
        const int recPosition = int(fields_.size()) + 1;
        Statement s = statement(sql + " WHERE _rec = ?" + std::to_string(recPosition));
        for (std::size_t i = 0; i < row_.size(); ++i)
            s.bind(int(i) + 1, row_[i]);
        s.bind(recPosition, rec);
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            throw failSql(QStringLiteral("záznam nelze uložit"));
        // An update that meets no row is no error for SQLite; the count shows that the record has
        // been deleted meanwhile.
        if (sqlite3_changes(connection_->db) != 1)
            throw fail(QStringLiteral("záznam již neexistuje"));
    }
    Statement s = statement("SELECT " + columns_ + " FROM " + schema_ + ".data WHERE _rec = ?1");
    s.bind(1, rec);
    if (!fetch(s))
        throw fail(QStringLiteral("uložený záznam nelze přečíst"));
}

void BFTable::Delete()
{
    requireOpen();
    // A record not yet written is just dropped, and the one that was current before Append is
    // back, or the end of the table if there was none.
    if (buffer_ == Buffer::Appended) {
        row_ = stored_;
        buffer_ = Buffer::Stored;
        return;
    }
    requireRecord();
    {
        Statement s = statement("DELETE FROM " + schema_ + ".data WHERE _rec = ?1");
        s.bind(1, rec_);
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            throw failSql(QStringLiteral("záznam nelze smazat"));
    }
    // rec_ and stored_ still describe the deleted record, and moveAfter needs just its values to
    // find the one that follows.
    const Cell key = index_ >= 0 ? currentKey() : Cell();
    moveAfter(rec_, key);
}

// Turns a stored cell into a value of the field's kind. NULL becomes 0, false, an empty text or an
// invalid date; a cell of the wrong storage type throws instead of being converted silently.
QVariant BFTable::toVariant(int field, const Cell& cell) const
{
    const Field& f = fields_[std::size_t(field)];
    const auto damaged = [&] { return fail(QStringLiteral("pole %1 má poškozenou hodnotu").arg(f.name)); };
    switch (f.kind) {
    case FieldKind::Integer:
        if (cell.type == SQLITE_NULL)
            return 0;
        // Whole numbers are handed out as int, so a larger one in the file counts as damaged and
        // is not cut off.
        if (cell.type != SQLITE_INTEGER || cell.integer < INT_MIN || cell.integer > INT_MAX)
            throw damaged();
        return int(cell.integer);
    case FieldKind::Real:
        if (cell.type == SQLITE_NULL)
            return 0.0;
        // A whole number in a REAL field is accepted and widened.
        if (cell.type == SQLITE_INTEGER)
            return double(cell.integer);
        if (cell.type != SQLITE_FLOAT)
            throw damaged();
        return cell.real;
    case FieldKind::Boolean:
        if (cell.type == SQLITE_NULL)
            return false;
        if (cell.type != SQLITE_INTEGER)
            throw damaged();
        return cell.integer != 0;
    case FieldKind::Date: {
        if (cell.type == SQLITE_NULL)
            return QDateTime();
        const QDateTime value = cell.type == SQLITE_TEXT ? parseStoredDate(cell.bytes) : QDateTime();
        if (!value.isValid())
            throw damaged();
        return value;
    }
    case FieldKind::Text:
        if (cell.type == SQLITE_NULL)
            return QString();
        // Texts are stored as raw Windows-1250 bytes in a BLOB. A TEXT cell would hold another
        // encoding and come out with wrong accented letters.
        if (cell.type != SQLITE_BLOB)
            throw damaged();
        return vx::text::fromCp1250(cell.bytes);
    }
    return {};
}

// Checks and converts a value for storing or for a search key; what the field cannot hold exactly
// throws. An invalid QVariant becomes NULL for each kind of field.
BFTable::Cell BFTable::toCell(int field, const QVariant& value) const
{
    const Field& f = fields_[std::size_t(field)];
    const auto unfit = [&] {
        return fail(QStringLiteral("hodnotu „%1“ nelze zapsat do pole %2 (%3)")
                        .arg(value.toString(), f.name, kindName(f.kind)));
    };
    Cell c;
    if (!value.isValid())
        return c;
    const int type = value.typeId();
    switch (f.kind) {
    case FieldKind::Integer: {
        long long v = 0;
        if (type == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = value.toDouble();
            // 12.0 is taken as 12, while 12.5 is refused and not rounded. The range is tested
            // before the cast, because casting a double that does not fit is undefined.
            if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
                throw unfit();
            v = static_cast<long long>(d);
        } else if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            // Tested while still unsigned: a very large value would turn negative in toLongLong.
            if (value.toULongLong() > quint64(INT_MAX))
                throw unfit();
            v = static_cast<long long>(value.toULongLong());
        } else if (isNumber(value)) {
            v = value.toLongLong();
        } else if (type == QMetaType::QString) {
            bool ok = false;
            // The text must be a whole number apart from spaces around it; an empty text or "12,5"
            // is refused.
            v = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw unfit();
        } else {
            throw unfit();
        }
        if (v < INT_MIN || v > INT_MAX)
            throw unfit();
        c.type = SQLITE_INTEGER;
        c.integer = v;
        return c;
    }
    case FieldKind::Real: {
        double d = 0;
        bool ok = true;
        if (type == QMetaType::Bool)
            d = value.toBool() ? 1 : 0;
        else if (isNumber(value))
            d = value.toDouble();
        else if (type == QMetaType::QString)
            d = vx::text::parseNumber(value.toString(), &ok);
        else
            ok = false;
        // Infinity and NaN are refused; SQLite would store a NaN as NULL.
        if (!ok || !std::isfinite(d))
            throw unfit();
        c.type = SQLITE_FLOAT;
        c.real = d;
        return c;
    }
    case FieldKind::Boolean: {
        bool b = false;
        if (type == QMetaType::Bool || isNumber(value)) {
            b = type == QMetaType::Bool ? value.toBool() : value.toDouble() != 0;
        } else if (type == QMetaType::QString) {
            // Texts have a fixed list of meanings: 1, -1 and true, or 0 and false, in any case of
            // letters. Others, an empty text included, are refused and not taken as false.
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true"))
                b = true;
            else if (t != QLatin1String("0") && t != QLatin1String("false"))
                throw unfit();
        } else {
            throw unfit();
        }
        c.type = SQLITE_INTEGER;
        c.integer = b ? 1 : 0;
        return c;
    }
    case FieldKind::Date: {
        QDateTime d;
        if (type == QMetaType::QDateTime) {
            d = value.toDateTime();
        } else if (type == QMetaType::QDate) {
            // An invalid date leaves `d` invalid and ends as NULL, the same as an empty text.
            if (value.toDate().isValid())
                d = QDateTime(value.toDate(), QTime(0, 0));
        } else if (type == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            // ISO form is tried first, then the program's own date format, which gives midnight. A
            // text that neither can read is refused unless it is empty.
            d = QDateTime::fromString(t, Qt::ISODate);
            if (!d.isValid() && vx::text::parseDate(t).isValid())
                d = QDateTime(vx::text::parseDate(t), QTime(0, 0));
            if (!d.isValid() && !t.isEmpty())
                throw unfit();
        } else {
            throw unfit();
        }
        if (!d.isValid())
            return c;
        // Within these years the year takes exactly four digits, which the fixed lengths in
        // parseStoredDate and the sorting as text require.
        if (d.date().year() < 1 || d.date().year() > 9999)
            throw unfit();
        c.type = SQLITE_TEXT;
        c.bytes = dateText(d).toLatin1();
        return c;
    }
    case FieldKind::Text:
        // Dates are named separately because a QVariant can convert them to text, and they would
        // otherwise slip in in Qt's own format.
        if (type == QMetaType::QDateTime || type == QMetaType::QDate || !value.canConvert<QString>())
            throw unfit();
        // SQLite compares BLOBs byte by byte, so an index on a text field sorts by code page
        // values and Seek tells capital letters from small ones.
        c.type = SQLITE_BLOB;
        c.bytes = vx::text::toCp1250(value.toString());
        return c;
    }
    return c;
}

} // namespace vx::accounting

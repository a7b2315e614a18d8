/*
 * Teaches a SQLite connection Czech ordering and Jet-like matching, and reads through SQLite's C
 * interface the column metadata, rowids and statement values that callers need.
 * installSqliteExtensions registers its callbacks on the raw handle of an open connection, so it
 * has to run before the first statement that uses czech_ci or relies on this LIKE. The metadata
 * functions fetch the same handle through databaseHandle, where null means another driver.
 * sqliteValue and sqliteText read the statement that sqliteStatement finds behind a query, and
 * need it to stand on a row.
 */
#include "platform/ado/SqliteExtensions.h"

#include "platform/text/CzechText.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

namespace vx::ado {

namespace {

// SQLite counts in bytes and QString in UTF-16 units, so 6 bytes make 3 characters. The characters
// are copied, so the result outlives SQLite's buffer.
QString fromUtf16(const void* data, int bytes)
{
    return QString(reinterpret_cast<const QChar*>(data), bytes / 2);
}

// The sign of the result orders the two texts. Indexes over czech_ci columns are stored in this
// order, so a change to czechCompare calls for a REINDEX of existing databases.
int czechCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return vx::text::czechCompare(fromUtf16(a, lengthA), fromUtf16(b, lengthB));
}

QString argumentText(sqlite3_value* v)
{
    // The text has to be fetched before its length: this call converts the value to UTF-16, and
    // the next one measures the converted form.
    const void* data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return data ? fromUtf16(data, bytes) : QString();
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // like(pattern, text[, escape])
    for (int k = 0; k < argc; ++k) {
        // A NULL in any argument makes the result NULL, as SQL expects of LIKE, so neither LIKE
        // nor NOT LIKE picks such a row.
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argumentText(argv[2]);
        // The size counts UTF-16 units: an empty text is refused, and so is a character beyond
        // U+FFFF, which takes two units.
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    // SQLite passes the pattern first and the text second, the reverse of jetLikeMatch. A
    // two-argument call leaves the escape null, which means none.
    sqlite3_result_int(context, jetLikeMatch(argumentText(argv[1]), argumentText(argv[0]), escape) ? 1 : 0);
}

} // namespace

// Both texts are walked together, and a mismatch goes back to the last run and lets it take one
// character more. With "abcb" and "a*b" the run first takes nothing and b matches, but text is
// left over; the run then grows to "b" and to "bc", after which the last b ends both.
bool jetLikeMatch(const QString& textIn, const QString& patternIn, QChar escape)
{
    const QString text = textIn.toCaseFolded();
    const QString pattern = patternIn.toCaseFolded();
    // The escape is folded like the pattern, or an upper-case letter given as escape would not be
    // found in it.
    const QChar folded = escape.isNull() ? QChar() : QString(escape).toCaseFolded().at(0);
    // Iterative matching with one back-tracking point, the last "any run" seen.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar c = pattern[p];
            // The character after an escape stands for itself: with escape ! the pattern "!%"
            // matches just "%". An escape that ends the pattern has nothing to protect and is
            // tested below like any other character.
            if (!folded.isNull() && c == folded && p + 1 < pattern.size()) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == u'%' || c == u'*') {
                // The run starts out empty; starP and starT remember where to resume if that
                // proves too short.
                starP = p++;
                starT = t;
                continue;
            } else if (c == u'_' || c == u'?' || c == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // Going back to the latest run is enough: whatever an earlier run could take in addition,
        // the latest one can take as well.
        p = starP + 1;
        t = ++starT;
    }
    // The text is used up, so what is left of the pattern may consist of runs alone, since they
    // match nothing too.
    while (p < pattern.size() && (pattern[p] == u'%' || pattern[p] == u'*'))
        ++p;
    return p == pattern.size();
}

bool installSqliteExtensions(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    // The type name is checked before the cast below, because another driver keeps a pointer of
    // another type in the variant.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        return false;
    // Deterministic lets SQLite reuse a result for equal arguments, so likeFunction must go on
    // depending on its arguments alone.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // The LIKE operator calls like(), so these two replace the built-in matching, on this
    // connection. The first failure stops the chain and leaves what was registered before it in
    // place.
    return sqlite3_create_collation(handle, "czech_ci", SQLITE_UTF16, nullptr, czechCollation) == SQLITE_OK &&
           sqlite3_create_function(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr) ==
               SQLITE_OK;
}

namespace {

// The handle stays the property of the Qt driver: it must not be closed here, nor kept after the
// connection closes.
sqlite3* databaseHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

bool sqliteAutoIncrement(const QSqlDatabase& db, const QString& table, const QString& column)
{
    sqlite3* handle = databaseHandle(db);
    int autoIncrement = 0;
    return handle &&
           sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(),
                                         column.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr,
                                         &autoIncrement) == SQLITE_OK &&
           autoIncrement;
}

// SQLite keeps one such number per connection, whatever the table, so it has to be read before
// another insert changes it.
qint64 sqliteLastInsertRowid(const QSqlDatabase& db)
{
    sqlite3* handle = databaseHandle(db);
    return handle ? sqlite3_last_insert_rowid(handle) : -1;
}

namespace {

// The declared type and the collation of a column; false when SQLite does not know it.
bool columnMetadata(const QSqlDatabase& db, const QString& table, const QString& column, const char** type,
                    const char** collation)
{
    // The type and collation pointers lead into SQLite's own memory and may not survive its next
    // call, so both callers copy them into a QString at once.
    sqlite3* handle = databaseHandle(db);
    return handle && sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(),
                                                   column.toUtf8().constData(), type, collation, nullptr,
                                                   nullptr, nullptr) == SQLITE_OK;
}

} // namespace

QString sqliteColumnCollation(const QSqlDatabase& db, const QString& table, const QString& column)
{
    const char* collation = nullptr;
    if (!columnMetadata(db, table, column, nullptr, &collation))
        return {};
    return collation ? QString::fromUtf8(collation) : QString();
}

QString sqliteColumnDeclaredType(const QSqlDatabase& db, const QString& table, const QString& column)
{
    const char* type = nullptr;
    if (!columnMetadata(db, table, column, &type, nullptr))
        return {};
    return type && *type ? QString::fromUtf8(type) : QStringLiteral("");
}

// The statement belongs to the query: it must not be finalized by the caller or used after the
// query is gone.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    const QVariant h = result ? result->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(h.constData());
    return nullptr;
}

QVariant sqliteValue(sqlite3_stmt* stmt, int i)
{
    // The type is asked for first, because reading a value as text may convert it, after which
    // SQLite no longer defines the answer.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        // This variant is null and yet valid, so a test for NULL has to use isNull().
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        break;
    }
    return QVariant(sqliteText(stmt, i));
}

QString sqliteText(sqlite3_stmt* stmt, int i)
{
    const char* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    // A null view stands for NULL, while an empty text keeps its pointer; the other form tells
    // them apart by it.
    return sqliteText(stmt, i, utf8 ? QByteArrayView(utf8, sqlite3_column_bytes(stmt, i)) : QByteArrayView());
}

QString sqliteText(sqlite3_stmt* stmt, int i, QByteArrayView bytes)
{
    // SQLite's own translation to UTF-16 is slow. Valid UTF-8 without a character of
    // U+F000..U+FFFF (a leading byte order mark, which Qt drops; U+FFFE and U+FFFF, which SQLite
    // turns into U+FFFD) translates the same through Qt; anything else goes through SQLite.
    if (bytes.data()) {
        if (bytes.isEmpty()) {
            static const QString empty = QStringLiteral("");
            return empty;
        }
        // EF is the leading byte of U+F000..U+FFFF. The letter č (C4 8D) takes this quick way, and
        // U+FF01 (EF BC 81) the slow one.
        if (!bytes.contains('\xEF') && bytes.isValidUtf8())
            return QString::fromUtf8(bytes);
    }
    return fromUtf16(sqlite3_column_text16(stmt, i), sqlite3_column_bytes16(stmt, i));
}

} // namespace vx::ado

#pragma once
// What a SQLite firm database needs beyond SQLite itself, installed on every connection:
// the collation czech_ci (Czech alphabetical order, letter case ignored) for text columns, and
// like() matching as Jet matched: Czech letter case ignored, * or % for any run of characters,
// ? or _ for one character, no escape character unless an ESCAPE clause gives one.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace vx::ado {

bool installSqliteExtensions(QSqlDatabase& db);

// The collation a column of a table of the SQLite database compares by ("BINARY" when it names
// none); "" for another driver, an unknown column, or a build of SQLite without column metadata.
QString sqliteColumnCollation(const QSqlDatabase& db, const QString& table, const QString& column);
// The type a column of a table of the SQLite database is declared with ("" when none); a null
// text where sqliteColumnCollation gives "".
QString sqliteColumnDeclaredType(const QSqlDatabase& db, const QString& table, const QString& column);

// Whether a column of a table of the SQLite database is declared AUTOINCREMENT, and so is the
// table's rowid; false for another driver or an unknown column.
bool sqliteAutoIncrement(const QSqlDatabase& db, const QString& table, const QString& column);

// The rowid of the row inserted last on the SQLite database; -1 for another driver.
qint64 sqliteLastInsertRowid(const QSqlDatabase& db);

// The SQLite statement behind a prepared or executed query; null for any other driver.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query);

// The value of column i of the statement's current row as the Qt SQLite driver gives it: NULL
// as a null text, whole numbers as qlonglong, real numbers as double, texts as QString, blobs
// as QByteArray.
QVariant sqliteValue(sqlite3_stmt* stmt, int i);
// The text of column i of the statement's current row as the Qt SQLite driver gives it; the
// second form takes the column's UTF-8 bytes read already (null for NULL).
QString sqliteText(sqlite3_stmt* stmt, int i);
QString sqliteText(sqlite3_stmt* stmt, int i, QByteArrayView bytes);

// The matching rule of like(), shared by both databases' tests.
bool jetLikeMatch(const QString& text, const QString& pattern, QChar escape = QChar());

} // namespace vx::ado

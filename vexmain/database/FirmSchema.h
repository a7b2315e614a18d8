#pragma once
// The firm database's 30 tables as one declarative table: every column in build order, with its
// kind, size and null text; the type text of each column kind per SQL dialect; and the DDL texts
// that the table builders send.

#include <QString>

#include <span>
#include <vector>

namespace vx::schema {

enum class ColumnKind { Identity, Integer, Text, Memo, Date, Double, Currency };

struct FirmColumn {
    const char* table;
    const char* column;
    ColumnKind kind;
    int size;             // characters of a Text column, 0 for the other kinds
    const char* nullText; // "NULL" or "NOT NULL"
};

// Every column of the schema: tables in the order of the schema run, columns in table order.
std::span<const FirmColumn> firmColumns();

struct FirmTable {
    QString name;
    std::span<const FirmColumn> columns;
};

// The 30 tables in the order of the schema run.
const std::vector<FirmTable>& firmTables();
// The table of that name (exact, lower case), nullptr when the schema has none.
const FirmTable* findFirmTable(const QString& name);

// The column-added flags 1 to 6: the column whose addition raises each flag.
struct AddedFlagColumn {
    const char* table;
    const char* column;
};
std::span<const AddedFlagColumn> addedFlagColumns();
// Flag number 1 to 6 raised when table.column is added, 0 for any other column.
int addedFlagOf(const QString& table, const QString& column);

// Dialects of the statements. Jet, SQL Server and Sybase are the texts of the original providers;
// SQLite serves provider 1 and PostgreSQL provider 2 here.
enum class Dialect { None, Jet, SqlServer, Sybase, Sqlite, Postgres };

// The dialect that serves a provider number: 1 SQLite, 2 PostgreSQL, 3 Sybase, otherwise None.
Dialect dialectOfProvider(int provider);

struct TypeTexts {
    const char* integer;
    const char* identity; // clause after the integer type text of the key column
    const char* text;     // followed by the size text
    const char* textTail; // after the size text
    const char* memo;
    const char* date;
    const char* dbl;
    const char* currency;
};
// All texts are empty for Dialect::None.
const TypeTexts& typeTexts(Dialect dialect);

// The size text of a text column: " (50)", with the leading blank.
QString sizeText(int size);
QString textTypeName(Dialect dialect, const QString& size);
// The type text of a column of the schema. For the key column: integer type, a blank, identity
// clause and a trailing blank, so that the add statement shows two blanks before "NOT NULL".
QString columnTypeText(Dialect dialect, const FirmColumn& column);

// "DEFAULT " and the value for dialects that take a default clause (not Sybase); a value that
// reads as a number is written as a number, any other in apostrophes; empty value, empty text.
QString defaultClause(Dialect dialect, const QString& value);

// An identifier as the dialect's statements write it: plain for the original providers, in
// double quotes (inner quotes doubled) for SQLite and PostgreSQL.
QString quoteIdentifier(Dialect dialect, const QString& name);

struct KeyedTableSql {
    QString create;
    QString primaryKey; // empty where the key constraint is part of the create statement
};
// The table with its identity key klic and the primary key named "PK_" + table.
KeyedTableSql keyedTableSql(Dialect dialect, const QString& table);

// "ALTER TABLE t ADD c type null default;" with the blanks of the original statements.
QString addColumnSql(Dialect dialect, const QString& table, const QString& column, const QString& type,
                     const QString& nullText, const QString& defaultText);

} // namespace vx::schema

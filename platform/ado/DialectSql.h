#pragma once
// Statements as the database itself reads them. A Jet text is checked on its translation, read
// with the lexer of each database: SQLite ('text', "name", `name`, [name], -- and /* */
// comments) and PostgreSQL ('text', E'text' with backslash escapes, $tag$text$tag$, "name",
// -- and nested /* */ comments). What Jet reads as a text may be code there, and the reverse.
// Both lexers know ASCII letters, digits and blanks only; every character above ASCII is a name
// character to them.

#include "platform/ado/JetSql.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vx::ado {

class Connection;

enum class SqlTokenKind { Space, Comment, String, Name, Number, Word, Symbol, Parameter };

struct SqlToken {
    SqlTokenKind kind;
    QString text; // as written, quotes included
};

// The tokens of a statement in the dialect. Throws vx::ado::Error for a text, name or comment
// left open, and on PostgreSQL for a plain text whose end depends on whether a backslash
// escapes (the server's standard_conforming_strings).
std::vector<SqlToken> tokenizeDialectSql(const QString& sql, Dialect dialect);

// The tokens of the Jet text's translation for the dialect, blanks and comments kept. Throws
// vx::ado::Error as translateJetSql and tokenizeDialectSql do.
std::vector<SqlToken> translatedTokens(const QString& jetSql, Dialect dialect);

// The functions a text from outside may call (conditions, layout queries).
const QStringList& allowedSqlFunctions();

// Why tokens of a text from outside (the Jet text's or a translation's) may not reach a
// database: a character above ASCII or a control character outside quoted texts and names, a
// function called that is not allowed (a quoted or qualified name called never is), a name of
// the database's own catalog (pg_..., sqlite_..., information_schema). Empty when none.
QString outsideTokensProblem(const std::vector<SqlToken>& tokens);
// The same on the Jet text and on its translation as each database reads it; the message of a
// text that cannot be read.
QString outsideSqlProblem(const QString& jetSql);

// Why the Jet text may not stand between parentheses as one expression on every database: a
// literal or name left open, a ";", a comment, a parenthesis closed below zero or left open, in
// the Jet text or in its translation as SQLite or PostgreSQL reads it, or what
// outsideSqlProblem says. Empty when it may.
QString expressionProblem(const QString& jetSql);
// As above, then the database of the open connection judges it: the text as the condition of
// "select 1 from [table] where (C) and 1=0", prepared and never run. An empty text may stand.
// A refusal inside a transaction leaves the transaction failed on PostgreSQL.
QString expressionProblem(const QString& jetSql, Connection& connection, const QString& table);

} // namespace vx::ado

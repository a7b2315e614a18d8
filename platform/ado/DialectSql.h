#pragma once
// Statements as the database itself reads them. A Jet text is checked on its translation, read
// with the lexer of each database: SQLite ('text', "name", `name`, [name], -- and /* */
// comments) and PostgreSQL ('text', E'text' with backslash escapes, $tag$text$tag$, "name",
// -- and nested /* */ comments). What Jet reads as a text may be code there, and the reverse.

#include "platform/ado/JetSql.h"

#include <QString>

#include <vector>

namespace vx::ado {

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

// Why the Jet text may not stand between parentheses as one expression on every database: a
// literal or name left open, a ";", a comment, a parenthesis closed below zero or left open, in
// the Jet text or in its translation as SQLite or PostgreSQL reads it. Empty when it may.
QString expressionProblem(const QString& jetSql);

} // namespace vx::ado

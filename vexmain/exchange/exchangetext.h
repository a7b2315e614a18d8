#pragma once
// Texts of an exchange definition as a run uses them: the date macro of its conditions, its
// conditions checked to be one expression, names quoted for the Jet dialect, and links.

#include <QDate>
#include <QString>

namespace vx::exchange {

// "#m/d/yyyy#", month and day without leading zeros (5 March 2003 gives #3/5/2003#).
QString JetDateLiteral(const QDate& date);
// The first "[:DATUM:]" of the text, in any letter case, replaced by the date's literal.
QString ReplaceDateMacro(const QString& text, const QDate& date);

// Whether a condition is one expression that a query may put between parentheses: literals
// ('text', "text", [name], #date#) closed, parentheses balanced and never closed below zero, and
// no ";" and no comment ("--", "/*", "*/") outside literals, in the Jet text and in its
// translation as each database reads it. Otherwise false with the reason.
bool IsSingleExpression(const QString& condition, QString* why = nullptr);

// A table or column name in brackets, "]" doubled.
QString JetName(const QString& name);

// The two sides of a link "A=B": the text before and after the first "="; without "=" the left
// side is empty and the whole text is the right side.
struct Link {
    QString left;
    QString right;
    bool hasEquals = false;
};
Link SplitLink(const QString& link);

// What a run says it read: "Načteno 1 doklad", "Načteno 2 doklady", "Načteno 5 dokladů".
QString DocumentsReadText(int documents);

} // namespace vx::exchange

/*
 * Turns the texts of an exchange definition into pieces fit for a Jet query, each function working
 * on its arguments alone, and words the count of documents read.
 */
#include "vexmain/exchange/exchangetext.h"

#include "platform/ado/DialectSql.h"
#include "platform/text/CzechFormat.h"

namespace vx::exchange {

QString JetDateLiteral(const QDate& date)
{
    return QStringLiteral("#%1/%2/%3#")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString ReplaceDateMacro(const QString& text, const QDate& date)
{
    static const QString macro = QStringLiteral("[:DATUM:]");
    const qsizetype at = text.indexOf(macro, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    // "d>=[:datum:]" with 5 March 2003 becomes "d>=#3/5/2003#"; a second macro in the text stays
    // as it is.
    QString result = text;
    result.replace(at, macro.size(), JetDateLiteral(date));
    return result;
}

bool IsSingleExpression(const QString& condition, QString* why)
{
    const QString problem = vx::ado::expressionProblem(condition);
    // The reason is written on success too, as an empty text, so that an old one does not linger.
    if (why)
        *why = problem;
    return problem.isEmpty();
}

QString JetName(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

Link SplitLink(const QString& link)
{
    Link l;
    const qsizetype at = link.indexOf(QLatin1Char('='));
    if (at < 0) {
        l.right = link;
        return l;
    }
    // "A=B=C" gives "A" and "B=C"; "=B" has an empty left side too, but hasEquals tells it from a
    // plain "B".
    l.hasEquals = true;
    l.left = link.left(at);
    l.right = link.mid(at + 1);
    return l;
}

QString DocumentsReadText(int documents)
{
    return QStringLiteral("Načteno ") + vx::text::countText(documents, "doklad", "doklady", "dokladů");
}

} // namespace vx::exchange

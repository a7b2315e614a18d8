#include "vexmain/exchange/exchangetext.h"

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
    QString result = text;
    result.replace(at, macro.size(), JetDateLiteral(date));
    return result;
}

bool IsSingleExpression(const QString& condition, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    int depth = 0;
    const qsizetype n = condition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = condition[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'#') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return refuse(QStringLiteral("neukončený text nebo název"));
                if (condition[j] != close)
                    continue;
                // A doubled closing character stands for itself (not in dates).
                if (c != u'#' && j + 1 < n && condition[j + 1] == close) {
                    ++j;
                    continue;
                }
                break;
            }
            i = j;
            continue;
        }
        const QChar next = i + 1 < n ? condition[i + 1] : QChar();
        if (c == u';')
            return refuse(QStringLiteral("středník"));
        if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*') || (c == u'*' && next == u'/'))
            return refuse(QStringLiteral("komentář"));
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return refuse(QStringLiteral("nadbytečná pravá závorka"));
    }
    if (depth != 0)
        return refuse(QStringLiteral("neuzavřená závorka"));
    return true;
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
    l.hasEquals = true;
    l.left = link.left(at);
    l.right = link.mid(at + 1);
    return l;
}

} // namespace vx::exchange

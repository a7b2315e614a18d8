/*
 * Tests a name against a row of rules and returns the Czech message of the first one broken, or an
 * empty text when none is.
 */
#include "platform/text/FileName.h"

#include "platform/text/ErrorLog.h"

namespace vx::text {

namespace {

// The marks that turn the direction of the text shown after them.
bool isDirectionMark(char16_t u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString codeOf(QChar c)
{
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

QString fileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("název je prázdný");
    if (name == u".")
        return QStringLiteral("název „.“ je složka sama");
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return QStringLiteral("název obsahuje lomítko");
        // The message gives the code, such as U+202E, since the character itself would not show.
        if (isControlCharacter(c) || isDirectionMark(c.unicode()))
            return QStringLiteral("název obsahuje řídicí znak %1").arg(codeOf(c));
    }
    // Two dots in a row are refused anywhere, so "a..b" fails as well.
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("název obsahuje „..“");
    // The limit counts bytes: 128 letters "č" take 256 and are refused.
    if (name.toUtf8().size() > 255)
        return QStringLiteral("název je delší než 255 bajtů");
    return {};
}

} // namespace vx::text

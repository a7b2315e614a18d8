/*
 * Reads numbers from typed text independently of the user's locale. ScanWhole and ScanReal take
 * the number at the start and ignore what follows, while ReadPrice requires the whole trimmed text
 * to be a number.
 */
#include "mapengine/ruvo/numbertext.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// The pattern must capture the number as its first group.
bool ScanPattern(const QString& text, const QRegularExpression& pattern, QString* number)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *number = match.captured(1);
    // "12." is 12.
    if (number->endsWith(QLatin1Char('.')))
        number->chop(1);
    return true;
}

} // namespace

bool ScanWhole(const QString& text, int* value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
    QString number;
    if (!ScanPattern(text, pattern, &number))
        return false;
    bool ok = false;
    // Digits beyond 64 bits fail here; smaller excesses are clamped, so 3000000000 gives
    // 2147483647.
    const qlonglong read = QLocale::c().toLongLong(number, &ok);
    if (!ok)
        return false;
    *value = int(std::clamp<qlonglong>(read, INT_MIN, INT_MAX));
    return true;
}

bool ScanReal(const QString& text, double* value)
{
    // The exponent counts only when complete: "3e" reads as 3.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    QString number;
    if (!ScanPattern(text, pattern, &number))
        return false;
    bool ok = false;
    *value = QLocale::c().toDouble(number, &ok);
    return ok;
}

bool ReadPrice(const QString& text, double* value)
{
    // Either decimal mark is accepted but no exponent: "12,50" gives 12.5.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)$"));
    QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = QLocale::c().toDouble(trimmed, &ok);
    return ok;
}

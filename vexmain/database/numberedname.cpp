/*
 * Builds a numbered name by swapping the pattern's percent marks for a padded number.
 */
#include "vexmain/database/numberedname.h"

QString FormatNumberedName(QString pattern, int number)
{
    const qsizetype first = pattern.indexOf(QLatin1Char('%'));
    if (first < 0)
        return pattern + QLatin1Char(' ') + QString::number(number);
    const qsizetype marks = pattern.count(QLatin1Char('%'));
    pattern.remove(QLatin1Char('%'));
    // Widening to 64 bits first lets the lowest int lose its sign without overflow.
    QString digits = QString::number(qAbs(qint64(number)));
    digits = digits.rightJustified(marks, QLatin1Char('0'));
    if (number < 0)
        digits.prepend(QLatin1Char('-'));
    return pattern.insert(first, digits);
}

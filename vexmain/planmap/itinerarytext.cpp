/*
 * Works in two passes: the first strips and joins lines in place, the second shifts descriptions
 * one column right once the joining is done.
 */
#include "vexmain/planmap/itinerarytext.h"

namespace vx::planning {

QStringList CleanItineraryLines(QStringList Lines)
{
    static const QString FromMap = QStringLiteral("(pozice zadána z mapy)");
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        QString s = Lines[i];
        const qsizetype remark = s.indexOf(FromMap);
        if (remark >= 0)
            s.remove(remark, FromMap.size());
        const qsizetype colon = s.indexOf(QLatin1Char(':'));
        // A colon at index 1 or 2 marks a leading time, as in "8:05" or "12:30".
        if (colon == 1 || colon == 2) {
            const qsizetype tab = s.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                s.remove(0, tab + 1);
        }
        Lines[i] = s;
        if (s.size() > 1 && s[0] == QLatin1Char('\t') && s[1] == QLatin1Char('\t')) {
            if (i == 0) {
                Lines[i] = s.mid(2);
                continue;
            }
            Lines[i - 1] += QLatin1Char(' ') + s.mid(2);
            Lines.removeAt(i);
            // The next line has moved into this index, so step back to visit it.
            --i;
        }
    }
    for (QString& s : Lines) {
        const qsizetype tab = s.indexOf(QLatin1Char('\t'));
        const qsizetype t = tab < 0 ? 0 : tab + 1;
        if (t < 10)
            s.insert(t, QLatin1Char('\t'));
    }
    return Lines;
}

} // namespace vx::planning

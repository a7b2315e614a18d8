#include "vexmain/planmap/itineraryfields.h"

namespace vx::planning {

namespace {

// The part before the first tab; empty without a tab.
QString Head(const QString& Text)
{
    const qsizetype tab = Text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : Text.left(tab);
}

// The part after the first tab without its leading tabs; the whole text without a tab.
QString Rest(const QString& Text)
{
    const qsizetype tab = Text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? Text : StripLeadingTabs(Text.mid(tab + 1));
}

} // namespace

QString StripLeadingTabs(const QString& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && Text.at(i) == QLatin1Char('\t'))
        ++i;
    return Text.mid(i);
}

QString ItineraryLineField(const QString& Line, int Field)
{
    switch (Field) {
    case 1:
        return Head(Line);
    case 2:
        return Head(Rest(Line));
    case 3:
        return Head(Rest(Rest(Line)));
    case 4:
        return Rest(Rest(Rest(Line)));
    default:
        return Line;
    }
}

} // namespace vx::planning

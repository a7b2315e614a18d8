/*
 * Composes the Czech info tips for routes, requests and stops, and the figures of a distribution's
 * statistics as text. ReadInfoTipSwitches reads the settings once into a set of flags, and the tip
 * functions get these as an argument. A stop's tip is the request's tip plus a warning when the
 * planned time falls outside the stop's window. The statistics take no switches and come from one
 * pass over the requests and one over the routes.
 */
#include "vexmain/planmap/infotips.h"

#include "platform/text/CzechFormat.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TSetingManager.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace vx::planning {

namespace {

const QString CurrencySymbol = QStringLiteral("Kč");

// Lines joined by line breaks; an empty text takes no break before its first line.
class TTipText {
public:
    void Add(const QString& Line)
    {
        if (!Text.isEmpty())
            Text += QLatin1Char('\n');
        Text += Line;
    }
    // Open to direct assignment so that StopTipText can start from a finished request tip.
    QString Text;
};

// "hh:mm" or "hh:mm:ss" as minutes of the day; none for any other text.
std::optional<int> TimeTextMinutes(const QString& Text)
{
    // Static, so the pattern is compiled once. One-digit parts and surrounding spaces are
    // accepted: " 7:05 " gives 425.
    static const QRegularExpression time(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto match = time.match(Text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // The seconds are checked but not counted: "7:05:59" is still 425, while "7:05:60" and "24:00"
    // give none.
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return hours * 60 + minutes;
}

} // namespace

TInfoTipSwitches ReadInfoTipSwitches()
{
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    // Asking for existence first keeps a stored 0 apart from a value that was never stored; only
    // the latter takes the default.
    const auto on = [&](const char* name, bool missing) {
        const QString value = QString::fromLatin1(name);
        if (!settings.ValueExists(value))
            return missing;
        return settings.ReadBool(value) != 0;
    };
    TInfoTipSwitches s;
    s.RouteName = on("NazTr", true);
    s.Driver = on("NazRi", true);
    s.Vehicle = on("NazVo", true);
    s.StopCount = on("PocZas", true);
    s.Length = on("KmTr", true);
    s.Capacity = on("NosTr", true);
    s.Restrictions = on("OmeTr", true);
    s.DocumentNumber = on("CisRS", true);
    s.Amount = on("KcRS", true);
    s.Position = on("XYRS", true);
    // The one switch that is off until the user turns it on.
    s.GoodsLines = on("PolRS", false);
    return s;
}

QString RouteTipText(const TRoute& Route, const TInfoTipSwitches& On,
                     const std::function<QString(int)>& RestrictionName)
{
    TTipText tip;
    // Integer division drops the remainder, so 1999 g reads "1 kg".
    const auto kg = [](qint64 grams) { return QString::number(grams / 1000) + QStringLiteral(" kg"); };
    if (On.RouteName)
        tip.Add(QStringLiteral("Název trasy: ") + Route.name);
    if (On.Driver && !Route.driver.isEmpty())
        tip.Add(QStringLiteral("Řidič: ") + Route.driver);
    if (On.Vehicle)
        tip.Add(QStringLiteral("Vozidlo: ") + Route.car + QStringLiteral(", ") + kg(Route.carg));
    if (On.StopCount)
        tip.Add(QStringLiteral("Počet zastávek: ") +
                QString::number(Route.stops ? Route.stops->Items().size() : 0));
    if (On.Length)
        tip.Add(QStringLiteral("Vypočtená vzdálenost: ") + QString::number(Route.m / 1000) +
                QStringLiteral(" km"));
    if (On.Capacity) {
        // Both sides are widened before the subtraction, so it cannot overflow an int. A capacity
        // of 1,000,000 g with a load of 1,250,500 g gives -250,500, shown as an overload of 250
        // kg; an exact fit shows 0 kg of free capacity.
        const qint64 free = qint64(Route.carg) - qint64(Route.g);
        if (free < 0)
            tip.Add(QStringLiteral("Přetížení vozidla: ") + kg(-free));
        else
            tip.Add(QStringLiteral("Nevykrytá nosnost: ") + kg(free));
    }
    if (On.Restrictions && Route.codecount > 0) {
        QStringList names;
        // The count is capped by the size of the code container, so the loop cannot read past its
        // end.
        const int count = std::min<int>(Route.codecount, int(Route.codes.size()));
        for (int i = 0; i < count; ++i)
            names << (RestrictionName ? RestrictionName(Route.codes[std::size_t(i)]) : QString());
        tip.Add(QStringLiteral("Omezení: ") + names.join(QStringLiteral(", ")));
    }
    return tip.Text;
}

QString RequestTipText(const TRouteStop& Request, const TInfoTipSwitches& On)
{
    TTipText tip;
    if (On.DocumentNumber && !Request.cislo.isEmpty())
        tip.Add(QStringLiteral("Číslo dokladu: ") + Request.cislo);
    // A nonzero zplatby selects the wording for payment by transfer; the amount is shown either
    // way.
    if (On.Amount)
        tip.Add((Request.zplatby != 0 ? QStringLiteral("Placeno převodem: ")
                                      : QStringLiteral("Částka k úhradě: ")) +
                vx::text::formatNumber(Request.kccelkem) + QLatin1Char(' ') + CurrencySymbol);
    if (On.Position && LacksMapPosition(Request.idx, Request.idy))
        tip.Add(QStringLiteral("Požadavek nemá určenou polohu!\nPolohu určíte příkazem 'Změna obce' nebo "
                               "'Změna pohlohy na mapě'."));
    if (On.GoodsLines) {
        // The heading appears even when the request has no lines. Quantities are first rounded to
        // seven significant digits, which removes conversion noise: 0.10000000149 is shown as 0.1.
        QString lines = QStringLiteral("Položky:");
        if (Request.lines)
            for (const TPolozkaDokladu* line : Request.lines->Items())
                if (line)
                    lines += QStringLiteral("\n   ") + line->text1 + QStringLiteral("   ") +
                             vx::text::formatNumber(QString::number(double(line->mn), 'g', 7).toDouble());
        tip.Add(lines);
    }
    return tip.Text;
}

QString StopTipText(const TRouteStop& Stop, const TInfoTipSwitches& On, const QString& PlannedTime)
{
    TTipText tip;
    // Assigned rather than added, so an empty request tip stays empty and the warning below starts
    // without a line break.
    tip.Text = RequestTipText(Stop, On);
    const std::optional<int> planned = TimeTextMinutes(PlannedTime);
    // A planned time that cannot be parsed gives no warning. The window goes through ClockText,
    // while the planned time is printed just as it came in.
    if (planned && IsOutsideWindow(*planned, Stop.timeod, Stop.timedo))
        tip.Add(QStringLiteral("Požadavek má být obsloužen mezi ") + ClockText(MinuteOfDay(Stop.timeod)) +
                QStringLiteral(" - ") + ClockText(MinuteOfDay(Stop.timedo)) +
                QStringLiteral(".\nPředpokládaný čas je ") + PlannedTime + QLatin1Char('.'));
    return tip.Text;
}

TDistributionStatistics DistributionStatistics(const TDistribution& Distribution)
{
    qint64 unassigned = 0, unassignedGrams = 0;
    // A null request still counts as one but adds no weight; null routes below are skipped
    // altogether.
    for (const TRouteStop* request : Distribution.Requests.Items()) {
        ++unassigned;
        unassignedGrams += request ? request->g : 0;
    }
    qint64 routes = 0, routeGrams = 0, length = 0, stops = 0;
    std::optional<qint64> shortest, longest;
    for (const TRoute* route : Distribution.Routes.Items()) {
        if (!route)
            continue;
        ++routes;
        routeGrams += route->g;
        length += route->m;
        // The first route supplies its own length as the starting value, so the minimum does not
        // stick at 0. Lengths 5000 and 3000 give first 5000, then 3000.
        shortest = std::min<qint64>(shortest.value_or(route->m), route->m);
        longest = std::max<qint64>(longest.value_or(route->m), route->m);
        if (route->stops)
            stops += qint64(route->stops->Items().size());
    }
    TDistributionStatistics s;
    s.Unassigned = QString::number(unassigned);
    s.UnassignedKg = QString::number(unassignedGrams / 1000);
    s.Routes = QString::number(routes);
    s.RoutesKg = ThousandthsText(routeGrams);
    s.AssignedKg = s.RoutesKg;
    // The whole kilograms of both rows: the assigned text is cut at its decimal comma.
    const qint64 assignedWhole = s.AssignedKg.section(QLatin1Char(','), 0, 0).toLongLong();
    // Each part is cut to whole kilograms before adding: 1900 g unassigned and 2700 g on routes
    // give 1 + 2 = 3, not 4.
    s.RequestsTotalKg = QString::number(unassignedGrams / 1000 + assignedWhole);
    s.Length = ThousandthsText(length);
    // Without routes neither extreme has a value, and both are shown as "0".
    s.Shortest = shortest ? ThousandthsText(*shortest) : QStringLiteral("0");
    s.Longest = longest ? ThousandthsText(*longest) : QStringLiteral("0");
    // Whole kilometres divided by the number of routes, again cut: 10,900 m over three routes
    // gives 10 / 3 = 3. The test avoids a division by zero.
    s.AverageLength = QString::number(routes > 0 ? length / 1000 / routes : 0);
    s.Assigned = QString::number(stops);
    s.RequestsTotal = QString::number(stops + unassigned);
    return s;
}

} // namespace vx::planning

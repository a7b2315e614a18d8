/*
 * Turns the stored totals of a found route, in metres and seconds, into the six texts of a summary
 * row and supplies the matching titles.
 */
#include "mapengine/ruvo/routesummary.h"

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routecosts.h"

#include <QLocale>

QString HoursMinutesText(double seconds)
{
    // Fractions and leftover seconds are dropped, not rounded: 7384.9 gives 2 hours and 3 minutes.
    const auto t = static_cast<std::int64_t>(seconds);
    return RoutingFormat(IDS_HOURS_MINUTES, {QString::number(t / 3600), QString::number(t % 3600 / 60)});
}

QString DrivingTimeText(const RoutingFoundRoute& route)
{
    const QString time = HoursMinutesText(route.m_LastDayTime);
    if (route.m_CompletedDays <= 0)
        return time;
    return QStringLiteral("%1 %2 %3")
        .arg(route.m_CompletedDays)
        .arg(CRoutingModuleApp::DayWord(route.m_CompletedDays), time);
}

TSummaryRow SummaryRowTexts(const TRoutingSettings& settings, const RoutingFoundRoute& route)
{
    const bool miles = settings.m_UnitsFormat == 1;
    double length = route.m_Length / 1000.0;
    if (miles)
        length *= 0.6215040397762586;
    TSummaryRow row;
    row[0] = route.m_Name;
    // asprintf writes a decimal point whatever the locale, while the costs below follow the system
    // locale. 10000 m reads 10.00 in kilometres and 6.22 in miles.
    row[1] = QString::asprintf("%.02f ", length) + RoutingString(miles ? IDS_MILES : IDS_KILOMETRES);
    row[2] = DrivingTimeText(route);
    row[3] = HoursMinutesText(route.m_NetTime);
    row[4] = QString::asprintf("%.2f l", route.m_Fuel);
    row[5] = QLocale::system().toCurrencyString(RouteCost(settings, route)).left(127);
    return row;
}

TSummaryRow SummaryColumnTitles()
{
    TSummaryRow titles;
    // Relies on the six title ids being consecutive, in column order.
    for (int c = 0; c < 6; ++c)
        titles[std::size_t(c)] = RoutingString(IDS_SUMMARY_ROUTE + c);
    return titles;
}

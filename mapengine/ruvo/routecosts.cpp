/*
 * Works out what a found route costs and handles the money texts around it. RouteCost adds up to
 * three independent parts, each behind its own switch in the settings, while the text functions
 * extract a currency symbol from a formatted zero and read typed amounts. Nothing here keeps state
 * between calls.
 */
#include "mapengine/ruvo/routecosts.h"

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

bool Trimmed(QChar c)
{
    // The locale's texts separate the symbol with a no-break space.
    return c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',') || c.isSpace();
}

} // namespace

QString CurrencySymbol(const QString& zeroText)
{
    QString text = zeroText.left(63);
    qsizetype from = 0;
    while (from < text.size() && Trimmed(text[from]))
        ++from;
    // The right end never passes the left one, so a text of nothing but zeros and separators gives
    // an empty symbol.
    qsizetype to = text.size();
    while (to > from && Trimmed(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString LocaleCurrencySymbol()
{
    return CurrencySymbol(QLocale::system().toCurrencyString(0.0));
}

std::optional<double> ParseMoney(const QString& text)
{
    QString t = text.left(63).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

double RouteCost(const TRoutingSettings& settings, const RoutingFoundRoute& route)
{
    double cost = 0;
    if (settings.m_UseFuelCost == 1) {
        const std::int32_t kind = route.m_Car.m_FuelKind;
        // The kind indexes the price table, so one outside 0 to 5 adds no fuel cost.
        if (kind >= 0 && kind < 6)
            cost = route.m_Fuel * settings.m_FuelPrices[kind];
    }
    if (settings.m_UseCostPerMile == 1) {
        double distance = route.m_Length / 1000.0;
        if (settings.m_UnitsFormat == 1)
            distance *= 0.6215040397762586; // miles, as the application object shows them
        cost += distance * double(settings.m_MoneyPerKm);
    }
    if (settings.m_UseCostPerHour == 1) {
        // Two completed days and 7200 seconds on the last day count as 2 * 24 + 2 = 50 hours.
        const double hours = settings.m_OnlyWhenDriving == 1
                                 ? route.m_NetTime / 3600
                                 : route.m_CompletedDays * 24.0 + route.m_LastDayTime / 3600;
        cost += double(settings.m_MoneyPerHour) * hours;
    }
    return cost;
}

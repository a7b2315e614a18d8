// The costs of the description page's summary: the currency symbol, amounts as typed and the cost
// of a route under each cost switch.

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routecosts.h"
#include "mapengine/ruvo/routesummary.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The symbol is what remains of a formatted zero once the amount is taken off, in front or behind,
// with a plain or a no-break space between. A text with a leading minus comes back unchanged, and
// the dot after "zł." is dropped.
TEST(Costs, CurrencySymbolOfTheZeroText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0,00 Kč", "Kč"},  {"$0.00", "$"}, {"0,00\u00a0€", "€"}, {"£0.00", "£"}, {"-0,00 Kč", "-0,00 Kč"},
        {"0.00 zł.", "zł"}, {"", ""},
    };
    for (const auto& [text, symbol] : cases)
        EXPECT_EQ(CurrencySymbol(QString::fromUtf8(text)), QString::fromUtf8(symbol)) << text;
    // The machine's locale is not known here, so the check is just that no digit of the zero
    // amount is left in the symbol.
    EXPECT_FALSE(LocaleCurrencySymbol().contains(QLatin1Char('0')));
}

// Comma and point both serve as the decimal sign and outer blanks are ignored. A second separator,
// or anything after the number, gives no value instead of a partly read one.
TEST(Costs, MoneyAsTyped)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {" 7 ", 7.0},
        {"0,05", 0.05},
        {",5", 0.5},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12 Kč", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        const std::optional<double> read = ParseMoney(QString::fromUtf8(text));
        ASSERT_EQ(read.has_value(), value.has_value()) << text;
        if (value)
            EXPECT_DOUBLE_EQ(*read, *value) << text;
    }
}

TEST(Costs, CostOfARoutePerSwitch)
{
    RoutingFoundRoute route;
    route.m_Car.m_FuelKind = 2;
    route.m_Fuel = 10;          // litres
    route.m_Length = 160934;    // metres
    route.m_NetTime = 5400;     // 1.5 h driving
    route.m_CompletedDays = 1;  // and a whole day before the last one
    route.m_LastDayTime = 7200; // 2 h
    TRoutingSettings s;
    s.m_FuelPrices[2] = 35;
    s.m_MoneyPerKm = 4;
    s.m_MoneyPerHour = 100;
    // Writes the switches into the shared settings and reads the route by reference, so a change
    // to the route between two calls counts in the next one.
    auto cost = [&](int fuel, int distance, int hours, int onlyDriving, int units) {
        s.m_UseFuelCost = fuel;
        s.m_UseCostPerMile = distance;
        s.m_UseCostPerHour = hours;
        s.m_OnlyWhenDriving = onlyDriving;
        s.m_UnitsFormat = units;
        return RouteCost(s, route);
    };
    EXPECT_DOUBLE_EQ(cost(0, 0, 0, 1, 0), 0);
    // 10 litres at 35 make 350.
    EXPECT_DOUBLE_EQ(cost(1, 0, 0, 1, 0), 350);
    EXPECT_DOUBLE_EQ(cost(0, 1, 0, 1, 0), 160.934 * 4);
    // The price per distance applies to the unit shown: 160.934 km are about 100.02 miles, which
    // at 4 each make about 400.09 instead of 643.74.
    EXPECT_NEAR(cost(0, 1, 0, 1, 1), 160.934 / 1.609 * 4, 1e-9); // miles of the shown units
    // Driving time alone: 5400 s are 1.5 h, at 100 an hour 150.
    EXPECT_DOUBLE_EQ(cost(0, 0, 1, 1, 0), 150);
    // With the switch off the whole trip counts, nights included: one completed day of 24 h and
    // 7200 s of the last day make 26 h.
    EXPECT_DOUBLE_EQ(cost(0, 0, 1, 0, 0), 2600); // 24 h + 2 h
    EXPECT_DOUBLE_EQ(cost(1, 1, 1, 1, 0), 350 + 160.934 * 4 + 150);
    route.m_Car.m_FuelKind = 9; // no price for an unknown fuel
    EXPECT_DOUBLE_EQ(cost(1, 0, 0, 1, 0), 0);
}

TEST(Costs, SummaryRowOfARoute)
{
    RoutingFoundRoute route;
    route.m_Name = "Trasa č.1";
    route.m_Length = 123456;
    route.m_Fuel = 9.876;
    // The 59.9 seconds must not round the minutes up: the text is expected to stay at 5 min.
    route.m_NetTime = 3 * 3600 + 5 * 60 + 59.9;
    route.m_LastDayTime = 4 * 3600 + 30 * 60;
    TRoutingSettings s;
    s.m_UseFuelCost = 0;
    TSummaryRow row = SummaryRowTexts(s, route);
    EXPECT_EQ(row[0], "Trasa č.1");
    EXPECT_EQ(row[1], "123.46 km");
    EXPECT_EQ(row[2], "4 hod 30 min");
    EXPECT_EQ(row[3], "3 hod 5 min");
    EXPECT_EQ(row[4], "9.88 l");
    EXPECT_EQ(row[5], QLocale::system().toCurrencyString(0.0));
    s.m_UnitsFormat = 1;
    // 123.456 km divided by 1.609 gives 76.73.
    EXPECT_EQ(SummaryRowTexts(s, route)[1], "76.73 mls");
    // Completed days go first, with their word.
    const std::pair<int, const char*> days[] = {{1, "1 den 4 hod 30 min"},
                                                {2, "2 dni 4 hod 30 min"},
                                                {5, "5 dnů 4 hod 30 min"},
                                                {12, "12 dnů 4 hod 30 min"},
                                                {22, "22 dni 4 hod 30 min"}};
    // The word follows the Czech plural as expected here: 22 takes "dni" like 2, but 12 takes
    // "dnů" like 5. The last day's 4 h 30 min stay the same throughout.
    for (const auto& [n, text] : days) {
        route.m_CompletedDays = n;
        EXPECT_EQ(DrivingTimeText(route), QString::fromUtf8(text)) << n;
    }
    EXPECT_EQ(SummaryColumnTitles()[3], "Čistá doba jízdy");
}

} // namespace

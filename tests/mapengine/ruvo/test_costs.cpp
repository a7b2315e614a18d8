// The costs of the description page's summary: the currency symbol, amounts as typed and the cost
// of a route under each cost switch.

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routecosts.h"

#include <gtest/gtest.h>

namespace {

TEST(Costs, CurrencySymbolOfTheZeroText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0,00 Kč", "Kč"},  {"$0.00", "$"}, {"0,00\u00a0€", "€"}, {"£0.00", "£"}, {"-0,00 Kč", "-0,00 Kč"},
        {"0.00 zł.", "zł"}, {"", ""},
    };
    for (const auto& [text, symbol] : cases)
        EXPECT_EQ(CurrencySymbol(QString::fromUtf8(text)), QString::fromUtf8(symbol)) << text;
    EXPECT_FALSE(LocaleCurrencySymbol().contains(QLatin1Char('0')));
}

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
    auto cost = [&](int fuel, int distance, int hours, int onlyDriving, int units) {
        s.m_UseFuelCost = fuel;
        s.m_UseCostPerMile = distance;
        s.m_UseCostPerHour = hours;
        s.m_OnlyWhenDriving = onlyDriving;
        s.m_UnitsFormat = units;
        return RouteCost(s, route);
    };
    EXPECT_DOUBLE_EQ(cost(0, 0, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(cost(1, 0, 0, 1, 0), 350);
    EXPECT_DOUBLE_EQ(cost(0, 1, 0, 1, 0), 160.934 * 4);
    EXPECT_NEAR(cost(0, 1, 0, 1, 1), 160.934 / 1.609 * 4, 1e-9); // miles of the shown units
    EXPECT_DOUBLE_EQ(cost(0, 0, 1, 1, 0), 150);
    EXPECT_DOUBLE_EQ(cost(0, 0, 1, 0, 0), 2600); // 24 h + 2 h
    EXPECT_DOUBLE_EQ(cost(1, 1, 1, 1, 0), 350 + 160.934 * 4 + 150);
    route.m_Car.m_FuelKind = 9; // no price for an unknown fuel
    EXPECT_DOUBLE_EQ(cost(1, 0, 0, 1, 0), 0);
}

} // namespace

#include "vexmain/logbook/tripvalues.h"

#include "platform/ado/Currency.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace vx::logbook;

namespace {

TEST(TripValues, Differences)
{
    const struct {
        double start, end;
        const char* text;
    } cases[] = {
        {1000, 1250.5, "250,5"}, {1000, 1250, "250"}, {1250, 1000, "-250"},
        {0.1, 0.3, "0,2"},       {12.25, 12.25, "0"}, {0, 123456789012.5, "123456789012,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DifferenceText(c.start, c.end), QString::fromUtf8(c.text)) << c.start << " " << c.end;
}

TEST(TripValues, NumbersTakeTheCommaOrOnePoint)
{
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {"12.5", true, 12.5}, {"-3", true, -3}, {" 7 ", true, 7}, {"1.000,5", false, 0},
        {"1,2,3", false, 0},  {"12a", false, 0},    {"", false, 0},   {",", false, 0},  {"1.5.3", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(ReadNumber(QString::fromUtf8(c.text), value), c.number) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(CommaText("1.2.3"), "1,2,3");
}

TEST(TripValues, AmountsRoundTheHundredthsUp)
{
    const struct {
        const char* text;
        const char* amount;
    } cases[] = {
        {"7", "7,00"},          {"3,004", "3,01"}, {"0,999", "1,00"}, {"12,1", "12,10"},   {"12.5", "12,50"},
        {"1002,00", "1002,00"}, {"", ""},          {"abc", "abc"},    {"-3,004", "-3,01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountText(QString::fromUtf8(c.text)), QString::fromUtf8(c.amount)) << c.text;
}

TEST(TripValues, ProductsAndSumsAreExactToTheHundredth)
{
    const struct {
        const char* quantity;
        const char* price;
        const char* amount;
    } products[] = {
        {"250,5", "4", "1002,00"},
        {"0,1", "3", "0,30"}, // 0.30000000000000004 in binary
        {"1,15", "100", "115,00"},
        {"12.5", "3,3", "41,25"},
        {"0,333", "0,333", "0,12"},               // 0,110889
        {"1000000,001", "0,01", "10000,01"},      // 10000,00001
        {"123456789,12", "7,77", "959259251,47"}, // 959259251,4624
        {"x", "4", ""},
        {"4", "", ""},
    };
    for (const auto& c : products)
        EXPECT_EQ(ProductAmountText(QString::fromUtf8(c.quantity), QString::fromUtf8(c.price)),
                  QString::fromUtf8(c.amount))
            << c.quantity << " x " << c.price;

    EXPECT_EQ(SumAmountText({"0,10", "0,20", "", "x", "0,01"}), "0,31");
    EXPECT_EQ(SumAmountText({"1002,00", "-2,50"}), "999,50");
    EXPECT_EQ(SumAmountText({"1,00", "-3,25"}), "-2,25");
    EXPECT_EQ(SumAmountText({}), "0,00");
}

TEST(TripValues, TravelCompensation)
{
    const struct {
        double km, rate;
        bool trailer;
        const char* percentage;
        double consumption, price;
        const char* text;
    } cases[] = {
        {100, 4.2, true, "15", 7, 30, "693,00"}, {250, 4.4, false, "15", 6.5, 32.5, "1628,10"}, // 1628,125
        {100, 4.2, true, "", 7, 30, "630,00"}, // a percentage that is no number: no surcharge
        {100, 4.2, true, "30", 7, 30, "756,00"}, {100, 4.2, false, "30", 0, 0, "420,00"},
        {0, 4.2, true, "15", 7, 30, "0,00"},
    };
    for (const auto& c : cases) {
        const double n =
            Compensation(c.km, c.rate, TrailerFactor(c.trailer, c.percentage), c.consumption, c.price);
        EXPECT_EQ(CompensationText(n), QString::fromUtf8(c.text)) << c.km << " km";
    }
    EXPECT_EQ(CompensationText(123.456), "123,40");
    EXPECT_DOUBLE_EQ(TrailerFactor(true, "12.5"), 1.125);
}

// What the trip dialog and a trip written without it (a GPS trip) work the compensation out from.
TEST(TripValues, TheCompensationOfATrip)
{
    const std::optional<double> none;
    const struct {
        bool applies, privateTrip;
        const char *km, *consumption, *source, *ownPrice;
        std::optional<double> rate, listed;
        const char *amount, *missing;
    } cases[] = {
        {true, false, "100", "7", "0", "30", 4.2, none, "630,00", ""},     // the trip's own price
        {true, false, "100", "7", "1", "99", 4.2, 30.0, "630,00", ""},     // the listed price
        {true, false, "100.5", "7", "0", "30.5", 4.2, none, "636,60", ""}, // points as commas
        {true, true, "100", "7", "0", "30", 4.2, none, "0", ""},           // a private trip
        {false, false, "100", "7", "0", "30", 4.2, none, "0", ""},         // a firm's vehicle
        {true, false, "x", "7", "0", "30", 4.2, none, "0", ""},            // km that are no number
        {true, false, "100", "7", "0", "30", none, none, "", "sazba"},     // no rate for the day
        {true, false, "100", "7", "1", "30", 4.2, none, "", "cena PHM"},   // no listed price
        {true, false, "100", "0", "1", "30", 4.2, none, "420,00", ""},     // ... needed only for fuel
    };
    for (const auto& c : cases) {
        TCompensationFacts facts;
        facts.Applies = c.applies;
        facts.PrivateTrip = c.privateTrip;
        facts.Km = c.km;
        facts.Consumption = c.consumption;
        facts.PriceSource = c.source;
        facts.PricePerLitre = c.ownPrice;
        const TCompensationResult result = TripCompensation(
            facts, [&] { return c.rate; }, [&] { return c.listed; });
        EXPECT_EQ(result.Amount, QString::fromUtf8(c.amount)) << c.km << " " << c.source;
        EXPECT_TRUE(result.Missing.contains(QString::fromUtf8(c.missing))) << result.Missing.toStdString();
        EXPECT_EQ(result.Missing.isEmpty(), !*c.missing);
    }
}

TEST(TripValues, VehicleAndFuelKindsByName)
{
    const struct {
        const char* name;
        int kind;
    } vehicles[] = {{"Motocykl", 0}, {"Osobní", 1}, {"Nákladní", 2},
                    {"Ostatní", 3},  {"", 1},       {"nákladní", 1}},
      fuels[] = {{"Natural 91", 0},
                 {"Natural 95", 1},
                 {"Spaciál 91", 2},
                 {"Super 96", 3},
                 {"Super plus (Natural)98", 4},
                 {"Nafta motorová", 5},
                 {"Nafta Biesel plus", 6},
                 {"Bionafta", 7},
                 {"Jiné palivo", 8},
                 {"LPG", 0}};
    for (const auto& v : vehicles)
        EXPECT_EQ(VehicleKindFromText(QString::fromUtf8(v.name)), v.kind) << v.name;
    for (const auto& f : fuels)
        EXPECT_EQ(FuelKindFromText(QString::fromUtf8(f.name)), f.kind) << f.name;
}

TEST(TripValues, ColumnValuesAsShown)
{
    vx::ado::registerCurrencyType();
    EXPECT_EQ(FieldText(QVariant(40.5)), "40,5");
    EXPECT_EQ(FieldText(QVariant::fromValue(vx::ado::Currency{12507500})), "1250,75");
    EXPECT_EQ(FieldText(QVariant(35)), "35");
    EXPECT_EQ(FieldText(QVariant(QStringLiteral("Praha"))), "Praha");
    EXPECT_EQ(FieldText(QVariant()), "");
}

} // namespace

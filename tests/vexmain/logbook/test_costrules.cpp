// The rules of the cost and statistics pages without widgets: the one-line description, the
// total, the rounding up of the figures, a month's figures, the vehicle choice's keys.

#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/logbook/costrules.h"
#include "vexmain/logbook/statisticsrules.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vx::logbook;

// A text of one character comes back unchanged, even when it is a lone line break. In a longer
// text CR and LF are replaced one by one with two dots, so a CRLF pair gives four.
TEST(CostRules, OneLineText)
{
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"\r", "\r"},
        {"\n", "\n"},
        {"a", "a"},
        {"a\r\nb", "a....b"},
        {"a\nb\rc", "a..b..c"},
        {"\r\n", "...."},
        {"bez zlomu", "bez zlomu"},
    };
    for (const auto& [text, line] : rows)
        EXPECT_EQ(OneLineText(QString::fromUtf8(text)), QString::fromUtf8(line)) << text;
}

TEST(CostRules, ServiceTotalText)
{
    // Half a cent goes up: 0.005 gives 0,01 and 999.995 carries over into 1 000,00, while 999.994
    // stays at 999,99. A negative amount that rounds to zero loses its minus sign, as -0.004
    // shows.
    const std::pair<double, const char*> rows[] = {
        {0, "0,00 Kč"},
        {1234.5, "1 234,50 Kč"},
        {0.005, "0,01 Kč"},
        {999.994, "999,99 Kč"},
        {999.995, "1 000,00 Kč"},
        {1234567.891, "1 234 567,89 Kč"},
        {-1234.5, "-1 234,50 Kč"},
        {-0.004, "0,00 Kč"},
        {100, "100,00 Kč"},
    };
    for (const auto& [amount, text] : rows)
        EXPECT_EQ(ServiceTotalText(vx::ado::Currency::fromDouble(amount)), QString::fromUtf8(text)) << amount;
}

TEST(CostRules, LineBreaksAsStoredAndEdited)
{
    // A lone LF gains its CR, while a CRLF already in the text is not doubled.
    EXPECT_EQ(StoredLineBreaks(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
    // The way back turns both CRLF and a lone CR into a single LF.
    EXPECT_EQ(EditedLineBreaks(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(NewRecordDescription(PlannedVehicleService), QStringLiteral("Zde bude popis závady..."));
    EXPECT_EQ(NewRecordDescription(DonePersonCost), QStringLiteral("Zde bude popis nákladu..."));
}

TEST(StatisticsRules, RoundUpKeepsExactValues)
{
    // A bare ceiling would fail on binary noise: 7.0 / 100 * 100 is slightly above 7 and would
    // give 0.08, and 0.1 + 0.2 would give 0.4. Real remainders still go up, so 1000.0 / 300
    // becomes 3.34. Negative values move towards zero, -1.234 to -1.23.
    const struct {
        double value;
        int decimals;
        double rounded;
    } rows[] = {
        {0.07, 2, 0.07},  {7.0 / 100, 2, 0.07},     {1000.0 / 300, 2, 3.34},  {1000.0 / 12, 2, 83.34},
        {0.071, 2, 0.08}, {2.25, 2, 2.25},          {30.0 / 400 * 100, 0, 8}, {28.0 / 400 * 100, 0, 7},
        {0.0, 2, 0.0},    {1483.34 / 400, 2, 3.71}, {0.1 + 0.2, 1, 0.3},      {-1.234, 2, -1.23},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(RoundUp(r.value, r.decimals), r.rounded) << r.value;
}

TEST(StatisticsRules, MonthFigures)
{
    auto table = std::make_unique<TStatistikaStruc>();
    // Months count from 1 and the arrays from 0, so month 3 lands in row 2. Consumption is 30 /
    // 400 * 100 = 7.5, raised to 8. The total is 1000 + 500 + 83.34 = 1583.34, and divided by the
    // 400 km driven, not the 390, it gives 3.96.
    StoreMonthFigures(*table, 3, 5, {400, 390, 30.0, 1000.0}, 500.0, 1000.0);
    const auto at = [&](TStatistikaStruc::Figure f) { return table->Figures[f][2][5]; };
    EXPECT_EQ(table->RozdilSum[2][5], 400);
    EXPECT_EQ(table->UznanoSum[2][5], 390);
    EXPECT_EQ(at(TStatistikaStruc::LitresPer100Km), 8.0);
    EXPECT_EQ(at(TStatistikaStruc::FuelCostPerKm), 2.5);
    EXPECT_EQ(at(TStatistikaStruc::FixedCostsTwelfth), 83.34);
    EXPECT_DOUBLE_EQ(at(TStatistikaStruc::TotalCost), 1583.34);
    EXPECT_EQ(at(TStatistikaStruc::TotalCostPerKm), 3.96);
    EXPECT_EQ(ChartQuantity(*table, QStringLiteral("sumcelkem"), 2, 5), at(TStatistikaStruc::TotalCost));
    EXPECT_EQ(ChartQuantity(*table, QStringLiteral("sumrozdil"), 2, 5), 400.0);
    EXPECT_EQ(ChartQuantity(*table, QStringLiteral("sumdanekc"), 2, 5), 83.34);
    EXPECT_EQ(ChartQuantity(*table, QStringLiteral("neznámý"), 2, 5), 0.0);
    // The texts use a decimal comma, drop trailing zeros and have no thousands separator.
    EXPECT_EQ(StatisticsRowTexts(*table, 3, 5),
              (QList<QString>{"400", "390", "30", "1000", "8", "2,5", "500", "83,34", "1583,34", "3,96"}));

    // No km driven: no division, per-km figures and consumption 0; the other columns untouched.
    StoreMonthFigures(*table, 1, 0, {0, 0, 12.0, 300.0}, 0.0, 0.0);
    EXPECT_EQ(table->Figures[TStatistikaStruc::LitresPer100Km][0][0], 0.0);
    EXPECT_EQ(table->Figures[TStatistikaStruc::TotalCostPerKm][0][0], 0.0);
    EXPECT_EQ(table->Figures[TStatistikaStruc::TotalCost][0][0], 300.0);
    EXPECT_EQ(table->RozdilSum[2][5], 400);

    // The km at the vehicle's cost per km count in the total and its cost per km.
    const struct {
        int km;
        double costPerKm;
        double total;
        double perKm;
    } kmCosts[] = {
        {100, 15.0, 1500.0, 15.0},
        {3, 4.333, 13.0, 4.34},
        {0, 15.0, 0.0, 0.0},
        {250, 0.0, 0.0, 0.0},
    };
    for (const auto& c : kmCosts) {
        // The same cell is written in each round, so a store must replace the old figures and not
        // add to them. For 3 km at 4.333 the product 12.999 is raised to 13.0, and the cost per km
        // to 4.34.
        StoreMonthFigures(*table, 4, 1, {c.km, c.km, 0.0, 0.0, c.costPerKm}, 0.0, 0.0);
        EXPECT_DOUBLE_EQ(table->Figures[TStatistikaStruc::TotalCost][3][1], c.total) << c.km;
        EXPECT_DOUBLE_EQ(table->Figures[TStatistikaStruc::TotalCostPerKm][3][1], c.perKm) << c.km;
    }
}

TEST(StatisticsRules, TextsAndKeys)
{
    EXPECT_EQ(StatisticsRowCaption(2023, 1), QStringLiteral("2023 leden"));
    EXPECT_EQ(StatisticsRowCaption(2023, 12), QStringLiteral("2023 prosinec"));
    EXPECT_EQ(VehicleChoiceKeys(QStringLiteral("12,15,")), (QList<int>{12, 15}));
    // Pieces that are empty or not whole numbers are skipped without ending the list, and a
    // negative key is kept.
    EXPECT_EQ(VehicleChoiceKeys(QStringLiteral("12,,x,3.5,-4,")), (QList<int>{12, -4}));
    EXPECT_EQ(VehicleChoiceText({12, 15}), QStringLiteral("12,15,"));
    // Index 0 is column B, so index 10 is L and not K.
    EXPECT_EQ(ExportColumn(0), QStringLiteral("B"));
    EXPECT_EQ(ExportColumn(10), QStringLiteral("L"));
    EXPECT_EQ(StatisticsExportHeading(QStringLiteral("2B3 4567")),
              QStringLiteral("Statistika vozida 2B3 4567"));
}

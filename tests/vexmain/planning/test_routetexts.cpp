// The widget-free rules of the lists and the route panel: number and time texts, planned
// arrivals, the time-window test, the load gauge and the weight units of goods lines; the
// route-calculation setting lookup.

#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vx::planning;

namespace {

// Gives a time as a fraction of a day, so 6:00 is 0.25. Hours are not wrapped, which lets sums run
// past 1.0, the length of one day.
double Clock(int h, int m, int s = 0)
{
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

TEST(RouteTexts, ThousandthsInTheirShortestFormWithTheDecimalComma)
{
    // Trailing zeros go and small values are padded, so 1 becomes 0,001. The lowest 64-bit value
    // is here because it has no positive counterpart: dropping its sign by plain negation would
    // overflow.
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {
        {12500, "12,5"},     {12000, "12"},
        {1, "0,001"},        {0, "0"},
        {-1250, "-1,25"},    {1750000, "1750"},
        {3500500, "3500,5"}, {std::numeric_limits<qint64>::min(), "-9223372036854775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThousandthsText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(RouteTexts, TimesOfDayWrapAndDurationsKeepTheirDays)
{
    EXPECT_EQ(ClockText(7 * 60 + 57), "07:57");
    EXPECT_EQ(ClockText(24 * 60 + 5), "00:05");
    EXPECT_EQ(TimeWindowText(Clock(8, 0), Clock(23, 59, 59)), "08:00 - 23:59");
    // 23:30 plus 1:00 is about 1.02 days. A duration counts the whole day as 24 hours, while
    // TimeOfDayText below drops it and shows 00:30:00 for the same number.
    EXPECT_EQ(DurationText(Clock(23, 30) + Clock(1, 0)), "24:30:00");
    EXPECT_EQ(DurationText(Clock(0, 42, 30)), "00:42:30");
    EXPECT_EQ(TimeOfDayText(Clock(23, 30) + Clock(1, 0)), "00:30:00");
    // A value a hair below the whole second counts as that second (milliseconds rounded).
    EXPECT_EQ(DurationText(Clock(1, 0, 0) - 1e-12), "01:00:00");
    EXPECT_EQ(MinuteOfDay(Clock(9, 15, 59)), 9 * 60 + 15);
    // The whole part is the day number and must not reach the result: only the fraction counts, 6
    // * 60 + 1 = 361 minutes.
    EXPECT_EQ(MinuteOfDay(46000.0 + Clock(6, 1)), 6 * 60 + 1);
    // Days are counted from 30.12.1899, so 46086 is 5 March 2026. The half day added for noon must
    // not push the date on.
    EXPECT_EQ(DayDateText(46086.0 + Clock(12, 0)), "05.03.2026");
}

// The parts are cut one by one, not their sum: four times 59 s is 3 min 56 s, which would give 3
// instead of 0.
TEST(RouteTexts, PlannedArrivalCutsEachPartToItsMinute)
{
    // 7:00 + 0:42 (of 0:42:30) + 0:10 + 0:05
    EXPECT_EQ(ClockText(PlannedArrival(Clock(0, 42, 30), Clock(7, 0), Clock(0, 10), Clock(0, 5))), "07:57");
    // four parts of 59 s each add nothing
    EXPECT_EQ(PlannedArrival(Clock(0, 0, 59), Clock(0, 0, 59), Clock(0, 0, 59), Clock(0, 0, 59)), 0);
}

TEST(RouteTexts, WindowBoundsAreInsideAndSecondsDoNotCount)
{
    // The window used below is 8:00:30 to 10:00:45, yet an arrival at minute 480 is inside because
    // the bounds are cut to whole minutes. The last case is minute 1980, less 1440 it is 540, that
    // is 9:00.
    const struct {
        int arrival;
        bool outside;
    } cases[] = {
        {8 * 60, false},
        {10 * 60, false},
        {7 * 60 + 59, true},
        {10 * 60 + 1, true},
        {9 * 60, false},
        // past midnight the time of day counts
        {24 * 60 + 9 * 60, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOutsideWindow(c.arrival, Clock(8, 0, 30), Clock(10, 0, 45)), c.outside) << c.arrival;
}

TEST(RouteTexts, LoadGaugeInSixtyFourBits)
{
    // The result is load times 100 over capacity, in whole percent and not capped at 100. 30000000
    // * 100 is past the 32-bit range, so the product needs 64 bits. A capacity of 0 gives 0
    // instead of a division by zero.
    EXPECT_EQ(LoadGauge(1750000, 3500000), 50);
    EXPECT_EQ(LoadGauge(30000000, 40000000), 75);
    EXPECT_EQ(LoadGauge(1750000, 0), 0);
    EXPECT_EQ(LoadGauge(std::numeric_limits<int>::max(), 1000), qint64(std::numeric_limits<int>::max()) / 10);
}

TEST(RouteTexts, MapPositionMissing)
{
    // A position is missing when either text is empty or both are "0". A single zero is a valid
    // coordinate.
    const struct {
        const char *x, *y;
        bool missing;
    } cases[] = {{"0", "5", false}, {"", "5", true}, {"5", "", true}, {"0", "0", true}, {"12", "0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LacksMapPosition(QString::fromLatin1(c.x), QString::fromLatin1(c.y)), c.missing)
            << c.x << "/" << c.y;
}

TEST(GoodsUnits, WeightInAnotherUnitFromTheWholeGrams)
{
    TPolozkaDokladu line;
    line.g = 2.5f;
    line.mj = QStringLiteral("kg");
    EXPECT_FLOAT_EQ(ItemWeightIn(&line, QStringLiteral("g")), 2500.0f);
    EXPECT_FLOAT_EQ(ItemWeightIn(&line, QStringLiteral("t")), 0.0025f);
    EXPECT_FLOAT_EQ(ItemWeightIn(&line, QStringLiteral("kg")), 2.5f);
    // "KG" is no unit of its own: grams
    line.mj = QStringLiteral("KG");
    line.g = 1.5f;
    // 1.5 taken as grams is cut to 1 whole gram before the conversion, hence 1.0 and not 1.5.
    EXPECT_FLOAT_EQ(ItemWeightIn(&line, QStringLiteral("g")), 1.0f);
    line.mj = QStringLiteral("t");
    line.g = 0.0004f;
    // 0.0004 t is 400 whole grams, which is 0.4 kg.
    EXPECT_FLOAT_EQ(ItemWeightIn(&line, QStringLiteral("kg")), 0.4f);
    EXPECT_FLOAT_EQ(ItemWeightIn(nullptr, QStringLiteral("kg")), 0.0f);
}

TEST(CalcSetting, DefaultsOverlaidWithTheStoredValues)
{
    vx::test::ScopedSettingsFolder settings;
    TInOutManager io;
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("UmoznitPrepisKm")), "0");
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziNazev")), QStringLiteral("Nová trasa"));
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziNosnost")), "3500000");
    // An unknown name gives an empty text, not an error.
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("Neznámé")), "");
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("UmoznitPrepisKm"), "1");
    // Stored under the current user it does not count.
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0).WriteString(QStringLiteral("VychoziNazev"), "X");
    // The same io object now gives the new value, so the lookup may not hold on to what it
    // returned before the write.
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("UmoznitPrepisKm")), "1");
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("VychoziNazev")), QStringLiteral("Nová trasa"));
    // Names are compared exactly.
    EXPECT_EQ(io.GetCalcSetting(QStringLiteral("umoznitprepiskm")), "");
}

} // namespace

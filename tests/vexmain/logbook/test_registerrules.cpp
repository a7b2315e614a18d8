// The registers' rules without widgets: the number rule, ownership, the volume capacity, the
// consumption warning, texts longer than their columns, the person kinds.

#include "vexmain/logbook/registerrules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vx::logbook;

namespace {

TEST(RegisterRules, NumberRule)
{
    const struct {
        const char* typed;
        const char* shown;
        double value;
    } rows[] = {
        {"1.5", "1,5", 1.5}, {"2,5", "2,5", 2.5},   {"abc", "abc", 0},     {"", "", 0},
        {"-3", "-3", -3},    {"1.2.3", "1,2,3", 0}, {"1,5.2", "1,5,2", 0}, {"1000", "1000", 1000},
    };
    for (const auto& r : rows) {
        const TNumberText n = NumberRule(QString::fromUtf8(r.typed));
        EXPECT_EQ(n.Text, QString::fromUtf8(r.shown)) << r.typed;
        EXPECT_DOUBLE_EQ(n.Value, r.value) << r.typed;
    }
}

TEST(RegisterRules, OwnershipAndSwitches)
{
    EXPECT_EQ(OwnershipValue(QStringLiteral("Firemní")), 0);
    EXPECT_EQ(OwnershipValue(QStringLiteral("Soukromé")), 1);
    EXPECT_EQ(OwnershipValue(QString()), 1);
    EXPECT_EQ(OwnershipText(1), QStringLiteral("Soukromé"));
    for (int stored : {0, 2, -1})
        EXPECT_EQ(OwnershipText(stored), QStringLiteral("Firemní")) << stored;
    EXPECT_EQ(SwitchValue(true), -1);
    EXPECT_EQ(SwitchValue(false), 0);
}

TEST(RegisterRules, VolumeCapacityAndConsumption)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const struct {
        double unit;
        const char* count;
        int cm3;
    } rows[] = {
        {1000000, "2,5", 2500000}, {1000000, "2.5", 2500000}, {1000, "0,0015", 1},
        {1000, "-0,0015", -1},     {1000000, "abc", 0},       {1000000, "", 0},
        {1000000, "3000", most},   {1000000, "-3000", least}, {1, "7,9", 7},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VolumeCapacityCm3(r.unit, QString::fromUtf8(r.count)), r.cm3) << r.unit << " " << r.count;

    for (const char* none : {"", "0", "-3", "abc", "0,0"})
        EXPECT_FALSE(HasConsumption(QString::fromUtf8(none))) << none;
    for (const char* some : {"6.5", "6,5", "0,1"})
        EXPECT_TRUE(HasConsumption(QString::fromUtf8(some))) << some;
}

TEST(RegisterRules, TextsLongerThanTheirColumns)
{
    const QString fifty(50, QLatin1Char('x'));
    EXPECT_TRUE(
        TooLongText({{QStringLiteral("SPZ"), fifty}, {QStringLiteral("Místo výjezdu"), fifty + fifty, 100}})
            .isEmpty());
    EXPECT_EQ(
        TooLongText({{QStringLiteral("SPZ"), QStringLiteral("1A2")},
                     {QStringLiteral("Tov. značka"), fifty + QStringLiteral("ž")},
                     {QStringLiteral("Palivo"), fifty + fifty}}),
        QStringLiteral("Text v poli „Tov. značka“ je delší než 50 znaků (má jich 51). Záznam nebyl uložen."));
}

TEST(RegisterRules, PersonKinds)
{
    const struct {
        int kind;
        const char* flag;
        TGroup group;
    } rows[] = {
        {0, "ridic", TGroup::Drivers},
        {1, "zavoznik", TGroup::Crew},
        {2, "mechanik", TGroup::Mechanics},
        {3, "zakaznik", TGroup::Customers},
        {4, "ostatni", TGroup::Others},
        {5, "", TGroup::None},
        {-1, "", TGroup::None},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(PersonKindFlag(r.kind), QString::fromLatin1(r.flag)) << r.kind;
        EXPECT_EQ(PersonKindGroup(r.kind), r.group) << r.kind;
    }
}

} // namespace

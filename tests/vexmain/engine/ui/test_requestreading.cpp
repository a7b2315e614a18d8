// The reading rules without a database: the day condition of the document query, the time
// windows, and the municipality of an address from the distribution's lists.

#include "vexmain/database/TObec.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/requestreading.h"

#include "readingsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vx::engine;

TEST(ReadingCondition, DayLiteralAndOperators)
{
    struct Case {
        const char* day;
        const char* comparison;
        bool sybase;
        const char* expected; // nullptr: nothing is read
    } const cases[] = {
        {"2.3.2003", "=", false, "datum = #3/2/2003#"},
        {"02.03.2003", "<>", false, "datum <> #3/2/2003#"},
        {"31.12.2026", ">=", false, "datum >= #12/31/2026#"},
        {"2.3.2003", "=", true, "datum = '3/2/2003'"},
        {"2.3.2003", "<=", true, "datum <= '3/2/2003'"},
        {"2.3.2003", "; drop", false, nullptr},
        {"2.3.2003", "= 1 or 1 =", false, nullptr},
        {"2.3.2003", "", false, nullptr},
        {"2.3.2003) or (1=1", "=", false, nullptr},
        {"", "=", false, nullptr},
        {"30.2.2003", "=", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto condition =
            dayCondition(QString::fromUtf8(c.day), QString::fromUtf8(c.comparison), c.sybase);
        if (!c.expected)
            EXPECT_FALSE(condition) << c.day << " " << c.comparison;
        else
            EXPECT_EQ(condition.value_or(QStringLiteral("-")).toStdString(), c.expected) << c.day;
    }
}

// The reading offers the earliest open order's day: orders of past days are not open.
TEST(ReadingCondition, DefaultDayOfTheOpenOrders)
{
    const QDate today(2026, 12, 17);
    struct Case {
        const char* name;
        std::vector<QDate> orders;
        QDate expected;
    } const cases[] = {
        {"no orders", {}, today},
        {"only past orders", {QDate(2026, 12, 1), QDate(2026, 12, 16)}, today},
        {"one for tomorrow", {QDate(2026, 12, 18)}, QDate(2026, 12, 18)},
        {"earliest of several",
         {QDate(2026, 12, 22), QDate(2026, 12, 19), QDate(2027, 1, 4)},
         QDate(2026, 12, 19)},
        {"today's among later ones", {QDate(2026, 12, 20), today}, today},
        {"past ones skipped", {QDate(2026, 11, 30), QDate(2026, 12, 21)}, QDate(2026, 12, 21)},
        {"an order without a day", {QDate(), QDate(2026, 12, 24)}, QDate(2026, 12, 24)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultReadingDay(c.orders, today), c.expected) << c.name;
    EXPECT_EQ(emptyReadingText(QStringLiteral("18.12.2026")),
              QStringLiteral("Pro datum 18.12.2026 nebyly nalezeny žádné požadavky."));
}

TEST(ReadingCondition, TimeWindows)
{
    // an empty end, or one of 0:00:00, lasts to 23:59:59; an unreadable start begins the day
    EXPECT_DOUBLE_EQ(documentWindow(timeOfDay(10, 0), 0.0).End, timeOfDay(23, 59, 59));
    EXPECT_DOUBLE_EQ(documentWindow(std::nullopt, std::nullopt).Start, 0.0);
    EXPECT_DOUBLE_EQ(documentWindow(std::nullopt, std::nullopt).End, timeOfDay(23, 59, 59));
    const TimeWindow chosen = chosenWindow(QStringLiteral("14:00:00"), QStringLiteral("16:00:00"));
    struct Case {
        double start, end;
        bool meets;
    } const cases[] = {
        {timeOfDay(12, 0), timeOfDay(14, 0), true}, // touches the start
        {timeOfDay(16, 0), timeOfDay(18, 0), true}, // touches the end
        {timeOfDay(8, 0), timeOfDay(13, 59, 59), false}, {timeOfDay(16, 0, 1), timeOfDay(20, 0), false},
        {timeOfDay(15, 0), timeOfDay(15, 30), true},     {0, 0, true}, // 0:00:00 to 23:59:59
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowsMeet(documentWindow(c.start, c.end), chosen), c.meets) << c.start << " " << c.end;
    const TimeWindow unreadable = chosenWindow(QStringLiteral("x"), QString());
    EXPECT_DOUBLE_EQ(unreadable.Start, 0.0);
    EXPECT_DOUBLE_EQ(unreadable.End, timeOfDay(23, 59, 59));
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("8:30:00")).value_or(-1), timeOfDay(8, 30));
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("1.1.2000 6:00:00")).value_or(-1), Date2000 + 0.25);
    EXPECT_FALSE(parseTimeText(QStringLiteral("ráno")));
}

TEST(MunicipalityMatching, Table)
{
    vx::test::Towns t;
    t.add({
        {"Brno", "602 00"},       // 1000
        {"Brno-střed", "602 00"}, // 1001
        {"Líšeň", "628 00"},      // 1002
        {"Říčany", "1234"},       // 1003
        {"Kolín", "280 02"},      // 1004
        {"Kolínec", "280 02"},    // 1005
        {"Zlín", "760 01"},       // 1006
        {"Áčko", "A12 34"},       // 1007 outside the digit lists
    });
    struct Case {
        const char* town;
        const char* psc;
        const char* x;
    } const cases[] = {
        {"Brno", "60200", "1001"},  // "Brno" agrees with both: the last agreeing one wins
        {"Brno", "602 00", "1001"}, // with its blank the same
        {"BRNO-STŘED", "60200", "1001"},
        {"Brno-Líšeň", "60200", "1000"}, // prefix the other way: "Brno" agrees, "Brno-střed" does not
        {"lÍŠEŇ", "62800", "1002"},      // any letter case, Czech letters
        {"Praha", "62800", "1002"},      // a single candidate is taken whatever its name
        {"Jihlava", "60200", "1000"},    // none agrees: the first candidate
        {"", "28002", "1005"},           // an empty town agrees with all: the last one
        {"Kolín", "28002", "1005"},      // "Kolín" is a prefix of "Kolínec"
        {"Říčany", "1234", "1003"},      // four characters match only the same text
        {"Říčany", "12 34", "-"},
        {"Říčany", "123", "-"},
        {"Brno", "", "-"}, // an empty code finds nothing
        {"", "", "-"},
        {"Zlín", "760  01", "-"},  // two blanks: no match
        {"Áčko", "A1234", "1007"}, // not a digit: the list of all municipalities
        {"Brno", "70000", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.find(c.town, c.psc).toStdString(), c.x) << c.town << " / " << c.psc;
}

TEST(MunicipalityMatching, RequestTakesTheMunicipality)
{
    vx::test::Towns t;
    t.add({{"Brno-střed", "602 00"}});
    TRouteStop request;
    request.name = QStringLiteral("brno");
    request.psc = QStringLiteral("60200");
    EXPECT_TRUE(LocateMunicipality(request.name, request.psc, &request, &t.Distribution));
    EXPECT_EQ(request.name, QStringLiteral("Brno-střed"));
    EXPECT_EQ(request.psc, QStringLiteral("602 00"));
    EXPECT_EQ(request.idx, QStringLiteral("1000"));
    EXPECT_EQ(request.idy, QStringLiteral("2000"));

    TRouteStop missing;
    missing.name = QStringLiteral("Ostrava");
    missing.psc = QStringLiteral("70000");
    EXPECT_FALSE(LocateMunicipality(missing.name, missing.psc, &missing, &t.Distribution));
    EXPECT_EQ(missing.name, QStringLiteral("Ostrava"));
    EXPECT_EQ(missing.psc, QStringLiteral("70000"));
    EXPECT_TRUE(missing.idx.isEmpty());
}

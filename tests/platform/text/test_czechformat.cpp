/*
 * Checks the Czech texts of dates, times, numbers and counts, and the comparing and sorting of
 * Czech words. The formatters are held to fixed texts. The date and time parsers are held to fixed
 * values and also to simple reference parsers built on split lists, which define what odd input
 * must give.
 */
#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

using namespace vx::text;

TEST(CzechFormat, DatesAndTimes)
{
    EXPECT_EQ(formatDate(QDate(2026, 1, 5)), "5.1.2026");
    EXPECT_EQ(formatDate(QDate(2026, 12, 14)), "14.12.2026");
    // An invalid date gives an empty text, not a row of zeros.
    EXPECT_EQ(formatDate(QDate()), "");
    EXPECT_EQ(formatTime(QTime(9, 5, 7)), "9:05:07");
    EXPECT_EQ(formatTime(QTime(23, 59, 59)), "23:59:59");
    EXPECT_EQ(formatShortTime(QTime(7, 3)), "7:03");
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))), "14.12.2026 9:05:07");
    // A time of exactly midnight is left out, while one second past it, in the next line, brings
    // the whole time back.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), "14.12.2026");
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 1))), "14.12.2026 0:00:01");
    EXPECT_EQ(formatDateTime(zeroDateTime()), "30.12.1899");

    EXPECT_EQ(parseDate("14.12.2026"), QDate(2026, 12, 14));
    EXPECT_EQ(parseDate("05.01.2026"), QDate(2026, 1, 5));
    // All three parts are numbers, but February has no day 31, so the result is an invalid date.
    EXPECT_FALSE(parseDate("31.2.2026").isValid());
    EXPECT_FALSE(parseDate("2026-12-14").isValid());
    EXPECT_EQ(parseTime("9:05:07"), QTime(9, 5, 7));
    EXPECT_EQ(parseTime("09:05"), QTime(9, 5));
    EXPECT_FALSE(parseTime("25:00").isValid());
}

// The texts read part by part as split lists read them.
TEST(CzechFormat, DatesAndTimesAsTheirSplitParts)
{
    // Needs exactly three parts, each trimmed, so " 1 . 2 . 2003 " is 1 February 2003, while
    // "1.2.2003." has a fourth, empty part and is refused. In "+1.-2.2003" the signs are read as
    // numbers, and QDate then refuses month -2.
    const auto dateBySplit = [](const QString& text) {
        const QStringList parts = text.trimmed().split(QLatin1Char('.'));
        bool okD = false, okM = false, okY = false;
        if (parts.size() != 3)
            return QDate();
        const int d = parts[0].trimmed().toInt(&okD), m = parts[1].trimmed().toInt(&okM),
                  y = parts[2].trimmed().toInt(&okY);
        return okD && okM && okY ? QDate(y, m, d) : QDate();
    };
    // Takes two or three parts. Unlike the date's parts, these are not trimmed one by one, so
    // toInt alone decides about spaces inside, as in " 8 : 05 ".
    const auto timeBySplit = [](const QString& text) {
        const QStringList parts = text.trimmed().split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.size() > 3)
            return QTime();
        // okS starts true because the seconds may be missing: "1:2" is 1:02:00. In "8:05:" the
        // third part is there but empty, so toInt clears okS and the time is invalid.
        bool okH = false, okM = false, okS = true;
        const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM);
        const int sec = parts.size() == 3 ? parts[2].toInt(&okS) : 0;
        return okH && okM && okS ? QTime(h, m, sec) : QTime();
    };
    for (const char* text : {"",
                             ".",
                             "..",
                             "1.2.",
                             "1.2.2003",
                             " 1 . 2 . 2003 ",
                             "1.2.2003.",
                             "+1.-2.2003",
                             "\t7.3.2003\t",
                             "1.2.3.4",
                             "x.2.2003",
                             "29.2.2000",
                             "29.2.2001",
                             ":",
                             "1:",
                             "1:2",
                             "8:05:00",
                             "8:05:00:00",
                             " 8 : 05 ",
                             "8:5:7",
                             "-1:00",
                             "23:59:59",
                             "24:00",
                             "8:05:",
                             "1.1.2000 8:00"}) {
        // Each text goes through both parsers, so the dates also test what the time parser refuses
        // and the other way round. "1.1.2000 8:00" is refused by both.
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(parseDate(t), dateBySplit(t)) << text;
        EXPECT_EQ(parseTime(t), timeBySplit(t)) << text;
        EXPECT_EQ(parseDate(QStringView(t)), dateBySplit(t)) << text;
        EXPECT_EQ(parseTime(QStringView(t)), timeBySplit(t)) << text;
    }
}

TEST(CzechFormat, Numbers)
{
    struct Row {
        double v;
        QString general;
        QString fixed2;
    };
    // 1234567.125 is exact in binary, so two places really cut at a half, and it goes up to ,13.
    // -0.001 rounds to zero and must lose its minus sign as well.
    const Row rows[] = {
        {12.5, "12,5", "12,50"},
        {3, "3", "3,00"},
        {-0.25, "-0,25", "-0,25"},
        {0, "0", "0,00"},
        {1234567.125, "1234567,125", "1234567,13"},
        {-0.001, "-0,001", "0,00"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(formatNumber(r.v), r.general) << r.v;
        EXPECT_EQ(formatFixed(r.v, 2), r.fixed2) << r.v;
    }

    struct In {
        QString text;
        bool ok;
        double v;
    };
    // A comma and a point both serve as the decimal sign, but only one of them once: "1.2,3" is
    // refused, not read with a thousands separator. A refused text gives 0.
    const In inputs[] = {
        {"12,5", true, 12.5},   {"12.5", true, 12.5}, {" 7 ", true, 7},
        {"-3,25", true, -3.25}, {"", false, 0},       {"abc", false, 0},
        {"1,2,3", false, 0},    {"1.2,3", false, 0},  {",5", true, 0.5},
    };
    for (const auto& in : inputs) {
        // Starts as the opposite of what is expected, so a parser that never sets the flag fails.
        bool ok = !in.ok;
        const double v = parseNumber(in.text, &ok);
        EXPECT_EQ(ok, in.ok) << in.text.toStdString();
        EXPECT_DOUBLE_EQ(v, in.v) << in.text.toStdString();
    }
}

TEST(CzechFormat, CountsTakeTheirNounsForm)
{
    // One takes the first form, two to four the second, and the rest, zero included, the third.
    // The whole number decides, not its last digit, so 21 and 22 take the third form; the sign
    // plays no part, so -3 goes as 3.
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0 dokladů"},   {1, "1 doklad"},    {2, "2 doklady"},         {3, "3 doklady"},
        {4, "4 doklady"},   {5, "5 dokladů"},   {11, "11 dokladů"},       {12, "12 dokladů"},
        {21, "21 dokladů"}, {22, "22 dokladů"}, {40000, "40000 dokladů"}, {-1, "-1 doklad"},
        {-3, "-3 doklady"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countText(c.count, "doklad", "doklady", "dokladů"), QString::fromUtf8(c.text)) << c.count;
    EXPECT_EQ(countText(2, "chyba", "chyby", "chyb"), QStringLiteral("2 chyby"));
}

TEST(CzechText, CaseInsensitiveAndAlphabet)
{
    EXPECT_TRUE(equalsNoCase("ŽLUŤOUČKÝ KŮŇ", "žluťoučký kůň"));
    EXPECT_TRUE(equalsNoCase("Ústí", "ÚSTÍ"));
    // Case is ignored but diacritics are not: "C" and "Č" are different letters.
    EXPECT_FALSE(equalsNoCase("Cesta", "Česta"));

    QStringList words = {"ž", "z", "s", "ř", "r", "i", "ch", "h", "d", "č", "C", "a", "Šum", "sůl"};
    // "ch" sorts as a letter of its own after "h", and "č", "ř", "š" and "ž" follow their plain
    // letters, so "sůl" comes before "Šum". No two words here compare equal; std::sort would leave
    // the order of such a pair open.
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return czechCompare(a, b) < 0; });
    const QStringList expected = {"a", "C", "č", "d", "h", "ch", "i", "r", "ř", "s", "sůl", "Šum", "z", "ž"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(czechCompare("BRNO", "brno"), 0);
    EXPECT_NE(czechCompareCaseSensitive("BRNO", "brno"), 0);
}

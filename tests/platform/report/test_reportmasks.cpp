// Display masks of data-bound texts: numeric masks with sections, rounding and grouping, date
// masks, the plain display of values, and values a mask does not fit. The program runs under
// LC_ALL=C and cs_CZ.UTF-8 alike.
#include "platform/ado/Currency.h"
#include "platform/report/engine/ReportMasks.h"

#include <gtest/gtest.h>

using namespace vx::report;

namespace {

// Mask and expected text are held as UTF-8 bytes since both may contain Czech letters; the loop
// decodes them with fromUtf8, so the locale plays no part.
struct NumberCase {
    double value;
    const char* mask;
    const char* expected;
};

TEST(ReportMasks, NumericMasks)
{
    // Sections run positive;negative;zero. The section follows the rounded value: 0.004 under
    // "0.00;-0.00;nic" rounds to zero and prints "nic". An empty negative section falls back to
    // the first one with a minus sign, so -5 under "0.0;;nula" gives "-5,0". Halves round away
    // from zero (2.5 to 3, -2.5 to -3), and 1e20 lies beyond a 64-bit integer.
    const NumberCase cases[] = {
        {1500.5, "#,##0.00", "1 500,50"},
        {0.5, "#,##0.00", "0,50"},
        {-1234567.891, "#,##0.00", "-1 234 567,89"},
        {1234567, "#,##0", "1 234 567"},
        {999.995, "#,##0.00", "1 000,00"},
        {12.3456, "0.000", "12,346"},
        {12.3, "0.000", "12,300"},
        {0.0005, "0.000", "0,001"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.14159, "#.##", "3,14"},
        {0.5, "#.##", ",5"},
        {5, "#.##", "5"},
        {42, "'č. '000", "č. 042"},
        {1234.5, "0.00 Kč", "1234,50 Kč"},
        {0, "#,##0.00;-#,##0.00;nula", "nula"},
        {0.004, "0.00;-0.00;nic", "nic"},
        {-5, "0.0;(0.0)", "(5,0)"},
        {-5, "0.0;;nula", "-5,0"},
        {7, "0.0;(0.0);nula", "7,0"},
        {1e20, "#,##0", "100 000 000 000 000 000 000"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FormatNumberMask(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.value << " " << c.mask;
}

TEST(ReportMasks, ExactValuesKeepTheirDigits)
{
    // Currency and large integers are rounded on their own digits, not through a double.
    EXPECT_EQ(FormatNumberMask(vx::ado::Currency{123450}, QStringLiteral("0.00")), QStringLiteral("12,35"));
    // Currency counts ten-thousandths: -5 is -0.0005, a half at the third decimal, and goes away
    // from zero to -0,001. Likewise 123450 above is 12.345 and gives 12,35.
    EXPECT_EQ(FormatNumberMask(vx::ado::Currency{-5}, QStringLiteral("0.000")), QStringLiteral("-0,001"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; a detour through
    // one would end in 992.
    EXPECT_EQ(FormatFieldValue(QVariant(qlonglong(9007199254740993)), QStringLiteral("#,##0")),
              QStringLiteral("9 007 199 254 740 993"));
}

TEST(ReportMasks, DateMasks)
{
    const QDateTime t(QDate(2003, 3, 5), QTime(10, 7, 9));
    // "mm" is the month in a date but the minutes after an hour: "h:mm:ss" must give 07, where the
    // month would give 03. "nn" is the minutes.
    const std::pair<const char*, const char*> cases[] = {
        {"d.m.yyyy", "5.3.2003"},       {"dd.mm.yyyy hh:nn", "05.03.2003 10:07"},
        {"d/m/yy", "5.3.03"},           {"h:mm:ss", "10:07:09"},
        {"dddd d. m.", "středa 5. 3."}, {"ddd", "st"},
        {"'den' d", "den 5"},           {"D.M.YYYY", "5.3.2003"},
    };
    for (const auto& [mask, expected] : cases)
        EXPECT_EQ(FormatDateTimeMask(t, QString::fromUtf8(mask)), QString::fromUtf8(expected)) << mask;
    // Durations keep their whole days: "[h]" counts the hours from the zero date.
    const QDate zero(1899, 12, 30);
    // The day part turns into hours: one day and 1:05 is 24 + 1 hours, hence 25:05.
    const std::pair<QDateTime, const char*> durations[] = {
        {QDateTime(zero, QTime(2, 15)), "2:15"},
        {QDateTime(zero.addDays(1), QTime(1, 5)), "25:05"},
        {QDateTime(zero.addDays(3), QTime(0, 0)), "72:00"},
    };
    for (const auto& [value, expected] : durations)
        EXPECT_EQ(FormatDateTimeMask(value, QStringLiteral("[h]:nn")), QString::fromUtf8(expected))
            << expected;
}

TEST(ReportMasks, PlainDisplay)
{
    EXPECT_EQ(DisplayText(QVariant(1500.5)), QStringLiteral("1500,5"));
    EXPECT_EQ(DisplayText(QVariant(1e20)), QStringLiteral("1E20"));
    // 0.00001 still prints in fixed form, while one decimal place further, in the next line, the
    // exponent form takes over.
    EXPECT_EQ(DisplayText(QVariant(0.00001)), QStringLiteral("0,00001"));
    EXPECT_EQ(DisplayText(QVariant(-0.000001)), QStringLiteral("-1E-6"));
    // The sum is 0.30000000000000004 as a double; the plain display must drop that last digit of
    // noise.
    EXPECT_EQ(DisplayText(QVariant(0.1 + 0.2)), QStringLiteral("0,3"));
    EXPECT_EQ(DisplayText(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(DisplayText(QVariant::fromValue(vx::ado::Currency{15005000})), QStringLiteral("1500,5"));
    // A time of exactly midnight is left out; another time prints with its seconds.
    EXPECT_EQ(DisplayText(QVariant(QDateTime(QDate(2003, 3, 5), QTime(0, 0)))), QStringLiteral("5.3.2003"));
    EXPECT_EQ(DisplayText(QVariant(QDateTime(QDate(2003, 3, 6), QTime(9, 5, 0)))),
              QStringLiteral("6.3.2003 9:05:00"));
    EXPECT_EQ(DisplayText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(DisplayText(QVariant()), QString());
}

TEST(ReportMasks, MasksThatDoNotFitTheValue)
{
    const QVariant text(QStringLiteral("Pekárna"));
    const QVariant date(QDateTime(QDate(2003, 3, 5), QTime(0, 0)));
    // A result without a value means that the mask does not fit, which differs from the empty text
    // expected for NULL below.
    EXPECT_FALSE(FormatFieldValue(text, QStringLiteral("#,##0.00")));
    // A text that looks like a number is still a text and is not converted for a numeric mask.
    EXPECT_FALSE(FormatFieldValue(QVariant(QStringLiteral("1500.5")), QStringLiteral("0.00")));
    EXPECT_FALSE(FormatFieldValue(date, QStringLiteral("0.00")));
    EXPECT_FALSE(FormatFieldValue(QVariant(12.5), QStringLiteral("d.m.yyyy")));
    EXPECT_FALSE(FormatFieldValue(text, QStringLiteral("d.m.yyyy")));
    // NULL and an empty text print empty under any mask; a text without a mask as it is.
    EXPECT_EQ(FormatFieldValue(QVariant(), QStringLiteral("0.00")), QString());
    for (const char* mask : {"#,##0.###", "d.m.yyyy", "0 ks"})
        EXPECT_EQ(FormatFieldValue(QVariant(QString()), QString::fromLatin1(mask)), QString()) << mask;
    EXPECT_EQ(FormatFieldValue(text, QString()), QStringLiteral("Pekárna"));
    EXPECT_EQ(FormatFieldValue(date, QStringLiteral("d.m.yyyy")), QStringLiteral("5.3.2003"));
    EXPECT_EQ(ClassifyMask(QStringLiteral("0 ks")), MaskKind::Numeric);
    // The quoted '#' is a literal, so the d outside the quotes decides the kind.
    EXPECT_EQ(ClassifyMask(QStringLiteral("'#'d")), MaskKind::DateTime);
    EXPECT_EQ(ClassifyMask(QStringLiteral("  ")), MaskKind::None);
}

} // namespace

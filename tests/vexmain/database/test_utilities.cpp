/*
 * Checks the free functions of utilities.h: number and amount texts, angle and name formatting,
 * SQL escaping, letter conversion, version lookup and prerequisite checks, and the zeroed start of
 * TStatistikaStruc. Most tests run a table of inputs against expected texts, and the rows define
 * the edge cases. One test sends escaped texts through a real table in two database dialects. The
 * map control check depends on a probe set for the whole process, which its test has to clear
 * again.
 */
#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/database/utilities.h"

#include "platform/text/Cp1250.h"
#include "tests/platform/ado/AdoTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An integer text must fit 32 signed bits: 2147483647 passes, 2147483648 is only a decimal. A
// decimal takes one separator, dot or comma, so "1.5.3" and "1,5.3" fail. A leading space is
// accepted for decimals but not for integers.
TEST(SharedUtilities, NumberTexts)
{
    struct Row {
        const char* text;
        bool integer;
        bool decimal;
    } rows[] = {
        {"", false, false},          {"1,5", false, true},        {"1.5", false, true},
        {"1.5.3", false, false},     {"1,5.3", false, false},     {"2147483647", true, true},
        {"2147483648", false, true}, {"-2147483648", true, true}, {"-12", true, true},
        {"+7", true, true},          {"12a", false, false},       {" 12", false, true},
        {"-", false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsIntegerText(QString::fromUtf8(r.text)), r.integer) << r.text;
        EXPECT_EQ(IsDecimalText(QString::fromUtf8(r.text)), r.decimal) << r.text;
    }
    // Only the first dot becomes a comma; ReplaceAllText is the one that changes them all.
    EXPECT_EQ(DotToDecimalComma("1.2.3"), "1,2.3");
    EXPECT_EQ(DotToDecimalComma("12"), "12");
}

TEST(SharedUtilities, FormatAmountText)
{
    // The result has two decimals whatever the precision. With precision 2, any nonzero rest moves
    // the amount away from zero: 99,991 gives 100,00 and -12,121 gives -12,13, while 12,100000
    // stays 12,10. With precision 1 or 0 the further digits are cut off instead: 12,75 gives 12,70
    // and 12,00.
    struct Row {
        const char* text;
        int precision;
        const char* expected;
    } rows[] = {
        {"12,25", 2, "12,25"},     {"12,5", 2, "12,50"},  {"12,125", 2, "12,13"}, {"12,05", 2, "12,05"},
        {"12", 2, "12,00"},        {"12,75", 1, "12,70"}, {"12,75", 0, "12,00"},  {"1,999", 2, "2,00"},
        {"99,991", 2, "100,00"},   {"0,29", 2, "0,29"},   {"0,57", 1, "0,50"},    {"0,001", 2, "0,01"},
        {"12,100000", 2, "12,10"}, {"1,5e1", 2, "15,00"}, {"0,125", 2, "0,13"},   {"007,1", 2, "7,10"},
        {"-12,121", 2, "-12,13"},  {"12.05", 2, "12,05"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatAmountText(QString::fromUtf8(r.text), r.precision), QString::fromUtf8(r.expected))
            << r.text << " / " << r.precision;
    EXPECT_THROW(FormatAmountText("abc", 2), EConvertError);
    // An empty text throws like any other text that is no number; it does not count as zero.
    EXPECT_THROW(FormatAmountText("", 2), EConvertError);
}

TEST(SharedUtilities, AngleAndNames)
{
    // A text that is not a whole number gives an empty result, not an exception.
    EXPECT_EQ(FormatDegMinSec("x"), "");
    EXPECT_EQ(FormatDegMinSec("1,5"), "");
    EXPECT_EQ(FormatDegMinSec(QString::number(50 * 3600 * 1000)), QString::fromUtf8("50°00'00.0\""));
    // The input counts thousandths of a second: 3723999 is 1 degree, 2 minutes and 3.999 seconds.
    // The last 999 thousandths are dropped, not rounded up.
    EXPECT_EQ(FormatDegMinSec(QString::number((3600 + 2 * 60 + 3) * 1000 + 999)),
              QString::fromUtf8("1°02'03.0\""));

    // The count of % marks is the least number of digits, and the number goes where the first mark
    // stands: "A%B%" has two marks, so 5 gives "A05B". A longer number is not cut. Without a mark,
    // a space and the number are added at the end, also after an empty pattern.
    struct Row {
        const char* pattern;
        int number;
        const char* expected;
    } rows[] = {
        {"Trasa %%%", 7, "Trasa 007"}, {"A%B%", 5, "A05B"}, {"%%", 1234, "1234"},
        {"Trasa", 7, "Trasa 7"},       {"%", 0, "0"},       {"", 3, " 3"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatNumberedName(QString::fromUtf8(r.pattern), r.number), QString::fromUtf8(r.expected))
            << r.pattern;
}

TEST(SharedUtilities, SqlAndTextReplacements)
{
    EXPECT_EQ(EscapeSqlText("O'Brien"), "O''Brien");
    // A colon before a letter is doubled and one at the end is left alone. In "a::b" only one of
    // the two gains a partner, which gives three colons.
    EXPECT_EQ(EscapeSqlText("a:b:"), "a::b:");
    EXPECT_EQ(EscapeSqlText("a::b"), "a:::b");
    EXPECT_EQ(EscapeSqlText("''"), "''''");
    EXPECT_EQ(EscapeSqlText(""), "");
    EXPECT_EQ(HashToApostrophe("#1/2/2026#"), "'1/2/2026'");
    EXPECT_EQ(ReplaceAllText("1.2.3", ".", ","), "1,2,3");
    // An empty search text matches at every position, so it has to leave the text unchanged.
    EXPECT_EQ(ReplaceAllText("aaa", "", "b"), "aaa");
    EXPECT_EQ(ReplaceAllText("a.b", ".", ".."), "a..b"); // never loops on its own replacement
    EXPECT_EQ(StripYearSuffix("Firma rok.2004"), "Firma ");
    EXPECT_EQ(GetYearSuffix("Firma rok.2004"), "rok.2004");
    // The cut is made at the first "rok." in either letter case, so everything from ROK.2004 on
    // goes.
    EXPECT_EQ(StripYearSuffix("Firma ROK.2004 rok.2005"), "Firma ");
    EXPECT_EQ(StripYearSuffix("Firma 2004"), "Firma 2004");
    // Without a year suffix the whole text comes back, not an empty one, so a caller cannot take a
    // non-empty result as proof of a suffix.
    EXPECT_EQ(GetYearSuffix("Firma 2004"), "Firma 2004");
}

TEST(SharedUtilities, EscapedTextsKeepTheirColonsThroughTheDatabase)
{
    // Both databases: a text spliced into a statement with EscapeSqlText comes back unchanged.
    for (const vx::ado::Dialect dialect : {vx::ado::Dialect::Sqlite, vx::ado::Dialect::Postgres}) {
        SCOPED_TRACE(vx::test::dialectName(dialect));
        vx::test::AdoBackend backend(dialect);
        auto c = backend.open();
        c->execute(
            QStringLiteral("CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, firma TEXT (50) NULL)"));
        // The values put a colon before a letter, another colon, a digit, a space and the end of
        // the text, and join it with an apostrophe.
        for (const char* text : {"a:b", "a::b", "12:30 :p", "O'Brien: x:"}) {
            const QString value = QString::fromUtf8(text);
            // The table is emptied in each round so that the SELECT can find only the row just
            // written.
            c->execute(QStringLiteral("DELETE FROM adf"));
            c->execute(QStringLiteral("INSERT INTO adf (firma) VALUES ('%1')").arg(EscapeSqlText(value)));
            QSqlQuery q = c->select(
                QStringLiteral("SELECT firma FROM adf WHERE firma = '%1'").arg(EscapeSqlText(value)));
            ASSERT_TRUE(q.next()) << text;
            // INSERT and WHERE use the same escaping, so a distorted text could still find itself;
            // comparing with the original value rules that out.
            EXPECT_EQ(q.value(0).toString(), value);
        }
    }
}

TEST(SharedUtilities, ConvertCzechLetters)
{
    // Each From character becomes its To character, looked up once (ć gives Ť, not Š).
    const QString from = vx::text::fromCp1250(QByteArray("\xC7\xC6\x8D\xA3\xD7\xF5\xEB\xB9\xE6\xE5"));
    // Both strings are paired by position. The ninth pair turns E6 into 8D, and the third turns 8D
    // into 8A, so converting a result once more would change ć into Š.
    const QString to = vx::text::fromCp1250(QByteArray("\xC8\xC1\x8A\xDD\xD8\xCD\xCC\xD2\x8D\x8E"));
    EXPECT_EQ(ConvertCzechLetters(from), to);
    EXPECT_EQ(ConvertCzechLetters(QString::fromUtf8("ć")), QString::fromUtf8("Ť"));
    const QString plain = QString::fromUtf8("Příliš žluťoučký kůň, ABC 123");
    EXPECT_EQ(ConvertCzechLetters(plain), plain);
    EXPECT_EQ(ConvertCzechLetters(""), "");
    // The same pair as a byte: 230 is E6 and 141 is 8D.
    EXPECT_EQ(ConvertCzechLetter(230), 141);
    EXPECT_EQ(ConvertCzechLetter('A'), 'A');
}

TEST(SharedUtilities, FileVersionRecord)
{
    // The test program links the record, so its own file carries the program's version.
    const QString own = GetFileVersionText(QCoreApplication::applicationFilePath());
    EXPECT_EQ(own, "3.8.5.0");

    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A record written by hand: mark, 0x00030000, 0x00000055, check word.
    const auto le = [](quint32 v) {
        // Lowest byte first: 0x00030000 becomes 00 00 03 00.
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // Each number holds two 16-bit parts, high part first: 0x00030000 is 3.0 and 0x00000055 is
    // 0.85. The check word is the XOR of both numbers with a constant.
    const QByteArray record =
        QByteArray("VXVERREC") + le(0x00030000) + le(0x00000055) + le(0x00030000u ^ 0x55u ^ 0x5AC3E10Fu);
    // The first mark in this file is followed by other text, so the search has to go on past a
    // mark whose check word does not fit.
    EXPECT_EQ(GetFileVersionText(write("good.bin", QByteArray("junk VXVERREC bad") + record)), "3.0.0.85");
    EXPECT_EQ(GetFileVersionText(write("none.bin", "no record here")), "");
    // 15 of the 20 bytes: the mark, the first number and a part of the second.
    EXPECT_EQ(GetFileVersionText(write("cut.bin", record.left(15))), "");
    EXPECT_EQ(GetFileVersionText(dir.filePath("missing.bin")), "");
    EXPECT_EQ(GetFileVersionText(""), "");
}

TEST(SharedUtilities, Prerequisites)
{
    // Versions are compared as decimal numbers, not part by part: 2.6 is above 2.59, and 2.58 is
    // below it. "3.40.1" fails because two dots make no number.
    for (const char* v : {"2.59", "2.6", "2.8", "3.40", "2,8"})
        EXPECT_TRUE(IsDataAccessVersionSufficient(v)) << v;
    for (const char* v : {"2.5", "2.58", "", "abc", "3.40.1"})
        EXPECT_FALSE(IsDataAccessVersionSufficient(v)) << v;
    // The data layer of this build is recent enough under every locale.
    EXPECT_TRUE(IsDecimalText(GetDataAccessVersion())) << GetDataAccessVersion().toStdString();
    EXPECT_TRUE(IsAdoInstalled());

    // With no probe set, the control counts as not installed.
    EXPECT_FALSE(IsMapControlInstalled());
    struct Probe : TMapControlProbe {
        int mode = 0;
        bool TryCreateMapControl() override
        {
            // An exception from the probe has to come out as "not installed" and not reach the
            // caller.
            if (mode == 2)
                throw std::runtime_error("no control");
            return mode == 1;
        }
    } probe;
    SetMapControlProbe(&probe);
    probe.mode = 1;
    EXPECT_TRUE(IsMapControlInstalled());
    probe.mode = 0;
    EXPECT_FALSE(IsMapControlInstalled());
    probe.mode = 2;
    EXPECT_FALSE(IsMapControlInstalled());
    // The probe is a local object, so the pointer to it is cleared before it is destroyed.
    SetMapControlProbe(nullptr);
}

TEST(SharedUtilities, StatisticsTableStartsZeroed)
{
    auto s = std::make_unique<TStatistikaStruc>();
    EXPECT_TRUE(s->RowName[99].isEmpty());
    EXPECT_EQ(s->RozdilSum[11][99], 0);
    EXPECT_EQ(s->UznanoSum[0][0], 0);
    EXPECT_EQ(s->Figures[TStatistikaStruc::TotalCostPerKm][11][99], 0.0);
    // Any NaN in the table would make the sum NaN and fail the comparison too.
    double sum = 0;
    for (const auto& f : s->Figures)
        for (const auto& m : f)
            for (double v : m)
                sum += v;
    EXPECT_EQ(sum, 0.0);
}

} // namespace

/*
 * Checks that AdoFilter turns filter texts into row tests that select the right rows, finds the
 * key equalities in them, and refuses faulty texts with an Error. Many tests go through matching,
 * which compiles a text against fields, applies it to rows and returns the indexes of those that
 * pass. The values of a row stand in the order of fields, so the two tables must be changed
 * together, and the expected indexes with them.
 */
#include "platform/ado/Error.h"
#include "platform/ado/AdoFilter.h"
#include "platform/ado/RowLayout.h"

#include <gtest/gtest.h>

using namespace vx::ado;

namespace {

// The position in this list is the field number that the key tests report: klic is 0 and idinex is
// 5.
std::vector<Field> fields()
{
    return {{QStringLiteral("klic"), FieldType::AutoInc},   {QStringLiteral("nazev"), FieldType::String},
            {QStringLiteral("datum"), FieldType::DateTime}, {QStringLiteral("cena"), FieldType::Currency},
            {QStringLiteral("x"), FieldType::Float},        {QStringLiteral("idinex"), FieldType::Integer},
            {QStringLiteral("ok"), FieldType::Boolean}};
}

std::vector<std::vector<QVariant>> rows()
{
    registerCurrencyType();
    // The optional is dereferenced unchecked, so the texts given here must be valid amounts.
    auto cur = [](const char* t) { return QVariant::fromValue(*Currency::fromText(QString::fromLatin1(t))); };
    // Rows 2 and 3 share the key 5, and nulls are spread over nazev, datum, cena, x and ok, so
    // that comparisons meet them in several types.
    return {
        {1, QStringLiteral("Novák"), QDateTime(QDate(2026, 1, 5), QTime(0, 0)), cur("12.5"), 1.5, -1, true},
        {2, QStringLiteral("O'Brien"), QDateTime(QDate(2026, 1, 5), QTime(10, 30)), cur("0.1"), QVariant(), 3,
         false},
        {5, QStringLiteral("nováková"), QDateTime(QDate(2026, 2, 1), QTime(0, 0)), cur("100"), 2.0, -1,
         QVariant()},
        {5, QStringLiteral("Šťastný"), QVariant(), QVariant(), -4.25, 0, true},
        {9, QVariant(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), cur("-3"), 0.0, 7, false},
    };
}

// The rows that pass, read as values; the same rows read from the slots of a row layout must
// pass alike.
QList<int> matching(const QString& text)
{
    // The Error of a bad filter passes through to the caller, which the parser comparison at the
    // end relies on.
    const auto f = AdoFilter::compile(text, fields());
    const RowLayout layout(fields());
    std::vector<std::byte> block(layout.size());
    QList<int> out;
    const auto r = rows();
    for (size_t i = 0; i < r.size(); ++i) {
        // The one block serves all rows in turn, so construct and destroy must pair up within each
        // round. The checks between them are EXPECT, which go on after a failure and so still
        // reach destroy; ASSERT would not compile in a function that returns a value.
        layout.construct(block.data());
        for (size_t c = 0; c < r[i].size(); ++c)
            EXPECT_TRUE(layout.store(block.data(), int(c), r[i][c])) << i << " " << c;
        const bool passes = f.matches(r[i]);
        EXPECT_EQ(f.matches(layout, block.data()), passes) << qPrintable(text) << " row " << i;
        layout.destroy(block.data());
        if (passes)
            out << static_cast<int>(i);
    }
    return out;
}

} // namespace

TEST(AdoFilter, SelectsRowsByTable)
{
    // Some rules the rows pin down: AND binds tighter than OR, so "klic=1 OR klic=9 AND idinex=7"
    // passes rows 0 and 4, and with parentheses around the OR just row 4. Text compares without
    // regard to letter case. A date without a time means midnight, so "datum<=#1/5/2026#" leaves
    // out row 1 at 10:30. A null fails both = and <> against a value: "nazev <> 'NOVÁK'" skips row
    // 4.
    struct Case {
        const char* filter;
        QList<int> rows;
    } cases[] = {
        {"klic=5", {2, 3}},
        {"klic = 5", {2, 3}},
        {"KLIC=1", {0}},
        {"idinex=-1", {0, 2}},
        {"idinex <> -1", {1, 3, 4}},
        {"klic>1 AND klic<=5", {1, 2, 3}},
        {"klic>=5 and idinex=0", {3}},
        {"(klic=1) or (klic=2)", {0, 1}},
        {"klic=1 OR klic=9 AND idinex=7", {0, 4}},
        {"(klic=1 OR klic=9) AND idinex=7", {4}},
        {"NOT klic=5", {0, 1, 4}},
        {"nazev='Novák'", {0}},
        {"nazev = 'NOVÁK'", {0}},
        {"nazev='O''Brien'", {1}},
        {"nazev LIKE 'nov*'", {0, 2}},
        {"nazev like '%ková'", {2}},
        {"nazev LIKE '*ast*'", {3}},
        {"nazev < 'P'", {0, 1, 2}},
        {"nazev = NULL", {4}},
        {"nazev IS NOT NULL", {0, 1, 2, 3}},
        {"x is null", {1}},
        {"datum>=#1/5/2026#", {0, 1, 2}},
        {"datum=#1/5/2026 10:30:00#", {1}},
        {"(datum>=#1/5/2026#) AND (datum<=#1/5/2026#)", {0}},
        {"datum < '2026-01-01'", {4}},
        {"cena=12.5", {0}},
        {"cena > 0.05", {0, 1, 2}},
        {"x = 1.5", {0}},
        {"x < 0", {3}},
        {"ok = True", {0, 3}},
        {"ok=0", {1, 4}},
        {"[nazev]='Šťastný'", {3}},
        {"klic = 1.5", {}},
        {"klic < 5.5", {0, 1, 2, 3}},
        {"klic LIKE '5'", {2, 3}},
        {"x LIKE '1*'", {0}},
        {"nazev <> 'NOVÁK'", {1, 2, 3}},
        {"datum <> #1/5/2026#", {1, 2, 4}},
        {"ok <> False", {0, 3}},
        {"", {0, 1, 2, 3, 4}},
        {"   ", {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(QString::fromUtf8(c.filter)), c.rows) << c.filter;
}

TEST(AdoFilter, RefusesBadFiltersWithAMessage)
{
    // Besides broken syntax, the list holds an unknown field, values that don't suit the type of
    // the field, an impossible date, and NULL with an ordering, although "nazev = NULL" is
    // accepted.
    const char* bad[] = {"klic=",   "klic 5",     "neni=5",       "klic='abc'",     "datum=5",
                         "(klic=1", "klic=1)",    "nazev='abc",   "klic=#1/1/2026", "datum=#13/45/2026#",
                         "klic==5", "klic=5 AND", "nazev > NULL", "x ! 5",          "klic=1 klic=2"};
    for (const char* text : bad) {
        try {
            AdoFilter::compile(QString::fromUtf8(text), fields());
            // Reached when compile returned without throwing. An exception of another type than
            // Error isn't caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

TEST(AdoFilter, BracketedNamesHoldAnyCharacter)
{
    const std::vector<Field> odd{{QStringLiteral("a]b"), FieldType::Integer},
                                 {QStringLiteral("počet kusů"), FieldType::Integer}};
    // A closing bracket inside a name is written twice, so "[a]]b]" names the field "a]b".
    const auto f = AdoFilter::compile(QStringLiteral("[a]]b]=1 and [počet kusů]=2"), odd);
    EXPECT_TRUE(f.matches({1, 2}));
    EXPECT_FALSE(f.matches({1, 3}));
    EXPECT_FALSE(f.matches({2, 2}));
    // The first name ends at its single bracket and leaves "b]" over, the second has no closing
    // bracket because the pair counts as a character, and the third is well formed but names "a]",
    // which is no field.
    for (const char* bad : {"[a]b]=1", "[a]]b=1", "[a]]]=1"})
        EXPECT_THROW(AdoFilter::compile(QString::fromUtf8(bad), odd), Error) << bad;
}

TEST(AdoFilter, KeyTestOnlyForASingleWholeNumberEquality)
{
    const auto f = fields();
    auto key = AdoFilter::compile(QStringLiteral("klic = 42"), f).keyTest();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->field, 0);
    EXPECT_EQ(key->key, 42);
    EXPECT_EQ(AdoFilter::compile(QStringLiteral("idinex=-1"), f).keyTest()->key, -1);
    EXPECT_FALSE(AdoFilter::compile(QStringLiteral("klic=5 and idinex=1"), f).keyTest());
    EXPECT_FALSE(AdoFilter::compile(QStringLiteral("klic>5"), f).keyTest());
    // A fraction is no key, though the filter itself compiles and just matches no whole number.
    EXPECT_FALSE(AdoFilter::compile(QStringLiteral("klic=5.5"), f).keyTest());
    EXPECT_FALSE(AdoFilter::compile(QStringLiteral("nazev='5'"), f).keyTest());
    EXPECT_FALSE(AdoFilter::compile(QString(), f).keyTest());
    // An equality every passing row must meet: alone or under ANDs, not under an OR or a NOT.
    const struct {
        const char* filter;
        int field;
        qint64 key;
    } required[] = {
        {"klic=5", 0, 5},
        {"(nazev='x') and ((idinex=-1) and (klic=3))", 5, -1},
        {"x > 1 and klic = 7", 0, 7},
        {"klic=5 or idinex=1", -1, 0},
        {"not klic=5", -1, 0},
        {"(klic=5 or klic=6) and x > 1", -1, 0},
        {"klic=5.5 and x > 1", -1, 0},
        {"klic>5 and nazev='5'", -1, 0},
    };
    // The expected field -1 stands for no required key. With several candidates the first in the
    // text wins: "(nazev='x') and ((idinex=-1) and (klic=3))" gives field 5 with key -1, not klic.
    for (const auto& c : required) {
        const auto test = AdoFilter::compile(QString::fromUtf8(c.filter), f).requiredKeyTest();
        EXPECT_EQ(test ? test->field : -1, c.field) << c.filter;
        if (test)
            EXPECT_EQ(test->key, c.key) << c.filter;
    }
    // All of them, in the order of the text (a read of only the rows a filter can pass).
    const auto all = [&](const char* filter) {
        QStringList tests;
        for (const auto& t : AdoFilter::compile(QString::fromUtf8(filter), f).requiredKeyTests())
            tests << QStringLiteral("%1=%2").arg(t.field).arg(t.key);
        return tests.join(QLatin1Char(' '));
    };
    // Both tests on klic are kept, even though no row can meet 7 and 3 at once; the list neither
    // merges nor judges them.
    EXPECT_EQ(all("(klic=7) and ((idinex=-1) and (x > 1)) and klic=3"), "0=7 5=-1 0=3");
    EXPECT_EQ(all("(klic=7) and (idinex=-1 or idinex=2)"), "0=7");
    EXPECT_EQ(all("klic=5 or idinex=1"), "");
}

TEST(AdoFilter, MoneyBeyondTheScaledRangeIsRefused)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    // An amount is a 64-bit count of ten-thousandths, so "12,5" becomes 125000 and the highest
    // amount is 922337203685477.5807. Digits beyond the fourth are rounded, with a half going away
    // from zero: "-0.00005" gives -1, and "922337203685477.58075" rounds to one more than fits, so
    // it has no value. "9.2e14" scales to 9.2e18 and fits, while "1e15" would need 1e19.
    struct Case {
        const char* text;
        std::optional<std::int64_t> scaled;
    } cases[] = {
        {"922337203685477.5807", highest},
        {"922337203685477.58074", highest},
        {"922337203685477.58075", std::nullopt}, // rounds up beyond the highest
        {"922337203685477.5808", std::nullopt},
        {"922337203685477.9999", std::nullopt},
        {"922337203685478", std::nullopt},
        {"-922337203685477.5808", lowest},
        {"-922337203685477.5809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"9.2e14", 9200000000000000000LL},
        {"1e15", std::nullopt},
        {"-1e300", std::nullopt},
        {"12,5", 125000},
        {"-0.00005", -1},
    };
    for (const Case& c : cases) {
        const std::optional<Currency> value = Currency::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(value.has_value(), c.scaled.has_value()) << c.text;
        if (value && c.scaled) {
            EXPECT_EQ(value->scaled, *c.scaled) << c.text;
        }
    }
    EXPECT_FALSE(toCurrency(QVariant(qlonglong(1000000000000000LL))));
    EXPECT_FALSE(toCurrency(QVariant(qulonglong(18446744073709551615ULL))));
    EXPECT_EQ(toCurrency(QVariant(qlonglong(-922337203685477LL)))->scaled, -9223372036854770000LL);
    EXPECT_FALSE(toCurrency(QVariant(1e300)));
    // Unlike fromText and toCurrency, fromDouble has no way to report a failure and gives the
    // nearest limit for an amount out of range.
    EXPECT_EQ(Currency::fromDouble(1e300).scaled, highest);
    EXPECT_EQ(Currency::fromDouble(-1e300).scaled, lowest);

    for (const char* filter :
         {"cena = 922337203685477.9999", "cena > '922337203685477.5808'", "cena < -1e16"})
        EXPECT_THROW(AdoFilter::compile(QString::fromLatin1(filter), fields()), Error) << filter;
    // The highest amount is still a valid operand. Row 3 is missing because its cena is null.
    EXPECT_EQ(matching(QStringLiteral("cena < 922337203685477.5807")), (QList<int>{0, 1, 2, 4}));
}

TEST(AdoFilter, DeepNestingIsRefusedAndLongChainsEvaluate)
{
    // 60 KB of parentheses: beyond the 256 allowed, a filter error.
    const QString deep = QString(30000, u'(') + QStringLiteral("klic=1") + QString(30000, u')');
    try {
        AdoFilter::compile(deep, fields());
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("víc než 256 závorek"))) << qPrintable(e.message());
        // The bound shows that the message doesn't repeat the whole text of some 60,000
        // characters.
        EXPECT_LT(e.message().size(), 400);
    }
    // Exactly at the limit, so the refusal must begin with the 257th parenthesis or later.
    const QString allowed = QString(256, u'(') + QStringLiteral("klic=1") + QString(256, u')');
    EXPECT_EQ(matching(allowed), QList<int>{0});

    // Long chains: 100,000 NOTs (400 KB), and AND and OR chains of 1.1 MB.
    QString nots = QStringLiteral("NOT ").repeated(100000) + QStringLiteral("klic=5");
    // An even number of NOTs cancels out and leaves the rows with klic 5; the one prepended next
    // makes the number odd and gives the other three rows.
    EXPECT_EQ(matching(nots), (QList<int>{2, 3}));
    nots.prepend(QStringLiteral("NOT "));
    EXPECT_EQ(matching(nots), (QList<int>{0, 1, 4}));
    // Every row has a klic above 0, so the last comparison decides. In the OR chain below no row
    // has klic 7, so again the last one decides, and the chain can't be settled early.
    const QString ands = QStringLiteral("klic>0 AND ").repeated(100000) + QStringLiteral("klic=9");
    EXPECT_EQ(matching(ands), QList<int>{4});
    const QString ors = QStringLiteral("klic=7 OR ").repeated(110000) + QStringLiteral("klic=2");
    EXPECT_EQ(matching(ors), QList<int>{1});
    // In row 2 ok is null, so "ok=True" is false and the NOT around it makes the left side true; x
    // is 2.0, so the row passes. Row 1 also meets the left side, through klic 2, but its x is
    // null. Row 3 fails on the left, having klic 5 and ok true.
    EXPECT_EQ(matching(QStringLiteral("(klic=1 OR NOT (klic<>2 AND ok=True)) AND NOT NOT x IS NOT NULL")),
              (QList<int>{0, 2, 4}));
}

// Filters of the form "field=number", read without the parser, select and key the rows as the
// same comparison in parentheses does (which the parser reads).
TEST(AdoFilter, KeyComparisonsAgreeWithTheParser)
{
    for (const char* text : {"klic=5", " klic = 5 ", "KLIC=01", "klic=-0", "idinex=-1", "idinex = 7",
                             "klic=9", "klic=123456789012345", "x=2", "nazev=5", "ok=0", "klic=5.0",
                             "klic=1e1", "klic=--1", "klic==1", "klic=5 5"}) {
        const QString plain = QString::fromLatin1(text);
        const QString wrapped = QLatin1Char('(') + plain + QLatin1Char(')');
        std::optional<QList<int>> direct, parsed;
        std::optional<AdoFilter::KeyTest> directKey, parsedKey;
        // A refusal leaves both optionals empty. If both forms are refused, they compare equal, so
        // the test asks for the same outcome and not for acceptance.
        try {
            direct = matching(plain);
            directKey = AdoFilter::compile(plain, fields()).keyTest();
        } catch (const Error&) {
        }
        try {
            parsed = matching(wrapped);
            parsedKey = AdoFilter::compile(wrapped, fields()).keyTest();
        } catch (const Error&) {
        }
        EXPECT_EQ(direct, parsed) << text;
        // ASSERT, because the lines below dereference parsedKey after testing just directKey.
        ASSERT_EQ(directKey.has_value(), parsedKey.has_value()) << text;
        if (directKey) {
            EXPECT_EQ(directKey->field, parsedKey->field) << text;
            EXPECT_EQ(directKey->key, parsedKey->key) << text;
        }
    }
}

/*
 * Checks the path helpers, operators and constructors of a string class built on QString, mostly
 * by running tables of inputs through one call. The const helpers must leave their object
 * unchanged, while the others are checked by the object's state afterwards. Edge cases such as
 * empty strings, trailing blanks and doubled backslashes stand in the same tables as the plain
 * ones.
 */
#include "mapengine/lxapp/CLXString.h"

#include <gtest/gtest.h>

namespace {

// The meaning of other depends on the test: a new extension, the right operand of a join, or the
// word that picks the operation.
struct Case {
    const char* input;
    const char* other;
    const char* expected;
};

// The result is empty when there is nothing to replace: no dot in the last component, or a dot as
// its first character, as in ".mrf". A dot at the very end counts as an empty extension, so "net."
// becomes "net.abd".
TEST(CLXString, ChangeExtension)
{
    const Case cases[] = {
        {"net.mrf", "abd", "net.abd"},
        {"c:\\net\\cz.mrf", "abd", "c:\\net\\cz.abd"},
        {"/data/atlas/cz.mrf", "ebd", "/data/atlas/cz.ebd"},
        {"net", "abd", ""},
        {".mrf", "abd", ""},
        {"", "abd", ""},
        {"net.", "abd", "net.abd"},
        {"a.b.c", "d", "a.b.d"},
        // The dot must lie in the last component.
        {"/home/u/.config/net", "abd", ""},
        {"/home/u/.config/net.mrf", "abd", "/home/u/.config/net.abd"},
        {"/home/u/.config/.mrf", "abd", ""},
        {"c:\\a.dir\\net", "abd", ""},
    };
    for (const Case& c : cases) {
        const CLXString s(c.input);
        EXPECT_EQ(s.ChangeExtension(c.other), QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(s, QString::fromUtf8(c.input)) << "unchanged";
    }
}

// An empty side still gets its separator: "a" joined with "" gives "a\" and "" with "b" gives
// "\b".
TEST(CLXString, JoinPuttsExactlyOneBackslash)
{
    const Case cases[] = {
        {"a", "b", "a\\b"},
        {"a\\", "b", "a\\b"},
        {"a", "\\b", "a\\b"},
        {"a\\", "\\b", "a\\b"},
        {"a", "", "a\\"},
        {"a\\", "", "a\\"},
        {"", "b", "\\b"},
        {"", "\\b", "\\b"},
        {"HKEY_CURRENT_USER\\", "CarTypes", "HKEY_CURRENT_USER\\CarTypes"},
    };
    for (const Case& c : cases) {
        const CLXString a(c.input), b(c.other);
        EXPECT_EQ(a ^ b, QString::fromUtf8(c.expected)) << c.input << " ^ " << c.other;
        CLXString in(c.input);
        // The compound form must return the object itself, not a copy.
        EXPECT_EQ(&(in ^= b), &in);
        EXPECT_EQ(in, QString::fromUtf8(c.expected));
    }
}

// Trailing blanks are dropped first in both directions, so "a \t" becomes "a\". Removing takes
// away one backslash only: of two, one remains.
TEST(CLXString, Backslashes)
{
    const Case cases[] = {
        {"a", "add", "a\\"},   {"a\\", "add", "a\\"}, {"a \t", "add", "a\\"},
        {"", "add", "\\"},     {"a\\", "rem", "a"},   {"a\\\\", "rem", "a\\"},
        {"a\\  ", "rem", "a"}, {"a", "rem", "a"},     {"", "rem", ""},
    };
    for (const Case& c : cases) {
        CLXString s(c.input);
        if (std::string(c.other) == "add")
            s.AddBackslash();
        else
            s.RemoveBackslash();
        EXPECT_EQ(s, QString::fromUtf8(c.expected)) << c.other << " " << c.input;
    }
}

TEST(CLXString, DecrementOperatorsTrimAndConstructors)
{
    CLXString s("ab");
    // Both forms drop the last character; the prefix form returns the shortened text, the postfix
    // form the text before the change. An empty string stays empty.
    EXPECT_EQ(--s, QStringLiteral("a"));
    EXPECT_EQ(s, QStringLiteral("a"));
    CLXString t("ab");
    EXPECT_EQ(t--, QStringLiteral("ab"));
    EXPECT_EQ(t, QStringLiteral("a"));
    CLXString e;
    EXPECT_EQ(--e, QString());
    EXPECT_EQ(e--, QString());
    EXPECT_TRUE(e.isEmpty());
    EXPECT_TRUE(!e);
    EXPECT_FALSE(!t);

    CLXString spaced("  Praha \t");
    spaced.Trim();
    EXPECT_EQ(spaced, QStringLiteral("Praha"));

    EXPECT_EQ(CLXString(-42), QStringLiteral("-42"));
    EXPECT_EQ(CLXString(4294967295ul), QStringLiteral("4294967295"));
    EXPECT_EQ(CLXString(QChar('x'), 3), QStringLiteral("xxx"));
    // The number is an upper limit, not a length to be filled: 10 for "ab" still gives two
    // characters.
    EXPECT_EQ(CLXString("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(CLXString("ab", 10), QStringLiteral("ab"));
    EXPECT_EQ(CLXString(u"Dálnice"), QStringLiteral("Dálnice"));
    EXPECT_EQ(CLXString("Dálnice"), QStringLiteral("Dálnice"));
    const CLXString* base = new CLXString("x");
    delete base; // virtual destructor
}

} // namespace

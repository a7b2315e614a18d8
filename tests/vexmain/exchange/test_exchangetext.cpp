// The texts of a definition as a run uses them (date macro, one-expression conditions, links), the
// pair lists' order, the postcode lookup and the agenda folder of an accounting data folder.

#include "vexmain/database/TObecList.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/exchange/exchangetext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx::exchange;

// Only the first macro is replaced, whatever its letter case. A second one stays as written, and a
// text without the macro comes back unchanged.
TEST(ExchangeText, DateMacroReplacesItsFirstOccurrenceInAnyCase)
{
    // Day and month differ, so a swapped order would show: 5 March must give 3/5, month first and
    // without leading zeros.
    const QDate day(2003, 3, 5);
    EXPECT_EQ(JetDateLiteral(day), QStringLiteral("#3/5/2003#"));
    EXPECT_EQ(JetDateLiteral(QDate(2026, 12, 24)), QStringLiteral("#12/24/2026#"));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"datum>=[:DATUM:]", "datum>=#3/5/2003#"},
        {"datum>=[:datum:]", "datum>=#3/5/2003#"},
        {"datum>=[:Datum:] and datum<[:DATUM:]", "datum>=#3/5/2003# and datum<[:DATUM:]"},
        {"cislo>10", "cislo>10"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceDateMacro(QString::fromUtf8(c.text), day), QString::fromUtf8(c.expected)) << c.text;
}

// A condition is refused when a semicolon, a comment mark or an unbalanced parenthesis stands
// outside quotes and brackets. The same characters inside a quoted text are plain data, as in
// 'x;y' or "a)b".
TEST(ExchangeText, ConditionsMustBeOneExpression)
{
    // Equal counts of parentheses are not enough: "1=1) or (1=1" has one of each, but its first
    // one closes what was never opened. A no-break space is likewise accepted inside quotes and
    // refused outside them.
    const struct {
        const char* condition;
        bool single;
    } cases[] = {
        {"", true},
        {"1=1 or 1=1", true},
        {"(a=1) and (b='x;y') and [c d]=#3/5/2003#", true},
        {"firma='O''Neil -- s.r.o.' and x=\"a)b\"", true},
        {"exists (select * from adf where x=1)", true},
        {"1=1; delete from adf", false},
        {"1=1 -- and idinex=3", false},
        {"1=1 /* x */", false},
        {"1=1) or (1=1", false},
        {"(1=1", false},
        {"firma='neukončený", false},
        {"[neukončený", false},
        {"firma = 'Nová\u00A0firma'", true},
        {"firma =\u00A0'x'", false},
        {"cislo = $\u0661$'$\u0661$", false},
        {"sum(klic) > 0", true},
        {"pg_sleep(1) is null", false},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_EQ(IsSingleExpression(QString::fromUtf8(c.condition), &why), c.single) << c.condition;
        // The reason must be filled exactly when the condition is refused, so a caller can show it
        // without a further check.
        EXPECT_EQ(why.isEmpty(), c.single) << c.condition;
    }
}

TEST(ExchangeText, NamesAndLinks)
{
    EXPECT_EQ(JetName(QStringLiteral("fa")), QStringLiteral("[fa]"));
    // A closing bracket within a name is doubled, otherwise it would end the bracketed name early.
    EXPECT_EQ(JetName(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    // The split is at the first equals sign, so any later one stays in the right part.
    const Link full = SplitLink(QStringLiteral("cislo=doklad=x"));
    EXPECT_TRUE(full.hasEquals);
    EXPECT_EQ(full.left, QStringLiteral("cislo"));
    EXPECT_EQ(full.right, QStringLiteral("doklad=x"));
    // Without an equals sign the whole text is the right part and the left one is empty; hasEquals
    // tells this from a link that starts with the sign.
    const Link bare = SplitLink(QStringLiteral("doklad"));
    EXPECT_FALSE(bare.hasEquals);
    EXPECT_TRUE(bare.left.isEmpty());
    EXPECT_EQ(bare.right, QStringLiteral("doklad"));
}

TEST(ExchangeText, ListsHoldTheirItemsNewestFirst)
{
    TTabulkaList pairs;
    for (int key : {10, 11, 12}) {
        auto* pair = new TTabulka;
        pair->klic = key;
        pairs.Add(pair, QString::number(key));
    }
    // First and Next move a cursor kept in the list itself. Keys added as 10, 11, 12 must come
    // back as 12, 11, 10.
    std::vector<int> order;
    for (TTabulka* p = pairs.First(); p; p = pairs.Next())
        order.push_back(p->klic);
    EXPECT_EQ(order, (std::vector<int>{12, 11, 10}));
    EXPECT_EQ(pairs.Next(), nullptr); // past the end it stays there
    EXPECT_EQ(pairs.Count(), 3);
    // An empty list gives null from both calls, so the usual walking loop does not run at all.
    TPolozkaList empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Next(), nullptr);
}

// The cut comes before a folder named "rok." and a year, so "/a/rok/b/ROK.2003/" keeps its plain
// "rok" folder. A path without a year folder comes back whole, and one that consists of it alone
// gives an empty text.
TEST(ExchangeText, AgendaFolderIsTheTextBeforeTheYearFolder)
{
    const struct {
        const char* path;
        const char* agenda;
    } cases[] = {
        {"/data/Money/Agenda/ROK.2003/", "/data/Money/Agenda/"},
        {"C:\\Money\\Data\\Firma\\rok.2003\\", "C:\\Money\\Data\\Firma\\"},
        {"/a/rok/b/ROK.2003/", "/a/rok/b/"},
        {"/a/Rok.2003/", "/a/"}, // any letter case
        // "rok" inside a folder's name, or a folder that only starts with "rok", is no year folder
        {"/home/jarok.novak/money/Firma/ROK.2003/", "/home/jarok.novak/money/Firma/"},
        {"/data/rok.firmy/Firma/rok.2003/", "/data/rok.firmy/Firma/"},
        {"/home/jarok.novak/money/", "/home/jarok.novak/money/"},
        {"ROK.2003/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TInportDB::AgendaFolderOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.agenda))
            << c.path;
}

TEST(ExchangeText, MunicipalityPositionByPostcodeAndName)
{
    // The list's walk order is the order of the rows below.
    const struct {
        const char* name;
        const char* psc;
        const char* x;
    } towns[] = {
        {"Brno-střed", "602 00", "1"},      {"Brno", "602 00", "2"}, {"Kuřim", "664 34", "3"},
        {"Brumov", "602 00", "4"},          {"Zlín", "760 01", "5"}, {"Brno-sever", "602 00", "6"},
        {"Zlín-Malenovice", "763 02", "7"},
    };
    // The vector gets its full size at once, because the list is given addresses of its elements
    // and growth would move them.
    std::vector<TObec> items(std::size(towns));
    TObecList list;
    // The rows are added from last to first, since a list walks its newest item first.
    for (int i = int(std::size(towns)) - 1; i >= 0; --i) {
        items[std::size_t(i)].Nazev = QString::fromUtf8(towns[i].name);
        items[std::size_t(i)].PSC = QString::fromUtf8(towns[i].psc);
        items[std::size_t(i)].X = QString::fromUtf8(towns[i].x);
        // Y is X with a minus sign, so a position mixed from two entries would be noticed.
        items[std::size_t(i)].Y = QStringLiteral("-") + items[std::size_t(i)].X;
        list.Add(&items[std::size_t(i)], QString::number(i));
    }
    TInportDB engine;
    engine.Obce = &list;
    // For "Brno" the entries 1, 2 and 6 of postcode 602 00 agree over the shorter length, and 6 is
    // the last of them. "Brumov" does not, as it differs from "Brno" in the third letter.
    const struct {
        const char* name;
        const char* psc;
        const char* x; // "" when nothing is found
    } cases[] = {
        {"Brno", "60200", "6"},            // written without the blank; the last agreeing entry wins
        {"BRNO", "602 00", "6"},           // letter case ignored
        {"Brumov-Bylnice", "602 00", "4"}, // agrees with "Brumov" over the shorter length
        {"Ostrava", "602 00", "1"},        // no name agrees: the first entry of the postcode
        {"Zlín", "76001", "5"},
        {"Zlín", "999 99", ""},
        {"Brno", "", ""},
        {"Brno", "6020", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start as "old" to prove that a failed lookup leaves them untouched.
        QString x = QStringLiteral("old"), y = QStringLiteral("old");
        const bool found =
            engine.FindMunicipalityPosition(QString::fromUtf8(c.name), QString::fromUtf8(c.psc), x, y);
        EXPECT_EQ(found, *c.x != 0) << c.name << " " << c.psc;
        EXPECT_EQ(x, found ? QString::fromUtf8(c.x) : QStringLiteral("old")) << c.name << " " << c.psc;
        if (found)
            EXPECT_EQ(y, QStringLiteral("-") + x);
    }
    // the shared list's cursor stays where its owner left it
    list.First();
    // The cursor now stands on the second row. The lookup walks the same list, yet the following
    // Next must still give the third row, items[2].
    list.Next();
    QString x, y;
    engine.FindMunicipalityPosition(QStringLiteral("Brno"), QStringLiteral("602 00"), x, y);
    EXPECT_EQ(list.Next(), &items[2]);
}

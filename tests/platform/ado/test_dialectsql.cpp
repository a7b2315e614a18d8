// Statements as each database reads them: its own lexer, conditions checked to stand as one
// expression there, and one statement per text enforced by the connection on both databases.

#include "platform/ado/DialectSql.h"

#include "AdoTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vx::ado;
using vx::test::AdoBackend;

namespace {

// The kinds of the tokens, blanks left out: S string, N name, C comment, W word, P parameter,
// # number, and symbols as they stand.
QString shape(const QString& sql, Dialect dialect)
{
    QString out;
    for (const SqlToken& t : tokenizeDialectSql(sql, dialect)) {
        switch (t.kind) {
        case SqlTokenKind::Space:
            continue;
        case SqlTokenKind::Comment:
            out += u'C';
            break;
        case SqlTokenKind::String:
            out += u'S';
            break;
        case SqlTokenKind::Name:
            out += u'N';
            break;
        case SqlTokenKind::Number:
            out += u'#';
            break;
        case SqlTokenKind::Word:
            out += u'W';
            break;
        case SqlTokenKind::Parameter:
            out += u'P';
            break;
        case SqlTokenKind::Symbol:
            out += t.text;
            break;
        }
    }
    return out;
}

} // namespace

TEST(DialectSql, EachDatabaseReadsItsOwnLiterals)
{
    const struct {
        const char* sql;
        const char* sqlite; // "!" when it is refused
        const char* postgres;
    } cases[] = {
        {"a = 'x''y'", "W=S", "W=S"},
        {"a = `b` or c", "W=NWW", "W=`W`WW"},
        {"a = `)--`", "W=N", "W=`)C"},
        {"a = E'\\'' or 1=1 --'", "W=WS", "W=SW#=#C"},
        {"a = 'C:\\Data\\'", "W=S", "!"},
        {"a = 'C:\\Data\\x'", "W=S", "W=S"},
        {"a = $$'$$; b", "!", "W=S;W"},
        {"a = $t$ $$ ' $t$", "!", "W=S"},
        {"a = $1 and b = ?", "W=PWW=P", "W=PWW=P"},
        {"a = [x;y]", "W=N", "W=[W;W]"},
        {"/* /* */ */ x", "C*/W", "CW"},
        {"\"a\"\"b\" = U&'x'", "N=W&S", "N=S"},
        {"x = 'open", "!", "!"},
        {"/* open", "C", "!"},
        // Only ASCII digits and blanks: every other character is a name character.
        {"$\u0661$'$\u0661$ is not null or 1=1) --'", "PS", "SWWWW#=#)C"},
        {"$\uFF11$x$\uFF11$ or a", "PWW", "SWW"},
        {"a =\u00A0$$'$$ --", "!", "!"},
        {"a \u3000$$ $$'$$) --'", "WWPS", "WWS)C"},
        {"a \u0661$$ b", "WWW", "WWW"},
        {"a\u2028b\u0085c", "W", "W"},
        {"1\u0661 \u0661", "#W", "#W"},
        {"a\tb\fc\rd\ne", "WWWWW", "WWWWW"},
        {"a -- x\rb", "WC", "WCW"},
    };
    for (const auto& c : cases) {
        for (const auto& [dialect, expected] :
             {std::pair{Dialect::Sqlite, c.sqlite}, std::pair{Dialect::Postgres, c.postgres}}) {
            const QString sql = QString::fromUtf8(c.sql);
            if (QByteArray(expected) == "!") {
                EXPECT_THROW(tokenizeDialectSql(sql, dialect), Error) << c.sql;
                continue;
            }
            EXPECT_EQ(shape(sql, dialect), QString::fromUtf8(expected))
                << c.sql << (dialect == Dialect::Postgres ? " PostgreSQL" : " SQLite");
        }
    }
}

// Conditions of exchange definitions as an outside file or a shared firm may bring them.
struct Crafted {
    const char* condition;
    bool refusedByCheck; // false: the translation makes it harmless, the database refuses it
    // PostgreSQL reads it otherwise than a lexer that takes Unicode digits and blanks for ASCII.
    bool unicodeRoad = false;
};

const Crafted craftedConditions[] = {
    // SQLite reads `...` as a name: the ")" inside Jet's text closes the sweep's parenthesis.
    {"1=0 or cislo in (select 1 as `'`)) or 1=1 or (cislo in (select 1 as `'`)", true},
    {"cislo=`'` or 1=1) or (1=1 -- '", true},
    // PostgreSQL reads $$...$$ as a text: what Jet and SQLite take for a text is code there.
    {"cislo = $$'$$) or 1=1 or ($$'$$ = ''", true},
    {"cislo = $$'$$; drop table fapol; select $$'$$", true},
    {"cislo = $x$'$x$ or 1=1 -- '", true},
    // E'...' takes a backslash escape on PostgreSQL: the translation sets the word apart.
    {"cislo = E'\\'' or 1=1) or (''='", false},
    {"cislo = E'\\''); drop table fapol; select ('", false},
    // plain ones
    {"1=1; delete from fa", true},
    {"1=1 -- and klic=0", true},
    {"1=1 /* x */", true},
    {"1=1) or (1=1", true},
    {"firma='nested '' quote", true},
    // PostgreSQL takes only ASCII digits after $ and only ASCII blanks, and any other character
    // for a name character: a dollar quote where the check saw none, or none where it saw one.
    {"$\u0661$'$\u0661$ is not null or 1=1) --'", true, true},
    {"$\uFF11$'$\uFF11$ is not null or 1=1) --'", true, true},
    {"cislo in (select cislo \u00A0$$ from fa where $$'$$ is not null or 1=1)) --')", true, true},
    {"cislo in (select cislo \u3000$$ from fa where $$'$$ is not null or 1=1)) --')", true, true},
    {"cislo in (select cislo \u2028$$ from fa where $$'$$ is not null or 1=1)) --')", true, true},
    {"cislo in (select cislo \u0085$$ from fa where $$'$$ is not null or 1=1)) --')", true, true},
    {"cislo in (select cislo \u0661$$ from fa where $$'$$ is not null or 1=1)) --')", true, true},
};

TEST(DialectSql, ThePostgresLexerReadsTheUnicodeRoadsAsTheServer)
{
    for (const Crafted& c : craftedConditions) {
        if (!c.unicodeRoad)
            continue;
        bool comment = false;
        for (const SqlToken& t : tokenizeDialectSql(QString::fromUtf8(c.condition), Dialect::Postgres))
            comment = comment || t.kind == SqlTokenKind::Comment;
        EXPECT_TRUE(comment) << c.condition;
    }
}

// Characters above ASCII and control characters stand only in quoted texts and names; only the
// allowed functions are called; the databases' catalogs are not read.
TEST(DialectSql, OutsideTextsCallOnlyAllowedFunctions)
{
    const struct {
        const char* condition;
        const char* told; // a part of the message; empty when the text may stand
    } cases[] = {
        {"firma = 'Žluťoučký kůň\u00A0\u2028' and [název] = \"ř\"", ""},
        {"Sum(klic) > 0 or count (*) = 1 or MAX(klic) = min(klic) or avg(klic) > 1", ""},
        {"exists (select * from fapol where idfa in (1, 2)) and not (klic between (1) and (2))", ""},
        {"klic = 1 or (klic = 2) and klic in (select klic from fa where (1=1) union select 1)", ""},
        {"firma = 'pg_sleep(1)' or firma = \"setval(x)\"", ""},
        {"název = 1", "znak U+00E1"},
        {"klic =\u00A01", "znak U+00A0"},
        {"klic = \u0661", "znak U+0661"},
        {"klic = 1\u000B", "znak U+000B"},
        {"pg_sleep(5) is null", "funkce \u201Epg_sleep\u201C"},
        {"klic in (select pg_terminate_backend(pid) from fa)", "funkce \u201Epg_terminate_backend\u201C"},
        {"klic = setval('fa_klic_seq', 1)", "funkce \u201Esetval\u201C"},
        {"pg_cancel_backend(1)", "funkce \u201Epg_cancel_backend\u201C"},
        {"pg_advisory_lock (1) is null", "funkce \u201Epg_advisory_lock\u201C"},
        {"set_config('default_transaction_read_only', 'off', false) = ''", "funkce \u201Eset_config\u201C"},
        {"lower(firma) = 'x'", "funkce \u201Elower\u201C"},
        {"[sum](klic) > 0", "funkce \u201Esum\u201C"},
        {"x.sum(klic) > 0", "funkce \u201Ex.sum\u201C"},
        {"`randomblob`(9) is null", "funkce \u201E`randomblob`\u201C"},
        {"exists (select * from pg_stat_activity)", "název \u201Epg_stat_activity\u201C"},
        {"exists (select * from [sqlite_master])", "název \u201Esqlite_master\u201C"},
        {"exists (select * from information_schema.tables)", "název \u201Einformation_schema\u201C"},
    };
    for (const auto& c : cases) {
        const QString why = expressionProblem(QString::fromUtf8(c.condition));
        if (!*c.told)
            EXPECT_EQ(why, QString()) << c.condition;
        else
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.told))) << c.condition << ": " << why.toStdString();
    }
}

class DialectSqlOn : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        backend = std::make_unique<AdoBackend>(GetParam());
        c = backend->open();
        c->execute("CREATE TABLE fa (klic integer IDENTITY(1, 1) NOT NULL, cislo TEXT (20) NULL, "
                   "firma TEXT (50) NULL)");
        c->execute("CREATE TABLE fapol (klic integer IDENTITY(1, 1) NOT NULL, idfa integer NULL)");
        for (const char* firma : {"Alfa", "O'Neil -- s.r.o.", "C:\\Data\\"})
            c->execute("insert into fa (cislo, firma) values ('1', :f)", {{"f", QString::fromUtf8(firma)}});
        c->execute("insert into fapol (idfa) values (1)");
    }
    int count(const QString& table)
    {
        QSqlQuery q = c->select("select count(*) from " + table);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Both tables there with all their rows.
    void expectUntouched(const char* what)
    {
        EXPECT_EQ(count("fa"), 3) << what;
        EXPECT_EQ(count("fapol"), 1) << what;
    }
    std::unique_ptr<AdoBackend> backend;
    std::shared_ptr<Connection> c;
};

// The sweep of an exchange run around a definition's condition, run when the check lets it.
TEST_P(DialectSqlOn, CraftedConditionsLeaveEveryRowAndTable)
{
    for (const Crafted& crafted : craftedConditions) {
        const QString condition = QString::fromUtf8(crafted.condition);
        if (!expressionProblem(condition).isEmpty())
            continue;
        EXPECT_THROW(c->execute("delete from fa where (" + condition + ") and klic = 0"), Error)
            << crafted.condition;
        expectUntouched(crafted.condition);
    }
}

// The database itself judges a condition before a statement is built around it: the Unicode
// roads fail its parse even where no other check stood before it.
TEST_P(DialectSqlOn, TheDatabaseJudgesEveryCraftedCondition)
{
    for (const Crafted& crafted : craftedConditions) {
        const QString condition = QString::fromUtf8(crafted.condition);
        EXPECT_NE(expressionProblem(condition, *c, QStringLiteral("fa")), QString()) << crafted.condition;
        if (crafted.unicodeRoad)
            EXPECT_THROW(c->parseStatement("select 1 from [fa] where (\n" + condition + "\n) and 1=0"), Error)
                << crafted.condition;
        expectUntouched(crafted.condition);
    }
    // Functions outside the list are not called, also when the check is asked on the server.
    for (const char* condition :
         {"pg_sleep(5) is null", "[pg_terminate_backend](1)", "klic = setval('x', 1)"})
        EXPECT_TRUE(
            expressionProblem(QString::fromUtf8(condition), *c, QStringLiteral("fa")).contains(u'\u201E'))
            << condition;
    EXPECT_TRUE(expressionProblem(QStringLiteral("nepole = 1"), *c, QStringLiteral("fa"))
                    .startsWith(QStringLiteral("databáze ji nepřijímá jako výraz")));
}

TEST_P(DialectSqlOn, TheConnectionRunsOneStatementPerText)
{
    const char* texts[] = {
        "delete from fa where klic = 0; drop table fapol",
        "select 1; drop table fapol",
        "select 1; set session characteristics as transaction read write; drop table fapol",
        "select $$'$$; drop table fapol; select $$'$$",
        "select 1 from fa where cislo = :c; drop table fapol",
        "select E'\\'' ; drop table fapol; select '",
    };
    for (const char* text : texts) {
        const QString sql = QString::fromUtf8(text);
        const bool bound = sql.contains(u':');
        EXPECT_THROW(c->execute(sql, bound ? Params{{"c", "1"}} : Params{}), Error) << text;
        expectUntouched(text);
        EXPECT_THROW(c->select(sql, bound ? Params{{"c", "1"}} : Params{}), Error) << text;
        expectUntouched(text);
    }
    // One closing ";" is no second statement.
    EXPECT_EQ(c->execute("update fa set cislo = '2' where klic = 0;"), 0);
}

TEST_P(DialectSqlOn, PlainConditionsStillRun)
{
    const struct {
        const char* condition;
        int rows;
    } cases[] = {
        {"1=1 or 1=1", 3},
        {"(cislo='1') and (firma<>'x;y')", 3},
        {"firma='O''Neil -- s.r.o.' or firma=\"a)b\"", 1},
        {"firma = 'C:\\Data\\'", 1},
        {"firma like 'C:\\Data\\*'", 1},
        {"exists (select * from fapol where fapol.idfa = fa.klic)", 1},
        {"[cislo] > '0' and klic - -1 > 1", 3},
        {"firma <> 'Žluťoučký kůň\u00A0' and klic <= (select Max(klic) from fa)", 3},
        {"[FIRMA] like 'alfa' and (select count (*) from fapol) = 1", 1},
    };
    for (const auto& cs : cases) {
        const QString condition = QString::fromUtf8(cs.condition);
        EXPECT_EQ(expressionProblem(condition, *c, QStringLiteral("fa")), QString()) << cs.condition;
        QSqlQuery q = c->select("select count(*) from fa where (" + condition + ")");
        ASSERT_TRUE(q.next()) << cs.condition;
        EXPECT_EQ(q.value(0).toInt(), cs.rows) << cs.condition;
    }
    // A text with a backslash comes back as it was written.
    QSqlQuery q = c->select("select firma from fa where firma like '*\\'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("C:\\Data\\"));
}

INSTANTIATE_TEST_SUITE_P(Both, DialectSqlOn, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return vx::test::dialectName(info.param); });

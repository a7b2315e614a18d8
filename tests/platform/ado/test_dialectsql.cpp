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
};

TEST(DialectSql, CraftedConditionsAreNotOneExpression)
{
    for (const Crafted& c : craftedConditions)
        EXPECT_EQ(!expressionProblem(QString::fromUtf8(c.condition)).isEmpty(), c.refusedByCheck)
            << c.condition;
    const char* plain[] = {
        "",
        "1=1 or 1=1",
        "(cislo='1') and (firma='x;y') and [cislo d]=#3/5/2003#",
        "firma='O''Neil -- s.r.o.' and x=\"a)b\"",
        "exists (select * from fapol where x=1)",
        "firma like 'C:\\Data\\*' and klic - -1 > 0",
        "datum >= #3/5/2003# and :p = 1",
    };
    for (const char* condition : plain)
        EXPECT_EQ(expressionProblem(QString::fromUtf8(condition)), QString()) << condition;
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
    };
    for (const auto& cs : cases) {
        const QString condition = QString::fromUtf8(cs.condition);
        EXPECT_EQ(expressionProblem(condition), QString()) << cs.condition;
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

// The expression language of report elements: a table of texts and what they give, the
// aggregates with their reset, and faults that give a reason instead of a value.
#include "platform/report/engine/ReportExpr.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

using namespace vx::report;

namespace {

// Runs report expressions from source text to displayed text with no report or database behind
// them. Fields plays the data row with a hash and a fixed page number, and shown() parses,
// evaluates and formats in one go. A failure at any stage comes back as a string too, so a table
// row expects a fault the same way as a value. The aggregate test works on the expression objects
// directly, because what Gather collects stays in the object until Reset.
class Fields : public ExpressionEnvironment {
public:
    QHash<QString, QVariant> values;
    int page = 3;

    std::optional<QVariant> FieldValue(const QString& name, QString* error) override
    {
        // Only the requested name is lowered, so keys in values must be stored in lower case:
        // ADODataSet1.spz finds adodataset1.spz, while a key with a capital could never match. The
        // error quotes the name as the expression wrote it.
        const auto it = values.constFind(name.toLower());
        if (it == values.constEnd()) {
            *error = QStringLiteral("pole \u201E%1\u201C není").arg(name);
            return std::nullopt;
        }
        return *it;
    }
    int PageNumber() const override { return page; }
};

// The prefix tells which stage stopped: "parse: " or "eval: " with the reason, or a bare "mask"
// when the value cannot be formatted with the mask.
QString shown(const QString& text, Fields& env, const QString& mask = QString())
{
    QString error;
    const auto e = ReportExpression::Parse(text, &error);
    if (!e)
        return QStringLiteral("parse: ") + error;
    const auto v = e->Evaluate(env, &error);
    if (!v)
        return QStringLiteral("eval: ") + error;
    return ExpressionText(*v, mask).value_or(QStringLiteral("mask"));
}

TEST(ReportExpression, ValuesOfTexts)
{
    Fields env;
    env.values = {{QStringLiteral("g"), 1250.0},
                  {QStringLiteral("lehky"), 400},
                  {QStringLiteral("firma"), QStringLiteral("Pekárna")},
                  {QStringLiteral("roztrasy.klic"), 5},
                  {QStringLiteral("adodataset1.spz"), QStringLiteral("1A2 3456")}};
    // COPY counts from 1 and is cut at the end of the text: from 5 for 10 characters, the six
    // letters of Vexlor give "or", and from 9 nothing. A mask is written with a point but prints a
    // comma, so 1250 / 1000 under 0.000 gives 1,250.
    const struct {
        const char* text;
        const char* mask;
        const char* expected;
    } cases[] = {
        {"'Strana ' + PageNumber", "", "Strana 3"},
        {"'Strana ' + PAGENUMBER()", "", "Strana 3"},
        {"IF(g > 1000, 'těžké', 'lehké')", "", "těžké"},
        {"if(lehky > 1000, 'těžké', 'lehké')", "", "lehké"},
        {"COPY('Vexlor', 2, 3)", "", "exl"},
        {"COPY('Vexlor', 5, 10)", "", "or"},
        {"COPY('Vexlor', 9, 1)", "", ""},
        {"UPPER(firma) + ' ' + LOWER('ABC')", "", "PEKÁRNA abc"},
        {"STR(g / 1000)", "", "1,25"},
        {"g / 1000", "0.000", "1,250"},
        {"1 + 2 * 3 - -4", "", "11"},
        {"(1 + 2) * 3", "", "9"},
        {"'it''s'", "", "it's"},
        {"roztrasy.klic + 1", "", "6"},
        {"ADODataSet1.spz", "", "1A2 3456"},
        {"NOT (g > 1000) OR lehky = 400", "", "True"},
        {"g >= 1250 AND g <= 1250 AND g <> 1", "", "True"},
        {"'a' < 'b'", "", "True"},
        // Faults: a reason, no value.
        {"g / 0", "", "eval: dělení nulou"},
        {"'a' * 2", "", "eval: s hodnotami a a 2 nelze počítat"},
        {"'a' > 1", "", "eval: nelze porovnat a a 1"},
        {"IF(g, 1, 2)", "", "eval: hodnota 1250 není pravda ani nepravda"},
        {"nikde + 1", "", "eval: pole „nikde“ není"},
        {"NEZNAMA(1)", "", "parse: neznámá funkce NEZNAMA"},
        {"COPY('a', 1)", "", "parse: funkce COPY má mít 3 argumenty"},
        {"(1 + 2", "", "parse: chybí „)“"},
        {"'neukončený", "", "parse: neukončený text"},
        {"1 +", "", "parse: výraz nečekaně končí"},
        {"", "", "parse: výraz nečekaně končí"},
        {"1 2", "", "parse: nečekané „2“"},
        {"firma", "0.00", "mask"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(QString::fromUtf8(c.text), env, QString::fromUtf8(c.mask)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ReportExpression, NestingIsBounded)
{
    Fields env;
    // 300 levels must fail and 100 must pass; the exact limit between them is left open.
    const QString deep =
        QString(300, QLatin1Char('(')) + QStringLiteral("1") + QString(300, QLatin1Char(')'));
    EXPECT_EQ(shown(deep, env), QStringLiteral("parse: výraz je vnořen příliš hluboko"));
    const QString fine =
        QString(100, QLatin1Char('(')) + QStringLiteral("1") + QString(100, QLatin1Char(')'));
    EXPECT_EQ(shown(fine, env), QStringLiteral("1"));
    // Signs count as nesting too, so a long run of minuses is refused without a single
    // parenthesis.
    EXPECT_EQ(shown(QString(400, QLatin1Char('-')) + QStringLiteral("1"), env),
              QStringLiteral("parse: výraz je vnořen příliš hluboko"));
}

TEST(ReportExpression, AggregatesGatherAndReset)
{
    Fields env;
    QString error;
    const auto sum = ReportExpression::Parse(
        QStringLiteral("'Celkem ' + STR(SUM(g) / 1000) + ' kg, ' + STR(COUNT)"), &error);
    const auto extremes = ReportExpression::Parse(
        QStringLiteral("STR(MIN(g)) + '-' + STR(MAX(g)) + '/' + STR(AVERAGE(g))"), &error);
    ASSERT_TRUE(sum && extremes) << qPrintable(error);
    EXPECT_TRUE(sum->HasAggregates());
    EXPECT_FALSE(ReportExpression::Parse(QStringLiteral("g + 1"), &error)->HasAggregates());
    // One Gather per row: 1200 + 600 + 900 = 2700, shown as 2,7 after the division, with a count
    // of 3 and an average of 900.
    for (double g : {1200.0, 600.0, 900.0}) {
        env.values[QStringLiteral("g")] = g;
        EXPECT_TRUE(sum->Gather(env, &error));
        EXPECT_TRUE(extremes->Gather(env, &error));
    }
    EXPECT_EQ(sum->Evaluate(env, &error)->toString(), QStringLiteral("Celkem 2,7 kg, 3"));
    EXPECT_EQ(extremes->Evaluate(env, &error)->toString(), QStringLiteral("600-1200/900"));
    // Resets this expression only; extremes keeps its gathered values.
    sum->Reset();
    EXPECT_EQ(sum->Evaluate(env, &error)->toString(), QStringLiteral("Celkem 0 kg, 0"));
    // A NULL (an empty text here) adds nothing; a text is no number.
    env.values[QStringLiteral("g")] = QString();
    EXPECT_TRUE(sum->Gather(env, &error));
    env.values[QStringLiteral("g")] = QStringLiteral("x");
    EXPECT_FALSE(sum->Gather(env, &error));
    EXPECT_EQ(error, QStringLiteral("SUM sčítá jen čísla"));
    // COUNT counts both rows all the same.
    EXPECT_EQ(sum->Evaluate(env, &error)->toString(), QStringLiteral("Celkem 0 kg, 2"));
}

} // namespace

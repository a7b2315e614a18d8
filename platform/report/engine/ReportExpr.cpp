/*
 * Parses a small expression language into a tree of nodes and computes its value against an
 * environment that supplies fields and the page number. Parser is a recursive descent parser that
 * checks argument counts while it builds the tree, and Evaluator relies on those counts when it
 * indexes the arguments. Aggregates keep their running state inside their own nodes: Gather feeds
 * them one row at a time, Evaluate reads the result without changing it, and Reset clears them for
 * the next group. Failures travel as null pointers, false or empty optionals, with the first
 * message kept.
 */
#include "platform/report/engine/ReportExpr.h"

#include "platform/report/engine/ReportPage.h"

#include "platform/ado/Currency.h"
#include "platform/report/engine/ReportMasks.h"

#include <QDateTime>

#include <cmath>
#include <vector>

namespace vx::report {

namespace {

// Bounds the parser's recursion so that deeply nested text gives an error instead of exhausting
// the stack. One pair of parentheses costs two levels, one in Primary and one in Or, so a value
// inside 127 pairs still parses and 128 pairs are refused.
constexpr int MaximumDepth = 256;

enum class Op { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };

enum class Kind { Literal, Field, Unary, Binary, Call, PageNumber, PageCount, Date, Time, Aggregate };

enum class Function { None, If, Str, Upper, Lower, Copy };

enum class Aggregate { Sum, Count, Max, Min, Average };

// Bool is left out on purpose of the list: TRUE + 1 is an error, and a number cannot stand as a
// condition. Currency has no built-in type id, so it is compared by meta type in the default
// branch.
bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<vx::ado::Currency>();
    }
}

// Expects a value that isNumber accepts. Currency is unpacked through its own conversion, the rest
// through QVariant.
double numberOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<vx::ado::Currency>())
        return v.value<vx::ado::Currency>().toDouble();
    return v.toDouble();
}

bool isText(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

bool isDate(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

// A plain date becomes the start of that day, so that dates and date-times can be compared with
// each other.
QDateTime dateOf(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// A value as the language holds it: numbers as doubles, NULL as an empty text.
QVariant normalized(const QVariant& v)
{
    // A NULL field therefore equals '' in a comparison and adds nothing when joined to a text, but
    // multiplying it is an error, because an empty text is not a number.
    if (!v.isValid() || v.isNull())
        return QString();
    if (isNumber(v))
        return numberOf(v);
    if (v.metaType().id() == QMetaType::Bool || isText(v))
        return v;
    if (isDate(v))
        return dateOf(v);
    // Any other type becomes text, so the operators meet only doubles, bools, texts and
    // date-times.
    return v.toString();
}

QString textOf(const QVariant& v)
{
    if (isText(v))
        return v.toString();
    return DisplayText(v);
}

} // namespace

ExpressionEnvironment::~ExpressionEnvironment() = default;

// One node of the parsed tree, which owns its arguments. Kind decides which of the other fields
// have a meaning. The parser guarantees the length of args: one for Unary, two for Binary, none
// for COUNT, one for the other aggregates, and the fixed count of each function.
struct ReportExpression::Node {
    Kind kind = Kind::Literal;
    QVariant value;   // Literal
    QString name;     // Field
    Op op = Op::None; // Unary, Binary
    Function function = Function::None;
    Aggregate aggregate = Aggregate::Sum;
    std::vector<std::unique_ptr<Node>> args;
    // Aggregate state.
    double sum = 0;
    // Rows for COUNT, but only the values actually added for SUM and AVERAGE.
    int count = 0;
    // Largest or smallest value so far for MAX and MIN; invalid until the first value arrives.
    QVariant extreme;

    bool hasAggregates() const
    {
        if (kind == Kind::Aggregate)
            return true;
        for (const auto& a : args)
            if (a->hasAggregates())
                return true;
        return false;
    }
};

namespace {

using Node = ReportExpression::Node;

// One lexical unit. For Text the content is stored without its apostrophes, and number is
// meaningful only for Number. A default token means the end of the input.
struct Token {
    enum Type { End, Number, Text, Name, Symbol } type = End;
    QString text;
    double number = 0;
};

// Works with one token of lookahead: tok_ is the first token not yet consumed, and a parsing
// method that succeeds leaves it just behind its own piece. From loosest to tightest the operators
// are or, and, not, comparison, sum, product, sign. A null result means that error_ has been set.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // The error pointer must not be null here. On success it is left untouched.
    std::unique_ptr<Node> Parse(QString* error)
    {
        if (!Next()) {
            *error = error_;
            return nullptr;
        }
        auto node = Or(0);
        // A complete expression may still be followed by something: in "1 2" the literal 1 is
        // parsed and the 2 is left over, which is an error.
        if (node && tok_.type != Token::End)
            Fail(QStringLiteral("nečekané \u201E%1\u201C").arg(tok_.text));
        if (!error_.isEmpty()) {
            *error = error_;
            return nullptr;
        }
        return node;
    }

private:
    // Keeps the first message, since later ones are only consequences of it. Returns false so that
    // a caller can fail and return in one statement.
    bool Fail(const QString& why)
    {
        if (error_.isEmpty())
            error_ = why;
        return false;
    }

    // Reads the next token into tok_. The end of the text is a success with an End token; false
    // means a lexical error.
    bool Next()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
        tok_ = Token();
        if (pos_ >= s_.size())
            return true;
        const QChar c = s_[pos_];
        if (c == u'\'') {
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    return Fail(QStringLiteral("neukončený text"));
                if (s_[pos_] == u'\'') {
                    // Two apostrophes in a row stand for one inside the text: 'it''s' gives it's.
                    // A single one ends the literal.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            tok_.type = Token::Text;
            tok_.text = text;
            return true;
        }
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            bool ok = false;
            tok_.text = s_.mid(start, pos_ - start);
            tok_.number = tok_.text.toDouble(&ok);
            tok_.type = Token::Number;
            return ok || Fail(QStringLiteral("neplatné číslo \u201E%1\u201C").arg(tok_.text));
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = pos_;
            // Dots belong to the name, so Orders.Total is a single token and reaches the
            // environment as one field name.
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_' || s_[pos_] == u'.'))
                ++pos_;
            tok_.type = Token::Name;
            tok_.text = s_.mid(start, pos_ - start);
            return true;
        }
        static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        // Two-character operators must be tried before single characters, or <= would be read as <
        // followed by =.
        for (const QString& t : two)
            if (s_.mid(pos_, 2) == t) {
                tok_.type = Token::Symbol;
                tok_.text = t;
                pos_ += 2;
                return true;
            }
        if (QStringLiteral("+-*/=<>(),").contains(c)) {
            tok_.type = Token::Symbol;
            tok_.text = c;
            ++pos_;
            return true;
        }
        return Fail(QStringLiteral("neznámý znak \u201E%1\u201C").arg(c));
    }

    bool IsSymbol(const char* t) const { return tok_.type == Token::Symbol && tok_.text == QLatin1String(t); }
    // The words or, and, not come from the lexer as ordinary names; they are recognised here, in
    // any letter case, at the places where the grammar expects them.
    bool IsWord(const char* t) const
    {
        return tok_.type == Token::Name && tok_.text.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    }

    // Called where the grammar can recurse into itself. The loops for chains such as a + b + c do
    // not raise the depth.
    bool Deeper(int depth)
    {
        return depth < MaximumDepth || Fail(QStringLiteral("výraz je vnořen příliš hluboko"));
    }

    static std::unique_ptr<Node> Make(Kind kind, Op op = Op::None)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->op = op;
        return n;
    }

    // Passes on a failure of either operand, so the callers need not test the right side before
    // building the node.
    std::unique_ptr<Node> Binary(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        if (!a || !b)
            return nullptr;
        auto n = Make(Kind::Binary, op);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> Or(int depth)
    {
        if (!Deeper(depth))
            return nullptr;
        auto left = And(depth + 1);
        // The loop makes the chain left-associative: a or b or c becomes (a or b) or c. And, Sum
        // and Product are built the same way.
        while (left && IsWord("or")) {
            if (!Next())
                return nullptr;
            left = Binary(Op::Or, std::move(left), And(depth + 1));
        }
        return left;
    }

    std::unique_ptr<Node> And(int depth)
    {
        auto left = Not(depth);
        while (left && IsWord("and")) {
            if (!Next())
                return nullptr;
            left = Binary(Op::And, std::move(left), Not(depth));
        }
        return left;
    }

    // Stands between and and the comparisons, so not a = b means not (a = b), while not a and b
    // means (not a) and b.
    std::unique_ptr<Node> Not(int depth)
    {
        if (IsWord("not")) {
            if (!Deeper(depth) || !Next())
                return nullptr;
            auto inner = Not(depth + 1);
            if (!inner)
                return nullptr;
            auto n = Make(Kind::Unary, Op::Not);
            n->args.push_back(std::move(inner));
            return n;
        }
        return Compare(depth);
    }

    // Takes at most one comparison. In a < b < c the second < stays unread, and the caller then
    // reports it as an error.
    std::unique_ptr<Node> Compare(int depth)
    {
        auto left = Sum(depth);
        if (!left || tok_.type != Token::Symbol)
            return left;
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                         {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto& [t, op] : ops)
            if (IsSymbol(t)) {
                if (!Next())
                    return nullptr;
                return Binary(op, std::move(left), Sum(depth));
            }
        return left;
    }

    std::unique_ptr<Node> Sum(int depth)
    {
        auto left = Product(depth);
        while (left && (IsSymbol("+") || IsSymbol("-"))) {
            const Op op = IsSymbol("+") ? Op::Add : Op::Sub;
            if (!Next())
                return nullptr;
            // Joining on the left matters for subtraction: 10 - 4 - 3 is (10 - 4) - 3 = 3, not 10
            // - (4 - 3) = 9.
            left = Binary(op, std::move(left), Product(depth));
        }
        return left;
    }

    std::unique_ptr<Node> Product(int depth)
    {
        auto left = Unary(depth);
        while (left && (IsSymbol("*") || IsSymbol("/"))) {
            const Op op = IsSymbol("*") ? Op::Mul : Op::Div;
            if (!Next())
                return nullptr;
            // The right operand goes through Unary as well, so 2 * -3 needs no parentheses.
            left = Binary(op, std::move(left), Unary(depth));
        }
        return left;
    }

    std::unique_ptr<Node> Unary(int depth)
    {
        if (IsSymbol("-") || IsSymbol("+")) {
            const bool negative = IsSymbol("-");
            if (!Deeper(depth) || !Next())
                return nullptr;
            auto inner = Unary(depth + 1);
            // A plus sign leaves no node behind and so does not check that its operand is a
            // number; only the minus is evaluated.
            if (!inner || !negative)
                return inner;
            auto n = Make(Kind::Unary, Op::Neg);
            n->args.push_back(std::move(inner));
            return n;
        }
        return Primary(depth);
    }

    // Reads the arguments up to and including the closing parenthesis. An empty list is accepted
    // here, since the count is checked later by the caller. After a comma another argument must
    // follow, so f(1,) fails.
    bool Arguments(Node& n, int depth)
    {
        // The name has been read and tok_ is "(".
        if (!Next())
            return false;
        if (IsSymbol(")"))
            return Next();
        for (;;) {
            auto a = Or(depth + 1);
            if (!a)
                return false;
            n.args.push_back(std::move(a));
            if (IsSymbol(")"))
                return Next();
            if (!IsSymbol(","))
                return Fail(QStringLiteral("chybí \u201E)\u201C"));
            if (!Next())
                return false;
        }
    }

    // Reads a literal, a parenthesised expression or a name. A name is resolved only after its
    // possible arguments have been read, first against the words of the language and last as a
    // field.
    std::unique_ptr<Node> Primary(int depth)
    {
        if (!Deeper(depth))
            return nullptr;
        if (tok_.type == Token::Number || tok_.type == Token::Text) {
            auto n = Make(Kind::Literal);
            n->value = tok_.type == Token::Number ? QVariant(tok_.number) : QVariant(tok_.text);
            return Next() ? std::move(n) : nullptr;
        }
        if (IsSymbol("(")) {
            if (!Next())
                return nullptr;
            auto inner = Or(depth + 1);
            if (!inner)
                return nullptr;
            if (!IsSymbol(")")) {
                Fail(QStringLiteral("chybí \u201E)\u201C"));
                return nullptr;
            }
            return Next() ? std::move(inner) : nullptr;
        }
        if (tok_.type != Token::Name) {
            Fail(tok_.type == Token::End ? QStringLiteral("výraz nečekaně končí")
                                         : QStringLiteral("nečekané \u201E%1\u201C").arg(tok_.text));
            return nullptr;
        }
        // Copied now, because Next() replaces the token.
        const QString name = tok_.text;
        const QString upper = name.toUpper();
        if (!Next())
            return nullptr;
        const bool call = IsSymbol("(");
        auto n = Make(Kind::Call);
        if (call && !Arguments(*n, depth))
            return nullptr;
        const qsizetype argc = qsizetype(n->args.size());
        // Compares only the number of arguments, not whether parentheses were written: DATE and
        // DATE() are both accepted, and SUM alone fails because it has none.
        auto want = [&](qsizetype count) {
            return argc == count ||
                   Fail(QStringLiteral("funkce %1 má mít %2 argumenty").arg(upper).arg(count));
        };
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            if (call)
                return Fail(QStringLiteral("%1 není funkce").arg(upper)), nullptr;
            n->kind = Kind::Literal;
            n->value = upper == QLatin1String("TRUE");
            return n;
        }
        // These words are tested before fields, so a field called just Date cannot be reached by
        // that name. A dotted name such as Orders.Date does not match, because the whole token is
        // compared.
        static const std::pair<const char*, Kind> variables[] = {{"PAGENUMBER", Kind::PageNumber},
                                                                 {"PAGECOUNT", Kind::PageCount},
                                                                 {"DATE", Kind::Date},
                                                                 {"TIME", Kind::Time}};
        for (const auto& [word, kind] : variables)
            if (upper == QLatin1String(word)) {
                if (!want(0))
                    return nullptr;
                n->kind = kind;
                return n;
            }
        static const std::pair<const char*, Aggregate> aggregates[] = {{"SUM", Aggregate::Sum},
                                                                       {"COUNT", Aggregate::Count},
                                                                       {"MAX", Aggregate::Max},
                                                                       {"MIN", Aggregate::Min},
                                                                       {"AVERAGE", Aggregate::Average}};
        for (const auto& [word, aggregate] : aggregates)
            if (upper == QLatin1String(word)) {
                // COUNT counts rows and takes no argument; the other aggregates need exactly one.
                if (!want(aggregate == Aggregate::Count ? 0 : 1))
                    return nullptr;
                n->kind = Kind::Aggregate;
                n->aggregate = aggregate;
                return n;
            }
        static const std::tuple<const char*, Function, int> functions[] = {{"IF", Function::If, 3},
                                                                           {"STR", Function::Str, 1},
                                                                           {"UPPER", Function::Upper, 1},
                                                                           {"LOWER", Function::Lower, 1},
                                                                           {"COPY", Function::Copy, 3}};
        for (const auto& [word, function, count] : functions)
            if (upper == QLatin1String(word)) {
                if (!want(count))
                    return nullptr;
                n->function = function;
                return n;
            }
        if (call) {
            Fail(QStringLiteral("neznámá funkce %1").arg(upper));
            return nullptr;
        }
        // An unknown name without parentheses is taken for a field in its original spelling.
        // Whether it exists shows only at evaluation, when the environment is asked.
        n->kind = Kind::Field;
        n->name = name;
        return n;
    }

    QString s_;
    qsizetype pos_ = 0;
    Token tok_;
    QString error_;
};

// Computes values over a parsed tree. An empty optional means failure and is distinct from NULL,
// which is an empty text. The error pointer may be null.
class Evaluator {
public:
    Evaluator(ExpressionEnvironment& env, QString* error) : env_(env), error_(error) {}

    std::optional<QVariant> Value(const Node& n)
    {
        switch (n.kind) {
        case Kind::Literal:
            return n.value;
        // The environment gives the value or the reason for its absence. Normalizing here keeps
        // database types out of the operators.
        case Kind::Field: {
            QString why;
            const std::optional<QVariant> v = env_.FieldValue(n.name, &why);
            if (!v)
                return Fail(why);
            return normalized(*v);
        }
        case Kind::PageNumber:
            return QVariant(double(env_.PageNumber()));
        // The result is a text, so PAGECOUNT can be joined with + but not used in arithmetic or
        // compared with a number: PAGECOUNT - 1 fails.
        case Kind::PageCount:
            // Known once the job is done, which puts it in place of the mark.
            return QVariant(QString(PageCountMark));
        case Kind::Date:
            // Date and time are read from the clock at each evaluation. The date is a date-time at
            // the start of the day, the time is a plain text.
            return QVariant(QDate::currentDate().startOfDay());
        case Kind::Time:
            return QVariant(QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
        case Kind::Aggregate:
            return AggregateValue(n);
        case Kind::Unary:
            return Unary(n);
        case Kind::Binary:
            return Binary(n);
        case Kind::Call:
            return Call(n);
        }
        return std::nullopt;
    }

    // Walks the tree and lets each aggregate take its argument's value for the row.
    bool Gather(Node& n)
    {
        if (n.kind == Kind::Aggregate) {
            if (n.aggregate == Aggregate::Count) {
                // Each row counts, even one with NULL fields, unlike in AVERAGE.
                ++n.count;
                return true;
            }
            const std::optional<QVariant> v = Value(*n.args[0]);
            if (!v)
                return false;
            if (n.aggregate == Aggregate::Max || n.aggregate == Aggregate::Min) {
                // NULL arrives as an empty text and must not take part, or it would become the
                // minimum of texts and could not be compared with numbers.
                if (isText(*v) && v->toString().isEmpty())
                    return true;
                if (!n.extreme.isValid()) {
                    n.extreme = *v;
                } else {
                    // Fails when the row's value and the stored one are of kinds that cannot be
                    // compared, such as a text and a number.
                    const std::optional<int> c = Compare(*v, n.extreme);
                    if (!c)
                        return false;
                    if ((n.aggregate == Aggregate::Max && *c > 0) ||
                        (n.aggregate == Aggregate::Min && *c < 0))
                        n.extreme = *v;
                }
                return true;
            }
            if (isText(*v) && v->toString().isEmpty())
                return true; // NULL adds nothing
            if (!isNumber(*v))
                return Fail(QStringLiteral("%1 sčítá jen čísla").arg(AggregateName(n.aggregate))), false;
            n.sum += numberOf(*v);
            // Counted only after the NULL test, so 10, NULL, 20 averages to 30 / 2 = 15.
            ++n.count;
            return true;
        }
        // The recursive call stands before ok so that it runs even after a failure; the remaining
        // aggregates still receive the row. Both result branches of an IF are walked too, whatever
        // its condition says.
        bool ok = true;
        for (auto& a : n.args)
            ok = Gather(*a) && ok;
        return ok;
    }

private:
    // Does not overwrite a message that is already there, so the first failure is the one
    // reported. Callers should pass in an empty string.
    std::optional<QVariant> Fail(const QString& why)
    {
        if (error_ && error_->isEmpty())
            *error_ = why;
        return std::nullopt;
    }

    static QString AggregateName(Aggregate a)
    {
        switch (a) {
        case Aggregate::Sum:
            return QStringLiteral("SUM");
        case Aggregate::Count:
            return QStringLiteral("COUNT");
        case Aggregate::Max:
            return QStringLiteral("MAX");
        case Aggregate::Min:
            return QStringLiteral("MIN");
        case Aggregate::Average:
            return QStringLiteral("AVERAGE");
        }
        return QString();
    }

    // With no gathered values the result is the number 0 for each aggregate, including MAX and MIN
    // over texts or dates. AVERAGE tests the count to avoid dividing by zero.
    std::optional<QVariant> AggregateValue(const Node& n)
    {
        switch (n.aggregate) {
        case Aggregate::Sum:
            return QVariant(n.sum);
        case Aggregate::Count:
            return QVariant(double(n.count));
        case Aggregate::Average:
            return QVariant(n.count ? n.sum / n.count : 0.0);
        case Aggregate::Max:
        case Aggregate::Min:
            return n.extreme.isValid() ? n.extreme : QVariant(0.0);
        }
        return std::nullopt;
    }

    // Gives a negative, zero or positive result, and callers may rely on the sign alone. Both
    // sides must be of the same kind. Texts are compared case-sensitively by character code, so
    // 'B' comes before 'a'; false comes before true.
    std::optional<int> Compare(const QVariant& a, const QVariant& b)
    {
        if (isNumber(a) && isNumber(b)) {
            const double x = numberOf(a), y = numberOf(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (isText(a) && isText(b))
            return a.toString().compare(b.toString());
        if (isDate(a) && isDate(b)) {
            const QDateTime x = dateOf(a), y = dateOf(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (a.metaType().id() == QMetaType::Bool && b.metaType().id() == QMetaType::Bool)
            return int(a.toBool()) - int(b.toBool());
        Fail(QStringLiteral("nelze porovnat %1 a %2").arg(textOf(a), textOf(b)));
        return std::nullopt;
    }

    // Evaluates a condition. Only a real bool is accepted; numbers and texts are not converted.
    std::optional<bool> Truth(const Node& n)
    {
        const std::optional<QVariant> v = Value(n);
        if (!v)
            return std::nullopt;
        if (v->metaType().id() != QMetaType::Bool) {
            Fail(QStringLiteral("hodnota %1 není pravda ani nepravda").arg(textOf(*v)));
            return std::nullopt;
        }
        return v->toBool();
    }

    std::optional<QVariant> Unary(const Node& n)
    {
        if (n.op == Op::Not) {
            const std::optional<bool> b = Truth(*n.args[0]);
            if (!b)
                return std::nullopt;
            return QVariant(!*b);
        }
        const std::optional<QVariant> v = Value(*n.args[0]);
        if (!v)
            return std::nullopt;
        if (!isNumber(*v))
            return Fail(QStringLiteral("znaménko před %1, které není číslo").arg(textOf(*v)));
        return QVariant(-numberOf(*v));
    }

    std::optional<QVariant> Binary(const Node& n)
    {
        if (n.op == Op::And || n.op == Op::Or) {
            const std::optional<bool> a = Truth(*n.args[0]);
            if (!a)
                return std::nullopt;
            // The right side is skipped when the left one decides: false for and, true for or.
            // This lets a condition guard the next one: in COUNT <> 0 and 10 / COUNT > 2 an empty
            // group never reaches the division.
            if (n.op == Op::And ? !*a : *a)
                return QVariant(*a);
            const std::optional<bool> b = Truth(*n.args[1]);
            if (!b)
                return std::nullopt;
            return QVariant(*b);
        }
        const std::optional<QVariant> a = Value(*n.args[0]);
        if (!a)
            return std::nullopt;
        const std::optional<QVariant> b = Value(*n.args[1]);
        if (!b)
            return std::nullopt;
        switch (n.op) {
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: {
            const std::optional<int> c = Compare(*a, *b);
            if (!c)
                return std::nullopt;
            const bool r = n.op == Op::Eq   ? *c == 0
                           : n.op == Op::Ne ? *c != 0
                           : n.op == Op::Lt ? *c < 0
                           : n.op == Op::Gt ? *c > 0
                           : n.op == Op::Le ? *c <= 0
                                            : *c >= 0;
            return QVariant(r);
        }
        case Op::Add:
            // One text is enough to turn + into joining. As chains run from the left, 1 + 2 + 'x'
            // adds the numbers first, while 'x' + 1 + 2 appends them one after the other.
            if (isText(*a) || isText(*b))
                return QVariant(textOf(*a) + textOf(*b));
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            // Dates and bools also end here, so a date plus a number is an error.
            if (!isNumber(*a) || !isNumber(*b))
                return Fail(QStringLiteral("s hodnotami %1 a %2 nelze počítat").arg(textOf(*a), textOf(*b)));
            const double x = numberOf(*a), y = numberOf(*b);
            if (n.op == Op::Div && y == 0)
                return Fail(QStringLiteral("dělení nulou"));
            const double r = n.op == Op::Add   ? x + y
                             : n.op == Op::Sub ? x - y
                             : n.op == Op::Mul ? x * y
                                               : x / y;
            // Two finite operands can still overflow, for instance in a product; infinity must not
            // get into later computation or onto the page.
            if (!std::isfinite(r))
                return Fail(QStringLiteral("výsledek není konečné číslo"));
            return QVariant(r);
        }
        default:
            return std::nullopt;
        }
    }

    std::optional<QVariant> Call(const Node& n)
    {
        // IF is handled before the arguments are evaluated, so only the chosen branch runs:
        // IF(COUNT = 0, 0, 10 / COUNT) gives 0 for an empty group instead of a division error.
        if (n.function == Function::If) {
            const std::optional<bool> c = Truth(*n.args[0]);
            if (!c)
                return std::nullopt;
            return Value(*n.args[*c ? 1 : 2]);
        }
        std::vector<QVariant> v;
        for (const auto& a : n.args) {
            std::optional<QVariant> x = Value(*a);
            if (!x)
                return std::nullopt;
            v.push_back(std::move(*x));
        }
        switch (n.function) {
        case Function::Str:
            return QVariant(textOf(v[0]));
        case Function::Upper:
            return QVariant(textOf(v[0]).toUpper());
        case Function::Lower:
            return QVariant(textOf(v[0]).toLower());
        case Function::Copy: {
            if (!isNumber(v[1]) || !isNumber(v[2]))
                return Fail(QStringLiteral("COPY chce místo a počet znaků jako čísla"));
            const QString s = textOf(v[0]);
            // Positions count from one and fractions are cut downwards. The limits are checked as
            // doubles, before any conversion, because a large value might not fit into qsizetype.
            const double from = std::floor(numberOf(v[1])), count = std::floor(numberOf(v[2]));
            if (count <= 0 || from > double(s.size()))
                return QVariant(QString());
            // A position below one starts at the first character without shortening the count.
            // COPY('abcdef', 3, 2) has start 2 and gives cd; with a count of 100 the 4 available
            // characters are returned.
            const qsizetype start = from < 1 ? 0 : qsizetype(from) - 1;
            const double available = double(s.size() - start);
            return QVariant(s.mid(start, qsizetype(std::min(count, available))));
        }
        default:
            return std::nullopt;
        }
    }

    ExpressionEnvironment& env_;
    QString* error_;
};

// Clears the aggregate state in the whole subtree; the expression itself stays as parsed.
void reset(Node& n)
{
    n.sum = 0;
    n.count = 0;
    n.extreme = QVariant();
    for (auto& a : n.args)
        reset(*a);
}

} // namespace

// Defined here because destroying the owned tree needs the complete Node type. Moving hands over
// the tree, and the source must not be evaluated afterwards.
ReportExpression::ReportExpression() = default;
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;

// Returns null on failure and fills error if the caller gave one. A returned expression has a
// root, which the other methods dereference without a test.
std::unique_ptr<ReportExpression> ReportExpression::Parse(const QString& text, QString* error)
{
    QString why;
    auto root = Parser(text).Parse(&why);
    if (!root) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("prázdný výraz") : why;
        return nullptr;
    }
    std::unique_ptr<ReportExpression> e(new ReportExpression());
    e->root_ = std::move(root);
    return e;
}

bool ReportExpression::HasAggregates() const
{
    return root_->hasAggregates();
}

// To be called once per row while the environment stands on that row. After false some aggregates
// may already have taken the row, because the walk does not undo anything.
bool ReportExpression::Gather(ExpressionEnvironment& env, QString* error)
{
    return Evaluator(env, error).Gather(*root_);
}

void ReportExpression::Reset()
{
    reset(*root_);
}

// Leaves the aggregate state alone, so it can be called between rows for a running total as well
// as at the end of a group.
std::optional<QVariant> ReportExpression::Evaluate(ExpressionEnvironment& env, QString* error) const
{
    return Evaluator(env, error).Value(*root_);
}

std::optional<QString> ExpressionText(const QVariant& value, const QString& mask)
{
    // A text without a mask is passed through unchanged; everything else, including a text with a
    // mask, is left to the mask formatting, which may give no result.
    if (isText(value) && mask.isEmpty())
        return value.toString();
    return FormatFieldValue(value, mask);
}

} // namespace vx::report

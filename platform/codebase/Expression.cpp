// dBASE expressions: a recursive-descent parser that checks the kinds of every operand, and a
// tree evaluated against the table's current record. Text comparisons run over the length of
// the right operand (dBASE without SET EXACT), on Windows-1250 bytes.

#include "platform/codebase/Expression.h"
#include "platform/codebase/tableinternal.h"
#include "platform/text/Cp1250.h"

#include <QString>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace vx::codebase {

namespace {

// The result of evaluating a node. kind says which member holds it: 'N' number, 'C' text, 'L'
// logical. The other members keep their defaults, so reading the wrong one gives 0, empty text or
// false, not an error.
struct Value {
    char kind = 'L';
    double number = 0;
    std::string text;
    bool logical = false;
};

enum class Op {
    Number,
    Text,
    Logical,
    FieldRef,
    Neg,
    Add,
    Sub,
    Mul,
    Div,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Contains,
    And,
    Or,
    Not,
    Upper,
    Lower,
    RTrim,
    LTrim,
    AllTrim,
    Substr,
    Left,
    Right,
    Len,
    Val,
    Str,
    Abs,
    Int
};

// One step of the parsed tree. kind is fixed while parsing, and eval relies on it and on the
// number and order of args without checking either. field is borrowed from the table's column
// list, so the tree must not be used after those columns are gone.
struct Node {
    Op op = Op::Number;
    char kind = 'N';
    Value literal;
    Field* field = nullptr;
    std::vector<std::unique_ptr<Node>> args;
};

// Changes case by way of Unicode, so accented Windows-1250 letters are converted too. When the
// result has another length, as with the German sharp s becoming SS, the whole text is returned
// unchanged; a case change therefore never alters the length.
std::string recode(const std::string& text, bool upper)
{
    const QString s = vx::text::fromCp1250(QByteArray(text.data(), qsizetype(text.size())));
    const QByteArray b = vx::text::toCp1250(upper ? s.toUpper() : s.toLower());
    return b.size() == qsizetype(text.size()) ? std::string(b.constData(), std::size_t(b.size())) : text;
}

// Not symmetric, so the operand order matters: "ABC" against "AB" gives 0, while "AB" against
// "ABC" compares a blank with 'C' and gives -1. An empty right operand equals anything.
int compareText(const std::string& a, const std::string& b)
{
    // Over the right operand's length; a shorter left operand is padded with blanks.
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Compared as unsigned, so that bytes from 128 up sort after ASCII whether or not char is
        // signed.
        const unsigned char ca = i < a.size() ? (unsigned char)a[i] : ' ';
        const unsigned char cb = (unsigned char)b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// Strips blanks only; tabs and other white space stay. A text of nothing but blanks becomes empty.
std::string trimRight(const std::string& s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.substr(0, n);
}

std::string trimLeft(const std::string& s)
{
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ')
        ++n;
    return s.substr(n);
}

// Declared ahead because the helpers below and eval call each other.
Value eval(const Node& n);

double num(const Node& n)
{
    return eval(n).number;
}

std::string txt(const Node& n)
{
    return eval(n).text;
}

Value makeNumber(double v)
{
    Value r;
    r.kind = 'N';
    r.number = v;
    return r;
}

Value makeText(std::string v)
{
    Value r;
    r.kind = 'C';
    r.text = std::move(v);
    return r;
}

Value makeLogical(bool v)
{
    Value r;
    r.kind = 'L';
    r.logical = v;
    return r;
}

// Reads the column afresh from the current record on each call. The kinds returned here must match
// those that primary() gives to a column reference: date columns, for instance, fall to the
// default case and act as text.
Value fieldValue(Field& f)
{
    switch (f.type) {
    case 'N':
    case 'F':
        return makeNumber(parseNumber(rawValue(f).c_str()));
    case 'L': {
        // T, t, Y and y count as true; any other character, a blank included, is false.
        const char c = rawValue(f)[0];
        return makeLogical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'M':
        return makeText(memoOf(f));
    default:
        return makeText(rawValue(f));
    }
}

// Three-way result: negative, 0 or positive. Looking at the left kind is enough, because
// comparison() has already refused operands of different kinds. Numbers are compared exactly,
// without a tolerance, and false sorts before true.
int compare(const Node& a, const Node& b)
{
    const Value x = eval(a), y = eval(b);
    if (x.kind == 'N')
        return x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
    if (x.kind == 'L')
        return int(x.logical) - int(y.logical);
    return compareText(x.text, y.text);
}

// Walks the tree recursively and computes everything anew, with no cached results, so one tree can
// be evaluated again after the table moves to another record.
Value eval(const Node& n)
{
    const auto& a = n.args;
    switch (n.op) {
    case Op::Number:
    case Op::Text:
    case Op::Logical:
        return n.literal;
    case Op::FieldRef:
        return fieldValue(*n.field);
    case Op::Neg:
        return makeNumber(-num(*a[0]));
    case Op::Add:
        // The same operator adds or joins, depending on the kind chosen by the parser. Joining
        // keeps the left operand's trailing blanks: "AB  " + "C" gives "AB  C".
        return n.kind == 'N' ? makeNumber(num(*a[0]) + num(*a[1])) : makeText(txt(*a[0]) + txt(*a[1]));
    case Op::Sub:
        if (n.kind == 'N')
            return makeNumber(num(*a[0]) - num(*a[1]));
        else {
            // Text minus text: the left operand's trailing blanks move to the end.
            const std::string l = txt(*a[0]);
            const std::string t = trimRight(l);
            // "AB  " - "C" gives "ABC  ": the two blanks cut from the left operand come back at
            // the end, so the length is still the sum of both.
            return makeText(t + txt(*a[1]) + std::string(l.size() - t.size(), ' '));
        }
    case Op::Mul:
        return makeNumber(num(*a[0]) * num(*a[1]));
    case Op::Div: {
        const double d = num(*a[1]);
        // Division by zero yields 0 and sets no error; the numerator is not evaluated then.
        return makeNumber(d == 0 ? 0 : num(*a[0]) / d);
    }
    case Op::Eq:
        return makeLogical(compare(*a[0], *a[1]) == 0);
    case Op::Ne:
        return makeLogical(compare(*a[0], *a[1]) != 0);
    case Op::Lt:
        return makeLogical(compare(*a[0], *a[1]) < 0);
    case Op::Gt:
        return makeLogical(compare(*a[0], *a[1]) > 0);
    case Op::Le:
        return makeLogical(compare(*a[0], *a[1]) <= 0);
    case Op::Ge:
        return makeLogical(compare(*a[0], *a[1]) >= 0);
    case Op::Contains:
        // The operands are swapped on purpose: A $ B asks whether A occurs inside B. An empty A is
        // found in any text.
        return makeLogical(txt(*a[1]).find(txt(*a[0])) != std::string::npos);
    case Op::And:
        // The right operand is not evaluated when the left one already decides the result; .OR.
        // below works the same way.
        return makeLogical(eval(*a[0]).logical && eval(*a[1]).logical);
    case Op::Or:
        return makeLogical(eval(*a[0]).logical || eval(*a[1]).logical);
    case Op::Not:
        return makeLogical(!eval(*a[0]).logical);
    case Op::Upper:
        return makeText(recode(txt(*a[0]), true));
    case Op::Lower:
        return makeText(recode(txt(*a[0]), false));
    case Op::RTrim:
        return makeText(trimRight(txt(*a[0])));
    case Op::LTrim:
        return makeText(trimLeft(txt(*a[0])));
    case Op::AllTrim:
        return makeText(trimLeft(trimRight(txt(*a[0]))));
    // Positions count from 1 and fractions are rounded down. SUBSTR("ABCDE", 2, 3) has 4 bytes
    // left from position 2, takes the smaller of 4 and 3, and returns "BCD". Without a length it
    // runs to the end.
    case Op::Substr: {
        const std::string s = txt(*a[0]);
        const double start = std::floor(num(*a[1]));
        // A start before 1 or past the end gives empty text. The test must precede the conversion
        // to an unsigned position and the substr call, which throws when the position is out of
        // range.
        if (start < 1 || start > double(s.size()))
            return makeText(std::string());
        std::size_t len = s.size() - std::size_t(start - 1);
        if (a.size() > 2) {
            const double l = std::floor(num(*a[2]));
            len = l <= 0 ? 0 : std::min(len, std::size_t(l));
        }
        return makeText(s.substr(std::size_t(start - 1), len));
    }
    case Op::Left:
    case Op::Right: {
        const std::string s = txt(*a[0]);
        const double l = std::floor(num(*a[1]));
        // Held between 0 and the text's size, so the subtraction for RIGHT cannot wrap below zero.
        // A longer request returns the whole text.
        const std::size_t len = l <= 0 ? 0 : std::min(s.size(), std::size_t(l));
        return makeText(n.op == Op::Left ? s.substr(0, len) : s.substr(s.size() - len));
    }
    case Op::Len:
        // Counts bytes, trailing blanks included, so a padded column value has to be trimmed first
        // to get the length of its visible text.
        return makeNumber(double(txt(*a[0]).size()));
    case Op::Val:
        return makeNumber(parseNumber(txt(*a[0]).c_str()));
    case Op::Str: {
        const double v = num(*a[0]);
        int width = a.size() > 1 ? int(num(*a[1])) : 10;
        int decimals = a.size() > 2 ? int(num(*a[2])) : 0;
        // Width is kept within 1 to 64 and decimals within 0 to the width. STR(3.14159, 6, 2)
        // gives "  3.14"; the defaults are width 10 and no decimals.
        width = std::max(1, std::min(width, 64));
        decimals = std::max(0, std::min(decimals, width));
        char buffer[128];
        // The locale is switched for this thread alone, so that snprintf writes a dot as the
        // decimal sign. The previous one must be put back before returning.
        const locale_t previous = uselocale(cLocale());
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
        uselocale(previous);
        std::string s = buffer;
        // The width is a minimum for snprintf, so a longer number comes out whole and is replaced
        // by asterisks: STR(12345, 3) gives "***". A huge value cut off at the buffer's end is
        // still longer than 64 and ends here too.
        if (int(s.size()) > width)
            s.assign(std::size_t(width), '*');
        return makeText(s);
    }
    case Op::Abs:
        return makeNumber(std::fabs(num(*a[0])));
    case Op::Int:
        // Cuts towards zero, so INT(-2.7) is -2, not -3.
        return makeNumber(std::trunc(num(*a[0])));
    }
    return Value{};
}

// Each level of precedence has its method, which calls the next tighter one: orExpr, andExpr,
// notExpr, comparison, additive, multiplicative, unary, primary. A null node means failure and is
// passed straight up; there is no backtracking. Kinds are checked as nodes are built, which is
// what lets eval skip such checks.
class Parser {
public:
    Parser(Table* table, const char* text) : m_table(table), m_p(text) {}

    std::unique_ptr<Node> parse()
    {
        auto n = orExpr();
        space();
        // The whole text must be used up; anything left after a valid expression makes the parse
        // fail.
        return n && *m_p == '\0' ? std::move(n) : nullptr;
    }

private:
    Table* m_table;
    const char* m_p;

    void space()
    {
        while (*m_p == ' ' || *m_p == '\t')
            ++m_p;
    }

    // Matches without regard to case and moves past the word only on success, though leading
    // blanks are skipped either way. No word boundary is required, which suits the dotted words it
    // is used for.
    bool word(const char* w)
    {
        space();
        const std::size_t n = std::strlen(w);
        if (strncasecmp(m_p, w, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool symbol(const char* s)
    {
        space();
        const std::size_t n = std::strlen(s);
        if (std::strncmp(m_p, s, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    static std::unique_ptr<Node> make(Op op, char kind, std::unique_ptr<Node> a,
                                      std::unique_ptr<Node> b = nullptr)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->kind = kind;
        n->args.push_back(std::move(a));
        if (b)
            n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> orExpr()
    {
        auto l = andExpr();
        // Looping here, instead of recursing, groups operators of equal rank from the left; the
        // other binary levels, except comparison, do likewise.
        while (l && word(".OR.")) {
            auto r = andExpr();
            if (!r || l->kind != 'L' || r->kind != 'L')
                return nullptr;
            l = make(Op::Or, 'L', std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto l = notExpr();
        while (l && word(".AND.")) {
            auto r = notExpr();
            if (!r || l->kind != 'L' || r->kind != 'L')
                return nullptr;
            l = make(Op::And, 'L', std::move(l), std::move(r));
        }
        return l;
    }

    // Binds looser than a comparison, so .NOT. A = B negates the result of A = B. Calling itself
    // allows repeated negation.
    std::unique_ptr<Node> notExpr()
    {
        if (word(".NOT.") || symbol("!")) {
            auto a = notExpr();
            if (!a || a->kind != 'L')
                return nullptr;
            return make(Op::Not, 'L', std::move(a));
        }
        return comparison();
    }

    // Takes at most one operator. In A = B = C the second "=" stays unread, and the parse fails
    // unless parentheses group it.
    std::unique_ptr<Node> comparison()
    {
        auto l = additive();
        if (!l)
            return nullptr;
        // Tried in this order, so the two-character operators must come before "<" and ">";
        // otherwise "<=" would match as "<" and leave "=" behind.
        static const struct {
            const char* text;
            Op op;
        } ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"=", Op::Eq},
                   {"#", Op::Ne},  {"<", Op::Lt},  {">", Op::Gt},  {"$", Op::Contains}};
        for (const auto& o : ops)
            if (symbol(o.text)) {
                auto r = additive();
                if (!r || r->kind != l->kind || (o.op == Op::Contains && l->kind != 'C'))
                    return nullptr;
                // Logical values can be tested for equality or inequality, but have no order.
                if (l->kind == 'L' && o.op != Op::Eq && o.op != Op::Ne)
                    return nullptr;
                return make(o.op, 'L', std::move(l), std::move(r));
            }
        return l;
    }

    std::unique_ptr<Node> additive()
    {
        auto l = multiplicative();
        while (l) {
            Op op;
            if (symbol("+"))
                op = Op::Add;
            else if (symbol("-"))
                op = Op::Sub;
            else
                break;
            auto r = multiplicative();
            if (!r || r->kind != l->kind || l->kind == 'L')
                return nullptr;
            // Copied before the call, because l may already have been moved into make's parameter
            // by the time l->kind would be read.
            const char kind = l->kind;
            l = make(op, kind, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> multiplicative()
    {
        auto l = unary();
        while (l) {
            Op op;
            if (symbol("*"))
                op = Op::Mul;
            else if (symbol("/"))
                op = Op::Div;
            else
                break;
            auto r = unary();
            if (!r || l->kind != 'N' || r->kind != 'N')
                return nullptr;
            l = make(op, 'N', std::move(l), std::move(r));
        }
        return l;
    }

    // A minus binds tighter than * and /, so -2 * 3 is (-2) * 3. It may be repeated, since the
    // method calls itself.
    std::unique_ptr<Node> unary()
    {
        if (symbol("-")) {
            auto a = unary();
            if (!a || a->kind != 'N')
                return nullptr;
            return make(Op::Neg, 'N', std::move(a));
        }
        // One leading plus is skipped and leaves no node, whatever kind of operand follows.
        symbol("+");
        return primary();
    }

    std::unique_ptr<Node> literal(Value v)
    {
        auto n = std::make_unique<Node>();
        n->op = v.kind == 'N' ? Op::Number : v.kind == 'C' ? Op::Text : Op::Logical;
        n->kind = v.kind;
        n->literal = std::move(v);
        return n;
    }

    std::unique_ptr<Node> primary()
    {
        space();
        if (symbol("(")) {
            auto n = orExpr();
            return n && symbol(")") ? std::move(n) : nullptr;
        }
        if (word(".T.") || word(".Y."))
            return literal(makeLogical(true));
        if (word(".F.") || word(".N."))
            return literal(makeLogical(false));
        if (*m_p == '"' || *m_p == '\'') {
            const char quote = *m_p++;
            // The text runs to the next quote of the same sort, with no escapes; to include one
            // sort of quote, enclose the text in the other.
            const char* end = std::strchr(m_p, quote);
            if (!end)
                return nullptr;
            std::string s(m_p, std::size_t(end - m_p));
            m_p = end + 1;
            return literal(makeText(std::move(s)));
        }
        // A number starts with a digit, or with a dot and a digit. Signs are left to unary().
        if (std::isdigit((unsigned char)*m_p) || (*m_p == '.' && std::isdigit((unsigned char)m_p[1]))) {
            char* end = nullptr;
            const double v = parseNumber(m_p, &end);
            m_p = end;
            return literal(makeNumber(v));
        }
        if (!std::isalpha((unsigned char)*m_p) && *m_p != '_')
            return nullptr;
        const char* start = m_p;
        while (std::isalnum((unsigned char)*m_p) || *m_p == '_')
            ++m_p;
        const std::string name(start, std::size_t(m_p - start));
        // A name followed by a parenthesis, even after blanks, is a function; without one it is
        // looked up as a column. A column called LEFT can therefore still be used.
        if (symbol("("))
            return function(name);
        for (const auto& f : m_table->fields)
            if (strcasecmp(f->name.c_str(), name.c_str()) == 0) {
                auto n = std::make_unique<Node>();
                n->op = Op::FieldRef;
                n->field = f.get();
                // Must agree with fieldValue(): N and F are numbers, L is logical, and other
                // types, memo and date among them, are text.
                n->kind = f->type == 'N' || f->type == 'F' ? 'N' : f->type == 'L' ? 'L' : 'C';
                return n;
            }
        return nullptr;
    }

    std::unique_ptr<Node> function(const std::string& name)
    {
        static const struct {
            const char* name;
            Op op;
            char result;
            const char* args; // kinds of the arguments; lower case: optional
        } functions[] = {{"UPPER", Op::Upper, 'C', "C"},     {"LOWER", Op::Lower, 'C', "C"},
                         {"TRIM", Op::RTrim, 'C', "C"},      {"RTRIM", Op::RTrim, 'C', "C"},
                         {"LTRIM", Op::LTrim, 'C', "C"},     {"ALLTRIM", Op::AllTrim, 'C', "C"},
                         {"SUBSTR", Op::Substr, 'C', "CNn"}, {"LEFT", Op::Left, 'C', "CN"},
                         {"RIGHT", Op::Right, 'C', "CN"},    {"LEN", Op::Len, 'N', "C"},
                         {"VAL", Op::Val, 'N', "C"},         {"STR", Op::Str, 'C', "Nnn"},
                         {"ABS", Op::Abs, 'N', "N"},         {"INT", Op::Int, 'N', "N"}};
        // The args string drives the checks: "CNn" for SUBSTR means a text, a number and an
        // optional number, so it takes two or three arguments.
        for (const auto& f : functions) {
            if (strcasecmp(f.name, name.c_str()) != 0)
                continue;
            auto n = std::make_unique<Node>();
            n->op = f.op;
            n->kind = f.result;
            const std::size_t most = std::strlen(f.args);
            if (!symbol(")")) {
                do {
                    auto a = orExpr();
                    // The count is tested before args is indexed, so a surplus argument is refused
                    // without reading past the string.
                    if (!a || n->args.size() >= most || std::toupper(f.args[n->args.size()]) != a->kind)
                        return nullptr;
                    n->args.push_back(std::move(a));
                } while (symbol(","));
                if (!symbol(")"))
                    return nullptr;
            }
            // An upper-case letter left over is a required argument that was not given: LEFT("AB")
            // stops at 'N' and fails, while STR(5) has only lower-case letters left and passes.
            for (std::size_t i = n->args.size(); i < most; ++i)
                if (std::isupper((unsigned char)f.args[i]))
                    return nullptr;
            return n;
        }
        return nullptr;
    }
};

} // namespace

// Completes the type that callers know only as a pointer. root is set before parseExpression hands
// the object out, so the functions below test the handle but not the root.
struct Expression {
    std::unique_ptr<Node> root;
};

// The caller owns the result and releases it with freeExpression. The text is not needed
// afterwards, as literals are copied into the tree, but the table is. A null argument sets e4info,
// a text that fails to parse e4expression.
Expression* parseExpression(Table* table, const char* text, void*)
{
    if (!table || !text) {
        setError(table ? table->engine : nullptr, e4info);
        return nullptr;
    }
    auto root = Parser(table, text).parse();
    if (!root) {
        setError(table->engine, e4expression);
        return nullptr;
    }
    auto e = new Expression;
    e->root = std::move(root);
    return e;
}

// Evaluates against whichever record is current at the call. A null handle and an expression of
// another kind both give -1, so callers must not treat every non-zero result as true.
int expressionTrue(Expression* expression)
{
    if (!expression || expression->root->kind != 'L')
        return -1;
    return eval(*expression->root).logical ? 1 : 0;
}

void freeExpression(Expression* expression)
{
    delete expression;
}

// Known from parsing, so no record is read; a null handle gives the zero character.
char expressionKind(Expression* expression)
{
    return expression ? expression->root->kind : '\0';
}

// An expression of another kind gives 0 without an error, so a caller that must tell this from a
// real 0 should ask expressionKind first. expressionText returns empty text in the same way.
double expressionNumber(Expression* expression)
{
    return expression ? eval(*expression->root).number : 0.0;
}

std::string expressionText(Expression* expression)
{
    return expression ? eval(*expression->root).text : std::string();
}

} // namespace vx::codebase

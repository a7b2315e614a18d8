/*
 * Compiles a filter text into a tree of comparisons and tests rows against it. compile tries
 * keyComparison for the plain name=number form and otherwise runs tokenize and Parser, which turn
 * field names into indexes and literals into the field's kind once, so testing a row needs no
 * parsing. evalBy walks the tree for all forms of matches, which differ in where a field's value
 * comes from. The key tests read from the tree the whole-number equalities a row must meet.
 * Indexes are positions in the field list given to compile, so rows must keep that order.
 */
#include "platform/ado/AdoFilter.h"

#include "platform/ado/Error.h"
#include "platform/ado/RowLayout.h"
#include "platform/text/CzechText.h"

#include <cmath>

namespace vx::ado {

namespace {

enum class Tok {
    End,
    Name,
    Number,
    Text,
    Date,
    LParen,
    RParen,
    Op,
    And,
    Or,
    Not,
    Like,
    Is,
    Null,
    True,
    False
};

// The text is already unescaped and stripped of its quotes, brackets or hash signs; pos is the
// zero-based place of the first character, used in error messages.
struct Token {
    Tok kind = Tok::End;
    QString text;
    qsizetype pos = 0;
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, IsNotNull };

// Parentheses inside each other, at most.
constexpr int MaxNesting = 256;

// A filter as a message shows it: a long one cut short.
QString shown(const QString& filter)
{
    constexpr qsizetype Shown = 200;
    return filter.size() <= Shown ? filter : filter.left(Shown) + QStringLiteral("…");
}

[[noreturn]] void syntaxError(const QString& filter, qsizetype pos)
{
    // Positions are counted from zero inside and from one in the message.
    throw Error(QStringLiteral("Chybný filtr \u201E%1\u201C (pozice %2).").arg(shown(filter)).arg(pos + 1));
}

bool isNameChar(QChar c)
{
    // The dot belongs to a name, so "T1.ID" is a single name and not three tokens.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Splits the filter from left to right and closes the list with an End token, on which the parser
// relies to stop. The order of the branches matters: a word that begins with a digit is taken as a
// number before names are tried.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('(')) {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == QLatin1Char('\'')) {
            t.kind = Tok::Text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one: 'd''A' gives the text d'A. A single quote
                    // ends the text, and a text still open at the end of the filter is an error at
                    // its opening quote.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += s[i++];
            }
            if (!closed)
                syntaxError(s, t.pos);
        } else if (c == QLatin1Char('#')) {
            t.kind = Tok::Date;
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                syntaxError(s, t.pos);
            t.text = s.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            // A name in brackets; "]]" inside stands for one "]".
            t.kind = Tok::Name;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(s, t.pos);
                if (s[i] == QLatin1Char(']')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char(']')) {
                        t.text += s[i];
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            t.kind = Tok::Op;
            t.text = c;
            ++i;
            // Takes a second character for "<=", ">=", "!=" and "<>". It also lets "==" through as
            // one token, which parseComparison then rejects.
            if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) {
                t.text += s[i];
                ++i;
            }
            if (t.text == QLatin1String("!"))
                syntaxError(s, t.pos);
        } else if (c.isDigit() ||
                   ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && i + 1 < n &&
                    (s[i + 1].isDigit() || s[i + 1] == QLatin1Char('.')))) {
            t.kind = Tok::Number;
            t.text += c;
            ++i;
            // A sign is taken only right after an exponent letter, so "1e-5" is one number while
            // "1-5" splits into "1" and "-5". The form is not checked here: "1.2.3" becomes one
            // token and fails later, when a numeric field converts it.
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.') || s[i] == QLatin1Char('e') ||
                             s[i] == QLatin1Char('E') ||
                             ((s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')) &&
                              (s[i - 1] == QLatin1Char('e') || s[i - 1] == QLatin1Char('E'))))) {
                t.text += s[i++];
            }
        } else if (isNameChar(c)) {
            while (i < n && isNameChar(s[i]))
                t.text += s[i++];
            // Keywords are recognised in any letter case and only among bare words. A field named
            // like a keyword can still be reached in brackets, as in [Null].
            const QString u = t.text.toUpper();
            if (u == QLatin1String("AND"))
                t.kind = Tok::And;
            else if (u == QLatin1String("OR"))
                t.kind = Tok::Or;
            else if (u == QLatin1String("NOT"))
                t.kind = Tok::Not;
            else if (u == QLatin1String("LIKE"))
                t.kind = Tok::Like;
            else if (u == QLatin1String("IS"))
                t.kind = Tok::Is;
            else if (u == QLatin1String("NULL"))
                t.kind = Tok::Null;
            else if (u == QLatin1String("TRUE"))
                t.kind = Tok::True;
            else if (u == QLatin1String("FALSE"))
                t.kind = Tok::False;
            else
                t.kind = Tok::Name;
        } else {
            syntaxError(s, i);
        }
        out.push_back(std::move(t));
    }
    Token end;
    // Places the end token just past the text, so an error about a filter that breaks off points
    // behind its last character.
    end.pos = n;
    out.push_back(end);
    return out;
}

// m/d/yyyy [h:mm[:ss]] or an ISO or Czech date-time.
QDateTime parseFilterDate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Two slashes mark the month-first form, so 3/4/2024 is the fourth of March. Other spellings
    // go to parseDateTimeText. An invalid result is the sign of failure, which setLiteral reports
    // as a mismatch.
    if (!parts.isEmpty() && parts[0].count(QLatin1Char('/')) == 2) {
        const QStringList mdy = parts[0].split(QLatin1Char('/'));
        bool ok1 = false, ok2 = false, ok3 = false;
        const int m = mdy[0].toInt(&ok1);
        const int d = mdy[1].toInt(&ok2);
        int y = mdy[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return {};
        // Years of one or two digits fall between 1930 and 2029: 29 gives 2029 and 30 gives 1930.
        if (mdy[2].size() <= 2)
            y += y < 30 ? 2000 : 1900;
        const QDate date(y, m, d);
        if (!date.isValid())
            return {};
        // A date without a time means midnight.
        QTime time(0, 0);
        if (parts.size() >= 2) {
            const QStringList hms = parts[1].split(QLatin1Char(':'));
            if (hms.size() < 2 || hms.size() > 3)
                return {};
            int h = hms[0].toInt(&ok1);
            const int mi = hms[1].toInt(&ok2);
            const int sec = hms.size() == 3 ? hms[2].toInt(&ok3) : 0;
            // The seconds' flag counts only when seconds were given; otherwise ok3 still holds the
            // result for the year.
            if (!ok1 || !ok2 || (hms.size() == 3 && !ok3))
                return {};
            if (parts.size() == 3) {
                // Turns the twelve-hour clock into hours of the day: 2:30 PM becomes 14:30, 12:15
                // AM becomes 0:15 and 12:15 PM stays. A third part other than AM or PM makes the
                // date invalid.
                const QString ampm = parts[2].toUpper();
                if (ampm == QLatin1String("PM") && h < 12)
                    h += 12;
                else if (ampm == QLatin1String("AM") && h == 12)
                    h = 0;
                else if (ampm != QLatin1String("AM") && ampm != QLatin1String("PM"))
                    return {};
            } else if (parts.size() > 3) {
                return {};
            }
            time = QTime(h, mi, sec);
            if (!time.isValid())
                return {};
        }
        return QDateTime(date, time);
    }
    return parseDateTimeText(text);
}

// Matches a text against a LIKE pattern, both already case-folded; * and % match any run.
bool likeMatch(QStringView text, QStringView pattern)
{
    // Walks both texts with one point of return: starP is the last wildcard seen and starT the
    // place where the text after its run is tried. Earlier wildcards need no second try, because
    // the last one can absorb whatever they could. No recursion is needed, however many wildcards
    // the pattern has.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('*') || pattern[p] == QLatin1Char('%'))) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // On a mismatch the last wildcard takes one more character and the rest is tried
            // again. For "abcbd" and "a*bd" the first "b" leads to a failure at "c", the run grows
            // to "bc", and "bd" then matches at the end.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern may be wildcards only; "ab" matches
    // "ab*" but not "ab*c".
    while (p < pattern.size() && (pattern[p] == QLatin1Char('*') || pattern[p] == QLatin1Char('%')))
        ++p;
    return p == pattern.size();
}

} // namespace

// One node of the compiled filter. The parser fills either operands or the comparison fields,
// according to kind, and the valueKind then tells which of the literal fields counts.
struct AdoFilter::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    // And, Or: a whole chain, however long; Not: its one operand.
    std::vector<std::unique_ptr<Node>> operands;
    // comparison
    int field = -1;
    ValueKind valueKind = ValueKind::Text;
    Op op = Op::Eq;
    // When set, intValue was not filled and doubleValue holds the literal.
    bool literalIsNumber = false; // integer field compared with a fractional number
    qint64 intValue = 0;
    double doubleValue = 0;
    Currency currencyValue;
    QDateTime dateValue;
    bool boolValue = false;
    QString textValue; // case-folded for texts

    // The whole filter with each comparison made by leaf(node).
    template <typename Leaf> bool evalBy(const Leaf& leaf) const;
    // A comparison on a value as held (NULL as an invalid QVariant), and on a row's slot.
    bool test(const QVariant& v) const;
    bool testSlot(const RowLayout& layout, const std::byte* row) const;
    bool testWhole(qint64 v) const;
    bool testText(const QString& text) const;
};

namespace {

// Built on == and < alone, so the type compared needs no other operators. The operators that are
// not comparisons of two values give false.
template <typename T> bool compareBy(Op op, const T& a, const T& b)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return !(a == b);
    case Op::Lt:
        return a < b;
    case Op::Gt:
        return b < a;
    case Op::Le:
        return !(b < a);
    case Op::Ge:
        return !(a < b);
    default:
        return false;
    }
}

// The counterpart of compareBy for texts, whose comparison yields a negative, zero or positive
// order.
bool compareOrder(Op op, int order)
{
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Lt:
        return order < 0;
    case Op::Gt:
        return order > 0;
    case Op::Le:
        return order <= 0;
    case Op::Ge:
        return order >= 0;
    default:
        return false;
    }
}

} // namespace

template <typename Leaf> bool AdoFilter::Node::evalBy(const Leaf& leaf) const
{
    switch (kind) {
    case Kind::And:
        // Stops at the first operand that fails, as the OR below stops at the first that passes;
        // the operands are tried in the order written.
        for (const auto& operand : operands)
            if (!operand->evalBy(leaf))
                return false;
        return true;
    case Kind::Or:
        for (const auto& operand : operands)
            if (operand->evalBy(leaf))
                return true;
        return false;
    case Kind::Not:
        // There are two outcomes, not three: a comparison with NULL is false and its negation
        // true. So a row with A NULL passes NOT A = 5, but not A <> 5.
        return !operands.front()->evalBy(leaf);
    case Kind::Compare:
        break;
    }
    return leaf(*this);
}

bool AdoFilter::Node::testWhole(qint64 v) const
{
    // With a fractional literal both sides are compared as doubles: for "> 2.5" the value 3 passes
    // and 2 does not, and "= 2.5" matches no whole number. Otherwise the comparison stays in
    // 64-bit integers, which keeps large keys exact.
    if (literalIsNumber)
        return compareBy(op, static_cast<double>(v), doubleValue);
    return compareBy(op, v, intValue);
}

bool AdoFilter::Node::testText(const QString& text) const
{
    // The pattern was folded when the filter was compiled, so only the row's text is folded here.
    // likeMatch takes views, and the folded copy lives until the call returns.
    if (op == Op::Like)
        return likeMatch(text.toCaseFolded(), textValue);
    // Equality uses compareNoCase and the order operators use czechCompare, so a change to one
    // does not carry over to the other.
    if (op == Op::Eq || op == Op::Ne)
        return compareOrder(op, vx::text::compareNoCase(text, textValue));
    return compareOrder(op, vx::text::czechCompare(text, textValue));
}

bool AdoFilter::Node::test(const QVariant& v) const
{
    // An invalid value and a null one both count as NULL. IS NULL and IS NOT NULL must be answered
    // first, because after them a NULL fails whatever the operator, "<>" included.
    const bool null = !v.isValid() || v.isNull();
    if (op == Op::IsNull)
        return null;
    if (op == Op::IsNotNull)
        return !null;
    if (null)
        return false;
    switch (valueKind) {
    case ValueKind::Integer:
    case ValueKind::LargeInt:
        return testWhole(v.toLongLong());
    case ValueKind::Double:
        return compareBy(op, v.toDouble(), doubleValue);
    case ValueKind::Currency:
        return compareBy(op, v.value<Currency>().scaled, currencyValue.scaled);
    case ValueKind::DateTime:
        return compareBy(op, v.toDateTime(), dateValue);
    case ValueKind::Boolean:
        // Compared as 0 and 1, which puts false before true for the order operators.
        return compareBy(op, v.toBool() ? 1 : 0, boolValue ? 1 : 0);
    case ValueKind::Text:
    case ValueKind::Bytes:
    case ValueKind::Other:
        return testText(v.toString());
    }
    return false;
}

// The same comparison read straight from the slot where it holds the kind compared; other
// slots give their value.
bool AdoFilter::Node::testSlot(const RowLayout& layout, const std::byte* row) const
{
    // The order of the NULL checks mirrors test. Both functions must give the same answer for a
    // row, so a change to a comparison belongs in both unless it lies in testWhole or testText.
    const bool null = layout.isNull(row, field);
    if (op == Op::IsNull)
        return null;
    if (op == Op::IsNotNull)
        return !null;
    if (null)
        return false;
    const ValueKind held = layout.kind(field);
    if (held == ValueKind::Text && (valueKind == ValueKind::Text || op == Op::Like))
        return testText(layout.slot<QString>(row, field));
    // LIKE on a field that is not text comes here: its valueKind was set to Text while the slot
    // holds, say, an integer. The slot type must match the one read, so the value goes through
    // QVariant instead.
    if (held != valueKind)
        return test(layout.value(row, field));
    switch (held) {
    case ValueKind::Integer:
        return testWhole(layout.slot<int>(row, field));
    case ValueKind::LargeInt:
        return testWhole(layout.slot<qlonglong>(row, field));
    case ValueKind::Double:
        return compareBy(op, layout.slot<double>(row, field), doubleValue);
    case ValueKind::Currency:
        return compareBy(op, layout.slot<Currency>(row, field).scaled, currencyValue.scaled);
    case ValueKind::DateTime:
        return compareBy(op, layout.slot<QDateTime>(row, field), dateValue);
    case ValueKind::Boolean:
        return compareBy(op, layout.slot<bool>(row, field) ? 1 : 0, boolValue ? 1 : 0);
    default:
        return test(layout.value(row, field));
    }
}

namespace {

// Recursive descent over the token list: parseOr calls parseAnd, that calls parseUnary, and a
// parenthesis leads back to parseOr. So AND binds tighter than OR, and NOT tighter than both. The
// first error throws, and the parser is not used again after it. It keeps references to the filter
// text and the fields, which must outlive it.
class Parser {
public:
    Parser(const QString& text, const std::vector<Field>& fields)
        : text_(text), fields_(fields), tokens_(tokenize(text))
    {
    }

    std::unique_ptr<AdoFilter::Node> parse()
    {
        auto node = parseOr();
        // Rejects what is left after a complete filter, such as the second comparison in "A=1 B=2"
        // or a stray closing parenthesis.
        if (peek().kind != Tok::End)
            syntaxError(text_, peek().pos);
        return node;
    }

private:
    using Node = AdoFilter::Node;

    const Token& peek() const { return tokens_[pos_]; }
    // Does not step past the End token, so peek stays valid however often a broken filter makes
    // the parser take.
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    // A chain of operands joined by one operator is one node, so that a long chain neither
    // parses nor evaluates nor frees by deep recursion.
    template <typename Next> std::unique_ptr<Node> parseChain(Tok joiner, Node::Kind kind, Next next)
    {
        // A single operand is returned as it is, without a node around it. That is why keyTest
        // recognises "(ID=5)" as well as "ID=5".
        auto first = (this->*next)();
        if (peek().kind != joiner)
            return first;
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->operands.push_back(std::move(first));
        while (peek().kind == joiner) {
            take();
            n->operands.push_back((this->*next)());
        }
        return n;
    }

    // "A=1 OR B=2 AND C=3" becomes an Or of A=1 and an And of the other two.
    std::unique_ptr<Node> parseOr() { return parseChain(Tok::Or, Node::Kind::Or, &Parser::parseAnd); }

    std::unique_ptr<Node> parseAnd() { return parseChain(Tok::And, Node::Kind::And, &Parser::parseUnary); }

    std::unique_ptr<Node> parseUnary()
    {
        // NOT NOT x is x: a run of them is read in a loop.
        bool negate = false;
        while (peek().kind == Tok::Not) {
            take();
            negate = !negate;
        }
        std::unique_ptr<Node> inner;
        // The negation read above covers only this parenthesis or comparison: "NOT A=1 AND B=2"
        // negates A=1 alone.
        if (peek().kind == Tok::LParen) {
            const qsizetype at = take().pos;
            // Each open parenthesis adds a round of recursive calls here and later in evalBy, so
            // the limit bounds the stack for both. The 257th one open at the same time is refused,
            // while parentheses side by side do not add up.
            if (++nesting_ > MaxNesting)
                throw Error(QStringLiteral("Filtr \u201E%1\u201C má víc než %2 závorek v sobě (pozice %3).")
                                .arg(shown(text_))
                                .arg(MaxNesting)
                                .arg(at + 1));
            inner = parseOr();
            if (peek().kind != Tok::RParen)
                syntaxError(text_, peek().pos);
            take();
            --nesting_;
        } else {
            inner = parseComparison();
        }
        if (!negate)
            return inner;
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Not;
        n->operands.push_back(std::move(inner));
        return n;
    }

    int fieldIndex(const Token& name) const
    {
        // Letter case is ignored, and of fields with the same name the first one wins.
        // keyComparison follows the same rule, so both ways of compiling pick the same field.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.compare(name.text, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        throw Error(QStringLiteral("Filtr \u201E%1\u201C: pole \u201E%2\u201C v záznamu není.")
                        .arg(shown(text_), name.text));
    }

    [[noreturn]] void mismatch(const Token& value) const
    {
        throw Error(QStringLiteral("Filtr \u201E%1\u201C: hodnota \u201E%2\u201C neodpovídá typu pole.")
                        .arg(shown(text_), value.text));
    }

    std::unique_ptr<Node> parseComparison()
    {
        const Token name = take();
        if (name.kind != Tok::Name)
            syntaxError(text_, name.pos);
        auto n = std::make_unique<Node>();
        n->field = fieldIndex(name);
        // The field's type, not the spelling of the literal, decides how the two sides are
        // compared.
        n->valueKind = valueKindOf(fields_[static_cast<size_t>(n->field)].type);
        const Token opTok = take();
        if (opTok.kind == Tok::Is) {
            bool negate = false;
            if (peek().kind == Tok::Not) {
                take();
                negate = true;
            }
            if (take().kind != Tok::Null)
                syntaxError(text_, tokens_[pos_ - 1].pos);
            n->op = negate ? Op::IsNotNull : Op::IsNull;
            return n;
        }
        if (opTok.kind == Tok::Like) {
            n->op = Op::Like;
        } else if (opTok.kind == Tok::Op) {
            const QString& o = opTok.text;
            if (o == QLatin1String("="))
                n->op = Op::Eq;
            else if (o == QLatin1String("<>") || o == QLatin1String("!="))
                n->op = Op::Ne;
            else if (o == QLatin1String("<"))
                n->op = Op::Lt;
            else if (o == QLatin1String(">"))
                n->op = Op::Gt;
            else if (o == QLatin1String("<="))
                n->op = Op::Le;
            else if (o == QLatin1String(">="))
                n->op = Op::Ge;
            else
                syntaxError(text_, opTok.pos);
        } else {
            syntaxError(text_, opTok.pos);
        }
        const Token value = take();
        if (value.kind == Tok::Null) {
            // "= NULL" and "<> NULL" are read as IS NULL and IS NOT NULL; left as comparisons they
            // could not match, since a NULL fails them. Another operator before NULL, LIKE
            // included, is a syntax error.
            if (n->op == Op::Eq)
                n->op = Op::IsNull;
            else if (n->op == Op::Ne)
                n->op = Op::IsNotNull;
            else
                syntaxError(text_, value.pos);
            return n;
        }
        if (n->op == Op::Like) {
            // The pattern may stand without quotes when it is a plain word or number, but one with
            // wildcards needs them, as tokenize knows no bare asterisk or percent sign.
            if (value.kind != Tok::Text && value.kind != Tok::Number && value.kind != Tok::Name)
                syntaxError(text_, value.pos);
            n->valueKind = ValueKind::Text; // any field compared by its text
            n->textValue = value.text.toCaseFolded();
            return n;
        }
        setLiteral(*n, value);
        return n;
    }

    void setLiteral(Node& n, const Token& value) const
    {
        const bool scalar = value.kind == Tok::Number || value.kind == Tok::Text || value.kind == Tok::Date ||
                            value.kind == Tok::True || value.kind == Tok::False || value.kind == Tok::Name;
        // Stops an operator, a parenthesis, a keyword or the end of the filter where a value is
        // expected.
        if (!scalar)
            syntaxError(text_, value.pos);
        const QVariant literal = value.kind == Tok::True    ? QVariant(true)
                                 : value.kind == Tok::False ? QVariant(false)
                                                            : QVariant(value.text);
        switch (n.valueKind) {
        case ValueKind::Integer:
        case ValueKind::LargeInt:
        case ValueKind::Double:
        case ValueKind::Currency: {
            // Numeric fields take numbers, quoted texts and the two truth words, but not dates or
            // bare words.
            if (value.kind == Tok::Date || value.kind == Tok::Name)
                mismatch(value);
            double d = 0;
            if (value.kind == Tok::True || value.kind == Tok::False) {
                // TRUE counts as -1 against a numeric field, so "Flag = TRUE" does not match a
                // stored 1. A Boolean field takes the other branch below and has no such
                // difference.
                d = value.kind == Tok::True ? -1 : 0;
            } else {
                bool ok = false;
                QString t = value.text.trimmed();
                // Allows the decimal comma in a quoted text, so '12,5' is read as 12.5.
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                d = t.toDouble(&ok);
                // The conversion also accepts spellings such as "inf" and "nan", which would make
                // comparisons meaningless.
                if (!ok || !std::isfinite(d))
                    mismatch(value);
            }
            n.doubleValue = d;
            if (n.valueKind == ValueKind::Currency) {
                // The amount is read from the literal's text where there is one, so it does not
                // pass through the double above; TRUE and FALSE have only d. No result means the
                // literal cannot be held as an amount.
                const std::optional<Currency> c = value.kind == Tok::Number || value.kind == Tok::Text
                                                      ? Currency::fromText(value.text)
                                                      : Currency::fromDoubleInRange(d);
                if (!c)
                    mismatch(value);
                n.currencyValue = *c;
            } else if (n.valueKind != ValueKind::Double) {
                // The bound keeps the cast within a 64-bit integer, whose largest value is about
                // 9.22e18. So "5.0" is stored as the whole number 5, while 2.5 or 1e19 is compared
                // as a double.
                if (std::trunc(d) == d && std::fabs(d) < 9e18)
                    n.intValue = static_cast<qint64>(d);
                else
                    n.literalIsNumber = true;
            }
            break;
        }
        case ValueKind::DateTime: {
            QDateTime dt;
            // Other kinds of literal leave dt invalid and so end in the same mismatch as a text
            // that is not a date.
            if (value.kind == Tok::Date || value.kind == Tok::Text)
                dt = parseFilterDate(value.text);
            if (!dt.isValid())
                mismatch(value);
            n.dateValue = dt;
            break;
        }
        case ValueKind::Boolean:
            if (value.kind == Tok::True || value.kind == Tok::False) {
                n.boolValue = value.kind == Tok::True;
            } else {
                try {
                    // The conversion's own error is replaced by one that names the filter and the
                    // value.
                    n.boolValue = convertToFieldType(FieldType::Boolean, literal).toBool();
                } catch (const Error&) {
                    mismatch(value);
                }
            }
            break;
        case ValueKind::Text:
        case ValueKind::Bytes:
        case ValueKind::Other:
            // The text is kept as written, so a number compared with a text field keeps its
            // leading zeros: 007 is compared as "007". A bare word is accepted as a text too.
            if (value.kind == Tok::True || value.kind == Tok::False)
                n.textValue = value.kind == Tok::True ? QStringLiteral("True") : QStringLiteral("False");
            else
                n.textValue = value.text;
            break;
        }
    }

    const QString& text_;
    const std::vector<Field>& fields_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    // Parentheses open at this moment, not their total in the filter.
    int nesting_ = 0;
};

} // namespace

// Defined here, where Node is complete, because destroying the tree needs the body of Node.
AdoFilter::AdoFilter() = default;
AdoFilter::~AdoFilter() = default;
AdoFilter::AdoFilter(AdoFilter&&) noexcept = default;
AdoFilter& AdoFilter::operator=(AdoFilter&&) noexcept = default;

namespace {

// "name=whole number" with blanks around, the filter of nearly every row lookup, on a field of
// whole numbers: the comparison the parser would make, or null to leave the text to the parser.
std::unique_ptr<AdoFilter::Node> keyComparison(const QString& text, const std::vector<Field>& fields)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Gives 0 past the end, so the scans below stop there without checking the length themselves.
    const auto at = [&](qsizetype j) { return j < n ? text.at(j).unicode() : char16_t(0); };
    const auto blanks = [&] {
        while (at(i) == u' ')
            ++i;
    };
    const auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    blanks();
    const qsizetype nameStart = i;
    if (!letter(at(i)))
        return nullptr;
    while (letter(at(i)) || digit(at(i)))
        ++i;
    const QStringView name = QStringView(text).mid(nameStart, i - nameStart);
    // A bare keyword is not a field name in the parser, which must be the one to reject it.
    for (const char* keyword : {"AND", "OR", "NOT", "LIKE", "IS", "NULL", "TRUE", "FALSE"})
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return nullptr;
    blanks();
    if (at(i) != u'=')
        return nullptr;
    ++i;
    blanks();
    const bool negative = at(i) == u'-';
    if (negative)
        ++i;
    const qsizetype digits = i;
    qint64 value = 0;
    // Fifteen digits at most: such a number cannot overflow the 64-bit value and is exact as a
    // double. "ID = -42" gives 42 here, and the sign is applied when the node is filled.
    while (digit(at(i)) && i - digits < 15)
        value = value * 10 + (at(i++) - u'0');
    // Without a digit, or with a sixteenth one, the text goes to the parser.
    if (i == digits || digit(at(i)))
        return nullptr;
    blanks();
    // Leaves the rest to the parser, such as "ID=12.5", which stops at the dot, or "ID=1 AND B=2".
    if (i != n)
        return nullptr;
    int field = -1;
    for (size_t f = 0; f < fields.size() && field < 0; ++f)
        if (fields[f].name.compare(name, Qt::CaseInsensitive) == 0)
            field = static_cast<int>(f);
    // An unknown field also returns null, so the parser finds it again and throws the error with
    // its message.
    if (field < 0)
        return nullptr;
    const ValueKind kind = valueKindOf(fields[static_cast<size_t>(field)].type);
    if (kind != ValueKind::Integer && kind != ValueKind::LargeInt)
        return nullptr;
    auto node = std::make_unique<AdoFilter::Node>();
    node->field = field;
    node->valueKind = kind;
    node->op = Op::Eq;
    node->intValue = negative ? -value : value;
    // Filled as setLiteral would fill it, to keep the node equal to a parsed one.
    node->doubleValue = double(node->intValue);
    return node;
}

} // namespace

AdoFilter AdoFilter::compile(const QString& text, const std::vector<Field>& fields)
{
    AdoFilter f;
    if (text.trimmed().isEmpty())
        return f;
    // Must accept only texts for which the parser would build the same node, as its result is used
    // without parsing.
    if ((f.root_ = keyComparison(text, fields)))
        return f;
    Parser parser(text, fields);
    f.root_ = parser.parse();
    return f;
}

bool AdoFilter::passesAll() const
{
    // No tree means a blank filter, which every matches function lets through.
    return !root_;
}

bool AdoFilter::matches(const std::vector<QVariant>& values) const
{
    struct Values : RowValues {
        explicit Values(const std::vector<QVariant>& values) : values(values) {}
        // The index is not checked: the row must have a value for each field the filter was
        // compiled with. The wrapper refers to the caller's vector and lives for this one call.
        QVariant value(int field) const override { return values[static_cast<size_t>(field)]; }
        const std::vector<QVariant>& values;
    };
    return matches(Values(values));
}

bool AdoFilter::matches(const RowValues& row) const
{
    return !root_ || root_->evalBy([&](const Node& n) { return n.test(row.value(n.field)); });
}

bool AdoFilter::matches(const RowLayout& layout, const std::byte* row) const
{
    // Reads the row's slots directly, so a comparison whose kind matches the slot builds no
    // QVariant. The layout must describe the same fields, in the same order, as the list given to
    // compile.
    return !root_ || root_->evalBy([&](const Node& n) { return n.testSlot(layout, row); });
}

namespace {

bool isKeyComparison(const AdoFilter::Node& n)
{
    // A fractional literal is excluded because its intValue stays 0, and "ID=2.5" would pass for a
    // search for key 0.
    return n.kind == AdoFilter::Node::Kind::Compare && n.op == Op::Eq && !n.literalIsNumber &&
           (n.valueKind == ValueKind::Integer || n.valueKind == ValueKind::LargeInt);
}

// The key comparisons that the node cannot pass without, in their order: itself, or those
// within its AND.
void requiredKeys(const AdoFilter::Node& n, std::vector<AdoFilter::KeyTest>& out)
{
    // OR and NOT are not entered, since a row can pass them without meeting the comparisons
    // inside. "A=1 AND (B=2 AND C=3) AND (D=4 OR E=5)" gives A, B and C.
    if (isKeyComparison(n))
        out.push_back({n.field, n.intValue});
    else if (n.kind == AdoFilter::Node::Kind::And)
        for (const auto& operand : n.operands)
            requiredKeys(*operand, out);
}

} // namespace

std::optional<AdoFilter::KeyTest> AdoFilter::keyTest() const
{
    // Has a value only when the whole filter is one key comparison, so the key alone decides
    // whether a row passes.
    if (!root_ || !isKeyComparison(*root_))
        return std::nullopt;
    return KeyTest{root_->field, root_->intValue};
}

std::optional<AdoFilter::KeyTest> AdoFilter::requiredKeyTest() const
{
    // The first key in the order of the filter. Rows found by it may still fail the other
    // conditions and have to go through matches.
    const std::vector<KeyTest> keys = requiredKeyTests();
    if (keys.empty())
        return std::nullopt;
    return keys.front();
}

std::vector<AdoFilter::KeyTest> AdoFilter::requiredKeyTests() const
{
    // An empty result does not mean that all rows pass; it says that no whole-number equality is
    // certain to be required.
    std::vector<KeyTest> keys;
    if (root_)
        requiredKeys(*root_, keys);
    return keys;
}

} // namespace vx::ado

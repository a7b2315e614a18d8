/*
 * Splits SQL into tokens the way SQLite and PostgreSQL read it, and uses the tokens to decide
 * whether a Jet text from outside may become part of a statement. The Lexer yields the tokens,
 * shapeProblem checks that they form one closed expression, and outsideTokensProblem checks
 * characters, called functions and catalog names. The public checks apply these first to the Jet
 * tokens, then to the translation for each database, and stop at the first problem. A problem is
 * returned as a text, empty meaning none, and an Error thrown while reading is turned into such a
 * text. Only the last expressionProblem needs an open connection.
 */
#include "platform/ado/DialectSql.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"

namespace vx::ado {

namespace {

using Kind = SqlTokenKind;

// The classes of the servers' lexers: ASCII letters, digits and blanks only; every character
// above ASCII is a name character (PostgreSQL reads the UTF-8 bytes of one so, SQLite too).
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Blanks as both lexers take them: space, tab, line feed, form feed and carriage return.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isIdentifierStart(QChar c)
{
    return isAsciiLetter(c) || c == u'_' || c.unicode() >= 0x80;
}

// "$" may continue a name but not start one, so a$b$ is a single word and opens no dollar quote.
bool isIdentifierChar(QChar c)
{
    return isIdentifierStart(c) || isAsciiDigit(c) || c == u'$';
}

QString dialectName(Dialect dialect)
{
    return dialect == Dialect::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

[[noreturn]] void unterminated(const QString& sql, qsizetype from, Dialect dialect)
{
    // The two-argument form of arg fills both places at once, so a "%1" inside the quoted piece of
    // SQL stays as it is.
    throw Error(QStringLiteral("Neukončený text, název nebo komentář v příkazu SQL pro %1: %2")
                    .arg(dialectName(dialect), sql.mid(from, 30)));
}

// The index after the closing sign of a quoted text or name that opens before from; a doubled
// closing sign stands for itself, and with backslash a backslash takes the next sign as it is.
// -1 when it is not closed.
qsizetype endOfQuoted(const QString& sql, qsizetype from, QChar close, bool backslash)
{
    // from must lie after the opening sign, or that sign would be taken for the closing one. For
    // 'a''b' with from at the a, the doubled sign is stepped over and the index after the last
    // sign is returned.
    const qsizetype n = sql.size();
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = sql[i];
        if (backslash && c == u'\\') {
            ++i;
            continue;
        }
        if (c != close)
            continue;
        if (i + 1 < n && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// The tag of a PostgreSQL dollar quote that starts at i ("$$" or "$tag$"); empty when none does.
QString dollarTag(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    if (j < n && sql[j] != u'$') {
        if (!isIdentifierStart(sql[j]))
            return {};
        // isIdentifierChar accepts "$", which ends the tag here, so it has to be excluded.
        while (j < n && isIdentifierChar(sql[j]) && sql[j] != u'$')
            ++j;
    }
    if (j >= n || sql[j] != u'$')
        return {};
    return sql.mid(i, j - i + 1);
}

// Walks the text once; i_ is the start of the next token. Each call of next() takes one token of
// at least one character or throws, so the loop ends and the tokens joined together give back the
// whole text. An instance is good for one run, as run() moves the result out. It keeps a reference
// to the text, which must outlive it.
class Lexer {
public:
    Lexer(const QString& sql, Dialect dialect) : s_(sql), d_(dialect), n_(sql.size()) {}

    std::vector<SqlToken> run()
    {
        while (i_ < n_)
            next();
        return std::move(out_);
    }

private:
    // Gives a null character past the end, so that looking ahead needs no bounds check.
    QChar at(qsizetype k) const { return k < n_ ? s_[k] : QChar(); }

    void take(Kind kind, qsizetype end)
    {
        out_.push_back({kind, s_.mid(i_, end - i_)});
        i_ = end;
    }

    void quoted(Kind kind, qsizetype open, QChar close, bool backslash)
    {
        const qsizetype end = endOfQuoted(s_, open + 1, close, backslash);
        if (end < 0)
            unterminated(s_, i_, d_);
        take(kind, end);
    }

    // A plain PostgreSQL text ends where it ends whether a backslash escapes or not.
    void plainPostgresText(qsizetype open)
    {
        // The end is searched under both readings of a backslash. In 'a\b' both agree and the text
        // is taken; in 'a\' the plain reading ends at the last sign while the escaping one runs
        // on, so the text is refused rather than guessed at.
        const qsizetype standard = endOfQuoted(s_, open + 1, u'\'', false);
        const qsizetype escaped = endOfQuoted(s_, open + 1, u'\'', true);
        if (standard < 0)
            unterminated(s_, i_, d_);
        if (standard != escaped)
            throw Error(QStringLiteral("Text se zpětným lomítkem před apostrofem v příkazu SQL pro "
                                       "PostgreSQL není jednoznačný: ") +
                        s_.mid(i_, 30));
        take(Kind::String, standard);
    }

    void blockComment()
    {
        const bool nested = d_ == Dialect::Postgres;
        int depth = 0;
        for (qsizetype k = i_; k < n_; ++k) {
            if (s_[k] == u'/' && at(k + 1) == u'*' && (nested || depth == 0)) {
                ++depth;
                ++k;
            } else if (s_[k] == u'*' && at(k + 1) == u'/') {
                ++k;
                if (--depth == 0) {
                    take(Kind::Comment, k + 1);
                    return;
                }
            }
        }
        // SQLite reads an open comment to the end of the text.
        if (d_ == Dialect::Postgres)
            unterminated(s_, i_, d_);
        take(Kind::Comment, n_);
    }

    void next()
    {
        // The order of the branches matters: prefixed texts (E'...', U&'...') must be tried before
        // words, or the prefix would become a word of its own and the text would be read by the
        // wrong rules. Comments must come before single symbols for the same reason.
        const QChar c = s_[i_];
        const bool pg = d_ == Dialect::Postgres;
        if (isBlank(c)) {
            qsizetype k = i_;
            while (k < n_ && isBlank(s_[k]))
                ++k;
            take(Kind::Space, k);
        } else if (c == u'-' && at(i_ + 1) == u'-') {
            // PostgreSQL ends the comment at either line end, SQLite at a line feed only.
            qsizetype k = i_;
            // The line end is not part of the comment; it becomes the start of the next blank
            // token.
            while (k < n_ && s_[k] != u'\n' && (!pg || s_[k] != u'\r'))
                ++k;
            take(Kind::Comment, k);
        } else if (c == u'/' && at(i_ + 1) == u'*') {
            blockComment();
        } else if (c == u'\'') {
            if (pg)
                plainPostgresText(i_);
            else
                quoted(Kind::String, i_, u'\'', false);
        } else if (pg && (c == u'e' || c == u'E') && at(i_ + 1) == u'\'') {
            quoted(Kind::String, i_ + 1, u'\'', true);
        } else if (pg && (c == u'u' || c == u'U') && at(i_ + 1) == u'&' &&
                   (at(i_ + 2) == u'\'' || at(i_ + 2) == u'"')) {
            quoted(at(i_ + 2) == u'"' ? Kind::Name : Kind::String, i_ + 2, at(i_ + 2), false);
        } else if (c == u'"') {
            quoted(Kind::Name, i_, u'"', false);
        } else if (!pg && c == u'`') {
            quoted(Kind::Name, i_, u'`', false);
        } else if (!pg && c == u'[') {
            // The first "]" ends the name; a doubled one is not an escape here, unlike in the
            // other quoted forms.
            const qsizetype close = s_.indexOf(u']', i_ + 1);
            if (close < 0)
                unterminated(s_, i_, d_);
            take(Kind::Name, close + 1);
        } else if (pg && c == u'$') {
            // A digit after "$" makes a numbered parameter, since a tag cannot start with a digit.
            // A "$" that opens neither is a plain symbol.
            if (isAsciiDigit(at(i_ + 1))) {
                qsizetype k = i_ + 1;
                while (k < n_ && isAsciiDigit(s_[k]))
                    ++k;
                take(Kind::Parameter, k);
                return;
            }
            const QString tag = dollarTag(s_, i_);
            if (tag.isEmpty()) {
                take(Kind::Symbol, i_ + 1);
                return;
            }
            // Only the same tag closes the text, so quotes, comment signs and other tags inside
            // are content: $a$ it's $b$ $a$ is one token.
            const qsizetype close = s_.indexOf(tag, i_ + tag.size());
            if (close < 0)
                unterminated(s_, i_, d_);
            take(Kind::String, close + tag.size());
        } else if (c == u'?') {
            // Only SQLite takes digits after the sign, so ?12 is one parameter there and a
            // parameter followed by a number on PostgreSQL.
            qsizetype k = i_ + 1;
            while (!pg && k < n_ && isAsciiDigit(s_[k]))
                ++k;
            take(Kind::Parameter, k);
        } else if (!pg && (c == u':' || c == u'@' || c == u'$') && isIdentifierChar(at(i_ + 1))) {
            qsizetype k = i_ + 1;
            while (k < n_ && isIdentifierChar(s_[k]))
                ++k;
            take(Kind::Parameter, k);
        } else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(at(i_ + 1)))) {
            // Letters right after a number belong to it (both servers refuse such a number).
            qsizetype k = i_;
            while (k < n_ && ((isIdentifierChar(s_[k]) && s_[k] != u'$') || s_[k] == u'.')) {
                // A sign belongs to the number only between an e and a digit: 1.5e-3 is one token,
                // while 1e-x gives 1e, a minus and a word.
                if ((s_[k] == u'e' || s_[k] == u'E') && (at(k + 1) == u'+' || at(k + 1) == u'-') &&
                    isAsciiDigit(at(k + 2)))
                    k += 2;
                ++k;
            }
            take(Kind::Number, k);
        } else if (isIdentifierStart(c)) {
            qsizetype k = i_;
            while (k < n_ && isIdentifierChar(s_[k]))
                ++k;
            take(Kind::Word, k);
        } else {
            // Symbols are single characters, so an operator such as <> comes out as two tokens,
            // which is why shapeProblem looks at neighbours.
            take(Kind::Symbol, i_ + 1);
        }
    }

    const QString& s_;
    Dialect d_;
    qsizetype n_;
    qsizetype i_ = 0;
    std::vector<SqlToken> out_;
};

// Why the tokens do not make one expression: a ";", a comment (also one a database other than
// the one read might see in two adjacent signs), parentheses out of balance.
QString shapeProblem(const std::vector<SqlToken>& tokens)
{
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.kind == Kind::Comment)
            return QStringLiteral("komentář");
        if (t.kind != Kind::Symbol)
            continue;
        // Only a symbol that follows directly counts. A blank is a token too, so "- -" is no
        // comment while "--" is.
        const QString next =
            i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Symbol ? tokens[i + 1].text : QString();
        if (t.text == u';')
            return QStringLiteral("středník");
        if ((t.text == u'-' && next == u'-') || (t.text == u'/' && next == u'*') ||
            (t.text == u'*' && next == u'/'))
            return QStringLiteral("komentář");
        // Refusing a negative depth at once matters: ")(" balances in number, but placed between
        // parentheses it would close the outer one.
        if (t.text == u'(')
            ++depth;
        else if (t.text == u')' && --depth < 0)
            return QStringLiteral("nadbytečná pravá závorka");
    }
    return depth != 0 ? QStringLiteral("neuzavřená závorka") : QString();
}

// Words that stand before a parenthesis without calling a function.
bool isKeywordBeforeParenthesis(const QString& word)
{
    // A word before "(" that is neither here nor an allowed function is refused as a function
    // call, so a missing keyword would make valid conditions fail.
    static const QStringList keywords = {
        "all",       "and",    "any",    "between", "by",     "case",   "distinct",
        "else",      "escape", "except", "exists",  "from",   "having", "in",
        "intersect", "is",     "join",   "like",    "not",    "on",     "or",
        "select",    "some",   "then",   "union",   "values", "when",   "where",
    };
    return keywords.contains(word, Qt::CaseInsensitive);
}

// Functions the translation itself writes (for @@IDENTITY).
bool isTranslationFunction(const QString& word)
{
    return word.compare(QLatin1String("lastval"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("last_insert_rowid"), Qt::CaseInsensitive) == 0;
}

// A name of the database's own catalog (its tables, views and functions).
bool isCatalogName(const QString& name)
{
    return name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
           name.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
}

// A quoted name without its quotes, a word as it stands.
QString bareName(const SqlToken& t)
{
    if (t.kind != Kind::Name || t.text.size() < 2)
        return t.text;
    return t.text.mid(1, t.text.size() - 2);
}

// Brings Jet tokens to the same kinds, so that the same checks run on them. Dates become String,
// as their content is not to be examined either. No token becomes a Comment here, so for the Jet
// text itself only the symbol pairs in shapeProblem reveal one.
std::vector<SqlToken> jetTokens(const QString& jetSql)
{
    std::vector<SqlToken> out;
    for (const JetToken& t : tokenizeJetSql(jetSql)) {
        Kind kind = Kind::Word;
        switch (t.kind) {
        case JetTokenKind::Space:
            kind = Kind::Space;
            break;
        case JetTokenKind::String:
        case JetTokenKind::Date:
            kind = Kind::String;
            break;
        case JetTokenKind::Name:
            kind = Kind::Name;
            break;
        case JetTokenKind::Param:
            kind = Kind::Parameter;
            break;
        case JetTokenKind::Number:
            kind = Kind::Number;
            break;
        case JetTokenKind::Word:
            kind = Kind::Word;
            break;
        case JetTokenKind::Symbol:
            kind = Kind::Symbol;
            break;
        }
        out.push_back({kind, t.text});
    }
    return out;
}

} // namespace

const QStringList& allowedSqlFunctions()
{
    static const QStringList functions = {"avg", "count", "max", "min", "sum"};
    return functions;
}

QString outsideTokensProblem(const std::vector<SqlToken>& tokens)
{
    std::vector<const SqlToken*> words;
    for (const SqlToken& t : tokens) {
        if (t.kind == Kind::String || t.kind == Kind::Name || t.kind == Kind::Comment)
            continue;
        for (const QChar c : t.text) {
            // Blanks among the control characters pass. The code is padded to four digits, so a
            // no-break space is reported as U+00A0.
            if (c.unicode() >= 0x7F || (c.unicode() < 0x20 && !isBlank(c)))
                return QStringLiteral("znak U+%1 mimo texty a názvy v uvozovkách nebo závorkách")
                    .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        }
    }
    // Blanks and comments are dropped, so "sum (" is seen as a call just like "sum(", and a name's
    // neighbours are its real ones.
    for (const SqlToken& t : tokens)
        if (t.kind != Kind::Space && t.kind != Kind::Comment)
            words.push_back(&t);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SqlToken& t = *words[i];
        const bool called =
            i + 1 < words.size() && words[i + 1]->kind == Kind::Symbol && words[i + 1]->text == u'(';
        // Catalog names that are called are left to the function rule below, which refuses them as
        // not allowed.
        if (!called && (t.kind == Kind::Word || t.kind == Kind::Name) && isCatalogName(bareName(t)))
            return QStringLiteral("název \u201E%1\u201C patří katalogu databáze").arg(bareName(t));
        if (!called || (t.kind != Kind::Word && t.kind != Kind::Name))
            continue;
        // A name after a point may belong to any schema, so x.sum( is refused although sum(
        // passes; the message then shows "x.sum". Quoted names are refused too, as only the kind
        // Word reaches the allowed lists.
        const bool qualified = i > 0 && words[i - 1]->kind == Kind::Symbol && words[i - 1]->text == u'.';
        if (t.kind == Kind::Word && !qualified &&
            (allowedSqlFunctions().contains(t.text, Qt::CaseInsensitive) || isTranslationFunction(t.text) ||
             isKeywordBeforeParenthesis(t.text)))
            continue;
        const QString name = qualified && i > 1 ? words[i - 2]->text + u'.' + t.text : t.text;
        return QStringLiteral("funkce \u201E%1\u201C není dovolena (dovolené jsou %2)")
            .arg(name, allowedSqlFunctions().join(QStringLiteral(", ")));
    }
    return {};
}

QString outsideSqlProblem(const QString& jetSql)
{
    // The Jet text goes first, so a problem visible there is reported without naming a database.
    // The translations can still show others, because a quoted part may end elsewhere for them.
    try {
        if (const QString why = outsideTokensProblem(jetTokens(jetSql)); !why.isEmpty())
            return why;
        for (const Dialect dialect : {Dialect::Sqlite, Dialect::Postgres})
            if (const QString why = outsideTokensProblem(translatedTokens(jetSql, dialect)); !why.isEmpty())
                return QStringLiteral("%1 (jak text čte %2)").arg(why, dialectName(dialect));
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

std::vector<SqlToken> tokenizeDialectSql(const QString& sql, Dialect dialect)
{
    return Lexer(sql, dialect).run();
}

std::vector<SqlToken> translatedTokens(const QString& jetSql, Dialect dialect)
{
    // The translated text is a temporary that lives until this statement ends, long enough for the
    // Lexer's reference; the tokens hold texts of their own.
    return tokenizeDialectSql(translateJetSql(jetSql, dialect).sql, dialect);
}

QString expressionProblem(const QString& jetSql)
{
    std::vector<SqlToken> jet;
    try {
        jet = jetTokens(jetSql);
    } catch (const Error& e) {
        return e.message();
    }
    // The shape is judged before names and functions, so an open parenthesis or a semicolon is
    // reported ahead of a forbidden function in the same text.
    if (const QString why = shapeProblem(jet); !why.isEmpty())
        return why;
    for (const Dialect dialect : {Dialect::Sqlite, Dialect::Postgres}) {
        try {
            if (const QString why = shapeProblem(translatedTokens(jetSql, dialect)); !why.isEmpty())
                return QStringLiteral("%1 (jak text čte %2)").arg(why, dialectName(dialect));
        } catch (const Error& e) {
            return e.message();
        }
    }
    return outsideSqlProblem(jetSql);
}

QString expressionProblem(const QString& jetSql, Connection& connection, const QString& table)
{
    // These checks must come before the text is put into a statement: they make sure it cannot
    // close the parenthesis around it or start a second statement.
    if (const QString why = expressionProblem(jetSql); !why.isEmpty())
        return why;
    // Needed because empty parentheses after where would not parse.
    if (jetSql.trimmed().isEmpty())
        return {};
    QString quoted = table;
    // A "]" in the table's name is doubled so that it does not end the bracketed name: a]b becomes
    // [a]]b].
    quoted.replace(u']', QStringLiteral("]]"));
    try {
        // Both values are filled in by one call, so a "%1" in the condition, as in like '%1', is
        // not replaced by the table name. The line ends around the condition keep the closing
        // parenthesis on a line of its own.
        connection.parseStatement(
            QStringLiteral("select 1 from [%1] where (\n%2\n) and 1=0").arg(quoted, jetSql));
    } catch (const Error& e) {
        // Any Error thrown by the connection ends up here, so the caller sees it as a refusal of
        // the text and not as an exception.
        return QStringLiteral("databáze ji nepřijímá jako výraz: %1").arg(e.message());
    }
    return {};
}

} // namespace vx::ado

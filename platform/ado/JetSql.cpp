/*
 * Turns SQL written in the Jet dialect into SQL for SQLite or PostgreSQL. tokenizeJetSql() cuts
 * the statement into tokens with quotes and brackets already resolved, and a Rewriter walks them
 * once, appending to the output text and collecting the parameter names in the order of their
 * marks. Blanks are tokens as well, so the layout of the statement is kept. The date functions and
 * toBindValue() give literals and bound values one common stored form, so that both compare alike
 * in the database.
 */
#include "platform/ado/JetSql.h"

#include "platform/ado/Error.h"

#include <QRegularExpression>

#include <vector>

namespace vx::ado {

namespace {

using Kind = JetTokenKind;
using Token = JetToken;

// Letters are those of Unicode, so a Czech name with accents stays one word.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString excerpt(const QString& sql, qsizetype from)
{
    return sql.mid(from, 30);
}

} // namespace

// Each branch moves i past its token. String, Name and Param tokens hold the bare content without
// delimiters, so whoever writes them out has to quote them again; the other kinds hold source
// text, except that a doubled colon shrinks to one.
std::vector<JetToken> tokenizeJetSql(const QString& sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.push_back({Kind::Space, sql.mid(start, i - start), {}});
        } else if (c == u'\'' || c == u'"') {
            // Jet takes both quote signs for text; a doubled sign stands for itself, and so does
            // a doubled colon (the form the system's text escaping writes).
            QString content;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == c) {
                    // 'it''s' gives the content it's: the first of two signs does not close the
                    // text.
                    if (i + 1 < n && sql[i + 1] == c) {
                        content += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // '10::30' gives 10:30, and a single colon in a text is kept as it is.
                if (sql[i] == u':' && i + 1 < n && sql[i + 1] == u':') {
                    content += u':';
                    i += 2;
                    continue;
                }
                content += sql[i++];
            }
            if (!closed)
                throw Error(QStringLiteral("Neukončený textový řetězec v příkazu SQL: ") +
                            excerpt(sql, start));
            out.push_back({Kind::String, content, {}});
        } else if (c == u'[') {
            // A doubled closing bracket stands for itself (the server's form).
            QString name;
            bool closed = false;
            for (++i; i < n; ++i) {
                if (sql[i] == u']') {
                    if (i + 1 < n && sql[i + 1] == u']') {
                        name += u']';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                name += sql[i];
            }
            if (!closed)
                throw Error(QStringLiteral("Neukončený název v hranatých závorkách v příkazu SQL: ") +
                            excerpt(sql, start));
            out.push_back({Kind::Name, name, {}});
        } else if (c == u'#') {
            // A date has no escape form, so the next # closes it. A missing one leaves the date
            // invalid and ends in the same error as an unreadable date.
            const qsizetype close = sql.indexOf(u'#', i + 1);
            const QString inner = close < 0 ? QString() : sql.mid(i + 1, close - i - 1);
            const QDateTime date = close < 0 ? QDateTime() : parseJetDateLiteral(inner);
            if (!date.isValid())
                throw Error(QStringLiteral("Neplatné datum v příkazu SQL: ") + excerpt(sql, start));
            out.push_back({Kind::Date, inner, date});
            i = close + 1;
        } else if (c == u':') {
            // The pair has to be tested before the parameter form; otherwise the second colon
            // could start a parameter name.
            if (i + 1 < n && sql[i + 1] == u':') {
                out.push_back({Kind::Symbol, QStringLiteral(":"), {}});
                i += 2;
            } else if (i + 1 < n && isWordStart(sql[i + 1])) {
                i += 1;
                // In :klic1 the name runs on over letters, digits and underscores; the token holds
                // klic1 without the colon.
                while (i < n && isWordChar(sql[i]))
                    ++i;
                out.push_back({Kind::Param, sql.mid(start + 1, i - start - 1), {}});
            } else {
                out.push_back({Kind::Symbol, QStringLiteral(":"), {}});
                ++i;
            }
        } else if (c == u'?') {
            // Parameters are bound by name, and a bare mark has none to look up.
            throw Error(QStringLiteral("Nepojmenovaný parametr ? v příkazu SQL není podporován: ") +
                        excerpt(sql, start));
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                // The exponent is taken only when a digit follows it: 1e-5 is one number, while in
                // 1em the number ends after 1 and em becomes a word.
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            // The length test asks for a character after the two signs, so @@IDENTITY is one word
            // and a bare @@ at the end falls to the symbols.
            out.push_back({Kind::Number, sql.mid(start, i - start), {}});
        } else if (isWordStart(c) || (c == u'@' && i + 2 < n && sql[i + 1] == u'@')) {
            i += c == u'@' ? 2 : 0;
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.push_back({Kind::Word, sql.mid(start, i - start), {}});
        } else {
            // Two-character operators stay together.
            static const QStringList pairs = {"<>", "<=", ">=", "!=", "||"};
            // Split into < and >, an operator would still be written together, but symbolAt() and
            // the rewriting see tokens, not characters.
            const QString two = sql.mid(i, 2);
            if (pairs.contains(two)) {
                out.push_back({Kind::Symbol, two, {}});
                i += 2;
            } else {
                out.push_back({Kind::Symbol, QString(c), {}});
                ++i;
            }
        }
    }
    return out;
}

namespace {

// The plain SQL form for content that is already unescaped: it's becomes 'it''s'.
QString quoteString(const QString& content)
{
    QString s = content;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// A text as the dialect reads it whatever the server's settings: on PostgreSQL a text with a
// backslash is written E'...' with the backslash doubled, since a plain text there ends where it
// ends only while standard_conforming_strings is on.
QString quoteString(const QString& content, Dialect dialect)
{
    if (dialect != Dialect::Postgres || !content.contains(u'\\'))
        return quoteString(content);
    QString s = content;
    // a\b becomes E'a\\b'. The quote signs are doubled afterwards by the plain form, which leaves
    // backslashes alone.
    s.replace(u'\\', QStringLiteral("\\\\"));
    return u'E' + quoteString(s);
}

// PostgreSQL folds unquoted names to lower case but not quoted ones. Lowering here makes [Klic]
// and a bare Klic reach the same column.
QString quoteName(const QString& name, Dialect dialect)
{
    QString s = dialect == Dialect::Postgres ? name.toLower() : name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// A bracketed name is of another kind and so does not count as a keyword, even if it reads
// [TABLE].
bool isWord(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Serves one statement: the output, parameters, open limits and depth gather in its fields, so
// run() is to be called once per object.
class Rewriter {
public:
    Rewriter(std::vector<Token> tokens, Dialect dialect) : t_(std::move(tokens)), d_(dialect) {}

    TranslatedSql run()
    {
        // The kind of statement is read from its first two tokens that are not blanks, before
        // anything is emitted, because type words, names and collations are written differently in
        // each kind.
        const qsizetype first = nextSignificant(-1);
        const qsizetype second = nextSignificant(first);
        ddl_ = (at(first, "CREATE") || at(first, "ALTER")) && at(second, "TABLE");
        createDatabase_ = at(first, "CREATE") && at(second, "DATABASE");
        databaseStatement_ = at(second, "DATABASE");
        // SQLite cannot add a primary key to an existing table, and an IDENTITY column already
        // carries PRIMARY KEY there (see emitDdlWord). A harmless query takes the place of the
        // statement so that the caller still has something to run.
        if (d_ == Dialect::Sqlite && at(first, "ALTER") && isAddPrimaryKey())
            return {QStringLiteral("SELECT 1"), {}};

        // emitToken() returns the last index it consumed, which may lie beyond i; the ++i of the
        // loop then goes to the token after it.
        for (qsizetype i = 0; i < size(); ++i)
            i = emitToken(i);

        // A TOP of the outermost SELECT: before a closing ';' and the blanks around it.
        for (const Limit& limit : limits_) {
            // SELECT TOP 5 a FROM t; becomes SELECT a FROM t LIMIT 5; with the limit put in front
            // of the semicolon.
            qsizetype cut = out_.size();
            while (cut > 0 && (out_[cut - 1].isSpace() || out_[cut - 1] == u';'))
                --cut;
            out_.insert(cut, QStringLiteral(" LIMIT ") + limit.rows);
        }
        if (createDatabase_ && d_ == Dialect::Postgres) {
            // The collation belongs to the columns here; the database itself is plain UTF-8.
            qsizetype cut = out_.size();
            while (cut > 0 && (out_[cut - 1].isSpace() || out_[cut - 1] == u';'))
                --cut;
            out_.insert(cut, QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        }
        return {out_, params_};
    }

private:
    qsizetype size() const { return static_cast<qsizetype>(t_.size()); }
    bool at(qsizetype i, const char* word) const { return i >= 0 && i < size() && isWord(t_[i], word); }
    bool symbolAt(qsizetype i, const char* s) const
    {
        return i >= 0 && i < size() && t_[i].kind == Kind::Symbol && t_[i].text == QLatin1String(s);
    }
    // Gives -1 at the end of the tokens, while an argument of -1 starts at the first one. at() and
    // symbolAt() answer false for -1, so a result may be tested without a check of its own.
    qsizetype nextSignificant(qsizetype i) const
    {
        for (++i; i < size(); ++i)
            if (t_[i].kind != Kind::Space)
                return i;
        return -1;
    }
    qsizetype prevSignificant(qsizetype i) const
    {
        for (--i; i >= 0; --i)
            if (t_[i].kind != Kind::Space)
                return i;
        return -1;
    }

    bool isAddPrimaryKey() const
    {
        // ALTER TABLE x ADD CONSTRAINT name PRIMARY KEY (...)
        qsizetype i = nextSignificant(nextSignificant(nextSignificant(-1))); // table name
        // The third significant token is the table name, so ADD is looked for in the fourth place.
        i = nextSignificant(i);
        if (!at(i, "ADD"))
            return false;
        i = nextSignificant(i);
        if (!at(i, "CONSTRAINT"))
            return false;
        // Skips the constraint's name, whatever kind of token it is.
        i = nextSignificant(nextSignificant(i));
        return at(i, "PRIMARY");
    }

    // A "(n)" or "(n, m)" size after a type word: the index of ")" or -1.
    qsizetype sizeClauseEnd(qsizetype i) const
    {
        // Finds the size of TEXT (50) or numeric(19,4), blanks included. A parenthesis holding
        // anything but numbers and commas, such as a CHECK condition, is no size and gives -1.
        qsizetype j = nextSignificant(i);
        if (!symbolAt(j, "("))
            return -1;
        for (j = nextSignificant(j); j >= 0; j = nextSignificant(j)) {
            if (symbolAt(j, ")"))
                return j;
            if (t_[j].kind != Kind::Number && !symbolAt(j, ","))
                return -1;
        }
        return -1;
    }

    // Fits the tokens of a size clause, whose text is the source text; a String or Name token
    // would come out without its quotes.
    QString rawText(qsizetype from, qsizetype to) const
    {
        QString s;
        for (qsizetype k = from; k <= to; ++k)
            s += t_[k].text;
        return s;
    }

    // Emits token i (and any tokens it consumes); returns the last index consumed.
    qsizetype emitToken(qsizetype i)
    {
        const Token& tok = t_[i];
        switch (tok.kind) {
        case Kind::Space:
        case Kind::Number:
            out_ += tok.text;
            return i;
        case Kind::String:
            // A word written against a text would be read as its prefix (E'...' takes
            // backslash escapes on PostgreSQL, X'...' is bytes on SQLite).
            if (i > 0 && t_[i - 1].kind == Kind::Word)
                out_ += u' ';
            out_ += quoteString(tok.text, d_);
            return i;
        case Kind::Name:
            // A database is reached by its exact name, so its name keeps its letter case.
            out_ += databaseStatement_ ? quoteName(tok.text, Dialect::Sqlite) : quoteName(tok.text, d_);
            return i;
        case Kind::Date: {
            // #1/2/2024# is written as '2024-01-02 00:00:00', the form in which toBindValue()
            // binds dates. PostgreSQL gets the type word in front, so the literal is a timestamp
            // and not an untyped text.
            const QString text = quoteString(sqlDateTimeText(tok.date));
            out_ += d_ == Dialect::Postgres ? QStringLiteral("TIMESTAMP ") + text : text;
            return i;
        }
        case Kind::Param:
            // Marks are positional in the output: a name used twice in the statement gives two
            // marks and stands twice in params_, in that order.
            out_ += u'?';
            params_ << tok.text;
            return i;
        case Kind::Symbol:
            if (tok.text == u'(') {
                // Counted up on opening and down only after the limit test on closing, so a SELECT
                // and the parenthesis ending it see the same depth.
                ++depth_;
            } else if (tok.text == u')') {
                // The TOP of a SELECT in parentheses ends where they close.
                if (!limits_.empty() && limits_.back().depth == depth_) {
                    out_ += QStringLiteral(" LIMIT ") + limits_.back().rows;
                    limits_.pop_back();
                }
                --depth_;
            }
            // Jet joins texts by &; both servers do it by ||.
            out_ += tok.text == QLatin1String("&") ? QStringLiteral("||") : tok.text;
            return i;
        case Kind::Word:
            return emitWord(i);
        }
        return i;
    }

    qsizetype emitWord(qsizetype i)
    {
        const Token& tok = t_[i];
        // A qualified part (table.column) is a name, whatever it reads as.
        if (symbolAt(prevSignificant(i), ".")) {
            out_ += tok.text;
            return i;
        }
        const QString up = tok.text.toUpper();
        if (up == QLatin1String("TRUE")) {
            // Jet's true is -1. toBindValue() binds booleans by the same rule, so literals and
            // parameters agree.
            out_ += QStringLiteral("-1");
            return i;
        }
        if (up == QLatin1String("FALSE")) {
            out_ += QStringLiteral("0");
            return i;
        }
        if (up == QLatin1String("@@IDENTITY")) {
            // Both functions give the key made last on the same connection, so the query has to
            // run where the insert ran.
            out_ +=
                d_ == Dialect::Postgres ? QStringLiteral("lastval()") : QStringLiteral("last_insert_rowid()");
            return i;
        }
        if (d_ == Dialect::Postgres) {
            if (up == QLatin1String("NOT")) {
                // The two words must be consumed together: an operator written as a sign cannot
                // have NOT in front of it.
                const qsizetype j = nextSignificant(i);
                if (at(j, "LIKE")) {
                    out_ += QStringLiteral("!~~~");
                    return j;
                }
            }
            if (up == QLatin1String("LIKE")) {
                out_ += QStringLiteral("~~~");
                return i;
            }
        }
        // One open TOP is held per depth. SELECT TOP 3 a FROM (SELECT TOP 5 b FROM t) x holds 3 at
        // depth 0 and 5 at depth 1, and gives SELECT a FROM (SELECT b FROM t LIMIT 5) x LIMIT 3.
        if (up == QLatin1String("TOP") && (limits_.empty() || limits_.back().depth < depth_)) {
            const qsizetype p = prevSignificant(i);
            const qsizetype j = nextSignificant(i);
            // Only a number after SELECT TOP or DISTINCT TOP makes it a row count; a column called
            // Top goes on as an ordinary word.
            if ((at(p, "SELECT") || at(p, "DISTINCT")) && j >= 0 && t_[j].kind == Kind::Number) {
                limits_.push_back({depth_, t_[j].text});
                // Drop the word, the number and the blank after it.
                const qsizetype after = j + 1;
                return after < size() && t_[after].kind == Kind::Space ? after : j;
            }
        }
        if (up == QLatin1String("COLLATE")) {
            const qsizetype j = nextSignificant(i);
            // The server's collation name is replaced by the one used here for both dialects.
            // Another collation name is left as written.
            if (at(j, "Czech_CI_AS")) {
                if (createDatabase_) {
                    // Drop the blank before the clause too.
                    while (!out_.isEmpty() && out_.back().isSpace())
                        out_.chop(1);
                } else {
                    out_ += QStringLiteral("COLLATE czech_ci");
                }
                return j;
            }
        }
        if (ddl_)
            return emitDdlWord(i, up);
        out_ += tok.text;
        return i;
    }

    // Handles a word of CREATE TABLE or ALTER TABLE: first decides by the word before it whether
    // it is a name, then translates the type words. It returns the last token consumed, which
    // includes the size when the type takes it over.
    qsizetype emitDdlWord(qsizetype i, const QString& up)
    {
        const Token& tok = t_[i];
        const bool pg = d_ == Dialect::Postgres;
        // Table, column and constraint names stand where a name is due; they are never types.
        const qsizetype p = prevSignificant(i);
        // In CREATE TABLE Date (Text TEXT(20)) the words Date and the first Text follow TABLE and
        // a parenthesis, so they are names; the second TEXT is the type.
        if (symbolAt(p, "(") || symbolAt(p, ",") || at(p, "TABLE") || at(p, "ADD") || at(p, "COLUMN") ||
            at(p, "CONSTRAINT") || at(p, "EXISTS")) {
            out_ += tok.text;
            return i;
        }
        if (up == QLatin1String("IDENTITY")) {
            // The start and step of IDENTITY(1,1) are swallowed, as neither dialect's replacement
            // carries them. BY DEFAULT still lets a statement give the key itself.
            const qsizetype end = sizeClauseEnd(i);
            out_ += pg ? QStringLiteral("GENERATED BY DEFAULT AS IDENTITY")
                       : QStringLiteral("PRIMARY KEY AUTOINCREMENT");
            return end >= 0 ? end : i;
        }
        // Looked up before the branches because the collation has to come after the size: TEXT(50)
        // becomes varchar(50) COLLATE czech_ci on PostgreSQL.
        const qsizetype end = sizeClauseEnd(i);
        const QString size = end >= 0 ? rawText(nextSignificant(i), end) : QString();
        const qsizetype last = end >= 0 ? end : i;
        // Text columns compare as Jet compared, unless the statement names a collation itself.
        const QString collate =
            at(nextSignificant(last), "COLLATE") ? QString() : QStringLiteral(" COLLATE czech_ci");
        const bool varying = up == QLatin1String("NVARCHAR") || up == QLatin1String("VARCHAR");
        const bool fixed = up == QLatin1String("CHAR") || up == QLatin1String("NCHAR");
        if (up == QLatin1String("TEXT")) {
            if (pg)
                out_ +=
                    (size.isEmpty() ? QStringLiteral("text") : QStringLiteral("varchar") + size) + collate;
            else
                out_ += tok.text + (size.isEmpty() ? QString() : QStringLiteral(" ") + size) + collate;
            return last;
        }
        if (up == QLatin1String("MEMO")) {
            out_ += (pg ? QStringLiteral("text") : QStringLiteral("TEXT")) + collate;
            return last;
        }
        if (varying || fixed) {
            if (!pg)
                out_ += tok.text + (size.isEmpty() ? QString() : QStringLiteral(" ") + size) + collate;
            else if (varying)
                out_ += QStringLiteral("varchar") + size + collate;
            else // the long-text kind of the server schema: a real long text here
                out_ += QStringLiteral("text") + collate;
            return last;
        }
        // SQLite keeps the declared type name with the column, and Recordset reads the field types
        // back from it, so the Jet names are left as they are.
        if (!pg) {
            out_ += tok.text;
            return i;
        }
        if (up == QLatin1String("DATETIME") || up == QLatin1String("DATE")) {
            out_ += QStringLiteral("timestamp");
            return i;
        }
        if (up == QLatin1String("MONEY") || up == QLatin1String("CURRENCY")) {
            out_ += QStringLiteral("numeric(19,4)");
            return i;
        }
        if (up == QLatin1String("DOUBLE")) {
            out_ += QStringLiteral("double precision");
            return i;
        }
        // Returning i and not the end of the size lets a following (19,4) be emitted token by
        // token.
        out_ += tok.text;
        return i;
    }

    std::vector<Token> t_;
    Dialect d_;
    // Set for CREATE TABLE and ALTER TABLE only; type words in other statements pass untouched.
    bool ddl_ = false;
    bool createDatabase_ = false;
    bool databaseStatement_ = false; // CREATE/DROP/ALTER DATABASE
    QString out_;
    QStringList params_;
    // The row counts of the TOPs whose SELECT is still open, each with the parenthesis depth of
    // its SELECT.
    struct Limit {
        int depth;
        QString rows;
    };
    std::vector<Limit> limits_;
    // Parentheses open at the token being emitted; 0 is the outermost statement.
    int depth_ = 0;
};

// The count of digits decides, not the value: 29 gives 2029 and 30 gives 1930, while 0029 stays
// the year 29.
int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

QDateTime parseJetDateLiteral(const QString& inner)
{
    // Slashes mean month first, so 1/2/2024 is the 2nd of January. The separators keep the three
    // patterns apart, and a text that fits none gives an invalid date.
    static const QRegularExpression mdy(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?\s*$)"));

    auto timeOf = [](const QString& h, const QString& m, const QString& s, const QString& ampm) {
        int hour = h.toInt();
        if (!ampm.isEmpty()) {
            if (hour < 1 || hour > 12)
                return QTime();
            const bool pm = ampm.startsWith(u'p', Qt::CaseInsensitive);
            // 12 AM becomes 0 and 12 PM becomes 12, since 12 % 12 is 0; 3 PM becomes 15.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        return QTime(hour, m.toInt(), s.isEmpty() ? 0 : s.toInt());
    };

    if (const auto m = mdy.match(inner); m.hasMatch()) {
        const QDate date(expandYear(m.captured(3).toInt(), m.captured(3).size()), m.captured(1).toInt(),
                         m.captured(2).toInt());
        const QTime time = m.captured(4).isEmpty()
                               ? QTime(0, 0)
                               : timeOf(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
        // Patterns check the count of digits only. A month 13 or minute 75 is caught here and
        // makes the whole literal invalid.
        return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    }
    if (const auto m = iso.match(inner); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time =
            m.captured(4).isEmpty() ? QTime(0, 0) : timeOf(m.captured(4), m.captured(5), m.captured(6), {});
        return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    }
    if (const auto m = timeOnly.match(inner); m.hasMatch()) {
        // A time alone is held on 30 December 1899, the zero day of OLE date values.
        const QTime time = timeOf(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
        return time.isValid() ? QDateTime(QDate(1899, 12, 30), time) : QDateTime();
    }
    return QDateTime();
}

// Fixed width with the year first, so the texts sort in time order. Fractions of a second are
// dropped.
QString sqlDateTimeText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Reads back the stored form and its near relatives: T between date and time, missing seconds or
// missing time. Fractions of a second are accepted and dropped.
QDateTime parseSqlDateTime(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.captured(4).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                                       m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QVariant toBindValue(const QVariant& value)
{
    // Returned before the switch, so that a NULL date or boolean stays NULL and does not become an
    // empty text or 0.
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return sqlDateTimeText(value.toDateTime());
    case QMetaType::QDate:
        // A date alone is stored with midnight, to compare equal with a date-time of the same day
        // at 00:00:00.
        return sqlDateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    default:
        return value;
    }
}

TranslatedSql translateJetSql(const QString& sql, Dialect dialect)
{
    return Rewriter(tokenizeJetSql(sql), dialect).run();
}

} // namespace vx::ado

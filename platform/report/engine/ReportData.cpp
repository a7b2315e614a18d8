/*
 * Turns the table and query components of a layout form into readers of database rows. ReportData
 * makes one ReportDataSet for each component, then ties details to their masters. Opening a set
 * builds its statement, checks it, opens a connection and a recordset and finally builds the
 * column names that lookups use. A detail indexes its rows by link values once per open; after
 * that FollowMaster() picks the rows of the master's current row as bookmarks. The cursor methods
 * therefore have two modes: over the whole recordset, or over those bookmarks. The connection text
 * must be set before opening, and a master must be open and positioned before its detail follows
 * it.
 */
#include "platform/report/engine/ReportData.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/DialectSql.h"
#include "platform/ado/Error.h"
#include "platform/ado/JetSql.h"
#include "platform/report/DataObjects.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"

#include <QRegularExpression>

namespace vx::report {

namespace {

using vx::ado::JetToken;
using vx::ado::JetTokenKind;

// Matches a keyword in any letter case, but only in a token of kind Word. A Name or String token
// with the same text does not match.
bool isWord(const JetToken& t, const char* word)
{
    return t.kind == JetTokenKind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const JetToken& t, const char* symbol)
{
    return t.kind == JetTokenKind::Symbol && t.text == QLatin1String(symbol);
}

// Accepts both kinds of token that can stand for a table or column name.
bool isIdentifier(const JetToken& t)
{
    return t.kind == JetTokenKind::Word || t.kind == JetTokenKind::Name;
}

// Drops the spaces so that callers can compare neighbours by index. CheckReportQuery() looks for
// comment signs before this step, because without the spaces "- -" would look like "--".
std::vector<JetToken> significant(const std::vector<JetToken>& tokens)
{
    std::vector<JetToken> out;
    for (const JetToken& t : tokens)
        if (t.kind != JetTokenKind::Space)
            out.push_back(t);
    return out;
}

// ASCII letters, digits and underscores only, not starting with a digit. An empty name fails, and
// so does one with a space or a bracket; Statement() relies on this when it puts the name between
// brackets.
bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Jet's value for the Mode item that opens a database for reading only.
QString withReadMode(const QString& text)
{
    return vx::ado::withConnectionItem(text, QStringLiteral("Mode"), QStringLiteral("Read"));
}

// Why significant tokens are not one SELECT that only reads.
QString selectProblem(const std::vector<JetToken>& words)
{
    // Expects tokens without spaces, since the first one must already be the word SELECT.
    if (words.empty() || !isWord(words.front(), "select"))
        return QStringLiteral("příkaz není dotaz SELECT");
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A ';' is accepted only as the very last token: "select a from t;" passes, while "select
        // a from t;;" is refused because a token follows the first ';'.
        if (isSymbol(words[i], ";") && i + 1 < words.size())
            return QStringLiteral("text obsahuje více než jeden příkaz");
        // SELECT ... INTO makes a table.
        if (isWord(words[i], "into"))
            return QStringLiteral("dotaz SELECT ... INTO zapisuje do databáze");
    }
    return QString();
}

} // namespace

// Returns the first reason found, or an empty string when the query may run. The checks go from
// the Jet text to its translations and then to outsideSqlProblem(). Both dialects are tried
// because the connection is not known here, so a query has to pass for both whichever database it
// will run on.
QString CheckReportQuery(const QString& jetSql)
{
    std::vector<JetToken> tokens;
    try {
        tokens = vx::ado::tokenizeJetSql(jetSql);
    } catch (const vx::ado::Error& e) {
        return e.message();
    }
    // Comment signs are two symbols written together.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // Works on the list that still holds the spaces, so "5--1" is refused and "5 - -1" passes.
        const JetToken& a = tokens[i];
        const JetToken& b = tokens[i + 1];
        if ((isSymbol(a, "-") && isSymbol(b, "-")) || (isSymbol(a, "/") && isSymbol(b, "*")) ||
            (isSymbol(a, "*") && isSymbol(b, "/")))
            return QStringLiteral("příkaz obsahuje komentář");
    }
    if (const QString why = selectProblem(significant(tokens)); !why.isEmpty())
        return why;
    // The same on the translation as each database reads it.
    for (const vx::ado::Dialect dialect : {vx::ado::Dialect::Sqlite, vx::ado::Dialect::Postgres}) {
        std::vector<JetToken> words;
        try {
            for (const vx::ado::SqlToken& t : vx::ado::translatedTokens(jetSql, dialect)) {
                if (t.kind == vx::ado::SqlTokenKind::Comment)
                    return QStringLiteral("příkaz obsahuje komentář");
                // Rebuilds the translated tokens as Jet tokens so that selectProblem() serves both
                // passes. Kinds other than words, symbols and spaces become String: a quoted
                // 'into' is then not taken for the keyword, yet the token still counts as
                // something that follows a ';'.
                if (t.kind == vx::ado::SqlTokenKind::Word)
                    words.push_back({JetTokenKind::Word, t.text, {}});
                else if (t.kind == vx::ado::SqlTokenKind::Symbol)
                    words.push_back({JetTokenKind::Symbol, t.text, {}});
                else if (t.kind != vx::ado::SqlTokenKind::Space)
                    words.push_back({JetTokenKind::String, t.text, {}});
            }
        } catch (const vx::ado::Error& e) {
            // A query that cannot be translated for one dialect is refused, even if the other one
            // accepts it.
            return e.message();
        }
        if (const QString why = selectProblem(words); !why.isEmpty())
            return why;
    }
    // Characters, functions and catalog names as the databases read them.
    return vx::ado::outsideSqlProblem(jetSql);
}

// Works in two steps: a text that names its provider is handled directly, and a text without one
// is tried as a data link, whose file is read for its provider line.
QString ReadOnlyConnectionText(const QString& connectionText)
{
    switch (vx::ado::providerOfText(connectionText)) {
    case vx::ado::ProviderJet:
        return withReadMode(connectionText);
    case vx::ado::ProviderSqlServer:
        return connectionText; // read-only transactions once connected
    case vx::ado::ProviderNone:
        break;
    default:
        return connectionText;
    }
    // From here on, each step that finds nothing usable gives back the text as it came. When the
    // link does resolve, the result is the provider line itself and no longer the link, so that
    // the Mode item can be added to it.
    const QString udl = vx::ado::udlFileName(connectionText);
    if (udl.isEmpty())
        return connectionText;
    const auto lines = vx::ado::readUdlLines(udl);
    if (!lines)
        return connectionText;
    const QString line = vx::ado::providerLine(*lines);
    switch (vx::ado::providerOfUdlLine(line)) {
    case vx::ado::ProviderJet:
        return withReadMode(line);
    case vx::ado::ProviderSqlServer:
        return line;
    default:
        return connectionText;
    }
}

namespace {

// The "table.column" of each unaliased qualified item of the select list, empty for the other
// items; empty altogether when the list does not match the columns one by one ("*").
QStringList qualifiedItems(const QString& jetSql, qsizetype columns)
{
    // For "select top 5 a.ID, b.ID, sum(x) from ..." and three columns the result is "a.ID",
    // "b.ID" and an empty string. Positions match the result columns, which is what the callers
    // index by.
    std::vector<JetToken> words;
    try {
        words = significant(vx::ado::tokenizeJetSql(jetSql));
    } catch (const vx::ado::Error&) {
        return {};
    }
    std::size_t i = 0;
    if (words.empty() || !isWord(words[0], "select"))
        return {};
    ++i;
    while (i < words.size() &&
           (isWord(words[i], "distinct") || isWord(words[i], "distinctrow") || isWord(words[i], "all")))
        ++i;
    // Skips TOP together with its count, so that the number does not become part of the first
    // item.
    if (i < words.size() && isWord(words[i], "top")) {
        i += 2;
        if (i < words.size() && isWord(words[i], "percent"))
            ++i;
    }
    // The items, split at commas outside parentheses.
    std::vector<std::vector<JetToken>> items(1);
    // Depth keeps "iif(a, b, c)" as one item, and it keeps a FROM inside a parenthesised subquery
    // from ending the list.
    int depth = 0;
    for (; i < words.size(); ++i) {
        const JetToken& t = words[i];
        if (depth == 0 && isWord(t, "from"))
            break;
        if (isSymbol(t, "("))
            ++depth;
        else if (isSymbol(t, ")"))
            --depth;
        if (depth == 0 && isSymbol(t, ",")) {
            items.emplace_back();
            continue;
        }
        items.back().push_back(t);
    }
    if (qsizetype(items.size()) != columns)
        return {};
    QStringList qualified;
    for (const auto& item : items) {
        // The count alone does not rule out "*", since "t.*" of a table with one column also gives
        // one item. Any "*" drops the whole list, also the one in count(*) or in a product.
        for (const JetToken& t : item)
            if (isSymbol(t, "*"))
                return {};
        const std::size_t n = item.size();
        // Exactly three tokens: name, dot, name. An alias adds tokens, so "a.ID as x" yields an
        // empty entry and keeps its own name.
        if (n == 3 && isIdentifier(item[0]) && isSymbol(item[1], ".") && isIdentifier(item[2]))
            qualified.append(item[0].text + QLatin1Char('.') + item[2].text);
        else
            qualified.append(QString());
    }
    return qualified;
}

} // namespace

// With the driver names ID, ID, Name for "select a.ID, b.ID, b.Name" the result is a.ID, b.ID,
// Name: only names that occur more than once are qualified.
QStringList JetColumnNames(const QString& jetSql, const QStringList& columnNames)
{
    const QStringList qualified = qualifiedItems(jetSql, columnNames.size());
    if (qualified.isEmpty())
        return columnNames;
    QStringList names = columnNames;
    for (qsizetype a = 0; a < columnNames.size(); ++a) {
        bool shared = false;
        // Compares with the driver's names and not with the list being changed; otherwise renaming
        // the first ID would make the second one look unique.
        for (qsizetype b = 0; b < columnNames.size() && !shared; ++b)
            shared = a != b && columnNames[a].compare(columnNames[b], Qt::CaseInsensitive) == 0;
        if (shared && !qualified[a].isEmpty())
            names[a] = qualified[a];
    }
    return names;
}

// Copies the filter and the command text, so later changes here do not touch the layout. The
// component is held by plain pointer and must outlive this object. A component that is no
// TADODataSet starts with an empty command text.
ReportDataSet::ReportDataSet(TDataSetComponent& component, QString layoutName)
    : component_(&component), layoutName_(std::move(layoutName)), filter_(component.Filter()),
      filtered_(component.Filtered())
{
    if (auto* query = dynamic_cast<TADODataSet*>(component_))
        commandText_ = query->CommandText();
}

ReportDataSet::~ReportDataSet() = default;

QString ReportDataSet::Name() const
{
    return component_->Name();
}

// Keeps the message in lastError_ and passes it to the error sink, so callers need not report it
// again.
QString ReportDataSet::Fail(const QString& reason)
{
    lastError_ = QStringLiteral("Sestava %1, datový objekt %2: %3").arg(layoutName_, Name(), reason);
    reportError(lastError_);
    return lastError_;
}

void ReportDataSet::SetFilter(const QString& filter)
{
    // Stored before it is tried: a filter that the open recordset rejects is still the one the
    // next Open() applies, and there it makes the open fail.
    filter_ = filter;
    if (!IsOpen())
        return;
    try {
        recordset_.setFilter(filter);
    } catch (const vx::ado::Error& e) {
        Fail(e.message());
    }
}

void ReportDataSet::SetFiltered(bool on)
{
    filtered_ = on;
    if (!IsOpen())
        return;
    try {
        recordset_.setFiltered(on);
    } catch (const vx::ado::Error& e) {
        Fail(e.message());
    }
}

// Returns either a statement with an empty refusal or an empty string with the reason; refusal
// must not be null. A table becomes a "select *" over its checked name, a query runs its own
// command text.
QString ReportDataSet::Statement(QString* refusal) const
{
    if (auto* table = dynamic_cast<TADOTable*>(component_)) {
        const QString name = table->TableName().trimmed();
        if (!isPlainName(name)) {
            *refusal = QStringLiteral("neplatný název tabulky \u201E%1\u201C").arg(name);
            return QString();
        }
        const QString sql = QStringLiteral("select * from [%1]").arg(name);
        *refusal = vx::ado::outsideSqlProblem(sql);
        return refusal->isEmpty() ? sql : QString();
    }
    // The check sees the text with its closing ';', which is cut off only afterwards, so the
    // recordset gets the bare SELECT.
    QString sql = commandText_.trimmed();
    if (sql.isEmpty()) {
        *refusal = QStringLiteral("dotaz nemá text příkazu");
        return QString();
    }
    *refusal = CheckReportQuery(sql);
    // One closing ';' is no second statement.
    while (sql.endsWith(QLatin1Char(';')) || sql.endsWith(QLatin1Char(' ')))
        sql.chop(1);
    return refusal->isEmpty() ? sql : QString();
}

bool ReportDataSet::Open()
{
    // Opening again starts from a closed state, so old rows, names and link bookmarks cannot
    // survive a failure below.
    Close();
    lastError_.clear();
    QString refusal;
    const QString sql = Statement(&refusal);
    // A refused statement ends here, before any connection is made.
    if (!refusal.isEmpty()) {
        Fail(refusal);
        return false;
    }
    try {
        // Held locally until the recordset is open; if anything throws before that, connection_
        // stays null.
        auto connection = std::make_shared<vx::ado::Connection>();
        connection->setConnectionString(ReadOnlyConnectionText(connectionText_));
        connection->open();
        // In PostgreSQL this sets the default for the transactions that follow, so it has to run
        // before the recordset reads anything.
        if (connection->dialect() == vx::ado::Dialect::Postgres)
            connection->execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        recordset_.setConnection(connection);
        recordset_.setCommandType(vx::ado::CommandType::Text);
        recordset_.setCommandText(sql);
        recordset_.setLockType(vx::ado::LockType::ReadOnly);
        recordset_.setFilter(filter_);
        recordset_.setFiltered(filtered_);
        // A table of no master is ordered by its index fields, as a table object is.
        QStringList order;
        // "Firm; Year" becomes the sort "Firm, Year". With a master, IndexFieldNames holds the
        // detail fields of the link instead, so no order is taken from it.
        if (!master_ && component_->Kind() == ComponentKind::ADOTable)
            for (const QString& n : component_->TextProperty("IndexFieldNames").split(QLatin1Char(';')))
                if (!n.trimmed().isEmpty())
                    order << n.trimmed();
        // Set even when empty, which clears the sort left by an earlier open.
        recordset_.setSort(order.join(QStringLiteral(", ")));
        recordset_.open();
        connection_ = std::move(connection);
    } catch (const vx::ado::Error& e) {
        // Closing the recordset and taking its connection away makes IsOpen() false, as callers
        // expect after a failed open.
        recordset_.close();
        recordset_.setConnection(nullptr);
        Fail(e.message());
        return false;
    }
    BuildNames();
    return true;
}

void ReportDataSet::Close()
{
    // The bookmarks belong to the recordset being closed, so the index goes with it. The master
    // and the field lists stay, and the next FollowMaster() after an open builds the link anew.
    linked_ = false;
    linkBuilt_ = false;
    linkIndex_.clear();
    linkRows_.clear();
    recordset_.close();
    recordset_.setConnection(nullptr);
    connection_.reset();
    names_.clear();
    lookup_.clear();
}

// Fills names_ for display and lookup_ for searching, with lower-case keys. For "select a.ID,
// b.ID" the keys are "a.id" and "b.id", and a plain "ID" is not found. For "select a.Name, b.ID"
// both "name" and "a.name" lead to column 0. Insertion runs backwards because a later insert
// replaces an earlier one, which leaves the lowest column for a repeated name.
void ReportDataSet::BuildNames()
{
    QStringList driverNames;
    for (const vx::ado::Field& f : recordset_.fields())
        driverNames.append(f.name);
    const QStringList qualified = qualifiedItems(recordset_.commandText(), driverNames.size());
    names_ = JetColumnNames(recordset_.commandText(), driverNames);
    lookup_.clear();
    // The first column of a name wins, as Jet finds it; the "table.column" of a select-list
    // item finds its column where no column bears that name.
    for (qsizetype i = names_.size() - 1; i >= 0; --i)
        lookup_.insert(names_[i].toLower(), int(i));
    for (qsizetype i = 0; i < qualified.size(); ++i)
        if (!qualified[i].isEmpty() && !lookup_.contains(qualified[i].toLower()))
            lookup_.insert(qualified[i].toLower(), int(i));
}

int ReportDataSet::RecordCount() const
{
    if (!IsOpen())
        return 0;
    return linked_ ? int(linkRows_.size()) : recordset_.recordCount();
}

void ReportDataSet::First()
{
    if (!IsOpen())
        return;
    if (!linked_) {
        recordset_.first();
        return;
    }
    // With no linked rows the recordset stays on whatever row it was, so Eof() and not Value()
    // tells that there is nothing to read.
    linkPos_ = 0;
    if (!linkRows_.empty())
        recordset_.gotoBookmark(linkRows_.front());
}

void ReportDataSet::Next()
{
    if (!IsOpen())
        return;
    if (!linked_) {
        recordset_.next();
        return;
    }
    // The position stops one past the last row. With three rows it runs 0, 1, 2, 3; at 3 Eof() is
    // true and the recordset is not moved, so the values remain those of the last row.
    if (linkPos_ < linkRows_.size())
        ++linkPos_;
    if (linkPos_ < linkRows_.size())
        recordset_.gotoBookmark(linkRows_[linkPos_]);
}

void ReportDataSet::Prior()
{
    if (!IsOpen())
        return;
    if (!linked_) {
        recordset_.prior();
        return;
    }
    // From the end position this returns to the last row, and at the first row it stays there.
    if (linkPos_ > 0)
        --linkPos_;
    if (linkPos_ < linkRows_.size())
        recordset_.gotoBookmark(linkRows_[linkPos_]);
}

bool ReportDataSet::Eof() const
{
    if (!IsOpen())
        return true;
    return linked_ ? linkPos_ >= linkRows_.size() : recordset_.eof();
}

int ReportDataSet::RecordNumber() const
{
    if (!IsOpen())
        return -1;
    // Counts from 1 within the linked rows; past the end it is the row count plus one.
    return linked_ ? int(linkPos_) + 1 : recordset_.recNo();
}

namespace {

// The values of a link as one key: numbers by value, so a whole number of one table meets a
// decimal of another.
QString linkKey(const std::vector<QVariant>& values)
{
    // An integer 5 and a decimal 5.0 both give "5". Text is compared with its letter case. NULL
    // has a marker of its own, apart from the empty string, so a NULL in the master meets a NULL
    // in the detail.
    QString key;
    for (const QVariant& v : values) {
        const int id = v.metaType().id();
        if (!v.isValid() || v.isNull())
            key += QStringLiteral("\\x01null");
        else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double ||
                 id == QMetaType::UInt || id == QMetaType::ULongLong)
            key += QString::number(v.toDouble(), 'g', 17);
        else if (v.metaType() == QMetaType::fromType<vx::ado::Currency>())
            key += QString::number(v.value<vx::ado::Currency>().toDouble(), 'g', 17);
        else
            key += v.toString();
        // The separator keeps the pairs ("a", "bc") and ("ab", "c") apart.
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

// An empty detail list means that the fields have the same names on both sides. An index built for
// an earlier link is discarded and rebuilt at the next FollowMaster().
void ReportDataSet::SetMaster(ReportDataSet* master, QStringList masterFields, QStringList detailFields)
{
    master_ = master;
    masterFields_ = std::move(masterFields);
    detailFields_ = std::move(detailFields);
    if (detailFields_.isEmpty())
        detailFields_ = masterFields_;
    linkBuilt_ = false;
}

// To be called after each move of the master, since it reads the master's values at that moment.
// Without a master, or while closed, it does nothing and returns true.
bool ReportDataSet::FollowMaster()
{
    if (!master_ || !IsOpen())
        return true;
    if (!linkBuilt_) {
        // Set before the fields are checked, so a broken link is reported once and not again for
        // each master row.
        linkBuilt_ = true;
        linkBroken_ = false;
        linkIndex_.clear();
        std::vector<int> fields;
        for (const QString& f : detailFields_) {
            const int i = FieldIndex(f);
            if (i < 0) {
                Fail(QStringLiteral("pole \u201E%1\u201C vazby na %2 není").arg(f, master_->Name()));
                linkBroken_ = true;
                break;
            }
            fields.push_back(i);
        }
        // Values are paired by position, so both lists need the same length.
        if (!linkBroken_ && fields.size() != std::size_t(masterFields_.size())) {
            Fail(QStringLiteral("vazba na %1 nemá stejný počet polí").arg(master_->Name()));
            linkBroken_ = true;
        }
        if (!linkBroken_) {
            linked_ = false;
            recordset_.first();
            while (!recordset_.eof()) {
                std::vector<QVariant> values;
                for (int f : fields)
                    values.push_back(recordset_.value(f));
                // Bookmarks are added in recordset order, so each master row gets its details in
                // that order. Detail values 1, 2, 1 give rows one and three under key 1 and row
                // two under key 2; a master standing on 1 then shows two rows.
                linkIndex_[linkKey(values)].push_back(recordset_.bookmark());
                recordset_.next();
            }
        }
    }
    // Set even for a broken link: with linkRows_ empty the object then shows no rows instead of
    // the whole table.
    linked_ = true;
    linkRows_.clear();
    linkPos_ = 0;
    if (linkBroken_)
        return false;
    std::vector<QVariant> values;
    for (const QString& f : masterFields_) {
        const int i = master_->FieldIndex(f);
        // A closed master has no names, so its fields count as missing too. The link then stays
        // broken until this object is reopened or SetMaster() is called.
        if (i < 0) {
            Fail(QStringLiteral("pole \u201E%1\u201C vazby v %2 není").arg(f, master_->Name()));
            linkBroken_ = true;
            return false;
        }
        values.push_back(master_->Value(i));
    }
    const auto it = linkIndex_.constFind(linkKey(values));
    // A master value without details leaves linkRows_ empty; that is no fault, and the result is
    // still true.
    if (it != linkIndex_.constEnd())
        linkRows_ = *it;
    First();
    return true;
}

// Gives one inner vector per row, with values in the order of the requested fields. In linked mode
// only the rows of the current master row are read.
std::vector<std::vector<QVariant>> ReportDataSet::ReadRows(const std::vector<int>& fields)
{
    std::vector<std::vector<QVariant>> rows;
    if (!IsOpen() || RecordCount() == 0)
        return rows;
    // The end state, the bookmark and the link position are all taken before the walk, because
    // reading moves the recordset's cursor.
    const bool atEnd = Eof();
    const vx::ado::Bookmark mark = recordset_.bookmark();
    const std::size_t pos = linkPos_;
    auto read = [&] {
        std::vector<QVariant> row;
        for (int f : fields)
            row.push_back(Value(f));
        rows.push_back(std::move(row));
    };
    if (linked_) {
        for (const vx::ado::Bookmark& b : linkRows_) {
            recordset_.gotoBookmark(b);
            read();
        }
    } else {
        for (recordset_.first(); !recordset_.eof(); recordset_.next())
            read();
    }
    linkPos_ = pos;
    if (mark.isValid() && recordset_.bookmarkValid(mark))
        recordset_.gotoBookmark(mark);
    // The bookmark alone does not restore the state past the last row, so it is reached again by
    // stepping beyond it. In linked mode the restored linkPos_ is enough, since Eof() looks only
    // at that.
    if (atEnd && !linked_) {
        recordset_.last();
        recordset_.next();
    }
    return rows;
}

int ReportDataSet::FieldCount() const
{
    return IsOpen() ? recordset_.fieldCount() : 0;
}

QString ReportDataSet::FieldName(int field) const
{
    return field >= 0 && field < names_.size() ? names_[field] : QString();
}

int ReportDataSet::FieldIndex(const QString& name) const
{
    // Trimmed and lower-cased to meet the keys that BuildNames() stored.
    const auto it = lookup_.constFind(name.trimmed().toLower());
    return it == lookup_.constEnd() ? -1 : *it;
}

QVariant ReportDataSet::Value(int field) const
{
    // A closed object or an index out of range, such as the -1 of FieldIndex(), gives an invalid
    // QVariant, the same as NULL.
    if (!IsOpen() || field < 0 || field >= recordset_.fieldCount())
        return QVariant();
    return recordset_.value(field);
}

ReportData::ReportData(LayoutForm& form, const QString& layoutName)
    : layoutName_(layoutName.isEmpty() ? form.Name() : layoutName)
{
    // All sets are created before any link is made, because a master may come later in the form
    // than its detail.
    for (TDataSetComponent* component : form.ComponentsOfType<TDataSetComponent>())
        dataSets_.push_back(std::make_unique<ReportDataSet>(*component, layoutName_));
    // Detail objects: a table's MasterSource, a query's DataSource, with the master's fields.
    auto names = [](const QString& text) {
        QStringList list;
        for (const QString& n : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!n.trimmed().isEmpty())
                list.append(n.trimmed());
        return list;
    };
    for (const auto& d : dataSets_) {
        const TComponent& c = d->Component();
        const QStringList masterFields = names(c.TextProperty("MasterFields"));
        // Without MasterFields the object stays independent and shows all its rows.
        if (masterFields.isEmpty())
            continue;
        // MasterSource takes precedence; DataSource is used only when it is absent.
        TComponent* source = c.Reference("MasterSource");
        if (!source)
            source = c.Reference("DataSource");
        ReportDataSet* master = Find(source);
        // A source without a data object of this form, or one that leads back to the object
        // itself, makes no link.
        if (master && master != d.get())
            d->SetMaster(master, masterFields, names(c.TextProperty("IndexFieldNames")));
    }
}

ReportData::~ReportData() = default;

// Goes through a data source to its data set first, then compares by identity. A data source with
// no data set gives null, as does a null component.
ReportDataSet* ReportData::Find(const TComponent* component) const
{
    if (auto* source = dynamic_cast<const TDataSource*>(component))
        component = source->DataSet();
    if (!component)
        return nullptr;
    for (const auto& d : dataSets_)
        if (&d->Component() == component)
            return d.get();
    return nullptr;
}

// Ignores letter case; of two objects with the same name the first in the form's order is
// returned.
ReportDataSet* ReportData::FindByName(const QString& name) const
{
    for (const auto& d : dataSets_)
        if (d->Name().compare(name, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

void ReportData::SetConnectionText(const QString& text)
{
    for (const auto& d : dataSets_)
        d->SetConnectionText(text);
}

bool ReportData::OpenAll()
{
    bool ok = true;
    // Open() stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round the remaining objects would stay unopened.
    for (const auto& d : dataSets_)
        ok = d->Open() && ok;
    return ok;
}

void ReportData::CloseAll()
{
    for (const auto& d : dataSets_)
        d->Close();
}

} // namespace vx::report

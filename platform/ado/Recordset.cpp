/*
 * Holds the result of a query, table or file in memory, lets a cursor move over it and writes
 * changes back row by row. open() reads through fetch() or loadFromFile(), and installContents()
 * then sorts, filters and places the cursor. rows_ owns the rows in sort order; view_ lists those
 * passing the filter, unless viewAll_ says that rows_ itself is the view. An edit lives in buffer_
 * and changed_ until post(), which writes to the database first and to the row afterwards. Updates
 * are checked against the values as read, so another user's change is reported and not
 * overwritten.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/Error.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/ado/SqliteExtensions.h"
#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <type_traits>

namespace vx::ado {

namespace {

// Writing back, the marking of key fields and keyField_ all depend on a column of this name.
const QString KeyName = QStringLiteral("klic");

[[noreturn]] void fail(const QString& message)
{
    throw Error(message);
}

QString closedMessage()
{
    return QStringLiteral("Operace není povolena, pokud je objekt zavřen.");
}

// Guards names that are put into a statement without brackets: ASCII letters, digits and
// underscores, not starting with a digit.
bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The one table a SELECT reads from, or empty when it reads several, groups or is no SELECT.
QString singleTableOf(const QString& sql)
{
    // Words outside literals and parentheses, lower case.
    std::vector<QString> words;
    // Text inside parentheses adds no words, so the FROM or GROUP of a subquery is not taken for
    // that of the outer SELECT.
    int depth = 0;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            words.push_back(word);
            word.clear();
        }
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            flush();
            // A doubled quote needs no special care: 'a''b' is skipped as two texts side by side.
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                return {};
            i = end;
            if (depth == 0)
                words.push_back(QStringLiteral("'"));
            continue;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            flush();
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                return {};
            // The leading bracket marks a quoted name, so a column called [group] is not mistaken
            // for the keyword.
            if (depth == 0)
                words.push_back(QLatin1Char('[') + sql.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        if (c == QLatin1Char('(')) {
            flush();
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            flush();
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')) {
            word += c.toLower();
            continue;
        }
        flush();
        // Signs count as words of their own; the comma of a table list is found this way.
        if (!c.isSpace())
            words.push_back(QString(c));
    }
    flush();
    if (words.empty() || words[0] != QLatin1String("select"))
        return {};
    auto from = std::find(words.begin(), words.end(), QStringLiteral("from"));
    if (from == words.end() || from + 1 == words.end())
        return {};
    QString table = *(from + 1);
    if (table.startsWith(QLatin1Char('[')))
        table = table.mid(1);
    if (!isPlainName(table))
        return {};
    // Looks for signs of a second table or a grouping up to WHERE or ORDER. From select * from t
    // where a=1 comes t; from t, u or t join u the result is empty, and the recordset cannot write
    // back.
    for (auto it = from + 2; it != words.end(); ++it) {
        const QString& w = *it;
        if (w == QLatin1String(",") || w == QLatin1String("join") || w == QLatin1String("group") ||
            w == QLatin1String("union") || w == QLatin1String("having") || w == QLatin1String("distinct"))
            return {};
        if (w == QLatin1String("where") || w == QLatin1String("order"))
            break;
    }
    // DISTINCT merges rows, so a row of the result no longer stands for one row of the table.
    if (std::find(words.begin(), from, QStringLiteral("distinct")) != from)
        return {};
    // The name as written in the statement (letter case kept): its first mention as a whole word.
    const auto wordChar = [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    };
    for (qsizetype at = sql.indexOf(table, 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(table, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + table.size();
        if ((at == 0 || !wordChar(sql[at - 1])) && (end == sql.size() || !wordChar(sql[end])))
            return sql.mid(at, table.size());
    }
    return table;
}

FieldType typeFromMeta(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::SmallInt;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Bytes;
    default:
        return FieldType::Unknown;
    }
}

// PostgreSQL type numbers the driver reports.
FieldType typeFromPostgres(int oid, const QMetaType& meta)
{
    switch (oid) {
    case 16:
        return FieldType::Boolean;
    case 20:
        return FieldType::LargeInt;
    case 21:
        return FieldType::SmallInt;
    case 23:
        return FieldType::Integer;
    case 25:
        return FieldType::Memo;
    case 1042:
    case 1043:
        return FieldType::String;
    case 700:
    case 701:
        return FieldType::Float;
    case 790:
    case 1700:
        return FieldType::Currency;
    case 1082:
    case 1083:
    case 1114:
    case 1184:
        return FieldType::DateTime;
    default:
        // A number not listed here is judged by the type the driver hands over.
        return typeFromMeta(meta);
    }
}

// Takes the first number in parentheses: NVARCHAR(50) gives 50, and a declaration without a size
// gives 0.
int sizeFromDeclaration(const QString& decl)
{
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = re.match(decl);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The stored date-time text "yyyy-MM-dd hh:mm:ss" as the number yyyyMMddhhmmss; -1 for any
// other text. The text as UTF-16 units or as UTF-8 bytes.
template <typename Unit> qint64 fixedDateTimeKey(const Unit* text, qsizetype size)
{
    // The pattern gives both the length and the places of the separators. 2024-03-05 07:08:09
    // becomes 20240305070809, so two texts of this form share a number only when they are equal.
    static constexpr char form[] = "0000-00-00 00:00:00";
    if (size != qsizetype(sizeof form - 1))
        return -1;
    qint64 key = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(text[i]);
        if (form[i] == '0') {
            // Only the form is checked, not the calendar: month 13 gets a number too and is sorted
            // out when the text is parsed.
            if (u < '0' || u > '9')
                return -1;
            key = key * 10 + (u - '0');
        } else if (u != static_cast<unsigned char>(form[i])) {
            return -1;
        }
    }
    return key;
}

qint64 fixedDateTimeKey(const QString& text)
{
    return fixedDateTimeKey(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// A database value as the field type holds it; a value that does not convert stays as it is.
QVariant fromDatabase(FieldType type, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (valueKindOf(type)) {
    case ValueKind::Integer:
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QVariant(static_cast<int>(v.toLongLong()));
        break;
    case ValueKind::Text:
        if (v.typeId() == QMetaType::QString)
            return v;
        break;
    case ValueKind::Double:
        if (v.typeId() == QMetaType::Double)
            return v;
        break;
    case ValueKind::DateTime:
        if (v.typeId() == QMetaType::QString) {
            // A text that is no date is kept as text; setCell() then holds it beside the slot, so
            // the stored value is not lost.
            const QDateTime dt = parseDateTimeText(v.toString());
            return dt.isValid() ? QVariant(dt) : v;
        }
        break;
    default:
        break;
    }
    // One value that does not convert must not stop the reading of the whole result.
    try {
        return convertToFieldType(type, v);
    } catch (const Error&) {
        return v;
    }
}

// A name in the Jet dialect's brackets.
QString bracketName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

[[noreturn]] void sqlFailure(const QSqlQuery& q)
{
    // The server's own message comes first; the driver's wording serves when there is none.
    QString text = q.lastError().databaseText();
    if (text.isEmpty())
        text = q.lastError().text();
    fail(text);
}

// The columns of an executed SELECT: names, types and sizes from SQLite's declarations and
// column metadata where the statement is SQLite's, otherwise from the driver's record.
std::vector<Field> describeFields(const QSqlQuery& q, sqlite3_stmt* stmt, bool sqlite)
{
    const QSqlRecord rec = q.record();
    std::vector<Field> fields(static_cast<size_t>(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        Field& out = fields[static_cast<size_t>(i)];
        out.name = f.name();
        out.nullable = f.requiredStatus() != QSqlField::Required;
        // SQLite declares a type for plain table columns only. An expression such as a sum has
        // none and takes its type from the driver's record.
        const char* decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        if (decl) {
            const QString d = QString::fromUtf8(decl);
            out.type = fieldTypeFromDeclaration(d);
            out.size = isTextType(out.type) ? sizeFromDeclaration(d) : 0;
            // A declared name that is not recognised falls back to the driver's type too.
            if (out.type == FieldType::Unknown)
                out.type = typeFromMeta(f.metaType());
            // A column of a table: its NOT NULL and AUTOINCREMENT marks.
            const char* table = sqlite3_column_table_name(stmt, i);
            const char* column = sqlite3_column_origin_name(stmt, i);
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            if (table && column &&
                sqlite3_table_column_metadata(sqlite3_db_handle(stmt), sqlite3_column_database_name(stmt, i),
                                              table, column, nullptr, nullptr, &notNull, &primaryKey,
                                              &autoIncrement) == SQLITE_OK) {
                // A primary key column counts as required even if its declaration does not say NOT
                // NULL.
                out.nullable = !notNull && !primaryKey;
                if (autoIncrement && isIntegerType(out.type))
                    out.type = FieldType::AutoInc;
            }
        } else if (!sqlite) {
            out.type = typeFromPostgres(f.typeID(), f.metaType());
            // A size is kept for texts of limited length; the other types report 0.
            out.size = out.type == FieldType::String && f.length() > 0 ? f.length() : 0;
        } else {
            out.type = typeFromMeta(f.metaType());
        }
    }
    return fields;
}

// A database value as a field of the type and kind holds it; NULL as an invalid QVariant. Date
// texts repeat and building a local date-time is costly, so equal texts (read as one number)
// share one value of the table.
QVariant heldValue(FieldType type, ValueKind kind, const QVariant& v, QHash<qint64, QVariant>& dates)
{
    if (v.isNull() || !v.isValid())
        return {};
    const int id = v.typeId();
    // The values that come as the field holds them are taken over as they are.
    switch (kind) {
    case ValueKind::Text:
        if (id == QMetaType::QString)
            return v;
        break;
    case ValueKind::Double:
        if (id == QMetaType::Double)
            return v;
        break;
    case ValueKind::DateTime:
        if (id == QMetaType::QString) {
            const qint64 key = fixedDateTimeKey(*static_cast<const QString*>(v.constData()));
            if (key < 0)
                break;
            auto it = dates.constFind(key);
            if (it == dates.constEnd()) {
                // Bounds the memory for a column of mostly different times; the table simply
                // starts to fill again.
                if (dates.size() > 65536)
                    dates.clear();
                it = dates.insert(key, fromDatabase(type, v));
            }
            return *it;
        }
        break;
    default:
        break;
    }
    return fromDatabase(type, v);
}

// Every table of the schema has the identity key klic: in the rows of one table it is marked so.
void markKeyField(std::vector<Field>& fields, const QString& sql)
{
    // In a join the column klic could come from either table, so the mark is left out unless the
    // statement reads a single one.
    if (singleTableOf(sql).isEmpty())
        return;
    for (Field& f : fields)
        if (f.name.compare(KeyName, Qt::CaseInsensitive) == 0 && isIntegerType(f.type)) {
            f.type = FieldType::AutoInc;
            f.nullable = false;
        }
}

} // namespace

Recordset::Recordset()
{
    registerCurrencyType();
}

Recordset::~Recordset() = default;

// A connection and a connection string exclude each other: setting one drops the other, and
// fetch() uses the one set last.
void Recordset::setConnection(std::shared_ptr<Connection> connection)
{
    connection_ = std::move(connection);
    connectionString_.clear();
}

void Recordset::setConnectionString(const QString& text)
{
    connectionString_ = text;
    connection_.reset();
}

void Recordset::setCommandText(const QString& text)
{
    commandText_ = text;
}

// Parameter names are the same whatever their letter case, while the container tells them apart.
// An older entry under another spelling is removed first, or both would be passed on.
void Recordset::setParameter(const QString& name, const QVariant& value)
{
    for (auto it = parameters_.begin(); it != parameters_.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = parameters_.erase(it);
        else
            ++it;
    }
    parameters_.insert(name, value);
}

void Recordset::requireOpen() const
{
    if (state_ == RecordsetState::Closed)
        fail(closedMessage());
}

void Recordset::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void Recordset::open()
{
    // An open recordset is not read again; after a change of the command or parameters it has to
    // be closed first.
    if (state_ != RecordsetState::Closed)
        return;
    if (commandType_ == CommandType::File) {
        loadFromFile(commandText_);
        return;
    }
    fetch();
}

// Drops the contents and everything derived from them. The command, parameters, filter and sort
// stay, so the next open() applies them again, and nextSerial_ runs on, so that a bookmark of the
// old contents does not hit a new row.
void Recordset::close()
{
    fields_.clear();
    view_.clear();
    bySerial_.clear();
    // Rows go before the layout, because the deleter of a row calls destroy() through its pointer
    // to it. view_ and bySerial_ hold bare pointers to the rows and are emptied even earlier.
    rows_.clear();
    layout_.reset();
    viewAll_ = true;
    fieldIndexes_.clear();
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    editRow_ = nullptr;
    writer_.reset();
    baseTable_.clear();
    keyField_ = -1;
    updateShape_.clear();
    updateSql_.clear();
    insertColumns_.clear();
    insertSql_.clear();
    insertParams_.clear();
    fieldLookup_.clear();
    pos_ = 0;
    eof_ = bof_ = true;
    state_ = RecordsetState::Closed;
}

// Runs the command and fills the recordset. Both branches end in installContents(), the second by
// way of replaceContents(), so until the reading has succeeded the former state is untouched.
void Recordset::fetch()
{
    if (commandType_ == CommandType::StoredProc || commandType_ == CommandType::Unknown)
        fail(QStringLiteral("Tento typ příkazu není podporován."));
    if (commandText_.trimmed().isEmpty())
        fail(QStringLiteral("Chybí text příkazu (CommandText)."));
    // A connection made here from the string is kept alive afterwards as writer_, through which
    // post() writes.
    std::shared_ptr<Connection> src = connection_;
    if (!src) {
        if (connectionString_.trimmed().isEmpty())
            fail(QStringLiteral("Chybí připojení nebo připojovací řetězec."));
        src = std::make_shared<Connection>();
        src->setConnectionString(connectionString_);
        src->open();
    }
    QString sql = commandText_;
    if (commandType_ == CommandType::Table || commandType_ == CommandType::TableDirect) {
        // The name goes into the statement as it stands, so anything but a plain name is refused.
        if (!isPlainName(sql.trimmed()))
            fail(QStringLiteral("Neplatný název tabulky: %1").arg(sql));
        sql = QStringLiteral("select * from ") + sql.trimmed();
    }
    std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
    if (src->dialect() == Dialect::Sqlite) {
        // Each value goes straight into its row's slot.
        SqliteRows source(*src, sql, parameters_);
        fields = source.fields();
        // Declared before the packed rows: should reading throw, locals are destroyed in reverse
        // order and the rows are freed while their layout exists.
        auto layout = std::make_shared<const RowLayout>(fields);
        std::vector<RowPtr> packed;
        const int n = static_cast<int>(fields.size());
        while (source.next()) {
            RowPtr row = makeRow(*layout);
            for (int i = 0; i < n; ++i)
                if (!source.storeInto(*layout, row->data(), i))
                    setCell(*row, i, source.value(i));
            packed.push_back(std::move(row));
        }
        // For a join or a grouping the table name is empty, and a later post() with changes is
        // refused by notUpdatable().
        installContents(std::move(fields), std::move(layout), std::move(packed), singleTableOf(sql), src);
        return;
    } else {
        // The same lookups open again and again: their statements are kept by the connection.
        const std::shared_ptr<QSqlQuery> kept = src->selectKept(sql, parameters_);
        QSqlQuery& q = *kept;
        // The query belongs to the connection and outlives this call, so it has to be finished on
        // each way out, errors included; otherwise it would stay active on the server.
        struct Finish {
            QSqlQuery& query;
            ~Finish() { query.finish(); }
        } finish{q};
        if (!q.isSelect())
            fail(QStringLiteral("Příkaz nevrátil žádnou sadu záznamů."));
        fields = describeFields(q, nullptr, false);
        const int n = static_cast<int>(fields.size());
        std::vector<ValueKind> kinds;
        // The kind is worked out once per column and not once per value.
        for (const Field& f : fields)
            kinds.push_back(valueKindOf(f.type));
        QHash<qint64, QVariant> dates;
        while (q.next()) {
            std::vector<QVariant> values;
            values.reserve(static_cast<size_t>(n));
            for (size_t i = 0; i < size_t(n); ++i)
                values.push_back(heldValue(fields[i].type, kinds[i], q.value(int(i)), dates));
            rows.push_back(std::move(values));
        }
        // The loop ends in the same way after the last row and after a failure, so the difference
        // is asked for here. Without it a broken read would pass for a short result.
        if (q.lastError().isValid())
            sqlFailure(q);
        markKeyField(fields, sql);
    }
    replaceContents(std::move(fields), std::move(rows), singleTableOf(sql), src);
}

// Reads an SQLite result by the statement under Qt's query, without a QVariant for the usual
// values. Qt prepares, binds and executes it; the stepping after the first row is done here.
SqliteRows::SqliteRows(Connection& connection, const QString& sql, const Params& parameters)
{
    query_ = connection.selectKept(sql, parameters);
    stmt_ = sqliteStatement(*query_);
    if (!query_->isSelect() || !stmt_) {
        // The destructor does not run when a constructor throws, so the kept query is finished by
        // hand.
        query_->finish();
        fail(QStringLiteral("Příkaz nevrátil žádnou sadu záznamů."));
    }
    fields_ = describeFields(*query_, stmt_, true);
    kinds_.reserve(fields_.size());
    for (const Field& f : fields_) {
        // Types and kinds are noted before the key is marked, while the layout of the caller is
        // built from the marked fields. storeInto() therefore compares the two kinds before it
        // writes to a slot.
        types_.push_back(f.type);
        kinds_.push_back(valueKindOf(f.type));
    }
    markKeyField(fields_, sql);
}

SqliteRows::~SqliteRows()
{
    // next() moved the statement without Qt's knowledge, so it is reset directly before Qt
    // finishes its query.
    if (stmt_)
        sqlite3_reset(stmt_);
    query_->finish();
}

// Steps to the next row; false at the end and on every call after it. The values read by column
// are those of the row stepped to last.
bool SqliteRows::next()
{
    if (done_)
        return false;
    // Qt has stepped to the first row already.
    const int res =
        !started_ ? (sqlite3_data_count(stmt_) > 0 ? SQLITE_ROW : SQLITE_DONE) : sqlite3_step(stmt_);
    started_ = true;
    if (res == SQLITE_ROW)
        return true;
    // Set before the error test, so a call after a failure gives false and does not step again.
    done_ = true;
    if (res != SQLITE_DONE) {
        // The message is taken before the reset, which could replace it.
        const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        sqlite3_reset(stmt_);
        fail(message);
    }
    if (query_->lastError().isValid())
        sqlFailure(*query_);
    return false;
}

int SqliteRows::storedType(int i) const
{
    return sqlite3_column_type(stmt_, i);
}

QString SqliteRows::text(int i) const
{
    return sqliteText(stmt_, i);
}

QString SqliteRows::text(int i, QByteArrayView bytes) const
{
    return sqliteText(stmt_, i, bytes);
}

QByteArrayView SqliteRows::bytes(int i) const
{
    // The text is asked for before its length: that call turns the value into UTF-8, and the
    // length has to be the one of that form. The view is good until the statement steps or the
    // value is converted again.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return utf8 ? QByteArrayView(utf8, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}

int SqliteRows::whole(int i) const
{
    return static_cast<int>(sqlite3_column_int64(stmt_, i));
}

double SqliteRows::real(int i) const
{
    return sqlite3_column_double(stmt_, i);
}

// Gives a value as the field is to hold it. Pairs not listed, such as a whole number in a money
// column, go through the conversion in heldValue().
QVariant SqliteRows::value(int i)
{
    // The common pairs of stored value and field kind go straight in.
    const int stored = sqlite3_column_type(stmt_, i);
    const ValueKind kind = kinds_[static_cast<size_t>(i)];
    if (stored == SQLITE_NULL)
        return {};
    if (stored == SQLITE_INTEGER && kind == ValueKind::Integer)
        return QVariant(whole(i));
    if (stored == SQLITE_FLOAT && kind == ValueKind::Double)
        return QVariant(real(i));
    if (stored == SQLITE_TEXT && kind == ValueKind::Text)
        return QVariant(text(i));
    if (stored == SQLITE_TEXT && kind == ValueKind::DateTime)
        return takenDate(i);
    return taken(i, sqliteValue(stmt_, i));
}

QVariant SqliteRows::taken(int i, const QVariant& v)
{
    return heldValue(types_[static_cast<size_t>(i)], kinds_[static_cast<size_t>(i)], v, dates_);
}

// A date text of column i seen before is taken without reading it as a text.
QVariant SqliteRows::takenDate(int i)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // The bytes are turned into the number without building a QString. This place only looks the
    // date up; a first occurrence is entered by heldValue(), called through taken().
    const qint64 key = bytes ? fixedDateTimeKey(bytes, sqlite3_column_bytes(stmt_, i)) : -1;
    const auto it = key < 0 ? dates_.constEnd() : dates_.constFind(key);
    return it != dates_.constEnd() ? *it : taken(i, sqliteValue(stmt_, i));
}

// Puts the value of column i into the slot of a row just made. True means that the slot is right;
// on false the caller has to store the value by setCell().
bool SqliteRows::storeInto(const RowLayout& layout, std::byte* row, int i)
{
    const int stored = sqlite3_column_type(stmt_, i);
    const ValueKind kind = kinds_[static_cast<size_t>(i)];
    // Nothing is written for NULL. This relies on the row being fresh from makeRow(), so a row
    // already filled must not be passed in.
    if (stored == SQLITE_NULL)
        return true;
    if (stored == SQLITE_INTEGER && kind == ValueKind::Integer && layout.kind(i) == kind) {
        layout.storeInteger(row, i, whole(i));
        return true;
    }
    if (stored == SQLITE_FLOAT && kind == ValueKind::Double && layout.kind(i) == kind) {
        layout.storeDouble(row, i, real(i));
        return true;
    }
    if (stored == SQLITE_TEXT && kind == ValueKind::Text && layout.kind(i) == kind) {
        layout.storeText(row, i, sharedText(i));
        return true;
    }
    return layout.store(row, i, value(i));
}

// Names, places and purposes repeat from row to row: a short text of column i read before is
// taken again (its data shared), not read anew. A column whose texts seldom repeat (numbers,
// notes) stops looking them up once its misses show it: it would pay for the key and the insert
// and share nothing.
QString SqliteRows::sharedText(int i)
{
    const QByteArrayView utf8 = bytes(i);
    // Long texts seldom repeat and would make large keys, so above 64 bytes they are read
    // directly.
    if (!utf8.data() || utf8.size() > 64)
        return text(i, utf8);
    if (texts_.empty())
        texts_.resize(fields_.size());
    SharedTexts& column = texts_[static_cast<size_t>(i)];
    if (column.off)
        return text(i, utf8);
    // The key for the search borrows the statement's bytes and copies nothing; only a key that is
    // inserted gets its own copy.
    const auto it = column.known.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (it != column.known.constEnd()) {
        ++column.hits;
        return *it;
    }
    // Past the first misses, fewer than one text in five seen again ends the sharing.
    constexpr int TrialMisses = 1024;
    // At 1024 misses a column needs 256 hits to go on, that is 256 of 1280 texts or one in five.
    // With 255 the table is freed and the column is read directly from then on.
    if (++column.misses >= TrialMisses && column.hits < column.misses / 4) {
        column.off = true;
        column.known = {};
        return text(i, utf8);
    }
    // The key first: reading the text may convert the value and move its bytes.
    QByteArray key = utf8.toByteArray();
    QString t = text(i, utf8);
    // Bounds the memory of a column; texts already handed out keep their data.
    if (column.known.size() >= 4096)
        column.known.clear();
    column.known.insert(std::move(key), t);
    return t;
}

// Fills the recordset from values in memory. Rows are brought to the number of fields, short ones
// ending in NULLs, and without a writer the later changes stay in memory.
void Recordset::openWith(std::vector<Field> fields, std::vector<std::vector<QVariant>> rows)
{
    for (auto& row : rows)
        row.resize(fields.size());
    replaceContents(std::move(fields), std::move(rows), QString(), nullptr);
}

void Recordset::replaceContents(std::vector<Field> fields, std::vector<std::vector<QVariant>> rows,
                                QString baseTable, std::shared_ptr<Connection> writer)
{
    auto layout = std::make_shared<const RowLayout>(fields);
    std::vector<RowPtr> packed;
    packed.reserve(rows.size());
    for (auto& values : rows) {
        RowPtr row = makeRow(*layout);
        for (size_t i = 0; i < values.size(); ++i)
            setCell(*row, static_cast<int>(i), values[i]);
        packed.push_back(std::move(row));
        // Frees the source values as soon as they are packed, so a large result is not held twice
        // in full.
        values = {};
    }
    installContents(std::move(fields), std::move(layout), std::move(packed), std::move(baseTable),
                    std::move(writer));
}

// The one place where new contents come in. The order counts: check the filter, drop the old
// contents, take over fields and layout, append the rows, sort, and filter last.
void Recordset::installContents(std::vector<Field> fields, std::shared_ptr<const RowLayout> layout,
                                std::vector<RowPtr> rows, QString baseTable,
                                std::shared_ptr<Connection> writer)
{
    // A filter that does not fit the new columns fails before anything changes (the rows are
    // freed while their layout is there).
    if (filtered_) {
        try {
            (void)AdoFilter::compile(filterText_, fields);
        } catch (...) {
            rows.clear();
            throw;
        }
    }
    close();
    fields_ = std::move(fields);
    layout_ = std::move(layout);
    baseTable_ = std::move(baseTable);
    writer_ = std::move(writer);
    // The position of the integer column klic. It stays -1 when there is none, and the write
    // functions then refuse their work.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(KeyName, Qt::CaseInsensitive) == 0 && isIntegerType(fields_[i].type))
            keyField_ = static_cast<int>(i);
    rows_.reserve(rows.size());
    bySerial_.reserve(static_cast<qsizetype>(rows.size()));
    for (auto& row : rows)
        appendRow(std::move(row));
    state_ = RecordsetState::Browse;
    // The sort comes first, because the filter builds view_ in row order and sets the cursor on
    // the first row shown.
    applySort();
    applyFilter();
}

// Undoes makeRow() in reverse: the slots through the layout, then the row header, then the block.
// The header has to be there while the slots are destroyed, as it holds the layout pointer.
void Recordset::RowFree::operator()(Row* row) const noexcept
{
    row->layout->destroy(row->data());
    row->~Row();
    ::operator delete(static_cast<void*>(row));
}

// Header and slots share one block, which saves an allocation per row. The row only points to its
// layout and does not keep it alive, so the layout has to outlive it.
Recordset::RowPtr Recordset::makeRow(const RowLayout& layout)
{
    static_assert(sizeof(Row) % 8 == 0, "the slots follow the row at a multiple of 8");
    void* block = ::operator new(sizeof(Row) + layout.size());
    Row* row = new (block) Row;
    row->layout = &layout;
    layout.construct(row->data());
    return RowPtr(row);
}

Recordset::RowPtr Recordset::packRow(std::vector<QVariant> values) const
{
    RowPtr row = makeRow(*layout_);
    for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        setCell(*row, static_cast<int>(i), values[i]);
    return row;
}

// A value that does not fit its slot lies in the row's odd list, with the slot set to NULL. The
// list is therefore asked first, or such a value would read as NULL.
QVariant Recordset::cell(const Row& row, int field)
{
    if (row.odd)
        for (const auto& [f, v] : *row.odd)
            if (f == field)
                return v;
    return row.layout->value(row.data(), field);
}

bool Recordset::cellIsNull(const Row& row, int field)
{
    if (row.odd)
        for (const auto& [f, v] : *row.odd)
            if (f == field)
                return !v.isValid() || v.isNull();
    return row.layout->isNull(row.data(), field);
}

// Stores a value in its slot, or in the odd list when the slot refuses it. A field is in one of
// the two places at a time: success removes an older odd entry, refusal empties the slot.
void Recordset::setCell(Row& row, int field, const QVariant& value)
{
    OddValues* odd = row.odd.get();
    const auto held = [&] {
        return std::find_if(odd->begin(), odd->end(), [&](const auto& p) { return p.first == field; });
    };
    if (row.layout->store(row.data(), field, value)) {
        if (odd) {
            if (const auto it = held(); it != odd->end())
                odd->erase(it);
            // Dropping the empty list brings the row back to the quick path of filter and sort,
            // which tests row->odd.
            if (odd->empty())
                row.odd.reset();
        }
        return;
    }
    row.layout->setNull(row.data(), field);
    if (!odd)
        odd = (row.odd = std::make_unique<OddValues>()).get();
    if (const auto it = held(); it != odd->end())
        it->second = value;
    else
        odd->emplace_back(field, value);
}

// Takes ownership of a row and puts it last. The serial number stays with the row for bookmarks;
// the index is its present place and changes with sorting and deleting.
Recordset::Row* Recordset::appendRow(RowPtr row)
{
    row->serial = nextSerial_++;
    row->index = static_cast<qsizetype>(rows_.size());
    Row* raw = row.get();
    rows_.push_back(std::move(row));
    bySerial_.insert(raw->serial, raw);
    // Done after the index number is set, since the buckets are ordered by it.
    for (auto& [field, index] : fieldIndexes_)
        indexAdd(index, field, raw);
    return raw;
}

void Recordset::loadFromFile(const QString& path)
{
    // The file is read first: if that fails, the contents and an edit in progress are as they
    // were.
    RecordsetData data = readRecordsetXml(path);
    checkBrowseMode();
    replaceContents(std::move(data.fields), std::move(data.rows), QString(), nullptr);
}

// Writes the rows of the view in their present order, so a filter leaves rows out of the file.
// Values are taken from the rows themselves; changes not yet posted are not among them.
void Recordset::saveToFile(const QString& path) const
{
    requireOpen();
    std::vector<std::vector<QVariant>> values(static_cast<size_t>(viewCount()));
    std::vector<const std::vector<QVariant>*> rows;
    rows.reserve(values.size());
    for (qsizetype i = 0; i < viewCount(); ++i) {
        std::vector<QVariant>& row = values[static_cast<size_t>(i)];
        row.reserve(fields_.size());
        for (int f = 0; f < fieldCount(); ++f)
            row.push_back(cell(*viewRow(i), f));
        rows.push_back(&row);
    }
    writeRecordsetXml(path, fields_, rows);
}

int Recordset::fieldIndex(const QString& name) const
{
    // Callers ask for the same few names again and again: their answers are kept.
    const auto known = fieldLookup_.constFind(name);
    if (known != fieldLookup_.constEnd())
        return *known;
    // A name that is not found is remembered as -1 as well. close() empties the table, since new
    // fields give other answers.
    int found = -1;
    for (size_t i = 0; i < fields_.size() && found < 0; ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found = static_cast<int>(i);
    // Keeps endless different names from filling the memory; beyond the bound the search is simply
    // made each time.
    if (fieldLookup_.size() < 1024)
        fieldLookup_.insert(name, found);
    return found;
}

int Recordset::requireField(const QString& name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Pole \u201E%1\u201C v záznamu není.").arg(name));
    return i;
}

// ---- filter, sort and key index

void Recordset::setFilter(const QString& text)
{
    // While the filter is off or the recordset closed, the text is just kept; it is compiled when
    // the filter is switched on or new contents come in.
    if (state_ != RecordsetState::Closed && filtered_) {
        const AdoFilter f = AdoFilter::compile(text, fields_); // fails before anything changes
        checkBrowseMode();
        filterText_ = text;
        applyFilter(f);
        return;
    }
    filterText_ = text;
}

void Recordset::setFiltered(bool on)
{
    if (state_ != RecordsetState::Closed) {
        // Compiled before the switch, so a filter that fails leaves the view and the flag
        // unchanged. A pending edit is settled while the old view still holds.
        const AdoFilter f = on ? AdoFilter::compile(filterText_, fields_) : AdoFilter();
        checkBrowseMode();
        filtered_ = on;
        applyFilter(f);
        return;
    }
    filtered_ = on;
}

void Recordset::applyFilter()
{
    applyFilter(filtered_ ? AdoFilter::compile(filterText_, fields_) : AdoFilter());
}

// Rebuilds the view and puts the cursor on its first row. Without a filter, or with one that lets
// everything pass, no list is made and viewAll_ stays set.
void Recordset::applyFilter(const AdoFilter& f)
{
    view_.clear();
    viewAll_ = true;
    if (filtered_) {
        if (!f.passesAll()) {
            // Set before any row is tested: if no row passes, view_ is empty and the recordset
            // shows nothing, not everything.
            viewAll_ = false;
            // Straight from the slots, as the sort reads them, where a row holds its values there.
            struct Values : AdoFilter::RowValues {
                const Row* row = nullptr;
                QVariant value(int field) const override { return cell(*row, field); }
            } values;
            const RowLayout& layout = *layout_;
            const auto passes = [&](const Row* row) {
                values.row = row;
                return row->odd ? f.matches(values) : f.matches(layout, row->data());
            };
            // An equality of whole numbers that every row shown must meet: the rows of its
            // number in the field's index, in row order, are all that is tested.
            const auto key = f.requiredKeyTest();
            // For klic=5 AND cena>10 only the rows in bucket 5 are tested. When the equality is
            // the whole filter, the bucket is the view; when there is no bucket, the view is
            // empty.
            if (key) {
                const FieldIndex& index = fieldIndexOf(key->field);
                const auto it = index.constFind(key->key);
                if (it != index.constEnd()) {
                    if (f.keyTest())
                        view_ = *it;
                    else
                        for (Row* row : *it)
                            if (passes(row))
                                view_.push_back(row);
                }
            } else {
                for (const auto& row : rows_)
                    if (passes(row.get()))
                        view_.push_back(row.get());
            }
        }
    }
    pos_ = 0;
    bof_ = true;
    eof_ = viewCount() == 0;
}

void Recordset::setSort(const QString& text)
{
    sortText_ = text;
    if (state_ == RecordsetState::Closed)
        return;
    checkBrowseMode();
    // Remembered by pointer: sorting moves the owners in rows_ but not the rows, so the pointer
    // still leads to the same record.
    const Row* current = currentRow();
    applySort();
    applyFilter();
    if (current) {
        // applyFilter() has gone to the first row; here the cursor returns to the record it was
        // on, if the view contains it.
        const qsizetype p = viewPositionOf(current);
        if (p >= 0) {
            pos_ = p;
            eof_ = false;
            bof_ = false;
        }
    }
}

// Orders rows_ by the sort text and renumbers it. view_ still has the old order afterwards, so the
// callers run applyFilter() next. An empty text leaves the rows as they stand and does not restore
// the order of reading.
void Recordset::applySort()
{
    if (sortText_.trimmed().isEmpty())
        return;
    struct Key {
        int field;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString& part : sortText_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        // Of two or more words the last has to be ASC or DESC. [a b] DESC gives the words [a, b]
        // and DESC: the last is taken off and the others are joined again to the name a b.
        if (words.size() > 1) {
            const QString dir = words.takeLast().toUpper();
            if (dir == QLatin1String("DESC"))
                desc = true;
            else if (dir != QLatin1String("ASC"))
                fail(QStringLiteral("Chybné řazení \u201E%1\u201C.").arg(sortText_));
        }
        QString name = words.join(QLatin1Char(' '));
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        const int f = fieldIndex(name);
        if (f < 0)
            fail(QStringLiteral("Pole \u201E%1\u201C v záznamu není.").arg(name));
        keys.push_back({f, desc});
    }
    // Two values of a field as held (NULL as an invalid QVariant).
    auto compareValues = [&](const QVariant& x, const QVariant& y, int field) {
        // NULL comes before any value and equals another NULL. Descending order turns this round,
        // so NULLs then come last.
        const bool xn = x.isNull() || !x.isValid();
        const bool yn = y.isNull() || !y.isValid();
        if (xn || yn)
            return xn == yn ? 0 : (xn ? -1 : 1);
        switch (valueKindOf(fields_[static_cast<size_t>(field)].type)) {
        case ValueKind::Text:
            // Texts follow the Czech alphabet here, not the order of their character codes.
            return vx::text::czechCompare(x.toString(), y.toString());
        case ValueKind::Currency: {
            const auto p = x.value<Currency>().scaled, q = y.value<Currency>().scaled;
            return p < q ? -1 : (p > q ? 1 : 0);
        }
        default: {
            // Values that cannot be compared, such as odd values of different types, count as
            // equal and keep their order.
            const QPartialOrdering o = QVariant::compare(x, y);
            return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
        }
        }
    };
    // The same order read straight from the slots where both rows hold their values there.
    const RowLayout& layout = *layout_;
    auto compareField = [&](const Row* a, const Row* b, int field) {
        if (a->odd || b->odd)
            return compareValues(cell(*a, field), cell(*b, field), field);
        const std::byte* x = a->data();
        const std::byte* y = b->data();
        const bool xn = layout.isNull(x, field), yn = layout.isNull(y, field);
        if (xn || yn)
            return xn == yn ? 0 : (xn ? -1 : 1);
        const auto order = [](const auto& p, const auto& q) { return p < q ? -1 : (q < p ? 1 : 0); };
        switch (layout.kind(field)) {
        case ValueKind::Integer:
            return order(layout.slot<int>(x, field), layout.slot<int>(y, field));
        case ValueKind::LargeInt:
            return order(layout.slot<qlonglong>(x, field), layout.slot<qlonglong>(y, field));
        case ValueKind::Boolean:
            return order(layout.slot<bool>(x, field), layout.slot<bool>(y, field));
        case ValueKind::Double:
            return order(layout.slot<double>(x, field), layout.slot<double>(y, field));
        case ValueKind::Currency:
            return order(layout.slot<Currency>(x, field).scaled, layout.slot<Currency>(y, field).scaled);
        case ValueKind::DateTime:
            return order(layout.slot<QDateTime>(x, field), layout.slot<QDateTime>(y, field));
        case ValueKind::Text:
            return vx::text::czechCompare(layout.slot<QString>(x, field), layout.slot<QString>(y, field));
        default:
            return compareValues(cell(*a, field), cell(*b, field), field);
        }
    };
    auto compare = [&](const Row* a, const Row* b) {
        // The next key is consulted only when the ones before it are equal; with no difference at
        // all neither row comes first.
        for (const Key& k : keys) {
            const int c = compareField(a, b, k.field);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    };
    // Stable, so rows with equal keys stay in the order they had, which may come from an earlier
    // sort.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const RowPtr& a, const RowPtr& b) { return compare(a.get(), b.get()); });
    renumber(0);
    // The buckets are ordered by the former row numbers and would give a filtered view in the old
    // order. They are built again when asked for.
    fieldIndexes_.clear();
}

// Restores the rule that a row's index is its place in rows_, from the given place on;
// viewPositionOf() and the buckets depend on it.
void Recordset::renumber(qsizetype from)
{
    for (qsizetype i = from; i < static_cast<qsizetype>(rows_.size()); ++i)
        rows_[static_cast<size_t>(i)]->index = i;
}

// Built at the first filter that needs the field, then kept current by appendRow(),
// replaceCells(), post() and deleteRecord(). New code that changes a cell has to do the same, or
// filters miss rows.
const Recordset::FieldIndex& Recordset::fieldIndexOf(int field) const
{
    const auto known = fieldIndexes_.find(field);
    if (known != fieldIndexes_.end())
        return known->second;
    FieldIndex& index = fieldIndexes_[field];
    index.reserve(static_cast<qsizetype>(rows_.size()));
    for (const auto& row : rows_)
        indexAdd(index, field, row.get());
    return index;
}

// A NULL value is in no bucket: no equality test lets it through.
void Recordset::indexAdd(FieldIndex& index, int field, Row* row) const
{
    const QVariant k = cell(*row, field);
    if (k.isNull() || !k.isValid())
        return;
    std::vector<Row*>& bucket = index[k.toLongLong()];
    // Rows arrive mostly in ascending order, so adding at the end is the usual case. A changed
    // value can bring an earlier row into a bucket, and it goes to its place by number.
    if (bucket.empty() || bucket.back()->index < row->index) {
        bucket.push_back(row);
        return;
    }
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), row,
                                     [](const Row* a, const Row* b) { return a->index < b->index; });
    bucket.insert(at, row);
}

void Recordset::indexRemove(FieldIndex& index, int field, Row* row) const
{
    // The bucket is found by the value in the cell, so a row has to be taken out before its cell
    // is changed.
    const QVariant k = cell(*row, field);
    if (k.isNull() || !k.isValid())
        return;
    const auto it = index.find(k.toLongLong());
    if (it == index.end())
        return;
    // Removing the row keeps the order of the others, so the bucket still serves as a view as it
    // is.
    it->erase(std::remove(it->begin(), it->end(), row), it->end());
    if (it->empty())
        index.erase(it);
}

// ---- cursor

Recordset::Row* Recordset::currentRow() const
{
    // Null for a closed recordset or an empty view. At the end of the data it is still the last
    // row, since next() leaves the position there.
    if (state_ == RecordsetState::Closed || viewCount() == 0 || pos_ >= viewCount())
        return nullptr;
    return viewRow(pos_);
}

// Place of a row in the view, or -1 when the filter hides it. The view is ordered by row number,
// which allows the binary search.
qsizetype Recordset::viewPositionOf(const Row* row) const
{
    if (viewAll_)
        return row->index;
    const auto it = std::lower_bound(view_.begin(), view_.end(), row,
                                     [](const Row* a, const Row* b) { return a->index < b->index; });
    if (it != view_.end() && *it == row)
        return it - view_.begin();
    // Rows inserted while filtered stand at the end of the view.
    const auto found = std::find(view_.begin(), view_.end(), row);
    return found == view_.end() ? -1 : found - view_.begin();
}

int Recordset::recordCount() const
{
    requireOpen();
    return static_cast<int>(viewCount());
}

bool Recordset::eof() const
{
    return state_ == RecordsetState::Closed || eof_;
}

bool Recordset::bof() const
{
    return state_ == RecordsetState::Closed || bof_;
}

// Settles an edit before the cursor moves or the view changes: one with changes is posted, one
// without is dropped, and so an untouched new row leaves no trace. If posting throws, the caller
// has not moved yet.
void Recordset::checkBrowseMode()
{
    if (state_ == RecordsetState::Edit || state_ == RecordsetState::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void Recordset::first()
{
    requireOpen();
    checkBrowseMode();
    pos_ = 0;
    bof_ = true;
    eof_ = viewCount() == 0;
}

void Recordset::last()
{
    requireOpen();
    checkBrowseMode();
    const qsizetype n = viewCount();
    // On the last row eof() is true already, so a loop going backwards starts here and runs until
    // bof().
    pos_ = n > 0 ? n - 1 : 0;
    eof_ = true;
    bof_ = n == 0;
}

void Recordset::next()
{
    requireOpen();
    checkBrowseMode();
    const qsizetype n = viewCount();
    bof_ = false;
    // On the last row the position stays and only the end mark is set. for (first(); !eof();
    // next()) thus visits the last row once and then stops.
    if (pos_ + 1 < n)
        ++pos_;
    else
        eof_ = true;
}

void Recordset::prior()
{
    requireOpen();
    checkBrowseMode();
    // One step back leaves the end mark behind, except in an empty view, where both marks stand.
    eof_ = viewCount() == 0;
    if (pos_ > 0)
        --pos_;
    else
        bof_ = true;
}

int Recordset::recNo() const
{
    // Numbers start at 1. A row being inserted has no place yet and gives -1, as an empty view
    // does.
    if (state_ == RecordsetState::Insert)
        return -1;
    return currentRow() ? static_cast<int>(pos_ + 1) : -1;
}

// ---- values

QVariant Recordset::value(int field) const
{
    // Where the value comes from depends on the state: the buffer for a new row, the buffer or the
    // row for an edit, the current row otherwise. Without a current row it is NULL.
    requireOpen();
    if (field < 0 || field >= fieldCount())
        fail(QStringLiteral("Pole číslo %1 v záznamu není.").arg(field));
    if (state_ == RecordsetState::Insert)
        return buffer_[static_cast<size_t>(field)];
    // While editing, the buffer holds the changed values only.
    if (state_ == RecordsetState::Edit)
        return changed_[static_cast<size_t>(field)] ? buffer_[static_cast<size_t>(field)]
                                                    : cell(*editRow_, field);
    const Row* row = currentRow();
    return row ? cell(*row, field) : QVariant();
}

bool Recordset::isNull(int field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

// Tells a missing row from a NULL value: nullopt outside browsing or without a row, an invalid
// QVariant inside the optional for NULL. It does not throw for a bad field number.
std::optional<QVariant> Recordset::storedValue(int field) const
{
    if (state_ != RecordsetState::Browse || field < 0 || field >= fieldCount())
        return std::nullopt;
    const Row* row = currentRow();
    if (!row)
        return std::nullopt;
    return cell(*row, field);
}

// NULL becomes the empty value of the field's type, which asInteger(), asFloat() and asDateTime()
// then convert, so a NULL does not reach their conversion.
QVariant Recordset::valueOrEmpty(int field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return emptyValue(fields_[static_cast<size_t>(field)].type);
    return v;
}

int Recordset::asInteger(const QString& name) const
{
    const int f = requireField(name);
    return convertToFieldType(FieldType::Integer, valueOrEmpty(f)).toInt();
}

double Recordset::asFloat(const QString& name) const
{
    const int f = requireField(name);
    return convertToFieldType(FieldType::Float, valueOrEmpty(f)).toDouble();
}

QDateTime Recordset::asDateTime(const QString& name) const
{
    const int f = requireField(name);
    return convertToFieldType(FieldType::DateTime, valueOrEmpty(f)).toDateTime();
}

// Puts a value into the buffer of the edit; the row and the database see it at post(). The value
// first takes the form it will have when stored, so that comparing it with the value read is fair.
void Recordset::setValue(int field, const QVariant& value)
{
    requireOpen();
    if (state_ != RecordsetState::Edit && state_ != RecordsetState::Insert)
        fail(QStringLiteral("Záznam není v režimu editace ani vkládání."));
    if (field < 0 || field >= fieldCount())
        fail(QStringLiteral("Pole číslo %1 v záznamu není.").arg(field));
    const size_t f = static_cast<size_t>(field);
    QVariant v = fieldValue(fields_[f], value);
    // A row of a table holds what the table stores of the value, so that it is what a later
    // read gives and what a later edit is checked against.
    if (writer_)
        v = storedForm(fields_[f].type, std::move(v));
    // Setting a field back to what was read withdraws the change. If it was the last one,
    // modified_ goes off and post() writes nothing.
    if (state_ == RecordsetState::Edit && unchangedValue(field, v)) {
        buffer_[f] = QVariant();
        if (changed_[f]) {
            changed_[f] = false;
            modified_ = std::find(changed_.cbegin(), changed_.cend(), true) != changed_.cend();
        }
        return;
    }
    buffer_[f] = std::move(v);
    changed_[f] = true;
    modified_ = true;
}

// The value an edit is measured against: the one handed to edit(asRead) where given, otherwise the
// one in the row.
QVariant Recordset::readValue(int field) const
{
    const size_t f = static_cast<size_t>(field);
    if (f < asRead_.size() && asRead_[f])
        return *asRead_[f];
    return cell(*editRow_, field);
}

bool Recordset::unchangedValue(int field, const QVariant& value) const
{
    const FieldType type = fields_[static_cast<size_t>(field)].type;
    const QVariant read = readValue(field);
    if (sameHeldValue(type, read, value))
        return true;
    // A window shows a field read as NULL as its type's empty value: set to it by such an edit,
    // the field is as it was, and so is one read with the empty value and set to NULL. Code that
    // sets a NULL field to the empty value writes it.
    if (!nullReadsEmpty_)
        return false;
    const auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    // With such an edit, NULL read and the empty value set is no change, and neither is the
    // reverse. After plain edit() both are changes and are written.
    return (isNull(read) && sameHeldValue(type, emptyValue(type), value)) ||
           (isNull(value) && sameHeldValue(type, emptyValue(type), read));
}

RowValues Recordset::rowValues() const
{
    RowValues values;
    if (state_ == RecordsetState::Closed || (state_ == RecordsetState::Browse && !currentRow()))
        return values;
    // Names are in lower case, and whoever looks a value up has to lower them too, as saveMerged()
    // does. During an edit the values include the changes not yet posted.
    for (int i = 0; i < fieldCount(); ++i)
        values.insert(fields_[static_cast<size_t>(i)].name.toLower(), value(i));
    return values;
}

RowValues Recordset::changes() const
{
    RowValues values;
    // Outside an edit the flags are empty, and so is the answer.
    if (state_ != RecordsetState::Edit && state_ != RecordsetState::Insert)
        return values;
    for (size_t i = 0; i < changed_.size(); ++i)
        if (changed_[i])
            values.insert(fields_[i].name.toLower(), buffer_[i]);
    return values;
}

// ---- editing

void Recordset::edit()
{
    requireOpen();
    if (state_ == RecordsetState::Edit || state_ == RecordsetState::Insert)
        return;
    // With nothing to edit, an empty view starts a new row. Callers that need an edit have to look
    // at the state afterwards, as edit(asRead) does.
    Row* row = currentRow();
    if (!row) {
        insert();
        return;
    }
    // The edit is tied to the row itself and not to its place in the view.
    editRow_ = row;
    buffer_.assign(fields_.size(), QVariant());
    changed_.assign(fields_.size(), false);
    asRead_.clear();
    nullReadsEmpty_ = false;
    modified_ = false;
    state_ = RecordsetState::Edit;
}

// Starts an edit measured against values the caller read earlier, perhaps before the row here was
// read again. A change made by somebody else in between is then noticed when the row is written.
void Recordset::edit(const RowValues& asRead)
{
    edit();
    if (state_ != RecordsetState::Edit)
        return;
    asRead_.assign(fields_.size(), std::nullopt);
    nullReadsEmpty_ = true;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto it = asRead.constFind(fields_[i].name.toLower());
        // The key is left out: it identifies the row and is taken from the row itself. Values are
        // converted to the field type, since a comparison across types would report false changes.
        if (it != asRead.constEnd() && static_cast<int>(i) != keyField_)
            asRead_[i] = convertToFieldType(fields_[i].type, *it);
    }
}

// Begins a new row in the buffer alone. Neither rows_ nor the view knows of it before post(), so
// cancel() has nothing to undo there.
void Recordset::insert()
{
    requireOpen();
    checkBrowseMode();
    editRow_ = nullptr;
    buffer_.assign(fields_.size(), QVariant());
    changed_.assign(fields_.size(), false);
    asRead_.clear();
    modified_ = false;
    state_ = RecordsetState::Insert;
}

void Recordset::cancel()
{
    if (state_ != RecordsetState::Edit && state_ != RecordsetState::Insert)
        return;
    buffer_.clear();
    changed_.clear();
    asRead_.clear();
    modified_ = false;
    editRow_ = nullptr;
    state_ = RecordsetState::Browse;
}

// Changes cells together with the indexes: out of the old bucket, then the new value, then into
// the new bucket. Both index steps read the cell, which fixes this order.
void Recordset::replaceCells(Row& row, const std::vector<std::pair<int, QVariant>>& values)
{
    for (auto& [field, index] : fieldIndexes_)
        for (const auto& value : values)
            if (value.first == field) {
                indexRemove(index, field, &row);
                break;
            }
    for (const auto& [field, value] : values)
        setCell(row, field, value);
    for (auto& [field, index] : fieldIndexes_)
        for (const auto& value : values)
            if (value.first == field) {
                indexAdd(index, field, &row);
                break;
            }
}

// Ends an edit or insert. The database is written first: if that throws, the state and the buffer
// remain, and the caller may post again or cancel.
void Recordset::post()
{
    if (state_ == RecordsetState::Edit) {
        Row* row = editRow_;
        if (modified_) {
            if (writer_)
                writeUpdate(*row, buffer_);
            // Same order as in replaceCells(): leave the old bucket, change the cells, enter the
            // new one.
            for (auto& [field, index] : fieldIndexes_)
                if (changed_[static_cast<size_t>(field)])
                    indexRemove(index, field, row);
            for (size_t i = 0; i < changed_.size(); ++i)
                if (changed_[i])
                    setCell(*row, static_cast<int>(i), buffer_[i]);
            for (auto& [field, index] : fieldIndexes_)
                if (changed_[static_cast<size_t>(field)])
                    indexAdd(index, field, row);
        }
        buffer_.clear();
        changed_.clear();
        asRead_.clear();
        modified_ = false;
        editRow_ = nullptr;
        state_ = RecordsetState::Browse;
        return;
    }
    if (state_ != RecordsetState::Insert)
        return;
    // Fills the key and the defaults of the table into the buffer, so the row packed next is
    // complete.
    if (writer_)
        writeInsert(buffer_);
    Row* row = appendRow(packRow(std::move(buffer_)));
    // A new row is shown even if the filter would not let it pass, until the filter is applied
    // again. Its number is the highest, so the view stays in order.
    if (!viewAll_)
        view_.push_back(row);
    pos_ = viewPositionOf(row);
    eof_ = bof_ = false;
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    state_ = RecordsetState::Browse;
}

void Recordset::deleteRecord()
{
    requireOpen();
    // A new row is not stored anywhere yet, so dropping the buffer is the whole deletion.
    if (state_ == RecordsetState::Insert) {
        cancel();
        return;
    }
    // Changes of an edit in progress are thrown away; the row is going in any case.
    cancel();
    Row* row = currentRow();
    if (!row)
        fail(QStringLiteral("Operaci nelze provést na prázdné sadě záznamů."));
    // Done before memory is touched: if the database refuses, the row stays here as well.
    if (writer_)
        writeDelete(*row);
    // Has to happen while the row exists, because the buckets are found by its cells.
    for (auto& [field, index] : fieldIndexes_)
        indexRemove(index, field, row);
    if (!viewAll_)
        view_.erase(view_.begin() + pos_);
    bySerial_.remove(row->serial);
    // Copied because erasing frees the row. The rows behind it move up by one, so numbering starts
    // again at this place.
    const qsizetype index = row->index;
    rows_.erase(rows_.begin() + index);
    renumber(index);
    const qsizetype n = viewCount();
    // The cursor stays where it was and so shows the following row; after deleting the last one it
    // goes back to the new last row.
    if (pos_ >= n)
        pos_ = n > 0 ? n - 1 : 0;
    eof_ = n == 0;
    bof_ = n == 0;
}

// Carries the serial number and not the position, so it still finds the row after sorting,
// filtering or deleting others.
Bookmark Recordset::bookmark() const
{
    const Row* row = currentRow();
    return row ? Bookmark{row->serial} : Bookmark{};
}

bool Recordset::bookmarkValid(const Bookmark& mark) const
{
    // A row hidden by the filter counts as valid here, yet gotoBookmark() refuses it because it
    // has no place in the view.
    return mark.isValid() && bySerial_.contains(mark.serial);
}

void Recordset::gotoBookmark(const Bookmark& mark)
{
    requireOpen();
    checkBrowseMode();
    const Row* row = bySerial_.value(mark.serial, nullptr);
    const qsizetype p = row ? viewPositionOf(row) : -1;
    if (p < 0)
        fail(QStringLiteral("Záložka neukazuje na žádný viditelný záznam."));
    pos_ = p;
    eof_ = bof_ = false;
}

// ---- writing back

QVariant Recordset::keyOf(const Row& row) const
{
    return cell(row, keyField_);
}

namespace {
[[noreturn]] void notUpdatable()
{
    fail(QStringLiteral("Změny nelze zapsat: záznamy nepocházejí z jedné tabulky s klíčem klic."));
}
} // namespace

// Writes a new row and completes `values` with what the database filled in. Only fields that were
// set are named in the statement, so the table's defaults apply to the others.
void Recordset::writeInsert(std::vector<QVariant>& values)
{
    if (baseTable_.isEmpty() || keyField_ < 0)
        notUpdatable();
    const Field& key = fields_[static_cast<size_t>(keyField_)];
    // Rows are mostly inserted with the same columns set: their statement text is kept.
    if (insertSql_.isEmpty() || insertColumns_ != changed_) {
        QStringList names;
        QStringList marks;
        std::vector<QString> params;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!changed_[i])
                continue;
            // Parameters are numbered by field, and insertParams_ lists them in field order. The
            // loop that binds relies on this order when it walks both side by side.
            params.push_back(QStringLiteral("p%1").arg(i));
            names << bracketName(fields_[i].name);
            marks << QLatin1Char(':') + params.back();
        }
        insertSql_ = QStringLiteral("INSERT INTO ") + bracketName(baseTable_);
        insertSql_ += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                      : QStringLiteral(" (%1) VALUES (%2)")
                                            .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Columns left out take the table's defaults, which the row is to hold as well: then the
        // whole row comes back.
        unsetColumns_ = false;
        // With fields klic, nazev, cena and only nazev set, the statement is INSERT INTO [t]
        // ([nazev]) VALUES (:p1) RETURNING *. With cena set too, RETURNING [klic] is enough.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (!changed_[i] && static_cast<int>(i) != keyField_)
                unsetColumns_ = true;
        insertSql_ +=
            QStringLiteral(" RETURNING ") + (unsetColumns_ ? QStringLiteral("*") : bracketName(key.name));
        insertParams_ = std::move(params);
        // Text, parameter names and column flags belong together; the flags decide at the next
        // insert whether the text can serve again.
        insertColumns_ = changed_;
    }
    Params params;
    auto name = insertParams_.cbegin();
    for (size_t i = 0; i < fields_.size(); ++i)
        if (changed_[i])
            params.insert(*name++, databaseValue(fields_[i].type, values[i]));
    {
        const std::shared_ptr<QSqlQuery> q = writer_->selectKept(insertSql_, params);
        if (q->next()) {
            if (unsetColumns_) {
                const QSqlRecord stored = q->record();
                for (int c = 0; c < stored.count(); ++c) {
                    const int f = fieldIndex(stored.fieldName(c));
                    // Of the returned row only the key and the fields left unset are taken; the
                    // fields set here keep the value already held.
                    if (f >= 0 && (f == keyField_ || !changed_[static_cast<size_t>(f)]))
                        values[static_cast<size_t>(f)] =
                            fromDatabase(fields_[static_cast<size_t>(f)].type, q->value(c));
                }
            } else {
                values[static_cast<size_t>(keyField_)] = fromDatabase(key.type, q->value(0));
            }
        }
        // The query is kept by the connection, so it is released before the next statement runs.
        q->finish();
    }
    // A key given by the caller (a copied row) does not move the server's identity sequence:
    // it is moved past the largest key, so that the next plain insert gets a free one.
    if (changed_[static_cast<size_t>(keyField_)] && writer_->dialect() == Dialect::Postgres) {
        const QString table = bracketName(baseTable_);
        const QString column = bracketName(key.name);
        const QString sequence = QStringLiteral("pg_get_serial_sequence(:t, :c)");
        // The condition moves the sequence forward only: with 12 as the largest key and 20 as the
        // last number given out, nothing happens. A sequence not used yet counts as 0.
        writer_->select(QStringLiteral("SELECT setval(%1, m) FROM (SELECT MAX(%2) AS m FROM %3) AS x "
                                       "WHERE m > COALESCE(pg_sequence_last_value(CAST(%1 AS regclass)), 0)")
                            .arg(sequence, column, table),
                        {{QStringLiteral("t"), translateJetSql(table, Dialect::Postgres).sql},
                         {QStringLiteral("c"), key.name.toLower()}});
    }
}

const QString RowChangedMessage = QStringLiteral(
    "Řádek pro aktualizaci nebyl nalezen. Od posledního čtení mohl být změněn nebo odstraněn.");

const QString RowGoneMessage = QStringLiteral("Záznam již neexistuje. Byl mezitím smazán.");

// The text of a value for messages, in Czech form. NULL and the zero date give an empty text.
QString shownValue(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QVariant v = value;
    try {
        v = convertToFieldType(type, value);
    } catch (const Error&) { // a value that is not of the field's type is shown as it is
    }
    switch (valueKindOf(type)) {
    case ValueKind::Boolean:
        return v.toBool() ? QStringLiteral("Ano") : QStringLiteral("Ne");
    case ValueKind::Double:
        return vx::text::formatNumber(v.toDouble());
    case ValueKind::Currency:
        return v.value<Currency>().toText().replace(QLatin1Char('.'), QLatin1Char(','));
    case ValueKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Mirrors how times are held: on the zero day only the time is shown, at midnight only the
        // date, otherwise both.
        if (dt == vx::text::zeroDateTime())
            return {};
        if (dt.date() == vx::text::zeroDateTime().date())
            return vx::text::formatTime(dt.time());
        return dt.time() == QTime(0, 0) ? vx::text::formatDate(dt.date()) : vx::text::formatDateTime(dt);
    }
    default:
        return v.toString();
    }
}

// Brings a value to what a later read will return, so that a row just written compares equal with
// the database.
QVariant storedForm(FieldType type, QVariant value)
{
    // A null text or byte string is bound as NULL.
    if ((value.typeId() == QMetaType::QString && value.toString().isNull()) ||
        (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull()))
        return QVariant();
    if (valueKindOf(type) != ValueKind::DateTime || value.typeId() != QMetaType::QDateTime)
        return value;
    const QDateTime dt = value.toDateTime();
    if (dt.time().msec() == 0)
        return value;
    // Stored texts have whole seconds. 10:15:30.250 would come back as 10:15:30 and look like a
    // change made by someone else.
    const QTime t = dt.time();
    return QVariant(QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second())));
}

RowConflict::RowConflict() : Error(RowGoneMessage), gone_(true) {}

namespace {

QString conflictMessage(const std::vector<std::pair<Field, QVariant>>& stored)
{
    QString text = QStringLiteral("Záznam mezitím změnil jiný uživatel.");
    // Names each field with the value the database has now, so the user sees what the own change
    // met.
    for (const auto& [field, value] : stored)
        text += QStringLiteral(" Pole \u201E%1\u201C nyní obsahuje \u201E%2\u201C.")
                    .arg(field.name, shownValue(field.type, value));
    return text;
}

} // namespace

RowConflict::RowConflict(const std::vector<std::pair<Field, QVariant>>& stored)
    : Error(conflictMessage(stored))
{
    for (const auto& [field, value] : stored)
        fields_.emplace_back(field.name, value);
}

// Equality of two values of a field. NULL equals NULL only, not an empty text or 0; money is
// compared as Currency on both sides.
bool sameHeldValue(FieldType type, const QVariant& a, const QVariant& b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    if (valueKindOf(type) == ValueKind::Currency)
        return a.value<Currency>() == b.value<Currency>();
    return a == b;
}

// Writes the changed fields of one row. The first statement succeeds only if the fields still hold
// what was read. If it hits nothing, the row is read again to tell a deleted row, a real conflict
// and a mere difference of stored form apart.
void Recordset::writeUpdate(Row& row, const std::vector<QVariant>& values)
{
    if (baseTable_.isEmpty() || keyField_ < 0)
        notUpdatable();
    const QVariant key = keyOf(row);
    if (key.isNull() || !key.isValid())
        notUpdatable();
    // The changed columns are written only while they still hold what was read (optimistic
    // check): a row that another user changed meanwhile is not overwritten. A column read as
    // NULL is compared by IS NULL, so the statement depends on which columns changed and
    // which of them were NULL; the text of the last such shape is kept.
    const auto shapeOf = [&](size_t i) -> char {
        // 0 is a field not changed, 1 one compared with its old value, 2 one read as NULL.
        if (!changed_[i])
            return 0;
        const QVariant read = readValue(static_cast<int>(i));
        return !read.isValid() || read.isNull() ? 2 : 1;
    };
    // One place is for the key. A changed field takes two, its new and its old value, or one if it
    // was read as NULL: with one of each the count is 1+2+1=4.
    qsizetype count = 1;
    bool kept = !updateSql_.isEmpty() && updateShape_.size() == fields_.size();
    for (size_t i = 0; i < fields_.size(); ++i) {
        const char c = shapeOf(i);
        count += c == 0 ? 0 : c == 1 ? 2 : 1;
        kept = kept && updateShape_[i] == c;
    }
    const QString keyColumn = bracketName(fields_[static_cast<size_t>(keyField_)].name);
    QStringList names;
    if (!kept) {
        std::vector<char> shape(fields_.size(), 0);
        for (size_t i = 0; i < fields_.size(); ++i)
            shape[i] = shapeOf(i);
        QStringList sets;
        QStringList checks;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!shape[i])
                continue;
            const QString column = bracketName(fields_[i].name);
            sets << column + QStringLiteral("=:p%1").arg(i);
            names << column;
            // Texts are compared as stored, not by the firm's Czech collation: a change of letter
            // case counts (and on SQLite no collation function runs).
            const QString check = !isTextType(fields_[i].type) ? QString()
                                  : writer_->dialect() == Dialect::Sqlite
                                      ? QStringLiteral(" COLLATE BINARY")
                                      : QStringLiteral(" COLLATE ucs_basic");
            // With field 1 read as a number and field 2 as NULL the text is UPDATE [t] SET
            // [a]=:p1,[b]=:p2 WHERE [klic]=:klic_ AND [a]=:o1 AND [b] IS NULL.
            checks << (shape[i] == 2 ? column + QStringLiteral(" IS NULL")
                                     : column + QStringLiteral("=:o%1").arg(i) + check);
        }
        if (sets.isEmpty())
            return;
        updateSql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:klic_")
                         .arg(bracketName(baseTable_), sets.join(QLatin1Char(',')), keyColumn);
        updateSql_ += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
        // Saved with the text it describes. From here on the shape, and not changed_, says which
        // fields the statement has.
        updateShape_ = std::move(shape);
    }
    // By position: the new values, the key, the values as read.
    QVariantList bound;
    bound.reserve(count);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (updateShape_[i])
            bound.push_back(databaseValue(fields_[i].type, values[i]));
    // The order of the three groups has to follow the text: SET, then the key, then the checks. A
    // change in one needs the same change in the other.
    bound.push_back(key.toLongLong());
    for (size_t i = 0; i < fields_.size(); ++i)
        if (updateShape_[i] == 1)
            bound.push_back(databaseValue(fields_[i].type, readValue(static_cast<int>(i))));
    if (writer_->executeBound(updateSql_, bound) != 0)
        return;
    // No row hit: gone, changed by someone else, or holding a value stored in another form
    // than this layer writes (a date text of an older import). The last one is told apart by
    // reading the row as a recordset reads it; only then is it written by its key alone.
    if (names.isEmpty())
        for (size_t i = 0; i < fields_.size(); ++i)
            if (updateShape_[i])
                names << bracketName(fields_[i].name);
    Recordset now;
    now.setConnection(writer_);
    now.setCommandText(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:klic_")
                           .arg(names.join(QLatin1Char(',')), bracketName(baseTable_), keyColumn));
    now.setParameter(QStringLiteral("klic_"), key.toLongLong());
    now.open();
    if (now.isEmpty())
        throw RowConflict();
    int column = 0;
    // The column number moves on only for fields in the SELECT, so it stays in step with the
    // names. refuseUpdate() ends in an exception, so the loop goes no further after it.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (updateShape_[i] && conflicting(static_cast<int>(i), now.value(column++), values[i]))
            refuseUpdate(row, keyColumn, key);
    // Cuts off the values as read: what remains is one new value per changed field and the key,
    // which is what the statement without checks expects.
    bound.resize(names.size() + 1);
    QStringList sets;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (updateShape_[i])
            sets << bracketName(fields_[i].name) + QStringLiteral("=:p%1").arg(i);
    if (writer_->executeBound(QStringLiteral("UPDATE %1 SET %2 WHERE %3=:klic_")
                                  .arg(bracketName(baseTable_), sets.join(QLatin1Char(',')), keyColumn),
                              bound) == 0)
        throw RowConflict();
}

// Somebody else's change counts only if it is neither the value read here nor the value wanted
// here. Two users making the same change do not collide.
bool Recordset::conflicting(int field, const QVariant& stored, const QVariant& wanted) const
{
    const FieldType type = fields_[static_cast<size_t>(field)].type;
    return !sameHeldValue(type, stored, readValue(field)) && !sameHeldValue(type, stored, wanted);
}

// Brings the edit up to date with the database and throws. For example, a=1 and b=2 were read, a=5
// and b=6 are wanted, and a=9 is stored: a shows 9 and its change is dropped, while b=6 stays
// pending. The edit remains open, so a second post() writes b.
void Recordset::refuseUpdate(Row& row, const QString& keyColumn, const QVariant& key)
{
    // The whole row as stored now, for the columns of the table that the recordset holds.
    Recordset now;
    now.setConnection(writer_);
    now.setCommandText(
        QStringLiteral("SELECT * FROM %1 WHERE %2=:klic_").arg(bracketName(baseTable_), keyColumn));
    now.setParameter(QStringLiteral("klic_"), key.toLongLong());
    now.open();
    if (now.isEmpty())
        throw RowConflict();
    std::vector<std::pair<int, QVariant>> stored;
    for (int i = 0; i < fieldCount(); ++i) {
        const int at = now.fieldIndex(fields_[static_cast<size_t>(i)].name);
        // Columns the table does not have, such as computed ones, keep their value, and the key is
        // not replaced.
        if (at >= 0 && i != keyField_)
            stored.emplace_back(i, fromDatabase(fields_[static_cast<size_t>(i)].type, now.value(at)));
    }
    // The changed fields that hold neither the value as read nor the new value: another user
    // changed them too. Their changes go, the row showing the stored values.
    std::vector<std::pair<Field, QVariant>> conflicts;
    for (const auto& [field, value] : stored) {
        const size_t f = static_cast<size_t>(field);
        if (changed_[f] && conflicting(field, value, buffer_[f])) {
            conflicts.emplace_back(fields_[f], value);
            // Without this a repeated post() would write the refused value over the other user's,
            // as the row now counts as freshly read.
            changed_[f] = false;
            buffer_[f] = QVariant();
        }
    }
    // Done after the conflicts are found, because conflicting() compares with the values as read,
    // which may lie in this row.
    replaceCells(row, stored);
    // The edit now stands on the stored row: it keeps the changes that differ from it.
    asRead_.clear();
    modified_ = false;
    for (size_t i = 0; i < changed_.size(); ++i) {
        // A change the other user made as well is no longer one and is withdrawn; modified_ is
        // counted anew from what is left.
        if (changed_[i] && unchangedValue(static_cast<int>(i), buffer_[i])) {
            changed_[i] = false;
            buffer_[i] = QVariant();
        }
        modified_ = modified_ || changed_[i];
    }
    // Makes the next writeUpdate() build its text afresh for the fields still changed.
    updateSql_.clear();
    throw RowConflict(conflicts);
}

// Deletes by the key alone, without comparing other fields, so changes made meanwhile do not hold
// it back. A row already gone is reported as an error, and deleteRecord() then leaves it in
// memory.
void Recordset::writeDelete(const Row& row)
{
    if (baseTable_.isEmpty() || keyField_ < 0)
        notUpdatable();
    const QVariant key = keyOf(row);
    if (key.isNull() || !key.isValid())
        notUpdatable();
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2=:klic_")
            .arg(bracketName(baseTable_), bracketName(fields_[static_cast<size_t>(keyField_)].name));
    if (writer_->execute(sql, {{QStringLiteral("klic_"), key.toLongLong()}}) == 0)
        fail(QStringLiteral("Řádek k odstranění nebyl nalezen. Od posledního čtení mohl být odstraněn."));
}

} // namespace vx::ado

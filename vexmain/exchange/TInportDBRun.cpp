// The exchange run: the definition's file copies, the choice of road and the table copy with its
// field mapping, modes, links, fixed rules and deletion marking.
#include "vexmain/exchange/TInportDB.h"

#include "platform/file/SaveFile.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TErrorClass.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/exchange/exchangefolders.h"
#include "vexmain/exchange/exchangetext.h"
#include "vexmain/shell/periodicrun.h"
#include "vexmain/shell/firmconnection.h"
#include "vexmain/exchange/exchangenames.h"

#include "platform/accounting/BFTable.h"
#include "platform/ado/DialectSql.h"
#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteExtensions.h"
#include "platform/ado/TableWriter.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

using vx::exchange::EngineSource;
using vx::exchange::EngineTarget;
using vx::exchange::JetName;

namespace {

// Ends a run: its changes are rolled back and the message is shown once.
struct RunFailure {
    QString message;
};

// A value of a source row that cannot be read.
struct FieldFailure {
    QString message;
};

// A periodic run stopped between two batches because the program ends.
struct RunStopped {};

// In a periodic run the text goes to the error log, as the XML roads write theirs.
void errorBox(const QString& text)
{
    if (IsPeriodicRun()) {
        TErrorClass log;
        log.AppendErrorLog(QStringLiteral("TInportDB: ") + text);
        return;
    }
    vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name as the list has it (compared without letter case and surrounding blanks); "" if none.
QString findName(const QStringList& names, const QString& wanted)
{
    const QString w = wanted.trimmed();
    if (w.isEmpty())
        return {};
    for (const QString& n : names)
        if (sameName(n.trimmed(), w))
            return n;
    return {};
}

TADOConnection* connectionOf(const QString& handle)
{
    return MainManager->DataVexlor->ConnectionsList->GetConnection(handle);
}

// A named dataset on a connection, deleted again when the scope ends.
class NamedDataSet {
public:
    NamedDataSet(const QString& handle, const QString& connection) : handle_(handle)
    {
        MainManager->DataVexlor->CreateDataSet(handle_);
        MainManager->DataVexlor->SetDataSetConnection(handle_, connection, 1);
        rows_ = MainManager->DataVexlor->DataSetsList->GetDataSet(handle_);
    }
    ~NamedDataSet() { MainManager->DataVexlor->DeleteDataSet(handle_); }
    NamedDataSet(const NamedDataSet&) = delete;
    NamedDataSet& operator=(const NamedDataSet&) = delete;

    // Opens the query; throws vx::ado::Error.
    TADODataSet& Open(const QString& sql, const vx::ado::Params& params = {})
    {
        if (!rows_)
            throw vx::ado::Error(QStringLiteral("Datovou sadu %1 nelze vytvořit.").arg(handle_));
        rows_->setCommandText(sql);
        rows_->setParameters(params);
        rows_->open();
        return *rows_;
    }

private:
    QString handle_;
    TADODataSet* rows_ = nullptr;
};

// A value as the link and the match compare it.
QString valueText(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// ---- Source rows of one table copy ----

class SourceRows {
public:
    virtual ~SourceRows() = default;
    virtual int Count() = 0;
    // Whether the current row is left out.
    virtual bool Skip() { return false; }
    // Throws FieldFailure.
    virtual QVariant Value(const QString& field) = 0;
    virtual void Next() = 0;
};

class DataSetRows : public SourceRows {
public:
    explicit DataSetRows(TADODataSet& rows) : rows_(rows) { rows_.first(); }
    int Count() override { return rows_.recordCount(); }
    QVariant Value(const QString& field) override
    {
        auto it = columns_.find(field);
        if (it == columns_.end())
            it = columns_.insert(field, rows_.fieldIndex(field));
        if (*it < 0)
            throw FieldFailure{QStringLiteral("pole %1 ve zdroji není").arg(field)};
        return rows_.value(*it);
    }
    void Next() override { rows_.next(); }

private:
    TADODataSet& rows_;
    QHash<QString, int> columns_;
};

// Whether rows of the accounting table carry the deletion flag that the copy honours.
bool hasDeletionFlag(const QString& sourceTable)
{
    return sameName(sourceTable, QStringLiteral("VFaktury")) ||
           sameName(sourceTable, QStringLiteral("Pfaktury"));
}

QVariant fileValue(vx::accounting::IBFTable& table, const QString& field)
{
    try {
        return table.Value(field);
    } catch (const vx::accounting::BFError& e) {
        throw FieldFailure{e.message()};
    }
}

// An accounting table walked row by row: deleted invoices and rows of another parent are left out.
class FileRows : public SourceRows {
public:
    FileRows(vx::accounting::IBFTable& table, bool deletionFlag, const QString& filterField,
             const QString& parentValue)
        : table_(table), deletionFlag_(deletionFlag), filterField_(filterField), parentValue_(parentValue)
    {
    }
    int Count() override
    {
        try {
            return table_.RecCount();
        } catch (const vx::accounting::BFError& e) {
            throw RunFailure{e.message()};
        }
    }
    bool Skip() override
    {
        if (deletionFlag_ && fileValue(table_, QStringLiteral("FlagDel")).toBool())
            return true;
        return !filterField_.isEmpty() && valueText(fileValue(table_, filterField_)) != parentValue_;
    }
    QVariant Value(const QString& field) override { return fileValue(table_, field); }
    void Next() override
    {
        try {
            table_.Next();
        } catch (const vx::accounting::BFError& e) {
            throw RunFailure{e.message()};
        }
    }

private:
    vx::accounting::IBFTable& table_;
    bool deletionFlag_;
    QString filterField_;
    QString parentValue_;
};

// SQLite's storage classes of a value.
constexpr int StoredInteger = 1;
constexpr int StoredText = 3;
constexpr int StoredNull = 5;

// The number a text stands for where SQLite compares it with a column of numeric affinity: a
// decimal literal (sign, digits with an optional fraction and exponent) between blanks; none
// for any other text, which equals no number.
std::optional<double> sqliteNumber(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype from = 0, to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    const QStringView t = text.sliced(from, to - from);
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - start;
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double value = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}

QString numberKey(double value)
{
    return QString::number(value, 'g', 17);
}

// The source rows of a child pair, read once for all its parents: the values a copy reads of
// each row, in table order, and the rows by their link value. The link value is an accounting
// file's field as text, or a database column compared as the database compares it with the
// parent's value as text.
class LinkIndex {
public:
    // An accounting table: deleted invoices are left out, as the walk leaves them out; a row
    // whose flag or link field cannot be read is left out and told through warn.
    void Build(vx::accounting::IBFTable& table, const QStringList& fields, bool deletionFlag,
               const QString& filterField, const std::function<void(const QString&)>& warn)
    {
        keys_ = Keys::File;
        SetColumns(fields);
        try {
            table.Top();
            const int n = table.RecCount();
            for (int r = 0; r < n; ++r, table.Next()) {
                QString key;
                try {
                    if (deletionFlag && fileValue(table, QStringLiteral("FlagDel")).toBool())
                        continue;
                    key = valueText(fileValue(table, filterField));
                } catch (const FieldFailure& f) {
                    warn(f.message);
                    continue;
                }
                byKey_[key].push_back(AddRow());
                for (int c = 0; c < width_; ++c) {
                    QVariant value;
                    QString failure;
                    if (c < fields.size()) {
                        try {
                            value = table.Value(fields[c]);
                        } catch (const vx::accounting::BFError& e) {
                            failure = e.message();
                        }
                    }
                    AddValue(std::move(value), std::move(failure));
                }
            }
        } catch (const vx::accounting::BFError& e) {
            throw RunFailure{e.message()};
        }
    }

    // A table of a SQLite database by its link column. False where the database's equality of
    // that column with a text is not plainly followed here: it is followed for a column of
    // numeric affinity holding whole numbers only and for one of text affinity compared as
    // stored holding texts only. Throws vx::ado::Error.
    bool Build(vx::ado::Connection& connection, const QString& table, const QString& linkField)
    {
        if (connection.dialect() != vx::ado::Dialect::Sqlite)
            return false;
        const QSqlDatabase db = connection.database();
        const QString declared = vx::ado::sqliteColumnDeclaredType(db, table, linkField).toUpper();
        if (declared.isNull())
            return false;
        const auto has = [&](const char* part) { return declared.contains(QLatin1String(part)); };
        const bool text = !has("INT") && (has("CHAR") || has("CLOB") || has("TEXT"));
        const bool none = !has("INT") && !text && (has("BLOB") || declared.isEmpty());
        if (text && sameName(vx::ado::sqliteColumnCollation(db, table, linkField), QStringLiteral("BINARY")))
            keys_ = Keys::Text;
        else if (!text && !none)
            keys_ = Keys::Number;
        else
            return false;
        vx::ado::SqliteRows rows(connection, QStringLiteral("select * from ") + JetName(table));
        QStringList fields;
        int link = -1;
        for (const vx::ado::Field& f : rows.fields()) {
            if (link < 0 && sameName(f.name, linkField))
                link = int(fields.size());
            fields << f.name;
        }
        if (link < 0)
            return false;
        SetColumns(fields);
        while (rows.next()) {
            const int stored = rows.storedType(link);
            if (stored == StoredNull)
                continue; // equals no value
            QString key;
            if (keys_ == Keys::Number) {
                if (stored != StoredInteger || std::abs(rows.real(link)) >= 9007199254740992.0)
                    return false;
                key = numberKey(rows.real(link));
            } else {
                if (stored != StoredText)
                    return false;
                key = rows.text(link);
            }
            byKey_[key].push_back(AddRow());
            for (int c = 0; c < width_; ++c)
                AddValue(c < fields.size() ? rows.value(c) : QVariant(), QString());
        }
        return true;
    }

    // The rows of the parent value, in table order; null for none.
    const std::vector<int>* Rows(const QString& parentValue) const
    {
        QString key = parentValue;
        switch (keys_) {
        case Keys::File:
            break;
        case Keys::Text:
            if (parentValue.isNull())
                return nullptr; // a NULL parameter
            break;
        case Keys::Number:
            if (parentValue.isNull())
                return nullptr;
            if (const std::optional<double> number = sqliteNumber(parentValue))
                key = numberKey(*number);
            else
                return nullptr;
            break;
        }
        const auto it = byKey_.constFind(key);
        return it == byKey_.constEnd() ? nullptr : &*it;
    }
    QVariant Value(int row, const QString& field) const
    {
        const int column = columns_.value(field.toUpper(), -1);
        if (column < 0)
            throw FieldFailure{QStringLiteral("pole %1 ve zdroji není").arg(field)};
        const std::size_t cell = std::size_t(row) * std::size_t(width_) + std::size_t(column);
        if (!failed_[cell].isEmpty())
            throw FieldFailure{failed_[cell]};
        return values_[cell];
    }

private:
    // How the link value is compared: an accounting field's text, a database column of text
    // compared as stored or of numbers.
    enum class Keys { File, Text, Number };

    void SetColumns(const QStringList& fields)
    {
        for (int i = 0; i < fields.size(); ++i)
            columns_.insert(fields[i].toUpper(), i);
        width_ = std::max<int>(1, int(fields.size()));
    }
    int AddRow() const { return int(values_.size() / std::size_t(width_)); }
    void AddValue(QVariant value, QString failure)
    {
        values_.push_back(std::move(value));
        failed_.push_back(std::move(failure));
    }

    Keys keys_ = Keys::File;
    QHash<QString, int> columns_;
    int width_ = 1;
    std::vector<QVariant> values_;
    std::vector<QString> failed_;
    QHash<QString, std::vector<int>> byKey_;
};

class IndexedRows : public SourceRows {
public:
    IndexedRows(const LinkIndex& index, const QString& parentValue) : index_(index)
    {
        if (const std::vector<int>* rows = index.Rows(parentValue))
            rows_ = rows;
    }
    int Count() override { return rows_ ? int(rows_->size()) : 0; }
    QVariant Value(const QString& field) override { return index_.Value((*rows_)[at_], field); }
    void Next() override { ++at_; }

private:
    const LinkIndex& index_;
    const std::vector<int>* rows_ = nullptr;
    std::size_t at_ = 0;
};

// ---- New rows of the target ----

// The rows a table copy adds to its target, held and written as a recordset of the table holds
// and inserts them (the values converted to the columns' types, only the columns set written,
// the key the database gave), through statements that the connection keeps: one for each set
// of columns, made at its first row.
class NewRows {
public:
    // Throws vx::ado::Error as the recordset's open does.
    NewRows(std::shared_ptr<vx::ado::Connection> connection, const QString& table)
        : connection_(std::move(connection))
    {
        vx::ado::Recordset rows;
        rows.setConnection(connection_);
        rows.setCommandText(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
        rows.open();
        fields_ = rows.fields();
        table_ = rows.baseTable();
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (sameName(fields_[i].name, QStringLiteral("klic")) && vx::ado::isIntegerType(fields_[i].type))
                keyed_ = true;
    }
    // Whether the recordset could write its rows (a table with a whole-number key klic).
    bool Writable() const { return keyed_ && !table_.isEmpty(); }

    int Column(const QString& name) const
    {
        auto it = columns_.constFind(name);
        if (it == columns_.constEnd()) {
            int found = -1;
            for (std::size_t i = 0; i < fields_.size() && found < 0; ++i)
                if (sameName(fields_[i].name, name))
                    found = int(i);
            it = columns_.insert(name, found);
        }
        return *it;
    }
    QString Name(int column) const { return fields_[std::size_t(column)].name; }
    vx::ado::FieldType Type(int column) const { return fields_[std::size_t(column)].type; }
    int Width() const { return int(fields_.size()); }
    // The value as the column holds it; throws vx::ado::Error when it does not fit.
    QVariant Held(int column, const QVariant& value) const
    {
        if (column < 0 || std::size_t(column) >= fields_.size())
            throw vx::ado::Error(QStringLiteral("Pole číslo %1 v záznamu není.").arg(column));
        return vx::ado::fieldValue(fields_[std::size_t(column)], value);
    }
    // A new row, every column NULL and unset.
    void Begin()
    {
        values_.assign(fields_.size(), QVariant());
        set_.assign(fields_.size(), false);
    }
    // Throws vx::ado::Error when the value does not fit the column.
    void Set(int column, const QVariant& value)
    {
        values_[std::size_t(column)] = Held(column, value);
        set_[std::size_t(column)] = true;
    }
    QVariant Value(int column) const { return values_[std::size_t(column)]; }
    // Inserts the row; the key the database gave it.
    qint64 Insert()
    {
        auto it = writers_.find(set_);
        if (it == writers_.end()) {
            QStringList columns;
            for (std::size_t i = 0; i < fields_.size(); ++i)
                if (set_[i])
                    columns << fields_[i].name;
            it = writers_.emplace(set_, std::make_unique<vx::ado::TableWriter>(connection_, table_, columns))
                     .first;
        }
        int at = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (set_[i])
                it->second->set(at++, values_[i]);
        return it->second->insert();
    }

private:
    std::shared_ptr<vx::ado::Connection> connection_;
    std::vector<vx::ado::Field> fields_;
    mutable QHash<QString, int> columns_; // the names asked for
    QString table_;
    bool keyed_ = false;
    std::vector<QVariant> values_;
    std::vector<bool> set_;
    std::map<std::vector<bool>, std::unique_ptr<vx::ado::TableWriter>> writers_;
};

// ---- The match of mode 2 ----

// How a value is compared with the match field of the target: texts without letter case,
// numbers by their value, anything else by its text. None for NULL and for a text that is no
// number where a number is wanted.
std::optional<QString> matchKey(const QVariant& v, vx::ado::FieldType target)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const vx::ado::ValueKind kind = vx::ado::valueKindOf(target);
    const QString text = v.toString();
    if (kind == vx::ado::ValueKind::Text || kind == vx::ado::ValueKind::Other)
        return text.toCaseFolded();
    if (kind == vx::ado::ValueKind::Integer || kind == vx::ado::ValueKind::LargeInt ||
        kind == vx::ado::ValueKind::Double || kind == vx::ado::ValueKind::Currency) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QString::number(number, 'g', 17);
    }
    return text;
}

// The target rows by their match value, each key's rows in the dataset's order.
class MatchIndex {
public:
    void Build(TADODataSet& rows, int field)
    {
        field_ = field;
        type_ = rows.field(field).type;
        for (rows.first(); !rows.eof(); rows.next())
            Add(rows.bookmark().serial, rows.value(field));
    }
    std::optional<QString> Key(const QVariant& v) const { return matchKey(v, type_); }
    vx::ado::Bookmark First(const QString& key) const
    {
        const auto it = rows_.constFind(key);
        return it == rows_.constEnd() || it->empty() ? vx::ado::Bookmark{} : vx::ado::Bookmark{it->front()};
    }
    void Add(quint64 serial, const QVariant& value)
    {
        if (const std::optional<QString> key = Key(value)) {
            std::vector<quint64>& list = rows_[*key];
            list.insert(std::upper_bound(list.begin(), list.end(), serial), serial);
        }
    }
    void Remove(quint64 serial, const QVariant& value)
    {
        if (const std::optional<QString> key = Key(value)) {
            auto it = rows_.find(*key);
            if (it == rows_.end())
                return;
            const auto at = std::lower_bound(it->begin(), it->end(), serial);
            if (at != it->end() && *at == serial)
                it->erase(at);
        }
    }

private:
    int field_ = -1;
    vx::ado::FieldType type_ = vx::ado::FieldType::String;
    QHash<QString, std::vector<quint64>> rows_;
};

// The first target row whose match field equals the text, through a filter on the dataset (the
// reference of the index).
vx::ado::Bookmark filterFirst(TADODataSet& rows, int field, const QString& value)
{
    const vx::ado::FieldType type = rows.field(field).type;
    const vx::ado::ValueKind kind = vx::ado::valueKindOf(type);
    QString literal;
    if (kind == vx::ado::ValueKind::Text || kind == vx::ado::ValueKind::Other) {
        literal = value;
        literal.replace(QStringLiteral("'"), QStringLiteral("''"));
        literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
    } else {
        bool ok = false;
        value.trimmed().toDouble(&ok);
        if (!ok)
            return {};
        literal = value.trimmed();
    }
    vx::ado::Bookmark mark;
    try {
        rows.setFilter(JetName(rows.field(field).name) + QStringLiteral(" = ") + literal);
        rows.setFiltered(true);
        if (!rows.isEmpty()) {
            rows.first();
            mark = rows.bookmark();
        }
    } catch (const vx::ado::Error&) {
        // a value that does not fit the field matches no row
    }
    rows.setFiltered(false);
    rows.setFilter(QString());
    return mark;
}

// ---- Stored rows the run compares with ----

// The rows of a query, each value as a recordset holds it.
struct HeldRows {
    std::vector<vx::ado::Field> fields;
    std::vector<std::vector<QVariant>> rows;
    int Column(const QString& name) const
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (sameName(fields[i].name, name))
                return int(i);
        return -1;
    }
};

// Throws vx::ado::Error.
HeldRows readHeld(vx::ado::Connection& connection, const QString& sql)
{
    HeldRows held;
    if (connection.dialect() == vx::ado::Dialect::Sqlite) {
        vx::ado::SqliteRows rows(connection, sql);
        held.fields = rows.fields();
        while (rows.next()) {
            std::vector<QVariant>& row = held.rows.emplace_back();
            row.reserve(held.fields.size());
            for (int i = 0; i < int(held.fields.size()); ++i)
                row.push_back(rows.value(i));
        }
        return held;
    }
    vx::ado::Recordset rows;
    rows.setConnection(connection.shared_from_this());
    rows.setCommandText(sql);
    rows.open();
    held.fields = rows.fields();
    for (rows.first(); !rows.eof(); rows.next()) {
        std::vector<QVariant>& row = held.rows.emplace_back();
        for (int i = 0; i < rows.fieldCount(); ++i)
            row.push_back(rows.value(i));
    }
    return held;
}

// A held value as a text that equal stored values share, for keys of whole rows.
void appendHeld(QString& key, vx::ado::FieldType type, const QVariant& value)
{
    key += QChar(0x1F);
    if (!value.isValid() || value.isNull()) {
        key += QChar(0x1E);
        return;
    }
    switch (vx::ado::valueKindOf(type)) {
    case vx::ado::ValueKind::Double: {
        const double d = value.toDouble();
        key += QString::number(d == 0 ? 0.0 : d, 'g', 17);
        break;
    }
    case vx::ado::ValueKind::Currency:
        key += QString::number(value.value<vx::ado::Currency>().scaled);
        break;
    case vx::ado::ValueKind::DateTime:
        key += value.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case vx::ado::ValueKind::Bytes:
        key += QString::fromLatin1(value.toByteArray().toHex());
        break;
    default:
        key += value.toString();
    }
}

// The definition's keys in chunks of statements "<head> in (k1, k2, ...)" on the connection.
void executeByKeys(TADOConnection& connection, const QString& head, const std::vector<qint64>& keys)
{
    constexpr std::size_t chunk = 500;
    for (std::size_t from = 0; from < keys.size(); from += chunk) {
        QStringList listed;
        for (std::size_t i = from; i < std::min(keys.size(), from + chunk); ++i)
            listed << QString::number(keys[i]);
        connection.execute(head + QStringLiteral(" in (") + listed.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
}

} // namespace

// ---- What a run knows of a table pair, checked before anything is written ----

struct TInportDB::TPairPlan {
    QString source; // the source table (catalog name), or the accounting file's path
    QString target; // the target table (catalog name)
    struct FieldPair {
        QString from;
        QString to;
        bool k2l = false;
    };
    std::vector<FieldPair> fields; // in list order
    bool linked = false;           // the source rows are those of the parent row
    QString filterField;           // the link's right field
    bool parentField = false;      // the link names a field of the parent's row
    QString leftField;             // that field of the parent's source
    QString matchSource;           // mode 2, top level
    QString matchTarget;
    bool deletionFlag = false; // accounting invoices: rows with FlagDel are left out
    bool drivers = false;      // the fixed rules that apply
    bool setIdfa = false;
    bool adf = false;
    bool fa = false;
    bool fapol = false;
    bool exactFapol = false;                       // the target is spelled "fapol"
    std::unique_ptr<vx::accounting::BFTable> file; // type 2: the open table
    QStringList neededFields;                      // type 2: the fields copies read of a row
    // Below the top level: the source rows read once for all parents (type 2 by the link field;
    // a database source where its equality can be followed, else null after the first try).
    std::unique_ptr<LinkIndex> index;
    bool indexTried = false;
    // The target's columns, and its new rows written through kept statements; from the pair's
    // first copy.
    std::unique_ptr<NewRows> newRows;
    bool writesKey = false;  // a field pair writes klic
    bool openFailed = false; // a copy could not open the source (told once)
    // The columns a row of the pair may get (field pairs and fixed rules) but klic and idfa:
    // what tells whether a stored row holds what the pair would write.
    std::vector<int> compared;
    // Mode 2: the stored items of the definition's documents that an update replaces (no
    // distribution has taken them), by their document; read at the parent pair's first copy.
    HeldRows stored;
    QHash<qint64, std::vector<int>> storedByParent;
};

struct TInportDB::TRunState {
    int key = 0;
    TADOConnection* source = nullptr;
    TADOConnection* target = nullptr;
    std::unordered_map<const TTabulka*, std::unique_ptr<TPairPlan>> plans;
    // Refill: the tables it replaces, in the order first met, with the definition's rows they
    // held before the run and those of them that the run keeps (a document it found unchanged,
    // with its items). New rows are written under the pending key until the run is complete.
    struct TRefilled {
        QString table;
        std::vector<qint64> before;
        QSet<qint64> kept;
    };
    std::vector<TRefilled> refilled;
    TRefilled* Refilled(const QString& table)
    {
        for (TRefilled& r : refilled)
            if (sameName(r.table, table))
                return &r;
        return nullptr;
    }
    QStringList warnings;
    int warningCount = 0;
    int documents = -1; // the documents written; -1 while no pair writes `fa`
    // A periodic run commits its documents in batches, so that the firm's other writers wait
    // for one batch at the most; it pumps the event queue only between batches, when it holds
    // no lock. A batch lasts fifteen times as long as the last commit took, so that commits cost
    // little of the run, within 200 to 800 ms, so that a writer waits under a second.
    bool batches = false;
    int committed = 0; // batches committed
    QElapsedTimer batch;
    qint64 batchMilliseconds = 200;
    int batchDocuments = 0; // above 0: a batch is that many documents instead
    int inBatch = 0;        // the documents of the open batch

    // The event queue is pumped, unless the run works in batches.
    void Pump() const
    {
        if (!batches)
            QCoreApplication::processEvents();
    }
    // After a whole top-level row with its children: the batch is committed and a new one begun
    // once it has taken long enough; the event queue is pumped then. A stop asked for meanwhile
    // ("Konec") ends the run there, between two batches.
    void DocumentDone()
    {
        ++inBatch;
        if (!batches || (batchDocuments > 0 ? inBatch < batchDocuments : batch.elapsed() < batchMilliseconds))
            return;
        QElapsedTimer commit;
        commit.start();
        target->commitTransaction();
        batchMilliseconds = std::clamp<qint64>(15 * commit.elapsed(), 200, 800);
        ++committed;
        QCoreApplication::processEvents();
        if (PeriodicRunStopRequested())
            throw RunStopped{};
        target->beginTransaction();
        batch.restart();
        inBatch = 0;
    }

    TPairPlan* PlanOf(const TTabulka* pair) const
    {
        const auto it = plans.find(pair);
        return it == plans.end() ? nullptr : it->second.get();
    }
    void Warn(const QString& message)
    {
        ++warningCount;
        if (!warnings.contains(message))
            warnings << message;
    }
};

TInportDB::TInportDB()
{
    EnsureMunicipalityList();
}

TInportDB::~TInportDB()
{
    Run.reset();
    CloseTargetConnection();
    if (typzdroje != 2)
        CloseSourceConnection();
}

// ---- File copies ----

namespace {

using vx::exchange::CanonicalFolder;
using vx::exchange::Inside;

// Why a copy may not write there: only below the folders this workstation allows, never a link,
// a hidden file or folder, nor the open firm's database; the program's and the data folder hold
// the program's own files and every firm database.
QString protectedTarget(const QString& target, const QString& given)
{
    TInOutManager* controller = Controller();
    const QString firm = controller && !controller->FirmDatabasePath.isEmpty()
                             ? vx::exchange::ResolvedPath(controller->FirmDatabasePath)
                             : QString();
    const QStringList allowed = vx::exchange::WorkstationFolders(vx::exchange::CopyFoldersSetting);
    const auto folder = std::find_if(allowed.begin(), allowed.end(), [&target](const QString& f) {
        return Inside(f, target) && f != target;
    });
    if ((folder == allowed.end() && (Inside(CanonicalFolder(GetProgramDirectory()), target) ||
                                     Inside(CanonicalFolder(GetDataDirectory()), target))) ||
        (!firm.isEmpty() && target == firm))
        return QStringLiteral("Cíl leží ve složce programu nebo dat, nebo je databází firmy.");
    if (folder == allowed.end())
        return QStringLiteral("Cíl neleží ve složce, do které smějí kopie souborů na této stanici zapisovat "
                              "(nastavení \"SlozkyKopii\"): %1")
            .arg(allowed.isEmpty() ? QStringLiteral("žádná taková složka neexistuje")
                                   : allowed.join(QStringLiteral("; ")));
    if (Inside(CanonicalFolder(vx::registry::storeDirectory()), target))
        return QStringLiteral("Cíl leží ve složce nastavení programu.");
    if (vx::exchange::HiddenBelow(*folder, target))
        return QStringLiteral("Cíl je skrytý soubor nebo leží ve skryté složce.");
    if (vx::exchange::IsDataLink(given) || vx::exchange::IsDataLink(target))
        return QStringLiteral("Cíl je soubor datového připojení (.udl).");
    if (QFileInfo(given).isSymLink() || QFileInfo(target).isSymLink())
        return QStringLiteral("Cíl je symbolický odkaz.");
    return {};
}

// The rights of a copy: the source's, never to run.
QFileDevice::Permissions copyPermissions(QFileDevice::Permissions source)
{
    constexpr QFileDevice::Permissions readWrite =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return source & readWrite;
}

// Copies the file over the target, replaced whole or not at all, with no more rights than the
// source has (and never executable); the reason when it cannot.
QString copyFile(const QString& from, const QString& to)
{
    if (vx::exchange::HasControlCharacters(to))
        return QStringLiteral("Cíl má v názvu řídicí znaky.");
    const QString target = vx::exchange::ResolvedPath(to);
    if (target.isEmpty())
        return QStringLiteral("Cílová složka neexistuje.");
    if (const QString why = protectedTarget(target, to); !why.isEmpty())
        return why;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    vx::file::SaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    if (!out.setPermissions(copyPermissions(in.permissions())))
        return out.errorString();
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            return out.errorString();
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    if (!out.commit())
        return out.errorString();
    return {};
}

} // namespace

void TInportDB::CopyExchangeFiles(int key)
{
    if (!MainManager)
        return;
    const QString pre = QStringLiteral("Pre");
    MainManager->DataVexlor->CreateDataSet(pre);
    MainManager->DataVexlor->SetDataSetConnection(pre, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(pre, QStringLiteral("CommandText"),
                                                QStringLiteral("select * from imexcopy where idie=") +
                                                    QString::number(key));
    MainManager->DataVexlor->SetDataSetProperty(pre, QStringLiteral("Active"), QStringLiteral("1"));
    MainManager->DataVexlor->First(pre);
    bool ok = false;
    const int n = MainManager->DataVexlor->RecordCount(pre).toInt(&ok);
    for (int i = 0; ok && i < n; ++i, MainManager->DataVexlor->Next(pre)) {
        const QString from = valueText(MainManager->DataVexlor->GetFieldValue(pre, QStringLiteral("odfile")));
        const QString to = valueText(MainManager->DataVexlor->GetFieldValue(pre, QStringLiteral("dofile")));
        // Whether a file exists is told only where the copy may read.
        QString why = from.isEmpty() ? QString()
                                     : vx::exchange::ReadRefusal(from, vx::exchange::CopyFoldersSetting,
                                                                 QStringLiteral("Zdroj"));
        if (why.isEmpty() && (from.isEmpty() || !QFileInfo(from).isFile())) {
            errorBox(QStringLiteral("Soubor nebyl nalezen!\n") + from);
            continue;
        }
        if (why.isEmpty())
            why = copyFile(QFileInfo(from).canonicalFilePath(), to);
        TErrorClass log;
        log.AppendErrorLog(
            why.isEmpty() ? QStringLiteral("TInportDB: soubor %1 zkopírován do %2").arg(from, to)
                          : QStringLiteral("TInportDB: soubor %1 nezkopírován do %2: %3").arg(from, to, why));
        if (!why.isEmpty() && !IsPeriodicRun())
            errorBox(
                QStringLiteral("Soubor nelze zkopírovat!\n Zdroj: %1\n Cíl: %2\n %3").arg(from, to, why));
    }
    MainManager->DataVexlor->DeleteDataSet(pre);
}

// ---- The roads ----

// ReadRequestsXml and WorkTransferQueue are in TInportDBXml.cpp.

void TInportDB::RunExchange(int key)
{
    if (!MainManager || !Loaded)
        return;
    if (typzdroje == 2 && QFileInfo(zdroj2).isFile() &&
        QFileInfo(zdroj2).suffix().toUpper() == QLatin1String("XML")) {
        ReadRequestsXml(key, zdroj2);
        return;
    }
    if (zdroj2 == QStringLiteral("XML přenos")) {
        WorkTransferQueue(key);
        return;
    }
    if (Tabulky->Count() == 0)
        return;
    // A connection that failed was told when the definition was loaded.
    TADOConnection* target = connectionOf(EngineTarget);
    TADOConnection* source = typzdroje == 2 ? nullptr : connectionOf(EngineSource);
    if (!target || !target->isOpen() || (typzdroje != 2 && (!source || !source->isOpen())))
        return;
    // The source condition applies to database sources only.
    const QString sourceCondition = typzdroje == 2 ? QString() : podminka;
    const auto refuseCondition = [&](const QString& name, const QString& condition, const QString& why) {
        errorBox(
            QStringLiteral("Podmínka definice (%1) \"%2\" není jeden výraz: %3.\nPřenos dat nebyl proveden.")
                .arg(name, condition, why));
    };
    for (const auto& [name, condition] : {std::pair{QStringLiteral("podminka"), sourceCondition},
                                          std::pair{QStringLiteral("podminkafa"), podminkafa}}) {
        QString why;
        if (!vx::exchange::IsSingleExpression(condition, &why)) {
            refuseCondition(name, condition, why);
            return;
        }
    }

    DocumentsRead = -1;
    Run = std::make_unique<TRunState>();
    Run->key = key;
    Run->source = source;
    Run->target = target;
    Run->batches = IsPeriodicRun();
    Run->batchDocuments = BatchDocuments;
    PlanPairs(Tabulky.get(), nullptr, true);
    // Each database judges the conditions on the top-level tables they apply to before a
    // statement is built around them.
    for (TTabulka* pair = Tabulky->First(); pair; pair = Tabulky->Next()) {
        const TPairPlan* plan = Run->PlanOf(pair);
        if (!plan)
            continue;
        for (const auto& [name, condition, connection, table] :
             {std::tuple{QStringLiteral("podminka"), sourceCondition, source, plan->source},
              std::tuple{QStringLiteral("podminkafa"), podminkafa, target, plan->target}}) {
            if (!connection || condition.trimmed().isEmpty())
                continue;
            if (const QString why = vx::ado::expressionProblem(condition, *connection, table);
                !why.isEmpty()) {
                refuseCondition(name, condition, why);
                Run.reset();
                return;
            }
        }
    }

    QString failure;
    bool stopped = false;
    const bool refill = zpusob == 0;
    try {
        target->beginTransaction();
        Run->batch.start();
        try {
            for (TTabulka* pair = Tabulky->First(); pair; pair = Tabulky->Next()) {
                if (!Run->PlanOf(pair))
                    continue;
                if (refill)
                    ClearTargetsOnce(pair, key);
                CopyExchangeTable(pair, 0, key, QString(), QString(), false);
            }
            if (refill)
                FinishRefill(key);
            target->commitTransaction();
        } catch (const RunStopped&) {
            stopped = true;
        } catch (const RunFailure& f) {
            failure = f.message;
        } catch (const vx::ado::Error& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty() && target->inTransaction())
            target->rollbackTransaction();
    } catch (const vx::ado::Error& e) {
        failure = e.message();
    }
    // A refill that committed batches before it failed or stopped leaves the old rows: the new
    // ones go (else the next refill deletes them).
    if ((stopped || !failure.isEmpty()) && refill && Run->committed > 0) {
        try {
            target->beginTransaction();
            DropPendingRows(key);
            target->commitTransaction();
        } catch (const vx::ado::Error&) {
            if (target->inTransaction())
                target->rollbackTransaction();
        }
    }
    const bool kept = Run->committed > 0 && !refill;
    if (stopped) {
        Run.reset();
        throw TPeriodicRunStopped(
            (kept ? QStringLiteral("Přenos dat byl přerušen ukončením programu, uloženy zůstaly dokumenty "
                                   "zapsané před ním.")
                  : QStringLiteral("Přenos dat byl přerušen ukončením programu, žádné změny nebyly uloženy."))
                .toStdString());
    }
    if (!failure.isEmpty() && IsPeriodicRun()) {
        Run.reset();
        throw std::runtime_error(
            (kept ? QStringLiteral("Přenos dat byl přerušen chybou, uloženy zůstaly dokumenty zapsané "
                                   "před ní:\n")
                  : QStringLiteral("Přenos dat byl přerušen chybou, žádné změny nebyly uloženy:\n"))
                .append(failure)
                .toStdString());
    }
    if (!failure.isEmpty()) {
        errorBox(QStringLiteral("Přenos dat byl přerušen chybou, žádné změny nebyly uloženy:\n") + failure);
    } else if (!Run->warnings.isEmpty()) {
        QStringList shown = Run->warnings.mid(0, 5);
        if (Run->warnings.size() > shown.size())
            shown << QStringLiteral("...");
        errorBox(QStringLiteral("Přenos dat proběhl, ale některé hodnoty nebylo možné přenést (%1):\n")
                     .arg(Run->warningCount) +
                 shown.join(QLatin1Char('\n')));
    }
    if (failure.isEmpty() && Run->documents >= 0)
        TellDocumentsRead(Run->documents);
    Run.reset();
}

void TInportDB::TellDocumentsRead(int documents)
{
    DocumentsRead = documents;
    if (TInOutManager* controller = Controller())
        controller->SetStatusText(0, vx::exchange::DocumentsReadText(documents));
}

// ---- Checking the pairs ----

void TInportDB::PlanPairs(TTabulkaList* list, const TPairPlan* parent, bool topLevel)
{
    list->ForEach([&](TTabulka* pair) { PlanPair(pair, parent, topLevel); });
}

bool TInportDB::PlanPair(TTabulka* pair, const TPairPlan* parent, bool topLevel)
{
    auto plan = std::make_unique<TPairPlan>();
    const auto refuse = [&](const QString& why) {
        errorBox(QStringLiteral("Tabulku \"%1\" nelze přenést do \"%2\": %3.")
                     .arg(pair->odtabulka, pair->dotabulka, why));
        return false;
    };
    TDBStructure catalog(0);

    // The source and its fields.
    QStringList sourceFields;
    if (typzdroje == 2) {
        if (!pair->odtabulka.isEmpty() && !vx::accounting::IsPlainTableName(pair->odtabulka))
            return refuse(QStringLiteral("název účetní tabulky nesmí obsahovat oddělovač složek ani \"..\""));
        QString path = zdroj2 + pair->odtabulka + QStringLiteral(".DAT");
        if (vx::accounting::findTableFile(path).isEmpty())
            path = AgendaFolderOf(zdroj2) + pair->odtabulka + QStringLiteral(".DAT");
        plan->file = std::make_unique<vx::accounting::BFTable>();
        if (pair->odtabulka.isEmpty() || plan->file->Open(path) != vx::accounting::OpenDone) {
            errorBox(QStringLiteral("Nelze navázat na datový zdroj."));
            return false;
        }
        plan->source = path;
        for (int i = 0; i < plan->file->FieldCount(); ++i)
            sourceFields << plan->file->FieldName(i);
        plan->deletionFlag = hasDeletionFlag(pair->odtabulka);
        if (plan->deletionFlag && findName(sourceFields, QStringLiteral("FlagDel")).isEmpty())
            return refuse(QStringLiteral("zdroj nemá pole \"FlagDel\""));
    } else {
        plan->source = catalog.CatalogTableName(Run->source, pair->odtabulka);
        if (plan->source.isEmpty())
            return refuse(QStringLiteral("zdrojová tabulka \"%1\" neexistuje").arg(pair->odtabulka));
        sourceFields = catalog.CatalogColumnNames(Run->source, plan->source);
    }
    const auto sourceField = [&](const QString& name, QString& out) {
        out = findName(sourceFields, name);
        return !out.isEmpty();
    };

    // The target and its columns.
    plan->target = catalog.CatalogTableName(Run->target, pair->dotabulka);
    if (plan->target.isEmpty())
        return refuse(QStringLiteral("cílová tabulka \"%1\" neexistuje").arg(pair->dotabulka));
    const QStringList targetFields = catalog.CatalogColumnNames(Run->target, plan->target);
    const auto targetField = [&](const QString& name, QString& out) {
        out = findName(targetFields, name);
        return !out.isEmpty();
    };
    QString unused;
    const auto requireTarget = [&](const QString& name) { return targetField(name, unused); };

    for (TPolozka* item = pair->Polozky->First(); item; item = pair->Polozky->Next()) {
        TPairPlan::FieldPair f;
        if (!sourceField(item->odpole, f.from))
            return refuse(QStringLiteral("zdroj nemá pole \"%1\"").arg(item->odpole));
        if (!targetField(item->dopole, f.to))
            return refuse(QStringLiteral("cílová tabulka nemá sloupec \"%1\"").arg(item->dopole));
        plan->writesKey = plan->writesKey || sameName(f.to, QStringLiteral("klic"));
        f.k2l = item->operace == QLatin1String("K2L") && typzdroje != 2;
        plan->fields.push_back(f);
    }

    // The link to the parent pair.
    const vx::exchange::Link link = vx::exchange::SplitLink(pair->propojeni);
    const bool hasParentTable = parent != nullptr;
    if (typzdroje == 2 ? (hasParentTable || !pair->propojeni.isEmpty())
                       : (hasParentTable && !pair->propojeni.isEmpty())) {
        if (!link.right.isEmpty() || typzdroje != 2) {
            if (!sourceField(link.right, plan->filterField))
                return refuse(QStringLiteral("propojení \"%1\" neuvádí pole zdroje").arg(pair->propojeni));
        }
        plan->linked = true;
    }
    plan->parentField = link.hasEquals;

    // The match of mode 2.
    if (topLevel && zpusob == 2) {
        if (!sourceField(synpoleod, plan->matchSource))
            return refuse(QStringLiteral("zdroj nemá pole párování \"%1\"").arg(synpoleod));
        if (!targetField(synpoledo, plan->matchTarget))
            return refuse(QStringLiteral("cílová tabulka nemá sloupec párování \"%1\"").arg(synpoledo));
    }

    // The columns the run writes itself.
    const QString upperTarget = pair->dotabulka.toUpper();
    plan->drivers = upperTarget == QLatin1String("DRIVERS");
    plan->setIdfa = sameName(pair->odtabulka, QStringLiteral("fapol")) ||
                    sameName(pair->odtabulka, QStringLiteral("odbdop")) ||
                    upperTarget == QLatin1String("FAPOL");
    plan->adf = upperTarget == QLatin1String("ADF");
    plan->fa = upperTarget == QLatin1String("FA");
    plan->fapol = upperTarget == QLatin1String("FAPOL");
    plan->exactFapol = pair->dotabulka == QLatin1String("fapol");
    QStringList fixed{QStringLiteral("klic"), QStringLiteral("idinex")};
    if (plan->drivers)
        fixed << QStringLiteral("ridic") << QStringLiteral("zavoznik") << QStringLiteral("mechanik")
              << QStringLiteral("zakaznik") << QStringLiteral("ostatni");
    if (plan->setIdfa)
        fixed << QStringLiteral("idfa");
    if (plan->adf)
        fixed << QStringLiteral("obec") << QStringLiteral("psc") << QStringLiteral("x")
              << QStringLiteral("y");
    if (plan->fapol || (topLevel && smazatfa && plan->fa))
        fixed << QStringLiteral("kesmazani");
    for (const QString& column : fixed)
        if (!requireTarget(column))
            return refuse(QStringLiteral("cílová tabulka nemá sloupec \"%1\"").arg(column));

    // What a copy reads of a source row: the field pairs' fields and the children's link fields.
    for (const TPairPlan::FieldPair& f : plan->fields)
        plan->neededFields << f.from;
    TPairPlan* self = plan.get();
    Run->plans[pair] = std::move(plan);
    for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
        const vx::exchange::Link childLink = vx::exchange::SplitLink(child->propojeni);
        if (!childLink.hasEquals)
            continue;
        const QString left = findName(sourceFields, childLink.left);
        if (left.isEmpty()) {
            errorBox(
                QStringLiteral("Tabulku \"%1\" nelze přenést do \"%2\": propojení \"%3\" neuvádí pole \"%4\" "
                               "nadřízené tabulky.")
                    .arg(child->odtabulka, child->dotabulka, child->propojeni, childLink.left));
            continue;
        }
        if (!self->neededFields.contains(left))
            self->neededFields << left;
        if (PlanPair(child, self, false))
            Run->plans[child]->leftField = left;
    }
    self->neededFields.removeDuplicates();
    return true;
}

// ---- Refill ----

int TInportDB::PendingKey(int key)
{
    return -1000000 - key;
}

void TInportDB::DeleteImportedRows(TTabulka* pair, int key)
{
    TADOConnection* target = Run ? Run->target : (MainManager ? connectionOf(EngineTarget) : nullptr);
    if (!target)
        return;
    const TPairPlan* plan = Run ? Run->PlanOf(pair) : nullptr;
    const QString table = plan ? plan->target : pair->dotabulka;
    target->execute(QStringLiteral("delete from ") + JetName(table) + QStringLiteral(" where idinex=") +
                    QString::number(key));
}

void TInportDB::ClearTargetsOnce(TTabulka* pair, int key)
{
    const TPairPlan* plan = Run->PlanOf(pair);
    if (!plan)
        return;
    if (!Run->Refilled(plan->target)) {
        // What a refill stopped before its end left under the pending key goes first.
        DeleteImportedRows(pair, PendingKey(key));
        TRunState::TRefilled refilled{plan->target, {}, {}};
        QSqlQuery rows = Run->target->select(QStringLiteral("select klic from ") + JetName(plan->target) +
                                             QStringLiteral(" where idinex=") + QString::number(key));
        while (rows.next())
            refilled.before.push_back(rows.value(0).toLongLong());
        Run->refilled.push_back(std::move(refilled));
    }
    pair->Tabulky->ForEach([&](TTabulka* child) { ClearTargetsOnce(child, key); });
}

void TInportDB::FinishRefill(int key)
{
    for (const TRunState::TRefilled& r : Run->refilled) {
        std::vector<qint64> gone;
        for (const qint64 row : r.before)
            if (!r.kept.contains(row))
                gone.push_back(row);
        const QString table = JetName(r.table);
        executeByKeys(*Run->target, QStringLiteral("delete from ") + table + QStringLiteral(" where klic"),
                      gone);
        Run->target->execute(QStringLiteral("update ") + table + QStringLiteral(" set idinex=") +
                             QString::number(key) + QStringLiteral(" where idinex=") +
                             QString::number(PendingKey(key)));
    }
}

void TInportDB::DropPendingRows(int key)
{
    for (const TRunState::TRefilled& r : Run->refilled)
        Run->target->execute(QStringLiteral("delete from ") + JetName(r.table) +
                             QStringLiteral(" where idinex=") + QString::number(PendingKey(key)));
}

// ---- Copying one pair ----

// The values one row of a pair gets, by the columns of its target table (those not set are not
// written), held as the columns hold them, and the rows of its child pairs.
struct TInportDB::TPlannedRow {
    std::vector<QVariant> values;
    std::vector<char> set;
    std::vector<TPlannedRows> children; // one per child pair, in list order
};

// The rows of one child pair below one parent row.
struct TInportDB::TPlannedRows {
    TTabulka* pair = nullptr;
    bool copied = false; // false: the parent row gives the link no value, the pair is left out
    std::vector<TPlannedRow> rows;
    int handle = 0; // the number of its source dataset; its target's is the next
};

// A copy works in two steps: the rows of one top-level source row with all its children are
// planned (read, converted, the fixed rules applied), then written, unless the target already
// holds them as planned: a refill keeps an unchanged document, an update by match leaves it.
struct TInportDB::TCopy {
    TInportDB& engine;
    TRunState& run;

    // The value a row holds in the column: the planned one, else what the stored row (an updated
    // one) holds.
    using Baseline = std::function<QVariant(int column)>;

    TPairPlan& PlanOf(TTabulka* pair) const { return *run.PlanOf(pair); }

    // The columns of the pair's target, read at its first copy.
    NewRows& Table(TPairPlan& plan) const
    {
        if (!plan.newRows) {
            try {
                plan.newRows =
                    std::make_unique<NewRows>(run.target->shared_from_this(), JetName(plan.target));
            } catch (const vx::ado::Error& e) {
                throw RunFailure{
                    QStringLiteral("Cílovou tabulku %1 nelze otevřít: %2").arg(plan.target, e.message())};
            }
            NewRows& t = *plan.newRows;
            QSet<int> compared;
            for (const TPairPlan::FieldPair& f : plan.fields)
                compared.insert(t.Column(f.to));
            QStringList fixed{QStringLiteral("idinex")};
            if (plan.drivers)
                fixed << QStringLiteral("ridic") << QStringLiteral("zavoznik") << QStringLiteral("mechanik")
                      << QStringLiteral("zakaznik") << QStringLiteral("ostatni");
            if (plan.adf)
                fixed << QStringLiteral("x") << QStringLiteral("y");
            if (plan.fapol || (engine.smazatfa && plan.fa))
                fixed << QStringLiteral("kesmazani");
            for (const QString& name : fixed)
                compared.insert(t.Column(name));
            compared.remove(t.Column(QStringLiteral("klic")));
            compared.remove(t.Column(QStringLiteral("idfa")));
            compared.remove(-1);
            plan.compared = {compared.begin(), compared.end()};
            std::sort(plan.compared.begin(), plan.compared.end());
        }
        return *plan.newRows;
    }

    void Warn(const QString& message) const { run.Warn(message); }

    // ---- Planning ----

    // The source rows of a child pair below the parent value (the dataset, when one is needed,
    // under the handle of the number).
    std::unique_ptr<SourceRows> ChildSource(TTabulka* pair, TPairPlan& plan, const QString& parentValue,
                                            int handle, std::unique_ptr<NamedDataSet>& dataSet) const
    {
        if (engine.typzdroje == 2) {
            if (engine.Lookups == TLookups::Indexed && !plan.filterField.isEmpty()) {
                if (!plan.index) {
                    plan.index = std::make_unique<LinkIndex>();
                    plan.index->Build(*plan.file, plan.neededFields, plan.deletionFlag, plan.filterField,
                                      [&](const QString& message) {
                                          Warn(QStringLiteral("Zdroj %1: %2").arg(pair->odtabulka, message));
                                      });
                }
                return std::make_unique<IndexedRows>(*plan.index, parentValue);
            }
            return FileSource(plan, parentValue);
        }
        if (plan.linked && engine.Lookups == TLookups::Indexed && !plan.indexTried) {
            plan.indexTried = true;
            auto index = std::make_unique<LinkIndex>();
            try {
                if (index->Build(*run.source, plan.source, plan.filterField))
                    plan.index = std::move(index);
            } catch (const vx::ado::Error&) {
                // the rows are asked for each parent, which tells the failure
            }
        }
        if (plan.index && engine.Lookups == TLookups::Indexed)
            return std::make_unique<IndexedRows>(*plan.index, parentValue);
        return QuerySource(plan, false, parentValue, handle, dataSet);
    }

    // An accounting table walked from its first row; null when it cannot be positioned (told once).
    std::unique_ptr<SourceRows> FileSource(TPairPlan& plan, const QString& parentValue) const
    {
        bool positioned = false;
        try {
            positioned = plan.file->Top();
        } catch (const vx::accounting::BFError&) {
            // told below like a table that cannot be positioned
        }
        if (!positioned) {
            if (!plan.openFailed)
                errorBox(QStringLiteral("Nelze navázat na datový zdroj."));
            plan.openFailed = true;
            return nullptr;
        }
        return std::make_unique<FileRows>(*plan.file, plan.deletionFlag,
                                          plan.linked ? plan.filterField : QString(), parentValue);
    }

    // The rows of a database source: those of the parent value below the top level, the
    // condition's at the top; null when they cannot be read (told once, at the end).
    std::unique_ptr<SourceRows> QuerySource(TPairPlan& plan, bool topLevel, const QString& parentValue,
                                            int handle, std::unique_ptr<NamedDataSet>& dataSet) const
    {
        dataSet = std::make_unique<NamedDataSet>(QStringLiteral("Z") + QString::number(handle), EngineSource);
        QString sql = QStringLiteral("select * from ") + JetName(plan.source);
        vx::ado::Params params;
        if (plan.linked) {
            sql += QStringLiteral(" where ") + JetName(plan.filterField) + QStringLiteral(" = :parent");
            params.insert(QStringLiteral("parent"), parentValue);
        } else if (topLevel && !engine.podminka.trimmed().isEmpty()) {
            sql += QStringLiteral(" where (") + engine.podminka + QStringLiteral(")");
        }
        try {
            return std::make_unique<DataSetRows>(dataSet->Open(sql, params));
        } catch (const vx::ado::Error& e) {
            if (!plan.openFailed)
                Warn(QStringLiteral("Zdrojovou tabulku %1 nelze otevřít: %2").arg(plan.source, e.message()));
            plan.openFailed = true;
            return nullptr;
        }
    }

    bool Read(TTabulka* pair, SourceRows& rows, const QString& field, QVariant& out) const
    {
        try {
            out = rows.Value(field);
            return true;
        } catch (const FieldFailure& f) {
            Warn(QStringLiteral("Pole %1 zdroje %2: %3").arg(field, pair->odtabulka, f.message));
            return false;
        }
    }

    // Whether the current source row is left out.
    bool Skipped(TTabulka* pair, SourceRows& rows) const
    {
        try {
            return rows.Skip();
        } catch (const FieldFailure& f) {
            Warn(QStringLiteral("Zdroj %1: %2").arg(pair->odtabulka, f.message));
            return true;
        }
    }

    // The row the current source row gives, with its children; false when it is no document
    // (a top-level row of `fa` without a delivery address).
    bool PlanRow(TTabulka* pair, TPairPlan& plan, SourceRows& rows, bool topLevel, const Baseline& baseline,
                 TPlannedRow& row) const
    {
        NewRows& table = Table(plan);
        const std::size_t width = std::size_t(table.Width());
        row.values.assign(width, QVariant());
        row.set.assign(width, 0);
        const auto valueOf = [&](int column) {
            if (column < 0)
                return QVariant();
            if (row.set[std::size_t(column)] || !baseline)
                return row.values[std::size_t(column)];
            return baseline(column);
        };
        // A value that does not fit is told at the end of the run.
        const auto write = [&](int column, const QVariant& value) {
            if (column < 0)
                return;
            try {
                row.values[std::size_t(column)] = table.Held(column, value);
                row.set[std::size_t(column)] = 1;
            } catch (const vx::ado::Error& e) {
                Warn(QStringLiteral("Sloupec %1 tabulky %2: %3")
                         .arg(table.Name(column), plan.target, e.message()));
            }
        };
        for (const TPairPlan::FieldPair& f : plan.fields) {
            QVariant value;
            if (!Read(pair, rows, f.from, value))
                continue;
            const int to = table.Column(f.to);
            write(to, value);
            if (f.k2l)
                write(to, ConvertCzechLetters(valueText(valueOf(to))));
        }
        if (plan.drivers) {
            write(table.Column(QStringLiteral("ridic")), false);
            write(table.Column(QStringLiteral("zavoznik")), false);
            write(table.Column(QStringLiteral("mechanik")), false);
            write(table.Column(QStringLiteral("zakaznik")), true);
            write(table.Column(QStringLiteral("ostatni")), false);
        }
        if (plan.adf) {
            QString x, y;
            if (engine.FindMunicipalityPosition(valueText(valueOf(table.Column(QStringLiteral("obec")))),
                                                valueText(valueOf(table.Column(QStringLiteral("psc")))), x,
                                                y)) {
                write(table.Column(QStringLiteral("x")), x);
                write(table.Column(QStringLiteral("y")), y);
            }
        }
        // A document's delivery address: its town, postcode or the outside key of its address; the
        // rule holds only where the pair writes one of them.
        if (topLevel && plan.fa) {
            bool mapped = false, given = false;
            for (const char* name : {"obec", "psc", "idexad"}) {
                const int c = table.Column(QString::fromLatin1(name));
                if (c < 0)
                    continue;
                mapped = mapped ||
                         std::any_of(plan.fields.begin(), plan.fields.end(),
                                     [&](const TPairPlan::FieldPair& f) { return table.Column(f.to) == c; });
                given = given || !valueText(valueOf(c)).trimmed().isEmpty();
            }
            if (mapped && !given)
                return false;
        }
        write(table.Column(QStringLiteral("idinex")), run.key);
        if ((topLevel && engine.smazatfa && plan.fa) || plan.fapol)
            write(table.Column(QStringLiteral("kesmazani")), 0);

        // The child pairs, with this row's value of each link's left field.
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            TPairPlan* childPlan = run.PlanOf(child);
            if (!childPlan)
                continue;
            TPlannedRows& rowsOfChild = row.children.emplace_back();
            rowsOfChild.pair = child;
            QVariant value;
            if (childPlan->parentField && !Read(pair, rows, childPlan->leftField, value))
                continue;
            PlanChildRows(child, valueText(value), rowsOfChild);
        }
        return true;
    }

    void PlanChildRows(TTabulka* pair, const QString& parentValue, TPlannedRows& out) const
    {
        TPairPlan& plan = PlanOf(pair);
        run.Pump();
        out.copied = true;
        out.handle = engine.HandleCounter;
        engine.HandleCounter += 2;
        std::unique_ptr<NamedDataSet> dataSet;
        std::unique_ptr<SourceRows> rows = ChildSource(pair, plan, parentValue, out.handle, dataSet);
        if (!rows)
            return;
        const int count = rows->Count();
        for (int n = 0; n < count; ++n, rows->Next()) {
            run.Pump();
            if (Skipped(pair, *rows))
                continue;
            TPlannedRow row;
            if (PlanRow(pair, plan, *rows, false, {}, row))
                out.rows.push_back(std::move(row));
        }
    }

    // ---- Comparing with the stored rows ----

    // Whether the stored rows of a document can be told apart: every child pair writes rows
    // that name their document (idfa) and has no children of its own; in an update by match only
    // items that the update replaces (a target spelled "fapol").
    bool Comparable(TTabulka* pair, TPairPlan& plan, bool update) const
    {
        if (plan.writesKey)
            return false;
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            TPairPlan* c = run.PlanOf(child);
            if (!c)
                continue;
            if (!c->setIdfa || c->writesKey || (update && !c->exactFapol))
                return false;
            for (TTabulka* grandchild = child->Tabulky->First(); grandchild;
                 grandchild = child->Tabulky->Next())
                if (run.PlanOf(grandchild))
                    return false;
        }
        return true;
    }

    // The stored rows of each child pair that belong to the documents of the query.
    void ReadStoredChildren(TTabulka* pair, const QString& documents, bool update) const
    {
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            TPairPlan* c = run.PlanOf(child);
            if (!c)
                continue;
            NewRows& table = Table(*c);
            QStringList columns{QStringLiteral("klic"), QStringLiteral("idfa")};
            for (int column : c->compared)
                columns << JetName(table.Name(column));
            QString where = QStringLiteral(" where idfa in (") + documents + QLatin1Char(')');
            where += update ? QStringLiteral(" and (idrozvoz is null)")
                            : QStringLiteral(" and idinex=") + QString::number(run.key);
            try {
                c->stored =
                    readHeld(*run.target, QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                                              QStringLiteral(" from ") + JetName(c->target) + where +
                                              QStringLiteral(" order by klic"));
            } catch (const vx::ado::Error& e) {
                throw RunFailure{
                    QStringLiteral("Cílovou tabulku %1 nelze přečíst: %2").arg(c->target, e.message())};
            }
            c->storedByParent.clear();
            for (std::size_t i = 0; i < c->stored.rows.size(); ++i)
                c->storedByParent[c->stored.rows[i][1].toLongLong()].push_back(int(i));
        }
    }

    // A planned row as a text that the stored row with the same values shares (unset columns as
    // NULL); its children in order.
    QString PlannedKey(TPairPlan& plan, const TPlannedRow& row) const
    {
        QString key;
        const NewRows& table = Table(plan);
        for (int column : plan.compared)
            appendHeld(key, table.Type(column),
                       row.set[std::size_t(column)] ? row.values[std::size_t(column)] : QVariant());
        for (const TPlannedRows& children : row.children) {
            key += QChar(0x1D);
            TPairPlan& c = PlanOf(children.pair);
            for (const TPlannedRow& child : children.rows) {
                key += QChar(0x1C);
                key += PlannedKey(c, child);
            }
        }
        return key;
    }

    // The same text of a stored row of the dataset (the values of its compared columns) and of its
    // stored children.
    QString StoredKey(TTabulka* pair, TPairPlan& plan, TADODataSet& stored,
                      const std::vector<int>& columns) const
    {
        QString key;
        const NewRows& table = Table(plan);
        for (std::size_t i = 0; i < plan.compared.size(); ++i)
            appendHeld(key, table.Type(plan.compared[i]),
                       columns[i] < 0 ? QVariant() : stored.value(columns[i]));
        const qint64 document = stored.value(stored.fieldIndex(QStringLiteral("klic"))).toLongLong();
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            TPairPlan* c = run.PlanOf(child);
            if (!c)
                continue;
            key += QChar(0x1D);
            const NewRows& childTable = Table(*c);
            for (int i : c->storedByParent.value(document)) {
                key += QChar(0x1C);
                const std::vector<QVariant>& values = c->stored.rows[std::size_t(i)];
                for (std::size_t k = 0; k < c->compared.size(); ++k)
                    appendHeld(key, childTable.Type(c->compared[k]), values[k + 2]);
            }
        }
        return key;
    }

    // Whether the stored row (and, where the update replaces them, its items) already holds what
    // the planned row would write.
    bool Unchanged(TTabulka* pair, TPairPlan& plan, const TPlannedRow& row, const Baseline& stored,
                   qint64 document) const
    {
        const NewRows& table = Table(plan);
        for (std::size_t c = 0; c < row.set.size(); ++c)
            if (row.set[c] && !vx::ado::sameHeldValue(table.Type(int(c)), row.values[c], stored(int(c))))
                return false;
        for (const TPlannedRows& children : row.children) {
            TPairPlan& c = PlanOf(children.pair);
            if (!children.copied)
                return false;
            const std::vector<int> storedRows = c.storedByParent.value(document);
            if (storedRows.size() != children.rows.size())
                return false;
            const NewRows& childTable = Table(c);
            for (std::size_t r = 0; r < storedRows.size(); ++r) {
                const TPlannedRow& planned = children.rows[r];
                const std::vector<QVariant>& values = c.stored.rows[std::size_t(storedRows[r])];
                for (std::size_t k = 0; k < c.compared.size(); ++k) {
                    const int column = c.compared[k];
                    const QVariant value =
                        planned.set[std::size_t(column)] ? planned.values[std::size_t(column)] : QVariant();
                    if (!vx::ado::sameHeldValue(childTable.Type(column), value, values[k + 2]))
                        return false;
                }
            }
        }
        return true;
    }

    // ---- Writing ----

    // Inserts the planned row (through the pair's kept statements, else the dataset) with its
    // parent's key and the key of its rows; the key it got.
    qint64 Insert(TPairPlan& plan, const TPlannedRow& row, int parentKey, int idinex, TADODataSet* d) const
    {
        NewRows& table = Table(plan);
        const int idfa = plan.setIdfa ? table.Column(QStringLiteral("idfa")) : -1;
        const int idinexColumn = table.Column(QStringLiteral("idinex"));
        const auto valueAt = [&](std::size_t c) {
            if (int(c) == idfa)
                return QVariant(parentKey);
            if (int(c) == idinexColumn)
                return QVariant(idinex);
            return row.values[c];
        };
        const auto isSet = [&](std::size_t c) { return row.set[c] || int(c) == idfa; };
        try {
            if (!d) {
                table.Begin();
                for (std::size_t c = 0; c < row.set.size(); ++c)
                    if (isSet(c))
                        table.Set(int(c), valueAt(c));
                return table.Insert();
            }
            d->insert();
            for (std::size_t c = 0; c < row.set.size(); ++c)
                if (isSet(c))
                    d->setValue(d->fieldIndex(table.Name(int(c))), valueAt(c));
            d->post();
            return d->value(d->fieldIndex(QStringLiteral("klic"))).toLongLong();
        } catch (const vx::ado::Error& e) {
            throw RunFailure{
                QStringLiteral("Záznam tabulky %1 nelze zapsat: %2").arg(plan.target, e.message())};
        }
    }

    // Writes the planned set values into the dataset's current row (a top-level one).
    void Update(TPairPlan& plan, const TPlannedRow& row, TADODataSet& d) const
    {
        const NewRows& table = Table(plan);
        try {
            d.edit();
            for (std::size_t c = 0; c < row.set.size(); ++c)
                if (row.set[c])
                    d.setValue(d.fieldIndex(table.Name(int(c))), row.values[c]);
            if (plan.setIdfa)
                d.setValue(d.fieldIndex(QStringLiteral("idfa")), 0);
            d.post();
        } catch (const vx::ado::Error& e) {
            throw RunFailure{
                QStringLiteral("Záznam tabulky %1 nelze zapsat: %2").arg(plan.target, e.message())};
        }
    }

    // The rows of a child pair below the parent row just written; an updated parent's items
    // that no distribution has taken are replaced.
    void WriteChildren(const TPlannedRows& children, qint64 parentKey, bool parentUpdated, int idinex) const
    {
        if (!children.copied)
            return;
        TPairPlan& plan = PlanOf(children.pair);
        const QString table = JetName(plan.target);
        if (parentUpdated && plan.exactFapol)
            run.target->execute(QStringLiteral("delete from ") + table + QStringLiteral(" where idfa=") +
                                QString::number(parentKey) + QStringLiteral(" and (idrozvoz is null)"));
        if (children.rows.empty())
            return;
        std::unique_ptr<NamedDataSet> targetSet;
        TADODataSet* d = nullptr;
        if (!Kept(plan)) {
            try {
                targetSet = std::make_unique<NamedDataSet>(
                    QStringLiteral("D") + QString::number(children.handle + 1), EngineTarget);
                d = &targetSet->Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
            } catch (const vx::ado::Error& e) {
                throw RunFailure{
                    QStringLiteral("Cílovou tabulku %1 nelze otevřít: %2").arg(plan.target, e.message())};
            }
        }
        for (const TPlannedRow& row : children.rows) {
            const qint64 key = Insert(plan, row, int(parentKey), idinex, d);
            if (key == 0)
                throw RunFailure{
                    QStringLiteral("Klíč zapsaného záznamu tabulky %1 nelze zjistit.").arg(plan.target)};
            for (const TPlannedRows& grandchildren : row.children)
                WriteChildren(grandchildren, key, false, idinex);
        }
    }

    // Whether new rows of the pair go through its kept statements.
    bool Kept(TPairPlan& plan) const
    {
        return engine.Lookups == TLookups::Indexed && !plan.writesKey && Table(plan).Writable();
    }

    // ---- One top-level pair ----

    void TopLevel(TTabulka* pair, TPairPlan& plan)
    {
        run.Pump();
        const QString sourceHandle = QStringLiteral("Z") + QString::number(engine.HandleCounter++);
        const QString targetHandle = QStringLiteral("D") + QString::number(engine.HandleCounter++);
        const int key = run.key;
        const int mode = engine.zpusob;
        if (plan.fa)
            run.documents = std::max(run.documents, 0);
        const QString keyText = QString::number(key);
        const QString condition = engine.podminkafa.trimmed().isEmpty()
                                      ? QString()
                                      : QStringLiteral("(") + engine.podminkafa + QStringLiteral(") and ");

        // The source.
        std::unique_ptr<NamedDataSet> sourceSet;
        std::unique_ptr<SourceRows> rows;
        if (engine.typzdroje == 2) {
            rows = FileSource(plan, QString());
        } else {
            const int number = sourceHandle.mid(1).toInt();
            rows = QuerySource(plan, true, QString(), number, sourceSet);
        }
        if (!rows)
            return;

        // The target: the definition's rows where the run compares with them or updates them.
        NewRows& table = Table(plan);
        const QString target = JetName(plan.target);
        const bool refill = mode == 0;
        const bool match = mode == 2;
        const bool compare = (refill || match) && Comparable(pair, plan, match);
        const bool sweepMet = match && engine.smazatfa && plan.fa;
        if (mode == 1 && engine.smazatfa && plan.fa)
            run.target->execute(QStringLiteral("update ") + target +
                                QStringLiteral(" set kesmazani=1 where ") + condition +
                                QStringLiteral("idinex=") + keyText);
        const QString definitionRows =
            target + QStringLiteral(" where ") + condition + QStringLiteral("idinex=") + keyText;
        std::unique_ptr<NamedDataSet> targetSet;
        TADODataSet* d = nullptr;
        const bool kept = !match && Kept(plan);
        try {
            targetSet = std::make_unique<NamedDataSet>(targetHandle, EngineTarget);
            d = &targetSet->Open(QStringLiteral("select * from ") + definitionRows +
                                 (match || compare ? QString() : QStringLiteral(" and 1=0")) +
                                 QStringLiteral(" order by klic"));
        } catch (const vx::ado::Error& e) {
            throw RunFailure{
                QStringLiteral("Cílovou tabulku %1 nelze otevřít: %2").arg(plan.target, e.message())};
        }
        if (compare)
            ReadStoredChildren(pair, QStringLiteral("select klic from ") + definitionRows, match);
        // The dataset's columns by the target's, and the stored row's value of a column.
        std::vector<int> datasetColumn(std::size_t(table.Width()), -1);
        for (int c = 0; c < table.Width(); ++c)
            datasetColumn[std::size_t(c)] = d->fieldIndex(table.Name(c));
        const Baseline storedValue = [&](int c) {
            const int at = c < 0 ? -1 : datasetColumn[std::size_t(c)];
            return at < 0 ? QVariant() : d->value(at);
        };
        const int klic = d->fieldIndex(QStringLiteral("klic"));

        // Refill: the stored documents by what they hold, each kept once at the most.
        QHash<QString, std::vector<qint64>> storedDocuments;
        TRunState::TRefilled* refilled = refill ? run.Refilled(plan.target) : nullptr;
        if (refill && compare) {
            std::vector<int> columns;
            for (int c : plan.compared)
                columns.push_back(datasetColumn[std::size_t(c)]);
            for (d->first(); !d->eof(); d->next())
                storedDocuments[StoredKey(pair, plan, *d, columns)].push_back(d->value(klic).toLongLong());
        }
        // Mode 2: the target rows by their match value; the sweep deletes the rows met by none.
        const int matchField = match ? d->fieldIndex(plan.matchTarget) : -1;
        MatchIndex index;
        if (match && engine.Lookups == TLookups::Indexed)
            index.Build(*d, matchField);
        QSet<qint64> met;

        const int count = rows->Count();
        for (int n = 0; n < count; ++n, rows->Next()) {
            run.Pump();
            if (Skipped(pair, *rows))
                continue;

            // The target row of an update by match.
            vx::ado::Bookmark found;
            if (match) {
                QVariant value;
                if (!Read(pair, *rows, plan.matchSource, value))
                    continue;
                if (engine.Lookups == TLookups::Indexed) {
                    if (const std::optional<QString> k = index.Key(valueText(value)))
                        found = index.First(*k);
                } else {
                    found = filterFirst(*d, matchField, valueText(value));
                }
                if (!found.isValid() && !engine.nove)
                    continue;
                if (found.isValid())
                    d->gotoBookmark(found);
            }

            TPlannedRow row;
            if (!PlanRow(pair, plan, *rows, true, found.isValid() ? storedValue : Baseline(), row))
                continue;
            const bool document = plan.fa;

            if (found.isValid()) {
                const qint64 stored = d->value(klic).toLongLong();
                met.insert(stored);
                if (!(compare && Unchanged(pair, plan, row, storedValue, stored))) {
                    const QVariant before = d->value(matchField);
                    Update(plan, row, *d);
                    if (engine.Lookups == TLookups::Indexed) {
                        const quint64 serial = d->bookmark().serial;
                        index.Remove(serial, before);
                        index.Add(serial, d->value(matchField));
                    }
                    for (const TPlannedRows& children : row.children)
                        WriteChildren(children, stored, true, key);
                }
            } else if (refill && compare &&
                       TakeStored(storedDocuments, PlannedKey(plan, row), pair, *refilled)) {
                // the document is there as the source gives it
            } else {
                const int idinex = refill ? PendingKey(key) : key;
                const qint64 written = Insert(plan, row, 0, idinex, kept ? nullptr : d);
                if (written == 0)
                    throw RunFailure{
                        QStringLiteral("Klíč zapsaného záznamu tabulky %1 nelze zjistit.").arg(plan.target)};
                if (match) {
                    met.insert(written);
                    if (engine.Lookups == TLookups::Indexed)
                        index.Add(d->bookmark().serial, d->value(matchField));
                }
                for (const TPlannedRows& children : row.children)
                    WriteChildren(children, written, false, idinex);
            }
            if (document)
                ++run.documents;
            run.DocumentDone();
        }
        rows.reset();
        sourceSet.reset();

        if (sweepMet) {
            std::vector<qint64> gone;
            for (d->first(); !d->eof(); d->next())
                if (const qint64 stored = d->value(klic).toLongLong(); !met.contains(stored))
                    gone.push_back(stored);
            executeByKeys(*run.target,
                          QStringLiteral("delete from ") + target + QStringLiteral(" where klic"), gone);
        } else if (engine.smazatfa && !refill) {
            run.target->execute(QStringLiteral("delete from ") + target + QStringLiteral(" where ") +
                                condition + QStringLiteral("kesmazani=1 and idinex=") + keyText);
        }
    }

    // Keeps a stored document that holds what the planned one would, with its rows below it.
    bool TakeStored(QHash<QString, std::vector<qint64>>& stored, const QString& plannedKey, TTabulka* pair,
                    TRunState::TRefilled& refilled) const
    {
        const auto it = stored.find(plannedKey);
        if (it == stored.end())
            return false;
        std::vector<qint64>& documents = *it;
        while (!documents.empty() && refilled.kept.contains(documents.front()))
            documents.erase(documents.begin());
        if (documents.empty())
            return false;
        const qint64 document = documents.front();
        documents.erase(documents.begin());
        refilled.kept.insert(document);
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            TPairPlan* c = run.PlanOf(child);
            if (!c)
                continue;
            TRunState::TRefilled* childRows = run.Refilled(c->target);
            if (!childRows)
                continue;
            for (int i : c->storedByParent.value(document))
                childRows->kept.insert(c->stored.rows[std::size_t(i)][0].toLongLong());
        }
        return true;
    }
};

void TInportDB::CopyExchangeTable(TTabulka* pair, int parentKey, int key, const QString& parentTable,
                                  const QString& parentValue, bool parentUpdated)
{
    Q_UNUSED(parentTable);
    Q_UNUSED(key);
    if (!Run || !Run->PlanOf(pair))
        return;
    TCopy copy{*this, *Run};
    if (parentKey == 0) {
        copy.TopLevel(pair, *Run->PlanOf(pair));
        return;
    }
    TPlannedRows rows;
    rows.pair = pair;
    copy.PlanChildRows(pair, parentValue, rows);
    copy.WriteChildren(rows, parentKey, parentUpdated, zpusob == 0 ? PendingKey(Run->key) : Run->key);
}

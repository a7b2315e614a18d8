// The exchange run: the definition's file copies, the choice of road and the table copy with its
// field mapping, modes, links, fixed rules and deletion marking.
#include "vexmain/exchange/TInportDB.h"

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
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

using vx::exchange::JetName;

namespace {

const QString Con = QStringLiteral("Con");
const QString Source = QStringLiteral("Pr1");
const QString Target = QStringLiteral("Pr2");

// Ends a run: its changes are rolled back and the message is shown once.
struct RunFailure {
    QString message;
};

// A value of a source row that cannot be read.
struct FieldFailure {
    QString message;
};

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
    // A new row, every column NULL and unset.
    void Begin()
    {
        values_.assign(fields_.size(), QVariant());
        set_.assign(fields_.size(), false);
    }
    // Throws vx::ado::Error when the value does not fit the column.
    void Set(int column, const QVariant& value)
    {
        if (column < 0 || std::size_t(column) >= fields_.size())
            throw vx::ado::Error(QStringLiteral("Pole číslo %1 v záznamu není.").arg(column));
        values_[std::size_t(column)] = vx::ado::fieldValue(fields_[std::size_t(column)], value);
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
        rows.setFilter(rows.field(field).name + QStringLiteral(" = ") + literal);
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
    std::unique_ptr<NewRows> newRows; // the target's new rows, from the pair's first copy
    bool writesKey = false;           // a field pair writes klic
    bool openFailed = false;          // a copy could not open the source (told once)
};

struct TInportDB::TRunState {
    int key = 0;
    TADOConnection* source = nullptr;
    TADOConnection* target = nullptr;
    std::unordered_map<const TTabulka*, std::unique_ptr<TPairPlan>> plans;
    QSet<QString> cleared;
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

    // The event queue is pumped, unless the run works in batches.
    void Pump() const
    {
        if (!batches)
            QCoreApplication::processEvents();
    }
    // After a whole top-level row with its children: the batch is committed and a new one begun
    // once it has taken long enough; the event queue is pumped then.
    void DocumentDone()
    {
        if (!batches || batch.elapsed() < batchMilliseconds)
            return;
        QElapsedTimer commit;
        commit.start();
        target->commitTransaction();
        batchMilliseconds = std::clamp<qint64>(15 * commit.elapsed(), 200, 800);
        ++committed;
        QCoreApplication::processEvents();
        target->beginTransaction();
        batch.restart();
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

using vx::exchange::Inside;

QString canonicalFolder(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// Why a copy may not write there: only below the folders this workstation allows, never a link,
// a hidden file or folder, nor the open firm's database; the program's and the data folder hold
// the program's own files and every firm database.
QString protectedTarget(const QString& target, const QString& given)
{
    TInOutManager* controller = MainManager ? MainManager->GetInOutManager() : nullptr;
    const QString firm = controller && !controller->FirmDatabasePath.isEmpty()
                             ? vx::exchange::ResolvedPath(controller->FirmDatabasePath)
                             : QString();
    const QStringList allowed = vx::exchange::WorkstationFolders(vx::exchange::CopyFoldersSetting);
    const auto folder = std::find_if(allowed.begin(), allowed.end(), [&target](const QString& f) {
        return Inside(f, target) && f != target;
    });
    if ((folder == allowed.end() && (Inside(canonicalFolder(GetProgramDirectory()), target) ||
                                     Inside(canonicalFolder(GetDataDirectory()), target))) ||
        (!firm.isEmpty() && target == firm))
        return QStringLiteral("Cíl leží ve složce programu nebo dat, nebo je databází firmy.");
    if (folder == allowed.end())
        return QStringLiteral("Cíl neleží ve složce, do které smějí kopie souborů na této stanici zapisovat "
                              "(nastavení \"SlozkyKopii\"): %1")
            .arg(allowed.isEmpty() ? QStringLiteral("žádná taková složka neexistuje")
                                   : allowed.join(QStringLiteral("; ")));
    if (Inside(canonicalFolder(vx::registry::storeDirectory()), target))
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
    QSaveFile out(target);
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
    MainManager->DataVexlor->SetDataSetConnection(pre, Con, 1);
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
    TADOConnection* target = connectionOf(Target);
    TADOConnection* source = typzdroje == 2 ? nullptr : connectionOf(Source);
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
    try {
        target->beginTransaction();
        Run->batch.start();
        try {
            for (TTabulka* pair = Tabulky->First(); pair; pair = Tabulky->Next()) {
                if (!Run->PlanOf(pair))
                    continue;
                if (zpusob == 0)
                    ClearTargetsOnce(pair, key);
                CopyExchangeTable(pair, 0, key, QString(), QString(), false);
            }
            target->commitTransaction();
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
    if (!failure.isEmpty() && IsPeriodicRun()) {
        const int committed = Run->committed;
        Run.reset();
        throw std::runtime_error(
            (committed > 0
                 ? QStringLiteral("Přenos dat byl přerušen chybou, uloženy zůstaly dokumenty zapsané "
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
    if (TInOutManager* controller = MainManager ? MainManager->GetInOutManager() : nullptr)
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

void TInportDB::DeleteImportedRows(TTabulka* pair, int key)
{
    TADOConnection* target = Run ? Run->target : (MainManager ? connectionOf(Target) : nullptr);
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
    const QString name = plan->target.toUpper();
    if (!Run->cleared.contains(name)) {
        Run->cleared.insert(name);
        DeleteImportedRows(pair, key);
    }
    pair->Tabulky->ForEach([&](TTabulka* child) { ClearTargetsOnce(child, key); });
}

// ---- Copying one pair ----

void TInportDB::CopyExchangeTable(TTabulka* pair, int parentKey, int key, const QString& parentTable,
                                  const QString& parentValue, bool parentUpdated)
{
    Q_UNUSED(parentTable);
    if (!Run)
        return;
    TPairPlan* plan = Run->PlanOf(pair);
    if (!plan)
        return;
    Run->Pump();
    const QString sourceHandle = QStringLiteral("Z") + QString::number(HandleCounter++);
    const QString targetHandle = QStringLiteral("D") + QString::number(HandleCounter++);
    const bool topLevel = parentKey == 0;
    if (topLevel && plan->fa)
        Run->documents = std::max(Run->documents, 0);
    const QString keyText = QString::number(key);
    const QString condition = podminkafa.trimmed().isEmpty()
                                  ? QString()
                                  : QStringLiteral("(") + podminkafa + QStringLiteral(") and ");

    // The source.
    std::unique_ptr<NamedDataSet> sourceSet;
    std::unique_ptr<SourceRows> rows;
    if (typzdroje == 2) {
        if (!topLevel && Lookups == TLookups::Indexed && !plan->filterField.isEmpty()) {
            if (!plan->index) {
                plan->index = std::make_unique<LinkIndex>();
                plan->index->Build(*plan->file, plan->neededFields, plan->deletionFlag, plan->filterField,
                                   [&](const QString& message) {
                                       Run->Warn(
                                           QStringLiteral("Zdroj %1: %2").arg(pair->odtabulka, message));
                                   });
            }
            rows = std::make_unique<IndexedRows>(*plan->index, parentValue);
        } else {
            bool positioned = false;
            try {
                positioned = plan->file->Top();
            } catch (const vx::accounting::BFError&) {
                // told below like a table that cannot be positioned
            }
            if (!positioned) {
                if (!plan->openFailed)
                    errorBox(QStringLiteral("Nelze navázat na datový zdroj."));
                plan->openFailed = true;
                return;
            }
            rows = std::make_unique<FileRows>(*plan->file, plan->deletionFlag,
                                              plan->linked ? plan->filterField : QString(), parentValue);
        }
    } else {
        if (!topLevel && plan->linked && Lookups == TLookups::Indexed && !plan->indexTried) {
            plan->indexTried = true;
            auto index = std::make_unique<LinkIndex>();
            try {
                if (index->Build(*Run->source, plan->source, plan->filterField))
                    plan->index = std::move(index);
            } catch (const vx::ado::Error&) {
                // the rows are asked for each parent, which tells the failure
            }
        }
        if (!topLevel && plan->index && Lookups == TLookups::Indexed)
            rows = std::make_unique<IndexedRows>(*plan->index, parentValue);
    }
    if (!rows) {
        sourceSet = std::make_unique<NamedDataSet>(sourceHandle, Source);
        QString sql = QStringLiteral("select * from ") + JetName(plan->source);
        vx::ado::Params params;
        if (plan->linked) {
            sql += QStringLiteral(" where ") + JetName(plan->filterField) + QStringLiteral(" = :parent");
            params.insert(QStringLiteral("parent"), parentValue);
        } else if (topLevel && !podminka.trimmed().isEmpty()) {
            sql += QStringLiteral(" where (") + podminka + QStringLiteral(")");
        }
        try {
            rows = std::make_unique<DataSetRows>(sourceSet->Open(sql, params));
        } catch (const vx::ado::Error& e) {
            if (!plan->openFailed)
                Run->Warn(
                    QStringLiteral("Zdrojovou tabulku %1 nelze otevřít: %2").arg(plan->source, e.message()));
            plan->openFailed = true;
            return;
        }
    }

    // The target: at the top level the definition's rows; below it, rows are only added.
    const QString table = JetName(plan->target);
    if (topLevel && smazatfa && plan->fa)
        Run->target->execute(QStringLiteral("update ") + table + QStringLiteral(" set kesmazani=1 where ") +
                             condition + QStringLiteral("idinex=") + keyText);
    // Rows that are only added go through the pair's kept statements (NewRows), made at its
    // first copy; the top level still opens the definition's rows, which checks the condition.
    const bool match = topLevel && zpusob == 2;
    const bool kept = !match && Lookups == TLookups::Indexed && !plan->writesKey &&
                      (!plan->newRows || plan->newRows->Writable());
    std::unique_ptr<NamedDataSet> targetSet;
    TADODataSet* d = nullptr;
    NewRows* added = nullptr;
    try {
        if (topLevel || !kept) {
            targetSet = std::make_unique<NamedDataSet>(targetHandle, Target);
            d = &targetSet->Open(
                topLevel
                    ? QStringLiteral("select * from ") + table + QStringLiteral(" where ") + condition +
                          QStringLiteral("idinex=") + keyText +
                          (kept ? QStringLiteral(" and 1=0") : QString()) + QStringLiteral(" order by klic")
                    : QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
        }
        if (kept) {
            if (!plan->newRows)
                plan->newRows = std::make_unique<NewRows>(Run->target->shared_from_this(), table);
            if (plan->newRows->Writable())
                added = plan->newRows.get();
            else if (!d)
                d = &(targetSet = std::make_unique<NamedDataSet>(targetHandle, Target))
                         ->Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
        }
    } catch (const vx::ado::Error& e) {
        throw RunFailure{
            QStringLiteral("Cílovou tabulku %1 nelze otevřít: %2").arg(plan->target, e.message())};
    }
    if (parentUpdated && plan->exactFapol)
        Run->target->execute(QStringLiteral("delete from ") + table + QStringLiteral(" where idfa=") +
                             QString::number(parentKey) + QStringLiteral(" and (idrozvoz is null)"));

    // Column numbers of the target, and the values of the row being written.
    const auto column = [&](const QString& name) {
        return added ? added->Column(name) : d->fieldIndex(name);
    };
    const auto valueOf = [&](int field) { return added ? added->Value(field) : d->value(field); };
    std::vector<int> to;
    for (const TPairPlan::FieldPair& f : plan->fields)
        to.push_back(column(f.to));
    const int klic = column(QStringLiteral("klic"));
    const int idinex = column(QStringLiteral("idinex"));
    const int idfa = plan->setIdfa ? column(QStringLiteral("idfa")) : -1;
    const int kesmazani = column(QStringLiteral("kesmazani"));
    // A document's delivery address: its town, postcode or the outside key of its address; the
    // rule holds only where the pair writes one of them.
    std::vector<int> address;
    for (const char* name : {"obec", "psc", "idexad"})
        if (const int c = column(QString::fromLatin1(name));
            c >= 0 && std::find(to.begin(), to.end(), c) != to.end())
            address.push_back(c);
    const auto withoutAddress = [&] {
        if (address.empty())
            return false;
        for (int c : {column(QStringLiteral("obec")), column(QStringLiteral("psc")),
                      column(QStringLiteral("idexad"))})
            if (c >= 0 && !valueText(valueOf(c)).trimmed().isEmpty())
                return false;
        return true;
    };
    const int matchField = match ? column(plan->matchTarget) : -1;
    MatchIndex index;
    if (match && Lookups == TLookups::Indexed)
        index.Build(*d, matchField);

    // Writes one value; a value that does not fit is told at the end of the run.
    const auto write = [&](int field, const QVariant& value) {
        try {
            if (added)
                added->Set(field, value);
            else
                d->setValue(field, value);
        } catch (const vx::ado::Error& e) {
            Run->Warn(QStringLiteral("Sloupec %1 tabulky %2: %3")
                          .arg(added ? added->Name(field) : d->field(field).name, plan->target, e.message()));
        }
    };
    const auto read = [&](const QString& field, QVariant& out) {
        try {
            out = rows->Value(field);
            return true;
        } catch (const FieldFailure& f) {
            Run->Warn(QStringLiteral("Pole %1 zdroje %2: %3").arg(field, pair->odtabulka, f.message));
            return false;
        }
    };

    const int count = rows->Count();
    for (int n = 0; n < count; ++n, rows->Next()) {
        Run->Pump();
        bool skip = false;
        try {
            skip = rows->Skip();
        } catch (const FieldFailure& f) {
            Run->Warn(QStringLiteral("Zdroj %1: %2").arg(pair->odtabulka, f.message));
            skip = true;
        }
        if (skip)
            continue;

        // The target row.
        bool updated = false;
        QVariant before;
        if (match) {
            QVariant value;
            if (!read(plan->matchSource, value))
                continue;
            vx::ado::Bookmark found;
            if (Lookups == TLookups::Indexed) {
                if (const std::optional<QString> k = index.Key(valueText(value)))
                    found = index.First(*k);
            } else {
                found = filterFirst(*d, matchField, valueText(value));
            }
            if (found.isValid()) {
                d->gotoBookmark(found);
                before = d->value(matchField);
                d->edit();
                updated = true;
            } else if (nove) {
                d->insert();
            } else {
                continue;
            }
        } else if (added) {
            added->Begin();
        } else {
            // Below the top level every row is added: the parent row was written, updated or new.
            d->insert();
        }

        for (std::size_t i = 0; i < plan->fields.size(); ++i) {
            QVariant value;
            if (!read(plan->fields[i].from, value))
                continue;
            write(to[i], value);
            if (plan->fields[i].k2l)
                write(to[i], ConvertCzechLetters(valueText(valueOf(to[i]))));
        }
        if (plan->drivers) {
            write(column(QStringLiteral("ridic")), false);
            write(column(QStringLiteral("zavoznik")), false);
            write(column(QStringLiteral("mechanik")), false);
            write(column(QStringLiteral("zakaznik")), true);
            write(column(QStringLiteral("ostatni")), false);
        }
        if (plan->setIdfa)
            write(idfa, parentKey);
        if (plan->adf) {
            QString x, y;
            if (FindMunicipalityPosition(valueText(valueOf(column(QStringLiteral("obec")))),
                                         valueText(valueOf(column(QStringLiteral("psc")))), x, y)) {
                write(column(QStringLiteral("x")), x);
                write(column(QStringLiteral("y")), y);
            }
        }
        const bool document = topLevel && plan->fa;
        if (document && withoutAddress()) {
            if (!added)
                d->cancel();
            continue;
        }
        write(idinex, key);
        if (topLevel && smazatfa && plan->fa)
            write(kesmazani, 0);
        if (plan->fapol)
            write(kesmazani, 0);

        int rowKey = 0;
        try {
            if (added) {
                rowKey = int(added->Insert());
            } else {
                d->post();
                rowKey = d->value(klic).toInt();
            }
        } catch (const vx::ado::Error& e) {
            throw RunFailure{
                QStringLiteral("Záznam tabulky %1 nelze zapsat: %2").arg(plan->target, e.message())};
        }
        if (document)
            ++Run->documents;
        if (rowKey == 0)
            throw RunFailure{
                QStringLiteral("Klíč zapsaného záznamu tabulky %1 nelze zjistit.").arg(plan->target)};
        if (match && Lookups == TLookups::Indexed) {
            const quint64 serial = d->bookmark().serial;
            if (updated)
                index.Remove(serial, before);
            index.Add(serial, d->value(matchField));
        }

        // The child pairs, with this row's value of each link's left field.
        for (TTabulka* child = pair->Tabulky->First(); child; child = pair->Tabulky->Next()) {
            const TPairPlan* childPlan = Run->PlanOf(child);
            if (!childPlan)
                continue;
            QVariant value;
            if (childPlan->parentField && !read(childPlan->leftField, value))
                continue;
            CopyExchangeTable(child, rowKey, key, pair->odtabulka, valueText(value), updated);
        }
        if (topLevel)
            Run->DocumentDone();
    }
    rows.reset();
    sourceSet.reset();

    if (topLevel && smazatfa)
        Run->target->execute(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + condition +
                             QStringLiteral("kesmazani=1 and idinex=") + keyText);
}

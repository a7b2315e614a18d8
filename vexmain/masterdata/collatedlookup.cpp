/*
 * Answers many lookups of goods by code or name from memory, without a query for each.
 * CzechColumns first checks that the file's collation and the sort keys can stand in for each
 * other; only then does Read load the table. Rows holds the goods by key, while ByCode and ByName
 * lead from a sort key to row keys. Equal builds its key with the same CzechKey as add, which is
 * what makes the two meet.
 */
#include "vexmain/masterdata/collatedlookup.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TMainManager.h"

#include "platform/ado/SqliteExtensions.h"
#include "platform/text/CzechText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <utility>

namespace vx::masterdata {

namespace {

// Whether the keys agree with the collation on texts equal and unequal.
bool keysAgree()
{
    // Worked out once per run, on the first call.
    static const bool agree = [] {
        const std::pair<const char*, const char*> pairs[] = {{"Řeka", "řeka"}, {"Řeka", "Reka"}, {"a", "b"},
                                                             {"ch", "CH"},     {"c", "č"},       {"x ", "x"}};
        // Keys and comparison must give the same verdict, equal or unequal, on each pair.
        for (const auto& [a, b] : pairs) {
            const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
            if ((vx::text::czechSortKey(x).compare(vx::text::czechSortKey(y)) == 0) !=
                (vx::text::czechCompare(x, y) == 0))
                return false;
        }
        // If the comparison itself found all texts equal, the loop above would pass; this last
        // test refuses that case.
        return vx::text::czechCompare(QStringLiteral("a"), QStringLiteral("b")) != 0;
    }();
    return agree;
}

} // namespace

TADOConnection* FirmConnection()
{
    TADOConnection* connection =
        MainManager ? MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                    : nullptr;
    return connection && connection->isOpen() ? connection : nullptr;
}

std::optional<QCollatorSortKey> CzechKey(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt; // NULL equals nothing
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return vx::text::czechSortKey(text);
}

bool CzechColumns(const char* table, std::initializer_list<const char*> columns)
{
    const TADOConnection* connection = FirmConnection();
    if (!connection || connection->dialect() != vx::ado::Dialect::Sqlite || !keysAgree())
        return false;
    // One column with another collation is enough to refuse, since its lookups could differ from
    // the database's.
    for (const char* column : columns)
        if (vx::ado::sqliteColumnCollation(connection->database(), QString::fromLatin1(table),
                                           QString::fromLatin1(column))
                .compare(QLatin1String("czech_ci"), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

namespace {

const QString GoodsColumns =
    QStringLiteral("select klic, kod, nazev, g, mj, objem, mjo, idtypo, nenacitat from zbozi");

TGoodsTable::Row rowOf(const QSqlQuery& q)
{
    TGoodsTable::Row row;
    row.key = q.value(0).toInt();
    row.kod = q.value(1);
    row.nazev = q.value(2);
    row.g = q.value(3);
    row.mj = q.value(4);
    row.objem = q.value(5);
    row.mjo = q.value(6);
    row.idtypo = q.value(7);
    row.nenacitat = q.value(8);
    return row;
}

} // namespace

std::unique_ptr<TGoodsTable> TGoodsTable::Read()
{
    // Only these two columns are looked up by text, so only their collation matters.
    if (!CzechColumns("zbozi", {"kod", "nazev"}))
        return nullptr;
    TADOConnection* connection = FirmConnection();
    auto table = std::make_unique<TGoodsTable>();
    try {
        QSqlQuery q = connection->select(GoodsColumns + QStringLiteral(" order by klic"));
        while (q.next())
            table->add(rowOf(q));
        // next() returns false both at the end and on an error; only lastError tells them apart.
        if (q.lastError().isValid()) // a walk cut short is no table
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return table;
}

// The key must not be in the table yet, or it would be listed twice. A code or name without a sort
// key is left out of its map, but the row can still be found by key.
void TGoodsTable::add(Row row)
{
    const int key = row.key;
    for (auto [part, value] : {std::pair{&ByCode, &row.kod}, std::pair{&ByName, &row.nazev}})
        if (const auto sortKey = CzechKey(*value)) {
            std::vector<int>& keys = (*part)[*sortKey];
            // Keeps the keys ascending whatever the order of adding: 5 put into {3, 9} gives {3,
            // 5, 9}.
            keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
        }
    Rows[key] = std::move(row);
}

// Any column other than "kod" is searched as the name. The pointers lead into Rows and stay valid
// when more rows are added, as long as the table lives.
std::vector<const TGoodsTable::Row*> TGoodsTable::Equal(const char* column, const QString& text) const
{
    std::vector<const Row*> rows;
    const TKeyMap& part = qstrcmp(column, "kod") == 0 ? ByCode : ByName;
    const auto sortKey = CzechKey(text);
    const auto it = sortKey ? part.find(*sortKey) : part.end();
    if (it != part.end())
        for (const int key : it->second)
            rows.push_back(&Rows.at(key));
    return rows;
}

const TGoodsTable::Row* TGoodsTable::Find(int key) const
{
    const auto it = Rows.find(key);
    return it == Rows.end() ? nullptr : &it->second;
}

bool TGoodsTable::Added(int key)
{
    TADOConnection* connection = FirmConnection();
    if (!connection || key <= 0)
        return false;
    try {
        const std::shared_ptr<QSqlQuery> q = connection->selectKept(
            GoodsColumns + QStringLiteral(" where klic = :klic"), {{QStringLiteral("klic"), key}});
        const bool found = q->next();
        // A row already held is left as it is, and the result is still true.
        if (found && !Rows.count(key))
            add(rowOf(*q));
        q->finish();
        return found;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vx::masterdata

#pragma once
// Lookups held in memory for a run of many of them over a firm file's texts: keys that compare as
// the file's Czech collation does (letter case ignored), and the goods list by code and by name.
// Firm files only, and only where the columns carry that collation (they have no index on them);
// other databases answer such lookups through their indexes.

#include <QCollatorSortKey>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vx::ado {
class Connection;
}

namespace vx::masterdata {

struct TSortKeyLess {
    bool operator()(const QCollatorSortKey& a, const QCollatorSortKey& b) const { return a.compare(b) < 0; }
};

// The firm's connection "Con" when it is open; null otherwise.
vx::ado::Connection* FirmConnection();
// The key of a column's value: equal keys for texts the collation finds equal. None for NULL, a
// value that is not text and the empty text (which equals only itself).
std::optional<QCollatorSortKey> CzechKey(const QVariant& value);
// Whether "Con" is a firm file whose columns of the table all compare by the program's collation,
// with keys that agree with it (a build of Qt whose collator gives no keys would make every text
// equal).
bool CzechColumns(const char* table, std::initializer_list<const char*> columns);

// The goods of the firm file (table zbozi), read in one query: the rows of each code and each
// name as the file compares them, lowest key first, as a scan of the table meets them.
class TGoodsTable {
public:
    struct Row {
        int key = 0;
        QVariant kod, nazev, g, mj, objem, mjo, idtypo, nenacitat; // as the driver gives them
    };

    // Null where the lookups go to the database: not such a firm file, or the read failed.
    static std::unique_ptr<TGoodsTable> Read();

    // The rows whose column ("kod" or "nazev") equals the text, lowest key first.
    std::vector<const Row*> Equal(const char* column, const QString& text) const;
    // The row of the key; null when there is none.
    const Row* Find(int key) const;
    // Takes in the row of the key as the file holds it now; false when it cannot be read.
    bool Added(int key);

private:
    using TKeyMap = std::map<QCollatorSortKey, std::vector<int>, TSortKeyLess>; // key -> row keys
    void add(Row row);

    std::map<int, Row> Rows;
    TKeyMap ByCode, ByName;
};

} // namespace vx::masterdata

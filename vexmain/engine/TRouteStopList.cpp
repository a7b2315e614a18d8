#include "vexmain/engine/TRouteStopList.h"

#include "platform/text/CzechText.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <numeric>
#include <utility>

bool TRouteStopList::MoveTo(int id, int position)
{
    TRouteStop* stop = FindById(id);
    if (!stop)
        return false;
    const int there = IdAt(position);
    if (there == id)
        return true;
    if (there == -1 && !ItemAt(position))
        return false;
    Remove(id);
    InsertBefore(there, stop);
    return true;
}

namespace {

enum class SortKey { Text, Weight, Volume };

const QString& textKey(const TRouteStop& s, const QString& caption)
{
    if (caption == QLatin1String("Obec"))
        return s.name;
    if (caption == QLatin1String("Ulice"))
        return s.ulice;
    if (caption == QStringLiteral("PSČ"))
        return s.psc;
    return s.firma;
}

// Rank of each text in Czech order; texts that compare equal share a rank.
std::vector<qint64> czechRanks(const std::vector<const QString*>& texts)
{
    QHash<QString, qsizetype> distinct;
    std::vector<qsizetype> textOf(texts.size());
    std::vector<QCollatorSortKey> keys;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto it = distinct.constFind(*texts[i]);
        if (it == distinct.constEnd()) {
            it = distinct.insert(*texts[i], qsizetype(keys.size()));
            keys.push_back(vx::text::czechSortKey(*texts[i]));
        }
        textOf[i] = *it;
    }
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<qint64> rankOf(keys.size());
    qint64 rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            ++rank;
        rankOf[order[k]] = rank;
    }
    std::vector<qint64> ranks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ranks[i] = rankOf[textOf[i]];
    return ranks;
}

// Counts of marked positions below a position.
class PositionCounts {
public:
    explicit PositionCounts(std::size_t n) : tree_(n + 1, 0) {}
    void Mark(std::size_t position)
    {
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
    }
    std::size_t Below(std::size_t position) const
    {
        std::size_t n = 0;
        for (std::size_t i = position; i > 0; i -= i & (~i + 1))
            n += tree_[i];
        return n;
    }

private:
    std::vector<std::size_t> tree_;
};

// The outcome of the exchange sort over keys (for each position i and each later position j,
// the two trade places when the key at j is below the key at i): the item at each position and
// whether that position took part in a trade.
//
// Restricted to the items whose key is at most v, the double loop works as the same sort over
// just those items, and each of its steps takes out one item of a smaller key while any is left.
// When an item of key v heads the rest, it trades forward to the place of the first smaller
// item, behind the other items of key v before that place. So the items of key v form a queue
// that turns by one at every smaller item and takes in, at its back, the items of key v that
// follow that smaller item; once no smaller item is left, they take their places in queue order.
// A position keeps its item only when that item never turned.
std::vector<std::size_t> exchangeSortOrder(const std::vector<qint64>& keys, std::vector<bool>& moved)
{
    const std::size_t n = keys.size();
    std::vector<std::size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> order;
    order.reserve(n);
    moved.assign(n, false);
    PositionCounts smallerItems(n);
    std::vector<quint64> turnsAtEntry(n);
    std::vector<std::size_t> ahead(n);
    std::deque<std::size_t> queue;
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first;
        while (end < n && keys[byKey[end]] == keys[byKey[first]])
            ++end;
        queue.clear();
        quint64 turns = 0;
        std::size_t passed = 0; // smaller items taken out so far
        const auto turn = [&](std::size_t count) {
            if (queue.empty())
                return;
            turns += count;
            const std::size_t r = count % queue.size();
            if (r <= queue.size() / 2) {
                for (std::size_t k = 0; k < r; ++k) {
                    queue.push_back(queue.front());
                    queue.pop_front();
                }
            } else {
                for (std::size_t k = r; k < queue.size(); ++k) {
                    queue.push_front(queue.back());
                    queue.pop_back();
                }
            }
        };
        for (std::size_t k = first; k < end; ++k) {
            const std::size_t item = byKey[k];
            const std::size_t before = smallerItems.Below(item);
            turn(before - passed);
            passed = before;
            turnsAtEntry[item] = turns;
            ahead[item] = queue.size();
            queue.push_back(item);
        }
        turn(first - passed);
        for (const std::size_t item : queue) {
            const std::size_t position = order.size();
            order.push_back(item);
            moved[position] = item != position || turns - turnsAtEntry[item] > ahead[item];
        }
        for (std::size_t k = first; k < end; ++k)
            smallerItems.Mark(byKey[k]);
        first = end;
    }
    return order;
}

} // namespace

void TRouteStopList::SortBy(const QString& caption, bool ascending)
{
    SortKey kind = SortKey::Text;
    if (caption == QLatin1String("kg"))
        kind = SortKey::Weight;
    else if (caption == QLatin1String("Objem"))
        kind = SortKey::Volume;

    // An exchange sort: whenever the pair at (i, j) compares below zero the two items trade
    // places (a MoveTo of each, which leaves the items between them where they were). Nodes
    // without an item never trade, so the sort runs over the positions of the others, with each
    // item's key computed once: a pair trades when the later key is below the earlier one.
    std::vector<Node*> nodes = chainNodes();
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->item)
            positions.push_back(i);
    const std::size_t n = positions.size();
    std::vector<qint64> keys(n);
    if (kind == SortKey::Text) {
        std::vector<const QString*> texts(n);
        for (std::size_t k = 0; k < n; ++k)
            texts[k] = &textKey(*nodes[positions[k]]->item, caption);
        keys = czechRanks(texts);
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            const TRouteStop* s = nodes[positions[k]]->item;
            keys[k] = kind == SortKey::Weight ? s->g : s->objem;
        }
    }
    if (!ascending)
        for (qint64& key : keys)
            key = -key;
    std::vector<bool> moved;
    const std::vector<std::size_t> order = exchangeSortOrder(keys, moved);

    const std::vector<Node*> before = nodes;
    for (std::size_t k = 0; k < n; ++k) {
        Node* node = before[positions[order[k]]];
        nodes[positions[k]] = node;
        // a moved item sits in a node of its own, keyed by its id
        if (moved[k])
            node->key = QString::number(node->item->id);
    }
    relink(nodes);
}

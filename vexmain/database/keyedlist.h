#pragma once
// The chain behind every keyed list of the distribution model: singly linked nodes of a key text
// and an item pointer, walked with one cursor (and a saved cursor). The list never owns its items.
//
// A node taken out of the chain (Remove, Delete) is not freed at once: the cursor or the saved
// cursor may still stand on it, and Next from there continues with the node that followed it.
// Such nodes are kept aside and freed as soon as neither cursor can reach them any more.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vx::engine {

template <typename T> class KeyedList {
public:
    KeyedList() = default;
    KeyedList(const KeyedList&) = delete;
    KeyedList& operator=(const KeyedList&) = delete;
    ~KeyedList()
    {
        for (Node* n = head_; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        for (Node* n : detached_)
            delete n;
    }

    // New node at the head; the cursor is not touched.
    void Add(T* item, const QString& key)
    {
        ++changes_;
        head_ = new Node{key, item, head_};
        if (!tail_)
            tail_ = head_;
    }

    // New node behind the last one; the cursor ends on the former last node.
    void Append(T* item, const QString& key)
    {
        ++changes_;
        if (!head_) {
            Add(item, key);
            return;
        }
        cursor_ = tail_;
        tail_ = tail_->next = new Node{key, item, nullptr};
    }

    T* First()
    {
        cursor_ = head_;
        return cursor_ ? cursor_->item : nullptr;
    }

    T* Next()
    {
        if (!cursor_)
            return nullptr;
        cursor_ = cursor_->next;
        return cursor_ ? cursor_->item : nullptr;
    }

    void SaveCursor() { saved_ = cursor_; }
    void RestoreCursor() { cursor_ = saved_; }

    // Counts by a walk: the cursor ends past the last node.
    int Count()
    {
        int n = 0;
        for (First(); cursor_; Next())
            ++n;
        return n;
    }

    // Exact, case-sensitive key; the cursor stays on the node found.
    T* FindByKey(const QString& key)
    {
        for (cursor_ = head_; cursor_; cursor_ = cursor_->next)
            if (cursor_->key == key)
                return cursor_->item;
        return nullptr;
    }

    T* FindById(int id)
    {
        for (cursor_ = head_; cursor_; cursor_ = cursor_->next)
            if (cursor_->item && cursor_->item->id == id)
                return cursor_->item;
        return nullptr;
    }

    // Takes the node of the id out and releases it; the item stays. The cursor is unset.
    void Delete(int id)
    {
        ++changes_;
        Node* n = unlink(id);
        cursor_ = nullptr;
        if (n)
            release(n);
    }

    // Takes the node of the id out; the cursor stays on it, so Next continues the walk.
    void Remove(int id)
    {
        ++changes_;
        Node* n = unlink(id);
        cursor_ = n;
        if (n)
            release(n);
    }

    // Delete of each id in turn, the chain walked once: each id takes out the first node of the
    // id still in the chain. The cursor is unset unless ids is empty.
    void DeleteIds(const std::vector<int>& ids)
    {
        if (ids.empty())
            return;
        ++changes_;
        cursor_ = nullptr;
        // the chain by position, with the neighbours' positions as nodes leave it
        std::unordered_map<int, std::size_t> firstOf; // the next node of the id in byId
        for (int id : ids)
            firstOf.try_emplace(id, 0);
        std::vector<Node*> chain;
        std::vector<std::pair<int, std::size_t>> byId; // id and position, of the ids asked
        for (Node* n = head_; n; n = n->next) {
            if (n->item && firstOf.count(n->item->id))
                byId.emplace_back(n->item->id, chain.size());
            chain.push_back(n);
        }
        std::stable_sort(byId.begin(), byId.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = byId.size(); i-- > 0;)
            firstOf[byId[i].first] = i;
        const std::size_t none = chain.size();
        std::vector<std::size_t> prev(chain.size()), next(chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            prev[i] = i == 0 ? none : i - 1;
            next[i] = i + 1;
        }
        for (int id : ids) {
            std::size_t& at = firstOf[id];
            if (at >= byId.size() || byId[at].first != id)
                continue;
            const std::size_t i = byId[at++].second;
            Node* n = chain[i];
            (prev[i] == none ? head_ : chain[prev[i]]->next) = n->next;
            if (next[i] != none)
                prev[next[i]] = prev[i];
            if (prev[i] != none)
                next[prev[i]] = next[i];
            if (n == tail_)
                tail_ = prev[i] == none ? nullptr : chain[prev[i]];
            detached_.push_back(n);
        }
        releaseUnreachable();
    }

    void DeleteAll()
    {
        ++changes_;
        cursor_ = nullptr;
        for (Node* n = head_; n; n = n->next)
            detached_.push_back(n);
        head_ = tail_ = nullptr;
        releaseUnreachable();
    }

    // New node keyed by the item's id, after the node of the id; no match: nothing. Returns 0.
    int InsertAfter(int id, T* item)
    {
        ++changes_;
        if (FindById(id)) {
            cursor_->next = new Node{QString::number(item->id), item, cursor_->next};
            if (cursor_ == tail_)
                tail_ = cursor_->next;
        }
        return 0;
    }

    // The same, before that node (as the new head when it was the head).
    int InsertBefore(int id, T* item)
    {
        ++changes_;
        Node* prev = nullptr;
        for (cursor_ = head_; cursor_; prev = cursor_, cursor_ = cursor_->next) {
            if (cursor_->item && cursor_->item->id == id) {
                Node* n = new Node{QString::number(item->id), item, cursor_};
                (prev ? prev->next : head_) = n;
                return 0;
            }
        }
        return 0;
    }

    // Id of the item at the 0-based position; -1 past the end.
    int IdAt(int position)
    {
        T* item = ItemAt(position);
        return item ? item->id : -1;
    }

    T* ItemAt(int position)
    {
        if (position < 0) {
            cursor_ = nullptr;
            return nullptr;
        }
        cursor_ = head_;
        for (int i = 0; cursor_ && i < position; ++i)
            cursor_ = cursor_->next;
        return cursor_ ? cursor_->item : nullptr;
    }

    // Calls Visit for each item in chain order, without moving the cursor.
    template <typename F> void ForEachItem(F&& Visit) const
    {
        for (Node* n = head_; n; n = n->next)
            Visit(n->item);
    }
    // The number of nodes, without moving the cursor.
    int Length() const
    {
        int n = 0;
        for (Node* node = head_; node; node = node->next)
            ++n;
        return n;
    }

    // The items in chain order, without moving the cursor.
    std::vector<T*> Items() const
    {
        std::vector<T*> out;
        for (Node* n = head_; n; n = n->next)
            out.push_back(n->item);
        return out;
    }

protected:
    struct Node {
        QString key;
        T* item;
        Node* next;
    };

    std::vector<Node*> chainNodes() const
    {
        std::vector<Node*> nodes;
        for (Node* n = head_; n; n = n->next)
            nodes.push_back(n);
        return nodes;
    }

    // Links the chain's own nodes anew in the given order; the cursor ends past the last node.
    void relink(const std::vector<Node*>& nodes)
    {
        ++changes_;
        head_ = nullptr;
        tail_ = nodes.empty() ? nullptr : nodes.back();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            (*it)->next = head_;
            head_ = *it;
        }
        cursor_ = nullptr;
    }

    Node* head_ = nullptr;
    Node* tail_ = nullptr; // the last node of the chain
    Node* cursor_ = nullptr;
    Node* saved_ = nullptr;
    // Counts the changes of the chain, for derived lists that keep something in step with it.
    std::uint64_t changes_ = 0;

private:
    Node* unlink(int id)
    {
        Node* prev = nullptr;
        for (Node* n = head_; n; prev = n, n = n->next) {
            if (n->item && n->item->id == id) {
                (prev ? prev->next : head_) = n->next;
                if (n == tail_)
                    tail_ = prev;
                return n;
            }
        }
        return nullptr;
    }

    void release(Node* n)
    {
        detached_.push_back(n);
        releaseUnreachable();
    }

    // Frees the nodes out of the chain that neither cursor can reach by following next links.
    void releaseUnreachable()
    {
        if (!cursor_ && !saved_) {
            for (Node* d : detached_)
                delete d;
            detached_.clear();
            return;
        }
        const std::unordered_set<Node*> out(detached_.begin(), detached_.end());
        std::unordered_set<Node*> keep;
        for (Node* start : {cursor_, saved_})
            // a node of the chain links only nodes of the chain
            for (Node* n = start; n && out.count(n) && keep.insert(n).second; n = n->next) {
            }
        std::vector<Node*> stay;
        for (Node* d : detached_) {
            if (keep.count(d))
                stay.push_back(d);
            else
                delete d;
        }
        detached_.swap(stay);
    }

    std::vector<Node*> detached_;
};

} // namespace vx::engine

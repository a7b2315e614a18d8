#pragma once
// The chain behind every keyed list of the distribution model: singly linked nodes of a key text
// and an item pointer, walked with one cursor (and a saved cursor). The list never owns its items.
//
// A node taken out of the chain (Remove, Delete) is not freed at once: the cursor or the saved
// cursor may still stand on it, and Next from there continues with the node that followed it.
// Such nodes are kept aside and freed as soon as neither cursor can reach them any more.

#include <QString>

#include <cstdint>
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
    }

    // New node behind the last one; the cursor ends on the former last node.
    void Append(T* item, const QString& key)
    {
        ++changes_;
        if (!head_) {
            Add(item, key);
            return;
        }
        Node* last = head_;
        while (last->next)
            last = last->next;
        last->next = new Node{key, item, nullptr};
        cursor_ = last;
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

    void DeleteAll()
    {
        ++changes_;
        cursor_ = nullptr;
        while (Node* n = head_) {
            head_ = n->next;
            release(n);
        }
    }

    // New node keyed by the item's id, after the node of the id; no match: nothing. Returns 0.
    int InsertAfter(int id, T* item)
    {
        ++changes_;
        if (FindById(id))
            cursor_->next = new Node{QString::number(item->id), item, cursor_->next};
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
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            (*it)->next = head_;
            head_ = *it;
        }
        cursor_ = nullptr;
    }

    Node* head_ = nullptr;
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
        std::vector<Node*> keep;
        for (Node* start : {cursor_, saved_}) {
            for (Node* n = start; n; n = n->next) {
                bool isDetached = false;
                for (Node* d : detached_)
                    if (d == n) {
                        isDetached = true;
                        break;
                    }
                if (!isDetached)
                    break; // a node of the chain links only nodes of the chain
                keep.push_back(n);
            }
        }
        std::vector<Node*> stay;
        for (Node* d : detached_) {
            bool reached = false;
            for (Node* k : keep)
                if (k == d) {
                    reached = true;
                    break;
                }
            if (reached)
                stay.push_back(d);
            else
                delete d;
        }
        detached_.swap(stay);
    }

    std::vector<Node*> detached_;
};

} // namespace vx::engine

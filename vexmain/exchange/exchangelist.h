#pragma once
// The chain behind the pair lists of an exchange definition: singly linked nodes of a key text and
// an owned item, with one cursor. Adding puts the node at the head, so a list holds its items in
// the reverse of the order in which they were added; walks go in list order.

#include <QString>

#include <memory>

namespace vx::exchange {

template <typename T> class OwningList {
public:
    OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;
    ~OwningList()
    {
        // Node by node, so that a long list is not freed by deep recursion.
        while (head_)
            head_ = std::move(head_->next);
    }

    // Takes the item; the cursor is not touched.
    void Add(T* item, const QString& key)
    {
        auto node = std::make_unique<Node>();
        node->key = key;
        node->item.reset(item);
        node->next = std::move(head_);
        head_ = std::move(node);
    }

    T* First()
    {
        cursor_ = head_.get();
        return cursor_ ? cursor_->item.get() : nullptr;
    }

    // None once the cursor is past the end.
    T* Next()
    {
        if (!cursor_)
            return nullptr;
        cursor_ = cursor_->next.get();
        return cursor_ ? cursor_->item.get() : nullptr;
    }

    // Calls the function with every item in list order; the cursor is not touched.
    template <typename F> void ForEach(F&& f) const
    {
        for (const Node* n = head_.get(); n; n = n->next.get())
            f(n->item.get());
    }

    int Count() const
    {
        int n = 0;
        ForEach([&n](const T*) { ++n; });
        return n;
    }

private:
    struct Node {
        QString key;
        std::unique_ptr<T> item;
        std::unique_ptr<Node> next;
    };
    std::unique_ptr<Node> head_;
    Node* cursor_ = nullptr;
};

} // namespace vx::exchange

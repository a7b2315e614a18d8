#pragma once
// The editor's element table: the window of each selectable element of the current layout with
// its component. Lookups go in table order; a removed pair takes the last pair into its place.

#include <QWidget>

#include <utility>
#include <vector>

namespace vx::report {
class TComponent;
} // namespace vx::report

class TElementTable {
public:
    void Add(QWidget* window, vx::report::TComponent* component);
    // The component of the window; none for a window that is not in the table.
    vx::report::TComponent* Find(const QWidget* window) const;
    // The window of the component; none when it is not in the table.
    QWidget* WindowOf(const vx::report::TComponent* component) const;
    bool Contains(const QWidget* window) const { return Find(window) != nullptr; }
    // False when the window is not in the table.
    bool Remove(const QWidget* window);
    void Clear() { m_pairs.clear(); }
    int Count() const { return int(m_pairs.size()); }
    const std::pair<QWidget*, vx::report::TComponent*>& At(int index) const { return m_pairs[size_t(index)]; }

private:
    std::vector<std::pair<QWidget*, vx::report::TComponent*>> m_pairs;
};

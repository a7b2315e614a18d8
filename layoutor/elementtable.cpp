/*
 * Keeps pairs of window and component in a plain vector and searches it from the front in both
 * directions, so the first match wins.
 */
#include "layoutor/elementtable.h"

void TElementTable::Add(QWidget* window, vx::report::TComponent* component)
{
    m_pairs.emplace_back(window, component);
}

vx::report::TComponent* TElementTable::Find(const QWidget* window) const
{
    if (!window)
        return nullptr;
    for (const auto& [w, c] : m_pairs)
        if (w == window)
            return c;
    return nullptr;
}

QWidget* TElementTable::WindowOf(const vx::report::TComponent* component) const
{
    for (const auto& [w, c] : m_pairs)
        if (c == component)
            return w;
    return nullptr;
}

bool TElementTable::Remove(const QWidget* window)
{
    for (size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].first == window) {
            // Removing B from A, B, C, D leaves A, D, C; indexes held from before may then mean
            // another pair.
            m_pairs[i] = m_pairs.back();
            m_pairs.pop_back();
            return true;
        }
    return false;
}

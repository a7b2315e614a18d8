#pragma once
// Comparison of Czech texts: case-insensitive equality and ordering as the Czech alphabet
// orders them (č after c, ch after h, ř after r), independent of the process locale.

#include <QCollatorSortKey>
#include <QString>

namespace vx::text {

// Case-insensitive comparison by character (negative, 0, positive).
int compareNoCase(const QString& a, const QString& b);
inline bool equalsNoCase(const QString& a, const QString& b)
{
    return compareNoCase(a, b) == 0;
}

// Czech alphabetical order, letter case ignored (negative, 0, positive).
int czechCompare(const QString& a, const QString& b);
// The key of a text in czechCompare's order, for sorting many texts by one comparison each.
QCollatorSortKey czechSortKey(const QString& text);
// Czech alphabetical order with letter case as the last tie-break.
int czechCompareCaseSensitive(const QString& a, const QString& b);

} // namespace vx::text

#pragma once
// The description page's list of found routes (kept in name order by the application object):
// inserting, renaming and deleting an entry with its route.

#include <QString>

#include <cstdint>

// Inserts an entry after the entries that do not sort after it; its position.
std::int32_t InsertFoundRouteEntry(const QString& name, std::int32_t id);
// Whether a rename to the text is offered: the trimmed text is not empty, names no entry and the
// list holds one.
bool FoundRouteRenameAllowed(const QString& text);
// Renames the selected entry and its route to the trimmed text ("Nepojmenovaná" for a blank one);
// the entry's new position, -1 after a beep when none is selected or its route is gone.
std::int32_t RenameSelectedFoundRoute(const QString& text);
// Deletes the selected entry's route with its drawing; false after a beep when there is none.
bool DeleteSelectedFoundRoute();

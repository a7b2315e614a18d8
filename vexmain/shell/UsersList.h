#pragma once
// The users list of both dialogs and the lookup of one user in their recordset.

#include "vexmain/shell/listroles.h"

class QTreeWidget;
class QWidget;

namespace vx::ado {
class Recordset;
}

// A read-only report list "Jméno", "Popis" with whole-row selection.
QTreeWidget* makeUsersList(QWidget* parent, int nameWidth);
// One row per record, each keeping its user's key; switches the filter off.
void fillUsersList(QTreeWidget* list, vx::ado::Recordset& users);
// Filters the recordset to one user; false unless exactly one record passes.
bool filterToUser(vx::ado::Recordset& users, int key);

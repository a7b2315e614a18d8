#include "vexmain/shell/UsersList.h"

#include "platform/ado/Recordset.h"

#include <QHeaderView>
#include <QTreeWidget>

// a read-only report list with whole-row selection.
QTreeWidget* makeUsersList(QWidget* parent, int nameWidth)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Jméno"), QStringLiteral("Popis")});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnWidth(0, nameWidth);
    list->header()->setStretchLastSection(true);
    return list;
}

// one row per record, each keeping its user's key.
void fillUsersList(QTreeWidget* list, vx::ado::Recordset& users)
{
    list->clear();
    if (!users.active())
        return;
    users.setFiltered(false);
    for (users.first(); !users.eof(); users.next()) {
        auto* item = new QTreeWidgetItem(
            list, {users.asString(QStringLiteral("name")), users.asString(QStringLiteral("popis"))});
        item->setData(0, KeyRole, users.asInteger(QStringLiteral("klic")));
    }
}

// filters the recordset to one user; false unless exactly one
// record passes.
bool filterToUser(vx::ado::Recordset& users, int key)
{
    users.setFilter(QStringLiteral("klic=%1").arg(key));
    users.setFiltered(true);
    return users.recordCount() == 1;
}

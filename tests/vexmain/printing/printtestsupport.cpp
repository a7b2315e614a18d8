/*
 * Flattens the dialog's report tree into one string per node, so that a test can check captions,
 * keys and pictures in a single list comparison.
 */
#include "printtestsupport.h"

#include "vexmain/printing/TPrintNewDlg.h"

#include <QTreeWidget>

namespace vx::test {

QStringList PrintTree(const TPrintNewDlg& dialog)
{
    const auto picture = [&dialog](const QTreeWidgetItem* item) {
        // Icons have no equality operator, so the first list entry with the same cache key as the
        // node's icon counts as its picture.
        for (size_t i = 0; i < dialog.ImageList1.size(); ++i)
            if (dialog.ImageList1[i].cacheKey() == item->icon(0).cacheKey())
                return int(i);
        return -1;
    };
    QStringList lines;
    for (int t = 0; t < dialog.TreeView1->topLevelItemCount(); ++t) {
        const QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(t);
        lines << QStringLiteral("%1/%2").arg(top->text(0)).arg(picture(top));
        for (int c = 0; c < top->childCount(); ++c) {
            const QTreeWidgetItem* node = top->child(c);
            lines << QStringLiteral("  %1#%2/%3")
                         .arg(node->text(0))
                         .arg(node->data(0, Qt::UserRole).toInt())
                         .arg(picture(node));
        }
    }
    return lines;
}

} // namespace vx::test

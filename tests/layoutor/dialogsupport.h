#pragma once
// The editor dialogs' tests: acting on a dialog once it runs modally, answering the colour
// dialog, and clicking list and tree entries as a user does.

#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vx::test {

// Runs the action on the first modal dialog of the class once it is shown; a dialog the action
// leaves open is closed as by "Storno". Without such a dialog within the deadline the test
// fails and whatever is modal is closed.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> action)
{
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [deadline, poll, action] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
            *poll = nullptr; // breaks the cycle of the shared pointers
            return;
        }
        if (deadline->hasExpired()) {
            ADD_FAILURE() << "the dialog was not shown";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// The next colour dialog takes the colour and is confirmed.
inline void answerColorDialog(const QColor& colour)
{
    whenShown<QColorDialog>([colour](QColorDialog& dialog) {
        dialog.setCurrentColor(colour);
        dialog.accept();
    });
}

inline void clickEntry(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

} // namespace vx::test

// F1 and the help contexts of a window's parts: the part in use decides (the focus, the tab
// shown), a window without a context takes its owner's, a main window keeps its own F1.

#include "platform/win/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog of context 10 with a field and a tab strip whose pages are 11 and 12 and a third page
// without a context of its own.
struct TabbedDialog {
    TabbedDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        field = new QLineEdit(&dialog);
        tabs = new QTabWidget(&dialog);
        layout->addWidget(field);
        layout->addWidget(tabs);
        for (int context : {11, 12, 0}) {
            auto* page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            auto* inner = new QLineEdit(page);
            pageLayout->addWidget(inner);
            pageFields.push_back(inner);
            if (context > 0)
                vx::win::setHelpContext(page, context);
            tabs->addTab(page, QStringLiteral("Záložka %1").arg(context));
        }
        vx::win::setHelpContext(&dialog, 10);
    }
    QDialog dialog;
    QLineEdit* field = nullptr;
    QTabWidget* tabs = nullptr;
    std::vector<QLineEdit*> pageFields;
};

TEST(HelpKey, ThePartInUseDecides)
{
    TabbedDialog d;
    // Not shown, no focus in it: the tab shown.
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 11);
    d.tabs->setCurrentIndex(1);
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 12);
    d.tabs->setCurrentIndex(2);
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 10) << "a page without a context: the dialog's";

    d.dialog.show();
    d.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.tabs->setCurrentIndex(1);
    d.field->setFocus();
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 10) << "the focus beside the strip";
    d.pageFields[1]->setFocus();
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 12);
    d.tabs->tabBar()->setFocus();
    EXPECT_EQ(vx::win::helpContextOf(&d.dialog), 12) << "on the tabs: the page shown";
    EXPECT_EQ(vx::win::helpContextOf(d.tabs->widget(0)), 11);
    EXPECT_EQ(vx::win::helpContextOf(nullptr), 0);
}

TEST(HelpKey, F1OpensTheContextOfTheWindowOrOfItsOwner)
{
    QList<int> shown;
    vx::win::installHelpKey([&shown](int context) { shown << context; });
    TabbedDialog d;
    d.dialog.show();
    d.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.tabs->setCurrentIndex(1);
    d.pageFields[1]->setFocus();
    QTest::keyClick(d.pageFields[1], Qt::Key_F1);
    QTest::keyClick(d.pageFields[1], Qt::Key_F1, Qt::ShiftModifier); // not the help key
    EXPECT_EQ(shown, QList<int>{12});

    // A window of its own without a context (a message box over the dialog): the dialog's.
    QDialog box(&d.dialog);
    auto* ok = new QPushButton(QStringLiteral("Ok"), &box);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(ok, Qt::Key_F1);
    EXPECT_EQ(shown, (QList<int>{12, 12}));
    box.hide();

    // A main window's F1 is its own command's, even with a context on one of its parts.
    QMainWindow main;
    auto* part = new QLineEdit(&main);
    main.setCentralWidget(part);
    vx::win::setHelpContext(part, 20);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    part->setFocus();
    QTest::keyClick(part, Qt::Key_F1);
    EXPECT_EQ(shown, (QList<int>{12, 12}));
    vx::win::installHelpKey({});
}

TEST(HelpKey, AWindowWithAHelpButtonOfItsOwnPressesIt)
{
    QDialog dialog;
    auto* help = new QPushButton(QStringLiteral("Nápověda"), &dialog);
    auto* field = new QLineEdit(&dialog);
    new QVBoxLayout(&dialog);
    dialog.layout()->addWidget(field);
    dialog.layout()->addWidget(help);
    int clicks = 0;
    QObject::connect(help, &QPushButton::clicked, [&clicks] { ++clicks; });
    vx::win::bindHelpKey(&dialog, help);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(clicks, 1);
}

} // namespace

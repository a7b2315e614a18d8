/*
 * Checks the window that shows the progress of an import: its initial state, the animation driven
 * by its timer, its refusal to be closed by the user, and the counter that grows to the left. Each
 * test builds its own dialog and drives it directly through its public widgets. Geometry and
 * frames depend on events, so the tests pump the event loop before reading them.
 */
#include "vexmain/shell/TPrubehDlg.h"

#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Lets the dialog handle what is posted to it (layouts, repaints).
void settle()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

TEST(TPrubehDlg, StartsHiddenWithItsTextsAndFrames)
{
    // Created on the heap so that the end of the test can delete it without its ever having been
    // shown.
    auto* dlg = new TPrubehDlg();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Průběh importu"));
    EXPECT_EQ(dlg->Label1->text(), QString::fromUtf8("Probíhá import"));
    EXPECT_TRUE(dlg->Label1->font().bold());
    EXPECT_EQ(dlg->Label1->geometry(), QRect(32, 16, 353, 17));
    EXPECT_TRUE(dlg->Label3->text().isEmpty());
    // isVisibleTo asks whether the bar would appear if the dialog were shown; isVisible is false
    // for any child of a hidden window and would prove nothing.
    EXPECT_FALSE(dlg->ProgressBar1->isVisibleTo(dlg));
    EXPECT_EQ(dlg->ProgressBar1->geometry(), QRect(8, 40, 273, 17));
    EXPECT_EQ(dlg->ProgressBar1->maximum(), 100);
    EXPECT_EQ(dlg->size(), QSize(402, 59));
    EXPECT_EQ(dlg->Timer1->interval(), 50);
    EXPECT_TRUE(dlg->Timer1->isActive());
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dlg->cursor().shape(), Qt::WaitCursor);

    // Frames go round 0 to 9 while messages are pumped.
    const int before = dlg->Frame();
    // qWaitFor runs the event loop, so the timer itself has to change the frame. The 30 seconds
    // are a ceiling, and the wait ends at the first change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->Frame() != before; }, 30000));
    // Calling the handler directly does not depend on timing, and 25 calls are enough to pass the
    // end of ten frames.
    for (int i = 0; i < 25; ++i) {
        dlg->Timer1Timer();
        EXPECT_GE(dlg->Frame(), 0);
        EXPECT_LT(dlg->Frame(), 10);
    }
    // QPointer turns null when its object is destroyed, which confirms the deletion.
    QPointer<TPrubehDlg> guard(dlg);
    delete dlg; // never shown: freed without error
    EXPECT_TRUE(guard.isNull());
}

TEST(TPrubehDlg, UserCannotCloseIt)
{
    TPrubehDlg dlg;
    dlg.show();
    QApplication::processEvents();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the state can be checked at once. Esc,
    // close() and reject() are tried separately, as each could hide a dialog.
    QApplication::sendEvent(&dlg, &esc);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
}

TEST(TPrubehDlg, CounterKeepsItsRightEdgeAndScreenshot)
{
    TPrubehDlg dlg;
    dlg.setWindowTitle(QStringLiteral("Průběh importu"));
    dlg.Label1->setText(QString::fromUtf8("Probíhá import..."));
    dlg.show();
    dlg.ProgressBar1->setVisible(true);
    dlg.ProgressBar1->setMaximum(12);
    for (int step = 1; step <= 7; ++step) {
        // The bar stays one step behind the counter: the last pass leaves it at 6 while the label
        // reads 7/12.
        dlg.ProgressBar1->setValue(step - 1);
        dlg.Label3->setText(QStringLiteral("%1/12").arg(step));
        settle();
    }
    const QRect short_ = dlg.Label3->geometry();
    // QRect::right() is left + width - 1, so 1 is added to get the real edge, 393.
    EXPECT_EQ(short_.right() + 1, 393);
    EXPECT_EQ(short_.top(), 40);
    vx::test::saveScreenshot(&dlg, QStringLiteral("tprubehdlg_import"));

    dlg.Label3->setText(QStringLiteral("1234/5678"));
    settle();
    EXPECT_EQ(dlg.Label3->geometry().right() + 1, 393);
    // The longer text needs a wider label; with the right edge fixed, the left one must have
    // moved.
    EXPECT_GT(dlg.Label3->width(), short_.width());
}

} // namespace

/*
 * Drives a progress dialog through its start, its steps and its cancelling. ProgressStart sets the
 * range and shows the dialog, and ProgressStep advances it and handles waiting events, so a long
 * calculation stays cancellable without an event loop of its own. The tests therefore post their
 * input to the queue first and then call ProgressStep to have it handled. The cancel question goes
 * to a scripted answerer, which records the calls and supplies the prepared replies.
 */
#include "mapengine/lxapp/CProgressDialog.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace win = vx::win;

namespace {

// Posts the click and does not send it, so that it waits in the queue until ProgressStep or the
// application handles it. The queue takes ownership of the events, which is why they are created
// with new.
void postClick(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

TEST(ProgressDialog, RangeAndPercent)
{
    QWidget main;
    main.resize(600, 400);
    main.show();
    CProgressDialog dlg;
    ASSERT_TRUE(dlg.ProgressStart(&main, QStringLiteral("Načítám síť"), QStringLiteral("Přerušit?"), 50, 50,
                                  50, true));
    EXPECT_TRUE(dlg.isVisible());
    // Start and end are both 50, which leaves no range to divide by. The end is raised by one, so
    // position 51 gives (51 - 50) / 1 = 100 percent.
    EXPECT_EQ(dlg.GetMaximum(), 51);
    auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("Progress1001"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    dlg.SetProgressPosition(51);
    EXPECT_EQ(bar->value(), 100);

    // The same dialog is started again without being closed; the new range 0 to 3 replaces the old
    // one, and 1 is the starting position.
    dlg.ProgressStart(&main, QStringLiteral("Výpočet"), QString(), 1, 0, 3, true);
    EXPECT_EQ(dlg.GetPercent(), 33);
    dlg.ProgressStep(1);
    // A step adds to the position: 2 of 3 is 66.7 percent, cut to 66.
    EXPECT_EQ(dlg.GetPercent(), 66);
    EXPECT_EQ(bar->value(), 66);
    dlg.SetProgressPosition(-3);
    // The percentage itself is not limited: -3 of 3 gives -100. Only the bar stops at its own
    // minimum of 0.
    EXPECT_EQ(dlg.GetPercent(), -100);
    EXPECT_EQ(bar->value(), 0);
    // Centred on the parent.
    EXPECT_LE((dlg.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    vx::test::saveScreenshot(&dlg, QStringLiteral("lxapp_progress"));
}

TEST(ProgressDialog, MessageWidensEquallyToBothSides)
{
    CProgressDialog dlg;
    dlg.ProgressStart(nullptr, QStringLiteral("x"), QString(), 0, 0, 100, true);
    // Even a one-letter message gets a dialog at least a third of the usable screen wide.
    const int third = dlg.screen()->availableGeometry().width() / 3;
    EXPECT_GE(dlg.width(), third);
    const QString longText(200, QChar('W'));
    const QRect before = dlg.geometry();
    dlg.SetProgressMessage(longText);
    auto* label = dlg.findChild<QWidget*>(QStringLiteral("Static1000"));
    auto* button = dlg.findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(longText));
    EXPECT_GT(dlg.width(), before.width());
    // One pixel of tolerance, since halving an odd width cannot be exact.
    EXPECT_LE(std::abs(dlg.geometry().center().x() - before.center().x()), 1);
    EXPECT_LE(std::abs(button->geometry().center().x() - dlg.width() / 2), 1);
    EXPECT_EQ(button->text(), QStringLiteral("Přerušit"));
}

TEST(ProgressDialog, WithoutCancelTheButtonIsHiddenAndEscapeDoesNothing)
{
    CProgressDialog with, without;
    with.ProgressStart(nullptr, QStringLiteral("a"), QStringLiteral("?"), 0, 0, 10, true);
    without.ProgressStart(nullptr, QStringLiteral("a"), QStringLiteral("?"), 0, 0, 10, false);
    auto* button = without.findChild<QPushButton*>(QStringLiteral("Button2"));
    EXPECT_FALSE(button->isVisible());
    // Without the button the dialog gives up exactly the button's height, so no gap remains at the
    // bottom.
    EXPECT_EQ(without.height(), with.height() - button->height());
    win::ScriptedAnswerer answers;
    QCoreApplication::postEvent(&without, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The step handles the posted Escape; neither a question nor a closed window may follow from
    // it.
    without.ProgressStep(1);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_TRUE(without.isVisible());
}

TEST(ProgressDialog, StepDropsInputToOtherWindowsButLetsTheDialogBeCancelled)
{
    QWidget main;
    auto* other = new QPushButton(QStringLiteral("Jiné okno"), &main);
    other->resize(120, 30);
    main.resize(300, 200);
    main.show();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });

    CProgressDialog dlg;
    dlg.ProgressStart(&main, QStringLiteral("Počítám trasu"), QStringLiteral("Opravdu přerušit výpočet?"), 0,
                      0, 100, true);
    auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(cancel, nullptr);

    // A click on another window and a queued call: the click is dropped, the call runs.
    bool queuedRan = false;
    QTimer::singleShot(0, &main, [&] { queuedRan = true; });
    postClick(other);
    // A press and release of the space bar would click a button as well, so keys are tried along
    // with the mouse.
    QCoreApplication::postEvent(other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    QCoreApplication::postEvent(other, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
    dlg.ProgressStep(10);
    // Input that had only been held back would arrive now and be counted. The count of 0 shows
    // that the step has really discarded it.
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks, 0);
    EXPECT_TRUE(queuedRan);
    EXPECT_EQ(dlg.GetPercent(), 10);

    // The cancel button asks; "No" goes on.
    win::ScriptedAnswerer answers;
    // The reply must be queued before the step, because the question is asked and answered inside
    // ProgressStep.
    answers.push(win::IDNO);
    postClick(cancel);
    dlg.ProgressStep(10);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu přerušit výpočet?"));
    // The second button is the default, so a hasty Return answers "No" and the calculation goes
    // on.
    EXPECT_EQ(answers.calls()[0].flags, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2 | 0x1000u);
    EXPECT_FALSE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.isVisible());

    // Escape asks too; "Yes" cancels and closes.
    answers.push(win::IDYES);
    QCoreApplication::postEvent(&dlg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    dlg.ProgressStep(10);
    // The list of calls keeps growing: one from the button and one from Escape.
    EXPECT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_FALSE(dlg.isVisible());

    // Outside ProgressStep the other window works again; a new start clears the flag.
    postClick(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks, 1);
    dlg.ProgressStart(&main, QStringLiteral("Znovu"), QString(), 0, 0, 100, true);
    EXPECT_FALSE(dlg.IsCancelled());
}

} // namespace

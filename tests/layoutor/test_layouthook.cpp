// The editor's mouse hook: the five messages posted after the widget's own handling, with screen
// positions; installing twice; and the editor driven by real mouse events through it.
#include "layoutor/layouthook.h"

#include "platform/report/Bands.h"
#include "platform/report/Elements.h"

#include "tests/layoutor/editorsupport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <set>

using namespace vx::win;
using vx::test::EditorTest;

namespace {

// Checks that mouse input reaches a widget first and a hook's target only afterwards, as posted
// messages. The element and the target append to this one log, so the order of its entries is the
// order of handling. Posted messages wait in Qt's event queue, so a test has to call
// sendPostedEvents before it looks for them. The log and the installed hook outlive a single test,
// which is why SetUp clears the one and TearDown removes the other. The last test sends the same
// kind of input to an element inside the editor form and watches the selection and the drag.
std::vector<QString>& eventLog()
{
    static std::vector<QString> log;
    return log;
}

// An element that records its own handling of the mouse.
class RecordingElement : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* e) override { record("own press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { record("own release", e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { record("own double click", e); }
    void mouseMoveEvent(QMouseEvent* e) override { record("own move", e); }

private:
    static void record(const char* what, QMouseEvent* e)
    {
        eventLog().push_back(QString::fromLatin1(what));
        e->accept();
    }
};

// The hook's target: records the registered messages it receives, with their positions.
class RecordingTarget : public QWidget {
protected:
    // The message numbers are known only at run time, through HookMessages(), so they are compared
    // one by one instead of in a switch. A number that matches none leaves name null and the event
    // goes to QWidget.
    bool event(QEvent* e) override
    {
        const THookMessages& ids = HookMessages();
        const int type = e->type();
        const char* name = type == ids.MouseMove     ? "move"
                           : type == ids.MouseDown   ? "down"
                           : type == ids.MouseUp     ? "up"
                           : type == ids.DoubleClick ? "double click"
                           : type == ids.RightDown   ? "right down"
                                                     : nullptr;
        // The lower bound keeps Qt's built-in events away from the cast below, whatever numbers
        // the ids hold.
        if (type < QEvent::User || !name)
            return QWidget::event(e);
        // Only the hook's messages are of its class.
        const auto* m = static_cast<THookMessage*>(e);
        // With X 310 and Y 212 a press is logged as "down 310,212", the same form that At() builds
        // for the expected entries.
        eventLog().push_back(QStringLiteral("%1 %2,%3").arg(QString::fromLatin1(name)).arg(m->X).arg(m->Y));
        return true;
    }
};

class MouseHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventLog().clear();
        Target.resize(50, 50);
        Element.resize(100, 60);
        Element.move(300, 200);
        Element.show();
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Element));
        RegisterHookMessages();
    }
    void TearDown() override
    {
        // The hook has to go before the fixture's members are destroyed, because it still refers
        // to Target.
        RemoveMouseHook();
        // Without a receiver this delivers what is queued for every object, while Target is still
        // alive.
        QCoreApplication::sendPostedEvents();
    }
    // Maps through the element instead of adding to 300,200, because the window system may place
    // the window elsewhere.
    QString At(const char* what, QPoint local) const
    {
        const QPoint p = Element.mapToGlobal(local);
        return QStringLiteral("%1 %2,%3").arg(QString::fromLatin1(what)).arg(p.x()).arg(p.y());
    }

    // Collects the message boxes raised during a test, so that a test can check for none or for a
    // particular one.
    ScriptedAnswerer Answers;
    RecordingTarget Target;
    RecordingElement Element;
};

TEST_F(MouseHook, PostsTheFiveMessagesAfterTheElementsOwnHandling)
{
    ASSERT_TRUE(InstallTaskHook(&Target));
    EXPECT_TRUE(IsMouseHookInstalled());
    const THookMessages& ids = HookMessages();
    // A set drops duplicates, so a size of five proves that the ids differ. It is also sorted, so
    // checking its first member against QEvent::User covers the rest.
    const std::set<int> distinct{ids.MouseMove, ids.MouseDown, ids.MouseUp, ids.DoubleClick, ids.RightDown};
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_GE(*distinct.begin(), int(QEvent::User));

    const QPoint a(10, 12), b(30, 20);
    QTest::mousePress(&Element, Qt::LeftButton, {}, a);
    // The element has handled the press; the editor's message waits in the queue.
    EXPECT_EQ(eventLog(), std::vector<QString>{QStringLiteral("own press")});
    QTest::mouseMove(&Element, b);
    QTest::mouseRelease(&Element, Qt::LeftButton, {}, b);
    QTest::mouseDClick(&Element, Qt::LeftButton, {}, a); // the double click alone
    QTest::mousePress(&Element, Qt::RightButton, {}, a);
    QTest::mouseRelease(&Element, Qt::RightButton, {}, a);
    QTest::mousePress(&Element, Qt::MiddleButton, {}, a);
    QTest::mouseRelease(&Element, Qt::MiddleButton, {}, a);
    QCoreApplication::sendPostedEvents(&Target);

    // Each posted message comes after everything the element did before it was posted; the
    // right release and the middle button post nothing.
    std::vector<QString> posted;
    for (const QString& line : eventLog())
        if (!line.startsWith(QStringLiteral("own ")))
            posted.push_back(line);
    // Five entries for eight events, in the order of the input and in screen coordinates.
    const std::vector<QString> expected{At("down", a), At("move", b), At("up", b), At("double click", a),
                                        At("right down", a)};
    EXPECT_EQ(posted, expected);
    ASSERT_FALSE(eventLog().empty());
    EXPECT_FALSE(eventLog().front().startsWith(QStringLiteral("down")));
    const auto firstPosted = std::find_if(eventLog().begin(), eventLog().end(),
                                          [](const QString& l) { return !l.startsWith("own "); });
    // The five events that post a message come first in the input, so at least five own entries
    // ahead of the first posted one mean that even the right press was handled before any
    // delivery.
    EXPECT_GT(
        std::count_if(eventLog().begin(), firstPosted, [](const QString& l) { return l.startsWith("own "); }),
        4)
        << "the element handles the events before the editor sees any of them";

    // Removed: nothing more is posted.
    EXPECT_TRUE(RemoveMouseHook());
    // With no hook left to remove, the call reports false.
    EXPECT_FALSE(RemoveMouseHook());
    eventLog().clear();
    QTest::mouseClick(&Element, Qt::LeftButton, {}, a);
    QCoreApplication::sendPostedEvents(&Target);
    EXPECT_EQ(eventLog(), (std::vector<QString>{QStringLiteral("own press"), QStringLiteral("own release")}));
    EXPECT_TRUE(Answers.calls().empty());
}

TEST_F(MouseHook, ASecondInstallationFailsWithItsBox)
{
    ASSERT_TRUE(InstallTaskHook(&Target));
    RecordingTarget other;
    EXPECT_FALSE(InstallTaskHook(&other));
    // The checks below index the first call, so the count must stop the test when it is wrong.
    ASSERT_EQ(Answers.calls().size(), 1u);
    EXPECT_EQ(Answers.calls()[0].caption, QStringLiteral("InstallTaskHook"));
    EXPECT_EQ(Answers.calls()[0].text, QStringLiteral("Ani omylem brouku, uz je to jednou napichly!"));
    EXPECT_EQ(Answers.calls()[0].flags, MB_OK);
    EXPECT_EQ(MouseHookTarget(), &Target) << "the first installation goes on";
    EXPECT_TRUE(IsMouseHookInstalled());
}

// The first three calls must leave no trace. The fourth shows that the hook was working all along,
// and its point arrives as "right down 5,6", without any mapping.
TEST_F(MouseHook, MessagesOfNegativeCodesOrWithoutDataAreNotPosted)
{
    ASSERT_TRUE(InstallTaskHook(&Target));
    const QPoint p(5, 6);
    MouseHookProc(-1, WM_LBUTTONDOWN, &p);
    MouseHookProc(0, WM_LBUTTONDOWN, nullptr);
    MouseHookProc(0, 0x205, &p);
    MouseHookProc(0, WM_RBUTTONDOWN, &p);
    QCoreApplication::sendPostedEvents(&Target);
    EXPECT_EQ(eventLog(), std::vector<QString>{QStringLiteral("right down 5,6")});
}

// The editor driven by the mouse itself: a press on an element selects it once the element has
// had the press, and a drag moves it.
using EditorMouse = EditorTest;

TEST_F(EditorMouse, ARealDragThroughTheHookMovesTheElement)
{
    auto* shape = AddElement<vx::report::TQRShape>(Radky, QRect(10, 10, 40, 20));
    QWidget* widget = WidgetOf(shape);
    QTest::mouseMove(widget, QPoint(5, 5));
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Form->SelectedElement, nullptr) << "the editor's message is still queued";
    QCoreApplication::sendPostedEvents(Form.get());
    EXPECT_EQ(Form->SelectedElement, widget);
    // The element was gripped at 5,5, so moving to 12,9 shifts it by 7,4: from 10,10 to 17,14,
    // with its size unchanged.
    QTest::mouseMove(widget, QPoint(12, 9));
    QCoreApplication::sendPostedEvents(Form.get());
    EXPECT_EQ(shape->PixelBounds(), QRect(17, 14, 40, 20));
    // The element has moved by 7,4 under the pointer, so the same screen point is now 5,5 in its
    // own coordinates.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(12 - 7, 9 - 4));
    QCoreApplication::sendPostedEvents(Form.get());
    EXPECT_FALSE(Form->Dragging);
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("x=17  y=14 (40×20)"));
    EXPECT_TRUE(Form->Modified);
}

} // namespace

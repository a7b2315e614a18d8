/*
 * Checks the window layer: classes registered by name with a procedure, handles, direct sends,
 * posted messages, and the ties to parent windows and Qt widgets. Most tests register a class that
 * logs what its procedure receives and compare the log with what was sent. Posted messages and
 * calls from other threads run only when the owner's event loop turns, so the tests pump it by
 * hand. Windows are destroyed before their class is unregistered, because a class with a living
 * window cannot be removed.
 */
#include "platform/win/Window.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vx::win;

namespace {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A class whose procedure records every message and answers wParam + lParam.
class RecordingClass {
public:
    // The procedure keeps this, so the object must stay where it is and its windows must be gone
    // before it dies. Otherwise the destructor's unregisterClass is refused and the class keeps a
    // procedure that points at a dead object.
    explicit RecordingClass(const QString& name) : m_name(name)
    {
        registerClass(name, [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            seen.push_back({w, m, wp, lp});
            // The last argument of createWindow arrives here as lParam, so a test asks for a
            // refused creation by passing 99.
            if (m == WM_CREATE)
                return lp == 99 ? -1 : 0;
            return LRESULT(wp) + lp;
        });
    }
    ~RecordingClass() { unregisterClass(m_name); }
    std::vector<Seen> seen;
    std::vector<UINT> messages() const
    {
        std::vector<UINT> out;
        for (const Seen& s : seen)
            out.push_back(s.message);
        return out;
    }

private:
    QString m_name;
};

} // namespace

TEST(Window, ClassesHandlesAndSynchronousSend)
{
    RecordingClass map("MapControlWindow");
    // Class names are compared without regard to case, so this is a second registration of the
    // same class and is refused.
    EXPECT_FALSE(registerClass("mapcontrolwindow", [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); }));
    EXPECT_FALSE(registerClass("Empty", WindowProcedure()));
    EXPECT_EQ(createWindow("NoSuchClass"), nullptr);

    HWND w = createWindow("MapControlWindow", nullptr, nullptr, 7);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(map.seen.size(), 1u);
    EXPECT_EQ(map.seen[0].message, WM_CREATE);
    EXPECT_EQ(map.seen[0].lParam, 7);
    EXPECT_TRUE(isWindow(w));
    EXPECT_TRUE(isWindowOfClass(w, "mapcontrolwindow"));
    EXPECT_FALSE(isWindowOfClass(w, "Other"));
    EXPECT_EQ(windowClass(w), "MapControlWindow");
    EXPECT_FALSE(unregisterClass("MapControlWindow")); // a window of it lives

    // The answer comes straight back from the procedure: 30 + 12 = 42.
    EXPECT_EQ(sendMessage(w, WM_USER + 12, 30, 12), 42);
    EXPECT_EQ(map.seen.back().window, w);

    EXPECT_TRUE(destroyWindow(w));
    EXPECT_EQ(map.messages().back(), WM_DESTROY);
    EXPECT_FALSE(isWindow(w));
    EXPECT_FALSE(destroyWindow(w));
    // Calls on the dead handle must fail without reaching the procedure, so the count has to stay
    // the same.
    const std::size_t before = map.seen.size();
    EXPECT_EQ(sendMessage(w, WM_USER, 1, 1), 0);
    EXPECT_FALSE(postMessage(w, WM_USER, 1, 1));
    EXPECT_TRUE(windowClass(w).isEmpty());
    EXPECT_EQ(map.seen.size(), before);

    // A new window never gets the dead window's handle; a refused WM_CREATE gives no window.
    HWND again = createWindow("MapControlWindow");
    EXPECT_NE(again, w);
    EXPECT_EQ(createWindow("MapControlWindow", nullptr, nullptr, 99), nullptr);
    destroyWindow(again);
    EXPECT_EQ(createWindow("MapControlWindow", again), nullptr); // dead parent
}

TEST(Window, ChildrenDieWithTheParentAndWindowsWithTheirWidget)
{
    RecordingClass cls("Frame");
    HWND parent = createWindow("Frame");
    HWND child = createWindow("Frame", parent);
    HWND grandchild = createWindow("Frame", child);
    EXPECT_EQ(parentWindow(child), parent);
    destroyWindow(parent);
    EXPECT_FALSE(isWindow(child));
    EXPECT_FALSE(isWindow(grandchild));
    // Parent first, then its children.
    std::vector<HWND> destroyed;
    for (const Seen& s : cls.seen)
        if (s.message == WM_DESTROY)
            destroyed.push_back(s.window);
    EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child, grandchild}));

    // The widget and the window find each other in both directions, and deleting the widget
    // destroys the window with a WM_DESTROY to its procedure.
    auto* widget = new QWidget;
    HWND w = createWindow("Frame", nullptr, widget);
    EXPECT_EQ(windowWidget(w), widget);
    EXPECT_EQ(windowOfWidget(widget), w);
    delete widget;
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(cls.seen.back().message, WM_DESTROY);
}

TEST(Window, PostedMessagesArriveInOrderOnTheLoopAndDieWithTheWindow)
{
    RecordingClass cls("Posted");
    HWND w = createWindow("Posted");
    HWND gone = createWindow("Posted");
    // Drops the two WM_CREATE entries, so the empty check below speaks of the posted messages
    // alone.
    cls.seen.clear();
    EXPECT_TRUE(postMessage(w, WM_USER + 1, 1, 0));
    EXPECT_TRUE(postMessage(gone, WM_USER + 9, 0, 0));
    EXPECT_TRUE(postMessage(w, WM_USER + 2, 2, 0));
    EXPECT_TRUE(cls.seen.empty()); // nothing before the loop runs
    destroyWindow(gone);
    // Drops the WM_DESTROY of the destroyed window. Its WM_USER + 9 was still queued and would
    // show up in the log if it were delivered.
    cls.seen.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(cls.messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    // A posted message whose procedure destroys its own window.
    registerClass("SelfDestroying", [](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_USER)
            destroyWindow(self);
        return 0;
    });
    HWND self = createWindow("SelfDestroying");
    // The first message destroys the window while its procedure is still running and the second is
    // still queued; the second must be dropped without harm.
    postMessage(self, WM_USER);
    postMessage(self, WM_USER);
    QCoreApplication::processEvents();
    EXPECT_FALSE(isWindow(self));
    destroyWindow(w);
    unregisterClass("SelfDestroying");
}

TEST(Window, OtherThreadsAreHandedToTheOwnerThread)
{
    QThread* owner = QThread::currentThread();
    // Atomic because the procedure writes it on one thread while another thread waits for the
    // result.
    std::atomic<QThread*> ranOn{nullptr};
    registerClass("Owned", [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m == WM_USER)
            ranOn = QThread::currentThread();
        return LRESULT(wp) * 3;
    });
    HWND w = createWindow("Owned");
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    // The send blocks the worker until the owner thread has run the procedure, which answers 14 *
    // 3 = 42.
    std::thread worker([&] {
        answer = sendMessage(w, WM_USER, 14, 0);
        done = true;
    });
    // The loop has to turn here before the join: joining at once would leave both threads waiting
    // for each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_EQ(ranOn.load(), owner);

    std::atomic<QThread*> workOn{nullptr};
    done = false;
    std::thread caller([&] {
        runOnWindowThread(w, [&] { workOn = QThread::currentThread(); });
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    caller.join();
    EXPECT_EQ(workOn.load(), owner);
    EXPECT_FALSE(runOnWindowThread(nullptr, [] {}));
    destroyWindow(w);
    // The procedure refers to locals of this test, so the class must not outlast it.
    unregisterClass("Owned");
}

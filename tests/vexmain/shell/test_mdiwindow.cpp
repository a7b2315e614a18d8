// Agenda windows bound to the MDI sub-window that holds them: activation inside the area, as a
// window of its own, and after moving from one sub-window to another or out of the area.

#include "vexmain/shell/TMdiWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down what the frame tells it, in order.
class TProbeWindow : public TMdiWindow {
public:
    TProbeWindow(TOutside Outside, std::vector<std::string>& Log, const char* Name)
        : TMdiWindow(nullptr, Outside), Log(Log), Name(Name)
    {
    }
    QMdiSubWindow* Holder() const { return SubWindow; }

protected:
    void AgendaActivated() override { Log.push_back(Name + " activated"); }
    void SubWindowBound(QMdiSubWindow* Sub) override
    {
        Log.push_back(Name + " bound" + (Sub->isMaximized() ? " maximized" : ""));
    }
    void SubWindowStateChanged(Qt::WindowStates Before, Qt::WindowStates Now) override
    {
        if ((Before ^ Now) & Qt::WindowMaximized)
            Log.push_back(Name + ((Now & Qt::WindowMaximized) ? " maximized" : " restored"));
    }

private:
    std::vector<std::string>& Log;
    std::string Name;
};

struct TArea {
    QMdiArea Area;
    TArea()
    {
        Area.resize(800, 600);
        Area.show();
        QApplication::setActiveWindow(&Area);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(MdiWindow, ActivatedWhenItsSubWindowTurnsActive)
{
    for (auto outside : {TMdiWindow::TOutside::Ignored, TMdiWindow::TOutside::Activates}) {
        SCOPED_TRACE(int(outside));
        std::vector<std::string> log;
        TArea area;
        auto* a = new TProbeWindow(outside, log, "A");
        auto* b = new TProbeWindow(outside, log, "B");
        QMdiSubWindow* subA = area.Area.addSubWindow(a);
        QMdiSubWindow* subB = area.Area.addSubWindow(b);
        EXPECT_EQ(a->Holder(), subA);
        EXPECT_EQ(b->Holder(), subB);
        subA->show();
        subB->show();
        log.clear();

        area.Area.setActiveSubWindow(subA);
        area.Area.setActiveSubWindow(subB);
        area.Area.setActiveSubWindow(subB); // already active: nothing
        subB->showMaximized();
        area.Area.setActiveSubWindow(subA);
        QCoreApplication::processEvents();
        // The maximised mode goes over to the window activated next, told after its activation.
        const std::vector<std::string> expected = {"A activated", "B activated", "B maximized",
                                                   "B restored",  "A activated", "A maximized"};
        EXPECT_EQ(log, expected);
    }
}

TEST(MdiWindow, OutsideTheAreaActivatedOnlyWhenAsked)
{
    for (auto outside : {TMdiWindow::TOutside::Ignored, TMdiWindow::TOutside::Activates}) {
        SCOPED_TRACE(int(outside));
        std::vector<std::string> log;
        TProbeWindow window(outside, log, "A");
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Holder(), nullptr);
        const std::vector<std::string> expected = outside == TMdiWindow::TOutside::Activates
                                                      ? std::vector<std::string>{"A activated"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(log, expected);
    }
}

// A window moved to another sub-window hears only the new one; taken out of the area, it is
// activated as a window of its own.
TEST(MdiWindow, FollowsItsHolder)
{
    std::vector<std::string> log;
    TArea area;
    auto* window = new TProbeWindow(TMdiWindow::TOutside::Activates, log, "A");
    auto* first = new QMdiSubWindow;
    auto* second = new QMdiSubWindow;
    area.Area.addSubWindow(first);
    area.Area.addSubWindow(second);
    first->show();
    second->showMaximized();
    first->setWidget(window);
    EXPECT_EQ(window->Holder(), first);
    second->setWidget(window);
    EXPECT_EQ(window->Holder(), second);
    second->showNormal();
    area.Area.setActiveSubWindow(first);
    area.Area.setActiveSubWindow(second);
    QCoreApplication::processEvents();
    // The first sub-window's activation no longer reaches the window.
    const std::vector<std::string> inside = {"A bound", "A bound maximized", "A restored", "A activated"};
    EXPECT_EQ(log, inside);

    log.clear();
    second->setWidget(nullptr);
    EXPECT_EQ(window->Holder(), nullptr);
    area.Area.setActiveSubWindow(first);
    area.Area.setActiveSubWindow(second);
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    const std::vector<std::string> outside = {"A activated"};
    EXPECT_EQ(log, outside);
    delete window;
}

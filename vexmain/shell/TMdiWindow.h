#pragma once
// An agenda window that lives in a sub-window of the main window's MDI area or, without one, as a
// window of its own. It binds itself to the sub-window that holds it whenever its parent changes
// and tells the window when it becomes the active one.

#include <QWidget>

class QMdiSubWindow;

class TMdiWindow : public QWidget {
    Q_OBJECT

public:
    // What activating the window outside the MDI area (as a window of its own) does.
    enum class TOutside { Ignored, Activates };

protected:
    TMdiWindow(QWidget* Owner, TOutside Outside);

    bool event(QEvent* Event) override;

    // The window became the active one: its sub-window turned active or, with
    // TOutside::Activates, the window of its own was activated.
    virtual void AgendaActivated() {}
    // A new sub-window holds the window, before any of its signals is heard.
    virtual void SubWindowBound(QMdiSubWindow* /*Sub*/) {}
    // Every change of the sub-window's state, after AgendaActivated.
    virtual void SubWindowStateChanged(Qt::WindowStates /*Before*/, Qt::WindowStates /*Now*/) {}

    // The sub-window that holds the window; null outside the MDI area.
    QMdiSubWindow* SubWindow = nullptr;

private:
    void BindSubWindow(QMdiSubWindow* Sub);

    TOutside Outside;
};

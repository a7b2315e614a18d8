/*
 * Tracks the sub-window that holds an agenda window and turns its state changes, or a plain window
 * activation outside the MDI area, into calls of the virtual hooks.
 */
#include "TMdiWindow.h"

#include <QEvent>
#include <QMdiSubWindow>

TMdiWindow::TMdiWindow(QWidget* Owner, TOutside Outside) : QWidget(Owner), Outside(Outside) {}

bool TMdiWindow::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ParentChange:
        // A parent of another type, or none, casts to null and so unbinds.
        BindSubWindow(qobject_cast<QMdiSubWindow*>(parentWidget()));
        break;
    case QEvent::WindowActivate:
        // Inside the MDI area the sub-window's state tells the activation.
        if (!SubWindow && Outside == TOutside::Activates)
            AgendaActivated();
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TMdiWindow::BindSubWindow(QMdiSubWindow* Sub)
{
    if (Sub == SubWindow)
        return;
    // Without this the former sub-window would go on reporting its state here.
    if (SubWindow)
        disconnect(SubWindow, nullptr, this, nullptr);
    SubWindow = Sub;
    if (!Sub)
        return;
    SubWindowBound(Sub);
    connect(Sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates Before, Qt::WindowStates Now) {
                // Active before and active now is no new activation, so maximising an active
                // window does not call AgendaActivated.
                if (!(Before & Qt::WindowActive) && (Now & Qt::WindowActive))
                    AgendaActivated();
                SubWindowStateChanged(Before, Now);
            });
}

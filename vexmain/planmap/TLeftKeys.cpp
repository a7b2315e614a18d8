// The left Ctrl and left Shift keys followed from the application's key events.

#include "vexmain/planmap/TLeftKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

TLeftKeys* TLeftKeys::Instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    // Owned by the application object, so a new application gets a tracker of its own.
    auto* tracker = application->findChild<TLeftKeys*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tracker) {
        tracker = new TLeftKeys(application);
        application->installEventFilter(tracker);
    }
    return tracker;
}

void TLeftKeys::Reset()
{
    Control = false;
    Shift = false;
}

bool TLeftKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(Event);
        // A held key repeats as releases and presses.
        if (key->isAutoRepeat())
            break;
        const bool down = Event->type() == QEvent::KeyPress;
        if (key->nativeScanCode() == LeftControlCode)
            Control = down;
        else if (key->nativeScanCode() == LeftShiftCode)
            Shift = down;
        break;
    }
    case QEvent::ApplicationDeactivate:
        Reset();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(Event)->applicationState() !=
            Qt::ApplicationActive)
            Reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

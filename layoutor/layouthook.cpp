/*
 * Turns the application's mouse events into messages posted to one window. A filter on the
 * application object translates each widget mouse event into a message number and hands it to
 * MouseHookProc, which looks up the registered event type and queues a THookMessage for the
 * target. Filter, target, installed flag and message table live in one shared state.
 * RegisterHookMessages has to run before events arrive, because a message type that is still 0 is
 * not posted.
 */
#include "layoutor/layouthook.h"

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <optional>

namespace {

// Sees every event of the application before its receiver; mouse events of widgets become
// hook calls. An event that a widget leaves to its parent reaches the filter again for the
// parent: it is taken once.
class MouseHookFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false on every path, so the hook only observes and the widget still gets its event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        unsigned message = 0;
        switch (event->type()) {
        case QEvent::MouseMove:
            message = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                message = event->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                          : event->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                        : WM_LBUTTONDBLCLK;
            else if (mouse->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress)
                message = WM_RBUTTONDOWN;
            else
                message = 0x205; // another button: seen, not posted
            break;
        }
        default:
            return false;
        }
        // The same press passes the filter for the window object first. Leaving before m_last is
        // set keeps that pass from making the widget's own event look like a repeat.
        if (!watched->isWidgetType())
            return false; // the window's copy; its widget gets the event next
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Seen seen{event->type(), mouse->button(), mouse->buttons(), mouse->globalPosition().toPoint(),
                        mouse->timestamp()};
        // A press at (10, 20) that a label ignores comes back for its parent with the same type,
        // buttons, position and timestamp, so it equals m_last and is dropped. A later press
        // differs at least in its timestamp.
        if (m_last && *m_last == seen)
            return false; // passed on to a parent
        m_last = seen;
        const QPoint screen = seen.position;
        MouseHookProc(0, message, &screen);
        return false;
    }

private:
    // The values that stay the same while one event climbs from child to parent. The receiver is
    // left out, since it is the part that changes.
    struct Seen {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        QPoint position;
        quint64 timestamp;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> m_last;
};

// The flag and the filter are separate: RegisterHookMessages clears the flag but leaves a filter
// in place. Both pointers are QPointers and turn null when the application deletes its child
// filter or the target window is destroyed.
struct HookState {
    bool installed = false;
    QPointer<MouseHookFilter> hook;
    QPointer<QWidget> target;
    THookMessages messages;
};

// Built on the first call and shared by all functions here.
HookState& state()
{
    static HookState s;
    return s;
}

} // namespace

int RegisterWindowMessage(const QString& name)
{
    static QHash<QString, int> registered;
    const auto it = registered.constFind(name);
    if (it != registered.constEnd())
        return *it;
    // registerEventType gives -1 when the range is used up. That is returned as 0 and not stored,
    // so a later call for the name tries again.
    const int type = QEvent::registerEventType();
    if (type > 0)
        registered.insert(name, type);
    return type > 0 ? type : 0;
}

const THookMessages& HookMessages()
{
    return state().messages;
}

void RegisterHookMessages()
{
    HookState& s = state();
    s.installed = false;
    s.messages.MouseMove = RegisterWindowMessage(QStringLiteral("DFSHookDLLMonitorMouseMoveMessage"));
    s.messages.MouseDown = RegisterWindowMessage(QStringLiteral("DFSHookDLLMonitorMouseDownMessage"));
    s.messages.MouseUp = RegisterWindowMessage(QStringLiteral("DFSHookDLLMonitorMouseUpMessage"));
    s.messages.DoubleClick = RegisterWindowMessage(QStringLiteral("DFSHookDLLMonitorLBUTTONDBLCLK"));
    s.messages.RightDown = RegisterWindowMessage(QStringLiteral("DFSHookDLLMonitorMouseRDownMessage"));
}

bool InstallTaskHook(QWidget* window)
{
    HookState& s = state();
    if (s.installed) {
        vx::win::messageBox(nullptr, QStringLiteral("Ani omylem brouku, uz je to jednou napichly!"),
                            QStringLiteral("InstallTaskHook"), vx::win::MB_OK);
        return false;
    }
    // The flag follows the result, so after a refused installation the next call tries again
    // without showing the box.
    s.installed = InstallMouseHook(false, window);
    return s.installed;
}

bool InstallMouseHook(bool systemWide, QWidget* window)
{
    HookState& s = state();
    s.target = window;
    QCoreApplication* app = QCoreApplication::instance();
    // An event filter works only on objects of its own thread, so a call from another thread is
    // refused. The cast also refuses a plain QCoreApplication, which has no widgets.
    if (systemWide || !window || !qobject_cast<QApplication*>(app) ||
        QThread::currentThread() != app->thread())
        return false;
    // A filter left over from before RegisterHookMessages is used again. A second one would post
    // each event twice, because each filter keeps its own m_last.
    if (!s.hook) {
        s.hook = new MouseHookFilter(app);
        s.hook->setObjectName(QStringLiteral("vxLayoutorMouseHook"));
        app->installEventFilter(s.hook);
    }
    return true;
}

bool RemoveMouseHook()
{
    HookState& s = state();
    if (!s.installed)
        return false;
    if (!s.hook)
        return false;
    // Destroying the filter also takes it off the application's filter list and makes the QPointer
    // null, so the next installation creates a new one.
    delete s.hook;
    s.installed = false;
    s.target = nullptr;
    return true;
}

bool IsMouseHookInstalled()
{
    return state().installed;
}

QWidget* MouseHookTarget()
{
    const HookState& s = state();
    return s.hook ? s.target.data() : nullptr;
}

void MouseHookProc(int code, unsigned message, const QPoint* screenPosition)
{
    const HookState& s = state();
    // The target is null once its window is destroyed; events are then ignored although the filter
    // still runs.
    if (code < 0 || !s.target || !screenPosition)
        return;
    int posted = 0;
    switch (message) {
    case WM_MOUSEMOVE:
        posted = s.messages.MouseMove;
        break;
    case WM_LBUTTONDOWN:
        posted = s.messages.MouseDown;
        break;
    case WM_LBUTTONUP:
        posted = s.messages.MouseUp;
        break;
    case WM_LBUTTONDBLCLK:
        posted = s.messages.DoubleClick;
        break;
    case WM_RBUTTONDOWN:
        posted = s.messages.RightDown;
        break;
    default:
        break;
    }
    // Zero means a message outside the table, such as 0x205, or a name without a registered type.
    // The event queue owns the posted object and deletes it after delivery.
    if (posted)
        QCoreApplication::postEvent(s.target,
                                    new THookMessage(posted, screenPosition->x(), screenPosition->y()));
}

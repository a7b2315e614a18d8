/*
 * Keeps one process-wide table of window classes and windows, and runs each window's procedure on
 * the thread that created the window. A sent message passes through onOwnerThread(), which calls
 * directly or hands over and waits; a posted one travels as an event to the window's Dispatcher,
 * which then sends it. Destruction takes the same route and ends in dropRecord(). The table's
 * mutex is released before a procedure runs or another thread is waited for, so procedures may
 * call back into these functions.
 */
#include "platform/win/Window.h"

#include "platform/win/BlockingCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vx::win {

namespace {

// Delivers posted messages and calls from other threads on the window's own thread.
class Dispatcher : public QObject {
public:
    struct Posted : QEvent {
        Posted(HWND w, UINT m, WPARAM wp, LPARAM lp)
            : QEvent(QEvent::Type(QEvent::User + 0x5A1)), window(w), message(m), wParam(wp), lParam(lp)
        {
        }
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    bool event(QEvent* e) override
    {
        // Other events, the deferred deletion from dropRecord() among them, need QObject's own
        // handling.
        if (e->type() != QEvent::Type(QEvent::User + 0x5A1))
            return QObject::event(e);
        const auto* p = static_cast<Posted*>(e);
        // This already runs on the owner thread, so the procedure is called directly. If the
        // window has died meanwhile, sendMessage() finds no record and nothing happens.
        sendMessage(p->window, p->message, p->wParam, p->lParam);
        return true;
    }
};

struct WindowClass {
    QString name;
    WindowProcedure procedure;
};

// What the table knows of one window. The procedure is a copy of the class's, and the dispatcher
// belongs to the same thread as the thread field names.
struct WindowRecord {
    QString className;
    WindowProcedure procedure;
    HWND parent = nullptr;
    QPointer<QWidget> widget;
    QMetaObject::Connection widgetConnection;
    QThread* thread = nullptr;
    std::unique_ptr<Dispatcher> dispatcher;
    WindowOptions options;
    std::map<QString, std::intptr_t> properties; // by lower-case name
    // Set once destruction has begun, while the handle is still alive for the WM_DESTROY
    // procedure.
    bool destroying = false;
};

// Guards classes, windows and lastHandle.
std::recursive_mutex tableMutex;
std::map<QString, WindowClass> classes; // by lower-case name
std::map<std::uintptr_t, WindowRecord> windows;
// Raised before use, so the first handle is 1 and 0 remains the null handle.
std::uintptr_t lastHandle = 0;

std::uintptr_t key(HWND w)
{
    return reinterpret_cast<std::uintptr_t>(w);
}
HWND handle(std::uintptr_t k)
{
    return reinterpret_cast<HWND>(k);
}

// Call with tableMutex held and use the result only while holding it. Adding other windows does
// not move a record in the map, but erasing this one ends the pointer.
WindowRecord* find(HWND w)
{
    const auto it = windows.find(key(w));
    return it == windows.end() ? nullptr : &it->second;
}

// Runs f on the window's thread and waits for it; false when the window is dead.
template <typename F> bool onOwnerThread(HWND w, F&& f)
{
    Dispatcher* target = nullptr;
    {
        std::lock_guard lock(tableMutex);
        WindowRecord* r = find(w);
        if (!r)
            return false;
        // A target left null means the caller is already on the owner thread; waiting for itself
        // there would never end.
        if (r->thread != QThread::currentThread())
            target = r->dispatcher.get();
    }
    if (!target) {
        f();
        return true;
    }
    // Outside the lock, since the owner thread needs the table to carry out the work.
    callBlocking(target, std::forward<F>(f));
    return true;
}

// Removes the record and frees what it holds, on the owner thread.
void dropRecord(HWND w)
{
    std::unique_ptr<Dispatcher> dispatcher;
    QMetaObject::Connection connection;
    {
        std::lock_guard lock(tableMutex);
        const auto it = windows.find(key(w));
        if (it == windows.end())
            return;
        // Taken out before the erase, which would otherwise delete the dispatcher at once.
        dispatcher = std::move(it->second.dispatcher);
        connection = it->second.widgetConnection;
        windows.erase(it);
    }
    QObject::disconnect(connection);
    // Later, since a posted message may be destroying its own window from inside the dispatcher;
    // messages still queued for the window go with it.
    dispatcher.release()->deleteLater();
}

void destroyOnOwner(HWND w)
{
    std::vector<HWND> children;
    {
        std::lock_guard lock(tableMutex);
        WindowRecord* r = find(w);
        // A procedure that destroys its own window again while handling WM_DESTROY ends here, so
        // the message is not sent twice.
        if (!r || r->destroying)
            return;
        r->destroying = true;
    }
    // The record still exists, so the procedure can read its properties, parent and class.
    sendMessage(w, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(tableMutex);
        // Collected after WM_DESTROY, so children made during it are included. Handles are kept
        // because destroying a child changes the map. For window 1 with child 2 and grandchild 3,
        // WM_DESTROY goes to 1, 2, 3 and the records are dropped as 3, 2, 1.
        for (const auto& [k, r] : windows)
            if (r.parent == w)
                children.push_back(handle(k));
    }
    // Through destroyWindow(), as a child may belong to another thread.
    for (HWND c : children)
        destroyWindow(c);
    dropRecord(w);
}

} // namespace

bool registerClass(const QString& className, WindowProcedure procedure)
{
    if (className.isEmpty() || !procedure)
        return false;
    std::lock_guard lock(tableMutex);
    const QString k = className.toLower();
    if (classes.count(k))
        return false;
    classes[k] = WindowClass{className, std::move(procedure)};
    return true;
}

bool unregisterClass(const QString& className)
{
    std::lock_guard lock(tableMutex);
    const auto it = classes.find(className.toLower());
    if (it == classes.end())
        return false;
    // Compared without letter case, like the keys of the class table.
    for (const auto& [k, r] : windows)
        if (r.className.compare(it->second.name, Qt::CaseInsensitive) == 0)
            return false;
    classes.erase(it);
    return true;
}

bool isClassRegistered(const QString& className)
{
    std::lock_guard lock(tableMutex);
    return classes.count(className.toLower()) != 0;
}

HWND createWindow(const QString& className, HWND parent, QWidget* widget, LPARAM createParameter,
                  const WindowOptions& options)
{
    HWND w = nullptr;
    {
        std::lock_guard lock(tableMutex);
        const auto c = classes.find(className.toLower());
        // The parent is checked under the same lock that adds the record, so it cannot vanish in
        // between.
        if (c == classes.end() || (parent && !find(parent)))
            return nullptr;
        w = handle(++lastHandle);
        WindowRecord& r = windows[key(w)];
        r.className = c->second.name;
        r.procedure = c->second.procedure;
        r.parent = parent;
        r.widget = widget;
        r.thread = QThread::currentThread();
        // Made on the calling thread, which ties it to that thread: events posted to it are
        // delivered by that thread's event loop.
        r.dispatcher = std::make_unique<Dispatcher>();
        r.options = options;
    }
    if (widget) {
        // Qt clears QPointers before it emits destroyed, so windowWidget() is already null when
        // the procedure gets this WM_DESTROY.
        const auto connection = QObject::connect(widget, &QObject::destroyed, [w] { destroyWindow(w); });
        std::lock_guard lock(tableMutex);
        if (WindowRecord* r = find(w))
            r->widgetConnection = connection;
    }
    if (sendMessage(w, WM_CREATE, 0, createParameter) == -1) {
        destroyWindow(w);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without answering -1; the
    // caller then gets null instead of a dead handle.
    return isWindow(w) ? w : nullptr;
}

bool destroyWindow(HWND window)
{
    return onOwnerThread(window, [window] { destroyOnOwner(window); });
}

bool isWindow(HWND window)
{
    std::lock_guard lock(tableMutex);
    return find(window) != nullptr;
}

QString windowClass(HWND window)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r ? r->className : QString();
}

bool isWindowOfClass(HWND window, const QString& className)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r && r->className.compare(className, Qt::CaseInsensitive) == 0;
}

HWND parentWindow(HWND window)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r ? r->parent : nullptr;
}

QWidget* windowWidget(HWND window)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r ? r->widget.data() : nullptr;
}

HWND windowOfWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    std::lock_guard lock(tableMutex);
    // The map is ordered by handle and handles only grow, so with several windows for one widget
    // the oldest is returned.
    for (const auto& [k, r] : windows)
        if (r.widget == widget)
            return handle(k);
    return nullptr;
}

std::uintptr_t windowId(HWND window)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r ? r->options.id : 0;
}

std::uint32_t windowStyle(HWND window)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    return r ? r->options.style : 0;
}

bool setWindowStyle(HWND window, std::uint32_t style)
{
    std::lock_guard lock(tableMutex);
    WindowRecord* r = find(window);
    if (!r)
        return false;
    r->options.style = style;
    return true;
}

HWND dialogItem(HWND window, std::uintptr_t id)
{
    std::lock_guard lock(tableMutex);
    if (!find(window))
        return nullptr;
    // Looks at direct children only; among equal ids the oldest child wins.
    for (const auto& [k, r] : windows)
        if (r.parent == window && r.options.id == id)
            return handle(k);
    return nullptr;
}

bool setWindowProperty(HWND window, const QString& name, std::intptr_t value)
{
    std::lock_guard lock(tableMutex);
    WindowRecord* r = find(window);
    if (!r || name.isEmpty())
        return false;
    r->properties[name.toLower()] = value;
    return true;
}

std::intptr_t windowProperty(HWND window, const QString& name)
{
    std::lock_guard lock(tableMutex);
    const WindowRecord* r = find(window);
    if (!r)
        return 0;
    const auto it = r->properties.find(name.toLower());
    // A missing property and a stored 0 look the same to the caller.
    return it == r->properties.end() ? 0 : it->second;
}

bool runOnWindowThread(HWND window, const std::function<void()>& work)
{
    // Empty work gives false too, even for a live window.
    return work && onOwnerThread(window, [&work] { work(); });
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    onOwnerThread(window, [&] {
        WindowProcedure procedure;
        {
            std::lock_guard lock(tableMutex);
            // Looked up again on the owner thread, since the window may have died during the
            // handover; the result then stays 0.
            if (const WindowRecord* r = find(window))
                procedure = r->procedure;
        }
        // A copy, so that the procedure may destroy its own window.
        if (procedure)
            result = procedure(window, message, wParam, lParam);
    });
    return result;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(tableMutex);
    WindowRecord* r = find(window);
    if (!r)
        return false;
    // Posted with the lock held, so dropRecord() cannot take the dispatcher away in between. Qt
    // owns the event from here and deletes it.
    QCoreApplication::postEvent(r->dispatcher.get(), new Dispatcher::Posted(window, message, wParam, lParam));
    return true;
}

} // namespace vx::win

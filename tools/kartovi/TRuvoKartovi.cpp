/*
 * Runs the routing members of a fake map control on the routing module's real functions and keeps
 * the messages that reach its window. Each object owns one window, and a shared table leads from
 * the window handle back to the object, because the window procedure is static and gets only the
 * handle. The table has its own lock and each object's message list another. Atlas names go to the
 * module as code page 1250 bytes.
 */
#include "tools/kartovi/TRuvoKartovi.h"

#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/text/Cp1250.h"

#include <QString>

#include <cstring>
#include <map>

namespace {

const QString WindowClass = QStringLiteral("MapControlWindow");

std::mutex windowsLock;

// Built on first use. Callers hold windowsLock while they touch the map, since windows may be
// made, removed and looked up on different threads.
std::map<vx::win::HWND, TRuvoKartovi*>& windows()
{
    static std::map<vx::win::HWND, TRuvoKartovi*> made;
    return made;
}

} // namespace

TRuvoKartovi::TRuvoKartovi(const QString& atlas) : FakeKartovi(atlas)
{
    // registered once; a class some other code registered first gives no recording
    static const bool registered = vx::win::registerClass(WindowClass, &TRuvoKartovi::procedure);
    (void)registered;
    // The window enters the table only after it is made, so a message sent during creation finds
    // no object and is answered 0 unrecorded.
    window_ = vx::win::createWindow(WindowClass);
    const std::lock_guard<std::mutex> guard(windowsLock);
    windows()[window_] = this;
}

TRuvoKartovi::~TRuvoKartovi()
{
    // The routes and waypoints go first, while window_ is still valid and listed. The entry is
    // then erased before the window is destroyed, so messages of the destruction no longer reach
    // this object.
    if (!Atlas().isEmpty())
        RouterLeaveAtlas(Atlas());
    {
        const std::lock_guard<std::mutex> guard(windowsLock);
        windows().erase(window_);
    }
    vx::win::destroyWindow(window_);
}

vx::win::LRESULT TRuvoKartovi::procedure(vx::win::HWND window, vx::win::UINT message, vx::win::WPARAM wParam,
                                         vx::win::LPARAM lParam)
{
    if (message == vx::win::WM_CREATE || message == vx::win::WM_DESTROY)
        return 0;
    TRuvoKartovi* self = nullptr;
    {
        // The table lock covers the lookup only and is released before the message lock is taken,
        // so the two are not held together.
        const std::lock_guard<std::mutex> guard(windowsLock);
        const auto found = windows().find(window);
        self = found == windows().end() ? nullptr : found->second;
    }
    if (!self)
        return 0;
    WindowMessage seen{message, wParam, {}};
    // The parameter is a pointer to the sender's text, so the bytes are copied now, not the
    // pointer.
    if (message == WM_MAP_LAYERQUERY && wParam)
        seen.text = reinterpret_cast<const char*>(wParam);
    if (message == WM_MAP_ACTIVEOBJECT && lParam) {
        const auto* request = reinterpret_cast<const ActRequest*>(lParam);
        // strnlen stops at the array's size, so a name that fills its array without a terminator
        // is still read within bounds. Operation 2, name A and group B give "2 A B".
        seen.text = QByteArray::number(request->Operation) + ' ' +
                    QByteArray(request->Name, qsizetype(strnlen(request->Name, sizeof request->Name))) + ' ' +
                    QByteArray(request->Group, qsizetype(strnlen(request->Group, sizeof request->Group)));
    }
    const std::lock_guard<std::mutex> guard(self->messagesLock_);
    self->messages_.push_back(seen);
    return 0;
}

std::vector<TRuvoKartovi::WindowMessage> TRuvoKartovi::WindowMessages() const
{
    // Returns a copy made under the lock, so the caller can walk it while further messages arrive.
    const std::lock_guard<std::mutex> guard(messagesLock_);
    return messages_;
}

QByteArray TRuvoKartovi::atlasBytes()
{
    return vx::text::toCp1250(Atlas());
}

void TRuvoKartovi::RouterDeleteWaypoints(bool departure, bool through, bool destination)
{
    ::RoutingDeleteWaypoints(window_, atlasBytes().constData(), departure, through, destination);
}

void TRuvoKartovi::RouterAddWaypoint(short type, std::int32_t x, std::int32_t y)
{
    ::RoutingAddWaypoint(window_, atlasBytes().constData(), type, x, y, nullptr);
}

int TRuvoKartovi::RouterCalculate()
{
    return ::RoutingComputeRoute(window_, atlasBytes().constData());
}

int TRuvoKartovi::RouterLength(int routeId)
{
    return int(::RoutingGetRouteLength(atlasBytes().constData(), routeId));
}

int TRuvoKartovi::RouterTime(int routeId)
{
    return ::RoutingGetRouteTime(atlasBytes().constData(), routeId);
}

void TRuvoKartovi::RouterDeleteRoute(int routeId)
{
    ::RoutingDeleteRoute(window_, atlasBytes().constData(), routeId);
}

int TRuvoKartovi::RoutingHighlightRoute(int routeId)
{
    // The :: is needed because this member hides the module's function of the same name. Without
    // an atlas the module is not called and the result is -1, which is recorded too.
    const int result =
        Atlas().isEmpty() ? -1 : ::RoutingHighlightRoute(window_, atlasBytes().constData(), routeId);
    Record(QStringLiteral("RoutingHighlightRoute(%1) = %2").arg(routeId).arg(result));
    return result;
}

void TRuvoKartovi::RouterLeaveAtlas(const QString& atlas)
{
    // Uses the atlas passed in, not the current one, so an atlas can be cleared by name. The three
    // ones select departure, through and destination points.
    const QByteArray bytes = vx::text::toCp1250(atlas);
    ::RoutingDeleteWaypoints(window_, bytes.constData(), 1, 1, 1);
    ::RoutingDeleteAllMapRoutes(window_, bytes.constData());
}

// The map control's routing and postcode members and its events.

#include "mapengine/kartovi/CKartoviControlCtrl.h"

#include "mapengine/mapview/messages.h"
#include "platform/text/Cp1250.h"

#include <cstring>

using namespace vx::win;

namespace {

constexpr std::uint32_t ModePosition = 15;
// Size of each coordinate buffer, and also the bound used when the buffer is read back.
constexpr int TextSize = 128;
// The type 4 that needType4 and the comments below speak of.
constexpr std::uint16_t CoordTypeBritishGrid = 4;
// Counts bytes without the terminator, so the Text field of a tooltip record has to hold 256.
constexpr int TooltipLength = 255;
constexpr std::int32_t AreaVertices = 200;
constexpr qsizetype AreaTextLength = 4095;

// The result is often a temporary. Its constData pointer is good until the end of the full
// expression, long enough for a call argument but not for storing.
QByteArray bytes(const QString& text)
{
    return vx::text::toCp1250(text);
}

// Stops at the first zero byte or at size, whichever comes first, so a fixed field filled to its
// last byte without a terminator is not read past its end.
QString text(const char* data, std::size_t size)
{
    return vx::text::fromCp1250(data, qsizetype(strnlen(data, size)));
}

// Puts the map window's coordinate type back when the scope ends.
class CoordTypeKeeper {
public:
    // Reads the type at once, so the keeper must be made before the first SetCoordType of the
    // scope. Without a map window it does nothing at either end.
    CoordTypeKeeper(const MapViewBinding& api, HWND map) : m_api(api), m_map(map)
    {
        if (m_map)
            m_type = m_api.GetCoordType(m_map);
    }
    // Runs on early returns as well, which lets callers leave after a failed lookup without
    // restoring the type themselves.
    ~CoordTypeKeeper()
    {
        if (m_map)
            m_api.SetCoordType(m_map, m_type);
    }
    // A copy would put the type back a second time, possibly after someone else had changed it.
    CoordTypeKeeper(const CoordTypeKeeper&) = delete;
    CoordTypeKeeper& operator=(const CoordTypeKeeper&) = delete;

private:
    const MapViewBinding& m_api;
    HWND m_map;
    std::uint16_t m_type = 0;
};

} // namespace

void CKartoviControlCtrl::RoutingAddWaypoint(qint16 sType, const QString& chX, const QString& chY)
{
    onThread([&] {
        std::int32_t x = 0, y = 0;
        // The conversion depends on the coordinate type in force, so it runs here on the control's
        // thread. A position that is empty or does not convert adds nothing, and the caller is not
        // told.
        if (!m_map || chX.isEmpty() || chY.isEmpty() || !toPoint(chX, chY, x, y))
            return;
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        // Each entry of the routing binding is tested before use and can be null. The members then
        // return their neutral value instead of calling.
        if (!atlas.isEmpty() && routing.RoutingAddWaypoint)
            routing.RoutingAddWaypoint(m_map, atlas.constData(), sType, x, y, nullptr);
    });
}

void CKartoviControlCtrl::RoutingDeleteWaypoints(qint16 bDeparture, qint16 bThrough, qint16 bDestination)
{
    onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        // Only the exact value 1 selects a group. Passing -1 or 2 leaves that group's waypoints
        // alone.
        if (!atlas.isEmpty() && routing.RoutingDeleteWaypoints)
            routing.RoutingDeleteWaypoints(m_map, atlas.constData(), bDeparture == 1, bThrough == 1,
                                           bDestination == 1);
    });
}

// Computes from the waypoints given to the module earlier, so RoutingAddWaypoint has to come
// first. The result is 0 when there is no atlas or no routing entry to call.
qint32 CKartoviControlCtrl::RoutingCalculateRoute()
{
    return onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        if (atlas.isEmpty() || !routing.RoutingComputeRoute)
            return qint32(0);
        return qint32(routing.RoutingComputeRoute(m_map, atlas.constData()));
    });
}

// Needs no map window: the atlas and the route id are enough, as in RoutingGetLength.
qint32 CKartoviControlCtrl::RoutingGetTime(qint32 idRoute)
{
    return onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        if (atlas.isEmpty() || !routing.RoutingGetRouteTime)
            return qint32(0);
        return qint32(routing.RoutingGetRouteTime(atlas.constData(), idRoute));
    });
}

qint32 CKartoviControlCtrl::RoutingGetLength(qint32 idRoute)
{
    return onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        if (atlas.isEmpty() || !routing.RoutingGetRouteLength)
            return qint32(0);
        return qint32(routing.RoutingGetRouteLength(atlas.constData(), idRoute));
    });
}

QString CKartoviControlCtrl::RoutingGetDescription(qint32 idRoute)
{
    return onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        if (atlas.isEmpty() || !routing.RoutingGetRouteDescription)
            return QString();
        const char* description = routing.RoutingGetRouteDescription(m_map, atlas.constData(), idRoute);
        // The text is copied into a QString before the module's buffer is given back, because the
        // pointer must not be read after that.
        const QString result = description ? vx::text::fromCp1250(QByteArray(description)) : QString();
        // the module hands out a copy of its own
        if (description && routing.RoutingFreeRouteDescription)
            routing.RoutingFreeRouteDescription(description);
        return result;
    });
}

qint32 CKartoviControlCtrl::RoutingHighlightRoute(qint32 idRoute)
{
    return onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        // Reports -1 when the module cannot be asked, where the time and length members report 0.
        if (atlas.isEmpty() || !routing.RoutingHighlightRoute)
            return qint32(-1);
        return qint32(routing.RoutingHighlightRoute(m_map, atlas.constData(), idRoute));
    });
}

void CKartoviControlCtrl::RoutingHideRoute(qint32 idRoute)
{
    onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        // Hiding goes through RoutingClearRoute and is a different module call from the one that
        // deletes a route.
        if (!atlas.isEmpty() && routing.RoutingClearRoute)
            routing.RoutingClearRoute(m_map, atlas.constData(), idRoute);
    });
}

void CKartoviControlCtrl::RoutingDeleteRoute(qint32 idRoute)
{
    onThread([&] {
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        if (!atlas.isEmpty() && routing.RoutingDeleteRoute)
            routing.RoutingDeleteRoute(m_map, atlas.constData(), idRoute);
    });
}

QString CKartoviControlCtrl::RoutingGetNearestStreet(const QString& X, const QString& Y)
{
    return onThread([&] {
        if (X.isEmpty() || Y.isEmpty())
            return QString();
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        std::int32_t x = 0, y = 0;
        // The conversion stands last, so it is tried only when there is an atlas and an entry to
        // pass the point to.
        if (atlas.isEmpty() || !routing.RoutingGetNearestStreet || !toPoint(X, Y, x, y))
            return QString();
        std::uint32_t code = 0;
        char name[256] = {};
        if (!routing.RoutingGetNearestStreet(m_map, atlas.constData(), x, y, &code, name))
            return QString();
        // Gives "code;name", for example "1234;High Street". The code is printed signed, so
        // 4294967295 appears as -1. The name is filled in last, so a percent sign within it is not
        // taken for a placeholder. A name may hold a semicolon itself, so split at the first one.
        return QStringLiteral("%1;%2").arg(qint32(code)).arg(text(name, sizeof name));
    });
}

// Works in two steps: the lookup gives a pair of numbers, which are then written as text and read
// back as type 4 coordinates to get the internal point. A lookup giving 530000 and 180000 is thus
// converted from "530000" and "180000". It leaves the map window in type 4, so callers hold a
// CoordTypeKeeper around it. The point has meaning only when the result is true.
bool CKartoviControlCtrl::postcodePoint(const QString& postcode, POINT& point, bool needType4)
{
    if (m_api.Failed || postcode.isEmpty())
        return false;
    std::int32_t px = 0, py = 0;
    if (!m_api.FindOnePostcode(m_map, bytes(postcode).constData(), &px, &py))
        return false;
    point.x = px;
    point.y = py;
    // Without a map window, or when type 4 is refused, the numbers of the lookup stay as they are.
    // needType4 decides whether that counts as success.
    if (!m_map || !m_api.SetCoordType(m_map, CoordTypeBritishGrid))
        return !needType4;
    const QByteArray xt = QByteArray::number(px), yt = QByteArray::number(py);
    std::int32_t x = 0, y = 0;
    if (!m_api.StringCoordToKartovia(m_map, xt.constData(), yt.constData(), &x, &y))
        return false;
    point.x = x;
    point.y = y;
    return true;
}

qint32 CKartoviControlCtrl::RoutingCalculatePostcodeRoute(const QString& chPCDFrom,
                                                          const QString& chPCDThrough, const QString& chPCDTo)
{
    return onThread([&] {
        // Left unset on purpose of order: from and to are read only after both lookups succeed,
        // and through only when hasThrough is true.
        POINT from, through, to;
        bool hasThrough = false;
        {
            // The inner block ends before the routing calls, so the module already sees the host's
            // own coordinate type again.
            const CoordTypeKeeper keeper(m_api, m_map);
            // with a map window a point that cannot be read in type 4 counts as not found
            const bool needType4 = m_map != nullptr;
            if (!postcodePoint(chPCDFrom, from, needType4) || !postcodePoint(chPCDTo, to, needType4))
                return qint32(-1);
            // The middle point is optional. One that is given but not found is dropped, and the
            // route runs straight from start to end.
            hasThrough = !chPCDThrough.isEmpty() && postcodePoint(chPCDThrough, through, needType4);
        }
        const QByteArray atlas = currentAtlas();
        RoutingBinding& routing = Routing();
        // All three entries are checked before the first is called, so the old waypoints are not
        // wiped when the new route could not be computed anyway.
        if (atlas.isEmpty() || !routing.RoutingDeleteWaypoints || !routing.RoutingAddWaypoint ||
            !routing.RoutingComputeRoute)
            return qint32(0);
        // Clears the earlier entry so that its points do not mix with the new ones. A failed
        // postcode returns -1 above and leaves the earlier waypoints in place.
        routing.RoutingDeleteWaypoints(m_map, atlas.constData(), 1, 1, 1);
        routing.RoutingAddWaypoint(m_map, atlas.constData(), RoutingWaypointStart, from.x, from.y, nullptr);
        if (hasThrough)
            routing.RoutingAddWaypoint(m_map, atlas.constData(), RoutingWaypointThrough, through.x, through.y,
                                       nullptr);
        routing.RoutingAddWaypoint(m_map, atlas.constData(), RoutingWaypointEnd, to.x, to.y, nullptr);
        return qint32(routing.RoutingComputeRoute(m_map, atlas.constData()));
    });
}

QString CKartoviControlCtrl::LocateOnePostcode(const QString& Postcode, const QString&, const QString&,
                                               qint16 SetMapPosition)
{
    return onThread([&] {
        if (!m_map)
            return QString();
        POINT p;
        {
            const CoordTypeKeeper keeper(m_api, m_map);
            if (!postcodePoint(Postcode, p, true))
                return QString();
            if (SetMapPosition)
                m_api.SetMapWindow(m_map, ModePosition | MapKeepZoom, p.x, p.y, 0);
        }
        // Done after the keeper has put the type back, so the texts come out in the host's
        // coordinate type and not in type 4.
        char xt[TextSize] = {}, yt[TextSize] = {};
        if (!m_api.KartoviaCoordToString(m_map, p.x, p.y, xt, yt))
            return QString();
        return text(xt, sizeof xt) + QLatin1Char(' ') + text(yt, sizeof yt);
    });
}

// Turns each known notification into a signal, reading the record behind the header according to
// its code.
void CKartoviControlCtrl::onNotify(const NMHDR* header)
{
    switch (header->code) {
    case MapNfUserClick:
    case MapNfUserDoubleClick: {
        const auto* n = reinterpret_cast<const MapNmUser*>(header);
        // Keeps the low 16 bits as a signed short: code 70000 arrives as 4464, and 65535 arrives
        // as -1.
        if (header->code == MapNfUserClick)
            emit UserObjectClick(qint16(n->Code & 0xFFFF), qint16(n->Mark & 0xFFFF));
        else
            emit UserObjectDoubleClick(qint16(n->Code & 0xFFFF));
        break;
    }
    case MapNfObjectClick: {
        // the array ends at the record of zeros: code 0 with an empty layer id
        for (const auto* n = reinterpret_cast<const MapNmObject*>(header);; ++n) {
            const QString layer = text(n->Layer, sizeof n->Layer);
            // Both parts must be blank to end the list, so an object with id 0 in a named layer is
            // still reported.
            if (n->Id == 0 && layer.isEmpty())
                break;
            emit ObjectClick(n->Id, layer);
        }
        // Sent even when the list is empty. Records (5, A), (0, B) and the zero record give the
        // signals (5, A), (0, B) and (-1, empty).
        emit ObjectClick(-1, QString());
        break;
    }
    case MapNfObjectDoubleClick: {
        const auto* n = reinterpret_cast<const MapNmObject*>(header);
        const QString layer = text(n->Layer, sizeof n->Layer);
        // Looks at the first record alone and sends no end mark. A zero record sends nothing.
        if (n->Id != 0 || !layer.isEmpty())
            emit ObjectDoubleClick(n->Id, layer);
        break;
    }
    case MapNfArea: {
        const auto* n = reinterpret_cast<const MapNmArea*>(header);
        QString coordinates;
        // A null array or a count of zero or less gives an empty text, and the signal still goes
        // out.
        const std::int32_t count = n->Vertices ? qMin(n->Count, AreaVertices) : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const QString vertex = QStringLiteral("%1,%2 ").arg(n->Vertices[i].x).arg(n->Vertices[i].y);
            // Stops before a vertex that would not fit whole, so no number is cut in half. At the
            // longest, 24 characters each, 170 vertices take 4080 characters and the next one ends
            // the loop before the limit of 200 is reached.
            if (coordinates.size() + vertex.size() > AreaTextLength)
                break;
            coordinates += vertex;
        }
        emit UserSelectedArea(coordinates);
        break;
    }
    case MapNfPress:
    case MapNfRightPress: {
        POINT p;
        // The point is filled and read only while there is a map window. Without one the signal
        // carries two empty texts.
        if (m_map)
            m_api.GetCursorCoordinates(m_map, &p);
        const QString x = m_map ? pointText(p.x, p.y, false) : QString();
        const QString y = m_map ? pointText(p.x, p.y, true) : QString();
        if (header->code == MapNfPress)
            emit MapLButtonDown(x, y);
        else
            emit MapRButtonDown(x, y);
        break;
    }
    case MapNfView:
        emit PosChanged();
        break;
    case MapNfTooltip: {
        // The record also carries the answer back, so the const of the shared header type is cast
        // away to write the text into it.
        auto* n = const_cast<MapNmTooltip*>(reinterpret_cast<const MapNmTooltip*>(header));
        const QString x = m_map ? pointText(n->X, n->Y, false) : QString();
        const QString y = m_map ? pointText(n->X, n->Y, true) : QString();
        // Must come before the text is read, because a handler may set a new one during this call.
        emit GetBubbleHelpText(x, y, text(n->Layer, sizeof n->Layer), n->Id);
        // Cut after the conversion, so the limit counts bytes. The code page uses one byte for
        // each character, so the cut cannot split one.
        const QByteArray tip = bytes(m_bubbleHelpText).left(TooltipLength);
        std::memcpy(n->Text, tip.constData(), std::size_t(tip.size()));
        // The index is 255 at most. An empty text puts the terminator at index 0.
        n->Text[tip.size()] = '\0';
        break;
    }
    default:
        break;
    }
}

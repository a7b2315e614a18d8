/*
 * Turns found routes, the route input and the section of a description row into active-object
 * requests and sends them to the module's map window. A drawing is known by its group and name, so
 * the functions that draw and those that delete build the name through the same helpers. Requests
 * carry bare pointers to codes, points and line items, and whoever builds one keeps that storage
 * alive until the send returns. A section highlight works together with the route's own drawing:
 * its codes are taken out of the route and drawn under the section's name, and drawing the route
 * again gives them back.
 */
#include "mapengine/ruvo/routedrawing.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/CWaitWindow.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/TDescriptionItemData.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// An edge code of -1 read as unsigned; RoutingSectionEdges leaves such codes out.
constexpr std::uint32_t NoEdgeCode = 0xFFFFFFFF;
// Flags of the drawings, as the map window's active entries read them.
constexpr std::uint32_t FlagsPoints = 0x20;
constexpr std::uint32_t FlagsRouteEdges = 0x10004;
constexpr std::uint32_t FlagsRouteLines = 0x10040;
constexpr std::uint32_t FlagsSectionEdges = 0x4;
constexpr std::uint32_t FlagsSectionLines = 0x40;
// The icon of a forbidden section.
constexpr std::int32_t IconForbiddenSection = 1139;

// Drawing, deleting and querying the highlight all take the name from here, since a different
// spelling would address another drawing.
QByteArray SectionName()
{
    return vx::text::toCp1250(RoutingString(IDS_SECTION_HIGHLIGHT));
}

// The wait cursor and, while messages are shown, the wait window "Překreslování mapy...", for as
// long as the map is being drawn.
class RedrawWait {
public:
    // Without a QApplication, for instance under a bare QCoreApplication, there is neither cursor
    // nor window, and the drawing itself still goes on.
    RedrawWait()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Remembered so that the destructor takes back just the cursor set here; Qt stacks
        // override cursors, so nested waits each restore their own.
        m_Cursor = true;
        CRoutingModuleApp& app = RoutingApp();
        if (app.m_ShowMessages) {
            m_pWindow = std::make_unique<CWaitWindow>();
            // A wait window that can't be created is dropped and the redraw runs without it.
            if (!m_pWindow->Create(IDS_REDRAWING_MAP, vx::win::windowWidget(app.m_MapWindow)))
                m_pWindow.reset();
        }
    }
    ~RedrawWait()
    {
        m_pWindow.reset();
        if (m_Cursor)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time.
    RedrawWait(const RedrawWait&) = delete;
    RedrawWait& operator=(const RedrawWait&) = delete;

private:
    bool m_Cursor = false;
    std::unique_ptr<CWaitWindow> m_pWindow;
};

// The route the found-route list has selected, or null.
RoutingFoundRoute* SelectedRoute(const CRoutingModuleApp& app, const RoutingAtlasState& state)
{
    const std::int32_t index = state.m_SelectedListIndex;
    if (index < 0 || std::size_t(index) >= app.m_FoundRouteList.size())
        return nullptr;
    // The list entry supplies only the id; the route itself is looked up in the atlas state, and
    // the result can still be null.
    return state.FindRoute(app.m_FoundRouteList[std::size_t(index)].m_ID);
}

// The route of that id (-1 the selected one) of the current atlas, or null.
RoutingFoundRoute* RouteOf(std::int32_t id)
{
    CRoutingModuleApp& app = RoutingApp();
    const RoutingAtlasState* state = app.m_pCurrentAtlasState;
    if (!state || state->m_FoundRoutes.empty())
        return nullptr;
    // -1 is taken for the list's selection before any lookup, so it can't serve as the id of a
    // route.
    return id == -1 ? SelectedRoute(app, *state) : state->FindRoute(id);
}

// The smallest rectangle holding the points, for instance (2,5) and (7,1) give {2,1,7,5}. The
// count must be at least 1, as the first point is read unconditionally.
RECT PointsExtent(std::uint32_t count, const POINT* points)
{
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (std::uint32_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

// Widens *u to take in r. *any tells whether *u holds anything yet: without it the first rectangle
// would be joined with the zero one, and {50,50,60,60} would become {0,0,60,60}.
void Unite(RECT* u, bool* any, const RECT& r)
{
    if (!*any) {
        *u = r;
        *any = true;
        return;
    }
    u->left = std::min(u->left, r.left);
    u->top = std::min(u->top, r.top);
    u->right = std::max(u->right, r.right);
    u->bottom = std::max(u->bottom, r.bottom);
}

// Whether the pointer lies in the record's edge codes.
bool InRecord(const TRouteDescription& r, const std::uint32_t* code)
{
    if (r.m_IsPoints || !r.m_pData)
        return false;
    // std::less orders pointers even when they belong to different arrays, where the plain
    // operator promises nothing. The range is half open: the address just past the last code is
    // outside, and a record with count 0 holds nothing.
    const auto* first = static_cast<const std::uint32_t*>(r.m_pData);
    return !std::less<const std::uint32_t*>()(code, first) &&
           std::less<const std::uint32_t*>()(code, first + r.m_Count);
}

} // namespace

// Outside any namespace, as the resource initialiser asks.
static void InitRoutingIcons()
{
    Q_INIT_RESOURCE(ruvo);
}

// Loads the whole icon set at the first call and then only looks it up. The handle is a QImage
// still owned by m_Icons, so callers must not free it; it is null for a number outside the set or
// an image that failed to load.
void* CRoutingModuleApp::IconHandle(std::int32_t resource)
{
    if (!m_IconsLoaded) {
        // Registers the compiled-in resources before the first ":/ruvo" path is opened; resources
        // linked from a static library are not found without it.
        InitRoutingIcons();
        for (const std::int32_t number :
             {IconRouteStart, IconRouteEnd, IconThroughWaypoint, IconManoeuvre, IconForbiddenSection}) {
            QImage image(QStringLiteral(":/ruvo/icons/%1.png").arg(number));
            if (!image.isNull())
                m_Icons[number] = std::make_unique<QImage>(std::move(image));
        }
        // Set even when images were missing, so a failed load is not tried again.
        m_IconsLoaded = true;
    }
    const auto found = m_Icons.find(resource);
    return found == m_Icons.end() ? nullptr : found->second.get();
}

ActRequest RoutingActiveRequest(std::uint32_t operation, std::uint32_t flags, const RECT& rect,
                                const QByteArray& name)
{
    // Zeroed first: the count and pointers stay empty until the caller fills them, and the zeros
    // also end the name, for which memcpy copies no terminator.
    ActRequest request{};
    request.Operation = operation;
    request.Flags = flags;
    request.Rect = rect;
    std::memcpy(request.Name, name.constData(), std::min<std::size_t>(std::size_t(name.size()), 63));
    std::strncpy(request.Group, RoutingActiveGroup, sizeof request.Group - 1);
    return request;
}

// The request travels by address, so it and the arrays it points to need to live only until this
// call returns.
std::intptr_t RoutingSendActive(const ActRequest& request, int redraw)
{
    return vx::win::sendMessage(RoutingApp().m_MapWindow, WM_MAP_ACTIVEOBJECT, vx::win::WPARAM(redraw),
                                reinterpret_cast<vx::win::LPARAM>(&request));
}

void RoutingDeleteDrawing(const QByteArray& name, int redraw)
{
    RoutingSendActive(RoutingActiveRequest(ActDelete, 0, RECT{}, name), redraw);
}

// Cut to the same 63 bytes as the name in a request, so drawing, removing codes and deleting all
// address the same drawing.
QByteArray RoutingDrawingName(const RoutingFoundRoute& route)
{
    return vx::text::toCp1250(route.m_Name).left(63);
}

// Only pointers into the route's records and into out->m_Lines are stored, so both the route and
// *out must stay unchanged until the requests are sent. Records of 5 codes, 3 points and 0 codes
// give two requests and one line item.
void RoutingBuildRouteRequests(const RoutingFoundRoute& route, const QByteArray& name, const RECT& rect,
                               TRouteRequests* out)
{
    out->m_Requests.clear();
    out->m_Lines.clear();
    const RouteDescriptionArray& records = route.m_Description;
    std::uint32_t lines = 0;
    for (std::uint32_t i = 0; i < records.Count(); ++i)
        lines += records[i].m_IsPoints && records[i].m_Count ? 1 : 0;
    // Reserved first: the line requests point into this array.
    out->m_Lines.reserve(lines);
    out->m_Requests.reserve(records.Count());
    for (std::uint32_t i = 0; i < records.Count(); ++i) {
        const TRouteDescription& r = records[i];
        if (!r.m_Count || !r.m_pData)
            continue;
        if (r.m_IsPoints) {
            // The vertex count goes into the line item, while the request's own count is the
            // number of lines, here 1.
            out->m_Lines.push_back(ActLineItem{nullptr, 0, 0, r.m_Count});
            ActRequest request = RoutingActiveRequest(ActAdd | ActLines, FlagsRouteLines, rect, name);
            request.Count = 1;
            request.Items = &out->m_Lines.back();
            request.Vertices = static_cast<const POINT*>(r.m_pData);
            out->m_Requests.push_back(request);
        } else {
            ActRequest request = RoutingActiveRequest(ActAdd | ActCodes, FlagsRouteEdges, rect, name);
            request.Count = r.m_Count;
            request.Items = r.m_pData;
            out->m_Requests.push_back(request);
        }
    }
}

// Collects the marks in the order start, end, through points, forbidden sections and sends them as
// one replacing request. An empty list is sent too, with count 0, so that removing the last point
// of a plan also reaches the map window.
void RoutingDrawRouteInput(int redraw, const RECT& rect)
{
    CRoutingModuleApp& app = RoutingApp();
    const RoutingAtlasState* state = app.m_pCurrentAtlasState;
    if (!app.m_DrawRouteInput || !state)
        return;
    std::vector<ActPointItem> points;
    if (state->m_Start.m_Used)
        points.push_back({app.IconHandle(IconRouteStart), state->m_Start.m_X, state->m_Start.m_Y});
    if (state->m_End.m_Used)
        points.push_back({app.IconHandle(IconRouteEnd), state->m_End.m_X, state->m_End.m_Y});
    for (const RoutingWaypoint& w : state->m_Through)
        points.push_back({app.IconHandle(IconThroughWaypoint), w.m_X, w.m_Y});
    for (const TForbiddenEdge& f : state->m_Forbidden)
        points.push_back({app.IconHandle(IconForbiddenSection), f.m_X, f.m_Y});
    ActRequest request = RoutingActiveRequest(ActReplace | ActPoints, FlagsPoints, rect,
                                              vx::text::toCp1250(RoutingString(IDS_ROUTE_INPUT)));
    request.Count = std::uint32_t(points.size());
    request.Items = points.data();
    const RedrawWait wait;
    RoutingSendActive(request, redraw);
}

void RoutingClearRouteInputMarks(int redraw)
{
    RoutingDeleteDrawing(vx::text::toCp1250(RoutingString(IDS_ROUTE_INPUT)), redraw);
}

// Sends the route's requests one by one. They are adding requests, and nothing drawn earlier under
// the name is deleted first. A route without drawable records sends nothing and still gives 1.
int DrawRoute(std::int32_t id, int repaint, int rectangleFlag)
{
    const RoutingFoundRoute* route = RouteOf(id);
    if (!route) {
        vx::win::messageBeep(0);
        return 0;
    }
    const RedrawWait wait;
    TRouteRequests requests;
    // Without the rectangle flag the requests carry an empty rectangle instead of the route's
    // bounds.
    RoutingBuildRouteRequests(*route, RoutingDrawingName(*route), rectangleFlag ? route->m_Rect : RECT{},
                              &requests);
    const std::size_t count = requests.m_Requests.size();
    // Only the last request may ask for a repaint, so three requests go out with 0, 0, 1 and the
    // map is repainted once.
    for (std::size_t i = 0; i < count; ++i)
        RoutingSendActive(requests.m_Requests[i], repaint && i + 1 == count ? 1 : 0);
    return 1;
}

// The drawing's name comes from the route, so this has to be called while the route is still in
// the atlas state.
int ClearRouteDrawing(std::int32_t id, int repaint)
{
    const RoutingFoundRoute* route = RouteOf(id);
    if (!route) {
        vx::win::messageBeep(0);
        return 0;
    }
    RoutingDeleteDrawing(RoutingDrawingName(*route), repaint);
    return 1;
}

// Finds the records that hold the two references, then walks from one to the other. With records
// {10,11,12}, a record of points and {20,21}, a row from 11 to 20 gives 11, 12, 20.
std::vector<std::uint32_t> RoutingSectionEdges(const RoutingFoundRoute& route,
                                               const TDescriptionItemData& row)
{
    std::vector<std::uint32_t> codes;
    const std::uint32_t* first = row.m_pFirstEdge;
    // A row without a last edge is a range of one edge.
    const std::uint32_t* last = row.m_pLastEdge ? row.m_pLastEdge : first;
    if (!first)
        return codes;
    const RouteDescriptionArray& records = route.m_Description;
    // Records.Count() stands for "not found". The start keeps the first record that matches, the
    // end the last one.
    std::uint32_t from = records.Count(), to = records.Count();
    for (std::uint32_t i = 0; i < records.Count(); ++i) {
        if (from == records.Count() && InRecord(records[i], first))
            from = i;
        if (InRecord(records[i], last))
            to = i;
    }
    // Both ends are included, unlike the usual begin and end pair.
    auto add = [&codes](const std::uint32_t* begin, const std::uint32_t* end) {
        for (const std::uint32_t* c = begin; c <= end; ++c)
            if (*c != NoEdgeCode)
                codes.push_back(*c);
    };
    // References outside the route's own records are not walked: only what they point at is read.
    if (from == records.Count() || to == records.Count() || to < from ||
        (to == from && std::less<const std::uint32_t*>()(last, first))) {
        add(first, first);
        if (last != first)
            add(last, last);
        return codes;
    }
    for (std::uint32_t i = from; i <= to; ++i) {
        const TRouteDescription& r = records[i];
        if (r.m_IsPoints || !r.m_pData || !r.m_Count)
            continue;
        const auto* begin = static_cast<const std::uint32_t*>(r.m_pData);
        // Only the first and last records are cut at the references; those between are taken
        // whole.
        add(i == from ? first : begin, i == to ? last : begin + r.m_Count - 1);
    }
    return codes;
}

// Gathers the requests and their common rectangle first, then sends everything in a fixed order.
// Nothing on the map changes when there is no route or no row.
int RoutingHighlightSection(const TDescriptionItemData* row)
{
    CRoutingModuleApp& app = RoutingApp();
    const RoutingAtlasState* state = app.m_pCurrentAtlasState;
    const RoutingFoundRoute* route = state ? SelectedRoute(app, *state) : nullptr;
    if (!route) {
        vx::win::messageBeep(0);
        return 0;
    }
    if (!row)
        return 0;
    const QByteArray section = SectionName();
    RECT u{};
    bool any = false;
    // These requests point into position, codes, lines and shapes, which therefore live to the end
    // of the function and must not be resized once a request refers to them.
    std::vector<ActRequest> requests;

    ActPointItem position{};
    if (row->m_Flags & DescriptionHasPosition) {
        position = ActPointItem{app.IconHandle(row->m_Icon), row->m_X, row->m_Y};
        ActRequest r = RoutingActiveRequest(ActReplace | ActPoints, FlagsPoints, RECT{}, section);
        r.Count = 1;
        r.Items = &position;
        requests.push_back(r);
        // A margin of one unit keeps a lone point from giving an empty rectangle: (100,50) becomes
        // {99,49,101,51}.
        Unite(&u, &any, RECT{row->m_X - 1, row->m_Y - 1, row->m_X + 1, row->m_Y + 1});
    }
    std::vector<std::uint32_t> codes;
    if (row->m_Flags & DescriptionHasEdgeRange) {
        codes = RoutingSectionEdges(*route, *row);
        ActRequest r = RoutingActiveRequest(ActReplace | ActCodes, FlagsSectionEdges, RECT{}, section);
        r.Count = std::uint32_t(codes.size());
        r.Items = codes.data();
        requests.push_back(r);
        // Without an engine or any codes the edges are still requested but add nothing to the
        // rectangle.
        if (CRoutesEngine* engine = app.Engine(); engine && !codes.empty())
            Unite(&u, &any, engine->GetBoundingRect(std::uint32_t(codes.size()), codes.data()));
    }
    // Copies of the shapes, one line each.
    std::vector<POINT> shapes[2];
    const ActLineItem lines[2] = {{nullptr, 0, 0, row->m_ShapeACount}, {nullptr, 0, 0, row->m_ShapeBCount}};
    const struct {
        std::uint32_t flag, count;
        const POINT* points;
    } parts[2] = {{DescriptionHasShapeA, row->m_ShapeACount, row->m_pShapeA},
                  {DescriptionHasShapeB, row->m_ShapeBCount, row->m_pShapeB}};
    for (int k = 0; k < 2; ++k) {
        // A line needs at least two points; a shorter shape is skipped even when its flag is set.
        if (!(row->m_Flags & parts[k].flag) || parts[k].count < 2 || !parts[k].points)
            continue;
        shapes[k].assign(parts[k].points, parts[k].points + parts[k].count);
        ActRequest r = RoutingActiveRequest(ActAdd | ActLines, FlagsSectionLines, RECT{}, section);
        r.Count = 1;
        r.Items = &lines[k];
        r.Vertices = shapes[k].data();
        requests.push_back(r);
        Unite(&u, &any, PointsExtent(parts[k].count, parts[k].points));
    }

    const std::int32_t id = route->m_ID;
    // The former highlight goes first, and the route is drawn in full so that it regains the codes
    // that highlight had taken from it. Both go without repaint.
    RoutingRemoveSectionHighlight(0);
    DrawRoute(id, 0, 0);
    // The margin is a sixth of the width and is used for the height as well. Left 100 and right
    // 160 give 10, so 90 to 170; the two-unit square of a lone point gives 2 / 6 = 0 and stays as
    // it is.
    const std::int32_t d = (u.right - u.left) / 6;
    u = RECT{u.left - d, u.top - d, u.right + d, u.bottom + d};
    const bool edges = row->m_Flags & DescriptionHasEdgeRange;
    if (edges) {
        // Takes the section's codes out of the route's own drawing, so that they are shown under
        // the section's name instead.
        ActRequest r = RoutingActiveRequest(ActRemove | ActCodes, 0, RECT{}, RoutingDrawingName(*route));
        r.Count = std::uint32_t(codes.size());
        r.Items = codes.data();
        RoutingSendActive(r, 0);
    }
    for (const ActRequest& r : requests)
        RoutingSendActive(r, 0);
    // Changes no items: it brings the view rectangle and is the one send here that asks for a
    // redraw, after all parts are in place.
    RoutingSendActive(RoutingActiveRequest(ActNoChange, 0, u, section), 1);
    if (edges) {
        ActRequest r = RoutingActiveRequest(ActAdd | ActCodes, 0, RECT{}, section);
        r.Count = std::uint32_t(codes.size());
        r.Items = codes.data();
        RoutingSendActive(r, 0);
    }
    return 1;
}

void RoutingRemoveSectionHighlight(int repaint)
{
    RoutingDeleteDrawing(SectionName(), repaint);
}

// Switching on with a null row sends nothing, so a highlight already shown stays.
void RoutingSectionHighlightSwitched(bool on, const TDescriptionItemData* row)
{
    if (on)
        RoutingHighlightSection(row);
    else
        RoutingRemoveSectionHighlight(1);
}

// Safe to call when no highlight is shown, since the map window is asked first and nothing is
// redrawn needlessly.
void RoutingEndSectionHighlight()
{
    const CRoutingModuleApp& app = RoutingApp();
    // The map window may already be gone when the page is being destroyed.
    if (!vx::win::isWindow(app.m_MapWindow))
        return;
    const QByteArray section = SectionName();
    const vx::win::LRESULT shown = vx::win::sendMessage(
        app.m_MapWindow, WM_MAP_ACTIVEQUERY, reinterpret_cast<vx::win::WPARAM>(RoutingActiveGroup),
        reinterpret_cast<vx::win::LPARAM>(section.constData()));
    if (!shown)
        return;
    // Removed without repaint because drawing the selected route, which restores the section's
    // codes to it, repaints at its end.
    RoutingRemoveSectionHighlight(0);
    DrawRoute(-1, 1, 0);
}

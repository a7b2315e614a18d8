#pragma once
// What the routing module draws into its map window as active objects of the group "Routing"
// (message 1036, sent synchronously): the route-input marks, found routes and the highlight of
// one description row's section.

#include "mapengine/mapview/ActiveRequest.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct RoutingFoundRoute;
struct TDescriptionItemData;

// An active-object request of the group "Routing" under the name (Windows-1250, cut to 63 bytes),
// without items.
ActRequest RoutingActiveRequest(std::uint32_t operation, std::uint32_t flags, const RECT& rect,
                                const QByteArray& name);
// Sends the request to the module's map window with wParam = redraw; the map window's answer.
std::intptr_t RoutingSendActive(const ActRequest& request, int redraw);
// Deletes the drawings of that name.
void RoutingDeleteDrawing(const QByteArray& name, int redraw);

// The requests that draw a found route: one set of edge codes per record of whole edges (items
// point into the record), one line per record of points; empty records give none.
struct TRouteRequests {
    std::vector<ActRequest> m_Requests;
    std::vector<ActLineItem> m_Lines; // the items of the line requests
};
void RoutingBuildRouteRequests(const RoutingFoundRoute& route, const QByteArray& name, const RECT& rect,
                               TRouteRequests* out);

// The name of a route's drawing (Windows-1250).
QByteArray RoutingDrawingName(const RoutingFoundRoute& route);

// The route-input marks of the current atlas (start, end, through points, forbidden sections),
// replaced as one drawing; nothing while the draw-route-input flag is 0.
void RoutingDrawRouteInput(int redraw, const RECT& rect);
// Removes the route-input marks.
void RoutingClearRouteInputMarks(int redraw);

// Draws the found route of the current atlas with that id (-1: the one selected in the found-
// route list) under its own name, repainting at the end when asked, the view fitted to its
// bounding rectangle with the rectangle flag. 1; 0 after a beep when there is no such route.
int DrawRoute(std::int32_t id, int repaint, int rectangleFlag);
// Removes that route's drawing (-1: the selected one's). 1; 0 after a beep when there is none.
int ClearRouteDrawing(std::int32_t id, int repaint);

// Highlights the section of a description row of the selected route: its position, edge range
// and shapes under "Automobilová doprava - úsek trasy", the view fitted to them widened by a
// sixth. 1; 0 when nothing was drawn (a beep when no route is selected).
int RoutingHighlightSection(const TDescriptionItemData* row);
// Removes the section highlight.
void RoutingRemoveSectionHighlight(int repaint);
// The check box of the section highlight switched: on highlights the row, off removes the
// highlight with repaint.
void RoutingSectionHighlightSwitched(bool on, const TDescriptionItemData* row);
// The description page loses the map (deactivated or destroyed): when the map window says it
// shows a section highlight, the highlight goes and the selected route is drawn again.
void RoutingEndSectionHighlight();

// The edge codes of a row's edge range, from the first to the last reference in route order
// (across the route's records of whole edges when they lie in different ones), codes of -1 left
// out.
std::vector<std::uint32_t> RoutingSectionEdges(const RoutingFoundRoute& route,
                                               const TDescriptionItemData& row);

/*
 * Keeps a found route's list entry, its route object and its drawing in step when the route is
 * renamed or deleted. The selection is an index into the application's sorted list but is held in
 * the atlas state, and the entry carries the id by which SelectedRoute finds the route there.
 * InsertFoundRouteEntry leaves that index alone, so a caller that shifts entries has to set it.
 */
#include "mapengine/ruvo/foundroutelist.h"

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routedrawing.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

namespace {

// The selected entry of the current atlas and its route, or null.
RoutingFoundRoute* SelectedRoute(RoutingAtlasState** state)
{
    CRoutingModuleApp& app = RoutingApp();
    *state = RoutingCurrentAtlasState();
    if (!*state)
        return nullptr;
    const std::int32_t index = (*state)->m_SelectedListIndex;
    if (index < 0 || std::size_t(index) >= app.m_FoundRouteList.size())
        return nullptr;
    return (*state)->FindRoute(app.m_FoundRouteList[std::size_t(index)].m_ID);
}

} // namespace

std::int32_t InsertFoundRouteEntry(const QString& name, std::int32_t id)
{
    auto& list = RoutingApp().m_FoundRouteList;
    std::size_t i = 0;
    while (i < list.size() && vx::text::czechCompare(list[i].m_Name, name) <= 0)
        ++i;
    list.insert(list.begin() + std::ptrdiff_t(i), TFoundRouteListEntry{name, id});
    return std::int32_t(i);
}

bool FoundRouteRenameAllowed(const QString& text)
{
    const QString name = text.trimmed();
    const auto& list = RoutingApp().m_FoundRouteList;
    if (name.isEmpty() || list.empty())
        return false;
    // The comparison is exact, so changing only the case is allowed, while the selected entry's
    // own unchanged name is refused.
    for (const TFoundRouteListEntry& entry : list)
        if (entry.m_Name == name)
            return false;
    return true;
}

std::int32_t RenameSelectedFoundRoute(const QString& text)
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = nullptr;
    RoutingFoundRoute* route = SelectedRoute(&state);
    if (!route) {
        vx::win::messageBeep(0);
        return -1;
    }
    QString name = text.trimmed();
    if (name.isEmpty())
        name = RoutingString(IDS_UNNAMED);
    // The old entry goes before the new position is sought, so it is not counted: renaming A to D
    // in A, B, C leaves B, C and gives position 2.
    app.m_FoundRouteList.erase(app.m_FoundRouteList.begin() + state->m_SelectedListIndex);
    // The drawing goes under its old name before the route takes the new one.
    ClearRouteDrawing(route->m_ID, 0);
    route->m_Name = name;
    state->m_SelectedListIndex = InsertFoundRouteEntry(name, route->m_ID);
    return state->m_SelectedListIndex;
}

bool DeleteSelectedFoundRoute()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = nullptr;
    RoutingFoundRoute* route = SelectedRoute(&state);
    if (!route) {
        vx::win::messageBeep(0);
        return false;
    }
    // The id is copied so that nothing needs the route pointer once RemoveRoute has run.
    const std::int32_t id = route->m_ID;
    ClearRouteDrawing(id, 1);
    state->RemoveRoute(id);
    // The index is still needed here, so the selection is reset only afterwards.
    app.m_FoundRouteList.erase(app.m_FoundRouteList.begin() + state->m_SelectedListIndex);
    state->m_SelectedListIndex = -1;
    return true;
}

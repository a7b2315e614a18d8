/*
 * Keeps the routing states by atlas name in the application object and prepares routing for its
 * current atlas. The functions share m_CurrentAtlas, m_AtlasStates and m_MapWindow, so the atlas
 * and the window have to be set before a call. A start goes from the atlas name through the
 * registry path to the engine and from there to the car types.
 */
#include "mapengine/ruvo/RoutingState.h"

#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

// The module's local-machine key, relative to its root.
const QString MachineKey = QStringLiteral("Software\\Lomaxa\\Routing\\2.0");
constexpr unsigned ErrorBoxFlags = vx::win::MB_ICONSTOP | vx::win::MB_TASKMODAL | vx::win::MB_SETFOREGROUND;

QString FieldText(const char* field, std::size_t size)
{
    // A text that fills its whole field has no terminating zero, so the search for one stops at
    // the field's size.
    return vx::text::fromCp1250(field, qsizetype(strnlen(field, size)));
}

// The path of the atlas's main network file; empty when it cannot be read. An atlas name that
// would reach another key has none.
QString DataPath(const QString& atlas)
{
    if (atlas.contains(QLatin1Char('\\')))
        return {};
    const auto value = vx::registry::readValue(
        vx::registry::Root::LocalMachine, MachineKey + QLatin1Char('\\') + atlas, QStringLiteral("DataPath"));
    if (!value || value->type != vx::registry::ValueType::String)
        return {};
    // A path of 259 Windows-1250 bytes still passes; one of 260 counts as unreadable, just like a
    // missing value.
    if (vx::text::toCp1250(value->text).size() > 259)
        return {};
    return value->text;
}

} // namespace

QString RoutingWaypoint::Name() const
{
    return FieldText(m_Name, sizeof m_Name);
}

QString RoutingWaypoint::AtlasName() const
{
    return FieldText(m_AtlasName, sizeof m_AtlasName);
}

RoutingFoundRoute* RoutingAtlasState::FindRoute(std::int32_t id) const
{
    for (const auto& route : m_FoundRoutes)
        if (route->m_ID == id)
            return route.get();
    return nullptr;
}

bool RoutingAtlasState::RemoveRoute(std::int32_t id)
{
    const auto it = std::find_if(m_FoundRoutes.begin(), m_FoundRoutes.end(),
                                 [id](const auto& route) { return route->m_ID == id; });
    if (it == m_FoundRoutes.end())
        return false;
    // Frees the route together with its description records, so a pointer that FindRoute gave for
    // it is dead afterwards.
    m_FoundRoutes.erase(it);
    return true;
}

RoutingAtlasState* RoutingFindAtlasState(const QString& atlas)
{
    CRoutingModuleApp& app = RoutingApp();
    const auto it = app.m_AtlasStates.find(atlas);
    return it == app.m_AtlasStates.end() ? nullptr : it->second.get();
}

RoutingAtlasState* RoutingCurrentAtlasState()
{
    CRoutingModuleApp& app = RoutingApp();
    if (app.m_CurrentAtlas.isEmpty())
        return nullptr;
    RoutingAtlasState* state = RoutingFindAtlasState(app.m_CurrentAtlas);
    if (!state) {
        auto created = std::make_unique<RoutingAtlasState>();
        state = created.get();
        // The map owns the state through a unique_ptr, so the raw pointer stays valid when other
        // atlases are added.
        app.m_AtlasStates[app.m_CurrentAtlas] = std::move(created);
        // Which layer the descriptions take place names from.
        for (const char* layer : {"sidla", "ulice"}) {
            // The first layer the map window confirms wins: an atlas with both uses "sidla", one
            // with neither keeps an empty name. The window is asked once, when the state is made.
            if (vx::win::sendMessage(app.m_MapWindow, WM_MAP_LAYERQUERY,
                                     reinterpret_cast<vx::win::WPARAM>(layer), 0)) {
                state->m_LayerName = QString::fromLatin1(layer);
                break;
            }
        }
    }
    app.m_pCurrentAtlasState = state;
    return state;
}

int RoutingEngineStart()
{
    CRoutingModuleApp& app = RoutingApp();
    // No atlas chosen is no error for the user, so this return shows no box, unlike the two below.
    if (app.m_CurrentAtlas.isEmpty())
        return 0;
    const QString path = DataPath(app.m_CurrentAtlas);
    if (path.isEmpty()) {
        app.MessageBox(IDS_NO_ROUTING_DATA, IDS_CAPTION_ERROR, ErrorBoxFlags);
        return 0;
    }
    app.m_EngineID = app.m_pRoutesManager->InitializeEngine(path.toUtf8().constData(), 0);
    CRoutesEngine* engine = app.Engine();
    // Success is judged by the engine found, not by the id returned; without one the id goes back
    // to 0.
    if (!engine) {
        app.m_EngineID = 0;
        app.MessageBox(IDS_NO_ROUTING_FILE, IDS_CAPTION_ERROR, ErrorBoxFlags);
        return 0;
    }
    // The stored speeds are keyed by this engine's speed categories.
    app.m_pCarCategories = engine->GetSpeedCategoriesArray();
    LoadCarTypes(app.m_CurrentUser, app.m_pCarCategories, &app.m_CarTypes);
    return 1;
}

int RoutingConvertPoint(POINT* point)
{
    CRoutingModuleApp& app = RoutingApp();
    auto recount = app.m_CoordConverter.Entry();
    if (!point || !recount)
        return 0;
    RecountCoordData data{};
    // Cut after the conversion, so the limit is 8 bytes of Windows-1250, one per letter: a name of
    // 10 letters loses its last 2.
    const QByteArray atlas = vx::text::toCp1250(app.m_CurrentAtlas).left(8);
    std::memcpy(data.atlas, atlas.constData(), std::size_t(atlas.size()));
    data.code = 0x1000001; // British National Grid to internal
    std::int32_t x = 0, y = 0;
    data.input1 = &point->x;
    data.input2 = &point->y;
    // The results go to locals because the inputs point into the caller's point; a refused
    // conversion thus leaves it unchanged.
    data.output1 = &x;
    data.output2 = &y;
    if (!recount(&data))
        return 0;
    point->x = x;
    point->y = y;
    return 1;
}

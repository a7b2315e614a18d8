// The routing module's exported functions.

#include "mapengine/ruvo/ruvo.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routecomputation.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routedrawing.h"
#include "mapengine/ruvo/routeplan.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace {

using vx::win::HWND;

// The description of a negative route id.
const char EmptyDescription[1] = {0};

// Offers routing to callers as plain functions that take an atlas name and, where needed, a route
// id. The exports hand their work to RunExport, which picks the thread, starts the application
// object and supplies a fallback result on failure. Apart from the shutdown, each body first makes
// the atlas current, because much of the code it calls gets no atlas and relies on the application
// object. Names and descriptions cross the boundary in Windows-1250, a null atlas name counting as
// empty, and description texts must come back here to be freed.
QString AtlasText(const char* atlas)
{
    return atlas ? vx::text::fromCp1250(atlas, qsizetype(std::strlen(atlas))) : QString();
}

// Copies Windows-1250 bytes into a zero-terminated field of the given size.
void SetField(char* field, std::size_t size, const QByteArray& bytes)
{
    // Filling with zeros and copying at most size - 1 bytes keeps the field terminated: 300 bytes
    // into a field of 256 leave 255 and the zero. The size must be at least 1.
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), std::min(std::size_t(bytes.size()), size - 1));
}

// Runs an export on the thread of its map window (or of the last one); no exception leaves the
// module: a failure gives the export's "unknown" result.
template <typename R, typename F> R RunExport(HWND mapWindow, R unknown, F&& body)
{
    // The work captures this and the body by reference, so it has to be finished before RunExport
    // returns.
    R result = unknown;
    auto work = [&] {
        try {
            CRoutingModuleApp& app = RoutingApp();
            app.EnsureStarted();
            // If the start did not succeed, the body is skipped and the "unknown" result stands.
            if (app.IsStarted())
                result = body(app);
        } catch (const std::exception&) {
            // Out of memory and the like: the caller gets the "unknown" result.
            result = unknown;
        }
    };
    // Exports without a window, such as the time and length queries, pass null and so land on the
    // thread of the last map window.
    const HWND owner = vx::win::isWindow(mapWindow) ? mapWindow : RoutingApp().m_MapWindow;
    // When the work could not be handed to a window's thread, it runs on the calling one.
    if (!vx::win::runOnWindowThread(owner, work))
        work();
    return result;
}

// Flags of every export, and the current atlas.
void BeginExport(CRoutingModuleApp& app, const char* atlas, bool editsInput)
{
    app.m_ShowMessages = 0;
    if (editsInput)
        app.m_DrawRouteInput = 0;
    // Takes effect even if the atlas turns out to have no state, so a failed export still changes
    // the current atlas.
    app.m_CurrentAtlas = AtlasText(atlas);
}

// The drawing exports: 0 for a negative id or an unknown atlas, else what the drawing gives.
template <typename F>
std::int32_t RunDrawingExport(HWND mapWindow, const char* atlas, std::int32_t id, F&& drawing)
{
    return RunExport(mapWindow, std::int32_t(0), [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, false);
        // A negative id skips the lookup and ends like an unknown atlas.
        RoutingAtlasState* state = id >= 0 ? RoutingFindAtlasState(app.m_CurrentAtlas) : nullptr;
        if (!state)
            return std::int32_t(0);
        // Window and state are switched only once the state is found, and before the drawing,
        // which is given no more than the route id.
        app.m_MapWindow = mapWindow;
        app.m_pCurrentAtlasState = state;
        return std::int32_t(drawing());
    });
}

} // namespace

RUVO_API void RoutingAddWaypoint(HWND mapWindow, const char* atlas, std::int32_t type, std::int32_t x,
                                 std::int32_t y, const char* name)
{
    RunExport(mapWindow, 0, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, true);
        app.m_MapWindow = mapWindow;
        RoutingAtlasState* state = RoutingCurrentAtlasState();
        // The engine is started only when the atlas has a state; if either is missing, the plan
        // stays as it was.
        if (state && RoutingEngineStart())
            RoutingSetWaypoint(state, type, x, y, name, RoutingString(IDS_NOTE_FROM_MAP));
        return 0;
    });
}

RUVO_API void RoutingDeleteWaypoints(HWND mapWindow, const char* atlas, int clearStart, int clearThrough,
                                     int clearEnd)
{
    RunExport(mapWindow, 0, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, true);
        RoutingAtlasState* state = RoutingFindAtlasState(app.m_CurrentAtlas);
        if (!state)
            return 0;
        app.m_MapWindow = mapWindow;
        // Start and end are only marked unused and keep their other fields, whereas the through
        // points are really removed.
        if (clearStart)
            state->m_Start.m_Used = 0;
        if (clearThrough)
            state->m_Through.clear();
        if (clearEnd)
            state->m_End.m_Used = 0;
        state->m_InputChanged = 1;
        // Has to precede the drawing, which is not told whose input to draw.
        app.m_pCurrentAtlasState = state;
        RoutingDrawRouteInput(1, RECT{});
        return 0;
    });
}

RUVO_API std::int32_t RoutingComputeRoute(HWND mapWindow, const char* atlas)
{
    // The caller sees this same result for an exception, a module that did not start, an atlas
    // without state and an engine that did not start.
    return RunExport(mapWindow, RoutingNotStarted, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, true);
        app.m_Interactive = 0;
        // Not drawn at once for the exports; the user's own value is what is stored.
        app.m_Settings.m_HilightNewRoute = 0;
        app.m_MapWindow = mapWindow;
        if (!RoutingCurrentAtlasState() || !RoutingEngineStart())
            return RoutingNotStarted;
        return RoutingComputeCurrentRoute();
    });
}

RUVO_API void RoutingDeleteRoute(HWND mapWindow, const char* atlas, std::int32_t id)
{
    RunExport(mapWindow, 0, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, true);
        RoutingAtlasState* state = id >= 0 ? RoutingFindAtlasState(app.m_CurrentAtlas) : nullptr;
        if (!state)
            return 0;
        app.m_MapWindow = mapWindow;
        RoutingRemoveFoundRoute(state, id);
        return 0;
    });
}

RUVO_API void RoutingDeleteAllMapRoutes(HWND mapWindow, const char* atlas)
{
    RunExport(mapWindow, 0, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, true);
        RoutingAtlasState* state = RoutingFindAtlasState(app.m_CurrentAtlas);
        if (!state)
            return 0;
        app.m_MapWindow = mapWindow;
        // Every pass must take the front route out of the list, since the loop ends only when the
        // list is empty.
        while (!state->m_FoundRoutes.empty())
            RoutingRemoveFoundRoute(state, state->m_FoundRoutes.front()->m_ID);
        return 0;
    });
}

RUVO_API std::int32_t RoutingHighlightRoute(HWND mapWindow, const char* atlas, std::int32_t id)
{
    return RunDrawingExport(mapWindow, atlas, id, [id] { return DrawRoute(id, 1, 1); });
}

RUVO_API std::int32_t RoutingClearRoute(HWND mapWindow, const char* atlas, std::int32_t id)
{
    return RunDrawingExport(mapWindow, atlas, id, [id] { return ClearRouteDrawing(id, 1); });
}

RUVO_API std::int32_t RoutingGetRouteTime(const char* atlas, std::int32_t id)
{
    // With no window given, the application's map window is left as it is.
    return RunExport(nullptr, std::int32_t(0), [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, false);
        const RoutingAtlasState* state = id >= 0 ? RoutingFindAtlasState(app.m_CurrentAtlas) : nullptr;
        const RoutingFoundRoute* route = state ? state->FindRoute(id) : nullptr;
        // Net driving time without stops and breaks, cut to whole seconds: 5400.8 gives 5400. An
        // unknown route gives 0 as well.
        return route ? std::int32_t(std::trunc(route->m_NetTime)) : 0;
    });
}

RUVO_API std::uint32_t RoutingGetRouteLength(const char* atlas, std::int32_t id)
{
    return RunExport(nullptr, std::uint32_t(0), [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, false);
        const RoutingAtlasState* state = id >= 0 ? RoutingFindAtlasState(app.m_CurrentAtlas) : nullptr;
        const RoutingFoundRoute* route = state ? state->FindRoute(id) : nullptr;
        // In metres; 0 also stands for an unknown atlas or route.
        return route ? route->m_Length : 0u;
    });
}

RUVO_API int RoutingGetNearestStreet(HWND mapWindow, const char* atlas, std::int32_t x, std::int32_t y,
                                     std::uint32_t* code, char* name)
{
    return RunExport(mapWindow, 0, [&](CRoutingModuleApp& app) {
        BeginExport(app, atlas, false);
        app.m_MapWindow = mapWindow;
        // On this way out neither the code nor the name is written, so the caller must not read
        // them after a 0 without having set them.
        if (!RoutingCurrentAtlasState() || !RoutingEngineStart())
            return 0;
        QString street;
        // The UTF-8 temporary lives until the end of this statement, so its pointer is valid for
        // the whole call but must not be kept.
        const int found = app.Engine()->GetNearestStreet(app.m_CurrentAtlas.toUtf8().constData(), POINT{x, y},
                                                         code, &street);
        // The name is optional, but a buffer given must hold 256 bytes; it is cleared when no
        // street is found.
        if (name) {
            const QByteArray bytes = found ? vx::text::toCp1250(street) : QByteArray();
            SetField(name, 256, bytes);
        }
        return found ? 1 : 0;
    });
}

RUVO_API const char* RoutingGetRouteDescription(HWND mapWindow, const char* atlas, std::int32_t id)
{
    // Three kinds of result: the static empty text for a negative id, null for an unknown atlas,
    // an empty description or a failure, and otherwise a heap copy that the caller has to give
    // back.
    return RunExport(mapWindow, static_cast<const char*>(nullptr),
                     [&](CRoutingModuleApp& app) -> const char* {
                         BeginExport(app, atlas, false);
                         if (id < 0)
                             return EmptyDescription;
                         RoutingAtlasState* state = RoutingFindAtlasState(app.m_CurrentAtlas);
                         if (!state)
                             return nullptr;
                         app.m_MapWindow = mapWindow;
                         // Set before the text is built, because GetDescriptionText receives only
                         // the id.
                         app.m_pCurrentAtlasState = state;
                         const QByteArray text = vx::text::toCp1250(GetDescriptionText(id));
                         if (text.isEmpty())
                             return nullptr;
                         char* copy = new char[std::size_t(text.size()) + 1];
                         // The extra byte is the terminating zero that QByteArray keeps behind its
                         // data.
                         std::memcpy(copy, text.constData(), std::size_t(text.size()) + 1);
                         return copy;
                     });
}

RUVO_API void RoutingFreeRouteDescription(const char* text)
{
    // The static text was never allocated and must not reach delete[]; null may, as deleting it
    // does nothing. Freeing here matches the new[] of RoutingGetRouteDescription.
    if (text != EmptyDescription)
        delete[] text;
}

RUVO_API void RoutingExitInstance()
{
    // Going through RunExport puts the shutdown on the thread of the last map window, if there is
    // one, and keeps a std::exception from reaching the caller.
    RunExport(nullptr, 0, [](CRoutingModuleApp& app) {
        app.ExitInstance();
        return 0;
    });
}

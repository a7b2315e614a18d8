/*
 * Drives the route search for the current atlas and files its result as a found route.
 * RoutingComputeCurrentRoute first tries to reuse the last route, then lets RoutingComputeLegs
 * search leg by leg and join the records, and builds the found route around them before the totals
 * are computed and the route is drawn. Settings, car types, progress bar and atlas state all come
 * from the one application object, so a search also changes shared data: the car's speeds and the
 * state's input flag. Removal undoes the drawing and the shown description before the route itself
 * goes.
 */
#include "mapengine/ruvo/routecomputation.h"

#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/foundroutelist.h"
#include "mapengine/ruvo/routedrawing.h"
#include "mapengine/ruvo/routetotals.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace vx::win;

constexpr std::uint32_t FallbackSpeed = 10;

// The records of the legs found so far, released unless handed over.
class JoinedRecords {
public:
    ~JoinedRecords() { FreeRouteDescription(m_Count, m_pRecords); }
    // Takes the leg's records over, marked with the leg number; false when memory runs out (the
    // leg's records are then released).
    bool Append(std::uint32_t count, TRouteDescription* leg, std::uint32_t legNumber)
    {
        // The description builder later recognises a stop by the change of this number, so it is
        // set before the records are joined.
        for (std::uint32_t i = 0; i < count; ++i)
            leg[i].m_Leg = legNumber;
        // The first leg's block is adopted as it is, so with a single leg nothing is copied.
        if (!m_pRecords) {
            m_pRecords = leg;
            m_Count = count;
            return true;
        }
        if (count) {
            // The records must come from the malloc family, because they are grown with realloc
            // here and released with free below. The result goes into a variable of its own: on
            // failure the old block is still valid and the destructor releases it.
            auto* grown = static_cast<TRouteDescription*>(
                std::realloc(m_pRecords, sizeof(TRouteDescription) * (std::size_t(m_Count) + count)));
            if (!grown) {
                FreeRouteDescription(count, leg);
                return false;
            }
            m_pRecords = grown;
            // A flat copy is enough: the data pointers inside the records move along with them.
            std::memcpy(m_pRecords + m_Count, leg, sizeof(TRouteDescription) * count);
            m_Count += count;
        }
        // The point and edge arrays now belong to the joined records.
        std::free(leg);
        return true;
    }
    void HandOver(std::uint32_t* count, TRouteDescription** records)
    {
        *count = m_Count;
        *records = m_pRecords;
        // Emptying the members keeps the destructor from releasing what the caller now owns.
        m_Count = 0;
        m_pRecords = nullptr;
    }

private:
    std::uint32_t m_Count = 0;
    TRouteDescription* m_pRecords = nullptr;
};

} // namespace

int RoutingComputeLegs(std::uint32_t* count, TRouteDescription** records,
                       std::vector<std::uint32_t>* usedSpeeds)
{
    CRoutingModuleApp& app = RoutingApp();
    CRoutesEngine* engine = app.Engine();
    RoutingAtlasState* state = app.m_pCurrentAtlasState;
    if (!engine || !state || !count || !records)
        return 0;
    const CSpeedCategoriesArray* categories = engine->GetSpeedCategoriesArray();
    const std::uint32_t n = categories ? categories->GetSize() : 0;
    const TRoutingSettings& settings = app.m_Settings;

    // The current car's own speeds (repairs stay with it), or a car of zeros.
    TCarType none;
    TCarType* car = FindCarType(app.m_CarTypes, settings.m_CurrentCar);
    if (!car)
        car = &none;
    // A car with fewer speeds than the engine has categories is padded with zeros, which the
    // repair below then replaces.
    if (car->m_Speeds.size() < n)
        car->m_Speeds.resize(n, 0);
    std::vector<std::uint32_t>& speeds = car->m_Speeds;
    // Only the first n speeds count; the car may hold more than the engine has categories.
    const auto zero = std::find(speeds.begin(), speeds.begin() + n, 0u);
    if (zero != speeds.begin() + n) {
        // With messages switched off nothing is asked and the repair goes ahead.
        if (app.m_ShowMessages &&
            app.MessageBox(IDS_BAD_SPEEDS, IDS_CAPTION_QUESTION,
                           MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND) == IDNO)
            return 0;
        // From the first zero on, every speed takes its category's default.
        for (std::uint32_t i = std::uint32_t(zero - speeds.begin()); i < n; ++i) {
            // With speeds 90, 0, 50 and defaults 100, 70, 0 the first zero is at index 1. Index 1
            // becomes 70, and index 2 becomes 10, because its default is 0; its own 50 is
            // overwritten too.
            const std::uint32_t d = categories->GetAt(i).m_DefaultSpeed;
            speeds[i] = d ? d : FallbackSpeed;
        }
    }

    // Stays empty unless preferences are switched on; the engine then gets a null pointer instead
    // of a list.
    std::vector<std::int32_t> preferences;
    const CRoadsArray* roads = engine->GetRoadsArray();
    if (settings.m_UseRoadPreferences == 1 && roads)
        for (std::uint32_t i = 0; i < roads->GetSize(); ++i)
            preferences.push_back(roads->GetAt(i).m_Preference);

    if (!state->m_Start.m_Used || !state->m_End.m_Used) {
        app.MessageBox(IDS_NO_START_OR_END, IDS_CAPTION_ERROR, MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
        return 0;
    }

    // Two through points give four points and three legs: 0 from the start, 1 between the through
    // points, 2 to the end. So leg k, for k above 0, begins at through point k - 1, which the
    // description relies on.
    std::vector<const RoutingWaypoint*> points{&state->m_Start};
    for (const RoutingWaypoint& w : state->m_Through)
        points.push_back(&w);
    points.push_back(&state->m_End);

    JoinedRecords joined;
    const std::function<void()> progress = [&app] { app.m_Progress.StepIt(); };
    for (std::size_t leg = 0; leg + 1 < points.size(); ++leg) {
        const RoutingWaypoint& from = *points[leg];
        const RoutingWaypoint& to = *points[leg + 1];
        // Named variables keep the UTF-8 bytes alive while the engine uses the pointers to them.
        const QByteArray fromMap = from.AtlasName().toUtf8(), toMap = to.AtlasName().toUtf8();
        std::uint32_t legCount = 0;
        TRouteDescription* legRecords = nullptr;
        if (app.m_LegObserver)
            app.m_LegObserver(leg);
        const int found = engine->ComputeRoute(
            settings.m_Optimization, preferences.empty() ? nullptr : preferences.data(), speeds.data(),
            settings.TownPercent(), settings.m_IgnoreRestrictions, std::uint32_t(car->m_TownConsumption),
            std::uint32_t(car->m_MotorwayConsumption), std::uint32_t(car->m_OutOfTownConsumption),
            fromMap.constData(), POINT{from.m_X, from.m_Y}, toMap.constData(), POINT{to.m_X, to.m_Y},
            &state->m_Forbidden, &legCount, &legRecords, progress);
        // On failure the legs joined so far are released by the destructor of joined, and the
        // caller's count and records stay untouched.
        if (!found || !joined.Append(legCount, legRecords, std::uint32_t(leg)))
            return 0;
    }
    joined.HandOver(count, records);
    if (usedSpeeds)
        usedSpeeds->assign(speeds.begin(), speeds.begin() + n);
    return 1;
}

RECT RoutingRouteRectangle(const RoutingAtlasState& state)
{
    std::vector<const RoutingWaypoint*> points{&state.m_Start, &state.m_End};
    for (const RoutingWaypoint& w : state.m_Through)
        points.push_back(&w);
    // The start seeds the rectangle. Points at x 100 and 400 give left 99 and right 401 before the
    // widening, so even a single point has an extent.
    RECT r{points[0]->m_X - 1, points[0]->m_Y - 1, points[0]->m_X + 1, points[0]->m_Y + 1};
    for (const RoutingWaypoint* w : points) {
        r.left = std::min(r.left, w->m_X - 1);
        r.top = std::min(r.top, w->m_Y - 1);
        r.right = std::max(r.right, w->m_X + 1);
        r.bottom = std::max(r.bottom, w->m_Y + 1);
    }
    r.left -= (r.right - r.left) / 6;
    r.top -= (r.bottom - r.top) / 6;
    r.right += (r.right - r.left) / 6;
    r.bottom += (r.bottom - r.top) / 6;
    return r;
}

std::int32_t RoutingComputeCurrentRoute()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = app.m_pCurrentAtlasState;
    CRoutesEngine* engine = app.Engine();
    if (!state || !engine)
        return RoutingNoRoute;
    if (!state->m_InputChanged) {
        // The route may have been removed since, so the remembered id alone is not enough. A
        // reused route gets new totals only when the description settings have changed.
        if (RoutingFoundRoute* last = state->FindRoute(state->m_LastComputedID)) {
            if (app.m_DescriptionSettingsChanged)
                RoutingComputeTotals(engine, app.m_Settings, *state, last);
            return last->m_ID;
        }
    }
    app.LoadRoadClassSettings(engine);

    const int through = int(state->m_Through.size());
    const int areas = int(engine->GetAreasCount());
    // One step per area and leg, and three for the work around the search. With one through point
    // and 4 areas the range ends at 11; after the search the position is set to 10, however many
    // steps the search reported.
    app.m_Progress.SetRange(0, (through + 1) * areas + 3);
    app.m_Progress.SetPos(0);
    app.m_Progress.StepIt();

    std::uint32_t count = 0;
    TRouteDescription* records = nullptr;
    std::vector<std::uint32_t> speeds;
    if (!RoutingComputeLegs(&count, &records, &speeds)) {
        if (app.m_ShowMessages)
            app.MessageBox(IDS_NO_ROUTE_FOUND, IDS_CAPTION_MESSAGE,
                           MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
        return RoutingNoRoute;
    }
    app.m_Progress.SetPos((through + 1) * areas + 2);
    // Cleared only after a successful search, so a failed one is run again on the next call.
    state->m_InputChanged = 0;

    auto route = std::make_unique<RoutingFoundRoute>();
    route->m_ID = state->m_NextRouteNumber;
    route->m_Name = RoutingFormat(IDS_ROUTE_NAME, {QString::number(route->m_ID)});
    route->m_StartName = state->m_Start.Name();
    route->m_EndName = state->m_End.Name();
    for (const RoutingWaypoint& w : state->m_Through)
        route->m_ThroughNames.push_back(w.Name());
    if (const TCarType* car = FindCarType(app.m_CarTypes, app.m_Settings.m_CurrentCar))
        route->m_Car = *car;
    // The speeds the search really used, repairs included; they are kept even when no current car
    // was found.
    route->m_Car.m_Speeds = speeds;
    route->m_RoadClassesCount = engine->GetRoadsArray() ? engine->GetRoadsArray()->GetSize() : 0;
    route->m_Description = RouteDescriptionArray(count, records);
    route->m_Rect = RoutingRouteRectangle(*state);

    state->m_SelectedListIndex = InsertFoundRouteEntry(route->m_Name, route->m_ID);
    ++state->m_NextRouteNumber;
    // Taken before the move below; the route stays at the same address on the heap when the vector
    // takes it over.
    RoutingFoundRoute* added = route.get();
    state->m_FoundRoutes.push_back(std::move(route));
    RoutingComputeTotals(engine, app.m_Settings, *state, added);
    app.m_Progress.StepIt();
    state->m_LastComputedID = added->m_ID;
    if (app.m_Settings.m_HilightNewRoute)
        DrawRoute(added->m_ID, 1, 1);
    return added->m_ID;
}

bool RoutingRemoveFoundRoute(RoutingAtlasState* state, std::int32_t id)
{
    RoutingFoundRoute* route = state ? state->FindRoute(id) : nullptr;
    if (!route)
        return false;
    // The drawing's name is made from the route, and the tree test below needs its address, so the
    // state lets go of the route last.
    RoutingDeleteDrawing(RoutingDrawingName(*route), 1);
    // The rows' records point into the route.
    CDescriptionTree& tree = RoutingApp().m_DescriptionTree;
    if (tree.Route() == route)
        tree.DeleteAllItems();
    return state->RemoveRoute(id);
}

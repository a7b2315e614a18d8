/*
 * Two lists of function names drive the declarations here. Expanding a list with one macro
 * declares a typed pointer field for each name, and expanding it with another looks those names
 * up, so fields and lookups cannot drift apart. A MapViewBinding must have come through Bind with
 * true before its pointers are used, and one missing function fails the whole binding. A
 * RoutingBinding tolerates gaps, so code that gets it from Routing() has to test a pointer before
 * calling it.
 */
#pragma once
// The functions the map control takes from the map window library (bound by name, in this order)
// and from the routing module.

#include "mapengine/mapview/mapview.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/win/Library.h"

#include <QString>

// This list is expanded three times: for the fields of MapViewBinding, for the lookups in Bind and
// for the strings in MapViewFunctionNames. One entry therefore has the same position everywhere:
// InitMapView is index 0 and PaintToHDC is index 43. The array size of 44 is written out
// separately and must change with the list. A 45th entry would not compile, while a removed entry
// would leave a null pointer at the end of the array. A new name also needs a declaration in the
// included headers, since the field takes its type from there.
#define KARTOVI_MAPVIEW_FUNCTIONS(X)                                                                         \
    X(InitMapView)                                                                                           \
    X(MakeAtlasMapWin)                                                                                       \
    X(MapPropertyWin)                                                                                        \
    X(CalcMapCoord)                                                                                          \
    X(FitMapWindow)                                                                                          \
    X(SetMapWindow)                                                                                          \
    X(StringCoordToKartovia)                                                                                 \
    X(RegGetNames)                                                                                           \
    X(FreeNames)                                                                                             \
    X(SendActive)                                                                                            \
    X(UsrAddObject)                                                                                          \
    X(UsrUpdateObject)                                                                                       \
    X(UsrAllObjectsStatus)                                                                                   \
    X(UsrDeleteObject)                                                                                       \
    X(UsrDeleteAllObjects)                                                                                   \
    X(UsrEnsureVisible)                                                                                      \
    X(UsrDrawLabels)                                                                                         \
    X(MapApiGetLastErrorCode)                                                                                \
    X(MapApiGetLastErrorString)                                                                              \
    X(StartSelectArea)                                                                                       \
    X(FindOnePostcode)                                                                                       \
    X(InitPCDLocator)                                                                                        \
    X(QuitPCDLocator)                                                                                        \
    X(FindPostcode)                                                                                          \
    X(GetCurrentAtlas)                                                                                       \
    X(GetCurrentPosition)                                                                                    \
    X(GetCoordType)                                                                                          \
    X(SetCoordType)                                                                                          \
    X(GetCoordTypeString)                                                                                    \
    X(KartoviaCoordToString)                                                                                 \
    X(FillCoordinatesCombo)                                                                                  \
    X(SetLayer)                                                                                              \
    X(GetCursorCoordinates)                                                                                  \
    X(MapNumToString)                                                                                        \
    X(SetObjectZoomRange)                                                                                    \
    X(UpdateDatabase)                                                                                        \
    X(StartBubbleHelp)                                                                                       \
    X(LockMapWindowUpdate)                                                                                   \
    X(NearestObject)                                                                                         \
    X(UsrGetObjectPos)                                                                                       \
    X(SetDataVersion)                                                                                        \
    X(ScrToMap)                                                                                              \
    X(MapToScr)                                                                                              \
    X(PaintToHDC)

// Expanded twice, for the fields of RoutingBinding and for the lookups in Routing(). There is no
// string table or fixed count to keep in step, so a new entry needs just its declaration in the
// included headers. Unlike the list above, a name the module lacks is not reported: its lookup
// result is dropped and callers find a null pointer.
#define KARTOVI_ROUTING_FUNCTIONS(X)                                                                         \
    X(RoutingAddWaypoint)                                                                                    \
    X(RoutingDeleteWaypoints)                                                                                \
    X(RoutingComputeRoute)                                                                                   \
    X(RoutingDeleteRoute)                                                                                    \
    X(RoutingDeleteAllMapRoutes)                                                                             \
    X(RoutingHighlightRoute)                                                                                 \
    X(RoutingClearRoute)                                                                                     \
    X(RoutingGetRouteTime)                                                                                   \
    X(RoutingGetRouteLength)                                                                                 \
    X(RoutingGetNearestStreet)                                                                               \
    X(RoutingGetRouteDescription)                                                                            \
    X(RoutingFreeRouteDescription)                                                                           \
    X(RoutingExitInstance)

// The map window library of one control.
struct MapViewBinding {
// Turns X(SetLayer) into "decltype(&::SetLayer) SetLayer = nullptr;". The leading :: is needed
// because the field has the same name as the global function and would otherwise hide it. Taking
// the type from the declaration means a changed signature reaches the field by itself. The address
// is not evaluated, so this line does not make the program link against the function.
#define KARTOVI_FIELD(name) decltype(&::name) name = nullptr;
    // Null until Bind runs. After a failed Bind some pointers may be set and others not, so a
    // non-null pointer does not prove that the library was initialised.
    KARTOVI_MAPVIEW_FUNCTIONS(KARTOVI_FIELD)
    // 1 when the library, a name, its initialisation or the map window failed.
    int Failed = 0;
    // The pointers above lead into the code of this library, so they are usable just as long as it
    // stays loaded. Keep the binding alive while a control can still call through it.
    vx::win::Library Library;

    // Loads the library from `folder` and binds every name; false with the failure's box text.
    bool Bind(const QString& folder, QString* boxText);
};

// The routing module, shared by the controls of the process; a missing function is null.
struct RoutingBinding {
    // Uses the same KARTOVI_FIELD macro as MapViewBinding, which is why the macro is undefined
    // here and not after the first struct. There is no Failed flag: if the library does not load,
    // all the pointers simply stay null. A replacement for KartoviSetRoutingFunctions can start
    // from a default object and fill in just the functions it needs.
    KARTOVI_ROUTING_FUNCTIONS(KARTOVI_FIELD)
#undef KARTOVI_FIELD
    vx::win::Library Library;
};

// The module beside the control, loaded at the first call; functions it lacks stay null.
RoutingBinding& Routing();
// Replaces the routing module's functions (tests); null goes back to the module beside the
// control.
extern "C" __attribute__((visibility("default"))) void
KartoviSetRoutingFunctions(const RoutingBinding* functions);

// The names in binding order.
extern const char* const MapViewFunctionNames[44];

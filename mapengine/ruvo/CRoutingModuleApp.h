#pragma once
// The routing module's application object: everything the module keeps between calls (engines,
// the routing state of every atlas, the car types, the user's routing settings and the flags that
// tell the computation whether it runs for a user or for the exported functions), its settings
// in the current user's store and its unit and wording helpers.

#include "mapengine/lxapp/CLXWinApp.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/cartypes.h"
#include "platform/win/HelpWindow.h"
#include "platform/win/Library.h"
#include "platform/win/Window.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CDbfEngine;
class CRoadsArray;
class CRoutePropertySheet;
struct RecountCoordData;

struct TRoutingSettings {
    QString m_CurrentCar;
    std::int32_t m_Optimization = 0;
    std::int32_t m_UnitsFormat = 0;
    std::int32_t m_TimeFormat = 1;
    std::int32_t m_RouteStartTime = 420;
    std::int32_t m_UseRouteStartTime = 1;
    std::int32_t m_RouteEndTime = 1080;
    std::int32_t m_UseRouteEndTime = 1;
    std::int32_t m_RoutePauseAfter = 120;
    std::int32_t m_UseRoutePauseAfter = 0;
    std::int32_t m_RoutePauseFor = 15;
    std::int32_t m_UseRoutePauseFor = 0;
    std::int32_t m_UseRoadPreferences = 0;
    std::int32_t m_SlowDownInCityTo = 50;
    std::int32_t m_HilightNewRoute = 1;
    float m_MoneyPerHour = 0;
    float m_MoneyPerKm = 0;
    std::int32_t m_UseFuelCost = 1;
    std::int32_t m_UseCostPerMile = 0;
    std::int32_t m_UseCostPerHour = 0;
    std::int32_t m_OnlyWhenDriving = 1;
    std::int32_t m_IgnoreRestrictions = 0;
    double m_FuelPrices[6] = {};

    // "SlowDownInCityTo" within 10 to 100.
    std::uint32_t TownPercent() const;
};

// The coordinate library, loaded from the module's folder on first use.
class CCoordinateConverter {
public:
    // The entry, or null when the library or the entry cannot be found.
    int (*Entry())(RecountCoordData*);

private:
    vx::win::Library m_Library;
    int (*m_pRecountCoord)(RecountCoordData*) = nullptr;
    bool m_Tried = false;
};

// The description page's progress bar without a window: a range given as 16-bit values, a
// position that steps by one and starts over past the end, and an observer of every change.
class CRouteProgress {
public:
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void StepIt();
    int Lower() const { return m_Lower; }
    int Upper() const { return m_Upper; }
    int Pos() const { return m_Pos; }
    std::function<void(int position, int lower, int upper)> m_Observer;

private:
    void Notify();
    int m_Lower = 0;
    int m_Upper = 100;
    int m_Pos = 0;
};

// One entry of the description page's list of found routes.
struct TFoundRouteListEntry {
    QString m_Name;
    std::int32_t m_ID = -1;
};

class CRoutingModuleApp : public CLXWinApp {
public:
    CRoutingModuleApp();
    ~CRoutingModuleApp() override;

    // Reads the settings at the start of a session; 0 when the base start-up fails.
    int InitInstance() override;
    // Ends the session: frees the states, writes the settings, car types and road-class settings.
    void ExitInstance();
    // Starts a session when none runs (before every export).
    void EnsureStarted();
    bool IsStarted() const { return m_Started; }

    CRoutesEngine* Engine() const;
    // Marks every atlas state for a new search.
    void SetInputChanged();
    // The preferences and maximum distances of the user go into the engine's road classes once
    // per session (again: read anew, as the options page does whenever it is made).
    void LoadRoadClassSettings(CRoutesEngine* engine, bool again = false);

    // The user's preferences and maximum distances of the road classes, read from and written
    // to the "Preferences" and "Distances" keys (a class without a stored distance keeps its own).
    void ReadRoadClassSettings(CRoadsArray* roads);
    void WriteRoadClassSettings(const CRoadsArray* roads);

    // The route property sheet on page 0, its window made on first use (not shown); a new one
    // once the window was destroyed.
    CRoutePropertySheet* PropertySheet();
    // Help of the module's windows by context: the hook when one is set, else the application's
    // help window at the context's page (RoutingHelpPage).
    void ShowHelp(int context) const;
    std::function<void(int context)> m_HelpHook;

    // Message boxes of the module, owned by its map window; the flags as given.
    int MessageBox(int textID, int captionID, unsigned flags) const;

    // Unit and wording helpers.
    static int PluralForm(std::int32_t n);
    static QString DayWord(std::int32_t n);
    static QString OrdinalSuffix(std::int32_t n);
    QString LongDistanceUnit() const;
    QString ShortDistanceUnit() const;
    // Direction 1 stored to shown, 0 shown to stored.
    double KilometresAndMiles(double value, int direction) const;
    std::int32_t MetresAndYards(std::int32_t value, int direction) const;
    double Consumption(double value, int direction) const;

    std::unique_ptr<CRoutesManager> m_pRoutesManager;
    std::uint16_t m_EngineID = 0;
    CCoordinateConverter m_CoordConverter;
    RoutingAtlasState* m_pCurrentAtlasState = nullptr;
    std::map<QString, std::unique_ptr<RoutingAtlasState>> m_AtlasStates; // case-sensitive names
    std::int32_t m_DescriptionSettingsChanged = 0;
    std::int32_t m_Interactive = 1;
    std::int32_t m_DrawRouteInput = 1;
    std::int32_t m_ShowMessages = 1;
    QString m_CurrentAtlas;
    std::int32_t m_LocaleID = 0;
    float m_MapUnitScale = 0;
    // The map window of the last call: owner of the boxes, target of the map messages.
    vx::win::HWND m_MapWindow = nullptr;
    std::vector<TFoundRouteListEntry> m_FoundRouteList; // sorted by name
    CRouteProgress m_Progress;
    // Told the number of each leg before its search (for tools and tests).
    std::function<void(std::size_t leg)> m_LegObserver;
    std::vector<TCarType> m_CarTypes;
    // The speed categories the car types were loaded with.
    const CSpeedCategoriesArray* m_pCarCategories = nullptr;
    TRoutingSettings m_Settings;
    // What "HilightNewRoute" is to be stored as: the user's value, not the exports' 0.
    std::int32_t m_StoredHilightNewRoute = 1;
    // The description page's rows.
    CDescriptionTree m_DescriptionTree;
    // The dBASE module that reads the settlements table of the descriptions; none unless a host
    // gives one.
    CDbfEngine* m_pDbfEngine = nullptr;
    QPointer<CRoutePropertySheet> m_pSheet;

    // Route drawing: the handle (QImage*) of the map icon with that resource number (2017, 2019,
    // 2021, 2023, 1139), the icons loaded once from the module's resources; null for another.
    void* IconHandle(std::int32_t resource);

private:
    std::map<std::int32_t, std::unique_ptr<QImage>> m_Icons;
    bool m_IconsLoaded = false;

    void ReadSettings();
    void WriteSettings();
    void SaveRoadClassSettings();

    bool m_Started = false;
    bool m_CarTypesLoaded = false;
    std::vector<std::uint16_t> m_RoadSettingsEngines; // in load order
};

// The one application object of the module.
CRoutingModuleApp& RoutingApp();

// The help pages of the module's help contexts (101-104 the sheet's pages, 102 also the print
// setup, 2031 the road classes); the route page for any other context.
const vx::win::HelpTopicTable& RoutingHelpTopics();
QString RoutingHelpPage(int context);

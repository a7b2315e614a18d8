/*
 * Keeps the routing module's one application object and the state shared through it: settings,
 * route engines, atlas states and car types. EnsureStarted loads the stored settings over the
 * defaults; ExitInstance saves in a fixed order and returns the object to its unstarted state, so
 * that it can start again. Road class settings are read per engine and saved only for engines on
 * that list. The rest is progress arithmetic, word forms, unit conversion and help topics.
 */
#include "mapengine/ruvo/CRoutingModuleApp.h"

#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "platform/text/Cp1250.h"
#include "platform/win/HelpWindow.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const RootKey = "Lomaxa\\Routing\\2.0";
const QString CarTypesKey = QStringLiteral("CarTypes");
const QString SettingsKey = QStringLiteral("Settings");
const QString PreferencesKey = QStringLiteral("Preferences");
const QString DistancesKey = QStringLiteral("Distances");
const QString CurrentCarValue = QStringLiteral("CurrentCar");

struct SettingField {
    const char* name;
    void* data;
    std::uint32_t size;
};

// The stored settings of the "Settings" key in their order, 4 bytes each but the fuel prices.
std::vector<SettingField> SettingFields(TRoutingSettings& s)
{
    // Reading and writing share this table, so a new setting needs one row here. The size must
    // match the member's, for it is the number of bytes copied and also picks the stored type.
    return {
        {"Optimization", &s.m_Optimization, 4},
        {"UnitsFormat", &s.m_UnitsFormat, 4},
        {"TimeFormat", &s.m_TimeFormat, 4},
        {"SlowDownInCityTo", &s.m_SlowDownInCityTo, 4},
        {"HilightNewRoute", &s.m_HilightNewRoute, 4},
        {"RouteStartTime", &s.m_RouteStartTime, 4},
        {"UseRouteStartTime", &s.m_UseRouteStartTime, 4},
        {"RouteEndTime", &s.m_RouteEndTime, 4},
        {"UseRouteEndTime", &s.m_UseRouteEndTime, 4},
        {"RoutePauseAfter", &s.m_RoutePauseAfter, 4},
        {"UseRoutePauseAfter", &s.m_UseRoutePauseAfter, 4},
        {"RoutePauseFor", &s.m_RoutePauseFor, 4},
        {"UseRoutePauseFor", &s.m_UseRoutePauseFor, 4},
        {"MoneyPerHour", &s.m_MoneyPerHour, 4},
        {"MoneyPerKm", &s.m_MoneyPerKm, 4},
        {"UseCostPerHour", &s.m_UseCostPerHour, 4},
        {"UseCostPerMile", &s.m_UseCostPerMile, 4},
        {"UseFuelCost", &s.m_UseFuelCost, 4},
        {"OnlyWhenDriving", &s.m_OnlyWhenDriving, 4},
        {"IgnoreRestrictions", &s.m_IgnoreRestrictions, 4},
        {"FuelPrices", s.m_FuelPrices, sizeof s.m_FuelPrices},
        {"UseRoadPreferences", &s.m_UseRoadPreferences, 4},
    };
}

} // namespace

std::uint32_t TRoutingSettings::TownPercent() const
{
    // The limits apply on use only and the stored number stays: 5 counts as 10, and 150 as 100.
    return std::uint32_t(std::clamp<std::int32_t>(m_SlowDownInCityTo, 10, 100));
}

// Looks the function up at first use and caches it. If the library cannot be loaded the result is
// null and the pointer stays unset, so the next call tries again.
int (*CCoordinateConverter::Entry())(RecountCoordData*)
{
    if (!m_pRecountCoord) {
        // The coordinate library lies beside this module.
        if (m_Library.isLoaded() || m_Library.load(QStringLiteral("liblxcoord.so"),
                                                   reinterpret_cast<const void*>(&RoutingConvertPoint)))
            m_Library.bind("RecountCoord", m_pRecountCoord);
    }
    return m_pRecountCoord;
}

void CRouteProgress::SetRange(int lower, int upper)
{
    m_Lower = std::uint16_t(lower);
    m_Upper = std::uint16_t(upper);
    // std::clamp needs a lower bound that is not above the upper one. With limits 10 and 5 the max
    // makes both bounds 10, so the position becomes 10.
    m_Pos = std::clamp(m_Pos, m_Lower, std::max(m_Lower, m_Upper));
    Notify();
}

void CRouteProgress::SetPos(int position)
{
    m_Pos = std::clamp(position, m_Lower, std::max(m_Lower, m_Upper));
    Notify();
}

void CRouteProgress::StepIt()
{
    m_Pos += 1;
    // Past the end the position wraps by the excess: with a range of 0 to 100, a step from 100
    // gives 101 and then 0 + 1 = 1.
    if (m_Pos > m_Upper)
        m_Pos = m_Lower + (m_Pos - m_Upper);
    Notify();
}

void CRouteProgress::Notify()
{
    if (m_Observer)
        m_Observer(m_Pos, m_Lower, m_Upper);
}

CRoutingModuleApp::CRoutingModuleApp() = default;

CRoutingModuleApp::~CRoutingModuleApp()
{
    // At process end without RoutingExitInstance the engines are left to the system: the route
    // network library's own static objects may be gone already.
    (void)m_pRoutesManager.release();
}

int CRoutingModuleApp::InitInstance()
{
    if (!CLXWinApp::InitInstance(CLXString(RootKey)))
        return 0;
    // Defaults come first, as a value missing from the store leaves its field untouched.
    m_Settings = TRoutingSettings();
    QString car;
    if (m_CurrentUser.SetCurrentPath(CarTypesKey, CRegistry::Base) &&
        m_CurrentUser.GetStringValue(CurrentCarValue, car)) {
        // At most 255 bytes, as the stored record holds them.
        const QByteArray bytes = vx::text::toCp1250(car).left(255);
        m_Settings.m_CurrentCar = vx::text::fromCp1250(bytes);
    }
    ReadSettings();
    // Remembers the value as loaded, because WriteSettings stores this copy: a change to
    // m_HilightNewRoute during the run does not reach the store by itself.
    m_StoredHilightNewRoute = m_Settings.m_HilightNewRoute;
    m_pRoutesManager = std::make_unique<CRoutesManager>();
    m_EngineID = 0;
    m_Interactive = 1;
    m_DrawRouteInput = 1;
    m_ShowMessages = 1;
    m_DescriptionSettingsChanged = 0;
    return 1;
}

void CRoutingModuleApp::EnsureStarted()
{
    // A failed start leaves m_Started false, so the next call tries again.
    if (!m_Started)
        m_Started = InitInstance() != 0;
}

void CRoutingModuleApp::ReadSettings()
{
    if (!m_CurrentUser.SetCurrentPath(SettingsKey, CRegistry::Base))
        return;
    for (const SettingField& f : SettingFields(m_Settings)) {
        // Read into a separate buffer, so that a value of the wrong length cannot leave the field
        // half overwritten.
        QByteArray buffer(int(f.size), '\0');
        std::uint32_t size = f.size;
        // A value of another size is not the setting: the default stays.
        if (m_CurrentUser.GetValue(QString::fromLatin1(f.name), buffer.data(), &size) && size == f.size)
            std::memcpy(f.data, buffer.constData(), f.size);
    }
}

void CRoutingModuleApp::WriteSettings()
{
    if (m_CurrentUser.SetCurrentPath(CarTypesKey, CRegistry::Base)) {
        const QByteArray car = vx::text::toCp1250(m_Settings.m_CurrentCar);
        m_CurrentUser.SetValue(CurrentCarValue, REG_SZ, car.constData(), std::uint32_t(car.size()));
    }
    if (!m_CurrentUser.SetCurrentPath(SettingsKey, CRegistry::Base))
        return;
    // Works on a copy, so that putting the remembered value back does not alter the live settings.
    TRoutingSettings stored = m_Settings;
    stored.m_HilightNewRoute = m_StoredHilightNewRoute;
    for (const SettingField& f : SettingFields(stored))
        m_CurrentUser.SetValue(QString::fromLatin1(f.name), f.size == 4 ? REG_DWORD : REG_BINARY, f.data,
                               f.size);
}

CRoutesEngine* CRoutingModuleApp::Engine() const
{
    // Engine id 0 means that none is chosen, as after InitInstance and ExitInstance.
    return m_pRoutesManager && m_EngineID ? m_pRoutesManager->GetRoutingEngine(m_EngineID) : nullptr;
}

void CRoutingModuleApp::SetInputChanged()
{
    for (auto& [name, state] : m_AtlasStates)
        state->m_InputChanged = 1;
}

// Reads the settings once per engine and notes its id in the list that SaveRoadClassSettings works
// from. With again set they are read anew over the values in memory, without a second entry for
// the id.
void CRoutingModuleApp::LoadRoadClassSettings(CRoutesEngine* engine, bool again)
{
    if (!engine)
        return;
    const bool loaded =
        std::count(m_RoadSettingsEngines.begin(), m_RoadSettingsEngines.end(), engine->GetEngineID()) > 0;
    if (loaded && !again)
        return;
    if (!loaded)
        m_RoadSettingsEngines.push_back(engine->GetEngineID());
    ReadRoadClassSettings(engine->GetRoadsArray());
}

void CRoutingModuleApp::ReadRoadClassSettings(CRoadsArray* roads)
{
    for (std::uint32_t i = 0; roads && i < roads->GetSize(); ++i) {
        TRoadsArrayItem& road = roads->ElementAt(i);
        std::int32_t preference = 0;
        // Without a stored preference the road class gets 0, whereas a missing distance below
        // leaves m_MaxDistance as it was. The path is set before each read, because both values
        // are stored under the road's name in different keys.
        road.m_Preference = m_CurrentUser.SetCurrentPath(PreferencesKey, CRegistry::Base) &&
                                    m_CurrentUser.GetValue(road.m_Name, &preference, std::uint32_t(4))
                                ? preference
                                : 0;
        std::uint32_t distance = 0;
        std::uint32_t size = 4;
        if (m_CurrentUser.SetCurrentPath(DistancesKey, CRegistry::Base) &&
            m_CurrentUser.GetValue(road.m_Name, &distance, &size) && size == 4)
            road.m_MaxDistance = distance;
    }
}

// A null array is accepted and writes nothing; SaveRoadClassSettings relies on this when it finds
// no engine for an id.
void CRoutingModuleApp::WriteRoadClassSettings(const CRoadsArray* roads)
{
    for (std::uint32_t i = 0; roads && i < roads->GetSize(); ++i) {
        const TRoadsArrayItem& road = roads->GetAt(i);
        if (m_CurrentUser.SetCurrentPath(PreferencesKey, CRegistry::Base))
            m_CurrentUser.SetValue(road.m_Name, REG_DWORD, &road.m_Preference, 4);
        if (m_CurrentUser.SetCurrentPath(DistancesKey, CRegistry::Base))
            m_CurrentUser.SetValue(road.m_Name, REG_DWORD, &road.m_MaxDistance, 4);
    }
}

void CRoutingModuleApp::SaveRoadClassSettings()
{
    for (std::uint16_t id : m_RoadSettingsEngines) {
        CRoutesEngine* engine = m_pRoutesManager ? m_pRoutesManager->GetRoutingEngine(id) : nullptr;
        WriteRoadClassSettings(engine ? engine->GetRoadsArray() : nullptr);
    }
}

void CRoutingModuleApp::ExitInstance()
{
    if (!m_Started)
        return;
    // The sheet's pages store what they keep as its window goes.
    if (m_pSheet) {
        m_pSheet->DestroyWindow();
        // DestroyWindow only schedules the deletion; deleting here makes the sheet go before the
        // data below is cleared.
        delete m_pSheet.data();
    }
    m_MapWindow = nullptr;
    // What the route sheet's pages keep goes back to the store when they go, once a computation
    // has made them.
    if (!m_RoadSettingsEngines.empty()) {
        // Must run while the car types and engines still exist: the road settings are taken from
        // the engines' own arrays, and the manager is reset below.
        SaveCarTypes(m_CurrentUser, m_pCarCategories, m_CarTypes);
        SaveRoadClassSettings();
    }
    m_DescriptionTree.DeleteAllItems();
    m_pCurrentAtlasState = nullptr;
    m_AtlasStates.clear();
    m_FoundRouteList.clear();
    WriteSettings();
    m_CarTypes.clear();
    m_pCarCategories = nullptr;
    // Emptied so that after a new start the engines' settings are read again.
    m_RoadSettingsEngines.clear();
    m_pRoutesManager.reset();
    m_EngineID = 0;
    m_CurrentAtlas.clear();
    m_Started = false;
}

void CRoutingModuleApp::ShowHelp(int context) const
{
    if (m_HelpHook)
        m_HelpHook(context);
    else
        vx::win::showHelp(RoutingHelpPage(context));
}

const vx::win::HelpTopicTable& RoutingHelpTopics()
{
    static const vx::win::HelpTopicTable topics = {
        {101, QStringLiteral("vypocet-tras.html#plan-trasy")},
        {102, QStringLiteral("vypocet-tras.html#nalezene-trasy")},
        {103, QStringLiteral("vypocet-tras.html#definice-automobilu")},
        {104, QStringLiteral("vypocet-tras.html#nastaveni")},
        {2031, QStringLiteral("vypocet-tras.html#pro-odborniky")},
    };
    return topics;
}

QString RoutingHelpPage(int context)
{
    return vx::win::helpTopicPage(RoutingHelpTopics(), context, QStringLiteral("vypocet-tras.html"));
}

int CRoutingModuleApp::MessageBox(int textID, int captionID, unsigned flags) const
{
    return vx::win::messageBox(vx::win::windowWidget(m_MapWindow), RoutingString(textID),
                               RoutingString(captionID), flags);
}

// Picks the word form, 0 to 2, for a number. 11 to 14 are tested first on the last two digits,
// since the last digit alone would give some of them another form: 112 leaves 12 and gets 2, while
// 21 gets 0 and 23 gets 1. Zero and negative numbers get 2.
int CRoutingModuleApp::PluralForm(std::int32_t n)
{
    const std::int32_t hundreds = n % 100;
    if (hundreds >= 11 && hundreds <= 14)
        return 2;
    const std::int32_t tens = n % 10;
    if (tens == 1)
        return 0;
    if (tens >= 2 && tens <= 4)
        return 1;
    return 2;
}

QString CRoutingModuleApp::DayWord(std::int32_t n)
{
    // The order must match PluralForm's results, which index this array.
    static const int ids[] = {IDS_DAY_1, IDS_DAY_2, IDS_DAY_5};
    return RoutingString(ids[PluralForm(n)]);
}

QString CRoutingModuleApp::OrdinalSuffix(std::int32_t n)
{
    switch (n % 10) {
    case 1:
        return RoutingString(IDS_ORDINAL_1);
    case 2:
        return RoutingString(IDS_ORDINAL_2);
    case 3:
        return RoutingString(IDS_ORDINAL_3);
    default:
        return RoutingString(IDS_ORDINAL_OTHER);
    }
}

QString CRoutingModuleApp::LongDistanceUnit() const
{
    return RoutingString(m_Settings.m_UnitsFormat == 1 ? IDS_MILES : IDS_KILOMETRES);
}

QString CRoutingModuleApp::ShortDistanceUnit() const
{
    return RoutingString(m_Settings.m_UnitsFormat == 1 ? IDS_YARDS : IDS_METRES);
}

double CRoutingModuleApp::KilometresAndMiles(double value, int direction) const
{
    if (m_Settings.m_UnitsFormat != 1)
        return value;
    // Direction 1 turns kilometres into miles, other values turn miles into kilometres. The first
    // factor is 1 / 1.609, so the two undo each other: 100 km gives about 62.15 miles.
    return direction == 1 ? value * 0.6215040397762586 : value * 1.609;
}

std::int32_t CRoutingModuleApp::MetresAndYards(std::int32_t value, int direction) const
{
    if (m_Settings.m_UnitsFormat != 1)
        return value;
    // The cast drops the fraction: 100 metres give 109 yards, and 109 yards give 99 metres, so
    // going there and back can lose one.
    return std::int32_t(direction == 1 ? value * 1.0936132983377078 : value * 0.9144);
}

double CRoutingModuleApp::Consumption(double value, int direction) const
{
    if (value <= 0 || m_Settings.m_UnitsFormat != 1)
        return value;
    // Direction 1 turns litres per 100 km into miles per gallon of 4.546 litres. For 8 litres, 100
    // / 8 is 12.5 km per litre, times 0.6215 about 7.77 miles, times 4.546 about 35.3. The other
    // direction undoes this, its first factor being 1 / 4.546. Zero never gets here, as it would
    // be divided by.
    if (direction == 1)
        return 1.0 / value * 100.0 * 0.6215040397762586 * 4.546;
    return 1.0 / (value * 0.21997360316761988 * 1.609) * 100.0;
}

CRoutingModuleApp& RoutingApp()
{
    // Constructed at the first call but not started: EnsureStarted must run before the settings or
    // engines are used.
    static CRoutingModuleApp app;
    return app;
}

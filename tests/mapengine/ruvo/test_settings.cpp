// The routing module's stored settings, its unit and wording helpers, and car types.

#include "RuvoTestSupport.h"

#include "mapengine/lxapp/CRegistry.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/cartypes.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "vexmain/shell/routingdefaults.h"

#include <QFile>

#include <cstring>

using namespace ruvotest;
namespace reg = vx::registry;

namespace {

// Leaves out the root, which the registry calls take as a separate argument; CRegistry wants it in
// the path, so the CarTypes fixture puts it in front.
const QString Module = QStringLiteral("Software\\Lomaxa\\Routing\\2.0");

// The store's text of a key of the current user, without its header line.
QString keyText(const QString& key)
{
    QString text = reg::exportText(reg::Root::CurrentUser, Module + "\\" + key);
    // The cut is made at the first '[', where the key's own line begins, so the texts of two keys
    // can be joined and compared with one file.
    return text.mid(text.indexOf(u'['));
}

class Settings : public RuvoTest {};

} // namespace

TEST_F(Settings, AFreshProfileGetsEveryDefaultWrittenWithItsType)
{
    EXPECT_EQ(RoutingGetRouteLength("CZ", 1), 0u); // starts the session
    const TRoutingSettings& s = RoutingApp().m_Settings;
    EXPECT_EQ(s.m_SlowDownInCityTo, 50);
    // Minutes after midnight: 420 / 60 is 7:00.
    EXPECT_EQ(s.m_RouteStartTime, 420);
    EXPECT_TRUE(s.m_CurrentCar.isEmpty());
    RoutingExitInstance();
    const QByteArray golden = vx::test::readFileBytes(vx::test::testDataPath("ruvo/fresh-settings.reg"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(keyText("Settings") + keyText("CarTypes"), QString::fromUtf8(golden));
}

TEST_F(Settings, StoredValuesAreReadAndTheUsersHighlightIsKept)
{
    writeSetting("SlowDownInCityTo", 70);
    // The float is stored as the bits of a DWORD: exponent 0x84 gives 2^5 and the mantissa 1.5625,
    // and 1.5625 x 32 is 50.
    writeSetting("MoneyPerHour", 0x42480000); // 50.0f
    writeSetting("HilightNewRoute", 1);
    // 48 bytes are six doubles of 8 bytes each, so offset 16 is the third of them and comes back
    // as m_FuelPrices[2].
    QByteArray prices(48, '\0');
    const double diesel = 35.9;
    std::memcpy(prices.data() + 16, &diesel, 8);
    reg::writeBinary(reg::Root::CurrentUser, Module + "\\Settings", "FuelPrices", prices);
    // A value of another size is not the setting.
    reg::writeBinary(reg::Root::CurrentUser, Module + "\\Settings", "TimeFormat", QByteArray(2, '\0'));
    setCurrentCar(QString(300, u'x'));

    registerAtlas("CZ", examplesDir() + "/two_edges.mrf");
    RoutingAddWaypoint(m_Map.handle(), "CZ", 0, 10, 5, nullptr);
    RoutingAddWaypoint(m_Map.handle(), "CZ", 2, 100, 40, nullptr);
    ASSERT_EQ(RoutingComputeRoute(m_Map.handle(), "CZ"), 1);
    const TRoutingSettings& s = RoutingApp().m_Settings;
    EXPECT_EQ(s.m_SlowDownInCityTo, 70);
    EXPECT_EQ(s.m_MoneyPerHour, 50.0f);
    EXPECT_EQ(s.m_FuelPrices[2], 35.9);
    EXPECT_EQ(s.m_TimeFormat, 1);
    EXPECT_EQ(s.m_CurrentCar, QString(255, u'x'));
    EXPECT_EQ(s.m_HilightNewRoute, 0); // the exports draw no new route
    RoutingExitInstance();
    // The session ran with 0 in memory, yet the user's 1 must survive the exit; writing the member
    // back as it stands would lose it.
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Settings", "HilightNewRoute")->number, 1u);
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Settings", "TimeFormat")->type,
              reg::ValueType::DWord);
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\CarTypes", "CurrentCar")->text,
              QString(255, u'x'));

    writeSetting("HilightNewRoute", 0);
    RoutingGetRouteLength("CZ", 1);
    RoutingExitInstance();
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Settings", "HilightNewRoute")->number, 0u);
}

TEST(RoutingHelpers, PluralOrdinalAndUnits)
{
    // Form 0 is for numbers ending in 1, form 1 for those ending in 2 to 4, form 2 for the rest.
    // The teens also take form 2: 21 gives 0, but 111 gives 2.
    const std::pair<int, int> plural[] = {{1, 0},  {2, 1},  {5, 2},   {11, 2}, {12, 2},  {14, 2},
                                          {21, 0}, {22, 1}, {104, 1}, {0, 2},  {111, 2}, {-1, 2}};
    for (const auto& [n, form] : plural)
        EXPECT_EQ(CRoutingModuleApp::PluralForm(n), form) << n;
    EXPECT_EQ(CRoutingModuleApp::DayWord(1), "den");
    EXPECT_EQ(CRoutingModuleApp::DayWord(3), "dni");
    EXPECT_EQ(CRoutingModuleApp::DayWord(12), "dnů");
    EXPECT_EQ(CRoutingModuleApp::OrdinalSuffix(2), ".");

    CRoutingModuleApp& app = RoutingApp();
    // There is no fixture here to reset the app, so the unit format is put back by hand. The
    // checks between are EXPECTs, so even a failure reaches the restore.
    const std::int32_t saved = app.m_Settings.m_UnitsFormat;
    app.m_Settings.m_UnitsFormat = 1;
    EXPECT_EQ(app.LongDistanceUnit(), "mls");
    EXPECT_EQ(app.ShortDistanceUnit(), "yds");
    // The second argument gives the direction: 1 turns kilometres into miles, 10 / 1.609 = 6.215,
    // and 0 turns miles into kilometres, 10 x 1.609 = 16.09.
    EXPECT_DOUBLE_EQ(app.KilometresAndMiles(10, 1), 6.215040397762586);
    EXPECT_DOUBLE_EQ(app.KilometresAndMiles(10, 0), 16.09);
    EXPECT_EQ(app.MetresAndYards(100, 1), 109);
    EXPECT_EQ(app.MetresAndYards(100, 0), 91);
    EXPECT_NEAR(app.Consumption(10, 1), 28.2536, 1e-4); // l/100 km to miles per gallon
    // The conversion is a reciprocal, about 282.536 / x, so it undoes itself: 282.536 / 10 =
    // 28.2536 and 282.536 / 28.2536 = 10. Zero has no reciprocal and must come back as 0.
    EXPECT_NEAR(app.Consumption(app.Consumption(10, 1), 0), 10, 1e-3);
    EXPECT_EQ(app.Consumption(0, 1), 0);
    app.m_Settings.m_UnitsFormat = 0;
    EXPECT_EQ(app.LongDistanceUnit(), "km");
    EXPECT_EQ(app.MetresAndYards(100, 1), 100);
    EXPECT_EQ(app.Consumption(10, 1), 10);
    app.m_Settings.m_UnitsFormat = saved;

    // The cars page's conversions.
    EXPECT_EQ(SpeedEntered(50, 1), 80u);
    // Shown speeds are rounded, 80 / 1.609 = 49.7 to 50, while entered ones lose their fraction:
    // 50 x 1.609 = 80.45 gives 80, and 12.7 gives 12.
    EXPECT_EQ(SpeedShown(80, 1), 50);
    EXPECT_EQ(SpeedEntered(12.7, 0), 12u);
    // Consumption is stored in thousandths of a litre per 100 km, so 15000 is shown as 15.00.
    EXPECT_EQ(ConsumptionShown(15000, 0), "15.00");
    EXPECT_EQ(ConsumptionShown(10000, 1), "28");
    EXPECT_EQ(ConsumptionShown(0, 1), "0");
    EXPECT_EQ(ConsumptionEntered(15.5, 0), 15500);
    EXPECT_EQ(ConsumptionEntered(28.2536, 1), 10000);
}

namespace {

// Works on the store and the engine directly, without a routing session. The two categories of
// two_edges.mrf are Rychlá and Střední, and the positions in m_Speeds follow that order.
class CarTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Store.SetBasePath("HKEY_CURRENT_USER\\" + Module);
        ASSERT_EQ(m_Engine.InitializeEngine(examplesDir() + "/two_edges.mrf", 0), 1);
    }
    const CSpeedCategoriesArray* categories() const { return m_Engine.GetSpeedCategoriesArray(); }
    QStringList subKeys() const { return reg::subKeyNames(reg::Root::CurrentUser, Module + "\\CarTypes"); }
    vx::test::ScopedSettingsFolder m_Folder;
    CRegistry m_Store;
    CRoutesEngine m_Engine{1};
};

} // namespace

TEST_F(CarTypes, RecordsLoadWithOneSpeedPerCategory)
{
    // Dálnice is no category of this network and is left out on loading, while Střední has no
    // stored value and loads as 0: hence {90, 0}.
    writeCar("1", "Auto1", {{"Rychlá", 90}, {"Dálnice", 130}});
    // Bytes after the name's terminator mean nothing.
    QByteArray junk =
        reg::readValue(reg::Root::CurrentUser, Module + "\\CarTypes\\1", "CarDefinition")->binary;
    // Auto1 takes bytes 0 to 4 and its terminator byte 5; the junk fills the rest of the 256-byte
    // name and leaves the 16 bytes after it alone.
    for (int i = 6; i < 256; ++i)
        junk[i] = char(0xA5);
    reg::writeBinary(reg::Root::CurrentUser, Module + "\\CarTypes\\1", "CarDefinition", junk);
    // A name without a terminator is cut at 255 bytes.
    QByteArray full(272, 'N');
    std::memset(full.data() + 256, 0, 16);
    reg::writeBinary(reg::Root::CurrentUser, Module + "\\CarTypes\\2", "CarDefinition", full);
    // A record one byte short of 272 is not a car, and neither is the next key, which has a speed
    // but no record; so two of the four keys load.
    reg::writeBinary(reg::Root::CurrentUser, Module + "\\CarTypes\\3", "CarDefinition", QByteArray(271, 'S'));
    reg::writeDWord(reg::Root::CurrentUser, Module + "\\CarTypes\\4", "Rychlá", 50);

    std::vector<TCarType> list;
    LoadCarTypes(m_Store, categories(), &list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name(), "Auto1");
    EXPECT_EQ(list[0].m_FuelKind, 2);
    EXPECT_EQ(list[0].m_Speeds, (std::vector<std::uint32_t>{90, 0}));
    EXPECT_EQ(list[1].Name(), QString(255, u'N'));
    EXPECT_EQ(list[1].m_Speeds.size(), 2u);
    // The whole name must match, but not its case. The result points into the list, so it holds
    // only until the list is changed.
    EXPECT_EQ(FindCarType(list, "AUTO1"), &list[0]);
    EXPECT_EQ(FindCarType(list, "Auto"), nullptr);

    // Written back zero-filled after the name, whatever the field held.
    list[0].m_Name[10] = 'J';
    const QByteArray record = CarDefinitionRecord(list[0]);
    EXPECT_EQ(record.left(5), "Auto1");
    EXPECT_EQ(record.mid(5, 251), QByteArray(251, '\0'));
    EXPECT_EQ(CarDefinitionRecord(list[1])[255], '\0');
}

TEST_F(CarTypes, SavePrunesAndTakesTheLowestFreeSubKey)
{
    writeCar("1", "Auto1", {{"Rychlá", 90}, {"Dálnice", 130}});
    reg::writeDWord(reg::Root::CurrentUser, Module + "\\CarTypes\\2", "Rychlá", 50); // no record
    writeCar("3", "Gone", {});
    writeCar("5", "Keep", {{"Střední", 40}});
    std::vector<TCarType> list;
    LoadCarTypes(m_Store, categories(), &list);
    ASSERT_EQ(list.size(), 3u);
    list.erase(list.begin() + 1); // "Gone"
    TCarType added;
    added.SetName("Nové auto");
    added.m_Speeds = {70, 60};
    list.push_back(added);
    list[0].m_Speeds = {100, 55};
    SaveCarTypes(m_Store, categories(), list);

    // Key 3 goes with its car. Key 2 counts as free because it has no record, so the new car takes
    // it and not 3 or 6.
    EXPECT_EQ(subKeys(), (QStringList{"1", "2", "5"}));
    const QString two = Module + "\\CarTypes\\2";
    // Names are stored in a single-byte code page, é as 0xE9. Nine characters and the terminator
    // make ten bytes; the explicit length brings the literal's own zero into the comparison.
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, two, "CarDefinition")->binary.left(10),
              QByteArray("Nov\xe9 auto", 10));
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, two, "Střední")->number, 60u);
    const QString one = Module + "\\CarTypes\\1";
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, one, "Střední")->number, 55u);
    // Values of categories the network does not have stay.
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, one, "Dálnice")->number, 130u);

    std::vector<TCarType> again;
    LoadCarTypes(m_Store, categories(), &again);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].Name(), "Nové auto");
    EXPECT_EQ(again[2].m_Speeds, (std::vector<std::uint32_t>{0, 40}));
}

TEST_F(CarTypes, TheProgramsFirstCarHasASpeedForEachOfItsCategories)
{
    ApplyRoutingDefaults();
    QByteArray speeds;
    const char* names[] = {"Dálnice",         "Rychlostní silnice", "Hlavní silnice",
                           "Silnice 1.třídy", "Silnice 2.třídy",    "Ostatní",
                           "Polní cesta"};
    for (int i = 0; i < 7; ++i)
        speeds += QByteArray(i ? ", " : "") + R"({"code": )" + QByteArray::number(i) + R"(, "name": ")" +
                  names[i] + R"(", "defaultspeed": 30})";
    const QString mrf =
        buildNetwork("six", R"({"roads": [{"code": 0, "name": "Silnice"}], "speeds": [)" + speeds +
                                R"(], "areas": [{"code": 1, "name": "A", "mapiname": "CZ",
     "edges": [{"code": 1, "shape": [[0, 0], [100, 0]]}]}]})");
    CRoutesEngine six(2);
    ASSERT_EQ(six.InitializeEngine(mrf, 0), 1);
    std::vector<TCarType> list;
    LoadCarTypes(m_Store, six.GetSpeedCategoriesArray(), &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name(), "Auto1");
    EXPECT_EQ(list[0].m_TownConsumption, 15000);
    // The stored car has no speed for Polní cesta and gets 0 there, not the network's default of
    // 30.
    EXPECT_EQ(list[0].m_Speeds, (std::vector<std::uint32_t>{90, 90, 90, 70, 50, 50, 0}));
}

/*
 * Tests a registry class that keeps a base path and a current path and works on the key of the
 * current one, together with the application class that opens such paths and the helpers for texts
 * in binary records. CRegistry reports success as nonzero and failure as 0, the reverse of the
 * Windows registry functions. Many checks go through vx::registry directly, so they see what has
 * really been stored and not only what CRegistry reads back. Setting a path creates missing keys,
 * so each test gets a settings folder of its own.
 */
#include "mapengine/lxapp/CLXWinApp.h"
#include "mapengine/lxapp/CRegistry.h"

#include "platform/registry/Registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace reg = vx::registry;

namespace {

// Every test works on its own settings folder.
class RegistryTest : public ::testing::Test {
protected:
    // The environment variable redirects the store, so it has to be set before the test body
    // touches any key.
    void SetUp() override
    {
        previous = qgetenv("VEXLOR_REGISTRY_DIR");
        qputenv("VEXLOR_REGISTRY_DIR", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("VEXLOR_REGISTRY_DIR", previous); }
    // A new fixture object is made for each test, so the folder starts empty, and it is removed
    // with the object.
    QTemporaryDir dir;
    QByteArray previous;
};

// The same place written in two ways: CRegistry takes the root's name inside the path, while
// vx::registry takes the root as a separate argument.
const QString Base = QStringLiteral("HKEY_CURRENT_USER\\Software\\Lomaxa\\Routing\\2.0");
const QString BaseKey = QStringLiteral("Software\\Lomaxa\\Routing\\2.0");

TEST_F(RegistryTest, BasePathRules)
{
    CRegistry r;
    EXPECT_EQ(r.SetBasePath(CLXString()), 0);
    EXPECT_FALSE(r.IsKeyOpen());
    EXPECT_NE(r.SetBasePath("HKEY_CURRENT_USER"), 0);
    // A bare root name gets a trailing backslash.
    EXPECT_EQ(r.GetBasePath(), QStringLiteral("HKEY_CURRENT_USER\\"));
    EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("HKEY_CURRENT_USER\\"));
    EXPECT_TRUE(r.IsKeyOpen()) << "the root itself";

    // A second call changes the base path only.
    EXPECT_NE(r.SetBasePath(Base), 0);
    EXPECT_EQ(r.GetBasePath(), Base);
    EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("HKEY_CURRENT_USER\\"));

    // Only the two full root names open, in upper or lower case. Short forms, other roots and an
    // empty component after the root are refused.
    const struct {
        const char* path;
        bool opens;
    } roots[] = {
        {"hkey_local_machine\\Software\\X", true},
        {"Hkey_Current_User\\Software\\X", true},
        {"HKLM\\Software\\X", false},
        {"HKCU", false},
        {"HKEY_CLASSES_ROOT\\X", false},
        {"HKEY_USERS\\X", false},
        {"HKEY_CURRENT_USER\\\\X", false},
    };
    for (const auto& c : roots) {
        CRegistry s;
        EXPECT_EQ(s.SetBasePath(c.path) != 0, c.opens) << c.path;
        EXPECT_EQ(s.IsKeyOpen(), c.opens) << c.path;
    }
    // Nothing but SetBasePath has named this key, so opening a path also creates it.
    EXPECT_TRUE(reg::keyExists(reg::Root::LocalMachine, QStringLiteral("Software\\X")));
    CRegistry hklm;
    EXPECT_EQ(hklm.SetBasePath("HKLM"), 0);
    // The base path is stored even though opening it has failed, so only IsKeyOpen or the returned
    // value tells whether the object can be used.
    EXPECT_EQ(hklm.GetBasePath(), QStringLiteral("HKLM\\"));
    std::uint32_t v = 1;
    EXPECT_EQ(hklm.SetValue("X", REG_DWORD, &v, 4), 0) << "no key open";
}

TEST_F(RegistryTest, RelativePathsAndPathGoUp)
{
    CRegistry r;
    ASSERT_NE(r.SetBasePath(Base), 0);
    // The second argument says what the text is relative to: Base starts at the base path, Current
    // goes on from the current one, Absolute expects a full path with its root, and BaseItself
    // ignores the text.
    ASSERT_NE(r.SetCurrentPath("CarTypes", CRegistry::Base), 0);
    ASSERT_NE(r.SetCurrentPath("3", CRegistry::Current), 0);
    EXPECT_EQ(r.GetCurrentPath(), Base + QStringLiteral("\\CarTypes\\3"));
    EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\CarTypes\\3")));
    ASSERT_NE(r.PathGoUp(), 0);
    EXPECT_EQ(r.GetCurrentPath(), Base + QStringLiteral("\\CarTypes"));
    ASSERT_NE(r.SetCurrentPath("ignored", CRegistry::BaseItself), 0);
    EXPECT_EQ(r.GetCurrentPath(), Base);
    ASSERT_NE(r.SetCurrentPath("HKEY_LOCAL_MACHINE\\Software\\Y", CRegistry::Absolute), 0);
    EXPECT_TRUE(reg::keyExists(reg::Root::LocalMachine, QStringLiteral("Software\\Y")));
    // Up to the root and beyond.
    EXPECT_NE(r.PathGoUp(), 0);
    EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("HKEY_LOCAL_MACHINE\\Software"));
    EXPECT_NE(r.PathGoUp(), 0);
    EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("HKEY_LOCAL_MACHINE"));
    // At the root there is nothing left to cut off, yet the call still succeeds and the path
    // stays. A loop that climbs until failure would never end.
    EXPECT_NE(r.PathGoUp(), 0);
    EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("HKEY_LOCAL_MACHINE"));
    CRegistry empty;
    EXPECT_EQ(empty.PathGoUp(), 0);
}

TEST_F(RegistryTest, TypedValues)
{
    CRegistry r;
    ASSERT_NE(r.SetBasePath(Base), 0);
    ASSERT_NE(r.SetCurrentPath("Settings", CRegistry::Base), 0);

    // A number holding the bits of a float.
    const float slowDown = 0.75f;
    // REG_DWORD takes four raw bytes and does not convert them, so the bits of the float survive.
    // Any other size, such as 3 below, is refused.
    ASSERT_NE(r.SetValue("SlowDownInCityTo", REG_DWORD, &slowDown, 4), 0);
    float back = 0;
    // Value names are found without regard to case. The cast picks the overload that takes the
    // size by value and does not report the length back.
    ASSERT_NE(r.GetValue("slowdownincityto", &back, std::uint32_t(4)), 0);
    EXPECT_EQ(back, 0.75f);
    EXPECT_EQ(r.SetValue("Bad", REG_DWORD, &slowDown, 3), 0);

    // Text, stored in Windows-1250.
    const char name[] = "Osobn\xED v\xF9z";
    ASSERT_NE(r.SetValue("CurrentCar", REG_SZ, name, sizeof name), 0);
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\Settings"),
                             QStringLiteral("CurrentCar"))
                  ->text,
              QStringLiteral("Osobní vůz"));
    char buf[256] = {};
    std::uint32_t size = 255;
    ASSERT_NE(r.GetValue("CurrentCar", buf, &size), 0);
    // The size goes in as the room in the buffer and comes back as the length of the value with
    // its terminator: ten characters and a zero make 11.
    EXPECT_EQ(size, sizeof name);
    EXPECT_STREQ(buf, name);
    size = 5;
    // Five bytes are too few, so the call fails but still reports the 11 it needs.
    EXPECT_EQ(r.GetValue("CurrentCar", buf, &size), 0) << "does not fit";
    EXPECT_EQ(size, sizeof name);
    size = 0;
    // Without a buffer the call only asks for the length, and that counts as success.
    EXPECT_NE(r.GetValue("CurrentCar", nullptr, &size), 0);
    EXPECT_EQ(size, sizeof name);
    QString text;
    ASSERT_NE(r.GetStringValue("CurrentCar", text), 0);
    EXPECT_EQ(text, QStringLiteral("Osobní vůz"));
    ASSERT_NE(r.SetStringValue("Driver", QStringLiteral("Řidič")), 0);
    ASSERT_NE(r.GetStringValue("Driver", text), 0);
    EXPECT_EQ(text, QStringLiteral("Řidič"));

    // A binary record of 272 bytes with bytes after the name's terminator.
    unsigned char record[272];
    for (int i = 0; i < 272; ++i)
        record[i] = static_cast<unsigned char>(i * 7);
    ASSERT_NE(r.SetValue("CarDefinition", REG_BINARY, record, sizeof record), 0);
    unsigned char read[300] = {};
    size = sizeof read;
    ASSERT_NE(r.GetValue("CarDefinition", read, &size), 0);
    EXPECT_EQ(size, 272u);
    EXPECT_EQ(std::memcmp(read, record, 272), 0);
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\Settings"),
                             QStringLiteral("CarDefinition"))
                  ->binary.size(),
              272);

    EXPECT_EQ(r.GetValue("Missing", buf, std::uint32_t(sizeof buf)), 0);
    EXPECT_EQ(r.SetValue("Multi", 7, name, sizeof name), 0) << "type the store has not";
    ASSERT_NE(r.DeleteValue("Driver"), 0);
    EXPECT_EQ(r.DeleteValue("Driver"), 0);
}

TEST_F(RegistryTest, Enumeration)
{
    const QString key = BaseKey + QStringLiteral("\\CarTypes");
    // Created out of order on purpose: the enumeration below sorts names as text, so "10" comes
    // before "2".
    for (const char* sub : {"2", "1", "10"})
        reg::createKey(reg::Root::CurrentUser, key + QLatin1Char('\\') + QLatin1String(sub));
    reg::writeString(reg::Root::CurrentUser, key, QStringLiteral("CurrentCar"), QStringLiteral("Dodávka"));
    reg::writeDWord(reg::Root::CurrentUser, key, QStringLiteral("Count"), 3);

    CRegistry r;
    ASSERT_NE(r.SetBasePath(Base + QStringLiteral("\\CarTypes")), 0);
    char name[64];
    std::vector<std::string> keys;
    for (int ok = r.GetFirstSubKey(name, sizeof name); ok; ok = r.GetNextSubKey(name, sizeof name))
        keys.emplace_back(name);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "10", "2"}));
    // One byte holds only the terminator, not the "1" in front of it.
    EXPECT_EQ(r.GetFirstSubKey(name, 1), 0) << "name does not fit";

    std::vector<std::pair<std::string, std::uint32_t>> values;
    std::uint32_t type = 0;
    unsigned char data[64];
    std::uint32_t size = sizeof data;
    // Each call overwrites size with the length of the data it returned, so the full room has to
    // be set again before the next one.
    for (int ok = r.GetFirstValue(name, sizeof name, &type, data, &size); ok;
         size = sizeof data, ok = r.GetNextValue(name, sizeof name, &type, data, &size))
        values.emplace_back(name, type);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, std::uint32_t>>{{"Count", REG_DWORD},
                                                                          {"CurrentCar", REG_SZ}}));

    // Next without First continues after the last index used.
    CRegistry s;
    ASSERT_NE(s.SetBasePath(Base + QStringLiteral("\\CarTypes")), 0);
    // The index starts at 0 and Next advances before reading, so a fresh object skips "1" and
    // begins with "10".
    ASSERT_NE(s.GetNextSubKey(name, sizeof name), 0);
    EXPECT_STREQ(name, "10");
    CRegistry closed;
    EXPECT_EQ(closed.GetFirstSubKey(name, sizeof name), 0);
    EXPECT_EQ(closed.GetFirstValue(name, sizeof name, &type, data, &size), 0);
}

TEST_F(RegistryTest, DeleteKeyLeavesCurrentPathAtParent)
{
    CRegistry r;
    ASSERT_NE(r.SetBasePath(Base), 0);
    ASSERT_NE(r.SetCurrentPath("CarTypes", CRegistry::Base), 0);
    ASSERT_NE(r.SetCurrentPath("3", CRegistry::Current), 0);
    std::uint32_t v = 5;
    ASSERT_NE(r.SetValue("Speed", REG_DWORD, &v, 4), 0);
    // Deletes the current key with the value in it and steps up, so the object never stays on a
    // key that is gone.
    ASSERT_NE(r.DeleteKey(), 0);
    EXPECT_EQ(r.GetCurrentPath(), Base + QStringLiteral("\\CarTypes"));
    EXPECT_FALSE(reg::keyExists(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\CarTypes\\3")));
    EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\CarTypes")));

    // A key with sub-keys stays, and the path still moves up.
    ASSERT_NE(r.SetCurrentPath("4\\x", CRegistry::Current), 0);
    // The path "4\x" has created both keys; going up one level selects "4", which still has "x"
    // below it.
    ASSERT_NE(r.PathGoUp(), 0);
    EXPECT_EQ(r.DeleteKey(), 0);
    EXPECT_EQ(r.GetCurrentPath(), Base + QStringLiteral("\\CarTypes"));
    EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, BaseKey + QStringLiteral("\\CarTypes\\4\\x")));

    // The root is never deleted.
    CRegistry root;
    ASSERT_NE(root.SetBasePath("HKEY_CURRENT_USER"), 0);
    EXPECT_EQ(root.DeleteKey(), 0);
    EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, BaseKey));
    CRegistry none;
    EXPECT_EQ(none.DeleteKey(), 0);
}

TEST_F(RegistryTest, ApplicationBaseOpensBothRoots)
{
    // Declaring InitInstance() here hides the overload with a text argument from the base class,
    // and the using line brings it back. The counter shows whether the call strays into the
    // override.
    class App : public CLXWinApp {
    public:
        App() : CLXWinApp("Ruvo") {}
        using CLXWinApp::InitInstance;
        int InitInstance() override
        {
            ++derivedCalls;
            return 0;
        }
        int derivedCalls = 0;
    } app;
    EXPECT_EQ(app.m_pAppUse, nullptr);
    EXPECT_EQ(app.m_LightBrush.color(), QColor(248, 248, 224));
    EXPECT_EQ(app.m_LightBrush.style(), Qt::SolidPattern);
    EXPECT_EQ(app.GetAppName(), QStringLiteral("Ruvo"));
    EXPECT_EQ(app.InitInstance(CLXString("Lomaxa\\Routing\\2.0")), 1);
    EXPECT_EQ(app.derivedCalls, 0) << "the library's own InitInstance runs";
    // The argument is the part below "Software", and the same path is opened under both roots.
    EXPECT_EQ(app.m_LocalMachine.GetCurrentPath(),
              QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Lomaxa\\Routing\\2.0"));
    EXPECT_EQ(app.m_CurrentUser.GetCurrentPath(), Base);
    EXPECT_TRUE(reg::keyExists(reg::Root::LocalMachine, BaseKey));
    EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, BaseKey));
}

} // namespace

#include "mapengine/lxapp/LXRecordText.h"

namespace {

TEST_F(RegistryTest, BinaryRecordTextFields)
{
    // A 272-byte car record: the name in the first 256 bytes, numbers after it.
    unsigned char record[272];
    // The filler 0xAB is neither zero nor part of the text, so bytes that were written can be told
    // from those left alone.
    std::memset(record, 0xAB, sizeof record);
    WriteRecordText(record, 256, QStringLiteral("Nákladní vůz"));
    // The name has twelve characters of one byte each, so the terminator stands at index 12.
    EXPECT_EQ(record[12], 0) << "terminator";
    EXPECT_EQ(record[255], 0) << "zero-filled to the field's end";
    EXPECT_EQ(record[256], 0xAB) << "nothing beyond the field";
    EXPECT_EQ(ReadRecordText(record, 256), QStringLiteral("Nákladní vůz"));

    CRegistry r;
    ASSERT_NE(r.SetBasePath(Base + QStringLiteral("\\CarTypes\\1")), 0);
    ASSERT_NE(r.SetValue("CarDefinition", REG_BINARY, record, sizeof record), 0);

    // A stored record whose name fills its field without a terminator, or with garbage after it.
    unsigned char stored[272];
    std::memset(stored, 'x', sizeof stored);
    ASSERT_NE(r.SetValue("Full", REG_BINARY, stored, sizeof stored), 0);
    unsigned char back[272];
    ASSERT_NE(r.GetValue("Full", back, std::uint32_t(sizeof back)), 0);
    // No zero occurs in the field, so reading stops by itself after 255 characters: the last byte
    // is always counted as the terminator's place.
    EXPECT_EQ(ReadRecordText(back, 256), QString(255, QChar('x')));
    stored[3] = 0;
    EXPECT_EQ(ReadRecordText(stored, 256), QStringLiteral("xxx"));

    // Too long a text is cut so that the terminator fits.
    WriteRecordText(record, 4, QStringLiteral("abcdef"));
    EXPECT_EQ(ReadRecordText(record, 4), QStringLiteral("abc"));
    EXPECT_EQ(record[3], 0);
}

} // namespace

// The map control's binding of the map window library: copies of the control in folders with no
// map window library or with one that fails, whatever the current folder holds.

#include "KartoviTestSupport.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>

namespace {

using kartovitest::ControlLibrary;

QString stubLibrary(const QString& stub)
{
    return qEnvironmentVariable("VEXLOR_KARTOVI_STUBS") + "/" + stub + "/libmapview.so";
}

// A control library that stays loaded for the whole run, past the end of its folder: the control
// keeps objects for the life of the process (its routing module) that unloading would lose.
ControlLibrary& keptLibrary()
{
    static auto* kept = new std::deque<ControlLibrary>;
    return kept->emplace_back();
}

// A folder with a copy of the control and, when given, a stub map window library.
struct ControlFolder {
    explicit ControlFolder(const QString& stub)
    {
        const QString folder = path();
        ok = QFile::copy(kartovitest::binFolder() + "/libkartovi.so", folder + "/libkartovi.so");
        if (ok && !stub.isEmpty())
            ok = QFile::copy(stubLibrary(stub), folder + "/libmapview.so");
        if (ok)
            ok = library.load(folder, &error);
    }
    QString path() const { return QDir(dir.path()).canonicalPath(); }
    QTemporaryDir dir;
    ControlLibrary& library = keptLibrary();
    bool ok = false;
    QString error;
};

ControlFolder& folderOf(const QString& stub)
{
    // one copy per kind for the whole run: a loaded copy stays loaded
    static std::map<QString, std::unique_ptr<ControlFolder>> made;
    auto& entry = made[stub];
    if (!entry)
        entry = std::make_unique<ControlFolder>(stub);
    return *entry;
}

struct Failure {
    const char* stub;
    const char* box; // %1 is the folder
};

class KartoviBinding : public ::testing::TestWithParam<Failure> {};

TEST_P(KartoviBinding, OneBoxAndEveryMemberGivesItsNoWindowResult)
{
    // a current folder that holds a complete map window library must not matter
    QTemporaryDir current;
    ASSERT_TRUE(QFile::copy(kartovitest::binFolder() + "/libmapview.so", current.filePath("libmapview.so")));
    const QString saved = QDir::currentPath();
    QDir::setCurrent(current.path());

    ControlFolder& folder = folderOf(QString::fromLatin1(GetParam().stub));
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    vx::win::ScriptedAnswerer boxes;
    auto control = folder.library.create();
    QDir::setCurrent(saved);
    ASSERT_TRUE(control);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QString::fromUtf8(GetParam().box).arg(folder.path()));
    EXPECT_EQ(boxes.calls()[0].caption, "Kartovi Control Error");
    EXPECT_EQ(boxes.calls()[0].flags & vx::win::MB_ICONMASK, vx::win::MB_ICONEXCLAMATION);

    control->SetAtlas("CzRep");
    control->SetZoom(200);
    EXPECT_EQ(control->CreateControlWindow(), 0);
    control->Widget()->resize(400, 300);
    control->Widget()->show();
    EXPECT_EQ(kartovitest::mapWindow(*control), nullptr);
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(control->Atlas(), "");
    EXPECT_EQ(control->Zoom(), -1);
    EXPECT_EQ(control->XPos(), "");
    EXPECT_EQ(control->CoordinatesType(), -1);
    EXPECT_EQ(control->ScreenToMap(1, 2), ",");
    EXPECT_FALSE(control->SwitchLayer("Sidla", 1, 1));
    EXPECT_EQ(control->RoutingCalculateRoute(), 0);
    EXPECT_EQ(control->RoutingHighlightRoute(1), -1);
    EXPECT_EQ(control->RoutingCalculatePostcodeRoute("BZ1 1AA", "", "BZ1 1AA"), -1);
    EXPECT_EQ(control->LocateOnePostcode("BZ1 1AA", "", "", 1), "");
    EXPECT_EQ(control->FindNearestObject("Sidla", "1", "2", ""), "");
    QComboBox* none = nullptr;
    control->GetInstalledMapsCombo(none);
    control->Widget()->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Stubs, KartoviBinding,
    ::testing::Values(Failure{"", "Failed to load Kartovi API dynamic library: %1/libmapview.so"},
                      Failure{"nopostcode", "Not all functions inicialized properly"},
                      Failure{"noinit", "Failed to initializa Map Control"}),
    [](const auto& info) { return std::string(*info.param.stub ? info.param.stub : "none"); });

TEST(KartoviRegistration, EntriesSucceed)
{
    vx::win::Library library;
    ASSERT_TRUE(library.loadFrom(kartovitest::binFolder(), "libkartovi.so"));
    long (*registerServer)() = nullptr;
    long (*unregisterServer)() = nullptr;
    ASSERT_TRUE(library.bind("DllRegisterServer", registerServer));
    ASSERT_TRUE(library.bind("DllUnregisterServer", unregisterServer));
    EXPECT_EQ(registerServer(), 0);
    EXPECT_EQ(unregisterServer(), 0);
}

} // namespace

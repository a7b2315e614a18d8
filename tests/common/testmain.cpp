// Shared main of every test program: a QApplication on the offscreen platform, a fresh working
// folder, settings folder, HOME and XDG folders per run, and message boxes answered by a script
// instead of a person.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/TestSupport.h"

namespace {

// Makes BASE anew and points the working folder, the settings store, HOME and the XDG folders
// into it: no test reads or writes the user's own settings (Qt keeps its file dialogs' history
// in ~/.config), and no two runs share them.
void isolate(const std::filesystem::path& base)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(base, ec);
    const fs::path home = base / "home";
    const std::pair<const char*, fs::path> folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_STATE_HOME", home / ".local/state"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_RUNTIME_DIR", base / "runtime"},
        {"VEXLOR_REGISTRY_DIR", base / "registry"},
    };
    for (const auto& [name, folder] : folders) {
        fs::create_directories(folder);
        qputenv(name, QByteArray::fromStdString(folder.string()));
    }
    fs::permissions(base / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(base / "cwd");
    fs::current_path(base / "cwd");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Run by CTest, the folder is the run's own under the build tree; run by hand, a temporary one.
    std::optional<QTemporaryDir> scratch;
    QByteArray work = qgetenv("VEXLOR_TEST_WORKDIR");
    if (work.isEmpty()) {
        scratch.emplace();
        work = QFile::encodeName(scratch->path());
    }
    isolate(std::filesystem::path(work.toStdString()));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vx::test::installDefaultAnswerer();
    return RUN_ALL_TESTS();
}

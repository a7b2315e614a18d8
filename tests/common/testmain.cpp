// Shared main of every test program: a QApplication on the offscreen platform, a fresh working
// folder and settings folder per run, and message boxes answered by a script instead of a person.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/TestSupport.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QByteArray work = qgetenv("VEXLOR_TEST_WORKDIR");
    if (!work.isEmpty()) {
        namespace fs = std::filesystem;
        const fs::path base(work.toStdString());
        std::error_code ec;
        fs::remove_all(base, ec);
        fs::create_directories(base / "cwd");
        fs::create_directories(base / "registry");
        fs::current_path(base / "cwd");
        qputenv("VEXLOR_REGISTRY_DIR", QByteArray::fromStdString((base / "registry").string()));
    }

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vx::test::installDefaultAnswerer();
    return RUN_ALL_TESTS();
}

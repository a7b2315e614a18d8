/*
 * Checks the loader of shared libraries: which folder holds the module of an address, loading a
 * library by its bare name from that folder, and binding functions by name. The address of a
 * variable in the test program anchors the loads, so the test library has to lie beside the
 * program.
 */
#include "platform/win/Library.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vx::win::Library;

namespace {
int anchorInTheProgram = 0;
}

TEST(Library, FolderOfTheHolderOfAnAddress)
{
    // The program's own folder, and the folder of the shared library that holds messageBox.
    EXPECT_EQ(Library::folderOf(&anchorInTheProgram),
              QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    const void* inLayer = reinterpret_cast<const void*>(&vx::win::messageBeep);
    const QString bin =
        qEnvironmentVariable("VEXLOR_BIN_DIR", QCoreApplication::applicationDirPath() + "/../../bin");
    EXPECT_EQ(Library::folderOf(inLayer), QDir(bin).canonicalPath());
    EXPECT_TRUE(Library::folderOf(nullptr).isEmpty());
}

TEST(Library, LoadsFromTheLoadersFolderAndBindsByName)
{
    Library lib;
    ASSERT_TRUE(lib.load("libvx_wintestlib.so", &anchorInTheProgram)) << lib.errorText().toStdString();
    EXPECT_EQ(lib.path(),
              QDir(QCoreApplication::applicationDirPath()).canonicalPath() + "/libvx_wintestlib.so");
    // The test library returns value * 2 + 1, so 20 gives 41.
    int (*answer)(int) = nullptr;
    ASSERT_TRUE(lib.bind("WinTestAnswer", answer));
    EXPECT_EQ(answer(20), 41);
    EXPECT_TRUE(lib.errorText().isEmpty());

    // Starts as a working pointer, so the null below shows that a failed bind clears it instead of
    // leaving the old function callable.
    int (*missing)(int) = answer;
    EXPECT_FALSE(lib.bind("WinTestMissing", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(lib.missingName(), "WinTestMissing");
    EXPECT_TRUE(lib.errorText().contains("WinTestMissing"));
    lib.unload();
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_EQ(lib.symbol("WinTestAnswer"), nullptr);
}

TEST(Library, NeverTheCurrentFolderOrAPathInTheName)
{
    // A library of that name in the current folder is not what the loader takes.
    QTemporaryDir cwd;
    // The current folder belongs to the whole process, so it is put back for the tests that run
    // later.
    const QString saved = QDir::currentPath();
    QFile::copy(QCoreApplication::applicationDirPath() + "/libvx_wintestlib.so",
                cwd.filePath("libcwdonly.so"));
    QDir::setCurrent(cwd.path());
    Library lib;
    EXPECT_FALSE(lib.load("libcwdonly.so", &anchorInTheProgram));
    EXPECT_TRUE(lib.errorText().contains("libcwdonly.so"));
    QDir::setCurrent(saved);

    // The first two names point at a library that loads by its bare name, so it is the path in the
    // name that is refused.
    for (const char* name : {"./libvx_wintestlib.so", "../bin/libvx_wintestlib.so", "", ".."}) {
        EXPECT_FALSE(lib.load(name, &anchorInTheProgram)) << name;
        EXPECT_FALSE(lib.errorText().isEmpty()) << name;
    }
    EXPECT_FALSE(lib.load("libvx_wintestlib.so", nullptr));
}

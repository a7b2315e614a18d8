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

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>
#endif

#include "common/TestSupport.h"

#if defined(__SANITIZE_THREAD__)
// QProcess (Qt 6.4) starts its child with a vfork-like clone (CLONE_VM | CLONE_VFORK) that shares
// this process's memory until the child runs its program. The thread sanitizer's clone interceptor
// does its after-fork bookkeeping in that child, and so in this process: after the first program a
// test starts while a second thread runs, the sanitizer takes this process for the child of a
// multi-threaded fork, stops watching the calling thread and dies at the next thread. Such a clone
// goes to the C library's directly, as a fork-less spawn (posix_spawn's own clone) always did;
// every other clone, a thread's included, still goes through the sanitizer.
extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, pid_t* parentTid,
                                   void* tls, pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const Clone libcClone = [] {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        return libc ? reinterpret_cast<Clone>(dlsym(libc, "clone")) : nullptr;
    }();
    if (!(flags & CLONE_VM) || (flags & CLONE_THREAD) || !libcClone)
        return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
    return libcClone(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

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

// The installer's window with test packages (each with its checksum compiled in), the shipped
// package with stand-ins for dpkg-query, apt-get and id, and the built program as a whole.
#include "adoprep/TForm1.h"

#include "common/TestSupport.h"

#include "chatty_sha256.h"
#include "exit3_sha256.h"
#include "waitthenok_sha256.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Packages = QStringLiteral(VEXLOR_TEST_PACKAGES);

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ReadOwner);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InstallerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("ADOPREP_TEST_STARTED", path("started").toUtf8());
        qputenv("ADOPREP_TEST_GO", path("go").toUtf8());
        qputenv("ADOPREP_TEST_DONE", path("done").toUtf8());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The test package copied into the test folder, as the installer finds its own.
    QString install(const QString& name)
    {
        const QString target = path(QStringLiteral("dbsupport-install"));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QDir(Packages).filePath(name + QStringLiteral(".sh")), target));
        return target;
    }
    // Shows the window and records its steps; the installation starts once the loop runs.
    void start(const QString& package, const char* sha256)
    {
        form = std::make_unique<TForm1>(package, QByteArray(sha256), path(QStringLiteral("adoprep.log")));
        QObject::connect(form.get(), &TForm1::StepShown, [this](const QString& text) { steps << text; });
        QObject::connect(form.get(), &TForm1::InstallationEnded, [this](int code) { ended = code; });
        form->show();
    }
    bool waitEnded(int milliseconds = 10000)
    {
        return waitFor([this] { return ended >= 0; }, milliseconds);
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QStringList steps;
    int ended = -1;
};

TEST_F(InstallerWindow, WindowAsDesigned)
{
    start(install(QStringLiteral("waitthenok")), waitthenokSha256);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Instaluji databázovou podporu"));
    EXPECT_EQ(form->size(), QSize(429, 57));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->Image1->geometry(), QRect(0, 0, 57, 57));
    EXPECT_EQ(form->Label1->pos(), QPoint(72, 22));
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_EQ(form->Label1->text(), TForm1::TextCreated);
    EXPECT_TRUE(TForm1::IsWindowsNT());
    writeFile(path("go"), {});
    ASSERT_TRUE(waitEnded());
}

// The steps in order, and the end only after the package's process has ended; the package gets
// the installer's options unchanged, one argument each.
TEST_F(InstallerWindow, SuccessEndsAfterThePackage)
{
    start(install(QStringLiteral("waitthenok")), waitthenokSha256);
    ASSERT_TRUE(waitFor([this] { return QFileInfo::exists(path("started")); }, 10000));
    // While the package runs the window stays, a click included, and keeps painting.
    ASSERT_TRUE(waitFor([this] { return form->Label1->text() == TForm1::TextRunning; }, 5000));
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ended, -1);
    EXPECT_TRUE(QFileInfo::exists(vx::test::saveScreenshot(form.get(), QStringLiteral("adoprep"))));

    writeFile(path("go"), {});
    ASSERT_TRUE(waitEnded());
    EXPECT_TRUE(QFileInfo::exists(path("done")));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(form->ExitCode(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(steps, (QStringList{TForm1::TextPreparing, TForm1::TextRunning, TForm1::TextFinished}));
    EXPECT_EQ(readAll(path("adoprep.log")), QByteArray("/Q:A\n/C:dasetup /Q:D /N\n"));
}

TEST_F(InstallerWindow, FailedPackageEndsWithOne)
{
    start(install(QStringLiteral("exit3")), exit3Sha256);
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(steps.value(2), QStringLiteral("Instalace skončila chybou (kód 3)."));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Instalace skončila chybou (kód 3)."));
    const QByteArray log = readAll(path("adoprep.log"));
    EXPECT_TRUE(log.contains("balíček selhal")) << log.constData();
    EXPECT_TRUE(log.contains("(kód 3)")) << log.constData();
}

// A package that is missing, altered by one byte, not executable or named without a folder is
// not started: the error text, exit 1, at once.
TEST_F(InstallerWindow, RefusedPackagesStartNothing)
{
    const struct {
        const char* what;
        std::function<QString()> prepare;
    } rows[] = {
        {"missing", [this] { return path(QStringLiteral("dbsupport-install")); }},
        {"altered",
         [this] {
             const QString target = install(QStringLiteral("waitthenok"));
             QByteArray bytes = readAll(target);
             const qsizetype at = bytes.indexOf("Test package");
             bytes[at] = 't';
             writeFile(target, bytes, true);
             return target;
         }},
        {"not executable",
         [this] {
             const QString target = install(QStringLiteral("waitthenok"));
             QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
             return target;
         }},
        {"bare name",
         [this] {
             install(QStringLiteral("waitthenok"));
             QDir::setCurrent(dir.path());
             return QStringLiteral("dbsupport-install");
         }},
    };
    const QString working = QDir::currentPath();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(path("started"));
        steps.clear();
        ended = -1;
        const QString package = row.prepare();
        QElapsedTimer clock;
        clock.start();
        start(package, waitthenokSha256);
        ASSERT_TRUE(waitEnded(1000));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(steps, (QStringList{TForm1::TextPreparing, TForm1::TextStartFailed}));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("\n Nastala chyba při inicializaci procesu ..."));
        EXPECT_FALSE(form->isVisible());
        // A package that had started would still be waiting for "go", and the window with it.
        EXPECT_FALSE(QFileInfo::exists(path("started")));
        form.reset();
    }
    QDir::setCurrent(working);
}

// A package that writes much ends normally: its output is read while it runs.
TEST_F(InstallerWindow, ChattyPackageIsDrained)
{
    start(install(QStringLiteral("chatty")), chattySha256);
    ASSERT_TRUE(waitEnded(30000));
    EXPECT_EQ(ended, 0);
    const QByteArray log = readAll(path("adoprep.log"));
    EXPECT_GE(log.size(), 10 * 1024 * 1024);
    EXPECT_TRUE(log.endsWith("konec výpisu\n"));
}

// ---------------------------------------------------------------------------------------------
// The shipped package, with stand-ins on PATH for the package tools and the user id.

class DbSupportPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        QDir(dir.path()).mkpath(QStringLiteral("installed"));
        writeFile(fake("dpkg-query"),
                  "#!/bin/sh\n"
                  "for last; do :; done\n"
                  "if [ -e \"$FAKE_ROOT/installed/$last\" ]; then\n"
                  "  printf 'install ok installed'\n"
                  "else\n"
                  "  echo \"dpkg-query: no packages found matching $last\" >&2; exit 1\n"
                  "fi\n",
                  true);
        writeFile(fake("apt-get"),
                  "#!/bin/sh\n"
                  "echo \"$*\" >>\"$FAKE_ROOT/apt-get.log\"\n"
                  "[ -n \"${FAKE_APT_FAIL:-}\" ] && exit 100\n"
                  "[ \"$1\" = install ] || exit 0\n"
                  "for a; do case $a in -*|install) ;; *) : >\"$FAKE_ROOT/installed/$a\" ;; "
                  "esac; done\n",
                  true);
        writeFile(fake("id"), "#!/bin/sh\necho \"$FAKE_UID\"\n", true);
    }
    QString fake(const char* name) const
    {
        return dir.filePath(QStringLiteral("bin/") + QLatin1String(name));
    }
    void markInstalled(const char* package)
    {
        writeFile(dir.filePath(QStringLiteral("installed/") + package), {});
    }
    QProcessEnvironment environment(const char* uid, bool aptFails = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"),
                   dir.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("FAKE_ROOT"), dir.path());
        env.insert(QStringLiteral("FAKE_UID"), QString::fromLatin1(uid));
        if (aptFails)
            env.insert(QStringLiteral("FAKE_APT_FAIL"), QStringLiteral("1"));
        return env;
    }
    // Runs the package as built, with the installer's options; its exit code and output.
    int run(const QProcessEnvironment& env, QString* output)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/dbsupport-install"),
                TForm1::PackageArguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        *output = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString aptLog() const { return QString::fromUtf8(readAll(dir.filePath(QStringLiteral("apt-get.log")))); }

    QTemporaryDir dir;
};

TEST_F(DbSupportPackage, InstallsOnlyWhatIsMissing)
{
    const struct {
        const char* what;
        bool sqlite, psql;
        const char* uid;
        bool aptFails;
        int code;
        const char* apt;         // the calls of apt-get, one a line
        const char* outputNames; // what the output names, "" for nothing in particular
    } rows[] = {
        {"both present", true, true, "1000", false, 0, "", ""},
        {"both present, root", true, true, "0", false, 0, "", ""},
        {"one missing, user", true, false, "1000", false, 1, "",
         "sudo apt-get install --no-install-recommends libqt6sql6-psql"},
        {"one missing, root", false, true, "0", false, 0,
         "install -y --no-install-recommends libqt6sql6-sqlite\n", ""},
        {"both missing, root, apt fails", false, false, "0", true, 1,
         "install -y --no-install-recommends libqt6sql6-sqlite libqt6sql6-psql\nupdate\n",
         "libqt6sql6-sqlite libqt6sql6-psql"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QDir(dir.filePath(QStringLiteral("installed"))).removeRecursively();
        QDir(dir.path()).mkpath(QStringLiteral("installed"));
        QFile::remove(dir.filePath(QStringLiteral("apt-get.log")));
        if (row.sqlite)
            markInstalled("libqt6sql6-sqlite");
        if (row.psql)
            markInstalled("libqt6sql6-psql");
        QString output;
        EXPECT_EQ(run(environment(row.uid, row.aptFails), &output), row.code) << qPrintable(output);
        EXPECT_EQ(aptLog(), QString::fromLatin1(row.apt));
        EXPECT_TRUE(output.contains(QString::fromLatin1(row.outputNames))) << qPrintable(output);
    }
}

// The built program starts the package beside it (its checksum compiled in), writes the
// package's output to adoprep.log of the program folder and ends with the package's verdict.
TEST_F(DbSupportPackage, BuiltProgramRunsTheShippedPackage)
{
    QTemporaryDir program;
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "present" : "missing");
        QDir(dir.filePath(QStringLiteral("installed"))).removeRecursively();
        QDir(dir.path()).mkpath(QStringLiteral("installed"));
        markInstalled("libqt6sql6-sqlite");
        if (present)
            markInstalled("libqt6sql6-psql");
        QProcessEnvironment env = environment("1000");
        env.insert(QStringLiteral("VEXLOR_PROGRAM_DIR"), program.path());
        QProcess p;
        p.setProcessEnvironment(env);
        // The working folder holds a planted package of the same name: it is never the one run.
        writeFile(program.filePath(QStringLiteral("dbsupport-install")), "#!/bin/sh\nexit 0\n", true);
        p.setWorkingDirectory(program.path());
        p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/adoprep"), {});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString said = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), present ? 0 : 1) << qPrintable(said);
        // the end is told on the program's error output too, also when nothing was installed
        if (present)
            EXPECT_TRUE(said.contains(QStringLiteral("adoprep: Databázová podpora je nainstalována")))
                << qPrintable(said);
        const QString log = QString::fromUtf8(readAll(program.filePath(QStringLiteral("adoprep.log"))));
        EXPECT_TRUE(log.contains(present
                                     ? QStringLiteral("Databázová podpora je nainstalována")
                                     : QStringLiteral("Chybí balíčky databázové podpory: libqt6sql6-psql")))
            << qPrintable(log);
    }
}

} // namespace

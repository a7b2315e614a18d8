/*
 * Helpers that find test data and built programs through environment variables, run child
 * programs, drive widgets and change process-wide state for a limited time. The Scoped classes
 * save a setting in the constructor and put it back in the destructor, so nested ones of a kind
 * must end in reverse order. expectReadWithinBound joins several helpers: it writes a sparse file,
 * runs the reader on it directly and, where address limits work, again in a forked child with
 * little memory.
 */
#include "common/TestSupport.h"

#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <exception>
#include <fstream>
#include <new>
#include <string>

namespace vx::test {

void installDefaultAnswerer()
{
    vx::win::setAnswerer(
        [](const vx::win::MessageBoxCall& call) { return vx::win::defaultAnswer(call.flags); });
}

QString testDataPath(const QString& relative)
{
    QString base = qEnvironmentVariable("VEXLOR_TEST_DATA");
    if (base.isEmpty())
        base = sourceFolder() + QStringLiteral("/tests/data");
    return QDir(base).filePath(relative);
}

QDate typeDateOverAll(QDateEdit* field, const QString& typed)
{
    if (!field)
        return {};
    QWidget* window = field->window();
    window->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    // Pending show and focus events are handled first, so that they cannot change the selection
    // made next.
    QCoreApplication::processEvents();
    field->selectAll();
    // No Return: in a dialog it would press the default button.
    QTest::keyClicks(field, typed);
    return field->date();
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    QString dir = qEnvironmentVariable("VEXLOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // Written whole and then renamed: both locale runs of a program save the same names at once,
    // and a test that reads its picture back must never see half of the other run's.
    QSaveFile file(path);
    // When a step fails before the commit, QSaveFile drops its temporary file and an earlier
    // picture of that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !widget->grab().save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void expectGoldenText(const QString& text, const QString& relative)
{
    const QString expected = QString::fromUtf8(readFileBytes(testDataPath(relative)));
    if (expected != text) {
        QFile actual(QFileInfo(relative).fileName() + QStringLiteral(".actual"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(text.toUtf8());
    }
    EXPECT_EQ(text.toStdString(), expected.toStdString()) << relative.toStdString();
}

QStringList sqlStatements(const QString& script)
{
    QStringList statements;
    QString statement;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        // Comments and blank lines are skipped even in the middle of a statement.
        if (text.isEmpty() || text.startsWith(QLatin1String("--")))
            continue;
        statement += text + QLatin1Char(' ');
        if (text.endsWith(QLatin1Char(';'))) {
            // Lines are joined with a space each: "SELECT a" and "FROM t;" give "SELECT a FROM t;
            // ", and cutting two characters removes the ";" and the space after it. A ";" inside a
            // line splits nothing, and text after the last closing ";" is not returned.
            statement.chop(2);
            statements << statement;
            statement.clear();
        }
    }
    return statements;
}

ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMilliseconds,
                      const QString& workingFolder)
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    ProgramRun r;
    // Also false when the program could not be started. The code then stays -1 and the output so
    // far is not passed on.
    if (!p.waitForFinished(timeoutMilliseconds)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not finish").arg(program);
        return r;
    }
    // After a crash the outputs are still collected; only the code is replaced by -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString buildProgram(const QString& name)
{
    return QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(name);
}

bool installDemoAtlasKeys(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString source = sourceFolder();
    QProcess install;
    install.start(QStringLiteral("python3"),
                  {source + QStringLiteral("/tools/mkatlas/install.py"), source + QStringLiteral("/data")});
    if (!install.waitForFinished(60000) || install.exitStatus() != QProcess::NormalExit ||
        install.exitCode() != 0)
        return fail(QStringLiteral("install.py: ") + QString::fromUtf8(install.readAllStandardError()));
    QTemporaryFile reg(QDir::temp().filePath(QStringLiteral("demo-atlas-XXXXXX.reg")));
    // The script prints the registry text on its standard output. It is flushed because the import
    // opens the file by its name and would miss bytes still buffered here.
    if (!reg.open() || reg.write(install.readAllStandardOutput()) < 0 || !reg.flush())
        return fail(QStringLiteral("cannot write ") + reg.fileName());
    if (!vx::registry::importRegFile(reg.fileName()))
        return fail(vx::registry::lastError());
    return true;
}

ScopedSettingsFolder::ScopedSettingsFolder() : m_saved(qgetenv("VEXLOR_REGISTRY_DIR"))
{
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(m_dir.path()));
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    qputenv("VEXLOR_REGISTRY_DIR", m_saved);
}

ScopedProgramFolder::ScopedProgramFolder()
    : m_saved(qgetenv("VEXLOR_PROGRAM_DIR")), m_current(QDir::currentPath())
{
    QDir(m_dir.path()).mkdir(QStringLiteral("Data"));
    qputenv("VEXLOR_PROGRAM_DIR", QFile::encodeName(m_dir.path()));
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    // The members are destroyed after this body, so the process leaves the temporary folder before
    // m_dir deletes it.
    QDir::setCurrent(m_current);
    // A null value means that the variable was not set before, so it is removed instead of being
    // left empty.
    if (m_saved.isNull())
        qunsetenv("VEXLOR_PROGRAM_DIR");
    else
        qputenv("VEXLOR_PROGRAM_DIR", m_saved);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(long long bytes)
{
    m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_savedCurrent = limit.rlim_cur;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_savedCurrent);
    // The limit goes back before the signal handler, so no write can meet the low limit with
    // SIGXFSZ active again.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedSignal);
}

// __has_feature gets an #if of its own, because a compiler without it could not parse it in a
// combined condition.
bool addressLimitsWork()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

namespace {

// The address space the process holds now (VmSize), in bytes.
rlim_t mappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return rlim_t(std::stoull(line.substr(7))) * 1024;
    return 0;
}

} // namespace

int runUnderAddressLimit(qint64 bound, const std::function<bool()>& read)
{
    constexpr rlim_t mebibyte = rlim_t(1) << 20;
    const rlim_t mapped = mappedBytes();
    const rlim_t most = std::min(rlim_t(128) * mebibyte, rlim_t(bound) - 4 * mebibyte);
    // With 100 MiB mapped and a bound of 64 MiB, most is 60 and the wish is 300 - 100 = 200, so
    // the room is 60 MiB, too little for a buffer of the whole bound. With 290 mapped the wish of
    // 10 is raised to 24. The inner max keeps the upper end from falling below 24, which
    // std::clamp requires.
    const rlim_t room = std::clamp(std::max(rlim_t(300) * mebibyte, mapped) - mapped, 24 * mebibyte,
                                   std::max(most, 24 * mebibyte));
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const rlimit space{mapped + room, mapped + room};
        if (setrlimit(RLIMIT_AS, &space) != 0)
            ::_exit(4);
        // The child must never return into the test program, or the remaining tests would run
        // twice. _exit also skips the exit handlers and the output buffers copied from the parent.
        try {
            ::_exit(read() ? 0 : 1);
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        } catch (const std::exception&) {
            ::_exit(3);
        }
    }
    int status = 0;
    // A child ended by a signal has no exit code and gives -1, as a failed fork does.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool writeSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    QFile file(path);
    // Growing the file with resize writes no data, so even a size far above the head costs little
    // time.
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

void expectReadWithinBound(const QString& path, qint64 bound, const QByteArray& head,
                           const QString& overMessage, const std::function<QString()>& read)
{
    {
        SCOPED_TRACE("a small file");
        ASSERT_TRUE(writeSparseFile(path, head, head.size()));
        // The reader runs in this process first, because its error text can be shown here; the
        // child reports only a number.
        const QString error = read();
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        if (addressLimitsWork()) {
            EXPECT_EQ(runUnderAddressLimit(bound, [&] { return read().isEmpty(); }), 0)
                << "a small file is read with little memory";
        }
    }
    SCOPED_TRACE("a file one byte over the bound");
    // The head is kept, so the reader meets the same beginning as before and only the size
    // differs.
    ASSERT_TRUE(writeSparseFile(path, head, bound + 1));
    const QString error = read();
    EXPECT_EQ(error.toStdString(), overMessage.arg(path).toStdString());
}

} // namespace vx::test

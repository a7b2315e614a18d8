/*
 * Runs the Python tool accfixture.py as a separate process to build and print accounting tables,
 * and copies or reads whole folder trees for comparison. Building and dumping both go through the
 * one runner, which returns the standard output or fills an error text; an empty text means
 * success. Paths start from environment variables when these are set, else from the source folder
 * fixed at build time.
 */
#include "AccountingFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

namespace vx::test {

namespace {

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("VEXLOR_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(VEXLOR_SOURCE_ROOT) : dir;
}

} // namespace

QString accountingDataPath(const QString& name)
{
    QString base = qEnvironmentVariable("VEXLOR_TEST_DATA");
    if (base.isEmpty())
        base = sourceDir() + QStringLiteral("/tests/data");
    return QDir(base).filePath(QStringLiteral("accounting/") + name);
}

QByteArray runAccFixture(const QStringList& arguments, QString* error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps Python from writing its bytecode cache into the source tree.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("python3"),
            QStringList{sourceDir() + QStringLiteral("/tools/accfixture/accfixture.py")} + arguments);
    // Waits five minutes at most. A program that cannot be started also ends up here; its error
    // output is then empty, but the message still names the arguments, and the callers tell
    // failure by a message that is not empty.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("accfixture.py %1: %2")
                         .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    return p.readAllStandardOutput();
}

bool makeAgenda(const QString& spec, const QString& dir, QString* error)
{
    const QString path = QFileInfo(spec).isAbsolute() ? spec : accountingDataPath(spec);
    QString failure;
    runAccFixture({QStringLiteral("make"), path, dir}, &failure);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

QString dumpTable(const QString& file, const QString& index)
{
    QStringList arguments{QStringLiteral("dump"), file};
    if (!index.isEmpty())
        arguments << QStringLiteral("--index") << index;
    QString failure;
    const QByteArray out = runAccFixture(arguments, &failure);
    return failure.isEmpty() ? QString::fromUtf8(out) : failure;
}

QJsonObject accountingLayouts()
{
    QFile f(sourceDir() + QStringLiteral("/tools/accfixture/layouts.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

std::map<QString, QByteArray> snapshotTree(const QString& dir)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An unreadable file is kept as "?" so that it still counts in a comparison.
        files[QDir(dir).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return files;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so an older target is removed first. Folders are made
        // only for files, so empty ones are not copied.
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

} // namespace vx::test

/*
 * Runs the fixture script as a separate Python process, either to write a table from a JSON
 * description or to dump a table as JSON. Both entry points go through one runner that reports
 * success only on a normal exit with code 0 within the time limit, and otherwise passes on the
 * script's standard error as the reason.
 */
#include "tests/platform/codebase/CodeBaseFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

namespace codebasetest {

namespace {

QString script()
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/dbffixture/dbffixture.py");
}

// dbfread is the Debian package: the system's own interpreter runs it.
QString systemPython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

bool run(const QStringList& arguments, QByteArray* out, QString* error)
{
    QProcess p;
    p.start(systemPython(), QStringList{script()} + arguments);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput();
    if (!ok && error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

} // namespace

bool writeTable(const QJsonObject& desc, const QString& path, QString* error)
{
    QTemporaryFile json(QDir::temp().filePath(QStringLiteral("dbf-XXXXXX.json")));
    // The flush hands the bytes over before the script opens the file by name; the file is deleted
    // when json leaves scope, after run has returned.
    if (!json.open() || json.write(QJsonDocument(desc).toJson()) < 0 || !json.flush()) {
        if (error)
            *error = QStringLiteral("cannot write ") + json.fileName();
        return false;
    }
    return run({QStringLiteral("write"), json.fileName(), path}, nullptr, error);
}

QJsonObject dbfreadDump(const QString& path, QString* error)
{
    QByteArray out;
    if (!run({QStringLiteral("dump"), path}, &out, error))
        return QJsonObject();
    return QJsonDocument::fromJson(out).object();
}

} // namespace codebasetest

/*
 * Runs Python helper scripts as child processes and learns from the first line of their output
 * which port they serve. A derived start() gathers its script's own options and passes them to
 * ScriptServer::start, which adds the log file, waits for the port line and ends the process again
 * when no usable one comes. port(), log() and stop() then refer to that one process, which the
 * destructor ends at the latest.
 */
#include "common/FtpTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx::test {

namespace {

QString toolPath(const QString& name)
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/ftptest/") + name;
}

} // namespace

ScriptServer::~ScriptServer()
{
    stop();
}

bool ScriptServer::start(const QString& script, QStringList arguments)
{
    m_logPath = m_dir.filePath(QStringLiteral("server.log"));
    arguments.prepend(toolPath(script));
    arguments << QStringLiteral("--log") << m_logPath;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    QByteArray out;
    // The line may arrive in pieces, so output is gathered up to its newline. The wait gives up
    // once the process ends or 20 seconds pass without new output.
    while (!out.contains('\n') && m_process.waitForReadyRead(20000))
        out += m_process.readAllStandardOutput();
    // "PORT 40123\n" leaves "40123\n" after mid(5), trimmed to 40123. Text that is no number gives
    // 0 and counts as a failed start below.
    if (out.startsWith("PORT "))
        m_port = out.mid(5).trimmed().toInt();
    if (m_port <= 0) {
        m_error = QString::fromUtf8(m_process.readAllStandardError());
        stop();
        return false;
    }
    return true;
}

void ScriptServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A script that does not end within 5 seconds of the polite request is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList ScriptServer::log() const
{
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

FtpTestServer::FtpTestServer(Options options) : m_options(std::move(options))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("root"));
}

void FtpTestServer::putFile(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("root/") + relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

bool FtpTestServer::start()
{
    QStringList arguments{QStringLiteral("--root"),     m_dir.filePath(QStringLiteral("root")),
                          QStringLiteral("--user"),     m_options.user,
                          QStringLiteral("--password"), m_options.password};
    if (!m_options.cut.isEmpty())
        arguments << QStringLiteral("--cut") << m_options.cut;
    if (!m_options.banner.isEmpty())
        arguments << QStringLiteral("--banner") << m_options.banner;
    if (m_options.tls)
        arguments << QStringLiteral("--tls");
    return ScriptServer::start(QStringLiteral("ftpserver.py"), arguments);
}

bool ConnectProxy::start()
{
    return ScriptServer::start(QStringLiteral("connectproxy.py"), {});
}

} // namespace vx::test

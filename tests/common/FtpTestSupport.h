#pragma once
// Private servers on loopback for the tests of the FTP data update: an FTP server
// (tools/ftptest/ftpserver.py, pyftpdlib) and a CONNECT proxy (tools/ftptest/connectproxy.py),
// each started on a free port for one test and stopped when the object goes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vx::test {

// A helper script run by the system's Python 3 (the one the Debian packages serve); "PORT <n>"
// on its standard output tells the port.
class ScriptServer {
public:
    ScriptServer() = default;
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    // 0 when it did not start (its error output is then in startError()).
    int port() const { return m_port; }
    QString startError() const { return m_error; }
    // The lines of its log so far.
    QStringList log() const;
    void stop();

protected:
    bool start(const QString& script, QStringList arguments);
    QTemporaryDir m_dir;
    QString m_logPath;

private:
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

class FtpTestServer : public ScriptServer {
public:
    struct Options {
        QString user = QStringLiteral("aktualizace@vexlor.test");
        QString password = QStringLiteral("pqxzw");
        QString cut; // "NAME:BYTES": that file's transfer breaks off after BYTES bytes
        bool tls = false;
        QString banner; // the greeting's text; the server's own when empty
    };
    FtpTestServer() : FtpTestServer(Options()) {}
    explicit FtpTestServer(Options options);

    // Starts serving the files put so far (more may follow); false when it did not start.
    bool start();
    // Puts a file below the served folder ("download/Doprava.xml").
    void putFile(const QString& relativePath, const QByteArray& bytes);
    const Options& options() const { return m_options; }

private:
    Options m_options;
};

class ConnectProxy : public ScriptServer {
public:
    bool start();
};

} // namespace vx::test

#pragma once
// An FTP client in the manner of a socket component: set the host, port, login and proxy, then
// connect, change the remote folder, download files and disconnect, each call blocking until it
// is done. What happens is told through the eleven events of Events, on the caller's thread,
// from inside the calls; while a call waits, the idle handler runs (so a window can repaint).
//
// A failed step raises its events and then throws Error. Without a proxy, data connections are
// active (the server connects back); through a proxy (an HTTP proxy reached with CONNECT) they
// are passive. TLS is used when the server offers it, with the server's certificate checked
// against the system's certificate store. The password goes only to the server: it is never in
// a URL, an event text or an error text.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;

namespace vx::ftp {

// The kinds of command that the success and failure events name.
enum CommandKind : int {
    ChangeDir = 0,
    MakeDir,
    Delete,
    RemoveDir,
    List,
    Rename,
    UploadRestore,
    DownloadRestore,
    Download,
    Upload,
    UploadAppend,
    ReInit,
    Allocate,
    NList,
    DoCommand
};

class Error : public std::runtime_error {
public:
    Error(int number, const QString& text);
    // The libcurl result code (or 0 for a failure found before the transfer).
    int number() const { return number_; }
    QString text() const { return text_; }

private:
    int number_;
    QString text_;
};

// The events; each does nothing unless overridden.
class Events {
public:
    virtual ~Events() = default;
    // Bytes of the current file received so far and the size announced for it (0 when none).
    virtual void OnPacketRecvd(qint64 received, qint64 total) {}
    virtual void OnPacketSent(qint64 sent, qint64 total) {}
    // The connection to the server (or the proxy's tunnel to it) is up.
    virtual void OnConnect() {}
    virtual void OnConnectionFailed() {}
    virtual void OnDisconnect() {}
    // A failure that is no refusal of a command: login, TLS, a lost or timed-out connection.
    virtual void OnError(int number, const QString& text) {}
    // A command failed; the step throws unless the handler sets handled.
    virtual void OnFailure(bool& handled, int kind) {}
    // The host name was resolved (only without a proxy: through one, the proxy resolves it).
    virtual void OnHostResolved() {}
    virtual void OnInvalidHost() {}
    // A reply line of the server.
    virtual void OnStatus(const QString& text) {}
    virtual void OnSuccess(int kind) {}
};

class Client {
public:
    // Throws Error when the transfer library cannot be set up.
    explicit Client(Events* events = nullptr);
    // Closes an open connection without events.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void setEvents(Events* events) { events_ = events; }
    void setIdleHandler(std::function<void()> idle) { idle_ = std::move(idle); }

    QString host() const { return host_; }
    void setHost(const QString& host) { host_ = host; }
    int port() const { return port_; }
    void setPort(int port) { port_ = port; }
    QString userId() const { return userId_; }
    void setUserId(const QString& userId) { userId_ = userId; }
    void setPassword(const QString& password) { password_ = password; }
    // An empty host: no proxy (proxies named by the environment are not used either).
    QString proxyHost() const { return proxyHost_; }
    void setProxyHost(const QString& host) { proxyHost_ = host; }
    int proxyPort() const { return proxyPort_; }
    void setProxyPort(int port) { proxyPort_ = port; }
    // Passive data connections without a proxy too (off by default).
    bool passive() const { return passive_; }
    void setPassive(bool passive) { passive_ = passive; }
    // Seconds to wait for a connection, and for any progress of a transfer or reply.
    void setTimeouts(int connectSeconds, int stallSeconds);
    // A larger file fails its download (0: no limit).
    void setMaxFileSize(qint64 bytes) { maxFileSize_ = bytes; }

    // Connects and logs in.
    void connect();
    // Changes the remote folder (relative to the current one; "/" names the login folder).
    void changeDir(const QString& folder);
    // Downloads a file of the current remote folder into the open device.
    void download(const QString& remoteName, QIODevice& target);
    // Logs out and closes the connection.
    void disconnect();
    bool connected() const { return connected_; }

private:
    friend struct Callbacks;
    struct Transfer;
    void makeHandle();
    void dropHandle();
    void prepare(const QByteArray& url, bool body);
    QByteArray urlFor(const QString& remoteName, bool folder) const;
    int perform(Transfer& transfer);
    void commandFailed(int code, int kind);
    QString errorText(int code) const;
    QString mask(const QString& text) const;
    Events& events() { return events_ ? *events_ : silent_; }

    Events* events_ = nullptr;
    Events silent_;
    std::function<void()> idle_;
    void* curl_ = nullptr;
    QString host_;
    int port_ = 21;
    QString userId_;
    QString password_;
    QString proxyHost_;
    int proxyPort_ = 0;
    bool passive_ = false;
    int connectTimeout_ = 30;
    int stallTimeout_ = 60;
    qint64 maxFileSize_ = 0;
    QString folder_; // the current remote folder, "" for the login folder
    bool connected_ = false;
    QByteArray errorBuffer_;
    Transfer* transfer_ = nullptr; // the transfer under way, for the callbacks
};

} // namespace vx::ftp

/*
 * Runs blocking FTP steps on one libcurl easy handle, which keeps the connection open from one
 * step to the next. Each step builds a URL from the host and the remembered folder, sets the
 * options in prepare() and runs the library in perform(). Meanwhile the callbacks reach the step's
 * state through transfer_, pass replies and progress to the events, and park exceptions there for
 * perform() to throw again. Failed folder changes and downloads end in commandFailed(), while
 * connect() sorts its own failures. Host, login and proxy settings are read anew at each step, but
 * connect() must come first for a new session.
 */
#include "platform/ftp/FtpClient.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>
#include <sys/socket.h>

#include <exception>
#include <mutex>

namespace vx::ftp {

namespace {

CURL* handleOf(void* curl)
{
    return static_cast<CURL*>(curl);
}

void initialiseLibrary()
{
    // The library's global set-up has to be done before the first handle is made; call_once lets
    // clients created on several threads wait for a single run.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Host names of letters, digits, '.', '-' and '_', or an IPv6 address; anything else could
// change what the URL or the proxy text says.
bool isValidHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // A colon marks an IPv6 address. The dot is allowed for an IPv4 tail, while a scope after '%'
    // is refused.
    if (host.contains(QLatin1Char(':'))) {
        for (const QChar c : host)
            if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ||
                  c == QLatin1Char(':') || c == QLatin1Char('.')))
                return false;
        return true;
    }
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('_')))
            return false;
    return true;
}

// A checked host as it stands in a URL: IPv6 addresses in brackets, other names in ASCII.
QByteArray hostInUrl(const QString& host)
{
    if (host.contains(QLatin1Char(':')))
        return QByteArrayLiteral("[") + host.toLatin1() + QByteArrayLiteral("]");
    // toAce gives an empty result for a name it cannot convert, and the name is then used as it
    // stands.
    const QByteArray ace = QUrl::toAce(host);
    return ace.isEmpty() ? host.toLatin1() : ace;
}

// Replies that refuse a command, as against failures of the connection or the transfer.
bool isRefusal(CURLcode code)
{
    // commandFailed() raises OnError only for codes outside this list; a refusal is told by
    // OnFailure alone.
    return code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE ||
           code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_QUOTE_ERROR;
}

constexpr int MaxStatusLength = 500;

} // namespace

Error::Error(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text)
{
}

// One call of the library, with what its callbacks need.
struct Client::Transfer {
    bool connecting = false; // the step that connects: the first socket tells the resolved host
    // The library may try several addresses for one host, each with its own socket; this flag
    // keeps OnHostResolved to one call.
    bool socketOpened = false;
    QIODevice* target = nullptr;
    qint64 written = 0;
    bool tooLarge = false;
    QString writeError;
    qint64 lastReceived = 0;
    qint64 lastSent = 0;
    QElapsedTimer sinceIdle;
    std::exception_ptr raised; // from an event handler or the idle handler, thrown after the call
};

// The library's callbacks; none lets an exception pass into the library.
struct Callbacks {
    // The library calls this repeatedly, even while nothing moves, so the stored counts let an
    // event through only when bytes were added. A result other than 0 aborts the transfer, which
    // is also how an exception parked by debug() or openSocket() ends the call.
    static int progress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow)
    {
        auto* client = static_cast<Client*>(self);
        Client::Transfer* t = client->transfer_;
        if (!t || t->raised)
            return 1;
        try {
            if (dlNow > t->lastReceived) {
                t->lastReceived = dlNow;
                client->events().OnPacketRecvd(dlNow, dlTotal);
            }
            if (ulNow > t->lastSent) {
                t->lastSent = ulNow;
                client->events().OnPacketSent(ulNow, ulTotal);
            }
            // The first call runs the handler at once because the timer is not started yet. After
            // that at least 40 ms pass between starts: calls at 0, 15 and 45 ms run it at 0 and
            // 45.
            if (client->idle_ && (!t->sinceIdle.isValid() || t->sinceIdle.elapsed() >= 40)) {
                t->sinceIdle.start();
                client->idle_();
            }
        } catch (...) {
            // Carried over the library and thrown again once the call returns.
            t->raised = std::current_exception();
            return 1;
        }
        return 0;
    }

    // Returning fewer bytes than were given makes the library stop with a write error; the fields
    // set here tell download() the real reason. Steps without a target accept no data.
    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* client = static_cast<Client*>(self);
        Client::Transfer* t = client->transfer_;
        const qint64 bytes = qint64(size * count);
        if (!t || !t->target)
            return 0;
        // The server need not announce a size, so the bytes are counted here too. With a limit of
        // 1000 and 900 written, a block of 200 is refused whole and the target keeps its 900.
        if (client->maxFileSize_ > 0 && t->written + bytes > client->maxFileSize_) {
            t->tooLarge = true;
            return 0;
        }
        if (t->target->write(data, bytes) != bytes) {
            t->writeError = t->target->errorString();
            return 0;
        }
        t->written += bytes;
        return size_t(bytes);
    }

    // Only the server's replies are passed on; what the client sends (the password among it) is
    // never looked at.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* client = static_cast<Client*>(self);
        Client::Transfer* t = client->transfer_;
        if (type != CURLINFO_HEADER_IN || !t || t->raised)
            return 0;
        try {
            const QStringList lines = QString::fromUtf8(data, qsizetype(size)).split(QLatin1Char('\n'));
            for (QString line : lines) {
                line = line.trimmed();
                if (line.isEmpty())
                    continue;
                // Masking comes before the cut: a cut through the middle of the password would
                // leave a part that no longer matches.
                client->events().OnStatus(client->mask(line).left(MaxStatusLength));
            }
        } catch (...) {
            t->raised = std::current_exception();
        }
        return 0;
    }

    static curl_socket_t openSocket(void* self, curlsocktype purpose, struct curl_sockaddr* address)
    {
        auto* client = static_cast<Client*>(self);
        Client::Transfer* t = client->transfer_;
        // This callback replaces the library's own socket creation, so it must make the socket
        // itself. SOCK_CLOEXEC keeps programs started later from inheriting it.
        const curl_socket_t socket =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (t && t->connecting && !t->socketOpened && purpose == CURLSOCKTYPE_IPCXN && !t->raised) {
            t->socketOpened = true;
            // The library asks for a socket once it has an address, so the name is resolved by
            // now. Through a proxy the address would be the proxy's, hence no event.
            if (client->proxyHost_.isEmpty()) {
                try {
                    client->events().OnHostResolved();
                } catch (...) {
                    t->raised = std::current_exception();
                }
            }
        }
        return socket;
    }
};

// The library writes its messages straight into this buffer and needs CURL_ERROR_SIZE bytes; the
// further byte keeps a zero at the end.
Client::Client(Events* events) : events_(events), errorBuffer_(CURL_ERROR_SIZE + 1, '\0')
{
    initialiseLibrary();
    makeHandle();
}

Client::~Client()
{
    dropHandle();
}

void Client::makeHandle()
{
    curl_ = curl_easy_init();
    if (!curl_)
        throw Error(CURLE_FAILED_INIT, QStringLiteral("Knihovnu pro přenos souborů nelze inicializovat."));
}

void Client::dropHandle()
{
    if (curl_)
        curl_easy_cleanup(handleOf(curl_)); // sends QUIT on an open connection
    curl_ = nullptr;
}

void Client::setTimeouts(int connectSeconds, int stallSeconds)
{
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

QString Client::mask(const QString& text) const
{
    // Replacing an empty text would put the stars between all the characters.
    if (password_.isEmpty())
        return text;
    QString masked = text;
    masked.replace(password_, QStringLiteral("***"));
    return masked;
}

QString Client::errorText(int code) const
{
    // The buffer holds the more exact message when the library wrote one; otherwise the general
    // text of the code serves.
    const QString detail = QString::fromUtf8(errorBuffer_.constData());
    return mask(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(code))) : detail);
}

void Client::prepare(const QByteArray& url, bool body)
{
    CURL* c = handleOf(curl_);
    // Clears the message of the previous step, which errorText() would otherwise report for this
    // one.
    errorBuffer_.fill('\0');
    const QByteArray user = userId_.toUtf8();
    const QByteArray password = password_.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (proxyHost_.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        // "-" asks for active mode with the address the connection already uses; a null pointer
        // goes back to passive, undoing what an earlier step set on the same handle.
        curl_easy_setopt(c, CURLOPT_FTPPORT, passive_ ? static_cast<const char*>(nullptr) : "-");
    } else {
        const QByteArray proxy = QByteArrayLiteral("http://") + hostInUrl(proxyHost_);
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(proxyPort_));
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        // Has the proxy open a plain tunnel with CONNECT; without it the library would send the
        // proxy HTTP requests for ftp URLs.
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(c, CURLOPT_NOPROXY, "");
        curl_easy_setopt(c, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));
    }
    // Data connections go to the address of the control connection, whatever address the server's
    // PASV reply names.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(connectTimeout_));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallTimeout_));
    // This option counts milliseconds: a stall limit of 60 seconds becomes 60000.
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(stallTimeout_) * 1000L);
    // Together with the next option this ends a transfer that stays below one byte a second for
    // the whole stall time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(stallTimeout_));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxFileSize_));
    // Without a body the library logs in and enters the URL's folder but transfers nothing, which
    // is all that connect() and changeDir() need.
    curl_easy_setopt(c, CURLOPT_NOBODY, body ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // The progress callback, and with it the idle handler, runs only while this option is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // The debug function is what verbose output goes to: nothing reaches standard error.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Callbacks::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    // Without verbose mode the debug function is not called and OnStatus would get no replies.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &Callbacks::openSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
}

int Client::perform(Transfer& transfer)
{
    // The transfer lives on the calling step's stack, so the pointer is cleared as soon as the
    // library returns, before anything can throw.
    transfer_ = &transfer;
    const CURLcode code = curl_easy_perform(handleOf(curl_));
    transfer_ = nullptr;
    // The library copied what it needs; the options pointing at local texts are cleared.
    curl_easy_setopt(handleOf(curl_), CURLOPT_USERNAME, static_cast<const char*>(nullptr));
    curl_easy_setopt(handleOf(curl_), CURLOPT_PASSWORD, static_cast<const char*>(nullptr));
    // A handler's own exception goes before the result code, which would merely say that a
    // callback aborted the call.
    if (transfer.raised)
        std::rethrow_exception(transfer.raised);
    return int(code);
}

// Each part is encoded by itself, so a '/' inside remoteName becomes %2F and stays in the name.
// Folder "pub/new dir" with file "a#1.txt" gives the path "/pub/new%20dir/a%231.txt".
QByteArray Client::urlFor(const QString& remoteName, bool folder) const
{
    QByteArray url = QByteArrayLiteral("ftp://") + hostInUrl(host_) + ':' + QByteArray::number(port_) + '/';
    QStringList segments = folder_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!remoteName.isEmpty())
        segments << remoteName;
    QByteArrayList encoded;
    for (const QString& segment : segments)
        encoded << QUrl::toPercentEncoding(segment);
    url += encoded.join('/');
    // The closing slash marks the last part as a folder; without it the library takes that part
    // for a file name. For the login folder the URL already ends in one.
    if (folder && !encoded.isEmpty())
        url += '/';
    return url;
}

void Client::commandFailed(int code, int kind)
{
    // The text is taken before the handlers run. When OnFailure sets handled, this method returns
    // normally, so the calling step must end without reporting success.
    const QString text = errorText(code);
    if (!isRefusal(CURLcode(code)))
        events().OnError(code, text);
    bool handled = false;
    events().OnFailure(handled, kind);
    if (!handled)
        throw Error(code, text);
}

void Client::connect()
{
    // A new handle forces a new connection and login; the old one would reuse its open connection.
    if (connected_) {
        dropHandle();
        makeHandle();
        connected_ = false;
    }
    folder_.clear();
    if (!isValidHost(host_)) {
        events().OnInvalidHost();
        throw Error(CURLE_COULDNT_RESOLVE_HOST, QStringLiteral("Chybný hostitel: ") + host_);
    }
    if (!proxyHost_.isEmpty() && !isValidHost(proxyHost_)) {
        events().OnConnectionFailed();
        throw Error(CURLE_COULDNT_RESOLVE_PROXY, QStringLiteral("Chybný proxy server: ") + proxyHost_);
    }
    if (port_ < 1 || port_ > 65535 || (!proxyHost_.isEmpty() && (proxyPort_ < 1 || proxyPort_ > 65535))) {
        events().OnConnectionFailed();
        throw Error(CURLE_URL_MALFORMAT, QStringLiteral("Chybné číslo portu."));
    }
    Transfer transfer;
    transfer.connecting = true;
    // The login folder without a body: the step connects and logs in, nothing more.
    prepare(urlFor(QString(), true), false);
    const int code = perform(transfer);
    if (code == CURLE_COULDNT_RESOLVE_HOST) {
        events().OnInvalidHost();
        throw Error(code, errorText(code));
    }
    curl_off_t connectTime = 0;
    curl_easy_getinfo(handleOf(curl_), CURLINFO_CONNECT_TIME_T, &connectTime);
    // A connect time above zero means that a connection was made. The codes listed beside it count
    // as failed connections even so, for example when the proxy was reached but gave no tunnel. A
    // refused login passes this test: it raises OnConnect, then OnError, and throws with
    // connected_ still false.
    if (code != CURLE_OK && (connectTime <= 0 || code == CURLE_COULDNT_CONNECT ||
                             code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_PROXY)) {
        events().OnConnectionFailed();
        throw Error(code, errorText(code));
    }
    events().OnConnect();
    if (code != CURLE_OK) {
        const QString text = errorText(code);
        events().OnError(code, text);
        throw Error(code, text);
    }
    connected_ = true;
}

void Client::changeDir(const QString& folder)
{
    const QString before = folder_;
    if (folder.startsWith(QLatin1Char('/')))
        folder_.clear();
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // From "a", the folder "b/c" leads to "a/b/c", while "/x" leads to "x" because the old parts
    // were cleared.
    folder_ = (folder_.split(QLatin1Char('/'), Qt::SkipEmptyParts) + parts).join(QLatin1Char('/'));
    Transfer transfer;
    prepare(urlFor(QString(), true), false);
    const int code = perform(transfer);
    if (code != CURLE_OK) {
        // The old folder is put back before commandFailed(), which may throw, so later steps still
        // start from the last folder that worked.
        folder_ = before;
        commandFailed(code, ChangeDir);
        return;
    }
    events().OnSuccess(ChangeDir);
}

// Bytes that arrived before a failure stay in the target, so the caller has to discard them.
void Client::download(const QString& remoteName, QIODevice& target)
{
    Transfer transfer;
    transfer.target = &target;
    prepare(urlFor(remoteName, false), true);
    int code = perform(transfer);
    if (code == CURLE_OK) {
        events().OnSuccess(Download);
        return;
    }
    // The limit can be hit in the library, from the announced size, or in the write callback,
    // which shows as a write error. Both get the same code and text; the text goes through
    // errorBuffer_ because commandFailed() reads it there.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        code = CURLE_FILESIZE_EXCEEDED;
        qstrncpy(errorBuffer_.data(),
                 QStringLiteral("Soubor je větší než %1 bajtů.").arg(maxFileSize_).toUtf8().constData(),
                 CURL_ERROR_SIZE);
    } else if (!transfer.writeError.isEmpty()) {
        // The library's code is kept here, and only its general text gives way to the device's
        // reason.
        qstrncpy(errorBuffer_.data(),
                 (QStringLiteral("Soubor nelze zapsat: ") + transfer.writeError).toUtf8().constData(),
                 CURL_ERROR_SIZE);
    }
    commandFailed(code, Download);
}

void Client::disconnect()
{
    if (!connected_)
        return;
    dropHandle();
    connected_ = false;
    folder_.clear();
    // The new handle is ready before the event, so the handler may already use the client again.
    makeHandle();
    events().OnDisconnect();
}

} // namespace vx::ftp

#include "platform/ftp/FtpClient.h"

#include "common/FtpTestSupport.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

using vx::ftp::Client;
using vx::test::ConnectProxy;
using vx::test::FtpTestServer;

namespace {

// Every event as one line.
class Recorder : public vx::ftp::Events {
public:
    void OnPacketRecvd(qint64 received, qint64 total) override
    {
        add(QString("recvd %1/%2").arg(received).arg(total));
    }
    void OnPacketSent(qint64 sent, qint64 total) override { add(QString("sent %1/%2").arg(sent).arg(total)); }
    void OnConnect() override { add("connect"); }
    void OnConnectionFailed() override { add("connection failed"); }
    void OnDisconnect() override { add("disconnect"); }
    void OnError(int number, const QString& text) override
    {
        add(QString("error %1 %2").arg(number).arg(text));
    }
    // The answer goes back through handled: while handleFailures is false the client throws after
    // a refused command, with true the call returns normally.
    void OnFailure(bool& handled, int kind) override
    {
        add(QString("failure %1").arg(kind));
        handled = handleFailures;
    }
    void OnHostResolved() override { add("resolved"); }
    void OnInvalidHost() override { add("invalid host"); }
    // Status texts go to a list of their own, so that server replies do not disturb the exact
    // comparison of events.
    void OnStatus(const QString& text) override { status << text; }
    void OnSuccess(int kind) override { add(QString("success %1").arg(kind)); }

    void add(const QString& line) { events << line; }
    // The events, progress folded into its last line per file.
    QStringList main() const
    {
        QStringList out;
        for (const QString& e : events) {
            // Neighbouring progress lines replace each other: "recvd 500/1000", "recvd 1000/1000"
            // leaves the second. The success line between two files keeps the last progress line
            // of each.
            if (e.startsWith("recvd") && !out.isEmpty() && out.last().startsWith("recvd"))
                out.last() = e;
            else
                out << e;
        }
        return out;
    }
    QString all() const { return (events + status).join('\n'); }

    QStringList events;
    QStringList status;
    bool handleFailures = false;
};

// The letter í takes two bytes in UTF-8; the expected totals below therefore come from size(),
// which counts bytes.
const QByteArray First = "<?xml version=\"1.0\"?>\n<a>první</a>\n";
const QByteArray Large = QByteArray(300000, 'x');

// Connecting is left to each test, so that it can still change the host, password, limit or proxy
// first.
class FtpClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.putFile("download/a.xml", First);
        server.putFile("download/big.bin", Large);
        // The client gets its port from the started server. If the start fails, the assertion ends
        // SetUp() and the test body does not run.
        ASSERT_TRUE(server.start()) << server.startError().toStdString();
        client.setHost("127.0.0.1");
        client.setPort(server.port());
        client.setUserId(server.options().user);
        client.setPassword(server.options().password);
        client.setTimeouts(10, 10);
    }

    // Returns the bytes that arrived in memory. An error thrown by download() passes through,
    // which lets EXPECT_THROW wrap a fetch.
    QByteArray fetch(const QString& name)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        client.download(name, buffer);
        return buffer.data();
    }

    FtpTestServer server;
    // Declared before client, which holds its address: members are destroyed in reverse order, so
    // the recorder outlives the client that calls it.
    Recorder events;
    Client client{&events};
};

TEST_F(FtpClient, ActiveSessionRaisesItsEventsInOrder)
{
    int idleCalls = 0;
    client.setIdleHandler([&] { ++idleCalls; });
    client.connect();
    EXPECT_TRUE(client.connected());
    client.changeDir("download");
    EXPECT_EQ(fetch("a.xml"), First);
    EXPECT_EQ(fetch("big.bin"), Large);
    client.disconnect();
    EXPECT_FALSE(client.connected());

    // A single arg() fills both places of %1, giving "recvd 300000/300000".
    const QString big = QString("recvd %1/%1").arg(Large.size());
    const QString small = QString("recvd %1/%1").arg(First.size());
    // Exactly one "success 0" is due before the first progress line, although both the login and
    // the change of directory happen there. Each download ends with "success 8", the number a
    // refused download reports as its failure.
    EXPECT_EQ(events.main(), QStringList({"resolved", "connect", "success 0", small, "success 8", big,
                                          "success 8", "disconnect"}));
    EXPECT_TRUE(events.status.contains("230 Login successful.")) << events.status.join('|').toStdString();
    EXPECT_GT(idleCalls, 0);

    const QStringList log = server.log();
    // Without a proxy the data connections are active: one EPRT or PORT for each of the two files
    // and no passive command.
    EXPECT_TRUE(log.filter(QRegularExpression("^(EPRT|PORT) ")).size() == 2) << log.join('|').toStdString();
    EXPECT_TRUE(log.filter(QRegularExpression("^(EPSV|PASV)")).isEmpty());
    EXPECT_TRUE(log.contains("SENT download/a.xml"));
    EXPECT_EQ(log.last(), "QUIT");
    // one login for the whole session
    EXPECT_EQ(log.filter(QRegularExpression("^USER ")).size(), 1);
    EXPECT_FALSE(events.all().contains(server.options().password));
}

TEST_F(FtpClient, RefusedCommandsAreFailuresOfTheirKind)
{
    client.connect();
    // Caught by hand instead of with EXPECT_THROW because the number of the error is checked too.
    try {
        client.changeDir("chybi");
        FAIL() << "no throw";
    } catch (const vx::ftp::Error& e) {
        EXPECT_NE(e.number(), 0);
    }
    client.changeDir("download");
    // Drops the events of the login and the directory change, so that the comparison sees the
    // refused download alone.
    events.events.clear();
    EXPECT_THROW(fetch("nic.xml"), vx::ftp::Error);
    // a refusal is no error of the connection: the failure alone
    EXPECT_EQ(events.main(), QStringList({"failure 8"}));
    // a handled failure does not throw; the connection still serves
    events.handleFailures = true;
    EXPECT_NO_THROW(fetch("nic.xml"));
    EXPECT_EQ(fetch("a.xml"), First);
}

TEST_F(FtpClient, LoginRefusedIsAnErrorAfterTheConnection)
{
    client.setPassword("spatne");
    EXPECT_THROW(client.connect(), vx::ftp::Error);
    // The connection itself stands before the login is refused, hence "resolved" and "connect"
    // first. No failure or disconnect event follows the error.
    ASSERT_EQ(events.events.size(), 3) << events.events.join('|').toStdString();
    EXPECT_EQ(events.events[0], "resolved");
    EXPECT_EQ(events.events[1], "connect");
    EXPECT_TRUE(events.events[2].startsWith("error 67 ")) << events.events[2].toStdString();
    EXPECT_FALSE(client.connected());
    EXPECT_FALSE(events.all().contains("spatne"));
}

// A reply that names the password is masked before it is cut to its shown length, so no part
// of the password shows, wherever the cut falls.
TEST(FtpClientStatus, ThePasswordIsMaskedBeforeTheReplyIsCut)
{
    // The password starts at offset at in the reply: four characters of "220-" and at - 4 fillers.
    // At 480 its ten letters end at 490 and fit into 500; at 493 a cut made first would leave
    // seven of them, at 498 two.
    for (const int at : {480, 493, 494, 498}) {
        SCOPED_TRACE(at);
        FtpTestServer::Options options;
        options.password = QStringLiteral("tajneheslo");
        options.banner = QString(at - 4, u'x') + options.password + QStringLiteral(" konec");
        FtpTestServer server(options);
        ASSERT_TRUE(server.start()) << server.startError().toStdString();
        Recorder events;
        Client client{&events};
        client.setHost("127.0.0.1");
        client.setPort(server.port());
        client.setUserId(options.user);
        client.setPassword(options.password);
        client.setTimeouts(10, 10);
        client.connect();
        client.disconnect();
        // The server sends a long greeting as the first line of a reply of several.
        const QStringList greeting = events.status.filter(QRegularExpression("^220-"));
        ASSERT_EQ(greeting.size(), 1) << events.status.join('\n').toStdString();
        // At 498 the masked line has 498 + 3 + 6 = 507 characters, so left(500) keeps two of the
        // three stars.
        EXPECT_EQ(greeting[0],
                  (QStringLiteral("220-") + QString(at - 4, u'x') + QStringLiteral("*** konec")).left(500));
        for (const QString& line : events.status) {
            EXPECT_LE(line.size(), 500);
            // Half of the password is searched for, so that a partly cut one is found too.
            EXPECT_FALSE(line.contains(QStringLiteral("tajne"))) << line.toStdString();
        }
    }
}

TEST_F(FtpClient, HostsThatCannotBeReached)
{
    struct Case {
        QString host;
        int port;
        QString event;
    };
    // Starting and stopping a listener yields a port on which nothing listens any more, for the
    // case of a refused connection.
    ConnectProxy closed;
    ASSERT_TRUE(closed.start());
    const int closedPort = closed.port();
    closed.stop();
    // The second host ends in an address that does answer, behind a path and an "@". It has to be
    // refused as a name, not reduced to 127.0.0.1.
    const Case cases[] = {
        {"neexistuje.invalid", server.port(), "invalid host"},
        {"evil.example/../x@127.0.0.1", server.port(), "invalid host"},
        {"127.0.0.1", closedPort, "connection failed"},
    };
    for (const Case& c : cases) {
        // One client serves all cases; without clearing, the checks would see events of the case
        // before.
        events.events.clear();
        client.setHost(c.host);
        client.setPort(c.port);
        EXPECT_THROW(client.connect(), vx::ftp::Error) << c.host.toStdString();
        EXPECT_EQ(events.events.last(), c.event) << c.host.toStdString();
        EXPECT_FALSE(events.events.contains("connect"));
    }
}

TEST_F(FtpClient, CutTransferIsAnErrorAndAFailure)
{
    FtpTestServer::Options options;
    options.cut = "big.bin:1000";
    FtpTestServer cutting(options);
    cutting.putFile("big.bin", Large);
    ASSERT_TRUE(cutting.start());
    client.setPort(cutting.port());
    client.setUserId(cutting.options().user);
    client.connect();
    events.events.clear();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(client.download("big.bin", buffer), vx::ftp::Error);
    EXPECT_LT(buffer.data().size(), Large.size());
    const QStringList seen = events.main();
    ASSERT_GE(seen.size(), 2);
    // A broken transfer raises both events in this order, the error and then the failure of kind
    // 8. A refused file raises the failure alone.
    EXPECT_TRUE(seen[seen.size() - 2].startsWith("error ")) << seen.join('|').toStdString();
    EXPECT_EQ(seen.last(), "failure 8");
}

TEST_F(FtpClient, FileAboveTheLimitFails)
{
    client.setMaxFileSize(1000);
    client.connect();
    client.changeDir("download");
    try {
        fetch("big.bin");
        FAIL() << "no throw";
    } catch (const vx::ftp::Error& e) {
        EXPECT_EQ(e.text(), "Soubor je větší než 1000 bajtů.");
    }
    // At well under 1000 bytes this file passes the limit, and it arrives without another
    // connect().
    EXPECT_EQ(fetch("a.xml"), First);
}

TEST_F(FtpClient, ProxyTunnelCarriesPassiveConnections)
{
    ConnectProxy proxy;
    ASSERT_TRUE(proxy.start());
    client.setProxyHost("127.0.0.1");
    client.setProxyPort(proxy.port());
    client.connect();
    client.changeDir("download");
    EXPECT_EQ(fetch("a.xml"), First);
    client.disconnect();
    // the proxy resolves the host: no event tells it
    EXPECT_EQ(events.main().first(), "connect");
    const QStringList log = server.log();
    // The server cannot open a connection back through the tunnel, so the single download has to
    // use one passive command.
    EXPECT_TRUE(log.filter(QRegularExpression("^(EPRT|PORT) ")).isEmpty());
    EXPECT_EQ(log.filter(QRegularExpression("^(EPSV|PASV)")).size(), 1);
    const QStringList tunnels = proxy.log();
    // One tunnel carries the commands, the other the data. Only the first goes to a port the test
    // knows beforehand.
    ASSERT_EQ(tunnels.size(), 2) << tunnels.join('|').toStdString();
    EXPECT_EQ(tunnels[0], QString("CONNECT 127.0.0.1:%1").arg(server.port()));
}

TEST_F(FtpClient, ProxiesOfTheEnvironmentAreNotUsed)
{
    ConnectProxy proxy;
    ASSERT_TRUE(proxy.start());
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    // The proxy is running, so an empty log at the end means that the client did not turn to it,
    // not that it could not.
    for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY", "http_proxy"})
        qputenv(name, address);
    client.connect();
    client.changeDir("download");
    EXPECT_EQ(fetch("a.xml"), First);
    // The environment belongs to the whole process; left set, the variables would reach the tests
    // that follow.
    for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY", "http_proxy"})
        qunsetenv(name);
    EXPECT_TRUE(proxy.log().isEmpty());
}

TEST(FtpClientTls, CertificateThatCannotBeCheckedStopsBeforeTheLogin)
{
    FtpTestServer::Options options;
    options.tls = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.start()) << server.startError().toStdString();
    Recorder events;
    Client client(&events);
    client.setHost("127.0.0.1");
    client.setPort(server.port());
    client.setUserId(server.options().user);
    client.setPassword(server.options().password);
    EXPECT_THROW(client.connect(), vx::ftp::Error);
    EXPECT_TRUE(events.events.last().startsWith("error ")) << events.events.join('|').toStdString();
    const QStringList log = server.log();
    EXPECT_TRUE(log.contains("AUTH TLS") || log.contains("AUTH SSL")) << log.join('|').toStdString();
    // TLS is asked for first. When the certificate fails the check, neither the user name nor the
    // password may have been sent.
    EXPECT_TRUE(log.filter(QRegularExpression("^(USER|PASS)")).isEmpty()) << log.join('|').toStdString();
}

} // namespace

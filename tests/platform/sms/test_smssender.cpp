/*
 * Drives SmsSender through whole sends and checks the exact bytes that reach a FakeModem and the
 * Czech error text that comes back. The PortDevice hook hands the sender the fake modem's device
 * in place of a real port, and a send then runs as open, setup commands, message text and close.
 * EncodeMessage, which picks the character set and the bytes for number and text, is also tested
 * on its own without a modem.
 */
#include "platform/sms/SmsSender.h"

#include "common/FakeModem.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using vx::sms::SmsError;
using vx::sms::SmsSender;
using vx::test::FakeModem;

namespace {

class Sender : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test talks to a modem that did
    // not start. The hook notes each port number it is asked for, which lets tests prove whether
    // the sender got as far as looking up a device.
    void SetUp() override
    {
        ASSERT_TRUE(modem.ok());
        sender.PortDevice = [this](int port) {
            asked << port;
            return modem.device();
        };
        sender.CommandTimeout = 2000;
        sender.SendTimeout = 2000;
    }

    // The reason of the failure, empty when the send went through.
    QString send(const QString& number, const QString& text)
    {
        // The guard lives inside the try block, so it is destroyed before the catch body or the
        // code after it runs. Both IsOpen checks therefore test that the port is closed on success
        // as well as on failure.
        try {
            vx::sms::OpenPortGuard open(sender, 3);
            sender.SendSMS(number, text);
        } catch (const SmsError& e) {
            EXPECT_FALSE(sender.IsOpen());
            return e.message();
        }
        EXPECT_FALSE(sender.IsOpen());
        return {};
    }

    // Declared before the sender so that it is destroyed after it.
    FakeModem modem;
    SmsSender sender;
    QList<int> asked;
};

TEST_F(Sender, PlainTextGoesAsSevenBitTextModeMessage)
{
    EXPECT_EQ(send("+420604123456", "Dorazime v 10:30 [rampa 2]\nDekujeme"), QString());
    EXPECT_EQ(asked, QList<int>{3});
    // The whole transcript is compared, so the order of the commands counts too. Commands end in
    // CR, the line break inside the text stays LF, and the byte 0x1A ends the message.
    EXPECT_EQ(modem.received(), QByteArray("ATE0\rAT+CMGF=1\rAT+CSCS=\"IRA\"\rAT+CSMP=17,167,0,0\r"
                                           "AT+CMGS=\"+420604123456\"\r"
                                           "Dorazime v 10:30 [rampa 2]\nDekujeme\x1A"));
}

TEST_F(Sender, EchoedCommandsAndUnsolicitedLinesAreSkipped)
{
    modem.echo(true);
    // RING arrives ahead of the OK, so a sender that took the first line as its answer would fail
    // here.
    modem.answer("AT+CMGF", "\r\nRING\r\n\r\nOK\r\n");
    EXPECT_EQ(send("123", "x"), QString());
    EXPECT_EQ(modem.texts(), QList<QByteArray>{"x"});
}

TEST(SmsEncoding, CharacterSetFollowsTheText)
{
    struct Case {
        QString number, text;
        QByteArray set;
        int coding;
        QByteArray numberBytes, textBytes;
    };
    const QString long71 = QString(70, u'a') + QStringLiteral("č");
    // UCS2 is used only while the text fits in 70 characters: 69 letters and "ž" make 70 and go as
    // UCS2, while 70 letters and "č" make 71 and fall back to IRA, with "č" reduced to "c" and
    // characters without a plain form sent as "?". In UCS2 the number is encoded as well, four hex
    // digits a character, so "+42" becomes 002B 0034 0032.
    const Case cases[] = {
        {"+42", "", "IRA", 0, "+42", ""},
        {"+42", "a\r\nb\rc", "IRA", 0, "+42", "a\nb\nc"},
        {"+42", QStringLiteral("Příliš"), "UCS2", 8, "002B00340032", "0050015900ED006C00690161"},
        {"+42", QString(69, u'a') + QStringLiteral("ž"), "UCS2", 8, "002B00340032",
         QByteArray("0061").repeated(69) + "017E"},
        {"+42", long71, "IRA", 0, "+42", QByteArray(70, 'a') + "c"},
        {"+42", QString(75, u'a') + QStringLiteral("€ß"), "IRA", 0, "+42", QByteArray(75, 'a') + "??"},
        {"+42", QStringLiteral("tab\there"), "UCS2", 8, "002B00340032", "00740061006200090068006500720065"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto e = vx::sms::EncodeMessage(c.number, c.text);
        EXPECT_EQ(e.CharacterSet, c.set);
        EXPECT_EQ(e.DataCoding, c.coding);
        EXPECT_EQ(e.Number, c.numberBytes);
        EXPECT_EQ(e.Text, c.textBytes);
    }
    // Characters that would end or change the command line are refused.
    for (const QString& number :
         {QStringLiteral("+42\"\rATD112;"), QStringLiteral("+42\x1A"), QStringLiteral("1\n2")})
        EXPECT_THROW(vx::sms::EncodeMessage(number, "x"), SmsError);
}

TEST_F(Sender, CzechTextGoesAsUcs2)
{
    EXPECT_EQ(send("+420604", QStringLiteral("Řidič")), QString());
    EXPECT_TRUE(modem.commands().contains("AT+CSCS=\"UCS2\""));
    EXPECT_TRUE(modem.commands().contains("AT+CSMP=17,167,0,8"));
    // Once the character set is UCS2 the number has to follow it: seven characters give 28 hex
    // digits.
    EXPECT_TRUE(modem.commands().contains("AT+CMGS=\"002B003400320030003600300034\""));
    EXPECT_EQ(modem.texts(), QList<QByteArray>{"0158006900640069010D"});
}

TEST_F(Sender, RefusalsAndSilenceAreFailures)
{
    struct Case {
        const char* prefix;
        QByteArray reply;
        QByteArray sendReply;
        const char* reason;
    };
    // Rows with the prefix "X" match none of the sender's commands, so the setup passes and the
    // failure comes from the reply to the text. There an OK without +CMGS fails, and so does +CMGS
    // without the final OK.
    const Case cases[] = {
        {"AT+CMGF", "\r\nERROR\r\n", {}, "AT+CMGF=1 (ERROR)"},
        {"AT+CSCS", "\r\n+CME ERROR: 4\r\n", {}, "(+CME ERROR: 4)"},
        {"AT+CMGS", "\r\n+CMS ERROR: 330\r\n", {}, "(+CMS ERROR: 330)"},
        {"X", "", "\r\n+CMS ERROR: 500\r\n", "nepřijala (+CMS ERROR: 500)"},
        {"X", "", "\r\nOK\r\n", "chybí +CMGS"},
        {"AT+CSMP", "\r\nOK", {}, "AT+CSMP"}, // no line end: no answer yet
        {"AT+CMGS", "\r\nOK\r\n", {}, "nevyzval"},
        {"X", "", "\r\n+CMGS: 3\r\n", "nepotvrdil odeslání do 0,3 s"},
    };
    // Keeps the rows that wait for a timeout short; 300 ms is also the "0,3 s" expected in the
    // last row.
    sender.CommandTimeout = 300;
    sender.SendTimeout = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new modem for each row, hiding the fixture's, so that no prepared answer carries over.
        // The hook refers to this local object and has to be set again each time round.
        FakeModem modem;
        sender.PortDevice = [&modem](int) { return modem.device(); };
        modem.answer(c.prefix, c.reply);
        // A null reply means the row leaves the modem's usual answer to the text alone; an empty
        // but non-null one would be set.
        if (!c.sendReply.isNull())
            modem.sendReply(c.sendReply);
        const QString reason = send("+42", "text");
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
}

TEST_F(Sender, SilentModemFailsAfterTheTimeLimit)
{
    modem.silent(true);
    sender.CommandTimeout = 400;
    QElapsedTimer clock;
    clock.start();
    const QString reason = send("+42", "text");
    // The deadline counts whole milliseconds from the moment the command went: up to one less
    // than the clock started just before.
    EXPECT_GE(clock.elapsed(), 399);
    EXPECT_TRUE(reason.contains(QStringLiteral("neodpověděl na příkaz ATE0 do 0,4 s")))
        << reason.toStdString();
    // Nothing follows the first unanswered command.
    EXPECT_EQ(modem.received(), QByteArray("ATE0\r"));
}

TEST_F(Sender, PortsThatCannotBeOpened)
{
    for (int port : {0, -1}) {
        EXPECT_THROW(sender.OpenPort(port), SmsError);
        EXPECT_FALSE(sender.IsOpen());
    }
    // Port numbers below 1 are refused before the hook is called.
    EXPECT_TRUE(asked.isEmpty());
    sender.PortDevice = [](int) { return QStringLiteral("/nonexistent/ttyS7"); };
    try {
        sender.OpenPort(8);
        FAIL();
    } catch (const SmsError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Port mobilního telefonu COM8 (/nonexistent/ttyS7) nelze otevřít")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(sender.IsOpen());
    EXPECT_THROW(sender.SendSMS("1", "x"), SmsError);
    // Without a hook the sender works out the device itself, one below the port number: 200 gives
    // ttyS199.
    SmsSender plain;
    EXPECT_THROW(plain.OpenPort(200), SmsError); // /dev/ttyS199 is not there
}

} // namespace

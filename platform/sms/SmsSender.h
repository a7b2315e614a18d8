#pragma once
// Sending one text message through a GSM modem or phone on a serial port, with the AT commands
// of the text mode (GSM 07.05): "ATE0", "AT+CMGF=1", the character set, "AT+CSMP", then
// "AT+CMGS" with the number, the text after the "> " prompt, ended by Ctrl+Z, and the modem's
// "+CMGS:" and "OK". Every answer is awaited within a time limit; "ERROR", "+CME ERROR",
// "+CMS ERROR" and a missing answer are failures, raised as SmsError with the reason in Czech.
//
// Character set: a text of printable ASCII characters (and line breaks) goes in the modem's
// "IRA" set as 7-bit GSM text (up to 160 characters); a text with other characters, Czech
// letters among them, goes as "UCS2" (16-bit, up to 70 characters per message); a longer text
// with such characters loses its diacritics and goes as 7-bit text.

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QSerialPort;

namespace vx::sms {

class SmsError : public std::runtime_error {
public:
    explicit SmsError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    const QString& message() const { return Message; }

private:
    QString Message;
};

// How a text travels: the character set named to the modem, the data coding scheme of
// "AT+CSMP" and the bytes of the number and the text in that set.
struct SmsEncoding {
    QByteArray CharacterSet;
    int DataCoding = 0;
    QByteArray Number;
    QByteArray Text;
};

// The number must not hold '"' or control characters (they would end or change the command):
// raises SmsError otherwise.
SmsEncoding EncodeMessage(const QString& number, const QString& text);

class SmsSender {
public:
    SmsSender();
    ~SmsSender();
    SmsSender(const SmsSender&) = delete;
    SmsSender& operator=(const SmsSender&) = delete;

    // The device of port n ("COM<n>"); unset: "/dev/ttyS<n-1>".
    std::function<QString(int port)> PortDevice;
    // Time limits in milliseconds: for each command's answer, and for the network's
    // confirmation of the sent message.
    int CommandTimeout = 5000;
    int SendTimeout = 60000;
    int BaudRate = 9600;

    // Opens port n (1 for COM1), 8 data bits, no parity, one stop bit, no flow control. A port
    // below 1 or a device that cannot be opened raises SmsError. An open port is closed first.
    void OpenPort(int port);
    // Sends one message through the open port.
    void SendSMS(const QString& number, const QString& text);
    // Closes the port; nothing happens when none is open.
    void ClosePort();
    bool IsOpen() const;

private:
    // Writes the command line and waits for its final result; the lines before it are returned.
    QList<QByteArray> Command(const QByteArray& line, int timeout);
    // Waits for complete lines or the prompt; false when the time is up.
    bool WaitForData(qint64 deadline);
    void Write(const QByteArray& bytes);
    [[noreturn]] void Fail(const QString& what);

    std::unique_ptr<QSerialPort> Port;
    QString PortName;
    QByteArray Pending;
};

// Holds a port open for its lifetime.
class OpenPortGuard {
public:
    OpenPortGuard(SmsSender& sender, int port) : Sender(sender) { Sender.OpenPort(port); }
    ~OpenPortGuard() { Sender.ClosePort(); }
    OpenPortGuard(const OpenPortGuard&) = delete;
    OpenPortGuard& operator=(const OpenPortGuard&) = delete;

private:
    SmsSender& Sender;
};

} // namespace vx::sms

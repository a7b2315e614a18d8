/*
 * Sends a text message by a fixed dialogue of AT commands over a serial port. OpenPort must
 * succeed before SendSMS, which picks the encoding, throws away stale input, sets the modem up
 * through Command and then handles the number, the prompt and the text itself. Answers come in
 * through WaitForData, which appends raw bytes to Pending, and takeLine, which cuts complete lines
 * off its front, so a line arriving in pieces waits there until it is whole. Refusals, timeouts
 * and port errors while sending leave through Fail as an SmsError, and the port stays open after
 * them.
 */
#include "platform/sms/SmsSender.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>

namespace vx::sms {

namespace {

// Counted in UTF-16 units, as QString::size() gives them, so a character outside the basic plane
// takes two of the 70.
constexpr int Ucs2Capacity = 70;
constexpr char CtrlZ = '\x1A';
constexpr char Escape = '\x1B';

// A carriage return does not pass, so EncodeMessage turns line ends into '\n' before it asks.
bool isIra(QChar c)
{
    return (c.unicode() >= 0x20 && c.unicode() <= 0x7E) || c == u'\n';
}

bool isIra(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isIra(c); });
}

// Four upper-case hex digits for each UTF-16 unit: "+" becomes "002B" and "č" becomes "010D". The
// padding matters, as the digits carry no separators.
QByteArray ucs2Hex(const QString& text)
{
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The text without diacritics; what is still no 7-bit character becomes '?'.
QString toIra(const QString& text)
{
    // The decomposed form splits "č" into "c" and a combining caron, and the caron is dropped. A
    // character with no such parts, such as "€", stays whole and becomes '?'.
    QString plain;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        plain += isIra(c) ? c : QChar(u'?');
    }
    return plain;
}

bool isErrorResult(const QByteArray& line)
{
    // The two extended results carry a code after the name, so they are matched by their
    // beginning.
    return line == "ERROR" || line.startsWith("+CME ERROR") || line.startsWith("+CMS ERROR");
}

QString seconds(int milliseconds)
{
    // 5000 gives "5" and 2500 gives "2,5".
    return QString::number(milliseconds / 1000.0, 'g', 4).replace(u'.', u',');
}

} // namespace

SmsEncoding EncodeMessage(const QString& number, const QString& text)
{
    for (QChar c : number)
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw SmsError(QStringLiteral("Telefonní číslo „%1“ obsahuje nepovolený znak.").arg(number));
    QString body = text;
    // The pair goes first; replacing single '\r' before it would turn one "\r\n" into two line
    // breaks.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // One character set is named to the modem for the number and the text together, so both must
    // fit it.
    if (isIra(number) && isIra(body))
        return {"IRA", 0, number.toLatin1(), body.toLatin1()};
    if (body.size() <= Ucs2Capacity)
        return {"UCS2", 8, ucs2Hex(number), ucs2Hex(body)};
    return {"IRA", 0, toIra(number).toLatin1(), toIra(body).toLatin1()};
}

// Defined here, where QSerialPort is a complete type; the unique_ptr in the header sees only a
// forward declaration and could not delete it.
SmsSender::SmsSender() = default;
SmsSender::~SmsSender() = default;

bool SmsSender::IsOpen() const
{
    return Port && Port->isOpen();
}

void SmsSender::OpenPort(int port)
{
    ClosePort();
    if (port < 1)
        throw SmsError(QStringLiteral("Port mobilního telefonu COM%1 neexistuje. Zvolte port v nastavení "
                                      "programu (stránka GSM).")
                           .arg(port));
    // COM numbers count from 1 and the devices from 0, so COM1 is /dev/ttyS0.
    const QString device = PortDevice ? PortDevice(port) : QStringLiteral("/dev/ttyS%1").arg(port - 1);
    PortName = QStringLiteral("COM%1 (%2)").arg(port).arg(device);
    // Kept local until it is open and set up, so a failed open leaves the sender closed.
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(device);
    if (!serial->open(QIODevice::ReadWrite))
        throw SmsError(QStringLiteral("Port mobilního telefonu %1 nelze otevřít: %2")
                           .arg(PortName, serial->errorString()));
    serial->setBaudRate(BaudRate);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    Port = std::move(serial);
    Pending.clear();
}

void SmsSender::ClosePort()
{
    if (Port)
        Port->close();
    Port.reset();
    Pending.clear();
}

void SmsSender::Fail(const QString& what)
{
    // Does not return, which is why the endless loops of Command and SendSMS need no result after
    // them.
    throw SmsError(QStringLiteral("Zprávu se nepodařilo odeslat: %1").arg(what));
}

void SmsSender::Write(const QByteArray& bytes)
{
    // write() only queues the bytes; the loop waits until the queue is empty. Each wait gets the
    // full CommandTimeout, so a long write may take longer in total.
    bool written = Port->write(bytes) == bytes.size();
    while (written && Port->bytesToWrite() > 0)
        written = Port->waitForBytesWritten(CommandTimeout);
    if (!written)
        Fail(QStringLiteral("zápis na port %1 selhal (%2).").arg(PortName, Port->errorString()));
}

bool SmsSender::WaitForData(qint64 deadline)
{
    // Bytes already received are taken before the clock is looked at, so an answer that came just
    // in time still counts.
    if (Port->bytesAvailable() > 0) {
        Pending += Port->readAll();
        return true;
    }
    const qint64 remaining = deadline - QDeadlineTimer::current().deadline();
    if (remaining <= 0)
        return false;
    if (!Port->waitForReadyRead(int(remaining))) {
        if (Port->error() != QSerialPort::TimeoutError && Port->error() != QSerialPort::NoError)
            Fail(QStringLiteral("čtení z portu %1 selhalo (%2).").arg(PortName, Port->errorString()));
        // The wait may fail although bytes have come in; the repeated call then takes them in its
        // first branch and goes no deeper.
        return Port->bytesAvailable() > 0 ? WaitForData(deadline) : false;
    }
    Pending += Port->readAll();
    return true;
}

namespace {

// Takes the next complete line (trimmed) off the front of the buffer.
bool takeLine(QByteArray& pending, QByteArray& line)
{
    // A "\r\n" pair yields an extra empty line, which callers pass over: "\r\nOK\r\n" comes out as
    // "", "", "OK", "".
    qsizetype end = 0;
    while (end < pending.size() && pending[end] != '\r' && pending[end] != '\n')
        ++end;
    if (end == pending.size())
        return false;
    line = pending.left(end).trimmed();
    pending.remove(0, end + 1);
    return true;
}

} // namespace

QList<QByteArray> SmsSender::Command(const QByteArray& line, int timeout)
{
    Write(line + '\r');
    // Set once for the whole command, so a stream of unrelated lines cannot prolong the wait.
    const qint64 deadline = QDeadlineTimer(timeout).deadline();
    QList<QByteArray> answers;
    for (;;) {
        QByteArray answer;
        while (takeLine(Pending, answer)) {
            // Until "ATE0" takes effect the modem repeats the command line itself, which is no
            // answer.
            if (answer.isEmpty() || answer == line)
                continue;
            if (answer == "OK")
                return answers;
            if (isErrorResult(answer))
                Fail(QStringLiteral("telefon odmítl příkaz %1 (%2).")
                         .arg(QString::fromLatin1(line), QString::fromLatin1(answer)));
            answers << answer;
        }
        if (!WaitForData(deadline))
            Fail(QStringLiteral("telefon na portu %1 neodpověděl na příkaz %2 do %3 s.")
                     .arg(PortName, QString::fromLatin1(line), seconds(timeout)));
    }
}

void SmsSender::SendSMS(const QString& number, const QString& text)
{
    if (!IsOpen())
        Fail(QStringLiteral("port mobilního telefonu není otevřen."));
    // Encoded before the port is touched, so a number that is refused sends nothing.
    const SmsEncoding message = EncodeMessage(number, text);
    // A late "OK" or "ERROR" left from an earlier exchange would otherwise be taken for the answer
    // to the first command.
    Port->clear(QSerialPort::Input);
    Port->readAll();
    Pending.clear();

    Command("ATE0", CommandTimeout);
    Command("AT+CMGF=1", CommandTimeout);
    Command("AT+CSCS=\"" + message.CharacterSet + '"', CommandTimeout);
    Command("AT+CSMP=17,167,0," + QByteArray::number(message.DataCoding), CommandTimeout);

    // The number, then the prompt "> " (no line end after it).
    const QByteArray send = "AT+CMGS=\"" + message.Number + '"';
    // Command cannot be used here: it waits for a line end, and the prompt has none.
    Write(send + '\r');
    qint64 deadline = QDeadlineTimer(CommandTimeout).deadline();
    for (bool prompt = false; !prompt;) {
        QByteArray answer;
        while (takeLine(Pending, answer))
            if (isErrorResult(answer))
                Fail(QStringLiteral("telefon odmítl příkaz %1 (%2).")
                         .arg(QString::fromLatin1(send), QString::fromLatin1(answer)));
        // Complete lines are gone by now, so what remains is an unfinished line, and a '>' at its
        // start is the prompt.
        if (Pending.trimmed().startsWith('>')) {
            Pending.clear();
            prompt = true;
        } else if (!WaitForData(deadline)) {
            // Escape cancels the message entry; otherwise a modem whose prompt comes late would
            // take the next command for message text.
            Write(QByteArray(1, Escape));
            Fail(QStringLiteral("telefon na portu %1 nevyzval k zadání textu do %2 s.")
                     .arg(PortName, seconds(CommandTimeout)));
        }
    }

    Write(message.Text + CtrlZ);
    deadline = QDeadlineTimer(SendTimeout).deadline();
    bool confirmed = false;
    for (;;) {
        QByteArray answer;
        while (takeLine(Pending, answer)) {
            // The "+CMGS:" line must come before "OK"; an "OK" alone is reported as a failure.
            // Other lines, such as an echo of the text, are ignored.
            if (answer.startsWith("+CMGS:"))
                confirmed = true;
            else if (isErrorResult(answer))
                Fail(QStringLiteral("síť zprávu nepřijala (%1).").arg(QString::fromLatin1(answer)));
            else if (answer == "OK") {
                if (!confirmed)
                    Fail(QStringLiteral("telefon nepotvrdil odeslání (chybí +CMGS)."));
                return;
            }
        }
        if (!WaitForData(deadline))
            Fail(QStringLiteral("telefon na portu %1 nepotvrdil odeslání do %2 s.")
                     .arg(PortName, seconds(SendTimeout)));
    }
}

} // namespace vx::sms

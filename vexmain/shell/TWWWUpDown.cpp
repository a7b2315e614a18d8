/*
 * Fetches a fixed list of data files over FTP into the program folder and shows the progress as
 * texts in a label. DownloadUpdates reads the endpoint from the settings, sets up the client,
 * connects and hands one name after another to FetchFile, which reports trouble by throwing and so
 * ends the run. While the client works it calls the On... handlers, and these build a text and
 * pass it to SetStatus. The label has to be set before the run, or its texts are dropped.
 */
#include "vexmain/shell/TWWWUpDown.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/ado/Error.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/file/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QXmlStreamReader>

#include <new>

namespace {

// 67,108,864 bytes, given to the client as its limit. FetchFile reads a whole file into memory to
// check it, so a higher limit also means more memory.
constexpr qint64 MaxUpdateFileSize = 64LL * 1024 * 1024;

// Indexed by the client's command kind, so the order must not change: kind 2 is "Delete", kind 8
// "Download", kind 14 "DoCommand".
const char* const CommandWords[] = {"ChangeDir", "MakeDir", "Delete",        "RemoveDir",
                                    "List",      "Rename",  "UploadRestore", "DownloadRestore",
                                    "Download",  "Upload",  "UploadAppend",  "ReInit",
                                    "Allocate",  "NList",   "DoCommand"};

// A failure of the update itself (not of the FTP client), with the text for the label.
struct UpdateFileError {
    QString text;
};

// Well-formed XML, read without any DTD or entity.
bool IsWellFormedXml(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    bool element = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return false;
        if (token == QXmlStreamReader::StartElement)
            element = true;
    }
    // atEnd() also turns true after an error, so the end of the loop alone proves nothing; a file
    // cut off in the middle of an element leaves hasError() set.
    return !reader.hasError() && element;
}

bool IsRecordset(const QByteArray& bytes)
{
    try {
        // The parsed result is dropped; what counts is whether parsing throws.
        vx::ado::parseRecordsetXml(bytes);
        return true;
    } catch (const vx::ado::Error&) {
        // Not a recordset file: the caller keeps the old file.
        return false;
    }
}

QString Damaged(const QString& name)
{
    return QStringLiteral("Soubor %1 ze serveru aktualizací je poškozený, původní soubor zůstal beze změny.")
        .arg(name);
}

} // namespace

const QStringList TWWWUpDown::UpdateFiles = {QStringLiteral("objizdky1.xml"), QStringLiteral("objizdky2.xml"),
                                             QStringLiteral("Doprava.xml"), QStringLiteral("Tipy_dne.xml")};

TUpdateEndpoint ReadUpdateEndpoint()
{
    TUpdateEndpoint endpoint;
    {
        // The inner block ends the machine-wide settings object before the one for the current
        // user is made.
        TSetingManager machine(QStringLiteral("\\ProgramSeting"), 1);
        endpoint.Host = machine.ReadString(QStringLiteral("AktualizaceServer")).trimmed();
        const int port = machine.ReadInteger(QStringLiteral("AktualizacePort"));
        // -1 is taken as "not set" and leaves the default of 21 from TUpdateEndpoint; another
        // number is used as read.
        if (port != -1)
            endpoint.Port = port;
        endpoint.Login = machine.ReadString(QStringLiteral("AktualizaceJmeno"));
    }
    TSetingManager user(QStringLiteral("\\ProgramSeting"), 0);
    endpoint.Password = user.ReadString(QStringLiteral("AktualizaceHeslo"));
    return endpoint;
}

QString TWWWUpDown::CommandWord(int kind)
{
    // The kind comes from the client, so it is checked before it indexes the table; 15 or -1 gives
    // an empty string, which OnFailure and OnSuccess handle differently.
    if (kind < 0 || kind >= int(std::size(CommandWords)))
        return {};
    return QString::fromLatin1(CommandWords[kind]);
}

TWWWUpDown::TWWWUpDown(int reportMode)
{
    ReportMode = reportMode;
    ObjectName = QStringLiteral("TWWWUpDown");
    try {
        // The conversion to the private base must be made here, inside the class; std::make_unique
        // could not do it if it were given this.
        vx::ftp::Events* events = this;
        NMFTP1 = std::make_unique<vx::ftp::Client>(events);
        NMFTP1->setMaxFileSize(MaxUpdateFileSize);
        // The run blocks the caller; the window keeps repainting meanwhile.
        NMFTP1->setIdleHandler([] { QCoreApplication::processEvents(); });
    } catch (const vx::ftp::Error&) {
        // If creating the client threw, NMFTP1 stays null, and DownloadUpdates then returns 0 at
        // once.
        ReportError(QStringLiteral("Chyba při inicializaci atributů objektu. "));
    }
}

TWWWUpDown::~TWWWUpDown() = default;

void TWWWUpDown::SetStatusLabel(QLabel* label)
{
    // The label is not owned. The idle handler processes events during a run, so the label may be
    // destroyed meanwhile; the guarded pointer then becomes null and SetStatus does nothing.
    StatusLabel = label;
}

void TWWWUpDown::SetStatus(const QString& text)
{
    if (!StatusLabel)
        return;
    try {
        StatusLabel->setText(text);
        // Draws at once instead of waiting for the event loop, which the run is blocking.
        StatusLabel->repaint();
    } catch (const std::bad_alloc&) {
        // A status text is not worth the run.
    }
}

void TWWWUpDown::OnPacketRecvd(qint64 received, qint64 total)
{
    // Received 512 of 2048 reads "512 bytů 2048 přijato".
    SetStatus(QString::number(received) + QStringLiteral(" bytů ") + QString::number(total) +
              QStringLiteral(" přijato"));
}

void TWWWUpDown::OnPacketSent(qint64 sent, qint64 total)
{
    SetStatus(QString::number(sent) + QStringLiteral(" bytů ") + QString::number(total) +
              QStringLiteral(" odesláno"));
}

void TWWWUpDown::OnConnect()
{
    SetStatus(QStringLiteral("Připojen k ") + NMFTP1->host());
}

void TWWWUpDown::OnConnectionFailed()
{
    SetStatus(QStringLiteral("Selhání připojení k ") + NMFTP1->host());
}

void TWWWUpDown::OnDisconnect()
{
    SetStatus(QStringLiteral("Odpojen od ") + NMFTP1->host());
}

void TWWWUpDown::OnError(int number, const QString& text)
{
    SetStatus(QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + text);
}

void TWWWUpDown::OnFailure(bool& /*handled*/, int kind)
{
    // Kind 8 gives "Download failure". An unknown kind still gets a general text here, while
    // OnSuccess stays silent for it. The handled flag is left as the client passed it.
    const QString word = CommandWord(kind);
    SetStatus(word.isEmpty() ? QStringLiteral("Unrecognized command failed.")
                             : word + QStringLiteral(" failure"));
}

void TWWWUpDown::OnHostResolved()
{
    SetStatus(QStringLiteral("Nalezen hostitel: ") + NMFTP1->host());
}

void TWWWUpDown::OnInvalidHost()
{
    SetStatus(QStringLiteral("Chybný hostitel: ") + NMFTP1->host());
}

void TWWWUpDown::OnStatus(const QString& text)
{
    SetStatus(text);
}

void TWWWUpDown::OnSuccess(int kind)
{
    const QString word = CommandWord(kind);
    if (!word.isEmpty())
        SetStatus(word + QStringLiteral(" success"));
}

// Receives, checks and then replaces one file. Trouble with the local file or its content is
// thrown as UpdateFileError, while the client's own errors pass through; DownloadUpdates catches
// both. A throw before the commit leaves the target as it was.
void TWWWUpDown::FetchFile(const QString& name)
{
    const QString target = QDir(GetProgramDirectory()).filePath(name);
    // Written beside the file and renamed over it when whole and sound; what a killed download
    // left there goes at the next one.
    vx::file::SaveFile temporary(target);
    // Opened for reading too, because the received bytes are read back for the check.
    if (!temporary.open(QIODevice::ReadWrite))
        throw UpdateFileError{
            QStringLiteral("Soubor %1 nelze zapsat: %2").arg(target, temporary.errorString())};
    NMFTP1->download(name, temporary);
    // Pushes buffered data out before it is read back, so that a write error such as a full disk
    // shows here and not as a damaged file.
    if (!temporary.flush())
        throw UpdateFileError{
            QStringLiteral("Soubor %1 nelze zapsat: %2").arg(target, temporary.errorString())};
    // After the download the position is at the end, and readAll() would return nothing.
    temporary.seek(0);
    const QByteArray bytes = temporary.readAll();
    if (!IsWellFormedXml(bytes) || (name == QLatin1String("Tipy_dne.xml") && !IsRecordset(bytes)))
        throw UpdateFileError{Damaged(name)};
    // A file that does not exist yet gets its permissions here: the owner reads and writes, group
    // and others read.
    if (!QFileInfo::exists(target))
        temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
    if (!temporary.commit())
        throw UpdateFileError{
            QStringLiteral("Soubor %1 nelze nahradit: %2").arg(target, temporary.errorString())};
}

int TWWWUpDown::DownloadUpdates(const QString& proxyHost, const QString& proxyPort)
{
    if (!NMFTP1)
        return 0;
    const TUpdateEndpoint endpoint = ReadUpdateEndpoint();
    if (endpoint.Host.isEmpty()) {
        SetStatus(QStringLiteral("Server aktualizací není nastaven."));
        return 0;
    }
    NMFTP1->setUserId(endpoint.Login);
    NMFTP1->setPassword(endpoint.Password);
    NMFTP1->setHost(endpoint.Host);
    NMFTP1->setPort(endpoint.Port);
    // Clears the proxy of an earlier call, so that a call without one connects directly.
    NMFTP1->setProxyHost(QString());
    if (!proxyHost.isEmpty()) {
        bool number = false;
        const int port = proxyPort.trimmed().toInt(&number);
        // Empty text or "80a" ends the run before connecting; " 8080 " passes because it is
        // trimmed.
        if (!number) {
            SetStatus(QStringLiteral("Chybný port proxy serveru: ") + proxyPort);
            return 0;
        }
        NMFTP1->setProxyHost(proxyHost);
        NMFTP1->setProxyPort(port);
    }
    try {
        NMFTP1->connect();
        // FetchFile asks for bare names, so the server folder must be set before the first
        // download.
        NMFTP1->changeDir(QStringLiteral("download"));
        // The first failure ends the loop: if Doprava.xml is damaged, both objizdky files are
        // already replaced and Tipy_dne.xml is not requested.
        for (const QString& name : UpdateFiles)
            FetchFile(name);
        NMFTP1->disconnect();
        return 1;
    } catch (const vx::ftp::Error&) {
        // The client's events have told the failure.
        return 0;
    } catch (const UpdateFileError& e) {
        SetStatus(e.text);
        return 0;
    }
}

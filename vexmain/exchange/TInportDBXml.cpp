// The exchange engine's roads of requests XML documents: a file, and the transfer queue `prenos`.
#include "vexmain/exchange/TInportDB.h"

#include "platform/file/SaveFile.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TErrorClass.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/exchangefolders.h"
#include "vexmain/exchange/exchangetext.h"
#include "vexmain/exchange/requestsxml.h"
#include "vexmain/exchange/transferrefusals.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/shell/periodicrun.h"

#include "platform/ado/Error.h"
#include "platform/text/Clock.h"
#include "platform/text/XmlScanner.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <functional>
#include <stdexcept>

namespace {

QDate today()
{
    return vx::clock::now().date();
}

// What the documents of one road left to tell.
struct XmlReport {
    QStringList failures;
    QStringList warnings;
    int warningCount = 0;
    QStringList notes; // what the user should know of a document read whole

    // One box for all failures and one for values that did not fit; in a periodic run the values
    // go to the error log and the failures are thrown, for the log and the status text.
    void Tell() const
    {
        const auto listed = [](const QStringList& lines) {
            QStringList shown = lines.mid(0, 5);
            if (lines.size() > shown.size())
                shown << QStringLiteral("...");
            return shown.join(QLatin1Char('\n'));
        };
        const QString failed =
            failures.isEmpty() ? QString()
                               : QStringLiteral("Některé dokumenty XML nebyly načteny, jejich změny nebyly "
                                                "uloženy:\n") +
                                     listed(failures);
        const QString values =
            warnings.isEmpty()
                ? QString()
                : QStringLiteral(
                      "Dokumenty XML byly načteny, ale některé hodnoty nebylo možné přenést (%1):\n")
                          .arg(warningCount) +
                      listed(warnings);
        const QString noted = notes.join(QLatin1Char('\n'));
        if (IsPeriodicRun()) {
            for (const QString& text : {values, noted})
                if (!text.isEmpty()) {
                    TErrorClass log;
                    log.AppendErrorLog(QStringLiteral("TInportDB: ") + text);
                }
            if (!failed.isEmpty())
                throw std::runtime_error(failed.toStdString());
            return;
        }
        for (const QString& text : {failed, values})
            if (!text.isEmpty())
                vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        if (!noted.isEmpty())
            vx::win::messageBox(noted, vx::win::CaptionInformation,
                                vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    }
};

// Reads the scanner's document in one transaction on the connection; done runs before the commit.
// The reason when the document was refused, its changes rolled back; else its documents are
// added to read.
QString readDocument(TInportDB& engine, int key, vx::text::TXmlScanner& scanner, TADOConnection& con,
                     XmlReport& report, int& read, bool requireRoot, const std::function<void()>& done = {},
                     int* records = nullptr)
{
    TRequestsRows rows(con, key);
    TRequestsReader reader(rows, engine.zpusob, today(),
                           [&engine](const QString& town, const QString& postcode, QString& x, QString& y) {
                               engine.EnsureMunicipalityList();
                               return engine.FindMunicipalityPosition(town, postcode, x, y);
                           });
    if (requireRoot)
        reader.RequireRoot();
    QString failure;
    try {
        con.beginTransaction();
        try {
            if (!ReadRequestsDocument(scanner, reader))
                failure = scanner.Error();
            else if (done)
                done();
            if (failure.isEmpty())
                con.commitTransaction();
        } catch (const vx::ado::Error& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty() && con.inTransaction())
            con.rollbackTransaction();
    } catch (const vx::ado::Error& e) {
        failure = e.message();
    }
    if (failure.isEmpty()) {
        report.warningCount += rows.WarningCount;
        report.warnings << rows.Warnings;
        read += reader.Documents();
        if (records)
            *records = reader.Records();
    }
    return failure;
}

// Loads a requests document as the program's older reader read it: a bare "&" is the sign
// itself, an undeclared document that is not UTF-8 is windows-1250. False, with the scanner's
// error set, when the file cannot be read.
bool loadRequests(vx::text::TXmlScanner& scanner, const QString& path, qint64 limit,
                  QByteArray* read = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return scanner.LoadFromFile(path);
    // One byte past the bound lets the scanner tell a document that is too long.
    const QByteArray bytes = file.read(limit + 1);
    scanner.SetBareAmpersands(true);
    scanner.SetUndeclaredCp1250(vx::text::IsUndeclaredEightBit(bytes));
    scanner.LoadFromBuffer(bytes);
    if (read)
        *read = bytes;
    return true;
}

// Digests of requests files read in this program run that could not be moved away.
QSet<QByteArray>& readDigests()
{
    static QSet<QByteArray> digests;
    return digests;
}

// A requests file's report: a periodic run tells the same refusal of the same file once in a
// program run, since the file stays where it is and is met again at every run.
void TellFileOnce(XmlReport& report)
{
    static QSet<QString> told;
    if (IsPeriodicRun() && !report.failures.isEmpty()) {
        const QString failed = report.failures.join(QLatin1Char('\n'));
        if (told.contains(failed))
            report.failures.clear();
        else
            told.insert(failed);
    }
    report.Tell();
}

// Moves a requests file that was read into "Prenos/Hotovo" of the program's folder, under a free
// name; the reason when it cannot.
QString moveReadFile(const QString& path)
{
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("Prenos/Hotovo"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder));
    const QFileInfo info(path);
    QString target = QDir(folder).filePath(info.fileName());
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(
            QStringLiteral("%1(%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    if (!QFile::rename(path, target))
        return QStringLiteral("Soubor nelze přesunout do složky %1.").arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace

QString TransferFileName(qint64 row, QString* why)
{
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("Prenos"));
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        if (why)
            *why = QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    return folder + QStringLiteral("/Prenos") + today().toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral("_%1.xml").arg(row);
}

bool TInportDB::WriteTransferFile(const QString& path, const QString& text, QString* why)
{
    QByteArray bytes;
    if (!vx::text::EncodeXmlDocument(text, bytes)) {
        if (why)
            *why = QStringLiteral("Kódování dokumentu nelze zapsat.");
        return false;
    }
    vx::file::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (why)
            *why = QStringLiteral("Soubor %1 nelze zapsat: %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void TInportDB::ReadRequestsXml(int key, const QString& named)
{
    TADOConnection* con = vx::masterdata::FirmConnection();
    if (!con)
        return;
    XmlReport report;
    // Only a file below the workstation's requests folders is read and moved away.
    if (const QString refused = vx::exchange::ReadRefusal(named, vx::exchange::RequestsFoldersSetting,
                                                          QStringLiteral("Soubor požadavků"));
        !refused.isEmpty()) {
        report.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(named), refused);
        TellFileOnce(report);
        return;
    }
    const QString path = QFileInfo(named).canonicalFilePath();
    vx::text::TXmlScanner scanner(XmlLimit);
    QString failure;
    QByteArray bytes;
    if (!loadRequests(scanner, path, XmlLimit, &bytes)) {
        failure = scanner.Error();
    } else {
        // A file read once is moved away; one that could not be is known by its digest.
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        if (readDigests().contains(digest))
            return;
        int read = 0;
        int records = 0;
        failure = readDocument(*this, key, scanner, *con, report, read, true, {}, &records);
        if (failure.isEmpty()) {
            TellDocumentsRead(read);
            if (records == 0)
                report.notes << QStringLiteral("Soubor %1 neobsahoval žádné požadavky, adresy ani zboží.")
                                    .arg(QDir::toNativeSeparators(named));
            if (const QString why = moveReadFile(path); !why.isEmpty()) {
                readDigests().insert(digest);
                report.warnings << QStringLiteral("%1: %2 Znovu se nenačte až do dalšího spuštění programu.")
                                       .arg(QDir::toNativeSeparators(path), why);
                ++report.warningCount;
            }
        }
    }
    if (!failure.isEmpty())
        report.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(named), failure);
    TellFileOnce(report);
}

void TInportDB::WorkTransferQueue(int key)
{
    TADOConnection* con = vx::masterdata::FirmConnection();
    if (!con)
        return;
    XmlReport report;
    int read = 0;
    bool listed = true;
    std::vector<qint64> waiting;
    try {
        QSqlQuery rows = con->select(
            QStringLiteral("select klic from prenos where idinex=:key and zpracovano=0 order by klic"),
            {{QStringLiteral("key"), key}});
        while (rows.next())
            waiting.push_back(rows.value(0).toLongLong());
    } catch (const vx::ado::Error& e) {
        report.failures << e.message();
        listed = false;
    }
    // A refused row waits for the next program run, and is told once.
    const QString firm = vx::exchange::QueueFirm();
    const auto refuse = [&](qint64 row, const QString& file, const QString& reason) {
        report.failures << reason;
        vx::exchange::NoteTransferRefusal(firm, {row, file, reason}, !IsPeriodicRun());
    };
    // "Konec" stops a periodic run between two documents.
    bool stopped = false;
    for (const qint64 row : waiting) {
        if (vx::exchange::IsTransferRefused(firm, row))
            continue;
        QCoreApplication::processEvents();
        if (PeriodicRunStopRequested()) {
            stopped = true;
            break;
        }
        const QString where = QStringLiteral("Záznam fronty %1").arg(row);
        QString text;
        try {
            QSqlQuery document =
                con->select(QStringLiteral("select xmlfile from prenos where klic=:row and zpracovano=0"),
                            {{QStringLiteral("row"), row}});
            if (!document.next())
                continue;
            text = document.value(0).toString();
        } catch (const vx::ado::Error& e) {
            report.failures << where + QStringLiteral(": ") + e.message();
            continue;
        }
        QString why;
        const QString file = TransferFileName(row, &why);
        if (file.isEmpty()) {
            // The rows not yet read stay waiting.
            report.failures << QStringLiteral("Chyba: ") + why;
            break;
        }
        if (!WriteTransferFile(file, text, &why)) {
            refuse(row, file, where + QStringLiteral(": ") + why);
            continue;
        }
        vx::text::TXmlScanner scanner(XmlLimit);
        QString failure;
        if (!loadRequests(scanner, file, XmlLimit)) {
            failure = scanner.Error();
        } else {
            failure = readDocument(*this, key, scanner, *con, report, read, false, [&] {
                con->execute(
                    QStringLiteral("update prenos set zpracovano=1, zpracovanotime=:day where klic=:row"),
                    {{QStringLiteral("day"), QDateTime(today(), QTime(0, 0))}, {QStringLiteral("row"), row}});
            });
        }
        if (!failure.isEmpty())
            refuse(row, file, QStringLiteral("%1 (%2): %3").arg(where, QFileInfo(file).fileName(), failure));
    }
    if (listed)
        TellDocumentsRead(read);
    report.Tell();
    if (stopped)
        throw TPeriodicRunStopped(
            vx::exchange::DocumentsReadText(read)
                .append(QStringLiteral(
                    ". Přenos dat byl přerušen ukončením programu, další záznamy fronty čekají."))
                .toStdString());
}

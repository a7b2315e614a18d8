/*
 * Names, copies and prepares firm database files, and words the advice shown for firms kept on a
 * server. A copy is first written under a temporary name in the target's folder, flushed to disk
 * and only then renamed, so a failure does not leave a partial file under the final name. The new
 * year's database takes the same path, with its deletions run on the temporary copy between the
 * two steps. SQLite files are copied through SQLite itself, other files byte by byte.
 */
#include "vexmain/shell/firmfiles.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/SqliteExtensions.h"
#include "platform/file/LockedTemporary.h"
#include "platform/text/Clock.h"
#include "platform/text/ErrorLog.h"
#include "platform/text/FileName.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

#include <cstdio>

#include <unistd.h>

namespace {

// The year suffix "_nnnn" of a file stem (the name without ".mdb"); empty when it has none.
QString YearSuffix(const QString& Stem)
{
    // The size test comes first because at() needs a valid index. In "Firma1_2024", 11 characters
    // long, index 6 is the underscore and the last four give 2024.
    if (Stem.size() >= 5 && Stem.at(Stem.size() - 5) == QLatin1Char('_') && IsIntegerText(Stem.right(4)))
        return Stem.right(4);
    return QString();
}

} // namespace

// Firma1_2024.mdb with the year 2025 gives Firma1_2025.mdb, or Firma1_2025(1).mdb when that
// exists, then (2) and so on. A path that is not an .mdb file gives an empty name.
QString MakeNewFileName(QString sourcePath, QString year)
{
    if (!TInOutManager::IsMdbFile(sourcePath))
        return QString();
    QString stem = sourcePath.left(sourcePath.size() - 4);
    // The old suffix is cut with its underscore, five characters, so that years do not pile up in
    // the name.
    if (!YearSuffix(stem).isEmpty())
        stem.chop(5);
    const QString base = stem + QLatin1Char('_') + year;
    QString name = base + QStringLiteral(".mdb");
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('(') + QString::number(n) + QStringLiteral(").mdb");
    return name;
}

// Firma1_2024.mdb gives 2024; a name without the suffix, or of another kind, gives the current
// year.
int FirmYearOf(QString path, int currentYear)
{
    const QString suffix = TInOutManager::IsMdbFile(path) ? YearSuffix(path.chopped(4)) : QString();
    return suffix.isEmpty() ? currentYear : suffix.toInt();
}

QString NextYearOf(QString sourcePath, int currentYear)
{
    return QString::number(FirmYearOf(sourcePath, currentYear) + 1);
}

// For 2025 the prefix is "OBJ2025/" and the number "0001". The number is text, so its leading
// zeros stay.
TNumberSeriesRow FirstOrderSeries(int year)
{
    return {QStringLiteral("Objednávky %1").arg(year), QStringLiteral("OBJ%1/").arg(year),
            QStringLiteral("0001")};
}

bool WriteFirstOrderSeries(vx::ado::Connection& connection, int year)
{
    // The values are bound, not pasted into the statement; success means exactly one inserted row.
    const TNumberSeriesRow series = FirstOrderSeries(year);
    return connection.execute(QStringLiteral("insert into cisrady (popis, pred, cislo, idtyp) "
                                             "values (:popis, :pred, :cislo, 0)"),
                              {{QStringLiteral("popis"), series.Popis},
                               {QStringLiteral("pred"), series.Pred},
                               {QStringLiteral("cislo"), series.Cislo}}) == 1;
}

QString DefaultMdbFileNameIn(QString folder, QString year)
{
    // Either kind of slash counts as a closing separator. An empty folder stays empty and gives a
    // name relative to the current folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // Takes the first free number: with Firma1_2025.mdb present the result is Firma2_2025.mdb.
    for (int n = 1;; ++n) {
        const QString name = folder + QStringLiteral("Firma") + QString::number(n) + QLatin1Char('_') + year +
                             QStringLiteral(".mdb");
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString DefaultMdbFileName()
{
    return DefaultMdbFileNameIn(GetDataDirectory(), vx::clock::now().toString(QStringLiteral("yyyy")));
}

bool IsFirmFileName(const QString& name)
{
    // A leading dot is refused because Unix systems hide such files.
    return TInOutManager::IsMdbFile(name) && vx::text::fileNameProblem(name).isEmpty() &&
           !name.startsWith(u'.');
}

bool IsFirmFilePath(const QString& path)
{
    // The name rules apply to the last part only; the folder part is checked for control
    // characters alone.
    return IsFirmFileName(QFileInfo(path).fileName()) && !vx::text::hasControlCharacter(path);
}

// Firma1_2024.mdb backed up on 5 March 2025 becomes Zaloha_05032025_Firma1_2024.mdb. The name
// holds no time, so a second backup of that file on the same day replaces the first.
QString BackupTargetPath(QString path)
{
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("Zaloha"));
    return folder + QStringLiteral("/Zaloha_") + vx::clock::now().toString(QStringLiteral("ddMMyyyy")) +
           QLatin1Char('_') + QFileInfo(path).fileName();
}

namespace {

// The server firm's database, server, port and user as its data link names them.
struct TServerLink {
    QString Database, Host, User;
    int Port = -1;
};

// A link that cannot be read gives empty fields and port -1, which the callers take as unknown.
TServerLink ReadServerLink(const QString& linkPath)
{
    TServerLink link;
    const auto lines = vx::ado::readUdlLines(linkPath);
    if (!lines)
        return link;
    const QString line = vx::ado::providerLine(*lines);
    link.Database = vx::ado::connectionItem(line, QStringLiteral("Initial Catalog"));
    link.User = vx::ado::connectionItem(line, QStringLiteral("User ID"));
    vx::ado::splitDataSource(vx::ado::connectionItem(line, QStringLiteral("Data Source")), link.Host,
                             link.Port);
    return link;
}

} // namespace

QString ServerBackupAdvice(const QString& linkPath)
{
    const TServerLink link = ReadServerLink(linkPath);
    if (link.Database.isEmpty())
        return QStringLiteral("Firma je uložena na databázovém serveru; program zálohuje jen soubory MDB.\n"
                              "Zálohujte její databázi nástrojem serveru (pg_dump).");
    // Options are added only for what the link names, so pg_dump falls back to its own defaults
    // for the rest. The custom format asked for by -F c is the one pg_restore can read.
    QString command = QStringLiteral("pg_dump");
    if (!link.Host.isEmpty())
        command += QStringLiteral(" -h ") + link.Host;
    if (link.Port > 0)
        command += QStringLiteral(" -p ") + QString::number(link.Port);
    if (!link.User.isEmpty())
        command += QStringLiteral(" -U ") + link.User;
    command += QStringLiteral(" -F c -f %1.backup %1").arg(link.Database);
    // Both values go into one arg call, so a percent sign with a digit in the database name is not
    // taken for a placeholder.
    return QStringLiteral(
               "Firma je uložena v databázi \u201E%1\u201C na databázovém serveru; program zálohuje "
               "jen soubory MDB.\nZálohujte ji nástrojem serveru, například příkazem:\n%2\n"
               "Obnovíte ji do nové prázdné databáze příkazem pg_restore -d NÁZEV %1.backup.")
        .arg(link.Database, command);
}

QString ServerNewYearAdvice(const QString& linkPath)
{
    const TServerLink link = ReadServerLink(linkPath);
    // Without a database name the firm is called by its link file, less the last ending.
    const QString firm = link.Database.isEmpty() ? QFileInfo(linkPath).completeBaseName() : link.Database;
    return QStringLiteral(
               "Firma \u201E%1\u201C je uložena v databázi na serveru; nový rok program zakládá jen "
               "kopií souboru MDB.\nZaložte pro nový rok novou firmu tlačítkem \u201ENová\u201C s "
               "volbou \u201EVyužít MS SQL server\u201C, otevřete ji a adresář firem, vozidla, "
               "personál, zboží a omezení do ní převezměte v nabídce Nastavení \u203A Import z "
               "datového propojení %2.")
        .arg(firm, QFileInfo(linkPath).fileName());
}

namespace {

bool isSqliteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the closing zero byte belongs to the 16-byte header. A shorter
    // file does not match and is copied as plain bytes.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Runs the work on a connection of its own to an existing SQLite file (never made here), with the
// firm schema's collation czech_ci that its text columns name; the work gets the query to run
// statements on. False when the file cannot be opened; why tells the reason.
template <typename Work> bool onSqliteFile(const QString& path, bool readOnly, QString* why, Work work)
{
    // A fresh name for every call, so that it cannot replace another open connection in Qt's list.
    const QString name = QStringLiteral("Kopie_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The database object and the query live in this inner block because Qt wants them gone
        // before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The path is encoded as a URL so that a question mark or hash in a file name is not read
        // as the start of the options. Neither mode creates a missing file.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
        // Without the URI option the mode in the name would have no effect. A database locked by
        // another connection is waited for up to five seconds.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open() && vx::ado::installSqliteExtensions(db)) {
            QSqlQuery query(db);
            ok = work(db, query);
            if (!ok && why)
                *why = query.lastError().text();
        } else if (why) {
            *why = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A consistent snapshot of the open-or-not SQLite file into the empty target; the source is
// only read.
bool snapshotSqlite(const QString& source, const QString& target)
{
    return onSqliteFile(source, true, nullptr, [&](QSqlDatabase&, QSqlQuery& query) {
        QString quoted = target;
        // A quote inside an SQL text is written twice: D'Or.tmp becomes 'D''Or.tmp'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return query.exec(QStringLiteral("VACUUM INTO '") + quoted + QLatin1Char('\''));
    });
}

} // namespace

// Returns 2 when the path is not an .mdb file, 0 when the file is missing or the copy fails, and 1
// when the backup is made. A backup folder that cannot be created throws EFolderError instead, so
// callers must handle both.
int BackupDatabase(QString path)
{
    if (!TInOutManager::IsMdbFile(path))
        return 2;
    const QString target = BackupTargetPath(path);
    if (!QFileInfo(path).isFile())
        return 0;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw EFolderError("Nelze vytvořit adresář Zaloha");

    return CopyDatabaseFile(path, target) ? 1 : 0;
}

namespace {

// The endings of the files SQLite keeps beside a database.
const QStringList DatabaseCompanions{QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

// The companions go too, since SQLite could take a leftover journal as belonging to a later
// database of the same name.
void removeDatabaseFiles(const QString& path)
{
    for (const QString& ending : DatabaseCompanions)
        QFile::remove(path + ending);
    QFile::remove(path);
}

bool copyBytes(const QString& source, int descriptor)
{
    QFile in(source);
    QFile out;
    // The descriptor stays open when out is destroyed, because copyToTemporary still syncs it and
    // the temporary holds its lock.
    if (!in.open(QIODevice::ReadOnly) ||
        !out.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end of the file is a read error; it fails the copy instead of
        // cutting it short.
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    return out.flush();
}

// A copy of source in the folder under a temporary name, held locked; invalid (and nothing
// left) when it cannot be made. The leftovers of copies cut short go first.
vx::file::LockedTemporary copyToTemporary(const QString& source, const QString& folder)
{
    // Older copies were named with six letters or digits.
    vx::file::removeLeftovers(folder, QStringLiteral("Kopie_[0-9A-Za-z]{6,8}\\.tmp"), DatabaseCompanions);
    // Created in the target's own folder, as a rename works only within one file system.
    vx::file::LockedTemporary temp =
        vx::file::LockedTemporary::create(folder, QStringLiteral("Kopie_"), QStringLiteral(".tmp"));
    if (!temp.valid())
        return {};
    // VACUUM INTO writes into an empty file.
    const bool ok =
        isSqliteFile(source) ? snapshotSqlite(source, temp.path()) : copyBytes(source, temp.descriptor());
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!ok || ::fsync(temp.descriptor()) != 0) {
        removeDatabaseFiles(temp.path());
        return {};
    }
    return temp;
}

// Gives the temporary copy its final name; removes it when that fails.
bool renameCopy(const vx::file::LockedTemporary& temp, const QString& target)
{
    // On POSIX systems std::rename replaces an existing target in one step, whereas QFile::rename
    // would refuse it.
    if (std::rename(QFile::encodeName(temp.path()).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    removeDatabaseFiles(temp.path());
    return false;
}

// The order matters: the update reads putovky and must run before its rows are deleted. A car
// whose trips end at 1200 and 1850 gets startkm 1850. A car without trips has a null maximum,
// which fails the test and leaves startkm as it was.
const char* const NewYearStatements[NewYearDeletions] = {
    // The new year's first trip starts where the old year's last one ended.
    "update cars set startkm = (select max(p.endkm) from putovky p where p.idcar = cars.klic) "
    "where (select max(p.endkm) from putovky p where p.idcar = cars.klic) > 0",
    "delete from carservis where not ((servis = 0) and (stav = 0))",
    "delete from fa",
    "delete from fapol",
    "delete from putovky",
    "delete from rozstop",
    "delete from roztrasy",
    "delete from rozvoz",
};

// PrepareNewYearDatabase on a SQLite file of any name (Named: one the user may open); stepDone
// after each deletion and after the commit.
void cannotPrepare(const QString& why)
{
    vx::win::messageBox(QStringLiteral("Databázi nového roku nelze připravit.\n") + why,
                        vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

// The argument named stands for the check of the file's ending, made by the caller. Returns 1 when
// everything was committed; otherwise a message is shown and the result is 0.
int prepareNewYear(const QString& path, bool named, const std::function<void()>& stepDone)
{
    // This text is kept when the conditions below stop before the file is opened.
    QString why = QStringLiteral("Soubor ") + path + QStringLiteral(" nelze najít.");
    // A file of another kind (a real Jet file) is named as such.
    if (named && QFileInfo(path).isFile())
        if (const QString kind = vx::ado::Connection::checkDatabaseFile(path); !kind.isEmpty()) {
            cannotPrepare(kind);
            return 0;
        }
    const bool done = named && QFileInfo(path).isFile() &&
                      onSqliteFile(path, false, &why, [&](QSqlDatabase& db, QSqlQuery& query) {
                          // All statements share one transaction, so a failure at any of them
                          // leaves the data as it was.
                          if (!db.transaction())
                              return false;
                          for (const char* statement : NewYearStatements) {
                              if (!query.exec(QLatin1String(statement))) {
                                  why = query.lastError().text();
                                  db.rollback();
                                  return false;
                              }
                              stepDone();
                          }
                          if (!db.commit())
                              return false;
                          stepDone();
                          return true;
                      });
    if (done)
        return 1;
    cannotPrepare(why);
    return 0;
}

void cannotCreate(const QString& path)
{
    vx::win::messageBox(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze vytvořit."),
                        vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

// An existing target stays untouched until the complete copy takes its name.
bool CopyDatabaseFile(QString source, QString target)
{
    if (!QFileInfo(source).isFile())
        return false;
    const vx::file::LockedTemporary temp = copyToTemporary(source, QFileInfo(target).absolutePath());
    return temp.valid() && renameCopy(temp, target);
}

int PrepareNewYearDatabase(QString path)
{
    return prepareNewYear(path, TInOutManager::IsMdbFile(path), [] {});
}

// Reports progress by a running number: with the eight statements above, 1 is the finished copy, 2
// to 9 the statements, 10 the commit and 11 the rename. The source itself is only read, and each
// failure shows its message before false is returned.
bool MakeNewYearDatabase(QString source, QString target, const std::function<void(int Step)>& stepDone)
{
    int step = 0;
    const auto done = [&] {
        ++step;
        if (stepDone)
            stepDone(step);
    };
    // The source is checked before the copy, so that the message names it.
    if (QFileInfo(source).isFile())
        if (const QString kind = vx::ado::Connection::checkDatabaseFile(source); !kind.isEmpty()) {
            cannotPrepare(kind);
            return false;
        }
    const vx::file::LockedTemporary temp = QFileInfo(source).isFile()
                                               ? copyToTemporary(source, QFileInfo(target).absolutePath())
                                               : vx::file::LockedTemporary();
    if (!temp.valid()) {
        cannotCreate(target);
        return false;
    }
    done();
    // Passes true because the copy still ends in .tmp and would fail the test for .mdb files.
    if (prepareNewYear(temp.path(), true, done) != 1) {
        removeDatabaseFiles(temp.path());
        return false;
    }
    // On failure renameCopy has already removed the temporary files, so only the message is left
    // to do.
    if (!renameCopy(temp, target)) {
        cannotCreate(target);
        return false;
    }
    done();
    return true;
}

QString DefaultSqlLinkPath()
{
    // The parts are simply joined, so the data directory must end with a separator.
    return GetDataDirectory().trimmed() + QStringLiteral("SQL/DefaultSQL.udl");
}

QString EnsureDefaultSqlFolder()
{
    const QString folder = GetDataDirectory().trimmed() + QStringLiteral("SQL");
    // The exception text is UTF-8, which is how EditDefaultSqlLink reads it back.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw EFolderError(("Nelze vytvořit adresář " + folder + QLatin1Char('.')).toStdString());
    return folder;
}

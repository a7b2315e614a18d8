#include "vexmain/shell/firmfiles.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/ado/SqliteExtensions.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>

QString MakeNewFileName(QString sourcePath, QString year)
{
    if (!TInOutManager::IsMdbFile(sourcePath))
        return QString();
    QString stem = sourcePath.left(sourcePath.size() - 4);
    if (stem.size() >= 5 && stem.at(stem.size() - 5) == QLatin1Char('_') && IsIntegerText(stem.right(4)))
        stem.chop(5);
    const QString base = stem + QLatin1Char('_') + year;
    QString name = base + QStringLiteral(".mdb");
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('(') + QString::number(n) + QStringLiteral(").mdb");
    return name;
}

QString DefaultMdbFileNameIn(QString folder, QString year)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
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

QString BackupTargetPath(QString path)
{
    const QString folder = QDir(GetProgramDirectory()).filePath(QStringLiteral("Zaloha"));
    return folder + QStringLiteral("/Zaloha_") + vx::clock::now().toString(QStringLiteral("ddMMyyyy")) +
           QLatin1Char('_') + QFileInfo(path).fileName();
}

namespace {

bool isSqliteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A consistent snapshot of the open-or-not SQLite file; the source is opened read-only.
bool snapshotSqlite(const QString& source, const QString& target)
{
    const QString name = QStringLiteral("Zaloha_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // The firm schema's text columns name the collation czech_ci, which VACUUM needs.
        if (db.open() && vx::ado::installSqliteExtensions(db)) {
            QSqlQuery query(db);
            QString quoted = target;
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            ok = query.exec(QStringLiteral("VACUUM INTO '") + quoted + QLatin1Char('\''));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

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

bool CopyDatabaseFile(QString source, QString target)
{
    if (!QFileInfo(source).isFile())
        return false;
    // The copy is made under a temporary name first, so that a failure leaves the old target.
    QString temp;
    {
        QTemporaryFile reserve(QFileInfo(target).absolutePath() + QStringLiteral("/Kopie_XXXXXX.tmp"));
        if (!reserve.open())
            return false;
        temp = reserve.fileName();
    } // removed here: VACUUM INTO needs a target that does not exist
    bool ok = isSqliteFile(source) ? snapshotSqlite(source, temp) : QFile::copy(source, temp);
    if (ok)
        ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok)
        QFile::remove(temp);
    return ok;
}

int PrepareNewYearDatabase(QString path)
{
    static const char* const statements[] = {
        "delete from carservis where not ((servis = 0) and (stav = 0))",
        "delete from fa",
        "delete from fapol",
        "delete from putovky",
        "delete from rozstop",
        "delete from roztrasy",
        "delete from rozvoz",
    };
    try {
        if (!TInOutManager::IsMdbFile(path) || !QFileInfo(path).isFile())
            throw vx::ado::Error(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze najít."));
        auto connection = std::make_shared<vx::ado::Connection>();
        connection->setConnectionString(TInOutManager::BuildConnectionString(path));
        connection->open();
        connection->beginTransaction();
        try {
            for (const char* statement : statements)
                connection->execute(QLatin1String(statement));
            connection->commitTransaction();
        } catch (...) {
            connection->rollbackTransaction();
            throw;
        }
        connection->close();
        return 1;
    } catch (const std::exception& error) {
        vx::win::messageBox(QStringLiteral("Databázi nového roku nelze připravit.\n") +
                                QString::fromUtf8(error.what()),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return 0;
    }
}

QString DefaultSqlLinkPath()
{
    return GetDataDirectory().trimmed() + QStringLiteral("SQL/DefaultSQL.udl");
}

QString EnsureDefaultSqlFolder()
{
    const QString folder = GetDataDirectory().trimmed() + QStringLiteral("SQL");
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw EFolderError(("Nelze vytvořit adresář " + folder + QLatin1Char('.')).toStdString());
    return folder;
}

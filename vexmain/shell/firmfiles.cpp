#include "vexmain/shell/firmfiles.h"

#include "platform/text/Clock.h"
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
    if (stem.size() >= 5 && stem.at(stem.size() - 5) == QLatin1Char('_')
        && IsIntegerText(stem.right(4)))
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
        const QString name = folder + QStringLiteral("Firma") + QString::number(n) + QLatin1Char('_')
                             + year + QStringLiteral(".mdb");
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
    return folder + QStringLiteral("/Zaloha_") + vx::clock::now().toString(QStringLiteral("ddMMyyyy"))
           + QLatin1Char('_') + QFileInfo(path).fileName();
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
        if (db.open()) {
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

    // The copy is made under a temporary name first, so that a failure leaves the last good copy.
    QString temp;
    {
        QTemporaryFile reserve(folder + QStringLiteral("/Zaloha_XXXXXX.tmp"));
        if (!reserve.open())
            return 0;
        temp = reserve.fileName();
    } // removed here: VACUUM INTO needs a target that does not exist
    bool ok = isSqliteFile(path) ? snapshotSqlite(path, temp) : QFile::copy(path, temp);
    if (ok)
        ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok)
        QFile::remove(temp);
    return ok ? 1 : 0;
}

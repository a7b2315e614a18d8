/*
 * Decides whether a run may read a file whose path comes from outside data, and finds the folders
 * that this workstation allows for it. ReadRefusal is the entry: it resolves the links of the file
 * first, then compares the result with the allowed folders and with the places that are barred
 * even inside them. The comparisons are plain text on resolved paths, so a path has to be resolved
 * before it goes to Inside or HiddenBelow.
 */
#include "vexmain/exchange/exchangefolders.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vx::exchange {

const char* const CopyFoldersSetting = "SlozkyKopii";
const char* const RequestsFoldersSetting = "SlozkyPozadavku";

QString CanonicalFolder(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

bool IsDataLink(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("udl"), Qt::CaseInsensitive) == 0;
}

QStringList WorkstationFolders(const char* setting)
{
    const QString name = QString::fromLatin1(setting);
    QString value;
    {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        if (settings.ValueExists(name))
            value = settings.ReadString(name);
    }
    QStringList named = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A blank value means the default folder, but a value of separators only, such as ";", names
    // nothing, so the list stays empty and ReadRefusal refuses each file.
    if (value.trimmed().isEmpty())
        named = {QDir(GetDataDirectory()).filePath(QStringLiteral("Prenos"))};
    QStringList folders;
    for (const QString& folder : std::as_const(named))
        if (const QString c = QFileInfo(folder.trimmed()).canonicalFilePath();
            !c.isEmpty() && QFileInfo(c).isDir())
            folders << c;
    return folders;
}

bool HasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    // Only the folder part is resolved, since a file that does not exist has no canonical path of
    // its own.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

bool Inside(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return false;
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps a sibling out: "/data/in2/a.xml" does not lie inside "/data/in". The
    // root already ends in a slash.
    return path == f || path.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

bool HiddenBelow(const QString& folder, const QString& path)
{
    // Below the allowed folder only the names under it count, but below home the folders above it
    // count too: with home "/home/a" and allowed folder "/home/a/.x/in", the file
    // "/home/a/.x/in/b.xml" is hidden.
    for (const QString& base : {folder, CanonicalFolder(QDir::homePath())}) {
        if (!Inside(base, path))
            continue;
        const QStringList names =
            path.mid(QDir::cleanPath(base).size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith(u'.'); }))
            return true;
    }
    return false;
}

QString ReadRefusal(const QString& path, const char* setting, const QString& subject)
{
    if (HasControlCharacters(path))
        return subject + QStringLiteral(" má v názvu řídicí znaky.");
    // A file that does not exist is judged by its folder.
    const QString file = QFileInfo::exists(path) ? QFileInfo(path).canonicalFilePath() : ResolvedPath(path);
    const QStringList allowed = WorkstationFolders(setting);
    const auto folder = std::find_if(allowed.begin(), allowed.end(),
                                     [&file](const QString& f) { return Inside(f, file) && f != file; });
    if (file.isEmpty() || folder == allowed.end())
        return subject +
               QStringLiteral(" neleží ve složce, ze které smí tato stanice číst (nastavení \"%1\"): %2")
                   .arg(QString::fromLatin1(setting), allowed.isEmpty()
                                                          ? QStringLiteral("žádná taková složka neexistuje")
                                                          : allowed.join(QStringLiteral("; ")));
    if (Inside(CanonicalFolder(vx::registry::storeDirectory()), file))
        return subject + QStringLiteral(" leží ve složce nastavení programu.");
    if (HiddenBelow(*folder, file))
        return subject + QStringLiteral(" je skrytý soubor nebo leží ve skryté složce.");
    // Both names are tested, because a link may have another extension than the file it leads to.
    if (IsDataLink(path) || IsDataLink(file))
        return subject + QStringLiteral(" je soubor datového připojení (.udl).");
    return {};
}

} // namespace vx::exchange

/*
 * Replaces a file by writing a locked temporary one in the same folder and renaming it over the
 * target. SaveFile::open() settles which file is really replaced, clears old leftovers and opens
 * the temporary file; writes go there, and commit() flushes, syncs, closes and renames, in that
 * order. Until the rename the target keeps its old content, and a failure or cancellation on the
 * way removes the temporary file. The free functions offer the same steps to code that does its
 * own writing.
 */
#include "platform/file/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx::file {

namespace {

// The system class's temporary files are written and renamed at once; one that nobody has
// written to for this long is a leftover.
constexpr qint64 SystemLeftoverAgeSeconds = 60;

// For a target "a.txt" this gives ".a.txt.", whose leading dot hides the temporary file from plain
// listings.
QString prefixOf(const QFileInfo& target)
{
    return QLatin1Char('.') + target.fileName() + QLatin1Char('.');
}

// Six letters and digits of a random name: never all small letters or all digits, which a
// person's own "NAME.backup" or "NAME.202401" would be.
bool looksDrawn(const QString& name)
{
    const QString drawn = name.right(6);
    bool upper = false, lower = false, digit = false;
    for (const QChar c : drawn) {
        upper = upper || (c >= u'A' && c <= u'Z');
        lower = lower || (c >= u'a' && c <= u'z');
        digit = digit || (c >= u'0' && c <= u'9');
    }
    // "aB3xYz" passes by its capitals and "k3x9qa" by mixing letters with digits; "backup" and
    // "202401" fail and are kept.
    return upper || (lower && digit);
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void removeReplacementLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Escaping makes the dots in the file's own name match only dots, so another file's
    // temporaries are not caught.
    removeLeftovers(folder, QRegularExpression::escape(prefixOf(info)) + QStringLiteral("[0-9a-f]{8}\\.tmp"));
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-SystemLeftoverAgeSeconds);
    removeLeftovers(folder, QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}"),
                    {}, [&](const QString& path) {
                        const QFileInfo file(path);
                        return looksDrawn(file.fileName()) && file.lastModified().toUTC() < written;
                    });
}

LockedTemporary replacementOf(const QString& target)
{
    removeReplacementLeftovers(target);
    const QFileInfo info(target);
    return LockedTemporary::create(info.absolutePath(), prefixOf(info), QStringLiteral(".tmp"));
}

bool putInPlace(const QString& temporary, const QString& target)
{
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // The rename is an entry in the folder, so syncing the folder makes it last through a power
    // failure. The target is already replaced by now, so trouble here does not change the result.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

SaveFile::SaveFile(const QString& target) : target_(target) {}

SaveFile::~SaveFile()
{
    dropTemporary();
}

void SaveFile::dropTemporary()
{
    if (isOpen())
        QFile::close();
    if (temporary_.valid()) {
        ::unlink(QFile::encodeName(temporary_.path()).constData());
        temporary_ = LockedTemporary();
    }
}

bool SaveFile::open(OpenMode mode)
{
    // The temporary file outlives a plain close(), so the object cannot be opened again until
    // commit() or cancelWriting() has let go of it.
    if (isOpen() || temporary_.valid()) {
        setErrorString(QStringLiteral("Soubor je již otevřen."));
        return false;
    }
    if (!(mode & WriteOnly) || (mode & Append)) {
        setErrorString(QStringLiteral("Soubor lze otevřít jen k zápisu celého obsahu."));
        return false;
    }
    failed_ = false;
    cancelled_ = false;
    QFileInfo existing(target_);
    if (existing.exists() && !existing.isWritable()) {
        setErrorString(QStringLiteral("Soubor %1 nelze přepsat.").arg(QDir::toNativeSeparators(target_)));
        return false;
    }
    if (existing.isDir()) {
        setErrorString(QStringLiteral("%1 je složka.").arg(QDir::toNativeSeparators(target_)));
        return false;
    }
    final_ = target_;
    if (existing.isSymLink()) {
        int depth = 128;
        // Follows a chain of links to its end, so that the file behind them is replaced and the
        // links stay. When the count runs out, as in a circle of links, final_ remains the given
        // path.
        while (--depth > 0 && existing.isSymLink())
            existing.setFile(existing.symLinkTarget());
        if (depth > 0)
            final_ = existing.filePath();
    }
    temporary_ = replacementOf(final_);
    if (!temporary_.valid()) {
        setErrorString(systemMessage(errno));
        return false;
    }
    struct stat held {};
    // A target that does not exist yet leaves the mode that creation gave. The mask drops the file
    // type bits from st_mode; fchmod, unlike open, ignores the umask.
    if (::stat(QFile::encodeName(final_).constData(), &held) == 0)
        ::fchmod(temporary_.descriptor(), held.st_mode & 07777);
    setFileName(temporary_.path());
    // This opens the file a second time by name. The lock belongs to the descriptor in temporary_,
    // so closing the QFile later does not release it.
    if (!QFile::open(mode | Truncate)) {
        const QString why = errorString();
        dropTemporary();
        setErrorString(why);
        return false;
    }
    return true;
}

qint64 SaveFile::writeData(const char* data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    // A short write is remembered until the next open(), so commit() fails even if the caller
    // ignored the result.
    if (written != length)
        failed_ = true;
    return written;
}

bool SaveFile::commit()
{
    if (!isOpen() || !temporary_.valid()) {
        if (!cancelled_)
            setErrorString(QStringLiteral("Soubor není otevřen."));
        return false;
    }
    const bool flushed = flush() && !failed_ && error() == NoError;
    const bool synced = flushed && ::fsync(handle()) == 0;
    // The text is taken before closing, which can change both errno and the device's error. errno
    // counts only when fsync was the step that failed.
    const QString why = synced ? QString() : failed_ || !flushed ? errorString() : systemMessage(errno);
    QFile::close();
    if (!synced || error() != NoError) {
        dropTemporary();
        setErrorString(why.isEmpty() ? errorString() : why);
        return false;
    }
    if (!putInPlace(temporary_.path(), final_)) {
        const QString renameWhy = systemMessage(errno);
        dropTemporary();
        setErrorString(renameWhy);
        return false;
    }
    // Forgets the old name, which now has no file, and releases the lock; the destructor then has
    // nothing to unlink.
    temporary_ = LockedTemporary();
    return true;
}

void SaveFile::cancelWriting()
{
    // Dropping comes first because closing the device clears its error text. A later commit() sees
    // cancelled_ and leaves the message set here.
    dropTemporary();
    cancelled_ = true;
    setErrorString(QStringLiteral("Zápis byl zrušen."));
}

} // namespace vx::file

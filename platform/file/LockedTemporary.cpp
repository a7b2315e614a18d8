/*
 * Makes temporary files that stay locked while their maker works, and removes the unlocked ones
 * that stopped work left behind. Both halves rest on flock: create() keeps the lock through its
 * open descriptor, and removeLeftovers() deletes a file only after getting that lock itself. The
 * kernel drops the lock when the descriptor closes, also for a killed process, so its files then
 * count as leftovers.
 */
#include "platform/file/LockedTemporary.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vx::file {

LockedTemporary::LockedTemporary(LockedTemporary&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

LockedTemporary& LockedTemporary::operator=(LockedTemporary&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        // The exchange leaves -1 in other, so one object alone closes the descriptor and the lock
        // passes on unbroken.
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LockedTemporary::~LockedTemporary()
{
    if (fd_ >= 0)
        ::close(fd_);
}

LockedTemporary LockedTemporary::create(const QString& folder, const QString& prefix, const QString& suffix)
{
    const QDir dir(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = dir.absoluteFilePath(
            prefix + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')) +
            suffix);
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        LockedTemporary file;
        file.fd_ = fd;
        file.path_ = path;
        // Somebody else already holds the new file: the destructor closes the descriptor and the
        // next round draws another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Another one's clean-up may have taken the file away before the lock.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return file;
    }
    return {};
}

void removeLeftovers(const QString& folder, const QString& pattern, const QStringList& companions)
{
    removeLeftovers(folder, pattern, companions, {});
}

void removeLeftovers(const QString& folder, const QString& pattern, const QStringList& companions,
                     const std::function<bool(const QString& path)>& isLeftover)
{
    const QDir dir(folder);
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!whole.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        const QByteArray bytes = QFile::encodeName(path);
        // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open from
        // waiting on a FIFO, which QDir::System lists too.
        const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // The test runs only once the lock is held. The companions go before the file itself, so a
        // removal cut short leaves the main name for a later pass to find.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && (!isLeftover || isLeftover(path))) {
            for (const QString& ending : companions)
                QFile::remove(path + ending);
            ::unlink(bytes.constData());
        }
        ::close(fd);
    }
}

} // namespace vx::file

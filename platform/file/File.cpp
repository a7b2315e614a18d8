/*
 * Wraps a POSIX file descriptor and turns failing system calls into FileException, which pairs a
 * general cause with the original errno and the file name. Open reports failure through its result
 * and an optional error object, while the constructor taking a name throws instead. Reading,
 * writing, seeking and the size calls first check that a descriptor is present, and throw if not.
 * Close reports errors, whereas Abort and the destructor drop them. Sequential calls share the
 * descriptor's file position; PositionedRead leaves it alone.
 */
#include "platform/file/File.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::file {

FileException::FileException(Cause cause, int osError, const QString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Several errno values collapse into one cause, so code that needs the exact reason must use the
// stored OS error. Values not listed become genericException.
FileException::Cause FileException::causeFromErrno(int error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

QString FileException::GetErrorMessage() const
{
    QString text;
    switch (m_cause) {
    case none:
        text = QStringLiteral("Nenastala žádná chyba.");
        break;
    case fileNotFound:
        text = QStringLiteral("Soubor nebyl nalezen.");
        break;
    case badPath:
        text = QStringLiteral("Cesta k souboru je neplatná.");
        break;
    case tooManyOpenFiles:
        text = QStringLiteral("Je otevřeno příliš mnoho souborů.");
        break;
    case accessDenied:
        text = QStringLiteral("Přístup k souboru byl odepřen.");
        break;
    case invalidFile:
        text = QStringLiteral("Soubor je neplatný nebo poškozený.");
        break;
    case removeCurrentDir:
        text = QStringLiteral("Aktuální složku nelze odstranit.");
        break;
    case directoryFull:
        text = QStringLiteral("Složka je plná.");
        break;
    case badSeek:
        text = QStringLiteral("Nastavení pozice v souboru selhalo.");
        break;
    case hardIO:
        text = QStringLiteral("Chyba vstupu nebo výstupu.");
        break;
    case sharingViolation:
        text = QStringLiteral("Soubor používá jiný proces.");
        break;
    case lockViolation:
        text = QStringLiteral("Oblast souboru je zamčena.");
        break;
    case diskFull:
        text = QStringLiteral("Disk je plný.");
        break;
    case endOfFile:
        text = QStringLiteral("Byl dosažen konec souboru.");
        break;
    case genericException:
    default:
        text = QStringLiteral("Při práci se souborem nastala chyba.");
        break;
    }
    // The name is added only when known, for example "Soubor nebyl nalezen. (a.txt)".
    if (!m_strFileName.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_strFileName);
    return text;
}

const char* FileException::what() const noexcept
{
    // The text is built in a member so the returned pointer stays valid after the call, until the
    // next what() or the exception's destruction. Building it may allocate and throw, which
    // noexcept would turn into termination, hence the fixed fallback.
    try {
        what_ = GetErrorMessage().toStdString();
        return what_.c_str();
    } catch (...) {
        return "file exception";
    }
}

File::File() = default;

// Borrows the caller's descriptor: the destructor leaves it open. An explicit Close or Abort still
// closes it.
File::File(int handle) : m_hFile(handle), m_bCloseOnDelete(false) {}

File::File(const QString& fileName, unsigned openFlags)
{
    FileException error;
    // If this throws, the destructor won't run, but a failed Open leaves no descriptor behind to
    // close.
    if (!File::Open(fileName, openFlags, &error))
        throw error;
}

File::~File()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(m_hFile);
    m_hFile = hFileNull;
}

bool File::Open(const QString& fileName, unsigned openFlags, FileException* error)
{
    // Whatever was open is dropped first, so a failed Open leaves the object closed and not on its
    // former file.
    if (m_hFile != hFileNull)
        Abort();
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    default:
        flags |= O_RDWR;
        break;
    }
    // modeCreate alone empties an existing file; adding modeNoTruncate keeps its contents and
    // creates it only if absent.
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0) {
        // errno is copied at once because building the exception may make calls that change it.
        const int err = errno;
        if (error)
            *error = FileException(FileException::causeFromErrno(err), err, fileName);
        return false;
    }
    struct stat st {};
    // open() accepts a directory for reading, so directories are turned away here with the error a
    // write attempt would have given.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = FileException(FileException::accessDenied, EISDIR, fileName);
        return false;
    }
    m_hFile = fd;
    m_strFileName = fileName;
    m_bCloseOnDelete = true;
    return true;
}

void File::throwError(int osError) const
{
    throw FileException(FileException::causeFromErrno(osError), osError, m_strFileName);
}

void File::throwIfClosed() const
{
    if (m_hFile == hFileNull)
        throw FileException(FileException::invalidFile, EBADF, m_strFileName);
}

// Repeats short reads until count bytes have arrived or the file ends, so a smaller result means
// end of file: asking for 100 with 30 left returns 30. Calls interrupted by a signal are retried.
unsigned File::Read(void* buffer, unsigned count)
{
    throwIfClosed();
    unsigned done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwError(errno);
        }
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void File::Write(const void* buffer, unsigned count)
{
    throwIfClosed();
    unsigned done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        // write() may take only part of the data, so each round goes on from the bytes already
        // accepted. If a later round throws, the earlier part is already in the file.
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwError(errno);
        }
        done += static_cast<unsigned>(n);
    }
}

std::uint64_t File::Seek(std::int64_t offset, unsigned from)
{
    throwIfClosed();
    // Any origin other than current or end is treated as the start of the file.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throwError(errno);
    return static_cast<std::uint64_t>(pos);
}

std::uint64_t File::GetLength() const
{
    throwIfClosed();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        throwError(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t File::GetPosition() const
{
    throwIfClosed();
    // A zero move from the current position only queries the offset, which is why this can be
    // const.
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        throwError(errno);
    return static_cast<std::uint64_t>(pos);
}

void File::SetLength(std::uint64_t length)
{
    throwIfClosed();
    // Growing a file fills the new part with zeros. The file position doesn't move, so after
    // shrinking it may lie beyond the end.
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0)
        throwError(errno);
}

void File::Flush()
{
    throwIfClosed();
    // fsync gives EINVAL for descriptors that can't be synchronised, such as pipes; that is not
    // treated as a failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL)
        throwError(errno);
}

void File::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    const QString name = m_strFileName;
    // The object is reset before closing, so it counts as closed even if the code below throws,
    // and the destructor can't close the same number again. The name is copied first for the
    // exception.
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    m_strFileName.clear();
    if (::close(fd) != 0 && errno != EINTR) {
        const int err = errno;
        throw FileException(FileException::causeFromErrno(err), err, name);
    }
}

void File::Abort()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    m_strFileName.clear();
}

std::uint64_t File::PositionedRead(std::uint64_t position, void* buffer, std::uint64_t count) const
{
    throwIfClosed();
    std::uint64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        // pread takes its own offset and leaves the shared file position untouched, so this can be
        // mixed with Read and Seek. As in Read, a result below count means the file ended.
        const ssize_t n = ::pread(m_hFile, out + done, count - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwError(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

QString File::GetFileName() const
{
    // Returns just the last path component: "data/cust.dbf" gives "cust.dbf".
    return m_strFileName.isEmpty() ? QString() : QFileInfo(m_strFileName).fileName();
}

} // namespace vx::file

#pragma once
// A binary file on a POSIX descriptor with the members and open flags of the Windows class
// library's file class, which the system's file classes derive from. Failures of Read, Write,
// Seek, Flush and Close are thrown as FileException; Open reports them by its result.

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace vx::file {

class FileException : public std::exception {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    FileException() = default;
    FileException(Cause cause, int osError, const QString& fileName);

    // The cause that an errno value stands for.
    static Cause causeFromErrno(int error);

    Cause m_cause = none;
    int m_lOsError = 0;
    QString m_strFileName;

    // The standard message of the exception, in Czech.
    QString GetErrorMessage() const;
    const char* what() const noexcept override;

private:
    mutable std::string what_;
};

class File {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    File();
    // Takes over an open descriptor.
    explicit File(int handle);
    // Opens the file; throws FileException when it cannot be opened.
    File(const QString& fileName, unsigned openFlags);
    // Closes an open file; errors are not reported.
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual bool Open(const QString& fileName, unsigned openFlags, FileException* error = nullptr);
    virtual unsigned Read(void* buffer, unsigned count);
    virtual void Write(const void* buffer, unsigned count);
    virtual std::uint64_t Seek(std::int64_t offset, unsigned from);
    virtual std::uint64_t GetLength() const;
    virtual std::uint64_t GetPosition() const;
    virtual void SetLength(std::uint64_t length);
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();

    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }

    // Reads up to count bytes at an absolute position without moving the file position; fewer
    // bytes only at the end of the file. Throws FileException on errors.
    std::uint64_t PositionedRead(std::uint64_t position, void* buffer, std::uint64_t count) const;

    QString GetFilePath() const { return m_strFileName; }
    QString GetFileName() const;
    bool IsOpen() const { return m_hFile != hFileNull; }

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void throwError(int osError) const;
    void throwIfClosed() const;

    QString m_strFileName;
    bool m_bCloseOnDelete = false;
};

} // namespace vx::file

#pragma once
// Temporary files of work that replaces a file by renaming (a save, a copy): made beside the
// target and held locked (flock) by their maker while it works, so that the leftovers of work
// that was cut short (a killed program) are told apart from the files of work still running.

#include <QString>
#include <QStringList>

#include <functional>

namespace vx::file {

class LockedTemporary {
public:
    LockedTemporary() = default;
    LockedTemporary(LockedTemporary&& other) noexcept;
    LockedTemporary& operator=(LockedTemporary&& other) noexcept;
    LockedTemporary(const LockedTemporary&) = delete;
    LockedTemporary& operator=(const LockedTemporary&) = delete;
    // Releases the lock; the file stays.
    ~LockedTemporary();

    // Creates the empty file "<prefix><8 hex digits><suffix>" in the folder and locks it; an
    // invalid one when it cannot be made.
    static LockedTemporary create(const QString& folder, const QString& prefix, const QString& suffix);

    bool valid() const { return fd_ >= 0; }
    // The file's full path.
    const QString& path() const { return path_; }
    // The open descriptor (writing), while valid.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
    QString path_;
};

// Removes the files of the folder whose names the pattern (a regular expression of the whole
// name) matches and that no running work holds locked, each with the files named like it with
// one of the companion endings (a database's "-journal").
void removeLeftovers(const QString& folder, const QString& pattern, const QStringList& companions = {});
// The same, of the files that the test also takes for leftovers (given the full path, while the
// file is held locked).
void removeLeftovers(const QString& folder, const QString& pattern, const QStringList& companions,
                     const std::function<bool(const QString& path)>& isLeftover);

} // namespace vx::file

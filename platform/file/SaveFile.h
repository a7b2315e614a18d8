#pragma once
// Files written whole or not at all: a new version is written into a temporary file beside the
// target, held locked while it is written, and renamed over the target at the end. Each new
// version first takes away what earlier ones left when they were cut short (a killed program):
// the unlocked temporary files of the target, and the ones that the system class's saves of
// earlier versions of the program left ("NAME.XXXXXX").

#include "platform/file/LockedTemporary.h"

#include <QFile>
#include <QString>

namespace vx::file {

// Removes the leftovers of cut-short replacements of the target: its temporary files
// (".NAME.xxxxxxxx.tmp") that no running work holds locked, and the "NAME.XXXXXX" of saves of
// earlier versions that nobody has written to for a minute.
void removeReplacementLeftovers(const QString& target);

// A new locked temporary file for the target's next version, beside it, made after the
// leftovers' removal; an invalid one when it cannot be made (errno tells why).
LockedTemporary replacementOf(const QString& target);

// Renames the written temporary file over the target and syncs the folder; false with errno
// when the rename fails (the temporary file then stays for the caller to remove).
bool putInPlace(const QString& temporary, const QString& target);

// A file device that writes a new version of the target like the system's save file: open()
// makes the temporary file (with the permissions of the target it replaces), commit() puts it in
// place. A file never committed is removed. fileName() is the temporary file's.
class SaveFile : public QFile {
public:
    explicit SaveFile(const QString& target);
    ~SaveFile() override;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Write or read-write only; a symbolic link's target is the file replaced.
    bool open(OpenMode mode) override;
    // Writes out, syncs and renames over the target; false (and the temporary file gone) when a
    // write failed, writing was cancelled or the rename fails.
    bool commit();
    // The new version is dropped; commit() fails.
    void cancelWriting();
    // The file that the commit replaces.
    const QString& target() const { return target_; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    void dropTemporary();

    QString target_;
    QString final_;
    LockedTemporary temporary_;
    bool failed_ = false;
    bool cancelled_ = false;
};

} // namespace vx::file

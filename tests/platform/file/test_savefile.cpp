// Files written whole or not at all, and what cut-short writes leave beside them.
#include "platform/file/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vx::file::SaveFile;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Hidden files are included because work files start with a dot. The sort compares character
    // codes, so the dot comes first and capitals precede small letters; the expected lists depend
    // on that.
    QStringList files() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    void make(const QString& name, const QByteArray& bytes = "x", int ageSeconds = 0) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.flush());
        // The time is set after the flush, since a later write would renew it and undo the ageing.
        if (ageSeconds > 0)
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                         QFileDevice::FileModificationTime));
    }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static bool save(const QString& target, const QByteArray& bytes)
    {
        SaveFile file(target);
        // Commit is reached only after a complete write. On an earlier failure the object is
        // destroyed uncommitted and the target stays as it was.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SaveFileTest, CommitReplacesTheFileAndKeepsItsPermissions)
{
    make("Sazby.xml", "old");
    ASSERT_TRUE(QFile::setPermissions(path("Sazby.xml"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(save(path("Sazby.xml"), "new"));
    EXPECT_EQ(read("Sazby.xml"), "new");
    // On Unix Qt reports the owner bits and also the current user's bits. The mask drops the owner
    // bits (0x7000) and leaves user, group and others, so this also checks that group and others
    // gained nothing.
    EXPECT_EQ(QFile::permissions(path("Sazby.xml")) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(files(), QStringList{"Sazby.xml"});
    ASSERT_TRUE(save(path("novy.xml"), "first"));
    EXPECT_EQ(read("novy.xml"), "first");
}

TEST_F(SaveFileTest, AnUncommittedOrCancelledFileLeavesTheOldOne)
{
    make("Sazby.xml", "old");
    {
        // The inner scope ends without a commit, so the destructor has to remove the work file.
        SaveFile file(path("Sazby.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
        // The work in progress is a hidden file beside the target.
        EXPECT_EQ(files().size(), 2);
        EXPECT_TRUE(files().first().startsWith(".Sazby.xml.")) << qPrintable(files().join(' '));
    }
    EXPECT_EQ(read("Sazby.xml"), "old");
    EXPECT_EQ(files(), QStringList{"Sazby.xml"});
    SaveFile file(path("Sazby.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    file.cancelWriting();
    // After a cancel, commit fails, and the work file is gone while the object still exists.
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(read("Sazby.xml"), "old");
    EXPECT_EQ(files(), QStringList{"Sazby.xml"});
}

TEST_F(SaveFileTest, ReadOnlyTargetsFoldersAndMissingFoldersAreRefused)
{
    make("ro.xml", "old");
    ASSERT_TRUE(QFile::setPermissions(path("ro.xml"), QFileDevice::ReadOwner));
    SaveFile readOnly(path("ro.xml"));
    // Root may write whatever the permission bits say, so the refusal can only be expected for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(readOnly.open(QIODevice::WriteOnly));
        EXPECT_FALSE(readOnly.errorString().isEmpty());
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    SaveFile folder(path("folder"));
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    SaveFile missing(path("chybi/x.xml"));
    // The missing parent folder is not created; open fails instead.
    EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
    SaveFile reading(path("x.xml"));
    // The class only writes, so a pure read mode is refused, and commit without a successful open
    // fails too.
    EXPECT_FALSE(reading.open(QIODevice::ReadOnly));
    EXPECT_FALSE(reading.commit());
    EXPECT_EQ(read("ro.xml"), "old");
}

TEST_F(SaveFileTest, ALinkedFileIsReplacedBehindItsLink)
{
    make("real.xml", "old");
    ASSERT_TRUE(QFile::link(path("real.xml"), path("link.xml")));
    ASSERT_TRUE(save(path("link.xml"), "new"));
    // Renaming a new file over the link itself would turn it into a plain file and leave real.xml
    // old, so both sides are checked.
    EXPECT_TRUE(QFileInfo(path("link.xml")).isSymLink());
    EXPECT_EQ(read("real.xml"), "new");
}

TEST_F(SaveFileTest, ReadWriteReadsBackWhatWasWritten)
{
    SaveFile file(path("Tipy_dne.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("downloaded");
    ASSERT_TRUE(file.flush());
    // Reads through the same object before the commit, which must still succeed after the position
    // has moved.
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), "downloaded");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(read("Tipy_dne.xml"), "downloaded");
}

TEST_F(SaveFileTest, WhatAKilledSaveLeftGoesAtTheNextSave)
{
    make("Sazby.xml", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child dies by SIGKILL, so no destructor runs and its work file stays behind. Unbuffered
    // makes the write go straight to the system. The _exit would be reached only if the kill
    // failed, and the WIFSIGNALED check would then catch it.
    if (child == 0) {
        SaveFile file(path("Sazby.xml"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            file.write("half");
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    // Waiting first makes sure the child is dead, and any lock it held released, before the files
    // are counted.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(files().size(), 2) << qPrintable(files().join(' '));
    EXPECT_EQ(read("Sazby.xml"), "old");
    ASSERT_TRUE(save(path("Sazby.xml"), "new"));
    // The leftover is only moments old and still goes, so age does not protect this kind of work
    // file.
    EXPECT_EQ(files(), QStringList{"Sazby.xml"});
    EXPECT_EQ(read("Sazby.xml"), "new");
}

// An old file goes when its suffix has six characters that mix capitals and small letters, or
// letters and digits, as in HaaZIJ and ab12cd. All small letters (backup), all digits (202401),
// seven characters or another target's name keep a file.
TEST_F(SaveFileTest, TheSystemSaveFilesLeftoversGoTheRestStays)
{
    // Left by the system class's saves of earlier versions, long ago.
    make("Sazby.xml.HaaZIJ", "x", 120);
    make("Sazby.xml.ab12cd", "x", 120);
    make(".Sazby.xml.0123abcd.tmp", "x", 120);
    // Being written now, or a person's own files, or another file's.
    make("Sazby.xml.QwErTy");
    // Aged like the ones that go, so only the name can save it.
    make("Sazby.xml.backup", "x", 120);
    make("Sazby.xml.202401", "x", 120);
    make("Sazby.xml.HaaZIJK", "x", 120);
    make("PHM.xml.HaaZIJ", "x", 120);
    make(".Sazby.xml.89abcdef.tmp", "x", 120);
    // A save that is running holds its file locked.
    const int running = ::open(QFile::encodeName(path(".Sazby.xml.89abcdef.tmp")).constData(), O_RDWR);
    ASSERT_GE(running, 0);
    // flock belongs to the open file description, so this lock also holds against a second open in
    // the same process, as the save below makes.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    ASSERT_TRUE(save(path("Sazby.xml"), "new"));
    EXPECT_EQ(files(),
              (QStringList{".Sazby.xml.89abcdef.tmp", "PHM.xml.HaaZIJ", "Sazby.xml", "Sazby.xml.202401",
                           "Sazby.xml.HaaZIJK", "Sazby.xml.QwErTy", "Sazby.xml.backup"}))
        << qPrintable(files().join(' '));
    ::close(running);
    // Closing the descriptor released the lock, so the next save may remove the file that the
    // previous one had to leave.
    ASSERT_TRUE(save(path("Sazby.xml"), "newer"));
    EXPECT_FALSE(files().contains(".Sazby.xml.89abcdef.tmp"));
}

/*
 * Checks that CTemporaryFile has no name in the folder while open, is private to its owner, reads
 * back what was written and closes its descriptor on destruction. TMPDIR points to a fresh folder
 * for each test, so a listing shows any file left there.
 */
#include "mapengine/lxapp/CTemporaryFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class TempDirEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", previous); }
    // Created with the fixture, before SetUp redirects TMPDIR, and removed after TearDown has put
    // the old value back.
    QTemporaryDir dir;
    QByteArray previous;
};

TEST_F(TempDirEnv, TemporaryFileExistsOnlyWhileOpen)
{
    int fd = -1;
    {
        CTemporaryFile f;
        ASSERT_TRUE(f.IsOpen());
        // Copied out because the descriptor is tested again after f is destroyed.
        fd = f.m_hFile;
        EXPECT_TRUE(QDir(dir.path())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty())
            << "unlinked while open";
        EXPECT_TRUE(f.GetFilePath().isEmpty());
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

        const char text[] = "route path data";
        f.Write(text, sizeof text);
        EXPECT_EQ(f.GetLength(), sizeof text);
        f.SeekToBegin();
        char back[sizeof text] = {};
        EXPECT_EQ(f.Read(back, sizeof back), sizeof text);
        EXPECT_STREQ(back, text);
        char part[4] = {};
        // Offset 6 skips "route ", so four bytes give "path".
        EXPECT_EQ(f.PositionedRead(6, part, 4), 4u);
        EXPECT_EQ(std::string(part, 4), "path");
    }
    // Cleared so that EBADF can come from the fcntl below alone.
    errno = 0;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed on destruction";
    EXPECT_EQ(errno, EBADF);
}

TEST_F(TempDirEnv, MissingFolderGivesInvalidFileThatThrows)
{
    // Names a folder that is never created.
    qputenv("TMPDIR", QDir(dir.path()).filePath(QStringLiteral("gone")).toUtf8());
    CTemporaryFile f;
    EXPECT_FALSE(f.IsOpen());
    char b[4];
    EXPECT_THROW(f.Read(b, 4), vx::file::FileException);
    EXPECT_THROW(f.Write(b, 4), vx::file::FileException);
}

} // namespace

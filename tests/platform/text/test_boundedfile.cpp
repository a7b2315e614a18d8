// The bounded reader of whole files: the bound exact to the byte, files that show no size, and
// a small file read with little memory whatever the bound.
#include "platform/text/BoundedFile.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vx::text::BoundedFile;
using vx::text::readBoundedFile;

// Rows with an empty path get a file of size bytes, each an 'x', written to the temporary folder;
// the other rows are read at the path they give. The status, the bytes and the texts are then
// checked together, so a refused read must also leave no bytes behind.
TEST(BoundedFile, TheBoundHoldsToTheByte)
{
    // Declared before the table because the "missing" row already takes its path from it.
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path; // empty: a file of size bytes in the folder
        qint64 size;
        qint64 bound;
        BoundedFile::Status status;
    } cases[] = {
        {"empty", {}, 0, 100, BoundedFile::Read},
        {"at the bound", {}, 100, 100, BoundedFile::Read},
        {"a byte over", {}, 101, 100, BoundedFile::TooLarge},
        {"missing", dir.filePath(QStringLiteral("chybi.bin")), 0, 100, BoundedFile::CannotOpen},
        // no size, read on in pieces
        {"a kernel file within", QStringLiteral("/proc/self/status"), 0, 1 << 20, BoundedFile::Read},
        {"a kernel file over", QStringLiteral("/proc/self/status"), 0, 100, BoundedFile::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = c.path;
        if (path.isEmpty()) {
            path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".bin"));
            // The file lives only in this block: its end closes it, which puts the bytes on disk
            // before the read below.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(c.size, 'x'));
        }
        const BoundedFile read = readBoundedFile(path, c.bound);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.ok(), c.status == BoundedFile::Read);
        if (read.ok()) {
            EXPECT_TRUE(read.reason.isEmpty());
            EXPECT_TRUE(read.message.isEmpty());
            // The content of a kernel file differs from run to run, so only its opening word is
            // compared.
            if (c.path.isEmpty())
                EXPECT_EQ(read.bytes, QByteArray(c.size, 'x'));
            else
                EXPECT_TRUE(read.bytes.startsWith("Name:")) << read.bytes.left(40).constData();
        } else {
            EXPECT_TRUE(read.bytes.isEmpty());
            EXPECT_TRUE(read.message.contains(path)) << qPrintable(read.message);
        }
        if (c.status == BoundedFile::TooLarge) {
            // The number is written out because both rows that end as TooLarge have a bound of
            // 100; such a row with another bound needs its own text.
            EXPECT_EQ(read.reason, QStringLiteral("soubor je větší než 100 bajtů"));
            EXPECT_EQ(read.message, QStringLiteral("Soubor %1 je větší než 100 bajtů a nečte se.").arg(path));
        }
    }
    // 64 << 20 is 67108864, a whole number of MiB, and is named in them. One byte more is no
    // longer whole, so it is given to the byte. The counts 1 and 2 take different Czech noun
    // forms.
    EXPECT_EQ(vx::text::boundText(64 << 20), QStringLiteral("64 MiB"));
    EXPECT_EQ(vx::text::boundText((64 << 20) + 1), QStringLiteral("67108865 bajtů"));
    EXPECT_EQ(vx::text::boundText(1), QStringLiteral("1 bajt"));
    EXPECT_EQ(vx::text::boundText(2), QStringLiteral("2 bajty"));
}

TEST(BoundedFile, ASmallFileTakesLittleMemoryWhateverTheBound)
{
    if (!vx::test::addressLimitsWork())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("maly.txt"));
    {
        // The block closes the file before it is read under the limit.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("malý soubor");
    }
    // The same 256 MiB serves as the bound of the read and as the limit on address space, so a
    // reader that reserved its whole bound at the start could not pass.
    constexpr qint64 bound = qint64(256) << 20;
    EXPECT_EQ(vx::test::runUnderAddressLimit(bound,
                                             [&] {
                                                 const BoundedFile read = readBoundedFile(path, bound);
                                                 return read.ok() && read.bytes == "malý soubor";
                                             }),
              0);
    // The limit bites: one read of the bound takes a buffer of the bound.
    EXPECT_EQ(vx::test::runUnderAddressLimit(bound,
                                             [&] {
                                                 QFile file(path);
                                                 // The size 12 counts bytes: ten letters and signs of
                                                 // one byte and "ý", which takes two in UTF-8. The 2
                                                 // expected here, against the 0 above, shows that the
                                                 // limit was in force.
                                                 return file.open(QIODevice::ReadOnly) &&
                                                        file.read(bound + 1).size() == 12;
                                             }),
              2);
}

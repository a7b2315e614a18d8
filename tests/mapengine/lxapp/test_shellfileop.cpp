/*
 * Checks the shell-style file operations on real files in a temporary folder, with scripted
 * answers in place of message boxes. Each operation object collects sources in list 0 and targets
 * in list 1, takes its flags, and then runs one operation that returns a result code. The tests
 * compare that code, the abort flag, the recorded boxes and the files left on disk. Answers have
 * to be queued before the operation that asks for them, and later steps build on files left by
 * earlier ones.
 */
#include "mapengine/lxapp/CShellFileOp.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace win = vx::win;

namespace {

class ShellFileOp : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Creates the parent folders first, since opening a file for writing does not create them. The
    // helper returns void because ASSERT_TRUE needs that; a failed open leaves this helper but not
    // the calling test.
    void write(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file that can't be opened reads as "<missing>", so a comparison with the expected text
    // fails visibly instead of matching an empty file.
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    QTemporaryDir dir;
    // Holds the queued answers and records the boxes shown, which calls() lists with their
    // captions.
    win::ScriptedAnswerer answers;
};

using Op = CShellFileOp;

TEST_F(ShellFileOp, ListsGrowAndCopy)
{
    Op op;
    op.AddFile(0, QStringLiteral("/a/první.txt"));
    op.AddFile(0, QStringLiteral("/b"));
    op.AddFile(1, QStringLiteral("/cíl"));
    EXPECT_EQ(op.GetFiles(0), (QStringList{"/a/první.txt", "/b"}));
    EXPECT_EQ(op.GetFiles(1), QStringList{"/cíl"});
    Op copy(op);
    op.ClearFiles(0);
    EXPECT_TRUE(op.GetFiles(0).isEmpty());
    // The copy holds its own lists: clearing list 0 of the original leaves it with both entries.
    EXPECT_EQ(copy.GetFiles(0), (QStringList{"/a/první.txt", "/b"}));
    op = copy;
    // Raising the maximum count must keep the entries already there; the next AddFile appends a
    // third.
    op.SetMaxCount(0, 1000);
    op.AddFile(0, QStringLiteral("/c"));
    EXPECT_EQ(op.GetFiles(0), (QStringList{"/a/první.txt", "/b", "/c"}));
    op.SetFlags(Op::FOF_NOCONFIRMATION);
    EXPECT_EQ(op.GetFlags(), Op::FOF_NOCONFIRMATION);
}

TEST_F(ShellFileOp, CopyMoveRenameDelete)
{
    write("src/a.txt", "A");
    write("src/b.txt", "B");
    write("src/c.dat", "C");
    write("src/sub/d.txt", "D");

    // Wildcard into a new folder, files only.
    Op copy;
    copy.AddFile(0, path("src/*.txt"));
    copy.AddFile(1, path("out"));
    copy.SetFlags(Op::FOF_NOCONFIRMATION | Op::FOF_FILESONLY);
    EXPECT_EQ(copy.CopyFiles(), 0);
    EXPECT_EQ(read("out/a.txt"), "A");
    EXPECT_EQ(read("out/b.txt"), "B");
    EXPECT_FALSE(exists("out/c.dat"));
    EXPECT_FALSE(exists("out/sub"));

    // A folder is copied whole.
    Op tree(nullptr, Op::FO_COPY, path("src/sub"), path("out"), Op::FOF_NOCONFIRMATION, QString());
    EXPECT_EQ(read("out/sub/d.txt"), "D");

    // One target per source.
    Op multi;
    multi.AddFile(0, path("src/a.txt"));
    multi.AddFile(0, path("src/c.dat"));
    multi.AddFile(1, path("multi/x.txt"));
    multi.AddFile(1, path("multi/y.dat"));
    // With FOF_MULTIDESTFILES the lists are paired by position: a.txt becomes x.txt and c.dat
    // becomes y.dat.
    multi.SetFlags(Op::FOF_MULTIDESTFILES | Op::FOF_NOCONFIRMATION);
    EXPECT_EQ(multi.CopyFiles(), 0);
    EXPECT_EQ(read("multi/x.txt"), "A");
    EXPECT_EQ(read("multi/y.dat"), "C");

    // Move and rename.
    Op move(nullptr, Op::FO_MOVE, path("multi/x.txt"), path("moved.txt"), Op::FOF_NOCONFIRMATION, QString());
    EXPECT_FALSE(exists("multi/x.txt"));
    EXPECT_EQ(read("moved.txt"), "A");
    Op rename;
    rename.AddFile(0, path("moved.txt"));
    // A bare new name stays in the source's folder, so the file is found next to where moved.txt
    // was.
    rename.AddFile(1, QStringLiteral("přejmenovaný.txt"));
    EXPECT_EQ(rename.RenameFiles(), 0);
    EXPECT_EQ(read("přejmenovaný.txt"), "A");
    Op renameOnto;
    renameOnto.AddFile(0, path("přejmenovaný.txt"));
    renameOnto.AddFile(1, path("src/b.txt"));
    // Silences the error box, which leaves the result code and the untouched target to show the
    // refusal.
    renameOnto.SetFlags(Op::FOF_NOERRORUI);
    EXPECT_EQ(renameOnto.RenameFiles(), Op::ResultExists);
    EXPECT_EQ(read("src/b.txt"), "B");

    // Delete asks first; No keeps the file.
    answers.push(win::IDNO);
    Op del;
    del.AddFile(0, path("out"));
    EXPECT_EQ(del.DeleteFiles(), Op::ResultCancelled);
    EXPECT_TRUE(del.AnyOperationsAborted());
    EXPECT_TRUE(exists("out/sub/d.txt"));
    // One question covers the whole folder; the file inside it is not asked about separately.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, win::CaptionQuestion);
    answers.push(win::IDYES);
    EXPECT_EQ(del.DeleteFiles(), 0);
    EXPECT_FALSE(del.AnyOperationsAborted());
    EXPECT_FALSE(exists("out"));
}

TEST_F(ShellFileOp, CollisionsAndErrors)
{
    write("a.txt", "new");
    write("dst/a.txt", "old");

    Op op;
    op.AddFile(0, path("a.txt"));
    op.AddFile(1, path("dst"));
    // No skips the one file: the copy still returns 0, and the abort flag alone tells that
    // something was left out. Cancel, queued next, ends the operation with ResultCancelled.
    answers.push(win::IDNO);
    EXPECT_EQ(op.CopyFiles(), 0);
    EXPECT_TRUE(op.AnyOperationsAborted());
    EXPECT_EQ(read("dst/a.txt"), "old");
    answers.push(win::IDCANCEL);
    EXPECT_EQ(op.CopyFiles(), Op::ResultCancelled);
    answers.push(win::IDYES);
    EXPECT_EQ(op.CopyFiles(), 0);
    EXPECT_EQ(read("dst/a.txt"), "new");
    EXPECT_EQ(answers.calls().size(), 3u);

    // Two copies in a row show the numbering: the first free name is "a - kopie.txt", and the
    // second copy finds that taken and uses "(2)".
    op.SetFlags(Op::FOF_RENAMEONCOLLISION);
    EXPECT_EQ(op.CopyFiles(), 0);
    EXPECT_EQ(op.CopyFiles(), 0);
    EXPECT_EQ(read("dst/a - kopie.txt"), "new");
    EXPECT_EQ(read("dst/a - kopie (2).txt"), "new");

    // Copying onto itself, a folder into itself and a missing source fail with an error box.
    answers.clear();
    // The constructor gives no result code, so this failure shows only as one of the three
    // recorded boxes counted below.
    Op self(nullptr, Op::FO_COPY, path("a.txt"), path("a.txt"), Op::FOF_NOCONFIRMATION, QString());
    Op into;
    into.AddFile(0, path("dst"));
    into.AddFile(1, path("dst/inner"));
    into.SetFlags(Op::FOF_NOCONFIRMATION);
    EXPECT_EQ(into.CopyFiles(), Op::ResultSameFile);
    Op missing;
    missing.AddFile(0, path("none.txt"));
    missing.AddFile(1, path("dst"));
    EXPECT_EQ(missing.CopyFiles(), Op::ResultNotFound);
    ASSERT_EQ(answers.calls().size(), 3u);
    for (const auto& call : answers.calls())
        EXPECT_EQ(call.caption, win::CaptionError);
    missing.SetFlags(Op::FOF_NOERRORUI);
    EXPECT_EQ(missing.MoveFiles(), Op::ResultNotFound);
    // Still three calls, so the silenced failure added no box.
    EXPECT_EQ(answers.calls().size(), 3u);
    // An unknown operation code runs nothing.
    Op nothing(nullptr, 9, path("a.txt"), path("b.txt"), 0, QString());
    EXPECT_FALSE(exists("b.txt"));
}

} // namespace

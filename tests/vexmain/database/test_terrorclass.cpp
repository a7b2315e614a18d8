/*
 * Drives TErrorClass::ReportError, and the appendErrorLog function that writes the log, through
 * real files and scripted message boxes. The fixture makes a temporary folder the current
 * directory and pins the clock, so error.log lands in that folder with a known time. A test sets
 * the public fields, reports a text, then looks at the recorded box calls, the fields and the raw
 * bytes of the log. Directory, clock and answerer are shared by the whole process, so whatever a
 * test replaces is put back before the next one runs.
 */
#include "vexmain/database/TErrorClass.h"

#include "common/TestSupport.h"
#include "platform/text/Clock.h"
#include "platform/text/ErrorLog.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using vx::win::ScriptedAnswerer;

namespace {
class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        vx::clock::setFixedNow(QDateTime());
    }
    // Raw bytes, not decoded text: the tests compare the single-byte encoding and the \r\n line
    // ends as well.
    QByteArray log() const { return vx::test::readFileBytes(dir.filePath("error.log")); }

    QTemporaryDir dir;
    QString saved;
};
} // namespace

TEST_F(ErrorLogTest, ModesTable)
{
    struct Row {
        int mode;
        bool box;
        bool logged;
    };
    // The mode is compared as a whole number, not as a bit mask: 7 and -1 have the bits of both 1
    // and 2 set, yet give neither box nor log.
    const Row rows[] = {{0, false, false}, {1, true, false},  {2, false, true},
                        {3, true, true},   {7, false, false}, {-1, false, false}};
    for (const auto& r : rows) {
        // Without this, row 7 would still find the file that row 3 wrote.
        QFile::remove(dir.filePath("error.log"));
        ScriptedAnswerer answers;
        TErrorClass e;
        e.ReportMode = r.mode;
        e.ObjectName = "DataVexlor";
        EXPECT_FALSE(e.ErrorFlag);
        e.ReportError("Chyba při otevírání");
        // The flag and LastMessage are set in every row, also in mode 0 where nothing is shown or
        // written.
        EXPECT_TRUE(e.ErrorFlag) << r.mode;
        EXPECT_EQ(e.LastMessage, "Chyba při otevírání");
        ASSERT_EQ(answers.calls().size(), r.box ? 1u : 0u) << r.mode;
        if (r.box) {
            EXPECT_EQ(answers.calls()[0].text, "DataVexlor: Chyba při otevírání");
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
            EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONERROR);
        }
        EXPECT_EQ(QFile::exists(dir.filePath("error.log")), r.logged) << r.mode;
    }
}

TEST_F(ErrorLogTest, BoxComesBeforeTheLogEntry)
{
    // Starts as true so that the test also fails when the answerer is never called.
    bool logExistedAtBox = true;
    auto previous = vx::win::setAnswerer([&](const vx::win::MessageBoxCall&) {
        logExistedAtBox = QFile::exists(dir.filePath("error.log"));
        return vx::win::IDOK;
    });
    TErrorClass e;
    e.ReportMode = 3;
    e.ReportError("x");
    // The lambda refers to locals of this test, so it must be taken out before they go out of
    // scope.
    vx::win::setAnswerer(previous);
    EXPECT_FALSE(logExistedAtBox);
    EXPECT_TRUE(QFile::exists(dir.filePath("error.log")));
}

TEST_F(ErrorLogTest, TextsOfReports)
{
    TErrorClass e;
    e.ReportMode = 2;
    e.ReportError("první");
    e.ReportError("řádek 1\nřádek 2");
    EXPECT_TRUE(e.ErrorFlag);
    // LastMessage keeps the real line break; only the written entry has it escaped.
    EXPECT_EQ(e.LastMessage, "řádek 1\nřádek 2");
    // Empty name gives ": " before the message; a line break of a message is written escaped.
    const QByteArray expected =
        QByteArray("Date-Time: 14.12.2026 9:05:07\r\n     : prvn\xed\r\n") +
        QByteArray("Date-Time: 14.12.2026 9:05:07\r\n     : \xf8\xe1\x64\x65k 1\\n\xf8\xe1\x64\x65k 2\r\n");
    // The letters d and e are written as \x64\x65 because a C++ hex escape takes every hex digit
    // that follows, so "\xe1de" would be read as one character.
    EXPECT_EQ(log(), expected);
}

// A text from outside (a file name of a copy) cannot write lines that look like entries.
TEST_F(ErrorLogTest, ControlCharactersAreWrittenEscaped)
{
    // The last row holds a backslash followed by n that is already in the text: it is written as
    // it is, not doubled. A no-break space is not a control character either.
    const struct {
        QString text;
        const char* written;
        bool control;
    } cases[] = {
        {QStringLiteral("cíl\r\nDate-Time: 1.1.2026 8:00:00\r\n     TInportDB: hotovo"),
         "c\xedl\\r\\nDate-Time: 1.1.2026 8:00:00\\r\\n     TInportDB: hotovo", true},
        {QStringLiteral("a\tb\u0000c\u001Bd\u007Fe\u0085f\u2028g\u2029h"),
         "a\\tb\\u0000c\\u001Bd\\u007Fe\\u0085f\\u2028g\\u2029h", true},
        {QStringLiteral("C:\\Data\\n.txt \u00A0ž"), "C:\\Data\\n.txt \xa0\x9e", false},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath("error.log"));
        // Called without TErrorClass, so no name and ": " stand before the text, only the five
        // spaces.
        vx::text::appendErrorLog(c.text);
        EXPECT_EQ(log(), QByteArray("Date-Time: 14.12.2026 9:05:07\r\n     ") + c.written + "\r\n")
            << c.text.toStdString();
        EXPECT_EQ(vx::text::hasControlCharacter(c.text), c.control) << c.text.toStdString();
    }
}

// The log is a plain file of the folder: a link in its place is not followed.
TEST_F(ErrorLogTest, TheLogDoesNotFollowALink)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("cizi.txt");
    // The dangling round matters because opening a link for writing can create its missing target;
    // the target must still be absent afterwards.
    for (const bool dangling : {false, true}) {
        QFile::remove(target);
        if (!dangling) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("obsah\n");
        }
        QFile::remove(dir.filePath("error.log"));
        ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), "error.log"), 0);
        vx::text::appendErrorLog(QStringLiteral("zápis"));
        EXPECT_EQ(QFile::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(vx::test::readFileBytes(target), QByteArray("obsah\n"));
        }
    }
    // Nor a pipe, which would hold the program up.
    QFile::remove(dir.filePath("error.log"));
    // Opening a FIFO for writing blocks while nobody reads it. There is no reader here and nothing
    // is checked after the call: returning from it is the result.
    ASSERT_EQ(::mkfifo("error.log", 0600), 0);
    vx::text::appendErrorLog(QStringLiteral("zápis"));
}

TEST_F(ErrorLogTest, EntryBytesEqualFixture)
{
    TErrorClass e;
    e.ReportMode = 2;
    e.ObjectName = "ADOConnectionsList";
    e.ReportError("Chyba při mazání objektu. , Přístup odepřen");
    // The second entry is at midnight, so the fixture also fixes how a time of zero is written.
    vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    e.ReportError("Chyba při mazání objektu. , Přístup odepřen");
    EXPECT_EQ(log(), vx::test::readFileBytes(vx::test::testDataPath("errorlog/two_entries.log")));
}

TEST_F(ErrorLogTest, UnwritableFolderLosesEntryQuietly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // 0500 leaves reading and entering the folder but no creating of files in it.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0500), 0);
    ScriptedAnswerer answers;
    TErrorClass e;
    e.ReportMode = 3;
    e.ObjectName = "X";
    e.ReportError("ztraceno");
    ::chmod(dir.path().toLocal8Bit().constData(), 0700);
    EXPECT_TRUE(e.ErrorFlag);
    // Mode 3 still shows its one box, and the failed write does not raise a second one.
    EXPECT_EQ(answers.calls().size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("error.log")));
}

TEST_F(ErrorLogTest, LockedLogFileLosesEntryQuietly)
{
    // A folder in place of the file: it cannot be opened for appending, also as root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("error.log"));
    TErrorClass e;
    e.ReportMode = 2;
    e.ReportError("ztraceno");
    // Mode 2 shows no box, so these two fields are the only trace of the lost entry.
    EXPECT_TRUE(e.ErrorFlag);
    EXPECT_EQ(e.LastMessage, "ztraceno");
}

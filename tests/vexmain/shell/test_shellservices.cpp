/*
 * Checks how the program hands files and web addresses to the desktop, and the helpers for tool
 * windows and the map print file. ShellOpen passes addresses and documents to one replaceable
 * handler and data links to another, and reports a refusal in a message box. The Shell fixture
 * installs handlers that only record and captures the boxes. Two tests put the real opener back
 * and place a script named xdg-open first in PATH, so the script receives the call instead of the
 * desktop.
 */
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/toolwindows.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using vx::shell::ShellTarget;

namespace {

// Lets events run until the condition holds or ten seconds have passed.
bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, since the condition may have come true during the last round of events
    // before the deadline.
    return condition();
}

void touch(const QString& path)
{
    // The file is created empty and closed when f goes out of scope.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Records what would go to the desktop and to the data-link editor.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers are shared by the whole process. The copy serves to restore them in
        // TearDown and gives two tests the real opener.
        m_saved = vx::shell::CurrentShellHandlers();
        vx::shell::CurrentShellHandlers() = {[this](const QUrl& url) {
                                                 m_opened << url.toString();
                                                 // True means that the address was handed over; false
                                                 // would make ShellOpen report a failure.
                                                 return true;
                                             },
                                             [this](const QString& path) { m_edited << path; }};
    }
    void TearDown() override { vx::shell::CurrentShellHandlers() = m_saved; }

    vx::shell::ShellHandlers m_saved;
    QStringList m_opened;
    QStringList m_edited;
    QTemporaryDir m_dir;
    vx::win::ScriptedAnswerer m_boxes;
};

} // namespace

TEST_F(Shell, OnlyKnownTargetsLeaveTheProgram)
{
    const QString dir = m_dir.path();
    for (const char* name :
         {"index.htm", "TechHelp.TXT", "Firma.udl", "run.sh", "page.html", "Export.xlsx", "Export.xls"})
        touch(dir + "/" + name);
    // A folder with a document's ending shows that the name alone is not enough.
    QDir(dir).mkdir("folder.htm");

    struct Row {
        QString text;
        ShellTarget target;
    };
    const Row rows[] = {
        {"http://www.example.cz/podpora.asp", ShellTarget::WebAddress},
        {"HTTPS://example.cz", ShellTarget::WebAddress},
        {"https://", ShellTarget::Refused},
        {"file://" + dir + "/index.htm", ShellTarget::Refused},
        {"javascript:alert(1)", ShellTarget::Refused},
        {"mailto:a@b.cz", ShellTarget::Refused},
        {dir + "/index.htm", ShellTarget::Document},
        {dir + "/TechHelp.TXT", ShellTarget::Document},
        {dir + "/Firma.udl", ShellTarget::DataLink},
        {dir + "/run.sh", ShellTarget::Refused},
        {dir + "/page.html", ShellTarget::Document},
        {dir + "/Export.xlsx", ShellTarget::Document},
        {dir + "/Export.xls", ShellTarget::Refused},
        {dir + "/missing.htm", ShellTarget::Refused},
        {dir + "/folder.htm", ShellTarget::Refused},
        {"", ShellTarget::Refused},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vx::shell::ClassifyShellTarget(r.text), r.target) << qPrintable(r.text);

    vx::shell::ShellOpen("https://example.cz/podpora.asp?id=1");
    vx::shell::ShellOpen(dir + "/index.htm");
    vx::shell::ShellOpen(dir + "/Firma.udl");
    vx::shell::ShellOpen(dir + "/run.sh");
    // A document reaches the opener as a file URL, while a data link goes to its editor as a plain
    // path.
    EXPECT_EQ(m_opened, (QStringList{"https://example.cz/podpora.asp?id=1",
                                     QUrl::fromLocalFile(dir + "/index.htm").toString()}));
    EXPECT_EQ(m_edited, QStringList{dir + "/Firma.udl"});
    // Four calls give one box: only the refused script is reported.
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
    EXPECT_TRUE(m_boxes.calls()[0].text.contains("run.sh"));
}

TEST_F(Shell, DataLinkWithoutEditorIsRefused)
{
    touch(m_dir.path() + "/Firma.udl");
    // Without an editor the data link must not fall back to the desktop's opener; the user gets a
    // message instead.
    vx::shell::CurrentShellHandlers().EditDataLink = nullptr;
    vx::shell::ShellOpen(m_dir.path() + "/Firma.udl");
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_TRUE(m_boxes.calls()[0].text.contains("editor datového propojení"));
}

TEST_F(Shell, WhatTheDesktopCannotOpenIsReportedWithItsPathAndTheReason)
{
    const QString file = m_dir.path() + "/Export.xlsx";
    touch(file);
    // An opener that cannot hand the file over at all.
    vx::shell::CurrentShellHandlers().OpenUrl = [](const QUrl&) { return false; };
    vx::shell::ShellOpen(file);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              "Soubor " + QDir::toNativeSeparators(file) +
                  " se nepodařilo otevřít: program pro otevření nelze spustit.\nSoubor je uložen, lze jej "
                  "otevřít i ručně.");

    // The desktop's opener, here an xdg-open that finds no program for the file.
    QTemporaryDir bin;
    QFile opener(bin.path() + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    // Closing writes the script out, and Linux will not run a file that is still open for writing.
    // The permission to execute is needed as well.
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The script's folder goes in front so that it is found before an installed xdg-open; the old
    // entries stay for the tools a script may call.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    vx::shell::CurrentShellHandlers().OpenUrl = m_saved.OpenUrl;
    // Drops the box from the first half, so the wait and the count below see only the second
    // failure.
    m_boxes.clear();
    vx::shell::ShellOpen(file);
    // The script's failure may arrive only after ShellOpen has returned, so events have to run
    // until the box appears.
    EXPECT_TRUE(waitUntil([&] { return !m_boxes.calls().empty(); }));
    // Restored ahead of the ASSERT, which would leave the test at once on failure.
    qputenv("PATH", path);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
    EXPECT_TRUE(m_boxes.calls()[0].text.startsWith("Soubor " + QDir::toNativeSeparators(file)));
    EXPECT_TRUE(m_boxes.calls()[0].text.contains("xdg-open: no method available for opening '" + file + "'"))
        << m_boxes.calls()[0].text.toStdString();
}

// What reaches the desktop's opener is one argument without blanks, quotes or control
// characters, whatever the stored address holds; Czech letters in an address or a file's name
// keep working.
TEST_F(Shell, TheOpenerGetsOneEncodedArgument)
{
    QTemporaryDir bin;
    const QString log = bin.path() + "/args";
    QFile opener(bin.path() + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // Writes the number of arguments and then each one on its own line. The text goes to a
    // temporary name and is renamed at the end, so a log that exists is also complete.
    opener.write(
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$VX_ARGS.t\" && mv \"$VX_ARGS.t\" \"$VX_ARGS\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    qputenv("VX_ARGS", log.toLocal8Bit());
    vx::shell::CurrentShellHandlers().OpenUrl = m_saved.OpenUrl;
    // A leading dash, a blank and Czech letters in one file name. The path goes through unchanged,
    // and since the folder comes first, the argument does not begin with the dash.
    const QString file = m_dir.path() + "/-x Žďár.htm";
    touch(file);
    // %20 is not encoded a second time, Ž in a path becomes its UTF-8 bytes %C5%BD, and a Czech
    // host name takes its Punycode form. $(id) arrives literally, so no shell has expanded it on
    // the way.
    const struct {
        QString text;
        QString argument;
    } rows[] = {
        {"http://example.com/a%20--x=1", "http://example.com/a%20--x=1"},
        {"https://www.firma.cz/Žďár?q=1", "https://www.firma.cz/%C5%BD%C4%8F%C3%A1r?q=1"},
        {"https://www.žďár.cz/", "https://www.xn--r-tfa1lsr.cz/"},
        {"http://example.com/$(id)", "http://example.com/$(id)"},
        {file, file},
    };
    for (const auto& r : rows) {
        // Without this the wait would end at once on the previous row's log.
        QFile::remove(log);
        vx::shell::ShellOpen(r.text);
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(log); })) << qPrintable(r.text);
        // The leading 1 is the argument count, which proves that nothing was split at a blank.
        EXPECT_EQ(QString::fromUtf8(vx::test::readFileBytes(log)), "1\n" + r.argument + "\n")
            << qPrintable(r.text);
    }
    qputenv("PATH", path);
    EXPECT_TRUE(m_boxes.calls().empty());
    // Blanks, quotes, control characters and direction marks in an address are refused.
    for (const char* text :
         {"http://example.com/a b", "http://example.com/a\"b", "http://example.com/\x01",
          "http://example.com/\u202Efdp.exe", "http://ex\u00A0ample.com/", "http:///etc/passwd"})
        EXPECT_EQ(vx::shell::ClassifyShellTarget(QString::fromUtf8(text)), ShellTarget::Refused) << text;
}

TEST(ShellOpener, FailureReasons)
{
    // The last line with text in it, trimmed, is taken as the reason, whatever the exit code.
    EXPECT_EQ(vx::shell::OpenerFailureReason(4, "prvni\n  druha radka \n\n"), "druha radka");
    // Without usable output the code decides: 3 and 4 have messages of their own, and -1 is quoted
    // by number. Output of only a line break counts as none.
    EXPECT_EQ(vx::shell::OpenerFailureReason(3, ""), "v systému není program, který by jej otevřel.");
    EXPECT_EQ(vx::shell::OpenerFailureReason(4, "\n"), "program, který jej měl otevřít, selhal.");
    EXPECT_EQ(vx::shell::OpenerFailureReason(-1, ""), "xdg-open skončil s kódem -1.");
}

TEST(MapPrintFile, DeletedWhenThereIgnoredOtherwise)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/TiskMapy.bmp";
    touch(file);
    vx::shell::DeleteMapPrintFile(dir.path());
    EXPECT_FALSE(QFile::exists(file));
    // The file is already gone here, and the next call has no folder at all; both must pass
    // quietly.
    EXPECT_NO_FATAL_FAILURE(vx::shell::DeleteMapPrintFile(dir.path()));
    EXPECT_NO_FATAL_FAILURE(vx::shell::DeleteMapPrintFile(QString()));
}

TEST(ToolWindows, OneWindowOfAKind)
{
    QWidget* player = nullptr;
    vx::shell::ShowToolWindow(player, true); // none yet: nothing happens
    EXPECT_EQ(player, nullptr);

    // The caller's pointer is updated in place, while the QPointer shows when the window itself is
    // destroyed.
    QPointer<QWidget> first = vx::shell::ReplaceToolWindow(player, [] { return new QWidget; });
    vx::shell::ShowToolWindow(player, true);
    EXPECT_TRUE(first->isVisible());
    QPointer<QWidget> second = vx::shell::ReplaceToolWindow(player, [] { return new QWidget; });
    EXPECT_TRUE(first.isNull()); // the first one is destroyed before the second is made
    EXPECT_EQ(player, second.data());
    vx::shell::ShowToolWindow(player, true);
    vx::shell::ShowToolWindow(player, false);
    // Hiding keeps the window alive, so second can still be asked; only closing destroys it.
    EXPECT_FALSE(second->isVisible());

    vx::shell::CloseToolWindow(player);
    EXPECT_EQ(player, nullptr);
    EXPECT_TRUE(second.isNull());
    // Closing has set the pointer to null, so a repeated close finds nothing to do.
    vx::shell::CloseToolWindow(player);
}

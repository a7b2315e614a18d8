/*
 * Drives the data update from its dialog and directly through TWWWUpDown, against an FTP server
 * and a CONNECT proxy that run inside the test. Each test fills a program folder with old files,
 * stores the server, login and proxy in scoped settings, runs the update and compares the files,
 * the label texts and the server log. The files are fetched in the order of UpdateFiles, and the
 * first one that fails ends the run: earlier ones stay replaced, later ones stay old. The settings
 * must be written before a dialog is built or an update is started, because both take the server
 * from there.
 */
#include "vexmain/shell/TAktualizaceWeb.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TWWWUpDown.h"

#include "common/FtpTestSupport.h"
#include "common/TestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using vx::registry::Root;
using vx::test::ConnectProxy;
using vx::test::FtpTestServer;

namespace {

// Server, port, user name and proxy go under this section of LocalMachine, the password under the
// same section of CurrentUser.
const QString Section = "software\\Korvana Software\\Vexlor\\ProgramSeting";

// The bytes of what are put in as they stand, without conversion to the declared encoding. That is
// enough here because the tests compare file bytes, not decoded text.
QByteArray xmlFile(const char* what)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<data><item>") + what +
           "</item></data>\n";
}

// Collects every text a label shows when it paints (the run repaints it at each event).
class LabelTexts : public QObject {
public:
    explicit LabelTexts(QLabel* label, std::function<void()> duringRun = {})
        : Label(label), During(std::move(duringRun))
    {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A text equal to the last one is skipped, so repeated paints of one state give one entry.
        // The text is stored before During runs, so a nested paint with the same text does not
        // call During again.
        if (watched == Label && event->type() == QEvent::Paint &&
            (texts.isEmpty() || texts.last() != Label->text())) {
            texts << Label->text();
            if (During)
                During();
        }
        // False lets the label go on and paint itself; the filter only watches.
        return false;
    }
    QStringList texts;

private:
    QLabel* Label;
    std::function<void()> During;
};

// Standard error of the process, caught into a file while the object lives.
class CapturedStderr {
public:
    explicit CapturedStderr(const QString& path)
    {
        // Text buffered so far must leave for the real standard error before descriptor 2 is
        // pointed at the file.
        fflush(stderr);
        saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr()
    {
        // Flushed while descriptor 2 still leads to the file, otherwise the last buffered text
        // would miss the capture and come out on the restored stream.
        fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    }

private:
    // Duplicate of the original descriptor 2, kept so that the destructor can put it back.
    int saved = -1;
};

class DataUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The content the server offers and that a successful run must leave in the program
        // folder. Tipy_dne.xml comes from the test data because the updater refuses that file when
        // it is plain XML without a recordset.
        files = {
            {"objizdky1.xml", xmlFile("uzavírka 1")},
            {"objizdky2.xml", xmlFile("uzavírka 2")},
            {"Doprava.xml", xmlFile("nehoda na D1")},
            {"Tipy_dne.xml", vx::test::readFileBytes(vx::test::testDataPath("recordsetxml/Tipy_dne.xml"))},
        };
        for (const QString& name : TWWWUpDown::UpdateFiles)
            putOld(name);
    }

    // A file that the program folder holds before the run.
    void putOld(const QString& name)
    {
        QFile file(program.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content carries the file's own name, so a check can tell an untouched file from one
        // that was swapped with another.
        file.write("old " + name.toUtf8());
    }
    QByteArray inProgram(const QString& name) { return vx::test::readFileBytes(program.filePath(name)); }
    QStringList programFiles()
    {
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // also spoil the count. Sorting by name is case-sensitive and puts "Tipy_dne.xml" before
        // "objizdky1.xml".
        return QDir(program.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Starts the server with the files (all unless leaving some out) and points the settings at it.
    bool startServer(FtpTestServer& server, const QStringList& leaveOut = {})
    {
        for (const QString& name : TWWWUpDown::UpdateFiles)
            if (!leaveOut.contains(name))
                server.putFile("download/" + name, files.value(name));
        // The endpoint is written only after a successful start, since the port is asked from the
        // running server.
        if (!server.start())
            return false;
        setEndpoint("127.0.0.1", server.port(), server.options());
        return true;
    }
    // Writes the same values that the program reads. A later call simply replaces them, so one
    // test can go through several endpoints.
    void setEndpoint(const QString& host, int port, const FtpTestServer::Options& login)
    {
        vx::registry::writeString(Root::LocalMachine, Section, "AktualizaceServer", host);
        vx::registry::writeDWord(Root::LocalMachine, Section, "AktualizacePort", std::uint32_t(port));
        vx::registry::writeString(Root::LocalMachine, Section, "AktualizaceJmeno", login.user);
        vx::registry::writeString(Root::CurrentUser, Section, "AktualizaceHeslo", login.password);
    }
    // The port is stored as text, unlike the server's port, which is why a value such as "abc" can
    // reach the program at all.
    void setProxy(int on, const QString& host, const QString& port)
    {
        vx::registry::writeDWord(Root::LocalMachine, Section, "Proxy", std::uint32_t(on));
        vx::registry::writeString(Root::LocalMachine, Section, "ProxyAdresa", host);
        vx::registry::writeString(Root::LocalMachine, Section, "ProxyPort", port);
    }

    // Runs the dialog's main button once; the texts its label showed.
    QStringList run(TAktualizaceWeb& dialog)
    {
        // The texts are gathered from paint events, so the dialog has to be shown before this is
        // called; a hidden label would give an empty list.
        LabelTexts texts(dialog.Label5);
        dialog.Button2Click();
        return texts.texts;
    }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    vx::win::ScriptedAnswerer answers;
    QMap<QString, QByteArray> files;
};

TEST_F(DataUpdate, RunLandsTheFourFilesInOrder)
{
    FtpTestServer server;
    ASSERT_TRUE(startServer(server)) << server.startError().toStdString();
    // Built after startServer, because the label checked next already shows the host from the
    // settings.
    TAktualizaceWeb dialog;
    EXPECT_TRUE(dialog.Label3->text().contains("127.0.0.1"));
    QStringList states;
    bool stayedOpen = true;
    LabelTexts texts(dialog.Label5, [&] {
        if (!dialog.Running())
            return;
        // Gives "0 0" while both buttons are disabled; a "1" anywhere means that one of them could
        // be pressed during the run.
        states << QString("%1 %2").arg(dialog.Button2->isEnabled()).arg(dialog.Button1->isEnabled());
        // neither Esc nor the close box ends a run
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
        dialog.close();
        stayedOpen = stayedOpen && dialog.isVisible();
    });
    // exec() below blocks, so the steps are queued here and start once its event loop runs.
    QTimer::singleShot(0, [&] {
        vx::test::saveScreenshot(&dialog, "data-update-before");
        {
            CapturedStderr caught("stderr.txt");
            // The click returns only when the whole update is over, so the lines after it see the
            // finished dialog. Standard error is caught just for this span.
            dialog.Button2->click();
        }
        vx::test::saveScreenshot(&dialog, "data-update-after");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Button2->text(), "Ok");
        EXPECT_TRUE(dialog.Button2->isEnabled());
        EXPECT_TRUE(dialog.Button1->isEnabled());
        dialog.Button2->click(); // "Ok" closes
    });
    dialog.exec();

    EXPECT_TRUE(stayedOpen);
    // Without this check the next one would also pass if the callback had never run during the
    // update.
    EXPECT_FALSE(states.isEmpty());
    EXPECT_TRUE(states.filter("1").isEmpty()) << states.join('|').toStdString();
    EXPECT_EQ(texts.texts.filter("Download success").size(), 4) << texts.texts.join('|').toStdString();
    EXPECT_EQ(dialog.Label5->text(), "Aktualizace proběhla úspěšně.");
    EXPECT_TRUE(texts.texts.contains("Nalezen hostitel: 127.0.0.1"));
    EXPECT_TRUE(texts.texts.contains("Připojen k 127.0.0.1"));
    EXPECT_TRUE(texts.texts.contains("ChangeDir success"));
    EXPECT_TRUE(texts.texts.contains("Odpojen od 127.0.0.1"));
    // Both %1 are filled by the one arg(), so a file of 500 bytes must show "500 bytů 500
    // přijato".
    EXPECT_TRUE(texts.texts.contains(QString("%1 bytů %1 přijato").arg(files["Tipy_dne.xml"].size())));

    for (const QString& name : TWWWUpDown::UpdateFiles)
        EXPECT_EQ(inProgram(name), files[name]) << name.toStdString();
    EXPECT_EQ(programFiles(), QStringList({"Doprava.xml", "Tipy_dne.xml", "objizdky1.xml", "objizdky2.xml"}));
    // Only the SENT entries are compared: each file is sent once and in the order of UpdateFiles.
    EXPECT_EQ(server.log().filter("SENT "),
              QStringList({"SENT download/objizdky1.xml", "SENT download/objizdky2.xml",
                           "SENT download/Doprava.xml", "SENT download/Tipy_dne.xml"}));

    // the password is nowhere the user or a log could see it
    const QString password = server.options().password;
    EXPECT_FALSE(texts.texts.join('\n').contains(password));
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(label->text().contains(password));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_FALSE(edit->text().contains(password));
        }
    }
    EXPECT_FALSE(vx::test::readFileBytes("stderr.txt").contains(password.toUtf8()));
    EXPECT_FALSE(vx::test::readFileBytes("error.log").contains(password.toUtf8()));
    // The whole result is told in the label; no message box may come up.
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(DataUpdate, MissingThirdFileKeepsTheRest)
{
    FtpTestServer server;
    // Doprava.xml is third in the order, so two files land before the run stops and Tipy_dne.xml
    // is never asked for.
    ASSERT_TRUE(startServer(server, {"Doprava.xml"}));
    TAktualizaceWeb dialog;
    dialog.show();
    const QStringList texts = run(dialog);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), "Download failure") << texts.join('|').toStdString();
    EXPECT_EQ(dialog.Label5->text(), "Download failure");
    EXPECT_EQ(inProgram("objizdky1.xml"), files["objizdky1.xml"]);
    EXPECT_EQ(inProgram("objizdky2.xml"), files["objizdky2.xml"]);
    EXPECT_EQ(inProgram("Doprava.xml"), "old Doprava.xml");
    EXPECT_EQ(inProgram("Tipy_dne.xml"), "old Tipy_dne.xml");
    EXPECT_EQ(programFiles().size(), 4);
    EXPECT_TRUE(server.log().filter("Tipy_dne").isEmpty());
    // the button reads "Ok" and closes
    EXPECT_EQ(dialog.Button2->text(), "Ok");
    dialog.Button2->click();
    EXPECT_FALSE(dialog.isVisible());
    // Even after a failed download "Ok" ends the dialog as accepted; the failure shows only in the
    // label.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DataUpdate, DamagedDownloadsLeaveTheOldFile)
{
    struct Case {
        QString name;     // the file that comes damaged
        QByteArray bytes; // what the server holds for it ("" : the original, cut)
        QString label;
    };
    // Four kinds of damage: a transfer that is cut, text that is not XML, XML without the needed
    // recordset, and XML with its own entity declaration. The first is reported as a failed
    // download, the others as a damaged file, and all four must leave the old file in place.
    const Case cases[] = {
        {"objizdky2.xml", "", "Download failure"},
        {"Doprava.xml", "toto není XML <",
         "Soubor Doprava.xml ze serveru aktualizací je poškozený, původní soubor zůstal beze změny."},
        {"Tipy_dne.xml", xmlFile("žádný recordset"),
         "Soubor Tipy_dne.xml ze serveru aktualizací je poškozený, původní soubor zůstal beze změny."},
        {"objizdky1.xml", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
         "Soubor objizdky1.xml ze serveru aktualizací je poškozený, původní soubor zůstal beze změny."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Earlier rounds have replaced some files, so every round starts again from the old ones.
        for (const QString& name : TWWWUpDown::UpdateFiles)
            putOld(name);
        FtpTestServer::Options options;
        if (c.bytes.isEmpty())
            options.cut = c.name + ":20";
        FtpTestServer server(options);
        const QByteArray original = files[c.name];
        // The damaged bytes are put in only while the server is being filled. The intact ones are
        // set back because later rounds serve and compare them: the round for Tipy_dne.xml expects
        // a whole Doprava.xml.
        if (!c.bytes.isEmpty())
            files[c.name] = c.bytes;
        ASSERT_TRUE(startServer(server));
        files[c.name] = original;
        TWWWUpDown updater(0);
        QLabel label;
        updater.SetStatusLabel(&label);
        EXPECT_EQ(updater.DownloadUpdates("", ""), 0);
        EXPECT_EQ(label.text(), c.label);
        EXPECT_EQ(inProgram(c.name), "old " + c.name.toUtf8());
        EXPECT_EQ(programFiles().size(), 4) << programFiles().join('|').toStdString();
        // files before the damaged one are replaced, later ones are not asked for
        const int at = TWWWUpDown::UpdateFiles.indexOf(c.name);
        // For objizdky2.xml, at index 1, file 0 must be new and files 2 and 3 old. The damaged
        // file itself was checked above.
        for (int i = 0; i < TWWWUpDown::UpdateFiles.size(); ++i) {
            const QString& name = TWWWUpDown::UpdateFiles[i];
            if (i < at) {
                EXPECT_EQ(inProgram(name), files[name]) << name.toStdString();
            } else if (i > at) {
                EXPECT_EQ(inProgram(name), "old " + name.toUtf8()) << name.toStdString();
            }
        }
    }
}

TEST_F(DataUpdate, ProxySettings)
{
    struct Case {
        const char* what;
        int on;
        bool proxyListens;
        QString port; // "" : the proxy's own
        bool ok;
        bool serverReached;
        bool throughProxy;
    };
    // With the proxy off its stored address must be ignored. With it on, a closed or unreadable
    // port must stop the run without falling back to a direct connection, so the server log has to
    // stay empty.
    const Case cases[] = {
        {"off, with stored values", 0, true, "", true, true, false},
        {"on, closed port", 1, false, "", false, false, false},
        {"on, port abc", 1, true, "abc", false, false, false},
        {"on, CONNECT proxy", 1, true, "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpTestServer server;
        ASSERT_TRUE(startServer(server));
        ConnectProxy proxy;
        ASSERT_TRUE(proxy.start());
        // Read before the proxy may be stopped, so that the closed-port case uses a real port
        // number on which nothing listens any more.
        const int proxyPort = proxy.port();
        if (!c.proxyListens)
            proxy.stop();
        setProxy(c.on, "127.0.0.1", c.port.isEmpty() ? QString::number(proxyPort) : c.port);
        TAktualizaceWeb dialog;
        dialog.show();
        const QStringList texts = run(dialog);
        EXPECT_EQ(dialog.Label5->text() == "Aktualizace proběhla úspěšně.", c.ok)
            << texts.join('|').toStdString();
        EXPECT_EQ(!server.log().isEmpty(), c.serverReached);
        EXPECT_EQ(!proxy.log().isEmpty(), c.throughProxy);
        if (c.port == "abc") {
            EXPECT_EQ(dialog.Label5->text(), "Chybný port proxy serveru: abc");
        }
        if (!c.proxyListens) {
            EXPECT_EQ(dialog.Label5->text(), "Selhání připojení k 127.0.0.1");
        }
    }
}

TEST_F(DataUpdate, EndpointFaults)
{
    FtpTestServer::Options login;
    // One updater goes through all three faults, which also shows that each DownloadUpdates call
    // reads the settings afresh.
    TWWWUpDown updater(3);
    QLabel label;
    updater.SetStatusLabel(&label);
    // no server set
    EXPECT_EQ(updater.DownloadUpdates("", ""), 0);
    EXPECT_EQ(label.text(), "Server aktualizací není nastaven.");
    // The top-level name "invalid" is reserved and never resolves, so the lookup fails on any
    // machine.
    setEndpoint("neexistuje.invalid", 21, login);
    EXPECT_EQ(updater.DownloadUpdates("", ""), 0);
    EXPECT_EQ(label.text(), "Chybný hostitel: neexistuje.invalid");
    // a refused login: the connection was made, the error tells why; never the password
    FtpTestServer server;
    ASSERT_TRUE(server.start());
    // The server keeps the default login while the settings get a different password, so the
    // connection succeeds and only the login is refused.
    FtpTestServer::Options wrong = login;
    wrong.password = "zzqqy";
    setEndpoint("127.0.0.1", server.port(), wrong);
    EXPECT_EQ(updater.DownloadUpdates("", ""), 0);
    EXPECT_TRUE(label.text().startsWith("Error 67: ")) << label.text().toStdString();
    EXPECT_FALSE(label.text().contains("zzqqy"));
    EXPECT_TRUE(answers.calls().empty());
    for (const QString& name : TWWWUpDown::UpdateFiles)
        EXPECT_EQ(inProgram(name), "old " + name.toUtf8());
}

TEST_F(DataUpdate, NoLabelNoTexts)
{
    TWWWUpDown updater(0);
    // No label is set and no server is stored, so the failure has nowhere to be shown; the call
    // must still return 0.
    EXPECT_EQ(updater.DownloadUpdates("", ""), 0);
    EXPECT_EQ(updater.ObjectName, "TWWWUpDown");
    EXPECT_EQ(updater.ReportMode, 0);
}

TEST(DataUpdateWords, CommandKinds)
{
    const QStringList words = {"ChangeDir",    "MakeDir",       "Delete",          "RemoveDir", "List",
                               "Rename",       "UploadRestore", "DownloadRestore", "Download",  "Upload",
                               "UploadAppend", "ReInit",        "Allocate",        "NList",     "DoCommand"};
    // A kind is the position in this list, 0 to 14; the values just outside, -1 and 15, must give
    // an empty word.
    for (int kind = 0; kind < words.size(); ++kind)
        EXPECT_EQ(TWWWUpDown::CommandWord(kind), words[kind]);
    EXPECT_EQ(TWWWUpDown::CommandWord(-1), "");
    EXPECT_EQ(TWWWUpDown::CommandWord(15), "");
}

TEST(DataUpdateDialog, EscAndStornoCloseBeforeARun)
{
    vx::test::ScopedSettingsFolder settings;
    for (int way = 0; way < 2; ++way) {
        TAktualizaceWeb dialog;
        EXPECT_EQ(dialog.windowTitle(), "Aktualizace");
        EXPECT_EQ(dialog.Button2->text(), "Spusť");
        EXPECT_TRUE(dialog.Button2->isDefault());
        EXPECT_EQ(dialog.Panel2->palette().color(QPalette::Window), QColor(19, 41, 85));
        EXPECT_TRUE(dialog.Label3->text().contains("(není nastaven)"));
        // Queued for each dialog before exec(), which returns only after Esc in the first round or
        // Button1 in the second has closed it.
        QTimer::singleShot(0, [&] {
            if (way == 0) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &esc);
            } else {
                dialog.Button1->click();
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    // the shell's factory makes it
    EXPECT_NE(TDialogFactory().CreateAktualizaceWeb(), nullptr);
}

} // namespace

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMailDialog.h"
#include "vexmain/shell/TMailRecipientsDlg.h"
#include "vexmain/shell/TSMSDlg.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/mapimail.h"
#include "vexmain/shell/shellservices.h"

#include "common/FakeModem.h"
#include "common/FakeXdgEmail.h"
#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::win;
using vx::test::FakeModem;
using vx::test::FakeXdgEmail;

namespace {

// Runs the action on the first modal window of the kind once it is up.
template <class T> void whenModal(std::function<void(T*)> action)
{
    // Lives on the heap because whenModal returns before the window exists; the timer then fires
    // inside the event loop of the modal window. Arm it only when such a window will follow, as it
    // keeps polling until one is visible.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopped before the action runs: an action that spins an event loop itself, for
            // example by a message box or a screenshot, would otherwise be started again 10 ms
            // later. deleteLater is needed because this code runs in the timer's own signal.
            poll->stop();
            poll->deleteLater();
            action(w);
        }
    });
    poll->start(10);
}

// The whole argument list, in order, that both the ShowMailDialog(2) route and a TMailDialog in
// mode 2 have to produce.
QStringList supportMail()
{
    return {"--utf8",
            "--subject",
            QStringLiteral("Hlaseni o chybe v softwarovém produktu Vexlor 3.0"),
            "--body",
            QStringLiteral("Zde prosím popište co nejpodrobněji Váš problém s Vexlorem a na jaké HW a SW "
                           "konfiguraci ho provozujete:"),
            "mailto:" + SupportMailAddress()};
}

// While it lives, a mail dialog closes 10 ms after its action instead of 500 ms (the delay
// itself is tested on its own: DialogClosesHalfASecondAfterTheAction).
class QuickMailDialogs : public QObject {
public:
    // A filter on the application sees the events of all widgets, so it also reaches dialogs that
    // the tested code creates internally and the test has no pointer to.
    QuickMailDialogs() { qApp->installEventFilter(this); }
    ~QuickMailDialogs() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<TMailDialog*>(watched))
                dialog->Timer1->setInterval(10);
        // False lets the Show event go on to the dialog, which is still shown normally.
        return false;
    }
};

// Members are built in this order and destroyed in reverse, so the settings folder and the
// scripted message box answers are in place before io is constructed and outlast it.
class MailTest : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    TInOutManager io;
    QTemporaryDir dir;
};

TEST_F(MailTest, SupportAndPrefilledMailsGiveTheirArguments)
{
    ASSERT_FALSE(SupportMailAddress().isEmpty());
    QuickMailDialogs quick;
    FakeXdgEmail fake;
    io.ShowMailDialog(2);
    EXPECT_EQ(fake.arguments(), supportMail());

    const QString attachment = dir.filePath(QStringLiteral("Trasa č. 1.xlsx"));
    // Creates an empty file, closed again as the temporary QFile dies. The blank and the accented
    // letter in its name check that the path arrives as one unchanged argument.
    QFile(attachment).open(QIODevice::WriteOnly);
    io.ShowPrefilledMailDialog("a@x.cz,b@x.cz", "", QStringLiteral("Itinerář"), "Trasy\nv příloze",
                               attachment, 1);
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", QStringLiteral("Itinerář"), "--body",
                                             QStringLiteral("Trasy\nv příloze"), "--attach", attachment,
                                             "mailto:a@x.cz,b@x.cz"}));
    // The address wins over the name; no attachment, no "--attach"; flag 0 changes nothing.
    io.ShowPrefilledMailDialog("Jan Novák", "jan@x.cz", "S", "B", "", 0);
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", "S", "--body", "B", "mailto:jan@x.cz"}));

    // An empty body (the log book's export) reaches the client without "--body".
    io.ShowPrefilledMailDialog("a@x.cz", "", QStringLiteral("Kniha jizd"), "", attachment, 1);
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", QStringLiteral("Kniha jizd"), "--attach",
                                             attachment, "mailto:a@x.cz"}));

    // Were a subject or body ever put through a command shell, the substitution would run touch
    // and create the file x in dir. Both must arrive literally, and the leading dash of the
    // address stays behind "mailto:", where it cannot be read as an option.
    const QString sneaky = "$(touch " + dir.filePath("x") + ")";
    io.ShowPrefilledMailDialog("-x@y", "", sneaky, sneaky, "", 1);
    EXPECT_EQ(fake.arguments(),
              (QStringList{"--utf8", "--subject", sneaky, "--body", sneaky, "mailto:-x@y"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(MailTest, FailuresAreToldAndTheDialogClosesItself)
{
    QuickMailDialogs quick;
    {
        FakeXdgEmail fake;
        // The attachment is a folder, not a file, so the mail is refused before the client is
        // started.
        io.ShowPrefilledMailDialog("a@x.cz", "", "S", "B", dir.path(), 1);
        EXPECT_FALSE(fake.ran());
    }
    {
        auto none = FakeXdgEmail::missing();
        io.ShowMailDialog(2);
    }
    // Has to be an ASSERT, since the checks below index both entries: the refused attachment comes
    // first, the missing client second.
    ASSERT_EQ(answers.calls().size(), 2u);
    for (const MessageBoxCall& call : answers.calls()) {
        EXPECT_EQ(call.caption, CaptionError);
        EXPECT_EQ(call.flags, MB_OK | MB_ICONERROR);
    }
    EXPECT_TRUE(answers.calls()[0].text.contains(dir.path()));
    EXPECT_TRUE(answers.calls()[1].text.contains("xdg-email"));
}

TEST_F(MailTest, DialogClosesHalfASecondAfterTheAction)
{
    // QuickMailDialogs is left out here on purpose, as it would cut the 500 ms under test to 10
    // ms.
    FakeXdgEmail fake;
    TMailDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "MailDialog");
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Otevírám poštovního klienta"));
    EXPECT_EQ(dialog.Timer1->interval(), 500);
    dialog.SetMode(2);
    bool actionDone = false;
    QElapsedTimer sinceAction;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Both conditions are needed: the client has run, and the closing timer has been started
        // after it. Polling every 5 ms notices this moment slightly late.
        if (!actionDone && fake.ran() && dialog.Timer1->isActive()) {
            actionDone = true;
            // Started before the screenshot, so the time taken by saving it counts towards the
            // measured delay.
            sinceAction.start();
            vx::test::saveScreenshot(&dialog, "TMailDialog");
        }
    });
    watch.start(5);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_TRUE(actionDone);
    // The lower bound is under 500 because the measurement starts late: noticed 5 ms after the
    // timer's start, a correct dialog gives about 495. The wide upper bound only catches a dialog
    // that hangs, not a slow machine.
    EXPECT_GE(sinceAction.elapsed(), 450);
    EXPECT_LT(sinceAction.elapsed(), 5000);
    EXPECT_EQ(fake.arguments(), supportMail());
}

// Adds an open firm database to MailTest, reached through the global MainManager in the same way
// as the tested code reaches it.
class PickerTest : public MailTest {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::ado::Connection::createSqliteDatabase(path);
        {
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            c.open();
            // The rows cover the cases the picker must handle: names out of alphabetical order, an
            // address padded with blanks, a NULL address and an empty one. The enclosing block
            // destroys this connection before the manager opens the same file.
            c.execute("CREATE TABLE adf (klic integer, firma text(50), email text(50))");
            c.execute("INSERT INTO adf VALUES (1, 'Cukrárna', ' c@x.cz ')");
            c.execute("INSERT INTO adf VALUES (2, 'Bez adresy', NULL)");
            c.execute("INSERT INTO adf VALUES (3, 'Alfa', 'a@x.cz')");
            c.execute("INSERT INTO adf VALUES (4, 'Prázdná', '')");
            c.execute("INSERT INTO adf VALUES (5, 'Beta', 'b@x.cz')");
            c.execute("INSERT INTO adf VALUES (6, 'Zelenina', 'z@x.cz')");
        }
        MainManager = &manager;
        // The order matters: the connection must exist before it gets properties, and the
        // connection string must be set before "Connected" opens it. A failed ASSERT in SetUp
        // keeps the test body from running.
        manager.DataVexlor->CreateConnection(QStringLiteral("Con"));
        manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                  TInOutManager::BuildConnectionString(path));
        ASSERT_EQ(manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"),
                                                            QStringLiteral("Connected"), "1"),
                  1);
    }
    // Runs before the fixture's members are destroyed, so the global never points to a dead
    // manager.
    void TearDown() override { MainManager = nullptr; }

    QuickMailDialogs quick;

    // Picks through the controller: ticks the rows (by index) and presses the button.
    QString pick(QList<int> rows, const char* button, QStringList* shown = nullptr)
    {
        // Captured by copy, because the action runs later, inside PickMailRecipients; only the
        // list behind shown is shared, and it must outlive that call.
        whenModal<TMailRecipientsDlg>([=](TMailRecipientsDlg* picker) {
            if (shown)
                for (int i = 0; i < picker->ListBox1->count(); ++i)
                    *shown << picker->ListBox1->item(i)->text();
            // Rows count positions in the displayed list, not keys in the table: row 0 is Alfa,
            // whose klic is 3.
            for (int row : rows)
                picker->ListBox1->item(row)->setCheckState(Qt::Checked);
            if (shown)
                vx::test::saveScreenshot(picker, "TMailRecipientsDlg");
            // The button is looked up by object name, so the name must exist in the dialog. The
            // click ends the modal loop and lets PickMailRecipients return.
            picker->findChild<QPushButton*>(button)->click();
        });
        return io.PickMailRecipients();
    }

    TMainManager manager;
};

TEST_F(PickerTest, TickedAddressesJoinedByCommas)
{
    QStringList shown;
    EXPECT_EQ(pick({0, 1, 2}, "Button1", &shown), "a@x.cz,b@x.cz,c@x.cz");
    EXPECT_EQ(shown, (QStringList{"Alfa <a@x.cz>", "Beta <b@x.cz>", QStringLiteral("Cukrárna <c@x.cz>"),
                                  "Zelenina <z@x.cz>"}));
    EXPECT_EQ(pick({}, "Button1"), "");
    EXPECT_EQ(pick({0, 3}, "Button2"), "");
    EXPECT_EQ(pick({3}, "Button1"), "z@x.cz");
    EXPECT_TRUE(answers.calls().empty());
    // No firm open: an empty list.
    manager.DataVexlor->DeleteConnection(QStringLiteral("Con"));
    EXPECT_TRUE(ReadMailRecipients().isEmpty());
}

// Runs in a temporary working folder with the URL opener replaced by a recorder, so no real viewer
// starts.
class LetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before the change, as the new handler captures this fixture and must be gone from
        // the global before the fixture dies.
        saved = vx::shell::CurrentShellHandlers();
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
    }
    void TearDown() override
    {
        // Leaves the temporary folder before the QTemporaryDir member removes it.
        QDir::setCurrent(previous);
        vx::shell::CurrentShellHandlers() = saved;
    }

    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    TInOutManager io;
    QTemporaryDir work;
    QString previous;
    vx::shell::ShellHandlers saved;
    QList<QUrl> opened;
};

TEST_F(LetterTest, WrittenInTheWorkingFolderAndOpened)
{
    const QByteArray expected = vx::test::readFileBytes(vx::test::testDataPath("techhelp/TechHelp.txt"));
    ASSERT_FALSE(expected.isEmpty());
    QFile old(work.filePath("TechHelp.txt"));
    old.open(QIODevice::WriteOnly);
    // A leftover file of 4000 bytes must be replaced as a whole; appending to it or leaving its
    // tail would break the byte comparison. The second round repeats this over the letter just
    // written.
    old.write(QByteArray(4000, 'x'));
    old.close();
    for (int round = 0; round < 2; ++round) {
        io.WriteBugReportLetter();
        EXPECT_EQ(vx::test::readFileBytes(work.filePath("TechHelp.txt")), expected) << round;
    }
    EXPECT_FALSE(QFile::exists(QDir(program.path()).filePath("TechHelp.txt")));
    const QUrl file = QUrl::fromLocalFile(QFileInfo(work.filePath("TechHelp.txt")).absoluteFilePath());
    // One opening per round, with the absolute path in the working folder.
    EXPECT_EQ(opened, (QList<QUrl>{file, file}));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(LetterTest, FileThatCannotBeMadeIsToldAndNothingOpens)
{
    // A folder that already bears the file's name makes creating the file fail.
    ASSERT_TRUE(QDir(work.path()).mkdir("TechHelp.txt"));
    io.WriteBugReportLetter();
    QTemporaryDir gone;
    // Entered first and removed afterwards, so the process stands in a folder that no longer
    // exists and nothing can be created there. TearDown returns to the saved path.
    ASSERT_TRUE(QDir::setCurrent(gone.path()));
    ASSERT_TRUE(gone.remove());
    io.WriteBugReportLetter();
    ASSERT_EQ(answers.calls().size(), 2u);
    for (const MessageBoxCall& call : answers.calls()) {
        EXPECT_EQ(call.text, QStringLiteral("Chyba při vytváření souboru!"));
        EXPECT_EQ(call.caption, CaptionError);
        EXPECT_EQ(call.flags, MB_YESONLY | MB_ICONERROR);
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Sends through a FakeModem whose device is stored in the settings as COM8. The dialog is built
// before SetUp writes the settings, so these tests rely on the settings being read when a message
// is sent.
class SmsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(modem.ok());
        set("COM8", modem.device());
        set("MobilPortCom", "7");
        dialog.SMSSender1.CommandTimeout = 2000;
        dialog.SMSSender1.SendTimeout = 2000;
        // The original lookup is copied before it is replaced; the wrapper records the port number
        // and then calls the copy. Calling the member instead would recurse without end.
        const auto device = dialog.SMSSender1.PortDevice;
        dialog.SMSSender1.PortDevice = [this, device](int port) {
            ports << port;
            return device(port);
        };
    }
    void set(const QString& name, const QString& value)
    {
        TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteString(name, value);
    }
    // Presses the button (or Esc) once the dialog is up.
    void whenUp(std::function<void()> action)
    {
        // The pointer from whenModal is ignored, because the actions reach the same dialog through
        // the fixture.
        whenModal<TSMSDlg>([action](TSMSDlg*) { action(); });
    }
    QList<QByteArray> numbers() const
    {
        QList<QByteArray> sent;
        for (const QByteArray& command : modem.commands())
            if (command.startsWith("AT+CMGS="))
                sent << command.mid(9, command.size() - 10);
        return sent;
    }

    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    FakeModem modem;
    TSMSDlg dialog;
    QList<int> ports;
};

TEST_F(SmsTest, SentAtOnceThroughTheStoredPort)
{
    const QString eighty = QString(40, u'a') + QString(40, u'b');
    struct Case {
        QString number, text;
        QByteArray sentNumber, sentText;
    };
    // Eighty characters pass whole and the 81st, "c", is cut off. An empty number is still sent,
    // as the bare prefix +42, which is the country code used while MobilKodZeme is not set.
    const Case cases[] = {
        {"604123456", eighty, "+42604123456", eighty.toLatin1()},
        {"604123456", eighty + "c", "+42604123456", eighty.toLatin1()},
        {"", "", "+42", ""},
    };
    for (const Case& c : cases) {
        // With false the message goes out at once, without a shown window, so no action has to be
        // armed.
        EXPECT_TRUE(dialog.Execute(c.number, c.text, false));
        EXPECT_EQ(dialog.Label2->text(), "+42");
    }
    EXPECT_EQ(numbers(), (QList<QByteArray>{"+42604123456", "+42604123456", "+42"}));
    EXPECT_EQ(modem.texts(), (QList<QByteArray>{cases[0].sentText, cases[1].sentText, ""}));
    // The setting holds an index counted from zero: 7 means COM8. The port is looked up afresh for
    // each message.
    EXPECT_EQ(ports, (QList<int>{8, 8, 8}));
    EXPECT_FALSE(dialog.SMSSender1.IsOpen());
    ASSERT_EQ(answers.calls().size(), 3u);
    for (const MessageBoxCall& call : answers.calls()) {
        EXPECT_EQ(call.text, QStringLiteral("Zpráva byla odeslána."));
        EXPECT_EQ(call.caption, CaptionInformation);
        EXPECT_EQ(call.flags, MB_OK | MB_ICONINFORMATION);
    }
}

TEST_F(SmsTest, ShownDialogSendsWithItsCountryCode)
{
    set("MobilKodZeme", "+420");
    whenUp([this] {
        vx::test::saveScreenshot(&dialog, "TSMSDlg");
        // Overwrites the "604" and "x" given to Execute, so the check of the sent number shows
        // that the edited fields are used.
        dialog.Edit1->setText("777000111");
        dialog.Memo1->setPlainText(QStringLiteral("Dobrý den"));
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.Execute("604", "x", true));
    EXPECT_EQ(dialog.windowTitle(), "Poslat SMS");
    EXPECT_EQ(dialog.Button1->text(), "Po&slat");
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_EQ(dialog.Label2->text(), "+420");
    EXPECT_TRUE(dialog.Label2->alignment() & Qt::AlignRight);
    EXPECT_FALSE(dialog.isVisible());
    // With "ý" in the text the number goes out as four hex digits per character, unlike the plain
    // numbers of the previous test: 002B is "+", 0034 is "4". The 13 characters of +420777000111
    // make 52 digits.
    EXPECT_EQ(numbers(), (QList<QByteArray>{"002B003400320030003700370037003000300030003100310031"}));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, CaptionInformation);
}

TEST_F(SmsTest, StornoAndEscSendNothing)
{
    whenUp([this] { dialog.Button2->click(); });
    EXPECT_FALSE(dialog.Execute("604", "text", true));
    // Esc is sent to each input field in turn, as the key must close the dialog from either of
    // them and not be swallowed by the field.
    whenUp([this] { QTest::keyClick(dialog.Memo1, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute("604", "text", true));
    whenUp([this] { QTest::keyClick(dialog.Edit1, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute("604", "text", true));
    // Stronger than an empty list of messages: not even the port was looked up.
    EXPECT_TRUE(ports.isEmpty());
    EXPECT_TRUE(modem.received().isEmpty());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(SmsTest, FailedSendIsToldAndTheDialogStaysOpen)
{
    // The modem rejects the command that sets the message format, so the sending ends before any
    // text is handed over.
    modem.answer("AT+CMGF", "\r\nERROR\r\n");
    bool stillOpen = false;
    whenUp([this, &stillOpen] {
        dialog.Button1->click();
        // Read right after the click, which returns once the error box has been answered. The
        // click on Button2 is then needed to end the modal loop, or Execute would never return.
        stillOpen =
            dialog.isVisible() && dialog.Edit1->text() == "604" && dialog.Memo1->toPlainText() == "text";
        dialog.Button2->click();
    });
    EXPECT_FALSE(dialog.Execute("604", "text", true));
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(dialog.SMSSender1.IsOpen());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, CaptionError);
    EXPECT_EQ(answers.calls()[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(answers.calls()[0].text.contains("AT+CMGF=1 (ERROR)"))
        << answers.calls()[0].text.toStdString();
    EXPECT_TRUE(modem.texts().isEmpty());
}

TEST_F(SmsTest, SilentModemAndMissingPortFail)
{
    modem.silent(true);
    // Shortened from 2000 so that waiting for the silent modem does not slow the test.
    dialog.SMSSender1.CommandTimeout = 300;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(dialog.Execute("604", "text", false));
    // The deadline counts whole milliseconds: up to one less than the clock started before.
    EXPECT_GE(clock.elapsed(), 299);
    // No port chosen in the settings: port 0, never opened.
    set("MobilPortCom", "-1");
    EXPECT_FALSE(dialog.Execute("604", "text", false));
    // Only the first call looked up a device. The second computes port -1 + 1 = 0 and fails before
    // the lookup, naming COM0 in its message.
    EXPECT_EQ(ports, QList<int>{8});
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(answers.calls()[0].text.contains("neodpověděl")) << answers.calls()[0].text.toStdString();
    EXPECT_TRUE(answers.calls()[1].text.contains("COM0")) << answers.calls()[1].text.toStdString();
    for (const MessageBoxCall& call : answers.calls())
        EXPECT_EQ(call.caption, CaptionError);
    EXPECT_FALSE(dialog.SMSSender1.IsOpen());
}

TEST_F(SmsTest, PortDevicesAndPortIndex)
{
    EXPECT_EQ(SmsPortDevice(8), modem.device());
    // Without a stored device, port n falls back to /dev/ttyS followed by n - 1; a setting of
    // blanks alone counts as not stored.
    EXPECT_EQ(SmsPortDevice(1), "/dev/ttyS0");
    set("COM1", "  ");
    EXPECT_EQ(SmsPortDevice(1), "/dev/ttyS0");
    // A text that is no integer: COM1 (no device there, so an error box).
    set("COM1", "/nonexistent/ttyS0");
    set("MobilPortCom", "COM8");
    // The result does not matter here, only the port that was asked for. COM1 was pointed at a
    // path that does not exist so that no real serial port of the machine is opened.
    dialog.Execute("1", "x", false);
    EXPECT_EQ(ports, QList<int>{1});
}

} // namespace

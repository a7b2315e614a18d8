// The whole start sequence with the real main window: failed checks, a cancelled login, and a
// login whose rights close agendas and the users dialog.
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/TUserRights.h"
#include "vexmain/shell/UserPasswords.h"
#include "vexmain/shell/UsersFile.h"
#include "vexmain/shell/programentry.h"

#include "common/TestSupport.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vx::win;

namespace {

// Takes the place of the main form's dialogs. The exit question is counted and answered with yes
// at once, so closing the window does not wait for a person.
class RecordingDialogs : public TMainFormDialogs {
public:
    bool ShowExitDialog() override
    {
        ++ExitQuestions;
        return true;
    }
    // Passed on to the controller, so a menu command meets the same rights check as a direct call.
    // Controller must be set first, which the form factory in run() does.
    void ShowUsersDialog() override { Controller->ShowUsersDialog(); }
    TInOutManager* Controller = nullptr;
    int ExitQuestions = 0;
};

// Hands out an empty parentless widget for each agenda and notes its caption, so a test can tell
// which agendas got as far as having a window made.
class RecordingAgendas : public TAgendaWindowFactory {
public:
    QWidget* CreateAgendaWindow(TAgenda, const QString& caption) override
    {
        Made << caption;
        return new QWidget;
    }
    QStringList Made;
};

// Runs the whole program inside one test. A test first prepares the users file and, where a login
// may come, arms answerLogin; then run() blocks until the program ends, and the counters and flags
// are checked afterwards.
class StartSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be stored before run(), so that the program looks for its users file in the
        // temporary folder where writeUser puts it.
        TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
            .WriteString(QStringLiteral("DataDir"), data.path() + "/");
        // SetPasswordCost returns the cost in force before, which TearDown puts back. The minimum
        // keeps hashing quick.
        savedCost = SetPasswordCost(MinimumPasswordCost());
    }
    void TearDown() override { SetPasswordCost(savedCost); }

    // One user "Petr" with password "tajne" and the given rights off.
    void writeUser(std::initializer_list<TRight> withheld)
    {
        // Values go in the column order of UsersFileFields(): four leading ones, then one for each
        // right.
        std::vector<QVariant> row{1, QStringLiteral("Petr"), HashPassword(QStringLiteral("tajne")),
                                  QString()};
        // Right number i is compared with the enum's integer value, so the rights columns follow
        // the order of TRight. 1 grants and 0 withholds; an empty list grants them all.
        for (int i = 0; i < RightCount; ++i) {
            bool off = false;
            for (TRight r : withheld)
                off = off || int(r) == i;
            row.push_back(off ? 0 : 1);
        }
        vx::ado::Recordset rs;
        rs.openWith(UsersFileFields(), {row});
        rs.saveToFile(UsersFilePath(data.path() + "/"));
    }

    // Runs the program with the real main window; atLoop runs once the message loop runs.
    int run(bool checks, std::function<void(TMainForm&)> atLoop = {})
    {
        TProgramEntry entry;
        entry.MapControlCheck = [checks] { return checks; };
        entry.DataAccessCheck = [checks] { return checks; };
        // The form exists only once the program asks for it, so the recorders are hooked in here,
        // before the host is handed back and used.
        entry.MainFormFactory = [this](TInOutManager& c) -> TMainWindowHost* {
            TMainWindowHost* host = MakeMainForm(c);
            form = static_cast<TMainForm*>(host);
            dialogs.Controller = &c;
            form->Dialogs = &dialogs;
            form->AgendaFactory = &agendas;
            return host;
        };
        entry.Configure = [this, atLoop](TInOutManager& c) {
            // Only counts the call and leaves the reference arguments untouched, so no firm gets
            // chosen.
            c.ChooseFirm = [this](const QString&, QString&, QString&) { ++firmLists; };
            c.MessageLoop = [this, atLoop] {
                // The timer is set before exec() and fires inside the loop. By then the window may
                // be gone; form is a QPointer and reads as null in that case, so the callback is
                // skipped.
                if (atLoop)
                    QTimer::singleShot(100, [this, atLoop] {
                        if (form)
                            atLoop(*form);
                    });
                return QApplication::exec();
            };
        };
        // a stuck program is ended after a while, and the test fails
        QTimer guard;
        // Started before RunProgram, so it also ticks while a modal dialog runs its own loop. Exit
        // code 9 differs from the 0 the tests expect.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            timedOut = true;
            QCoreApplication::exit(9);
        });
        guard.start(30000);
        return RunProgram(entry);
    }

    // Answers the login dialog once it shows: a password, or cancel when empty.
    void answerLogin(const QString& password)
    {
        // The login dialog blocks run(), so it has to be answered from a timer that looks for it
        // every 20 ms.
        QObject::connect(&loginWatch, &QTimer::timeout, [this, password] {
            auto* dlg = qobject_cast<THesloDlg*>(QApplication::activeModalWidget());
            // The active modal widget may be missing or of another type, and the cast gives null
            // for both. loginShown makes sure the dialog is answered once, although the timer
            // keeps ticking.
            if (!dlg || loginShown)
                return;
            loginShown = true;
            if (password.isEmpty()) {
                dlg->reject();
                return;
            }
            // writeUser stores a single user, so the first row is the right one.
            dlg->ListView1->setCurrentItem(dlg->ListView1->topLevelItem(0));
            dlg->Edit1->setText(password);
            dlg->Button1->click();
        });
        loginWatch.start(20);
    }

    QTemporaryDir data;
    vx::test::ScopedProgramFolder program;
    QTimer loginWatch;
    PasswordCost savedCost{};
    // Turns null when the window is destroyed, which lets a test check that the program cleaned it
    // up.
    QPointer<TMainForm> form;
    RecordingDialogs dialogs;
    RecordingAgendas agendas;
    int firmLists = 0;
    bool loginShown = false;
    bool timedOut = false;
};

TEST_F(StartSequence, FailedChecksEndAtTheFirstTickWithoutTheExitQuestion)
{
    // With a valid user on file a login would be due, so its absence below is the effect of the
    // failed checks.
    writeUser({});
    ScriptedAnswerer answers;
    EXPECT_EQ(run(false), 0);
    EXPECT_FALSE(timedOut);
    // Both checks fail and both are reported; the first failure does not hide the second. ASSERT,
    // because the list is indexed next.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith("Není nainstalována komponenta Kartovia!"));
    EXPECT_TRUE(answers.calls()[1].text.startsWith("Není nainstalována podpora ADO!"));
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(firmLists, 0);
    EXPECT_EQ(dialogs.ExitQuestions, 0);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(MainManager, nullptr);
}

TEST_F(StartSequence, AnUnreadableUsersFileIsReportedAndEndsWithNoFirm)
{
    // Not a recordset, or not a file at all: never a start without login and with every right.
    const QString file = UsersFilePath(data.path() + "/");
    // The garbage file comes first. On the second round it is removed, so that a folder can be
    // made under the same name.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "garbage");
        QFile::remove(file);
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(file));
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<xml>not a recordset");
        }
        // Armed as a safeguard: if a login did appear, it would be cancelled and noted in
        // loginShown instead of blocking the test.
        answerLogin({});
        ScriptedAnswerer answers;
        EXPECT_EQ(run(true), 0);
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(loginShown);
        EXPECT_EQ(firmLists, 0);
        EXPECT_EQ(dialogs.ExitQuestions, 0);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.startsWith(QString::fromUtf8("Soubor uživatelů ")))
            << answers.calls()[0].text.toStdString();
        EXPECT_EQ(answers.calls()[0].caption, "Chyba");
    }
}

TEST_F(StartSequence, WithoutAUsersFileTheFirmListComesWithoutLogin)
{
    ScriptedAnswerer answers;
    // No users file is written here. Closing the window from inside the loop is what ends the
    // program.
    EXPECT_EQ(run(true, [](TMainForm& f) { f.Window()->close(); }), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(firmLists, 1);
}

TEST_F(StartSequence, CancelledLoginEndsWithNoFirmAndNoExitQuestion)
{
    writeUser({});
    answerLogin({});
    ScriptedAnswerer answers;
    EXPECT_EQ(run(true), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(firmLists, 0);
    EXPECT_EQ(dialogs.ExitQuestions, 0);
    // Cancelling is a normal way out and brings no message.
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(StartSequence, WithheldRightsCloseTheirCommandsEverywhere)
{
    writeUser({TRight::adf, TRight::gr});
    answerLogin(QStringLiteral("tajne"));
    ScriptedAnswerer answers;
    // They start as true, so the checks below fail if the callback did not run at all.
    bool usersVisible = true, addressVisible = true, addressButtonVisible = true;
    int modalsSeen = 0;
    const int result = run(true, [&](TMainForm& f) {
        // Refreshes the window before visibility is read.
        f.UpdateWindowList(true);
        usersVisible = f.Item("Uivatel1")->isVisible();
        addressVisible = f.Item("Adres1")->isVisible();
        addressButtonVisible = f.Item("ToolButton4")->isVisible();
        // every way in is refused, also the hidden commands themselves
        QTimer watch;
        // A dialog that opened in spite of the missing right would block the trigger that opened
        // it. The timer closes it and counts it, so the test fails instead of hanging.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ++modalsSeen;
                m->close();
            }
        });
        watch.start(10);
        f.Item("Uivatel1")->trigger();
        f.Item("Adres1")->trigger();
        f.Item("ToolButton4")->trigger();
        // Calls the controller directly, past the hidden items, to show that the refusal does not
        // depend on the menu.
        f.GetInOutManager().OpenAddressBookWindow(QStringLiteral("Adresář"));
        f.GetInOutManager().ShowUsersDialog();
        // an agenda the user may open still opens
        f.GetInOutManager().OpenGoodsWindow(QStringLiteral("Zboží"));
        watch.stop();
        f.close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(firmLists, 1);
    EXPECT_FALSE(usersVisible);
    EXPECT_FALSE(addressVisible);
    EXPECT_FALSE(addressButtonVisible);
    EXPECT_EQ(modalsSeen, 0);
    // Only the permitted agenda had a window made; the refused address book left no entry.
    EXPECT_EQ(agendas.Made, QStringList{"Zboží"});
    EXPECT_EQ(dialogs.ExitQuestions, 1);
}

} // namespace

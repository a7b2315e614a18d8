/*
 * Drives the main form's support and web menu items and records what they would open. Dialogs
 * replaces the mail and SMS dialogs with ones that write to a shared log, and OpenedTargets
 * redirects the opening of URLs into a list. Each test puts these in place, builds a form inside
 * its own block, stops the form's timers and triggers items by name. The log and the list are
 * compared after the form is gone.
 */
#include "vexmain/mainform/TMainForm.h"

#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/shellservices.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QMenu>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records the dialogs the controller makes and runs.
class Dialogs : public TDialogFactory {
public:
    QStringList log;

    // Holds a reference to the factory's log, so entries outlive the dialog, which its caller owns
    // and may destroy right after use.
    struct Mail : IMailDialog {
        explicit Mail(QStringList& log) : Log(log) {}
        void SetMode(int mode) override { Log << QStringLiteral("mail mode %1").arg(mode); }
        void SetRequest(const QString&, const QString&, const QString&, const QString&, const QString&,
                        unsigned char) override
        {
            // Logged so that an unexpected call shows up: the expected log has no such entry.
            Log << "mail request";
        }
        int Exec() override
        {
            Log << "mail exec";
            return 1;
        }
        QString GetRecipients() override { return {}; }
        QStringList& Log;
    };
    struct Sms : ISMSDlg {
        explicit Sms(QStringList& log) : Log(log) {}
        bool Execute(const QString& number, const QString& text, bool show) override
        {
            // The flag is written as a number, so true appears as 1.
            Log << QStringLiteral("sms '%1' '%2' %3").arg(number, text).arg(show);
            return false;
        }
        QStringList& Log;
    };
    std::unique_ptr<IMailDialog> CreateMailDialog() override { return std::make_unique<Mail>(log); }
    std::unique_ptr<ISMSDlg> CreateSMSDlg() override { return std::make_unique<Sms>(log); }
};

// What the desktop was asked to open while the object lives.
struct OpenedTargets {
    OpenedTargets()
    {
        // Returning true reports the target as opened, so nothing reaches the real desktop.
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    ~OpenedTargets() { vx::shell::CurrentShellHandlers() = saved; }
    // Initialised before the constructor body runs, so it holds the handlers as they were before
    // OpenUrl is replaced. The destructor puts them back.
    const vx::shell::ShellHandlers saved = vx::shell::CurrentShellHandlers();
    QList<QUrl> opened;
};

TEST(SupportCommands, OpenTheirDialogsAndTheLetter)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    OpenedTargets targets;
    QList<QUrl>& opened = targets.opened;
    TInOutManager io;
    Dialogs dialogs;
    io.Dialogs = &dialogs;
    {
        TMainForm form(io);
        // Stopped so that the form's periodic work cannot interfere with the recorded calls.
        form.Timer1->stop();
        form.Timer2->stop();
        for (const char* name : {"emailem2", "OdeslatSMS1", "Potou2"}) {
            QAction* item = form.Item(QString::fromLatin1(name));
            ASSERT_NE(item, nullptr) << name;
            // QAction::trigger does nothing on a disabled action, so the item is enabled first
            // whatever state the form gave it.
            item->setEnabled(true);
            item->trigger();
        }
    }
    // The mail dialog gets its mode before it runs. The SMS dialog starts with empty number and
    // text.
    EXPECT_EQ(dialogs.log, (QStringList{"mail mode 2", "mail exec", "sms '' '' 1"}));
    // The third item opens a file, looked up in the current directory, instead of a dialog.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("TechHelp.txt"))});
    EXPECT_TRUE(answers.calls().empty());
}

// The help menu's web items: disabled with a tooltip saying where to set the address while the
// settings give none; once one is set, its item opens it.
TEST(SupportCommands, WebItemsFollowTheProgramSettings)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    OpenedTargets targets;
    QList<QUrl>& opened = targets.opened;
    using vx::shell::ProgramWebPage;
    // Cleared before the form is built, so that its items start out without an address.
    for (ProgramWebPage page : {ProgramWebPage::Product, ProgramWebPage::Maker, ProgramWebPage::Support})
        vx::shell::SetProgramWebAddress(page, QString());
    TInOutManager io;
    {
        TMainForm form(io);
        form.Timer1->stop();
        form.Timer2->stop();
        for (const char* name : {"nawebu2", "Vexlornawebu1", "KorvanaSoftwarenawebu1"}) {
            SCOPED_TRACE(name);
            QAction* item = form.Item(QString::fromLatin1(name));
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->isEnabled());
            EXPECT_EQ(item->toolTip(), vx::shell::MissingWebAddressTip());
        }
        vx::shell::SetProgramWebAddress(ProgramWebPage::Product,
                                        QStringLiteral("https://vexlor.example.cz/"));
        auto* help = form.findChild<QMenu*>(QStringLiteral("Npovda1"));
        ASSERT_NE(help, nullptr);
        // The address was set after the form was built. The menu is not really opened here, so its
        // signal is sent by hand to make the items take up the new setting.
        emit help->aboutToShow();
        QAction* product = form.Item(QStringLiteral("Vexlornawebu1"));
        // ASSERT, because triggering a disabled item would do nothing and only show up later as an
        // empty list.
        ASSERT_TRUE(product->isEnabled());
        EXPECT_EQ(product->toolTip(), QStringLiteral("Vexlor na webu"));
        // Each item follows its own address: setting one leaves this one disabled.
        EXPECT_FALSE(form.Item(QStringLiteral("KorvanaSoftwarenawebu1"))->isEnabled());
        product->trigger();
    }
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://vexlor.example.cz/"))});
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

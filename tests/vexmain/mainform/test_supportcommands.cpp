#include "vexmain/mainform/TMainForm.h"

#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/shellservices.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records the dialogs the controller makes and runs.
class Dialogs : public TDialogFactory {
public:
    QStringList log;

    struct Mail : IMailDialog {
        explicit Mail(QStringList& log) : Log(log) {}
        void SetMode(int mode) override { Log << QStringLiteral("mail mode %1").arg(mode); }
        void SetRequest(const QString&, const QString&, const QString&, const QString&, const QString&,
                        unsigned char) override
        {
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
            Log << QStringLiteral("sms '%1' '%2' %3").arg(number, text).arg(show);
            return false;
        }
        QStringList& Log;
    };
    std::unique_ptr<IMailDialog> CreateMailDialog() override { return std::make_unique<Mail>(log); }
    std::unique_ptr<ISMSDlg> CreateSMSDlg() override { return std::make_unique<Sms>(log); }
};

TEST(SupportCommands, OpenTheirDialogsAndTheLetter)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    const vx::shell::ShellHandlers saved = vx::shell::CurrentShellHandlers();
    QList<QUrl> opened;
    vx::shell::CurrentShellHandlers().OpenUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    TInOutManager io;
    Dialogs dialogs;
    io.Dialogs = &dialogs;
    {
        TMainForm form(io);
        form.Timer1->stop();
        form.Timer2->stop();
        for (const char* name : {"emailem2", "OdeslatSMS1", "Potou2"}) {
            QAction* item = form.Item(QString::fromLatin1(name));
            ASSERT_NE(item, nullptr) << name;
            item->setEnabled(true);
            item->trigger();
        }
    }
    vx::shell::CurrentShellHandlers() = saved;
    EXPECT_EQ(dialogs.log, (QStringList{"mail mode 2", "mail exec", "sms '' '' 1"}));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("TechHelp.txt"))});
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

/*
 * Builds a running program core around each window test and takes it down again. SetUp makes the
 * global manager, points both the shell's dialog factory and the main window's dialogs at one
 * recorder, swaps the web opener and shows the main window; TearDown destroys the manager and puts
 * the opener back. A test calls openFirm before it uses execute or value, as both work on the path
 * openFirm sets. These two go through short connections of their own, so a test reads what is
 * stored in the file and not what a window still holds.
 */
#pragma once
// The agenda windows' tests: the global manager with its controller, a real main window (timers
// stopped) that places the windows, a fixture firm as "Con" when asked for, settings and program
// folders of their own, recorded message boxes, and doubles of the dialogs and the web opener
// that record what reaches them.

#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/shellservices.h"

#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

// What reached the dialogs: "Print Adresar|klic=3", "Mail a@b.cz", "Constraints 3 7", "Help 4".
class RecordingDialogs : public TDialogFactory, public TMainFormDialogs {
public:
    struct Print : IPrintNewDlg {
        // The log belongs to the factory and is held by reference: entries stay after the caller
        // has destroyed the dialog, and the factory must outlive its dialogs.
        QStringList& Log;
        explicit Print(QStringList& Log) : Log(Log) {}
        bool Prepare(const QString& kind, const QString& filter, const QString& a, const QString& b,
                     const QString& c) override
        {
            Log << QStringLiteral("Print %1|%2|%3|%4|%5").arg(kind, filter, a, b, c);
            return false;
        }
        int Exec() override { return 0; }
    };
    struct Mail : IMailDialog {
        QStringList& Log;
        QString Name, Address;
        explicit Mail(QStringList& Log) : Log(Log) {}
        void SetMode(int mode) override { Log << QStringLiteral("Mail mode %1").arg(mode); }
        void SetRequest(const QString& name, const QString& address, const QString& subject,
                        const QString& body, const QString& attachment, unsigned char show) override
        {
            // The five texts go in with one call, which leaves %6 for show; show is promoted to
            // int and so appears as a number.
            Log << QStringLiteral("Mail %1|%2|%3|%4|%5|%6")
                       .arg(name, address, subject, body, attachment)
                       .arg(show);
        }
        int Exec() override { return 1; }
        QString GetRecipients() override { return {}; }
    };
    struct Constraints : IDopOmezeniDlg {
        QStringList& Log;
        explicit Constraints(QStringList& Log) : Log(Log) {}
        bool Execute(int kind, int key, TConstraintsObject object) override
        {
            // An object handed over shows only as a suffix: kind 3 and key 7 give "Constraints 3
            // 7" with an empty variant and "Constraints 3 7 object" with anything else in it.
            Log << QStringLiteral("Constraints %1 %2%3")
                       .arg(kind)
                       .arg(key)
                       .arg(std::holds_alternative<std::monostate>(object) ? "" : " object");
            return true;
        }
    };
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override { return std::make_unique<Print>(Log); }
    std::unique_ptr<IMailDialog> CreateMailDialog() override { return std::make_unique<Mail>(Log); }
    std::unique_ptr<IDopOmezeniDlg> CreateDopOmezeniDlg() override
    {
        return std::make_unique<Constraints>(Log);
    }
    void ShowHelp(int Context) override { Log << QStringLiteral("Help %1").arg(Context); }
    bool ShowExitDialog() override { return true; }

    // One list for all doubles, so a comparison also checks the order in which dialogs and help
    // were asked for.
    QStringList Log;
};

class AgendaWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        io = manager->GetInOutManager();
        io->Dialogs = &dialogs;
        // The handlers are global. The whole set is copied before OpenUrl is replaced, because the
        // new handler captures this fixture and must not stay behind when the test ends.
        savedShell = vx::shell::CurrentShellHandlers();
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        form = new TMainForm(*io);
        form->Dialogs = &dialogs;
        form->Timer1->stop();
        form->Timer2->stop();
        form->resize(1100, 760);
        form->show();
    }
    void TearDown() override
    {
        // The controller frees the main window and its children.
        manager.reset();
        // MainManager keeps pointing at the manager while the controller and its windows are being
        // destroyed, and is cleared afterwards.
        MainManager = nullptr;
        vx::shell::CurrentShellHandlers() = savedShell;
    }

    // A firm made by vxdbtool (once per program), changed by the statements and opened as "Con".
    void openFirm(const QStringList& statements)
    {
        // Function statics: the tool runs on the first call in the process, and later tests only
        // copy its result. The folder is declared before the path because the lambda already needs
        // it.
        static QTemporaryDir templateDir;
        static const QString templatePath = [] {
            QProcess tool;
            tool.setWorkingDirectory(templateDir.path());
            tool.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(QStringLiteral("vxdbtool")),
                       {QStringLiteral("create"), QStringLiteral("firma.mdb")});
            // An ASSERT returns without a value, which a lambda returning a QString can't do.
            // Failures are therefore noted here, and the ASSERT on the copy ends openFirm if no
            // template was made.
            EXPECT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
            return templateDir.filePath(QStringLiteral("firma.mdb"));
        }();
        // Set before execute, which opens this path. Each test changes its own copy and the
        // template stays as the tool made it.
        firmPath = program.data(QStringLiteral("Firma1_2026.mdb"));
        ASSERT_TRUE(QFile::copy(templatePath, firmPath));
        execute(statements);
        ASSERT_EQ(manager->DataVexlor->CreateConnection(QStringLiteral("Con")), 1);
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(firmPath));
        // Connecting comes last: the connection must exist and have its string by then, and the
        // statements have already run, so a window sees the prepared data from its first query.
        ASSERT_EQ(manager->DataVexlor->SetConnectionProperty(
                      QStringLiteral("Con"), QStringLiteral("Connected"), QStringLiteral("1")),
                  1);
    }
    // Statements (Jet dialect) on the firm file through a connection of their own.
    void execute(const QStringList& statements)
    {
        vx::ado::Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(firmPath));
        c.open();
        for (const QString& sql : statements)
            c.execute(sql);
    }
    // The first value of a query on the firm file.
    QVariant value(const QString& sql)
    {
        vx::ado::Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(firmPath));
        c.open();
        QSqlQuery q = c.select(sql);
        // No row gives an invalid QVariant, whose toString is empty, so a missing record reads the
        // same as an empty field.
        return q.next() ? q.value(0) : QVariant();
    }

    // The MDI area wraps an agenda window in a QMdiSubWindow, which becomes its parent. The result
    // is null for a window that is not placed there.
    QMdiSubWindow* sub(QWidget* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    QAction* mainItem(const char* name) { return form->Item(QString::fromLatin1(name)); }
    QString statusPanel(int panel) { return form->StatusBar->PanelText(panel); }
    // The texts of the boxes shown since the last call.
    QStringList boxes()
    {
        QStringList texts;
        for (const auto& call : answers.calls())
            texts << call.text;
        answers.clear();
        return texts;
    }
    static void settle()
    {
        // Several passes, since handling one event may post another. Deferred deletes are not
        // covered; a test that waits for a window to be destroyed sends those itself.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The folders and the scripted answers exist from the fixture's construction, before SetUp
    // makes a manager that could need them.
    ScopedSettingsFolder settings;
    ScopedProgramFolder program;
    vx::win::ScriptedAnswerer answers;
    std::unique_ptr<TMainManager> manager;
    // Borrowed from the manager; not to be used after TearDown has reset it.
    TInOutManager* io = nullptr;
    TMainForm* form = nullptr; // owned by the controller
    RecordingDialogs dialogs;
    QStringList opened;
    QString firmPath;
    vx::shell::ShellHandlers savedShell;
};

} // namespace vx::test

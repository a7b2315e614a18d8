// The data folder from the accounting program's tool library: every way the library can refuse,
// the login, and the folder built from the agenda chosen; no tool object outlives the call.
#include "exchangeuisupport.h"

#include "platform/accounting/ui/AgendaDialog.h"
#include "platform/accounting/ui/LoginDialog.h"
#include "vexmain/exchange/ui/moneydatafolder.h"
#include "vexmain/shell/TNastvProgramDlg.h"

#include "platform/registry/Registry.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace vx::accounting;
using vx::test::WhenShown;

namespace {

// Gives each test a temporary root with two agendas, each holding one year folder. Since the
// agendas have different years, a folder put together from the wrong agenda or year would not
// match the expected path.
class MoneyDataFolder : public vx::test::LinkTest {
protected:
    void SetUp() override
    {
        // The base connects the dialogs to the controller and marks both kinds as logged out, so
        // no login is carried over from an earlier test.
        LinkTest::SetUp();
        ASSERT_TRUE(QDir(root.path()).mkpath("Firma1/ROK.2003"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Firma2/ROK.2002"));
    }
    QTemporaryDir root;
};

// Starts from a script that changes nothing and applies the given change, so a table row names
// only what differs.
vx::test::ToolScript script(std::function<void(vx::test::ToolScript&)> change)
{
    vx::test::ToolScript s;
    change(s);
    return s;
}
// The name must be spelled as the counting wrapper logs it, for example "LastYear".
vx::test::ToolScript failingIn(const char* member)
{
    return script([member](vx::test::ToolScript& s) { s.failIn = QString::fromLatin1(member); });
}

// What the user does in the library's dialogs.
void chooseFirma1()
{
    // The first agenda and its first year are Firma1 and ROK.2003, the folder the successful rows
    // expect.
    WhenShown<AgendaDialog>([](AgendaDialog& d) {
        d.Agendas->setCurrentRow(0);
        d.Years->setCurrentRow(0);
        d.Ok->click();
    });
}
void cancelAgendas()
{
    WhenShown<AgendaDialog>([](AgendaDialog& d) { d.Cancel->click(); });
}
// Returns an action and does nothing until that is called, hence the second pair of parentheses in
// logIn("heslo")(). The lambdas keep the bare pointer, so the password has to live until the
// dialog is answered; string literals do.
std::function<void()> logIn(const char* password, bool confirm = true)
{
    return [password, confirm] {
        WhenShown<LoginDialog>([password, confirm](LoginDialog& d) {
            d.UserName->setText("účetní");
            d.Password->setText(QString::fromUtf8(password));
            // With confirm false the fields are filled in all the same, so a cancelled login is
            // tested with the right password.
            confirm ? d.Ok->click() : d.Cancel->click();
        });
    };
}

TEST_F(MoneyDataFolder, EachRefusalHasItsMessageAndNoToolObjectOutlivesTheCall)
{
    // Nothing removes the configuration, MissingRoot names a folder that does not exist, Root has
    // the folder but no user, and RootAndUser adds the one user who must log in.
    enum Setup { Nothing, MissingRoot, Root, RootAndUser };
    // The message names the place where the link is set up.
    const QString setUp = "\n\nPropojení s účetním programem (adresář s agendami a uživatele) nastavíte v "
                          "Nastavení programu na stránce „Fakturace“.";
    const QString s3Libraries = "Knihovny k Money S3 nenalezeny" + setUp;
    const QString notLogged = "Uživatel nebyl přihlášen.";
    // Rows are ordered by how far the call gets, from an unknown kind to a failure while reading
    // the year. Refusals with a known cause expect one message, while a ToolsError raised in the
    // middle of the work expects an empty folder and no message. The "1 " row shows that the login
    // answer is compared exactly, blank included.
    const struct Row {
        const char* what;
        int kind;
        Setup setup;
        vx::test::ToolScript script;
        std::function<void()> user; // the answers in the library's dialogs
        QString folder;             // after the root
        QString box;
        // 0 when no object could be created, 1 when the work stopped with the tool object alone, 2
        // when the reader was made as well.
        int made;
    } rows[] = {
        {"kind 0", 0, Root, {}, {}, "", "", 0},
        {"kind 3", 3, Root, {}, {}, "", "", 0},
        {"no configuration, Money S3", 2, Nothing, {}, {}, "", s3Libraries, 1},
        {"no configuration, Money 2000SE",
         1,
         Nothing,
         {},
         {},
         "",
         "Knihovny k Money 2000 SE nenalezeny" + setUp,
         1},
        {"tool class missing",
         2,
         Root,
         script([](auto& s) { s.failCreateTools = true; }),
         {},
         "",
         s3Libraries,
         0},
        {"reader class missing",
         2,
         Root,
         script([](auto& s) { s.failCreateRegistr = true; }),
         {},
         "",
         s3Libraries,
         1},
        {"reader not set up",
         2,
         Root,
         script([](auto& s) { s.failInitRegistr = true; }),
         {},
         "",
         s3Libraries,
         2},
        {"root missing, Money S3",
         2,
         MissingRoot,
         {},
         {},
         "",
         "Money S3 nebylo na vašem počítači nalezeno.",
         2},
        {"root missing, Money 2000SE",
         1,
         MissingRoot,
         {},
         {},
         "",
         "Money 2000SE nebylo na vašem počítači nalezeno.",
         2},
        {"login cancelled", 2, RootAndUser, {}, logIn("heslo", false), "", notLogged, 2},
        {"wrong password", 2, RootAndUser, {}, logIn("Heslo"), "", notLogged, 2},
        {"isLogged with a blank", 2, RootAndUser, script([](auto& s) { s.isLogged = "1 "; }), logIn("heslo"),
         "", notLogged, 2},
        {"no login needed", 2, Root, {}, chooseFirma1, "Firma1/ROK.2003/", "", 2},
        {"logged in",
         2,
         RootAndUser,
         {},
         [] { logIn("heslo")(), chooseFirma1(); },
         "Firma1/ROK.2003/",
         "",
         2},
        {"Money 2000SE", 1, Root, {}, chooseFirma1, "Firma1/ROK.2003/", "", 2},
        // The choice's outcome is not tested: the last one stands.
        {"agenda choice cancelled", 2, Root, {}, cancelAgendas, "Firma1/ROK.2003/", "", 2},
        {"detection fails", 2, Root, failingIn("isMoneyDetectOK"), {}, "", "", 2},
        {"login fails", 2, RootAndUser, failingIn("showLogin"), {}, "", "", 2},
        {"agenda choice fails", 2, Root, failingIn("showAgends"), {}, "", "", 2},
        {"year fails", 2, Root, failingIn("LastYear"), chooseFirma1, "", "", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both kinds get the same setup in every row, so the row's own kind finds what it needs
        // and no folder or user of an earlier row stays behind for either.
        for (int kind : {1, 2}) {
            SetToolsDataDir(kind, r.setup == Nothing       ? QString()
                                  : r.setup == MissingRoot ? root.filePath("chybí")
                                                           : root.path());
            // Deleting the key takes away even the empty folder value just written, which leaves
            // no configuration at all.
            if (r.setup == Nothing)
                vx::registry::deleteKey(vx::registry::Root::LocalMachine, ToolsKey(kind));
            // Without removing the users otherwise, a user from an earlier row would make a Root
            // row ask for a login.
            if (r.setup == RootAndUser)
                SetToolsUser(kind, "účetní", "heslo");
            else
                vx::registry::deleteKey(vx::registry::Root::LocalMachine, ToolsKey(kind) + "\\Users");
        }
        // Created inside the loop: the constructor installs it, the destructor puts the previous
        // library back, and the counts start from zero for each row.
        vx::test::CountingLibrary library;
        library.script = r.script;
        answers.clear();
        // The answers must be waiting before the call, which opens the library's dialogs and
        // returns only when they are closed.
        if (r.user)
            r.user();

        const QString folder = GetMoneyDataFolder(r.kind);

        EXPECT_EQ(folder, r.folder.isEmpty() ? QString() : root.path() + "/" + r.folder);
        EXPECT_EQ(library.made, r.made);
        // Checked for every row, so the objects must also be freed when a ToolsError cuts the work
        // short.
        EXPECT_EQ(library.alive, 0);
        if (r.box.isEmpty()) {
            // The streamed text is evaluated only when the expectation fails, so calls()[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(answers.calls().empty()) << answers.calls()[0].text.toStdString();
        } else {
            // Asserted because the lines below read the first entry.
            ASSERT_EQ(answers.calls().size(), 1u);
            EXPECT_EQ(answers.calls()[0].text, r.box);
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
            EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONERROR);
        }
    }
}

TEST_F(MoneyDataFolder, TheToolObjectIsSetUpFirstAndTheLoginReadBack)
{
    SetToolsDataDir(2, root.path());
    SetToolsUser(2, "účetní", "heslo");
    vx::test::CountingLibrary library;
    logIn("heslo")();
    chooseFirma1();
    EXPECT_EQ(GetMoneyDataFolder(2), root.path() + "/Firma1/ROK.2003/");
    // The exact order matters: both objects are set up before detection, and the result of the
    // login is read through GetKeyVal after showLogin, before the agendas are offered. The path is
    // then put together from the data folder, the agenda and the year.
    EXPECT_EQ(library.calls, QStringList({"InitServerData", "Registr.InitServerData", "isMoneyDetectOK",
                                          "NeedLogin", "showLogin", "GetKeyVal", "showAgends",
                                          "strMONDATADIR", "LastAgend", "LastYear"}));
}

// Follows the whole path of a user: the refused call, the settings page with its refusals, the
// saved link, and the login with the user created there.
TEST_F(MoneyDataFolder, TheLinkIsSetUpInTheProgramSettings)
{
    // Not set up: the message says where to set it up.
    EXPECT_EQ(GetMoneyDataFolder(2), QString());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.contains("na stránce „Fakturace“"));
    answers.clear();
    {
        // The block destroys the dialog, so the one opened later has to show what was stored and
        // not what was typed.
        TNastvProgramDlg settings(&io);
        settings.Load();
        EXPECT_EQ(settings.ComboBox4->currentText(), "Money S3");
        EXPECT_EQ(settings.Label17->text(), "(žádní)");
        EXPECT_EQ(settings.Edit9->echoMode(), QLineEdit::Password);
        // A folder that does not exist, a user without a password, and a password without a user.
        // The last two use an existing folder, so only the login data can be the cause.
        const struct {
            QString root, user, password, box;
        } refusals[] = {
            {root.filePath("chybí"), "", "", "Adresář " + root.filePath("chybí") + " neexistuje."},
            {root.path(), "účetní", "", "Zadejte heslo uživatele účetní."},
            {root.path(), "", "tajné", "Zadejte jméno uživatele."},
        };
        for (const auto& r : refusals) {
            answers.clear();
            settings.Edit7->setText(r.root);
            settings.Edit8->setText(r.user);
            settings.Edit9->setText(r.password);
            settings.Button2Click();
            ASSERT_EQ(answers.calls().size(), 1u) << r.box.toStdString();
            EXPECT_EQ(answers.calls()[0].text, r.box);
            // A refused save must leave no part of the configuration behind, not even the valid
            // folder of the last two cases.
            EXPECT_FALSE(HasToolsConfiguration(2));
        }
        answers.clear();
        // Answers for the folder chooser, so that Button14 can be clicked without a dialog waiting
        // for a user.
        settings.ChooseFolder = [this](const QString&) { return root.path(); };
        settings.Button14->click();
        settings.Edit8->setText("účetní");
        settings.Edit9->setText("tajné");
        settings.Button2Click();
        EXPECT_TRUE(answers.calls().empty());
    }
    // Both paths are cleaned, so a trailing or doubled separator does not count as a difference.
    EXPECT_EQ(QDir::cleanPath(ToolsDataDir(2)), QDir::cleanPath(root.path()));
    // Only the kind selected on the page, Money S3, is written; kind 1 stays without a
    // configuration.
    EXPECT_FALSE(HasToolsConfiguration(1));
    EXPECT_EQ(ToolsUsers(2), QStringList{"účetní"});
    EXPECT_TRUE(CheckToolsUser(2, "účetní", "tajné"));
    // Only the salted hash is kept.
    QDirIterator files(qEnvironmentVariable("VEXLOR_REGISTRY_DIR"), QDir::Files,
                       QDirIterator::Subdirectories);
    // Goes through each file under the registry folder and looks for the UTF-8 bytes of the
    // password as typed.
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(QString("tajné").toUtf8())) << file.fileName().toStdString();
    }
    {
        // A second dialog reads the stored link, and its user label now shows the name in place of
        // "(žádní)".
        TNastvProgramDlg settings(&io);
        settings.Load();
        EXPECT_EQ(settings.Label17->text(), "účetní");
    }

    // The library logs the user in and finds the agendas under that root.
    logIn("tajné")();
    // Registered along with the login before the call, since the call opens both dialogs one after
    // the other.
    chooseFirma1();
    EXPECT_EQ(GetMoneyDataFolder(2), QDir::cleanPath(root.path()) + "/Firma1/ROK.2003/");
    // The same call that was refused at the start of the test now ends without a message.
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

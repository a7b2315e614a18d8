// Our accounting tool libraries: their configuration in the settings store, detection, the login
// with hashed passwords, and the agenda and year choice over a folder tree.
#include "platform/accounting/MnTools.h"
#include "platform/accounting/ToolsSettings.h"
#include "platform/accounting/ui/AgendaDialog.h"
#include "platform/accounting/ui/LoginDialog.h"
#include "platform/accounting/ui/toollibrary.h"
#include "platform/password/PasswordHash.h"
#include "platform/registry/Registry.h"

#include "common/ModalSupport.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vx::accounting;
using vx::test::WhenShown;

namespace {

// GoogleTest builds a new fixture object for every test, so each one starts with its own settings
// folder, folder tree and library. The login states and the password cost outlive that object,
// which is why they are reset or given back by hand.
class AccountingTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SetPasswordCost hands back the cost that was in force, kept for TearDownTestSuite to
        // restore. The minimum keeps the many hashings of the login table quick.
        savedCost = vx::password::SetPasswordCost(vx::password::MinimumPasswordCost());
    }
    static void TearDownTestSuite() { vx::password::SetPasswordCost(savedCost); }
    void SetUp() override
    {
        // The login state is in no file, so a fresh settings folder doesn't clear it. Without
        // these two lines a test could begin logged in by the one before.
        SetToolsLoggedIn(KindMoney2000, false);
        SetToolsLoggedIn(KindMoneyS3, false);
        // Agendas: Firma1 with two years (one in lower case) and a folder that is no year,
        // Firma2 without a year, Firma3 with a file named like a year.
        for (const char* folder :
             {"Firma1/ROK.2003", "Firma1/rok.2004", "Firma1/Archiv", "Firma2", "Firma3/ROK.2001"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
        // Opening for writing creates the empty file, which is closed again when SetUp returns.
        // Its name has the form of a year, so the agenda test can tell whether YearFolders looks
        // at the kind of entry as well as at the name.
        QFile file(root.filePath(QStringLiteral("Firma3/ROK.2002")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The tool object and the registry reader of a kind, both set up.
    struct Objects {
        std::unique_ptr<clsMnTools> tools;
        std::unique_ptr<Registr> registr;
    };
    // Throws ToolsError when the kind has no configured data folder, so a test calls
    // SetToolsDataDir first. Each call sets up new objects, which lets a test look at a changed
    // configuration or at what an earlier object left in the store.
    Objects make(int kind = KindMoneyS3)
    {
        Objects o{library.CreateTools(kind), library.CreateRegistr(kind)};
        o.tools->InitServerData();
        o.registr->InitServerData();
        return o;
    }
    // Runs the login, answering it with the step.
    QString login(Objects& o, std::function<void(LoginDialog&)> step)
    {
        // The step has to be in place before showLogin, which comes back once the dialog is
        // closed. A step must therefore end by closing the dialog.
        WhenShown<LoginDialog>(std::move(step));
        o.tools->showLogin();
        // "1" after a login that succeeded, empty text after one that was refused, cancelled or
        // closed.
        return o.registr->GetKeyVal(QString(), QStringLiteral("isLogged"));
    }
    static std::function<void(LoginDialog&)> typed(const QString& name, const QString& password)
    {
        // Captured by value, because the step runs later, when the temporary strings passed to
        // typed are gone.
        return [name, password](LoginDialog& d) {
            d.UserName->setText(name);
            d.Password->setText(password);
            d.Ok->click();
        };
    }

    static QString storeText()
    {
        // A store that can't be opened, for instance because nothing was written to it yet, adds
        // nothing to the text.
        QString text;
        for (auto r : {vx::registry::Root::CurrentUser, vx::registry::Root::LocalMachine}) {
            QFile f(vx::registry::storeFile(r));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    // Static, because the suite functions run without a fixture object.
    static vx::password::PasswordCost savedCost;
    vx::test::ScopedSettingsFolder settings;
    QTemporaryDir root;
    OwnToolLibrary library;
};
vx::password::PasswordCost AccountingTools::savedCost{};

TEST_F(AccountingTools, AKindWithoutConfigurationOrAnUnknownKindIsNoLibrary)
{
    // Creating the objects of a known kind succeeds even without configuration; it is
    // InitServerData that refuses. An unknown kind fails earlier, at the creation.
    for (int kind : {KindMoney2000, KindMoneyS3}) {
        auto tools = library.CreateTools(kind);
        auto registr = library.CreateRegistr(kind);
        EXPECT_THROW(tools->InitServerData(), ToolsError);
        EXPECT_THROW(registr->InitServerData(), ToolsError);
        EXPECT_THROW(tools->isMoneyDetectOK(), ToolsError) << "no member before the set-up";
    }
    for (int kind : {0, 3}) {
        EXPECT_THROW(library.CreateTools(kind), ToolsError);
        EXPECT_THROW(library.CreateRegistr(kind), ToolsError);
    }
    // Configuring one kind configures only that one.
    ASSERT_TRUE(SetToolsDataDir(KindMoneyS3, root.path()));
    EXPECT_NO_THROW(make(KindMoneyS3));
    EXPECT_THROW(make(KindMoney2000), ToolsError);
    // Ours serves until another library is installed.
    EXPECT_NE(dynamic_cast<OwnToolLibrary*>(&CurrentToolLibrary()), nullptr);
    // InstallToolLibrary returns the library installed before, and nullptr while the built-in one
    // serves.
    EXPECT_EQ(InstallToolLibrary(&library), nullptr);
    EXPECT_EQ(&CurrentToolLibrary(), &library);
    // The library is a member of the fixture and dies with it, so it has to be taken out again
    // before the test ends, or the process would keep a dangling pointer.
    EXPECT_EQ(InstallToolLibrary(nullptr), &library);
}

TEST_F(AccountingTools, DetectionAndTheDataRoot)
{
    // The shown root ends in exactly one slash, whether or not the configured path has one. An
    // empty path counts as configured, so make doesn't throw, but it is not detected, although the
    // "/" shown for it is an existing folder on Unix. Detection therefore can't be judged from the
    // shown text.
    const struct {
        QString configured;
        bool detected;
        QString shown;
    } rows[] = {
        {root.path(), true, root.path() + "/"},
        {root.path() + "/", true, root.path() + "/"},
        {root.filePath("chybí"), false, root.filePath("chybí") + "/"},
        {root.filePath("Firma3/ROK.2002"), false, root.filePath("Firma3/ROK.2002") + "/"}, // a file
        {QString(), false, "/"},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(SetToolsDataDir(KindMoneyS3, r.configured));
        Objects o = make();
        EXPECT_EQ(o.tools->isMoneyDetectOK(), r.detected) << r.configured.toStdString();
        EXPECT_EQ(o.tools->strMONDATADIR(), r.shown);
    }
}

TEST_F(AccountingTools, LoginChecksTheHashAndKeepsTheOutcomeInMemoryOnly)
{
    ASSERT_TRUE(SetToolsDataDir(KindMoneyS3, root.path()));
    Objects o = make();
    // Without users there is nothing to log in to. Once users are added below, the same object
    // asks for a login, with no new InitServerData.
    EXPECT_FALSE(o.tools->NeedLogin());
    EXPECT_EQ(o.registr->GetKeyVal("", "isLogged"), "");

    ASSERT_TRUE(SetToolsUser(KindMoneyS3, "účetní", "Tajné heslo 1"));
    ASSERT_TRUE(SetToolsUser(KindMoneyS3, "vedoucí", "jiné"));
    EXPECT_FALSE(SetToolsUser(KindMoneyS3, "", "x"));
    EXPECT_TRUE(o.tools->NeedLogin());
    const QStringList users = ToolsUsers(KindMoneyS3);
    // Compared as sets, so the test doesn't depend on the order in which the users are listed.
    EXPECT_EQ(QSet<QString>(users.begin(), users.end()), QSet<QString>({"účetní", "vedoucí"}));

    const struct {
        const char* what;
        std::function<void(LoginDialog&)> step;
        QString logged;
    } rows[] = {
        {"right", typed("účetní", "Tajné heslo 1"), "1"},
        {"another user's password", typed("účetní", "jiné"), ""},
        {"letter case of the password", typed("účetní", "tajné heslo 1"), ""},
        {"right again", typed("vedoucí", "jiné"), "1"},
        {"unknown user", typed("host", "jiné"), ""},
        {"empty", typed("", ""), ""},
        {"right, then cancelled",
         [](LoginDialog& d) {
             // The right name and password are filled in, so the empty result shows that the login
             // is decided by Ok and not by what the fields hold.
             d.UserName->setText("účetní");
             d.Password->setText("Tajné heslo 1");
             d.Cancel->click();
         },
         ""},
        {"closed", [](LoginDialog& d) { d.close(); }, ""},
    };
    for (const auto& r : rows) {
        // Starting from logged in makes the refused and cancelled rows meaningful: their empty
        // result shows that the attempt cleared the state, where a start from logged out would
        // pass even if nothing happened.
        SetToolsLoggedIn(KindMoneyS3, true); // each login replaces the one before
        EXPECT_EQ(login(o, r.step), r.logged) << r.what;
    }

    // Only hashes are stored; the login state and the typed passwords are in no file.
    EXPECT_EQ(login(o, typed("účetní", "Tajné heslo 1")), "1");
    const QString stored = storeText();
    EXPECT_FALSE(stored.contains("Tajné heslo 1"));
    EXPECT_FALSE(stored.contains("isLogged", Qt::CaseInsensitive));
    // One hash for each of the two users; the refused user without a name left none.
    EXPECT_EQ(stored.count("$argon2id$"), 2);
    // The reader knows nothing else; another kind's state is its own.
    EXPECT_EQ(o.registr->GetKeyVal("Users", "účetní"), "");
    EXPECT_EQ(o.registr->GetKeyVal("", "DataDir"), "");
    EXPECT_FALSE(ToolsLoggedIn(KindMoney2000));
}

TEST_F(AccountingTools, AgendaChoiceListsTheYearFoldersAndStoresTheConfirmedChoice)
{
    ASSERT_TRUE(SetToolsDataDir(KindMoneyS3, root.path()));
    Objects o = make();
    EXPECT_EQ(o.tools->LastAgend(), "");
    EXPECT_EQ(o.tools->LastYear(), "");

    QStringList agendas, firma1Years;
    // Both start as true, so the test also fails if the step never runs.
    bool okWithoutYear = true, okWithoutSelection = true;
    // The references stay valid because the step runs inside showAgends, while these locals are
    // alive.
    WhenShown<AgendaDialog>([&](AgendaDialog& d) {
        okWithoutSelection = d.Ok->isEnabled();
        for (int i = 0; i < d.Agendas->count(); ++i)
            agendas << d.Agendas->item(i)->text();
        d.Agendas->setCurrentRow(1); // Firma2: no year folder
        okWithoutYear = d.Ok->isEnabled();
        // If Return closed the dialog here, the stored choice could not become Firma1 with
        // rok.2004 as checked below.
        QTest::keyClick(&d, Qt::Key_Return); // refused while Ok is disabled
        // The year list follows the selected agenda, so the row is set before the years are read.
        // Archiv is left out, and rok.2004 is found despite its lower case and keeps its spelling.
        d.Agendas->setCurrentRow(0);
        for (int i = 0; i < d.Years->count(); ++i)
            firma1Years << d.Years->item(i)->text();
        d.Years->setCurrentRow(1);
        vx::test::saveScreenshot(&d, "accounting-agenda-dialog");
        d.Ok->click();
    });
    o.tools->showAgends();
    EXPECT_EQ(agendas, QStringList({"Firma1", "Firma2", "Firma3"}));
    EXPECT_FALSE(okWithoutSelection);
    EXPECT_FALSE(okWithoutYear);
    EXPECT_EQ(firma1Years, QStringList({"ROK.2003", "rok.2004"}));
    EXPECT_EQ(o.tools->LastAgend(), "Firma1");
    EXPECT_EQ(o.tools->LastYear(), "rok.2004");
    EXPECT_EQ(YearFolders(root.filePath("Firma3")), QStringList({"ROK.2001"}));

    // The last choice is preselected, per kind and user; cancelling keeps it.
    QString agenda, year;
    WhenShown<AgendaDialog>([&](AgendaDialog& d) {
        // Read before the row is changed, since these are the preselected values. The change to
        // ROK.2003 is then cancelled, so the store must still say rok.2004.
        agenda = d.Agenda();
        year = d.Year();
        d.Years->setCurrentRow(0);
        d.Cancel->click();
    });
    // A new object, so the preselection can come only from what was stored and not from the object
    // that made the choice.
    make().tools->showAgends();
    EXPECT_EQ(agenda, "Firma1");
    EXPECT_EQ(year, "rok.2004");
    EXPECT_EQ(ToolsLastYear(KindMoneyS3), "rok.2004");
    EXPECT_EQ(ToolsLastAgend(KindMoney2000), "");
    EXPECT_TRUE(
        vx::registry::valueExists(vx::registry::Root::CurrentUser, ToolsKey(KindMoneyS3), "LastYear"));
}

TEST_F(AccountingTools, LoginDialogLooks)
{
    ASSERT_TRUE(SetToolsDataDir(KindMoneyS3, root.path()));
    Objects o = make();
    QString title;
    bool hidden = false;
    // No user is configured and the dialog is cancelled, so the name and password serve just to
    // fill the fields for the picture. The title and echo mode are copied out here, while the
    // dialog exists.
    login(o, [&](LoginDialog& d) {
        title = d.windowTitle();
        d.UserName->setText("účetní");
        d.Password->setText("heslo");
        hidden = d.Password->echoMode() == QLineEdit::Password;
        vx::test::saveScreenshot(&d, "accounting-login-dialog");
        d.Cancel->click();
    });
    EXPECT_EQ(title, "Přihlášení");
    EXPECT_TRUE(hidden);
}

} // namespace

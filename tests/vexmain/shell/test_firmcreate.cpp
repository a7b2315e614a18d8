/*
 * Tests how a firm is created, opened, edited, backed up and carried into a new year, through the
 * real dialogs and on real databases. A test arms onModal with what the user would do, then makes
 * the call that blocks in a dialog, and afterwards reads the database through a separate
 * connection. Firm files are opened through the connection text of their path; server firms go
 * through a ".udl" link file made from the template SQL/DefaultSQL.udl. The fixture provides the
 * global MainManager, a TInOutManager, temporary settings and program folders and a fixed date, on
 * which the expected file names, series and version rows depend. ScriptedAnswerer records message
 * boxes, so an empty list of calls means that nothing was reported to the user.
 */
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniFirmy.h"
#include "vexmain/shell/TNewFirma.h"
#include "vexmain/shell/TNovyRokDlg.h"
#include "vexmain/shell/firmfiles.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TPrubehDlg.h"

#include "common/MainWindowDouble.h"
#include "common/PgTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using vx::ado::Connection;
using vx::win::ScriptedAnswerer;

namespace {

// Runs action on the modal dialog named objectName as soon as it is shown. A dialog that does
// not come within a few seconds fails the test, and whatever modal dialog is up is closed.
void onModal(const QString& objectName, std::function<void(QWidget*)> action)
{
    // The call returns at once and the action runs later from the event loop. So onModal has to
    // come before the call that opens the dialog, and whatever the action refers to must live
    // until that call returns.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        // Only the active modal widget counts. While another dialog or a message box is in front,
        // the tries go on.
        if (w && w->objectName() == objectName && w->isVisible()) {
            // Stopped before the action runs, because the action may open further dialogs with
            // event loops of their own, in which this timer would otherwise fire again.
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (++*tries > 500) {
            // More than 500 tries at 10 ms is about five seconds. Rejecting the dialog lets the
            // blocked exec() return, so the test fails instead of hanging.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no dialog " << objectName.toStdString();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        }
    });
    timer->start(10);
}

template <class T> T* child(QWidget* w, const char* name)
{
    // Both the type and the object name must match. A miss is recorded as a failure with the name
    // and returned as null.
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Rows of a query as texts, fields joined by "|".
QStringList rows(const QString& connectionText, const QString& sql)
{
    // A new connection for each query, so the result is what the database really holds and does
    // not depend on the connection the program has open.
    Connection c;
    c.setConnectionString(connectionText);
    c.open();
    QSqlQuery q = c.select(sql);
    QStringList out;
    while (q.next()) {
        QStringList fields;
        // NULL is written out as a word, so an expected empty field such as in "|12345678" means
        // an empty text and not a missing value.
        for (int i = 0; i < q.record().count(); ++i)
            fields.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out.append(fields.join(QLatin1Char('|')));
    }
    return out;
}

// Tables whose names begin with "sqlite_" belong to the SQLite engine and are left out, so the
// same count of 30 holds for firm files and for server databases.
int tableCount(const QString& connectionText)
{
    Connection c;
    c.setConnectionString(connectionText);
    c.open();
    return c.database()
        .tables(QSql::Tables)
        .filter(QRegularExpression(QStringLiteral("^(?!sqlite_)")))
        .size();
}

using vx::test::MainWindowDouble;

// A program folder with its data folder, the clock fixed to 14.12.2026.
class FirmCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(program.data(QString())).isDir());
        manager = std::make_unique<TMainManager>();
        // The global is set before TInOutManager is built, and it has to point to a live manager
        // as long as the shell's code runs.
        MainManager = manager.get();
        inOut = std::make_unique<TInOutManager>();
        // Gives the year 2026 in proposed names and in the order series, and the day in the
        // version row and in the backup name.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the object that works with the manager, then
        // the global pointer, and the manager last, so that the global never points to a destroyed
        // object.
        inOut.reset();
        vx::clock::setFixedNow(QDateTime());
        MainManager = nullptr;
        manager.reset();
    }
    QString data(const QString& name) const { return program.data(name); }
    static QString jet(const QString& path) { return TInOutManager::BuildConnectionString(path); }

    // A firm file with the whole schema.
    QString makeFirm(const QString& name)
    {
        // The connection is local and ends with this method, so the caller gets a finished file
        // that is not held open here. Failure is recorded by the check, and the path is returned
        // either way.
        const QString path = data(name);
        Connection c;
        c.setConnectionString(jet(path));
        TDBStructure s(0);
        EXPECT_EQ(s.CreateDatabase(&c, path), 1);
        return path;
    }

    // The two scoped folders are declared first and so destroyed last, after the managers that may
    // still have files open in them.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    std::unique_ptr<TMainManager> manager;
    std::unique_ptr<TInOutManager> inOut;
};

} // namespace

TEST_F(FirmCreation, NewFirmFromTheFirmListIsCreatedListedAndOpened)
{
    ScriptedAnswerer answerer;
    // This file takes the first number, so the wizard must propose Firma2_2026.mdb.
    makeFirm(QStringLiteral("Firma1_2026.mdb"));
    MainWindowDouble mainWindow;
    inOut->MainForm = &mainWindow;
    InstallFirmList(*inOut);
    // While the database is built: the main window disabled, the progress window up.
    bool disabledWhileBuilding = true, progressWhileBuilding = true, namedWhileBuilding = false;
    // Called for the SQL statements that build the new database, so the checks run in the middle
    // of the work. The flags only change one way: a single statement with the window enabled, no
    // progress shown or the final name already present is enough to fail the test.
    manager->DataVexlor->DBStructure->StatementSent = [&](const QString&) {
        disabledWhileBuilding = disabledWhileBuilding && !mainWindow.window.isEnabled();
        namedWhileBuilding = namedWhileBuilding || QFileInfo::exists(data(QStringLiteral("Firma2_2026.mdb")));
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TPrubehDlg*>(w);
                p && p->isVisible() && p->windowTitle() == QStringLiteral("Vytváření databáze") &&
                p->Label1->text() == QStringLiteral("Probíhá vytváření databáze..."))
                shown = true;
        progressWhileBuilding = progressWhileBuilding && shown;
    };

    QString proposed;
    onModal(QStringLiteral("TAgendyDlg"), [&](QWidget* list) {
        // The wizard's steps are armed before Button5 is clicked, because that click blocks until
        // the wizard closes.
        onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
            proposed = child<QLineEdit>(wizard, "Edit3")->text();
            vx::test::saveScreenshot(wizard, QStringLiteral("new_firm_wizard"));
            child<QPushButton>(wizard, "Button2")->click();
        });
        child<QPushButton>(list, "Button5")->click();
        // The list is filled again with the new file chosen; "Ok" opens it.
        auto* view = child<QTreeWidget>(list, "ListView1");
        // By now the click has returned, the firm exists and the list has been refilled.
        const auto selected = view->selectedItems();
        EXPECT_EQ(selected.size(), 1);
        if (!selected.isEmpty()) {
            EXPECT_EQ(selected.first()->text(1), QStringLiteral("Firma2_2026.mdb"));
        }
        child<QPushButton>(list, "Button2")->click();
    });
    // With an empty path the firm list is asked. The call returns once the list has closed and the
    // chosen firm is open.
    inOut->OpenFirmDatabase(false, QString());

    const QString path = data(QStringLiteral("Firma2_2026.mdb"));
    EXPECT_EQ(proposed, path);
    EXPECT_EQ(inOut->FirmDatabasePath, path);
    EXPECT_EQ(tableCount(jet(path)), 30);
    EXPECT_EQ(rows(jet(path), QStringLiteral("select verze, datum from verze")).size(), 1);
    EXPECT_EQ(inOut->ReadDatabaseVersion(path), QStringLiteral("3.850"));
    // The literal is month/day/year, that is the fixed 14 December 2026, so the version row must
    // carry the day of creation.
    EXPECT_EQ(rows(jet(path), QStringLiteral("select count(*) from verze where datum = #12/14/2026#")),
              QStringList{QStringLiteral("1")});
    // One order series of the firm's year, so that its first order has a number.
    EXPECT_EQ(rows(jet(path), QStringLiteral("select popis, pred, cislo, idtyp from cisrady")),
              QStringList{QStringLiteral("Objednávky 2026|OBJ2026/|0001|0")});
    EXPECT_TRUE(disabledWhileBuilding);
    EXPECT_TRUE(progressWhileBuilding);
    // Built under a temporary name, named only when whole with its version.
    EXPECT_FALSE(namedWhileBuilding);
    // The work is done in a file with ".tmp-" in its name; none may remain once the firm has its
    // final name.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files),
              QStringList());
    EXPECT_TRUE(mainWindow.window.isEnabled());
    // The connection used for building must be gone again, or it would keep its hold on the new
    // file.
    EXPECT_EQ(manager->DataVexlor->ConnectionExists(QStringLiteral("VytvarneniDB")), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPrubehDlg*>(w), nullptr);
    EXPECT_TRUE(answerer.calls().empty());
    // mainWindow is local to the test and ends before TearDown destroys inOut, so the pointer to
    // it is taken back here.
    inOut->MainForm = nullptr;
}

TEST_F(FirmCreation, WizardRefusesBadNamesAndGivingUpMakesNothing)
{
    makeFirm(QStringLiteral("Firma1_2026.mdb"));
    ScriptedAnswerer answerer;
    QStringList seen;
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
        auto* edit = child<QLineEdit>(wizard, "Edit3");
        // The first name exists already, the other six are not valid: a wrong extension, no name
        // before the extension, a NUL character, a line break, a right-to-left override that would
        // disguise the extension, and a name of 304 characters.
        for (const QString& typed :
             {data(QStringLiteral("Firma1_2026.mdb")), data(QStringLiteral("Firma.txt")),
              data(QStringLiteral(".mdb")), data(QStringLiteral("x") + QChar(0) + QStringLiteral(".mdb")),
              data(QStringLiteral("a\nb.mdb")), data(QStringLiteral("x\u202Ebdm.mdb")),
              data(QString(300, u'x') + QStringLiteral(".mdb"))}) {
            edit->setText(typed);
            child<QPushButton>(wizard, "Button2")->click();
            // A refused name is reported and the wizard stays open, so the next one can be typed
            // into the same window.
            EXPECT_TRUE(wizard->isVisible()) << typed.toStdString();
        }
        child<QPushButton>(wizard, "Button1")->click();
    });
    // Giving up returns an empty path. The seven tries above must give one message about an
    // existing file and six about a bad name, in that order.
    EXPECT_EQ(inOut->CreateFirmDatabase(), QString());
    for (const auto& call : answerer.calls())
        seen << call.text;
    EXPECT_EQ(seen, QStringList{QStringLiteral("Soubor již existuje!")} +
                        QStringList(6, QStringLiteral("Jméno souboru není platné!")));
    // None of the refused names may have left a file behind, not even an empty one.
    EXPECT_EQ(QDir(data(QString())).entryList(QDir::Files), QStringList{QStringLiteral("Firma1_2026.mdb")});

    // A folder two levels deep is not made; nothing is created and the failure is told.
    answerer.clear();
    // Both "a" and "a/b" are missing, so making the folder "a/b" in one step fails.
    const QString deep = program.path() + QStringLiteral("/a/b/Firma1_2026.mdb");
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
        child<QLineEdit>(wizard, "Edit3")->setText(deep);
        child<QPushButton>(wizard, "Button2")->click();
    });
    EXPECT_EQ(inOut->CreateFirmDatabase(), QString());
    ASSERT_EQ(answerer.calls().size(), 1u);
    // The message names the folder with its closing slash, followed by the period of the sentence.
    EXPECT_EQ(answerer.calls()[0].text,
              QStringLiteral("Nelze vytvořit adresář ") + program.path() + QStringLiteral("/a/b/."));
    EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/a")));

    // A Czech name with a semicolon makes and opens the file of that name.
    answerer.clear();
    // A semicolon separates the parts of a connection string, so a path with one must be quoted on
    // its way there. Otherwise the file would be made under a shortened name, which the folder
    // listing below would show.
    const QString czech = data(QStringLiteral("Dopravní firma Žďár; s.r.o.mdb"));
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
        child<QLineEdit>(wizard, "Edit3")->setText(czech);
        child<QPushButton>(wizard, "Button2")->click();
    });
    EXPECT_EQ(inOut->CreateFirmDatabase(), czech);
    EXPECT_TRUE(answerer.calls().empty());
    EXPECT_EQ(tableCount(jet(czech)), 30);
    EXPECT_EQ(
        QDir(data(QString())).entryList(QDir::Files),
        (QStringList{QStringLiteral("Dopravní firma Žďár; s.r.o.mdb"), QStringLiteral("Firma1_2026.mdb")}));
}

TEST_F(FirmCreation, WizardOkFollowsTheServerBoxAndTheDatabaseName)
{
    int editorRuns = 0;
    // Each call arms one opening of the data-link dialog, which is then cancelled. A call without
    // an opening fails after the time limit, and an opening that was not armed would leave the
    // test waiting.
    const auto expectEditor = [&] {
        onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
            ++editorRuns;
            child<QPushButton>(editor, "CancelButton")->click();
        });
    };
    TNewFirma wizard(inOut.get());
    auto* box = wizard.CheckBox1;
    auto* name = wizard.Edit5;
    // Four digits: "Ok", the file path, the database name and the configure button, with 1 for
    // enabled. "1100" is a file firm, "0011" a server firm that still has no name and "1011" one
    // that may be confirmed.
    const auto state = [&] {
        return QString::fromLatin1("%1%2%3%4")
            .arg(wizard.Button2->isEnabled())
            .arg(wizard.Edit3->isEnabled())
            .arg(name->isEnabled())
            .arg(wizard.Button4->isEnabled());
    };
    EXPECT_EQ(state(), QStringLiteral("1100"));

    // The first time on: the folder and the empty template are made and the editor opened.
    expectEditor();
    // The editor opens inside this call, so it is over, and the run counted, when the next line is
    // reached.
    box->setChecked(true);
    EXPECT_EQ(editorRuns, 1);
    EXPECT_TRUE(QFileInfo(data(QStringLiteral("SQL/DefaultSQL.udl"))).isFile());
    EXPECT_EQ(state(), QStringLiteral("0011"));
    name->setText(QStringLiteral("   "));
    // Blanks are not a name, so "Ok" stays disabled.
    EXPECT_EQ(state(), QStringLiteral("0011"));
    name->setText(QStringLiteral("Firma"));
    EXPECT_EQ(state(), QStringLiteral("1011"));
    name->setText(QString());
    EXPECT_EQ(state(), QStringLiteral("1011")); // emptying keeps "Ok"
    box->setChecked(false);
    EXPECT_EQ(state(), QStringLiteral("1100"));
    name->setText(QStringLiteral("Firma"));
    box->setChecked(true);
    EXPECT_EQ(state(), QStringLiteral("0011")); // a name typed before does not count
    name->setText(QStringLiteral("Firma2"));
    EXPECT_EQ(state(), QStringLiteral("1011"));
    // The box was turned on a second time above, but the template was still there, so the editor
    // did not come again.
    EXPECT_EQ(editorRuns, 1);

    // The editor comes again only when the template has gone; "Konfigurace..." always opens it.
    box->setChecked(false);
    QFile::remove(data(QStringLiteral("SQL/DefaultSQL.udl")));
    expectEditor();
    box->setChecked(true);
    EXPECT_EQ(editorRuns, 2);
    expectEditor();
    wizard.Button4->click();
    EXPECT_EQ(editorRuns, 3);
    // Turning the box on again asked for a new name, and opening the editor with the button
    // changes none of the four states.
    EXPECT_EQ(state(), QStringLiteral("0011"));

    // An empty path proposes "Firma01.mdb" of the data folder; "Ok" gives the name only.
    QString path, database = QStringLiteral("Stara");
    bool server = false;
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* w) {
        EXPECT_EQ(child<QLineEdit>(w, "Edit3")->text(), data(QStringLiteral("Firma01.mdb")));
        EXPECT_EQ(child<QLineEdit>(w, "Edit5")->text(), QStringLiteral("Stara"));
        child<QLineEdit>(w, "Edit5")->setText(QStringLiteral("Nova"));
        child<QPushButton>(w, "Button2")->click();
    });
    ASSERT_TRUE(wizard.Execute(path, database, server));
    EXPECT_EQ(path, QString());
    EXPECT_EQ(database, QStringLiteral("Nova"));
    EXPECT_TRUE(server);

    // A server database name must be a plain name; a data link of that name must not exist.
    ScriptedAnswerer answerer;
    // An empty file is enough, since only the name Je.udl has to be taken.
    QFile(data(QStringLiteral("Je.udl"))).open(QIODevice::WriteOnly);
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* w) {
        // Three names are refused for their characters and "Je" for the existing link. The wizard
        // stays open after each and is then given up.
        for (const char* typed : {"../x", "a/b", "a b", "Je"}) {
            child<QLineEdit>(w, "Edit5")->setText(QLatin1String(typed));
            child<QPushButton>(w, "Button2")->click();
        }
        child<QPushButton>(w, "Button1")->click();
    });
    database = QStringLiteral("Stara");
    EXPECT_FALSE(wizard.Execute(path, database, server));
    // Giving up must not write into the caller's variables, although other names were typed
    // meanwhile.
    EXPECT_EQ(database, QStringLiteral("Stara"));
    QStringList seen;
    for (const auto& call : answerer.calls())
        seen << call.text;
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Jméno databáze není platné!"),
                                 QStringLiteral("Jméno databáze není platné!"),
                                 QStringLiteral("Jméno databáze není platné!"),
                                 QStringLiteral("Soubor již existuje!")}));
}

namespace {

void dropServerDatabase(const QString& host, const QString& name)
{
    const QString handle = QStringLiteral("drop_") + name;
    {
        // The inner block ends the handle before removeDatabase, since Qt wants no live
        // QSqlDatabase or query on a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), handle);
        db.setHostName(host);
        // PostgreSQL does not drop the database a session is connected to, so the connection goes
        // to "postgres" instead.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("vexlor"));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS \"") + name +
                               QStringLiteral("\" WITH (FORCE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(handle);
}

} // namespace

TEST_F(FirmCreation, ServerFirmThroughTheWizardOpensEndToEnd)
{
    ScriptedAnswerer answerer;
    vx::test::PgTestDatabase server;
    const QString name = QStringLiteral("Firma_") + server.name();

    // The user turns the server box on, sets the template up in the data-link dialog and names
    // the new database.
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
        // Armed before the box is turned on: there is no template yet, so that step opens the
        // data-link dialog and blocks until its "Ok".
        onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
            child<QLineEdit>(editor, "HostEdit")->setText(server.host());
            // The template points at the test's own database; the firm gets a new one under
            // another name, and the two are told apart at the end.
            child<QLineEdit>(editor, "DatabaseEdit")->setText(server.name());
            child<QLineEdit>(editor, "UserEdit")->setText(QStringLiteral("vexlor"));
            child<QPushButton>(editor, "OkButton")->click();
        });
        child<QCheckBox>(wizard, "CheckBox1")->setChecked(true);
        child<QLineEdit>(wizard, "Edit5")->setText(name);
        child<QPushButton>(wizard, "Button2")->click();
    });
    const QString result = inOut->CreateFirmDatabase();
    const QString udl = data(name + QStringLiteral(".udl"));
    EXPECT_EQ(result, udl);
    EXPECT_TRUE(answerer.calls().empty());
    // The link file holds login data, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(udl).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // The firm list preselects it and the opener opens it without an upgrade.
    TAgendyDlg list(inOut.get());
    list.FillFirmList(result);
    ASSERT_EQ(list.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(list.ListView1->selectedItems().first()->text(1), name + QStringLiteral(".udl"));
    const QString link = TInOutManager::BuildConnectionString(udl);
    EXPECT_EQ(rows(link, QStringLiteral("select verze from verze")), QStringList{QStringLiteral("3.850")});
    QStringList sent;
    // Set only now, after the creation, so the list holds just what opening sends. No CREATE in it
    // means that the schema was found complete.
    manager->DataVexlor->DBStructure->StatementSent = [&](const QString& sql) { sent << sql; };
    inOut->OpenFirmDatabase(false, udl);
    EXPECT_EQ(inOut->FirmDatabasePath, udl);
    EXPECT_TRUE(sent.filter(QStringLiteral("CREATE")).isEmpty());
    // Shows that the link leads to the new database and not to the one in the template it was made
    // from.
    EXPECT_EQ(rows(link, QStringLiteral("select current_database()")), QStringList{name});
    EXPECT_EQ(tableCount(link), 30);
    // A new firm does not start empty: table mj has its three rows from the start.
    EXPECT_EQ(rows(link, QStringLiteral("select count(*) from mj")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(link, QStringLiteral("select popis, pred, cislo from cisrady")),
              QStringList{QStringLiteral("Objednávky 2026|OBJ2026/|0001")});

    // The own firm is written on the server.
    TNastaveniFirmy firm(inOut.get());
    // The values are read first, as in the dialog, so that saving the changed name writes the
    // other fields back as they were.
    firm.Load();
    firm.Edits[0]->setText(QStringLiteral("Server s.r.o."));
    firm.Save();
    EXPECT_EQ(inOut->ReadFirmName(udl), QStringLiteral("Server s.r.o."));
    EXPECT_TRUE(answerer.calls().empty());

    // The template's own database got no tables.
    EXPECT_EQ(tableCount(QStringLiteral("FILE NAME=") + data(QStringLiteral("SQL/DefaultSQL.udl"))), 0);
    // The program's own connection is released first, then the database is dropped. It was made by
    // the program under its own name, so the test has to remove it.
    manager->DataVexlor->DeleteConnection(QStringLiteral("Con"));
    dropServerDatabase(server.host(), name);
}

// "Nová" with "Využít MS SQL server" by a planner's role that may make databases but is no
// superuser, the template reaching the server's "postgres" as the README has it.
TEST_F(FirmCreation, ServerFirmOfARoleThatIsNoSuperuser)
{
    ScriptedAnswerer answerer;
    vx::test::PgTestRole role;
    ASSERT_TRUE(QDir(data(QString())).mkdir(QStringLiteral("SQL")));
    // The template is written beforehand, so turning the box on in the wizard opens no editor and
    // none has to be armed.
    ASSERT_TRUE(vx::ado::writeUdlFile(DefaultSqlLinkPath(), role.initString()));
    const QString name = QStringLiteral("Firma_") + role.name();
    onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
        child<QCheckBox>(wizard, "CheckBox1")->setChecked(true);
        child<QLineEdit>(wizard, "Edit5")->setText(name);
        child<QPushButton>(wizard, "Button2")->click();
    });
    const QString udl = data(name + QStringLiteral(".udl"));
    EXPECT_EQ(inOut->CreateFirmDatabase(), udl);
    EXPECT_TRUE(answerer.calls().empty());
    const QString link = TInOutManager::BuildConnectionString(udl);
    EXPECT_EQ(tableCount(link), 30);
    EXPECT_EQ(rows(link, QStringLiteral("select verze from verze")), QStringList{QStringLiteral("3.850")});
    // The collation catalogue belongs to one database, so this shows that the role was able to
    // create the collation in its own new database.
    EXPECT_EQ(rows(link, QStringLiteral("select count(*) from pg_collation where collname = 'czech_ci'")),
              QStringList{QStringLiteral("1")});
    inOut->OpenFirmDatabase(false, udl);
    EXPECT_EQ(inOut->FirmDatabasePath, udl);
    EXPECT_TRUE(answerer.calls().empty());
    // The role's object ends with the test body, before TearDown destroys the manager, so the open
    // connection is given up here.
    manager->DataVexlor->DeleteConnection(QStringLiteral("Con"));
}

TEST_F(FirmCreation, FailedServerCreationLeavesNoLinkAndNoSchema)
{
    vx::test::PgTestDatabase server;
    ASSERT_TRUE(QDir(data(QString())).mkdir(QStringLiteral("SQL")));
    ASSERT_TRUE(vx::ado::writeUdlFile(DefaultSqlLinkPath(), server.initString()));
    // Goes through the whole wizard with the template written above and returns what the creation
    // gives back: the link's path, or an empty text on failure.
    const auto create = [&](const QString& database) {
        onModal(QStringLiteral("TNewFirma"), [&](QWidget* wizard) {
            child<QCheckBox>(wizard, "CheckBox1")->setChecked(true);
            child<QLineEdit>(wizard, "Edit5")->setText(database);
            child<QPushButton>(wizard, "Button2")->click();
        });
        return inOut->CreateFirmDatabase();
    };

    // The database exists on the server already (it is the template's own).
    ScriptedAnswerer answerer;
    EXPECT_EQ(create(server.name()), QString());
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_TRUE(answerer.calls()[0].text.startsWith(QStringLiteral("Databázi firmy nelze vytvořit.")));
    EXPECT_FALSE(QFileInfo::exists(data(server.name() + QStringLiteral(".udl"))));
    // A database that was there before must not be filled with the firm's tables when the creation
    // is refused.
    EXPECT_EQ(tableCount(QStringLiteral("FILE NAME=") + DefaultSqlLinkPath()), 0);

    // The template reaches no server: the error is told, its password masked.
    TDataLinkFields fields{program.path() + QStringLiteral("/nikde"), QString(), QStringLiteral("postgres"),
                           QStringLiteral("vexlor"), QStringLiteral("tajne;heslo")};
    ASSERT_TRUE(vx::ado::writeUdlFile(DefaultSqlLinkPath(), TDataLinkDlg::BuildInitString(fields)));
    answerer.clear();
    EXPECT_EQ(create(QStringLiteral("Firma")), QString());
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_TRUE(answerer.calls()[0].text.startsWith(QStringLiteral("Databázi firmy nelze vytvořit.\n")));
    // The password holds a semicolon and so stands quoted in the connection text. The check looks
    // for the part before the semicolon, which must be masked like the rest.
    EXPECT_FALSE(answerer.calls()[0].text.contains(QStringLiteral("tajne")));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("Firma.udl"))));
    // The failed try must clean up its working connection too, so that the next creation can use
    // the same name.
    EXPECT_EQ(manager->DataVexlor->ConnectionExists(QStringLiteral("VytvarneniDB")), 0);
}

TEST(OwnFirmDialog, KeyboardGoesFromTheNameTopToBottom)
{
    // The dialog is only shown here, without loading or saving, so it needs no manager.
    TNastaveniFirmy firm(nullptr);
    firm.show();
    // Keyboard focus is given only to an active window, and the events have to be processed before
    // focusWidget() can tell it.
    QApplication::setActiveWindow(&firm);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), firm.Edits[0]);
    // The billing page: Název, Ulice, PSČ, Obec, (past the hidden delivery page) the page tabs,
    // the contact rows in reading order and the buttons.
    QStringList order;
    QWidget* w = firm.Edits[0];
    // Fifteen stops are expected: four address fields, the tab bar, eight contact fields and two
    // buttons.
    for (int i = 0; i < 15; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        // The focus chain is a ring that also holds labels, hidden pages and other widgets the Tab
        // key passes over. The inner loop skips those and stops at the first field, so it cannot
        // run round for ever.
        while (w != firm.Edits[0] && (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)))
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"Edit1", "Edit2", "Edit3", "Edit4", "qt_tabwidget_tabbar", "Edit8", "Edit9",
                                  "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15",
                                  firm.Button2->objectName(), firm.Button1->objectName()}))
        << order.join(' ').toStdString();
}

TEST(DataLink, InitStringReadsBackAsTyped)
{
    // Beside a plain login the rows cover a socket folder without a port, a password with a
    // semicolon, both kinds of quotes and blanks at its ends, and values that begin with a quote.
    // Each would come back changed if the text were built without proper quoting.
    const TDataLinkFields cases[] = {
        {QStringLiteral("db.example.cz"), QStringLiteral("5433"), QStringLiteral("Firmy"),
         QStringLiteral("planovac"), QStringLiteral("heslo")},
        {QStringLiteral("/run/postgresql"), QString(), QStringLiteral("postgres"), QStringLiteral("vexlor"),
         QString()},
        {QStringLiteral("10.0.0.7"), QString(), QStringLiteral("Doprava_2026"), QStringLiteral("Jan Novák"),
         QStringLiteral(" a;b=\"c\"'d ")},
        {QStringLiteral("server"), QStringLiteral("5432"), QStringLiteral("x"), QStringLiteral("'u"),
         QStringLiteral("\"p")},
    };
    for (const TDataLinkFields& f : cases) {
        const QString text = TDataLinkDlg::BuildInitString(f);
        // The text must also be recognised as a server link, since the provider decides how a
        // connection is opened.
        EXPECT_EQ(vx::ado::providerOfText(text), vx::ado::ProviderSqlServer);
        const TDataLinkFields back = TDataLinkDlg::ParseInitString(text);
        EXPECT_EQ(back.Host, f.Host) << text.toStdString();
        EXPECT_EQ(back.Port, f.Port) << text.toStdString();
        EXPECT_EQ(back.Database, f.Database) << text.toStdString();
        EXPECT_EQ(back.User, f.User) << text.toStdString();
        EXPECT_EQ(back.Password, f.Password) << text.toStdString();
        // An empty text means that the fields are accepted.
        EXPECT_EQ(TDataLinkDlg::CheckFields(f), QString()) << text.toStdString();
    }

    struct Bad {
        TDataLinkFields fields;
        const char* why;
    } const bad[] = {
        {{QString(), QString(), QStringLiteral("x"), QString(), QString()}, "Zadejte server."},
        {{QStringLiteral("h"), QStringLiteral("0"), QStringLiteral("x"), QString(), QString()},
         "Port musí být číslo od 1 do 65535."},
        {{QStringLiteral("h"), QStringLiteral("99999"), QStringLiteral("x"), QString(), QString()},
         "Port musí být číslo od 1 do 65535."},
        {{QStringLiteral("/sock"), QStringLiteral("5432"), QStringLiteral("x"), QString(), QString()},
         "U složky soketu nelze zadat port."},
        {{QStringLiteral("h"), QString(), QStringLiteral("../x"), QString(), QString()},
         "Jméno databáze není platné!"},
        {{QStringLiteral("h"), QString(), QString(), QString(), QString()}, "Jméno databáze není platné!"},
        {{QStringLiteral("h"), QString(), QStringLiteral("x"), QString(), QStringLiteral("a\r\nProvider=x")},
         "Údaje připojení nesmějí obsahovat řídicí znaky."},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(TDataLinkDlg::CheckFields(b.fields), QString::fromUtf8(b.why)) << b.why;
}

TEST(DataLink, DialogEditsTheFileAndStornoLeavesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Firma.udl"));
    ASSERT_TRUE(vx::ado::writeUdlFile(
        path, QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=jan;"
                             "Password=tajne;Initial Catalog=Firma;Data Source=srv:5433")));
    // The bytes are kept as they are, because cancelling must not rewrite the file even with equal
    // content.
    const QByteArray before = vx::test::readFileBytes(path);

    onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
        // The source "srv:5433" is shown split at the colon, the host in one field and the port in
        // the other.
        EXPECT_EQ(child<QLineEdit>(editor, "HostEdit")->text(), QStringLiteral("srv"));
        EXPECT_EQ(child<QLineEdit>(editor, "PortEdit")->text(), QStringLiteral("5433"));
        EXPECT_EQ(child<QLineEdit>(editor, "DatabaseEdit")->text(), QStringLiteral("Firma"));
        EXPECT_EQ(child<QLineEdit>(editor, "UserEdit")->text(), QStringLiteral("jan"));
        auto* password = child<QLineEdit>(editor, "PasswordEdit");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // A change is made before cancelling, so the comparison afterwards would notice it if it
        // were saved.
        child<QLineEdit>(editor, "HostEdit")->setText(QStringLiteral("jiny"));
        child<QPushButton>(editor, "CancelButton")->click();
    });
    EXPECT_FALSE(EditDataLinkFile(path));
    EXPECT_EQ(vx::test::readFileBytes(path), before);

    ScriptedAnswerer answerer;
    onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
        vx::test::saveScreenshot(editor, QStringLiteral("data_link_dialog"));
        // The port and the socket folder exclude each other, so the first "Ok" gives one message
        // and saves nothing. After the port is cleared the second one succeeds.
        child<QLineEdit>(editor, "PortEdit")->setText(QStringLiteral("5"));
        child<QLineEdit>(editor, "HostEdit")->setText(QStringLiteral("/run/postgresql"));
        child<QPushButton>(editor, "OkButton")->click(); // refused: a socket folder has no port
        EXPECT_TRUE(editor->isVisible());
        child<QLineEdit>(editor, "PortEdit")->clear();
        child<QLineEdit>(editor, "PasswordEdit")->setText(QStringLiteral("nove;heslo"));
        child<QPushButton>(editor, "OkButton")->click();
    });
    EXPECT_TRUE(EditDataLinkFile(path));
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_EQ(answerer.calls()[0].text, QStringLiteral("U složky soketu nelze zadat port."));
    const auto lines = vx::ado::readUdlLines(path);
    ASSERT_TRUE(lines.has_value());
    // Read back from the file through the same parser. The password with a semicolon must return
    // whole, and the database, which was not touched, must still be there.
    const TDataLinkFields saved = TDataLinkDlg::ParseInitString(vx::ado::providerLine(*lines));
    EXPECT_EQ(saved.Host, QStringLiteral("/run/postgresql"));
    EXPECT_EQ(saved.Port, QString());
    EXPECT_EQ(saved.Database, QStringLiteral("Firma"));
    EXPECT_EQ(saved.Password, QStringLiteral("nove;heslo"));
    // The saved file holds the password, so it must stay unreadable for the group and others after
    // the rewrite as well.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(FirmCreation, EditDefaultSqlLinkMakesTheTemplateOnceAndKeepsIt)
{
    int runs = 0;
    onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
        ++runs;
        child<QPushButton>(editor, "CancelButton")->click();
    });
    inOut->EditDefaultSqlLink();
    EXPECT_EQ(runs, 1);
    // Cancelling the editor leaves the new template empty; opening alone writes no connection into
    // it.
    EXPECT_EQ(vx::test::readFileBytes(DefaultSqlLinkPath()), QByteArray());
    ASSERT_TRUE(vx::ado::writeUdlFile(DefaultSqlLinkPath(),
                                      QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=x;Data Source=h")));
    const QByteArray written = vx::test::readFileBytes(DefaultSqlLinkPath());
    onModal(QStringLiteral("TDataLinkDlg"), [&](QWidget* editor) {
        ++runs;
        EXPECT_EQ(child<QLineEdit>(editor, "HostEdit")->text(), QStringLiteral("h"));
        child<QPushButton>(editor, "CancelButton")->click();
    });
    // The template now has content. The editor must show its host, and the file must keep its
    // bytes when the editor is cancelled.
    inOut->EditDefaultSqlLink();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(vx::test::readFileBytes(DefaultSqlLinkPath()), written);

    // A "SQL" that is a file: the folder cannot be made; told, no editor.
    QDir(data(QStringLiteral("SQL"))).removeRecursively();
    // With a plain file of that name in the way the folder cannot be made. No dialog is armed for
    // the next call, since none may open.
    QFile(data(QStringLiteral("SQL"))).open(QIODevice::WriteOnly);
    ScriptedAnswerer answerer;
    inOut->EditDefaultSqlLink();
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_EQ(answerer.calls()[0].text,
              QStringLiteral("Nelze vytvořit adresář ") + data(QStringLiteral("SQL.")));
    EXPECT_EQ(runs, 2);
}

TEST_F(FirmCreation, OwnFirmRoundTripsItsFifteenColumns)
{
    const QString path = makeFirm(QStringLiteral("Firma1_2026.mdb"));
    inOut->OpenFirmDatabase(false, path);
    ASSERT_EQ(inOut->FirmDatabasePath, path);
    ScriptedAnswerer answerer;

    TNastaveniFirmy first(inOut.get());
    // Old text is put in on purpose: the table has no row yet, and Load must empty the fields
    // instead of leaving what was there.
    for (QLineEdit* edit : first.Edits)
        edit->setText(QStringLiteral("stará hodnota"));
    first.Load();
    for (QLineEdit* edit : first.Edits)
        EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
    QStringList typed;
    for (int i = 0; i < 15; ++i) {
        // Each field gets its own value, so swapped columns would be noticed. The quote and the
        // semicolon test how values enter the SQL, the Czech letters the encoding. With "Ž15;'ů"
        // the longest value has six characters.
        typed << QStringLiteral("Ž%1;'ů").arg(i + 1);
        first.Edits[i]->setText(typed.last());
    }
    vx::test::saveScreenshot(&first, QStringLiteral("own_firm_dialog"));
    // No edit takes more than its column holds.
    first.Edits[2]->setText(QStringLiteral("1234567"));
    EXPECT_EQ(first.Edits[2]->text(), QStringLiteral("123456"));
    // The typed value is put back, because the row is compared below with the whole typed list.
    first.Edits[2]->setText(typed[2]);
    first.Button2->click();
    EXPECT_EQ(inOut->GetFirmNameText(), typed[0]);

    // The columns stand in the order of Edits: index 0 is nazev, 2 is psc and 13 is ico.
    const QString columns = QStringList({"nazev", "ulice", "psc", "obec", "ulice2", "psc2", "obec2", "tel",
                                         "mob", "fax", "email", "www", "dic", "ico", "registr"})
                                .join(QLatin1Char(','));
    // All fifteen values as one line; a second row in the table would make the list longer and
    // fail the comparison.
    EXPECT_EQ(rows(jet(path), QStringLiteral("select ") + columns + QStringLiteral(" from firma")),
              QStringList{typed.join(QLatin1Char('|'))});

    // A second save edits the one row; an empty name shows as without a name.
    TNastaveniFirmy second(inOut.get());
    second.Load();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(second.Edits[i]->text(), typed[i]);
    second.Edits[0]->clear();
    second.Edits[13]->setText(QStringLiteral("12345678"));
    second.Save();
    // One row with an empty name and the new number. A second insert would show as a further line,
    // and a NULL name as the word NULL.
    EXPECT_EQ(rows(jet(path), QStringLiteral("select nazev, ico from firma")),
              QStringList{QStringLiteral("|12345678")});
    EXPECT_EQ(inOut->GetFirmNameText(), QStringLiteral("'...bez názvu...'"));

    // "Storno" through the launcher leaves the table as it was.
    onModal(QStringLiteral("TNastaveniFirmy"), [&](QWidget* w) {
        // Edit14 is Edits[13], so this is the number saved just before.
        EXPECT_EQ(child<QLineEdit>(w, "Edit14")->text(), QStringLiteral("12345678"));
        child<QLineEdit>(w, "Edit1")->setText(QStringLiteral("Nevloženo"));
        child<QPushButton>(w, "Button1")->click();
    });
    inOut->ShowFirmSettings();
    // Still one row, and its name is still empty, so the text typed before "Storno" was not
    // written.
    EXPECT_EQ(rows(jet(path), QStringLiteral("select count(*), max(nazev) from firma")),
              QStringList{QStringLiteral("1|")});
    onModal(QStringLiteral("TNastaveniFirmy"), [&](QWidget* w) {
        child<QLineEdit>(w, "Edit1")->setText(QStringLiteral("Uloženo"));
        child<QPushButton>(w, "Button2")->click();
    });
    inOut->ShowFirmSettings();
    EXPECT_EQ(inOut->ReadFirmName(path), QStringLiteral("Uloženo"));
    // The data set used by the dialog has to be closed after each run, so that the name is free
    // for the next one.
    EXPECT_EQ(manager->DataVexlor->DataSetExists(QStringLiteral("Open")), 0);
    // No message is expected in the whole test; one that came is printed with its text.
    for (const auto& call : answerer.calls())
        ADD_FAILURE() << call.text.toStdString();
}

TEST_F(FirmCreation, NewYearDialogNamesTheFileByTheYear)
{
    const QString source = makeFirm(QStringLiteral("Firma1_2026.mdb"));
    TNovyRokDlg dialog;
    // Both are passed in and out: the source file and its year go in, the new file and the chosen
    // year come back on "Ok".
    QString path = source, year = QStringLiteral("2026");
    onModal(QStringLiteral("TNovyRokDlg"), [&](QWidget* w) {
        auto* list = child<QListWidget>(w, "CheckListBox1");
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        EXPECT_TRUE(child<QLineEdit>(w, "Edit2")->isReadOnly());
        // This year's name is the source's own, so the rule adds "(1)".
        EXPECT_EQ(child<QLineEdit>(w, "Edit1")->text(), data(QStringLiteral("Firma1_2026(1).mdb")));
        auto* updown = child<QSpinBox>(w, "UpDown1");
        // From 2026 to 2027, and the proposed name follows in the same step; no "(1)" is needed
        // because that file does not exist.
        updown->stepUp();
        EXPECT_EQ(child<QLineEdit>(w, "Edit1")->text(), data(QStringLiteral("Firma1_2027.mdb")));
        updown->stepUp(); // the year after the given one is the highest
        EXPECT_EQ(updown->value(), 2027);
        vx::test::saveScreenshot(w, QStringLiteral("new_year_dialog"));
        child<QPushButton>(w, "Button2")->click();
    });
    ASSERT_TRUE(inOut->ShowNewYearDialog(path, year));
    EXPECT_EQ(path, data(QStringLiteral("Firma1_2027.mdb")));
    EXPECT_EQ(year, QStringLiteral("2027"));
    EXPECT_FALSE(QFileInfo::exists(path)); // names only

    path = source;
    year = QStringLiteral("2026");
    onModal(QStringLiteral("TNovyRokDlg"), [&](QWidget* w) {
        // The year is changed before the dialog is given up, so the checks below show that neither
        // value reaches the caller.
        child<QSpinBox>(w, "UpDown1")->stepDown();
        child<QPushButton>(w, "Button1")->click();
    });
    EXPECT_FALSE(dialog.Execute(path, year));
    EXPECT_EQ(path, source);
    EXPECT_EQ(year, QStringLiteral("2026"));
    // The year is put before the extension, and the extension comes out in lower case even when
    // the source has ".MDB".
    EXPECT_EQ(TNovyRokDlg::MakeNewFileName(data(QStringLiteral("FIRMA.MDB")), QStringLiteral("2005")),
              data(QStringLiteral("FIRMA_2005.mdb")));

    // A data link has no next year's name: "Ok" stays disabled.
    path = data(QStringLiteral("Server.udl"));
    onModal(QStringLiteral("TNovyRokDlg"), [&](QWidget* w) {
        EXPECT_FALSE(child<QPushButton>(w, "Button2")->isEnabled());
        child<QPushButton>(w, "Button1")->click();
    });
    EXPECT_FALSE(dialog.Execute(path, year));
}

TEST_F(FirmCreation, NewYearFromTheFirmListCopiesAndEmptiesTheYear)
{
    const QString source = makeFirm(QStringLiteral("Firma1_2026.mdb"));
    {
        // The block closes this connection before the firm list and the copying work with the
        // file.
        Connection c;
        c.setConnectionString(jet(source));
        c.open();
        // One row that must be carried into the new year and one, in table fa, that must not.
        c.execute(QStringLiteral("insert into firma (nazev) values ('Doprava')"));
        c.execute(QStringLiteral("insert into fa (firma) values ('Odběratel')"));
    }
    InstallFirmList(*inOut);
    QStringList listed;
    onModal(QStringLiteral("TAgendyDlg"), [&](QWidget* list) {
        // Armed before Button3 is clicked, since that click blocks in the year dialog and returns
        // after the copy is made.
        onModal(QStringLiteral("TNovyRokDlg"), [&](QWidget* w) {
            // The year after the firm's own is offered, with its own name.
            EXPECT_EQ(child<QSpinBox>(w, "UpDown1")->value(), 2027);
            EXPECT_EQ(child<QLineEdit>(w, "Edit1")->text(), data(QStringLiteral("Firma1_2027.mdb")));
            child<QPushButton>(w, "Button2")->click();
        });
        child<QPushButton>(list, "Button3")->click();
        // The new firm is the one chosen.
        ASSERT_NE(child<QTreeWidget>(list, "ListView1")->currentItem(), nullptr);
        EXPECT_EQ(child<QTreeWidget>(list, "ListView1")->currentItem()->text(1),
                  QStringLiteral("Firma1_2027.mdb"));
        auto* view = child<QTreeWidget>(list, "ListView1");
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            listed << view->topLevelItem(i)->text(1);
        // The list is closed without opening a firm, so FirmDatabasePath has to stay empty.
        child<QPushButton>(list, "Button1")->click();
    });
    ScriptedAnswerer answerer;
    inOut->OpenFirmDatabase(false, QString());
    // Which firm was made is told.
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_EQ(answerer.calls()[0].text,
              QStringLiteral("Firma „Doprava“ pro rok 2027 byla vytvořena v souboru Firma1_2027.mdb."));
    // Sorted first, so that only the set of listed files counts and not their order in the list.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Firma1_2026.mdb"), QStringLiteral("Firma1_2027.mdb")}));
    const QString copy = data(QStringLiteral("Firma1_2027.mdb"));
    // In the copy fa is empty while the firm's own name has stayed; the source checked below keeps
    // its row.
    EXPECT_EQ(rows(jet(copy), QStringLiteral("select count(*) from fa")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(jet(copy), QStringLiteral("select nazev from firma")),
              QStringList{QStringLiteral("Doprava")});
    EXPECT_EQ(rows(jet(source), QStringLiteral("select count(*) from fa")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(inOut->FirmDatabasePath, QString());

    // The backup of a whole firm file.
    EXPECT_EQ(inOut->BackupDatabase(source), 1);
    // The date stands as day, month and year without separators, here 14 December 2026 from the
    // fixed clock, before the name of the source file.
    const QString backup = program.path() + QStringLiteral("/Zaloha/Zaloha_14122026_Firma1_2026.mdb");
    EXPECT_EQ(rows(jet(backup), QStringLiteral("select count(*) from fa")), QStringList{QStringLiteral("1")});
    // SQLite's own check of the file structure: a single row "ok" means that the copy is whole and
    // not just readable in one table.
    EXPECT_EQ(rows(jet(backup), QStringLiteral("pragma integrity_check")), QStringList{QStringLiteral("ok")});
}

TEST_F(FirmCreation, NewFirmPageOrTheBrowsersHomePage)
{
    QStringList shown;
    inOut->NavigateBrowser = [&](const QString& page) { shown << page; };
    // No page file exists yet, so the browser gets an empty text, which stands for its home page.
    inOut->ShowNewFirmPage();
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Pages")));
    const QString page = program.path() + QStringLiteral("/Pages/novafirma.htm");
    QFile(page).open(QIODevice::WriteOnly);
    // The same call after the file has been made must pass its full path, so the file is looked
    // for on each call.
    inOut->ShowNewFirmPage();
    EXPECT_EQ(shown, (QStringList{QString(), page}));
}

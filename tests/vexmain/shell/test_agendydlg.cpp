/*
 * Drives the firm list dialog over real files: listing and preselection, choosing, deleting,
 * renaming and making a new year. FirmList gives each test a temporary program folder and fills it
 * with SQLite databases under ".mdb" names. A test first makes its files and then calls open(),
 * because the dialog reads the folder when FillFirmList runs. Button clicks and the replaceable
 * callbacks stand for the user, and a ScriptedAnswerer takes the message boxes, so nothing waits
 * for input. The outcome is read from the rows, the settings, the recorded boxes and the files on
 * disk.
 */
#include "vexmain/shell/TAgendyDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using vx::win::ScriptedAnswerer;

namespace {

// A data folder beside a temporary program folder, with SQLite firm files.
class FirmList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(program.data(QString())).isDir());
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        // The clock stands still in December 2026, so the year offered for a new firm does not
        // depend on the day the tests run.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    void TearDown() override
    {
        // The dialog was given a pointer to inOut and is freed first, while the manager and the
        // global pointer to it are still there. The manager itself goes later, with the members.
        dialog.reset();
        vx::clock::setFixedNow(QDateTime());
        MainManager = nullptr;
    }
    QString data(const QString& name) const { return program.data(name); }

    void makeFirm(const QString& file, const QString& firmName)
    {
        // Qt keeps connections by name for the whole process, so a unique name keeps this one from
        // replacing another.
        const QString name = QUuid::createUuid().toString();
        {
            // The inner block ends the life of the query and of the database handle before
            // removeDatabase is called. Qt requires that no handle to a connection is left when it
            // is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(data(file));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(
                query.exec(QStringLiteral("create table firma (id integer primary key, nazev text)")));
            query.prepare(QStringLiteral("insert into firma (nazev) values (?)"));
            query.addBindValue(firmName);
            ASSERT_TRUE(query.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    void touch(const QString& file, const QByteArray& content = QByteArray())
    {
        // WriteOnly creates the file or empties an existing one, so the default content gives an
        // empty file.
        QFile f(data(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The standard fixture: two firms, a read-only firm, a read-only data link and a ".BAK".
    void makeFixture()
    {
        makeFirm(QStringLiteral("Firma1_2026.mdb"), QStringLiteral("Žluťoučká doprava"));
        makeFirm(QStringLiteral("Firma2_2026.mdb"), QStringLiteral("Chladírny"));
        makeFirm(QStringLiteral("Hotel.mdb"), QStringLiteral("Hotel"));
        makeFirm(QStringLiteral("Jen.mdb"), QStringLiteral("Jen ke čtení"));
        // The read-only ".mdb" must stay out of the list, while the equally read-only ".udl" must
        // appear in it. The ".BAK" stays out too, so six files give four rows.
        QFile::setPermissions(data(QStringLiteral("Jen.mdb")), QFile::ReadOwner);
        touch(QStringLiteral("Server.udl"));
        QFile::setPermissions(data(QStringLiteral("Server.udl")), QFile::ReadOwner);
        touch(QStringLiteral("Stara.mdb.BAK"));
    }
    // Replaces any earlier dialog, so a reference returned before is no longer valid. The file
    // name is the one to preselect; an empty one leaves the choice to the last file stored in the
    // settings.
    TAgendyDlg& open(const QString& fileName = QString())
    {
        dialog = std::make_unique<TAgendyDlg>(&inOut);
        dialog->FillFirmList(fileName);
        return *dialog;
    }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < dialog->ListView1->topLevelItemCount(); ++i)
            out << dialog->ListView1->topLevelItem(i)->text(0) + QLatin1Char('|') +
                       dialog->ListView1->topLevelItem(i)->text(1);
        return out;
    }
    // When the selection is not exactly one row, the count comes back as text, so a failed
    // comparison shows how many rows were selected.
    QString selected() const
    {
        const auto items = dialog->ListView1->selectedItems();
        return items.size() == 1 ? items.first()->text(1) : QStringLiteral("<%1 selected>").arg(items.size());
    }
    static void setLast(const QString& file)
    {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        settings.WriteString(QStringLiteral("LastFileOpen"), file);
    }
    static QString setting(const QString& name)
    {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        return settings.ReadString(name);
    }

    // The order of the members matters. Both temporary folders exist before inOut, whose
    // constructor reads the settings, and they outlive everything below. The dialog is last and is
    // thus destroyed before inOut, to which it points.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    std::unique_ptr<TMainManager> manager;
    TInOutManager inOut;
    std::unique_ptr<TAgendyDlg> dialog;
};

// The boxes of the dialog itself; the firm-name reader reports the unreadable data link too.
std::vector<vx::win::MessageBoxCall> own(const ScriptedAnswerer& answerer)
{
    // The kept boxes stay in the order they were shown, so an index counts only the dialog's own
    // boxes.
    std::vector<vx::win::MessageBoxCall> out;
    for (const auto& call : answerer.calls())
        if (!call.text.startsWith(QLatin1String("ADOConnectionsList")))
            out.push_back(call);
    return out;
}

} // namespace

// With no firm to act on, the buttons for opening, new year and deleting are off. Once the
// callback has returned the path of a new firm, the dialog reads the folder again by itself and
// selects that firm.
TEST_F(FirmList, EmptyFolderLeavesOnlyNewAndCancel)
{
    TAgendyDlg& d = open();
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(d.Button2->isEnabled());
    EXPECT_FALSE(d.Button3->isEnabled());
    EXPECT_FALSE(d.Button4->isEnabled());
    EXPECT_TRUE(d.Button5->isEnabled());
    EXPECT_TRUE(d.Button1->isEnabled());
    // Filling the list also makes the data folder the current directory of the process.
    EXPECT_EQ(QDir::currentPath(), QDir(data(QString())).absolutePath());

    bool asked = false;
    d.CreateFirmDatabase = [&] {
        asked = true;
        makeFirm(QStringLiteral("Firma1_2026.mdb"), QStringLiteral("Nová firma"));
        return data(QStringLiteral("Firma1_2026.mdb"));
    };
    d.Button5->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Nová firma|Firma1_2026.mdb")});
    EXPECT_EQ(selected(), QStringLiteral("Firma1_2026.mdb"));
}

TEST_F(FirmList, ListsFirmsSortedWithTheirNamesAndPreselects)
{
    makeFixture();
    open();
    // Sorted by the shown name in Czech order: "Ch" follows "H", so Chladírny comes after Hotel,
    // and "Ž" is last. The empty data link yields no firm name and gets the substitute text, whose
    // leading punctuation puts it first.
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("'...bez názvu...'|Server.udl"), QStringLiteral("Hotel|Hotel.mdb"),
                           QStringLiteral("Chladírny|Firma2_2026.mdb"),
                           QStringLiteral("Žluťoučká doprava|Firma1_2026.mdb")}));
    EXPECT_EQ(selected(), QStringLiteral("Server.udl")); // first in sorted order
    EXPECT_TRUE(dialog->Button3->isEnabled());
    EXPECT_TRUE(dialog->Button4->isEnabled());
    vx::test::saveScreenshot(dialog.get(), "agendy_dialog");

    // No next year of a data link: the user is told what to do instead, nothing is made.
    {
        ScriptedAnswerer answerer;
        // The list of files taken before the click is compared with the one after it, so a file
        // left behind by the refusal would be noticed.
        const QStringList before = QDir(data(QString())).entryList(QDir::Files);
        dialog->Button3->click();
        ASSERT_EQ(answerer.calls().size(), 1u);
        EXPECT_EQ(answerer.calls()[0].caption, QStringLiteral("Informace"));
        EXPECT_EQ(answerer.calls()[0].text,
                  QStringLiteral(
                      "Firma \u201EServer\u201C je uložena v databázi na serveru; nový rok program "
                      "zakládá jen kopií souboru MDB.\nZaložte pro nový rok novou firmu tlačítkem "
                      "\u201ENová\u201C s volbou \u201EVyužít MS SQL server\u201C, otevřete ji a adresář "
                      "firem, vozidla, personál, zboží a omezení do ní převezměte v nabídce Nastavení "
                      "\u203A Import z datového propojení Server.udl."));
        EXPECT_EQ(QDir(data(QString())).entryList(QDir::Files), before);
    }

    struct Case {
        const char* last;
        const char* passed;
        const char* expected;
    } const cases[] = {
        {"Hotel.mdb", "", "Hotel.mdb"},
        {"Hotel.mdb", "/jinde/Firma1_2026.mdb", "Firma1_2026.mdb"},
        {"Firma1_2026.mdb", "Hotel.mdb", "Hotel.mdb"},
        {"hotel.mdb", "", "Server.udl"},
        {"Hotel.mdb", "HOTEL.MDB", "Hotel.mdb"},
        {"", "Firma2_2026.mdb", "Firma2_2026.mdb"},
    };
    // One dialog is refilled for each case, so the stored name must be read at each fill and not
    // just once. A passed name wins over the stored one, and its folder is ignored:
    // "/jinde/Firma1_2026.mdb" selects Firma1_2026.mdb. The stored name is compared exactly:
    // "hotel.mdb" matches no row, and the first one is selected instead.
    for (const Case& c : cases) {
        setLast(QLatin1String(c.last));
        dialog->FillFirmList(QLatin1String(c.passed));
        EXPECT_EQ(selected(), QLatin1String(c.expected)) << c.last << " / " << c.passed;
        EXPECT_TRUE(dialog->Button3->isEnabled());
    }
}

TEST_F(FirmList, OkRecordsTheChoiceAndReportsAVanishedFile)
{
    makeFixture();
    open(QStringLiteral("Hotel.mdb"));
    ScriptedAnswerer answerer;
    // The file goes after the list was filled, so the row is still selected when OK is pressed and
    // only the click can find out.
    QFile::remove(data(QStringLiteral("Hotel.mdb")));
    dialog->Button2->click();
    ASSERT_EQ(own(answerer).size(), 1u);
    EXPECT_EQ(own(answerer)[0].text, QStringLiteral("Soubor Hotel.mdb nelze najít."));
    EXPECT_EQ(own(answerer)[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(own(answerer)[0].flags, vx::win::MB_OK);
    EXPECT_TRUE(dialog->ChosenPath.isEmpty());
    // No path is chosen and the dialog is not accepted, yet the name is on record in the settings
    // and in inOut.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(setting(QStringLiteral("LastFileOpen")), QStringLiteral("Hotel.mdb"));
    EXPECT_EQ(inOut.FirmFileName, QStringLiteral("Hotel.mdb"));

    dialog->FillFirmList(QStringLiteral("Firma2_2026.mdb"));
    dialog->Button2->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->ChosenPath, data(QStringLiteral("Firma2_2026.mdb")));
    EXPECT_EQ(dialog->ChosenName, QStringLiteral("Chladírny"));
    EXPECT_EQ(setting(QStringLiteral("LastFullFileNameOpen")), data(QStringLiteral("Firma2_2026.mdb")));
    // Still the one box from the failed attempt: a successful choice shows none.
    EXPECT_EQ(own(answerer).size(), 1u);
}

TEST_F(FirmList, ModalDialogClosesOnStorno)
{
    makeFixture();
    open();
    // exec() blocks, so the click is queued beforehand and runs once the dialog's own event loop
    // has started.
    QTimer::singleShot(0, dialog.get(), [this] { dialog->Button1->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog->ChosenPath.isEmpty());
}

// InstallFirmList puts the dialog behind ChooseFirm. No file is passed, so the stored
// Firma2_2026.mdb is preselected, and pressing OK returns its full path and firm name through the
// two references.
TEST_F(FirmList, OpenerChoosesThroughTheDialog)
{
    makeFixture();
    setLast(QStringLiteral("Firma2_2026.mdb"));
    InstallFirmList(inOut);
    QTimer::singleShot(0, [] {
        // The dialog is created inside ChooseFirm and the test has no pointer to it, so it is
        // looked up as the active modal widget.
        auto* shown = dynamic_cast<TAgendyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->Button2->click();
    });
    QString path, name;
    inOut.ChooseFirm(QString(), path, name);
    EXPECT_EQ(path, data(QStringLiteral("Firma2_2026.mdb")));
    EXPECT_EQ(name, QStringLiteral("Chladírny"));
}

TEST_F(FirmList, SmazatMovesToBakAndRefusesTheOpenFirm)
{
    makeFixture();
    // An older backup is in the way, and deleting must replace it. The comparison with the bytes
    // of Hotel.mdb below shows that the backup is the firm itself and no longer this text.
    touch(QStringLiteral("Hotel.mdb.BAK"), "old");
    const QByteArray hotel = vx::test::readFileBytes(data(QStringLiteral("Hotel.mdb")));
    open(QStringLiteral("Hotel.mdb"));
    ScriptedAnswerer answerer;
    // Answers are queued before the click that needs them. No leaves the file alone; the second
    // click gets Yes and moves it.
    answerer.push(vx::win::IDNO);
    dialog->Button4->click();
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("Hotel.mdb"))));
    answerer.push(vx::win::IDYES);
    dialog->Button4->click();
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("Hotel.mdb"))));
    EXPECT_EQ(vx::test::readFileBytes(data(QStringLiteral("Hotel.mdb.BAK"))), hotel);
    EXPECT_EQ(rows().size(), 3);
    // Index 1 is the question of the second click, as the refused first click has asked once
    // already.
    EXPECT_EQ(own(answerer)[1].text, QStringLiteral("Opravdu si přejete smazat aktuální firmu?"));
    EXPECT_EQ(own(answerer)[1].caption, QStringLiteral("Dotaz"));

    // This path marks the firm as open. Even with Yes at hand the file must stay. The last box is
    // examined, so the check holds whether or not the question comes before the refusal.
    inOut.FirmDatabasePath = data(QStringLiteral("Firma2_2026.mdb"));
    dialog->FillFirmList(QStringLiteral("Firma2_2026.mdb"));
    answerer.push(vx::win::IDYES);
    dialog->Button4->click();
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("Firma2_2026.mdb"))));
    EXPECT_EQ(own(answerer).back().text, QStringLiteral("Otevřenou firmu nelze smazat."));
}

// Runs the rename with answers that must be refused and some that must work. A null message marks
// success. That case must stay last in the table, because it takes Hotel.mdb away and every case
// starts by selecting that file.
TEST_F(FirmList, RenameChecksTheNewName)
{
    makeFixture();
    open(QStringLiteral("Hotel.mdb"));
    ScriptedAnswerer answerer;
    struct Case {
        QString answer;
        const char* message;
    } const cases[] = {
        {"x.udl", "Jméno souboru není platné!"},
        {"x", "Jméno souboru není platné!"},
        {"a.mdb.mdb", "Jméno souboru není platné!"},
        {"../Venku.mdb", "Jméno souboru není platné!"},
        {"a/b.mdb", "Jméno souboru není platné!"},
        {"C:\\x.mdb", "Jméno souboru není platné!"},
        // the file would lose its name at the zero
        {QStringLiteral("x") + QChar(0) + QStringLiteral(".mdb"), "Jméno souboru není platné!"},
        {"a\nb.mdb", "Jméno souboru není platné!"},
        {"a\x7f.mdb", "Jméno souboru není platné!"},
        {QString::fromUtf8("x\u202Ebdm.mdb"), "Jméno souboru není platné!"},
        {".skryta.mdb", "Jméno souboru není platné!"},
        {QString(300, u'x') + ".mdb", "Jméno souboru není platné!"},
        {"Hotel.mdb", "Soubor již existuje!"},
        {"Firma1_2026.mdb", "Soubor již existuje!"},
        {"HOTEL2.MDB", nullptr},
    };
    for (const Case& c : cases) {
        // Boxes of the previous case are dropped, so the count of one below belongs to this answer
        // alone.
        answerer.clear();
        // The callback receives the current file name and overwrites it with the new one. An
        // answer equal to the current name counts as a file that already exists.
        dialog->AskNewFileName = [&](QString& name) {
            EXPECT_EQ(name, QStringLiteral("Hotel.mdb"));
            name = c.answer;
        };
        dialog->FillFirmList(QStringLiteral("Hotel.mdb"));
        dialog->Pejmenovatsoubor1Click();
        if (c.message) {
            ASSERT_EQ(own(answerer).size(), 1u) << qPrintable(c.answer);
            EXPECT_EQ(own(answerer)[0].text, QString::fromUtf8(c.message)) << qPrintable(c.answer);
            EXPECT_TRUE(QFile::exists(data(QStringLiteral("Hotel.mdb"))));
        } else {
            EXPECT_TRUE(own(answerer).empty());
            EXPECT_FALSE(QFile::exists(data(QStringLiteral("Hotel.mdb"))));
            // Only the file name changes: the firm's name is read from inside the database and is
            // still Hotel. An upper-case suffix is accepted.
            EXPECT_TRUE(rows().contains(QStringLiteral("Hotel|HOTEL2.MDB")));
        }
    }
    // The answer with ".." would have landed here, one level above the data folder.
    EXPECT_FALSE(QFile::exists(program.path() + QStringLiteral("/Venku.mdb")));

    // The open firm keeps its name.
    inOut.FirmDatabasePath = data(QStringLiteral("HOTEL2.MDB"));
    answerer.clear();
    dialog->AskNewFileName = [](QString& name) { name = QStringLiteral("Hotel3.mdb"); };
    dialog->FillFirmList(QStringLiteral("HOTEL2.MDB"));
    dialog->Pejmenovatsoubor1Click();
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("HOTEL2.MDB"))));
    ASSERT_EQ(own(answerer).size(), 1u);
    EXPECT_EQ(own(answerer)[0].text, QStringLiteral("Otevřenou firmu nelze přejmenovat."));

    // Czech letters and characters that only look like a slash are plain letters of a name.
    inOut.FirmDatabasePath = data(QStringLiteral("Firma1_2026.mdb"));
    for (const QString& name :
         {QStringLiteral("Dopravní firma Žďár.mdb"), QStringLiteral("a\u2215b\uFF0Fc.mdb")}) {
        answerer.clear();
        // The two names form a chain: the first pass renames HOTEL2.MDB, the second starts from
        // the name the first pass gave. HOTEL2.MDB is gone by then, which is how the pass is told
        // apart.
        const QString from = QFile::exists(data(QStringLiteral("HOTEL2.MDB")))
                                 ? QStringLiteral("HOTEL2.MDB")
                                 : QStringLiteral("Dopravní firma Žďár.mdb");
        dialog->AskNewFileName = [&](QString& answer) { answer = name; };
        dialog->FillFirmList(from);
        dialog->Pejmenovatsoubor1Click();
        EXPECT_TRUE(own(answerer).empty()) << qPrintable(name);
        EXPECT_TRUE(QFile::exists(data(name))) << qPrintable(name);
        EXPECT_FALSE(QFile::exists(data(from))) << qPrintable(name);
    }
}

// Makes the year 2027 from Hotel.mdb and compares both databases afterwards: the copy has lost its
// row in fa and one of its two rows in carservis, while the source keeps its own row in fa. The
// additional tables are created first, as makeFirm makes only firma.
TEST_F(FirmList, NewYearCopiesAndEmptiesTheCopy)
{
    makeFixture();
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(data(QStringLiteral("Hotel.mdb")));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char* table : {"fa", "fapol", "rozstop", "roztrasy", "rozvoz"})
                ASSERT_TRUE(query.exec(
                    QStringLiteral("create table %1 (id integer primary key)").arg(QLatin1String(table))));
            ASSERT_TRUE(query.exec(QStringLiteral(
                "create table putovky (id integer primary key, idcar integer, endkm integer)")));
            ASSERT_TRUE(
                query.exec(QStringLiteral("create table cars (klic integer primary key, startkm integer)")));
            ASSERT_TRUE(query.exec(QStringLiteral(
                "create table carservis (id integer primary key, servis integer, stav integer)")));
            ASSERT_TRUE(query.exec(QStringLiteral("insert into fa (id) values (1)")));
            ASSERT_TRUE(query.exec(QStringLiteral("insert into carservis values (1, 0, 0), (2, 1, 0)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    open(QStringLiteral("Hotel.mdb"));
    ScriptedAnswerer answerer;
    // Both arguments come in as suggestions and go out as the user's choice; returning true
    // confirms it. With the clock at 2026 the year offered is 2027.
    dialog->ShowNewYearDialog = [&](QString& path, QString& year) {
        EXPECT_EQ(path, data(QStringLiteral("Hotel.mdb")));
        // The year after the current one for a name without a year.
        EXPECT_EQ(year, QString::number(vx::clock::now().date().year() + 1));
        path = data(QStringLiteral("Hotel_2027.mdb"));
        year = QStringLiteral("2027");
        return true;
    };
    dialog->Button3->click();
    // Which firm was made is told, and it is the one chosen in the list.
    ASSERT_EQ(own(answerer).size(), 1u);
    EXPECT_EQ(own(answerer)[0].caption, QStringLiteral("Informace"));
    EXPECT_EQ(own(answerer)[0].text,
              QStringLiteral("Firma „Hotel“ pro rok 2027 byla vytvořena v souboru Hotel_2027.mdb."));
    EXPECT_TRUE(rows().contains(QStringLiteral("Hotel|Hotel_2027.mdb")));
    ASSERT_NE(dialog->ListView1->currentItem(), nullptr);
    EXPECT_EQ(dialog->ListView1->currentItem()->text(1), QStringLiteral("Hotel_2027.mdb"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newyear-check"));
    {
        db.setDatabaseName(data(QStringLiteral("Hotel_2027.mdb")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(
            query.exec(QStringLiteral("select (select count(*) from fa), (select count(*) from carservis)")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 0);
        EXPECT_EQ(query.value(1).toInt(), 1);
        // A new database name takes effect only when the connection is opened again, hence the
        // close and open before the source is queried.
        db.setDatabaseName(data(QStringLiteral("Hotel.mdb")));
        db.close();
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(query.exec(QStringLiteral("select count(*) from fa")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
    // The handle must let go of the connection before its name is removed; the query has already
    // ended with the block above.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("newyear-check"));
}

// Hotel.mdb has only the table firma here, without the tables the test above adds, and preparing
// the new year fails. The user gets a single box and no word of success.
TEST_F(FirmList, AFailedNewYearIsToldAndListsNoNewFirm)
{
    makeFixture();
    open(QStringLiteral("Hotel.mdb"));
    ScriptedAnswerer answerer;
    dialog->ShowNewYearDialog = [&](QString& path, QString&) {
        path = data(QStringLiteral("Hotel_2027.mdb"));
        return true;
    };
    dialog->Button3->click();
    ASSERT_EQ(own(answerer).size(), 1u);
    EXPECT_TRUE(own(answerer)[0].text.startsWith(QStringLiteral("Databázi nového roku nelze připravit.")));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("Hotel_2027.mdb"))));
    for (const QString& row : rows())
        EXPECT_FALSE(row.contains(QStringLiteral("2027"))) << row.toStdString();
    // Besides the target file, no working copy under a "Kopie_" name may remain in the data
    // folder.
    EXPECT_TRUE(QDir(data(QString())).entryList({QStringLiteral("Kopie_*")}, QDir::Files).isEmpty());
}

/*
 * Checks how a firm database is opened: the path is given or chosen, its stored version is tested,
 * the schema is checked and older columns copied where needed, and "Con" is pointed at the result.
 * The fixture sets the MainManager global, fixes the clock and records the statements that
 * DBStructure sends. Firms are copies of one template file, altered by SQL to look old, new or
 * damaged. Tests open them through io and read the files back over connections of their own, then
 * check that no temporary connection or dataset is left.
 */
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/PgTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using vx::ado::Connection;
using vx::win::ScriptedAnswerer;

namespace {

// Connection names that must not be registered once an opening has ended, whether its check passed
// or failed.
const char* const TemporaryHandles[] = {"NF", "TestDB", "KontrolaDB", "TestDB1", "CopyDB1", "OpenCon"};

class FirmOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        // io is handed no manager, so it can reach this one only through the global, which has to
        // be set before a test uses io.
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        // The date reappears in the version rows that an upgrade writes: they hold 2026-12-15
        // 00:00:00, without the 10:30.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
        manager->DataVexlor->DBStructure->StatementSent = [this](const QString& sql) {
            statements.append(sql);
        };
    }
    void TearDown() override
    {
        // The clock and the global outlive the fixture, so both are reset here; the manager itself
        // is destroyed with the fixture.
        vx::clock::setFixedNow(QDateTime());
        MainManager = nullptr;
    }

    // A firm database with the whole schema, changed by the given statements (Jet dialect).
    // (Copies of one database made once per program.)
    QString makeFirm(const QString& name, const QStringList& statements = {})
    {
        // Both statics are set up at the first call, and the directory has to come first because
        // the initializer of the path uses it. The template has the tables but no rows in verze,
        // mj or firma, which several tests count on.
        static QTemporaryDir templateDir;
        static const QString templatePath = [] {
            const QString path = templateDir.filePath("template.mdb");
            Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            TDBStructure s(0);
            EXPECT_EQ(s.CreateDatabase(&c, path), 1);
            return path;
        }();
        const QString path = dir.filePath(name);
        // QFile::copy() does not overwrite, so a name can be used only once within a test.
        EXPECT_TRUE(QFile::copy(templatePath, path));
        Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(path));
        c.open();
        for (const QString& sql : statements)
            c.execute(sql);
        return path;
    }

    // Statements that change the schema.
    QStringList schemaChanges() const
    {
        // Counts only what was recorded since statements was last cleared. INSERT, UPDATE and
        // other statements are left out, so an empty result means that no table, index or column
        // was added.
        QStringList out;
        for (const QString& sql : statements)
            if (sql.startsWith("CREATE", Qt::CaseInsensitive) || sql.startsWith("ALTER", Qt::CaseInsensitive))
                out.append(sql);
        return out;
    }

    // Rows of a query as texts, fields joined by "|".
    QStringList rows(const QString& path, const QString& sql)
    {
        // Reads over its own connection rather than "Con", so the result shows what the file holds
        // and works for a firm that is not open.
        Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(path));
        c.open();
        QSqlQuery q = c.select(sql);
        QStringList out;
        while (q.next()) {
            QStringList fields;
            // A null field is written as NULL to tell it from an empty text, which matters where a
            // column copy must keep nulls.
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out.append(fields.join('|'));
        }
        return out;
    }

    // Looks only for leftovers. Whether "Con" itself points at the right firm is checked through
    // conText().
    void expectOnlyCon()
    {
        for (const char* h : TemporaryHandles)
            EXPECT_EQ(manager->DataVexlor->ConnectionExists(h), 0) << h;
        EXPECT_EQ(manager->DataVexlor->DataSetExists("TDB"), 0);
        EXPECT_EQ(manager->DataVexlor->DataSetExists("CopyTDB"), 0);
    }

    // Gives an empty text when "Con" is not registered, so a comparison fails instead of
    // dereferencing a null pointer.
    QString conText()
    {
        TADOConnection* c = manager->DataVexlor->ConnectionsList->GetConnection("Con");
        return c ? c->connectionString() : QString();
    }

    std::unique_ptr<TMainManager> manager;
    // Constructed together with the fixture, before SetUp() runs, so its constructor cannot count
    // on MainManager pointing at this manager.
    TInOutManager io;
    QTemporaryDir dir;
    QStringList statements;
};

TEST(TInOutManagerTexts, ConnectionTextsAndVersions)
{
    // The extension decides the form, whatever its case: .MdB gives a Jet text, .udl a FILE NAME
    // link. Other paths give an empty text, including "mdb" without a dot and the longer .mdbx.
    EXPECT_EQ(TInOutManager::BuildConnectionString("/d/x.MdB"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/x.MdB;Mode=ReadWrite|Share Deny None;Persist "
              "Security Info=False");
    EXPECT_EQ(TInOutManager::BuildConnectionString("/d/Firma.udl"), "FILE NAME=/d/Firma.udl");
    for (const char* other : {"/d/x.mdbx", "/d/x", "", "mdb", "/d/x.db"})
        EXPECT_EQ(TInOutManager::BuildConnectionString(other), "") << other;
    // An extension with no name before it does not count as an MDB file.
    EXPECT_FALSE(TInOutManager::IsMdbFile(".mdb"));
    EXPECT_TRUE(TInOutManager::IsMdbFile("a.MDB"));
    EXPECT_FALSE(TInOutManager::IsMdbFile("a.udl"));

    // Versions are compared as numbers, with a comma or a point: 10.0 is newer than 3.850 although
    // it sorts earlier as text, and 3.85 equals 3.850, so it is not newer. Texts that are not one
    // number, such as 3.9.1 or an empty one, count as not newer.
    struct Row {
        const char* stored;
        bool newer;
    } rows[] = {{"3.900", true},  {"3,9", true}, {"4", true},      {"3.850", false}, {"3.85", false},
                {"3.849", false}, {"", false},   {"chyba", false}, {"3.9.1", false}, {"10.0", true}};
    for (const Row& r : rows)
        EXPECT_EQ(TInOutManager::IsNewerVersion(r.stored, "3.850"), r.newer) << r.stored;
}

TEST(TInOutManagerTexts, DataDirectory)
{
    vx::test::ScopedSettingsFolder settings;
    qputenv("VEXLOR_PROGRAM_DIR", "/opt/vexlor");
    // With no DataDir stored, the directory is Data under the program directory.
    EXPECT_EQ(GetDataDirectory(), "/opt/vexlor/Data/");
    {
        // The scope ends the writing manager before the setting is read back. A stored path
        // without a final slash gets one, and a path that has one, as in the next block, does not
        // get a second.
        TSetingManager s("\\ProgramSeting", 1);
        s.WriteString("DataDir", "/srv/firmy");
    }
    EXPECT_EQ(GetDataDirectory(), "/srv/firmy/");
    {
        TSetingManager s("\\ProgramSeting", 1);
        s.WriteString("DataDir", "/srv/firmy2/");
    }
    EXPECT_EQ(GetDataDirectory(), "/srv/firmy2/");
    {
        TSetingManager s("\\ProgramSeting", 0); // the current user's value does not count
        s.WriteString("DataDir", "/home/x/");
    }
    EXPECT_EQ(GetDataDirectory(), "/srv/firmy2/");
    // The environment belongs to the whole process, so the variable would otherwise reach later
    // tests.
    qunsetenv("VEXLOR_PROGRAM_DIR");
}

TEST_F(FirmOpening, VersionTestAndUpgrade)
{
    // The cases differ only in the verze table. The check is skipped for 3.850 and for a newer
    // version, which gets a warning box instead. The text 3.85 is the same number but still goes
    // through the check and is rewritten as 3.850. An empty or missing table counts as an old
    // firm, and two old rows end up as one. Only the missing table makes the schema run create
    // something.
    struct Case {
        const char* name;
        QStringList setup;
        bool upgrade;
        bool creates; // the schema run adds something
        QStringList versionAfter;
        size_t boxes;
    } cases[] = {
        {"current.mdb",
         {"insert into verze (datum, verze) values (#1/2/2025#, '3.850')"},
         false,
         false,
         {"2025-01-02 00:00:00|3.850"},
         0},
        {"short.mdb",
         {"insert into verze (datum, verze) values (#1/2/2025#, '3.85')"},
         true,
         false,
         {"2026-12-15 00:00:00|3.850"},
         0},
        {"newer.mdb",
         {"insert into verze (datum, verze) values (#1/2/2025#, '3.900')"},
         false,
         false,
         {"2025-01-02 00:00:00|3.900"},
         1},
        {"empty.mdb", {}, true, false, {"2026-12-15 00:00:00|3.850"}, 0},
        {"none.mdb", {"drop table verze"}, true, true, {"2026-12-15 00:00:00|3.850"}, 0},
        {"two.mdb",
         {"insert into verze (datum, verze) values (#1/2/2020#, '3.1')",
          "insert into verze (datum, verze) values (#1/2/2021#, '3.2')"},
         true,
         false,
         {"2026-12-15 00:00:00|3.850"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFirm(c.name, c.setup);
        ScriptedAnswerer answers;
        int shown = 0;
        // Set again for each case, because it captures that case's own counter by reference.
        io.ProgressShown = [&](TPrubehDlg* w) {
            ++shown;
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Kontrola databáze"));
            EXPECT_EQ(w->Label1->text(), QString::fromUtf8("Program provádí kontrolu a opravu databáze..."));
            if (QString(c.name) == "short.mdb")
                vx::test::saveScreenshot(w, "tinoutmanager_upgrade");
        };
        // Drops what earlier cases recorded, so schemaChanges() speaks of this opening alone.
        statements.clear();
        io.OpenFirmDatabase(false, path);
        EXPECT_EQ(shown, c.upgrade ? 1 : 0);
        // A check of a complete schema sends no CREATE or ALTER, so running it on a firm that
        // lacks nothing changes no structure.
        EXPECT_EQ(schemaChanges().isEmpty(), !c.creates) << schemaChanges().join("; ").toStdString();
        EXPECT_EQ(rows(path, "select datum, verze from verze"), c.versionAfter);
        // Even current.mdb, which skips the check, gets the three units. Only the firm of a newer
        // program, the one case with a box, keeps its empty mj.
        EXPECT_EQ(rows(path, "select count(*) from mj").value(0), c.boxes ? "0" : "3") << "volume units";
        ASSERT_EQ(answers.calls().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(answers.calls()[0].text,
                      QString::fromUtf8("Verze databáze je novější než verze programu!\n"
                                        "Může dojít k poškození dat. Aktualizujte program."));
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
        }
        // Holds for the newer firm too: the warning does not stop the opening.
        EXPECT_EQ(io.FirmDatabasePath, path);
        EXPECT_EQ(conText(), TInOutManager::BuildConnectionString(path));
        expectOnlyCon();
    }
}

TEST_F(FirmOpening, OlderColumnsAreCopiedOnceTheSchemaAddsTheNewOnes)
{
    // Six tables are rebuilt with only their old column, named text, value or time. The schema run
    // has to add text1, value1 or time1 before the old values can be copied. The template's verze
    // is empty, so the check runs.
    const QString path = makeFirm(
        "legacy.mdb",
        {"drop table carservis",
         "create table carservis (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
         "insert into carservis (text) values ('Výměna oleje')", "insert into carservis (text) values (NULL)",
         "drop table fapol", "create table fapol (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
         "insert into fapol (text) values ('Položka')", "drop table putovky",
         "create table putovky (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
         "insert into putovky (text) values ('Jízda')", "drop table omezeni",
         "create table omezeni (klic integer IDENTITY(1, 1) NOT NULL, value TEXT (50))",
         "insert into omezeni (value) values ('3,5')", "drop table rozstop",
         "create table rozstop (klic integer IDENTITY(1, 1) NOT NULL, time Date)",
         "insert into rozstop (time) values (#12/30/1899 0:15:00#)", "drop table roztrasy",
         "create table roztrasy (klic integer IDENTITY(1, 1) NOT NULL, time Date)",
         "insert into roztrasy (time) values (#12/30/1899 1:30:00#)"});
    // A database whose carservis already has text1: nothing is copied there.
    const QString later =
        makeFirm("later.mdb", {"alter table carservis add column text TEXT (250)",
                               "insert into carservis (text, text1) values ('stará', 'nová')"});
    ScriptedAnswerer answers;
    io.OpenFirmDatabase(false, path);
    // The null row shows that a missing text is copied as null and not as an empty text.
    EXPECT_EQ(rows(path, "select text, text1 from carservis order by klic"),
              (QStringList{QString::fromUtf8("Výměna oleje|Výměna oleje"), "NULL|NULL"}));
    EXPECT_EQ(rows(path, "select text1 from fapol"), QStringList{QString::fromUtf8("Položka")});
    EXPECT_EQ(rows(path, "select text1 from putovky"), QStringList{QString::fromUtf8("Jízda")});
    EXPECT_EQ(rows(path, "select value1 from omezeni"), QStringList{"3,5"});
    // The two time columns read back in different forms: a quarter of an hour in rozstop as
    // 30.12.1899 0:15:00, an hour and a half in roztrasy as 1899-12-30 01:30:00. Both carry 30
    // December 1899, day zero of the date type, because only a time was stored.
    EXPECT_EQ(rows(path, "select time1 from rozstop"), QStringList{"30.12.1899 0:15:00"});
    EXPECT_EQ(rows(path, "select time1 from roztrasy"), QStringList{"1899-12-30 01:30:00"});
    // text and text1 hold different words here, so a copy made by mistake would show as the old
    // word in both.
    io.OpenFirmDatabase(false, later);
    EXPECT_EQ(rows(later, "select text, text1 from carservis"), QStringList{QString::fromUtf8("stará|nová")});
    EXPECT_TRUE(answers.calls().empty());
    expectOnlyCon();
}

// A firm of the program's version made before some lookup indexes existed gets them when it is
// opened, with no check of the database shown and its version left as it was; a firm of a newer
// program is used as it is.
TEST_F(FirmOpening, AFirmOfThisVersionGetsTheMissingLookupIndexes)
{
    const QStringList dropped = {"putovky_idcar_endkm", "putovky_idcar_datum", "carservis_idklic_datum",
                                 "rozvoz_datvyt"};
    // The names come from SQLite's own catalogue, sorted, which is why the expected list below has
    // a different order from dropped.
    const QString indexes = "select name from sqlite_master where type = 'index' and name in "
                            "('putovky_idcar_endkm', 'putovky_idcar_datum', 'carservis_idklic_datum', "
                            "'rozvoz_datvyt') order by name";
    QStringList drops;
    for (const QString& index : dropped)
        drops.append("drop index " + index);
    // The name has spaces, accented letters and a semicolon, the character that also separates the
    // fields of a connection text. The opening has to find the file in spite of it.
    const QString current =
        makeFirm("Dopravní firma Žďár; s.r.o._2026.mdb",
                 QStringList{"insert into verze (datum, verze) values (#1/2/2025#, '3.850')"} + drops);
    const QString newer = makeFirm(
        "newer.mdb", QStringList{"insert into verze (datum, verze) values (#1/2/2025#, '3.900')"} + drops);
    // Makes sure the indexes are really gone, as otherwise the check after the opening would prove
    // nothing.
    ASSERT_TRUE(rows(current, indexes).isEmpty());
    int shown = 0;
    io.ProgressShown = [&](TPrubehDlg*) { ++shown; };
    ScriptedAnswerer answers;
    io.OpenFirmDatabase(false, current);
    EXPECT_EQ(rows(current, indexes), (QStringList{"carservis_idklic_datum", "putovky_idcar_datum",
                                                   "putovky_idcar_endkm", "rozvoz_datvyt"}));
    EXPECT_EQ(rows(current, "select datum, verze from verze"), QStringList{"2025-01-02 00:00:00|3.850"});
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(io.FirmDatabasePath, current);
    // Opened again: nothing more to make.
    io.OpenFirmDatabase(false, current);
    EXPECT_EQ(rows(current, indexes).size(), 4);
    io.OpenFirmDatabase(false, newer);
    EXPECT_TRUE(rows(newer, indexes).isEmpty());
    expectOnlyCon();
}

TEST_F(FirmOpening, VolumeUnits)
{
    // A unit that has nothing to do with volume must neither stop the three from being added nor
    // be changed.
    const QString bare = makeFirm("bare.mdb", {"insert into mj (nazev) values ('ks')"});
    EXPECT_TRUE(io.EnsureVolumeUnits(bare));
    // The cast makes the coefficient print as a whole number, so that 1000 can be compared as
    // text.
    const QStringList three = rows(bare, "select nazev, popis, idklic, cast(koeficient as integer), klic "
                                         "from mj where nazev <> 'ks' order by klic");
    ASSERT_EQ(three.size(), 3);
    // The fifth field is the key of the cm3 row. The base unit has idklic 0 and coefficient 1,
    // while dm3 and m3 must carry this key in idklic, with coefficients 1000 and 1000000.
    const QString base = three[0].section('|', 4);
    EXPECT_EQ(three[0], QString::fromUtf8("cm3|základní jednotka|0|1|") + base);
    EXPECT_TRUE(three[1].startsWith(QString::fromUtf8("dm3|decimetr kubický|") + base + "|1000|"));
    EXPECT_TRUE(three[2].startsWith(QString::fromUtf8("m3|metr kubický|") + base + "|1000000|"))
        << three[2].toStdString();
    // A second call finds the units and adds nothing: ks and the three volume units make 4 rows.
    EXPECT_TRUE(io.EnsureVolumeUnits(bare));
    EXPECT_EQ(rows(bare, "select count(*) from mj").value(0), "4");

    // CM3 in capitals counts as the existing base unit. Only dm3 is added, and it points at the
    // key of CM3; the m3 row that was there keeps its idklic of 0.
    const QString partial =
        makeFirm("partial.mdb", {"insert into mj (nazev, idklic, koeficient) values ('m3', 0, 1000000)",
                                 "insert into mj (nazev, idklic, koeficient) values ('CM3', 0, 1)"});
    EXPECT_TRUE(io.EnsureVolumeUnits(partial));
    const QString cm3 = rows(partial, "select klic from mj where nazev = 'CM3'").value(0);
    EXPECT_EQ(rows(partial, "select nazev, idklic from mj order by klic"),
              (QStringList{"m3|0", "CM3|0", "dm3|" + cm3}));
    expectOnlyCon();
}

TEST_F(FirmOpening, AFailedCheckIsReportedAndTheFirmOpensAllTheSame)
{
    // Its version is the program's own, so this firm opens without a check and gives a known state
    // before the failing one.
    const QString good =
        makeFirm("good.mdb", {"insert into verze (datum, verze) values (#1/2/2025#, '3.850')"});
    // A view in the place of a table makes the schema run fail.
    const QString broken =
        makeFirm("broken.mdb", {"insert into verze (datum, verze) values (#1/2/2025#, '3.1')",
                                "drop table imexpod", "create view imexpod as select 1 as x"});
    ScriptedAnswerer answers;
    std::vector<bool> commands;
    io.EnableAgendaCommands = [&](bool on) { commands.push_back(on); };
    io.OpenFirmDatabase(false, good);
    ASSERT_EQ(io.FirmDatabasePath, good);
    EXPECT_EQ(commands, std::vector<bool>{true});

    io.OpenFirmDatabase(false, broken);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QString::fromUtf8("Nelze provést kontrolu databáze!"));
    EXPECT_EQ(answers.calls()[0].caption, "Informace");
    // The old version has to stay after a failure, since it is what makes the next opening run the
    // check again.
    EXPECT_EQ(rows(broken, "select verze from verze"), QStringList{"3.1"}) << "no version after a failed run";
    EXPECT_EQ(io.FirmDatabasePath, broken);
    EXPECT_EQ(conText(), TInOutManager::BuildConnectionString(broken));
    // A failed check still leaves the firm open, so the agenda commands are enabled for it as
    // well.
    EXPECT_EQ(commands, (std::vector<bool>{true, true}));
    // The check is repeated at the next opening.
    answers.clear();
    io.OpenFirmDatabase(false, broken);
    EXPECT_EQ(answers.calls().size(), 1u);

    // A database that cannot be connected: an error box, the open firm stays.
    answers.clear();
    io.OpenFirmDatabase(false, dir.filePath("missing.mdb"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, "Chyba");
    // SQLite would by default create a file that does not exist, so this shows that a mistyped
    // path leaves no empty database behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.mdb")));
    EXPECT_EQ(io.FirmDatabasePath, broken);
    EXPECT_EQ(conText(), TInOutManager::BuildConnectionString(broken));
    // The third entry comes from opening broken.mdb again. The connection that failed does not
    // call the hook at all, neither to enable nor to disable.
    EXPECT_EQ(commands, (std::vector<bool>{true, true, true}));
    expectOnlyCon();
}

TEST_F(FirmOpening, AFailedColumnCopyLeavesTheVersionAndIsDoneAtTheNextOpening)
{
    const QString path = makeFirm(
        "legacy.mdb", {"insert into verze (datum, verze) values (#1/2/2025#, '3.1')", "drop table carservis",
                       "create table carservis (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))",
                       "insert into carservis (text) values ('Výměna oleje')",
                       "insert into carservis (text) values ('Pneu')"});
    {
        Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(path));
        c.open();
        // The trigger aborts each UPDATE that reaches a row of carservis, while reading the table
        // still works. The schema run therefore fails at the copying of the column.
        c.execute(
            "create trigger stop_copy before update on carservis begin select raise(abort, 'zamčeno'); end");
    }
    ScriptedAnswerer answers;
    io.OpenFirmDatabase(false, path);
    ASSERT_FALSE(answers.calls().empty());
    // Only the last box is compared, because the failed statement may bring boxes of its own
    // before it.
    EXPECT_EQ(answers.calls().back().text, QString::fromUtf8("Nelze provést kontrolu databáze!"));
    EXPECT_EQ(rows(path, "select verze from verze"), QStringList{"3.1"});
    EXPECT_EQ(io.FirmDatabasePath, path);
    expectOnlyCon();

    // Once the table can be written, the next opening copies the column and writes the version.
    {
        Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(path));
        c.open();
        c.execute("drop trigger stop_copy");
    }
    answers.clear();
    io.OpenFirmDatabase(false, path);
    EXPECT_TRUE(answers.calls().empty());
    // Whatever the failed run left in the table, both rows must have their text in the new column
    // after the second opening.
    EXPECT_EQ(rows(path, "select text1 from carservis order by klic"),
              (QStringList{QString::fromUtf8("Výměna oleje"), "Pneu"}));
    EXPECT_EQ(rows(path, "select verze from verze"), QStringList{"3.850"});
    expectOnlyCon();
}

TEST_F(FirmOpening, OpeningAFirmLeavesTheErrorLogEmpty)
{
    const QString older =
        makeFirm("older.mdb", {"insert into verze (datum, verze) values (#1/2/2025#, '3.1')",
                               "insert into firma (nazev) values ('Doprava Novák')"});
    const QString current =
        makeFirm("current.mdb", {"insert into verze (datum, verze) values (#1/2/2025#, '3.850')"});
    // The log is found by a relative path and may hold lines from earlier tests, so it is removed
    // before the part that is measured.
    QFile::remove("error.log");
    ScriptedAnswerer answers;
    // Reads the name while the choice is being made, so that this reading is covered by the check
    // of the log too.
    io.ChooseFirm = [&](const QString&, QString& chosen, QString& name) {
        name = io.ReadFirmName(older);
        chosen = older;
    };
    io.OpenFirmDatabase(true, "");
    // The first text is the name that the chooser handed over, the second is read from the firma
    // table of the open firm.
    EXPECT_EQ(io.GetFirmNameText(), QString::fromUtf8("Doprava Novák"));
    EXPECT_EQ(io.GetFirmField("nazev"), QString::fromUtf8("Doprava Novák"));
    io.OpenFirmDatabase(false, current);
    // current.mdb has no row in firma, which must give an empty text without a box or a line in
    // the log.
    EXPECT_EQ(io.ReadFirmName(current), "");
    EXPECT_EQ(io.GetFirmField("nazev"), "");
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(vx::test::readFileBytes("error.log"), QByteArray());
}

TEST_F(FirmOpening, GivingUpTheChoice)
{
    const QString good = makeFirm("good.mdb");
    std::vector<bool> commands;
    io.EnableAgendaCommands = [&](bool on) { commands.push_back(on); };
    int closed = 0;
    // Returning true lets the opening go on. The count of 3 at the end shows that the children are
    // closed at each opening, also when the choice is then given up.
    io.CloseAllChildren = [&] {
        ++closed;
        return true;
    };
    // Starts with a value that cannot be mistaken for the empty path, so the check below proves
    // that the chooser was called.
    QString offered = "x";
    io.ChooseFirm = [&](const QString& path, QString& chosen, QString& name) {
        offered = path;
        chosen = good;
        name = QString::fromUtf8("Doprava Novák");
    };
    ScriptedAnswerer answers;
    io.OpenFirmDatabase(true, "");
    EXPECT_EQ(offered, "");
    EXPECT_EQ(io.FirmDatabasePath, good);
    EXPECT_EQ(io.GetFirmNameText(), QString::fromUtf8("Doprava Novák"));

    // An empty chosen path is how the chooser says that nothing was picked. What follows depends
    // on the first argument of OpenFirmDatabase().
    io.ChooseFirm = [](const QString&, QString& chosen, QString&) { chosen.clear(); };
    io.OpenFirmDatabase(false, ""); // from a menu: the firm stays open
    EXPECT_EQ(io.FirmDatabasePath, good);
    EXPECT_EQ(conText(), TInOutManager::BuildConnectionString(good));
    io.OpenFirmDatabase(true, ""); // at the start: no firm, commands off, "Con" untouched
    EXPECT_EQ(io.FirmDatabasePath, "");
    // One true from the first opening and one false from giving up at the start; giving up from
    // the menu adds no entry.
    EXPECT_EQ(commands, (std::vector<bool>{true, false}));
    EXPECT_EQ(closed, 3);

    // A given path leaves the firm name empty.
    io.OpenFirmDatabase(false, good);
    EXPECT_EQ(io.GetFirmNameText(), "");
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(FirmOpening, FirmNameAndFields)
{
    const QString named =
        makeFirm("named.mdb", {"insert into firma (nazev, ico) values ('Doprava Novák', '12345678')"});
    // Three states of the firm table are read: one row, no row and no table. The last two both
    // give an empty name and no box.
    const QString empty = makeFirm("empty.mdb");
    const QString bare = makeFirm("bare.mdb", {"drop table firma"});
    ScriptedAnswerer answers;
    EXPECT_EQ(io.ReadFirmName(named), QString::fromUtf8("Doprava Novák"));
    EXPECT_EQ(io.ReadFirmName(empty), "");
    EXPECT_EQ(io.ReadFirmName(bare), "");
    // Data links that cannot be read give no name and no message while the firm list fills.
    QFile(dir.filePath("empty.udl")).open(QIODevice::WriteOnly);
    QFile garbage(dir.filePath("garbage.udl"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end.
    garbage.write(QByteArray("\xff\xfe\x00\x01[oledb]\nnic", 14));
    garbage.close();
    // A folder with the extension of a data link can turn up in a listing but cannot be read as a
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.udl"));
    for (const char* udl : {"empty.udl", "garbage.udl", "folder.udl", "missing.udl"})
        EXPECT_EQ(io.ReadFirmName(dir.filePath(udl)), "") << udl;
    // The streamed text is evaluated only when the check fails, so calls()[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(answers.calls().empty()) << answers.calls()[0].text.toStdString();
    io.OpenFirmDatabase(false, named);
    EXPECT_EQ(io.GetFirmField("ico"), "12345678");
    io.OpenFirmDatabase(false, empty);
    EXPECT_EQ(io.GetFirmField("ico"), "");
    // GetFirmField() must not leave its dataset registered, whether it found a row or not.
    EXPECT_EQ(manager->DataVexlor->DataSetExists("Open"), 0);
    expectOnlyCon();
}

TEST_F(FirmOpening, ServerDatabaseThroughItsDataLink)
{
    vx::test::PgTestDatabase pg;
    const QString udl = dir.filePath("Firma.udl");
    TDBStructure s(0);
    // The link file carries the server's connection details, so everything after this needs only
    // the path of the .udl file.
    ASSERT_EQ(s.WriteUdlFile(udl, pg.initString()), 1);
    {
        Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(udl));
        // Builds the whole schema on the server first, then puts carservis back into its old form
        // and adds two version rows, so that the opening has a column to copy and rows to merge.
        ASSERT_EQ(s.UpgradeSchema(&c), 1);
        c.execute("drop table carservis");
        c.execute("create table carservis (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))");
        c.execute("insert into carservis (text) values ('Výměna oleje')");
        c.execute("insert into verze (datum, verze) values (#1/2/2025#, '3.85')");
        c.execute("insert into verze (datum, verze) values (#1/3/2025#, '3.85')");
        c.execute("insert into firma (nazev) values ('Server s.r.o.')");
    }
    ScriptedAnswerer answers;
    EXPECT_EQ(io.ReadFirmName(udl), "Server s.r.o.");
    io.OpenFirmDatabase(false, udl);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(io.FirmDatabasePath, udl);
    // "Con" keeps the reference to the link file and not the details read from it.
    EXPECT_EQ(conText(), "FILE NAME=" + udl);
    EXPECT_EQ(io.ReadDatabaseVersion(udl), "3.850");
    // Both rows with 3.85 are replaced by a single 3.850, as in two.mdb of the version test.
    EXPECT_EQ(rows(udl, "select count(*) from verze").value(0), "1");
    EXPECT_EQ(rows(udl, "select text1 from carservis"), QStringList{QString::fromUtf8("Výměna oleje")});
    EXPECT_EQ(rows(udl, "select count(*) from mj").value(0), "3");
    EXPECT_EQ(io.GetFirmField("nazev"), "Server s.r.o.");
    expectOnlyCon();
}

} // namespace

// The master-data import of the main window's "Nastavení › Import" submenu: every row of the
// chosen database's table is appended to the open firm's table with the listed columns.

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/planningsupport.h"
#include "vexmain/shell/TInOutManager.h"

#include "exchangesupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// This text serves twice: as the expected list joined with ", " and as the select list of the
// queries below. A change in order or spacing therefore breaks the comparison even where the SQL
// would still work. The key klic is left out, because a copied row gets a new one.
const char* const AddressColumns =
    "firma, ulice, obec, psc, x, y, atlas, zx, zy, dodatek, exklic, ulice2, obec2, psc2, tel, mob, fax, "
    "email, "
    "www, ico, dic, zdrzeni, heslo, pouzivatot, otpo, otut, otst, otct, otpa, otso, otne";

// Each test gets a firm file as the import's target and a path for a source file. The settings and
// program folders are declared before the firm and the program, so they exist first and go last.
class MasterImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        // Row 30 gives a value to every column of AddressColumns, so a column lost or swapped in
        // the copying shows up. Its key is the highest in the table, which lets a test find the
        // copies with "klic > 30".
        firm.execute(
            "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y, atlas, zx, zy, dodatek, exklic, ulice2, "
            "obec2, psc2, tel, mob, fax, email, www, ico, dic, zdrzeni, heslo, pouzivatot, otpo, otut, "
            "otst, otct, otpa, otso, otne) VALUES (30, 'Mlékárna', 'Polní 4', 'Kyjov', '69701', '-5', "
            "'7', 'CzRep', '1', '2', 'vrata 3', 'E-30', 'Dlouhá 1', 'Hodonín', '69501', '518', '777', "
            "'519', 'm@k.cz', 'www.k.cz', '123', 'CZ123', #1/1/1900 0:15:00#, 'h', 1, '8-16', '8-16', "
            "'8-16', '8-16', '8-12', '', '')");
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // The import appends to this path, and Rows reads the same file, so the tests see what the
        // import really wrote.
        program->InOut->FirmDatabasePath = firm.path();
        // Only the path is set here. The file appears when a test calls CopyFirm, and QFile::copy
        // refuses to overwrite, so a test can call that once.
        source = QDir(folder.path()).filePath(QStringLiteral("zdroj.mdb"));
    }
    // The program is destroyed while the firm, the folders and the scripted answers it worked with
    // are still there.
    void TearDown() override { program.reset(); }
    // A copy of the firm's file as it is now.
    void CopyFirm() { ASSERT_TRUE(QFile::copy(firm.path(), source)); }
    QStringList Rows(const QString& sql) const { return vx::test::QueryRows(firm.path(), sql); }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    QString source;
};

TEST_F(MasterImport, TheColumnListsAreThoseOfTheFiveTables)
{
    EXPECT_EQ(TInOutManager::AddressBookImportFields().join(QStringLiteral(", ")),
              QString::fromLatin1(AddressColumns));
    EXPECT_EQ(TInOutManager::GoodsImportFields().size(), 11);
    EXPECT_EQ(TInOutManager::PersonImportFields().size(), 21);
    EXPECT_EQ(TInOutManager::CarImportFields().size(), 46);
    EXPECT_EQ(TInOutManager::CarImportFields().last(), QStringLiteral("fakturacekm"));
    EXPECT_EQ(TInOutManager::RestrictionNameImportFields(), QStringList{"nazev"});
}

// The address book from a copy of the firm's own file, chosen in the file dialog: every row is
// there twice, the copies under new keys with the listed columns equal.
TEST_F(MasterImport, TheAddressBookFromACopyOfTheFirmDoublesItsRows)
{
    CopyFirm();
    QStringList filters;
    // The answer has to be prepared before Trigger, because the menu item does not return until
    // the modal dialog is closed.
    vx::test::answerModal<QFileDialog>([&](QFileDialog& dialog) {
        filters << dialog.nameFilters() << dialog.selectedNameFilter();
        vx::test::ChooseFile(dialog, source);
    });
    ASSERT_TRUE(program->Trigger("Adresfirem1"));
    // The dialog's three filters come first and the selected one is appended as the fourth entry,
    // which is why the last text appears twice.
    EXPECT_EQ(filters, QStringList({"Access databáze (*.mdb)", "UDL soubor (*.udl)", "Všechny soubory (*.*)",
                                    "Všechny soubory (*.*)"}));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Importováno 3 záznamy."));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    EXPECT_TRUE(program->Form->isEnabled());

    const QString columns = QString::fromLatin1(AddressColumns);
    const QStringList before =
        Rows(QStringLiteral("select %1 from adf where klic in (12, 13, 30) order by klic").arg(columns));
    // The source is a copy of the target, so its keys 12, 13 and 30 are already taken. The three
    // copies must get keys above 30, and ordering by key pairs them with their originals.
    const QStringList added =
        Rows(QStringLiteral("select %1 from adf where klic > 30 order by klic").arg(columns));
    EXPECT_EQ(added, before);
    EXPECT_EQ(Rows("select count(*) from adf"), QStringList{"6"});
}

// Each item of the submenu imports its own table.
TEST_F(MasterImport, TheFiveItemsImportTheirTables)
{
    // The copy is taken once, before the first import, so it keeps the original counts while the
    // target grows. Each table is imported once and so doubles, for example four restriction names
    // become 8.
    CopyFirm();
    // Setting this function puts a fixed path in place of the file dialog.
    program->InOut->ChooseImportFile = [this] { return source; };
    const struct {
        const char* item;
        const char* table;
        const char* rows;
    } cases[] = {
        {"Adresfirem1", "adf", "6"},         {"Seznamzbo1", "zbozi", "2"},
        {"Seznampersonlu1", "drivers", "4"}, {"Seznamvozidel1", "cars", "4"},
        {"Omezen1", "nazvyomezeni", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The answers gathered for the previous item are dropped, so that the size of 1 below
        // speaks of this item alone.
        answers.clear();
        ASSERT_TRUE(program->Trigger(c.item));
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.startsWith(QStringLiteral("Importováno ")))
            << answers.calls()[0].text.toStdString();
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.table))),
                  QStringList{QString::fromLatin1(c.rows)});
    }
}

TEST_F(MasterImport, AnEmptySourceAddsNothingAndABadFileSaysTheImportFailed)
{
    CopyFirm();
    // The rows are deleted in the copy only. The firm keeps its three, and an import of no rows
    // still counts as a success with its own message.
    ASSERT_TRUE(vx::test::RunSqliteScript(source, QStringLiteral("DELETE FROM adf;")));
    program->InOut->ChooseImportFile = [this] { return source; };
    ASSERT_TRUE(program->Trigger("Adresfirem1"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Importováno 0 záznamů."));
    EXPECT_EQ(Rows("select count(*) from adf"), QStringList{"3"});

    // A text file connects nothing.
    const QString text = QDir(folder.path()).filePath(QStringLiteral("adresy.txt"));
    // The file exists and can be read, so the failure comes from connecting to it and not from a
    // missing path.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("firma;obec\n");
    file.close();
    program->InOut->ChooseImportFile = [&] { return text; };
    answers.clear();
    ASSERT_TRUE(program->Trigger("Adresfirem1"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith(QStringLiteral("Import se nezdařil.\n")));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(Rows("select count(*) from adf"), QStringList{"3"});
    // The main window must be usable again after a failed import too, not just after a successful
    // one.
    EXPECT_TRUE(program->Form->isEnabled());

    // A file that is not there, or no choice: nothing at all.
    for (const QString& path : {QDir(folder.path()).filePath(QStringLiteral("neni.mdb")), QString()}) {
        program->InOut->ChooseImportFile = [&] { return path; };
        answers.clear();
        ASSERT_TRUE(program->Trigger("Adresfirem1"));
        EXPECT_TRUE(answers.calls().empty());
    }
}

// The counter ends at "n/n"; driver keys that name no person of the target become 0, the others
// stay as they are.
TEST_F(MasterImport, TheCopyCountsItsRowsAndDropsDriverKeysTheTargetLacks)
{
    CopyFirm();
    // The source holds one car with three driver keys: 99 is no person of the target, 2 is one,
    // and 0 names nobody. The text column driver must pass through untouched.
    ASSERT_TRUE(vx::test::RunSqliteScript(
        source,
        QStringLiteral("DELETE FROM cars;\n"
                       "INSERT INTO cars (klic, name, spz, iddriver, iddriver1, iddriver2, driver) VALUES "
                       "(5, 'Tatra', '5T5 5555', 99, 2, 0, 'XX');\n")));
    TPrubehDlg progress;
    const QString text = TInOutManager::BuildConnectionString(source);
    // The copy is called directly instead of through the menu, so that its result and the progress
    // window can be read afterwards.
    const TInOutManager::TTableCopyResult result = program->InOut->CopyTableBetweenDatabases(
        text, TInOutManager::BuildConnectionString(firm.path()), QStringLiteral("select * from cars"),
        QStringLiteral("select * from cars"), TInOutManager::CarImportFields(), &progress);
    EXPECT_TRUE(result.Connected);
    EXPECT_EQ(result.Copied, 1);
    EXPECT_EQ(result.Failed, 0);
    EXPECT_EQ(progress.Label3->text(), QStringLiteral("1/1"));
    EXPECT_EQ(progress.ProgressBar1->value(), progress.ProgressBar1->maximum());
    // The target's own cars have keys up to 2, so this finds just the added row. Its key 99 has
    // become 0, while 2 and 0 are kept.
    EXPECT_EQ(Rows("select name, iddriver, iddriver1, iddriver2, driver from cars where klic > 2"),
              QStringList{"Tatra|0|2|0|XX"});
    // The handles are gone again.
    for (const char* handle : {"ODC", "DOC"})
        EXPECT_EQ(MainManager->DataVexlor->ConnectionExists(QString::fromLatin1(handle)), 0) << handle;
    for (const char* handle : {"ODD", "DOD"})
        EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QString::fromLatin1(handle)), 0) << handle;
}

} // namespace

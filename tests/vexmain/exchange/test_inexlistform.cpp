// The data-exchange window as the program opens it from the main window: its list, the
// selection rules (also on the main window's record menu), the per-firm switches, print,
// delete with everything that belongs to a definition, and a run under the progress window.

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/exchange/transferrefusals.h"
#include "vexmain/exchange/TInExListForm.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/planningsupport.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/Clock.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vx::win::IDCANCEL;
using vx::win::IDNO;
using vx::win::IDYES;

// The print dialog: records what it was prepared with and shows nothing.
struct PrintDouble : IPrintNewDlg {
    // The log is held by reference, so the records outlast the dialog, which is created anew for
    // each print.
    explicit PrintDouble(QStringList& Log) : Log(Log) {}
    bool Prepare(const QString& kind, const QString& t1, const QString& t2, const QString& t3,
                 const QString& t4) override
    {
        // Empty texts keep their separators, so a print of key 12 is logged as "Import|klic=12|||"
        // and the position of each argument stays visible.
        Log << QStringList{kind, t1, t2, t3, t4}.join(QLatin1Char('|'));
        return false;
    }
    int Exec() override { return 0; }
    QStringList& Log;
};

// Replaces the program's dialog factory for prints only; the other dialogs stay those of the base
// class.
struct Dialogs : TProgramDialogFactory {
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override
    {
        return std::make_unique<PrintDouble>(Prints);
    }
    QStringList Prints;
};

// A run: records its calls and the main window's state; raises when asked.
struct RunDouble : TExchangeRun {
    // The log is shared with the test, but Raise is copied, so it is fixed for a run once the run
    // is created.
    RunDouble(QStringList& Log, bool Raise) : Log(Log), Raise(Raise) {}
    void CopyExchangeFiles(int key) override { Log << QStringLiteral("copy %1").arg(key); }
    void LoadExchangeDefinition(int key, const QDate& date) override
    {
        Log << QStringLiteral("load %1 %2").arg(key).arg(date.toString(Qt::ISODate));
    }
    void RunExchange(int key) override
    {
        // The state is taken here, while the run is in progress, because the window is enabled
        // again and the progress window gone by the time the test gets control back.
        TMainForm* form = TMainForm::Application();
        // Only a visible progress window counts; one that exists but is hidden is logged as
        // "none".
        const bool progress = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TPrubehDlg*>(w) && w->isVisible())
                    return true;
            return false;
        }();
        // A missing main window is logged as "off" too, the same as a disabled one.
        Log << QStringLiteral("run %1 main %2 progress %3")
                   .arg(key)
                   .arg(form && form->isEnabled() ? "on" : "off")
                   .arg(progress ? "shown" : "none");
        // The throw comes after the log entry, so a failed run still shows in what state it was
        // started.
        if (Raise)
            throw std::runtime_error("spojení přerušeno");
    }
    QStringList& Log;
    bool Raise;
};

// `regtool get` of a switch of the current user's "RozvozFormSeting".
QString RegistryValue(const QString& name)
{
    // The value is read by a separate process, so a switch counts as written only when it has
    // reached the stored registry and not just the window's memory.
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
            {QStringLiteral("get"),
             QStringLiteral("HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\RozvozFormSeting"),
             name});
    // A tool that does not finish within 30 seconds, or ends with an error code, gives "missing"
    // just as an absent value does. Tests that expect "missing" therefore first check that the
    // value could be read.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("missing");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Hidden windows count here, unlike in the run double: a progress window that was only hidden and
// not destroyed is one left over.
bool ProgressWindowLeft()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TPrubehDlg*>(w))
            return true;
    return false;
}

// Each test gets its own settings folder, program folder, firm database and program. The window is
// opened through the program's own menu, so the wiring from the main window is tested as well.
class ExchangeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp before the program exists; TearDown still runs and so has to
        // check the pointer.
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        program->InOut->Dialogs = &dialogs;
        program->InOut->FirmDatabasePath = firm.path();
        // This file name becomes part of the registry names of the switches, as in
        // "Prenos_a.mdb_12".
        program->InOut->FirmFileName = QStringLiteral("a.mdb");
    }
    void TearDown() override
    {
        // Undoes the fixed time that a test may have set, so that it does not carry over into the
        // next one.
        vx::clock::setFixedNow({});
        // The program holds a plain pointer to the fixture's factory, which is taken back before
        // the program is destroyed.
        if (program)
            program->InOut->Dialogs = nullptr;
        program.reset();
    }
    // The window as "Nastavení › Import" opens it.
    TInExListForm* Open(const char* item = "Inportexport1")
    {
        EXPECT_TRUE(program->Trigger(item));
        // Pending events are handled first, so the window is in its place in the area before it is
        // looked up.
        QCoreApplication::processEvents();
        auto* area = program->Form->findChild<QMdiArea*>();
        // Null means that no window was opened; callers assert on it before they use the result.
        if (!area || area->subWindowList().isEmpty())
            return nullptr;
        return qobject_cast<TInExListForm*>(area->subWindowList().first()->widget());
    }
    // Finds the row by the definition's key, not by its position, as the create entries come first
    // in the list. Returns false when no row has the key.
    bool Select(TInExListForm* window, int key)
    {
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            if (window->ListView1->Row(i)->Key() == key) {
                window->ListView1->setCurrentItem(window->ListView1->Row(i));
                return true;
            }
        return false;
    }
    QAction* Main(const char* name) { return program->Form->Item(QString::fromLatin1(name)); }
    void AddDefinition(int key, const QString& name, const QString& from, const QString& to)
    {
        // The first arg fills both places of %1. The three texts then go in together, so a percent
        // sign with a number inside one of them is not taken for a place to fill.
        firm.execute(
            QStringLiteral("INSERT INTO imex (klic, nazev, od, do, popis) VALUES (%1, '%2', '%3', '%4', "
                           "'popis %1')")
                .arg(key)
                .arg(name, from, to));
    }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    Dialogs dialogs;
    // Declared last and so destroyed first: the program uses the folders, the answers, the firm
    // and the dialogs above.
    std::unique_ptr<vx::test::PlanningProgram> program;
};

TEST_F(ExchangeWindow, AnEmptyTableListsTheFiveCreateEntriesWithOnlyInsertAndPropertiesEnabled)
{
    // The menu item and the toolbar button must lead to the same window in the same state, so the
    // whole check runs once for each.
    for (const char* opener : {"Inportexport1", "ToolButton5"}) {
        SCOPED_TRACE(opener);
        TInExListForm* window = Open(opener);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Výměna dat"));
        // The streamed text is evaluated only when the check fails, so the first call is not read
        // from an empty list.
        EXPECT_TRUE(answers.calls().empty()) << answers.calls()[0].text.toStdString();
        ASSERT_EQ(window->ListView1->topLevelItemCount(), 5);
        const QStringList captions{"Vytvořit nové připojení", "Vytvořit nové připojení Money S3 - požadavky",
                                   "Vytvořit nové připojení Money 2000 - požadavky",
                                   "Vytvořit nové připojení Money S3 - adresář firem",
                                   "Vytvořit nové připojení Money S3 - Zakazníci"};
        // Create entries are told from stored definitions by a key of zero or below; -3 is not
        // among them.
        const int keys[] = {0, -1, -2, -4, -5};
        for (int i = 0; i < 5; ++i) {
            const TAgendaRow* row = window->ListView1->Row(i);
            EXPECT_EQ(row->text(0), captions[i]);
            EXPECT_EQ(row->Key(), keys[i]);
            EXPECT_EQ(row->data(0, TInExListForm::ImageRole).toInt(), 2);
            // The other columns hold one blank each, not an empty text.
            EXPECT_EQ(vx::test::Texts(row).mid(1), QStringList({" ", " ", " "}));
        }
        EXPECT_EQ(window->ListView1->SelectedRow(), window->ListView1->Row(0));
        // The first create entry is selected from the start, which is why the properties command
        // is enabled along with insert. The main window's items must follow the same selection.
        for (QAction* on : {window->SpeedButton3, window->Vloit1, window->Vloit2, window->SpeedButton2,
                            window->Vlastnosti1, window->Vlastnosti2, Main("Vloit2"), Main("Vlastnosti1")})
            EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
        for (QAction* off :
             {window->SpeedButton4, window->SpeedButton1, window->Smazat1, window->Smazat2, window->Spustit1,
              window->Spustit2, window->Opakovanspustn1, window->Nezobrazovatuivateli1,
              window->Zobrazovatuivateli1, Main("Smazat2"), Main("Smustit1")})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        // The main window shows the agenda's record menu.
        window->FormActivate();
        EXPECT_TRUE(Main("ZaznamImport")->isVisible());
        EXPECT_EQ(Main("Smustit1")->shortcut(), QKeySequence(Qt::Key_F5));
        // "Import" opens the window once; the window's own item is disabled.
        EXPECT_FALSE(window->Item(QStringLiteral("Importexport1"))->isEnabled());
        // The window has to be gone before the next opener is tried, otherwise Open could return
        // the old one.
        program->Form->findChild<QMdiArea*>()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// Queued documents that runs of this program run refused are told once, with their reasons.
TEST_F(ExchangeWindow, RefusedQueueDocumentsAreToldOnce)
{
    // The refusal is noted before the window exists, so it must be kept until the window opens and
    // tells it.
    vx::exchange::NoteTransferRefusal(vx::exchange::QueueFirm(),
                                      {7, QStringLiteral("Prenos05032003_7.xml"),
                                       QStringLiteral("Záznam fronty 7 (Prenos05032003_7.xml): neúplný")},
                                      false);
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(
        answers.calls()[0].text.contains(QStringLiteral("Záznam fronty 7 (Prenos05032003_7.xml): neúplný")))
        << answers.calls()[0].text.toStdString();
    // The count stays at one: what was told on opening is not told again.
    window->SpeedButton10->trigger();
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST_F(ExchangeWindow, DefinitionsFollowTheEntriesWithTheFirmPathAndNoPassword)
{
    // The first password is quoted and contains a semicolon. Masking must take the quoted value
    // whole, as a cut at the semicolon would leave its second half in the list.
    AddDefinition(12, "Money", "Provider=x;Password=\"taj;ne\";Pwd=tajne;User ID=u", "[:Aktualni databaze:]");
    AddDefinition(13, "Jinam", "C:\\data\\zdroj.mdb", "D:\\cil.mdb");
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    // Five create entries and two definitions, so the definitions start at row 5.
    ASSERT_EQ(window->ListView1->topLevelItemCount(), 7);
    // The macro for the current database is shown as the path of the open firm, while the ordinary
    // paths of the next row stay as they are.
    EXPECT_EQ(vx::test::Texts(window->ListView1->Row(5)),
              QStringList({"Money", "Provider=x;Password=***;Pwd=***;User ID=u", firm.path(), "popis 12"}));
    EXPECT_EQ(vx::test::Texts(window->ListView1->Row(6)),
              QStringList({"Jinam", "C:\\data\\zdroj.mdb", "D:\\cil.mdb", "popis 13"}));
    program->Form->findChild<QMdiArea*>()->subWindowList().first()->showMaximized();
    QCoreApplication::processEvents();
    vx::test::saveScreenshot(program->Form, QStringLiteral("InExListForm"));
    EXPECT_EQ(window->ListView1->Row(5)->Key(), 12);
    // Definitions carry image 0, create entries image 2.
    EXPECT_EQ(window->ListView1->Row(5)->data(0, TInExListForm::ImageRole).toInt(), 0);

    // A definition row enables every record command, here and in the main window.
    ASSERT_TRUE(Select(window, 12));
    for (QAction* on :
         {window->SpeedButton4, window->SpeedButton1, window->Smazat1, window->Spustit1,
          window->Opakovanspustn1, window->Nezobrazovatuivateli1, Main("Smazat2"), Main("Smustit1")})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    // With nothing selected even the properties command is disabled; only insert needs no row.
    window->ListView1->clearSelection();
    for (QAction* off : {window->SpeedButton2, window->Vlastnosti1, Main("Vlastnosti1"), window->Smazat1})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(window->SpeedButton3->isEnabled());
}

TEST_F(ExchangeWindow, TheSwitchesAreWrittenForTheOpenFirmAndKey)
{
    AddDefinition(12, "Money", "", "[:Aktualni databaze:]");
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(Select(window, 12));
    // The answer must be queued before the command is triggered, because the question is asked and
    // answered within that call.
    answers.push(IDYES);
    window->Opakovanspustn1->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Spouštět přenos automaticky?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    // The value's name is made of the switch, the firm's file name and the key, so the same key in
    // another firm has its own switch.
    EXPECT_EQ(RegistryValue("Prenos_a.mdb_12"), QStringLiteral("dword 1"));
    // Cancel leaves the stored value alone. It is still 1 from the answer before, whereas No below
    // writes 0.
    answers.push(IDCANCEL);
    window->Opakovanspustn1->trigger();
    EXPECT_EQ(RegistryValue("Prenos_a.mdb_12"), QStringLiteral("dword 1"));
    answers.push(IDNO);
    window->Opakovanspustn1->trigger();
    EXPECT_EQ(RegistryValue("Prenos_a.mdb_12"), QStringLiteral("dword 0"));

    window->Nezobrazovatuivateli1->trigger();
    EXPECT_EQ(RegistryValue("Nezobrazovat_a.mdb_12"), QStringLiteral("dword 1"));
    window->Zobrazovatuivateli1->trigger();
    EXPECT_EQ(RegistryValue("Nezobrazovat_a.mdb_12"), QStringLiteral("dword 0"));
    // Three questions came from the automatic run alone; hiding and showing the definition ask
    // nothing.
    EXPECT_EQ(answers.calls().size(), 3u);

    // Without the exchange right nothing is written.
    program->InOut->Rights.Set(TRight::imp, false);
    answers.clear();
    // Hiding would write 1, so the 0 left from before proves that the missing right stopped the
    // write.
    window->Nezobrazovatuivateli1->trigger();
    EXPECT_EQ(RegistryValue("Nezobrazovat_a.mdb_12"), QStringLiteral("dword 0"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
}

TEST_F(ExchangeWindow, PrintPassesTheSelectedKey)
{
    AddDefinition(12, "Money", "", "");
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    // Nothing has been chosen yet, so the first create entry is the selected row and its key 0 is
    // passed.
    window->Tisk1->trigger();
    ASSERT_TRUE(Select(window, 12));
    // A disabled action ignores trigger, so the item is enabled by hand first.
    Main("TiskImport")->setEnabled(true);
    window->FormActivate();
    Main("TiskImport")->trigger();
    // Without a selection the key text is left empty, which differs from the "klic=0" of the
    // create entry.
    window->ListView1->clearSelection();
    window->SpeedButton7->trigger();
    EXPECT_EQ(dialogs.Prints, QStringList({"Import|klic=0|||", "Import|klic=12|||", "Import||||"}));
}

// Definition 13 with its table 200 and that table's field row is the control: it must survive when
// 12 is deleted.
TEST_F(ExchangeWindow, DeleteTakesTheWholeDefinitionAndItsSwitches)
{
    AddDefinition(12, "Money", "", "");
    AddDefinition(13, "Jiná", "", "");
    firm.execute(
        "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka) VALUES (100, 12, 0, 'a', 'b')");
    // Table 101 hangs under table 100 through idklic, so deletion has to take nested tables as
    // well.
    firm.execute(
        "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka) VALUES (101, 12, 100, 'c', 'd')");
    firm.execute(
        "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka) VALUES (200, 13, 0, 'a', 'b')");
    // Field rows know only their table, not the definition, so they have to be found through the
    // tables of definition 12.
    firm.execute("INSERT INTO imexpole (idtab, odpole, dopole) VALUES (100, 'x', 'y')");
    firm.execute("INSERT INTO imexpole (idtab, odpole, dopole) VALUES (101, 'x', 'y')");
    firm.execute("INSERT INTO imexpole (idtab, odpole, dopole) VALUES (200, 'x', 'y')");
    firm.execute("INSERT INTO imexcopy (idie, odfile, dofile) VALUES (12, 'a', 'b')");
    firm.execute("INSERT INTO imexpod (idklic, odpole) VALUES (12, 'a')");
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(Select(window, 12));
    answers.push(IDYES);
    window->Opakovanspustn1->trigger();
    window->Nezobrazovatuivateli1->trigger();
    // Both switches are set beforehand, and this one is read back, so that "missing" at the end
    // means it was removed.
    ASSERT_EQ(RegistryValue("Prenos_a.mdb_12"), QStringLiteral("dword 1"));

    answers.clear();
    // Answering No must leave both definitions; the second attempt comes from the main window's
    // menu and is confirmed.
    answers.push(IDNO);
    window->SpeedButton4->trigger();
    EXPECT_EQ(firm.count("select count(*) from imex"), 2);
    answers.push(IDYES);
    Main("Smazat2")->trigger();
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[1].text, QStringLiteral("Opravdu si přejete smazat aktuální nastavení?"));
    EXPECT_EQ(firm.count("select count(*) from imex"), 1);
    EXPECT_EQ(firm.count("select count(*) from imextab"), 1);
    EXPECT_EQ(firm.count("select count(*) from imexpole"), 1);
    EXPECT_EQ(firm.count("select count(*) from imexcopy"), 0);
    EXPECT_EQ(firm.count("select count(*) from imexpod"), 0);
    EXPECT_EQ(RegistryValue("Prenos_a.mdb_12"), QStringLiteral("missing"));
    EXPECT_EQ(RegistryValue("Nezobrazovat_a.mdb_12"), QStringLiteral("missing"));
    // Five create entries and the remaining definition make six rows, and the selection goes back
    // to the first.
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 6);
    EXPECT_EQ(window->ListView1->SelectedRow(), window->ListView1->Row(0));
}

TEST_F(ExchangeWindow, ARunGetsTheKeyAndTodayWithTheMainWindowDisabledUntilItEnds)
{
    AddDefinition(12, "Money", "", "");
    // The run is given today's date, so the clock is fixed to make the logged "2026-06-15"
    // predictable.
    vx::clock::setFixedNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    QStringList log;
    bool raise = false;
    // The lambda refers to the local flag, so setting raise later affects the next run that is
    // created.
    program->InOut->ExchangeRunFactory = [&]() -> TExchangeRun* { return new RunDouble(log, raise); };
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(Select(window, 12));
    window->SpeedButton1->trigger();
    // The order matters: files are copied first, then the definition is loaded, and only then does
    // the exchange run.
    EXPECT_EQ(log, QStringList({"copy 12", "load 12 2026-06-15", "run 12 main off progress shown"}));
    EXPECT_TRUE(program->Form->isEnabled());
    EXPECT_FALSE(ProgressWindowLeft());
    EXPECT_TRUE(answers.calls().empty());

    log.clear();
    raise = true;
    Main("Smustit1")->trigger();
    // Unlike an index, value gives an empty text when the entry is absent, so a run that stopped
    // early fails the check without a crash.
    EXPECT_EQ(log.value(2), QStringLiteral("run 12 main off progress shown"));
    // An exception must take the same way out as a normal end: main window enabled, progress
    // window gone and the error text told once.
    EXPECT_TRUE(program->Form->isEnabled());
    EXPECT_FALSE(ProgressWindowLeft());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("spojení přerušeno")));

    // Another run holds the engine: this one is refused with the guard's message.
    log.clear();
    answers.clear();
    {
        // The guard lives just for this block, so the engine is free again afterwards.
        const TExchangeGuard other;
        window->Spustit1->trigger();
    }
    EXPECT_TRUE(log.isEmpty());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Přenos dat již probíhá."));
    EXPECT_TRUE(program->Form->isEnabled());

    // A create entry runs nothing.
    answers.clear();
    ASSERT_TRUE(Select(window, -1));
    // The handler is called directly, so its own check of the key is tested whether or not the
    // action is enabled.
    window->Spustit1Click(nullptr);
    EXPECT_TRUE(log.isEmpty());
}

// "Spustit" on a definition that reads a requests file of the data folder's "Prenos": the file's
// documents are read, the file moved away, and the status bar says how many; a file of another
// root is neither read nor moved, and the box says why.
TEST_F(ExchangeWindow, ARunOfARequestsFileSaysHowManyDocumentsItRead)
{
    // The real engine runs here instead of the double, so documents do reach the firm's database
    // and files are moved.
    program->InOut->ExchangeRunFactory = [] { return new TInportDB; };
    const QString prenos = folder.data(QStringLiteral("Prenos"));
    ASSERT_TRUE(QDir().mkpath(prenos));
    // A null status marks the file that must be refused. The two others also cover the Czech
    // plural: "2 doklady" but "1 doklad".
    const struct {
        int key;
        const char* file;
        const char* document;
        const char* status;
        bool read;
    } cases[] = {
        {21, "pozadavky.xml",
         "<Pozadavky><Zastavka><Cislo>1</Cislo><Obec>Brno</Obec></Zastavka><Zastavka><Cislo>2</Cislo>"
         "<Obec>Zlín</Obec></Zastavka></Pozadavky>",
         "Načteno 2 doklady", true},
        {22, "jeden.xml", "<Pozadavky><Zastavka><Cislo>3</Cislo></Zastavka></Pozadavky>", "Načteno 1 doklad",
         true},
        {23, "Tisk.xml", "<Tisk><Zastavka><Cislo>4</Cislo></Zastavka></Tisk>", nullptr, false},
    };
    const auto pathOf = [&](const char* name) {
        return prenos + QLatin1Char('/') + QString::fromLatin1(name);
    };
    // All files and definitions are in place before the window opens, since it lists the
    // definitions it finds then.
    for (const auto& c : cases) {
        QFile file(pathOf(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.document);
        file.close();
        firm.execute(
            QStringLiteral("INSERT INTO imex (klic, nazev, typzdroje, od, zdroj2, do, zpusob) VALUES "
                           "(%1, 'XML %1', 2, 'XML soubor', '%2', '[:Aktualni databaze:]', 1)")
                .arg(c.key)
                .arg(pathOf(c.file)));
    }
    TInExListForm* window = Open();
    ASSERT_TRUE(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = pathOf(c.file);
        // The panel is emptied before each run, so a message left by the previous case cannot
        // satisfy the check.
        program->Form->StatusBar->SetPanelText(0, QString());
        answers.clear();
        ASSERT_TRUE(Select(window, c.key));
        window->SpeedButton1->trigger();
        // Imported documents carry the definition's key in idinex: 2 for key 21, 1 for key 22 and
        // 0 for the refused 23.
        EXPECT_EQ(firm.count(QStringLiteral("select count(*) from fa where idinex=%1").arg(c.key)),
                  c.read ? 1 + (c.key == 21) : 0);
        // A file that was read must be gone from its place, and a refused one must still be there.
        EXPECT_EQ(QFileInfo::exists(path), !c.read);
        if (c.status) {
            EXPECT_EQ(program->Form->StatusBar->PanelText(0), QString::fromUtf8(c.status));
            EXPECT_TRUE(answers.calls().empty());
        } else {
            ASSERT_EQ(answers.calls().size(), 1u);
            // The message names the root element it found, in Czech quotation marks.
            EXPECT_TRUE(
                answers.calls()[0].text.contains(QStringLiteral("kořenový prvek je \u201ETisk\u201C")))
                << answers.calls()[0].text.toStdString();
        }
    }
}

} // namespace

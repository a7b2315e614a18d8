// The print dialog in the program: "Soubor › Tisk..." of the address book, the goods window, the
// orders window and the distribution window opens it through the program's dialog factory over
// the shipped catalogue, with the window's agenda, its texts and the filter lists of the firm.

#include "printtestsupport.h"

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/masterdata/TAgendaForm.h"
#include "vexmain/masterdata/TAgendaListView.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/planningsupport.h"
#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/TestSupport.h"
#include "platform/report/engine/ReportRunner.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using vx::win::ScriptedAnswerer;

namespace {

// Gives the entries in index order, so comparing with a literal list also checks the sorting and
// that no entry comes twice. An empty combo gives an empty list.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The shipped folder "Tisk" of data/ in the program folder, as scripts/run puts it there.
void CopyShippedCatalogue(const QString& programFolder)
{
    // Rests on VEXLOR_SOURCE_DIR. An unset variable gives an empty string and so the path
    // "/data/Tisk"; where that folder does not exist the iterator finds nothing and the count
    // check at the end fails.
    const QString shipped = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Tisk");
    const QString target = QDir(programFolder).filePath(QStringLiteral("Tisk"));
    ASSERT_TRUE(QDir().mkpath(target));
    QDirIterator files(shipped, QDir::Files);
    int copied = 0;
    while (files.hasNext()) {
        files.next();
        // QFile::copy does not overwrite, so the target must not hold a file of the same name yet.
        // A failed ASSERT leaves just this helper; SetUp goes on with the failure recorded.
        ASSERT_TRUE(QFile::copy(files.filePath(), QDir(target).filePath(files.fileName())));
        ++copied;
    }
    ASSERT_GT(copied, 10);
}

// Runs the main program over a test firm and drives it through its menu items. A test opens a
// window with Open, may select a row, then calls Print, which triggers the item, copies what the
// dialog was given and closes it. The window must be opened first, since the print item works on
// the active one.
class PrintProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        CopyShippedCatalogue(folder.path());
        // Document 77 is the one the orders test expects as the dialog's restriction.
        firm.execute("INSERT INTO fa (klic, cislo, firma, idinex, datum) VALUES (77, 'OBJ-1', 'Pekárna', -1, "
                     "#6/15/2026#)");
        firm.execute("INSERT INTO rozvoz (klic, nazev) VALUES (7, 'Pondělí')");
        // This row and the next two test the filter lists. "ZAK" is marked as a customer and must
        // come up among the customers, not the drivers. "STARY" is a driver but deleted, and the
        // Tatra is retired, so neither may be offered.
        firm.execute("INSERT INTO drivers (klic, zkratka, zakaznik, smazan) VALUES (3, 'ZAK', 1, 0)");
        firm.execute("INSERT INTO drivers (klic, zkratka, ridic, smazan) VALUES (4, 'STARY', 1, 1)");
        firm.execute(
            "INSERT INTO cars (klic, name, spz, prorozvoz, vyrazeno) VALUES (3, 'Tatra', '3T0 0000', 1, 1)");
        firm.execute("INSERT INTO cisrady (pred, cislo, popis) VALUES ('OB', '0001', 'Objednávky 2026')");
        // Built after the inserts, so whatever it reads from the firm database already holds the
        // added rows.
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // The program gets a plain pointer to a member of this fixture. TearDown takes it back
        // before the program is destroyed, so the pointer is not left behind in the manager.
        program->InOut->Dialogs = &dialogs;
        program->InOut->FirmDatabasePath = firm.path();
    }
    void TearDown() override
    {
        // gtest runs TearDown even when an ASSERT has ended SetUp early, so the program may not
        // exist yet.
        if (program)
            program->InOut->Dialogs = nullptr;
        program.reset();
    }

    // Opens the agenda window through the main window's item.
    void Open(const char* openItem)
    {
        EXPECT_TRUE(program->Trigger(openItem)) << openItem;
        // Lets queued events run, so that the new window has been activated before a test asks for
        // the active one.
        QCoreApplication::processEvents();
    }
    // Selects the last row of the active agenda frame and gives its restriction.
    QString SelectLastRow()
    {
        // EXPECT is used here because a fatal ASSERT cannot stand in a function that returns a
        // value. A missing frame counts as zero rows and leaves by the same early return as an
        // empty list.
        auto* frame = qobject_cast<TAgendaForm*>(program->Form->ActiveAgendaWindow());
        EXPECT_NE(frame, nullptr);
        const int rows = frame ? frame->ListView1->topLevelItemCount() : 0;
        EXPECT_GT(rows, 0);
        if (rows == 0)
            return {};
        TAgendaRow* row = frame->ListView1->Row(rows - 1);
        frame->ListView1->setCurrentItem(row);
        row->setSelected(true);
        QCoreApplication::processEvents();
        // The same form the agenda window hands to the dialog: a row with key 13 gives "klic=13".
        // Tests compare with this value instead of a fixed key.
        return QStringLiteral("klic=%1").arg(row->Key());
    }
    // Triggers the "Soubor › Tisk..." item of the active window; the dialog that comes up is
    // recorded and closed.
    struct Shown {
        // Agenda, restriction, route, unassigned and assigned key joined with "|". Empty parts
        // keep their separators, so an address with key 13 and no route or requests reads
        // "Adresar|klic=13|||".
        QString Texts;
        QStringList Tree;
        QStringList Vehicles, Drivers, Customers, Series, Properties;
    };
    // The answer has to be registered before the trigger, because the modal dialog holds up
    // trigger() until it is closed. The callback "more" runs while the dialog is still open, after
    // its state was copied and before the closing click.
    Shown Print(const char* printItem, const std::function<void(TPrintNewDlg&)>& more = {})
    {
        TMainForm* form = program->Form;
        QAction* print = form->Item(QString::fromLatin1(printItem));
        EXPECT_NE(print, nullptr);
        if (!print)
            return {};
        EXPECT_TRUE(print->isVisible()) << printItem;
        EXPECT_EQ(print->text(), QStringLiteral("Tisk..."));
        // Shared with the answering timer, which may outlive this call when no dialog comes.
        auto state = std::make_shared<Shown>();
        // Makes the handler work once. A callback that runs the event loop, as the distribution
        // test does with processEvents, could otherwise let it in a second time on the same
        // dialog.
        auto seen = std::make_shared<bool>(false);
        vx::test::answerModal<TPrintNewDlg>([state, seen, more](TPrintNewDlg& dialog) {
            if (*seen)
                return;
            *seen = true;
            state->Texts = QStringList({dialog.AgendaName, dialog.Restriction, dialog.RouteKey,
                                        dialog.UnassignedKey, dialog.AssignedKey})
                               .join(QLatin1Char('|'));
            state->Tree = vx::test::PrintTree(dialog);
            state->Vehicles = Items(dialog.ComboBox2);
            state->Drivers = Items(dialog.ComboBox3);
            state->Customers = Items(dialog.ComboBox1);
            state->Series = Items(dialog.ComboBox4);
            state->Properties = Items(dialog.ComboBox5);
            EXPECT_TRUE(dialog.ComboBox2->currentText().isEmpty());
            if (more)
                more(dialog);
            dialog.Button1->click();
        });
        // QAction::trigger does nothing on a disabled action, so the item is enabled first,
        // whatever state the window left it in.
        print->setEnabled(true);
        print->trigger();
        // Stays false when no dialog came up; the result is then an empty Shown and the
        // comparisons in the test fail as well.
        EXPECT_TRUE(*seen) << printItem;
        return *state;
    }
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    TProgramDialogFactory dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
};

TEST_F(PrintProgram, TheAddressBookAndTheGoodsWindowPrintTheirLists)
{
    Open("Adres1");
    const QString address = SelectLastRow();
    const Shown addresses = Print("TiskAdresar");
    EXPECT_EQ(addresses.Texts, QStringLiteral("Adresar|") + address + QStringLiteral("|||"));
    // The list of all addresses, the firm's own card and the card of the current address.
    EXPECT_EQ(addresses.Tree, QStringList({"Adresář firem/0", "  Adresář firem#1/1",
                                           "  Karta vlastní firmy#37/1", "  Karta adresy#38/1"}));
    // The five filter lists come from the firm.
    EXPECT_EQ(addresses.Vehicles, QStringList({"1B2 3456 Avia", "2C3 4567 Iveco"}));
    EXPECT_EQ(addresses.Drivers, QStringList({"JN", "PS"}));
    EXPECT_EQ(addresses.Customers, QStringList{"ZAK"});
    EXPECT_EQ(addresses.Series, QStringList{"Objednávky 2026"});
    EXPECT_EQ(addresses.Properties,
              QStringList({"", "Chlazení", "Hydraulické čelo", "Nebezpečný náklad", "Centrum města"}));

    Open("Zbo1");
    const QString item = SelectLastRow();
    const Shown goods = Print("TiskZbozi");
    EXPECT_EQ(goods.Texts, QStringLiteral("Zbozi|") + item + QStringLiteral("|||"));
    EXPECT_EQ(goods.Tree, QStringList({"Zboží/0", "  Seznam zboží#2/6", "  Karta zboží#39/1"}));
    // The streamed text is evaluated on failure alone, when there is at least one call, so index 0
    // is not read from an empty list.
    EXPECT_TRUE(answers.calls().empty()) << qPrintable(answers.calls()[0].text);
}

// "Tisk..." prints the address and the goods lists in the order their window shows: as read
// before a header click, then by the clicked column in the direction shown.
TEST_F(PrintProgram, TheListsPrintInTheOrderTheWindowShows)
{
    // The towns and names are picked so that the orders differ: by town Čistírna Dana comes first
    // and Autodoprava Řezáč last, by name it is the other way round, and as read neither leads.
    firm.execute("UPDATE adf SET obec = 'Vyškov' WHERE klic = 13");
    firm.execute("INSERT INTO adf (klic, firma, obec) VALUES (14, 'Autodoprava Řezáč', 'Zlín')");
    firm.execute("INSERT INTO adf (klic, firma, obec) VALUES (15, 'Čistírna Dana', 'Adamov')");
    firm.execute("INSERT INTO zbozi (klic, kod, nazev) VALUES (21, 'CH-01', 'Chléb')");
    firm.execute("INSERT INTO zbozi (klic, kod, nazev) VALUES (22, 'BA-01', 'Banány')");
    // The sort state is static and outlives a window, so an order clicked in an earlier test would
    // still hold in the first case, which expects the rows as read.
    TADFrm::SortState = {};
    struct Case {
        const char* open;
        const char* print;
        int key;                 // the list layout
        std::vector<int> clicks; // header sections clicked before printing
        QStringList shown;       // the window's rows, top down
    };
    const Case cases[] = {
        {"Adres1",
         "TiskAdresar",
         1,
         {},
         {"Pekárna U Mlýna", "Květinářství Lilie", "Autodoprava Řezáč", "Čistírna Dana"}},
        // "Obec" ascending.
        {"Adres1",
         "TiskAdresar",
         1,
         {2},
         {"Čistírna Dana", "Pekárna U Mlýna", "Květinářství Lilie", "Autodoprava Řezáč"}},
        // "Firma": ascending, then turned.
        {"Adres1",
         "TiskAdresar",
         1,
         {0, 0},
         {"Pekárna U Mlýna", "Květinářství Lilie", "Čistírna Dana", "Autodoprava Řezáč"}},
        {"Zbo1", "TiskZbozi", 2, {}, {"Mražené pečivo", "Chléb", "Banány"}},
        {"Zbo1", "TiskZbozi", 2, {1}, {"Banány", "Chléb", "Mražené pečivo"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        Open(c.open);
        auto* frame = qobject_cast<TAgendaForm*>(program->Form->ActiveAgendaWindow());
        ASSERT_NE(frame, nullptr) << c.open;
        QHeaderView* header = frame->ListView1->header();
        // Clicks the middle of the section, away from the edges where a drag would resize it. The
        // viewport position takes a scrolled header into account.
        for (int section : c.clicks)
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2));
        QStringList rows;
        for (int i = 0; i < frame->ListView1->topLevelItemCount(); ++i)
            rows << frame->ListView1->topLevelItem(i)->text(0);
        // The window's own order is settled first; a later failure then lies in the printing and
        // not in the sorting.
        ASSERT_EQ(rows, c.shown) << c.open << " " << c.clicks.size();
        const QString pdf = folder.filePath(QStringLiteral("seznam-%1.pdf").arg(++run));
        Print(c.print, [&](TPrintNewDlg& dialog) {
            QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(0);
            for (int i = 0; top && i < top->childCount(); ++i)
                if (top->child(i)->data(0, Qt::UserRole).toInt() == c.key)
                    dialog.TreeView1->setCurrentItem(top->child(i));
            ASSERT_EQ(dialog.SelectedKey(), std::optional<int>(c.key));
            // Sends the report to a PDF file in place of the printer. The path is captured by
            // value, so the hook does not depend on this callback's frame.
            dialog.PrintLayoutReport = [pdf](vx::report::ReportRunner& runner) {
                return runner.ExportPdf(pdf);
            };
            EXPECT_TRUE(dialog.PrintReport(false));
        });
        const auto text = vx::test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_EQ(text.code, 0) << qPrintable(text.err);
        const QString printed = QString::fromUtf8(text.out);
        qsizetype at = -1;
        for (const QString& name : c.shown) {
            // Each name must be found further on than the one before it. A missing name gives -1,
            // which is never greater than "at", so absence fails the same check as a wrong order.
            const qsizetype next = printed.indexOf(name);
            EXPECT_GT(next, at) << run << ": " << qPrintable(name) << "\n" << qPrintable(printed);
            at = next;
        }
    }
    EXPECT_TRUE(answers.calls().empty()) << qPrintable(answers.calls()[0].text);
}

// The orders window passes the bare document key "77", not the "klic=" form of the address and
// goods windows.
TEST_F(PrintProgram, TheOrdersWindowPrintsTheCurrentDocument)
{
    Open("Objednvky1");
    const Shown orders = Print("Tisk2");
    EXPECT_EQ(orders.Texts, QStringLiteral("Objednávky|77|||"));
    EXPECT_EQ(orders.Tree, QStringList({"Objednávky/0", "  Objednávka#4/1", "  Seznam dokladů#9905/2"}));
    EXPECT_TRUE(answers.calls().empty()) << qPrintable(answers.calls()[0].text);
}

TEST_F(PrintProgram, TheDistributionWindowAsksWritesTheMapPictureAndPrintsThePlan)
{
    TMDIChild* window = program->OpenWindow();
    ASSERT_NE(window, nullptr);
    window->OpenPlanId = 7;
    // Queued before the print, because the save question comes up ahead of the print dialog.
    // Answered with No, printing still goes on.
    answers.push(vx::win::IDNO);
    Open("Rozvoz1");
    const Shown plan = Print("TiskRozvoz", [](TPrintNewDlg& dialog) {
        dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0)->child(1));
        // A fixed size makes the check on the saved picture exact: 497 by 359 going in and the
        // same read back from the file.
        dialog.resize(497, 359);
        QCoreApplication::processEvents();
        const QString path = vx::test::saveScreenshot(&dialog, QStringLiteral("print-dialog-rozvoz"));
        EXPECT_EQ(QImageReader(path).size(), QSize(497, 359));
    });
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Před tiskem je vhodné uložit změny. \r\nPřejete si uložit aktuální rozvoz?"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("TiskMapy.bmp"))));
    // No route or request was selected here, and the window then passes 0 for the route and -1 for
    // both requests.
    EXPECT_EQ(plan.Texts, QStringLiteral("Rozvoz|klic=7|0|-1|-1"));
    EXPECT_EQ(plan.Tree, QStringList({"Rozvoz/0",
                                      "  Trasy a zastávky rozvozu#10/4",
                                      "  Zastávky se zbožím a mapou#11/4",
                                      "  Nezařazený požadavek#12/1",
                                      "  Zařazený požadavek#13/1",
                                      "  Rozpis trasy#25/4",
                                      "  Zastávky trasy#26/4",
                                      "  Trasy rozvozu s plánovanými a skutečnými km#27/4",
                                      "  Trasy vlastních vozidel#28/4",
                                      "  Trasy cizích vozidel#29/4",
                                      "  Zboží trasy#33/3",
                                      "  Nezaplacené zastávky#34/4",
                                      "  Zboží s balením po trasách#35/3",
                                      "  Zboží rozvozu s doklady#36/3",
                                      "  Souhrn zboží po trasách#41/3",
                                      "  Plán rozvozu zboží - podrobně#9900/1",
                                      "  Rozpis nakládky#9901/1",
                                      "  Seznam požadavků - všech#9902/2",
                                      "  Seznam požadavků - nezařazených#9903/2",
                                      "  Seznam požadavků - zařazených#9904/2"}));
}

// A stored plan opened again prints as it is stored: looking at its routes, stops and pages, and
// printing more than once, asks no save question.
TEST_F(PrintProgram, AStoredPlanOpenedAgainPrintsWithoutTheSaveQuestion)
{
    // One route, 70, with the stops 700 and 701 in plan 7; the row counts 1 and 2 checked after
    // loading rest on these inserts.
    firm.execute(
        "INSERT INTO roztrasy (klic, idrozvoz, name, car, mistood, mistodo, m, g, time1, timeodjezdu) "
        "VALUES (70, 7, 'Trasa Sever', '1AB 2345', 'Brno', 'Brno', 12000, 2500, 0.1, 0.3)");
    firm.execute("INSERT INTO rozstop (klic, idrozvoz, idtrasa, firma, name, ulice, poradi, g) VALUES "
                 "(700, 7, 70, 'Pekárna', 'Brno', 'Mlýnská 5', 0, 1500)");
    firm.execute("INSERT INTO rozstop (klic, idrozvoz, idtrasa, firma, name, ulice, poradi, g) VALUES "
                 "(701, 7, 70, 'Květinářství', 'Brno', 'Květná 2', 1, 1000)");
    TMDIChild* window = program->OpenWindow();
    ASSERT_NE(window, nullptr);
    Open("Rozvoz1");
    // The second round loads the plan over the one already open and used, so anything the first
    // round left marked as changed would bring up the question.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->LoadDistribution(7);
        ASSERT_EQ(window->ListView2->topLevelItemCount(), 1);
        QTreeWidgetItem* route = window->ListView2->topLevelItem(0);
        window->ListView2->setCurrentItem(route);
        route->setSelected(true);
        // Setting the current item in code makes no mouse click, so the handlers a user's click
        // would reach are called directly.
        window->ShowRoute(route, 0);
        window->ListView2Click(window->ListView2);
        ASSERT_EQ(window->ListView3->topLevelItemCount(), 2);
        window->ListView3->setCurrentItem(window->ListView3->topLevelItem(1));
        // Runs from the last page down to the first, so each page is shown and both controls end
        // on page 0.
        for (QTabWidget* pages : {window->PageControl2, window->PageControl3})
            for (int page = pages->count() - 1; page >= 0; --page)
                pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // Compares the agenda and the restriction alone, since the other three parts depend on
        // what is selected. Printing twice shows that the first print does not itself mark the
        // plan as changed.
        for (int print = 0; print < 2; ++print)
            EXPECT_EQ(Print("TiskRozvoz").Texts.section(QLatin1Char('|'), 0, 1),
                      QStringLiteral("Rozvoz|klic=7"));
        EXPECT_TRUE(answers.calls().empty()) << qPrintable(answers.calls()[0].text);
    }
}

} // namespace

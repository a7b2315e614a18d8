// The number-series and items dialogs in the program: the main window's "Nastavení › Číselné
// řady..." and the orders window's "..." open the series, a double click on an order its items,
// through the program's dialog factory.

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/engine/ui/TObjednavkyForm.h"
#include "vexmain/exchange/TCisRadyDlg.h"
#include "vexmain/exchange/TInExSetingDlg.h"
#include "vexmain/exchange/TPolEditDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/planningsupport.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The firm database gets one order, its item and one number series before the program opens it, so
// each test finds exactly one row of each kind. A test registers its answer to a modal dialog
// first, then triggers the window, and reads what the answer recorded.
class ExchangeProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        firm.execute("INSERT INTO fa (klic, cislo, firma, idinex, datum) VALUES (77, 'OBJ-1', 'Pekárna', -1, "
                     "#6/15/2026#)");
        firm.execute("INSERT INTO fapol (idfa, idinex, text1, mn) VALUES (77, -1, 'Chléb', 4)");
        firm.execute(
            "INSERT INTO cisrady (pred, cislo, popis, idtyp) VALUES ('OB', '0001', 'Objednávky 2026', 0)");
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // The manager holds a plain pointer to the fixture's factory, so TearDown clears it before
        // the program goes.
        program->InOut->Dialogs = &dialogs;
        program->InOut->FirmDatabasePath = firm.path();
    }
    void TearDown() override
    {
        // TearDown also runs after an assertion in SetUp has failed, when there may be no program
        // yet.
        if (program)
            program->InOut->Dialogs = nullptr;
        program.reset();
    }
    // The texts of the dialog's list, recorded when it comes up; then it is closed.
    template <typename Dialog> std::shared_ptr<QStringList> Expect()
    {
        // The list is shared because the answer runs after this method has returned: the handler
        // fills it while the dialog is up, and the test reads the same list afterwards.
        auto listed = std::make_shared<QStringList>();
        vx::test::answerModal<Dialog>([listed](Dialog& dialog) {
            // A list that already holds something is left alone, so one expectation records one
            // dialog. The title is added even when the dialog has no rows, so a recorded list is
            // not empty.
            if (!listed->isEmpty())
                return;
            for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
                *listed << dialog.ListView1->topLevelItem(i)->text(0) + QLatin1Char('|') +
                               dialog.ListView1->topLevelItem(i)->text(1);
            listed->append(dialog.windowTitle());
            dialog.reject();
        });
        return listed;
    }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    TProgramDialogFactory dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
};

TEST_F(ExchangeProgram, TheSeriesAndItemsDialogsOpenFromTheMainWindowAndTheOrdersWindow)
{
    // The second column joins pred and cislo, so 'OB' and '0001' show as OB0001; the window title
    // closes the list.
    const QStringList series{"Objednávky 2026|OB0001", "Číselne řady"};
    auto fromMenu = Expect<TCisRadyDlg>();
    ASSERT_TRUE(program->Trigger("selnady1"));
    EXPECT_EQ(*fromMenu, series);

    ASSERT_TRUE(program->Trigger("Objednvky1"));
    QCoreApplication::processEvents();
    auto* area = program->Form->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* orders = dynamic_cast<TObjednavkyForm*>(area->subWindowList()[0]->widget());
    ASSERT_TRUE(orders);

    auto fromOrders = Expect<TCisRadyDlg>();
    orders->Button1->click();
    EXPECT_EQ(*fromOrders, series);

    // A double click on the order's row.
    ASSERT_EQ(orders->DBGrid1->model()->rowCount(), 1);
    // The answer has to be registered before the double click, which brings up the modal dialog.
    auto items = Expect<TPolEditDlg>();
    const QModelIndex cell = orders->DBGrid1->model()->index(0, 0);
    orders->DBGrid1->setCurrentIndex(cell);
    const QRect rect = orders->DBGrid1->visualRect(cell);
    QTest::mouseClick(orders->DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(orders->DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(*items, QStringList({"Chléb|4", "Polozky dokladu"}));
    // The message is built only when the check fails, so calls()[0] is not read from an empty
    // list.
    EXPECT_TRUE(answers.calls().empty()) << answers.calls()[0].text.toStdString();
}

// The program's factory makes the exchange wizard; its first page stores the new definition and
// "Storno" removes it again.
TEST_F(ExchangeProgram, TheExchangeWizardComesFromTheProgramsFactory)
{
    QStringList seen;
    vx::test::answerModal<TInExSetingDlg>([&](TInExSetingDlg& wizard) {
        if (!seen.isEmpty())
            return;
        seen << wizard.windowTitle() << wizard.Edit1->text();
        // Button2 stores the definition, so the count read next is 1. Button1 then takes it back,
        // which the count of 0 after the dialog confirms.
        wizard.Button2->click();
        seen << QString::number(firm.count("select count(*) from imex"));
        wizard.Button1->click();
    });
    program->InOut->ShowExchangeDefinitionDialog(0);
    EXPECT_EQ(seen, QStringList({"Nastavení výměny dat", "Nové napojení", "1"}));
    EXPECT_EQ(firm.count("select count(*) from imex"), 0);
}

} // namespace

// The favourite routes window: the two-level tree of "ot", its commands and their enabling, the
// save in one transaction, and how the main window opens it and the statistics.

#include "engineuisupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/engine/ui/TOTForm.h"
#include "vexmain/engine/ui/TStatistikaDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using vx::test::WhenShown;

namespace {

// The tree as text: "distribution[route,route]" per top node.
QStringList Tree(const TOTForm& w)
{
    QStringList out;
    for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = w.TreeView1->topLevelItem(i);
        QStringList routes;
        for (int j = 0; j < node->childCount(); ++j)
            routes << node->child(j)->text(0);
        out << node->text(0) + "[" + routes.join(",") + "]";
    }
    return out;
}

// Which of "Vložit rozvoz", "Smazat rozvoz", "Uložit", "Vložit trasu", "Smazat trasu",
// "Obnovit" are usable.
QString Usable(const TOTForm& w)
{
    // One digit a button in the order of the list, which skips SpeedButton4 and SpeedButton5.
    // "101011" therefore means that all but "Smazat rozvoz" and "Vložit trasu" are enabled, as
    // when a route is selected.
    QString out;
    for (const QToolButton* b :
         {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton6, w.SpeedButton7, w.SpeedButton8})
        out += b->isEnabled() ? '1' : '0';
    return out;
}

void Select(TOTForm& w, QTreeWidgetItem* node)
{
    w.TreeView1->setCurrentItem(node);
}

class FavouriteRoutes : public vx::test::EngineDialogsTest {
protected:
    std::unique_ptr<TOTForm> open()
    {
        QWidget* w = agendas.CreateAgendaWindow(TAgenda::FavouriteRoutes, "Oblíbené trasy pro rozvoz");
        auto* form = dynamic_cast<TOTForm*>(w);
        EXPECT_TRUE(form);
        // The caller owns the window. If the cast fails the pointer is empty, so a test should
        // assert it before use.
        return std::unique_ptr<TOTForm>(form);
    }
    TProgramAgendaFactory agendas;
};

TEST_F(FavouriteRoutes, CommandsEditTheTreeAndSaveAndReloadGiveItBack)
{
    auto w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Oblíbené trasy pro rozvoz");
    EXPECT_TRUE(Tree(*w).isEmpty());
    EXPECT_EQ(Usable(*w), "101001");

    w->SpeedButton1->click();
    w->SpeedButton1->click();
    EXPECT_EQ(Tree(*w), (QStringList{"rozvoz[]", "rozvoz[]"}));
    // monday points at an item of the tree and must not be used after the first distribution is
    // deleted further down, which removes this node.
    QTreeWidgetItem* monday = w->TreeView1->topLevelItem(0);
    monday->setText(0, "Pondělí");
    Select(*w, monday);
    EXPECT_EQ(Usable(*w), "111101");
    w->SpeedButton6->click();
    w->SpeedButton6->click();
    monday->child(1)->setText(0, "Jih");
    Select(*w, monday->child(0));
    EXPECT_EQ(Usable(*w), "101011");
    w->SpeedButton6->click(); // on a route node: nothing
    w->SpeedButton2->click(); // "Smazat rozvoz" is for distributions only
    EXPECT_EQ(Tree(*w), (QStringList{"Pondělí[Trasa,Jih]", "rozvoz[]"}));
    // The first route, "Trasa", is still selected, so "Jih" is the one that stays.
    w->SpeedButton7->click();
    EXPECT_EQ(Tree(*w), (QStringList{"Pondělí[Jih]", "rozvoz[]"}));
    Select(*w, w->TreeView1->topLevelItem(1));
    w->SpeedButton6->click();
    w->TreeView1->topLevelItem(1)->setText(0, "Pondělí"); // two of one name stay two
    EXPECT_TRUE(w->Save());
    // Two distributions and two routes, each a row of its own.
    EXPECT_EQ(firm.count("select count(*) from ot"), 4);

    // "Obnovit" drops unsaved changes; a new window reads the same tree.
    Select(*w, w->TreeView1->topLevelItem(0));
    // Deleting a distribution takes its routes along: "Jih" goes with the first "Pondělí".
    w->SpeedButton2->click();
    EXPECT_EQ(Tree(*w), QStringList{"Pondělí[Trasa]"});
    w->SpeedButton8->click();
    const QStringList saved{"Pondělí[Jih]", "Pondělí[Trasa]"};
    EXPECT_EQ(Tree(*w), saved);
    EXPECT_EQ(Tree(*open()), saved);
    EXPECT_TRUE(answers.calls().empty());
    w->resize(760, 360);
    vx::test::saveScreenshot(w.get(), "favourite-routes");
}

TEST_F(FavouriteRoutes, AnOrphanRouteIsHiddenAndGoneAtSave)
{
    // A row with idklic 0 is a distribution; otherwise idklic is the klic of the distribution the
    // route belongs to. No row has the key 999, so the third one has no parent.
    firm.execute("INSERT INTO ot (klic, idklic, nazev) VALUES (50, 0, 'Úterý')");
    firm.execute("INSERT INTO ot (klic, idklic, nazev) VALUES (51, 50, 'Sever')");
    firm.execute("INSERT INTO ot (klic, idklic, nazev) VALUES (52, 999, 'Sirotek')");
    auto w = open();
    EXPECT_EQ(Tree(*w), QStringList{"Úterý[Sever]"});
    // Nothing was edited, so the save alone removes the orphan row.
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(firm.count("select count(*) from ot"), 2);
    EXPECT_EQ(firm.count("select count(*) from ot where nazev='Sirotek'"), 0);
    EXPECT_EQ(firm.count("select count(*) from ot where klic=50"), 1); // the rows left keep their keys
    EXPECT_EQ(Tree(*open()), QStringList{"Úterý[Sever]"});
}

TEST_F(FavouriteRoutes, AFailedSaveLeavesTheTableAsItWas)
{
    firm.execute("INSERT INTO ot (klic, idklic, nazev) VALUES (50, 0, 'Úterý')");
    firm.execute("INSERT INTO ot (klic, idklic, nazev) VALUES (51, 50, 'Sever')");
    auto w = open();
    w->SpeedButton1->click();
    // Created after the window has read the table. It aborts just the insert of the new "rozvoz"
    // node, so the rows 50 and 51 could already have been handled when the save breaks off, and
    // the transaction has to bring them back.
    firm.execute("CREATE TRIGGER cut BEFORE INSERT ON ot WHEN NEW.nazev = 'rozvoz' BEGIN SELECT RAISE(ABORT, "
                 "'přerušeno'); END");
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(firm.count("select count(*) from ot where klic in (50, 51)"), 2);
    EXPECT_EQ(firm.count("select count(*) from ot"), 2);
    ASSERT_FALSE(answers.calls().empty());
    EXPECT_TRUE(answers.calls().back().text.startsWith("Oblíbené trasy se nepodařilo uložit"));
}

TEST_F(FavouriteRoutes, MainMenuOpensTheWindowOnceAndTheStatistics)
{
    // The old program is destroyed before the next one opens the same firm; assigning directly
    // would have both alive for a moment. This one is created with true and has the main form.
    program.reset();
    program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
    // The new program has an in/out manager of its own, so the dialog factory must be set again.
    program->InOut->Dialogs = &dialogs;
    auto* area = program->Form->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    // Both actions open the favourite routes, and the second must find the window already there:
    // one subwindow is expected after two triggers.
    for (const char* name : {"Oblbentrasyprorozvoz1", "ToolButton14"}) {
        auto* item = program->Form->findChild<QAction*>(name);
        ASSERT_TRUE(item) << name;
        // trigger does nothing on a disabled QAction.
        item->setEnabled(true);
        item->trigger();
    }
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(dynamic_cast<TOTForm*>(area->subWindowList()[0]->widget()));
    EXPECT_EQ(area->activeSubWindow(), area->subWindowList()[0]);

    auto* statistics = program->Form->findChild<QAction*>("Statistika1");
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->text(), "Statistika");
    // Without this flag the test would also pass if the dialog were never shown.
    bool opened = false;
    WhenShown<TStatistikaDlg>([&](TStatistikaDlg& d) {
        opened = true;
        d.Button2->click();
    });
    statistics->setEnabled(true);
    statistics->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

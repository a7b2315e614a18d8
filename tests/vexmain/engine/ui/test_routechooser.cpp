// The stored-distribution and route chooser: node texts, the month filter, the button's level,
// the modal chooser and the navigator beside a distribution window.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TVyberTrasDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

using vx::test::WhenShown;

namespace {

// Gives one string per top-level node, with its children's texts after a colon, joined by " | ". A
// node without children gives its bare text, so "Březen 2025" in the expected lists is a
// distribution without routes.
QStringList Tree(const TVyberTrasDlg& d)
{
    QStringList out;
    for (int i = 0; i < d.TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = d.TreeView1->topLevelItem(i);
        QStringList routes;
        for (int j = 0; j < node->childCount(); ++j)
            routes << node->child(j)->text(0);
        out << node->text(0) + (routes.isEmpty() ? QString() : ": " + routes.join(" | "));
    }
    return out;
}

// The handler is called directly because Qt reports no index change when the index is already set.
// The second choice of month 3 in the test below would otherwise do nothing.
void ChooseMonth(TVyberTrasDlg& d, int month)
{
    d.ComboBox1->setCurrentIndex(month);
    d.ComboBox1Change();
}

class RouteChooser : public vx::test::EngineDialogsTest {
protected:
    void SetUp() override
    {
        EngineDialogsTest::SetUp();
        firm.executeScript("planning/plans.sql");
        // The lengths are in metres and appear in the nodes as whole kilometres, cut and not
        // rounded: 12499 gives 12km, 999 gives 0km and 40000 gives 40km.
        firm.execute("UPDATE roztrasy SET name='Sever', car='1B2 3456 Avia', m=12499 WHERE klic=5");
        firm.execute("UPDATE roztrasy SET name='Jih', car='2C3 4567 Iveco', m=999 WHERE klic=6");
        firm.execute("UPDATE roztrasy SET name='Západ', car='1B2 3456 Avia', m=40000 WHERE klic=7");
    }
};

TEST_F(RouteChooser, NodesMonthsAndTheChooserLevel)
{
    EXPECT_EQ(TVyberTrasDlg::RouteText("Sever", "1B2 3456 Avia", 12499), "Sever - 1B2 3456 Avia  12km");
    QStringList all, march;
    // Each flag starts as the opposite of what is expected, so the checks after the dialog fail if
    // the callback has not run.
    bool afterDistribution = true, afterRoute = false, afterMonth = true;
    int first = 0, second = 0;
    // The callback is registered before the modal call further down, which returns only after the
    // dialog closes. The callback therefore has to close the dialog itself, here with the click on
    // SpeedButton1.
    WhenShown<TVyberTrasDlg>([&](TVyberTrasDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Výběr trasy");
        EXPECT_EQ(d.SpeedButton1->text(), "Vložit");
        EXPECT_EQ(d.ComboBox1->currentIndex(), -1);
        EXPECT_EQ(d.ComboBox1->count(), 13);
        EXPECT_FALSE(d.SpeedButton1->isEnabled());
        all = Tree(d);
        ChooseMonth(d, 3); // "březen"
        // The month filter does not go by the node's text: for "březen" the tree keeps "Duben
        // 2026" and drops "Březen 2026".
        march = Tree(d);
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(1)); // "Duben 2026"
        afterDistribution = d.SpeedButton1->isEnabled();
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(1)->child(0));
        afterRoute = d.SpeedButton1->isEnabled();
        // Choosing a month, even the same one, leaves the button disabled although a route was
        // selected just before.
        ChooseMonth(d, 3);
        afterMonth = d.SpeedButton1->isEnabled();
        ChooseMonth(d, 0); // "<rok>"
        EXPECT_EQ(Tree(d), all);
        // The whole tree is back, so index 1 is now "Březen 2026" and its second child is "Jih".
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(1)->child(1));
        vx::test::saveScreenshot(&d, "route-chooser");
        d.SpeedButton1->click();
    });
    EXPECT_TRUE(io().ShowRouteChoiceDialog(first, second, false, true, false));
    EXPECT_EQ(all, (QStringList{"Březen 2025",
                                "Březen 2026: Sever - 1B2 3456 Avia  12km | Jih - 2C3 4567 Iveco  0km",
                                "Duben 2026: Západ - 1B2 3456 Avia  40km", "Leden 2026"}));
    EXPECT_EQ(march, (QStringList{"Březen 2025", "Duben 2026: Západ - 1B2 3456 Avia  40km"}));
    EXPECT_FALSE(afterDistribution);
    EXPECT_TRUE(afterRoute);
    EXPECT_FALSE(afterMonth);
    EXPECT_EQ(first, 2);
    // The second number is 2 for the second route of the node, not the 6 that this route has as
    // klic.
    EXPECT_EQ(second, 2);

    // "Zavřít" gives nothing back.
    first = second = 0;
    WhenShown<TVyberTrasDlg>([&](TVyberTrasDlg& d) {
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0));
        EXPECT_TRUE(d.SpeedButton1->isEnabled());
        d.SpeedButton2->click();
    });
    // The third argument is true here and false in the first call, which is why a distribution now
    // enables the button. Nothing is handed back even though a selectable node was current.
    EXPECT_FALSE(io().ShowRouteChoiceDialog(first, second, true, true, false));
    EXPECT_EQ(first, 0);
}

TEST_F(RouteChooser, TheNavigatorLoadsIntoItsWindowAndKeepsItsTreeWhenHidden)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    io().OpenRouteChoiceWindow(owner.get());
    auto* navigator = dynamic_cast<TVyberTrasDlg*>(io().RouteChoiceWindow);
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->parentWidget(), owner.get());
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_FALSE(navigator->isModal());
    EXPECT_TRUE(navigator->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(navigator->windowTitle(), "Otevřít rozvoz");
    EXPECT_EQ(navigator->SpeedButton1->text(), "Otevřít");

    // The program's loader loads only into a distribution window; without a loader "Otevřít"
    // says that it is not available.
    navigator->TreeView1->setCurrentItem(navigator->TreeView1->topLevelItem(2));
    ASSERT_TRUE(navigator->LoadDistribution);
    // The owner is a plain QWidget, so the program's own loader refuses it and returns false.
    EXPECT_FALSE(navigator->LoadDistribution(owner.get(), 3));
    navigator->LoadDistribution = nullptr;
    navigator->SpeedButton1->click();
    // Exactly one message also shows that the refused load above raised none.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.contains("není v této verzi"));

    std::vector<std::pair<QWidget*, int>> loads;
    // The replacement loader records what the navigator passes: the owner window and the key of
    // the selected distribution.
    navigator->LoadDistribution = [&](QWidget* window, int key) {
        loads.emplace_back(window, key);
        return true;
    };
    // The selection is still the third node, chosen before the loader was replaced, so this click
    // records key 3.
    navigator->SpeedButton1->click();
    navigator->TreeView1->setCurrentItem(navigator->TreeView1->topLevelItem(1)->child(0));
    EXPECT_FALSE(navigator->SpeedButton1->isEnabled()); // distributions only
    navigator->TreeView1->setCurrentItem(navigator->TreeView1->topLevelItem(1));
    navigator->SpeedButton1->click();
    // Selecting the route in between added no entry, and the second node gave key 2.
    EXPECT_EQ(loads, (std::vector<std::pair<QWidget*, int>>{{owner.get(), 3}, {owner.get(), 2}}));
    EXPECT_TRUE(navigator->isVisible());

    // Hidden and shown again: the same tree, no new query.
    const QStringList before = Tree(*navigator);
    navigator->SpeedButton2->click();
    EXPECT_FALSE(navigator->isVisible());
    // With the routes gone from the database a new query would give nodes without children, so an
    // equal tree proves that the old one was kept.
    firm.execute("DELETE FROM roztrasy");
    io().ShowRouteChoiceWindow(true);
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_EQ(Tree(*navigator), before);
    EXPECT_EQ(io().RouteChoiceWindow, navigator);
    io().CloseRouteChoiceWindow();
    EXPECT_FALSE(io().IsRouteChoiceWindowOpen());
}

} // namespace

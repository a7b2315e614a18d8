// The distance dialog: its map set up on activation, the calculation with and without a through
// town, there and back, the result and the description given back, and the failures.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TVypVzdalenostiDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/FakeKartovi.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

using vx::test::WhenShown;

namespace {

// The fake's router with a length set by the test (metres); -1 measures straight lines.
class MeasuredMap : public FakeKartovi {
public:
    int Length = -1;

protected:
    int RouterLength(int routeId) override
    {
        return Length >= 0 ? Length : FakeKartovi::RouterLength(routeId);
    }
};

class DistanceDialog : public vx::test::EngineDialogsTest {
protected:
    void SetUp() override
    {
        EngineDialogsTest::SetUp();
        auto control = std::make_unique<MeasuredMap>();
        // The raw pointer is taken before the control moves into the dialog; through it the tests
        // set the length and read the recorded calls.
        map = control.get();
        dialog = std::make_unique<TVypVzdalenostiDlg>(nullptr, std::move(control));
    }
    void choose(TDropDownComboBox* combo, int town)
    {
        // The popup is opened and closed before the lookup, as in the order test below, where
        // towns added after the dialog was built are read from the combo after the same two steps.
        // A label that is not in the list gives index -1, which clears the selection.
        combo->showPopup();
        combo->hidePopup();
        combo->setCurrentIndex(combo->findText(label(town)));
    }
    // Runs the dialog; the step works in it and closes it.
    int run(std::function<void(TVypVzdalenostiDlg&)> step, QString& description)
    {
        // The step is registered first because Execute returns only when the dialog has closed.
        WhenShown<TVypVzdalenostiDlg>(step);
        return dialog->Execute(description, QString(), QString());
    }
    // Keeps the recorded order. The prefix may reach into the arguments: "RoutingAddWaypoint(1, "
    // picks the through point alone.
    QStringList calls(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : map->Calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    MeasuredMap* map = nullptr;
    std::unique_ptr<TVypVzdalenostiDlg> dialog;
};

// The town lists in Czech order (ch after h, č after c, ř after r), whatever the locale.
TEST_F(DistanceDialog, TownListsAreInCzechOrder)
{
    for (const char* town : {"Cheb", "Hodonín", "Chrudim", "Řevnice", "Rakovník", "Čáslav", "Cvikov", "Zlín"})
        towns->AddComboItem(QString::fromUtf8(town));
    for (TDropDownComboBox* combo : {dialog->ComboBox1, dialog->ComboBox2, dialog->ComboBox3}) {
        combo->showPopup();
        combo->hidePopup();
        QStringList names;
        // The three fixture labels contain "(", so the filter leaves just the eight names added
        // above.
        for (int i = 0; i < combo->count(); ++i)
            if (!combo->itemText(i).contains(QLatin1Char('(')))
                names << combo->itemText(i);
        EXPECT_EQ(names, (QStringList{"Cvikov", "Čáslav", "Hodonín", "Cheb", "Chrudim", "Rakovník", "Řevnice",
                                      "Zlín"}));
    }
}

TEST_F(DistanceDialog, ActivationShowsTheWholeMapWithBordersAndRoadsOnly)
{
    QString description = "stará";
    // Button1 cancels, so the result is -1 and the old description stays. What is checked after
    // that is the state activation left in the map.
    const int km = run([](TVypVzdalenostiDlg& d) { d.Button1->click(); }, description);
    EXPECT_EQ(km, -1);
    EXPECT_EQ(description, "stará");
    EXPECT_EQ(
        calls("SwitchLayer").mid(0, 9),
        (QStringList{"SwitchLayer(Hranice, 1, 0)", "SwitchLayer(Cr_komun, 1, 0)", "SwitchLayer(Sidla, 0, 0)",
                     "SwitchLayer(Cr_zelez, 0, 0)", "SwitchLayer(Cr_ekolo, 0, 0)",
                     "SwitchLayer(Cr_vodst, 0, 0)", "SwitchLayer(Cr_hrani, 0, 0)",
                     "SwitchLayer(Cr_uzemc, 0, 0)", "SwitchLayer(Cr_lesni, 0, 1)"}));
    EXPECT_EQ(map->Atlas(), io().AtlasCode);
    EXPECT_EQ(map->DataVersion(), io().MapVersion);
    EXPECT_EQ(map->Zoom(), 1000);
    EXPECT_FALSE(map->ShowScrollBars());
}

TEST_F(DistanceDialog, StartAndEndGiveTheirNamesAndTheMeasuredKilometres)
{
    QString description;
    // Length is still -1, so the coordinates decide: the towns lie 80000 apart in X and 9000 in Y.
    // The 80.504 km are cut to 80, where rounding would give 81.
    const int km = run(
        [this](TVypVzdalenostiDlg& d) {
            choose(d.ComboBox1, 0);
            choose(d.ComboBox3, 1);
            d.Button2->click();
        },
        description);
    // straight line from Brno to Zlín: 80 504 m
    EXPECT_EQ(km, 80);
    EXPECT_EQ(description, "Brno - Zlín");
    // The end keeps index 2 when no through town is chosen; index 1 is left out and not filled by
    // the end.
    EXPECT_EQ(calls("RoutingAddWaypoint"), (QStringList{"RoutingAddWaypoint(0, -598000, -1160000)",
                                                        "RoutingAddWaypoint(2, -518000, -1169000)"}));
}

TEST_F(DistanceDialog, ThroughTownAndThereAndBackDoubleTheKilometres)
{
    // 25000 m are 25 km one way, so the ticked box makes 50.
    map->Length = 25000;
    QString description;
    const int km = run(
        [this](TVypVzdalenostiDlg& d) {
            choose(d.ComboBox1, 0);
            choose(d.ComboBox2, 2);
            choose(d.ComboBox3, 1);
            d.CheckBox1->click();
            // Button3Click calculates and leaves the dialog open, and Button2 calculates again
            // before closing. That is why the through point is counted twice below.
            d.Button3Click();
            vx::test::saveScreenshot(&d, "distance");
            d.Button2->click();
        },
        description);
    EXPECT_EQ(km, 50);
    EXPECT_EQ(description, "Brno - Žďár nad Sázavou - Zlín (a zpět)");
    // the through town as the through point, in both calculations
    EXPECT_EQ(calls("RoutingAddWaypoint(1, ").size(), 2);
    EXPECT_TRUE(calls("RoutingAddWaypoint").contains("RoutingAddWaypoint(1, -628000, -1120000)"));
}

TEST_F(DistanceDialog, TheBoxDoublesAndHalvesAShownDistanceAndWholeKilometresAreShown)
{
    struct Case {
        int metres;
        bool tickedBefore;
        QStringList shown; // after the calculation, then after each click of the box
    };
    // A box ticked beforehand shows 25 km as 50 at once, and the click then brings it back to 25.
    // 1999 m show as 1, cut and not rounded to 2.
    const Case cases[] = {
        {25000, false, {"25", "50", "25"}},
        {25000, true, {"50", "25"}},
        {1999, false, {"1"}},
    };
    for (const Case& c : cases) {
        map->Length = c.metres;
        QStringList shown;
        QString description;
        run(
            [&](TVypVzdalenostiDlg& d) {
                choose(d.ComboBox1, 0);
                choose(d.ComboBox3, 1);
                // One dialog serves all the cases, so the box is set explicitly and does not keep
                // the state the previous case's clicks left.
                d.CheckBox1->setChecked(c.tickedBefore);
                EXPECT_TRUE(d.Button3Click());
                shown << d.Label5->text();
                // Starts at 1 because shown[0] is the text after the calculation; each further
                // entry stands for one click.
                for (int i = 1; i < c.shown.size(); ++i) {
                    d.CheckBox1->click();
                    shown << d.Label5->text();
                }
                d.Button1->click();
            },
            description);
        EXPECT_EQ(shown, c.shown) << c.metres;
    }
}

TEST_F(DistanceDialog, NoDistanceWithoutStartAndEndOrWhenTheRouteFails)
{
    QString description = "x";
    // Only the start is chosen, so confirming gives -1 and one message box, and the route
    // calculation is not even called.
    int km = run(
        [this](TVypVzdalenostiDlg& d) {
            choose(d.ComboBox1, 0);
            d.Button2->click();
        },
        description);
    EXPECT_EQ(km, -1);
    EXPECT_TRUE(calls("RoutingCalculateRoute").isEmpty());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Zadejte začátek a konec cesty.");

    // Both ends are chosen this time, so the -1 comes from the failure queued here. The
    // description, the distance label and the highlighting all stay untouched.
    map->FailNext = {-4};
    km = run(
        [this](TVypVzdalenostiDlg& d) {
            choose(d.ComboBox1, 0);
            choose(d.ComboBox3, 1);
            d.Button2->click();
        },
        description);
    EXPECT_EQ(km, -1);
    EXPECT_EQ(description, "x");
    EXPECT_EQ(dialog->Label5->text(), "");
    EXPECT_TRUE(calls("RoutingHighlightRoute").isEmpty());
}

TEST_F(DistanceDialog, ACalculationDeletesTheRouteItShowedBefore)
{
    QString description;
    run(
        [this](TVypVzdalenostiDlg& d) {
            choose(d.ComboBox1, 0);
            choose(d.ComboBox3, 1);
            d.Button3Click();
            d.Button3Click();
            d.Button1->click();
        },
        description);
    // The second calculation removes route 1 before showing its own, so one route is left. Without
    // the deletion RouteCount would be 2.
    EXPECT_EQ(calls("RoutingDeleteRoute"), QStringList{"RoutingDeleteRoute(1)"});
    EXPECT_EQ(map->RouteCount(), 1);
}

TEST_F(DistanceDialog, TheLauncherRunsTheProgramsDialog)
{
    // Without a map control in the program the dialog opens and "Storno" gives -1.
    QString description = "trasa";
    // This dialog comes from the factory that SetUp gave to the in/out manager. The fixture's own
    // dialog member, with its measured map, plays no part.
    WhenShown<TVypVzdalenostiDlg>([](TVypVzdalenostiDlg& d) { d.Button1->click(); });
    EXPECT_EQ(io().ShowDistanceCalculationDialog(description, QString(), QString()), -1);
    EXPECT_EQ(description, "trasa");
}

} // namespace

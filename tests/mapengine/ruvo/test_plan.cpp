// The route plan page: the plan tree and its buttons, the order of the through points and the
// favourite routes in the settings store.

#include "RuvoTestSupport.h"

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CPrintSetupDialog.h"
#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"
#include "mapengine/ruvo/CRoutePlanPropertyPage.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routecosts.h"
#include "mapengine/ruvo/routesummary.h"
#include "mapengine/ruvo/routeplan.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <map>

using namespace ruvotest;
namespace reg = vx::registry;

namespace {

// Checks route planning at three levels: the plain functions that order, reverse and remove
// points, the plan page that shows and edits the atlas state, and the description page that lists,
// prices and prints found routes. The PlanPage tests add waypoints through the module's functions,
// call the page handlers directly and compare the tree, the buttons, the state and the settings
// store. The atlas state is shared by the pages, so a test that changes it behind a page rebuilds
// or activates that page before reading it, where the display matters. Favourites are stored under
// this key, one numbered subkey for each.
const QString FavoritesKey = QStringLiteral("Software\\Lomaxa\\Routing\\2.0\\Favorites\\CZ");

TEST(PlanOrder, ShortestTourAndTheLexicographicallyFirstOfEqualOnes)
{
    // The expected order holds indices into the through points, in the sequence in which they are
    // visited.
    struct Case {
        const char* what;
        POINT start, end;
        std::vector<POINT> through;
        std::vector<std::uint32_t> order;
    };
    // In the first case the given order costs 500 + 400 + 800 + 100 = 1800, while 1, 0, 2 costs
    // 100 + 400 + 400 + 100 = 1000. In the third, 0, 1, 2 and its reverse both cost 100 + 141 +
    // 141 + 100 = 482, so the lexicographically smaller one is expected.
    const Case cases[] = {
        // B lies next to the start, A in the middle, C next to the end.
        {"B, A, C", {0, 0}, {1000, 0}, {{500, 0}, {100, 0}, {900, 0}}, {1, 0, 2}},
        // Two mirror points: both orders are as long, the first one stays.
        {"equal tours", {0, 0}, {1000, 0}, {{500, 300}, {500, -300}}, {0, 1}},
        {"equal reversed", {0, 0}, {0, 0}, {{100, 0}, {0, 100}, {-100, 0}}, {0, 1, 2}},
        // Distances are whole: 0.9 of a unit more counts nothing, so the first order wins.
        {"rounding", {0, 0}, {3, 0}, {{1, 0}, {2, 0}}, {0, 1}},
        {"one point", {0, 0}, {1, 1}, {{5, 5}}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortestThroughOrder(c.start, c.end, c.through), c.order) << c.what;
}

TEST(PlanOrder, ReverseRemoveAndMoveOnTheState)
{
    RoutingAtlasState state;
    // Builds a used waypoint from a name; the copy stops one byte short of the array, which leaves
    // its last byte untouched.
    auto point = [](const char* name) {
        RoutingWaypoint w;
        w.m_Used = 1;
        std::strncpy(w.m_Name, name, sizeof w.m_Name - 1);
        return w;
    };
    state.m_Start = point("S");
    for (const char* n : {"1", "2", "3"})
        state.m_Through.push_back(point(n));
    // Cleared so that the check for 1 after the reversal proves that the reversal itself set it.
    state.m_InputChanged = 0;
    // Start and end change places even when one is unused: the empty end becomes an unused start.
    ReverseRouteInput(&state);
    EXPECT_EQ(state.m_Start.m_Used, 0);
    EXPECT_EQ(state.m_End.Name(), "S");
    ASSERT_EQ(state.m_Through.size(), 3u);
    EXPECT_EQ(state.m_Through[0].Name(), "3");
    EXPECT_EQ(state.m_Through[2].Name(), "1");
    EXPECT_EQ(state.m_InputChanged, 1);

    // The first point cannot go up and the last cannot go down; both calls report false. Moving
    // index 2 up then turns 3, 2, 1 into 3, 1, 2.
    EXPECT_FALSE(MoveThroughPoint(&state, 0, true));
    EXPECT_FALSE(MoveThroughPoint(&state, 2, false));
    EXPECT_TRUE(MoveThroughPoint(&state, 2, true));
    EXPECT_EQ(state.m_Through[1].Name(), "1");

    // The selection holds the group, a flag for the whole group and an index. There is no
    // forbidden section to remove, and index 3 lies past the three points 0 to 2, so both calls
    // return false. Removing index 0 from 3, 1, 2 makes "1" the first, and the flag then empties
    // the group whatever the index is.
    EXPECT_FALSE(RemovePlanSelection(&state, {TPlanGroup::Forbidden, false, -1}));
    EXPECT_FALSE(RemovePlanSelection(&state, {TPlanGroup::Through, false, 3}));
    EXPECT_TRUE(RemovePlanSelection(&state, {TPlanGroup::Through, false, 0}));
    EXPECT_EQ(state.m_Through[0].Name(), "1");
    EXPECT_TRUE(RemovePlanSelection(&state, {TPlanGroup::Through, true, -1}));
    EXPECT_TRUE(state.m_Through.empty());
    EXPECT_TRUE(RemovePlanSelection(&state, {TPlanGroup::End, false, 0}));
    EXPECT_EQ(state.m_End.m_Used, 0);
}

// Gives the page tests an atlas with a start point and short access to the sheet, the state and
// the controls by their numeric ids.
class PlanPage : public RuvoTest {
protected:
    vx::win::HWND w() const { return m_Map.handle(); }
    // The atlas has to be registered before a waypoint can be added to it. The start is set before
    // the sheet is shown, and the explicit rebuild makes the tree match the state before the page
    // is returned.
    CRoutePlanPropertyPage* start()
    {
        registerAtlas("CZ", chainNetwork());
        RoutingAddWaypoint(w(), "CZ", RoutingWaypointStart, 0, 0, "Start");
        CRoutePropertySheet* sheet = RoutingApp().PropertySheet();
        sheet->show();
        QApplication::processEvents();
        auto* page = static_cast<CRoutePlanPropertyPage*>(sheet->GetPage(0));
        page->RebuildPlan(false);
        return page;
    }
    // Dereferences the lookup without a check, so it may be called only after start() has set up
    // the atlas.
    static RoutingAtlasState& state() { return *RoutingFindAtlasState("CZ"); }
    // Texts of the root's children.
    static QStringList children(CRoutePlanPropertyPage* page, int root)
    {
        QStringList out;
        QTreeWidgetItem* r = page->PlanTree()->Tree().topLevelItem(root);
        for (int i = 0; i < r->childCount(); ++i)
            out.append(page->PlanTree()->Tree().GetItemText(r->child(i), 0));
        return out;
    }
    static QPushButton* button(CRoutePlanPropertyPage* page, int id)
    {
        return page->Control<QPushButton>(id);
    }
    // The points step 100 to the right and their y cycles through 0, 50 and 100, so three of them
    // lie at (100, 0), (200, 50) and (300, 100). Each call begins again at (100, 0), so a second
    // call repeats the coordinates of the first.
    void addThrough(int count)
    {
        for (int i = 0; i < count; ++i)
            RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 100 * (i + 1), 50 * (i % 3), nullptr);
    }
};

TEST_F(PlanPage, TreeRootsPlaceholdersAndButtons)
{
    CRoutePlanPropertyPage* page = start();
    CTreeListCtrl& tree = page->PlanTree()->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    const QStringList roots{"Začátek trasy", "Zastávky na trase", "Konec trasy", "Nepoužívat úseky silnic"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tree.GetItemText(tree.topLevelItem(i), 0), roots[i]);
        EXPECT_EQ(tree.Record(tree.topLevelItem(i))->m_Colour, 0x0000FFu);
        EXPECT_TRUE(tree.Record(tree.topLevelItem(i))->m_Bold);
    }
    EXPECT_EQ(children(page, 0), QStringList{"Start"});
    EXPECT_EQ(children(page, 1), QStringList{"žádné"});
    EXPECT_EQ(children(page, 2), QStringList{"nezadán"});
    EXPECT_EQ(tree.Record(tree.topLevelItem(2)->child(0))->m_Colour, 0xFF0000u);
    EXPECT_TRUE(tree.Record(tree.topLevelItem(2)->child(0))->m_Italic);

    // The roots stay open.
    tree.collapseItem(tree.topLevelItem(0));
    // Lets posted events run before the check, so a root that is reopened a little later also
    // passes.
    QApplication::processEvents();
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());

    // A placeholder cannot be removed; the through root takes every through point.
    page->Select(TPlanGroup::Through, -1);
    EXPECT_FALSE(button(page, 2071)->isEnabled());
    // The handler is called although its button is disabled, which shows that it checks the
    // selection itself and beeps.
    page->OnRemove();
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
    addThrough(3);
    // The points were added past the page, so the tree is rebuilt before its rows are counted.
    page->RebuildPlan(false);
    EXPECT_EQ(children(page, 1).size(), 3);
    page->Select(TPlanGroup::Through, -2);
    EXPECT_TRUE(button(page, 2071)->isEnabled());
    EXPECT_FALSE(button(page, 2077)->isEnabled()); // no end
    page->OnRemove();
    EXPECT_TRUE(state().m_Through.empty());
    EXPECT_EQ(children(page, 1), QStringList{"žádné"});

    // Up, down and the stop time follow the selected through point.
    addThrough(2);
    page->RebuildPlan(false);
    // The first of two points can only go down, so "up" is disabled.
    page->Select(TPlanGroup::Through, 0);
    EXPECT_FALSE(button(page, 2075)->isEnabled());
    EXPECT_TRUE(button(page, 2076)->isEnabled());
    EXPECT_TRUE(button(page, 2086)->isEnabled());
    // The point with x = 100 goes from index 0 to 1 and the selection goes with it, which is why
    // "up" becomes enabled.
    page->OnMove(false);
    EXPECT_EQ(state().m_Through[1].m_X, 100);
    EXPECT_TRUE(button(page, 2075)->isEnabled());

    // Without a chosen object the map window of this system gives no point: the buttons beep.
    m_Boxes.clear();
    // Choosing an object makes no sound here; the three beeps counted below come from the start,
    // through and end buttons, and the plan stays as it was.
    page->OnObjectChooser();
    page->OnSetStart();
    page->OnAddThrough();
    page->OnSetEnd();
    EXPECT_EQ(m_Boxes.beeps().size(), 3u);
    EXPECT_EQ(children(page, 0), QStringList{"Start"});
    EXPECT_EQ(state().m_Through.size(), 2u);

    // The reverse: no start, the end S, the points in reverse order.
    page->OnReverse();
    EXPECT_EQ(children(page, 0), QStringList{"nezadán"});
    EXPECT_EQ(children(page, 2), QStringList{"Start"});
    page->OnRemoveAll();
    EXPECT_FALSE(button(page, 2104)->isEnabled());
    EXPECT_FALSE(button(page, 2078)->isEnabled());
}

TEST_F(PlanPage, OptimisingAsksAboveTenPoints)
{
    CRoutePlanPropertyPage* page = start();
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointEnd, 1000, 0, "Cil");
    // A, B, C with B, A, C the shortest tour.
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 500, 0, "A");
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 100, 0, "B");
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 900, 0, "C");
    page->RebuildPlan(false);
    state().m_InputChanged = 0;
    page->OnOptimize();
    EXPECT_EQ(children(page, 1), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(state().m_InputChanged, 1);
    EXPECT_TRUE(m_Boxes.calls().empty());

    // Three points and seven more make exactly ten, the largest number that is optimised without
    // asking. The single point added next makes eleven and brings up the question.
    addThrough(7);
    page->OnOptimize();
    EXPECT_TRUE(m_Boxes.calls().empty()) << "10 points ask nothing";
    addThrough(1);
    const auto before = children(page, 1);
    // The answer is queued before the call, because the box is answered while OnOptimize is still
    // running.
    m_Boxes.push(7); // No
    page->OnOptimize();
    ASSERT_EQ(m_Boxes.calls().size(), 1u);
    EXPECT_EQ(boxTexts()[0], "Tato operace může trvat delší dobu. Chcete přesto pokračovat?");
    EXPECT_EQ(children(page, 1), before);
}

TEST_F(PlanPage, CarAndStopDurationSetTheInputChangedFlag)
{
    // The cars are stored before the sheet is opened and the page activated, so both are in the
    // combo box when they are counted.
    writeCar("1", "Osobní", {});
    writeCar("2", "Nákladní", {});
    CRoutePlanPropertyPage* page = start();
    page->OnSetActive();
    auto* cars = page->Control<QComboBox>(2079);
    ASSERT_EQ(cars->count(), 2);
    state().m_InputChanged = 0;
    // The index is looked up by the name, so the test does not depend on the order in which the
    // cars are listed.
    page->OnCarChanged(cars->findText("Nákladní"));
    EXPECT_EQ(RoutingApp().m_Settings.m_CurrentCar, "Nákladní");
    EXPECT_EQ(state().m_InputChanged, 1);

    state().m_InputChanged = 0;
    page->OnOptimizationChanged(1);
    EXPECT_EQ(RoutingApp().m_Settings.m_Optimization, 1);
    EXPECT_EQ(state().m_InputChanged, 1);

    addThrough(1);
    page->RebuildPlan(false);
    page->Select(TPlanGroup::Through, 0);
    state().m_InputChanged = 0;
    // The duration dialog blocks OnStopDuration, so the click that confirms it is queued first and
    // runs inside the dialog. The duration is not edited: confirming alone is enough to set the
    // flag.
    QTimer::singleShot(0, page, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>("1")->click();
    });
    page->OnStopDuration();
    EXPECT_EQ(state().m_InputChanged, 1);
}

TEST_F(PlanPage, FavouritesReplaceLoadAndDelete)
{
    CRoutePlanPropertyPage* page = start();
    addThrough(3);
    auto* combo = page->Control<QComboBox>(2080);
    QPushButton* save = button(page, 2072);
    EXPECT_FALSE(save->isEnabled());
    combo->setEditText("work");
    EXPECT_EQ(save->text(), "Přidat");
    EXPECT_TRUE(save->isEnabled());
    page->OnSaveFavorite();
    // Names are matched without regard to case and outer spaces, so " Work " finds "work" and the
    // button offers a change instead of an addition. Saving then reuses subkey 1 and stores the
    // new spelling without the spaces.
    combo->setEditText(" Work ");
    EXPECT_EQ(save->text(), "Změnit");
    EXPECT_TRUE(button(page, 2074)->isEnabled());
    page->OnSaveFavorite();
    EXPECT_EQ(reg::subKeyNames(reg::Root::CurrentUser, FavoritesKey), QStringList{"1"});
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, FavoritesKey + "\\1", "Name")->text, "Work");
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, FavoritesKey + "\\1", "RouteStart")->binary.size(), 596);
    // A missing end leaves no value at all, not an empty one, and loading has to handle that.
    EXPECT_FALSE(reg::readValue(reg::Root::CurrentUser, FavoritesKey + "\\1", "RouteEnd"));
    EXPECT_EQ(combo->count(), 1);

    // As the store's own tool shows it: the name as typed, each waypoint 596 bytes.
    QProcess dump;
    // A separate process reads the store, so the check does not rely on what this process holds in
    // memory.
    dump.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/regtool", {"dump", "HKCU\\" + FavoritesKey});
    ASSERT_TRUE(dump.waitForFinished(60000));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    EXPECT_TRUE(text.contains("\"Name\"=\"Work\"")) << text.toStdString();
    // The character class also takes commas, backslashes and white space, so the match runs on
    // over the continuation lines of a long value. Counting pairs of hex digits then gives its
    // size in bytes.
    const QRegularExpression through("\"RouteThrough2\"=hex:([0-9a-f,\\\\\\s]*)");
    const QRegularExpressionMatch m = through.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1).count(QRegularExpression("[0-9a-f]{2}")), 596);

    // Loading: a favourite without end shows "nezadán"; forbidden sections stay.
    state().m_Forbidden.emplace_back(7u);
    state().m_Forbidden.back().m_Name = "Most";
    RoutingDeleteWaypoints(w(), "CZ", 1, 1, 1);
    // This end is a decoy: the favourite has none, so loading must clear it and not just keep what
    // was there.
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointEnd, 5, 5, "Jinam");
    combo->setCurrentIndex(0);
    page->OnLoadFavorite();
    EXPECT_EQ(children(page, 0), QStringList{"Start"});
    EXPECT_EQ(children(page, 1).size(), 3);
    EXPECT_EQ(children(page, 2), QStringList{"nezadán"});
    EXPECT_EQ(children(page, 3), QStringList{"Most"});

    // Saving an empty plan over it deletes it and says why.
    RoutingDeleteWaypoints(w(), "CZ", 1, 1, 1);
    // The differing case still finds the favourite, so saving the empty plan removes its key and
    // its entry, and the button goes back to offering an addition.
    combo->setEditText("WORK");
    page->OnSaveFavorite();
    EXPECT_EQ(boxTexts().back(), "Není zadán žádný startovní, cílový, ani průjezdní bod.");
    EXPECT_TRUE(reg::subKeyNames(reg::Root::CurrentUser, FavoritesKey).isEmpty());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(save->text(), "Přidat");

    // A name not in the list: loading reports it, deleting beeps.
    combo->setEditText("Nikde");
    page->OnLoadFavorite();
    EXPECT_EQ(boxTexts().back(), "Informace o oblíbené trase se nepodařilo najít.");
    m_Boxes.clear();
    page->OnDeleteFavorite();
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
}

TEST_F(PlanPage, DeletingAFavouriteRemovesItsKey)
{
    CRoutePlanPropertyPage* page = start();
    auto* combo = page->Control<QComboBox>(2080);
    // The start point alone is enough for a favourite to be saved. The two take subkeys 1 and 2 in
    // this order.
    for (const char* name : {"Domů", "Práce"}) {
        combo->setEditText(name);
        page->OnSaveFavorite();
    }
    EXPECT_EQ(reg::subKeyNames(reg::Root::CurrentUser, FavoritesKey).size(), 2);
    combo->setEditText("domů");
    page->OnDeleteFavorite();
    // Deleting leaves the other favourite under its number; nothing is renumbered, which leaves 1
    // free for the next one.
    EXPECT_EQ(reg::subKeyNames(reg::Root::CurrentUser, FavoritesKey), QStringList{"2"});
    EXPECT_EQ(combo->count(), 1);
    EXPECT_TRUE(combo->currentText().isEmpty());
    // The free number is taken again.
    combo->setEditText("Chata");
    page->OnSaveFavorite();
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, FavoritesKey + "\\1", "Name")->text, "Chata");
}

TEST_F(PlanPage, Screenshot)
{
    CRoutePlanPropertyPage* page = start();
    // Waypoint names are passed as Cp1250 bytes, hence the conversion of the accented text.
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 1200, 0,
                       vx::text::toCp1250("Zastávka 1").constData());
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointThrough, 2400, 0,
                       vx::text::toCp1250("Zastávka 2").constData());
    state().m_Forbidden.emplace_back(3u);
    state().m_Forbidden.back().m_Name = "Silnice 3";
    // The page is activated once the state is complete, and the events are handled before the
    // window is captured. The picture is the only result; nothing is compared.
    page->OnSetActive();
    QApplication::processEvents();
    vx::test::saveScreenshot(page->window(), "ruvo_plan_page");
}

TEST_F(PlanPage, FoundRouteListRenamesAndDeletes)
{
    start();
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointEnd, 4500, 0, nullptr);
    // The result is the number of the found route. The second computation starts elsewhere and
    // yields 2, which FindRoute takes below.
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointStart, 300, 0, nullptr);
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 2);
    CRoutePropertySheet* sheet = RoutingApp().PropertySheet();
    auto* page = static_cast<CRouteDescriptionPropertyPage*>(sheet->GetPage(3));
    page->FillRouteList();
    auto* combo = page->Control<QComboBox>(2006);
    QPushButton* rename = page->Control<QPushButton>(2073);
    QPushButton* remove = page->Control<QPushButton>(2059);
    ASSERT_EQ(combo->count(), 2);
    // The newest route comes first and is selected, so route 2 is item 0 of the combo box.
    EXPECT_EQ(combo->currentText(), "Trasa č.2");
    page->OnCommand(2003);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetDescriptionText(2));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(remove->isEnabled());
    combo->setEditText("Trasa č.1");
    EXPECT_FALSE(rename->isEnabled()) << "an existing name";
    combo->setEditText("   ");
    EXPECT_FALSE(rename->isEnabled());
    // Called although the button is disabled: with only blanks typed, the handler gives the route
    // the substitute name, and the entry stays selected.
    page->OnRenameRoute();
    EXPECT_EQ(state().FindRoute(2)->m_Name, "Nepojmenovaná");
    EXPECT_EQ(combo->itemText(0), "Nepojmenovaná");
    EXPECT_EQ(combo->currentIndex(), 0);

    // Cleared so that the drawing messages examined below can come only from the deletion.
    m_Map.messages.clear();
    page->OnDeleteRoute();
    EXPECT_EQ(state().FindRoute(2), nullptr);
    bool deleted = false;
    // Other drawing messages may accompany the deletion, so it is enough that one has operation
    // 0x04 and the name of the deleted route.
    for (const auto& m : m_Map.drawings())
        deleted = deleted || (m.drawing.operation == 0x04 && m.drawing.name == "Nepojmenovaná");
    EXPECT_TRUE(deleted);
    // One route is left, but none is selected after the deletion, so the button is disabled.
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(combo->count(), 1);

    // An entry whose route is gone beeps.
    combo->setCurrentIndex(0);
    page->OnRouteSelected();
    // The route is taken from the state behind the page, which leaves the combo box with an entry
    // that points to nothing.
    state().RemoveRoute(1);
    m_Boxes.clear();
    page->OnDeleteRoute();
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
}

TEST_F(PlanPage, SummaryModeListsTheRoutesWithTheirCostsAndReadsTheMoneyEdits)
{
    start();
    RoutingAddWaypoint(w(), "CZ", RoutingWaypointEnd, 4500, 0, nullptr);
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    CRoutingModuleApp& app = RoutingApp();
    CRoutePropertySheet* sheet = app.PropertySheet();
    sheet->show();
    sheet->SetActivePage(3);
    QApplication::processEvents();
    auto* page = static_cast<CRouteDescriptionPropertyPage*>(sheet->GetPage(3));
    auto* list = page->Control<QTreeWidget>(2049);
    auto* perHour = page->Control<QLineEdit>(2097);
    ASSERT_TRUE(list && perHour);
    EXPECT_TRUE(list->isHidden()) << "the description mode first";
    EXPECT_FALSE(page->Control<QWidget>(2002)->isHidden());
    EXPECT_TRUE(page->Control<QWidget>(2008)->isHidden()) << "the progress bar only while computing";
    vx::test::saveScreenshot(sheet, "ruvo_description_mode");

    page->Control<QRadioButton>(2052)->click();
    EXPECT_EQ(page->DisplayMode(), 1);
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(page->Control<QWidget>(2002)->isHidden());
    ASSERT_EQ(list->topLevelItemCount(), state().m_FoundRoutes.size());
    const RoutingFoundRoute& route = *state().m_FoundRoutes.back();
    const TSummaryRow row = SummaryRowTexts(app.m_Settings, route);
    // The expected texts come from the same settings and route, so all six columns are compared
    // without fixing formats or prices here.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(list->topLevelItem(0)->text(c), row[std::size_t(c)]) << c;
    EXPECT_EQ(page->Control<QLabel>(2093)->text(), LocaleCurrencySymbol() + " za km");

    // The cost per hour: the edit is enabled by its box and read 500 ms after the last change.
    auto* perHourBox = page->Control<QCheckBox>(2096);
    // The box may start either way, so the test checks that the edit agrees with it and then makes
    // sure it is ticked. A click is used because setChecked would not emit clicked().
    EXPECT_EQ(perHour->isEnabled(), perHourBox->isChecked());
    if (!perHourBox->isChecked())
        perHourBox->click();
    EXPECT_EQ(app.m_Settings.m_UseCostPerHour, 1);
    EXPECT_TRUE(perHour->isEnabled());
    // Selecting the old text makes the first key replace it, so the edit ends up holding just the
    // typed text.
    perHour->selectAll();
    QTest::keyClicks(perHour, "12,5");
    EXPECT_NE(app.m_Settings.m_MoneyPerHour, 12.5f) << "not before the timer";
    // 12.5 is exact in binary, so it can be compared with ==. The limit of 30 seconds is only
    // there for slow machines; the wait ends as soon as the value arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.m_Settings.m_MoneyPerHour == 12.5f; }, 30000));
    EXPECT_EQ(list->topLevelItem(0)->text(5), SummaryRowTexts(app.m_Settings, route)[5]);
    m_Boxes.clear();
    perHour->selectAll();
    QTest::keyClicks(perHour, "abc");
    EXPECT_TRUE(m_Boxes.beeps().empty()) << "not before the timer";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_Boxes.beeps().empty(); }, 30000));
    // Three keys were typed but there is one beep, because the edit is read once after the last of
    // them. The text is no number, so the previous cost stays.
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
    EXPECT_FLOAT_EQ(app.m_Settings.m_MoneyPerHour, 12.5f);
    vx::test::saveScreenshot(sheet, "ruvo_summary_mode");

    // Copy gives the rows, tab after each text; "Zvýraznit trasu" without a row beeps.
    page->OnCommand(2003);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->SummaryText());
    EXPECT_TRUE(page->SummaryText().startsWith(row[0] + "\t"));
    EXPECT_TRUE(page->SummaryText().endsWith("\t\r\n"));
    // Without a selected row the handler has no route to highlight and beeps; with the first row
    // current it sends drawings to the map window.
    list->clearSelection();
    m_Boxes.clear();
    page->OnOK();
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
    list->setCurrentItem(list->topLevelItem(0));
    m_Map.messages.clear();
    page->OnOK();
    EXPECT_FALSE(m_Map.drawings().empty());

    // The mode stays when the page is activated again.
    sheet->SetActivePage(0);
    sheet->SetActivePage(3);
    QApplication::processEvents();
    EXPECT_FALSE(list->isHidden());
}

TEST_F(PlanPage, DescriptionPrintedOnThreePagesAndItsPreview)
{
    start();
    CRoutingModuleApp& app = RoutingApp();
    auto* page = static_cast<CRouteDescriptionPropertyPage*>(app.PropertySheet()->GetPage(3));
    CDescriptionTree& tree = app.m_DescriptionTree;
    // The rows are made by hand, so the number of printed lines does not depend on a computed
    // route.
    tree.DeleteAllItems();
    const int count = 55;
    // Each of the 55 rows gets one child, which makes 110 lines to print. The times run from 7:00
    // to 7:54, and the number in each text makes it unique for the search in the log.
    for (int i = 0; i < count; ++i) {
        CDescriptionTree::Row* row = tree.InsertItem();
        CDescriptionTree::SetItemText(row, 0, QString::asprintf("%d:%02d", 7 + i / 60, i % 60));
        CDescriptionTree::SetItemText(row, 2, QStringLiteral("Silnice %1").arg(i));
        CDescriptionTree::SetItemText(row, 3, QStringLiteral("%1 km").arg(i));
        CDescriptionTree::SetItemText(tree.InsertItem(row), 2, QStringLiteral("pokračovat %1").arg(i));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("popis.pdf");
    printer.setOutputFileName(pdf);
    // Paper and margins are fixed, since the expected count of three pages depends on them.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    std::vector<TPrintedText> log;
    // Print returns the number of pages and logs each text with its page, so the layout can be
    // checked without reading the PDF.
    ASSERT_EQ(page->Print(&printer, &log), 3);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Turns the log round: for each text, the pages on which it was printed, in order.
    std::map<QString, std::vector<int>> pages;
    for (const TPrintedText& t : log)
        pages[t.m_Text].push_back(t.m_Page);
    EXPECT_EQ(pages["Popis nalezené trasy"], (std::vector<int>{1, 2, 3})) << "the header on each page";
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(pages[QStringLiteral("strana %1").arg(p)], std::vector<int>{p});
    EXPECT_EQ(pages[PrintFooterText()], (std::vector<int>{1, 2, 3}));
    // Carries the page of the previous line through the loop. A row and its child are checked in
    // turn, so a line placed on an earlier page than the one before it fails.
    int last = 0;
    for (int i = 0; i < count; ++i) {
        for (const QString& text :
             {QStringLiteral("Silnice %1").arg(i), QStringLiteral("pokračovat %1").arg(i)}) {
            ASSERT_EQ(pages[text].size(), 1u) << text.toStdString() << ": every row once";
            EXPECT_GE(pages[text][0], last) << "in order";
            last = pages[text][0];
        }
    }

    // The image has two pixels for each millimetre of an A4 page: 210 x 297 mm gives 420 x 594.
    QImage preview(420, 594, QImage::Format_RGB32);
    preview.fill(Qt::lightGray);
    QPainter painter(&preview);
    page->PaintPreview(&painter, preview.rect(), QSizeF(210, 297), QMarginsF(20, 20, 20, 20));
    // The painter must be finished before the image it draws on is turned into a pixmap.
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(preview));
    label.resize(preview.size());
    vx::test::saveScreenshot(&label, "ruvo_print_preview");

    // Print (2000) asks for the page setup first, with 20 mm margins; cancelling prints nothing.
    app.PropertySheet()->show();
    app.PropertySheet()->SetActivePage(3);
    QApplication::processEvents();
    tree.DeleteAllItems();
    CDescriptionTree::SetItemText(tree.InsertItem(), 2, QStringLiteral("Silnice 1"));
    bool asked = false;
    // The setup dialog is modal and blocks OnCommand, so the checks are queued and run inside it.
    // A failed ASSERT leaves only this lambda; the flag then stays false and the last check of the
    // test reports it as well.
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<CPrintSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        asked = true;
        EXPECT_EQ(setup->windowTitle(), "Nastavení tisku");
        EXPECT_EQ(setup->Margins(), QMarginsF(20, 20, 20, 20));
        vx::test::saveScreenshot(setup, "ruvo_print_setup");
        setup->reject();
    });
    page->OnCommand(2000);
    EXPECT_TRUE(asked);
}

} // namespace

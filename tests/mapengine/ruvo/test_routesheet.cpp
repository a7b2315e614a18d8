// The route property sheet, its cars and options pages, the road-class usage dialog and the small
// dialogs.

#include "RuvoTestSupport.h"

#include "mapengine/lxapp/CEditListCtrl.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CCarsDefinitionPropertyPage.h"
#include "mapengine/ruvo/CPrintAbortDialog.h"
#include "mapengine/ruvo/CRoadUsageDialog.h"
#include "mapengine/ruvo/CRouteOptionsPropertyPage.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/CStopDurationDialog.h"
#include "mapengine/ruvo/CTimePicker.h"
#include "mapengine/ruvo/CWaitWindow.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "vexmain/shell/routingdefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

using namespace ruvotest;
namespace reg = vx::registry;

namespace {

// The key path leaves out the root, which is given apart as reg::Root::CurrentUser. Tests append
// "\\CarTypes", "\\Preferences" or "\\Distances" to it.
const QString Module = QStringLiteral("Software\\Lomaxa\\Routing\\2.0");

// Four road classes (the last two limited) and the speed categories of the program's first car.
QString pagesNetwork()
{
    // The two streets meet at (100, 0) and are linked both ways, so a route can run from one to
    // the other. The position of a class in "roads" is its index in the roads array and its row in
    // the usage dialog: 0 is "Dálnice", 3 is "Ostatní". Limits are in metres.
    return buildNetwork("pages", R"({"countries": [{"code": 1, "name": "Česká republika"}],
 "roads": [{"code": 0, "name": "Dálnice"}, {"code": 1, "name": "Silnice 1.třídy"},
           {"code": 2, "name": "Silnice 2.třídy", "maxdistance": 100000},
           {"code": 3, "name": "Ostatní", "maxdistance": 2710}],
 "speeds": [{"code": 0, "name": "Dálnice", "defaultspeed": 110},
            {"code": 1, "name": "Silnice 1.třídy", "defaultspeed": 70},
            {"code": 2, "name": "Ostatní", "defaultspeed": 40}],
 "areas": [{"code": 1, "name": "Praha", "mapiname": "CZ", "recount": 1.0, "country": 1, "edges": [
   {"code": 100, "name": "Hlavní", "road": 0, "speed": 0, "dir": "both", "shape": [[0, 0], [100, 0]],
    "links": [{"at": "end", "to": 200, "enter": "start"}]},
   {"code": 200, "name": "Vedlejší", "road": 3, "speed": 2, "dir": "both", "shape": [[100, 0], [100, 50]],
    "links": [{"at": "start", "to": 100, "enter": "end"}]}]}]})");
}

void type(QWidget* w, int key)
{
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack. The processEvents() after it runs whatever the key press queued, so callers can read
    // the result straight away.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

// Fixture for tests that need a working session with a start and an end point. start() comes first
// in a test; cars(), options() and roads() build on the session it makes.
class RouteSheet : public RuvoTest {
protected:
    // Starts the session on the network and makes the sheet's window.
    CRoutePropertySheet* start()
    {
        // The atlas is registered before the waypoints, which refer to it by the name "CZ". The
        // points (10, 0) and (100, 40) lie on different streets of the network, so the route has
        // to cross the link.
        registerAtlas("CZ", pagesNetwork());
        RoutingAddWaypoint(m_Map.handle(), "CZ", 0, 10, 0, "Start");
        RoutingAddWaypoint(m_Map.handle(), "CZ", 2, 100, 40, "Konec");
        CRoutingModuleApp& app = RoutingApp();
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing engine is
        // only recorded here and the run goes on.
        EXPECT_NE(app.Engine(), nullptr);
        CRoutePropertySheet* sheet = app.PropertySheet();
        sheet->show();
        QApplication::processEvents();
        return sheet;
    }
    // The page is made active before it is handed out, so its activation code has run when a test
    // reads the controls. The cast is unchecked and relies on the page order: 0 plan, 1 cars, 2
    // options, 3 description.
    CCarsDefinitionPropertyPage* cars(CRoutePropertySheet* sheet)
    {
        sheet->SetActivePage(1);
        return static_cast<CCarsDefinitionPropertyPage*>(sheet->GetPage(1));
    }
    CRouteOptionsPropertyPage* options(CRoutePropertySheet* sheet)
    {
        sheet->SetActivePage(2);
        return static_cast<CRouteOptionsPropertyPage*>(sheet->GetPage(2));
    }
    // Gives the engine's own array, so a change made through ElementAt() is what the pages and
    // dialogs see. The engine pointer is not checked, hence start() has to succeed first.
    CRoadsArray& roads() { return *RoutingApp().Engine()->GetRoadsArray(); }
};

TEST_F(RouteSheet, ButtonRowPagesAndTips)
{
    CRoutePropertySheet* sheet = start();
    EXPECT_EQ(sheet->windowTitle(), "Automobilové spojení");
    ASSERT_EQ(sheet->GetPageCount(), 4);
    const QStringList captions{"Plán trasy", "Definice automobilů", "Nastavení", "Nalezené trasy"};
    // Child widgets carry their numeric control id as object name, which is why they are looked up
    // by strings such as "12320".
    auto* tabs = sheet->findChild<QTabWidget*>("12320");
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    QPushButton* cancel = sheet->Button(2);
    QPushButton* apply = sheet->Button(12321);
    QPushButton* print = sheet->Button(2000);
    QPushButton* copy = sheet->Button(2003);
    QPushButton* ok = sheet->Button(1);
    // Stops the test here if a button is missing, since the geometry checks below dereference all
    // five pointers.
    ASSERT_TRUE(cancel && apply && print && copy && ok);
    EXPECT_EQ(cancel->text(), "Opusť");
    EXPECT_EQ(sheet->Button(9)->text(), "Nápověda");
    EXPECT_EQ(print->text(), "Tisk");
    EXPECT_TRUE(copy->text().isEmpty());
    EXPECT_FALSE(copy->icon().isNull());
    // The hidden button still has a valid geometry, and the positions of the copy and OK buttons
    // are checked against it.
    EXPECT_FALSE(apply->isVisible());
    EXPECT_EQ(cancel->x(), 7);
    // QRect::right() is x + width - 1, so the added 1 gives the first pixel past the button and
    // the 5 is the gap.
    EXPECT_EQ(print->x(), cancel->geometry().right() + 1 + 5);
    // Counted from the end of the cancel button: one width of the hidden button plus 10 pixels.
    EXPECT_EQ(copy->x(), cancel->geometry().right() + 1 + apply->width() + 10);
    EXPECT_EQ(copy->width(), apply->height() + 2);
    // OK starts 10 pixels further left and is 10 pixels wider than the hidden button, so both end
    // at the same right edge: x - 10 + width + 10 = x + width.
    EXPECT_EQ(ok->x(), apply->x() - 10);
    EXPECT_EQ(ok->width(), apply->width() + 10);
    // The first three pages hide print and copy, the description page shows them.
    EXPECT_FALSE(print->isVisible());
    EXPECT_EQ(ok->text(), "Najít trasu");
    // A control without a string of its id gets an empty tip.
    EXPECT_TRUE(ok->toolTip().isEmpty());
    EXPECT_EQ(sheet->findChild<QWidget*>("2038")->toolTip(), "Seznam definovaných automobilů");
    EXPECT_EQ(sheet->findChild<QWidget*>("2026")->toolTip(),
              "Zvolte tuto volbu pokud chcete používat evropské jednotky (km\\h, litry)");

    const char* const shots[] = {"ruvo_sheet_plan", "ruvo_sheet_cars", "ruvo_sheet_options",
                                 "ruvo_sheet_description"};
    // The loop ends with the description page active, and the three checks after it depend on
    // that.
    for (int i = 0; i < 4; ++i) {
        sheet->SetActivePage(i);
        QApplication::processEvents();
        vx::test::saveScreenshot(sheet, shots[i]);
    }
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(ok->text(), "Zvýraznit trasu");
}

TEST_F(RouteSheet, FindRouteOnTheFirstThreePagesActivatesTheDescriptionPage)
{
    CRoutePropertySheet* sheet = start();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // Each round has to go back to an input page, because the click before it left the sheet
        // on page 3, where the same button has the caption "Zvýraznit trasu" instead.
        sheet->SetActivePage(page);
        sheet->Button(1)->click();
        EXPECT_EQ(sheet->GetActiveIndex(), 3);
    }
    // The description page computed the route and shows its rows.
    QApplication::processEvents();
    // Three visits to the description page with unchanged input leave one found route, not three.
    EXPECT_EQ(RoutingApp().m_pCurrentAtlasState->m_FoundRoutes.size(), 1u);
    auto* tree = sheet->findChild<QWidget*>("2002");
    ASSERT_NE(tree, nullptr);
    EXPECT_GT(RoutingApp().m_DescriptionTree.GetItemCount(), 0u);
}

TEST_F(RouteSheet, ANewRouteIsDrawnAtOnceAndLeavingThePageAsksForTheSectionHighlight)
{
    // Written before start(), which is where this test first uses the routing module.
    writeSetting("HilightNewRoute", 1);
    CRoutePropertySheet* sheet = start();
    // Drops the messages sent while the session and the sheet were being made, so that what is
    // checked below comes from activating page 3.
    m_Map.messages.clear();
    sheet->SetActivePage(3);
    QApplication::processEvents();
    ASSERT_EQ(RoutingApp().m_pCurrentAtlasState->m_FoundRoutes.size(), 1u);
    const auto drawn = m_Map.drawings();
    // Guards the loop, which would pass on an empty list, and the call of back(), which is
    // undefined on one.
    ASSERT_FALSE(drawn.empty());
    for (const auto& m : drawn)
        EXPECT_EQ(m.drawing.name, QStringLiteral("Trasa č.1"));
    EXPECT_EQ(drawn.back().wParam, 1u);

    // Cleared again so that the count of exactly one message covers nothing but the page change.
    m_Map.messages.clear();
    sheet->SetActivePage(0);
    ASSERT_EQ(m_Map.messages.size(), 1u);
    EXPECT_EQ(m_Map.messages[0].message, 1042u);
}

TEST_F(RouteSheet, CancelEndsAModalRunWithZeroAndTheHelpGoesToTheHook)
{
    CRoutePropertySheet* sheet = start();
    std::vector<int> help;
    // The hook captures the local vector by reference, so it may be called only while this test is
    // running.
    RoutingApp().m_HelpHook = [&help](int context) { help.push_back(context); };
    for (int page = 0; page < 3; ++page) {
        sheet->SetActivePage(page);
        sheet->Button(9)->click();
    }
    // Each page passes its own help context, in page order: 101 for the plan, 103 for the cars,
    // 104 for the options.
    EXPECT_EQ(help, (std::vector<int>{101, 103, 104}));
    // QPointer turns null when the object is deleted, which a plain pointer could not show.
    QPointer<CRoutePropertySheet> alive(sheet);
    // DoModal() blocks, so the click is queued beforehand and runs once the modal event loop
    // turns.
    QTimer::singleShot(0, sheet, [sheet] { sheet->Button(2)->click(); });
    EXPECT_EQ(sheet->DoModal(false), 0);
    // The sheet counts as destroyed here, yet the object still exists: its deletion is only
    // posted, so this call on the raw pointer is still valid.
    EXPECT_TRUE(sheet->IsDestroyed());
    // No outer event loop runs in the test, so the posted deletion has to be delivered by hand
    // before the QPointer can be seen to turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // The next use makes a new window.
    EXPECT_NE(RoutingApp().PropertySheet(), nullptr);
}

TEST_F(RouteSheet, ComputingWithoutAUserEndsTheModalRunWithTheRouteId)
{
    CRoutePropertySheet* sheet = start();
    CRoutingModuleApp& app = RoutingApp();
    // With m_Interactive at 0, activating the last page computes the route and also ends the modal
    // run. No button is clicked; DoModal() returns 1, the id of the session's first route, where
    // cancelling gives 0.
    app.m_Interactive = 0;
    QTimer::singleShot(0, sheet, [sheet] { sheet->ActivateLastPage(); });
    EXPECT_EQ(sheet->DoModal(false), 1);
}

TEST_F(RouteSheet, StopDurationWaitAndPrintAbortDialogs)
{
    CStopDurationDialog stop;
    stop.m_Minutes = 75;
    // exec() blocks until the dialog closes, so the checks and clicks are queued to run inside its
    // event loop. The final click on button "1" is what lets exec() return.
    QTimer::singleShot(0, &stop, [&stop] {
        auto* picker = stop.findChild<CTimePicker*>("2087");
        ASSERT_NE(picker, nullptr);
        // 75 minutes are shown as hours and minutes: 75 / 60 = 1, remainder 15.
        EXPECT_EQ(picker->Text(), "1:15");
        EXPECT_TRUE(picker->HasValue());
        // Clearing the check turns off m_Used but leaves the duration alone, so m_Minutes is still
        // 75 after the dialog is accepted.
        picker->CheckBox()->click();
        stop.findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(stop.exec(), QDialog::Accepted);
    EXPECT_EQ(stop.m_Used, 0);
    EXPECT_EQ(stop.m_Minutes, 75);

    CPrintAbortDialog abort;
    // Create() returns while the dialog is showing, unlike exec() above. A click on its button is
    // reported through the m_Abort flag and closes the dialog.
    ASSERT_TRUE(abort.Create(nullptr));
    EXPECT_EQ(abort.m_Abort, 0);
    EXPECT_TRUE(abort.isVisible());
    auto* stopButton = abort.findChild<QPushButton*>("2");
    ASSERT_NE(stopButton, nullptr);
    EXPECT_EQ(stopButton->text(), "Přerušit");
    stopButton->click();
    EXPECT_EQ(abort.m_Abort, 1);
    EXPECT_FALSE(abort.isVisible());
    EXPECT_FALSE(abort.IsOpen());

    {
        // The block limits the lifetime of the wait window, which is destroyed before the test
        // ends.
        CWaitWindow wait;
        ASSERT_TRUE(wait.Create(1111, nullptr));
        EXPECT_TRUE(wait.isVisible());
        EXPECT_EQ(wait.findChild<QLabel*>("2060")->text(), "Probíhá hledání trasy...");
    }
}

TEST_F(RouteSheet, CarsPageAddsChangesAndRefusesCarTypes)
{
    // Must run before start(), so that the session finds the stored car when it loads its
    // settings.
    ApplyRoutingDefaults(); // "Auto1" with its speeds by name
    CRoutePropertySheet* sheet = start();
    CRoutingModuleApp& app = RoutingApp();
    CCarsDefinitionPropertyPage* page = cars(sheet);
    auto* name = page->Control<QComboBox>(2038);
    auto* speeds = page->Control<CEditListCtrl>(2037);
    auto* add = page->Control<QPushButton>(2103);
    auto* fuel = page->Control<QComboBox>(2040);
    ASSERT_TRUE(name && speeds && add && fuel);
    EXPECT_EQ(fuel->palette().color(QPalette::Text), QColor(128, 0, 0));
    ASSERT_EQ(speeds->GetItemCount(), 3);
    EXPECT_EQ(speeds->GetItemText(0, 0), "Dálnice");
    EXPECT_EQ(speeds->headerItem()->text(1), "Rychlost (km/h)");
    // The current car is shown.
    EXPECT_EQ(name->currentText(), "Auto1");
    EXPECT_EQ(speeds->GetItemText(0, 1), "90");
    EXPECT_EQ(speeds->GetItemText(2, 1), "50");
    EXPECT_EQ(page->Control<QLineEdit>(2041)->text(), "15.00");
    EXPECT_EQ(fuel->currentText(), "Nafta");
    EXPECT_EQ(add->text(), "Změnit");

    // Speed cells: only numbers above 0 are taken.
    struct {
        const char* typed;
        const char* kept;
    } cells[] = {{"0", "90"}, {"-3", "90"}, {"abc", "90"}, {"12.7", "12.7"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.typed);
        // The cell goes back to "90" in every round, so a refused entry shows up as "90" whatever
        // the round before it left.
        speeds->SetItemText(0, 1, "90");
        speeds->setCurrentItem(speeds->topLevelItem(0));
        ASSERT_TRUE(speeds->EditLabel(0, 1));
        // The editor belongs to the edit begun just above, so it is fetched anew each round and
        // the outcome is read from the list, not from the editor.
        auto* edit = qobject_cast<QLineEdit*>(speeds->InPlaceEditor());
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        type(edit, Qt::Key_Return);
        EXPECT_EQ(speeds->GetItemText(0, 1), c.kept);
    }
    // Column 0 holds the names of the speed categories and cannot be edited.
    EXPECT_FALSE(speeds->EditLabel(0, 0));

    // "auto1" over "Auto1" changes that car, name included.
    name->setEditText("  auto1 ");
    EXPECT_EQ(add->text(), "Změnit");
    // Empty consumption fields are accepted and stored as 0; they are not an error.
    page->Control<QLineEdit>(2041)->clear();
    page->Control<QLineEdit>(2042)->clear();
    page->Control<QLineEdit>(2043)->clear();
    add->click();
    ASSERT_EQ(app.m_CarTypes.size(), 1u);
    EXPECT_EQ(app.m_CarTypes[0].Name(), "auto1");
    // Speeds are stored as whole km/h with the fraction cut off: the "12.7" kept by the last round
    // above becomes 12. The other two rows still hold the values of the defaults.
    EXPECT_EQ(app.m_CarTypes[0].m_Speeds, (std::vector<std::uint32_t>{12, 70, 50}));
    EXPECT_EQ(app.m_CarTypes[0].m_TownConsumption, 0);
    EXPECT_EQ(app.m_CarTypes[0].m_OutOfTownConsumption, 0);
    EXPECT_EQ(app.m_pCurrentAtlasState->m_InputChanged, 1);

    // A new name with blanks around it is stored trimmed; errors store nothing.
    name->setEditText("  Dodávka ");
    EXPECT_EQ(add->text(), "Přidat");
    // Each of the two clicks meets a single fault: first a negative consumption with valid speeds,
    // then an empty speed cell with a valid consumption. The order of the two messages below
    // follows from that.
    page->Control<QLineEdit>(2042)->setText("-1");
    add->click();
    speeds->SetItemText(1, 1, "");
    page->Control<QLineEdit>(2042)->setText("9,5");
    add->click();
    EXPECT_EQ(boxTexts(),
              (std::vector<QString>{"Hodnoty spotřeby jsou špatně zadány.",
                                    "Je třeba správně vyplnit hodnoty průměrných rychlostí na všech "
                                    "typech silnic."}));
    EXPECT_EQ(m_Boxes.calls()[0].flags, 0x12010u);
    EXPECT_EQ(m_Boxes.calls()[0].caption, "Automobilové spojení - chyba");
    EXPECT_EQ(app.m_CarTypes.size(), 1u);
    // Repairs the one cell that was wrong. The "9,5" typed for the refused attempt is still in its
    // field and is what the next click stores.
    speeds->SetItemText(1, 1, "60");
    fuel->setCurrentIndex(fuel->findText("Super"));
    add->click();
    ASSERT_EQ(app.m_CarTypes.size(), 2u);
    // The blanks typed around the name are gone, and the new car goes to the end of the list.
    EXPECT_EQ(app.m_CarTypes[1].Name(), "Dodávka");
    EXPECT_EQ(app.m_CarTypes[1].m_FuelKind, 3);
    EXPECT_EQ(app.m_CarTypes[1].m_MotorwayConsumption, 9000); // read up to the comma
    EXPECT_EQ(name->currentText(), "Dodávka");
    EXPECT_EQ(add->text(), "Změnit");

    // Deactivation stores the list.
    sheet->SetActivePage(2);
    const QString text = reg::exportText(reg::Root::CurrentUser, Module + "\\CarTypes");
    // Cuts off the header in front of the first key, so that only keys and values are compared
    // with the stored sample.
    const QString stored = text.mid(text.indexOf(u'['));
    const QByteArray golden = vx::test::readFileBytes(vx::test::testDataPath("ruvo/carspage-cartypes.reg"));
    // If the sample cannot be read, the failure message prints the text that the module really
    // wrote.
    ASSERT_FALSE(golden.isEmpty()) << stored.toStdString();
    EXPECT_EQ(stored, QString::fromUtf8(golden));

    // Deleting the current car leaves "CurrentCar".
    sheet->SetActivePage(1);
    name->setEditText("auto1");
    page->Control<QPushButton>(2105)->click();
    EXPECT_EQ(app.m_CarTypes.size(), 1u);
    // The setting still holds "Auto1" although the car was renamed and is now deleted: neither
    // step touches it.
    EXPECT_EQ(app.m_Settings.m_CurrentCar, "Auto1");
    EXPECT_EQ(name->findText("Auto1"), -1);
}

TEST_F(RouteSheet, CarsPageInBritishUnits)
{
    writeSetting("UnitsFormat", 1);
    CRoutePropertySheet* sheet = start();
    CRoutingModuleApp& app = RoutingApp();
    CCarsDefinitionPropertyPage* page = cars(sheet);
    auto* speeds = page->Control<CEditListCtrl>(2037);
    EXPECT_EQ(speeds->headerItem()->text(1), "Rychlost (mph)");
    EXPECT_EQ(page->Control<QLabel>(2044)->text(), "mil na galon");
    // No defaults were applied in this test, so the car list starts empty and the click on the add
    // button makes its first entry.
    page->Control<QComboBox>(2038)->setEditText("Anglický");
    for (int row = 0; row < 3; ++row)
        speeds->SetItemText(row, 1, "50");
    page->Control<QLineEdit>(2041)->setText("30");
    page->Control<QPushButton>(2103)->click();
    ASSERT_EQ(app.m_CarTypes.size(), 1u);
    // Speeds are kept in km/h whatever the units: 50 mph is 80.47 km/h, stored as 80.
    EXPECT_EQ(app.m_CarTypes[0].m_Speeds[0], 80u);
    EXPECT_EQ(app.m_CarTypes[0].m_TownConsumption, ConsumptionEntered(30, 1));
    // The cells are blanked so that the values seen after ShowCarType() must come from the stored
    // car and not from what was typed.
    for (int row = 0; row < 3; ++row)
        speeds->SetItemText(row, 1, QString());
    page->ShowCarType();
    // 80 km/h is 49.7 mph, so the way back has to round; cutting off the fraction would show 49
    // for the 50 entered.
    EXPECT_EQ(speeds->GetItemText(0, 1), "50");
    EXPECT_EQ(page->Control<QLineEdit>(2041)->text(), "30");
}

TEST_F(RouteSheet, OptionsPageChangesTheSettingsAtOnce)
{
    CRoutePropertySheet* sheet = start();
    CRoutingModuleApp& app = RoutingApp();
    CRouteOptionsPropertyPage* page = options(sheet);
    TRoutingSettings& s = app.m_Settings;
    auto* use = page->Control<QCheckBox>(2018);
    auto* road = page->Control<QComboBox>(2020);
    auto* slider = page->Control<QSlider>(2022);
    ASSERT_TRUE(use && road && slider);
    // The class list stays disabled until road preferences are turned on.
    EXPECT_FALSE(road->isEnabled());
    use->click();
    EXPECT_EQ(s.m_UseRoadPreferences, 1);
    EXPECT_TRUE(road->isEnabled());
    ASSERT_EQ(road->count(), 4);
    // Looked up by text, so the test does not depend on the order of the list. The roads array is
    // checked by network index further down.
    road->setCurrentIndex(road->findText("Dálnice"));
    slider->setValue(-5);
    road->setCurrentIndex(road->findText("Ostatní"));
    // Choosing another class loads that class's own preference into the slider. Without it the -5
    // just set for "Dálnice" would appear to belong to "Ostatní".
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(5);
    EXPECT_EQ(roads().GetAt(0).m_Preference, -5);
    EXPECT_EQ(roads().GetAt(3).m_Preference, 5);
    // The search's factor is 6 - preference.
    EXPECT_EQ(6 - roads().GetAt(0).m_Preference, 11);
    EXPECT_EQ(6 - roads().GetAt(3).m_Preference, 1);
    // The reset covers every class, not just the one selected, which is why the loop goes through
    // the whole array.
    page->Control<QPushButton>(2024)->click();
    EXPECT_EQ(slider->value(), 0);
    for (std::uint32_t i = 0; i < roads().GetSize(); ++i)
        EXPECT_EQ(roads().GetAt(i).m_Preference, 0);
    use->click();
    EXPECT_EQ(s.m_UseRoadPreferences, 0);

    // Prices: a decimal comma or point; anything else keeps the price.
    struct {
        const char* typed;
        double price;
    } prices[] = {{"31,50", 31.5}, {"32.25", 32.25}, {"0", 32.25},
                  {"abc", 32.25},  {"33x", 32.25},   {"-4", 32.25}};
    auto* diesel = page->Control<QLineEdit>(2033);
    // The rows share one setting and build on each other: "32.25" is the last valid entry, and the
    // four refused ones after it must leave that price standing. Zero is refused as well.
    for (const auto& p : prices) {
        SCOPED_TRACE(p.typed);
        diesel->setText(p.typed);
        EXPECT_EQ(s.m_FuelPrices[2], p.price);
    }
    page->Control<QLineEdit>(2034)->setText("40");
    EXPECT_EQ(s.m_FuelPrices[4], 40.0); // Special
    // The field still shows the refused "-4". Leaving the page and coming back fills it from the
    // setting again.
    sheet->SetActivePage(1);
    sheet->SetActivePage(2);
    EXPECT_EQ(diesel->text(), "32.25");

    // Time format: 12-hour start and end pickers, the break pickers keep 24 hours.
    auto* end = page->Control<CTimePicker>(2013);
    auto* pause = page->Control<CTimePicker>(2015);
    // Reset so that the 1 checked below can only come from the click on the time format.
    app.m_DescriptionSettingsChanged = 0;
    page->Control<QRadioButton>(2046)->click();
    EXPECT_EQ(s.m_TimeFormat, 0);
    EXPECT_EQ(app.m_DescriptionSettingsChanged, 1);
    // The evening text depends on the locale of the machine, so the expected string takes it from
    // the editor itself. 18:00 becomes 6:00 with that text.
    EXPECT_EQ(end->Text(), "6:00 " + end->Edit()->locale().pmText().toUpper());
    EXPECT_EQ(pause->Format(), "H:mm");
    EXPECT_EQ(pause->Text(), "2:00");
    page->Control<QRadioButton>(2048)->click();
    EXPECT_EQ(end->Text(), "18:00");

    // Clearing the start picker's check keeps its time.
    auto* startTime = page->Control<CTimePicker>(2012);
    // Times are kept as minutes after midnight: 420 is 7:00, and the 6:30 set below is 6 * 60 + 30
    // = 390.
    startTime->CheckBox()->click();
    EXPECT_EQ(s.m_UseRouteStartTime, 0);
    EXPECT_EQ(s.m_RouteStartTime, 420);
    startTime->CheckBox()->click();
    startTime->Edit()->setTime(QTime(6, 30));
    EXPECT_EQ(s.m_RouteStartTime, 390);

    page->Control<QRadioButton>(2028)->click();
    EXPECT_EQ(s.m_UnitsFormat, 1);
    page->Control<QSlider>(2091)->setValue(70);
    EXPECT_EQ(s.m_SlowDownInCityTo, 70);
    // One click on each box gives opposite results, because the restrictions box starts unchecked
    // and the highlight box starts checked.
    page->Control<QCheckBox>(2101)->click();
    EXPECT_EQ(s.m_IgnoreRestrictions, 1);
    page->Control<QCheckBox>(2088)->click();
    EXPECT_EQ(s.m_HilightNewRoute, 0);
}

TEST_F(RouteSheet, RoadUsageDialogChecksTheOrderOfDistances)
{
    start();
    CRoadsArray& table = roads();
    // Rows run from the most to the least important class, in km. An empty cell means no limit, is
    // stored as 0xFFFFFFFF and ranks above any number, so "100" over "" is refused. Equal
    // neighbours pass. Numbers are cut to whole km and stored in metres: "12.5" becomes 12000, and
    // blanks around " 3 " are ignored.
    struct {
        std::vector<const char*> rows;
        bool accepted;
        std::vector<std::uint32_t> stored;
    } cases[] = {
        {{"100", "", "50", "50"}, false, {}},
        {{"100", "100", "", "1"}, false, {}},
        {{"", "100", "100", "50"}, true, {0xFFFFFFFF, 100000, 100000, 50000}},
        {{"", "", "12.5", " 3 "}, true, {0xFFFFFFFF, 0xFFFFFFFF, 12000, 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows[0]);
        m_Boxes.clear();
        // 7000 occurs in none of the cases, so it shows whether a refused dialog wrote to the
        // table. It is set before the dialog is made, because the dialog fills its list from the
        // table.
        for (std::uint32_t i = 0; i < table.GetSize(); ++i)
            table.ElementAt(i).m_MaxDistance = 7000;
        CRoadUsageDialog dialog(&table);
        for (int row = 0; row < 4; ++row)
            dialog.List()->SetItemText(row, 1, c.rows[std::size_t(row)]);
        // Called directly, without exec(). A refused check leaves result() at its initial value,
        // which is not Accepted.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_Boxes.calls().empty());
            for (std::uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(table.GetAt(i).m_MaxDistance, c.stored[i]);
        } else {
            EXPECT_EQ(boxTexts(),
                      (std::vector<QString>{"Hodnoty vzdáleností na důležitějších silnicích musí být "
                                            "větší než hodnoty na méně důležitých silnicích."}));
            EXPECT_EQ(table.GetAt(0).m_MaxDistance, 7000u);
        }
    }

    // Cells: a number above 0 or nothing; presets then cancel change nothing.
    for (std::uint32_t i = 0; i < table.GetSize(); ++i)
        table.ElementAt(i).m_MaxDistance = 7000;
    CRoadUsageDialog dialog(&table);
    // The table holds metres and the list shows kilometres: 7000 becomes "7".
    EXPECT_EQ(dialog.List()->GetItemText(0, 1), "7");
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), "Dálnice");
    EXPECT_EQ(dialog.OnAskEditType(dialog.List(), 0, 0), EditTypeNone);
    m_Boxes.clear();
    // The notice is passed straight to the handler, so no in-place editor is needed. The later
    // calls change nothing in it but the text.
    TListEditNotice notice{2062, 0, 1, QString("abc"), -1};
    EXPECT_FALSE(dialog.OnEndLabelEdit(dialog.List(), notice));
    EXPECT_EQ(boxTexts(), (std::vector<QString>{"Chybná hodnota maximální vzdálenosti."}));
    notice.m_Text = "12.5";
    EXPECT_TRUE(dialog.OnEndLabelEdit(dialog.List(), notice));
    notice.m_Text = "";
    EXPECT_TRUE(dialog.OnEndLabelEdit(dialog.List(), notice));
    // The presets go into the list cells only. The table is written on acceptance, so after
    // cancelling it still holds 7000 everywhere.
    dialog.OnPresets();
    EXPECT_EQ(dialog.List()->GetItemText(0, 1), "");
    EXPECT_EQ(dialog.List()->GetItemText(2, 1), "100");
    EXPECT_EQ(dialog.List()->GetItemText(3, 1), "2");
    dialog.findChild<QPushButton*>("2")->click();
    for (std::uint32_t i = 0; i < table.GetSize(); ++i)
        EXPECT_EQ(table.GetAt(i).m_MaxDistance, 7000u);
}

TEST_F(RouteSheet, PreferencesAndDistancesAreReadWhenThePageIsMadeAndWrittenWhenItGoes)
{
    ApplyRoutingDefaults();
    // Comes after the defaults, so they cannot overwrite it, and before start(), so the session
    // reads it. The registry value is unsigned: -2 is stored as 0xFFFFFFFE and has to come back as
    // -2.
    reg::writeDWord(reg::Root::CurrentUser, Module + "\\Preferences", "Ostatní", std::uint32_t(-2));
    CRoutePropertySheet* sheet = start();
    EXPECT_EQ(roads().GetAt(2).m_MaxDistance, 100000u); // "Silnice 2.třídy" of the program's defaults
    EXPECT_EQ(roads().GetAt(3).m_MaxDistance, 2710u);
    EXPECT_EQ(roads().GetAt(3).m_Preference, -2);
    // The array is changed directly, without the page's controls, so the registry values checked
    // below must come from the write done when the window is destroyed.
    roads().ElementAt(1).m_Preference = 4;
    roads().ElementAt(1).m_MaxDistance = 30000;
    sheet->DestroyWindow();
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Preferences", "Silnice 1.třídy")->number,
              4u);
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Distances", "Silnice 1.třídy")->number,
              30000u);
    // An unlimited class gets a value of its own, 0xFFFFFFFF; it is not left out.
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, Module + "\\Distances", "Dálnice")->number, 0xFFFFFFFFu);
}

} // namespace

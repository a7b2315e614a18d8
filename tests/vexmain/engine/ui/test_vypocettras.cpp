// The route-calculation wizard: its pages and their order by method, the departure check, the
// settings in their shown and stored forms, the vehicles with their statistics and ticks, what
// comes back to the caller, the drop-downs, and that nothing changes unless it is finished.

#include "engineuisupport.h"

#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TVypocetTrasDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <deque>

using namespace vx::win;
using vx::test::SettingsList;
using vx::test::WhenShown;

namespace {

class Wizard : public vx::test::EngineDialogsTest {
protected:
    // Adds a vehicle to the store and to the list the wizard gets. The id is the store's size
    // after the insertion, so it starts at 1 and also serves as the list key. The load limit is in
    // grams.
    TCar* car(const char* plate, const char* name, float grams, bool forDistribution, bool external = false)
    {
        auto& c = carStore.emplace_back();
        c.id = int(carStore.size());
        c.spz = QString::fromUtf8(plate);
        c.name = QString::fromUtf8(name);
        c.nosnost = grams;
        c.prorozvoz = forDistribution;
        c.externi = external;
        cars.Append(&c, QString::number(c.id));
        return &c;
    }
    // Reads the distribution flags from the vehicles themselves, in list order, so a test can tell
    // whether the wizard's ticks were really written back.
    std::vector<bool> flags()
    {
        std::vector<bool> out;
        for (const TCar* c : cars.Items())
            out.push_back(c->prorozvoz);
        return out;
    }
    // The method, weekday and route go in as starting values and come back changed only when the
    // wizard is finished. The result is 1 then, and 0 when it is left with Esc or the close box.
    int run(TNastaveniEngineItemList* list, int& method, int& weekday, QString& route)
    {
        return io().ShowRouteCalculationWizard(list, &cars, &requests, method, weekday, route);
    }

    // The list holds pointers into this store. A deque keeps its elements in place when one is
    // added at the end, while a vector could move them and leave the pointers dangling.
    std::deque<TCar> carStore;
    TCarList cars;
    TRouteStopList requests;
};

// Clicks "Další >" until the wizard stands on the last page.
void ToLastPage(TVypocetTrasDlg& d)
{
    // The longest way takes six clicks, and the bound ends the loop if a page refuses to go on.
    // Page 4 does so without a departure place, so callers set one first. The last page is not
    // confirmed here.
    for (int i = 0; i < 8 && d.ActivePage() != 6; ++i)
        d.Button2->click();
}

TEST_F(Wizard, PagesFollowTheMethodBothWays)
{
    // Pages are numbered by their index. Method 3 leaves out page 2, while method 1 and no method
    // at all pass through all seven pages.
    const struct {
        const char* how;
        std::function<void(TVypocetTrasDlg&)> choose;
        std::vector<int> forward;
    } cases[] = {
        {"optimal routes", [](TVypocetTrasDlg& d) { d.SetMethod(3); }, {0, 1, 3, 4, 5, 6}},
        {"favourite routes", [](TVypocetTrasDlg& d) { d.SetMethod(1); }, {0, 1, 2, 3, 4, 5, 6}},
        {"no method ticked",
         [](TVypocetTrasDlg& d) {
             // The dialog must be shown with page 1 in front, so that the rows have real positions
             // and the mouse click reaches the list.
             d.show();
             d.PageControl1->setCurrentIndex(1);
             const QRect last = d.ListView2->visualItemRect(d.ListView2->topLevelItem(1));
             // The click lands 20 pixels below the last row, on the empty part of the list, which
             // clears the method.
             QTest::mouseClick(d.ListView2->viewport(), Qt::LeftButton, {}, QPoint(5, last.bottom() + 20));
             ASSERT_EQ(d.GetMethod(), 0);
             // The walk below starts from the first page, so the wizard is put back there.
             d.PageControl1->setCurrentIndex(0);
         },
         {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A departure place is needed here, as page 4 would otherwise stop the walk with a
        // message.
        SettingsList list({{"MistoOdjezdu", label(0)}});
        TVypocetTrasDlg d;
        d.LoadSettings(list.get());
        c.choose(d);
        std::vector<int> pages{d.ActivePage()};
        EXPECT_FALSE(d.Button3->isEnabled());
        // The size limit ends the loop if a page does not change, so the mistake shows as a wrong
        // page list and not as a hanging test.
        while (d.ActivePage() != 6 && pages.size() < 10) {
            EXPECT_EQ(d.Button2->text(), "Další >");
            d.Button2->click();
            pages.push_back(d.ActivePage());
        }
        EXPECT_EQ(pages, c.forward);
        EXPECT_EQ(d.Button2->text(), "Dokončit");
        std::vector<int> back{d.ActivePage()};
        while (d.ActivePage() != 0 && back.size() < 10) {
            d.Button3->click();
            back.push_back(d.ActivePage());
            EXPECT_EQ(d.Button2->text(), "Další >");
        }
        // The way back must mirror the way forward, so with method 3 page 2 is skipped in this
        // direction too.
        EXPECT_EQ(back, std::vector<int>(c.forward.rbegin(), c.forward.rend()));
        EXPECT_FALSE(d.Button3->isEnabled());
        // Standing on the last page does not count as finished; that takes a click on "Dokončit".
        EXPECT_FALSE(d.Finished());
    }
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Wizard, AnEmptyDeparturePlaceKeepsPageFour)
{
    // A place made of blanks counts as empty, just like an empty text.
    for (const char* departure : {"", "   "}) {
        answers.clear();
        SettingsList list({{"MistoOdjezdu", QString::fromUtf8(departure)}});
        TVypocetTrasDlg d;
        d.LoadSettings(list.get());
        d.SetMethod(3);
        // With method 3 three clicks lead over pages 1 and 3 to page 4.
        for (int i = 0; i < 3; ++i)
            d.Button2->click();
        ASSERT_EQ(d.ActivePage(), 4);
        d.Button2->click();
        EXPECT_EQ(d.ActivePage(), 4);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, "Pro automatický výpočet je nezbytné zadat místo odjezdu!");
        EXPECT_EQ(answers.calls()[0].caption, "Chyba");
        EXPECT_EQ(answers.calls()[0].flags & MB_ICONMASK, MB_ICONWARNING);
        d.ComboBox1->setEditText(label(1));
        d.Button2->click();
        EXPECT_EQ(d.ActivePage(), 5);
        // The count stays at one: once a place is typed, the same click goes on without asking
        // again.
        EXPECT_EQ(answers.calls().size(), 1u);
    }
}

// Page 4 starts from the vehicles' own "Místo výjezdu" where no place is set; with the departure
// cleared and "pro všechna vozidla" unticked it goes on when every ticked vehicle has its own.
TEST_F(Wizard, PlacesStartFromTheVehicles)
{
    const QString depot = label(0), store = label(1), set = label(2);
    const struct {
        const char* name;
        QString departure; // the setting
        bool forAll;
        // The order matters. In the first case the first ticked vehicle has no place and the
        // second has one but is unticked, so the third one's depot is taken.
        std::vector<std::pair<QString, bool>> vehicles; // place, ticked for distribution
        // Start and end are filled separately: with a set departure and no set destination, the
        // start keeps the setting and the end still takes the vehicle's place.
        QString shownFrom, shownTo;
        bool cleared; // the planner empties "Začátek trasy"
        // With the start cleared, the vehicles' own places are enough only if "for all" is off and
        // every ticked vehicle has one. An unticked vehicle without a place does not hold the
        // page.
        bool goesOn;
    } cases[] = {
        {"the first ticked vehicle's place",
         {},
         true,
         {{{}, true}, {store, false}, {depot, true}},
         depot,
         depot,
         false,
         true},
        {"an unticked vehicle's when no other has one",
         {},
         true,
         {{store, false}, {{}, true}},
         store,
         store,
         false,
         true},
        {"a set place stays", set, true, {{depot, true}}, set, depot, false, true},
        {"no vehicle has a place", {}, true, {{{}, true}}, {}, {}, false, false},
        {"cleared, every ticked vehicle has its own",
         {},
         false,
         {{{}, false}, {store, true}, {depot, true}},
         store,
         store,
         true,
         true},
        {"cleared, a ticked vehicle has none",
         {},
         false,
         {{{}, true}, {store, true}},
         store,
         store,
         true,
         false},
        {"cleared, one place for all", {}, true, {{store, true}}, store, store, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // The list is emptied before the store, so that it does not keep pointers to destroyed
        // vehicles.
        cars.DeleteAll();
        carStore.clear();
        for (const auto& [place, ticked] : c.vehicles)
            car("1A1", "Avia", 1000000, ticked)->obecod = place;
        SettingsList list({{"MistoOdjezdu", c.departure},
                           {"MistoDojezdu", QString()},
                           {"MistoOdjezduProAll", c.forAll ? QStringLiteral("ano") : QStringLiteral("ne")}});
        TVypocetTrasDlg d;
        d.LoadSettings(list.get());
        // The vehicles are loaded after the settings, because their places fill only the fields
        // that the settings left empty.
        d.LoadCars(&cars);
        EXPECT_EQ(d.ComboBox1->currentText(), c.shownFrom);
        EXPECT_EQ(d.ComboBox2->currentText(), c.shownTo);
        // Clearing comes after loading the vehicles, which would fill an empty start again.
        if (c.cleared)
            d.ComboBox1->setEditText(QString());
        d.SetMethod(3);
        // Four clicks lead to page 5, or the fourth one is refused and the wizard stays on page 4
        // with one message.
        for (int i = 0; i < 4; ++i)
            d.Button2->click();
        EXPECT_EQ(d.ActivePage(), c.goesOn ? 5 : 4);
        EXPECT_EQ(answers.calls().size(), c.goesOn ? 0u : 1u);
    }
}

TEST_F(Wizard, SettingsShownAndStoredBackOnFinish)
{
    const struct {
        const char* name;
        const char* stored;
        // Reads the field right after loading, before the test touches anything. The sliders work
        // in tenths of the stored value, so "70" stands at 7 and "95" at 9, and the choice lists
        // store index + 1, so "1" is index 0.
        std::function<QVariant(TVypocetTrasDlg&)> shown;
        // Values that do not fit are corrected on loading: 250 becomes 200, "-20" becomes 0, and
        // texts such as "abc" or "x" give the field's default. "ANO" in capitals does not count as
        // "ano", so that box is unticked.
        QVariant expectShown;
        // Finishing writes what the field shows, so corrections become permanent: "95" returns as
        // "90", "abc" for a slider at 10 as "100". A choice list without a selection leaves its
        // setting alone, which is why "4" survives with index -1.
        const char* storedBack;
    } rows[] = {
        {"MaxZastavek", "20", [](auto& d) { return d.Edit1->text(); }, "20", "20"},
        {"MaxCasTrasy", "8:00:00", [](auto& d) { return d.Edit3->text(); }, "8:00:00", "8:00:00"},
        {"MistoDojezdu", "Zlín  (Zlín) (760 01)", [](auto& d) { return d.ComboBox2->currentText(); },
         "Zlín  (Zlín) (760 01)", "Zlín  (Zlín) (760 01)"},
        {"MistoDojezduProAll", "ANO", [](auto& d) { return d.CheckBox2->isChecked(); }, false, "ne"},
        {"JenNoveTrasy", "ano", [](auto& d) { return d.CheckBox3->isChecked(); }, true, "ano"},
        {"ObsazVozidel", "4", [](auto& d) { return d.ComboBox7->currentIndex(); }, -1, "4"},
        {"VychoziVytizenostVozidel", "250", [](auto& d) { return d.Edit5->value(); }, 200, "200"},
        {"VychoziPrioritaVytizenost", "abc", [](auto& d) { return d.TrackBar1->value(); }, 10, "100"},
        {"VychoziVelikostUhlu", "x", [](auto& d) { return d.Edit6->value(); }, 45, "45"},
        {"VychoziTypZarazovaniUhlu", "1", [](auto& d) { return d.ComboBox5->currentIndex(); }, 0, "1"},
        {"VychoziPrioritaUhel", "95", [](auto& d) { return d.TrackBar2->value(); }, 9, "90"},
        {"VychoziVzdalenostOdZastavek", "12,5", [](auto& d) { return d.Edit7->text(); }, "200", "200"},
        {"VychoziTypZarazovaniVzdalenosti", "abc", [](auto& d) { return d.ComboBox6->currentIndex(); }, 2,
         "3"},
        {"VychoziPrioritaVzdalenost", "-20", [](auto& d) { return d.TrackBar3->value(); }, 0, "0"},
        {"VychoziPrioritaCelkem", "70", [](auto& d) { return d.TrackBar4->value(); }, 7, "70"},
        {"ExterniVozidla", "ne", [](auto& d) { return d.CheckBox6->isChecked(); }, false, "ne"},
    };
    std::map<QString, QString> stored{{"MistoOdjezdu", label(0)}};
    for (const auto& r : rows)
        stored[QString::fromUtf8(r.name)] = QString::fromUtf8(r.stored);
    SettingsList list(stored);
    const std::map<QString, QString> before = list.values();
    // The list fills in the settings not given here, so the comparison at the end covers all 34
    // and not just the rows of the table.
    ASSERT_EQ(before.size(), 34u);

    int method = 3, weekday = 0;
    QString route;
    std::vector<QVariant> shown;
    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        for (const auto& r : rows)
            shown.push_back(r.shown(d));
        d.Edit2->setText("abc"); // stored as typed
        ToLastPage(d);
        d.Button2->click();
    });
    ASSERT_EQ(run(list.get(), method, weekday, route), 1);
    // The loop below indexes shown by row, so a callback that did not run has to stop the test
    // here.
    ASSERT_EQ(shown.size(), std::size(rows));
    // Starting from the old values means that a setting outside the table must come back exactly
    // as it was.
    std::map<QString, QString> expected = before;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(shown[i], rows[i].expectShown) << rows[i].name;
        expected[QString::fromUtf8(rows[i].name)] = QString::fromUtf8(rows[i].storedBack);
    }
    expected["MaxPouzitiAuta"] = "abc";
    EXPECT_EQ(list.values(), expected);
    EXPECT_EQ(method, 3);
}

TEST_F(Wizard, OnlyListedSettingsAreShownAndWritten)
{
    // With false the list holds just the given setting and no defaults for the others.
    SettingsList list({{"MistoOdjezdu", label(2)}}, false);
    int method = 3, weekday = 0;
    QString route;
    bool externalTicked = true;
    QStringList edits;
    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        externalTicked = d.CheckBox6->isChecked();
        for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3, d.Edit4})
            edits << e->text();
        // The external switch is changed although its setting is not in the list. Finishing must
        // not add it, which the last check confirms.
        d.CheckBox6->setChecked(true);
        ToLastPage(d);
        d.Button2->click();
    });
    {
        // A wizard used before leaves its texts in none of the edits.
        TVypocetTrasDlg used;
        SettingsList full;
        used.LoadSettings(full.get());
        // The second load has to empty the fields whose settings are missing, or texts of the full
        // list would remain.
        used.LoadSettings(list.get());
        EXPECT_TRUE(used.Edit1->text().isEmpty());
    }
    ASSERT_EQ(run(list.get(), method, weekday, route), 1);
    EXPECT_FALSE(externalTicked);
    EXPECT_EQ(edits, QStringList({"", "", "", ""}));
    EXPECT_EQ(list.values(), (std::map<QString, QString>{{"MistoOdjezdu", label(2)}}));
}

TEST_F(Wizard, VehiclesWithTheirStatisticsAndTicks)
{
    // The limits are in grams and shown in kilograms: 3500000 gives "3500", and 1234567 keeps its
    // decimals as "1234,567".
    car("1B2 3456", "Avia", 3500000, true);
    car("2C3 4567", "Iveco", 1234567, true);
    car("EXT 0001", "Externí", 1000000, false, true);
    car("3D4 5678", "Škoda", 2000000, false);
    TRouteStop first, second;
    first.g = 1500;
    second.g = 2600;
    requests.Append(&first, "1");
    requests.Append(&second, "2");

    {
        SettingsList list;
        TVypocetTrasDlg d;
        d.LoadSettings(list.get());
        d.LoadCars(&cars);
        d.ShowRequestStats(&requests);
        ASSERT_EQ(d.ListView3->topLevelItemCount(), 4);
        QStringList columns;
        for (int c = 0; c < 3; ++c)
            columns << d.ListView3->topLevelItem(0)->text(c);
        EXPECT_EQ(columns, QStringList({"1B2 3456", "Avia", "3500"}));
        EXPECT_EQ(d.ListView3->topLevelItem(1)->text(2), "1234,567");
        EXPECT_EQ(d.Label12->text(), "2");
        // 1500 g + 2600 g = 4100 g, cut to whole kilograms.
        EXPECT_EQ(d.Label13->text(), "4 kg");
        // The second number counts the unticked vehicles, not all of them: four vehicles with two
        // ticked give "2 / 2", and with none ticked "0 / 4" at the end.
        EXPECT_EQ(d.Label14->text(), "2 / 2");
        // Sums the ticked vehicles only: 3500000 g + 1234567 g = 4734567 g, cut to 4734 kg.
        EXPECT_EQ(d.Label15->text(), "4734 kg");
        vx::test::saveScreenshot(&d, "wizard-page0");
    }

    // The external switch ticks and unticks the external vehicles only; Esc keeps every flag.
    SettingsList list({{"MistoOdjezdu", label(0)}});
    int method = 3, weekday = 0;
    QString route;
    std::vector<Qt::CheckState> ticks;
    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        // Switching off and then on makes sure that the box really changes, since setting a state
        // it already has sends no signal.
        d.CheckBox6->setChecked(false);
        d.CheckBox6->setChecked(true);
        for (int i = 0; i < 4; ++i)
            ticks.push_back(d.ListView3->topLevelItem(i)->checkState(0));
        d.ListView3->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(run(list.get(), method, weekday, route), 0);
    EXPECT_EQ(ticks, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked, Qt::Unchecked}));
    // The ticks live in the dialog until it is finished, so neither the external vehicle's new
    // tick nor the first one's removed tick reaches the flags.
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false}));

    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        d.CheckBox6->setChecked(false);
        d.CheckBox6->setChecked(true);
        d.ListView3->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        ToLastPage(d);
        d.Button2->click();
    });
    EXPECT_EQ(run(list.get(), method, weekday, route), 1);
    // The same changes, now finished, are written to the vehicles: the first loses its flag and
    // the external one gains it.
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, true, false}));

    // No vehicle for distribution.
    for (TCar* c : cars.Items())
        c->prorozvoz = false;
    TVypocetTrasDlg d;
    d.LoadCars(&cars);
    EXPECT_EQ(d.Label14->text(), "0 / 4");
    EXPECT_EQ(d.Label15->text(), "0 kg");
}

TEST_F(Wizard, MethodWeekdayAndNameComeBackOnlyWhenFinished)
{
    SettingsList list({{"MistoOdjezdu", label(0)}});
    int method = 1, weekday = 2;
    QString route = "Sever";
    // The starting values differ from the expected ones, so the checks fail if the wizard was not
    // shown.
    struct {
        bool favouriteTicked = false, optimalTicked = true;
        int weekday = -1;
        QString route;
    } seen;
    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        // The rows do not match the method numbers: row 0 is method 1 and row 1 is method 3.
        seen.favouriteTicked = d.ListView2->topLevelItem(0)->checkState(0) == Qt::Checked;
        seen.optimalTicked = d.ListView2->topLevelItem(1)->checkState(0) == Qt::Checked;
        seen.weekday = d.ComboBox4->currentIndex();
        seen.route = d.ComboBox3->currentText();
        d.ComboBox4->setCurrentIndex(4);
        d.ComboBox3->setEditText("Jih");
        d.close(); // the close box
    });
    EXPECT_EQ(run(list.get(), method, weekday, route), 0);
    EXPECT_TRUE(seen.favouriteTicked);
    EXPECT_FALSE(seen.optimalTicked);
    EXPECT_EQ(seen.weekday, 2);
    EXPECT_EQ(seen.route, "Sever");
    EXPECT_EQ(std::tuple(method, weekday, route), std::tuple(1, 2, QString("Sever")));

    // Choosing the other row by a click ticks it alone; a click on a tick keeps the chosen row.
    WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
        // Page 1 is brought to the front so that the row is visible and the click hits it.
        d.PageControl1->setCurrentIndex(1);
        QTreeWidgetItem* optimal = d.ListView2->topLevelItem(1);
        QTest::mouseClick(d.ListView2->viewport(), Qt::LeftButton, {},
                          d.ListView2->visualItemRect(optimal).center());
        // Removing the tick of the chosen row must not lose the choice: the wizard still returns
        // method 3.
        optimal->setCheckState(0, Qt::Unchecked);
        d.ComboBox4->setCurrentIndex(4);
        d.ComboBox3->setEditText("Jih");
        d.PageControl1->setCurrentIndex(0);
        ToLastPage(d);
        d.Button2->click();
    });
    EXPECT_EQ(run(list.get(), method, weekday, route), 1);
    EXPECT_EQ(std::tuple(method, weekday, route), std::tuple(3, 4, QString("Jih")));
}

TEST_F(Wizard, EscapeOnAnyPageChangesNothing)
{
    car("1B2 3456", "Avia", 3500000, true);
    car("EXT 0001", "Externí", 1000000, false, true);
    SettingsList list({{"MistoOdjezdu", label(0)}});
    const auto before = list.values();
    for (int page = 0; page <= 6; ++page) {
        SCOPED_TRACE(page);
        int method = 3, weekday = 1;
        QString route = "Sever";
        int reached = -1;
        WhenShown<TVypocetTrasDlg>([&](TVypocetTrasDlg& d) {
            // Vehicles, settings, sliders and the weekday are all changed before the walk, so that
            // Esc has something to discard on every page, page 0 included.
            d.ListView3->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            d.CheckBox6->setChecked(true);
            d.Edit1->setText("99");
            // The new departure place is not empty, so the walk also gets past page 4.
            d.ComboBox1->setEditText(label(1));
            d.TrackBar4->setValue(3);
            d.Edit5->setValue(150);
            d.ComboBox4->setCurrentIndex(6);
            for (int i = 0; i < 8 && d.ActivePage() < page; ++i)
                d.Button2->click();
            reached = d.ActivePage();
            // The key goes to the focused widget, as from a real keyboard, because a field on the
            // page may see Esc before the dialog does. The dialog itself is the fallback when
            // nothing has the focus.
            QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
        });
        EXPECT_EQ(run(list.get(), method, weekday, route), 0);
        EXPECT_EQ(reached, page == 2 ? 3 : page); // optimal routes skip page 2
        EXPECT_EQ(list.values(), before);
        EXPECT_EQ(flags(), (std::vector<bool>{true, false}));
        EXPECT_EQ(std::tuple(method, weekday, route), std::tuple(3, 1, QString("Sever")));
    }
}

TEST_F(Wizard, DropDownsFillTheirListsAndKeepTheText)
{
    firm.execute("INSERT INTO ot (idklic, nazev) VALUES (0, 'Sever')");
    firm.execute("INSERT INTO ot (idklic, nazev) VALUES (0, 'Jih')");
    // Entries with idklic 0 are the groups offered as favourite routes. This one has idklic 1 and
    // must not appear in the list.
    firm.execute("INSERT INTO ot (idklic, nazev) VALUES (1, 'Trasa severní')");
    SettingsList list({{"MistoOdjezdu", QStringLiteral("Vlastní místo")}});
    TVypocetTrasDlg d;
    d.LoadSettings(list.get());
    d.SetFavouriteRoute("Jih");
    d.show();

    // The field is made narrower than its labels, so the width checks below can tell the list's
    // width from the field's.
    d.ComboBox1->setFixedWidth(60);
    d.ComboBox1->showPopup();
    d.ComboBox1->hidePopup();
    EXPECT_EQ(d.ComboBox1->count(), 3);
    EXPECT_EQ(d.ComboBox1->itemText(0), label(0));
    // The typed place is not among the items, and filling the list must not replace it.
    EXPECT_EQ(d.ComboBox1->currentText(), "Vlastní místo");
    // The list is wider than the narrow field: its labels are not cut.
    int widest = 0;
    for (int i = 0; i < d.ComboBox1->count(); ++i)
        widest =
            std::max(widest, d.ComboBox1->view()->fontMetrics().horizontalAdvance(d.ComboBox1->itemText(i)));
    EXPECT_GT(widest, 60);
    EXPECT_GT(d.ComboBox1->view()->minimumWidth(), widest);
    // Filled once: the next drop-down keeps the items it has.
    hidden.clear();
    d.ComboBox1->showPopup();
    d.ComboBox1->hidePopup();
    EXPECT_EQ(d.ComboBox1->count(), 3);
    d.ComboBox2->showPopup();
    d.ComboBox2->hidePopup();
    EXPECT_EQ(d.ComboBox2->count(), 0);

    d.ComboBox3->showPopup();
    d.ComboBox3->hidePopup();
    QStringList groups;
    for (int i = 0; i < d.ComboBox3->count(); ++i)
        groups << d.ComboBox3->itemText(i);
    EXPECT_EQ(groups, QStringList({"Sever", "Jih"}));
    EXPECT_EQ(d.GetFavouriteRoute(), "Jih");
    // Every drop-down adds the groups the list does not hold yet.
    firm.execute("INSERT INTO ot (idklic, nazev) VALUES (0, 'Západ')");
    d.ComboBox3->showPopup();
    d.ComboBox3->hidePopup();
    // Two groups were there already and only "Západ" is new. A count of 3 shows that the others
    // were not added twice.
    EXPECT_EQ(d.ComboBox3->count(), 3);
    EXPECT_EQ(d.ComboBox3->itemText(2), "Západ");
    EXPECT_EQ(d.GetFavouriteRoute(), "Jih");
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Wizard, ScreenshotsOfTheSettingsPages)
{
    SettingsList list({{"MistoOdjezdu", label(0)}, {"MistoDojezdu", label(0)}});
    TVypocetTrasDlg d;
    d.LoadSettings(list.get());
    d.show();
    // No method is chosen here, and three clicks still reach page 4, so the wizard starts with the
    // method that skips page 2.
    for (int i = 0; i < 3; ++i)
        d.Button2->click();
    ASSERT_EQ(d.ActivePage(), 4);
    vx::test::saveScreenshot(&d, "wizard-page4");
    d.Button2->click();
    ASSERT_EQ(d.ActivePage(), 5);
    EXPECT_EQ(d.TrackBar2->value(), 9);
    vx::test::saveScreenshot(&d, "wizard-page5");
}

} // namespace

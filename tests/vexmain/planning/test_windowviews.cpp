// The distribution window's info tips, statistics tab, pop-up enabling, row colours, hover
// tracking, request sorting, tool buttons, pop-up hand-overs and route panel boxes, inside the
// real main window on the fixture firm.

#include "planningsupport.h"

#include "common/FakeKartovi.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TKartoviControlWidget.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace vx::win;

namespace {

// Compares the full text of the menu's direct entries and returns the first match; submenus are
// not searched. Null means that no entry has this caption, so callers check before using the
// result.
QAction* ItemOf(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Opens a planning window in the real main window, attaches a fake map that records its calls, and
// fills the plan with the fixture model. Tests act on the window's widgets or handlers and compare
// the lists, the distribution, the recorded map calls and the scripted dialogs.
class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        // The fake has no widget to embed, hence the null view. It is attached before the plan is
        // filled, so the window has its map control from the first list fill on.
        window->PlaceMapControl(&map, nullptr);
        // Returns the ids of the routes, stops and requests it created; the tests use them to find
        // both the plan objects and the list rows.
        model = vx::test::PutFixtureModel(*d);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
        // Putting objects into the distribution does not touch the lists, so both are filled
        // explicitly. Tests that change the plan directly have to do the same before they look at
        // rows.
        window->FillRequestList(0);
        window->FillRouteList(0, 0, 0);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Detaches the fake first, so that the window no longer refers to it while the program is
        // being taken down.
        window->PlaceMapControl(nullptr, nullptr);
        program.reset();
    }
    QTreeWidgetItem* row(QTreeWidget* list, int id) { return vx::test::RowOf(list, id); }
    void selectRoute(int id)
    {
        // The selection in ListView2 decides which route's stops ListView3 shows, and processing
        // the events afterwards lets the window finish its reaction before a test reads the stops.
        vx::test::SelectRows(window->ListView2, {id});
        QCoreApplication::processEvents();
    }
    // The tool tip a resting mouse gets over the row.
    QString hoverTip(QTreeWidget* list, QTreeWidgetItem* target)
    {
        QToolTip::hideText();
        // visualItemRect works in viewport coordinates. The event is therefore sent to the
        // viewport, and the global position is mapped from there too.
        const QPoint at = list->visualItemRect(target).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        // an ignored event shows no tip
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    QStringList requestFirms() const
    {
        QStringList out;
        // Reads the order from the distribution and not from the list widget, so the sorting test
        // sees whether the requests themselves were rearranged.
        for (const TRouteStop* s : d->Requests.Items())
            out << s->firma;
        return out;
    }

    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    FakeKartovi map;
    // Declared after settings, answers, firm and map, so it is destroyed before them even when
    // TearDown has not reset it.
    std::unique_ptr<vx::test::PlanningProgram> program;
    // This pointer and the next one own nothing: both objects belong to the running program and
    // must not be used after it is reset.
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    vx::test::FixtureModel model{};
};

// ---------------------------------------------------------------------------------------------
// Info tips

TEST_F(Views, RouteTipNamesTheRestrictionsOfTheFirm)
{
    TRoute* b = d->Routes.FindById(model.RouteB);
    // codecount says how many entries of codes are in use, so it has to be set together with them.
    // Two codes lead to two restriction names at the end of the tip.
    b->codes[0] = 7;
    b->codes[1] = 3;
    b->codecount = 2;
    // The figures follow from the fixture: a route length of 84 250 m is shown as 84 km, and a
    // 3500 kg vehicle carrying 1750 kg has 1750 kg left.
    const QString expected = "Název trasy: Trasa 2\nŘidič: JN\nVozidlo: 1B2 3456 Avia, 3500 kg\n"
                             "Počet zastávek: 5\nVypočtená vzdálenost: 84 km\nNevykrytá nosnost: 1750 kg\n"
                             "Omezení: Hydraulické čelo, Chlazení";
    // The text is checked twice, once from the method and once through a tool tip event, so that
    // the connection between list and method is covered as well.
    EXPECT_EQ(window->ListView2InfoTip(row(window->ListView2, model.RouteB)), expected);
    EXPECT_EQ(hoverTip(window->ListView2, row(window->ListView2, model.RouteB)), expected);
    // Qt shows tips in a top-level widget of an internal class, which can only be recognised by
    // its class name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            vx::test::saveScreenshot(w, "planmap-route-tip");

    // the switches are read for every tip
    TSetingManager user("\\ProgramSeting", 0);
    // With all seven parts switched off the text is empty, and an empty text must not bring up a
    // tip at all.
    for (const char* name : {"NazTr", "NazRi", "NazVo", "PocZas", "KmTr", "NosTr", "OmeTr"})
        user.WriteBool(name, 0);
    EXPECT_EQ(window->ListView2InfoTip(row(window->ListView2, model.RouteB)), "");
    EXPECT_EQ(hoverTip(window->ListView2, row(window->ListView2, model.RouteB)), "");
}

TEST_F(Views, RequestAndStopTips)
{
    // R2 has no y: the position lines
    EXPECT_EQ(hoverTip(window->ListView1, row(window->ListView1, model.Requests[1])),
              "Částka k úhradě: 0 Kč\nPožadavek nemá určenou polohu!\nPolohu určíte příkazem 'Změna obce' "
              "nebo 'Změna pohlohy na mapě'.");
    // This request has a position, so its tip holds the amount alone, without the two position
    // lines.
    EXPECT_EQ(window->ListView1InfoTip(row(window->ListView1, model.Requests[0])), "Částka k úhradě: 0 Kč");

    // a stop outside its window, in the route of the selected row
    TRouteStop* first = d->Routes.FindById(model.RouteB)->stops->FindById(model.StopsB[0]);
    first->timeod = vx::test::Clock(9, 0);
    first->timedo = vx::test::Clock(10, 30);
    first->cislo = "FV-1";
    TSetingManager("\\ProgramSeting", 0).WriteBool("PolRS", 1);
    // Selected only after the stop has been changed, so that the stop list is filled from the new
    // times and document number.
    selectRoute(model.RouteB);
    QTreeWidgetItem* stopRow = row(window->ListView3, model.StopsB[0]);
    ASSERT_NE(stopRow, nullptr);
    // The planned time is taken from the row and not written into the test; what matters is that
    // the tip and column 6 agree.
    const QString planned = stopRow->text(6);
    ASSERT_FALSE(planned.isEmpty());
    EXPECT_EQ(hoverTip(window->ListView3, stopRow),
              "Číslo dokladu: FV-1\nČástka k úhradě: 0 Kč\nPoložky:\n   Chléb   4\n"
              "Požadavek má být obsloužen mezi 09:00 - 10:30.\nPředpokládaný čas je " +
                  planned + ".");
    // no route row selected: no stop tip
    window->ListView2->clearSelection();
    EXPECT_EQ(window->ListView3InfoTip(stopRow), "");
}

// ---------------------------------------------------------------------------------------------
// Statistics

TEST_F(Views, StatisticsTabOfTheFixturePlanAndOfAnEmptyOne)
{
    // The plan is already filled at this point, yet the labels still show 0: the figures are
    // worked out when the tab is shown, not when the plan changes.
    const std::map<QString, QString> before = {{"Label20", "0"}, {"Label35", "0"}, {"Label52", "0"}};
    for (const auto& [name, text] : before)
        EXPECT_EQ(window->findChild<QLabel*>(name)->text(), text) << name.toStdString();

    window->PageControl3->setCurrentWidget(window->TabSheet6);
    // requests 12 500 + 12 000 + 1 g, routes 30 000 000 + 1 750 000 g, lengths 0, 84 250, 0 m
    const std::map<QString, QString> fixture = {
        {"Label20", "10"},    {"Label26", "31774"}, {"Label23", "3"}, {"Label28", "24"},
        {"Label25", "7"},     {"Label30", "31750"}, {"Label34", "3"}, {"Label35", "31750"},
        {"Label38", "84,25"}, {"Label41", "28"},    {"Label51", "0"}, {"Label52", "84,25"}};
    // Worked through: 3 requests and 7 stops make 10. The requests weigh 24 501 g, shown as 24 kg,
    // and with the routes' 31 750 kg the total of 31 774.501 is shown as 31774, so weights are cut
    // and not rounded. The length of 84 250 m appears as 84,25 with a decimal comma, and spread
    // over three routes it gives 28.
    for (const auto& [name, text] : fixture)
        EXPECT_EQ(window->findChild<QLabel*>(name)->text(), text) << name.toStdString();
    QCoreApplication::processEvents();
    vx::test::saveScreenshot(window->PageControl3, "planmap-statistics");

    // labels keep their values until the next showing
    d->Requests.DeleteAll();
    d->Routes.DeleteAll();
    EXPECT_EQ(window->Label20->text(), "10");
    // Selecting the page that is already current changes nothing in a QTabWidget, so the test
    // leaves the statistics tab and comes back to have the figures worked out again.
    window->PageControl3->setCurrentWidget(window->Trasy);
    window->PageControl3->setCurrentWidget(window->TabSheet6);
    for (const auto& [name, text] : fixture)
        EXPECT_EQ(window->findChild<QLabel*>(name)->text(), "0") << name.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Pop-up enabling

TEST_F(Views, PopupItemsFollowTheSelectionOfTheirList)
{
    // Ties a list to its pop-up menu and to the entries that make sense only with a selected row.
    // The captions are the ones used outside post mode, where the weight entry reads "Změna kg".
    struct Case {
        QTreeWidget* list;
        QMenu* menu;
        QStringList captions;
    };
    const Case cases[] = {
        {window->ListView1,
         window->PopupMenu3,
         {"Smazat požadavek", "Kopírovat", "Přejmenovat", "Zobrazit na mapě", "Nastavit na rozvoz",
          "Nastavit na svoz", "Změna kg"}},
        {window->ListView2,
         window->PopupMenu2,
         {"Smazat trasu", "Odjezd", "Dojezd", "Přejmenovat", "Zobrazit aktuální trasu",
          "Výpočet vzdálenosti"}},
        {window->ListView3, window->PopupMenu4, {"Vyřadit", "Přejmenovat"}},
        {window->ListView4, window->PopupMenu5, {"Smazat položku"}},
    };
    for (const Case& c : cases) {
        // the list's rows: the stops of route B, a goods row of the first request
        selectRoute(model.RouteB);
        vx::test::SelectRows(window->ListView1, {model.Requests[0]});
        // The goods list gets a row made by hand, which the tree widget then owns. The other three
        // lists already have rows from the fixture.
        if (c.list == window->ListView4)
            window->ListView4->addTopLevelItem(new QTreeWidgetItem(QStringList{"Chléb"}));
        // The loop below takes row 0 without a check, so the list must not be empty.
        ASSERT_GT(c.list->topLevelItemCount(), 0);
        // Unselected comes first, then selected, so the entries have to follow the selection in
        // both directions.
        for (bool selected : {false, true}) {
            c.list->clearSelection();
            if (selected)
                c.list->topLevelItem(0)->setSelected(true);
            // The entries are switched in the handler of this signal. Emitting it by hand runs
            // that handler without opening a menu on the screen.
            emit c.menu->aboutToShow();
            for (const QString& caption : c.captions) {
                QAction* item = ItemOf(c.menu, caption);
                ASSERT_NE(item, nullptr) << caption.toStdString();
                EXPECT_EQ(item->isEnabled(), selected)
                    << c.list->objectName().toStdString() << " " << caption.toStdString();
            }
        }
    }
    // the main window's request items follow the request pop-up too
    window->ListView1->clearSelection();
    emit window->PopupMenu3->aboutToShow();
    for (const char* name : {"Smazat5", "Zmnafirmy1", "Zmnakg1"})
        EXPECT_FALSE(program->Form->Item(name)->isEnabled()) << name;
    window->ListView1->topLevelItem(0)->setSelected(true);
    emit window->PopupMenu3->aboutToShow();
    for (const char* name : {"Smazat5", "Zmnafirmy1", "Zmnakg1"})
        EXPECT_TRUE(program->Form->Item(name)->isEnabled()) << name;

    // "Zobraz všechny trasy": any route row
    window->ListView2->clearSelection();
    emit window->PopupMenu2->aboutToShow();
    EXPECT_TRUE(window->Zobrazvechnytrasy1->isEnabled());
    d->Routes.DeleteAll();
    // The entry depends on the rows of the route list, and deleting the routes from the plan
    // leaves those rows standing until the list is filled again.
    window->FillRouteList(0, 0, 0);
    emit window->PopupMenu2->aboutToShow();
    EXPECT_FALSE(window->Zobrazvechnytrasy1->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Row colours, hover tracking, sorting

TEST_F(Views, EvenAndOddRowsTakeTheStoredColours)
{
    TSetingManager main("\\MainSeting", 0);
    // The colour is stored as a decimal number with red in the lowest byte, so 0x0000FF is written
    // as 255 and means red. Read in Qt's own byte order it would be blue.
    main.WriteString("ColorList1", QString::number(0x0000FF)); // red
    main.WriteString("ColorList2", QString::number(0x00FF00)); // green
    window->PageControl2->setCurrentIndex(0);
    window->ListView1->clearSelection();
    // A selected or current row may be painted differently from a plain one. NoUpdate drops the
    // current row without changing the selection.
    window->ListView1->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    const auto colours = [&] {
        const QImage image = window->ListView1->viewport()->grab().toImage();
        QList<QColor> out;
        for (int i = 0; i < 2; ++i) {
            const QRect r = window->ListView1->visualItemRect(window->ListView1->topLevelItem(i));
            // Takes the pixel three in from the right edge at half the row's height, away from the
            // text at the left of the columns, so that it shows the row's background.
            out << QColor(image.pixel(window->ListView1->viewport()->width() - 3, r.center().y()));
        }
        return out;
    };
    EXPECT_EQ(colours(), QList<QColor>({Qt::red, Qt::green}));
    // The list is not refilled after this. The next grab paints it again, so the switch has to be
    // read while painting.
    main.WriteBool("ColorList", 0);
    const QColor base = window->ListView1->palette().color(QPalette::Base);
    EXPECT_EQ(colours(), QList<QColor>({base, base}));
}

TEST_F(Views, HoverTrackingFollowsTheProgramSetting)
{
    const QList<QTreeWidget*> lists = {window->ListView1, window->ListView2, window->ListView3,
                                       window->ListView4, window->ListView5};
    for (QTreeWidget* list : lists)
        EXPECT_FALSE(list->hasMouseTracking()) << list->objectName().toStdString();
    TSetingManager("\\MainSeting", 0).WriteBool("HotTra", 1);
    // The window is already open when the setting changes, so the stored value is brought to the
    // five lists by this call.
    window->ApplyHotTrack();
    for (QTreeWidget* list : lists) {
        EXPECT_TRUE(list->hasMouseTracking()) << list->objectName().toStdString();
        // Qt repaints a row under the mouse only if the viewport has the hover attribute; mouse
        // tracking on the list alone is not enough.
        EXPECT_TRUE(list->viewport()->testAttribute(Qt::WA_Hover));
    }
    TSetingManager("\\MainSeting", 0).WriteBool("HotTra", 0);
    window->ApplyHotTrack();
    for (QTreeWidget* list : lists)
        EXPECT_FALSE(list->hasMouseTracking());
}

TEST_F(Views, RequestColumnClicksSortAndFlip)
{
    // weights: Pekárna 12 500, Květinářství 12 000, Řeznictví 1
    const QStringList up = {"Řeznictví Kos", "Květinářství Lilie", "Pekárna U Mlýna"};
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    QHeaderView* header = window->ListView1->header();
    // Clicks the real header, five pixels inside the section's left edge, and so covers the
    // connection to the sorting handler. The later steps call the handler directly.
    const auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The first click on a column sorts upwards, here 1, 12 000, 12 500. The second click on the
    // same column turns the order round and sets RequestSortDescending.
    click(4); // "kg"
    EXPECT_EQ(requestFirms(), up);
    EXPECT_EQ(window->RequestSortColumn, "kg");
    EXPECT_FALSE(window->RequestSortDescending);
    EXPECT_EQ(window->ListView1->topLevelItem(0)->text(0), up[0]);
    click(4);
    EXPECT_EQ(requestFirms(), down);
    EXPECT_TRUE(window->RequestSortDescending);
    EXPECT_EQ(window->ListView1->topLevelItem(0)->text(0), down[0]);
    // A different column starts upwards again, whatever the direction was before. All three keys
    // are equal here, so the sort must leave equal rows in their present order.
    window->ListView1ColumnClick(2); // "Obec": all Brno, the order stays
    EXPECT_EQ(window->RequestSortColumn, "Obec");
    EXPECT_FALSE(window->RequestSortDescending);
    EXPECT_EQ(requestFirms(), down);
    // The requests stand as Pekárna, Květinářství, Řeznictví before this, so the expected order
    // differs from the present one and proves that a sort took place.
    window->ListView1ColumnClick(0); // "Firma"
    EXPECT_EQ(requestFirms(), QStringList({"Květinářství Lilie", "Pekárna U Mlýna", "Řeznictví Kos"}));
}

// ---------------------------------------------------------------------------------------------
// Hand-overs and the route panel boxes

TEST_F(Views, RenamingAStopInPlaceSetsItsFirm)
{
    selectRoute(model.RouteB);
    // The tick marks the route as shown on the map, which the check for new map calls at the end
    // of the renaming relies on.
    row(window->ListView2, model.RouteB)->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* stopRow = row(window->ListView3, model.StopsB[1]);
    stopRow->setSelected(true);
    window->ListView3->setCurrentItem(stopRow);
    // Map calls were already recorded during set-up, so only growth beyond this number counts.
    const int calls = map.Calls.size();
    window->Pejmenovat2->trigger();
    QCoreApplication::processEvents();
    // An in-place editor is a line edit created inside the list's viewport, so finding one shows
    // that editing has begun. Return then commits the text, while Escape further down discards it.
    auto* editor = window->ListView3->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Cukrárna Bohuslava");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->Routes.FindById(model.RouteB)->stops->FindById(model.StopsB[1])->firma,
              "Cukrárna Bohuslava");
    // Reads the row item fetched before the edit, so the rename has to change that row and may not
    // rebuild the stop list.
    EXPECT_EQ(stopRow->text(0), "Cukrárna Bohuslava");
    // the routes' markers are placed again
    EXPECT_GT(map.Calls.size(), calls);

    // the route's and the request's captions are edited in place too
    window->P5ejmenovat1->trigger();
    EXPECT_NE(window->ListView2->viewport()->findChild<QLineEdit*>(), nullptr);
    // Ends this edit before the request list opens an editor of its own.
    if (auto* routeEditor = window->ListView2->viewport()->findChild<QLineEdit*>())
        QTest::keyClick(routeEditor, Qt::Key_Escape);
    vx::test::SelectRows(window->ListView1, {model.Requests[0]});
    window->Pejmenovat1->trigger();
    EXPECT_NE(window->ListView1->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(Views, LeavingAPlaceBoxWithAnUnlistedTextAsksOnceAndTakesTheFocusBack)
{
    selectRoute(model.RouteB);
    window->PageControl1->setCurrentWidget(window->TabSheet3);
    // Focus changes reach the boxes only in the active window, and the question under test is
    // raised by a box losing its focus.
    QApplication::setActiveWindow(program->Form);
    QCoreApplication::processEvents();
    window->ComboBox1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->ComboBox1);
    // the list was never opened: whatever it holds fails
    window->ComboBox2->setFocus();
    QCoreApplication::processEvents();
    // Putting the focus back moves it a second time, from ComboBox2 to ComboBox1. That move must
    // not raise the question again, hence exactly one call.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Vyberte obec ze seznamu!");
    EXPECT_EQ(answers.calls()[0].caption, "Chyba");
    EXPECT_EQ(answers.calls()[0].flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(QApplication::focusWidget(), window->ComboBox1);

    // a listed text passes
    window->ComboBox1DropDown(window->ComboBox1);
    // Opening the list is what fills it. From then on the text can be compared with real entries,
    // and the last one is taken as an example of a listed text.
    ASSERT_GT(window->ComboBox1->count(), 0);
    window->ComboBox1->setEditText(window->ComboBox1->itemText(window->ComboBox1->count() - 1));
    window->Edit1->setFocus();
    QCoreApplication::processEvents();
    // The count is still one: a listed text lets the focus go on to Edit1 without a second
    // question.
    EXPECT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
}

TEST_F(Views, VehicleAndDriverBoxesAreFilledOnDropDown)
{
    selectRoute(model.RouteB);
    // Calls the handlers that run when a list is opened. They have to fill the entries without
    // disturbing the text that the selected route put into the box.
    window->ComboBox3DropDown(window->ComboBox3);
    window->ComboBox4DropDown(window->ComboBox4);
    QStringList cars, drivers;
    for (int i = 0; i < window->ComboBox3->count(); ++i)
        cars << window->ComboBox3->itemText(i);
    for (int i = 0; i < window->ComboBox4->count(); ++i)
        drivers << window->ComboBox4->itemText(i);
    EXPECT_TRUE(cars.contains("1B2 3456 Avia")) << cars.join(", ").toStdString();
    EXPECT_TRUE(drivers.contains("JN")) << drivers.join(", ").toStdString();
    // the route's own texts stay
    EXPECT_EQ(window->ComboBox3->currentText(), "1B2 3456 Avia");
    EXPECT_EQ(window->ComboBox4->currentText(), "JN");
}

// ---------------------------------------------------------------------------------------------
// Tool buttons

// Records the handlers of other work that the buttons and items hand over to.
class RecordingWindow : public TMDIChild {
public:
    // Collects names in the order of arrival and is not cleared between the buttons.
    QStringList Reached;
    // These overrides are reached by virtual dispatch from the real buttons and menu entries, so
    // the test checks the wiring without running the real print, load or calculation work.
    void Tisk1Click(QObject*) override { Reached << "Tisk1Click"; }
    void Nov1Click(QObject*) override { Reached << "Nov1Click"; }
    void NactizDB1Click(QObject*) override { Reached << "NactizDB1Click"; }
    void Uloit1Click(QObject*) override { Reached << "Uloit1Click"; }
    void Vloit1Click(QObject*) override { Reached << "Vloit1Click"; }
    void Smazat1Click(QObject*) override { Reached << "Smazat1Click"; }
    void Nast1Click(QObject*) override { Reached << "Nast1Click"; }
    void Vpoettras1Click(QObject*) override { Reached << "Vpoettras1Click"; }
    void Aktulntrasu1Click(QObject*) override { Reached << "Aktulntrasu1Click"; }
};

// Does not use the Views fixture, because that opens a plain TMDIChild, while this test needs its
// own subclass. The window is therefore set up by hand and shown on its own, outside the main
// window's MDI area.
TEST(ToolButtons, EachButtonReachesItsHandler)
{
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    vx::test::PlanningProgram program(firm.path(), true);
    MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
    FakeKartovi map;
    // the window deletes itself when closed
    QPointer<RecordingWindow> owned = new RecordingWindow;
    // Shorthand for the long middle part of the test. Once the close button has been triggered at
    // the end, the object may be gone and only the QPointer may be asked.
    RecordingWindow& window = *owned;
    window.DistributionName = QStringLiteral("Rozvoz");
    window.SetConnectionName(QStringLiteral("Con"));
    window.AttachDistribution();
    window.PlaceMapControl(&map, nullptr);
    TDistribution* d = window.Distribution;
    ASSERT_NE(d, nullptr);
    const vx::test::FixtureModel model = vx::test::PutFixtureModel(*d);
    window.FillRequestList(0);
    window.FillRouteList(0, 0, 0);
    window.show();
    const auto selectB = [&] { vx::test::SelectRows(window.ListView2, {model.RouteB}); };

    // reached is evaluated after the button was used. Some cases look up a recorded handler name,
    // the others look for the effect on the plan or in the map calls.
    struct Case {
        const char* button;
        const char* caption;
        const char* hint;
        std::function<bool()> reached;
    };
    const auto recorded = [&](const char* name) {
        // The returned function outlives this call, so the name is captured by value; the window
        // is a reference to an object that stays alive throughout the loop.
        return [&window, name] { return window.Reached.contains(QString::fromLatin1(name)); };
    };
    // Taken before any button is used. The fixture has three routes, so the insert button must
    // bring the number to four.
    const int routes = int(d->Routes.Items().size());
    const Case cases[] = {
        {"SpeedButton15", "", "Tisk...", recorded("Tisk1Click")},
        {"SpeedButton11", "Nový rozvoz", "Vytvoří nový rozvoz...", recorded("Nov1Click")},
        {"SpeedButton13", "Otevřít rozvoz", "Načte uložený rozvoz...", recorded("NactizDB1Click")},
        {"SpeedButton12", "Uložit rozvoz", "Uloží právě rozpracovaný rozvoz...", recorded("Uloit1Click")},
        {"SpeedButton5", "Vložit požadavek", "Vytvoří požadavek na rozvoz...", recorded("Vloit1Click")},
        {"SpeedButton6", "Smazat požadavek", "Smaže aktuální požadavek...", recorded("Smazat1Click")},
        {"SpeedButton14", "Načíst požadavky", "Načte požadavky...", recorded("Nast1Click")},
        {"SpeedButton18", "Výpočet tras", "Výpočet tras F11...", recorded("Vpoettras1Click")},
        {"SpeedButton2", "Vložit trasu", "Vytvoří novou tras.",
         [&] { return int(d->Routes.Items().size()) == routes + 1; }},
        {"SpeedButton4", "Uložit trasu", "Uloží nastavení trasy.",
         [&] { return d->Routes.FindById(model.RouteB)->name == "Trasa 2 (4)"; }},
        {"SpeedButton1", "", "Uloží nastavení trasy.",
         [&] { return d->Routes.FindById(model.RouteB)->name == "Trasa 2 (1)"; }},
        {"SpeedButton7", "Zobrazit trasy", "Zobrazí všechny trasy na mapě.",
         [&] { return map.RoutingCalls().filter("RoutingCalculateRoute").size() >= 2; }},
        {"SpeedButton3", "Smazat trasu", "Smaže aktuální trasu.",
         [&] { return !d->Routes.FindById(model.RouteB); }},
    };
    // The order of the table matters. The cases need route B, both for the selection and for
    // reading its name, so the button that deletes it comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        selectB();
        // Leaves only the calls of the present button, so the two route calculations expected of
        // SpeedButton7 cannot come from an earlier case.
        map.Calls.clear();
        const QString name = QString::fromLatin1(c.button);
        // Both buttons save the route panel. Each gets a name of its own, so the second cannot
        // pass on what the first one saved.
        if (name == "SpeedButton4" || name == "SpeedButton1")
            window.Edit1->setText(name == "SpeedButton4" ? "Trasa 2 (4)" : "Trasa 2 (1)");
        // This one is a tool button inside the route panel, while the others are actions. It is
        // therefore found by another type and has no caption to compare.
        if (name == "SpeedButton1") {
            auto* button = window.findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
            button->click();
        } else {
            auto* button = window.findChild<QAction*>(name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
            // A disabled action ignores trigger(), and whether a command is enabled is not the
            // question here.
            button->setEnabled(true);
            button->trigger();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.reached());
    }

    // the pop-up hand-overs; route A's two stops on one place would not be routed
    d->Routes.FindById(model.RouteA)->stops->Items()[0]->idx = QStringLiteral("3000");
    selectB();
    window.Na49st1->trigger();
    window.Spotioptimlntrasu1->trigger();
    EXPECT_TRUE(window.Reached.contains("Nast1Click"));
    EXPECT_TRUE(window.Reached.contains("Aktulntrasu1Click"));
    map.Calls.clear();
    window.Zobrazvechnytrasy1->trigger();
    // The old drawing may be removed in either of two ways, by clearing the whole map or by
    // deleting single routes, so the calls of both kinds are added up.
    EXPECT_EQ(map.Calls.filter("ClearMap").size() + map.RoutingCalls().filter("RoutingDeleteRoute").size() >
                  0,
              true);
    EXPECT_FALSE(map.RoutingCalls().filter("RoutingCalculateRoute").isEmpty());
    vx::test::SelectRows(window.ListView2, {model.RouteA});
    map.Calls.clear();
    window.Zobrazittrasu1->trigger();
    // measured by the pass over all routes: highlighted again
    EXPECT_FALSE(map.RoutingCalls().filter("RoutingHighlightRoute").isEmpty());

    // "Vyřadit": the selected stop back to the requests
    vx::test::SelectRows(window.ListView2, {model.RouteA});
    window.ListView3->topLevelItem(0)->setSelected(true);
    const int requests = int(d->Requests.Items().size());
    // Taking a stop out of its route asks for confirmation first, so the Yes has to be ready
    // before the entry is triggered.
    answers.push(IDYES);
    window.Vyadit1->trigger();
    EXPECT_EQ(int(d->Requests.Items().size()), requests + 1);

    // "Zavřít agendu." closes the window (nothing to save)
    d->Requests.DeleteAll();
    // With neither requests nor routes left there is no plan data, so closing has nothing to ask.
    d->Routes.DeleteAll();
    window.FillRouteList(0, 0, 0);
    window.FillRequestList(0);
    // The fake map is a local object, so it is detached before the window goes away.
    window.PlaceMapControl(nullptr, nullptr);
    window.findChild<QAction*>("SpeedButton10")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owned.isNull() || !owned->isVisible());
    // Does nothing if the window has already deleted itself, because the pointer is null then. If
    // it is only hidden, this frees it while the program still exists.
    delete owned.data();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The program's own map control on the demo atlas

TEST(RoutesOnTheProgramMap, BothRoutesHighlightedWithTheirMarkers)
{
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    QString why;
    // Passes the reason on, so a failed installation of the atlas keys is reported with its cause.
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
    // the marker icons in the program folder, as the program is installed
    vx::test::ScopedProgramFolder programFolder;
    const QDir icons(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data"));
    // QFile::copy does not overwrite, so it would fail for an icon already present in the program
    // folder.
    for (const QString& icon : icons.entryList({QStringLiteral("*.ICO")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(icons.filePath(icon), programFolder.filePath(icon))) << icon.toStdString();
    TKartoviControlWidget::SetLibraryFolder(qEnvironmentVariable("VEXLOR_BIN_DIR"));
    // Library folder and factory are set before the window is opened, because opening it is what
    // creates the map control.
    TKartoviControl::SetFactory(&TKartoviControlWidget::Make);
    {
        // The surrounding block ends the program and its window, and with them the real map
        // control, before the factory is taken away below.
        vx::test::PlanningFirm firm;
        ASSERT_FALSE(firm.path().isEmpty());
        vx::test::PlanningProgram program(firm.path(), true);
        // Atlas and map version have to be known when the window creates its control; the check of
        // Atlas() further down shows that the code arrived.
        program.InOut->AtlasCode = QStringLiteral("CzRep");
        program.InOut->MapVersion = 90;
        TMDIChild* window = program.OpenWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->KartoviControl1, nullptr);
        // Makes sure that the factory's control is in use and that no fake has found its way into
        // this test.
        ASSERT_EQ(dynamic_cast<FakeKartovi*>(window->KartoviControl1), nullptr);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
        TDistribution* d = window->Distribution;
        ASSERT_NE(d, nullptr);
        window->PageControl2->setCurrentWidget(window->TabSheet5);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->KartoviControl1->Atlas(), "CzRep");

        // two routes of three demo towns each
        const QStringList towns[] = {{"-10149,-14345", "-7369,-15826", "-5617,-14554"},
                                     {"-8009,-15625", "-8322,-13712", "-9973,-13294"}};
        std::vector<TRoute*> routes;
        for (const QStringList& places : towns) {
            TRoute* r = d->CreateRoute();
            // The vector does not hold the new route yet, so size() + 1 gives Trasa 1 and then
            // Trasa 2.
            r->name = QStringLiteral("Trasa %1").arg(routes.size() + 1);
            for (const QString& place : places) {
                TRouteStop* s = d->CreateStop();
                s->firma = QStringLiteral("Zastávka %1").arg(s->id);
                // Positions are kept as text. The place "-10149,-14345" is split at the comma into
                // idx "-10149" and idy "-14345".
                s->idx = place.section(QLatin1Char(','), 0, 0);
                s->idy = place.section(QLatin1Char(','), 1, 1);
                r->stops->Append(s, QString::number(s->id));
            }
            // The route joins the plan once its three stops are in place, with its id as the key,
            // just as each stop was added under its own.
            d->Routes.Append(r, QString::number(r->id));
            routes.push_back(r);
        }
        window->FillRouteList(0, 0, 0);
        // Computes all routes first. The rows are then ticked and the selection is cleared, so
        // that the drawing below depends on the ticks and not on a selected route.
        window->Vechnytrasy1Click(nullptr);
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            window->ListView2->topLevelItem(i)->setCheckState(0, Qt::Checked);
        window->ListView2->clearSelection();
        window->ShowRoutesOnMap(false, true);
        for (TRoute* r : routes) {
            // A positive maproute shows that the map took the route, and a positive m that it
            // measured a length. A marker code of 0 or more counts as present for each stop.
            EXPECT_GT(r->maproute, 0) << r->name.toStdString();
            EXPECT_GT(r->m, 0) << r->name.toStdString();
            for (const TRouteStop* s : r->stops->Items())
                EXPECT_GE(window->MarkerCodes.Existing(vx::planning::TMarkerObject::Stop, s->id), 0);
        }
        QCoreApplication::processEvents();
        vx::test::saveScreenshot(program.Form, "planmap-routes");
        EXPECT_TRUE(answers.calls().empty());
    }
    // The factory is a static setting that would carry over into later tests, and others in this
    // program expect a new window to have no map control.
    TKartoviControl::SetFactory(nullptr);
}

// The distribution window's route-place pick list and the address-book read of the request
// import, inside the real main window on the fixture firm.

#include "planningsupport.h"

#include "common/PgTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"

#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/TVydledavaniDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The label is the town's Nazev, two blanks, then Okres and PSC in brackets. It has to agree
// letter for letter with the TObec published in SetUp; the Nikde label has no such town and so
// drives the unknown-label branches.
const QString Bautzen = QStringLiteral("Bautzen  (Bautzen) (02625)");

// Opens a planning window on a fixture firm whose town table holds one town, and offers helpers
// that fill a list, pick an entry by key press and find rows. The raw pointers refer to objects of
// the running program, so they must not be used after TearDown.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // One published town makes lookups predictable: Bautzen resolves, Nikde does not. X and Y
        // are strings that reappear unchanged in the position fields, and the 1234 residents lead
        // to the post weight checked further down.
        auto lists = std::make_unique<TTownLists>();
        auto town = std::make_unique<TObec>();
        town->id = 1;
        town->Nazev = QStringLiteral("Bautzen");
        town->Okres = QStringLiteral("Bautzen");
        town->PSC = QStringLiteral("02625");
        town->X = QStringLiteral("-700123");
        town->Y = QStringLiteral("-980456");
        town->Obyvatele = 1234;
        lists->Add(std::move(town));
        TBussinessManager::Of(program->Manager->GetBussinessManager())->Publish(std::move(lists));
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        list = window->findChild<QListWidget*>(QStringLiteral("ObecList2"));
        routes = window->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
        ASSERT_TRUE(list && routes);
        // The main window's municipality list is read by the loader; the pick list gets its
        // entries here.
        list->addItems({Bautzen, QStringLiteral("Nikde  (Nikde) (99999)")});
    }
    // Ends the program while the firm file and the settings folder, both declared before it, still
    // exist.
    void TearDown() override { program.reset(); }

    // Adds a route whose two ends carry the same old values: Staré, 11111 and 5. These differ from
    // Bautzen's data and from the empty string, so a check can tell a field that was left alone
    // from one that was set or cleared.
    TRoute* route(const QString& name)
    {
        TRoute* r = d->CreateRoute();
        r->name = name;
        r->mistood = r->mistodo = QStringLiteral("Staré");
        r->pscod = r->pscdo = QStringLiteral("11111");
        r->idxod = r->idxdo = r->idyod = r->idydo = QStringLiteral("5");
        d->Routes.Append(r, QString::number(r->id));
        return r;
    }
    void choose(const QString& label, int key) { chooseIn(list, label, key); }
    // The entry is made current before the key goes out, since Return and Enter choose the current
    // entry. The ASSERT leaves only this helper when the label is missing or appears twice; the
    // calling test runs on without a key press.
    static void chooseIn(QListWidget* in, const QString& label, int key)
    {
        const auto found = in->findItems(label, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        in->setCurrentItem(found.first());
        QTest::keyClick(in, Qt::Key(key));
    }
    // Finds a list by object name and gives it the two town labels when it is empty, since no
    // loader fills it here. FiremList stays empty because its command has to fill it from adf,
    // which the firm test counts.
    QListWidget* pickList(const char* name)
    {
        auto* l = window->findChild<QListWidget*>(QString::fromLatin1(name));
        if (l && l->count() == 0 && QByteArray(name) != "FiremList")
            l->addItems({Bautzen, QStringLiteral("Nikde  (Nikde) (99999)")});
        return l;
    }
    // Searches the top-level rows by the id stored with them and returns null when none has it.
    // The callers here use the result without a check, so the id must be in the list as last
    // filled.
    QTreeWidgetItem* rowOf(QTreeWidget* view, int id)
    {
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(view->topLevelItem(i)) == id)
                return view->topLevelItem(i);
        return nullptr;
    }
    // The request list filled anew with the rows of the ids selected in that order.
    QTreeWidget* selectRequests(std::initializer_list<int> ids)
    {
        window->FillRequestList(0);
        // Filling the list leaves its first row selected, and that row would otherwise count as a
        // target next to the requested ones.
        window->ListView1->clearSelection();
        for (int id : ids)
            rowOf(window->ListView1, id)->setSelected(true);
        return window->ListView1;
    }
    void trigger(const char* name)
    {
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // The list's left edge in the view's viewport.
    static int leftIn(QListWidget* l, QTreeWidget* view)
    {
        // The list's geometry is relative to its own parent, whereas column widths count from the
        // viewport's left edge. mapFrom converts between them and needs the list's parent to be an
        // ancestor of the viewport.
        return view->viewport()->mapFrom(l->parentWidget(), l->geometry().topLeft()).x();
    }

    vx::test::ScopedSettingsFolder settings;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    QListWidget* list = nullptr;
    QTreeWidget* routes = nullptr;
};

// Both routes are selected when the list opens, and the first row is the target, fixed at that
// moment. The chosen label goes whole into mistood, while the postcode and the position come from
// the published town.
TEST_F(Pickers, RoutePlaceTakesTheLabelPostcodeAndPositionOrEmptiesAnUnknownOne)
{
    TRoute* first = route(QStringLiteral("Trasa 1"));
    TRoute* second = route(QStringLiteral("Trasa 2"));
    window->FillRouteList(0, 0, 0);
    routes->topLevelItem(0)->setSelected(true);
    routes->topLevelItem(1)->setSelected(true);

    window->Objezd1Click(nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), 170);
    EXPECT_EQ(list->height(), 100);
    // A selection change before the choice does not move the target.
    routes->clearSelection();
    routes->topLevelItem(1)->setSelected(true);
    choose(Bautzen, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(first->mistood, Bautzen);
    EXPECT_EQ(first->pscod, "02625");
    EXPECT_EQ(first->idxod, "-700123");
    EXPECT_EQ(first->idyod, "-980456");
    EXPECT_EQ(first->mistodo, QStringLiteral("Staré"));
    EXPECT_EQ(second->mistood, QStringLiteral("Staré"));

    // Arrival of the second route: an unknown label empties its four fields.
    routes->clearSelection();
    routes->topLevelItem(1)->setSelected(true);
    window->findChild<QAction*>(QStringLiteral("Dojezd1"))->trigger();
    EXPECT_TRUE(list->isVisible());
    // The keypad's Enter has to work like Return. Nikde has no town behind it, so the arrival's
    // name, postcode, x and y become empty, and the departure of the same route keeps Staré.
    choose(QStringLiteral("Nikde  (Nikde) (99999)"), Qt::Key_Enter);
    EXPECT_EQ(second->mistodo, "");
    EXPECT_EQ(second->pscdo, "");
    EXPECT_EQ(second->idxdo, "");
    EXPECT_EQ(second->idydo, "");
    EXPECT_EQ(second->mistood, QStringLiteral("Staré"));
}

// Escape must leave the route unchanged, and Return has to cope with a target that was removed
// from the distribution while the list was open.
TEST_F(Pickers, EscapeAndAVanishedRouteOnlyHideTheList)
{
    TRoute* r = route(QStringLiteral("Trasa 1"));
    window->FillRouteList(0, 0, 0);
    routes->topLevelItem(0)->setSelected(true);

    window->ShowRoutePlacePicker(0);
    choose(Bautzen, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(r->mistood, QStringLiteral("Staré"));

    window->ShowRoutePlacePicker(0);
    d->Routes.Remove(r->id);
    choose(Bautzen, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());

    // No selected route row: nothing opens.
    routes->clearSelection();
    window->ShowRoutePlacePicker(0);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Pickers, ReadFirmTakesTheExactKeyAndFillsOnlyEmptyAddressFields)
{
    // zdrzeni is a time of day on 1899-12-30, day zero of the OLE date format, so the stored 00:15
    // reads back as a plain fraction of a day, 15 / 1440.
    firm.execute(QStringLiteral(
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y, exklic, zdrzeni, otpo, otut, otst, otct, "
        "otpa, "
        "otso, otne) VALUES (40, 'Mlékárna', 'Polní 3', 'Jihlava', '58601', '12.5', '-300', 'E-7', "
        "'1899-12-30 00:15:00', 'Po', 'Út', 'St', 'Čt', 'Pá', 'So', 'Ne')"));
    // street is the one address text with content on entry; it must come back as Vlastní instead
    // of Polní 3, while the empty texts take the row's values.
    QString x, y, name, street = QStringLiteral("Vlastní"), postcode, town;
    int key = 0;
    double service = 0;
    std::array<QString, 7> favourites;
    ASSERT_EQ(
        window->ReadFirm(QStringLiteral("E-7"), x, y, key, service, favourites, name, street, postcode, town),
        1);
    EXPECT_EQ(name, QStringLiteral("Mlékárna"));
    EXPECT_EQ(street, QStringLiteral("Vlastní"));
    EXPECT_EQ(town, "Jihlava");
    EXPECT_EQ(postcode, "58601");
    EXPECT_EQ(x, "12.5");
    EXPECT_EQ(y, "-300");
    EXPECT_EQ(key, 40);
    EXPECT_NEAR(service, 15.0 / 1440, 1e-9);
    EXPECT_EQ(favourites, (std::array<QString, 7>{"Po", QStringLiteral("Út"), "St", QStringLiteral("Čt"),
                                                  QStringLiteral("Pá"), "So", "Ne"}));

    // The value 5 shows that a miss leaves the key as it was. The lookup tells E-7 from e-7, so
    // letter case counts.
    key = 5;
    EXPECT_EQ(
        window->ReadFirm(QStringLiteral("e-7"), x, y, key, service, favourites, name, street, postcode, town),
        0);
    EXPECT_EQ(key, 5);
    EXPECT_EQ(window->ReadFirm(QStringLiteral("E-7' or '1'='1"), x, y, key, service, favourites, name, street,
                               postcode, town),
              0);
}

TEST_F(Pickers, TownListEditsTheFirstSelectedRequestAndSetsThePostWeight)
{
    const vx::test::FixtureModel m = vx::test::PutFixtureModel(*d);
    QListWidget* towns = pickList("ObecList1");
    // The ids go in reversed, so the order of selecting and the order of the rows disagree and the
    // test can tell which one decides.
    QTreeWidget* requests = selectRequests({m.Requests[1], m.Requests[0]});
    // With a ratio of 3, 1234 residents make 1234 / 3 = 411.3 households. The next step of 50 is
    // 450, and at 1000 g each that gives the 450000 expected in g. Storing the ratio keeps the
    // result independent of the default.
    TSetingManager(QStringLiteral("\\\\ProgramSeting"), 0).WriteString(QStringLiteral("DeliciPomer"), "3");
    window->PostMode = true;

    trigger("Zmnaobce1");
    ASSERT_TRUE(towns->isVisible());
    EXPECT_EQ(towns->size(), QSize(170, 100));
    EXPECT_EQ(leftIn(towns, requests), requests->columnWidth(0) + requests->columnWidth(1));
    // The first selected row in list order is the target, also after the selection moves.
    requests->clearSelection();
    rowOf(requests, m.Requests[2])->setSelected(true);
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_FALSE(towns->isVisible());
    TRouteStop* first = d->Requests.FindById(m.Requests[0]);
    EXPECT_EQ(first->name, "Bautzen");
    EXPECT_EQ(first->psc, "02625");
    EXPECT_EQ(first->idx, "-700123");
    EXPECT_EQ(first->idy, "-980456");
    EXPECT_EQ(first->g, 450000);
    EXPECT_EQ(d->Requests.FindById(m.Requests[1])->name, "Brno");
    EXPECT_EQ(d->Requests.FindById(m.Requests[2])->name, "Brno");
    EXPECT_EQ(vx::test::Texts(rowOf(requests, m.Requests[0])).value(2), "Bautzen");

    // An unknown label leaves the request; Escape changes nothing.
    TRouteStop* third = d->Requests.FindById(m.Requests[2]);
    window->ShowTownPicker();
    chooseIn(towns, QStringLiteral("Nikde  (Nikde) (99999)"), Qt::Key_Enter);
    EXPECT_FALSE(towns->isVisible());
    EXPECT_EQ(third->name, "Brno");
    EXPECT_EQ(third->g, 1);
    window->ShowTownPicker();
    chooseIn(towns, Bautzen, Qt::Key_Escape);
    EXPECT_FALSE(towns->isVisible());
    EXPECT_EQ(third->name, "Brno");

    // A request gone before the choice: the list only hides.
    window->ShowTownPicker();
    // The request leaves the collection while the list is open. third is still read afterwards, so
    // the test relies on Remove not destroying the object.
    d->Requests.Remove(m.Requests[2]);
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_FALSE(towns->isVisible());
    EXPECT_EQ(third->name, "Brno");
}

TEST_F(Pickers, TownListOpensOverTheTownOfItsRow)
{
    const vx::test::FixtureModel m = vx::test::PutFixtureModel(*d);
    QListWidget* towns = pickList("ObecList1");
    QTreeWidget* requests = selectRequests({m.Requests[2]});
    window->ShowTownPicker();
    ASSERT_TRUE(towns->isVisible());
    QTreeWidgetItem* row = rowOf(requests, m.Requests[2]);
    // Row 2 lies below the first one, so a list that was merely placed at the top of the viewport
    // would fail the position check.
    EXPECT_EQ(requests->indexOfTopLevelItem(row), 2);
    const QPoint at = requests->viewport()->mapFrom(towns->parentWidget(), towns->geometry().topLeft());
    EXPECT_EQ(
        at, QPoint(requests->columnWidth(0) + requests->columnWidth(1), requests->visualItemRect(row).top()));
    vx::test::saveScreenshot(program->Form, QStringLiteral("planmap-townlist"));
}

// With PrahaAtlas on, the town is typed into a prompt instead of chosen, and the pick list
// supplies streets. The prompt works on the last selected row, whereas the plain town list works
// on the first.
TEST_F(Pickers, PragueAtlasTakesStreetsFromTheListAndTownsFromAPrompt)
{
    const vx::test::FixtureModel m = vx::test::PutFixtureModel(*d);
    program->InOut->PrahaAtlas = true;
    QListWidget* towns = pickList("ObecList1");
    QTreeWidget* requests = selectRequests({m.Requests[0], m.Requests[1]});
    QStringList asked;
    QString answer = QStringLiteral("Praha 5");
    // Replaces the modal prompt with a recorder that answers at once. It refers to asked and
    // answer in this body, while the form lives until TearDown, so no prompt may come after the
    // body ends.
    program->Form->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        asked << caption + "|" + prompt + "|" + value;
        return answer;
    };

    // "Změna obce" asks for the town of the last selected row and shows no list.
    trigger("Zmnaobce1");
    EXPECT_FALSE(towns->isVisible());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Změna|Zadejte název obce:|Brno")});
    TRouteStop* first = d->Requests.FindById(m.Requests[0]);
    TRouteStop* second = d->Requests.FindById(m.Requests[1]);
    EXPECT_EQ(second->name, "Praha 5");
    EXPECT_EQ(first->name, "Brno");
    answer.clear();
    trigger("Zmnaobce1");
    EXPECT_EQ(second->name, "Praha 5");

    // The list lies over "Ulice" and sets the street and the position only.
    requests->clearSelection();
    rowOf(requests, m.Requests[0])->setSelected(true);
    window->ShowTownPicker();
    ASSERT_TRUE(towns->isVisible());
    // One column in instead of two: the list covers the street column in this mode.
    EXPECT_EQ(leftIn(towns, requests), requests->columnWidth(0));
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_EQ(first->ulice, "Bautzen");
    EXPECT_EQ(first->idx, "-700123");
    EXPECT_EQ(first->name, "Brno");
    EXPECT_EQ(first->psc, "602 00");
}

// The list for stops has two objects to find again after the choice, the route and the stop within
// it. Losing one or the other gives different results, so the removals are checked separately.
TEST_F(Pickers, StopTownListKeepsItsRouteAndStop)
{
    const vx::test::FixtureModel m = vx::test::PutFixtureModel(*d);
    QListWidget* towns = pickList("ObecList3");
    QTreeWidget* stops = window->ListView3;
    window->FillRouteList(0, 0, 0);
    routes->clearSelection();
    rowOf(routes, m.RouteB)->setSelected(true);
    ASSERT_EQ(stops->topLevelItemCount(), 5);
    stops->clearSelection();
    // Stop 3 is selected before stop 1, yet stop 1 must be the target, so row order decides here
    // as well.
    rowOf(stops, m.StopsB[3])->setSelected(true);
    rowOf(stops, m.StopsB[1])->setSelected(true);

    trigger("Zmnaobce2");
    ASSERT_TRUE(towns->isVisible());
    EXPECT_EQ(leftIn(towns, stops), std::max(0, stops->columnWidth(0)) + stops->columnWidth(1));
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_FALSE(towns->isVisible());
    TRoute* b = d->Routes.FindById(m.RouteB);
    EXPECT_EQ(b->stops->FindById(m.StopsB[1])->name, "Bautzen");
    EXPECT_EQ(b->stops->FindById(m.StopsB[1])->psc, "02625");
    EXPECT_EQ(b->stops->FindById(m.StopsB[3])->name, "Brno");
    EXPECT_EQ(vx::test::Texts(rowOf(stops, m.StopsB[1])).value(2), "Bautzen");

    // A stop gone: the list hides; a route gone: the list stays until it loses the focus.
    rowOf(stops, m.StopsB[1])->setSelected(true);
    window->ShowStopTownPicker();
    b->stops->Remove(m.StopsB[1]);
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_FALSE(towns->isVisible());
    rowOf(stops, m.StopsB[3])->setSelected(true);
    window->ShowStopTownPicker();
    // Without its route, Return changes nothing and leaves the list open; Escape needs no route
    // and still closes it.
    d->Routes.Remove(m.RouteB);
    chooseIn(towns, Bautzen, Qt::Key_Return);
    EXPECT_TRUE(towns->isVisible());
    QTest::keyClick(towns, Qt::Key_Escape);
    EXPECT_FALSE(towns->isVisible());
}

TEST_F(Pickers, FirmListCopiesTheWholeAddressAndTheFirmsCodes)
{
    // The seven different letters reveal a swap of two day fields, and the x of 12.5 leads into
    // the case where a position is not a whole number.
    firm.execute(QStringLiteral(
        "UPDATE adf SET ulice='Mlýnská 1', psc='60200', x='12.5', y='-300', zdrzeni='1899-12-30 00:20:00', "
        "otpo='A', otut='B', otst='C', otct='D', otpa='E', otso='F', otne='G' WHERE klic=12"));
    const vx::test::FixtureModel m = vx::test::PutFixtureModel(*d);
    QListWidget* firms = pickList("FiremList");
    QTreeWidget* requests = selectRequests({m.Requests[2]});

    trigger("Zmnafirmy1");
    ASSERT_TRUE(firms->isVisible());
    EXPECT_EQ(firms->count(), firm.count(QStringLiteral("select count(*) from adf")));
    EXPECT_EQ(leftIn(firms, requests), 1);
    EXPECT_EQ(firms->width(), requests->columnWidth(0) > 0 ? requests->columnWidth(0) : 150);
    EXPECT_EQ(firms->item(0)->text(), QStringLiteral("Květinářství Lilie"));
    chooseIn(firms, QStringLiteral("Pekárna U Mlýna"), Qt::Key_Return);
    EXPECT_FALSE(firms->isVisible());
    TRouteStop* r = d->Requests.FindById(m.Requests[2]);
    EXPECT_EQ(r->firma, QStringLiteral("Pekárna U Mlýna"));
    EXPECT_EQ(r->name, "Brno");
    EXPECT_EQ(r->psc, "60200");
    EXPECT_EQ(r->ulice, QStringLiteral("Mlýnská 1"));
    EXPECT_EQ(r->idadf, 12);
    EXPECT_NEAR(r->zdrzeni, 20.0 / 1440, 1e-9);
    EXPECT_EQ((QStringList{r->otpo, r->otut, r->otst, r->otct, r->otpa, r->otso, r->otne}),
              (QStringList{"A", "B", "C", "D", "E", "F", "G"}));
    // "12.5" is no whole number; the type-0 links of key 12 are not the firm's.
    EXPECT_EQ(r->idx, "0");
    EXPECT_EQ(r->idy, "-300");
    ASSERT_EQ(r->codecount, 1);
    EXPECT_EQ(r->codes[0], 8);

    QString x, y, name, street, postcode, town;
    int key = 0;
    double service = 0;
    std::array<QString, 7> favourites;
    // The lookup by name respects letter case too: the row is stored as Pekárna U Mlýna, so the
    // small spelling misses, returns 0 and leaves key at 0.
    EXPECT_EQ(window->ReadFirmByName(QStringLiteral("pekárna u mlýna"), name, town, postcode, x, y, street,
                                     key, service, favourites),
              0);
    EXPECT_EQ(key, 0);
}

// Hiding the window first shows that the second command brings back the existing one; the pointer
// comparison would catch a second window.
TEST_F(Pickers, SearchCommandsOpenOneSearchWindow)
{
    trigger("Vyhledn2");
    QWidget* search = program->InOut->SearchWindow;
    ASSERT_NE(search, nullptr);
    search->hide();
    window->Vyhledn1Click(nullptr);
    EXPECT_EQ(program->InOut->SearchWindow, search);
    EXPECT_TRUE(search->isVisible());
}

TEST_F(Pickers, TheSearchWindowStandsAtTheWindowsRightEdgeAndAddsTheChosenTown)
{
    // The form gets a size and is shown, and pending events run, so that the window frames have
    // their geometry before positions are compared.
    program->Form->resize(1000, 700);
    program->Form->move(40, 30);
    program->Form->show();
    QCoreApplication::processEvents();
    program->InOut->InstallMunicipalityLookups();
    trigger("Vyhledn2");
    auto* search = qobject_cast<TVydledavaniDlg*>(program->InOut->SearchWindow);
    ASSERT_NE(search, nullptr);
    const QWidget* frame = window->parentWidget();
    ASSERT_TRUE(qobject_cast<const QMdiSubWindow*>(frame));
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    // The search window sits 10 pixels in from the frame's right edge and 100 below its top. For a
    // frame at x 40, 900 wide, and a search window 300 wide, x is 40 + 900 - 300 - 10 = 630.
    EXPECT_EQ(search->pos(), QPoint(corner.x() + frame->width() - search->width() - 10, corner.y() + 100));
    EXPECT_NE(search->pos(), QPoint(0, 0));

    // "+" puts the chosen town among the requests and marks it on the map.
    const int before = d->Requests.Count();
    search->ComboBox1->addItem(Bautzen); // the loader's labels
    search->ComboBox1->setCurrentIndex(0);
    search->ComboBox1Change();
    search->Button1->click();
    ASSERT_EQ(d->Requests.Count(), before + 1);
    const TRouteStop* added = d->Requests.Items().back();
    EXPECT_EQ(added->name, QStringLiteral("Bautzen"));
    EXPECT_EQ(added->idx, QStringLiteral("-700123"));
    EXPECT_EQ(added->firma, QStringLiteral("nová firma"));
    EXPECT_EQ(window->ListView1->topLevelItemCount(), d->Requests.Count());
    EXPECT_TRUE(window->Timer1->isActive());
}

// "Přenést do adresáře" on the fixture file (false) and on the private PostgreSQL server (true).
class AddressStore : public ::testing::TestWithParam<bool> {
protected:
    // Both branches end with link naming the data source: the fixture file itself, or a .udl file
    // that holds the server's connection string. connect() builds its connection from link, so the
    // .udl file has to be written before the schema upgrade connects.
    void SetUp() override
    {
        if (GetParam()) {
            server = std::make_unique<vx::test::PgTestDatabase>();
            link = dir.filePath(QStringLiteral("Firma.udl"));
            ASSERT_TRUE(vx::ado::writeUdlFile(link, server->initString()));
            TDBStructure schema(0);
            ASSERT_EQ(schema.UpgradeSchema(connect().get()), 1);
        } else {
            ASSERT_FALSE(firm.path().isEmpty());
            link = firm.path();
        }
        program = std::make_unique<vx::test::PlanningProgram>(link, false);
        // The window gets its distribution in AttachDistribution, so the distribution must be
        // created first and the window's DistributionName set before attaching.
        MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<TMDIChild>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        ASSERT_NE(window->Distribution, nullptr);
    }
    // The test owns the window here, and it goes before the program whose distribution it works
    // with.
    void TearDown() override
    {
        window.reset();
        program.reset();
    }
    std::shared_ptr<vx::ado::Connection> connect()
    {
        auto c = std::make_shared<vx::ado::Connection>();
        c->setConnectionString(TInOutManager::BuildConnectionString(link));
        c->open();
        return c;
    }
    void execute(const QString& Sql) { connect()->execute(Sql); }
    // Returns the first column of the first row, or a dash when there is no row; a NULL comes back
    // as an empty string. The connection is held in c for as long as the query reads from it.
    QString value(const QString& Sql)
    {
        const auto c = connect();
        QSqlQuery q = c->select(Sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("-");
    }
    int rows() { return value(QStringLiteral("select count(*) from adf")).toInt(); }
    // exklic|firma|ulice|psc|obec|x|y of the row, "-" when there is none.
    QString stored(int Key)
    {
        const auto c = connect();
        QSqlQuery q = c->select(
            QStringLiteral("select exklic, firma, ulice, psc, obec, x, y from adf where klic=%1").arg(Key));
        if (!q.next())
            return QStringLiteral("-");
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << q.value(i).toString();
        return fields.join(QLatin1Char('|'));
    }
    TRouteStop* request(const char* Firm, const char* Street)
    {
        TRouteStop* r = window->Distribution->CreateStop();
        r->firma = QString::fromUtf8(Firm);
        r->ulice = QString::fromUtf8(Street);
        r->name = QStringLiteral("Jihlava");
        r->psc = QStringLiteral("58601");
        r->idx = QStringLiteral("100");
        r->idy = QStringLiteral("-200");
        window->Distribution->Requests.Append(r, QString::number(r->id));
        return r;
    }
    // Stores the requests through the command, with their rows selected.
    void store(std::initializer_list<TRouteStop*> Requests)
    {
        // The rows are built from the requests, so the list is filled before selecting, and the
        // automatic selection of the first row is dropped so that it is not stored by accident.
        window->FillRequestList(0);
        QTreeWidget* list = window->ListView1;
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (TRouteStop* r : Requests)
                if (TMDIChild::RowId(list->topLevelItem(i)) == r->id)
                    list->topLevelItem(i)->setSelected(true);
        window->findChild<QAction*>(QStringLiteral("Penstdoadrese1"))->trigger();
    }

    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    std::unique_ptr<vx::test::PgTestDatabase> server;
    vx::test::PlanningFirm firm;
    QTemporaryDir dir;
    QString link;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<TMDIChild> window;
};

TEST_P(AddressStore, NewRowsTakeTheirOwnKeyAndLaterStoresEditThem)
{
    // A row of the same firm and street with a high key: a new row's key is not guessed from it.
    execute(
        QStringLiteral("INSERT INTO adf (klic, firma, ulice, obec) VALUES (900, 'Pila', 'Lesní 1', 'Brno')"));
    // exklic EXT-1 is the way back to this row: known carries the same text in exadf, though its
    // firm and street differ.
    execute(QStringLiteral("INSERT INTO adf (klic, firma, exklic) VALUES (901, 'Stará', 'EXT-1')"));
    const int before = rows();
    TRouteStop* fresh = request("Pila", "Lesní 1");
    TRouteStop* known = request("Nová", "Polní 2");
    known->exadf = QStringLiteral("EXT-1");

    store({fresh, known});
    EXPECT_EQ(rows(), before + 1);
    ASSERT_NE(fresh->idadf, 0);
    EXPECT_NE(fresh->idadf, 900);
    EXPECT_EQ(stored(fresh->idadf), QStringLiteral("|Pila|Lesní 1|58601|Jihlava|100|-200"));
    EXPECT_EQ(stored(900), QStringLiteral("|Pila|Lesní 1||Brno||"));
    EXPECT_EQ(known->idadf, 901);
    EXPECT_EQ(stored(901), QStringLiteral("EXT-1|Nová|Polní 2|58601|Jihlava|100|-200"));

    // The second store edits the row of the request's key.
    const int key = fresh->idadf;
    fresh->name = QStringLiteral("Třebíč");
    store({fresh});
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(fresh->idadf, key);
    EXPECT_EQ(stored(key), QStringLiteral("|Pila|Lesní 1|58601|Třebíč|100|-200"));

    // A key whose row is gone: a new row, and the request takes its key.
    execute(QStringLiteral("DELETE FROM adf WHERE klic=%1").arg(key));
    store({fresh});
    EXPECT_EQ(rows(), before + 1);
    EXPECT_NE(fresh->idadf, key);
    EXPECT_EQ(stored(fresh->idadf), QStringLiteral("|Pila|Lesní 1|58601|Třebíč|100|-200"));
    EXPECT_TRUE(answers.calls().empty());

    // A row the server refuses: reported by the data layer, 0, and the request keeps no key.
    if (GetParam()) {
        TRouteStop* refused = request("Dlouhá", "Polní 3");
        // 300 characters are more than the server's firma column accepts. This part runs for
        // PostgreSQL alone, because SQLite does not enforce declared text lengths.
        refused->firma = QString(300, QLatin1Char('x'));
        EXPECT_EQ(window->StoreRequestAddress(QString(), refused), 0);
        EXPECT_EQ(refused->idadf, 0);
        EXPECT_EQ(rows(), before + 1);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("firma")));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AddressStore, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PostgreSQL" : "SQLite");
                         });

TEST(PostWeight, HouseholdsRoundedPastTheNextStep)
{
    struct Case {
        int population;
        double ratio;
        int weight;
    };
    // Households are population / ratio, moved up to the next multiple of 50 and counted at 1000
    // each. A value already on a step moves on too: 1500 / 3 = 500 becomes 550, and 0 becomes 50,
    // which gives the 50000 of an empty town. 1000000 / 3 = 333333.3 gives 333350, hence
    // 333350000, which still fits an int.
    for (const Case& c : {Case{0, 3, 50000}, Case{1234, 3, 450000}, Case{1500, 3, 550000},
                          Case{1500, 2.5, 650000}, Case{1000000, 3, 333350000}})
        EXPECT_EQ(vx::planning::PostWeight(c.population, c.ratio), c.weight)
            << c.population << " " << c.ratio;
}

TEST(PostWeight, HouseholdRatioFromTheCurrentUsersSetting)
{
    vx::test::ScopedSettingsFolder folder;
    const QString name = QStringLiteral("DeliciPomer");
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    EXPECT_EQ(TMDIChild::HouseholdRatio(), 3.0);
    // Comma and point both work as the decimal sign. Text that is no number, an empty value, zero
    // and a negative number fall back to 3, so the ratio can be used as a divisor.
    for (const auto& [text, ratio] : std::initializer_list<std::pair<const char*, double>>{
             {"2,5", 2.5}, {"2.5", 2.5}, {"4", 4.0}, {"x", 3.0}, {"", 3.0}, {"0", 3.0}, {"-2", 3.0}}) {
        settings.WriteString(name, QString::fromLatin1(text));
        EXPECT_EQ(TMDIChild::HouseholdRatio(), ratio) << text;
    }
}

} // namespace

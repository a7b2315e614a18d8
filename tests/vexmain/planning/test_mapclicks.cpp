// The distribution window's map interaction on the test map control: left clicks in the entry
// modes with the left-hand Ctrl and Shift keys, the restriction point, the redraw timer, marker
// clicks with the overload question, the post-mode double click and bubble help, and stops
// dropped on the map.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/ui/TOmezeni.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/TLeftKeys.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/ado/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vx::win;
using vx::planning::TMarkerObject;

namespace {

// A map click that sets a place writes this text into the request's name and namemap, or into the
// route's mistood or mistodo, so the tests tell a clicked place from the typed "Brno".
const QString FromMap = QStringLiteral("Zadáno z mapy");
// Qt reports the same Qt::Key_Control or Qt::Key_Shift for both sides of the keyboard. Only the
// native scan code separates right from left, which is why these tests pass it explicitly.
constexpr quint32 RightControlCode = 105;
constexpr quint32 RightShiftCode = 62;

// Fixture with one open distribution window joined to a fake map control. The tests fire map
// events on the fake and then check three places: the data in d, the list views in w, and what the
// fake recorded in Calls and Markers. w and d are borrowed pointers, valid only between SetUp and
// TearDown.
class MapClicks : public ::testing::Test {
protected:
    // The order matters: the window exists before the map is placed in it, and the key state is
    // cleared last, so each test starts with no key held.
    void SetUp() override
    {
        program = std::make_unique<vx::test::PlanningProgram>(QString(), true);
        w = program->OpenWindow();
        ASSERT_NE(w, nullptr);
        d = w->Distribution;
        ASSERT_NE(d, nullptr);
        w->PlaceMapControl(&map, nullptr);
        // TLeftKeys is one shared instance that outlives a test. A left Ctrl still marked as held
        // from an earlier test would turn plain clicks into new requests.
        keys()->Reset();
    }
    void TearDown() override
    {
        // The map is taken out through w, so this must come before the program is reset. Tests may
        // end with a key still pressed, hence the second Reset.
        keys()->Reset();
        w->PlaceMapControl(nullptr, nullptr);
        program.reset();
    }
    static TLeftKeys* keys() { return TLeftKeys::Instance(); }

    // A key event with its native code, as the window system gives it.
    void key(QEvent::Type type, Qt::Key qtKey, quint32 code)
    {
        // The modifiers stay Qt::NoModifier even while Ctrl or Shift is meant to be held. The
        // window can therefore learn of the key only from the press and release events and their
        // scan code. sendEvent delivers synchronously, so the event may live on the stack.
        QKeyEvent event(type, qtKey, Qt::NoModifier, code, 0, 0);
        QApplication::sendEvent(w->ListView1, &event);
    }
    void press(Qt::Key qtKey, quint32 code) { key(QEvent::KeyPress, qtKey, code); }
    void release(Qt::Key qtKey, quint32 code) { key(QEvent::KeyRelease, qtKey, code); }
    // A click after the redraw of the previous one.
    void click(const char* x, const char* y)
    {
        // A click that arrives while Timer1 runs is ignored, so without this wait the second of
        // two clicks in a row would be lost. Tests that want exactly that call FireMapLButtonDown
        // directly.
        waitForRedraw();
        map.FireMapLButtonDown(QString::fromLatin1(x), QString::fromLatin1(y));
    }
    void waitForRedraw()
    {
        // qWaitFor keeps processing events, which lets Timer1 fire, and it returns at once if the
        // timer is not running. The 30 s are only an upper limit; reaching it fails the test but
        // does not stop it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !w->Timer1->isActive(); }, 30000));
    }
    // Every full redraw starts by clearing the map, so the recorded clearings count the redraws.
    // The number grows over the whole test; compare it with a value taken before the step.
    int redraws() const { return int(map.Calls.count(QStringLiteral("ObjectDeleteAll"))); }

    // Adds the request to the data only. The list view does not show it until FillRequestList
    // runs, as it does in showRoute.
    TRouteStop* request(const QString& firm, int grams, const char* x = "100", const char* y = "200")
    {
        TRouteStop* r = d->CreateStop();
        r->firma = firm;
        r->g = grams;
        r->idx = QString::fromLatin1(x);
        r->idy = QString::fromLatin1(y);
        d->Requests.Append(r, QString::number(r->id));
        return r;
    }
    // A route with stops of the given firms (1 000 g, 2 cm3 and 0:10:00 each).
    TRoute* route(const QString& name, int capacity, const QStringList& stops = {})
    {
        TRoute* r = d->CreateRoute();
        r->name = name;
        r->carg = capacity;
        r->mistood = r->mistodo = QStringLiteral("Brno");
        // Both ends start at the same place and coordinates, so a test can see which end a click
        // changed and that the other one stayed.
        r->idxod = r->idxdo = QStringLiteral("10");
        r->idyod = r->idydo = QStringLiteral("20");
        d->Routes.Append(r, QString::number(r->id));
        for (const QString& firm : stops) {
            TRouteStop* s = d->CreateStop();
            s->firma = firm;
            s->g = 1000;
            s->objem = 2;
            s->idx = QStringLiteral("5");
            s->idy = QStringLiteral("6");
            // Durations are fractions of a day: 10 minutes of 1440 is about 0.00694.
            s->zdrzeni = 10.0 / (24 * 60);
            r->stops->Append(s, QString::number(s->id));
            // Appending to stops does not change the route's totals, so they are added here. Two
            // stops give r->g = 2000, which the overload tests rely on.
            TDistribution::AddSums(r, s);
        }
        return r;
    }
    static QTreeWidgetItem* row(QTreeWidget* list, int id) { return vx::test::RowOf(list, id); }
    static void select(QTreeWidget* list, QList<int> ids) { vx::test::SelectRows(list, ids); }
    // Lists filled and the route shown with its stops.
    void showRoute(const TRoute* r)
    {
        // The rows must exist before one can be selected or looked up by id, so both lists are
        // filled first.
        w->FillRequestList(0);
        w->FillRouteList(0, 0, 0);
        select(w->ListView2, {r->id});
        w->ShowRoute(row(w->ListView2, r->id), 0);
    }
    static QStringList firms(const std::vector<TRouteStop*>& stops)
    {
        QStringList out;
        for (const TRouteStop* s : stops)
            out << s->firma;
        return out;
    }
    QStringList requestFirms() const { return firms(d->Requests.Items()); }
    // Relies on new requests being appended at the end. Stops that come back from a route go to
    // the front, so this does not find them.
    TRouteStop* lastRequest() const
    {
        const std::vector<TRouteStop*> all = d->Requests.Items();
        return all.empty() ? nullptr : all.back();
    }
    // Looks the item up by its object name, which must match exactly; the result is null if there
    // is no such item, and most callers trigger it without a check.
    QAction* mapItem(const char* name) const
    {
        return w->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Gives the code under which the stop's marker is known to the map. It is looked up on each
    // call, since a code noted earlier may no longer fit after the stop has moved between list and
    // route.
    short markerOf(const TRouteStop* s) const { return w->MarkerCodes.Existing(TMarkerObject::Stop, s->id); }

    // Members are built in this order and destroyed in reverse. The settings and program folders
    // and the scripted answers thus exist before the program starts and remain until it is gone.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    ScriptedAnswerer answers;
    FakeKartovi map;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* w = nullptr;
    TDistribution* d = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Left clicks

TEST_F(MapClicks, RequestEntryModeAddsOneRequestPerRedraw)
{
    // A fixed date makes the expected datrozvozu independent of the day the test runs.
    program->Form->DateTimePicker1->setDate(QDate(2026, 4, 7));
    mapItem("Zadvatpoadavky1")->trigger();
    EXPECT_TRUE(w->CheckBox4->isChecked());
    EXPECT_EQ(w->Label46->text(), QStringLiteral("Zadávání požadavků..."));
    EXPECT_TRUE(w->Label46->font().bold());

    const int before = redraws();
    // Fired directly and not through click(), because the second event has to arrive while Timer1
    // is still running.
    map.FireMapLButtonDown("1234", "-5678");
    map.FireMapLButtonDown("99", "99"); // within the 100 ms: nothing
    ASSERT_EQ(d->Requests.Count(), 1);
    TRouteStop* r = lastRequest();
    EXPECT_EQ(r->firma, QStringLiteral("nová firma"));
    EXPECT_EQ(r->name, FromMap);
    EXPECT_EQ(r->namemap, FromMap);
    EXPECT_EQ(r->ulice, QString());
    EXPECT_EQ(r->psc, QStringLiteral(" "));
    EXPECT_EQ(r->idx, QStringLiteral("1234"));
    EXPECT_EQ(r->idy, QStringLiteral("-5678"));
    // The weight is compared with the setting itself, so a changed default does not break the
    // test.
    EXPECT_EQ(r->g, program->InOut->GetCalcSetting(QStringLiteral("VychoziGPozadavku")).toInt());
    // Dates are stored as days since 30 December 1899; 7 April 2026 gives 46119.
    EXPECT_EQ(r->datrozvozu, double(QDate(1899, 12, 30).daysTo(QDate(2026, 4, 7))));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    // The press updates the data and the list at once but leaves the markers to the timer, so the
    // redraw count must not have moved yet.
    EXPECT_TRUE(w->RedrawPending);
    EXPECT_EQ(redraws(), before); // the markers wait for the timer
    waitForRedraw();
    EXPECT_EQ(redraws(), before + 1);
    EXPECT_GE(markerOf(r), 0);
    EXPECT_TRUE(map.Markers.contains(markerOf(r)));
    EXPECT_TRUE(w->RedrawPending); // the flag stays

    click("5", "6");
    EXPECT_EQ(d->Requests.Count(), 2);
    // Off again: no mode, no label, clicks do nothing.
    mapItem("Zadvatpoadavky1")->trigger();
    EXPECT_FALSE(w->CheckBox4->isChecked());
    EXPECT_EQ(w->Label46->text(), QString());
    click("7", "8");
    EXPECT_EQ(d->Requests.Count(), 2);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(MapClicks, OnlyTheLeftCtrlKeyEntersRequestsWithoutAMode)
{
    press(Qt::Key_Control, RightControlCode);
    click("1", "1");
    EXPECT_EQ(d->Requests.Count(), 0);
    // A click that does nothing must not arm the timer either, or it would block the next click.
    EXPECT_FALSE(w->Timer1->isActive());
    release(Qt::Key_Control, RightControlCode);

    press(Qt::Key_Control, TLeftKeys::LeftControlCode);
    click("2", "2");
    EXPECT_EQ(d->Requests.Count(), 1);
    release(Qt::Key_Control, TLeftKeys::LeftControlCode);
    click("3", "3");
    EXPECT_EQ(d->Requests.Count(), 1);

    // A key held while the program loses the focus no longer counts.
    press(Qt::Key_Control, TLeftKeys::LeftControlCode);
    // No release event arrives when the focus is lost, so the held state has to be dropped on this
    // event. Otherwise the next plain click would enter a request.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    click("4", "4");
    EXPECT_EQ(d->Requests.Count(), 1);
}

TEST_F(MapClicks, LeftCtrlInAPlaceModeEntersARequestAndTheModeWaits)
{
    TRoute* r = route("Trasa 1", 0);
    showRoute(r);
    mapItem("Zadnmstaodjezdu1")->trigger();
    EXPECT_TRUE(w->CheckBox5->isChecked());
    EXPECT_EQ(w->Label46->text(), QStringLiteral("Zadávání odjezdu trasy..."));
    // The position mode is switched on together with the departure mode to show the order of the
    // checks: left Ctrl first, then the place mode, then the position mode. CheckBox8 clears
    // itself when used, so its staying checked proves that neither click reached it.
    w->CheckBox8->setChecked(true);

    press(Qt::Key_Control, TLeftKeys::LeftControlCode);
    click("70", "80");
    release(Qt::Key_Control, TLeftKeys::LeftControlCode);
    EXPECT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(r->mistood, QStringLiteral("Brno"));
    EXPECT_TRUE(w->CheckBox8->isChecked());

    click("71", "81");
    EXPECT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(r->mistood, FromMap);
    EXPECT_EQ(r->idxod, QStringLiteral("71"));
    EXPECT_EQ(r->idyod, QStringLiteral("81"));
    EXPECT_EQ(r->mistodo, QStringLiteral("Brno"));
    EXPECT_TRUE(w->CheckBox8->isChecked());
    EXPECT_EQ(lastRequest()->idx, QStringLiteral("70"));
}

TEST_F(MapClicks, CtrlAndShiftAssignTheNewRequestWithoutAQuestion)
{
    TRoute* r = route("Trasa 1", 500, {"a"});
    // A made-up number for an existing road route, so its deletion and replacement can be seen
    // below.
    r->maproute = 7;
    showRoute(r);
    press(Qt::Key_Control, TLeftKeys::LeftControlCode);
    press(Qt::Key_Shift, RightShiftCode);
    click("10", "11");
    EXPECT_EQ(r->StopCount(), 1); // the right Shift key does not count
    EXPECT_EQ(d->Requests.Count(), 1);
    release(Qt::Key_Shift, RightShiftCode);

    press(Qt::Key_Shift, TLeftKeys::LeftShiftCode);
    click("12", "13");
    release(Qt::Key_Shift, TLeftKeys::LeftShiftCode);
    release(Qt::Key_Control, TLeftKeys::LeftControlCode);
    // The first click, with the right Shift key, left its request in the list. The second went
    // straight to the route, so the route grows to 2 stops while the request count stays at 1.
    ASSERT_EQ(r->StopCount(), 2);
    EXPECT_EQ(r->stops->Items().back()->idx, QStringLiteral("12"));
    EXPECT_GT(r->g, r->carg); // overloaded, and not asked
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 2);
    // The old road route deleted, the route measured anew for its stops.
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingDeleteRoute(7)")));
    ASSERT_GT(r->maproute, 0);
    EXPECT_NE(r->maproute, 7);
    EXPECT_EQ(r->m, map.RoutingGetLength(r->maproute));
    EXPECT_TRUE(w->Timer1->isActive());
}

TEST_F(MapClicks, PlaceAndPositionModes)
{
    TRoute* r = route("Trasa 1", 0, {"s1", "s2"});
    TRouteStop* q = request("q", 1000);
    showRoute(r);
    select(w->ListView1, {q->id});
    const std::vector<TRouteStop*> stops = r->stops->Items();
    select(w->ListView3, {stops[1]->id});

    mapItem("Zadnmstadojezdu1")->trigger();
    EXPECT_TRUE(w->CheckBox6->isChecked());
    EXPECT_EQ(w->Label46->text(), QStringLiteral("Zadávání dojezdu trasy..."));
    click("30", "31");
    EXPECT_EQ(r->mistodo, FromMap);
    EXPECT_EQ(r->idxdo, QStringLiteral("30"));
    EXPECT_EQ(r->idydo, QStringLiteral("31"));
    EXPECT_EQ(r->mistood, QStringLiteral("Brno"));
    // The one request is q from the setup; a click in a place mode adds none.
    EXPECT_EQ(d->Requests.Count(), 1);
    // Choosing the departure item unchecks the arrival item.
    mapItem("Zadnmstaodjezdu1")->trigger();
    EXPECT_FALSE(mapItem("Zadnmstadojezdu1")->isChecked());
    EXPECT_FALSE(w->CheckBox6->isChecked());
    // Triggering the item of the active mode again switches the mode off and clears the label.
    mapItem("Zadnmstaodjezdu1")->trigger();
    EXPECT_EQ(w->Label46->text(), QString());

    // The request's position, for one click; the tab turns to the map.
    w->PageControl2->setCurrentIndex(0);
    w->Zmnapolohynamap1Click(nullptr);
    EXPECT_TRUE(w->CheckBox8->isChecked());
    EXPECT_EQ(w->PageControl2->currentWidget(), w->TabSheet5);
    // Waiting before the selection means that no redraw can fall between selecting the row and the
    // click.
    waitForRedraw();
    select(w->ListView1, {q->id});
    click("40", "41");
    EXPECT_EQ(q->name, FromMap);
    EXPECT_EQ(q->idx, QStringLiteral("40"));
    EXPECT_EQ(q->idy, QStringLiteral("41"));
    EXPECT_FALSE(w->CheckBox8->isChecked());
    // The command again before a click takes the mode back.
    w->Zmnapolohynamap1Click(nullptr);
    w->Zmnapolohynamap1Click(nullptr);
    EXPECT_FALSE(w->CheckBox8->isChecked());

    // The selected stop's position; its marker moves at once.
    w->Zmnapolohynamap2Click(nullptr);
    EXPECT_TRUE(w->CheckBox9->isChecked());
    waitForRedraw();
    select(w->ListView3, {stops[1]->id});
    click("50", "51");
    EXPECT_EQ(stops[1]->name, FromMap);
    EXPECT_EQ(stops[1]->idx, QStringLiteral("50"));
    EXPECT_EQ(stops[0]->idx, QStringLiteral("5"));
    EXPECT_FALSE(w->CheckBox9->isChecked());
    EXPECT_TRUE(w->Timer1->isActive());
    // Checked while Timer1 is still running, so the new position cannot come from the timed
    // redraw, which follows as one more.
    EXPECT_EQ(map.Markers.value(markerOf(stops[1])).x, QStringLiteral("50"));
    const int before = redraws();
    waitForRedraw();
    EXPECT_EQ(redraws(), before + 1);
    select(w->ListView3, {stops[1]->id});
    // The stop is selected again but the mode was used up by the previous click, so its position
    // stays at 50.
    click("52", "53");
    EXPECT_EQ(stops[1]->idx, QStringLiteral("50"));
}

TEST_F(MapClicks, NothingSelectedChangesNothingButArmsTheRedraw)
{
    TRoute* r = route("Trasa 1", 0);
    w->FillRouteList(0, 0, 0);
    w->ListView2->clearSelection();
    w->SetEntryMode(2);
    // The flag is not cleared by a redraw. It is reset by hand so that the check below shows this
    // click set it.
    w->RedrawPending = false;
    click("1", "2");
    EXPECT_EQ(r->mistood, QStringLiteral("Brno"));
    EXPECT_TRUE(w->RedrawPending);
    EXPECT_TRUE(w->Timer1->isActive());
    // The place mode has to be off, because it is handled before the position mode and would take
    // the click.
    w->SetEntryMode(0);
    w->CheckBox9->setChecked(true);
    click("3", "4");
    EXPECT_FALSE(w->CheckBox9->isChecked());
    EXPECT_TRUE(w->Timer1->isActive());
}

TEST_F(MapClicks, TheRestrictionPointGoesFirstAndOnlyOnce)
{
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("VEXLOR_SOURCE_DIR")) + "/vexmain/app/omezeni.xml",
                            folder.filePath("omezeni.xml")));
    // QFile::copy also copies the permissions. From a read-only source tree the copy could not be
    // written, and the program has to store the new restriction in it.
    QFile::setPermissions(folder.filePath("omezeni.xml"), QFile::ReadOwner | QFile::WriteOwner);
    TProgramDialogFactory factory;
    program->InOut->Dialogs = &factory;
    // A guard, not an owner: its deleter only clears Dialogs. The factory is local while the
    // manager lives on, so the pointer must be cleared even if an ASSERT leaves the test early.
    // Declared after the factory, the guard runs before the factory is destroyed.
    const std::unique_ptr<TInOutManager, void (*)(TInOutManager*)> unset(
        program->InOut, [](TInOutManager* io) { io->Dialogs = nullptr; });
    w->Objky1Click(nullptr);
    auto* restrictions = qobject_cast<TOmezeni*>(program->InOut->RestrictionsWindow);
    ASSERT_NE(restrictions, nullptr);
    // Request entry is on as well, so the click has two possible uses and the restriction point
    // must win.
    w->SetEntryMode(1);
    restrictions->SpeedButton2->click();
    EXPECT_TRUE(w->RestrictionPoint);

    // The click opens a modal dialog and does not return until that closes. This timer fires
    // inside the dialog's own event loop, finds the dialog, fills it in and confirms it, so it
    // must be started before the click.
    auto* answer = new QTimer;
    answer->setInterval(5);
    QObject::connect(answer, &QTimer::timeout, [answer] {
        if (auto* dialog = dynamic_cast<TOmezeniEditDlg*>(QApplication::activeModalWidget())) {
            // Stopped before the button is pressed, so that it cannot answer twice; deleteLater
            // because the timer is still inside its own signal.
            answer->stop();
            answer->deleteLater();
            dialog->Edit1->setText(QStringLiteral("most"));
            dialog->Button1->click();
        }
    });
    answer->start();
    click("321", "-654");
    EXPECT_FALSE(w->RestrictionPoint);
    EXPECT_EQ(d->Requests.Count(), 0);
    ASSERT_EQ(restrictions->ListView1->topLevelItemCount(), 1);
    // Read back from the file, to prove that the point was stored and not only shown in the list.
    vx::ado::Recordset stored;
    stored.loadFromFile(folder.filePath("omezeni.xml"));
    ASSERT_EQ(stored.recordCount(), 1);
    stored.first();
    EXPECT_EQ(stored.asString("nazev"), QStringLiteral("most"));
    EXPECT_EQ(stored.asString("x"), QStringLiteral("321"));
    EXPECT_EQ(stored.asString("y"), QStringLiteral("-654"));

    // The next click is a request again; a point armed for a window closed meanwhile is lost.
    click("1", "1");
    EXPECT_EQ(d->Requests.Count(), 1);
    restrictions->SpeedButton2->click();
    program->InOut->CloseRestrictionsWindow();
    // Request entry is still on, yet this click adds nothing: it is used up by the lost point.
    click("2", "2");
    EXPECT_FALSE(w->RestrictionPoint);
    EXPECT_EQ(d->Requests.Count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Marker clicks

TEST_F(MapClicks, MarkerClickAssignsAfterTheOverloadQuestion)
{
    TRoute* r = route("Trasa 1", 10000, {"a", "b"}); // 2 000 g of 10 000 g
    // 2 000 + 8 999 = 10 999 g, which is over the capacity by less than a whole kilogram and so is
    // accepted without a question. One more gram makes 11 000 g, a full 1 kg over, and the
    // question appears.
    TRouteStop* fits = request("fits", 8999);        // 999 g over
    TRouteStop* heavy = request("heavy", 1);         // then 1 000 g over
    showRoute(r);
    w->ShowRequestsOnMap();
    // Also gives codes to the route's stops and ends, which the clicks further down need.
    w->ShowRoutesOnMap(false, true);
    const short fitsCode = markerOf(fits);
    ASSERT_GE(fitsCode, 0);
    map.FireUserObjectClick(fitsCode, 0);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"a", "b", "fits"}));
    EXPECT_EQ(requestFirms(), QStringList({"heavy"}));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 3);
    EXPECT_FALSE(map.Markers.contains(fitsCode));

    // The question is asked while the event is being handled, so the answer has to be queued
    // before it. The same holds for every scripted answer here.
    answers.push(IDNO);
    map.FireUserObjectClick(markerOf(heavy), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete přetížit vozidlo o 1 kg?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Přetížení"));
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_EQ(r->StopCount(), 3);
    EXPECT_EQ(requestFirms(), QStringList({"heavy"}));

    // Markers of stops and route ends, and clicks without a selected route, do nothing.
    const int stopCount = r->StopCount();
    for (short code :
         {markerOf(r->stops->Items()[1]), w->MarkerCodes.Existing(TMarkerObject::RouteStart, r->id),
          w->MarkerCodes.Existing(TMarkerObject::RouteEnd, r->id), short(29999)})
        map.FireUserObjectClick(code, 0);
    w->ListView2->clearSelection();
    map.FireUserObjectClick(markerOf(heavy), 0);
    EXPECT_EQ(r->StopCount(), stopCount);
    // Still one call: the clicks above were turned away before the overload was even considered.
    EXPECT_EQ(answers.calls().size(), 1u);

    select(w->ListView2, {r->id});
    answers.push(IDYES);
    map.FireUserObjectClick(markerOf(heavy), 0);
    EXPECT_EQ(r->StopCount(), 4);
    EXPECT_EQ(r->g, 11000);
    EXPECT_EQ(d->Requests.Count(), 0);
}

TEST_F(MapClicks, TheReleaseOfAPressThatActedIsNoMarkerClick)
{
    TRoute* r = route("Trasa 1", 0);
    // A weight of 0 on a route with capacity 0 is no overload, so no question can interfere.
    TRouteStop* moved = request("moved", 0);
    showRoute(r);
    // A new position puts the request's marker under the pointer at once; a new request gets
    // its marker with the redraw, which may come before a slow release.
    select(w->ListView1, {moved->id});
    w->CheckBox8->setChecked(true);
    click("700", "800");
    // Stands for the release of the press just above. That press already moved the request, so the
    // click on its marker must not assign it too.
    map.FireUserObjectClick(markerOf(moved), 0);
    mapItem("Zadvatpoadavky1")->trigger();
    click("900", "950");
    waitForRedraw();
    map.FireUserObjectClick(markerOf(lastRequest()), 0);
    EXPECT_EQ(r->StopCount(), 0);
    EXPECT_EQ(d->Requests.Count(), 2);
    EXPECT_EQ(moved->idx, QStringLiteral("700"));

    // A press that did nothing, then the release on the marker: assigned.
    mapItem("Zadvatpoadavky1")->trigger();
    ASSERT_FALSE(w->CheckBox4->isChecked());
    // Both modes are off now, so this press has no effect and the marker click that follows
    // counts.
    click("700", "800");
    map.FireUserObjectClick(markerOf(moved), 0);
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"moved"}));
    EXPECT_TRUE(answers.calls().empty());
}

// ---------------------------------------------------------------------------------------------
// Post mode

class PostMode : public MapClicks {
protected:
    // Creates the side database with a Python script before the base SetUp starts the program, so
    // that it is already in the program folder at start. Needs python3 and VEXLOR_SOURCE_DIR.
    void SetUp() override
    {
        QProcess python;
        python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/mksidedb.py",
                                 folder.filePath("db")});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        MapClicks::SetUp();
        auto lists = std::make_unique<TTownLists>();
        // Lhota and Bor lie 100 units apart, so choosing the nearest one matters. Zádub is far
        // from both and has no inhabitants, for the zero case.
        const struct {
            const char *name, *code, *x, *y;
            int people;
        } towns[] = {
            {"Lhota", "530 02", "1000", "2000", 1000},
            {"Bor", "110 00", "1100", "2000", 1500},
            {"Zádub", "12345", "-5000", "-5000", 0},
        };
        int id = 0;
        for (const auto& t : towns) {
            auto town = std::make_unique<TObec>();
            town->id = ++id;
            town->Nazev = QString::fromUtf8(t.name);
            town->PSC = QString::fromLatin1(t.code);
            town->X = QString::fromLatin1(t.x);
            town->Y = QString::fromLatin1(t.y);
            town->Obyvatele = t.people;
            lists->Add(std::move(town));
        }
        // Ownership of the lists passes to the manager; lists is empty afterwards.
        TBussinessManager::Of(program->Manager->GetBussinessManager())->Publish(std::move(lists));
        setPostMode(true);
    }
    static void setPostMode(bool on)
    {
        TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
            .WriteInteger(QStringLiteral("Posta"), on ? 1 : 0);
    }
    // The event carries only an object number and a layer, so the window takes the position from
    // the map's cursor, which must be set first. Returns null when no request was added.
    TRouteStop* doubleClick(const char* x, const char* y, const char* layer = "autobusy")
    {
        map.CursorX = QString::fromLatin1(x);
        map.CursorY = QString::fromLatin1(y);
        const int before = d->Requests.Count();
        map.FireObjectDoubleClick(1, QString::fromLatin1(layer));
        return d->Requests.Count() > before ? lastRequest() : nullptr;
    }
};

TEST_F(PostMode, DoubleClickEntersARequestForTheNearestTown)
{
    const int before = redraws();
    TRouteStop* lhota = doubleClick("1000", "2000");
    ASSERT_NE(lhota, nullptr);
    EXPECT_EQ(lhota->name, QStringLiteral("Lhota"));
    EXPECT_EQ(lhota->namemap, QStringLiteral("Lhota"));
    EXPECT_EQ(lhota->ulice, QStringLiteral("aut. st. Náves"));
    EXPECT_EQ(lhota->psc, QStringLiteral("530 02"));
    EXPECT_EQ(lhota->firma, QStringLiteral("Pardubice 2"));
    EXPECT_EQ(lhota->pasmo, QStringLiteral("II"));
    EXPECT_EQ(lhota->idx, QStringLiteral("1000"));
    // Households are persons divided by 3, and the pieces go up to the next multiple of 50 at 1
    // 000 g each: 1000 / 3 = 333 gives 350 pieces.
    EXPECT_EQ(lhota->g, 350000); // 333 households: 350 pieces
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(redraws(), before);
    EXPECT_FALSE(w->Timer1->isActive());

    TRouteStop* bor = doubleClick("1100", "2000", "sidla");
    ASSERT_NE(bor, nullptr);
    // An exact multiple also moves up: 1500 / 3 = 500 gives 550 pieces, not 500.
    EXPECT_EQ(bor->g, 550000); // 500 households: the next step up
    EXPECT_EQ(bor->firma, QStringLiteral("Praha 1"));
    EXPECT_EQ(bor->pasmo, QString());

    TRouteStop* nobody = doubleClick("-5000", "-4800");
    ASSERT_NE(nobody, nullptr);
    // No inhabitants means no pieces at all, not the first step of 50.
    EXPECT_EQ(nobody->g, 0);
    EXPECT_EQ(nobody->ulice, QString()); // no bus stop near

    // A ratio of 0 cannot be read: 3 persons per household.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteString(QStringLiteral("DeliciPomer"), "0");
    EXPECT_EQ(doubleClick("1000", "2000")->g, 350000);
    // Written with a decimal comma: 1000 / 2.5 = 400 households, and so 450 pieces.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteString(QStringLiteral("DeliciPomer"), "2,5");
    EXPECT_EQ(doubleClick("1000", "2000")->g, 450000);

    // Other layers, and post mode off (read at each event), enter nothing.
    EXPECT_EQ(doubleClick("1000", "2000", "silnice"), nullptr);
    setPostMode(false);
    EXPECT_EQ(doubleClick("1000", "2000"), nullptr);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(PostMode, BubbleHelpOnlyOverBusStops)
{
    EXPECT_EQ(map.FireGetBubbleHelpText("1000", "2000", "autobusy", 3),
              QStringLiteral("Obec: Lhota\nUlice: Náves (Lhota)\nPočet obyvatel: 1000"));
    // This layer accepts the double click but gives no help text.
    EXPECT_EQ(map.FireGetBubbleHelpText("1000", "2000", "sidla", 3), QString());
    // With no bus stop near, the street line is left out entirely.
    EXPECT_EQ(map.FireGetBubbleHelpText("-5000", "-4800", "autobusy", 3),
              QStringLiteral("Obec: Zádub\nPočet obyvatel: 0"));
    setPostMode(false);
    EXPECT_EQ(map.FireGetBubbleHelpText("1000", "2000", "autobusy", 3), QString());
}

// ---------------------------------------------------------------------------------------------
// Stops dropped on the map

TEST_F(MapClicks, StopsDroppedOnTheMapReturnToTheFrontOfTheRequests)
{
    TRoute* r = route("Trasa 1", 0, {"a1", "a2", "a3"});
    r->maproute = 9;
    request("q", 500);
    showRoute(r);
    const std::vector<TRouteStop*> s = r->stops->Items();
    select(w->ListView3, {s[0]->id, s[2]->id});

    // From the request list, or from something that is no list view: refused.
    w->ListView1MouseDown(w->ListView1);
    EXPECT_FALSE(map.FireDragOver(w->ListView1, 5, 5));
    map.FireDragDrop(w->ListView1, 5, 5);
    w->ListView3MouseDown(w->ListView3);
    EXPECT_FALSE(map.FireDragOver(w->Label46, 5, 5));
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_TRUE(map.FireDragOver(w->ListView3, 5, 5));

    int before = redraws();
    answers.push(IDNO);
    map.FireDragDrop(w->ListView3, 5, 5);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete smazat zastávku?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(r->StopCount(), 3);
    EXPECT_EQ(r->maproute, 9);
    // Answering No leaves the stops and the road route alone, but the map is still redrawn once.
    EXPECT_EQ(redraws(), before + 1);

    select(w->ListView3, {s[0]->id, s[2]->id});
    answers.push(IDYES);
    map.FireDragDrop(w->ListView3, 5, 5);
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"a2"}));
    // The stops are moved in list order and each goes to the very front: first a1, then a3 before
    // it, with q pushed to the end.
    EXPECT_EQ(requestFirms(), QStringList({"a3", "a1", "q"}));
    // The totals are reduced along with the stops: 3 000 g less two stops of 1 000 g. The duration
    // is compared with a tolerance, because it is a sum of fractions of a day.
    EXPECT_EQ(r->g, 1000);
    EXPECT_EQ(r->objem, 2.0f);
    EXPECT_NEAR(r->zdrzeni, 10.0 / (24 * 60), 1e-9);
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingDeleteRoute(9)")));
    ASSERT_GT(r->maproute, 0);
    EXPECT_NE(r->maproute, 9);
    EXPECT_EQ(r->m, map.RoutingGetLength(r->maproute));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 1);
    // The same stop object went from the route to the requests, so the pointer taken before the
    // drop is still usable.
    EXPECT_TRUE(map.Markers.contains(markerOf(s[0])));
}

TEST_F(MapClicks, TheMapViewRefusesADragThatNoListStarted)
{
    w->PlaceMapControl(&map, map.Widget());
    QWidget* view = map.Widget();
    ASSERT_TRUE(view->acceptDrops());
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // The mouse press alone must not be enough. The event sent below comes from no running drag,
    // so it has no source widget and has to be refused.
    w->ListView3MouseDown(w->ListView3);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(answers.calls().empty());
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(MapClicks, HiddenCreateRequestTakesTheCursorPosition)
{
    QAction* item = mapItem("Vytvoitpoadavek1");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    // Like the double click, the command reads the position from the map's cursor. It adds the
    // request and its row, but neither redraws nor arms the timer.
    map.CursorX = QStringLiteral("111");
    map.CursorY = QStringLiteral("222");
    const int before = redraws();
    item->trigger();
    ASSERT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(lastRequest()->idx, QStringLiteral("111"));
    EXPECT_EQ(lastRequest()->idy, QStringLiteral("222"));
    EXPECT_EQ(lastRequest()->name, FromMap);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(redraws(), before);
    EXPECT_FALSE(w->Timer1->isActive());
}

} // namespace

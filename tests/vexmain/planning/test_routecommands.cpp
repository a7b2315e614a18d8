// The distribution window's request and route commands and the drag and drop among its lists,
// inside the real main window on the fixture firm, with the test map control.

#include "planningsupport.h"

#include "common/FakeKartovi.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QTest>
#include <QMimeData>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vx::win;

namespace {

// Expected message box flags. The overload and access questions are checked against Warning and
// the deletion question against Question. Both offer Yes and No, so the tests script IDYES or
// IDNO.
constexpr unsigned Warning = MB_YESNO | MB_ICONEXCLAMATION;
constexpr unsigned Question = MB_YESNO | MB_ICONQUESTION;
// The follow-up to an overload or access question that was answered Yes. A Yes here carries the
// first answer over to the remaining requests of the same call; a No has the next request asked
// about again.
const QString AllQuestion = QStringLiteral("Platí pro všechny požadavky?");

// Gives each test a real planning window on its own firm, settings folder, scripted answers and
// fake map. A test puts stops and routes straight into the model, calls fill() so that the lists
// show them, selects rows by id and then runs a command or drop(). Results are read from the model
// and from the list rows, which have to agree. The program is declared after the objects it works
// with, and TearDown ends it while they still exist.
class Commands : public ::testing::Test {
protected:
    // The order matters: the program opens on the firm's path, the window comes from the program,
    // and the map is placed before a test can run a command that draws or measures. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        window->PlaceMapControl(&map, nullptr);
        // The drop points are taken from the laid-out lists, so the window gets its full size and
        // the pending events are run before a test asks for row rectangles.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The map belongs to the fixture and not to the window, so the window lets go of it while
        // both exist. After the reset below, window and d must not be used.
        window->PlaceMapControl(nullptr, nullptr);
        program.reset();
    }

    // Adds an unassigned stop straight to the model, past the window's commands, so the request
    // list shows it after the next fill(). The parameter firm hides the fixture member of the same
    // name.
    TRouteStop* request(const QString& firm, int grams, int volume = 0)
    {
        TRouteStop* r = d->CreateStop();
        r->firma = firm;
        r->g = grams;
        r->objem = volume;
        // A position other than "0", which is what the insert commands give a request without a
        // place.
        r->idx = QStringLiteral("100");
        r->idy = QStringLiteral("200");
        d->Requests.Append(r, QString::number(r->id));
        return r;
    }
    // A route with stops of the given firms (1 000 g each).
    TRoute* route(const QString& name, int capacity, int volumeCapacity = 0, QStringList stops = {})
    {
        TRoute* r = d->CreateRoute();
        r->name = name;
        r->carg = capacity;
        // With the default of 0 the route has no volume limit, and no volume question is asked for
        // it.
        r->caro = volumeCapacity;
        d->Routes.Append(r, QString::number(r->id));
        for (const QString& firm : stops) {
            TRouteStop* s = d->CreateStop();
            s->firma = firm;
            s->g = 1000;
            r->stops->Append(s, QString::number(s->id));
            // The stop went into the list directly, so the route's sums are brought up to date
            // here. Three stops give g = 3000, and the expected loads after a move or merge rest
            // on that.
            TDistribution::AddSums(r, s);
        }
        return r;
    }
    // The routes' stops in order at the x of the list on the line y 5000, the lists filled and
    // every route measured.
    void measuredOnALine(std::initializer_list<TRoute*> routes, std::vector<int> xs)
    {
        // One counter runs through the routes in turn, so the numbers go to the first route's
        // stops and then on to the next. For a with three stops and b with one, {10000, 60000,
        // 20000, 90000} puts b1 at 90000. Too few numbers make at() throw.
        size_t n = 0;
        for (TRoute* r : routes)
            for (TRouteStop* s : r->stops->Items()) {
                s->idx = QString::number(xs.at(n++));
                s->idy = QStringLiteral("5000");
            }
        fill();
        // Measuring comes last, because it needs the positions set above. It leaves each route
        // with its length, time, itinerary and map route.
        window->Vechnytrasy1Click(nullptr);
    }
    // Brings the lists in line with a model that was changed directly. The first route ends up
    // selected and its stops fill the stop list, which tests with several routes rely on. Running
    // the events lets the rows get their places before drop() asks for them.
    void fill()
    {
        window->FillRequestList(0);
        window->FillRouteList(0, 0, 0);
        QCoreApplication::processEvents();
    }
    static QTreeWidgetItem* row(QTreeWidget* list, int id) { return vx::test::RowOf(list, id); }
    static void select(QTreeWidget* list, QList<int> ids) { vx::test::SelectRows(list, ids); }
    // Keeps the order of the stops, so a comparison checks their sequence as well as which stops
    // are there.
    static QStringList firms(const std::vector<TRouteStop*>& stops)
    {
        QStringList out;
        for (const TRouteStop* s : stops)
            out << s->firma;
        return out;
    }
    // The first column from top to bottom. For requests and stops it holds the firm, so it can be
    // compared directly with firms() to show that the list follows the model.
    static QStringList rowTexts(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    QStringList requestFirms() const { return firms(d->Requests.Items()); }
    // The viewport point of a row, or of the empty part below the rows.
    static QPoint at(QTreeWidget* list, QTreeWidgetItem* target)
    {
        if (target)
            return list->visualItemRect(target).center();
        // Three pixels above the lower edge. This is empty space as long as the rows do not fill
        // the viewport, which holds for the few rows used here.
        return QPoint(5, list->viewport()->height() - 3);
    }
    // A drop of the source's selected rows on the target row (null: the empty part).
    void drop(QTreeWidget* source, QTreeWidget* target, QTreeWidgetItem* onto)
    {
        // A drop goes through the same three steps as a drag by hand: the press handler names the
        // source list, the drag-over handler has to accept the point, and then the drop handler
        // does the work. A source that is neither the request nor the route list is taken as the
        // stop list.
        if (source == window->ListView1)
            window->ListView1MouseDown(source);
        else if (source == window->ListView2)
            window->ListView2MouseDown(source);
        else
            window->ListView3MouseDown(source);
        const QPoint p = at(target, onto);
        // Starts as false, so the handler has to accept the drop itself. A failed ASSERT_TRUE
        // below leaves this helper but not the calling test, whose later expectations then fail
        // too.
        bool accept = false;
        if (target == window->ListView1) {
            window->ListView1DragOver(target, source, p.x(), p.y(), 0, accept);
            ASSERT_TRUE(accept);
            window->ListView1DragDrop(target, source, p.x(), p.y());
        } else if (target == window->ListView2) {
            window->ListView2DragOver(target, source, p.x(), p.y(), 0, accept);
            ASSERT_TRUE(accept);
            window->ListView2DragDrop(target, source, p.x(), p.y());
        } else {
            window->ListView3DragOver(target, source, p.x(), p.y(), 0, accept);
            ASSERT_TRUE(accept);
            window->ListView3DragDrop(target, source, p.x(), p.y());
        }
        // Lets updates that the drop left in the event queue finish before the rows are read.
        QCoreApplication::processEvents();
    }
    void setCalcSetting(const char* name, const QString& value)
    {
        // The value is written through a manager of its own. The commands read the settings when
        // they run, so a test can change one between two calls and see the effect at once.
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1).WriteString(QString::fromLatin1(name), value);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const MessageBoxCall& c : answers.calls())
            out << c.text;
        return out;
    }
    // Picks the delete calls out of the map's call log in the order they were made, with the
    // number of the map route in each, so tests can check which drawn routes went and in what
    // order.
    QStringList deletedRoutes() const { return map.Calls.filter(QStringLiteral("RoutingDeleteRoute")); }

    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    FakeKartovi map;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
};

// ---------------------------------------------------------------------------------------------
// New routes

TEST_F(Commands, NewRouteTakesTheFirstFreeNumberedNameAndTheDefaults)
{
    // The names 1 and 3 leave a gap at 2. A name made from the number of routes would be 3 and
    // clash, and one made from the highest number would be 4.
    route(QStringLiteral("Nová trasa 1"), 0);
    route(QStringLiteral("Nová trasa 3"), 0);
    fill();
    // Read after the two routes above were made, so it is the very id that the next created object
    // takes.
    const int counter = d->NumberCounter;
    window->NewRoute();
    std::vector<TRoute*> routes = d->Routes.Items();
    ASSERT_EQ(routes.size(), 3u);
    TRoute* added = routes.back();
    EXPECT_EQ(added->id, counter);
    EXPECT_EQ(d->NumberCounter, counter + 1);
    EXPECT_EQ(added->name, "Nová trasa 2");
    // Loads are kept in grams, so this is 3500 kg.
    EXPECT_EQ(added->carg, 3500000);
    EXPECT_EQ(added->caro, 8000000);
    EXPECT_EQ(added->car, "");
    EXPECT_EQ(added->idcar, 0);
    EXPECT_EQ(added->mistood, "");
    EXPECT_EQ(added->idxod, "");
    EXPECT_EQ(added->idyod, "");
    EXPECT_EQ(added->g, 0);
    EXPECT_EQ(added->maproute, 0);
    EXPECT_EQ(added->StopCount(), 0);
    ASSERT_EQ(window->ListView2->topLevelItemCount(), 3);
    // The new route goes to the end of the list and becomes the selected row, and the panel shows
    // its name ready for editing.
    QTreeWidgetItem* last = window->ListView2->topLevelItem(2);
    EXPECT_EQ(TMDIChild::RowId(last), added->id);
    EXPECT_EQ(TMDIChild::FirstSelectedRow(window->ListView2), last);
    EXPECT_EQ(window->Edit1->text(), "Nová trasa 2");
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Commands, NewRouteSettings)
{
    // The run of percent signs stands for the number and its width: three signs turn 1 into 001.
    // The command runs twice so that the second route has to step past the name of the first.
    setCalcSetting("VychoziNazev", QStringLiteral("T%%%"));
    setCalcSetting("VychoziVozidlo", QStringLiteral("1B2 3456 Avia"));
    setCalcSetting("MistoOdjezdu", QStringLiteral("Nikde"));
    // The setting is read with a decimal comma and cut to a whole number, so 1200,7 gives 1200 and
    // is not rounded up.
    setCalcSetting("VychoziNosnost", QStringLiteral("1200,7"));
    window->Vloit2Click(nullptr);
    window->Vloit2Click(nullptr);
    std::vector<TRoute*> routes = d->Routes.Items();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0]->name, "T001");
    EXPECT_EQ(routes[1]->name, "T002");
    EXPECT_EQ(routes[0]->car, "1B2 3456 Avia");
    EXPECT_EQ(routes[0]->idcar, 0);
    // A place naming no municipality: the label with empty X and Y.
    EXPECT_EQ(routes[0]->mistood, "Nikde");
    EXPECT_EQ(routes[0]->idxod, "");
    EXPECT_EQ(routes[0]->idyod, "");
    EXPECT_EQ(routes[0]->carg, 1200);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Commands, NewRouteWithACapacitySettingThatIsNoNumberAddsNothing)
{
    // The text cannot be read as a number. The command then has to leave the model and the list
    // empty and report once, naming both the setting and its value, so that the user can find the
    // wrong entry.
    setCalcSetting("VychoziObjem", QStringLiteral("hodně"));
    window->SpeedButton2->trigger();
    EXPECT_EQ(d->Routes.Count(), 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, "Chyba");
    EXPECT_TRUE(answers.calls()[0].text.contains("VychoziObjem"));
    EXPECT_TRUE(answers.calls()[0].text.contains("hodně"));
}

// ---------------------------------------------------------------------------------------------
// New, deleted and changed requests

TEST_F(Commands, NewRequestTakesTheMainWindowsDateAndTheDefaults)
{
    program->Form->DateTimePicker1->setDate(QDate(2026, 3, 2));
    setCalcSetting("VychoziGPozadavku", QStringLiteral("2500"));
    // Taken before the call, because a new request gets the current counter as its id and
    // AddRequest returns that id.
    const int counter = d->NumberCounter;
    // A weight of "-1" means that none was given, so the setting's 2500 is used. The volume "7,9"
    // is cut to 7.
    const int id = window->AddRequest("Brno", "Brno-město", "Hlavní 1", "Firma", "10", "20", "602 00", "-1",
                                      "7,9", nullptr);
    EXPECT_EQ(id, counter);
    TRouteStop* r = d->Requests.FindById(id);
    ASSERT_NE(r, nullptr);
    // The date is stored as a count of days from 30 December 1899, the zero day of the platform's
    // date numbers. 2 March 2026 is day 46083.
    EXPECT_EQ(r->datrozvozu, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 2))));
    EXPECT_EQ(vx::engine::formatDuration(r->zdrzeni), "0:15:00");
    EXPECT_EQ(r->g, 2500);
    EXPECT_EQ(r->objem, 7);
    EXPECT_EQ(r->name, "Brno");
    EXPECT_EQ(r->namemap, "Brno-město");
    EXPECT_EQ(r->psc, "602 00");

    // A service-time setting that is no time keeps the model's default.
    setCalcSetting("VychoziZdrzeni", QStringLiteral("dlouho"));
    TRouteStop* second =
        d->Requests.FindById(window->AddRequest("", "", "", "", "", "", "", "0", "0", nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(vx::engine::formatDuration(second->zdrzeni), "0:15:00");
    // The same setting, now with a valid time, is taken up by the next request, while the earlier
    // ones keep their 0:15:00.
    setCalcSetting("VychoziZdrzeni", QStringLiteral("0:30:00"));
    TRouteStop* third =
        d->Requests.FindById(window->AddRequest("", "", "", "", "", "", "", "0", "0", nullptr));
    EXPECT_EQ(vx::engine::formatDuration(third->zdrzeni), "0:30:00");

    // A weight that is no number: reported, nothing added, no id taken.
    const int before = d->NumberCounter;
    EXPECT_EQ(window->AddRequest("", "", "", "", "", "", "", "12 kg", "0", nullptr), -1);
    EXPECT_EQ(d->NumberCounter, before);
    EXPECT_EQ(d->Requests.Count(), 3);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, "Chyba");
}

TEST_F(Commands, InsertCommandsAddANewFirmWithoutPosition)
{
    request("Stará", 1000);
    fill();
    // The main window's "Požadavky" -> "Vložit" and the request pop-up.
    program->Form->Item(QStringLiteral("Vloit5"))->trigger();
    // The second way to the same command. Both have to add a request of the same kind, after the
    // one already there.
    window->Vloitpoadavek1->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(requestFirms(), QStringList({"Stará", "nová firma", "nová firma"}));
    EXPECT_EQ(rowTexts(window->ListView1), requestFirms());
    for (TRouteStop* r : d->Requests.Items()) {
        if (r->firma != "nová firma")
            continue;
        // "0" in both coordinates marks a request without a position, and the list shows it with
        // icon 8. The place name and postal code are a single space, not empty.
        EXPECT_EQ(r->idx, "0");
        EXPECT_EQ(r->idy, "0");
        EXPECT_EQ(r->name, " ");
        EXPECT_EQ(r->psc, " ");
        EXPECT_EQ(r->g, 0);
        // QIcon has no equality operator, so the cache keys are compared; equal keys mean the same
        // icon contents.
        const qint64 icon = row(window->ListView1, r->id)->icon(0).cacheKey();
        EXPECT_EQ(icon, window->ImageList1[8].cacheKey());
    }
}

TEST_F(Commands, DeletingRequestsAsksOnceForEverySelectedRow)
{
    for (const char* f : {"A", "B", "C", "D"})
        request(QString::fromLatin1(f), 1000);
    fill();
    std::vector<TRouteStop*> all = d->Requests.Items();
    // A, C and D are picked so that the selection has a gap, and B has to survive between the
    // deleted rows.
    select(window->ListView1, {all[0]->id, all[2]->id, all[3]->id});
    // A No leaves the four requests and the selection as they are, so the second command works on
    // the same three rows. Two commands with three rows each give two questions in all, one per
    // command.
    answers.push(IDNO);
    window->Smazat1Click(nullptr);
    EXPECT_EQ(d->Requests.Count(), 4);
    answers.push(IDYES);
    window->Smazatpoadavek1->trigger();
    EXPECT_EQ(requestFirms(), QStringList({"B"}));
    EXPECT_EQ(rowTexts(window->ListView1), QStringList({"B"}));
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[1].text, "Opravdu si přejete smazat aktuální požadavek?");
    EXPECT_EQ(answers.calls()[1].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[1].flags, Question);
}

TEST_F(Commands, ChangingTheWeightTakesWholeKilograms)
{
    TRouteStop* r = request("A", 3500);
    fill();
    select(window->ListView1, {r->id});
    QStringList offered;
    QString reply;
    // Stands in for the input dialog. It records the caption, prompt and offered value, and
    // returns whatever reply holds at that moment, which the loop below changes before each
    // command.
    program->Form->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        offered << caption + "|" + prompt + "|" + value;
        return reply;
    };
    // The cases run on the same request, each starting from the weight the last one left. "12"
    // sets 12000 g, the weight stays at that through "12,5", the empty reply and "abc", and "7"
    // then sets 7000 g.
    const struct {
        const char* reply;
        int grams;
    } cases[] = {{"12", 12000}, {"12,5", 12000}, {"", 12000}, {"abc", 12000}, {"7", 7000}};
    for (const auto& c : cases) {
        reply = QString::fromUtf8(c.reply);
        program->Form->Item(QStringLiteral("Zmnakg1"))->trigger();
        EXPECT_EQ(r->g, c.grams) << c.reply;
    }
    // The dialog offers the current weight in kilograms: 3500 g appears as 3,5 before the first
    // change, and 12000 g as 12 before the second.
    EXPECT_EQ(offered.first(), "Změna|Zadejte hmotnost nákladu:|3,5");
    EXPECT_EQ(offered[1], "Změna|Zadejte hmotnost nákladu:|12");
    EXPECT_EQ(row(window->ListView1, r->id)->text(4), "7");
}

// ---------------------------------------------------------------------------------------------
// Deleting routes

TEST_F(Commands, DeletingRoutesReturnsTheirStopsAndRemovesDrawnRoutes)
{
    request("R", 1000);
    TRoute* routed = route("Routed", 0, 0, {"a1", "a2"});
    // A number other than 0 means that the route is drawn on the map under that number. The other
    // two keep 0, so one delete call is expected for the three routes.
    routed->maproute = 41;
    TRoute* plain = route("Plain", 0, 0, {"b1"});
    TRoute* kept = route("Kept", 0);
    fill();
    select(window->ListView2, {routed->id, plain->id});
    answers.push(IDNO);
    window->Smayattrasu1->trigger();
    EXPECT_EQ(d->Routes.Count(), 3);
    answers.push(IDYES);
    program->Form->Item(QStringLiteral("Smazat4"))->trigger();
    EXPECT_EQ(answers.calls().back().text, "Opravdu si přejete smazat aktuální trasu?");
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(41)"}));
    // The stops go behind the waiting request, route by route and in their order within each
    // route.
    EXPECT_EQ(requestFirms(), QStringList({"R", "a1", "a2", "b1"}));
    EXPECT_EQ(rowTexts(window->ListView1), requestFirms());
    EXPECT_EQ(rowTexts(window->ListView2), QStringList({"Kept"}));
    EXPECT_TRUE(window->SpeedButton7->isEnabled());

    // The last route: the all-routes commands are switched off.
    select(window->ListView2, {kept->id});
    answers.push(IDYES);
    window->SpeedButton3->trigger();
    EXPECT_EQ(d->Routes.Count(), 0);
    EXPECT_FALSE(window->SpeedButton7->isEnabled());
    EXPECT_FALSE(program->Form->Item(QStringLiteral("Vechny1"))->isEnabled());
    EXPECT_EQ(window->ListView3->topLevelItemCount(), 0);
    // Still the one call from before: the last route was never drawn, so its deletion asks nothing
    // of the map.
    EXPECT_EQ(deletedRoutes().size(), 1);

    // With no route selected nothing is asked.
    answers.clear();
    window->Smazat2Click(nullptr);
    EXPECT_TRUE(answers.calls().empty());
}

// ---------------------------------------------------------------------------------------------
// Putting requests on a route

TEST_F(Commands, WeightQuestionCountsWholeKilogramsOfExcess)
{
    TRoute* full = route("Full", 3500000);
    // The load is set directly, so the vehicle is full without having any stops.
    full->g = 3500000;
    // 999 g over is 0 whole kilograms, so the request is taken without a question. The 1500 g one
    // then brings the load to 3502499 g, and the excess of 2499 g is asked about as 2 kg.
    TRouteStop* small = request("Small", 999);
    TRouteStop* big = request("Big", 1500);
    fill();
    select(window->ListView1, {small->id});
    window->AssignRequestToRoute(full->id);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(firms(full->stops->Items()), QStringList({"Small"}));
    EXPECT_EQ(full->g, 3500999);

    select(window->ListView1, {big->id});
    answers.push(IDNO);
    window->AssignRequestToRoute(full->id);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Opravdu si přejete přetížit vozidlo o 2 kg?");
    EXPECT_EQ(answers.calls()[0].caption, "Přetížení");
    EXPECT_EQ(answers.calls()[0].flags, Warning);
    // A No leaves the request where it was, in the model and in the list, so the same selected row
    // can be tried again below.
    EXPECT_EQ(requestFirms(), QStringList({"Big"}));
    EXPECT_EQ(rowTexts(window->ListView1), QStringList({"Big"}));

    // Against the full load: 1 500 g over is one kilogram.
    full->g = 3500000;
    answers.clear();
    answers.push(IDNO);
    window->AssignRequestToRoute(full->id);
    EXPECT_EQ(texts(), QStringList({"Opravdu si přejete přetížit vozidlo o 1 kg?"}));
}

TEST_F(Commands, VolumeQuestionOnlyWithAVolumeCapacity)
{
    TRoute* none = route("None", 0, 0);
    // A volume of 50 against a capacity of 10 brings the question. Its text names no amount,
    // unlike the one for weight. The route above has capacity 0 and takes the same volume unasked.
    TRoute* small = route("Small", 0, 10);
    TRouteStop* r1 = request("R1", 0, 50);
    TRouteStop* r2 = request("R2", 0, 50);
    fill();
    select(window->ListView1, {r1->id});
    window->AssignRequestToRoute(none->id);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(none->StopCount(), 1);
    select(window->ListView1, {r2->id});
    // Yes to the overload, then No to using that answer for all. The request is still added,
    // because the second reply concerns the requests after it.
    answers.push(IDYES);
    answers.push(IDNO);
    window->AssignRequestToRoute(small->id);
    EXPECT_EQ(texts(), QStringList({"Opravdu si přejete přetížit vozidlo?", AllQuestion}));
    EXPECT_EQ(small->StopCount(), 1);
}

TEST_F(Commands, OneAnswerForAllRequestsOfTheCall)
{
    // The capacity is 1 kg and each request weighs 5 kg, so the first is 4 kg over. The second Yes
    // covers B and C, which are added unasked although the load grows to 15 kg.
    TRoute* r = route("R", 1000);
    QList<int> ids;
    for (const char* f : {"A", "B", "C"})
        ids << request(QString::fromLatin1(f), 5000)->id;
    fill();
    select(window->ListView1, ids);
    answers.push(IDYES);
    answers.push(IDYES);
    window->AssignRequestToRoute(r->id);
    EXPECT_EQ(texts(), QStringList({"Opravdu si přejete přetížit vozidlo o 4 kg?", AllQuestion}));
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"A", "B", "C"}));
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);

    // Yes, then No: the next request is asked again (against the grown load).
    TRoute* second = route("S", 1000);
    QList<int> more;
    for (const char* f : {"D", "E"})
        more << request(QString::fromLatin1(f), 5000)->id;
    window->FillRequestList(0);
    select(window->ListView1, more);
    answers.clear();
    // Yes takes D, No keeps the answer to D alone, and the last No refuses E. D has raised the
    // load to 5 kg, so E would make it 10 kg against 1 kg, which gives the 9 kg in the question.
    for (int a : {IDYES, IDNO, IDNO})
        answers.push(a);
    window->AssignRequestToRoute(second->id);
    EXPECT_EQ(texts(), QStringList({"Opravdu si přejete přetížit vozidlo o 4 kg?", AllQuestion,
                                    "Opravdu si přejete přetížit vozidlo o 9 kg?"}));
    EXPECT_EQ(firms(second->stops->Items()), QStringList({"D"}));
    EXPECT_EQ(requestFirms(), QStringList({"E"}));
}

TEST_F(Commands, AccessQuestionNamesTheMissingRestrictions)
{
    TRoute* r = route("R", 1000);
    // The first codecount entries of codes are the ones in use. The route has 8 and the request
    // needs 3, 8 and 7, so 3 and 7 are missing. The message names those two in the request's
    // order.
    r->codes[0] = 8;
    r->codecount = 1;
    TRouteStop* q = request("Mlékárna", 5000);
    q->codes = {3, 8, 7};
    q->codecount = 3;
    fill();
    select(window->ListView1, {q->id});
    // No to the weight, Yes to the access: the last reply decides.
    for (int a : {IDNO, IDYES, IDNO})
        answers.push(a);
    window->AssignRequestToRoute(r->id);
    ASSERT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(answers.calls()[1].text, "Trasa nemá vhodnou přístupnost! Přesto si přejete pokračovat?\n\n"
                                       "Firma: Mlékárna\nNutné požadavky: Chlazení, Hydraulické čelo");
    EXPECT_EQ(answers.calls()[1].caption, "Přístupnost");
    EXPECT_EQ(answers.calls()[1].flags, Warning);
    EXPECT_EQ(answers.calls()[2].text, AllQuestion);
    // The follow-up question keeps the overload caption even when it comes after the access
    // question.
    EXPECT_EQ(answers.calls()[2].caption, "Přetížení");
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"Mlékárna"}));
}

// ---------------------------------------------------------------------------------------------
// Drops

TEST_F(Commands, DropOfARequestOnTheEmptyRouteListMakesARoute)
{
    TRouteStop* r = request("R", 1000);
    fill();
    select(window->ListView1, {r->id});
    // No target row means the empty part of the route list. The drop makes a new route there, puts
    // the request on it and selects it, so the stop list shows R.
    drop(window->ListView1, window->ListView2, nullptr);
    ASSERT_EQ(d->Routes.Count(), 1);
    TRoute* made = d->Routes.First();
    EXPECT_EQ(made->name, "Nová trasa 1");
    EXPECT_EQ(firms(made->stops->Items()), QStringList({"R"}));
    EXPECT_EQ(rowTexts(window->ListView3), QStringList({"R"}));
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);
    // Column 4 of the route list holds the number of stops.
    EXPECT_EQ(window->ListView2->topLevelItem(0)->text(4), "1");
}

TEST_F(Commands, DropOfRequestsOnARouteRowOrTheStopList)
{
    TRoute* a = route("A", 0, 0, {"a1"});
    TRoute* b = route("B", 0, 0);
    TRouteStop* r1 = request("R1", 1000);
    TRouteStop* r2 = request("R2", 1000);
    TRouteStop* r3 = request("R3", 1000);
    fill(); // A selected
    select(window->ListView1, {r1->id, r3->id});
    // The row under the pointer decides, not the selected route: A is selected, but the requests
    // go to B, in list order.
    drop(window->ListView1, window->ListView2, row(window->ListView2, b->id));
    EXPECT_EQ(firms(b->stops->Items()), QStringList({"R1", "R3"}));
    EXPECT_EQ(row(window->ListView2, b->id)->text(4), "2");
    select(window->ListView1, {r2->id});
    // The stop list stands for the selected route, so R2 goes to A. Requests are added behind the
    // stops already there.
    drop(window->ListView1, window->ListView3, nullptr);
    EXPECT_EQ(firms(a->stops->Items()), QStringList({"a1", "R2"}));
    EXPECT_EQ(rowTexts(window->ListView3), QStringList({"a1", "R2"}));

    // Without a selected route the stop list refuses requests.
    window->ListView2->clearSelection();
    // The press handler names the request list as the source, so the refusal comes from the
    // missing route and not from an unknown source.
    window->ListView1MouseDown(window->ListView1);
    // Starts as true, so the handler has to refuse the drop itself.
    bool accept = true;
    window->ListView3DragOver(window->ListView3, window->ListView1, 5, 5, 0, accept);
    EXPECT_FALSE(accept);
    // Routes are never dropped on the stop list; foreign sources nowhere.
    window->ListView2MouseDown(window->ListView2);
    window->ListView3DragOver(window->ListView3, window->ListView2, 5, 5, 0, accept);
    EXPECT_FALSE(accept);
    window->ListView2DragOver(window->ListView2, program->Form, 5, 5, 0, accept);
    EXPECT_FALSE(accept);
}

TEST_F(Commands, StopsReorderBeforeTheTargetStop)
{
    TRoute* r = route("R", 0, 0, {"s1", "s2", "s3", "s4", "s5"});
    // Pretends that the route is drawn. A changed order makes the drawing wrong, so the drop has
    // to delete it from the map and set the number back to 0.
    r->maproute = 7;
    fill();
    std::vector<TRouteStop*> s = r->stops->Items();
    // s1 and s2 go in front of s4 and keep their order, which leaves s3 at the head.
    select(window->ListView3, {s[0]->id, s[1]->id});
    drop(window->ListView3, window->ListView3, row(window->ListView3, s[3]->id));
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"s3", "s1", "s2", "s4", "s5"}));
    EXPECT_EQ(rowTexts(window->ListView3), firms(r->stops->Items()));
    EXPECT_EQ(r->maproute, 0);
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(7)"}));

    // Dropped on one of themselves: those before it move, and the list shows it.
    select(window->ListView3, {s[2]->id, s[4]->id, s[3]->id});
    drop(window->ListView3, window->ListView3, row(window->ListView3, s[3]->id));
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(rowTexts(window->ListView3), firms(r->stops->Items()));
}

TEST_F(Commands, RequestsReorderBeforeTheTargetRequest)
{
    for (const char* f : {"A", "B", "C", "D"})
        request(QString::fromLatin1(f), 1000);
    fill();
    std::vector<TRouteStop*> q = d->Requests.Items();
    select(window->ListView1, {q[2]->id, q[3]->id});
    // Here the rows move up instead of down. C and D land in front of A in their own order.
    drop(window->ListView1, window->ListView1, row(window->ListView1, q[0]->id));
    EXPECT_EQ(requestFirms(), QStringList({"C", "D", "A", "B"}));
    EXPECT_EQ(rowTexts(window->ListView1), requestFirms());
}

TEST_F(Commands, StopsMoveToTheHeadOfAnotherRoute)
{
    TRoute* a = route("A", 0, 0, {"a1", "a2", "a3"});
    TRoute* b = route("B", 0, 0, {"b1"});
    a->maproute = 3;
    b->maproute = 4;
    fill(); // A selected
    std::vector<TRouteStop*> s = a->stops->Items();
    select(window->ListView3, {s[0]->id, s[2]->id});
    drop(window->ListView3, window->ListView2, row(window->ListView2, b->id));
    // The stops are put at the head one at a time: a1 first, then a3 in front of it. That is why
    // they arrive in reverse.
    EXPECT_EQ(firms(b->stops->Items()), QStringList({"a3", "a1", "b1"}));
    EXPECT_EQ(firms(a->stops->Items()), QStringList({"a2"}));
    // Two stops of 1000 g change sides, so A falls from 3000 g to 1000 g and B rises from 1000 g
    // to 3000 g.
    EXPECT_EQ(a->g, 1000);
    EXPECT_EQ(b->g, 3000);
    EXPECT_EQ(row(window->ListView2, b->id)->text(4), "3");
    EXPECT_EQ(rowTexts(window->ListView3), QStringList({"a2"}));
    EXPECT_EQ(a->maproute, 0);
    EXPECT_EQ(b->maproute, 0);
    // Both drawings are out of date. The source route's goes first, then the target's.
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(3)", "RoutingDeleteRoute(4)"}));

    // On their own route's row: at its head, the last of them first.
    a->stops->Append(s[0], QString::number(s[0]->id));
    a->stops->Append(s[2], QString::number(s[2]->id));
    // The stops were appended to the model directly, so the stop list has to be filled again
    // before they can be selected. A now reads a2, a1, a3, and the drop brings a1 and then a3 to
    // the head.
    window->ShowRoute(row(window->ListView2, a->id), 0);
    select(window->ListView3, {s[0]->id, s[2]->id});
    drop(window->ListView3, window->ListView2, row(window->ListView2, a->id));
    EXPECT_EQ(firms(a->stops->Items()), QStringList({"a3", "a1", "a2"}));
}

TEST_F(Commands, StopsMovedToAnotherRouteLeaveBothRoutesMeasuredForTheirNewStops)
{
    TRoute* a = route("A", 0, 0, {"a1", "a2", "a3"});
    TRoute* b = route("B", 0, 0, {"b1"});
    measuredOnALine({a, b}, {10000, 60000, 20000, 90000}); // A selected
    const int aBefore = a->m;
    const int bBefore = b->m;
    // Makes sure that measuring gave a length at all, since comparing zeros later would prove
    // nothing.
    ASSERT_GT(aBefore, 0);

    std::vector<TRouteStop*> s = a->stops->Items();
    // a2 lies far off the way from a1 to a3, so taking it out shortens A clearly: 10000 to 60000
    // to 20000 becomes 10000 to 20000.
    select(window->ListView3, {s[1]->id});
    drop(window->ListView3, window->ListView2, row(window->ListView2, b->id));
    ASSERT_EQ(firms(a->stops->Items()), QStringList({"a1", "a3"}));
    ASSERT_EQ(firms(b->stops->Items()), QStringList({"a2", "b1"}));

    // What "Výpočet délky" gives for the routes as they are now.
    struct Figures {
        int m;
        double time;
        QString itinerary;
    };
    // Copied now, because the full measuring below overwrites the same fields. Its results are the
    // reference, and the drop must already have reached them without the user asking for it.
    const Figures afterDrop[2] = {{a->m, a->time1, a->itinerar}, {b->m, b->time1, b->itinerar}};
    EXPECT_NE(a->m, aBefore);
    EXPECT_NE(b->m, bBefore);
    EXPECT_GT(a->maproute, 0);
    EXPECT_GT(b->maproute, 0);
    EXPECT_EQ(window->Edit7->text(), vx::planning::ThousandthsText(a->m)); // the panel shows A
    window->Vechnytrasy1Click(nullptr);
    int i = 0;
    for (TRoute* r : {a, b}) {
        EXPECT_EQ(afterDrop[i].m, r->m) << r->name.toStdString();
        EXPECT_EQ(afterDrop[i].time, r->time1) << r->name.toStdString();
        EXPECT_EQ(afterDrop[i].itinerary, r->itinerar) << r->name.toStdString();
        ++i;
    }

    // Saved: the stored lengths are the measured ones.
    select(window->ListView3, {a->stops->Items()[0]->id});
    drop(window->ListView3, window->ListView2, row(window->ListView2, b->id));
    // The distribution's own row has to be there under key 5 before its routes are saved under
    // that key.
    firm.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev) VALUES (5, 'Plán')"));
    window->SaveDistribution(5);
    for (TRoute* r : {a, b})
        EXPECT_EQ(
            firm.count(QStringLiteral("select m from roztrasy where idrozvoz=5 and name='%1'").arg(r->name)),
            r->m)
            << r->name.toStdString();
    // Measured again after saving. The length stored for B must still match, which shows that no
    // outdated figure was written.
    window->Vechnytrasy1Click(nullptr);
    EXPECT_EQ(firm.count(QStringLiteral("select m from roztrasy where idrozvoz=5 and name='B'")), b->m);
    EXPECT_TRUE(answers.calls().empty());
}

// A target that cannot be routed whole with the dropped stop (its leg fails): its length is
// the legs that could be routed, no stale itinerary stays, and the planner is told.
TEST_F(Commands, ARouteThatCannotBeRoutedAfterTheDropIsNamed)
{
    TRoute* a = route("A", 0, 0, {"a1", "a2", "a3"});
    TRoute* b = route("B", 0, 0, {"b1", "b2"});
    measuredOnALine({a, b}, {10000, 60000, 20000, 90000, 95000}); // A selected
    ASSERT_FALSE(b->itinerar.isEmpty());
    // The length of the single leg from b1 to b2, from 90000 to 95000. After the drop the leg from
    // a2 to b1 fails and this one remains, so the length comes out the same.
    const int bBefore = b->m;
    // a2 cannot be reached from or left for b1
    map.FailLeg(QStringLiteral("60000"), QStringLiteral("5000"), QStringLiteral("90000"),
                QStringLiteral("5000"));

    select(window->ListView3, {a->stops->Items()[1]->id});
    drop(window->ListView3, window->ListView2, row(window->ListView2, b->id));
    ASSERT_EQ(firms(b->stops->Items()), QStringList({"a2", "b1", "b2"}));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Délku a čas těchto tras se nepodařilo vypočítat:\nB"));
    EXPECT_EQ(b->m, bBefore); // only the leg b1 to b2 could be routed
    // A time or itinerary for part of the route would look like one for the whole, so both are
    // emptied and no map route is kept. The length alone keeps its partial sum.
    EXPECT_EQ(b->time1, 0.0);
    EXPECT_TRUE(b->itinerar.isEmpty());
    EXPECT_EQ(b->maproute, 0);
    EXPECT_GT(a->time1, 0.0); // the source was routed whole
    EXPECT_FALSE(a->itinerar.isEmpty());
}

TEST_F(Commands, RoutesMergeIntoTheTargetRoute)
{
    TRoute* a = route("A", 0, 0, {"a1", "a2"});
    TRoute* b = route("B", 0, 0, {"b1"});
    TRoute* c = route("C", 0, 0, {"c1"});
    a->maproute = 1;
    c->maproute = 3;
    fill();
    select(window->ListView2, {a->id, b->id});
    drop(window->ListView2, window->ListView2, row(window->ListView2, c->id));
    // The stops go to the head of C one by one: a1, then a2, then b1. The last one moved stands
    // first, and C's own stop stays at the end.
    EXPECT_EQ(firms(c->stops->Items()), QStringList({"b1", "a2", "a1", "c1"}));
    EXPECT_EQ(c->g, 4000);
    EXPECT_EQ(rowTexts(window->ListView2), QStringList({"C"}));
    EXPECT_EQ(c->maproute, 0);
    // A was drawn as 1 and C as 3, and both drawings go. B was never drawn, so there is no call
    // for it.
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(1)", "RoutingDeleteRoute(3)"}));
}

TEST_F(Commands, RoutesDroppedOnTheSecondSelectedMergeTheFirst)
{
    TRoute* a = route("A", 0, 0, {"a1"});
    TRoute* b = route("B", 0, 0, {"b1"});
    route("C", 0, 0, {"c1"});
    fill();
    select(window->ListView2, {a->id, b->id});
    // The target is one of the selected routes. A is merged into it, and B itself stays with its
    // own stop behind a1.
    drop(window->ListView2, window->ListView2, row(window->ListView2, b->id));
    EXPECT_EQ(firms(b->stops->Items()), QStringList({"a1", "b1"}));
    EXPECT_EQ(rowTexts(window->ListView2), QStringList({"B", "C"}));
    // Onto the first selected: nothing.
    select(window->ListView2, {b->id});
    drop(window->ListView2, window->ListView2, row(window->ListView2, b->id));
    EXPECT_EQ(d->Routes.Count(), 2);
}

TEST_F(Commands, RoutesDissolveIntoTheRequests)
{
    request("R", 1000);
    TRoute* a = route("A", 0, 0, {"a1", "a2"});
    TRoute* b = route("B", 0, 0, {"b1"});
    a->maproute = 5;
    fill();
    select(window->ListView2, {a->id, b->id});
    // The No must leave both routes in place and selected, because the second drop uses the same
    // selection. One question covers both routes.
    answers.push(IDNO);
    drop(window->ListView2, window->ListView1, nullptr);
    EXPECT_EQ(d->Routes.Count(), 2);
    answers.push(IDYES);
    drop(window->ListView2, window->ListView1, nullptr);
    EXPECT_EQ(answers.calls().back().text, "Opravdu si přejete smazat označené trasy?");
    EXPECT_EQ(requestFirms(), QStringList({"R", "a1", "a2", "b1"}));
    EXPECT_EQ(rowTexts(window->ListView1), requestFirms());
    EXPECT_EQ(d->Routes.Count(), 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 0);
    EXPECT_FALSE(window->SpeedButton7->isEnabled());
    // A was drawn and B was not, so one drawing is deleted.
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(5)"}));
}

TEST_F(Commands, StopsReturnToTheRequests)
{
    TRoute* a = route("A", 0, 0, {"a1", "a2", "a3"});
    a->maproute = 9;
    fill();
    std::vector<TRouteStop*> s = a->stops->Items();
    select(window->ListView3, {s[0]->id, s[2]->id});
    answers.push(IDNO);
    drop(window->ListView3, window->ListView1, nullptr);
    EXPECT_EQ(a->StopCount(), 3);
    // After a No the route has not changed, so its drawing stays valid and must not be deleted.
    EXPECT_EQ(a->maproute, 9);
    select(window->ListView3, {s[0]->id, s[2]->id});
    answers.push(IDYES);
    drop(window->ListView3, window->ListView1, nullptr);
    EXPECT_EQ(answers.calls().back().text, "Opravdu si přejete smazat zastávku?");
    EXPECT_EQ(firms(a->stops->Items()), QStringList({"a2"}));
    EXPECT_EQ(a->g, 1000);
    // Unlike a move to another route, the return keeps the stops in their order: a1 before a3.
    EXPECT_EQ(requestFirms(), QStringList({"a1", "a3"}));
    EXPECT_EQ(rowTexts(window->ListView1), requestFirms());
    EXPECT_EQ(rowTexts(window->ListView3), QStringList({"a2"}));
    EXPECT_EQ(a->maproute, 0);
    EXPECT_EQ(deletedRoutes(), QStringList({"RoutingDeleteRoute(9)"}));
}

// ---------------------------------------------------------------------------------------------
// End to end: the main window's commands and a mouse drag

TEST_F(Commands, MenuCommandsAndAMouseDragBuildARoute)
{
    // One menu item adds a route and the other a request, both with their default values, so
    // nothing here is put into the model by hand.
    program->Form->Item(QStringLiteral("Vloit4"))->trigger();
    program->Form->Item(QStringLiteral("Vloit5"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(d->Routes.Count(), 1);
    ASSERT_EQ(d->Requests.Count(), 1);
    TRoute* r = d->Routes.First();
    QTreeWidget* requests = window->ListView1;
    QTreeWidget* routes = window->ListView2;
    QTreeWidgetItem* source = requests->topLevelItem(0);
    QTreeWidgetItem* target = routes->topLevelItem(0);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    const QPoint from = requests->visualItemRect(source).center();
    const QPoint to = routes->visualItemRect(target).center();
    // The press names the drag source; the moves start the list's own drag, which the offscreen
    // platform ends at once, so the drop is given to the route list as the drag would end.
    TMDIChild::DragSource.clear();
    // A real mouse event this time, not a direct call of the handler as in drop(). The name was
    // cleared above, so the check shows that this press set it.
    QTest::mousePress(requests->viewport(), Qt::LeftButton, {}, from);
    EXPECT_EQ(TMDIChild::DragSource, "ListView1");
    // Five pixels more than the distance at which Qt takes a press and move for a drag.
    QTest::mouseMove(requests->viewport(), from + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::mouseRelease(requests->viewport(), Qt::LeftButton, {}, from);
    EXPECT_TRUE(source->isSelected());
    EXPECT_EQ(d->Requests.Count(), 1);

    // A drop that no list of the window started (another program's) changes nothing.
    QMimeData foreign;
    foreign.setText(QStringLiteral("text"));
    QDropEvent outside(QPointF(to), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    // Sent straight to the viewport, the way Qt delivers a drop. Its data comes from no list of
    // the window, so the route must stay empty.
    QApplication::sendEvent(routes->viewport(), &outside);
    EXPECT_EQ(r->StopCount(), 0);

    bool accept = false;
    // The accept step runs first, as in a real drag, and at the centre of the route's row, so the
    // request goes to that route and no new one is made.
    window->ListView2DragOver(routes, requests, to.x(), to.y(), 0, accept);
    EXPECT_TRUE(accept);
    window->ListView2DragDrop(routes, requests, to.x(), to.y());
    QCoreApplication::processEvents();
    EXPECT_EQ(firms(r->stops->Items()), QStringList({"nová firma"}));
    EXPECT_EQ(requests->topLevelItemCount(), 0);
    EXPECT_EQ(rowTexts(window->ListView3), QStringList({"nová firma"}));
    vx::test::saveScreenshot(program->Form, QStringLiteral("planning-drop"));
}

} // namespace

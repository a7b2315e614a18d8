// Follow-up edits in the distribution window: reversing a route, the time-window check and the
// fitting of routes, the arrival shown beside the departure picker, the prompts and copies, the
// stop insertion, the dialogs of requests and stops, the post office and the GPS player.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "platform/win/MessageBox.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/planning/TMDIChild.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

namespace {

using vx::test::Clock;

// Opens a distribution window on a copy of the fixture firm, puts the fixed model into its
// distribution and lists the routes. The request list is not filled here; tests that need it call
// FillRequestList. Message boxes go to answers, so an empty calls() shows that a command asked
// nothing.
class FollowUpEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PlanningFirm reports its failure but carries on; without this check the program would
        // open with no "Con" at all.
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        model = vx::test::PutFixtureModel(*d);
        // The rows are made from the distribution, so the model has to be in it before the list is
        // filled.
        window->FillRouteList(0, 0, -1);
    }
    void TearDown() override { program.reset(); }

    void selectRoute(int id)
    {
        // An id without a row leaves the list with no selection, which the commands take as no
        // route chosen.
        window->ListView2->clearSelection();
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(window->ListView2->topLevelItem(i)) == id)
                window->ListView2->topLevelItem(i)->setSelected(true);
    }
    static QList<int> stopIds(const TRoute* r)
    {
        // Ids come in the order of the route's stops, so two lists compare equal only when the
        // order is the same too.
        QList<int> ids;
        for (const TRouteStop* s : r->stops->Items())
            ids << s->id;
        return ids;
    }

    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    vx::test::FixtureModel model{};
};

TEST_F(FollowUpEdits, ReversingSwapsThePlacesDropsTheDrawnRouteAndTwiceRestores)
{
    // Each field of the two places gets a value of its own, so that one left behind by the swap
    // shows up in the joined texts: "3", "4" and "60200" must read 3460200 at the departure
    // afterwards.
    TRoute* r = d->Routes.FindById(model.RouteB);
    r->mistood = QStringLiteral("Sklad");
    r->idxod = QStringLiteral("1");
    r->idyod = QStringLiteral("2");
    r->pscod = QStringLiteral("11000");
    r->mistodo = QStringLiteral("Garáž");
    r->idxdo = QStringLiteral("3");
    r->idydo = QStringLiteral("4");
    r->pscdo = QStringLiteral("60200");
    r->maproute = 0;
    const QList<int> order = stopIds(r);
    selectRoute(model.RouteB);

    window->Obrtitsmrjzdy1->trigger();
    QList<int> reversed = order;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(stopIds(r), reversed);
    EXPECT_EQ(r->mistood, QStringLiteral("Garáž"));
    EXPECT_EQ(r->idxod + r->idyod + r->pscod, QStringLiteral("3460200"));
    EXPECT_EQ(r->mistodo, QStringLiteral("Sklad"));
    EXPECT_EQ(r->idxdo + r->idydo + r->pscdo, QStringLiteral("1211000"));
    EXPECT_EQ(r->maproute, 0);

    // Triggered without selecting the route again: the first reversal has to keep it selected, or
    // this one would have nothing to work on.
    window->Obrtitsmrjzdy1->trigger();
    EXPECT_EQ(stopIds(r), order);
    EXPECT_EQ(r->mistood + r->idxod + r->idyod + r->pscod, QStringLiteral("Sklad1211000"));
    EXPECT_EQ(r->mistodo + r->idxdo + r->idydo + r->pscdo, QStringLiteral("Garáž3460200"));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(FollowUpEdits, TheCheckAsksOnceAndAYesMovesTheStartShownInThePanel)
{
    TRoute* r = d->Routes.FindById(model.RouteB);
    r->timeodjezdu = Clock(7, 0);
    const auto stops = r->stops->Items();
    for (int i = 0; i < int(stops.size()); ++i) {
        // The stops lie 45, 55, 65, 75 and 85 minutes after the departure. Leaving at 7:00 reaches
        // them from 7:45 to 8:25, all before the windows open at 9:00. The offered start is 9:00
        // less 0:45, so 8:15, and the last stop is then reached at 9:40, still before 10:00.
        stops[i]->time2 = Clock(0, 45 + 10 * i);
        stops[i]->timeod = Clock(9, 0);
        stops[i]->timedo = Clock(10, 0);
    }
    selectRoute(model.RouteB);
    // The answer is queued beforehand, because the question is asked and answered inside the click
    // handler.
    answers.push(vx::win::IDYES);
    window->SpeedButton19Click(nullptr);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Časová kolize"));
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONWARNING);
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("z 7:00 na 8:15 ?")));
    EXPECT_EQ(window->DateTimePicker1->time(), QTime(8, 15));

    // No selected route: nothing asked.
    answers.clear();
    window->ListView2->clearSelection();
    window->SpeedButton19Click(nullptr);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(FollowUpEdits, TheArrivalIsTheDepartureAndTheTotalTimeAsATimeOfDay)
{
    selectRoute(model.RouteB);
    // The total is longer than a day on purpose: 6:00 and 25:30:15 make 31:30:15, of which the
    // whole day is dropped, leaving 07:30:15. With 7:01 it is 32:31:15, so 08:31:15.
    window->Edit4->setText(QStringLiteral("25:30:15"));
    window->DateTimePicker1->setTime(QTime(6, 0));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("07:30:15"));
    // The new time has to differ from the one before, as the picker signals a change only when its
    // value changes.
    window->DateTimePicker1->setTime(QTime(7, 1));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("08:31:15"));
}

TEST_F(FollowUpEdits, PromptsKeepOrReplaceTheirFieldsByTheTable)
{
    QStringList prompts;
    QString answer;
    bool cancel = false;
    // Takes the place of the input box. Cancelling is played by handing back the offered value, so
    // a handler sees it as an unchanged text; otherwise it gets the current answer, which may be
    // empty.
    program->Form->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        EXPECT_EQ(caption, QStringLiteral("Změna"));
        prompts << prompt;
        return cancel ? value : answer;
    };
    window->FillRequestList(0);
    ASSERT_GE(window->ListView1->topLevelItemCount(), 2);
    window->ListView1->topLevelItem(0)->setSelected(true);
    window->ListView1->topLevelItem(1)->setSelected(true);
    // These point to the requests in the distribution and not to rows, so they stay usable when a
    // command rebuilds the list.
    TRouteStop* first = d->Requests.FindById(TMDIChild::RowId(window->ListView1->topLevelItem(0)));
    TRouteStop* last = d->Requests.FindById(TMDIChild::RowId(window->ListView1->topLevelItem(1)));
    // A command can leave the list with another selection, so both rows are selected again before
    // the next one runs.
    const auto reselect = [&] {
        for (int i : {0, 1})
            window->ListView1->topLevelItem(i)->setSelected(true);
    };
    last->ulice = QStringLiteral("Dlouhá");
    last->name = QStringLiteral("Brno");
    last->psc = QStringLiteral("60200");
    last->objem = 7;
    last->pozn = QStringLiteral("3");
    first->pozn = QStringLiteral("1");

    cancel = true;
    window->Zmnaulice1Click(nullptr);
    reselect();
    window->Zmnaobjemu1Click(nullptr);
    reselect();
    EXPECT_EQ(last->ulice, QStringLiteral("Dlouhá"));
    EXPECT_EQ(last->objem, 7);
    cancel = false;
    answer.clear();
    // All four prompts get an empty answer, which a request does not accept: street, town and
    // postcode must stay. The volume is looked at after the next answer, when it must still be 7.
    for (auto handler : {&TMDIChild::Zmnaulice1Click, &TMDIChild::Zmnaobce3Click, &TMDIChild::ZmnaPS1Click,
                         &TMDIChild::Zmnaobjemu1Click}) {
        (window->*handler)(nullptr);
        reselect();
    }
    EXPECT_EQ(last->ulice + last->name + last->psc, QStringLiteral("DlouháBrno60200"));
    // A volume has to be a whole number: "12,5" is turned down and 7 stays, while "40" below is
    // taken.
    answer = QStringLiteral("12,5");
    window->Zmnaobjemu1Click(nullptr);
    reselect();
    EXPECT_EQ(last->objem, 7);
    answer = QStringLiteral("40");
    window->Zmnaobjemu1Click(nullptr);
    reselect();
    EXPECT_EQ(last->objem, 40);
    answer = QStringLiteral("Krátká");
    window->Zmnaulice1Click(nullptr);
    reselect();
    EXPECT_EQ(last->ulice, QStringLiteral("Krátká"));
    // The order number goes to the first selected row, an empty one too.
    answer.clear();
    window->Poadovslo1Click(nullptr);
    EXPECT_TRUE(first->pozn.isEmpty());
    EXPECT_EQ(last->pozn, QStringLiteral("3"));
    // The first six prompts are the street and volume of the cancelled round, then the street,
    // town, postcode and volume that got the empty answer.
    EXPECT_EQ(prompts.mid(0, 6),
              (QStringList{QStringLiteral("Zadejte název ulice:"), QStringLiteral("Zadejte objem nákladu:"),
                           QStringLiteral("Zadejte název ulice:"), QStringLiteral("Zadejte název obce:"),
                           QStringLiteral("Zadejte PSČ obce:"), QStringLiteral("Zadejte objem nákladu:")}));

    // Stops: an empty town or postcode empties it.
    TRoute* r = d->Routes.FindById(model.RouteB);
    // Selecting the route fills ListView3 with its stops; before that there is no row to select.
    selectRoute(model.RouteB);
    ASSERT_GT(window->ListView3->topLevelItemCount(), 0);
    window->ListView3->topLevelItem(0)->setSelected(true);
    TRouteStop* stop = r->stops->FindById(TMDIChild::RowId(window->ListView3->topLevelItem(0)));
    stop->name = QStringLiteral("Praha");
    stop->psc = QStringLiteral("11000");
    // The answer is still empty from the order number above. Here the empty text is stored,
    // whereas the same answer left the town and postcode of a request alone.
    window->Zmnaobce4Click(nullptr);
    window->ListView3->topLevelItem(0)->setSelected(true);
    window->ZmnaPS2Click(nullptr);
    EXPECT_TRUE(stop->name.isEmpty());
    EXPECT_TRUE(stop->psc.isEmpty());
    EXPECT_EQ(prompts.mid(prompts.size() - 2),
              (QStringList{QStringLiteral("Změna obce:"), QStringLiteral("Změna PSČ:")}));
}

TEST_F(FollowUpEdits, CopiedRequestsGetNewIdsTheirSourcesWindowsAndCodesButNoGoods)
{
    window->FillRequestList(0);
    const int count = window->ListView1->topLevelItemCount();
    ASSERT_EQ(count, 3);
    TRouteStop* source = d->Requests.FindById(model.Requests[0]);
    // The source gets a value in every field that the copy is checked for, both those that must be
    // carried over and those that must not, such as the wait and the document number.
    source->pasmo = QStringLiteral("2");
    source->pozn = QStringLiteral("17");
    source->zdrzeni = Clock(0, 40);
    source->timevlozka = Clock(0, 10);
    source->codes[0] = 5;
    source->codecount = 1;
    source->cislo = QStringLiteral("FA-1");
    for (int i = 0; i < count; ++i)
        window->ListView1->topLevelItem(i)->setSelected(true);
    window->Koprovat1->trigger();
    const auto all = d->Requests.Items();
    ASSERT_EQ(int(all.size()), 6);
    // All three requests are selected and the copies are added behind them, so index 3 is the copy
    // of the first one.
    const TRouteStop* copy = all[3];
    EXPECT_GT(copy->id, model.Requests[2]);
    EXPECT_EQ(copy->firma, source->firma);
    // The copy's map name is compared with the source's name, not with the source's own map name.
    EXPECT_EQ(copy->namemap, source->name);
    EXPECT_EQ(copy->g, source->g);
    EXPECT_EQ(copy->timeod, source->timeod);
    EXPECT_EQ(copy->timedo, source->timedo);
    EXPECT_EQ(copy->zdrzeni, Clock(0, 40));
    EXPECT_EQ(copy->pasmo + copy->pozn, QStringLiteral("217"));
    EXPECT_EQ(copy->codecount, 1);
    EXPECT_EQ(copy->codes[0], 5);
    // The wait, the document number and the goods belong to the source alone, so the copy starts
    // with 0, an empty text and no lines.
    EXPECT_EQ(copy->timevlozka, 0.0);
    EXPECT_TRUE(copy->cislo.isEmpty());
    EXPECT_EQ(copy->lines->Count(), 0);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 6);
}

TEST_F(FollowUpEdits, CopiedRoutesKeepVehiclePlacesAndSumsAndCopyTheirStops)
{
    TRoute* b = d->Routes.FindById(model.RouteB);
    TRoute* c = d->Routes.FindById(model.RouteC);
    c->mistood = QStringLiteral("Sklad");
    c->pscdo = QStringLiteral("60200");
    // Route C has no stops, so 1234 can reach the copy only if the sum is copied; summing the
    // stops again would give 0.
    c->g = 1234;
    c->codes[0] = 3;
    c->codecount = 1;
    c->maproute = 9;
    c->iddriver = 4;
    c->itinerar = QStringLiteral("x");
    window->ListView2->clearSelection();
    selectRoute(model.RouteC);
    window->findChild<QAction*>(QStringLiteral("Kop9rovat1"))->trigger();
    const auto routes = d->Routes.Items();
    ASSERT_EQ(int(routes.size()), 4);
    const TRoute* copy = routes.back();
    EXPECT_EQ(copy->name, QStringLiteral("kopie - ") + c->name);
    EXPECT_EQ(copy->car, c->car);
    EXPECT_EQ(copy->mistood + copy->pscdo, QStringLiteral("Sklad60200"));
    EXPECT_EQ(copy->g, 1234);
    // Codes, the drawn route, the driver's id and the itinerary were all set on the source above
    // and must be back at their empty values in the copy.
    EXPECT_EQ(copy->codecount, 0);
    EXPECT_EQ(copy->maproute, 0);
    EXPECT_EQ(copy->iddriver, 0);
    EXPECT_TRUE(copy->itinerar.isEmpty());
    EXPECT_EQ(copy->StopCount(), 0);

    selectRoute(model.RouteB);
    window->findChild<QAction*>(QStringLiteral("Kop9rovat1"))->trigger();
    const TRoute* copyB = d->Routes.Items().back();
    ASSERT_EQ(copyB->StopCount(), b->StopCount());
    const auto from = b->stops->Items();
    const auto to = copyB->stops->Items();
    // The stops are copies and not shared with the source route: each has a new id but the same
    // firm and service time, in the same order.
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_NE(to[i]->id, from[i]->id);
        EXPECT_EQ(to[i]->firma, from[i]->firma);
        EXPECT_EQ(to[i]->zdrzeni, from[i]->zdrzeni);
    }
    // Three routes of the fixture and the two copies.
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 5);
}

TEST_F(FollowUpEdits, PragueAtlasStreetOpensThePickListWithoutAPrompt)
{
    QStringList prompts;
    program->Form->InputBox = [&](const QString&, const QString& prompt, const QString& value) {
        prompts << prompt;
        return value;
    };
    // With this switch on, a street is picked from ObecList1 and the input box stays shut, while
    // the town below still asks through the box.
    program->InOut->PrahaAtlas = true;
    window->FillRequestList(0);
    ASSERT_GT(window->ListView1->topLevelItemCount(), 0);
    window->ListView1->topLevelItem(0)->setSelected(true);
    window->Zmnaulice1Click(nullptr);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(window->ObecList1->isVisible());
    window->ListView1->topLevelItem(0)->setSelected(true);
    window->Zmnaobce3Click(nullptr);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Zadejte název obce:")});
}

// ---------------------------------------------------------------------------------------------
// Dialogs of requests and stops, the post office, the GPS player and the fitting commands

// What the dialogs were given and what they answer.
struct DialogScript {
    std::vector<TRequestArgs> Requests;
    std::function<bool(TRequestArgs&)> Request; // none: cancelled
    std::vector<double> Delays;
    // OK with this duration; none: cancelled.
    std::optional<double> Delay;
    struct Constraints {
        int Kind;
        TConstraintsObject Object;
    };
    std::vector<Constraints> ConstraintCalls;
    std::optional<double> WindowStart; // OK with this window start; none: cancelled
    struct Date {
        QString Caption, Prompt;
        QDate Offered;
    };
    std::vector<Date> Dates;
    // OK with this date; none: cancelled.
    std::optional<QDate> Answer;
    bool WithPlayer = true;
    int Players = 0;
    bool WithDate = true;
};

// Gives the program dialogs that never appear on screen. Each one writes down what it was offered
// and then answers from S. They hold a reference to S and not a copy, so a test can change the
// answer between two commands, and the factory has to outlive its dialogs.
class Dialogs : public TDialogFactory {
public:
    struct RequestDouble : IPozadavekDlg {
        explicit RequestDouble(DialogScript& S) : S(S) {}
        bool Execute(TRequestArgs& Args) override
        {
            // Recorded before the answer edits the arguments, so Requests holds what the program
            // offered and not what came back.
            S.Requests.push_back(Args);
            return S.Request && S.Request(Args);
        }
        DialogScript& S;
    };
    struct DelayDouble : IZmenaZdrDlg {
        explicit DelayDouble(DialogScript& S) : S(S) {}
        bool Execute(double& Duration) override
        {
            S.Delays.push_back(Duration);
            // When cancelled, the duration is left as it came in, and the caller has to go by the
            // return value.
            if (S.Delay)
                Duration = *S.Delay;
            return S.Delay.has_value();
        }
        DialogScript& S;
    };
    struct ConstraintsDouble : IDopOmezeniDlg {
        explicit ConstraintsDouble(DialogScript& S) : S(S) {}
        bool Execute(int Kind, int, TConstraintsObject Object) override
        {
            S.ConstraintCalls.push_back({Kind, Object});
            if (!S.WindowStart)
                return false;
            // Only a stop gets the new window start. For a route, or a null stop, the dialog says
            // OK without changing anything.
            if (auto* stop = std::get_if<TRouteStop*>(&Object); stop && *stop)
                (*stop)->timeod = *S.WindowStart;
            return true;
        }
        DialogScript& S;
    };
    struct DateDouble : IChDatumDlg {
        explicit DateDouble(DialogScript& S) : S(S) {}
        bool Execute(const QString& Caption, const QString& Prompt, QDate& Date) override
        {
            S.Dates.push_back({Caption, Prompt, Date});
            if (S.Answer)
                Date = *S.Answer;
            return S.Answer.has_value();
        }
        DialogScript& S;
    };
    std::unique_ptr<IPozadavekDlg> CreatePozadavekDlg() override
    {
        return std::make_unique<RequestDouble>(S);
    }
    std::unique_ptr<IZmenaZdrDlg> CreateZmenaZdrDlg() override { return std::make_unique<DelayDouble>(S); }
    std::unique_ptr<IDopOmezeniDlg> CreateDopOmezeniDlg() override
    {
        return std::make_unique<ConstraintsDouble>(S);
    }
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override
    {
        // A null dialog stands for a program that has no date dialog, which is not the same as a
        // cancelled one.
        return S.WithDate ? std::make_unique<DateDouble>(S) : nullptr;
    }
    QWidget* CreateGpsPlayer(QWidget*) override
    {
        if (!S.WithPlayer)
            return nullptr;
        ++S.Players;
        auto* player = new QWidget;
        // The width of 200 set below comes back in the position that the player test expects.
        player->setObjectName(QStringLiteral("TPlayerGPS"));
        player->resize(200, 120);
        player->show();
        return player;
    }
    DialogScript S;
};

double Day(const QDate& Date)
{
    // The same day count as the requests' delivery date: 5.3.2026 gives 46086, the value of the
    // fixture's first request.
    return double(QDate(1899, 12, 30).daysTo(Date));
}

// Adds scripted dialogs and a fake map control to the window of the base fixture and fills the
// request list. Both are members of this class and the program only gets their addresses, so
// TearDown has to take them back before the base ends the program.
class FollowUpDialogs : public FollowUpEdits {
protected:
    void SetUp() override
    {
        FollowUpEdits::SetUp();
        program->InOut->Dialogs = &dialogs;
        window->PlaceMapControl(&map, nullptr);
        window->FillRequestList(0);
    }
    void TearDown() override
    {
        // The order matters. The player, the map and the dialogs are taken from the program while
        // it still runs, and only then does the base release it. The members of this class are
        // destroyed before those of the base, so a program left alive would hold addresses of dead
        // objects.
        program->InOut->CloseGpsPlayer();
        window->PlaceMapControl(nullptr, nullptr);
        program->InOut->Dialogs = nullptr;
        FollowUpEdits::TearDown();
    }
    QAction* item(QMenu* Menu, const char* Name) const
    {
        QAction* a = Menu->findChild<QAction*>(QString::fromLatin1(Name));
        EXPECT_NE(a, nullptr) << Name;
        return a;
    }
    TRoute* routeB() const { return d->Routes.FindById(model.RouteB); }
    // Selects route B and its stop rows of the indexes.
    void selectStops(std::initializer_list<int> Rows)
    {
        // The indexes are rows of ListView3, which shows the stops of the selected route, so the
        // route comes first. Rows outside the list are not checked for.
        selectRoute(model.RouteB);
        window->ListView3->clearSelection();
        for (int i : Rows)
            window->ListView3->topLevelItem(i)->setSelected(true);
    }
    TRouteStop* stopAt(int Row) const
    {
        // Goes by the id stored in the row and not by the row number, so it finds the right stop
        // in whatever order the list shows them.
        return routeB()->stops->FindById(TMDIChild::RowId(window->ListView3->topLevelItem(Row)));
    }
    static void setCalcSetting(const char* Name, const QString& Value)
    {
        // Can be called between two commands: the insertion test changes the defaults after its
        // first stop, and the second stop gets the new ones without a new window.
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1).WriteString(QString::fromLatin1(Name), Value);
    }

    vx::test::ScopedProgramFolder folder;
    Dialogs dialogs;
    FakeKartovi map;
};

TEST_F(FollowUpDialogs, InsertedStopsAreNewFirmsAtTheEndWithTheDefaultsInTheSums)
{
    TRoute* r = routeB();
    // Weight and volume are set apart from what the five stops add up to, so the checks below tell
    // adding to the sums from summing all stops again. With a weight of 0 and a service time of
    // 0:10, the route stays at 100 000 g and goes from 1:15 to 1:25.
    r->g = 100000;
    r->objem = 10;
    r->zdrzeni = Clock(1, 15);
    r->maproute = 7;
    const int stops = r->StopCount();
    setCalcSetting("VychoziGPozadavku", QStringLiteral("0"));
    setCalcSetting("VychoziOPozadavku", QStringLiteral("0"));
    setCalcSetting("VychoziZdrzeni", QStringLiteral("0:10:00"));
    selectRoute(model.RouteB);
    item(window->PopupMenu4, "Vloit3")->trigger();
    ASSERT_EQ(r->StopCount(), stops + 1);
    const TRouteStop* added = r->stops->Items().back();
    EXPECT_EQ(added->firma, QStringLiteral("nová firma"));
    // Town, map name and postcode together make three spaces and not an empty text, while the
    // street is really empty.
    EXPECT_EQ(added->name + added->namemap + added->psc, QStringLiteral("   "));
    EXPECT_TRUE(added->ulice.isEmpty());
    EXPECT_EQ(added->idx + added->idy, QStringLiteral("00"));
    EXPECT_EQ(r->g, 100000);
    EXPECT_EQ(r->zdrzeni, Clock(1, 25));
    // Route 7 was drawn without the new stop, so it is both forgotten here and deleted from the
    // map.
    EXPECT_EQ(r->maproute, 0);
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingDeleteRoute(7)")));
    // The route stays selected and lists the new stop.
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 3);
    EXPECT_EQ(TMDIChild::RowId(TMDIChild::FirstSelectedRow(window->ListView2)), model.RouteB);
    ASSERT_EQ(window->ListView3->topLevelItemCount(), stops + 1);
    EXPECT_EQ(window->ListView3->topLevelItem(stops)->text(0), QStringLiteral("nová firma"));

    setCalcSetting("VychoziGPozadavku", QStringLiteral("2500"));
    setCalcSetting("VychoziOPozadavku", QStringLiteral("3"));
    window->Vloit3Click(nullptr);
    // 100 000 g and the new default of 2500 g make 102 500 g, which the list shows as 102,5 in
    // kilograms; the volume goes from 10 to 13.
    EXPECT_EQ(r->g, 102500);
    EXPECT_EQ(r->objem, 13);
    EXPECT_EQ(window->ListView2->topLevelItem(1)->text(4), QStringLiteral("102,5"));

    // No route selected: nothing added.
    window->ListView2->clearSelection();
    window->Vloit3Click(nullptr);
    // Still the two stops added above.
    EXPECT_EQ(r->StopCount(), stops + 2);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(FollowUpDialogs, StopStreetPromptsForTheLastSelectedStopOrOpensThePragueList)
{
    QStringList prompts;
    QString answer;
    // Unlike a cancelled box, this one never hands back the offered value: it gives the answer as
    // it is, at first an empty one.
    program->Form->InputBox = [&](const QString&, const QString& prompt, const QString&) {
        prompts << prompt;
        return answer;
    };
    selectStops({0, 1});
    // With two stops selected the change goes to the last of them, so the second row is the one to
    // watch.
    TRouteStop* last = stopAt(1);
    last->ulice = QStringLiteral("Dlouhá");
    item(window->PopupMenu4, "Zmnaulice2")->trigger();
    // The empty answer has left the street as it was.
    EXPECT_EQ(last->ulice, QStringLiteral("Dlouhá"));
    selectStops({0, 1});
    answer = QStringLiteral("Krátká");
    window->Zmnaulice2Click(nullptr);
    EXPECT_EQ(last->ulice, QStringLiteral("Krátká"));
    EXPECT_EQ(window->ListView3->topLevelItem(1)->text(1), QStringLiteral("Krátká"));
    EXPECT_EQ(prompts, QStringList(2, QStringLiteral("Zadejte název ulice:")));

    // From here the street comes from ObecList3, so the number of prompts stays at 2.
    program->InOut->PrahaAtlas = true;
    selectStops({0});
    window->Zmnaulice2Click(nullptr);
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_TRUE(window->ObecList3->isVisible());
}

TEST_F(FollowUpDialogs, ServiceTimesChangeOnlyOnOkAndTheRouteSumsItsStops)
{
    TRouteStop* request = d->Requests.FindById(model.Requests[0]);
    request->zdrzeni = Clock(0, 5);
    vx::test::SelectRows(window->ListView1, {request->id});
    // No duration is scripted yet, so this run is cancelled: the dialog was offered 0:05 and the
    // request keeps it.
    item(window->PopupMenu3, "Zdren1")->trigger();
    ASSERT_EQ(dialogs.S.Delays.size(), 1u);
    EXPECT_EQ(dialogs.S.Delays[0], Clock(0, 5));
    EXPECT_EQ(request->zdrzeni, Clock(0, 5));
    dialogs.S.Delay = Clock(0, 40);
    vx::test::SelectRows(window->ListView1, {request->id});
    window->Zdren1Click(nullptr);
    EXPECT_EQ(request->zdrzeni, Clock(0, 40));

    // Five stops of 0:15: one becomes 0:40, the route 1:40.
    TRoute* r = routeB();
    // Set to 0 so that the way of counting shows: adding the 25 minutes of difference would give
    // 0:25, and only a new sum over the stops gives 1:40.
    r->zdrzeni = 0;
    selectStops({2});
    item(window->PopupMenu4, "Zdren2")->trigger();
    EXPECT_EQ(stopAt(2)->zdrzeni, Clock(0, 40));
    // Compared as text, because a sum of day fractions can differ from Clock(1, 40) in its last
    // digits.
    EXPECT_EQ(vx::planning::DurationText(r->zdrzeni), QStringLiteral("01:40:00"));
    dialogs.S.Delay.reset();
    selectStops({0});
    window->Zdren2Click(nullptr);
    EXPECT_EQ(stopAt(0)->zdrzeni, Clock(0, 15));
}

TEST_F(FollowUpDialogs, AccessOpensTheConstraintsOfTheRequestStopOrRoute)
{
    TRouteStop* request = d->Requests.FindById(model.Requests[1]);
    vx::test::SelectRows(window->ListView1, {request->id});
    // Every dialog from here on says OK; for a request or stop it also moves the start of the
    // window to 9:00, which the rebuilt rows must show.
    dialogs.S.WindowStart = Clock(9, 0);
    item(window->PopupMenu3, "P59stupnost1")->trigger();
    // The row shows the new window: the list was rebuilt.
    EXPECT_TRUE(vx::test::RowOf(window->ListView1, request->id)->text(6).startsWith(QStringLiteral("09:00")));
    selectStops({1});
    TRouteStop* stop = stopAt(1);
    item(window->PopupMenu4, "Pstupnost2")->trigger();
    EXPECT_TRUE(window->ListView3->topLevelItem(1)->text(5).startsWith(QStringLiteral("09:00")));
    selectRoute(model.RouteB);
    item(window->PopupMenu2, "Pstupnost1")->trigger();
    ASSERT_EQ(dialogs.S.ConstraintCalls.size(), 3u);
    // Kind 0 goes with a request or a stop and kind 1 with a route. The object has to agree with
    // it: std::get throws when the variant holds the other type, and the test fails.
    EXPECT_EQ(dialogs.S.ConstraintCalls[0].Kind, 0);
    EXPECT_EQ(std::get<TRouteStop*>(dialogs.S.ConstraintCalls[0].Object), request);
    EXPECT_EQ(dialogs.S.ConstraintCalls[1].Kind, 0);
    EXPECT_EQ(std::get<TRouteStop*>(dialogs.S.ConstraintCalls[1].Object), stop);
    EXPECT_EQ(dialogs.S.ConstraintCalls[2].Kind, 1);
    EXPECT_EQ(std::get<TRoute*>(dialogs.S.ConstraintCalls[2].Object), routeB());
    // The main window's "Požadavky" item reaches the request's.
    vx::test::SelectRows(window->ListView1, {request->id});
    // The name is the same as that of the route's item in PopupMenu2, but it is looked up in the
    // main window here, so it is another action.
    ASSERT_TRUE(program->Trigger("Pstupnost1"));
    EXPECT_EQ(dialogs.S.ConstraintCalls.size(), 4u);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(FollowUpDialogs, TheDeliveryDateGoesToEverySelectedRequestOnlyOnOk)
{
    const int a = model.Requests[0], c = model.Requests[2];
    // Kept to show that a cancelled dialog leaves both dates alone; the two requests start with
    // different ones.
    const double before[] = {d->Requests.FindById(a)->datrozvozu, d->Requests.FindById(c)->datrozvozu};
    vx::test::SelectRows(window->ListView1, {a, c});
    item(window->PopupMenu3, "Datumroyvoyu1")->trigger();
    ASSERT_EQ(dialogs.S.Dates.size(), 1u);
    EXPECT_EQ(dialogs.S.Dates[0].Caption, QStringLiteral("Datum"));
    EXPECT_EQ(dialogs.S.Dates[0].Prompt, QStringLiteral("Zvolte datum rozvozu:"));
    EXPECT_EQ(dialogs.S.Dates[0].Offered, QDate::currentDate());
    EXPECT_EQ(d->Requests.FindById(a)->datrozvozu, before[0]);
    EXPECT_EQ(d->Requests.FindById(c)->datrozvozu, before[1]);
    // Cancelled: still rebuilt with its first row selected.
    const QList<QTreeWidgetItem*> selected = window->ListView1->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], window->ListView1->topLevelItem(0));

    dialogs.S.Answer = QDate(2026, 6, 1);
    vx::test::SelectRows(window->ListView1, {a, c});
    window->Datumroyvoyu1Click(nullptr);
    EXPECT_EQ(d->Requests.FindById(a)->datrozvozu, Day(QDate(2026, 6, 1)));
    EXPECT_EQ(d->Requests.FindById(c)->datrozvozu, Day(QDate(2026, 6, 1)));
    // The second request was not selected and must keep its own date.
    EXPECT_NE(d->Requests.FindById(model.Requests[1])->datrozvozu, Day(QDate(2026, 6, 1)));
    EXPECT_EQ(vx::test::RowOf(window->ListView1, c)->text(7), QStringLiteral("01.06.2026"));

    // No date dialog in the program: told so, nothing asked.
    dialogs.S.WithDate = false;
    vx::test::SelectRows(window->ListView1, {a});
    window->Datumroyvoyu1Click(nullptr);
    // Two dialogs were opened before and none now; the single message is the first of this test.
    EXPECT_EQ(dialogs.S.Dates.size(), 2u);
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST_F(FollowUpDialogs, ThePostOfficeOfAKnownPostcodeNamesTheRequestOrStop)
{
    QProcess python;
    // A script makes the post office database in the folder where the program looks for it. This
    // has to be done before the first lookup below.
    python.start(QStringLiteral("python3"),
                 {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/mksidedb.py"),
                  folder.filePath(QStringLiteral("db"))});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    TRouteStop* request = d->Requests.FindById(model.Requests[0]);
    // Written with a space here and without one at the stop below; the lookup has to find both
    // forms.
    request->psc = QStringLiteral("530 02");
    request->pasmo = QStringLiteral("I");
    window->FillRequestList(0);
    vx::test::SelectRows(window->ListView1, {request->id});
    item(window->PopupMenu3, "Piazendodacpoty1")->trigger();
    // The firm becomes "Pardubice 2" and the zone goes from "I" to "II"; joined, they read
    // "Pardubice 2II".
    EXPECT_EQ(request->firma + request->pasmo, QStringLiteral("Pardubice 2II"));
    EXPECT_EQ(vx::test::RowOf(window->ListView1, request->id)->text(0), QStringLiteral("Pardubice 2"));

    // A known post office without a zone empties the zone; an unknown postcode changes nothing.
    selectStops({0, 1});
    TRouteStop* first = stopAt(0);
    TRouteStop* second = stopAt(1);
    first->psc = QStringLiteral("53009");
    first->pasmo = QStringLiteral("I");
    second->psc = QStringLiteral("1234");
    second->pasmo = QStringLiteral("I");
    const QString firm = second->firma;
    item(window->PopupMenu4, "Piazendodacpoty2")->trigger();
    EXPECT_EQ(first->firma, QStringLiteral("Pardubice 9"));
    EXPECT_TRUE(first->pasmo.isEmpty());
    EXPECT_EQ(window->ListView3->topLevelItem(0)->text(0), QStringLiteral("Pardubice 9"));
    // The second stop is run alone, so that its unknown postcode is the one looked up and not that
    // of a stop selected with it.
    selectStops({1});
    window->Piazendodacpoty2Click(nullptr);
    EXPECT_EQ(second->firma + second->pasmo, firm + QStringLiteral("I"));
}

TEST_F(FollowUpDialogs, DoubleClicksEditInTheRequestDialogAndAStopsRouteSumsFollow)
{
    TRouteStop* request = d->Requests.FindById(model.Requests[0]);
    // Answers each request dialog with OK, a weight with a fraction and a volume of 30.
    dialogs.S.Request = [](TRequestArgs& a) {
        a.Weight = QStringLiteral("12,7");
        a.Volume = QStringLiteral("30");
        return true;
    };
    QTreeWidgetItem* row = vx::test::RowOf(window->ListView1, request->id);
    vx::test::SelectRows(window->ListView1, {request->id});
    // The row has to be in view, or its rectangle would lie outside the viewport and the clicks
    // would miss it.
    window->ListView1->scrollToItem(row);
    // A double click as the window system delivers it: the second press comes before it.
    QWidget* viewport = window->ListView1->viewport();
    const QPoint at = window->ListView1->visualItemRect(row).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // One dialog for the whole series of presses: the single clicks before the double click must
    // not open it.
    ASSERT_EQ(dialogs.S.Requests.size(), 1u);
    // The 12 500 g are offered in whole kilograms as "12". The answer loses its fraction as well:
    // "12,7" becomes 12 000 g.
    EXPECT_EQ(dialogs.S.Requests[0].Weight, QStringLiteral("12"));
    EXPECT_EQ(dialogs.S.Requests[0].Firm, request->firma);
    EXPECT_EQ(request->g, 12000);
    EXPECT_EQ(vx::test::RowOf(window->ListView1, request->id)->text(4), QStringLiteral("12"));

    // A stop of 350 000 g now weighs 12 000 g: the route's 1 750 000 g lose the difference.
    TRoute* r = routeB();
    r->g = 1750000;
    r->objem = 100;
    selectStops({1});
    TRouteStop* stop = stopAt(1);
    // Differs from the 30 that the dialog answers, so that the route's volume moves as well: 100
    // less 10 and plus 30 gives 120.
    stop->objem = 10;
    window->ListView3DblClick(nullptr);
    EXPECT_EQ(stop->g, 12000);
    EXPECT_EQ(r->g, 1750000 - 350000 + 12000);
    EXPECT_EQ(r->objem, 120);
    EXPECT_EQ(vx::test::RowOf(window->ListView2, r->id)->text(4), QStringLiteral("1412"));
    // Cancelled: nothing changes.
    dialogs.S.Request = nullptr;
    selectStops({1});
    window->ListView3DblClick(nullptr);
    EXPECT_EQ(r->g, 1412000);
    EXPECT_EQ(dialogs.S.Requests.size(), 3u);
}

TEST_F(FollowUpDialogs, TheGpsPlayerOpensBesideTheWindowOnceAndIsShownAfterwards)
{
    QAction* gps = item(window->PopupMenu1, "PehrvaGPS1");
    gps->trigger();
    ASSERT_EQ(dialogs.S.Players, 1);
    // A QPointer turns null when the widget is destroyed, so the checks below would notice a
    // player that was replaced instead of shown again.
    QPointer<QWidget> player = program->InOut->GpsPlayer;
    ASSERT_TRUE(player);
    // Inside the main window the child sits in a frame of its own, its parent; the player is
    // placed by that frame.
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    // The player's right edge is 10 pixels inside the frame's and its top 100 below: in a frame
    // 900 wide, 200 for the player and 10 for the gap put it 690 from the left.
    EXPECT_EQ(player->pos(), QPoint(corner.x() + frame->width() - 200 - 10, corner.y() + 100));
    player->hide();
    // Asked for from the main window this time; the hidden player must come back without the
    // factory being called a second time.
    ASSERT_TRUE(program->Trigger("PehrvaGPS1"));
    EXPECT_EQ(dialogs.S.Players, 1);
    EXPECT_TRUE(player->isVisible());
    EXPECT_TRUE(answers.calls().empty());

    // No player in this program: told so.
    program->InOut->CloseGpsPlayer();
    // The old player has to be closed first, as an existing one would be shown without asking the
    // factory.
    dialogs.S.WithPlayer = false;
    gps->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
}

// Departure place (0, 0) and stops on the x axis, driven at 10 m/s without service times.
TRoute* FittingRoute(TDistribution& d, double Start,
                     std::initializer_list<std::tuple<int, double, double>> Stops)
{
    TRoute* r = d.CreateRoute();
    r->name = QStringLiteral("Okna %1").arg(r->id);
    r->idxod = r->idyod = QStringLiteral("0");
    r->timeodjezdu = Start;
    // The x is a distance in metres from the departure place: 18000 at 10 m/s is 30 minutes. The
    // two times are the stop's window.
    for (auto [x, from, to] : Stops) {
        TRouteStop* s = d.CreateStop();
        s->idx = QString::number(x);
        s->idy = QStringLiteral("0");
        s->zdrzeni = 0;
        s->timeod = from;
        s->timedo = to;
        // A wait that fitting never gives in this test, so a route that still shows 0:05 was not
        // touched.
        s->timevlozka = Clock(0, 5);
        r->stops->Append(s, QString::number(s->id));
    }
    d.Routes.Append(r, QString::number(r->id));
    return r;
}

QStringList Waits(const TRoute* r)
{
    QStringList waits;
    for (const TRouteStop* s : r->stops->Items())
        waits << vx::planning::TimeOfDayText(s->timevlozka);
    return waits;
}

TEST_F(FollowUpDialogs, FittingFromTheMenuMeasuresThenWaitsForTheWindows)
{
    // 30 min to A, 40 min on to B, 30 min on to C.
    TRoute* fitted = FittingRoute(
        *d, Clock(7, 0),
        {{18000, Clock(8, 0), Clock(12, 0)}, {42000, 0, Clock(23, 59)}, {60000, Clock(9, 30), Clock(10, 0)}});
    // Same stops but an hour later: it is there at 8:30, 9:10 and 9:40, inside each window, so
    // fitting must take its waits away.
    TRoute* early = FittingRoute(
        *d, Clock(8, 0),
        {{18000, Clock(8, 0), Clock(12, 0)}, {42000, 0, Clock(23, 59)}, {60000, Clock(9, 30), Clock(10, 0)}});
    window->FillRouteList(0, 0, -1);
    selectRoute(fitted->id);
    ASSERT_TRUE(program->Trigger("Aktulntrasy3"));
    // A number above 0 shows that the route was measured on the map before its times were worked
    // out.
    EXPECT_GT(fitted->maproute, 0);
    // Leaving at 7:00 it reaches the first stop at 7:30 and waits 30 minutes for 8:00. The second
    // is reached at 8:40, within its window. The third is reached at 9:10 and waits 20 minutes for
    // 9:30.
    EXPECT_EQ(Waits(fitted), (QStringList{"00:30:00", "00:00:00", "00:20:00"}));
    EXPECT_EQ(fitted->timeodjezdu, Clock(7, 0));
    QStringList arrivals;
    for (int i = 0; i < window->ListView3->topLevelItemCount(); ++i)
        arrivals << window->ListView3->topLevelItem(i)->text(6);
    // The list shows the time after the wait: 08:00 for the first stop, although the drive ends at
    // 7:30.
    EXPECT_EQ(arrivals, (QStringList{"08:00", "08:40", "09:30"}));
    // Not measured nor fitted: the other route keeps its waits.
    EXPECT_EQ(Waits(early), QStringList(3, QStringLiteral("00:05:00")));

    // Every route: the early one is inside all its windows and waits nowhere.
    ASSERT_TRUE(program->Trigger("Vechnytrasy1"));
    // Fitting a second time gives the same waits: they are worked out anew and not added to the
    // old ones.
    EXPECT_EQ(Waits(fitted), (QStringList{"00:30:00", "00:00:00", "00:20:00"}));
    EXPECT_EQ(Waits(early), QStringList(3, QStringLiteral("00:00:00")));
    // Fitting every route rebuilds the lists but keeps the chosen route, whose stops are still
    // shown.
    EXPECT_EQ(TMDIChild::RowId(TMDIChild::FirstSelectedRow(window->ListView2)), fitted->id);
    EXPECT_EQ(window->ListView3->topLevelItem(2)->text(6), QStringLiteral("09:30"));
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

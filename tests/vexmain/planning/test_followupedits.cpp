// Follow-up edits in the distribution window: reversing a route, the time-window check of the
// current route and the arrival shown beside the departure picker.

#include "planningsupport.h"

#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/planning/TMDIChild.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::test::Clock;

class FollowUpEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        model = vx::test::PutFixtureModel(*d);
        window->FillRouteList(0, 0, -1);
    }
    void TearDown() override { program.reset(); }

    void selectRoute(int id)
    {
        window->ListView2->clearSelection();
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(window->ListView2->topLevelItem(i)) == id)
                window->ListView2->topLevelItem(i)->setSelected(true);
    }
    static QList<int> stopIds(const TRoute* r)
    {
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
        stops[i]->time2 = Clock(0, 45 + 10 * i);
        stops[i]->timeod = Clock(9, 0);
        stops[i]->timedo = Clock(10, 0);
    }
    selectRoute(model.RouteB);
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
    window->Edit4->setText(QStringLiteral("25:30:15"));
    window->DateTimePicker1->setTime(QTime(6, 0));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("07:30:15"));
    window->DateTimePicker1->setTime(QTime(7, 1));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("08:31:15"));
}

TEST_F(FollowUpEdits, PromptsKeepOrReplaceTheirFieldsByTheTable)
{
    QStringList prompts;
    QString answer;
    bool cancel = false;
    program->Form->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        EXPECT_EQ(caption, QStringLiteral("Změna"));
        prompts << prompt;
        return cancel ? value : answer;
    };
    window->FillRequestList(0);
    ASSERT_GE(window->ListView1->topLevelItemCount(), 2);
    window->ListView1->topLevelItem(0)->setSelected(true);
    window->ListView1->topLevelItem(1)->setSelected(true);
    TRouteStop* first = d->Requests.FindById(TMDIChild::RowId(window->ListView1->topLevelItem(0)));
    TRouteStop* last = d->Requests.FindById(TMDIChild::RowId(window->ListView1->topLevelItem(1)));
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
    for (auto handler : {&TMDIChild::Zmnaulice1Click, &TMDIChild::Zmnaobce3Click, &TMDIChild::ZmnaPS1Click,
                         &TMDIChild::Zmnaobjemu1Click}) {
        (window->*handler)(nullptr);
        reselect();
    }
    EXPECT_EQ(last->ulice + last->name + last->psc, QStringLiteral("DlouháBrno60200"));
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
    EXPECT_EQ(prompts.mid(0, 6),
              (QStringList{QStringLiteral("Zadejte název ulice:"), QStringLiteral("Zadejte objem nákladu:"),
                           QStringLiteral("Zadejte název ulice:"), QStringLiteral("Zadejte název obce:"),
                           QStringLiteral("Zadejte PSČ obce:"), QStringLiteral("Zadejte objem nákladu:")}));

    // Stops: an empty town or postcode empties it.
    TRoute* r = d->Routes.FindById(model.RouteB);
    selectRoute(model.RouteB);
    ASSERT_GT(window->ListView3->topLevelItemCount(), 0);
    window->ListView3->topLevelItem(0)->setSelected(true);
    TRouteStop* stop = r->stops->FindById(TMDIChild::RowId(window->ListView3->topLevelItem(0)));
    stop->name = QStringLiteral("Praha");
    stop->psc = QStringLiteral("11000");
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
    const TRouteStop* copy = all[3];
    EXPECT_GT(copy->id, model.Requests[2]);
    EXPECT_EQ(copy->firma, source->firma);
    EXPECT_EQ(copy->namemap, source->name);
    EXPECT_EQ(copy->g, source->g);
    EXPECT_EQ(copy->timeod, source->timeod);
    EXPECT_EQ(copy->timedo, source->timedo);
    EXPECT_EQ(copy->zdrzeni, Clock(0, 40));
    EXPECT_EQ(copy->pasmo + copy->pozn, QStringLiteral("217"));
    EXPECT_EQ(copy->codecount, 1);
    EXPECT_EQ(copy->codes[0], 5);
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
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_NE(to[i]->id, from[i]->id);
        EXPECT_EQ(to[i]->firma, from[i]->firma);
        EXPECT_EQ(to[i]->zdrzeni, from[i]->zdrzeni);
    }
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 5);
}

TEST_F(FollowUpEdits, PragueAtlasStreetOpensThePickListWithoutAPrompt)
{
    QStringList prompts;
    program->Form->InputBox = [&](const QString&, const QString& prompt, const QString& value) {
        prompts << prompt;
        return value;
    };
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

} // namespace

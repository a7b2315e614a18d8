// Measuring every route of the distribution window on the demo atlas through the routing
// module, checked against tools/routecli leg by leg.

#include "planningsupport.h"

#include "common/RoutecliSupport.h"

#include "mapengine/ruvo/ruvo.h"
#include "platform/text/Cp1250.h"
#include "tools/kartovi/TRuvoKartovi.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planmap/itinerarytext.h"
#include "vexmain/planning/TMDIChild.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The module's own itinerary of a route, as the map control hands it on.
class DemoKartovi : public TRuvoKartovi {
public:
    DemoKartovi() : TRuvoKartovi(QStringLiteral("CzRep")) {}
    QString RoutingGetDescription(int routeId) override
    {
        FakeKartovi::RoutingGetDescription(routeId);
        const char* text = ::RoutingGetRouteDescription(MapWindow(), "CzRep", routeId);
        const QString description = text ? vx::text::fromCp1250(QByteArray(text)) : QString();
        ::RoutingFreeRouteDescription(text);
        return description;
    }
};

// The route routecli finds for one leg.
vx::test::RoutecliRoute RoutecliLeg(const QString& from, const QString& to, int mode)
{
    return vx::test::runRoutecli(
        {QStringLiteral("--net"),
         qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/atlas/czrep/net/czrep.mrf"),
         QStringLiteral("--map"), QStringLiteral("CzRep"), QStringLiteral("--from"), from,
         QStringLiteral("--to"), to, QStringLiteral("--mode"), QString::number(mode)});
}

TEST(RoutesOnTheDemoAtlas, EveryRouteMeasuredIsAsLongAsItsLegsByTheRoutingTool)
{
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    QString why;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    vx::test::PlanningProgram program(firm.path(), true);
    MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
    // The module's session ends after the map has left its atlas, which would start it again.
    struct ModuleSession {
        ~ModuleSession() { RoutingExitInstance(); }
    } session;
    DemoKartovi map;
    TMDIChild window;
    window.DistributionName = QStringLiteral("Rozvoz");
    window.SetConnectionName(QStringLiteral("Con"));
    window.AttachDistribution();
    window.PlaceMapControl(&map, nullptr);
    TDistribution* d = window.Distribution;
    ASSERT_NE(d, nullptr);

    // Towns of the demo atlas: Olšany u Vršku, Vranov u Kopečku and others of its route table.
    const QStringList towns[] = {{"-10149,-14345", "-7369,-15826", "-5617,-14554"},
                                 {"-8009,-15625", "-8322,-13712", "-9973,-13294"}};
    std::vector<TRoute*> routes;
    for (const QStringList& stops : towns) {
        TRoute* r = d->CreateRoute();
        r->name = QStringLiteral("Trasa %1").arg(r->id);
        for (const QString& place : stops) {
            TRouteStop* s = d->CreateStop();
            s->idx = place.section(QLatin1Char(','), 0, 0);
            s->idy = place.section(QLatin1Char(','), 1, 1);
            r->stops->Append(s, QString::number(s->id));
        }
        d->Routes.Append(r, QString::number(r->id));
        routes.push_back(r);
    }
    window.FillRouteList(0, 0, 0);
    window.ListView2->clearSelection();
    window.ListView2->topLevelItem(1)->setSelected(true);

    window.Vechnytrasy1Click(nullptr);
    for (size_t i = 0; i < routes.size(); ++i) {
        TRoute* r = routes[i];
        ASSERT_GT(r->maproute, 0) << i;
        // The module routes the fastest way by default: routecli's mode 0.
        int legs = 0;
        int parts = 0;
        for (int k = 0; k + 1 < towns[i].size(); ++k) {
            const vx::test::RoutecliRoute leg = RoutecliLeg(towns[i][k], towns[i][k + 1], 0);
            ASSERT_GT(leg.Length, 0) << i << " " << k;
            legs += leg.Length;
            parts += leg.Parts;
        }
        // The module rounds each edge part's length apart, routecli each leg's sum once.
        EXPECT_LE(std::abs(r->m - legs), parts) << i << ": " << r->m << " against " << legs;
        EXPECT_FALSE(
            map.Calls.filter(QStringLiteral("RoutingHighlightRoute(%1) = 1").arg(r->maproute)).isEmpty())
            << i;
        EXPECT_GT(r->stops->Items().back()->time2, r->stops->Items().front()->time2) << i;
    }
    // The panel shows the selected route with the module's itinerary tidied.
    QPlainTextEdit given;
    given.setPlainText(map.RoutingGetDescription(routes[1]->maproute));
    const QStringList lines = given.toPlainText().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 2);
    const QStringList shown = window.Memo2->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(shown, vx::planning::CleanItineraryLines(lines));
    EXPECT_NE(shown, lines);
    for (const QString& line : shown)
        EXPECT_TRUE(line.contains(QLatin1Char('\t'))) << line.toStdString();
    // Time column gone, the street lines joined to their step, the map remark dropped.
    EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8("\t\tZačátek trasy \t "))) << shown[0].toStdString();
    EXPECT_FALSE(window.Memo2->toPlainText().contains(QString::fromUtf8("(pozice zadána z mapy)")));
    EXPECT_EQ(routes[1]->itinerar, window.Memo2->toPlainText());
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

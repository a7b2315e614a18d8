// Stops dragged from the stop list onto the real map control's picture, with a real drag: this
// program runs on Qt's minimal platform, whose drag is Qt's own simple drag (as on the VNC
// platform); the offscreen platform ends every drag at once.

#include "atlaswindow.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/TMDIChild.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::win::IDYES;

class MapDragOnTheAtlas : public vx::test::AtlasWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal"));
        AtlasWindowTest::SetUp();
    }
    // A route of the stops at the places (map x, y), 1000 g each, named after the route.
    TRoute* routeAt(const QString& name, std::vector<std::pair<const char*, const char*>> places)
    {
        TRoute* route = d->CreateRoute();
        route->name = name;
        d->Routes.Append(route, QString::number(route->id));
        for (const auto& [x, y] : places) {
            TRouteStop* s = d->CreateStop();
            s->firma = QStringLiteral("%1 %2").arg(name).arg(route->stops->Count() + 1);
            s->g = 1000;
            s->idx = QString::fromLatin1(x);
            s->idy = QString::fromLatin1(y);
            route->stops->Append(s, QString::number(s->id));
            TDistribution::AddSums(route, s);
        }
        return route;
    }
    // The lists filled, the route selected and shown.
    void show(const TRoute* route)
    {
        w->FillRequestList(0);
        w->FillRouteList(0, 0, 0);
        vx::test::SelectRows(w->ListView2, {route->id});
        w->ShowRoute(vx::test::RowOf(w->ListView2, route->id), 0);
    }
    // Presses on the list's row, moves the pointer far enough to start the list's drag, and
    // within the drag moves it onto the map's point and lets go.
    void drag(QTreeWidget* list, QTreeWidgetItem* row, QPoint onMap) { drag(list, row, surface, onMap); }
    // The same onto the point of another widget (a list's viewport).
    void drag(QTreeWidget* list, QTreeWidgetItem* row, QWidget* target, QPoint onMap)
    {
        list->scrollToItem(row);
        const QPoint from = list->visualItemRect(row).center();
        // The window system's pointer over the row, where the drag begins.
        QWidget* top = list->window();
        QTest::mouseMove(top->windowHandle(), list->viewport()->mapTo(top, from));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(list->viewport(), from + QPoint(2, 0));
        const auto dropped = std::make_shared<bool>(false);
        QTimer::singleShot(0, target, [target, onMap, dropped] {
            QTest::mouseMove(target, onMap - QPoint(3, 3));
            QTest::mouseMove(target, onMap);
            QTest::mouseRelease(target, Qt::LeftButton, {}, onMap);
            *dropped = true;
        });
        // Returns when the drag ends.
        QTest::mouseMove(list->viewport(), from + QPoint(QApplication::startDragDistance() + 10, 0));
        EXPECT_TRUE(*dropped) << "the list started no drag";
        QCoreApplication::processEvents();
    }
};

TEST_F(MapDragOnTheAtlas, StopsDraggedOntoTheMapReturnToTheRequests)
{
    TRoute* route =
        routeAt(QStringLiteral("Trasa 1"), {{"-10149", "-14345"}, {"-7369", "-15826"}, {"-5617", "-14554"}});
    show(route);
    const TRouteStop* second = route->stops->Items()[1];
    const QPoint onMap(surface->width() / 2, surface->height() / 2);

    // A route dragged onto the map: refused, nothing asked.
    drag(w->ListView2, vx::test::RowOf(w->ListView2, route->id), onMap);
    EXPECT_EQ(TMDIChild::DragSource, QStringLiteral("ListView2"));
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(route->StopCount(), 3);

    // The second stop dragged onto the map, and the question answered Yes.
    answers.push(IDYES);
    drag(w->ListView3, vx::test::RowOf(w->ListView3, second->id), onMap);
    EXPECT_EQ(TMDIChild::DragSource, QStringLiteral("ListView3"));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete smazat zastávku?"));
    EXPECT_EQ(route->StopCount(), 2);
    EXPECT_EQ(route->g, 2000);
    ASSERT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(d->Requests.Items().front(), second);
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 2);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
}

// A stop dragged from the stop list onto another route's row: both routes are measured for
// their new stops, as measuring every route measures them.
TEST_F(MapDragOnTheAtlas, AStopDraggedOntoAnotherRouteLeavesBothMeasured)
{
    TRoute* routes[2] = {
        routeAt(QStringLiteral("A"), {{"-10149", "-14345"}, {"-7369", "-15826"}, {"-5617", "-14554"}}),
        routeAt(QStringLiteral("B"), {{"-8009", "-15625"}, {"-8322", "-13712"}})};
    show(routes[0]);
    w->Vechnytrasy1Click(nullptr);
    const int before[2] = {routes[0]->m, routes[1]->m};
    const QString itineraryBefore = routes[1]->itinerar;
    ASSERT_GT(before[1], 0);

    QTreeWidgetItem* target = vx::test::RowOf(w->ListView2, routes[1]->id);
    drag(w->ListView3, vx::test::RowOf(w->ListView3, routes[0]->stops->Items()[1]->id),
         w->ListView2->viewport(), w->ListView2->visualItemRect(target).center());
    ASSERT_EQ(routes[0]->StopCount(), 2);
    ASSERT_EQ(routes[1]->StopCount(), 3);
    struct Figures {
        int m;
        double time;
        QString itinerary;
    };
    const Figures dropped[2] = {{routes[0]->m, routes[0]->time1, routes[0]->itinerar},
                                {routes[1]->m, routes[1]->time1, routes[1]->itinerar}};
    EXPECT_NE(dropped[1].itinerary, itineraryBefore);
    w->Vechnytrasy1Click(nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(routes[i]->name.toStdString());
        EXPECT_NE(dropped[i].m, before[i]);
        EXPECT_GT(dropped[i].time, 0);
        EXPECT_EQ(dropped[i].m, routes[i]->m);
        EXPECT_DOUBLE_EQ(dropped[i].time, routes[i]->time1);
        EXPECT_EQ(dropped[i].itinerary, routes[i]->itinerar);
    }
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

// The distribution window's map clicks on the real map control with the demo atlas: mouse
// clicks on the map's picture enter requests, route places and new positions at the clicked
// places, and the markers of the new requests appear where the clicks were.

#include "atlaswindow.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TKartoviControlWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString FromMap = QStringLiteral("Zadáno z mapy");

using MapClicksOnTheAtlas = vx::test::AtlasWindowTest;

TEST_F(MapClicksOnTheAtlas, ClicksEnterRequestsWhereTheMarkersThenAppear)
{
    EXPECT_EQ(real->Atlas(), QStringLiteral("CzRep"));
    // The mode from the map's own pop-up, opened by a right click on the picture.
    const QPoint corner(40, 40);
    QCursor::setPos(surface->mapToGlobal(corner));
    QTest::mouseClick(surface, Qt::RightButton, {}, corner);
    ASSERT_TRUE(QTest::qWaitFor([this] { return w->PopupMenu1->isVisible(); }, 30000));
    QAction* mode = mapItem("Zadvatpoadavky1");
    QTest::mouseClick(w->PopupMenu1, Qt::LeftButton, {}, w->PopupMenu1->actionGeometry(mode).center());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->PopupMenu1->isVisible(); }, 30000));
    ASSERT_TRUE(w->CheckBox4->isChecked());
    EXPECT_EQ(d->Requests.Count(), 0);
    const QImage before = surface->grab().toImage();

    const QPoint centre(surface->width() / 2, surface->height() / 2);
    const QPoint points[] = {centre, centre + QPoint(-80, -50), centre + QPoint(80, 50)};
    for (const QPoint& at : points)
        click(at);
    ASSERT_EQ(d->Requests.Count(), 3);
    const std::vector<TRouteStop*> requests = d->Requests.Items();
    for (int i = 0; i < 3; ++i) {
        const TRouteStop* r = requests[std::size_t(i)];
        EXPECT_EQ(r->name, FromMap);
        EXPECT_EQ(r->firma, QStringLiteral("nová firma"));
        expectAt(r->idx, r->idy, points[i], "request");
    }
    // The centre of the picture is the map's position; points the same way off it lie the same
    // distance off it on the map.
    const int cx = requests[0]->idx.toInt(), cy = requests[0]->idy.toInt();
    EXPECT_LE(std::abs(cx - real->XPos().toInt()), 30) << real->XPos().toStdString();
    EXPECT_LE(std::abs(cy - real->Ypos().toInt()), 30) << real->Ypos().toStdString();
    const int dx1 = requests[1]->idx.toInt() - cx, dy1 = requests[1]->idy.toInt() - cy;
    const int dx2 = requests[2]->idx.toInt() - cx, dy2 = requests[2]->idy.toInt() - cy;
    EXPECT_LT(dx1, 0);
    EXPECT_NE(dy1, 0);
    EXPECT_LE(std::abs(dx1 + dx2), std::abs(dx1) / 40 + 20);
    EXPECT_LE(std::abs(dy1 + dy2), std::abs(dy1) / 40 + 20);

    // The redraw puts a marker on each clicked place.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->Timer1->isActive(); }, 30000));
    QCoreApplication::processEvents();
    const QImage after = surface->grab().toImage();
    ASSERT_EQ(after.size(), before.size());
    for (const QPoint& at : points) {
        int changed = 0;
        for (int y = at.y() - 12; y <= at.y() + 12; ++y)
            for (int x = at.x() - 12; x <= at.x() + 12; ++x)
                if (before.rect().contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                    ++changed;
        EXPECT_GT(changed, 20) << "no marker at " << at.x() << "," << at.y();
    }
    vx::test::saveScreenshot(program->Form, QStringLiteral("planmap-click"));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(MapClicksOnTheAtlas, RoutePlacesAndNewPositionsComeFromTheClickedPlaces)
{
    TRoute* route = d->CreateRoute();
    route->name = QStringLiteral("Trasa 1");
    d->Routes.Append(route, QString::number(route->id));
    TRouteStop* stop = d->CreateStop();
    stop->firma = QStringLiteral("Zastávka");
    stop->idx = QStringLiteral("-8009");
    stop->idy = QStringLiteral("-15625");
    route->stops->Append(stop, QString::number(stop->id));
    TDistribution::AddSums(route, stop);
    TRouteStop* request = d->CreateStop();
    request->firma = QStringLiteral("Požadavek");
    request->idx = QStringLiteral("-8322");
    request->idy = QStringLiteral("-13712");
    d->Requests.Append(request, QString::number(request->id));
    w->FillRequestList(0);
    w->FillRouteList(0, 0, 0);
    vx::test::SelectRows(w->ListView2, {route->id});
    w->ShowRoute(vx::test::RowOf(w->ListView2, route->id), 0);

    const QPoint centre(surface->width() / 2, surface->height() / 2);
    const QPoint departure = centre + QPoint(-60, 40), arrival = centre + QPoint(70, -30);
    const QPoint requestPlace = centre + QPoint(30, 60), stopPlace = centre + QPoint(-40, -70);

    mapItem("Zadnmstaodjezdu1")->trigger();
    click(departure);
    mapItem("Zadnmstadojezdu1")->trigger();
    click(arrival);
    mapItem("Zadnmstadojezdu1")->trigger(); // the mode off again
    ASSERT_FALSE(w->CheckBox6->isChecked());
    EXPECT_EQ(route->mistood, FromMap);
    EXPECT_EQ(route->mistodo, FromMap);
    expectAt(route->idxod, route->idyod, departure, "departure");
    expectAt(route->idxdo, route->idydo, arrival, "arrival");

    // The selected request, then the selected stop of the selected route.
    vx::test::SelectRows(w->ListView1, {request->id});
    w->PopupMenu3->findChild<QAction*>(QStringLiteral("Zmnapolohynamap3"))->trigger();
    ASSERT_TRUE(w->CheckBox8->isChecked());
    EXPECT_EQ(w->PageControl2->currentWidget(), w->TabSheet5);
    click(requestPlace);
    EXPECT_FALSE(w->CheckBox8->isChecked());
    vx::test::SelectRows(w->ListView3, {stop->id});
    w->PopupMenu4->findChild<QAction*>(QStringLiteral("Zmnapolohynamap2"))->trigger();
    ASSERT_TRUE(w->CheckBox9->isChecked());
    click(stopPlace);
    EXPECT_FALSE(w->CheckBox9->isChecked());
    EXPECT_EQ(request->name, FromMap);
    EXPECT_EQ(stop->name, FromMap);
    expectAt(request->idx, request->idy, requestPlace, "request");
    expectAt(stop->idx, stop->idy, stopPlace, "stop");
    EXPECT_EQ(d->Requests.Count(), 1);
    EXPECT_EQ(route->StopCount(), 1);

    // With no mode, a click on the request's marker puts it on the selected route.
    click(requestPlace);
    EXPECT_EQ(d->Requests.Count(), 0);
    ASSERT_EQ(route->StopCount(), 2);
    EXPECT_EQ(route->stops->Items().back(), request);
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

// The drag of a planned route from the "Rozvoz" window's route list onto its vehicle in the tree
// of the "Jízdy" window, side by side in the main window, with the pointer of a real X display
// (xdotool): the program's own trip dialog opens after the drag and its "Ok" writes the trip.

#include "registersupport.h"

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/logbook/TJizdaDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace vx::test {
namespace {

class RouteDragTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        io->Dialogs = &programDialogs;
        ASSERT_NE(openTrips(), nullptr);
        mainItem("Rozvoz1")->trigger();
        settle();
        for (QMdiSubWindow* child : form->ChildOrder())
            if (auto* window = dynamic_cast<TMDIChild*>(child->widget()))
                planning = window;
        ASSERT_NE(planning, nullptr);
        // Side by side: "Rozvoz" on the left, "Jízdy" on the right.
        const QRect area = form->MdiArea->viewport()->rect();
        for (QMdiSubWindow* child : form->ChildOrder()) {
            child->showNormal();
            const bool left = child->widget() == planning;
            child->setGeometry(left ? 0 : area.width() / 2, 0, area.width() / 2, area.height());
        }
        settle();
    }
    void TearDown() override
    {
        io->Dialogs = nullptr;
        RegisterTest::TearDown();
    }
    // The real pointer pressed at From, moved in steps to To and released there.
    void drag(QPoint from, QPoint to)
    {
        QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                          QStringLiteral("1")};
        for (int i = 1; i <= 10; ++i) {
            const QPoint at = from + (to - from) * i / 10;
            steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
              << QStringLiteral("1");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), steps);
        ASSERT_TRUE(xdotool.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000));
    }

    TProgramDialogFactory programDialogs;
    TMDIChild* planning = nullptr;
};

TEST_F(RouteDragTest, ARouteDraggedOntoItsVehicleBecomesATrip)
{
    TDistribution* distribution = planning->Distribution;
    ASSERT_NE(distribution, nullptr);
    TRoute* route = distribution->CreateRoute();
    route->name = QStringLiteral("Trasa 1");
    route->car = QStringLiteral("1A1 0007 Avia");
    route->mistood = QStringLiteral("Brno");
    route->mistodo = QStringLiteral("Zlín");
    route->driver = QStringLiteral("Novák");
    route->m = 12400;
    distribution->Routes.Append(route, QString::number(route->id));
    planning->FillRouteList(0, 0, 0);
    settle();
    QTreeWidgetItem* row = planning->ListView2->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    planning->ListView2->setCurrentItem(row);
    QTreeWidgetItem* vehicle = item(vx::logbook::TGroup::Vehicles, QStringLiteral("1A1 0007"));
    ASSERT_NE(vehicle, nullptr);
    trips->TreeView1->scrollToItem(vehicle);
    settle();

    // The trip dialog, once it is up, confirmed with its "Ok".
    QString dialogTitle;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TJizdaDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialogTitle = dialog->windowTitle();
        // "Ok" clicked with the real pointer: the dialog takes the mouse after the drag.
        const QPoint ok = dialog->Button2->mapToGlobal(dialog->Button2->rect().center());
        QProcess::startDetached(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(ok.x()),
                                 QString::number(ok.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                                 QStringLiteral("click"), QStringLiteral("1")});
    });
    answer.start(100);

    const QPoint from =
        planning->ListView2->viewport()->mapToGlobal(planning->ListView2->visualItemRect(row).center());
    const QPoint to =
        trips->TreeView1->viewport()->mapToGlobal(trips->TreeView1->visualItemRect(vehicle).center());
    drag(from, to);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogTitle.isEmpty(); }, 10000)) << "no trip dialog";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 10000))
        << "the trip dialog took no click";
    settle();
    EXPECT_EQ(rows(QStringLiteral("SELECT rozdil, text1, trasa, driver FROM putovky WHERE idcar = 7 AND "
                                  "text1 = 'Trasa 1'")),
              QStringList{"12|Trasa 1|Brno Zlín|Novák"});
    saveScreenshot(form, QStringLiteral("route-drag"));
}

} // namespace
} // namespace vx::test

// The request and route lists and the route panel of the distribution window inside the real
// main window, on the fixture firm with the fixture model put into the window's distribution.

#include "planningsupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/database/TownLoaderView.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using vx::win::ScriptedAnswerer;

namespace {

// A time as a fraction of a day: Clock(7, 30) is 27000 / 86400 = 0.3125. Minutes may run past 59
// or below 0, since the parts are simply added, so Clock(7, 3 + 120) is 9:03; the time window
// cases rely on this.
double Clock(int h, int m, int s = 0)
{
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

using vx::test::Texts;

// Every test gets its own settings folder, firm, program and window. The tests change the model
// through d, call the window's fill or show methods and then read the widgets, because a changed
// model does not reach the rows by itself.
class Lists : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so the bodies
    // may use window, d and model without checking them.
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        // The model's ids are kept, so that the tests name requests, routes and stops by id and
        // not by assumed numbers.
        model = vx::test::PutFixtureModel(*d);
    }
    // The program goes while the firm, the answerer and the settings folder still exist. It may be
    // null if SetUp stopped early, which reset allows. After this, window and d must not be used.
    void TearDown() override { program.reset(); }

    // The icon of a row as an index of the window's image list.
    int icon(const QTreeWidgetItem* row) const
    {
        // Copies of a QIcon share their cache key, so equal keys mean that the row took its icon
        // from this very list. An equal picture loaded a second time would not match and gives -1.
        const qint64 key = row->icon(0).cacheKey();
        for (int i = 0; i < window->ImageList1.size(); ++i)
            if (window->ImageList1[i].cacheKey() == key)
                return i;
        return -1;
    }
    // Finds the row by the id stored in it, so the result does not depend on the order of the
    // rows. Without such a row it returns null, and the tests that use the result directly need
    // the route to be listed.
    QTreeWidgetItem* routeRow(int id) const
    {
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(window->ListView2->topLevelItem(i)) == id)
                return window->ListView2->topLevelItem(i);
        return nullptr;
    }
    // The ids come in row order, not in the order of selecting: with B selected first and A added
    // later the result is still {A, B}.
    QList<int> selectedRoutes() const
    {
        QList<int> ids;
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            if (window->ListView2->topLevelItem(i)->isSelected())
                ids << TMDIChild::RowId(window->ListView2->topLevelItem(i));
        return ids;
    }
    // Tells whether a command group is enabled and also checks that its actions agree. A mixed
    // group records a failure and returns false; a group without actions would return true.
    bool groupEnabled(TMDIChild::TCommandGroup group) const
    {
        bool all = true, none = true;
        // An enabled action disproves "none" and a disabled one disproves "all", so after a mixed
        // group both are false.
        for (QAction* a : window->CommandGroup(group))
            (a->isEnabled() ? none : all) = false;
        EXPECT_TRUE(all || none) << "group " << group << " is switched in part";
        return all;
    }
    // The load in percent as text, for example "50" for 1750 kg in a vehicle of 3500 kg, or "-1"
    // while no route is shown.
    QString gauge() const { return program->Form->StatusBar->PanelText(2); }
    TRoute* route(int id) const { return d->Routes.FindById(id); }
    // Clears first, so that the window gets the deselection of the old route and then the
    // selection of the new one. The route must have a row.
    void selectRoute(int id)
    {
        window->ListView2->clearSelection();
        routeRow(id)->setSelected(true);
    }
    // Has to run before the panel is shown for the setting to be seen there, as the test of the
    // computed length does by filling the list again after each change.
    void setCalcSetting(const char* name, const char* value)
    {
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
            .WriteString(QString::fromLatin1(name), QString::fromLatin1(value));
    }

    // Declared before the program, so that the folder is in place when the program is built and
    // outlives it.
    vx::test::ScopedSettingsFolder settings;
    // Records the message boxes with text, caption and flags. Tests end with an empty calls() to
    // prove that nothing was asked or reported on the way.
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    // Set by SetUp from the program and not owned here, as is d.
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    vx::test::FixtureModel model{};
};

// ---------------------------------------------------------------------------------------------
// Request list

TEST_F(Lists, RequestRowsTextsIconsAndTheFirstRowSelected)
{
    // Mode 0 rebuilds the rows from d->Requests, mode 1 only matches them to it, and mode 2 leaves
    // the list alone.
    window->FillRequestList(0);
    QTreeWidget* list = window->ListView1;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(
        Texts(list->topLevelItem(0)),
        QStringList({QStringLiteral("Pekárna U Mlýna"), QStringLiteral("Hlavní %1").arg(model.Requests[0]),
                     "Brno", "602 00", "12,5", "30", "08:00 - 10:00", "05.03.2026"}));
    EXPECT_EQ(list->topLevelItem(1)->text(4), "12");
    EXPECT_EQ(list->topLevelItem(1)->text(6), "00:00 - 23:59");
    EXPECT_EQ(list->topLevelItem(1)->text(7), "01.01.2000");
    // Weights are held in grams and shown in kilograms with a decimal comma, so a single gram
    // still has to appear and not be rounded to 0.
    EXPECT_EQ(list->topLevelItem(2)->text(4), "0,001");
    // ("0", "5") has a position; ("", "5") and ("0", "0") have none.
    EXPECT_EQ(icon(list->topLevelItem(0)), 4);
    EXPECT_EQ(icon(list->topLevelItem(1)), 8);
    EXPECT_EQ(icon(list->topLevelItem(2)), 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TMDIChild::RowId(list->topLevelItem(i)), model.Requests[i]);
    // The first row selected, with the selection's handling.
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_FALSE(list->topLevelItem(1)->isSelected());
    EXPECT_TRUE(groupEnabled(TMDIChild::CurrentRequestCommands));
    EXPECT_TRUE(window->ListView4->isEnabled());

    // With idx filled in, the second request has a position and leaves icon 8. It gets 5 and not
    // the 4 of the first row, whose idx is "0", so the icon depends on the value too.
    d->Requests.FindById(model.Requests[1])->idx = QStringLiteral("1200");
    window->FillRequestList(0);
    EXPECT_EQ(icon(list->topLevelItem(1)), 5);
    // Other modes do nothing.
    d->Requests.DeleteAll();
    // The requests are gone but the three rows must stay, which shows that this mode does not even
    // clear the list.
    window->FillRequestList(2);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // An empty list: nothing to select, the groups stay as the last event left them.
    window->FillRequestList(0);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Lists, SynchroniseTouchesOnlyTheRowsOfGoneAndNewRequests)
{
    QTreeWidget* list = window->ListView1;
    window->FillRequestList(0);
    list->clearSelection();
    // Comparing these pointers later proves that the row objects survived, which equal texts would
    // not. They are not used after the full rebuild at the end.
    QTreeWidgetItem* first = list->topLevelItem(0);
    QTreeWidgetItem* third = list->topLevelItem(2);

    // A changed weight keeps its text until a rebuild.
    d->Requests.FindById(model.Requests[0])->g = 500;
    d->Requests.Delete(model.Requests[1]);
    window->FillRequestList(1);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0), first);
    EXPECT_EQ(list->topLevelItem(1), third);
    // The request now weighs 500 g, yet the old text stays: mode 1 compares which requests exist,
    // not what they contain.
    EXPECT_EQ(first->text(4), "12,5");

    TRouteStop* added = d->CreateStop();
    added->firma = QStringLiteral("Nová");
    // Append puts the request at the end, while Add below puts it at the head. Both use the id as
    // text for the key, and the rows must follow this order.
    d->Requests.Append(added, QString::number(added->id));
    // A request taken in at the head gets its row there.
    TRouteStop* head = d->CreateStop();
    head->firma = QStringLiteral("První");
    d->Requests.Add(head, QString::number(head->id));
    window->FillRequestList(1);
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("První"));
    EXPECT_EQ(list->topLevelItem(1), first);
    EXPECT_EQ(list->topLevelItem(2), third);
    EXPECT_EQ(list->topLevelItem(3)->text(0), QStringLiteral("Nová"));
    EXPECT_EQ(TMDIChild::RowId(list->topLevelItem(3)), added->id);
    // Unlike the rebuild, which selects the first row, synchronising leaves an empty selection
    // empty.
    EXPECT_TRUE(list->selectedItems().isEmpty());

    window->FillRequestList(0);
    // Only the rebuild reads the weight again: 500 g becomes 0,5. The request is in row 1 now,
    // behind the one added at the head.
    EXPECT_EQ(list->topLevelItem(1)->text(4), "0,5");
}

TEST_F(Lists, RequestSelectionSwitchesTheRequestCommandsAndTheGoodsList)
{
    window->FillRequestList(0);
    QTreeWidget* list = window->ListView1;
    list->clearSelection();
    // Clearing the selection runs the selection handler, which switches off both the commands and
    // the goods list; selecting a row brings both back.
    EXPECT_FALSE(groupEnabled(TMDIChild::CurrentRequestCommands));
    EXPECT_FALSE(window->ListView4->isEnabled());
    list->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(groupEnabled(TMDIChild::CurrentRequestCommands));
    EXPECT_TRUE(window->ListView4->isEnabled());

    // The caption edited in place becomes the firm.
    QString text = QStringLiteral("Řeznictví U Kosů");
    // The handler finds the request by the id in the row, so the new name reaches the third
    // request although it is given only the row and the text.
    window->ListView1Edited(list->topLevelItem(2), text);
    EXPECT_EQ(d->Requests.FindById(model.Requests[2])->firma, text);
    // The editor commits through the same handler.
    list->setCurrentItem(list->topLevelItem(0));
    // Opens the real in-place editor, which Qt creates as a line edit below the list; that is why
    // it can be found as a child.
    list->editItem(list->topLevelItem(0), 0);
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Pekárna Nová"));
    // commitData is a protected slot of the item view and can't be called directly, so it is run
    // by name. It stands for the user finishing the edit.
    QMetaObject::invokeMethod(list, "commitData", Q_ARG(QWidget*, editor));
    EXPECT_EQ(d->Requests.FindById(model.Requests[0])->firma, QStringLiteral("Pekárna Nová"));
}

// ---------------------------------------------------------------------------------------------
// Route list

TEST_F(Lists, RouteRowsAndTheSelectModes)
{
    // Set before the fill, since the check box takes its state from the route when the row is
    // made.
    route(model.RouteB)->idchecked = true;
    // The arguments are the mode, the route id and the select rule. Select 0 takes the first row,
    // 1 the last, 2 the row with the given id and 3 none.
    window->FillRouteList(0, 0, 0);
    QTreeWidget* list = window->ListView2;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(Texts(list->topLevelItem(1)),
              QStringList({"Trasa 2", "1B2 3456 Avia", "Brno  (Brno-město) (602 00)",
                           "Brno  (Brno-město) (602 00)", "1750", "150"}));
    // The load is shown in kilograms, without a separator for thousands.
    EXPECT_EQ(list->topLevelItem(0)->text(4), "30000");
    EXPECT_EQ(icon(list->topLevelItem(1)), 0);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteA}));

    window->FillRouteList(0, 0, 1);
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteC}));
    // Select 2 adds the rows of the key; an unknown key changes nothing.
    window->FillRouteList(3, model.RouteB, 2);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteB}));
    // With mode 1 an unknown id appends no row, and with select 2 it must not drop the selection
    // that is there.
    window->FillRouteList(1, 9999, 2);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteB}));
    routeRow(model.RouteA)->setSelected(true);
    // The same with two routes selected: both have to stay, so the fill may not reduce a multiple
    // selection to one row.
    window->FillRouteList(1, 9999, 2);
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteA, model.RouteB}));

    // Mode 1 appends the key's row; select 1 takes it.
    TRoute* added = d->CreateRoute();
    added->name = QStringLiteral("Nová trasa 1");
    // CreateRoute only makes the route. It has to be in d->Routes under its id before the fill can
    // find it and append its row.
    d->Routes.Append(added, QString::number(added->id));
    window->FillRouteList(1, added->id, 1);
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(3)->text(0), QStringLiteral("Nová trasa 1"));
    // The last row alone is selected now; A and B, selected before, have to be released.
    EXPECT_EQ(selectedRoutes(), QList<int>({added->id}));
    // Select 3: nothing selected anew.
    window->FillRouteList(0, 0, 3);
    EXPECT_TRUE(selectedRoutes().isEmpty());
    EXPECT_TRUE(answers.calls().empty());

    // The names with their check boxes and icons are not cut at the window's first size.
    QCoreApplication::processEvents();
    EXPECT_GE(list->columnWidth(0), list->header()->sectionSizeHint(0));
    // The text's width alone would still cut the name, as the check box and the icon take room in
    // the same column.
    EXPECT_GT(list->columnWidth(0), list->fontMetrics().horizontalAdvance(QStringLiteral("Nová trasa 1")));
}

TEST_F(Lists, RouteSelectionEventsSwitchTheGroupsAndThePanel)
{
    window->FillRouteList(0, 0, 3);
    // Filled with select 3, the list has not yet had a selection event, so even the commands for
    // all routes are still off.
    EXPECT_FALSE(groupEnabled(TMDIChild::CurrentRouteCommands));
    EXPECT_FALSE(groupEnabled(TMDIChild::AllRoutesCommands));
    EXPECT_FALSE(window->Edit1->isEnabled());

    selectRoute(model.RouteB);
    EXPECT_TRUE(groupEnabled(TMDIChild::CurrentRouteCommands));
    EXPECT_TRUE(groupEnabled(TMDIChild::AllRoutesCommands));
    EXPECT_TRUE(window->Edit1->isEnabled());
    EXPECT_EQ(window->Edit1->text(), "Trasa 2");
    EXPECT_EQ(window->ListView3->topLevelItemCount(), 5);
    // The load of 1750 kg against the capacity of 3500 kg gives 50 percent.
    EXPECT_EQ(gauge(), "50");

    // Another route: the old one's deselection, then the new one's selection.
    selectRoute(model.RouteA);
    EXPECT_TRUE(groupEnabled(TMDIChild::CurrentRouteCommands));
    EXPECT_EQ(window->Edit1->text(), "Trasa 1");
    EXPECT_EQ(window->ListView3->topLevelItemCount(), 2);
    EXPECT_EQ(gauge(), "75");

    window->ListView2->clearSelection();
    EXPECT_FALSE(groupEnabled(TMDIChild::CurrentRouteCommands));
    // These commands need routes in the list but no selected one, so they stay on after the
    // deselection, unlike those of the current route.
    EXPECT_TRUE(groupEnabled(TMDIChild::AllRoutesCommands));
    EXPECT_FALSE(window->Edit1->isEnabled());
    EXPECT_EQ(window->Edit1->text(), "");
    EXPECT_EQ(window->ListView3->topLevelItemCount(), 0);
    EXPECT_EQ(window->ListView5->topLevelItemCount(), 0);
    EXPECT_EQ(gauge(), "-1");

    // Rebuilt empty: nothing selected, the all-routes commands wait for the next event.
    d->Routes.DeleteAll();
    window->FillRouteList(0, 0, 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), 0);
    // Nothing was selected before the rebuild and nothing can be selected after it, so no event
    // comes that would switch the group off.
    EXPECT_TRUE(groupEnabled(TMDIChild::AllRoutesCommands));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Lists, CheckBoxesSetTheShownFlagOnlyWithARouteSelected)
{
    window->FillRouteList(0, 0, 3);
    // This changes only the box in the row. The route's own flag follows when the click handler
    // copies the boxes, which it does not do without a selected route.
    routeRow(model.RouteA)->setCheckState(0, Qt::Checked);
    window->ListView2Click(window->ListView2);
    EXPECT_FALSE(route(model.RouteA)->idchecked);
    EXPECT_FALSE(window->RouteChecksChanged);

    selectRoute(model.RouteC);
    // With a route selected the handler takes over the boxes of the rows, so the tick set on A
    // earlier is applied now although C is the selected route.
    window->ListView2Click(window->ListView2);
    EXPECT_TRUE(route(model.RouteA)->idchecked);
    EXPECT_FALSE(route(model.RouteB)->idchecked);
    EXPECT_TRUE(window->RouteChecksChanged);

    // A click in the list runs the same.
    window->RouteChecksChanged = false;
    routeRow(model.RouteA)->setCheckState(0, Qt::Unchecked);
    // The signal names C while A's box was changed. A handler not connected to the signal, or one
    // that read only the clicked row, would leave A's flag set.
    emit window->ListView2->itemClicked(routeRow(model.RouteC), 0);
    EXPECT_FALSE(route(model.RouteA)->idchecked);
    EXPECT_TRUE(window->RouteChecksChanged);
}

TEST_F(Lists, RenameFindsTheDistributionAgainAndAcceptsATakenName)
{
    window->FillRouteList(0, 0, 3);
    TDistribution* bound = window->Distribution;
    // The handler has to bind the window to its distribution again before it can look up the
    // route.
    window->Distribution = nullptr;
    QString name = QStringLiteral("Trasa 1");
    window->ListView2Edited(routeRow(model.RouteB), name);
    EXPECT_EQ(window->Distribution, bound);
    EXPECT_EQ(route(model.RouteB)->name, "Trasa 1");
    // Two routes may carry the same name, because rows and routes are matched by id.
    EXPECT_EQ(route(model.RouteA)->name, "Trasa 1");
    // A row whose route is gone changes nothing.
    d->Routes.Delete(model.RouteC);
    QString other = QStringLiteral("X");
    window->ListView2Edited(routeRow(model.RouteC), other);
    EXPECT_EQ(route(model.RouteB)->name, "Trasa 1");
}

TEST_F(Lists, MouseDownNamesTheDragSource)
{
    window->FillRequestList(0);
    window->ListView1->scrollToTop();
    // The name is static and outlasts a window, so it is cleared to keep an earlier value from
    // satisfying the checks.
    TMDIChild::DragSource.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // Item views receive the mouse on their viewport, so the press is sent there and not to the
    // list itself.
    QApplication::sendEvent(window->ListView3->viewport(), &press);
    EXPECT_EQ(TMDIChild::DragSource, "ListView3");
    QApplication::sendEvent(window->ListView1->viewport(), &press);
    EXPECT_EQ(TMDIChild::DragSource, "ListView1");
}

// ---------------------------------------------------------------------------------------------
// Route panel

TEST_F(Lists, PanelShowsTheRouteAndItsStops)
{
    TRoute* b = route(model.RouteB);
    // Lengths are held in metres and shown in kilometres, so 90000 appears as 90 below.
    b->skutm = 90000;
    window->FillRouteList(0, model.RouteB, 2);
    EXPECT_EQ(window->Edit1->text(), "Trasa 2");
    EXPECT_EQ(window->ComboBox1->currentText(), "Brno  (Brno-město) (602 00)");
    EXPECT_EQ(window->ComboBox3->currentText(), "1B2 3456 Avia");
    EXPECT_EQ(window->ComboBox4->currentText(), "JN");
    EXPECT_EQ(window->DateTimePicker1->time(), QTime(7, 0));
    // The capacity is held in grams: 3500000 is shown as 3500 kg.
    EXPECT_EQ(window->Edit11->text(), "3500");
    EXPECT_EQ(window->Edit7->text(), "84,25");
    EXPECT_EQ(window->Edit9->text(), "90");
    EXPECT_EQ(window->Edit8->text(), "02:30:00");
    EXPECT_EQ(window->Edit3->text(), "01:15:00");
    // The total is 2:30 of driving plus 1:15 of delay. The waits are left out here but count in
    // the arrival below.
    EXPECT_EQ(window->Edit4->text(), "03:45:00");
    // 7:00 + 2:30 + 1:15 + the waits 0:15
    EXPECT_EQ(window->Edit2->text(), "11:00:00");
    EXPECT_EQ(window->Memo1->toPlainText(), "Brno\n");
    // These four times are computed, so they stay disabled while the rest of the panel can be
    // edited.
    for (QLineEdit* e : {window->Edit8, window->Edit3, window->Edit4, window->Edit2})
        EXPECT_FALSE(e->isEnabled());

    QTreeWidget* stops = window->ListView3;
    ASSERT_EQ(stops->topLevelItemCount(), 5);
    EXPECT_EQ(Texts(stops->topLevelItem(1)),
              QStringList({QStringLiteral("Cukrárna Alena"), QStringLiteral("Hlavní %1").arg(model.StopsB[1]),
                           "Brno", "350", "30", "00:00 - 23:59", "07:57", ""}));
    EXPECT_EQ(stops->topLevelItem(0)->text(6), "07:25");
    EXPECT_EQ(stops->topLevelItem(2)->text(6), "08:20");
    // Icon 6 is that of a stop reached inside its time window and 8 the warning for one outside
    // it; the last stop gets 7.
    const int icons[5] = {6, 6, 8, 6, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(icon(stops->topLevelItem(i)), icons[i]) << i;
        EXPECT_EQ(TMDIChild::RowId(stops->topLevelItem(i)), model.StopsB[i]);
    }

    // Goods summed by name: 4 + 4 loaves of 10 kg, 50 rolls of 2,5 kg.
    QTreeWidget* goods = window->ListView5;
    ASSERT_EQ(goods->topLevelItemCount(), 2);
    // Two entries of 4 pieces with 10 each become one row with 8 and 20: the weights are added,
    // not multiplied by the pieces.
    EXPECT_EQ(Texts(goods->topLevelItem(0)), QStringList({QStringLiteral("Chléb"), "8", "20"}));
    EXPECT_EQ(Texts(goods->topLevelItem(1)), QStringList({QStringLiteral("Rohlíky"), "50", "2,5"}));
    EXPECT_EQ(icon(goods->topLevelItem(0)), 3);
    window->ShowRouteItems(b, 1);
    EXPECT_EQ(goods->topLevelItemCount(), 3);
    EXPECT_EQ(goods->topLevelItem(0)->text(0), "");
    window->ShowRouteItems(nullptr, 0);
    EXPECT_EQ(goods->topLevelItemCount(), 0);

    // "čas celkem" counts whole days; "čas příjezdu" is a time of day.
    b->time1 = Clock(23, 30);
    // The total is 23:30 + 1:00 = 24:30, which must not wrap. The arrival is 7:00 + 24:30 + 0:15
    // of waits = 31:45, shown as 07:45 of the next day.
    b->zdrzeni = Clock(1, 0);
    window->ShowRoute(routeRow(model.RouteB), 0);
    EXPECT_EQ(window->Edit4->text(), "24:30:00");
    EXPECT_EQ(window->Edit2->text(), "07:45:00");
}

TEST_F(Lists, AppendAddsTheNewStopsWithTheSameArrivalsAsARebuild)
{
    TRoute* b = route(model.RouteB);
    // The first two stops listed, then three more come.
    std::vector<TRouteStop*> later;
    for (int k = 0; k < 3; ++k) {
        // The pointer is fetched before Remove, which only takes the stop out of the list; the
        // same object is appended again below.
        later.push_back(b->stops->FindById(model.StopsB[2 + k]));
        b->stops->Remove(model.StopsB[2 + k]);
    }
    window->FillRouteList(0, model.RouteB, 2);
    ASSERT_EQ(window->ListView3->topLevelItemCount(), 2);
    QTreeWidgetItem* kept = window->ListView3->topLevelItem(0);
    for (TRouteStop* stop : later)
        b->stops->Append(stop, QString::number(stop->id));
    // Mode 1 keeps the listed rows and adds only the stops that have none.
    window->ShowRoute(routeRow(model.RouteB), 1);
    ASSERT_EQ(window->ListView3->topLevelItemCount(), 5);
    EXPECT_EQ(window->ListView3->topLevelItem(0), kept);
    QList<QStringList> appended;
    // Kept as texts, because the rebuild that follows may replace the row objects.
    for (int i = 0; i < 5; ++i)
        appended << Texts(window->ListView3->topLevelItem(i));
    window->ShowRoute(routeRow(model.RouteB), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Texts(window->ListView3->topLevelItem(i)), appended[i]) << i;
    // Both count the waits 0:05 and 0:10 of the two listed stops: 7:00 + 1:05 + 0:15.
    EXPECT_EQ(appended[2][6], "08:20");
}

TEST_F(Lists, StopsOutsideTheirWindowsAndPostMode)
{
    TRoute* b = route(model.RouteB);
    TRouteStop* second = b->stops->FindById(model.StopsB[1]); // planned at 7:57
    // Each start is a shift in minutes of the arrival against 8:00, the beginning of the window.
    const struct {
        int start;
        bool warning;
    } cases[] = {{0, false}, {3, false}, {-1, true}, {120, false}, {121, true}};
    // The window 8:00-10:00 shifted by the start: the arrival on either bound is inside.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The second stop is reached 57 minutes after departure, so leaving at 7:03 means 8:00
        // exactly. A shift of -1 gives 7:59 and 121 gives 10:01, both outside; 120 gives 10:00,
        // still inside.
        b->timeodjezdu = Clock(7, 3 + c.start);
        second->timeod = Clock(8, 0);
        second->timedo = Clock(10, 0);
        window->FillRouteList(0, model.RouteB, 2);
        QTreeWidgetItem* row = window->ListView3->topLevelItem(1);
        EXPECT_EQ(icon(row), c.warning ? 8 : 6) << row->text(6).toStdString();
    }
    EXPECT_TRUE(window->IsOutsideTimeWindow(second, Clock(7, 59, 59)));
    // Seconds are cut off, not rounded: 10:00:59 counts as 10:00 and is inside, while 7:59:59
    // above counts as 7:59 and is outside.
    EXPECT_FALSE(window->IsOutsideTimeWindow(second, Clock(10, 0, 59)));
    EXPECT_TRUE(window->IsOutsideTimeWindow(second, Clock(10, 1)));

    // Post mode, read at every showing: the window ends at the planned arrival.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 1);
    b->timeodjezdu = Clock(8, 18); // planned 9:15
    second->timeod = Clock(8, 0);
    second->timedo = Clock(23, 59);
    window->ShowRoute(routeRow(model.RouteB), 0);
    QTreeWidgetItem* row = window->ListView3->topLevelItem(1);
    EXPECT_EQ(row->text(6), "09:15");
    EXPECT_EQ(row->text(5), "08:00 - 09:15");
    // Showing the route changes the model here: the 23:59 set above is replaced by the planned
    // arrival, 8:18 + 0:57 = 9:15.
    EXPECT_DOUBLE_EQ(second->timedo, Clock(9, 15));
    EXPECT_EQ(icon(row), 6);
}

TEST_F(Lists, LoadGaugeInStatusPanelTwo)
{
    window->FillRouteList(0, model.RouteB, 2);
    EXPECT_EQ(gauge(), "50");
    EXPECT_DOUBLE_EQ(program->Form->StatusBar->Progress(), 50);
    window->ListView2->clearSelection();
    EXPECT_EQ(gauge(), "-1");
    // The row refreshed from the route, and the gauge with it.
    route(model.RouteA)->name = QStringLiteral("Trasa 1a");
    // The gauge follows the refreshed route even though no row is selected.
    window->RefreshRouteRow(model.RouteA);
    EXPECT_EQ(routeRow(model.RouteA)->text(0), "Trasa 1a");
    EXPECT_EQ(gauge(), "75");
    window->RefreshRouteRow(model.RouteC);
    EXPECT_EQ(gauge(), "0");
    // A large load against a large capacity does not overflow.
    route(model.RouteC)->g = 2000000000;
    route(model.RouteC)->carg = 2100000000;
    window->RefreshRouteRow(model.RouteC);
    EXPECT_EQ(gauge(), "95");
    // An id without a route leaves the gauge at its last value, while showing a null row resets it
    // to -1.
    window->RefreshRouteRow(9999);
    EXPECT_EQ(gauge(), "95");
    window->ShowRoute(nullptr, 0);
    EXPECT_EQ(gauge(), "-1");
}

TEST_F(Lists, ApplyingThePanel)
{
    // The distribution gets only a pointer to this local list, so the pointer has to be cleared
    // again before the test returns.
    TObecList towns;
    TObec brno;
    brno.Nazev = QStringLiteral("Brno");
    brno.Okres = QStringLiteral("Brno-město");
    brno.PSC = QStringLiteral("602 00");
    brno.X = QStringLiteral("-598000");
    brno.Y = QStringLiteral("-1160000");
    towns.Append(&brno, QStringLiteral("1"));
    d->Obce = &towns;
    program->InOut->TownView->AddComboItem(brno.Label());
    program->InOut->TownView->AddComboItem(QStringLiteral("Znojmo  (Znojmo) (669 02)"));
    const int labels = program->InOut->TownView->ComboCount();
    TRoute* b = route(model.RouteB);
    window->FillRouteList(0, model.RouteB, 2);
    window->ComboBox1DropDown(nullptr);
    window->ComboBox2DropDown(nullptr);
    // Once only, the entry in its sorted place, the text kept.
    program->InOut->TownView->AddComboItem(QStringLiteral("Písek  (Písek) (397 01)"));
    window->ComboBox1DropDown(nullptr);
    // One more than the labels counted above: the entry for a place from the map was added, and
    // the town that came after the first opening was not.
    ASSERT_EQ(window->ComboBox1->count(), labels + 1);
    EXPECT_EQ(window->ComboBox2->count(), labels + 1);
    EXPECT_EQ(window->ComboBox1->itemText(labels - 2), brno.Label());
    EXPECT_EQ(window->ComboBox1->itemText(labels - 1), QStringLiteral("Zadáno z mapy"));
    EXPECT_EQ(window->ComboBox1->itemText(labels), QStringLiteral("Znojmo  (Znojmo) (669 02)"));
    EXPECT_EQ(window->ComboBox1->currentText(), brno.Label());

    // A vehicle: its capacity in kilograms and its driver.
    window->ComboBox3->setEditText(QStringLiteral("2C3 4567 Iveco"));
    window->ComboBox3Change(window->ComboBox3);
    EXPECT_EQ(window->Edit11->text(), "7000");
    EXPECT_EQ(window->ComboBox4->currentText(), "PS");
    // A label that names no vehicle leaves the capacity.
    window->ComboBox3->setEditText(QStringLiteral("neznámé"));
    window->ComboBox3Change(window->ComboBox3);
    EXPECT_EQ(window->Edit11->text(), "7000");
    // An unknown vehicle clears the driver although it leaves the capacity alone.
    EXPECT_EQ(window->ComboBox4->currentText(), "");
    EXPECT_EQ(b->carg, 3500000); // nothing applied yet

    window->ComboBox3->setEditText(QStringLiteral("1B2 3456 Avia"));
    window->ComboBox3Change(window->ComboBox3);
    window->Edit1->setText(QStringLiteral("Ranní"));
    window->ComboBox2->setEditText(QStringLiteral("Zadáno z mapy"));
    // Set in the route beforehand, since the map entry has no town to take a position from;
    // applying must leave both values as they are.
    b->idxdo = QStringLiteral("123");
    b->idydo = QStringLiteral("456");
    window->DateTimePicker1->setTime(QTime(6, 30, 15));
    // A decimal point is accepted on input. The length is stored as 12500 m and shown again with a
    // comma.
    window->Edit9->setText(QStringLiteral("12.5"));
    window->Edit11->setText(QStringLiteral("3500"));
    window->Button1->click();
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(b->name, QStringLiteral("Ranní"));
    EXPECT_EQ(b->mistood, brno.Label());
    // The start is looked up in the town list by its full label, and the town's X and Y are copied
    // into the route.
    EXPECT_EQ(b->idxod, "-598000");
    EXPECT_EQ(b->idyod, "-1160000");
    // A place given on the map keeps its position.
    EXPECT_EQ(b->mistodo, QStringLiteral("Zadáno z mapy"));
    EXPECT_EQ(b->idxdo, "123");
    EXPECT_EQ(b->idydo, "456");
    EXPECT_DOUBLE_EQ(b->timeodjezdu, Clock(6, 30, 15));
    EXPECT_EQ(b->car, "1B2 3456 Avia");
    EXPECT_EQ(b->driver, "JN");
    EXPECT_EQ(b->carg, 3500000);
    EXPECT_EQ(b->idcar, 1);
    EXPECT_EQ(b->iddriver, 1);
    EXPECT_EQ(b->caro, 8000000);
    ASSERT_EQ(b->codecount, 2);
    // Compared as a sum, so the order of the two codes does not matter.
    EXPECT_EQ(b->codes[0] + b->codes[1], 4 + 9);
    EXPECT_EQ(b->skutm, 12500);
    // The list rebuilt with the route selected again, shown anew.
    EXPECT_EQ(routeRow(model.RouteB)->text(0), QStringLiteral("Ranní"));
    EXPECT_EQ(selectedRoutes(), QList<int>({model.RouteB}));
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("Ranní"));
    EXPECT_EQ(window->Edit9->text(), "12,5");

    // A place not in the list, a capacity and a length that are no numbers: each told, each kept.
    window->ComboBox1->setEditText(QStringLiteral("Brno"));
    // The capacity has to be a whole number of kilograms; a fraction is refused, unlike in the
    // length.
    window->Edit11->setText(QStringLiteral("3500,5"));
    window->Edit9->setText(QStringLiteral("dvanáct"));
    window->Edit1->setText(QStringLiteral("Polední"));
    window->SpeedButton1->click();
    ASSERT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Vyberte obec ze seznamu!"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
    EXPECT_TRUE(answers.calls()[1].text.contains(QStringLiteral("Nosnost \"3500,5\"")));
    EXPECT_EQ(answers.calls()[1].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[2].text.contains(QStringLiteral("Skutečná délka trasy \"dvanáct\"")));
    // A refused field does not stop the others: the new name is applied although three messages
    // were shown.
    EXPECT_EQ(b->name, QStringLiteral("Polední"));
    EXPECT_EQ(b->mistood, brno.Label());
    EXPECT_EQ(b->carg, 3500000);
    EXPECT_EQ(b->skutm, 12500);

    // Empty fields mean 0; "Uložit trasu" applies too.
    window->ComboBox1->setEditText(brno.Label());
    window->Edit11->clear();
    window->Edit9->clear();
    window->SpeedButton4->trigger();
    // Still the three messages from before, so empty number fields are not treated as errors.
    EXPECT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(b->carg, 0);
    EXPECT_EQ(b->skutm, 0);
    // No route row selected: nothing happens.
    window->ListView2->clearSelection();
    window->Edit1->setText(QStringLiteral("Večerní"));
    window->Button1Click(nullptr);
    EXPECT_EQ(b->name, QStringLiteral("Polední"));
    d->Obce = nullptr;
}

TEST_F(Lists, ComputedLengthOnlyWhenTheSettingAllowsIt)
{
    TRoute* b = route(model.RouteB);
    const struct {
        const char* setting;
        bool enabled;
        int applied;
    } cases[] = {{"1", true, 12500}, {"0", false, 84250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        setCalcSetting("UmoznitPrepisKm", c.setting);
        // The first case stores 12500, so the length is set back to keep the second case from
        // starting with it.
        b->m = 84250;
        // Deselecting and filling again shows the panel anew, which is when the changed setting
        // takes effect.
        window->ListView2->clearSelection();
        window->FillRouteList(0, model.RouteB, 2);
        EXPECT_EQ(window->Edit7->isEnabled(), c.enabled);
        for (QComboBox* places : {window->ComboBox1, window->ComboBox2}) {
            window->ComboBox1DropDown(nullptr);
            window->ComboBox2DropDown(nullptr);
            // Both places get the map entry, so that applying raises no message about a town and
            // the length alone is tested.
            places->setEditText(QStringLiteral("Zadáno z mapy"));
        }
        // setText also works on a disabled field, so in the second case the typed 12.5 must be
        // ignored and 84250 kept.
        window->Edit7->setText(QStringLiteral("12.5"));
        window->Button1Click(nullptr);
        EXPECT_EQ(b->m, c.applied);
        // Applying shows the route again, and this must not switch the field to the other state.
        EXPECT_EQ(window->Edit7->isEnabled(), c.enabled);
    }
    // Disabled, the panel is empty and greyed, Edit7 too.
    window->EnableRoutePanel(false);
    EXPECT_FALSE(window->Edit7->isEnabled());
    EXPECT_EQ(window->Edit7->text(), "");
    EXPECT_EQ(window->DateTimePicker1->time(), QTime(0, 0));
    // The greying is done by giving the field's background the window's button colour.
    EXPECT_EQ(window->Edit1->palette().color(QPalette::Base), window->palette().color(QPalette::Button));
    EXPECT_FALSE(window->Button2->isEnabled());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Lists, PanelTabLabels)
{
    QStringList labels;
    // Collects the labels at any depth below the panel, so only their presence is checked and not
    // their place.
    for (QLabel* l : window->ScrollBox1->widget()->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text :
         {"Název", "Od", "Do", "Řidič", "Vozidlo", "Nosnost", "kg", "Délka trasy", "vypočtena", "skutečná",
          "km", "čas výjezdu", "čas jízdy", "čas zdržení", "čas celkem", "čas příjezdu"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(window->ComboBox3->toolTip(),
              QStringLiteral("Vozidlo musí být urřeno k rozvozu v agendě Puťovky"));
    EXPECT_EQ(window->SpeedButton1->toolTip(), QStringLiteral("Uloží nastavení trasy."));
    EXPECT_EQ(window->Button1->text(), QStringLiteral("Použít"));
    // The button stays hidden, yet click() still works on it, as the apply test uses. isVisibleTo
    // does not depend on the window itself being shown.
    EXPECT_FALSE(window->Button1->isVisibleTo(window));
}

} // namespace

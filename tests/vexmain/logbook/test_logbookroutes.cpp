// Trips from planned routes: routes of a real distribution window's route list dropped on the
// log-book tree, the trip dialog answered by a double; and "Svázat s rozvozem...".

#include "registersupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

using namespace vx::logbook;

namespace vx::test {
namespace {

// Checks how planned routes become rows of the table putovky. The doubles stand in for the dialog
// factory: they record the arguments they are opened with and answer at once, so no test waits for
// a user. The fixture creates the distribution "Rozvoz" with a planning window and opens the
// log-book; route() adds a route with its selected list row, at() gives the drop point on a
// vehicle. A test then drops the list on the tree and compares the recorded arguments with what
// SQL reads back.
struct RouteDialogs : TDialogFactory {
    struct Trip : IJizdaDlg {
        explicit Trip(RouteDialogs& Owner) : Owner(Owner) {}
        bool Execute(TTripArgs& Args) override
        {
            // Copied before the answer is given, so a cancelled dialog counts in Trips too.
            Owner.Trips.push_back(Args);
            return Owner.Confirm;
        }
        RouteDialogs& Owner;
    };
    struct Chooser : IVyberTrasDlg {
        explicit Chooser(RouteDialogs& Owner) : Owner(Owner) {}
        bool Execute(int& First, int& Second, bool Value, bool Modal, bool OpenCaptions) override
        {
            // The numbers are noted as they came in, before 42 replaces them; the flags show as 0
            // or 1.
            Owner.Choices << QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(First)
                                 .arg(Second)
                                 .arg(Value)
                                 .arg(Modal)
                                 .arg(OpenCaptions);
            // A confirmed choice that differs from the incoming values: were it kept, the next
            // opening would show 42 instead of 0.
            First = Second = 42;
            return true;
        }
        RouteDialogs& Owner;
    };
    // The waybill dialog: the day it opens with kept, then moved by Shift days.
    struct Waybill : IPutovkaDlg {
        explicit Waybill(RouteDialogs& Owner) : Owner(Owner) {}
        bool Execute(TWaybillArgs& Args) override
        {
            // The order matters: Waybills keeps the day the dialog opened with, while the caller
            // gets the moved day back through the reference. With Shift 1, 18.12. is recorded and
            // 19.12. returned.
            Owner.Waybills.push_back(Args);
            Args.Day = Args.Day.addDays(Owner.Shift);
            return Owner.Confirm;
        }
        RouteDialogs& Owner;
    };
    std::unique_ptr<IJizdaDlg> CreateJizdaDlg() override { return std::make_unique<Trip>(*this); }
    std::unique_ptr<IPutovkaDlg> CreatePutovkaDlg() override { return std::make_unique<Waybill>(*this); }
    std::unique_ptr<IVyberTrasDlg> CreateVyberTrasDlg() override { return std::make_unique<Chooser>(*this); }
    std::vector<TTripArgs> Trips;
    std::vector<TWaybillArgs> Waybills;
    int Shift = 0;
    // Shared by the trip and the waybill double; the chooser confirms regardless of it.
    bool Confirm = true;
    QStringList Choices;
};

class RouteDropTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // A plain pointer to a member of the fixture, which outlives TearDown.
        io->Dialogs = &doubles;
        MainManager->GetBussinessManager()->CreateDistribution(QStringLiteral("Rozvoz"));
        distribution = MainManager->FindDistribution(QStringLiteral("Rozvoz"));
        // A failure here skips the test body, but TearDown still runs; planning is then null and
        // its reset does nothing.
        ASSERT_NE(distribution, nullptr);
        planning = std::make_unique<TMDIChild>();
        planning->Distribution = distribution;
        openTrips();
    }
    void TearDown() override
    {
        // The planning window goes before the base class tears down, while the distribution it
        // refers to is still there. The fixture does not delete the distribution itself.
        planning.reset();
        RegisterTest::TearDown();
    }
    // A route of the distribution with its row in the window's route list, selected.
    QTreeWidgetItem* route(const QString& Name, const QString& Car, const QString& From, const QString& To,
                           int Metres)
    {
        TRoute* r = distribution->CreateRoute();
        r->name = Name;
        r->car = Car;
        r->mistood = From;
        r->mistodo = To;
        r->m = Metres;
        r->driver = QStringLiteral("Novák");
        // The id ties the two halves together: it is the route's key here, as text, and the row's
        // user data below. A drop can find the route only while both exist.
        distribution->Routes.Append(r, QString::number(r->id));
        auto* row = new QTreeWidgetItem(planning->ListView2,
                                        {Name, Car, From, To, QStringLiteral("0"), QStringLiteral("0")});
        row->setData(0, Qt::UserRole, r->id);
        // Rows of earlier calls stay in the list, so the selection is cleared first; a drop then
        // carries just the newest route.
        planning->ListView2->clearSelection();
        row->setSelected(true);
        return row;
    }
    QPoint at(const QString& Caption)
    {
        QTreeWidgetItem* node = item(TGroup::Vehicles, Caption);
        EXPECT_NE(node, nullptr) << Caption.toStdString();
        // Scrolled first, because the item's rectangle is in viewport coordinates and is of use
        // only for a row in view.
        trips->TreeView1->scrollToItem(node);
        return trips->TreeView1->visualItemRect(node).center();
    }

    RouteDialogs doubles;
    TDistribution* distribution = nullptr;
    std::unique_ptr<TMDIChild> planning;
};

TEST_F(RouteDropTest, ADroppedRouteOpensTheTripDialogOfTheVehicle)
{
    route(QStringLiteral("Trasa 1"), QStringLiteral("1A1 0007 Avia"), QStringLiteral("Brno"),
          QStringLiteral("Zlín"), 1999);
    exec(QStringLiteral(
        "INSERT INTO putovky (idcar, startkm, endkm, datum, odsouhlasena) VALUES (7, 100, 250, "
        "'2024-03-01', 1)"));
    // Offered on the route's vehicle only, and only from a distribution window's route list.
    EXPECT_TRUE(trips->TreeView1DragOver(planning->ListView2, at(QStringLiteral("1A1 0007"))));
    // Another vehicle than the route's car, "1A1 0007 Avia", refuses the drop.
    EXPECT_FALSE(trips->TreeView1DragOver(planning->ListView2, at(QStringLiteral("3C3 0012"))));
    EXPECT_FALSE(trips->TreeView1DragOver(planning->ListView1, at(QStringLiteral("1A1 0007"))));
    // Has the right object name but belongs to no distribution window, so the name alone must not
    // be enough.
    QTreeWidget stray;
    stray.setObjectName(QStringLiteral("ListView2"));
    EXPECT_FALSE(trips->TreeView1DragOver(&stray, at(QStringLiteral("1A1 0007"))));

    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("1A1 0007")));
    ASSERT_EQ(doubles.Trips.size(), 1u);
    // The trip continues from the vehicle's last end, 250 km. 1999 m count as one whole kilometre,
    // so the stored trip ends at 251.
    EXPECT_EQ(doubles.Trips[0].StartKm, QStringLiteral("250"));
    EXPECT_EQ(doubles.Trips[0].DifferenceKm, QStringLiteral("1"));
    EXPECT_EQ(doubles.Trips[0].Route, QStringLiteral("Brno Zlín"));
    EXPECT_EQ(doubles.Trips[0].Driver, QStringLiteral("Novák"));
    EXPECT_EQ(trips->SelectedInfo().Key, 7);
    EXPECT_FALSE(trips->NewTripMode);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT startkm, endkm, rozdil, text1, trasa, driver FROM putovky WHERE idcar = 7 "
                  "AND startkm = 250")),
              QStringList{"250|251|1|Trasa 1|Brno Zlín|Novák"});

    // 999 m are 0 km; empty places still give the blank between them.
    route(QStringLiteral("Trasa 2"), QStringLiteral("1A1 0007 Avia"), QString(), QString(), 999);
    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("1A1 0007")));
    ASSERT_EQ(doubles.Trips.size(), 2u);
    EXPECT_EQ(doubles.Trips[1].DifferenceKm, QStringLiteral("0"));
    EXPECT_EQ(doubles.Trips[1].Route, QStringLiteral(" "));

    // Cancelled in the dialog: nothing written.
    doubles.Confirm = false;
    // Counted before the drop, which still opens the dialog and so adds a third entry to Trips.
    const QString count = value(QStringLiteral("SELECT COUNT(*) FROM putovky"));
    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("1A1 0007")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM putovky")), count);

    // A row without its route in "Rozvoz" does nothing.
    QTreeWidgetItem* gone = route(QStringLiteral("Trasa 3"), QStringLiteral("1A1 0007 Avia"), {}, {}, 5000);
    // Only the route goes; its row stays in the list, selected and holding an id that no longer
    // leads anywhere.
    distribution->Routes.Delete(gone->data(0, Qt::UserRole).toInt());
    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("1A1 0007")));
    // Two confirmed drops and the cancelled one. Confirm is still false, so an unchanged row count
    // would prove nothing here; the missing fourth dialog does.
    EXPECT_EQ(doubles.Trips.size(), 3u);
}

TEST_F(RouteDropTest, ATripFromAPlanIsDatedByThePlanAndNeverEndsBeforeItStarts)
{
    // Read for 18.12.2026 and dropped on another day: the trip and the waybill are the plan's.
    const QDate planned(2026, 12, 18);
    const struct {
        const char* importDate; // rozvoz.datumimportu of the plan
        int shift;              // days the user moves the waybill's "Den"
        QDate day, lastDay;     // as stored
    } cases[] = {
        {"18.12.2026", 0, planned, planned},
        {"18.12.2026", 1, planned.addDays(1), planned.addDays(1)},    // "do" follows "Den"
        {"18.12.2026", -2, planned.addDays(-2), planned.addDays(-2)}, // back as well
        {"", 0, QDate::currentDate(), QDate::currentDate()},          // no day: today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.importDate) + " " + std::to_string(c.shift));
        distribution->ImportDate = QString::fromLatin1(c.importDate);
        doubles.Shift = c.shift;
        route(QStringLiteral("Trasa 1"), QStringLiteral("3C3 0012 Iveco"), QStringLiteral("Brno"),
              QStringLiteral("Zlín"), 12000);
        // Emptied in each round, as are the recorded waybills, so that the one row and the one
        // dialog compared below belong to this case.
        exec(QStringLiteral("DELETE FROM putovky"));
        doubles.Waybills.clear();
        trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("3C3 0012")));
        ASSERT_EQ(doubles.Waybills.size(), 1u);
        // Independent of the shift, since the double records the day before moving it.
        EXPECT_EQ(doubles.Waybills[0].Day.date(),
                  *c.importDate ? planned : QDate::currentDate()); // the dialog opens on the plan's day
        // Day and month are stored beside the dates and must follow the moved day: a shift of -2
        // gives "2026-12-16|2026-12-16|16|12".
        EXPECT_EQ(rows(QStringLiteral("SELECT date(datum), date(datumdo), den, mesic FROM putovky")),
                  QStringList{QStringLiteral("%1|%2|%3|%4")
                                  .arg(c.day.toString(Qt::ISODate), c.lastDay.toString(Qt::ISODate))
                                  .arg(c.day.day())
                                  .arg(c.day.month())});
    }
    // A log-book vehicle's trip dialog opens on the plan's day, "do" too.
    distribution->ImportDate = QStringLiteral("18.12.2026");
    route(QStringLiteral("Trasa 2"), QStringLiteral("1A1 0007 Avia"), QStringLiteral("Brno"),
          QStringLiteral("Zlín"), 5000);
    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("1A1 0007")));
    // The first trip dialog of this test: the drops on 3C3 0012 above went through the waybill
    // dialog instead.
    ASSERT_EQ(doubles.Trips.size(), 1u);
    EXPECT_EQ(doubles.Trips[0].Date.date(), planned);
    EXPECT_EQ(doubles.Trips[0].DateTo.date(), planned);
    // Narrowed to vehicle 7 because the last round's row of 3C3 0012 is still in the table.
    EXPECT_EQ(
        value(QStringLiteral("SELECT date(datum) || ' ' || date(datumdo) FROM putovky WHERE idcar = 7")),
        QStringLiteral("2026-12-18 2026-12-18"));
}

TEST_F(RouteDropTest, CancelOnTheSaveQuestionKeepsTheOldVehicle)
{
    route(QStringLiteral("Trasa 1"), QStringLiteral("3C3 0012 Iveco"), QStringLiteral("Brno"),
          QStringLiteral("Zlín"), 12000);
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    // Unsaved settings of the vehicle shown.
    trips->VehicleChanged = true;
    // Queued before the drop, which asks about the unsaved settings while it runs.
    answers.push(vx::win::IDCANCEL);
    trips->TreeView1DragDrop(planning->ListView2, at(QStringLiteral("3C3 0012")));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(trips->SelectedInfo().Key, 7);
    ASSERT_EQ(doubles.Trips.size(), 1u);
    // Cancel stops the change of vehicle, not the trip: it is entered for 1A1 0007, still
    // selected, although the drop was on 3C3 0012. The 12000 m give the 12 in "7|12".
    EXPECT_EQ(doubles.Trips[0].Plate, QStringLiteral("1A1 0007"));
    EXPECT_EQ(rows(QStringLiteral("SELECT idcar, rozdil FROM putovky")), QStringList{"7|12"});
    // Cleared so that the pretended change does not last into TearDown.
    trips->VehicleChanged = false;
}

TEST_F(RouteDropTest, TheRouteLinkOpensTheChooserAndKeepsNothing)
{
    exec(QStringLiteral(
        "INSERT INTO putovky (idcar, startkm, endkm, datum, odsouhlasena) VALUES (7, 100, 250, "
        "'2024-03-01', 1)"));
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    // The trip was inserted by SQL behind the window's back: the list is read again first, then
    // the commands are updated, and the link must come out enabled.
    trips->RequeryTrips();
    trips->UpdateTripCommands();
    const QString before = value(QStringLiteral("SELECT COUNT(*) FROM putovky"));
    ASSERT_TRUE(trips->Svzatsrozvozem2->isEnabled());
    trips->Svzatsrozvozem2->trigger();
    mainItem("Svzatsrozvozem1")->trigger();
    settle();
    // One entry from the window's own action and one from the main menu. The second starts at 0 0
    // again, so the 42 of the first was not kept.
    EXPECT_EQ(doubles.Choices, (QStringList{"0 0 0 1 0", "0 0 0 1 0"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM putovky")), before);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
} // namespace vx::test

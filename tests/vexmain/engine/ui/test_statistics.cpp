// The distribution statistics (the joined filter, both kinds of totals, the collected list and
// its delete questions) and the vehicle chooser with its day picture.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TStatistikaDlg.h"
#include "vexmain/engine/ui/TVyberCar.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/Clock.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using vx::test::WhenShown;
using namespace vx::win;

namespace {

// The labels come in the order count, actual length, planned length, weight and volume, and the
// expected lists below rely on it.
QStringList Totals(const std::array<QLabel*, 5>& labels)
{
    QStringList out;
    for (const QLabel* l : labels)
        out << l->text();
    return out;
}

// Joins all columns of a row with "|", empty cells included, so a value in the wrong column shows
// up as a difference.
QStringList Rows(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join("|");
    }
    return out;
}

class Statistics : public vx::test::EngineDialogsTest {
protected:
    void SetUp() override
    {
        EngineDialogsTest::SetUp();
        firm.executeScript("planning/plans.sql");
        // Plan 2 is dated 2.3.2026, plan 3 7.4.2026.
        firm.execute(
            "UPDATE roztrasy SET name='Sever', car='1B2 3456 Avia', driver='JN', g=1234567, objem=2.5, "
            "m=12499, skutm=13000, timeodjezdu=#12/30/1899 07:00:00#, time1=#12/30/1899 02:30:00# "
            "WHERE klic=5");
        // Times count from 30.12.1899, the zero day of such date values, so 31.12.1899 01:00 is a
        // duration of 25 hours. The route has no skutm, which the rows show as 0.
        firm.execute("UPDATE roztrasy SET name='Jih', car='2C3 4567 Iveco', driver='PS', g=500000, objem=4, "
                     "m=8700, timeodjezdu=#12/30/1899 13:00:00#, time1=#12/31/1899 01:00:00# WHERE klic=6");
        firm.execute("UPDATE roztrasy SET name='Západ', car='1B2 3456 Avia', driver='JN', g=1000, m=1000 "
                     "WHERE klic=7");
        // The clock has to be fixed before a dialog is built, because the test expects its filter
        // to start on this day.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    }
    void TearDown() override
    {
        // The fixed time is replaced by a null date-time, so that 2.3.2026 does not carry over
        // into later tests.
        vx::clock::setFixedNow(QDateTime());
        EngineDialogsTest::TearDown();
    }
};

TEST_F(Statistics, FilterListTotalsAndTheCollectedList)
{
    QStringList today, todayTotals, empty, emptyTotals, byCar, twice, twiceTotals, filterAfterAdd;
    QString page;
    WhenShown<TStatistikaDlg>([&](TStatistikaDlg& d) {
        page = d.PageControl1->tabText(d.PageControl1->currentIndex());
        today = Rows(d.ListView2);
        todayTotals = Totals(d.FilterTotals);
        vx::test::saveScreenshot(&d, "statistics");

        // The to-date is still 2.3.2026, so the range is empty. The totals then show zeros with
        // their units, not blank labels.
        d.DateTimePicker1->setDate(QDate(2026, 3, 3)); // after the to-date
        empty = Rows(d.ListView2);
        emptyTotals = Totals(d.FilterTotals);
        d.DateTimePicker1->setDate(QDate(2026, 3, 1));
        // The range now reaches plan 3 of 7.4.2026, so the vehicle filter has to pick "Sever" and
        // "Západ" out of two distributions and leave out "Jih".
        d.DateTimePicker2->setDate(QDate(2026, 4, 30));
        d.ComboBox3->setEditText("1B2 3456 Avia");
        byCar = Rows(d.ListView2);
        // The vehicle and the range are set back, so that the two clicks on Button3 each collect
        // the same two rows of 2.3.2026.
        d.ComboBox3->setEditText("");
        d.DateTimePicker2->setDate(QDate(2026, 3, 2));

        // "Smazat" without a selection and "Smazat všechny záznamy" on an empty list ask nothing.
        d.Smazat1->trigger();
        d.Smazatvechnyzznamy1->trigger();
        EXPECT_TRUE(answers.calls().empty());

        // The second click adds the rows again: the collected list accepts duplicates and grows
        // from two rows to four.
        d.Button3->click();
        d.Button3->click();
        twice = Rows(d.ListView1);
        twiceTotals = Totals(d.ListTotals);
        filterAfterAdd = Totals(d.FilterTotals);

        // "No" keeps the row; "Yes" removes the selected one and sums again.
        answers.push(IDNO);
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
        // The refusal leaves the row selected, so the next trigger asks about the same row without
        // a new selection.
        d.Smazat1->trigger();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 4);
        d.Smazat1->trigger();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 3);
        // "Jih" at index 1 is gone, leaving Sever, Sever, Jih. The planned length is 12 + 12 + 8 =
        // 32, the weight 1234 + 1234 + 500 = 2968, and the volume runs 2, 4, 8.
        EXPECT_EQ(Totals(d.ListTotals), (QStringList{"3", "26 km", "32 km", "2968 kg", "8"}));
        d.Smazatvechnyzznamy1->trigger();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(Totals(d.ListTotals), (QStringList{"0", "0 km", "0 km", "0 kg", "0"}));
        d.Button1->click();
    });
    io().ShowStatisticsDialog();
    EXPECT_EQ(page, "  Filtr");
    const QString sever = "2.3.2026|Březen 2026|Sever|1B2 3456 Avia|JN|1234|2,5|12|13";
    const QString jih = "2.3.2026|Březen 2026|Jih|2C3 4567 Iveco|PS|500|4|8|0";
    EXPECT_EQ(today, (QStringList{sever, jih}));
    // Only whole numbers count: the volume 2.5 and the missing actual length of "Jih" do not.
    EXPECT_EQ(todayTotals, (QStringList{"2", "13 km", "21 km", "1734 kg", "4"}));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(emptyTotals, (QStringList{"0", "0 km", "0 km", "0 kg", "0"}));
    EXPECT_EQ(byCar, (QStringList{sever, "7.4.2026|Duben 2026|Západ|1B2 3456 Avia|JN|1|0|1|0"}));
    EXPECT_EQ(twice, (QStringList{sever, jih, sever, jih}));
    // Each running sum is truncated after each addition: 2,5 + 4 + 2,5 + 4 gives 12, not 13.
    EXPECT_EQ(twiceTotals, (QStringList{"4", "26 km", "40 km", "3468 kg", "12"}));
    EXPECT_EQ(filterAfterAdd, todayTotals);
    // The three questions are the refused delete, the accepted one and the delete of all rows. The
    // clicks on Button3 asked nothing.
    ASSERT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(answers.calls()[0].text, "Opravdu si přejete vyřadit aktuální záznam?");
    EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answers.calls()[2].text, "Opravdu si přejete vyřadit všechny záznamy?");
}

TEST_F(Statistics, VehicleChooserGivesTheTextOnlyOnOk)
{
    std::vector<TVyberCar::TDayBar> bars;
    QStringList vehicles;
    WhenShown<TVyberCar>([&](TVyberCar& d) {
        EXPECT_EQ(d.windowTitle(), "Výběr vozidla");
        EXPECT_EQ(d.ComboBox3->currentText(), "1B2 3456 Avia");
        EXPECT_EQ(d.DateTimePicker1->date(), QDate(2026, 3, 2));
        for (int i = 0; i < d.ComboBox3->count(); ++i)
            vehicles << d.ComboBox3->itemText(i);
        // The bars are copied inside the callback, since the dialog belongs to the call that shows
        // it.
        bars = d.Bars;
        vx::test::saveScreenshot(&d, "vehicle-day");
        d.ComboBox3->setEditText("2C3 4567 Iveco");
        d.Button3->click();
    });
    EXPECT_EQ(io().ShowVehicleFromListDialog("1B2 3456 Avia", QDate(2026, 3, 2)), "2C3 4567 Iveco");
    EXPECT_EQ(vehicles.size(), 2);
    // "Západ" has the same vehicle but lies on 7.4.2026, so the picture of 2.3.2026 holds one bar.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Route, "Sever");
    EXPECT_DOUBLE_EQ(bars[0].From, 7.0);
    // Hours are decimal: departure at 7:00 plus 2:30 on the way ends at 9.5.
    EXPECT_DOUBLE_EQ(bars[0].To, 9.5);

    WhenShown<TVyberCar>([&](TVyberCar& d) {
        d.ComboBox3->setEditText("2C3 4567 Iveco");
        // The bars already belong to the new vehicle, so editing the text is enough to rebuild the
        // picture.
        bars = d.Bars;
        d.Button4->click();
    });
    // Leaving with Button4 gives an empty text, neither the edited vehicle nor the one passed in.
    EXPECT_EQ(io().ShowVehicleFromListDialog("1B2 3456 Avia", QDate(2026, 3, 2)), "");
    // A 25-hour route ends the day's picture at midnight.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].From, 13.0);
    // 13:00 plus 25 hours would be 38, which is cut to 24.
    EXPECT_DOUBLE_EQ(bars[0].To, 24.0);
}

} // namespace

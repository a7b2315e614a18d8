/*
 * Drives the waybill dialog over a small firm database and checks both what its fields show and
 * what comes back in the arguments. A test prepares args, and run() registers a step and opens the
 * dialog; the step types into the numbered edits and closes it, and the expectations then read
 * args. The values form a chain: readings give a difference, which becomes the accepted quantity,
 * which times its price gives a total, and the totals add up to the grand total. An accepted
 * dialog writes into args, so a second run in the same test starts from the results of the first.
 */
#include "logbookdialogsupport.h"

#include "vexmain/logbook/tripvalues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using vx::test::pressKey;
using vx::test::tabOn;
using vx::test::typeInto;
using vx::test::WhenShown;
namespace W = vx::logbook::waybill;

namespace {

class Waybill : public vx::test::LogBookDialogTest {
protected:
    void SetUp() override
    {
        LogBookDialogTest::SetUp();
        // One person for each mix of roles: Novák is a driver, Dvořák is crew, Svoboda is both,
        // Pekárna is a customer. The test of the lists relies on these roles and on this order of
        // insertion.
        openFirm({
            "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Novák', True, False, "
            "False, False)",
            "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Svoboda', True, True, "
            "False, False)",
            "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Dvořák', False, True, "
            "False, False)",
            "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Pekárna', False, "
            "False, "
            "True, False)",
            "INSERT INTO cars (spz, name, prorozvoz, vyrazeno) VALUES ('1A2 3456', 'Avia', True, False)",
        });
        args.Km = args.EngineHours = args.Volume = true;
        // Everything starts at "0" and the fields that are no quantities or prices are then
        // emptied, so the order of these two steps matters. A "0" expected later is often this
        // untouched start value.
        args.Texts.fill(QStringLiteral("0"));
        for (int text : {W::Number, W::Driver1, W::Driver2, W::Customer, W::AttachedVehicle, W::Note,
                         W::RefuellingPlace, W::FuelLitres, W::FuelAmount})
            args.Texts[text].clear();
        args.Texts[W::Plate] = QStringLiteral("1A2 3456");
        args.Day = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    }

    // Runs the dialog with the step and returns its result.
    bool run(std::function<void(TPutovkaDlg&)> step)
    {
        // Registering comes first, because ShowWaybillDialog returns only after the step has
        // closed the dialog.
        WhenShown<TPutovkaDlg>(std::move(step));
        return io.ShowWaybillDialog(args);
    }

    // Both input and output of the dialog, and kept between runs within one test.
    TWaybillArgs args;
};

TEST_F(Waybill, ReadingsGiveTheDifferenceTheAcceptedKmAndTheTotals)
{
    QStringList seen;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        typeInto(d.Edit[3], "1000");
        tabOn();
        typeInto(d.Edit[4], "1250,5");
        tabOn();
        // 1250,5 - 1000 = 250,5, shown as the difference and copied to the accepted km.
        seen << d.Edit[5]->text() << d.Edit[6]->text();
        typeInto(d.Edit[7], "4");
        tabOn();
        // 250,5 x 4 = 1002,00. It is the only total so far, so the grand total is the same.
        seen << d.Edit[8]->text() << d.Edit[18]->text();
        typeInto(d.Edit[22], "12.5"); // the price of an hour, with a point
        tabOn();
        seen << d.Edit[22]->text();
        // No tabOn here: the totals must follow the typing itself. 2 x 12,5 = 25,00, and 1002,00 +
        // 25,00 = 1027,00.
        typeInto(d.Edit[21], "2");
        seen << d.Edit[23]->text() << d.Edit[18]->text();
        vx::test::saveScreenshot(&d, QStringLiteral("waybill-dialog"));
        d.Button2->click();
    }));
    EXPECT_EQ(seen, QStringList({"250,5", "250,5", "1002,00", "1002,00", "12,5", "25,00", "1027,00"}));
    EXPECT_EQ(args.Texts[W::StartKm], "1000");
    EXPECT_EQ(args.Texts[W::EndKm], "1250,5");
    EXPECT_EQ(args.Texts[W::DifferenceKm], "250,5");
    EXPECT_EQ(args.Texts[W::AcceptedKm], "250,5");
    EXPECT_EQ(args.Texts[W::TotalKm], "1002,00");
    EXPECT_EQ(args.Texts[W::PriceHour], "12,5");
    EXPECT_EQ(args.Texts[W::TotalHours], "25,00");
    EXPECT_EQ(args.Texts[W::GrandTotal], "1027,00");
    EXPECT_EQ(args.Day, QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Waybill, AcceptedQuantityUpdatesItsTotalAtEveryKeystroke)
{
    args.Texts[W::PriceMh] = "4";
    QStringList totals;
    QString left, kept;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        // With the old "0" selected, the first key replaces it instead of being added to it.
        d.Edit[12]->setFocus();
        d.Edit[12]->selectAll();
        // One key at a time, reading the total after each at a price of 4: "1" gives 4, "12" gives
        // 48, "12." still counts as 12, and "12.5" gives 50. The point becomes a comma only when
        // the field is left.
        for (const char* key : {"1", "2", ".", "5"}) {
            QTest::keyClicks(d.Edit[12], key);
            totals << d.Edit[14]->text();
        }
        tabOn();
        left = d.Edit[12]->text();
        // Letters: the field is emptied when left, the total stays.
        typeInto(d.Edit[12], "abc");
        tabOn();
        kept = d.Edit[14]->text();
        d.Button2->click();
    }));
    EXPECT_EQ(totals, QStringList({"4,00", "48,00", "48,00", "50,00"}));
    EXPECT_EQ(left, "12,5");
    EXPECT_EQ(kept, "50,00");
    // The emptied quantity comes back empty while its total keeps the last value worked out,
    // 50,00.
    EXPECT_EQ(args.Texts[W::AcceptedMh], "");
    EXPECT_EQ(args.Texts[W::TotalMh], "50,00");
    EXPECT_EQ(args.Texts[W::GrandTotal], "50,00");
}

TEST_F(Waybill, NumberFieldsOnLeaving)
{
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        typeInto(d.Edit[7], "12.5");
        tabOn();
        typeInto(d.Edit[3], "1.000.5"); // no number: emptied, the difference stays
        tabOn();
        typeInto(d.Edit[5], "7.5"); // a difference by hand leaves "Uznáno" alone
        tabOn();
        typeInto(d.Edit[19], "12.5"); // fuel fields keep the point
        tabOn();
        typeInto(d.Edit[20], "x");
        tabOn();
        d.Button2->click();
    }));
    EXPECT_EQ(args.Texts[W::PriceKm], "12,5");
    EXPECT_EQ(args.Texts[W::StartKm], "");
    EXPECT_EQ(args.Texts[W::DifferenceKm], "7,5");
    // Still the "0" from SetUp: only a difference worked out from the readings is copied to the
    // accepted km, not one typed by hand.
    EXPECT_EQ(args.Texts[W::AcceptedKm], "0");
    EXPECT_EQ(args.Texts[W::FuelLitres], "12.5");
    EXPECT_EQ(args.Texts[W::FuelAmount], "");
}

TEST_F(Waybill, EnterRightAfterTypingRunsThePendingRecalculation)
{
    args.Texts[W::AcceptedKm] = "250,5";
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        typeInto(d.Edit[7], "4.5");
        // The field is never left with Tab, so Enter itself has to bring in the new price before
        // the dialog closes: 250,5 x 4,5 = 1127,25.
        pressKey(Qt::Key_Return);
    }));
    EXPECT_EQ(args.Texts[W::PriceKm], "4,5");
    EXPECT_EQ(args.Texts[W::TotalKm], "1127,25");
    EXPECT_EQ(args.Texts[W::GrandTotal], "1127,25");

    // Enter in an end reading: the difference and "Uznáno" follow.
    args.Texts[W::StartMh] = "100";
    args.Texts[W::PriceMh] = "2";
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        typeInto(d.Edit[10], "110.25");
        pressKey(Qt::Key_Enter);
    }));
    EXPECT_EQ(args.Texts[W::EndMh], "110,25");
    EXPECT_EQ(args.Texts[W::DifferenceMh], "10,25");
    EXPECT_EQ(args.Texts[W::AcceptedMh], "10,25");
    EXPECT_EQ(args.Texts[W::TotalMh], "20,50");
    // args still holds the km total of the first run: 1127,25 + 20,50 = 1147,75. The 20,50 is
    // (110,25 - 100) x 2.
    EXPECT_EQ(args.Texts[W::GrandTotal], "1147,75");
}

TEST_F(Waybill, ADateTypedOverTheWholeFieldIsTaken)
{
    QDate typed;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        // The helper returns the date the field holds after typing, so a failure shows whether the
        // typing or the handing back went wrong.
        typed = vx::test::typeDateOverAll(d.DateTimePicker1, QStringLiteral("21.12.2026"));
        d.Button2->click();
    }));
    EXPECT_EQ(typed, QDate(2026, 12, 21));
    EXPECT_EQ(args.Day.date(), QDate(2026, 12, 21));
}

TEST_F(Waybill, CancelLeavesEveryArgumentAlone)
{
    const TWaybillArgs before = args;
    const std::function<void(TPutovkaDlg&)> cancels[] = {
        [](TPutovkaDlg& d) { pressKey(Qt::Key_Escape); },
        [](TPutovkaDlg& d) { d.Button1->click(); },
        [](TPutovkaDlg& d) { d.close(); },
    };
    // The rounds share one args. That works because a cancelled dialog must leave it as it was, so
    // each round starts from the same values.
    for (const auto& cancel : cancels) {
        EXPECT_FALSE(run([&](TPutovkaDlg& d) {
            typeInto(d.Edit[3], "500");
            tabOn();
            typeInto(d.Edit[24], "poznamka");
            d.DateTimePicker1->setDate(QDate(2024, 1, 1));
            cancel(d);
        }));
        EXPECT_EQ(args.Texts, before.Texts);
        EXPECT_EQ(args.Day, before.Day);
    }
}

TEST_F(Waybill, StoredTotalsShowUntilATotalChanges)
{
    args.Texts[W::AcceptedKm] = "100";
    args.Texts[W::PriceKm] = "3";
    args.Texts[W::AcceptedMh] = "5";
    args.Texts[W::TotalKm] = "250";      // not 100 x 3
    args.Texts[W::GrandTotal] = "999,5"; // not the sum
    args.Texts[W::TotalVolume] = "";     // never set
    args.Texts[W::AcceptedHours] = "2";
    args.Texts[W::PriceHour] = "10";
    // Shown as 20,01: the stored value is rounded up to the next hundredth, where rounding to the
    // nearest would give 20,00.
    args.Texts[W::TotalHours] = "20.004";
    QStringList shown;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        shown << d.Edit[8]->text() << d.Edit[17]->text() << d.Edit[23]->text() << d.Edit[18]->text();
        // Typing a price of 1 against the accepted 5 gives a new total of 5, and only this makes
        // the grand total be worked out again. It adds the totals as shown, 250 + 5 + 20,01 =
        // 275,01, so the stored 250 is kept and not replaced by 100 x 3.
        typeInto(d.Edit[13], "1");
        tabOn();
        shown << d.Edit[18]->text();
        d.Button2->click();
    }));
    EXPECT_EQ(shown, QStringList({"250,00", "", "20,01", "999,50", "275,01"}));
    // Tab went on to the volume's "Uznáno"; "Ok" leaves it, which works its total out.
    EXPECT_EQ(args.Texts[W::TotalVolume], "0,00");
    EXPECT_EQ(args.Texts[W::GrandTotal], "275,01");
}

TEST_F(Waybill, SwitchedOffGroupsKeepAndReturnTheirValues)
{
    args.Km = args.EngineHours = args.Volume = false;
    args.Texts[W::StartKm] = "1000";
    args.Texts[W::PriceVolume] = "7";
    // Totals are shown with two decimals, so they start in that form; the comparison with before
    // is one of exact texts.
    for (int total : {W::TotalKm, W::TotalMh, W::TotalVolume, W::TotalHours, W::GrandTotal})
        args.Texts[total] = "0,00";
    const TWaybillArgs before = args;
    std::vector<int> usable;
    QColor off, on;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        // The edits are numbered from 1 to 25, so index 0 is left out.
        for (int n = 1; n <= 25; ++n)
            if (d.Edit[size_t(n)]->isEnabled())
                usable.push_back(n);
        off = d.Edit[8]->palette().color(QPalette::Base);
        on = d.Edit[21]->palette().color(QPalette::Base);
        d.Button2->click();
    }));
    // What stays usable belongs to none of the three switched-off groups; the hours (21 and 22)
    // have no switch among them.
    EXPECT_EQ(usable, std::vector<int>({1, 19, 20, 21, 22, 24, 25}));
    // A disabled edit takes the button colour of the standard palette as its background, read from
    // the active group.
    EXPECT_EQ(off, QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Button));
    EXPECT_NE(off, on);
    EXPECT_EQ(args.Texts, before.Texts);
}

TEST_F(Waybill, PersonAndVehicleListsRefillOnDropDown)
{
    args.Texts[W::Driver2] = "typed";
    QStringList second, again, drivers, customers, vehicles;
    QString typed;
    EXPECT_TRUE(run([&](TPutovkaDlg& d) {
        const auto items = [](QComboBox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        d.ComboBox4->showPopup();
        d.ComboBox4->hidePopup();
        second = items(d.ComboBox4);
        // Opened a second time to show that the list is filled anew and not added to.
        d.ComboBox4->showPopup();
        d.ComboBox4->hidePopup();
        again = items(d.ComboBox4);
        typed = d.ComboBox4->currentText();
        // The drop-down handlers are called directly; no popup is needed to fill these lists.
        d.ComboBox1DropDown();
        d.ComboBox3DropDown();
        d.ComboBox5DropDown();
        drivers = items(d.ComboBox1);
        customers = items(d.ComboBox3);
        vehicles = items(d.ComboBox5);
        d.ComboBox3->setEditText("Pekárna");
        d.Button2->click();
    }));
    // The drivers come first and the crew after them, so Svoboda, who is both, is listed twice.
    EXPECT_EQ(second, QStringList({"Novák", "Svoboda", "Svoboda", "Dvořák"}));
    EXPECT_EQ(again, second);
    // "typed" is no entry of the list, yet refilling must leave the text in the field alone.
    EXPECT_EQ(typed, "typed");
    EXPECT_EQ(drivers, QStringList({"Novák", "Svoboda"}));
    EXPECT_EQ(customers, QStringList({"Pekárna"}));
    EXPECT_EQ(vehicles, QStringList({"1A2 3456 Avia"}));
    EXPECT_EQ(args.Texts[W::Driver2], "typed");
    EXPECT_EQ(args.Texts[W::Customer], "Pekárna");
    expectNoDataSets({"Data11"});
}

} // namespace

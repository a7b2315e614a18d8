/*
 * Drives the trip dialog TJizdaDlg the way a user would and checks both what it shows and what it
 * hands back. The Trip fixture opens a firm with regular trips, writes dated rate and fuel price
 * files and fills one set of trip arguments. Each test adjusts those arguments and passes run() a
 * step that works the shown dialog and closes it. An accepted dialog writes its values into the
 * same arguments, so a later run in one test starts from the earlier result. The expected amounts
 * are worked out by hand from the two files.
 */
#include "logbookdialogsupport.h"

#include "vexmain/shell/TNastvProgramDlg.h"

#include "platform/ado/RecordsetXml.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using vx::test::pressKey;
using vx::test::tabOn;
using vx::test::typeInto;
using vx::test::WhenShown;

namespace {

// Takes day, month, year, the reverse of QDate's order. The time is midnight, which the date
// arguments must match exactly when they are compared after a run.
QDateTime day(int d, int m, int y)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// A dated file of the program folder as the landed recordset writer makes it: a row of 1.1.1989,
// one before the trip date (15.3.2025) and one after it.
void writeDatedFile(const QString& path, const QStringList& columns,
                    const std::vector<std::vector<double>>& values)
{
    // The date column has to come first, because each row below starts with its date and the
    // numbers follow in the order of columns.
    std::vector<vx::ado::Field> fields{{QStringLiteral("datum"), vx::ado::FieldType::DateTime}};
    for (const QString& column : columns)
        fields.push_back({column, vx::ado::FieldType::Float});
    // Row r of values gets date r, so values may hold at most three rows, each with one number per
    // column.
    const QDateTime dates[] = {day(1, 1, 1989), day(1, 3, 2025), day(16, 3, 2025)};
    std::vector<std::vector<QVariant>> rows;
    for (size_t r = 0; r < values.size(); ++r) {
        rows.push_back({dates[r]});
        for (double v : values[r])
            rows.back().push_back(v);
    }
    // Pointers are gathered only once rows is complete. Taken while rows was still growing, they
    // could dangle after a reallocation.
    std::vector<const std::vector<QVariant>*> pointers;
    for (const auto& row : rows)
        pointers.push_back(&row);
    vx::ado::writeRecordsetXml(path, fields, pointers);
}

// Common ground for the tests: an ordinary car trip of 15.3.2025, 100 km long with a trailer,
// whose compensation comes from the middle row of both dated files.
class Trip : public vx::test::LogBookDialogTest {
protected:
    void SetUp() override
    {
        LogBookDialogTest::SetUp();
        // Trips stored under idcar 0 are the regular ones offered as route templates. Their endkm
        // serves as a length, not a reading. The row without a route and the row of vehicle 3 are
        // there to be left out of the offer, and the two rows of one route differ in ucel to show
        // which one is taken.
        openFirm({
            "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Novák', True, False, "
            "False, False)",
            "INSERT INTO putovky (idcar, trasa, ucel, mistophm, phml, phmkc, driver, endkm, svozikem, "
            "soukroma, "
            "procentasvozikem) VALUES (0, 'Praha - Brno', 'Obchod', 'Shell', 40.5, 1250.75, 'Svoboda', 35, "
            "-1, 0, "
            "20)",
            "INSERT INTO putovky (idcar, trasa, ucel, endkm) VALUES (0, 'Praha - Brno', 'Druhá', 99)",
            "INSERT INTO putovky (idcar, trasa, ucel) VALUES (0, 'Adamov', 'Servis')",
            "INSERT INTO putovky (idcar, ucel) VALUES (0, 'Bez trasy')",
            "INSERT INTO putovky (idcar, trasa) VALUES (3, 'Zlín')",
        });
        // Rates: motorcycle, car, lorry, other, trailer; fuel prices: the nine kinds.
        writeDatedFile(program.filePath("Sazby.xml"), {"motocykl", "auto", "nakladni", "ostatni", "prives"},
                       {{9, 9, 9, 9, 9}, {4.4, 4.2, 6, 3, 1}, {8, 8, 8, 8, 8}});
        // The middle row differs in every column, so a price taken from the wrong column changes
        // the expected sum. The rows around it are uniform and far enough off to reveal a wrong
        // date.
        writeDatedFile(program.filePath("PHM.xml"),
                       {"na91", "na95", "sp91", "su96", "na98", "naf", "nafplus", "nafbio", "jine"},
                       {{25, 25, 25, 25, 25, 25, 25, 25, 25},
                        {29, 30, 31, 32, 33, 34, 35, 36, 37},
                        {99, 99, 99, 99, 99, 99, 99, 99, 99}});
        args.StartKm = "1000";
        args.EndKm = "1100";
        args.DifferenceKm = "100";
        args.AcceptedKm = "100";
        args.Plate = "1A2 3456";
        args.Driver = "Novák";
        args.Date = args.DateTo = day(15, 3, 2025);
        // A percentage added to the rate when the trailer is on: 15 turns 4,20 into 4,20 x 1,15 =
        // 4,83 per km.
        args.TrailerPercentage = "15";
        args.WithTrailer = true;
        // Plays no part in the amount, which uses the 4,2 from the file. It has to come back
        // unchanged.
        args.Nahrada = "3,5";
        args.Compensation = "5,00"; // stored: worked out afresh on opening
        args.Consumption = "7";
        // "1" takes the fuel price from PHM.xml, "0" takes the typed PricePerLitre.
        args.PriceSource = "1";
        args.CompensationApplies = true;
        // Counted from 0 over the rate columns, so 1 is "auto" with 4,2 in the row that applies.
        args.VehicleKind = 1;
        // Counted from 0 over the price columns, so 1 is "na95" with 30 in the row that applies.
        args.FuelKind = 1;
    }

    // Returns true when the dialog was accepted and false when it was cancelled. The step has to
    // close the dialog itself, by a button, a key or close().
    bool run(std::function<void(TJizdaDlg&)> step)
    {
        // The step is registered before the dialog opens, since ShowTripDialog returns only after
        // the dialog has closed.
        WhenShown<TJizdaDlg>(std::move(step));
        return io.ShowTripDialog(args);
    }

    // Both input and output of the dialog. Values changed by an accepted run stay for the next
    // one.
    TTripArgs args;
};

TEST_F(Trip, CompensationFromTheDatedRateAndPriceFiles)
{
    QStringList shown;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        // 100 x 4,20 (the row before the trip date) x 1,15 + 100 x 7 x 30 / 100
        shown << d.Label20->text();
        // The trailer percentage goes from 15 to 30: 100 x 4,20 x 1,30 + 210 for fuel = 756.
        typeInto(d.Edit7, "30"); // the percentage alone changes it
        shown << d.Label20->text();
        vx::test::saveScreenshot(&d, QStringLiteral("trip-dialog"));
        // A private trip gets no compensation, whatever the rates say, and the shown 0 is also
        // what is stored.
        d.CheckBox2->setChecked(true);
        shown << d.Label20->text();
        d.Button2->click();
    }));
    EXPECT_EQ(shown, QStringList({"693,00", "756,00", "0"}));
    EXPECT_EQ(args.Compensation, "0");
    EXPECT_TRUE(args.PrivateTrip);
    EXPECT_EQ(args.TrailerPercentage, "30");
    EXPECT_EQ(args.Nahrada, "3,5");
    EXPECT_EQ(args.AcceptedKm, "100");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Trip, TypedPriceAndKinds)
{
    // A motorcycle, no trailer, the typed price: 250 x 4,40 + 250 x 6,5 x 32,5 / 100 = 1628,125.
    args.StartKm = "1000";
    // AcceptedKm keeps its 100 from SetUp, so a result based on 250 km shows that the difference
    // of the readings is what counts.
    args.EndKm = "1250";
    args.DifferenceKm = "250";
    args.WithTrailer = false;
    // A decimal point is read as well as a comma. The price typed as 32.50 comes back with the
    // comma, as 32,50.
    args.Consumption = "6.5";
    args.PriceSource = "0";
    args.PricePerLitre = "32.50";
    args.VehicleKind = 0;
    QString shown;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        shown = d.Label20->text();
        d.Button2->click();
    }));
    // 1628,125 appears as 1628,10: the amount is rounded to tenths and still written with two
    // decimals.
    EXPECT_EQ(shown, "1628,10");
    EXPECT_EQ(args.PricePerLitre, "32,50");

    // Not a privately owned vehicle: nothing.
    args.CompensationApplies = false;
    // The amount has to be 0 on opening and stay 0 when the difference is typed anew, so the
    // recalculation on each edit respects the flag too.
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        shown = d.Label20->text();
        typeInto(d.Edit6, "300");
        shown += " " + d.Label20->text();
        d.Button2->click();
    }));
    EXPECT_EQ(shown, "0 0");
}

TEST_F(Trip, ReadingsKeepEndAndDifferenceInStep)
{
    QStringList seen;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        typeInto(d.Edit5, "900"); // below the start: the difference is 0 while typing
        seen << d.Edit5->text() << d.Edit6->text();
        tabOn(); // leaving raises the end to the start
        seen << d.Edit5->text() << d.Edit6->text();
        typeInto(d.Edit5, "1200.5");
        seen << d.Edit6->text();
        // The end stood at 1200,5, below the new start, so it is raised to 1300 and the difference
        // drops from 200,5 to 0.
        typeInto(d.Edit4, "1300"); // the end follows a raised start
        seen << d.Edit5->text() << d.Edit6->text();
        d.Edit5->setFocus();
        d.Edit5->clear(); // an end being cleared starts from 0; the start stays
        seen << d.Edit4->text() << d.Edit5->text() << d.Edit6->text();
        // 1250 is below the start of 1300. Leaving the field by Enter has to raise it before the
        // dialog is accepted, otherwise an end below the start would be stored.
        typeInto(d.Edit5, "1250");
        pressKey(Qt::Key_Return); // Enter leaves the field as Tab would
    }));
    EXPECT_EQ(seen, QStringList({"900", "0", "1000", "0", "200,5", "1300", "0", "1300", "0", "0"}));
    EXPECT_EQ(args.StartKm, "1300");
    EXPECT_EQ(args.EndKm, "1300");
    EXPECT_EQ(args.DifferenceKm, "0");
}

TEST_F(Trip, RegularTripsAsRouteTemplates)
{
    args.Route.clear();
    // Start and end are equal, so the template's length decides the end: 12000 + 35 = 12035.
    args.StartKm = "12000";
    args.EndKm = "12000";
    args.DifferenceKm = "0";
    QStringList routes;
    QStringList filled;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        d.ComboBox2->showPopup();
        d.ComboBox2->hidePopup();
        for (int i = 0; i < d.ComboBox2->count(); ++i)
            routes << d.ComboBox2->itemText(i);
        filled << d.ComboBox2->currentText();
        // Two templates carry this route. findText returns the first match, and the purpose
        // "Obchod" shows that its values were filled in, not those of "Druhá".
        d.ComboBox2->setCurrentIndex(d.ComboBox2->findText("Praha - Brno"));
        filled << d.Edit3->text() << d.Edit10->text() << d.Edit8->text() << d.Edit9->text()
               << d.ComboBox1->currentText() << d.Edit5->text() << d.Edit6->text() << d.Edit7->text()
               << (d.CheckBox1->isChecked() ? "trailer" : "-")
               << (d.CheckBox2->isChecked() ? "private" : "-");
        typeInto(d.Edit3, "vlastni ucel"); // typing another route text with no template changes nothing
        d.ComboBox2->setEditText("Nikam");
        filled << d.Edit3->text();
        d.Button2->click();
    }));
    // Sorted by route after an empty first entry. Equal routes are listed separately and not
    // merged, because their other values differ.
    EXPECT_EQ(routes, QStringList({"", "Adamov", "Praha - Brno", "Praha - Brno"}));
    EXPECT_EQ(filled, QStringList({"", "Obchod", "Shell", "40,5", "1250,75", "Svoboda", "12035", "35", "20",
                                   "trailer", "-", "vlastni ucel"}));
    EXPECT_EQ(args.Route, "Nikam");
    EXPECT_EQ(args.EndKm, "12035");
    expectNoDataSets({"JizdaDlg"});
}

TEST_F(Trip, DistanceFromTheMap)
{
    // An empty route and a zero difference are the conditions under which the measured trip fills
    // in both the route and the end.
    args.Route.clear();
    args.StartKm = "12000";
    args.EndKm = "12000";
    args.DifferenceKm = "0";
    dialogs.DistanceKm = 42;
    dialogs.DistanceRoute = "Praha - Kolín";
    QString measured;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        d.Button3->click();
        measured = d.Label13->text();
        d.Button2->click();
    }));
    EXPECT_EQ(measured, "42");
    EXPECT_EQ(args.Route, "Praha - Kolín");
    EXPECT_EQ(args.EndKm, "12042");
    EXPECT_EQ(args.DifferenceKm, "42");

    // With a difference already there only the measured distance shows; a route stays.
    dialogs.DistanceRoute = "Jinam";
    // The difference is now 42 from the first run, so the end must not grow by another 42 to
    // 12084.
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        d.Button3->click();
        measured = d.Label13->text();
        d.Button2->click();
    }));
    EXPECT_EQ(measured, "42");
    EXPECT_EQ(args.Route, "Praha - Kolín");
    EXPECT_EQ(args.EndKm, "12042");

    // Cancelled: nothing changes.
    dialogs.DistanceKm = -1;
    const TTripArgs before = args;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        d.Button3->click();
        measured = d.Label13->text();
        d.Button2->click();
    }));
    EXPECT_EQ(measured, "");
    EXPECT_EQ(args.EndKm, before.EndKm);
    EXPECT_EQ(args.Route, before.Route);
    EXPECT_TRUE(boxes.calls().empty());

    // A start that is no whole number: told, the end stays.
    dialogs.DistanceKm = 5;
    // Whole kilometres can't be added to this start, so one error box quotes the text and the end
    // keeps its value.
    args.StartKm = "1000,5";
    args.EndKm = "1000,5";
    args.DifferenceKm = "0";
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        d.Button3->click();
        d.Button2->click();
    }));
    EXPECT_EQ(args.EndKm, "1000,5");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "Chyba");
    EXPECT_TRUE(boxes.calls()[0].text.contains("1000,5"));
    // One map dialog for each of the four runs, the cancelled one included.
    EXPECT_EQ(dialogs.DistanceRuns, 4);
}

TEST_F(Trip, TemplateModeAndTheFirstFocus)
{
    args.TemplateMode = true;
    QStringList seen;
    // Both start as true, so the checks for false below fail if the step never ran.
    bool datesShown = true, differenceShown = true;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        datesShown = d.DateTimePicker1->isVisible() || d.DateTimePicker2->isVisible() ||
                     d.Label1->isVisible() || d.Label2->isVisible();
        differenceShown = d.Edit6->isVisible() || d.Label8->isVisible();
        // With no field clicked first, the focus is already on Button2, so a single Enter accepts
        // the dialog.
        seen << d.Label6->text() << d.Label7->text() << (d.focusWidget() == d.Button2 ? "Ok" : "?");
        pressKey(Qt::Key_Return);
    }));
    EXPECT_FALSE(datesShown);
    EXPECT_FALSE(differenceShown);
    EXPECT_EQ(seen, QStringList({"min. km", "max. km", "Ok"}));
}

TEST_F(Trip, DoFollowsDatumUntilSetApart)
{
    std::vector<QDate> shown;
    ASSERT_TRUE(run([&](TJizdaDlg& d) {
        // Records the second date after every change, whichever picker was moved. The parameter
        // day hides the helper function of the same name inside this lambda.
        const auto step = [&](QDateEdit* picker, const QDate& day) {
            picker->setDate(day);
            shown.push_back(d.DateTimePicker2->date());
        };
        step(d.DateTimePicker1, QDate(2025, 3, 16)); // follows
        step(d.DateTimePicker2, QDate(2025, 3, 20)); // set apart
        step(d.DateTimePicker1, QDate(2025, 3, 17)); // kept
        step(d.DateTimePicker1, QDate(2025, 3, 22)); // never before "Datum"
        d.Button2->click();
    }));
    EXPECT_EQ(shown, (std::vector<QDate>{QDate(2025, 3, 16), QDate(2025, 3, 20), QDate(2025, 3, 20),
                                         QDate(2025, 3, 22)}));
    // The last move to 22.3. passed the separate 20.3., so the second date was pulled along and
    // both end up equal.
    EXPECT_EQ(args.Date, day(22, 3, 2025));
    EXPECT_EQ(args.DateTo, day(22, 3, 2025));
}

TEST_F(Trip, ADateTypedOverTheWholeFieldIsTaken)
{
    QDate first, last;
    ASSERT_TRUE(run([&](TJizdaDlg& d) {
        // The new first date lies far after the stored second one, so the second must still accept
        // its own typed date after being moved along.
        first = vx::test::typeDateOverAll(d.DateTimePicker1, QStringLiteral("21.12.2026"));
        last = vx::test::typeDateOverAll(d.DateTimePicker2, QStringLiteral("22.12.2026"));
        d.Button2->click();
    }));
    EXPECT_EQ(first, QDate(2026, 12, 21));
    EXPECT_EQ(last, QDate(2026, 12, 22));
    EXPECT_EQ(args.Date, day(21, 12, 2026));
    EXPECT_EQ(args.DateTo, day(22, 12, 2026));
}

TEST_F(Trip, CancelLeavesEveryArgumentAlone)
{
    // Escape, the cancel button and closing the window must all count as a cancel.
    const std::function<void(TJizdaDlg&)> cancels[] = {
        [](TJizdaDlg&) { pressKey(Qt::Key_Escape); },
        [](TJizdaDlg& d) { d.Button1->click(); },
        [](TJizdaDlg& d) { d.close(); },
    };
    for (const auto& cancel : cancels) {
        const TTripArgs before = args;
        EXPECT_FALSE(run([&](TJizdaDlg& d) {
            // This alone changes the end, the difference and the amount inside the dialog, so
            // three of the arguments checked below would differ if a cancel wrote anything back.
            typeInto(d.Edit5, "1500");
            d.CheckBox1->setChecked(false);
            d.DateTimePicker1->setDate(QDate(2024, 1, 1));
            cancel(d);
        }));
        EXPECT_EQ(args.EndKm, before.EndKm);
        EXPECT_EQ(args.DifferenceKm, before.DifferenceKm);
        EXPECT_EQ(args.Compensation, before.Compensation);
        EXPECT_EQ(args.WithTrailer, before.WithTrailer);
        EXPECT_EQ(args.Date, before.Date);
    }
}

TEST_F(Trip, ARowAppliesFromItsDayAndNoRowKeepsTheStoredAmount)
{
    // shown is both the text in the dialog and the amount expected back in the arguments. note is
    // the explanation displayed when no row applies, empty otherwise.
    const struct {
        QDateTime date;
        bool fuelFile;
        QString priceSource;
        QString shown;
        QString note;
    } cases[] = {
        // 100 x 4,20 x 1,15 + 100 x 7 x 30 / 100: the rows of 1.3.2025 on their own day
        {day(1, 3, 2025), true, "1", "693,00", ""},
        {day(16, 3, 2025), true, "1", "1613,00", ""}, // 100 x 8 x 1,15 + 100 x 7 x 99 / 100
        // Before every rate (the row of 1989 never applies): the stored amount stays.
        {day(1, 6, 2020), true, "1", "5,00", "Pro datum jízdy není zadána sazba náhrady."},
        {day(1, 3, 2025), false, "1", "5,00", "Pro datum jízdy není zadána cena PHM."},
        // The typed price needs no price list: 483 + 100 x 7 x 32 / 100
        {day(1, 3, 2025), false, "0", "707,00", ""},
    };
    for (const auto& c : cases) {
        // The file isn't written again, so cases without it have to come after all cases that need
        // it.
        if (!c.fuelFile)
            QFile::remove(program.filePath("PHM.xml"));
        args.Date = args.DateTo = c.date;
        args.PriceSource = c.priceSource;
        args.PricePerLitre = "32";
        // Set anew for each case, because the accepted run before it stored its own amount here.
        args.Compensation = "5,00";
        QString shown, note;
        EXPECT_TRUE(run([&](TJizdaDlg& d) {
            shown = d.Label20->text();
            note = d.Label25->text();
            if (!c.note.isEmpty())
                vx::test::saveScreenshot(&d, QStringLiteral("trip-dialog-no-rate"));
            d.Button2->click();
        }));
        EXPECT_EQ(shown, c.shown) << c.date.toString().toStdString();
        EXPECT_EQ(note, c.note) << c.date.toString().toStdString();
        EXPECT_EQ(args.Compensation, c.shown);
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Trip, RatesEditedInTheProgramSettingsAreWhatTheTripTakes)
{
    {
        // The inner block destroys the settings dialog before the trip dialog opens, so the trip
        // can only see what was saved to the file.
        TNastvProgramDlg settings(&io);
        settings.Load();
        QTableWidget* grid = settings.DBGrid1;
        ASSERT_EQ(grid->rowCount(), 3);
        // A new row of 10.3.2025 for cars, the row after the trip deleted.
        settings.findChild<QPushButton*>("Button8")->click();
        ASSERT_EQ(grid->rowCount(), 4);
        // Grid column 1 holds the date, 2 the motorcycle rate and 3 the car rate, so the columns
        // sit two places above the vehicle kinds 0 and 1.
        grid->item(3, 1)->setText("10.3.2025");
        grid->item(3, 3)->setText("6,1");
        grid->setCurrentCell(2, 1);
        // The answer is queued before the click, since deleting a row asks for confirmation. That
        // question is the first of the two boxes counted below.
        boxes.push(vx::win::IDYES);
        settings.findChild<QPushButton*>("Button10")->click();
        ASSERT_EQ(grid->rowCount(), 3);
        // A price that is no number keeps the dialog open and writes nothing.
        grid->item(1, 2)->setText("abc");
        const QByteArray before = vx::test::readFileBytes(program.filePath("Sazby.xml"));
        settings.Button2Click();
        EXPECT_EQ(vx::test::readFileBytes(program.filePath("Sazby.xml")), before);
        ASSERT_EQ(boxes.calls().size(), 2u);
        EXPECT_EQ(boxes.calls()[1].text,
                  "Sazby náhrad, řádek 2, sloupec Motocykl: „abc“ není platná částka.");
        // With a valid number back in place the save goes through and shows no further box.
        grid->item(1, 2)->setText("4,4");
        settings.Button2Click();
        EXPECT_EQ(boxes.calls().size(), 2u);
    }
    // 100 x 6,10 x 1,15 + 100 x 7 x 30 / 100
    QString shown;
    EXPECT_TRUE(run([&](TJizdaDlg& d) {
        shown = d.Label20->text();
        d.Button2->click();
    }));
    // On 15.3. the new row of 10.3. is the latest that applies: 701,50 for the distance + 210 for
    // fuel.
    EXPECT_EQ(shown, "911,50");
    EXPECT_EQ(io.FindMileageRate("9.3.2025", 0), 4.4); // the other columns of the row kept
    // With the row of 16.3. deleted, 6,1 still applies on 20.3.; had it remained, the rate would
    // be 8.
    EXPECT_EQ(io.FindMileageRate("20.3.2025", 1), 6.1);
    // The row of 1989 doesn't count as a rate, so a date before the first real row gives no value.
    EXPECT_EQ(io.FindMileageRate("1.1.2020", 1), std::nullopt);
}

} // namespace

// The trips list of the log-book window as the program makes it, over the fixture firm: the
// trip record's write through dialog doubles and without a dialog, the record commands, the
// filters, the approval commands and what printing hands over.

#include "registersupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/logbook/TFilterPutDlg.h"
#include "vexmain/logbook/TPutovkaDlg.h"
#include "vexmain/logbook/triprules.h"
#include "vexmain/logbook/tripvalues.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/ModalSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QHash>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace vx::logbook;

namespace vx::test {
namespace {

// The doubles of the dialogs: each records what it was given and answers by its step.
struct TripDialogs : TDialogFactory {
    // The arguments are copied before the step runs, so Waybills holds what the window handed over
    // and not what the step made of it. Without a step the answer is true, as if the user had
    // confirmed the values unchanged.
    struct Waybill : IPutovkaDlg {
        explicit Waybill(TripDialogs& Owner) : Owner(Owner) {}
        bool Execute(TWaybillArgs& Args) override
        {
            Owner.Waybills.push_back(Args);
            return Owner.OnWaybill ? Owner.OnWaybill(Args) : true;
        }
        TripDialogs& Owner;
    };
    // Works as the waybill double does, for the trip record. A step edits Args in place, and the
    // caller sees those edits through the reference.
    struct Trip : IJizdaDlg {
        explicit Trip(TripDialogs& Owner) : Owner(Owner) {}
        bool Execute(TTripArgs& Args) override
        {
            Owner.Trips.push_back(Args);
            return Owner.OnTrip ? Owner.OnTrip(Args) : true;
        }
        TripDialogs& Owner;
    };
    struct Filter : IFilterPutDlg {
        explicit Filter(TripDialogs& Owner) : Owner(Owner) {}
        bool Execute(QString& From, QString& To, QString& Customer) override
        {
            // The offered values are logged before the answer is chosen, so a cancelled opening
            // leaves an entry too.
            Owner.Filters << From + QLatin1Char('|') + To + QLatin1Char('|') + Customer;
            // An empty answer list stands for Cancel and leaves the three arguments as they came.
            // Otherwise the list holds the first day, the last day and the customer in this order;
            // value() turns a missing one into an empty text.
            if (Owner.FilterAnswer.isEmpty())
                return false;
            From = Owner.FilterAnswer.value(0);
            To = Owner.FilterAnswer.value(1);
            Customer = Owner.FilterAnswer.value(2);
            return true;
        }
        TripDialogs& Owner;
    };
    struct Print : IPrintNewDlg {
        explicit Print(TripDialogs& Owner) : Owner(Owner) {}
        bool Prepare(const QString& Kind, const QString& T1, const QString& T2, const QString& T3,
                     const QString& T4) override
        {
            // Records the report's kind and its four texts. The answer false reports that nothing
            // was prepared, so a test looks at the hand-over alone.
            Owner.Prints << QStringList{Kind, T1, T2, T3, T4};
            return false;
        }
        int Exec() override { return 0; }
        TripDialogs& Owner;
    };
    // With RealWaybill set, the program's own dialog is made and Waybills stays empty; a test then
    // drives the dialog itself. The doubles keep a reference to this factory, so it has to outlive
    // them.
    std::unique_ptr<IPutovkaDlg> CreatePutovkaDlg() override
    {
        if (RealWaybill)
            return std::make_unique<TPutovkaDlg>();
        return std::make_unique<Waybill>(*this);
    }
    std::unique_ptr<IJizdaDlg> CreateJizdaDlg() override { return std::make_unique<Trip>(*this); }
    std::unique_ptr<IFilterPutDlg> CreateFilterPutDlg() override
    {
        if (RealFilter)
            return std::make_unique<TFilterPutDlg>();
        return std::make_unique<Filter>(*this);
    }
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override { return std::make_unique<Print>(*this); }

    std::vector<TWaybillArgs> Waybills;
    std::vector<TTripArgs> Trips;
    // A step's return value is the dialog's answer: true confirms, false cancels. The window may
    // open a dialog again after a write that did not succeed, so a step can run more than once for
    // one command.
    std::function<bool(TWaybillArgs&)> OnWaybill;
    std::function<bool(TTripArgs&)> OnTrip;
    QStringList Filters;
    QStringList FilterAnswer;
    bool RealFilter = false;
    bool RealWaybill = false;
    QList<QStringList> Prints;
};

// Puts the doubles in place of the dialogs and gives helpers for the fixture's tables and the open
// window. Trips are written straight into the database, so an open list learns of them only when
// it reads again.
class TripsTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // This has to stand before a test triggers a command, since the commands get their dialogs
        // from this factory.
        io->Dialogs = &doubles;
    }

    // A trip of the vehicle: the date as yyyy-mm-dd (a time of day may follow), mesic and rok from it.
    void trip(int Car, int Start, int End, const QString& Day, const QString& More = {},
              const QString& Values = {})
    {
        // The first ten characters give the date parts, while the whole text goes into the date
        // columns. For "2024-02-29 14:30:00" den, mesic and rok become 29, 2 and 2024.
        const QDate d = QDate::fromString(Day.left(10), Qt::ISODate);
        // More names further columns and Values gives their SQL literals, in the same order and
        // already quoted where they are text. A column that neither names is left out of the
        // statement. The marker %6 stands twice, so datum and datumdo get the same day, and rozdil
        // is the difference: 12000 to 12345 stores 345.
        exec(QStringLiteral(
                 "INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok%1) "
                 "VALUES (%2, %3, %4, %5, '%6', '%6', %7, %8, %9%10)")
                 .arg(More.isEmpty() ? QString() : QStringLiteral(", ") + More)
                 .arg(Car)
                 .arg(Start)
                 .arg(End)
                 .arg(End - Start)
                 .arg(Day)
                 .arg(d.day())
                 .arg(d.month())
                 .arg(d.year())
                 .arg(Values.isEmpty() ? QString() : QStringLiteral(", ") + Values));
    }
    // Opens the window and clicks the vehicle or person node.
    void select(TGroup Group, const QString& Caption)
    {
        // The window is opened at the first selection, so a test can write its trips beforehand
        // and have them in the first read.
        if (!trips)
            openTrips();
        QTreeWidgetItem* node = item(Group, Caption);
        // The assertion leaves just this helper, not the calling test, but it keeps click() from
        // being given a null node.
        ASSERT_NE(node, nullptr) << Caption.toStdString();
        click(node);
    }
    // The month list's item chosen as the user chooses it, the header date set first.
    void chooseMonth(int Index, const QDate& Header)
    {
        // The month comes from the list and the year from the header date, so the header has to be
        // set before the choice is announced. Index 3 with a header in May 2024 means March 2024,
        // and index 0 takes the month off.
        form->DateTimePicker1->setDate(Header);
        trips->ComboBox2->setCurrentIndex(Index);
        // Setting the index from code does not send activated, which a combo box sends for a
        // user's choice, so the signal is emitted by hand.
        emit trips->ComboBox2->activated(Index);
        settle();
    }
    // The shown rows' column, in the list's order.
    QStringList shown(const QString& Column)
    {
        QStringList values;
        const int n = trips->TripCount();
        // Trips are counted from 1. The loop leaves the list on its last row, so a test that needs
        // a certain current row has to go to it again afterwards.
        for (int i = 1; i <= n; ++i) {
            trips->GoToTrip(i);
            values << trips->GetTripFieldText(Column);
        }
        return values;
    }
    QString panel0() const { return form->StatusBar->PanelText(0); }

    TripDialogs doubles;
    // The form matches what SQLite's date() returns, so the text can be put into an expected row
    // directly.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
};

// ---------------------------------------------------------------------------------------------
// The trip record

TEST_F(TripsTest, NewTripOpensAtTheLastOdometerWithTheDefaultsAndIsStoredApproved)
{
    // The two trips differ in their price per litre and in where they end, so the values the
    // dialog opens with tell which one they came from: 12345 and 28.5 belong to the later trip.
    trip(7, 12000, 12345, QStringLiteral("2024-03-01"), QStringLiteral("phmkcl"), QStringLiteral("30"));
    trip(7, 12345, 12345, QStringLiteral("2024-03-02"), QStringLiteral("phmkcl"), QStringLiteral("28.5"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    doubles.OnTrip = [](TTripArgs& Args) {
        Args.EndKm = QStringLiteral("12400");
        Args.DifferenceKm = QStringLiteral("55");
        Args.Route = QStringLiteral("Brno - Zlín");
        // The step also changes Nahrada to 9, yet the stored row below has the 3.5 the dialog was
        // opened with. This text of the dialog is not taken into the record.
        Args.Nahrada = QStringLiteral("9");
        return true;
    };
    trips->SpeedButton2->trigger();
    ASSERT_EQ(doubles.Trips.size(), 1u);
    EXPECT_TRUE(doubles.Waybills.empty());
    // This is the copy from before the step ran, so it shows the opening values. Here the decimals
    // have a comma, as in 28,5, while the database row below has 28.5.
    const TTripArgs& in = doubles.Trips[0];
    EXPECT_EQ(in.StartKm, QStringLiteral("12345"));
    EXPECT_EQ(in.EndKm, QStringLiteral("12345"));
    EXPECT_EQ(in.DifferenceKm, QStringLiteral("0"));
    EXPECT_EQ(in.Date.date(), QDate::currentDate());
    EXPECT_EQ(in.DateTo.date(), QDate::currentDate());
    EXPECT_EQ(in.TrailerPercentage, QStringLiteral("15"));
    EXPECT_EQ(in.PricePerLitre, QStringLiteral("28,5"));
    EXPECT_EQ(in.Nahrada, QStringLiteral("3,5"));
    EXPECT_EQ(in.Plate, QStringLiteral("1A1 0007"));
    EXPECT_FALSE(in.TemplateMode);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT idcar, spz, startkm, endkm, rozdil, uznano, trasa, odsouhlasena, nahrada, "
                  "procentasvozikem, phmkcl FROM putovky WHERE startkm = 12345 AND endkm = 12400")),
              QStringList{QStringLiteral("7|1A1 0007|12345|12400|55|0|Brno - Zlín|1|3.5|15|28.5")});
    // The list stands on the written row.
    EXPECT_EQ(trips->GetTripFieldText(QStringLiteral("endkm")), QStringLiteral("12400"));
    // The panel shows the current row and the count; the new trip has the highest start and so is
    // the third of three.
    EXPECT_EQ(panel0(), QStringLiteral("3/3"));
}

TEST_F(TripsTest, ATripTakesTheVehiclesPricePerKmAndIsPricedByItsKm)
{
    // Both vehicles cost 15 per km, while the older trip of vehicle 7 carries 12.5. The two prices
    // lead to different totals, which shows where each trip took its price from.
    exec(QStringLiteral("UPDATE cars SET fakturacekm = 15 WHERE klic IN (7, 12)"));
    trip(7, 100, 110, QStringLiteral("2024-03-01"), QStringLiteral("cenakm"), QStringLiteral("12.5"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    // A new trip through the trip dialog, which shows no prices: 55 km x 15.
    doubles.OnTrip = [](TTripArgs& Args) {
        Args.EndKm = QStringLiteral("165");
        Args.DifferenceKm = QStringLiteral("55");
        return true;
    };
    trips->SpeedButton2->trigger();
    // An edit of the older trip keeps its own price and is priced by its new km.
    trips->GoToTrip(1);
    // Only the difference is changed, so the end stays at 110. The price is worked out from the 12
    // km entered here and not from the 10 km between start and end.
    doubles.OnTrip = [](TTripArgs& Args) {
        Args.DifferenceKm = QStringLiteral("12");
        return true;
    };
    trips->SpeedButton4->trigger();
    // The edited trip costs 12 x 12.5 = 150; with the vehicle's price it would have been 180. The
    // new one costs 55 x 15 = 825. Nothing else is charged, so celkem equals the km total in both
    // rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT rozdil, cenakm, cenacelkemkm, celkem FROM putovky WHERE idcar = 7 "
                                  "ORDER BY startkm")),
              (QStringList{QStringLiteral("12|12.5|150|150"), QStringLiteral("55|15|825|825")}));

    // A new waybill opens with the vehicle's price, which its dialog works with.
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    doubles.OnWaybill = nullptr;
    trips->SpeedButton2->trigger();
    ASSERT_EQ(doubles.Waybills.size(), 1u);
    EXPECT_EQ(doubles.Waybills[0].Texts[waybill::PriceKm], QStringLiteral("15"));
    // A new waybill of a given length (a dropped route) opens with its km priced: 12 x 15.
    doubles.OnWaybill = [](TWaybillArgs&) { return false; };
    // WriteTrip goes by the mode flag, so it is set before the call and taken back after it. The
    // fifth argument 1 makes it open the dialog; the test that writes without a dialog passes 0.
    trips->NewTripMode = true;
    trips->WriteTrip(QStringLiteral("12"), QString(), QString(), QString(), 1, QString());
    trips->NewTripMode = false;
    ASSERT_EQ(doubles.Waybills.size(), 2u);
    EXPECT_EQ(doubles.Waybills[1].Texts[waybill::AcceptedKm], QStringLiteral("12"));
    EXPECT_EQ(doubles.Waybills[1].Texts[waybill::TotalKm], QStringLiteral("180,00"));
    EXPECT_EQ(doubles.Waybills[1].Texts[waybill::GrandTotal], QStringLiteral("180,00"));
}

TEST_F(TripsTest, OnlyAPrivateVehiclesTripGetsTheCompensation)
{
    for (int owner : {1, 0}) {
        exec(QStringLiteral("UPDATE cars SET vlastnik = %1 WHERE klic = 7").arg(owner));
        // Another vehicle is selected in between so that the second round really loads vehicle 7
        // anew with its changed owner, instead of clicking the node that is already selected.
        select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
        select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
        // The page has to show the new owner before the command runs, or the check of the
        // compensation would say nothing about it.
        ASSERT_EQ(trips->ComboBox1->currentText(),
                  owner == 1 ? QStringLiteral("Soukromé") : QStringLiteral("Firemní"));
        // The dialog is cancelled so that neither round stores a trip.
        doubles.OnTrip = [](TTripArgs&) { return false; };
        doubles.Trips.clear();
        trips->SpeedButton2->trigger();
        ASSERT_EQ(doubles.Trips.size(), 1u);
        EXPECT_EQ(doubles.Trips[0].CompensationApplies, owner == 1) << owner;
    }
}

TEST_F(TripsTest, CopyStartsWhereTheVehiclesLastTripEndedWhateverTheListShows)
{
    // The trip to copy is 60 km long and ends at 260, but the vehicle's last trip ends at 900. The
    // copy therefore has to run from 900 to 960.
    trip(12, 200, 260, QStringLiteral("2024-03-04"), QStringLiteral("cislo, trasa, driver, cenakm"),
         QStringLiteral("'P-5', 'Praha', 'Novák', 12.5"));
    trip(12, 840, 900, QStringLiteral("2024-06-01"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // The March filter hides the June trip that ends at 900. The copy still starts there, so its
    // start is not taken from the shown rows.
    chooseMonth(3, QDate(2024, 5, 20));
    ASSERT_EQ(trips->TripCount(), 1);
    trips->SpeedButton36->trigger();
    ASSERT_EQ(doubles.Waybills.size(), 1u);
    const auto& t = doubles.Waybills[0].Texts;
    // The length, number and price come from the copied trip, the start from the vehicle's last
    // one and the day from today. The price is 12,5 in the dialog and 12.5 in the table.
    EXPECT_EQ(t[waybill::StartKm], QStringLiteral("900"));
    EXPECT_EQ(t[waybill::EndKm], QStringLiteral("960"));
    EXPECT_EQ(t[waybill::Number], QStringLiteral("P-5"));
    EXPECT_EQ(t[waybill::PriceKm], QStringLiteral("12,5"));
    EXPECT_EQ(doubles.Waybills[0].Day.date(), QDate::currentDate());
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT startkm, endkm, cislo, trasa, driver, cenakm, date(datum), odsouhlasena FROM "
                  "putovky WHERE startkm = 900")),
              QStringList{QStringLiteral("900|960|P-5|Praha|Novák|12.5|%1|1").arg(today)});
    // The command takes both mode flags down again. Left set, they would make the next write a new
    // trip or a copy.
    EXPECT_FALSE(trips->NewTripMode || trips->CopyTripMode);
}

TEST_F(TripsTest, TheWaybillDialogWritesATripThatTheListShows)
{
    doubles.RealWaybill = true;
    trip(12, 500, 520, QStringLiteral("2024-03-04"), QStringLiteral("cislo, driver"),
         QStringLiteral("'P-1', 'Novák'"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // The step is registered before the command, because trigger() does not return until the modal
    // dialog is closed.
    WhenShown<TPutovkaDlg>([](TPutovkaDlg& Dialog) {
        EXPECT_EQ(Dialog.Edit[3]->text(), QStringLiteral("520"));
        // The next number of the vehicle's waybills is offered.
        EXPECT_EQ(Dialog.Edit[1]->text(), QStringLiteral("P-2"));
        Dialog.Edit[1]->setText(QStringLiteral("P-2"));
        // The start was offered as 520, so an end of 575 makes a trip of 55 km that follows the
        // previous one directly.
        Dialog.Edit[4]->setText(QStringLiteral("575"));
        Dialog.Button2->click();
    });
    trips->SpeedButton2->trigger();
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT cislo, startkm, endkm, idcar, date(datum) FROM putovky WHERE cislo = 'P-2'")),
              QStringList{QStringLiteral("P-2|520|575|12|%1").arg(today)});
    // The list has read the new trip without being asked to by the test. Row 1, counted from 0, is
    // the new one, and it is also the current row.
    ASSERT_EQ(trips->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(trips->DBGrid1->model()->index(1, 3).data().toString(), QStringLiteral("P-2"));
    EXPECT_EQ(trips->DBGrid1->currentIndex().row(), 1);
    settle();
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-trips")).isEmpty());
}

TEST_F(TripsTest, ANewWaybillIsOfferedTheVehiclesNextNumber)
{
    // Leading zeros are kept, so after 0100 comes 0101 and not 101. Waybills numbered 0 count as
    // having no number, which is why two of them lead to 1 just as an empty table does.
    const struct {
        const char* name;
        std::vector<const char*> numbers; // of the vehicle's waybills
        const char* offered;
    } cases[] = {
        {"no waybill", {}, "1"},
        {"numbered 0 before", {"0", "0"}, "1"},
        {"numbered", {"0099", "0100"}, "0101"},
        {"one waybill", {"5"}, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default step confirms the dialog, so the previous case has stored a waybill. The
        // table is emptied so that it does not count in this one.
        exec(QStringLiteral("DELETE FROM putovky"));
        int km = 100;
        // The trips follow each other by 10 km, so the order of the numbers is also the order of
        // the odometer.
        for (const char* number : c.numbers) {
            trip(12, km, km + 10, QStringLiteral("2024-03-04"), QStringLiteral("cislo"),
                 QStringLiteral("'%1'").arg(QLatin1String(number)));
            km += 10;
        }
        // Another vehicle's 900 must not be counted; if it were, 901 would be offered to this
        // vehicle.
        trip(7, 100, 200, QStringLiteral("2024-03-04"), QStringLiteral("cislo"), QStringLiteral("'900'"));
        doubles.Waybills.clear();
        doubles.Trips.clear();
        select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
        trips->SpeedButton2->trigger();
        ASSERT_EQ(doubles.Waybills.size(), 1u);
        EXPECT_EQ(doubles.Waybills[0].Texts[waybill::Number], QLatin1String(c.offered));
    }
    // A log-book vehicle's trip has no waybill number.
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    trips->SpeedButton2->trigger();
    ASSERT_EQ(doubles.Trips.size(), 1u);
    // The first row is the 900 written in the last case. The second is the trip just confirmed,
    // whose number is stored as 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT cislo FROM putovky WHERE idcar = 7 ORDER BY klic")),
              (QStringList{QStringLiteral("900"), QStringLiteral("0")}));
}

TEST_F(TripsTest, TripsWithoutADialogFollowEachOtherAndTakeTheDateParts)
{
    // The vehicle has no trips yet, so its own startkm is where the first one begins.
    exec(QStringLiteral("UPDATE cars SET startkm = 1000 WHERE klic = 15"));
    select(TGroup::Vehicles, QStringLiteral("4D4 0015"));
    // One setting of the flag serves both calls, so WriteTrip does not take it down itself.
    trips->NewTripMode = true;
    // The first trip runs 10 km from 1000 to 1010, and the second 15 km from there to 1025. The
    // text 5.3.2004 is day, month, year and gives den 5, mesic 3, rok 2004; the empty date of the
    // second call becomes today.
    EXPECT_TRUE(trips->WriteTrip(QStringLiteral("10"), QStringLiteral("Zlín - Brno"), QStringLiteral("Novák"),
                                 QStringLiteral("Zlín - Brno"), 0, QStringLiteral("5.3.2004")));
    EXPECT_TRUE(trips->WriteTrip(QStringLiteral("15"), QString(), QString(), QString(), 0, QString()));
    trips->NewTripMode = false;
    // The argument 0 writes without opening either kind of dialog.
    EXPECT_TRUE(doubles.Waybills.empty() && doubles.Trips.empty());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT startkm, endkm, rozdil, uznano, text1, driver, trasa, den, mesic, rok, "
                            "odsouhlasena FROM putovky WHERE idcar = 15 ORDER BY startkm")),
        (QStringList{QStringLiteral("1000|1010|10|10|Zlín - Brno|Novák|Zlín - Brno|5|3|2004|1"),
                     QStringLiteral("1010|1025|15|15||||%1|%2|%3|1")
                         .arg(QDate::currentDate().day())
                         .arg(QDate::currentDate().month())
                         .arg(QDate::currentDate().year())}));
}

TEST_F(TripsTest, AnEditStoresKmTextsAsRoundedWholeKmAndKeepsTheApproval)
{
    // The trip is stored as not approved, unlike a new one, so an edit that set the approval would
    // show in odsouhlasena.
    trip(12, 1200, 1250, QStringLiteral("2024-03-04"), QStringLiteral("odsouhlasena, phml"),
         QStringLiteral("0, 7.5"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    doubles.OnWaybill = [](TWaybillArgs& Args) {
        // Four kinds of number text are tried: a fraction, where 1250,5 becomes 1251; a no-break
        // space between the thousands, where the text gives 1200; a point in place of the decimal
        // comma; and a word that is no number.
        Args.Texts[waybill::EndKm] = QStringLiteral("1250,5");
        Args.Texts[waybill::StartKm] = QStringLiteral("1\u00A0200");
        Args.Texts[waybill::PriceKm] = QStringLiteral("35.5");
        Args.Texts[waybill::TotalKm] = QStringLiteral("nic");
        return true;
    };
    trips->SpeedButton4->trigger();
    ASSERT_EQ(doubles.Waybills.size(), 1u);
    EXPECT_EQ(doubles.Waybills[0].Texts[waybill::FuelLitres], QStringLiteral("7,5"));
    // The total, no number, is 0 as the dialog reads it, the value an empty total shows as: the
    // column read as NULL stays NULL (a window's edit writes only what differs from what it showed).
    EXPECT_EQ(rows(QStringLiteral("SELECT startkm, endkm, cenakm, cenacelkemkm, phml, odsouhlasena, nahrada, "
                                  "COUNT(*) FROM putovky")),
              QStringList{QStringLiteral("1200|1251|35.5||7.5|0|3.5|1")});
}

TEST_F(TripsTest, TheVehicleSettingChoosesTheDialogAndTheTemplatesAreRegularTrips)
{
    // The trip has a waybill number, yet the trip dialog opens. The vehicle decides which dialog
    // is used, not what the record holds.
    trip(7, 100, 150, QStringLiteral("2024-03-04"), QStringLiteral("cislo"), QStringLiteral("'W-1'"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    doubles.OnTrip = [](TTripArgs&) { return false; };
    trips->SpeedButton4->trigger();
    EXPECT_EQ(doubles.Trips.size(), 1u);
    EXPECT_TRUE(doubles.Waybills.empty());

    select(TGroup::Vehicles, RegularTripsCaption);
    // Without a step the dialog is confirmed as it stands, which is enough to store a template
    // with vehicle 0 and the node's caption as its plate.
    doubles.OnTrip = nullptr;
    trips->SpeedButton2->trigger();
    ASSERT_EQ(doubles.Trips.size(), 2u);
    EXPECT_TRUE(doubles.Trips[1].TemplateMode);
    EXPECT_EQ(rows(QStringLiteral("SELECT idcar, spz FROM putovky WHERE idcar = 0")),
              QStringList{QStringLiteral("0|Pravidelné jízdy")});
}

// A trip another planner saved meanwhile: a change of another field stays; a change of the same
// field is told and the dialog opens again with the trip as stored (that field too) and the user's
// other changes over it, which a second Ok writes. A trip deleted meanwhile goes in anew when the
// user wants.
TEST_F(TripsTest, ATripChangedMeanwhileIsToldAndTheKeptValuesGoInAgain)
{
    // The two columns let the test tell a change of the same field from a change of another one.
    trip(7, 100, 150, QStringLiteral("2024-03-04"), QStringLiteral("trasa, ucel"),
         QStringLiteral("'Brno', 'Servis'"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    // The update goes past the open list, which still holds Servis. The edit touches trasa alone,
    // so both changes end up in the row.
    exec(QStringLiteral("UPDATE putovky SET ucel = 'Rozvoz' WHERE startkm = 100"));
    doubles.OnTrip = [&](TTripArgs& Args) {
        Args.Route = QStringLiteral("Brno - Kuřim");
        return true;
    };
    trips->SpeedButton4->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT trasa, ucel FROM putovky")), QStringList{"Brno - Kuřim|Rozvoz"});

    // Now both fields differ from what the list holds, trasa among them, which the user is about
    // to change as well.
    exec(QStringLiteral("UPDATE putovky SET trasa = 'Zlín', ucel = 'Svoz' WHERE startkm = 100"));
    QStringList shown;
    // The first run sees the list's row and enters two changes. The second sees the stored trip
    // and confirms it as it is. A third run would answer false, so a dialog that kept reopening
    // would end there instead of hanging the test.
    doubles.OnTrip = [&](TTripArgs& Args) {
        shown << Args.Route + QLatin1Char('|') + Args.Purpose + QLatin1Char('|') + Args.RefuellingPlace;
        if (shown.size() == 1) {
            Args.Route = QStringLiteral("Brno - Jihlava");
            Args.RefuellingPlace = QStringLiteral("Velká Bíteš");
        }
        return shown.size() <= 2;
    };
    trips->SpeedButton4->trigger();
    EXPECT_EQ(shown, (QStringList{"Brno - Kuřim|Servis|", "Zlín|Svoz|Velká Bíteš"}))
        << "the list's row as read, then the stored trip with the user's other change";
    // Just trasa is named, because it was changed on both sides. The other planner's change of
    // ucel is taken over without a message.
    EXPECT_EQ(boxes(),
              QStringList{"Jízdu nelze uložit: Záznam mezitím změnil jiný uživatel. Pole „trasa“ nyní "
                          "obsahuje „Zlín“."});
    // The stored trasa wins over the user's Brno - Jihlava, while the refuelling place, which
    // nobody else touched, is written by the second confirmation.
    EXPECT_EQ(rows(QStringLiteral("SELECT trasa, ucel, mistophm FROM putovky")),
              QStringList{"Zlín|Svoz|Velká Bíteš"});
    EXPECT_EQ(trips->GetTripFieldText(QStringLiteral("trasa")), QStringLiteral("Zlín"));
    EXPECT_EQ(trips->GetTripFieldText(QStringLiteral("mistophm")), QStringLiteral("Velká Bíteš"));

    // A trip deleted meanwhile: asked, and kept as a new trip.
    exec(QStringLiteral("DELETE FROM putovky"));
    doubles.OnTrip = [&](TTripArgs& Args) {
        shown << Args.Route;
        Args.Route = QStringLiteral("Brno - Třebíč");
        return true;
    };
    shown.clear();
    // The answer has to be queued before the command, as the question is asked while trigger() is
    // still running.
    answers.push(vx::win::IDYES);
    trips->SpeedButton4->trigger();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(boxes(), QStringList{"Záznam již neexistuje. Byl mezitím smazán.\nPřejete si uložit údaje jako "
                                   "nový záznam?"});
    // The new record takes over the fields the user did not touch too, such as the purpose, the
    // refuelling place and the start of 100.
    EXPECT_EQ(rows(QStringLiteral("SELECT trasa, ucel, mistophm, startkm FROM putovky")),
              QStringList{"Brno - Třebíč|Svoz|Velká Bíteš|100"});
    EXPECT_EQ(trips->TripCount(), 1);
    // Asked again and answered No: nothing is written.
    exec(QStringLiteral("DELETE FROM putovky"));
    doubles.OnTrip = [&](TTripArgs& Args) {
        Args.Route = QStringLiteral("Brno - Zlín");
        return true;
    };
    // With No the change is given up and the list drops the row that no longer exists, so its
    // count goes to 0.
    answers.push(vx::win::IDNO);
    trips->SpeedButton4->trigger();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(rows(QStringLiteral("SELECT trasa FROM putovky")).isEmpty());
    EXPECT_EQ(trips->TripCount(), 0);
}

TEST_F(TripsTest, ARefusedWriteIsToldAndTheDialogOpensAgainWithTheValues)
{
    // The trigger makes the database itself refuse the insert, so the message and the second
    // opening come from a real failed write.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON putovky BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    doubles.OnWaybill = [this](TWaybillArgs& Args) {
        // The current opening is already in the list when the step runs, so a size above 1 means
        // the dialog was opened again. It is cancelled then, which ends the retry.
        if (doubles.Waybills.size() > 1)
            return false;
        Args.Texts[waybill::Number] = QStringLiteral("X-1");
        return true;
    };
    trips->SpeedButton2->trigger();
    ASSERT_EQ(doubles.Waybills.size(), 2u);
    // The second opening still has the number typed in the first one, so the user's entries are
    // not lost with the failed write.
    EXPECT_EQ(doubles.Waybills[1].Texts[waybill::Number], QStringLiteral("X-1"));
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("odmítnuto"))) << told[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM putovky")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(trips->TripCount(), 0);
}

TEST_F(TripsTest, DeleteAsksAndRemovesTheCurrentRowOnlyOnYes)
{
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // The button is enabled by hand and the handler is called directly, so nothing but the handler
    // itself stands in the way. With an empty list it must not even ask.
    trips->SpeedButton3->setEnabled(true);
    trips->Smazat1Click(nullptr);
    EXPECT_TRUE(boxes().isEmpty());

    trip(12, 100, 150, QStringLiteral("2024-03-04"));
    trip(12, 150, 170, QStringLiteral("2024-03-05"));
    // The trips were inserted behind the open list. It has to read them first, because the state
    // of the commands depends on whether there are rows.
    trips->RequeryTrips();
    trips->UpdateTripCommands();
    EXPECT_TRUE(trips->SpeedButton3->isEnabled());
    answers.push(vx::win::IDNO);
    trips->SpeedButton3->trigger();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Opravdu si přejete smazat aktuální záznam?")});
    EXPECT_EQ(trips->TripCount(), 2);
    answers.push(vx::win::IDYES);
    // The menu handler asks the same question as the button. The list stands on the first row, the
    // trip from 100, so the one from 150 is left.
    trips->Smazat1Click(nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT startkm FROM putovky")), QStringList{QStringLiteral("150")});
    EXPECT_EQ(trips->TripCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// The list

TEST_F(TripsTest, TheMonthFilterFollowsTheColumnsAndTheHeaderYear)
{
    // The trips differ in month, year and vehicle, so a filter that ignored one of the three would
    // show a row too many.
    trip(12, 100, 110, QStringLiteral("2024-03-04"));
    trip(12, 110, 120, QStringLiteral("2023-03-04"));
    trip(12, 120, 130, QStringLiteral("2024-04-01"));
    // Its date in April, its columns in March.
    trip(12, 130, 140, QStringLiteral("2024-04-02"));
    exec(QStringLiteral("UPDATE putovky SET mesic = 3 WHERE startkm = 130"));
    trip(15, 50, 60, QStringLiteral("2024-03-04"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    EXPECT_EQ(trips->TripCount(), 4);
    // The header lies in July and supplies only the year 2024. The month 3 comes from the list.
    chooseMonth(3, QDate(2024, 7, 1));
    EXPECT_EQ(trips->PeriodFilterText(), QStringLiteral("(mesic=3) and (rok=2024)"));
    EXPECT_EQ(trips->ADODataSet1->filter(), QStringLiteral("(idcar=12) and ((mesic=3) and (rok=2024))"));
    // The trip from 130 is shown although its datum is in April, because its mesic is 3. The
    // filter goes by the columns and not by the date.
    EXPECT_EQ(shown(QStringLiteral("startkm")), (QStringList{QStringLiteral("100"), QStringLiteral("130")}));
    chooseMonth(0, QDate(2024, 7, 1));
    EXPECT_EQ(trips->TripCount(), 4);
}

// The list holds only the trips its filter can show: the selected vehicle's, of the chosen month
// when it was read with one; a filter that needs trips not held reads them (with what was written
// since), one within what is held filters them, as do the dialog's dates and customer.
TEST_F(TripsTest, TheListReadsOnlyTheTripsItsVehicleAndMonthCanShow)
{
    trip(12, 100, 110, QStringLiteral("2024-03-04"));
    trip(12, 110, 120, QStringLiteral("2024-04-04"));
    trip(15, 50, 60, QStringLiteral("2024-03-04"));
    // Counts the rows the list has read, not the ones it shows, by taking the filter off for the
    // count. The filter has to be put back, or the later checks would see rows that are meant to
    // be hidden.
    const auto held = [&] {
        vx::ado::Recordset& list = *trips->ADODataSet1;
        list.setFiltered(false);
        const int rows = list.recordCount();
        list.setFiltered(true);
        return rows;
    };
    openTrips();
    // No vehicle is selected yet, so not a single trip has been read.
    EXPECT_EQ(held(), 0);
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    EXPECT_EQ(trips->TripCount(), 2);
    EXPECT_EQ(held(), 2);
    // April lies within the two trips already held, so they are filtered and not read again: one
    // is shown and two are held.
    chooseMonth(4, QDate(2024, 7, 1));
    EXPECT_EQ(shown(QStringLiteral("startkm")), QStringList{QStringLiteral("110")});
    EXPECT_EQ(held(), 2);
    // These trips are written while the list is open. They can appear later only if the list
    // really goes back to the table.
    trip(15, 60, 70, QStringLiteral("2024-03-05"));
    trip(15, 70, 80, QStringLiteral("2024-04-05"));
    // The month filter stays in force while the vehicle changes, so the read brings just the April
    // trip of vehicle 15.
    select(TGroup::Vehicles, QStringLiteral("4D4 0015"));
    EXPECT_EQ(shown(QStringLiteral("startkm")), QStringList{QStringLiteral("70")});
    EXPECT_EQ(held(), 1);
    // Without the month the one held trip is no longer enough. The list reads again and now finds
    // the trip from 60 as well, which was written after the window opened.
    chooseMonth(0, QDate(2024, 7, 1));
    EXPECT_EQ(shown(QStringLiteral("startkm")),
              (QStringList{QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70")}));
    // The vehicle changes again, so its two trips are read, and the dates then hide one of them.
    // The date range does not narrow what is held.
    trips->SetTripFilter(QStringLiteral("(idcar=12) and ((datum>=#3/1/2024#) AND (datum<=#3/31/2024#))"));
    EXPECT_EQ(shown(QStringLiteral("startkm")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(held(), 2);
}

// The list against the table read plainly (each value as the data layer gives it): the rows of
// each filter in the order startkm, datum, klic (NULL first), every column of every shown row
// equal in type and value, before and after an edit through the list.
TEST_F(TripsTest, TheListHoldsTheTableRowsInTheirOrderWithEveryValue)
{
    const QString columns = QStringLiteral(
        "cislo, idcar, startkm, endkm, rozdil, datum, mesic, rok, driver, zakaznik, trasa, phmkc, "
        "cenakm, phml, text1, ucel, odsouhlasena");
    // The letters in cislo name the rows in the expected orders below. A, B, C and K share startkm
    // 100, so the date and then the key have to decide between them; D has no start, and J and K
    // have no date.
    const char* const inserted[] = {
        "'A', 12, 100, 110, 10, '2024-03-04 00:00:00', 3, 2024, 'Nováková O''Brien', 'Akma s.r.o.', "
        "'Praha - Brno', 12.5, 14.5, 8.25, 'Poznámka', 'Rozvoz', 1",
        "'B', 12, 100, 105, 5, '2024-03-02 00:00:00', 3, 2024, 'Dvořák', 'AKORD a.s.', NULL, 0, "
        "0.0001, NULL, '', NULL, 0",
        "'C', 12, 100, 101, 1, '2024-03-02 00:00:00', 3, 2024, 'Dvořák', 'Balík', 'Žďár', NULL, NULL, 1e-3, "
        "NULL, 'Služební', NULL",
        "'D', 12, NULL, 50, NULL, '2024-03-05 00:00:00', 3, 2024, '', 'Akma s.r.o.', NULL, -3.75, NULL, "
        "NULL, NULL, NULL, 1",
        // A time of day, a text in a number column, a fraction in a whole-number column.
        "'E', 12, 90, 'neznámo', 12.5, '2024-04-01 14:30:00', 4, 2024, 'Černý', NULL, 'Ústí', 1000000.125, "
        "NULL, NULL, 'a''b', NULL, 0",
        "'F', 15, 50, 60, 10, '2024-03-04 00:00:00', 3, 2024, 'Nováková O''Brien', NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, 1",
        "'G', 0, 10, 20, 10, '2024-01-01 00:00:00', 1, 2024, NULL, NULL, 'Šablona', NULL, NULL, NULL, NULL, "
        "NULL, NULL",
        "'H', 12, 80, 90, 10, '2023-03-09 00:00:00', 3, 2023, 'Dvořák', NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 1",
        "'J', 12, 120, 130, 10, NULL, 4, 2024, 'Dvořák', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1",
        "'K', 12, 100, 100, 0, NULL, 3, 2024, 'Dvořák', 'akma', NULL, NULL, NULL, NULL, NULL, NULL, 1",
    };
    for (const char* values : inserted)
        exec(QStringLiteral("INSERT INTO putovky (%1) VALUES (%2)").arg(columns, QString::fromUtf8(values)));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    ASSERT_TRUE(trips && trips->ADODataSet1);
    vx::ado::Recordset& list = *trips->ADODataSet1;

    // The table read plainly, by key.
    const auto plain = [&] {
        // Reads the whole table without the list's filter or order and files the rows by klic, so
        // any shown row can be compared with its stored one.
        QHash<qint64, std::vector<QVariant>> byKey;
        vx::ado::SqliteRows rows(*list.connection(), QStringLiteral("select * from putovky"));
        while (rows.next()) {
            std::vector<QVariant> values;
            for (int i = 0; i < int(rows.fields().size()); ++i)
                values.push_back(rows.value(i));
            // The position of klic is taken from the list but used on the plain read. This relies
            // on both having their columns in the same order, as does the comparison by index
            // below.
            byKey.insert(values[size_t(list.fieldIndex(QStringLiteral("klic")))].toLongLong(), values);
        }
        return byKey;
    };
    // In the first order D leads with its NULL start, then come H at 80 and E at 90. At 100 K is
    // first for its NULL date, B and C share a date and go by key, and A is two days later. The
    // LIKE case ignores upper and lower case and so finds AKORD too; K is left out for want of a
    // date.
    const struct {
        const char* Filter;
        const char* Rows;
    } cases[] = {
        {"idcar=12", "D H E K B C A J"},
        {"idcar=0", "G"},
        {"(idcar=12) and ((mesic=3) and (rok=2024))", "D K B C A"},
        {"driver='Nováková O''Brien'", "F A"},
        {"(idcar=12) and ((datum>=#3/1/2024#) AND (datum<=#3/31/2024#) AND (zakaznik LIKE 'ak*'))", "D B A"},
        {"idcar=99", ""},
    };
    const auto check = [&](const QString& Filter, const QString& Expected) {
        SCOPED_TRACE(Filter.toStdString());
        trips->SetTripFilter(Filter);
        const auto table = plain();
        const int key = list.fieldIndex(QStringLiteral("klic"));
        QStringList labels;
        for (list.first(); !list.eof(); list.next()) {
            labels << list.value(QStringLiteral("cislo")).toString();
            // A key missing from the table gives an empty vector, and the size assertion then ends
            // the check before a column is read.
            const std::vector<QVariant> stored = table.value(list.value(key).toLongLong());
            ASSERT_EQ(int(stored.size()), list.fieldCount());
            for (int f = 0; f < list.fieldCount(); ++f) {
                const QVariant v = list.value(f);
                // Type, NULL and value are checked apart, so a failure tells which of them
                // differs. A number that came back as text would be caught by its type.
                EXPECT_EQ(v.typeId(), stored[size_t(f)].typeId()) << list.field(f).name.toStdString();
                EXPECT_EQ(v.isNull(), stored[size_t(f)].isNull()) << list.field(f).name.toStdString();
                EXPECT_TRUE(vx::ado::sameHeldValue(list.field(f).type, v, stored[size_t(f)]))
                    << list.field(f).name.toStdString() << " " << v.toString().toStdString();
            }
        }
        EXPECT_EQ(labels.join(QLatin1Char(' ')), Expected);
        EXPECT_EQ(trips->DBGrid1->model()->rowCount(), labels.size());
    };
    for (const auto& c : cases)
        check(QString::fromUtf8(c.Filter), QString::fromUtf8(c.Rows));

    // The grid's texts of two rows.
    trips->SetTripFilter(QStringLiteral("idcar=12"));
    // The column is found by its field name, so the checks do not depend on the order of the
    // columns. An unknown field gives an empty text.
    const auto grid = [this](int Row, const char* Field) {
        const auto& columns = TripColumns();
        for (size_t c = 0; c < columns.size(); ++c)
            if (qstrcmp(columns[c].Field, Field) == 0)
                return trips->DBGrid1->model()->index(Row, int(c)).data().toString();
        return QString();
    };
    // Rows count from 0 in the order D H E K B C A J, so 6 is A, 0 is D and 2 is E.
    EXPECT_EQ(grid(6, "cislo"), QStringLiteral("A"));
    EXPECT_EQ(grid(6, "datum"), QStringLiteral("4.3.2024"));
    EXPECT_EQ(grid(6, "trasa"), QStringLiteral("Praha - Brno"));
    EXPECT_EQ(grid(6, "driver"), QStringLiteral("Nováková O'Brien"));
    EXPECT_EQ(grid(6, "startkm"), QStringLiteral("100"));
    // The start of D is NULL and has to show as an empty cell, not as 0.
    EXPECT_EQ(grid(0, "startkm"), QString());
    EXPECT_TRUE(grid(2, "datum").startsWith(QStringLiteral("1.4.2024 14:30")))
        << grid(2, "datum").toStdString();
    EXPECT_EQ(grid(2, "endkm"), QStringLiteral("neznámo"));

    // An edit through the list: the list and the table still agree.
    trips->GoToTrip(4);
    // The fourth trip is K, whose approval goes from 1 to 0. The first is D, which already has the
    // 1 that is written to it, so an edit without a real change is covered as well.
    trips->SpeedButton31->trigger();
    trips->GoToTrip(1);
    trips->SpeedButton29->trigger();
    check(QStringLiteral("idcar=12"), QStringLiteral("D H E K B C A J"));
}

TEST_F(TripsTest, TheFilterDialogOpensOnTodayAndFiltersTheDatesAndTheCustomer)
{
    trip(12, 100, 110, QStringLiteral("2024-02-01"), QStringLiteral("zakaznik"), QStringLiteral("'A''B'"));
    // stored with its time of day, as an imported trip may be: the last day is whole
    trip(12, 110, 120, QStringLiteral("2024-02-29 14:30:00"), QStringLiteral("zakaznik"),
         QStringLiteral("'A''B'"));
    trip(12, 120, 130, QStringLiteral("2024-02-15"), QStringLiteral("zakaznik"), QStringLiteral("'AB'"));
    trip(12, 130, 140, QStringLiteral("2024-03-01"), QStringLiteral("zakaznik"), QStringLiteral("'A''B'"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // The month is set to March, so just the last trip is shown. It later tells whether the month
    // filter or the dialog's filter is in force.
    chooseMonth(3, QDate(2024, 7, 1));
    EXPECT_EQ(trips->TripCount(), 1);

    // The answer list is still empty, so the double cancels.
    trips->SpeedButton41->trigger();
    EXPECT_EQ(trips->TripCount(), 1); // cancelled: nothing changes
    doubles.FilterAnswer = {QStringLiteral("1.2.2024"), QStringLiteral("29.2.2024"), QStringLiteral("A'B")};
    trips->SpeedButton41->trigger();
    const QString todayText = vx::text::formatDate(QDate::currentDate());
    EXPECT_EQ(doubles.Filters,
              (QStringList{todayText + QStringLiteral("|") + todayText + QStringLiteral("|"),
                           todayText + QStringLiteral("|") + todayText + QStringLiteral("|")}));
    // The dates are written month first. The last day 29.2. becomes "before 3/1", the day after
    // it, so the trip at 14:30 on the 29th is still included.
    EXPECT_EQ(trips->DialogFilterText,
              QStringLiteral("(datum>=#2/1/2024#) AND (datum<#3/1/2024#) AND (zakaznik LIKE 'A''B')"));
    // February trips are shown although March is still chosen, so the dialog's filter takes the
    // place of the month while it is in force. The customer AB is not matched by A'B.
    EXPECT_EQ(shown(QStringLiteral("startkm")), (QStringList{QStringLiteral("100"), QStringLiteral("110")}));

    trips->SpeedButton42->trigger();
    EXPECT_TRUE(trips->DialogFilterText.isEmpty());
    // Clearing the dialog's filter brings the chosen month back, and with it the single March
    // trip.
    EXPECT_EQ(shown(QStringLiteral("startkm")), QStringList{QStringLiteral("130")});
}

TEST_F(TripsTest, TheFilterDialogGivesItsDatesAndCustomer)
{
    doubles.RealFilter = true;
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // Registered before the command, because the modal dialog holds up trigger() until Button1
    // closes it.
    WhenShown<TFilterPutDlg>([](TFilterPutDlg& Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Filtr"));
        EXPECT_EQ(Dialog.DateTimePicker1->date(), QDate::currentDate());
        EXPECT_TRUE(Dialog.ComboBox1->currentText().isEmpty());
        EXPECT_GE(Dialog.ComboBox1->findText(QStringLiteral("Novák")), 0);
        Dialog.DateTimePicker1->setDate(QDate(2024, 2, 1));
        Dialog.DateTimePicker2->setDate(QDate(2024, 2, 29));
        // The customer is typed freely and need not be in the list. The percent sign goes into the
        // LIKE condition just as it was typed.
        Dialog.ComboBox1->setEditText(QStringLiteral("Nov%"));
        Dialog.Button1->click();
    });
    trips->SpeedButton41->trigger();
    EXPECT_EQ(trips->DialogFilterText,
              QStringLiteral("(datum>=#2/1/2024#) AND (datum<#3/1/2024#) AND (zakaznik LIKE 'Nov%')"));
}

TEST_F(TripsTest, TheColumnsFollowTheModeAndThePopUpCaptionsTheVehiclePage)
{
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    // Lists the fields of the columns that are not hidden, in the order of the column table, so a
    // wrong column shows by its name.
    const auto visible = [this] {
        QStringList fields;
        for (size_t c = 0; c < TripColumns().size(); ++c)
            if (!trips->DBGrid1->isColumnHidden(int(c)))
                fields << QString::fromLatin1(TripColumns()[c].Field);
        return fields;
    };
    trips->SetTripColumns(false, false, false, false);
    EXPECT_EQ(visible().join(QLatin1Char(' ')),
              QStringLiteral("cislo datum driver driver2 zakaznik phml phmkc celkem"));
    EXPECT_EQ(trips->Vlodek1->text(), QStringLiteral("Nová puťovka"));
    // Only the last flag changes. It brings in the log-book columns, and the menu then speaks of a
    // trip instead of a waybill.
    trips->SetTripColumns(false, false, false, true);
    EXPECT_EQ(
        visible().join(QLatin1Char(' ')),
        QStringLiteral("datum trasa ucel startkm endkm rozdil driver phml phmkc nahradacelkem odsouhlasena"));
    EXPECT_EQ(trips->Smazat1->text(), QStringLiteral("Smazat jízdu"));
    // A press on the grid sets the captions from the vehicle page's switch.
    trips->CheckBox9->setChecked(false);
    // The captions still speak of trips from the call above. The press makes the window look at
    // the unchecked CheckBox9 and change them to waybills, without another call of SetTripColumns.
    QTest::mousePress(trips->DBGrid1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(trips->Vloitdek1->text(), QStringLiteral("Editovat puťovku"));
}

TEST_F(TripsTest, ApprovalMarksTheCurrentOrEveryRowAndPurgesTheUnapprovedOnes)
{
    // The first trip leaves the approval NULL, the others have 0, 1 and 0. NULL is a case of its
    // own here, since it is neither approved nor an explicit 0.
    trip(7, 100, 110, QStringLiteral("2024-03-01"));
    trip(7, 110, 120, QStringLiteral("2024-03-02"), QStringLiteral("odsouhlasena"), QStringLiteral("0"));
    trip(7, 120, 130, QStringLiteral("2024-03-03"), QStringLiteral("odsouhlasena"), QStringLiteral("1"));
    trip(7, 130, 140, QStringLiteral("2024-04-03"), QStringLiteral("odsouhlasena"), QStringLiteral("0"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    // NULL is spelled out as text, so the flags show whether a command has left it alone or turned
    // it into 0.
    const auto flags = [this] {
        return rows(QStringLiteral("SELECT COALESCE(odsouhlasena, 'null') FROM putovky ORDER BY startkm"))
            .join(' ');
    };
    trips->GoToTrip(3);
    EXPECT_EQ(panel0(), QStringLiteral("3/4"));
    // SpeedButton31 takes the approval from the current row and SpeedButton29 gives it back; the
    // other three flags stay as they were.
    trips->SpeedButton31->trigger();
    EXPECT_EQ(flags(), QStringLiteral("null 0 0 0"));
    trips->SpeedButton29->trigger();
    EXPECT_EQ(flags(), QStringLiteral("null 0 1 0"));

    // One unapproved row shown: the purge acts on it.
    chooseMonth(4, QDate(2024, 1, 1));
    // The purge deletes what the list shows, so the filter has to be down to the one April trip
    // before the question is answered with Yes.
    ASSERT_EQ(trips->TripCount(), 1);
    answers.push(vx::win::IDYES);
    trips->SpeedButton32->trigger();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Opravdu si přejete smazat neodsouhlasené záznamy?")});
    // The unapproved trips of March are hidden by the month and survive the purge.
    EXPECT_EQ(flags(), QStringLiteral("null 0 1"));
    EXPECT_EQ(trips->TripCount(), 0);

    chooseMonth(0, QDate(2024, 1, 1));
    answers.push(vx::win::IDNO);
    trips->SpeedButton32->trigger();
    EXPECT_EQ(flags(), QStringLiteral("null 0 1"));
    answers.push(vx::win::IDYES);
    trips->SpeedButton32->trigger();
    // With the whole list shown, the NULL trip goes along with the one at 0. A missing approval
    // counts as not approved.
    EXPECT_EQ(flags(), QStringLiteral("1"));
    EXPECT_EQ(trips->TripCount(), 1);

    trip(7, 140, 150, QStringLiteral("2024-03-05"), QStringLiteral("odsouhlasena"), QStringLiteral("0"));
    trip(7, 150, 160, QStringLiteral("2024-03-06"), QStringLiteral("odsouhlasena"), QStringLiteral("0"));
    trips->RequeryTrips();
    // Reading the messages empties them, so the comparison below sees just those of the next
    // command.
    boxes();
    // "Odsouhlasit vše" approves all or, when a write fails, none.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON putovky WHEN NEW.startkm = 150 BEGIN "
                        "SELECT RAISE(ABORT, 'zamítnuto'); END"));
    // The trigger refuses the trip from 150 alone. The one from 140 could be written by itself, so
    // its flag of 0 afterwards shows that the whole command was taken back.
    trips->SpeedButton30->trigger();
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8("Chyba při provádění příkazu SQL: zamítnuto")});
    EXPECT_EQ(flags(), QStringLiteral("1 0 0"));
    const int flag = trips->ADODataSet1->requireField(QStringLiteral("odsouhlasena"));
    // The shown rows are compared as well. Only the trip from 120 may appear approved, so the list
    // must not keep flags that the database has not accepted.
    for (trips->ADODataSet1->first(); !trips->ADODataSet1->eof(); trips->ADODataSet1->next())
        EXPECT_EQ(trips->ADODataSet1->value(flag).toInt() != 0,
                  trips->ADODataSet1->value(QStringLiteral("startkm")).toInt() == 120)
            << "the window shows what the database holds";
    exec(QStringLiteral("DROP TRIGGER refuse"));
    trips->SpeedButton30->trigger();
    EXPECT_EQ(flags(), QStringLiteral("1 1 1"));
}

TEST_F(TripsTest, ThePositionIsShownAndTheRowCommandsNeedRowsOfAVehicle)
{
    // The starts are 0, 10, 20 and so on, so a row's position can be told from its start: the
    // third row begins at 20.
    for (int i = 0; i < 17; ++i)
        trip(12, i * 10, i * 10 + 10, QStringLiteral("2024-03-04"));
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    EXPECT_EQ(panel0(), QStringLiteral("1/17"));
    QTableView* grid = trips->DBGrid1;
    // The click is aimed at a point a few pixels inside the third row, so the grid has to be at
    // its top for that row to be in view.
    grid->scrollToTop();
    const int y = grid->rowViewportPosition(2) + 2;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->columnViewportPosition(3) + 5, y));
    EXPECT_EQ(panel0(), QStringLiteral("3/17"));
    EXPECT_EQ(trips->GetTripFieldText(QStringLiteral("startkm")), QStringLiteral("20"));
    // This text has the day and month with two digits, while the grid shows the same kind of date
    // as 4.3.2024.
    EXPECT_EQ(trips->GetTripFieldText(QStringLiteral("Datum")), QStringLiteral("04.03.2024"));
    EXPECT_TRUE(trips->SpeedButton4->isEnabled());
    EXPECT_TRUE(mainItem("Editovat1")->isEnabled());

    // Vehicle 15 has no trips, so the row commands go off in the window and in the main window's
    // menu alike.
    select(TGroup::Vehicles, QStringLiteral("4D4 0015"));
    EXPECT_FALSE(trips->SpeedButton4->isEnabled());
    EXPECT_FALSE(trips->Kopie1->isEnabled());
    EXPECT_FALSE(mainItem("Smazat6")->isEnabled());
}

TEST_F(TripsTest, PrintingHandsOverTheNodesReport)
{
    // The single trip belongs to vehicle 12. Printing vehicle 7 therefore has no current row and
    // hands over key 0, while vehicle 12 hands over the klic of its trip.
    trip(12, 100, 110, QStringLiteral("2024-03-04"));
    select(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    trips->Tisk1Click(nullptr);
    select(TGroup::Drivers, QStringLiteral("O'Brien"));
    trips->Tisk1Click(nullptr);
    select(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    const QString key = rows(QStringLiteral("SELECT klic FROM putovky")).value(0);
    trips->Tisk1Click(nullptr);
    // A group has no condition to hand over, so just the report's kind tells the vehicles from the
    // drivers.
    click(trips->GroupNode(TGroup::Vehicles));
    trips->Tisk1Click(nullptr);
    click(trips->GroupNode(TGroup::Drivers));
    trips->Tisk1Click(nullptr);
    EXPECT_EQ(doubles.Prints, (QList<QStringList>{
                                  {"PutovkyVA", "(putovky.idcar=7)", "0", "", ""},
                                  {"PutovkyRR", "(putovky.driver LIKE 'O''Brien')", "", "", ""},
                                  {"PutovkyVA", "(putovky.idcar=12)", key, "", ""},
                                  {"PutovkyV", "", "", "", ""},
                                  {"PutovkyR", "", "", "", ""},
                              }));
}

} // namespace
} // namespace vx::test

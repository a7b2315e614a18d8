// "Fakturace" of the trips list over a stand-in accounting agenda made by the accounting layer's
// fixture tool: the wizard answered by a double, the agenda's tables read back by the same tool.

#include "registersupport.h"

#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/vatrates.h"

#include "AccountingFixture.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

using namespace vx::logbook;

namespace vx::test {
namespace {

// The rows of a table as the fixture tool dumps it, by column name.
struct Dump {
    // The first non-blank line becomes the header and the others the rows. An empty dump leaves
    // both lists empty, so Rows.isEmpty() also holds for a table without any output. Cells are cut
    // at each comma with no regard to quotes, so a value with a comma in it would shift the
    // columns after it.
    explicit Dump(const QString& Csv)
    {
        QStringList lines = Csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.isEmpty())
            return;
        Header = lines.takeFirst().split(QLatin1Char(','));
        for (const QString& line : lines)
            Rows << line.split(QLatin1Char(','));
    }
    QString at(int Row, const char* Column) const
    {
        const int c = int(Header.indexOf(QString::fromLatin1(Column)));
        return c < 0 || Row >= Rows.size() ? QStringLiteral("<none>") : Rows[Row].value(c);
    }
    QStringList column(const char* Column) const
    {
        QStringList values;
        for (int r = 0; r < Rows.size(); ++r)
            values << at(r, Column);
        return values;
    }
    QStringList Header;
    QList<QStringList> Rows;
};

// Holds references to the factory's Answer and Given, not copies: what a wizard was given can
// still be read after the wizard is destroyed. The factory must outlive the wizards it makes.
struct WizardDouble : IPruFakturaciDlg {
    explicit WizardDouble(std::function<bool(QVariantList&)>& Answer, QList<QVariantList>& Given)
        : Answer(Answer), Given(Given)
    {
    }
    bool Execute(QVariantList& Values) override
    {
        // Recorded before Answer can change the values, so Given keeps the defaults that the
        // program offered and not the reply of the test.
        Given << Values;
        // An empty Answer stands for the wizard cancelled; calling an empty std::function would
        // throw.
        return Answer ? Answer(Values) : false;
    }
    std::function<bool(QVariantList&)>& Answer;
    QList<QVariantList>& Given;
};

// Each request makes a new wizard, but all of them share this Answer and this Given. Given
// therefore grows by one entry per wizard opened, and a test that opens several reads the latest
// with back().
struct InvoiceDialogs : TDialogFactory {
    std::unique_ptr<IPruFakturaciDlg> CreatePruFakturaciDlg() override
    {
        return std::make_unique<WizardDouble>(Answer, Given);
    }
    std::function<bool(QVariantList&)> Answer;
    QList<QVariantList> Given;
};

// The agenda is generated once for the suite and copied into a folder of its own for each test, so
// a test may write invoices and addresses without changing what the next one starts from.
class InvoiceTest : public RegisterTest {
protected:
    static void SetUpTestSuite()
    {
        generated = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(makeAgenda(QStringLiteral("logbook.json"), generated->path(), &error))
            << error.toStdString();
    }
    static void TearDownTestSuite() { delete generated; }

    void SetUp() override
    {
        // The base class goes first: io and the database behind exec() are used right after it.
        RegisterTest::SetUp();
        io->Dialogs = &doubles;
        ASSERT_TRUE(copyTree(generated->path(), agenda.path()));
        // Key 20 is the idcar that trip() writes, and the plate is the caption that invoice() and
        // chooseMonth() click. Without this row the trips would have no vehicle node to be listed
        // under.
        exec(QStringLiteral("INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd) VALUES "
                            "(20, 'MAN', '1A2 3456', 0, 0)"));
        // Confirming is the default; a test of the cancelled wizard empties doubles.Answer after
        // this.
        answer();
    }

    // The wizard confirmed with the agenda chosen and the changes made to its values.
    void answer(std::function<void(QVariantList&)> Change = {})
    {
        // Change is captured by value because the function is kept and called later, when the
        // wizard opens. Values not set here stay as the program filled them in, so the number
        // series, dates and codes of a confirmed invoice are its defaults.
        doubles.Answer = [this, Change](QVariantList& Values) {
            Values[Invoicing::AgendaFolder] = agenda.path() + QStringLiteral("/Doprava/");
            Values[Invoicing::YearFolder] = QStringLiteral("ROK.2024/");
            Values[Invoicing::CustomerIco] = QStringLiteral("25596641");
            // Runs last, so a test can replace the three values above too, such as an empty
            // customer ICO.
            if (Change)
                Change(Values);
            return true;
        };
    }
    // Adds a trip of 10 km that starts and ends on Day: Start 100 gives startkm 100 and endkm 110.
    // The day, month and year columns are derived from the same date and must agree with it, since
    // months are picked by mesic and rok. Columns and Values are comma lists of equal length in
    // the same order, and both may be left out.
    void trip(int Start, const QString& Day, const QString& Columns = {}, const QString& Values = {})
    {
        const QDate d = QDate::fromString(Day, Qt::ISODate);
        exec(QStringLiteral("INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, "
                            "rok%1) VALUES (20, %2, %3, 10, '%4', '%4', %5, %6, %7%8)")
                 .arg(Columns.isEmpty() ? QString() : QStringLiteral(", ") + Columns)
                 .arg(Start)
                 .arg(Start + 10)
                 .arg(Day)
                 .arg(d.day())
                 .arg(d.month())
                 .arg(d.year())
                 .arg(Values.isEmpty() ? QString() : QStringLiteral(", ") + Values));
    }
    // Three trips priced 100 (distance and hours), 250.5 (engine hours only) and none.
    void threeTrips()
    {
        // One trip falls in March 2003 and two in April, one of these without a price; the month
        // filter test counts on this split.
        trip(100, QStringLiteral("2003-03-14"), QStringLiteral("cenacelkemkm, cenacelkemhod"),
             QStringLiteral("60, 40"));
        trip(200, QStringLiteral("2003-04-02"), QStringLiteral("cenacelkemmh"), QStringLiteral("250.5"));
        trip(300, QStringLiteral("2003-04-20"));
    }
    // The vehicle's trips of the month list's item, the header date set first.
    void chooseMonth(int Index, const QDate& Header)
    {
        openTrips();
        click(item(TGroup::Vehicles, QStringLiteral("1A2 3456")));
        form->DateTimePicker1->setDate(Header);
        trips->ComboBox2->setCurrentIndex(Index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so
        // the signal is sent by hand.
        emit trips->ComboBox2->activated(Index);
        settle();
    }
    // Selects vehicle 20 on each call and may be repeated within a test, as the window is opened
    // just the first time. A test that has set a month or chosen another vehicle triggers
    // SpeedButton43 itself, because the click here would select this vehicle anew.
    void invoice()
    {
        if (!trips)
            openTrips();
        click(item(TGroup::Vehicles, QStringLiteral("1A2 3456")));
        trips->SpeedButton43->trigger();
    }
    Dump invoices() const { return Dump(dumpTable(year("VFaktury.DAT"), QStringLiteral("Cislo"))); }
    Dump items() const { return Dump(dumpTable(year("VFaktPol.DAT"))); }
    // The address table lies in the agenda's own folder, beside the year folder and not in it.
    Dump addresses() const
    {
        return Dump(dumpTable(agenda.filePath(QStringLiteral("Doprava/AdresarF.DAT"))));
    }
    QString year(const char* File) const
    {
        return agenda.filePath(QStringLiteral("Doprava/ROK.2024/") + QString::fromLatin1(File));
    }
    // Hands over the message boxes since the last call and forgets them, so a test with several
    // invoices can expect exactly one box after each.
    std::vector<vx::win::MessageBoxCall> shown()
    {
        auto calls = answers.calls();
        answers.clear();
        return calls;
    }

    static QTemporaryDir* generated;
    QTemporaryDir agenda;
    InvoiceDialogs doubles;
};
QTemporaryDir* InvoiceTest::generated = nullptr;

// The first line of the success message. Counts and remarks may follow it, so the tests append to
// it or look at the start of the text.
const QString Done = QStringLiteral("Export faktury do Money S3 byl dokončen.");

TEST_F(InvoiceTest, TheWizardGetsTheDefaults)
{
    threeTrips();
    // With the wizard cancelled, the button can be pressed again and again below without an
    // invoice being written; just the values offered matter here.
    doubles.Answer = {};
    invoice();
    ASSERT_EQ(doubles.Given.size(), 1);
    const QVariantList& v = doubles.Given[0];
    ASSERT_EQ(v.size(), int(Invoicing::Count));
    const QString today = vx::text::formatDate(QDate::currentDate());
    const std::pair<Invoicing::Value, QString> expected[] = {
        {Invoicing::AgendaFolder, QString()},
        {Invoicing::YearFolder, QString()},
        {Invoicing::NumberSeries, QStringLiteral("102")},
        {Invoicing::IssueDate, today},
        {Invoicing::DueDate, vx::text::formatDate(QDate::currentDate().addDays(14))},
        {Invoicing::Description, QStringLiteral("Fakturujeme Vám za dopravu zboží")},
        {Invoicing::PreAccountCode, QStringLiteral("FV001")},
        {Invoicing::VatCode, QStringLiteral("U-ZDANPLN")},
        {Invoicing::Account, QStringLiteral("BÚ")},
        {Invoicing::CustomerIco, QString()},
        {Invoicing::TotalText,
         QStringLiteral("Bez DPH: 350,50 Kč\nDPH 21 %: 73,61 Kč\nCelkem k úhradě: 424,11 "
                        "Kč\n\nJízdy bez ceny se nefakturují: 1 jízda vynechána.")},
    };
    for (const auto& [value, text] : expected) {
        // The type is checked apart from the text because toString() would also turn a date or a
        // number into a string and hide the difference.
        EXPECT_EQ(v[value].metaType().id(), QMetaType::QString) << int(value);
        EXPECT_EQ(v[value].toString(), text) << int(value);
    }
    // The due date follows the program settings' days.
    const struct {
        int days;
        int expected;
    } dues[] = {{30, 30}, {0, 0}, {-1, 14}};
    // The value -1 marks the case where the setting holds "abc", which is no number and must fall
    // back to 14 days. Zero is a valid setting and gives a due date of today, so it must not be
    // taken for a missing one.
    for (const auto& due : dues) {
        if (due.days >= 0)
            WriteDueDays(due.days);
        else
            TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
                .WriteString(QStringLiteral("SplatnostDni"), QStringLiteral("abc"));
        trips->SpeedButton43->trigger();
        EXPECT_EQ(doubles.Given.back()[Invoicing::DueDate].toString(),
                  vx::text::formatDate(QDate::currentDate().addDays(due.expected)))
            << due.days;
    }
}

TEST_F(InvoiceTest, CancelWritesNothingAndSaysNothing)
{
    threeTrips();
    const auto before = snapshotTree(agenda.path());
    doubles.Answer = {};
    invoice();
    // One wizard was opened, so the unchanged agenda is the result of the cancel and not of an
    // earlier refusal.
    EXPECT_EQ(doubles.Given.size(), 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(snapshotTree(agenda.path()), before);
}

TEST_F(InvoiceTest, TheListedTripsGiveOneInvoiceAndAnItemEach)
{
    threeTrips();
    invoice();
    const auto calls = shown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        calls[0].text,
        Done + QStringLiteral("\nFaktura má 2 položky. Jízdy bez ceny se nefakturují: 1 jízda vynechána."));
    EXPECT_EQ(calls[0].caption, QStringLiteral("Informace"));

    const Dump header = invoices();
    ASSERT_EQ(header.Rows.size(), 1);
    // The whole base stands under index 2, the one with the 21 % rate; the other two stay at zero.
    EXPECT_EQ(header.at(0, "Zaklad_0"), QStringLiteral("0.0"));
    EXPECT_EQ(header.at(0, "Zaklad_1"), QStringLiteral("0.0"));
    EXPECT_EQ(header.at(0, "Zaklad_2"), QStringLiteral("350.5"));
    // Today's rates by default; 350,50 x 21 % = 73,605.
    EXPECT_EQ(header.at(0, "SazbaDPH1"), QStringLiteral("12.0"));
    EXPECT_EQ(header.at(0, "SazbaDPH2"), QStringLiteral("21.0"));
    EXPECT_EQ(header.at(0, "DPH_1"), QStringLiteral("0.0"));
    EXPECT_EQ(header.at(0, "DPH_2"), QStringLiteral("73.61"));
    // 350.50 + 73.61 = 424.11, with the tax rounded to hellers before it is added.
    EXPECT_EQ(header.at(0, "KUhradeSDP"), QStringLiteral("424.11"));
    EXPECT_EQ(header.at(0, "Proplatit"), QStringLiteral("424.11"));
    EXPECT_EQ(header.at(0, "Rada"), QStringLiteral("102"));
    EXPECT_EQ(header.at(0, "O_ICO"), QStringLiteral("25596641"));
    EXPECT_EQ(header.at(0, "Popis"), QStringLiteral("Fakturujeme Vám za dopravu zboží"));

    // The trip without a price is no item; the items are numbered.
    const Dump lines = items();
    EXPECT_EQ(lines.column("Popis"), (QStringList{QStringLiteral("Přeprava vozidlem 1A2 3456 ( 14.3.2003)"),
                                                  QStringLiteral("Přeprava vozidlem 1A2 3456 ( 2.4.2003)")}));
    // The prices are without tax and add up to the header's base: 100 + 250.50 = 350.50.
    EXPECT_EQ(lines.column("Cena"), (QStringList{"100.0", "250.5"}));
    EXPECT_EQ(lines.column("PocetMJ"), (QStringList{"1.0", "1.0"}));
    EXPECT_EQ(lines.column("SazbaDPH"), (QStringList{"21", "21"}));
    EXPECT_EQ(lines.column("Poradi"), (QStringList{"1", "2"}));
    EXPECT_EQ(lines.column("CenaTyp"), (QStringList{"0", "0"}));
    // The list stands on its last row.
    EXPECT_EQ(trips->TripRowNumber(), 3);
}

TEST_F(InvoiceTest, AnInvoiceOfNothingIsRefusedBeforeTheWizard)
{
    const auto before = snapshotTree(agenda.path());
    // The first pass has no trip at all, the second has one trip without a price; both must end in
    // the same refusal. The counter hides the fixture's trips pointer inside the loop, while
    // invoice() still uses the pointer.
    for (int trips = 0; trips < 2; ++trips) {
        if (trips == 1)
            trip(300, QStringLiteral("2003-04-20")); // a trip without a price
        invoice();
        const auto calls = shown();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, QStringLiteral("Vybrané jízdy nemají žádnou cenu k fakturaci."));
        EXPECT_EQ(calls[0].caption, QStringLiteral("Chyba"));
    }
    // The default answer would have confirmed, so an empty Given shows that the refusal came
    // before the wizard in both passes.
    EXPECT_TRUE(doubles.Given.isEmpty());
    EXPECT_EQ(snapshotTree(agenda.path()), before);
}

TEST_F(InvoiceTest, ALogBookTripIsInvoicedAtTheVehiclesPricePerKm)
{
    exec(QStringLiteral("INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd, fakturacekm) VALUES "
                        "(21, 'Octavia', '2B2 0021', 0, -1, 15)"));
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("2B2 0021")));
    trips->NewTripMode = true;
    // The trip is entered through the window and not with trip(), so no price is put in by the
    // test: 100 km at the vehicle's 15 per km must give 1500.00.
    ASSERT_TRUE(trips->WriteTrip(QStringLiteral("100"), QString(), QString(), QString(), 0,
                                 QStringLiteral("10.3.2025")));
    trips->NewTripMode = false;
    // Triggered directly, since invoice() would go to the other vehicle.
    trips->SpeedButton43->trigger();
    ASSERT_EQ(shown().size(), 1u);
    ASSERT_EQ(doubles.Given.size(), 1);
    EXPECT_TRUE(doubles.Given[0][Invoicing::TotalText].toString().startsWith(
        QStringLiteral("Bez DPH: 1500,00 Kč\n")));
    EXPECT_EQ(items().column("Cena"), QStringList{"1500.0"});
    EXPECT_EQ(invoices().at(0, "Zaklad_2"), QStringLiteral("1500.0"));
}

TEST_F(InvoiceTest, AMonthFilterInvoicesThatMonthOnly)
{
    threeTrips();
    chooseMonth(4, QDate(2003, 4, 10));
    // Both April trips are listed, but just the one with a price becomes an item; the March trip
    // of 100 must not be in the sum.
    ASSERT_EQ(trips->TripCount(), 2);
    trips->SpeedButton43->trigger();
    EXPECT_EQ(invoices().at(0, "Zaklad_2"), QStringLiteral("250.5"));
    EXPECT_EQ(items().column("Cena"), QStringList{"250.5"});
}

// A month's invoice: the trips of the month as the statistics count them (by mesic and rok,
// approved or not; a trip into the next month stays in its own), each line the trip's total in
// hellers as the list shows it (rounded up) and the invoice's base their sum.
TEST_F(InvoiceTest, AMonthsInvoiceHasTheMonthsTripsInWholeHellers)
{
    trip(100, QStringLiteral("2026-12-31"), QStringLiteral("cenacelkemkm"), QStringLiteral("700"));
    // 30.871 is rounded up to 30.88, where rounding to the nearest would give 30.87. The other
    // January trip is 30.875 + 0.0049 = 30.8799, also 30.88. The lines sum to 61.76, the tax is
    // 12.9696 and so 12.97, the total 74.73.
    trip(110, QStringLiteral("2027-01-04"), QStringLiteral("cenacelkemkm, odsouhlasena"),
         QStringLiteral("30.871, 0"));
    trip(120, QStringLiteral("2027-01-31"), QStringLiteral("cenacelkemmh, cenacelkemhod"),
         QStringLiteral("30.875, 0.0049"));
    trip(130, QStringLiteral("2027-02-01"), QStringLiteral("cenacelkemkm"), QStringLiteral("500"));
    // The December trip now ends on 1 January and the one of 31 January on 1 February. Their mesic
    // and rok stay as they were, so the first must be left out of the January invoice and the
    // second kept in it.
    exec(QStringLiteral("UPDATE putovky SET datumdo = date(datum, '+1 day') WHERE startkm IN (100, 120)"));
    chooseMonth(1, QDate(2027, 1, 15));
    trips->SpeedButton43->trigger();
    ASSERT_EQ(doubles.Given.size(), 1);
    EXPECT_TRUE(doubles.Given[0][Invoicing::TotalText].toString().startsWith(
        QStringLiteral("Bez DPH: 61,76 Kč\nDPH 21 %: 12,97 Kč\nCelkem k úhradě: 74,73 Kč")))
        << doubles.Given[0][Invoicing::TotalText].toString().toStdString();
    EXPECT_EQ(items().column("Popis"),
              (QStringList{QStringLiteral("Přeprava vozidlem 1A2 3456 ( 4.1.2027)"),
                           QStringLiteral("Přeprava vozidlem 1A2 3456 ( 31.1.2027)")}));
    EXPECT_EQ(items().column("Cena"), (QStringList{"30.88", "30.88"}));
    const Dump header = invoices();
    EXPECT_EQ(header.at(0, "Zaklad_2"), QStringLiteral("61.76"));
    EXPECT_EQ(header.at(0, "DPH_2"), QStringLiteral("12.97"));
    EXPECT_EQ(header.at(0, "Proplatit"), QStringLiteral("74.73"));

    // The statistics of the month count the same two trips.
    clickTab(TTab::Statistics);
    trips->SpeedButton39->trigger();
    ASSERT_EQ(trips->ListView3->topLevelItemCount(), 12);
    // Two trips of 10 km in January make 20; the next row is February with its single trip of 10
    // km.
    EXPECT_EQ(trips->ListView3->topLevelItem(0)->text(1), QStringLiteral("20"));
    EXPECT_EQ(trips->ListView3->topLevelItem(1)->text(1), QStringLiteral("10"));
}

TEST_F(InvoiceTest, TheRatesOfTheProgramSettingsAreWritten)
{
    // Must be stored before the invoice is made. The first rate ends up in SazbaDPH1 and the
    // second in SazbaDPH2, which is also the rate of the items.
    WriteVatRates({10, 15});
    threeTrips();
    invoice();
    ASSERT_EQ(shown().size(), 1u);
    const Dump header = invoices();
    ASSERT_EQ(header.Rows.size(), 1);
    EXPECT_EQ(header.at(0, "SazbaDPH1"), QStringLiteral("10.0"));
    EXPECT_EQ(header.at(0, "SazbaDPH2"), QStringLiteral("15.0"));
    EXPECT_EQ(header.at(0, "DPH_2"), QStringLiteral("52.58")); // 52,575
    EXPECT_EQ(header.at(0, "Proplatit"), QStringLiteral("403.08"));
    EXPECT_EQ(items().column("SazbaDPH"), (QStringList{"15", "15"}));
}

TEST_F(InvoiceTest, AMissingSeriesWritesNoInvoiceAndNoItem)
{
    threeTrips();
    // Just the series is changed, so the agenda, year and customer are valid and the refusal can
    // be put down to the series.
    answer([](QVariantList& Values) { Values[Invoicing::NumberSeries] = QStringLiteral("999"); });
    invoice();
    const auto calls = shown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Nenalezena požadovaná číselná řada!"));
    EXPECT_TRUE(invoices().Rows.isEmpty());
    EXPECT_TRUE(items().Rows.isEmpty());
}

TEST_F(InvoiceTest, AnEmptyIcoIsRefusedAndLeavesTheAgendaAsItWas)
{
    threeTrips();
    const auto before = snapshotTree(agenda.path());
    answer([](QVariantList& Values) { Values[Invoicing::CustomerIco] = QString(); });
    invoice();
    const auto calls = shown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Chyba"));
    // The wording is left open: some text must be shown, and it must not be the success message.
    EXPECT_FALSE(calls[0].text.isEmpty());
    EXPECT_NE(calls[0].text, Done);
    EXPECT_EQ(snapshotTree(agenda.path()), before);
}

TEST_F(InvoiceTest, AnUnknownIcoIsAddedOnceAndTwoRunsGiveTwoNumbers)
{
    threeTrips();
    answer([](QVariantList& Values) { Values[Invoicing::CustomerIco] = QStringLiteral("12345678"); });
    invoice();
    auto calls = shown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.startsWith(Done));
    EXPECT_TRUE(calls[0].text.contains(QStringLiteral("pokusná adresa"))) << calls[0].text.toStdString();
    // The same answer is still in place, so the second run meets the address that the first one
    // added and must not mention or add it again.
    trips->SpeedButton43->trigger();
    calls = shown();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.startsWith(Done));
    EXPECT_FALSE(calls[0].text.contains(QStringLiteral("pokusná adresa")));

    // The numbers are the series 102 followed by a counter of four digits, which moves on by one
    // between the runs.
    EXPECT_EQ(invoices().column("Doklad"), (QStringList{"1020001", "1020002"}));
    // Two priced trips in each of the two runs.
    EXPECT_EQ(items().Rows.size(), 4);
    EXPECT_EQ(addresses().column("ICO"), (QStringList{"25596641", "12345678"}));
}

TEST(InvoiceItemText, HasTheNodeAndTheDayWithoutLeadingZeros)
{
    EXPECT_EQ(TChildPutovky::InvoiceItemText(QStringLiteral("1A2 3456"), QDate(2003, 3, 14)),
              QStringLiteral("Přeprava vozidlem 1A2 3456 ( 14.3.2003)"));
    // An empty plate and an invalid date leave just their spaces, so the text has two spaces
    // before the bracket and one inside it.
    EXPECT_EQ(TChildPutovky::InvoiceItemText(QString(), QDate()), QStringLiteral("Přeprava vozidlem  ( )"));
}

} // namespace
} // namespace vx::test

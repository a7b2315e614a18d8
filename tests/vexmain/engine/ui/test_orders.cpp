// The orders window: the list of the typed orders by transport date, a new order's values, the
// weight in grams, numbers drawn from the number series together with the save, the customer
// search, deleting, printing, and how the main window opens it.

#include "engineuisupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TObjednavkyForm.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmfiles.h"

#include "platform/ado/Connection.h"
#include "platform/ado/RecordsetField.h"
#include "platform/text/CzechFormat.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

// Records the print dialog's arguments.
class PrintDouble : public IPrintNewDlg {
public:
    // Keeps the caller's list by pointer and does not own it, so the list must outlive the dialog
    // double.
    explicit PrintDouble(QStringList* calls) : Calls(calls) {}
    // The five arguments become one entry, and empty ones keep their place: a kind, the key 7 and
    // three empty texts give "Objednávky|7|||". A test can therefore see that the remaining
    // arguments were empty.
    bool Prepare(const QString& kind, const QString& t1, const QString& t2, const QString& t3,
                 const QString& t4) override
    {
        *Calls << QStringList{kind, t1, t2, t3, t4}.join("|");
        return true;
    }
    // Answers at once with 1, the value of QDialog::Accepted, without showing a window that would
    // hold up the test.
    int Exec() override { return 1; }
    QStringList* Calls;
};

// Hands out print doubles that write into the one list Prints. The caller owns and destroys each
// double, while the recorded calls stay here for the test to compare.
class Dialogs : public TProgramDialogFactory {
public:
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override
    {
        return std::make_unique<PrintDouble>(&Prints);
    }
    QStringList Prints;
};

class Orders : public vx::test::EngineDialogsTest {
protected:
    // The base set-up runs first because the firm and io() used below come from the base fixture.
    // The path and the dialog factory are in place before a test opens its window.
    void SetUp() override
    {
        EngineDialogsTest::SetUp();
        io().FirmDatabasePath = firm.path();
        io().Dialogs = &printing;
    }
    // Opens the window through the agenda factory instead of constructing the form, and passes
    // ownership to the caller. A widget of another type fails the expectation and gives a null
    // pointer. With "orders = open()" the new window is created before the previous one is
    // destroyed, so tests that need the old one gone first call orders.reset().
    std::unique_ptr<TObjednavkyForm> open()
    {
        QWidget* w = agendas.CreateAgendaWindow(TAgenda::Orders, "Objednávky");
        auto* form = dynamic_cast<TObjednavkyForm*>(w);
        EXPECT_TRUE(form);
        return std::unique_ptr<TObjednavkyForm>(form);
    }
    // One column of the orders by key, as text (dates as ISO, NULL as "null").
    QStringList column(const QString& name)
    {
        QStringList out;
        // Reads over the window's own connection, so a window must be open. The name goes into the
        // statement as it is, which also allows an expression, and the key order makes the result
        // follow the order of insertion.
        QSqlQuery q = orders->Connection->select("select " + name + " from fa order by klic");
        while (q.next())
            out << (q.value(0).isNull() ? QString("null") : q.value(0).toString());
        return out;
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row. That
    // turns into 0 or an empty text, so a missing row looks the same as an empty value to a caller
    // that converts it.
    QVariant single(const QString& sql)
    {
        QSqlQuery q = orders->Connection->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The raw database value goes through the same kind of field conversion as a DateTime field,
    // so that tests compare real dates and times and not the stored form.
    QDateTime dateOf(const QString& sql)
    {
        return vx::ado::convertToFieldType(vx::ado::FieldType::DateTime, single(sql)).toDateTime();
    }
    // Writes through the firm and not through the window, so it can run before open(). The number
    // is passed as text because its leading zeros count: "0099" has to advance to "0100".
    void addSeries(const QString& prefix, const QString& number)
    {
        firm.execute("INSERT INTO cisrady (pred, cislo, popis) VALUES ('" + prefix + "', '" + number +
                     "', 'obj')");
    }

    // SetUp hands out the address of this member, so it has to live as long as the program may
    // print.
    Dialogs printing;
    TProgramAgendaFactory agendas;
    // Declared last and so destroyed first, while the factories above it and the base fixture's
    // firm still exist.
    std::unique_ptr<TObjednavkyForm> orders;
};

TEST_F(Orders, AnOrderSavedUntouchedHasTheNewOrdersValues)
{
    orders = open();
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->windowTitle(), "Objednávky");
    EXPECT_EQ(orders->DBGrid1->model()->rowCount(), 0);
    // "Uložit" in an empty list without "Vložit" inserts.
    EXPECT_TRUE(orders->SaveOrder());
    // Stops the test when there is not exactly one row, since the comparisons below expect
    // one-element lists.
    ASSERT_EQ(column("klic").size(), 1);
    EXPECT_EQ(column("rozvoz"), QStringList{"1"});
    EXPECT_EQ(column("svoz"), QStringList{"0"});
    EXPECT_EQ(column("g"), QStringList{"0"});
    // -1 marks an order typed in this window. The list shows only such rows, as the long-list test
    // proves with a row of idinex 3 that is left out.
    EXPECT_EQ(column("idinex"), QStringList{"-1"});
    EXPECT_EQ(column("idadf"), QStringList{"0"});
    // No number series was drawn from, so the link to one stays NULL and not 0.
    EXPECT_EQ(column("idcisrad"), QStringList{"null"});
    const QDate today = QDate::currentDate();
    // Both dates are stored at midnight: the first is today, the transport date is tomorrow.
    EXPECT_EQ(dateOf("select datumv from fa"), QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(dateOf("select datum from fa"), QDateTime(today.addDays(1), QTime(0, 0)));
    // Only the time of day matters in this column, hence the comparison without the date: a new
    // order gets 15 minutes.
    EXPECT_EQ(dateOf("select zdrzeni from fa").time(), QTime(0, 15));
    // The list shows the new row straight after the save, without a call of Requery.
    EXPECT_EQ(orders->DBGrid1->model()->rowCount(), 1);
    EXPECT_FALSE(orders->NewOrder());
}

TEST_F(Orders, TheWeightIsKeptInItsUnitAndInWholeGrams)
{
    orders = open();
    struct Case {
        const char *typed, *unit;
        double weight;
        int grams;
    };
    // Comma and point both work as the decimal sign. Grams are cut off, not rounded: 0.9 g gives
    // 0, while 1.5 t gives 1.5 × 1,000,000 = 1500000. Text that is no number counts as 0. The last
    // case gives 2147483647 g, the largest 32-bit signed value.
    const Case cases[] = {{"1,5", "t", 1.5, 1500000},
                          {"2.75", "kg", 2.75, 2750},
                          {"0,9", "g", 0.9, 0},
                          {"abc", "kg", 0, 0},
                          {"2147,483647", "t", 2147.483647, 2147483647}};
    for (const Case& c : cases) {
        // Starts a new order on each pass; otherwise the next save would change the order just
        // stored, and the count after the loop would not match.
        orders->SpeedButton1->click();
        orders->Edit7->setText(c.typed);
        orders->ComboBox2->setCurrentText(c.unit);
        ASSERT_TRUE(orders->SaveOrder()) << c.typed;
        // The highest key belongs to the order just saved; %1 takes the column to be read.
        const QString last = "select %1 from fa where klic=(select max(klic) from fa)";
        EXPECT_DOUBLE_EQ(single(last.arg("hmotnost")).toDouble(), c.weight) << c.typed;
        EXPECT_EQ(single(last.arg("jh")).toString(), c.unit) << c.typed;
        EXPECT_EQ(single(last.arg("g")).toInt(), c.grams) << c.typed;
    }
    // Beyond 32-bit grams: refused, nothing stored.
    orders->SpeedButton1->click();
    // One gram more than the last accepted case: 2147483648 no longer fits a signed 32-bit
    // integer.
    orders->Edit7->setText("2147,483648");
    orders->ComboBox2->setCurrentText("t");
    EXPECT_FALSE(orders->SaveOrder());
    EXPECT_EQ(answers.calls().back().text, "Hmotnost je příliš velká, objednávku nelze uložit.");
    // One row for each accepted case proves that the refused order left no row behind.
    EXPECT_EQ(column("klic").size(), int(std::size(cases)));
}

TEST_F(Orders, ANumberOfASeriesAdvancesItOnceAndOnlyTheLaterOfTwoEqualSeries)
{
    addSeries("OBJ", "0099");
    // Two series with the same prefix and number, so that the text "X7" fits both and the choice
    // between them can be observed.
    addSeries("X", "7");
    addSeries("X", "7");
    // Here count() serves to fetch a single integer, the key of the series, not a number of rows.
    const int obj = firm.count("select klic from cisrady where pred='OBJ'");
    const int later = firm.count("select max(klic) from cisrady where pred='X'");
    orders = open();
    orders->FillNumberCombo();
    // Equal series are not merged: both X7 entries are offered next to OBJ0099.
    EXPECT_EQ(orders->Edit9->count(), 3);
    EXPECT_EQ(orders->Edit9->itemText(0), "OBJ0099");

    // The first OBJ0099 matches the series and moves it to 0100. The second no longer matches the
    // series' next number, so it is stored as plain text with no series. X7 fits two series and
    // draws from the one with the higher key, moving it to 8. The last text belongs to no series.
    for (const char* number : {"OBJ0099", "OBJ0099", "X7", "ručně"}) {
        orders->SpeedButton1->click();
        orders->Edit9->setEditText(number);
        ASSERT_TRUE(orders->SaveOrder()) << number;
    }
    EXPECT_EQ(column("cislo"), (QStringList{"OBJ0099", "OBJ0099", "X7", "ručně"}));
    EXPECT_EQ(column("idcisrad"),
              (QStringList{QString::number(obj), "null", QString::number(later), "null"}));
    EXPECT_EQ(single("select cislo from cisrady where pred='OBJ'").toString(), "0100");
    EXPECT_EQ(single("select cislo from cisrady where klic=" + QString::number(later)).toString(), "8");
    // The earlier of the two equal series still stands at 7.
    EXPECT_EQ(firm.count("select count(*) from cisrady where pred='X' and cislo='7'"), 1);

    // The width is a minimum and not a limit: "0009" keeps its four digits, "99" grows to "100".
    // Text with a letter in it has no successor and gives an empty string.
    EXPECT_EQ(TObjednavkyForm::NextSeriesNumber("99"), "100");
    EXPECT_EQ(TObjednavkyForm::NextSeriesNumber("0009"), "0010");
    EXPECT_EQ(TObjednavkyForm::NextSeriesNumber("A1"), "");
}

// A new order takes the next number of the first series, and saving it draws the number.
TEST_F(Orders, NewOrdersAreNumberedFromTheFirstSeries)
{
    // The number left is the one after the third order: 0099, 0100 and 0101 are drawn, so 0102
    // remains; from 7 the orders take 7, 8 and 9 and leave 10. The last case takes its prefix and
    // number from FirstOrderSeries, so a change there shows up here.
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> series;
        QStringList numbers; // of three new orders saved untouched
        QString left;        // the first series' next number afterwards
    } cases[] = {
        {"no series", {}, {"", "", ""}, ""},
        {"one series", {{"OBJ", "0099"}}, {"OBJ0099", "OBJ0100", "OBJ0101"}, "0102"},
        {"the first of two", {{"A", "7"}, {"B", "1"}}, {"A7", "A8", "A9"}, "10"},
        {"the series a new firm is made with",
         {{FirstOrderSeries(2026).Pred, FirstOrderSeries(2026).Cislo}},
         {"OBJ2026/0001", "OBJ2026/0002", "OBJ2026/0003"},
         "0004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the window of the previous case before its orders and series are deleted under
        // it.
        orders.reset();
        firm.execute("DELETE FROM fa");
        firm.execute("DELETE FROM cisrady");
        // The order of insertion decides which series has the lowest key and so counts as the
        // first.
        for (const auto& [prefix, number] : c.series)
            addSeries(prefix, number);
        orders = open();
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            orders->SpeedButton1->click();
            // Read before the save, because the number has to be offered as soon as the order is
            // begun. Comparing the same list with the stored column then proves that the save kept
            // the offered number.
            shown << orders->Edit9->currentText();
            ASSERT_TRUE(orders->SaveOrder());
        }
        EXPECT_EQ(shown, c.numbers);
        EXPECT_EQ(column("cislo"), c.numbers);
        // With no series there is no row to read. Otherwise the first row by key is the series
        // that was drawn from.
        if (!c.series.empty())
            EXPECT_EQ(single("select cislo from cisrady order by klic").toString(), c.left);
    }
}

// Choosing a customer takes its service time; one without its own keeps the order's.
TEST_F(Orders, AChosenCustomerKeepsTheServiceTimeWithoutOneOfItsOwn)
{
    // A stored time of midnight counts as no own time, just like NULL. 1899-12-30 is the zero day
    // of OLE dates, so such a value carries nothing but a time of day.
    const struct {
        const char* stored; // adf.zdrzeni; nullptr: NULL
        QTime expected;
    } cases[] = {
        {"1899-12-30 00:30:00", QTime(0, 30)},
        {"1899-12-30 00:00:00", QTime(0, 20)},
        {nullptr, QTime(0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "NULL");
        // NULL needs a statement of its own, since the placeholder stands inside quotes and would
        // store a text.
        firm.execute(c.stored ? QStringLiteral("UPDATE adf SET zdrzeni='%1' WHERE klic=12").arg(c.stored)
                              : QStringLiteral("UPDATE adf SET zdrzeni=NULL WHERE klic=12"));
        orders = open();
        orders->SpeedButton1->click();
        // 20 minutes differs from both the 15 of a new order and the customer's 30, so the result
        // tells which of the three values won.
        orders->DateTimePicker1->setTime(QTime(0, 20));
        orders->ComboBox1->setEditText("Pekárna U Mlýna");
        EXPECT_EQ(orders->Edit1->text(), "Pekárna U Mlýna");
        EXPECT_EQ(orders->DateTimePicker1->time(), c.expected);
    }
}

TEST_F(Orders, AFailedPostBurnsNoNumber)
{
    addSeries("OBJ", "0099");
    orders = open();
    // The trigger lets every insert of an order fail while the series table stays writable. If the
    // number were advanced apart from the order's insert, the series would show 0100 after the
    // failed save.
    firm.execute("CREATE TRIGGER cut BEFORE INSERT ON fa BEGIN SELECT RAISE(ABORT, 'přerušeno'); END");
    orders->SpeedButton1->click();
    orders->Edit9->setEditText("OBJ0099");
    orders->Edit1->setText("Pekárna");
    EXPECT_FALSE(orders->SaveOrder());
    // Only the beginning is compared; the rest of the message is not fixed by this test.
    EXPECT_TRUE(answers.calls().back().text.startsWith("Objednávku se nepodařilo uložit."));
    EXPECT_EQ(single("select cislo from cisrady").toString(), "0099");
    EXPECT_TRUE(column("klic").isEmpty());
    // The typed order stays in the panel, and saves once the database takes it.
    EXPECT_EQ(orders->Edit1->text(), "Pekárna");
    firm.execute("DROP TRIGGER cut");
    // No new order is started here: the same pending one is saved again. It still carries OBJ0099,
    // which the series still offers, so this save advances it to 0100.
    EXPECT_TRUE(orders->SaveOrder());
    EXPECT_EQ(single("select cislo from cisrady").toString(), "0100");
    EXPECT_EQ(column("firma"), QStringList{"Pekárna"});
}

// Another planner's change of an order the panel shows: one of another field is kept and no
// conflict; one of the same field is told with the value stored now, the panel shows the order as
// stored (that field too) with the user's other change (the weight) over it, and a second save
// writes only that. An order deleted meanwhile goes in anew with everything typed.
TEST_F(Orders, AnOrderChangedMeanwhileKeepsTheOtherChangesAndTellsOfTheSameField)
{
    // The three texts list firma, obec and hmotnost joined by "|". An empty stored text means that
    // the table holds no order.
    struct Case {
        const char* name;
        const char* other;  // the other planner's change
        const char* told;   // the message, empty for none
        const char* shown;  // firma|obec|hmotnost in the panel after the save (read again after one
                            // that went through)
        const char* stored; // firma|obec|hmotnost stored after the save
        const char* second; // the same after a second save (empty: none)
    } cases[] = {
        {"another field", "UPDATE fa SET obec='Brno'", "", "Pekárna Nová|Brno|12", "Pekárna Nová|Brno|12",
         ""},
        {"the same field", "UPDATE fa SET firma='Cukrárna', obec='Brno'",
         "Objednávku se nepodařilo uložit.\nZáznam mezitím změnil jiný uživatel. Pole „firma“ nyní "
         "obsahuje „Cukrárna“.",
         "Cukrárna|Brno|12", "Cukrárna|Brno|0", "Cukrárna|Brno|12"},
        {"deleted", "DELETE FROM fa",
         "Objednávku se nepodařilo uložit.\nZáznam již neexistuje. Byl mezitím smazán.\nUložením ji "
         "zapíšete jako novou objednávku.",
         "Pekárna Nová|Kolín|12", "", "Pekárna Nová|Kolín|12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the table empty, so that the other planner's statements, which have no WHERE,
        // reach just the order of this pass.
        firm.execute("DELETE FROM fa");
        orders = open();
        orders->SpeedButton1->click();
        orders->Edit1->setText("Pekárna");
        orders->Edit6->setText("Kolín");
        // The saved order stays the current one, so the texts set below are changes to it and not
        // a new order.
        ASSERT_TRUE(orders->SaveOrder());
        // Goes past the window, which still holds the values it read before and can notice the
        // change only when it saves.
        firm.execute(c.other);
        orders->Edit1->setText("Pekárna Nová");
        orders->Edit7->setText("12");
        answers.clear();
        // The save is expected to succeed exactly when the case has no message.
        EXPECT_EQ(orders->SaveOrder(), !*c.told);
        const QString told = answers.calls().empty() ? QString() : answers.calls().back().text;
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        auto stored = [this] {
            const QStringList firms = column("firma"), cities = column("obec"), weights = column("hmotnost");
            return firms.isEmpty() ? QString()
                                   : firms.join(",") + "|" + cities.join(",") + "|" + weights.join(",");
        };
        // In the same-field case the weight is still 0 here: the refused save wrote nothing, not
        // even the field that nobody else had touched.
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        EXPECT_EQ(orders->Edit1->text() + "|" + orders->Edit6->text() + "|" + orders->Edit7->text(),
                  QString::fromUtf8(c.shown));
        // Follows a refused save without any new typing. With the same field changed, the panel
        // now agrees with the stored name, so just the weight 12 goes out; with a deleted order
        // the whole panel becomes a new row.
        if (*c.second) {
            answers.clear();
            EXPECT_TRUE(orders->SaveOrder());
            EXPECT_TRUE(answers.calls().empty());
            EXPECT_EQ(stored(), QString::fromUtf8(c.second));
        }
        // The window has to be gone before the next pass empties the table.
        orders.reset();
    }
}

TEST_F(Orders, TheSearchFillsTheCustomerOnAnExactNameAndTheOrderKeepsItsAddress)
{
    // Gives the customer a street, a postcode and a service time of its own, so that each filled
    // field can be told from a new order's value.
    firm.execute(
        "UPDATE adf SET ulice='Mlýnská 5', psc='602 00', zdrzeni='1899-12-30 00:30:00' WHERE klic=12");
    orders = open();
    orders->SpeedButton1->click();
    orders->ComboBox1->setEditText("Pekárna");
    // The typed text is only the beginning of the customer's name, so nothing is filled in yet.
    EXPECT_EQ(orders->Edit1->text(), "");
    orders->ComboBox1->setEditText("Pekárna U Mlýna");
    EXPECT_EQ(orders->Edit1->text(), "Pekárna U Mlýna");
    EXPECT_EQ(orders->Edit4->text(), "Mlýnská 5");
    EXPECT_EQ(orders->Edit5->text(), "602 00");
    EXPECT_EQ(orders->Edit6->text(), "Brno");
    EXPECT_EQ(orders->DateTimePicker1->time(), QTime(0, 30));
    ASSERT_TRUE(orders->SaveOrder());
    // The order keeps the customer's key and also its own copy of the address, here the town.
    EXPECT_EQ(column("idadf"), QStringList{"12"});
    EXPECT_EQ(column("obec"), QStringList{"Brno"});

    // The contents of the list are looked at only after the popup was opened, so the test does not
    // demand that they are loaded earlier.
    orders->ComboBox1->showPopup();
    orders->ComboBox1->hidePopup();
    EXPECT_GE(orders->ComboBox1->findText("Květinářství Lilie"), 0);
}

TEST_F(Orders, DatesTypedOverTheWholeFieldsAreStored)
{
    orders = open();
    orders->SpeedButton1->click();
    // The helper returns the date the field holds after the typing. The two days differ so that a
    // swap of the two columns, datumv and datum, would be noticed.
    EXPECT_EQ(vx::test::typeDateOverAll(orders->DateTimePicker2, "20.12.2026"), QDate(2026, 12, 20));
    EXPECT_EQ(vx::test::typeDateOverAll(orders->DateTimePicker3, "21.12.2026"), QDate(2026, 12, 21));
    ASSERT_TRUE(orders->SaveOrder());
    EXPECT_EQ(dateOf("select datumv from fa").date(), QDate(2026, 12, 20));
    EXPECT_EQ(dateOf("select datum from fa").date(), QDate(2026, 12, 21));
}

TEST_F(Orders, TheListIsSortedByTransportDateAndMovingLoadsTheOrder)
{
    orders = open();
    // Saved out of date order, so that sorting by date (2, 5, 9) cannot be mistaken for sorting by
    // key (5, 2, 9).
    for (int day : {5, 2, 9}) {
        orders->SpeedButton1->click();
        orders->DateTimePicker3->setDate(QDate(2026, 3, day));
        orders->Edit1->setText(QString("firma %1").arg(day));
        orders->CheckBox1->setChecked(true);
        orders->ComboBox2->setCurrentText("kg");
        ASSERT_TRUE(orders->SaveOrder());
    }
    orders->Requery();
    QAbstractItemModel* model = orders->DBGrid1->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 1).data().toString(), "2.3.2026");
    EXPECT_EQ(model->index(2, 1).data().toString(), "9.3.2026");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Expedice");
    EXPECT_TRUE(orders->DBGrid1->isColumnHidden(10));
    // After the list is read again its first row is the current one, and the panel already shows
    // that order.
    EXPECT_EQ(orders->Edit1->text(), "firma 2");
    orders->DBGrid1->setCurrentIndex(model->index(2, 0));
    EXPECT_EQ(orders->Edit1->text(), "firma 9");
    EXPECT_EQ(orders->DateTimePicker3->date(), QDate(2026, 3, 9));
    EXPECT_TRUE(orders->CheckBox1->isChecked());
    EXPECT_EQ(orders->ComboBox2->currentText(), "kg");

    // Editing the current order, then printing and deleting it.
    orders->Edit4->setText("Nová 1");
    ASSERT_TRUE(orders->SaveOrder());
    // The changed street together with the old name in just one row shows that the current order
    // was updated and no copy was added.
    EXPECT_EQ(firm.count("select count(*) from fa where ulice='Nová 1' and firma='firma 9'"), 1);
    EXPECT_EQ(orders->Edit1->text(), "firma 9");
    // Taken before the print and the deletion, while the edited order is still current.
    const int key = orders->CurrentKey();
    orders->SpeedButton5->click();
    EXPECT_EQ(printing.Prints, QStringList{"Objednávky|" + QString::number(key) + "|||"});
    // The answer has to be queued before the click, because the question is asked during it. No
    // leaves all three rows.
    answers.push(vx::win::IDNO);
    orders->SpeedButton2->click();
    EXPECT_EQ(column("klic").size(), 3);
    answers.push(vx::win::IDYES);
    orders->SpeedButton2->click();
    EXPECT_EQ(answers.calls().back().text, "Opravdu si přejete smazat aktuální záznam?");
    // The rows come by key, hence 5 before 2; the deleted one is the current order, firma 9.
    EXPECT_EQ(column("firma"), (QStringList{"firma 5", "firma 2"}));
    vx::test::saveScreenshot(orders.get(), "orders");
}

// A long list is read a block of rows at a time as the grid shows it: every block's rows stand
// in the order of the transport date (an order without one first), moving loads the order, and
// an order deleted after the list was read shows empty cells.
TEST_F(Orders, ALongListShowsItsRowsInOrderBlockByBlock)
{
    const QDate first(2026, 1, 1);
    // The dates fall as the keys rise: firma 0 gets the latest day, first + 300, and firma 299 the
    // earliest, first + 1. With the undated order in row 0, row r therefore holds firma 300 - r
    // with the date first + r.
    for (int i = 0; i < 300; ++i)
        firm.execute(QString("INSERT INTO fa (idinex, datum, firma) VALUES (-1, '%1 00:00:00', 'firma %2')")
                         .arg(first.addDays(300 - i).toString(Qt::ISODate))
                         .arg(i));
    firm.execute("INSERT INTO fa (idinex, firma) VALUES (-1, 'bez data')");
    // Not a typed order, so it must not be listed: 300 dated rows and the undated one make 301.
    firm.execute("INSERT INTO fa (idinex, datum, firma) VALUES (3, '2026-01-01 00:00:00', 'doklad')");
    orders = open();
    QAbstractItemModel* model = orders->DBGrid1->model();
    ASSERT_EQ(model->rowCount(), 301);
    EXPECT_EQ(orders->Edit1->text(), "bez data");
    // firma 0 stands in the last row, 300. It is deleted after the list was read but before the
    // test asks for that row's cells.
    firm.execute("DELETE FROM fa WHERE firma = 'firma 0'");
    EXPECT_EQ(model->index(0, 3).data().toString(), "bez data");
    EXPECT_EQ(model->index(0, 1).data().toString(), "");
    // Takes rows on both sides of 128 and 256 as well as both ends, where a block-wise reading
    // could shift or repeat a row. Row 128, for example, must show firma 172.
    for (int row : {1, 127, 128, 255, 256, 299}) {
        EXPECT_EQ(model->index(row, 3).data().toString(), QString("firma %1").arg(300 - row)) << row;
        EXPECT_EQ(model->index(row, 1).data().toString(), vx::text::formatDate(first.addDays(row))) << row;
    }
    EXPECT_EQ(model->index(300, 3).data().toString(), "");
    // Row 200 holds firma 300 - 200 = 100, dated first + 200.
    orders->DBGrid1->setCurrentIndex(model->index(200, 0));
    EXPECT_EQ(orders->Edit1->text(), "firma 100");
    EXPECT_EQ(orders->DateTimePicker3->date(), first.addDays(200));
}

TEST_F(Orders, MainMenuOpensTheWindowAndItsPrint)
{
    // The fixture's program is destroyed first; a plain assignment would build the second one
    // while the first still existed.
    program.reset();
    program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
    // The new program has its own InOut, so what SetUp did for the old one has to be repeated.
    program->InOut->Dialogs = &printing;
    program->InOut->FirmDatabasePath = firm.path();
    auto* area = program->Form->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    for (const char* name : {"Objednvky1", "ToolButton13"}) {
        auto* item = program->Form->findChild<QAction*>(name);
        ASSERT_TRUE(item) << name;
        // QAction::trigger does nothing on a disabled action, so the item is enabled first.
        item->setEnabled(true);
        item->trigger();
    }
    // Two triggers, one window: the second has to come back to the window already open.
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* window = dynamic_cast<TObjednavkyForm*>(area->subWindowList()[0]->widget());
    ASSERT_TRUE(window);
    EXPECT_TRUE(answers.calls().empty());
    // Stores an order, so that there is a current one to print.
    ASSERT_TRUE(window->SaveOrder());
    auto* print = program->Form->findChild<QAction*>("Tisk2");
    ASSERT_TRUE(print);
    print->setEnabled(true);
    print->trigger();
    EXPECT_EQ(printing.Prints.size(), 1);
}

} // namespace

namespace {

// The code stays -1 unless the tool ended normally, so a tool that did not start, crashed or ran
// out of time cannot pass for a success.
struct ToolRun {
    int code = -1;
    QString out, err;
};

// Looks for the tool in the folder named by VEXLOR_BIN_DIR and waits up to two minutes. Both
// outputs are collected whatever happened, so a failing test can print them.
ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(tool), arguments);
    ToolRun r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// True only when every byte was taken. An existing file is overwritten, which lets the measuring
// script be written anew for each route, and the file is closed on return, before a tool reads it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Orders typed here for one day in towns of the demo atlas are read by the request reader and
// routed on the demo road network; each route is as long as the routing module measures its stops.
TEST_F(Orders, OrdersOfADayBecomeRoutesOnTheDemoAtlas)
{
    QString why;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
    firm.execute(
        "INSERT INTO adf (firma, ulice, obec, psc) VALUES ('Pekárna Bautzen', 'Hlavní 1', 'Bautzen', "
        "'026 25')");
    firm.execute(
        "INSERT INTO adf (firma, ulice, obec, psc) VALUES ('Mlýn Rovenka', 'Dolní 2', 'Dolní Rovenka', "
        "'891 04')");
    orders = open();
    const QDate day(2026, 3, 2);
    // The empty name stands for an order without a customer, whose address is typed straight into
    // the panel.
    for (const char* customer : {"Pekárna Bautzen", "Mlýn Rovenka", ""}) {
        orders->SpeedButton1->click();
        if (*customer) {
            orders->ComboBox1->setEditText(customer);
        } else {
            orders->Edit1->setText("Sklad Újezdec");
            orders->Edit5->setText("348 47");
            orders->Edit6->setText("Kamenný Újezdec");
        }
        orders->DateTimePicker3->setDate(day);
        orders->Edit7->setText("120");
        orders->ComboBox2->setCurrentText("kg");
        ASSERT_TRUE(orders->SaveOrder()) << customer;
    }
    // Closes the window before a separate process reads the same firm.
    orders.reset();

    QTemporaryDir dir;
    const QString towns = QDir(qEnvironmentVariable("VEXLOR_SOURCE_DIR")).filePath("data/CR_obce.xml");

    // Source -1 is the idinex of typed orders, and the day is the transport date set above.
    const ToolRun read = runTool("vexengine", {"read", "--firm", firm.path(), "--source", "-1", "--day",
                                               "2.3.2026", "--towns", towns});
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    const QJsonArray requests = QJsonDocument::fromJson(read.out.toUtf8()).array();
    ASSERT_EQ(requests.size(), 3) << read.out.toStdString();
    for (const QJsonValue& r : requests) {
        EXPECT_FALSE(r["idx"].toString().isEmpty()) << r["firma"].toString().toStdString();
        // 120 kg typed in the panel arrive as 120 × 1000 grams.
        EXPECT_EQ(r["g"].toInt(), 120000);
    }
    // The reader's output is passed on unchanged, so a stop number in a route is an index into the
    // array parsed above.
    ASSERT_TRUE(writeFile(dir.filePath("requests.json"), read.out.toUtf8()));
    ASSERT_TRUE(
        writeFile(dir.filePath("cars.json"), R"([{"name": "Avia", "spz": "1B2 3456", "nosnost": 3500000}])"));
    const ToolRun optimal =
        runTool("vexengine", {"optimal", "--requests", dir.filePath("requests.json"), "--cars",
                              dir.filePath("cars.json"), "--router", "ruvo", "--atlas", "CzRep"});
    ASSERT_EQ(optimal.code, 0) << optimal.err.toStdString();
    EXPECT_EQ(optimal.err, "");
    const QStringList lines = optimal.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << optimal.out.toStdString();
    EXPECT_EQ(lines.last(), "open 0");
    // The last line, already compared, is not a route and is left out.
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        const QStringList fields = line.split("; ");
        ASSERT_EQ(fields.size(), 9) << line.toStdString();
        // Text that is no number gives 0, which the next expectation refuses.
        const int metres = fields[6].toInt();
        EXPECT_GT(metres, 0) << line.toStdString();
        // The stops in the route's order, measured by the routing module alone.
        const QStringList stops = fields[2].split(' ', Qt::SkipEmptyParts);
        QStringList script;
        for (int i = 0; i < stops.size(); ++i) {
            const QJsonObject r = requests[stops[i].toInt()].toObject();
            // The first stop is added with type 0, the last with 2 and those between with 1; three
            // stops give 0, 1, 2.
            const int type = i == 0 ? 0 : i == stops.size() - 1 ? 2 : 1;
            script << QString("add CzRep %1 %2 %3").arg(type).arg(r["idx"].toString(), r["idy"].toString());
        }
        script << "compute CzRep"
               << "length CzRep 1";
        ASSERT_TRUE(writeFile(dir.filePath("measure.txt"), script.join('\n').toUtf8() + '\n'));
        const ToolRun measured = runTool("ruvocli", {"--script", dir.filePath("measure.txt")});
        EXPECT_EQ(measured.code, 0) << measured.err.toStdString();
        // The line break is part of the searched text, so a length of 1234 does not match inside
        // 12345.
        EXPECT_TRUE(measured.out.contains(QString("length %1\n").arg(metres))) << measured.out.toStdString();
    }
}

} // namespace

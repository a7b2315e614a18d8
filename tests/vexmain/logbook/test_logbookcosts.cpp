// The page "Náklady" of the log-book window: the done and pending lists of the selected vehicle
// or person with the total, new, edit and delete records through the record dialog, a planned
// record completed in one transaction (from the menu or dropped from the pending list), and the
// commands that follow the lists' selection.

#include "costsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"

#include "vexmain/mainform/TMainForm.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace vx::logbook;
using vx::win::IDNO;
using vx::win::IDYES;

namespace vx::test {
namespace {

// Fixture for the tests that work on one costs page directly. Its helpers read the same change
// from two sides: column() takes what a list shows, records() and count() take what the table
// carservis holds.
class LogBookCostsPage : public LogBookCostsTest {
protected:
    void SetUp() override
    {
        LogBookCostsTest::SetUp();
        // The base set-up has to run first; the page it then opens is the one every test below
        // reaches through w.
        w = openCosts();
    }
    QTreeWidgetItem* vehicle(const char* Plate) { return node(TGroup::Vehicles, QString::fromUtf8(Plate)); }
    QTreeWidgetItem* person(const char* Caption) { return node(TGroup::Drivers, QString::fromUtf8(Caption)); }
    // Returns the texts in the order of the rows, so a comparison with it checks the sorting and
    // the number of rows as well as the content. An empty list gives an empty QStringList.
    static QStringList column(const QTreeWidget* List, int Column)
    {
        QStringList texts;
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            texts << List->topLevelItem(i)->text(Column);
        return texts;
    }
    // Selects the row of the list whose description is the text.
    static void pick(QTreeWidget* List, const QString& Description)
    {
        // The loop does not stop at a match: with two equal descriptions the last one ends up
        // current, and with none the selection stays as it was.
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            if (List->topLevelItem(i)->text(3) == Description)
                List->setCurrentItem(List->topLevelItem(i));
    }
    // Where is pasted behind "where" as it stands, so it must be a complete condition. Sorting by
    // klic gives the rows a fixed order, and the callers' value(0) yields an empty map when no row
    // matches.
    QList<QVariantMap> records(const QString& Where) const
    {
        return rows(QStringLiteral("select * from carservis where ") + Where +
                    QStringLiteral(" order by klic"));
    }
    // Counts rows of the table, not of a list, so it also sees records that the page leaves out.
    int count(const QString& Where) const { return int(records(Where).size()); }

    // Null until SetUp has run; the fixture only borrows the page and never deletes it.
    CostsPutovky* w = nullptr;
};

// The lists of a vehicle: done and planned records apart, the closed plan and a person's record
// with the vehicle's key left out, the total of the done records only.
TEST_F(LogBookCostsPage, ListsShowTheOwnersOpenRecordsWithTheTotal)
{
    click(vehicle("1A1 0007"));
    EXPECT_EQ(column(w->ListView1, 3), (QStringList{"Výměna oleje", "Brzdy"}));
    EXPECT_EQ(column(w->ListView2, 3), QStringList{"Pneumatiky na zimu"});
    // 1000,25 for the oil and 234,25 for the brakes make 1 234,50. The planned 500 is not in it;
    // with it the total would be 1 734,50.
    EXPECT_EQ(w->Label43->text(), QStringLiteral("1 234,50 Kč"));
    const QTreeWidgetItem* oil = w->ListView1->topLevelItem(0);
    EXPECT_EQ(oil->text(0), QStringLiteral("5.3.2023"));
    EXPECT_EQ(oil->text(1), QStringLiteral("12345"));
    // The cells show plain numbers with a decimal comma and no padding, unlike the label, which
    // groups thousands and has two decimals and the currency.
    EXPECT_EQ(oil->text(2), QStringLiteral("1234,5"));
    EXPECT_EQ(oil->text(4), QStringLiteral("1000,25"));
    EXPECT_EQ(oil->text(5), QStringLiteral("Olej"));
    EXPECT_EQ(w->ListView2->topLevelItem(0)->text(4), QStringLiteral("500"));
    EXPECT_FALSE(oil->icon(0).isNull());
    // The first record of each list is selected, and with it their commands.
    EXPECT_EQ(w->ListView1->currentItem(), oil);
    for (QAction* a : {w->SpeedButton20, w->SpeedButton23, w->Editovatzznam1, w->Smazatzznam1,
                       w->SpeedButton22, w->SpeedButton24, w->Vytvoservisnzznam1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // The main window's menu items are separate objects from the page's actions and have to follow
    // the same selection.
    EXPECT_TRUE(mainItem("Editovatservis1")->isEnabled());
    EXPECT_TRUE(mainItem("Vytvoitservisnzznam1")->isEnabled());

    // A person: only the person's records (car 0).
    click(person("Novák"));
    EXPECT_EQ(column(w->ListView1, 3), QStringList{"Mzda leden"});
    EXPECT_EQ(column(w->ListView2, 3), QStringList{"Školení"});
    EXPECT_EQ(w->Label43->text(), QStringLiteral("30 000,00 Kč"));

    // No records: empty lists, a zero total, no commands that need a record.
    click(vehicle("3C3 0012"));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(w->Label43->text(), QStringLiteral("0,00 Kč"));
    for (QAction* a :
         {w->SpeedButton20, w->SpeedButton23, w->Editovatzznam1, w->Smazatzznam1, w->SpeedButton22,
          w->SpeedButton24, w->Editovatzznam2, w->Smazatzznam2, w->Vytvoservisnzznam1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (const char* item :
         {"Editovatservis1", "Smazatservis1", "Editovatpoadavek1", "Smazatpoadavek1", "Vytvoitservisnzznam1"})
        EXPECT_FALSE(mainItem(item)->isEnabled()) << item;
}

// A line break shows as "...."; editing shows the lines as they were entered.
TEST_F(LogBookCostsPage, DescriptionsWithLineBreaks)
{
    // The text is changed in the table before the vehicle is clicked, so that the lists are filled
    // with it. The stored line break is the pair CR LF.
    con()->execute(QStringLiteral("update carservis set text1 = :t where klic = 102"),
                   {{QStringLiteral("t"), QStringLiteral("Brzdy\r\nvpředu")}});
    click(vehicle("1A1 0007"));
    EXPECT_EQ(column(w->ListView1, 3), (QStringList{"Výměna oleje", "Brzdy....vpředu"}));
    // The row is looked up by its shown text, with the dots, because pick() compares the cells and
    // not the stored value.
    pick(w->ListView1, QStringLiteral("Brzdy....vpředu"));
    QString memo, date;
    // The handler has to be in place before the action that opens the dialog is triggered. It
    // copies the fields into locals, which are checked once trigger() has returned.
    onDialog<TServisDlg>([&](TServisDlg& d) {
        memo = d.Memo1->toPlainText();
        date = d.DateTimePicker1->date().toString(Qt::ISODate);
        d.Memo1->setPlainText(QStringLiteral("Brzdy\nvpředu i vzadu"));
        d.Button2->click();
    });
    w->SpeedButton23->trigger();
    // The editor works with a bare LF. The stored CR LF is turned into it on opening and back on
    // saving, so the row below must hold CR LF again.
    EXPECT_EQ(memo, QStringLiteral("Brzdy\nvpředu"));
    EXPECT_EQ(date, QStringLiteral("2023-04-10"));
    const QVariantMap row = records(QStringLiteral("klic = 102")).value(0);
    EXPECT_EQ(row.value("text1").toString(), QStringLiteral("Brzdy\r\nvpředu i vzadu"));
    // The kind and the price were not touched in the dialog and must come through the saving
    // unchanged.
    EXPECT_EQ(row.value("servis").toInt(), -1);
    EXPECT_EQ(row.value("castka").toDouble(), 234.25);
    EXPECT_EQ(column(w->ListView1, 3), (QStringList{"Výměna oleje", "Brzdy....vpředu i vzadu"}));
}

// A new done record of a vehicle: the dialog's starting values, the row written on "Ok" only.
TEST_F(LogBookCostsPage, NewDoneVehicleRecord)
{
    click(vehicle("3C3 0012"));
    // Button1 leaves the dialog without saving, so the vehicle, whose key is 12, must still have
    // no row.
    onDialog<TServisDlg>([](TServisDlg& d) { d.Button1->click(); });
    w->SpeedButton19->trigger();
    EXPECT_EQ(count(QStringLiteral("idklic = 12")), 0);

    QString title, memo, km, hours, price, kind;
    QDate date;
    // Starts with the opposite of the expected value, so the test fails if the handler never runs.
    bool measures = false;
    onDialog<TServisDlg>([&](TServisDlg& d) {
        title = d.Label1->text();
        memo = d.Memo1->toPlainText();
        date = d.DateTimePicker1->date();
        km = d.Edit1->text();
        hours = d.Edit3->text();
        price = d.Edit2->text();
        kind = d.ComboBox1->currentText();
        measures = d.Edit1->isVisible() && d.Edit3->isVisible();
        d.Edit1->setText(QStringLiteral("45000"));
        // Typed with a decimal point, stored as the number 1234.5 and shown in the total as 1
        // 234,50.
        d.Edit2->setText(QStringLiteral("1234.5"));
        d.ComboBox1->setEditText(QStringLiteral("Náhradní díly"));
        d.DateTimePicker1->setDate(QDate(2023, 7, 14));
        d.Button2->click();
    });
    // The first attempt used the page's own button, this one goes through the main menu; both must
    // open the same kind of dialog.
    mainItem("Vloitservis1")->trigger();
    EXPECT_EQ(title, QStringLiteral("Záznam o servisu"));
    EXPECT_EQ(memo, QStringLiteral("Zde bude popis závady..."));
    EXPECT_EQ(date, QDate::currentDate());
    EXPECT_EQ((QStringList{km, hours, price, kind}), (QStringList{"0", "0", "0", ""}));
    EXPECT_TRUE(measures);
    const QList<QVariantMap> made = records(QStringLiteral("idklic = 12"));
    ASSERT_EQ(made.size(), 1);
    const QVariantMap& row = made.first();
    // A done record has servis -1 and a planned one 0; stav 0 means still open and becomes 1 when
    // a plan is completed; car is -1 for a vehicle and 0 for a person.
    EXPECT_EQ(row.value("servis").toInt(), -1);
    EXPECT_EQ(row.value("stav").toInt(), 0);
    EXPECT_EQ(row.value("car").toInt(), -1);
    EXPECT_EQ(row.value("km").toInt(), 45000);
    EXPECT_EQ(row.value("castka").toDouble(), 1234.5);
    EXPECT_EQ(row.value("ucel").toString(), QStringLiteral("Náhradní díly"));
    EXPECT_EQ(row.value("text1").toString(), QStringLiteral("Zde bude popis závady..."));
    // The list is filled again after the saving, and the date appears without leading zeros.
    EXPECT_EQ(column(w->ListView1, 0), QStringList{"14.7.2023"});
    EXPECT_EQ(w->Label43->text(), QStringLiteral("1 234,50 Kč"));
}

// A new planned cost of a person: no odometer fields, the person's placeholder, zeros kept.
TEST_F(LogBookCostsPage, NewPlannedPersonCost)
{
    click(node(TGroup::Crew, QStringLiteral("Mach")));
    QString title, memo;
    // Starts as true because false is expected here. The fields are joined with "or", so a single
    // visible one is enough to fail the test, while the vehicle's test uses "and" to demand both.
    bool measures = true;
    onDialog<TServisDlg>([&](TServisDlg& d) {
        title = d.Label1->text();
        memo = d.Memo1->toPlainText();
        measures = d.Edit1->isVisible() || d.Edit3->isVisible() || d.Label4->isVisible();
        d.Button2->click();
    });
    w->SpeedButton21->trigger();
    EXPECT_EQ(title, QStringLiteral("Záznam o budoucím nákladu"));
    EXPECT_EQ(memo, QStringLiteral("Zde bude popis nákladu..."));
    EXPECT_FALSE(measures);
    // The key 6 belongs to the person selected above. The dialog was confirmed without any entry,
    // so the row holds the starting values.
    const QList<QVariantMap> made = records(QStringLiteral("idklic = 6"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].value("servis").toInt(), 0);
    EXPECT_EQ(made[0].value("stav").toInt(), 0);
    EXPECT_EQ(made[0].value("car").toInt(), 0);
    EXPECT_EQ(made[0].value("km").toInt(), 0);
    EXPECT_EQ(made[0].value("mh").toDouble(), 0.0);
    EXPECT_EQ(column(w->ListView2, 3), QStringList{"Zde bude popis nákladu..."});
}

// A text that is no number is told and leaves its column empty; the record is written.
TEST_F(LogBookCostsPage, ATextThatIsNoNumberLeavesItsColumn)
{
    click(vehicle("3C3 0012"));
    onDialog<TServisDlg>([](TServisDlg& d) {
        // One bad and one good number in the same dialog show that each field is judged by itself.
        d.Edit2->setText(QStringLiteral("sto"));
        d.Edit1->setText(QStringLiteral("120"));
        d.Button2->click();
    });
    w->SpeedButton19->trigger();
    const QStringList told = boxes();
    // Exactly one message is expected, and it must quote the text that was refused.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("„sto“"))) << told[0].toStdString();
    const QList<QVariantMap> made = records(QStringLiteral("idklic = 12"));
    ASSERT_EQ(made.size(), 1);
    // The refused price is stored as null and not as 0, while the valid 120 in the other field is
    // still written.
    EXPECT_TRUE(made[0].value("castka").isNull());
    EXPECT_EQ(made[0].value("km").toInt(), 120);
}

// Completing a plan closes it with its own values and writes the done record; "Storno" changes
// nothing.
TEST_F(LogBookCostsPage, CompletingAPlan)
{
    click(vehicle("1A1 0007"));
    // A copy of the whole row, so that later comparisons cover every column and not only the ones
    // named here.
    const QVariantMap before = records(QStringLiteral("klic = 103")).value(0);
    onDialog<TServisDlg>([](TServisDlg& d) { d.Button1->click(); });
    w->Vytvoservisnzznam1->trigger();
    EXPECT_EQ(records(QStringLiteral("klic = 103")).value(0), before);
    // Five rows carry the key 7 though the lists show three: two done and one planned. The other
    // two are the closed plan and the person's record with the same key.
    EXPECT_EQ(count(QStringLiteral("idklic = 7")), 5);

    QString title, memo, price;
    onDialog<TServisDlg>([&](TServisDlg& d) {
        title = d.Label1->text();
        memo = d.Memo1->toPlainText();
        price = d.Edit2->text();
        // The price is changed from 500 to 480 on purpose: the done record must get the new value
        // and the plan must keep the old one.
        d.Edit2->setText(QStringLiteral("480"));
        d.DateTimePicker1->setDate(QDate(2023, 6, 3));
        d.Button2->click();
    });
    mainItem("Vytvoitservisnzznam1")->trigger();
    EXPECT_EQ(title, QStringLiteral("Záznam o servisu"));
    EXPECT_EQ(memo, QStringLiteral("Pneumatiky na zimu"));
    EXPECT_EQ(price, QStringLiteral("500"));
    QVariantMap closed = records(QStringLiteral("klic = 103")).value(0);
    EXPECT_EQ(closed.value("stav").toInt(), 1);
    // stav is the one column allowed to differ. Setting it back to the old value lets the next
    // comparison prove that all the others, the price 500 among them, were left alone.
    closed.insert(QStringLiteral("stav"), before.value("stav"));
    EXPECT_EQ(closed, before);
    // The condition relies on the new record getting a key above 107, which sets it apart from the
    // rows that were there before.
    const QList<QVariantMap> made = records(QStringLiteral("idklic = 7 and klic > 107"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].value("servis").toInt(), -1);
    EXPECT_EQ(made[0].value("stav").toInt(), 0);
    EXPECT_EQ(made[0].value("castka").toDouble(), 480.0);
    // Neither the odometer value nor the purpose was entered in the dialog, so both must have been
    // carried over from the plan.
    EXPECT_EQ(made[0].value("km").toInt(), 15000);
    EXPECT_EQ(made[0].value("ucel").toString(), QStringLiteral("Pneumatiky"));
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(column(w->ListView1, 3), (QStringList{"Výměna oleje", "Brzdy", "Pneumatiky na zimu"}));
    // 1 234,50 from before and the 480 just entered make 1 714,50; the planned 500 plays no part.
    EXPECT_EQ(w->Label43->text(), QStringLiteral("1 714,50 Kč"));
}

// When the done record cannot be written, the plan stays open.
TEST_F(LogBookCostsPage, ARefusedDoneRecordLeavesThePlanOpen)
{
    // The trigger refuses inserts only, so closing the plan, which is an update, could still
    // succeed. ABORT undoes just the failing statement, and an earlier update in the same
    // transaction would stay unless the whole transaction is rolled back.
    con()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON carservis BEGIN "
                                  "SELECT RAISE(ABORT, 'odmítnuto'); END"));
    click(vehicle("1A1 0007"));
    onDialog<TServisDlg>([](TServisDlg& d) { d.Button2->click(); });
    w->Vytvoservisnzznam1Click();
    EXPECT_FALSE(boxes().isEmpty()); // the data layer told why
    // The point of the test: a plan closed without its done record would vanish from both lists.
    EXPECT_EQ(records(QStringLiteral("klic = 103")).value(0).value("stav").toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("idklic = 7")), 5);
    EXPECT_EQ(column(w->ListView2, 3), QStringList{"Pneumatiky na zimu"});
}

// Deleting asks first and takes the selected record of its own list only.
TEST_F(LogBookCostsPage, DeletingFromThePendingListOfAPerson)
{
    click(person("Novák"));
    // The answer must be waiting before the command is triggered, because the question is asked
    // while the command runs.
    answers.push(IDNO);
    w->SpeedButton22->trigger();
    EXPECT_EQ(boxes(), QStringList{"Opravdu si přejete smazat aktuální záznam?"});
    EXPECT_EQ(count(QStringLiteral("idklic = 1")), 2);

    answers.push(IDYES);
    // The pending list's command takes 107 and must leave 106, the selected row of the done list,
    // in place.
    mainItem("Smazatpoadavek1")->trigger();
    EXPECT_EQ(count(QStringLiteral("klic = 107")), 0);
    EXPECT_EQ(count(QStringLiteral("klic = 106")), 1);
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(column(w->ListView1, 3), QStringList{"Mzda leden"});

    // Now the done list's own command removes the last record, which also brings the total down to
    // zero.
    answers.push(IDYES);
    w->Smazatzznam1->trigger();
    EXPECT_EQ(count(QStringLiteral("idklic = 1")), 0);
    EXPECT_EQ(w->Label43->text(), QStringLiteral("0,00 Kč"));
}

// Only the pending list of this window is a drag source for the done list.
TEST_F(LogBookCostsPage, DropsOnTheDoneList)
{
    click(vehicle("1A1 0007"));
    QTreeWidget routes; // the distribution window's route list
    // Both foreign lists get the names of this page's lists, so a check by object name alone would
    // wrongly let the second one through.
    routes.setObjectName(QStringLiteral("ListView1"));
    QTreeWidget otherWindowsPending;
    otherWindowsPending.setObjectName(QStringLiteral("ListView2"));
    EXPECT_TRUE(w->ListView1DragOver(w->ListView2));
    // The done list itself and a null source are refused as well.
    for (QObject* source :
         std::initializer_list<QObject*>{&routes, &otherWindowsPending, w->ListView1, nullptr})
        EXPECT_FALSE(w->ListView1DragOver(source));

    int shown = 0;
    // This handler stays waiting through the refused drop and is used by the accepted one, so the
    // counter shows which of the two opened the dialog.
    onDialog<TServisDlg>([&](TServisDlg& d) {
        ++shown;
        d.Button2->click();
    });
    w->ListView1DragDrop(&routes);
    // Pending events are run first, so that a dialog opened with a delay would be counted too.
    settle();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(records(QStringLiteral("klic = 103")).value(0).value("stav").toInt(), 0);

    w->ListView1DragDrop(w->ListView2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(records(QStringLiteral("klic = 103")).value(0).value("stav").toInt(), 1);
    // The two done records of the vehicle and the one made by the drop.
    EXPECT_EQ(count(QStringLiteral("idklic = 7 and servis = -1 and car = -1")), 3);

    // Nothing selected in the pending list: a drop does nothing.
    w->ListView1DragDrop(w->ListView2);
    // The only plan was completed by the drop before, so the pending list is empty. The count
    // stays at the five original rows and one new.
    EXPECT_EQ(count(QStringLiteral("idklic = 7")), 6);
}

// The dialog's date comes back as "DD.MM.YYYY" and is listed in the short form.
TEST_F(LogBookCostsPage, EditingKeepsTheKindOfItsList)
{
    click(vehicle("1A1 0007"));
    // The double click below is aimed at a point on the screen, so the page has to be in front for
    // the row to have a place there.
    clickTab(TTab::Costs);
    QString title;
    onDialog<TServisDlg>([&](TServisDlg& d) {
        title = d.Label1->text();
        d.DateTimePicker1->setDate(QDate(2023, 9, 1));
        d.Button2->click();
    });
    // A double click as the window system delivers it: the second press comes before it.
    QWidget* viewport = w->ListView2->viewport();
    // visualItemRect() gives viewport coordinates, which is why the mouse events go to the
    // viewport and not to the list.
    const QPoint at = w->ListView2->visualItemRect(w->ListView2->topLevelItem(0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // The title names a future service for a vehicle, where the same kind of record of a person is
    // called a future cost.
    EXPECT_EQ(title, QStringLiteral("Záznam o budoucím servisu"));
    const QVariantMap row = records(QStringLiteral("klic = 103")).value(0);
    // Editing must not turn the plan into a done record: servis stays 0 and the row stays in the
    // pending list.
    EXPECT_EQ(row.value("servis").toInt(), 0);
    EXPECT_EQ(row.value("datum").toDateTime().date(), QDate(2023, 9, 1));
    EXPECT_EQ(column(w->ListView2, 0), QStringList{"1.9.2023"});
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// The pages as the program reaches them: "Agendy" › "Jízdy", "Záznam" › "Servis" › "Vložit",
// "Statistika" › "Vypočet", with the program's factories.
class LogBookCostsProgram : public LogBookCostsTest {
protected:
    // Both factories are set after the base set-up and so replace whatever it put there. The fixed
    // date keeps the run independent of the current day.
    void SetUp() override
    {
        LogBookCostsTest::SetUp();
        form->AgendaFactory = &agendas;
        io->Dialogs = &programDialogs;
        form->DateTimePicker1->setDate(QDate(2023, 6, 15));
    }
    // Members of the fixture, because SetUp hands out only their addresses and they must last as
    // long as the test uses them.
    TProgramAgendaFactory agendas;
    TProgramDialogFactory programDialogs;
};

TEST_F(LogBookCostsProgram, ServiceRecordAndStatisticsThroughTheMenus)
{
    mainItem("Puovky1")->trigger();
    settle();
    // Checked before first() is called, which must not be used on an empty list.
    ASSERT_FALSE(form->ChildOrder().isEmpty());
    auto* trips = qobject_cast<TChildPutovky*>(form->ChildOrder().first()->widget());
    ASSERT_NE(trips, nullptr);
    QTreeWidgetItem* ford = nullptr;
    // The vehicle is found by its caption; if no child matches, ford stays null and the test ends
    // at the assertion below.
    for (int i = 0; i < trips->GroupNode(TGroup::Vehicles)->childCount(); ++i)
        if (trips->GroupNode(TGroup::Vehicles)->child(i)->text(0) == QStringLiteral("2B3 4567"))
            ford = trips->GroupNode(TGroup::Vehicles)->child(i);
    ASSERT_NE(ford, nullptr);
    trips->TreeView1->setCurrentItem(ford);
    settle();
    // The enum value is used as the tab's index, so the order of TTab must match the order of the
    // tabs.
    trips->PageControl1->setCurrentIndex(int(TTab::Costs));
    settle();

    onDialog<TServisDlg>([](TServisDlg& d) {
        d.Memo1->setPlainText(QStringLiteral("Výměna rozvodového řemene"));
        d.Edit1->setText(QStringLiteral("98000"));
        d.Edit2->setText(QStringLiteral("7450"));
        d.ComboBox1->setEditText(QStringLiteral("Náhradní díly"));
        // The picture has to be taken before Button2 closes the dialog.
        saveScreenshot(&d, QStringLiteral("logbook-service-dialog"));
        d.Button2->click();
    });
    mainItem("Vloitservis1")->trigger();
    settle();
    // Two records were there before and the new one is the last row, index 2. Its 7 450 and the
    // 700 of the others make the total of 8 150,00.
    ASSERT_EQ(trips->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(trips->ListView1->topLevelItem(2)->text(3), QStringLiteral("Výměna rozvodového řemene"));
    EXPECT_EQ(trips->Label43->text(), QStringLiteral("8 150,00 Kč"));
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-costs")).isEmpty());

    trips->PageControl1->setCurrentIndex(int(TTab::Statistics));
    settle();
    trips->SpeedButton39->trigger();
    settle();
    EXPECT_EQ(trips->ListView3->topLevelItemCount(), 12);
    EXPECT_EQ(trips->Chart1->chart()->series().size(), 1);
    // No message box may have appeared anywhere on the way, from opening the window to the
    // finished calculation.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-statistics")).isEmpty());
}

} // namespace
} // namespace vx::test

// The request dialog (the town list with "Zadáno z mapy", the municipality lookup when the town
// field is left, values back only on "Ok"), the service-time dialog, and the display settings
// reached through the main window's menu.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TNastZobRozvoz.h"
#include "vexmain/engine/ui/TPozadavekDlg.h"
#include "vexmain/engine/ui/TZmenaZdrDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/engine/modeltypes.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using vx::test::WhenShown;

namespace {

// Builds the same values on every call, so a test can hand one copy to the dialog and compare the
// result with a fresh one. The time of 7:30 is not midnight on purpose of the checks: a day change
// that dropped the time would show up in Date.
TRequestArgs Request()
{
    TRequestArgs a;
    a.Firm = "Pekárna U Mlýna";
    a.Street = "Mlýnská 5";
    a.Town = "Zadáno z mapy";
    a.PostCode = "111 11";
    a.X = "-600000";
    a.Y = "-1150000";
    a.Weight = "12,5";
    a.Volume = "40";
    a.Number = "FA-2026-001";
    a.Amount = "1250,00";
    a.Kind = "1";
    a.Date = QDateTime(QDate(2026, 3, 16), QTime(7, 30));
    return a;
}

// The tuple deduces plain value types and so holds copies, which lets Fields(Request()) outlive
// the temporary it was made from. A field of TRequestArgs that is not listed here takes no part in
// the comparisons.
auto Fields(const TRequestArgs& a)
{
    return std::tuple(a.Firm, a.Street, a.Town, a.PostCode, a.X, a.Y, a.Weight, a.Volume, a.Number, a.Amount,
                      a.Kind, a.Date);
}

class RequestDialogs : public vx::test::EngineDialogsTest {};

TEST_F(RequestDialogs, StornoAndTheCloseBoxChangeNothing)
{
    // Three ways out without accepting: the button, closing the window and the Escape key. Each
    // must give false and leave the arguments as they were.
    const std::function<void(TPozadavekDlg&)> close[] = {
        [](TPozadavekDlg& d) { d.Button1->click(); },
        [](TPozadavekDlg& d) { d.close(); },
        [](TPozadavekDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto& how : close) {
        TRequestArgs args = Request();
        // The action is registered before the dialog is opened, because ShowRequestDialog returns
        // only after the action has closed the dialog.
        WhenShown<TPozadavekDlg>([&](TPozadavekDlg& d) {
            for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3, d.Edit6, d.Edit7, d.Edit8, d.Edit9, d.Edit10})
                e->setText("změna");
            d.ComboBox1->setFocus();
            d.ComboBox1->setEditText(label(1));
            d.DateTimePicker1->setFocus(); // leaves the town field: the lookup fills the fields
            d.DateTimePicker1->setDate(QDate(2027, 1, 1));
            how(d);
        });
        EXPECT_FALSE(io().ShowRequestDialog(args));
        EXPECT_EQ(Fields(args), Fields(Request()));
    }
}

TEST_F(RequestDialogs, TownListAndLookupOnLeavingTheField)
{
    // "Zadáno z mapy" is no municipality: postcode and position stay.
    TRequestArgs args = Request();
    QStringList towns;
    WhenShown<TPozadavekDlg>([&](TPozadavekDlg& d) {
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            towns << d.ComboBox1->itemText(i);
        vx::test::saveScreenshot(&d, "request-dialog");
        // Focus enters and leaves the town field with its text unchanged, which still sets off the
        // lookup. The weight alone is edited, so it is the one field expected to differ.
        d.ComboBox1->setFocus();
        d.Edit6->setFocus();
        d.Edit6->setText("20");
        d.Button2->click();
    });
    ASSERT_TRUE(io().ShowRequestDialog(args));
    // Four entries for three municipalities: the request's own town is listed too, after label(0),
    // so the current town need not be the first row.
    EXPECT_EQ(towns, QStringList({label(0), "Zadáno z mapy", label(1), label(2)}));
    TRequestArgs expected = Request();
    expected.Weight = "20";
    EXPECT_EQ(Fields(args), Fields(expected));

    // A municipality label leaves the name and brings postcode and position, on leaving the field
    // and on "Ok" by the Enter key alike.
    for (bool byEnter : {false, true}) {
        // The previous dialog wrote its values into args, so each round starts from the original
        // request again.
        args = Request();
        QString shownTown;
        WhenShown<TPozadavekDlg>([&](TPozadavekDlg& d) {
            d.ComboBox1->setFocus();
            const int row = d.ComboBox1->findText(label(2));
            ASSERT_GE(row, 0);
            d.ComboBox1->setCurrentIndex(row);
            if (byEnter) {
                // Return is pressed inside the combo box, so focus has not moved to another field
                // first. Accepting must do the lookup itself, or the label and the old postcode
                // would come back.
                QTest::keyClick(d.ComboBox1, Qt::Key_Return);
                return;
            }
            d.Edit7->setFocus();
            // Read after focus has moved to Edit7: by then the label chosen from the list must
            // have been cut to the bare name.
            shownTown = d.ComboBox1->currentText();
            d.Button2->click();
        });
        ASSERT_TRUE(io().ShowRequestDialog(args)) << byEnter;
        if (!byEnter)
            EXPECT_EQ(shownTown, "Žďár nad Sázavou");
        // For label(2) four fields change together: the town, the postcode from "111 11" to "591
        // 01", X from -600000 to -628000 and Y from -1150000 to -1120000.
        expected = Request();
        expected.Town = "Žďár nad Sázavou";
        expected.PostCode = "591 01";
        expected.X = "-628000";
        expected.Y = "-1120000";
        EXPECT_EQ(Fields(args), Fields(expected)) << byEnter;
    }

    // A typed town that is no label keeps postcode and position; the day changes, the time stays.
    args = Request();
    WhenShown<TPozadavekDlg>([&](TPozadavekDlg& d) {
        d.ComboBox1->setFocus();
        d.ComboBox1->setEditText("Brno");
        d.DateTimePicker1->setFocus();
        d.DateTimePicker1->setDate(QDate(2026, 4, 1));
        d.Button2->click();
    });
    ASSERT_TRUE(io().ShowRequestDialog(args));
    expected = Request();
    expected.Town = "Brno";
    // 16.3.2026 7:30 becomes 1.4.2026 7:30: the picker supplies the day and the request keeps its
    // own time.
    expected.Date = QDateTime(QDate(2026, 4, 1), QTime(7, 30));
    EXPECT_EQ(Fields(args), Fields(expected));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(RequestDialogs, ServiceTime)
{
    // Times are fractions of a day, so a quarter of an hour is 15/1440, about 0.0104.
    const double quarter = vx::engine::timeOfDay(0, 15);
    // One round of the dialog: given goes in, act plays the user, ok is the expected return value,
    // shown is the picker's time on opening and back is the value afterwards.
    const struct {
        double given;
        std::function<void(TZmenaZdrDlg&)> act;
        bool ok;
        QTime shown;
        double back;
    } cases[] = {
        {quarter, [](TZmenaZdrDlg& d) { d.Button2->click(); }, true, QTime(0, 15), quarter},
        {quarter,
         [](TZmenaZdrDlg& d) {
             d.DateTimePicker1->setTime(QTime(0, 20));
             d.Button1->click();
         },
         false, QTime(0, 15), quarter},
        {quarter,
         [](TZmenaZdrDlg& d) {
             // Seconds are kept as well: 1:00:30 is 3630 of 86400 seconds, about 0.0420.
             d.DateTimePicker1->setTime(QTime(1, 0, 30));
             d.Button2->click();
         },
         true, QTime(0, 15), vx::engine::timeOfDay(1, 0, 30)},
        // Whole days stay with the value.
        {2 + quarter,
         [](TZmenaZdrDlg& d) {
             // The picker can show only the time part, so 2.0104 opens as 0:15, and choosing 0:30
             // must give 2.0208 and not 0.0208.
             d.DateTimePicker1->setTime(QTime(0, 30));
             d.Button2->click();
         },
         true, QTime(0, 15), 2 + vx::engine::timeOfDay(0, 30)},
    };
    for (const auto& c : cases) {
        double value = c.given;
        QTime shown;
        WhenShown<TZmenaZdrDlg>([&](TZmenaZdrDlg& d) {
            shown = d.DateTimePicker1->time();
            c.act(d);
        });
        EXPECT_EQ(io().ShowDelayChangeDialog(value), c.ok);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(value, c.back);
    }
}

TEST_F(RequestDialogs, MainMenuItemOpensTheDisplaySettings)
{
    // The old program is destroyed first. Assignment alone would build the new one while the old
    // one still existed.
    program.reset();
    program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
    program->InOut->Dialogs = &dialogs;
    auto* item = program->Form->findChild<QAction*>("Nastavenzobrazen1");
    ASSERT_TRUE(item);
    // Without this flag the test would pass even if no dialog appeared, since the checks inside
    // the action would simply not run.
    bool opened = false;
    WhenShown<TNastZobRozvoz>([&](TNastZobRozvoz& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "Nastavení zobrazení");
        d.Button1->click();
    });
    // Enabled by hand so that the trigger does not depend on the state the main window gave the
    // item.
    item->setEnabled(true);
    item->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace

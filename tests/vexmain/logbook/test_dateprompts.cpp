/*
 * Drives the two date prompts of the log book through the calls that open them, and checks what
 * comes back to the caller. Those calls block while the dialog is open, so a WhenShown handler is
 * set beforehand; it runs inside the call, changes the pickers and closes the dialog. The returned
 * bool tells whether the user confirmed, and the date references are overwritten on confirmation
 * alone. Values to be checked later are copied out of the dialog within the handler.
 */
#include "logbookdialogsupport.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using vx::test::WhenShown;

namespace {

class DatePrompts : public vx::test::LogBookDialogTest {};

TEST_F(DatePrompts, OneDate)
{
    const QDate given(2025, 3, 15);
    // The button, closing the window and Escape must all count as a refusal. The picker is moved
    // first, so a date leaking out of a cancelled dialog would show.
    const std::function<void(TChDatumDlg&)> cancels[] = {
        [](TChDatumDlg& d) { d.Button1->click(); },
        [](TChDatumDlg& d) { d.close(); },
        [](TChDatumDlg& d) { vx::test::pressKey(Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        QDate date = given;
        WhenShown<TChDatumDlg>([&](TChDatumDlg& d) {
            d.DateTimePicker1->setDate(QDate(2025, 4, 1));
            cancel(d);
        });
        EXPECT_FALSE(io.ShowDateChangeDialog("Datum", "Zvolte datum rozvozu:", date));
        EXPECT_EQ(date, given);
    }

    QDate date = given;
    QString title, prompt, shown;
    QSize size;
    WhenShown<TChDatumDlg>([&](TChDatumDlg& d) {
        title = d.windowTitle();
        prompt = d.Label1->text();
        // Read before setDate, so it shows the caller's date as preset, with day and month lacking
        // leading zeros.
        shown = d.DateTimePicker1->text();
        size = d.size();
        d.DateTimePicker1->setDate(QDate(2025, 4, 1));
        vx::test::pressKey(Qt::Key_Return);
    });
    EXPECT_TRUE(io.ShowDateChangeDialog("Datum", "Zvolte datum rozvozu:", date));
    EXPECT_EQ(date, QDate(2025, 4, 1));
    EXPECT_EQ(title, "Datum");
    EXPECT_EQ(prompt, "Zvolte datum rozvozu:");
    EXPECT_EQ(shown, "15.3.2025");
    EXPECT_EQ(size, QSize(257, 110));
}

TEST_F(DatePrompts, ARangeComesBackAsEntered)
{
    QDate first(2025, 3, 1), second(2025, 3, 31);
    QString title, prompt;
    QSize size;
    WhenShown<TRozmeziDatumuDlg>([&](TRozmeziDatumuDlg& d) {
        title = d.windowTitle();
        prompt = d.Label1->text();
        size = d.size();
        vx::test::saveScreenshot(&d, QStringLiteral("date-range-dialog"));
        // The start is set after the end on purpose: the dialog neither swaps nor refuses a
        // reversed range.
        d.DateTimePicker1->setDate(QDate(2025, 3, 20));
        d.DateTimePicker2->setDate(QDate(2025, 3, 10));
        d.Button2->click();
    });
    EXPECT_TRUE(io.ShowDateRangeDialog("Výběr datumů", "Zvolte začátek a konec roznášky", first, second));
    EXPECT_EQ(first, QDate(2025, 3, 20));
    EXPECT_EQ(second, QDate(2025, 3, 10));
    EXPECT_EQ(title, "Výběr datumů");
    EXPECT_EQ(prompt, "Zvolte začátek a konec roznášky");
    EXPECT_EQ(size, QSize(345, 122));

    for (bool close : {false, true}) {
        const QDate keptFirst = first, keptSecond = second;
        WhenShown<TRozmeziDatumuDlg>([&](TRozmeziDatumuDlg& d) {
            d.DateTimePicker1->setDate(QDate(2020, 1, 1));
            d.DateTimePicker2->setDate(QDate(2020, 1, 2));
            // Both branches of the conditional must have the same type; close() returns bool and
            // click() nothing, hence the cast to void.
            close ? void(d.close()) : d.Button1->click();
        });
        EXPECT_FALSE(io.ShowDateRangeDialog("Výběr datumů", "Zvolte", first, second));
        EXPECT_EQ(first, keptFirst);
        EXPECT_EQ(second, keptSecond);
    }
}

TEST_F(DatePrompts, ALongPromptWrapsInsideTheDialog)
{
    // One sentence has 49 characters, so five give 245, enough to cut at exactly 200.
    const QString prompt = QString("Zvolte datum, ke kterému se má rozvoz vztahovat. ").repeated(5).left(200);
    ASSERT_EQ(prompt.size(), 200);
    QDate date(2025, 3, 15);
    QRect label, picker;
    int width = 0, lineHeight = 0;
    WhenShown<TChDatumDlg>([&](TChDatumDlg& d) {
        label = d.Label1->geometry();
        picker = d.DateTimePicker1->geometry();
        width = d.width();
        lineHeight = d.Label1->fontMetrics().height();
        d.Button2->click();
    });
    EXPECT_TRUE(io.ShowDateChangeDialog("Datum", prompt, date));
    EXPECT_EQ(width, 257);
    EXPECT_LE(label.right(), 257);
    EXPECT_GE(label.height(), 3 * lineHeight); // several lines
    EXPECT_LE(label.bottom(), picker.top());   // the whole prompt above the picker
}

} // namespace

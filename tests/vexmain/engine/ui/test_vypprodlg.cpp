/*
 * Checks the progress dialog that talks to a running calculation through shared atomic cells: it
 * reads whether the work is done and how far it has got, and writes the request to cancel. Most
 * tests call the timer handlers directly, so elapsed time is counted in ticks and not in real
 * seconds. One test uses the dialog with just a cancel cell, its caller updating the bar. The last
 * one runs a real route optimisation behind the dialog and checks the resulting order of stops.
 */
#include "common/ModalAnswer.h"
#include "platform/win/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/engine/ui/routeoptimisation.h"
#include "vexmain/shell/TSetingManager.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Cells {
    // While this is -1 the dialog stays open; the first one-second tick that finds 1 closes it.
    std::atomic<int> done{-1};
    std::atomic<std::uint8_t> cancel{0};
    std::atomic<int> progress{0};
};

struct SelfTimed {
    SelfTimed() { dialog.SetCells(&cells.done, &cells.cancel, &cells.progress); }
    // Each call of the handler counts as one elapsed second, whatever the real time.
    void ticks(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            dialog.Timer1Timer();
    }
    QString text(const char* label) const { return dialog.findChild<QLabel*>(label)->text(); }
    // Must stay ahead of the dialog: members are destroyed in reverse order, so the cells outlive
    // the dialog that was given their addresses.
    Cells cells;
    TVypProDlg dialog;
};

TEST(TVypProDlg, ShowsTheTextsAndRunsBothTimers)
{
    SelfTimed t;
    EXPECT_EQ(t.dialog.windowTitle(), "Výpočet");
    EXPECT_EQ(t.text("Label1"), "Probíhá výpočet....");
    EXPECT_EQ(t.text("Label5"), "Doba výpočtu");
    EXPECT_EQ(t.text("Label2"), "0:00");
    EXPECT_EQ(t.text("Label4"), "Odhadovaná doba výpočtu");
    EXPECT_EQ(t.text("Label3"), "?:??");
    EXPECT_EQ(t.dialog.findChild<QPushButton*>("Button1")->text(), "Stop");
    auto* timer1 = t.dialog.findChild<QTimer*>("Timer1");
    auto* timer2 = t.dialog.findChild<QTimer*>("Timer2");
    EXPECT_TRUE(timer1->isActive() && timer2->isActive());
    EXPECT_EQ(timer1->interval(), 1000);
    EXPECT_EQ(timer2->interval(), 100);
    EXPECT_FALSE(t.dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(TVypProDlg, ElapsedTimeCountsTicks)
{
    // Minutes are not padded and seconds take two digits: 605 is 10 * 60 + 5, shown as 10:05.
    for (auto [seconds, expected] :
         {std::pair{9, "0:09"}, {59, "0:59"}, {60, "1:00"}, {75, "1:15"}, {605, "10:05"}}) {
        SelfTimed t;
        t.ticks(seconds);
        EXPECT_EQ(t.text("Label2"), expected) << seconds;
    }
}

TEST(TVypProDlg, EstimateFollowsTheProgressCell)
{
    SelfTimed t;
    auto* bar = t.dialog.findChild<QProgressBar*>("ProgressBar1");
    t.cells.progress = 50;
    t.dialog.Timer2Timer(); // nothing elapsed yet: no estimate
    EXPECT_EQ(t.text("Label3"), "?:??");
    EXPECT_EQ(bar->value(), 50);

    SelfTimed u;
    u.ticks(30);
    // Only progress from 1 to 100 gives an estimate. Zero would mean dividing by zero.
    for (int outside : {0, -5, 101}) {
        u.cells.progress = outside;
        u.dialog.Timer2Timer();
        EXPECT_EQ(u.text("Label3"), "?:??") << outside;
    }
    // The estimate is the whole duration, not the time left: 30 seconds at 25 percent gives 30 *
    // 100 / 25 = 120 seconds.
    u.cells.progress = 25;
    u.dialog.Timer2Timer();
    EXPECT_EQ(u.text("Label3"), "2:00");
    EXPECT_EQ(u.dialog.findChild<QProgressBar*>("ProgressBar1")->value(), 25);
    u.dialog.show();
    vx::test::saveScreenshot(&u.dialog, QStringLiteral("TVypProDlg"));
    // 60 seconds at 25 percent would come to 4:00, but the estimate is worked out anew only when
    // the progress value changes.
    u.ticks(30); // the same progress a minute later changes nothing
    u.dialog.Timer2Timer();
    EXPECT_EQ(u.text("Label3"), "2:00");
    // A value out of range keeps the last estimate and does not bring back the question marks.
    u.cells.progress = 101;
    u.dialog.Timer2Timer();
    EXPECT_EQ(u.text("Label3"), "2:00");
    // Now 60 * 100 / 100 = 60 seconds.
    u.cells.progress = 100;
    u.dialog.Timer2Timer();
    EXPECT_EQ(u.text("Label3"), "1:00");
}

TEST(TVypProDlg, StopAsksAndTheDialogWaitsForDone)
{
    vx::win::ScriptedAnswerer answers;
    SelfTimed t;
    t.dialog.show();
    // Queued before the click, since the question is answered while the click is being handled.
    answers.push(vx::win::IDNO);
    QTest::mouseClick(t.dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Opravdu si přejete ukončit výpočet?");
    EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONQUESTION);
    EXPECT_EQ(t.cells.cancel.load(), 0);

    answers.push(vx::win::IDYES);
    QTest::mouseClick(t.dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // "Yes" only raises the cancel cell. The dialog stays up until the calculation reports through
    // the done cell that it has ended.
    EXPECT_EQ(t.cells.cancel.load(), 1);
    QTest::keyClick(&t.dialog, Qt::Key_Escape); // Esc does not end the wait either
    t.ticks(3);
    EXPECT_TRUE(t.dialog.isVisible());

    t.cells.done = 1;
    t.ticks(1);
    EXPECT_FALSE(t.dialog.isVisible());
    EXPECT_EQ(t.text("Label2"), "0:04"); // the closing tick still counts
}

TEST(TVypProDlg, DrivenByItsCallerUsesOnlyTheCancelCell)
{
    vx::win::ScriptedAnswerer answers;
    // Declared before the dialog so that it outlives it.
    std::atomic<std::uint8_t> cancel{0};
    TVypProDlg dialog;
    dialog.findChild<QLabel*>("Label1")->setText(QStringLiteral("Export jízdy do Excelu..."));
    dialog.findChild<QLabel*>("Label5")->hide();
    dialog.findChild<QLabel*>("Label2")->hide();
    // Without a done cell no tick could report the end, so the caller stops both timers and closes
    // the dialog itself.
    dialog.findChild<QTimer*>("Timer1")->stop();
    dialog.findChild<QTimer*>("Timer2")->stop();
    dialog.SetCancelCell(&cancel);
    dialog.show();
    QCoreApplication::processEvents();
    // Showing the dialog starts neither timer: no tick can come.
    EXPECT_FALSE(dialog.Timer1->isActive());
    EXPECT_FALSE(dialog.Timer2->isActive());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "0:00");
    dialog.findChild<QProgressBar*>("ProgressBar1")->setValue(40);
    dialog.Timer2Timer(); // without a progress cell the caller's bar stays
    EXPECT_EQ(dialog.findChild<QProgressBar*>("ProgressBar1")->value(), 40);
    answers.push(vx::win::IDYES);
    dialog.Button1Click();
    EXPECT_EQ(cancel.load(), 1);
}

TEST(RouteOptimisation, OrdersTheRouteWhileTheDialogWaits)
{
    vx::test::ScopedSettingsFolder settings;
    TDistribution d;
    TRoute* route = d.CreateRoute();
    // The optimisation is given the route's id and not the route, so the route is listed under
    // that id.
    d.Routes.Append(route, QString::number(route->id));
    // All stops lie on one line, so the shortest order is known: sorted by x, in either direction.
    const int xs[] = {0, 900, 100, 800, 200, 700};
    for (int x : xs) {
        TRouteStop* stop = d.CreateStop();
        stop->idx = QString::number(x);
        stop->idy = QStringLiteral("0");
        route->stops->Append(stop, QString::number(stop->id));
    }
    auto positions = [&] {
        QStringList out;
        for (const TRouteStop* stop : route->stops->Items())
            out << stop->idx;
        return out.join(u' ');
    };
    const QString before = positions();

    // Once the dialog is up it is counted and its clock runs fast: the tick that closes it comes
    // soon.
    int dialogsSeen = 0;
    const auto watchDialog = [&] {
        // Has to be set up before each run, because the optimisation call does not return until
        // its dialog has closed, and with Repeat off one setup serves one dialog.
        vx::test::answerModal<TVypProDlg>(
            [&](TVypProDlg& shown) {
                ++dialogsSeen;
                shown.Timer1->setInterval(10);
            },
            {.Repeat = false});
    };

    // Method 0 leaves the stops as they are, yet the dialog still appears once.
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("VychoziZpusobOptimalizace"), QStringLiteral("0"));
    watchDialog();
    EXPECT_EQ(OptimiseRouteWithProgress(nullptr, &d, route->id), RouteOrdering::None);
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(dialogsSeen, 1);

    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("VychoziZpusobOptimalizace"), QStringLiteral("1"));
    watchDialog();
    EXPECT_EQ(OptimiseRouteWithProgress(nullptr, &d, route->id), RouteOrdering::Insertion);
    EXPECT_EQ(dialogsSeen, 2);
    // The reversed order is just as long, so both are accepted.
    EXPECT_TRUE(positions() == "0 100 200 700 800 900" || positions() == "900 800 700 200 100 0")
        << positions().toStdString();
    // Nobody pressed Stop, so the cancel cell is still 0, and the finished run has left 1 in the
    // done cell.
    EXPECT_EQ(d.CancelCell()->load(), 0);
    EXPECT_EQ(d.DoneCell()->load(), 1);
}

} // namespace

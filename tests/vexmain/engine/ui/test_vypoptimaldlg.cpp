#include "platform/win/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "vexmain/engine/ui/TVypOptimalDlg.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The distribution window's side of the sweep as it is to run it: one row per trial, with made-up
// results; a hook runs inside each trial.
struct SweepWindow : TOptimisationSweepWindow {
    // Follows the order the dialog relies on: announce the trial, let the hook act, add the row,
    // then test the stop flag. Trials count from 1 while the vector counts from 0, hence the t - 1
    // below.
    void RunOptimisationSweep(TVypOptimalDlg* dialog) override
    {
        ++sweeps;
        const std::vector<SweepValues> trials = SweepTrialValues(dialog->Ranges(), dialog->Iterations());
        for (int t = 1; t <= int(trials.size()); ++t) {
            dialog->ShowTrial(t);
            // Read straight after ShowTrial, so the recorded values are what that call put on the
            // bar, not something a later step changed.
            progress.push_back(dialog->findChild<QProgressBar*>("ProgressBar1")->value());
            maxima.push_back(dialog->findChild<QProgressBar*>("ProgressBar1")->maximum());
            trialLabel = dialog->findChild<QLabel*>("Label15")->text();
            if (duringTrial)
                duringTrial(t);
            const SweepValues& v = trials[t - 1];
            // Distances go in as thousandths of the kilometres that the list shows. The offsets
            // separate cutting off from rounding: with 17 stops the shortest route is 16999, which
            // has to appear as 16.
            if (v.distance == 250) // nothing could be built
                dialog->AddResultRow(t, v, 0, 0, 0, 0);
            else
                dialog->AddResultRow(t, v, 3, 3 * 1000 * v.stops + 999, 1000 * v.stops - 1,
                                     1000 * v.stops + 1500);
            QApplication::processEvents();
            // Tested only after the row is added, so the trial during which the user confirms
            // closing still leaves its result in the list.
            if (dialog->StopFlag)
                break;
        }
    }
    void CalculateRoutes(int mode) override { modes.push_back(mode); }

    int sweeps = 0;
    std::vector<int> progress, maxima, modes;
    QString trialLabel;
    std::function<void(int)> duringTrial;
};

// Fields 1 and 2 are the stops range, 3 the number of iterations, 4 to 6 the angle's from, to and
// step, and 7 to 9 the same for the distance. The stops have no step field and advance by one.
QSpinBox* upDown(TVypOptimalDlg& dialog, int n)
{
    return dialog.findChild<QSpinBox*>(QStringLiteral("UpDown%1").arg(n));
}

QString edit(TVypOptimalDlg& dialog, int n)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n))->text();
}

QString combinations(TVypOptimalDlg& dialog)
{
    return dialog.findChild<QLabel*>("Label5")->text();
}

QStringList row(QTreeWidget* list, int index)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->topLevelItem(index)->text(c);
    return out;
}

TEST(TVypOptimalDlg, InitialFieldsGiveTwentyFourTrials)
{
    TVypOptimalDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Výpočet optimálního nastavení");
    const int initial[] = {17, 22, 24, 25, 55, 10, 200, 200, 50};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(upDown(dialog, n)->value(), initial[n - 1]) << n;
    // Stops 17 to 22 are 6 values, angles 25, 35, 45 and 55 are 4, and the distance 200 to 200 is
    // 1, so 6 * 4 * 1 = 24.
    EXPECT_EQ(combinations(dialog), "24");
    EXPECT_EQ(edit(dialog, 3), "24");
    EXPECT_FALSE(upDown(dialog, 3)->isEnabled());
    // The dialog has not been shown, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the button would appear together with the dialog.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Button3")->isVisibleTo(&dialog));
    const std::pair<int, int> ranges[] = {{1, 1000}, {1, 1000}, {1, 1000}, {0, 180}, {0, 180},
                                          {1, 180},  {1, 2000}, {1, 2000}, {1, 1000}};
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(upDown(dialog, n)->minimum(), ranges[n - 1].first) << n;
        EXPECT_EQ(upDown(dialog, n)->maximum(), ranges[n - 1].second) << n;
    }
    auto* list = dialog.findChild<QTreeWidget*>("ListView1");
    QStringList headers;
    for (int c = 1; c < list->columnCount(); ++c)
        headers << list->headerItem()->text(c);
    EXPECT_EQ(headers.join(u'|'), "Max. zastá.|Úhel|Vzdálenost|Počet tras|Celkem km|Pruměr km|min km|max km");
    // Column 0 holds the trial number and has no width, which is why the headers above are read
    // from column 1.
    EXPECT_EQ(list->columnWidth(0), 0);
}

TEST(TVypOptimalDlg, CountsCombinationsAndKeepsRangesOrdered)
{
    TVypOptimalDlg dialog;
    upDown(dialog, 2)->setValue(17); // one stops value, one distance value
    struct Case {
        int from, to, step;
        const char* count;
    } angles[] = {{25, 55, 10, "4"}, {25, 50, 10, "4"}, {30, 30, 10, "1"}, {0, 180, 1, "181"}};
    // A part step left at the end still counts: 25 to 50 by 10 gives 4, just like 25 to 55. Equal
    // ends give 1.
    for (const Case& c : angles) {
        // With "od" at 0 first, no new "do" can fall below it, and setting "do" before the final
        // "od" keeps that one from pushing "do" up. Each case therefore gets exactly its own
        // range.
        upDown(dialog, 4)->setValue(0);
        upDown(dialog, 5)->setValue(c.to);
        upDown(dialog, 4)->setValue(c.from);
        upDown(dialog, 6)->setValue(c.step);
        EXPECT_EQ(combinations(dialog), c.count) << c.from << ".." << c.to;
    }
    upDown(dialog, 4)->setValue(30);
    upDown(dialog, 5)->setValue(30);
    upDown(dialog, 8)->setValue(400);
    upDown(dialog, 9)->setValue(100); // a step only recounts
    EXPECT_EQ(combinations(dialog), "3");

    // raising "od" above "do" moves "do"; lowering "do" below "od" moves "od"
    QLineEdit* from = dialog.findChild<QLineEdit*>("Edit1");
    // Selecting the old text makes the typed digits replace 17 instead of being added to it.
    from->selectAll();
    QTest::keyClicks(from, "30");
    EXPECT_EQ(upDown(dialog, 1)->value(), 30);
    EXPECT_EQ(upDown(dialog, 2)->value(), 30);
    upDown(dialog, 5)->setValue(20);
    EXPECT_EQ(upDown(dialog, 4)->value(), 20);
    upDown(dialog, 7)->setValue(500);
    EXPECT_EQ(upDown(dialog, 8)->value(), 500);
    // Stops 30 to 30, angle 20 to 20 and distance 500 to 500 leave one value each.
    EXPECT_EQ(combinations(dialog), "1");
    EXPECT_EQ(edit(dialog, 3), "1");

    // more combinations than the iterations field holds
    upDown(dialog, 2)->setValue(1000);
    upDown(dialog, 4)->setValue(0);
    upDown(dialog, 5)->setValue(180);
    upDown(dialog, 6)->setValue(1);
    // Stops 30 to 1000 are 971 values and angles 0 to 180 by 1 are 181, with a single distance.
    // The label shows the full product, while the iterations field stops at its maximum of 1000.
    EXPECT_EQ(combinations(dialog), QString::number(971 * 181));
    EXPECT_EQ(upDown(dialog, 3)->value(), 1000);
}

TEST(TVypOptimalDlg, StartRunsTheSweepAndListsTheResults)
{
    TVypOptimalDlg dialog;
    SweepWindow window;
    dialog.SetOwnerWindow(&window);
    // Adds 250 to the distance 200, since the step is 50, and so doubles the 24 combinations.
    upDown(dialog, 8)->setValue(250);
    ASSERT_EQ(combinations(dialog), "48");
    dialog.show();
    bool startDisabled = true;
    window.duringTrial = [&](int) {
        // Accumulates over all trials: one trial with Start enabled is enough to make it false.
        startDisabled &= !dialog.findChild<QPushButton*>("Button2")->isEnabled();
    };
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button2"), Qt::LeftButton);
    EXPECT_TRUE(startDisabled);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Button2")->isEnabled());
    EXPECT_TRUE(dialog.isVisible());

    auto* list = dialog.findChild<QTreeWidget*>("ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 48);
    // For 17 stops the total is 3 * 17000 + 999 = 51999, shown as 51; the average 51999 / 3 =
    // 17333 shows as 17, and 16999 and 18500 show as 16 and 18. The distance changes fastest from
    // row to row, so the next row differs only in its 250.
    EXPECT_EQ(row(list, 0).join(u' '), "1 17 25 200 3 51 17 16 18");
    EXPECT_EQ(row(list, 1).join(u' '), "2 17 25 250 0 0 0 0 0");
    EXPECT_EQ(row(list, 47).join(u' '), "48 22 55 250 0 0 0 0 0");
    EXPECT_EQ(window.progress.front(), 1);
    EXPECT_EQ(window.progress.back(), 48);
    EXPECT_EQ(window.maxima.back(), 48);
    EXPECT_EQ(window.trialLabel, "/ 48");
    vx::test::saveScreenshot(&dialog, QStringLiteral("TVypOptimalDlg"));

    // a second start begins with an empty list
    window.duringTrial = [&](int t) {
        if (t == 1) {
            EXPECT_EQ(list->topLevelItemCount(), 0);
        }
    };
    dialog.Button2Click();
    EXPECT_EQ(list->topLevelItemCount(), 48);
}

TEST(TVypOptimalDlg, CloseDuringASweepAsksAndStopsAfterTheTrial)
{
    vx::win::ScriptedAnswerer answers;
    TVypOptimalDlg dialog;
    SweepWindow window;
    dialog.SetOwnerWindow(&window);
    dialog.show();
    window.duringTrial = [&](int t) {
        // The answer must be queued before the click, because the question is asked and answered
        // inside it. "No" lets the sweep go on to trial 3, where Esc asks the same question and
        // "Yes" stops it.
        if (t == 2) {
            answers.push(vx::win::IDNO);
            QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        } else if (t == 3) {
            answers.push(vx::win::IDYES);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
    };
    dialog.Button2Click();
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[0].text, "Přejete si ukončit výpočet?");
    EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONWARNING);
    // The hook of trial 3 runs before that trial's row is added, so three rows remain.
    EXPECT_EQ(dialog.findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 3);
    EXPECT_FALSE(dialog.isVisible());

    // without a sweep "Zavřít" closes at once
    TVypOptimalDlg idle;
    idle.show();
    QTest::mouseClick(idle.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(idle.isVisible());
    // Still two calls, so closing the idle dialog asked nothing.
    EXPECT_EQ(answers.calls().size(), 2u);
}

// Values under the planning settings' key, as `regtool dump` shows them.
std::map<QString, QString> storedPlanningSettings()
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
            {"dump", "HKEY_LOCAL_MACHINE\\software\\Korvana Software\\Vexlor\\RozvozFormSeting"});
    std::map<QString, QString> out;
    // A dump that fails or takes longer than 30 seconds gives an empty map, the same as a key
    // without values.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        // In "MaxZastavek"="18" the match is at index 12, the name's closing quote. The name is
        // the 11 characters from index 1, and the value begins at index 14 and keeps its quotes.
        // Lines that do not start with a quote are skipped.
        const qsizetype eq = line.indexOf(QStringLiteral("\"="));
        if (line.startsWith(u'"') && eq > 0)
            out[line.mid(1, eq - 1)] = line.mid(eq + 2);
    }
    return out;
}

TEST(TVypOptimalDlg, MenuStoresTheSelectedRow)
{
    vx::test::ScopedSettingsFolder settings;
    TVypOptimalDlg dialog;
    SweepWindow window;
    dialog.SetOwnerWindow(&window);
    dialog.show();
    dialog.Button2Click();
    auto* list = dialog.findChild<QTreeWidget*>("ListView1");
    auto* store = dialog.findChild<QAction*>("Uloitnastaven1");
    auto* create = dialog.findChild<QAction*>("Vytvorozvoz1");

    dialog.ListView1ContextPopup();
    EXPECT_FALSE(store->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    // Called directly because triggering a disabled action does nothing; the handler itself must
    // also store nothing without a selected row.
    dialog.Uloitnastaven1Click();
    EXPECT_TRUE(storedPlanningSettings().empty());

    // Each stops value takes four rows, one per angle, so index 5 is 18 stops with angle 35.
    list->setCurrentItem(list->topLevelItem(5));
    dialog.ListView1ContextPopup();
    EXPECT_TRUE(store->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    // Column 2 is the angle. The exact comparison below shows that its value is left out while the
    // other two are still stored.
    list->topLevelItem(5)->setText(2, QStringLiteral("4x5")); // only whole numbers are stored
    store->trigger();
    std::map<QString, QString> stored = storedPlanningSettings();
    EXPECT_EQ(stored, (std::map<QString, QString>{{"MaxZastavek", "\"18\""},
                                                  {"VychoziVzdalenostOdZastavek", "\"200\""}}));

    // Index 6 is 18 stops with angle 45. This action stores the row as well, then closes the
    // dialog and has the owner window calculate the routes with mode 3.
    list->setCurrentItem(list->topLevelItem(6));
    create->trigger();
    stored = storedPlanningSettings();
    EXPECT_EQ(stored["MaxZastavek"], "\"18\"");
    EXPECT_EQ(stored["VychoziVelikostUhlu"], "\"45\"");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window.modes, std::vector<int>{3});

    // clearSelection() leaves the current item in place, so the menu has to go by the selection
    // and not by the current item.
    list->clearSelection();
    dialog.ListView1ContextPopup();
    EXPECT_FALSE(store->isEnabled());
}

} // namespace

// The read-requests dialog on the fixture firm: its sources, the preselected source, the
// questions before a changed day, operator or field, a dialog without a selection, the time
// window and its look.

#include "../../planning/planningsupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace vx::win;

namespace {

// The firm, the program over it and the dialog filled for 15.3.2026.
class ReadNeedsDlgTest : public ::testing::Test {
protected:
    // The script fills the firm before the program is made over it. The file name is set because
    // the setting that hide() writes contains it.
    void SetUp() override
    {
        Firm.executeScript(QStringLiteral("reading/firm.sql"));
        Program = std::make_unique<vx::test::PlanningProgram>(Firm.path(), false);
        Program->InOut->FirmFileName = QStringLiteral("Firma1_2026.mdb");
    }
    // Ends the program while the message box answerer, the firm and the settings folder, all
    // destroyed later, still exist.
    void TearDown() override { Program.reset(); }

    // Writes the setting that marks a source as not shown for this firm file; for key 5 the name
    // ends in "mdb_5". Tests call it before FillSources, which builds the list.
    void hide(int key)
    {
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
            .WriteInteger(QStringLiteral("Nezobrazovat_Firma1_2026.mdb_") + QString::number(key), 1);
    }

    QStringList sources(TReadNeedsDlg& dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
            names << dialog.ListView1->topLevelItem(i)->text(0);
        return names;
    }

    // Runs Execute; each step runs once the dialog shows (again) after the step before; the
    // dialog is closed with Storno when it is still open after the last one.
    struct Answers {
        // These values go both ways: they enter Execute as those of the previous reading and come
        // back as the chosen ones.
        int Source = 0;
        QString Day, Field, Operator;
        bool Flags[8] = {};
        QString Start = QStringLiteral("00:00:00"), End = QStringLiteral("23:59:59");
    };
    // Execute does not return until the dialog closes, so the steps are driven by zero timers
    // queued on the event loop. The answers are taken by reference to let the test see what came
    // back.
    bool run(TReadNeedsDlg& dialog, Answers& a, std::deque<std::function<void()>> steps)
    {
        // The function captures itself by reference in order to queue itself again. That holds
        // because it lives in this frame, which stays in place for as long as Execute runs.
        std::function<void()> next = [&dialog, &steps, &next] {
            if (!dialog.isVisible()) {
                // Not shown yet: tries again on the next turn of the event loop without using up a
                // step.
                QTimer::singleShot(0, &dialog, next);
                return;
            }
            if (steps.empty()) {
                dialog.Button1->click();
                return;
            }
            // The step leaves the queue before it runs, so it cannot run twice even if it starts
            // an event loop of its own.
            auto step = steps.front();
            steps.pop_front();
            step();
            // Once a step has closed the dialog nothing more is queued, and steps still waiting
            // are dropped.
            if (dialog.isVisible())
                QTimer::singleShot(0, &dialog, next);
        };
        // Queued before Execute, because no line after that call runs while the dialog is open.
        QTimer::singleShot(0, &dialog, next);
        return dialog.Execute(a.Source, a.Day, a.Field, a.Operator, a.Flags[0], a.Flags[1], a.Flags[2],
                              a.Flags[3], a.Flags[4], a.Flags[5], a.Start, a.End, a.Flags[6]);
    }

    vx::test::ScopedSettingsFolder Settings;
    vx::test::PlanningFirm Firm;
    std::unique_ptr<vx::test::PlanningProgram> Program;
    ScriptedAnswerer Boxes;
};

} // namespace

TEST_F(ReadNeedsDlgTest, SourcesAndThePreviousSource)
{
    // Has to come before FillSources, so that source 5 is already hidden when the list is built.
    hide(5);
    TReadNeedsDlg dialog;
    dialog.FillSources(QStringLiteral("15.3.2026"));
    EXPECT_EQ(sources(dialog),
              QStringList({QStringLiteral("Ručně zadané objednávky"), QStringLiteral("Sklad Brno")}));
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(1),
              QStringLiteral("Objednávky zadané v agendě objednávky"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Načti požadavky"));
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2026, 3, 15));
    EXPECT_EQ(dialog.DateTimePicker3->time(), QTime(0, 0, 0));
    EXPECT_EQ(dialog.DateTimePicker4->time(), QTime(23, 59, 59));
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("datum"));
    EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("="));

    // 3 is offered; 99 is gone, 4 brings no requests, 5 is hidden: the orders entry stays
    const struct {
        // previous goes in as the source of the last reading, chosen is what OK must return; -1
        // stands for the typed orders.
        int previous;
        int chosen;
    } cases[] = {{3, 3}, {99, -1}, {4, -1}, {5, -1}, {-1, -1}};
    for (const auto& c : cases) {
        dialog.FillSources(QStringLiteral("15.3.2026"));
        Answers a;
        a.Source = c.previous;
        // The day, operator and field go in empty, as for a delivery that has not been read
        // before.
        ASSERT_TRUE(run(dialog, a, {[&] { dialog.Button2->click(); }}));
        EXPECT_EQ(a.Source, c.chosen) << c.previous;
        EXPECT_EQ(a.Day, QStringLiteral("15.3.2026"));
        EXPECT_EQ(a.Operator, QStringLiteral("="));
        EXPECT_EQ(a.Field, QStringLiteral("datum"));
    }
    EXPECT_TRUE(Boxes.calls().empty()); // a first reading asks nothing
}

TEST_F(ReadNeedsDlgTest, QuestionsOnePerOk)
{
    TReadNeedsDlg dialog;
    dialog.FillSources(QStringLiteral("15.3.2026"));
    Answers a;
    a.Source = -1;
    a.Day = QStringLiteral("2.3.2003");
    a.Operator = QStringLiteral(">");
    a.Field = QStringLiteral("datumv"); // not offered: the field list keeps "datum"
    // One answer for each of the four OK clicks below, used in the order they are pushed.
    Boxes.push(IDNO);
    Boxes.push(IDNO);
    Boxes.push(IDNO);
    Boxes.push(IDYES);
    // The remembered field differs from the start, yet the first click asks only about the day:
    // the questions come in the order day, operator, field, and a No ends the click with the
    // dialog still open. Each step puts the refused value back, so the next click gets one
    // question further, until the Yes lets the dialog close.
    const bool ok = run(dialog, a,
                        {[&] {
                             dialog.DateTimePicker1->setDate(QDate(2003, 3, 4));
                             dialog.Button2->click(); // the day: No
                         },
                         [&] {
                             dialog.DateTimePicker1->setDate(QDate(2003, 3, 2));
                             dialog.ComboBox2->setCurrentText(QStringLiteral("<"));
                             dialog.Button2->click(); // the operator: No
                         },
                         [&] {
                             dialog.ComboBox2->setCurrentText(QStringLiteral(">"));
                             dialog.Button2->click(); // the field: No
                         },
                         [&] { dialog.Button2->click(); }}); // the field again: Yes
    ASSERT_TRUE(ok);
    ASSERT_EQ(Boxes.calls().size(), 4u);
    const QString tail = QStringLiteral(")\nPřejete si i pres tuto okolnost načít požadavky?");
    // Each question quotes the remembered value in brackets, not the newly chosen one.
    EXPECT_EQ(Boxes.calls()[0].text,
              QStringLiteral("Pro tento rozvoz byl již dříve použit jiný datum! (2.3.2003") + tail);
    EXPECT_EQ(Boxes.calls()[1].text,
              QStringLiteral("Pro tento rozvoz byla již dříve použita jiná podmínka! (>") + tail);
    EXPECT_EQ(Boxes.calls()[2].text,
              QStringLiteral("Pro tento rozvoz bylo již dříve použito jiné datové pole! (datumv") + tail);
    for (const MessageBoxCall& call : Boxes.calls()) {
        EXPECT_EQ(call.caption, QStringLiteral("Dotaz"));
        EXPECT_EQ(call.flags, MB_YESNO | MB_ICONSTOP);
    }
    EXPECT_EQ(a.Day, QStringLiteral("2.3.2003"));
    EXPECT_EQ(a.Operator, QStringLiteral(">"));
    // Yes accepts the field shown in the dialog, which replaces the remembered datumv.
    EXPECT_EQ(a.Field, QStringLiteral("datum"));
}

TEST_F(ReadNeedsDlgTest, NoSelectionKeepsThePreviousValuesAndStornoChangesNothing)
{
    TReadNeedsDlg dialog;
    dialog.FillSources(QStringLiteral("15.3.2026"));
    Answers a;
    a.Source = 3;
    a.Flags[0] = true;
    a.Flags[5] = false; // no time window: the times still come back
    ASSERT_TRUE(run(dialog, a, {[&] {
                        // With no source selected OK still works, but it returns no day, operator
                        // or field and leaves the source as it came in.
                        dialog.ListView1->clearSelection();
                        EXPECT_TRUE(dialog.Button2->isEnabled());
                        EXPECT_FALSE(dialog.DateTimePicker3->isEnabled());
                        EXPECT_FALSE(dialog.Label3->isEnabled());
                        dialog.DateTimePicker1->setDate(QDate(2020, 1, 1));
                        // Setting the time from code works on a disabled field too, so the test
                        // can show that the value is returned even without a time window.
                        dialog.DateTimePicker3->setTime(QTime(7, 5, 0));
                        // Both boxes are set to the opposite of what went in, so a flag that was
                        // not written back would be noticed.
                        dialog.CheckBox1->setChecked(false);
                        dialog.CheckBox8->setChecked(true);
                        dialog.Button2->click();
                    }}));
    EXPECT_EQ(a.Source, 3);
    EXPECT_TRUE(a.Day.isEmpty());
    EXPECT_TRUE(a.Operator.isEmpty());
    EXPECT_TRUE(a.Field.isEmpty());
    EXPECT_FALSE(a.Flags[0]);
    EXPECT_TRUE(a.Flags[6]);
    EXPECT_EQ(a.Start, QStringLiteral("07:05:00"));
    EXPECT_EQ(a.End, QStringLiteral("23:59:59"));

    // The second run starts from the results of the first; the copy keeps them for comparison
    // after Storno.
    Answers before = a;
    EXPECT_FALSE(run(dialog, a, {[&] {
                         // Switching this box on enables the time fields at once, while the dialog
                         // is still open.
                         dialog.CheckBox7->click();
                         EXPECT_TRUE(dialog.DateTimePicker3->isEnabled());
                         dialog.CheckBox3->setChecked(true);
                         dialog.Button1->click();
                     }}));
    EXPECT_EQ(a.Source, before.Source);
    EXPECT_EQ(a.Start, before.Start);
    EXPECT_EQ(a.Flags[1], before.Flags[1]);
    EXPECT_EQ(a.Flags[5], before.Flags[5]);
}

TEST_F(ReadNeedsDlgTest, Look)
{
    TReadNeedsDlg dialog;
    dialog.FillSources(QStringLiteral("2.3.2003"));
    Answers a;
    a.Source = 3;
    a.Flags[1] = a.Flags[2] = true;
    // The only step looks at the dialog while it is visible and does not close it. run() then
    // finds no further step and clicks Storno, hence the expected false.
    ASSERT_FALSE(run(dialog, a, {[&] {
                         EXPECT_EQ(dialog.size(), QSize(497, 359));
                         EXPECT_EQ(dialog.Panel2->palette().color(dialog.Panel2->backgroundRole()),
                                   QColor(19, 41, 85));
                         EXPECT_TRUE(dialog.Button2->isDefault());
                         EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Co načíst?"));
                         vx::test::saveScreenshot(&dialog, QStringLiteral("readneedsdlg"));
                     }}));
}

/*
 * Tests the tip dialog, which draws a number from 1 to 17, shows the tip with that number and
 * draws again when Button1 is clicked. Most tests pass in a scripted draw, so the sequence is
 * known; one uses the dialog's own. The fixture puts the tips file into the program folder before
 * a dialog is made, and its teardown checks that no "Tip" dataset is left registered.
 */
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TTipDneDlg.h"

#include "vexmain/database/TMainManager.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Draws the scripted numbers in turn.
TTipDneDlg::Draw scripted(std::vector<int> numbers)
{
    // The position is shared, so copies of the returned function go on in one sequence. Drawing
    // past the end throws from at(), which fails a test that draws more often than planned.
    auto next = std::make_shared<size_t>(0);
    return [numbers, next] { return numbers.at((*next)++); };
}

class TipOfTheDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainManager = &manager;
        QFile::copy(vx::test::testDataPath("recordsetxml/Tipy_dne.xml"), program.filePath("Tipy_dne.xml"));
    }
    void TearDown() override
    {
        // The dialogs are local to the test bodies and already destroyed here, so a dataset found
        // now was left behind by one of them.
        EXPECT_EQ(manager.DataVexlor->DataSetExists("Tip"), 0);
        MainManager = nullptr;
    }

    vx::win::ScriptedAnswerer answers;
    vx::test::ScopedProgramFolder program;
    TMainManager manager;
};

TEST_F(TipOfTheDay, ScriptedDrawsShowTheirTips)
{
    // The constructor takes the first 5. The first click draws 5 again, discards it as a repeat
    // and takes 9; the later clicks use 16, 17 and 4, one each.
    TTipDneDlg dialog(nullptr, scripted({5, 5, 9, 16, 17, 4}));
    EXPECT_EQ(dialog.TipNumber, 5);
    EXPECT_EQ(dialog.Label2->text(), "Kniha jízd se dá doplnit podle pravidel v nabídce \"Doplnění\".");
    dialog.Button1->click(); // draws 5 again, then 9
    EXPECT_EQ(dialog.TipNumber, 9);
    EXPECT_EQ(dialog.Label2->text(), "Import dokladů spustíte i automaticky v nastaveném intervalu.");
    // numbers without a row show no text
    dialog.Button1->click();
    EXPECT_EQ(dialog.TipNumber, 16);
    EXPECT_EQ(dialog.Label2->text(), "");
    dialog.Button1->click();
    EXPECT_EQ(dialog.TipNumber, 17);
    EXPECT_EQ(dialog.Label2->text(), "");
    // the tip keeps its line break, in regular black plain text
    dialog.Button1->click();
    EXPECT_EQ(dialog.Label2->text(),
              "Měrné jednotky se převádějí podle koeficientu.\nKoeficient zadáte v nastavení jednotek.");
    EXPECT_EQ(dialog.Label2->textFormat(), Qt::PlainText);
    EXPECT_FALSE(dialog.Label2->font().bold());
    EXPECT_TRUE(dialog.Label1->font().bold());
    EXPECT_EQ(dialog.Label1->text(), "Víte že ...");
    EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dialog.Panel1->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_TRUE(dialog.Button1->isDefault());
    dialog.show();
    vx::test::saveScreenshot(&dialog, "tip-of-the-day");
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(TipOfTheDay, NextNeverRepeatsNorLeavesTheRange)
{
    // A fixed seed makes rand() give the same sequence at each run, so a failure can be repeated.
    std::srand(46);
    TTipDneDlg dialog;
    std::set<int> seen;
    int previous = dialog.TipNumber;
    for (int i = 0; i < 1000; ++i) {
        dialog.Button1->click();
        ASSERT_NE(dialog.TipNumber, previous);
        ASSERT_GE(dialog.TipNumber, 1);
        ASSERT_LE(dialog.TipNumber, 17);
        seen.insert(dialog.TipNumber);
        previous = dialog.TipNumber;
    }
    // All 17 numbers must turn up, both ends included; a thousand draws leave practically no
    // chance of missing one by luck.
    EXPECT_EQ(seen.size(), 17u);
}

TEST_F(TipOfTheDay, FileThatCannotBeReadShowsNoTips)
{
    // The empty array stands for a missing file, since nothing is written then; the other is
    // well-formed XML that is no recordset.
    for (const QByteArray& content : {QByteArray(), QByteArray("<xml>tohle není recordset</xml>")}) {
        QFile::remove(program.filePath("Tipy_dne.xml"));
        if (!content.isEmpty()) {
            QFile file(program.filePath("Tipy_dne.xml"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TTipDneDlg dialog(nullptr, scripted({3, 7}));
        EXPECT_EQ(dialog.Label2->text(), "Tipy nejsou dostupné.");
        EXPECT_EQ(manager.DataVexlor->DataSetExists("Tip"), 0);
        // Another draw must keep the message and must not register the dataset either.
        dialog.Button1->click();
        EXPECT_EQ(dialog.Label2->text(), "Tipy nejsou dostupné.");
        EXPECT_EQ(manager.DataVexlor->DataSetExists("Tip"), 0);
    }
}

TEST_F(TipOfTheDay, EscAndZavritClose)
{
    for (int way = 0; way < 2; ++way) {
        TTipDneDlg dialog(nullptr, scripted({1}));
        EXPECT_EQ(dialog.windowTitle(), "Tip dne");
        // Queued before exec(), which blocks, so that the key or the click arrives while the
        // dialog is open.
        QTimer::singleShot(0, [&] {
            if (way == 0) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &esc);
            } else {
                dialog.Button2->click();
            }
        });
        dialog.exec();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_NE(TDialogFactory().CreateTipDneDlg(), nullptr);
}

} // namespace

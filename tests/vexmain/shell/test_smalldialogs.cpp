/*
 * Drives two modal dialogs: an exit dialog that returns a close flag and can back up the firm's
 * database first, and a quality dialog that ties a slider to an edit field. Execute() blocks until
 * the dialog closes, so the clicks are queued before the call and run inside its loop. A
 * ScriptedAnswerer that lives through the call takes the message boxes and records their text,
 * caption and flags for checking afterwards.
 */
#include "vexmain/shell/TKonecForm.h"
#include "vexmain/shell/TNastaveniKvalityDlg.h"

#include "common/TestSupport.h"
#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::win;

namespace {

// Runs the action once the dialog's modal loop runs.
void whenShown(std::function<void()> action)
{
    // A zero timer fires only once an event loop runs, so this has to be called before Execute().
    // Actions that capture locals by reference need those locals to outlive that loop.
    QTimer::singleShot(0, std::move(action));
}

class ExitDialog : public ::testing::Test {
protected:
    // The file name matters: BackupReportsEachResultAndCloses looks for a backup whose name ends
    // in it.
    QString makeFirm()
    {
        const QString path = data.filePath("Firma1_2026.mdb");
        {
            // The handle has to be gone before removeDatabase(), because Qt warns and breaks open
            // queries while a connection is still referenced; hence the inner scope.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "konec");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery(db).exec("create table firma (nazev text)");
            db.close();
        }
        QSqlDatabase::removeDatabase("konec");
        return path;
    }

    // The flag and the boxes after pressing the button (by object name).
    int press(const QString& firm, const char* button, ScriptedAnswerer& answers, const char* then = nullptr)
    {
        TKonecForm dialog([firm] { return firm; });
        whenShown([&] {
            dialog.findChild<QPushButton*>(button)->click();
            // click() returns only after its handler has run, so visibility tells whether the
            // first button closed the dialog. The second button is pressed only if it did not.
            if (then && dialog.isVisible())
                dialog.findChild<QPushButton*>(then)->click();
        });
        (void)answers;
        return dialog.Execute();
    }

    vx::test::ScopedProgramFolder program;
    QTemporaryDir data;
};

TEST_F(ExitDialog, ButtonsGiveTheCloseFlag)
{
    ScriptedAnswerer answers;
    EXPECT_EQ(press("", "Button3", answers), 1);
    EXPECT_EQ(press("", "Button4", answers), 0);
    TKonecForm dialog([] { return QString(); });
    whenShown([&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Execute(), 0);
    EXPECT_TRUE(answers.calls().empty());
}

// All four cases close the dialog with flag 1, even the missing MDB file, whose backup fails with
// an error box.
TEST_F(ExitDialog, BackupReportsEachResultAndCloses)
{
    struct Case {
        QString firm;
        QString text;
        unsigned flags;
    };
    const QString firm = makeFirm();
    // A server firm's link: its password goes nowhere.
    const QString server = data.filePath("Server.udl");
    // The host and port joined in Data Source come back split into -h and -p in the expected
    // command, and Initial Catalog becomes the database name. Since the whole text is compared, a
    // password in it would fail the test.
    ASSERT_TRUE(vx::ado::writeUdlFile(server, "Provider=SQLOLEDB.1;Data Source=db.firma.cz:5433;Initial "
                                              "Catalog=Firma_Brno;User ID=planovac;Password=tajne"));
    const Case cases[] = {
        {firm, "Zálohování dokončeno.", MB_OK | MB_ICONINFORMATION},
        {server,
         QStringLiteral("Firma je uložena v databázi \u201EFirma_Brno\u201C na databázovém serveru; "
                        "program zálohuje jen soubory MDB.\nZálohujte ji nástrojem serveru, například "
                        "příkazem:\npg_dump -h db.firma.cz -p 5433 -U planovac -F c -f Firma_Brno.backup "
                        "Firma_Brno\nObnovíte ji do nové prázdné databáze příkazem pg_restore -d NÁZEV "
                        "Firma_Brno.backup."),
         MB_OK | MB_ICONINFORMATION},
        {data.filePath("Jinak.txt"),
         "Nelze zazálohovat tento druh připojení k databázi.\nZálohovat lze jen MDB soubory.",
         MB_OK | MB_ICONINFORMATION},
        {data.filePath("Chybi.mdb"), "Zálohu nelze provést.", MB_OK | MB_ICONERROR},
    };
    for (const Case& c : cases) {
        // A new answerer for each case keeps the count of boxes at one per press.
        ScriptedAnswerer answers;
        EXPECT_EQ(press(c.firm, "Button1", answers), 1) << c.text.toStdString();
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, c.text);
        EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Zpráva"));
        EXPECT_EQ(answers.calls()[0].flags, c.flags);
    }
    // Only the first case copies a file. The wildcard stands for the part of the name that the
    // test does not fix.
    EXPECT_EQ(QDir(program.filePath("Zaloha")).entryList({"Zaloha_*_Firma1_2026.mdb"}, QDir::Files).size(),
              1);
}

TEST_F(ExitDialog, BackupFolderThatCannotBeMadeKeepsTheDialogOpen)
{
    // A plain file with the folder's name makes creating the folder fail.
    QFile blocker(program.filePath("Zaloha"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedAnswerer answers;
    // the backup fails, the dialog stays; Storno then leaves without the flag
    EXPECT_EQ(press(makeFirm(), "Button1", answers, "Button4"), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Nelze vytvořit adresář Zaloha"));
}

TEST(ExitDialogPicture, Screenshot)
{
    TKonecForm dialog([] { return QString(); });
    dialog.show();
    vx::test::saveScreenshot(&dialog, "exit-dialog");
}

TEST(PictureQuality, TrackBarAndEditFollowEachOther)
{
    TNastaveniKvalityDlg dialog;
    dialog.TrackBar1->setValue(40);
    EXPECT_EQ(dialog.Edit1->text(), "40");
    dialog.Edit1->setText("85");
    EXPECT_EQ(dialog.TrackBar1->value(), 85);
    // Values above 100, negative numbers, words and an empty text are ignored, so the slider keeps
    // the 85 from the last valid entry.
    for (const char* bad : {"101", "-1", "abc", ""}) {
        dialog.Edit1->setText(bad);
        EXPECT_EQ(dialog.TrackBar1->value(), 85) << bad;
    }
    EXPECT_EQ(dialog.TrackBar1->tickInterval(), 5);
    EXPECT_EQ(dialog.TrackBar1->tickPosition(), QSlider::TicksAbove);
}

TEST(PictureQuality, OkStoresThePositionStornoLeavesIt)
{
    // Passed by pointer both ways: 75 sets the slider, Button1 writes back 60, and Button2 returns
    // false and leaves that 60 although the slider was moved to 10.
    int quality = 75;
    {
        TNastaveniKvalityDlg dialog;
        whenShown([&] {
            EXPECT_EQ(dialog.TrackBar1->value(), 75);
            dialog.Edit1->setText("60");
            vx::test::saveScreenshot(&dialog, "picture-quality-dialog");
            dialog.Button1->click();
        });
        EXPECT_TRUE(dialog.Execute(&quality));
        EXPECT_EQ(quality, 60);
    }
    {
        TNastaveniKvalityDlg dialog;
        whenShown([&] {
            dialog.TrackBar1->setValue(10);
            dialog.Button2->click();
        });
        EXPECT_FALSE(dialog.Execute(&quality));
        EXPECT_EQ(quality, 60);
    }
}

} // namespace

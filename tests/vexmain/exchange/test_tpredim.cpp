// "Před importem": the file copies of definition 5, listed, added through the two file dialogs,
// deleted after the question, and stored on "Ok" in one transaction.

#include "exchangedialogsupport.h"

#include "vexmain/exchange/TPredIm.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeWidget>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// The fixture seeds one copy for definition 5 and one for definition 6. The first has the
// operation 'x', which the dialog lists as "copy", so a test can tell a row left alone (still 'x')
// from one written again ('copy'). The second is the control: saving definition 5 must not touch
// it.
class PredIm : public vx::test::ExchangeDialogTest {
protected:
    void SetUp() override
    {
        // The base is set up before openFirm, which this class takes from it.
        ExchangeDialogTest::SetUp();
        openFirm({"INSERT INTO imex (klic, nazev) VALUES (5, 'Money')",
                  "INSERT INTO imexcopy (klic, idie, odfile, dofile, operace) "
                  "VALUES (1, 5, '/mnt/money/VFaktury.DAT', '/data/VFaktury.DAT', 'x')",
                  "INSERT INTO imexcopy (klic, idie, odfile, dofile, operace) "
                  "VALUES (2, 6, '/mnt/jiny.DAT', '/data/jiny.DAT', 'copy')"});
    }
    QString path(const char* name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }
    // Reads the database rather than the dialog, one string per row with the columns joined by
    // '|', the same form listed() builds. Ordering by klic makes the result comparable as a list.
    QStringList copies(int key)
    {
        return rows(QStringLiteral("select odfile, dofile, operace from imexcopy where idie=%1 order by klic")
                        .arg(key));
    }
    // Runs the dialog of definition 5; the step works in it while it is shown.
    bool run(const std::function<void(TPredIm&)>& step)
    {
        // A new dialog for each run, so what a test sees in it comes from the database and not
        // from an earlier run.
        TPredIm dialog;
        bool ran = false;
        // The answer has to be registered before Execute, which returns only once the dialog has
        // closed. The exchange lets the step run on the first call alone, so a repeated call
        // cannot click the buttons again.
        vx::test::answerModal<TPredIm>([&](TPredIm& shown) {
            if (!std::exchange(ran, true))
                step(shown);
        });
        const bool saved = dialog.Execute(5);
        // Without this check a dialog that never appeared would skip the step, and the
        // expectations inside it would pass unnoticed.
        EXPECT_TRUE(ran);
        return saved;
    }
    static QStringList listed(const TPredIm& dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog.ListView1->topLevelItem(i);
            texts << QStringList({row->text(0), row->text(1), row->text(2)}).join(QLatin1Char('|'));
        }
        return texts;
    }
    // Makes the row current and also marks it selected, so the dialog sees a chosen row whichever
    // of the two states it looks at.
    static void select(TPredIm& dialog, int row)
    {
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(row));
        dialog.ListView1->topLevelItem(row)->setSelected(true);
    }

    QTemporaryDir folder;
};

TEST_F(PredIm, StoredCopiesAreListedAndStornoLeavesThemAsTheyWere)
{
    // Taken from the database before the dialog opens; it holds 'x' as the operation, so even a
    // harmless looking rewrite of the row as 'copy' would show up in the comparison.
    const QStringList before = copies(5);
    const bool saved = run([&](TPredIm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Před importem"));
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Co provést před importem"));
        EXPECT_EQ(dialog.size(), QSize(497, 359));
        // The stored operation is shown as the only one there is.
        EXPECT_EQ(listed(dialog), QStringList{"/mnt/money/VFaktury.DAT|/data/VFaktury.DAT|copy"});
        // Deleting is offered only with a row selected: the button is disabled at first and
        // enabled by the selection.
        EXPECT_FALSE(dialog.Button4->isEnabled());
        select(dialog, 0);
        EXPECT_TRUE(dialog.Button4->isEnabled());
        // The answer is queued before the click, because the question is asked while click() is
        // still running.
        boxes.push(IDYES);
        dialog.Button4->click();
        EXPECT_TRUE(listed(dialog).isEmpty());
        // "Storno" after the list was emptied: the deletion has happened in the list only, so the
        // stored row must survive.
        dialog.Button1->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(copies(5), before);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Přejete si smazat aktuální položku?"));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Dotaz"));
}

TEST_F(PredIm, OkStoresTheListAsCopiesAndAPairAddedTwiceTwice)
{
    // Declared outside the step so that the record of the dialogs can still be read after run()
    // has returned.
    std::unique_ptr<vx::test::FileAnswers> files;
    const bool saved = run([&](TPredIm& dialog) {
        // Each click on Button5 takes two answers, first the source and then the target, so these
        // four serve two clicks with the same pair.
        files = std::make_unique<vx::test::FileAnswers>(
            QStringList{path("zdroj.dat"), path("cil.dat"), path("zdroj.dat"), path("cil.dat")});
        dialog.Button5->click();
        dialog.Button5->click();
        // One stored row and two added ones: equal pairs are not merged.
        EXPECT_EQ(listed(dialog).size(), 3);
        vx::test::saveScreenshot(&dialog, QStringLiteral("exchange-pred-importem"));
        dialog.Button2->click();
    });
    EXPECT_TRUE(saved);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(files->Dialogs.size(), 4u);
    EXPECT_EQ(files->Dialogs[0].Title, QStringLiteral("Zdrojový soubor"));
    EXPECT_EQ(files->Dialogs[0].Name, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(files->Dialogs[1].Title, QStringLiteral("Cílový soubor"));
    EXPECT_EQ(files->Dialogs[1].Name, QStringLiteral("SaveDialog1"));
    // The target's dialog offers the source's name.
    EXPECT_EQ(files->Dialogs[1].Offered, QStringLiteral("zdroj.dat"));
    const QString pair = path("zdroj.dat") + QLatin1Char('|') + path("cil.dat") + QStringLiteral("|copy");
    // The first row now reads 'copy' where the database had 'x': saving writes the whole list
    // again, with the operation as shown.
    EXPECT_EQ(copies(5), QStringList({"/mnt/money/VFaktury.DAT|/data/VFaktury.DAT|copy", pair, pair}));
    // Replacing the list of definition 5 must delete by definition, not empty the table.
    EXPECT_EQ(copies(6), QStringList{"/mnt/jiny.DAT|/data/jiny.DAT|copy"});
}

TEST_F(PredIm, EqualPathsOrACancelledDialogAddNothing)
{
    std::unique_ptr<vx::test::FileAnswers> files;
    const bool saved = run([&](TPredIm& dialog) {
        // The five answers split as 2 + 1 + 2: a.dat for both files, an empty source that ends the
        // second click at once, then b.dat with an empty target.
        files = std::make_unique<vx::test::FileAnswers>(
            QStringList{path("a.dat"), path("a.dat"), QString(), path("b.dat"), QString()});
        dialog.Button5->click(); // the same file twice
        dialog.Button5->click(); // no source
        dialog.Button5->click(); // no target
        // Still only the stored row after three attempts.
        EXPECT_EQ(listed(dialog).size(), 1);
        // Esc closes it as "Storno" does.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(copies(5), QStringList{"/mnt/money/VFaktury.DAT|/data/VFaktury.DAT|x"});
    // Five dialogs, not six: after the cancelled source no target was asked for.
    EXPECT_EQ(files->Dialogs.size(), 5u);
    // Only the equal paths are reported; the two cancelled dialogs end without a message.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Názvy souborů jsou totožné!"));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(boxes.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

TEST_F(PredIm, ASaveThatFailsAfterTheDeleteKeepsTheStoredCopies)
{
    // The database refuses one of the new rows, after the old ones were deleted.
    ASSERT_TRUE(raw("CREATE TRIGGER refuse BEFORE INSERT ON imexcopy WHEN NEW.odfile LIKE '%vadny%' "
                    "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END"));
    const QStringList before = copies(5);
    std::unique_ptr<vx::test::FileAnswers> files;
    bool stayedOpen = false;
    const bool saved = run([&](TPredIm& dialog) {
        // The source name contains "vadny", which is what the trigger looks for. The row already
        // stored does not match, so only the added one is refused.
        files = std::make_unique<vx::test::FileAnswers>(QStringList{path("vadny.dat"), path("cil.dat")});
        dialog.Button5->click();
        dialog.Button2->click();
        // Noted right after the failed "Ok", before "Storno" closes the dialog. The list must
        // still hold both rows, so the user loses nothing by the failure.
        stayedOpen = dialog.isVisible();
        EXPECT_EQ(listed(dialog).size(), 2);
        // The dialog stays open after the failure, so the step has to close it or Execute would
        // not return.
        dialog.Button1->click();
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(stayedOpen);
    // Equality with the earlier rows, 'x' included, shows that the delete was rolled back together
    // with the inserts.
    EXPECT_EQ(copies(5), before);
    ASSERT_FALSE(boxes.calls().empty());
    // Only the beginning of the message is compared, which leaves room for further text after it.
    EXPECT_TRUE(boxes.calls().back().text.startsWith(
        QStringLiteral("Soubory ke kopírování se nepodařilo uložit, uložený seznam zůstal beze změny.")))
        << boxes.calls().back().text.toStdString();
}

} // namespace

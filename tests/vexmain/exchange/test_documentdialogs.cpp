// The items dialog of document 77 and the number-series dialog: lists, "Přidat" with the typed
// values and deletion after the question, also of a row that another user removed meanwhile.

#include "exchangedialogsupport.h"

#include "vexmain/exchange/TCisRadyDlg.h"
#include "vexmain/exchange/TPolEditDlg.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

using vx::test::Items;
using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// Reads the top-level rows only, each as its column texts joined by "|". An empty last column
// leaves a trailing bar, as in "Objednávky|OB0041|".
QStringList Listed(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->topLevelItem(i)->text(c);
        texts << row.join(QLatin1Char('|'));
    }
    return texts;
}

// Sets the current item and the selection, so the row counts as chosen whichever of the two a
// dialog looks at. The row must exist, since topLevelItem gives null outside the list.
void SelectRow(QTreeWidget* list, int row)
{
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

class DocumentDialogs : public vx::test::ExchangeDialogTest {
protected:
    void SetUp() override
    {
        ExchangeDialogTest::SetUp();
        // Item 1 belongs to document 77 and item 2 to document 78. The second one is there to show
        // that the dialog neither lists nor deletes items of another document.
        openFirm({"INSERT INTO fa (klic, cislo, firma) VALUES (77, 'OBJ-1', 'Pekárna')",
                  "INSERT INTO fapol (klic, idfa, idinex, text1, mn) VALUES (1, 77, 4, 'Rohlík', 30)",
                  "INSERT INTO fapol (klic, idfa, idinex, text1, mn) VALUES (2, 78, 4, 'Cizí', 1)",
                  "INSERT INTO zbozi (nazev) VALUES ('Rohlík')", "INSERT INTO zbozi (nazev) VALUES ('Chléb')",
                  "INSERT INTO zbozi (nazev) VALUES ('Bageta')",
                  "INSERT INTO zbozi (nazev) VALUES ('Housky')",
                  "INSERT INTO cisrady (klic, popis, pred, cislo, idtyp) VALUES (3, 'Objednávky', 'OB', "
                  "'0041', 1)"});
    }
};

TEST_F(DocumentDialogs, ItemsAreAddedWithTheirQuantityAndDeletedAfterYes)
{
    TPolEditDlg dialog;
    bool shown = false;
    vx::test::answerModal<TPolEditDlg>([&](TPolEditDlg& d) {
        // Only the first call does the work: exchange returns the old value and sets the flag, so
        // a repeated call leaves at once. The flag also proves after Execute that the dialog came
        // up.
        if (std::exchange(shown, true))
            return;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Polozky dokladu"));
        // The goods in the Czech alphabet ("Ch" after "H").
        EXPECT_EQ(Items(d.ComboBox1), QStringList({"Bageta", "Housky", "Chléb", "Rohlík"}));
        EXPECT_EQ(Listed(d.ListView1), QStringList{"Rohlík|30"});
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("1"));
        EXPECT_FALSE(d.Smazatpoloku1->isEnabled());

        struct Quantity {
            const char* Typed;
            const char* Name;
            double Stored;
        };
        // A decimal comma and a decimal point both give 2.5, while text that is no number and an
        // empty field both fall back to 1. The fourth row has an empty name too and is still
        // added, as "|1".
        const Quantity quantities[] = {{"2,5", "Chléb", 2.5},
                                       {"2.5", "Bageta", 2.5},
                                       {"x", "Nový výrobek", 1},
                                       {"", "", 1},
                                       {"12", "Housky", 12}};
        for (const Quantity& q : quantities) {
            d.ComboBox1->setEditText(QString::fromUtf8(q.Name));
            d.Edit1->setText(QString::fromLatin1(q.Typed));
            d.Button1->click();
            EXPECT_DOUBLE_EQ(TPolEditDlg::QuantityOf(QString::fromLatin1(q.Typed)), q.Stored) << q.Typed;
        }
        // The list shows 2.5 with a comma whichever way it was typed; the query after the dialog
        // finds it stored as 2.5.
        EXPECT_EQ(Listed(d.ListView1),
                  QStringList({"Rohlík|30", "Chléb|2,5", "Bageta|2,5", "Nový výrobek|1", "|1", "Housky|12"}));
        vx::test::saveScreenshot(&d, QStringLiteral("exchange-polozky-dokladu"));

        SelectRow(d.ListView1, 0);
        EXPECT_TRUE(d.Smazatpoloku1->isEnabled());
        // The answer is queued before the action is triggered, because the question is asked
        // inside trigger. After No the count is still 6, the one old item plus five added.
        boxes.push(IDNO);
        d.Smazatpoloku1->trigger();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 6);
        SelectRow(d.ListView1, 0);
        boxes.push(IDYES);
        d.Smazatpoloku1->trigger();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 5);
        // Ends the modal dialog, so that Execute below returns.
        d.reject();
    });
    dialog.Execute(QStringLiteral("77"));
    EXPECT_TRUE(shown);
    // The five added items carry -1 in idinex, unlike the 4 of the item from the setup. That one,
    // "Rohlík", is gone after the Yes.
    EXPECT_EQ(rows(QStringLiteral("select text1, mn, idinex from fapol where idfa=77 order by klic")),
              QStringList({"Chléb|2.5|-1", "Bageta|2.5|-1", "Nový výrobek|1|-1", "|1|-1", "Housky|12|-1"}));
    EXPECT_EQ(rows(QStringLiteral("select text1 from fapol where idfa=78")), QStringList{"Cizí"});
    // One question for the No and one for the Yes; adding the items showed no box, not even for
    // "x" or the empty name.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Opravdu si přejete smazat aktuální položku?"));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Dotaz"));
}

TEST_F(DocumentDialogs, ASeriesAddedWithTheDefaultsReadsV2300001)
{
    TCisRadyDlg dialog;
    dialog.FillList();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Číselne řady"));
    EXPECT_EQ(Listed(dialog.ListView1), QStringList{"Objednávky|OB0041|"});
    dialog.Edit1->setText(QStringLiteral("Dodací listy"));
    dialog.Button1->click();
    // Nothing keeps two series from sharing a description.
    dialog.Button1->click();
    EXPECT_EQ(Listed(dialog.ListView1),
              QStringList({"Objednávky|OB0041|", "Dodací listy|V2300001|", "Dodací listy|V2300001|"}));
    // The listed number is pred and cislo put together: "V23" and "00001" read V2300001. The
    // leading zeros survive in the stored value. The added rows have idtyp 0, whereas the row from
    // the setup has 1.
    EXPECT_EQ(rows(QStringLiteral("select popis, pred, cislo, idtyp from cisrady order by klic")),
              QStringList({"Objednávky|OB|0041|1", "Dodací listy|V23|00001|0", "Dodací listy|V23|00001|0"}));
    dialog.resize(460, 340);
    dialog.show();
    vx::test::saveScreenshot(&dialog, QStringLiteral("exchange-ciselne-rady"));
}

// Both lists are filled first and the rows are then deleted behind the dialogs' backs, so each
// dialog still offers a row that the database no longer has.
TEST_F(DocumentDialogs, DeletingARowRemovedMeanwhileOnlyRefreshes)
{
    TCisRadyDlg series;
    series.FillList();
    TPolEditDlg items;
    // Execute is not called here, so the document key is set by hand before the items are read.
    items.DocumentKey = 77;
    items.FillItems();
    // Another planner removes both records.
    ASSERT_TRUE(raw("delete from cisrady where klic=3"));
    ASSERT_TRUE(raw("delete from fapol where klic=1"));
    // This row is in no list yet. It can appear only if the dialog reads the table again after the
    // deletion.
    ASSERT_TRUE(raw("INSERT INTO cisrady (klic, popis, pred, cislo) VALUES (4, 'Nová', 'N', '1')"));

    SelectRow(series.ListView1, 0);
    boxes.push(IDYES);
    series.Smazat1->trigger();
    EXPECT_EQ(Listed(series.ListView1), QStringList{"Nová|N1|"});
    SelectRow(items.ListView1, 0);
    boxes.push(IDYES);
    items.Smazatpoloku1->trigger();
    // Item 1 was the only one of document 77, so the refreshed list is empty although document 78
    // still has an item.
    EXPECT_EQ(items.ListView1->topLevelItemCount(), 0);
    // Only the two questions: no error.
    EXPECT_EQ(boxes.calls().size(), 2u) << boxTexts().join(QLatin1Char('\n')).toStdString();
    // The remaining record is series 4: the deletion aimed at the vanished series 3 did not hit
    // the new one.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from cisrady")), QStringList{"1"});
}

} // namespace

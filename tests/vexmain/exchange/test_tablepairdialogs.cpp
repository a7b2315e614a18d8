// The table-pair dialog, the field-pair dialog and the field choice over a firm with one exchange
// definition (key 5) whose top-level pair 10 (Faktury -> fa) has the child pair 11
// (Polozky -> fapol, linked "Cislo=Cislo"), read from a small SQLite source database.

#include "exchangedialogsupport.h"

#include "vexmain/exchange/TNastavPoleDlg.h"
#include "vexmain/exchange/TVlastnostiTabulky.h"

#include "platform/ado/Connection.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using vx::test::Choose;
using vx::test::Items;
using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// Keys are fixed so the tests can name rows directly: 10 is the top-level pair (idklic 0), 11 its
// child, and field pairs 21 and 22 belong to 11. Row 23 belongs to pair 10 and shows whether work
// on pair 11 reaches a neighbour's fields.
const QStringList FirmRows = {
    "INSERT INTO imex (klic, nazev) VALUES (5, 'Faktury')",
    "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, propojeni, sod, sdo) "
    "VALUES (10, 5, 0, 'Faktury', 'fa', '', 'Cislo', 'cislo')",
    "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, propojeni, sod, sdo) "
    "VALUES (11, 5, 10, 'Polozky', 'fapol', 'Cislo=Cislo', 'Nazev', 'text1')",
    "INSERT INTO imexpole (klic, idtab, odpole, dopole, operace) VALUES (21, 11, 'Cislo', 'idfaor', '')",
    "INSERT INTO imexpole (klic, idtab, odpole, dopole, operace) VALUES (22, 11, 'Nazev', 'text1', '')",
    "INSERT INTO imexpole (klic, idtab, odpole, dopole, operace) VALUES (23, 10, 'Firma', 'firma', '')",
};

class PairDialogs : public vx::test::ExchangeDialogTest {
protected:
    void SetUp() override
    {
        ExchangeDialogTest::SetUp();
        openFirm(FirmRows);
        // Both tables have Cislo but differ in Firma, Nazev and Mn, so a field list in a dialog
        // shows from which of the two it was filled.
        source = vx::test::MakeSourceFile(
            dir.path(), {"CREATE TABLE Faktury (Cislo varchar(20), Firma varchar(50))",
                         "CREATE TABLE Polozky (Cislo varchar(20), Nazev varchar(50), Mn double)"});
    }
    // One string per stored pair, columns joined by "|", so an empty link shows as two bars in a
    // row. The order by klic puts a newly inserted pair behind 10 and 11, at index 2.
    QStringList pairs()
    {
        return rows(QStringLiteral(
            "select klic, idie, idklic, odtabulka, dotabulka, propojeni, sod, sdo from imextab "
            "order by klic"));
    }

    // Holds the source database on disk; QTemporaryDir deletes its folder when destroyed, so it
    // has to live as long as the fixture.
    QTemporaryDir dir;
    QString source;
};

TEST_F(PairDialogs, ATopLevelPairShowsNoParentAndStoresANewPairWithoutLink)
{
    TVlastnostiTabulky dialog;
    // The arguments after the firm are the definition key, the kind of source (0 reads its
    // catalog, 1 uses the known list), the parent's source table, the parent's key and the pair's
    // own key. Parent key 0 means top level, own key 0 a pair not stored yet.
    dialog.Execute(source, firmPath(), 5, 0, QString(), 0, 0);
    const QWidget* parentControls[] = {dialog.Label4,    dialog.Label5,    dialog.ComboBox1,
                                       dialog.ComboBox3, dialog.ComboBox4, dialog.ComboBox6};
    // isHidden is asked instead of isVisible because the dialog is not shown here: isVisible would
    // be false even for controls that are meant to appear.
    for (const QWidget* hidden : parentControls)
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vlastnosti tabulky"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Nastavení tabulky"));
    EXPECT_EQ(Items(dialog.ComboBox2), QStringList({"Faktury", "Polozky"}));
    EXPECT_TRUE(Items(dialog.ComboBox5).contains(QStringLiteral("fapol")));
    EXPECT_EQ(dialog.ComboBox2->currentIndex(), -1);

    Choose(dialog.ComboBox2, QStringLiteral("Faktury"));
    // The leading empty entry lets this field be left out; ComboBox3 and ComboBox4, which hold the
    // link's fields, have no such entry.
    EXPECT_EQ(Items(dialog.ComboBox7), QStringList({"", "Cislo", "Firma"}));
    Choose(dialog.ComboBox5, QStringLiteral("fa"));
    EXPECT_EQ(Items(dialog.ComboBox8).value(0), QString());
    Choose(dialog.ComboBox7, QStringLiteral("Cislo"));
    Choose(dialog.ComboBox8, QStringLiteral("cislo"));
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList stored = pairs();
    ASSERT_EQ(stored.size(), 3);
    // PairKey carries the key of the inserted row after OK. The empty sixth column is the link:
    // without a parent there is nothing to link to.
    EXPECT_EQ(stored[2], QStringLiteral("%1|5|0|Faktury|fa||Cislo|cislo").arg(dialog.PairKey));
    EXPECT_GT(dialog.PairKey, 11);
    EXPECT_TRUE(boxes.calls().empty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PairDialogs, TheStoredLinkIsSplitAtItsFirstEqualsSign)
{
    struct Case {
        const char* Stored;
        const char* ParentField; // ComboBox3
        const char* Field;       // ComboBox4
    };
    // With two equals signs the split gives "Firma" and "Cislo=Nazev"; the second is no column of
    // Polozky, so that box stays without a choice.
    const Case cases[] = {
        {"Cislo=Cislo", "Cislo", "Cislo"},
        {"Firma=Nazev", "Firma", "Nazev"},
        {"Cislo", "", "Cislo"}, // no "=": the whole text is this table's field
        {"Firma=Cislo=Nazev", "Firma", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Each round rewrites the link of pair 11 and opens a new dialog on it. No round presses
        // OK, so no stored pair is edited through the dialog here.
        ASSERT_TRUE(raw(QStringLiteral("update imextab set propojeni='%1' where klic=11").arg(c.Stored)));
        TVlastnostiTabulky dialog;
        dialog.Execute(source, firmPath(), 5, 0, QStringLiteral("Faktury"), 10, 11);
        EXPECT_FALSE(dialog.ComboBox3->isHidden());
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Faktury")) << c.Stored;
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Polozky"));
        EXPECT_EQ(dialog.ComboBox5->currentText(), QStringLiteral("fapol"));
        // ComboBox3 offers the columns of the parent's table, ComboBox4 those of the pair's own.
        // Neither has an empty entry, so an empty current text below means that nothing is chosen.
        EXPECT_EQ(Items(dialog.ComboBox3), QStringList({"Cislo", "Firma"}));
        EXPECT_EQ(Items(dialog.ComboBox4), QStringList({"Cislo", "Nazev", "Mn"}));
        EXPECT_EQ(dialog.ComboBox3->currentText(), QString::fromLatin1(c.ParentField)) << c.Stored;
        EXPECT_EQ(dialog.ComboBox4->currentText(), QString::fromLatin1(c.Field)) << c.Stored;
        EXPECT_EQ(dialog.ComboBox6->currentText(), QStringLiteral("="));
        EXPECT_EQ(dialog.ComboBox7->currentText(), QStringLiteral("Nazev"));
        EXPECT_EQ(dialog.ComboBox8->currentText(), QStringLiteral("text1"));
        // Compares pointers, not text: c refers to the array element itself, so this holds for the
        // first case and one screenshot is taken.
        if (c.Stored == cases[0].Stored) {
            dialog.show();
            vx::test::saveScreenshot(&dialog, QStringLiteral("exchange-vlastnosti-tabulky"));
        }
    }
    EXPECT_TRUE(boxes.calls().empty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

// The parts are the parent's field, the operator and this table's field. While one of them is
// missing the link column is stored empty; the steps below take pair 12 from a full link to none
// and then to a new one.
TEST_F(PairDialogs, ALinkIsStoredOnlyWithAllThreePartsAndOkEditsThePairItself)
{
    // A second pair below the same parent, as a preset applied twice leaves it.
    ASSERT_TRUE(raw("INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, propojeni, sod, sdo) "
                    "VALUES (12, 5, 10, 'Polozky', 'fapol', 'Cislo=Cislo', '', '')"));
    {
        TVlastnostiTabulky dialog;
        // Pairs 11 and 12 have the same parent and the same tables, so storing by anything but the
        // pair's own key would change the wrong row or both.
        dialog.Execute(source, firmPath(), 5, 0, QStringLiteral("Faktury"), 10, 12);
        // Another source table: its field of the link is not chosen yet.
        Choose(dialog.ComboBox2, QStringLiteral("Faktury"));
        // Faktury has a Cislo column too, yet the old choice is dropped when the table changes and
        // has to be made again.
        EXPECT_EQ(dialog.ComboBox4->currentIndex(), -1);
        Choose(dialog.ComboBox5, QStringLiteral("adf"));
        dialog.Button2->click();
    }
    // Pair 12 takes over the new tables and loses its link; 10 and 11 must come out as they were.
    QStringList expected = {
        "10|5|0|Faktury|fa||Cislo|cislo",
        "11|5|10|Polozky|fapol|Cislo=Cislo|Nazev|text1",
        "12|5|10|Faktury|adf|||",
    };
    EXPECT_EQ(pairs(), expected);
    {
        TVlastnostiTabulky dialog;
        dialog.Execute(source, firmPath(), 5, 0, QStringLiteral("Faktury"), 10, 12);
        // The link was stored empty, so both of its fields have to be set here. The parent's field
        // goes left of the equals sign: "Cislo=Firma".
        Choose(dialog.ComboBox3, QStringLiteral("Cislo"));
        Choose(dialog.ComboBox4, QStringLiteral("Firma"));
        dialog.Button2->click();
    }
    expected[2] = QStringLiteral("12|5|10|Faktury|adf|Cislo=Firma||");
    EXPECT_EQ(pairs(), expected);
    // "Storno" stores nothing.
    {
        TVlastnostiTabulky dialog;
        dialog.Execute(source, firmPath(), 5, 0, QStringLiteral("Faktury"), 10, 12);
        // A real change, adf to fa, so that a write on cancel would show in the rows compared
        // afterwards.
        Choose(dialog.ComboBox5, QStringLiteral("fa"));
        dialog.Button1->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(pairs(), expected);
}

TEST_F(PairDialogs, AKnownSourceListsTheAccountingTablesAndOpensNoCatalog)
{
    TVlastnostiTabulky dialog;
    // With source kind 1 the path is not opened as a database; the table names come from the fixed
    // list KnownSourceTables.
    dialog.Execute(QStringLiteral("/home/money/Data/ROK.2026/"), firmPath(), 5, 1, QStringLiteral("Faktury"),
                   10, 11);
    EXPECT_EQ(Items(dialog.ComboBox2), TVlastnostiTabulky::KnownSourceTables);
    EXPECT_EQ(Items(dialog.ComboBox1), TVlastnostiTabulky::KnownSourceTables);
    // No source columns are read, so the link's fields stay empty and ComboBox7 keeps just its
    // blank entry. ComboBox8 is filled from the firm's own table and still shows the stored text1.
    EXPECT_EQ(dialog.ComboBox3->count(), 0);
    EXPECT_EQ(dialog.ComboBox4->count(), 0);
    EXPECT_EQ(Items(dialog.ComboBox7), QStringList{""});
    EXPECT_TRUE(Items(dialog.ComboBox8).contains(QStringLiteral("text1")));
    EXPECT_EQ(dialog.ComboBox8->currentText(), QStringLiteral("text1"));

    // Nor does the field choice: only the target's columns are offered.
    TNastavPoleDlg fields;
    // Here the order is pair key, definition key, source, firm, source table, target table and
    // kind of source.
    fields.Execute(11, 5, QStringLiteral("/home/money/Data/ROK.2026/"), firmPath(),
                   QStringLiteral("VFaktPol"), QStringLiteral("fapol"), 1);
    bool chosen = false;
    vx::test::answerModal<TVlozeniPoliDlg>([&chosen](TVlozeniPoliDlg& choice) {
        // Guards against a second call of the handler: the steps run once, and the flag later
        // proves that the dialog really came up.
        if (std::exchange(chosen, true))
            return;
        EXPECT_EQ(choice.ComboBox1->count(), 0);
        EXPECT_TRUE(Items(choice.ComboBox2).contains(QStringLiteral("text1")));
        choice.Button2->click();
    });
    // The click opens the field choice modally and returns when it is closed, so the handler above
    // has to be in place beforehand.
    fields.Button5->click();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(fields.ListView1->topLevelItemCount(), 2);
    EXPECT_TRUE(boxes.calls().empty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PairDialogs, AWrongSourceIsReportedOnce)
{
    TVlastnostiTabulky dialog;
    // The source cannot be opened, but the target's tables come from the firm and are still
    // listed. Several boxes draw on the source, yet one message is expected, and it names the
    // connection text that failed.
    dialog.Execute(QStringLiteral("FILE NAME=/nonexistent/Zdroj.udl"), firmPath(), 5, 0,
                   QStringLiteral("Faktury"), 10, 11);
    EXPECT_EQ(dialog.ComboBox2->count(), 0);
    EXPECT_GT(dialog.ComboBox5->count(), 20);
    ASSERT_EQ(boxes.calls().size(), 1u) << boxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.calls()[0].text.contains(QStringLiteral("FILE NAME=/nonexistent/Zdroj.udl")));
}

class FieldPairs : public PairDialogs {
protected:
    // One string per list row: source field, target field and operation. A pair without an
    // operation ends in a bar, as in "Cislo|idfaor|".
    QStringList listed(const TNastavPoleDlg& dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog.ListView1->topLevelItem(i);
            texts << QStringList({row->text(0), row->text(1), row->text(2)}).join(QLatin1Char('|'));
        }
        return texts;
    }
    // Sets both the current item and the selection, whichever of the two the dialog goes by. The
    // row has to exist, since topLevelItem gives null beyond the end.
    void select(TNastavPoleDlg& dialog, int row)
    {
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(row));
        dialog.ListView1->topLevelItem(row)->setSelected(true);
    }
    // Reads the whole field-pair table in key order, so the row of pair 10 appears among those of
    // pair 11.
    QStringList stored()
    {
        return rows(QStringLiteral("select idtab, odpole, dopole, operace from imexpole order by klic"));
    }
};

TEST_F(FieldPairs, PairsAreInsertedDeletedAfterYesAndGetTheConversion)
{
    TNastavPoleDlg dialog;
    dialog.Execute(11, 5, source, firmPath(), QStringLiteral("Polozky"), QStringLiteral("fapol"), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nastavení polí"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Návaznost polí"));
    EXPECT_EQ(listed(dialog), QStringList({"Cislo|idfaor|", "Nazev|text1|"}));
    // Deleting needs a selected row, and none is selected right after opening.
    EXPECT_FALSE(dialog.Button4->isEnabled());

    // "Vložít" through the field choice.
    bool chosen = false;
    vx::test::answerModal<TVlozeniPoliDlg>([&chosen](TVlozeniPoliDlg& choice) {
        if (std::exchange(chosen, true))
            return;
        EXPECT_EQ(choice.windowTitle(), QStringLiteral("Výběr polí"));
        EXPECT_EQ(choice.Label4->text(), QStringLiteral("Polozky"));
        EXPECT_EQ(choice.Label5->text(), QStringLiteral("fapol"));
        EXPECT_EQ(Items(choice.ComboBox1), QStringList({"Cislo", "Nazev", "Mn"}));
        EXPECT_TRUE(Items(choice.ComboBox2).contains(QStringLiteral("mn")));
        EXPECT_EQ(choice.ComboBox1->currentIndex(), -1);
        EXPECT_EQ(choice.ComboBox2->currentIndex(), -1);
        Choose(choice.ComboBox1, QStringLiteral("Mn"));
        Choose(choice.ComboBox2, QStringLiteral("mn"));
        vx::test::saveScreenshot(&choice, QStringLiteral("exchange-vyber-poli"));
        choice.Button1->click();
    });
    dialog.Button5->click();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(listed(dialog), QStringList({"Cislo|idfaor|", "Nazev|text1|", "Mn|mn|"}));

    // "Smazat": No keeps the pair, Yes deletes it.
    select(dialog, 0);
    EXPECT_TRUE(dialog.Button4->isEnabled());
    // The answer is queued before the click, because the question is asked and answered within it.
    boxes.push(IDNO);
    dialog.Button4->click();
    EXPECT_EQ(listed(dialog).size(), 3);
    select(dialog, 0);
    boxes.push(IDYES);
    dialog.Button4->click();
    EXPECT_EQ(listed(dialog), QStringList({"Nazev|text1|", "Mn|mn|"}));
    // The deleted row took the selection with it, so the button is off again.
    EXPECT_FALSE(dialog.Button4->isEnabled());

    // "Operace" assigns the conversion to the selected pair.
    select(dialog, 0);
    boxes.push(IDYES);
    dialog.Button3->click();
    EXPECT_EQ(listed(dialog), QStringList({"Nazev|text1|K2L", "Mn|mn|"}));
    dialog.show();
    vx::test::saveScreenshot(&dialog, QStringLiteral("exchange-nastaveni-poli"));

    // The refused delete, the confirmed delete and the operation, in that order; inserting a pair
    // asks nothing.
    ASSERT_EQ(boxes.calls().size(), 3u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Opravdu si přejete smazat aktuální záznam?"));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(boxes.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONQUESTION);
    EXPECT_EQ(boxes.calls()[2].text, QStringLiteral("Opravdu si přejete přiřadit operaci převodu KamToLat?"));
    // The other table pair's fields are untouched.
    EXPECT_EQ(stored(), QStringList({"11|Nazev|text1|K2L", "10|Firma|firma|", "11|Mn|mn|"}));
}

TEST_F(FieldPairs, AChoiceWithAFieldMissingStoresNothing)
{
    TNastavPoleDlg dialog;
    dialog.Execute(11, 5, source, firmPath(), QStringLiteral("Polozky"), QStringLiteral("fapol"), 0);
    int steps = 0;
    bool refusedOpen = false;
    vx::test::answerModal<TVlozeniPoliDlg>([&](TVlozeniPoliDlg& choice) {
        // The first call tries OK with no target field and then cancels; without the cancel the
        // modal dialog would stay open and the click below would not return.
        if (++steps == 1) {
            Choose(choice.ComboBox1, QStringLiteral("Nazev"));
            choice.Button1->click();
            // Read right after the refused OK and before the cancel, so it tells whether the
            // refusal left the dialog open.
            refusedOpen = choice.isVisible();
            choice.Button2->click();
        }
    });
    dialog.Button5->click();
    EXPECT_TRUE(refusedOpen);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Vyberte pole zdrojové i cílové tabulky."));
    EXPECT_EQ(listed(dialog).size(), 2);
    // Nor does a caller that hands in an empty field.
    EXPECT_EQ(dialog.InsertFieldPair(QStringLiteral("Nazev"), QString()), 0);
    EXPECT_EQ(dialog.InsertFieldPair(QString(), QStringLiteral("text1")), 0);
    EXPECT_EQ(stored().size(), 3);
}

} // namespace

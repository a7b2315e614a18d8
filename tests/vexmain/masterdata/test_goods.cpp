// The goods catalogue over a fixture firm, opened through the main window's command: the list and
// the record fields, saving with its number rules, unknown units, the volume units, new items,
// the change questions, sorting by name, print, restriction codes and the main window's menu.

#include "agendawindowsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/masterdata/TTransformaceForm.h"
#include "vexmain/masterdata/TZboziForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// The tests compare whole box texts, so these must match the program's wording letter for letter.
const QString SaveQuestion = QStringLiteral("Přejete si uložit změny v aktuálním záznamu?");
const QString EmptyName = QStringLiteral("Je nutné zadat název zboží!");

// Only `mj` is emptied first; the tests also count on the goods having exactly the keys 1 to 4, so
// a new row here shifts their counts and "klic>4" checks. Item 2 carries the units 'lb' and
// 'galon', which neither unit list offers. 'Cukr' and 'cukr' differ only in case, which the
// sorting and name-matching tests need.
QStringList GoodsRows()
{
    return {
        "DELETE FROM mj",
        "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (1, 0, 'cm3', '', 1)",
        "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (2, 1, 'dm3', '', 1000)",
        "INSERT INTO zbozi (klic, nazev, kod, kod2, g, mj, objem, mjo, typo, baleno, baleno2, nenacitat) "
        "VALUES (1, 'mouka', 'M1', '859', 1.5, 'kg', 2, 'dm3', 'Objem', 10, 20, 0)",
        "INSERT INTO zbozi (klic, nazev, kod, g, mj, objem, mjo, typo, nenacitat) "
        "VALUES (2, 'Cukr', 'C', 0.25, 'lb', 3, 'galon', 'Objem', -1)",
        "INSERT INTO zbozi (klic, nazev, kod, g, mj) VALUES (3, 'cukr', 'c', 1, 'g')",
        "INSERT INTO zbozi (klic, nazev, kod, g, mj) VALUES (4, 'Banány', 'B', 1, 't')",
    };
}

class Goods : public vx::test::AgendaWindowTest {
protected:
    // The factory has to be in place before open() triggers the command, as the main window gets
    // its agenda windows from it.
    void SetUp() override
    {
        AgendaWindowTest::SetUp();
        form->AgendaFactory = &agendas;
    }
    // The `extra` statements run after GoodsRows(), so they can change or delete its rows. The
    // check is an EXPECT because a googletest ASSERT cannot be used in a function that returns a
    // value; callers therefore repeat it with ASSERT_NE before using the pointer.
    TZboziForm* open(const QStringList& extra = {})
    {
        openFirm(GoodsRows() + extra);
        mainItem("ToolButton7")->trigger();
        settle();
        auto* window = qobject_cast<TZboziForm*>(form->ActiveAgendaWindow());
        EXPECT_NE(window, nullptr);
        return window;
    }
    static QStringList names(TZboziForm* window)
    {
        QStringList texts;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            texts << window->ListView1->topLevelItem(i)->text(0);
        return texts;
    }
    // A real mouse click is sent, so leaving an edited row raises the change question as it would
    // for a user; push the answer before calling. The ASSERT ends only this helper, not the
    // calling test.
    void click(TZboziForm* window, int index)
    {
        QTreeWidgetItem* row = window->ListView1->topLevelItem(index);
        ASSERT_NE(row, nullptr) << index;
        QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {},
                          window->ListView1->visualItemRect(row).center());
        settle();
    }
    // Three cases matter to the tests: -1 means no row is selected, 0 a new row not yet saved, and
    // a higher value the key of a stored item.
    static int selectedKey(TZboziForm* window)
    {
        const TAgendaRow* row = window->ListView1->SelectedRow();
        return row ? row->Key() : -1;
    }
    // Reads the stored record and not the window, so a check on it shows whether a save really
    // reached the database.
    QVariant column(const char* name, int key)
    {
        return value(
            QStringLiteral("SELECT %1 FROM zbozi WHERE klic=%2").arg(QString::fromLatin1(name)).arg(key));
    }

    // The main window is given only the address of this factory, so the fixture holds it for the
    // length of a test.
    TProgramAgendaFactory agendas;
};

TEST_F(Goods, ListAndRecordFields)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(answers.calls().empty()) << "no \"není v této verzi\" box";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zboží"));
    // On loading, the items stand in key order, not by name.
    EXPECT_EQ(names(window), (QStringList{"mouka", "Cukr", "cukr", "Banány"}));
    QStringList first;
    for (int c = 0; c < 8; ++c)
        first << window->ListView1->topLevelItem(0)->text(c);
    EXPECT_EQ(first, (QStringList{"mouka", "M1", "859", "1,5", "kg", "2", "dm3", "Objem"}));
    EXPECT_EQ(selectedKey(window), 1);
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("1,5"));
    EXPECT_EQ(window->ComboBox1->currentText(), QStringLiteral("kg"));
    EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("dm3"));
    EXPECT_EQ(window->ComboBox3->currentText(), QStringLiteral("Objem"));
    EXPECT_EQ(window->Edit6->text(), QStringLiteral("10"));
    // Filling the fields from the selected row must not count as an edit, or the first click
    // elsewhere would ask about changes nobody made.
    EXPECT_FALSE(window->Changed);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Zboží"));
    EXPECT_TRUE(mainItem("ZaznamZbozi")->isVisible());
    vx::test::saveScreenshot(sub(window), QStringLiteral("goods-window"));

    // An unknown unit shows no choice and is saved as none.
    click(window, 1);
    EXPECT_EQ(selectedKey(window), 2);
    EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(window->ComboBox2->currentIndex(), -1);
    EXPECT_TRUE(window->CheckBox1->isChecked());
    window->Edit2->setText(QStringLiteral("C2"));
    // Only the code was edited, yet the whole record is written: 'lb' and 'galon' are lost because
    // their combo boxes have no choice. toString() gives the same empty text for an empty and a
    // null column, so either passes.
    window->SpeedButton5->trigger();
    EXPECT_EQ(column("mj", 2).toString(), QString());
    EXPECT_EQ(column("mjo", 2).toString(), QString());
    EXPECT_EQ(column("nenacitat", 2).toInt(), -1);
    EXPECT_EQ(window->ListView1->topLevelItem(1)->text(1), QStringLiteral("C2"));
}

TEST_F(Goods, SavedNumbersAndPackingSizes)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    // Weight and packing fall back differently. The pair "abc" and "x" is stored as weight 0 but
    // packing 1, while " 7 " is read as 7 despite its blanks. A decimal comma and a decimal point
    // give the same 1.5.
    const struct {
        const char *weight, *packing;
        double g;
        int baleno;
    } cases[] = {{"1,5", "", 1.5, 1}, {"1.5", "6", 1.5, 6}, {"abc", "x", 0, 1}, {"", " 7 ", 0, 7}};
    for (const auto& c : cases) {
        // The same text goes into the weight and the volume, so one expected number checks that
        // both follow one rule.
        window->Edit4->setText(QString::fromLatin1(c.weight));
        window->Edit5->setText(QString::fromLatin1(c.weight));
        window->Edit6->setText(QString::fromLatin1(c.packing));
        // Item 1 starts with 20 in `baleno2`; clearing the field must store 1, not keep the old
        // number or write 0.
        window->Edit7->setText(QString());
        window->Uloit1->trigger();
        EXPECT_DOUBLE_EQ(column("g", 1).toDouble(), c.g) << c.weight;
        EXPECT_DOUBLE_EQ(column("objem", 1).toDouble(), c.g) << c.weight;
        EXPECT_EQ(column("baleno", 1).toInt(), c.baleno) << c.packing;
        EXPECT_EQ(column("baleno2", 1).toInt(), 1);
        EXPECT_FALSE(window->Changed);
    }
    // The drop-down of the volume units clears the choice.
    window->ComboBox2->showPopup();
    window->ComboBox2->hidePopup();
    EXPECT_EQ(window->ComboBox2->currentIndex(), -1);
    EXPECT_EQ(window->ComboBox2->count(), 2);
    window->Uloit1->trigger();
    EXPECT_EQ(column("mjo", 1).toString(), QString());
}

TEST_F(Goods, NewItemWithAnExistingNameSelectsTheFirstSuchRow)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    window->SpeedButton3->trigger();
    // A new row has the key 0 until it is saved; the database gives the real one.
    EXPECT_EQ(selectedKey(window), 0);
    EXPECT_TRUE(window->Edit1->isEnabled());
    EXPECT_FALSE(window->SpeedButton4->isEnabled());
    EXPECT_EQ(window->Edit1->text(), QString());
    window->Edit1->setText(QStringLiteral("cukr"));
    window->SpeedButton5->trigger();
    settle();
    EXPECT_EQ(names(window), (QStringList{"mouka", "Cukr", "cukr", "Banány", "cukr"}));
    // After the save the selection is found by name, case-sensitively: key 2 'Cukr' is passed over
    // and key 3 'cukr' is taken, although the row just saved is the last one.
    EXPECT_EQ(selectedKey(window), 3);
    EXPECT_EQ(value("SELECT nazev FROM zbozi WHERE klic>4").toString(), QStringLiteral("cukr"));
    // The packing was left empty, so the default of 1 applies to new items as well.
    EXPECT_EQ(value("SELECT baleno FROM zbozi WHERE klic>4").toInt(), 1);
}

TEST_F(Goods, RefusedSaveKeepsTheEditsAndTheRow)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    // The empty name is what makes the save fail; the changed code shows whether any part of the
    // record slips through.
    window->Edit1->clear();
    window->Edit2->setText(QStringLiteral("nový kód"));
    // Leaving the row: Yes saves, the save is refused, the row stays with the edits.
    answers.push(IDYES);
    click(window, 2);
    EXPECT_EQ(boxes(), (QStringList{SaveQuestion, EmptyName}));
    EXPECT_EQ(selectedKey(window), 1);
    EXPECT_TRUE(window->Changed);
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("nový kód"));
    EXPECT_EQ(column("kod", 1).toString(), QStringLiteral("M1"));
    // Closing asks the same and stays open when the save is refused.
    answers.push(IDYES);
    EXPECT_FALSE(window->FormCloseQuery());
    // Again two texts, not four: boxes() reports only what has appeared since it was last called.
    EXPECT_EQ(boxes(), (QStringList{SaveQuestion, EmptyName}));
    // No drops the edits.
    answers.push(IDNO);
    click(window, 2);
    settle();
    EXPECT_FALSE(window->Changed);
    EXPECT_EQ(column("kod", 1).toString(), QStringLiteral("M1"));
}

TEST_F(Goods, TickAloneIsAnEditAndNewAsksBeforeAddingTheRow)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    // Row 1 is stored with 0, so the tick is a real change, and Yes must write it as -1.
    window->CheckBox1->setChecked(true);
    EXPECT_TRUE(window->Changed);
    answers.push(IDYES);
    click(window, 3);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(column("nenacitat", 1).toInt(), -1);

    // A new row, then another "Vložit": the question comes first; No drops the unsaved row.
    window->SpeedButton3->trigger();
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 5);
    answers.push(IDNO);
    // Nothing was typed into the new row, yet it counts as unsaved and brings up the question. The
    // database keeps its four items because the row existed only in the list.
    window->SpeedButton3->trigger();
    settle();
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(value("SELECT count(*) FROM zbozi").toInt(), 4);
}

TEST_F(Goods, HeaderClickSortsByNameCaseSensitiveAndReloadKeepsIt)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    // Section 4 is the weight unit, but the order comes out by name: any header section clicked
    // here gives the same list. 'cukr' stands before 'Cukr' although its key is higher, so case
    // decides and not the loading order.
    window->ListView1->header()->sectionClicked(4);
    const QStringList sorted{"Banány", "cukr", "Cukr", "mouka"};
    EXPECT_EQ(names(window), sorted);
    // The selection follows the item, not the position: 'mouka' moved from the first row to the
    // last and is still selected.
    EXPECT_EQ(selectedKey(window), 1);
    // A second click does not reverse the order.
    window->ListView1->header()->sectionClicked(0);
    EXPECT_EQ(names(window), sorted);
    window->SpeedButton10->trigger();
    EXPECT_EQ(names(window), sorted);
    // A renamed item moves to its place.
    window->Edit1->setText(QStringLiteral("Amarant"));
    window->Uloit1->trigger();
    EXPECT_EQ(names(window), (QStringList{"Amarant", "Banány", "cukr", "Cukr"}));
}

TEST_F(Goods, PrintRestrictionCodesHelpAndTheMainWindowsMenu)
{
    TZboziForm* window = open();
    ASSERT_NE(window, nullptr);
    window->SpeedButton7->trigger();
    window->SpeedButton11->click();
    window->Item(QStringLiteral("Npovda2"))->trigger();
    mainItem("TiskZbozi")->trigger();
    // The log keeps the order of the calls. Its first and last entries are equal because the
    // window's own button and the main window's command must both print the selected item.
    EXPECT_EQ(dialogs.Log,
              (QStringList{"Print Zbozi|klic=1|||", "Constraints 4 1", "Help 9", "Print Zbozi|klic=1|||"}));

    mainItem("Vloit1")->trigger();
    EXPECT_EQ(selectedKey(window), 0);
    window->Edit1->setText(QStringLiteral("rýže"));
    mainItem("Uloit1")->trigger();
    settle();
    // No other item is called 'rýže', so selecting by name after the save lands on the new row,
    // and its key is now a real one.
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("rýže"));
    const int key = selectedKey(window);
    EXPECT_GT(key, 4);
    answers.push(IDYES);
    mainItem("Smazat1")->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM zbozi WHERE klic=%1").arg(key)).toInt(), 0);
    // No neighbouring row is selected after the deletion, which is why the main window's save and
    // delete commands go grey.
    EXPECT_EQ(selectedKey(window), -1);
    EXPECT_FALSE(mainItem("Uloit1")->isEnabled());
    EXPECT_FALSE(mainItem("Smazat1")->isEnabled());
}

TEST_F(Goods, EmptyCatalogueLocksTheFields)
{
    // The deletion runs after the fixture rows are inserted, so the window opens with no row to
    // select and nothing to edit.
    TZboziForm* window = open({"DELETE FROM zbozi"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(window->Edit1->isEnabled());
    EXPECT_FALSE(window->SpeedButton4->isEnabled());
    EXPECT_FALSE(window->SpeedButton5->isEnabled());
    EXPECT_FALSE(mainItem("Smazat1")->isEnabled());
}

TEST_F(Goods, UnitsWindowOpensFromTheMainWindow)
{
    // open() is not used here because it would go straight to the goods window.
    openFirm(GoodsRows());
    mainItem("ToolButton6")->trigger();
    settle();
    EXPECT_TRUE(answers.calls().empty()) << "no \"není v této verzi\" box";
    auto* units = qobject_cast<TTransformaceForm*>(form->ActiveAgendaWindow());
    ASSERT_NE(units, nullptr);
    // 'dm3' refers to 'cm3' as its base, yet both are top-level items: the list is flat.
    EXPECT_EQ(units->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Měrné jednotky"));
    mainItem("Zbo1")->trigger();
    settle();
    EXPECT_NE(qobject_cast<TZboziForm*>(form->ActiveAgendaWindow()), nullptr);
}

} // namespace

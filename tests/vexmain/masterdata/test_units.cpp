// The units of measure over a fixture firm, opened through the main window's command: the list in
// table order, the base names and coefficients, new, edit and delete through the unit dialog
// (a scripted double, and once the real dialog), and the unit dialog itself.

#include "agendawindowsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/masterdata/TNastavMJ.h"
#include "vexmain/masterdata/TTransformaceForm.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// The unit dialog as a script: records the texts it was given and answers with its own.
struct ScriptedUnitDialog : INastavMJ {
    // Refers to the list held by UnitDialogs, because the recorded texts have to outlive the
    // dialog object, which belongs to whoever asked for it.
    QStringList& Given;
    // No value stands for a cancelled dialog.
    std::optional<std::array<QString, 4>> Answer;
    ScriptedUnitDialog(QStringList& Given, std::optional<std::array<QString, 4>> Answer)
        : Given(Given), Answer(std::move(Answer))
    {
    }
    bool Execute(QString& t1, QString& t2, QString& t3, QString& t4) override
    {
        // Recorded before the answer is looked at, so a cancelled dialog leaves an entry too. Four
        // empty texts are recorded as "|||".
        Given << QStringList{t1, t2, t3, t4}.join(u'|');
        if (!Answer)
            return false;
        // The parameters carry texts both ways: the caller's values come in and are overwritten
        // only on acceptance.
        t1 = (*Answer)[0];
        t2 = (*Answer)[1];
        t3 = (*Answer)[2];
        t4 = (*Answer)[3];
        return true;
    }
};

// Decides which unit dialog a command gets: the scripted one by default, or a real TNastavMJ
// operated by Drive when Real is set.
struct UnitDialogs : vx::test::RecordingDialogs {
    // Grows by one entry per scripted dialog and is not cleared between commands, so a test
    // running two commands finds two entries.
    QStringList Given;
    // Copied into the dialog when it is created, so a test has to set it before triggering the
    // command.
    std::optional<std::array<QString, 4>> Answer;
    bool Real = false;
    // Must be set whenever Real is true, since calling an empty std::function throws.
    std::function<void(TNastavMJ&)> Drive;
    std::unique_ptr<INastavMJ> CreateNastavMJ() override
    {
        if (!Real)
            return std::make_unique<ScriptedUnitDialog>(Given, Answer);
        auto dialog = std::make_unique<TNastavMJ>();
        TNastavMJ* d = dialog.get();
        // The zero timer fires only once an event loop runs, which is after the dialog has been
        // handed over and executed. Using the dialog as context drops the call if it is destroyed
        // first, and the raw pointer stays good because returning the unique_ptr moves only the
        // ownership.
        QTimer::singleShot(0, d, [this, d] { Drive(*d); });
        return dialog;
    }
};

// Starts from an emptied table so that keys and order are known. idklic holds the klic of the base
// unit: dm3 and m3 point to key 1, cm3, while the 0 of cm3 matches no row and therefore shows as
// an empty base.
const QStringList StandardUnits{
    "DELETE FROM mj",
    "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (1, 0, 'cm3', 'základní jednotka', 1)",
    "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (2, 1, 'dm3', 'decimetr kubický', 1000)",
    "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (3, 1, 'm3', 'metr kubický', 1000000)",
};

class Units : public vx::test::AgendaWindowTest {
protected:
    void SetUp() override
    {
        AgendaWindowTest::SetUp();
        // Both assignments hand over addresses of members of this fixture, so ownership stays
        // here.
        io->Dialogs = &unitDialogs;
        form->AgendaFactory = &agendas;
    }
    TTransformaceForm* open(const QStringList& statements)
    {
        openFirm(statements);
        return reopen();
    }
    // Opens the window through the menu command and returns null if the active window is of
    // another type. The check here does not stop the test, so callers assert the pointer before
    // using it.
    TTransformaceForm* reopen()
    {
        mainItem("Transformace1")->trigger();
        settle();
        auto* window = qobject_cast<TTransformaceForm*>(form->ActiveAgendaWindow());
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Turns each row into one string of its four columns: name, description, base name and
    // coefficient, for example "dm3|decimetr kubický|cm3|1000".
    static QStringList rows(TTransformaceForm* window)
    {
        QStringList texts;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << window->ListView1->topLevelItem(i)->text(c);
            texts << row.join(u'|');
        }
        return texts;
    }
    // Reads the database rather than the list and gives "base key, space, coefficient", for
    // example "1 1000.5". The number has a decimal point here, while the list shows a comma. The
    // name goes straight into the SQL literal, so it must contain no apostrophe.
    QString stored(const QString& name)
    {
        return QStringLiteral("%1 %2")
            .arg(value("SELECT idklic FROM mj WHERE nazev='" + name + "'").toInt())
            .arg(value("SELECT koeficient FROM mj WHERE nazev='" + name + "'").toDouble());
    }

    UnitDialogs unitDialogs;
    TProgramAgendaFactory agendas;
};

TEST_F(Units, ListInTableOrderWithBaseNamesAndCommandsFollowTheSelection)
{
    // Neither -1 nor 99 is the key of a row, so both added units must show an empty base.
    TTransformaceForm* window = open(
        StandardUnits +
        QStringList{
            "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (4, -1, 'bal', 'balík', 2.5)",
            "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (5, 99, 'Ab', '', 0.125)"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Měrné jednotky"));
    EXPECT_EQ(rows(window), (QStringList{"cm3|základní jednotka||1", "dm3|decimetr kubický|cm3|1000",
                                         "m3|metr kubický|cm3|1000000", "bal|balík||2,5", "Ab|||0,125"}));
    // Sorting by name would bring "Ab" to the top, so cm3 still being first shows that the header
    // click changed nothing.
    window->ListView1->header()->sectionClicked(0);
    EXPECT_EQ(window->ListView1->topLevelItem(0)->text(0), QStringLiteral("cm3")) << "no sorting";
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 1);
    for (QAction* command :
         {window->SpeedButton4, window->SpeedButton3Edit, window->PopupSmazat1, window->Editovat1})
        EXPECT_TRUE(command->isEnabled());
    // These commands stay disabled although a row is selected, unlike the four above, which need
    // only a selection.
    EXPECT_FALSE(window->Item(QStringLiteral("Vloit1"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("Smazat2"))->isEnabled());
    EXPECT_FALSE(window->Tisk1->isEnabled());
    EXPECT_FALSE(window->SpeedButton7->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("Transformace1"))->isEnabled());
    window->FormActivate();
    window->Item(QStringLiteral("Npovda2"))->trigger();
    EXPECT_TRUE(dialogs.Log.contains(QStringLiteral("Help 8"))) << dialogs.Log.join(u';').toStdString();
    vx::test::saveScreenshot(sub(window), QStringLiteral("units-window"));
}

TEST_F(Units, EmptyTableDisablesDeleteAndEditButNewStillWorks)
{
    TTransformaceForm* window = open({"DELETE FROM mj"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);
    for (QAction* command :
         {window->SpeedButton4, window->SpeedButton3Edit, window->PopupSmazat1, window->Editovat1})
        EXPECT_FALSE(command->isEnabled());
    // The handlers are called directly because a disabled QAction ignores trigger(). This way
    // their own check for a missing selection is exercised: neither a dialog nor a message box may
    // appear.
    window->ListView1DblClick();
    window->SpeedButton2Click();
    EXPECT_TRUE(unitDialogs.Given.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
    unitDialogs.Answer = std::array<QString, 4>{"ks", "kus", "", "1"};
    window->SpeedButton3->trigger();
    // A new unit starts from four empty texts.
    EXPECT_EQ(unitDialogs.Given, QStringList{"|||"});
    EXPECT_EQ(rows(window), QStringList{"ks|kus||1"});
    // An empty base name is stored as key -1, not as 0.
    EXPECT_EQ(stored("ks"), "-1 1");
    EXPECT_TRUE(window->SpeedButton4->isEnabled());
}

TEST_F(Units, NewUnitStoresBaseKeyAndCoefficient)
{
    TTransformaceForm* window =
        open(StandardUnits +
             QStringList{
                 "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (4, 1, 'BAL', 'první', 1)",
                 "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (5, 1, 'bal', 'druhý', 1)"});
    ASSERT_NE(window, nullptr);
    // Each row gives the dialog's answer and the expected idklic and koeficient. Comma and point
    // both parse, so "1,5" and "1.5" give 1.5, while "abc" and an empty text give 0. Base names
    // match regardless of case, and the last match wins: "Bal" fits keys 4 and 5 and yields 5.
    // Unknown names yield -1, as does "f", which is not yet in the table when it names itself.
    const struct {
        const char *name, *base, *coefficient;
        int key;
        double stored;
    } cases[] = {
        {"a", "dm3", "1,5", 2, 1.5}, {"b", "DM3", "1.5", 2, 1.5}, {"c", "", "abc", -1, 0},
        {"d", "xyz", "", -1, 0},     {"e", "Bal", "2", 5, 2},     {"f", "f", "3", -1, 3},
    };
    for (const auto& c : cases) {
        unitDialogs.Answer = std::array<QString, 4>{c.name, "popis", c.base, c.coefficient};
        window->Vloit2->trigger();
        EXPECT_EQ(stored(c.name), QStringLiteral("%1 %2").arg(c.key).arg(c.stored)) << c.name;
        EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 1) << "the first row after each command";
    }
    // A unit naming itself as its base once it exists.
    unitDialogs.Answer = std::array<QString, 4>{"f", "popis", "f", "3"};
    // Five initial rows plus the six added above put "f" at index 10.
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(10));
    ASSERT_EQ(window->ListView1->SelectedRow()->text(0), QStringLiteral("f"));
    const int fKey = window->ListView1->SelectedRow()->Key();
    window->SpeedButton3Edit->trigger();
    // Now that the row exists, the lookup finds it and stores its own key as the base.
    EXPECT_EQ(stored("f"), QStringLiteral("%1 3").arg(fKey));
    EXPECT_EQ(rows(window).last(), QStringLiteral("f|popis|f|3"));
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 1);
}

TEST_F(Units, EditPassesTheShownTextsAndCancelWritesNothing)
{
    TTransformaceForm* window = open(StandardUnits);
    ASSERT_NE(window, nullptr);
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(1));
    unitDialogs.Answer.reset();
    window->Editovat1->trigger();
    // The dialog receives the base as the name shown in the list, not as the stored key.
    EXPECT_EQ(unitDialogs.Given, QStringList{"dm3|decimetr kubický|cm3|1000"});
    EXPECT_EQ(stored("dm3"), "1 1000");
    // A reload would have moved the selection back to the first row, key 1.
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 2) << "a cancelled dialog reloads nothing";

    unitDialogs.Answer = std::array<QString, 4>{"dm3", "litr", "cm3", "1000,5"};
    // The Return key edits the selected row as well. That is still dm3, because the cancelled
    // dialog left the selection alone.
    QTest::keyClick(window->ListView1, Qt::Key_Return);
    EXPECT_EQ(unitDialogs.Given.size(), 2);
    EXPECT_EQ(stored("dm3"), "1 1000.5");
    EXPECT_EQ(rows(window)[1], QStringLiteral("dm3|litr|cm3|1000,5"));
}

TEST_F(Units, DeletedBaseLeavesAnEmptyBaseAndComesBackAtTheNextOpening)
{
    TTransformaceForm* window = open(StandardUnits);
    ASSERT_NE(window, nullptr);
    // The reply has to be queued before the command, since the question is answered while
    // trigger() is still running.
    answers.push(IDNO);
    window->SpeedButton4->trigger();
    EXPECT_EQ(boxes(), QStringList{"Opravdu si přejete smazat aktuální záznam?"});
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 3);
    answers.push(IDYES);
    // The first row, cm3, is selected, so this removes the base of the other two units. They stay
    // in the list with an empty base name.
    window->PopupSmazat1->trigger();
    EXPECT_EQ(rows(window), (QStringList{"dm3|decimetr kubický||1000", "m3|metr kubický||1000000"}));

    // Puts the missing cm3 back into the table; the list shows it only after the next command.
    ASSERT_TRUE(io->EnsureVolumeUnits(firmPath));
    window->SpeedButton10->trigger();
    EXPECT_EQ(rows(window), (QStringList{"dm3|decimetr kubický||1000", "m3|metr kubický||1000000",
                                         "cm3|základní jednotka||1"}));
    // The restored cm3 gets a fresh key instead of its old key 1, which is why dm3 and m3 do not
    // regain their base.
    EXPECT_GT(value("SELECT klic FROM mj WHERE nazev='cm3'").toInt(), 3);
}

TEST_F(Units, NewUnitThroughTheRealDialog)
{
    TTransformaceForm* window = open(StandardUnits);
    ASSERT_NE(window, nullptr);
    unitDialogs.Real = true;
    // Runs inside the dialog's event loop and has to end by closing the dialog, otherwise the
    // command would never return.
    unitDialogs.Drive = [](TNastavMJ& d) {
        d.Edit1->setText(QStringLiteral("l"));
        d.Edit2->setText(QStringLiteral("litr"));
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("dm3")));
        d.Edit3->setText(QStringLiteral("1"));
        d.Button2->click();
    };
    window->SpeedButton3->trigger();
    EXPECT_EQ(rows(window).last(), QStringLiteral("l|litr|dm3|1"));
    // The chosen base dm3 is stored as its key, 2.
    EXPECT_EQ(stored("l"), "2 1");
}

// ---- The unit dialog ----

class UnitDialog : public Units {
protected:
    // Runs the dialog over the texts; Drive acts inside it.
    bool run(std::array<QString, 4>& texts, const std::function<void(TNastavMJ&)>& drive)
    {
        TNastavMJ dialog;
        // Capturing by reference is sound because Execute returns only after the dialog is closed,
        // while the dialog and drive are both still alive.
        QTimer::singleShot(0, &dialog, [&] { drive(dialog); });
        return dialog.Execute(texts[0], texts[1], texts[2], texts[3]);
    }
};

TEST_F(UnitDialog, OkReturnsTheTextsAndRefusesOnlyAnEmptyName)
{
    // The second dm3 gives the drop-down two equal items, at indexes 1 and 3. The firm must be
    // open before a dialog is built, as the items come from its units.
    openFirm(StandardUnits +
             QStringList{
                 "INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (4, 1, 'dm3', 'druhý', 1)"});
    // Shown but never executed, so it reveals the state before any texts are passed in: four
    // items, one per unit, and none selected.
    TNastavMJ look;
    EXPECT_EQ(look.Panel2->palette().color(QPalette::Window), QColor(19, 41, 85));
    EXPECT_EQ(look.windowTitle(), QStringLiteral("Nastavení měrné jednotky"));
    EXPECT_EQ(look.ComboBox1->count(), 4);
    EXPECT_EQ(look.ComboBox1->currentIndex(), -1);
    look.Edit1->setText(QStringLiteral("dm3"));
    look.show();
    vx::test::saveScreenshot(&look, QStringLiteral("unit-dialog"));

    std::array<QString, 4> texts{"dm3", "decimetr", "dm3", "1000"};
    int refusals = 0;
    EXPECT_TRUE(run(texts, [&](TNastavMJ& d) {
        EXPECT_EQ(d.ComboBox1->currentIndex(), 3) << "the last equal item";
        d.Edit1->clear();
        d.Button2->click();
        // Counted between the two clicks, so that the one message can be tied to the empty name
        // and not to the blanks that follow.
        refusals = int(answers.calls().size());
        EXPECT_TRUE(d.isVisible());
        // Three blanks pass as a name and come back untrimmed, as the final comparison of the
        // texts shows.
        d.Edit1->setText(QStringLiteral("   "));
        d.Button2->click();
    }));
    EXPECT_EQ(refusals, 1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Je nutné zadat název jednotky!"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
    EXPECT_EQ(texts, (std::array<QString, 4>{"   ", "decimetr", "dm3", "1000"}));
}

TEST_F(UnitDialog, UnknownBaseOrAnEmptyDropDownGiveAnEmptyBase)
{
    openFirm(StandardUnits);
    // No unit is called "nic", so nothing gets selected and the unknown name is not handed back.
    std::array<QString, 4> unknown{"x", "", "nic", "1"};
    EXPECT_TRUE(run(unknown, [](TNastavMJ& d) { d.Button2->click(); }));
    EXPECT_EQ(unknown[2], QString());

    std::array<QString, 4> dropped{"x", "", "m3", "1"};
    EXPECT_TRUE(run(dropped, [](TNastavMJ& d) {
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("m3"));
        // Opening the list and closing it without a choice drops the preselected m3, so the base
        // comes back empty even though it was valid.
        d.ComboBox1->showPopup();
        d.ComboBox1->hidePopup();
        d.Button2->click();
    }));
    EXPECT_EQ(dropped[2], QString());
}

TEST_F(UnitDialog, StornoAndEscapeChangeNothing)
{
    openFirm(StandardUnits);
    const std::array<QString, 4> before{"dm3", "decimetr", "cm3", "1000"};
    // Each way edits a field before leaving, so unchanged texts prove that the edit was discarded.
    // One uses Button1, the other Escape pressed within a field.
    const std::function<void(TNastavMJ&)> ways[] = {
        [](TNastavMJ& d) {
            d.Edit1->setText(QStringLiteral("jiná"));
            d.Button1->click();
        },
        [](TNastavMJ& d) {
            d.Edit2->setText(QStringLiteral("jiný"));
            QTest::keyClick(d.Edit2, Qt::Key_Escape);
        },
    };
    for (const auto& way : ways) {
        // A fresh copy for each way keeps a change made by the first from affecting the second.
        std::array<QString, 4> texts = before;
        EXPECT_FALSE(run(texts, way));
        EXPECT_EQ(texts, before);
    }
}

} // namespace

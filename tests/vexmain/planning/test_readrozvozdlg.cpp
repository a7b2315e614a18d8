// The stored-plans dialog on the fixture firm with its plans (plans.sql), the clock at 15.3.2026:
// the form, the month filters, the buttons, "Ok" and the overwrite question, "Nový", "Smazat" in
// one transaction, rename and re-date, the overwrite bar, and both launchers through the
// program's dialog factory.

#include "planningsupport.h"

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TReadRozvozDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vx::win;

namespace {

// The date prompt: records what it was asked and answers from the script.
struct DatePrompt {
    // Offered is the value the date had on entry, so a test can check what the caller proposed
    // apart from what was answered.
    struct Call {
        QString Caption, Prompt;
        QDate Offered;
    };
    // Kept in call order and never cleared here, so the calls of several dialogs opened in one
    // test add up.
    std::vector<Call> Calls;
    // An answer is not used up by a prompt: it serves every later one until the test sets another
    // or resets it.
    std::optional<QDate> Answer; // none: cancelled
};

// One object is made for each request, so it keeps only a reference; the script and the record
// live on in the DatePrompt, which must outlive it.
class DateDialog : public IChDatumDlg {
public:
    explicit DateDialog(DatePrompt& prompt) : Prompt(prompt) {}
    bool Execute(const QString& caption, const QString& prompt, QDate& date) override
    {
        // Recorded before the answer is looked at, so that cancelled prompts are counted too. On a
        // cancel the caller's date stays as it was.
        Prompt.Calls.push_back({caption, prompt, date});
        if (!Prompt.Answer)
            return false;
        date = *Prompt.Answer;
        return true;
    }

private:
    DatePrompt& Prompt;
};

// Replaces the date prompt alone; whatever else the program asks for comes from the inherited
// factory. The fixture reads and scripts the prompt through Dates.
class Dialogs : public TProgramDialogFactory {
public:
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override { return std::make_unique<DateDialog>(Dates); }
    DatePrompt Dates;
};

// The names come in the order of the rows, so comparing them with a list checks the sorting as
// well as the filter.
QStringList Names(const TReadRozvozDlg& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.RowCount(); ++i)
        names << dialog.RowText(i, 0);
    return names;
}

// Gives the first row whose name matches exactly, letter case included, or -1, the same number the
// dialog uses for "no row selected".
int RowNamed(const TReadRozvozDlg& dialog, const QString& name)
{
    for (int i = 0; i < dialog.RowCount(); ++i)
        if (dialog.RowText(i, 0) == name)
            return i;
    return -1;
}

const QString OverwriteQuestion =
    QStringLiteral("Přejete si přepsat existující rozvoz?\nStávající rozvoz bude nenávratně ztracen!");

// Opens the dialogs without running them modally: the tests call the click handlers directly, then
// read Result() for the plan's key and result() for the way the dialog was closed.
class PlansDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs without a database.
        ASSERT_FALSE(firm.path().isEmpty());
        firm.executeScript(QStringLiteral("planning/plans.sql"));
        // The day and the time both matter: they return as the suggested name "15.3.2026" and as
        // the stored time 10:20:30 of a new plan.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), false);
        // Possible only once the program exists, because InOut is reached through it. A test that
        // builds the program anew has to set this again.
        program->InOut->Dialogs = &dialogs;
    }
    void TearDown() override
    {
        // The program goes first, while the clock is still fixed; after that the fixed time is
        // dropped so that it does not reach the next test.
        program.reset();
        vx::clock::setFixedNow(QDateTime());
    }
    // The three calls set the mode, show March in the date filter and fill the list with it.
    // FillList takes the month of the delivery date first and the month of the last change second;
    // 0 means no filter.
    std::unique_ptr<TReadRozvozDlg> OpenDialog()
    {
        auto d = std::make_unique<TReadRozvozDlg>();
        d->SetOpenMode();
        d->SetMonth(3);
        d->FillList(3, 0);
        return d;
    }
    // With both months 0 the list holds the plans of all months, which is why the save tests start
    // from four rows.
    std::unique_ptr<TReadRozvozDlg> SaveDialog()
    {
        auto d = std::make_unique<TReadRozvozDlg>();
        d->SetSaveMode();
        d->FillList(0, 0);
        return d;
    }
    // A plan's own row is found by klic, its rows in the other tables by idrozvoz.
    // Rows("roztrasy", 2) asks "select count(*) from roztrasy where idrozvoz=2".
    int Rows(const QString& table, int plan)
    {
        const QString column =
            table == QLatin1String("rozvoz") ? QStringLiteral("klic") : QStringLiteral("idrozvoz");
        return firm.count(QStringLiteral("select count(*) from %1 where %2=%3").arg(table, column).arg(plan));
    }
    // Where several plans share the name, max picks the one with the highest key.
    int KeyNamed(const QString& name)
    {
        return firm.count(QStringLiteral("select max(klic) from rozvoz where nazev='%1'").arg(name));
    }
    // Stores 1 or 0. The tests that bar overwriting do so before they create the dialog.
    void BarOverwriting(bool on)
    {
        TSetingManager(QStringLiteral("\\MainSeting"), 0)
            .WriteInteger(QStringLiteral("NeUmoznitPrepsatRozvoz"), on);
    }

    // Members are destroyed in reverse order, so the program goes before the dialogs, the firm,
    // the answers and the settings folder it works with. Keep it declared last.
    vx::test::ScopedSettingsFolder settings;
    // Replies to message boxes are pushed before the action that asks; calls() keeps the text,
    // caption and flags of what was shown.
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    Dialogs dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
};

TEST_F(PlansDialog, FormOfTheControlTable)
{
    auto d = OpenDialog();
    EXPECT_EQ(d->size(), QSize(497, 359));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Načtení rozvozu"));
    EXPECT_EQ(d->Panel2->width(), 161);
    EXPECT_EQ(d->Panel2->palette().color(QPalette::Window), QColor(0x13, 0x29, 0x55));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Co otevřít?"));
    EXPECT_EQ(d->Label1->font().pixelSize(), 16);
    // isHidden is asked, not isVisible: the dialog is never shown here, and in Qt the children of
    // an unshown window are all reported as not visible.
    EXPECT_TRUE(d->Edit1->isHidden());
    EXPECT_TRUE(d->Button3->isHidden());
    EXPECT_TRUE(d->Button2->isDefault());
    EXPECT_EQ(d->Button2->text(), QStringLiteral("Ok"));
    EXPECT_EQ(d->Button1->text(), QStringLiteral("Storno"));
    EXPECT_EQ(d->Button4->text(), QStringLiteral("Smazat"));

    // One entry for the whole year and twelve months, so the index equals the month's number: 0 is
    // "<rok>", 3 is "Březen", 12 is "Prosince".
    ASSERT_EQ(d->ComboBox1->count(), 13);
    EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("<rok>"));
    EXPECT_EQ(d->ComboBox1->itemText(3), QStringLiteral("Březen"));
    EXPECT_EQ(d->ComboBox2->itemText(12), QStringLiteral("Prosince"));
    EXPECT_EQ(d->ComboBox1->currentIndex(), 3);

    QTreeView* list = d->findChild<QTreeView*>(QStringLiteral("ListView1"));
    ASSERT_TRUE(list);
    QStringList captions;
    for (int c = 0; c < 4; ++c)
        captions << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Název"), QStringLiteral("Datum rozvozu"),
                                     QStringLiteral("Datum změny"), QStringLiteral("Popis")}));
    // 70 pixels, wider where the font needs it for a whole date.
    const int dateWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000"));
    for (int column : {1, 2}) {
        EXPECT_GE(list->header()->sectionSize(column), 70);
        EXPECT_GT(list->header()->sectionSize(column), dateWidth);
    }
    // The column is hidden, not missing: its caption is in the model above, and RowText(row, 3)
    // still reads the description.
    EXPECT_TRUE(list->isColumnHidden(3));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    QStringList items;
    // A separator has no text of its own, so it is written as "-" to have its place in the menu
    // compared too.
    for (QAction* a : d->PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Přejmenování"), QStringLiteral("Změna datumu rozvozu"),
                           QStringLiteral("-"), QStringLiteral("Velké ikony"), QStringLiteral("Malé ikony"),
                           QStringLiteral("Seznam"), QStringLiteral("Podrobnosti")}));
    // The view styles switch between the icon view and the details.
    d->Velkikony1Click();
    // The casts give both sides of the comparison the same pointer type, QWidget*.
    EXPECT_EQ(d->Views->currentWidget(), static_cast<QWidget*>(d->IconView));
    EXPECT_EQ(d->IconView->iconSize(), QSize(32, 32));
    d->Seznam1Click();
    EXPECT_EQ(d->IconView->iconSize(), QSize(16, 16));
    d->Podrobnosti1Click();
    EXPECT_EQ(d->Views->currentWidget(), static_cast<QWidget*>(d->ListView1));
}

TEST_F(PlansDialog, MonthFiltersOneAtATimeNeverTheYear)
{
    auto d = OpenDialog();
    // March of every year, not April 2026 (whose last change is in March).
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Březen 2025"), QStringLiteral("Březen 2026")}));
    // This plan tells the two filters apart: delivered on 2 March but last changed on 1 April, it
    // belongs to March by date and to April by change.
    const int row = RowNamed(*d, QStringLiteral("Březen 2026"));
    EXPECT_EQ(d->RowText(row, 1), QStringLiteral("02.03.2026"));
    EXPECT_EQ(d->RowText(row, 2), QStringLiteral("01.04.2026"));
    EXPECT_EQ(d->RowText(row, 3), QStringLiteral("Velkoobchod"));
    EXPECT_FALSE(d->Button2->isEnabled());
    EXPECT_FALSE(d->Button4->isEnabled());
    d->SelectRow(row);
    EXPECT_TRUE(d->Button2->isEnabled());
    EXPECT_TRUE(d->Button4->isEnabled());

    // Choosing the change month resets the date month, and the other way round.
    d->ComboBox2->setCurrentIndex(3);
    emit d->ComboBox2->activated(3);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    // "Březen 2026" drops out because of its change on 1 April, and "Duben 2026" comes in because
    // it was last changed in March.
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Březen 2025"), QStringLiteral("Duben 2026")}));
    EXPECT_FALSE(d->Button2->isEnabled());
    // A row is selected first, so that the disabled buttons further down show that the new filter
    // dropped the selection.
    d->SelectRow(0);
    d->ComboBox1->setCurrentIndex(4);
    emit d->ComboBox1->activated(4);
    EXPECT_EQ(d->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Duben 2026")}));
    EXPECT_FALSE(d->Button2->isEnabled());
    EXPECT_FALSE(d->Button4->isEnabled());

    d->ComboBox1->setCurrentIndex(0);
    emit d->ComboBox1->activated(0);
    // With both filters at 0 no month is left out, and all four stored plans are listed.
    EXPECT_EQ(d->RowCount(), 4);

    // In open mode a double-click ("Ok") takes the plan without a question.
    const int january = RowNamed(*d, QStringLiteral("Leden 2026"));
    d->SelectRow(january);
    emit d->ListView1->doubleClicked(d->ListView1->model()->index(january, 0));
    // Result() is the key of the plan, here 4, while result() is the closing code of QDialog; the
    // tests check both because they can differ.
    EXPECT_EQ(d->Result(), 4);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(PlansDialog, SaveModeAsksBeforeAnExistingPlanIsOverwritten)
{
    auto d = SaveDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Uložení rozvozu"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Jak uložit?"));
    // The suggested name is today's date without leading zeros, unlike the date column of the
    // list, which writes "02.03.2026".
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("15.3.2026"));
    EXPECT_FALSE(d->Edit1->isHidden());
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(d->ListView1->isEnabled());
    EXPECT_EQ(d->RowCount(), 4);

    d->SelectRow(RowNamed(*d, QStringLiteral("Březen 2026")));
    // The reply has to be waiting before the click, since the question is asked and answered
    // inside Button2Click.
    answers.push(IDNO);
    d->Button2Click();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, OverwriteQuestion);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    // "No" leaves the dialog open with nothing chosen, so "Storno" can still follow and must keep
    // the result at 0.
    EXPECT_EQ(d->Result(), 0);
    EXPECT_NE(d->result(), QDialog::Accepted);
    d->Button1Click();
    EXPECT_EQ(d->Result(), 0);

    auto again = SaveDialog();
    again->SelectRow(RowNamed(*again, QStringLiteral("Březen 2026")));
    answers.push(IDYES);
    again->Button2Click();
    EXPECT_EQ(again->Result(), 2);
    EXPECT_EQ(again->result(), QDialog::Accepted);
}

TEST_F(PlansDialog, NewPlanRowAndItsKey)
{
    // Another planner's plan arrives right after ours: the new plan is still the row posted here.
    firm.execute(QStringLiteral("CREATE TRIGGER cizi AFTER INSERT ON rozvoz WHEN NEW.nazev <> 'Cizí' "
                                "BEGIN INSERT INTO rozvoz (nazev) VALUES ('Cizí'); END"));

    auto d = SaveDialog();
    d->Edit1->setText(QStringLiteral("Sobota"));
    d->Button3Click();
    const int key = KeyNamed(QStringLiteral("Sobota"));
    ASSERT_GT(key, 4);
    EXPECT_GT(KeyNamed(QStringLiteral("Cizí")), key);
    // Date and time are stored in separate columns; a time is kept on the day 30.12.1899, the zero
    // day of such values. The description of a new plan is a single space.
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz where klic=%1 and popis=' ' and "
                                        "datvyt=#3/15/2026# and datzmen=#3/15/2026# and "
                                        "casvyt=#12/30/1899 10:20:30# and caszmen=#12/30/1899 10:20:30#")
                             .arg(key)),
              1);
    // Four stored plans, the new one and the foreign one: the list was filled again after the
    // insert.
    EXPECT_EQ(d->RowCount(), 6);
    EXPECT_EQ(d->NewPlan(), key);
    // The new row is already selected, so "Ok" is enabled at once; as it is the plan made in this
    // dialog, "Ok" takes it without the overwrite question.
    EXPECT_EQ(d->RowKey(d->SelectedRow()), key);
    EXPECT_TRUE(d->Button2->isEnabled());
    // The delivery date is asked for only when overwriting is barred; here the plan simply gets
    // today's.
    EXPECT_TRUE(dialogs.Dates.Calls.empty());
    d->Button2Click();
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(d->Result(), key);

    // "Nový" then "Storno": the row stays, nothing is chosen; in the next run it is an existing plan.
    auto second = SaveDialog();
    second->Edit1->setText(QStringLiteral("Neděle"));
    second->Button3Click();
    second->Button1Click();
    EXPECT_EQ(second->Result(), 0);
    const int kept = KeyNamed(QStringLiteral("Neděle"));
    EXPECT_GT(kept, 0);
    // What counts as new is known only to the dialog that made the plan, so another dialog asks
    // about the same row, and "No" leaves nothing chosen.
    auto third = SaveDialog();
    third->SelectRow(RowNamed(*third, QStringLiteral("Neděle")));
    answers.push(IDNO);
    third->Button2Click();
    EXPECT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(third->Result(), 0);
}

// A name that a stored plan has already (letter case aside) is asked about before a second
// plan of it is stored; a name of no plan is not.
TEST_F(PlansDialog, ANameInUseAsksBeforeASecondPlanOfIt)
{
    const QString question = QStringLiteral("Rozvoz s názvem \u201Ebřezen 2026\u201C již existuje.\nPřejete "
                                            "si uložit další rozvoz stejného názvu?");
    auto d = SaveDialog();
    d->Edit1->setText(QStringLiteral("březen 2026"));
    answers.push(IDNO);
    d->Button3Click();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, question);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    // After "No" no key is remembered and no row is added, yet the dialog stays usable, and the
    // same click is repeated below.
    EXPECT_EQ(d->NewPlan(), 0);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 4);

    answers.push(IDYES);
    d->Button3Click();
    EXPECT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 5);
    EXPECT_EQ(d->NewPlan(), KeyNamed(QStringLiteral("březen 2026")));
    EXPECT_GT(d->NewPlan(), 4);

    // Clears the record of the calls as well, so the check below sees only what the next click
    // asks.
    answers.clear();
    d->Edit1->setText(QStringLiteral("Březen 2027"));
    d->Button3Click();
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 6);
}

TEST_F(PlansDialog, FailedNewPlanSaysSoAndChoosesNothing)
{
    // The trigger aborts every insert into rozvoz, which makes "Nový" fail in the database itself.
    firm.execute(QStringLiteral(
        "CREATE TRIGGER plno BEFORE INSERT ON rozvoz BEGIN SELECT RAISE(ABORT, 'disk plný'); END"));
    // With the bar on, a successful "Nový" closes the dialog at once, so this is the mode in which
    // a failure could wrongly be taken for a choice.
    BarOverwriting(true);
    auto d = SaveDialog();
    d->SelectRow(-1);
    d->Edit1->setText(QStringLiteral("Sobota"));
    d->Button3Click();
    // Has to be an ASSERT: back() on an empty list is undefined, so the test must stop here if
    // nothing was shown.
    ASSERT_FALSE(answers.calls().empty());
    EXPECT_EQ(answers.calls().back().text, QStringLiteral("Nový rozvoz se nepodařilo založit."));
    EXPECT_EQ(answers.calls().back().caption, QStringLiteral("Chyba"));
    EXPECT_EQ(d->NewPlan(), 0);
    EXPECT_EQ(d->SelectedRow(), -1);
    EXPECT_EQ(d->Result(), 0);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 4);
}

TEST_F(PlansDialog, OverwriteBarDisablesTheListAndNewClosesAtOnce)
{
    BarOverwriting(true);
    auto d = SaveDialog();
    EXPECT_FALSE(d->ListView1->isEnabled());

    // An empty name does nothing.
    d->Edit1->clear();
    // The empty name is caught before the date prompt and before the insert, so neither the
    // prompts nor the rows grow.
    d->Button3Click();
    EXPECT_TRUE(dialogs.Dates.Calls.empty());
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 4);

    dialogs.Dates.Answer = QDate(2026, 3, 20);
    d->Edit1->setText(QStringLiteral("Pátek"));
    d->Button3Click();
    ASSERT_EQ(dialogs.Dates.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Dates.Calls[0].Caption, QStringLiteral("Změna datumu"));
    EXPECT_EQ(dialogs.Dates.Calls[0].Prompt, QStringLiteral("Zadejte datum rozvozu:"));
    // The prompt starts from today's date on the fixed clock, not from the scripted answer.
    EXPECT_EQ(dialogs.Dates.Calls[0].Offered, QDate(2026, 3, 15));
    const int key = KeyNamed(QStringLiteral("Pátek"));
    // The key is set and the dialog accepted by "Nový" alone; "Ok" was not clicked.
    EXPECT_EQ(d->Result(), key);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(answers.calls().empty());
    // The chosen day goes only to the delivery date. The change date stays the day of the work, 15
    // March. The date literals put the month first.
    EXPECT_EQ(
        firm.count(QStringLiteral("select count(*) from rozvoz where klic=%1 and datvyt=#3/20/2026# and "
                                  "datzmen=#3/15/2026#")
                       .arg(key)),
        1);

    // A cancelled date prompt keeps today.
    dialogs.Dates.Answer.reset();
    auto next = SaveDialog();
    next->Edit1->setText(QStringLiteral("Sobota"));
    next->Button3Click();
    EXPECT_EQ(
        firm.count(QStringLiteral("select count(*) from rozvoz where nazev='Sobota' and datvyt=#3/15/2026#")),
        1);
    EXPECT_EQ(next->Result(), KeyNamed(QStringLiteral("Sobota")));
}

// Needs no firm or program, only a settings folder of its own, so it stands outside the fixture.
TEST(PlansDialogSetting, OnlyANonZeroNumberBarsOverwriting)
{
    vx::test::ScopedSettingsFolder settings;
    const QString key = QString::fromLatin1(TSetingManager::ProgramKey) + QStringLiteral("\\MainSeting");
    const QString name = QStringLiteral("NeUmoznitPrepsatRozvoz");
    using vx::registry::Root;
    // With no value stored at all, overwriting is allowed.
    EXPECT_FALSE(TReadRozvozDlg::OverwriteBarred());
    // The cases run in this order on one value, each replacing what the one before it left. A text
    // "1" does not bar, since only a number counts, while 0xFFFFFFFF does, being other than zero.
    const std::vector<std::pair<std::function<void()>, bool>> cases{
        {[&] { vx::registry::writeDWord(Root::CurrentUser, key, name, 1); }, true},
        {[&] { vx::registry::writeDWord(Root::CurrentUser, key, name, 0); }, false},
        {[&] { vx::registry::writeDWord(Root::CurrentUser, key, name, 0xFFFFFFFFu); }, true},
        {[&] { vx::registry::writeString(Root::CurrentUser, key, name, QStringLiteral("1")); }, false},
        {[&] {
             // The value is set for the whole machine and removed for the user; the expected false
             // shows that only the user's own setting is read.
             vx::registry::writeDWord(Root::LocalMachine, key, name, 1);
             vx::registry::deleteValue(Root::CurrentUser, key, name);
         },
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        EXPECT_EQ(TReadRozvozDlg::OverwriteBarred(), cases[i].second) << "case " << i;
    }
}

TEST_F(PlansDialog, DeleteRemovesThePlanAndItsRowsInOneTransaction)
{
    // Plan 2 is the one deleted. The fixture gives it one row in rozvoz, two in roztrasy, three in
    // rozstop and two in fapol, which are the counts expected after the failed attempt.
    auto d = SaveDialog();
    d->SelectRow(RowNamed(*d, QStringLiteral("Březen 2026")));
    answers.push(IDNO);
    d->Button4Click();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete smazat rozvoz Březen 2026?"));
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(Rows(QStringLiteral("rozvoz"), 2), 1);

    // A failure after the routes are gone leaves every row and the list.
    firm.execute(QStringLiteral(
        "CREATE TRIGGER zamceno BEFORE DELETE ON fapol BEGIN SELECT RAISE(ABORT, 'zamčeno'); END"));
    answers.push(IDYES);
    d->Button4Click();
    // The record still holds the question answered "No"; the second question and the error message
    // bring it to three.
    ASSERT_GE(answers.calls().size(), 3u);
    EXPECT_TRUE(answers.calls().back().text.startsWith(
        QStringLiteral("Rozvoz se nepodařilo smazat, žádný jeho záznam nebyl odstraněn.")));
    // The text raised by the trigger is passed on in the message, so the user sees the database's
    // reason.
    EXPECT_TRUE(answers.calls().back().text.contains(QStringLiteral("zamčeno")));
    EXPECT_EQ(Rows(QStringLiteral("rozvoz"), 2), 1);
    EXPECT_EQ(Rows(QStringLiteral("roztrasy"), 2), 2);
    EXPECT_EQ(Rows(QStringLiteral("rozstop"), 2), 3);
    EXPECT_EQ(Rows(QStringLiteral("fapol"), 2), 2);
    EXPECT_EQ(d->RowCount(), 4);
    // The failed deletion keeps the plan selected, and the next attempt relies on that: it clicks
    // "Smazat" again without selecting a row.
    EXPECT_EQ(d->RowKey(d->SelectedRow()), 2);

    firm.execute(QStringLiteral("DROP TRIGGER zamceno"));
    answers.clear();
    answers.push(IDYES);
    d->Button4Click();
    // Only the question is shown; a deletion that succeeds is not announced.
    EXPECT_EQ(answers.calls().size(), 1u);
    for (const char* table : {"rozvoz", "roztrasy", "rozstop", "fapol"})
        EXPECT_EQ(Rows(QString::fromLatin1(table), 2), 0) << table;
    // Plan 3 has one row in each table and must keep them, which shows that the deletion is
    // limited to the plan's own key.
    for (const char* table : {"rozvoz", "roztrasy", "rozstop", "fapol"})
        EXPECT_EQ(Rows(QString::fromLatin1(table), 3), 1) << table;
    // The restriction links of the plan's stop and route stay.
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from propojeniomezeni where idtypzdroje<2")), 3);
    EXPECT_EQ(d->RowCount(), 3);
    EXPECT_EQ(RowNamed(*d, QStringLiteral("Březen 2026")), -1);
    EXPECT_FALSE(d->Button4->isEnabled());
    EXPECT_FALSE(d->Button2->isEnabled());
}

TEST_F(PlansDialog, RenameAndRedateLeaveTheChangeDate)
{
    // Counts 1 as long as plan 2 keeps its stored change date and time. It is asked after the
    // rename and again after the new date.
    const QString unchanged = QStringLiteral(
        "select count(*) from rozvoz where klic=2 and datzmen=#4/1/2026# and caszmen=#12/30/1899 16:45:10#");
    auto d = OpenDialog();
    QStringList asked;
    // Replaces the text prompt of the dialog, notes its caption, label and offered value, and
    // returns an empty text.
    d->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        asked << caption << prompt << value;
        return QString();
    };
    d->SelectRow(RowNamed(*d, QStringLiteral("Březen 2026")));
    d->Pejmenovn1Click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Změna názvu rozvozu"), QStringLiteral("Zadejte :"),
                                  QStringLiteral("Březen 2026")}));
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz where klic=2 and nazev=''")), 1);
    EXPECT_EQ(firm.count(unchanged), 1);
    // The list is filled again with the date month (March).
    EXPECT_EQ(d->RowCount(), 2);
    EXPECT_FALSE(d->Button2->isEnabled());

    // The row's date, read in the Czech form, is offered; the new one is stored.
    int row = -1;
    // The plan's name is empty by now, so RowNamed with the old name would find nothing; the row
    // is looked up by its key.
    for (int i = 0; i < d->RowCount(); ++i)
        if (d->RowKey(i) == 2)
            row = i;
    d->SelectRow(row);
    dialogs.Dates.Answer = QDate(2026, 4, 1);
    d->Zmnadatumurozvozu1Click();
    ASSERT_EQ(dialogs.Dates.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Dates.Calls[0].Caption, QStringLiteral("Změna datumu"));
    EXPECT_EQ(dialogs.Dates.Calls[0].Prompt, QStringLiteral("Zadejte nový datum rozvozu:"));
    // The row shows "02.03.2026", which has to be read day first: 2 March, not 3 February.
    EXPECT_EQ(dialogs.Dates.Calls[0].Offered, QDate(2026, 3, 2));
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz where klic=2 and datvyt=#4/1/2026#")),
              1);
    EXPECT_EQ(firm.count(unchanged), 1);
    // Plan 2 now belongs to April, so the list, filled again for March, no longer shows it.
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Březen 2025")}));

    // A cancelled prompt changes nothing; a key without a row changes nothing.
    d->SelectRow(0);
    dialogs.Dates.Answer.reset();
    d->Zmnadatumurozvozu1Click();
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz where klic=1 and datvyt=#3/10/2025#")),
              1);
    // No plan has the key 99: the update finds no row and must not add one.
    d->SetPlanName(99, QStringLiteral("Nikdo"));
    EXPECT_EQ(firm.count(QStringLiteral("select count(*) from rozvoz")), 4);
}

// Runs Step on the stored-plans dialog once it is shown modally.
void WhenShown(const std::function<void(TReadRozvozDlg&)>& Step)
{
    vx::test::answerModal<TReadRozvozDlg>(Step, {.Repeat = false});
}

TEST_F(PlansDialog, LaunchersThroughTheProgramFactoryReturnTheChosenKey)
{
    // The old program is destroyed before the new one opens the same firm. The new one has its own
    // InOut, so the real factory is set on it afterwards.
    program.reset();
    program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
    TProgramDialogFactory factory;
    program->InOut->Dialogs = &factory;

    QStringList listed;
    int month = -1;
    // The step runs while the launcher is still waiting, so the locals it captures by reference
    // are alive, and their values are checked once the launcher has returned.
    WhenShown([&](TReadRozvozDlg& d) {
        listed = Names(d);
        month = d.ComboBox1->currentIndex();
        d.SelectRow(RowNamed(d, QStringLiteral("Březen 2026")));
        vx::test::saveScreenshot(&d, QStringLiteral("plans-open"));
        // click() does nothing on a disabled button, so this also depends on the row having been
        // selected first.
        d.Button2->click();
    });
    EXPECT_EQ(program->InOut->ShowOpenDistributionDialog(), 2);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Březen 2025"), QStringLiteral("Březen 2026")}));
    EXPECT_EQ(month, 3);

    WhenShown([&](TReadRozvozDlg& d) {
        d.Edit1->setText(QStringLiteral("Nový týden"));
        d.Button3->click();
        vx::test::saveScreenshot(&d, QStringLiteral("plans-save"));
        d.Button2->click();
    });
    const int saved = program->InOut->ShowSaveDistributionDialog();
    EXPECT_EQ(saved, KeyNamed(QStringLiteral("Nový týden")));
    EXPECT_GT(saved, 4);
    EXPECT_TRUE(answers.calls().empty());

    // "Co otevřít?" with the only plan of the month shows it chosen; the save's name
    // suggests the plan's delivery day.
    firm.execute(QStringLiteral("DELETE FROM rozvoz WHERE klic<>2"));
    // The starting value -2 means that the step never ran; -1 means that it ran and found no row
    // selected.
    int chosen = -2;
    bool enabled = false;
    WhenShown([&](TReadRozvozDlg& d) {
        chosen = d.SelectedRow() >= 0 ? d.RowKey(d.SelectedRow()) : -1;
        enabled = d.Button2->isEnabled();
        d.Button2->click();
    });
    EXPECT_EQ(program->InOut->ShowOpenDistributionDialog(), 2);
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(enabled);
    // A valid day is suggested as the name, 17.3.2026; a null date falls back to today on the
    // fixed clock, 15.3.2026.
    const struct {
        QDate day;
        const char* suggested;
    } days[] = {{QDate(2026, 3, 17), "17.3.2026"}, {QDate(), "15.3.2026"}};
    for (const auto& c : days) {
        QString suggested;
        WhenShown([&](TReadRozvozDlg& d) {
            suggested = d.Edit1->text();
            d.Button1->click();
        });
        EXPECT_EQ(program->InOut->ShowSaveDistributionDialog(c.day), 0);
        EXPECT_EQ(suggested, QString::fromLatin1(c.suggested));
    }

    // Escape closes with nothing chosen, also after a row was selected.
    WhenShown([](TReadRozvozDlg& d) {
        // Selecting a row alone must not count as choosing it, so the launcher still has to return
        // 0.
        d.SelectRow(0);
        // The key goes to the list, where the focus would be after a selection, so Escape has to
        // work from there and not only on the dialog itself.
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    EXPECT_EQ(program->InOut->ShowOpenDistributionDialog(), 0);
}

} // namespace

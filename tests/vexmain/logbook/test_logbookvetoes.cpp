// The questions before unsaved settings are lost, with real refusals: the tree keeps its node
// (by click and by key), the page control its tab; the templates pin the trips tab; the
// program's own changes ask nothing; closing and "Obnovit" ask too.

#include "logbooksupport.h"

#include "vexmain/mainform/TMainForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace vx::logbook;
using namespace vx::win;

namespace vx::test {
namespace {

const QString VehicleQuestion = QStringLiteral("Přejete si uložit změny v nastavení vozidla?");
const QString PersonQuestion = QStringLiteral("Přejete si uložit změny v nastavení osoby?");

class LogBookVetoTest : public LogBookTest {
protected:
    void SetUp() override
    {
        LogBookTest::SetUp();
        open();
        vehicle = node(TGroup::Vehicles, QStringLiteral("1A1 0007"));
        person = node(TGroup::Drivers, QStringLiteral("Novák"));
        click(vehicle);
        ASSERT_EQ(window->SelectedNode(), vehicle);
        log.clear();
    }
    // Edits of the two settings pages, as typing makes them.
    void editBoth()
    {
        window->Edit1->setText(window->Edit1->text() + QLatin1Char('8'));
        window->Edit11->setText(window->Edit11->text() + QLatin1Char('a'));
        ASSERT_TRUE(window->VehicleChanged);
        ASSERT_TRUE(window->PersonChanged);
    }

    QTreeWidgetItem* vehicle = nullptr;
    QTreeWidgetItem* person = nullptr;
};

TEST_F(LogBookVetoTest, BothQuestionsInTheirOrderThenTheNewNode)
{
    editBoth();
    answers.push(IDNO);
    answers.push(IDNO);
    click(person);
    ASSERT_EQ(answers.calls().size(), 2u);
    for (const auto& call : answers.calls()) {
        EXPECT_EQ(call.caption, QStringLiteral("Dotaz"));
        EXPECT_EQ(call.flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    EXPECT_EQ(boxes(), (QStringList{VehicleQuestion, PersonQuestion}));
    EXPECT_EQ(window->SelectedNode(), person);
    EXPECT_TRUE(log.contains(QStringLiteral("LoadPerson 1 Novák")));
    EXPECT_FALSE(log.contains(QStringLiteral("SaveVehicle")));
    EXPECT_FALSE(window->VehicleChanged);
    EXPECT_FALSE(window->PersonChanged);

    // Yes saves through each page's save command before the node changes.
    editBoth();
    answers.push(IDYES);
    answers.push(IDYES);
    log.clear();
    click(vehicle);
    EXPECT_EQ(boxes(), (QStringList{VehicleQuestion, PersonQuestion}));
    EXPECT_EQ(log.mid(0, 2), (QStringList{"SaveVehicle", "SavePerson"}));
    EXPECT_EQ(window->SelectedNode(), vehicle);
}

TEST_F(LogBookVetoTest, CancelKeepsTheOldNodeByClickAndByKey)
{
    // Only the vehicle page edited: one question.
    window->Edit1->setText(QStringLiteral("1A1 0008"));
    answers.push(IDCANCEL);
    click(person);
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->SelectedNode(), vehicle);
    EXPECT_TRUE(vehicle->isSelected());
    EXPECT_FALSE(person->isSelected());
    EXPECT_TRUE(window->VehicleChanged);
    EXPECT_TRUE(window->Calls("LoadPerson").isEmpty());

    answers.push(IDCANCEL);
    window->TreeView1->setFocus();
    QTest::keyClick(window->TreeView1, Qt::Key_Down);
    settle();
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->SelectedNode(), vehicle);
    EXPECT_TRUE(window->VehicleChanged);

    // A Cancel to the second question refuses too; the first answer stands.
    editBoth();
    answers.push(IDNO);
    answers.push(IDCANCEL);
    QTest::keyClick(window->TreeView1, Qt::Key_Down);
    settle();
    EXPECT_EQ(boxes(), (QStringList{VehicleQuestion, PersonQuestion}));
    EXPECT_EQ(window->SelectedNode(), vehicle);
    EXPECT_FALSE(window->VehicleChanged);
    EXPECT_TRUE(window->PersonChanged);

    // No lets the key move on: the next vehicle is loaded.
    answers.push(IDNO);
    QTest::keyClick(window->TreeView1, Qt::Key_Down);
    settle();
    EXPECT_EQ(boxes(), QStringList{PersonQuestion});
    EXPECT_EQ(window->SelectedNode(), node(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_EQ(window->Calls("LoadCar").last(), QStringLiteral("12 3C3 0012"));
}

TEST_F(LogBookVetoTest, TheTemplatesPinTheTripsTab)
{
    click(node(TGroup::Vehicles, RegularTripsCaption));
    ASSERT_EQ(window->ActiveTab(), TTab::Trips);
    log.clear();
    clickTab(TTab::Costs);
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    window->PageControl1->tabBar()->setFocus();
    QTest::keyClick(window->PageControl1->tabBar(), Qt::Key_Right);
    settle();
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    QTest::keyClick(window->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    settle();
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(window->Calls("UpdateTripCommands").isEmpty());

    // Another vehicle lets the user choose tabs again.
    click(vehicle);
    clickTab(TTab::Costs);
    EXPECT_EQ(window->ActiveTab(), TTab::Costs);
    EXPECT_EQ(window->Calls("UpdateTripCommands").size(), 1);
}

TEST_F(LogBookVetoTest, TabChangeAsksAndCancelKeepsTheTab)
{
    window->Edit1->setText(QStringLiteral("1A1 0008"));
    answers.push(IDCANCEL);
    clickTab(TTab::Statistics);
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->ActiveTab(), TTab::Trips);
    EXPECT_TRUE(window->VehicleChanged);
    EXPECT_TRUE(window->Calls("UpdateTripCommands").isEmpty());

    answers.push(IDYES);
    clickTab(TTab::Statistics);
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->ActiveTab(), TTab::Statistics);
    EXPECT_EQ(log.first(), QStringLiteral("SaveVehicle"));
    EXPECT_FALSE(window->VehicleChanged);
    EXPECT_EQ(window->Calls("UpdateTripCommands").size(), 1);
    // Entering the statistics of a vehicle brings back their prompt.
    EXPECT_TRUE(window->Panel4->isVisible());
    EXPECT_FALSE(window->ListView3->isEnabled());
}

TEST_F(LogBookVetoTest, TheProgramsOwnChangesAskNothing)
{
    editBoth();
    window->ShowTab(TTab::Vehicle);
    EXPECT_EQ(window->ActiveTab(), TTab::Vehicle);
    window->SelectNode(person);
    EXPECT_EQ(window->SelectedNode(), person);
    EXPECT_TRUE(boxes().isEmpty());
    // The tab handling did not run for the program's change.
    EXPECT_TRUE(window->Calls("UpdateTripCommands").isEmpty());
    window->ShowTab(TTab::Trips);
    clickTab(TTab::Persons);
    EXPECT_EQ(window->ActiveTab(), TTab::Persons);
    EXPECT_TRUE(boxes().isEmpty());
}

// Closing the window and "Obnovit" do not lose unsaved settings without the questions.
TEST_F(LogBookVetoTest, ClosingAndRefreshingAsk)
{
    window->Edit1->setText(QStringLiteral("1A1 0008"));
    answers.push(IDCANCEL);
    sub(window)->close();
    settle();
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    ASSERT_EQ(form->ChildOrder().size(), 1);
    EXPECT_TRUE(window->VehicleChanged);

    answers.push(IDCANCEL);
    window->SpeedButton45->trigger();
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->SelectedNode(), vehicle); // not rebuilt
    answers.push(IDNO);
    window->SpeedButton45->trigger();
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(window->SelectedNode(), nullptr);
    EXPECT_FALSE(window->VehicleChanged);

    window->Edit11->setText(QStringLiteral("Jan"));
    answers.push(IDYES);
    sub(window)->close();
    settle();
    EXPECT_EQ(boxes(), QStringList{PersonQuestion});
    EXPECT_TRUE(log.contains(QStringLiteral("SavePerson")));
    EXPECT_TRUE(form->ChildOrder().isEmpty());
    window = nullptr;
}

// Program exit and a firm change close the window only as its own closing does: a Cancel keeps
// the program, the firm, the window and its edits.
TEST_F(LogBookVetoTest, ExitAndFirmChangeStopAtACancel)
{
    window->Edit1->setText(QStringLiteral("1A1 0008"));
    const QString firm = io->FirmDatabasePath;
    int chosen = 0;
    io->ChooseFirm = [&](const QString&, QString&, QString&) { ++chosen; };
    answers.push(IDCANCEL);
    form->close();
    settle();
    answers.push(IDCANCEL);
    form->Item(QStringLiteral("Otevtagendu1"))->trigger();
    settle();
    EXPECT_EQ(boxes(), (QStringList{VehicleQuestion, VehicleQuestion}));
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(form->ChildOrder().size(), 1);
    EXPECT_TRUE(window->VehicleChanged);
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("1A1 0008"));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(io->FirmDatabasePath, firm);

    // No lets the window go and the firm choice comes.
    answers.push(IDNO);
    form->Item(QStringLiteral("Otevtagendu1"))->trigger();
    settle();
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_TRUE(form->ChildOrder().isEmpty());
    EXPECT_EQ(chosen, 1);
    window = nullptr;
}

// Every command that leaves the record shown asks first: Cancel, and a Yes whose save fails,
// keep the record and its edits and do nothing more; No drops the edits and the command runs.
TEST_F(LogBookVetoTest, EveryCommandThatLeavesTheRecordAsksFirst)
{
    const auto nodes = [this] {
        int n = 0;
        for (QTreeWidgetItemIterator it(window->TreeView1); *it; ++it)
            ++n;
        return n;
    };
    const std::pair<const char*, void (TChildPutovky::*)(QObject*)> commands[] = {
        {"Vložit vozidlo", &TChildPutovky::Vloitvozidlo1Click},
        {"Vložit řidiče", &TChildPutovky::Vloitidie1Click},
        {"Vložit závozníka", &TChildPutovky::Vloitzvoznka1Click},
        {"Vložit mechanika", &TChildPutovky::Vloitmechanika1Click},
        {"Vložit zákazníka", &TChildPutovky::Vloitzkaznka1Click},
        {"Vložit osobu", &TChildPutovky::Vloitosobu1Click},
        {"Smazat vozidlo", &TChildPutovky::Smazatvozidlo1Click},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        click(vehicle);
        boxes();
        const int before = nodes();
        const QString edited = window->Edit1->text() + QLatin1Char('8');
        window->Edit1->setText(edited);
        answers.push(IDCANCEL);
        (window->*command)(nullptr);
        settle();
        EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
        EXPECT_EQ(window->SelectedNode(), vehicle);
        EXPECT_TRUE(window->VehicleChanged);
        EXPECT_EQ(window->Edit1->text(), edited);
        EXPECT_EQ(nodes(), before);

        window->SavesFail = true;
        answers.push(IDYES);
        log.clear();
        (window->*command)(nullptr);
        settle();
        window->SavesFail = false;
        EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
        EXPECT_EQ(log.first(), QStringLiteral("SaveVehicle"));
        EXPECT_EQ(window->SelectedNode(), vehicle);
        EXPECT_TRUE(window->VehicleChanged);
        EXPECT_EQ(nodes(), before);
        window->VehicleChanged = false;
    }

    // No: the command runs.
    window->Edit1->setText(window->Edit1->text() + QLatin1Char('8'));
    answers.push(IDNO);
    window->Vloitvozidlo1Click(nullptr);
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_NE(window->SelectedNode(), vehicle);
}

// A Yes to the tree's question whose save fails keeps the node.
TEST_F(LogBookVetoTest, AFailedSaveKeepsTheNode)
{
    editBoth();
    window->SavesFail = true;
    answers.push(IDYES);
    answers.push(IDNO);
    click(person);
    EXPECT_EQ(boxes(), (QStringList{VehicleQuestion, PersonQuestion}));
    EXPECT_EQ(window->SelectedNode(), vehicle);
    EXPECT_TRUE(window->VehicleChanged);
}

// The settings pages' controls mark their page as edited; the program's loading does not stay
// marked.
TEST_F(LogBookVetoTest, EditsOfTheSettingsControlsSetTheFlags)
{
    EXPECT_FALSE(window->VehicleChanged);
    window->CheckBox9->click();
    EXPECT_TRUE(window->VehicleChanged);
    EXPECT_FALSE(window->PersonChanged);
    window->VehicleChanged = false;
    window->Edit11->setText(QStringLiteral("x"));
    EXPECT_TRUE(window->PersonChanged);
    EXPECT_FALSE(window->VehicleChanged);
    // A control of one page's name on the other page marks nothing.
    window->PersonChanged = false;
    auto* stray = new QLineEdit(window->TabSheet5);
    stray->setObjectName(QStringLiteral("Edit2"));
    window->ConnectEditFlags();
    stray->setText(QStringLiteral("x"));
    EXPECT_FALSE(window->VehicleChanged);
    EXPECT_FALSE(window->PersonChanged);
}

} // namespace
} // namespace vx::test

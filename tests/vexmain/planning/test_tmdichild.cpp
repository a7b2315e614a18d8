// The distribution window's frame inside the real main window: post mode, creation, the layer
// menu, activation, the close question, "ChldrenMax", the resize rule, the layout and keys.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/registry/Registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using vx::win::ScriptedAnswerer;

namespace {

// Both section names start with a backslash because they are appended directly to
// TSetingManager::ProgramKey, as the deleteValue call in the post mode test does.
const QString ProgramSection = QStringLiteral("\\ProgramSeting");
const QString LayoutSection = QStringLiteral("\\RozvozFormSeting");
const QString CloseQuestion = QStringLiteral("Přejete si uložit změny v rozvozu?");

// A window whose save succeeds and is recorded.
class SavingWindow : public TMDIChild {
public:
    // Replaces the real save, so a Yes to the close question lands here and is only counted.
    // FormCloseQuery then grants the close, which it refuses for a plain TMDIChild that has no
    // plan chosen to save into.
    void Uloit1Click(QObject*) override { ++Saves; }
    int Saves = 0;
};

// googletest builds a new fixture object for each test, so every test starts its own program.
// Members are destroyed in reverse order of declaration: the program goes first, while the
// scripted answers and the settings folder still exist. Keep program declared last if members are
// added.
class Frame : public ::testing::Test {
protected:
    // The settings folder and the answerer are members and exist by now, so the program already
    // starts with both in place.
    void SetUp() override { program = std::make_unique<vx::test::PlanningProgram>(QString(), true); }
    void TearDown() override { program.reset(); }

    TMainForm& form() { return *program->Form; }
    // The tests dereference the result without a check, so the name has to match an item of the
    // main window exactly.
    QAction* item(const char* name) { return form().Item(QString::fromLatin1(name)); }
    TMDIChild* open() { return program->OpenWindow(); }
    // An agenda window's parent is the QMdiSubWindow that holds it. The cast gives null for a
    // window that was never added to the main window, and the callers do not test for that.
    QMdiSubWindow* sub(QWidget* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    // A window with a save of its own, set up as the program sets up its windows.
    SavingWindow* openSaving()
    {
        // The distribution is created under the same name that the window gets below, so that
        // AttachDistribution has one to tie the window to. Name and connection are set before that
        // call, and only then does the window enter the main form.
        MainManager->CreateDistribution(QStringLiteral("Rozvoz"));
        // Not deleted by the helper: once added, the window belongs to its sub-window and goes
        // away when that is closed.
        auto* window = new SavingWindow;
        window->DistributionName = QStringLiteral("Rozvoz");
        window->SetConnectionName(QStringLiteral("Con"));
        window->AttachDistribution();
        form().AddAgendaWindow(window, QStringLiteral("Rozvoz"));
        return window;
    }
    int setting(const QString& section, const QString& name, int root = 0)
    {
        TSetingManager s(section, root);
        // The marker -99 tells a value that was never stored from a stored 0 or 1, so a check for
        // 0 fails if the window wrote nothing. A new manager is opened for each call.
        return s.ValueExists(name) ? s.ReadInteger(name) : -99;
    }
    // Handles the events that are pending now. Called outside an event loop, processEvents does
    // not carry out deleteLater requests, which is why tests that check for destruction also send
    // the DeferredDelete events themselves.
    static void settle() { QCoreApplication::processEvents(); }

    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    std::unique_ptr<vx::test::PlanningProgram> program;
};

// The setting is written before each window is opened, and the labels and visible items are then
// read from that new window. Stored 1 and the text x must give post mode; stored 0 and no value at
// all must not.
TEST_F(Frame, PostModeRelabelsAndShowsItsItems)
{
    // Each case carries its own writer, because the cases store a number, store a text or store
    // nothing.
    const struct {
        const char* label;
        std::function<void(TSetingManager&)> write;
        bool post;
    } cases[] = {
        {"1", [](TSetingManager& s) { s.WriteInteger(QStringLiteral("Posta"), 1); }, true},
        {"0", [](TSetingManager& s) { s.WriteInteger(QStringLiteral("Posta"), 0); }, false},
        {"missing", [](TSetingManager&) {}, false},
        // a value that is no number counts as on
        {"x", [](TSetingManager& s) { s.WriteString(QStringLiteral("Posta"), QStringLiteral("x")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // Without this deletion the "missing" case would read the 0 left by the case before it
            // and would pass without testing an absent value.
            vx::registry::deleteValue(vx::registry::Root::LocalMachine,
                                      QString::fromLatin1(TSetingManager::ProgramKey) + ProgramSection,
                                      QStringLiteral("Posta"));
            // Root 1 is the machine-wide root that the value was just deleted from. The enclosing
            // block ends the manager before the window is opened.
            TSetingManager machine(ProgramSection, 1);
            c.write(machine);
        }
        TMDIChild* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->PostMode, c.post);
        const QString firm = c.post ? QStringLiteral("Dodací pošta") : QStringLiteral("Firma");
        const QString unit = c.post ? QStringLiteral("ks") : QStringLiteral("kg");
        EXPECT_EQ(w->ListView1->headerItem()->text(0), firm);
        EXPECT_EQ(w->ListView1->headerItem()->text(4), unit);
        // The unit heads column 3 in this list but column 4 in ListView1 and ListView2, so the
        // indexes cannot be shared.
        EXPECT_EQ(w->ListView3->headerItem()->text(0), firm);
        EXPECT_EQ(w->ListView3->headerItem()->text(3), unit);
        EXPECT_EQ(w->ListView2->headerItem()->text(4), unit);
        for (QLabel* label : {w->Label27, w->Label29, w->Label31, w->Label36})
            EXPECT_EQ(label->text(), unit);
        EXPECT_EQ(w->Zmnakg1->text(), c.post ? QStringLiteral("Změna ks") : QStringLiteral("Změna kg"));
        for (QAction* a : {w->Piazendodacpoty1, w->Poadovslo1, w->Piazendodacpoty2, w->Poadovslo2,
                           w->Zmnaobce3, w->Zmnaobce4, w->ZmnaPS1, w->ZmnaPS2})
            EXPECT_EQ(a->isVisible(), c.post) << a->objectName().toStdString();
        // These items belong to the main window and outlive the planning window. The "0" case
        // after the "1" case therefore also shows that they are hidden again, not merely left in
        // their starting state.
        for (const char* name :
             {"Zmnadlchopomruobyvatel1", "ExportrozvozudoExcelu1", "ExportprografikydoExcelu1"})
            EXPECT_EQ(item(name)->isVisible(), c.post) << name;
        // One picture of post mode is enough, so the "x" case takes none. The label is a char
        // pointer; wrapping it in std::string compares the text instead of the address.
        if (c.post && std::string(c.label) == "1")
            vx::test::saveScreenshot(&form(), QStringLiteral("planning-frame-posta"));
        sub(w)->close();
        settle();
    }
    EXPECT_TRUE(answers.calls().empty());
}

// The main window's items are first put into the opposite of the expected state, so each later
// check can only pass through what opening the window did.
TEST_F(Frame, CreationSwitchesGroupsOffAndShowsTheCalculationCommands)
{
    // Enabled beforehand, as another window may have left them.
    for (const char* name : {"Smazat4", "Vechny1", "Smazat5", "Pstupnost1"})
        item(name)->setEnabled(true);
    for (const char* name : {"Vpoet1", "Odeslatemailem1", "OdeslatSMS1"})
        item(name)->setVisible(false);
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    for (auto group :
         {TMDIChild::CurrentRouteCommands, TMDIChild::AllRoutesCommands, TMDIChild::CurrentRequestCommands}) {
        const QList<QAction*> commands = w->CommandGroup(group);
        // An empty group would let the loop below pass without checking a single command.
        EXPECT_FALSE(commands.isEmpty());
        for (QAction* a : commands)
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    }
    // The sizes pin down the membership of the groups: adding a command to one of them or taking
    // one out means changing the number here.
    EXPECT_EQ(w->CommandGroup(TMDIChild::CurrentRouteCommands).size(), 14);
    EXPECT_EQ(w->CommandGroup(TMDIChild::AllRoutesCommands).size(), 7);
    // The map pop-up's "Zobrazit trasy" waits for routes too.
    EXPECT_TRUE(w->CommandGroup(TMDIChild::AllRoutesCommands).contains(w->Zobrazittrasy1));
    EXPECT_EQ(w->CommandGroup(TMDIChild::CurrentRequestCommands).size(), 14);
    // One call switches a group, the main window's items with the window's own.
    w->EnableCommandGroup(TMDIChild::AllRoutesCommands, true);
    // SpeedButton7 belongs to the window and Vechtras2 to the main form, and the single call has
    // to reach both. SpeedButton3 stays disabled, so the call must not spill over beyond the group
    // it was given.
    EXPECT_TRUE(w->SpeedButton7->isEnabled());
    EXPECT_TRUE(item("Vechtras2")->isEnabled());
    EXPECT_FALSE(w->SpeedButton3->isEnabled());

    for (const char* name :
         {"Vpoet1", "Optimalizacedlky1", "Optimalizaceasovhoomezen1", "Vpoetoptimlnhonastaven1",
          "Importrozvozu1", "Exportrozvozu1", "N27", "Odeslatemailem1", "OdeslatSMS1"})
        EXPECT_TRUE(item(name)->isVisible()) << name;
    EXPECT_TRUE(w->SpeedButton18->isVisible());
    // The keypad modifier is part of the stored key, so a shortcut made of plain Ctrl and Plus
    // would not compare equal.
    EXPECT_EQ(item("Zvten1")->shortcut(),
              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    EXPECT_EQ(item("Zmenen1")->shortcut(),
              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));

    EXPECT_EQ(w->objectName(), QStringLiteral("MDIChild"));
    EXPECT_EQ(w->OpenPlanId, 0);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer1->isSingleShot());
    EXPECT_EQ(w->Timer1->interval(), 100);
    EXPECT_FALSE(w->ListView4->isEnabled());
    // isVisibleTo asks whether the scroller would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->PageScroller3->isVisibleTo(w));
    EXPECT_EQ(w->ImageList1.size(), 9);
    // Slots 1 and 2 are left out on purpose of this check: they count towards the nine entries,
    // but nothing is required of their pictures.
    for (int i : {0, 3, 4, 5, 6, 7, 8})
        EXPECT_FALSE(w->ImageList1[i].isNull()) << i;
    // The pop-up shortcuts the form fixes.
    const QKeySequence shiftIns(Qt::SHIFT | Qt::Key_Insert), ctrlDel(Qt::CTRL | Qt::Key_Delete);
    EXPECT_EQ(w->Novatrasa1->shortcut(), shiftIns);
    EXPECT_EQ(w->Vloitpoadavek1->shortcut(), shiftIns);
    EXPECT_EQ(w->Vloitpolokuzeskladu1->shortcut(), shiftIns);
    EXPECT_EQ(w->Smayattrasu1->shortcut(), ctrlDel);
    EXPECT_EQ(w->Smazatpoadavek1->shortcut(), ctrlDel);
    EXPECT_EQ(w->Smazatpoloku1->shortcut(), ctrlDel);
    EXPECT_EQ(w->Zobrazitnamap21->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    // No menu bar of its own.
    EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    EXPECT_TRUE(answers.calls().empty());
}

// The atlas code is set before each window is opened, and the menu state is read from that new
// window.
TEST_F(Frame, LayerMenuOnlyForTheCzRepAtlas)
{
    for (const auto& [code, shown] : {std::pair{"CzRep", true}, {"Cz", false}, {"Europe", false}}) {
        SCOPED_TRACE(code);
        program->InOut->AtlasCode = QString::fromLatin1(code);
        TMDIChild* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Zobrazit2->menuAction()->isVisible(), shown);
        // The nine entries are there for every atlas. Only the menu's own action is hidden, the
        // menu is not emptied.
        EXPECT_EQ(w->Zobrazit2->actions().size(), 9);
        sub(w)->close();
        settle();
    }
}

TEST_F(Frame, ActivationSetsTitleMenusAndLoadGauge)
{
    // A value other than the expected -1 is put into the panel first, so the -1 found later must
    // have been written by opening and activating the window.
    form().StatusBar->SetPanelText(2, QStringLiteral("42"));
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(form().Label1->text(), QStringLiteral("Rozvoz"));
    EXPECT_EQ(form().StatusBar->PanelText(2), QStringLiteral("-1"));
    for (const char* name : {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz", "Nov2", "Uloit3"})
        EXPECT_TRUE(item(name)->isVisible()) << name;
    EXPECT_EQ(item("Nast1")->shortcut(), QKeySequence(Qt::Key_F3));
}

// The four blocks share one answerer. Its recorded calls pile up until clear(), so the sizes and
// indexes below count from the last clear and not from the start of a block.
TEST_F(Frame, CloseAsksOnlyWithPlanDataAndOnlyUntilGranted)
{
    // An empty plan closes without a question.
    {
        // The QPointer turns null when the window is destroyed, which is how the test tells a
        // deleted window from one that is only hidden.
        QPointer<TMDIChild> w = open();
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->HasPlanData());
        sub(w)->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(answers.calls().empty());
    }
    // One unassigned request: asked; Cancel keeps the window and asks again; Yes saves and
    // closes, and a later close query asks nothing.
    {
        SavingWindow* w = openSaving();
        w->Distribution->Requests.Append(w->Distribution->CreateStop(), QStringLiteral("0"));
        EXPECT_TRUE(w->HasPlanData());
        // The first Cancel answers the direct FormCloseQuery, the second the real close() of the
        // sub-window, and Yes the query after that. Two calls are therefore recorded when the text
        // and flags are checked, and three at the end.
        answers.push(vx::win::IDCANCEL);
        answers.push(vx::win::IDCANCEL);
        answers.push(vx::win::IDYES);
        // Starts as true so that the false can only come from the handler. At the second query the
        // variable is still false, so there the true has to be set by the handler as well.
        bool can = true;
        w->FormCloseQuery(w, can);
        EXPECT_FALSE(can);
        QPointer<QMdiSubWindow> s = sub(w);
        s->close();
        settle();
        ASSERT_FALSE(s.isNull());
        // Stops the test here if a call is missing, because the next lines index the list
        // directly.
        ASSERT_EQ(answers.calls().size(), 2u);
        EXPECT_EQ(answers.calls()[1].text, CloseQuestion);
        EXPECT_EQ(answers.calls()[1].caption, QStringLiteral("Dotaz"));
        EXPECT_EQ(answers.calls()[1].flags, vx::win::MB_YESNOCANCEL | vx::win::MB_ICONQUESTION);
        w->FormCloseQuery(w, can);
        EXPECT_TRUE(can);
        EXPECT_EQ(w->Saves, 1);
        // The variable is already true, so the proof lies in the count: it stays at three, meaning
        // the granted close is remembered and not asked for again.
        w->FormCloseQuery(w, can);
        EXPECT_TRUE(can);
        EXPECT_EQ(answers.calls().size(), 3u);
        s->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull());
    }
    // A route and No: closes without saving.
    {
        // Drops the three calls of the block before, so the count of one below belongs to this
        // close alone.
        answers.clear();
        SavingWindow* w = openSaving();
        w->Distribution->Routes.Append(w->Distribution->CreateRoute(), QStringLiteral("0"));
        answers.push(vx::win::IDNO);
        QPointer<QMdiSubWindow> s = sub(w);
        s->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull());
        EXPECT_EQ(answers.calls().size(), 1u);
    }
    // Yes and no plan chosen to save into: the window stays, and the next close asks again.
    {
        answers.clear();
        TMDIChild* w = open();
        ASSERT_NE(w, nullptr);
        w->Distribution->Requests.Append(w->Distribution->CreateStop(), QStringLiteral("0"));
        answers.push(vx::win::IDYES);
        QPointer<QMdiSubWindow> s = sub(w);
        s->close();
        settle();
        ASSERT_FALSE(s.isNull());
        ASSERT_EQ(answers.calls().size(), 1u);
        // Yes alone does not grant the close, the save has to go through. With no plan chosen
        // OpenPlanId stays 0 and CloseConfirmed stays false, which makes the next close ask again.
        EXPECT_EQ(w->OpenPlanId, 0);
        EXPECT_FALSE(w->CloseConfirmed);
        answers.push(vx::win::IDNO);
        s->close();
        settle();
        EXPECT_EQ(answers.calls().size(), 2u);
        EXPECT_EQ(answers.calls()[1].text, CloseQuestion);
    }
}

TEST_F(Frame, ClosingStoresTheLayoutAndClosesTheToolWindows)
{
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    // Plain widgets take the place of the four tool windows. They have no parent, so nothing but
    // the closing planning window would destroy them, and the QPointers show that it did.
    QPointer<QWidget> search = new QWidget, restrictions = new QWidget, choice = new QWidget,
                      player = new QWidget;
    program->InOut->SearchWindow = search;
    program->InOut->RestrictionsWindow = restrictions;
    program->InOut->RouteChoiceWindow = choice;
    program->InOut->GpsPlayer = player;
    sub(w)->close();
    settle();
    EXPECT_TRUE(search.isNull() && restrictions.isNull() && choice.isNull() && player.isNull());
    // The pointers kept in InOut must be reset along with the windows, or later code would reach
    // for a destroyed widget.
    EXPECT_EQ(program->InOut->SearchWindow, nullptr);
    EXPECT_EQ(program->InOut->GpsPlayer, nullptr);
    // The test stores no layout beforehand, so these are the window's starting values: a left
    // panel of 329 pixels and columns of 80 and 100. Had closing not stored them, setting() would
    // return -99.
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("LeftPanelW")), 329);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyList1W1")), 80);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyList3W2")), 100);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("NastTras")), 1);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("ZobrazFirma")), 1);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("ZobrazKg")), 0);
}

// The stored value runs through 0, 1 on maximising, 0 on restoring, 0 again after the main window
// is resized around a maximised child, and 1 on closing.
TEST_F(Frame, ChildrenMaximizedFollowsMaximiseRestoreAndClose)
{
    // Written before the window is opened, so that it starts at normal size and the first maximise
    // is a real change of state.
    TSetingManager(ProgramSection, 0).WriteInteger(QStringLiteral("ChldrenMax"), 0);
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    QMdiSubWindow* s = sub(w);
    settle();
    EXPECT_FALSE(s->isMaximized());
    s->showMaximized();
    settle();
    EXPECT_EQ(setting(ProgramSection, QStringLiteral("ChldrenMax")), 1);
    s->showNormal();
    settle();
    EXPECT_EQ(setting(ProgramSection, QStringLiteral("ChldrenMax")), 0);
    // A resize of a window that stays maximised (the main window resized) stores false.
    s->showMaximized();
    settle();
    form().resize(form().width() - 30, form().height());
    settle();
    EXPECT_EQ(setting(ProgramSection, QStringLiteral("ChldrenMax")), 0);
    s->close();
    settle();
    // Closing stores the state the window really has. It is still maximised, so the 0 left by the
    // resize becomes 1, and that is the value the next window reads.
    EXPECT_EQ(setting(ProgramSection, QStringLiteral("ChldrenMax")), 1);
    // The next window opens maximised.
    TMDIChild* next = open();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(sub(next)->isMaximized());
}

TEST_F(Frame, NarrowingStopsFortyPixelsRightOfTheLeftPanel)
{
    TSetingManager(ProgramSection, 0).WriteInteger(QStringLiteral("ChldrenMax"), 0);
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    QMdiSubWindow* s = sub(w);
    s->resize(900, 560);
    settle();
    // Width that the sub-window adds around the planning window. The smallest allowed sub-window
    // width is the left panel, plus this, plus 40.
    const int frame = s->width() - w->width();
    EXPECT_GT(frame, 0);
    // With a panel of 329 pixels this asks for 349, which is below 329 + 40 even before the frame
    // is added, so the width must come back as 369 plus the frame.
    s->resize(w->PageControl3->width() + 20, 560);
    settle();
    EXPECT_EQ(s->width(), w->PageControl3->width() + frame + 40);
    // What leaves 40 pixels or more is kept.
    s->resize(w->PageControl3->width() + frame + 60, 560);
    settle();
    EXPECT_EQ(s->width(), w->PageControl3->width() + frame + 60);

    // The rule as a function of the proposed size.
    int width = 10, height = 333;
    bool resize = true;
    // The three values go in by reference. A width of 10 is raised to the minimum, the height is
    // passed through, and resize stays true: the rule corrects the size and does not refuse the
    // change.
    w->FormCanResize(w, width, height, resize);
    EXPECT_EQ(width, w->PageControl3->width() + frame + 40);
    EXPECT_EQ(height, 333);
    EXPECT_TRUE(resize);
}

// Values are stored before the window opens, read back from its widgets, and compared once more
// with what closing stores. They differ from the starting values, for example 250 instead of 329
// for the panel, so a setting that was ignored would show.
TEST_F(Frame, LayoutRoundTripLeavesTheFirstColumnToItself)
{
    {
        TSetingManager s(LayoutSection, 0);
        s.WriteInteger(QStringLiteral("LeftPanelW"), 250);
        s.WriteInteger(QStringLiteral("TrasyPanelH"), 200);
        // Stored only to prove that it is not applied. The first column keeps a width of its own,
        // and closing then overwrites this 5 with that real width.
        s.WriteInteger(QStringLiteral("TrasyList1W0"), 5);
        s.WriteInteger(QStringLiteral("TrasyList1W1"), 111);
        s.WriteInteger(QStringLiteral("TrasyList1W7"), 99);
        // The key of the second list carries no list number; those of lists 1, 3 and 4 do.
        s.WriteInteger(QStringLiteral("TrasyListW2"), 77);
        s.WriteInteger(QStringLiteral("TrasyList3W5"), 66);
        s.WriteInteger(QStringLiteral("TrasyList4W1"), 33);
        s.WriteInteger(QStringLiteral("NastPozada"), 0);
        s.WriteInteger(QStringLiteral("ZobrazKg"), 1);
    }
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(w->Splitter1->sizes().value(0), 250);
    EXPECT_EQ(w->PageControl3->width(), 250);
    EXPECT_EQ(w->Splitter4->sizes().value(0), 200);
    EXPECT_EQ(w->ListView1->columnWidth(1), 111);
    EXPECT_EQ(w->ListView1->columnWidth(7), 99);
    const int first = w->ListView1->columnWidth(0);
    EXPECT_GT(first, 5);
    EXPECT_EQ(w->ListView2->columnWidth(2), 77);
    EXPECT_EQ(w->ListView3->columnWidth(5), 66);
    EXPECT_EQ(w->ListView4->columnWidth(1), 33);
    // isHidden reports the scroller's own state, whatever its parents do, so the stored 0 for
    // NastPozada can be checked on any tab.
    EXPECT_TRUE(w->PageScroller2->isHidden());
    EXPECT_TRUE(w->CheckBox3->isChecked());
    sub(w)->close();
    settle();
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("LeftPanelW")), 250);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyPanelH")), 200);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyList1W1")), 111);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyList1W0")), first);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("TrasyList4W1")), 33);
    EXPECT_EQ(setting(LayoutSection, QStringLiteral("NastPozada")), 0);

    // Too small values give the minimums.
    {
        // Overwrites the 250 and 200 stored by the close above. On loading, 100 has to be raised
        // to 170 and 10 to 60.
        TSetingManager s(LayoutSection, 0);
        s.WriteInteger(QStringLiteral("LeftPanelW"), 100);
        s.WriteInteger(QStringLiteral("TrasyPanelH"), 10);
    }
    TMDIChild* small = open();
    ASSERT_NE(small, nullptr);
    settle();
    EXPECT_EQ(small->Splitter1->sizes().value(0), 170);
    EXPECT_EQ(small->Splitter4->sizes().value(0), 60);
}

TEST_F(Frame, CtrlSpaceOnTheMapTabReturnsToTheRequests)
{
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    form().activateWindow();
    // Keyboard focus and shortcuts work only in the active window, so the key press below would
    // prove nothing before this has succeeded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    w->PageControl2->setCurrentIndex(1);
    w->CheckBox1->setFocus();
    settle();
    // The key goes to the focused check box and not to the window, so the window has to act on it
    // even while a child control has the focus.
    QTest::keyClick(w->CheckBox1, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(w->PageControl2->currentIndex(), 0);
    // On the requests tab the form's handler does nothing.
    w->FormKeyDown(w, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(w->PageControl2->currentIndex(), 0);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Frame, MapControlIsPlacedAndGivenToTheDistribution)
{
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->KartoviControl1, nullptr);
    EXPECT_EQ(w->Distribution->GetMapControl(), nullptr);
    FakeKartovi map;
    TKartoviControl* control = &map;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("MapView"));
    // Hands over two things: the control, which the window passes on to its distribution, and the
    // widget that shows it, which becomes a child of MapArea and so is deleted with the window.
    w->PlaceMapControl(control, view);
    EXPECT_EQ(w->KartoviControl1, control);
    EXPECT_EQ(w->Distribution->GetMapControl(), control);
    EXPECT_EQ(view->parentWidget(), w->MapArea);
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    // The window follows the control's view changes.
    EXPECT_TRUE(bool(map.OnPosChanged));
    EXPECT_TRUE(bool(map.OnMapLButtonDown));
    // The fake lives on this function's stack, while the window lives until TearDown. Taking the
    // control out here keeps the window and the distribution from holding a pointer to a destroyed
    // object.
    w->PlaceMapControl(nullptr, nullptr);
}

TEST_F(Frame, AgendaLinksAndTheCloseButton)
{
    vx::test::ScopedProgramFolder folder;
    TMDIChild* w = open();
    ASSERT_NE(w, nullptr);
    form().EnableChildAgendaLinks(false);
    EXPECT_FALSE(w->Adres851->isEnabled());
    EXPECT_FALSE(w->Puovky1->isEnabled());
    form().EnableChildAgendaLinks(true);
    EXPECT_TRUE(w->Puovky1->isEnabled());
    // The print button: this program has no print dialog, which it says before asking anything.
    w->SpeedButton15->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Informace"));
    QPointer<QMdiSubWindow> s = sub(w);
    // The plan is empty, so the close button gets through without a question and no answer has to
    // be scripted.
    w->SpeedButton10->trigger();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
}

} // namespace

// The log-book window as the program opens it: "Agendy" › "Jízdy" through the program's agenda
// factory, one window activated again, the title and menus it sets, "Servis" and "Požadavky na
// servis" with their forwarding, "Soubor" › "Uložit...", the departure places filled once the
// municipality loader is done.

#include "logbooksupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/townfile.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vx::logbook;

namespace vx::test {
namespace {

class LogBookProgramTest : public LogBookTest {
protected:
    void SetUp() override
    {
        LogBookTest::SetUp();
        form->AgendaFactory = &agendas;
    }
    TChildPutovky* opened() const
    {
        const auto children = form->ChildOrder();
        return children.isEmpty() ? nullptr : qobject_cast<TChildPutovky*>(children.first()->widget());
    }
    TProgramAgendaFactory agendas;
};

TEST_F(LogBookProgramTest, AgendyJizdyOpensOneWindowAndItsMenus)
{
    QAction* opener = mainItem("Puovky1");
    EXPECT_EQ(opener->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    opener->trigger();
    settle();
    ASSERT_EQ(form->ChildOrder().size(), 1);
    TChildPutovky* trips = opened();
    ASSERT_NE(trips, nullptr);
    EXPECT_EQ(form->ChildOrder().first()->windowTitle(), QStringLiteral("Jízdy"));
    EXPECT_FALSE(form->ChildOrder().first()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(boxes().isEmpty()); // no "Agenda „Jízdy“ není ..." box
    EXPECT_EQ(trips->TreeView1->topLevelItemCount(), 8);

    // Activation: the title, the trips menus, no progress.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Jízdy"));
    EXPECT_EQ(form->StatusBar->PanelText(2), QStringLiteral("-1"));
    for (const char* name : {"ZaznamJizdy", "Servis1", "Poadavkynaservis1", "TiskJizdy", "Uloit3"})
        EXPECT_TRUE(mainItem(name)->isVisible()) << name;
    const QMenu* record = form->findChild<QMenu*>(QStringLiteral("ZaznamJizdy"));
    ASSERT_NE(record, nullptr);
    QStringList captions;
    for (QAction* a : record->actions())
        if (a->menu())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Jízda", "Servis", "Požadavky na servis"}));

    // Opened again: activated, not a second one.
    mainItem("ToolButton2")->trigger();
    settle();
    EXPECT_EQ(form->ChildOrder().size(), 1);
    EXPECT_EQ(opened(), trips);

    // The service menus follow the selection.
    trips->SelectNode(trips->GroupNode(TGroup::Vehicles)->child(0));
    EXPECT_TRUE(mainItem("Servis1")->isEnabled());
    EXPECT_TRUE(mainItem("Jzda1")->isEnabled());
    trips->SelectNode(trips->GroupNode(TGroup::RetiredPersons));
    EXPECT_FALSE(mainItem("Servis1")->isEnabled());
    EXPECT_FALSE(mainItem("Poadavkynaservis1")->isEnabled());
    EXPECT_FALSE(mainItem("Jzda1")->isEnabled());

    trips->SelectNode(trips->GroupNode(TGroup::Vehicles)->child(0));
    trips->TreeView1->setFocus();
    settle();
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-tree")).isEmpty());
}

// The commands of the trips menus reach the window.
TEST_F(LogBookProgramTest, ForwardedCommandsReachTheWindow)
{
    mainItem("Puovky1")->trigger();
    settle();
    TChildPutovky* trips = opened();
    ASSERT_NE(trips, nullptr);
    trips->SelectNode(trips->GroupNode(TGroup::Vehicles)->child(0));
    for (const char* name : {"Svzatsrozvozem1"}) {
        QAction* item = mainItem(name);
        item->setEnabled(true);
        item->trigger();
        // The route link runs the chooser of the dialog factory (none here): nothing is told.
        EXPECT_TRUE(boxes().isEmpty()) << name;
    }
    // "Uložit..." (Ctrl+S) saves the settings page shown, and nothing on the other pages.
    EXPECT_EQ(mainItem("Uloit3")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    mainItem("Uloit3")->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    trips->ShowTab(TTab::Vehicle);
    mainItem("Uloit3")->trigger();
    EXPECT_EQ(boxes(), QStringList{"Vozidlo nemá zadanou spotřebu paliva.\n\rNepůjdou vypočítat náhrady."});
}

// The departure places come once the loader is done; the window does not wait for it.
TEST_F(LogBookProgramTest, DeparturePlacesAreFilledWhenTheLoaderIsDone)
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << townLine(i + 1, QStringLiteral("Obec %1").arg(i + 1), QStringLiteral("Okres"),
                          QStringLiteral("100 %1").arg(i % 100, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(writeTownFile(program.filePath(QStringLiteral("CR_obce.xml")), lines));
    TBussinessManager* registry = TBussinessManager::Of(manager->GetBussinessManager());
    registry->StartLoader(io->TownView, QStringLiteral("CR_obce.xml"), 3000, program.path());

    QStringList log;
    auto* w = new RecordingPutovky(log);
    auto* places = new QComboBox(w->TabSheet4);
    w->ComboBox6 = places;
    w->setWindowTitle(QStringLiteral("Jízdy"));
    w->FormCreate();
    form->AddAgendaWindow(w, QStringLiteral("Jízdy"));
    EXPECT_EQ(places->count(), 0);
    EXPECT_TRUE(registry->LoaderRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return places->count() == 3001; }, 60000));
    EXPECT_GE(places->findText(QStringLiteral("Obec 1  (Okres) (100 00)")), 0);
    registry->StopLoader();
}

} // namespace
} // namespace vx::test

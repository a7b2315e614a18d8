// The distribution window in the running program: the real start sequence with the fixture firm,
// the real main window, controller and agenda factory.

#include "planningsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/townfile.h"
#include "vexmain/engine/ui/TOmezeni.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/programentry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using vx::win::ScriptedAnswerer;

namespace {

// Answers the exit question without showing anything, so closing the main window at the end of a
// run needs no user and cannot wait on a modal dialog.
class QuietDialogs : public TMainFormDialogs {
public:
    bool ShowExitDialog() override { return true; }
};

// Looks through every subwindow of the MDI area and keeps those whose inner widget casts to
// TMDIChild, so other agenda windows do not count. The list is empty when none is open, so callers
// check its size before taking an element.
QList<TMDIChild*> DistributionWindows(TMainForm& form)
{
    QList<TMDIChild*> windows;
    for (QMdiSubWindow* sub : form.MdiArea->subWindowList())
        if (auto* w = qobject_cast<TMDIChild*>(sub->widget()))
            windows << w;
    return windows;
}

// Lets the event loop run until the condition holds or ten seconds have passed.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. It is called repeatedly and once more after the loop, so it must be cheap and free of
    // side effects.
    while (!condition() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone does not carry out a deleteLater posted at the current loop level,
        // and the tests call this from inside a timer callback. Without this line, a wait for a
        // closed window to be destroyed would run into the time limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

// Starts the program on a copy of the fixture firm, with the municipality file of Brno, and
// runs the body inside its message loop with the main window once the agenda commands are on;
// the main window is closed after the body.
void RunOnFixtureFirm(const std::function<void(TMainForm&)>& Body, TDialogFactory* ProgramDialogs = nullptr)
{
    // The two folder objects come first so that they are destroyed last, after the factories, the
    // dialogs and the entry declared below them.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    // A failed ASSERT here returns from this helper only: the program is not started and Body
    // never runs, but the calling test continues after the call. The single town written here is
    // the one the tests look up as "Brno  (Brno-město) (602 00)".
    ASSERT_TRUE(
        vx::test::writeTownFile(program.filePath(QStringLiteral("CR_obce.xml")),
                                {vx::test::townLine(1, QStringLiteral("Brno"), QStringLiteral("Brno-město"),
                                                    QStringLiteral("602 00"))}));
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("DataDir"), program.data(QString()));
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    // The program is given this copy through ChooseFirm, never the path of the fixture itself.
    const QString firmCopy = program.data(QStringLiteral("Firma1_2026.mdb"));
    ASSERT_TRUE(QFile::copy(firm.path(), firmCopy));
    QFile::copy(vx::test::testDataPath(QStringLiteral("../../vexmain/app/omezeni.xml")),
                program.filePath(QStringLiteral("omezeni.xml")));

    TProgramAgendaFactory agendas;
    QuietDialogs dialogs;
    // Set once the callback in the message loop is reached. Without it, a start that ended early
    // with code 0 would pass although Body was never called.
    bool ran = false;

    TProgramEntry entry;
    // Both start checks are answered with true, so their outcome does not depend on the machine
    // running the test.
    entry.MapControlCheck = [] { return true; };
    entry.DataAccessCheck = [] { return true; };
    entry.MainFormFactory = [&](TInOutManager& c) -> TMainWindowHost* {
        TMainWindowHost* host = MakeMainForm(c);
        // The cast is unchecked and relies on MakeMainForm returning a TMainForm. The form
        // receives pointers to locals of this function, which stay valid because RunProgram
        // returns before they are destroyed.
        auto* form = static_cast<TMainForm*>(host);
        form->AgendaFactory = &agendas;
        form->Dialogs = &dialogs;
        return host;
    };
    entry.Configure = [&](TInOutManager& c) {
        // A null ProgramDialogs leaves the dialog factory of the manager as it is; only a test
        // that needs another one passes it.
        if (ProgramDialogs)
            c.Dialogs = ProgramDialogs;
        // Takes the place of the user's choice of a firm: the first argument is ignored, and the
        // path of the copy and a display name are handed back.
        c.ChooseFirm = [&](const QString&, QString& chosen, QString& name) {
            chosen = firmCopy;
            name = QStringLiteral("Testovací firma");
        };
        c.MessageLoop = [&] {
            // Armed before exec, so it fires only once the event loop is running. The lambdas
            // capture locals by reference, which holds because the loop ends inside RunProgram.
            QTimer::singleShot(50, [&] {
                TMainForm& form = *TMainForm::Application();
                ran = true;
                QAction* rozvoz = form.Item(QStringLiteral("Rozvoz1"));
                // EXPECT rather than ASSERT: an early return from this lambda would skip
                // form.close() and leave the loop running until the guard fires. An ASSERT failing
                // inside Body leaves only Body, so the window is still closed.
                EXPECT_TRUE(WaitFor([&] { return rozvoz->isEnabled(); }))
                    << "the agenda commands stay disabled";
                if (rozvoz->isEnabled())
                    Body(form);
                form.close();
            });
            // Ends the loop with code 9 after 60 seconds, so a window that refuses to close gives
            // a failed test rather than a hang. The limit leaves room for the ten seconds WaitFor
            // may take.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(9); });
            guard.start(60000);
            const int code = QApplication::exec();
            EXPECT_NE(code, 9) << "the program did not end when its main window was closed";
            return code;
        };
    };
    EXPECT_EQ(RunProgram(entry), 0);
    EXPECT_TRUE(ran);
}

TEST(PlanningProgram, RozvozOpensTheDistributionWindowOnTheOpenFirm)
{
    ScriptedAnswerer answers;
    RunOnFixtureFirm([&](TMainForm& form) {
        QAction* rozvoz = form.Item(QStringLiteral("Rozvoz1"));
        EXPECT_EQ(rozvoz->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        TBussinessManager& registry = *TBussinessManager::Of(MainManager->GetBussinessManager());

        rozvoz->trigger();
        QCoreApplication::processEvents();
        QList<TMDIChild*> windows = DistributionWindows(form);
        // ASSERT, because the next line takes element 0.
        ASSERT_EQ(windows.size(), 1);
        TMDIChild* first = windows[0];
        EXPECT_EQ(first->windowTitle(), QStringLiteral("Rozvoz"));
        EXPECT_EQ(first->ConnectionName, QStringLiteral("Con"));
        EXPECT_EQ(registry.Distributions.Count(), 1);
        EXPECT_EQ(first->Distribution, registry.FindDistribution(QStringLiteral("Rozvoz")));
        EXPECT_NE(first->Distribution, nullptr);
        for (const char* name : {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz"})
            EXPECT_TRUE(form.Item(QString::fromLatin1(name))->isVisible()) << name;
        // The streamed text is evaluated only when the expectation fails, so calls()[0] is never
        // read from an empty list.
        EXPECT_TRUE(answers.calls().empty()) << answers.calls()[0].text.toStdString();
        form.resize(1100, 720);
        QCoreApplication::processEvents();
        vx::test::saveScreenshot(&form, QStringLiteral("planning-frame"));

        // The command again activates the open window.
        rozvoz->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(DistributionWindows(form).size(), 1);
        EXPECT_EQ(form.ActiveAgendaWindow(), first);
        EXPECT_EQ(registry.Distributions.Count(), 1);

        // Closed and opened anew: a new distribution under the name, bound to the new window.
        TDistribution* before = first->Distribution;
        // The QPointer turns null when the subwindow is destroyed, which is what the wait below
        // watches for. After that, first must no longer be used; the distribution pointer was
        // saved beforehand for this reason.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        sub->close();
        EXPECT_TRUE(WaitFor([&] { return sub.isNull(); }));
        // The distribution outlives its window: the registry still finds it by name until the
        // command is triggered again.
        EXPECT_EQ(registry.FindDistribution(QStringLiteral("Rozvoz")), before);
        rozvoz->trigger();
        QCoreApplication::processEvents();
        windows = DistributionWindows(form);
        ASSERT_EQ(windows.size(), 1);
        // The old distribution stays registered beside the new one, so the count goes from 1 to 2
        // while the name now leads to the newer one.
        EXPECT_EQ(registry.Distributions.Count(), 2);
        EXPECT_NE(windows[0]->Distribution, before);
        EXPECT_EQ(windows[0]->Distribution, registry.FindDistribution(QStringLiteral("Rozvoz")));
        EXPECT_TRUE(answers.calls().empty());
    });
}

// "Rozvoz" of the main window: the one distribution window it opens, or null.
TMDIChild* OpenRozvoz(TMainForm& form)
{
    form.Item(QStringLiteral("Rozvoz1"))->trigger();
    QCoreApplication::processEvents();
    const QList<TMDIChild*> windows = DistributionWindows(form);
    return windows.size() == 1 ? windows[0] : nullptr;
}

TEST(PlanningProgram, AClickOnARouteListsItsStops)
{
    ScriptedAnswerer answers;
    RunOnFixtureFirm([&](TMainForm& form) {
        TMDIChild* window = OpenRozvoz(form);
        ASSERT_NE(window, nullptr);
        // The place lists were filled when the window opened.
        EXPECT_EQ(window->ComboBox1->findText(QStringLiteral("Brno  (Brno-město) (602 00)")), 1);
        EXPECT_GE(window->ComboBox2->findText(QStringLiteral("Zadáno z mapy")), 0);
        // The model is put in after the window has opened, so the request and route lists have to
        // be refilled by hand before there are rows to click.
        const vx::test::FixtureModel model = vx::test::PutFixtureModel(*window->Distribution);
        window->FillRequestList(0);
        window->FillRouteList(0, 0, 3);
        // The events are processed after the resize so that the list has its final layout when the
        // row's rectangle is computed.
        form.resize(1100, 720);
        QCoreApplication::processEvents();

        QTreeWidget* routes = window->ListView2;
        QTreeWidgetItem* second = routes->topLevelItem(1);
        ASSERT_NE(second, nullptr);
        // visualItemRect gives viewport coordinates, so the click must go to the viewport and not
        // to the tree widget itself.
        QTest::mouseClick(routes->viewport(), Qt::LeftButton, Qt::NoModifier,
                          routes->visualItemRect(second).center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(second->isSelected());
        QTreeWidget* stops = window->ListView3;
        // The exact count is asserted first because the loops below read rows 0 to 4 without a
        // null check.
        ASSERT_EQ(stops->topLevelItemCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(TMDIChild::RowId(stops->topLevelItem(i)), model.StopsB[i]);
        EXPECT_EQ(stops->topLevelItem(1)->text(6), "07:57");
        // Copies of an icon share its cache key, so equal keys mean the row shows this very entry
        // of the image list. Each comparison adds 0 or 1, and exactly one of the five stops must
        // carry it.
        const qint64 warning = window->ImageList1[8].cacheKey();
        int warnings = 0;
        for (int i = 0; i < 5; ++i)
            warnings += stops->topLevelItem(i)->icon(0).cacheKey() == warning;
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(form.StatusBar->PanelText(2), "50");
        EXPECT_EQ(window->Edit1->text(), "Trasa 2");
        // Checked before the reply for closing is queued, so a question raised during the steps
        // above is not mistaken for the one at the end.
        EXPECT_TRUE(answers.calls().empty());
        vx::test::saveScreenshot(&form, QStringLiteral("planning-route"));
        window->PageControl1->setCurrentWidget(window->TabSheet3);
        QCoreApplication::processEvents();
        vx::test::saveScreenshot(&form, QStringLiteral("planning-route-panel"));
        // The plan is not stored when the program closes.
        answers.push(vx::win::IDNO);
    });
}

TEST(PlanningProgram, ZmenaObceOfTheRequestsMenuPicksFromTheLoadedTowns)
{
    ScriptedAnswerer answers;
    RunOnFixtureFirm([&](TMainForm& form) {
        TMDIChild* window = OpenRozvoz(form);
        ASSERT_NE(window, nullptr);
        vx::test::PutFixtureModel(*window->Distribution);
        window->FillRequestList(0);
        // The selection is cleared first so that the third row is the only one the command can act
        // on.
        window->ListView1->clearSelection();
        window->ListView1->topLevelItem(2)->setSelected(true);
        form.Item(QStringLiteral("Zmnaobce1"))->trigger();
        QListWidget* towns = window->ObecList1;
        ASSERT_TRUE(towns->isVisible());
        // The entries of the main window's municipality list.
        const auto brno = towns->findItems(QStringLiteral("Brno  (Brno-město) (602 00)"), Qt::MatchExactly);
        ASSERT_EQ(brno.size(), 1);
        towns->setCurrentItem(brno.first());
        // Return on the current entry makes the choice and hides the list; the request is then
        // read back from the distribution by its row id, which shows that the data changed and not
        // just the display.
        QTest::keyClick(towns, Qt::Key_Return);
        EXPECT_FALSE(towns->isVisible());
        const int id = TMDIChild::RowId(window->ListView1->topLevelItem(2));
        const TRouteStop* request = window->Distribution->Requests.FindById(id);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->name, QStringLiteral("Brno"));
        EXPECT_EQ(request->psc, QStringLiteral("602 00"));
        EXPECT_EQ(request->idx, QStringLiteral("-700001"));
        EXPECT_EQ(request->idy, QStringLiteral("-1000001"));
        EXPECT_TRUE(answers.calls().empty());
        // The plan is not stored when the program closes.
        answers.push(vx::win::IDNO);
    });
}

} // namespace

TEST(PlanningProgram, DopravniOmezeniOpensOneRestrictionsWindowForTheDistributionWindow)
{
    ScriptedAnswerer answers;
    // Declared outside the run so that it outlives the program, which holds only a pointer to it.
    TProgramDialogFactory programDialogs;
    RunOnFixtureFirm(
        [&](TMainForm& form) {
            form.Item(QStringLiteral("Rozvoz1"))->trigger();
            QCoreApplication::processEvents();
            ASSERT_EQ(DistributionWindows(form).size(), 1);
            TInOutManager* io = MainManager->GetInOutManager();
            ASSERT_NE(io, nullptr);
            QAction* command = form.Item(QStringLiteral("Dopravnomezen1"));
            ASSERT_NE(command, nullptr);
            command->trigger();
            QWidget* window = io->RestrictionsWindow;
            // The cast yields null for a missing window as well as for one of another type, so
            // this covers both.
            ASSERT_TRUE(qobject_cast<TOmezeni*>(window));
            EXPECT_TRUE(window->isVisible());
            // Hidden rather than closed: the second trigger must show the same object again, and
            // the pointer comparison proves that no second window replaced it.
            window->hide();
            command->trigger();
            EXPECT_EQ(io->RestrictionsWindow, window);
            EXPECT_TRUE(window->isVisible());
        },
        &programDialogs);
}

// The distribution window in the running program: the real start sequence with the fixture firm,
// the real main window, controller and agenda factory.

#include "planningsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/townfile.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/programentry.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using vx::win::ScriptedAnswerer;

namespace {

class QuietDialogs : public TMainFormDialogs {
public:
    bool ShowExitDialog() override { return true; }
};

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
    while (!condition() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

TEST(PlanningProgram, RozvozOpensTheDistributionWindowOnTheOpenFirm)
{
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    ASSERT_TRUE(
        vx::test::writeTownFile(program.filePath(QStringLiteral("CR_obce.xml")),
                                {vx::test::townLine(1, QStringLiteral("Brno"), QStringLiteral("Brno-město"),
                                                    QStringLiteral("602 00"))}));
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("DataDir"), program.data(QString()));
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    const QString firmCopy = program.data(QStringLiteral("Firma1_2026.mdb"));
    ASSERT_TRUE(QFile::copy(firm.path(), firmCopy));

    ScriptedAnswerer answers;
    TProgramAgendaFactory agendas;
    QuietDialogs dialogs;
    bool ran = false;

    TProgramEntry entry;
    entry.MapControlCheck = [] { return true; };
    entry.DataAccessCheck = [] { return true; };
    entry.MainFormFactory = [&](TInOutManager& c) -> TMainWindowHost* {
        TMainWindowHost* host = MakeMainForm(c);
        auto* form = static_cast<TMainForm*>(host);
        form->AgendaFactory = &agendas;
        form->Dialogs = &dialogs;
        return host;
    };
    entry.Configure = [&](TInOutManager& c) {
        c.ChooseFirm = [&](const QString&, QString& chosen, QString& name) {
            chosen = firmCopy;
            name = QStringLiteral("Testovací firma");
        };
        c.MessageLoop = [&] {
            QTimer::singleShot(50, [&] {
                TMainForm& form = *TMainForm::Application();
                ran = true;
                QAction* rozvoz = form.Item(QStringLiteral("Rozvoz1"));
                ASSERT_TRUE(WaitFor([&] { return rozvoz->isEnabled(); }))
                    << "the agenda commands stay disabled";
                EXPECT_EQ(rozvoz->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
                TBussinessManager& registry = *MainManager->GetBussinessManager();

                rozvoz->trigger();
                QCoreApplication::processEvents();
                QList<TMDIChild*> windows = DistributionWindows(form);
                ASSERT_EQ(windows.size(), 1);
                TMDIChild* first = windows[0];
                EXPECT_EQ(first->windowTitle(), QStringLiteral("Rozvoz"));
                EXPECT_EQ(first->ConnectionName, QStringLiteral("Con"));
                EXPECT_EQ(registry.Distributions.Count(), 1);
                EXPECT_EQ(first->Distribution, registry.FindDistribution(QStringLiteral("Rozvoz")));
                EXPECT_NE(first->Distribution, nullptr);
                for (const char* name : {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz"})
                    EXPECT_TRUE(form.Item(QString::fromLatin1(name))->isVisible()) << name;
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
                QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
                sub->close();
                EXPECT_TRUE(WaitFor([&] { return sub.isNull(); }));
                EXPECT_EQ(registry.FindDistribution(QStringLiteral("Rozvoz")), before);
                rozvoz->trigger();
                QCoreApplication::processEvents();
                windows = DistributionWindows(form);
                ASSERT_EQ(windows.size(), 1);
                EXPECT_EQ(registry.Distributions.Count(), 2);
                EXPECT_NE(windows[0]->Distribution, before);
                EXPECT_EQ(windows[0]->Distribution, registry.FindDistribution(QStringLiteral("Rozvoz")));
                EXPECT_TRUE(answers.calls().empty());
                form.close();
            });
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(9); });
            guard.start(60000);
            return QApplication::exec();
        };
    };
    EXPECT_EQ(RunProgram(entry), 0);
    EXPECT_TRUE(ran);
}

} // namespace

#pragma once
// The tests of the log-book window's pages "Náklady" and "Statistika": the window with its own
// cost lists over the fixture firm and the rows of tests/data/logbook/costs.sql, the program's
// record dialog, a vehicle choice that answers as told, and reads of the firm's rows.

#include "logbooksupport.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/logbook/TServisDlg.h"
#include "vexmain/logbook/TVyberVozidelDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/ModalSupport.h"
#include "common/SqlScript.h"
#include "platform/ado/Connection.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace vx::test {

// The log-book window whose cost lists are its own; the frame's other calls are recorded.
class CostsPutovky : public RecordingPutovky {
public:
    using RecordingPutovky::RecordingPutovky;
    void FillServiceLists(int Key, bool Vehicle) override { TChildPutovky::FillServiceLists(Key, Vehicle); }
    void EnableDoneListCommands(bool Enable) override { TChildPutovky::EnableDoneListCommands(Enable); }
    void EnablePendingListCommands(bool Enable) override { TChildPutovky::EnablePendingListCommands(Enable); }
};

// The vehicle choice: the keys it is told to give (Runs counts its runs); with Real set, the
// program's dialog.
class ChoiceDouble : public IVyberVozidelDlg {
public:
    ChoiceDouble(QString Keys, int& Runs) : Keys(std::move(Keys)), Runs(Runs) {}
    void Execute(QString& Out) override
    {
        ++Runs;
        if (!Keys.isEmpty())
            Out = Keys;
    }
    QString Keys;
    int& Runs;
};

class CostDialogs : public TDialogFactory {
public:
    std::unique_ptr<IServisDlg> CreateServisDlg() override { return std::make_unique<TServisDlg>(); }
    std::unique_ptr<IVyberVozidelDlg> CreateVyberVozidelDlg() override
    {
        if (RealChoice)
            return std::make_unique<TVyberVozidelDlg>();
        return std::make_unique<ChoiceDouble>(ChoiceKeys, ChoiceRuns);
    }
    bool RealChoice = false;
    QString ChoiceKeys;
    int ChoiceRuns = 0;
};

// Runs the step on the modal dialog of the class once it is shown and active.
template <typename Dialog> void onDialog(std::function<void(Dialog&)> Step)
{
    WhenShown<Dialog>(std::move(Step));
}

class LogBookCostsTest : public LogBookTest {
protected:
    void SetUp() override
    {
        LogBookTest::SetUp();
        ASSERT_TRUE(RunSqlScript(QStringLiteral("logbook/costs.sql"),
                                 [this](const QString& Sql) { con()->execute(Sql); }));
        io->Dialogs = &dialogs;
    }
    void TearDown() override
    {
        if (io)
            io->Dialogs = nullptr;
        LogBookTest::TearDown();
    }

    vx::ado::Connection* con() const
    {
        return manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    }

    // The window as the factory makes it, with its own cost lists.
    CostsPutovky* openCosts()
    {
        auto* w = new CostsPutovky(log);
        window = w;
        w->setWindowTitle(QStringLiteral("Jízdy"));
        w->FormCreate();
        form->AddAgendaWindow(w, QStringLiteral("Jízdy"));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        settle();
        return w;
    }

    // The rows of a query, each as its columns by name.
    QList<QVariantMap> rows(const QString& Sql, const vx::ado::Params& Params = {}) const
    {
        QList<QVariantMap> result;
        QSqlQuery q = con()->select(Sql, Params);
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            result << row;
        }
        return result;
    }

    CostDialogs dialogs;
};

} // namespace vx::test

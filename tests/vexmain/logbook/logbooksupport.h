#pragma once
// The log-book tests' program: the global manager with its controller, a real main window
// (timers stopped) that places the windows, "Con" open on a copy of the fixture firm of
// tests/data/logbook/firm.sql, settings and program folders of their own and recorded message
// boxes; and a log-book window whose members of later work record what the frame asks of them.

#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/database/TMainManager.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMdiSubWindow;
class QTreeWidgetItem;
class TInOutManager;
class TMainForm;

#include <ostream>

// Texts in the failure messages as texts.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace vx::test {

// A new firm database with the program's schema and the rows of a script of tests/data
// (statements in the program's dialect, each ending with ";" at a line end); made once per
// script and program, each call gives a copy of its own in Folder.
QString CopyOfScriptedFirm(const QString& Script, const QString& Folder);

// The log-book window with the frame's calls of later work recorded ("LoadCar 7 1A1 0007",
// "SetTripFilter idcar=7", "SaveVehicle", ...). Its LoadCar sets the vehicle page's switches and
// registration field (Edit1), its LoadPerson the first-name field (Edit11), so that the frame's
// rules have something to read and to mark as edited.
class RecordingPutovky : public TChildPutovky {
public:
    explicit RecordingPutovky(QStringList& Log);

    void OpenTripsList(const QString& ConnectionString) override;
    void SetTripColumns(bool Km, bool EngineHours, bool Volume, bool LogBook) override;
    void SetTripFilter(const QString& Filter) override;
    QString PeriodFilterText() override { return Period; }
    void UpdateTripCommands() override { Log << QStringLiteral("UpdateTripCommands"); }
    void LoadCar(int Key, const QString& Caption) override;
    void ClearVehiclePage() override { Log << QStringLiteral("ClearVehiclePage"); }
    void LoadPerson(int Key, const QString& Caption) override;
    void ClearPersonPage() override { Log << QStringLiteral("ClearPersonPage"); }
    void FillServiceLists(int Key, bool Vehicle) override;
    void EnableDoneListCommands(bool Enable) override;
    void EnablePendingListCommands(bool Enable) override;
    // The saves succeed (their page is no longer edited) unless they are to fail.
    void Uloit1Click(QObject*) override
    {
        Log << QStringLiteral("SaveVehicle");
        VehicleChanged = VehicleChanged && SavesFail;
    }
    void Uloit3Click(QObject*) override
    {
        Log << QStringLiteral("SavePerson");
        PersonChanged = PersonChanged && SavesFail;
    }
    bool SavesFail = false;

    // The calls of one kind ("SetTripFilter"), in order, without their name.
    QStringList Calls(const QString& Kind) const;

    QStringList& Log;
    QString Period;
    // Vehicles whose "Kniha jízd" LoadCar ticks (key 0 always, as a new vehicle).
    QSet<int> LogBookVehicles;
};

class LogBookTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The firm opened as "Con": a copy of the fixture firm in firmDir; its path.
    virtual QString MakeFirm();

    // The window made as the factory makes it, placed into the main window, laid out.
    RecordingPutovky* open();
    QMdiSubWindow* sub(QWidget* Window) const;
    QAction* mainItem(const char* Name) const;
    // The node under the group with the caption; null when none.
    QTreeWidgetItem* node(vx::logbook::TGroup Group, const QString& Caption) const;
    // A click on the node and on a tab, as the user makes them, in the window clicked (when set)
    // or the window opened.
    void click(QTreeWidgetItem* Node);
    void clickTab(vx::logbook::TTab Tab);
    // The texts of the boxes shown since the last call.
    QStringList boxes();
    static void settle();

    ScopedSettingsFolder settings;
    ScopedProgramFolder program;
    vx::win::ScriptedAnswerer answers;
    std::unique_ptr<TMainManager> manager;
    TInOutManager* io = nullptr;
    TMainForm* form = nullptr; // owned by the controller
    QTemporaryDir firmDir;
    QString firmPath;
    QStringList log;
    RecordingPutovky* window = nullptr;
    TChildPutovky* clicked = nullptr;
};

} // namespace vx::test

#pragma once
// The planning tests' firm and program: a firm database made by vxdbtool with the rows of
// tests/data/planning/firm.sql, and the global manager with its controller, "Con" open on the
// firm, and a real main window.

#include "common/ModalAnswer.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TDistribution;
class TInOutManager;
class TMainForm;
class TMainManager;
class TMDIChild;
class QFileDialog;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::test {

// A time of day as the fraction of a day.
double Clock(int Hours, int Minutes, int Seconds = 0);

// The stored-plans dialog: gives a fixed plan key and counts its runs.
class PlansDouble : public IReadRozvozDlg {
public:
    PlansDouble(int Key, int& Runs) : Key(Key), Runs(Runs) {}
    void SetOpenMode() override {}
    void SetSaveMode() override {}
    void SetMonth(int) override {}
    void FillList(int, int) override {}
    int Exec() override { return ++Runs, 1; }
    int Result() override { return Key; }
    int Key;
    int& Runs;
};

// Runs a statement outside the program's dialect straight on a SQLite firm file.
bool ExecuteOnFile(const QString& Path, const QString& Sql);
// The calculation setting "SmazatNeexistujiciPozdavky" (the document check).
void SetDocumentCheck(const char* Value);

class PlanningFirm {
public:
    // Makes the database; failures are test failures (path() is then empty).
    PlanningFirm();
    QString path() const { return Path; }
    // Runs statements on the firm file through a connection of its own.
    void execute(const QString& Sql);
    // Runs a script of tests/data (as firm.sql is run).
    void executeScript(const QString& Relative);
    int count(const QString& Sql);

private:
    QTemporaryDir Dir;
    QString Path;
};

// The model of the list and panel tests, put into a distribution: three requests and three
// routes (capacities of the fixture firm's vehicles).
//   requests: R1 "Pekárna U Mlýna" delivery at ("0", "5"), 12 500 g, 8:00-10:00, 5.3.2026;
//             R2 "Květinářství Lilie" collection at ("", "5"), 12 000 g; R3 at ("0", "0").
//   route A "Trasa 1" (vehicle "2C3 4567 Iveco"): capacity 40 000 000 g, load 30 000 000 g in two
//             stops of 15 000 000 g.
//   route B "Trasa 2" (vehicle "1B2 3456 Avia", driver "JN"): capacity 3 500 000 g, start 7:00,
//             five stops of 350 000 g (the third without a position), service 0:15:00 each;
//             goods lines "Chléb" 10 kg on stops 1 and 2, "Rohlíky" 2,5 kg on stop 3.
//   route C "Trasa 3": no capacity, no stops.
struct FixtureModel {
    int Requests[3];
    int RouteA, RouteB, RouteC;
    int StopsB[5];
};
FixtureModel PutFixtureModel(TDistribution& Distribution);

// The texts of a list row, column by column.
QStringList Texts(const QTreeWidgetItem* Row);
// The list's row of the object with the id, or null.
QTreeWidgetItem* RowOf(QTreeWidget* List, int Id);
// Selects exactly the rows of the ids.
void SelectRows(QTreeWidget* List, const QList<int>& Ids);

class PlanningProgram {
public:
    // FirmPath empty: no "Con". WithMainForm: the controller's main window is made and shown.
    PlanningProgram(const QString& FirmPath, bool WithMainForm);
    ~PlanningProgram();
    PlanningProgram(const PlanningProgram&) = delete;
    PlanningProgram& operator=(const PlanningProgram&) = delete;

    // The distribution window as the program opens it ("Rozvoz" of the main window's opener).
    TMDIChild* OpenWindow();
    // Enables the main window's item of the name and triggers it; false when there is none.
    bool Trigger(const char* Name);

    std::unique_ptr<TMainManager> Manager;
    TInOutManager* InOut = nullptr;
    TMainForm* Form = nullptr; // owned by the controller
};

} // namespace vx::test

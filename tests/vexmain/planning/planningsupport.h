#pragma once
// The planning tests' firm and program: a firm database made by vxdbtool with the rows of
// tests/data/planning/firm.sql, and the global manager with its controller, "Con" open on the
// firm, and a real main window.

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TInOutManager;
class TMainForm;
class TMainManager;
class TMDIChild;

namespace vx::test {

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

class PlanningProgram {
public:
    // FirmPath empty: no "Con". WithMainForm: the controller's main window is made and shown.
    PlanningProgram(const QString& FirmPath, bool WithMainForm);
    ~PlanningProgram();
    PlanningProgram(const PlanningProgram&) = delete;
    PlanningProgram& operator=(const PlanningProgram&) = delete;

    // The distribution window as the program opens it ("Rozvoz" of the main window's opener).
    TMDIChild* OpenWindow();

    std::unique_ptr<TMainManager> Manager;
    TInOutManager* InOut = nullptr;
    TMainForm* Form = nullptr; // owned by the controller
};

} // namespace vx::test

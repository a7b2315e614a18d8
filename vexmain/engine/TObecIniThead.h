#pragma once
// The municipality loader: reads the atlas's municipality file (windows-1250, one municipality a
// line, attributes name="value") and fills the registry's lists and the municipality combo box.
// Every step (one line or one combo item) runs on the UI thread through a blocking queued call;
// one call runs further steps of the same kind until its time budget is spent, then the event
// loop has its turn. The thread itself only sequences the steps. Stop() cancels cooperatively
// and joins.

#include "vexmain/engine/TBussinessManager.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TObecIniThead : public QThread {
public:
    TObecIniThead(TTownLoaderView* view, TBussinessManager* registry, const QString& fileName,
                  int expectedCount, const QString& folder = QString());
    ~TObecIniThead() override;

    // Asks the loader to end and waits for it while letting the event loop run.
    void Stop();

    // One line of the file; false when it lacks klic, Nazev, X, Y or Okres.
    static bool ParseLine(const QString& line, TObec& town);
    // Every municipality of a file at once, on the calling thread, numbered from 0 (for tools);
    // false when the file cannot be opened.
    static bool ReadFile(const QString& path, TTownLists& lists);

    static constexpr int MaxLineLength = 39999;

    // Time one call on the UI thread may spend on steps (before start); 0: one step a call.
    void SetStepBudget(int milliseconds) { StepBudgetMs = milliseconds; }

protected:
    void run() override { Execute(); }

private:
    void Execute();
    // Runs the step that StepNumber names on the UI thread, then, while more() makes a further
    // step ready and the budget lasts, that one too. Whether a step made ready is still to run.
    bool Synchronize(const std::function<bool()>& more = {});
    void RunStep();
    void ShowPercent(int count);

    TTownLoaderView* View;
    TBussinessManager* Registry;
    QString FileName;
    QString Folder;
    int ExpectedCount;
    int StepBudgetMs = 4;
    int StepNumber = 0;
    int ReadCount = 0;
    bool AtEnd = false;
    QString Label;
    QFile File;
    std::unique_ptr<TTownLists> Lists;
    std::atomic<bool> Cancel{false};
};

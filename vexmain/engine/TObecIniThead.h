#pragma once
// The municipality loader: reads the atlas's municipality file (windows-1250, one municipality a
// line, attributes name="value") and fills the registry's lists and the municipality combo box.
// Every step runs on the UI thread through a blocking queued call, one line or one combo item at a
// time; the thread itself only sequences the steps. Stop() cancels cooperatively and joins.

#include "vexmain/engine/TBussinessManager.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <atomic>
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

    static constexpr int MaxLineLength = 39999;

protected:
    void run() override { Execute(); }

private:
    void Execute();
    void Synchronize();
    void RunStep();
    void ShowPercent(int count);

    TTownLoaderView* View;
    TBussinessManager* Registry;
    QString FileName;
    QString Folder;
    int ExpectedCount;
    int StepNumber = 0;
    int ReadCount = 0;
    bool AtEnd = false;
    QString Label;
    QFile File;
    std::unique_ptr<TTownLists> Lists;
    std::atomic<bool> Cancel{false};
};

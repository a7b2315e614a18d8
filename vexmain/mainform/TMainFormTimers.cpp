// The main window's timers: the start and load watch, the empty frame's progress and the
// periodic transfer; and the exchange definitions read through the data API.

#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TStatusBar.h"

#include "vexmain/database/TErrorClass.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/periodicrun.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include "platform/text/Clock.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <exception>

namespace {
}

// ---------------------------------------------------------------------------------------------
// Timers

int TMainForm::TransferTimerInterval() const
{
    return Timer4->interval();
}
// Setting an interval does not start a stopped timer, it only gives a running one its new period.
// EnableTransferTimer does the starting and reads the interval, so the interval has to be set
// first.
void TMainForm::SetTransferTimerInterval(int Milliseconds)
{
    Timer4->setInterval(Milliseconds);
    // A timer of interval 0 would fire at every turn of the message loop.
    if (Milliseconds <= 0)
        Timer4->stop();
}

void TMainForm::EnableTransferTimer(bool Enable)
{
    // An interval of 0 never fires: no periodic transfer.
    if (Enable && Timer4->interval() > 0)
        Timer4->start();
    else
        Timer4->stop();
}

void TMainForm::Timer1Timer()
{
    if (!InOut.RunFlag)
        close();
    UpdateWindowList(false);
    static const char* const held[] = {"ToolButton9", "ToolButton2", "ToolButton4",
                                       "Rozvoz1",     "Puovky1",     "Adres1"};
    // The held items are disabled at each tick until Label30 reads Ok. From then on the timer
    // ticks every 100 ms, and the other branch does not set the interval back.
    if (Label30->text() == QLatin1String("Ok")) {
        Timer1->setInterval(100);
        if (Item(QStringLiteral("Nastavenfirmy1"))->isEnabled()) {
            EnableChildAgendaLinks(true);
            for (const char* name : held)
                Item(QString::fromLatin1(name))->setEnabled(true);
        }
    } else {
        EnableChildAgendaLinks(false);
        for (const char* name : held)
            Item(QString::fromLatin1(name))->setEnabled(false);
    }
}

void TMainForm::Timer2Timer()
{
    const bool empty = ChildOrder().isEmpty();
    // With no agenda window left the menu goes back to Main, but only while Tisk1 is hidden;
    // otherwise each tick would set the menu again.
    if (empty && !Item(QStringLiteral("Tisk1"))->isVisible())
        SetMenuForAgenda(QStringLiteral("Main"));
    // Until Label30 reads Ok, an integer in Label5 becomes the progress, so 45 shows as 45 %;
    // other text gives -1, which draws neither bar nor text. After that, the panel is left as it
    // was last set while an agenda window is open.
    if (Label30->text() != QLatin1String("Ok"))
        SetStatusPanelText(2, IsIntegerText(Label5->text()) ? Label5->text() : QStringLiteral("-1"));
    else if (empty)
        SetStatusPanelText(2, QStringLiteral("-1"));
}

QString TMainForm::TransferSwitchName(const QString& FirmFileName, int Key)
{
    // One switch per firm and definition: firm abc and key 7 give Prenos_abc_7.
    return QStringLiteral("Prenos_") + FirmFileName + QLatin1Char('_') + QString::number(Key);
}

void TMainForm::Timer4Timer()
{
    // Another run (a manual one, or one of the request reading) pumps messages while it works.
    if (TransferRunning || TExchangeGuard::Busy() || ExitAfterTransfer)
        return;
    {
        // Cleared on every way out, also when a run raises.
        TransferRunning = true;
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{TransferRunning};
        RunTransferDefinitions();
    }
    // "Konec" came meanwhile: the window closes now that nothing writes the firm.
    if (ExitAfterTransfer) {
        // The inner block has ended, so TransferRunning is false again. The close is queued
        // instead of called, so it runs from the message loop after this slot has returned.
        ExitAfterTransfer = false;
        Timer4->stop();
        QTimer::singleShot(0, this, &TMainForm::close);
    }
}

// The keys are collected before the first run, so no exchange happens in the middle of reading the
// list. Each processEvents call can deliver an exit request or start another exchange, which is
// why the flags are tested again after it.
void TMainForm::RunTransferDefinitions()
{
    QCoreApplication::processEvents();
    if (!TransferDefinitions || ExitAfterTransfer)
        return;
    QList<int> keys;
    try {
        keys = TransferDefinitions->DefinitionKeys();
    } catch (const std::exception& e) {
        ReportTransferError(-1, QString::fromUtf8(e.what()));
        return;
    }
    QCoreApplication::processEvents();
    for (int key : keys) {
        QCoreApplication::processEvents();
        if (TExchangeGuard::Busy() || ExitAfterTransfer)
            return;
        RunTransferDefinition(key);
    }
    QCoreApplication::processEvents();
}

void TMainForm::RunTransferDefinition(int Key)
{
    const QString name = TransferSwitchName(InOut.FirmFileName, Key);
    {
        // A missing switch counts as off, like 0. The block destroys the settings object before
        // the exchange starts.
        TSetingManager settings(RozvozFormSection, 0);
        if (!settings.ValueExists(name) || settings.ReadInteger(name) == 0)
            return;
    }
    SetStatusPanelText(0, QStringLiteral("Import požadavků...."));
    // Draws the text at once; a scheduled paint would have to wait for the message loop, which the
    // exchange can hold up.
    StatusBar->repaint();
    // Has to be a named object: it lives until the method returns and so spans the whole exchange,
    // while a temporary would be gone before it began.
    const TPeriodicRunScope periodic;
    try {
        TransferDefinitions->RunExchangeDefinition(Key, vx::clock::now().date());
    } catch (const TPeriodicRunStopped& e) {
        // A stopped run is logged and shown without the word for failure that ReportTransferError
        // adds. All three handlers return normally, so the loop in RunTransferDefinitions goes on
        // with the next key.
        const QString text = QStringLiteral("Automatický přenos dat (definice %1): %2")
                                 .arg(Key)
                                 .arg(QString::fromUtf8(e.what()));
        TErrorClass log;
        log.AppendErrorLog(QStringLiteral("TMainForm: ") + text);
        SetStatusPanelText(0, text);
        return;
    } catch (const std::exception& e) {
        ReportTransferError(Key, QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        ReportTransferError(Key, QStringLiteral("neznámá chyba"));
        return;
    }
    SetStatusPanelText(0, QStringLiteral("Import požadavků dokončen...."));
}

void TMainForm::ReportTransferError(int Key, const QString& Message)
{
    const QString text =
        Key >= 0 ? QStringLiteral("Automatický přenos dat (definice %1) selhal: %2").arg(Key).arg(Message)
                 : QStringLiteral("Automatický přenos dat selhal: %1").arg(Message);
    TErrorClass log;
    log.AppendErrorLog(QStringLiteral("TMainForm: ") + text);
    SetStatusPanelText(0, text);
}
// ---------------------------------------------------------------------------------------------
// Exchange definitions through the data API

QList<int> TImexDefinitions::DefinitionKeys()
{
    QList<int> keys;
    // Without an open firm there is nothing to run; asking the data layer would report its
    // failures at every tick.
    if (!MainManager || !MainManager->DataVexlor->ConnectionExists(QStringLiteral("Con")))
        return keys;
    const QString ds = QStringLiteral("POpen");
    // The pumps keep the window responding between the data steps. TransferRunning, set by
    // Timer4Timer, makes a tick delivered meanwhile return before it could use the POpen data set
    // too.
    const auto pump = [] { QCoreApplication::processEvents(); };
    MainManager->DataVexlor->CreateDataSet(ds);
    MainManager->DataVexlor->SetDataSetConnection(ds, QStringLiteral("Con"), 1);
    MainManager->DataVexlor->SetDataSetProperty(ds, QStringLiteral("CommandText"),
                                                QStringLiteral("select * from imex"));
    pump();
    MainManager->DataVexlor->SetDataSetProperty(ds, QStringLiteral("Active"), QStringLiteral("1"));
    pump();
    MainManager->DataVexlor->First(ds);
    bool ok = false;
    // The count is converted to an integer; if that fails, ok is false and the loop does not run,
    // so the result is empty.
    const int count = MainManager->DataVexlor->RecordCount(ds).toInt(&ok);
    pump();
    for (int i = 0; ok && i < count; ++i) {
        bool keyOk = false;
        const int key = MainManager->DataVexlor->GetFieldValue(ds, QStringLiteral("klic")).toInt(&keyOk);
        if (keyOk)
            keys.append(key);
        MainManager->DataVexlor->Next(ds);
    }
    pump();
    MainManager->DataVexlor->DeleteDataSet(ds);
    pump();
    return keys;
}

void TImexDefinitions::RunExchangeDefinition(int Key, const QDate& Date)
{
    if (Run)
        Run(Key, Date);
}

#pragma once
// What the application controller needs of the main window beyond the agenda host and the
// loader view: the window itself, its placement, the agenda commands, the transfer timer and
// the status bar. The main window implements it; tests use doubles.

#include <QString>

class QWidget;

class TMainWindowHost {
public:
    virtual ~TMainWindowHost() = default;
    virtual QWidget* Window() = 0;
    virtual void RestorePlacement() = 0;
    virtual void EnableAgendaCommands(bool enable) = 0;
    // Timer4, the periodic transfer.
    virtual int TransferTimerInterval() const = 0;
    virtual void SetTransferTimerInterval(int milliseconds) = 0;
    virtual void EnableTransferTimer(bool enable) = 0;
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
};

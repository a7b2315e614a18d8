#pragma once
// The main window as far as the controller's launchers use it: only the window itself counts.

#include "vexmain/shell/TMainWindowHost.h"

#include <QWidget>

namespace vx::test {

class MainWindowDouble : public TMainWindowHost {
public:
    QWidget* Window() override { return &window; }
    void RestorePlacement() override {}
    void EnableAgendaCommands(bool) override {}
    int TransferTimerInterval() const override { return 0; }
    void SetTransferTimerInterval(int) override {}
    void EnableTransferTimer(bool) override {}
    void SetStatusPanelText(int, const QString&) override {}
    QWidget window;
};

} // namespace vx::test

// The main program.
#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/app/exchangehooks.h"
#include "vexmain/database/utilities.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TKartoviControlWidget.h"
#include "vexmain/shell/programentry.h"

#include "platform/win/FocusReturn.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Comes first, as Qt needs the application object before a widget is made.
    QApplication app(argc, argv);
    // Without a window manager (VNC) the keyboard would go nowhere when a box closes.
    vx::win::installFocusReturn();
    TKartoviControl::SetFactory(&TKartoviControlWidget::Make);
    // The probe and both factories below are locals passed on by address, so they have to outlive
    // RunProgram.
    TKartoviControlProbe probe;
    SetMapControlProbe(&probe);
    TProgramAgendaFactory agendas;
    TProgramDialogFactory dialogs;
    TProgramEntry entry;
    entry.MainFormFactory = [&agendas](TInOutManager& controller) {
        TMainWindowHost* host = MakeMainForm(controller);
        // The agenda factory is set only when the host really is a TMainForm; the cast gives null
        // for another host or for no host.
        if (auto* form = dynamic_cast<TMainForm*>(host))
            form->AgendaFactory = &agendas;
        return host;
    };
    entry.Configure = [&dialogs](TInOutManager& controller) {
        controller.Dialogs = &dialogs;
        controller.InstallMunicipalityLookups();
        InstallExchangeHooks(controller);
        InstallFirmList(controller);
    };
    const int result = RunProgram(entry);
    // The global pointer is cleared before the probe goes out of scope, so that nothing called
    // later finds a dead object.
    SetMapControlProbe(nullptr);
    TKartoviControl::SetFactory(nullptr);
    return result;
}

#include "vexmain/app/TProgramDialogFactory.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/planning/TReadRozvozDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"

namespace {

// The main window, as the parent of the program's dialogs.
QWidget* MainWindow()
{
    TInOutManager* controller = MainManager ? MainManager->GetInOutManager() : nullptr;
    return controller && controller->MainForm ? controller->MainForm->Window() : nullptr;
}

} // namespace

std::unique_ptr<IReadRozvozDlg> TProgramDialogFactory::CreateReadRozvozDlg()
{
    return std::make_unique<TReadRozvozDlg>(MainWindow());
}

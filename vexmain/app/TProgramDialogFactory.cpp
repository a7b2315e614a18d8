#include "vexmain/app/TProgramDialogFactory.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TNastZobRozvoz.h"
#include "vexmain/engine/ui/TNastaveniRozvozuDlg.h"
#include "vexmain/engine/ui/TPozadavekDlg.h"
#include "vexmain/engine/ui/TVypocetTrasDlg.h"
#include "vexmain/engine/ui/TZmenaZdrDlg.h"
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

std::unique_ptr<IVypocetTrasDlg> TProgramDialogFactory::CreateVypocetTrasDlg()
{
    return std::make_unique<TVypocetTrasDlg>(MainWindow());
}

std::unique_ptr<INastaveniRozvozuDlg> TProgramDialogFactory::CreateNastaveniRozvozuDlg()
{
    return std::make_unique<TNastaveniRozvozuDlg>(MainWindow());
}

std::unique_ptr<IExecuteDlg> TProgramDialogFactory::CreateNastZobRozvoz()
{
    return std::make_unique<TNastZobRozvoz>(MainWindow());
}

std::unique_ptr<IPozadavekDlg> TProgramDialogFactory::CreatePozadavekDlg()
{
    return std::make_unique<TPozadavekDlg>(MainWindow());
}

std::unique_ptr<IZmenaZdrDlg> TProgramDialogFactory::CreateZmenaZdrDlg()
{
    return std::make_unique<TZmenaZdrDlg>(MainWindow());
}

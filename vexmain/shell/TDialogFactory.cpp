/*
 * Adapts the shell's own dialogs to the small interfaces the launcher uses. Each Create method
 * returns a light adapter holding no widget; the real dialog is built on the stack when the
 * adapter's Execute or Exec is called, and is gone when that call returns. The search window
 * differs: it is a heap object, opened at once and handed out as a raw pointer.
 */
#include "vexmain/shell/TDialogFactory.h"

#include "vexmain/shell/TAktualizaceWeb.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TKonecForm.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TNastaveniKvalityDlg.h"
#include "vexmain/shell/TNastvProgramDlg.h"
#include "vexmain/shell/TTipDneDlg.h"
#include "vexmain/shell/TUsersDlg.h"
#include "vexmain/shell/TVydledavaniDlg.h"

#include <QWidget>

namespace {

// The main window, as the parent of the shell's own dialogs.
QWidget* mainWindow()
{
    // Null when there is no controller or it has no main form yet; the dialogs are then made
    // without a parent.
    TInOutManager* inOut = Controller();
    return inOut && inOut->MainForm ? inOut->MainForm->Window() : nullptr;
}

class UsersDlg : public IUsersDlg {
public:
    explicit UsersDlg(const QString& usersFile) : File(usersFile) {}
    bool Execute() override
    {
        TUsersDlg dialog(File);
        return dialog.Execute();
    }

private:
    // Kept by value because the dialog that needs the path is built only in Execute, after the
    // factory call has returned.
    QString File;
};

class KonecForm : public IKonecForm {
public:
    int Execute() override
    {
        // The path is fetched from the controller each time the form calls the function, not when
        // the form is made; without a controller it is empty.
        TKonecForm dialog(
            [] {
                TInOutManager* inOut = Controller();
                return inOut ? inOut->FirmDatabasePath : QString();
            },
            mainWindow());
        return dialog.Execute();
    }
};

class NastaveniKvalityDlg : public INastaveniKvalityDlg {
public:
    bool Execute(int& quality) override
    {
        TNastaveniKvalityDlg dialog(mainWindow());
        return dialog.Execute(&quality);
    }
};

class NastvProgramDlg : public INastvProgramDlg {
public:
    void Execute() override
    {
        TNastvProgramDlg dialog(Controller(), mainWindow());
        dialog.Execute();
    }
};

// A shell dialog that is only run modally.
template <class Dialog> class ModalDlg : public IModalDlg {
public:
    int Exec() override
    {
        // Dialog must be constructible from a parent widget and offer exec(), whose modal result
        // is passed on unchanged.
        Dialog dialog(mainWindow());
        return dialog.exec();
    }
};

} // namespace

std::unique_ptr<IKonecForm> TDialogFactory::CreateKonecForm()
{
    return std::make_unique<KonecForm>();
}

std::unique_ptr<IUsersDlg> TDialogFactory::CreateUsersDlg(const QString& usersFile)
{
    return std::make_unique<UsersDlg>(usersFile);
}

std::unique_ptr<INastaveniKvalityDlg> TDialogFactory::CreateNastaveniKvalityDlg()
{
    return std::make_unique<NastaveniKvalityDlg>();
}

std::unique_ptr<IModalDlg> TDialogFactory::CreateAktualizaceWeb()
{
    return std::make_unique<ModalDlg<TAktualizaceWeb>>();
}

std::unique_ptr<IModalDlg> TDialogFactory::CreateTipDneDlg()
{
    return std::make_unique<ModalDlg<TTipDneDlg>>();
}

std::unique_ptr<INastvProgramDlg> TDialogFactory::CreateNastvProgramDlg()
{
    return std::make_unique<NastvProgramDlg>();
}

QWidget* TDialogFactory::CreateSearchWindow(QWidget* distributionWindow)
{
    // Owned by the application: the controller frees it.
    auto* window = new TVydledavaniDlg(Controller());
    window->Open(distributionWindow);
    return window;
}

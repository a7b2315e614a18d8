// The start sequence of the application controller: main window, splash, login, the first
// firm and the message loop; and one run of an exchange definition.
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TAboutBox1.h"
#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/UsersFile.h"

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <memory>

// Brings the application up and keeps it running: TMainManager forwards its calls to InOutManager,
// which creates the main window, handles the login, opens the first firm and enters the message
// loop. MainForm may be null throughout and is tested before use. RunFlag records whether the
// start may go on to a firm. Exchange runs are separate from the start and are kept from nesting
// by one flag shared by the TExchangeGuard objects.
void TMainManager::CreateMainForm()
{
    InOutManager->CreateMainForm();
}

// The town loader has to be started first, because InOutManager->Run returns only after the
// message loop has ended.
void TMainManager::Run()
{
    InOutManager->StartTownLoader(BussinessManager);
    InOutManager->Run();
}

void TMainManager::CloseAboutBox()
{
    InOutManager->CloseAboutBox();
}

void TInOutManager::CreateMainForm()
{
    if (!MainFormFactory)
        return;
    MainForm = MainFormFactory(*this);
    if (!MainForm)
        return;
    MainForm->RestorePlacement();
    MainForm->EnableAgendaCommands(false);
    // Events processed here may close and free the window.
    QPointer<QWidget> window = MainForm->Window();
    QCoreApplication::processEvents();
    if (window)
        window->show();
    QCoreApplication::processEvents();
    if (window)
        window->repaint();
}

// Modal or not, the box stays in AboutBox after this returns, until CloseAboutBox deletes it.
void TInOutManager::ShowAboutBox(bool modal)
{
    // A box still open is replaced, never leaked.
    CloseAboutBox();
    AboutBox = new TAboutBox1(MainForm ? MainForm->Window() : nullptr);
    if (modal) {
        AboutBox->exec();
    } else {
        AboutBox->show();
        // Painted at once, since the message loop may not be running yet to do it.
        AboutBox->repaint();
    }
}

void TInOutManager::CloseAboutBox()
{
    if (!AboutBox)
        return;
    AboutBox->hide();
    // Redraws the area the box covered without waiting for the event loop.
    if (MainForm)
        MainForm->Window()->repaint();
    AboutBox->close();
    delete AboutBox;
    AboutBox = nullptr;
}

bool TInOutManager::HasUsers()
{
    // The :: selects the free function; the bare name would find this method, which takes no
    // arguments.
    return ::HasUsers(UsersFilePath(GetDataDirectory()));
}

int TInOutManager::ShowLoginDialog()
{
    return ::ShowLoginDialog(UsersFilePath(GetDataDirectory()), Rights,
                             MainForm ? MainForm->Window() : nullptr);
}

void TInOutManager::Run()
{
    if (MainForm)
        MainForm->SetTransferTimerInterval(StoredTransferInterval(MainForm->TransferTimerInterval()));
    // Starts from default rights, so nothing from an earlier login carries over.
    Rights = TUserRights{};
    RunFlag = true;
    const bool startFailed = MainManager && MainManager->StartFailed;
    // A users file that is there but cannot be read turns no login off: the program ends
    // without a firm, as after a refused login.
    const QString usersFile = UsersFilePath(GetDataDirectory());
    // After a failed start the file is not examined and the empty text skips the message; the
    // startFailed test in the next branch then skips the login too.
    const QString usersError = startFailed ? QString() : UsersFileError(usersFile);
    if (!usersError.isEmpty()) {
        vx::win::messageBox(QStringLiteral("Soubor uživatelů %1 nelze přečíst: %2\nProgram bude ukončen.")
                                .arg(QDir::toNativeSeparators(usersFile), usersError),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        RunFlag = false;
    } else if (!startFailed && HasUsers()) {
        // A result of -1 is a refused login. Without users no login is asked for and the start
        // goes on.
        if (ShowLoginDialog() == -1)
            RunFlag = false;
    }
    if (startFailed)
        RunFlag = false;
    if (RunFlag) {
        OpenFirmDatabase(true, QString());
        // An empty path after the call means that no firm was opened, so the agenda commands stay
        // disabled.
        if (FirmDatabasePath.isEmpty()) {
            if (MainForm)
                MainForm->EnableAgendaCommands(false);
        } else {
            CloseAboutBox();
        }
    }
    // Enabled only now, after the login and the opening of the firm, and with the interval set at
    // the top.
    if (MainForm)
        MainForm->EnableTransferTimer(true);
    if (MessageLoop)
        MessageLoop();
    else
        QApplication::exec();
}

namespace {
// Only the user-interface thread runs exchanges.
bool exchangeGuardHeld = false;
} // namespace

// Only the guard that finds the flag clear takes it. A nested guard leaves taken_ unset, so its
// destructor does not release the flag the outer one still holds.
TExchangeGuard::TExchangeGuard()
{
    if (!exchangeGuardHeld)
        taken_ = exchangeGuardHeld = true;
}

TExchangeGuard::~TExchangeGuard()
{
    if (taken_)
        exchangeGuardHeld = false;
}

bool TExchangeGuard::Busy()
{
    return exchangeGuardHeld;
}

void TExchangeGuard::ShowBusy()
{
    vx::win::messageBox(QStringLiteral("Přenos dat již probíhá."), vx::win::CaptionInformation,
                        vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
}

void TInOutManager::RunExchangeDefinition(int key, const QDate& date)
{
    if (!ExchangeRunFactory)
        return;
    // Declared before run, so the run is destroyed while the flag is still held.
    const TExchangeGuard guard;
    if (!guard.Taken()) {
        TExchangeGuard::ShowBusy();
        return;
    }
    std::unique_ptr<TExchangeRun> run(ExchangeRunFactory());
    if (!run)
        return;
    // Files are copied and the definition is loaded for the date before the exchange runs; keep
    // this order.
    run->CopyExchangeFiles(key);
    run->LoadExchangeDefinition(key, date);
    run->RunExchange(key);
}

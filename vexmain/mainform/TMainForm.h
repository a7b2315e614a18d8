#pragma once
// The program's main window: the MDI frame of the agenda windows with the main menu of every
// agenda, the tool bar of agenda buttons, the title bar with the working date and the agenda's
// title, the list of open windows, the status bar and the timers that watch the start, the
// municipality load and the periodic transfer. The frame knows no data: it opens agenda
// windows through the application controller, runs dialogs through TMainFormDialogs and
// forwards the commands of an agenda's menu groups to the active window of that kind.
//
// Made as new TMainForm(controller); it hooks itself into the controller (agenda host, main
// window host, municipality view and the controller's window hooks) and unhooks when deleted.

#include "vexmain/mainform/mainformservices.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TNastaveniMainForm.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <span>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QLockFile;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class TStatusBar;
struct TMenuRow;

// The main window as the program makes it (the controller's MainFormFactory): it frees itself
// once it has closed, when the message loop ends.
TMainWindowHost* MakeMainForm(TInOutManager& Controller);

class TMainForm : public QMainWindow, public TMainWindowHost, public TAgendaWindowHost {
    Q_OBJECT
public:
    explicit TMainForm(TInOutManager& InOutManager, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The application's main form, through which the agenda windows reach the window list,
    // the status panels, the working date, the municipality names and the menu items: the
    // last one made that still exists; null before.
    static TMainForm* Application();

    // Services (not owned). No agenda factory: no agenda window is available. Dialogs null:
    // the controller's launchers. The transfer's definitions: at first the data API's, running
    // through the controller; null: no periodic transfer.
    TAgendaWindowFactory* AgendaFactory = nullptr;
    TMainFormDialogs* Dialogs = nullptr;
    TTransferDefinitions* TransferDefinitions = nullptr;
    // The input box: caption, prompt and the offered text; returns the text (the offered text
    // when cancelled). Default: a Qt input dialog.
    std::function<QString(const QString&, const QString&, const QString&)> InputBox;
    // The municipality lists are ready. Default: the global manager's answer (true without one).
    std::function<bool()> TownListReady;

    // Main-window host of the controller.
    QWidget* Window() override { return this; }
    void RestorePlacement() override;
    void EnableAgendaCommands(bool Enable) override;
    int TransferTimerInterval() const override;
    void SetTransferTimerInterval(int Milliseconds) override;
    void EnableTransferTimer(bool Enable) override;
    void SetStatusPanelText(int Panel, const QString& Text) override;

    // Agenda host of the controller.
    bool HasChildWithCaption(const QString& Caption) override;
    void ActivateChildByCaption(const QString& Caption) override;
    QWidget* CreateAgendaWindow(TAgenda Agenda, const QString& Caption) override;
    void UpdateWindowList(bool Force) override;

    // Closes the children, the newest first; false when one stays open (it answered Cancel).
    bool CloseAllChildren();
    void EnableChildAgendaLinks(bool Enable);
    void SetStatusText(const QString& Text);
    QString GetStatusText() const;
    void ShowInfoPanel(bool Show);
    void ShowInfoPanelWindow(bool Show);
    void SavePlacement();
    TInOutManager& GetInOutManager() const { return InOut; }
    // The menu state of a window kind ("Rozvoz", "Zbozi", ..., "Main").
    void SetMenuForAgenda(const QString& Kind);
    // The information panel's widget (not owned by the caller afterwards); none by default.
    void SetInfoPanel(QWidget* Panel);

    // Puts a made agenda window into the MDI area under its caption, maximised when agenda
    // windows open maximised; returns it.
    QWidget* AddAgendaWindow(QWidget* Window, const QString& Caption);
    // The MDI children in child order: the most recently activated first.
    QList<QMdiSubWindow*> ChildOrder() const;
    // The active agenda window (the first in child order); null when none is open.
    QWidget* ActiveAgendaWindow() const;

    // A menu item, a menu (its menu item) or a tool-bar button by its name; null when unknown.
    QAction* Item(const QString& Name) const;

    // The picture of an agenda by its window-list icon index.
    static QIcon AgendaIcon(int Index);
    // Window-list icon by the caption's first three characters.
    static int WindowListIcon(const QString& Caption);
    // Help context of an agenda window by its caption (empty: none, the main window's).
    static int HelpContext(const QString& Caption);
    // The help context of F1: a tool window's in use, else the active agenda window's part shown
    // (a tab of the log book), else its caption's; with no agenda window the main window's.
    int ActiveHelpContext() const;
    // "Prenos_" + firm file name + "_" + key.
    static QString TransferSwitchName(const QString& FirmFileName, int Key);

    // Timer handlers (the timers call them; tests too).
    void Timer1Timer();
    void Timer2Timer();
    void Timer4Timer();
    bool TransferBusy() const { return TransferRunning; }

    // Own commands.
    void OpenFirm();
    void NewFirm();
    void PopulationRatio();
    void ContextHelp();
    // The help file at a context (0: its contents), for the agenda windows' help commands.
    void ShowHelp(int Context);

    // Components that other windows read or write.
    QMdiArea* MdiArea = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel3 = nullptr;
    QListWidget* ListView1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    TStatusBar* StatusBar = nullptr;
    QLabel* Label30 = nullptr;
    QLabel* Label31 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QMenu* AgendyMenu = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer4 = nullptr;
    QWidget* WWWProhlizec = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void BuildClientArea();
    void BuildForwarding();
    void HookController();
    void UnhookController();
    QAction* AddItem(QMenu* Menu, const char* Name, const QString& Caption, const QKeySequence& Shortcut = {},
                     const QString& Hint = {});
    QMenu* AddMenu(QMenu* Parent, const char* Name, const QString& Caption);
    void Register(QAction* Action, const char* Name);
    // Builds the rows into the menu (null: the menu bar) and joins their commands to the items.
    void AddRows(QMenu* Menu, std::span<const TMenuRow> Rows);
    void ForwardRows(std::span<const TMenuRow> Rows);
    void RunOpener(const char* ItemName, const char* ButtonName, const std::function<void()>& Open,
                   bool Hourglass);
    void OpenDistribution();
    void RunTransferDefinitions();
    void RunTransferDefinition(int Key);
    void ReportTransferError(int Key, const QString& Message);
    TMainFormDialogs& CurrentDialogs();
    void FinishClosing();
    bool RefusedWhileTransferRuns();
    TMainFormPlacement CurrentPlacement() const;

    TInOutManager& InOut;
    QHash<QString, QAction*> Items;
    std::unique_ptr<TTownLoaderWidgets> TownWidgets;
    std::unique_ptr<QLockFile> InstanceLock;
    TControllerDialogs DefaultDialogs{InOut};
    TImexDefinitions DefaultDefinitions;
    bool TransferRunning = false;
    // "Konec" came while the periodic transfer ran: the run stops at its next batch boundary,
    // then the window closes, without asking again.
    bool ExitAfterTransfer = false;
    bool ExitConfirmed = false;
    TMainForm* Previous = nullptr; // the application's main form before this one
    // The width of the window list's panel (the splitter tells it only once laid out).
    int LeftPanelWidth = 89;
    // The information panel's address bar, kept with the placement.
    bool AddressBarVisible = false;
    // The information panel is set to fill the client area.
    bool InfoPanelFills = false;
};

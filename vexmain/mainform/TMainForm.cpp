/*
 * Runs the program's main window: a title strip with the working date, a list of open agenda
 * windows beside an MDI area, a status bar and an information panel filling the empty area. The
 * constructor builds the widgets first, then fills the controller's hooks, so the controller
 * reaches the window only through pointers and lambdas that the destructor takes back. The order
 * of open windows comes from the MDI area's activation history, and the window list, lookup by
 * caption and bulk closing all work from it. Window captions serve as keys, so they must match the
 * texts compared here. Closing may take several attempts: children first, then the exit question,
 * then a running transfer, and only then are timers and the town loader stopped.
 */
#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TInfoPanel.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/mainform/agendacommands.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TNastaveniMainForm.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/shell/periodicrun.h"
#include "vexmain/shell/shellservices.h"

#include "platform/win/DateEdit.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

using namespace vx::win;

namespace {

const QString NoAgendaTitle = QStringLiteral("Není otevřená žádná agenda");

// The window that Application() returns; null before the first window is made. A new window keeps
// the former value in its Previous and puts it back when destroyed.
TMainForm* Current = nullptr;

// The controller's hooks this window fills.
template <class F> void ClearHook(std::function<F>& Hook)
{
    // An emptied std::function tests as false and throws std::bad_function_call when called, so a
    // caller that may outlive the window has to test the hook first.
    Hook = nullptr;
}

} // namespace

void ShowNotAvailable()
{
    vx::shell::ShowNotAvailable();
}

// ---------------------------------------------------------------------------------------------
// Creation

TMainForm::TMainForm(TInOutManager& InOutManager, QWidget* parent) : QMainWindow(parent), InOut(InOutManager)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vexlor 3"));
    resize(865, 613);

    // The order matters: BuildClientArea hands AgendyMenu to the status bar, and the code further
    // down looks up menu and tool bar actions by name through Item().
    BuildMenu();
    BuildToolBar();
    BuildClientArea();
    BuildForwarding();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    // Timer4 is only prepared here, with a period of one minute; unlike Timer1 and Timer2 it is
    // not started by this constructor.
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(60000);
    connect(Timer4, &QTimer::timeout, this, &TMainForm::Timer4Timer);

    // Working date today, no progress, no transfer running.
    DateTimePicker1->setDate(vx::clock::now().date());
    StatusBar->SetPanelText(2, QStringLiteral("-1"));

    // The tips of the day and the trips window draw from the seeded generator.
    std::srand(static_cast<unsigned>(vx::clock::now().toMSecsSinceEpoch()));

    // The single-instance mark: a lock file in the settings folder, kept while the window
    // lives. A second copy of the program starts all the same.
    QDir().mkpath(vx::registry::storeDirectory());
    // The folder is created first because a lock file cannot be made in a folder that does not
    // exist. A stale time of 0 means that age alone never makes the lock stale, however long the
    // program runs. tryLock(0) does not wait, and destroying InstanceLock with the window releases
    // the file.
    InstanceLock = std::make_unique<QLockFile>(
        QDir(vx::registry::storeDirectory()).filePath(QStringLiteral("KorvanaSoftwareVexlorMutex.lock")));
    InstanceLock->setStaleLockTime(0);
    InstanceLock->tryLock(0);

    // The tool bar switch; shown when the value is missing.
    bool toolBar = true;
    {
        TSetingManager settings(ProgramSection, 0);
        if (settings.ValueExists(QStringLiteral("HlavniToolBar")))
            toolBar = settings.ReadInteger(QStringLiteral("HlavniToolBar")) != 0;
    }
    // The check mark is set together with the bar so that the menu item agrees with what is shown.
    // FinishClosing stores the bar's state as 1 or 0 under the same value name.
    ToolBar2->setVisible(toolBar);
    Item(QStringLiteral("Nstrojovlitasagendami1"))->setChecked(toolBar);

    // Cancel gives back the starting value, so the caller simply sees no change; OK on an emptied
    // field gives an empty string.
    InputBox = [this](const QString& caption, const QString& prompt, const QString& value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    // Without a manager the list counts as ready; otherwise the waiting loop in closeEvent would
    // never end.
    TownListReady = [] { return !MainManager || MainManager->IsTownListReady(); };

    DefaultDefinitions.Run = [this](int key, const QDate& date) { InOut.RunExchangeDefinition(key, date); };
    TransferDefinitions = &DefaultDefinitions;

    SetMenuForAgenda(QStringLiteral("Main"));
    HookController();
    // Keeps the former current window for the destructor: if B is made while A is current,
    // destroying B makes A current again.
    Previous = std::exchange(Current, this);
    Timer1->start();
    Timer2->start();
}

TMainForm::~TMainForm()
{
    // Comes first because the hooks capture this window and TownView points into TownWidgets; both
    // are gone once the members are destroyed.
    UnhookController();
    if (Current == this)
        Current = Previous;
}

// The window deletes itself when a close is accepted, so the caller must not delete it afterwards
// or keep using the pointer. It is returned without being shown. The panel is added after
// construction because it becomes a child of the MDI area's viewport.
TMainWindowHost* MakeMainForm(TInOutManager& Controller)
{
    auto* form = new TMainForm(Controller);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetInfoPanel(new TInfoPanel);
    return form;
}

TMainForm* TMainForm::Application()
{
    return Current;
}

// Needs the client area built: TownView gets the raw pointer owned by TownWidgets, and the lambdas
// use Label1 and the status bar. Each hook captures this window, so UnhookController has to undo
// any hook added here.
void TMainForm::HookController()
{
    InOut.AgendaHost = this;
    InOut.MainForm = this;
    InOut.TownView = TownWidgets.get();
    InOut.CloseAllChildren = [this] { return CloseAllChildren(); };
    InOut.EnableAgendaCommands = [this](bool enable) { EnableAgendaCommands(enable); };
    InOut.EnableChildAgendaLinks = [this](bool enable) { EnableChildAgendaLinks(enable); };
    InOut.SetStatusPanel1 = [this](const QString& text) { SetStatusText(text); };
    InOut.GetStatusPanel1 = [this] { return GetStatusText(); };
    InOut.SetAgendaTitleText = [this](const QString& text) { Label1->setText(text); };
    InOut.MenuForAgenda = [this](const QString& kind) { SetMenuForAgenda(kind); };
    InOut.NavigateBrowser = [this](const QString& page) {
        // The panel is looked up at each call because SetInfoPanel can replace it. With no panel,
        // or one of another type, the cast gives null and the request is dropped.
        if (auto* panel = qobject_cast<TInfoPanel*>(WWWProhlizec))
            panel->Navigate(page);
    };
}

// The three pointers are cleared only while they still refer to this window, so a host set by
// someone else in the meantime stays in place.
void TMainForm::UnhookController()
{
    if (InOut.AgendaHost == this)
        InOut.AgendaHost = nullptr;
    if (InOut.MainForm == this)
        InOut.MainForm = nullptr;
    if (InOut.TownView == TownWidgets.get())
        InOut.TownView = nullptr;
    ClearHook(InOut.CloseAllChildren);
    ClearHook(InOut.EnableAgendaCommands);
    ClearHook(InOut.EnableChildAgendaLinks);
    ClearHook(InOut.SetStatusPanel1);
    ClearHook(InOut.GetStatusPanel1);
    ClearHook(InOut.SetAgendaTitleText);
    ClearHook(InOut.MenuForAgenda);
    ClearHook(InOut.NavigateBrowser);
}
void TMainForm::BuildClientArea()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // grey strip behind the white title would not appear.
    Panel2->setAutoFillBackground(true);
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    Panel2->setPalette(grey);
    auto* title = new QHBoxLayout(Panel2);
    title->setContentsMargins(6, 3, 6, 3);
    DateTimePicker1 = new vx::win::DateEdit(Panel2);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    // The calendar speaks Czech whatever the machine's locale.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    DateTimePicker1->setLocale(czech);
    DateTimePicker1->calendarWidget()->setLocale(czech);
    DateTimePicker1->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    Label1 = new QLabel(QStringLiteral("Není otevřena žádná agenda"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(19);
    Label1->setFont(titleFont);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    title->addWidget(DateTimePicker1);
    title->addSpacing(12);
    title->addWidget(Label1, 1);
    panel1Layout->addWidget(Panel2);
    column->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Keeps the user from dragging the window list or the agenda area down to nothing.
    Splitter1->setChildrenCollapsible(false);
    Panel3 = new QWidget(Splitter1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* listLayout = new QVBoxLayout(Panel3);
    listLayout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QListWidget(Panel3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setGridSize(QSize(80, 64));
    listLayout->addWidget(ListView1);
    MdiArea = new QMdiArea(Splitter1);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->installEventFilter(this);
    Splitter1->addWidget(Panel3);
    Splitter1->addWidget(MdiArea);
    // Extra width goes to the agenda area when the window grows, while the list on the left keeps
    // its own.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({LeftPanelWidth, 776});
    // splitterMoved comes from moving the handle, not from setSizes, so LeftPanelWidth holds the
    // width the user chose. CurrentPlacement stores that value instead of measuring the splitter.
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { LeftPanelWidth = Splitter1->sizes().value(0); });
    column->addWidget(Splitter1, 1);

    // Hidden holders written by the municipality loader and read by other windows.
    Label30 = new QLabel(QStringLiteral("NE"), central);
    Label30->setObjectName(QStringLiteral("Label30"));
    Label31 = new QLabel(QStringLiteral("NE"), central);
    Label31->setObjectName(QStringLiteral("Label31"));
    Label5 = new QLabel(QStringLiteral("0"), central);
    Label5->setObjectName(QStringLiteral("Label5"));
    ComboBox1 = new QComboBox(central);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Image2 = new QLabel(central);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new QLabel(central);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QLabel(central);
    Image4->setObjectName(QStringLiteral("Image4"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label30, Label31, Label5, ComboBox1, Image2, Image3, Image4})
        w->hide();
    // Groups the four holders for the controller, which gets this object as TownView. The widgets
    // themselves belong to the central widget.
    TownWidgets = std::make_unique<TTownLoaderWidgets>(Label30, Label31, Label5, ComboBox1);

    setCentralWidget(central);

    StatusBar = new TStatusBar(this);
    StatusBar->Popup = AgendyMenu;
    setStatusBar(StatusBar);

    // Activating a window changes the order but not the number of windows, so the list has to be
    // rebuilt by force to put the clicked one first. The rebuild deletes the list items, so no
    // item may be used after it.
    connect(ListView1, &QListWidget::itemClicked, this, [this] {
        const auto selected = ListView1->selectedItems();
        if (selected.isEmpty())
            return;
        ActivateChildByCaption(selected.first()->text());
        UpdateWindowList(true);
    });
}

// ---------------------------------------------------------------------------------------------
// Agenda windows and the window list

QList<QMdiSubWindow*> TMainForm::ChildOrder() const
{
    QList<QMdiSubWindow*> order;
    const auto history = MdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (!(*it)->isHidden())
            order.append(*it);
    return order;
}

// The agenda widget inside the most recently activated shown window, not the MDI frame around it;
// null when no window is shown.
QWidget* TMainForm::ActiveAgendaWindow() const
{
    const auto order = ChildOrder();
    return order.isEmpty() ? nullptr : order.first()->widget();
}

bool TMainForm::HasChildWithCaption(const QString& Caption)
{
    for (QMdiSubWindow* sub : ChildOrder())
        if (sub->windowTitle() == Caption)
            return true;
    return false;
}

// When several windows share a caption, the one used most recently is activated, since ChildOrder
// lists it first. An unknown caption changes nothing.
void TMainForm::ActivateChildByCaption(const QString& Caption)
{
    for (QMdiSubWindow* sub : ChildOrder())
        if (sub->windowTitle() == Caption) {
            MdiArea->setActiveSubWindow(sub);
            return;
        }
}

QWidget* TMainForm::CreateAgendaWindow(TAgenda Agenda, const QString& Caption)
{
    // A missing factory and a factory that gives no window are treated alike: the user is told and
    // the caller gets null, which it must be ready for.
    QWidget* window = AgendaFactory ? AgendaFactory->CreateAgendaWindow(Agenda, Caption) : nullptr;
    if (!window) {
        messageBox(QStringLiteral("Agenda „%1“ není v této verzi programu k dispozici.").arg(Caption),
                   CaptionInformation, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    return AddAgendaWindow(window, Caption);
}

// The MDI frame takes over the widget and deletes it when the frame closes, so the returned
// pointer is valid only until then.
QWidget* TMainForm::AddAgendaWindow(QWidget* Window, const QString& Caption)
{
    Window->setWindowTitle(Caption);
    QMdiSubWindow* sub = MdiArea->addSubWindow(Window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's title is what the lookups by caption compare and what the window list shows, so
    // it is set explicitly and not left to follow the widget's title.
    sub->setWindowTitle(Caption);
    sub->setWindowIcon(AgendaIcon(WindowListIcon(Caption)));
    sub->installEventFilter(this);
    // Ctrl+F4 is "Zavřít agendu" of the frame's menu; the window's own close item gives it up.
    if (QMenu* system = sub->systemMenu())
        for (QAction* action : system->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                action->setShortcuts({});
    // The state was stored by eventFilter when an agenda window last closed, so a new window opens
    // the way the previous one was left.
    if (GetChildrenMaximized())
        sub->showMaximized();
    else
        sub->show();
    MdiArea->setActiveSubWindow(sub);
    return Window;
}

// Watches the agenda frames for closing and the MDI viewport for resizing. The filter sees the
// close before the frame handles it, while isMaximized() still tells the state the user left.
// Events are only observed and then passed on, so neither closing nor resizing is blocked.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // An agenda window that closes stores whether it was maximised; the next one opens so.
    if (event->type() == QEvent::Close)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched))
            SetChildrenMaximized(sub->isMaximized());
    // The information panel keeps filling the client area.
    if (event->type() == QEvent::Resize && WWWProhlizec && InfoPanelFills && watched == MdiArea->viewport())
        WWWProhlizec->setGeometry(MdiArea->viewport()->rect());
    return QMainWindow::eventFilter(watched, event);
}

// Picks the picture by the caption's first three characters: "Výměna dat" starts with "Vým" and
// gives 2. The comparison is made on QString because accented letters take more than one byte in
// UTF-8. Unknown or shorter captions give 0, the same picture as "Adr". The numbers index the
// picture table in AgendaIcon, so both tables must change together.
int TMainForm::WindowListIcon(const QString& Caption)
{
    static const std::pair<const char*, int> icons[] = {
        {"Adr", 0}, {"Roz", 1}, {"Vým", 2}, {"Jíz", 3}, {"Měr", 4}, {"Zbo", 5}, {"Obj", 6}, {"Obl", 7},
    };
    const QString start = Caption.left(3);
    for (const auto& [prefix, icon] : icons)
        if (start == QString::fromUtf8(prefix))
            return icon;
    return 0;
}

// Brings the list, the rights-dependent commands and the empty-area look up to date. The list is
// rebuilt only when the number of windows differs or Force is set, which spares clearing it on
// every timer tick; a caller that changed only the order or a caption must pass true.
void TMainForm::UpdateWindowList(bool Force)
{
    const QList<QMdiSubWindow*> children = ChildOrder();
    if (children.size() != ListView1->count() || Force) {
        ListView1->clear();
        for (QMdiSubWindow* sub : children) {
            const QString caption = sub->windowTitle();
            const int icon = WindowListIcon(caption);
            auto* entry = new QListWidgetItem(AgendaIcon(icon), caption, ListView1);
            entry->setData(Qt::UserRole, icon);
        }
    }

    const TUserRights& rights = InOut.Rights;
    // This item and the three pairs below follow the rights both ways on every call: they
    // disappear when a right is missing and return when it is granted.
    Item(QStringLiteral("Uivatel1"))->setVisible(CheckRight(rights, TRight::gr));
    for (const auto& [a, b, right] : {std::tuple{"ToolButton14", "Oblbentrasyprorozvoz1", TRight::obl},
                                      std::tuple{"ToolButton13", "Objednvky1", TRight::obj},
                                      std::tuple{"ToolButton6", "Transformace1", TRight::mer}}) {
        Item(QString::fromLatin1(a))->setVisible(CheckRight(rights, right));
        Item(QString::fromLatin1(b))->setVisible(CheckRight(rights, right));
    }

    const QBrush background = children.isEmpty() ? QBrush(Qt::white) : palette().brush(QPalette::Dark);
    // The brush is set only when it differs, so the frequent calls do not make the area repaint
    // each time.
    if (MdiArea->background() != background)
        MdiArea->setBackground(background);
    if (children.isEmpty()) {
        ShowInfoPanel(true);
        InOut.SetAgendaTitle(NoAgendaTitle);
    }

    // Once hidden for a missing right, these stay hidden.
    for (const auto& [a, b, right] :
         {std::tuple{"ToolButton4", "Adres1", TRight::adf}, std::tuple{"ToolButton2", "Puovky1", TRight::jiz},
          std::tuple{"ToolButton9", "Rozvoz1", TRight::roz},
          std::tuple{"ToolButton5", "Inportexport1", TRight::imp},
          std::tuple{"ToolButton7", "Zbo1", TRight::zbo}}) {
        for (const char* name : {a, b}) {
            QAction* item = Item(QString::fromLatin1(name));
            if (item->isVisible())
                item->setVisible(CheckRight(rights, right));
        }
    }
}

// Closes the least recently used window first and stops at the first one that refuses. Windows
// closed before the refusal stay closed, and false tells closeEvent to keep the program running.
bool TMainForm::CloseAllChildren()
{
    const auto children = ChildOrder();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (!(*it)->close())
            return false;
    return true;
}

// Reaches only windows whose caption equals one of the listed texts exactly and whose widget also
// implements TAgendaLinks; the others are passed over silently.
void TMainForm::EnableChildAgendaLinks(bool Enable)
{
    static const char* const linked[] = {"Rozvoz",         "Jízdy", "Adresář",
                                         "Měrné jednotky", "Zboží", "Výměna dat"};
    for (QMdiSubWindow* sub : ChildOrder()) {
        const QString caption = sub->windowTitle();
        for (const char* c : linked)
            if (caption == QString::fromUtf8(c))
                if (auto* links = dynamic_cast<TAgendaLinks*>(sub->widget()))
                    links->EnableAgendaMenus(Enable);
    }
}

// Works on the enabled state alone. A command that UpdateWindowList has hidden for a missing right
// stays hidden even when it is enabled here.
void TMainForm::EnableAgendaCommands(bool Enable)
{
    for (const char* name :
         {"Nastavenfirmy1", "Nastavenfirmy2", "Adres1",      "Puovky1",      "Rozvoz1",
          "Inportexport1",  "Transformace1",  "Zbo1",        "Objednvky1",   "Oblbentrasyprorozvoz1",
          "Statistika1",    "Import1",        "Uivatel1",    "ToolButton13", "ToolButton14",
          "ToolButton4",    "ToolButton2",    "ToolButton9", "ToolButton5",  "ToolButton6",
          "ToolButton7"})
        Item(QString::fromLatin1(name))->setEnabled(Enable);
}
// ---------------------------------------------------------------------------------------------
// Status bar, information panel, placement

void TMainForm::SetStatusPanelText(int Panel, const QString& Text)
{
    // A panel number outside the bar is ignored, so -1 or a number equal to PanelCount() does
    // nothing.
    if (Panel >= 0 && Panel < StatusBar->PanelCount())
        StatusBar->SetPanelText(Panel, Text);
}

void TMainForm::SetStatusText(const QString& Text)
{
    StatusBar->SetPanelText(1, Text);
}

QString TMainForm::GetStatusText() const
{
    return StatusBar->PanelText(1);
}

// Takes ownership of the panel: the former one is deleted and the new one becomes a child of the
// MDI viewport. It starts hidden and not filling the area until ShowInfoPanelWindow(true). Null
// just removes the panel.
void TMainForm::SetInfoPanel(QWidget* Panel)
{
    delete WWWProhlizec;
    WWWProhlizec = Panel;
    if (Panel) {
        Panel->setParent(MdiArea->viewport());
        Panel->setObjectName(QStringLiteral("WWWProhlizec"));
        Panel->hide();
        InfoPanelFills = false;
        MdiArea->viewport()->installEventFilter(this);
    }
    // The address bar follows the placement and is kept with it.
    if (auto* browser = qobject_cast<TInfoPanel*>(Panel)) {
        browser->SetAddressBarVisible(AddressBarVisible);
        connect(browser, &TInfoPanel::AddressBarToggled, this,
                [this](bool visible) { AddressBarVisible = visible; });
    }
}

// Shows or hides the panel only while its menu item is checked, but runs Timer2 by Show in either
// case. Starting a running timer begins its interval anew, so restarting it more often than every
// 100 ms would keep it from ever firing.
void TMainForm::ShowInfoPanel(bool Show)
{
    if (WWWProhlizec && Item(QStringLiteral("Internetovprohle1"))->isChecked() &&
        WWWProhlizec->isVisible() != Show)
        WWWProhlizec->setVisible(Show);
    // Started only when it is stopped: the window list calls this on every tick of Timer1.
    if (Show && !Timer2->isActive())
        Timer2->start();
    else if (!Show)
        Timer2->stop();
}

void TMainForm::ShowInfoPanelWindow(bool Show)
{
    if (!WWWProhlizec)
        return;
    InfoPanelFills = Show;
    // The filter in eventFilter only reacts to later resizes, so the panel must be given the
    // present size before it is shown.
    if (Show)
        WWWProhlizec->setGeometry(MdiArea->viewport()->rect());
    WWWProhlizec->setVisible(Show);
}

TMainFormPlacement TMainForm::CurrentPlacement() const
{
    TMainFormPlacement placement;
    // For a maximised or minimised window the normal geometry is taken; otherwise the next start
    // would get the screen-filling size as its ordinary size and un-maximising would have nothing
    // to return to.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.Top = g.top();
    placement.Left = g.left();
    placement.Width = g.width();
    placement.Height = g.height();
    placement.LeftPanel = LeftPanelWidth;
    placement.Maximized = isMaximized();
    placement.InfoPanel = Item(QStringLiteral("Internetovprohle1"))->isChecked();
    placement.AddressBar = AddressBarVisible;
    return placement;
}

void TMainForm::RestorePlacement()
{
    // Load gets a filled structure, so any field it leaves alone keeps the window's present value.
    TMainFormPlacement placement = CurrentPlacement();
    TNastaveniMainForm().Load(placement);
    setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    LeftPanelWidth = placement.LeftPanel;
    // The agenda area gets what the list leaves, but at least 1: width 865 with a list of 100
    // gives 765, while a list of 900 would give -35 and so becomes 1.
    Splitter1->setSizes({LeftPanelWidth, std::max(1, placement.Width - LeftPanelWidth)});
    // Done after setGeometry, so the stored size becomes the normal size to which the window
    // returns from the maximised state.
    if (placement.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    AddressBarVisible = placement.AddressBar;
    if (auto* browser = qobject_cast<TInfoPanel*>(WWWProhlizec))
        browser->SetAddressBarVisible(AddressBarVisible);
    ShowInfoPanelWindow(true);
    // ShowInfoPanel acts on the panel only while this item is checked, so the mark has to agree
    // with the panel just shown.
    Item(QStringLiteral("Internetovprohle1"))->setChecked(true);
}

void TMainForm::SavePlacement()
{
    TNastaveniMainForm().Save(CurrentPlacement());
}

bool TMainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Menu and tool bar hints go to the first panel. Returning true keeps QMainWindow from
        // also showing the hint as a temporary message over the bar; an empty tip clears the
        // panel.
        StatusBar->SetPanelText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        // With no agenda window open, coming back to the program restores the main menu set.
        if (ChildOrder().isEmpty())
            SetMenuForAgenda(QStringLiteral("Main"));
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}
// ---------------------------------------------------------------------------------------------
// Closing

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The window must not go while the town list is still loading for a distribution window being
    // created. Events are processed during the wait so that the loading can finish and the program
    // keeps responding; the short sleep keeps the loop from using a whole processor core.
    if (InOut.CreatingDistributionWindow)
        while (!TownListReady()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
    // Asked again while the periodic transfer stops: the window closes when it has.
    if (ExitAfterTransfer) {
        event->ignore();
        return;
    }
    // Asked only once: ExitConfirmed lets the later close, after the transfer has stopped, skip
    // the children and the question. The children close before the question, so they stay closed
    // even if the user then decides to remain. Without RunFlag there is no question and the
    // placement is not saved.
    if (!ExitConfirmed) {
        // A child that keeps its unsaved edits (Cancel) keeps the program running.
        if (!CloseAllChildren()) {
            event->ignore();
            return;
        }
        if (InOut.RunFlag) {
            if (!CurrentDialogs().ShowExitDialog()) {
                event->ignore();
                return;
            }
            SavePlacement();
        }
        ExitConfirmed = true;
    }
    // The periodic transfer writes the firm meanwhile: it stops first (Timer4Timer closes the
    // window then).
    if (TransferRunning) {
        ExitAfterTransfer = true;
        RequestPeriodicRunStop();
        SetStatusPanelText(0, QStringLiteral("Ukončuji automatický přenos dat..."));
        event->ignore();
        return;
    }
    // Reached only when the children are closed, the exit is settled and no transfer is running,
    // so the close can no longer be refused after the timers stop.
    FinishClosing();
    event->accept();
}

void TMainForm::FinishClosing()
{
    // The timers stop first so that no tick works with a window that is going away, and the town
    // loader stops before the widgets it writes to are destroyed.
    Timer1->stop();
    Timer2->stop();
    Timer4->stop();
    InOut.StopTownLoader();
    // Read while the window is still shown: isVisible() is false for a child of a hidden window,
    // which would store the bar as switched off.
    TSetingManager(ProgramSection, 0)
        .WriteInteger(QStringLiteral("HlavniToolBar"), ToolBar2->isVisible() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Pictures

QIcon TMainForm::AgendaIcon(int Index)
{
    // Colours and letters in the order of the numbers given by WindowListIcon, for example 1 for
    // "Roz" is the red picture with "R".
    static const struct {
        QColor colour;
        const char* letter;
    } pictures[] = {
        {QColor(0x2e, 0x6d, 0xb4), "A"}, {QColor(0xc0, 0x39, 0x2b), "R"}, {QColor(0x6c, 0x3d, 0x9e), "V"},
        {QColor(0x27, 0x8c, 0x4a), "J"}, {QColor(0xb9, 0x77, 0x0e), "M"}, {QColor(0x16, 0x8a, 0x8a), "Z"},
        {QColor(0x8e, 0x44, 0xad), "O"}, {QColor(0xd3, 0x54, 0x00), "T"},
    };
    // The remainder keeps larger numbers inside the eight pictures, so 9 gives picture 1. A
    // negative number would stay negative, so Index must be 0 or more.
    const auto& p = pictures[Index % 8];
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(p.colour);
    painter.setPen(p.colour.darker(140));
    // The half-pixel offset centres the one-pixel outline on whole pixels and leaves a transparent
    // margin, so the rounded frame is not cut at the edges of the 32 by 32 picture.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromLatin1(p.letter));
    return QIcon(pixmap);
}

// The distribution window's life: construction and creation, post mode, binding to its
// distribution, activation, the close question, resizing, keys, the persisted layout and the
// command groups.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/planfingerprint.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniRozvozForm.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>

using namespace vx::win;

namespace {

// Least width in pixels of the second pane of Splitter1.
constexpr int Panel2MinimumWidth = 200;

// Column 0 is included although it is not restored, so that an index in the vector equals the
// column number.
std::vector<int> ColumnWidths(const QTreeWidget* List)
{
    std::vector<int> widths;
    for (int i = 0; i < List->columnCount(); ++i)
        widths.push_back(List->columnWidth(i));
    return widths;
}

// The first column sizes itself; only the others are restored.
void RestoreColumnWidths(QTreeWidget* List, const std::vector<int>& Widths)
{
    for (int i = 1; i < List->columnCount() && i < int(Widths.size()); ++i)
        List->setColumnWidth(i, Widths[size_t(i)]);
}

// The room the two panes of a splitter share.
int PaneRoom(const QSplitter* Splitter)
{
    // Measured along the split direction: a splitter 1000 pixels wide with a 5 pixel handle leaves
    // 995.
    const int length = Splitter->orientation() == Qt::Horizontal ? Splitter->width() : Splitter->height();
    return length - Splitter->handleWidth();
}

} // namespace

// The order matters: BuildForm comes first because the later steps touch its widgets, and
// FormCreate last because it loads the layout. The splitters' event filters must be in place by
// then, as pane sizes loaded before the window is shown wait for the first resize event.
TMDIChild::TMDIChild(QWidget* Owner) : TMdiWindow(Owner, TOutside::Ignored)
{
    Errors.ObjectName = QStringLiteral("TMDIChild");
    Errors.ReportMode = 1;
    // The data sets' own mode replaces the default of 1 only when the whole chain down to the list
    // exists.
    if (MainManager && MainManager->DataVexlor && MainManager->DataVexlor->DataSetsList)
        Errors.ReportMode = MainManager->DataVexlor->DataSetsList->ReportMode;

    // Construction.
    BuildForm();
    RequestSortColumn.clear();
    RequestSortDescending = false;
    CloseConfirmed = false;
    RestrictionPoint = false;
    PostMode = ReadPostMode();
    ApplyPostMode();
    ApplyHotTrack();

    // Ctrl+Space on the map tab returns to the requests (the request list's own Ctrl+Space
    // shows its request on the map).
    auto* backToRequests = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), this);
    backToRequests->setObjectName(QStringLiteral("MapTabSpace"));
    backToRequests->setContext(Qt::WidgetWithChildrenShortcut);
    // Off until the map tab (index 1) is shown. Were it enabled on the request tab too, Qt could
    // find Ctrl+Space ambiguous with the request list's own shortcut.
    backToRequests->setEnabled(false);
    connect(backToRequests, &QShortcut::activated, this,
            [this] { FormKeyDown(this, Qt::Key_Space, Qt::ControlModifier); });
    connect(PageControl2, &QTabWidget::currentChanged, this,
            [backToRequests](int index) { backToRequests->setEnabled(index == 1); });

    // The right side keeps at least 200 pixels when the splitter is dragged.
    Splitter1->installEventFilter(this);
    Splitter4->installEventFilter(this);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        const int room = PaneRoom(Splitter1);
        // With a room of 995, dragging the right pane down to 150 gives 795 and 200. A room of 200
        // or less is left alone, since the left pane would get nothing.
        if (sizes.value(1) < Panel2MinimumWidth && room > Panel2MinimumWidth)
            Splitter1->setSizes({room - Panel2MinimumWidth, Panel2MinimumWidth});
        // The null event asks for the minimum size check alone, without recording the maximised
        // state.
        if (SubWindow && !SubWindow->isMaximized())
            resizeEvent(nullptr);
    });

    // The lists' events.
    ConnectSelectItem(ListView2, &TMDIChild::ListView2SelectItem);
    ConnectSelectItem(ListView1, &TMDIChild::ListView1SelectItem);
    ConnectEdited(ListView1, &TMDIChild::ListView1Edited);
    ConnectEdited(ListView2, &TMDIChild::ListView2Edited);
    connect(ListView2, &QTreeWidget::itemClicked, this, [this] { ListView2Click(ListView2); });
    // Mouse presses in an item view go to its viewport, so a filter on the list itself would miss
    // them.
    ListView1->viewport()->installEventFilter(this);
    ListView3->viewport()->installEventFilter(this);
    ConnectMapView();
    ConnectListDrops();
    ConnectMapInteraction();

    FormCreate(this);
}

TMDIChild::~TMDIChild()
{
    ReleaseGoodsEditKeys();
    ReleaseMapControl();
}

// A missing entry means no post mode.
bool TMDIChild::ReadPostMode()
{
    TSetingManager settings(ProgramSection, 1);
    return settings.ValueExists(QStringLiteral("Posta")) && settings.ReadBool(QStringLiteral("Posta")) != 0;
}

// The result can be null, and the callers here test it before use.
TInOutManager* TMDIChild::InOut() const
{
    return ::Controller();
}

// Null when there is no main form, so each use has to allow for a missing item.
QAction* TMDIChild::MainItem(const char* Name) const
{
    TMainForm* form = TMainForm::Application();
    return form ? form->Item(QString::fromLatin1(Name)) : nullptr;
}

// Changes captions only towards post mode and never puts the usual ones back, so it expects the
// captions as BuildForm left them. The menu items, in contrast, are set in both modes.
void TMDIChild::ApplyPostMode()
{
    for (QAction* item : {Piazendodacpoty1, Poadovslo1, Piazendodacpoty2, Poadovslo2})
        item->setVisible(PostMode);
    // Four items of this window and up to three of the main form; those the main form doesn't have
    // are left out.
    QList<QAction*> seven = {Zmnaobce3, Zmnaobce4, ZmnaPS1, ZmnaPS2};
    for (const char* name :
         {"Zmnadlchopomruobyvatel1", "ExportrozvozudoExcelu1", "ExportprografikydoExcelu1"})
        if (QAction* item = MainItem(name))
            seven.append(item);
    // Hidden in either mode first, and shown again at the end only in post mode.
    for (QAction* item : seven)
        item->setVisible(false);
    if (!PostMode)
        return;
    const QString office = QStringLiteral("Dodací pošta");
    const QString pieces = QStringLiteral("ks");
    ListView1->headerItem()->setText(0, office);
    ListView3->headerItem()->setText(0, office);
    // The quantity column has index 4 in the request and route lists but 3 in the stop list, so
    // the numbers must follow any change of columns.
    ListView1->headerItem()->setText(4, pieces);
    ListView3->headerItem()->setText(3, pieces);
    ListView2->headerItem()->setText(4, pieces);
    for (QLabel* unit : {Label27, Label29, Label31, Label36})
        unit->setText(pieces);
    Zmnakg1->setText(QStringLiteral("Změna ks"));
    for (QAction* item : seven)
        item->setVisible(true);
}

// Puts the window into its starting state: panels and all three command groups are disabled until
// something else enables them. It also sets up items of the main form, which this window shares
// with the rest of the frame.
void TMDIChild::FormCreate(QObject* Sender)
{
    RedrawPending = false;
    OpenPlanId = 0;
    RouteChecksChanged = false;

    // The keypad modifier ties the shortcut to the plus key of the numeric keypad; the plus of the
    // main block does not match.
    if (QAction* zoomIn = MainItem("Zvten1"))
        zoomIn->setShortcut(
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    if (QAction* zoomOut = MainItem("Zmenen1"))
        zoomOut->setShortcut(
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));

    EnableRoutePanel(false);
    EnableItemList(false);

    for (TCommandGroup group : {CurrentRouteCommands, AllRoutesCommands, CurrentRequestCommands})
        EnableCommandGroup(group, false);

    LoadColumnSettings();

    Vpoettras1->setVisible(true);
    SpeedButton18->setVisible(true);
    for (const char* name :
         {"Vpoet1", "Optimalizacedlky1", "Optimalizaceasovhoomezen1", "Vpoetoptimlnhonastaven1", "N27",
          "Importrozvozu1", "Exportrozvozu1", "Odeslatemailem1", "OdeslatSMS1"})
        if (QAction* item = MainItem(name))
            item->setVisible(true);

    // The comparison ignores case, and without a controller the menu stays hidden.
    const TInOutManager* io = InOut();
    Zobrazit2->menuAction()->setVisible(io && io->AtlasCode.toUpper() == QLatin1String("CZREP"));

    // Takes over the maximised state that the child windows last stored, for instance in
    // FormClose.
    setWindowState(GetChildrenMaximized() ? Qt::WindowMaximized : Qt::WindowNoState);
}

// Looks the distribution up by DistributionName and hands it the map control. PlaceMapControl does
// the same from the other side, so the two may run in either order and the later one completes the
// link.
void TMDIChild::AttachDistribution()
{
    Distribution = MainManager ? MainManager->FindDistribution(DistributionName) : nullptr;
    if (Distribution)
        Distribution->SetMapControl(KartoviControl1);
}

void TMDIChild::PlaceMapControl(TKartoviControl* Control, QWidget* View)
{
    KartoviControl1 = Control;
    ConnectPosChanged();
    // The view is optional: without one the control is still stored and passed on, but there is no
    // widget to place and no pop-up menu.
    if (View) {
        View->setParent(MapArea);
        MapArea->layout()->addWidget(View);
        View->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(View, &QWidget::customContextMenuRequested, this,
                [this, View](const QPoint& at) { PopupMenu1->popup(View->mapToGlobal(at)); });
    }
    ConnectMapEvents(View);
    if (Distribution)
        Distribution->SetMapControl(KartoviControl1);
}

bool TMDIChild::HasPlanData() const
{
    return Distribution && (Distribution->Routes.Count() > 0 || Distribution->Requests.Count() > 0);
}

// A distribution with neither routes nor requests counts as having nothing to save, whatever
// SavedPlan holds. FormCloseQuery relies on this to close an empty window without a question.
bool TMDIChild::HasUnsavedChanges() const
{
    return HasPlanData() && vx::planning::PlanFingerprint(*Distribution) != SavedPlan;
}

// Stricter than HasUnsavedChanges: a missing distribution or a plan never marked as saved also
// counts as different, and an empty plan is compared like any other.
bool TMDIChild::DiffersFromSavedPlan() const
{
    return !Distribution || SavedPlan.isEmpty() || vx::planning::PlanFingerprint(*Distribution) != SavedPlan;
}

// Takes the present fingerprint as the base for later comparisons, so it has to run after the last
// change that belongs to the saved state.
void TMDIChild::MarkPlanSaved()
{
    SavedPlan = Distribution ? vx::planning::PlanFingerprint(*Distribution) : QByteArray();
}

// ---------------------------------------------------------------------------------------------
// Command groups

QList<QAction*> TMDIChild::CommandGroup(TCommandGroup Group) const
{
    QList<QAction*> own;
    std::vector<const char*> main;
    switch (Group) {
    case CurrentRouteCommands:
        // Some names, such as Obrtitsmrjzdy1, occur both here and in the main form's list. They
        // are separate actions, and both have to be switched.
        own = {SpeedButton3, SpeedButton4, Obrtitsmrjzdy1, Pstupnost1};
        main = {"Smazat4",      "Obrtitsmrjzdy1", "Kontrolaasovhoomezen1", "Aktuln1", "Aktuln2",
                "Aktulntrasy3", "Aktulntrasy1",   "Aktulntrasy2",          "Aktuln3", "Oznaen1"};
        break;
    case AllRoutesCommands:
        // The map pop-up's "Zobrazit trasy" too: without routes it would only clear the map.
        own = {SpeedButton7, Zobrazittrasy1};
        main = {"Vechny1", "Vechny2", "Vechtras1", "Vechtras2", "Vechnytrasy1"};
        break;
    case CurrentRequestCommands:
        own = {SpeedButton6, Smazatpoadavek1, Koprovat1, Pejmenovat1, Zobrazitnamap21};
        main = {"Smazat5",    "Pejmenovat1", "Zmnafirmy1",  "Zmnaobce1", "Zmnapolohynamap1",
                "Zmnaulice1", "Zmnakg1",     "Zmnaobjemu1", "Pstupnost1"};
        break;
    }
    // Main form items are looked up at each call, and those not found are skipped, so the group
    // may be shorter than the lists.
    for (const char* name : main)
        if (QAction* item = MainItem(name))
            own.append(item);
    return own;
}

void TMDIChild::EnableCommandGroup(TCommandGroup Group, bool Enable)
{
    // Enabled state is set per action, so an action listed in two groups would keep the state set
    // last.
    for (QAction* item : CommandGroup(Group))
        if (item)
            item->setEnabled(Enable);
}

void TMDIChild::EnableAgendaMenus(bool Enable)
{
    Adres851->setEnabled(Enable);
    Puovky1->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TMDIChild::FillLayout(TRozvozFormLayout& Layout) const
{
    // FirstPane returns a size still waiting to be applied, so filling the layout before the
    // window is shown doesn't replace a loaded size by a provisional one.
    Layout.LeftPanelW = FirstPane(Splitter1);
    Layout.TrasyPanelH = FirstPane(Splitter4);
    Layout.RouteColumns = ColumnWidths(ListView2);
    Layout.StopColumns = ColumnWidths(ListView3);
    Layout.ItemColumns = ColumnWidths(ListView4);
    Layout.RequestColumns = ColumnWidths(ListView1);
    // isHidden tells whether the panel itself was hidden. isVisible would be false for both panels
    // while the window is not yet shown, as during construction.
    Layout.NastTras = !PageScroller1->isHidden();
    Layout.NastPozada = !PageScroller2->isHidden();
    Layout.ZobrazPozadavky = CheckBox7->isChecked();
    Layout.ZobrazFirma = CheckBox1->isChecked();
    Layout.ZobrazObec = CheckBox2->isChecked();
    Layout.ZobrazKg = CheckBox3->isChecked();
    Layout.ZobrazMeritko = CheckBox10->isChecked();
}

void TMDIChild::ApplyLayout(const TRozvozFormLayout& Layout)
{
    // Before the window is shown this only stores the sizes; eventFilter applies them later.
    SetFirstPane(Splitter1, Layout.LeftPanelW);
    SetFirstPane(Splitter4, Layout.TrasyPanelH);
    RestoreColumnWidths(ListView2, Layout.RouteColumns);
    RestoreColumnWidths(ListView3, Layout.StopColumns);
    RestoreColumnWidths(ListView4, Layout.ItemColumns);
    RestoreColumnWidths(ListView1, Layout.RequestColumns);
    PageScroller1->setVisible(Layout.NastTras);
    PageScroller2->setVisible(Layout.NastPozada);
    CheckBox7->setChecked(Layout.ZobrazPozadavky);
    CheckBox1->setChecked(Layout.ZobrazFirma);
    CheckBox2->setChecked(Layout.ZobrazObec);
    CheckBox3->setChecked(Layout.ZobrazKg);
    CheckBox10->setChecked(Layout.ZobrazMeritko);
}

// Sets the first pane at once when the splitter is visible, otherwise keeps the size for its first
// resize. A hidden splitter has no final length yet from which the second pane could be worked
// out.
void TMDIChild::SetFirstPane(QSplitter* Splitter, int Size)
{
    int& pending = Splitter == Splitter1 ? PendingLeftPanel : PendingRoutePanel;
    // -1 means that no size is waiting; an older waiting size is dropped, so the latest call wins.
    pending = -1;
    // A size of 300 in a room of 995 gives 300 and 695. The second pane is asked for at least 1
    // pixel even when the size exceeds the room.
    if (Splitter->isVisible())
        Splitter->setSizes({Size, std::max(1, PaneRoom(Splitter) - Size)});
    else
        pending = Size;
}

// The waiting size has priority over the splitter's own value, which makes this the counterpart of
// SetFirstPane at any time.
int TMDIChild::FirstPane(const QSplitter* Splitter) const
{
    const int pending = Splitter == Splitter1 ? PendingLeftPanel : PendingRoutePanel;
    return pending >= 0 ? pending : Splitter->sizes().value(0);
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ListView1->viewport())
            ListView1MouseDown(ListView1);
        else if (watched == ListView3->viewport())
            ListView3MouseDown(ListView3);
    }
    // The first layout of a splitter gives the waiting pane its size; the other pane the rest.
    if (event->type() == QEvent::Resize && (watched == Splitter1 || watched == Splitter4)) {
        auto* splitter = static_cast<QSplitter*>(watched);
        int& pending = splitter == Splitter1 ? PendingLeftPanel : PendingRoutePanel;
        if (pending >= 0) {
            // The waiting size is cleared before it is used, so it applies once and later resizes
            // leave the user's own division alone.
            const int size = std::exchange(pending, -1);
            splitter->setSizes({size, std::max(1, PaneRoom(splitter) - size)});
        }
    }
    // The event is not consumed here, so the list still carries out its normal selection after the
    // mouse handler.
    return QWidget::eventFilter(watched, event);
}

// The layout is filled from the form before loading, so any field that Load leaves untouched is
// applied with its current value.
void TMDIChild::LoadColumnSettings()
{
    TRozvozFormLayout layout;
    FillLayout(layout);
    TNastaveniRozvozForm().Load(layout);
    ApplyLayout(layout);
    // One pixel wider and back: the auto-size columns are laid out anew.
    for (QTreeWidget* list : {ListView1, ListView2, ListView3, ListView4}) {
        const QSize size = list->size();
        list->resize(size.width() + 1, size.height());
        list->resize(size);
    }
}

void TMDIChild::SaveColumnSettings()
{
    TRozvozFormLayout layout;
    FillLayout(layout);
    TNastaveniRozvozForm().Save(layout);
}

// ---------------------------------------------------------------------------------------------
// Activation, closing, resizing, keys

void TMDIChild::SubWindowBound(QMdiSubWindow* Sub)
{
    // Gives FormResize a true starting state to compare with at the first resize.
    LastMaximized = Sub->isMaximized();
}

// Switches the shared title, menu and status text over to this window; without a controller there
// is nothing to switch.
void TMDIChild::FormActivate(QObject* Sender)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    io->SetAgendaTitle(windowTitle());
    io->SetMenuForAgenda(QStringLiteral("Rozvoz"));
    io->SetStatusText(2, QStringLiteral("-1"));
}

// Asks only when HasUnsavedChanges says so. Yes saves and closes if the save succeeded, No closes
// without saving, and every other answer, such as Cancel or a closed message box, keeps the
// window.
void TMDIChild::FormCloseQuery(QObject* Sender, bool& CanClose)
{
    // An earlier consent is remembered, so a second close request for the same window doesn't
    // repeat the question.
    if (CloseConfirmed) {
        CanClose = true;
        return;
    }
    CanClose = true;
    if (HasUnsavedChanges()) {
        const int answer = messageBox(QStringLiteral("Přejete si uložit změny v rozvozu?"), CaptionQuestion,
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            // Uloit1Click returns no result and reports through this member, so a value left from
            // an earlier attempt must be cleared first.
            SaveFailed = false;
            Uloit1Click(this);
            // A save that ended with an error keeps the window and asks again next time.
            if (SaveFailed) {
                CanClose = false;
                return;
            }
        } else if (answer != IDNO) {
            CanClose = false;
        }
    }
    // Stored only on the way to closing; a refusal stores false, and a failed save returns before
    // this line.
    CloseConfirmed = CanClose;
}

// Opens the restrictions window or reuses the one already open, reloading its list before it is
// shown.
void TMDIChild::Objky1Click(QObject* /*Sender*/)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // LoadList is called by name at run time, so it must stay invokable through Qt's meta-object;
    // renaming it would not give a compile error.
    if (io->RestrictionsWindow) {
        // The window stays bound to the distribution window it was opened for.
        QMetaObject::invokeMethod(io->RestrictionsWindow, "LoadList");
        io->ShowRestrictionsWindow(true);
        return;
    }
    io->OpenRestrictionsWindow(this);
}

// Runs once closing is certain. The layout is saved first, while the lists and splitters still
// exist, and then the helper windows are closed.
void TMDIChild::FormClose(QObject* Sender)
{
    SaveColumnSettings();
    if (TInOutManager* io = InOut()) {
        io->CloseSearchWindow();
        io->CloseRestrictionsWindow();
        io->CloseRouteChoiceWindow();
        io->CloseGpsPlayer();
    }
    // Inside the frame the sub-window carries the maximised state; a window on its own carries it
    // itself.
    SetChildrenMaximized(SubWindow ? SubWindow->isMaximized() : isMaximized());
    // Inside the frame the sub-window frees itself and the window with it.
    if (!SubWindow)
        setAttribute(Qt::WA_DeleteOnClose);
}

// The question comes before any clean-up, so a refused close leaves the layout settings and the
// helper windows untouched.
void TMDIChild::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose(this);
    event->accept();
}

void TMDIChild::FormResize(QObject* Sender)
{
    // Whether the window was maximised before this resize: maximising stores true, restoring
    // false.
    SetChildrenMaximized(!LastMaximized);
    LastMaximized = SubWindow && SubWindow->isMaximized();
}

// Raises the proposed size where the contents would get too small and leaves Resize as it came.
// The new sizes are outer ones, so the frame's share is added to the inner minimum.
void TMDIChild::FormCanResize(QObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)
{
    const QWidget* outer = SubWindow ? static_cast<QWidget*>(SubWindow) : this;
    const int frameWidth = outer->width() - width();
    const int frameHeight = outer->height() - height();
    // Keeps at least 40 pixels beside PageControl3: if that is 300 wide and the frame takes 10, a
    // proposed 330 becomes 350.
    if (NewWidth - PageControl3->width() < 40)
        NewWidth = PageControl3->width() + frameWidth + 40;
    // The test uses the height PageControl2 has now, not the proposed one, so it takes effect
    // after the layout has been done.
    if (PageControl2->height() < 120)
        NewHeight = frameHeight + 120;
}

// Serves real resizes and the null call from the splitter handler. Only a real event reaches the
// base class and FormResize; the minimum size check follows in both cases.
void TMDIChild::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!SubWindow)
        return;
    if (event)
        FormResize(this);
    // In these states the frame decides the size, and resizing here would work against it.
    if (SubWindow->isMaximized() || SubWindow->isMinimized())
        return;
    int w = SubWindow->width();
    int h = SubWindow->height();
    bool resize = true;
    FormCanResize(this, w, h, resize);
    // Resizing the sub-window can bring control back to this method, so it is done only when the
    // size really differs; otherwise the calls would not end.
    if (resize && (w != SubWindow->width() || h != SubWindow->height()))
        SubWindow->resize(w, h);
}

void TMDIChild::FormKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)
{
    // Acts only on the map tab (index 1) and goes back to tab 0. The constructor's shortcut enters
    // here as well, so both ways obey the same condition.
    if (Key == Qt::Key_Space && (Shift & Qt::ControlModifier) && PageControl2->currentIndex() == 1)
        PageControl2->setCurrentIndex(0);
}

void TMDIChild::SpeedButton10Click(QObject* Sender)
{
    // The sub-window passes the close on to this window, so closeEvent asks its question either
    // way and can still refuse.
    if (SubWindow)
        SubWindow->close();
    else
        close();
}

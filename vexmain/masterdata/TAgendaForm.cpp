/*
 * Runs the common part of an agenda window: its menus, tool bars and record list, and the protocol
 * by which a record is selected, edited, saved, deleted and left. A click on a row reaches
 * SelectionChanged, which first settles unsaved edits and then hands the row to
 * ListView1SelectItem, where the derived window's LoadRecord fills the fields. Saving goes through
 * SaveCurrent to the derived SaveRecord, for which OpenForSave and SaveOutcome supply the start
 * and the end. Current is the row whose record stands in the fields and Changed says that they
 * hold unsaved edits. SelectingQuietly, InChangeNotification, Querying and Closing hold back
 * selection handling, reloads or refreshes while rows or the window itself are being changed.
 */
#include "vexmain/masterdata/TAgendaForm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/masterdata/agendatexts.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/shellservices.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vx::win;

namespace {

// Asked both on closing and on leaving a row, but "No" differs: FormCloseQuery just lets the
// window go, while ListView1Changing also clears Changed and calls DropEdits.
const QString SaveQuestion = QStringLiteral("Přejete si uložit změny v aktuálním záznamu?");

} // namespace

// The order of the build steps matters: the menu bar and tool bar must exist before the layout
// takes them, and BuildList needs ClientArea as the parent of the list.
TAgendaForm::TAgendaForm(const TAgendaInfo& AgendaInfo, QWidget* Owner)
    : TMdiWindow(Owner, TOutside::Activates), Info(AgendaInfo)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildMenu();
    column->setMenuBar(MainMenu1);
    BuildToolBar();
    column->addWidget(CoolBar1);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientLayout = new QVBoxLayout(ClientArea);
    ClientLayout->setContentsMargins(2, 2, 2, 2);
    column->addWidget(ClientArea, 1);
    BuildList();
    SetHelpContext(this, Info.HelpContext);

    // Creation: the window opens maximised as the last agenda window was left.
    Closing = false;
    SpeedButton10->setVisible(true);
    setWindowState(GetChildrenMaximized() ? Qt::WindowMaximized : Qt::WindowNoState);
}

TAgendaForm::~TAgendaForm()
{
    // The list's rows go with the window; nothing is loaded meanwhile.
    Closing = true;
    // The list is a child widget and is destroyed only after this class's part of the object is
    // gone. Cut off here, its late signals cannot reach handlers of a half-destroyed window.
    ListView1->disconnect(this);
    ListView1->header()->disconnect(this);
}

// Null when there is no controller, so callers test it on each use and the command then does
// nothing.
TInOutManager* TAgendaForm::InOut() const
{
    return ::Controller();
}

// Looks an item up in the main window by its object name; null without a main window, which lets
// callers fall back to the controller.
QAction* TAgendaForm::MainItem(const char* Name)
{
    TMainForm* form = TMainForm::Application();
    return form ? form->Item(QString::fromLatin1(Name)) : nullptr;
}

// The search goes through all descendants, so it finds actions owned by the menus. The template
// type keeps it apart from menus and tool buttons that carry the same name as their action.
QAction* TAgendaForm::Item(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

// ---------------------------------------------------------------------------------------------
// Components

QAction* TAgendaForm::AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                              const std::function<void()>& Handler, const QKeySequence& Shortcut)
{
    // The key is only shown in the menu: the main window's item of the agenda owns it, one owner
    // of each key in the window (a key of the item too would be ambiguous, and do nothing, while
    // this menu bar has the focus).
    QAction* item = Menu->addAction(Shortcut.isEmpty() ? Caption
                                                       : Caption + QLatin1Char('\t') +
                                                             Shortcut.toString(QKeySequence::NativeText));
    // This name is the key by which Item finds the action later, so it has to be unique among the
    // window's actions.
    item->setObjectName(QString::fromLatin1(Name));
    // An empty Handler leaves the item without an effect instead of connecting a function that
    // would throw when called. With the window as context, the connection ends together with it.
    if (Handler)
        connect(item, &QAction::triggered, this, Handler);
    return item;
}

// The local helpers turn a controller method into a menu handler. They look the controller up at
// the click and not while the menu is built, so a menu made without a controller works once there
// is one.
void TAgendaForm::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menu bar inside the agenda window on desktops that would otherwise move it to a
    // global bar.
    MainMenu1->setNativeMenuBar(false);
    const auto menu = [this](QMenu* parent, const char* name, const QString& caption) {
        QMenu* m = parent ? parent->addMenu(caption) : MainMenu1->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        // The menu's own action gets the name too, so Item can return it and a whole submenu can
        // be enabled or disabled by name.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto io = [this](void (TInOutManager::*call)()) {
        return [this, call] {
            if (TInOutManager* controller = InOut())
                (controller->*call)();
        };
    };
    const auto open = [this](void (TInOutManager::*opener)(const QString&), const QString& caption) {
        return [this, opener, caption] {
            if (TInOutManager* controller = InOut())
                (controller->*opener)(caption);
        };
    };
    // Commands whose main-window item does more than the controller's call.
    const auto viaMain = [this](const char* name, std::function<void()> otherwise) {
        // The fallback runs only when the main window has no item of that name; an item that is
        // found takes the command over completely.
        return [name, otherwise] {
            if (QAction* item = MainItem(name))
                item->trigger();
            else if (otherwise)
                otherwise();
        };
    };

    Soubor1 = menu(nullptr, "Soubor1", QStringLiteral("Soubor"));
    AddItem(Soubor1, "Nastavenfirmy1", QStringLiteral("Nastavení firmy..."),
            io(&TInOutManager::ShowFirmSettings));
    AddItem(Soubor1, "Otevtagendu1", QStringLiteral("Otevření firmy..."), viaMain("Otevtagendu1", [this] {
                if (TInOutManager* controller = InOut())
                    controller->OpenFirmDatabase(false, QString());
            }));
    Soubor1->addSeparator();
    Tisk1 = AddItem(
        Soubor1, "Tisk1", QStringLiteral("Tisk..."), [this] { Tisk1Click(Tisk1); },
        QKeySequence(Qt::CTRL | Qt::Key_T));
    // In the MDI area the close request must go to the sub-window, which passes it on to this
    // widget. Closing only the widget would bypass the frame around it.
    AddItem(
        Soubor1, "Zavtagendu1", QStringLiteral("Zavřít agendu"),
        [this] { SubWindow ? SubWindow->close() : close(); }, QKeySequence(Qt::CTRL | Qt::Key_F4));
    Soubor1->addSeparator();
    AddItem(Soubor1, "Konec1", QStringLiteral("Konec"), io(&TInOutManager::ExitProgram));

    Agendy1 = menu(nullptr, "Agendy1", QStringLiteral("Agendy"));
    AddItem(Agendy1, "Adres1", QStringLiteral("Adresář"),
            open(&TInOutManager::OpenAddressBookWindow, QStringLiteral("Adresář")),
            QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(Agendy1, "Puovky1", QStringLiteral("Jízdy"),
            open(&TInOutManager::OpenTripsWindow, QStringLiteral("Jízdy")),
            QKeySequence(Qt::CTRL | Qt::Key_J));
    // The item is called Royvoy1 here but Rozvoz1 in the main window; the two spellings are both
    // lookup keys and must not be made alike on one side only.
    Royvoy1 = AddItem(Agendy1, "Royvoy1", QStringLiteral("Rozvoz"),
                      viaMain("Rozvoz1",
                              [this] {
                                  if (TInOutManager* controller = InOut())
                                      controller->OpenDistributionWindow(QStringLiteral("Rozvoz"));
                              }),
                      QKeySequence(Qt::CTRL | Qt::Key_R));

    Nastaven1 = menu(nullptr, "Nastaven1", QStringLiteral("Nastavení"));
    // The menu caption and the title handed to the opened window differ here: "Import" opens
    // "Výměna dat".
    AddItem(Nastaven1, "Importexport1", QStringLiteral("Import"),
            open(&TInOutManager::OpenExchangeWindow, QStringLiteral("Výměna dat")));
    AddItem(Nastaven1, "Transformace1", QStringLiteral("Měrné jednotky"),
            open(&TInOutManager::OpenUnitsWindow, QStringLiteral("Měrné jednotky")));
    AddItem(Nastaven1, "Zbo1", QStringLiteral("Zboží"),
            open(&TInOutManager::OpenGoodsWindow, QStringLiteral("Zboží")));

    Zznam1 = menu(nullptr, "Zznam1", QStringLiteral("Záznam"));
    Vloit1 = AddItem(
        Zznam1, "Vloit1", QStringLiteral("Vložit"), [this] { Vloit1Click(Vloit1); },
        QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    Uloit1 = AddItem(
        Zznam1, "Uloit1", QStringLiteral("Uložit"), [this] { Uloit1Click(Uloit1); },
        QKeySequence(Qt::CTRL | Qt::Key_Return));
    Smazat1 = AddItem(
        Zznam1, "Smazat1", QStringLiteral("Smazat"), [this] { Smazat1Click(Smazat1); },
        QKeySequence(Qt::CTRL | Qt::Key_Delete));

    Npovda1 = menu(nullptr, "Npovda1", QStringLiteral("Nápověda"));
    // The topics item passes context 0, while the F1 item below passes the context of this agenda.
    AddItem(Npovda1, "Tmatanpovdy1", QStringLiteral("Témata nápovědy"), [this] { ShowHelp(0); });
    AddItem(
        Npovda1, "Npovda2", QStringLiteral("Nápověda"), [this] { ShowHelp(Info.HelpContext); },
        QKeySequence(Qt::Key_F1));
    Npovda1->addSeparator();
    QMenu* support = menu(Npovda1, "Technickpodpora1", QStringLiteral("Technická podpora"));
    AddItem(support, "Potou2", QStringLiteral("Poštou"), io(&TInOutManager::WriteBugReportLetter));
    AddItem(support, "Hotlineemailem1", QStringLiteral("Hotline e-mailem"), [this] {
        if (TInOutManager* controller = InOut())
            controller->ShowMailDialog(2);
    });
    QAction* supportWeb =
        AddItem(support, "nawebu2", QStringLiteral("na webu"), io(&TInOutManager::OpenSupportWebPage));
    QAction* productWeb = AddItem(Npovda1, "Vexlornawebu1", QStringLiteral("Vexlor na webu"),
                                  io(&TInOutManager::OpenProductWebPage));
    QAction* makerWeb = AddItem(Npovda1, "KorvanaSoftwarenawebu1", QStringLiteral("Korvana Software na webu"),
                                io(&TInOutManager::OpenMakerWebPage));
    using vx::shell::ProgramWebPage;
    vx::shell::KeepWebDoorsCurrent(support, {{supportWeb, ProgramWebPage::Support}});
    vx::shell::KeepWebDoorsCurrent(
        Npovda1, {{productWeb, ProgramWebPage::Product}, {makerWeb, ProgramWebPage::Maker}});
    Npovda1->addSeparator();
    AddItem(Npovda1, "Oprogramu1", QStringLiteral("O programu..."), [this] {
        if (TInOutManager* controller = InOut())
            controller->ShowAboutBox(true);
    });

    // Greys the item that would open the agenda already shown. For example, an OwnItem of "Adres1"
    // disables "Adresář". This has to follow the building of the menus, because Item can find only
    // actions that exist.
    if (QAction* own = Item(QString::fromLatin1(Info.OwnItem)))
        own->setEnabled(false);
}

namespace {

// Returns the action and not the button widget, so enabling or disabling goes through the action.
// Without a hint the caption serves as the tool tip and no status tip is set.
QAction* AddButton(QToolBar* Bar, const char* Name, const QString& Caption, const QString& Hint,
                   const QIcon& Icon)
{
    QAction* button = Bar->addAction(Icon, Caption);
    button->setObjectName(QString::fromLatin1(Name));
    if (!Hint.isEmpty()) {
        button->setToolTip(Hint);
        button->setStatusTip(Hint);
    } else {
        button->setToolTip(Caption);
    }
    // The bar creates the button widget while adding the action, so it can be named only
    // afterwards.
    if (QWidget* widget = Bar->widgetForAction(button))
        widget->setObjectName(QString::fromLatin1(Name));
    return button;
}

QToolBar* Band(QWidget* Parent, const char* Name)
{
    auto* band = new QToolBar(Parent);
    band->setObjectName(QString::fromLatin1(Name));
    band->setMovable(false);
    band->setFloatable(false);
    band->setIconSize(QSize(16, 16));
    band->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return band;
}

} // namespace

void TAgendaForm::BuildToolBar()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* bands = new QHBoxLayout(CoolBar1);
    bands->setContentsMargins(2, 1, 2, 1);
    bands->setSpacing(6);
    QStyle* look = style();

    ToolBar1 = Band(CoolBar1, "ToolBar1");
    // Overrides the text-beside-icon style set by Band, as the two buttons of this bar have empty
    // captions and explain themselves by their hints.
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton6 = AddButton(ToolBar1, "SpeedButton6", QString(), QStringLiteral("Zavřít agendu..."),
                             look->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton7 = AddButton(ToolBar1, "SpeedButton7", QString(), QStringLiteral("Tisk..."),
                             look->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(SpeedButton6, &QAction::triggered, this, [this] { SubWindow ? SubWindow->close() : close(); });
    connect(SpeedButton7, &QAction::triggered, this, [this] { Tisk1Click(SpeedButton7); });

    ToolBar2 = Band(CoolBar1, "ToolBar2");
    SpeedButton3 = AddButton(ToolBar2, "SpeedButton3", QStringLiteral("Vložit"),
                             QStringLiteral("Vloží nový záznam."), look->standardIcon(QStyle::SP_FileIcon));
    SpeedButton4 =
        AddButton(ToolBar2, "SpeedButton4", QStringLiteral("Smazat"),
                  QStringLiteral("Smaže aktuální záznam."), look->standardIcon(QStyle::SP_TrashIcon));
    SpeedButton5 = AddButton(ToolBar2, "SpeedButton5", QStringLiteral("Uložit"),
                             QStringLiteral("Uloží změny."), look->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton10 = AddButton(ToolBar2, "SpeedButton10", QStringLiteral("Obnovit"), QString(),
                              look->standardIcon(QStyle::SP_BrowserReload));
    connect(SpeedButton3, &QAction::triggered, this, [this] { Vloit1Click(SpeedButton3); });
    connect(SpeedButton4, &QAction::triggered, this, [this] { Smazat1Click(SpeedButton4); });
    connect(SpeedButton5, &QAction::triggered, this, [this] { Uloit1Click(SpeedButton5); });
    connect(SpeedButton10, &QAction::triggered, this, [this] {
        // Leaving the record can already refill the list, for instance when the edits went into a
        // new record. The flag prevents a second, needless FillList; after a plain update only one
        // row was refreshed, so the full reload still follows here.
        bool reloaded = false;
        if (LeaveRecord(&reloaded) && !reloaded)
            RequestFillList();
    });

    bands->addWidget(ToolBar1);
    bands->addWidget(ToolBar2, 1);
}

// Needs ClientArea. The popup items are actions of their own, separate from their twins in the
// menu bar, so their enabled state is kept separately as well.
void TAgendaForm::BuildList()
{
    ListView1 = new TAgendaListView(ClientArea);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TAgendaForm::SelectionChanged);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Vloit2 = AddItem(PopupMenu1, "Vloit2", QStringLiteral("Vložit"), [this] { Vloit1Click(Vloit2); });
    Uloit2 = AddItem(PopupMenu1, "Uloit2", QStringLiteral("Uložit"), [this] { Uloit1Click(Uloit2); });
    Smazat2 = AddItem(PopupMenu1, "Smazat2", QStringLiteral("Smazat"), [this] { Smazat1Click(Smazat2); });
    PopupMenu1->addSeparator();
    Zobrazit1 = PopupMenu1->addMenu(QStringLiteral("Zobrazit"));
    Zobrazit1->setObjectName(QStringLiteral("Zobrazit1"));
    // An action group is exclusive by default, so checking one view style unchecks the previous
    // one.
    auto* styles = new QActionGroup(this);
    const struct {
        const char* name;
        const char* caption;
        TViewStyle style;
    } views[] = {
        {"Velkikony1", "Velké ikony", TViewStyle::LargeIcons},
        {"Malikony1", "Malé ikony", TViewStyle::SmallIcons},
        {"Seznam1", "Seznam", TViewStyle::List},
        {"Podrobnosti1", "Podrobnosti", TViewStyle::Report},
    };
    for (const auto& v : views) {
        // Copied so that the handler holds the value itself: the table is a local of this method
        // and is gone when the item is clicked.
        const TViewStyle style = v.style;
        QAction* item = AddItem(Zobrazit1, v.name, QString::fromUtf8(v.caption),
                                [this, style] { ListView1->SetViewStyle(style); });
        item->setCheckable(true);
        item->setChecked(style == TViewStyle::Report);
        styles->addAction(item);
    }
    // The states of the popup items are settled before the menu appears, because the selection may
    // have changed since it was last open.
    connect(ListView1, &TAgendaListView::PopupRequested, this, [this](const QPoint& at) {
        ListView1ContextPopup();
        PopupMenu1->popup(at);
    });
}

// ---------------------------------------------------------------------------------------------
// Activation, maximising, closing

void TAgendaForm::SubWindowStateChanged(Qt::WindowStates Before, Qt::WindowStates Now)
{
    // Every maximise and restore of the window the user works in is kept for the next one.
    const bool active = (Now & Qt::WindowActive) ||
                        (SubWindow->mdiArea() && SubWindow->mdiArea()->activeSubWindow() == SubWindow);
    // The exclusive-or leaves only the bits that differ. Going from active to active and maximised
    // yields the maximised bit and stores true; a mere activation differs only in the active bit
    // and stores nothing. Once Closing is set, the value FormClose has stored is not overwritten
    // from here.
    if (!Closing && active && ((Before ^ Now) & Qt::WindowMaximized))
        SetChildrenMaximized((Now & Qt::WindowMaximized) != 0);
}

// Brings the main window's title, menu and status bar in line with this agenda. An agenda without
// a title of its own in Info shows its window title.
void TAgendaForm::FormActivate()
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    io->SetAgendaTitle(Info.Title.isEmpty() ? windowTitle() : Info.Title);
    io->SetMenuForAgenda(Info.Kind);
    io->SetStatusText(2, QStringLiteral("-1"));
}

bool TAgendaForm::FormCloseQuery()
{
    if (!Changed)
        return true;
    // Tells SaveCurrent that the window is about to go, so that a successful save skips refreshing
    // the list.
    Querying = true;
    bool canClose = true;
    // Only a failed save stops the closing; "No" lets the window close with the edits unsaved.
    if (messageBox(this, SaveQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        canClose = SaveCurrent();
    Querying = false;
    return canClose;
}

void TAgendaForm::FormClose()
{
    // Set first, so that selection signals and a reload still waiting in the event queue do
    // nothing from here on.
    Closing = true;
    SaveColumnWidths();
    SetChildrenMaximized(SubWindow ? SubWindow->isMaximized() : isMaximized());
    // Inside the MDI area the sub-window frees itself and the window with it.
    if (!SubWindow)
        setAttribute(Qt::WA_DeleteOnClose);
}

void TAgendaForm::closeEvent(QCloseEvent* Event)
{
    // Ignoring the event keeps the window open with its edits, so the user can correct them and
    // try again after a failed save.
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

void TAgendaForm::ShowHelp(int Context)
{
    if (TMainForm* form = TMainForm::Application())
        form->ShowHelp(Context);
    else
        ShowHelpTopic(Context);
}

// ---------------------------------------------------------------------------------------------
// Selection and the record protocol

void TAgendaForm::SelectRow(QTreeWidgetItem* Row)
{
    if (Row) {
        ListView1->setCurrentItem(Row);
        ListView1->scrollToItem(Row);
    } else {
        ListView1->clearSelection();
    }
}

// Current must be dropped before the rows are deleted, or it would point to a freed row. The quiet
// flag keeps the signals sent during clearing from loading records or asking about edits.
void TAgendaForm::ClearRows()
{
    Current = nullptr;
    SelectingQuietly = true;
    ListView1->clear();
    SelectingQuietly = false;
}

void TAgendaForm::SelectionChanged()
{
    if (Closing || SelectingQuietly)
        return;
    TAgendaRow* now = ListView1->SelectedRow();
    // Selecting the row already shown does not load it again, which would overwrite edits in the
    // fields.
    if (now == Current)
        return;
    if (Changed && Current) {
        // Qt tells of the change after it; reloads asked for meanwhile wait until it is done,
        // so no row is touched after a reload.
        InChangeNotification = true;
        // Current still names the old row here, so a "Yes" saves the record being left and not the
        // one clicked.
        const bool go = ListView1Changing();
        InChangeNotification = false;
        if (!go) {
            // The list has already moved to the new row, so the old one is selected again. It is
            // done quietly, because the fields still hold its edits and nothing may be loaded over
            // them.
            SelectingQuietly = true;
            ListView1->setCurrentItem(Current);
            SelectingQuietly = false;
            return;
        }
    }
    // If edits of one row were saved as a new record, the clicked row is still loaded first and
    // the queued reload fills the list only after this method has returned.
    Current = now;
    ListView1SelectItem(now);
}

// Fills or empties the fields for the row given; null means that no record is shown. It asks
// nothing about unsaved edits, so callers settle them beforehand.
void TAgendaForm::ListView1SelectItem(TAgendaRow* Row)
{
    if (Row) {
        LockFields(false);
        EnableRecordCommands(true);
        ShowStatusPosition(Row);
        LoadRecord(Row->Key());
        return;
    }
    ClearFields();
    LockFields(true);
    // Reset after ClearFields, so that a change marked by the clearing itself does not count as an
    // edit.
    Changed = false;
    EnableRecordCommands(false);
}

// Shows the place counted from one and the number of rows: the row with index 2 among 120 reads
// "3/120".
void TAgendaForm::ShowStatusPosition(TAgendaRow* Row)
{
    if (TInOutManager* io = InOut())
        io->SetStatusText(0, QStringLiteral("%1/%2")
                                 .arg(ListView1->indexOfTopLevelItem(Row) + 1)
                                 .arg(ListView1->topLevelItemCount()));
}

// Covers the menu bar and tool bar only; the popup twins are set in ListView1ContextPopup.
// Inserting stays available without a selected record.
void TAgendaForm::EnableRecordCommands(bool Enable)
{
    for (QAction* command : {SpeedButton4, SpeedButton5, Smazat1, Uloit1})
        command->setEnabled(Enable);
}

void TAgendaForm::ListView1ContextPopup()
{
    const bool selected = ListView1->SelectedRow() != nullptr;
    Uloit2->setEnabled(selected);
    Smazat2->setEnabled(selected);
}

// Returns whether the record may be left: true after a successful save or a "No", false when
// saving failed.
bool TAgendaForm::ListView1Changing()
{
    if (messageBox(this, SaveQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        return SaveCurrent();
    // Cleared before DropEdits, which may refill the list; otherwise the selection changes of the
    // refill could ask about the same edits again.
    Changed = false;
    DropEdits();
    return true;
}

// For commands that leave the record without a click on another row. Reloaded may be null;
// otherwise it tells whether the list was refilled meanwhile, seen from the counter: 4 before and
// 5 after gives true. A reload that is merely queued is not counted yet.
bool TAgendaForm::LeaveRecord(bool* Reloaded)
{
    const int before = Reloads;
    const bool leave = !(Changed && Current) || ListView1Changing();
    if (Reloaded)
        *Reloaded = Reloads != before;
    return leave;
}

// Refills the list at once, except while SelectionChanged is settling edits. Then the refill would
// delete the rows that method is still using, so it is put off to the event loop.
void TAgendaForm::RequestFillList()
{
    if (!InChangeNotification) {
        ++Reloads;
        FillList();
        return;
    }
    // Several requests during one selection change result in a single reload.
    if (ReloadQueued)
        return;
    ReloadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Released before FillList, so that a request made during the refill can be queued
            // again. The Closing test covers a window that is closed but not yet destroyed.
            ReloadQueued = false;
            if (!Closing) {
                ++Reloads;
                FillList();
            }
        },
        Qt::QueuedConnection);
}

// Saves without asking and without looking at Changed. False means that the save failed and the
// user should stay on the record; with no current row there is nothing to save and the answer is
// true.
bool TAgendaForm::SaveCurrent()
{
    TAgendaRow* row = Current;
    if (!row)
        return true;
    // Kept as a number, because the row itself may no longer exist when the list has been
    // refilled.
    const int key = row->Key();
    const TSaveResult result = SaveRecord(key);
    if (result == TSaveResult::Failed)
        return false;
    Changed = false;
    // A window that closes needs no fresh rows.
    if (Querying)
        return true;
    // An updated record keeps its key, so its row alone is read again. An inserted one has a key
    // the list does not know yet, which takes a full refill.
    if (result == TSaveResult::Updated)
        RefreshRow(key);
    else
        RequestFillList();
    return true;
}

// Turns the outcome of posting into the result SaveRecord returns. Only Saved and a successful
// second attempt as a new record count as success; in the other cases the edits remain and the
// user stays on the record.
TAgendaForm::TSaveResult TAgendaForm::SaveOutcome(TRecordAsRead& AsRead, TRecordAsRead::TPost Posted, int Key,
                                                  bool Insert)
{
    switch (Posted) {
    case TRecordAsRead::TPost::Saved:
        Changed = false;
        return Insert ? TSaveResult::Inserted : TSaveResult::Updated;
    case TRecordAsRead::TPost::Refused:
        // LoadRecord keeps the record anew, and the user's other changes go over it.
        LoadRecord(Key);
        // Set after LoadRecord, which may have reset it, because the user's changes laid over the
        // fresh record are still unsaved. Failed is returned so that the user sees the merged
        // state before saving again.
        Changed = true;
        RefreshRow(Key);
        AsRead.Tell(this);
        return TSaveResult::Failed;
    case TRecordAsRead::TPost::Gone:
        AsRead.DropWaiting();
        if (!SaveAsNewRecord())
            return TSaveResult::Failed;
        AsRead.Clear();
        // Key 0 sends the second attempt down the insert path of OpenForSave. Success is reported
        // as Inserted, so that SaveCurrent refills the list and the new key appears.
        return SaveRecord(0) == TSaveResult::Failed ? TSaveResult::Failed : TSaveResult::Inserted;
    case TRecordAsRead::TPost::Failed:
        break;
    }
    ReportSaveFailure();
    return TSaveResult::Failed;
}

// Prepares the dataset for writing. Insert tells the caller which way was taken and can be true
// although Key is not 0: if the query for key 12 gives no row and the user agrees, the edits go
// into a new record. Later steps must therefore go by Insert and not by Key.
bool TAgendaForm::OpenForSave(TLookupDataSet& Data, int Key, TRecordAsRead& AsRead, bool& Insert)
{
    Insert = Key == 0;
    bool exists = false;
    if (Key != 0)
        Data.FirstRow([&] { exists = true; });
    // Deleted meanwhile: the edits stay unless they go into a new record.
    if (Key != 0 && !exists) {
        if (!SaveAsNewRecord())
            return false;
        Insert = true;
    }
    const QString& handle = Data.Name();
    // Both calls report success with 1. An existing record is opened through AsRead, which holds
    // it as it was read, whereas an insert has nothing to compare with.
    if (Data.Opened() &&
        (Insert ? MainManager->DataVexlor->Insert(handle) == 1 : AsRead.Edit(handle, Key) == 1))
        return true;
    ReportSaveFailure();
    return false;
}

// Shared by both moments at which a deletion can show: before editing in OpenForSave and at
// posting in SaveOutcome.
bool TAgendaForm::SaveAsNewRecord()
{
    return messageBox(this,
                      QStringLiteral("Záznam již neexistuje. Byl mezitím smazán.\n"
                                     "Přejete si uložit údaje jako nový záznam?"),
                      CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The default ignores the key; a derived window can use it to name what still depends on the
// record. Key 0 arrives here for a row not saved yet.
QString TAgendaForm::DeleteQuestionText(int)
{
    return DeleteQuestion;
}

// The text promises that the edits stay, so callers must return failure and leave both the fields
// and Changed as they are.
void TAgendaForm::ReportSaveFailure()
{
    messageBox(this, QStringLiteral("Záznam se nepodařilo uložit. Změny zůstávají v polích."), CaptionError,
               MB_OK | MB_ICONERROR);
}

void TAgendaForm::Vloit1Click(QObject* Sender)
{
    if (!LeaveRecord())
        return;
    // Key 0 marks a row without a record in the database until it is saved. Saving, deleting and
    // OpenForSave all test for it.
    auto* row = new TAgendaRow(0, QStringList(ListView1->columnCount(), QString()));
    ListView1->addTopLevelItem(row);
    // The selection signal makes the new row Current and calls LoadRecord with key 0. The lines
    // below must follow it, since selecting a row also enables the commands.
    SelectRow(row);
    LockFields(false);
    // A new row counts as edited from the start, so leaving it asks about saving even if nothing
    // was typed.
    Changed = true;
    SpeedButton4->setEnabled(false);
    if (QWidget* first = FirstField())
        first->setFocus();
    NewRowStarted();
}

void TAgendaForm::Uloit1Click(QObject* Sender)
{
    if (Current)
        SaveCurrent();
}

void TAgendaForm::Smazat1Click(QObject* Sender)
{
    TAgendaRow* row = Current;
    if (!row)
        return;
    if (messageBox(this, DeleteQuestionText(row->Key()), CaptionQuestion, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // A row never saved has no record to delete; only its line in the list goes.
    if (row->Key() != 0)
        DeleteRecord(row->Key());
    // The row goes with its edits: nothing is left to save.
    Changed = false;
    // Detached before the delete, because removing a selected row can make the list select a
    // neighbour. Without the quiet flag that would load the neighbour's record in the middle of
    // the deletion.
    Current = nullptr;
    SelectingQuietly = true;
    delete row;
    ListView1->clearSelection();
    SelectingQuietly = false;
    // Called directly, since the signals were silenced: it empties and locks the fields and
    // disables the record commands.
    ListView1SelectItem(nullptr);
}

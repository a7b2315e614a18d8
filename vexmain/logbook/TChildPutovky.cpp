// The log-book window: its components, creation, activation, closing and layout.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/changeguards.h"

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/dropfilter.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniPutovkyForm.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/listrowcolours.h"

#include <QAction>
#include <QActionGroup>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace vx::logbook;

namespace {

// A tool-bar button: the action and its button carry the name.
QAction* AddButton(QToolBar* Bar, const char* Name, const QString& Caption, const QString& Hint = {})
{
    QAction* action = Bar->addAction(Caption);
    action->setObjectName(QString::fromLatin1(Name));
    // Without a hint the action keeps Qt's default tool tip, which is taken from its caption.
    if (!Hint.isEmpty()) {
        action->setToolTip(Hint);
        action->setStatusTip(Hint);
    }
    if (QWidget* button = Bar->widgetForAction(action))
        button->setObjectName(QString::fromLatin1(Name));
    return action;
}

QToolBar* NewToolBar(QWidget* Parent, const char* Name)
{
    auto* bar = new QToolBar(Parent);
    bar->setObjectName(QString::fromLatin1(Name));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

// A read-only report list with whole-row selection that stays visible without the focus.
QTreeWidget* NewReportList(QWidget* Parent, const char* Name, const QStringList& Columns)
{
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(QString::fromLatin1(Name));
    list->setColumnCount(int(Columns.size()));
    list->setHeaderLabels(Columns);
    list->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the rest, so all rows have to be
    // equally high.
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    // The highlight colours of the active state are copied over those of the inactive one, so the
    // selected row does not fade when another window gets the focus.
    QPalette palette = list->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
    return list;
}

// Aligns the header cells only; the cells of the rows follow the alignment set on their own items.
void RightAlign(QTreeWidget* List, std::initializer_list<int> Columns)
{
    for (int column : Columns)
        List->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// Builds the widgets and joins their signals; the trips list, the trees' nodes and the saved
// layout come later, with FormCreate. The tree and the pages are built before they go into the
// splitter, and ConnectEditFlags follows once both are there.
TChildPutovky::TChildPutovky(QWidget* Owner) : TMdiWindow(Owner, TOutside::Activates)
{
    setObjectName(QStringLiteral("ChildPutovky"));
    setWindowTitle(QStringLiteral("Jízdy"));
    SetHelpContext(this, HelpLogBook);
    resize(870, 563);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildToolBar();
    column->addWidget(ToolBar1);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->installEventFilter(this);
    column->addWidget(Splitter1, 1);
    BuildTree();
    BuildPages();
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(PageControl1);
    // The pages have stretch 1 and the tree keeps 0, so when the window grows the extra width goes
    // to the pages and the tree stays as wide as the user left it.
    Splitter1->setStretchFactor(1, 1);
    ConnectEditFlags();
}

TChildPutovky::~TChildPutovky()
{
    // The nodes go with the window; nothing is loaded or asked meanwhile.
    Closing = true;
    // The tab handler tests both this flag and Closing; the tree's change handler tests Closing
    // and Quiet.
    ProgramTabChange = true;
    // The children go after this body; none of their signals reaches the window any more.
    TreeSelection->Quiet = true;
    // QWidget's destructor deletes the child widgets before QObject's destructor cuts the
    // connections. Without the two disconnects a signal sent by a dying child could run a lambda
    // on a window whose own members are already gone.
    TreeSelection->disconnect(this);
    PageControl1->disconnect(this);
}

// Asked anew at each use and not kept in a member. The result may be null, and the methods below
// that use it test for that.
TInOutManager* TChildPutovky::InOut() const
{
    return ::Controller();
}

// Does nothing when there is no main form or when it has no item of this name, so callers need not
// test for either.
void TChildPutovky::EnableMainItem(const char* Name, bool Enable)
{
    if (TMainForm* form = TMainForm::Application())
        if (QAction* item = form->Item(QString::fromLatin1(Name)))
            item->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Pictures

QIcon TChildPutovky::Picture(int Index)
{
    // Drawn once per application; the pictures go before the application object does.
    static QIcon* cache = nullptr;
    // The cache has six slots, 0 to 5; any other index gives a null icon, which leaves a button or
    // node without a picture.
    if (Index < 0 || Index > 5)
        return {};
    if (!cache) {
        cache = new QIcon[6];
        // A QPixmap needs a living GUI application, so the icons are freed by a routine that runs
        // while the application object is being destroyed. The pointer goes back to null so that a
        // later call would allocate afresh and not read freed memory.
        qAddPostRoutine([] {
            delete[] cache;
            cache = nullptr;
        });
    }
    // Each picture is drawn when it is first asked for; from then on its slot is no longer null
    // and the stored icon is returned.
    if (!cache[Index].isNull())
        return cache[Index];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws in the painter's current coordinates, so a caller can scale or move the truck by
    // transforming the painter first, as the group picture does.
    const auto truck = [&p](QColor body) {
        p.setPen(body.darker(150));
        p.setBrush(body);
        p.drawRect(QRectF(1.5, 4.5, 8, 6));
        p.drawRect(QRectF(9.5, 6.5, 5, 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(2.5, 10.5, 3, 3));
        p.drawEllipse(QRectF(10.5, 10.5, 3, 3));
    };
    switch (Index) {
    case 0: { // person
        const QColor c(0x2e, 0x6d, 0xb4);
        p.setPen(c.darker(140));
        p.setBrush(c);
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        QPainterPath shoulders;
        // The curve's control points lie at height 8, but its top only reaches 9.75, the middle of
        // the Bézier: (15 + 3*8 + 3*8 + 15) / 8. That leaves a gap below the head, which ends at
        // 7.5.
        shoulders.moveTo(2, 15);
        shoulders.cubicTo(2, 8, 14, 8, 14, 15);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
        break;
    }
    case 1: { // a done record
        p.setPen(QPen(QColor(0x27, 0x8c, 0x4a), 2.5));
        p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
        break;
    }
    case 3: { // vehicle group
        p.setPen(QColor(0xb9, 0x77, 0x0e));
        p.setBrush(QColor(0xf3, 0xc6, 0x4b));
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 12), 2, 2);
        // The shift is given in scaled units because the scale is set first. The truck's left edge
        // at 1.5 lands at (1.5 + 2.5) * 0.75 = 3 and the bottom of its wheels at 13.5 lands at
        // (13.5 + 4) * 0.75 = 13.125, so the whole truck stays inside the frame, which ends at
        // 14.5.
        p.scale(0.75, 0.75);
        p.translate(2.5, 4);
        truck(QColor(0xc0, 0x39, 0x2b));
        break;
    }
    case 5: // vehicle
        truck(QColor(0xc0, 0x39, 0x2b));
        break;
    // Indexes 2 and 4 come here; the range test above has already turned away everything outside 0
    // to 5.
    default: { // unused pictures: a plain mark
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::lightGray);
        p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        break;
    }
    }
    // The painter has to let go of the pixmap before it is copied into the icon, as a pixmap must
    // not be copied while it is being painted on.
    p.end();
    cache[Index] = QIcon(pixmap);
    return cache[Index];
}

// ---------------------------------------------------------------------------------------------
// Components

void TChildPutovky::BuildToolBar()
{
    ToolBar1 = NewToolBar(this, "ToolBar1");
    SpeedButton8 = AddButton(ToolBar1, "SpeedButton8", QString(), QStringLiteral("Zavřít agendu..."));
    SpeedButton8->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton33 = AddButton(ToolBar1, "SpeedButton33", QString(), QStringLiteral("Tisk..."));
    SpeedButton33->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ToolBar1->addSeparator();
    SpeedButton5 = AddButton(ToolBar1, "SpeedButton5", QStringLiteral("Vložit vozidlo"));
    SpeedButton5->setIcon(Picture(5));
    SpeedButton6 = AddButton(ToolBar1, "SpeedButton6", QStringLiteral("Vyřadit vozidlo"));
    SpeedButton7 = AddButton(ToolBar1, "SpeedButton7", QStringLiteral("Uložit vozidlo"));
    ToolBar1->addSeparator();
    SpeedButton9 = AddButton(ToolBar1, "SpeedButton9", QStringLiteral("Vložit řidiče"));
    SpeedButton9->setIcon(Picture(0));
    SpeedButton25 = AddButton(ToolBar1, "SpeedButton25", QStringLiteral("Uložit osobu"));
    ToolBar1->addSeparator();
    SpeedButton45 = AddButton(ToolBar1, "SpeedButton45", QStringLiteral("Obnovit"));
    SpeedButton45->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    // The handlers that take an argument get the action that called them, so one handler can serve
    // several places: Vloitvozidlo1Click is called with SpeedButton5 here and with the menu's
    // action in BuildTree. The lambdas also drop the checked flag that triggered carries.
    connect(SpeedButton8, &QAction::triggered, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton33, &QAction::triggered, this, [this] { Tisk1Click(SpeedButton33); });
    connect(SpeedButton5, &QAction::triggered, this, [this] { Vloitvozidlo1Click(SpeedButton5); });
    connect(SpeedButton6, &QAction::triggered, this, [this] { Smazatvozidlo1Click(SpeedButton6); });
    connect(SpeedButton7, &QAction::triggered, this, [this] { Uloit1Click(SpeedButton7); });
    connect(SpeedButton9, &QAction::triggered, this, [this] { Vloitidie1Click(SpeedButton9); });
    connect(SpeedButton25, &QAction::triggered, this, [this] { Uloit3Click(SpeedButton25); });
    connect(SpeedButton45, &QAction::triggered, this, [this] { SpeedButton45Click(); });
}

void TChildPutovky::BuildTree()
{
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setMinimumWidth(MinTreeWidth);
    TreeView1->setIconSize(QSize(16, 16));
    QPalette palette = TreeView1->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    TreeView1->setPalette(palette);

    // The model has to be in place before the connections below, which are made to this object.
    // The tree is its parent, so it is freed together with the tree. TreeView1Changing is asked
    // through the Changing hook, whereas TreeView1Change is told of a change that has already
    // happened.
    TreeSelection = new TGuardedSelectionModel(TreeView1->model(), TreeView1);
    TreeView1->setSelectionModel(TreeSelection);
    TreeSelection->Changing = [this] { return TreeView1Changing(); };
    // The tree widget keeps its items' selected state and its item signals through private
    // slots that it joins to its first selection model only; they are joined to this one too.
    // Where a Qt version lacks them, the window still works through currentItem().
    connect(TreeSelection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), TreeView1,
            SLOT(_q_selectionChanged(QItemSelection, QItemSelection)));
    // The slots are private, so only the text form of connect can name them. The names are looked
    // up at run time: a missing slot gives a warning and a false result, not a compile error.
    connect(TreeSelection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), TreeView1,
            SLOT(_q_emitCurrentItemChanged(QModelIndex, QModelIndex)));
    // currentItem() is null when no node is current, and TreeView1Change then gets that null.
    // Quiet keeps the handler out while it is set on the model, and Closing does so once the
    // window is on its way out.
    connect(TreeSelection, &QItemSelectionModel::currentChanged, this, [this] {
        if (!Closing && !TreeSelection->Quiet)
            TreeView1Change(TreeView1->currentItem());
    });
    // Planned routes dragged from a distribution window's route list.
    new vx::planning::TDropFilter(
        TreeView1->viewport(), [this](QObject* Source, QPoint At) { return TreeView1DragOver(Source, At); },
        [this](QObject* Source, QPoint At) { TreeView1DragDrop(Source, At); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action takes its object name from the catalogue, and the lookups below go by these
    // names. A name spelled differently there and here finds no action, so the command would be
    // left unconnected, with no more than a run-time warning from connect.
    for (const auto& [name, caption] : TreeMenuCatalogue()) {
        QAction* item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
    }
    const auto item = [this](const char* name) {
        return PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
    };
    // The lambda holds its own copy of the lookup, which in turn holds only the window pointer, so
    // it stays valid after BuildTree has returned.
    connect(item("Vloitvozidlo1"), &QAction::triggered, this,
            [this, item] { Vloitvozidlo1Click(item("Vloitvozidlo1")); });
    connect(item("Vloitidie1"), &QAction::triggered, this,
            [this, item] { Vloitidie1Click(item("Vloitidie1")); });
    connect(item("Vloitzvoznka1"), &QAction::triggered, this,
            [this, item] { Vloitzvoznka1Click(item("Vloitzvoznka1")); });
    connect(item("Vloitmechanika1"), &QAction::triggered, this,
            [this, item] { Vloitmechanika1Click(item("Vloitmechanika1")); });
    connect(item("Vloitzkaznka1"), &QAction::triggered, this,
            [this, item] { Vloitzkaznka1Click(item("Vloitzkaznka1")); });
    // Retiring, restoring and deleting of the registers.
    const std::pair<const char*, void (TChildPutovky::*)(QObject*)> registerItems[] = {
        {"Vloitosobu1", &TChildPutovky::Vloitosobu1Click},
        {"Smazatvozidlo1", &TChildPutovky::Smazatvozidlo1Click},
        {"Smazatidie1", &TChildPutovky::Smazatidie1Click},
        {"Smazatzvoznka1", &TChildPutovky::Smazatzvoznka1Click},
        {"Smazatmechanika1", &TChildPutovky::Smazatmechanika1Click},
        {"Smazatzkaznka1", &TChildPutovky::Smazatzkaznka1Click},
        {"Vyaditosobu1", &TChildPutovky::Vyaditosobu1Click},
        {"Obnovitvozidlo1", &TChildPutovky::Obnovitvozidlo1Click},
        {"Smazatvozidlo2", &TChildPutovky::Smazatvozidlo2Click},
        {"Obnovitosobu1", &TChildPutovky::Obnovitosobu1Click},
        {"Smazatosobu1", &TChildPutovky::Smazatosobu1Click}};
    // The handlers in the table share one signature, so a pointer to member is enough to tell them
    // apart; a further command of this kind needs only a new row, provided the catalogue has its
    // name.
    for (const auto& [name, handler] : registerItems) {
        QAction* a = item(name);
        // Through a copy: clang 14 cannot capture a structured binding.
        connect(a, &QAction::triggered, this, [this, a, handler = handler] { (this->*handler)(a); });
    }
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The items are set for the selected node each time, just before the menu opens. It opens only
    // if at least one action is visible, as otherwise an empty frame would appear. popup returns
    // at once, so the chosen command runs later, from the event loop.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        UpdateTreeMenu(SelectedNode());
        for (QAction* a : PopupMenu1->actions())
            if (a->isVisible()) {
                PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(At));
                return;
            }
    });
    UpdateTreeMenu(nullptr);
}

void TChildPutovky::BuildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Holds the addresses of the members so that the loop can fill them by index. Sheet i belongs
    // to TTab(i), so the order of the list must follow that enumeration, and TabCount must not
    // exceed the five entries here and in tabHelp.
    QWidget** sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4, &TabSheet5};
    for (int i = 0; i < TabCount; ++i) {
        auto* sheet = new QWidget(PageControl1);
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(sheet, TabCaption(TTab(i)));
        *sheets[i] = sheet;
    }
    // F1 on a tab opens its part of the log book's page.
    const THelpContext tabHelp[] = {HelpLogBookTrips, HelpLogBookCosts, HelpLogBookStatistics,
                                    HelpLogBookVehicle, HelpLogBookPersons};
    for (int i = 0; i < TabCount; ++i)
        SetHelpContext(*sheets[i], tabHelp[i]);
    // Each page puts its layout on its own sheet, so all sheets have to exist before the first of
    // these calls.
    BuildTripsPage();
    BuildCostsPage();
    BuildStatisticsPage();
    BuildVehiclePage();
    BuildPersonPage();

    // Joined only now because adding the first tab to an empty tab widget already emits
    // currentChanged. Connected earlier, the handler would run before the pages have their
    // contents.
    TabGuard = new TTabChangeGuard(PageControl1);
    TabGuard->Changing = [this](int index) { return PageControl1Changing(index); };
    // The guard is asked before a tab change, this signal reports it afterwards. Code that
    // switches tabs itself sets ProgramTabChange to keep PageControl1Change from running.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!ProgramTabChange && !Closing)
            PageControl1Change();
    });
}

void TChildPutovky::BuildTripsPage()
{
    TripsLayout = new QVBoxLayout(TabSheet1);
    TripsLayout->setContentsMargins(2, 2, 2, 2);
    TripsLayout->setSpacing(2);
    // Three bands, one above the other: the records, the approval, the filters.
    auto* bands = new QVBoxLayout;
    bands->setSpacing(0);
    TripsLayout->addLayout(bands);

    QToolBar* records = NewToolBar(TabSheet1, "ToolBar2");
    QToolBar* approval = NewToolBar(TabSheet1, "ToolBar3");
    QToolBar* filters = NewToolBar(TabSheet1, "ToolBar4");
    // The last field is a reference to the window's member, so the loop below stores each new
    // action straight into SpeedButton2 and the others. The order of the rows is the order of the
    // buttons within their band.
    const struct {
        QToolBar* band;
        const char* name;
        const char* caption;
        const char* hint;
        QAction*& button;
    } buttons[] = {
        {records, "SpeedButton2", "Vložit", "Vloží nový záznam o jízdě", SpeedButton2},
        {records, "SpeedButton3", "Smazat", "Smaže aktuální záznam.", SpeedButton3},
        {records, "SpeedButton4", "Editovat", "Umožní provádět změny a aktuální jízdě.", SpeedButton4},
        {records, "SpeedButton36", "Kopie", "Zkopíruje aktuální jízdu.", SpeedButton36},
        {records, "SpeedButton40", "Import GPS", "Import jízd.", SpeedButton40},
        {records, "SpeedButton34", "Export", "Export jízd a možnost odeslání elektronickou poštou.",
         SpeedButton34},
        {records, "SpeedButton35", "Import", "Import jízd.", SpeedButton35},
        {approval, "SpeedButton28", "Doplnění km", "Provede rekonstrukci knihy jízd.", SpeedButton28},
        {approval, "SpeedButton29", "Odsouhlasit", "Odsouhlasí aktuální jízdu.", SpeedButton29},
        {approval, "SpeedButton30", "Odsouhlasit vše", "Odsouhlasí všechny jízdy.", SpeedButton30},
        {approval, "SpeedButton31", "Nesouhlas", "Označí aktuální trasu jako neodsouhlasenou.",
         SpeedButton31},
        {approval, "SpeedButton32", "Smazat neodsouhlasené", "Smaže všechny neodsouhlasené jízdy.",
         SpeedButton32},
        {filters, "SpeedButton41", "Filtr", "Vyfiltrování záznamů. (vhodné pro fakturaci)", SpeedButton41},
        {filters, "SpeedButton42", "", "Zrušení filtru", SpeedButton42},
    };
    for (const auto& b : buttons) {
        b.button = AddButton(b.band, b.name, QString::fromUtf8(b.caption), QString::fromUtf8(b.hint));
        // Compares the addresses of the members, not the actions, to find the row of
        // SpeedButton36; the separator thus stands between "Kopie" and "Import GPS".
        if (&b.button == &SpeedButton36)
            records->addSeparator();
    }
    // This button has no caption, so the icon is all it shows.
    SpeedButton42->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    ComboBox2 = new QComboBox(filters);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setToolTip(QStringLiteral("Filtrace na jednotlivé měsíce"));
    ComboBox2->setFixedWidth(105);
    // "(vše)" and the twelve months make thirteen entries, so the opened list needs no scrolling.
    // The entry's index is also the month's number: 0 stands for all, 1 for January and 12 for
    // December. Entries must therefore not be reordered or inserted without checking the code that
    // reads the index.
    ComboBox2->setMaxVisibleItems(13);
    ComboBox2->addItems({QStringLiteral("(vše)"), QStringLiteral("Leden"), QStringLiteral("Únor"),
                         QStringLiteral("Březen"), QStringLiteral("Duben"), QStringLiteral("Květen"),
                         QStringLiteral("Červen"), QStringLiteral("Červenec"), QStringLiteral("Srpen"),
                         QStringLiteral("Září"), QStringLiteral("Říjen"), QStringLiteral("Litopad"),
                         QStringLiteral("Prosinec")});
    filters->addWidget(ComboBox2);
    filters->addSeparator();
    SpeedButton43 = AddButton(filters, "SpeedButton43", QStringLiteral("Fakturace"),
                              QStringLiteral("Vytvoření faktru ze záznamů (XML formát vhodný pro Money S3)"));

    for (QToolBar* band : {records, approval, filters})
        bands->addWidget(band);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto popupItem = [this](const char* name, const QString& caption, const QKeySequence& keys) {
        QAction* a = PopupMenu2->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // With the widget context a key works only while a widget that holds the action has the
        // focus. Return or Ctrl+C pressed in a field elsewhere in the window then starts no trip
        // command.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    Vlodek1 = popupItem("Vlodek1", QStringLiteral("Nová puťovka"), QKeySequence(Qt::Key_Insert));
    Vloitdek1 = popupItem("Vloitdek1", QStringLiteral("Editovat puťovku"), QKeySequence(Qt::Key_Return));
    Smazat1 = popupItem("Smazat1", QStringLiteral("Smazat puťovku"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Kopie1 = popupItem("Kopie1", QStringLiteral("Kopie"), QKeySequence(Qt::CTRL | Qt::Key_C));
    // The empty key sequence leaves this command without a shortcut.
    Svzatsrozvozem2 = popupItem("Svzatsrozvozem2", QStringLiteral("Svázat s rozvozem..."), {});

    connect(SpeedButton2, &QAction::triggered, this, [this] { Vlodek1Click(SpeedButton2); });
    connect(SpeedButton3, &QAction::triggered, this, [this] { Smazat1Click(SpeedButton3); });
    connect(SpeedButton4, &QAction::triggered, this, [this] { Vloitdek1Click(SpeedButton4); });
    connect(Vlodek1, &QAction::triggered, this, [this] { Vlodek1Click(Vlodek1); });
    connect(Vloitdek1, &QAction::triggered, this, [this] { Vloitdek1Click(Vloitdek1); });
    connect(Smazat1, &QAction::triggered, this, [this] { Smazat1Click(Smazat1); });
    connect(Svzatsrozvozem2, &QAction::triggered, this, [this] { Svzatsrozvozem1Click(Svzatsrozvozem2); });
    connect(SpeedButton40, &QAction::triggered, this, [this] { SpeedButton40Click(); });
    connect(SpeedButton34, &QAction::triggered, this, [this] { SpeedButton34Click(SpeedButton34); });
    connect(SpeedButton35, &QAction::triggered, this, [this] { SpeedButton35Click(SpeedButton35); });
    connect(SpeedButton28, &QAction::triggered, this, [this] { SpeedButton28Click(SpeedButton28); });
    connect(SpeedButton43, &QAction::triggered, this, [this] { SpeedButton43Click(SpeedButton43); });
    // The trips grid below the tool bars, and the list's commands.
    BuildTripsGrid();
}

void TChildPutovky::BuildCostsPage()
{
    auto* layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(2, 2, 2, 2);
    Splitter2 = new QSplitter(Qt::Horizontal, TabSheet2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);
    const QStringList columns = {QStringLiteral("Datum"), QStringLiteral("km"),   QStringLiteral("motohod"),
                                 QStringLiteral("Popis"), QStringLiteral("Cena"), QStringLiteral("Účel")};

    // Builds one half of the page, with its tool bar, title line and list, and returns the list.
    // The three new actions go back through the reference parameters into the window's members.
    // The lambda captures by reference, so it can be used only inside this method.
    const auto half = [&](const char* barName, const char* insert, const char* remove, const char* edit,
                          const QString& caption, QLabel* total, const char* listName, int dateWidth,
                          int kmWidth, QAction*& insertButton, QAction*& removeButton, QAction*& editButton) {
        auto* panel = new QWidget(Splitter2);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        QToolBar* bar = NewToolBar(panel, barName);
        insertButton = AddButton(bar, insert, QStringLiteral("Vložit"));
        removeButton = AddButton(bar, remove, QStringLiteral("Smazat"));
        editButton = AddButton(bar, edit, QStringLiteral("Editovat"));
        column->addWidget(bar);
        auto* line = new QHBoxLayout;
        auto* title = new QLabel(caption, panel);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        line->addWidget(title);
        line->addStretch(1);
        // The label arrives without a parent and gets its owner here. A null pointer means that
        // the half shows no total, as the right one does.
        if (total) {
            total->setParent(panel);
            line->addWidget(total);
        }
        column->addLayout(line);
        QTreeWidget* list = NewReportList(panel, listName, columns);
        RightAlign(list, {1, 2, 4});
        list->setColumnWidth(0, dateWidth);
        list->setColumnWidth(1, kmWidth);
        list->setColumnWidth(2, 55);
        list->setColumnWidth(4, 60);
        list->setColumnHidden(5, true); // "Účel", not shown
        // The description takes whatever width the fixed columns leave, since stretching the last
        // section is turned off in NewReportList.
        list->header()->setSectionResizeMode(3, QHeaderView::Stretch);
        column->addWidget(list, 1);
        Splitter2->addWidget(panel);
        return list;
    };
    // Made before the first call of half, which takes the pointer by value and would otherwise
    // receive the member as it was before.
    Label43 = new QLabel(QStringLiteral("0 Kč"));
    Label43->setObjectName(QStringLiteral("Label43"));
    Label43->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ListView1 =
        half("ToolBar7", "SpeedButton19", "SpeedButton20", "SpeedButton23", QStringLiteral("Vyřízeno"),
             Label43, "ListView1", 70, 55, SpeedButton19, SpeedButton20, SpeedButton23);
    ListView2 =
        half("ToolBar8", "SpeedButton21", "SpeedButton22", "SpeedButton24", QStringLiteral("Nevyřízení"),
             nullptr, "ListView2", 80, 60, SpeedButton21, SpeedButton22, SpeedButton24);
    ConnectCostCommands();
}

void TChildPutovky::BuildStatisticsPage()
{
    auto* layout = new QVBoxLayout(TabSheet3);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    ToolBar5 = NewToolBar(TabSheet3, "ToolBar5");
    SpeedButton39 = AddButton(ToolBar5, "SpeedButton39", QStringLiteral("Vypočet"));
    SpeedButton27 = AddButton(ToolBar5, "SpeedButton27", QStringLiteral("Výběr vozidel"));
    SpeedButton37 = AddButton(ToolBar5, "SpeedButton37", QStringLiteral("Export"));
    layout->addWidget(ToolBar5);

    Splitter3 = new QSplitter(Qt::Vertical, TabSheet3);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setChildrenCollapsible(false);
    layout->addWidget(Splitter3, 1);

    auto* listArea = new QWidget(Splitter3);
    auto* stack = new QGridLayout(listArea);
    stack->setContentsMargins(0, 0, 0, 0);
    ListView3 = NewReportList(listArea, "ListView3",
                              {QStringLiteral("Měsíc"), QStringLiteral("Ujeto"), QStringLiteral("Uznáno"),
                               QStringLiteral("PHM l"), QStringLiteral("PHM Kč"),
                               QStringLiteral("prům. spotřeba"), QStringLiteral("PHM / km"),
                               QStringLiteral("Servis"), QStringLiteral("Pojištění/Daň/..."),
                               QStringLiteral("Celkem Kč"), QStringLiteral("Kč / km")});
    RightAlign(ListView3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The list starts out disabled, beneath the notice that asks the user to run the calculation
    // first.
    ListView3->setEnabled(false);
    Panel4 = new QLabel(QStringLiteral("Stiskněte tlačítko Výpočet..."), listArea);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Raised);
    Panel4->setAutoFillBackground(true);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setMinimumSize(240, 40);
    // Both widgets go into the same grid cell, so the notice lies over the middle of the list. It
    // is on top because it was created after the list under the same parent.
    stack->addWidget(ListView3, 0, 0);
    stack->addWidget(Panel4, 0, 0, Qt::AlignCenter);
    Splitter3->addWidget(listArea);

    auto* chartArea = new QWidget(Splitter3);
    auto* chartColumn = new QVBoxLayout(chartArea);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(2);
    ToolBar6 = NewToolBar(chartArea, "ToolBar6");
    auto* group = new QActionGroup(ToolBar6);
    // In an exclusive group checking one chart button unchecks the one before it, so one chart at
    // a time is chosen.
    group->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        QAction*& button;
    } charts[] = {
        {"SpeedButton10", "Ujetá vzdálenost", SpeedButton10},
        {"SpeedButton11", "Uznaná vzdálenost", SpeedButton11},
        {"SpeedButton12", "PHM l", SpeedButton12},
        {"SpeedButton13", "PHM Kč", SpeedButton13},
        {"SpeedButton14", "Průměrná spotřeba", SpeedButton14},
        {"SpeedButton15", "Servis", SpeedButton15},
        {"SpeedButton16", "Spotřeba / 100km", SpeedButton16},
        {"SpeedButton26", "Náklady / měsíc", SpeedButton26},
    };
    for (const auto& c : charts) {
        c.button = AddButton(ToolBar6, c.name, QString::fromUtf8(c.caption));
        c.button->setCheckable(true);
        group->addAction(c.button);
    }
    // The group starts with nothing checked, so the first chart is chosen here. This happens
    // before ConnectStatisticsCommands, so no handler joined there is told of it.
    SpeedButton10->setChecked(true);
    chartColumn->addWidget(ToolBar6);
    auto* chart = new QChart;
    chart->setTitle(QString());
    chart->legend()->setVisible(true);
    // The view takes ownership of the chart and frees it, so the chart needs no parent of its own.
    Chart1 = new QChartView(chart, chartArea);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    chartColumn->addWidget(Chart1, 1);
    Splitter3->addWidget(chartArea);
    ConnectStatisticsCommands();
}

// ---------------------------------------------------------------------------------------------
// Creation

void TChildPutovky::FormCreate()
{
    TInOutManager* io = InOut();
    // Without a controller the connection string is built from an empty path.
    OpenTripsList(TInOutManager::BuildConnectionString(io ? io->FirmDatabasePath : QString()));
    NewTripMode = false;
    CopyTripMode = false;
    SetTripColumns(true, true, true, false);
    // If the window is not visible yet, the width read here is only kept in PendingTreeWidth, and
    // eventFilter applies it once the splitter gets its size.
    LoadLayout();
    FillVehicleTree();
    FillPersonTree();
    ShowTab(TTab::Trips);
    setWindowState(GetChildrenMaximized() ? Qt::WindowMaximized : Qt::WindowNoState);
    // No statistics are held at the start.
    Statistics.reset();
    StatisticsColumns = 0;
    // Stands last because it may return with the list still unfilled: while the town loader works,
    // it only starts the timer and the window opens without waiting.
    FillDeparturePlaces();
}

// Serves both as the call from FormCreate and as the timer's own handler, so each tick repeats the
// same test until the list can be filled.
void TChildPutovky::FillDeparturePlaces()
{
    // The loader is asked on a timer: the window opens while it works, and nothing waits in a
    // loop of its own inside the creation.
    if (!TownWait) {
        TownWait = new QTimer(this);
        TownWait->setInterval(50);
        connect(TownWait, &QTimer::timeout, this, &TChildPutovky::FillDeparturePlaces);
    }
    TBussinessRegistry* towns = MainManager ? MainManager->GetBussinessManager() : nullptr;
    // Waits only while the towns are not loaded and the loader is still running. If the loader has
    // ended without setting Loaded, or there is no registry at all, the method goes on and does
    // not wait for ever.
    if (towns && !towns->Loaded && towns->LoaderRunning()) {
        TownWait->start();
        return;
    }
    // The timer repeats by itself, so it has to be stopped before the filling or the list would be
    // filled again 50 ms later.
    TownWait->stop();
    TInOutManager* io = InOut();
    if (ComboBox6 && io) {
        // Filling the list is no edit of the vehicle page.
        const bool changed = VehicleChanged;
        // The flag is put back to its earlier value, not cleared: the user may have edited the
        // vehicle page while the loader was running, and that edit has to stay marked as unsaved.
        io->FillMunicipalityCombo(ComboBox6);
        DeparturePlacesFilled();
        VehicleChanged = changed;
    }
}

// ---------------------------------------------------------------------------------------------
// Activation, closing, resizing

void TChildPutovky::SubWindowBound(QMdiSubWindow* Sub)
{
    // A system menu and maximise, no minimise button.
    Sub->setWindowFlags(Sub->windowFlags() & ~Qt::WindowMinimizeButtonHint);
    // FormResize needs the state from before a resize, so the first value is taken when the
    // sub-window is bound.
    LastMaximized = Sub->isMaximized();
}

void TChildPutovky::FormActivate()
{
    TInOutManager* io = InOut();
    // Without a controller there is no title, menu or status text to set for this agenda.
    if (!io)
        return;
    io->SetAgendaTitle(windowTitle());
    io->SetMenuForAgenda(QStringLiteral("Jizdy"));
    io->SetStatusText(2, QStringLiteral("-1"));
}

// A false result makes closeEvent ignore the event; nothing of FormClose has run by then, so the
// window goes on working as before.
bool TChildPutovky::FormCloseQuery()
{
    // Unsaved settings are not lost without a question.
    return AskToSaveChanges();
}

void TChildPutovky::FormClose()
{
    // The layout is saved first, while the splitter still has its sizes and the width is the one
    // the user sees.
    SaveLayout();
    // Inside the MDI area it is the sub-window that gets maximised, not this widget, so its state
    // is the one to ask.
    SetChildrenMaximized(SubWindow ? SubWindow->isMaximized() : isMaximized());
    Closing = true;
    // Null if FillDeparturePlaces has never run. A timer left running could still fill the list of
    // a window that is being closed.
    if (TownWait)
        TownWait->stop();
    // Released after Closing is set, so that changes in the tree or the tabs from here on start no
    // handler.
    ReleaseTripsList();
    // Inside the MDI area the sub-window frees itself and the window with it.
    if (!SubWindow)
        setAttribute(Qt::WA_DeleteOnClose);
}

void TChildPutovky::closeEvent(QCloseEvent* Event)
{
    // The question comes before any clean-up, because FormClose stops the timer and releases the
    // trips list, and nothing here would restore them if the user then chose to stay.
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

void TChildPutovky::FormResize()
{
    // Whether the window was maximised before this resize: maximising stores true, restoring
    // false.
    SetChildrenMaximized(!LastMaximized);
    LastMaximized = SubWindow && SubWindow->isMaximized();
}

void TChildPutovky::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Once FormClose has stored the maximised state, a late resize must not overwrite it; outside
    // the MDI area there is no sub-window to follow.
    if (SubWindow && !Closing)
        FormResize();
}

bool TChildPutovky::eventFilter(QObject* Watched, QEvent* Event)
{
    // The first layout of the splitter gives the tree its restored width.
    if (Watched == Splitter1 && Event->type() == QEvent::Resize && PendingTreeWidth >= 0 &&
        Splitter1->width() > 0) {
        // The waiting width is taken out and reset to -1 in one step, so it is applied once and
        // later resizes leave the user's own division alone.
        const int width = std::exchange(PendingTreeWidth, -1);
        // The pages get what the tree and the handle leave: of 870 pixels with a tree of 200 and a
        // handle of 5, that is 665. The lower bound of 1 keeps the size positive when the splitter
        // is narrower than the wanted tree.
        Splitter1->setSizes({width, std::max(1, Splitter1->width() - width - Splitter1->handleWidth())});
    }
    // The base gives false, so the splitter still handles its own resize event.
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------
// Layout

int TChildPutovky::TreeWidth() const
{
    // A width that is still waiting counts as the current one. Otherwise closing a window that was
    // never laid out would save the tree's provisional size in place of the user's.
    return PendingTreeWidth >= 0 ? PendingTreeWidth : TreeView1->width();
}

void TChildPutovky::SetTreeWidth(int Width)
{
    // A stored width that is too small, such as 0, is raised to the same minimum that BuildTree
    // sets on the tree itself.
    Width = std::max(Width, MinTreeWidth);
    if (Splitter1->isVisible() && Splitter1->width() > 0) {
        // A width that was still waiting is dropped, so that the next resize does not undo the one
        // set now.
        PendingTreeWidth = -1;
        Splitter1->setSizes({Width, std::max(1, Splitter1->width() - Width - Splitter1->handleWidth())});
    } else {
        // Sizes given to a splitter that is not laid out would not last, so the width is kept for
        // eventFilter.
        PendingTreeWidth = Width;
    }
}

void TChildPutovky::LoadLayout()
{
    // The variable goes in holding the present width, so if Load leaves it as it is, the tree
    // keeps that width.
    int width = TreeWidth();
    TNastaveniPutovkyForm().Load(width);
    SetTreeWidth(width);
}

void TChildPutovky::SaveLayout()
{
    TNastaveniPutovkyForm().Save(TreeWidth());
}

// ---------------------------------------------------------------------------------------------
// Commands

void TChildPutovky::SpeedButton8Click()
{
    // In the MDI area the close has to go to the sub-window, which passes it on to this window;
    // closing the widget alone would leave its frame behind. Either way closeEvent asks about
    // unsaved changes.
    if (SubWindow)
        SubWindow->close();
    else
        close();
}

void TChildPutovky::SpeedButton45Click()
{
    // A refresh loses no unsaved settings without a question.
    if (!AskToSaveChanges())
        return;
    // The trips are read again and both trees rebuilt, then the trips tab is shown, in the same
    // order as in FormCreate. The layout is not loaded again, so the tree keeps its present width.
    RequeryTrips();
    FillVehicleTree();
    FillPersonTree();
    ShowTab(TTab::Trips);
}

// The distribution window's components: tool bands, the left page control with the route and
// stop lists, the right page control with the request list and the map tab, pop-up menus and
// row icons.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/mainform/mainformservices.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// Width of a column the form gives no width.
constexpr int DefaultColumnWidth = 50;

// One column as written in the brace lists passed to MakeList. The order of the fields matters
// there, since the values are given by position: {"Ulice", 80, false, false} is a fixed column of
// 80 pixels, aligned left.
struct ListColumn {
    // Read as UTF-8, which the accented captions need.
    const char* caption;
    int width;       // 0: the default width
    bool autoSize;   // takes the room the other columns leave
    bool rightAlign; // weights and volumes
};

QTreeWidget* MakeList(QWidget* parent, const char* name, std::initializer_list<ListColumn> columns)
{
    // Builds a flat list, with one row per record and no expanding branches, from its column
    // descriptions. Selection mode, dragging and editing are left to the caller, because they
    // differ between the lists.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    // Lets Qt measure one row and use its height for the rest, which holds only as long as the
    // rows are equally high.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const ListColumn& c : columns)
        captions << QString::fromUtf8(c.caption);
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    // Otherwise the last column would also grow and compete with the column marked autoSize for
    // the free room.
    header->setStretchLastSection(false);
    int i = 0;
    // The position in the brace list is the column number. In ListView1 the fixed columns take 80
    // + 90 + 45 + 45 + 50 + 80 + 70 = 460 pixels, with 50 standing for the width 0 of "Objem", and
    // "Firma" gets the remainder. A width given for an autoSize column is not used.
    for (const ListColumn& c : columns) {
        if (c.rightAlign)
            list->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        if (c.autoSize) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            list->setColumnWidth(i, c.width > 0 ? c.width : DefaultColumnWidth);
        }
        ++i;
    }
    return list;
}

// The cool bar's bands side by side, wrapped onto further rows when the window is narrower
// than they are together.
class BandLayout : public QLayout {
public:
    explicit BandLayout(QWidget* parent) : QLayout(parent) { setSpacing(4); }
    // The layout owns its items, so it deletes them; takeAt returns null once the list is empty
    // and that ends the loop. The tool bars themselves belong to their parent widget and are not
    // deleted with the items.
    ~BandLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { Items.append(item); }
    int count() const override { return int(Items.size()); }
    // Gives null for an index out of range, as Qt expects when it walks a layout until no item
    // comes back.
    QLayoutItem* itemAt(int index) const override { return Items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        // The range is checked first because QList::takeAt requires a valid index. The caller
        // becomes the owner of the item.
        return index >= 0 && index < Items.size() ? Items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Makes Qt ask heightForWidth, without which the bar would keep the height of one row and the
    // wrapped bands would be cut off.
    bool hasHeightForWidth() const override { return true; }
    // A trial run of arrange that moves nothing. The height of the rectangle is 0 because the
    // calculation depends only on its width.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    QSize sizeHint() const override
    {
        // The preferred size is a single row holding each visible band. A spacing is added after
        // the last band as well, so the hint is slightly wider than arrange needs and does not
        // cause a wrap itself.
        QSize size;
        for (const QLayoutItem* item : Items)
            if (!item->isEmpty())
                size = QSize(size.width() + item->sizeHint().width() + spacing(),
                             std::max(size.height(), item->sizeHint().height()));
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize minimumSize() const override
    {
        // The widest single band sets the minimum width, not their sum, so the window can be
        // narrowed until each band stands on a row of its own.
        QSize size;
        for (const QLayoutItem* item : Items)
            if (!item->isEmpty())
                size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places the bands row by row; the height they take.
    int arrange(const QRect& rect, bool place) const
    {
        // Walks the bands from left to right and starts a new row when the next one does not fit.
        // For a width of 200, spacing 4 and bands of 120, 90 and 60, the second would end at 214
        // and wraps, and the third then ends at 154 and stays beside it. With bands 24 high the
        // result is 24 + 4 + 24 = 52, plus margins.
        const QRect area = rect.marginsRemoved(contentsMargins());
        int x = area.x(), y = area.y(), rowHeight = 0;
        for (QLayoutItem* item : Items) {
            // Hidden bands take neither room nor spacing, so PageScroller3 leaves no gap.
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // The first band of a row is never wrapped, or one wider than the window would leave
            // an empty row above it. QRect::right is one less than the true edge, hence the + 1.
            if (x > area.x() && x + hint.width() > area.right() + 1) {
                x = area.x();
                y += rowHeight + spacing();
                rowHeight = 0;
            }
            // Measuring and placing share this one loop, so the reported height matches the real
            // arrangement. A band wider than the area is cut to the area's width.
            if (place)
                item->setGeometry(
                    QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
            x += hint.width() + spacing();
            rowHeight = std::max(rowHeight, hint.height());
        }
        const QMargins m = contentsMargins();
        // The top margin is already contained in y, since the area starts below it; only the
        // bottom margin still has to be added.
        return y + rowHeight - rect.y() + m.bottom();
    }

    // Kept in the order the bands were added, which is also their order on screen.
    QList<QLayoutItem*> Items;
};

QWidget* MakePage(QTabWidget* pages, const char* name, const char* caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    // Tabs appear in the order of the calls, so moving a MakePage call changes the order of the
    // pages.
    pages->addTab(page, QString::fromUtf8(caption));
    return page;
}

QVBoxLayout* Column(QWidget* parent)
{
    // Passing the parent installs the layout on it, and a widget can have just one, so this is
    // called once per widget. Zero margins let nested panels and lists fill their page to the
    // edge.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QListWidget* HiddenPickList(QWidget* parent, const char* name)
{
    // Not put into any layout: the list is a free child of its parent, so whoever shows it must
    // also place it.
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->hide();
    return list;
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption, bool visible = true)
{
    // The signature takes the caption after the name, whereas QCheckBox wants the text first. A
    // box made invisible still exists, so code that reads its state keeps working.
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVisible(visible);
    return box;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The row pictures: a coloured shape per kind.
QIcon RowPicture(int index)
{
    // The shapes are drawn on a transparent ground, so that the row's background, including that
    // of a selected row, shows through.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Round shapes mark requests and square ones stops and goods lines. Filled means delivery and
    // hollow means collection, where the border keeps the colour and the inside turns white.
    const auto disc = [&](const QColor& colour, bool hollow) {
        p.setPen(QPen(colour.darker(150), 1.5));
        p.setBrush(hollow ? QBrush(Qt::white) : QBrush(colour));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    };
    const auto square = [&](const QColor& colour, bool hollow) {
        p.setPen(QPen(colour.darker(150), 1.5));
        p.setBrush(hollow ? QBrush(Qt::white) : QBrush(colour));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    };
    switch (index) {
    case 0: // route
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xb0), 2.5));
        p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(6, 5), QPointF(10, 11), QPointF(14, 3)}));
        break;
    case 3: // goods line
        square(QColor(0xb9, 0x77, 0x0e), false);
        break;
    case 4: // request for delivery
        disc(QColor(0x27, 0x8c, 0x4a), false);
        break;
    case 5: // request for collection
        disc(QColor(0x27, 0x8c, 0x4a), true);
        break;
    case 6: // stop for delivery
        square(QColor(0x2e, 0x6d, 0xb4), false);
        break;
    case 7: // stop for collection
        square(QColor(0x2e, 0x6d, 0xb4), true);
        break;
    case 8: { // warning
        p.setPen(QPen(QColor(0x90, 0x20, 0x10), 1.2));
        p.setBrush(QColor(0xf0, 0xc0, 0x20));
        p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}));
        p.setPen(QPen(QColor(0x40, 0x10, 0x00), 2));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    // The numbers 1 and 2 have no picture and give an empty icon, which still takes up its place
    // in the image list.
    default:
        return QIcon();
    }
    return QIcon(pixmap);
}

} // namespace

QAction* TMDIChild::AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                            void (TMDIChild::*Handler)(QObject*))
{
    // Without a menu the action belongs to the window and appears nowhere by itself; BuildForm
    // creates Vpoettras1 that way.
    QAction* item = Menu ? Menu->addAction(Caption) : new QAction(Caption, this);
    item->setObjectName(QString::fromLatin1(Name));
    // The item passes itself as Sender, so a handler shared by several items can tell which one
    // was chosen. With the window as context the connection ends when the window is destroyed.
    connect(item, &QAction::triggered, this, [this, item, Handler] { (this->*Handler)(item); });
    return item;
}

QAction* TMDIChild::AddPending(QMenu* Menu, const char* Name, const QString& Caption,
                               const QKeySequence& Shortcut)
{
    // Like AddItem, but for commands without a handler: choosing one just shows the message that
    // it is not available. An empty shortcut is left unset.
    QAction* item = Menu ? Menu->addAction(Caption) : new QAction(Caption, this);
    item->setObjectName(QString::fromLatin1(Name));
    if (!Shortcut.isEmpty())
        item->setShortcut(Shortcut);
    connect(item, &QAction::triggered, this, [] { ShowNotAvailable(); });
    return item;
}

void TMDIChild::BuildForm()
{
    setObjectName(QStringLiteral("MDIChild"));
    setWindowTitle(QStringLiteral("Rozvoz"));
    SetHelpContext(this, HelpDistribution);
    resize(814, 497);

    // The position in ImageList1 is the picture number used by RowPicture, so the empty entries
    // for 1 and 2 must be appended too. Skipping them would shift the later icons, and 3 would end
    // up at index 1.
    for (int i = 0; i <= 8; ++i)
        ImageList1.append(RowPicture(i));

    auto* column = Column(this);
    // Creates CoolBar1, so it has to run before the next line adds that bar to the column.
    BuildCoolBar();
    column->addWidget(CoolBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    // The window may get narrower than its panels want; the resize rule keeps it usable.
    Splitter1->setMinimumSize(1, 1);
    column->addWidget(Splitter1, 1);
    // The left side must be built first: each method adds its panel to Splitter1, and the order of
    // adding decides which one is on the left.
    BuildLeftSide();
    BuildRightSide();
    // When the window is resized the right side takes the difference, while the left one keeps its
    // width. The starting width can be set only now that both panes exist.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    SetFirstPane(Splitter1, 329);

    // Comes after both sides because the menus are attached to lists and a map area that those
    // methods create.
    BuildPopupMenus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // Fires once, 100 ms after each start, and a start while it is running begins the wait anew.
    // It is not started here.
    Timer1->setSingleShot(true);

    // Items of the window's "Agendy" menu; the menu itself is not shown.
    Adres851 = new QAction(QStringLiteral("Adresář"), this);
    Adres851->setObjectName(QStringLiteral("Adres851"));
    // The manager is fetched when the item is chosen, not when the window is built, and without
    // one the command does nothing.
    connect(Adres851, &QAction::triggered, this, [this] {
        if (TInOutManager* io = InOut())
            io->OpenAddressBookWindow(QStringLiteral("Adresář"));
    });
    Puovky1 = new QAction(QStringLiteral("Jízdy"), this);
    Puovky1->setObjectName(QStringLiteral("Puovky1"));
    connect(Puovky1, &QAction::triggered, this, [this] {
        if (TInOutManager* io = InOut())
            io->OpenTripsWindow(QStringLiteral("Jízdy"));
    });
    // Runs the same handler as SpeedButton18 in the tool band, but as an action of the window
    // itself.
    Vpoettras1 = AddItem(nullptr, "Vpoettras1", QStringLiteral("Výpočet tras"), &TMDIChild::Vpoettras1Click);
}

void TMDIChild::BuildCoolBar()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* bands = new BandLayout(CoolBar1);
    bands->setContentsMargins(2, 2, 2, 2);
    // Creates a tool bar and hands it to the wrapping layout. The bands line up in the order of
    // these calls, so the sequence below is what the user sees.
    const auto band = [&](const char* name) {
        auto* bar = new QToolBar(CoolBar1);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(16, 16));
        bands->addWidget(bar);
        return bar;
    };
    // A tool button under the action's name, with the hint as tool tip.
    const auto button = [&](QToolBar* bar, const char* name, const char* caption, const char* hint,
                            auto handler) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromUtf8(hint));
        a->setStatusTip(QString::fromUtf8(hint));
        // The tool bar makes its own button widget for the action; giving it the same name lets
        // the button be found as a widget as well.
        if (QWidget* w = bar->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(name));
        // Decided at compile time, because calling a member through a null handler type would not
        // compile in an ordinary if. A null handler gives a button that reports the command as not
        // available.
        if constexpr (std::is_same_v<decltype(handler), std::nullptr_t>)
            connect(a, &QAction::triggered, this, [] { ShowNotAvailable(); });
        else
            connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
        return a;
    };
    using H = void (TMDIChild::*)(QObject*);

    PageScroller4 = band("PageScroller4");
    SpeedButton10 =
        button(PageScroller4, "SpeedButton10", "", "Zavřít agendu.", H(&TMDIChild::SpeedButton10Click));
    // The two buttons of this band have no caption and would be blank without an icon; their
    // meaning is given by the tool tip.
    SpeedButton10->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    SpeedButton15 = button(PageScroller4, "SpeedButton15", "", "Tisk...", H(&TMDIChild::Tisk1Click));
    SpeedButton15->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    PageScroller5 = band("PageScroller5");
    SpeedButton11 = button(PageScroller5, "SpeedButton11", "Nový rozvoz", "Vytvoří nový rozvoz...",
                           H(&TMDIChild::Nov1Click));
    SpeedButton13 = button(PageScroller5, "SpeedButton13", "Otevřít rozvoz", "Načte uložený rozvoz...",
                           H(&TMDIChild::NactizDB1Click));
    SpeedButton12 = button(PageScroller5, "SpeedButton12", "Uložit rozvoz",
                           "Uloží právě rozpracovaný rozvoz...", H(&TMDIChild::Uloit1Click));

    PageScroller1 = band("PageScroller1");
    SpeedButton2 = button(PageScroller1, "SpeedButton2", "Vložit trasu", "Vytvoří novou tras.",
                          H(&TMDIChild::SpeedButton2Click));
    SpeedButton3 = button(PageScroller1, "SpeedButton3", "Smazat trasu", "Smaže aktuální trasu.",
                          H(&TMDIChild::SpeedButton3Click));
    SpeedButton4 = button(PageScroller1, "SpeedButton4", "Uložit trasu", "Uloží nastavení trasy.",
                          H(&TMDIChild::SpeedButton4Click));
    SpeedButton7 = button(PageScroller1, "SpeedButton7", "Zobrazit trasy", "Zobrazí všechny trasy na mapě.",
                          H(&TMDIChild::SpeedButton7Click));

    PageScroller2 = band("PageScroller2");
    SpeedButton5 = button(PageScroller2, "SpeedButton5", "Vložit požadavek", "Vytvoří požadavek na rozvoz...",
                          H(&TMDIChild::Vloit1Click));
    SpeedButton6 = button(PageScroller2, "SpeedButton6", "Smazat požadavek", "Smaže aktuální požadavek...",
                          H(&TMDIChild::Smazat1Click));
    SpeedButton14 = button(PageScroller2, "SpeedButton14", "Načíst požadavky", "Načte požadavky...",
                           H(&TMDIChild::Nast1Click));
    SpeedButton18 = button(PageScroller2, "SpeedButton18", "Výpočet tras", "Výpočet tras F11...",
                           H(&TMDIChild::Vpoettras1Click));

    // The whole band is built and then hidden, so its actions exist under their names but take no
    // room in the bar. Its actions are not kept in members, unlike those of the other bands.
    PageScroller3 = band("PageScroller3");
    button(PageScroller3, "SpeedButton8", "Vyhledání", "Vyhledání", H(&TMDIChild::Vyhledn1Click));
    button(PageScroller3, "SpeedButton9", "Dopravní omezení", "Dopravní omezení", H(&TMDIChild::Objky1Click));
    button(PageScroller3, "SpeedButton16", "Tisk mapy", "Tisk mapy", nullptr);
    PageScroller3->hide();
}

void TMDIChild::BuildLeftSide()
{
    PageControl3 = new QTabWidget(Splitter1);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    // The left panel keeps its width when the window narrows (the right side gives way).
    PageControl3->setMinimumSize(30, 100);
    Splitter1->addWidget(PageControl3);
    // TabSheet6 stays empty until BuildStatistics fills it at the end of this method, so it has to
    // be created before that call.
    Trasy = MakePage(PageControl3, "Trasy", "Trasy");
    TabSheet6 = MakePage(PageControl3, "TabSheet6", "Statistika");

    auto* trasyColumn = Column(Trasy);
    Splitter4 = new QSplitter(Qt::Vertical, Trasy);
    Splitter4->setObjectName(QStringLiteral("Splitter4"));
    Splitter4->setChildrenCollapsible(false);
    trasyColumn->addWidget(Splitter4);

    Panel6 = new QWidget(Splitter4);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setMinimumHeight(30);
    auto* panel6Column = Column(Panel6);
    // The third value marks two columns as growing, but the first is set to fit its contents just
    // below, which leaves the vehicle column as the one that stretches.
    ListView2 = MakeList(Panel6, "ListView2",
                         {{"Název", 0, true, false},
                          {"Vozidlo", 0, true, false},
                          {"Od", 0, false, false},
                          {"Do", 0, false, false},
                          {"kg", 0, false, true},
                          {"Objem", 0, false, true}});
    // The route's name with its check box and icon is never cut; the vehicle takes the rest.
    ListView2->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Several routes can be selected together, which deleting and merging rely on; SelectedRows
    // then returns them from top to bottom.
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->setDragEnabled(true);
    // A name is edited with the edit key or by clicking a row that is already selected. A double
    // click does not start editing.
    ListView2->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    panel6Column->addWidget(ListView2);
    ObecList2 = HiddenPickList(Panel6, "ObecList2");
    Splitter4->addWidget(Panel6);

    Panel7 = new QWidget(Splitter4);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setMinimumHeight(30);
    auto* panel7Column = Column(Panel7);
    PageControl1 = new QTabWidget(Panel7);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    panel7Column->addWidget(PageControl1);
    Splitter4->addWidget(Panel7);
    // Extra height goes to the pages below, while the route list keeps its 161 pixels until the
    // user moves the handle.
    Splitter4->setStretchFactor(0, 0);
    Splitter4->setStretchFactor(1, 1);
    SetFirstPane(Splitter4, 161);

    TabSheet1 = MakePage(PageControl1, "TabSheet1", "Zastávky");
    auto* stops = Column(TabSheet1);
    // The fixed columns add up to 80 + 100 + 50 + 50 + 80 + 40 + 50 = 450 pixels, and "Firma"
    // takes what is left. In a panel that starts at 329 the list therefore has to be scrolled
    // sideways.
    ListView3 = MakeList(TabSheet1, "ListView3",
                         {{"Firma", 0, true, false},
                          {"Ulice", 80, false, false},
                          {"Obec", 100, false, false},
                          {"kg", 0, false, true},
                          {"Objem", 0, false, true},
                          {"Čas", 80, false, false},
                          {"Čas obsloužení", 40, false, false},
                          {"Pozn", 0, false, false}});
    ListView3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView3->setDragEnabled(true);
    stops->addWidget(ListView3);
    ObecList3 = HiddenPickList(TabSheet1, "ObecList3");
    // Like the pick list above, this memo is not in the layout, so it does not take room from the
    // stops.
    Memo2 = new QPlainTextEdit(TabSheet1);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->hide();

    TabSheet3 = MakePage(PageControl1, "TabSheet3", "Nastavení");
    auto* panel = Column(TabSheet3);
    ScrollBox1 = new QScrollArea(TabSheet3);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The content follows the size of the scroll area and is scrolled only when it cannot shrink
    // any further.
    ScrollBox1->setWidgetResizable(true);
    panel->addWidget(ScrollBox1);
    BuildRoutePanel();

    TabSheet2 = MakePage(PageControl1, "TabSheet2", "Itinerář");
    auto* itinerary = Column(TabSheet2);
    auto* itineraryBar = new QToolBar(TabSheet2);
    itineraryBar->setObjectName(QStringLiteral("ToolBar1"));
    itineraryBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton17 = itineraryBar->addAction(QStringLiteral("Export"));
    SpeedButton17->setObjectName(QStringLiteral("SpeedButton17"));
    SpeedButton17->setToolTip(QStringLiteral("Vyexportuje itinerář do Excelu..."));
    // Connected by hand because this bar is separate from the bands and does not use their button
    // helper. The action is passed as Sender, as it is there.
    connect(SpeedButton17, &QAction::triggered, this, [this] { SpeedButton17Click(SpeedButton17); });
    itinerary->addWidget(itineraryBar);
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    itinerary->addWidget(Memo1);

    Polo6kz = MakePage(PageControl1, "Polo6kz", "Položky");
    auto* goods = Column(Polo6kz);
    // Has the same three columns as ListView4 on the right side, and both lists open the same
    // pop-up menu.
    ListView5 = MakeList(Polo6kz, "ListView5",
                         {{"Zboží", 0, true, false}, {"ks", 0, false, true}, {"kg", 0, false, true}});
    goods->addWidget(ListView5);

    BuildStatistics();
}

void TMDIChild::BuildStatistics()
{
    // Lays the figures out in a grid: the caption in column 0, values in 1 and 2, and units behind
    // them. Captions are plain labels without a name, whereas values and units are named.
    auto* grid = new QGridLayout(TabSheet6);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    const auto caption = [&](int row, int col, const char* text, bool bold = false) {
        auto* label = new QLabel(QString::fromUtf8(text), TabSheet6);
        if (bold) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        grid->addWidget(label, row, col);
    };
    // Starts at "0", so the page reads sensibly before any figures are written. Aligning to the
    // right keeps the digits of one column under each other.
    const auto value = [&](int row, int col, const char* name) {
        QLabel* label = NamedLabel(TabSheet6, name, QStringLiteral("0"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col);
        return label;
    };
    const auto unit = [&](int row, int col, const char* name, const char* text) {
        QLabel* label = NamedLabel(TabSheet6, name, QString::fromUtf8(text));
        grid->addWidget(label, row, col);
        return label;
    };
    caption(0, 0, "Požadavky", true);
    caption(1, 0, "celkem");
    // Rows on requests carry two figures, a plain one and one in kilograms, so their unit stands
    // in column 3. The same holds for the total of the routes in row 5.
    Label20 = value(1, 1, "Label20");
    Label26 = value(1, 2, "Label26");
    Label27 = unit(1, 3, "Label27", "kg");
    caption(2, 0, "nevyřízených");
    Label23 = value(2, 1, "Label23");
    Label28 = value(2, 2, "Label28");
    Label29 = unit(2, 3, "Label29", "kg");
    caption(3, 0, "zařazených");
    Label25 = value(3, 1, "Label25");
    Label30 = value(3, 2, "Label30");
    Label31 = unit(3, 3, "Label31", "kg");
    caption(4, 0, "Trasy", true);
    caption(5, 0, "celkem");
    Label34 = value(5, 1, "Label34");
    Label35 = value(5, 2, "Label35");
    Label36 = unit(5, 3, "Label36", "kg");
    caption(6, 0, "délka");
    Label38 = value(6, 1, "Label38");
    // The length rows have a single figure, which moves the unit up to column 2. These unit labels
    // are not kept in members, as their text stays fixed.
    unit(6, 2, "Label39", "km");
    caption(7, 0, "průměrná délka");
    Label41 = value(7, 1, "Label41");
    unit(7, 2, "Label42", "km");
    caption(8, 0, "nejkratší trasa");
    Label51 = value(8, 1, "Label51");
    unit(8, 2, "Label53", "km");
    caption(9, 0, "nejdelší trasa");
    Label52 = value(9, 1, "Label52");
    unit(9, 2, "Label54", "km");
    // Row 10 and column 4 are empty and absorb the spare room, which keeps the figures together in
    // the top left corner instead of spreading them over the page.
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(4, 1);
}

void TMDIChild::BuildRightSide()
{
    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // 200 x 200 at least: the height as a minimum, the width against the splitter (TMDIChild.cpp),
    // so that narrowing the window does not take the room from the left panel.
    Panel2->setMinimumSize(1, 200);
    Splitter1->addWidget(Panel2);
    auto* right = Column(Panel2);
    PageControl2 = new QTabWidget(Panel2);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    right->addWidget(PageControl2);

    TabSheet4 = MakePage(PageControl2, "TabSheet4", "Požadavky");
    auto* requests = Column(TabSheet4);
    Splitter2 = new QSplitter(Qt::Vertical, TabSheet4);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    requests->addWidget(Splitter2);
    // Created directly in the splitter, without a panel around it, so the list itself is the upper
    // pane.
    ListView1 = MakeList(Splitter2, "ListView1",
                         {{"Firma", 0, true, false},
                          {"Ulice", 80, false, false},
                          {"Obec", 90, false, false},
                          {"PSČ", 45, false, false},
                          {"kg", 45, false, true},
                          {"Objem", 0, false, true},
                          {"Čas", 80, false, false},
                          {"Datum", 70, false, false}});
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setDragEnabled(true);
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Splitter2->addWidget(ListView1);
    PageControl4 = new QTabWidget(Splitter2);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    Splitter2->addWidget(PageControl4);
    // Here the upper pane grows with the window, the reverse of the left side: the requests get
    // the extra height and the goods below keep theirs.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    // Qt treats these as proportions when the real height differs, so they describe the starting
    // split rather than exact pixels.
    Splitter2->setSizes({200, 233});
    TabSheet7 = MakePage(PageControl4, "TabSheet7", "Položky");
    auto* items = Column(TabSheet7);
    ListView4 = MakeList(TabSheet7, "ListView4",
                         {{"Zboží", 0, true, false}, {"ks", 0, false, true}, {"kg", 0, false, true}});
    items->addWidget(ListView4);
    // This list and the line edit after it are children of the page but not in its layout; they
    // start hidden and must be positioned by whoever shows them.
    ListView6 = MakeList(TabSheet7, "ListView6", {{"Zboží", 0, true, false}});
    ListView6->hide();
    Edit10 = new QLineEdit(TabSheet7);
    Edit10->setObjectName(QStringLiteral("Edit10"));
    Edit10->hide();
    // Belongs to the page and not to the list, so it can lie over the splitter's panes without
    // becoming a pane itself.
    ObecList1 = HiddenPickList(TabSheet4, "ObecList1");
    FiremList = HiddenPickList(TabSheet4, "FiremList");

    TabSheet5 = MakePage(PageControl2, "TabSheet5", "Mapa");
    auto* map = Column(TabSheet5);
    Panel1 = new QWidget(TabSheet5);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* boxes = new QHBoxLayout(Panel1);
    boxes->setContentsMargins(4, 2, 4, 2);
    CheckBox1 = Box(Panel1, "CheckBox1", "Firma");
    CheckBox1->setChecked(true);
    CheckBox2 = Box(Panel1, "CheckBox2", "Obec");
    CheckBox3 = Box(Panel1, "CheckBox3", "kg");
    CheckBox7 = Box(Panel1, "CheckBox7", "Zobrazovat nezařazené zastávky");
    CheckBox7->setChecked(true);
    CheckBox10 = Box(Panel1, "CheckBox10", "Zobrazovat měřítko");
    // The boxes without a caption are created hidden and are left out of the row below. They exist
    // as members and start unchecked.
    CheckBox4 = Box(Panel1, "CheckBox4", "", false);
    CheckBox5 = Box(Panel1, "CheckBox5", "", false);
    CheckBox6 = Box(Panel1, "CheckBox6", "", false);
    CheckBox8 = Box(Panel1, "CheckBox8", "", false);
    CheckBox9 = Box(Panel1, "CheckBox9", "", false);
    // The order of this list is the order on screen; it differs from the numbers in the names.
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox7, CheckBox10})
        boxes->addWidget(b);
    Label15 = NamedLabel(Panel1, "Label15", QString());
    Label15->hide();
    Label18 = NamedLabel(Panel1, "Label18", QString());
    Label46 = NamedLabel(Panel1, "Label46", QString());
    // The label's own font is copied and changed, so family and size stay those of the window.
    QFont bold = Label46->font();
    bold.setBold(true);
    Label46->setFont(bold);
    boxes->addWidget(Label18);
    boxes->addWidget(Label46);
    // The stretch at the end takes the free width and keeps the boxes and labels together on the
    // left.
    boxes->addStretch(1);
    map->addWidget(Panel1);
    // An empty area with a layout of its own, to which a map view can be added. It gets the
    // stretch of the page, so the row of boxes above stays as low as its contents allow.
    MapArea = new QWidget(TabSheet5);
    MapArea->setObjectName(QStringLiteral("MapArea"));
    auto* mapColumn = Column(MapArea);
    mapColumn->setContentsMargins(0, 0, 0, 0);
    map->addWidget(MapArea, 1);
}

void TMDIChild::BuildPopupMenus()
{
    const QKeySequence shiftIns(Qt::SHIFT | Qt::Key_Insert);
    const QKeySequence ctrlDel(Qt::CTRL | Qt::Key_Delete);
    const auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The pop-up of a list opens on its context request; its shortcuts act while the list has
    // the focus.
    const auto attach = [this](QWidget* target, QMenu* popup) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [target, popup](const QPoint& at) { popup->popup(target->mapToGlobal(at)); });
        // Goes through the actions present at this moment. The items and their shortcuts must
        // therefore be set before attach is called; one added later would show in the menu, but
        // its key would not act in the list.
        for (QAction* a : popup->actions())
            if (!a->shortcut().isEmpty()) {
                // Limits the key to the list that has the focus. The menus of ListView1 and
                // ListView2 both use Shift+Insert and Ctrl+Delete, and with a window-wide context
                // Qt would find the keys ambiguous and run neither command.
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // A shortcut is judged by the widgets its action is added to, so being in the
                // pop-up alone would not make it work from the list.
                target->addAction(a);
            }
    };

    PopupMenu1 = menu("PopupMenu1");
    AddItem(PopupMenu1, "Novtrasa1", QStringLiteral("Nová trasa"), &TMDIChild::Novtrasa1Click);
    // The submenu is created without items at this point, in its place between the new route and
    // the traffic restrictions.
    Zobrazit2 = PopupMenu1->addMenu(QStringLiteral("Zobrazit"));
    Zobrazit2->setObjectName(QStringLiteral("Zobrazit2"));
    AddItem(PopupMenu1, "Dopravnomezen1", QStringLiteral("Dopravní omezení..."),
            &TMDIChild::Dopravnomezen1Click);
    PopupMenu1->addSeparator();
    AddItem(PopupMenu1, "Nastaven3", QStringLiteral("Nastavení"), &TMDIChild::Nastaven3Click);
    attach(MapArea, PopupMenu1);

    PopupMenu2 = menu("PopupMenu2");
    Novatrasa1 = AddItem(PopupMenu2, "Novatrasa1", QStringLiteral("Nova trasa"), &TMDIChild::Novatrasa1Click);
    // Shift+Insert inserts a route while the route list has the focus; the same key inserts a
    // request in ListView1.
    Novatrasa1->setShortcut(shiftIns);
    Smayattrasu1 =
        AddItem(PopupMenu2, "Smayattrasu1", QStringLiteral("Smazat trasu"), &TMDIChild::Smayattrasu1Click);
    Smayattrasu1->setShortcut(ctrlDel);
    AddItem(PopupMenu2, "Objezd1", QStringLiteral("Odjezd"), &TMDIChild::Objezd1Click);
    AddItem(PopupMenu2, "Dojezd1", QStringLiteral("Dojezd"), &TMDIChild::Dojezd1Click);
    PopupMenu2->addSeparator();
    Obrtitsmrjzdy1 = AddItem(PopupMenu2, "Obrtitsmrjzdy1", QStringLiteral("Obrátit směr jízdy"),
                             &TMDIChild::Obrtitsmrjzdy1Click);
    Pstupnost1 = AddPending(PopupMenu2, "Pstupnost1", QStringLiteral("Přístupnost"));
    // This item and the next are put into the menu but made invisible; a hidden action takes no
    // place in the pop-up.
    AddItem(PopupMenu2, "Zobrazitzastvky1", QStringLiteral("Zobrazit zastávky"),
            &TMDIChild::Zobrazitzastvky1Click)
        ->setVisible(false);
    AddItem(PopupMenu2, "Schovatzastvky1", QStringLiteral("Schovat zastávky"),
            &TMDIChild::Schovatzastvky1Click)
        ->setVisible(false);
    attach(ListView2, PopupMenu2);

    PopupMenu3 = menu("PopupMenu3");
    Vloitpoadavek1 = AddItem(PopupMenu3, "Vloitpoadavek1", QStringLiteral("Vložit požadavek"),
                             &TMDIChild::Vloitpoadavek1Click);
    Vloitpoadavek1->setShortcut(shiftIns);
    Smazatpoadavek1 = AddItem(PopupMenu3, "Smazatpoadavek1", QStringLiteral("Smazat požadavek"),
                              &TMDIChild::Smazatpoadavek1Click);
    Smazatpoadavek1->setShortcut(ctrlDel);
    Koprovat1 = AddPending(PopupMenu3, "Koprovat1", QStringLiteral("Kopírovat"));
    Pejmenovat1 =
        AddItem(PopupMenu3, "Pejmenovat1", QStringLiteral("Přejmenovat"), &TMDIChild::Pejmenovat1Click);
    Zobrazitnamap21 = AddItem(PopupMenu3, "Zobrazitnamap21", QStringLiteral("Zobrazit na mapě"),
                              &TMDIChild::Zobrazitnamap21Click);
    // Together with the insert and delete keys this is the third shortcut that attach carries over
    // to ListView1.
    Zobrazitnamap21->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    AddItem(PopupMenu3, "Nastavitnarozvoz1", QStringLiteral("Nastavit na rozvoz"),
            &TMDIChild::Nastavitnarozvoz1Click);
    AddItem(PopupMenu3, "Nastavitnasvoz1", QStringLiteral("Nastavit na svoz"),
            &TMDIChild::Nastavitnasvoz1Click);
    PopupMenu3->addSeparator();
    Zmnakg1 = AddItem(PopupMenu3, "Zmnakg1", QStringLiteral("Změna kg"), &TMDIChild::Zmnakg1Click);
    // This item and the three after it have no handler yet and only report that they are not
    // available. The menu of the stop list consists of the same four commands.
    Zmnaobce3 = AddPending(PopupMenu3, "Zmnaobce3", QStringLiteral("Změna obce..."));
    ZmnaPS1 = AddPending(PopupMenu3, "ZmnaPS1", QStringLiteral("Změna PSČ..."));
    Piazendodacpoty1 = AddPending(PopupMenu3, "Piazendodacpoty1", QStringLiteral("Přiřazení dodací pošty"));
    Poadovslo1 = AddPending(PopupMenu3, "Poadovslo1", QStringLiteral("Pořadové číslo"));
    attach(ListView1, PopupMenu3);

    PopupMenu4 = menu("PopupMenu4");
    Zmnaobce4 = AddPending(PopupMenu4, "Zmnaobce4", QStringLiteral("Změna obce..."));
    ZmnaPS2 = AddPending(PopupMenu4, "ZmnaPS2", QStringLiteral("Změna PSČ..."));
    Piazendodacpoty2 = AddPending(PopupMenu4, "Piazendodacpoty2", QStringLiteral("Přiřazení dodací pošty"));
    Poadovslo2 = AddPending(PopupMenu4, "Poadovslo2", QStringLiteral("Pořadové číslo"));
    // None of these items has a shortcut, so attach merely connects the opening of the menu.
    attach(ListView3, PopupMenu4);

    PopupMenu5 = menu("PopupMenu5");
    // Runs before attach, so that the shortcuts of the items it adds are there to be carried over
    // to ListView4.
    BuildGoodsMenu();
    attach(ListView4, PopupMenu5);
    // The route tab's goods summary shows the same menu; its shortcuts act in the request's list.
    ListView5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView5, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu5->popup(ListView5->mapToGlobal(at)); });

    // Not attached to any widget, so a right click does not open it by itself.
    MeritkoMenu = menu("MeritkoMenu");
    BuildPickerItems();
    BuildViewMenus();
    WireEditItems();
    WireViewItems();
}

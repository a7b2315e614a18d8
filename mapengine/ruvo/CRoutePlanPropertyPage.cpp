/*
 * Lays out and runs the page on which a route's start, through points, end and forbidden entries
 * are edited. A place picked through the map window is kept in the page's own fields until
 * TakePoint has FillPoint turn it into a waypoint and stores that in the current atlas's state.
 * The tree is only a view of that state: RebuildPlan makes it anew and writes each entry's index
 * into its item, and Selection reads the index back for the commands. So whatever adds, removes or
 * reorders points must rebuild the tree before the next command looks at the selection. Favourites
 * are kept in step in three places: the stored ones, m_Favorites and the combo's rows.
 */
#include "mapengine/ruvo/CRoutePlanPropertyPage.h"

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/CStopDurationDialog.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routedrawing.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>

#include <cstring>

namespace {

// The same number goes to Place when a control is made and to Control when it is looked up later,
// so each one must stay unique on the page.
constexpr int IDC_SEARCH_OBJECT = 2081;
constexpr int IDC_SEARCH_POSTCODE = 2082;
constexpr int IDC_OBJECT = 2083;
constexpr int IDC_POSTCODE = 2067;
constexpr int IDC_HOUSE_LABEL = 2085;
constexpr int IDC_HOUSE = 2084;
constexpr int IDC_ADDRESS = 2063;
constexpr int IDC_OPTIMIZATION = 2010;
constexpr int IDC_CAR = 2079;
constexpr int IDC_PLAN = 2066;
constexpr int IDC_START = 2068;
constexpr int IDC_THROUGH = 2069;
constexpr int IDC_END = 2070;
constexpr int IDC_REVERSE = 2078;
constexpr int IDC_REMOVE = 2071;
constexpr int IDC_REMOVE_ALL = 2104;
constexpr int IDC_STOP = 2086;
constexpr int IDC_UP = 2075;
constexpr int IDC_DOWN = 2076;
constexpr int IDC_OPTIMIZE = 2077;
constexpr int IDC_FAVORITE = 2080;
constexpr int IDC_SAVE_FAVORITE = 2072;
constexpr int IDC_DELETE_FAVORITE = 2074;

// Requests to the map window.
constexpr vx::win::UINT WM_MAP_POSTCODE = vx::win::WM_USER + 10;      // 1034
constexpr vx::win::UINT WM_MAP_CHOOSEOBJECT = vx::win::WM_USER + 13;  // 1037
// wParam points to a POINT that takes the place found, lParam to a TAddressRecord; a result other
// than zero means the address was found.
constexpr vx::win::UINT WM_MAP_FINDADDRESS = vx::win::WM_USER + 15;   // 1039
// Carries no arguments; a result other than zero lets the house number field appear.
constexpr vx::win::UINT WM_MAP_HOUSENUMBERS = vx::win::WM_USER + 16;  // 1040
// Posted, not sent: the page does not wait for an answer.
constexpr vx::win::UINT WM_MAP_ADDRESSFINDER = vx::win::WM_USER + 21; // 1045

constexpr unsigned ErrorFlags = 0x12010;
constexpr unsigned QuestionFlags = 0x12024;
// Questions go on only when the result equals this value; every other result counts as a refusal.
constexpr int IDYES = 6;

// The bytes run blue, green, red from high to low, so red fills the lowest byte and blue the
// third.
constexpr TREELIST_COLORREF Red = 0x0000FF;
constexpr TREELIST_COLORREF Blue = 0xFF0000;
// Item data of the "not set" and "none" lines. Selection narrows it to 32 bits, which gives -1, so
// the test m_Data >= 0 tells real entries from these lines.
constexpr std::uintptr_t Placeholder = std::uintptr_t(-1);

// The object chooser record, packed as the map window reads it.
#pragma pack(push, 1)
struct TObjectChooserRecord {
    std::uint32_t m_Owner = 0;
    char m_Text[255] = {};
    char m_Note[255] = {};
    // Starts at -1, so a chooser that writes nothing back counts as no choice; zero and above mean
    // an object was chosen.
    std::int32_t m_Result = -1;
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Reserved = 0;
    std::int32_t m_ScreenX = 0;
    std::int32_t m_ScreenY = 0;
    // Goes both ways: the last layer used is sent, and the layer of the chosen object is read
    // back. There is room for nine characters and the closing zero.
    char m_Layer[10] = {};
};
// The pointers are borrowed: the caller's byte arrays must live until the message has returned.
struct TAddressRecord {
    const char* m_Address = nullptr;
    const char* m_Second = nullptr;
    const char* m_Third = nullptr;
    std::int32_t m_One = 1;
    std::int16_t m_Three = 3;
    // With the packing this follows the 16-bit field directly; natural alignment would put two
    // bytes between them.
    std::int32_t m_Zero = 0;
};
#pragma pack(pop)
// 4 + 255 + 255 + 6 * 4 + 10 = 548. m_Result lies at offset 514; without the packing it would move
// to 516 and the map window would read the wrong bytes.
static_assert(sizeof(TObjectChooserRecord) == 548, "the chooser record");

// Writes a text into a fixed field, cut to size - 1 bytes so that a closing zero remains; a field
// of 10 keeps at most 9 characters. The code page has one byte for a character, so the cut cannot
// split one. The size must be at least 1.
void CopyText(char* field, std::size_t size, const QString& text)
{
    const QByteArray bytes = vx::text::toCp1250(text).left(int(size) - 1);
    // The whole field is cleared, not just the byte after the text, so nothing of a longer earlier
    // text stays behind.
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

// The counterpart of CopyText. The length is bounded by the field, so a field filled to its last
// byte without a closing zero is still read no further than its end.
QString FieldText(const char* field, std::size_t size)
{
    return vx::text::fromCp1250(field, qsizetype(strnlen(field, size)));
}

// The images of the optimisation modes: distance, time, cost.
QIcon OptimizationIcon(int image)
{
    QPixmap pixmap(32, 16);
    // A new pixmap's content is undefined, so it has to be filled before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    if (image == 0) {
        painter.drawLine(3, 8, 29, 8);
        painter.drawLine(3, 4, 3, 12);
        painter.drawLine(29, 4, 29, 12);
    } else if (image == 1) {
        painter.drawEllipse(9, 1, 14, 14);
        painter.drawLine(16, 8, 16, 3);
        painter.drawLine(16, 8, 20, 8);
    } else {
        painter.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
        painter.drawText(QRect(0, 0, 32, 16), Qt::AlignCenter, QStringLiteral("Kč"));
    }
    return QIcon(pixmap);
}

// The object combo: opening its list asks the map window's chooser once the event is over.
class CObjectCombo : public CColorComboBoxEx {
public:
    CObjectCombo(CRoutePlanPropertyPage* page) : CColorComboBoxEx(page), m_pPage(page) {}
    void showPopup() override
    {
        // The base method is not called, so the combo's own list does not drop down. The page is
        // the timer's context object: if it is destroyed first, the call is dropped.
        QTimer::singleShot(0, m_pPage, [page = m_pPage] { page->OnObjectChooser(); });
    }

private:
    CRoutePlanPropertyPage* m_pPage;
};

} // namespace

CRoutePlanPropertyPage::CRoutePlanPropertyPage() : CToolTipPropertyPage(101, QStringLiteral("Plán trasy")) {}

// Each handler asks for the state afresh and tests it for null before using it.
RoutingAtlasState* CRoutePlanPropertyPage::State() const
{
    return RoutingCurrentAtlasState();
}

// Places the controls, then sets their first values, and connects the signals last, so that
// filling the lists and clearing the favourite's text does not run the handlers on a half-built
// page.
void CRoutePlanPropertyPage::CreateControls()
{
    CRoutingModuleApp& app = RoutingApp();
    auto* searchLabel = Place(new QLabel(QStringLiteral("Hledej"), this), 0, 7, 9, 25, 8);
    m_pModeObject = Place(new QRadioButton(QStringLiteral("objekt"), this), IDC_SEARCH_OBJECT, 35, 7, 40, 10);
    m_pModePostcode =
        Place(new QRadioButton(QStringLiteral("postcode"), this), IDC_SEARCH_POSTCODE, 80, 7, 45, 10);
    m_pObject = Place(new CObjectCombo(this), IDC_OBJECT, 7, 7, 180, 13);
    m_pPostcode = Place(new QLineEdit(this), IDC_POSTCODE, 7, 7, 180, 13);
    m_pHouseLabel = Place(new QLabel(QStringLiteral("Dům"), this), IDC_HOUSE_LABEL, 190, 9, 17, 8);
    m_pHouse = Place(new QLineEdit(this), IDC_HOUSE, 208, 7, 37, 13);
    // Lets only digits be typed; an empty field is valid too and means no house number.
    m_pHouse->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pHouse));
    // The width the object combo takes when the house number is hidden, reaching to the right edge
    // of that field. QRect::right() is the last pixel inside, hence the + 1: left 10 and right 379
    // give 370. It must be known before ShowHouseNumber is first called.
    m_ComboFullWidth = m_pHouse->geometry().right() - m_pObject->geometry().left() + 1;
    auto* address = Place(new QPushButton(QStringLiteral("Adresa"), this), IDC_ADDRESS, 190, 24, 55, 14);

    Place(new QLabel(QStringLiteral("Optimalizovat"), this), 0, 252, 7, 91, 8);
    m_pOptimization = Place(new CColorComboBoxEx(this), IDC_OPTIMIZATION, 252, 17, 91, 13);
    m_pOptimization->setIconSize(QSize(32, 16));
    Place(new QLabel(QStringLiteral("Trasa pro automobil"), this), 0, 252, 34, 91, 8);
    m_pCar = Place(new CColorComboBoxEx(this), IDC_CAR, 252, 44, 91, 13);

    m_pTree = Place(new CTreeListFrame(this), IDC_PLAN, 7, 25, 220, 112);
    m_pTree->SubclassDlgItem(IDC_PLAN, this, false);
    m_pTree->Tree().InsertColumn(0, RoutingString(IDS_PLAN_COLUMN_INPUT), 0, 230);
    m_pTree->Tree().InsertColumn(1, RoutingString(IDS_PLAN_COLUMN_NOTE), 0, 185);
    m_pTree->Tree().setRootIsDecorated(false);
    // Stops the user from folding the groups; the itemCollapsed handler below opens a group again
    // if it is collapsed some other way.
    m_pTree->Tree().setItemsExpandable(false);

    // The buttons made here get no member pointer; they are found again by their number.
    auto button = [this](int id, const QString& text, int x, int y, int w) {
        return Place(new QPushButton(text, this), id, x, y, w, 14);
    };
    auto iconButton = [this](int id, QStyle::StandardPixmap icon, int y) {
        auto* b = Place(new QPushButton(this), id, 230, y, 16, 16);
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    iconButton(IDC_UP, QStyle::SP_ArrowUp, 25);
    iconButton(IDC_DOWN, QStyle::SP_ArrowDown, 43);
    iconButton(IDC_OPTIMIZE, QStyle::SP_BrowserReload, 61);
    button(IDC_START, QStringLiteral("Nástup"), 252, 64, 44);
    button(IDC_THROUGH, QStringLiteral("Průjezd"), 299, 64, 44);
    button(IDC_END, QStringLiteral("Výstup"), 252, 81, 44);
    button(IDC_REVERSE, QStringLiteral("Trasa zpět"), 299, 81, 44);
    button(IDC_REMOVE, QStringLiteral("Odebrat"), 252, 98, 44);
    button(IDC_REMOVE_ALL, QStringLiteral("Odebrat vše"), 299, 98, 44);
    button(IDC_STOP, QStringLiteral("Čas zastávky"), 252, 115, 91);

    Place(new QLabel(QStringLiteral("Oblíbené trasy"), this), 0, 7, 143, 100, 8);
    m_pFavorite = Place(new QComboBox(this), IDC_FAVORITE, 7, 153, 180, 13);
    m_pFavorite->setEditable(true);
    // Enter in the edit field must not add a row by itself: saving and deleting use one index for
    // both m_Favorites and the combo, so their rows have to match.
    m_pFavorite->setInsertPolicy(QComboBox::NoInsert);
    button(IDC_SAVE_FAVORITE, RoutingString(IDS_ADD), 192, 152, 50);
    button(IDC_DELETE_FAVORITE, QStringLiteral("Odebrat"), 246, 152, 50);

    // OnInitDialog: search mode 0 with its choice hidden, the house number hidden, the modes, the
    // plan's columns and the favourites of the current atlas.
    m_SearchMode = 0;
    m_pModeObject->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(searchLabel), static_cast<QWidget*>(m_pModeObject),
                       static_cast<QWidget*>(m_pModePostcode), static_cast<QWidget*>(m_pPostcode),
                       static_cast<QWidget*>(address)})
        w->hide();
    ShowHouseNumber(false);
    // The two arrays run in parallel, and the images have an order of their own: position 0 is
    // time with image 1, the clock, and position 1 is distance with image 0, the line.
    static const int texts[] = {IDS_OPT_TIME, IDS_OPT_DISTANCE, IDS_OPT_COST};
    static const int images[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i)
        m_pOptimization->addItem(OptimizationIcon(images[i]), RoutingString(texts[i]));
    // Positions 0, 1, 2 hold the values 0, 1, 2.
    const int optimization = app.m_Settings.m_Optimization;
    // A stored value outside 0 to 2 shows no choice and is left in the settings as it is.
    m_pOptimization->setCurrentIndex(optimization >= 0 && optimization <= 2 ? optimization : -1);
    m_Favorites = CRouteFavorites(app.m_CurrentUser, app.m_CurrentAtlas).Names();
    // OnSaveFavorite looks for the place of a new name with the same case-insensitive order, so
    // the two must agree.
    m_Favorites.sort(Qt::CaseInsensitive);
    m_pFavorite->addItems(m_Favorites);
    // Adding rows to an empty combo makes the first one current; this undoes it, so that no
    // favourite seems to be loaded.
    m_pFavorite->setCurrentIndex(-1);
    m_pFavorite->setEditText(QString());

    connect(m_pModeObject, &QRadioButton::clicked, this, [this] {
        m_SearchMode = 0;
        m_pObject->show();
        m_pPostcode->hide();
    });
    connect(m_pModePostcode, &QRadioButton::clicked, this, [this] {
        m_SearchMode = 1;
        m_pPostcode->show();
        m_pObject->hide();
    });
    connect(address, &QPushButton::clicked, this,
            [] { vx::win::postMessage(RoutingApp().m_MapWindow, WM_MAP_ADDRESSFINDER, 0, 0); });
    connect(Control<QPushButton>(IDC_START), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnSetStart);
    connect(Control<QPushButton>(IDC_THROUGH), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnAddThrough);
    connect(Control<QPushButton>(IDC_END), &QPushButton::clicked, this, &CRoutePlanPropertyPage::OnSetEnd);
    connect(Control<QPushButton>(IDC_REVERSE), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnReverse);
    connect(Control<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, &CRoutePlanPropertyPage::OnRemove);
    connect(Control<QPushButton>(IDC_REMOVE_ALL), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnRemoveAll);
    connect(Control<QPushButton>(IDC_STOP), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnStopDuration);
    connect(Control<QPushButton>(IDC_UP), &QPushButton::clicked, this, [this] { OnMove(true); });
    connect(Control<QPushButton>(IDC_DOWN), &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(Control<QPushButton>(IDC_OPTIMIZE), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnOptimize);
    connect(Control<QPushButton>(IDC_SAVE_FAVORITE), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnSaveFavorite);
    connect(Control<QPushButton>(IDC_DELETE_FAVORITE), &QPushButton::clicked, this,
            &CRoutePlanPropertyPage::OnDeleteFavorite);
    // activated comes only from the user's choice, not from setCurrentIndex. So refilling the cars
    // in OnSetActive does not mark the input as changed.
    connect(m_pOptimization, &QComboBox::activated, this, &CRoutePlanPropertyPage::OnOptimizationChanged);
    connect(m_pCar, &QComboBox::activated, this, &CRoutePlanPropertyPage::OnCarChanged);
    // Unlike activated, this also fires when code changes the text, so the two buttons follow the
    // field in both cases.
    connect(m_pFavorite, &QComboBox::editTextChanged, this, [this] { UpdateFavoriteButtons(); });
    connect(m_pFavorite, &QComboBox::activated, this, [this] { OnLoadFavorite(); });
    CTreeListCtrl& tree = m_pTree->Tree();
    // Selection wants an item that is both current and selected, and either can change without the
    // other, so both signals refresh the buttons.
    connect(&tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(&tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(&tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // The roots stay open.
        m_pTree->Tree().expandItem(item);
    });
}

// Colours the object, car and optimisation combos; for any other control it returns false and
// leaves both colours untouched.
bool CRoutePlanPropertyPage::OnCtlColor(QWidget* control, QColor* text, QColor* background)
{
    if (control != m_pObject && control != m_pCar && control != m_pOptimization)
        return false;
    *text = QColor(128, 0, 0);
    *background = QColor(248, 248, 224);
    return true;
}

// Runs when the page is shown: sets the sheet's buttons for this page, reads the cars again and
// rebuilds the plan from the state without drawing on the map.
bool CRoutePlanPropertyPage::OnSetActive()
{
    CRoutingModuleApp& app = RoutingApp();
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_FIND_ROUTE));
        sheet->ShowPrintButton(false);
        sheet->ShowCopyButton(false);
    }
    // Filled again at each activation, so that a changed set of car types shows up here.
    m_pCar->clear();
    QStringList cars;
    for (const TCarType& car : app.m_CarTypes)
        cars.append(car.Name());
    cars.sort(Qt::CaseInsensitive);
    m_pCar->addItems(cars);
    // A stored car that is not in the list gives -1 from findText as well, so the combo stays
    // empty and the setting is kept.
    m_pCar->setCurrentIndex(
        app.m_Settings.m_CurrentCar.isEmpty() ? -1 : m_pCar->findText(app.m_Settings.m_CurrentCar));
    UpdateFavoriteButtons();
    RebuildPlan(false);
    return true;
}

void CRoutePlanPropertyPage::ShowHouseNumber(bool show)
{
    m_pHouseLabel->setVisible(show);
    m_pHouse->setVisible(show);
    QRect r = m_pObject->geometry();
    // Shown, the combo ends two pixels before the label: with its left at 10 and the label at 290
    // it becomes 278 wide and covers 10 to 287. Hidden, it takes back the full width measured in
    // CreateControls.
    r.setWidth(show ? m_pHouseLabel->geometry().left() - 2 - r.left() : m_ComboFullWidth);
    m_pObject->setGeometry(r);
}

// Deletes all items and makes them again from the state, so earlier item pointers and the
// selection are gone afterwards; a caller that wants a selection must call Select next. With
// redraw the marks on the map are renewed too; OnMove and OnOptimize pass false, as they change
// only the order of the through points.
void CRoutePlanPropertyPage::RebuildPlan(bool redraw)
{
    RoutingAtlasState* state = State();
    CTreeListCtrl& tree = m_pTree->Tree();
    tree.DeleteAllItems();
    // The order must match the values of TPlanGroup: m_Roots is indexed by the group, and
    // Selection turns the index back into one.
    static const int roots[] = {IDS_PLAN_START, IDS_PLAN_THROUGH, IDS_PLAN_END, IDS_PLAN_FORBIDDEN};
    auto child = [&tree](HTREEITEM parent, const QString& name, const QString& note, std::uintptr_t data,
                         bool bold) {
        HTREEITEM item = tree.InsertItem(name, parent);
        tree.SetItemText(item, 1, note);
        tree.SetItemData(item, data);
        tree.SetItemBold(item, bold, false);
        return item;
    };
    auto placeholder = [&tree](HTREEITEM parent, int text) {
        HTREEITEM item = tree.InsertItem(RoutingString(text), parent);
        tree.SetItemData(item, Placeholder);
        tree.SetItemColor(item, Blue, false);
        tree.SetItemItalic(item, true, false);
    };
    for (int g = 0; g < 4; ++g) {
        m_Roots[g] = tree.InsertItem(RoutingString(roots[g]));
        tree.SetItemColor(m_Roots[g], Red, false);
        tree.SetItemBold(m_Roots[g], true, false);
        tree.SetItemData(m_Roots[g], std::uintptr_t(g));
    }
    // Without a state only the four headings stand, with no entries and no placeholder lines.
    if (state) {
        for (TPlanGroup group : {TPlanGroup::Start, TPlanGroup::End}) {
            const RoutingWaypoint& w = group == TPlanGroup::Start ? state->m_Start : state->m_End;
            HTREEITEM parent = m_Roots[int(group)];
            // Start and end hold one point at most, so data 0 is enough; being no placeholder, it
            // lets the entry be removed.
            if (w.m_Used)
                child(parent, w.Name(), FieldText(w.m_Note, sizeof w.m_Note), 0, true);
            else
                placeholder(parent, IDS_PLAN_NOT_SET);
        }
        // The item data is the index in m_Through, which is good only until that vector changes.
        for (std::size_t i = 0; i < state->m_Through.size(); ++i) {
            const RoutingWaypoint& w = state->m_Through[i];
            child(m_Roots[1], w.Name(), FieldText(w.m_Note, sizeof w.m_Note), i, false);
        }
        if (state->m_Through.empty())
            placeholder(m_Roots[1], IDS_PLAN_NONE);
        for (std::size_t i = 0; i < state->m_Forbidden.size(); ++i)
            child(m_Roots[3], state->m_Forbidden[i].m_Name, QString(), i, false);
        if (state->m_Forbidden.empty())
            placeholder(m_Roots[3], IDS_PLAN_NONE);
    }
    tree.expandAll();
    UpdateButtons();
    if (redraw) {
        tree.viewport()->repaint();
        // The old marks are cleared before the new input is drawn, or points already removed would
        // stay on the map.
        RoutingClearRouteInputMarks(0);
        RoutingDrawRouteInput(1, RECT{});
    }
}

// Translates the tree's current item into a group and an index. Returns false, with the output
// untouched, when there is no current item or it is not selected: a tree can keep a current item
// after the selection is gone.
bool CRoutePlanPropertyPage::Selection(TPlanSelection* selection) const
{
    QTreeWidgetItem* item = m_pTree->Tree().currentItem();
    if (!item || !item->isSelected())
        return false;
    // Headings are recognised by pointer, not by their data: their 0 to 3 would look like entry
    // indexes. A heading reports -1 as its data, just as a placeholder line does, so callers must
    // look at m_Root first.
    for (int g = 0; g < 4; ++g) {
        if (item == m_Roots[g]) {
            *selection = TPlanSelection{TPlanGroup(g), true, -1};
            return true;
        }
        if (item->parent() == m_Roots[g]) {
            *selection =
                TPlanSelection{TPlanGroup(g), false, std::int32_t(m_pTree->Tree().GetItemData(item))};
            return true;
        }
    }
    return false;
}

// Makes the entry with the given index current and selected. The data -2, or an index that is not
// there, falls back to the group's heading. Call it after RebuildPlan, as it relies on the new
// m_Roots.
void CRoutePlanPropertyPage::Select(TPlanGroup group, std::int32_t data)
{
    QTreeWidgetItem* root = m_Roots[int(group)];
    QTreeWidgetItem* item = root;
    for (int i = 0; data != -2 && i < root->childCount(); ++i)
        if (std::int32_t(m_pTree->Tree().GetItemData(root->child(i))) == data)
            item = root->child(i);
    m_pTree->Tree().setCurrentItem(item);
    // Selection accepts an item only when it is current and selected, so both are set.
    item->setSelected(true);
}

// Enables each button by the state and the selection. The handlers check their conditions again
// themselves, so this is a help to the user, not the only barrier.
void CRoutePlanPropertyPage::UpdateButtons()
{
    const RoutingAtlasState* state = State();
    if (!state || !m_pTree)
        return;
    TPlanSelection selection;
    const bool selected = Selection(&selection);
    // The index of the selected through point; it stays -1 for a heading, another group or a
    // placeholder line.
    std::int32_t k = -1;
    if (selected && !selection.m_Root && selection.m_Group == TPlanGroup::Through)
        k = selection.m_Data;
    const auto count = std::int32_t(state->m_Through.size());
    bool remove = false;
    // A heading can be removed when its group has entries, an entry when it is not a placeholder.
    if (selected)
        remove = selection.m_Root ? PlanGroupHasItems(*state, selection.m_Group) : selection.m_Data >= 0;
    const bool anyPoint = state->m_Start.m_Used || state->m_End.m_Used || count > 0;
    Control<QPushButton>(IDC_REMOVE)->setEnabled(remove);
    Control<QPushButton>(IDC_REMOVE_ALL)->setEnabled(anyPoint || !state->m_Forbidden.empty());
    // With three points, index 0 can only go down, index 2 only up, as 2 < 2 fails, and index 1
    // both ways; -1 disables both.
    Control<QPushButton>(IDC_UP)->setEnabled(k > 0);
    Control<QPushButton>(IDC_DOWN)->setEnabled(k >= 0 && k < count - 1);
    Control<QPushButton>(IDC_STOP)->setEnabled(k >= 0);
    Control<QPushButton>(IDC_REVERSE)->setEnabled(anyPoint);
    // The same condition as in OnOptimize: two through points at least, between a fixed start and
    // a fixed end.
    Control<QPushButton>(IDC_OPTIMIZE)->setEnabled(count > 1 && state->m_Start.m_Used && state->m_End.m_Used);
}

// Lets the user choose an object in the map window and keeps the result in the m_Object fields.
// FillPoint uses those fields later, not the combo's text. If nothing is chosen, the earlier
// choice stays.
void CRoutePlanPropertyPage::OnObjectChooser()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = State();
    TObjectChooserRecord record;
    CopyText(record.m_Text, sizeof record.m_Text, m_pObject->currentText());
    record.m_Result = -1;
    // The lower left corner of the combo on the screen, passed along as the chooser's position.
    const QPoint anchor = m_pObject->mapToGlobal(QPoint(0, m_pObject->height()));
    record.m_ScreenX = anchor.x();
    record.m_ScreenY = anchor.y();
    if (state)
        CopyText(record.m_Layer, sizeof record.m_Layer, state->m_LayerName);
    // Sent, not posted: the call returns only after the window has handled it, so the record can
    // live on the stack and hold the answer.
    vx::win::sendMessage(app.m_MapWindow, WM_MAP_CHOOSEOBJECT, 0, reinterpret_cast<vx::win::LPARAM>(&record));
    if (record.m_Result >= 0) {
        m_ObjectName = FieldText(record.m_Text, sizeof record.m_Text);
        m_ObjectNote = FieldText(record.m_Note, sizeof record.m_Note);
        m_ObjectX = record.m_X;
        m_ObjectY = record.m_Y;
        m_ObjectChosen = true;
        m_pObject->clear();
        m_pObject->addItem(m_ObjectName);
        m_pObject->setCurrentIndex(0);
        const QString layer = FieldText(record.m_Layer, sizeof record.m_Layer);
        // The map window is asked about house numbers only when the object comes from the street
        // layer; for any other layer the field is hidden.
        ShowHouseNumber(vx::text::equalsNoCase(layer, QStringLiteral("ulice")) &&
                        vx::win::sendMessage(app.m_MapWindow, WM_MAP_HOUSENUMBERS, 0, 0) != 0);
        if (state)
            state->m_LayerName = layer;
    }
    m_pObject->hidePopup();
}

// Makes a waypoint from the postcode, the street with a house number, or the chosen object. The
// output is written only right before returning true, so after a failure the caller's point is
// unchanged.
bool CRoutePlanPropertyPage::FillPoint(RoutingWaypoint* point)
{
    CRoutingModuleApp& app = RoutingApp();
    // Starts from a fresh waypoint, so that no stop time or other value of an earlier point is
    // carried over.
    auto fill = [&](const QString& name, const QString& note, std::int32_t x, std::int32_t y) {
        *point = RoutingWaypoint();
        point->m_Used = 1;
        CopyText(point->m_Name, sizeof point->m_Name, name);
        CopyText(point->m_Note, sizeof point->m_Note, note);
        CopyText(point->m_AtlasName, sizeof point->m_AtlasName, app.m_CurrentAtlas);
        point->m_X = x;
        point->m_Y = y;
    };
    if (m_SearchMode == 1) {
        const QString postcode = m_pPostcode->text();
        // Kept in a local variable because the message carries a bare pointer into it.
        const QByteArray text = vx::text::toCp1250(postcode);
        POINT found{0, 0};
        if (!vx::win::sendMessage(app.m_MapWindow, WM_MAP_POSTCODE, reinterpret_cast<vx::win::WPARAM>(&found),
                                  reinterpret_cast<vx::win::LPARAM>(text.constData()))) {
            app.MessageBox(IDS_POSTCODE_NOT_FOUND, IDS_CAPTION_ERROR, ErrorFlags);
            return false;
        }
        // Converts the point in place. Only the postcode's answer goes through this step; the
        // address and object coordinates are used as they come.
        if (!RoutingConvertPoint(&found)) {
            vx::win::messageBeep(0);
            return false;
        }
        fill(postcode, RoutingString(IDS_NOTE_POSTCODE), found.x, found.y);
        return true;
    }
    if (m_SearchMode != 0 || !m_ObjectChosen) {
        vx::win::messageBeep(0);
        return false;
    }
    const QString house = m_pHouse->text().trimmed();
    // A number left in the hidden field does not count: it belongs to a street chosen earlier.
    if (m_pHouse->isVisible() && !house.isEmpty()) {
        // "Dlouhá " and "12" give "Dlouhá 12".
        const QString address = m_ObjectName.trimmed() + QLatin1Char(' ') + house;
        const QByteArray addressText = vx::text::toCp1250(address);
        TAddressRecord record;
        record.m_Address = addressText.constData();
        record.m_Second = "";
        record.m_Third = "";
        POINT found{0, 0};
        if (vx::win::sendMessage(app.m_MapWindow, WM_MAP_FINDADDRESS,
                                 reinterpret_cast<vx::win::WPARAM>(&found),
                                 reinterpret_cast<vx::win::LPARAM>(&record))) {
            fill(address, RoutingString(IDS_NOTE_ADDRESS), found.x, found.y);
            return true;
        }
        // Yes goes on with the street itself, without the house number; any other answer gives up.
        if (app.MessageBox(IDS_ADDRESS_NOT_FOUND, IDS_CAPTION_QUESTION, QuestionFlags) != IDYES)
            return false;
    }
    fill(m_ObjectName, m_ObjectNote, m_ObjectX, m_ObjectY);
    return true;
}

// Puts the current place into the plan: start and end are replaced, a through point is added at
// the end of the list.
void CRoutePlanPropertyPage::TakePoint(TPlanGroup group)
{
    RoutingAtlasState* state = State();
    RoutingWaypoint point;
    // The state is tested first, so without one the user sees no question or error about the
    // place.
    if (!state || !FillPoint(&point))
        return;
    if (group == TPlanGroup::Start)
        state->m_Start = point;
    else if (group == TPlanGroup::End)
        state->m_End = point;
    else
        state->m_Through.push_back(point);
    state->m_InputChanged = 1;
    // The chosen object stays for further use, but its house number must not stick to the next
    // point.
    m_pHouse->clear();
    RebuildPlan(true);
}

void CRoutePlanPropertyPage::OnRemove()
{
    RoutingAtlasState* state = State();
    TPlanSelection selection;
    // The order of the tests matters: the removal runs only with a state and a valid selection,
    // and its own refusal ends in the same beep.
    if (!state || !Selection(&selection) || !RemovePlanSelection(state, selection)) {
        vx::win::messageBeep(0);
        return;
    }
    RebuildPlan(true);
}

void CRoutePlanPropertyPage::OnRemoveAll()
{
    if (RoutingAtlasState* state = State()) {
        RemoveWholePlan(state);
        RebuildPlan(true);
    }
}

void CRoutePlanPropertyPage::OnMove(bool up)
{
    RoutingAtlasState* state = State();
    TPlanSelection selection;
    if (!state || !Selection(&selection) || selection.m_Root || selection.m_Group != TPlanGroup::Through ||
        !MoveThroughPoint(state, selection.m_Data, up)) {
        vx::win::messageBeep(0);
        return;
    }
    RebuildPlan(false);
    // The moved point stays selected, so the button can be pressed repeatedly: moving index 2 up
    // puts it at 1, which is then looked up in the rebuilt tree.
    Select(TPlanGroup::Through, up ? selection.m_Data - 1 : selection.m_Data + 1);
}

void CRoutePlanPropertyPage::OnOptimize()
{
    RoutingAtlasState* state = State();
    if (!state || state->m_Through.size() < 2 || !state->m_Start.m_Used || !state->m_End.m_Used) {
        vx::win::messageBeep(0);
        return;
    }
    // Asks from eleven points on; ten are still ordered without a question.
    if (state->m_Through.size() > 10 &&
        RoutingApp().MessageBox(IDS_LONG_OPERATION, IDS_CAPTION_QUESTION, QuestionFlags) != IDYES)
        return;
    const bool cursor = QGuiApplication::instance() != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so the one set above must be restored exactly once; a return
    // put in between would leave the wait cursor on.
    OptimizeThroughOrder(state);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    RebuildPlan(false);
}

void CRoutePlanPropertyPage::OnReverse()
{
    RoutingAtlasState* state = State();
    if (!state)
        return;
    ReverseRouteInput(state);
    // Reads the state after the reversal. With neither a start nor an end only the tree is rebuilt
    // and the map is left alone.
    RebuildPlan(state->m_Start.m_Used || state->m_End.m_Used);
}

void CRoutePlanPropertyPage::OnStopDuration()
{
    RoutingAtlasState* state = State();
    TPlanSelection selection;
    // A placeholder's -1 is refused before the cast to an unsigned type, which would turn it into
    // a huge index.
    if (!state || !Selection(&selection) || selection.m_Root || selection.m_Group != TPlanGroup::Through ||
        selection.m_Data < 0 || std::size_t(selection.m_Data) >= state->m_Through.size()) {
        vx::win::messageBeep(0);
        return;
    }
    RoutingWaypoint& point = state->m_Through[std::size_t(selection.m_Data)];
    CStopDurationDialog dialog(this);
    // The dialog works on copies; the point is written only when it is accepted, so cancelling
    // keeps the old stop.
    dialog.m_Minutes = point.m_StopMinutes;
    dialog.m_Used = point.m_StopUsed;
    if (dialog.exec() == QDialog::Accepted) {
        point.m_StopMinutes = dialog.m_Minutes;
        point.m_StopUsed = dialog.m_Used;
        // The stop changes the route's times: the next search runs again.
        state->m_InputChanged = 1;
    }
}

void CRoutePlanPropertyPage::OnOptimizationChanged(int position)
{
    // The combo's position is also the stored value, so a new mode needs this range, the two
    // arrays and the check in CreateControls changed together.
    if (position < 0 || position > 2)
        return;
    RoutingApp().m_Settings.m_Optimization = position;
    RoutingApp().SetInputChanged();
}

void CRoutePlanPropertyPage::OnCarChanged(int position)
{
    if (position < 0)
        return;
    // The list is sorted, so the position is not an index into m_CarTypes; the car is stored by
    // its name.
    RoutingApp().m_Settings.m_CurrentCar = m_pCar->itemText(position);
    // Another car searches again, or the route of the previous car would be shown.
    RoutingApp().SetInputChanged();
}

// The typed name is compared without outer spaces and without regard to case, so " praha " finds
// "Praha". A known name turns the save button into a change button and allows deleting.
void CRoutePlanPropertyPage::UpdateFavoriteButtons()
{
    const QString name = m_pFavorite->currentText().trimmed();
    bool found = false;
    for (const QString& f : m_Favorites)
        found = found || vx::text::equalsNoCase(f, name);
    QPushButton* save = Control<QPushButton>(IDC_SAVE_FAVORITE);
    save->setText(RoutingString(found ? IDS_CHANGE : IDS_ADD));
    save->setEnabled(!name.isEmpty());
    Control<QPushButton>(IDC_DELETE_FAVORITE)->setEnabled(found);
}

// Stores the plan under the typed name. An entry whose name differs only in case is taken out
// first, so saving "Praha" over "praha" leaves one favourite with the new spelling.
void CRoutePlanPropertyPage::OnSaveFavorite()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = State();
    // A copy, needed because removing a row can change the text in the edit field.
    const QString name = m_pFavorite->currentText().trimmed();
    if (!state || name.isEmpty())
        return;
    CRouteFavorites favorites(app.m_CurrentUser, app.m_CurrentAtlas);
    for (qsizetype i = 0; i < m_Favorites.size(); ++i) {
        if (vx::text::equalsNoCase(m_Favorites[i], name)) {
            m_Favorites.removeAt(i);
            m_pFavorite->removeItem(int(i));
            favorites.Delete(name);
            break;
        }
    }
    if (!favorites.Save(name, *state)) {
        // Removing the old row may have changed the field, so the typed name is put back before
        // the message.
        m_pFavorite->setEditText(name);
        app.MessageBox(IDS_FAVORITE_EMPTY, IDS_CAPTION_ERROR, ErrorFlags);
        UpdateFavoriteButtons();
        return;
    }
    // Finds the first name not smaller than the new one: with "Brno" and "Praha", "Olomouc" goes
    // to 1. The list and the combo get it at the same index.
    qsizetype at = 0;
    while (at < m_Favorites.size() && m_Favorites[at].compare(name, Qt::CaseInsensitive) < 0)
        ++at;
    m_Favorites.insert(at, name);
    m_pFavorite->insertItem(int(at), name);
    m_pFavorite->setCurrentIndex(int(at));
    UpdateFavoriteButtons();
}

void CRoutePlanPropertyPage::OnLoadFavorite()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = State();
    const QString name = m_pFavorite->currentText().trimmed();
    if (!state)
        return;
    if (name.isEmpty()) {
        app.MessageBox(IDS_FAVORITE_NOT_FOUND, IDS_CAPTION_ERROR, ErrorFlags);
        return;
    }
    if (!CRouteFavorites(app.m_CurrentUser, app.m_CurrentAtlas).Load(name, state)) {
        // Load works directly on the state, so the tree and the map are renewed even after a
        // failure, to show what the state now holds.
        RebuildPlan(true);
        app.MessageBox(IDS_FAVORITE_NOT_FOUND, IDS_CAPTION_ERROR, ErrorFlags);
        return;
    }
    RebuildPlan(true);
    UpdateFavoriteButtons();
}

// Deletes the favourite named in the field; a name not in the list only beeps.
void CRoutePlanPropertyPage::OnDeleteFavorite()
{
    CRoutingModuleApp& app = RoutingApp();
    const QString name = m_pFavorite->currentText().trimmed();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_Favorites.size() && index < 0; ++i)
        if (vx::text::equalsNoCase(m_Favorites[i], name))
            index = i;
    if (index < 0) {
        vx::win::messageBeep(0);
        return;
    }
    m_Favorites.removeAt(index);
    m_pFavorite->removeItem(int(index));
    // Removing a row may make its neighbour current; this clears the choice and the text. The name
    // was copied before, so the stored entry can still be deleted below.
    m_pFavorite->setCurrentIndex(-1);
    m_pFavorite->setEditText(QString());
    CRouteFavorites(app.m_CurrentUser, app.m_CurrentAtlas).Delete(name);
    UpdateFavoriteButtons();
}

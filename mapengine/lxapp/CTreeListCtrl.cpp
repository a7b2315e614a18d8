/*
 * Builds a multi-column tree on QTreeWidget in which text, colour, style and user value of a row
 * live in a heap record, whose address is stored in the item's column 0 data. The delegate paints
 * from that record, so the setters change the record and ask for a repaint instead of using the
 * widget's own item text. The control owns the records, and ReleaseRecords has to run before the
 * items holding them are deleted. The frame around the tree keeps the release function, the sort
 * switch and the text for an empty tree. A header click sorts the top level in the tree, and the
 * frame then carries the sort down through the branches.
 */
#include "mapengine/lxapp/CTreeListCtrl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// Marker values, not items: they may be compared but never dereferenced, so Insert tests for them
// before it touches the item to insert after.
HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(std::uintptr_t(-0x10001));
HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(std::uintptr_t(-0x10002));

namespace {

constexpr int RecordRole = Qt::UserRole + 1;
constexpr int HorizontalStep = 6;
const QColor Cream(248, 248, 224);

// Red sits in the lowest byte: 0xE0F8F8 gives red 248, green 248 and blue 224.
QColor ColourOf(TREELIST_COLORREF value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

TREELIST_COLORREF ColourRef(const QColor& colour)
{
    return TREELIST_COLORREF(colour.red()) | TREELIST_COLORREF(colour.green()) << 8 |
           TREELIST_COLORREF(colour.blue()) << 16;
}

// The codes are 1 for right, 2 for centre and anything else for left; GetColumnAlign turns them
// back.
Qt::Alignment AlignmentOf(int format)
{
    switch (format) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The first run of decimal digits: its start and its text; -1 when there is none.
qsizetype DigitRun(const QString& text, QString* number)
{
    // Accepts only the digits 0 to 9. "Obr. 12b" gives start 5 and "12"; without digits *number
    // stays as it was.
    const auto start = std::find_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (start == text.end())
        return -1;
    auto end = start;
    while (end != text.end() && *end >= u'0' && *end <= u'9')
        ++end;
    *number = QString(start, end - start);
    return start - text.begin();
}

// Whole numbers of any length compared by their digits.
int CompareNumbers(QString first, QString second)
{
    // Drops leading zeros but keeps the last digit, so "000" becomes "0". After that the longer
    // number is the larger, and equal lengths compare as text: "007" against "12" is one digit
    // against two, hence smaller. No conversion means no overflow.
    auto strip = [](QString& s) {
        qsizetype zeros = 0;
        while (zeros < s.size() - 1 && s[zeros] == u'0')
            ++zeros;
        s.remove(0, zeros);
    };
    strip(first);
    strip(second);
    if (first.size() != second.size())
        return first.size() < second.size() ? -1 : 1;
    return first.compare(second);
}

// Paints every cell from the item's record.
class TreeListDelegate : public QStyledItemDelegate {
public:
    explicit TreeListDelegate(CTreeListCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HTREEITEM item = m_pTree->itemFromIndex(index);
        const TTreeListItem* record = m_pTree->Record(item);
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        // The selection colour wins over the cream background, which is given only to columns
        // after the first.
        if (selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        else if (index.column() > 0)
            painter->fillRect(option.rect, Cream);
        QFont font = option.font;
        if (record) {
            // Both styles are set either way, so the record decides and not the font handed in by
            // the view.
            font.setWeight(record->m_Bold ? QFont::Bold : QFont::Normal);
            font.setItalic(record->m_Italic != 0);
        }
        painter->setFont(font);
        // An item without a record is still painted, in the palette's text colour and with no
        // text.
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                        : record ? ColourOf(record->m_Colour)
                                 : option.palette.color(QPalette::Text));
        const int column = index.column();
        const QString text = record ? m_pTree->GetItemText(item, column) : QString();
        // The 8 pixels are kept free so that fitted text does not touch the next column.
        const int width = m_pTree->columnWidth(column) - 8;
        const QRect area = option.rect.adjusted(2, 0, -2, 0);
        const QString shown = CTreeListCtrl::FitText(text, QFontMetrics(font), width);
        painter->drawText(area, int(AlignmentOf(m_pTree->GetColumnAlign(column))) | Qt::TextSingleLine,
                          shown);
        // The dotted focus frame goes round the first column only, not round each cell of the row.
        if (selected && (option.state & QStyle::State_HasFocus) && column == 0) {
            painter->setPen(Qt::DotLine);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    CTreeListCtrl* m_pTree;
};

} // namespace

CTreeListCtrl::CTreeListCtrl(CTreeListFrame* frame) : QTreeWidget(frame), m_pFrame(frame)
{
    setObjectName(QStringLiteral("373"));
    header()->setObjectName(QStringLiteral("337"));
    horizontalScrollBar()->setObjectName(QStringLiteral("377"));
    setColumnCount(1);
    setHeaderLabels({QString()});
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalScrollBar()->setSingleStep(HorizontalStep);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    m_pDelegate = new TreeListDelegate(this);
    setItemDelegate(m_pDelegate);
    connect(header(), &QHeaderView::sectionClicked, this, &CTreeListCtrl::OnHeaderClicked);
    // The handler goes through the frame, whose m_pTree is set only once this constructor returns,
    // so no section may be resized between here and the end of the constructor.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        RecalcColumnsWidth();
        m_pFrame->ResetScrollBar();
        viewport()->update();
    });
    // A dragged position goes to the next step.
    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, [this](int position) {
        // A position already on a step is left alone. The cap matters at the right end, where the
        // maximum need not be a multiple of the step.
        if (position % HorizontalStep)
            horizontalScrollBar()->setValue(std::min(CTreeListFrame::StretchWidth(position, HorizontalStep),
                                                     horizontalScrollBar()->maximum()));
    });
}

// The base class deletes the items but knows nothing of their records, so these go first. The
// frame must still be alive, because ReleaseRecords reads its release function.
CTreeListCtrl::~CTreeListCtrl()
{
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        ReleaseRecords(topLevelItem(i), true);
    m_nItems = 0;
}

int CTreeListCtrl::InsertColumn(int column, const QString& text, int format, int width, int)
{
    // An index out of range is moved to the nearest end, so the returned column can differ from
    // the one asked for.
    column = std::clamp(column, 0, m_nColumns);
    QTreeWidgetItem* head = headerItem();
    const int count = m_nColumns;
    // m_nColumns counts the inserted columns; the widget itself keeps at least one, which the
    // first insertion takes over.
    setColumnCount(std::max(1, count + 1));
    // Runs from right to left so that each header is copied before it is overwritten. Inserting at
    // 1 among three columns moves 2 to 3, then 1 to 2.
    for (int c = count; c > column; --c) {
        head->setText(c, head->text(c - 1));
        head->setData(c, Qt::TextAlignmentRole, head->data(c - 1, Qt::TextAlignmentRole));
        setColumnWidth(c, columnWidth(c - 1));
    }
    head->setText(column, text);
    head->setData(column, Qt::TextAlignmentRole, int(AlignmentOf(format)));
    ++m_nColumns;
    // A negative width means the width of the header text plus 16 pixels; zero is taken literally.
    setColumnWidth(column, width >= 0 ? width : header()->fontMetrics().horizontalAdvance(text) + 16);
    // The first column starts out marked as ascending, so the first click on it sorts descending.
    if (m_nColumns == 1)
        SetSortMark(0, 0);
    RecalcColumnsWidth();
    m_pFrame->ResetScrollBar();
    return column;
}

bool CTreeListCtrl::SetColumnText(int column, const QString& text)
{
    if (column < 0 || column >= m_nColumns)
        return false;
    headerItem()->setText(column, text);
    return true;
}

const char16_t* CTreeListCtrl::GetColumnText(int column)
{
    // One buffer serves every call and every control: the result holds only until the next call,
    // so callers must copy what they want to keep. Text is cut to 255 units to leave room for the
    // closing zero, and a wrong column gives an empty text, not null.
    static char16_t buffer[256];
    const QString text =
        column >= 0 && column < m_nColumns ? headerItem()->text(column).left(255) : QString();
    std::copy(text.utf16(), text.utf16() + text.size(), buffer);
    buffer[text.size()] = 0;
    return buffer;
}

int CTreeListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < m_nColumns ? columnWidth(column) : 0;
}

int CTreeListCtrl::GetColumnAlign(int column) const
{
    if (column < 0 || column >= m_nColumns)
        return 0;
    const auto alignment = Qt::Alignment(headerItem()->data(column, Qt::TextAlignmentRole).toInt());
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    return 0;
}

void CTreeListCtrl::RecalcColumnsWidth()
{
    m_nColumnsWidth = 0;
    for (int c = 0; c < m_nColumns; ++c)
        m_nColumnsWidth += columnWidth(c);
}

// Gives null for a null item and for one whose record has been released, because an empty QVariant
// converts to 0. The accessors rely on this to turn such items away.
TTreeListItem* CTreeListCtrl::RecordOf(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    return reinterpret_cast<TTreeListItem*>(item->data(0, RecordRole).value<quintptr>());
}

const TTreeListItem* CTreeListCtrl::Record(HTREEITEM item) const
{
    return RecordOf(item);
}

// Hangs a new item into the tree and takes over the record. The item to insert after counts only
// if it is a child of the same parent: if it has index 2, the new one gets 3. Otherwise, and for
// null or TVI_LAST, the item goes to the end.
HTREEITEM CTreeListCtrl::Insert(std::unique_ptr<TTreeListItem> record, HTREEITEM parent, HTREEITEM after)
{
    auto* item = new QTreeWidgetItem;
    // From here on the raw address in the item is the only hold on the record; ReleaseRecords
    // frees it.
    item->setData(0, RecordRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(record.release())));
    if (parent) {
        int position = parent->childCount();
        if (after == TVI_FIRST)
            position = 0;
        else if (after && after != TVI_LAST && after->parent() == parent)
            position = parent->indexOfChild(after) + 1;
        parent->insertChild(position, item);
    } else {
        int position = topLevelItemCount();
        if (after == TVI_FIRST)
            position = 0;
        else if (after && after != TVI_LAST && !after->parent())
            position = indexOfTopLevelItem(after) + 1;
        insertTopLevelItem(position, item);
    }
    ++m_nItems;
    m_pFrame->ResetScrollBar();
    if (!m_bPaintingSuppressed)
        viewport()->update();
    return item;
}

HTREEITEM CTreeListCtrl::InsertItem(const QString& text, HTREEITEM parent, HTREEITEM after)
{
    // An image number of -1 stands for no image given.
    return InsertItem(0, text, -1, -1, 0, 0, 0, parent, after);
}

HTREEITEM CTreeListCtrl::InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent,
                                    HTREEITEM after)
{
    return InsertItem(0, text, image, selectedImage, 0, 0, 0, parent, after);
}

HTREEITEM CTreeListCtrl::InsertItem(unsigned, const QString& text, int image, int selectedImage, unsigned,
                                    unsigned, std::uintptr_t userData, HTREEITEM parent, HTREEITEM after)
{
    auto record = std::make_unique<TTreeListItem>();
    record->m_Colour = ColourRef(palette().color(QPalette::WindowText));
    record->m_UserData = userData;
    record->m_Image = image;
    record->m_SelectedImage = selectedImage;
    HTREEITEM item = Insert(std::move(record), parent, after);
    // The text can be set only now, since SetItemText finds the record through the item.
    SetItemText(item, 0, text);
    return item;
}

// Copies a single row; one with children is refused with null. The record is copied whole, so both
// rows hold the same user value, which is what MoveItem builds on.
HTREEITEM CTreeListCtrl::CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after)
{
    const TTreeListItem* record = RecordOf(item);
    if (!record || item->childCount() > 0)
        return nullptr;
    HTREEITEM copy = Insert(std::make_unique<TTreeListItem>(*record), parent, after);
    copy->setExpanded(item->isExpanded());
    return copy;
}

HTREEITEM CTreeListCtrl::MoveItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after)
{
    // Copying first means that a refused move leaves the item where it was, and that the item
    // itself may serve as the place to insert after.
    HTREEITEM moved = CopyItem(item, parent, after);
    if (!moved)
        return nullptr;
    // The user data now belongs to the new item: the old record goes without the release call.
    m_nItems -= ReleaseRecords(item, false);
    delete item;
    return moved;
}

// Frees the records of an item and of everything below it, children first, and returns how many
// there were so that callers can correct m_nItems. The widget items themselves stay.
int CTreeListCtrl::ReleaseRecords(HTREEITEM item, bool callRelease)
{
    int released = 0;
    for (int i = 0; i < item->childCount(); ++i)
        released += ReleaseRecords(item->child(i), callRelease);
    if (TTreeListItem* record = RecordOf(item)) {
        // A user value of 0 means there is nothing to release.
        if (callRelease && m_pFrame->m_pReleaseFunction && record->m_UserData)
            m_pFrame->m_pReleaseFunction(record->m_UserData);
        delete record;
        // Clearing the address lets a later pass over the same item find no record instead of a
        // freed one.
        item->setData(0, RecordRole, QVariant());
        ++released;
    }
    return released;
}

bool CTreeListCtrl::DeleteItem(HTREEITEM item)
{
    if (!RecordOf(item))
        return false;
    // The records have to go first: deleting the item also deletes its children, and with them the
    // stored addresses.
    m_nItems -= ReleaseRecords(item, true);
    delete item;
    m_pFrame->ResetScrollBar();
    viewport()->update();
    return true;
}

bool CTreeListCtrl::DeleteItem(int row)
{
    return DeleteItem(GetTreeItem(row));
}

void CTreeListCtrl::DeleteAllItems()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps the release functions and the clearing from causing repaints of half-emptied rows;
    // both switches are set back below.
    m_bPaintingSuppressed = true;
    setUpdatesEnabled(false);
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        ReleaseRecords(topLevelItem(i), true);
    clear();
    m_nItems = 0;
    setUpdatesEnabled(true);
    m_bPaintingSuppressed = false;
    QGuiApplication::restoreOverrideCursor();
    m_pFrame->ResetScrollBar();
}

// Releases the records of the given item, of the siblings after it and of all their branches. The
// rows remain in the tree without records, so their texts then read as empty.
void CTreeListCtrl::MemDeleteAllItems(HTREEITEM first)
{
    for (HTREEITEM item = first; item;) {
        HTREEITEM parent = item->parent();
        const int index = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
        HTREEITEM next = parent ? parent->child(index + 1) : topLevelItem(index + 1);
        m_nItems -= ReleaseRecords(item, true);
        item = next;
    }
}

// All columns share one string, joined by the record's separator, so a text must not contain that
// separator or the later columns shift. Missing columns are filled with empty ones: setting column
// 2 of "a" gives "a", "" and "c".
bool CTreeListCtrl::SetItemText(HTREEITEM item, int column, const QString& text)
{
    TTreeListItem* record = RecordOf(item);
    if (!record || column < 0)
        return false;
    QStringList parts = record->m_Text.split(record->m_Separator);
    while (parts.size() <= column)
        parts.append(QString());
    parts[column] = text;
    record->m_Text = parts.join(record->m_Separator);
    if (!m_bPaintingSuppressed)
        viewport()->update();
    return true;
}

QString CTreeListCtrl::GetItemText(HTREEITEM item, int column) const
{
    const TTreeListItem* record = RecordOf(item);
    if (!record || column < 0)
        return {};
    const QStringList parts = record->m_Text.split(record->m_Separator);
    // A column that was never set reads as empty, just as one set to an empty text does.
    return column < parts.size() ? parts[column] : QString();
}

QString CTreeListCtrl::GetItemText(int row, int column) const
{
    return GetItemText(GetTreeItem(row), column);
}

// Passing false for redraw lets a caller change many rows and repaint once at the end; SetItemBold
// and SetItemItalic work the same way.
bool CTreeListCtrl::SetItemColor(HTREEITEM item, TREELIST_COLORREF colour, bool redraw)
{
    TTreeListItem* record = RecordOf(item);
    if (!record)
        return false;
    record->m_Colour = colour;
    if (redraw)
        viewport()->update();
    return true;
}

bool CTreeListCtrl::SetItemBold(HTREEITEM item, bool bold, bool redraw)
{
    TTreeListItem* record = RecordOf(item);
    if (!record)
        return false;
    record->m_Bold = bold;
    if (redraw)
        viewport()->update();
    return true;
}

bool CTreeListCtrl::SetItemItalic(HTREEITEM item, bool italic, bool redraw)
{
    TTreeListItem* record = RecordOf(item);
    if (!record)
        return false;
    record->m_Italic = italic;
    if (redraw)
        viewport()->update();
    return true;
}

bool CTreeListCtrl::SetItemData(HTREEITEM item, std::uintptr_t value)
{
    TTreeListItem* record = RecordOf(item);
    if (!record)
        return false;
    record->m_UserData = value;
    return true;
}

std::uintptr_t CTreeListCtrl::GetItemData(HTREEITEM item) const
{
    const TTreeListItem* record = RecordOf(item);
    // The result 0 can mean either no record or no value set.
    return record ? record->m_UserData : 0;
}

// Rows count top-level items only, whether or not branches are open; a row out of range gives
// null.
HTREEITEM CTreeListCtrl::GetTreeItem(int row) const
{
    return row >= 0 ? topLevelItem(row) : nullptr;
}

// An empty tree answers 0 whatever the item. Otherwise null and items below the top level give -1.
int CTreeListCtrl::GetListItem(HTREEITEM item) const
{
    if (topLevelItemCount() == 0)
        return 0;
    return item ? indexOfTopLevelItem(item) : -1;
}

// Orders texts by the first number in them when what precedes it is identical, so "List 9" comes
// before "List 10". The result is -1, 0 or 1, with the sign turned for descending order.
int CTreeListCtrl::CompareFunc(const QString& first, const QString& second, bool ascending)
{
    QString firstNumber;
    QString secondNumber;
    const qsizetype firstAt = DigitRun(first, &firstNumber);
    const qsizetype secondAt = DigitRun(second, &secondNumber);
    int order = 0;
    if (firstAt < 0 && secondAt < 0) {
        order = first.compare(second, Qt::CaseInsensitive);
    } else {
        const QString firstPrefix = firstAt < 0 ? first : first.left(firstAt);
        const QString secondPrefix = secondAt < 0 ? second : second.left(secondAt);
        if (firstPrefix == secondPrefix) {
            // A text without digits counts as number 0, so "Mapa" precedes "Mapa1". Equal numbers,
            // as in "a1" and "a01", are settled by the full text.
            order = CompareNumbers(firstAt < 0 ? QStringLiteral("0") : firstNumber,
                                   secondAt < 0 ? QStringLiteral("0") : secondNumber);
            if (order == 0)
                order = first.compare(second, Qt::CaseInsensitive);
        } else {
            order = first.compare(second, Qt::CaseInsensitive);
        }
    }
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    return ascending ? order : -order;
}

// Sorts one level only: the children of parent, or the top level when parent is null. Items are
// taken out, ordered and put back, and their branches travel with them.
bool CTreeListCtrl::SortItems(int column, bool ascending, HTREEITEM parent)
{
    std::vector<HTREEITEM> items;
    if (parent) {
        while (parent->childCount())
            items.push_back(parent->takeChild(0));
    } else {
        while (topLevelItemCount())
            items.push_back(takeTopLevelItem(0));
    }
    // Rows that compare equal keep their present order, in descending sorts too, because the
    // comparison then gives 0 either way.
    std::stable_sort(items.begin(), items.end(), [&](HTREEITEM a, HTREEITEM b) {
        return CompareFunc(GetItemText(a, column), GetItemText(b, column), ascending) < 0;
    });
    for (HTREEITEM item : items) {
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    return true;
}

QString CTreeListCtrl::FitText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString cut = text;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > width)
        cut.chop(1);
    // One more character makes room for the dots: if eight characters fit, seven are shown. A
    // width too small for a single character leaves just the dots.
    cut.chop(1);
    return cut + QStringLiteral("...");
}

void CTreeListCtrl::ResetVertScrollBar()
{
    updateGeometries();
}

// The marks are 0 for ascending, 1 for descending and -1 for none, which is also the answer for a
// column without an entry.
int CTreeListCtrl::SortMark(int column) const
{
    const auto found = m_SortMarks.find(column);
    return found == m_SortMarks.end() ? -1 : found->second;
}

void CTreeListCtrl::SetSortMark(int column, int mark)
{
    // The mark is stored even while sorting is off; Initialize applies it again once the frame's
    // sort switch is set.
    m_SortMarks[column] = mark;
    if (!m_pFrame->IsSortable())
        return;
    header()->setSortIndicatorShown(mark >= 0);
    if (mark >= 0)
        header()->setSortIndicator(column, mark == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CTreeListCtrl::OnHeaderClicked(int column)
{
    if (!m_pFrame->IsSortable())
        return;
    // A column marked ascending turns to descending; a descending or unmarked one becomes
    // ascending.
    const bool ascending = SortMark(column) != 0;
    // All marks are cleared first so that only the clicked column carries one.
    for (auto& [c, mark] : m_SortMarks)
        mark = -1;
    SetSortMark(column, ascending ? 0 : 1);
    SortItems(column, ascending, nullptr);
    // The first item is fetched after the top level has been sorted, so that SortTree starts at
    // the new first row and reaches every branch.
    m_pFrame->SortTree(column, ascending, GetTreeItem(0));
    viewport()->update();
}

void CTreeListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (topLevelItemCount() > 0 || m_pFrame->GetEmptyText().isEmpty())
        return;
    // Drawn over the finished base painting, and only when there are no rows and a text has been
    // set.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Cream);
    painter.setPen(Qt::black);
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_pFrame->GetEmptyText());
}

CTreeListFrame::CTreeListFrame(QWidget* parent) : QWidget(parent), m_pTree(new CTreeListCtrl(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTree);
}

// Left to the QWidget base, the tree would be deleted only after this class's own members are
// gone.
CTreeListFrame::~CTreeListFrame()
{
    // The records go while the release function is still set.
    delete m_pTree;
}

// Qt needs no window class, so there is nothing to do and nothing that can fail.
bool CTreeListFrame::RegisterClass()
{
    return true;
}

// Puts the frame in the place of the dialog's widget whose object name is the decimal id, taking
// over name, geometry and layout slot. Without such a widget the frame simply becomes a child of
// the dialog.
bool CTreeListFrame::SubclassDlgItem(int id, QWidget* parentDialog, bool sortable)
{
    if (!parentDialog)
        return false;
    const QString name = QString::number(id);
    QWidget* placeholder = parentDialog->findChild<QWidget*>(name);
    // The frame carries the same name after a first call, so a second one may find the frame
    // itself, which must not be hidden and deleted.
    if (placeholder == this)
        placeholder = nullptr;
    if (parentWidget() != parentDialog && !(placeholder && placeholder->parentWidget() == parentWidget()))
        setParent(placeholder ? placeholder->parentWidget() : parentDialog);
    setObjectName(name);
    if (placeholder) {
        setGeometry(placeholder->geometry());
        // replaceWidget hands back the old layout item, which the caller has to delete.
        if (QWidget* holder = placeholder->parentWidget(); holder && holder->layout())
            delete holder->layout()->replaceWidget(placeholder, this);
        // deleteLater acts only once the event loop runs again, so the old widget is hidden until
        // then.
        placeholder->hide();
        placeholder->deleteLater();
    }
    // Has to precede Initialize, whose SetSortMark call asks the frame whether it is sortable.
    m_bSortable = sortable;
    Initialize();
    show();
    return true;
}

void CTreeListFrame::Initialize()
{
    m_pTree->header()->setSectionsClickable(true);
    m_pTree->header()->setFont(font());
    // Leaves 4 pixels above and below the text: a font 16 pixels high gives a header of 24.
    m_pTree->header()->setFixedHeight(QFontMetrics(font()).height() + 4 + 4);
    m_pTree->SetSortMark(0, m_pTree->SortMark(0));
    ResetScrollBar();
}

void CTreeListFrame::SetEmptyText(const QString& text)
{
    m_EmptyText = text;
    m_pTree->viewport()->update();
}

// Sorts the children of the given item and of the siblings after it, level by level; the level of
// the given item is left as it is.
void CTreeListFrame::SortTree(int column, bool ascending, HTREEITEM first)
{
    if (!m_bSortable || !first)
        return;
    HTREEITEM parent = first->parent();
    const int start = parent ? parent->indexOfChild(first) : m_pTree->indexOfTopLevelItem(first);
    const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
    for (int i = start; i < count; ++i) {
        HTREEITEM item = parent ? parent->child(i) : m_pTree->topLevelItem(i);
        if (item->childCount()) {
            m_pTree->SortItems(column, ascending, item);
            // The first child is looked up after the sort, so the recursion starts at the branch's
            // new first row.
            SortTree(column, ascending, item->child(0));
        }
    }
}

void CTreeListFrame::ResetScrollBar()
{
    m_pTree->RecalcColumnsWidth();
    m_pTree->horizontalScrollBar()->setSingleStep(HorizontalStep);
}

// Compares the stored sum of widths with the viewport instead of asking the scroll bar, so it is
// right only while RecalcColumnsWidth has followed the last change of a column.
bool CTreeListFrame::HorizontalScrollVisible() const
{
    return m_pTree->GetColumnsWidth() > m_pTree->viewport()->width();
}

bool CTreeListFrame::VerticalScrollVisible() const
{
    return m_pTree->verticalScrollBar()->isVisible();
}

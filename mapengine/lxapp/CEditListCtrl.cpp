/*
 * Turns a tree widget into a flat table whose cells are edited in place. A left click on the row
 * that is already current leads to EditLabel, which asks the nearest CEditListHandler ancestor for
 * the kind of editor and opens a line edit or combo box over the cell. Editors end by losing the
 * focus: keys, a choice or scrolling just move the focus to the list, and the editor's
 * focusOutEvent then calls EndEdit once. EndEdit lets the handler accept the text before it is
 * stored. Column alignment lives in the header item, from which rows and editors copy it.
 */
#include "mapengine/lxapp/CEditListCtrl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Used on column 0 alone, so the value belongs to the row and not to a cell.
constexpr int DataRole = Qt::UserRole;

// Formats other than 1 and 2, negative ones included, align left.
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

} // namespace

// Also the answer when no ancestor is a handler, so such a list still offers text editing.
int CEditListHandler::OnAskEditType(CEditListCtrl*, int, int)
{
    return EditTypeEdit;
}

// False makes EditLabel give up without opening a combo box.
bool CEditListHandler::OnGetComboStringList(CEditListCtrl*, TComboRequest*)
{
    return false;
}

// True lets EndEdit store the new text.
bool CEditListHandler::OnEndLabelEdit(CEditListCtrl*, const TListEditNotice&)
{
    return true;
}

CEditListCtrl::CEditListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps Qt's own item editors out; editing starts through EditLabel.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // A QTreeWidget starts with one column. Without this, the first InsertColumn would leave that
    // column as an extra one.
    setColumnCount(0);
}

CEditListCtrl::~CEditListCtrl() = default;

int CEditListCtrl::GetDlgCtrlID() const
{
    // A name that is not a number gives 0.
    return objectName().toInt();
}

int CEditListCtrl::InsertColumn(int column, const QString& text, int format, int width)
{
    const int count = columnCount();
    // Out-of-range positions are moved to the nearest end: with three columns, -1 becomes 0 and 99
    // becomes 3, which appends.
    column = std::clamp(column, 0, count);
    QTreeWidgetItem* head = headerItem();
    setColumnCount(count + 1);
    // Shift the captions right of the new column.
    for (int c = count; c > column; --c) {
        // Works from the right so that nothing is overwritten before it is copied. Inserting at 1
        // into three columns copies 2 to 3, then 1 to 2, and leaves 1 free. The rows below are
        // shifted in the same way.
        head->setText(c, head->text(c - 1));
        head->setData(c, Qt::TextAlignmentRole, head->data(c - 1, Qt::TextAlignmentRole));
    }
    head->setText(column, text);
    head->setData(column, Qt::TextAlignmentRole, int(AlignmentOf(format)));
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        for (int c = count; c > column; --c)
            item->setText(c, item->text(c - 1));
        item->setText(column, QString());
    }
    // The shift changed which alignment belongs to which column, so existing rows take it again
    // from the header. The new column count is count + 1, hence the <=.
    for (int c = 0; c <= count; ++c)
        for (int r = 0; r < topLevelItemCount(); ++r)
            topLevelItem(r)->setTextAlignment(c, Qt::Alignment(head->data(c, Qt::TextAlignmentRole).toInt()));
    // A negative width asks for a fit to the caption: a 60 pixel text gives 76.
    setColumnWidth(column, width >= 0 ? width : fontMetrics().horizontalAdvance(text) + 16);
    return column;
}

void CEditListCtrl::SetColumnText(int column, const QString& text)
{
    if (column >= 0 && column < columnCount())
        headerItem()->setText(column, text);
}

int CEditListCtrl::InsertItem(int row, const QString& text)
{
    // Row 10 in a list of three rows becomes 3, so callers should go on with the returned row, not
    // the one they passed.
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(headerItem()->data(c, Qt::TextAlignmentRole).toInt()));
    insertTopLevelItem(row, item);
    viewport()->update();
    return row;
}

bool CEditListCtrl::DeleteItem(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    // takeTopLevelItem hands ownership to the caller, so the item has to be deleted here.
    delete takeTopLevelItem(row);
    viewport()->update();
    return true;
}

void CEditListCtrl::DeleteAllItems()
{
    clear();
    // Repaints the viewport so that the empty-list text can appear.
    viewport()->update();
}

bool CEditListCtrl::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setText(column, text);
    return true;
}

QString CEditListCtrl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // A missing cell and an empty one both give an empty string.
    return item && column >= 0 ? item->text(column) : QString();
}

bool CEditListCtrl::SetItemData(int row, std::intptr_t data)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    // Stored as a 64-bit integer, wide enough for a pointer-sized value.
    item->setData(0, DataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

std::intptr_t CEditListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // 0 stands for a missing row as well as for a row without data.
    return item ? std::intptr_t(item->data(0, DataRole).toLongLong()) : 0;
}

int CEditListCtrl::GetFocusedItem() const
{
    return currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
}

// With single selection, making the item current also selects it. False removes the selection but
// leaves the row current, so a click on it still opens an editor.
void CEditListCtrl::SetItemState(int row, bool focusedAndSelected)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    if (focusedAndSelected)
        setCurrentItem(item);
    else
        item->setSelected(false);
}

void CEditListCtrl::SetEmptyListWarning(const QString& text)
{
    m_EmptyText = text;
    viewport()->update();
}

// The search runs anew at each call, so it follows a change of parent.
CEditListHandler* CEditListCtrl::Handler() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* handler = dynamic_cast<CEditListHandler*>(w))
            return handler;
    return nullptr;
}

bool CEditListCtrl::EditLabel(int row, int column)
{
    CEditListHandler fallback;
    CEditListHandler* handler = Handler();
    if (!handler)
        handler = &fallback;
    // The handler is asked, and its answer remembered, even when m_EditLabels then forbids
    // editing.
    m_LastEditType = handler->OnAskEditType(this, row, column);
    if (m_LastEditType == EditTypeNone || !m_EditLabels)
        return false;
    if (m_LastEditType == EditTypeCombo) {
        QList<TComboItemList> entries;
        // The request points to the local list, so the handler must fill it during the call and
        // not keep the pointer.
        TComboRequest request{row, column, &entries, 0};
        if (!handler->OnGetComboStringList(this, &request))
            return false;
        return EditControlComboLabel(row, column, entries, request.m_Selected) != nullptr;
    }
    // Edit types other than none and combo end up here.
    return EditControlEditLabel(row, column) != nullptr;
}

// Scrolls the cell into view and returns the editor's place in viewport coordinates, or an empty
// rectangle if the cell does not exist, its column is narrower than minimumWidth or no room is
// left.
QRect CEditListCtrl::EditorRect(int row, int column, int minimumWidth)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount() || columnWidth(column) < minimumWidth)
        return {};
    // Scrolling comes before measuring because visualRect depends on the scroll position. It also
    // ends an editor that is still open.
    scrollToItem(item);
    // A column left or right of the visible part is scrolled to.
    const int left = header()->sectionPosition(column);
    QScrollBar* bar = horizontalScrollBar();
    // A column at 300 in a 200 pixel viewport scrolled to 0 lies outside, so the bar moves to 300.
    // A column that is partly visible on the right stays put.
    if (left - bar->value() < 0 || left - bar->value() > viewport()->width())
        bar->setValue(left);
    QRect cell = visualRect(indexFromItem(item, column));
    if (!cell.isValid())
        return {};
    cell.setLeft(cell.left() + 4);
    // A cell from 100 to 179 gives an editor from 104 to 176, 73 pixels wide. In a viewport 150
    // pixels wide it stops at 149 and is 46 wide.
    cell.setRight(std::min(cell.right() - 3, viewport()->width() - 1));
    return cell.width() > 0 ? cell : QRect();
}

QLineEdit* CEditListCtrl::EditControlEditLabel(int row, int column)
{
    const QRect place = EditorRect(row, column, 5);
    if (place.isEmpty())
        return nullptr;
    auto* edit = new CListInPlaceEdit(this, row, column, GetItemText(row, column));
    edit->setAlignment(Qt::Alignment(headerItem()->data(column, Qt::TextAlignmentRole).toInt()));
    edit->setGeometry(place);
    // Set before the focus moves. An older editor that loses the focus here then no longer matches
    // m_pEditor, and its EndEdit leaves the new pointer alone.
    m_pEditor = edit;
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return edit;
}

QComboBox* CEditListCtrl::EditControlComboLabel(int row, int column, const QList<TComboItemList>& entries,
                                                int selected)
{
    const QRect place = EditorRect(row, column, 10);
    if (place.isEmpty())
        return nullptr;
    auto* combo = new CListInPlaceCombo(this, row, column, entries, selected);
    // The box may be taller than its row: a row of 18 pixels and a size hint of 24 give 24.
    combo->setGeometry(place.x(), place.y(), place.width(),
                       std::max(place.height(), combo->sizeHint().height()));
    combo->setMaxVisibleItems(8);
    m_pEditor = combo;
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    return combo;
}

// Called by both editors when they lose the focus. An empty text means the edit was cancelled, and
// data is -1 when there is no entry value to report.
void CEditListCtrl::EndEdit(QWidget* editor, int row, int column, const std::optional<QString>& text,
                            std::intptr_t data)
{
    // Cleared before the handler runs, so scrolling done by the handler does not try to end this
    // edit again.
    if (m_pEditor == editor)
        m_pEditor = nullptr;
    CEditListHandler fallback;
    CEditListHandler* handler = Handler();
    if (!handler)
        handler = &fallback;
    TListEditNotice notice{GetDlgCtrlID(), row, column, text, data};
    // The handler comes first in the condition so that it also hears of cancelled edits, where
    // nothing is stored whatever it returns.
    if (handler->OnEndLabelEdit(this, notice) && text)
        SetItemText(row, column, *text);
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    // Read before the base class handles the press, which makes the clicked row current. Read
    // later, the first click on a row would already open an editor.
    QTreeWidgetItem* focused = currentItem();
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    QTreeWidgetItem* item = itemFromIndex(index);
    const int row = indexOfTopLevelItem(item);
    if (item == focused && focused) {
        EditLabel(row, index.column());
    } else {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

void CEditListCtrl::scrollContentsBy(int dx, int dy)
{
    // Scrolling ends an open edit.
    if (m_pEditor)
        setFocus(Qt::OtherFocusReason);
    // The base class scrolls after the focus change, so an editor has handed in its text before
    // the cells move.
    QTreeWidget::scrollContentsBy(dx, dy);
}

void CEditListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (topLevelItemCount() > 0 || m_EmptyText.isEmpty())
        return;
    // The base class has finished painting by now, so a second painter on the viewport is allowed.
    QPainter painter(viewport());
    const QRect area = viewport()->rect().adjusted(0, 10, 0, 0);
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_EmptyText);
}

// Exchanges the contents of two rows while the items stay in place, so the current item keeps its
// position. Both rows must exist, as neither pointer is tested.
void CEditListCtrl::SwapRows(int first, int second)
{
    QTreeWidgetItem* a = topLevelItem(first);
    QTreeWidgetItem* b = topLevelItem(second);
    for (int c = 0; c < columnCount(); ++c) {
        const QString text = a->text(c);
        a->setText(c, b->text(c));
        b->setText(c, text);
    }
    const QVariant data = a->data(0, DataRole);
    a->setData(0, DataRole, b->data(0, DataRole));
    b->setData(0, DataRole, data);
    const QIcon icon = a->icon(0);
    a->setIcon(0, b->icon(0));
    b->setIcon(0, icon);
    // Saved first because single selection lets selecting one row clear the other.
    const bool selected = a->isSelected();
    a->setSelected(b->isSelected());
    b->setSelected(selected);
}

// Sorts rows low to high in place with a recursive quicksort that ignores case. A high of -1 means
// the last row. False means a bad column or fewer than two rows to sort. Rows whose texts differ
// just in case may change their order.
bool CEditListCtrl::SortTextItems(int column, bool ascending, int low, int high)
{
    if (column < 0 || column >= columnCount())
        return false;
    if (high == -1)
        high = topLevelItemCount() - 1;
    if (low >= high)
        return false;
    auto before = [&](const QString& text, const QString& pivot) {
        const int order = text.compare(pivot, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    };
    int i = low;
    int j = high;
    // A copy of the text, so swapping the middle row does not change the pivot. For C, A, B
    // ascending the pivot is A: rows 0 and 1 are swapped, giving A, C, B, and the call for rows 1
    // to 2 then puts B before C.
    const QString pivot = GetItemText((low + high) / 2, column);
    while (i <= j) {
        while (before(GetItemText(i, column), pivot) && i < high)
            ++i;
        while (before(pivot, GetItemText(j, column)) && j > low)
            --j;
        if (i <= j) {
            if (GetItemText(i, column) != GetItemText(j, column))
                SwapRows(i, j);
            // Both indexes move even without a swap; otherwise equal texts would loop forever.
            ++i;
            --j;
        }
    }
    if (low < j)
        SortTextItems(column, ascending, low, j);
    if (i < high)
        SortTextItems(column, ascending, i, high);
    return true;
}

// A child of the viewport, so the rectangle from EditorRect can be used as its geometry unchanged.
CListInPlaceEdit::CListInPlaceEdit(CEditListCtrl* list, int row, int column, const QString& text)
    : QLineEdit(list->viewport()), m_pList(list), m_Row(row), m_Column(column), m_InitText(text)
{
    setObjectName(QStringLiteral("1"));
    setFont(list->font());
    setText(text);
    setFrame(true);
    connect(this, &QLineEdit::textEdited, this, &CListInPlaceEdit::Widen);
}

// Grows with the typed text but does not shrink again. An editor at x 104 that needs 100 pixels
// gets them in a wide viewport, but stops at 76 in one 180 pixels wide.
void CListInPlaceEdit::Widen()
{
    const int needed = fontMetrics().horizontalAdvance(text()) + 5;
    if (needed > width())
        resize(std::min(needed, m_pList->viewport()->width() - x()), height());
}

void CListInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Must be set before the focus moves, because focusOutEvent reads it during that call.
        m_Cancelled = true;
        m_pList->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_pList->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CListInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_Ended)
        return;
    // Set before EndEdit, since the handler or hide() may cause another focus change that would
    // report the edit twice.
    m_Ended = true;
    const std::optional<QString> result = m_Cancelled ? std::nullopt : std::optional<QString>(text());
    m_pList->EndEdit(this, m_Row, m_Column, result, -1);
    hide();
    // The object is still inside its own event handler, so deletion waits for the event loop.
    deleteLater();
}

CListInPlaceCombo::CListInPlaceCombo(CEditListCtrl* list, int row, int column,
                                     const QList<TComboItemList>& entries, int selected)
    : QComboBox(list->viewport()), m_pList(list), m_Row(row), m_Column(column), m_Entries(entries),
      m_Selected(selected)
{
    setObjectName(QStringLiteral("1"));
    setFont(list->font());
    for (const TComboItemList& entry : m_Entries)
        addItem(entry.m_Text, QVariant::fromValue<qlonglong>(entry.m_ItemData));
    // An index outside the entries shows no choice. If none is made, EndEdit receives an empty
    // text and -1.
    setCurrentIndex(selected >= 0 && selected < count() ? selected : -1);
    view()->setMinimumWidth(list->columnWidth(column));
    // activated is sent even when the user picks the entry already shown, so that ends the edit
    // too.
    connect(this, &QComboBox::activated, this, [this] { m_pList->setFocus(Qt::OtherFocusReason); });
}

void CListInPlaceCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_Cancelled = true;
        m_pList->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_pList->setFocus(Qt::OtherFocusReason);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CListInPlaceCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Closing the drop-down ends the edit. After the end, a further close leaves the focus alone.
    if (!m_Ended)
        m_pList->setFocus(Qt::OtherFocusReason);
}

void CListInPlaceCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The drop-down's own list takes the focus while it is open.
    if (m_Ended || event->reason() == Qt::PopupFocusReason)
        return;
    m_Ended = true;
    std::optional<QString> result;
    std::intptr_t data = -1;
    if (!m_Cancelled) {
        result = currentText();
        // Without a chosen entry data stays -1, so the handler cannot tell that from an entry
        // whose own value is -1.
        if (currentIndex() >= 0)
            data = std::intptr_t(currentData().toLongLong());
    }
    m_pList->EndEdit(this, m_Row, m_Column, result, data);
    hide();
    // Closed by a queued request, not within its own focus change.
    QTimer::singleShot(0, this, [this] { delete this; });
}

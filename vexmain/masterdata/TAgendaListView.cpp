/*
 * Shows record rows as a report tree or, in the other three styles, through a child list view that
 * covers the tree. Both views work on one model and one selection model, so a row selected in
 * either is selected in both and nothing is copied on a change of style. A sort runs through the
 * tree's own sort, which calls the rows' comparison; sort keys are held by the rows only while it
 * runs.
 */
#include "vexmain/masterdata/TAgendaListView.h"

#include "vexmain/shell/listrowcolours.h"

#include "platform/text/CzechText.h"

#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>

TAgendaRow::TAgendaRow(int Key, const QStringList& Texts) : QTreeWidgetItem(Texts), RecordKey(Key) {}

// The cast needs all items of the list to be TAgendaRow. With both keys set the texts are not
// read; otherwise the texts of the sorted column are compared, or column 0 for a row outside a
// tree.
bool TAgendaRow::operator<(const QTreeWidgetItem& Other) const
{
    const auto& other = static_cast<const TAgendaRow&>(Other);
    if (SortKey && other.SortKey)
        return SortKey->compare(*other.SortKey) < 0;
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return vx::text::czechCompare(text(column), other.text(column)) < 0;
}

TAgendaListView::TAgendaListView(QWidget* Parent) : QTreeWidget(Parent)
{
    setObjectName(QStringLiteral("ListView1"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The selection stays visible while the list has no focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    Icons = new QListView(this);
    Icons->setObjectName(QStringLiteral("ListView1Icons"));
    Icons->setModel(model());
    // Must follow setModel, which gives the view a new selection model of its own and would undo
    // the sharing.
    Icons->setSelectionModel(selectionModel());
    Icons->setSelectionMode(QAbstractItemView::SingleSelection);
    Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Icons->setMovement(QListView::Static);
    Icons->setResizeMode(QListView::Adjust);
    Icons->setUniformItemSizes(true);
    Icons->setPalette(colours);
    Icons->setContextMenuPolicy(Qt::CustomContextMenu);
    Icons->hide();

    setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so the viewport maps it; the
    // widget itself would be off by the header's height.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { emit PopupRequested(viewport()->mapToGlobal(at)); });
    connect(Icons, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { emit PopupRequested(Icons->viewport()->mapToGlobal(at)); });
}

void TAgendaListView::SetViewStyle(TViewStyle NewStyle)
{
    Style = NewStyle;
    if (Style == TViewStyle::Report) {
        // While the proxy stands, focus given to the list goes to the icon view, which is about to
        // be hidden.
        setFocusProxy(nullptr);
        Icons->hide();
        return;
    }
    const bool large = Style == TViewStyle::LargeIcons;
    Icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    Icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    Icons->setFlow(Style == TViewStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
    Icons->setWrapping(true);
    Icons->setWordWrap(large);
    // Large icons sit in fixed 96 by 64 cells and need no spacing; an empty size turns the grid
    // off, so small items are laid out by their own size, 2 pixels apart.
    Icons->setGridSize(large ? QSize(96, 64) : QSize());
    Icons->setSpacing(large ? 0 : 2);
    Icons->setMovement(QListView::Static);
    Icons->setGeometry(rect());
    Icons->show();
    Icons->raise();
    setFocusProxy(Icons);
    if (const QModelIndex current = currentIndex(); current.isValid())
        Icons->scrollTo(current);
}

TAgendaRow* TAgendaListView::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = selectedItems();
    return rows.isEmpty() ? nullptr : static_cast<TAgendaRow*>(rows.first());
}

TAgendaRow* TAgendaListView::Row(int Index) const
{
    return static_cast<TAgendaRow*>(topLevelItem(Index));
}

// A result of 0 means either no row or an unsaved one; a caller that must tell them apart has to
// test the pointer.
int TAgendaListView::KeyOf(const QTreeWidgetItem* Row)
{
    return Row ? static_cast<const TAgendaRow*>(Row)->Key() : 0;
}

void TAgendaListView::SortByColumn(int Column, bool Descending)
{
    const int count = topLevelItemCount();
    // Builds one key per row up front, so the comparisons need not collate the texts again.
    for (int i = 0; i < count; ++i) {
        TAgendaRow* row = Row(i);
        row->SortKey = vx::text::czechSortKey(row->text(Column));
    }
    sortItems(Column, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The rows have moved but their number has not, so this reaches them all. A key left behind
    // would outlive a change of text or column and misorder later comparisons.
    for (int i = 0; i < count; ++i)
        Row(i)->SortKey.reset();
    if (QTreeWidgetItem* current = currentItem())
        scrollToItem(current);
}

void TAgendaListView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const
{
    // Filled before the base class draws, so texts and selection lie on top. The colour goes by
    // position, not record, and so the pattern survives a sort.
    if (const auto colour = ListRowColour(Index.row()))
        Painter->fillRect(Option.rect, *colour);
    QTreeWidget::drawRow(Painter, Option, Index);
}

void TAgendaListView::resizeEvent(QResizeEvent* Event)
{
    QTreeWidget::resizeEvent(Event);
    Icons->setGeometry(rect());
}

// The request list and the route list: filling, synchronising, the selection handlers with their
// command groups, the route check boxes and the in-place edits of the captions.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planning/routetexts.h"

#include "platform/text/CzechFormat.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

using namespace vx::planning;

// Static, so one value is shared by all windows of the class. The mouse-down handlers of ListView1
// and ListView3 overwrite it with the list's name, and nothing in these handlers clears it, so it
// keeps the last list pressed.
QString TMDIChild::DragSource;

namespace {

// Ends an in-place edit of a caption in a handler that may change the text; only the first
// column is edited.
class TCaptionDelegate : public QStyledItemDelegate {
public:
    TCaptionDelegate(QObject* parent, std::function<void(const QModelIndex&, QString&)> edited)
        : QStyledItemDelegate(parent), Edited(std::move(edited))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // FillRequestRow and FillRouteList make whole rows editable, since item flags do not
        // distinguish columns. Returning no editor is what keeps the other columns read-only.
        return index.column() == 0 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Without a line edit there is no text to hand over, so the value is stored the standard
        // way and the handler is not called.
        if (!line) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text = line->text();
        // The handler runs before the model is written and gets the text by reference, so whatever
        // it leaves there becomes the caption. It cannot cancel the write: an early return in the
        // handler still stores the text in the row.
        Edited(index, text);
        model->setData(index, text, Qt::EditRole);
    }

private:
    std::function<void(const QModelIndex&, QString&)> Edited;
};

// The list's rows in a selection, once each, in list order.
QList<QTreeWidgetItem*> RowsOf(const QTreeWidget* List, const QItemSelection& Selection)
{
    QList<QTreeWidgetItem*> rows;
    // A range is a block of rows and columns. Walking only its rows gives a row once, however many
    // columns the range spans.
    for (const QItemSelectionRange& range : Selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (QTreeWidgetItem* item = List->topLevelItem(row))
                rows.append(item);
    return rows;
}

void SelectRow(QTreeWidget* List, QTreeWidgetItem* Row)
{
    // NoUpdate moves the current row without touching the selection, which the next step then
    // extends. Callers that want this row alone must clear the selection first.
    List->selectionModel()->setCurrentIndex(List->indexFromItem(Row), QItemSelectionModel::NoUpdate);
    Row->setSelected(true);
}

// One pixel wider and back: the auto-size column is laid out anew.
void Relayout(QTreeWidget* List)
{
    const QSize size = List->size();
    List->resize(size.width() + 1, size.height());
    List->resize(size);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

bool TMDIChild::RowHasData(const QTreeWidgetItem* Row)
{
    // Validity is tested, not the value, so an id of 0 still counts as data. A null row or one
    // that went through DetachRow has none.
    return Row && Row->data(0, Qt::UserRole).isValid();
}

int TMDIChild::RowId(const QTreeWidgetItem* Row)
{
    return RowHasData(Row) ? Row->data(0, Qt::UserRole).toInt() : -1;
}

void TMDIChild::DetachRow(QTreeWidgetItem* Row)
{
    // An invalid variant cuts the link to the object while the row still exists. Lists are
    // detached before they are emptied because removing rows can raise selection events, and
    // handlers then find no data instead of an id that may be gone.
    Row->setData(0, Qt::UserRole, QVariant());
}

QTreeWidgetItem* TMDIChild::FirstSelectedRow(const QTreeWidget* List)
{
    QModelIndexList rows = List->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    // The selection model does not promise its rows in list order, so they are sorted to find the
    // topmost one.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return List->topLevelItem(rows.first().row());
}

void TMDIChild::FillRequestRow(TRouteStop* Request, QTreeWidgetItem* Row)
{
    Row->setText(0, Request->firma);
    Row->setText(1, Request->ulice);
    Row->setText(2, Request->name);
    Row->setText(3, Request->psc);
    Row->setText(4, ThousandthsText(Request->g));
    Row->setText(5, QString::number(Request->objem));
    Row->setText(6, TimeWindowText(Request->timeod, Request->timedo));
    Row->setText(7, DayDateText(Request->datrozvozu));
    for (int column : {4, 5})
        Row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    const bool warning = LacksMapPosition(Request->idx, Request->idy);
    // A missing map position outranks the state: a request with roz 1 gets image 5, but image 8 if
    // its position is lacking.
    Row->setIcon(0, ImageList1.value(warning ? 8 : Request->roz == 1 ? 5 : 4));
    Row->setFlags(Row->flags() | Qt::ItemIsEditable);
    // The id is the row's only link to its request. Handlers look the object up again by it, so no
    // pointer is held that could outlive the request.
    Row->setData(0, Qt::UserRole, Request->id);
}

void TMDIChild::FillRouteRow(TRoute* Route, QTreeWidgetItem* Row)
{
    // Sets only texts, alignment and id. The icon, check box and flags of a route row come from
    // newRow in FillRouteList.
    Row->setText(0, Route->name);
    Row->setText(1, Route->car);
    Row->setText(2, Route->mistood);
    Row->setText(3, Route->mistodo);
    Row->setText(4, ThousandthsText(Route->g));
    Row->setText(5, vx::text::formatNumber(Route->objem));
    for (int column : {4, 5})
        Row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    Row->setData(0, Qt::UserRole, Route->id);
}

// ---------------------------------------------------------------------------------------------
// Filling

void TMDIChild::FillRouteList(int Mode, int Key, int Select)
{
    if (!Distribution)
        return;
    const auto newRow = [this](TRoute* route) {
        auto* row = new QTreeWidgetItem;
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        row->setIcon(0, ImageList1.value(0));
        // ListView2Click carries the state the other way, from the check box back to the route.
        row->setCheckState(0, route->idchecked ? Qt::Checked : Qt::Unchecked);
        FillRouteRow(route, row);
        return row;
    };
    QList<QTreeWidgetItem*> added;
    // Mode 1 appends the single route whose id is Key and keeps the present rows; an unknown id
    // adds nothing. Any other mode rebuilds the list from the plan.
    if (Mode == 1) {
        if (TRoute* route = Distribution->Routes.FindById(Key))
            added.append(newRow(route));
    } else {
        for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
            DetachRow(ListView2->topLevelItem(i));
        ListView2->clear();
        for (TRoute* route : Distribution->Routes.Items())
            if (route)
                added.append(newRow(route));
    }
    ListView2->addTopLevelItems(added);

    const int rows = ListView2->topLevelItemCount();
    // Select 0 takes the first row and 1 the last: with four rows after an append, index 3, the
    // new one. Select 2 looks for the row whose id is Key, and other values leave the selection
    // alone.
    if ((Select == 0 || Select == 1) && rows > 0) {
        ListView2->clearSelection();
        SelectRow(ListView2, ListView2->topLevelItem(Select == 0 ? 0 : rows - 1));
    } else if (Select == 2) {
        for (int i = 0; i < rows; ++i) {
            QTreeWidgetItem* row = ListView2->topLevelItem(i);
            if (RowHasData(row) && RowId(row) == Key && !row->isSelected())
                SelectRow(ListView2, row);
        }
    }
}

void TMDIChild::FillRequestList(int Mode)
{
    // Mode 0 rebuilds the list, mode 1 only adds and removes rows to match the plan, and other
    // modes do nothing.
    if (!Distribution || (Mode != 0 && Mode != 1))
        return;
    const std::vector<TRouteStop*> requests = Distribution->Requests.Items();
    if (Mode == 0) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            DetachRow(ListView1->topLevelItem(i));
        ListView1->clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(qsizetype(requests.size()));
        for (TRouteStop* request : requests) {
            if (!request)
                continue;
            auto* row = new QTreeWidgetItem;
            FillRequestRow(request, row);
            rows.append(row);
        }
        ListView1->addTopLevelItems(rows);
        if (!rows.isEmpty()) {
            SelectRow(ListView1, rows.first());
            Relayout(ListView1);
        }
        return;
    }

    // The requests are listed under their ids.
    QSet<int> listed;
    listed.reserve(qsizetype(requests.size()));
    for (const TRouteStop* request : requests)
        if (request)
            listed.insert(request->id);
    // The index stays put after a removal because the next row moves into its place. With rows 5,
    // 7, 9 and request 7 gone, 7 is removed at index 1 and 9 is then checked at that same index.
    for (int i = 0; i < ListView1->topLevelItemCount();) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (RowHasData(row) && !listed.contains(RowId(row))) {
            DetachRow(row);
            // Taking a row out hands its ownership to the caller, so it must be deleted here.
            delete ListView1->takeTopLevelItem(i);
        } else {
            ++i;
        }
    }
    // Position j is matched against the requests in turn. With rows 5, 9 and requests 5, 7, 9, row
    // 9 differs from 7 at j = 1, so 7 is inserted there and 9 matches at j = 2. This relies on the
    // remaining rows standing in the order of the requests. Rows that match are not refilled, so
    // changed fields of a request do not show up in this mode.
    int j = 0;
    for (TRouteStop* request : requests) {
        if (!request)
            continue;
        if (j < ListView1->topLevelItemCount()) {
            QTreeWidgetItem* row = ListView1->topLevelItem(j);
            if (RowHasData(row) && RowId(row) != request->id) {
                auto* inserted = new QTreeWidgetItem;
                FillRequestRow(request, inserted);
                ListView1->insertTopLevelItem(j, inserted);
            }
        } else {
            auto* appended = new QTreeWidgetItem;
            FillRequestRow(request, appended);
            ListView1->addTopLevelItem(appended);
        }
        ++j;
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void TMDIChild::ConnectSelectItem(QTreeWidget* List, void (TMDIChild::*Handler)(QTreeWidgetItem*, bool))
{
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, List, Handler](const QItemSelection& selected, const QItemSelection& deselected) {
                // Deselected rows go first. When the selection moves from row 2 to row 5, the
                // handler clears and disables for 2, then fills and enables for 5; the other order
                // would leave the panels empty and disabled.
                for (QTreeWidgetItem* row : RowsOf(List, deselected))
                    (this->*Handler)(row, false);
                for (QTreeWidgetItem* row : RowsOf(List, selected))
                    (this->*Handler)(row, true);
            });
}

void TMDIChild::ConnectEdited(QTreeWidget* List, void (TMDIChild::*Handler)(QTreeWidgetItem*, QString&))
{
    // The view does not take ownership of a delegate, so the list is made its parent and frees it.
    List->setItemDelegate(
        new TCaptionDelegate(List, [this, List, Handler](const QModelIndex& index, QString& text) {
            if (QTreeWidgetItem* row = List->topLevelItem(index.row()))
                (this->*Handler)(row, text);
        }));
}

void TMDIChild::ListView2SelectItem(QTreeWidgetItem* Item, bool Selected)
{
    EnableCommandGroup(AllRoutesCommands, ListView2->topLevelItemCount() > 0);
    if (Selected) {
        SpeedButton3->setEnabled(true);
        SpeedButton4->setEnabled(true);
        ClearRouteLists();
        EnableCommandGroup(CurrentRouteCommands, true);
        // The selection is asked again because an earlier handler call for the same change may
        // have altered it. Only a row that is still selected is shown.
        if (Item->isSelected()) {
            ShowRoute(Item, 0);
            EnableRoutePanel(true);
        } else {
            EnableRoutePanel(false);
        }
    } else {
        ClearRouteLists();
        EnableRoutePanel(false);
        EnableCommandGroup(CurrentRouteCommands, false);
    }
}

void TMDIChild::ListView1SelectItem(QTreeWidgetItem* Item, bool Selected)
{
    const auto clearItems = [this] {
        for (int i = 0; i < ListView4->topLevelItemCount(); ++i)
            DetachRow(ListView4->topLevelItem(i));
        ListView4->clear();
    };
    if (Selected) {
        EnableCommandGroup(CurrentRequestCommands, true);
        clearItems();
        // The items shown belong to the topmost selected request, not necessarily to Item: with
        // rows 2 and 6 selected, an event for 6 still shows those of 2.
        if (QTreeWidgetItem* first = FirstSelectedRow(ListView1)) {
            ShowRequestItems(first, false);
            EnableItemList(true);
        } else {
            EnableItemList(false);
        }
    } else {
        clearItems();
        EnableItemList(false);
        EnableCommandGroup(CurrentRequestCommands, false);
    }
}

void TMDIChild::ListView2Click(QObject* Sender)
{
    if (!Distribution || !RowHasData(FirstSelectedRow(ListView2)))
        return;
    // The click does not say which check box it hit, if any, so all rows are compared with their
    // routes. The change flag is raised only on a real difference, so merely clicking a row does
    // not set it.
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        TRoute* route = RowHasData(row) ? Distribution->Routes.FindById(RowId(row)) : nullptr;
        if (!route)
            continue;
        const bool checked = row->checkState(0) == Qt::Checked;
        if (route->idchecked != checked) {
            route->idchecked = checked;
            RouteChecksChanged = true;
        }
    }
}

void TMDIChild::ListView1Edited(QTreeWidgetItem* Item, QString& S)
{
    if (!Distribution || !RowHasData(Item))
        return;
    // Only the request is updated here; the caption delegate writes the row's text afterwards.
    if (TRouteStop* request = Distribution->Requests.FindById(RowId(Item)))
        request->firma = S;
}

void TMDIChild::ListView2Edited(QTreeWidgetItem* Item, QString& S)
{
    // The distribution is looked up again by name before the edit is applied. If none is found the
    // pointer becomes null and the check below ends the handler.
    if (MainManager)
        Distribution = MainManager->FindDistribution(DistributionName);
    if (!Distribution || !RowHasData(Item))
        return;
    if (TRoute* route = Distribution->Routes.FindById(RowId(Item)))
        route->name = S;
}

void TMDIChild::ListView1MouseDown(QObject* Sender)
{
    DragSource = QStringLiteral("ListView1");
}

void TMDIChild::ListView3MouseDown(QObject* Sender)
{
    DragSource = QStringLiteral("ListView3");
}

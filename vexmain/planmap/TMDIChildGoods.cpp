// Goods lines of the selected request: the goods list, new lines, goods taken from the catalogue
// through the pick list, quantities typed over the list, renaming and deleting lines, and the
// request's weight and volume recomputed from its lines. Rows hold the line's id; every command
// looks the line up again in the selected request.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/routetexts.h"

#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Edits the goods lines of the request selected in ListView1: ListView4 lists them, ListView6
// offers catalogue goods and Edit10 takes a quantity. The shared state is the selection, since
// commands pass no line to each other but resolve the selected rows anew, so a row has to be
// selected before the pick list or the quantity box can act on it. A change goes into the line
// object first, after which the request totals are summed from the lines and the rows are built
// again from the objects. An event filter on the pick list and the quantity box turns Enter,
// Escape and loss of focus into calls of the window's handlers.
const QString PickDataSet = QStringLiteral("Data11");
constexpr int GoodsPickWidth = 220;
constexpr int GoodsPickHeight = 100;

// A single float as shown in the lists: its own precision, decimal comma.
QString SingleText(float value)
{
    // Widening a float to double exposes its rounding noise: 0.1f becomes 0.10000000149. Printing
    // seven significant digits and reading them back gives a plain 0.1 to format.
    return vx::text::formatNumber(QString::number(double(value), 'g', 7).toDouble());
}

// clear() deletes the rows, so each one passes through DetachRow while it still exists.
// DeleteSelectedGoodsLine keeps the same order for a single row.
void ClearList(QTreeWidget* List)
{
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        TMDIChild::DetachRow(List->topLevelItem(i));
    List->clear();
}

// Row must be non-null and belong to List. For a moment no row is selected, so a selection handler
// can run in that state.
void SelectOnly(QTreeWidget* List, QTreeWidgetItem* Row)
{
    List->clearSelection();
    // NoUpdate moves the current row, from which the arrow keys continue, without touching the
    // selection; the next line then selects it explicitly.
    List->selectionModel()->setCurrentIndex(List->indexFromItem(Row), QItemSelectionModel::NoUpdate);
    Row->setSelected(true);
}

// Enter and Escape of the pick list and the quantity box as typed characters, and their loss of
// the focus (not to a pop-up menu or another window).
const QString GoodsEditKeysName = QStringLiteral("GoodsEditKeys");

// One instance serves both widgets and forwards to the window's handlers, which decide what a key
// means. As a child of the window it can be found by name in ReleaseGoodsEditKeys.
class TGoodsEditKeys : public QObject {
public:
    // The window deletes it first when it closes, so no event of a child being destroyed
    // reaches a window that is being destroyed.
    TGoodsEditKeys(TMDIChild* Window) : QObject(Window), Window(Window) { setObjectName(GoodsEditKeysName); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Whatever is not the pick list is taken for Edit10, so installing the filter on a third
        // widget would send that widget's keys to the quantity box.
        const bool pick = Watched == Window->ListView6;
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            char typed = key == Qt::Key_Return || key == Qt::Key_Enter ? '\r'
                         : key == Qt::Key_Escape                       ? 27
                                                                       : 0;
            // Other keys go on to the widget, so typing in the box and moving through the list
            // work as usual.
            if (typed == 0)
                return false;
            if (pick)
                Window->ListView6KeyPress(Window->ListView6, typed);
            else
                Window->Edit10KeyPress(Window->Edit10, typed);
            // Enter and Escape end here; the widget itself does not get them.
            return true;
        }
        if (Event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
            // A pop-up menu or a switch to another window takes the focus only for a time, so the
            // list or box stays open for the user's return.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                if (pick)
                    Window->ListView6Exit(Window->ListView6);
                else
                    Window->Edit10Exit(Window->Edit10);
            }
        }
        return false;
    }

private:
    TMDIChild* Window;
};

} // namespace

void TMDIChild::ReleaseGoodsEditKeys()
{
    // The class declares no Q_OBJECT, so the object name, not the type, picks out the filter and
    // has to stay unique among the window's direct children. Deleting it also ends its filtering,
    // and with none found the delete does nothing.
    delete findChild<TGoodsEditKeys*>(GoodsEditKeysName, Qt::FindDirectChildrenOnly);
}

float TMDIChild::ItemWeightConverted(const TPolozkaDokladu* Line, const QString& FromUnit,
                                     const QString& ToUnit) const
{
    return vx::planning::ItemWeightConverted(Line, FromUnit, ToUnit);
}

double TMDIChild::SumRouteServiceTime(const TRoute* Route) const
{
    return vx::planning::SumServiceTime(Route);
}

// Null without a distribution or without a selected row that carries data, so callers test the
// result. A non-null result also proves that Distribution and the selected row of ListView1 exist,
// which InsertBlankItem and RecalcRequestLoad rely on.
TRouteStop* TMDIChild::SelectedRequest() const
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    return Distribution && RowHasData(row) ? Distribution->Requests.FindById(RowId(row)) : nullptr;
}

// The id is searched only among the selected request's lines, so ListView4 has to be showing that
// request; otherwise the id belongs to a different set of lines.
TPolozkaDokladu* TMDIChild::SelectedGoodsLine() const
{
    TRouteStop* request = SelectedRequest();
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    return request && request->lines && RowHasData(row) ? request->lines->FindById(RowId(row)) : nullptr;
}

// Appends to ListView4 without emptying it, so callers clear the list first or the lines appear
// twice. With NoCaption the first column stays blank while quantity and weight are still shown.
void TMDIChild::ShowRequestItems(QTreeWidgetItem* RequestRow, bool NoCaption)
{
    TRouteStop* request =
        Distribution && RowHasData(RequestRow) ? Distribution->Requests.FindById(RowId(RequestRow)) : nullptr;
    if (!request || !request->lines)
        return;
    QList<QTreeWidgetItem*> rows;
    for (TPolozkaDokladu* line : request->lines->Items()) {
        if (!line)
            continue;
        auto* row = new QTreeWidgetItem;
        if (!NoCaption)
            row->setText(0, line->text1);
        row->setText(1, SingleText(line->mn));
        row->setText(2, SingleText(ItemWeightIn(line, QStringLiteral("kg"))));
        for (int column : {1, 2})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        row->setIcon(0, ImageList1.value(3));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setData(0, Qt::UserRole, line->id);
        rows.append(row);
    }
    ListView4->addTopLevelItems(rows);
    const QSize size = ListView4->size();
    // The size ends as it began; shrinking by one pixel and restoring it makes a visible list
    // process a resize with the new rows in place.
    ListView4->resize(size.width() - 1, size.height());
    ListView4->resize(size);
}

namespace {

// The goods list refilled for the selected request, the row of the line (when listed) selected.
void RefillGoodsList(TMDIChild* Window, int LineId)
{
    // Clearing loses the selection together with the rows, so it is found again by line id.
    // Without a selected request the list stays empty, and an id that is not listed leaves no row
    // selected.
    ClearList(Window->ListView4);
    QTreeWidgetItem* requestRow = TMDIChild::FirstSelectedRow(Window->ListView1);
    if (!requestRow)
        return;
    Window->ShowRequestItems(requestRow, false);
    for (int i = 0; i < Window->ListView4->topLevelItemCount(); ++i)
        if (TMDIChild::RowId(Window->ListView4->topLevelItem(i)) == LineId)
            SelectOnly(Window->ListView4, Window->ListView4->topLevelItem(i));
}

} // namespace

// The new line gets a placeholder name and quantity 1, and is stored under its id as text. The
// request totals are not touched here; callers that need them run RecalcRequestLoad.
void TMDIChild::InsertBlankItem()
{
    QTreeWidgetItem* requestRow = FirstSelectedRow(ListView1);
    TRouteStop* request = SelectedRequest();
    if (!request || !request->lines)
        return;
    TPolozkaDokladu* line = Distribution->CreateLine();
    line->text1 = QStringLiteral("zbozi");
    line->mn = 1;
    request->lines->Add(line, QString::number(line->id));
    ClearList(ListView4);
    ShowRequestItems(requestRow, false);
    // The first row of the refilled list becomes the selected one, and a following pick from the
    // catalogue acts on that row.
    if (QTreeWidgetItem* first = ListView4->topLevelItem(0))
        SelectOnly(ListView4, first);
}

// CaptionColumn names the column of zbozi shown and sorted by: nazev for names, kod2 for codes.
// The row carries klic in either case, so picking works the same way. The list is only filled
// here, not shown.
void TMDIChild::FillGoodsPickList(const QString& CaptionColumn)
{
    ClearList(ListView6);
    QList<QTreeWidgetItem*> rows;
    {
        TLookupDataSet goods(PickDataSet, QStringLiteral("select * from zbozi"), {}, ConnectionName);
        goods.ForEachRow([&] {
            auto* row = new QTreeWidgetItem;
            row->setText(0, goods.Text(CaptionColumn));
            // Number and unit share one cell: g = 2.5 with mj = "kg" reads "2,5 kg".
            row->setText(1, vx::text::formatNumber(goods.Number(QStringLiteral("g"))) + QLatin1Char(' ') +
                                goods.Text(QStringLiteral("mj")));
            row->setText(2, vx::text::formatNumber(goods.Number(QStringLiteral("objem"))) + QLatin1Char(' ') +
                                goods.Text(QStringLiteral("mjo")));
            row->setData(0, Qt::UserRole, goods.Integer(QStringLiteral("klic")));
            rows.append(row);
        });
    }
    // Sorting happens here because the query has no order and the captions need Czech collation.
    // The stable sort keeps goods with equal captions in the order the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return vx::text::czechCompare(a->text(0), b->text(0)) < 0;
    });
    ListView6->addTopLevelItems(rows);
    // With the first row already selected, Enter takes it without any arrow key.
    if (!rows.isEmpty())
        SelectOnly(ListView6, rows.first());
}

// Copies the catalogue data into the line and keeps its quantity. An unknown key leaves the line
// as it was. Neither the rows nor the request totals are refreshed here; ListView6DblClick does
// that afterwards.
void TMDIChild::SetItemGoods(int GoodsKey, TPolozkaDokladu* Line)
{
    if (!Line)
        return;
    bool found = false;
    {
        TLookupDataSet goods(PickDataSet, QStringLiteral("select * from zbozi where klic=:klic"),
                             {{QStringLiteral("klic"), GoodsKey}}, ConnectionName);
        goods.FirstRow([&] {
            found = true;
            Line->text1 = goods.Text(QStringLiteral("nazev"));
            Line->idzbozi = GoodsKey;
            Line->gjednotka = float(goods.Number(QStringLiteral("g")));
            Line->mj = goods.Text(QStringLiteral("mj"));
            // Unit values times quantity give the line totals: mn = 3, gjednotka = 2.5 and objem =
            // 0.2 make g = 7.5 and, below, objemcelkem = 0.6.
            Line->g = Line->mn * Line->gjednotka;
            Line->objem = float(goods.Number(QStringLiteral("objem")));
            Line->mjo = goods.Text(QStringLiteral("mjo"));
            Line->idtypo = goods.Integer(QStringLiteral("idtypo"));
            Line->objemcelkem = Line->mn * Line->objem;
        });
    }
    // Runs after the block has closed, when the goods data set is already destroyed, and only for
    // goods that were found.
    if (found)
        LoadItemRestrictions(Line, GoodsKey);
}

void TMDIChild::ApplyItemQuantity()
{
    TPolozkaDokladu* line = SelectedGoodsLine();
    if (!line)
        return;
    const QString text = Edit10->text();
    // Text that is not a decimal number keeps the old quantity; the totals below are then computed
    // from it again. A typed "2.5" becomes "2,5" before parsing, so both separators work.
    if (IsDecimalText(text))
        line->mn = float(vx::text::parseNumber(DotToDecimalComma(text)));
    line->g = line->mn * line->gjednotka;
    line->objemcelkem = line->mn * line->objem;
    // Rows hold only ids, so line stays valid while the list is rebuilt.
    RefillGoodsList(this, line->id);
    RecalcRequestLoad();
}

// To be called after each change of goods, quantity or number of lines. Besides the sums it
// updates the request's own row and collects the restrictions again, so callers need no further
// step for these.
void TMDIChild::RecalcRequestLoad()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    TRouteStop* request = SelectedRequest();
    if (!request)
        return;
    request->g = SumItemsWeight(request->lines.get());
    request->objem = SumItemsVolume(request->lines.get());
    row->setText(4, vx::planning::ThousandthsText(request->g));
    row->setText(5, QString::number(request->objem));
    CollectItemRestrictions(request);
}

void TMDIChild::DeleteSelectedGoodsLine()
{
    TRouteStop* request = SelectedRequest();
    TPolozkaDokladu* line = SelectedGoodsLine();
    if (!request || !line)
        return;
    // The id is copied first because line must not be used once Delete has run; the row is then
    // found by that copy.
    const int id = line->id;
    request->lines->Delete(id);
    for (int i = 0; i < ListView4->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView4->topLevelItem(i);
        if (RowHasData(row) && RowId(row) == id) {
            DetachRow(row);
            delete row;
            // Deleting the row takes it out of the list and changes the count, so the loop has to
            // stop here.
            break;
        }
    }
}

void TMDIChild::Vloitpolku1Click(QObject*)
{
    InsertBlankItem();
}

void TMDIChild::Vloitpolokuzeskladu1Click(QObject*)
{
    InsertBlankItem();
    FillGoodsPickList(QStringLiteral("nazev"));
    // This only opens the pick list and returns at once, so the recalculation below still counts
    // the new line without chosen goods. Once goods are picked, ListView6DblClick recalculates.
    // Escape closes the list and leaves the inserted line in the request.
    Zeskladu1Click(Vloitpolokuzeskladu1);
    RecalcRequestLoad();
}

void TMDIChild::Vloitpomocrkovhokdu1Click(QObject*)
{
    // Only the caption shown differs from the command above; the line still receives nazev from
    // the catalogue when the goods are picked.
    InsertBlankItem();
    FillGoodsPickList(QStringLiteral("kod2"));
    Zeskladu1Click(Vloitpomocrkovhokdu1);
    RecalcRequestLoad();
}

void TMDIChild::Zeskladu1Click(QObject*)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    if (!row)
        return;
    // The row's position is relative to the scrolled viewport, so it is mapped to the tab sheet,
    // which must be an ancestor of the viewport for mapTo. The pick list then opens level with the
    // row it will change.
    const QPoint top = ListView4->viewport()->mapTo(TabSheet7, ListView4->visualItemRect(row).topLeft());
    ListView6->setGeometry(1, top.y(), GoodsPickWidth, GoodsPickHeight);
    ListView6->show();
    ListView6->raise();
    // The focus is needed for more than typing: Enter and Escape arrive through it, and losing it
    // is what closes the list.
    ListView6->setFocus(Qt::OtherFocusReason);
}

void TMDIChild::Zmnamnostv1Click(QObject*)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView4);
    if (!row)
        return;
    Edit10->setText(row->text(1));
    const QRect cell = ListView4->visualItemRect(row);
    // The header gives the left edge of the quantity column with horizontal scrolling counted in,
    // the row gives the top. If the column starts at 105 and the viewport sits 4 to the right in
    // the sheet, the box goes to 109.
    const QPoint at = ListView4->viewport()->mapTo(
        TabSheet7, QPoint(ListView4->header()->sectionViewportPosition(1), cell.top()));
    Edit10->setGeometry(at.x(), at.y(), ListView4->columnWidth(1), Edit10->sizeHint().height());
    Edit10->show();
    Edit10->raise();
    Edit10->setFocus(Qt::OtherFocusReason);
    Edit10->selectAll();
}

void TMDIChild::Smazatpoloku1Click(QObject*)
{
    // Checked before the question, so nobody is asked about a line that is not there.
    if (!SelectedGoodsLine())
        return;
    if (vx::win::messageBox(this, QStringLiteral("Opravdu si přejete smazat položku zboží?"),
                            vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) != vx::win::IDYES)
        return;
    DeleteSelectedGoodsLine();
    // The recalculation finds the request through its selected row, so it comes before the request
    // list is filled again.
    RecalcRequestLoad();
    FillRequestList(0);
}

// Stores the edited caption in the line object, since the rows are rebuilt from the objects and
// the text would otherwise be lost. Quantity and weight do not change, so nothing is summed.
void TMDIChild::ListView4Edited(QTreeWidgetItem* Item, QString& S)
{
    TRouteStop* request = SelectedRequest();
    if (!request || !request->lines || !RowHasData(Item))
        return;
    if (TPolozkaDokladu* line = request->lines->FindById(RowId(Item)))
        line->text1 = S;
}

void TMDIChild::ListView6DblClick(QObject*)
{
    QTreeWidgetItem* pick = FirstSelectedRow(ListView6);
    if (!RowHasData(pick) || !RowHasData(FirstSelectedRow(ListView1)))
        return;
    // The line is resolved before hiding, because hiding moves the focus and can run further
    // handlers. Without a line the list closes and nothing changes.
    TPolozkaDokladu* line = SelectedGoodsLine();
    ListView6->hide();
    if (!line)
        return;
    SetItemGoods(RowId(pick), line);
    RecalcRequestLoad();
    // Comes last so that the new row shows the caption and weight just set; the id is unchanged,
    // so the same line is selected again.
    RefillGoodsList(this, line->id);
}

void TMDIChild::ListView6KeyPress(QObject* Sender, char& Key)
{
    if (Key == '\r')
        ListView6DblClick(Sender);
    else if (Key == 27)
        ListView6->hide();
}

// Leaving the list closes it without a choice. Hiding the focused list can lead here again, which
// does no harm because it is hidden already.
void TMDIChild::ListView6Exit(QObject*)
{
    ListView6->hide();
}

void TMDIChild::Edit10KeyPress(QObject*, char& Key)
{
    if (Key == '\r') {
        // Only Enter stores the quantity. Escape, or leaving the box through Edit10Exit, drops
        // what was typed.
        ApplyItemQuantity();
        Edit10->hide();
    } else if (Key == 27) {
        Edit10->hide();
    }
}

void TMDIChild::Edit10Exit(QObject*)
{
    Edit10->hide();
}

void TMDIChild::BuildGoodsMenu()
{
    Vloitpolku1 =
        AddItem(PopupMenu5, "Vloitpolku1", QStringLiteral("Vložit položku"), &TMDIChild::Vloitpolku1Click);
    // The command without a catalogue choice stays out of the menu; its handler remains connected.
    Vloitpolku1->setVisible(false);
    Vloitpolokuzeskladu1 =
        AddItem(PopupMenu5, "Vloitpolokuzeskladu1", QStringLiteral("Vložit položku ze skladu"),
                &TMDIChild::Vloitpolokuzeskladu1Click);
    Vloitpolokuzeskladu1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    Vloitpomocrkovhokdu1 =
        AddItem(PopupMenu5, "Vloitpomocrkovhokdu1", QStringLiteral("Vložit pomocí čárového kódu"),
                &TMDIChild::Vloitpomocrkovhokdu1Click);
    Zeskladu1 = AddItem(PopupMenu5, "Zeskladu1", QStringLiteral("Změna položky"), &TMDIChild::Zeskladu1Click);
    Zmnamnostv1 =
        AddItem(PopupMenu5, "Zmnamnostv1", QStringLiteral("Změna množství"), &TMDIChild::Zmnamnostv1Click);
    Smazatpoloku1 = AddItem(PopupMenu5, "Smazatpoloku1", QStringLiteral("Smazat položku"),
                            &TMDIChild::Smazatpoloku1Click);
    Smazatpoloku1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // Captions are edited in place with the edit key or a click on a row already selected, not by
    // a double click.
    ListView4->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ConnectEdited(ListView4, &TMDIChild::ListView4Edited);

    // The pick list: caption, weight per unit and volume per unit, no headers.
    ListView6->setColumnCount(3);
    ListView6->setHeaderHidden(true);
    ListView6->header()->setSectionResizeMode(QHeaderView::Interactive);
    ListView6->header()->setStretchLastSection(true);
    ListView6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView6->header()->setMinimumSectionSize(20);
    // The widths add up to 105 + 50 + 55 = 210 within a list 220 wide; the last column stretches
    // over what remains inside the frame.
    ListView6->setColumnWidth(0, 105);
    ListView6->setColumnWidth(1, 50);
    ListView6->setColumnWidth(2, 55);
    connect(ListView6, &QTreeWidget::itemDoubleClicked, this, [this] { ListView6DblClick(ListView6); });
    // Both widgets share this one filter, so deleting it in ReleaseGoodsEditKeys detaches them
    // together.
    auto* keys = new TGoodsEditKeys(this);
    ListView6->installEventFilter(keys);
    Edit10->installEventFilter(keys);
}

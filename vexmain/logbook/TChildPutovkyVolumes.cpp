// The vehicle page's volume list: a vehicle's rows of carobjem (a unit of mj and a count), the
// pop-up menu that edits them and the unit picker that opens over the list.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/logbook/registerdata.h"
#include "vexmain/logbook/registerrules.h"
#include "vexmain/logbook/tripvalues.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

#include <optional>
#include <set>

using namespace vx::logbook;

namespace {

// Keeps a vehicle's volume rows as a working copy in ListView4 and brings the database in line
// with it on save. LoadCarVolumes fills the list and stores each row's values in VolumesAsRead
// under its klic, and the same klic goes into the item under VolumeKeyRole. The menu and picker
// handlers change only the list items and VehicleChanged. SaveCarVolumes then compares list,
// snapshot and the rows read anew to decide what to delete, edit or insert, so loading has to come
// before saving.
const QString VolumesQuery = QStringLiteral("select * from carobjem where idcar = :idcar order by klic");

// The picker's keys: Enter and Escape go to the window, every other key to the list.
class TPickerKeys : public QObject {
public:
    // The picker is passed as parent, so Qt deletes the filter with it and the bare new in
    // BuildVolumeList needs no matching delete.
    TPickerKeys(QWidget* Picker, std::function<void(int)> Handler)
        : QObject(Picker), Handler(std::move(Handler))
    {
        Picker->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                Handler(key);
                // Returning true ends the event here; otherwise the list would also act on Enter.
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(int)> Handler;
};

QTreeWidget* NewList(QWidget* Parent, const char* Name)
{
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(QString::fromLatin1(Name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With in-place editing off, item texts change only through the handlers, which also maintain
    // VehicleChanged.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// The input box of the main window (the tests answer it there), else one of Qt's own.
QString AskValue(QWidget* Parent, const QString& Caption, const QString& Prompt, const QString& Value)
{
    // The && guards against a missing main window as well as an unset InputBox.
    if (TMainForm* form = TMainForm::Application(); form && form->InputBox)
        return form->InputBox(Caption, Prompt, Value);
    bool ok = false;
    const QString text = QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    // A cancelled dialog gives back the initial value, which Zmnaobjemu1Click treats as no change.
    return ok ? text : Value;
}

// Goes by the selection, not the current item, and gives null when nothing is selected; the
// handlers test for that. NewList sets single selection, so the first row is the only one.
QTreeWidgetItem* SelectedRow(const QTreeWidget* List)
{
    const QList<QTreeWidgetItem*> rows = List->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

} // namespace

// Returns only ListView4 for the caller to place. ListView5 is a sibling that Vloit2Click
// positions by hand in the coordinates of ListView4's parent, so both lists must keep the same
// parent.
QWidget* TChildPutovky::BuildVolumeList(QWidget* Parent)
{
    ListView4 = NewList(Parent, "ListView4");
    ListView4->setColumnCount(2);
    ListView4->setHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Objem")});
    ListView4->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView4->header()->setStretchLastSection(false);
    ListView4->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView4->setColumnWidth(1, 80);
    ListView4->setFixedSize(320, 120);
    // The selection stays visible while the list has no focus.
    QPalette palette = ListView4->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView4->setPalette(palette);

    VozidloObjem = new QMenu(this);
    VozidloObjem->setObjectName(QStringLiteral("VozidloObjem"));
    Vloit2 = VozidloObjem->addAction(QStringLiteral("Vložit"));
    Vloit2->setObjectName(QStringLiteral("Vloit2"));
    Smazat4 = VozidloObjem->addAction(QStringLiteral("Smazat"));
    Smazat4->setObjectName(QStringLiteral("Smazat4"));
    Zmnaobjemu1 = VozidloObjem->addAction(QStringLiteral("Změna objemu"));
    Zmnaobjemu1->setObjectName(QStringLiteral("Zmnaobjemu1"));
    connect(Vloit2, &QAction::triggered, this, [this] { Vloit2Click(); });
    connect(Smazat4, &QAction::triggered, this, [this] { Smazat4Click(); });
    connect(Zmnaobjemu1, &QAction::triggered, this, [this] { Zmnaobjemu1Click(); });
    ListView4->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so it is mapped from there;
    // mapping from the list itself would be off by the header height.
    connect(ListView4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { VozidloObjem->popup(ListView4->viewport()->mapToGlobal(At)); });

    ListView5 = NewList(Parent, "ListView5");
    ListView5->setColumnCount(1);
    ListView5->setHeaderLabels({QStringLiteral("Název")});
    ListView5->setHeaderHidden(true);
    ListView5->hide();
    connect(ListView5, &QTreeWidget::itemDoubleClicked, this, [this] { ListView5DblClick(); });
    new TPickerKeys(ListView5, [this](int Key) { ListView5KeyPress(Key); });
    new TLeaveWatch(ListView5, [this] { ListView5Exit(); });
    return ListView4;
}

// Appends to whatever ListView4 already shows, as only the snapshot is cleared here. If the query
// does not open, the snapshot stays empty.
void TChildPutovky::LoadCarVolumes(int Key)
{
    VolumesAsRead.clear();
    TLookupDataSet rows(QStringLiteral("Objem"), VolumesQuery, {{QStringLiteral("idcar"), Key}});
    if (!rows.Opened())
        return;
    const TADODataSet* ds = MainManager->DataVexlor->DataSetsList->GetDataSet(rows.Name());
    rows.ForEachRow([&] {
        auto* item = new QTreeWidgetItem(
            ListView4, {rows.Text(QStringLiteral("typo")), FieldText(rows.Field(QStringLiteral("objem")))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        const int key = rows.Integer(QStringLiteral("klic"));
        // Rows added by Vloit2Click carry no such data and so read back as 0, which marks them as
        // new when saving.
        item->setData(0, VolumeKeyRole, key);
        if (ds)
            VolumesAsRead[key] = ds->rowValues();
    });
}

namespace {

// Moves the dataset to the row of the key; false when it holds none.
bool GoToKey(TADODataSet& Rows, int Key)
{
    // A linear scan that leaves the dataset standing on the found row; the conflict branch of
    // SaveCarVolumes reads its values from there.
    for (Rows.first(); !Rows.eof(); Rows.next())
        if (Rows.value(QStringLiteral("klic")).toInt() == Key)
            return true;
    return false;
}

} // namespace

// Deletes first, then walks the list in order and stops at the first row that fails or is refused;
// nothing here takes back rows already written. Refusal is filled only for Refused. Inserted rows
// keep key 0 in the list, so it has to be loaded again before another save, or they would be
// inserted twice.
TChildPutovky::TVolumeSave TChildPutovky::SaveCarVolumes(int Key, QString& Refusal)
{
    TLookupDataSet rows(QStringLiteral("Objem"), VolumesQuery, {{QStringLiteral("idcar"), Key}});
    TADODataSet* ds =
        rows.Opened() ? MainManager->DataVexlor->DataSetsList->GetDataSet(rows.Name()) : nullptr;
    if (!ds || RowCount(rows.Name()) < 0)
        return TVolumeSave::Failed;
    const QString handle = rows.Name();
    const auto filter = [](int Row) { return QStringLiteral("klic=%1").arg(Row); };
    std::set<int> listed;
    // New rows add a 0 to the set, which matters only if a stored klic were 0.
    for (int i = 0; i < ListView4->topLevelItemCount(); ++i)
        listed.insert(ListView4->topLevelItem(i)->data(0, VolumeKeyRole).toInt());
    // The rows the user deleted (those another user deleted meanwhile are gone already).
    for (const auto& [row, values] : VolumesAsRead)
        if (!listed.count(row) && GoToKey(*ds, row) &&
            MainManager->DataVexlor->DeleteRecord(handle, filter(row)) != 1)
            return TVolumeSave::Failed;
    for (int i = 0; i < ListView4->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView4->topLevelItem(i);
        const int row = item->data(0, VolumeKeyRole).toInt();
        const TFieldValues values = {{QStringLiteral("idcar"), Key},
                                     {QStringLiteral("typo"), item->text(0)},
                                     {QStringLiteral("objem"), NumberRule(item->text(1)).Value}};
        const auto read = VolumesAsRead.find(row);
        if (row != 0 && read != VolumesAsRead.end() && GoToKey(*ds, row)) {
            // A row as read: only its changed fields, while the other user has not changed them.
            if (MainManager->DataVexlor->Edit(handle, filter(row)) != 1)
                return TVolumeSave::Failed;
            // Hands over the values from loading, not those just read, so that a change made by
            // someone else in between can be noticed when posting.
            ds->edit(read->second);
            if (!SetFields(handle, values))
                return TVolumeSave::Failed;
            std::optional<vx::ado::RowConflict> refused;
            vx::ado::RowValues kept;
            if (MainManager->DataVexlor->DataSetsList->PostChecked(handle, refused, &kept) == 1)
                continue;
            // No conflict reported means the post failed for another reason. A conflict with
            // gone() true means the row vanished after GoToKey found it; that case skips the block
            // below and reaches the insert.
            if (!refused)
                return TVolumeSave::Failed;
            if (!refused->gone()) {
                // The row as stored now with the user's changes of the fields nobody else changed
                // over it, measured against it next.
                read->second = ds->rowValues();
                vx::ado::RowValues shown = read->second;
                for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
                    shown.insert(it.key(), it.value());
                item->setText(0, shown.value(QStringLiteral("typo")).toString());
                item->setText(1, FieldText(shown.value(QStringLiteral("objem"))));
                Refusal = refused->message();
                return TVolumeSave::Refused;
            }
        } else if (row != 0 && read != VolumesAsRead.end()) {
            // Deleted by another user: it comes back only when the user changed it.
            vx::ado::RowValues asRead = read->second;
            // Compares text with text, passing objem through FieldText as LoadCarVolumes did, so
            // an untouched row matches whatever the field's type. A match is skipped and the other
            // user's deletion stands.
            if (asRead.value(QStringLiteral("typo")).toString() == item->text(0) &&
                FieldText(asRead.value(QStringLiteral("objem"))) == item->text(1))
                continue;
        }
        // Reached by new rows, by changed rows that were deleted elsewhere, and by rows found gone
        // while posting. Each is written as a new record for idcar.
        if (MainManager->DataVexlor->Insert(handle) != 1 || !WriteRow(handle, values))
            return TVolumeSave::Failed;
    }
    return TVolumeSave::Saved;
}

// Reads the units again at each opening. The first one becomes current so that Enter works at
// once; with no units there is no current item and ListView5DblClick assigns nothing.
void TChildPutovky::FillUnitPicker()
{
    ListView5->clear();
    TLookupDataSet units(QStringLiteral("Data11"), QStringLiteral("select * from mj"));
    if (units.Opened())
        units.ForEachRow([&] { new QTreeWidgetItem(ListView5, {units.Text(QStringLiteral("nazev"))}); });
    if (ListView5->topLevelItemCount() > 0)
        ListView5->setCurrentItem(ListView5->topLevelItem(0));
}

// Adds an empty row at the end and opens the picker over it. Both facts are relied on later:
// ListView5DblClick writes to the selected row, and Escape removes the last one.
void TChildPutovky::Vloit2Click()
{
    FillUnitPicker();
    auto* row = new QTreeWidgetItem(ListView4, {QString(), QString()});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView4->setCurrentItem(row);
    // Scrolling has to come before visualItemRect, whose result depends on the scroll position.
    ListView4->scrollToItem(row);
    // Over the first column of the new row.
    const QRect cell = ListView4->visualItemRect(row);
    const QPoint at = ListView4->viewport()->mapTo(ListView4->parentWidget(), cell.topLeft());
    ListView5->setGeometry(ListView4->x() + 1, at.y(), ListView4->columnWidth(0), 80);
    ListView5->show();
    // The picker overlaps its sibling ListView4 and must be stacked above it.
    ListView5->raise();
    // Without the focus, Enter and Escape would not reach the picker's key filter.
    ListView5->setFocus(Qt::OtherFocusReason);
}

// Takes the choice for Enter as well as for a double click. The unit's name is copied as text,
// with no link to its mj record.
void TChildPutovky::ListView5DblClick()
{
    QTreeWidgetItem* unit = ListView5->currentItem();
    QTreeWidgetItem* row = SelectedRow(ListView4);
    ListView5->hide();
    if (unit && row) {
        row->setText(0, unit->text(0));
        VehicleChanged = true;
    }
}

void TChildPutovky::ListView5KeyPress(int Key)
{
    if (Key == Qt::Key_Escape) {
        // The row that "Vložit" added goes again.
        delete ListView4->takeTopLevelItem(ListView4->topLevelItemCount() - 1);
        ListView5->hide();
        return;
    }
    ListView5DblClick();
}

void TChildPutovky::ListView5Exit()
{
    // Hidden by a choice or by Escape: nothing more to do.
    if (ListView5->isHidden())
        return;
    ListView5->hide();
    // The new row stays, with no unit.
    VehicleChanged = true;
}

void TChildPutovky::Zmnaobjemu1Click()
{
    QTreeWidgetItem* row = SelectedRow(ListView4);
    if (!row)
        return;
    const QString answer = CommaText(
        AskValue(this, QStringLiteral("Změna objemu"), QStringLiteral("Zadejte hodnotu"), row->text(1)));
    double value = 0;
    // The parsed number serves only as a test: an answer that is not a number is dropped silently
    // and the old text stays. The text itself is stored, and SaveCarVolumes converts it.
    if (!ReadNumber(answer, value) || answer == row->text(1))
        return;
    row->setText(1, answer);
    VehicleChanged = true;
}

void TChildPutovky::Smazat4Click()
{
    if (QTreeWidgetItem* row = SelectedRow(ListView4)) {
        // Deleting the item also takes it out of the list. A stored record goes only at the next
        // save, when its key is missing from the list; a row not yet saved simply disappears.
        delete row;
        VehicleChanged = true;
    }
}

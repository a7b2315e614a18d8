// The log-book window's page "Náklady": the service and cost records of the selected vehicle or
// person in table carservis, done ones on the left with their total, planned ones on the right;
// new, edit, delete, and the completion of a planned record into a done one.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/costrules.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/masterdata/agendatexts.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/listrowcolours.h"

#include "platform/ado/Error.h"
#include "platform/ado/RecordsetField.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using namespace vx::logbook;
using namespace vx::win;

namespace {

// The name under which each data set here is opened. The methods then address the data by the
// set's own Name() and not by this constant.
const QString RecordsData = QStringLiteral("Data1");

// The columns of a list item.
enum TCostColumn { DateColumn, KmColumn, HoursColumn, DescriptionColumn, PriceColumn, KindColumn };

// The picture of a planned record: a clock.
QIcon PlannedPicture()
{
    // The icon is drawn once and shared. The post routine deletes it while the application object
    // is being destroyed, as pixmaps must not outlive it, and the reset pointer lets a later call
    // draw it anew.
    static QIcon* cache = nullptr;
    if (!cache) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1.5));
        p.setBrush(QColor(0xf4, 0xf8, 0xfd));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        cache = new QIcon(pixmap);
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    return *cache;
}

// A number column as the lists show it: its shortest form with a decimal comma, 0 when empty.
QString NumberText(const QVariant& Value)
{
    return vx::text::formatNumber(Value.toDouble());
}

vx::ado::Currency PriceOf(const QVariant& Value)
{
    // A value that gives no currency counts as zero, so an empty price does not disturb the total.
    return vx::ado::toCurrency(Value).value_or(vx::ado::Currency{});
}

int RecordKey(const QTreeWidgetItem* Item)
{
    // The key is the one FillServiceLists stored in the date column. Without an item the result is
    // 0, the same value that WriteServiceRecord takes for a new record.
    return Item ? Item->data(DateColumn, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* List)
{
    const QList<QTreeWidgetItem*> items = List->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Drags over the done list go to the window's handlers; its own item drops are never run.
class TDoneListDrops : public QObject {
public:
    // Item views get their drag events on the viewport, so the filter is installed there. The
    // viewport is also its parent and deletes it.
    TDoneListDrops(TChildPutovky* Window, QWidget* Viewport) : QObject(Viewport), Window(Window)
    {
        Viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        // An enter event is also a move event by inheritance, so one cast serves both. The enter
        // must be accepted too, or Qt sends no moves and no drop to the viewport.
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(Event);
            if (Window->ListView1DragOver(drag->source())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true keeps the event from the list, whose own handling would otherwise
            // decide again about the drop.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            QObject* source = drop->source();
            // Copy is reported even if the drag proposed a move, since a view that started a drag
            // removes its row after a move. The source is not checked here: ListView1DragDrop does
            // that.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The record dialog runs once the drag has ended.
            QTimer::singleShot(0, Window, [window = Window, source] { window->ListView1DragDrop(source); });
            return true;
        }
        default:
            return QObject::eventFilter(Watched, Event);
        }
    }

private:
    TChildPutovky* Window;
};

QAction* MenuItem(QMenu* Menu, const char* Name, const QString& Caption)
{
    QAction* item = Menu->addAction(Caption);
    item->setObjectName(QString::fromLatin1(Name));
    return item;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The page's controls

void TChildPutovky::ConnectCostCommands()
{
    // PopupMenu3 belongs to the done list and PopupMenu4 to the planned one. The planned list has
    // one command more, which turns a plan into a done record.
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Vloitzznam1 = MenuItem(PopupMenu3, "Vloitzznam1", QStringLiteral("Vložit záznam"));
    Editovatzznam1 = MenuItem(PopupMenu3, "Editovatzznam1", QStringLiteral("Editovat záznam"));
    Smazatzznam1 = MenuItem(PopupMenu3, "Smazatzznam1", QStringLiteral("Smazat záznam"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Vloitzznam2 = MenuItem(PopupMenu4, "Vloitzznam2", QStringLiteral("Vložit záznam"));
    Editovatzznam2 = MenuItem(PopupMenu4, "Editovatzznam2", QStringLiteral("Editovat záznam"));
    Smazatzznam2 = MenuItem(PopupMenu4, "Smazatzznam2", QStringLiteral("Smazat záznam"));
    Vytvoservisnzznam1 = MenuItem(PopupMenu4, "Vytvoservisnzznam1", QStringLiteral("Vytvoř servisní záznam"));

    // Ties an action to a handler without arguments. Menu item and tool button of the same command
    // are joined to the same handler, so both run the same code.
    const auto join = [this](QAction* Control, void (TChildPutovky::*Handler)()) {
        connect(Control, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    };
    join(Vloitzznam1, &TChildPutovky::Vloitzznam1Click);
    join(SpeedButton19, &TChildPutovky::Vloitzznam1Click);
    join(Editovatzznam1, &TChildPutovky::Editovatzznam1Click);
    join(SpeedButton23, &TChildPutovky::Editovatzznam1Click);
    join(Smazatzznam1, &TChildPutovky::Smazatzznam1Click);
    join(SpeedButton20, &TChildPutovky::Smazatzznam1Click);
    join(Vloitzznam2, &TChildPutovky::Vloitzznam2Click);
    join(SpeedButton21, &TChildPutovky::Vloitzznam2Click);
    join(Editovatzznam2, &TChildPutovky::Editovatzznam2Click);
    join(SpeedButton24, &TChildPutovky::Editovatzznam2Click);
    join(Smazatzznam2, &TChildPutovky::Smazatzznam2Click);
    join(SpeedButton22, &TChildPutovky::Smazatzznam2Click);
    join(Vytvoservisnzznam1, &TChildPutovky::Vytvoservisnzznam1Click);

    // Qt gives the requested position of a scroll area in viewport coordinates. Mapping it from
    // the list itself would shift the menu by the header and the frame.
    for (auto [list, menu] : {std::pair{ListView1, PopupMenu3}, std::pair{ListView2, PopupMenu4}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // Through copies: clang 14 cannot capture a structured binding.
        connect(
            list, &QWidget::customContextMenuRequested, this,
            [list = list, menu = menu](const QPoint& At) { menu->popup(list->viewport()->mapToGlobal(At)); });
    }
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { Editovatzznam1Click(); });
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { Editovatzznam2Click(); });
    // The commands follow the selection: they are on while an item is selected and go off when the
    // selection is emptied.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
            [this] { EnableDoneListCommands(SelectedItem(ListView1) != nullptr); });
    connect(ListView2, &QTreeWidget::itemSelectionChanged, this,
            [this] { EnablePendingListCommands(SelectedItem(ListView2) != nullptr); });

    // A planned record is dragged onto the done list; the pending list keeps its rows.
    ListView2->setDragEnabled(true);
    // DragOnly keeps the pending list from taking drops, and the copy action keeps the dragged row
    // in it until the lists are filled again.
    ListView2->setDragDropMode(QAbstractItemView::DragOnly);
    ListView2->setDefaultDropAction(Qt::CopyAction);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    new TDoneListDrops(this, ListView1->viewport());

    // A date with its picture stays readable in the lists' font.
    for (QTreeWidget* list : {ListView1, ListView2}) {
        // The column needs the width of a ten-character date plus 30 pixels. It is only widened
        // for that: a date needing 100 sets a column of 80 to 100, while one of 120 stays.
        const int date = list->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2023")) + 16 + 14;
        list->setColumnWidth(DateColumn, std::max(list->columnWidth(DateColumn), date));
    }
    // No selection signal has come yet, so the commands are switched off by hand until
    // FillServiceLists selects a record.
    EnableDoneListCommands(false);
    EnablePendingListCommands(false);
}

// Covers the commands that need a selected record, on the page and in the main window. Adding is
// left out, because it needs an owner and no selected record.
void TChildPutovky::EnableDoneListCommands(bool Enable)
{
    for (QAction* a : {SpeedButton20, SpeedButton23, Editovatzznam1, Smazatzznam1})
        a->setEnabled(Enable);
    EnableMainItem("Editovatservis1", Enable);
    EnableMainItem("Smazatservis1", Enable);
}

// The counterpart for the planned list, which also switches the command that completes a plan. An
// action added for a selected plan has to be listed here.
void TChildPutovky::EnablePendingListCommands(bool Enable)
{
    for (QAction* a : {SpeedButton22, SpeedButton24, Editovatzznam2, Smazatzznam2, Vytvoservisnzznam1})
        a->setEnabled(Enable);
    EnableMainItem("Editovatpoadavek1", Enable);
    EnableMainItem("Smazatpoadavek1", Enable);
    EnableMainItem("Vytvoitservisnzznam1", Enable);
}

// ---------------------------------------------------------------------------------------------
// The lists

QString TChildPutovky::OneLineText(const QString& Text)
{
    // The namespace must stay in the call. Without it the member itself would be found first and
    // would call itself without end.
    return vx::logbook::OneLineText(Text);
}

// Reads the owner's records once, deals them out to the two lists and shows the sum of the done
// ones. The actions call it after their writes, also after a failed one, so the lists follow the
// table. It deletes the old items, so no item pointer may be used after it.
void TChildPutovky::FillServiceLists(int Key, bool Vehicle)
{
    QList<QTreeWidgetItem*> done, pending;
    vx::ado::Currency total;
    {
        // The key alone does not identify the owner, as a vehicle and a person may have the same
        // one. The column car tells them apart, with -1 for a vehicle and 0 for a person.
        TLookupDataSet records(
            RecordsData, QStringLiteral("select * from carservis where idklic = :idklic and car = :car"),
            {{QStringLiteral("idklic"), Key}, {QStringLiteral("car"), Vehicle ? -1 : 0}});
        records.ForEachRow([&] {
            const QVariant price = records.Field(QStringLiteral("castka"));
            // Records with a state other than 0 are in neither list nor in the total.
            // CompletePlannedRecord gives a completed plan the state 1, which takes it out of the
            // planned list while its row stays in the table.
            if (records.Integer(QStringLiteral("stav")) != 0)
                return;
            const bool isDone = records.Flag(QStringLiteral("servis"));
            // The texts must stand in the order of TCostColumn, because alignment, icon and key
            // are set through its names.
            auto* item = new QTreeWidgetItem(
                QStringList{vx::text::formatDate(records.Field(QStringLiteral("datum")).toDateTime().date()),
                            NumberText(records.Field(QStringLiteral("km"))),
                            NumberText(records.Field(QStringLiteral("mh"))),
                            OneLineText(records.Text(QStringLiteral("text1"))), NumberText(price),
                            records.Text(QStringLiteral("ucel"))});
            // The record's key travels with the item, and RecordKey reads it back from the same
            // column and role.
            item->setData(DateColumn, Qt::UserRole, records.Integer(QStringLiteral("klic")));
            for (int column : {KmColumn, HoursColumn, PriceColumn})
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            item->setIcon(DateColumn, isDone ? Picture(1) : PlannedPicture());
            if (isDone) {
                // Only done records are added up: done prices of 1500 and 200 beside a planned one
                // of 900 give a total of 1700.
                total.scaled += PriceOf(price).scaled;
                done << item;
            } else {
                pending << item;
            }
        });
    }
    for (auto [list, items] : {std::pair{ListView1, &done}, std::pair{ListView2, &pending}}) {
        {
            // Signals are blocked while the rows are exchanged, so the selection handlers do not
            // run on a half-filled list. The blocker ends with this block, so selecting the first
            // row afterwards does send its signal and enables the commands. An empty list sends
            // none, which is why its commands are switched off by a direct call.
            const QSignalBlocker quiet(list);
            list->clear();
            list->addTopLevelItems(*items);
            for (int i = 0; i < items->size(); ++i)
                PaintListRow(items->at(i), i);
        }
        // The first record selected enables the list's commands.
        if (items->isEmpty())
            (this->*(list == ListView1 ? &TChildPutovky::EnableDoneListCommands
                                       : &TChildPutovky::EnablePendingListCommands))(false);
        else
            list->setCurrentItem(items->first());
    }
    Label43->setText(ServiceTotalText(total));
}

// ---------------------------------------------------------------------------------------------
// Reading and writing records

bool TChildPutovky::ReadServiceRecord(int RecordKey, TServiceTexts& Texts, TRecordAsRead& AsRead)
{
    // Fetches one record by its key as texts for the dialog, and fills AsRead with the state that
    // the later write is compared against. The result is false when no row came back, for instance
    // because it has been deleted meanwhile.
    TLookupDataSet record(RecordsData, QStringLiteral("select * from carservis where klic = :klic"),
                          {{QStringLiteral("klic"), RecordKey}});
    bool found = false;
    // Cleared before the read, so that nothing kept from an earlier round remains when the record
    // is not found.
    AsRead.Clear();
    record.FirstRow([&] {
        found = true;
        // Kept by the name of the open data set, so it has to happen here, while the set stands on
        // the row.
        AsRead.Keep(record.Name());
        // As the lists show them, the description in full.
        Texts = {vx::text::formatDate(record.Field(QStringLiteral("datum")).toDateTime().date()),
                 NumberText(record.Field(QStringLiteral("km"))),
                 NumberText(record.Field(QStringLiteral("mh"))),
                 record.Text(QStringLiteral("text1")),
                 NumberText(record.Field(QStringLiteral("castka"))),
                 record.Text(QStringLiteral("ucel"))};
    });
    return found;
}

TRecordAsRead::TPost TChildPutovky::WriteServiceRecord(int OwnerKey, const QString& Date, const QString& Km,
                                                       const QString& EngineHours, const QString& Description,
                                                       const QString& Price, int RecordKey, bool Done,
                                                       int State, const QString& CostKind,
                                                       TRecordAsRead& AsRead)
{
    using vx::ado::FieldType;
    constexpr auto Failed = TRecordAsRead::TPost::Failed;
    // Writes one record: a key of 0 inserts a new row for the owner, any other key edits the
    // existing one through AsRead. The result tells whether the row was saved, was refused, is
    // gone or failed, and the callers decide by it what to tell and whether to try again.
    TLookupDataSet records(RecordsData, QStringLiteral("select * from carservis where idklic = :idklic"),
                           {{QStringLiteral("idklic"), OwnerKey}});
    // Without an open set there is no row to edit or to add to, so the write fails before anything
    // is touched.
    if (!records.Opened())
        return Failed;
    const QString& data = records.Name();
    // The owner's key is set only on a new row and is not among the values below, so an edit does
    // not move a record to another owner.
    if (RecordKey != 0) {
        if (AsRead.Edit(data, RecordKey) != 1)
            return Failed;
    } else if (MainManager->DataVexlor->Insert(data) != 1 ||
               MainManager->DataVexlor->SetFieldValue(data, QStringLiteral("idklic"), OwnerKey).toInt() !=
                   1) {
        return Failed;
    }

    // The typed texts: one that does not convert to its column is told and leaves the column as
    // it was; the row is written with the others.
    const struct {
        const char* column;
        const char* caption;
        FieldType type;
        const QString& text;
    } typed[] = {
        {"datum", "Datum", FieldType::DateTime, Date},
        {"km", "Stav tachometru", FieldType::Integer, Km},
        {"mh", "Stav motohodin", FieldType::Float, EngineHours},
        {"castka", "Cena", FieldType::Currency, Price},
    };
    // Yes is stored as -1 and no as 0, which FillServiceLists relies on when it filters by car.
    // Description and cost kind are cut to their greatest lengths, so a longer text loses its end.
    QVariantMap values{{QStringLiteral("servis"), Done ? -1 : 0},
                       {QStringLiteral("text1"), Description.left(DescriptionLength)},
                       {QStringLiteral("stav"), State},
                       {QStringLiteral("car"), VehicleSelected ? -1 : 0},
                       {QStringLiteral("ucel"), CostKind.left(CostKindLength)}};
    // The four typed texts are tried one by one, and a bad one does not stop the others. If the km
    // text does not convert, the user is told and km is left out, while date, hours and price
    // still go into the row.
    for (const auto& t : typed) {
        try {
            // The conversion is only a test and its result is dropped. The column gets the text
            // itself, and only when no error was thrown.
            vx::ado::convertToFieldType(t.type, t.text);
            values.insert(QString::fromLatin1(t.column), t.text);
        } catch (const vx::ado::Error& e) {
            messageBox(this,
                       QStringLiteral("Hodnota „%1“ v poli „%2“ nebyla uložena: %3")
                           .arg(t.text, QString::fromUtf8(t.caption), e.message()),
                       CaptionError, MB_OK | MB_ICONERROR);
        }
    }
    // Only the fields changed since the record was read are written.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (MainManager->DataVexlor->SetFieldValue(data, it.key(), it.value()).toInt() != 1)
            return Failed;
    // Up to here the fields are only set. The row is posted in this one step, and its result goes
    // back to the caller unchanged.
    return AsRead.Post(data);
}

void TChildPutovky::DeleteServiceRow(int RecordKey, bool Vehicle)
{
    // The set is opened on this one record, and its name is what DeleteRecord works on. The
    // condition repeats the key and adds the kind of owner, so a person's record is not deleted
    // while a vehicle is meant.
    TLookupDataSet record(RecordsData, QStringLiteral("select * from carservis where klic = :klic"),
                          {{QStringLiteral("klic"), RecordKey}});
    if (record.Opened())
        MainManager->DataVexlor->DeleteRecord(
            record.Name(), QStringLiteral("klic=%1 and car=%2").arg(RecordKey).arg(Vehicle ? -1 : 0));
}

// ---------------------------------------------------------------------------------------------
// The actions

bool TChildPutovky::ServiceOwner(int& Key) const
{
    // A record can be added to a node under the vehicles or to an active person, and only with a
    // key other than 0. Key is filled in either case, so the caller must look at the result before
    // using it.
    const TNodeInfo node = SelectedInfo();
    Key = node.Key;
    if ((node.Parent == TGroup::Vehicles || node.IsActivePerson()) && node.Key != 0)
        return true;
    messageBox(QStringLiteral("Záznam lze vložit jen k uloženému vozidlu nebo k osobě."), CaptionInformation,
               MB_OK | MB_ICONINFORMATION);
    return false;
}

void TChildPutovky::NewServiceRecord(int Mode)
{
    // Checks the owner first, so the dialog is not shown for a node that cannot hold a record. The
    // mode decides both the proposed description and whether the record is written as done or
    // planned.
    int owner = 0;
    if (!ServiceOwner(owner))
        return;
    // The order of the six texts is date, km, engine hours, description, price and cost kind.
    // ReadServiceRecord fills them the same way, and the calls of WriteServiceRecord pick them by
    // index.
    TServiceTexts texts{vx::text::formatDate(QDate::currentDate()),
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        NewRecordDescription(Mode),
                        QStringLiteral("0"),
                        QString()};
    TInOutManager* io = InOut();
    if (!io || !io->ShowServiceDialog(texts, Mode))
        return;
    // Nothing was read for a new record, so an empty object is handed over in place of a stored
    // state.
    TRecordAsRead none;
    // The 0 after the price is the record key and asks for an insert. The 0 after the done flag is
    // the state, which makes the record show up in a list.
    WriteServiceRecord(owner, texts[0], texts[1], texts[2], texts[3], texts[4], 0, IsDoneMode(Mode), 0,
                       texts[5], none);
    FillServiceLists(owner, VehicleSelected);
}

void TChildPutovky::EditServiceRecord(int Mode)
{
    // The mode also names the list whose selected item is edited, so mode and list cannot
    // disagree.
    const QTreeWidgetItem* item = SelectedItem(IsDoneMode(Mode) ? ListView1 : ListView2);
    TInOutManager* io = InOut();
    if (!item || !io)
        return;
    // Key and owner are taken before the dialog, so the write does not depend on the item or on
    // the selection afterwards.
    const int key = RecordKey(item);
    const int owner = SelectedInfo().Key;
    TRecordAsRead asRead;
    // The record as stored when the dialog opens; after another user's change of a field the
    // user changed too, the dialog opens again with the record as stored now and the user's
    // other changes over it.
    for (TServiceTexts texts; ReadServiceRecord(key, texts, asRead) && io->ShowServiceDialog(texts, Mode);) {
        const TRecordAsRead::TPost posted =
            WriteServiceRecord(owner, texts[0], texts[1], texts[2], texts[3], texts[4], key, IsDoneMode(Mode),
                               0, texts[5], asRead);
        // Only a refused write leads to another round, in which the record is read afresh. Saved,
        // failed and gone end the loop, and of these only gone is told through asRead.
        if (posted != TRecordAsRead::TPost::Refused) {
            if (posted == TRecordAsRead::TPost::Gone)
                asRead.Tell(this);
            break;
        }
        // The user hears of the conflict before the dialog opens again with the newly read record.
        asRead.Tell(this);
    }
    FillServiceLists(owner, VehicleSelected);
}

void TChildPutovky::DeleteServiceRecord(bool FromDoneList)
{
    // The question comes before the selection is looked up, so the item deleted is the one
    // selected when the user said yes.
    if (messageBox(this, DeleteQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QTreeWidgetItem* item = SelectedItem(FromDoneList ? ListView1 : ListView2);
    if (!item)
        return;
    // The key has to be read before the refill, which deletes the item.
    DeleteServiceRow(RecordKey(item), VehicleSelected);
    FillServiceLists(SelectedInfo().Key, VehicleSelected);
}

void TChildPutovky::CompletePlannedRecord()
{
    const QTreeWidgetItem* item = SelectedItem(ListView2);
    TInOutManager* io = InOut();
    if (!item || !io)
        return;
    // Turns the selected plan into a done record. The plan is read from the table and not from the
    // list, the user edits a copy as a done record, and then the plan is closed and the done
    // record inserted in one transaction.
    const int key = RecordKey(item);
    TServiceTexts planned;
    TRecordAsRead asRead;
    // The plan is no longer in the table, so the lists are filled again to drop its row, and no
    // dialog is shown.
    if (!ReadServiceRecord(key, planned, asRead)) {
        FillServiceLists(SelectedInfo().Key, VehicleSelected);
        return;
    }
    // Two sets of texts are needed: planned goes back unchanged into the closed plan, while the
    // user's edits in texts go only into the new record.
    TServiceTexts texts = planned;
    // Cancelling here leaves the plan open, as nothing has been written yet.
    if (!io->ShowServiceDialog(texts, VehicleSelected ? DoneVehicleService : DonePersonCost))
        return;
    const int owner = SelectedInfo().Key;
    {
        // The plan is closed only together with its done record.
        vx::engineui::TFirmTransaction transaction;
        TRecordAsRead none;
        // The starting value covers a transaction that did not start: the check at the end then
        // finds neither refused nor gone and tells nothing more.
        TRecordAsRead::TPost closed = TRecordAsRead::TPost::Failed;
        if (!transaction.Started()) {
            // Each condition of the chain runs only if the one before held. The plan is written
            // with state 1, then the done record with key 0 and state 0, and Commit is called only
            // when both were saved.
            messageBox(this, transaction.Error, CaptionError, MB_OK | MB_ICONERROR);
        } else if ((closed = WriteServiceRecord(owner, planned[0], planned[1], planned[2], planned[3],
                                                planned[4], key, false, 1, planned[5], asRead)) ==
                       TRecordAsRead::TPost::Saved &&
                   WriteServiceRecord(owner, texts[0], texts[1], texts[2], texts[3], texts[4], 0, true, 0,
                                      texts[5], none) == TRecordAsRead::TPost::Saved &&
                   !transaction.Commit()) {
            // Reached only when both writes were saved and the commit itself failed.
            messageBox(this, transaction.Error, CaptionError, MB_OK | MB_ICONERROR);
        }
        // Told only when another change got in the way of closing the plan. In that case the done
        // record was not written, since the chain stopped at the first write.
        if (closed == TRecordAsRead::TPost::Refused || closed == TRecordAsRead::TPost::Gone)
            asRead.Tell(this);
    }
    // The transaction object is gone by now, so the lists are read after its end and show the
    // final state.
    FillServiceLists(owner, VehicleSelected);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TChildPutovky::Vloitzznam1Click()
{
    // True stands for the done list and false for the planned one. ServiceMode turns it into the
    // dialog's mode, which NewServiceRecord and EditServiceRecord translate back with IsDoneMode.
    NewServiceRecord(ServiceMode(true));
}

void TChildPutovky::Editovatzznam1Click()
{
    EditServiceRecord(ServiceMode(true));
}

void TChildPutovky::Smazatzznam1Click()
{
    // Deleting needs no dialog mode, so the flag for the list is passed directly.
    DeleteServiceRecord(true);
}

void TChildPutovky::Vloitzznam2Click()
{
    NewServiceRecord(ServiceMode(false));
}

void TChildPutovky::Editovatzznam2Click()
{
    EditServiceRecord(ServiceMode(false));
}

void TChildPutovky::Smazatzznam2Click()
{
    DeleteServiceRecord(false);
}

void TChildPutovky::Vytvoservisnzznam1Click()
{
    CompletePlannedRecord();
}

bool TChildPutovky::ListView1DragOver(QObject* Source) const
{
    // Only a drag that began in the pending list of this very window is taken. One from another
    // log-book window has a different source and is turned down.
    return Source && Source == ListView2;
}

void TChildPutovky::ListView1DragDrop(QObject* Source)
{
    // The check is repeated because the event filter accepts each drop without looking at its
    // source. The drop carries no record key: the plan completed is the one selected in the
    // pending list.
    if (ListView1DragOver(Source))
        CompletePlannedRecord();
}

// The main window's "Servis" and "Požadavky na servis".
void TChildPutovky::Vlo6it1Click(QObject*)
{
    // The main window's items go through the page's own handlers, so both ways behave alike. The
    // sender is not used.
    Vloitzznam1Click();
}

void TChildPutovky::Editovat1Click(QObject*)
{
    Editovatzznam1Click();
}

void TChildPutovky::Smazat2Click(QObject*)
{
    Smazatzznam1Click();
}

void TChildPutovky::Vloit1Click(QObject*)
{
    Vloitzznam2Click();
}

void TChildPutovky::Editovat2Click(QObject*)
{
    Editovatzznam2Click();
}

void TChildPutovky::Smazat3Click(QObject*)
{
    Smazatzznam2Click();
}

void TChildPutovky::Vytvoitservisnzznam1Click(QObject*)
{
    // Menu, drop and main window thus end in the same CompletePlannedRecord, which looks for the
    // selected plan itself and does nothing without one.
    Vytvoservisnzznam1Click();
}

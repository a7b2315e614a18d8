/*
 * Common pieces of the exchange dialogs: controls with object names, the frame of a dialog listing
 * pairs, lists whose rows carry a database key, and short record operations. FillKeyedList stores
 * the key "klic" in each row under KeyRole, SelectedKey reads it back, and the delete functions
 * take it from there; 0 stands for no record throughout. The data calls go through MainManager's
 * DataVexlor under a handle given by the caller. ForEachRow moves the current row of that handle,
 * and FieldText reads from it.
 */
#include "vexmain/exchange/dialogrows.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/engineuidata.h"

#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/listroles.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx::exchange {

TDropDownComboBox* MakeDropDownList(QWidget* parent, const char* name)
{
    auto* combo = new TDropDownComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    return combo;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps Enter in a dialog with its default button even while this button has the focus.
    button->setAutoDefault(false);
    return button;
}

QTreeWidget* MakeKeyedList(QWidget* parent, const char* name, const QStringList& captions)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    // One selected row at most, which is why SelectedKey may look at the first one alone.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(captions);
    list->header()->setStretchLastSection(true);
    return list;
}

TPairListDialog::TPairListDialog(QWidget* Owner, const QString& heading) : QDialog(Owner)
{
    // The frame comes first, since the list goes into its content layout and the two buttons into
    // its button row.
    const TWizardFrame frame = BuildWizardFrame(this, heading);
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    Buttons = frame.Buttons;
    ListView1 = MakeKeyedList(this, "ListView1",
                              {QStringLiteral("Od"), QStringLiteral("Do"), QStringLiteral("Operace")});
    ListView1->setColumnWidth(0, 100);
    ListView1->setColumnWidth(1, 100);
    frame.Content->addWidget(ListView1, 1);
    Button5 = MakeButton(this, "Button5", QStringLiteral("Vložít"));
    Button4 = MakeButton(this, "Button4", QStringLiteral("Smazat"));
    // Positions 0 and 1 put both buttons ahead of whatever the frame has already placed in the
    // row.
    Buttons->insertWidget(0, Button5);
    Buttons->insertWidget(1, Button4);
}

int RowKey(const QTreeWidgetItem* row)
{
    return row ? row->data(0, KeyRole).toInt() : 0;
}

int SelectedKey(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? 0 : RowKey(rows.first());
}

// Runs step once for each row of the query, with that row current under the handle. False means
// that the query did not open; an empty result is true without a single step. The number of rows
// is taken beforehand, so step must not move the handle's current row, or rows would be skipped.
bool ForEachRow(const QString& handle, const QString& sql, const QVariantMap& parameters,
                const std::function<void()>& step)
{
    vx::engineui::TEditDataSet rows(handle, sql, parameters);
    if (!rows.Opened())
        return false;
    const int count = rows.RowCount();
    MainManager->DataVexlor->First(handle);
    for (int i = 0; i < count; ++i) {
        step();
        MainManager->DataVexlor->Next(handle);
    }
    return true;
}

QString FieldText(const QString& handle, const char* field)
{
    return MainManager->DataVexlor->GetFieldValue(handle, QString::fromLatin1(field)).toString();
}

void FillKeyedList(QTreeWidget* list, const QString& handle, const QString& sql,
                   const QVariantMap& parameters, const std::function<QStringList()>& columns)
{
    // Cleared before the query runs, so a query that does not open leaves an empty list and not
    // the old rows.
    list->clear();
    ForEachRow(handle, sql, parameters, [&] {
        // The columns function takes no row: it reads the current one of the handle, for instance
        // through FieldText. The query must also select "klic", from which the row gets its key.
        auto* row = new QTreeWidgetItem(list, columns());
        row->setData(0, KeyRole,
                     MainManager->DataVexlor->GetFieldValue(handle, QStringLiteral("klic")).toInt());
    });
}

QAction* AddRowMenu(QTreeWidget* list, const char* menuName, const char* itemName, const QString& text)
{
    auto* menu = new QMenu(list);
    menu->setObjectName(QString::fromLatin1(menuName));
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(itemName));
    // Starts disabled, and nothing here enables it; that is up to the caller, through the returned
    // action.
    item->setEnabled(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list reports the position relative to its viewport, so it is mapped from there and not
    // from the list widget, which would be off by the header's height.
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return item;
}

bool AskYes(QWidget* parent, const QString& question)
{
    return vx::win::messageBox(parent, question, vx::win::CaptionQuestion,
                               vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) == vx::win::IDYES;
}

void Error(QWidget* parent, const QString& text)
{
    vx::win::messageBox(parent, text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

bool DeleteRecordByKey(const QString& handle, const char* table, int key)
{
    // SelectedKey gives 0 when no row is selected, so 0 never reaches the database.
    if (key == 0)
        return false;
    // The record is read under the handle before the delete, and a record already gone ends here
    // with false. The table name is put into the text because SQL cannot bind it as a parameter;
    // the key is bound.
    vx::engineui::TEditDataSet record(
        handle, QStringLiteral("select * from %1 where klic=:klic").arg(QLatin1String(table)),
        {{QStringLiteral("klic"), key}});
    if (record.RowCount() == 0)
        return false;
    return MainManager->DataVexlor->DeleteRecord(handle, QStringLiteral("klic=") + QString::number(key)) == 1;
}

bool DeleteSelectedRecord(QTreeWidget* list, const QString& question, const QString& handle,
                          const char* table)
{
    const int key = SelectedKey(list);
    if (key == 0 || !AskYes(list->window(), question))
        return false;
    // The result is not passed on: true tells the caller that the user agreed, not that a record
    // was deleted.
    DeleteRecordByKey(handle, table, key);
    return true;
}

} // namespace vx::exchange

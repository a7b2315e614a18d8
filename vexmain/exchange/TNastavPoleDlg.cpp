/*
 * Lists the field pairs of one table pair and changes them directly in imexpole. Execute must come
 * before any change, because its PairKey picks the rows that are listed and is written into each
 * inserted row. A button click asks the user, calls the matching Insert, Delete or Set method and
 * then has FillFieldPairList read the table again, so the list shows what is stored and not what
 * was intended. Each refill and each selection change ends in ListView1SelectItem, which decides
 * whether the buttons that need a row can be pressed.
 */
#include "vexmain/exchange/TNastavPoleDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using vx::engineui::TEditDataSet;

namespace {

// Reading, inserting, editing and deleting all go through this one named data set, so a field is
// read or set in whichever query was opened under the name last.
const QString PairsHandle = QStringLiteral("Open");

} // namespace

TNastavPoleDlg::TNastavPoleDlg(QWidget* Owner) : TPairListDialog(Owner, QStringLiteral("Návaznost polí"))
{
    setObjectName(QStringLiteral("NastavPoleDlg"));
    setWindowTitle(QStringLiteral("Nastavení polí"));
    SetHelpContext(this, HelpExchangeTables);
    ShowMainWindowPicture(Image1);

    Button3 = vx::exchange::MakeButton(this, "Button3", QStringLiteral("Operace"));
    // Positions count from zero, so the button becomes the third in the row.
    Buttons->insertWidget(2, Button3);
    // Button3 must exist by now, as the method enables or disables it. With nothing selected yet,
    // both row buttons start disabled.
    ListView1SelectItem();

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TNastavPoleDlg::ListView1SelectItem);
    connect(Button5, &QPushButton::clicked, this, &TNastavPoleDlg::Button5Click);
    connect(Button4, &QPushButton::clicked, this, &TNastavPoleDlg::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TNastavPoleDlg::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

TNastavPoleDlg::~TNastavPoleDlg() = default;

void TNastavPoleDlg::Execute(int pairKey, int definitionKey, const QString& sourceConnection,
                             const QString& targetPath, const QString& sourceTable,
                             const QString& targetTable, int /*knownSource*/)
{
    PairKey = pairKey;
    DefinitionKey = definitionKey;
    SourceConnection = sourceConnection;
    TargetPath = targetPath;
    SourceTable = sourceTable;
    TargetTable = targetTable;
    // The query takes PairKey, so the members have to be set first.
    FillFieldPairList();
}

void TNastavPoleDlg::FillFieldPairList()
{
    using vx::exchange::FieldText;
    vx::exchange::FillKeyedList(
        ListView1, PairsHandle, QStringLiteral("select * from imexpole where idtab=:idtab"),
        {{QStringLiteral("idtab"), PairKey}}, [] {
            // One list row per record: source field, target field, operation.
            return QStringList{FieldText(PairsHandle, "odpole"), FieldText(PairsHandle, "dopole"),
                               FieldText(PairsHandle, "operace")};
        });
    // The buttons are set from the refilled list itself, without relying on a selection signal.
    ListView1SelectItem();
}

int TNastavPoleDlg::InsertFieldPair(const QString& sourceField, const QString& targetField)
{
    if (sourceField.isEmpty() || targetField.isEmpty())
        return 0;
    // The filter klic=0 opens the table for inserting without loading the pairs already stored.
    TEditDataSet pairs(PairsHandle, QStringLiteral("select * from imexpole where klic=0"));
    return pairs.InsertRow({{QStringLiteral("odpole"), sourceField},
                            {QStringLiteral("dopole"), targetField},
                            {QStringLiteral("idtab"), PairKey}}) > 0
               ? 1
               : 0;
}

int TNastavPoleDlg::DeleteFieldPair(int key)
{
    return vx::exchange::DeleteRecordByKey(PairsHandle, "imexpole", key) ? 1 : 0;
}

int TNastavPoleDlg::SetFieldPairOperation(int key, const QString& operation)
{
    TEditDataSet pair(PairsHandle, QStringLiteral("select * from imexpole where klic=:klic"),
                      {{QStringLiteral("klic"), key}});
    // A key whose row is gone ends here with 0. For key 12 the edited record is located by
    // "klic=12", and anything but 1 from Edit also gives up before a value is set.
    if (pair.RowCount() == 0 ||
        MainManager->DataVexlor->Edit(PairsHandle, QStringLiteral("klic=") + QString::number(key)) != 1)
        return 0;
    MainManager->DataVexlor->SetFieldValue(PairsHandle, QStringLiteral("operace"), operation);
    // The result of Post is passed on as it is, not reduced to 1 or 0 as in the insert and the
    // delete.
    return MainManager->DataVexlor->Post(PairsHandle);
}

void TNastavPoleDlg::Button5Click()
{
    TInOutManager* controller = Controller();
    QString sourceField, targetField;
    // The call fills both field names. Without a controller, or when the choice returns zero, the
    // list and the table stay untouched.
    if (!controller || !controller->ShowInsertFieldsDialog(SourceConnection, SourceTable, TargetPath,
                                                           TargetTable, sourceField, targetField))
        return;
    InsertFieldPair(sourceField, targetField);
    FillFieldPairList();
}

void TNastavPoleDlg::Button4Click()
{
    const int key = vx::exchange::SelectedKey(ListView1);
    // Key 0 means no selected row. It is tested first, so the question appears only when there is
    // something to delete.
    if (key == 0 || !vx::exchange::AskYes(this, QStringLiteral("Opravdu si přejete smazat aktuální záznam?")))
        return;
    DeleteFieldPair(key);
    FillFieldPairList();
}

void TNastavPoleDlg::Button3Click()
{
    const int key = vx::exchange::SelectedKey(ListView1);
    if (key == 0 ||
        !vx::exchange::AskYes(this, QStringLiteral("Opravdu si přejete přiřadit operaci převodu KamToLat?")))
        return;
    // This only records the operation in the pair and replaces the one stored before. No data is
    // converted here.
    SetFieldPairOperation(key, QStringLiteral("K2L"));
    FillFieldPairList();
}

void TNastavPoleDlg::ListView1SelectItem()
{
    // "Operace" acts on the selected pair too: without one it would do nothing.
    const bool selected = vx::exchange::SelectedKey(ListView1) != 0;
    Button4->setEnabled(selected);
    Button3->setEnabled(selected);
}

/*
 * Lets the user choose a stored delivery plan to open, or the plan that a save goes to, and leaves
 * the key of the choice in ChosenPlanKey. FillList reads the table rozvoz through named datasets
 * of the data layer into a TPlanRows model, which a table view and an icon view show with one
 * shared selection. Buttons and menu items act on the selected row, write to the database and then
 * bring the list up to date. SetOpenMode or SetSaveMode sets up the dialog first; SetSaveDay has
 * an effect only after SetSaveMode. Key 0 means no plan throughout.
 */
#include "vexmain/planning/TReadRozvozDlg.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmconnection.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include "platform/ado/Error.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace vx::win;

namespace {

// FillList and SetPlanColumn share this handle, so neither may run while the other still holds its
// dataset.
const QString ListHandle = QStringLiteral("Open");
const QString NewHandle = QStringLiteral("Open1");
const QString NoMonth = QStringLiteral("<rok>");

// The plan's date and last change as the list shows them; a date without a value shows nothing.
QString ListDate(const QVariant& value)
{
    // The day and month keep their leading zeros: 5 March 2024 shows as 05.03.2024. The time part
    // is dropped.
    return value.isNull() ? QString() : value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

// The month of a date column; 0 without a value.
int MonthOf(const QVariant& value)
{
    return value.isNull() ? 0 : value.toDateTime().date().month();
}

// Opens a dataset of the one operation on "Con" with its parameters bound; false when it did
// not open (the data layer has reported why).
bool OpenDataSet(const QString& Handle, const QString& Sql, const vx::ado::Params& Values = {})
{
    // The order matters: the dataset must exist before it gets a connection and a command, and the
    // parameters must be bound before Active runs the query. The dataset stays in the list
    // afterwards, so callers pair this with OperationDataSets to remove it.
    MainManager->DataVexlor->CreateDataSet(Handle);
    MainManager->DataVexlor->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), Sql);
    if (TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(Handle))
        rows->setParameters(Values);
    return MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"),
                                                       QStringLiteral("1")) == 1;
}

QString DataLayerMessage()
{
    // Read this straight after the failing call, because it is the message of the whole dataset
    // list and not of one handle.
    return MainManager->DataVexlor->DataSetsList->LastMessage;
}

// Deletes every row of an open dataset, one by one by its key.
bool DeleteAllRows(const QString& Handle)
{
    // The count is taken once, before anything is deleted. Each round then goes back to the first
    // remaining row, so the loop relies on a deleted row leaving the dataset. With three rows it
    // deletes the first one three times.
    const int n = MainManager->DataVexlor->RecordCount(Handle).toInt();
    for (int i = 0; i < n; ++i) {
        MainManager->DataVexlor->First(Handle);
        const int key = MainManager->DataVexlor->GetFieldValue(Handle, QStringLiteral("klic")).toInt();
        if (MainManager->DataVexlor->DeleteRecord(Handle, QStringLiteral("klic=") + QString::number(key)) !=
            1)
            return false;
    }
    // An empty dataset counts as success, so a plan without stops or routes can still be deleted.
    // A negative count skips the loop and is reported as failure.
    return n >= 0;
}

// Datasets of one operation, deleted when it ends however it ends.
class OperationDataSets {
public:
    // The destructor uses MainManager without a check, so an instance may be created only where
    // MainManager is known to exist.
    explicit OperationDataSets(std::initializer_list<QString> Handles) : Handles(Handles) {}
    ~OperationDataSets()
    {
        for (const QString& h : Handles)
            MainManager->DataVexlor->DeleteDataSet(h);
    }
    // A copy would delete the same handles a second time.
    OperationDataSets(const OperationDataSets&) = delete;
    OperationDataSets& operator=(const OperationDataSets&) = delete;

private:
    std::vector<QString> Handles;
};

// A transaction on a connection, rolled back unless committed.
class ScopedTransaction {
public:
    explicit ScopedTransaction(TADOConnection& Connection) : Connection(Connection)
    {
        // If this throws, the object was never constructed and its destructor does not run, so no
        // rollback is tried for a transaction that did not start.
        Connection.beginTransaction();
    }
    ~ScopedTransaction()
    {
        if (Committed)
            return;
        // A destructor must not let an exception out: it may be running while another error is
        // already unwinding the stack, and the program would then end.
        try {
            Connection.rollbackTransaction();
        } catch (const vx::ado::Error&) {
            // The database ends a transaction it cannot roll back by itself; nothing more to do.
        }
    }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;
    void Commit()
    {
        Connection.commitTransaction();
        // Set only after the commit has returned. A commit that throws leaves the flag false, and
        // the destructor still rolls back.
        Committed = true;
    }

private:
    TADOConnection& Connection;
    bool Committed = false;
};

} // namespace

// One row per listed plan: its key, name, date, last change and description.
class TPlanRows : public QAbstractTableModel {
public:
    struct Row {
        int Key = 0;
        QString Name;
        QString Date;
        QString Changed;
        QString Description;
    };

    explicit TPlanRows(QObject* Parent, QIcon Picture)
        : QAbstractTableModel(Parent), Picture(std::move(Picture))
    {
    }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override
    {
        // The list is flat: a valid parent is a row, and rows have no children.
        return Parent.isValid() ? 0 : int(Items.size());
    }
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override
    {
        return Parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (!Index.isValid() || Index.row() >= rowCount())
            return {};
        const Row& r = Items[size_t(Index.row())];
        if (Role == Qt::DecorationRole && Index.column() == 0)
            return Picture;
        // The tooltip repeats the cell text, which helps where a column is too narrow to show it
        // whole.
        if (Role != Qt::DisplayRole && Role != Qt::ToolTipRole)
            return {};
        switch (Index.column()) {
        case 0:
            return r.Name;
        case 1:
            return r.Date;
        case 2:
            return r.Changed;
        default:
            return r.Description;
        }
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        static const char* const captions[] = {"Název", "Datum rozvozu", "Datum změny", "Popis"};
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section > 3)
            return {};
        return QString::fromUtf8(captions[Section]);
    }

    void Reset(std::vector<Row> NewItems)
    {
        // Both views drop their selection on a reset, and the selection model sends no
        // selectionChanged for it. Whoever calls this must refresh the buttons itself, as FillList
        // does.
        beginResetModel();
        Items = std::move(NewItems);
        endResetModel();
    }
    void Remove(int Index)
    {
        // The erase must stand between the two calls so that the views can adjust their indexes.
        // The index must be that of an existing row, as it is not checked here.
        beginRemoveRows(QModelIndex(), Index, Index);
        Items.erase(Items.begin() + Index);
        endRemoveRows();
    }
    const Row& At(int Index) const { return Items[size_t(Index)]; }
    int Find(int Key) const
    {
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i].Key == Key)
                return int(i);
        // SelectRow takes -1 as no row and clears the selection, so the result can be passed to it
        // directly.
        return -1;
    }

private:
    std::vector<Row> Items;
    QIcon Picture;
};

TReadRozvozDlg::TReadRozvozDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("ReadRozvozDlg"));
    setWindowTitle(QStringLiteral("Načtení rozvozu"));
    SetHelpContext(this, HelpPlanFile);
    const TWizardFrame frame = BuildWizardFrame(this, QString());
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    QFont font = Label1->font();
    font.setPixelSize(16);
    Label1->setFont(font);
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    Button4 = new QPushButton(QStringLiteral("Smazat"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // Push buttons in a dialog are auto-default, so Enter could press this one. Turning that off
    // keeps Enter from starting a deletion.
    Button4->setAutoDefault(false);
    frame.Buttons->insertWidget(0, Button4);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button3 = new QPushButton(QStringLiteral("Nový"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(Edit1, 1);
    newRow->addWidget(Button3);

    // The position in this list is the month number that FillList compares with MonthOf: entry 0
    // means no filter, entry 3 is March. The order must therefore stay as it is.
    const QStringList months{NoMonth,
                             QStringLiteral("Leden"),
                             QStringLiteral("Únor"),
                             QStringLiteral("Březen"),
                             QStringLiteral("Duben"),
                             QStringLiteral("Květen"),
                             QStringLiteral("Červen"),
                             QStringLiteral("Červenec"),
                             QStringLiteral("Srpen"),
                             QStringLiteral("Září"),
                             QStringLiteral("Říjen"),
                             QStringLiteral("Listopad"),
                             QStringLiteral("Prosince")};
    auto monthList = [&](const char* name, const QString& tip) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(months);
        box->setMaxVisibleItems(months.size());
        box->setToolTip(tip);
        return box;
    };
    ComboBox1 = monthList("ComboBox1", QStringLiteral("Měsíc data rozvozu"));
    ComboBox2 = monthList("ComboBox2", QStringLiteral("Měsíc data změny"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(ComboBox1, 1);
    filters->addWidget(ComboBox2, 1);

    // The dialog is the parent and deletes the model. Both views below read this one instance.
    Rows = new TPlanRows(this, style()->standardIcon(QStyle::SP_FileIcon));
    Views = new QStackedWidget(this);
    Views->setObjectName(QStringLiteral("ListView1Views"));
    ListView1 = new QTreeView(Views);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(Rows);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setIconSize(QSize(16, 16));
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // 70 pixels, or what a date needs in a larger font.
    const int dateWidth =
        std::max(70, ListView1->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 12);
    for (int column : {1, 2}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, dateWidth);
    }
    // The description stays in the model, where RowText can reach it as column 3, but the table
    // does not show it.
    ListView1->setColumnHidden(3, true);
    IconView = new QListView(Views);
    IconView->setObjectName(QStringLiteral("ListView1Icons"));
    IconView->setModel(Rows);
    // This has to follow both setModel calls, since setModel gives a view a new selection model.
    // Sharing it keeps the chosen plan when the user switches views, and lets SelectedRow ask
    // ListView1 alone.
    IconView->setSelectionModel(ListView1->selectionModel());
    IconView->setResizeMode(QListView::Adjust);
    IconView->setWrapping(true);
    Views->addWidget(ListView1);
    Views->addWidget(IconView);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddMenuItem("Pejmenovn1", QStringLiteral("Přejmenování"), &TReadRozvozDlg::Pejmenovn1Click);
    AddMenuItem("Zmnadatumurozvozu1", QStringLiteral("Změna datumu rozvozu"),
                &TReadRozvozDlg::Zmnadatumurozvozu1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    AddMenuItem("Velkikony1", QStringLiteral("Velké ikony"), &TReadRozvozDlg::Velkikony1Click);
    AddMenuItem("Malikony1", QStringLiteral("Malé ikony"), &TReadRozvozDlg::Malikony1Click);
    AddMenuItem("Seznam1", QStringLiteral("Seznam"), &TReadRozvozDlg::Seznam1Click);
    AddMenuItem("Podrobnosti1", QStringLiteral("Podrobnosti"), &TReadRozvozDlg::Podrobnosti1Click);

    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{ListView1, IconView}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->installEventFilter(this);
        // An item view reports the position of a context menu in the coordinates of its viewport,
        // so the viewport does the mapping and not the view.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        // A double click takes the same path as the button, including the question before
        // overwriting.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { Button2Click(); });
    }
    // One connection serves both views, because they share this selection model.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });

    frame.Content->addLayout(newRow);
    frame.Content->addLayout(filters);
    frame.Content->addWidget(Views, 1);

    connect(Button2, &QPushButton::clicked, this, &TReadRozvozDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TReadRozvozDlg::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TReadRozvozDlg::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TReadRozvozDlg::Button4Click);
    // Only a choice of the user filters; setting an entry in code does not.
    connect(ComboBox1, &QComboBox::activated, this, &TReadRozvozDlg::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TReadRozvozDlg::ComboBox2Change);

    // Cancelling returns the value that was passed in, so a caller cannot tell a cancel from an
    // unchanged text. Pejmenovn1Click then simply writes the old name again.
    InputBox = [this](const QString& caption, const QString& prompt, const QString& value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    FormCreate();
    // No rows are loaded yet, so this starts the dialog with Button2 and Button4 disabled.
    UpdateButtons();
}

TReadRozvozDlg::~TReadRozvozDlg() = default;

QAction* TReadRozvozDlg::AddMenuItem(const char* Name, const QString& Caption,
                                     void (TReadRozvozDlg::*Handler)())
{
    QAction* item = PopupMenu1->addAction(Caption);
    item->setObjectName(QString::fromLatin1(Name));
    // The lambda drops the checked argument of triggered, which the handlers do not take.
    connect(item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return item;
}

void TReadRozvozDlg::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    ShowMainWindowPicture(Image1);
}

void TReadRozvozDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Centred on the available area of the screen. With 1920 x 1080 free and a dialog of 600 x
    // 400, the centre 959, 539 gives the corner 659, 339.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // the only plan to open needs no choosing
    if (!SaveMode && Rows->rowCount() == 1 && SelectedRow() < 0) {
        // Not done in save mode, where a preselected row would be an existing plan offered for
        // overwriting.
        SelectRow(0);
        UpdateButtons();
    }
}

bool TReadRozvozDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event is only observed; the base class result is returned, so the views still handle the
    // loss of focus themselves.
    if (Event->type() == QEvent::FocusOut && (Watched == ListView1 || Watched == IconView))
        UpdateButtons();
    return QDialog::eventFilter(Watched, Event);
}

// True only for a DWORD value other than 0. A missing value or one of another type leaves
// overwriting allowed.
bool TReadRozvozDlg::OverwriteBarred()
{
    const auto value = vx::registry::readValue(vx::registry::Root::CurrentUser,
                                               QString::fromLatin1(TSetingManager::ProgramKey) +
                                                   QStringLiteral("\\MainSeting"),
                                               QStringLiteral("NeUmoznitPrepsatRozvoz"));
    return value && value->type == vx::registry::ValueType::DWord && value->number != 0;
}

void TReadRozvozDlg::SetOpenMode()
{
    SaveMode = false;
    Label1->setText(QStringLiteral("Co otevřít?"));
    setWindowTitle(QStringLiteral("Načtení rozvozu"));
    Edit1->hide();
    Button3->hide();
}

void TReadRozvozDlg::SetSaveMode()
{
    SaveMode = true;
    Label1->setText(QStringLiteral("Jak uložit?"));
    setWindowTitle(QStringLiteral("Uložení rozvozu"));
    // Today's date is proposed as the plan name. SetSaveDay can replace it, but only once SaveMode
    // is set.
    Edit1->setText(vx::text::formatDate(vx::clock::now().date()));
    Edit1->show();
    Button3->show();
    NoOverwrite = OverwriteBarred();
    // When overwriting is barred, existing plans cannot be picked at all, and Button3Click
    // finishes the dialog itself once the new plan is stored.
    Views->setEnabled(!NoOverwrite);
    ComboBox1->setCurrentIndex(0);
}

void TReadRozvozDlg::SetSaveDay(const QDate& Day)
{
    if (SaveMode && Day.isValid())
        Edit1->setText(vx::text::formatDate(Day));
}

void TReadRozvozDlg::SetMonth(int Month)
{
    // Accepts 0 for no month and 1 to 12. This only moves the box: the list is not filtered until
    // FillList is called with the same month.
    if (Month >= 0 && Month < ComboBox1->count())
        ComboBox1->setCurrentIndex(Month);
}

void TReadRozvozDlg::FillList(int Month, int ChangeMonth)
{
    std::vector<TPlanRows::Row> listed;
    // Without MainManager, or when the query fails, the list ends up empty instead of keeping the
    // old rows.
    if (MainManager) {
        OperationDataSets datasets{ListHandle};
        if (OpenDataSet(ListHandle, QStringLiteral("select * from rozvoz"))) {
            const int n = MainManager->DataVexlor->RecordCount(ListHandle).toInt();
            MainManager->DataVexlor->First(ListHandle);
            for (int i = 0; i < n; ++i, MainManager->DataVexlor->Next(ListHandle)) {
                const QVariant date =
                    MainManager->DataVexlor->GetFieldValue(ListHandle, QStringLiteral("datvyt"));
                const QVariant changed =
                    MainManager->DataVexlor->GetFieldValue(ListHandle, QStringLiteral("datzmen"));
                // Only the month counts, not the year: with Month 3, plans from March 2023 and
                // March 2024 both stay. A plan without a date has month 0, so it passes only when
                // that filter is off. The skip still moves to the next record, because Next sits
                // in the loop header.
                if ((Month != 0 && MonthOf(date) != Month) ||
                    (ChangeMonth != 0 && MonthOf(changed) != ChangeMonth))
                    continue;
                listed.push_back(
                    {MainManager->DataVexlor->GetFieldValue(ListHandle, QStringLiteral("klic")).toInt(),
                     MainManager->DataVexlor->GetFieldValue(ListHandle, QStringLiteral("nazev")).toString(),
                     ListDate(date), ListDate(changed),
                     MainManager->DataVexlor->GetFieldValue(ListHandle, QStringLiteral("popis")).toString()});
            }
        }
    }
    Rows->Reset(std::move(listed));
    // Resetting the model clears the selection without a signal, so the buttons have to be updated
    // here.
    UpdateButtons();
}

int TReadRozvozDlg::Exec()
{
    return exec();
}

void TReadRozvozDlg::UpdateButtons()
{
    const bool selected = SelectedRow() >= 0;
    Button2->setEnabled(selected);
    Button4->setEnabled(selected);
}

int TReadRozvozDlg::RowCount() const
{
    return Rows->rowCount();
}

int TReadRozvozDlg::RowKey(int Row) const
{
    // Gives 0 for a row out of range, including the -1 of SelectedRow, so callers can test the key
    // alone.
    return Row >= 0 && Row < Rows->rowCount() ? Rows->At(Row).Key : 0;
}

QString TReadRozvozDlg::RowText(int Row, int Column) const
{
    // A row or column out of range gives an invalid index, and its text is empty.
    return Rows->index(Row, Column).data().toString();
}

int TReadRozvozDlg::SelectedRow() const
{
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    // The views allow a single selection, so the first entry is the only one.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TReadRozvozDlg::SelectRow(int Row)
{
    const QModelIndex index = Rows->index(Row, 0);
    if (!index.isValid()) {
        ListView1->selectionModel()->clearSelection();
        return;
    }
    ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    // Both views are scrolled, so the row is in sight whichever of them is showing now or is
    // switched to later.
    ListView1->scrollTo(index);
    IconView->scrollTo(index);
}

void TReadRozvozDlg::Button2Click()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    ChosenPlanKey = RowKey(row);
    // The question is skipped for the plan that Button3Click has just created, as there is nothing
    // in it to lose yet. In open mode nothing is overwritten and no question is needed.
    if (SaveMode && ChosenPlanKey != NewPlanKey &&
        messageBox(this,
                   QStringLiteral(
                       "Přejete si přepsat existující rozvoz?\nStávající rozvoz bude nenávratně ztracen!"),
                   CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // A refusal clears the key again, so the dialog stays open without a leftover choice.
        ChosenPlanKey = 0;
        return;
    }
    if (ChosenPlanKey != 0)
        accept();
}

void TReadRozvozDlg::Button1Click()
{
    reject();
}

void TReadRozvozDlg::Button3Click()
{
    const QString name = Edit1->text();
    if (name.isEmpty() || !MainManager)
        return;
    // Another planner may have stored a plan of this name meanwhile: a second one only when asked.
    int sameName = 0;
    {
        // The inner block removes this dataset before the question is shown and before the same
        // handle is used again for the insert.
        OperationDataSets datasets{NewHandle};
        if (OpenDataSet(NewHandle, QStringLiteral("select klic from rozvoz where nazev=:nazev"),
                        {{QStringLiteral("nazev"), name}}))
            sameName = MainManager->DataVexlor->RecordCount(NewHandle).toInt();
    }
    if (sameName > 0 &&
        messageBox(
            this,
            QStringLiteral("Rozvoz s názvem \u201E%1\u201C již existuje.\nPřejete si uložit další rozvoz "
                           "stejného názvu?")
                .arg(name),
            CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Read once, so that the dates and times written below belong to the same moment even if a
    // dialog stays open past midnight.
    const QDateTime now = vx::clock::now();
    QDate date = now.date();
    // Here the user is asked for the delivery date of the plan. Cancelling, an invalid date or no
    // controller falls back to today and does not stop the save.
    if (NoOverwrite) {
        TInOutManager* controller = Controller();
        if (!controller ||
            !controller->ShowDateChangeDialog(QStringLiteral("Změna datumu"),
                                              QStringLiteral("Zadejte datum rozvozu:"), date) ||
            !date.isValid())
            date = now.date();
    }

    // The key is the one of the row posted here, whatever other rows the list shows.
    int key = 0;
    {
        OperationDataSets datasets{NewHandle};
        // Key 0 belongs to no plan, so the query brings the columns but no rows, and the insert
        // works on an empty dataset.
        if (OpenDataSet(NewHandle, QStringLiteral("select * from rozvoz where klic=0")) &&
            MainManager->DataVexlor->Insert(NewHandle) == 1) {
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("nazev"), name);
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("datvyt"), date);
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("casvyt"), now.time());
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("datzmen"), now.date());
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("caszmen"), now.time());
            MainManager->DataVexlor->SetFieldValue(NewHandle, QStringLiteral("popis"), QStringLiteral(" "));
            // The key is read back only after a successful post. In any other case it stays 0 and
            // the error message below follows.
            if (MainManager->DataVexlor->Post(NewHandle) == 1)
                key = MainManager->DataVexlor->GetFieldValue(NewHandle, QStringLiteral("klic")).toInt();
        }
    }
    if (key <= 0) {
        messageBox(this, QStringLiteral("Nový rozvoz se nepodařilo založit."), CaptionError,
                   MB_OK | MB_ICONERROR);
        return;
    }

    // The list shows every plan, and the filters say so.
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    // Setting the boxes in code does not filter, so the list is loaded explicitly. Under a filter
    // for another month the new plan would be missing, and Find would return -1.
    FillList(0, 0);
    // Must be set before Button2Click, which compares it with the chosen key to decide whether to
    // ask about overwriting.
    NewPlanKey = key;
    SelectRow(Rows->Find(key));
    // The list is disabled in this case, so the dialog accepts the new plan at once. Otherwise the
    // user still confirms it or picks another one.
    if (NoOverwrite)
        Button2Click();
}

bool TReadRozvozDlg::DeletePlan(int Key, QString& Why)
{
    // MainManager is not checked here; Button4Click does that before calling.
    TADOConnection* connection = MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection);
    if (!connection) {
        Why = QStringLiteral("Firma není otevřena.");
        return false;
    }
    const QString trasy = QStringLiteral("Trasy");
    const QString zastavky = QStringLiteral("Zastavky");
    const QString polozky = QStringLiteral("Polozky");
    const QString rozvoz = QStringLiteral("Rozvoz");
    // Declared outside the try block, so the transaction is committed or rolled back before the
    // datasets are deleted.
    OperationDataSets datasets{trasy, zastavky, polozky, rozvoz};
    const vx::ado::Params plan{{QStringLiteral("rozvoz"), Key}};
    try {
        ScopedTransaction transaction(*connection);
        // The chain stops at the first step that fails. The stops, routes and fapol rows of the
        // plan go first and the plan row last, so it is deleted only once all rows that refer to
        // it through idrozvoz are gone.
        const bool deleted =
            OpenDataSet(trasy, QStringLiteral("select * from roztrasy where idrozvoz=:rozvoz"), plan) &&
            OpenDataSet(zastavky, QStringLiteral("select * from rozstop where idrozvoz=:rozvoz"), plan) &&
            OpenDataSet(polozky, QStringLiteral("select * from fapol where idrozvoz=:rozvoz"), plan) &&
            DeleteAllRows(zastavky) && DeleteAllRows(trasy) && DeleteAllRows(polozky) &&
            OpenDataSet(rozvoz, QStringLiteral("select * from rozvoz where klic=:rozvoz"), plan) &&
            DeleteAllRows(rozvoz);
        if (!deleted) {
            // The message is fetched before the return, which rolls back the transaction and
            // deletes the datasets.
            Why = DataLayerMessage();
            return false;
        }
        transaction.Commit();
    } catch (const vx::ado::Error& e) {
        // By the time this runs, the transaction has already been rolled back by its destructor.
        Why = e.message();
        return false;
    }
    return true;
}

void TReadRozvozDlg::Button4Click()
{
    const int row = SelectedRow();
    if (row < 0 || !MainManager)
        return;
    const int key = RowKey(row);
    if (messageBox(
            this, QStringLiteral("Opravdu si přejete smazat rozvoz ") + Rows->At(row).Name + QLatin1Char('?'),
            CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QString why;
    if (!DeletePlan(key, why)) {
        QString text = QStringLiteral("Rozvoz se nepodařilo smazat, žádný jeho záznam nebyl odstraněn.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    // The row leaves the list only after the database has committed. Removing just this row keeps
    // the current filter and needs no new query.
    Rows->Remove(row);
    // No other plan is taken for the deleted one.
    ListView1->selectionModel()->clearSelection();
    UpdateButtons();
}

void TReadRozvozDlg::Pejmenovn1Click()
{
    const int row = SelectedRow();
    if (RowKey(row) == 0)
        return;
    SetPlanName(RowKey(row), InputBox(QStringLiteral("Změna názvu rozvozu"), QStringLiteral("Zadejte :"),
                                      Rows->At(row).Name));
    // Reloads by the delivery month and turns off the filter on the change month. The reload also
    // clears the selection.
    ComboBox1Change();
}

void TReadRozvozDlg::Zmnadatumurozvozu1Click()
{
    const int row = SelectedRow();
    const int key = RowKey(row);
    if (key == 0)
        return;
    const QString text = Rows->At(row).Date;
    // The starting date is read back from the listed text. A text that does not parse, such as
    // that of a plan without a date, ends with a message and no change.
    QDate date = vx::text::parseDate(text);
    if (!date.isValid()) {
        messageBox(this, QStringLiteral("'%1' není platné datum.").arg(text), CaptionError,
                   MB_OK | MB_ICONERROR);
        return;
    }
    TInOutManager* controller = Controller();
    if (!controller ||
        !controller->ShowDateChangeDialog(QStringLiteral("Změna datumu"),
                                          QStringLiteral("Zadejte nový datum rozvozu:"), date) ||
        !date.isValid())
        return;
    SetPlanDate(key, vx::text::formatDate(date));
    // The filter is applied again, so a plan moved from March to April disappears from a list
    // filtered to March.
    ComboBox1Change();
}

namespace {

// Writes one column of the plan row with the key; a key without a row changes nothing.
void SetPlanColumn(int Key, const QString& Column, const QVariant& Value)
{
    if (!MainManager)
        return;
    // Removed on return, which frees the handle before the caller reloads the list through
    // FillList.
    OperationDataSets datasets{ListHandle};
    if (!OpenDataSet(ListHandle, QStringLiteral("select * from rozvoz where klic=:klic"),
                     {{QStringLiteral("klic"), Key}}))
        return;
    MainManager->DataVexlor->First(ListHandle);
    // Another user may have deleted the plan since the list was loaded; then there is no row to
    // edit.
    if (MainManager->DataVexlor->RecordCount(ListHandle).toInt() <= 0)
        return;
    if (MainManager->DataVexlor->Edit(ListHandle, QStringLiteral("klic=") + QString::number(Key)) != 1)
        return;
    MainManager->DataVexlor->SetFieldValue(ListHandle, Column, Value);
    MainManager->DataVexlor->Post(ListHandle);
}

} // namespace

void TReadRozvozDlg::SetPlanName(int Key, const QString& Name)
{
    // An empty name is stored as empty text, not as a missing value.
    SetPlanColumn(Key, QStringLiteral("nazev"), Name.isNull() ? QStringLiteral("") : Name);
}

void TReadRozvozDlg::SetPlanDate(int Key, const QString& Date)
{
    SetPlanColumn(Key, QStringLiteral("datvyt"), Date);
}

void TReadRozvozDlg::ComboBox1Change()
{
    // Only one of the two filters applies at a time: choosing here resets the other box, and
    // ComboBox2Change does the reverse.
    ComboBox2->setCurrentIndex(0);
    FillList(ComboBox1->currentIndex(), 0);
}

void TReadRozvozDlg::ComboBox2Change()
{
    ComboBox1->setCurrentIndex(0);
    FillList(0, ComboBox2->currentIndex());
}

void TReadRozvozDlg::ShowIcons(int Mode, int IconSize)
{
    // Mode 0 is the icon layout, 1 a list filled row by row and 2 a list filled column by column.
    IconView->setViewMode(Mode == 0 ? QListView::IconMode : QListView::ListMode);
    IconView->setFlow(Mode == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    IconView->setIconSize(QSize(IconSize, IconSize));
    // Icon mode lets items be dragged about by default; Static keeps them in place.
    IconView->setMovement(QListView::Static);
    IconView->setWrapping(true);
    Views->setCurrentWidget(IconView);
}

void TReadRozvozDlg::Velkikony1Click()
{
    ShowIcons(0, 32);
}

void TReadRozvozDlg::Malikony1Click()
{
    ShowIcons(1, 16);
}

void TReadRozvozDlg::Seznam1Click()
{
    ShowIcons(2, 16);
}

void TReadRozvozDlg::Podrobnosti1Click()
{
    // The shared selection keeps the same plan selected in the table.
    Views->setCurrentWidget(ListView1);
}

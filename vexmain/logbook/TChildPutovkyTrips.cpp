// The log-book window's trips list ("Jízdy"): the dataset over table putovky with its filter of
// the selected node and period, the grid and its columns by mode, the column accessors of the
// current row, the approval commands, the filter dialog's filter and printing.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/triprules.h"
#include "vexmain/logbook/tripvalues.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/AdoFilter.h"
#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>

using namespace vx::logbook;
using namespace vx::win;

namespace {

// TripsCommandFor appends its where clause straight to this text, so it must stay without a
// condition or an order of its own.
const QString TripsCommand = QStringLiteral("select * from putovky");
// The filter of a new list, which shows no trip (the filter and the list's condition alike).
const QString NoTrips = QStringLiteral("idcar=-1");
// OpenTripsList hands this to the recordset. It is no part of the command text, which
// SetTripFilter replaces.
const QString TripsSort = QStringLiteral("startkm, datum, klic");
const QString PurgeQuestion = QStringLiteral("Opravdu si přejete smazat neodsouhlasené záznamy?");

void ShowDataError(QWidget* Parent, const vx::ado::Error& Error)
{
    messageBox(Parent, Error.message(), CaptionError, MB_OK | MB_ICONERROR);
}

// The grid's text of a column value: dates as "d.m.yyyy", numbers with the decimal comma.
QString CellText(const QVariant& Value)
{
    // A time of exactly midnight counts as no time: 5 March 2024 00:00 goes through formatDate,
    // the same day at 13:30 through formatDateTime.
    if (Value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = Value.toDateTime();
        return t.time() == QTime(0, 0) ? vx::text::formatDate(t.date()) : vx::text::formatDateTime(t);
    }
    if (Value.metaType().id() == QMetaType::QDate)
        return vx::text::formatDate(Value.toDate());
    return FieldText(Value);
}

// The conditions of the trips the filter can show: the equalities of whole numbers that every
// row the filter passes meets (the vehicle, the month and the year of the month list), sorted.
// The filter itself still decides which of the rows read are shown.
QStringList TripsConditions(const vx::ado::Recordset& Rows, const QString& Filter)
{
    QStringList conditions;
    // A test names its column by field index, so the name is looked up in Rows: a test on idcar
    // with the key 12 becomes "idcar=12".
    for (const auto& test : vx::ado::AdoFilter::compile(Filter, Rows.fields()).requiredKeyTests())
        conditions << QStringLiteral("%1=%2").arg(Rows.field(test.field).name).arg(test.key);
    // With repeats dropped and the order fixed, the same set of tests gives the same command text,
    // however the filter was written.
    conditions.removeDuplicates();
    conditions.sort();
    return conditions;
}

QString TripsCommandFor(const QStringList& Conditions)
{
    // No condition means that the whole table is read. The single condition "idcar=12" gives
    // "select * from putovky where idcar=12".
    if (Conditions.isEmpty())
        return TripsCommand;
    return TripsCommand + QStringLiteral(" where ") + Conditions.join(QStringLiteral(" and "));
}

// Moves to the marked row; false when the row is gone or not shown.
bool GoTo(vx::ado::Recordset& Rows, const vx::ado::Bookmark& Mark)
{
    // An empty or stale bookmark is turned away before the move. An error raised by the move
    // itself also becomes false, so callers need no try block of their own.
    if (!Mark.isValid() || !Rows.bookmarkValid(Mark))
        return false;
    try {
        Rows.gotoBookmark(Mark);
        return true;
    } catch (const vx::ado::Error&) {
        return false;
    }
}

// Runs the step on every mouse press on the watched widget; the press goes on.
class TPressWatcher : public QObject {
public:
    // The parent owns the watcher. BuildTripsGrid passes the grid, so the watcher and the step it
    // holds go when the grid goes.
    TPressWatcher(QObject* Parent, std::function<void()> Step) : QObject(Parent), Step(std::move(Step)) {}
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            Step();
        return false;
    }

private:
    std::function<void()> Step;
};

} // namespace

// The trips grid's rows: the dataset's visible rows, named by their bookmarks when the dataset
// changed; a row's texts are read when the grid first shows it (the dataset's cursor is put
// back), and only while the dataset is not inserting or editing.
class TTripsModel : public QAbstractTableModel {
public:
    explicit TTripsModel(QObject* Parent) : QAbstractTableModel(Parent) {}

    void Load(vx::ado::Recordset* Rows)
    {
        // The reset brackets the whole exchange, so the view drops its old indexes before Marks
        // and Texts change. A null Rows leaves an empty model, which ReleaseTripsList relies on
        // before it destroys the recordset.
        beginResetModel();
        Source = Rows;
        Marks.clear();
        Texts.clear();
        if (Rows && Rows->active()) {
            // The field indexes are looked up once, at the first load of an open dataset. They
            // stay right for later loads because each command selects all columns of the same
            // table.
            if (Fields.empty())
                for (const auto& c : TripColumns())
                    Fields.push_back(Rows->fieldIndex(QString::fromLatin1(c.Field)));
            // The walk below moves the dataset's cursor, so the current row is noted first. An
            // empty dataset has no row to take a bookmark from.
            const vx::ado::Bookmark current = Rows->isEmpty() ? vx::ado::Bookmark{} : Rows->bookmark();
            Marks.reserve(size_t(Rows->recordCount()));
            // Row r of the grid is the r-th record of this walk, in the dataset's own order and
            // under its filter.
            for (Rows->first(); !Rows->eof(); Rows->next())
                Marks.push_back(Rows->bookmark());
            // When the former row is no longer shown, the first one becomes current instead of the
            // place where the walk ended.
            if (!GoTo(*Rows, current))
                Rows->first();
        }
        endResetModel();
    }
    vx::ado::Bookmark Mark(int Row) const
    {
        // A row out of range gives an invalid bookmark, which GoTo answers with false. GoToTrip(0)
        // asks for row -1 here and so moves nothing.
        return Row >= 0 && Row < int(Marks.size()) ? Marks[size_t(Row)] : vx::ado::Bookmark{};
    }
    int RowOf(const vx::ado::Bookmark& Mark) const
    {
        // Bookmarks are matched by their serial in a plain walk through the list. The result is -1
        // when the trip is not among the loaded rows.
        for (size_t r = 0; r < Marks.size(); ++r)
            if (Marks[r].serial == Mark.serial)
                return int(r);
        return -1;
    }

    int rowCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : int(Marks.size());
    }
    int columnCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : int(TripColumns().size());
    }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (Role != Qt::DisplayRole || !Index.isValid())
            return {};
        // RowTexts gives null when the row cannot be read just now. The cell is then blank, and as
        // nothing was cached, the next paint tries again.
        const QStringList* texts = RowTexts(Index.row());
        return texts ? texts->value(Index.column()) : QString();
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Role != Qt::DisplayRole || Orientation == Qt::Vertical)
            return {};
        const auto& c = TripColumns()[size_t(Section)];
        // A column without a title is headed by its field name.
        return QString::fromUtf8(*c.Title ? c.Title : c.Field);
    }

private:
    const QStringList* RowTexts(int Row) const
    {
        // A cached row is served without touching the dataset, so rows painted earlier keep their
        // texts even while a trip is being edited.
        if (const auto it = Texts.constFind(Row); it != Texts.constEnd())
            return &*it;
        // Reading another row means moving the cursor, which must not happen under a row that is
        // being inserted or edited.
        if (!Source || !Source->active() || Source->state() != vx::ado::RecordsetState::Browse)
            return nullptr;
        const vx::ado::Bookmark mark = Mark(Row);
        if (!mark.isValid() || !Source->bookmarkValid(mark))
            return nullptr;
        // Only the rows shown are kept.
        if (Texts.size() > 4096)
            Texts.clear();
        // Painting must not change which trip is current, so the cursor's place is kept here and
        // restored once the texts are read.
        const vx::ado::Bookmark current = Source->isEmpty() ? vx::ado::Bookmark{} : Source->bookmark();
        if (!GoTo(*Source, mark))
            return nullptr;
        QStringList texts;
        // A negative index marks a column the dataset did not have at the first load. It gives an
        // empty text, so the later texts keep their column numbers.
        for (int f : Fields)
            texts << (f < 0 ? QString() : CellText(Source->value(f)));
        GoTo(*Source, current);
        // The pointer leads into the hash and holds only until Texts changes again, so the caller
        // must use it at once.
        return &*Texts.insert(Row, texts);
    }

    // Not owned: the window's ADODataSet1 owns the recordset, so the model has to be given null
    // before that is reset.
    vx::ado::Recordset* Source = nullptr;
    // One field index for each entry of TripColumns(), in the same order.
    std::vector<int> Fields;
    std::vector<vx::ado::Bookmark> Marks;
    // Keyed by grid row and emptied at each Load, because a row number may then mean another trip.
    // It is mutable since the const data() fills it. Once it holds more than 4096 rows, the next
    // uncached read drops them all, and they are read again when painted.
    mutable QHash<int, QStringList> Texts;
};

// ---------------------------------------------------------------------------------------------
// The grid and its commands

void TChildPutovky::BuildTripsGrid()
{
    DBGrid1 = new QTableView(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    TripsModel = new TTripsModel(DBGrid1);
    DBGrid1->setModel(TripsModel);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: silver; }"));
    QPalette palette = DBGrid1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    DBGrid1->setPalette(palette);
    const auto& columns = TripColumns();
    // The designed widths, widened where this font needs more for the title or a date.
    const QFontMetrics metrics = DBGrid1->fontMetrics();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Width > 0) {
            const QString title = TripsModel->headerData(int(c), Qt::Horizontal, Qt::DisplayRole).toString();
            // The 12 pixels are room around the text: a column designed 50 wide whose title
            // measures 60 becomes 72 wide. The date column must also hold the sample date plus the
            // same room.
            int width = std::max(columns[c].Width, metrics.horizontalAdvance(title) + 12);
            if (qstrcmp(columns[c].Field, "datum") == 0)
                width = std::max(width, metrics.horizontalAdvance(QStringLiteral("88.88.8888")) + 12);
            DBGrid1->setColumnWidth(int(c), width);
        }
        // The section number is the index in TripColumns(), which the model and SetTripColumns use
        // too, so columns may be hidden but not reordered in one place alone.
        DBGrid1->setColumnHidden(int(c), !columns[c].Shown);
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Actions added to a widget bring their shortcuts with them, so the popup's commands are also
    // tied to the grid itself.
    DBGrid1->addActions(PopupMenu2->actions());
    DBGrid1->setDragDropMode(QAbstractItemView::NoDragDrop); // refuses every drop
    TripsLayout->addWidget(DBGrid1, 1);

    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(At)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // This is how a choice in the grid reaches the dataset: the row's bookmark moves the cursor,
    // and the accessors and commands below then work on that trip. The connection belongs to the
    // present selection model; another setModel call would replace that model and leave this
    // handler behind.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) {
                if (!ADODataSet1 || !ADODataSet1->active() || !Current.isValid())
                    return;
                const vx::ado::Bookmark mark = TripsModel->Mark(Current.row());
                if (GoTo(*ADODataSet1, mark))
                    ShowRowPosition();
            });
    // Mouse presses over the cells go to the viewport and not to the table view, so the filter has
    // to sit there.
    DBGrid1->viewport()->installEventFilter(new TPressWatcher(DBGrid1, [this] { DBGrid1MouseDown(); }));

    connect(SpeedButton36, &QAction::triggered, this, [this] { SpeedButton36Click(); });
    connect(Kopie1, &QAction::triggered, this, [this] { SpeedButton36Click(); });
    connect(SpeedButton29, &QAction::triggered, this, [this] { SpeedButton29Click(); });
    connect(SpeedButton30, &QAction::triggered, this, [this] { SpeedButton30Click(); });
    connect(SpeedButton31, &QAction::triggered, this, [this] { SpeedButton31Click(); });
    connect(SpeedButton32, &QAction::triggered, this, [this] { SpeedButton32Click(); });
    connect(SpeedButton41, &QAction::triggered, this, [this] { SpeedButton41Click(); });
    connect(SpeedButton42, &QAction::triggered, this, [this] { SpeedButton42Click(); });
    // The signal activated comes only from the user's choice, so setting the month from code does
    // not apply the filter.
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    // The month list's year is the header date's: a month chosen stays chosen when that year
    // changes, and the list, its invoice and its export follow it as the statistics do.
    if (TMainForm* form = TMainForm::Application(); form && form->DateTimePicker1)
        connect(form->DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
            // The condition is built with the new year and applied only if it differs from the one
            // in force, a month is chosen and no dialog filter is set. A dialog filter has its own
            // dates, which the header's year must not disturb.
            const QString filter = JoinTripFilter(NodeTripCondition(SelectedInfo()), PeriodFilterText());
            if (ADODataSet1 && ADODataSet1->active() && ADODataSet1->filter() != filter &&
                ComboBox2->currentIndex() > 0 && DialogFilterText.isEmpty())
                SetTripFilter(filter);
        });
}

void TChildPutovky::OpenTripsList(const QString& ConnectionString)
{
    // After a failed open the recordset still exists but is not active. The other methods test
    // active() for that, and the grid stays empty.
    ADODataSet1 = std::make_unique<vx::ado::Recordset>();
    try {
        // The firm's connection "Con" when it is open: the list's writes and the window's other
        // writes then never wait for each other.
        std::shared_ptr<vx::ado::Connection> connection;
        // Each link of the chain may be null, and a connection that is not open is passed over.
        // When none is found, the list opens one of its own from ConnectionString.
        if (MainManager && MainManager->DataVexlor && MainManager->DataVexlor->ConnectionsList)
            if (auto* con = MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con")))
                if (con->isOpen())
                    connection = con->shared_from_this();
        if (!connection) {
            connection = std::make_shared<vx::ado::Connection>();
            connection->setConnectionString(ConnectionString);
            connection->open();
        }
        ADODataSet1->setConnection(connection);
        // TripsRead must name the conditions of the command in force. A filter without "idcar=-1"
        // therefore counts as not held, and the first real filter reads the table.
        TripsRead = QStringList{NoTrips};
        ADODataSet1->setCommandText(TripsCommandFor(TripsRead));
        ADODataSet1->setFilter(NoTrips);
        ADODataSet1->setFiltered(true);
        ADODataSet1->setSort(TripsSort);
        ADODataSet1->open();
    } catch (const vx::ado::Error& e) {
        ShowDataError(this, e);
    }
    RefreshTripsGrid();
}

void TChildPutovky::ReleaseTripsList()
{
    // The model holds a plain pointer to the recordset, so it is emptied before the recordset is
    // destroyed.
    if (TripsModel)
        TripsModel->Load(nullptr);
    ADODataSet1.reset();
    // The rows' memory goes back to the system, not only to the heap, where the next window
    // would find it scattered among what came after it.
    malloc_trim(0);
}

void TChildPutovky::RefreshTripsGrid()
{
    if (!TripsModel)
        return;
    // A dataset that is missing or closed is passed on as null, which empties the grid.
    vx::ado::Recordset* rows = ADODataSet1 && ADODataSet1->active() ? ADODataSet1.get() : nullptr;
    TripsModel->Load(rows);
    if (rows && !rows->isEmpty()) {
        const int row = TripsModel->RowOf(rows->bookmark());
        if (row >= 0) {
            // The dataset already stands on this row. Without the block, the change of row would
            // run the handler set in BuildTripsGrid and move the cursor again.
            const QSignalBlocker block(DBGrid1->selectionModel());
            DBGrid1->selectionModel()->setCurrentIndex(
                TripsModel->index(row, 3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The view does not hear of the new current row while the signals are blocked, so it
            // is scrolled explicitly.
            DBGrid1->scrollTo(TripsModel->index(row, 3));
        }
    }
    ShowRowPosition();
}

void TChildPutovky::SetTripColumns(bool Km, bool EngineHours, bool Volume, bool LogBook)
{
    const std::vector<bool> shown = TripColumnsShown(Km, EngineHours, Volume, LogBook);
    if (DBGrid1)
        for (size_t c = 0; c < shown.size(); ++c)
            DBGrid1->setColumnHidden(int(c), !shown[c]);
    const auto captions = TripMenuCaptions(LogBook);
    Vlodek1->setText(captions[0]);
    Vloitdek1->setText(captions[1]);
    Smazat1->setText(captions[2]);
}

void TChildPutovky::DBGrid1MouseDown()
{
    // The press is seen before the viewport handles it, so the popup opens with the captions that
    // fit the log-book switch as it stands now.
    const auto captions = TripMenuCaptions(Ticked(CheckBox9));
    Vlodek1->setText(captions[0]);
    Vloitdek1->setText(captions[1]);
    Smazat1->setText(captions[2]);
}

void TChildPutovky::SetTripFilter(const QString& Filter)
{
    if (ADODataSet1 && ADODataSet1->active()) {
        try {
            // The list holds only the rows the filter can show: a filter that needs rows not
            // held (another vehicle, a period beyond the one read) reads them anew.
            const QStringList wanted = TripsConditions(*ADODataSet1, Filter);
            // Rows are held when each condition they were read with is also demanded now. After a
            // read with "idcar=5", a filter asking for idcar=5 and a month is held; after a read
            // with both, one asking for idcar=5 alone is not. An empty TripsRead means that the
            // whole table was read, so whatever filter comes is held.
            const bool held = std::all_of(TripsRead.begin(), TripsRead.end(),
                                          [&](const QString& c) { return wanted.contains(c); });
            // A reread closes the dataset, which would cut off a row being inserted or edited.
            // Outside Browse only the filter is changed.
            if (!held && ADODataSet1->state() == vx::ado::RecordsetState::Browse) {
                ADODataSet1->close();
                // Set together with the command text, so the next call compares against what was
                // really asked for.
                TripsRead = wanted;
                ADODataSet1->setCommandText(TripsCommandFor(TripsRead));
                ADODataSet1->setFilter(Filter);
                ADODataSet1->setFiltered(true);
                ADODataSet1->open();
            } else {
                // Applied once: by its text while filtering is on, else by turning filtering on.
                ADODataSet1->setFilter(Filter);
                if (!ADODataSet1->filtered())
                    ADODataSet1->setFiltered(true);
            }
        } catch (const vx::ado::Error& e) {
            ShowDataError(this, e);
        }
    }
    // Done on each path, also after an error or without a dataset, so the grid and the commands
    // match what is there.
    RefreshTripsGrid();
    UpdateTripCommands();
}

QString TChildPutovky::PeriodFilterText()
{
    // The dialog's filter takes the place of the month list for as long as its text is set;
    // SpeedButton42Click clears it.
    if (!DialogFilterText.isEmpty())
        return DialogFilterText;
    return MonthPeriodCondition(ComboBox2 ? ComboBox2->currentIndex() : -1, StatisticsYear());
}

void TChildPutovky::ApplyTripFilter()
{
    SetTripFilter(JoinTripFilter(NodeTripCondition(SelectedInfo()), PeriodFilterText()));
}

void TChildPutovky::ComboBox2Change()
{
    ApplyTripFilter();
}

void TChildPutovky::SpeedButton41Click()
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // Both dates start as today. The dialog changes the three texts in place, and when it returns
    // false the filter in force stays.
    QString from = vx::text::formatDate(QDate::currentDate());
    QString to = from;
    QString customer;
    if (!io->ShowWaybillFilterDialog(from, to, customer))
        return;
    // The dates come back as text. If either cannot be read, the user is told and the former
    // filter stays.
    const QDate fromDay = TripDate(from), toDay = TripDate(to);
    if (!fromDay.isValid() || !toDay.isValid()) {
        messageBox(this, QStringLiteral("Zadané datum není platné."), CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    // Kept in the field and not applied directly, so the period also holds when ApplyTripFilter
    // runs later for another node.
    DialogFilterText = DialogFilterCondition(fromDay, toDay, customer);
    ApplyTripFilter();
}

void TChildPutovky::SpeedButton42Click()
{
    DialogFilterText.clear();
    ApplyTripFilter();
}

void TChildPutovky::UpdateTripCommands()
{
    QAction* const items[] = {SpeedButton3, SpeedButton4, SpeedButton36,  Vloitdek1,
                              Smazat1,      Kopie1,       Svzatsrozvozem2};
    const char* const mainItems[] = {"Editovat1", "Smazat6", "Svzatsrozvozem1"};
    // The commands need a trip to work on and a node in the group of active vehicles. TripCount
    // sees the filtered rows only, so this must run after the filter has changed.
    const bool enable = TripCount() > 0 && SelectedInfo().Parent == TGroup::Vehicles;
    for (QAction* a : items)
        a->setEnabled(enable);
    for (const char* name : mainItems)
        EnableMainItem(name, enable);
}

void TChildPutovky::ShowRowPosition()
{
    // Without a current row the panel keeps its last text. On the third of 25 trips it shows
    // "3/25".
    if (!ADODataSet1 || !ADODataSet1->active() || ADODataSet1->recNo() == -1)
        return;
    if (TMainForm* form = TMainForm::Application())
        form->SetStatusPanelText(
            0, QStringLiteral("%1/%2").arg(ADODataSet1->recNo()).arg(ADODataSet1->recordCount()));
}

// ---------------------------------------------------------------------------------------------
// The current row

int TChildPutovky::TripCount() const
{
    // A count above zero also proves that ADODataSet1 exists and is open; the callers rely on that
    // and do not test the pointer again.
    return ADODataSet1 && ADODataSet1->active() ? ADODataSet1->recordCount() : 0;
}

int TChildPutovky::TripRowNumber() const
{
    // A record number of -1 becomes 0, so 0 means that there is no current trip.
    return TripCount() > 0 ? std::max(0, ADODataSet1->recNo()) : 0;
}

void TChildPutovky::GoToTrip(int Number)
{
    if (TripCount() == 0 || !TripsModel)
        return;
    // Numbers start at 1 and grid rows at 0: trip 3 is row 2. A number out of range leaves the
    // cursor where it is.
    const vx::ado::Bookmark mark = TripsModel->Mark(Number - 1);
    GoTo(*ADODataSet1, mark);
    RefreshTripsGrid();
}

QString TChildPutovky::GetTripFieldText(const QString& Column) const
{
    // A trip being inserted into an empty list does not count as a row yet, but its fields must be
    // readable, hence the exception for Insert.
    if (TripCount() == 0 &&
        !(ADODataSet1 && ADODataSet1->active() && ADODataSet1->state() == vx::ado::RecordsetState::Insert))
        return {};
    const QVariant value = ADODataSet1->value(Column);
    const QString upper = Column.toUpper();
    // Here the day and month have two digits, as in 05.03.2024. A null or unreadable date gives an
    // empty text, and the column name is matched in either case.
    if (upper == QLatin1String("DATUM") || upper == QLatin1String("DATUMDO")) {
        const QDate day = value.toDateTime().date();
        return day.isValid() && !value.isNull() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    return FieldText(value);
}

bool TChildPutovky::GetTripFlag(const QString& Column) const
{
    if (TripCount() == 0)
        return false;
    // Each nonzero value counts as set, so 1 and -1 both read as true.
    return ADODataSet1->value(Column).toInt() != 0;
}

void TChildPutovky::SetTripFieldText(const QString& Column, const QString& Value)
{
    const QString upper = Column.toUpper();
    if (upper == QLatin1String("DATUM") || upper == QLatin1String("DATUMDO")) {
        const QDate day = TripDate(Value);
        // A text that gives no valid date is stored as null; a valid one is stored at midnight.
        // The caller must already have the row in edit or insert.
        ADODataSet1->setValue(Column, day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant());
        return;
    }
    ADODataSet1->setValue(Column, Value);
}

void TChildPutovky::SetTripFlag(const QString& Column, bool Value)
{
    ADODataSet1->setValue(Column, Value ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Approval

bool TChildPutovky::WriteApproval(bool Approved)
{
    try {
        // One row is edited and posted on its own. After an error the edit is cancelled, so the
        // dataset is not left in the middle of it; the message has then been shown, and callers
        // need only the result.
        ADODataSet1->edit();
        SetTripFlag(QStringLiteral("odsouhlasena"), Approved);
        ADODataSet1->post();
        return true;
    } catch (const vx::ado::Error& e) {
        ADODataSet1->cancel();
        ShowDataError(this, e);
        return false;
    }
}

void TChildPutovky::SpeedButton29Click()
{
    if (TripCount() == 0)
        return;
    WriteApproval(true);
    // The grid caches its texts, so it is loaded again to show the new flag.
    RefreshTripsGrid();
}

void TChildPutovky::SpeedButton31Click()
{
    if (TripCount() == 0)
        return;
    WriteApproval(false);
    RefreshTripsGrid();
}

void TChildPutovky::SpeedButton30Click()
{
    if (TripCount() == 0)
        return;
    // Every listed trip is approved, in one transaction: a failure (told) approves none.
    const std::shared_ptr<vx::ado::Connection> connection = ADODataSet1->connection();
    bool approved = true;
    try {
        connection->beginTransaction();
    } catch (const vx::ado::Error& e) {
        ShowDataError(this, e);
        return;
    }
    // The first row that fails ends the walk, so the user sees one message and not one for each
    // trip left.
    for (ADODataSet1->first(); approved && !ADODataSet1->eof(); ADODataSet1->next())
        approved = WriteApproval(true);
    try {
        if (approved)
            connection->commitTransaction();
        else
            connection->rollbackTransaction();
    } catch (const vx::ado::Error& e) {
        ShowDataError(this, e);
        // A failed commit may leave the transaction open; it is then closed here, before the list
        // is read again.
        if (connection->inTransaction())
            connection->rollbackTransaction();
        approved = false;
    }
    // Rows posted before the failure still carry the new flag in the dataset although the rollback
    // took it back in the database.
    if (!approved) {
        // The rows as the database holds them again.
        RequeryTrips();
        return;
    }
    // The walk ended behind the last row.
    ADODataSet1->first();
    RefreshTripsGrid();
}

void TChildPutovky::SpeedButton32Click()
{
    if (TripCount() == 0)
        return;
    if (messageBox(this, PurgeQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The keys of the listed rows that are not approved, deleted by one statement in one
    // transaction; then the list is read again.
    std::vector<qint64> keys;
    const int key = ADODataSet1->requireField(QStringLiteral("klic"));
    const int flag = ADODataSet1->requireField(QStringLiteral("odsouhlasena"));
    // The keys are gathered before anything is deleted, and only from the filtered rows. Of the
    // listed trips 10, 11 and 12 with the flags 1, 0 and 0, the keys 11 and 12 are taken; trips
    // hidden by the filter stay.
    for (ADODataSet1->first(); !ADODataSet1->eof(); ADODataSet1->next())
        if (ADODataSet1->value(flag).toInt() == 0)
            keys.push_back(ADODataSet1->value(key).toLongLong());
    if (keys.empty()) {
        RefreshTripsGrid();
        return;
    }
    const std::shared_ptr<vx::ado::Connection> connection = ADODataSet1->connection();
    try {
        // This stands outside the inner try, so a transaction that never began is not rolled back.
        connection->beginTransaction();
        try {
            for (qint64 k : keys)
                connection->execute(QStringLiteral("DELETE FROM putovky WHERE klic = :klic"),
                                    {{QStringLiteral("klic"), k}});
            connection->commitTransaction();
        } catch (...) {
            // The rollback comes first and the error then goes on to the outer handler, which
            // shows it.
            connection->rollbackTransaction();
            throw;
        }
    } catch (const vx::ado::Error& e) {
        ShowDataError(this, e);
    }
    // The list is read again after a failure too. The commands follow, since no trip may be left.
    RequeryTrips();
    UpdateTripCommands();
}

void TChildPutovky::RequeryTrips()
{
    if (!ADODataSet1 || !ADODataSet1->active())
        return;
    // The row is remembered by its key, as it has to be found again in a freshly read list.
    const QVariant key = TripCount() > 0 ? ADODataSet1->value(QStringLiteral("klic")) : QVariant();
    try {
        // An unfinished insert or edit is dropped before the dataset closes.
        ADODataSet1->cancel();
        ADODataSet1->close();
        ADODataSet1->open();
        if (key.isValid()) {
            const int field = ADODataSet1->requireField(QStringLiteral("klic"));
            for (ADODataSet1->first(); !ADODataSet1->eof(); ADODataSet1->next())
                if (ADODataSet1->value(field) == key)
                    break;
            // The remembered trip is gone or hidden by the filter, so the first row becomes
            // current.
            if (ADODataSet1->eof())
                ADODataSet1->first();
        }
    } catch (const vx::ado::Error& e) {
        ShowDataError(this, e);
    }
    RefreshTripsGrid();
}

// ---------------------------------------------------------------------------------------------
// Printing

void TChildPutovky::Tisk1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // The key 0 tells TripPrintRequest that there is no current trip.
    const int current = TripCount() > 0 ? ADODataSet1->value(QStringLiteral("klic")).toInt() : 0;
    const TTripPrint print = TripPrintRequest(SelectedInfo(), current);
    io->ShowPrintDialog(print.Kind, print.Filter, print.Third, QString(), QString());
}

/*
 * Shows the orders of table "fa" in a grid and edits the one at the cursor in a record panel. The
 * model holds the keys of the list and reads its cells in blocks, while ADODataSet1 holds the one
 * full row at the cursor and OrderAsRead its values from when the panel was filled. A cursor move
 * goes through ReadCurrentOrder to ShowRecord or ClearRecord. A save draws the number from its
 * series and posts the panel in one transaction, then reads the list anew. NewOrderFlag keeps
 * cursor moves from overwriting typed values, and Opened guards the use of the connection.
 */
#include "vexmain/engine/ui/TObjednavkyForm.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/win/DateEdit.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

using namespace vx::win;

namespace {

// Besides being the window title, this text goes to the controller as the agenda's name for the
// title, the menu and the print dialog, so a change here reaches those calls too.
const QString Agenda = QStringLiteral("Objednávky");

// One grid column. Field serves both as the column name in the select of a block and as the name
// its value is looked up by, so it must be a real column of "fa".
struct GridColumn {
    const char* Field;
    const char* Title;
    int Width; // 0: as wide as it needs
    bool Visible;
    bool Right;
};

// The position in this table is the model's column number and the offset of the cell within a row
// of a block. Hidden columns are read as well; "klic" has to stay, because Block() matches the
// rows it reads to the list by it.
const GridColumn GridColumns[] = {
    {"datumv", "Vystaveno", 63, true, false},
    {"datum", "Expedice", 63, true, false},
    {"cislo", "Číslo", 63, true, false},
    {"firma", "firma", 130, true, false},
    {"ulice", "ulice", 95, true, false},
    {"obec", "obec", 114, true, false},
    {"psc", "PSČ", 0, true, false},
    {"kccelkem", "Kč Celkem", 67, true, false},
    {"hmotnost", "hmotnost", 57, true, true},
    {"jh", "jh", 28, true, false},
    {"klic", "klic", 0, false, false},
    {"idinex", "idinex", 0, false, false},
    {"vsym", "vsym", 0, false, false},
    {"idexad", "idexad", 0, false, false},
    {"g", "g", 0, false, false},
};
constexpr int GridColumnCount = int(std::size(GridColumns));

// A decimal text with a comma or a point; 0 when it is no number.
double NumberOrZero(const QString& Text)
{
    // parseNumber reports through ok whether the text was a number. The finite test also turns
    // infinity and NaN into 0, so they reach neither the weight calculation nor the table.
    bool ok = false;
    const double value = vx::text::parseNumber(Text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Picks the text form by the type of the value: date without time, number, money with two
// decimals, otherwise the variant's own text.
QString CellText(const QVariant& Value)
{
    // Cells of a row that could not be read are invalid variants and end here as empty text.
    if (!Value.isValid())
        return {};
    if (Value.metaType().id() == QMetaType::QDateTime)
        return vx::text::formatDate(Value.toDateTime().date());
    if (Value.metaType().id() == QMetaType::Double)
        return vx::text::formatNumber(Value.toDouble());
    // The type must be Currency itself. Testing only for convertibility could also catch other
    // types, which should go on to the plain text below.
    if (Value.canConvert<vx::ado::Currency>() && Value.metaType() == QMetaType::fromType<vx::ado::Currency>())
        return vx::text::formatFixed(Value.value<vx::ado::Currency>().toDouble(), 2);
    return Value.toString();
}

} // namespace

// The list of orders: their keys in list order (transport date, orders without one first, then
// the key), read whole when the list is read; the cells are read a block of rows at a time as the
// grid shows them, so that opening does not read the whole history of the orders.
class TOrdersModel : public QAbstractTableModel {
public:
    explicit TOrdersModel(QObject* Parent) : QAbstractTableModel(Parent) {}

    // Reads the keys from the connection (none without one); throws vx::ado::Error.
    void Load(const std::shared_ptr<vx::ado::Connection>& From)
    {
        // The views must drop their indexes before the keys change. The guard ends the reset on
        // every way out, also when a select throws; the keys read up to then stay in the list.
        beginResetModel();
        Source = From;
        Keys.clear();
        Blocks.clear();
        const auto reset = qScopeGuard([this] { endResetModel(); });
        if (!Source)
            return;
        // Two selects put the orders without a date first, however the database sorts nulls. The
        // condition idinex=-1 matches the value WriteRecord stores, so an order saved here shows
        // up in the list.
        for (const char* sql :
             {"select klic from fa where idinex=-1 and datum is null order by klic",
              "select klic from fa where idinex=-1 and datum is not null order by datum, klic"}) {
            QSqlQuery rows = Source->select(QString::fromLatin1(sql));
            while (rows.next())
                Keys.push_back(rows.value(0).toInt());
        }
    }
    // Gives 0 for a row outside the list, including the -1 of an invalid index when the grid has
    // no current row.
    int Key(int Row) const { return Row >= 0 && Row < int(Keys.size()) ? Keys[size_t(Row)] : 0; }
    // Searches the keys one after another, as they are sorted by date and not by key; -1 when the
    // order is not in the list.
    int RowOfKey(int Key) const
    {
        const auto found = std::find(Keys.begin(), Keys.end(), Key);
        return found == Keys.end() ? -1 : int(found - Keys.begin());
    }

    int rowCount(const QModelIndex& Parent = {}) const override
    {
        // A table has no child rows, so a valid parent gets 0 here and in columnCount.
        return Parent.isValid() ? 0 : int(Keys.size());
    }
    int columnCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : GridColumnCount;
    }
    // Finds the cell through its block. With 128 rows to a block and 15 columns, row 300 lies in
    // block 2 as row 300 % 128 = 44, and its column 3 is cell 44 * 15 + 3 = 663. Asking for a
    // display text may therefore run a query.
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (!Index.isValid())
            return {};
        if (Role == Qt::DisplayRole) {
            const std::vector<QVariant>& cells = Block(Index.row() / BlockRows);
            const size_t at = size_t(Index.row() % BlockRows) * GridColumnCount + size_t(Index.column());
            return at < cells.size() ? CellText(cells[at]) : QString();
        }
        if (Role == Qt::TextAlignmentRole && GridColumns[Index.column()].Right)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
            Section < GridColumnCount)
            return QString::fromUtf8(GridColumns[Section].Title);
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    }

private:
    // The number of rows read per query, which is also the limit on the keys listed in its "in"
    // clause.
    static constexpr int BlockRows = 128;

    // The cells of a block of rows, read in one query; a row deleted meanwhile (or a block that
    // cannot be read) shows empty cells.
    const std::vector<QVariant>& Block(int Number) const
    {
        // The entry is made before the query runs, so a block whose read failed is kept as well
        // and is not tried again until Load() clears the blocks. The map is mutable because data()
        // is const; references to its elements stay valid while other blocks are added.
        auto [at, added] = Blocks.try_emplace(Number);
        if (!added)
            return at->second;
        std::vector<QVariant>& cells = at->second;
        const int first = Number * BlockRows;
        // The last block is shorter: with 300 keys block 2 starts at 256 and has 44 rows.
        const int count = std::min(BlockRows, int(Keys.size()) - first);
        // Sized before the query, so that after a failure the block has its full number of cells,
        // which are invalid and shown empty.
        cells.resize(size_t(count) * GridColumnCount);
        QStringList columns, keys;
        for (const GridColumn& c : GridColumns)
            columns << QString::fromLatin1(c.Field);
        // The select has no order of its own, so its rows may come in any sequence; this map puts
        // each back at its place in the list.
        std::unordered_map<int, int> rowOf; // key -> row in the block
        for (int r = 0; r < count; ++r) {
            keys << QString::number(Keys[size_t(first + r)]);
            rowOf.emplace(Keys[size_t(first + r)], r);
        }
        try {
            vx::ado::Recordset rows;
            rows.setConnection(Source);
            // The column names come from the table above and the keys are integers, so they are
            // put into the text directly instead of as parameters.
            rows.setCommandText(QStringLiteral("select %1 from fa where klic in (%2)")
                                    .arg(columns.join(QLatin1Char(',')), keys.join(QLatin1Char(','))));
            rows.open();
            int fields[GridColumnCount];
            // Looked up once per block by name. A negative index gives an empty cell in that
            // column and leaves the others intact.
            for (int c = 0; c < GridColumnCount; ++c)
                fields[c] = rows.fieldIndex(QString::fromLatin1(GridColumns[c].Field));
            const int key = rows.requireField(QStringLiteral("klic"));
            for (rows.first(); !rows.eof(); rows.next()) {
                const auto row = rowOf.find(rows.value(key).toInt());
                if (row == rowOf.end())
                    continue;
                for (int c = 0; c < GridColumnCount; ++c)
                    cells[size_t(row->second) * GridColumnCount + size_t(c)] =
                        fields[c] < 0 ? QVariant() : rows.value(fields[c]);
            }
        } catch (const vx::ado::Error&) {
            // the block stays empty; the record panel reports the list's failures
        }
        return cells;
    }

    std::shared_ptr<vx::ado::Connection> Source;
    std::vector<int> Keys;
    mutable std::unordered_map<int, std::vector<QVariant>> Blocks; // block number -> cells
};

// Builds the panel and the grid, connects the signals and only then opens the form's own
// connection, so that the closing Requery finds every widget it fills. When the connection cannot
// be opened, the form still appears, with an empty list.
TObjednavkyForm::TObjednavkyForm(const QString& ConnectionText, QWidget* Parent)
    : TMdiWindow(Parent, TOutside::Activates)
{
    setObjectName(QStringLiteral("ObjednavkyForm"));
    setWindowTitle(Agenda);
    SetHelpContext(this, HelpOrders);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Panel1"));
    SpeedButton4 = MakeButton(band, "SpeedButton4", QStringLiteral("Zavřít"),
                              QStringLiteral("Zavřít agendu..."), QStyle::SP_DialogCloseButton);
    SpeedButton5 = MakeButton(band, "SpeedButton5", QStringLiteral("Tisk"), QStringLiteral("Tisk..."),
                              QStyle::SP_FileIcon);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->addWidget(SpeedButton4);
    bandLayout->addWidget(SpeedButton5);
    bandLayout->addStretch(1);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("CoolBar1"));
    SpeedButton1 = MakeButton(bar, "SpeedButton1", QStringLiteral("Vložit"),
                              QStringLiteral("Vloží novou položku."), QStyle::SP_FileDialogNewFolder);
    SpeedButton2 = MakeButton(bar, "SpeedButton2", QStringLiteral("Smazat"),
                              QStringLiteral("Smaže aktuální položku."), QStyle::SP_TrashIcon);
    SpeedButton3 = MakeButton(bar, "SpeedButton3", QStringLiteral("Uložit"), QStringLiteral("Uloží změny."),
                              QStyle::SP_DialogSaveButton);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        bar->addWidget(b);

    // The record panel.
    auto edit = [this](const char* Name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(Name));
        return field;
    };
    ComboBox1 = new TDropDownComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Text typed into the box is not added to its list on Enter; the list comes from the drop-down
    // handler alone.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Edit1 = edit("Edit1");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    Edit5->setMaximumWidth(70);
    Edit6 = edit("Edit6");
    Edit9 = new TDropDownComboBox(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setEditable(true);
    Edit9->setInsertPolicy(QComboBox::NoInsert);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMaximumWidth(30);
    auto date = [this](const char* Name) {
        auto* picker = new vx::win::DateEdit(this);
        picker->setObjectName(QString::fromLatin1(Name));
        picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        picker->setCalendarPopup(true);
        return picker;
    };
    DateTimePicker2 = date("DateTimePicker2");
    DateTimePicker3 = date("DateTimePicker3");
    DateTimePicker1 = new QTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
    CheckBox1 = new QCheckBox(QStringLiteral("Svoz"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Rozvoz"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit7 = edit("Edit7");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // WeightInGrams compares with these same texts. A unit added here without a factor there would
    // be counted as grams.
    ComboBox2->addItems({QStringLiteral("t"), QStringLiteral("kg"), QStringLiteral("g")});
    Edit8 = edit("Edit8");
    ComboBox3 = new TDropDownComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Never shown: it carries the key of the customer's address as text. ShowRecord and
    // FillCustomer set it, WriteRecord stores it as "idadf", and "0" stands for no address.
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);

    auto* address = new QWidget(this);
    auto* addressForm = new QFormLayout(address);
    addressForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    Edit1->setMinimumWidth(220);
    addressForm->addRow(QStringLiteral("Firma"), Edit1);
    addressForm->addRow(QStringLiteral("Ulice"), Edit4);
    auto* town = new QHBoxLayout;
    town->addWidget(Edit5);
    town->addWidget(Edit6, 1);
    addressForm->addRow(QStringLiteral("PSČ Obec"), town);
    auto* addressTabs = new QTabWidget(this);
    addressTabs->setObjectName(QStringLiteral("PageControl2"));
    addressTabs->addTab(address, QStringLiteral("Adresa"));
    auto* search = new QFormLayout;
    search->addRow(QStringLiteral("Hledej"), ComboBox1);
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(addressTabs);

    auto* right = new QGridLayout;
    auto* number = new QHBoxLayout;
    number->addWidget(Edit9, 1);
    number->addWidget(Button1);
    right->addWidget(new QLabel(QStringLiteral("Číslo"), this), 0, 0);
    right->addLayout(number, 0, 1, 1, 2);
    right->addWidget(new QLabel(QStringLiteral("Datum"), this), 1, 0);
    right->addWidget(DateTimePicker2, 1, 1, 1, 2);
    right->addWidget(new QLabel(QStringLiteral("Datum dopravy"), this), 2, 0);
    right->addWidget(DateTimePicker3, 2, 1, 1, 2);
    right->addWidget(CheckBox1, 3, 1);
    right->addWidget(CheckBox2, 3, 2);
    right->addWidget(new QLabel(QStringLiteral("Doba zdržení"), this), 4, 0);
    right->addWidget(DateTimePicker1, 4, 1, 1, 2);
    right->addWidget(new QLabel(QStringLiteral("Hmotnost"), this), 5, 0);
    right->addWidget(Edit7, 5, 1);
    right->addWidget(ComboBox2, 5, 2);
    right->addWidget(new QLabel(QStringLiteral("Objem"), this), 6, 0);
    right->addWidget(Edit8, 6, 1);
    right->addWidget(ComboBox3, 6, 2);
    auto* record = new QHBoxLayout;
    record->addLayout(left, 1);
    record->addLayout(right);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    Model = new TOrdersModel(this);
    DBGrid1->setModel(Model);
    // Runs after setModel, because the header has no columns to hide or size before that. A width
    // of 0 leaves the column at the view's default.
    for (int c = 0; c < GridColumnCount; ++c) {
        DBGrid1->setColumnHidden(c, !GridColumns[c].Visible);
        if (GridColumns[c].Width > 0)
            DBGrid1->setColumnWidth(c, GridColumns[c].Width);
    }
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(DBGrid1, QStringLiteral("    *"));
    // The lines tab is kept hidden; the line editor opens by a double click.
    auto* lines = new QWidget(this);
    lines->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(lines, QStringLiteral("Položky"));
    PageControl1->setTabVisible(1, false);

    auto* main = new QVBoxLayout;
    main->addWidget(bar);
    main->addLayout(record);
    main->addWidget(PageControl1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addLayout(main, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TObjednavkyForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TObjednavkyForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TObjednavkyForm::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TObjednavkyForm::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connect(Button1, &QPushButton::clicked, this, &TObjednavkyForm::Button1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TObjednavkyForm::DBGrid1DblClick);
    // setModel gives the view a new selection model, so this connection has to be made after it;
    // setting another model later would need it made again.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TObjednavkyForm::ADODataSet1AfterScroll);
    // Reacts to each change of the search text, typed or chosen, not only to a finished entry.
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TObjednavkyForm::FillCustomer);
    // The list is filled anew whenever it is dropped down. Without the blocker, clearing and
    // restoring the text would emit editTextChanged, and FillCustomer would overwrite the address
    // in the panel merely because the list was opened.
    ComboBox1->OnDropDown = [this] {
        if (TInOutManager* io = Controller()) {
            const QString text = ComboBox1->currentText();
            const QSignalBlocker block(ComboBox1);
            io->FillFirmsCombo(ComboBox1);
            ComboBox1->model()->sort(0);
            ComboBox1->setEditText(text);
        }
    };
    // This box is not editable, so the choice is restored by searching for its text. If the new
    // list no longer has that unit, findText gives -1 and nothing is selected.
    ComboBox3->OnDropDown = [this] {
        if (TInOutManager* io = Controller()) {
            const QString text = ComboBox3->currentText();
            io->FillUnitsCombo(ComboBox3);
            ComboBox3->setCurrentIndex(ComboBox3->findText(text));
        }
    };
    Edit9->OnDropDown = [this] { FillNumberCombo(); };

    // FormCreate.
    setWindowState(GetChildrenMaximized() ? Qt::WindowMaximized : Qt::WindowNoState);
    // The units must be in the box before the first order is shown, as ShowRecord can only select
    // one it finds there. The index is then reset, since filling an empty combo box selects its
    // first item.
    if (TInOutManager* io = Controller())
        io->FillUnitsCombo(ComboBox3);
    ComboBox3->setCurrentIndex(-1);
    Connection = std::make_shared<vx::ado::Connection>();
    Connection->setConnectionString(ConnectionText);
    // Reads a single order by its key; ReadCurrentOrder sets the parameter before each opening.
    ADODataSet1.setCommandText(QStringLiteral("select * from fa where klic=:klic"));
    try {
        Connection->open();
        ADODataSet1.setConnection(Connection);
        // Set last, so that a failure in either step above leaves it unset and the methods that
        // test it keep away from the database.
        Opened = true;
    } catch (const vx::ado::Error& e) {
        ShowError(QStringLiteral("Databázi objednávek nelze otevřít.\n") + e.message());
    }
    Requery();
}

TObjednavkyForm::~TObjednavkyForm() = default;

void TObjednavkyForm::ShowError(const QString& Text)
{
    messageBox(this, Text, CaptionError, MB_OK | MB_ICONERROR);
}

// Converts to whole grams, cutting off fractions: 1.5 with "t" gives 1500000, 0.7 with "g" gives
// 0. A unit other than "t" or "kg" counts as grams. On false Grams is left untouched.
bool TObjednavkyForm::WeightInGrams(double Weight, const QString& Unit, int& Grams)
{
    double factor = 1;
    if (Unit == QLatin1String("t"))
        factor = 1000000;
    else if (Unit == QLatin1String("kg"))
        factor = 1000;
    const double grams = std::trunc(Weight * factor);
    // Tested while still a double, because converting a value outside the range of int is
    // undefined. 3000 t would be 3000000000, above the limit of 2147483647, and is refused.
    if (!std::isfinite(grams) || grams > std::numeric_limits<int>::max() ||
        grams < std::numeric_limits<int>::min())
        return false;
    Grams = int(grams);
    return true;
}

// Adds one and keeps the width with leading zeros: "0099" becomes "0100", while "999" grows to
// "1000". An empty result means that the text has no successor.
QString TObjednavkyForm::NextSeriesNumber(const QString& Number)
{
    // Up to 18 digits, the value and its successor fit into 64 bits.
    if (Number.isEmpty() || Number.size() > 18)
        return {};
    // Checked digit by digit, since toLongLong would also take a sign or surrounding spaces.
    for (QChar c : Number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QString::number(Number.toLongLong() + 1).rightJustified(Number.size(), QLatin1Char('0'));
}

// Reads the list again and puts the cursor on Key, or on the first row when Key is 0 or no longer
// in the list. Whether the panel is then filled too depends on NewOrderFlag.
void TObjednavkyForm::Requery(int Key)
{
    // The current order is read again when the cursor comes to it.
    ADODataSet1.close();
    // Forgetting the held key together with the closed row makes the next access read the order
    // from the database.
    HeldKey = 0;
    try {
        Model->Load(Opened ? Connection : nullptr);
    } catch (const vx::ado::Error& e) {
        ShowError(e.message());
    }
    int row = Key ? Model->RowOfKey(Key) : -1;
    if (row < 0 && Model->rowCount() > 0)
        row = 0;
    if (row >= 0) {
        DBGrid1->setCurrentIndex(Model->index(row, 0));
        DBGrid1->selectRow(row);
    }
    // With an empty list no row is selected and no signal arrives, so the panel is brought up to
    // date here. After a signal this call finds the order already held and does not read it again.
    ADODataSet1AfterScroll();
}

// Makes ADODataSet1 hold the order at the cursor and returns its key, or 0 when there is none,
// also when the listed order has been deleted meanwhile. Database errors are thrown: SaveOrder
// needs them to roll back, other callers use CurrentKey.
int TObjednavkyForm::ReadCurrentOrder()
{
    if (!Opened)
        return 0;
    const int key = Model->Key(DBGrid1->currentIndex().row());
    // The order stays as it was read while the cursor stays on it: a save then sees whether
    // another planner changed it meanwhile.
    if (ADODataSet1.active() && HeldKey == key && ADODataSet1.state() == vx::ado::RecordsetState::Browse)
        return ADODataSet1.isEmpty() ? 0 : key;
    ADODataSet1.close();
    // Cleared before opening and set only after success, so a failed read never leaves the new key
    // paired with a row that was not read.
    HeldKey = 0;
    ADODataSet1.setParameter(QStringLiteral("klic"), key);
    ADODataSet1.open();
    HeldKey = key;
    return ADODataSet1.isEmpty() ? 0 : key;
}

// ReadCurrentOrder for callers without error handling of their own: a failure is reported and then
// counts as no order.
int TObjednavkyForm::CurrentKey()
{
    try {
        return ReadCurrentOrder();
    } catch (const vx::ado::Error& e) {
        ShowError(e.message());
        return 0;
    }
}

// While a new order is being typed, moving through the grid must not replace the panel. SaveOrder
// uses the same flag to keep the typed values after a failed save.
void TObjednavkyForm::ADODataSet1AfterScroll()
{
    if (!NewOrderFlag)
        LoadRecord();
}

void TObjednavkyForm::LoadRecord()
{
    if (CurrentKey() == 0) {
        ClearRecord();
        return;
    }
    // Taken at the moment the panel is filled. SaveOrder hands these values to edit() as the state
    // the user started from, so they must match what the panel shows.
    OrderAsRead = ADODataSet1.rowValues();
    ShowRecord();
}

// Fills the panel from the row as ADODataSet1 holds it. After a conflict SaveOrder calls it while
// the edit is still open, so it then shows the stored order with the user's changes over it.
void TObjednavkyForm::ShowRecord()
{
    auto text = [this](const char* Field) { return ADODataSet1.asString(QString::fromLatin1(Field)); };
    Edit1->setText(text("firma"));
    Edit4->setText(text("ulice"));
    Edit6->setText(text("obec"));
    Edit5->setText(text("psc"));
    Edit9->setEditText(text("cislo"));
    Edit7->setText(vx::text::formatNumber(ADODataSet1.asFloat(QStringLiteral("hmotnost"))));
    Edit8->setText(vx::text::formatNumber(ADODataSet1.asFloat(QStringLiteral("objem"))));
    if (const int i = ComboBox2->findText(text("jh"), Qt::MatchExactly); i >= 0)
        ComboBox2->setCurrentIndex(i);
    if (const int i = ComboBox3->findText(text("jo"), Qt::MatchExactly); i >= 0)
        ComboBox3->setCurrentIndex(i);
    DateTimePicker3->setDate(ADODataSet1.asDateTime(QStringLiteral("datum")).date());
    DateTimePicker2->setDate(ADODataSet1.asDateTime(QStringLiteral("datumv")).date());
    DateTimePicker1->setTime(ADODataSet1.asDateTime(QStringLiteral("zdrzeni")).time());
    CheckBox1->setChecked(ADODataSet1.asInteger(QStringLiteral("svoz")) != 0);
    CheckBox2->setChecked(ADODataSet1.asInteger(QStringLiteral("rozvoz")) != 0);
    Label2->setText(QString::number(ADODataSet1.asInteger(QStringLiteral("idadf"))));
}

// Sets the values a new order starts with: transport tomorrow, issued today, a stop of 15 minutes
// and delivery without collection. It also runs when there is no current order.
void TObjednavkyForm::ClearRecord()
{
    for (QLineEdit* field : {Edit1, Edit4, Edit5, Edit6})
        field->clear();
    // The number is only proposed here; it is drawn from its series when the order is saved. Until
    // then another planner may be offered the same one.
    Edit9->setEditText(FirstSeriesNumber());
    Edit7->setText(QStringLiteral("0"));
    Edit8->setText(QStringLiteral("0"));
    ComboBox2->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
    const QDate today = QDate::currentDate();
    DateTimePicker3->setDate(today.addDays(1));
    DateTimePicker2->setDate(today);
    DateTimePicker1->setTime(QTime(0, 15));
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
    Label2->setText(QStringLiteral("0"));
}

// Copies the panel into the row, which must already be in insert or edit state. The weight goes in
// twice, as typed with its unit and in grams as worked out by the caller. The stop time is stored
// on the date of zeroDateTime, so only its time of day carries meaning. "idcisrad" is not touched
// here; SaveOrder sets it when a number was drawn.
void TObjednavkyForm::WriteRecord(int Grams)
{
    auto set = [this](const char* Field, const QVariant& Value) {
        ADODataSet1.setValue(QString::fromLatin1(Field), Value);
    };
    set("firma", Edit1->text());
    set("ulice", Edit4->text());
    set("obec", Edit6->text());
    set("psc", Edit5->text());
    set("cislo", Edit9->currentText());
    set("hmotnost", NumberOrZero(Edit7->text()));
    set("jh", ComboBox2->currentText());
    set("g", Grams);
    set("objem", NumberOrZero(Edit8->text()));
    set("jo", ComboBox3->currentText());
    set("datum", QDateTime(DateTimePicker3->date(), QTime(0, 0)));
    set("datumv", QDateTime(DateTimePicker2->date(), QTime(0, 0)));
    set("zdrzeni", QDateTime(vx::text::zeroDateTime().date(), DateTimePicker1->time()));
    set("svoz", CheckBox1->isChecked() ? 1 : 0);
    set("rozvoz", CheckBox2->isChecked() ? 1 : 0);
    set("idinex", -1);
    set("idadf", Label2->text().toInt());
}

// Writes the panel as a new order or over the current one; true only after the commit. Every
// failure after the transaction began collects its text in "why" and goes through the common
// clean-up below.
bool TObjednavkyForm::SaveOrder()
{
    if (!Opened) {
        ShowError(QStringLiteral("Databáze objednávek není otevřena, objednávku nelze uložit."));
        return false;
    }
    // Worked out before the transaction begins, so a weight that is too large can return without
    // anything to undo.
    int grams = 0;
    if (!WeightInGrams(NumberOrZero(Edit7->text()), ComboBox2->currentText(), grams)) {
        ShowError(QStringLiteral("Hmotnost je příliš velká, objednávku nelze uložit."));
        return false;
    }
    const QString number = Edit9->currentText();
    int key = 0;
    QString why;
    bool refused = false;
    try {
        Connection->beginTransaction();
        // The series and the order go in together: a failed post burns no number.
        const int series = FindNumberSeries(number);
        // A number that matches no series is stored as typed and draws nothing. That is also the
        // case when an order is saved again: storing "OB0041" moved its series to "0042", so the
        // old number no longer matches there.
        const bool drawn = series > 0 && AdvanceNumberSeries(series, number);
        if (series > 0 && !drawn)
            why = QStringLiteral("Číslo %1 bylo mezitím přiděleno jiné objednávce.").arg(number);
        // When the number was lost to someone else, nothing is posted; the transaction still open
        // is rolled back below.
        if (why.isEmpty()) {
            const int current = ReadCurrentOrder();
            // The current row may be gone although the user was editing it; the values are then
            // inserted as a new order.
            if (NewOrderFlag || current == 0)
                ADODataSet1.insert();
            else if (OrderAsRead.value(QStringLiteral("klic")).toInt() == current)
                ADODataSet1.edit(OrderAsRead);
            else
                ADODataSet1.edit();
            WriteRecord(grams);
            if (drawn)
                ADODataSet1.setValue(QStringLiteral("idcisrad"), series);
            ADODataSet1.post();
            // Read after the post and kept for Requery, which puts the cursor on the saved order,
            // wherever its date has moved it in the list.
            key = ADODataSet1.asInteger(QStringLiteral("klic"));
            Connection->commitTransaction();
        }
    } catch (const vx::ado::RowConflict& e) {
        why = e.message();
        // Another user changed a field the user changed too: the row holds the order as stored
        // now and the edit the user's other changes over it, which the panel shows (a second save
        // writes only them). One deleted meanwhile keeps the typed values and goes in anew.
        if (e.gone()) {
            NewOrderFlag = true;
            why += QStringLiteral("\nUložením ji zapíšete jako novou objednávku.");
        } else {
            ShowRecord();
            refused = true;
        }
    } catch (const vx::ado::Error& e) {
        why = e.message();
    }
    if (!why.isEmpty()) {
        // The row must leave its insert or edit state before CurrentKey is called below, since
        // ReadCurrentOrder reuses a held row only in browse state.
        if (ADODataSet1.state() == vx::ado::RecordsetState::Insert ||
            ADODataSet1.state() == vx::ado::RecordsetState::Edit)
            ADODataSet1.cancel();
        // The row holds the order as stored now, which the shown changes are measured against.
        if (refused)
            OrderAsRead = ADODataSet1.rowValues();
        try {
            // The failure may have come from beginTransaction itself, in which case there is
            // nothing to roll back.
            if (Connection->inTransaction())
                Connection->rollbackTransaction();
        } catch (const vx::ado::Error&) {
            // the connection reports nothing more
        }
        // Shown only after the rollback, so the transaction is not held open while the message
        // waits for the user.
        ShowError(QStringLiteral("Objednávku se nepodařilo uložit.\n") + why);
        // The list as the database holds it; the typed values stay in the panel.
        const bool wasNew = NewOrderFlag;
        // Raised for the time of the Requery, whose cursor moves would otherwise reload the panel.
        // The earlier value is put back afterwards; it is true if the order turned out to be
        // deleted, so that the next save inserts it.
        NewOrderFlag = true;
        Requery(CurrentKey());
        NewOrderFlag = wasNew;
        return false;
    }
    // Has to be cleared before the Requery, or the panel would not be loaded with the order as
    // stored.
    NewOrderFlag = false;
    Requery(key);
    return true;
}

// CurrentKey also makes ADODataSet1 hold the order at the cursor, which is the one deleteRecord
// then removes. The list is read again even after a failure, and the cursor goes to the first row.
void TObjednavkyForm::DeleteOrder()
{
    const int key = CurrentKey();
    if (key == 0)
        return;
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální záznam?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        ADODataSet1.deleteRecord();
    } catch (const vx::ado::Error& e) {
        ShowError(e.message());
    }
    Requery();
}

// Looks for the series whose prefix and current number together give exactly this text: "OB" and
// "0041" match "OB0041". Gives 0 if there is none; if several match, the last row read counts.
// Errors are thrown to the caller.
int TObjednavkyForm::FindNumberSeries(const QString& Number)
{
    if (!Opened)
        return 0;
    int found = 0;
    QSqlQuery rows = Connection->select(QStringLiteral("select klic, pred, cislo from cisrady"));
    while (rows.next())
        if (rows.value(1).toString() + rows.value(2).toString() == Number)
            found = rows.value(0).toInt();
    return found;
}

// Draws Number by moving its series on by one; false means it was not drawn. It must run inside
// the transaction of SaveOrder, whose rollback also takes the step back.
bool TObjednavkyForm::AdvanceNumberSeries(int SeriesKey, const QString& Number)
{
    if (!Opened)
        return false;
    QSqlQuery rows = Connection->select(QStringLiteral("select pred, cislo from cisrady where klic=:klic"),
                                        {{QStringLiteral("klic"), SeriesKey}});
    QString prefix, current;
    int count = 0;
    while (rows.next()) {
        prefix = rows.value(0).toString();
        current = rows.value(1).toString();
        ++count;
    }
    // The series is read afresh, as it may have been deleted or moved on since FindNumberSeries
    // looked.
    if (count != 1 || prefix + current != Number)
        return false;
    // A current number that is not made of digits has no successor, so nothing can be drawn from
    // such a series.
    const QString next = NextSeriesNumber(current);
    if (next.isEmpty())
        return false;
    // Only while the series still stands at that number: another planner may have drawn it.
    return Connection->execute(
               QStringLiteral("update cisrady set cislo=:next where klic=:klic and cislo=:old"),
               {{QStringLiteral("next"), next},
                {QStringLiteral("klic"), SeriesKey},
                {QStringLiteral("old"), current}}) == 1;
}

// Gives the current number of the first series the database returns, without drawing it; empty
// when there is no series or the read fails.
QString TObjednavkyForm::FirstSeriesNumber()
{
    if (!Opened)
        return {};
    try {
        QSqlQuery rows = Connection->select(QStringLiteral("select pred, cislo from cisrady"));
        if (rows.next())
            return rows.value(0).toString() + rows.value(1).toString();
    } catch (const vx::ado::Error& e) {
        ShowError(e.message());
    }
    return {};
}

void TObjednavkyForm::FillNumberCombo()
{
    // clear() empties the edit line as well, so the typed number is kept aside and restored, also
    // after a failed read.
    const QString text = Edit9->currentText();
    Edit9->clear();
    if (Opened) {
        try {
            QSqlQuery rows = Connection->select(QStringLiteral("select pred, cislo from cisrady"));
            while (rows.next())
                Edit9->addItem(rows.value(0).toString() + rows.value(1).toString());
        } catch (const vx::ado::Error& e) {
            ShowError(e.message());
        }
    }
    Edit9->setEditText(text);
}

// Compares the names in code, so the match is exact including upper and lower case. The first
// match wins; an empty name or an unknown one gives 0.
int TObjednavkyForm::FindAddress(const QString& Firm)
{
    if (!Opened || Firm.isEmpty())
        return 0;
    QSqlQuery rows = Connection->select(QStringLiteral("select klic, firma from adf"));
    while (rows.next())
        if (rows.value(1).toString() == Firm)
            return rows.value(0).toInt();
    return 0;
}

// Takes over the address of the customer whose name equals the search text. As it runs on every
// change of that text, an unfinished name simply finds nothing and leaves the panel alone.
void TObjednavkyForm::FillCustomer(const QString& Firm)
{
    int key = 0;
    try {
        key = FindAddress(Firm);
        if (key == 0)
            return;
        QSqlQuery row = Connection->select(
            QStringLiteral("select firma, ulice, psc, obec, zdrzeni from adf where klic=:klic"),
            {{QStringLiteral("klic"), key}});
        if (!row.next())
            return;
        Edit1->setText(row.value(0).toString());
        Edit4->setText(row.value(1).toString());
        Edit5->setText(row.value(2).toString());
        Edit6->setText(row.value(3).toString());
        const QDateTime delay =
            vx::ado::convertToFieldType(vx::ado::FieldType::DateTime, row.value(4)).toDateTime();
        // a customer without a service time of its own keeps the order's
        if (delay.isValid() && delay.time() != QTime(0, 0))
            DateTimePicker1->setTime(delay.time());
    } catch (const vx::ado::Error& e) {
        ShowError(e.message());
        return;
    }
    // The order goes to the address that was found.
    Label2->setText(QString::number(key));
}

// Nothing is written yet: the flag makes the next save insert, and it stays set until a save
// succeeds.
void TObjednavkyForm::SpeedButton1Click()
{
    NewOrderFlag = true;
    ClearRecord();
}

void TObjednavkyForm::SpeedButton2Click()
{
    DeleteOrder();
}

void TObjednavkyForm::SpeedButton3Click()
{
    SaveOrder();
}

// Inside the MDI area the surrounding subwindow has to be closed, as closing only the form would
// leave its frame behind.
void TObjednavkyForm::SpeedButton4Click()
{
    if (SubWindow)
        SubWindow->close();
    else
        close();
}

// Only the key is handed over, so changes typed but not yet saved are not part of what is passed
// to the print dialog.
void TObjednavkyForm::SpeedButton5Click(QObject*)
{
    const int key = CurrentKey();
    if (key == 0)
        return;
    if (TInOutManager* io = Controller())
        io->ShowPrintDialog(Agenda, QString::number(key), QString(), QString(), QString());
}

// Opens the lines of the order at the cursor; the clicked cell does not matter, only its row.
void TObjednavkyForm::DBGrid1DblClick()
{
    const int key = CurrentKey();
    if (key == 0)
        return;
    if (TInOutManager* io = Controller())
        io->ShowDocumentItemsDialog(QString::number(key));
}

void TObjednavkyForm::Button1Click()
{
    if (TInOutManager* io = Controller())
        io->ShowNumberSeriesDialog();
}

// Sets the title, menu and status text for this agenda each time the window is activated; without
// a controller there is nothing to update.
void TObjednavkyForm::FormActivate()
{
    TInOutManager* io = Controller();
    if (!io)
        return;
    io->SetAgendaTitle(Agenda);
    io->SetMenuForAgenda(Agenda);
    io->SetStatusText(2, QStringLiteral("-1"));
}

// Remembers whether the window was maximized, which the constructor reads when the form is next
// opened. Deletion on close is requested only for a form standing alone, without a subwindow
// around it.
void TObjednavkyForm::closeEvent(QCloseEvent* Event)
{
    SetChildrenMaximized(SubWindow ? SubWindow->isMaximized() : isMaximized());
    if (!SubWindow)
        setAttribute(Qt::WA_DeleteOnClose);
    Event->accept();
}

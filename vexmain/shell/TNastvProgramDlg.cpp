/*
 * Shows the program's settings on ten tabs and stores them on Ok. Execute drives a round: Load
 * fills the controls from the settings store, the two rate files and the accounting link, exec
 * runs the dialog, and Save follows when OkFlag is set. Button2Click checks and writes the rate
 * files and the accounting link while the dialog is still open; Save writes the remaining settings
 * after it has closed. Each rate grid has a TRateGrid that carries the file's data, its path and
 * the flags telling whether it was read and changed.
 */
#include "vexmain/shell/TNastvProgramDlg.h"

#include "vexmain/database/utilities.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/TWWWUpDown.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/shell/vatrates.h"
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/wizardlook.h"

#include "platform/accounting/MnTools.h"
#include "platform/accounting/ToolsSettings.h"
#include "platform/ado/Error.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/registry/Registry.h"
#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>

namespace {

// Offered by AtlasEntries whatever maps are installed, and selected when no atlas is stored.
const QString DefaultAtlas = QStringLiteral("Česká Republika 8");
// Nothing downloads the rates: the user enters each new one here.
const QString RatesNote = QStringLiteral("Program sazby ani ceny sám nestahuje: nové sazby náhrad a ceny PHM "
                                         "zadejte zde tlačítkem \"Přidat\" s datem, od kterého platí.");
// The interval the picker starts with, one minute; it stays when none is stored or the stored text
// is no time.
const QTime InitialInterval(0, 1, 0);

// The atlases the program knows, by the installed name (upper-cased) and data version.
struct AtlasEntry {
    // Compared with the upper-cased installed name, so it must be written in capitals here or it
    // never matches.
    const char* Installed;
    // Tells apart maps of one name: the Slovak one is listed for 90 and for 80 with different
    // entries.
    short DataVersion;
    // The text shown in ComboBox3 and stored as "Atlas"; AtlasPreviewIndex looks it up by the same
    // spelling.
    const char* Entry;
};
const AtlasEntry AtlasEntryTable[] = {
    {"ČESKÁ REPUBLIKA [CZ]", 90, "Česká Republika 9"},
    {"EVROPA [EUROPE]", 90, "Evropa"},
    {"PRAHA [PH]", 90, "Praha"},
    {"BRNO [BM]", 90, "Brno"},
    {"SLOVENSKÁ REPUBLIKA [SR]", 90, "Slovenská Republika 9"},
    {"MERIDAN ČESKÉ REPUBLIKY [C1]", 90, "Česká Republika 10"},
    {"SLOVENSKÁ REPUBLIKA [SR]", 80, "Slovenská Republika 8"},
};

// A grid column: the recordset field (any letter case) and its title.
struct GridColumn {
    // Matched by FieldIndex without regard to case; when the file lacks the field, LoadGrid adds
    // it under this name in lower case.
    const char* Field;
    const char* Title;
};
// The position of a column has a meaning for LoadGrid and GridRows: index 0 is the key, index 1
// the date, and the rest are amounts. Both column tables must keep that order.
const GridColumn RateColumns[] = {{"klic", "klic"},    {"Datum", "Datum"},       {"Motocykl", "Motocykl"},
                                  {"Auto", "Auto"},    {"Nakladni", "Nakladní"}, {"Ostatni", "Ostatní"},
                                  {"Prives", "Přívěs"}};
const GridColumn FuelColumns[] = {{"klic", "klic"},     {"Datum", "Datum"}, {"Na91", "Na91"},
                                  {"Na95", "Na95"},     {"Sp91", "Sp91"},   {"Su96", "Su96"},
                                  {"Na98", "Na98"},     {"Naf", "Naf"},     {"NafPlus", "NafPlus"},
                                  {"NafBio", "NafBio"}, {"jine", "jine"}};

// N is taken from the column table, so the grid's column count cannot differ from it. The grid
// starts without rows; LoadGrid fills it.
template <size_t N>
QTableWidget* MakeGrid(const QString& name, const GridColumn (&columns)[N], QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(N), parent);
    grid->setObjectName(name);
    QStringList titles;
    for (const GridColumn& column : columns)
        titles << QString::fromUtf8(column.Title);
    grid->setHorizontalHeaderLabels(titles);
    // Hidden but still present, as its item carries the row's place in the file for GridRows.
    grid->setColumnHidden(0, true); // the key
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Formats a stored value by the kind of its field. The text is what the user edits and what
// GridRows parses again on Ok. An empty value, or a currency value that does not convert, gives an
// empty cell.
QString CellText(const vx::ado::Field& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (vx::ado::valueKindOf(field.type)) {
    case vx::ado::ValueKind::DateTime:
        return vx::text::formatDateTime(value.toDateTime());
    case vx::ado::ValueKind::Double:
        return vx::text::formatNumber(value.toDouble());
    case vx::ado::ValueKind::Currency:
        if (const auto amount = vx::ado::toCurrency(value))
            return vx::text::formatNumber(amount->toDouble());
        return {};
    default:
        return value.toString();
    }
}

// The file's column of a grid column (any letter case); -1 when the file has none.
int FieldIndex(const std::vector<vx::ado::Field>& fields, const char* name)
{
    // The first match in file order wins, so of two names that differ only in case the earlier is
    // used.
    for (size_t f = 0; f < fields.size(); ++f)
        if (fields[f].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return int(f);
    return -1;
}

// The rows of the recordset file in the grid's columns; a column the file lacks stays empty and
// is added to the file when it is saved. A missing file leaves the grid empty; a file that cannot
// be read is told and is never overwritten. Each row's first cell holds the row's place in the
// file (-1 for a row added here).
template <size_t N> void LoadGrid(TRateGrid& rates, const GridColumn (&columns)[N], const QString& path)
{
    QTableWidget* grid = rates.Grid;
    // Filling the cells would otherwise emit itemChanged and mark the grid as changed, and Ok
    // would rewrite an untouched file.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(0);
    rates.Path = path;
    rates.Changed = false;
    rates.Readable = true;
    rates.Data = vx::ado::RecordsetData();
    // Finds the page's add, edit and delete buttons; the grid must already sit on its page, which
    // GridPage sees to. They are enabled again because an earlier failed load may have disabled
    // them.
    const auto buttons = grid->parentWidget()->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setEnabled(true);
    if (QFileInfo::exists(path)) {
        try {
            rates.Data = vx::ado::readRecordsetXml(path);
        } catch (const vx::ado::Error& error) {
            // With Readable false the row methods return at once and SaveRateFiles skips the grid.
            // Changed stays false too, so the file is left as it is.
            rates.Readable = false;
            for (QPushButton* button : buttons)
                button->setEnabled(false);
            vx::win::messageBox(grid->window(), error.message(), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONERROR);
            return;
        }
    }
    auto& fields = rates.Data.fields;
    // Makes sure that each grid column has a field, which lets the code below and GridRows use
    // FieldIndex without testing for -1. For a missing file all fields are made here: the key as
    // integer, the date as date and time, the amounts as floating-point numbers.
    for (size_t c = 0; c < N; ++c)
        if (FieldIndex(fields, columns[c].Field) < 0) {
            const vx::ado::FieldType type = c == 0   ? vx::ado::FieldType::Integer
                                            : c == 1 ? vx::ado::FieldType::DateTime
                                                     : vx::ado::FieldType::Float;
            fields.push_back({QString::fromLatin1(columns[c].Field).toLower(), type});
            // Existing rows grow with the field list; the new places hold invalid values, which
            // CellText shows as empty.
            for (auto& row : rates.Data.rows)
                row.resize(fields.size());
        }
    grid->setRowCount(int(rates.Data.rows.size()));
    for (size_t r = 0; r < rates.Data.rows.size(); ++r)
        for (size_t c = 0; c < N; ++c) {
            const size_t f = size_t(FieldIndex(fields, columns[c].Field));
            const auto& row = rates.Data.rows[r];
            // A row from the file may be shorter than the field list when no field was added, so
            // the index is tested first.
            const QString text = f < row.size() ? CellText(fields[f], row[f]) : QString();
            auto* item = new QTableWidgetItem(text);
            // This is the place in rates.Data.rows, not the visible row: after row 0 is deleted,
            // the former row 1 still holds 1.
            if (c == 0)
                item->setData(Qt::UserRole, int(r));
            grid->setItem(int(r), int(c), item);
        }
}

// The grid's rows as the file's rows, in the grid's order: a row of the file keeps its other
// columns, an added row gets the next key. The first cell that cannot be read is told (page
// caption, row, text) and selected; nothing is changed then.
template <size_t N>
bool GridRows(const TRateGrid& rates, const GridColumn (&columns)[N], const QString& caption,
              std::vector<std::vector<QVariant>>& rows)
{
    QTableWidget* grid = rates.Grid;
    const auto& fields = rates.Data.fields;
    // Becomes the highest key among the rows as read, deleted ones included, and stays 0 without
    // rows. With keys 3 and 7 the added rows get 8 and 9; in an empty file the first one gets 1.
    int nextKey = 0;
    const size_t keyField = size_t(FieldIndex(fields, columns[0].Field));
    for (const auto& row : rates.Data.rows)
        if (keyField < row.size())
            nextKey = std::max(nextKey, row[keyField].toInt());
    rows.clear();
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* first = grid->item(r, 0);
        // Rows from the file start from their old values, so fields that the grid does not show
        // survive the save. An added row, or one without a key item, starts with empty fields.
        const int source = first ? first->data(Qt::UserRole).toInt() : -1;
        std::vector<QVariant> row = source >= 0 && size_t(source) < rates.Data.rows.size()
                                        ? rates.Data.rows[size_t(source)]
                                        : std::vector<QVariant>(fields.size());
        // A short row from the file is widened, so that writing by field index below stays in
        // range.
        row.resize(fields.size());
        if (source < 0)
            row[keyField] = ++nextKey;
        for (size_t c = 1; c < N; ++c) {
            const QTableWidgetItem* item = grid->item(r, int(c));
            const QString text = item ? item->text().trimmed() : QString();
            QVariant value;
            QString problem;
            // The date must be filled in and readable; no row can be saved without it.
            if (c == 1) {
                const QDateTime day = vx::ado::parseDateTimeText(text);
                if (day.isValid())
                    value = day;
                else
                    problem = text.isEmpty() ? QStringLiteral("datum musí být vyplněno")
                                             : QStringLiteral("„%1“ není platné datum").arg(text);
            } else if (!text.isEmpty()) {
                // An empty amount is allowed and leaves the value unset, replacing one that stood
                // in the file. A typed one has to be a number of at least 0: 0 passes, -1 is
                // refused.
                bool ok = false;
                const double number = vx::text::parseNumber(text, &ok);
                if (ok && number >= 0)
                    value = number;
                else
                    problem = QStringLiteral("„%1“ není platná částka").arg(text);
            }
            // Stops at the first problem. rows is then only partly filled, so the caller must not
            // use it.
            if (!problem.isEmpty()) {
                grid->setCurrentCell(r, int(c));
                vx::win::messageBox(grid->window(),
                                    QStringLiteral("%1, řádek %2, sloupec %3: %4.")
                                        .arg(caption)
                                        .arg(r + 1)
                                        .arg(grid->horizontalHeaderItem(int(c))->text(), problem),
                                    vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
                return false;
            }
            row[size_t(FieldIndex(fields, columns[c].Field))] = value;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

// The preview pictures: a plain drawing of the region per picture.
QPixmap AtlasPreview(int index)
{
    // The index is not checked here: it has to be 0 to 5, the values AtlasPreviewIndex gives for
    // an atlas it knows.
    struct Look {
        const char* Text;
        QColor Land;
    };
    static const Look Looks[] = {
        {"ČR", QColor(196, 222, 170)},     {"ČR", QColor(170, 205, 222)},   {"SR", QColor(222, 205, 170)},
        {"Evropa", QColor(205, 196, 222)}, {"Brno", QColor(222, 180, 180)}, {"Praha", QColor(230, 215, 150)},
    };
    // The same size as Image2, so the picture fills the label exactly.
    QPixmap picture(160, 100);
    picture.fill(QColor(225, 236, 245));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Looks[index].Land);
    painter.drawRoundedRect(QRect(12, 14, 136, 72), 18, 18);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(14);
    painter.setFont(font);
    painter.setPen(QColor(19, 41, 85));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(Looks[index].Text));
    return picture;
}

// Windows colour value of a chosen colour: 0x00bbggrr, as signed decimal text.
QString ColourValueText(const QColor& colour)
{
    // Red goes to the lowest byte, green to the next and blue to the third: QColor(19, 41, 85)
    // gives 19 + 41 * 256 + 85 * 65536 = 5581075.
    const std::uint32_t value =
        std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 | std::uint32_t(colour.blue()) << 16;
    return QString::number(static_cast<qint32>(value));
}

QPushButton* DisabledButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setEnabled(false);
    button->setAutoDefault(false);
    return button;
}

QPushButton* GridButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Keeps Enter on the Ok button: a push button in a dialog is auto-default unless told
    // otherwise and would take Enter when focused.
    button->setAutoDefault(false);
    return button;
}

// Builds a rates page: three row buttons above the grid and the note below it. The buttons are
// numbered from firstButton on, so 8 gives Button8, Button9 and Button10 for add, edit and delete;
// the constructor finds them by these names.
QWidget* GridPage(const QString& name, QTableWidget* grid, int firstButton, QTabWidget* pages)
{
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        GridButton(QStringLiteral("Button%1").arg(firstButton), QStringLiteral("Přidat"), page));
    buttons->addWidget(
        GridButton(QStringLiteral("Button%1").arg(firstButton + 1), QStringLiteral("Editovat"), page));
    buttons->addWidget(
        GridButton(QStringLiteral("Button%1").arg(firstButton + 2), QStringLiteral("Smazat"), page));
    buttons->addStretch(1);
    // The grid is made as a child of the dialog and moved here; LoadGrid and SaveRateFiles reach
    // the page through its parent.
    grid->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
    layout->addWidget(WrappedLabel(name + QStringLiteral("Note"), RatesNote, page));
    return page;
}

} // namespace

// Builds the tabs in the order in which they are shown, most in a block of their own, then the
// side panel and the buttons. The controls get their stored values from Load, which runs at each
// Execute, so the defaults set here only last until then.
TNastvProgramDlg::TNastvProgramDlg(TInOutManager* inOut, QWidget* parent) : QDialog(parent), InOut(inOut)
{
    setObjectName(QStringLiteral("NastvProgramDlg"));
    setWindowTitle(QStringLiteral("Nastavení programu"));
    SetHelpContext(this, HelpProgramSettings);
    // Held in a member, so the colour picking can be replaced; ChooseLabelColour relies on an
    // invalid colour coming back when the user cancels.
    ChooseColour = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab stays in view: the strip takes its full width instead of scroll arrows.
    PageControl1->setUsesScrollButtons(false);

    // 1 "Nastavení připojení"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet1"));
        auto* update = new QGroupBox(QStringLiteral(" Aktualizace dat "), page);
        update->setObjectName(QStringLiteral("GroupBox1"));
        ComboBox1 = new QComboBox(update);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        Edit1 = new QLineEdit(update);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setEnabled(false);
        Edit2 = new QLineEdit(update);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Edit2->setEchoMode(QLineEdit::Password);
        Edit2->setEnabled(false);
        auto* updateForm = new QFormLayout(update);
        updateForm->addRow(QStringLiteral("Dopravní informace"), ComboBox1);
        updateForm->addRow(QStringLiteral("Jméno"), Edit1);
        updateForm->addRow(QStringLiteral("Heslo"), Edit2);

        auto* proxy = new QGroupBox(page);
        proxy->setObjectName(QStringLiteral("GroupBox2"));
        CheckBox1 = new QCheckBox(QStringLiteral("Proxy"), proxy);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        Edit3 = new QLineEdit(proxy);
        Edit3->setObjectName(QStringLiteral("Edit3"));
        Edit4 = new QLineEdit(proxy);
        Edit4->setObjectName(QStringLiteral("Edit4"));
        auto* proxyForm = new QFormLayout(proxy);
        proxyForm->addRow(CheckBox1);
        proxyForm->addRow(QStringLiteral("Adresa"), Edit3);
        proxyForm->addRow(QStringLiteral("Port"), Edit4);

        auto* layout = new QVBoxLayout(page);
        layout->addWidget(update);
        layout->addWidget(proxy);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Nastavení připojení"));
    }

    // 2 "Sazby náhrad", 3 "PHM"
    DBGrid1 = MakeGrid(QStringLiteral("DBGrid1"), RateColumns, this);
    PageControl1->addTab(GridPage(QStringLiteral("TabSheet2"), DBGrid1, 8, PageControl1),
                         QStringLiteral("Sazby náhrad"));
    DBGrid2 = MakeGrid(QStringLiteral("DBGrid2"), FuelColumns, this);
    PageControl1->addTab(GridPage(QStringLiteral("TabSheet3"), DBGrid2, 11, PageControl1),
                         QStringLiteral("PHM"));
    // The grids must be on their pages by now, since the loop below finds the buttons through the
    // grid's parent.
    Rates.Grid = DBGrid1;
    Fuel.Grid = DBGrid2;
    for (TRateGrid* rates : {&Rates, &Fuel}) {
        QTableWidget* grid = rates->Grid;
        QWidget* page = grid->parentWidget();
        const int first = rates == &Rates ? 8 : 11;
        const auto button = [page](int number) {
            return page->findChild<QPushButton*>(QStringLiteral("Button%1").arg(number));
        };
        // The lambdas capture a pointer to the member Rates or Fuel, which lives as long as the
        // dialog.
        connect(button(first), &QPushButton::clicked, this, [this, rates] { AddGridRow(*rates); });
        connect(button(first + 1), &QPushButton::clicked, this, [this, rates] { EditGridRow(*rates); });
        connect(button(first + 2), &QPushButton::clicked, this, [this, rates] { DeleteGridRow(*rates); });
        // Catches edits in the cells only; adding and deleting rows set Changed themselves.
        connect(grid, &QTableWidget::itemChanged, this, [rates] { rates->Changed = true; });
    }

    // 4 "Zdroj dat"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet4"));
        // Both radio buttons share the page as parent, so checking one unchecks the other.
        RadioButton1 = new QRadioButton(QStringLiteral("Výchozí nastavení programu"), page);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton2 = new QRadioButton(QStringLiteral("Určení vlastního adresáře"), page);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        Edit5 = new QLineEdit(page);
        Edit5->setObjectName(QStringLiteral("Edit5"));
        auto* example = new QLabel(QStringLiteral("Např.: /home/novak/Vexlor/Data"), page);
        example->setObjectName(QStringLiteral("Label8"));
        example->setEnabled(false);
        auto* interval = new QLabel(QStringLiteral("Interval opakovaného importu"), page);
        interval->setObjectName(QStringLiteral("Label9"));
        DateTimePicker1 = new QTimeEdit(InitialInterval, page);
        DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
        DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
        interval->setBuddy(DateTimePicker1);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(RadioButton1);
        layout->addWidget(RadioButton2);
        layout->addWidget(Edit5);
        layout->addWidget(example);
        layout->addSpacing(16);
        auto* row = new QHBoxLayout;
        row->addWidget(interval);
        row->addWidget(DateTimePicker1);
        row->addStretch(1);
        layout->addLayout(row);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Zdroj dat"));
    }

    // 5 "SQL Server"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet5"));
        Button4 = new QPushButton(QStringLiteral("Konfigurovat..."), page);
        Button4->setObjectName(QStringLiteral("Button4"));
        Button4->setAutoDefault(false);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(
            WrappedLabel(QStringLiteral("Label10"),
                         QStringLiteral("Pro konfiguraci serveru stiskněte tlačítko \"Konfigurovat\". "
                                        "Program Vás provede připojení k SQL serveru."),
                         page));
        layout->addWidget(Button4, 0, Qt::AlignLeft);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("SQL Server"));
    }

    // 6 "GSM"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet6"));
        ComboBox2 = new QComboBox(page);
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        // The position in the list is what gets stored: COM1 is 0, COM8 is 7.
        for (int port = 1; port <= 8; ++port)
            ComboBox2->addItem(QStringLiteral("COM%1").arg(port));
        Edit6 = new QLineEdit(page);
        Edit6->setObjectName(QStringLiteral("Edit6"));
        auto* heading = new QLabel(QStringLiteral("Nastavení mobilního telefonu"), page);
        heading->setObjectName(QStringLiteral("Label11"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Port"), ComboBox2);
        form->addRow(QStringLiteral("Kód země"), Edit6);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(heading);
        layout->addLayout(form);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("GSM"));
    }

    // 7 "Mapy"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet7"));
        ComboBox3 = new QComboBox(page);
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        Image2 = new QLabel(page);
        Image2->setObjectName(QStringLiteral("Image2"));
        Image2->setFixedSize(160, 100);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QStringLiteral("Vyberte jednu z map"), page));
        layout->addWidget(ComboBox3);
        layout->addWidget(Image2, 0, Qt::AlignLeft);
        layout->addWidget(WrappedLabel(
            QStringLiteral("Label12"),
            QStringLiteral("Případná změna mapy se projeví pří následujícím spuštění programu."), page));
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Mapy"));
    }

    // 8 "Zobrazení"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet8"));
        CheckBox2 = new QCheckBox(QStringLiteral("Barevné odlišení záznamů"), page);
        CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
        Button6 = DisabledButton(QStringLiteral("Button6"), QStringLiteral("Lichý záznam..."), page);
        Button7 = DisabledButton(QStringLiteral("Button7"), QStringLiteral("Sudý záznam..."), page);
        ListView1 = new QTreeWidget(page);
        ListView1->setObjectName(QStringLiteral("ListView1"));
        ListView1->setHeaderHidden(true);
        ListView1->setRootIsDecorated(false);
        ListView1->setSelectionMode(QAbstractItemView::NoSelection);
        ListView1->setFixedHeight(ListView1->fontMetrics().height() * 4 + 24);
        // Four sample rows for ListView1CustomDrawItem to paint; the tree given to the constructor
        // takes and owns them.
        for (int row = 1; row <= 4; ++row)
            new QTreeWidgetItem(ListView1, {QStringLiteral("Záznam %1").arg(row)});
        // Two hidden labels hold the row colours as number text between loading, choosing and
        // saving; Label15 is for "ColorList1", Label16 for "ColorList2".
        Label15 = new QLabel(page);
        Label15->setObjectName(QStringLiteral("Label15"));
        Label15->hide();
        Label16 = new QLabel(page);
        Label16->setObjectName(QStringLiteral("Label16"));
        Label16->hide();
        CheckBox3 = new QCheckBox(QStringLiteral("Dynamický kurzor"), page);
        CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
        CheckBox4 = new QCheckBox(QStringLiteral("Neumožnit přepsat existující rozvoz"), page);
        CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
        CheckBox5 = new QCheckBox(QStringLiteral("Opakované zobrazení dialogu pro tisk"), page);
        CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
        auto* colours = new QHBoxLayout;
        auto* colourButtons = new QVBoxLayout;
        colourButtons->addWidget(Button6);
        colourButtons->addWidget(Button7);
        colourButtons->addStretch(1);
        colours->addLayout(colourButtons);
        colours->addWidget(ListView1, 1);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(CheckBox2);
        layout->addLayout(colours);
        layout->addWidget(Label15);
        layout->addWidget(Label16);
        layout->addSpacing(8);
        layout->addWidget(CheckBox3);
        layout->addWidget(CheckBox4);
        layout->addWidget(CheckBox5);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Zobrazení"));
    }

    // 9 "Fakturace"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet9"));
        auto* vat = new QGroupBox(QStringLiteral(" Sazby DPH vystavených faktur "), page);
        vat->setObjectName(QStringLiteral("GroupBox3"));
        // Makes a percentage edit for whole rates from 0 to 99; a stored rate outside the range is
        // cut to it by the spin box.
        const auto rate = [vat](const char* name) {
            auto* spin = new QSpinBox(vat);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setRange(0, 99);
            spin->setSuffix(QStringLiteral(" %"));
            return spin;
        };
        SpinEdit1 = rate("SpinEdit1");
        SpinEdit2 = rate("SpinEdit2");
        auto* form = new QFormLayout(vat);
        form->addRow(QStringLiteral("Snížená sazba"), SpinEdit1);
        form->addRow(QStringLiteral("Základní sazba"), SpinEdit2);
        // The due date that the invoicing offers, in days after the issue.
        auto* due = new QGroupBox(QStringLiteral(" Splatnost vystavených faktur "), page);
        due->setObjectName(QStringLiteral("GroupBox5"));
        SpinEdit3 = new QSpinBox(due);
        SpinEdit3->setObjectName(QStringLiteral("SpinEdit3"));
        SpinEdit3->setRange(0, 365);
        auto* dueForm = new QFormLayout(due);
        dueForm->addRow(QStringLiteral("Počet dní od vystavení"), SpinEdit3);
        auto* link = new QGroupBox(QStringLiteral(" Propojení s účetním programem "), page);
        link->setObjectName(QStringLiteral("GroupBox4"));
        ComboBox4 = new QComboBox(link);
        ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
        // Each entry carries its program's kind as data, so the code works with kinds and not with
        // list positions.
        ComboBox4->addItem(QStringLiteral("Money S3"), vx::accounting::KindMoneyS3);
        ComboBox4->addItem(QStringLiteral("Money 2000SE"), vx::accounting::KindMoney2000);
        Edit7 = new QLineEdit(link);
        Edit7->setObjectName(QStringLiteral("Edit7"));
        Button14 = new QPushButton(QStringLiteral("..."), link);
        Button14->setObjectName(QStringLiteral("Button14"));
        Button14->setAutoDefault(false);
        Button14->setFixedWidth(32);
        Label17 = new QLabel(link);
        Label17->setObjectName(QStringLiteral("Label17"));
        Label17->setWordWrap(true);
        Edit8 = new QLineEdit(link);
        Edit8->setObjectName(QStringLiteral("Edit8"));
        Edit9 = new QLineEdit(link);
        Edit9->setObjectName(QStringLiteral("Edit9"));
        Edit9->setEchoMode(QLineEdit::Password);
        auto* root = new QHBoxLayout;
        root->addWidget(Edit7, 1);
        root->addWidget(Button14);
        auto* linkForm = new QFormLayout(link);
        linkForm->addRow(QStringLiteral("Program"), ComboBox4);
        linkForm->addRow(QStringLiteral("Adresář s agendami"), root);
        linkForm->addRow(QStringLiteral("Uživatelé"), Label17);
        linkForm->addRow(QStringLiteral("Uživatel"), Edit8);
        linkForm->addRow(QStringLiteral("Heslo"), Edit9);
        linkForm->addRow(WrappedLabel(QStringLiteral("Label18"),
                                      QStringLiteral("Zadaný uživatel se přidá, nebo se mu změní heslo; bez "
                                                     "uživatelů se do účetního programu nepřihlašuje."),
                                      link));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(vat);
        layout->addWidget(due);
        layout->addWidget(link);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Fakturace"));
        ChooseFolder = [this](const QString& start) {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Adresář s agendami"), start,
                                                     QFileDialog::DontUseNativeDialog |
                                                         QFileDialog::ShowDirsOnly);
        };
        // Connected after the entries were added, as the first addItem already changes the current
        // index, before Load has read the folders.
        connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { ShowAccountingKind(); });
        connect(Button14, &QPushButton::clicked, this, [this] {
            const QString chosen = ChooseFolder(Edit7->text());
            // An empty answer means that the choice was cancelled, and the typed folder stays.
            if (!chosen.isEmpty())
                Edit7->setText(QDir::toNativeSeparators(chosen));
        });
    }

    // 10 "Webové adresy"
    {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet10"));
        auto* form = new QFormLayout;
        // One edit for each entry of WebPages, at the same index; Load and Save rely on that
        // pairing.
        for (size_t i = 0; i < WebPages.size(); ++i) {
            WebEdits[i] = new QLineEdit(page);
            WebEdits[i]->setObjectName(QStringLiteral("WebEdit%1").arg(i + 1));
            WebEdits[i]->setPlaceholderText(QStringLiteral("https://"));
            form->addRow(QString::fromUtf8(WebPages[i].Caption), WebEdits[i]);
        }
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(WrappedLabel(QStringLiteral("Label19"),
                                       QStringLiteral("Adresy webových stránek, které otevírají tlačítka "
                                                      "infoplochy a nabídka Nápověda. Prázdná adresa "
                                                      "tlačítko i položku nabídky vypne."),
                                       page));
        layout->addLayout(form);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Webové adresy"));
    }
    // F1 on a tab opens its part of the settings page.
    const THelpContext tabHelp[] = {HelpSettingsConnection, HelpSettingsRates,  HelpSettingsRates,
                                    HelpSettingsDataSource, HelpSettingsServer, HelpSettingsGsm,
                                    HelpSettingsMaps,       HelpSettingsView,   HelpSettingsInvoicing,
                                    HelpSettingsWeb};
    // Entries go by tab position, and the two rate tabs share one topic. A tab inserted between
    // others needs its entry at the same place; the second bound only keeps surplus tabs from
    // reading past the table.
    for (int i = 0; i < PageControl1->count() && i < int(std::size(tabHelp)); ++i)
        SetHelpContext(PageControl1->widget(i), tabHelp[i]);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(120);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(Image1, 0, Qt::AlignTop | Qt::AlignHCenter);

    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button3 = new QPushButton(QStringLiteral("Výchozí"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(8, 8, 8, 8);
    right->addWidget(PageControl1, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addLayout(right, 1);
    // The tab strip has no scroll arrows, so the dialog opens at least as wide as its size hint
    // asks, and no narrower than 780.
    resize(std::max(780, sizeHint().width()), 460);

    connect(Button2, &QPushButton::clicked, this, &TNastvProgramDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNastvProgramDlg::Button1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TNastvProgramDlg::CheckBox1Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TNastvProgramDlg::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TNastvProgramDlg::RadioButton2Click);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TNastvProgramDlg::ComboBox3Change);
    connect(Button4, &QPushButton::clicked, this, &TNastvProgramDlg::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TNastvProgramDlg::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TNastvProgramDlg::Button7Click);
    // Comes last, as it needs Image1 and Panel1.
    FormCreate();
}

void TNastvProgramDlg::FormCreate()
{
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    ShowMainWindowPicture(Image1);
    SetPanelColour(Panel1, QColor(19, 41, 85));
}

void TNastvProgramDlg::Execute()
{
    // Reset here, since the dialog may be run again after an Ok; closing by Storno or the window
    // frame leaves it false.
    OkFlag = false;
    Load();
    // The setChecked calls in Load do not emit clicked, so the handler has not run and the edits
    // are switched here.
    UpdateProxyFields();
    exec();
    if (OkFlag)
        Save();
}

void TNastvProgramDlg::Load()
{
    const TUpdateEndpoint endpoint = ReadUpdateEndpoint();
    ComboBox1->clear();
    ComboBox1->addItem(endpoint.Host);
    ComboBox1->setCurrentIndex(0);
    Edit1->setText(endpoint.Login);
    // The password is never shown, not even masked.
    Edit2->clear();
    // Emptied before reading, so a value missing from the store does not keep the text of an
    // earlier run.
    CheckBox1->setChecked(false);
    Edit3->clear();
    Edit4->clear();
    LoadProgramSection();
    LoadMainSection();
    LoadRateFiles();
    const TVatRates vat = ReadVatRates();
    SpinEdit1->setValue(vat.Reduced);
    SpinEdit2->setValue(vat.Standard);
    SpinEdit3->setValue(ReadDueDays());
    // Both programs' folders are read at once; switching between the programs later works on these
    // copies until Ok.
    for (int kind : {vx::accounting::KindMoney2000, vx::accounting::KindMoneyS3})
        AccountingRoots[kind] = vx::accounting::ToolsDataDir(kind);
    // 0 means that no program is shown yet. Otherwise ShowAccountingKind would first store the old
    // text of Edit7 over the folder just read.
    ShownKind = 0;
    ShowAccountingKind();
    UpdateDataDirField();
    for (size_t i = 0; i < WebPages.size(); ++i)
        WebEdits[i]->setText(vx::shell::ProgramWebAddress(WebPages[i].Page));
}

void TNastvProgramDlg::LoadProgramSection()
{
    try {
        TSetingManager settings(ProgramSection, 1);
        if (settings.ValueExists(QStringLiteral("Proxy")))
            CheckBox1->setChecked(settings.ReadBool(QStringLiteral("Proxy")) != 0);
        if (settings.ValueExists(QStringLiteral("ProxyAdresa")))
            Edit3->setText(settings.ReadString(QStringLiteral("ProxyAdresa")));
        if (settings.ValueExists(QStringLiteral("ProxyPort")))
            Edit4->setText(settings.ReadString(QStringLiteral("ProxyPort")));

        QString folder;
        if (settings.ValueExists(QStringLiteral("DataDir"))) {
            folder = settings.ReadString(QStringLiteral("DataDir"));
            Edit5->setText(folder);
        }
        // The folder alone decides the choice: a stored non-empty one selects the user's own
        // directory, an empty or missing one the default. Save writes an empty text for the
        // default to match.
        if (!folder.isEmpty()) {
            RadioButton2->setChecked(true);
        } else {
            RadioButton1->setChecked(true);
            Edit5->setEnabled(false);
            Edit5->clear();
        }

        // Without a stored value the first port is chosen, and a text that is no number does the
        // same. "2" selects COM3, while "8" lies outside the eight entries and selects nothing.
        int port = 0;
        if (settings.ValueExists(QStringLiteral("MobilPortCom"))) {
            const QString text = settings.ReadString(QStringLiteral("MobilPortCom"));
            if (IsIntegerText(text))
                port = text.toInt();
        }
        ComboBox2->setCurrentIndex(port >= 0 && port < ComboBox2->count() ? port : -1);

        Edit6->setText(settings.ValueExists(QStringLiteral("MobilKodZeme"))
                           ? settings.ReadString(QStringLiteral("MobilKodZeme"))
                           : QStringLiteral("+42"));

        // The list has to be filled before the stored atlas is looked up in it. An atlas that is
        // not listed gives -1 and leaves nothing selected.
        FillAtlasList();
        ComboBox3->setCurrentIndex(ComboBox3->findText(settings.ValueExists(QStringLiteral("Atlas"))
                                                           ? settings.ReadString(QStringLiteral("Atlas"))
                                                           : DefaultAtlas,
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Called by hand: FillAtlasList leaves the first entry selected with signals blocked, so
        // choosing that same entry emits no change and the picture would be missing.
        ComboBox3Change();

        if (settings.ValueExists(QStringLiteral("IntImp"))) {
            const QTime interval = vx::text::parseTime(settings.ReadString(QStringLiteral("IntImp")));
            if (interval.isValid())
                DateTimePicker1->setTime(interval);
        }
    } catch (const std::exception&) {
        // A failing store or map control ends this section; the controls keep what they got.
    }
}

void TNastvProgramDlg::LoadMainSection()
{
    try {
        TSetingManager settings(MainSection, 0);
        // The second argument is the value taken when the setting is not stored, so row colours
        // are on by default and the other switches off.
        const auto flag = [&](const char* name, bool missing) {
            const QString value = QString::fromLatin1(name);
            return settings.ValueExists(value) ? settings.ReadBool(value) != 0 : missing;
        };
        // A default colour is turned into signed decimal text, the form in which ColourValueText
        // writes a chosen one.
        const auto text = [&](const char* name, std::uint32_t missing) {
            const QString value = QString::fromLatin1(name);
            return settings.ValueExists(value) ? settings.ReadString(value)
                                               : QString::number(static_cast<qint32>(missing));
        };
        CheckBox2->setChecked(flag("ColorList", true));
        Label15->setText(text("ColorList1", SystemColourWindow));
        Label16->setText(text("ColorList2", SystemColourButtonFace));
        CheckBox3->setChecked(flag("HotTra", false));
        CheckBox4->setChecked(flag("NeUmoznitPrepsatRozvoz", false));
        CheckBox5->setChecked(flag("OpakovanyTisk", false));
    } catch (const std::exception&) {
        // A failing store ends this section silently.
    }
    // Outside the try, so the sample rows are painted even when the store failed.
    ListView1CustomDrawItem();
}

void TNastvProgramDlg::Save()
{
    // Two separate tries: a refused write in the program section does not keep the main section
    // from being written. Within one section the writes after the refused one are skipped.
    try {
        TSetingManager settings(ProgramSection, 1);
        settings.WriteBool(QStringLiteral("Proxy"), CheckBox1->isChecked() ? 1 : 0);
        settings.WriteString(QStringLiteral("ProxyAdresa"), Edit3->text());
        settings.WriteString(QStringLiteral("ProxyPort"), Edit4->text());
        settings.WriteString(QStringLiteral("Atlas"), ComboBox3->currentText());
        settings.WriteString(QStringLiteral("DataDir"),
                             RadioButton2->isChecked() ? Edit5->text() : QString());
        settings.WriteString(QStringLiteral("MobilPortCom"), QString::number(ComboBox2->currentIndex()));
        settings.WriteString(QStringLiteral("MobilKodZeme"), Edit6->text());
        settings.WriteString(QStringLiteral("IntImp"),
                             DateTimePicker1->time().toString(QStringLiteral("hh:mm:ss")));
        WriteVatRates({SpinEdit1->value(), SpinEdit2->value()});
        WriteDueDays(SpinEdit3->value());
        for (size_t i = 0; i < WebPages.size(); ++i)
            vx::shell::SetProgramWebAddress(WebPages[i].Page, WebEdits[i]->text());
    } catch (const vx::registry::Error&) {
        // A refused write ends this section silently.
    }
    try {
        TSetingManager settings(MainSection, 0);
        settings.WriteBool(QStringLiteral("ColorList"), CheckBox2->isChecked() ? 1 : 0);
        settings.WriteString(QStringLiteral("ColorList1"), Label15->text());
        settings.WriteString(QStringLiteral("ColorList2"), Label16->text());
        settings.WriteBool(QStringLiteral("HotTra"), CheckBox3->isChecked() ? 1 : 0);
        settings.WriteBool(QStringLiteral("NeUmoznitPrepsatRozvoz"), CheckBox4->isChecked() ? 1 : 0);
        settings.WriteBool(QStringLiteral("OpakovanyTisk"), CheckBox5->isChecked() ? 1 : 0);
    } catch (const vx::registry::Error&) {
        // A refused write ends this section silently.
    }
}

// Turns installed map names into the entries of ComboBox3. Names that the table does not know for
// that data version are left out. With "Evropa [EUROPE]" as the only 90 map and no 80 map, the
// result is the default atlas and "Evropa", in Czech order.
QStringList TNastvProgramDlg::AtlasEntries(const QStringList& installed90, const QStringList& installed80)
{
    QStringList entries{DefaultAtlas};
    const auto add = [&](const QStringList& installed, short version) {
        for (const QString& name : installed) {
            const QString upper = name.toUpper();
            for (const AtlasEntry& entry : AtlasEntryTable)
                if (entry.DataVersion == version && upper == QString::fromUtf8(entry.Installed))
                    entries << QString::fromUtf8(entry.Entry);
        }
    };
    add(installed90, 90);
    add(installed80, 80);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return vx::text::czechCompare(a, b) < 0; });
    return entries;
}

void TNastvProgramDlg::FillAtlasList()
{
    ComboBox3->clear();
    QStringList installed90, installed80;
    // InstalledMaps may be unset; the list then holds the default atlas alone.
    if (InOut && InOut->InstalledMaps) {
        installed90 = InOut->InstalledMaps(90);
        installed80 = InOut->InstalledMaps(80);
    }
    // Blocked so that adding the entries does not run ComboBox3Change; LoadProgramSection calls it
    // once the selection is final.
    const QSignalBlocker quiet(ComboBox3);
    ComboBox3->addItems(AtlasEntries(installed90, installed80));
}

// Gives the number of the preview drawing, or -1 for an unknown or empty name. The comparison is
// exact. Some atlases share a drawing: "Česká Republika 9" and "Česká Republika 10" both give 1.
int TNastvProgramDlg::AtlasPreviewIndex(const QString& atlas)
{
    static const std::pair<const char*, int> Pictures[] = {
        {"Česká Republika 8", 0},
        {"Česká Republika 9", 1},
        {"Česká Republika 10", 1},
        {"Slovenská Republika 8", 2},
        {"Slovenská Republika 9", 2},
        {"Evropa", 3},
        {"Brno", 4},
        {"Praha", 5},
    };
    for (const auto& [name, index] : Pictures)
        if (atlas == QString::fromUtf8(name))
            return index;
    return -1;
}

void TNastvProgramDlg::ComboBox3Change()
{
    // Cleared first, so an atlas without a drawing does not show the previous one.
    Image2->clear();
    const int index = AtlasPreviewIndex(ComboBox3->currentText());
    if (index >= 0)
        Image2->setPixmap(AtlasPreview(index));
}

// LoadGrid handles each file by itself, so one that cannot be read leaves the other usable.
void TNastvProgramDlg::LoadRateFiles()
{
    const QDir program(GetProgramDirectory());
    LoadGrid(Rates, RateColumns, program.filePath(QStringLiteral("Sazby.xml")));
    LoadGrid(Fuel, FuelColumns, program.filePath(QStringLiteral("PHM.xml")));
}

// Works in two passes: both grids are checked before either file is written, so a bad cell in the
// second grid also holds back the first file. Grids without changes are neither checked nor
// written. False keeps the dialog open.
bool TNastvProgramDlg::SaveRateFiles()
{
    std::vector<std::vector<QVariant>> rateRows, fuelRows;
    // Passes the result on and, on failure, turns to the page of the grid where GridRows has
    // selected the bad cell.
    const auto check = [this](TRateGrid& rates, bool read) {
        if (!read)
            PageControl1->setCurrentWidget(rates.Grid->parentWidget());
        return read;
    };
    if (Rates.Changed &&
        !check(Rates, GridRows(Rates, RateColumns, QStringLiteral("Sazby náhrad"), rateRows)))
        return false;
    if (Fuel.Changed && !check(Fuel, GridRows(Fuel, FuelColumns, QStringLiteral("PHM"), fuelRows)))
        return false;
    for (auto [rates, rows] : {std::pair{&Rates, &rateRows}, std::pair{&Fuel, &fuelRows}}) {
        if (!rates->Changed || !rates->Readable)
            continue;
        // The writer takes pointers to rows; they stay valid, as the row vectors are not touched
        // before it returns.
        std::vector<const std::vector<QVariant>*> pointers;
        for (const auto& row : *rows)
            pointers.push_back(&row);
        try {
            // Through a temporary file renamed over the old one.
            vx::ado::writeRecordsetXml(rates->Path, rates->Data.fields, pointers);
            // Cleared per file: if the second write fails, the next Ok does not write the first
            // one again.
            rates->Changed = false;
        } catch (const vx::ado::Error& error) {
            vx::win::messageBox(this, error.message(), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONERROR);
            return false;
        }
    }
    return true;
}

// The parameter hides the member of the same name, so the method serves the fuel grid as well.
void TNastvProgramDlg::AddGridRow(TRateGrid& Rates)
{
    QTableWidget* grid = Rates.Grid;
    if (!Rates.Readable)
        return;
    const int row = grid->rowCount();
    {
        // Signals are held back only while the cells are made, and Changed is set by hand below.
        const QSignalBlocker quiet(grid);
        grid->insertRow(row);
        // Every cell gets an item, as the lines below use the items of columns 0 and 1 without a
        // test for null.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(row, c, new QTableWidgetItem());
        // -1 marks the row as not from the file; GridRows then gives it a new key.
        grid->item(row, 0)->setData(Qt::UserRole, -1);
        // Offers today's date, as GridRows refuses a row without one.
        grid->item(row, 1)->setText(vx::text::formatDate(QDate::currentDate()));
    }
    Rates.Changed = true;
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
}

// Opens the editor on the current cell. With no current row it takes the first one, and the hidden
// key column is replaced by the date column, so the key cannot be edited here.
void TNastvProgramDlg::EditGridRow(TRateGrid& Rates)
{
    QTableWidget* grid = Rates.Grid;
    if (grid->rowCount() == 0 || !Rates.Readable)
        return;
    if (grid->currentRow() < 0)
        grid->setCurrentCell(0, 1);
    QTableWidgetItem* item = grid->currentItem();
    if (!item || item->column() == 0)
        item = grid->item(grid->currentRow(), 1);
    grid->setCurrentItem(item);
    grid->editItem(item);
}

void TNastvProgramDlg::DeleteGridRow(TRateGrid& Rates)
{
    QTableWidget* grid = Rates.Grid;
    const int row = grid->currentRow();
    if (row < 0 || !Rates.Readable)
        return;
    if (vx::win::messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální záznam?"),
                            vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) != vx::win::IDYES)
        return;
    // Only the grid loses the row; Rates.Data keeps it until the file is loaded again, so the
    // places stored in the other rows stay right. The file changes on Ok.
    grid->removeRow(row);
    Rates.Changed = true;
}

void TNastvProgramDlg::UpdateProxyFields()
{
    Edit3->setEnabled(CheckBox1->isChecked());
    Edit4->setEnabled(CheckBox1->isChecked());
}

// Switching to the default only disables the edit; its text stays visible, though Save then stores
// an empty folder.
void TNastvProgramDlg::UpdateDataDirField()
{
    Edit5->setEnabled(RadioButton2->isChecked());
}

void TNastvProgramDlg::ListView1CustomDrawItem()
{
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row)
        PaintListRow(ListView1->topLevelItem(row), row);
}

// Switches the link fields to the program chosen in ComboBox4. The text in Edit7 is first put back
// under the program shown until now, so folders typed for both programs survive switching to and
// fro.
void TNastvProgramDlg::ShowAccountingKind()
{
    if (ShownKind != 0)
        AccountingRoots[ShownKind] = Edit7->text().trimmed();
    ShownKind = ComboBox4->currentData().toInt();
    Edit7->setText(AccountingRoots[ShownKind]);
    const QStringList users = vx::accounting::ToolsUsers(ShownKind);
    Label17->setText(users.isEmpty() ? QStringLiteral("(žádní)") : users.join(QStringLiteral(", ")));
    // A name and password typed belong to the program they were typed for.
    Edit8->clear();
    Edit9->clear();
}

// Brings the field to the user and tells the problem. It returns false so that callers can return
// its result directly.
bool TNastvProgramDlg::RefuseAccountingLink(const QString& Text, QWidget* Field)
{
    // Two steps up: the edits sit in a group box, and that sits on the page. A field placed
    // elsewhere would lead to the wrong widget here.
    PageControl1->setCurrentWidget(Field->parentWidget()->parentWidget());
    Field->setFocus();
    vx::win::messageBox(this, Text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    return false;
}

// Checks without storing anything, apart from taking the text of Edit7 into AccountingRoots.
// Button2Click calls it before the rate files are written, and SaveAccountingLink once more.
bool TNastvProgramDlg::CheckAccountingLink()
{
    using namespace vx::accounting;
    AccountingRoots[ShownKind] = Edit7->text().trimmed();
    for (int kind : {KindMoney2000, KindMoneyS3}) {
        // A copy, because changing ComboBox4 below runs ShowAccountingKind, which works on
        // AccountingRoots.
        const QString root = AccountingRoots[kind];
        // An unchanged folder is not tested, so one that has vanished since, or was never set,
        // does not block Ok.
        if (root == ToolsDataDir(kind))
            continue;
        if (root.isEmpty() || !QFileInfo(root).isDir()) {
            // Shows the program whose folder is wrong, so that Edit7 holds the refused text when
            // the message appears.
            ComboBox4->setCurrentIndex(ComboBox4->findData(kind));
            return RefuseAccountingLink(root.isEmpty()
                                            ? QStringLiteral("Zadejte adresář s agendami účetního programu.")
                                            : QStringLiteral("Adresář %1 neexistuje.").arg(root),
                                        Edit7);
        }
    }
    const QString user = Edit8->text().trimmed();
    // Name and password go together: both empty means no user to store, and one without the other
    // is refused. The name is trimmed, the password taken as typed.
    if (user.isEmpty() != Edit9->text().isEmpty())
        return user.isEmpty()
                   ? RefuseAccountingLink(QStringLiteral("Zadejte jméno uživatele."), Edit8)
                   : RefuseAccountingLink(QStringLiteral("Zadejte heslo uživatele %1.").arg(user), Edit9);
    return true;
}

// Stores the folders that changed and then the user, if one was typed. The user goes only to the
// program shown in ComboBox4, while folders are stored for both.
bool TNastvProgramDlg::SaveAccountingLink()
{
    using namespace vx::accounting;
    if (!CheckAccountingLink())
        return false;
    for (int kind : {KindMoney2000, KindMoneyS3})
        if (AccountingRoots[kind] != ToolsDataDir(kind) &&
            !SetToolsDataDir(kind, QDir::cleanPath(AccountingRoots[kind])))
            return RefuseAccountingLink(QStringLiteral("Nastavení propojení nelze uložit."), Edit7);
    const QString user = Edit8->text().trimmed();
    if (!user.isEmpty()) {
        // Stays false when the store refuses or hashing throws, so both end in the same message.
        bool stored = false;
        try {
            stored = SetToolsUser(ShownKind, user, Edit9->text());
        } catch (const std::runtime_error&) {
            // Hashing failed: nothing was stored.
        }
        if (!stored)
            return RefuseAccountingLink(QStringLiteral("Uživatele %1 nelze uložit.").arg(user), Edit8);
        Edit9->clear();
    }
    return true;
}

// The checks run in order, and the first failure returns with the dialog open. OkFlag is set only
// at the end; the plain settings are written by Save once exec has returned.
void TNastvProgramDlg::Button2Click()
{
    // The rate files and the accounting link first, each checked before either is written: a
    // value that cannot be stored keeps the dialog open.
    if (!CheckAccountingLink() || !SaveRateFiles() || !SaveAccountingLink())
        return;
    // The web edits sit directly on their page, so one step up gives the tab. An empty address is
    // accepted; anything else has to classify as a web address.
    for (QLineEdit* edit : WebEdits) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty() || vx::shell::ClassifyShellTarget(text) == vx::shell::ShellTarget::WebAddress)
            continue;
        PageControl1->setCurrentWidget(edit->parentWidget());
        edit->setFocus();
        vx::win::messageBox(this,
                            QStringLiteral("„%1“ není webová adresa. Zadejte adresu začínající http:// nebo "
                                           "https://, nebo pole nechte prázdné.")
                                .arg(text),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    OkFlag = true;
    // Execute looks at OkFlag and not at the result of exec, so close serves for both buttons.
    close();
}

void TNastvProgramDlg::Button1Click()
{
    close();
}

void TNastvProgramDlg::CheckBox1Click()
{
    UpdateProxyFields();
}

void TNastvProgramDlg::RadioButton1Click()
{
    UpdateDataDirField();
}

void TNastvProgramDlg::RadioButton2Click()
{
    UpdateDataDirField();
}

void TNastvProgramDlg::Button4Click()
{
    // Without InOut the button does nothing.
    if (InOut)
        InOut->EditDefaultSqlLink();
}

// Starts the picker from the colour in the label, or from defaultColour when the label's text is
// no colour value. A cancelled choice gives an invalid colour and leaves the label as it was; Save
// later stores the label's text.
void TNastvProgramDlg::ChooseLabelColour(QLabel* label, unsigned defaultColour)
{
    const std::optional<std::uint32_t> stored = ColourValueFromText(label->text());
    const QColor chosen = ChooseColour(ColourFromColourValue(stored ? *stored : defaultColour));
    if (chosen.isValid())
        label->setText(ColourValueText(chosen));
}

void TNastvProgramDlg::Button6Click()
{
    ChooseLabelColour(Label15, SystemColourWindow);
}

void TNastvProgramDlg::Button7Click()
{
    ChooseLabelColour(Label16, SystemColourButtonFace);
}

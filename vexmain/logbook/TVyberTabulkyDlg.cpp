/*
 * Lets the user pick a table of a data source and match six of its columns to the values of a GPS
 * point. Execute keeps the connection string, lists the tables and preselects one. Each choice of
 * a table reloads the column lists and selects the suggested names where the table has them. Ok is
 * accepted once the table and all six columns are chosen, and the names then go back to the
 * caller.
 */
#include "vexmain/logbook/TVyberTabulkyDlg.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/exchange/catalogtables.h"
#include "vexmain/logbook/gpsrules.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TVyberTabulkyDlg::TVyberTabulkyDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("VyberTabulkyDlg"));
    setWindowTitle(QStringLiteral("Nastavení GPS"));
    SetHelpContext(this, HelpLogBookGps);
    const auto combo = [this](const QString& Name) {
        auto* box = new QComboBox(this);
        box->setObjectName(Name);
        box->setEditable(false);
        box->setMinimumWidth(220);
        return box;
    };
    ComboBox1 = combo(QStringLiteral("ComboBox1"));
    for (int i = 0; i < 6; ++i) {
        // Columns 0 to 5 carry the object names ComboBox2 to ComboBox7. They stay disabled until
        // ComboBox1Change has columns to offer.
        Columns[size_t(i)] = combo(QStringLiteral("ComboBox%1").arg(i + 2));
        Columns[size_t(i)]->setEnabled(false);
    }
    GroupBox1 = new QGroupBox(QStringLiteral("Návaznost polí"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* fields = new QFormLayout(GroupBox1);
    // This order is shared with the suggested names and with the texts that Execute returns; a
    // change in one place has to be made in all of them.
    const QString labels[] = {QStringLiteral("Zeměpisná délka"), QStringLiteral("Zeměpisná šířka"),
                              QStringLiteral("Rychlost"),        QStringLiteral("Čas"),
                              QStringLiteral("Vzdálenost"),      QStringLiteral("Jízda")};
    for (int i = 0; i < 6; ++i)
        fields->addRow(labels[i], Columns[size_t(i)]);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Keeps Storno from becoming the default button when it takes the focus, so Enter stays with
    // Ok.
    Button2->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vyberte ze seznamu tabulku"), this));
    layout->addWidget(ComboBox1);
    layout->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // The size comes from the finished layout, so this has to follow the last added widget. The
    // lists are still empty here; the boxes' minimum width of 220 makes room for names loaded
    // later.
    setFixedSize(sizeHint());
    FirstFocus = ComboBox1;

    // activated reports the user's choice, not a setCurrentIndex from code, which is why Execute
    // calls ComboBox1Change itself. Picking the same table again also fires it and restores the
    // suggested columns.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, &TVyberTabulkyDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TVyberTabulkyDlg::Button2Click);
}

TVyberTabulkyDlg::~TVyberTabulkyDlg() = default;

// The connection has to be stored first, as both fill methods read it. An empty result can only
// mean a cancel, because Button1Click refuses an empty table name; Texts is then left untouched.
QString TVyberTabulkyDlg::Execute(const QString& ConnectionString, std::array<QString, 6>& Texts)
{
    Connection = ConnectionString;
    FillTableList(ComboBox1);
    // With no user table nothing is selected, and Ok is refused until the user picks a table by
    // hand.
    if (SelectFirstUserTable())
        ComboBox1Change();
    if (!RunModal())
        return {};
    for (size_t i = 0; i < Columns.size(); ++i)
        Texts[i] = Columns[i]->currentText();
    return ComboBox1->currentText();
}

void TVyberTabulkyDlg::FillTableList(QComboBox* List)
{
    List->clear();
    TDBStructure catalog(1);
    catalog.ObjectName = QStringLiteral("DBStructure");
    catalog.OpenCatalog(Connection);
    const int count = catalog.GetTablesCount();
    for (int i = 0; i < count; ++i)
        List->addItem(catalog.GetTableName(i));
    catalog.OpenCatalog(QString());
    // Adding to an empty box makes its first entry current. This undoes that, so a system table at
    // the head of the list is not taken as the choice.
    List->setCurrentIndex(-1);
}

void TVyberTabulkyDlg::FillColumnList(QComboBox* List, const QString& Table)
{
    List->clear();
    // The list is already cleared, so a table that the catalog lacks leaves it empty rather than
    // showing the columns of the table chosen before.
    const int index = FindCatalogTableIndex(Connection, Table);
    if (index < 0)
        return;
    TDBStructure catalog(1);
    catalog.ObjectName = QStringLiteral("DBStructure");
    catalog.OpenCatalog(Connection);
    const int count = catalog.GetColumnCount(index);
    for (int i = 0; i < count; ++i)
        List->addItem(catalog.GetColumnName(index, i));
    catalog.OpenCatalog(QString());
}

void TVyberTabulkyDlg::SelectItem(QComboBox* List, const QString& Text)
{
    // The whole name has to match: "LON" finds "Lon" but not "Longitude". Of several equal entries
    // the first wins.
    const QString wanted = Text.toUpper();
    for (int i = 0; i < List->count(); ++i)
        if (List->itemText(i).toUpper() == wanted) {
            List->setCurrentIndex(i);
            return;
        }
    // With no selection currentText is empty, and that is what Button1Click tests for.
    List->setCurrentIndex(-1);
}

// Access gives its system tables names such as "MSysObjects"; the first four letters decide. A
// shorter name cannot match and counts as a user table.
bool TVyberTabulkyDlg::SelectFirstUserTable()
{
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i).left(4).toUpper() != QLatin1String("MSYS")) {
            ComboBox1->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TVyberTabulkyDlg::ComboBox1Change()
{
    // The catalog is read once, into the first column box, and the names are copied from there to
    // the others.
    FillColumnList(ComboBox2, ComboBox1->currentText());
    QStringList names;
    for (int i = 0; i < ComboBox2->count(); ++i)
        names << ComboBox2->itemText(i);
    const std::array<QString, 6> suggested = vx::logbook::TGpsColumns::Suggested();
    for (size_t i = 0; i < Columns.size(); ++i) {
        // Columns[0] is ComboBox2 itself, which FillColumnList has just filled.
        if (i > 0) {
            Columns[i]->clear();
            Columns[i]->addItems(names);
        }
        // A suggested name that the table lacks leaves its box unselected, so the user has to
        // choose that column before Ok is accepted.
        SelectItem(Columns[i], suggested[i]);
        Columns[i]->setEnabled(true);
    }
}

// A missing choice shows the message and leaves the dialog open with the selections made so far.
void TVyberTabulkyDlg::Button1Click()
{
    bool complete = !ComboBox1->currentText().isEmpty();
    for (const QComboBox* box : Columns)
        complete = complete && !box->currentText().isEmpty();
    if (!complete) {
        vx::win::messageBox(this, QStringLiteral("Všechna pole musejí být vyplněna."), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        return;
    }
    Confirm();
}

// In the base form Button1Click is the cancel handler, while in this class that name belongs to
// Ok. The qualified call is needed to reach the base version; without it Storno would run the
// check for Ok.
void TVyberTabulkyDlg::Button2Click()
{
    TModalForm::Button1Click();
}

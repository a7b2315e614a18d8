/*
 * Edits the items of one document directly in fapol. Execute sets DocumentKey, fills the name box
 * from zbozi and the list from fapol, and only then enters the modal loop. Adding or deleting
 * writes the row first and then runs FillItems, so the list always comes from the table. The goods
 * only offer names: an item stores the text of the box, not a key of the chosen goods.
 */
#include "vexmain/exchange/TPolEditDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/helptopics.h"

#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using vx::exchange::FieldText;

namespace {
// Goods and items are read under this same name, so one read has to be finished before the other
// begins.
const QString ItemsHandle = QStringLiteral("Data11");
// Shared by the list and the insert, so a new item is added to the same set of rows that FillItems
// shows.
const QString ItemsQuery = QStringLiteral("select * from fapol where idfa=:idfa");
} // namespace

TPolEditDlg::TPolEditDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("PolEditDlg"));
    setWindowTitle(QStringLiteral("Polozky dokladu"));
    SetHelpContext(this, HelpOrders);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(460, 340);

    Label1 = vx::exchange::MakeLabel(this, "Label1", QStringLiteral("Název"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A name typed by hand can be stored as an item, but it does not join the offered goods.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Label2 = vx::exchange::MakeLabel(this, "Label2", QStringLiteral("Množství"));
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(80);
    Button1 = vx::exchange::MakeButton(this, "Button1", QStringLiteral("Přidat"));
    // Enter in the dialog adds the item.
    Button1->setDefault(true);
    auto* panel = new QHBoxLayout;
    panel->addWidget(Label1);
    panel->addWidget(ComboBox1, 1);
    panel->addWidget(Label2);
    panel->addWidget(Edit1);
    panel->addWidget(Button1);

    ListView1 = vx::exchange::MakeKeyedList(this, "ListView1",
                                            {QStringLiteral("Název položky"), QStringLiteral("Množství")});
    ListView1->header()->setStretchLastSection(false);
    // The name column takes the spare width while the quantity keeps its 100 pixels. The last
    // section must not stretch, or it would compete for that space.
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    ListView1->setColumnWidth(1, 100);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Smazatpoloku1 =
        vx::exchange::AddRowMenu(ListView1, "PopupMenu1", "Smazatpoloku1", QStringLiteral("Smazat položku"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(ListView1, 1);

    connect(Button1, &QPushButton::clicked, this, &TPolEditDlg::Button1Click);
    connect(Smazatpoloku1, &QAction::triggered, this, &TPolEditDlg::Smazatpoloku1Click);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TPolEditDlg::ListView1SelectItem);
}

TPolEditDlg::~TPolEditDlg() = default;

int TPolEditDlg::Execute(const QString& documentKey)
{
    // Surrounding spaces are dropped, so " 42 " gives 42. Text that is no whole number gives 0.
    DocumentKey = documentKey.trimmed().toInt();
    FillGoods();
    FillItems();
    return exec();
}

void TPolEditDlg::FillGoods()
{
    ComboBox1->clear();
    QStringList names;
    // The names are collected first and sorted here, because the query has no order of its own.
    vx::exchange::ForEachRow(ItemsHandle, QStringLiteral("select * from zbozi"), {},
                             [&names] { names << FieldText(ItemsHandle, "nazev"); });
    // The sorted box: in the Czech alphabet.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return vx::text::czechCompare(a, b) < 0; });
    ComboBox1->addItems(names);
    // Filling an empty box selects its first entry. Clearing the choice keeps the first goods from
    // being added by accident.
    ComboBox1->setCurrentIndex(-1);
}

void TPolEditDlg::FillItems()
{
    vx::exchange::FillKeyedList(
        ListView1, ItemsHandle, ItemsQuery, {{QStringLiteral("idfa"), DocumentKey}}, [] {
            // The quantity is read as a number and formatted again, so the list shows it in the
            // dialog's own number format rather than as raw field text.
            return QStringList{
                FieldText(ItemsHandle, "text1"),
                vx::text::formatNumber(
                    MainManager->DataVexlor->GetFieldValue(ItemsHandle, QStringLiteral("mn")).toDouble())};
        });
    // Alignment belongs to each item, so the right-aligned header does not cover the rows and
    // every refill has to set it again.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The refill replaces the rows, so the delete action is matched to the selection that is left.
    ListView1SelectItem();
}

double TPolEditDlg::QuantityOf(const QString& text)
{
    bool ok = false;
    // Points are turned into commas before parsing, so "2.5" and "2,5" both give 2.5, while "abc"
    // fails and gives 1.
    const double quantity = vx::text::parseNumber(DotToDecimalComma(text), &ok);
    return ok ? quantity : 1.0;
}

void TPolEditDlg::Button1Click()
{
    {
        // The inner block ends the life of this data set before FillItems opens the same handle
        // again.
        vx::engineui::TEditDataSet items(ItemsHandle, ItemsQuery, {{QStringLiteral("idfa"), DocumentKey}});
        // The current text is taken whether it was picked or typed. The idfa value ties the row to
        // the document and makes the next FillItems find it.
        items.InsertRow({{QStringLiteral("text1"), ComboBox1->currentText()},
                         {QStringLiteral("idfa"), DocumentKey},
                         {QStringLiteral("idinex"), -1},
                         {QStringLiteral("mn"), QuantityOf(Edit1->text())}});
    }
    FillItems();
}

void TPolEditDlg::Smazatpoloku1Click()
{
    // The helper asks the question and deletes. The list is read again only when it reports
    // success.
    if (vx::exchange::DeleteSelectedRecord(
            ListView1, QStringLiteral("Opravdu si přejete smazat aktuální položku?"), ItemsHandle, "fapol"))
        FillItems();
}

void TPolEditDlg::ListView1SelectItem()
{
    // The menu action follows the selection, so it is disabled while no row with a key is
    // selected.
    Smazatpoloku1->setEnabled(vx::exchange::SelectedKey(ListView1) != 0);
}

/*
 * Builds the dialog over the cisrady table and handles its two commands. Execute fills the list
 * before the modal loop starts. Adding a series and confirming a deletion both write to the table
 * and then call FillList, which reads the rows again and ends by setting the state of the delete
 * command. The list rows carry the record keys, and the selected key decides what can be deleted.
 */
#include "vexmain/exchange/TCisRadyDlg.h"

#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/helptopics.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vx::exchange::FieldText;

namespace {
// Filling the list, reading its fields, inserting and deleting all use this one handle, so the
// parts of the dialog must agree on it.
const QString SeriesHandle = QStringLiteral("Data11");
const QString SeriesQuery = QStringLiteral("select * from cisrady");
} // namespace

TCisRadyDlg::TCisRadyDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("CisRadyDlg"));
    setWindowTitle(QStringLiteral("Číselne řady"));
    SetHelpContext(this, HelpNumberSeries);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(460, 340);

    Label1 = vx::exchange::MakeLabel(this, "Label1", QStringLiteral("Název řady"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = vx::exchange::MakeLabel(this, "Label2", QStringLiteral("Ćíslo"));
    Edit2 = new QLineEdit(QStringLiteral("V23"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(70);
    Edit3 = new QLineEdit(QStringLiteral("00001"), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setFixedWidth(90);
    Button1 = vx::exchange::MakeButton(this, "Button1", QStringLiteral("Přidat"));
    // As the default button, Enter in one of the edit fields adds the series instead of being left
    // without effect.
    Button1->setDefault(true);
    auto* panel = new QGridLayout;
    panel->addWidget(Label1, 0, 0);
    panel->addWidget(Edit1, 1, 0);
    panel->addWidget(Label2, 0, 1, 1, 2);
    panel->addWidget(Edit2, 1, 1);
    panel->addWidget(Edit3, 1, 2);
    panel->addWidget(Button1, 1, 3);
    panel->setColumnStretch(0, 1);

    ListView1 = vx::exchange::MakeKeyedList(
        this, "ListView1", {QStringLiteral("Název"), QStringLiteral("Číslo"), QStringLiteral("Typ")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->setColumnWidth(1, 80);
    Smazat1 = vx::exchange::AddRowMenu(ListView1, "PopupMenu1", "Smazat1", QStringLiteral("Smazat"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(ListView1, 1);

    connect(Button1, &QPushButton::clicked, this, &TCisRadyDlg::Button1Click);
    connect(Smazat1, &QAction::triggered, this, &TCisRadyDlg::Smazat1Click);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TCisRadyDlg::ListView1SelectItem);
}

TCisRadyDlg::~TCisRadyDlg() = default;

int TCisRadyDlg::Execute()
{
    FillList();
    return exec();
}

// The second column joins pred and cislo with nothing between them: the preset texts "V23" and
// "00001" appear as "V2300001".
void TCisRadyDlg::FillList()
{
    // The type column stays empty.
    vx::exchange::FillKeyedList(ListView1, SeriesHandle, SeriesQuery, {}, [] {
        return QStringList{FieldText(SeriesHandle, "popis"),
                           FieldText(SeriesHandle, "pred") + FieldText(SeriesHandle, "cislo"), QString()};
    });
    // Called directly because a refill need not end in a selection signal, and Smazat1 would then
    // keep its old state.
    ListView1SelectItem();
}

void TCisRadyDlg::Button1Click()
{
    {
        // The inner block ends the data set's life before FillList uses the same handle again.
        vx::engineui::TEditDataSet series(SeriesHandle, SeriesQuery);
        // The number is passed as text, so the zeros of "00001" are handed over too; idtyp is 0
        // for each series added here.
        series.InsertRow({{QStringLiteral("popis"), Edit1->text()},
                          {QStringLiteral("pred"), Edit2->text()},
                          {QStringLiteral("cislo"), Edit3->text()},
                          {QStringLiteral("idtyp"), 0}});
    }
    FillList();
}

void TCisRadyDlg::Smazat1Click()
{
    if (vx::exchange::DeleteSelectedRecord(ListView1,
                                           QStringLiteral("Opravdu si přejete smazat aktuální položku?"),
                                           SeriesHandle, "cisrady"))
        FillList();
}

void TCisRadyDlg::ListView1SelectItem()
{
    // Key 0 means that no record is selected.
    Smazat1->setEnabled(vx::exchange::SelectedKey(ListView1) != 0);
}

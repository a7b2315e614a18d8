/*
 * Asks for the report type of a new layout in a small modal dialog. Execute refills the list,
 * clears OkFlag and runs the dialog; Button2Click sets the flag only while a row is selected, and
 * Execute then reads that row. OkFlag is thus the one link between the buttons and the result, and
 * leaving the dialog any other way counts as a refusal.
 */
#include "layoutor/TNDlg.h"

#include "layoutor/dialogparts.h"
#include "layoutor/layoutfiles.h"
#include "layoutor/layoutorhelp.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TNDlg::TNDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("NDlg"));
    setWindowTitle(QStringLiteral("Nová sestava"));
    SetLayoutorHelp(this);
    setFixedSize(497, 359);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 161, 359);
    // A child widget paints no background of its own by default, so without this the caption
    // colour set in the palette would not show.
    Panel1->setAutoFillBackground(true);
    QPalette caption = Panel1->palette();
    caption.setColor(QPalette::Window,
                     vx::report::toQColor(vx::report::SystemColorBase | 2)); // clActiveCaption
    Panel1->setPalette(caption);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 24, 129, 160);
    Image1->setPixmap(vx::layoutor::NewLayoutPicture(Image1->size()));

    Label1 = new QLabel(QStringLiteral("Vyberte typ tiskové sestavy"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(176, 12, 310, 22);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(176, 40, 310, 270);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(330, 324, 75, 25);
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(411, 324, 75, 25);
    Button1->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TNDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNDlg::Button1Click);
}

TNDlg::~TNDlg() = default;

void TNDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vx::layoutor::CentreOnScreen(this);
}

// The list is cleared first, so a second run of the dialog does not show each type twice.
void TNDlg::FillReportTypes()
{
    ListView1->clear();
    for (const QString& name : ReadReportTypeNames())
        ListView1->addItem(name);
}

bool TNDlg::Execute(QString& ReportTypeName)
{
    FillReportTypes();
    // Reset on each run, since a flag left from an earlier "Ok" would turn a later "Storno" into a
    // choice.
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    // first() needs a non-empty selection; Button2Click guarantees it, as it sets OkFlag only with
    // a row selected. ReportTypeName stays untouched when the dialog is refused.
    ReportTypeName = ListView1->selectedItems().first()->text();
    return true;
}

void TNDlg::Button2Click()
{
    if (ListView1->selectedItems().isEmpty())
        return; // no type chosen: "Ok" does nothing
    OkFlag = true;
    accept();
}

void TNDlg::Button1Click()
{
    reject();
}

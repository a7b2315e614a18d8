/*
 * Lets the user pick a picture quality on a track bar or as a number, each control updating the
 * other through its change signal. The track bar holds the value that counts: Execute sets it and
 * reads it back after Ok. The edit passes on only whole numbers from 0 to 100. OkFlag tells
 * Execute whether Ok or something else closed the dialog.
 */
#include "vexmain/shell/TNastaveniKvalityDlg.h"
#include "vexmain/shell/helptopics.h"

#include "vexmain/database/utilities.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

TNastaveniKvalityDlg::TNastaveniKvalityDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NastaveniKvalityDlg"));
    setWindowTitle(QStringLiteral("Nastavení kvality"));
    SetHelpContext(this, HelpMapMenu);
    Label1 = new QLabel(QStringLiteral("Zvolte kvalitu obrázku"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 100);
    TrackBar1->setTickInterval(5);
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    auto* worst = new QLabel(QStringLiteral("Nejhorší kvalita (nejmenší soubor)"), this);
    worst->setObjectName(QStringLiteral("Label2"));
    auto* best = new QLabel(QStringLiteral("Nejlepší kvalita (největší soubor)"), this);
    best->setObjectName(QStringLiteral("Label3"));
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Edit1, 0, 2, Qt::AlignRight);
    grid->addWidget(TrackBar1, 1, 0, 1, 3);
    grid->addWidget(worst, 2, 0);
    grid->addWidget(best, 2, 2, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(TrackBar1, &QSlider::valueChanged, this, &TNastaveniKvalityDlg::TrackBar1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TNastaveniKvalityDlg::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, [this] {
        OkFlag = true;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // A fresh slider stands at 0 and setValue(0) emits nothing, so without this call the edit
    // would be empty when Execute starts at 0.
    TrackBar1Change();
}

bool TNastaveniKvalityDlg::Execute(int* quality)
{
    OkFlag = false;
    // The slider's range limits the value: 120 is shown as 100.
    if (quality)
        TrackBar1->setValue(*quality);
    exec();
    if (OkFlag && quality)
        *quality = TrackBar1->value();
    return OkFlag;
}

void TNastaveniKvalityDlg::TrackBar1Change()
{
    const QString text = QString::number(TrackBar1->value());
    // Equal text is not set again, which keeps the cursor in place while the user types: typing 45
    // moves the slider to 45, whose signal comes back here with "45" already in the edit.
    if (Edit1->text() != text)
        Edit1->setText(text);
}

void TNastaveniKvalityDlg::Edit1Change()
{
    const QString text = Edit1->text();
    // An empty or unfinished text leaves the slider where it was.
    if (!IsIntegerText(text))
        return;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0 && value <= 100)
        TrackBar1->setValue(value);
}

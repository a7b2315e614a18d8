/*
 * Shows a random tip and another at each press of the default button. ShowTip draws a number,
 * ReadTip looks it up in the tips file through a data set of the main manager, and the text goes
 * into Label2. The constructor ends with the first such round, so the dialog opens with a tip in
 * place. TipNumber keeps the last number between rounds so that the next draw can avoid it.
 * Nothing is cached: each tip loads the file again.
 */
#include "vexmain/shell/TTipDneDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Shown in place of a tip when there is no main manager or the file does not load.
const QString NoTips = QStringLiteral("Tipy nejsou dostupné.");
// The name under which ReadTip creates, fills and deletes its data set; all its calls must use the
// same one.
const QString Handle = QStringLiteral("Tip");

} // namespace

// An empty function is replaced by the default draw, where a remainder of 0 gives 1 and 16 gives
// 17.
TTipDneDlg::TTipDneDlg(QWidget* parent, Draw draw)
    : QDialog(parent), DrawNumber(draw ? std::move(draw) : Draw([] { return std::rand() % 17 + 1; }))
{
    setObjectName(QStringLiteral("TipDneDlg"));
    setWindowTitle(QStringLiteral("Tip dne"));
    SetHelpContext(this, HelpHelpMenu);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Without this the panel would not paint the background colour set in its palette below.
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    Panel1->setPalette(panel);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Víte že ..."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Keeps markup characters in a tip from being read as rich text.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(Label2, 1);
    auto* inside = new QHBoxLayout(Panel1);
    inside->addWidget(Image1, 0, Qt::AlignTop);
    inside->addLayout(text, 1);

    Button1 = new QPushButton(QStringLiteral("Další"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // An auto-default button takes over Enter when it gets the focus; switched off, Enter stays
    // with Button1.
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Panel1, 1);
    all->addLayout(buttons);
    resize(420, 220);

    connect(Button1, &QPushButton::clicked, this, &TTipDneDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TTipDneDlg::Button2Click);

    // FormCreate
    TipNumber = -1;
    // TipNumber is -1 here, outside the range of 1 to 17, so the first number drawn is accepted.
    ShowTip();
}

int TTipDneDlg::PickTipNumber(int previous)
{
    int number = previous;
    // Draws until the number differs: after 5, the draws 5, 5, 9 give 9. The draw must be able to
    // return another number, or the loop does not end.
    while (number == previous)
        number = DrawNumber();
    return number;
}

QString TTipDneDlg::ReadTip(int number)
{
    if (!MainManager)
        return NoTips;
    TDataVexlor* data = MainManager->DataVexlor;
    data->CreateDataSet(Handle);
    // The filter picks the record by its key, for number 5 "klic = 5". It is set before the file
    // is loaded and the data set made active.
    data->SetDataSetProperty(Handle, QStringLiteral("Filter"),
                             QStringLiteral("klic = ") + QString::number(number));
    data->SetDataSetProperty(Handle, QStringLiteral("Filtered"), QStringLiteral("1"));
    const QString file = QDir(GetProgramDirectory()).filePath(QStringLiteral("Tipy_dne.xml"));
    if (!data->LoadDataSetFromFile(Handle, file)) {
        // Deleted on this path as well, so that the next tip can create the data set under the
        // same name.
        data->DeleteDataSet(Handle);
        return NoTips;
    }
    data->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
    QString tip;
    // A number without a record leaves the text empty, so Label2 goes blank instead of showing
    // NoTips.
    if (data->RecordCount(Handle).toInt() > 0)
        tip = data->GetFieldValue(Handle, QStringLiteral("text1")).toString();
    data->DeleteDataSet(Handle);
    return tip;
}

void TTipDneDlg::ShowTip()
{
    TipNumber = PickTipNumber(TipNumber);
    const QString tip = ReadTip(TipNumber);
    QFont regular = Label2->font();
    regular.setBold(false);
    Label2->setFont(regular);
    QPalette black = Label2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(black);
    Label2->setText(tip);
}

void TTipDneDlg::Button1Click()
{
    ShowTip();
}

void TTipDneDlg::Button2Click()
{
    accept();
}

void TTipDneDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc ends the dialog as rejected, the close button as accepted.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

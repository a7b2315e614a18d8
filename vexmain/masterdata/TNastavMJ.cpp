/*
 * Shows a modal dialog for one unit of measure and hands its texts back only when the user
 * confirms. The constructor builds the controls and loads the base units through the controller,
 * so the list is ready when Execute looks for the caller's base unit in it. Execute fills the
 * fields, runs the dialog and copies the fields back if `Ok` was set. Only Button2Click sets that
 * flag, so Storno, Escape and closing the window leave the caller's strings unchanged.
 */
#include "vexmain/masterdata/TNastavMJ.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/fieldcontrols.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vx::win;

TNastavMJ::TNastavMJ(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("NastavMJ"));
    setWindowTitle(QStringLiteral("Nastavení měrné jednotky"));
    SetHelpContext(this, HelpUnits);
    setFixedSize(497, 359);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(161);
    Panel2->setAutoFillBackground(true);
    QPalette band = Panel2->palette();
    band.setColor(QPalette::Window, QColor(19, 41, 85));
    Panel2->setPalette(band);
    auto* bandLayout = new QVBoxLayout(Panel2);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    bandLayout->addWidget(Image1);
    bandLayout->addStretch(1);
    row->addWidget(Panel2);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 12, 12, 12);
    Label1 = new QLabel(QStringLiteral("Nastavení měrné jednotky"), body);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label1->setFont(heading);
    grid->addWidget(Label1, 0, 0, 1, 2);

    const auto field = [&](int line, const char* name, const QString& caption, QWidget* control) {
        control->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(caption, body);
        label->setBuddy(control);
        grid->addWidget(label, line, 0);
        grid->addWidget(control, line, 1);
    };
    Edit1 = new QLineEdit(body);
    Edit2 = new QLineEdit(body);
    // The local pointer keeps the derived type because `OnDropDown` is not a member of QComboBox,
    // the type of the field ComboBox1.
    auto* combo = new TDropDownCombo(body);
    combo->OnDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = combo;
    Edit3 = new QLineEdit(body);
    field(1, "Edit1", QStringLiteral("Jednotka"), Edit1);
    field(2, "Edit2", QStringLiteral("Název"), Edit2);
    field(3, "ComboBox1", QStringLiteral("Základní jednotka"), ComboBox1);
    field(4, "Edit3", QStringLiteral("Koeficient"), Edit3);
    grid->setRowStretch(5, 1);

    auto* bevel = new QFrame(body);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    grid->addWidget(bevel, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("Ok"), body);
    Button2->setObjectName(QStringLiteral("Button2"));
    // As the default button it is pressed by Enter from the edit fields, so Enter goes through the
    // check in Button2Click.
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), body);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, 7, 0, 1, 2);
    row->addWidget(body, 1);

    connect(Button2, &QPushButton::clicked, this, &TNastavMJ::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNastavMJ::Button1Click);
    FillUnits();
    ComboBox1->setCurrentIndex(-1);
}

void TNastavMJ::FillUnits()
{
    // Without a controller the list is emptied, so no units from an earlier fill remain.
    TInOutManager* io = Controller();
    if (io)
        io->FillUnitsCombo(ComboBox1);
    else
        ComboBox1->clear();
    // QComboBox makes the first item added to an empty list current by itself; resetting the index
    // keeps that unit from being taken as the user's choice.
    ComboBox1->setCurrentIndex(-1);
}

bool TNastavMJ::Execute(QString& T1, QString& T2, QString& T3, QString& T4)
{
    // The coefficient travels as plain text in both directions; this dialog neither parses nor
    // checks it.
    Edit1->setText(T1);
    Edit2->setText(T2);
    Edit3->setText(T4);
    // The last item of that text; none keeps the list as it is.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ComboBox1->itemText(i) == T3) {
            // The match is exact. In a new dialog a base unit that is not in the list leaves
            // nothing chosen, and after "Ok" T3 comes back empty.
            ComboBox1->setCurrentIndex(i);
            break;
        }
    // Reset before each run, or a confirmation from an earlier Execute would make a cancelled one
    // return true.
    Ok = false;
    exec();
    if (!Ok)
        return false;
    T1 = Edit1->text();
    T2 = Edit2->text();
    T3 = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    T4 = Edit3->text();
    return true;
}

void TNastavMJ::Button2Click()
{
    // Only the unit's short name is required. The dialog stays open after the message, so the
    // other entries are not lost.
    if (Edit1->text().isEmpty()) {
        messageBox(this, QStringLiteral("Je nutné zadat název jednotky!"), CaptionError,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Ok = true;
    accept();
}

void TNastavMJ::Button1Click()
{
    reject();
}

void TNastavMJ::ComboBox1DropDown()
{
    // The choice so far is cleared: the user picks again.
    FillUnits();
}

void TNastavMJ::keyPressEvent(QKeyEvent* Event)
{
    // Escape ends the dialog like Storno; other keys go to QDialog, which handles Enter for the
    // default button.
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}

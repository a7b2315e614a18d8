/*
 * Asks the user how to leave the program and reports the choice through Execute. The buttons for
 * closing and for backing up set CloseFlag and then end the modal loop, while cancelling ends the
 * loop with the flag untouched. A backup runs inside the button's handler, with its outcome shown
 * in a message box before the dialog closes. The firm database is known only through a callback,
 * which is asked at the moment of the click.
 */
#include "vexmain/shell/TKonecForm.h"

#include "vexmain/shell/firmfiles.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace vx::win;

TKonecForm::TKonecForm(std::function<QString()> firmDatabase, QWidget* parent)
    : QDialog(parent), FirmDatabase(std::move(firmDatabase))
{
    setObjectName(QStringLiteral("KonecForm"));
    setWindowTitle(QStringLiteral("Zálohování databáze"));
    SetHelpContext(this, HelpExit);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(90);
    // Needed for the palette colour below to show: a plain child QWidget does not paint its own
    // background otherwise.
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(19, 41, 85));
    Panel1->setPalette(pal);

    Label1 = new QLabel(QStringLiteral("Přejete si ukončit program?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto* lines = new QLabel(
        QStringLiteral("* Ok - Ukončí program Vexlor\n"
                       "* Zálohovat - program provede záohu dat do adresáře \"Záloha\" a ukončí se.\n"
                       "* Storno - návrat do programu"),
        this);
    lines->setObjectName(QStringLiteral("Label2"));
    auto* advice = new QLabel(
        QStringLiteral("Doporučení: Pravidelně provádějte zálohu dat, adresář zálohujte na externí "
                       "paměťové médium, např. CD-ROM nebo ZIP."),
        this);
    advice->setObjectName(QStringLiteral("Label3"));
    advice->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Zálohovat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("Ok"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Enter therefore closes the program without making a backup.
    Button3->setDefault(true);
    Button4 = new QPushButton(QStringLiteral("Storno"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    connect(Button1, &QPushButton::clicked, this, &TKonecForm::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TKonecForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TKonecForm::Button4Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(lines);
    text->addWidget(advice);
    text->addStretch();
    text->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addWidget(Panel1);
    all->addLayout(text);
    resize(560, 220);
}

// CloseFlag is cleared first so that a dialog shown again does not return the previous answer. The
// result of exec() is not used; the flag alone decides, so leaving through Storno, Escape or the
// window's close button gives 0.
int TKonecForm::Execute()
{
    CloseFlag = false;
    exec();
    return CloseFlag ? 1 : 0;
}

void TKonecForm::Button3Click()
{
    CloseFlag = true;
    accept();
}

// Maps the result of BackupDatabase to a message: 0 is reported as not possible, 1 as finished,
// and another value as a connection that is not backed up this way. After each of these the dialog
// closes and Execute returns 1. Only an exception keeps the dialog open, so the user can choose
// again.
void TKonecForm::Button1Click()
{
    int result = 0;
    try {
        // An unset callback counts as an empty path, the same as no open database.
        result = BackupDatabase(FirmDatabase ? FirmDatabase() : QString());
    } catch (const std::exception& e) {
        // The backup could not start: reported, and the dialog stays.
        messageBox(this, QString::fromUtf8(e.what()), CaptionError, MB_OK | MB_ICONERROR);
        // Returning here leaves CloseFlag false and skips accept().
        return;
    }
    switch (result) {
    case 0:
        messageBox(this, QStringLiteral("Zálohu nelze provést."), CaptionMessage, MB_OK | MB_ICONERROR);
        break;
    case 1:
        messageBox(this, QStringLiteral("Zálohování dokončeno."), CaptionMessage, MB_OK | MB_ICONINFORMATION);
        break;
    default: {
        const QString firm = FirmDatabase ? FirmDatabase() : QString();
        messageBox(
            this,
            firm.endsWith(QStringLiteral(".udl"), Qt::CaseInsensitive)
                ? ServerBackupAdvice(firm)
                : QStringLiteral(
                      "Nelze zazálohovat tento druh připojení k databázi.\nZálohovat lze jen MDB soubory."),
            CaptionMessage, MB_OK | MB_ICONINFORMATION);
        break;
    }
    }
    CloseFlag = true;
    accept();
}

void TKonecForm::Button4Click()
{
    reject();
}

void TKonecForm::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way out as Storno, leaving CloseFlag false.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

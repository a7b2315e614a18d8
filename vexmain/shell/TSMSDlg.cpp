/*
 * Sends one text message, either from a modal dialog or at once without showing it. Execute puts
 * the number and text into the widgets and Send reads them back from there, so both ways share one
 * path. Sent carries the outcome from Send to Execute. The port and the country code are read from
 * the settings on each call, so a changed setting holds from the next one.
 */
#include "vexmain/shell/TSMSDlg.h"

#include "vexmain/database/utilities.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/settingsections.h"

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace vx::win;

namespace {

// Builds a fresh dialog for each call, so no text or result is carried over from one message to
// the next.
class SMSDlg : public ISMSDlg {
public:
    bool Execute(const QString& number, const QString& text, bool showDialog) override
    {
        TSMSDlg dialog;
        return dialog.Execute(number, text, showDialog);
    }
};

// The wait cursor while the phone works.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor gives it
    // even when sending throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

std::unique_ptr<ISMSDlg> TDialogFactory::CreateSMSDlg()
{
    return std::make_unique<SMSDlg>();
}

QString SmsPortDevice(int port)
{
    TSetingManager settings(ProgramSection, 1);
    // Ports count from 1: port 1 without a "COM1" value gives "/dev/ttyS0". A value of blanks only
    // counts as missing.
    const QString device = settings.ReadString(QStringLiteral("COM%1").arg(port)).trimmed();
    return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : device;
}

TSMSDlg::TSMSDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SMSDlg"));
    setWindowTitle(QStringLiteral("Poslat SMS"));
    SetHelpContext(this, HelpSms);
    Label1 = new QLabel(QStringLiteral("Telefonní číslo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label3 = new QLabel(QStringLiteral("Zpráva"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab moves on to the buttons instead of entering a tab into the message.
    Memo1->setTabChangesFocus(true);
    Button1 = new QPushButton(QStringLiteral("Po&slat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label1->setBuddy(Edit1);
    Label3->setBuddy(Memo1);
    connect(Button1, &QPushButton::clicked, this, &TSMSDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSMSDlg::Button2Click);

    auto* number = new QHBoxLayout;
    number->setSpacing(2);
    number->addWidget(Label2);
    number->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addLayout(number, 1, 0);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(Memo1, 3, 0);
    layout->addLayout(buttons, 4, 0);
    setFixedSize(360, 260);

    // The sender gets the function itself; no device name is worked out here.
    SMSSender1.PortDevice = SmsPortDevice;
    // Esc is seen first by the form, whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TSMSDlg::Execute(const QString& number, const QString& text, bool showDialog)
{
    {
        // Only a missing value gives the default code. One that is present but empty leaves the
        // number without a prefix.
        TSetingManager settings(ProgramSection, 1);
        Label2->setText(settings.ValueExists(QStringLiteral("MobilKodZeme"))
                            ? settings.ReadString(QStringLiteral("MobilKodZeme"))
                            : QStringLiteral("+42"));
    }
    Edit1->setText(number);
    Memo1->setPlainText(text);
    // Cleared because the same dialog may be run again; an earlier success would otherwise be
    // returned after a cancel.
    Sent = false;
    if (showDialog) {
        if (!parentWidget() && screen())
            move(screen()->availableGeometry().center() - rect().center());
        // The result of exec() is not needed, as Send has set Sent by the time the dialog closes.
        exec();
    } else {
        Send();
    }
    return Sent;
}

void TSMSDlg::Button1Click()
{
    // Send shows its own messages, so a failure needs nothing more here.
    if (Send())
        accept();
}

void TSMSDlg::Button2Click()
{
    reject();
}

bool TSMSDlg::FormKeyPress(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    // True tells eventFilter to consume the key, so the control with the focus does not handle Esc
    // as well.
    reject();
    return true;
}

bool TSMSDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast to QKeyEvent is valid for key events only.
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TSMSDlg::Send()
{
    // The stored port counts from 0 and the sender's from 1: a stored 2 opens port 3. A missing
    // value, or a text that IsIntegerText turns down, leaves 0 and so opens port 1.
    int port = 0;
    {
        TSetingManager settings(ProgramSection, 1);
        if (settings.ValueExists(QStringLiteral("MobilPortCom"))) {
            const QString text = settings.ReadString(QStringLiteral("MobilPortCom"));
            if (IsIntegerText(text))
                port = text.toInt();
        }
    }
    const QString number = Label2->text() + Edit1->text();
    QString text = Memo1->toPlainText();
    // The limit counts UTF-16 units, so the cut can split a surrogate pair. The first half left at
    // the end is then dropped, which leaves 79 units.
    if (text.size() > MaxTextLength) {
        text.truncate(MaxTextLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }

    // In a send without the dialog the window is hidden, so the message boxes get no owner.
    QWidget* owner = isVisible() ? this : nullptr;
    QString failure;
    try {
        vx::sms::OpenPortGuard open(SMSSender1, port + 1);
        {
            // The inner block ends before the message box, so the box does not appear under the
            // wait cursor.
            WaitCursor wait;
            SMSSender1.SendSMS(number, text);
        }
        messageBox(owner, QStringLiteral("Zpráva byla odeslána."), CaptionInformation,
                   MB_OK | MB_ICONINFORMATION);
    } catch (const vx::sms::SmsError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        messageBox(owner, failure, CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    Sent = true;
    return true;
}

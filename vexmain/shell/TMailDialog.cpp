/*
 * Runs one mail action behind a small modal window. The caller sets the mode and the request, then
 * calls exec; the first show event queues the action, which runs inside the modal loop, and a
 * timer closes the window afterwards. Busy blocks closing while the action runs, and Started ties
 * the action to the first showing only. Picked recipients are read back after exec returns.
 */
#include "vexmain/shell/TMailDialog.h"

#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/mapimail.h"

#include "platform/mail/Mail.h"
#include "platform/win/MessageBox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString SupportSubject = QStringLiteral("Hlaseni o chybe v softwarovém produktu Vexlor 3.0");

// Hides the Qt dialog behind the IMailDialog interface, so users of the factory need not know
// TMailDialog. The dialog is held by value and has no parent, which is why it centres itself on
// the screen.
class MailDialog : public IMailDialog {
public:
    void SetMode(int mode) override { Dialog.SetMode(mode); }
    void SetRequest(const QString& recipientName, const QString& recipientAddress, const QString& subject,
                    const QString& body, const QString& attachment, unsigned char showDialog) override
    {
        Dialog.SetRequest(recipientName, recipientAddress, subject, body, attachment, showDialog);
    }
    int Exec() override { return Dialog.exec(); }
    QString GetRecipients() override { return Dialog.GetRecipients(); }

private:
    TMailDialog Dialog;
};

} // namespace

std::unique_ptr<IMailDialog> TDialogFactory::CreateMailDialog()
{
    return std::make_unique<MailDialog>();
}

TMailDialog::TMailDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("MailDialog"));
    setWindowTitle(QStringLiteral("MailDialog"));
    Label1 = new QLabel(QStringLiteral("Otevírám poštovního klienta"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    setFixedSize(300, 80);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(CloseDelay);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TMailDialog::Timer1Timer);
    FormCreate();
}

// Sets the request to its defaults: no action, empty texts and ShowDialog at 1. It runs at the end
// of the constructor, so SetMode and SetRequest have to come later.
void TMailDialog::FormCreate()
{
    Mode = 0;
    RecipientName.clear();
    RecipientAddress.clear();
    Subject.clear();
    Body.clear();
    Attachment.clear();
    ShowDialog = 1;
}

void TMailDialog::SetRequest(const QString& recipientName, const QString& recipientAddress,
                             const QString& subject, const QString& body, const QString& attachment,
                             unsigned char showDialog)
{
    RecipientName = recipientName;
    RecipientAddress = recipientAddress;
    Subject = subject;
    Body = body;
    Attachment = attachment;
    ShowDialog = showDialog;
}

void TMailDialog::showEvent(QShowEvent* event)
{
    if (!parentWidget() && screen())
        move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // The action runs once the window is up, inside its modal loop.
    if (!Started) {
        // Never reset, so a later show event does not repeat the action. A new request needs a new
        // dialog.
        Started = true;
        QTimer::singleShot(0, this, &TMailDialog::FormShow);
    }
}

void TMailDialog::FormShow()
{
    // Stays set while the error box below is open too, so the waiting window cannot be closed
    // underneath it.
    Busy = true;
    try {
        switch (Mode) {
        case 2:
            SendSupportMail();
            break;
        case 4:
            SendPrefilledMail();
            break;
        case 5:
            PickRecipients();
            break;
        default:
            break;
        }
    } catch (const vx::mail::MailError& e) {
        vx::win::messageBox(this, e.message(), vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    }
    Busy = false;
    // Started only now, so the delay counts from the end of the action or of the error box,
    // however long they took.
    Timer1->start();
}

void TMailDialog::Timer1Timer()
{
    Timer1->stop();
    // Also follows a failed action, so an accepted result from exec does not mean that the mail
    // was sent.
    accept();
}

// Covers the window's close button, while reject() covers Escape. Both need the check to keep the
// window up during the action.
void TMailDialog::closeEvent(QCloseEvent* event)
{
    if (Busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TMailDialog::reject()
{
    if (!Busy)
        QDialog::reject();
}

void TMailDialog::SendSupportMail()
{
    const QString address = SupportMailAddress();
    SendMapiMail(this, address, address, SupportSubject, SupportMailBody(), QString(), 1);
}

void TMailDialog::SendPrefilledMail()
{
    SendMapiMail(this, RecipientName, RecipientAddress, Subject, Body, Attachment, ShowDialog);
}

void TMailDialog::PickRecipients()
{
    // Overwrites the address given by SetRequest, and GetRecipients returns the new value. If the
    // pick throws, the assignment does not happen and the earlier address stays.
    RecipientAddress = PickMapiRecipients(this);
}

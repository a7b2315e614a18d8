#pragma once
// Composing a mail in the desktop's mail client through xdg-email (xdg-utils). The program is
// started with one argument per value, never through a shell: "--utf8", "--subject" S and
// "--body" B (each only when not empty), "--attach" F (only when a file is given), then the recipients as one
// percent-encoded "mailto:" list, so no value can become an option or a further header.
// The client always shows its compose window; the user sends from there.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vx::mail {

class MailError : public std::runtime_error {
public:
    explicit MailError(const QString& message) : std::runtime_error(message.toStdString()), Message(message)
    {
    }
    const QString& message() const { return Message; }

private:
    QString Message;
};

struct MailMessage {
    // Addresses joined by ",".
    QString Recipients;
    QString Subject;
    QString Body;
    // Empty: no attachment.
    QString Attachment;
};

// "mailto:" and the addresses, each trimmed and percent-encoded, joined by ","; empty items
// are dropped.
QString MailtoList(const QString& recipients);

// The arguments of xdg-email for the message, the attachment as given.
QStringList ComposeArguments(const MailMessage& message);

// Opens the compose window and waits until xdg-email ends (user input to the program's windows
// is held back meanwhile). Raises MailError with the reason, in Czech, when the attachment is
// not an existing regular file (nothing is started then), when xdg-email is not there or cannot
// be started, and when it ends with an error.
void Compose(const MailMessage& message);

} // namespace vx::mail

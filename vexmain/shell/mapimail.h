#pragma once
// Mail for the program: composing in the desktop's mail client (vx::mail) and picking
// recipients from the open firm's address book, since Linux has no common address book.

#include <QList>
#include <QString>

class QObject;
class QWidget;

// The support's e-mail address, set when the program is built.
QString SupportMailAddress();

// The support mail's body, also the last line of the support letter.
QString SupportMailBody();

// Opens the compose window with the values and returns 1 once the client has taken them. The
// recipients are the address, else the name (addresses joined by ","). The client always shows
// its window, whatever the flag. Raises vx::mail::MailError with the reason.
int SendMapiMail(QObject* owner, const QString& recipientName, const QString& recipientAddress,
                 const QString& subject, const QString& body, const QString& attachment,
                 unsigned char showDialog);

struct TMailRecipient {
    QString Name;
    QString Address;
};

// The open firm's address-book rows ("adf") that have an e-mail address, by firm name; none
// while no firm is open.
QList<TMailRecipient> ReadMailRecipients();

// The picker over ReadMailRecipients: the ticked addresses joined by "," ("" for none or Storno).
QString PickMapiRecipients(QWidget* owner);

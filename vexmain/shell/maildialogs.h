#pragma once
// The mail and SMS dialogs as the application controller's launchers see them.

#include <QString>

// The waiting window of a mail action (mode 0 none, 2 support mail, 4 prefilled mail, 5 pick
// recipients); the action runs once the window is shown and the window closes itself after it.
class IMailDialog {
public:
    virtual ~IMailDialog() = default;
    virtual void SetMode(int mode) = 0;
    virtual void SetRequest(const QString& recipientName, const QString& recipientAddress,
                            const QString& subject, const QString& body, const QString& attachment,
                            unsigned char showDialog) = 0;
    virtual int Exec() = 0;
    // The picked recipients' addresses joined by ",".
    virtual QString GetRecipients() = 0;
};

// Fills itself; with the flag shows itself modally, otherwise sends at once. True when sent.
class ISMSDlg {
public:
    virtual ~ISMSDlg() = default;
    virtual bool Execute(const QString& number, const QString& text, bool showDialog) = 0;
};

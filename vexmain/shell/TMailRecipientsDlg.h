#pragma once
// The recipient picker: the address book's rows with an e-mail address, each with a tick box.

#include "vexmain/shell/mapimail.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class TMailRecipientsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMailRecipientsDlg(QWidget* parent = nullptr);

    void SetRecipients(const QList<TMailRecipient>& recipients);
    // Shows the picker modally: on "Ok" the ticked addresses joined by ",", else "".
    QString Execute();

    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
};

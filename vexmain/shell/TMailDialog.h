#pragma once
// The small waiting window of every mail action: it shows "Otevírám poštovního klienta", runs
// the action of its mode once it is shown (2 support mail, 4 prefilled mail, 5 pick recipients,
// any other none) and closes itself 500 ms after the action. A failure of the mail client is
// told in an error box; the window closes all the same.

#include <QDialog>

class QLabel;
class QTimer;

class TMailDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMailDialog(QWidget* parent = nullptr);

    void SetMode(int mode) { Mode = mode; }
    void SetRequest(const QString& recipientName, const QString& recipientAddress, const QString& subject,
                    const QString& body, const QString& attachment, unsigned char showDialog);
    QString GetRecipients() const { return RecipientAddress; }

    void SendSupportMail();
    void SendPrefilledMail();
    void PickRecipients();

    static constexpr int CloseDelay = 500;
    QLabel* Label1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void Timer1Timer();

    int Mode = 0;
    QString RecipientName;
    QString RecipientAddress;
    QString Subject;
    QString Body;
    QString Attachment;
    unsigned char ShowDialog = 1;
    bool Started = false;
    bool Busy = false;
};

#pragma once
// "Poslat SMS": one text message to one number through the GSM phone on the serial port of the
// program settings ("MobilPortCom", "MobilKodZeme"). The number sent is the country code shown
// left of the number edit followed by the edit's text; the text is cut to 80 characters. A failed
// send is told in an error box and the dialog stays open with its texts.

#include "platform/sms/SmsSender.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The device of serial port n: the text of "COM<n>" under "\ProgramSeting" (local machine),
// else "/dev/ttyS<n-1>".
QString SmsPortDevice(int port);

class TSMSDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSMSDlg(QWidget* parent = nullptr);

    static constexpr int MaxTextLength = 80;

    // Fills the dialog; with the flag shows it modally, otherwise sends at once. True when sent.
    bool Execute(const QString& number, const QString& text, bool showDialog);

    void Button1Click();
    void Button2Click();

    QLabel* Label1;
    QLabel* Label2; // the country code
    QLineEdit* Edit1;
    QLabel* Label3;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    vx::sms::SmsSender SMSSender1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormKeyPress(int key);
    bool Send();
    bool Sent = false;
};

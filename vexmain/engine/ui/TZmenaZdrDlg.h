#pragma once
// The service-time dialog ("Změna délky zdržení"): the time needed to serve one stop. The time
// goes back only on "Ok".

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QPushButton;
class QTimeEdit;

class TZmenaZdrDlg : public QDialog, public IZmenaZdrDlg {
public:
    explicit TZmenaZdrDlg(QWidget* Owner = nullptr);
    ~TZmenaZdrDlg() override;

    // The duration as a date-time value (days); its whole days are kept, the picker edits the
    // time of day. True on "Ok".
    bool Execute(double& Duration) override;

    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    QTimeEdit* DateTimePicker1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    bool OkFlag = false;
};

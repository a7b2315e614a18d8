#pragma once
// The trips list's filter ("Filtr"): a date range and a customer. The texts go back only on
// "Ok": the dates as "d.m.yyyy", the customer as typed or chosen.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QComboBox;

class TFilterPutDlg : public vx::logbook::TModalForm, public IFilterPutDlg {
public:
    explicit TFilterPutDlg(QWidget* Owner = nullptr);
    ~TFilterPutDlg() override;

    bool Execute(QString& From, QString& To, QString& Customer) override;

    QDateEdit* DateTimePicker1 = nullptr; // "od"
    QDateEdit* DateTimePicker2 = nullptr; // "do"
    QComboBox* ComboBox1 = nullptr;       // "Zákazník"
    QPushButton* Button1 = nullptr;       // "Ok"
    QPushButton* Button2 = nullptr;       // "Storno"
};

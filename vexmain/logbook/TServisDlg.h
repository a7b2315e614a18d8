#pragma once
// The service and cost record dialog ("Náklad"): the date, the odometer and engine-hour readings,
// the description, the price and the cost kind of one record. Its mode says whether the record
// is planned or done and whether it is a vehicle's (with the readings) or a person's.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TServisDlg : public vx::logbook::TModalForm, public IServisDlg {
public:
    explicit TServisDlg(QWidget* Owner = nullptr);
    ~TServisDlg() override;

    // 0 planned vehicle service, 1 done vehicle service (the form as designed), 2 planned
    // person cost, 3 done person cost.
    void SetMode(int Mode) override;
    // Date, km, engine hours, description, price, cost kind; clears the OK flag.
    void SetValues(const TServiceTexts& Values) override;
    // True after "Ok".
    bool Exec() override;
    // The date as "DD.MM.YYYY", then the fields' texts (line breaks of the description as CR LF).
    TServiceTexts GetValues() override;

    void FormCreate();
    void Button2Click(); // "Ok"

    QWidget* Panel2 = nullptr; // the picture band
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the title
    QLabel* Label2 = nullptr; // "Datum"
    QLabel* Label3 = nullptr; // "Stav tachometru"
    QLabel* Label4 = nullptr; // "km"
    QLabel* Label5 = nullptr; // "Stav motohodin"
    QLabel* Label6 = nullptr; // "Popis"
    QLabel* Label7 = nullptr; // "Cena"
    QLabel* Label8 = nullptr; // "Kč"
    QLabel* Label9 = nullptr; // "Předkontace"
    QDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* Edit1 = nullptr; // km
    QLineEdit* Edit3 = nullptr; // engine hours
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit2 = nullptr; // price
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
    bool OK = false;
};

#pragma once
// "Nastavení připojení": which document agenda of the accounting program the requests come from
// (issued or received invoices, issued or received orders) and how the requests are marked
// ("Rozvoz" or "Svoz"). The caller enables the document kinds it offers.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TCiglerNastavDlg : public QDialog, public ICiglerNastavDlg {
public:
    explicit TCiglerNastavDlg(QWidget* Owner = nullptr);

    // The flags enable the kinds 1 to 4; kind (1 to 4) and marking (1 "Rozvoz", 2 "Svoz") are
    // preselected, other values leave "Faktury vydané" and "Rozvoz". However the dialog closes,
    // the selected kind and marking are written back; 1 only when "Ok" closed it, else 0.
    int Execute(int& DocumentKind, int& Marking, int InvoicesIssued, int InvoicesReceived, int OrdersIssued,
                int OrdersReceived) override;

    void FormCreate();
    void FormKeyPress(int Key);
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Faktury vydané"
    QRadioButton* RadioButton2 = nullptr; // "Faktury přijaté"
    QRadioButton* RadioButton3 = nullptr; // "Objednávky vydané"
    QRadioButton* RadioButton4 = nullptr; // "Objednávky přijaté"
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton5 = nullptr; // "Rozvoz"
    QRadioButton* RadioButton6 = nullptr; // "Svoz"
    QPushButton* Button2 = nullptr;       // "Ok"
    QPushButton* Button1 = nullptr;       // "Storno"

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    QRadioButton* Kinds[4] = {};
    QRadioButton* Markings[2] = {};
    bool OkFlag = false;
};
